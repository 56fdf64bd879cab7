<?php
// Mails of the site's server scripts. A message is put together here from values the script
// chose (the recipients from the configuration, a subject, the lines of a text); what a visitor
// typed only ever lands in the body, or in a header once it is known to be a single line. The
// message leaves through the mail library of "../sendmail/".
require_once __DIR__ . '/com.php';

if( !function_exists( 'znv_mail_header_ok' ) ) {
	// True when a value may stand in a mail header: a text of one line without control
	// characters. A line break would let the value add headers or recipients of its own.
	function znv_mail_header_ok( $value ) {
		return is_string( $value ) && !preg_match( '/[\x00-\x08\x0A-\x1F\x7F]/', $value );
	}

	// A stored text as one line of a mail (a subject, a label): its line breaks and other control
	// characters become one blank.
	function znv_mail_line( $text ) {
		return trim( preg_replace( '/[\x00-\x1f\x7f]+/', ' ', (string)$text ) );
	}

	// True when the text is one valid address.
	function znv_mail_address_ok( $address ) {
		return znv_mail_header_ok( $address ) && filter_var( $address, FILTER_VALIDATE_EMAIL ) !== false;
	}

	// The body of a message that lists named values, one "name: value" block each. Values keep
	// their own line breaks, written as CR LF.
	function znv_mail_body( $intro, $values ) {
		$text = $intro === '' ? '' : $intro . "\r\n\r\n";
		foreach( $values as $name => $value ) {
			if( is_array( $value ) )
				$value = implode( ', ', $value );
			$value = preg_replace( '/\r\n|\r|\n/', "\r\n", (string)$value );
			$text .= $name . ': ' . $value . "\r\n";
		}
		return $text;
	}

	// Sends a text message; see znv_sendmail() for $options ('replyto', 'replyto_name', 'from',
	// 'html', 'attachments'). Every recipient must be an address and every header value a single
	// line, else nothing is sent. Returns the empty text when the message left, else the reason.
	function znv_mail_send( $to, $subject, $text, $options = array() ) {
		$to = is_array( $to ) ? array_values( $to ) : array( $to );
		foreach( $to as $address ) {
			if( !znv_mail_address_ok( $address ) )
				return 'Not an address: a recipient.';
		}
		if( !znv_mail_header_ok( $subject ) )
			return 'A header value holds a line break.';
		foreach( array( 'replyto', 'replyto_name', 'from' ) as $key ) {
			if( isset( $options[$key] ) && !znv_mail_header_ok( $options[$key] ) )
				return 'A header value holds a line break.';
		}
		if( isset( $options['replyto'] ) && $options['replyto'] !== '' && !znv_mail_address_ok( $options['replyto'] ) )
			return 'Not an address: the reply address.';
		require_once __DIR__ . '/../sendmail/sendmail.php';
		return znv_sendmail( array_merge( $options, array( 'to' => $to, 'subject' => $subject, 'text' => $text ) ) );
	}
}
