<?php
// The site's mail library: sends one message through the site's mail account, with the PHPMailer
// classes beside this file. The accounts and their scrambled passwords come from the site's
// configuration; this file holds none. Requested by itself it defines its functions and sends
// nothing.
require_once __DIR__ . '/../common/com.php';
require_once __DIR__ . '/phpmailer/Exception.php';
require_once __DIR__ . '/phpmailer/OAuthTokenProvider.php';
require_once __DIR__ . '/phpmailer/PHPMailer.php';
require_once __DIR__ . '/phpmailer/SMTP.php';

// Accounts that an older publication wrote into this file. The program leaves the list empty and
// the accounts come from the configuration.
$predef_accounts = [];

if( !defined( 'ZNV_SENDMAIL' ) ) {
	define( 'ZNV_SENDMAIL', 1 );
	$GLOBALS['znv_predef_accounts'] = $predef_accounts;

/* PHP8{
	// An account that signs in with OAuth 2 trades its refresh token for an access token at its
	// provider on every message. Only hosts that run PHP 8 get this code.
	final class ZnvOAuthToken implements PHPMailer\PHPMailer\OAuthTokenProvider
	{
		public function __construct(
			private string $user,
			private string $clientId,
			private string $clientSecret,
			private string $refreshToken,
			private string $tokenUrl,
		) {}

		public function getOauth64(): string
		{
			$body = http_build_query( [ 'grant_type' => 'refresh_token', 'client_id' => $this->clientId,
				'client_secret' => $this->clientSecret, 'refresh_token' => $this->refreshToken ] );
			$context = stream_context_create( [ 'http' => [ 'method' => 'POST', 'timeout' => 15,
				'header' => "Content-Type: application/x-www-form-urlencoded\r\n", 'content' => $body ] ] );
			$answer = @file_get_contents( $this->tokenUrl, false, $context );
			$token = is_string( $answer ) ? json_decode( $answer, true ) : null;
			$access = is_array( $token ) && isset( $token['access_token'] ) && is_string( $token['access_token'] )
				? $token['access_token'] : '';
			return base64_encode( "user={$this->user}\001auth=Bearer {$access}\001\001" );
		}
	}

	function znv_sendmail_oauth( array $account ): ?PHPMailer\PHPMailer\OAuthTokenProvider
	{
		$server = strtolower( (string)( $account['server'] ?? '' ) );
		$tokenUrl = match( true ) {
			str_contains( $server, 'gmail' ) || str_contains( $server, 'google' ) => 'https://oauth2.googleapis.com/token',
			str_contains( $server, 'office365' ) || str_contains( $server, 'outlook' ) => 'https://login.microsoftonline.com/common/oauth2/v2.0/token',
			default => '',
		};
		if( $tokenUrl === '' || empty( $account['clientid'] ) || empty( $account['refreshtoken'] ) )
			return null;
		return new ZnvOAuthToken( (string)$account['username'], (string)$account['clientid'],
			znv_sendmail_secret( $account, 'clientsecret' ), (string)$account['refreshtoken'], $tokenUrl );
	}
// PHP8}*/

	// A secret of an account as the program scrambled it: hex pairs of its bytes XOR the MD5 of
	// the counter salt, cycled.
	function znv_sendmail_secret( $account, $key ) {
		$value = isset( $account[$key] ) ? (string)$account[$key] : '';
		if( $value === '' || empty( $account['pwdcrypted'] ) )
			return $value;
		if( strlen( $value ) % 2 !== 0 || !ctype_xdigit( $value ) )
			return '';
		$bytes = hex2bin( $value );
		$salt = md5( (string)znv_config( 'ctr_salt' ) );
		$plain = '';
		for( $i = 0, $n = strlen( $bytes ); $i < $n; $i++ )
			$plain .= chr( ord( $bytes[$i] ) ^ ord( $salt[$i % strlen( $salt )] ) );
		return $plain;
	}

	// The account of that sender address among the site's accounts; the default account when the
	// address is empty or unknown.
	function znv_sendmail_account( $from = '' ) {
		$accounts = $GLOBALS['znv_predef_accounts'];
		if( empty( $accounts ) ) {
			$accounts = znv_config( 'mail_accounts' );
			$accounts = is_array( $accounts ) ? $accounts : array();
		}
		if( is_string( $from ) && $from !== '' ) {
			foreach( $accounts as $account ) {
				if( is_array( $account ) && isset( $account['username'] ) && strcasecmp( (string)$account['username'], $from ) === 0 )
					return $account;
			}
		}
		$default = znv_config( 'mail_account' );
		return is_array( $default ) ? $default : array();
	}

	// True when a value may stand in a mail header: one line, no control characters.
	function znv_sendmail_header_ok( $value ) {
		return is_string( $value ) && !preg_match( '/[\x00-\x08\x0A-\x1F\x7F]/', $value );
	}

	// Sends one message. $message: 'to' (a list of addresses), 'subject', 'text', and optionally
	// 'html' (true when the text is HTML), 'replyto', 'replyto_name', 'from' (an account's
	// address) and 'attachments' (a list of [path, name]). Every header value must be one line: a
	// value that is not refuses the message. Returns the empty text when the message left, else
	// the reason.
	function znv_sendmail( $message ) {
		$account = znv_sendmail_account( isset( $message['from'] ) ? $message['from'] : '' );
		$sender = isset( $account['username'] ) ? (string)$account['username'] : '';
		$to = isset( $message['to'] ) && is_array( $message['to'] ) ? $message['to'] : array();
		$headers = array( $sender, isset( $message['subject'] ) ? $message['subject'] : '' );
		foreach( array( 'replyto', 'replyto_name' ) as $key ) {
			if( isset( $message[$key] ) )
				$headers[] = $message[$key];
		}
		foreach( array_merge( $headers, $to ) as $value ) {
			if( !znv_sendmail_header_ok( $value ) )
				return 'A header value holds a line break.';
		}
		if( empty( $to ) )
			return 'No recipient.';
		try {
			$mail = new PHPMailer\PHPMailer\PHPMailer( true );
			$mail->CharSet = PHPMailer\PHPMailer\PHPMailer::CHARSET_UTF8;
			if( !empty( $account['server'] ) ) {
				$mail->isSMTP();
				$mail->Host = (string)$account['server'];
				$mail->Port = isset( $account['port'] ) ? (int)$account['port'] : 25;
				$encryption = isset( $account['encryption'] ) ? strtolower( (string)$account['encryption'] ) : '';
				if( $encryption === 'ssl' )
					$mail->SMTPSecure = PHPMailer\PHPMailer\PHPMailer::ENCRYPTION_SMTPS;
				elseif( $encryption === 'tls' )
					$mail->SMTPSecure = PHPMailer\PHPMailer\PHPMailer::ENCRYPTION_STARTTLS;
				$oauth = function_exists( 'znv_sendmail_oauth' ) ? znv_sendmail_oauth( $account ) : null;
				if( $oauth !== null ) {
					$mail->SMTPAuth = true;
					$mail->AuthType = 'XOAUTH2';
					$mail->setOAuth( $oauth );
				} else {
					$password = znv_sendmail_secret( $account, 'password' );
					$mail->SMTPAuth = $password !== '';
					$mail->Username = $sender;
					$mail->Password = $password;
				}
			} else {
				// The host's own mail function: an account of a user name alone.
				$mail->isMail();
			}
			$mail->setFrom( $sender );
			foreach( $to as $address )
				$mail->addAddress( (string)$address );
			if( !empty( $message['replyto'] ) )
				$mail->addReplyTo( (string)$message['replyto'], isset( $message['replyto_name'] ) ? (string)$message['replyto_name'] : '' );
			elseif( !empty( $account['replyto'] ) )
				$mail->addReplyTo( (string)$account['replyto'] );
			$mail->Subject = (string)$message['subject'];
			$mail->isHTML( !empty( $message['html'] ) );
			$mail->Body = isset( $message['text'] ) ? (string)$message['text'] : '';
			if( isset( $message['attachments'] ) && is_array( $message['attachments'] ) ) {
				foreach( $message['attachments'] as $file )
					$mail->addAttachment( (string)$file[0], (string)$file[1] );
			}
			$mail->send();
			return '';
		} catch( Exception $error ) {
			return $error->getMessage();
		}
	}
}
