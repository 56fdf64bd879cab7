<?php
// The view "comments" of the administration page: the comments of every page, with the
// visitors' addresses, and the deletion of one. admin.php includes it once the administrator is
// logged in; requested by itself it answers nothing.
if( !defined( 'ZNV_ADMIN' ) ) {
	http_response_code( 403 );
	exit;
}

// The names blog_addcom.php gives the data files of a page, and its comment ids.
define( 'BLG_BO_PAGE', '/^[A-Za-z0-9_][A-Za-z0-9_-]{0,63}$/' );
define( 'BLG_BO_ID', '/^[0-9a-f]{16}$/' );

function blg_bo_parse( $text ) {
	if( !is_string( $text ) || $text === '' || !function_exists( 'simplexml_load_string' ) )
		return false;
	$previous = libxml_use_internal_errors( true );
	$xml = simplexml_load_string( $text, 'SimpleXMLElement', LIBXML_NONET );
	libxml_use_internal_errors( $previous );
	return $xml;
}

// The visitors' addresses of a page, by comment id.
function blg_bo_addresses( $page ) {
	$addresses = array();
	$lines = znv_ff_lines( 'blog', $page . '.txt' );
	foreach( is_array( $lines ) ? $lines : array() as $line ) {
		$fields = explode( "\t", $line );
		if( count( $fields ) >= 3 && preg_match( BLG_BO_ID, $fields[0] ) )
			$addresses[$fields[0]] = $fields[2];
	}
	return $addresses;
}

$blg_bo_url = isset( $znv_view_url ) ? (string)$znv_view_url : '?view=comments';

// admin.php has checked the token of every POST before the view runs; the view checks it again
// so that it never deletes on its own.
if( isset( $_SERVER['REQUEST_METHOD'] ) && $_SERVER['REQUEST_METHOD'] === 'POST' && isset( $_POST['blg_delete'] ) ) {
	if( !znv_csrf_ok() ) {
		http_response_code( 403 );
		exit;
	}
	$page = znv_input( $_POST, 'blg_page', 80 );
	$id = znv_input( $_POST, 'blg_delete', 32 );
	if( preg_match( BLG_BO_PAGE, $page ) && preg_match( BLG_BO_ID, $id ) ) {
		znv_ff_update( 'blog', $page . '.xml', function( $old ) use ( $id ) {
			$kept = array();
			foreach( explode( "\n", $old ) as $line ) {
				if( strpos( $line, '<comment id="' . $id . '">' ) === false )
					$kept[] = $line;
			}
			return implode( "\n", $kept );
		} );
		znv_ff_update( 'blog', $page . '.txt', function( $old ) use ( $id ) {
			$kept = array();
			foreach( explode( "\n", $old ) as $line ) {
				if( strpos( $line, $id . "\t" ) !== 0 )
					$kept[] = $line;
			}
			return implode( "\n", $kept );
		} );
	}
}

$blg_bo_pages = array();
$blg_bo_folder = znv_ff_data_dir( 'blog' );
if( $blg_bo_folder !== false ) {
	foreach( znv_ff_names( 'blog' ) as $name ) {
		if( substr( $name, -4 ) === '.xml' && preg_match( BLG_BO_PAGE, substr( $name, 0, -4 ) ) )
			$blg_bo_pages[] = substr( $name, 0, -4 );
	}
}

echo '<h2>Comments</h2>';
$blg_bo_shown = 0;
foreach( $blg_bo_pages as $page ) {
	$xml = blg_bo_parse( znv_ff_read( 'blog', $page . '.xml' ) );
	if( $xml === false || !count( $xml->comment ) )
		continue;
	$addresses = blg_bo_addresses( $page );
	echo '<div class="blg-page"><h3>Paragraph ' . znv_h( $page ) . ' (' . count( $xml->comment ) . ')</h3><table>';
	foreach( $xml->comment as $comment ) {
		$id = (string)$comment['id'];
		$date = (string)$comment->date;
		$when = strlen( $date ) >= 12 ? substr( $date, 0, 4 ) . '-' . substr( $date, 4, 2 ) . '-' . substr( $date, 6, 2 )
			. ' ' . substr( $date, 8, 2 ) . ':' . substr( $date, 10, 2 ) : $date;
		$rating = (int)$comment->rating;
		echo '<tr class="blg-comment"><td>' . znv_h( $when ) . '</td><td><b>' . znv_h( (string)$comment->name ) . '</b>';
		if( isset( $addresses[$id] ) && $addresses[$id] !== '' )
			echo '<br>' . znv_h( $addresses[$id] );
		if( (string)$comment->website !== '' )
			echo '<br>' . znv_h( (string)$comment->website );
		if( $rating > 0 )
			echo '<br>' . $rating . '/5';
		echo '</td><td>' . nl2br( znv_h( (string)$comment->text ) ) . '</td><td>';
		if( preg_match( BLG_BO_ID, $id ) ) {
			echo '<form method="post" action="' . znv_h( $blg_bo_url ) . '">' . znv_csrf_field()
				. '<input type="hidden" name="blg_page" value="' . znv_h( $page ) . '">'
				. '<input type="hidden" name="blg_delete" value="' . znv_h( $id ) . '">'
				. '<button type="submit">Delete</button></form>';
		}
		echo '</td></tr>';
		$blg_bo_shown++;
	}
	echo '</table></div>';
}
if( $blg_bo_shown === 0 )
	echo '<p>No comment has been posted yet.</p>';
