<?php
// The host's PHP environment as the administrator needs it to tell why a service fails: the
// version, the extensions the services use and the limits that cut uploads and long requests.
// It tells an attacker as much, so it answers only a logged-in administrator.
require_once __DIR__ . '/com.php';

header( 'Cache-Control: no-store' );
header( 'X-Content-Type-Options: nosniff' );
header( 'X-Frame-Options: DENY' );
header( 'X-Robots-Tag: noindex, nofollow' );
if( !znv_admin_logged_in() ) {
	http_response_code( 403 );
	header( 'Content-Type: text/plain; charset=utf-8' );
	echo 'Forbidden';
	exit;
}
header( 'Content-Type: text/html; charset=utf-8' );

function znv_ipenv_row( $name, $value ) {
	echo '<tr><th scope="row">' . znv_h( $name ) . '</th><td>' . znv_h( $value ) . '</td></tr>', "\n";
}

function znv_ipenv_yes( $on ) {
	return $on ? 'yes' : 'no';
}

$limits = array( 'memory_limit', 'max_execution_time', 'max_input_time', 'post_max_size',
	'upload_max_filesize', 'max_file_uploads', 'file_uploads', 'allow_url_fopen', 'open_basedir',
	'session.save_path', 'date.timezone', 'sendmail_path', 'disable_functions' );
$extensions = array( 'openssl', 'curl', 'mbstring', 'json', 'xml', 'simplexml', 'zip', 'gd', 'iconv', 'fileinfo', 'session' );
?><!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<meta name="robots" content="noindex, nofollow">
<title>PHP environment</title>
<style>
body { font: 14px/1.5 system-ui, Arial, sans-serif; margin: 24px; color: #222; }
table { border-collapse: collapse; margin-bottom: 24px; }
th, td { text-align: left; padding: 4px 12px; border-bottom: 1px solid #e1e4e8; vertical-align: top; }
th { font-weight: 600; }
td { word-break: break-all; }
</style>
</head>
<body>
<h1>PHP environment</h1>
<h2>Version</h2>
<table>
<?php
znv_ipenv_row( 'PHP', PHP_VERSION );
znv_ipenv_row( 'Server interface', PHP_SAPI );
znv_ipenv_row( 'System', PHP_OS_FAMILY );
znv_ipenv_row( 'Web server', isset( $_SERVER['SERVER_SOFTWARE'] ) ? (string)$_SERVER['SERVER_SOFTWARE'] : '' );
znv_ipenv_row( 'OpenSSL', defined( 'OPENSSL_VERSION_TEXT' ) ? OPENSSL_VERSION_TEXT : 'none' );
znv_ipenv_row( 'mail() available', znv_ipenv_yes( function_exists( 'mail' ) ) );
znv_ipenv_row( 'HTTPS', znv_ipenv_yes( !empty( $_SERVER['HTTPS'] ) && strtolower( (string)$_SERVER['HTTPS'] ) !== 'off' ) );
?>
</table>
<h2>Extensions</h2>
<table>
<?php
foreach( $extensions as $extension )
	znv_ipenv_row( $extension, znv_ipenv_yes( extension_loaded( $extension ) ) );
?>
</table>
<h2>Limits</h2>
<table>
<?php
foreach( $limits as $limit ) {
	$value = ini_get( $limit );
	znv_ipenv_row( $limit, $value === false ? '(not set)' : (string)$value );
}
?>
</table>
<h2>Folders</h2>
<table>
<?php
$root = dirname( __DIR__ );
foreach( array( 'common', 'blog', 'poll', 'form2mail', 'dlfiles', 'mailinglist', 'qxsc', 'accounts' ) as $service ) {
	if( !is_dir( "$root/$service" ) )
		continue;
	$data = "$root/$service/data";
	znv_ipenv_row( "$service/data", is_dir( $data ) ? ( is_writable( $data ) ? 'writable' : 'not writable' ) : 'missing' );
}
?>
</table>
</body>
</html>
