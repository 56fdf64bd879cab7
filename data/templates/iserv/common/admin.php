<?php
// The administration page of the site's server services: the merchant logs in with the login
// and password set in the program and opens the views of the services the site uses. The
// password is checked against the bcrypt hash of config.php; nothing here holds a secret.
require_once __DIR__ . '/com.php';
require_once __DIR__ . '/settings.php';
require_once __DIR__ . '/flatfile.php';

define( 'ZNV_ADMIN', true );

// What the publication wrote about the site. Each value is a whole literal; a file that was
// never filled in offers no view and shows plain amounts.
define( 'ZNV_HAS_ORDERS', '%HAS_ORDERS%' === true );
define( 'ZNV_HAS_STOCK', '%HAS_STOCK%' === true );
define( 'ZNV_HAS_DLFILES', '%HAS_DLFILES%' === true );
define( 'ZNV_HAS_ATTACHMENTS', '%HAS_ATTACHMENTS%' === true );
define( 'ZNV_HAS_ACCOUNTS', '%HAS_ACCOUNTS%' === true );
define( 'ZNV_CURR_DECIMALS', max( 0, min( 6, (int)'%SC_LOCAL_CURRDEC%' ) ) );
define( 'ZNV_CURR_FORMAT', (string)'%SC_LOCAL_CURRFORMAT%' );
define( 'ZNV_DECIMAL_SEP', (string)'%SC_LOCAL_DECIMALSEP%' === ',' ? ',' : '.' );
define( 'ZNV_MERCHANT_FROM', (string)'%MERCHANT_FROM%' );

// An amount as the shop shows it: the site's decimals and separator, inside the currency
// format where "{P}" stands for the number. Plain text: put it through znv_h() for HTML.
function znv_admin_amount( $amount ) {
	$number = number_format( (float)$amount, ZNV_CURR_DECIMALS, ZNV_DECIMAL_SEP, '' );
	$format = ZNV_CURR_FORMAT;
	if( $format === '' || strpos( $format, '{P}' ) === false )
		return $number;
	return str_replace( '{P}', $number, $format );
}

// ---------------------------------------------------------------- session

function znv_admin_logout() {
	$_SESSION = array();
	if( ini_get( 'session.use_cookies' ) ) {
		$params = session_get_cookie_params();
		if( PHP_VERSION_ID >= 70300 ) {
			setcookie( session_name(), '', array( 'expires' => time() - 42000, 'path' => $params['path'],
				'domain' => $params['domain'], 'secure' => $params['secure'], 'httponly' => true,
				'samesite' => 'Strict' ) );
		} else {
			setcookie( session_name(), '', time() - 42000, $params['path'], $params['domain'], $params['secure'], true );
		}
	}
	session_destroy();
}

// The address of this page with a view; only the names of the table below ever get here.
function znv_admin_url( $view = '' ) {
	return 'admin.php' . ( $view !== '' ? '?view=' . rawurlencode( $view ) : '' );
}

function znv_admin_redirect( $view ) {
	http_response_code( 303 );
	header( 'Location: ' . znv_admin_url( $view ) );
	exit;
}

// ---------------------------------------------------------------- the request

znv_admin_time_zone();
header( 'Content-Type: text/html; charset=utf-8' );
header( 'Cache-Control: no-store' );
header( 'X-Content-Type-Options: nosniff' );
header( 'X-Frame-Options: DENY' );
header( 'Referrer-Policy: no-referrer' );
header( "Content-Security-Policy: default-src 'self'; style-src 'self' 'unsafe-inline'; frame-ancestors 'none'; form-action 'self'" );
header( 'X-Robots-Tag: noindex, nofollow' );
// Over HTTPS before the session's cookie is ever sent.
znv_https_redirect();

// The views, each a file of its service. Which are offered follows the site's settings.
$znv_views = array(
	'orders' => array( 'Orders', '../qxsc/bo.php', ZNV_HAS_ORDERS ),
	'stock' => array( 'Stock', '../qxsc/bo-stock.php', ZNV_HAS_STOCK ),
	'dlfiles' => array( 'Download files', '../dlfiles/bo.php', ZNV_HAS_DLFILES ),
	'dlstats' => array( 'Download statistics', '../dlfiles/bo-stats.php', ZNV_HAS_DLFILES ),
	'accounts' => array( 'Customer accounts', '../accounts/bo.php', ZNV_HAS_ACCOUNTS ),
	'form2mail' => array( 'Form submissions', '../form2mail/bo.php', ZNV_HAS_ATTACHMENTS ),
	// The publication writes the comments' view only for a site whose pages take comments.
	'comments' => array( 'Comments', '../blog/bo.php', is_file( __DIR__ . '/../blog/bo.php' ) ),
);

$znv_status = 200;
$znv_message = '';
$znv_posted_login = '';

znv_session_start();

$znv_view = znv_input( $_GET, 'view', 32 );
if( !isset( $znv_views[$znv_view] ) )
	$znv_view = '';

// A login in the address would end up in logs, histories and referrers: only the form's POST
// logs in.
if( isset( $_GET['dlogin'] ) || isset( $_GET['dpwd'] ) ) {
	$znv_status = 403;
	$znv_message = 'A login in the address is not accepted: log in with the form.';
}

// An administrator idle for too long is logged out.
if( znv_admin_logged_in() ) {
	$idle = (int)znv_admin_setting( 'idle_time' );
	$seen = isset( $_SESSION['znv_seen'] ) ? (int)$_SESSION['znv_seen'] : 0;
	if( $idle > 0 && time() - $seen > $idle ) {
		znv_admin_logout();
		znv_session_start();
		$znv_message = 'The session has ended: please log in again.';
	} else {
		$_SESSION['znv_seen'] = time();
	}
}

$znv_method = isset( $_SERVER['REQUEST_METHOD'] ) ? (string)$_SERVER['REQUEST_METHOD'] : 'GET';
if( $znv_method === 'POST' && $znv_status === 200 ) {
	// Every form of the page and of its views carries the session's token; a request without it
	// was not made by this page.
	if( !znv_csrf_ok() ) {
		http_response_code( 403 );
		echo 'Forbidden';
		exit;
	}
	$znv_action = znv_input( $_POST, 'znv_action', 16 );
	if( $znv_action === 'logout' ) {
		znv_admin_logout();
		znv_admin_redirect( '' );
	}
	if( $znv_action === 'login' ) {
		$znv_posted_login = znv_input( $_POST, 'dlogin', 256 );
		$password = znv_input( $_POST, 'dpwd', 1024 );
		// The attempt counts before the password is checked, under one lock with the check of the
		// limit: logins sent at once cannot all be tried.
		$locked = znv_lockout_take( 'common' );
		if( $locked > 0 ) {
			$znv_status = 429;
			header( 'Retry-After: ' . $locked );
			$znv_message = 'Too many failed logins: try again in ' . (int)ceil( $locked / 60 ) . ' minutes.';
		} else {
			$hash = znv_config( 'admin_hash' );
			$login = znv_config( 'admin_login' );
			// Both checks always run, so that the answer's time tells nothing about the login.
			$passwordOk = is_string( $hash ) && $hash !== '' && password_verify( $password, $hash );
			$loginOk = is_string( $login ) && $login !== '' && hash_equals( $login, $znv_posted_login );
			if( $passwordOk && $loginOk ) {
				znv_lockout_clear( 'common' );
				// A new session id, so that an id planted before the login is worth nothing.
				session_regenerate_id( true );
				$_SESSION = array( 'znv_admin' => $login, 'znv_seen' => time() );
				znv_admin_redirect( $znv_view );
			}
			sleep( max( 0, (int)znv_admin_setting( 'fail_delay' ) ) );
			$znv_message = 'The login or the password is wrong.';
		}
	}
}

$znv_logged_in = znv_admin_logged_in();

// The view runs before the page is written, so that it may still send headers (a download,
// a redirect after an action); its output goes into the page.
$znv_view_html = '';
if( $znv_logged_in && $znv_view !== '' ) {
	$znv_file = __DIR__ . '/' . $znv_views[$znv_view][1];
	if( !$znv_views[$znv_view][2] || !is_file( $znv_file ) ) {
		$znv_view_html = '<p class="note">This view is not available on this site.</p>';
	} else {
		$znv_view_url = znv_admin_url( $znv_view );
		ob_start();
		include $znv_file;
		$znv_view_html = ob_get_clean();
	}
}

http_response_code( $znv_status );
?><!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<meta name="robots" content="noindex, nofollow">
<title>Site administration</title>
<style>
body { margin: 0; font: 15px/1.5 system-ui, -apple-system, "Segoe UI", Roboto, Arial, sans-serif; color: #222; background: #f4f5f7; }
header { background: #2d3e50; color: #fff; padding: 12px 24px; display: flex; align-items: center; justify-content: space-between; flex-wrap: wrap; gap: 8px; }
header h1 { font-size: 20px; margin: 0; font-weight: 600; }
main { max-width: 1000px; margin: 24px auto; padding: 0 16px; }
.box { background: #fff; border: 1px solid #dde1e6; border-radius: 6px; padding: 20px 24px; margin-bottom: 20px; }
label { display: block; margin: 12px 0 4px; font-weight: 600; }
input[type=text], input[type=password] { width: 100%; max-width: 320px; padding: 7px 9px; border: 1px solid #b8c0ca; border-radius: 4px; font: inherit; box-sizing: border-box; }
button { margin-top: 16px; padding: 7px 18px; border: 0; border-radius: 4px; background: #2f6fd1; color: #fff; font: inherit; cursor: pointer; }
header button { margin: 0; background: #51657a; }
nav ul { list-style: none; margin: 0; padding: 0; display: flex; flex-wrap: wrap; gap: 8px; }
nav a { display: inline-block; padding: 6px 14px; border-radius: 4px; background: #e6ecf3; color: #1d3b5c; text-decoration: none; }
nav a.current { background: #2f6fd1; color: #fff; }
.message { padding: 10px 14px; border-radius: 4px; background: #fdecea; color: #8a1c12; border: 1px solid #f3c3bd; }
.note { color: #5b6570; }
.sender { font-size: 13px; opacity: .85; }
</style>
</head>
<body>
<header>
<h1>Site administration</h1>
<?php if( $znv_logged_in ) { ?>
<form method="post" action="<?php echo znv_h( znv_admin_url() ); ?>">
<?php echo znv_csrf_field(); ?>
<input type="hidden" name="znv_action" value="logout">
<button type="submit">Log out</button>
</form>
<?php } ?>
</header>
<main>
<?php if( $znv_message !== '' ) { ?>
<p class="message" role="alert"><?php echo znv_h( $znv_message ); ?></p>
<?php } ?>
<?php if( !$znv_logged_in ) { ?>
<section class="box">
<h2>Log in</h2>
<?php if( (string)znv_config( 'admin_hash' ) === '' ) { ?>
<p class="note">No administrator password is set for this site: set one in the program and publish the site again.</p>
<?php } ?>
<form method="post" action="<?php echo znv_h( znv_admin_url( $znv_view ) ); ?>" autocomplete="off">
<?php echo znv_csrf_field(); ?>
<input type="hidden" name="znv_action" value="login">
<label for="dlogin">Login</label>
<input type="text" id="dlogin" name="dlogin" value="<?php echo znv_h( $znv_posted_login ); ?>" required autofocus>
<label for="dpwd">Password</label>
<input type="password" id="dpwd" name="dpwd" required>
<button type="submit">Log in</button>
</form>
</section>
<?php } else { ?>
<section class="box">
<nav aria-label="Views">
<?php
	$znv_offered = array();
	foreach( $znv_views as $name => $view ) {
		if( $view[2] )
			$znv_offered[$name] = $view[0];
	}
	if( count( $znv_offered ) === 0 ) {
		echo '<p class="note">The site uses no service with a view here.</p>';
	} else {
		echo '<ul>';
		foreach( $znv_offered as $name => $label ) {
			$current = $name === $znv_view ? ' class="current" aria-current="page"' : '';
			echo '<li><a href="' . znv_h( znv_admin_url( $name ) ) . '"' . $current . '>' . znv_h( $label ) . '</a></li>';
		}
		echo '</ul>';
	}
?>
<p class="note"><a href="ipenv.php">The host's PHP environment</a></p>
</nav>
<?php if( ZNV_MERCHANT_FROM !== '' ) { ?>
<p class="sender">Shop sender address: <?php echo znv_h( ZNV_MERCHANT_FROM ); ?></p>
<?php } ?>
</section>
<?php if( $znv_view !== '' ) { ?>
<section class="box">
<h2><?php echo znv_h( $znv_views[$znv_view][0] ); ?></h2>
<?php echo $znv_view_html; ?>
</section>
<?php } ?>
<?php } ?>
</main>
</body>
</html>
