<?php
// Functions every server script of the site shares. The secrets they use live in config.php
// beside this file; nothing secret is written here.
require_once __DIR__ . '/config.php';

if( !defined( 'ZNV_CTR_SALT' ) ) {
	// The counter salt of the site, which the mail accounts' passwords are scrambled with.
	define( 'ZNV_CTR_SALT', '%SALT%' );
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

	// The administration session: its cookie is never readable by scripts, never sent by
	// another site's pages, and over HTTPS never sent in the clear.
	function znv_session_start() {
		if( session_status() === PHP_SESSION_ACTIVE )
			return;
		$secure = !empty( $_SERVER['HTTPS'] ) && strtolower( (string)$_SERVER['HTTPS'] ) !== 'off';
		ini_set( 'session.use_strict_mode', '1' );
		ini_set( 'session.use_only_cookies', '1' );
		ini_set( 'session.use_trans_sid', '0' );
		session_name( 'znvadmin' );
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

	// An address the mailing list takes: one valid address of plain characters. The confirmation script
	// names a file after it, so nothing that could name a path gets through (the local part and the
	// domain keep to letters, digits and ". _ + -").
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
