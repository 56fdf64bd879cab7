<?php
use PHPUnit\Framework\TestCase;

final class Iso2utf8Test extends TestCase
{
	public function testToUtf8(): void {
		$cases = array(
			array( "caf\xE9", 'Windows-1252', 'café' ),
			array( "\x80 \x93x\x94", 'Windows-1252', '€ “x”' ),
			array( "\x80", 'ISO-8859-1', "\u{0080}" ),
			// Already UTF-8: unchanged, so a second conversion does no harm.
			array( 'café €', 'Windows-1252', 'café €' ),
			array( '', 'Windows-1252', '' ),
		);
		foreach( $cases as $i => $case )
			$this->assertSame( $case[2], znv_to_utf8( $case[0], $case[1] ), "case $i" );
	}

	public function testFromUtf8ReplacesWhatTheCodePageLacks(): void {
		$this->assertSame( "caf\xE9 \x80", znv_from_utf8( 'café €' ) );
		$this->assertSame( "caf\xE9 ?", znv_from_utf8( 'café €', 'ISO-8859-1' ) );
		$this->assertSame( 'a??b', znv_from_utf8( 'a日本b' ) );
	}

	public function testCleanAndCut(): void {
		$this->assertTrue( znv_is_utf8( 'é' ) );
		$this->assertFalse( znv_is_utf8( "\xC3" ) );
		$this->assertSame( "a\u{FFFD}b", znv_utf8_clean( "a\xFFb" ) );
		$this->assertSame( 'a', znv_utf8_cut( 'aé', 2 ) );
		$this->assertSame( 'aé', znv_utf8_cut( 'aé', 3 ) );
		$this->assertSame( 'a', znv_utf8_cut( 'a€', 3 ) );
		$this->assertSame( 'a€', znv_utf8_cut( 'a€x', 4 ) );
		$this->assertSame( '', znv_utf8_cut( '日', 2 ) );
	}
}
