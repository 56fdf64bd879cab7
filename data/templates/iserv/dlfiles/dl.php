<?php
// Delivers the site's download files from "_downloads/", which the web server refuses to serve
// by itself (".htaccess", and names only the site secret gives). "?ddl=" names the file: a file
// the shop sells (a stored name of files.php's table, listed whatever the shop's options), or
// else one plain file name of a free download. Nothing the request holds is ever used as a
// path: the name is checked, turned into its stored name and must lie directly in "_downloads/".
//
// A sold file also needs "&order=" (the order id) and "&key=" (the check code of the order and
// the file, which only the shop can make); each purchase may be downloaded a limited number of
// times within a limited number of days, counted in "data/".
//
// On failure the visitor goes to the message page of the error's code:
//   1  unknown file: not a name this script serves, or a free file that is not there
//   2  file missing: a sold file whose stored file is not in "_downloads/"
//   3  download limit reached for this purchase
//   4  download period over for this purchase
//   5  not paid: a sold file asked for without an order and its code
//   6  bad token: an order id or a code that does not vouch for this file
//   7  server error: the file table or the data folder cannot be used
//   8  service off: the administrator switched downloads off
require_once __DIR__ . '/../common/com.php';
require_once __DIR__ . '/../common/flatfile.php';
require_once __DIR__ . '/../common/mails.php';

// What the publication wrote; a file left unfilled keeps no limit, sends no mail and shows
// plain error answers.
$znv_dl_https = '%USE_HTTPS%';
$znv_dl_max_downloads = '%MAX_DOWNLOADS%';
$znv_dl_max_days = '%MAX_PERIOD%';
$znv_dl_admin = '%ADMIN_EMAIL%';
$znv_dl_pages = array( '%ERROR_PAGES%' );
$znv_dl_lang = '%LANG%';
$znv_dl_stats = '%DLSTATS%';

$znv_dl_https = $znv_dl_https === true;
$znv_dl_max_downloads = is_int( $znv_dl_max_downloads ) ? $znv_dl_max_downloads : -1;
$znv_dl_max_days = is_int( $znv_dl_max_days ) ? $znv_dl_max_days : -1;
$znv_dl_stats = $znv_dl_stats === true;

// The language of the program that published the site (two lower-case letters). The mails to
// the administrator are written in English whatever it is.
$znv_dl_lang = is_string( $znv_dl_lang ) && preg_match( '/^[a-z]{2}$/', $znv_dl_lang ) ? $znv_dl_lang : 'en';
$znv_dl_reasons = array(
	1 => 'unknown file',
	2 => 'file missing',
	3 => 'download limit reached',
	4 => 'download period over',
	5 => 'not paid',
	6 => 'bad token',
	7 => 'server error',
	8 => 'service off',
);

// The errors the administrator hears of: the ones that need the merchant (a sold file missing,
// a broken host) or that a buyer may ask about. Anyone can make up a name or a code, so those
// errors send no mail; and one mail an hour per code is enough to be told.
function znv_dl_notify( $code, $detail ) {
	global $znv_dl_admin, $znv_dl_reasons;
	if( !in_array( $code, array( 2, 3, 4, 7 ), true ) || !is_string( $znv_dl_admin ) || !znv_mail_address_ok( $znv_dl_admin ) )
		return;
	$now = time();
	// Read without files.php's helpers: a missing files.php is one of the errors told.
	$due = znv_ff_update( 'dlfiles', 'notify.ini', function( $text ) use ( $code, $now ) {
		$sent = array();
		if( preg_match_all( '/^code([1-8])=([0-9]{1,12})$/m', (string)$text, $lines, PREG_SET_ORDER ) ) {
			foreach( $lines as $line )
				$sent[(int)$line[1]] = (int)$line[2];
		}
		if( isset( $sent[$code] ) && $now - $sent[$code] < 3600 )
			return null;
		$sent[$code] = $now;
		$text = '';
		foreach( $sent as $c => $time )
			$text .= 'code' . $c . '=' . $time . "\n";
		return $text;
	} );
	// Without a record of the mail there is no limit either: rather no mail than a flood.
	if( !is_string( $due ) )
		return;
	$text = "A download of the site failed with error code " . $code . " (" . $znv_dl_reasons[$code] . ").\n\n"
		. $detail . "\n"
		. 'Time: ' . gmdate( 'Y-m-d H:i:s' ) . " UTC\n";
	znv_mail_send( $znv_dl_admin, 'Download error ' . $code . ': ' . $znv_dl_reasons[$code], $text );
}

// Ends the request with error code n: the visitor goes to its message page.
function znv_dl_fail( $code, $detail = '' ) {
	global $znv_dl_pages;
	znv_dl_notify( $code, $detail );
	header( 'Cache-Control: no-store' );
	header( 'X-Content-Type-Options: nosniff' );
	$page = isset( $znv_dl_pages[$code - 1] ) ? $znv_dl_pages[$code - 1] : '';
	if( is_string( $page ) && $page !== '' && $page[0] !== '%' && $page[0] !== '/' && !preg_match( '/[\x00-\x1f\x7f]/', $page ) ) {
		http_response_code( 302 );
		header( 'Location: ../../' . $page );
	} else {
		http_response_code( $code === 7 ? 500 : ( $code === 8 ? 503 : 404 ) );
		header( 'Content-Type: text/plain; charset=utf-8' );
		echo 'Download error ' . $code;
	}
	exit;
}

// One plain file name: no folder, no control character, not hidden, valid UTF-8.
function znv_dl_plain_name( $name ) {
	return is_string( $name ) && $name !== '' && strlen( $name ) <= 255 && $name[0] !== '.'
		&& preg_match( '//u', $name ) === 1 && !preg_match( '/[\x00-\x1f\x7f\/\\\\]/', $name );
}

// The stored file of a download in "_downloads/": array( resolved path, offset of the file's
// first byte ), or false. The publication stores each file under a code of the site secret and
// its name, with ".php", behind the guard line of the data files ("<?php exit; ...": a request
// that reaches PHP ends there, and no server hands out the bytes by a name nobody can work out,
// even where the folder's ".htaccess" is ignored). A file of an earlier publication, under its
// plain name, is still found; a name of the stored form is never taken as a plain name. A link
// that leads elsewhere is not such a file.
function znv_dl_resolve( $name ) {
	if( !znv_dl_plain_name( $name ) )
		return false;
	$base = realpath( __DIR__ . '/../../_downloads' );
	if( $base === false || !is_dir( $base ) )
		return false;
	$candidates = array( getCtr( 'dlfile:', $name ) . '.php' );
	if( !preg_match( '/\.ph(p[0-9]*|tml|ar|ps)$/i', $name ) && !preg_match( '/^[0-9a-f]{64}$/i', $name ) )
		$candidates[] = $name;
	foreach( $candidates as $i => $stored ) {
		$path = realpath( $base . DIRECTORY_SEPARATOR . $stored );
		if( $path === false || dirname( $path ) !== $base || !is_file( $path ) || !is_readable( $path ) )
			continue;
		if( $i > 0 )
			return array( $path, 0 );
		$guard = "<?php exit; __halt_compiler();\n";
		$handle = @fopen( $path, 'rb' );
		$head = $handle === false ? false : fread( $handle, strlen( $guard ) );
		if( $handle !== false )
			fclose( $handle );
		if( $head !== $guard )
			continue;
		return array( $path, strlen( $guard ) );
	}
	return false;
}

// The header that makes the browser save the file under its public name: a plain fallback for
// old browsers and the exact name encoded as UTF-8.
function znv_dl_disposition( $name ) {
	$plain = preg_replace( '/[^\x20-\x7e]|["\\\\%;]/', '_', $name );
	return 'attachment; filename="' . $plain . '"; filename*=UTF-8\'\'' . rawurlencode( $name );
}

// Counts a delivered download for the statistics view; a count that cannot be written does not
// stop the download.
function znv_dl_count( $file ) {
	$now = time();
	znv_ff_update( 'dlfiles', 'stats.ini', function( $text ) use ( $file, $now ) {
		$stats = znv_dl_ini_parse( $text );
		$key = rawurlencode( $file );
		$old = isset( $stats[$key] ) ? explode( ',', $stats[$key] ) : array( '0' );
		$stats[$key] = ( (int)$old[0] + 1 ) . ',' . $now;
		return znv_dl_ini_text( $stats );
	} );
}

// Sends the stored file from its first byte (after the guard line): array( path, offset ) of
// znv_dl_resolve.
function znv_dl_send( $stored, $public, $head ) {
	list( $path, $offset ) = $stored;
	while( ob_get_level() > 0 )
		ob_end_clean();
	header( 'Content-Type: application/octet-stream' );
	header( 'Content-Disposition: ' . znv_dl_disposition( $public ) );
	header( 'Content-Length: ' . max( 0, filesize( $path ) - $offset ) );
	header( 'X-Content-Type-Options: nosniff' );
	header( 'Cache-Control: no-store' );
	header( "Content-Security-Policy: default-src 'none'; sandbox" );
	header( 'X-Robots-Tag: noindex, nofollow' );
	if( $head )
		exit;
	if( function_exists( 'set_time_limit' ) )
		@set_time_limit( 0 );
	$handle = fopen( $path, 'rb' );
	if( $handle !== false && fseek( $handle, $offset ) === 0 ) {
		while( !feof( $handle ) ) {
			$chunk = fread( $handle, 1048576 );
			if( $chunk === false )
				break;
			echo $chunk;
			flush();
		}
		fclose( $handle );
	}
	exit;
}

// ---------------------------------------------------------------- the request

$znv_dl_method = isset( $_SERVER['REQUEST_METHOD'] ) ? (string)$_SERVER['REQUEST_METHOD'] : 'GET';
$znv_dl_head = $znv_dl_method === 'HEAD';

// A site published for HTTPS never sends its files, nor its buyers' codes, in the clear.
if( $znv_dl_https ) {
	$secure = ( !empty( $_SERVER['HTTPS'] ) && strtolower( (string)$_SERVER['HTTPS'] ) !== 'off' )
		|| ( isset( $_SERVER['HTTP_X_FORWARDED_PROTO'] ) && strtolower( (string)$_SERVER['HTTP_X_FORWARDED_PROTO'] ) === 'https' );
	$host = isset( $_SERVER['HTTP_HOST'] ) ? (string)$_SERVER['HTTP_HOST'] : '';
	$uri = isset( $_SERVER['REQUEST_URI'] ) ? (string)$_SERVER['REQUEST_URI'] : '';
	if( !$secure && preg_match( '/^[A-Za-z0-9.-]+(:[0-9]{1,5})?$/', $host ) && $uri !== '' && $uri[0] === '/'
		&& !preg_match( '/[\x00-\x20\x7f]/', $uri ) ) {
		http_response_code( 301 );
		header( 'Location: https://' . $host . $uri );
		exit;
	}
}

if( !is_file( __DIR__ . '/files.php' ) )
	znv_dl_fail( 7, 'The file table "files.php" is missing on the host.' );
require_once __DIR__ . '/files.php';

$znv_dl_service = znv_dl_ini_parse( znv_ff_read( 'dlfiles', 'service.ini' ) );
if( isset( $znv_dl_service['enabled'] ) && $znv_dl_service['enabled'] === '0' )
	znv_dl_fail( 8 );

$znv_dl_file = znv_input( $_GET, 'ddl', 1024 );
if( $znv_dl_file === '' )
	znv_dl_fail( 1 );

if( !in_array( $znv_dl_file, $znv_dl_auth, true ) ) {
	// A free download: any plain name that the folder holds and the shop does not sell.
	$path = znv_dl_resolve( $znv_dl_file );
	if( $path === false )
		znv_dl_fail( 1 );
	if( $znv_dl_stats && !$znv_dl_head )
		znv_dl_count( $znv_dl_file );
	znv_dl_send( $path, $znv_dl_file, $znv_dl_head );
}

// A sold file.
$znv_dl_order = znv_input( $_GET, 'order', 65 );
$znv_dl_key = znv_input( $_GET, 'key', 128 );
if( $znv_dl_order === '' && $znv_dl_key === '' )
	znv_dl_fail( 5 );
if( !znv_dl_order_ok( $znv_dl_order ) || !znv_code_ok( znv_dl_token( $znv_dl_order, $znv_dl_file ), $znv_dl_key ) )
	znv_dl_fail( 6 );
$znv_dl_detail = 'File: ' . $znv_dl_file . "\nOrder: " . $znv_dl_order;
$path = znv_dl_resolve( $znv_dl_file );
if( $path === false )
	znv_dl_fail( 2, $znv_dl_detail );

// The limits are checked and the download counted under one lock, so that two requests at once
// cannot both take the last download.
$znv_dl_refused = 0;
$znv_dl_now = time();
$znv_dl_written = znv_ff_update( 'dlfiles', znv_dl_purchase_file( $znv_dl_order, $znv_dl_file ),
	function( $text ) use ( &$znv_dl_refused, $znv_dl_file, $znv_dl_order, $znv_dl_now, $znv_dl_max_downloads, $znv_dl_max_days, $znv_dl_head ) {
		$purchase = znv_dl_ini_parse( $text );
		// The shop records the purchase; a purchase it did not record starts at its first
		// download.
		$date = isset( $purchase['date'] ) && ctype_digit( $purchase['date'] ) ? (int)$purchase['date'] : $znv_dl_now;
		$count = isset( $purchase['count'] ) && ctype_digit( $purchase['count'] ) ? (int)$purchase['count'] : 0;
		if( $znv_dl_max_days >= 0 && $znv_dl_now > $date + $znv_dl_max_days * 86400 ) {
			$znv_dl_refused = 4;
			return null;
		}
		if( $znv_dl_max_downloads >= 0 && $count >= $znv_dl_max_downloads ) {
			$znv_dl_refused = 3;
			return null;
		}
		if( $znv_dl_head )
			return null;
		$purchase['order'] = $znv_dl_order;
		$purchase['file'] = rawurlencode( $znv_dl_file );
		$purchase['date'] = $date;
		$purchase['count'] = $count + 1;
		$purchase['last'] = $znv_dl_now;
		return znv_dl_ini_text( $purchase );
	} );
if( $znv_dl_refused !== 0 )
	znv_dl_fail( $znv_dl_refused, $znv_dl_detail );
if( $znv_dl_written === false || ( !$znv_dl_head && !is_string( $znv_dl_written ) ) )
	znv_dl_fail( 7, $znv_dl_detail . "\nThe purchase's count cannot be written in \"_iserv/dlfiles/data/\"." );
if( $znv_dl_stats && !$znv_dl_head )
	znv_dl_count( $znv_dl_file );
znv_dl_send( $path, znv_dl_public_name( $znv_dl_file ), $znv_dl_head );
