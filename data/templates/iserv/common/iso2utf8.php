<?php
// Text conversion between UTF-8 and the 8-bit code pages that older data files, mail programs
// and hosts still use. The mbstring extension is used when the host has it; the Latin-1 and
// Windows-1252 fallbacks below cover hosts without it.

if( !function_exists( 'znv_is_utf8' ) ) {
	// True when the text is valid UTF-8.
	function znv_is_utf8( $text ) {
		return is_string( $text ) && ( $text === '' || preg_match( '//u', $text ) === 1 );
	}

	// The characters of Windows-1252 at 0x80 to 0x9F that differ from Latin-1's control codes.
	function znv_cp1252_map() {
		return array( 0x80 => 0x20AC, 0x82 => 0x201A, 0x83 => 0x0192, 0x84 => 0x201E, 0x85 => 0x2026,
			0x86 => 0x2020, 0x87 => 0x2021, 0x88 => 0x02C6, 0x89 => 0x2030, 0x8A => 0x0160,
			0x8B => 0x2039, 0x8C => 0x0152, 0x8E => 0x017D, 0x91 => 0x2018, 0x92 => 0x2019,
			0x93 => 0x201C, 0x94 => 0x201D, 0x95 => 0x2022, 0x96 => 0x2013, 0x97 => 0x2014,
			0x98 => 0x02DC, 0x99 => 0x2122, 0x9A => 0x0161, 0x9B => 0x203A, 0x9C => 0x0153,
			0x9E => 0x017E, 0x9F => 0x0178 );
	}

	// One code point as UTF-8.
	function znv_utf8_chr( $code ) {
		if( $code < 0x80 )
			return chr( $code );
		if( $code < 0x800 )
			return chr( 0xC0 | ( $code >> 6 ) ) . chr( 0x80 | ( $code & 0x3F ) );
		if( $code < 0x10000 )
			return chr( 0xE0 | ( $code >> 12 ) ) . chr( 0x80 | ( ( $code >> 6 ) & 0x3F ) ) . chr( 0x80 | ( $code & 0x3F ) );
		return chr( 0xF0 | ( $code >> 18 ) ) . chr( 0x80 | ( ( $code >> 12 ) & 0x3F ) )
			. chr( 0x80 | ( ( $code >> 6 ) & 0x3F ) ) . chr( 0x80 | ( $code & 0x3F ) );
	}

	// A text of an 8-bit code page ("ISO-8859-1" or "Windows-1252") as UTF-8. A text that is
	// already valid UTF-8 comes back unchanged, so converting twice does no harm.
	function znv_to_utf8( $text, $from = 'Windows-1252' ) {
		$text = (string)$text;
		if( znv_is_utf8( $text ) )
			return $text;
		$cp1252 = strcasecmp( $from, 'ISO-8859-1' ) !== 0;
		if( function_exists( 'mb_convert_encoding' ) )
			return mb_convert_encoding( $text, 'UTF-8', $cp1252 ? 'Windows-1252' : 'ISO-8859-1' );
		$map = $cp1252 ? znv_cp1252_map() : array();
		$out = '';
		$length = strlen( $text );
		for( $i = 0; $i < $length; $i++ ) {
			$byte = ord( $text[$i] );
			$out .= znv_utf8_chr( isset( $map[$byte] ) ? $map[$byte] : $byte );
		}
		return $out;
	}

	// A UTF-8 text in an 8-bit code page; characters the code page lacks become "?".
	function znv_from_utf8( $text, $to = 'Windows-1252' ) {
		$text = znv_utf8_clean( $text );
		$cp1252 = strcasecmp( $to, 'ISO-8859-1' ) !== 0;
		if( function_exists( 'mb_convert_encoding' ) ) {
			$previous = mb_substitute_character();
			mb_substitute_character( 0x3F );
			$out = mb_convert_encoding( $text, $cp1252 ? 'Windows-1252' : 'ISO-8859-1', 'UTF-8' );
			mb_substitute_character( $previous );
			return $out;
		}
		$back = $cp1252 ? array_flip( znv_cp1252_map() ) : array();
		$out = '';
		preg_match_all( '/./us', $text, $chars );
		foreach( $chars[0] as $char ) {
			$code = znv_utf8_ord( $char );
			if( isset( $back[$code] ) )
				$out .= chr( $back[$code] );
			elseif( $code < 0x100 && !( $cp1252 && $code >= 0x80 && $code < 0xA0 ) )
				$out .= chr( $code );
			else
				$out .= '?';
		}
		return $out;
	}

	// The code point of one UTF-8 character.
	function znv_utf8_ord( $char ) {
		$bytes = array_values( unpack( 'C*', $char ) );
		$count = count( $bytes );
		if( $count === 1 )
			return $bytes[0];
		$code = $bytes[0] & ( 0xFF >> ( $count + 1 ) );
		for( $i = 1; $i < $count; $i++ )
			$code = ( $code << 6 ) | ( $bytes[$i] & 0x3F );
		return $code;
	}

	// A text as valid UTF-8: bytes that are no part of a character become U+FFFD.
	function znv_utf8_clean( $text ) {
		$text = (string)$text;
		if( znv_is_utf8( $text ) )
			return $text;
		if( function_exists( 'mb_scrub' ) ) {
			$previous = mb_substitute_character();
			mb_substitute_character( 0xFFFD );
			$out = mb_scrub( $text, 'UTF-8' );
			mb_substitute_character( $previous );
			return $out;
		}
		$out = '';
		$offset = 0;
		$length = strlen( $text );
		while( $offset < $length ) {
			if( preg_match( '/\G(?:[\x00-\x7F]|[\xC2-\xDF][\x80-\xBF]|\xE0[\xA0-\xBF][\x80-\xBF]|[\xE1-\xEC\xEE\xEF][\x80-\xBF]{2}|\xED[\x80-\x9F][\x80-\xBF]|\xF0[\x90-\xBF][\x80-\xBF]{2}|[\xF1-\xF3][\x80-\xBF]{3}|\xF4[\x80-\x8F][\x80-\xBF]{2})/', $text, $match, 0, $offset ) ) {
				$out .= $match[0];
				$offset += strlen( $match[0] );
			} else {
				$out .= "\xEF\xBF\xBD";
				$offset++;
			}
		}
		return $out;
	}

	// At most max bytes of a UTF-8 text, never cutting a character in two.
	function znv_utf8_cut( $text, $max ) {
		$text = (string)$text;
		$max = max( 0, (int)$max );
		if( strlen( $text ) <= $max )
			return $text;
		$cut = substr( $text, 0, $max );
		// Drop a trailing lead byte and the continuation bytes of an unfinished character.
		$end = strlen( $cut );
		$i = $end - 1;
		while( $i >= 0 && ( ord( $cut[$i] ) & 0xC0 ) === 0x80 )
			$i--;
		if( $i >= 0 ) {
			$lead = ord( $cut[$i] );
			$need = $lead >= 0xF0 ? 4 : ( $lead >= 0xE0 ? 3 : ( $lead >= 0xC0 ? 2 : 1 ) );
			if( $end - $i < $need )
				$cut = substr( $cut, 0, $i );
		}
		return $cut;
	}
}
