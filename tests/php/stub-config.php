<?php
// The tests' own configuration: the values come from $GLOBALS['znv_test_config'].
if( !function_exists( 'znv_config' ) ) {
	function znv_config( $key ) {
		return isset( $GLOBALS['znv_test_config'][$key] ) ? $GLOBALS['znv_test_config'][$key] : null;
	}
}
