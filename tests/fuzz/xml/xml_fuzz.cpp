// Reads any bytes as an XML document. What reads without error must be written so that it reads
// back without error to the same text: the writer's output is a fixed point of parse and
// generate. The three ways of writing (whole text, UTF-8 bytes, UTF-8 pieces) agree.

#include "FuzzSupport.h"

#include "SharedUni/sNKXML.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    zanvo_fuzz::InitProcess(argc, argv);
    // One reader thread: the same tree either way, and a failure then replays alike.
    TXMLParser::SetReadThreads(1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView input = zanvo_fuzz::Input(data, size);

    TXMLParser first;
    if (!first.ParseBytes(input))
        return 0;
    const QByteArray written = first.GenerateUTF8();
    FUZZ_CHECK(first.Generate().toUtf8() == written,
               zanvo_fuzz::Difference(first.Generate(), QString::fromUtf8(written)));
    QByteArray pieces;
    FUZZ_CHECK(first.WriteUTF8(
                   [&pieces](QByteArrayView piece) {
                       pieces.append(piece);
                       return true;
                   },
                   64),
               QStringLiteral("WriteUTF8 refused"));
    FUZZ_CHECK(pieces == written,
               zanvo_fuzz::Difference(QString::fromUtf8(written), QString::fromUtf8(pieces)));

    TXMLParser second;
    const TXMLParseResult reread = second.ParseBytes(written);
    FUZZ_CHECK(bool(reread), QStringLiteral("%1 at %2:%3 in\n%4")
                                 .arg(QString::fromLatin1(reread.Description()))
                                 .arg(reread.Line)
                                 .arg(reread.Column)
                                 .arg(QString::fromUtf8(written.left(2000))));
    const QByteArray rewritten = second.GenerateUTF8();
    FUZZ_CHECK(rewritten == written,
               zanvo_fuzz::Difference(QString::fromUtf8(written), QString::fromUtf8(rewritten)));

    // The entity codec on its own: every text the reader can hold comes back as it was.
    const QString text = QString::fromUtf8(input);
    FUZZ_CHECK(
        TXMLTag::DecodeXMLEntities(TXMLTag::EncodeXMLEntities(text)) == text,
        zanvo_fuzz::Difference(text, TXMLTag::DecodeXMLEntities(TXMLTag::EncodeXMLEntities(text))));
    return 0;
}
