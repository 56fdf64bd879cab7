<?php
// Page comments of one language. A GET answers the comments of one page as XML for the page
// script (the data folder itself is closed to browsers); a POST records a visitor's comment.
// Moderation belongs to the administration page's "comments" view: nothing a visitor sends here
// deletes or changes a comment, and the administrator's name is not open to visitors.
require_once __DIR__ . '/../common/com.php';
require_once __DIR__ . '/../common/flatfile.php';
require_once __DIR__ . '/../common/json.php';

// What the publication wrote: whole literals.
$blg_delay = max( 0, (int)SEC_DELAY );
$blg_max_length = max( 1, (int)MAX_COMLEN );
$blg_captcha_asked = ASK_CAPTCHA === true;
$blg_hidden_name = (string)'HI_NAME';
$blg_hidden_value = (string)'HI_VALUE';
$blg_msg_again = (string)'ERR_MSG_IP';
$blg_msg_failed = (string)'ERR_MSG';
$blg_msg_admin_name = (string)'ERR_BAD_ADMINPWD';
$blg_msg_recaptcha = (string)'STR_RECAPTCHA_ERR';
$blg_msg_turnstile = (string)'STR_TURNSTILE_ERR';
$blg_notify = null;
/*MAIL_BLOCK_START*/
$blg_notify = array( 'to' => 'ADMIN_NOTIFY_EMAIL', 'subject' => 'ADMIN_NOTIFY_SUBJECT',
	'from_page' => 'POSTED_FROM' );
/*MAIL_BLOCK_END*/

// A refusal the page script shows: a short code it knows, and the site's own text.
function blg_refuse( $status, $code, $message ) {
	znv_json_answer( array( 'ok' => false, 'error' => $code, 'message' => (string)$message ), $status );
	exit;
}

// Text for an XML element of the data file: valid UTF-8 without the control characters XML
// forbids, escaped, and on one line so that every comment stays one line of the file.
function blg_xml( $text ) {
	$text = preg_replace( '/[\x00-\x08\x0B\x0C\x0E-\x1F\x7F]/', '', (string)$text );
	$text = htmlspecialchars( $text, ENT_XML1 | ENT_QUOTES | ENT_SUBSTITUTE, 'UTF-8' );
	return str_replace( array( "\r", "\n" ), array( '', '&#10;' ), $text );
}

// The website a visitor gave, only as an http(s) address of a host; anything else (a script
// address, a relative path) is dropped.
function blg_website( $text ) {
	$text = trim( $text );
	if( $text === '' || preg_match( '/[\x00-\x20\x7F"<>\\\\]/', $text ) )
		return '';
	$parts = parse_url( $text );
	if( !is_array( $parts ) || !isset( $parts['scheme'], $parts['host'] ) || $parts['host'] === '' )
		return '';
	$scheme = strtolower( $parts['scheme'] );
	return $scheme === 'http' || $scheme === 'https' ? $text : '';
}

// The page's comments are named after its paragraph's uid: plain letters, digits, "-" and "_".
$blg_page = znv_input( $_GET, 'paraid', 80 );
if( !preg_match( '/^[A-Za-z0-9_][A-Za-z0-9_-]{0,63}$/', $blg_page ) )
	blg_refuse( 400, 'page', $blg_msg_failed );
$blg_comments_file = $blg_page . '.xml';
$blg_private_file = $blg_page . '.txt';
$blg_method = isset( $_SERVER['REQUEST_METHOD'] ) ? (string)$_SERVER['REQUEST_METHOD'] : 'GET';

if( $blg_method === 'GET' || $blg_method === 'HEAD' ) {
	$blg_text = znv_ff_read( 'blog', $blg_comments_file );
	if( !is_string( $blg_text ) || strpos( $blg_text, '<comments' ) === false )
		$blg_text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<comments>\n</comments>\n";
	header( 'Content-Type: application/xml; charset=utf-8' );
	header( 'Cache-Control: no-cache' );
	header( 'X-Content-Type-Options: nosniff' );
	if( $blg_method === 'GET' )
		echo $blg_text;
	exit;
}
if( $blg_method !== 'POST' ) {
	header( 'Allow: GET, HEAD, POST' );
	blg_refuse( 405, 'method', $blg_msg_failed );
}

// The page script of this publication sends the pair; a form posted from elsewhere does not.
if( $blg_hidden_name === '' || !znv_code_ok( $blg_hidden_value, znv_input( $_POST, $blg_hidden_name, 200 ) ) )
	blg_refuse( 403, 'form', $blg_msg_failed );

$blg_name = trim( znv_input( $_POST, 'name', 200 ) );
if( $blg_name === '' )
	blg_refuse( 400, 'name', $blg_msg_failed );
if( !preg_match( '//u', $blg_name ) || preg_match( '/[\x00-\x1F\x7F]/', $blg_name ) )
	blg_refuse( 400, 'badname', $blg_msg_failed );
// Nobody posts under the administrator's name: visitors would take it for the site's answer.
$blg_admin = trim( (string)znv_config( 'admin_login' ) );
if( $blg_admin !== '' && strcasecmp( preg_replace( '/\s+/u', ' ', $blg_name ), $blg_admin ) === 0 )
	blg_refuse( 403, 'adminname', $blg_msg_admin_name );

$blg_email = trim( znv_input( $_POST, 'email', 254 ) );
if( $blg_email !== '' && ( preg_match( '/[\x00-\x1F\x7F]/', $blg_email ) || filter_var( $blg_email, FILTER_VALIDATE_EMAIL ) === false ) )
	blg_refuse( 400, 'email', $blg_msg_failed );
$blg_website = blg_website( znv_input( $_POST, 'website', 300 ) );

// The length counts characters; a text far longer than any allowed one is not read at all.
$blg_text = isset( $_POST['text'] ) && is_string( $_POST['text'] ) ? $_POST['text'] : '';
if( strlen( $blg_text ) > 4 * $blg_max_length + 16 )
	blg_refuse( 400, 'toolong', $blg_msg_failed );
if( !preg_match( '//u', $blg_text ) )
	blg_refuse( 400, 'text', $blg_msg_failed );
$blg_text = trim( str_replace( array( "\r\n", "\r" ), "\n", $blg_text ) );
if( $blg_text === '' )
	blg_refuse( 400, 'empty', $blg_msg_failed );
if( preg_match_all( '/./us', $blg_text ) > $blg_max_length )
	blg_refuse( 400, 'toolong', $blg_msg_failed );

$blg_rating = (int)znv_input( $_POST, 'rating', 2 );
if( $blg_rating < 1 || $blg_rating > 5 )
	$blg_rating = 0;

// The captcha the page showed: reCAPTCHA before Turnstile, as the page script chooses.
if( $blg_captcha_asked ) {
	$blg_recaptcha = (string)znv_config( 'recaptcha_secret' );
	$blg_turnstile = (string)znv_config( 'turnstile_secret' );
	if( $blg_recaptcha !== '' ) {
		if( !znv_captcha_ok( 'https://www.google.com/recaptcha/api/siteverify', $blg_recaptcha, znv_input( $_POST, 'g-recaptcha-response', 4096 ) ) )
			blg_refuse( 403, 'captcha', $blg_msg_recaptcha );
	} elseif( $blg_turnstile !== '' ) {
		if( !znv_captcha_ok( 'https://challenges.cloudflare.com/turnstile/v0/siteverify', $blg_turnstile, znv_input( $_POST, 'cf-turnstile-response', 4096 ) ) )
			blg_refuse( 403, 'captcha', $blg_msg_turnstile );
	}
}

// One comment per address and delay. The addresses are kept only as codes, and only while
// their delay runs.
if( $blg_delay > 0 ) {
	$blg_now = time();
	$blg_key = getCtr( 'blgip:', isset( $_SERVER['REMOTE_ADDR'] ) ? (string)$_SERVER['REMOTE_ADDR'] : '' );
	$blg_waiting = false;
	$blg_kept = znv_ff_update( 'blog', 'posts.dat', function( $old ) use ( $blg_now, $blg_key, $blg_delay, &$blg_waiting ) {
		$lines = array();
		foreach( explode( "\n", $old ) as $line ) {
			$fields = explode( ' ', trim( $line ) );
			if( count( $fields ) !== 2 || (int)$fields[1] + $blg_delay <= $blg_now )
				continue;
			if( hash_equals( $fields[0], $blg_key ) )
				$blg_waiting = true;
			$lines[] = $fields[0] . ' ' . (int)$fields[1];
		}
		if( $blg_waiting )
			return null;
		$lines[] = $blg_key . ' ' . $blg_now;
		return implode( "\n", $lines ) . "\n";
	} );
	if( $blg_waiting )
		blg_refuse( 429, 'again', $blg_msg_again );
	if( !is_string( $blg_kept ) )
		blg_refuse( 500, 'store', $blg_msg_failed );
}

// The comment: its public part in the page's .xml file, which the GET above answers, and the
// visitor's address apart in the .txt file, which only the administrator sees.
$blg_id = bin2hex( random_bytes( 8 ) );
$blg_date = date( 'YmdHis' );
$blg_line = '<comment id="' . $blg_id . '"><date>' . $blg_date . '</date><name>' . blg_xml( $blg_name )
	. '</name><website>' . blg_xml( $blg_website ) . '</website><rating>' . $blg_rating
	. '</rating><text>' . blg_xml( $blg_text ) . "</text></comment>\n";
$blg_stored = znv_ff_update( 'blog', $blg_comments_file, function( $old ) use ( $blg_line ) {
	$end = strrpos( $old, '</comments>' );
	if( $end === false ) {
		$old = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<comments>\n</comments>\n";
		$end = strrpos( $old, '</comments>' );
	}
	return substr( $old, 0, $end ) . $blg_line . substr( $old, $end );
} );
if( !is_string( $blg_stored ) )
	blg_refuse( 500, 'store', $blg_msg_failed );
znv_ff_append( 'blog', $blg_private_file, $blg_id . "\t" . $blg_date . "\t" . $blg_email . "\n" );

if( is_array( $blg_notify ) ) {
	require_once __DIR__ . '/../common/mails.php';
	$blg_referer = isset( $_SERVER['HTTP_REFERER'] ) ? substr( (string)$_SERVER['HTTP_REFERER'], 0, 500 ) : '';
	if( !znv_mail_header_ok( $blg_referer ) )
		$blg_referer = '';
	$blg_intro = str_replace( '<br>', "\r\n", $blg_notify['from_page'] ) . $blg_referer;
	$blg_values = array( 'Page' => $blg_page, 'Name' => $blg_name, 'E-mail' => $blg_email,
		'Website' => $blg_website, 'Rating' => $blg_rating > 0 ? $blg_rating . '/5' : '-', 'Comment' => $blg_text );
	$blg_subject = trim( str_replace( '<br>', ' ', $blg_notify['subject'] ) );
	// The comment is kept whatever the mail does.
	znv_mail_send( $blg_notify['to'], $blg_subject, znv_mail_body( $blg_intro, $blg_values ),
		$blg_email !== '' ? array( 'replyto' => $blg_email ) : array() );
}

znv_json_answer( array( 'ok' => true, 'id' => $blg_id, 'count' => substr_count( $blg_stored, '<comment id=' ) ) );
