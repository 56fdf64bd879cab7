<?php
// PayPal's payment notifications for the shop. A notification counts only once PayPal has
// confirmed that it sent it, and only when it names this shop's account; it is then handed to
// the order service of the i-Services, which marks the order paid and delivers its files.

// The shared i-Services file reads the site's configuration, whose counter salt keys the scrambled
// settings below.
if (is_file(__DIR__ . '/../common/com.php')) {
    require_once __DIR__ . '/../common/com.php';
}
// The order service's notification receiver, as a library: it defines zanvo_payment_notified()
// and handles no request of its own. Required here, at the top level, where its settings live.
if (is_file(__DIR__ . '/../common/ipn.php')) {
    if (!defined('ZANVO_IPN_LIBRARY')) {
        define('ZANVO_IPN_LIBRARY', true);
    }
    require_once __DIR__ . '/../common/ipn.php';
}

if (!function_exists('xor_hexstring')) {
    // A setting that the site build scrambled, in clear again.
    function xor_hexstring($hex)
    {
        // The build scrambles with the MD5 of the site's counter salt, which only the host's
        // configuration holds.
        $key = '';
        if (defined('ZANVO_SC_KEY')) {
            $key = (string) constant('ZANVO_SC_KEY');
        } elseif (function_exists('znv_config') && is_string(znv_config('ctr_salt'))
            && znv_config('ctr_salt') !== '') {
            $key = md5(znv_config('ctr_salt'));
        }
        $hex = (string) $hex;
        if ($key === '' || !preg_match('/^(?:[0-9A-Fa-f]{2})+$/', $hex)) {
            return '';
        }
        $bytes = hex2bin($hex);
        $keyLength = strlen($key);
        $text = '';
        for ($i = 0, $n = strlen($bytes); $i < $n; $i++) {
            $text .= chr(ord($bytes[$i]) ^ ord($key[$i % $keyLength]));
        }
        // A text of Latin-1 characters only was scrambled character by character, so its
        // bytes are Latin-1; the scripts work in UTF-8.
        if (!preg_match('//u', $text)) {
            $utf8 = '';
            for ($i = 0, $n = strlen($text); $i < $n; $i++) {
                $c = ord($text[$i]);
                $utf8 .= $c < 0x80 ? $text[$i] : chr(0xC0 | ($c >> 6)) . chr(0x80 | ($c & 0x3F));
            }
            $text = $utf8;
        }
        return $text;
    }
}

define( "ZANVO_DATA", "0" );

function pw_setting($name, $default = '')
{
    return defined($name) ? constant($name) : $default;
}

// The site's private key, for what the shop's pages sealed with its public key.
function pw_private_key()
{
    $key = (string) pw_setting('PW_PRIVATE_KEY');
    return pw_setting('ENCRYPT_KEY', false) ? xor_hexstring($key) : $key;
}

// Opens a text that sc_paypal_seal() of the page sealed; '' when it cannot be opened.
function pw_unseal($sealed)
{
    $data = base64_decode((string) $sealed, true);
    $key = pw_private_key();
    if ($data === false || $key === '' || !function_exists('openssl_private_decrypt')) {
        return '';
    }
    $text = '';
    if (!openssl_private_decrypt($data, $text, $key, OPENSSL_PKCS1_OAEP_PADDING)) {
        return '';
    }
    return $text;
}

function pw_paypal_sandbox()
{
    return trim((string) pw_setting('PW_PAYPAL_SANDBOX', '0')) === '1';
}

// Sends the notification back to PayPal, which answers VERIFIED only for one it sent.
function pw_paypal_verify($raw)
{
    $url = pw_paypal_sandbox() ? 'https://ipnpb.sandbox.paypal.com/cgi-bin/webscr'
                               : 'https://ipnpb.paypal.com/cgi-bin/webscr';
    // Tests run the script under PHP's own server and name a stand-in of PayPal; a real host
    // never reads the variable.
    if (PHP_SAPI === 'cli-server') {
        $local = getenv('ZANVO_IPN_VERIFY_URL');
        if (is_string($local) && $local !== '') {
            $url = $local;
        }
    }
    $body = 'cmd=_notify-validate&' . $raw;
    $answer = false;
    if (function_exists('curl_init')) {
        $request = curl_init($url);
        curl_setopt_array($request, array(
            CURLOPT_POST => true,
            CURLOPT_POSTFIELDS => $body,
            CURLOPT_RETURNTRANSFER => true,
            CURLOPT_SSL_VERIFYPEER => true,
            CURLOPT_SSL_VERIFYHOST => 2,
            CURLOPT_CONNECTTIMEOUT => 30,
            CURLOPT_TIMEOUT => 60,
            CURLOPT_HTTPHEADER => array('Connection: Close'),
        ));
        $answer = curl_exec($request);
        curl_close($request);
    } else {
        $context = stream_context_create(array('http' => array(
            'method' => 'POST',
            'header' => "Content-Type: application/x-www-form-urlencoded\r\nConnection: Close\r\n",
            'content' => $body,
            'timeout' => 60,
        )));
        $answer = @file_get_contents($url, false, $context);
    }
    return is_string($answer) && trim($answer) === 'VERIFIED';
}

function pw_paypal_notification()
{
    $raw = file_get_contents('php://input', false, null, 0, 32768);
    if (!is_string($raw) || $raw === '' || !pw_paypal_verify($raw)) {
        return;
    }
    $fields = array();
    parse_str($raw, $fields);
    $merchant = strtolower(trim((string) pw_setting('PW_PAYPAL_MERCHANT_ID')));
    if ($merchant === '') {
        return;
    }
    // The account the money went to must be the mode's, whatever the button's "business" said.
    if (!function_exists('zanvo_payment_notified') || !function_exists('znv_ipn_receiver_ok')
        || !znv_ipn_receiver_ok($fields, array($merchant))) {
        return;
    }
    // The order service's answer goes back to PayPal: a failure that may pass (503) makes PayPal
    // send the notification again.
    $answer = zanvo_payment_notified('paypal', $fields);
    if (!is_array($answer) || !isset($answer[0], $answer[1])) {
        return;
    }
    // The script file starts with a byte-order mark, which PHP sends as output: a buffered one
    // goes, so that the status can still be set.
    if (ob_get_level() > 0) {
        ob_clean();
    }
    if (!headers_sent()) {
        http_response_code((int) $answer[0]);
        header('Content-Type: text/plain; charset=utf-8');
        header('Cache-Control: no-store');
    }
    echo (string) $answer[1];
}

if (PHP_SAPI !== 'cli' && isset($_SERVER['REQUEST_METHOD']) && $_SERVER['REQUEST_METHOD'] === 'POST') {
    pw_paypal_notification();
}
