/*
 * Turns a text into QR modules and, on request, a PNG picture. The text is first reduced to one
 * segment of bytes with its mode, libqrencode builds the symbol from it, and the result is turned
 * into a column-by-column list of flags. The class keeps that list beside its settings and encodes
 * afresh when a setter changes a value; the picture function draws from the class and never
 * touches the list itself.
 */
#include "model/uqxZXingQRCode.h"

#include "SharedUni/sNKGR32Bitmap.h"
#include "SharedUni/sNKGR32Files.h"

#include <QImage>

#include <qrencode.h>

#include <memory>
#include <stdexcept>

namespace {

constexpr int kPixelsPerModule = 16;
constexpr int kPictureQuietZone = 2;

// QChar::isDigit would also accept digits of other scripts, which do not fit the single ASCII byte
// appended for numeric mode.
bool IsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Lets unique_ptr release the library's object on the early returns too.
struct TInputFree
{
    void operator()(QRinput *input) const { QRinput_free(input); }
};
struct TCodeFree
{
    void operator()(QRcode *code) const { QRcode_free(code); }
};

} // namespace

int QRAlphanumericValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'Z')
        return u - u'A' + 10;
    // The order carries the values: the index plus 36 is the result, so ":" at index 8 gives 44.
    static constexpr char16_t kOthers[] = u" $%*+-./:";
    for (int i = 0; kOthers[i]; ++i)
        if (kOthers[i] == u)
            return 36 + i;
    return -1;
}

TQRSegment QRCodeSegment(const QString &text, TQRCodeEncoding encoding)
{
    TQRSegment segment;
    TQRCodeEncoding bytes = encoding;
    if (encoding == qrAuto) {
        // An empty text fails all three tests and so ends as UTF-8 bytes behind the mark.
        bool digits = !text.isEmpty(), alphanumeric = !text.isEmpty(), latin1 = !text.isEmpty();
        for (QChar c : text) {
            digits = digits && IsDigit(c);
            alphanumeric = alphanumeric && QRAlphanumericValue(c) >= 0;
            latin1 = latin1 && c.unicode() <= 0xFF;
        }
        // Digits are tested first because they pass the alphanumeric test too: "12" becomes
        // numeric, "A1" alphanumeric, "a1" bytes.
        if (digits)
            encoding = qrNumeric;
        else if (alphanumeric)
            encoding = qrAlphanumeric;
        bytes = latin1 ? qrISO88591 : qrUTF8NoBOM;
    }
    switch (encoding) {
    case qrNumeric:
        segment.mode = TQRSegmentMode::Numeric;
        for (QChar c : text)
            if (IsDigit(c))
                segment.data.append(char(c.unicode()));
        return segment;
    case qrAlphanumeric:
        segment.mode = TQRSegmentMode::Alphanumeric;
        for (QChar c : text)
            if (QRAlphanumericValue(c) >= 0)
                segment.data.append(char(c.unicode()));
        return segment;
    default:
        break;
    }
    segment.mode = TQRSegmentMode::Byte;
    // Still qrAuto here means that neither compact mode fitted, so the byte encoding found above
    // applies.
    if (encoding == qrAuto)
        encoding = bytes;
    switch (encoding) {
    case qrISO88591:
        for (QChar c : text)
            if (c.unicode() <= 0xFF)
                segment.data.append(char(c.unicode()));
        break;
    case qrUTF8NoBOM:
        // "€" becomes six bytes: EF BB BF, then E2 82 AC.
        segment.data = QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
        break;
    default: // qrUTF8BOM
        segment.data = text.toUtf8();
        break;
    }
    return segment;
}

QList<bool> EncodeQRMatrix(const QString &text, TQRCodeEncoding encoding)
{
    const TQRSegment segment = QRCodeSegment(text, encoding);
    // Version 0: libqrencode takes the smallest version that holds the data at the level.
    std::unique_ptr<QRinput, TInputFree> input(QRinput_new2(0, QR_ECLEVEL_L));
    if (!input)
        return {};
    // A forced mode may leave nothing of the text: the symbol then holds no segment at all.
    if (!segment.data.isEmpty()) {
        const QRencodeMode mode = segment.mode == TQRSegmentMode::Numeric        ? QR_MODE_NUM
                                  : segment.mode == TQRSegmentMode::Alphanumeric ? QR_MODE_AN
                                                                                 : QR_MODE_8;
        if (QRinput_append(input.get(), mode, int(segment.data.size()),
                           reinterpret_cast<const unsigned char *>(segment.data.constData())) != 0)
            return {};
    }
    // Null when no version up to 40 holds the data.
    std::unique_ptr<QRcode, TCodeFree> code(QRcode_encodeInput(input.get()));
    if (!code || code->width <= 0)
        return {};
    const int width = code->width;
    QList<bool> modules(qsizetype(width) * width);
    // The library stores rows one after another with the dark flag in the lowest bit; this list
    // runs by columns. At width 21 the module x 2, y 5 moves from index 107 to index 47.
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < width; ++y)
            modules[qsizetype(x) * width + y] = (code->data[qsizetype(y) * width + x] & 1) != 0;
    return modules;
}

void TZXingQRCode::SetData(const QString &Value)
{
    if (Value == FData)
        return;
    FData = Value;
    Update();
}

void TZXingQRCode::SetEncoding(TQRCodeEncoding Value)
{
    if (Value == FEncoding)
        return;
    FEncoding = Value;
    Update();
}

void TZXingQRCode::SetQuietZone(int Value)
{
    if (Value < 0 || Value > 100 || Value == FQuietZone)
        return;
    FQuietZone = Value;
    Update();
}

void TZXingQRCode::Update()
{
    FElements = EncodeQRMatrix(FData, FEncoding);
    FWidth = 0;
    // Whole-number square root: 441 modules give 21, and an empty list leaves 0.
    while (qsizetype(FWidth + 1) * (FWidth + 1) <= FElements.size())
        ++FWidth;
    FRows = FWidth + 2 * FQuietZone;
    FColumns = FRows;
}

bool TZXingQRCode::IsBlack(int Row, int Column) const
{
    // Shifts picture coordinates to symbol coordinates; the index below must match the column
    // order of EncodeQRMatrix.
    const int y = Row - FQuietZone, x = Column - FQuietZone;
    if (x < 0 || y < 0 || x >= FWidth || y >= FWidth)
        return false;
    return FElements[qsizetype(x) * FWidth + y];
}

bool SaveQRCodeToPng(const QString &text, const QString &fileName, TColor colour)
{
    TZXingQRCode code;
    code.SetData(text);
    code.SetQuietZone(kPictureQuietZone);
    // No more rows than the two quiet zones means there is no symbol. An empty text ends here too:
    // it equals the initial FData, so SetData encodes nothing and Rows stays 0.
    if (code.Rows() <= 2 * kPictureQuietZone)
        return false;
    // A symbol 21 modules wide has 25 rows with its quiet zone, so the picture is 400 pixels a
    // side.
    const int side = code.Rows() * kPixelsPerModule;
    QImage picture(side, side, QImage::Format_ARGB32);
    picture.fill(QColor(255, 255, 255));
    // Red is the lowest byte of the colour: 0x000080FF gives red 255, green 128, blue 0. qRgb
    // makes it opaque.
    const QRgb dark = qRgb(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
    for (int row = 0; row < code.Rows(); ++row)
        for (int column = 0; column < code.Columns(); ++column) {
            if (!code.IsBlack(row, column))
                continue;
            for (int y = row * kPixelsPerModule; y < (row + 1) * kPixelsPerModule; ++y) {
                auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
                for (int x = column * kPixelsPerModule; x < (column + 1) * kPixelsPerModule; ++x)
                    line[x] = dark;
            }
        }
    try {
        SavePngFile(TBitmap32::FromImage(picture), fileName);
    } catch (const std::exception &) {
        return false;
    }
    return true;
}
