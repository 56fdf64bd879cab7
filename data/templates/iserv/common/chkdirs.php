<?php
// Tells whether the services' data folders exist and can be written, as JSON, so that the
// program can warn after a publication when the host's rights keep the services from working.
header( 'Content-Type: application/json; charset=utf-8' );
header( 'Cache-Control: no-store' );
$root = dirname( __DIR__ );
$state = array();
foreach( array( 'blog', 'poll', 'form2mail', 'dlfiles', 'mailinglist', 'qxsc', 'accounts' ) as $service ) {
	if( !is_dir( "$root/$service" ) )
		continue;
	$data = "$root/$service/data";
	$state[$service] = array( 'exists' => is_dir( $data ), 'writable' => is_dir( $data ) && is_writable( $data ) );
}
echo json_encode( $state );
