/*
 * Turns the enabled items of a list of catalogs into one CSV or XML text and writes it to the
 * export folder. ExportCatalogs checks the settings, joins Head, one GetProductRecord per item and
 * Tail in memory, and passes the text to WriteExportFile. The kColumns table supplies column
 * order, captions, headers and default tags. Pictures are copied while the records are built, so
 * copies can be in place even when the export file then fails. FPictureProblems gathers what went
 * wrong with them; such problems are reported and do not stop the run.
 */
#include "model/uqxCatalogExport.h"

#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/sNKXML.h"
#include "locale/uqxTranslate.h"
#include "model/uqxElementRows.h"
#include "model/uqxPageRef.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace {

const QString kCRLF = u"\r\n"_s;

// Ties a column id to its texts. N_ marks caption and header for translation and the lookups below
// translate them at each call, so they follow the current language; the XML tag stays
// untranslated.
struct TColumnTexts
{
    int Id;
    const char *Caption;
    const char *Header;
    const char16_t *Tag;
};

// In the order the column list starts with.
const TColumnTexts kColumns[] = {
    {ecReference, N_("Product reference"), N_("Reference"), u"reference"},
    {ecDesignation, N_("Product name"), N_("Name"), u"designation"},
    {ecPrice, N_("Product price"), N_("Price"), u"price"},
    {ecTax, N_("Product tax"), N_("Taxes"), u"tax"},
    {ecDescription, N_("Product description"), N_("Description"), u"description"},
    {ecImageUrl, N_("Product image (URL)"), N_("Image"), u"image_url"},
    {ecWeight, N_("Product weight"), N_("Weight"), u"weight"},
    {ecQuantity, N_("Product quantity"), N_("Quantity"), u"quantity"},
    {ecProductUrl, N_("Product web page (URL)"), N_("URL"), u"product_url"},
};

// Returns null for an unknown id, which the three lookups below turn into an empty text.
const TColumnTexts *ColumnTexts(int id)
{
    for (const TColumnTexts &column : kColumns)
        if (column.Id == id)
            return &column;
    return nullptr;
}

bool IsNameStart(char32_t c)
{
    // The first characters XML allows in a name, except the colon: a colon would read as a
    // namespace prefix, and Head declares none. The gaps at 0xD7 and 0xF7 leave out the
    // multiplication and division signs.
    return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') || c == U'_' ||
           (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) ||
           (c >= 0x370 && c <= 0x37D) || (c >= 0x37F && c <= 0x1FFF) ||
           (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F) ||
           (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) ||
           (c >= 0xF900 && c <= 0xFDCF) || (c >= 0xFDF0 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0xEFFFF);
}

bool IsNameChar(char32_t c)
{
    // Digits, hyphen and full stop may follow but not lead: item-2 is a name, 2item is not.
    return IsNameStart(c) || c == U'-' || c == U'.' || (c >= U'0' && c <= U'9') || c == 0xB7 ||
           (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

// Leaves out what an XML document cannot hold even as a reference (control characters other
// than TAB, CR and LF, lone surrogates, U+FFFE and U+FFFF): a stored text holding one would make
// the whole file unreadable.
QString XmlCharacters(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        // A proper pair is copied as a whole, and the extra ++i steps over its second half, which
        // the next check would otherwise drop as a lone surrogate. A high surrogate without its
        // partner falls through to the continue.
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
                out += text.at(i);
                out += text.at(++i);
            }
            continue;
        }
        if (QChar::isLowSurrogate(c) || c == 0xFFFE || c == 0xFFFF)
            continue;
        if (c < 0x20 && c != u'\t' && c != u'\r' && c != u'\n')
            continue;
        out += text.at(i);
    }
    return out;
}

QString XmlValue(const QString &value)
{
    return TXMLTag::EncodeXMLEntities(XmlCharacters(value));
}

} // namespace

const QList<int> &ExportXmlOrder()
{
    // Built once, on the first call; the returned reference stays valid because the list is
    // static.
    static const QList<int> order = [] {
        QList<int> ids;
        for (const TColumnTexts &column : kColumns)
            ids << column.Id;
        return ids;
    }();
    return order;
}

QString ExportColumnCaption(int id)
{
    const TColumnTexts *column = ColumnTexts(id);
    return column ? _(column->Caption) : QString();
}

QString ExportColumnHeader(int id)
{
    const TColumnTexts *column = ColumnTexts(id);
    return column ? _(column->Header) : QString();
}

QString ExportColumnDefaultTag(int id)
{
    const TColumnTexts *column = ColumnTexts(id);
    return column ? QString::fromUtf16(column->Tag) : QString();
}

TQxCatalogExportSettings::TQxCatalogExportSettings()
{
    // Every column starts ticked, in table order and with its default tag. Columns is a list whose
    // order the CSV follows, while FieldTags is looked up by column id.
    for (int id : ExportXmlOrder()) {
        Columns.append({id, true});
        FieldTags[id] = ExportColumnDefaultTag(id);
    }
}

QString TQxCatalogExportSettings::ExportFileName() const
{
    return bCSV ? u"PRODUCTS.CSV"_s : u"PRODUCTS.XML"_s;
}

QString TQxCatalogExportSettings::ExportFilePath() const
{
    return QDir(ExportFolder).filePath(ExportFileName());
}

QString TQxCatalogExportSettings::Separator() const
{
    // An empty separator would run the cells together, so a comma takes its place.
    return sSep.isEmpty() ? u","_s : sSep;
}

QString ExportSiteUrl(const TQxSite &site)
{
    QString url = site.GetAbsoluteURL(false);
    // An empty address is returned as it is; otherwise the closing slash added below would turn it
    // into "/".
    if (url.isEmpty())
        return url;
    url.replace(u'\\', u'/');
    if (!url.endsWith(u'/'))
        url += u'/';
    return url;
}

bool IsUsableCSVSeparator(const QString &sep)
{
    // A quote or line break as separator could not be told from the quoting of QuoteCSVValue or
    // the ends of the records. An empty text passes, since Separator turns it into a comma.
    return !sep.contains(u'"') && !sep.contains(u'\r') && !sep.contains(u'\n');
}

bool IsExportNumberColumn(int id)
{
    // GetProductRecord passes these columns with bText off, so a value such as -5 keeps its sign
    // in front and gets no apostrophe.
    return id == ecPrice || id == ecWeight || id == ecQuantity;
}

QString QuoteCSVValue(const QString &value, const QString &sep, bool bQuotes, bool bText)
{
    QString text = value;
    // Spreadsheets can take a cell that starts with one of these characters for a formula; the
    // apostrophe marks it as text, so =A1+B1 becomes '=A1+B1.
    if (bText && !text.isEmpty()) {
        const QChar first = text.at(0);
        if (first == u'=' || first == u'+' || first == u'-' || first == u'@' || first == u'\t' ||
            first == u'\r')
            text.prepend(u'\'');
    }
    // These values would break the row if left bare, so they are quoted even when bQuotes is off.
    // With a comma as separator, Pipe 3", red becomes "Pipe 3"", red".
    const bool bNeedsQuotes = text.contains(u'"') || text.contains(u'\r') || text.contains(u'\n') ||
                              (!sep.isEmpty() && text.contains(sep));
    if (!bQuotes && !bNeedsQuotes)
        return text;
    // Inner quotes are doubled before the outer pair is added; the other way round, the outer pair
    // would be doubled too.
    text.replace(u'"', u"\"\""_s);
    return u'"' + text + u'"';
}

bool IsXmlElementName(const QString &name)
{
    // A lone surrogate would come out of toUcs4 as U+FFFD, which passes as a letter.
    if (name.isEmpty() || !name.isValidUtf16())
        return false;
    // Whole code points are tested, because a character above U+FFFF takes two QChars and neither
    // half alone is a name character.
    const QList<uint> codes = name.toUcs4();
    for (qsizetype i = 0; i < codes.size(); ++i) {
        const char32_t c = codes.at(i);
        if (i == 0 ? !IsNameStart(c) : !IsNameChar(c))
            return false;
    }
    return true;
}

int FirstInvalidXmlTag(const TQxCatalogExportSettings &settings)
{
    // Answers -2 for the catalog tag, -1 for the product tag, the column id for a field tag, and
    // -3 when all are valid. The catalog tag must be present, since it is the root element; an
    // empty product or field tag is accepted, because GetProductRecord then leaves that element
    // out.
    if (!IsXmlElementName(settings.CatalogTag))
        return -2;
    if (!settings.ProductTag.isEmpty() && !IsXmlElementName(settings.ProductTag))
        return -1;
    for (int id : ExportXmlOrder()) {
        const QString &tag = settings.FieldTags[id];
        if (!tag.isEmpty() && !IsXmlElementName(tag))
            return id;
    }
    return -3;
}

TQxCatalogExport::TQxCatalogExport(TQxSite &site, TQxCatalogExportSettings settings,
                                   TQxExportPictureLookup pictureOf)
    : FSite(site)
    , FSettings(std::move(settings))
    , FPictureOf(std::move(pictureOf))
{}

QString TQxCatalogExport::BuildCSVHeader() const
{
    const QString sep = FSettings.Separator();
    QStringList names;
    // Uses the same filter and order as the cells in GetProductRecord, so headers and values line
    // up.
    for (const TQxExportColumnChoice &column : FSettings.Columns)
        if (column.Checked)
            names << QuoteCSVValue(ExportColumnHeader(column.Id), sep, FSettings.bQuotes, true);
    return names.join(sep);
}

QString TQxCatalogExport::Head() const
{
    if (FSettings.bCSV) {
        // With the header off or no column ticked, nothing is written, not even an empty line.
        const QString header = FSettings.bHeader ? BuildCSVHeader() : QString();
        return header.isEmpty() ? QString() : header + kCRLF;
    }
    // Opens the root element that Tail closes, so both have to use the same CatalogTag.
    return u"<?xml version=\"1.0\" encoding=\"utf-8\"?>"_s + kCRLF + u'<' + FSettings.CatalogTag +
           u'>' + kCRLF;
}

QString TQxCatalogExport::Tail() const
{
    return FSettings.bCSV ? QString() : u"</"_s + FSettings.CatalogTag + u'>' + kCRLF;
}

QString TQxCatalogExport::ProductTax(const TXMLTag *item) const
{
    // The setting is read as a comma-separated list of uid=flag entries, and the first one ending
    // in =1 wins: a=0, b=1 selects the tax with uid b.
    const QString choices = QxSettings::Get(FSite, item, QxElementRows::kRowProduct_Taxes);
    const TXMLTag *taxes = FSite.FXMLData->FindTag(u"site.shopcart.taxes"_s);
    if (!taxes)
        return QString();
    const QList<TXMLTag *> entries = taxes->FindTags(u"tax"_s);
    const TXMLTag *chosen = nullptr;
    if (!choices.isEmpty()) {
        QString uid;
        for (const QString &choice : choices.split(u',')) {
            const QString entry = choice.trimmed();
            if (entry.endsWith(u"=1"_s)) {
                uid = entry.chopped(2);
                break;
            }
        }
        // A product that has choices but none switched on gets no tax; the automatic one below is
        // for products without any choices.
        if (uid.isEmpty())
            return QString();
        for (const TXMLTag *tax : entries)
            if (QxSettings::Get(tax, QxElementRows::kRowShopTax_Uid) == uid) {
                chosen = tax;
                break;
            }
    } else {
        // The first tax marked to apply by itself wins, so the order of the entries matters.
        for (const TXMLTag *tax : entries)
            if (QxSettings::Get(tax, QxElementRows::kRowShopTax_AutoApply)) {
                chosen = tax;
                break;
            }
    }
    if (!chosen)
        return QString();
    // Only the first line counts: World=20 followed by a line EU=5 gives 20%. A first line without
    // an equals sign, or with nothing after it, gives an empty value.
    QString zones = QxSettings::Get(chosen, QxElementRows::kRowShopTax_Zones);
    const qsizetype lineEnd = zones.indexOf(QRegularExpression(u"[\r\n]"_s));
    const QString firstLine = lineEnd < 0 ? zones : zones.left(lineEnd);
    const qsizetype equals = firstLine.indexOf(u'=');
    if (equals < 0)
        return QString();
    const QString value = firstLine.mid(equals + 1).trimmed();
    return value.isEmpty() ? QString() : value + u'%';
}

QString TQxCatalogExport::Picture(TQxTopic &topic, const TXMLTag *paragraph)
{
    // No paragraph, no lookup function or no picture gives an empty value, and none of these is
    // noted as a problem.
    if (!paragraph || !FPictureOf || !topic.BrickVal_HasPic(paragraph))
        return QString();
    const int minSize = FSettings.bLargeImage ? 1024 : 160;
    if (!FSettings.bImageFiles) {
        const QString relative = FPictureOf(topic, paragraph, minSize, true);
        // The two parts are joined as they stand, so sSiteUrl needs its closing slash, as
        // ExportSiteUrl gives it.
        return relative.isEmpty() ? QString() : FSettings.sSiteUrl + relative;
    }
    const QString source = FPictureOf(topic, paragraph, minSize, false);
    if (source.isEmpty())
        return QString();
    const QFileInfo info(source);
    // A missing file gives no value: its local path means nothing to whoever reads the export.
    if (!info.isFile()) {
        FPictureProblems << FormatText(_("%s: the picture file is missing"), source);
        return QString();
    }
    const QString name = info.fileName();
    const QString target = QDir(FSettings.ExportFolder).filePath(name);
    // The picture may already lie in the export folder. Without this check, the remove below would
    // delete the source itself.
    if (QFileInfo(target).absoluteFilePath() == info.absoluteFilePath())
        return name;
    // QFile::copy refuses to overwrite, so a copy left by an earlier export has to go first.
    QFile::remove(target);
    QFile file(source);
    if (!file.copy(target)) {
        FPictureProblems << FormatText(_("%s: the picture could not be copied (%s)"),
                                       QStringList{name, file.errorString()});
        return QString();
    }
    return name;
}

QString TQxCatalogExport::GetProductRecord(TQxTopic &topic, TXMLTag *item)
{
    TXMLTag *paragraph = topic.Item_GetFirstBrickVal(item);
    QString title = QxSettings::Get(FSite, paragraph, QxElementRows::kRowPara_Title);
    QString text = QxSettings::Get(FSite, paragraph, QxElementRows::kRowPara_Text);
    if (FSettings.bLongDescription) {
        title = HTMLToText(title).trimmed();
        text = HTMLToText(text).trimmed();
    } else {
        title = TQxTopic::TruncateDescription(title, true, true);
        text = TQxTopic::TruncateDescription(text, true, true);
    }

    // Indexed by column id, not by position in the output; the loops at the end decide which
    // values are written and in what order.
    std::array<QString, ecColumnCount> values;
    values[ecDesignation] = title;
    values[ecDescription] = text;
    values[ecReference] = QxSettings::Get(FSite, item, QxElementRows::kRowItem_Reference);
    values[ecPrice] = QxSettings::GetOr(FSite, item, QxElementRows::kRowProduct_Price, QString());
    values[ecQuantity] = QxSettings::Get(FSite, item, QxElementRows::kRowProduct_Quantity);
    values[ecWeight] = QxSettings::Get(FSite, item, QxElementRows::kRowProduct_ShippingWeight);
    values[ecTax] = ProductTax(item);
    const QString lang = FSite.FML_IsMainLang ? QString() : FSite.FML_LangISO639;
    values[ecProductUrl] =
        FSettings.sSiteUrl + FSite.GetPageFN(u"publish"_s, lang, TQxPageRef(&topic), item);
    // Copied only when the column is written: a picture nobody asked for is no file to leave.
    bool bPictureWanted = false;
    // The two formats select columns differently: CSV goes by the ticks in Columns, XML by whether
    // the field has a tag.
    if (FSettings.bCSV) {
        for (const TQxExportColumnChoice &column : FSettings.Columns)
            bPictureWanted |= column.Checked && column.Id == ecImageUrl;
    } else {
        bPictureWanted = !FSettings.FieldTags[ecImageUrl].isEmpty();
    }
    if (bPictureWanted)
        values[ecImageUrl] = Picture(topic, paragraph);

    if (FSettings.bCSV) {
        const QString sep = FSettings.Separator();
        QStringList cells;
        for (const TQxExportColumnChoice &column : FSettings.Columns)
            if (column.Checked)
                cells << QuoteCSVValue(values[column.Id], sep, FSettings.bQuotes,
                                       !IsExportNumberColumn(column.Id));
        // With no column ticked the record is empty rather than a blank line, though
        // ExportCatalogs still counts the product.
        return cells.isEmpty() ? QString() : cells.join(sep) + kCRLF;
    }
    // Without a product tag, the field elements stand directly under the catalog element.
    const bool bProduct = !FSettings.ProductTag.isEmpty();
    QString xml;
    if (bProduct)
        xml += u"\t<"_s + FSettings.ProductTag + u'>' + kCRLF;
    // XML keeps the table's order and ignores the order and ticks of Columns; an empty tag is what
    // leaves a field out.
    for (int id : ExportXmlOrder()) {
        const QString &tag = FSettings.FieldTags[id];
        if (tag.isEmpty())
            continue;
        // Values are cleaned and escaped here, while the tags go in as they are: ExportCatalogs
        // has checked them as element names before the first record.
        xml += u"\t\t<"_s + tag + u'>' + XmlValue(values[id]) + u"</"_s + tag + u'>' + kCRLF;
    }
    if (bProduct)
        xml += u"\t</"_s + FSettings.ProductTag + u'>' + kCRLF;
    return xml;
}

TQxCatalogExportResult TQxCatalogExport::ExportCatalogs(const QList<TQxTopic *> &catalogs,
                                                        const TQxCatalogExportProgress &progress)
{
    TQxCatalogExportResult result;
    // Cleared so that a second run on the same object does not report the problems of the first.
    FPictureProblems.clear();
    // Both checks come before the first record, so refused settings copy no picture and leave an
    // existing export file alone. The value -3 means that every tag is valid.
    if (!FSettings.bCSV && FirstInvalidXmlTag(FSettings) != -3) {
        result.Error = _("An XML tag name is not valid.");
        return result;
    }
    if (FSettings.bCSV && !IsUsableCSVSeparator(FSettings.Separator())) {
        result.Error = _("The separator cannot be a double quote or a line break.");
        return result;
    }
    QString text = Head();
    int k = 0;
    for (TQxTopic *topic : catalogs) {
        ++k;
        const QList<TXMLTag *> items = topic->Item_GetEnabledItems();
        // The product position restarts with each catalog while k runs on; a catalog without
        // enabled items still reports its own step.
        int n = 0;
        for (TXMLTag *item : items) {
            text += GetProductRecord(*topic, item);
            ++result.Products;
            if (progress.Product)
                progress.Product(++n, int(items.size()));
        }
        if (progress.Catalog)
            progress.Catalog(k, int(catalogs.size()));
    }
    text += Tail();
    // Handed over before the write, so the caller learns of them even when the file fails. They do
    // not affect Ok, which depends on the write alone.
    result.PictureProblems = FPictureProblems;
    result.Error = WriteExportFile(FSettings.ExportFilePath(), text, FSettings.bCSV);
    result.Ok = result.Error.isEmpty();
    return result;
}

QString WriteExportFile(const QString &path, const QString &text, bool bBOM)
{
    // QSaveFile writes to a temporary file and replaces the target at commit, so a failure on the
    // way leaves the former export in place. An empty return value means success.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    QByteArray bytes;
    // The byte order mark lets spreadsheet programs recognise the CSV as UTF-8. ExportCatalogs
    // asks for none with XML, whose first line names the encoding.
    if (bBOM)
        bytes = QByteArrayLiteral("\xEF\xBB\xBF");
    bytes += text.toUtf8();
    if (file.write(bytes) != bytes.size()) {
        // The reason is fetched before the write is cancelled, so it is still that of the failed
        // write.
        const QString reason = file.errorString();
        file.cancelWriting();
        return reason;
    }
    // The target is replaced at this point, so a failure here is returned as well.
    if (!file.commit())
        return file.errorString();
    return QString();
}
