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
}
