<?php
// Mailing list: the subscribe and unsubscribe forms post here ("mlemail", and "mlconfaction"
// "sub" or "unsub"). Nothing is recorded yet: the visitor is mailed a link to the confirmation
// script, which records the address once the link is followed. The link carries the address,
// the action, an expiry time and a check code of the three, so it cannot be made for another
// address or kept beyond its time.
require_once __DIR__ . '/../common/com.php';
require_once __DIR__ . '/../common/mails.php';
require_once __DIR__ . '/../common/settings.php';

$ml_site_uid = '%MD5_UID%';
// Message pages, relative to the site's root.
$ml_url_ok = '%URL_OK%';
$ml_url_ko = '%URL_KO%';
$ml_sub_subject = '%SUB_CONF_SUBJECT%';
$ml_sub_text = '%SUB_CONF_TEXT%';
$ml_unsub_subject = '%UNSUB_CONF_SUBJECT%';
$ml_unsub_text = '%UNSUB_CONF_TEXT%';
// The site's public address without a final "/"; empty when the build did not know it.
$ml_site_href = '%HREF%';

// How long a confirmation link stays good, in seconds.
define( 'ML_LINK_LIFETIME', 7 * 24 * 3600 );

// The address of this folder as the visitor reaches it: the site's public address when the build
// knew it, else the host of the request when it is a plain host name.
function ml_folder_url( $href ) {
	if( $href !== '' )
		return rtrim( $href, '/' ) . '/_iserv/mailinglist/';
	$host = isset( $_SERVER['HTTP_HOST'] ) ? (string)$_SERVER['HTTP_HOST'] : '';
	if( !preg_match( '/^[A-Za-z0-9.-]+(:[0-9]{1,5})?$|^\[[0-9A-Fa-f:.]+\](:[0-9]{1,5})?$/', $host ) )
		return '';
	$https = !empty( $_SERVER['HTTPS'] ) && strtolower( (string)$_SERVER['HTTPS'] ) !== 'off';
	$script = isset( $_SERVER['SCRIPT_NAME'] ) ? str_replace( '\\', '/', (string)$_SERVER['SCRIPT_NAME'] ) : '/';
	return ( $https ? 'https://' : 'http://' ) . $host . rtrim( dirname( $script ), '/' ) . '/';
}

if( !isset( $_SERVER['REQUEST_METHOD'] ) || $_SERVER['REQUEST_METHOD'] !== 'POST' )
	znv_ml_redirect( $ml_url_ko );

$ml_address = znv_ml_address( znv_input( $_POST, 'mlemail', 256 ) );
$ml_action = znv_input( $_POST, 'mlconfaction', 8 );
if( $ml_address === '' || ( $ml_action !== 'sub' && $ml_action !== 'unsub' ) )
	znv_ml_redirect( $ml_url_ko );

// The confirmation script of the same language: "mailinglist-fr.php" goes with "mlconfirm-fr.php".
$ml_suffix = substr( basename( __FILE__, '.php' ), strlen( 'mailinglist' ) );
$ml_folder = ml_folder_url( $ml_site_href );
if( $ml_folder === '' || !preg_match( '/^[A-Za-z0-9_-]*$/', $ml_suffix ) )
	znv_ml_redirect( $ml_url_ko );
// A visitor's network asks for a few confirmations within the window, and an address receives one
// of each kind within its window however many ask: the list floods neither the host nor a
// mailbox. The counts keep digests, never the addresses.
$ml_once = $ml_action . ':' . $ml_address;
if( znv_rate_take( 'mailinglist', 'visitors.json', znv_visitor_net(),
		(int)znv_admin_setting( 'ml_visitor_limit' ), (int)znv_admin_setting( 'ml_visitor_window' ) ) !== true
	|| znv_rate_take( 'mailinglist', 'addresses.json', $ml_once, 1, (int)znv_admin_setting( 'ml_address_window' ) ) !== true )
	znv_ml_redirect( $ml_url_ko );
$ml_expires = time() + ML_LINK_LIFETIME;
$ml_link = $ml_folder . 'mlconfirm' . $ml_suffix . '.php?' . http_build_query( array(
	'e' => $ml_address,
	'a' => $ml_action,
	'x' => (string)$ml_expires,
	't' => znv_ml_token( $ml_site_uid, $ml_action, $ml_address, $ml_expires ),
), '', '&' );

$ml_subject = $ml_action === 'sub' ? $ml_sub_subject : $ml_unsub_subject;
// The confirmation text is the site owner's own line of mail markup; the link is ours, escaped.
$ml_body = ( $ml_action === 'sub' ? $ml_sub_text : $ml_unsub_text ) . '<br><br><a href="'
	. znv_h( $ml_link ) . '">' . znv_h( $ml_link ) . '</a>';
$ml_failure = znv_mail_send( $ml_address, $ml_subject, $ml_body, array( 'html' => true ) );
// A mail that did not leave may be asked for again at once.
if( $ml_failure !== '' )
	znv_rate_clear( 'mailinglist', 'addresses.json', $ml_once );
znv_ml_redirect( $ml_failure === '' ? $ml_url_ok : $ml_url_ko );
