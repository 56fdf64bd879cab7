#pragma once

// The QR code of a text (model 2, one segment, error correction level L, the smallest version
// that holds it) and its picture. This unit decides the mode and the bytes the symbol carries;
// libqrencode builds the symbol itself (version, Reed-Solomon blocks, patterns, mask).

#include "SharedUni/sNKWinCompat.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>

// The encodings a caller may ask for. The byte-order mark goes with qrUTF8NoBOM (4), not with
// qrUTF8BOM (5): the automatic choice relies on 4 for texts beyond U+00FF, whose readers then
// know the bytes are UTF-8.
enum TQRCodeEncoding : std::uint8_t {
    qrAuto = 0,
    qrNumeric = 1,
    qrAlphanumeric = 2,
    qrISO88591 = 3,
    qrUTF8NoBOM = 4,
    qrUTF8BOM = 5,
};

// The mode of the one segment a symbol holds.
enum class TQRSegmentMode { Numeric, Alphanumeric, Byte };

// What a text becomes before it enters the symbol: the mode and the bytes of the segment
// (digits and alphanumeric characters as their ASCII codes, which the symbol packs).
struct TQRSegment
{
    TQRSegmentMode mode = TQRSegmentMode::Byte;
    QByteArray data;
};

// The standard's alphanumeric value of a character (digits 0-9, capitals 10-35, then blank $ % * +
// - . / : as 36 to 44); -1 for every other character, lower-case letters included.
int QRAlphanumericValue(QChar c);

// The mode chosen for the text and encoding, and the text cut down to what that mode and
// encoding carry. qrAuto: numeric for digits alone, alphanumeric when every character has an
// alphanumeric value, else bytes: one a character when all are at most U+00FF, otherwise EF BB
// BF and UTF-8 (also for the empty text). A forced mode drops the characters it cannot carry.
TQRSegment QRCodeSegment(const QString &text, TQRCodeEncoding encoding);

// The modules of the symbol of the text, column by column (true for dark), width² of them; the
// empty list when no symbol holds the text (beyond version 40 at level L).
QList<bool> EncodeQRMatrix(const QString &text, TQRCodeEncoding encoding);

// A text's symbol with its quiet zone, encoded again on each change of Data, Encoding or
// QuietZone, so that Rows, Columns and IsBlack always describe the current values.
class TZXingQRCode
{
public:
    TZXingQRCode() = default;

    const QString &Data() const { return FData; }
    void SetData(const QString &Value);
    TQRCodeEncoding Encoding() const { return FEncoding; }
    void SetEncoding(TQRCodeEncoding Value);
    // 0 to 100 modules; any other value is ignored.
    int QuietZone() const { return FQuietZone; }
    void SetQuietZone(int Value);

    // 0 until a text was encoded; then the symbol's width plus twice the quiet zone (twice the
    // quiet zone alone when no symbol holds the text).
    int Rows() const { return FRows; }
    int Columns() const { return FColumns; }
    // Whether the module at Row, Column of the whole picture (quiet zone included) is dark;
    // false in the quiet zone and outside the picture.
    bool IsBlack(int Row, int Column) const;

private:
    void Update();

    QString FData;
    TQRCodeEncoding FEncoding = qrAuto;
    int FQuietZone = 4;
    int FRows = 0;
    int FColumns = 0;
    int FWidth = 0; // modules a side of the symbol itself
    QList<bool> FElements;
};

// The picture of the text's QR code: 16 × 16 pixels a module, a quiet zone of 2 modules, the
// dark modules in the colour (0x00BBGGRR) on white, written as PNG under the file name, replacing
// it. False, with nothing written, when no symbol holds the text or the file cannot be written.
bool SaveQRCodeToPng(const QString &text, const QString &fileName, TColor colour);
