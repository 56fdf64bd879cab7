<?php
// Lays the helpers of the source tree into a temporary "_iserv/common/" beside a stub
// config.php of the tests' own, so that they load as they do on a host and whatever they write
// lands in the temporary folder, never in the source tree.
error_reporting( E_ALL );

$source = dirname( __DIR__, 2 ) . '/data/templates/iserv/common';
$root = rtrim( sys_get_temp_dir(), '/' ) . '/znv-php-tests-' . bin2hex( random_bytes( 6 ) );
define( 'ZNV_TEST_ROOT', $root . '/_iserv' );
mkdir( ZNV_TEST_ROOT . '/common', 0700, true );
foreach( array( 'com.php', 'flatfile.php', 'json.php', 'iso2utf8.php' ) as $name )
	copy( "$source/$name", ZNV_TEST_ROOT . "/common/$name" );
copy( __DIR__ . '/stub-config.php', ZNV_TEST_ROOT . '/common/config.php' );

// The stub reads these; a test may change them.
$GLOBALS['znv_test_config'] = array(
	'site_secret' => '000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f',
	'admin_login' => 'admin',
	'admin_hash' => '',
);

foreach( array( 'com.php', 'flatfile.php', 'json.php', 'iso2utf8.php' ) as $name )
	require_once ZNV_TEST_ROOT . "/common/$name";

// Removes the temporary tree, links included (a link is removed, never followed).
function znv_test_remove( $path ) {
	if( is_link( $path ) || is_file( $path ) ) {
		unlink( $path );
		return;
	}
	if( !is_dir( $path ) )
		return;
	foreach( scandir( $path ) as $entry ) {
		if( $entry !== '.' && $entry !== '..' )
			znv_test_remove( "$path/$entry" );
	}
	rmdir( $path );
}

register_shutdown_function( function() use ( $root ) {
	znv_test_remove( $root );
} );
