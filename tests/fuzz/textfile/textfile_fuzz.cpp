// Decodes any bytes as a text file in every encoding the program reads, and writes the text
// back. Properties: the file reader and the one-pass line decoder give what decoding then
// normalising the line breaks gives; a text encoded as UTF-8 or UTF-16 behind its byte-order
// mark decodes back the same; a text written to a file with the automatic encoding, or as UTF-8
// with its mark, reads back as the same text (line breaks as the reader gives them).

#include "FuzzSupport.h"

#include "SharedUni/sNKCodePages.h"
#include "SharedUni/sNKUtilsTextFile.h"

#include <stdexcept>

namespace {

const TEncoding kEncodings[] = {TEncoding::Auto,    TEncoding::ANSI,    TEncoding::UTF8,
                                TEncoding::UTF16LE, TEncoding::UTF16BE, TEncoding::OEM};

const char *nameOf(TEncoding encoding)
{
    switch (encoding) {
    case TEncoding::Auto:
        return "Auto";
    case TEncoding::ANSI:
        return "ANSI";
    case TEncoding::UTF8:
        return "UTF8";
    case TEncoding::UTF16LE:
        return "UTF16LE";
    case TEncoding::UTF16BE:
        return "UTF16BE";
    case TEncoding::OEM:
        return "OEM";
    }
    return "?";
}

QString readBack(const QString &fileName, TEncoding encoding)
{
    try {
        return ReadTextFileEnc(fileName, encoding);
    } catch (const std::runtime_error &error) {
        zanvo_fuzz::Fail("ReadTextFileEnc", QString::fromUtf8(error.what()));
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    zanvo_fuzz::InitProcess(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView input = zanvo_fuzz::Input(data, size);
    const QString folder = zanvo_fuzz::Scratch();

    // The file readers see what the decoders see.
    const QString inputFile = folder + QStringLiteral("/input.txt");
    zanvo_fuzz::WriteFile(inputFile, input);
    FUZZ_CHECK(readBack(inputFile, TEncoding::Auto) == DecodeTextLines(input, TEncoding::Auto),
               QStringLiteral("ReadTextFile and DecodeTextLines differ"));

    (void)IsStrictUTF8(input);
    QString lines;
    (void)DecodeUTF8Lines(input, lines);
    QString inCodePage;
    (void)DecodeWindowsCodePage(input, 1251 + int(size % 8), &inCodePage);

    for (const TEncoding encoding : kEncodings) {
        const QString text = DecodeText(input, encoding);
        const QString expectedLines = NormalizeLineBreaks(text);
        FUZZ_CHECK(DecodeTextLines(input, encoding) == expectedLines,
                   QString::fromLatin1(nameOf(encoding)) + QStringLiteral(": ") +
                       zanvo_fuzz::Difference(expectedLines, DecodeTextLines(input, encoding)));

        bool allFit = false;
        (void)EncodeText(text, TEncoding::ANSI, &allFit);
        FUZZ_CHECK(allFit == FitsCodePage(text, TEncoding::ANSI),
                   QStringLiteral("EncodeText and FitsCodePage disagree"));

        // A lone surrogate (from UTF-16 bytes) is no character: no file can hold it.
        if (!text.isValidUtf16())
            continue;
        // A text in the Unicode encodings, after its byte-order mark, decodes back as it was.
        for (const TEncoding unicode : {TEncoding::UTF8, TEncoding::UTF16LE, TEncoding::UTF16BE}) {
            const QString back =
                DecodeText(ByteOrderMark(unicode) + EncodeText(text, unicode), TEncoding::Auto);
            FUZZ_CHECK(back == text, QString::fromLatin1(nameOf(encoding)) +
                                         QStringLiteral(" text as ") +
                                         QString::fromLatin1(nameOf(unicode)) +
                                         QStringLiteral(": ") + zanvo_fuzz::Difference(text, back));
        }
    }

    // The file writer, on the text as read (each write syncs the disk, so once per input): the
    // encoding it chooses reads back as the same text, and so does UTF-8 with its mark.
    const QString text = DecodeText(input, TEncoding::Auto);
    if (!text.isValidUtf16())
        return 0;
    const QString expected = NormalizeLineBreaks(text);
    const QString written = folder + QStringLiteral("/written.txt");
    FUZZ_CHECK(WriteTextFileEnc(written, text), QStringLiteral("automatic write failed"));
    const QString back = readBack(written, TEncoding::Auto);
    FUZZ_CHECK(back == expected,
               QStringLiteral("automatic write: ") + zanvo_fuzz::Difference(expected, back));
    FUZZ_CHECK(WriteUTF8TextFile(written, text, true), QStringLiteral("UTF-8 write failed"));
    const QString marked = readBack(written, TEncoding::Auto);
    FUZZ_CHECK(marked == expected,
               QStringLiteral("UTF-8 with mark: ") + zanvo_fuzz::Difference(expected, marked));
    return 0;
}
