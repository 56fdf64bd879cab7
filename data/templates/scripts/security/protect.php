<?php
// The login guard of a protected page. It stands at the top of the page's own file: a visitor
// who has not logged in gets the login page below and the request ends here; a visitor who has
// gets nothing from the guard, and the page that follows it in the file is sent as it is.
//
// The guard needs nothing else of the site (a page may be protected on a site without its server
// services). Its state lives in a session of its own and, for the lock-out, in a small data file
// of its own below "_protect/" beside the page, which the web server refuses to serve.

// What the publication wrote: the accepted bcrypt hashes (one, or one per user name), whether a
// user name is asked, the site's address for the way back, the session's idle time in minutes and
// the message of a refused login.
$znvp_logins = array( '%LOGIN_INFORMATION%' );
$znvp_use_username = '%USE_USERNAME%';
$znvp_back = '%URL_BACK%';
$znvp_timeout = '%TIMEOUT_MINUTES%';
$znvp_incorrect = '%INCORRECT_PASSWORD%';

$znvp_use_username = $znvp_use_username === true;
$znvp_back = is_string( $znvp_back ) && preg_match( '~^https?://~i', $znvp_back ) ? $znvp_back . '/' : './';
$znvp_timeout = is_int( $znvp_timeout ) || is_float( $znvp_timeout ) ? (float)$znvp_timeout : 60.0;
$znvp_incorrect = is_string( $znvp_incorrect ) ? $znvp_incorrect : '';

// Failed logins tolerated from one visitor address within the window (seconds) before it is
// locked out, and for how long (seconds). A right password does not open a locked address.
$znvp_fail_limit = 5;
$znvp_fail_window = 900;
$znvp_lock_time = 900;
// The longest user name and password a login takes, in bytes (a form field counts characters,
// up to four bytes each); a longer value is refused, never cut, so that it cannot match a
// shorter name.
$znvp_max_name = 1024;
$znvp_max_password = 4096;

if( !function_exists( 'znvp_input' ) ) {
	// A posted text of at most max bytes; anything else (an array, a missing or longer value)
	// reads as the empty text.
	function znvp_input( $name, $max ) {
		if( !isset( $_POST[$name] ) || !is_string( $_POST[$name] ) || strlen( $_POST[$name] ) > $max )
			return '';
		return $_POST[$name];
	}

	function znvp_h( $text ) {
		return htmlspecialchars( (string)$text, ENT_QUOTES, 'UTF-8' );
	}

	// The page's own address, relative to itself: whatever the request said, a redirect never
	// leads to another site.
	function znvp_self() {
		return rawurlencode( basename( __FILE__ ) );
	}

	function znvp_redirect_self() {
		http_response_code( 303 );
		header( 'Location: ' . znvp_self() );
		exit;
	}

	// The visitor's address as the key of its lock-out record. Proxy headers are not trusted: any
	// visitor can set them. An IPv6 visitor holds a whole /64, so that is what is counted. The key
	// is a digest, so that the data file holds no address.
	function znvp_visitor_key() {
		$address = isset( $_SERVER['REMOTE_ADDR'] ) ? (string)$_SERVER['REMOTE_ADDR'] : '';
		$packed = filter_var( $address, FILTER_VALIDATE_IP ) !== false ? inet_pton( $address ) : false;
		if( is_string( $packed ) && strlen( $packed ) === 16 ) {
			$mapped = substr( $packed, 0, 12 ) === str_repeat( "\0", 10 ) . "\xff\xff";
			$packed = $mapped ? substr( $packed, 12 ) : substr( $packed, 0, 8 );
		}
		return substr( hash( 'sha256', 'znvp' . ( is_string( $packed ) ? $packed : $address ) ), 0, 32 );
	}

	// Changes the lock-out records of every address under an exclusive lock: change gets them
	// (key => array( 'n' => failures, 't' => time of the first, 'u' => locked until )) and gives
	// them back changed. Null when the data file cannot be used.
	function znvp_update_records( $change ) {
		$dir = __DIR__ . '/_protect';
		if( !is_dir( $dir ) ) {
			if( !@mkdir( $dir, 0755 ) && !is_dir( $dir ) )
				return null;
			@file_put_contents( $dir . '/.htaccess', "<IfModule mod_authz_core.c>\nRequire all denied\n</IfModule>\n<IfModule !mod_authz_core.c>\nOrder Allow,Deny\nDeny from all\n</IfModule>\n" );
			@file_put_contents( $dir . '/index.html', '' );
		}
		if( is_link( $dir ) || !is_dir( $dir ) )
			return null;
		$file = @fopen( $dir . '/lockout.php', 'c+' );
		if( $file === false )
			return null;
		if( !flock( $file, LOCK_EX ) ) {
			fclose( $file );
			return null;
		}
		// The file is a script that ends at once: a server that ignores ".htaccess" runs it and
		// shows nothing.
		$text = stream_get_contents( $file );
		$records = array();
		$start = is_string( $text ) ? strpos( $text, "\n" ) : false;
		if( $start !== false ) {
			$decoded = json_decode( substr( $text, $start + 1 ), true );
			if( is_array( $decoded ) )
				$records = $decoded;
		}
		$records = $change( $records );
		ftruncate( $file, 0 );
		rewind( $file );
		fwrite( $file, "<?php exit; ?>\n" . json_encode( $records ) );
		fflush( $file );
		flock( $file, LOCK_UN );
		fclose( $file );
		return $records;
	}

	// Changes the visitor's lock-out record (null when there is none) and gives it changed. Old
	// records are dropped on the way, and the file never holds more than a few thousand: a
	// crowd of addresses cannot grow it without end.
	function znvp_visitor_record( $change ) {
		global $znvp_fail_window;
		$key = znvp_visitor_key();
		$now = time();
		$apply = function( $records ) use ( $key, $change, $now, $znvp_fail_window ) {
			foreach( $records as $other => $record ) {
				if( !is_array( $record ) || !isset( $record['n'], $record['t'], $record['u'] )
					|| ( $record['u'] <= $now && $now - $record['t'] > $znvp_fail_window ) )
					unset( $records[$other] );
			}
			$record = $change( isset( $records[$key] ) ? $records[$key] : null, $now );
			unset( $records[$key] );
			if( $record !== null ) {
				if( count( $records ) >= 5000 ) {
					uasort( $records, function( $a, $b ) {
						return (int)$b['t'] - (int)$a['t'];
					} );
					$records = array_slice( $records, 0, 4999, true );
				}
				$records[$key] = $record;
			}
			return $records;
		};
		$records = znvp_update_records( $apply );
		if( $records === null ) {
			// Without a data file the session counts the failures: it only slows a visitor who
			// keeps the cookie, but the page stays usable on a host that lets nothing be written.
			$kept = isset( $_SESSION['znvp_lockout'] ) && is_array( $_SESSION['znvp_lockout'] ) ? $_SESSION['znvp_lockout'] : array();
			$records = $apply( $kept );
			$_SESSION['znvp_lockout'] = $records;
		}
		return isset( $records[$key] ) ? $records[$key] : null;
	}

	// Seconds the visitor's address stays locked out; 0 when it may try.
	function znvp_locked_for() {
		$record = znvp_visitor_record( function( $record, $now ) {
			return $record;
		} );
		return $record === null ? 0 : max( 0, (int)$record['u'] - time() );
	}

	// Takes one login attempt of the visitor's address before its password is checked, counted
	// in the same locked update as the check of the limit, so that attempts sent at once can
	// never all reach the password: 0 when this one may go on to the check, else the seconds the
	// address stays locked out. Every attempt counts as a failure until its password proves good
	// (a good login forgets the count); the one that reaches the limit still goes on, and locks
	// the address unless it logs in.
	function znvp_take_attempt() {
		global $znvp_fail_limit, $znvp_fail_window, $znvp_lock_time;
		$wait = 0;
		znvp_visitor_record( function( $record, $now ) use ( $znvp_fail_limit, $znvp_fail_window, $znvp_lock_time, &$wait ) {
			if( $record !== null && (int)$record['u'] > $now ) {
				$wait = (int)$record['u'] - $now;
				return $record;
			}
			if( $record === null || $now - $record['t'] > $znvp_fail_window )
				$record = array( 'n' => 0, 't' => $now, 'u' => 0 );
			$record['n']++;
			if( $record['n'] >= $znvp_fail_limit ) {
				// Locked; once the time is up the address has its whole allowance again.
				$record = array( 'n' => 0, 't' => $now, 'u' => $now + $znvp_lock_time );
			}
			return $record;
		} );
		return $wait;
	}

	function znvp_forget_failures() {
		znvp_visitor_record( function( $record, $now ) {
			return null;
		} );
	}

	// True when the name (with a user name) and the password are those of an accepted login.
	// Only password_verify compares: never a hash or a password by itself.
	function znvp_login_ok( $logins, $use_username, $name, $password ) {
		if( !is_array( $logins ) || count( $logins ) === 0 || $password === '' || strpos( $password, "\0" ) !== false )
			return false;
		if( !$use_username ) {
			$hash = reset( $logins );
			return is_string( $hash ) && password_verify( $password, $hash );
		}
		if( $name === '' )
			return false;
		$found = null;
		foreach( $logins as $user => $hash ) {
			if( (string)$user === $name ) {
				$found = $hash;
				break;
			}
		}
		// An unknown name takes as long as a known one, so that the answer's time does not tell
		// which names exist.
		$hash = $found !== null ? $found : reset( $logins );
		$verified = is_string( $hash ) && password_verify( $password, $hash );
		return $verified && $found !== null;
	}
}

// Neither the login page nor the protected page may be kept by a cache: the session decides
// which one a visitor gets.
header( 'Cache-Control: no-store, private' );

$znvp_lifetime = max( 1.0, 60.0 * $znvp_timeout );
if( session_status() !== PHP_SESSION_ACTIVE ) {
	// A session of its own, apart from the administration's: its cookie never readable by
	// scripts, never sent in the clear over HTTPS, and not sent with another site's forms.
	$znvp_secure = ( !empty( $_SERVER['HTTPS'] ) && strtolower( (string)$_SERVER['HTTPS'] ) !== 'off' )
		|| ( isset( $_SERVER['SERVER_PORT'] ) && (int)$_SERVER['SERVER_PORT'] === 443 );
	ini_set( 'session.use_strict_mode', '1' );
	ini_set( 'session.use_only_cookies', '1' );
	ini_set( 'session.use_trans_sid', '0' );
	// The session must outlive the login's idle time on this script's clean-ups at least.
	if( (int)ini_get( 'session.gc_maxlifetime' ) < $znvp_lifetime )
		ini_set( 'session.gc_maxlifetime', (string)(int)ceil( $znvp_lifetime ) );
	session_name( 'znvprotect' );
	session_set_cookie_params( array( 'lifetime' => 0, 'path' => '/', 'secure' => $znvp_secure,
		'httponly' => true, 'samesite' => 'Lax' ) );
	// The caching header above is the only one.
	session_cache_limiter( '' );
	if( !@session_start() ) {
		http_response_code( 503 );
		exit;
	}
}

// Each page keeps its own login, which also ends when a publication changes its credentials.
$znvp_key = 'znvp_login:' . __FILE__;
$znvp_digest = hash( 'sha256', serialize( array( $znvp_use_username, $znvp_logins ) ) );
$znvp_now = microtime( true );
$znvp_method = isset( $_SERVER['REQUEST_METHOD'] ) ? strtoupper( (string)$_SERVER['REQUEST_METHOD'] ) : 'GET';

$znvp_login = isset( $_SESSION[$znvp_key] ) ? $_SESSION[$znvp_key] : null;
if( $znvp_login !== null && ( !is_array( $znvp_login ) || !isset( $znvp_login['digest'], $znvp_login['last'] )
	|| !is_string( $znvp_login['digest'] ) || !hash_equals( $znvp_digest, $znvp_login['digest'] )
	|| $znvp_now - (float)$znvp_login['last'] > $znvp_lifetime ) ) {
	unset( $_SESSION[$znvp_key] );
	$znvp_login = null;
}

// "?logout" ends this page's login.
if( isset( $_GET['logout'] ) ) {
	unset( $_SESSION[$znvp_key] );
	session_regenerate_id( true );
	znvp_redirect_self();
}

if( $znvp_login !== null ) {
	// A second login form sent from another tab: the page, without posting it again on reload.
	if( $znvp_method === 'POST' && isset( $_POST['znvp_password'] ) )
		znvp_redirect_self();
	$_SESSION[$znvp_key]['last'] = $znvp_now;
	session_write_close();
} else {
	$znvp_status = 200;
	$znvp_failed = false;
	$znvp_name = '';
	if( $znvp_method === 'POST' ) {
		$znvp_token = isset( $_SESSION['znvp_csrf'] ) && is_string( $_SESSION['znvp_csrf'] ) ? $_SESSION['znvp_csrf'] : '';
		$znvp_given = znvp_input( 'znvp_csrf', 128 );
		if( $znvp_token === '' || $znvp_given === '' || !hash_equals( $znvp_token, $znvp_given ) ) {
			// Not this session's form (another site's, or one older than the session): the form
			// again, nothing counted.
			$znvp_status = 403;
		} else {
			$znvp_name = $znvp_use_username ? znvp_input( 'znvp_login', $znvp_max_name ) : '';
			$znvp_password = znvp_input( 'znvp_password', $znvp_max_password );
			// An empty field guesses nothing: refused, but neither counted nor delayed. A guess
			// counts before its password is checked.
			$znvp_guess = $znvp_password !== '' && ( $znvp_name !== '' || !$znvp_use_username );
			$znvp_wait = $znvp_guess ? znvp_take_attempt() : znvp_locked_for();
			if( $znvp_wait > 0 ) {
				$znvp_status = 429;
				header( 'Retry-After: ' . $znvp_wait );
			} elseif( $znvp_guess && znvp_login_ok( $znvp_logins, $znvp_use_username, $znvp_name, $znvp_password ) ) {
				znvp_forget_failures();
				session_regenerate_id( true );
				$_SESSION[$znvp_key] = array( 'last' => microtime( true ), 'digest' => $znvp_digest );
				znvp_redirect_self();
			} elseif( $znvp_guess ) {
				// Each wrong guess costs the guesser a second.
				sleep( 1 );
			}
			$znvp_failed = true;
		}
	}
	if( empty( $_SESSION['znvp_csrf'] ) || !is_string( $_SESSION['znvp_csrf'] ) )
		$_SESSION['znvp_csrf'] = bin2hex( random_bytes( 32 ) );
	$znvp_token = $_SESSION['znvp_csrf'];
	session_write_close();
	http_response_code( $znvp_status );
	header( 'Content-Type: text/html; charset=utf-8' );
	// The password is typed here: no other site may frame the form to catch it or the clicks.
	header( 'X-Frame-Options: SAMEORIGIN' );
	header( "Content-Security-Policy: frame-ancestors 'self'" );
?>
<html>
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>%PAGE_TITLE%</title>
</head>
<body>
<style>
.znvp-login{max-width:28em;margin:2em auto;padding:0 1em;}
.znvp-login input.znvp-field{display:block;width:100%;height:auto;min-height:2.2em;box-sizing:border-box;}
.znvp-login .znvp-actions{margin-top:1.5em;}
.znvp-login .znvp-actions .btn{margin:0 .5em .5em 0;}
</style>
<div class="znvp-login">
<h1>%PAGE_TITLE%</h1>
<p>%PAGE_MSG%</p>
<?php if( $znvp_failed ) { ?>
<div class="alert alert-error" role="alert"><?php echo nl2br( znvp_h( $znvp_incorrect ) ); ?></div>
<?php } ?>
<form method="post" action="<?php echo znvp_h( znvp_self() ); ?>">
<input type="hidden" name="znvp_csrf" value="<?php echo znvp_h( $znvp_token ); ?>">
<?php if( $znvp_use_username ) { ?>
<div class="control-group">
<label class="control-label" for="znvp-login">%LBL_LOGIN%</label>
<div class="controls"><input class="znvp-field" type="text" id="znvp-login" name="znvp_login" value="<?php echo znvp_h( $znvp_name ); ?>" maxlength="<?php echo (int)( $znvp_max_name / 4 ); ?>" autocomplete="username" autocapitalize="none" spellcheck="false" autofocus></div>
</div>
<?php } ?>
<div class="control-group">
<label class="control-label" for="znvp-password">%LBL_PASSWORD%</label>
<div class="controls"><input class="znvp-field" type="password" id="znvp-password" name="znvp_password" maxlength="<?php echo (int)( $znvp_max_password / 4 ); ?>" autocomplete="current-password"<?php echo $znvp_use_username ? '' : ' autofocus'; ?>></div>
</div>
<div class="znvp-actions">
<button type="submit" class="btn btn-primary">%LBL_SUBMIT_BTN%</button>
<a class="btn" href="<?php echo znvp_h( $znvp_back ); ?>">%LBL_GOBACK%</a>
</div>
</form>
</div>
</body>
</html>
<?php
	exit;
}
?>
