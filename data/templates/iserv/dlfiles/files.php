<?php
// The files the shop sells, as the publication found them: the names they are stored under in
// "_downloads/", and the name each buyer receives. Only the download script and the views read
// this file; asked for by itself it answers nothing.
if( isset( $_SERVER['SCRIPT_FILENAME'] ) && realpath( (string)$_SERVER['SCRIPT_FILENAME'] ) === realpath( __FILE__ ) ) {
	http_response_code( 403 );
	exit;
}

// Each a PHP value written by the publication: null when the site sells no file.
$znv_dl_auth = '%AUTH_FILENAMES%';
$znv_dl_public = '%PUBLIC_FILENAMES%';

// A file left unfilled holds no table.
if( !is_array( $znv_dl_auth ) )
	$znv_dl_auth = array();
if( !is_array( $znv_dl_public ) )
	$znv_dl_public = array();

if( !function_exists( 'znv_dl_ini_parse' ) ) {
	// The service's ".ini" data files hold one "key=value" a line. Names are kept percent-encoded
	// (rawurlencode), so that no line break, "=" or quote a name may hold can add a line or a key.
	function znv_dl_ini_parse( $text ) {
		$values = array();
		foreach( preg_split( '/\r\n|\n|\r/', (string)$text ) as $line ) {
			$at = strpos( $line, '=' );
			if( $at === false || $at === 0 || $line[0] === ';' || $line[0] === '[' )
				continue;
			$values[trim( substr( $line, 0, $at ) )] = trim( substr( $line, $at + 1 ) );
		}
		return $values;
	}

	// Keys are ours (letters, digits, "_", "-", "." and "%" of encoded names); values are digits
	// or encoded text.
	function znv_dl_ini_text( $values ) {
		$text = '';
		foreach( $values as $key => $value ) {
			$key = (string)$key;
			$value = (string)$value;
			if( !preg_match( '/^[A-Za-z0-9_.%-]{1,600}$/', $key ) || preg_match( '/[\x00-\x1f\x7f]/', $value ) )
				continue;
			$text .= $key . '=' . $value . "\n";
		}
		return $text;
	}

	// An order id as the shop writes it into its links.
	function znv_dl_order_ok( $order ) {
		return is_string( $order ) && preg_match( '/^[A-Za-z0-9_-]{1,64}$/', $order ) === 1;
	}

	// The check code of a sold file's link: only the shop, which knows the site secret, makes it.
	function znv_dl_token( $order, $file ) {
		return getCtr( 'dl:', (string)$order . '/' . (string)$file );
	}

	// The data file of one purchase: built from the checked order id and a hash of the stored
	// name, never from the name itself.
	function znv_dl_purchase_file( $order, $file ) {
		return 'p-' . $order . '-' . substr( hash( 'sha256', (string)$file ), 0, 16 ) . '.ini';
	}

	// The name a buyer receives for a stored file.
	function znv_dl_public_name( $file ) {
		global $znv_dl_public;
		$name = isset( $znv_dl_public[$file] ) && is_string( $znv_dl_public[$file] ) ? $znv_dl_public[$file] : '';
		if( $name === '' || preg_match( '/[\x00-\x1f\x7f\/\\\\]/', $name ) )
			return (string)$file;
		return $name;
	}
}
