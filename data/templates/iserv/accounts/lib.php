<?php
// The customers' accounts: the data files, the mailed links and the orders, shared by the
// accounts page ("account.php") and the administration's view ("bo.php").
// Accounts live in "accounts/data/", one file a customer, named after a digest of the address:
// no typed text ever names a file.
require_once __DIR__ . '/../common/com.php';
require_once __DIR__ . '/../common/flatfile.php';
require_once __DIR__ . '/../common/json.php';
require_once __DIR__ . '/../common/settings.php';

if( !function_exists( 'znv_acc_id' ) ) {
	// Bytes of a password that bcrypt reads; a longer one would be cut without a word.
	define( 'ZNV_ACC_PWD_MAX', 72 );
	// Seconds a mailed link stays good.
	define( 'ZNV_ACC_LINK_TTL', 7200 );
	// Seconds between two reset mails of one account, so that nobody floods a mailbox.
	define( 'ZNV_ACC_MAIL_GAP', 300 );

	// The address as the account keeps it, or '' when it is not one plain valid address.
	function znv_acc_email( $value ) {
		if( !is_string( $value ) )
			return '';
		$value = strtolower( trim( $value ) );
		if( strlen( $value ) > 254 || !znv_acc_mail_ok( $value ) )
			return '';
		return $value;
	}

	// A valid address on one line (the mail helpers are loaded only when a mail leaves).
	function znv_acc_mail_ok( $value ) {
		return is_string( $value ) && !preg_match( '/[\x00-\x1F\x7F]/', $value )
			&& filter_var( $value, FILTER_VALIDATE_EMAIL ) !== false;
	}

	// The account's id: a digest of its address, which names its file.
	function znv_acc_id( $email ) {
		return hash( 'sha256', 'acc:' . $email );
	}

	function znv_acc_id_ok( $id ) {
		return is_string( $id ) && preg_match( '/^[0-9a-f]{64}$/', $id ) === 1;
	}

	function znv_acc_file( $id ) {
		return 'u-' . $id . '.json';
	}

	// The account of an id, or null.
	function znv_acc_load( $id ) {
		if( !znv_acc_id_ok( $id ) )
			return null;
		$account = znv_json_decode( znv_ff_read( 'accounts', znv_acc_file( $id ) ) );
		return is_array( $account ) && isset( $account['email'], $account['hash'] ) ? $account : null;
	}

	// Changes an account under the file's lock: $change gets the account and gives it back
	// changed, or null to leave it. Gives the account as written, or null.
	function znv_acc_change( $id, $change ) {
		if( !znv_acc_id_ok( $id ) )
			return null;
		$written = null;
		znv_ff_update( 'accounts', znv_acc_file( $id ), function( $text ) use ( $change, &$written ) {
			$account = znv_json_decode( $text );
			if( !is_array( $account ) || !isset( $account['email'] ) )
				return null;
			$account = call_user_func( $change, $account );
			if( !is_array( $account ) )
				return null;
			$written = $account;
			return znv_json_encode( $account );
		} );
		return $written;
	}

	// Makes a new account; false when the address has one already.
	function znv_acc_create( $account ) {
		$id = znv_acc_id( $account['email'] );
		$made = false;
		znv_ff_update( 'accounts', znv_acc_file( $id ), function( $text ) use ( $account, &$made ) {
			if( $text !== '' )
				return null;
			$made = true;
			return znv_json_encode( $account );
		} );
		return $made;
	}

	// Moves an account to another id (a new address) under the locks of both files, taken in the
	// order of the ids so that two moves never wait on each other: $change gets the account and
	// gives it back changed, or null to leave it; the new id must have no account. Gives the
	// account as written, or null.
	function znv_acc_move( $from, $to, $change ) {
		if( !znv_acc_id_ok( $from ) || !znv_acc_id_ok( $to ) || $from === $to )
			return null;
		$written = null;
		$both = function( $fromText, $toText ) use ( $change, &$written ) {
			$account = znv_json_decode( $fromText );
			if( $toText !== '' || !is_array( $account ) || !isset( $account['email'] ) )
				return null;
			$account = call_user_func( $change, $account );
			if( !is_array( $account ) )
				return null;
			$text = znv_json_encode( $account );
			if( !is_string( $text ) || $text === 'null' )
				return null;
			$written = $account;
			return array( '', $text );
		};
		$first = strcmp( $from, $to ) < 0 ? $from : $to;
		$second = $first === $from ? $to : $from;
		$outer = null;
		znv_ff_update( 'accounts', znv_acc_file( $first ), function( $firstText ) use ( $first, $second, $from, $both, &$outer ) {
			znv_ff_update( 'accounts', znv_acc_file( $second ), function( $secondText ) use ( $firstText, $first, $from, $both, &$outer ) {
				$texts = $first === $from ? call_user_func( $both, $firstText, $secondText ) : call_user_func( $both, $secondText, $firstText );
				if( $texts === null )
					return null;
				$outer = $first === $from ? $texts[0] : $texts[1];
				return $first === $from ? $texts[1] : $texts[0];
			} );
			return $outer;
		} );
		// The lock made the file of a refused new id, and a move leaves the old one empty: an
		// empty file is no account, and it goes.
		$path = znv_ff_path( 'accounts', znv_acc_file( $written === null ? $to : $from ) );
		clearstatcache();
		if( $path !== false && is_file( $path ) && filesize( $path ) === 0 )
			@unlink( $path );
		return $written;
	}

	function znv_acc_delete( $id ) {
		$path = znv_acc_id_ok( $id ) ? znv_ff_path( 'accounts', znv_acc_file( $id ) ) : false;
		return $path !== false && is_file( $path ) && @unlink( $path );
	}

	// Every account, newest first.
	function znv_acc_all() {
		$dir = znv_ff_data_dir( 'accounts' );
		$all = array();
		if( $dir === false )
			return $all;
		foreach( znv_ff_names( 'accounts' ) as $name ) {
			if( preg_match( '/^u-([0-9a-f]{64})\.json$/', $name, $match ) ) {
				$account = znv_acc_load( $match[1] );
				if( $account !== null )
					$all[$match[1]] = $account;
			}
		}
		uasort( $all, function( $a, $b ) {
			return ( isset( $b['created'] ) ? (int)$b['created'] : 0 ) - ( isset( $a['created'] ) ? (int)$a['created'] : 0 );
		} );
		return $all;
	}

	// The part of the password's hash a session remembers: a new password ends every session
	// opened with the old one.
	function znv_acc_hash_mark( $account ) {
		return substr( hash( 'sha256', (string)$account['hash'] ), 0, 16 );
	}

	// ------------------------------------------------------------ mailed links

	// The check code of a link: what it does, for which account, until when. A reset link also
	// binds the password's hash, so that it works once; a new address's link the current address,
	// the new one and the hash, so that it works once and only for the latest request.
	function znv_acc_link_code( $what, $id, $expires, $account ) {
		$bound = '';
		if( $what === 'reset' )
			$bound = '|' . (string)$account['hash'];
		elseif( $what === 'move' )
			$bound = '|' . (string)$account['email'] . '|' . ( isset( $account['email_new'] ) ? (string)$account['email_new'] : '' )
				. '|' . (string)$account['hash'];
		return getCtr( 'acc-' . $what . ':', $id . '|' . (int)$expires . $bound );
	}

	// The account a link names when its code is right and it has not expired; else null.
	function znv_acc_link_account( $what, $id, $expires, $code ) {
		if( !znv_acc_id_ok( $id ) || !preg_match( '/^[0-9]{1,12}$/', (string)$expires ) || (int)$expires < time() )
			return null;
		$account = znv_acc_load( $id );
		if( $account === null || !znv_code_ok( znv_acc_link_code( $what, $id, $expires, $account ), $code ) )
			return null;
		return $account;
	}

	// ------------------------------------------------------------ orders

	// The orders the shop stored for an address, newest first: the order receiver ties an order
	// to an account by the address alone. Each: oid, time, total, status, status page.
	function znv_acc_orders( $email ) {
		$orders = array();
		foreach( znv_ff_lines( 'qxsc', 'orders.txt' ) as $line ) {
			$entry = znv_json_decode( $line, 65536 );
			if( !is_array( $entry ) || !isset( $entry['oid'], $entry['email'] ) || !is_string( $entry['oid'] )
				|| strtolower( (string)$entry['email'] ) !== $email
				|| !preg_match( '/^[0-9]{8}-[0-9]{6}-[A-Z]{4}$/', $entry['oid'] ) )
				continue;
			$oid = $entry['oid'];
			// The order's own file holds its current status; the list only the first one.
			$order = znv_json_decode( znv_ff_read( 'qxsc', 'order-' . $oid . '.txt' ) );
			if( !is_array( $order ) || !isset( $order['email'] ) || strtolower( (string)$order['email'] ) !== $email )
				continue;
			$orders[$oid] = array(
				'oid' => $oid,
				'time' => isset( $order['time'] ) ? (int)$order['time'] : 0,
				'total' => isset( $order['order']['total'] ) ? (float)$order['order']['total'] : 0.0,
				'status' => isset( $order['status'] ) && is_string( $order['status'] ) ? $order['status'] : '',
				'summary' => znv_acc_order_summary( $order ),
				'link' => '_iserv/qxsc/so.php?oid=' . rawurlencode( $oid ) . '&t=' . getCtr( 'so:', $oid ),
			);
		}
		uasort( $orders, function( $a, $b ) {
			return $b['time'] - $a['time'];
		} );
		return array_values( $orders );
	}

	// What an order holds in a line of plain text: "2 × Mug (blue), 1 × Cap", cut short.
	function znv_acc_order_summary( $order ) {
		$parts = array();
		$lines = isset( $order['order']['lines'] ) && is_array( $order['order']['lines'] ) ? $order['order']['lines'] : array();
		foreach( $lines as $line ) {
			if( !is_array( $line ) || !isset( $line['title'] ) || !is_string( $line['title'] ) )
				continue;
			$label = isset( $line['label'] ) && is_string( $line['label'] ) && $line['label'] !== '' ? ' (' . $line['label'] . ')' : '';
			$parts[] = ( isset( $line['q'] ) ? (int)$line['q'] : 1 ) . " \u{00D7} " . $line['title'] . $label;
		}
		$text = trim( (string)preg_replace( '/\s+/', ' ', implode( ', ', $parts ) ) );
		if( function_exists( 'mb_strlen' ) && mb_strlen( $text, 'UTF-8' ) > 120 )
			$text = rtrim( mb_substr( $text, 0, 119, 'UTF-8' ) ) . "\u{2026}";
		return $text;
	}

	// An amount in the shop's format ("€%s" and the site's decimals).
	function znv_acc_amount( $amount, $format, $decimals, $separator ) {
		$number = number_format( (float)$amount, max( 0, min( 6, (int)$decimals ) ), (string)$separator, '' );
		$format = (string)$format;
		return substr_count( str_replace( '%%', '', $format ), '%s' ) === 1 ? sprintf( $format, $number ) : $number;
	}

	// A "yyyymmdd" date or ''.
	function znv_acc_day_ok( $day ) {
		return is_string( $day ) && ( $day === '' || ( preg_match( '/^[0-9]{8}$/', $day )
			&& checkdate( (int)substr( $day, 4, 2 ), (int)substr( $day, 6, 2 ), (int)substr( $day, 0, 4 ) ) ) );
	}
}
