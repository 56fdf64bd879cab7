<?php
// Mailing list: the link of a confirmation mail leads here. A link whose check code fits its
// address, action and expiry is taken once: the address is left in "data/" as "<address>.sub" or
// "<address>.unsub" for the program to fetch into the site's contacts.
require_once __DIR__ . '/../common/com.php';
require_once __DIR__ . '/../common/flatfile.php';

$ml_site_uid = '%MD5_UID%';
$ml_use_https = '%USE_HTTPS%';
// Message pages, relative to the site's root.
$ml_url_server_error = '%URL_KO99%';
$ml_url_bad_link = '%URL_KO2%';
$ml_url_subscribed = '%URL_SUB_CONF%';
$ml_url_unsubscribed = '%URL_UNSUB_CONF%';

// The list of the links already taken, kept until they expire.
define( 'ML_USED_LINKS', 'confirmed-links.dat' );

// Marks a link as taken. False when it was taken before (or the list cannot be written); links
// past their time leave the list.
function ml_take_link( $token, $expiry, $now ) {
	$taken = false;
	znv_ff_update( 'mailinglist', ML_USED_LINKS, function( $old ) use ( $token, $expiry, $now, &$taken ) {
		$kept = '';
		foreach( preg_split( '/\r\n|\n|\r/', $old ) as $line ) {
			$fields = explode( "\t", $line );
			if( count( $fields ) !== 2 || (int)$fields[0] < $now )
				continue;
			if( hash_equals( $fields[1], $token ) )
				return null;
			$kept .= $line . "\n";
		}
		$taken = true;
		return $kept . $expiry . "\t" . $token . "\n";
	} );
	return $taken;
}

if( $ml_use_https === true && ( empty( $_SERVER['HTTPS'] ) || strtolower( (string)$_SERVER['HTTPS'] ) === 'off' ) ) {
	$ml_host = isset( $_SERVER['HTTP_HOST'] ) ? (string)$_SERVER['HTTP_HOST'] : '';
	$ml_uri = isset( $_SERVER['REQUEST_URI'] ) ? (string)$_SERVER['REQUEST_URI'] : '';
	if( preg_match( '/^[A-Za-z0-9.-]+(:[0-9]{1,5})?$/', $ml_host ) && preg_match( '#^/[\x21-\x7E]*$#', $ml_uri ) ) {
		header( 'Location: https://' . $ml_host . $ml_uri, true, 301 );
		exit;
	}
}

$ml_address = znv_ml_address( znv_input( $_GET, 'e', 256 ) );
$ml_action = znv_input( $_GET, 'a', 8 );
$ml_expiry = znv_input( $_GET, 'x', 12 );
$ml_token = znv_input( $_GET, 't', 128 );
$ml_now = time();
if( $ml_address === '' || ( $ml_action !== 'sub' && $ml_action !== 'unsub' ) || !preg_match( '/^[0-9]{1,11}$/', $ml_expiry )
	|| (int)$ml_expiry < $ml_now
	|| !znv_code_ok( znv_ml_token( $ml_site_uid, $ml_action, $ml_address, $ml_expiry ), $ml_token ) )
	znv_ml_redirect( $ml_url_bad_link );

$ml_record = $ml_address . '.' . $ml_action;
$ml_other = $ml_address . ( $ml_action === 'sub' ? '.unsub' : '.sub' );
if( znv_ff_data_dir( 'mailinglist', true ) === false || znv_ff_path( 'mailinglist', $ml_record, true ) === false )
	znv_ml_redirect( $ml_url_server_error );
if( !ml_take_link( $ml_token, (int)$ml_expiry, $ml_now ) )
	znv_ml_redirect( $ml_url_bad_link );
// The last word counts: a confirmed unsubscription cancels a subscription not yet fetched, and
// the other way round.
$ml_other_path = znv_ff_path( 'mailinglist', $ml_other );
if( $ml_other_path !== false && is_file( $ml_other_path ) )
	@unlink( $ml_other_path );
if( !znv_ff_write( 'mailinglist', $ml_record, $ml_address . "\t" . gmdate( 'Y-m-d H:i:s' ) . "\n" ) )
	znv_ml_redirect( $ml_url_server_error );
znv_ml_redirect( $ml_action === 'sub' ? $ml_url_subscribed : $ml_url_unsubscribed );
