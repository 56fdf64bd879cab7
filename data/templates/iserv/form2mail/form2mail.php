<?php
// Form to mail: the forms of the site post here. The message goes to the recipients the site
// keeps for the form in its configuration, never to an address the request names; the
// submission is kept in "data/" for the administration page, and the visitor returns to the
// form's page.
require_once __DIR__ . '/../common/com.php';
require_once __DIR__ . '/../common/mails.php';
require_once __DIR__ . '/../common/settings.php';

// Whether the visitor receives a receipt of the submission.
$f2m_receipt = '%F2M_RECEIPT%';

// The receipt says only that the site received a message: it never repeats what was posted, so
// that nobody can use the form to mail a text of their own to an address of their choosing.
define( 'F2M_RECEIPT_SUBJECT', 'Your message has been received' );
define( 'F2M_RECEIPT_TEXT', "Thank you: your message has been received.\r\n\r\nThis receipt was sent automatically; there is no need to answer it.\r\n" );

// The most a request may bring: fields, their values, files.
define( 'F2M_MAX_FIELDS', 100 );
define( 'F2M_MAX_VALUE', 20000 );
define( 'F2M_MAX_FILES', 10 );
define( 'F2M_MAX_FILE_SIZE', 10 * 1024 * 1024 );
// The honeypot: a field the form hides from people, which only robots fill in.
define( 'F2M_HONEYPOT', 'f2mhp' );
// Files the host could run or serve as pages are never taken, whatever the form allows.
define( 'F2M_REFUSED_EXTENSIONS', 'php,php3,php4,php5,php7,php8,phtml,pht,phar,phps,cgi,pl,py,rb,sh,bash,asp,aspx,jsp,jspx,shtml,htaccess,htpasswd,exe,com,bat,cmd,dll,msi,scr,vbs,js,mjs,html,htm,xhtml,svg,svgz,xml' );

function f2m_fail( $status, $message ) {
	http_response_code( $status );
	header( 'Content-Type: text/html; charset=utf-8' );
	header( 'Cache-Control: no-store' );
	echo '<!DOCTYPE html><html><head><meta charset="utf-8"><meta name="robots" content="noindex">'
		. '<title>' . znv_h( $message ) . '</title></head><body><p>' . znv_h( $message )
		. '</p><p><a href="javascript:history.back()">Back</a></p></body></html>';
	exit;
}

// The address of the site's root, as seen from this script ("/_iserv/form2mail/form2mail.php").
function f2m_site_root() {
	$script = isset( $_SERVER['SCRIPT_NAME'] ) ? (string)$_SERVER['SCRIPT_NAME'] : '/';
	$root = dirname( dirname( dirname( $script ) ) );
	$root = str_replace( '\\', '/', $root );
	return rtrim( $root, '/' ) . '/';
}

// Where the visitor returns: the page the form posted when it is a page of this site (a path, or
// an address on this host), the site's home otherwise, so that the script never sends visitors
// on to another site.
function f2m_return_url( $posted ) {
	$root = f2m_site_root();
	if( $posted === '' || preg_match( '/[\x00-\x20\x7F\\\\]/', $posted ) )
		return $root;
	$parts = parse_url( $posted );
	if( $parts === false )
		return $root;
	if( isset( $parts['scheme'] ) || isset( $parts['host'] ) || strncmp( $posted, '//', 2 ) === 0 ) {
		$scheme = isset( $parts['scheme'] ) ? strtolower( $parts['scheme'] ) : '';
		$host = isset( $parts['host'] ) ? strtolower( $parts['host'] ) : '';
		if( isset( $parts['port'] ) )
			$host .= ':' . $parts['port'];
		$own = isset( $_SERVER['HTTP_HOST'] ) ? strtolower( (string)$_SERVER['HTTP_HOST'] ) : '';
		if( ( $scheme !== 'http' && $scheme !== 'https' ) || isset( $parts['user'] ) || isset( $parts['pass'] )
			|| $own === '' || !hash_equals( $own, $host ) )
			return $root;
		return $posted;
	}
	if( strpos( $posted, ':' ) !== false && strpos( $posted, ':' ) < strcspn( $posted, '/?#' ) )
		return $root;
	return $posted[0] === '/' ? $posted : $root . $posted;
}

// Text safe for an XML file: valid UTF-8 without the control characters XML forbids.
function f2m_xml( $text ) {
	$text = preg_replace( '/[\x00-\x08\x0B\x0C\x0E-\x1F]/', '', (string)$text );
	return htmlspecialchars( $text, ENT_XML1 | ENT_QUOTES | ENT_SUBSTITUTE, 'UTF-8' );
}

// The folder of the submissions, made when missing; false when it cannot be.
// Copies a visitor's upload behind the guard line into a new file; false when it is no upload
// of this request or cannot be written.
function f2m_store_upload( $upload, $target ) {
	if( !is_uploaded_file( $upload ) )
		return false;
	$in = @fopen( $upload, 'rb' );
	$out = $in === false ? false : @fopen( $target, 'xb' );
	$ok = $out !== false && fwrite( $out, ZNV_FF_GUARD ) === strlen( ZNV_FF_GUARD )
		&& stream_copy_to_stream( $in, $out ) === filesize( $upload );
	if( $in !== false )
		fclose( $in );
	if( $out !== false )
		fclose( $out );
	if( !$ok && $out !== false )
		@unlink( $target );
	return $ok;
}

function f2m_data_folder() {
	require_once __DIR__ . '/../common/flatfile.php';
	return znv_ff_data_dir( 'form2mail', true );
}

// The uploaded files of the request, checked against the form's and the site's limits. Gives
// a list of [temporary path, original name, size] or a text saying why the files are refused.
function f2m_uploads() {
	if( !isset( $_FILES['attachment'] ) || !is_array( $_FILES['attachment'] ) || !isset( $_FILES['attachment']['name'] ) )
		return array();
	$files = $_FILES['attachment'];
	if( !is_array( $files['name'] ) ) {
		foreach( array( 'name', 'tmp_name', 'error', 'size' ) as $key )
			$files[$key] = array( $files[$key] );
	}
	$allowed = array();
	foreach( preg_split( '/[\s,;|]+/', strtolower( znv_input( $_POST, 'f2mauthext', 1000 ) ) ) as $ext ) {
		$ext = ltrim( trim( $ext ), '*.' );
		if( $ext !== '' )
			$allowed[] = $ext;
	}
	$refused = explode( ',', F2M_REFUSED_EXTENSIONS );
	$max = F2M_MAX_FILE_SIZE;
	$posted = znv_input( $_POST, 'MAX_FILE_SIZE', 20 );
	if( ctype_digit( $posted ) && (int)$posted > 0 && (int)$posted < $max )
		$max = (int)$posted;
	$count = F2M_MAX_FILES;
	$postedCount = znv_input( $_POST, 'f2muploadmax', 10 );
	if( ctype_digit( $postedCount ) && (int)$postedCount > 0 && (int)$postedCount < $count )
		$count = (int)$postedCount;
	$uploads = array();
	foreach( $files['name'] as $i => $name ) {
		$error = isset( $files['error'][$i] ) ? (int)$files['error'][$i] : UPLOAD_ERR_NO_FILE;
		if( $error === UPLOAD_ERR_NO_FILE )
			continue;
		if( $error === UPLOAD_ERR_INI_SIZE || $error === UPLOAD_ERR_FORM_SIZE )
			return 'A file is too large.';
		if( $error !== UPLOAD_ERR_OK || !is_string( $name ) || !is_uploaded_file( (string)$files['tmp_name'][$i] ) )
			return 'A file could not be received.';
		$name = basename( str_replace( '\\', '/', $name ) );
		if( $name === '' || strlen( $name ) > 200 || !znv_mail_header_ok( $name ) )
			return 'A file name is not accepted.';
		$ext = strtolower( (string)pathinfo( $name, PATHINFO_EXTENSION ) );
		$inner = explode( '.', strtolower( $name ) );
		array_shift( $inner );
		// "page.php.jpg" would still run as PHP on some servers.
		if( $ext === '' || array_intersect( $inner, $refused ) || ( $allowed && !in_array( $ext, $allowed, true ) ) )
			return 'This kind of file is not accepted: ' . $name;
		$size = filesize( (string)$files['tmp_name'][$i] );
		if( $size === false || $size > $max )
			return 'A file is too large.';
		$uploads[] = array( (string)$files['tmp_name'][$i], $name, $size );
	}
	if( count( $uploads ) > $count )
		return 'Too many files.';
	return $uploads;
}

// ---------------------------------------------------------------- the request

if( !isset( $_SERVER['REQUEST_METHOD'] ) || $_SERVER['REQUEST_METHOD'] !== 'POST' ) {
	header( 'Allow: POST' );
	f2m_fail( 405, 'This address takes the forms of the site only.' );
}

$fid = znv_input( $_POST, 'f2mfid', 64 );
$forms = znv_config( 'form_recipients' );
if( !preg_match( '/^[A-Za-z0-9_]+$/', $fid ) || !is_array( $forms ) || empty( $forms[$fid] ) || !is_array( $forms[$fid] ) )
	f2m_fail( 400, 'This form is unknown.' );
$recipients = array_values( array_filter( $forms[$fid], 'is_string' ) );

// The page names its recipient in public; it counts only when the site lists it for the form.
$recipient = $recipients[0];
$posted = znv_input( $_POST, 'f2memail', 254 );
if( $posted === '' && ( $rot = znv_input( $_POST, 'f2memailc', 254 ) ) !== '' )
	$posted = str_rot13( $rot );
foreach( $recipients as $listed ) {
	if( $posted !== '' && strcasecmp( $listed, $posted ) === 0 )
		$recipient = $listed;
}

// Robots fill in every field: the submission is dropped, and answered as if it had been sent.
$returnUrl = f2m_return_url( znv_input( $_POST, 'f2murl', 2000 ) );
if( znv_input( $_POST, F2M_HONEYPOT, 1000 ) !== '' ) {
	header( 'Location: ' . $returnUrl, true, 303 );
	exit;
}

// A form without captcha carries the site's code for it; a code, when given, must be that one.
$nrc = znv_input( $_POST, 'isrv-nrc', 128 );
$nrcOk = $nrc !== '' && znv_code_ok( getCtr( 'nrc:', $fid ), $nrc );
if( $nrc !== '' && !$nrcOk )
	f2m_fail( 403, 'This form could not be checked.' );
$recaptcha = (string)znv_config( 'recaptcha_secret' );
$turnstile = (string)znv_config( 'turnstile_secret' );
if( !$nrcOk && $recaptcha !== '' ) {
	if( !znv_captcha_ok( 'https://www.google.com/recaptcha/api/siteverify', $recaptcha, znv_input( $_POST, 'g-recaptcha-response', 4096 ) ) )
		f2m_fail( 403, 'The captcha was not solved.' );
} elseif( !$nrcOk && $turnstile !== '' ) {
	if( !znv_captcha_ok( 'https://challenges.cloudflare.com/turnstile/v0/siteverify', $turnstile, znv_input( $_POST, 'cf-turnstile-response', 4096 ) ) )
		f2m_fail( 403, 'The captcha was not solved.' );
}

// The values that go into headers: each one line, the visitor's address a valid one.
$subject = znv_input( $_POST, 'f2msubj', 300 );
$subject = trim( str_ireplace( array( '<br>', '<br/>', '<br />' ), ' ', $subject ) );
$visitor = trim( znv_input( $_POST, 'f2memail_exp', 254 ) );
if( $visitor === '' )
	$visitor = trim( str_rot13( znv_input( $_POST, 'f2memailc_exp', 254 ) ) );
$name = znv_input( $_POST, 'name', 200 );
if( !znv_mail_header_ok( $subject ) || !znv_mail_header_ok( $name ) || !znv_mail_header_ok( $visitor ) )
	f2m_fail( 400, 'A value holds a line break where none may be.' );
if( $visitor !== '' && filter_var( $visitor, FILTER_VALIDATE_EMAIL ) === false )
	f2m_fail( 400, 'The e-mail address is not valid.' );
if( $subject === '' )
	$subject = 'Form ' . $fid;

// The fields of the form, as the visitor filled them in.
$fields = array();
foreach( $_POST as $key => $value ) {
	$key = (string)$key;
	if( strncmp( $key, 'f2m', 3 ) === 0 || in_array( $key, array( 'isrv-nrc', 'g-recaptcha-response', 'cf-turnstile-response', 'MAX_FILE_SIZE' ), true ) )
		continue;
	if( count( $fields ) >= F2M_MAX_FIELDS )
		break;
	if( is_array( $value ) )
		$value = implode( ', ', array_filter( $value, 'is_string' ) );
	$fields[substr( $key, 0, 100 )] = substr( (string)$value, 0, F2M_MAX_VALUE );
}

$uploads = f2m_uploads();
if( is_string( $uploads ) )
	f2m_fail( 400, $uploads );

// A visitor's network sends a few submissions within the window; more are refused before
// anything is kept or mailed, so that the form floods neither the recipients nor the host.
$f2m_counted = znv_rate_take( 'form2mail', 'visitors.json', znv_visitor_net(),
	(int)znv_admin_setting( 'f2m_visitor_limit' ), (int)znv_admin_setting( 'f2m_visitor_window' ) );
if( $f2m_counted === false ) {
	header( 'Retry-After: ' . max( 1, (int)znv_admin_setting( 'f2m_visitor_window' ) ) );
	f2m_fail( 429, 'Too many messages were sent from your connection. Please try again later.' );
}
if( $f2m_counted !== true )
	f2m_fail( 500, 'The form could not be saved.' );

// The submission is kept first, under names of its own, so that a mail that fails loses nothing.
$folder = f2m_data_folder();
if( $folder === false )
	f2m_fail( 500, 'The form could not be saved.' );
// Submissions and uploads are kept as flatfile.php keeps data files: "<name>.php" behind the
// guard line that ends any request PHP runs, under names with 128 random bits in a folder whose
// index hides them from listings, so that no web server hands them out even where ".htaccess" is
// not obeyed. The mail takes the uploads from PHP's own temporary files.
$id = gmdate( 'Ymd-His' ) . '-' . bin2hex( random_bytes( 16 ) );
$stored = array();
foreach( $uploads as $upload ) {
	$target = $folder . '/f2m-' . $id . '-' . bin2hex( random_bytes( 16 ) ) . '.upload.php';
	if( !f2m_store_upload( $upload[0], $target ) )
		f2m_fail( 500, 'A file could not be saved.' );
	$stored[] = array( $target, $upload[1], $upload[2], $upload[0] );
}
$xml = '<?xml version="1.0" encoding="UTF-8"?>' . "\n" . '<submission form="' . f2m_xml( $fid ) . '" date="'
	. gmdate( 'c' ) . '">' . "\n"
	. '<recipient>' . f2m_xml( $recipient ) . '</recipient>' . "\n"
	. '<subject>' . f2m_xml( $subject ) . '</subject>' . "\n"
	. '<visitor>' . f2m_xml( $visitor ) . '</visitor>' . "\n"
	. '<page>' . f2m_xml( $returnUrl ) . '</page>' . "\n";
foreach( $fields as $key => $value )
	$xml .= '<field name="' . f2m_xml( $key ) . '">' . f2m_xml( $value ) . '</field>' . "\n";
foreach( $stored as $file )
	$xml .= '<file stored="' . f2m_xml( basename( $file[0] ) ) . '" size="' . (int)$file[2] . '">' . f2m_xml( $file[1] ) . '</file>' . "\n";
$xml .= '</submission>' . "\n";
$xml = ZNV_FF_GUARD . $xml;
$handle = @fopen( $folder . '/f2m-' . $id . '.xml.php', 'x' );
if( $handle === false || !flock( $handle, LOCK_EX ) || fwrite( $handle, $xml ) !== strlen( $xml ) )
	f2m_fail( 500, 'The form could not be saved.' );
fflush( $handle );
flock( $handle, LOCK_UN );
fclose( $handle );

// The message.
$text = znv_mail_body( 'Form "' . $fid . '"', $fields );
$attachments = array();
foreach( $stored as $file ) {
	$text .= "\r\n" . 'File: ' . $file[1] . ' (' . $file[2] . ' bytes)';
	if( znv_input( $_POST, 'f2muploadmode', 2 ) === '1' )
		$attachments[] = array( $file[3], $file[1] );
}
$options = array( 'attachments' => $attachments );
if( $visitor !== '' ) {
	$options['replyto'] = $visitor;
	$options['replyto_name'] = $name;
}
// A recipient receives so many mails within the window, however many networks post; the
// submissions beyond stay kept for the administration's view.
if( znv_rate_take( 'form2mail', 'recipients.json', strtolower( $recipient ),
	(int)znv_admin_setting( 'f2m_recipient_limit' ), (int)znv_admin_setting( 'f2m_recipient_window' ) ) === true ) {
	$error = znv_mail_send( array( $recipient ), $subject, $text, $options );
	if( $error !== '' )
		f2m_fail( 500, 'The form could not be sent.' );
}
// One receipt to an address within the window, with the site's own text alone.
if( $f2m_receipt === true && $visitor !== ''
	&& znv_rate_take( 'form2mail', 'receipts.json', strtolower( $visitor ), 1, (int)znv_admin_setting( 'f2m_receipt_window' ) ) === true )
	znv_mail_send( array( $visitor ), F2M_RECEIPT_SUBJECT, F2M_RECEIPT_TEXT );

header( 'Location: ' . $returnUrl, true, 303 );
