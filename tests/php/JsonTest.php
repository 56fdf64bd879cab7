<?php
use PHPUnit\Framework\TestCase;

final class JsonTest extends TestCase
{
	public function testEncodingKeepsMarkupAndQuotesOutOfTheText(): void {
		$text = znv_json_encode( array( 'a' => "</script><!-- \" ' & é" ) );
		foreach( array( '<', '>', "'", '&' ) as $char )
			$this->assertStringNotContainsString( $char, $text );
		$this->assertStringContainsString( 'é', $text );
		$this->assertSame( array( 'a' => "</script><!-- \" ' & é" ), json_decode( $text, true ) );
	}

	public function testBadUtf8SpoilsOneCharacterNotTheAnswer(): void {
		$this->assertSame( '["a\u{FFFD}b"]', str_replace( "\xEF\xBF\xBD", '\u{FFFD}', znv_json_encode( array( "a\xFFb" ) ) ) );
		$this->assertSame( 'null', znv_json_encode( NAN ) );
	}

	public function testDecodeRefusesWhatIsNotJson(): void {
		$this->assertSame( array( 'a' => 1 ), znv_json_decode( '{"a":1}' ) );
		$this->assertNull( znv_json_decode( '{"a":' ) );
		$this->assertNull( znv_json_decode( '[1]', 2 ) );
		$this->assertNull( znv_json_decode( array( '[1]' ) ) );
		$this->assertNull( znv_json_decode( str_repeat( '[', 100 ) . str_repeat( ']', 100 ) ) );
	}
}
