<?php
// The settings of the administration page and of the limits the visitors' services keep. A
// host's owner may change them here; the publication writes this file anew, so lasting changes
// belong in the program's template.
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
		// Form to mail: the submissions one visitor's network may send within f2m_visitor_window
		// seconds (more are refused, nothing kept)...
		'f2m_visitor_limit' => 10,
		'f2m_visitor_window' => 3600,
		// ...the mails one of the site's recipients receives within f2m_recipient_window seconds
		// (more submissions are kept for the view, unmailed)...
		'f2m_recipient_limit' => 50,
		'f2m_recipient_window' => 3600,
		// ...and one receipt at most to a visitor's address within this many seconds.
		'f2m_receipt_window' => 86400,
		// Mailing list: one confirmation mail at most to an address within ml_address_window
		// seconds, and the requests one visitor's network may send within ml_visitor_window.
		'ml_address_window' => 3600,
		'ml_visitor_limit' => 10,
		'ml_visitor_window' => 3600,
		// Hours an order may stay unpaid ("received") while it holds the real-time stock it took:
		// after them the order is cancelled and its units are for sale again (a payment that
		// comes later is kept for the shop to refund). 0 keeps the units until the order is
		// cancelled by hand. A week leaves time for payments that take days (a bank transfer, a
		// cheque, a weekend between).
		'order_hold_hours' => 168,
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
