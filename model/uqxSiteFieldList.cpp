#include "model/uqxSiteFieldList.h"

#include "SharedUni/sNKUtilsFiles.h"
#include "SharedUni/sNKUtilsTextFile.h"
#include "SharedUni/sNKXML.h"
#include "model/uqxElementRows.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <stdexcept>

static const QChar ListDelimiter = u',';
static const QChar ListQuoteChar = u'"';
static const QChar NameValueSeparator = u'=';

// Blanks, line breaks and every other control character end an unquoted entry.
static bool IsListBlank(QChar c)
{
    return c.unicode() <= 32;
}

static bool NeedsQuotes(const QString &entry)
{
    return std::any_of(entry.cbegin(), entry.cend(), [](QChar c) {
        return IsListBlank(c) || c == ListQuoteChar || c == ListDelimiter;
    });
}

static QString QuotedEntry(QString entry)
{
    if (!NeedsQuotes(entry))
        return entry;
    entry.replace(ListQuoteChar, QStringLiteral("\"\""));
    return ListQuoteChar + entry + ListQuoteChar;
}

TQxSiteFieldList::TQxSiteFieldList(TQxSite *ASite)
    : FCurrentSite(ASite)
{}

QString TQxSiteFieldList::CommaText() const
{
    // A lone empty entry must not read back as no entry at all.
    if (FEntries.size() == 1 && FEntries.first().isEmpty())
        return QStringLiteral("\"\"");
    QString result;
    for (qsizetype i = 0; i < FEntries.size(); ++i) {
        if (i > 0)
            result += ListDelimiter;
        result += QuotedEntry(FEntries.at(i));
    }
    return result;
}

void TQxSiteFieldList::SetCommaText(const QString &AText)
{
    FEntries.clear();
    const qsizetype n = AText.size();
    qsizetype p = 0;
    const auto skipBlanks = [&] {
        while (p < n && IsListBlank(AText[p]))
            ++p;
    };
    skipBlanks();
    while (p < n) {
        QString entry;
        if (AText[p] == ListQuoteChar) {
            ++p;
            while (p < n) {
                if (AText[p] == ListQuoteChar) {
                    if (p + 1 < n && AText[p + 1] == ListQuoteChar) {
                        entry += ListQuoteChar;
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                entry += AText[p++];
            }
        } else {
            const qsizetype start = p;
            while (p < n && !IsListBlank(AText[p]) && AText[p] != ListDelimiter)
                ++p;
            entry = AText.mid(start, p - start);
        }
        FEntries.append(entry);
        skipBlanks();
        if (p < n && AText[p] == ListDelimiter) {
            // A delimiter that ends the text still announces an (empty) entry.
            if (p + 1 == n)
                FEntries.append(QString());
            ++p;
            skipBlanks();
        }
    }
}

void TQxSiteFieldList::Reset(const QString &AComaValues)
{
    SetCommaText(AComaValues);
}

QString TQxSiteFieldList::Name(int Index) const
{
    if (Index < 0 || Index >= Count())
        return {};
    const QString &entry = FEntries.at(Index);
    const qsizetype sep = entry.indexOf(NameValueSeparator);
    return sep < 0 ? QString() : entry.left(sep);
}

QString TQxSiteFieldList::ValueFromIndex(int Index) const
{
    if (Index < 0 || Index >= Count())
        return {};
    const QString &entry = FEntries.at(Index);
    const qsizetype sep = entry.indexOf(NameValueSeparator);
    return sep < 0 ? QString() : entry.mid(sep + 1);
}

int TQxSiteFieldList::IndexOfName(const QString &AName) const
{
    for (int i = 0; i < Count(); ++i) {
        if (Name(i).compare(AName, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void TQxSiteFieldList::AddSiteFieldValue(const QString &AFieldName, const QString &AFieldValue)
{
    // The entry is quoted where needed so that a name with a blank or a value with a control
    // character other than a line break still comes back from the comma text as one entry.
    const QString entry =
        QuotedEntry(AFieldName + NameValueSeparator + EscapeValue(AFieldValue, true));
    if (FEntries.isEmpty())
        SetCommaText(entry);
    else
        SetCommaText(CommaText() + QStringLiteral(", ") + entry);
}

void TQxSiteFieldList::SetSiteFieldValue(const QString &AFieldName, const QString &AFieldValue)
{
    const QString value = EscapeValue(AFieldValue, false);
    const int index = IndexOfName(AFieldName);
    if (value.isEmpty()) {
        if (index >= 0)
            FEntries.removeAt(index);
        return;
    }
    const QString entry = AFieldName + NameValueSeparator + value;
    if (index < 0)
        FEntries.append(entry);
    else
        FEntries[index] = entry;
}

QString TQxSiteFieldList::GetSiteFieldValue(const QString &AFieldName) const
{
    const int index = IndexOfName(AFieldName);
    return index < 0 ? QString() : UnescapeValue(ValueFromIndex(index));
}

bool TQxSiteFieldList::IsField(const QString &AFieldName) const
{
    const QString text = ListDelimiter + CommaText();
    return text.contains(ListDelimiter + AFieldName + NameValueSeparator) ||
           text.contains(QString(ListDelimiter) + ListQuoteChar + AFieldName + NameValueSeparator);
}

struct TFieldEscape
{
    QLatin1StringView text;
    QLatin1StringView escape;
};

// Applied in this order when a value is stored and undone in the same order when it is read.
static const TFieldEscape FieldEscapes[] = {
    {QLatin1StringView("\r\n"), QLatin1StringView("{CRLF}")},
    {QLatin1StringView(" "), QLatin1StringView("{SPASEP}")},
    {QLatin1StringView(","), QLatin1StringView("{COMSEP}")},
    {QLatin1StringView("="), QLatin1StringView("{EQUSEP}")},
    {QLatin1StringView("'"), QLatin1StringView("{QTSEP}")},
    {QLatin1StringView("\""), QLatin1StringView("{DQTSEP}")},
};

QString TQxSiteFieldList::EscapeValue(const QString &AValue, bool bEscapeTab)
{
    QString result = AValue;
    for (const TFieldEscape &e : FieldEscapes)
        result.replace(e.text, e.escape);
    if (bEscapeTab)
        result.replace(QChar(u'\t'), QLatin1StringView("{SPASEP}"));
    return result;
}

QString TQxSiteFieldList::UnescapeValue(const QString &AValue)
{
    if (!AValue.contains(u'{'))
        return AValue;
    QString result = AValue;
    for (const TFieldEscape &e : FieldEscapes)
        result.replace(e.escape, e.text);
    return result;
}

// Field files

static QString FieldDataFolder(const TQxSite &site)
{
    return site.FDirData + QStringLiteral("_fields/");
}

static QString FieldOutputFolder(const TQxSite &site)
{
    return site.FDirOutput + QStringLiteral("_fields/");
}

// Names taken from the document become parts of file paths: they must stay one name inside
// their folder.
static bool IsSafePathComponent(const QString &name)
{
    return IsSinglePathComponent(name) && std::none_of(name.cbegin(), name.cend(), [](QChar c) {
               return c.unicode() < 32 || c.unicode() == 127;
           });
}

// A field name also keys the value lists, where "=" would cut it short.
static bool IsUsableFieldName(const QString &name)
{
    return IsSafePathComponent(name) && !name.contains(NameValueSeparator);
}

static QList<TXMLTag *> FieldTags(const TQxSite &site)
{
    const TXMLTag *fields =
        site.FXMLData ? site.FXMLData->FindTag(QStringLiteral("site.fields")) : nullptr;
    return fields ? fields->FindTags(QStringLiteral("field")) : QList<TXMLTag *>();
}

// The fields whose files this site reads and writes, in document order. Of fields whose names
// differ only in letter case the first one stands: the value lists find names in any case, so
// a later one would have its file overwritten with the first one's value.
static QList<TXMLTag *> StoredFieldTags(const TQxSite &site)
{
    QList<TXMLTag *> result;
    QStringList names;
    for (TXMLTag *field : FieldTags(site)) {
        const QString name = QxSettings::Get(field, QxElementRows::kRowSiteField_Name);
        if (!IsUsableFieldName(name) || names.contains(name, Qt::CaseInsensitive))
            continue;
        names.append(name);
        result.append(field);
    }
    return result;
}

static bool IsTextField(const TXMLTag *field)
{
    const QString kind = QxSettings::Get(field, QxElementRows::kRowSiteField_Kind);
    return kind.isEmpty() || kind == QLatin1String("text");
}

// The lines of the field's "files": full paths of files on the user's disk.
static QStringList FieldFiles(const TXMLTag *field)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    return QxSettings::Get(field, QxElementRows::kRowSiteField_Files)
        .split(lineBreak, Qt::SkipEmptyParts);
}

// The file name part of a stored path, written with either separator.
static QString FileNamePart(const QString &path)
{
    const qsizetype sep = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.mid(sep + 1);
}

static QString ReadFieldFile(const QString &fileName)
{
    try {
        return ReadTextFileEnc(fileName, TEncoding::UTF8);
    } catch (const std::runtime_error &) {
        return {};
    }
}

static bool WriteFieldFile(const QString &fileName, const QString &value)
{
    QDir().mkpath(QFileInfo(fileName).path());
    return WriteTextFileEnc(fileName, NormalizeLineBreaks(value), TEncoding::UTF8, true);
}

// Scripts of older versions named the files they use by their bare names; the files now lie in
// the output folder's "_fields" folder. Throws when a file cannot be copied there.
static QString MoveFileReferences(const TQxSite &site, const TXMLTag *field, QString script)
{
    for (const QString &path : FieldFiles(field)) {
        const QString name = FileNamePart(path);
        if (!IsSafePathComponent(name) || !QFileInfo(path).isAbsolute() ||
            !QFileInfo(path).isFile())
            continue;
        const QString reference = QStringLiteral("\"_fields/") + name + u'"';
        script.replace(u'"' + name + u'"', reference, Qt::CaseInsensitive);
        script.replace(u'\'' + name + u'\'', reference, Qt::CaseInsensitive);
        const QString target = FieldOutputFolder(site) + name;
        if (!CopyFiles(path, target))
            throw std::runtime_error(
                QStringLiteral("Cannot copy \"%1\" to \"%2\"").arg(path, target).toStdString());
    }
    return script;
}

void TQxSiteFieldList::GarbageCollect()
{
    if (!FCurrentSite)
        return;
    const TQxSite &site = *FCurrentSite;
    const QString dataFolder = FieldDataFolder(site);
    const QString outputFolder = FieldOutputFolder(site);
    QStringList unusedValues;
    QStringList unusedCopies;
    FindFiles(dataFolder + QStringLiteral("*.txt"), &unusedValues, 0);
    FindFiles(outputFolder + QStringLiteral("*.*"), &unusedCopies, 0);

    const auto keep = [](QStringList &names, const QString &name) {
        names.removeIf(
            [&name](const QString &s) { return s.compare(name, Qt::CaseInsensitive) == 0; });
    };
    for (const TXMLTag *field : FieldTags(site)) {
        const QString name = QxSettings::Get(field, QxElementRows::kRowSiteField_Name);
        keep(unusedValues, name + QStringLiteral("_text.txt"));
        keep(unusedValues, name + QStringLiteral("_script.txt"));
        for (const QString &path : FieldFiles(field))
            keep(unusedCopies, FileNamePart(path));
    }
    for (const QString &name : std::as_const(unusedValues))
        FCurrentSite->GCDiscardFile(dataFolder + name);
    for (const QString &name : std::as_const(unusedCopies))
        FCurrentSite->GCDiscardFile(outputFolder + name);
}

// The site's field values

bool TQxSite::LoadSiteFields()
{
    FSiteFieldModified = false;
    FSiteFieldScripts = std::make_unique<TQxSiteFieldList>(this);
    FSiteFieldTexts = std::make_unique<TQxSiteFieldList>(this);
    const QString folder = FieldDataFolder(*this);
    bool written = true;
    // A value moved out of the document leaves it only once its file is written, so a failed
    // write loses nothing: the next opening moves it again.
    for (TXMLTag *field : StoredFieldTags(*this)) {
        const QString name = QxSettings::Get(field, QxElementRows::kRowSiteField_Name);
        if (IsTextField(field)) {
            const QString fileName = folder + name + QStringLiteral("_text.txt");
            QString value = QxSettings::Get(field, QxElementRows::kRowSiteField_Text);
            if (!value.isEmpty()) {
                value = NormalizeLineBreaks(value);
                if (WriteFieldFile(fileName, value))
                    QxSettings::Clear(*this, field, QxElementRows::kRowSiteField_Text);
                else
                    written = false;
            } else {
                value = ReadFieldFile(fileName);
            }
            FSiteFieldTexts->AddSiteFieldValue(name, value);
        } else {
            const QString fileName = folder + name + QStringLiteral("_script.txt");
            QString value = QxSettings::Get(field, QxElementRows::kRowSiteField_Script);
            if (!value.isEmpty()) {
                value = MoveFileReferences(*this, field, NormalizeLineBreaks(value));
                if (WriteFieldFile(fileName, value))
                    QxSettings::Clear(*this, field, QxElementRows::kRowSiteField_Script);
                else
                    written = false;
            } else {
                value = ReadFieldFile(fileName);
                if (!value.isEmpty() && GetSiteMajorVersion() < 5) {
                    const QString moved = MoveFileReferences(*this, field, value);
                    if (moved != value) {
                        value = moved;
                        written = WriteFieldFile(fileName, value) && written;
                    }
                }
            }
            FSiteFieldScripts->AddSiteFieldValue(name, value);
        }
    }
    return written;
}

bool TQxSite::SaveSiteFields()
{
    // Without loaded lists there is nothing newer than the files.
    if (!FSiteFieldTexts || !FSiteFieldScripts) {
        FSiteFieldModified = false;
        return true;
    }
    const QString folder = FieldDataFolder(*this);
    bool written = true;
    for (const TXMLTag *field : StoredFieldTags(*this)) {
        const QString name = QxSettings::Get(field, QxElementRows::kRowSiteField_Name);
        written = WriteFieldFile(folder + name + QStringLiteral("_text.txt"),
                                 FSiteFieldTexts->GetSiteFieldValue(name)) &&
                  written;
        written = WriteFieldFile(folder + name + QStringLiteral("_script.txt"),
                                 FSiteFieldScripts->GetSiteFieldValue(name)) &&
                  written;
    }
    // A value that could not be written keeps the site's fields modified, so the next save
    // tries again.
    if (written)
        FSiteFieldModified = false;
    return written;
}
