<?php
// The order receiver: the order form of the checkout page posts here. Everything the form sends
// is the customer's word (which products, how many, which variant, delivery mode, coupon and
// country); nothing of it says what anything costs. Every order is worked out again from the
// catalogue that the publication wrote beside this script ("catalog.php"), and an order the
// catalogue cannot price as it stands is refused, never guessed. The answer is JSON:
// {"ok": true, "oid": ...} or {"ok": false, "error": code}.

require_once __DIR__ . '/../common/com.php';
require_once __DIR__ . '/../common/json.php';
require_once __DIR__ . '/../common/flatfile.php';
require_once __DIR__ . '/../common/mails.php';

$realtime_stock = '%REALTIME_STOCK%';
$backup_order = '%BACKUP_ORDER%';
$merchant_to = '%MERCHANT_TO%';
$use_https = '%USE_HTTPS%';
$add_order_url = '%ORDER_EMAIL_ADD_URL%';
$max_period = '%MAX_PERIOD%';
$accounts_url = '%ACCOUNTS_URL%';
// Customer accounts: a coupon the shop gave to one account counts once.
$accounts_used = '%ACCOUNTS_USED%';
// The account cookie is written by the page's own script: it tells who the customer says they
// are and proves nothing, so orders are tied to accounts by the customer's address alone.
$account_cookie = '%COOKIE_ACCOUNT_INF%';
$merchant_bcc = '%MERCHANT_BCC%';
$merchant_date_format = '%MERCHANT_DATE_FORMAT%';
// Every order form carries this code: it only tells an order of this site's form from a stray
// request.
$order_ctr = '%VO_CTR%';

// Orders one address may post in the rate window, and the window in seconds.
define( 'ZNV_O2M_RATE_MAX', 20 );
define( 'ZNV_O2M_RATE_WINDOW', 600 );
define( 'ZNV_O2M_MAX_LINES', 200 );
define( 'ZNV_O2M_MAX_FIELDS', 100 );

function znv_o2m_refuse( $error, $status = 400 ) {
	znv_json_answer( array( 'ok' => false, 'error' => $error ), $status );
	exit;
}

// A boolean placeholder reads as true only when the publication wrote true.
function znv_o2m_on( $value ) {
	return $value === true;
}

function znv_o2m_round( $amount, $decimals ) {
	return round( (float)$amount, (int)$decimals );
}

function znv_o2m_amount( $amount, $decimals ) {
	return number_format( (float)$amount, (int)$decimals, '.', '' );
}

// The value of a tax for a zone: the country and state entry wins over the country's; null when
// the zone does not pay it.
function znv_o2m_tax_value( $tax, $country, $state ) {
	if( !is_array( $tax ) || !isset( $tax['zones'] ) || !is_array( $tax['zones'] ) || $country === '' )
		return null;
	if( $state !== '' && isset( $tax['zones'][$country . $state] ) )
		return (float)$tax['zones'][$country . $state];
	if( isset( $tax['zones'][$country] ) )
		return (float)$tax['zones'][$country];
	return null;
}

// The percentages and fixed amounts of a list of taxes for a zone.
function znv_o2m_zone_taxes( $catalog, $uids, $country, $state ) {
	$sum = array( 'percent' => 0.0, 'fixed' => 0.0 );
	foreach( (array)$uids as $uid ) {
		$uid = (string)$uid;
		if( !isset( $catalog['taxes'][$uid] ) )
			continue;
		$value = znv_o2m_tax_value( $catalog['taxes'][$uid], $country, $state );
		if( $value === null )
			continue;
		if( !empty( $catalog['taxes'][$uid]['rate'] ) )
			$sum['percent'] += $value;
		else
			$sum['fixed'] += $value;
	}
	return $sum;
}

// A taxed line: the unit price shown to the customer and the amount of each tax, for q units of
// a price stored as the catalogue stores it (gross of the shop zone's taxes when prices include
// taxes).
function znv_o2m_taxed_line( $catalog, $unit, $q, $uids, $country, $state ) {
	$net = (float)$unit;
	$shown = (float)$unit;
	if( !empty( $catalog['taxes_included'] ) ) {
		$shop = znv_o2m_zone_taxes( $catalog, $uids, (string)$catalog['store']['country'], (string)$catalog['store']['state'] );
		$net = ( $net - $shop['fixed'] ) / ( 1 + $shop['percent'] / 100 );
		$customer = znv_o2m_zone_taxes( $catalog, $uids, $country, $state );
		$shown = $net * ( 1 + $customer['percent'] / 100 ) + $customer['fixed'];
	}
	$taxes = array();
	foreach( (array)$uids as $uid ) {
		$uid = (string)$uid;
		if( !isset( $catalog['taxes'][$uid] ) )
			continue;
		$value = znv_o2m_tax_value( $catalog['taxes'][$uid], $country, $state );
		if( $value === null )
			continue;
		$amount = !empty( $catalog['taxes'][$uid]['rate'] ) ? $net * $q * $value / 100 : $value * $q;
		$taxes[$uid] = ( isset( $taxes[$uid] ) ? $taxes[$uid] : 0 ) + $amount;
	}
	return array( 'unit' => $shown, 'taxes' => $taxes );
}

// The price of a rate table for a measure; false when the mode is not offered for it.
function znv_o2m_rate( $table, $measure ) {
	if( !is_array( $table ) || empty( $table['rows'] ) || !is_array( $table['rows'] ) )
		return false;
	if( $table['min'] !== null && $measure < (float)$table['min'] )
		return false;
	$at = function( $m ) use ( $table ) {
		foreach( $table['rows'] as $row ) {
			if( $m > (float)$row[0] )
				return (float)$row[1];
		}
		$last = end( $table['rows'] );
		return (float)$last[1];
	};
	if( $table['max'] !== null && $measure > (float)$table['max'] ) {
		if( $table['unit'] === null )
			return false;
		return $at( (float)$table['max'] ) + (float)$table['unit'] * ( $measure - (float)$table['max'] );
	}
	return $at( $measure );
}

// True when a rebate's dates hold today (the host's date).
function znv_o2m_in_dates( $rebate, $today ) {
	$start = isset( $rebate['start'] ) ? (string)$rebate['start'] : '';
	$end = isset( $rebate['end'] ) ? (string)$rebate['end'] : '';
	return ( $start === '' || strcmp( $today, $start ) >= 0 ) && ( $end === '' || strcmp( $today, $end ) <= 0 );
}

// True when a rebate's scope covers a line (references compared without case, "*" any text).
function znv_o2m_covers( $scope, $line ) {
	foreach( explode( ',', $scope ) as $pattern ) {
		$pattern = trim( $pattern );
		if( $pattern === '' )
			continue;
		$regex = '/^' . str_replace( '\*', '.*', preg_quote( $pattern, '/' ) ) . '$/iu';
		if( preg_match( $regex, $line['variant_reference'] ) || preg_match( $regex, $line['reference'] ) )
			return true;
	}
	return false;
}

// What a list of rebates takes off: 'goods' (off the subtotal) and 'shipping' (a share of the
// delivery price), with the labels of those that applied.
function znv_o2m_rebates( $rebates, $lines, $subtotal, $decimals ) {
	$result = array( 'goods' => 0.0, 'shipping_share' => 0.0, 'shipping_amount' => 0.0, 'applied' => array() );
	foreach( $rebates as $rebate ) {
		if( !is_array( $rebate ) )
			continue;
		$scope = isset( $rebate['scope'] ) ? trim( (string)$rebate['scope'] ) : '';
		$covered = array();
		foreach( $lines as $line ) {
			if( $scope === '' || znv_o2m_covers( $scope, $line ) )
				$covered[] = $line;
		}
		$total = 0.0;
		$units = 0;
		foreach( $covered as $line ) {
			$total += $line['total'];
			$units += $line['q'];
		}
		$minimum = isset( $rebate['minimum'] ) ? (float)$rebate['minimum'] : 0.0;
		if( count( $covered ) === 0 || ( $scope === '' ? $subtotal < $minimum : $units < $minimum ) )
			continue;
		$value = isset( $rebate['value'] ) ? (float)$rebate['value'] : 0.0;
		$amount = 0.0;
		switch( isset( $rebate['type'] ) ? (string)$rebate['type'] : '' ) {
			case 'fixed':
				$amount = min( $value, $total );
				break;
			case 'percent':
				$amount = $value * $total;
				break;
			case 'qte':
				$step = max( 1, floor( $minimum ) );
				foreach( $covered as $line )
					$amount += min( $line['total'], floor( $line['q'] / $step ) * $value * $line['unit'] );
				break;
			case 'shipping':
				// The catalogue names the kind; one written before it did took a value of at most 1
				// for a share.
				$kind = isset( $rebate['shipping_type'] ) ? (string)$rebate['shipping_type'] : '';
				if( $kind === 'percent' || ( $kind === '' && $value <= 1 ) )
					$result['shipping_share'] += $value;
				else
					$result['shipping_amount'] += $value;
				$result['applied'][] = isset( $rebate['label'] ) ? (string)$rebate['label'] : '';
				continue 2;
			default:
				continue 2;
		}
		$amount = znv_o2m_round( $amount, $decimals );
		if( $amount <= 0 )
			continue;
		$result['goods'] += $amount;
		$result['applied'][] = isset( $rebate['label'] ) ? (string)$rebate['label'] : '';
	}
	$result['goods'] = min( $result['goods'], $subtotal );
	return $result;
}

// Works the order out from the catalogue. Gives the order as an array, or the code of the reason
// it is refused as a text.
function znv_o2m_work_out( $catalog, $posted, $coupon_digest, $today ) {
	$decimals = isset( $catalog['decimals'] ) ? (int)$catalog['decimals'] : 2;
	$country = $posted['country'];
	$state = $posted['state'];
	if( $country === '' ) {
		$country = (string)$catalog['store']['country'];
		$state = (string)$catalog['store']['state'];
	}
	$lines = array();
	$units = 0;
	$weight = 0.0;
	$subtotal = 0.0;
	$product_units = array();
	$key_units = array();
	foreach( $posted['lines'] as $entry ) {
		$p = $entry['p'];
		$v = $entry['v'];
		$q = $entry['q'];
		if( !isset( $catalog['products'][$p] ) || !is_array( $catalog['products'][$p] ) )
			return 'product';
		$product = $catalog['products'][$p];
		if( $product['price'] === null )
			return 'product';
		$variant = null;
		if( isset( $catalog['variants'][$p] ) && is_array( $catalog['variants'][$p] ) ) {
			// A key of another product's variants, or none at all, is no variant of this one.
			if( $v === '' || !array_key_exists( $v, $catalog['variants'][$p] ) )
				return 'variant';
			$variant = $catalog['variants'][$p][$v];
			if( $variant['price'] === null )
				return 'product';
		} elseif( $v !== '' ) {
			return 'variant';
		}
		// The maximum is the product's per order and the stock its key's: both count the units of
		// every line so far, so that splitting a product over several lines buys no more.
		$stock_key = $variant !== null ? $p . ':' . $v : $p;
		$product_units[$p] = ( isset( $product_units[$p] ) ? $product_units[$p] : 0 ) + $q;
		$key_units[$stock_key] = ( isset( $key_units[$stock_key] ) ? $key_units[$stock_key] : 0 ) + $q;
		$max = (int)$product['max_quantity'];
		if( $max === 0 || ( $max !== -1 && $product_units[$p] > $max ) )
			return 'quantity';
		$stock = $variant !== null ? (float)$variant['stock'] : (float)$product['stock'];
		$beyond = !empty( $catalog['stock']['beyond_stock'] ) && (string)$product['stock_state'] !== 'STS_OUT_DEF';
		if( $stock >= 0 && $key_units[$stock_key] > $stock && !$beyond )
			return 'stock';
		if( in_array( $country, (array)$product['excluded_countries'], true ) )
			return 'country';

		if( $variant !== null && !empty( $variant['own_price'] ) ) {
			$unit = (float)$variant['price'];
		} else {
			$base = (float)$product['price'];
			foreach( (array)$product['quantity_prices'] as $row ) {
				if( is_array( $row ) && (float)$row[0] <= $q )
					$base = (float)$row[1];
			}
			$unit = $variant !== null ? $base + ( (float)$variant['price'] - (float)$product['price'] ) : $base;
		}
		$taxed = znv_o2m_taxed_line( $catalog, $unit, $q, $product['taxes'], $country, $state );
		$unit_shown = znv_o2m_round( $taxed['unit'], $decimals );
		$physical = empty( $product['no_shipping'] );
		$line_weight = $physical ? ( $variant !== null ? (float)$variant['weight'] : (float)$product['weight'] ) * $q : 0.0;
		$line = array(
			'p' => $p,
			'v' => $v,
			'q' => $q,
			'm' => $entry['m'],
			'reference' => (string)$product['reference'],
			'variant_reference' => $variant !== null ? (string)$variant['reference'] : (string)$product['reference'],
			'title' => (string)$product['title'],
			'label' => $variant !== null ? (string)$variant['label'] : '',
			'unit' => $unit_shown,
			'total' => znv_o2m_round( $unit_shown * $q, $decimals ),
			'taxes' => $taxed['taxes'],
			'weight' => $line_weight,
			'physical' => $physical,
			'shipping_cost' => $product['shipping_cost'] === null ? 0.0 : (float)$product['shipping_cost'] * $q,
			'stock_key' => $stock_key,
			'stock' => $stock,
			'download' => !empty( $product['download'] ) ? (string)$product['download_file'] : '',
		);
		$lines[] = $line;
		$units += $q;
		$weight += $line_weight;
		$subtotal += $line['total'];
	}
	if( count( $lines ) === 0 )
		return 'empty';
	$subtotal = znv_o2m_round( $subtotal, $decimals );
	$limits = $catalog['limits'];
	if( ( (int)$limits['max_items'] > 0 && $units > (int)$limits['max_items'] )
		|| ( (float)$limits['min_amount'] > 0 && $subtotal < (float)$limits['min_amount'] )
		|| ( (float)$limits['max_amount'] > 0 && $subtotal > (float)$limits['max_amount'] )
		|| ( (float)$limits['min_weight'] > 0 && $weight < (float)$limits['min_weight'] )
		|| ( (float)$limits['max_weight'] > 0 && $weight > (float)$limits['max_weight'] ) )
		return 'limits';

	// Rebates: the automatic ones, then those of the coupon typed.
	$rebates = array();
	$coupon_label = '';
	$reb = isset( $catalog['rebates'] ) && is_array( $catalog['rebates'] ) ? $catalog['rebates'] : array();
	if( $coupon_digest !== '' ) {
		if( empty( $reb['enabled'] ) || empty( $reb['coupons_used'] ) || !isset( $reb['coupons'][$coupon_digest] ) )
			return 'coupon';
		$valid = array();
		foreach( (array)$reb['coupons'][$coupon_digest] as $rebate ) {
			if( is_array( $rebate ) && znv_o2m_in_dates( $rebate, $today ) )
				$valid[] = $rebate;
		}
		if( count( $valid ) === 0 )
			return 'coupon';
		$coupon_label = isset( $valid[0]['label'] ) ? (string)$valid[0]['label'] : '';
	}
	if( !empty( $reb['enabled'] ) ) {
		if( !empty( $reb['automatic_used'] ) ) {
			foreach( (array)$reb['automatic'] as $rebate ) {
				if( is_array( $rebate ) && znv_o2m_in_dates( $rebate, $today ) )
					$rebates[] = $rebate;
			}
		}
		if( isset( $valid ) )
			$rebates = array_merge( $rebates, $valid );
	}
	$applied = znv_o2m_rebates( $rebates, $lines, $subtotal, $decimals );
	$goods_rebate = znv_o2m_round( $applied['goods'], $decimals );
	$scale = $subtotal > 0 ? ( $subtotal - $goods_rebate ) / $subtotal : 0.0;

	// Delivery.
	$delivery = array( 'uid' => '', 'name' => '', 'price' => 0.0, 'rebate' => 0.0, 'taxes' => array() );
	$physical = array_filter( $lines, function( $line ) { return $line['physical']; } );
	$delivery_catalog = $catalog['delivery'];
	if( empty( $delivery_catalog['modes_used'] ) ) {
		$countries = (array)$delivery_catalog['countries'];
		if( count( $countries ) > 0 && count( $physical ) > 0 && !in_array( $country, $countries, true ) )
			return 'country';
	} elseif( count( $physical ) > 0 ) {
		$mode = null;
		foreach( (array)$delivery_catalog['modes'] as $candidate ) {
			if( is_array( $candidate ) && (string)$candidate['uid'] === $posted['dm'] )
				$mode = $candidate;
		}
		if( $mode === null || $posted['dm'] === '' )
			return 'delivery';
		$row = null;
		foreach( (array)$mode['zones'] as $index => $zone ) {
			$codes = (array)$zone['codes'];
			if( in_array( $country, $codes, true ) || ( $state !== '' && in_array( $country . $state, $codes, true ) ) ) {
				$row = $zone;
				if( $posted['dz'] !== '' && (string)$index !== $posted['dz'] )
					return 'delivery';
				break;
			}
		}
		if( $row === null )
			return 'delivery';
		$measures = array( 'amount' => 0.0, 'weight' => 0.0, 'quantity' => 0 );
		$extra = 0.0;
		foreach( $physical as $line ) {
			$measures['amount'] += $line['total'];
			$measures['weight'] += $line['weight'];
			$measures['quantity'] += $line['q'];
			$extra += $line['shipping_cost'];
		}
		$price = null;
		foreach( $measures as $name => $measure ) {
			if( !isset( $row[$name] ) || $row[$name] === null )
				continue;
			$rate = znv_o2m_rate( $row[$name], $measure );
			if( $rate === false )
				return 'delivery';
			$price = $price === null ? $rate : min( $price, $rate );
		}
		$price = ( $price === null ? 0.0 : $price ) + $extra;
		$rebate = 0.0;
		if( empty( $mode['no_rebate'] ) && $price > 0 ) {
			$share = $applied['shipping_share'] + $applied['shipping_amount'] / $price;
			$rebate = $price * min( 1.0, $share );
		}
		$delivery['uid'] = (string)$mode['uid'];
		$delivery['name'] = (string)$mode['name'];
		$delivery['price'] = znv_o2m_round( $price, $decimals );
		$delivery['rebate'] = znv_o2m_round( $rebate, $decimals );
		$taxed = znv_o2m_taxed_line( $catalog, $delivery['price'] - $delivery['rebate'], 1, $row['taxes'], $country, $state );
		$delivery['charged'] = znv_o2m_round( $taxed['unit'], $decimals );
		$delivery['taxes'] = $taxed['taxes'];
	}
	if( !isset( $delivery['charged'] ) )
		$delivery['charged'] = 0.0;

	// Taxes by uid: the goods' scaled by the rebate, then the delivery's.
	$taxes = array();
	foreach( $lines as $line ) {
		foreach( $line['taxes'] as $uid => $amount )
			$taxes[$uid] = ( isset( $taxes[$uid] ) ? $taxes[$uid] : 0 ) + $amount * $scale;
	}
	foreach( $delivery['taxes'] as $uid => $amount )
		$taxes[$uid] = ( isset( $taxes[$uid] ) ? $taxes[$uid] : 0 ) + $amount;
	$tax_total = 0.0;
	$tax_list = array();
	foreach( $taxes as $uid => $amount ) {
		$amount = znv_o2m_round( $amount, $decimals );
		$tax_total += $amount;
		$value = znv_o2m_tax_value( $catalog['taxes'][$uid], $country, $state );
		$label = str_replace( '{RATE}', (string)$value, (string)$catalog['taxes'][$uid]['label'] );
		$tax_list[] = array( 'uid' => (string)$uid, 'label' => $label, 'amount' => $amount );
	}
	$total = $subtotal - $goods_rebate + $delivery['charged'];
	if( empty( $catalog['taxes_included'] ) )
		$total += $tax_total;

	foreach( $lines as $key => $line )
		unset( $lines[$key]['taxes'], $lines[$key]['physical'], $lines[$key]['shipping_cost'] );
	return array(
		'country' => $country,
		'state' => $state,
		'lines' => array_values( $lines ),
		'units' => $units,
		'weight' => $weight,
		'subtotal' => $subtotal,
		'rebate' => $goods_rebate,
		'rebates' => $applied['applied'],
		'coupon' => $coupon_label,
		'delivery' => array( 'uid' => $delivery['uid'], 'name' => $delivery['name'],
			'price' => $delivery['price'], 'rebate' => $delivery['rebate'], 'charged' => $delivery['charged'] ),
		'taxes' => $tax_list,
		'taxes_included' => !empty( $catalog['taxes_included'] ),
		'total' => znv_o2m_round( $total, $decimals ),
		'decimals' => $decimals,
	);
}

// A posted JSON value, capped before it is read.
function znv_o2m_json( $name, $max ) {
	if( !isset( $_POST[$name] ) || !is_string( $_POST[$name] ) || strlen( $_POST[$name] ) > $max )
		return null;
	return znv_json_decode( $_POST[$name], $max );
}

// The lines of the order as the form posted them; null when they are not lines.
function znv_o2m_lines() {
	$posted = znv_o2m_json( 'lines', 65536 );
	if( !is_array( $posted ) || count( $posted ) === 0 || count( $posted ) > ZNV_O2M_MAX_LINES )
		return null;
	$lines = array();
	foreach( $posted as $line ) {
		if( !is_array( $line ) || !isset( $line['p'] ) || !is_string( $line['p'] ) || strlen( $line['p'] ) > 64 )
			return null;
		$v = isset( $line['v'] ) ? $line['v'] : '';
		if( !is_string( $v ) || strlen( $v ) > 64 )
			return null;
		$q = isset( $line['q'] ) ? $line['q'] : null;
		if( is_string( $q ) && preg_match( '/^[0-9]{1,9}$/', $q ) )
			$q = (int)$q;
		if( !is_int( $q ) || $q < 1 || $q > 1000000 )
			return null;
		$m = isset( $line['m'] ) && is_string( $line['m'] ) ? znv_o2m_text( $line['m'], 1000 ) : '';
		$lines[] = array( 'p' => $line['p'], 'v' => $v, 'q' => $q, 'm' => $m );
	}
	return $lines;
}

// A text the customer typed: valid UTF-8, capped, without control characters but line breaks.
function znv_o2m_text( $text, $max ) {
	$text = (string)$text;
	if( function_exists( 'mb_convert_encoding' ) )
		$text = mb_convert_encoding( $text, 'UTF-8', 'UTF-8' );
	$text = preg_replace( '/[\x00-\x09\x0B\x0C\x0E-\x1F\x7F]/', '', $text );
	if( strlen( $text ) > $max )
		$text = function_exists( 'mb_strcut' ) ? mb_strcut( $text, 0, $max, 'UTF-8' ) : substr( $text, 0, $max );
	return (string)$text;
}

// The customer's form: field id => text.
function znv_o2m_customer() {
	$posted = znv_o2m_json( 'cust', 65536 );
	if( !is_array( $posted ) || count( $posted ) > ZNV_O2M_MAX_FIELDS )
		return null;
	$customer = array();
	foreach( $posted as $id => $value ) {
		$id = (string)$id;
		if( !preg_match( '/^[A-Za-z0-9_]{1,64}$/', $id ) )
			continue;
		if( is_int( $value ) || is_float( $value ) )
			$value = (string)$value;
		if( !is_string( $value ) )
			continue;
		$customer[$id] = znv_o2m_text( $value, 2000 );
	}
	return $customer;
}

// True when the order form's block lists name the customer's e-mail address (compared without
// case) or the visitor's address (IPv6 in any of its written forms). The page checks them too,
// but only a visitor who runs its script.
function znv_o2m_blocked( $catalog, $email, $address ) {
	$blocked = isset( $catalog['blocked'] ) && is_array( $catalog['blocked'] ) ? $catalog['blocked'] : array();
	$email = strtolower( trim( (string)$email ) );
	foreach( isset( $blocked['emails'] ) ? (array)$blocked['emails'] : array() as $entry ) {
		if( $email !== '' && strtolower( trim( (string)$entry ) ) === $email )
			return true;
	}
	$packed = filter_var( $address, FILTER_VALIDATE_IP ) !== false ? inet_pton( $address ) : false;
	foreach( isset( $blocked['addresses'] ) ? (array)$blocked['addresses'] : array() as $entry ) {
		$entry = trim( (string)$entry );
		if( $packed !== false && filter_var( $entry, FILTER_VALIDATE_IP ) !== false && inet_pton( $entry ) === $packed )
			return true;
	}
	return false;
}

// Counts the visitor's orders in the window (an IPv6 visitor by its /64); false when it has
// posted too many. A host where the data folder cannot be written takes orders without the count
// rather than none at all.
function znv_o2m_rate_ok() {
	return znv_rate_take( 'qxsc', 'o2m-rate.json', znv_visitor_net(), ZNV_O2M_RATE_MAX, ZNV_O2M_RATE_WINDOW ) !== false;
}

// Takes the order's units out of the real-time stock, under one lock with the check, so that two
// customers never both buy the last unit. The stock table counts what was sold since the
// catalogue was published: a new publication brings new stock and starts it again. Gives the
// refusal code, or '' when the units were taken.
function znv_o2m_take_stock( $order ) {
	$refusal = '';
	$stock = znv_rt_stock_update( function( $stock ) use ( $order, &$refusal ) {
		foreach( $order['lines'] as $line ) {
			if( $line['stock'] < 0 )
				continue;
			$key = $line['stock_key'];
			$left = array_key_exists( $key, $stock ) ? (float)$stock[$key] : (float)$line['stock'];
			if( $line['q'] > $left && empty( $line['beyond'] ) ) {
				$refusal = 'stock';
				return null;
			}
			$stock[$key] = max( 0, $left - $line['q'] );
		}
		return $stock;
	} );
	if( $refusal !== '' )
		return $refusal;
	return $stock === null ? 'storage' : '';
}

// A coupon code as the catalogue compares codes: trimmed, cut to the catalogue's length, and in
// upper case unless codes keep their letter case.
function znv_o2m_coupon_code( $rebates, $typed ) {
	$length = isset( $rebates['code_max_length'] ) ? (int)$rebates['code_max_length'] : 64;
	$code = trim( (string)$typed );
	$code = function_exists( 'mb_substr' ) ? mb_substr( $code, 0, $length, 'UTF-8' ) : substr( $code, 0, $length );
	if( empty( $rebates['case_sensitive'] ) )
		$code = function_exists( 'mb_strtoupper' ) ? mb_strtoupper( $code, 'UTF-8' ) : strtoupper( $code );
	return $code;
}

// True when an account's coupon can no longer be used: used by an order, or past its last day.
// A day that is no "yyyymmdd" counts as past.
function znv_o2m_coupon_spent( $coupon, $today ) {
	if( !empty( $coupon['used'] ) )
		return true;
	$expires = isset( $coupon['expires'] ) ? $coupon['expires'] : '';
	if( $expires === '' || $expires === null )
		return false;
	return !is_string( $expires ) || !preg_match( '/^[0-9]{8}$/', $expires ) || strcmp( $today, $expires ) > 0;
}

// The coupons of an account that the typed code names, as the catalogue compares codes.
function znv_o2m_account_coupons( $account, $rebates, $code ) {
	$found = array();
	foreach( isset( $account['coupons'] ) && is_array( $account['coupons'] ) ? $account['coupons'] : array() as $coupon ) {
		if( is_array( $coupon ) && isset( $coupon['id'], $coupon['code'] ) && is_string( $coupon['id'] ) && is_string( $coupon['code'] )
			&& $coupon['id'] !== '' && znv_o2m_coupon_code( $rebates, $coupon['code'] ) === $code )
			$found[] = $coupon;
	}
	return $found;
}

// The customer's account coupon that the typed code names: array( 'account' => id, 'coupon' =>
// id ) of one that can be used, null when the ordering address has no account or its account no
// such coupon (the code is then the shop's alone), or 'coupon' when every one it has is spent.
function znv_o2m_account_coupon( $rebates, $email, $code, $today ) {
	$address = znv_acc_email( $email );
	if( $address === '' || $code === '' )
		return null;
	$id = znv_acc_id( $address );
	$account = znv_acc_load( $id );
	if( $account === null )
		return null;
	$found = znv_o2m_account_coupons( $account, $rebates, $code );
	if( count( $found ) === 0 )
		return null;
	foreach( $found as $coupon ) {
		if( !znv_o2m_coupon_spent( $coupon, $today ) )
			return array( 'account' => $id, 'coupon' => $coupon['id'] );
	}
	return 'coupon';
}

// Marks the account's coupon used by the order, under the account file's lock, where it is
// checked again: of two orders posted at once only one uses it. Unmarks it when $oid is '' and
// the coupon was marked by $release. True when the change was made.
function znv_o2m_mark_coupon( $chosen, $oid, $now, $today, $release = '' ) {
	$done = false;
	znv_acc_change( $chosen['account'], function( $account ) use ( $chosen, $oid, $now, $today, $release, &$done ) {
		if( !isset( $account['coupons'] ) || !is_array( $account['coupons'] ) )
			return null;
		foreach( $account['coupons'] as $key => $coupon ) {
			if( !is_array( $coupon ) || !isset( $coupon['id'] ) || $coupon['id'] !== $chosen['coupon'] )
				continue;
			if( $oid === '' ) {
				if( !isset( $coupon['used_oid'] ) || $coupon['used_oid'] !== $release )
					return null;
				$coupon['used'] = false;
				unset( $coupon['used_oid'], $coupon['used_time'] );
			} else {
				if( znv_o2m_coupon_spent( $coupon, $today ) )
					return null;
				$coupon['used'] = true;
				$coupon['used_oid'] = $oid;
				$coupon['used_time'] = $now;
			}
			$account['coupons'][$key] = $coupon;
			$done = true;
			return $account;
		}
		return null;
	} );
	return $done;
}

// A date format of the merchant's ("dd/mm/yyyy") as PHP's date() takes it.
function znv_o2m_date_format( $stored ) {
	$format = strtr( strtolower( (string)$stored ), array( 'yyyy' => 'Y', 'yy' => 'y', 'dd' => 'd', 'mm' => 'm' ) );
	return preg_match( '/^[dmyY\/.\- ]+$/', $format ) ? $format : 'Y-m-d';
}

// The mails' texts of a language: "texts-<lang>.php" of the publication, else the main
// language's "texts.php", each text that file leaves empty in English.
function znv_o2m_texts( $lang ) {
	$texts = array( 'customer_subject' => 'Order {OrderID}', 'merchant_subject' => 'New order {OrderID}',
		'thanks' => 'Thank you for your order.', 'order' => 'Order', 'date' => 'Date', 'status' => 'Status',
		'subtotal' => 'Subtotal', 'rebate' => 'Rebate', 'coupon' => 'Coupon', 'delivery' => 'Delivery',
		'total' => 'Total', 'payment' => 'Payment', 'organization' => '' );
	$file = __DIR__ . '/texts.php';
	// The code was checked for letters, digits and one "-" or "_": it cannot name another folder.
	if( $lang !== '' && is_file( __DIR__ . '/texts-' . $lang . '.php' ) )
		$file = __DIR__ . '/texts-' . $lang . '.php';
	$found = is_file( $file ) ? ( include $file ) : null;
	if( is_array( $found ) ) {
		foreach( $texts as $key => $default ) {
			if( isset( $found[$key] ) && is_string( $found[$key] ) && trim( $found[$key] ) !== '' )
				$texts[$key] = znv_mail_line( $found[$key] );
		}
	}
	return $texts;
}

// A message with the order's marks filled in ("{OrderID}" ...); marks it does not know stay.
function znv_o2m_marks( $message, $texts, $oid, $email, $order ) {
	return strtr( $message, array( '{OrderID}' => $oid, '{ClientEmail}' => $email,
		'{OrderTotal}' => znv_o2m_amount( $order['total'], $order['decimals'] ),
		'{OrganizationName}' => $texts['organization'] ) );
}

// The order as a mail's text, with the labels of its language.
function znv_o2m_mail_text( $texts, $intro, $oid, $date, $order, $customer, $pm, $link ) {
	$d = $order['decimals'];
	$text = $intro . "\r\n\r\n";
	$text .= $texts['order'] . ': ' . $oid . "\r\n" . $texts['date'] . ': ' . $date . "\r\n";
	if( $link !== '' )
		$text .= $texts['status'] . ': ' . $link . "\r\n";
	$text .= "\r\n";
	foreach( $order['lines'] as $line ) {
		$text .= $line['q'] . ' x ' . $line['variant_reference'] . ' ' . $line['title']
			. ( $line['label'] !== '' ? ' (' . $line['label'] . ')' : '' )
			. ' @ ' . znv_o2m_amount( $line['unit'], $d ) . ' = ' . znv_o2m_amount( $line['total'], $d ) . "\r\n";
		if( $line['m'] !== '' )
			$text .= '    ' . preg_replace( '/\r\n|\r|\n/', "\r\n    ", $line['m'] ) . "\r\n";
	}
	$text .= "\r\n" . $texts['subtotal'] . ': ' . znv_o2m_amount( $order['subtotal'], $d ) . "\r\n";
	if( $order['rebate'] > 0 )
		$text .= $texts['rebate'] . ': -' . znv_o2m_amount( $order['rebate'], $d ) . "\r\n";
	if( $order['coupon'] !== '' )
		$text .= $texts['coupon'] . ': ' . $order['coupon'] . "\r\n";
	if( $order['delivery']['uid'] !== '' )
		$text .= $texts['delivery'] . ': ' . $order['delivery']['name'] . ' ' . znv_o2m_amount( $order['delivery']['charged'], $d ) . "\r\n";
	foreach( $order['taxes'] as $tax )
		$text .= $tax['label'] . ': ' . znv_o2m_amount( $tax['amount'], $d ) . "\r\n";
	$text .= $texts['total'] . ': ' . znv_o2m_amount( $order['total'], $d ) . "\r\n";
	if( $pm !== '' )
		$text .= $texts['payment'] . ': ' . $pm . "\r\n";
	$text .= "\r\n";
	foreach( $customer as $id => $value )
		$text .= $id . ': ' . preg_replace( '/\r\n|\r|\n/', "\r\n    ", $value ) . "\r\n";
	return $text;
}

if( !isset( $_SERVER['REQUEST_METHOD'] ) || $_SERVER['REQUEST_METHOD'] !== 'POST' ) {
	header( 'Allow: POST' );
	znv_o2m_refuse( 'method', 405 );
}
if( isset( $_SERVER['CONTENT_LENGTH'] ) && (int)$_SERVER['CONTENT_LENGTH'] > 262144 )
	znv_o2m_refuse( 'size', 413 );
if( !znv_code_ok( (string)$order_ctr, znv_input( $_POST, 'ctr', 128 ) ) )
	znv_o2m_refuse( 'ctr', 403 );
if( !znv_o2m_rate_ok() )
	znv_o2m_refuse( 'busy', 429 );

$catalog = is_file( __DIR__ . '/catalog.php' ) ? ( include __DIR__ . '/catalog.php' ) : null;
if( !is_array( $catalog ) || !isset( $catalog['products'], $catalog['delivery'], $catalog['limits'], $catalog['store'] ) )
	znv_o2m_refuse( 'catalog', 503 );

$lines = znv_o2m_lines();
if( $lines === null )
	znv_o2m_refuse( 'lines' );
$customer = znv_o2m_customer();
if( $customer === null )
	znv_o2m_refuse( 'customer' );
$email = isset( $customer['email'] ) ? trim( $customer['email'] ) : '';
if( !znv_mail_address_ok( $email ) || strlen( $email ) > 254 )
	znv_o2m_refuse( 'email' );
if( znv_o2m_blocked( $catalog, $email, isset( $_SERVER['REMOTE_ADDR'] ) ? (string)$_SERVER['REMOTE_ADDR'] : '' ) )
	znv_o2m_refuse( 'blocked', 403 );
$country = strtoupper( znv_input( $_POST, 'country', 8 ) );
$state = strtoupper( znv_input( $_POST, 'state', 8 ) );
if( !preg_match( '/^([A-Z]{2})?$/', $country ) || !preg_match( '/^[A-Z0-9]{0,3}$/', $state ) )
	znv_o2m_refuse( 'country' );
$dz = znv_input( $_POST, 'dz', 8 );
if( !preg_match( '/^([0-9]{1,4})?$/', $dz ) )
	znv_o2m_refuse( 'delivery' );
$pm = znv_o2m_text( znv_input( $_POST, 'pm', 64 ), 64 );
$lang = znv_input( $_POST, 'lang', 16 );
if( !preg_match( '/^[a-z]{2,3}([_-][A-Za-z0-9]{2,8})?$/', $lang ) )
	$lang = '';

// The coupon is found by its digest, as the program digests the stored code.
$coupon_digest = '';
$coupon_code = '';
$rebates = isset( $catalog['rebates'] ) && is_array( $catalog['rebates'] ) ? $catalog['rebates'] : array();
$typed = trim( znv_input( $_POST, 'cpn', 256 ) );
if( $typed !== '' ) {
	$coupon_code = znv_o2m_coupon_code( $rebates, $typed );
	$coupon_digest = getCtr( isset( $rebates['digest_prefix'] ) ? (string)$rebates['digest_prefix'] : 'cpn:', $coupon_code );
}
$today = date( 'Ymd' );

$posted = array( 'lines' => $lines, 'country' => $country, 'state' => $state,
	'dm' => znv_input( $_POST, 'dm', 64 ), 'dz' => $dz );
$order = znv_o2m_work_out( $catalog, $posted, $coupon_digest, $today );
if( is_string( $order ) )
	znv_o2m_refuse( $order, $order === 'stock' ? 409 : 400 );

// A coupon the shop gave to the ordering address's account counts once and until its last day;
// a code the account does not hold is the shop's alone.
$account_coupon = null;
if( $coupon_code !== '' && znv_o2m_on( $accounts_used ) && is_file( __DIR__ . '/../accounts/lib.php' ) ) {
	require_once __DIR__ . '/../accounts/lib.php';
	$account_coupon = znv_o2m_account_coupon( $rebates, $email, $coupon_code, $today );
	if( $account_coupon === 'coupon' )
		znv_o2m_refuse( 'coupon' );
}

// The form sends no amount; a client that does must have reached the same total.
if( isset( $_POST['total'] ) ) {
	$claimed = znv_input( $_POST, 'total', 32 );
	if( !is_numeric( $claimed ) || abs( (float)$claimed - $order['total'] ) > 0.5 * pow( 10, -$order['decimals'] ) )
		znv_o2m_refuse( 'total' );
}

// Stock that may not be sold beyond: marked per line for the real-time count.
$beyond_stock = !empty( $catalog['stock']['beyond_stock'] );
foreach( $order['lines'] as $key => $line ) {
	$state_text = (string)$catalog['products'][$line['p']]['stock_state'];
	$order['lines'][$key]['beyond'] = $beyond_stock && $state_text !== 'STS_OUT_DEF';
}
if( znv_o2m_on( $realtime_stock ) ) {
	// Units that unpaid orders held too long are for sale again before this order takes any.
	znv_order_release_stale();
	$refusal = znv_o2m_take_stock( $order );
	if( $refusal === 'stock' )
		znv_o2m_refuse( 'stock', 409 );
}

// The order's number is made here, never taken from the request: it names the order's files.
$oid = '';
for( $attempt = 0; $attempt < 20 && $oid === ''; $attempt++ ) {
	$letters = '';
	for( $i = 0; $i < 4; $i++ )
		$letters .= chr( 65 + random_int( 0, 25 ) );
	$candidate = date( 'Ymd-His' ) . '-' . $letters;
	$path = znv_ff_path( 'qxsc', 'order-' . $candidate . '.txt' );
	if( $path === false || !file_exists( $path ) )
		$oid = $candidate;
}
$now = time();
// The account's coupon is marked before the order is kept, so that of two orders posted at once
// only one has it; an order that is then neither stored nor mailed gives it back.
if( is_array( $account_coupon ) && !znv_o2m_mark_coupon( $account_coupon, $oid, $now, $today ) )
	znv_o2m_refuse( 'coupon' );
$token = getCtr( 'so:', $oid );
$status_path = '_iserv/qxsc/so.php?oid=' . rawurlencode( $oid ) . '&t=' . $token;
// The site's own address, for links in mails: only the one the publication wrote. The Host
// header of a request is the sender's to choose, and a mail must never point elsewhere.
$site_root = '';
if( is_string( $accounts_url ) && preg_match( '#^(https?://[^/?\#\s]+)(/.*)?/_accounts\.php$#', $accounts_url, $match ) )
	$site_root = $match[1] . ( isset( $match[2] ) ? $match[2] : '' ) . '/';
// A site served over HTTPS sends its customers to its pages over HTTPS only.
if( znv_o2m_on( $use_https ) && strncasecmp( $site_root, 'http://', 7 ) === 0 )
	$site_root = 'https://' . substr( $site_root, 7 );
$status_link = $site_root !== '' ? $site_root . $status_path : '';

// The customer reads the order's language, the shop its main language.
$customer_texts = znv_o2m_texts( $lang );
$shop_texts = znv_o2m_texts( '' );
$date_shown = date( znv_o2m_date_format( $merchant_date_format ), $now ) . ' ' . date( 'H:i', $now );
$name = trim( ( isset( $customer['firstname'] ) ? $customer['firstname'] : '' ) . ' ' . ( isset( $customer['lastname'] ) ? $customer['lastname'] : '' ) );

$downloads = array();
foreach( $order['lines'] as $line ) {
	if( $line['download'] !== '' )
		$downloads[] = array( 'file' => $line['download'], 'days' => (int)$max_period );
}
$record = array(
	'oid' => $oid,
	'time' => $now,
	'date' => date( 'c', $now ),
	'status' => 'received',
	'lang' => $lang,
	'email' => $email,
	'customer' => $customer,
	'pm' => $pm,
	// The shop's currency (ISO 4217): the payment notification counts a payment in it alone.
	'currency' => isset( $catalog['currency'] ) && is_string( $catalog['currency'] ) && preg_match( '/^[A-Z]{3}$/', $catalog['currency'] ) ? $catalog['currency'] : '',
	'order' => $order,
	'downloads' => $downloads,
);

$stored = false;
if( znv_o2m_on( $backup_order ) ) {
	$stored = znv_ff_write( 'qxsc', 'order-' . $oid . '.txt', znv_json_encode( $record ) )
		&& znv_ff_append( 'qxsc', 'orders.txt', znv_json_encode( array( 'oid' => $oid, 'time' => $now,
			'email' => strtolower( $email ), 'total' => $order['total'], 'status' => 'received' ) ) . "\n" );
	if( !$stored )
		error_log( 'o2m: the order ' . $oid . ' could not be stored' );
}

// The merchant's addresses: the configuration's list, else the order address as typed.
$recipients = znv_config( 'order_recipients' );
if( !is_array( $recipients ) || count( $recipients ) === 0 )
	$recipients = preg_split( '/[,;]/', (string)$merchant_to );
$merchant = array();
foreach( (array)$recipients as $address ) {
	$address = trim( (string)$address );
	if( znv_mail_address_ok( $address ) )
		$merchant[] = $address;
}

// The status page shows stored orders only: an order that was mailed alone has no link.
if( !$stored )
	$status_link = '';
$merchant_link = '';
if( znv_o2m_on( $add_order_url ) && $stored )
	$merchant_link = $status_link !== '' ? $status_link : $status_path;
$options = array( 'replyto' => $email );
if( $name !== '' && znv_mail_header_ok( $name ) )
	$options['replyto_name'] = $name;
$merchant_subject = znv_mail_line( znv_o2m_marks( $shop_texts['merchant_subject'], $shop_texts, $oid, $email, $order ) );
$merchant_error = count( $merchant ) > 0
	? znv_mail_send( $merchant, $merchant_subject,
		znv_o2m_mail_text( $shop_texts, $merchant_subject, $oid, $date_shown, $order, $customer, $pm, $merchant_link ), $options )
	: 'No merchant address.';
if( $merchant_error !== '' )
	error_log( 'o2m: the merchant mail of ' . $oid . ' failed: ' . $merchant_error );
if( $merchant_error !== '' && !$stored ) {
	if( is_array( $account_coupon ) )
		znv_o2m_mark_coupon( $account_coupon, '', $now, $today, $oid );
	znv_o2m_refuse( 'mail', 500 );
}

$customer_text = znv_o2m_mail_text( $customer_texts, znv_o2m_marks( $customer_texts['thanks'], $customer_texts, $oid, $email, $order ), $oid, $date_shown, $order, $customer, $pm, $status_link );
if( is_string( $accounts_url ) && $accounts_url !== '' )
	$customer_text .= "\r\n" . $accounts_url . "\r\n";
$customer_options = count( $merchant ) > 0 ? array( 'replyto' => $merchant[0] ) : array();
$customer_subject = znv_mail_line( znv_o2m_marks( $customer_texts['customer_subject'], $customer_texts, $oid, $email, $order ) );
$customer_error = znv_mail_send( $email, $customer_subject, $customer_text, $customer_options );
if( $customer_error !== '' )
	error_log( 'o2m: the customer mail of ' . $oid . ' failed: ' . $customer_error );
// The mail library sends to the listed recipients only: the merchant's copy of the customer's
// mail is a message of its own.
if( znv_o2m_on( $merchant_bcc ) && count( $merchant ) > 0 && $customer_error === '' )
	znv_mail_send( $merchant, 'Copy: ' . $customer_subject, $customer_text, array( 'replyto' => $email ) );

$answer = array( 'ok' => true, 'oid' => $oid, 'total' => $order['total'] );
if( $stored )
	$answer['status'] = $status_path;
znv_json_answer( $answer );
