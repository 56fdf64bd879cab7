<?php
// The view "stock" of the administration page: the units left of every product the shop counts,
// as the order receiver takes them off at each order, and the merchant's own count of a product
// after a delivery or a stock-taking. admin.php includes it once the administrator is logged in;
// requested by itself it answers nothing.
//
// The program rewrites this file: every comment of this kind goes with its line, and a preview
// keeps only the markup outside the PHP blocks. So no line holds code after a comment, and the
// markup reads as a page of its own.
if( !defined( 'ZNV_ADMIN' ) ) {
	http_response_code( 403 );
	exit;
}

$znv_bs_salt = '%SALT%';
$znv_bs_skip_variants = '%SKIP_SUB_PRODUCTS%';
$znv_bs_skip_variants = $znv_bs_skip_variants === true;
$znv_bs_url = isset( $znv_view_url ) ? (string)$znv_view_url : 'admin.php?view=stock';
$znv_bs_catalog_file = __DIR__ . '/catalog.php';
$znv_bs_catalog = is_file( $znv_bs_catalog_file ) ? ( include $znv_bs_catalog_file ) : null;
if( !is_array( $znv_bs_catalog ) || !isset( $znv_bs_catalog['products'] ) || !is_array( $znv_bs_catalog['products'] ) )
	$znv_bs_catalog = array( 'products' => array(), 'variants' => array() );
$znv_bs_stamp = (string)@md5_file( $znv_bs_catalog_file );

// The counted stock: what the receiver left of each product since this catalogue was published.
// A table of an older catalogue counts nothing any more.
function znv_bs_state_of( $text, $stamp ) {
	$state = json_decode( (string)$text, true );
	if( !is_array( $state ) || !isset( $state['catalog'], $state['stock'] ) || $state['catalog'] !== $stamp || !is_array( $state['stock'] ) )
		$state = array( 'catalog' => $stamp, 'stock' => array() );
	return $state;
}

// Every product whose stock is counted: its key in the stock table, reference, title, variant
// label and the stock the catalogue was published with.
function znv_bs_rows( $catalog, $skip_variants ) {
	$rows = array();
	foreach( $catalog['products'] as $puid => $product ) {
		$puid = (string)$puid;
		if( !is_array( $product ) )
			continue;
		$title = isset( $product['title'] ) ? (string)$product['title'] : '';
		$variants = isset( $catalog['variants'][$puid] ) && is_array( $catalog['variants'][$puid] ) ? $catalog['variants'][$puid] : null;
		if( $variants === null ) {
			$stock = isset( $product['stock'] ) && is_numeric( $product['stock'] ) ? (float)$product['stock'] : -1;
			if( $stock >= 0 )
				$rows[] = array( 'key' => $puid, 'reference' => isset( $product['reference'] ) ? (string)$product['reference'] : '', 'title' => $title, 'label' => '', 'stock' => $stock );
			continue;
		}
		if( $skip_variants )
			continue;
		foreach( $variants as $vkey => $variant ) {
			$stock = is_array( $variant ) && isset( $variant['stock'] ) && is_numeric( $variant['stock'] ) ? (float)$variant['stock'] : -1;
			if( $stock < 0 )
				continue;
			$rows[] = array( 'key' => $puid . ':' . (string)$vkey, 'reference' => isset( $variant['reference'] ) ? (string)$variant['reference'] : '',
				'title' => $title, 'label' => isset( $variant['label'] ) ? (string)$variant['label'] : '', 'stock' => $stock );
		}
	}
	return $rows;
}

$znv_bs_rows = znv_bs_rows( $znv_bs_catalog, $znv_bs_skip_variants );
// The units of unpaid orders held too long show as left, and the merchant's count starts there.
znv_order_release_stale();

// The merchant's count of one product: written under the lock the receiver takes, and given to
// the pages' script of the stock at once.
if( isset( $_SERVER['REQUEST_METHOD'] ) && $_SERVER['REQUEST_METHOD'] === 'POST' && isset( $_POST['bs_action'] ) ) {
	if( !znv_csrf_ok() ) {
		http_response_code( 403 );
		exit;
	}
	$key = znv_input( $_POST, 'bs_key', 200 );
	$units = trim( znv_input( $_POST, 'bs_units', 12 ) );
	$known = false;
	foreach( $znv_bs_rows as $row ) {
		if( $row['key'] === $key )
			$known = true;
	}
	if( znv_input( $_POST, 'bs_action', 16 ) === 'set' && $known && preg_match( '/^[0-9]{1,9}$/', $units ) ) {
		znv_rt_stock_update( function( $stock ) use ( $key, $units ) {
			$stock[$key] = (int)$units;
			return $stock;
		} );
	}
	http_response_code( 303 );
	header( 'Location: ' . $znv_bs_url );
	exit;
}

$znv_bs_state = znv_bs_state_of( znv_ff_read( 'qxsc', 'realtime.stock.json' ), $znv_bs_stamp );
$znv_bs_current = is_string( znv_config( 'ctr_salt' ) ) && $znv_bs_salt === znv_config( 'ctr_salt' );
if( false ) {
?>
<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>Stock</title>
</head>
<body>
<p>The stock counted by the shop's orders shows on the site's administration page once the site is published.</p>
<?php
}
?>
<div class="stock">
<?php
if( !$znv_bs_current )
	echo '<p class="note">This page comes from another publication of the site: publish the site again.</p>';
if( count( $znv_bs_rows ) === 0 )
	echo '<p class="note">No product of the shop has a stock to count.</p>';
?>
<table class="stock">
<thead><tr><th>Reference</th><th>Product</th><th>Published with</th><th>Left</th><th>Set the units left</th></tr></thead>
<tbody>
<?php
foreach( $znv_bs_rows as $row ) {
	$left = array_key_exists( $row['key'], $znv_bs_state['stock'] ) && is_numeric( $znv_bs_state['stock'][$row['key']] ) ? (float)$znv_bs_state['stock'][$row['key']] : $row['stock'];
	$id = 'bs' . substr( md5( $row['key'] ), 0, 12 );
	echo '<tr><td>' . znv_h( $row['reference'] ) . '</td><td>' . znv_h( $row['title'] )
		. ( $row['label'] !== '' ? ' (' . znv_h( $row['label'] ) . ')' : '' ) . '</td><td>' . znv_h( (string)(int)$row['stock'] )
		. '</td><td class="left">' . znv_h( (string)(int)$left ) . '</td><td>'
		. '<form method="post" action="' . znv_h( $znv_bs_url ) . '">' . znv_csrf_field()
		. '<input type="hidden" name="bs_action" value="set">'
		. '<input type="hidden" name="bs_key" value="' . znv_h( $row['key'] ) . '">'
		. '<label for="' . $id . '" class="note">Units</label> '
		. '<input type="number" id="' . $id . '" name="bs_units" min="0" step="1" value="' . znv_h( (string)(int)$left ) . '" style="width:7em"> '
		. '<button type="submit" style="margin:0">Set</button></form></td></tr>';
}
?>
</tbody>
</table>
</div>
<?php
if( false ) {
?>
</body>
</html>
<?php
}
