<?php
// The view "dlstats" of the administration page: how often each file was downloaded, free and
// sold ones alike. admin.php includes it once the administrator is logged in; requested by
// itself it answers nothing.
if( !defined( 'ZNV_ADMIN' ) ) {
	http_response_code( 403 );
	exit;
}
require_once __DIR__ . '/files.php';

$znv_dlst_max_downloads = '%MAX_DOWNLOADS%';
$znv_dlst_max_days = '%MAX_PERIOD%';
$znv_dlst_max_downloads = is_int( $znv_dlst_max_downloads ) ? $znv_dlst_max_downloads : -1;
$znv_dlst_max_days = is_int( $znv_dlst_max_days ) ? $znv_dlst_max_days : -1;

$znv_dlst_url = isset( $znv_view_url ) ? (string)$znv_view_url : 'admin.php?view=dlstats';

if( isset( $_SERVER['REQUEST_METHOD'] ) && $_SERVER['REQUEST_METHOD'] === 'POST' && isset( $_POST['dl_action'] ) ) {
	if( !znv_csrf_ok() ) {
		http_response_code( 403 );
		exit;
	}
	if( znv_input( $_POST, 'dl_action', 16 ) === 'clear' )
		znv_ff_write( 'dlfiles', 'stats.ini', '' );
	http_response_code( 303 );
	header( 'Location: ' . $znv_dlst_url );
	exit;
}

$znv_dlst_rows = array();
foreach( znv_dl_ini_parse( znv_ff_read( 'dlfiles', 'stats.ini' ) ) as $key => $value ) {
	$parts = explode( ',', $value );
	$znv_dlst_rows[] = array(
		'file' => rawurldecode( (string)$key ),
		'count' => (int)$parts[0],
		'last' => isset( $parts[1] ) ? (int)$parts[1] : 0,
	);
}
// The most downloaded first.
usort( $znv_dlst_rows, function( $a, $b ) {
	return $a['count'] === $b['count'] ? strcmp( $a['file'], $b['file'] ) : $b['count'] - $a['count'];
} );

echo '<p class="note">Sold files: '
	. ( $znv_dlst_max_downloads < 0 ? 'any number of downloads' : znv_h( $znv_dlst_max_downloads ) . ' downloads' )
	. ( $znv_dlst_max_days < 0 ? ' per purchase, with no time limit.' : ' per purchase within ' . znv_h( $znv_dlst_max_days ) . ' days.' ) . '</p>';
if( count( $znv_dlst_rows ) === 0 ) {
	echo '<p>No file has been downloaded yet.</p>';
	return;
}
$znv_dlst_total = 0;
echo '<table style="border-collapse:collapse;width:100%"><thead><tr><th style="text-align:left">File</th>'
	. '<th>Downloads</th><th>Last download</th></tr></thead><tbody>';
foreach( $znv_dlst_rows as $row ) {
	$znv_dlst_total += $row['count'];
	$sold = in_array( $row['file'], $znv_dl_auth, true );
	echo '<tr><td>' . znv_h( $sold ? znv_dl_public_name( $row['file'] ) : $row['file'] )
		. ( $sold ? ' <span class="note">(sold)</span>' : '' ) . '</td>'
		. '<td style="text-align:center">' . znv_h( $row['count'] ) . '</td>'
		. '<td style="text-align:center">' . znv_h( $row['last'] > 0 ? date( 'Y-m-d H:i', $row['last'] ) : '-' ) . '</td></tr>';
}
echo '</tbody><tfoot><tr><th style="text-align:left">Total</th><th>' . znv_h( $znv_dlst_total ) . '</th><th></th></tr></tfoot></table>';
echo '<form method="post" action="' . znv_h( $znv_dlst_url ) . '">' . znv_csrf_field()
	. '<input type="hidden" name="dl_action" value="clear"><button type="submit">Clear the statistics</button></form>';
