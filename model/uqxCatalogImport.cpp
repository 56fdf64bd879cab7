/*
 * Turns a CSV or XML product file into catalogue items, reading the text, splitting or addressing
 * its fields, cleaning the values and writing them. ReadImportFile delivers the text;
 * ReadCsvRecords cuts it into records, while GetXmlFieldKeys turns full element paths into the
 * container and keys ImportXmlProduct needs. ImportCsvLine and ImportXmlProduct both collect the
 * same seven values and end in WriteProduct, which finds or adds the item by its reference. The
 * class keeps an index of references for its whole life, so a product added by one record is found
 * by a later one. LastReason and LastPictureNote describe the latest product only, so read them
 * before importing the next.
 */
#include "model/uqxCatalogImport.h"

#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsHttp.h"
#include "SharedUni/sNKUtilsOS.h"
#include "SharedUni/sNKUtilsTextFile.h"
#include "SharedUni/sNKXML.h"
#include "locale/uqxTranslate.h"
#include "model/uqxDirectories.h"
#include "model/uqxElementRows.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"

#include <csv.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QUrl>

#include <cstring>

using namespace Qt::StringLiterals;
using namespace QxElementRows;

// An empty file and a failure can both give an empty string, so the caller has to look at the
// error text to tell them apart. It is cleared first so that no reason from an earlier call
// survives.
QString ReadImportFile(const QString &fileName, QString *error)
{
    const auto fail = [error](const QString &reason) {
        if (error)
            *error = reason;
        return QString();
    };
    if (error)
        error->clear();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return fail(_("The file cannot be read: %s").replace(u"%s"_s, file.errorString()));
    if (file.size() > kImportMaxFileBytes)
        return fail(_("The file is larger than 64 MB and cannot be imported."));
    // One byte more than the limit is asked for, so a file that yields more than its reported size
    // is still caught without reading it whole.
    const QByteArray bytes = file.read(kImportMaxFileBytes + 1);
    if (bytes.size() > kImportMaxFileBytes)
        return fail(_("The file is larger than 64 MB and cannot be imported."));
    // A text in UTF-16 holds NUL bytes by nature: its byte-order mark tells it.
    const bool utf16 = bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
    if (!utf16 && std::memchr(bytes.constData(), 0, size_t(bytes.size())))
        return fail(_("This is not a text file."));
    QString text;
    try {
        text = ReadTextFile(fileName);
        // A file that declares itself UTF-8 is read so even where its bytes are not.
        if (text.contains(u"utf-8"_s) || text.contains(u"UTF-8"_s))
            text = ReadTextFileEnc(fileName, TEncoding::UTF8);
    } catch (const std::exception &e) {
        return fail(QString::fromUtf8(e.what()));
    }
    // The byte check above skips UTF-16, so the decoded text is checked instead. ReadCsvRecords
    // relies on this: it uses NUL to mean "no quote character".
    if (utf16 && text.contains(QChar(0)))
        return fail(_("This is not a text file."));
    return text;
}

// ---- CSV ---------------------------------------------------------------------------------------

namespace {

// Two characters of the private-use area that the text does not hold: they stand for a quote
// and a separator made plain by a backslash while the reader, which knows no backslashes, runs.
struct TPlaceholders
{
    QChar Quote, Separator;
};

TPlaceholders choosePlaceholders(const QString &text)
{
    TPlaceholders chosen;
    char16_t c = 0xE000;
    // The search goes on behind the first pick, so the two marks differ. If the text already holds
    // U+E000, the quote gets U+E001 and the separator U+E002, provided those are absent.
    for (QChar *slot : {&chosen.Quote, &chosen.Separator}) {
        while (c < 0xF8FF && text.contains(QChar(c)))
            ++c;
        *slot = QChar(c++);
    }
    return chosen;
}

// What the two parser callbacks share during one ReadCsvRecords call. The parser hands them only a
// plain pointer to it, so it must outlive the parsing.
struct TCsvState
{
    // Not owned: points to the list ReadCsvRecords returns.
    QList<TQxCsvRecord> *Records = nullptr;
    TQxCsvRecord Current;
    // Sum of the field lengths in UTF-8 bytes, separators and enclosing quotes not counted.
    qsizetype CurrentBytes = 0;
    bool InRecord = false;
    bool LastWasEmpty = false;
    // Counted from 1 and set by ReadCsvRecords before each line is parsed; onField copies it when
    // the record's first field arrives.
    int StartLine = 0;
    TPlaceholders Marks;
    QChar Quote, Separator;
};

// Puts the plain character in place of its mark, so the backslash is gone from the value: with ";"
// as separator and no quote, "a\;b" comes back as "a;b".
QString restorePlain(QString field, const TCsvState &state)
{
    if (!state.Quote.isNull())
        field.replace(state.Marks.Quote, state.Quote);
    field.replace(state.Marks.Separator, state.Separator);
    return field;
}

// Called by the parser for each completed field. The first one opens a new record; an oversized
// one turns the record into an error without fields, and the rest of its fields are then skipped
// so that the next record starts normally.
void onField(void *data, size_t length, void *userData)
{
    auto &state = *static_cast<TCsvState *>(userData);
    if (!state.InRecord) {
        state.InRecord = true;
        state.Current = TQxCsvRecord();
        state.Current.Line = state.StartLine;
        state.CurrentBytes = 0;
    }
    // With CSV_EMPTY_IS_NULL the parser passes null only for an empty field without quotes, so a
    // quoted "" at the end of a record still counts as a field.
    state.LastWasEmpty = data == nullptr;
    state.CurrentBytes += qsizetype(length);
    if (!state.Current.Error.isEmpty())
        return;
    if (qsizetype(length) > kImportMaxFieldBytes) {
        state.Current.Error = _("A field is larger than 1 MB.");
        state.Current.Fields.clear();
        return;
    }
    if (state.CurrentBytes > kImportMaxRecordBytes) {
        state.Current.Error = _("The record is larger than 4 MB.");
        state.Current.Fields.clear();
        return;
    }
    const QString text =
        data ? QString::fromUtf8(static_cast<const char *>(data), qsizetype(length)) : QString();
    state.Current.Fields.append(restorePlain(text, state));
}

// Called at the end of a record. A record with an error is appended too, so that its line can be
// reported.
void onRecord(int, void *userData)
{
    auto &state = *static_cast<TCsvState *>(userData);
    if (!state.InRecord)
        return;
    // "a;b;" is two fields: an unquoted empty field after the last separator is no field.
    if (state.LastWasEmpty && state.Current.Fields.size() > 1)
        state.Current.Fields.removeLast();
    state.Records->append(state.Current);
    state.InRecord = false;
}

// Blanks and control characters around a field go, line breaks end the record.
int isBlank(unsigned char c)
{
    return c <= 32 && c != '\r' && c != '\n';
}

// The reader's state between two records (nothing of a record read yet).
constexpr int kRowNotBegun = 0;

} // namespace

// Cuts a single line without the parser, for lines where a quote was never closed. It gives at
// least one field, because the first token is taken before the rest is tested.
QStringList CutCsvLine(const QString &line, QChar separator, QChar quote)
{
    QStringList fields;
    QString rest = line;
    const QString q = quote.isNull() ? QString() : QString(quote);
    if (!q.isEmpty()) {
        // A quote left open runs to the end of the line: closed there, the field keeps its last
        // character.
        QString plain = line;
        // Quotes behind a backslash are plain characters and must not count. In a;"b one quote
        // remains, an odd number, so one is added at the end; in "5\" x" two remain and nothing is
        // added.
        plain.remove(u'\\' + q);
        if (plain.count(quote) % 2 == 1)
            rest += q;
    }
    do {
        fields.append(FetchToken(rest, separator, q));
    } while (!rest.isEmpty());
    return fields;
}

// Makes backslashed characters plain through marks, runs the parser line by line, and falls back
// to CutCsvLine from the record that is still open at the end. An unusable separator or quote
// gives an empty list.
QList<TQxCsvRecord> ReadCsvRecords(const QString &text, QChar separator, QChar quote)
{
    QList<TQxCsvRecord> records;
    // The parser compares single bytes of UTF-8 text, so only ASCII characters, which take one
    // byte, can serve as separator or quote.
    if (separator.isNull() || separator.unicode() > 0x7F ||
        (!quote.isNull() && quote.unicode() > 0x7F))
        return records;
    TCsvState state;
    state.Records = &records;
    state.Marks = choosePlaceholders(text);
    state.Quote = quote;
    state.Separator = separator;

    QString source = text;
    const QChar backslash = u'\\';
    // With a quote character, a separator inside a value is protected by quoting, so only the
    // backslashed quote is marked. Without one, the backslash is the only protection a separator
    // has.
    if (!quote.isNull())
        source.replace(QString(backslash) + quote, QString(state.Marks.Quote));
    else
        source.replace(QString(backslash) + separator, QString(state.Marks.Separator));

    csv_parser parser;
    if (csv_init(&parser, CSV_APPEND_NULL | CSV_EMPTY_IS_NULL) != 0)
        return records;
    csv_set_delim(&parser, static_cast<unsigned char>(separator.unicode()));
    // The file holds no NUL byte (refused on reading), so NUL as quote turns quoting off.
    csv_set_quote(&parser, quote.isNull() ? 0 : static_cast<unsigned char>(quote.unicode()));
    csv_set_space_func(&parser, isBlank);

    const QStringList lines = source.split(u"\r\n"_s);
    int openSince = -1;
    for (int i = 0; i < lines.size(); ++i) {
        if (parser.pstate == kRowNotBegun)
            state.StartLine = i + 1;
        QByteArray bytes = lines.at(i).toUtf8();
        // The split took the line break away. The parser needs it to end the record, or to keep it
        // as part of a quoted value that goes on.
        bytes.append("\r\n");
        if (csv_parse(&parser, bytes.constData(), size_t(bytes.size()), onField, onRecord,
                      &state) != size_t(bytes.size())) {
            openSince = state.StartLine;
            break;
        }
    }
    // Every line was fed with its break, which ends any record outside quotes; a parser still
    // inside a record here therefore has an open quote.
    if (parser.pstate != kRowNotBegun && openSince < 0)
        openSince = state.StartLine;
    csv_free(&parser);

    if (openSince > 0) {
        // A quote still open at the end: the lines of that record are read one by one, where an
        // open quote ends with its line.
        const QStringList originals = text.split(u"\r\n"_s);
        for (int i = openSince - 1; i < lines.size(); ++i) {
            QString line = lines.at(i);
            if (line.trimmed().isEmpty())
                continue;
            TQxCsvRecord record;
            record.Line = i + 1;
            if (line.size() > kImportMaxRecordBytes) {
                record.Error = _("The record is larger than 4 MB.");
            } else {
                // The original line is cut, not the marked one, because restorePlain is not run on
                // this path and the marks would stay in the values.
                record.Fields = CutCsvLine(originals.value(i), separator, quote);
                for (const QString &field : std::as_const(record.Fields)) {
                    if (field.size() > kImportMaxFieldBytes) {
                        record.Error = _("A field is larger than 1 MB.");
                        record.Fields.clear();
                        break;
                    }
                }
            }
            records.append(record);
        }
    }
    return records;
}

// ---- Values ------------------------------------------------------------------------------------

QString NormalizeDecimal(const QString &text)
{
    // A comma counts as the decimal separator: "12,50" gives "12.50", while "1.234,50" becomes
    // "1.234.50" with two separators and gives an empty string. Blanks inside and currency signs
    // are refused as well, and a minus is taken only in front.
    QString value = text.trimmed();
    value.replace(u',', u'.');
    // Digits with at most one separator: a second one is a thousands separator, refused.
    qsizetype digits = 0, separators = 0;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c >= u'0' && c <= u'9')
            ++digits;
        else if (c == u'.')
            ++separators;
        else if (!(c == u'-' && i == 0))
            return QString();
    }
    if (digits == 0 || separators > 1)
        return QString();
    return value;
}

// Gives a whole number in its shortest form, or an empty string: "+007" becomes "7", while "12.0",
// an empty text and a number beyond 64 bits are refused.
QString NormalizeQuantity(const QString &text)
{
    const QString value = text.trimmed();
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (!(c >= u'0' && c <= u'9') && !(i == 0 && (c == u'-' || c == u'+')))
            return QString();
    }
    bool ok = false;
    const qlonglong n = value.toLongLong(&ok);
    return ok ? QString::number(n) : QString();
}

QString ImportSummary(const QString &description)
{
    // A text of exactly 190 characters stays whole; one of 191 is cut to 190 and gets the
    // ellipsis, so the result has at most 191.
    constexpr qsizetype kSummaryLength = 190;
    if (description.size() <= kSummaryLength)
        return description;
    return description.left(kSummaryLength) + QChar(0x2026);
}

// ---- XML ---------------------------------------------------------------------------------------

QString GetNodePath(const TXMLTag *element)
{
    QStringList names;
    // The document itself has no name and is nobody's child.
    for (const TXMLTag *e = element; e && e->Parent(); e = e->Parent())
        names.prepend(e->Name().trimmed());
    return names.join(u'.');
}

// The name and price paths alone decide where a product lies. With "catalog.product.info.name" and
// "catalog.product.price", the common part is "catalog.product", the container "catalog", and the
// keys "info.name" and "price".
TQxXmlFieldKeys GetXmlFieldKeys(const QStringList &paths)
{
    TQxXmlFieldKeys keys;
    const QString n = paths.value(ifName), p = paths.value(ifPrice);
    const QStringList ns = n.split(u'.'), ps = p.split(u'.');
    QStringList common;
    // Only segments followed by a "." in both paths: the last segment names a field.
    for (qsizetype i = 0; i + 1 < ns.size() && i + 1 < ps.size(); ++i) {
        if (ns.at(i) != ps.at(i))
            break;
        common.append(ns.at(i));
    }
    keys.Common = common.join(u'.');
    // With a single common segment there is nothing above the product element, and the container
    // stays empty.
    if (common.size() > 1)
        keys.Container = QStringList(common.mid(0, common.size() - 1)).join(u'.');
    const QString prefix = keys.Common + u'.';
    for (int f = 0; f < ifCount; ++f) {
        const QString path = paths.value(f);
        // Every field gets an entry, so that the keys can be indexed by field id. A path outside
        // the product element gets an empty key, which ImportXmlProduct reads as an empty value.
        keys.Keys.append(!keys.Common.isEmpty() && path.startsWith(prefix) ? path.mid(prefix.size())
                                                                           : QString());
    }
    return keys;
}

QList<int> ReadCsvPositions(const QString &value)
{
    // Entries that are missing, negative or not a number keep 0: "3,1,x,2" gives 3, 1, 0, 2, 0, 0,
    // 0.
    QList<int> positions(7, 0);
    QString rest = value;
    for (int i = 0; i < 7 && !rest.isEmpty(); ++i) {
        bool ok = false;
        const int n = FetchToken(rest, u',', QString()).toInt(&ok);
        if (ok && n >= 0)
            positions[i] = n;
    }
    return positions;
}

QString WriteCsvPositions(const QList<int> &positions)
{
    QStringList parts;
    // Writes seven numbers whatever the list's length: missing ones become 0 and further ones are
    // dropped.
    for (int i = 0; i < 7; ++i)
        parts.append(QString::number(positions.value(i)));
    return parts.join(u',');
}

// ---- Writing -----------------------------------------------------------------------------------

TQxCatalogImport::TQxCatalogImport(TQxTopic &target)
    : FTopic(&target)
{}

TQxCatalogImport::~TQxCatalogImport()
{
    // The media library keeps its own copy: a downloaded file has no use after the run.
    for (const QString &file : std::as_const(FDownloaded))
        QFile::remove(file);
}

bool TQxCatalogImport::ImportCsvLine(const QStringList &fields)
{
    QString name, price, description, reference, image, weight, quantity;
    // The tests are independent, not a chain, so one column may feed several fields. A column the
    // line does not have leaves its value empty, and WriteProduct then refuses the line if it is
    // the name, price or reference.
    for (int i = 0; i < fields.size(); ++i) {
        const QString &field = fields.at(i);
        if (i == iName)
            name = field;
        if (i == iPrice)
            price = NormalizeDecimal(field);
        if (i == iDesc)
            description = field;
        if (i == iRef)
            reference = field;
        if (i == iImage)
            image = field;
        if (i == iWeight)
            weight = NormalizeDecimal(field);
        if (i == iQuantity)
            quantity = NormalizeQuantity(field);
    }
    // ResolvePicture returns at once for an empty value without touching the note, so a note from
    // the previous product would otherwise remain.
    LastPictureNote.clear();
    image = ResolvePicture(image, false);
    return WriteProduct(name, price, description, reference, image, weight, quantity);
}

// The index counts the container's direct children from 0, whatever their names. An index out of
// range or a container not found makes every field read as empty, and the product is refused for
// having no name.
bool TQxCatalogImport::ImportXmlProduct(const TXMLTag *document, int index,
                                        const QString &container, const QStringList &keys)
{
    LastPictureNote.clear();
    const TXMLTag *parent = document ? document->FindTag(container) : nullptr;
    const TXMLTag *product =
        parent && index >= 0 && index < parent->Count() ? parent->Children.at(index) : nullptr;
    const auto read = [&](int field) {
        const QString key = keys.value(field);
        return product && !key.isEmpty() ? product->ReadString(key) : QString();
    };
    const QString name = read(ifName);
    const QString price = NormalizeDecimal(read(ifPrice));
    // WriteProduct makes these two checks as well; making them here first avoids downloading a
    // picture for a product that will be refused.
    if (name.trimmed().isEmpty()) {
        LastReason = _("No product name");
        return false;
    }
    if (price.isEmpty()) {
        LastReason = _("No valid price");
        return false;
    }
    const QString image = ResolvePicture(read(ifImage), true);
    return WriteProduct(name, price, read(ifDescription), read(ifReference), image,
                        NormalizeDecimal(read(ifWeight)), NormalizeQuantity(read(ifQuantity)));
}

// Looks a reference up in an index built on the first call, comparing it exactly, with case and
// blanks. The owner is set only on a hit, so the caller presets it. The index holds plain
// pointers: the items must not be deleted while this object is in use.
TXMLTag *TQxCatalogImport::FindProduct(const QString &reference, TQxTopic **owner)
{
    if (!FIndexed) {
        FIndexed = true;
        // The order of the lookup by reference: the target first, then every other catalogue
        // with a cart in list order; the first item of a reference wins.
        QList<TQxTopic *> topics{FTopic};
        const TQxSite *site = FTopic->FParentSite;
        if (site && site->FTopicList) {
            for (TQxTopic *topic : site->FTopicList->Topics()) {
                if (topic != FTopic && topic->GetType() == u"catalogue"_s && topic->UseCart())
                    topics.append(topic);
            }
        }
        // Topics are walked in lookup order and a known reference is not overwritten, so the
        // target's own item wins over one in another catalogue.
        for (TQxTopic *topic : std::as_const(topics)) {
            for (TXMLTag *item : topic->Item_GetAllItems()) {
                const QString ref = QxSettings::Get(*topic, item, kRowItem_Reference);
                if (!FIndex.contains(ref))
                    FIndex.insert(ref, TFound{item, topic});
            }
        }
    }
    const auto it = FIndex.constFind(reference);
    if (it == FIndex.constEnd())
        return nullptr;
    *owner = it->Topic;
    return it->Item;
}

// Writes one product and returns false with LastReason set when it is refused. For a reference
// that exists already, UpdateOption 0 keeps the item, 1 writes only price and quantity, and other
// values write everything.
bool TQxCatalogImport::WriteProduct(const QString &name, const QString &price,
                                    const QString &description, const QString &reference,
                                    const QString &image, const QString &weight,
                                    const QString &quantity)
{
    LastReason.clear();
    if (name.trimmed().isEmpty()) {
        LastReason = _("No product name");
        return false;
    }
    if (price.isEmpty()) {
        LastReason = _("No valid price");
        return false;
    }
    if (reference.trimmed().isEmpty()) {
        LastReason = _("No product reference");
        return false;
    }
    TQxTopic *owner = FTopic;
    TXMLTag *item = FindProduct(reference, &owner);
    const bool found = item != nullptr;
    if (!found) {
        item = FTopic->Item_Add(false, u"default"_s, u"default"_s, u"100.00"_s);
        if (!item) {
            LastReason = _("The product could not be added");
            return false;
        }
        // The index is not built again, so the new item is entered here. A second record with the
        // same reference is then treated as an existing product.
        FIndex.insert(reference, TFound{item, FTopic});
    } else if (UpdateOption == 0) {
        LastReason = _("The product exists already and is kept as it is");
        return false;
    }
    if (found)
        ++nProductsUpdated;
    TQxSite &site = *owner->FParentSite;
    QxSettings::Write(item, kRowProduct_Price, price);
    // An empty quantity, missing or refused by NormalizeQuantity, leaves the stored one as it is;
    // the weight below follows the same rule.
    if (!quantity.isEmpty())
        QxSettings::Write(item, kRowProduct_Quantity, quantity);
    // The item may have been found in another catalogue, whose change would otherwise go unmarked.
    // The target's own flag is not touched here.
    if (owner != FTopic)
        owner->SetModified(true);
    if (found && UpdateOption == 1)
        return true;

    QxSettings::Write(item, kRowItem_Reference, reference);
    if (!weight.isEmpty())
        QxSettings::Write(item, kRowProduct_ShippingWeight, weight);
    // Unlike weight and quantity, an empty description is written too and clears the summary of an
    // existing product.
    QxSettings::Write(site, item, kRowItem_Summary, ImportSummary(description));
    TXMLTag *paragraph = owner->Item_GetFirstBrickVal(item);
    if (paragraph) {
        QxSettings::Write(site, paragraph, kRowPara_Title, name);
        QxSettings::Write(site, paragraph, kRowPara_Text, description);
        if (!image.isEmpty() && SetPicture)
            SetPicture(*owner, paragraph, image);
        // A layout that is not a number leaves the paragraph's layout alone.
        bool numeric = false;
        const int layout = Layout.toInt(&numeric);
        if (numeric)
            QxSettings::Write(paragraph, kRowFrame_Layout, layout);
    }
    return true;
}

// ---- Pictures ----------------------------------------------------------------------------------

// What LocalPicture gives for a file that exists but may not be taken (LastPictureNote says why).
static const QString kRefusedPicture = QStringLiteral("\x01");

// A file that decodes as a picture: a text or a program renamed ".jpg" is not one.
static bool isPicture(const QString &file)
{
    // The format is taken from the content instead of the file name, and a valid size is required
    // on top of a recognised format.
    QImageReader reader(file);
    reader.setDecideFormatFromContent(true);
    return reader.canRead() && reader.size().isValid();
}

// Has three outcomes: the resolved path of a usable picture, an empty string when there is no such
// file, and kRefusedPicture for a file that must not be taken. ResolvePicture needs the difference
// to report the right reason.
QString TQxCatalogImport::LocalPicture(const QString &path)
{
    // Only files inside the import file's folder, links resolved: a product file must not name
    // the computer's own files, which would be copied into the site and published.
    const QString folder = QFileInfo(QFileInfo(ImportFileName).absolutePath()).canonicalFilePath();
    const QFileInfo info(path);
    if (folder.isEmpty() || !info.isFile())
        return {};
    const QString canonical = info.canonicalFilePath();
    // The added "/" keeps a sibling folder out: with "/data/shop" as the folder,
    // "/data/shop2/a.jpg" does not match.
    if (canonical.isEmpty() || !canonical.startsWith(folder + u'/')) {
        LastPictureNote =
            _("The picture is outside the folder of the import file: %s").replace(u"%s"_s, path);
        return kRefusedPicture;
    }
    if (!isPicture(canonical)) {
        LastPictureNote = _("The file is not a picture: %s").replace(u"%s"_s, path);
        return kRefusedPicture;
    }
    return canonical;
}

QString TQxCatalogImport::DownloadPicture(const QString &address)
{
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // Only the path part is looked at, so a query does not matter: "a.PNG?v=2" gives "png".
    const QString extension = QFileInfo(url.path()).suffix().toLower();
    static const QStringList kExtensions = {u"jpg"_s, u"jpeg"_s, u"png"_s, u"gif"_s, u"webp"_s};
    if (!url.isValid() || (scheme != u"http"_s && scheme != u"https"_s) || url.host().isEmpty()) {
        LastPictureNote = _("The picture address is not valid: %s").replace(u"%s"_s, address);
        return {};
    }
    if (!kExtensions.contains(extension)) {
        LastPictureNote =
            _("The picture address names no picture file: %s").replace(u"%s"_s, address);
        return {};
    }
    QDir().mkpath(ProgramServices().TempDir());
    const QString made = GetAppTempFileName(u"_nk"_s);
    if (made.isEmpty()) {
        LastPictureNote = _("No temporary file could be made for the picture.");
        return {};
    }
    // Only the unique name is wanted; the file gets the picture's extension instead. With "a1.tmp"
    // and "jpg" the target is "a1itmp.jpg".
    QFile::remove(made);
    QString target = made;
    if (target.endsWith(u".tmp"_s, Qt::CaseInsensitive))
        target.chop(4);
    target += u"itmp."_s + extension;
    // Entered before the download starts, so the destructor deletes the file whatever happens.
    // Removing a file that is already gone does no harm.
    FDownloaded.append(target);
    THTTPDownloadLimits limits;
    limits.ConnectTimeoutMs = PictureTimeoutMs;
    // The whole transfer gets the same time as the connection alone, so one slow picture cannot
    // hold the import longer than a single timeout.
    limits.WholeMs = PictureTimeoutMs;
    limits.MaxBytes = kImportMaxPictureBytes;
    QString reason;
    if (!HTTPDownloadToFile(address, target, limits, &reason)) {
        LastPictureNote =
            _("The picture could not be downloaded (%s): ").replace(u"%s"_s, reason) + address;
        QFile::remove(target);
        return {};
    }
    if (!isPicture(target)) {
        LastPictureNote = _("The file is not a picture: %s").replace(u"%s"_s, address);
        QFile::remove(target);
        return {};
    }
    return target;
}

// Turns the picture value of a record into a local file path: web addresses are downloaded, other
// values are looked up beside the import file. An empty result does not stop the product;
// LastPictureNote says why, except when the value or ImportFileName is empty.
QString TQxCatalogImport::ResolvePicture(const QString &value, bool xmlForm)
{
    if (value.trimmed().isEmpty())
        return {};
    const QString v = value.trimmed();
    if (v.startsWith(u"http"_s, Qt::CaseInsensitive) && v.contains(u"://"_s))
        return DownloadPicture(v);
    if (ImportFileName.isEmpty())
        return {};
    // Stored names may use either separator.
    QString path = v;
    path.replace(u'\\', u'/');
    const QString folder = QFileInfo(ImportFileName).absolutePath() + u'/';
    // A relative name counts from the import file's folder, never from the working folder.
    QStringList candidates;
    candidates.append(QFileInfo(path).isAbsolute() ? path : folder + path);
    // In XML a leading "./" or "/" may also mean the import file's folder: "/img/a.jpg" is tried
    // as written, then as "img/a.jpg" inside that folder.
    if (xmlForm && (path.startsWith(u"./"_s) || path.startsWith(u'/'))) {
        QString relative = path;
        if (relative.startsWith(u'.'))
            relative.remove(0, 1);
        if (relative.startsWith(u'/'))
            relative.remove(0, 1);
        candidates.append(folder + relative);
    }
    QString refused;
    for (const QString &candidate : std::as_const(candidates)) {
        const QString found = LocalPicture(candidate);
        // A refusal does not end the search, since the next candidate may be a proper file. Its
        // note is kept aside and, if nothing is found, is reported in place of "not found".
        if (found == kRefusedPicture) {
            refused = LastPictureNote;
            continue;
        }
        if (!found.isEmpty()) {
            // An earlier candidate may have left a refusal note, which no longer applies once a
            // picture is found.
            LastPictureNote.clear();
            return found;
        }
    }
    if (!refused.isEmpty()) {
        LastPictureNote = refused;
        return {};
    }
    LastPictureNote = _("The picture was not found: %s").replace(u"%s"_s, value);
    return {};
}
