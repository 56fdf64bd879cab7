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
}
