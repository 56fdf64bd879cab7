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
}
