// Reads any bytes as a PO file, writes the catalogue and reads it again: the catalogue read
// back is the one written. Sorting and looking up run over what was read as well.

#include "FuzzSupport.h"

#include "locale/sNKPOFile.h"

namespace {

QString describe(const TPOFile &catalogue)
{
    QString text;
    for (const POEntry &entry : catalogue)
        text += QStringLiteral("# %1|#. %2|#: %3|#, %4|msgid %5|msgstr %6\n")
                    .arg(entry.translator_comments, entry.extracted_comments, entry.references,
                         entry.flags, POQuote(entry.untranslated_string),
                         POQuote(entry.translated_string));
    return text;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    zanvo_fuzz::InitProcess(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString folder = zanvo_fuzz::Scratch();
    const QString input = folder + QStringLiteral("/input.po");
    const QString output = folder + QStringLiteral("/output.po");
    zanvo_fuzz::WriteFile(input, zanvo_fuzz::Input(data, size));

    TPOFile catalogue;
    ReadPOFile(input, catalogue, false);
    FUZZ_CHECK(bool(WritePOFile(output, catalogue, false)), QStringLiteral("write failed"));
    TPOFile reread;
    ReadPOFile(output, reread, false);
    FUZZ_CHECK(reread == catalogue, zanvo_fuzz::Difference(describe(catalogue), describe(reread)));

    // The sorted catalogue answers every text it holds, as gettext would.
    SortPOFile(reread);
    for (const POEntry &entry : reread)
        (void)POTranslate(reread, entry.untranslated_string);
    return 0;
}
