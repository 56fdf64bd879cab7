<?php
// The order status page. The order receiver gives each order a link to it carrying the order's
// check code ("so:" + order number under the site secret): without that code nobody can read an
// order, and an order number alone, which holds only a date and four letters, opens nothing.

require_once __DIR__ . '/../common/com.php';
require_once __DIR__ . '/../common/json.php';
require_once __DIR__ . '/../common/flatfile.php';

$msg = '%ERROR_MSG%';

header( 'Content-Type: text/html; charset=utf-8' );
header( 'Cache-Control: no-store' );
header( 'X-Content-Type-Options: nosniff' );
header( 'X-Robots-Tag: noindex, nofollow' );
// The address holds the order's code: it must not leave with a link the visitor follows.
header( 'Referrer-Policy: no-referrer' );
header( "Content-Security-Policy: default-src 'none'; style-src 'unsafe-inline'" );

function znv_so_amount( $amount, $decimals ) {
	return number_format( (float)$amount, (int)$decimals, '.', '' );
}

function znv_so_page( $title, $body ) {
	echo "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<meta name=\"robots\" content=\"noindex, nofollow\">\n"
		. '<meta name="viewport" content="width=device-width, initial-scale=1">' . "\n"
		. '<title>' . znv_h( $title ) . "</title>\n"
		. "<style>body{font-family:sans-serif;margin:2em;max-width:50em}table{border-collapse:collapse}td,th{padding:.2em .6em;text-align:left}td.n{text-align:right}</style>\n"
		. "</head>\n<body>\n" . $body . "</body>\n</html>\n";
}

$oid = znv_input( $_GET, 'oid', 64 );
$token = znv_input( $_GET, 't', 128 );
$record = null;
// Only a name the receiver makes reaches the data folder.
if( preg_match( '/^[0-9]{8}-[0-9]{6}-[A-Z]{4}$/', $oid ) && znv_code_ok( getCtr( 'so:', $oid ), $token ) ) {
	$text = znv_ff_read( 'qxsc', 'order-' . $oid . '.txt' );
	$record = $text === false ? null : znv_json_decode( $text, 4194304 );
	if( !is_array( $record ) || !isset( $record['order'] ) || !is_array( $record['order'] ) )
		$record = null;
}

if( $record === null ) {
	http_response_code( 404 );
	znv_so_page( 'Order', '<p class="so-error">' . str_replace( '$oid', znv_h( $oid ), znv_h( $msg ) ) . "</p>\n" );
	exit;
}

$order = $record['order'];
$d = isset( $order['decimals'] ) ? (int)$order['decimals'] : 2;
$status = isset( $record['status'] ) ? (string)$record['status'] : 'received';
$body = '<h1>Order <span class="so-oid">' . znv_h( $oid ) . "</span></h1>\n"
	. '<p>Date: <span class="so-date">' . znv_h( isset( $record['date'] ) ? $record['date'] : '' ) . "</span></p>\n"
	. '<p>Status: <strong class="so-status">' . znv_h( znv_order_status_label( $status ) ) . "</strong></p>\n"
	. "<table class=\"so-lines\">\n<tr><th>Reference</th><th>Product</th><th>Quantity</th><th>Price</th><th>Total</th></tr>\n";
foreach( (array)$order['lines'] as $line ) {
	if( !is_array( $line ) )
		continue;
	$title = (string)$line['title'] . ( isset( $line['label'] ) && $line['label'] !== '' ? ' (' . $line['label'] . ')' : '' );
	$body .= '<tr><td>' . znv_h( $line['variant_reference'] ) . '</td><td>' . znv_h( $title ) . '</td><td class="n">'
		. (int)$line['q'] . '</td><td class="n">' . znv_h( znv_so_amount( $line['unit'], $d ) ) . '</td><td class="n">'
		. znv_h( znv_so_amount( $line['total'], $d ) ) . "</td></tr>\n";
}
$body .= "</table>\n<table class=\"so-sums\">\n"
	. '<tr><th>Subtotal</th><td class="n">' . znv_h( znv_so_amount( $order['subtotal'], $d ) ) . "</td></tr>\n";
if( isset( $order['rebate'] ) && (float)$order['rebate'] > 0 )
	$body .= '<tr><th>Rebate</th><td class="n">-' . znv_h( znv_so_amount( $order['rebate'], $d ) ) . "</td></tr>\n";
if( isset( $order['delivery']['uid'] ) && $order['delivery']['uid'] !== '' )
	$body .= '<tr><th>' . znv_h( $order['delivery']['name'] ) . '</th><td class="n">' . znv_h( znv_so_amount( $order['delivery']['charged'], $d ) ) . "</td></tr>\n";
foreach( (array)$order['taxes'] as $tax ) {
	if( is_array( $tax ) )
		$body .= '<tr><th>' . znv_h( $tax['label'] ) . '</th><td class="n">' . znv_h( znv_so_amount( $tax['amount'], $d ) ) . "</td></tr>\n";
}
$body .= '<tr><th>Total</th><td class="n so-total">' . znv_h( znv_so_amount( $order['total'], $d ) ) . "</td></tr>\n</table>\n";
znv_so_page( 'Order ' . $oid, $body );
