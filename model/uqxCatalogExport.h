#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

class TQxSite;
class TQxTopic;
class TXMLTag;

// The export of the enabled products of catalogues into "PRODUCTS.CSV" or "PRODUCTS.XML", which
// the catalogue import reads back.

// The columns of an export, by id: the ids are those the column list stores, in the order of the
// XML file's fields only for reference first (see ExportXmlOrder).
enum TQxExportColumn : int {
    ecDesignation = 0,
    ecPrice = 1,
    ecTax = 2,
    ecDescription = 3,
    ecReference = 4,
    ecImageUrl = 5,
    ecWeight = 6,
    ecQuantity = 7,
    ecProductUrl = 8,
    ecColumnCount = 9,
};

// The column ids in the order the column list starts with; the XML file always writes its
// fields in this order.
const QList<int> &ExportXmlOrder();
// The column list's caption, the CSV header name and the XML element's default name of a column,
// the first two in the interface language.
QString ExportColumnCaption(int id);
QString ExportColumnHeader(int id);
QString ExportColumnDefaultTag(int id);

struct TQxExportColumnChoice
{
    int Id = ecReference;
    bool Checked = true;
    bool operator==(const TQxExportColumnChoice &) const = default;
};

// What the wizard has chosen.
struct TQxCatalogExportSettings
{
    bool bCSV = true;
    // CSV: the separator ("," when empty), the quotes around every value, the header line, and
    // the columns in list order.
    QString sSep = QStringLiteral(",");
    bool bQuotes = false;
    bool bHeader = false;
    QList<TQxExportColumnChoice> Columns;
    // The site's public address ending with "/", or empty (addresses are then relative).
    QString sSiteUrl;
    // Picture files copied beside the export file in place of the picture addresses.
    bool bImageFiles = false;
    bool bLargeImage = false;
    bool bLongDescription = false;
    // The folder the file and the pictures are written into.
    QString ExportFolder;
    // XML: the catalog and product element names and one per column id (empty: not written).
    QString CatalogTag = QStringLiteral("catalog");
    QString ProductTag = QStringLiteral("product");
    std::array<QString, ecColumnCount> FieldTags;

    // Every column checked in the starting order, the default XML names.
    TQxCatalogExportSettings();
    QString ExportFileName() const;
    QString ExportFilePath() const;
    // The separator in use.
    QString Separator() const;
};

// The site's public address as the export writes it: ending with "/" and with "/" for every
// "\"; empty when the site has none.
QString ExportSiteUrl(const TQxSite &site);

// A value as the CSV file holds it. A value holding the separator, a double quote, CR or LF is
// enclosed in double quotes with its own quotes doubled, as every value is with bQuotes; so a
// reader that follows the common CSV rules gets the value back. A text value (bText) beginning
// with "=", "+", "-", "@", TAB or CR gets a leading apostrophe so that a spreadsheet does not
// take it for a formula.
QString QuoteCSVValue(const QString &value, const QString &sep, bool bQuotes, bool bText);
// Whether a separator leaves the file readable: one that holds a double quote, CR or LF would cut
// values and lines apart where no reader can tell.
bool IsUsableCSVSeparator(const QString &sep);
// The columns whose values are numbers as stored: never given the apostrophe.
bool IsExportNumberColumn(int id);

// Whether the text may name an XML element: an XML name without a colon (a prefix would need a
// namespace the file does not declare).
bool IsXmlElementName(const QString &name);
// The first of the settings' XML names that the file cannot use, in the order of the wizard's
// edits: the catalog name (never empty), the product name, then the fields; -2 for the catalog,
// -1 for the product, a column id for a field; -3 when every name is usable.
int FirstInvalidXmlTag(const TQxCatalogExportSettings &settings);

// The outcome of an export: ok, or the reason the file was not written; the pictures that could
// not be copied beside it.
struct TQxCatalogExportResult
{
    bool Ok = false;
    QString Error;
    QStringList PictureProblems;
    int Products = 0;
    explicit operator bool() const { return Ok; }
};

// Reports the progress of an export: the catalogue (from 1) of catalogues after each catalogue,
// and the product (from 1) of products of the catalogue under way.
struct TQxCatalogExportProgress
{
    std::function<void(int product, int products)> Product;
    std::function<void(int catalog, int catalogs)> Catalog;
};

// The file of a paragraph's first picture in the media library's variant that covers minSize
// pixels: its site-relative address, or its full path. The media variants are the generators'
// business, above this layer: the caller lends the lookup.
using TQxExportPictureLookup = std::function<QString(
    const TQxTopic &topic, const TXMLTag *paragraph, int minSize, bool bRelPath)>;

// One export run over a site.
class TQxCatalogExport
{
public:
    // Without a picture lookup no product has a picture.
    TQxCatalogExport(TQxSite &site, TQxCatalogExportSettings settings,
                     TQxExportPictureLookup pictureOf = {});

    // The header names of the checked columns in list order; empty when none is checked.
    QString BuildCSVHeader() const;
    // One product's CSV line (with CR LF, empty when no value is written) or XML element. With
    // picture files the product's picture is copied into the export folder.
    QString GetProductRecord(TQxTopic &topic, TXMLTag *item);
    // The file's text before and after the products.
    QString Head() const;
    QString Tail() const;
    // Writes the enabled products of the catalogues, in their order, into the export file. The
    // file is written beside it first and takes its place only once complete.
    TQxCatalogExportResult ExportCatalogs(const QList<TQxTopic *> &catalogs,
                                          const TQxCatalogExportProgress &progress = {});

    // The tax value a product exports: its first tax switched on, else (without choices of its
    // own) the site's first tax applied by default; the value of that tax's first zone line
    // followed by "%"; empty for none.
    QString ProductTax(const TXMLTag *item) const;

    const TQxCatalogExportSettings &Settings() const { return FSettings; }

private:
    QString Picture(TQxTopic &topic, const TXMLTag *paragraph);

    TQxSite &FSite;
    TQxCatalogExportSettings FSettings;
    TQxExportPictureLookup FPictureOf;
    QStringList FPictureProblems;
};

// Writes the text as UTF-8 (with a byte-order mark when asked) into a file beside path that
// replaces it once complete; empty on success, else the reason.
QString WriteExportFile(const QString &path, const QString &text, bool bBOM);
