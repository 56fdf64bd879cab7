<?php
use PHPUnit\Framework\TestCase;

final class ComTest extends TestCase
{
	// HMAC-SHA256 written out from its definition, with the hash function alone.
	private static function hmacSha256( string $key, string $message ): string {
		if( strlen( $key ) > 64 )
			$key = hash( 'sha256', $key, true );
		$key = str_pad( $key, 64, "\0" );
		$inner = hash( 'sha256', ( $key ^ str_repeat( "\x36", 64 ) ) . $message, true );
		return hash( 'sha256', ( $key ^ str_repeat( "\x5c", 64 ) ) . $inner );
	}

	protected function tearDown(): void {
		$GLOBALS['znv_test_config']['site_secret'] = '000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f';
	}

	public function testGetCtrIsTheHmacOfPrefixAndTextUnderTheSecret(): void {
		$secret = $GLOBALS['znv_test_config']['site_secret'];
		foreach( array( array( 'x', 'AAAA' ), array( 'nrc:', 'form_1' ), array( 'o2m', "shop@example.com" ), array( '', '' ) ) as $case ) {
			$this->assertSame( self::hmacSha256( hex2bin( $secret ), $case[0] . $case[1] ), getCtr( $case[0], $case[1] ) );
		}
		// A published vector: key "Jefe", message "what do ya want for nothing?".
		$GLOBALS['znv_test_config']['site_secret'] = bin2hex( 'Jefe' );
		$this->assertSame( '5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843',
			getCtr( 'what do ya ', 'want for nothing?' ) );
	}

	public function testCodeOkComparesTextsExactly(): void {
		$cases = array(
			array( 'abc', 'abc', true ),
			array( '0e1', '0e2', false ),
			array( '1e3', '1000', false ),
			array( 'abc', 'abc ', false ),
			array( '', '', false ),
			array( 'abc', '', false ),
			array( 'abc', array( 'abc' ), false ),
			array( array( 'abc' ), 'abc', false ),
			array( 'abc', null, false ),
			array( '123', 123, false ),
		);
		foreach( $cases as $i => $case )
			$this->assertSame( $case[2], znv_code_ok( $case[0], $case[1] ), "case $i" );
	}

	public function testInputCapsTextsAndRefusesEverythingElse(): void {
		$source = array( 'long' => str_repeat( 'a', 50 ), 'list' => array( 'a' ), 'nested' => array( 'a' => array( 'b' ) ), 'empty' => '' );
		$this->assertSame( str_repeat( 'a', 10 ), znv_input( $source, 'long', 10 ) );
		$this->assertSame( str_repeat( 'a', 50 ), znv_input( $source, 'long', 100 ) );
		$this->assertSame( '', znv_input( $source, 'list', 10 ) );
		$this->assertSame( '', znv_input( $source, 'nested', 10 ) );
		$this->assertSame( '', znv_input( $source, 'missing', 10 ) );
		$this->assertSame( '', znv_input( $source, 'empty', 10 ) );
	}

	public function testHEscapesForTextAndAttributes(): void {
		$this->assertSame( '&quot; &#039; &lt;/script&gt; &amp;amp;', znv_h( "\" ' </script> &amp;" ) );
	}

	/**
	 * @runInSeparateProcess
	 * @preserveGlobalState disabled
	 */
	public function testSessionCookieIsSecureOverHttps(): void {
		$this->assertSessionCookie( 'on', true );
	}

	/**
	 * @runInSeparateProcess
	 * @preserveGlobalState disabled
	 */
	public function testSessionCookieOverPlainHttp(): void {
		$this->assertSessionCookie( 'off', false );
	}

	/**
	 * @runInSeparateProcess
	 * @preserveGlobalState disabled
	 */
	public function testSessionCookieTakesTheCallersName(): void {
		$_SERVER['HTTPS'] = 'off';
		ini_set( 'session.save_path', sys_get_temp_dir() );
		@znv_session_start( 'znvacct' );
		$this->assertSame( 'znvacct', session_name() );
		$params = session_get_cookie_params();
		$this->assertTrue( $params['httponly'] );
		$this->assertSame( 'Strict', $params['samesite'] );
		// A running session is kept whatever name the next call gives.
		znv_session_start( 'znvadmin' );
		$this->assertSame( 'znvacct', session_name() );
		session_destroy();
		// A name that is not a plain word falls back to the administration's.
		foreach( array( 'a b', 'znv;acct', '', 'ZNV', str_repeat( 'a', 33 ) ) as $name ) {
			@znv_session_start( $name );
			$this->assertSame( 'znvadmin', session_name(), $name );
			session_destroy();
		}
	}

	private function assertSessionCookie( string $https, bool $secure ): void {
		$_SERVER['HTTPS'] = $https;
		ini_set( 'session.save_path', sys_get_temp_dir() );
		@znv_session_start();
		$params = session_get_cookie_params();
		$this->assertSame( 'znvadmin', session_name() );
		$this->assertSame( $secure, $params['secure'] );
		$this->assertTrue( $params['httponly'] );
		$this->assertSame( 'Strict', $params['samesite'] );
		$this->assertSame( '1', ini_get( 'session.use_strict_mode' ) );
		session_destroy();
	}

	// The lock-out's data lives in the scope's own folder, which a test lays like the host's.
	private static function layService( string $service ): void {
		if( !is_dir( ZNV_TEST_ROOT . '/' . $service ) )
			mkdir( ZNV_TEST_ROOT . '/' . $service, 0700, true );
		$settings = ZNV_TEST_ROOT . '/common/settings.php';
		if( !is_file( $settings ) )
			copy( dirname( __DIR__, 2 ) . '/data/templates/iserv/common/settings.php', $settings );
	}

	public function testLockOutCountsFailuresStampedAfterThisLoginReadTheClock(): void {
		// Failures recorded while this login waited for the lock, or before the clock was set
		// back, lie ahead of the time it started with: they still count.
		self::layService( 'accounts' );
		znv_test_remove( ZNV_TEST_ROOT . '/accounts/logins.json' );
		$_SERVER['REMOTE_ADDR'] = '192.0.2.9';
		$this->assertSame( 0, znv_lockout_take( 'accounts' ) );
		$all = json_decode( (string)znv_ff_read( 'accounts', 'logins.json' ), true );
		foreach( $all as $k => $entry )
			$all[$k]['fails'] = array_fill( 0, 4, time() + 5 );
		znv_ff_write( 'accounts', 'logins.json', json_encode( $all ) );
		$this->assertSame( 0, znv_lockout_take( 'accounts' ) );
		$this->assertGreaterThan( 800, znv_lockout_for( 'accounts' ) );
		znv_lockout_clear( 'accounts' );
	}

	public function testLockOutCountsPerScopeInTheScopesOwnFile(): void {
		self::layService( 'common' );
		self::layService( 'accounts' );
		$_SERVER['REMOTE_ADDR'] = '192.0.2.7';
		for( $i = 1; $i < 5; ++$i ) {
			$this->assertSame( 0, znv_lockout_take( 'accounts' ), "attempt $i" );
			$this->assertSame( 0, znv_lockout_for( 'accounts' ), "attempt $i" );
		}
		// The attempt that reaches the limit still goes on to its password, and locks the
		// address out: the next attempts never reach theirs.
		$this->assertSame( 0, znv_lockout_take( 'accounts' ) );
		$this->assertGreaterThan( 800, znv_lockout_for( 'accounts' ) );
		$this->assertGreaterThan( 800, znv_lockout_take( 'accounts' ) );
		// The administration counts apart, and so does another visitor.
		$this->assertSame( 0, znv_lockout_for( 'common' ) );
		$_SERVER['REMOTE_ADDR'] = '192.0.2.8';
		$this->assertSame( 0, znv_lockout_for( 'accounts' ) );
		$_SERVER['REMOTE_ADDR'] = '192.0.2.7';
		$file = (string)znv_ff_read( 'accounts', 'logins.json' );
		$this->assertStringContainsString( hash( 'sha256', 'znvacct:192.0.2.7' ), $file );
		$this->assertStringNotContainsString( '192.0.2.7', $file );
		// A good login clears the count.
		znv_lockout_clear( 'accounts' );
		$this->assertSame( 0, znv_lockout_for( 'accounts' ) );
		$this->assertSame( 0, znv_lockout_take( 'accounts' ) );
		znv_lockout_clear( 'accounts' );
		// A scope that is not a login's counts nothing and writes nowhere.
		foreach( array( 'qxsc', '../common', '', 'Common' ) as $scope ) {
			for( $i = 0; $i < 6; ++$i )
				$this->assertSame( 0, znv_lockout_take( $scope ), $scope );
			$this->assertSame( 0, znv_lockout_for( $scope ), $scope );
		}
		$this->assertFalse( znv_ff_read( 'qxsc', 'logins.json' ) );
	}

	// An IPv6 visitor holds a whole /64: every address of it shares one count.
	public function testLockOutCountsAnIpv6VisitorByItsSlash64(): void {
		self::layService( 'common' );
		$saved = isset( $_SERVER['REMOTE_ADDR'] ) ? $_SERVER['REMOTE_ADDR'] : null;
		for( $i = 1; $i <= 5; ++$i ) {
			$_SERVER['REMOTE_ADDR'] = "2001:db8:5:6::$i";
			$this->assertSame( 0, znv_lockout_take( 'common' ), "attempt $i" );
		}
		$_SERVER['REMOTE_ADDR'] = '2001:db8:5:6:ffff:1:2:3';
		$this->assertGreaterThan( 800, znv_lockout_take( 'common' ) );
		foreach( array( '2001:db8:5:7::1', '192.0.2.9' ) as $other ) {
			$_SERVER['REMOTE_ADDR'] = $other;
			$this->assertSame( 0, znv_lockout_for( 'common' ), $other );
		}
		$_SERVER['REMOTE_ADDR'] = '2001:db8:5:6::1';
		znv_lockout_clear( 'common' );
		$this->assertSame( 0, znv_lockout_for( 'common' ) );
		$_SERVER['REMOTE_ADDR'] = $saved;
	}

	public function testARequestOverHttpsIsToldByTheServerOrItsProxy(): void {
		$cases = array(
			array( array(), false ),
			array( array( 'HTTPS' => 'on' ), true ),
			array( array( 'HTTPS' => '1' ), true ),
			array( array( 'HTTPS' => 'off' ), false ),
			array( array( 'HTTPS' => '' ), false ),
			array( array( 'SERVER_PORT' => '443' ), true ),
			array( array( 'SERVER_PORT' => '80' ), false ),
			array( array( 'REQUEST_SCHEME' => 'https' ), true ),
			array( array( 'HTTP_X_FORWARDED_PROTO' => 'https' ), true ),
			array( array( 'HTTP_X_FORWARDED_PROTO' => 'HTTPS, http' ), true ),
			array( array( 'HTTP_X_FORWARDED_PROTO' => 'http, https' ), false ),
			array( array( 'HTTP_X_FORWARDED_SSL' => 'on' ), true ),
		);
		$saved = $_SERVER;
		foreach( $cases as $i => $case ) {
			$_SERVER = $case[0];
			$this->assertSame( $case[1], znv_request_https(), "case $i" );
		}
		$_SERVER = $saved;
	}

	public function testOrderStatusesOneListWithTheirWordsAndRules(): void {
		$statuses = znv_order_statuses();
		$this->assertSame( array( 'received', 'paid', 'preparing', 'pickup', 'shipped', 'delivered', 'completed', 'cancelled' ),
			array_keys( $statuses ) );
		$cancel = array();
		$receipt = array();
		foreach( $statuses as $status => $entry ) {
			$this->assertIsString( $entry['label'] );
			$this->assertIsString( $entry['text'] );
			if( $entry['cancel'] === true )
				$cancel[] = $status;
			if( $entry['receipt'] === true )
				$receipt[] = $status;
		}
		$this->assertSame( array( 'received' ), $cancel );
		$this->assertSame( array( 'pickup', 'shipped', 'delivered' ), $receipt );
		$this->assertSame( 'Awaiting payment', znv_order_status_label( 'received' ) );
		$this->assertSame( 'on hold', znv_order_status_label( 'on hold' ) );
		$this->assertSame( '', znv_order_status_label( null ) );
	}

	public function testOrderStatusSetInTheOrderAndItsLineUnderTheCheck(): void {
		self::layService( 'qxsc' );
		$dir = ZNV_TEST_ROOT . '/qxsc/data';
		@mkdir( $dir, 0700, true );
		file_put_contents( "$dir/order-20260101-120000-ABCD.txt", '{"oid":"20260101-120000-ABCD","status":"received","email":"a@example.com"}' );
		$list = '{"oid":"20260101-000000-ZZZZ","status":"paid"}' . "\n" . '{"oid":"20260101-120000-ABCD","status":"received"}' . "\n";
		file_put_contents( "$dir/orders.txt", $list );
		$stored = function() use ( $dir ) {
			return json_decode( (string)znv_ff_read( 'qxsc', 'order-20260101-120000-ABCD.txt' ), true );
		};
		$refused = array(
			'a status not in the list' => array( '20260101-120000-ABCD', 'lost', null ),
			'an order that is not there' => array( '20990101-000000-NONE', 'paid', null ),
			'a path for a number' => array( '../data/order-20260101-120000-ABCD', 'paid', null ),
			'a check that says no' => array( '20260101-120000-ABCD', 'paid', function( $order ) { return false; } ),
		);
		foreach( $refused as $what => $case ) {
			$this->assertNull( znv_order_set_status( $case[0], $case[1], $case[2] ), $what );
			$this->assertSame( 'received', $stored()['status'], $what );
		}
		$this->assertFalse( znv_ff_read( 'qxsc', 'order-20990101-000000-NONE.txt' ) );
		$this->assertSame( $list, znv_ff_read( 'qxsc', 'orders.txt' ) );

		$seen = null;
		$written = znv_order_set_status( '20260101-120000-ABCD', 'shipped', function( $order ) use ( &$seen ) {
			$seen = $order['status'];
			return true;
		} );
		$this->assertSame( 'received', $seen );
		$this->assertSame( 'shipped', $written['status'] );
		$this->assertSame( 'shipped', $stored()['status'] );
		$this->assertEqualsWithDelta( time(), $stored()['status_time'], 5 );
		$this->assertSame( 'a@example.com', $stored()['email'] );
		$this->assertSame( '{"oid":"20260101-000000-ZZZZ","status":"paid"}' . "\n" . '{"oid":"20260101-120000-ABCD","status":"shipped"}' . "\n",
			znv_ff_read( 'qxsc', 'orders.txt' ) );
	}

	public function testTheVisitorsNetworkIsItsAddressOrItsIpv6Slash64(): void {
		$cases = array(
			array( '203.0.113.7', '203.0.113.7' ),
			array( '2001:db8:1:2:aaaa::1', '2001:db8:1:2::' ),
			array( '2001:db8:1:2:ffff:ffff:ffff:ffff', '2001:db8:1:2::' ),
			array( '::ffff:198.51.100.9', '198.51.100.9' ),
			array( '', 'raw:' ),
			array( 'not an address', 'raw:not an address' ),
		);
		$saved = isset( $_SERVER['REMOTE_ADDR'] ) ? $_SERVER['REMOTE_ADDR'] : null;
		foreach( $cases as $case ) {
			$_SERVER['REMOTE_ADDR'] = $case[0];
			$this->assertSame( $case[1], znv_visitor_net(), $case[0] );
		}
		$_SERVER['REMOTE_ADDR'] = $saved;
	}

	public function testARateCountsUsesPerKeyWithinItsWindowAndKeepsNoKey(): void {
		znv_test_remove( ZNV_TEST_ROOT . '/svc' );
		mkdir( ZNV_TEST_ROOT . '/svc' );
		for( $i = 0; $i < 3; $i++ )
			$this->assertTrue( znv_rate_take( 'svc', 'rate.json', 'a@example.com', 3, 60 ) );
		$this->assertFalse( znv_rate_take( 'svc', 'rate.json', 'a@example.com', 3, 60 ) );
		// Another key has uses of its own; a cleared key starts again.
		$this->assertTrue( znv_rate_take( 'svc', 'rate.json', 'b@example.com', 3, 60 ) );
		znv_rate_clear( 'svc', 'rate.json', 'a@example.com' );
		$this->assertTrue( znv_rate_take( 'svc', 'rate.json', 'a@example.com', 3, 60 ) );
		// Uses older than the window no longer count.
		$table = json_decode( znv_ff_read( 'svc', 'rate.json' ), true );
		foreach( $table as $k => $times )
			$table[$k] = array_fill( 0, 5, time() - 120 );
		znv_ff_write( 'svc', 'rate.json', json_encode( $table ) );
		$this->assertTrue( znv_rate_take( 'svc', 'rate.json', 'a@example.com', 3, 60 ) );
		$this->assertStringNotContainsString( 'example.com', (string)znv_ff_read( 'svc', 'rate.json' ) );
		// A service without its folder cannot count: the caller decides.
		$this->assertNull( znv_rate_take( 'nosuch', 'rate.json', 'a@example.com', 3, 60 ) );
	}

	public function testUsesStampedAfterThisRequestReadTheClockStillCount(): void {
		// Another request recorded its uses while this one waited for the lock, or the clock was
		// set back since: either way the uses lie ahead of the time this request started with.
		znv_test_remove( ZNV_TEST_ROOT . '/svc' );
		mkdir( ZNV_TEST_ROOT . '/svc' );
		$this->assertTrue( znv_rate_take( 'svc', 'rate.json', 'a@example.com', 3, 60 ) );
		$table = json_decode( znv_ff_read( 'svc', 'rate.json' ), true );
		foreach( $table as $k => $times )
			$table[$k] = array_fill( 0, 3, time() + 5 );
		znv_ff_write( 'svc', 'rate.json', json_encode( $table ) );
		$this->assertFalse( znv_rate_take( 'svc', 'rate.json', 'a@example.com', 3, 60 ) );
	}
}
