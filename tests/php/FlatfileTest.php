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
		$this->assertSame( 'x', file_get_contents( ZNV_TEST_ROOT . '/svc/data/a.b+news@example.com.sub' ) );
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
		$this->assertSame( 'x', file_get_contents( ZNV_TEST_ROOT . '/svc/data/sub/inner.txt' ) );
		$this->assertTrue( znv_ff_write( 'svc', 'log.txt', 'new' ) );
		$this->assertSame( 'new', znv_ff_read( 'svc', 'log.txt' ) );
		$this->assertNull( znv_ff_update( 'svc', 'log.txt', function( $old ) { return null; } ) );
		$this->assertSame( 'new', znv_ff_read( 'svc', 'log.txt' ) );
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
		$handle = fopen( ZNV_TEST_ROOT . '/svc/data/log.txt', 'rb' );
		$this->assertTrue( flock( $handle, LOCK_EX ) );
		$child = $this->spawn( 'exit( znv_ff_append( "svc", "log.txt", "second\n" ) ? 0 : 1 );' );
		usleep( 400000 );
		$this->assertSame( "first\n", file_get_contents( ZNV_TEST_ROOT . '/svc/data/log.txt' ) );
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
