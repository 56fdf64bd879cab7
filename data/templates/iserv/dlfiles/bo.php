<?php
// The view "dlfiles" of the administration page: the purchases of sold files with their
// downloads, which the administrator may reset or delete, and the switch that stops every
// download. admin.php includes it once the administrator is logged in; requested by itself it
// answers nothing.
if( !defined( 'ZNV_ADMIN' ) ) {
	http_response_code( 403 );
	exit;
}
require_once __DIR__ . '/files.php';

$znv_dlbo_max_downloads = '%MAX_DOWNLOADS%';
$znv_dlbo_max_days = '%MAX_PERIOD%';
$znv_dlbo_max_downloads = is_int( $znv_dlbo_max_downloads ) ? $znv_dlbo_max_downloads : -1;
$znv_dlbo_max_days = is_int( $znv_dlbo_max_days ) ? $znv_dlbo_max_days : -1;

// The names the download script gives the purchases' data files.
define( 'ZNV_DLBO_PURCHASE', '/^p-[A-Za-z0-9_-]{1,64}-[0-9a-f]{16}\.ini$/' );
define( 'ZNV_DLBO_SHOWN', 500 );

$znv_dlbo_url = isset( $znv_view_url ) ? (string)$znv_view_url : 'admin.php?view=dlfiles';

function znv_dlbo_date( $time ) {
	return $time > 0 ? date( 'Y-m-d H:i', $time ) : '-';
}

// One small form a button: every action goes by POST with the session's token.
function znv_dlbo_button( $url, $action, $purchase, $label ) {
	return '<form method="post" action="' . znv_h( $url ) . '" style="display:inline">' . znv_csrf_field()
		. '<input type="hidden" name="dl_action" value="' . znv_h( $action ) . '">'
		. '<input type="hidden" name="dl_purchase" value="' . znv_h( $purchase ) . '">'
		. '<button type="submit" style="margin:0 4px 0 0;padding:3px 10px">' . znv_h( $label ) . '</button></form>';
}

if( isset( $_SERVER['REQUEST_METHOD'] ) && $_SERVER['REQUEST_METHOD'] === 'POST' && isset( $_POST['dl_action'] ) ) {
	if( !znv_csrf_ok() ) {
		http_response_code( 403 );
		exit;
	}
	$action = znv_input( $_POST, 'dl_action', 16 );
	$purchase = znv_input( $_POST, 'dl_purchase', 100 );
	if( ( $action === 'reset' || $action === 'delete' ) && preg_match( ZNV_DLBO_PURCHASE, $purchase ) ) {
		if( $action === 'delete' ) {
			$path = znv_ff_path( 'dlfiles', $purchase );
			if( $path !== false && is_file( $path ) )
				@unlink( $path );
		} else {
			// The purchase starts again: no download made, and its period counted from now.
			$now = time();
			znv_ff_update( 'dlfiles', $purchase, function( $text ) use ( $now ) {
				$values = znv_dl_ini_parse( $text );
				if( !isset( $values['order'] ) )
					return null;
				$values['count'] = 0;
				$values['date'] = $now;
				return znv_dl_ini_text( $values );
			} );
		}
	} elseif( $action === 'off' || $action === 'on' ) {
		znv_ff_write( 'dlfiles', 'service.ini', znv_dl_ini_text( array( 'enabled' => $action === 'on' ? 1 : 0 ) ) );
	}
	// Back to the list, so that reloading the page repeats nothing.
	http_response_code( 303 );
	header( 'Location: ' . $znv_dlbo_url );
	exit;
}

$znv_dlbo_service = znv_dl_ini_parse( znv_ff_read( 'dlfiles', 'service.ini' ) );
$znv_dlbo_on = !( isset( $znv_dlbo_service['enabled'] ) && $znv_dlbo_service['enabled'] === '0' );

$znv_dlbo_rows = array();
$znv_dlbo_folder = znv_ff_data_dir( 'dlfiles' );
if( $znv_dlbo_folder !== false ) {
	foreach( znv_ff_names( 'dlfiles' ) as $name ) {
		if( !preg_match( ZNV_DLBO_PURCHASE, $name ) )
			continue;
		$values = znv_dl_ini_parse( znv_ff_read( 'dlfiles', $name ) );
		if( !isset( $values['order'], $values['file'] ) )
			continue;
		$values['name'] = $name;
		$znv_dlbo_rows[] = $values;
	}
}
// Newest purchases first.
usort( $znv_dlbo_rows, function( $a, $b ) {
	$da = isset( $a['date'] ) ? (int)$a['date'] : 0;
	$db = isset( $b['date'] ) ? (int)$b['date'] : 0;
	return $db - $da;
} );

echo '<p>' . ( $znv_dlbo_on ? 'Downloads are on.' : '<strong>Downloads are switched off:</strong> every download answers with error code 8.' ) . ' '
	. znv_dlbo_button( $znv_dlbo_url, $znv_dlbo_on ? 'off' : 'on', '', $znv_dlbo_on ? 'Switch downloads off' : 'Switch downloads on' ) . '</p>';
echo '<p class="note">Each purchase may be downloaded '
	. ( $znv_dlbo_max_downloads < 0 ? 'any number of times' : znv_h( $znv_dlbo_max_downloads ) . ' times' )
	. ( $znv_dlbo_max_days < 0 ? ', with no time limit.' : ' within ' . znv_h( $znv_dlbo_max_days ) . ' days.' ) . '</p>';

if( count( $znv_dlbo_rows ) === 0 ) {
	echo '<p>No sold file has been downloaded yet.</p>';
	return;
}
echo '<table style="border-collapse:collapse;width:100%"><thead><tr>'
	. '<th style="text-align:left">Order</th><th style="text-align:left">File</th><th>Downloads</th>'
	. '<th>Bought</th><th>Last download</th><th>Until</th><th></th></tr></thead><tbody>';
foreach( array_slice( $znv_dlbo_rows, 0, ZNV_DLBO_SHOWN ) as $row ) {
	$file = rawurldecode( (string)$row['file'] );
	$date = isset( $row['date'] ) ? (int)$row['date'] : 0;
	$count = isset( $row['count'] ) ? (int)$row['count'] : 0;
	$until = $znv_dlbo_max_days < 0 || $date === 0 ? 'no limit' : znv_dlbo_date( $date + $znv_dlbo_max_days * 86400 );
	echo '<tr>'
		. '<td>' . znv_h( $row['order'] ) . '</td>'
		. '<td>' . znv_h( znv_dl_public_name( $file ) ) . ' <span class="note">(' . znv_h( $file ) . ')</span></td>'
		. '<td style="text-align:center">' . znv_h( $count ) . ( $znv_dlbo_max_downloads < 0 ? '' : ' / ' . znv_h( $znv_dlbo_max_downloads ) ) . '</td>'
		. '<td>' . znv_h( znv_dlbo_date( $date ) ) . '</td>'
		. '<td>' . znv_h( znv_dlbo_date( isset( $row['last'] ) ? (int)$row['last'] : 0 ) ) . '</td>'
		. '<td>' . znv_h( $until ) . '</td>'
		. '<td>' . znv_dlbo_button( $znv_dlbo_url, 'reset', $row['name'], 'Reset' )
		. znv_dlbo_button( $znv_dlbo_url, 'delete', $row['name'], 'Delete' ) . '</td>'
		. '</tr>';
}
echo '</tbody></table>';
