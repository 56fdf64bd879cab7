<?php
// The payment provider's notification that an order was paid, for the files the shop sells. The
// notification is believed only once the provider confirms it over HTTPS, only when it paid this
// shop, and only when its order, amount and currency are those of the order the shop stored.
// Then each file of the order gets its purchase record, which the download script counts, and
// the buyer gets a mail with one link a file; the link's code only the site secret can make.
//
// A provider sends its notification again until it is answered with 200: a notification that can
// never count is answered with 200 and the reason, a failure that may pass with 503.
require_once __DIR__ . '/com.php';
require_once __DIR__ . '/flatfile.php';
require_once __DIR__ . '/mails.php';

// What the publication wrote; a file left unfilled sends no mail.
$znv_ipn_from = '%MERCHANT_FROM%';
$znv_ipn_ui_lang = '%LANG%';
$znv_ipn_bcc = '%MERCHANT_BCC%';
$znv_ipn_default_lang = '%IPN_DEFAULT_LANG%';
$znv_ipn_titles = '%IPN_EMAIL_FDL_TITLE%';
$znv_ipn_messages = '%IPN_EMAIL_FDL_MSG%';
$znv_ipn_langs = '%IPN_SUPPORTED_LANGS%';

$znv_ipn_bcc = $znv_ipn_bcc === true;
$znv_ipn_langs = is_array( $znv_ipn_langs ) ? $znv_ipn_langs : array();
$znv_ipn_titles = is_array( $znv_ipn_titles ) ? $znv_ipn_titles : array();
$znv_ipn_messages = is_array( $znv_ipn_messages ) ? $znv_ipn_messages : array();
$znv_ipn_default_lang = is_string( $znv_ipn_default_lang ) ? $znv_ipn_default_lang : '';

// The provider's address that confirms the notifications it sent.
define( 'ZNV_IPN_VERIFY_URL', 'https://ipnpb.paypal.com/cgi-bin/webscr' );

function znv_ipn_answer( $status, $text ) {
	http_response_code( $status );
	header( 'Content-Type: text/plain; charset=utf-8' );
	header( 'Cache-Control: no-store' );
	header( 'X-Content-Type-Options: nosniff' );
	echo $text;
	exit;
}

// A notification that can never count: the provider is told it arrived, and the host's log why
// it was refused.
function znv_ipn_refuse( $reason, $oid = '' ) {
	error_log( 'ipn: notification refused (' . $reason . ')' . ( $oid !== '' ? ' for the order ' . $oid : '' ) );
	znv_ipn_answer( 200, 'refused: ' . $reason );
}

// The provider's word on the notification: its raw text sent back, answered "VERIFIED" only for
// a notification it sent itself. Tests run the script under PHP's own server and name a stand-in
// of the provider; a real host never reads the variable. Gives true, false, or null when the
// provider could not be asked.
function znv_ipn_verified( $raw ) {
	$url = ZNV_IPN_VERIFY_URL;
	if( PHP_SAPI === 'cli-server' ) {
		$local = getenv( 'ZANVO_IPN_VERIFY_URL' );
		if( is_string( $local ) && $local !== '' )
			$url = $local;
	}
	$body = 'cmd=_notify-validate&' . $raw;
	$answer = false;
	if( function_exists( 'curl_init' ) ) {
		$curl = curl_init( $url );
		curl_setopt_array( $curl, array( CURLOPT_POST => true, CURLOPT_POSTFIELDS => $body,
			CURLOPT_RETURNTRANSFER => true, CURLOPT_CONNECTTIMEOUT => 20, CURLOPT_TIMEOUT => 40,
			CURLOPT_FOLLOWLOCATION => false, CURLOPT_SSL_VERIFYPEER => true, CURLOPT_SSL_VERIFYHOST => 2,
			CURLOPT_HTTPHEADER => array( 'Content-Type: application/x-www-form-urlencoded', 'Connection: Close' ) ) );
		$answer = curl_exec( $curl );
		$code = (int)curl_getinfo( $curl, CURLINFO_HTTP_CODE );
		curl_close( $curl );
		if( $code !== 200 )
			$answer = false;
	} else {
		$context = stream_context_create( array( 'http' => array( 'method' => 'POST', 'timeout' => 40,
			'follow_location' => 0, 'ignore_errors' => false,
			'header' => "Content-Type: application/x-www-form-urlencoded\r\nConnection: Close\r\n", 'content' => $body ),
			'ssl' => array( 'verify_peer' => true, 'verify_peer_name' => true ) ) );
		$answer = @file_get_contents( $url, false, $context );
	}
	if( !is_string( $answer ) )
		return null;
	$answer = trim( $answer );
	if( $answer === 'VERIFIED' )
		return true;
	return $answer === 'INVALID' ? false : null;
}

function znv_ipn_field( $fields, $name, $max ) {
	return isset( $fields[$name] ) && is_string( $fields[$name] ) ? substr( trim( $fields[$name] ), 0, $max ) : '';
}

// The accounts a payment of this shop goes to: the merchant accounts of the shop's payment modes
// that the publication lists, else the shop's sender and order addresses.
function znv_ipn_receivers() {
	global $znv_ipn_from;
	$list = znv_config( 'payment_receivers' );
	if( !is_array( $list ) || count( $list ) === 0 ) {
		$list = znv_config( 'order_recipients' );
		$list = is_array( $list ) ? $list : array();
		if( is_string( $znv_ipn_from ) )
			$list[] = $znv_ipn_from;
	}
	$receivers = array();
	foreach( $list as $receiver ) {
		$receiver = strtolower( trim( (string)$receiver ) );
		if( $receiver !== '' && $receiver[0] !== '%' )
			$receivers[] = $receiver;
	}
	return $receivers;
}

// One line of a mail's header: the stored text without its line breaks.
function znv_ipn_line( $text ) {
	return trim( preg_replace( '/[\x00-\x1f\x7f]+/', ' ', (string)$text ) );
}

// The site's root address as the provider reached this script ("_iserv/common/ipn.php").
function znv_ipn_site_root() {
	$host = isset( $_SERVER['HTTP_HOST'] ) ? (string)$_SERVER['HTTP_HOST'] : '';
	if( !preg_match( '/^[A-Za-z0-9.-]+(:[0-9]{1,5})?$/', $host ) && !preg_match( '/^\[[0-9A-Fa-f:.]+\](:[0-9]{1,5})?$/', $host ) )
		return '';
	$secure = ( !empty( $_SERVER['HTTPS'] ) && strtolower( (string)$_SERVER['HTTPS'] ) !== 'off' )
		|| ( isset( $_SERVER['HTTP_X_FORWARDED_PROTO'] ) && strtolower( (string)$_SERVER['HTTP_X_FORWARDED_PROTO'] ) === 'https' );
	$script = isset( $_SERVER['SCRIPT_NAME'] ) ? (string)$_SERVER['SCRIPT_NAME'] : '';
	$path = dirname( dirname( dirname( $script ) ) );
	$path = $path === '/' || $path === '\\' || $path === '.' ? '' : $path;
	$path = implode( '/', array_map( 'rawurlencode', explode( '/', $path ) ) );
	return ( $secure ? 'https' : 'http' ) . '://' . $host . $path . '/';
}

// ---------------------------------------------------------------- the notification

if( !isset( $_SERVER['REQUEST_METHOD'] ) || $_SERVER['REQUEST_METHOD'] !== 'POST' ) {
	header( 'Allow: POST' );
	znv_ipn_answer( 405, 'POST only' );
}
if( isset( $_SERVER['CONTENT_LENGTH'] ) && (int)$_SERVER['CONTENT_LENGTH'] > 32768 )
	znv_ipn_answer( 413, 'too large' );
$znv_ipn_raw = file_get_contents( 'php://input', false, null, 0, 32768 );
if( !is_string( $znv_ipn_raw ) || $znv_ipn_raw === '' || preg_match( '/[^\x21-\x7e]/', $znv_ipn_raw ) )
	znv_ipn_answer( 400, 'no notification' );

$znv_ipn_verdict = znv_ipn_verified( $znv_ipn_raw );
if( $znv_ipn_verdict === null ) {
	error_log( 'ipn: the provider could not confirm a notification' );
	znv_ipn_answer( 503, 'try again' );
}
if( $znv_ipn_verdict !== true )
	znv_ipn_refuse( 'not confirmed by the provider' );

$znv_ipn = array();
parse_str( $znv_ipn_raw, $znv_ipn );

// Test payments of the provider's sandbox cost nothing: they never deliver.
if( znv_ipn_field( $znv_ipn, 'test_ipn', 8 ) === '1' )
	znv_ipn_refuse( 'test payment' );
if( znv_ipn_field( $znv_ipn, 'payment_status', 32 ) !== 'Completed' )
	znv_ipn_refuse( 'payment not completed' );

// Anyone can pay themselves and have the provider notify this script: only a payment to this
// shop counts.
$znv_ipn_receivers = znv_ipn_receivers();
$znv_ipn_ours = false;
foreach( array( 'receiver_email', 'business', 'receiver_id' ) as $name ) {
	$value = strtolower( znv_ipn_field( $znv_ipn, $name, 254 ) );
	if( $value !== '' && in_array( $value, $znv_ipn_receivers, true ) )
		$znv_ipn_ours = true;
}
if( !$znv_ipn_ours )
	znv_ipn_refuse( 'another receiver' );

$znv_ipn_oid = znv_ipn_field( $znv_ipn, 'invoice', 64 );
if( $znv_ipn_oid === '' )
	$znv_ipn_oid = znv_ipn_field( $znv_ipn, 'custom', 64 );
$znv_ipn_txn = znv_ipn_field( $znv_ipn, 'txn_id', 64 );
if( !preg_match( '/^[A-Za-z0-9_-]{1,64}$/', $znv_ipn_oid ) )
	znv_ipn_refuse( 'unknown order' );
if( !preg_match( '/^[A-Za-z0-9_-]{1,64}$/', $znv_ipn_txn ) )
	znv_ipn_refuse( 'no transaction', $znv_ipn_oid );

$znv_ipn_text = znv_ff_read( 'qxsc', 'order-' . $znv_ipn_oid . '.txt' );
$znv_ipn_order = is_string( $znv_ipn_text ) ? json_decode( $znv_ipn_text, true ) : null;
if( !is_array( $znv_ipn_order ) || !isset( $znv_ipn_order['order'] ) || !is_array( $znv_ipn_order['order'] ) )
	znv_ipn_refuse( 'unknown order', $znv_ipn_oid );
$znv_ipn_details = $znv_ipn_order['order'];

// The amount and currency the shop worked out for the order, never the page's.
$znv_ipn_decimals = isset( $znv_ipn_details['decimals'] ) && is_int( $znv_ipn_details['decimals'] ) ? max( 0, min( 6, $znv_ipn_details['decimals'] ) ) : 2;
$znv_ipn_total = isset( $znv_ipn_details['total'] ) && is_numeric( $znv_ipn_details['total'] ) ? (float)$znv_ipn_details['total'] : null;
$znv_ipn_gross = znv_ipn_field( $znv_ipn, 'mc_gross', 32 );
if( $znv_ipn_total === null || !preg_match( '/^[0-9]{1,12}(\.[0-9]{1,6})?$/', $znv_ipn_gross )
	|| abs( (float)$znv_ipn_gross - $znv_ipn_total ) >= 0.5 * pow( 10, -$znv_ipn_decimals ) )
	znv_ipn_refuse( 'wrong amount', $znv_ipn_oid );
$znv_ipn_currency = '';
if( isset( $znv_ipn_order['currency'] ) && is_string( $znv_ipn_order['currency'] ) )
	$znv_ipn_currency = $znv_ipn_order['currency'];
elseif( isset( $znv_ipn_details['currency'] ) && is_string( $znv_ipn_details['currency'] ) )
	$znv_ipn_currency = $znv_ipn_details['currency'];
$znv_ipn_paid_currency = znv_ipn_field( $znv_ipn, 'mc_currency', 8 );
if( !preg_match( '/^[A-Za-z]{3}$/', $znv_ipn_currency ) || strtoupper( $znv_ipn_currency ) !== strtoupper( $znv_ipn_paid_currency ) )
	znv_ipn_refuse( 'wrong currency', $znv_ipn_oid );

// The files of the order, as the receiver listed them.
$znv_ipn_files = array();
if( isset( $znv_ipn_order['downloads'] ) && is_array( $znv_ipn_order['downloads'] ) ) {
	foreach( $znv_ipn_order['downloads'] as $download ) {
		if( is_array( $download ) && isset( $download['file'] ) && is_string( $download['file'] ) && $download['file'] !== '' )
			$znv_ipn_files[$download['file']] = true;
	}
}
$znv_ipn_files = array_keys( $znv_ipn_files );

// The payment counts once: the order remembers the transaction under its lock, and a
// notification sent again (or replayed) finds it there and delivers nothing more.
$znv_ipn_first = false;
$znv_ipn_now = time();
$znv_ipn_saved = znv_ff_update( 'qxsc', 'order-' . $znv_ipn_oid . '.txt', function( $text ) use ( &$znv_ipn_first, $znv_ipn_txn, $znv_ipn_now ) {
	$order = json_decode( (string)$text, true );
	if( !is_array( $order ) || ( isset( $order['paid_txn'] ) && $order['paid_txn'] !== '' ) )
		return null;
	$znv_ipn_first = true;
	$order['status'] = 'paid';
	$order['status_time'] = $znv_ipn_now;
	$order['paid_txn'] = $znv_ipn_txn;
	$order['paid_time'] = $znv_ipn_now;
	return json_encode( $order, JSON_UNESCAPED_UNICODE | JSON_UNESCAPED_SLASHES | JSON_HEX_TAG | JSON_HEX_AMP | JSON_HEX_APOS | JSON_HEX_QUOT | JSON_INVALID_UTF8_SUBSTITUTE );
} );
if( $znv_ipn_saved === false )
	znv_ipn_answer( 503, 'try again' );
if( !$znv_ipn_first )
	znv_ipn_answer( 200, 'OK' );
if( count( $znv_ipn_files ) === 0 )
	znv_ipn_answer( 200, 'OK' );

if( !is_file( __DIR__ . '/../dlfiles/files.php' ) ) {
	error_log( 'ipn: "dlfiles/files.php" is missing: the order ' . $znv_ipn_oid . ' was paid but its files are not delivered' );
	znv_ipn_answer( 200, 'OK' );
}
require_once __DIR__ . '/../dlfiles/files.php';

// Each file's purchase: its download period starts now. A record the download script made
// already (a download before the payment was told) keeps its count.
$znv_ipn_links = array();
$znv_ipn_root = znv_ipn_site_root();
$znv_ipn_lang = isset( $znv_ipn_order['lang'] ) && is_string( $znv_ipn_order['lang'] ) ? strtolower( substr( $znv_ipn_order['lang'], 0, 2 ) ) : '';
if( !in_array( $znv_ipn_lang, $znv_ipn_langs, true ) )
	$znv_ipn_lang = $znv_ipn_default_lang;
$znv_ipn_script = 'dl.php';
if( $znv_ipn_lang !== $znv_ipn_default_lang && preg_match( '/^[a-z]{2,3}$/', $znv_ipn_lang ) && is_file( __DIR__ . '/../dlfiles/dl-' . $znv_ipn_lang . '.php' ) )
	$znv_ipn_script = 'dl-' . $znv_ipn_lang . '.php';
foreach( $znv_ipn_files as $file ) {
	if( !in_array( $file, $znv_dl_auth, true ) ) {
		error_log( 'ipn: the order ' . $znv_ipn_oid . ' names a file the shop does not sell' );
		continue;
	}
	$recorded = znv_ff_update( 'dlfiles', znv_dl_purchase_file( $znv_ipn_oid, $file ), function( $text ) use ( $znv_ipn_oid, $file, $znv_ipn_now ) {
		$purchase = znv_dl_ini_parse( $text );
		$purchase['order'] = $znv_ipn_oid;
		$purchase['file'] = rawurlencode( $file );
		$purchase['date'] = $znv_ipn_now;
		if( !isset( $purchase['count'] ) || !ctype_digit( (string)$purchase['count'] ) )
			$purchase['count'] = 0;
		return znv_dl_ini_text( $purchase );
	} );
	if( !is_string( $recorded ) )
		error_log( 'ipn: the purchase of the order ' . $znv_ipn_oid . ' could not be recorded' );
	$znv_ipn_links[] = array( znv_dl_public_name( $file ), $znv_ipn_root . '_iserv/dlfiles/' . $znv_ipn_script . '?ddl=' . rawurlencode( $file )
		. '&order=' . rawurlencode( $znv_ipn_oid ) . '&key=' . znv_dl_token( $znv_ipn_oid, $file ) );
}

// The buyer's mail, in the order's language: the shop's text, then one link a file.
$znv_ipn_email = isset( $znv_ipn_order['email'] ) && is_string( $znv_ipn_order['email'] ) ? trim( $znv_ipn_order['email'] ) : '';
if( count( $znv_ipn_links ) > 0 && znv_mail_address_ok( $znv_ipn_email ) ) {
	$title = isset( $znv_ipn_titles[$znv_ipn_lang] ) ? $znv_ipn_titles[$znv_ipn_lang] : ( isset( $znv_ipn_titles[$znv_ipn_default_lang] ) ? $znv_ipn_titles[$znv_ipn_default_lang] : '' );
	$message = isset( $znv_ipn_messages[$znv_ipn_lang] ) ? $znv_ipn_messages[$znv_ipn_lang] : ( isset( $znv_ipn_messages[$znv_ipn_default_lang] ) ? $znv_ipn_messages[$znv_ipn_default_lang] : '' );
	$title = znv_ipn_line( $title );
	if( $title === '' )
		$title = 'Order ' . $znv_ipn_oid;
	$text = preg_replace( '/\r\n|\r|\n/', "\r\n", (string)$message ) . "\r\n\r\n";
	foreach( $znv_ipn_links as $link )
		$text .= znv_ipn_line( $link[0] ) . ":\r\n" . $link[1] . "\r\n\r\n";
	$options = array();
	if( is_string( $znv_ipn_from ) && znv_mail_address_ok( $znv_ipn_from ) )
		$options['replyto'] = $znv_ipn_from;
	$error = znv_mail_send( $znv_ipn_email, $title, $text, $options );
	if( $error !== '' )
		error_log( 'ipn: the delivery mail of the order ' . $znv_ipn_oid . ' failed: ' . $error );
	// The mail library sends to the listed recipients only: the merchant's copy is a message of
	// its own.
	$merchant = znv_config( 'order_recipients' );
	if( $znv_ipn_bcc && $error === '' && is_array( $merchant ) && count( $merchant ) > 0 ) {
		$copy = array();
		foreach( $merchant as $address ) {
			if( znv_mail_address_ok( (string)$address ) )
				$copy[] = (string)$address;
		}
		if( count( $copy ) > 0 )
			znv_mail_send( $copy, 'Copy: ' . $title, $text, array( 'replyto' => $znv_ipn_email ) );
	}
}
znv_ipn_answer( 200, 'OK' );
