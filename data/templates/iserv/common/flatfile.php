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

	// Every data file is stored as "<name>.php" whose first line ends any request the web server
	// hands to PHP and stops the parser there, so that no server hands out its bytes even where
	// ".htaccess" is not obeyed, and no text a visitor left in it is ever compiled. The scripts
	// see only the text after that line, under the name without ".php".
	define( 'ZNV_FF_GUARD', "<?php exit; __halt_compiler();\n" );

	// The files that pages load themselves, kept under their plain name: the shop's pages read
	// the stock the order receiver counts down ("qxsc/data/realtime.stock.js", public data).
	function znv_ff_public( $service, $name ) {
		return $service === 'qxsc' && $name === 'realtime.stock.js';
	}

	// A file below the data folder $dir, links resolved, that is a plain file there; false
	// otherwise.
	function znv_ff_inside( $dir, $path ) {
		if( !file_exists( $path ) && !is_link( $path ) )
			return true;
		$real = realpath( $path );
		return $real !== false && strpos( $real, $dir . DIRECTORY_SEPARATOR ) === 0 && is_file( $real );
	}

	// The two places of a data file: array( guarded path, plain path of earlier versions ), or
	// false when the name is refused. The name is a relative path of plain segments (letters,
	// digits, ".", "_", "-", "+", "@"; none starting with "." or "@": a mail address may name a
	// file; not ending in ".php", which would read as another name's guarded form), and the
	// resolved folder that holds it, and the files themselves when they exist, must lie inside
	// the service's "data" folder: a linked folder or file cannot carry a name outside.
	function znv_ff_places( $service, $name, $create = false ) {
		$dir = znv_ff_data_dir( $service, $create );
		if( $dir === false || !is_string( $name ) || $name === '' || strlen( $name ) > 251 || preg_match( '/\.php$/i', $name ) )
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
		$plain = $parent . DIRECTORY_SEPARATOR . $file;
		$guarded = znv_ff_public( $service, $name ) ? $plain : $plain . '.php';
		if( !znv_ff_inside( $dir, $guarded ) || !znv_ff_inside( $dir, $plain ) )
			return false;
		return array( $guarded, $plain );
	}

	// The full path of the file that holds a data file's text now, or false when the name is
	// refused: the guarded file, or the plain file an earlier version wrote while no guarded one
	// holds the text yet (it is read, and moved to the guarded form by the first write). A
	// missing file gives the guarded path, where a write puts it.
	function znv_ff_path( $service, $name, $create = false ) {
		$places = znv_ff_places( $service, $name, $create );
		if( $places === false )
			return false;
		list( $guarded, $plain ) = $places;
		if( $guarded === $plain )
			return $guarded;
		clearstatcache();
		$holds = is_file( $guarded ) && filesize( $guarded ) > 0;
		if( is_file( $plain ) ) {
			if( !$holds )
				return $plain;
			// A move to the guarded form stopped before the plain file went: the guarded file
			// holds the text already, and the plain one is never read again.
			@unlink( $plain );
		}
		return $guarded;
	}

	// The text of a file as stored, without the guard line.
	function znv_ff_unguard( $text ) {
		$text = (string)$text;
		return strncmp( $text, ZNV_FF_GUARD, strlen( ZNV_FF_GUARD ) ) === 0 ? (string)substr( $text, strlen( ZNV_FF_GUARD ) ) : $text;
	}

	// The text of the plain file of an earlier version, or '' without one. Only a write under the
	// guarded file's lock moves it, and nothing changes it any more: it needs no lock of its own.
	function znv_ff_legacy( $guarded, $plain ) {
		if( $guarded === $plain || !is_file( $plain ) )
			return '';
		$text = @file_get_contents( $plain );
		return is_string( $text ) ? $text : '';
	}

	// The whole text of a data file read under a shared lock; false when it is missing or the
	// name is refused.
	function znv_ff_read( $service, $name ) {
		$places = znv_ff_places( $service, $name );
		if( $places === false )
			return false;
		list( $guarded, $plain ) = $places;
		if( !is_file( $guarded ) ) {
			if( $guarded === $plain || !is_file( $plain ) )
				return false;
			$text = @file_get_contents( $plain );
			return is_string( $text ) ? $text : false;
		}
		$handle = @fopen( $guarded, 'rb' );
		if( $handle === false )
			return false;
		$text = false;
		if( flock( $handle, LOCK_SH ) ) {
			$text = stream_get_contents( $handle );
			// An empty guarded file holds nothing yet: the text is still the plain file's.
			if( $text === '' && $guarded !== $plain && is_file( $plain ) )
				$text = znv_ff_legacy( $guarded, $plain );
			flock( $handle, LOCK_UN );
		}
		fclose( $handle );
		if( $text === false )
			return false;
		return $guarded === $plain ? (string)$text : znv_ff_unguard( $text );
	}

	// The lines of a data file without their line ends; an empty list when it is missing.
	function znv_ff_lines( $service, $name ) {
		$text = znv_ff_read( $service, $name );
		if( $text === false || $text === '' )
			return array();
		return preg_split( '/\r\n|\n|\r/', rtrim( $text, "\r\n" ) );
	}

	// Opens the guarded file of a data file under an exclusive lock, making it (and the data
	// folder) when missing: array( handle, guarded path, plain path ), or false.
	function znv_ff_lock( $service, $name ) {
		$places = znv_ff_places( $service, $name, true );
		if( $places === false )
			return false;
		$handle = @fopen( $places[0], 'c+b' );
		if( $handle === false )
			return false;
		if( !flock( $handle, LOCK_EX ) ) {
			fclose( $handle );
			return false;
		}
		return array( $handle, $places[0], $places[1] );
	}

	function znv_ff_unlock( $handle ) {
		fflush( $handle );
		flock( $handle, LOCK_UN );
		fclose( $handle );
	}

	// Appends text to a data file under an exclusive lock, making the file (and the data folder)
	// when missing. The guard line is written once, at the top of a new file. True when every
	// byte was written.
	function znv_ff_append( $service, $name, $text ) {
		$locked = znv_ff_lock( $service, $name );
		if( $locked === false )
			return false;
		list( $handle, $guarded, $plain ) = $locked;
		$text = (string)$text;
		$stat = fstat( $handle );
		$moved = false;
		if( $guarded !== $plain && ( $stat === false || $stat['size'] === 0 ) ) {
			// A new guarded file: the guard, then the text of an earlier plain file.
			$moved = is_file( $plain );
			$text = ZNV_FF_GUARD . znv_ff_legacy( $guarded, $plain ) . $text;
		}
		fseek( $handle, 0, SEEK_END );
		$ok = fwrite( $handle, $text ) === strlen( $text );
		fflush( $handle );
		if( $ok && $moved )
			@unlink( $plain );
		znv_ff_unlock( $handle );
		return $ok;
	}

	// Reads, changes and writes a data file under one exclusive lock, so that no other request
	// changes it in between. $change receives the current text ('' for a new file) and returns
	// the new text, or null to leave the file as it is. Gives what $change returned, or false
	// when the file cannot be opened. A file of an earlier version is written anew in the guarded
	// form, and only then removed: a failure in between loses nothing.
	function znv_ff_update( $service, $name, $change ) {
		if( !is_callable( $change ) )
			return false;
		$locked = znv_ff_lock( $service, $name );
		if( $locked === false )
			return false;
		list( $handle, $guarded, $plain ) = $locked;
		$old = stream_get_contents( $handle );
		$old = $old === false ? '' : (string)$old;
		if( $guarded !== $plain )
			$old = $old === '' ? znv_ff_legacy( $guarded, $plain ) : znv_ff_unguard( $old );
		$result = call_user_func( $change, $old );
		if( is_string( $result ) ) {
			// An empty text stays an empty file, as it always was.
			$stored = $guarded === $plain || $result === '' ? $result : ZNV_FF_GUARD . $result;
			ftruncate( $handle, 0 );
			rewind( $handle );
			$ok = fwrite( $handle, $stored ) === strlen( $stored );
			fflush( $handle );
			if( $ok && $guarded !== $plain && is_file( $plain ) )
				@unlink( $plain );
		}
		znv_ff_unlock( $handle );
		return $result;
	}

	// Replaces the whole text of a data file under an exclusive lock.
	function znv_ff_write( $service, $name, $text ) {
		$text = (string)$text;
		return znv_ff_update( $service, $name, function( $old ) use ( $text ) { return $text; } ) === $text;
	}

	// The names of the data files directly in a service's data folder, as the scripts name them
	// (each once, whether guarded or of an earlier version); an empty list without the folder.
	function znv_ff_names( $service ) {
		$dir = znv_ff_data_dir( $service );
		$names = array();
		if( $dir === false )
			return $names;
		foreach( (array)scandir( $dir ) as $entry ) {
			$entry = (string)$entry;
			$name = substr( $entry, -4 ) === '.php' ? substr( $entry, 0, -4 ) : $entry;
			if( $name === '' || $name[0] === '.' || $name === 'index.html' || !is_file( $dir . DIRECTORY_SEPARATOR . $entry ) )
				continue;
			if( $name === $entry && !znv_ff_public( $service, $name ) && preg_match( '/\.php$/i', $name ) )
				continue;
			$names[$name] = true;
		}
		return array_keys( $names );
	}
}
