<?php
// Polls: the page's poll form posts a vote here, and "?uid=" + a poll's id shows its result. The
// build puts the site's polls in front of this text ($polls_def, the bar colours). Votes are kept
// per poll in "data/" as lines of text: the time, the answer's code and a code of the voter's
// address (never the address itself).
require_once __DIR__ . '/../common/com.php';
require_once __DIR__ . '/../common/flatfile.php';

// How long an address waits before it may vote again in the same poll, in seconds. People
// behind one shared address wait too; the page's cookie alone would be too easy to drop.
define( 'POLL_ADDRESS_DELAY', 600 );
// The most lines a poll's file may hold before it takes no more votes.
define( 'POLL_MAX_VOTES', 1000000 );
// How old the program's request to clear a poll's votes may be, in seconds, either way of the
// host's clock.
define( 'POLL_RESET_WINDOW', 300 );

if( !isset( $polls_def ) || !is_array( $polls_def ) )
	$polls_def = array();

// The poll a request names, or null when the site has none of that id.
function poll_find( $polls, $uid ) {
	if( $uid === '' || !isset( $polls[$uid] ) || !is_array( $polls[$uid] ) )
		return null;
	return $polls[$uid];
}

// The name of a poll's vote file: the id when it is a plain name, else a code of it, so that no
// id can lead out of "data/".
function poll_file( $uid ) {
	if( preg_match( '/^[A-Za-z0-9_-]{1,64}$/', $uid ) )
		return 'poll-' . $uid . '.txt';
	return 'poll-' . md5( $uid ) . '.txt';
}

// The code a voter's address is kept as: it tells two votes of one address apart, and cannot
// be turned back into the address without the site's secret.
function poll_voter() {
	$address = isset( $_SERVER['REMOTE_ADDR'] ) ? (string)$_SERVER['REMOTE_ADDR'] : '';
	return substr( getCtr( 'poll-voter:', $address ), 0, 20 );
}

// The votes of a poll per answer code, in the poll's order.
function poll_counts( $poll, $uid ) {
	$counts = array();
	$opts = isset( $poll['opts'] ) && is_array( $poll['opts'] ) ? $poll['opts'] : array();
	foreach( $opts as $code => $text )
		$counts[(string)$code] = 0;
	foreach( znv_ff_lines( 'poll', poll_file( $uid ) ) as $line ) {
		$fields = explode( "\t", $line );
		if( count( $fields ) >= 2 && isset( $counts[$fields[1]] ) )
			$counts[$fields[1]]++;
	}
	return $counts;
}

// Records a vote unless the address voted in this poll within the delay: the check and the new
// line happen under one lock, so two votes sent at once cannot both pass. Gives '' when the
// vote counted, else the reason.
function poll_record( $uid, $code ) {
	$voter = poll_voter();
	$now = time();
	$reason = 'failed';
	znv_ff_update( 'poll', poll_file( $uid ), function( $old ) use ( $voter, $now, $code, &$reason ) {
		$lines = $old === '' ? array() : preg_split( '/\r\n|\n|\r/', rtrim( $old, "\r\n" ) );
		if( count( $lines ) >= POLL_MAX_VOTES ) {
			$reason = 'full';
			return null;
		}
		foreach( $lines as $line ) {
			$fields = explode( "\t", $line );
			if( count( $fields ) >= 3 && $fields[2] === $voter && (int)$fields[0] > $now - POLL_ADDRESS_DELAY ) {
				$reason = 'delay';
				return null;
			}
		}
		$reason = '';
		return $old . $now . "\t" . $code . "\t" . $voter . "\n";
	} );
	return $reason;
}

// Clears a poll's votes for the program. The request carries its time and the check code of
// the id and that time: a code seen once (in a log, a proxy, a history) is refused after the
// window, and within it by the time of the last reset, which a reset must pass. Gives true when
// the votes were cleared.
function poll_reset( $uid, $time, $code ) {
	// Without the site's secret anybody could make the code.
	if( (string)znv_config( 'site_secret' ) === '' || !preg_match( '/^[0-9]{1,12}$/', $time ) )
		return false;
	if( abs( time() - (int)$time ) > POLL_RESET_WINDOW )
		return false;
	if( !znv_code_ok( getCtr( 'poll-reset:', $uid . ':' . $time ), $code ) )
		return false;
	$cleared = false;
	// The time of the last reset and the clearing change under one lock: two requests sent at
	// once cannot both pass with the same time.
	znv_ff_update( 'poll', 'reset-' . poll_file( $uid ), function( $old ) use ( $uid, $time, &$cleared ) {
		if( (int)trim( $old ) >= (int)$time )
			return null;
		$cleared = znv_ff_write( 'poll', poll_file( $uid ), '' );
		return $cleared ? $time : null;
	} );
	return $cleared;
}

// A text of the poll's definitions as plain text: the build writes them as markup (entities,
// "<br>" between lines).
function poll_plain( $text ) {
	$text = preg_replace( '/<br\s*\/?>/i', "\n", (string)$text );
	return html_entity_decode( strip_tags( $text ), ENT_QUOTES, 'UTF-8' );
}

// A colour of the definitions as CSS, or the fallback when it is not "#" and six hex digits.
function poll_color( $name, $fallback ) {
	$value = defined( $name ) ? (string)constant( $name ) : '';
	return preg_match( '/^#[0-9A-Fa-f]{6}$/', $value ) ? $value : $fallback;
}

// The result of a poll as the page script draws it: each answer as [code, text, votes].
function poll_result( $poll, $uid ) {
	$opts = isset( $poll['opts'] ) && is_array( $poll['opts'] ) ? $poll['opts'] : array();
	$rows = array();
	$total = 0;
	foreach( poll_counts( $poll, $uid ) as $code => $votes ) {
		$rows[] = array( (string)$code, poll_plain( $opts[$code] ), $votes );
		$total += $votes;
	}
	$texts = isset( $poll['texts'] ) && is_array( $poll['texts'] ) ? $poll['texts'] : array();
	return array(
		'uid' => (string)$uid,
		'title' => poll_plain( isset( $texts['title'] ) ? $texts['title'] : '' ),
		'total' => poll_plain( isset( $texts['total'] ) ? $texts['total'] : '' ),
		'votes' => $total,
		'options' => $rows,
	);
}

function poll_json( $status, $value ) {
	http_response_code( $status );
	header( 'Content-Type: application/json; charset=utf-8' );
	header( 'Cache-Control: no-store' );
	header( 'X-Content-Type-Options: nosniff' );
	$json = json_encode( $value, JSON_HEX_TAG | JSON_HEX_AMP | JSON_HEX_APOS | JSON_HEX_QUOT | JSON_PARTIAL_OUTPUT_ON_ERROR );
	echo $json === false ? 'null' : $json;
	exit;
}

// The result as a page of its own, for a form sent without the page's script and for the
// result address.
function poll_page( $status, $result, $voted, $notice ) {
	http_response_code( $status );
	header( 'Content-Type: text/html; charset=utf-8' );
	header( 'Cache-Control: no-store' );
	header( 'X-Content-Type-Options: nosniff' );
	$bar = poll_color( 'DEFAULT_VOTE_COLOR', '#3399ff' );
	$mine = poll_color( 'VISITOR_VOTE_COLOR', '#ff9900' );
	$html = '<!DOCTYPE html><html><head><meta charset="utf-8"><meta name="robots" content="noindex">'
		. '<meta name="viewport" content="width=device-width, initial-scale=1">'
		. '<title>' . znv_h( $result === null ? $notice : $result['title'] ) . '</title>'
		. '<style>body{font-family:sans-serif;max-width:40em;margin:2em auto;padding:0 1em}'
		. '.poll-bar{height:1em;border-radius:2px;margin:.2em 0 .8em}.poll-count{float:right}</style>'
		. '</head><body>';
	if( $notice !== '' )
		$html .= '<p>' . znv_h( $notice ) . '</p>';
	if( $result !== null ) {
		$html .= '<h1>' . nl2br( znv_h( $result['title'] ), false ) . '</h1><div id="poll-results">';
		foreach( $result['options'] as $row ) {
			$percent = $result['votes'] > 0 ? round( 100 * $row[2] / $result['votes'] ) : 0;
			$html .= '<div class="poll-option"><span class="poll-count">' . (int)$row[2] . ' (' . (int)$percent . '%)</span>'
				. '<span class="poll-text">' . nl2br( znv_h( $row[1] ), false ) . '</span>'
				. '<div class="poll-bar" style="width:' . max( 1, (int)$percent ) . '%;background:'
				. ( $voted === $row[0] ? $mine : $bar ) . '"></div></div>';
		}
		$html .= '</div><p class="poll-total">' . znv_h( $result['total'] ) . ' ' . (int)$result['votes'] . '</p>';
	}
	$home = defined( 'HTML_FILE' ) ? (string)HTML_FILE : 'index.html';
	$html .= '<p><a href="../../' . znv_h( $home ) . '">&larr;</a></p></body></html>';
	echo $html;
	exit;
}

// A request value of the form, else of the address (never of a cookie).
function poll_param( $name, $max ) {
	$value = znv_input( $_POST, $name, $max );
	return $value !== '' ? $value : znv_input( $_GET, $name, $max );
}

$poll_json = poll_param( 'format', 8 ) === 'json';
$poll_uid = poll_param( 'uid', 128 );
$poll = poll_find( $polls_def, $poll_uid );
if( $poll === null ) {
	if( $poll_json )
		poll_json( 404, array( 'error' => 'unknown' ) );
	poll_page( 404, null, '', 'Unknown poll.' );
}

// The program's reset: a POST with the check code "ctr" is never a vote.
if( isset( $_SERVER['REQUEST_METHOD'] ) && $_SERVER['REQUEST_METHOD'] === 'POST' && isset( $_POST['ctr'] ) ) {
	$poll_done = poll_reset( $poll_uid, znv_input( $_POST, 't', 16 ), znv_input( $_POST, 'ctr', 128 ) );
	http_response_code( $poll_done ? 200 : 403 );
	header( 'Content-Type: text/plain; charset=utf-8' );
	header( 'Cache-Control: no-store' );
	echo $poll_done ? 'OK' : 'KO';
	exit;
}

$poll_error = '';
$poll_voted = '';
if( isset( $_SERVER['REQUEST_METHOD'] ) && $_SERVER['REQUEST_METHOD'] === 'POST' ) {
	$poll_code = znv_input( $_POST, 'poll', 128 );
	$poll_opts = isset( $poll['opts'] ) && is_array( $poll['opts'] ) ? $poll['opts'] : array();
	// The page's cookie says this browser has voted in the poll already.
	$poll_cookie = 'vote_' . $poll_uid;
	if( $poll_code === '' || !array_key_exists( $poll_code, $poll_opts ) )
		$poll_error = 'novote';
	elseif( isset( $_COOKIE[$poll_cookie] ) || isset( $_COOKIE[strtr( $poll_cookie, '. ', '__' )] ) )
		$poll_error = 'voted';
	else
		$poll_error = poll_record( $poll_uid, $poll_code );
	if( $poll_error === '' )
		$poll_voted = $poll_code;
}

$poll_result = poll_result( $poll, $poll_uid );
if( $poll_json ) {
	$poll_result['error'] = $poll_error;
	$poll_result['voted'] = $poll_voted;
	poll_json( $poll_error === '' || $poll_error === 'voted' || $poll_error === 'delay' ? 200 : 400, $poll_result );
}
$poll_notices = array( 'novote' => 'Please choose an answer.', 'voted' => 'You have voted in this poll already.',
	'delay' => 'You have voted in this poll already.', 'full' => 'This poll takes no more votes.',
	'failed' => 'Your vote could not be recorded.' );
poll_page( 200, $poll_result, $poll_voted, isset( $poll_notices[$poll_error] ) ? $poll_notices[$poll_error] : '' );
