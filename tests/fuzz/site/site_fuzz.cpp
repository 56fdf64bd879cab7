// Takes any bytes as a site's document "site13.xml": opens the site, saves it, opens it again
// and saves it again. The second save must write what the first wrote (but for the time of the
// save): what the program writes, it reads back as it was. A document refused as damaged is fine; a
// crash, or a save that changes the site on its way round, is not.

#include "FuzzSupport.h"

#include "SharedUni/sNKXML.h"
#include "model/uqxSite.h"

#include <QFile>

#include <memory>
#include <stdexcept>

namespace {

std::unique_ptr<TQxSite> openSite(const QString &fileName)
{
    try {
        return std::make_unique<TQxSite>(fileName, true);
    } catch (const std::runtime_error &) {
        return nullptr;
    }
}

// The saved document without the time of the save, which every save stamps anew.
QByteArray readSaved(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        zanvo_fuzz::Fail("open", fileName);
    const QByteArray bytes = file.readAll();
    TXMLParser document;
    const TXMLParseResult parsed = document.ParseBytes(bytes);
    FUZZ_CHECK(bool(parsed), QStringLiteral("the saved document reads with an error (%1):\n")
                                     .arg(QString::fromLatin1(parsed.Description())) +
                                 QString::fromUtf8(bytes.left(2000)));
    document.DeleteTag(QStringLiteral("site.general.lastmodificationdate"));
    return document.GenerateUTF8();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    zanvo_fuzz::InitProcess(argc, argv);
    TXMLParser::SetReadThreads(1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString folder = zanvo_fuzz::Scratch() + QStringLiteral("/site");
    QDir().mkpath(folder);
    const QString document = folder + QStringLiteral("/site13.xml");
    zanvo_fuzz::WriteFile(document, zanvo_fuzz::Input(data, size));

    QByteArray saved;
    {
        const std::unique_ptr<TQxSite> site = openSite(document);
        if (!site)
            return 0;
        FUZZ_CHECK(site->Save(), QStringLiteral("first save: ") + site->SaveError());
        saved = readSaved(document);
    }
    const std::unique_ptr<TQxSite> reopened = openSite(document);
    FUZZ_CHECK(reopened != nullptr, QStringLiteral("the saved document does not open again:\n") +
                                        QString::fromUtf8(saved.left(2000)));
    FUZZ_CHECK(reopened->Save(), QStringLiteral("second save: ") + reopened->SaveError());
    const QByteArray resaved = readSaved(document);
    FUZZ_CHECK(resaved == saved,
               zanvo_fuzz::Difference(QString::fromUtf8(saved), QString::fromUtf8(resaved)));
    return 0;
}
