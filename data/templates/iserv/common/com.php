<?php
// Functions every server script of the site shares. The secrets they use live in config.php
// beside this file; nothing secret is written here.
require_once __DIR__ . '/config.php';

if( !defined( 'ZNV_CTR_SALT' ) ) {
	// The counter salt of the site, which the mail accounts' passwords are scrambled with.
	define( 'ZNV_CTR_SALT', '%SALT%' );
}

if( !defined( 'ZNV_USE_HTTPS' ) ) {
	// True when the site is published to be served over HTTPS: the pages where a password is
	// typed then move there (znv_https_redirect).
	define( 'ZNV_USE_HTTPS', '%USE_HTTPS%' === true );
}

if( !function_exists( 'getCtr' ) ) {
	// The check code the program wrote for a text: HMAC-SHA256 under the site secret, in
	// lower-case hex. The prefix keeps codes made for different uses apart.
	function getCtr( $prefix, $text ) {
		return hash_hmac( 'sha256', (string)$prefix . (string)$text, hex2bin( (string)znv_config( 'site_secret' ) ) );
	}

	// True when a code a request brought is the one expected, compared in constant time.
	function znv_code_ok( $expected, $given ) {
		return is_string( $expected ) && $expected !== '' && is_string( $given ) && hash_equals( $expected, $given );
	}

	// A request value as a text of at most max bytes; anything else (an array, a missing value)
	// reads as the empty text.
	function znv_input( $source, $name, $max ) {
		if( !isset( $source[$name] ) || !is_string( $source[$name] ) )
			return '';
		return substr( $source[$name], 0, $max );
	}

	// A text for HTML element content or an attribute value.
	function znv_h( $text ) {
		return htmlspecialchars( (string)$text, ENT_QUOTES, 'UTF-8' );
	}

	// A session of the site's scripts under its own cookie: "znvadmin" for the administration,
	// "znvacct" for the customers' accounts, so that neither login opens the other. The cookie is
	// never readable by scripts, never sent by another site's pages, and over HTTPS never sent
	// in the clear.
	function znv_session_start( $name = 'znvadmin' ) {
		if( session_status() === PHP_SESSION_ACTIVE )
			return;
		$secure = !empty( $_SERVER['HTTPS'] ) && strtolower( (string)$_SERVER['HTTPS'] ) !== 'off';
		ini_set( 'session.use_strict_mode', '1' );
		ini_set( 'session.use_only_cookies', '1' );
		ini_set( 'session.use_trans_sid', '0' );
		session_name( is_string( $name ) && preg_match( '/^[a-z]{1,32}$/', $name ) ? $name : 'znvadmin' );
		if( PHP_VERSION_ID >= 70300 ) {
			session_set_cookie_params( array( 'lifetime' => 0, 'path' => '/', 'secure' => $secure,
				'httponly' => true, 'samesite' => 'Strict' ) );
		} else {
			session_set_cookie_params( 0, '/; samesite=Strict', '', $secure, true );
		}
		session_start();
	}

	// True while the administrator is logged in (admin.php logs in and out).
	function znv_admin_logged_in() {
		znv_session_start();
		return isset( $_SESSION['znv_admin'] ) && is_string( $_SESSION['znv_admin'] )
			&& hash_equals( (string)znv_config( 'admin_login' ), $_SESSION['znv_admin'] );
	}

	// The session's token against requests forged by other pages: every form and every action
	// of the administration carries it.
	function znv_csrf_token() {
		znv_session_start();
		if( empty( $_SESSION['znv_csrf'] ) || !is_string( $_SESSION['znv_csrf'] ) )
			$_SESSION['znv_csrf'] = bin2hex( random_bytes( 32 ) );
		return $_SESSION['znv_csrf'];
	}

	function znv_csrf_field() {
		return '<input type="hidden" name="znv_csrf" value="' . znv_h( znv_csrf_token() ) . '">';
	}

	// True when the request (POST field, else query value "znv_csrf") carries the token.
	function znv_csrf_ok() {
		znv_session_start();
		$given = znv_input( $_POST, 'znv_csrf', 128 );
		if( $given === '' )
			$given = znv_input( $_GET, 'znv_csrf', 128 );
		return znv_code_ok( isset( $_SESSION['znv_csrf'] ) ? $_SESSION['znv_csrf'] : '', $given );
	}

	// The answer of the captcha service to the visitor's token: true only for a plain success.
	function znv_captcha_ok( $url, $secret, $response ) {
		if( $response === '' )
			return false;
		// Tests run the script under PHP's own server and point it at a stand-in of the service; a
		// real host never reads the variable.
		if( PHP_SAPI === 'cli-server' ) {
			$local = getenv( 'ZANVO_CAPTCHA_VERIFY_URL' );
			if( is_string( $local ) && $local !== '' )
				$url = $local;
		}
		$body = http_build_query( array( 'secret' => $secret, 'response' => $response,
			'remoteip' => isset( $_SERVER['REMOTE_ADDR'] ) ? (string)$_SERVER['REMOTE_ADDR'] : '' ) );
		$answer = false;
		if( function_exists( 'curl_init' ) ) {
			$curl = curl_init( $url );
			curl_setopt_array( $curl, array( CURLOPT_POST => true, CURLOPT_POSTFIELDS => $body,
				CURLOPT_RETURNTRANSFER => true, CURLOPT_TIMEOUT => 10, CURLOPT_FOLLOWLOCATION => false ) );
			$answer = curl_exec( $curl );
			curl_close( $curl );
		} else {
			$context = stream_context_create( array( 'http' => array( 'method' => 'POST', 'timeout' => 10,
				'follow_location' => 0, 'ignore_errors' => true,
				'header' => "Content-Type: application/x-www-form-urlencoded\r\n", 'content' => $body ) ) );
			$answer = @file_get_contents( $url, false, $context );
		}
		$result = is_string( $answer ) ? json_decode( $answer, true ) : null;
		return is_array( $result ) && isset( $result['success'] ) && $result['success'] === true;
	}

	// ------------------------------------------------------------ visitors and rates

	// The visitor's network as the key of what is counted per visitor. Proxy headers are not
	// trusted: any visitor can set them. An IPv6 visitor holds a whole /64, so that is what is
	// counted; an IPv4 address mapped into IPv6 counts as itself.
	function znv_visitor_net() {
		$address = isset( $_SERVER['REMOTE_ADDR'] ) ? (string)$_SERVER['REMOTE_ADDR'] : '';
		$packed = filter_var( $address, FILTER_VALIDATE_IP ) !== false ? inet_pton( $address ) : false;
		if( !is_string( $packed ) )
			return 'raw:' . $address;
		if( strlen( $packed ) === 16 ) {
			$mapped = substr( $packed, 0, 12 ) === str_repeat( "\0", 10 ) . "\xff\xff";
			$packed = $mapped ? substr( $packed, 12 ) : substr( $packed, 0, 8 ) . str_repeat( "\0", 8 );
		}
		return inet_ntop( $packed );
	}

	// Takes one use of a limited action for a key (a visitor's network, an address ...) in the
	// service's data file $name, in one locked update with the check, so that requests sent at
	// once can never all pass: true when the use is counted, false when $max uses within the last
	// $window seconds fill it, null when the file cannot be used (the caller decides). The file
	// keeps digests of the keys, never the keys, and at most a few thousand of them.
	function znv_rate_take( $service, $name, $key, $max, $window ) {
		require_once __DIR__ . '/flatfile.php';
		$digest = substr( hash( 'sha256', $name . '|' . (string)$key ), 0, 32 );
		$allowed = false;
		$result = znv_ff_update( $service, $name, function( $old ) use ( $digest, $max, $window, &$allowed ) {
			// The clock is read under the lock: a request that waited for it across a second must
			// not see the uses recorded meanwhile as lying in its future.
			$now = time();
			$table = json_decode( (string)$old, true );
			$kept = array();
			foreach( is_array( $table ) ? $table : array() as $who => $times ) {
				if( !is_array( $times ) )
					continue;
				// A use stamped later than now (the clock was set back) still counts, as a use of now,
				// so that it neither frees a place nor holds one past its window.
				$recent = array();
				foreach( $times as $t ) {
					if( is_int( $t ) && $t > $now - $window )
						$recent[] = min( $t, $now );
				}
				if( count( $recent ) > 0 )
					$kept[(string)$who] = $recent;
			}
			$mine = isset( $kept[$digest] ) ? $kept[$digest] : array();
			if( count( $mine ) >= max( 1, (int)$max ) )
				return null;
			$mine[] = $now;
			unset( $kept[$digest] );
			// A crowd of keys cannot grow the file without end: the oldest go first.
			if( count( $kept ) >= 5000 ) {
				uasort( $kept, function( $a, $b ) { return max( $a ) - max( $b ); } );
				$kept = array_slice( $kept, count( $kept ) - 4999, null, true );
			}
			$kept[$digest] = $mine;
			$allowed = true;
			return json_encode( (object)$kept );
		} );
		return $result === false ? null : $allowed;
	}

	// Forgets the uses counted for a key (a good login clears its failures).
	function znv_rate_clear( $service, $name, $key ) {
		require_once __DIR__ . '/flatfile.php';
		$digest = substr( hash( 'sha256', $name . '|' . (string)$key ), 0, 32 );
		znv_ff_update( $service, $name, function( $old ) use ( $digest ) {
			$table = json_decode( (string)$old, true );
			if( !is_array( $table ) || !isset( $table[$digest] ) )
				return null;
			unset( $table[$digest] );
			return json_encode( (object)$table );
		} );
	}

	// ------------------------------------------------------------ failed logins

	// Where each login counts its failures: the service whose "data/logins.json" keeps them, and
	// the prefix of the visitor's digest there.
	function znv_lockout_scope( $scope ) {
		$scopes = array( 'common' => 'znvadmin:', 'accounts' => 'znvacct:' );
		return is_string( $scope ) && isset( $scopes[$scope] ) ? $scopes[$scope] : null;
	}

	// Failed logins are counted per visitor network (an IPv6 visitor by the whole /64 a host
	// gives one customer), kept as a digest: the file need not hold the addresses themselves.
	function znv_lockout_key( $scope ) {
		return hash( 'sha256', znv_lockout_scope( $scope ) . znv_visitor_net() );
	}

	// The failures file as an array; damaged content reads as no failures.
	function znv_lockout_decode( $text ) {
		$all = json_decode( (string)$text, true );
		return is_array( $all ) ? $all : array();
	}

	// Seconds the visitor stays locked out of the scope's login; 0 when not locked.
	function znv_lockout_for( $scope ) {
		if( znv_lockout_scope( $scope ) === null )
			return 0;
		require_once __DIR__ . '/flatfile.php';
		$all = znv_lockout_decode( znv_ff_read( $scope, 'logins.json' ) );
		$key = znv_lockout_key( $scope );
		$until = isset( $all[$key]['until'] ) ? (int)$all[$key]['until'] : 0;
		return max( 0, $until - time() );
	}

	// Takes one login attempt of the visitor before its password is checked, counted in the same
	// locked update as the check of the limit, so that attempts sent at once can never all reach
	// the password: 0 when this one may go on to the check, else the seconds the visitor stays
	// locked out. Every attempt counts as a failure until its password proves good (a good login
	// clears the count); the one that reaches the limit of "settings.php" within its window still
	// goes on, and locks the visitor out for the lock time, a right password included. A host
	// where the file cannot be written counts nothing: its login stays usable.
	function znv_lockout_take( $scope ) {
		if( znv_lockout_scope( $scope ) === null )
			return 0;
		require_once __DIR__ . '/flatfile.php';
		require_once __DIR__ . '/settings.php';
		$key = znv_lockout_key( $scope );
		$window = (int)znv_admin_setting( 'fail_window' );
		$limit = max( 1, (int)znv_admin_setting( 'fail_limit' ) );
		$lock = (int)znv_admin_setting( 'lock_time' );
		$wait = 0;
		znv_ff_update( $scope, 'logins.json', function( $text ) use ( $key, $window, $limit, $lock, &$wait ) {
			// Read under the lock, as for a rate: failures recorded while this login waited for
			// the lock must not lie in its future.
			$now = time();
			$all = znv_lockout_decode( $text );
			// Forget what no longer counts, so that the file stays small.
			foreach( $all as $k => $entry ) {
				$fails = isset( $entry['fails'] ) && is_array( $entry['fails'] ) ? $entry['fails'] : array();
				$kept = array();
				foreach( $fails as $t ) {
					if( is_int( $t ) && $t > $now - $window )
						$kept[] = min( $t, $now );
				}
				$fails = $kept;
				$until = isset( $entry['until'] ) ? (int)$entry['until'] : 0;
				if( count( $fails ) === 0 && $until <= $now )
					unset( $all[$k] );
				else
					$all[$k] = array( 'fails' => $fails, 'until' => $until );
			}
			$entry = isset( $all[$key] ) ? $all[$key] : array( 'fails' => array(), 'until' => 0 );
			if( $entry['until'] > $now ) {
				$wait = $entry['until'] - $now;
				return null;
			}
			$entry['fails'][] = $now;
			if( count( $entry['fails'] ) >= $limit ) {
				$entry['until'] = $now + $lock;
				$entry['fails'] = array();
			}
			$all[$key] = $entry;
			return json_encode( $all );
		} );
		return $wait;
	}

	// A good login forgets the visitor's failures.
	function znv_lockout_clear( $scope ) {
		if( znv_lockout_scope( $scope ) === null )
			return;
		require_once __DIR__ . '/flatfile.php';
		$key = znv_lockout_key( $scope );
		znv_ff_update( $scope, 'logins.json', function( $text ) use ( $key ) {
			$all = znv_lockout_decode( $text );
			if( !isset( $all[$key] ) )
				return null;
			unset( $all[$key] );
			return json_encode( $all );
		} );
	}

	// ------------------------------------------------------------ HTTPS

	// True when the request came over HTTPS. A host behind a proxy that ends TLS says so in the
	// proxy's headers; a visitor can set them too, but they only spare him a redirect.
	function znv_request_https() {
		if( !empty( $_SERVER['HTTPS'] ) && strtolower( (string)$_SERVER['HTTPS'] ) !== 'off' )
			return true;
		if( isset( $_SERVER['SERVER_PORT'] ) && (int)$_SERVER['SERVER_PORT'] === 443 )
			return true;
		if( isset( $_SERVER['REQUEST_SCHEME'] ) && strtolower( (string)$_SERVER['REQUEST_SCHEME'] ) === 'https' )
			return true;
		$proto = isset( $_SERVER['HTTP_X_FORWARDED_PROTO'] ) ? explode( ',', (string)$_SERVER['HTTP_X_FORWARDED_PROTO'] ) : array( '' );
		return strtolower( trim( $proto[0] ) ) === 'https'
			|| ( isset( $_SERVER['HTTP_X_FORWARDED_SSL'] ) && strtolower( (string)$_SERVER['HTTP_X_FORWARDED_SSL'] ) === 'on' );
	}

	// On a site published for HTTPS, sends a GET that came over plain HTTP to the same host and
	// address over HTTPS and ends the request, so that the logins of the administration and the
	// customers' accounts are typed where they never travel in the clear. A POST is left alone
	// (its fields would be lost), and so is a request whose host is not a plain name.
	function znv_https_redirect() {
		$method = isset( $_SERVER['REQUEST_METHOD'] ) ? strtoupper( (string)$_SERVER['REQUEST_METHOD'] ) : '';
		if( !ZNV_USE_HTTPS || $method !== 'GET' || znv_request_https() )
			return;
		$host = isset( $_SERVER['HTTP_HOST'] ) ? (string)$_SERVER['HTTP_HOST'] : '';
		$uri = isset( $_SERVER['REQUEST_URI'] ) ? (string)$_SERVER['REQUEST_URI'] : '';
		// The port goes: the one of plain HTTP serves no HTTPS.
		if( !preg_match( '/^(\[[0-9A-Fa-f:.]+\]|[A-Za-z0-9.-]+)(:[0-9]{1,5})?$/', $host, $match )
			|| $uri === '' || $uri[0] !== '/' || preg_match( '/[\x00-\x20\x7F]/', $uri ) )
			return;
		header( 'Cache-Control: no-store' );
		header( 'Location: https://' . $match[1] . $uri, true, 302 );
		exit;
	}

	// ------------------------------------------------------------ orders

	// The statuses of a shop order, in the order an order goes through them. The order receiver
	// stores "received" (the order came in, its payment awaited) and the payment notification
	// "paid"; the administration's view "orders" sets any of them, the customer's accounts page
	// "cancelled" and "completed" (the customer confirmed the receipt). Each: `label`, the
	// administration's and the status page's word; `text`, the key of the accounts page's text;
	// `cancel`, the customer may still cancel the order; `receipt`, the customer may confirm its
	// receipt.
	function znv_order_statuses() {
		return array(
			'received' => array( 'label' => 'Awaiting payment', 'text' => 'payment_wait', 'cancel' => true, 'receipt' => false ),
			'paid' => array( 'label' => 'Paid', 'text' => 'payment_ok', 'cancel' => false, 'receipt' => false ),
			'preparing' => array( 'label' => 'Preparing', 'text' => 'preparing', 'cancel' => false, 'receipt' => false ),
			'pickup' => array( 'label' => 'Ready for pickup', 'text' => 'pickup_ready', 'cancel' => false, 'receipt' => true ),
			'shipped' => array( 'label' => 'Shipped', 'text' => 'shipped', 'cancel' => false, 'receipt' => true ),
			'delivered' => array( 'label' => 'Delivered', 'text' => 'delivered', 'cancel' => false, 'receipt' => true ),
			'completed' => array( 'label' => 'Received by the customer', 'text' => 'received', 'cancel' => false, 'receipt' => false ),
			'cancelled' => array( 'label' => 'Cancelled', 'text' => 'canceled', 'cancel' => false, 'receipt' => false ),
		);
	}

	// The word of a status for the administration and the status page; a status the list lacks
	// as it is stored (plain text: escape it for its place).
	function znv_order_status_label( $status ) {
		$statuses = znv_order_statuses();
		if( is_string( $status ) && isset( $statuses[$status] ) )
			return $statuses[$status]['label'];
		return is_string( $status ) ? $status : '';
	}

	// Sets the status of a stored order in its file and in its line of "orders.txt", each under
	// its lock. $allowed, when given, receives the stored order and says whether the change may
	// be made; it runs under the order file's lock, so that two requests never both pass it.
	// Gives the order as written, or null.
	function znv_order_set_status( $oid, $status, $allowed = null, $more = array() ) {
		$statuses = znv_order_statuses();
		if( !is_string( $oid ) || !preg_match( '/^[A-Za-z0-9_-]{1,64}$/', $oid ) || !is_string( $status ) || !isset( $statuses[$status] ) )
			return null;
		require_once __DIR__ . '/flatfile.php';
		$flags = JSON_UNESCAPED_UNICODE | JSON_UNESCAPED_SLASHES | JSON_HEX_TAG | JSON_HEX_AMP | JSON_HEX_APOS | JSON_HEX_QUOT | JSON_INVALID_UTF8_SUBSTITUTE;
		$name = 'order-' . $oid . '.txt';
		$path = znv_ff_path( 'qxsc', $name );
		// Only an order that is there: an update would make the file.
		if( $path === false || !is_file( $path ) )
			return null;
		$now = time();
		$written = null;
		$give_back = false;
		znv_ff_update( 'qxsc', $name, function( $text ) use ( $status, $now, $allowed, $more, $flags, &$written, &$give_back ) {
			$order = json_decode( (string)$text, true );
			if( !is_array( $order ) || ( $allowed !== null && !call_user_func( $allowed, $order ) ) )
				return null;
			$previous = isset( $order['status'] ) && is_string( $order['status'] ) ? $order['status'] : '';
			// The units go back once per order: an order opened again and cancelled once more
			// took none since.
			$give_back = $status === 'cancelled' && $previous !== 'cancelled' && empty( $order['restocked'] );
			if( $give_back )
				$order['restocked'] = $now;
			$order['status'] = $status;
			$order['status_time'] = $now;
			foreach( (array)$more as $key => $value )
				$order[$key] = $value;
			$encoded = json_encode( $order, $flags );
			if( !is_string( $encoded ) )
				return null;
			$written = $order;
			return $encoded;
		} );
		if( $written === null )
			return null;
		// The list of orders keeps each order's status too.
		znv_ff_update( 'qxsc', 'orders.txt', function( $text ) use ( $oid, $status, $flags ) {
			$lines = preg_split( '/\r\n|\n/', (string)$text );
			$found = false;
			foreach( $lines as $i => $line ) {
				$entry = json_decode( $line, true );
				if( is_array( $entry ) && isset( $entry['oid'] ) && $entry['oid'] === $oid ) {
					$entry['status'] = $status;
					$lines[$i] = json_encode( $entry, $flags );
					$found = true;
				}
			}
			return $found ? implode( "\n", $lines ) : null;
		} );
		if( $give_back )
			znv_order_restock( $written );
		return $written;
	}

	// Changes the real-time stock under its lock: $change receives the units left per stock key
	// ("puid" or "puid:key"; a key that is not there still has the catalogue's stock) and gives
	// them back changed, or null to leave them. The page's stock script is written again from the
	// result. A table of another publication's catalogue starts anew. Gives the units written, or
	// null.
	function znv_rt_stock_update( $change ) {
		require_once __DIR__ . '/flatfile.php';
		$stamp = (string)@md5_file( dirname( __DIR__ ) . '/qxsc/catalog.php' );
		$flags = JSON_UNESCAPED_UNICODE | JSON_UNESCAPED_SLASHES | JSON_HEX_TAG | JSON_HEX_AMP | JSON_HEX_APOS | JSON_HEX_QUOT | JSON_INVALID_UTF8_SUBSTITUTE;
		$written = null;
		$result = znv_ff_update( 'qxsc', 'realtime.stock.json', function( $old ) use ( $change, $stamp, $flags, &$written ) {
			$state = strlen( (string)$old ) <= 4194304 ? json_decode( (string)$old, true ) : null;
			if( !is_array( $state ) || !isset( $state['catalog'], $state['stock'] ) || $state['catalog'] !== $stamp || !is_array( $state['stock'] ) )
				$state = array( 'catalog' => $stamp, 'stock' => array() );
			$stock = call_user_func( $change, $state['stock'] );
			if( !is_array( $stock ) )
				return null;
			$state['stock'] = $stock;
			$script = 'var SC_RT_STOCK = ' . json_encode( (object)$stock, $flags ) . ";\n";
			$client = @file_get_contents( dirname( dirname( __DIR__ ) ) . '/_qxsc/qxsc.realtime.js' );
			if( is_string( $client ) )
				$script .= $client;
			znv_ff_write( 'qxsc', 'realtime.stock.js', $script );
			$written = $stock;
			return json_encode( $state, $flags );
		} );
		return $result === false ? null : $written;
	}

	// Gives back to the real-time stock the units a cancelled order took. Only while the shop
	// counts its stock on the host, and only for the keys the table counts: a key it lacks (or a
	// table started anew by a later publication) holds the catalogue's stock, which never counted
	// the order.
	function znv_order_restock( $order ) {
		if( !is_array( $order ) || !isset( $order['order']['lines'] ) || !is_array( $order['order']['lines'] ) )
			return;
		require_once __DIR__ . '/flatfile.php';
		if( !is_string( znv_ff_read( 'qxsc', 'realtime.stock.json' ) ) )
			return;
		$lines = $order['order']['lines'];
		znv_rt_stock_update( function( $stock ) use ( $lines ) {
			foreach( $lines as $line ) {
				if( !is_array( $line ) || !isset( $line['stock_key'], $line['q'], $line['stock'] ) || $line['stock'] < 0 )
					continue;
				$key = (string)$line['stock_key'];
				if( array_key_exists( $key, $stock ) )
					$stock[$key] = (float)$stock[$key] + max( 0, (int)$line['q'] );
			}
			return $stock;
		} );
	}

	// True when an order took units the real-time stock counts (a line of a tracked stock).
	function znv_order_holds_stock( $order ) {
		foreach( isset( $order['order']['lines'] ) && is_array( $order['order']['lines'] ) ? $order['order']['lines'] : array() as $line ) {
			if( is_array( $line ) && isset( $line['stock_key'], $line['q'], $line['stock'] ) && $line['stock'] >= 0 && (int)$line['q'] > 0 )
				return true;
		}
		return false;
	}

	// An unpaid order must not hold the real-time stock forever: an order still "received" after
	// `order_hold_hours` of "common/settings.php" is cancelled, which gives its units back once
	// (under the order's lock, so that a payment told at the same moment either comes first and
	// the order stays, or finds it cancelled and is kept for the shop to refund, delivering
	// nothing: a released order is never sold twice). It keeps `released`, the time. Run where
	// the stock is read or changed (the order receiver, the view "stock"); does nothing while
	// the shop does not count its stock on the host. Gives the number of orders released.
	function znv_order_release_stale() {
		require_once __DIR__ . '/flatfile.php';
		if( is_file( __DIR__ . '/settings.php' ) )
			require_once __DIR__ . '/settings.php';
		$hours = function_exists( 'znv_admin_setting' ) ? znv_admin_setting( 'order_hold_hours' ) : null;
		$hours = is_int( $hours ) || is_float( $hours ) ? (float)$hours : 48.0;
		if( $hours <= 0 || !is_string( znv_ff_read( 'qxsc', 'realtime.stock.json' ) ) )
			return 0;
		$list = znv_ff_read( 'qxsc', 'orders.txt' );
		if( !is_string( $list ) || $list === '' )
			return 0;
		$now = time();
		$cutoff = $now - (int)round( $hours * 3600 );
		$released = 0;
		// What the list says wrongly (a paid order's status, an order that holds nothing), set
		// right at the end so that no order is looked at again.
		$settled = array();
		foreach( preg_split( '/\r\n|\n/', $list ) as $line ) {
			$entry = json_decode( $line, true );
			if( !is_array( $entry ) || !isset( $entry['oid'], $entry['time'] ) || !is_string( $entry['oid'] ) || !is_numeric( $entry['time'] )
				|| ( isset( $entry['status'] ) && $entry['status'] !== 'received' ) || isset( $entry['held'] ) || (int)$entry['time'] > $cutoff )
				continue;
			$seen = null;
			$written = znv_order_set_status( $entry['oid'], 'cancelled', function( $order ) use ( $cutoff, &$seen ) {
				$seen = $order;
				return isset( $order['status'], $order['time'] ) && $order['status'] === 'received' && is_numeric( $order['time'] )
					&& (int)$order['time'] <= $cutoff && empty( $order['paid_txn'] ) && znv_order_holds_stock( $order );
			}, array( 'released' => $now ) );
			if( $written !== null ) {
				$released++;
				error_log( 'o2m: the unpaid order ' . $entry['oid'] . ' gave its stock back' );
			} elseif( is_array( $seen ) ) {
				$status = isset( $seen['status'] ) && is_string( $seen['status'] ) ? $seen['status'] : '';
				if( $status !== 'received' && $status !== '' )
					$settled[$entry['oid']] = array( 'status' => $status );
				elseif( !znv_order_holds_stock( $seen ) )
					$settled[$entry['oid']] = array( 'held' => false );
			}
		}
		if( count( $settled ) > 0 ) {
			$flags = JSON_UNESCAPED_UNICODE | JSON_UNESCAPED_SLASHES | JSON_HEX_TAG | JSON_HEX_AMP | JSON_HEX_APOS | JSON_HEX_QUOT | JSON_INVALID_UTF8_SUBSTITUTE;
			znv_ff_update( 'qxsc', 'orders.txt', function( $text ) use ( $settled, $flags ) {
				$lines = preg_split( '/\r\n|\n/', (string)$text );
				foreach( $lines as $i => $line ) {
					$entry = json_decode( $line, true );
					if( is_array( $entry ) && isset( $entry['oid'] ) && is_string( $entry['oid'] ) && isset( $settled[$entry['oid']] ) )
						$lines[$i] = json_encode( array_merge( $entry, $settled[$entry['oid']] ), $flags );
				}
				return implode( "\n", $lines );
			} );
		}
		return $released;
	}

	// ------------------------------------------------------------ mailing list

	// An address the mailing list takes: one valid address of plain characters. The confirmation script
	// names a file after it, so nothing that could name a path gets through (the local part and the
	// domain keep to letters, digits and ". _ + -").
	// The pattern and the 200-character limit must stay the same as MailingListAddress() in
	// generator/site/uqxISHostData.cpp, which takes these files back from the host in a backup.
	function znv_ml_address( $value ) {
		if( !is_string( $value ) || preg_match( '/[\r\n\x00]/', $value ) )
			return '';
		$value = strtolower( trim( $value, " \t" ) );
		if( strlen( $value ) > 200 || !preg_match( '/^[a-z0-9_+-][a-z0-9._+-]*@[a-z0-9-]+(\.[a-z0-9-]+)+$/', $value ) )
			return '';
		return filter_var( $value, FILTER_VALIDATE_EMAIL ) !== false ? $value : '';
	}

	// The check code of a confirmation link.
	function znv_ml_token( $site, $action, $address, $expires ) {
		return getCtr( 'ml:', $site . '|' . $action . '|' . $address . '|' . $expires );
	}

	// Sends the visitor to a message page of the site (the mailing-list scripts lie two folders below the root).
	function znv_ml_redirect( $url ) {
		$url = (string)$url;
		if( preg_match( '/[\x00-\x1F\x7F]/', $url ) || preg_match( '#^[a-z][a-z0-9+.-]*:|^//#i', $url ) )
			$url = '';
		header( 'Cache-Control: no-store' );
		header( 'Location: ../../' . $url, true, 303 );
		exit;
	}
}
