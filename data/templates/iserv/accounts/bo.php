<?php
// The administration's view "accounts": the customers' accounts, their orders and their coupons.
// admin.php includes it once the administrator is logged in and has checked the token of every
// POST; on its own it answers nothing.
if( !defined( 'ZNV_ADMIN' ) ) {
	http_response_code( 403 );
	exit;
}
require_once __DIR__ . '/lib.php';

$znv_bo_currency = '%CURRENCY_FMT%';
$znv_bo_decimal = '%DECIMAL_SYMB%';
$znv_bo_decimals = '%DECIMAL_NB%';
$znv_bo_admin = '%ADMIN_LOGIN%';

// ---------------------------------------------------------------- actions

$znv_bo_method = isset( $_SERVER['REQUEST_METHOD'] ) ? (string)$_SERVER['REQUEST_METHOD'] : 'GET';
if( $znv_bo_method === 'POST' ) {
	if( !znv_csrf_ok() ) {
		http_response_code( 403 );
		echo 'Forbidden';
		exit;
	}
	$znv_bo_id = znv_input( $_POST, 'acc_id', 64 );
	$znv_bo_do = znv_input( $_POST, 'acc_bo', 16 );
	$znv_bo_coupon = znv_input( $_POST, 'coupon', 32 );
	if( znv_acc_id_ok( $znv_bo_id ) ) {
		if( $znv_bo_do === 'delete' && znv_input( $_POST, 'sure', 4 ) === '1' ) {
			znv_acc_delete( $znv_bo_id );
		} elseif( $znv_bo_do === 'activate' || $znv_bo_do === 'deactivate' ) {
			$on = $znv_bo_do === 'activate';
			znv_acc_change( $znv_bo_id, function( $account ) use ( $on ) {
				$account['active'] = $on;
				return $account;
			} );
		} elseif( $znv_bo_do === 'addcoupon' ) {
			$code = trim( preg_replace( '/[\x00-\x1F\x7F]+/', ' ', znv_input( $_POST, 'code', 64 ) ) );
			$description = trim( preg_replace( '/[\x00-\x1F\x7F]+/', ' ', znv_input( $_POST, 'description', 300 ) ) );
			$expires = str_replace( '-', '', znv_input( $_POST, 'expires', 10 ) );
			if( $code !== '' && znv_acc_day_ok( $expires ) ) {
				znv_acc_change( $znv_bo_id, function( $account ) use ( $code, $description, $expires ) {
					$coupons = isset( $account['coupons'] ) && is_array( $account['coupons'] ) ? $account['coupons'] : array();
					$coupons[] = array( 'id' => bin2hex( random_bytes( 8 ) ), 'code' => $code,
						'description' => $description, 'expires' => $expires, 'used' => false );
					$account['coupons'] = $coupons;
					return $account;
				} );
			}
		} elseif( ( $znv_bo_do === 'delcoupon' || $znv_bo_do === 'reactivate' ) && preg_match( '/^[0-9a-f]{16}$/', $znv_bo_coupon ) ) {
			$remove = $znv_bo_do === 'delcoupon';
			znv_acc_change( $znv_bo_id, function( $account ) use ( $znv_bo_coupon, $remove ) {
				$coupons = array();
				foreach( isset( $account['coupons'] ) && is_array( $account['coupons'] ) ? $account['coupons'] : array() as $coupon ) {
					if( is_array( $coupon ) && isset( $coupon['id'] ) && $coupon['id'] === $znv_bo_coupon ) {
						if( $remove )
							continue;
						$coupon['used'] = false;
					}
					$coupons[] = $coupon;
				}
				$account['coupons'] = $coupons;
				return $account;
			} );
		}
	}
	// The view again, so that reloading it posts nothing twice.
	http_response_code( 303 );
	header( 'Location: ' . $znv_view_url );
	exit;
}

// ---------------------------------------------------------------- the view

// A small form of one action on one account, with the session's token.
function znv_bo_acc_form( $id, $action, $label, $more = '' ) {
	global $znv_view_url;
	return '<form method="post" action="' . znv_h( $znv_view_url ) . '" class="inline">' . znv_csrf_field()
		. '<input type="hidden" name="acc_id" value="' . znv_h( $id ) . '">'
		. '<input type="hidden" name="acc_bo" value="' . znv_h( $action ) . '">' . $more
		. '<button type="submit">' . znv_h( $label ) . '</button></form>';
}

$znv_bo_accounts = znv_acc_all();
?>
<style>
.znv-acc-table { border-collapse: collapse; width: 100%; }
.znv-acc-table th, .znv-acc-table td { border-bottom: 1px solid #dde1e6; padding: 6px 8px; text-align: left; vertical-align: top; }
.znv-acc-table form.inline { display: inline-block; margin: 0 4px 4px 0; }
.znv-acc-table button { margin: 0; padding: 3px 10px; }
.znv-acc-table input[type=text], .znv-acc-table input[type=date] { width: auto; max-width: 160px; padding: 3px 6px; }
.znv-acc-off { color: #8a1c12; }
</style>
<p class="note"><?php echo znv_h( count( $znv_bo_accounts ) . ' account(s). Administrator: ' . $znv_bo_admin ); ?></p>
<?php if( count( $znv_bo_accounts ) === 0 ) { ?>
<p class="note">No customer has an account yet.</p>
<?php } else { ?>
<table class="znv-acc-table">
<thead><tr><th>Customer</th><th>Created</th><th>State</th><th>Orders</th><th>Coupons</th><th>Actions</th></tr></thead>
<tbody>
<?php foreach( $znv_bo_accounts as $znv_bo_id => $znv_bo_account ) {
	$znv_bo_orders = znv_acc_orders( (string)$znv_bo_account['email'] );
	$znv_bo_sum = 0.0;
	foreach( $znv_bo_orders as $znv_bo_order )
		$znv_bo_sum += $znv_bo_order['total'];
	$znv_bo_state = empty( $znv_bo_account['confirmed'] ) ? 'Address not confirmed' : ( empty( $znv_bo_account['active'] ) ? 'Switched off' : 'Active' );
?>
<tr data-account="<?php echo znv_h( $znv_bo_id ); ?>">
<td><?php echo znv_h( trim( ( isset( $znv_bo_account['firstname'] ) ? $znv_bo_account['firstname'] : '' ) . ' ' . ( isset( $znv_bo_account['lastname'] ) ? $znv_bo_account['lastname'] : '' ) ) ); ?><br><?php echo znv_h( $znv_bo_account['email'] ); ?></td>
<td><?php echo znv_h( date( 'Y-m-d H:i', isset( $znv_bo_account['created'] ) ? (int)$znv_bo_account['created'] : 0 ) ); ?></td>
<td<?php echo $znv_bo_state === 'Active' ? '' : ' class="znv-acc-off"'; ?>><?php echo znv_h( $znv_bo_state ); ?></td>
<td><?php echo znv_h( count( $znv_bo_orders ) . ' (' . znv_acc_amount( $znv_bo_sum, $znv_bo_currency, $znv_bo_decimals, $znv_bo_decimal ) . ')' ); ?></td>
<td>
<?php foreach( isset( $znv_bo_account['coupons'] ) && is_array( $znv_bo_account['coupons'] ) ? $znv_bo_account['coupons'] : array() as $znv_bo_coupon ) {
	if( !is_array( $znv_bo_coupon ) || !isset( $znv_bo_coupon['id'], $znv_bo_coupon['code'] ) )
		continue;
	$znv_bo_more = '<input type="hidden" name="coupon" value="' . znv_h( $znv_bo_coupon['id'] ) . '">'; ?>
<div class="coupon"><code><?php echo znv_h( $znv_bo_coupon['code'] ); ?></code> <?php echo znv_h( ( isset( $znv_bo_coupon['description'] ) ? $znv_bo_coupon['description'] : '' ) . ( !empty( $znv_bo_coupon['expires'] ) ? ' (until ' . $znv_bo_coupon['expires'] . ')' : '' ) . ( !empty( $znv_bo_coupon['used'] ) ? ' - used' : '' ) ); ?>
<?php if( !empty( $znv_bo_coupon['used'] ) )
		echo znv_bo_acc_form( $znv_bo_id, 'reactivate', 'Reactivate', $znv_bo_more );
	echo znv_bo_acc_form( $znv_bo_id, 'delcoupon', 'Delete', $znv_bo_more ); ?>
</div>
<?php } ?>
<?php echo znv_bo_acc_form( $znv_bo_id, 'addcoupon', 'Add coupon',
	'<input type="text" name="code" required maxlength="64" placeholder="Code" aria-label="Coupon code">'
	. '<input type="text" name="description" maxlength="300" placeholder="Description" aria-label="Description">'
	. '<input type="date" name="expires" aria-label="Expiration">' ); ?>
</td>
<td>
<?php echo znv_bo_acc_form( $znv_bo_id, empty( $znv_bo_account['active'] ) ? 'activate' : 'deactivate', empty( $znv_bo_account['active'] ) ? 'Switch on' : 'Switch off' ); ?>
<?php echo znv_bo_acc_form( $znv_bo_id, 'delete', 'Delete', '<label><input type="checkbox" name="sure" value="1" required> sure</label>' ); ?>
</td>
</tr>
<?php } ?>
</tbody>
</table>
<?php } ?>
