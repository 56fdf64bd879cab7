<?php
// The host test of the web-host wizard. The program fills the placeholders, uploads this script
// under a random name beside "sendmail.lib" into the publishing directory, requests it once and
// removes both the script and "_iserv/phpinfo.log" afterwards. The page tells the program the
// PHP version and whether the test mail left; the mail goes through the site's own mail library,
// unpacked from "sendmail.lib" into a private folder for this one run.
error_reporting( E_ALL );
ini_set( 'display_errors', '1' );
header( 'Content-Type: text/html; charset=utf-8' );
header( 'Cache-Control: no-store' );

$znv_check_account = /*%MAIL_ACCOUNT%*/ null;
$znv_check_to = /*%MAIL_TO%*/ null;
$znv_check_code = /*%VERIFCODE%*/ null;
$znv_check_can_use_auth = /*%CAN_USE_AUTH%*/ null;
$znv_check_texts = array(
	'success' => /*%SUCCESS%*/ null,
	'supported' => /*%PHP_SUPPORTED%*/ null,
	'sent' => /*%MAIL_SENT%*/ null,
	'passed' => /*%TEST_PASSED%*/ null,
	'confirm' => /*%MAIL_CONFIRM%*/ null,
);

function znv_check_html( $text ) {
	return nl2br( htmlspecialchars( (string)$text, ENT_QUOTES, 'UTF-8' ) );
}

// Removes the folder and everything below it.
function znv_check_remove( $folder ) {
	if( !is_dir( $folder ) )
		return;
	foreach( scandir( $folder ) as $name ) {
		if( $name === '.' || $name === '..' )
			continue;
		$path = $folder . '/' . $name;
		if( is_dir( $path ) && !is_link( $path ) )
			znv_check_remove( $path );
		else
			@unlink( $path );
	}
	@rmdir( $folder );
}

// Unpacks the mail library into the folder; the reason when it cannot.
function znv_check_unpack( $library, $folder ) {
	if( !is_file( $library ) )
		return 'sendmail.lib is missing';
	if( class_exists( 'ZipArchive' ) ) {
		$zip = new ZipArchive();
		if( $zip->open( $library ) !== true )
			return 'sendmail.lib cannot be opened';
		$ok = $zip->extractTo( $folder );
		$zip->close();
		return $ok ? '' : 'sendmail.lib cannot be unpacked';
	}
	if( class_exists( 'PharData' ) ) {
		// The archive reader knows a zip archive by its name.
		$copy = $folder . '/library.zip';
		if( !@copy( $library, $copy ) )
			return 'sendmail.lib cannot be copied';
		try {
			$archive = new PharData( $copy );
			$archive->extractTo( $folder, null, true );
		} catch( Exception $error ) {
			return 'sendmail.lib cannot be unpacked: ' . $error->getMessage();
		}
		@unlink( $copy );
		return '';
	}
	return 'no zip support on this host';
}

// Sends the test mail; the empty text when it left, else the reason.
function znv_check_send( $account, $to, $subject, $body ) {
	$folder = __DIR__ . '/' . basename( __FILE__, '.php' ) . '-lib';
	znv_check_remove( $folder );
	if( !@mkdir( $folder . '/_iserv/common', 0700, true ) )
		return 'the mail library cannot be unpacked here';
	// A fatal error in the library ends the script early: the copy goes all the same.
	register_shutdown_function( 'znv_check_remove', $folder );
	$reason = znv_check_unpack( __DIR__ . '/sendmail.lib', $folder );
	if( $reason === '' ) {
		// The library reads the sending account from the site's configuration: this run's
		// account stands in for it.
		$GLOBALS['znv_check_config'] = array( 'mail_account' => $account, 'mail_accounts' => array( $account ) );
		file_put_contents( $folder . '/_iserv/common/com.php',
			"<?php\nif( !function_exists( 'znv_config' ) ) {\n\tfunction znv_config( \$key ) {\n\t\treturn isset( \$GLOBALS['znv_check_config'][\$key] ) ? \$GLOBALS['znv_check_config'][\$key] : null;\n\t}\n}\n" );
		if( !is_file( $folder . '/_iserv/sendmail/sendmail.php' ) ) {
			$reason = 'sendmail.php is missing from sendmail.lib';
		} else {
			require $folder . '/_iserv/sendmail/sendmail.php';
			$reason = znv_sendmail( array( 'to' => array( $to ), 'subject' => $subject,
				'text' => $body, 'html' => true ) );
		}
	}
	znv_check_remove( $folder );
	return $reason;
}

echo "<html><head><title>Quorel Software - PHP support test page</title>"
	. "<meta charset=\"utf-8\"></head><body>\r\n";
echo '<p>PHP version ' . htmlspecialchars( PHP_VERSION ) . "</p>\r\n";

$znv_check_body = '<p>' . znv_check_html( $znv_check_texts['success'] ) . '</p><p>'
	. znv_check_html( $znv_check_texts['supported'] ) . '</p><p>'
	. znv_check_html( $znv_check_texts['passed'] ) . '<b>' . znv_check_html( $znv_check_code ) . '</b></p>';
$znv_check_reason = znv_check_send( $znv_check_account, $znv_check_to, 'Zanvo PHP support test ' . $znv_check_code,
	$znv_check_body );

if( $znv_check_reason === '' ) {
	echo '<h2>' . znv_check_html( $znv_check_texts['success'] ) . "</h2>\r\n";
	echo '<p>' . znv_check_html( $znv_check_texts['supported'] ) . "</p>\r\n";
	echo '<p>' . znv_check_html( sprintf( $znv_check_texts['sent'], $znv_check_to ) ) . "</p>\r\n";
	echo '<p>' . znv_check_html( $znv_check_texts['passed'] ) . "</p>\r\n";
} else {
	echo '<p>' . znv_check_html( $znv_check_texts['supported'] ) . "</p>\r\n";
	echo '<p>MAILFAILED ' . znv_check_html( $znv_check_reason ) . "</p>\r\n";
}
echo '<p>' . znv_check_html( $znv_check_texts['confirm'] ) . "</p>\r\n";

// The host's PHP information for the wizard's completion page; the program fetches it once
// and removes it from the host.
if( is_dir( __DIR__ . '/_iserv' ) || @mkdir( __DIR__ . '/_iserv', 0755 ) ) {
	ob_start();
	phpinfo( INFO_GENERAL | INFO_CONFIGURATION | INFO_MODULES );
	$znv_check_info = strip_tags( str_replace( array( '</tr>', '<br />' ), "\n", ob_get_clean() ) );
	@file_put_contents( __DIR__ . '/_iserv/phpinfo.log', $znv_check_info );
}
echo "</body></html>\r\n";
exit;
?>
<html><head><title>Quorel Software - PHP support test page</title></head><body>%PHP_NOT_SUPPORTED%</body></html>
