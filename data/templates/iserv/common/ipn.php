<?php
// The payment provider's notification that an order was paid. The notification is believed only
// once the provider confirms it over HTTPS, only when it paid this shop, and only when its order,
// amount and currency are those of the order the shop stored. Then the order is marked paid, each
// file of the order gets its purchase record, which the download script counts, and the buyer
// gets a mail with one link a file; the link's code only the site secret can make.
//
// A payment mode's own notification script confirms its notifications itself and hands them on
// to zanvo_payment_notified(): it defines ZANVO_IPN_LIBRARY and requires this file from its own
// top level (the publication's settings below are globals), which then defines its functions and
// handles no request.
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
// it was refused. Gives the answer, as zanvo_payment_notified() does.
function znv_ipn_refused( $reason, $oid = '' ) {
	error_log( 'ipn: notification refused (' . $reason . ')' . ( $oid !== '' ? ' for the order ' . $oid : '' ) );
	return array( 200, 'refused: ' . $reason );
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

// True when a notification paid one of the accounts listed (in lower case). The provider names
// the account the money went to in `receiver_email` (its primary address) and `receiver_id` (its
// merchant id); `business` is only what the payment button said. So each of the two that the
// notification carries must be ours whenever the shop lists an account of that kind, whatever
// `business` says; `business` decides alone only when neither can be compared.
function znv_ipn_receiver_ok( $fields, $receivers ) {
	$addresses = array();
	$ids = array();
	foreach( (array)$receivers as $receiver ) {
		$receiver = strtolower( trim( (string)$receiver ) );
		if( $receiver === '' )
			continue;
		if( strpos( $receiver, '@' ) !== false )
			$addresses[] = $receiver;
		else
			$ids[] = $receiver;
	}
	$compared = false;
	foreach( array( 'receiver_email' => $addresses, 'receiver_id' => $ids ) as $name => $ours ) {
		$value = strtolower( znv_ipn_field( $fields, $name, 254 ) );
		if( $value === '' || count( $ours ) === 0 )
			continue;
		if( !in_array( $value, $ours, true ) )
			return false;
		$compared = true;
	}
	if( $compared )
		return true;
	$business = strtolower( znv_ipn_field( $fields, 'business', 254 ) );
	return $business !== '' && in_array( $business, array_merge( $addresses, $ids ), true );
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

// ---------------------------------------------------------------- the payment

// Counts a payment notification that its provider has confirmed: its fields, as the provider
// posted them. $mode names the payment mode whose own notification script received it and has
// checked that it paid that mode's merchant account; '' for a notification posted to this
// script, whose receiver is checked here against the shop's accounts. The payment counts once:
// the order is marked paid and its files delivered. Gives the answer for the provider:
// array( HTTP status, text ).
function zanvo_payment_notified( $mode, $fields ) {
	global $znv_ipn_from, $znv_ipn_bcc, $znv_ipn_default_lang, $znv_ipn_titles, $znv_ipn_messages, $znv_ipn_langs;
	global $znv_dl_auth, $znv_dl_public;
	$mode = is_string( $mode ) ? substr( $mode, 0, 32 ) : '';
	if( !is_array( $fields ) )
		return znv_ipn_refused( 'no notification' );

	// Test payments of the provider's sandbox cost nothing: they never deliver.
	if( znv_ipn_field( $fields, 'test_ipn', 8 ) === '1' )
		return znv_ipn_refused( 'test payment' );
	if( znv_ipn_field( $fields, 'payment_status', 32 ) !== 'Completed' )
		return znv_ipn_refused( 'payment not completed' );

	// Anyone can pay themselves and have the provider notify this script: only a payment to this
	// shop counts.
	if( $mode === '' && !znv_ipn_receiver_ok( $fields, znv_ipn_receivers() ) )
		return znv_ipn_refused( 'another receiver' );

	$oid = znv_ipn_field( $fields, 'invoice', 64 );
	if( $oid === '' )
		$oid = znv_ipn_field( $fields, 'custom', 64 );
	$txn = znv_ipn_field( $fields, 'txn_id', 64 );
	if( !preg_match( '/^[A-Za-z0-9_-]{1,64}$/', $oid ) )
		return znv_ipn_refused( 'unknown order' );
	if( !preg_match( '/^[A-Za-z0-9_-]{1,64}$/', $txn ) )
		return znv_ipn_refused( 'no transaction', $oid );

	$text = znv_ff_read( 'qxsc', 'order-' . $oid . '.txt' );
	$stored = is_string( $text ) ? json_decode( $text, true ) : null;
	if( !is_array( $stored ) || !isset( $stored['order'] ) || !is_array( $stored['order'] ) )
		return znv_ipn_refused( 'unknown order', $oid );
	$details = $stored['order'];

	// The amount and currency the shop worked out for the order, never the page's.
	$decimals = isset( $details['decimals'] ) && is_int( $details['decimals'] ) ? max( 0, min( 6, $details['decimals'] ) ) : 2;
	$total = isset( $details['total'] ) && is_numeric( $details['total'] ) ? (float)$details['total'] : null;
	$gross = znv_ipn_field( $fields, 'mc_gross', 32 );
	if( $total === null || !preg_match( '/^[0-9]{1,12}(\.[0-9]{1,6})?$/', $gross )
		|| abs( (float)$gross - $total ) >= 0.5 * pow( 10, -$decimals ) )
		return znv_ipn_refused( 'wrong amount', $oid );
	$currency = '';
	if( isset( $stored['currency'] ) && is_string( $stored['currency'] ) )
		$currency = $stored['currency'];
	elseif( isset( $details['currency'] ) && is_string( $details['currency'] ) )
		$currency = $details['currency'];
	$paid_currency = znv_ipn_field( $fields, 'mc_currency', 8 );
	if( !preg_match( '/^[A-Za-z]{3}$/', $currency ) || strtoupper( $currency ) !== strtoupper( $paid_currency ) )
		return znv_ipn_refused( 'wrong currency', $oid );

	// The files of the order, as the receiver listed them.
	$files = array();
	if( isset( $stored['downloads'] ) && is_array( $stored['downloads'] ) ) {
		foreach( $stored['downloads'] as $download ) {
			if( is_array( $download ) && isset( $download['file'] ) && is_string( $download['file'] ) && $download['file'] !== '' )
				$files[$download['file']] = true;
		}
	}
	$files = array_keys( $files );

	// The payment counts once: the order remembers the transaction under its lock, and a
	// notification sent again (or replayed) finds it there and delivers nothing more.
	$first = false;
	$cancelled = false;
	$now = time();
	$saved = znv_ff_update( 'qxsc', 'order-' . $oid . '.txt', function( $text ) use ( &$first, &$cancelled, $txn, $now ) {
		$order = json_decode( (string)$text, true );
		if( !is_array( $order ) || ( isset( $order['paid_txn'] ) && $order['paid_txn'] !== '' ) )
			return null;
		$first = true;
		// A payment that comes after the customer cancelled is kept for the shop to refund, and
		// delivers nothing.
		$cancelled = isset( $order['status'] ) && $order['status'] === 'cancelled';
		if( !$cancelled ) {
			$order['status'] = 'paid';
			$order['status_time'] = $now;
		}
		$order['paid_txn'] = $txn;
		$order['paid_time'] = $now;
		return json_encode( $order, JSON_UNESCAPED_UNICODE | JSON_UNESCAPED_SLASHES | JSON_HEX_TAG | JSON_HEX_AMP | JSON_HEX_APOS | JSON_HEX_QUOT | JSON_INVALID_UTF8_SUBSTITUTE );
	} );
	if( $saved === false )
		return array( 503, 'try again' );
	if( $first && $cancelled ) {
		error_log( 'ipn: the cancelled order ' . $oid . ' was paid (' . $txn . '): nothing is delivered' );
		return array( 200, 'refused: order cancelled' );
	}
	if( !$first || count( $files ) === 0 )
		return array( 200, 'OK' );

	if( !is_file( __DIR__ . '/../dlfiles/files.php' ) ) {
		error_log( 'ipn: "dlfiles/files.php" is missing: the order ' . $oid . ' was paid but its files are not delivered' );
		return array( 200, 'OK' );
	}
	// Its tables are globals that its functions read (declared so above).
	require_once __DIR__ . '/../dlfiles/files.php';
	$sold = is_array( $znv_dl_auth ) ? $znv_dl_auth : array();

	// Each file's purchase: its download period starts now. A record the download script made
	// already (a download before the payment was told) keeps its count.
	$links = array();
	$root = znv_ipn_site_root();
	$lang = isset( $stored['lang'] ) && is_string( $stored['lang'] ) ? strtolower( substr( $stored['lang'], 0, 2 ) ) : '';
	if( !in_array( $lang, $znv_ipn_langs, true ) )
		$lang = $znv_ipn_default_lang;
	$script = 'dl.php';
	if( $lang !== $znv_ipn_default_lang && preg_match( '/^[a-z]{2,3}$/', $lang ) && is_file( __DIR__ . '/../dlfiles/dl-' . $lang . '.php' ) )
		$script = 'dl-' . $lang . '.php';
	foreach( $files as $file ) {
		if( !in_array( $file, $sold, true ) ) {
			error_log( 'ipn: the order ' . $oid . ' names a file the shop does not sell' );
			continue;
		}
		$recorded = znv_ff_update( 'dlfiles', znv_dl_purchase_file( $oid, $file ), function( $text ) use ( $oid, $file, $now ) {
			$purchase = znv_dl_ini_parse( $text );
			$purchase['order'] = $oid;
			$purchase['file'] = rawurlencode( $file );
			$purchase['date'] = $now;
			if( !isset( $purchase['count'] ) || !ctype_digit( (string)$purchase['count'] ) )
				$purchase['count'] = 0;
			return znv_dl_ini_text( $purchase );
		} );
		if( !is_string( $recorded ) )
			error_log( 'ipn: the purchase of the order ' . $oid . ' could not be recorded' );
		$links[] = array( znv_dl_public_name( $file ), $root . '_iserv/dlfiles/' . $script . '?ddl=' . rawurlencode( $file )
			. '&order=' . rawurlencode( $oid ) . '&key=' . znv_dl_token( $oid, $file ) );
	}

	// The buyer's mail, in the order's language: the shop's text, then one link a file.
	$email = isset( $stored['email'] ) && is_string( $stored['email'] ) ? trim( $stored['email'] ) : '';
	if( count( $links ) > 0 && znv_mail_address_ok( $email ) ) {
		$title = isset( $znv_ipn_titles[$lang] ) ? $znv_ipn_titles[$lang] : ( isset( $znv_ipn_titles[$znv_ipn_default_lang] ) ? $znv_ipn_titles[$znv_ipn_default_lang] : '' );
		$message = isset( $znv_ipn_messages[$lang] ) ? $znv_ipn_messages[$lang] : ( isset( $znv_ipn_messages[$znv_ipn_default_lang] ) ? $znv_ipn_messages[$znv_ipn_default_lang] : '' );
		$title = znv_mail_line( $title );
		if( $title === '' )
			$title = 'Order ' . $oid;
		$text = preg_replace( '/\r\n|\r|\n/', "\r\n", (string)$message ) . "\r\n\r\n";
		foreach( $links as $link )
			$text .= znv_mail_line( $link[0] ) . ":\r\n" . $link[1] . "\r\n\r\n";
		$options = array();
		if( is_string( $znv_ipn_from ) && znv_mail_address_ok( $znv_ipn_from ) )
			$options['replyto'] = $znv_ipn_from;
		$error = znv_mail_send( $email, $title, $text, $options );
		if( $error !== '' )
			error_log( 'ipn: the delivery mail of the order ' . $oid . ' failed: ' . $error );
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
				znv_mail_send( $copy, 'Copy: ' . $title, $text, array( 'replyto' => $email ) );
		}
	}
	return array( 200, 'OK' );
}

// ---------------------------------------------------------------- the notification

// A payment mode's script wants the function alone.
if( defined( 'ZANVO_IPN_LIBRARY' ) )
	return;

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
if( $znv_ipn_verdict !== true ) {
	$znv_ipn_answer = znv_ipn_refused( 'not confirmed by the provider' );
	znv_ipn_answer( $znv_ipn_answer[0], $znv_ipn_answer[1] );
}

$znv_ipn = array();
parse_str( $znv_ipn_raw, $znv_ipn );
$znv_ipn_answer = zanvo_payment_notified( '', $znv_ipn );
znv_ipn_answer( $znv_ipn_answer[0], $znv_ipn_answer[1] );
