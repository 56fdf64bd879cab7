<?php
// The view "orders" of the administration page: the orders the order receiver kept in "data/",
// newest first, one order in detail, and the change of an order's status. admin.php includes it
// once the administrator is logged in; requested by itself it answers nothing.
if( !defined( 'ZNV_ADMIN' ) ) {
	http_response_code( 403 );
	exit;
}

// The merchant's date format, as date() takes it.
$znv_bo_date_format = '%DATEFMT%';
if( !is_string( $znv_bo_date_format ) || !preg_match( '/^[dmy]\/[dmy]\/[dmy]$/', $znv_bo_date_format ) )
	$znv_bo_date_format = 'Y-m-d';

// The order receiver names its orders itself: only such a name ever reaches the file system.
define( 'ZNV_BO_OID', '/^[A-Za-z0-9_-]{1,64}$/' );
define( 'ZNV_BO_SHOWN', 300 );

$znv_bo_url = isset( $znv_view_url ) ? (string)$znv_view_url : 'admin.php?view=orders';
// The statuses the shop's scripts share (common/com.php), value => the view's word.
$znv_bo_statuses = array();
foreach( znv_order_statuses() as $znv_bo_value => $znv_bo_status )
	$znv_bo_statuses[$znv_bo_value] = $znv_bo_status['label'];

function znv_bo_file( $oid ) {
	return 'order-' . $oid . '.txt';
}

// An order as the receiver stored it, or null.
function znv_bo_read( $oid ) {
	if( !is_string( $oid ) || !preg_match( ZNV_BO_OID, $oid ) )
		return null;
	$text = znv_ff_read( 'qxsc', znv_bo_file( $oid ) );
	$order = is_string( $text ) ? json_decode( $text, true ) : null;
	return is_array( $order ) ? $order : null;
}

function znv_bo_text( $array, $key ) {
	return is_array( $array ) && isset( $array[$key] ) && ( is_string( $array[$key] ) || is_int( $array[$key] ) || is_float( $array[$key] ) )
		? (string)$array[$key] : '';
}

function znv_bo_number( $array, $key ) {
	return is_array( $array ) && isset( $array[$key] ) && is_numeric( $array[$key] ) ? (float)$array[$key] : 0.0;
}

function znv_bo_amount( $amount ) {
	return function_exists( 'znv_admin_amount' ) ? znv_admin_amount( $amount ) : number_format( (float)$amount, 2, '.', '' );
}

function znv_bo_date( $time ) {
	global $znv_bo_date_format;
	return $time > 0 ? date( $znv_bo_date_format . ' H:i', (int)$time ) : '-';
}

function znv_bo_status_label( $status ) {
	global $znv_bo_statuses;
	return isset( $znv_bo_statuses[$status] ) ? $znv_bo_statuses[$status] : ( $status === '' ? '-' : $status );
}

function znv_bo_customer_name( $order ) {
	$customer = isset( $order['customer'] ) && is_array( $order['customer'] ) ? $order['customer'] : array();
	return trim( znv_bo_text( $customer, 'firstname' ) . ' ' . znv_bo_text( $customer, 'lastname' ) );
}

// ---------------------------------------------------------------- the status change

if( isset( $_SERVER['REQUEST_METHOD'] ) && $_SERVER['REQUEST_METHOD'] === 'POST' && isset( $_POST['bo_action'] ) ) {
	if( !znv_csrf_ok() ) {
		http_response_code( 403 );
		exit;
	}
	$oid = znv_input( $_POST, 'bo_oid', 64 );
	$status = znv_input( $_POST, 'bo_status', 16 );
	if( znv_input( $_POST, 'bo_action', 16 ) === 'status' && preg_match( ZNV_BO_OID, $oid ) && isset( $znv_bo_statuses[$status] )
		&& znv_bo_read( $oid ) !== null ) {
		znv_order_set_status( $oid, $status );
	}
	// Back to the order, so that reloading the page repeats nothing.
	http_response_code( 303 );
	header( 'Location: ' . $znv_bo_url . ( preg_match( ZNV_BO_OID, $oid ) ? '&oid=' . rawurlencode( $oid ) : '' ) );
	exit;
}

// ---------------------------------------------------------------- one order

$znv_bo_oid = znv_input( $_GET, 'oid', 64 );
if( $znv_bo_oid !== '' ) {
	$order = znv_bo_read( $znv_bo_oid );
	echo '<p><a href="' . znv_h( $znv_bo_url ) . '">All orders</a></p>';
	if( $order === null ) {
		echo '<p class="note">This order is not on the host.</p>';
		return;
	}
	$details = isset( $order['order'] ) && is_array( $order['order'] ) ? $order['order'] : array();
	$status = znv_bo_text( $order, 'status' );
	echo '<h3>Order ' . znv_h( $znv_bo_oid ) . '</h3>';
	echo '<p>Date: ' . znv_h( znv_bo_date( (int)znv_bo_number( $order, 'time' ) ) )
		. '<br>Status: <strong>' . znv_h( znv_bo_status_label( $status ) ) . '</strong>'
		. '<br>Payment: ' . znv_h( znv_bo_text( $order, 'pm' ) ) . '</p>';

	echo '<form method="post" action="' . znv_h( $znv_bo_url ) . '">' . znv_csrf_field()
		. '<input type="hidden" name="bo_action" value="status">'
		. '<input type="hidden" name="bo_oid" value="' . znv_h( $znv_bo_oid ) . '">'
		. '<label for="bo_status">New status</label><select id="bo_status" name="bo_status">';
	foreach( $znv_bo_statuses as $value => $label )
		echo '<option value="' . znv_h( $value ) . '"' . ( $value === $status ? ' selected' : '' ) . '>' . znv_h( $label ) . '</option>';
	echo '</select> <button type="submit">Change the status</button></form>';

	echo '<table class="lines"><thead><tr><th>Quantity</th><th>Reference</th><th>Product</th><th>Unit price</th><th>Total</th></tr></thead><tbody>';
	$lines = isset( $details['lines'] ) && is_array( $details['lines'] ) ? $details['lines'] : array();
	foreach( $lines as $line ) {
		if( !is_array( $line ) )
			continue;
		$reference = znv_bo_text( $line, 'variant_reference' );
		if( $reference === '' )
			$reference = znv_bo_text( $line, 'reference' );
		$title = znv_bo_text( $line, 'title' );
		$label = znv_bo_text( $line, 'label' );
		$message = znv_bo_text( $line, 'm' );
		echo '<tr><td>' . (int)znv_bo_number( $line, 'q' ) . '</td><td>' . znv_h( $reference ) . '</td><td>'
			. znv_h( $title ) . ( $label !== '' ? ' (' . znv_h( $label ) . ')' : '' )
			. ( $message !== '' ? '<br><small>' . nl2br( znv_h( $message ), false ) . '</small>' : '' )
			. '</td><td>' . znv_h( znv_bo_amount( znv_bo_number( $line, 'unit' ) ) ) . '</td><td>'
			. znv_h( znv_bo_amount( znv_bo_number( $line, 'total' ) ) ) . '</td></tr>';
	}
	echo '</tbody></table>';

	echo '<p>Subtotal: ' . znv_h( znv_bo_amount( znv_bo_number( $details, 'subtotal' ) ) );
	if( znv_bo_number( $details, 'rebate' ) > 0 )
		echo '<br>Rebate: -' . znv_h( znv_bo_amount( znv_bo_number( $details, 'rebate' ) ) );
	if( znv_bo_text( $details, 'coupon' ) !== '' )
		echo '<br>Coupon: ' . znv_h( znv_bo_text( $details, 'coupon' ) );
	$delivery = isset( $details['delivery'] ) && is_array( $details['delivery'] ) ? $details['delivery'] : array();
	if( znv_bo_text( $delivery, 'name' ) !== '' )
		echo '<br>Delivery: ' . znv_h( znv_bo_text( $delivery, 'name' ) ) . ' ' . znv_h( znv_bo_amount( znv_bo_number( $delivery, 'charged' ) ) );
	$taxes = isset( $details['taxes'] ) && is_array( $details['taxes'] ) ? $details['taxes'] : array();
	foreach( $taxes as $tax ) {
		if( is_array( $tax ) )
			echo '<br>' . znv_h( znv_bo_text( $tax, 'label' ) ) . ': ' . znv_h( znv_bo_amount( znv_bo_number( $tax, 'amount' ) ) );
	}
	echo '<br><strong>Total: ' . znv_h( znv_bo_amount( znv_bo_number( $details, 'total' ) ) ) . '</strong></p>';

	// The customer's fields as the order form sent them.
	echo '<h3>Customer</h3><table class="customer"><tbody>';
	echo '<tr><th>E-mail</th><td>' . znv_h( znv_bo_text( $order, 'email' ) ) . '</td></tr>';
	$customer = isset( $order['customer'] ) && is_array( $order['customer'] ) ? $order['customer'] : array();
	foreach( $customer as $field => $value ) {
		if( is_string( $value ) && $value !== '' )
			echo '<tr><th>' . znv_h( (string)$field ) . '</th><td>' . nl2br( znv_h( $value ), false ) . '</td></tr>';
	}
	echo '</tbody></table>';
	return;
}

// ---------------------------------------------------------------- the list

$znv_bo_names = array();
$znv_bo_folder = znv_ff_data_dir( 'qxsc' );
if( $znv_bo_folder !== false ) {
	foreach( znv_ff_names( 'qxsc' ) as $name ) {
		if( preg_match( '/^order-([A-Za-z0-9_-]{1,64})\.txt$/', $name, $match ) )
			$znv_bo_names[] = $match[1];
	}
}
// The receiver's numbers begin with the date and time: the newest sort last.
rsort( $znv_bo_names, SORT_STRING );
$znv_bo_total = count( $znv_bo_names );

if( $znv_bo_total === 0 ) {
	echo '<p class="note">No order has been saved on the host yet.</p>';
	return;
}
if( $znv_bo_total > ZNV_BO_SHOWN )
	echo '<p class="note">The ' . ZNV_BO_SHOWN . ' newest of ' . $znv_bo_total . ' orders.</p>';
echo '<table class="orders"><thead><tr><th>Order</th><th>Date</th><th>Customer</th><th>Total</th><th>Status</th></tr></thead><tbody>';
foreach( array_slice( $znv_bo_names, 0, ZNV_BO_SHOWN ) as $oid ) {
	$order = znv_bo_read( $oid );
	if( $order === null )
		continue;
	$details = isset( $order['order'] ) && is_array( $order['order'] ) ? $order['order'] : array();
	$name = znv_bo_customer_name( $order );
	$email = znv_bo_text( $order, 'email' );
	echo '<tr><td><a href="' . znv_h( $znv_bo_url . '&oid=' . rawurlencode( $oid ) ) . '">' . znv_h( $oid ) . '</a></td>'
		. '<td>' . znv_h( znv_bo_date( (int)znv_bo_number( $order, 'time' ) ) ) . '</td>'
		. '<td>' . znv_h( $name ) . ( $name !== '' && $email !== '' ? '<br>' : '' ) . znv_h( $email ) . '</td>'
		. '<td>' . znv_h( znv_bo_amount( znv_bo_number( $details, 'total' ) ) ) . '</td>'
		. '<td>' . znv_h( znv_bo_status_label( znv_bo_text( $order, 'status' ) ) ) . '</td></tr>';
}
echo '</tbody></table>';
