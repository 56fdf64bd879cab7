<?php
// The visitor's address as the web server sees it, for the shop's order form that refuses
// addresses the merchant blocked. Proxy headers are not trusted: any visitor can set them.
header( 'Content-Type: text/plain; charset=utf-8' );
header( 'Cache-Control: no-store' );
$address = isset( $_SERVER['REMOTE_ADDR'] ) ? (string)$_SERVER['REMOTE_ADDR'] : '';
echo filter_var( $address, FILTER_VALIDATE_IP ) !== false ? $address : '';
