<?php
// The accounts page's work before the page is written: the customer's session, the actions the
// page's forms post to the page itself (create, confirm, log in, log out, lost password, new
// password; for a logged-in customer the address, the password, the e-mail address and the
// orders), and what the account area shows. The page's start block sets $znv_acc_settings,
// $znv_acc_texts and $znv_acc_cookies, then includes this file; on its own it does nothing.
if( !defined( 'ZNV_ACCOUNT_PAGE' ) || !isset( $znv_acc_settings, $znv_acc_texts ) ) {
	http_response_code( 403 );
	exit;
}
require_once __DIR__ . '/lib.php';

// A setting of the start block, of the type of its default.
function znv_acc_setting( $key, $default ) {
	global $znv_acc_settings;
	if( !isset( $znv_acc_settings[$key] ) )
		return $default;
	$value = $znv_acc_settings[$key];
	if( is_bool( $default ) )
		return $value === true;
	if( is_int( $default ) )
		return is_int( $value ) || ( is_string( $value ) && ctype_digit( $value ) ) ? (int)$value : $default;
	return is_string( $value ) ? $value : $default;
}

// A text of the page's language, plain text.
function znv_acc_text( $key ) {
	global $znv_acc_texts;
	return isset( $znv_acc_texts[$key] ) && is_string( $znv_acc_texts[$key] ) ? $znv_acc_texts[$key] : '';
}

function znv_acc_csrf_token() {
	if( empty( $_SESSION['acc_csrf'] ) || !is_string( $_SESSION['acc_csrf'] ) )
		$_SESSION['acc_csrf'] = bin2hex( random_bytes( 32 ) );
	return $_SESSION['acc_csrf'];
}

function znv_acc_csrf_ok() {
	return znv_code_ok( isset( $_SESSION['acc_csrf'] ) ? $_SESSION['acc_csrf'] : '', znv_input( $_POST, 'acc_csrf', 128 ) );
}

// Back to the page with the outcome's code, which picks one of the page's own messages: an
// answer after a POST, so that reloading the page posts nothing again.
function znv_acc_back( $code ) {
	http_response_code( 303 );
	header( 'Cache-Control: no-store' );
	header( 'Location: ' . rawurlencode( ZNV_ACCOUNT_PAGE ) . ( $code !== '' ? '?acc_msg=' . rawurlencode( $code ) : '' ) );
	exit;
}

// The page's address for a mail. The site's own address from the publication, never the
// request's Host header, which the sender chooses: a link in a mail must lead to this site.
function znv_acc_page_link( $query ) {
	$root = znv_acc_setting( 'site_url', '/' );
	if( $root !== '/' && !preg_match( '#^https?://[^\s?\#]+/$#', $root ) )
		$root = '/';
	return $root . rawurlencode( ZNV_ACCOUNT_PAGE ) . '?' . http_build_query( $query );
}

// A one-line mail subject: the site's name and the request's title.
function znv_acc_subject( $title ) {
	$subject = trim( znv_acc_setting( 'site_name', '' ) . ' - ' . $title, " -" );
	return trim( preg_replace( '/[\x00-\x1F\x7F]+/', ' ', $subject ) );
}

// Mails a link of what to the account (to its address, or to the one given); the empty text
// when it left.
function znv_acc_mail_link( $what, $id, $account, $title, $intro, $to = null ) {
	if( !znv_acc_setting( 'sendmail', true ) )
		return 'Mail is off.';
	require_once __DIR__ . '/../common/mails.php';
	$expires = time() + ZNV_ACC_LINK_TTL;
	$link = znv_acc_page_link( array( 'acc_' . $what => $id, 'acc_e' => $expires,
		'acc_t' => znv_acc_link_code( $what, $id, $expires, $account ) ) );
	$text = trim( $intro ) . "\r\n\r\n" . $link . "\r\n";
	$error = znv_mail_send( $to === null ? $account['email'] : $to, znv_acc_subject( $title ), $text );
	if( $error !== '' )
		error_log( 'accounts: a mail to a customer failed: ' . $error );
	return $error;
}

// The logged-in customer's account, or null. A password changed since the login, an account
// switched off or removed, or a session idle for too long ends the login.
function znv_acc_current() {
	if( !isset( $_SESSION['acc_id'], $_SESSION['acc_mark'] ) )
		return null;
	$account = znv_acc_load( $_SESSION['acc_id'] );
	$idle = (int)znv_admin_setting( 'idle_time' );
	$seen = isset( $_SESSION['acc_seen'] ) ? (int)$_SESSION['acc_seen'] : 0;
	if( $account === null || empty( $account['confirmed'] ) || empty( $account['active'] )
		|| !hash_equals( znv_acc_hash_mark( $account ), (string)$_SESSION['acc_mark'] )
		|| ( $idle > 0 && time() - $seen > $idle ) ) {
		unset( $_SESSION['acc_id'], $_SESSION['acc_mark'], $_SESSION['acc_seen'] );
		return null;
	}
	$_SESSION['acc_seen'] = time();
	return $account;
}

// A password the site takes: its fewest characters, at most what bcrypt reads.
function znv_acc_password_ok( $password ) {
	$min = max( 1, znv_acc_setting( 'pwd_min_len', 6 ) );
	$length = function_exists( 'mb_strlen' ) ? mb_strlen( $password, 'UTF-8' ) : strlen( $password );
	return $length >= $min && strlen( $password ) <= ZNV_ACC_PWD_MAX;
}

// The new password of a form, typed twice and long enough; otherwise back to the page with why.
function znv_acc_posted_password() {
	$password = znv_input( $_POST, 'acc_pwd', 1024 );
	if( !hash_equals( $password, znv_input( $_POST, 'acc_pwd2', 1024 ) ) )
		znv_acc_back( 'pwddiff' );
	if( !znv_acc_password_ok( $password ) )
		znv_acc_back( 'short' );
	return $password;
}

// Sets an account's password, only while its hash is still $old (checked under the account's
// lock), confirming its address when asked. Gives the account as written, or null.
function znv_acc_set_password( $id, $old, $password, $confirm ) {
	return znv_acc_change( $id, function( $account ) use ( $password, $old, $confirm ) {
		if( !hash_equals( $old, (string)$account['hash'] ) )
			return null;
		$account['hash'] = password_hash( $password, PASSWORD_BCRYPT );
		if( $confirm )
			$account['confirmed'] = true;
		return $account;
	} );
}

// The most bytes of each of the customer's details: the forms' maxlength and the cap of a post.
function znv_acc_detail_caps() {
	return array( 'title' => 40, 'firstname' => 100, 'lastname' => 100, 'company' => 150,
		'address' => 300, 'city' => 100, 'zip' => 20, 'state' => 100, 'country' => 2, 'phone' => 40 );
}

// The customer's details as the forms post them, each capped and checked: null when one the
// site asks for is missing or one the page never offers was posted. The account's creation and
// the change of address take the same details.
function znv_acc_posted_details() {
	$details = array();
	foreach( znv_acc_detail_caps() as $name => $max )
		$details[$name] = trim( preg_replace( '/[\x00-\x1F\x7F]+/', ' ', znv_input( $_POST, 'acc_' . $name, $max ) ) );
	if( $details['firstname'] === '' || $details['lastname'] === '' )
		return null;
	// Fields the site does not ask for stay empty.
	if( !znv_acc_setting( 'title_used', false ) )
		$details['title'] = '';
	elseif( $details['title'] !== '' && !in_array( $details['title'], znv_acc_titles(), true ) )
		return null;
	if( !znv_acc_setting( 'company_used', false ) )
		$details['company'] = '';
	if( !znv_acc_setting( 'phone_used', false ) )
		$details['phone'] = '';
	elseif( znv_acc_setting( 'phone_mandatory', false ) && $details['phone'] === '' )
		return null;
	$country = strtoupper( $details['country'] );
	$countries = znv_acc_countries();
	if( $country !== '' && ( !preg_match( '/^[A-Z]{2}$/', $country ) || ( count( $countries ) > 0 && !isset( $countries[$country] ) ) ) )
		return null;
	$details['country'] = $country;
	// A state only for the countries whose state the shop asks.
	if( $country === '' || !in_array( $country, znv_acc_state_countries(), true ) )
		$details['state'] = '';
	return $details;
}

// The person titles the forms offer.
function znv_acc_titles() {
	return array_values( array_filter( array( znv_acc_text( 'user_mr' ), znv_acc_text( 'user_mrs' ), znv_acc_text( 'user_miss' ) ), 'strlen' ) );
}

// The countries whose state the shop asks ("BR;CA;US;IT;").
function znv_acc_state_countries() {
	$codes = array();
	foreach( explode( ';', znv_acc_setting( 'state_countries', '' ) ) as $code ) {
		$code = strtoupper( trim( $code ) );
		if( preg_match( '/^[A-Z]{2}$/', $code ) )
			$codes[] = $code;
	}
	return $codes;
}

// The logged-in customer's account for an action that needs one; else back to the page, whose
// login form shows again.
function znv_acc_require_login() {
	$account = znv_acc_current();
	if( $account === null )
		znv_acc_back( 'invalid' );
	return $account;
}

// The account's password typed again before a change of the password or of the e-mail: wrong
// ones count as failed logins, so that a session left open does not let anybody guess it.
function znv_acc_require_password( $account, $password ) {
	if( znv_lockout_take( 'accounts' ) > 0 )
		znv_acc_back( 'locked' );
	if( !password_verify( $password, (string)$account['hash'] ) ) {
		sleep( max( 0, (int)znv_admin_setting( 'fail_delay' ) ) );
		znv_acc_back( znv_lockout_for( 'accounts' ) > 0 ? 'locked' : 'wrongpwd' );
	}
	znv_lockout_clear( 'accounts' );
}

// ---------------------------------------------------------------- actions

function znv_acc_do_create() {
	$email = znv_acc_email( znv_input( $_POST, 'acc_email', 254 ) );
	$password = znv_input( $_POST, 'acc_pwd', 1024 );
	$details = znv_acc_posted_details();
	if( $email === '' || $details === null )
		znv_acc_back( 'invalid' );
	if( znv_acc_setting( 'accept_terms', '' ) !== '' && znv_input( $_POST, 'acc_terms', 8 ) !== '1' )
		znv_acc_back( 'invalid' );
	if( !hash_equals( $password, znv_input( $_POST, 'acc_pwd2', 1024 ) ) )
		znv_acc_back( 'pwddiff' );
	if( !znv_acc_password_ok( $password ) )
		znv_acc_back( 'short' );
	$account = array_merge( $details, array(
		'email' => $email,
		'hash' => password_hash( $password, PASSWORD_BCRYPT ),
		'created' => time(),
		'confirmed' => false,
		'active' => !znv_acc_setting( 'deactivate_new', false ),
		'coupons' => array(),
		'mailed' => time(),
	) );
	// An address that has an account already gets the same answer: the form does not tell
	// who is a customer.
	if( znv_acc_create( $account ) ) {
		znv_acc_mail_link( 'confirm', znv_acc_id( $email ), $account, znv_acc_text( 'create_account_request' ),
			znv_acc_text( 'confirm_request_msg' ) );
	}
	znv_acc_back( 'created' );
}

function znv_acc_do_login() {
	$email = znv_acc_email( znv_input( $_POST, 'acc_email', 254 ) );
	$password = znv_input( $_POST, 'acc_pwd', 1024 );
	// The attempt counts before the password is checked, under one lock with the check of the
	// limit: logins sent at once cannot all be tried.
	if( znv_lockout_take( 'accounts' ) > 0 )
		znv_acc_back( 'locked' );
	$account = $email !== '' ? znv_acc_load( znv_acc_id( $email ) ) : null;
	// A missing account costs one bcrypt round too, so that the time of the answer tells nothing.
	if( $account !== null )
		$good = password_verify( $password, (string)$account['hash'] );
	else
		$good = password_hash( $password, PASSWORD_BCRYPT ) === '';
	if( !$good ) {
		sleep( max( 0, (int)znv_admin_setting( 'fail_delay' ) ) );
		znv_acc_back( znv_lockout_for( 'accounts' ) > 0 ? 'locked' : 'login' );
	}
	znv_lockout_clear( 'accounts' );
	if( empty( $account['confirmed'] ) )
		znv_acc_back( 'unconfirmed' );
	if( empty( $account['active'] ) )
		znv_acc_back( 'inactive' );
	// A new session id, so that an id planted before the login is worth nothing.
	session_regenerate_id( true );
	$_SESSION = array( 'acc_id' => znv_acc_id( $email ), 'acc_mark' => znv_acc_hash_mark( $account ),
		'acc_seen' => time(), 'acc_csrf' => bin2hex( random_bytes( 32 ) ) );
	znv_acc_back( '' );
}

function znv_acc_do_logout() {
	global $znv_acc_cookies;
	$_SESSION = array();
	$params = session_get_cookie_params();
	if( PHP_VERSION_ID >= 70300 ) {
		setcookie( session_name(), '', array( 'expires' => time() - 42000, 'path' => $params['path'],
			'secure' => $params['secure'], 'httponly' => true, 'samesite' => 'Strict' ) );
	} else {
		setcookie( session_name(), '', time() - 42000, $params['path'], '', $params['secure'], true );
	}
	session_destroy();
	// The customer's details that the shop's pages may keep go with the login.
	$details = isset( $znv_acc_cookies['cookie_account_inf'] ) ? (string)$znv_acc_cookies['cookie_account_inf'] : '';
	if( preg_match( '/^[A-Za-z0-9_-]{1,64}$/', $details ) && isset( $_COOKIE[$details] ) )
		setcookie( $details, '', time() - 42000, '/' );
	znv_acc_back( 'logout' );
}

function znv_acc_do_lost() {
	$email = znv_acc_email( znv_input( $_POST, 'acc_email', 254 ) );
	$id = $email !== '' ? znv_acc_id( $email ) : '';
	$now = time();
	$send = false;
	$account = $id !== '' ? znv_acc_change( $id, function( $account ) use ( $now, &$send ) {
		if( isset( $account['mailed'] ) && $now - (int)$account['mailed'] < ZNV_ACC_MAIL_GAP )
			return null;
		$send = true;
		$account['mailed'] = $now;
		return $account;
	} ) : null;
	if( $send && $account !== null )
		znv_acc_mail_link( 'reset', $id, $account, znv_acc_text( 'reset_pwd_request' ), znv_acc_text( 'confirm_request_msg' ) );
	// The same answer for every address: the form does not tell who is a customer.
	znv_acc_back( 'sent' );
}

function znv_acc_do_reset() {
	$id = znv_input( $_POST, 'acc_id', 64 );
	$account = znv_acc_link_account( 'reset', $id, znv_input( $_POST, 'acc_e', 12 ), znv_input( $_POST, 'acc_t', 128 ) );
	if( $account === null )
		znv_acc_back( 'token' );
	$password = znv_acc_posted_password();
	// The link works once: a password set in between spends it. It came by mail: the address is
	// the customer's.
	$changed = znv_acc_set_password( $id, (string)$account['hash'], $password, true );
	znv_acc_back( $changed !== null ? 'pwdchanged' : 'token' );
}

// The customer's details, checked as at the account's creation.
function znv_acc_do_address() {
	$account = znv_acc_require_login();
	$details = znv_acc_posted_details();
	if( $details === null )
		znv_acc_back( 'invalid' );
	$changed = znv_acc_change( znv_acc_id( $account['email'] ), function( $account ) use ( $details ) {
		return array_merge( $account, $details );
	} );
	znv_acc_back( $changed !== null ? 'saved' : 'failed' );
}

// A new password: the current one first, the new one twice. Every other session of the account
// ends with the old hash; this one goes on under a new id.
function znv_acc_do_password() {
	$account = znv_acc_require_login();
	znv_acc_require_password( $account, znv_input( $_POST, 'acc_cur', 1024 ) );
	$password = znv_acc_posted_password();
	// The password checked above must still be the account's.
	$changed = znv_acc_set_password( znv_acc_id( $account['email'] ), (string)$account['hash'], $password, false );
	if( $changed === null )
		znv_acc_back( 'failed' );
	session_regenerate_id( true );
	$_SESSION['acc_mark'] = znv_acc_hash_mark( $changed );
	$_SESSION['acc_csrf'] = bin2hex( random_bytes( 32 ) );
	znv_acc_back( 'pwdchanged' );
}

// A new e-mail address: the current password and the new address, which receives a link. The
// account moves once the link comes back. An address that has an account already gets the same
// answer and no mail: the form does not tell who is a customer.
function znv_acc_do_email() {
	$account = znv_acc_require_login();
	znv_acc_require_password( $account, znv_input( $_POST, 'acc_pwd', 1024 ) );
	$email = znv_acc_email( znv_input( $_POST, 'acc_email', 254 ) );
	if( $email === '' || $email === $account['email'] )
		znv_acc_back( 'invalid' );
	$id = znv_acc_id( $account['email'] );
	$now = time();
	$free = znv_acc_load( znv_acc_id( $email ) ) === null;
	// One request in a few minutes, whatever the address: nobody floods another's mailbox.
	$asked = znv_acc_change( $id, function( $account ) use ( $email, $now ) {
		if( isset( $account['email_mailed'] ) && $now - (int)$account['email_mailed'] < ZNV_ACC_MAIL_GAP )
			return null;
		$account['email_mailed'] = $now;
		$account['email_new'] = $email;
		return $account;
	} );
	if( $asked === null )
		znv_acc_back( 'failed' );
	if( $free )
		znv_acc_mail_link( 'move', $id, $asked, znv_acc_text( 'change_email_request' ), znv_acc_text( 'confirm_request_msg' ), $email );
	znv_acc_back( 'emailsent' );
}

// The link of a new e-mail address: the account's file takes the new address's name, under the
// locks of both files. The link names the current address and the new one, so that it works
// once; it fails when the new address has an account by then.
function znv_acc_do_move() {
	$id = znv_input( $_GET, 'acc_move', 64 );
	$expires = znv_input( $_GET, 'acc_e', 12 );
	$code = znv_input( $_GET, 'acc_t', 128 );
	$account = znv_acc_link_account( 'move', $id, $expires, $code );
	$email = $account !== null && isset( $account['email_new'] ) ? znv_acc_email( $account['email_new'] ) : '';
	if( $email === '' )
		znv_acc_back( 'token' );
	$to = znv_acc_id( $email );
	$moved = znv_acc_move( $id, $to, function( $account ) use ( $id, $expires, $code, $email ) {
		// Checked again under the locks: a request or a move in between spends the link.
		if( !isset( $account['email_new'] ) || $account['email_new'] !== $email
			|| !znv_code_ok( znv_acc_link_code( 'move', $id, $expires, $account ), $code ) )
			return null;
		unset( $account['email_new'], $account['email_mailed'] );
		$account['email'] = $email;
		// The link came to the new address: it is the customer's.
		$account['confirmed'] = true;
		return $account;
	} );
	if( $moved === null )
		znv_acc_back( 'failed' );
	// The session of the account (the link opened where the customer is logged in) follows it.
	if( isset( $_SESSION['acc_id'] ) && $_SESSION['acc_id'] === $id ) {
		session_regenerate_id( true );
		$_SESSION['acc_id'] = $to;
	}
	znv_acc_back( 'emailchanged' );
}

// Cancels an order still waiting for its payment, or confirms the receipt of one on its way:
// only an order of the customer's own confirmed address, and only from a status that allows
// it.
function znv_acc_do_order( $what ) {
	$account = znv_acc_require_login();
	$oid = znv_input( $_POST, 'acc_oid', 32 );
	$own = false;
	foreach( znv_acc_orders( $account['email'] ) as $order )
		$own = $own || $order['oid'] === $oid;
	if( !$own )
		znv_acc_back( 'invalid' );
	$email = $account['email'];
	$statuses = znv_order_statuses();
	$changed = znv_order_set_status( $oid, $what === 'cancel' ? 'cancelled' : 'completed', function( $order ) use ( $email, $statuses, $what ) {
		$status = isset( $order['status'] ) && is_string( $order['status'] ) ? $order['status'] : '';
		return isset( $order['email'] ) && strtolower( (string)$order['email'] ) === $email
			&& isset( $statuses[$status] ) && $statuses[$status][$what] === true;
	} );
	if( $changed === null )
		znv_acc_back( 'invalid' );
	if( $what === 'receipt' && znv_acc_setting( 'notify_received_order', true ) )
		znv_acc_notify_receipt( $oid, $email );
	znv_acc_back( $what === 'cancel' ? 'cancelled' : 'completed' );
}

// Tells the shop that a customer confirmed the receipt of an order (the addresses that receive
// the orders, else the page's order address).
function znv_acc_notify_receipt( $oid, $email ) {
	if( !znv_acc_setting( 'sendmail', true ) )
		return;
	require_once __DIR__ . '/../common/mails.php';
	$recipients = znv_config( 'order_recipients' );
	if( !is_array( $recipients ) || count( $recipients ) === 0 )
		$recipients = preg_split( '/[,;]/', znv_acc_setting( 'admin_email', '' ) );
	$to = array();
	foreach( (array)$recipients as $address ) {
		$address = trim( (string)$address );
		if( znv_mail_address_ok( $address ) )
			$to[] = $address;
	}
	if( count( $to ) === 0 )
		return;
	$text = 'The customer ' . $email . ' confirmed the receipt of the order ' . $oid . ".\r\n";
	$root = znv_acc_setting( 'site_url', '/' );
	if( preg_match( '#^https?://[^\s?\#]+/$#', $root ) )
		$text .= "\r\n" . $root . '_iserv/qxsc/so.php?oid=' . rawurlencode( $oid ) . '&t=' . getCtr( 'so:', $oid ) . "\r\n";
	$error = znv_mail_send( $to, znv_acc_subject( 'Order ' . $oid . ': ' . znv_order_status_label( 'completed' ) ), $text,
		array( 'replyto' => $email ) );
	if( $error !== '' )
		error_log( 'accounts: the receipt mail of the order ' . $oid . ' failed: ' . $error );
}

// A confirmation link of a new account.
function znv_acc_do_confirm() {
	$id = znv_input( $_GET, 'acc_confirm', 64 );
	$account = znv_acc_link_account( 'confirm', $id, znv_input( $_GET, 'acc_e', 12 ), znv_input( $_GET, 'acc_t', 128 ) );
	if( $account === null )
		znv_acc_back( 'token' );
	znv_acc_change( $id, function( $account ) {
		$account['confirmed'] = true;
		return $account;
	} );
	znv_acc_back( empty( $account['active'] ) ? 'inactive' : 'confirmed' );
}

// ---------------------------------------------------------------- the request

header( 'Cache-Control: no-store, private' );
// The page's own forms take passwords: no other site may frame it.
header( 'X-Frame-Options: SAMEORIGIN' );
header( "Content-Security-Policy: frame-ancestors 'self'" );
header( 'Referrer-Policy: same-origin' );
// Over HTTPS before the session's cookie is ever sent.
znv_https_redirect();
znv_admin_time_zone();
// The customer's session, apart from the administration's.
znv_session_start( 'znvacct' );

$znv_acc_method = isset( $_SERVER['REQUEST_METHOD'] ) ? (string)$_SERVER['REQUEST_METHOD'] : 'GET';
$znv_acc_action = $znv_acc_method === 'POST' ? znv_input( $_POST, 'acc_do', 16 ) : '';
if( $znv_acc_action !== '' ) {
	// Every form of the area carries the session's token: a request without it was not made by
	// this page.
	if( !znv_acc_csrf_ok() ) {
		http_response_code( 403 );
		header( 'Content-Type: text/plain; charset=utf-8' );
		echo 'Forbidden';
		exit;
	}
	$znv_acc_actions = array( 'create' => 'znv_acc_do_create', 'login' => 'znv_acc_do_login',
		'logout' => 'znv_acc_do_logout', 'lost' => 'znv_acc_do_lost', 'reset' => 'znv_acc_do_reset',
		'address' => 'znv_acc_do_address', 'password' => 'znv_acc_do_password', 'email' => 'znv_acc_do_email' );
	if( $znv_acc_action === 'cancel' || $znv_acc_action === 'receipt' )
		znv_acc_do_order( $znv_acc_action );
	if( !isset( $znv_acc_actions[$znv_acc_action] ) )
		znv_acc_back( 'invalid' );
	call_user_func( $znv_acc_actions[$znv_acc_action] );
}
if( isset( $_GET['acc_confirm'] ) )
	znv_acc_do_confirm();
if( isset( $_GET['acc_move'] ) )
	znv_acc_do_move();

// What the area shows.
$znv_acc = array(
	'csrf' => znv_acc_csrf_token(),
	'page' => ZNV_ACCOUNT_PAGE,
	'account' => znv_acc_current(),
	'msg' => znv_input( $_GET, 'acc_msg', 16 ),
	'reset' => null,
	'orders' => array(),
	'coupons' => array(),
);
if( $znv_acc['account'] === null && isset( $_GET['acc_reset'] ) ) {
	$znv_acc_reset = array( 'id' => znv_input( $_GET, 'acc_reset', 64 ), 'e' => znv_input( $_GET, 'acc_e', 12 ),
		't' => znv_input( $_GET, 'acc_t', 128 ) );
	if( znv_acc_link_account( 'reset', $znv_acc_reset['id'], $znv_acc_reset['e'], $znv_acc_reset['t'] ) !== null )
		$znv_acc['reset'] = $znv_acc_reset;
	else
		$znv_acc['msg'] = 'token';
}
if( $znv_acc['account'] !== null ) {
	$znv_acc['orders'] = znv_acc_orders( $znv_acc['account']['email'] );
	if( znv_acc_setting( 'use_coupons', false ) && isset( $znv_acc['account']['coupons'] ) && is_array( $znv_acc['account']['coupons'] ) )
		$znv_acc['coupons'] = $znv_acc['account']['coupons'];
}
// The messages of the outcomes; any other code shows nothing.
$znv_acc_messages = array(
	'created' => array( 'ok', 'new_user_link_confirm' ),
	'confirmed' => array( 'ok', 'create_account_ok' ),
	'login' => array( 'error', 'login_error' ),
	'locked' => array( 'error', 'login_error' ),
	'unconfirmed' => array( 'error', 'email_link_confirm' ),
	'inactive' => array( 'error', 'create_account_ko' ),
	'logout' => array( 'ok', 'action_success' ),
	'sent' => array( 'ok', 'pwd_link_confirm' ),
	'pwdchanged' => array( 'ok', 'pwd_changed' ),
	'pwddiff' => array( 'error', 'pwd_different' ),
	'short' => array( 'error', 'action_failure' ),
	'invalid' => array( 'error', 'action_failure' ),
	'token' => array( 'error', 'action_failure' ),
	'wrongpwd' => array( 'error', 'login_error' ),
	'failed' => array( 'error', 'action_failure' ),
	'saved' => array( 'ok', 'action_success' ),
	'emailsent' => array( 'ok', 'email_link_confirm' ),
	'emailchanged' => array( 'ok', 'action_success' ),
	'cancelled' => array( 'ok', 'action_success' ),
	'completed' => array( 'ok', 'action_success' ),
);
$znv_acc['message'] = isset( $znv_acc_messages[$znv_acc['msg']] ) ? $znv_acc_messages[$znv_acc['msg']] : null;

// The countries the shop sells to, code => name in the page's language ("countries-xx.txt" of
// this folder, "CODE;Name" lines); a code without a name shows as the code.
function znv_acc_countries() {
	$codes = array();
	foreach( explode( ';', znv_acc_setting( 'sale_countries', '' ) ) as $code ) {
		$code = strtoupper( trim( $code ) );
		if( preg_match( '/^[A-Z]{2}$/', $code ) )
			$codes[$code] = $code;
	}
	$lang = strtolower( znv_acc_setting( 'lang', 'en' ) );
	$file = __DIR__ . '/countries-' . ( preg_match( '/^[a-z]{2,3}$/', $lang ) ? $lang : 'en' ) . '.txt';
	if( !is_file( $file ) )
		$file = __DIR__ . '/countries-en.txt';
	$lines = is_file( $file ) ? preg_split( '/\r\n|\n|\r/', (string)file_get_contents( $file ) ) : array();
	foreach( $lines as $line ) {
		$parts = explode( ';', $line, 2 );
		if( count( $parts ) === 2 && isset( $codes[$parts[0]] ) )
			$codes[$parts[0]] = trim( $parts[1] );
	}
	return $codes;
}

// The status of an order in the page's words (the shop's list, common/com.php); a site without
// that text shows the shop's own word, a status the list lacks as it is stored.
function znv_acc_status_text( $status ) {
	$statuses = znv_order_statuses();
	if( !isset( $statuses[$status] ) )
		return (string)$status;
	$text = znv_acc_text( $statuses[$status]['text'] );
	return $text !== '' ? $text : $statuses[$status]['label'];
}

// The button that confirms an order's receipt: the page's "Received", which names the status
// it leads to; a site without that text shows the word in English rather than the view's longer
// "Received by the customer".
function znv_acc_receipt_label() {
	$text = znv_acc_text( 'received' );
	return $text !== '' ? $text : 'Received';
}

// A date as the site writes them.
function znv_acc_date( $time ) {
	return date( znv_acc_setting( 'usdate', false ) ? 'm/d/Y' : 'd/m/Y', (int)$time );
}

// A coupon's "yyyymmdd" expiry as the site writes dates; '' for none.
function znv_acc_day( $day ) {
	if( !znv_acc_day_ok( $day ) || $day === '' )
		return '';
	$y = substr( $day, 0, 4 );
	$m = substr( $day, 4, 2 );
	$d = substr( $day, 6, 2 );
	return znv_acc_setting( 'usdate', false ) ? $m . '/' . $d . '/' . $y : $d . '/' . $m . '/' . $y;
}

// The label of a field asked twice: the site's text with the field's name for its "%s".
function znv_acc_confirm_label( $name ) {
	$label = znv_acc_text( 'confirm' );
	$at = strpos( $label, '%s' );
	return $at === false ? $name : substr( $label, 0, $at ) . $name . substr( $label, $at + 2 );
}

// The fields of the customer's details as the creation and the change of address show them,
// the same fields with the same caps: $prefix names their ids, $values fills them in.
function znv_acc_detail_fields( $prefix, $values ) {
	$caps = znv_acc_detail_caps();
	$value = function( $name ) use ( $values ) {
		return isset( $values[$name] ) && is_string( $values[$name] ) ? $values[$name] : '';
	};
	$html = '';
	$titles = znv_acc_titles();
	if( znv_acc_setting( 'title_used', false ) && count( $titles ) > 0 ) {
		$html .= '<select name="acc_title" id="' . $prefix . '-title" aria-label="' . znv_h( implode( ' / ', $titles ) ) . '">';
		foreach( $titles as $title )
			$html .= '<option value="' . znv_h( $title ) . '"' . ( $title === $value( 'title' ) ? ' selected' : '' ) . '>' . znv_h( $title ) . '</option>';
		$html .= "</select>\n";
	}
	$fields = array( array( 'firstname', 'user_firstname', 'text', true ), array( 'lastname', 'user_lastname', 'text', true ) );
	if( znv_acc_setting( 'company_used', false ) )
		$fields[] = array( 'company', 'user_company', 'text', false );
	$fields[] = array( 'address', 'user_address', 'text', false );
	$fields[] = array( 'zip', 'user_zip', 'text', false );
	$fields[] = array( 'city', 'user_city', 'text', false );
	foreach( $fields as $field )
		$html .= znv_acc_detail_input( $prefix, $field[0], $field[1], $field[2], $field[3], $caps[$field[0]], $value( $field[0] ) );
	$country = $value( 'country' ) !== '' ? $value( 'country' ) : znv_acc_setting( 'default_country', '' );
	$html .= '<label for="' . $prefix . '-country">' . znv_h( znv_acc_text( 'user_country' ) ) . "</label>\n"
		. '<select id="' . $prefix . '-country" name="acc_country">';
	foreach( znv_acc_countries() as $code => $name )
		$html .= '<option value="' . znv_h( $code ) . '"' . ( $code === $country ? ' selected' : '' ) . '>' . znv_h( $name ) . '</option>';
	$html .= "</select>\n";
	if( count( znv_acc_state_countries() ) > 0 ) {
		$html .= '<div class="znv-acc-state">'
			. znv_acc_detail_input( $prefix, 'state', 'user_state', 'text', false, $caps['state'], $value( 'state' ) ) . "</div>\n";
	}
	if( znv_acc_setting( 'phone_used', false ) ) {
		$html .= znv_acc_detail_input( $prefix, 'phone', 'user_phone', 'tel', znv_acc_setting( 'phone_mandatory', false ),
			$caps['phone'], $value( 'phone' ) );
	}
	return $html;
}

function znv_acc_detail_input( $prefix, $name, $text, $type, $required, $max, $value ) {
	return '<label for="' . $prefix . '-' . $name . '">' . znv_h( znv_acc_text( $text ) ) . "</label>\n"
		. '<input class="input-xlarge" type="' . $type . '" id="' . $prefix . '-' . $name . '" name="acc_' . $name . '" maxlength="' . (int)$max . '"'
		. ( $value !== '' ? ' value="' . znv_h( $value ) . '"' : '' ) . ( $required ? ' required' : '' ) . ">\n";
}

// The customer's details as the area shows them, one line each, plain text.
function znv_acc_detail_lines( $account ) {
	$get = function( $name ) use ( $account ) {
		return isset( $account[$name] ) && is_string( $account[$name] ) ? trim( $account[$name] ) : '';
	};
	$countries = znv_acc_countries();
	$country = $get( 'country' );
	$lines = array(
		trim( $get( 'title' ) . ' ' . $get( 'firstname' ) . ' ' . $get( 'lastname' ) ),
		$get( 'company' ),
		$get( 'address' ),
		trim( $get( 'zip' ) . ' ' . $get( 'city' ) ),
		trim( $get( 'state' ) . ' ' . ( isset( $countries[$country] ) ? $countries[$country] : $country ) ),
		$get( 'phone' ),
	);
	return array_values( array_filter( $lines, 'strlen' ) );
}
