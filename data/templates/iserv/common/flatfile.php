<?php
// Data files of the services: each service keeps its visitors' data in its own "data" folder
// ("_iserv/<service>/data/"), and nothing a request names may lead a script out of it. Reads
// take a shared lock and writes an exclusive one, so that two visitors posting at once never
// interleave their lines or read a half-written file.

if( !function_exists( 'znv_ff_data_dir' ) ) {
	// The resolved "data" folder of a service (a name of lower-case letters and digits), or
	// false. With $create the folder is made when missing, with the guards that keep the web
	// server from listing or serving it (the publication writes them too, but a folder made on
	// the host afterwards would have none).
	function znv_ff_data_dir( $service, $create = false ) {
		if( !is_string( $service ) || !preg_match( '/^[a-z0-9]{1,32}$/', $service ) )
			return false;
		$base = realpath( dirname( __DIR__ ) . '/' . $service );
		if( $base === false || !is_dir( $base ) )
			return false;
		$dir = $base . DIRECTORY_SEPARATOR . 'data';
		if( !is_dir( $dir ) ) {
			if( !$create || ( !@mkdir( $dir, 0755 ) && !is_dir( $dir ) ) )
				return false;
			$guard = "<IfModule mod_authz_core.c>\nRequire all denied\n</IfModule>\n<IfModule !mod_authz_core.c>\nOrder Allow,Deny\nDeny from all\n</IfModule>\n";
			// The shop's pages load the stock the order receiver counts down: that one file is public.
			if( $service === 'qxsc' )
				$guard .= "<Files \"realtime.stock.js\">\n<IfModule mod_authz_core.c>\nRequire all granted\n</IfModule>\n<IfModule !mod_authz_core.c>\nOrder Deny,Allow\nAllow from all\n</IfModule>\n</Files>\n";
			@file_put_contents( $dir . '/.htaccess', $guard );
			@file_put_contents( $dir . '/index.html', '<html></html>' );
		}
		$real = realpath( $dir );
		// A "data" that is a link to elsewhere is not the service's folder.
		if( $real === false || $real !== $base . DIRECTORY_SEPARATOR . 'data' )
			return false;
		return $real;
	}

	// The full path of a data file, or false. The name is a relative path of plain segments
	// (letters, digits, ".", "_", "-", "+", "@"; none starting with "." or "@": a mail address
	// may name a file), and the resolved folder that holds
	// it, and the file itself when it exists, must lie inside the service's "data" folder: a
	// linked folder or file cannot carry a name outside.
	function znv_ff_path( $service, $name, $create = false ) {
		$dir = znv_ff_data_dir( $service, $create );
		if( $dir === false || !is_string( $name ) || $name === '' || strlen( $name ) > 255 )
			return false;
		$segments = explode( '/', $name );
		foreach( $segments as $segment ) {
			if( !preg_match( '/^[A-Za-z0-9_+-][A-Za-z0-9._@+-]*$/', $segment ) )
				return false;
		}
		$file = array_pop( $segments );
		$parent = $dir;
		if( count( $segments ) > 0 ) {
			$wanted = $dir . DIRECTORY_SEPARATOR . implode( DIRECTORY_SEPARATOR, $segments );
			if( $create && !is_dir( $wanted ) )
				@mkdir( $wanted, 0755, true );
			$parent = realpath( $wanted );
			if( $parent === false || strpos( $parent . DIRECTORY_SEPARATOR, $dir . DIRECTORY_SEPARATOR ) !== 0 )
				return false;
		}
		$path = $parent . DIRECTORY_SEPARATOR . $file;
		if( file_exists( $path ) || is_link( $path ) ) {
			$real = realpath( $path );
			if( $real === false || strpos( $real, $dir . DIRECTORY_SEPARATOR ) !== 0 || !is_file( $real ) )
				return false;
		}
		return $path;
	}

	// The whole text of a data file read under a shared lock; false when it is missing or the
	// name is refused.
	function znv_ff_read( $service, $name ) {
		$path = znv_ff_path( $service, $name );
		if( $path === false || !is_file( $path ) )
			return false;
		$handle = @fopen( $path, 'rb' );
		if( $handle === false )
			return false;
		$text = false;
		if( flock( $handle, LOCK_SH ) ) {
			$text = stream_get_contents( $handle );
			flock( $handle, LOCK_UN );
		}
		fclose( $handle );
		return $text === false ? false : (string)$text;
	}

	// The lines of a data file without their line ends; an empty list when it is missing.
	function znv_ff_lines( $service, $name ) {
		$text = znv_ff_read( $service, $name );
		if( $text === false || $text === '' )
			return array();
		return preg_split( '/\r\n|\n|\r/', rtrim( $text, "\r\n" ) );
	}

	// Appends text to a data file under an exclusive lock, making the file (and the data folder)
	// when missing. True when every byte was written.
	function znv_ff_append( $service, $name, $text ) {
		$path = znv_ff_path( $service, $name, true );
		if( $path === false )
			return false;
		$handle = @fopen( $path, 'ab' );
		if( $handle === false )
			return false;
		$ok = false;
		if( flock( $handle, LOCK_EX ) ) {
			$text = (string)$text;
			$ok = fwrite( $handle, $text ) === strlen( $text );
			fflush( $handle );
			flock( $handle, LOCK_UN );
		}
		fclose( $handle );
		return $ok;
	}

	// Reads, changes and writes a data file under one exclusive lock, so that no other request
	// changes it in between. $change receives the current text ('' for a new file) and returns
	// the new text, or null to leave the file as it is. Gives what $change returned, or false
	// when the file cannot be opened.
	function znv_ff_update( $service, $name, $change ) {
		$path = znv_ff_path( $service, $name, true );
		if( $path === false || !is_callable( $change ) )
			return false;
		$handle = @fopen( $path, 'c+b' );
		if( $handle === false )
			return false;
		$result = false;
		if( flock( $handle, LOCK_EX ) ) {
			$old = stream_get_contents( $handle );
			$result = call_user_func( $change, $old === false ? '' : (string)$old );
			if( is_string( $result ) ) {
				ftruncate( $handle, 0 );
				rewind( $handle );
				fwrite( $handle, $result );
				fflush( $handle );
			}
			flock( $handle, LOCK_UN );
		}
		fclose( $handle );
		return $result;
	}

	// Replaces the whole text of a data file under an exclusive lock.
	function znv_ff_write( $service, $name, $text ) {
		$text = (string)$text;
		return znv_ff_update( $service, $name, function( $old ) use ( $text ) { return $text; } ) === $text;
	}
}
