<?php
// JSON answers of the server scripts. The encoding escapes every character that could end a
// script or an attribute (<, >, &, both quotes), so that an answer stays data even where a page
// puts it into markup, and bad UTF-8 in stored data spoils one character, not the whole answer.

if( !function_exists( 'znv_json_encode' ) ) {
	define( 'ZNV_JSON_FLAGS', JSON_HEX_TAG | JSON_HEX_AMP | JSON_HEX_APOS | JSON_HEX_QUOT
		| JSON_UNESCAPED_SLASHES | JSON_UNESCAPED_UNICODE | JSON_INVALID_UTF8_SUBSTITUTE );

	// The JSON text of a value; "null" when it cannot be encoded (too deep, a resource, NAN).
	function znv_json_encode( $value ) {
		$text = json_encode( $value, ZNV_JSON_FLAGS, 64 );
		return $text === false ? 'null' : $text;
	}

	// A JSON text as arrays, or null when it is not JSON, too long or too deep.
	function znv_json_decode( $text, $max = 1048576 ) {
		if( !is_string( $text ) || strlen( $text ) > $max )
			return null;
		$value = json_decode( $text, true, 64 );
		return json_last_error() === JSON_ERROR_NONE ? $value : null;
	}

	// The headers of a JSON answer: never cached, never sniffed as another type.
	function znv_json_headers( $status = 200 ) {
		if( headers_sent() )
			return;
		http_response_code( (int)$status );
		header( 'Content-Type: application/json; charset=utf-8' );
		header( 'Cache-Control: no-store' );
		header( 'X-Content-Type-Options: nosniff' );
	}

	// Sends a value as the whole JSON answer.
	function znv_json_answer( $value, $status = 200 ) {
		znv_json_headers( $status );
		echo znv_json_encode( $value );
	}
}
