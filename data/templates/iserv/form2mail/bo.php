<?php
// The view "form2mail" of the administration page: the forms the visitors sent, newest first.
// admin.php includes it once the administrator is logged in; requested by itself it answers
// nothing.
if( !defined( 'ZNV_ADMIN' ) ) {
	http_response_code( 403 );
	exit;
}

// The names form2mail.php gives the submissions and their files (128 random bits; 64 in those
// of earlier versions).
// The script keeps them behind the guard line of the data files, as "<name>.php" (earlier
// versions without it).
define( 'F2M_BO_SUBMISSION', '/^f2m-[0-9]{8}-[0-9]{6}-([0-9a-f]{16}|[0-9a-f]{32})\.xml(\.php)?$/' );
define( 'F2M_BO_SHOWN', 200 );

// A submission's file below "data/", or false when the name is not one of ours or leads out.
function f2m_bo_file( $name, $pattern ) {
	if( !is_string( $name ) || !preg_match( $pattern, $name ) )
		return false;
	$folder = realpath( __DIR__ . '/data' );
	$path = $folder === false ? false : realpath( $folder . '/' . $name );
	if( $path === false || strpos( $path, $folder . DIRECTORY_SEPARATOR ) !== 0 )
		return false;
	return $path;
}

function f2m_bo_read( $path ) {
	$handle = @fopen( $path, 'r' );
	if( $handle === false )
		return false;
	flock( $handle, LOCK_SH );
	$text = stream_get_contents( $handle );
	flock( $handle, LOCK_UN );
	fclose( $handle );
	if( !is_string( $text ) || !function_exists( 'simplexml_load_string' ) )
		return false;
	$guard = "<?php exit; __halt_compiler();\n";
	if( strncmp( $text, $guard, strlen( $guard ) ) === 0 )
		$text = substr( $text, strlen( $guard ) );
	$previous = libxml_use_internal_errors( true );
	$xml = simplexml_load_string( $text, 'SimpleXMLElement', LIBXML_NONET );
	libxml_use_internal_errors( $previous );
	return $xml;
}

$f2m_url = isset( $znv_view_url ) ? (string)$znv_view_url : '?view=form2mail';

// Deleting a submission removes its files as well.
if( isset( $_SERVER['REQUEST_METHOD'] ) && $_SERVER['REQUEST_METHOD'] === 'POST' && isset( $_POST['f2m_delete'] ) ) {
	if( !znv_csrf_ok() ) {
		http_response_code( 403 );
		exit;
	}
	$path = f2m_bo_file( znv_input( $_POST, 'f2m_delete', 100 ), F2M_BO_SUBMISSION );
	if( $path !== false ) {
		$xml = f2m_bo_read( $path );
		if( $xml !== false ) {
			foreach( $xml->file as $file ) {
				$stored = f2m_bo_file( (string)$file['stored'], '/^f2m-[0-9]{8}-[0-9]{6}-([0-9a-f]{16}|[0-9a-f]{32})-([0-9a-f]{16}|[0-9a-f]{32})\.upload(\.php)?$/' );
				if( $stored !== false )
					@unlink( $stored );
			}
		}
		@unlink( $path );
	}
}

$f2m_names = array();
$f2m_folder = realpath( __DIR__ . '/data' );
if( $f2m_folder !== false ) {
	foreach( scandir( $f2m_folder, SCANDIR_SORT_DESCENDING ) as $name ) {
		if( preg_match( F2M_BO_SUBMISSION, $name ) )
			$f2m_names[] = $name;
		if( count( $f2m_names ) >= F2M_BO_SHOWN )
			break;
	}
}

echo '<h2>Forms received</h2>';
if( empty( $f2m_names ) )
	echo '<p>No form has been received yet.</p>';
foreach( $f2m_names as $name ) {
	$xml = f2m_bo_read( $f2m_folder . '/' . $name );
	if( $xml === false )
		continue;
	echo '<div class="f2m-submission"><h3>' . znv_h( (string)$xml->subject ) . '</h3>';
	echo '<p>' . znv_h( (string)$xml['date'] ) . ' &middot; ' . znv_h( (string)$xml['form'] )
		. ' &middot; to ' . znv_h( (string)$xml->recipient );
	if( (string)$xml->visitor !== '' )
		echo ' &middot; from ' . znv_h( (string)$xml->visitor );
	echo '</p><table>';
	foreach( $xml->field as $field )
		echo '<tr><th>' . znv_h( (string)$field['name'] ) . '</th><td>' . nl2br( znv_h( (string)$field ) ) . '</td></tr>';
	foreach( $xml->file as $file )
		echo '<tr><th>File</th><td>' . znv_h( (string)$file ) . ' (' . (int)$file['size'] . ' bytes)</td></tr>';
	echo '</table><form method="post" action="' . znv_h( $f2m_url ) . '">' . znv_csrf_field()
		. '<input type="hidden" name="f2m_delete" value="' . znv_h( $name ) . '">'
		. '<button type="submit">Delete</button></form></div>';
}
