<?php
// The administration page's own settings. A host's owner may change them here; the
// publication writes this file anew, so lasting changes belong in the program's template.
// Nothing to show on its own.
if( isset( $_SERVER['SCRIPT_FILENAME'] ) && realpath( (string)$_SERVER['SCRIPT_FILENAME'] ) === realpath( __FILE__ ) ) {
	http_response_code( 403 );
	exit;
}

if( !defined( 'ZNV_ADMIN_SETTINGS' ) ) {
	define( 'ZNV_ADMIN_SETTINGS', true );

	// Kept global whoever includes the file, so that the functions below always find them.
	$GLOBALS['znv_admin_settings'] = array(
		// Seconds every failed login waits before its answer, which slows a guessing script.
		'fail_delay' => 1,
		// Failed logins from one address within fail_window seconds that lock it out...
		'fail_limit' => 5,
		'fail_window' => 900,
		// ...for this many seconds, a good password included.
		'lock_time' => 900,
		// A session unused for this many seconds is logged out.
		'idle_time' => 1800,
		// Hours an order may stay unpaid ("received") while it holds the real-time stock it took:
		// after them the order is cancelled and its units are for sale again (a payment that
		// comes later is kept for the shop to refund). 0 keeps the units until the order is
		// cancelled by hand. Raise it for payments that take days (a bank transfer, a cheque).
		'order_hold_hours' => 48,
		// The time zone of the dates the views show ("Europe/Paris"); empty keeps the host's own
		// and, when the host names none, UTC.
		'time_zone' => '',
	);
}

if( !function_exists( 'znv_admin_setting' ) ) {
	function znv_admin_setting( $key ) {
		return isset( $GLOBALS['znv_admin_settings'][$key] ) ? $GLOBALS['znv_admin_settings'][$key] : null;
	}

	// Sets the time zone of the page's dates, so that PHP never warns about a missing one.
	function znv_admin_time_zone() {
		$zone = (string)znv_admin_setting( 'time_zone' );
		if( $zone !== '' && in_array( $zone, timezone_identifiers_list(), true ) ) {
			date_default_timezone_set( $zone );
			return;
		}
		if( (string)ini_get( 'date.timezone' ) === '' )
			date_default_timezone_set( 'UTC' );
	}
}
