<?php
use PHPUnit\Framework\TestCase;

final class FlatfileTest extends TestCase
{
	private $outside;

	protected function setUp(): void {
		znv_test_remove( ZNV_TEST_ROOT . '/svc' );
		mkdir( ZNV_TEST_ROOT . '/svc' );
		$this->outside = dirname( ZNV_TEST_ROOT ) . '/outside';
		znv_test_remove( $this->outside );
		mkdir( $this->outside );
		file_put_contents( $this->outside . '/secret.txt', 'secret' );
	}

	public function testTheDataFolderIsMadeWithItsGuards(): void {
		$this->assertFalse( znv_ff_data_dir( 'svc' ) );
		$dir = znv_ff_data_dir( 'svc', true );
		$this->assertSame( realpath( ZNV_TEST_ROOT . '/svc/data' ), $dir );
		$this->assertStringContainsString( 'Require all denied', file_get_contents( "$dir/.htaccess" ) );
		$this->assertSame( '<html></html>', file_get_contents( "$dir/index.html" ) );
		// A service that does not exist gets no folder.
		$this->assertFalse( znv_ff_data_dir( 'nosuch', true ) );
		$this->assertFalse( is_dir( ZNV_TEST_ROOT . '/nosuch' ) );
	}

	public function testNamesThatLeaveTheDataFolderAreRefused(): void {
		$dir = znv_ff_data_dir( 'svc', true );
		symlink( $this->outside . '/secret.txt', "$dir/link.txt" );
		symlink( $this->outside, "$dir/linkdir" );
		$refused = array(
			array( 'svc', '../x.txt' ), array( 'svc', '..' ), array( 'svc', 'a/../../x.txt' ),
			array( 'svc', '/etc/passwd' ), array( 'svc', '.htaccess' ), array( 'svc', 'a\\..\\x' ),
			array( 'svc', "x\0.txt" ), array( 'svc', '' ), array( 'svc', 'a//b' ), array( 'svc', array( 'x' ) ),
			array( 'svc', 'link.txt' ), array( 'svc', 'linkdir/secret.txt' ),
			array( 'svc', 'x.php' ), array( 'svc', 'x.txt.PHP' ),
			array( '../svc', 'x.txt' ), array( 'Svc', 'x.txt' ), array( '', 'x.txt' ), array( 'common/..', 'x.txt' ),
		);
		foreach( $refused as $i => $case ) {
			$this->assertFalse( znv_ff_path( $case[0], $case[1], true ), "path $i" );
			$this->assertFalse( znv_ff_read( $case[0], $case[1] ), "read $i" );
			$this->assertFalse( znv_ff_append( $case[0], $case[1], 'x' ), "append $i" );
		}
		$this->assertSame( 'secret', file_get_contents( $this->outside . '/secret.txt' ) );
		$this->assertSame( array( 'secret.txt' ), array_values( array_diff( scandir( $this->outside ), array( '.', '..' ) ) ) );
	}

	public function testAMailAddressNamesAFileButNoSeparatorOrLeadingDotGetsThrough(): void {
		$this->assertTrue( znv_ff_write( 'svc', 'a.b+news@example.com.sub', 'x' ) );
		$this->assertSame( ZNV_FF_GUARD . 'x', file_get_contents( ZNV_TEST_ROOT . '/svc/data/a.b+news@example.com.sub.php' ) );
		foreach( array( '@example.com.sub', '.a@b.c.sub', '../a@b.c.sub', 'a@b/../../x.sub', 'a@b\\c.sub' ) as $name )
			$this->assertFalse( znv_ff_path( 'svc', $name, true ), $name );
	}

	public function testADataFolderLinkedElsewhereIsNotTheServicesFolder(): void {
		symlink( $this->outside, ZNV_TEST_ROOT . '/svc/data' );
		$this->assertFalse( znv_ff_data_dir( 'svc', true ) );
		$this->assertFalse( znv_ff_read( 'svc', 'secret.txt' ) );
	}

	public function testReadAppendUpdateAndLines(): void {
		$this->assertFalse( znv_ff_read( 'svc', 'log.txt' ) );
		$this->assertSame( array(), znv_ff_lines( 'svc', 'log.txt' ) );
		$this->assertTrue( znv_ff_append( 'svc', 'log.txt', "one\r\n" ) );
		$this->assertTrue( znv_ff_append( 'svc', 'log.txt', "two\n" ) );
		$this->assertSame( "one\r\ntwo\n", znv_ff_read( 'svc', 'log.txt' ) );
		$this->assertSame( array( 'one', 'two' ), znv_ff_lines( 'svc', 'log.txt' ) );
		$this->assertTrue( znv_ff_append( 'svc', 'sub/inner.txt', 'x' ) );
		$this->assertSame( ZNV_FF_GUARD . 'x', file_get_contents( ZNV_TEST_ROOT . '/svc/data/sub/inner.txt.php' ) );
		$this->assertTrue( znv_ff_write( 'svc', 'log.txt', 'new' ) );
		$this->assertSame( 'new', znv_ff_read( 'svc', 'log.txt' ) );
		$this->assertNull( znv_ff_update( 'svc', 'log.txt', function( $old ) { return null; } ) );
		$this->assertSame( 'new', znv_ff_read( 'svc', 'log.txt' ) );
	}

	// Each file is stored as "<name>.php" that opens with the guard line; the scripts see only
	// the text after it, and no plain copy is left.
	public function testDataFilesAreStoredGuardedAndReadWithoutTheGuard(): void {
		$dir = ZNV_TEST_ROOT . '/svc/data';
		$this->assertTrue( znv_ff_write( 'svc', 'orders.txt', "a\n" ) );
		$this->assertTrue( znv_ff_append( 'svc', 'orders.txt', "b\n" ) );
		$this->assertTrue( znv_ff_append( 'svc', 'new.txt', "c\n" ) );
		$this->assertSame( ZNV_FF_GUARD . "a\nb\n", file_get_contents( "$dir/orders.txt.php" ) );
		$this->assertSame( ZNV_FF_GUARD . "c\n", file_get_contents( "$dir/new.txt.php" ) );
		$this->assertSame( "a\nb\n", znv_ff_read( 'svc', 'orders.txt' ) );
		$this->assertSame( array( 'a', 'b' ), znv_ff_lines( 'svc', 'orders.txt' ) );
		$this->assertFileDoesNotExist( "$dir/orders.txt" );
		$this->assertSame( "$dir/orders.txt.php", znv_ff_path( 'svc', 'orders.txt' ) );
		// An empty text stays an empty file (a script takes an empty file for no record).
		$this->assertTrue( znv_ff_write( 'svc', 'new.txt', '' ) );
		clearstatcache();
		$this->assertSame( 0, filesize( "$dir/new.txt.php" ) );
		$this->assertSame( '', znv_ff_read( 'svc', 'new.txt' ) );
		$names = znv_ff_names( 'svc' );
		sort( $names );
		$this->assertSame( array( 'new.txt', 'orders.txt' ), $names );
	}

	// Published sites hold their data under the plain names of earlier versions: read as they
	// are, and moved to the guarded form by the first write.
	public function testPlainFilesOfEarlierVersionsAreReadAndMovedByTheFirstWrite(): void {
		$dir = znv_ff_data_dir( 'svc', true );
		mkdir( "$dir/sub" );
		$files = array( 'orders.txt' => "one\n", 'u-1.json' => '{"a":1}', 'sub/p.ini' => "count=1\n", 'keep.ini' => 'k=1' );
		foreach( $files as $name => $text )
			file_put_contents( "$dir/$name", $text );
		foreach( $files as $name => $text ) {
			$this->assertSame( $text, znv_ff_read( 'svc', $name ), $name );
			$this->assertSame( "$dir/$name", znv_ff_path( 'svc', $name ), $name );
		}
		$names = znv_ff_names( 'svc' );
		sort( $names );
		$this->assertSame( array( 'keep.ini', 'orders.txt', 'u-1.json' ), $names );

		$this->assertTrue( znv_ff_append( 'svc', 'orders.txt', "two\n" ) );
		$this->assertSame( "one\ntwo\n", znv_ff_update( 'svc', 'u-1.json', function( $old ) { return $old === '{"a":1}' ? "one\ntwo\n" : null; } ) );
		$this->assertNull( znv_ff_update( 'svc', 'sub/p.ini', function( $old ) { return null; } ) );
		foreach( array( 'orders.txt', 'u-1.json' ) as $name ) {
			$this->assertFileDoesNotExist( "$dir/$name" );
			$this->assertSame( ZNV_FF_GUARD . "one\ntwo\n", file_get_contents( "$dir/$name.php" ), $name );
			$this->assertSame( "one\ntwo\n", znv_ff_read( 'svc', $name ), $name );
		}
		// A change refused keeps the plain file, and it is still the one read.
		$this->assertSame( "count=1\n", znv_ff_read( 'svc', 'sub/p.ini' ) );
		$this->assertSame( "$dir/sub/p.ini", znv_ff_path( 'svc', 'sub/p.ini' ) );
		$this->assertSame( 'count=2', znv_ff_update( 'svc', 'sub/p.ini', function( $old ) { return $old === "count=1\n" ? 'count=2' : null; } ) );
		$this->assertFileDoesNotExist( "$dir/sub/p.ini" );

		// A move stopped after the guarded file was written: that one counts, and the plain file
		// goes at the next look.
		file_put_contents( "$dir/keep.ini.php", ZNV_FF_GUARD . 'k=2' );
		$this->assertSame( 'k=2', znv_ff_read( 'svc', 'keep.ini' ) );
		$this->assertSame( "$dir/keep.ini.php", znv_ff_path( 'svc', 'keep.ini' ) );
		$this->assertFileDoesNotExist( "$dir/keep.ini" );
	}

	// A visitor's text holding PHP stays data: it is read back byte for byte, and a request
	// for the file (PHP running it) neither runs it nor shows it.
	public function testHostileTextIsKeptAsDataAndNeverRun(): void {
		$marker = ZNV_TEST_ROOT . '/ran';
		$hostile = "<?php file_put_contents( " . var_export( $marker, true ) . ", 'x' ); echo 'RAN'; ?>\n"
			. "?> <?= 'RAN' ?> <script>alert(1)</script> __halt_compiler(); <? echo 'RAN'; \x00\xff\n";
		$this->assertTrue( znv_ff_write( 'svc', 'c.xml', $hostile ) );
		$this->assertTrue( znv_ff_append( 'svc', 'log.txt', $hostile ) );
		$this->assertTrue( znv_ff_append( 'svc', 'log.txt', $hostile ) );
		$this->assertSame( $hostile, znv_ff_read( 'svc', 'c.xml' ) );
		$this->assertSame( $hostile . $hostile, znv_ff_read( 'svc', 'log.txt' ) );
		foreach( array( 'c.xml.php', 'log.txt.php' ) as $file ) {
			$run = proc_open( array( PHP_BINARY, '-d', 'short_open_tag=1', ZNV_TEST_ROOT . "/svc/data/$file" ), array( 1 => array( 'pipe', 'w' ), 2 => array( 'pipe', 'w' ) ), $pipes );
			$output = stream_get_contents( $pipes[1] ) . stream_get_contents( $pipes[2] );
			proc_close( $run );
			$this->assertSame( '', $output, $file );
		}
		$this->assertFileDoesNotExist( $marker );
	}

	// The stock the shop's pages load is public: it stays under its plain name.
	public function testThePagesStockFileStaysPlain(): void {
		@mkdir( ZNV_TEST_ROOT . '/qxsc' );
		znv_test_remove( ZNV_TEST_ROOT . '/qxsc/data' );
		try {
			$this->assertTrue( znv_ff_write( 'qxsc', 'realtime.stock.js', 'var SC_RT_STOCK = {};' ) );
			$this->assertSame( 'var SC_RT_STOCK = {};', file_get_contents( ZNV_TEST_ROOT . '/qxsc/data/realtime.stock.js' ) );
			$this->assertSame( 'var SC_RT_STOCK = {};', znv_ff_read( 'qxsc', 'realtime.stock.js' ) );
			$this->assertTrue( znv_ff_write( 'qxsc', 'realtime.stock.json', '{}' ) );
			$this->assertFileExists( ZNV_TEST_ROOT . '/qxsc/data/realtime.stock.json.php' );
		} finally {
			znv_test_remove( ZNV_TEST_ROOT . '/qxsc/data' );
		}
	}

	// Runs PHP code in processes of their own, with the helpers loaded.
	private function spawn( string $code ) {
		$script = 'define("ZNV_TEST_ROOT", ' . var_export( ZNV_TEST_ROOT, true ) . ');'
			. '$GLOBALS["znv_test_config"] = array();'
			. 'require ZNV_TEST_ROOT . "/common/flatfile.php";' . $code;
		$process = proc_open( array( PHP_BINARY, '-r', $script ), array( 1 => array( 'pipe', 'w' ), 2 => array( 'pipe', 'w' ) ), $pipes );
		$this->assertIsResource( $process );
		return array( $process, $pipes );
	}

	private function finish( array $child ): void {
		$output = stream_get_contents( $child[1][1] ) . stream_get_contents( $child[1][2] );
		$this->assertSame( 0, proc_close( $child[0] ), $output );
	}

	public function testAnAppendWaitsForTheLockOfAnotherWriter(): void {
		$this->assertTrue( znv_ff_append( 'svc', 'log.txt', "first\n" ) );
		$handle = fopen( ZNV_TEST_ROOT . '/svc/data/log.txt.php', 'rb' );
		$this->assertTrue( flock( $handle, LOCK_EX ) );
		$child = $this->spawn( 'exit( znv_ff_append( "svc", "log.txt", "second\n" ) ? 0 : 1 );' );
		usleep( 400000 );
		$this->assertSame( ZNV_FF_GUARD . "first\n", file_get_contents( ZNV_TEST_ROOT . '/svc/data/log.txt.php' ) );
		flock( $handle, LOCK_UN );
		fclose( $handle );
		$this->finish( $child );
		$this->assertSame( "first\nsecond\n", znv_ff_read( 'svc', 'log.txt' ) );
	}

	public function testConcurrentWritersLoseNothing(): void {
		$children = array();
		for( $i = 0; $i < 4; $i++ ) {
			$children[] = $this->spawn( 'for( $n = 0; $n < 50; $n++ ) {'
				. ' znv_ff_append( "svc", "lines.txt", str_repeat( "' . chr( 65 + $i ) . '", 3000 ) . "\n" );'
				. ' znv_ff_update( "svc", "count.txt", function( $old ) { return (string)( (int)$old + 1 ); } ); }' );
		}
		foreach( $children as $child )
			$this->finish( $child );
		$this->assertSame( '200', znv_ff_read( 'svc', 'count.txt' ) );
		$lines = znv_ff_lines( 'svc', 'lines.txt' );
		$this->assertCount( 200, $lines );
		foreach( $lines as $line )
			$this->assertMatchesRegularExpression( '/^(A{3000}|B{3000}|C{3000}|D{3000})$/', $line );
	}
}
