// Reads any bytes as an INI file, writes it and reads it again: every section reads back with
// the same keys and values. A value then written into the file reads back as written, and
// every other value stays as it was.

#include "FuzzSupport.h"

#include "SharedUni/sNKIniFiles.h"

#include <QList>
#include <QPair>

namespace {

using TContent = QList<QPair<QString, QStringList>>;

// Every section with its "key=value" lines as the reader gives them.
TContent contentOf(TCustomIniFile &ini)
{
    TContent content;
    for (const QString &section : ini.ReadSections())
        content.append({section, ini.ReadSectionValues(section)});
    return content;
}

QString textOf(const TContent &content)
{
    QString text;
    for (const auto &[section, values] : content)
        text += QLatin1Char('[') + section + QStringLiteral("]\n") +
                values.join(QLatin1Char('\n')) + QLatin1Char('\n');
    return text;
}

const QString kValue = QStringLiteral("a value, \"quoted\" = \u00e9");

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    zanvo_fuzz::InitProcess(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString fileName = zanvo_fuzz::Scratch() + QStringLiteral("/fuzz.ini");
    zanvo_fuzz::WriteFile(fileName, zanvo_fuzz::Input(data, size));

    TContent before;
    {
        TMemIniFile ini(fileName);
        before = contentOf(ini);
        FUZZ_CHECK(ini.UpdateFile(), QStringLiteral("first write failed"));
    }
    {
        TMemIniFile ini(fileName);
        const TContent after = contentOf(ini);
        FUZZ_CHECK(after == before, zanvo_fuzz::Difference(textOf(before), textOf(after)));
    }

    // One key changes: the last key of the first section, or a new one.
    QString section = QStringLiteral("Fuzz");
    QString key = QStringLiteral("Added");
    if (!before.isEmpty()) {
        section = before.first().first;
        TMemIniFile ini(fileName);
        const QStringList keys = ini.ReadSection(section);
        if (!keys.isEmpty())
            key = keys.last();
    }
    {
        TIniFile ini(fileName);
        FUZZ_CHECK(ini.WriteString(section, key, kValue),
                   QStringLiteral("write of [%1] %2 failed").arg(section, key));
    }
    TMemIniFile ini(fileName);
    const QString read = ini.ReadString(section, key, QString());
    FUZZ_CHECK(read == kValue, QStringLiteral("[%1] %2 reads \"%3\"").arg(section, key, read));
    // Every other section reads as before.
    for (const auto &[other, values] : before) {
        if (other.compare(section, Qt::CaseInsensitive) == 0)
            continue;
        const QStringList now = ini.ReadSectionValues(other);
        FUZZ_CHECK(now == values, QStringLiteral("[%1] changed: ").arg(other) +
                                      zanvo_fuzz::Difference(values.join(QLatin1Char('\n')),
                                                             now.join(QLatin1Char('\n'))));
    }
    return 0;
}
