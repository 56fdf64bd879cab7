#pragma once

// The import of products into a catalogue from a CSV, text or XML file: reading the file, cutting
// its records, converting the values and writing one product at a time into the target. The file
// comes from anywhere, so every limit below is there to keep a hostile file from exhausting the
// program or from smuggling one of the computer's own files into a published site.

#include <QChar>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class TQxTopic;
class TXMLTag;

// Bounds of what the import reads.
inline constexpr qint64 kImportMaxFileBytes = 64LL * 1024 * 1024;
inline constexpr qsizetype kImportMaxFieldBytes = 1024 * 1024;
inline constexpr qsizetype kImportMaxRecordBytes = 4 * 1024 * 1024;
// A picture that a product file names by its address.
inline constexpr qint64 kImportMaxPictureBytes = 20LL * 1024 * 1024;
inline constexpr int kImportPictureTimeoutMs = 20000;

// The settings section of the wizard: "LastPath", "UpdateOption" and one key per CSV file.
inline constexpr char16_t kImportSettingsSection[] = u"DlgImportCat";

// The text of an import file. Empty, with `error` set to the reason, for a file that is missing,
// unreadable, larger than kImportMaxFileBytes or holding a NUL byte (not a text file). A text
// that names "utf-8" or "UTF-8" anywhere is read as UTF-8 whatever its bytes look like.
QString ReadImportFile(const QString &fileName, QString *error = nullptr);

// One record of a CSV file: its fields, the line it starts on (from 1) and, for a record that
// is refused whole (a field or the record too large), the reason.
struct TQxCsvRecord
{
    QStringList Fields;
    int Line = 0;
    QString Error;
};

// Cuts the whole text into records by RFC 4180 (quoted fields, doubled quotes, line breaks inside
// quotes) with the separator and the quote character (null: no quoting). Blanks and control
// characters around a field are dropped; a separator at the end of a record gives no empty last
// field; a "\" before the quote (before the separator when there is no quote) makes it plain.
// Blank lines give no record. A quote still open at the end of the text reads the lines of its
// record one by one by CutCsvLine, so that it cannot swallow the rest of the file.
QList<TQxCsvRecord> ReadCsvRecords(const QString &text, QChar separator, QChar quote);
// One line cut field after field; an empty line gives one empty field.
QStringList CutCsvLine(const QString &line, QChar separator, QChar quote);

// The number with "." as decimal separator ("12,50" gives "12.50"), or the empty text for a text
// that is no plain decimal number; thousands separators are not accepted ("1.234,56"). The same
// under every locale.
QString NormalizeDecimal(const QString &text);
// A whole number written back in decimal ("007" gives "7"); the empty text otherwise ("3.0").
QString NormalizeQuantity(const QString &text);
// The first 190 characters of the description, with "…" when it is longer.
QString ImportSummary(const QString &description);

// The dotted path of an element from the document's root element (catalog.product.price).
QString GetNodePath(const TXMLTag *element);

// The seven product fields in the order of the wizard's lists of XML field types.
enum TQxImportField {
    ifName,
    ifPrice,
    ifDescription,
    ifReference,
    ifImage,
    ifWeight,
    ifQuantity,
    ifCount
};

// The keys of the fields below the product element, and the element holding the products.
struct TQxXmlFieldKeys
{
    QString Common;    // the product element's path (catalog.product)
    QString Container; // its parent (catalog); empty when the structure cannot be imported
    QStringList Keys;  // ifCount keys; empty for fields not imported or not below the product
};
// `paths` holds the full path of each field by TQxImportField (empty: not imported).
TQxXmlFieldKeys GetXmlFieldKeys(const QStringList &paths);

// The positions of the seven CSV lists of a file, in the order reference, name, price,
// description, image, weight, quantity, as "1,2,4,0,0,0,3"; pieces that are no numbers read 0.
QList<int> ReadCsvPositions(const QString &value);
QString WriteCsvPositions(const QList<int> &positions);

// Writes the products of one run into the target. A product found by its reference in another
// catalogue with a cart is updated there.
class TQxCatalogImport
{
public:
    explicit TQxCatalogImport(TQxTopic &target);
    // Deletes the pictures downloaded during the run.
    ~TQxCatalogImport();
    TQxCatalogImport(const TQxCatalogImport &) = delete;
    TQxCatalogImport &operator=(const TQxCatalogImport &) = delete;

    TQxTopic *FTopic;
    // Column (CSV) of each field; -1 when not imported.
    int iName = -1, iPrice = -1, iDesc = -1, iRef = -1, iImage = -1, iWeight = -1, iQuantity = -1;
    // 0 keeps existing products, 1 updates their price and stock, 2 updates everything.
    int UpdateOption = 0;
    // "0", "2", "4" or "5"; empty leaves a product's layout as it is.
    QString Layout;
    // The import file: its folder is the only place pictures are taken from.
    QString ImportFileName;
    int nProductsUpdated = 0;
    // The longest a picture download may take.
    int PictureTimeoutMs = kImportPictureTimeoutMs;
    // Why the last record gave false, and what went wrong with its picture (the product is
    // still written then).
    QString LastReason;
    QString LastPictureNote;
    // Puts the picture file into the paragraph as its first picture (the media library lives
    // above the model); unset, pictures are not taken.
    std::function<void(TQxTopic &topic, TXMLTag *paragraph, const QString &file)> SetPicture;

    bool ImportCsvLine(const QStringList &fields);
    // The product number `index` among the children of the element at `container` in `document`.
    bool ImportXmlProduct(const TXMLTag *document, int index, const QString &container,
                          const QStringList &keys);
    bool WriteProduct(const QString &name, const QString &price, const QString &description,
                      const QString &reference, const QString &image, const QString &weight,
                      const QString &quantity);
    // The picture file for an image value, confined to the import file's folder or downloaded;
    // empty (with LastPictureNote set) when none can be taken.
    QString ResolvePicture(const QString &value, bool xmlForm);
    const QStringList &DownloadedFiles() const { return FDownloaded; }

private:
    TXMLTag *FindProduct(const QString &reference, TQxTopic **owner);
    QString DownloadPicture(const QString &url);
    QString LocalPicture(const QString &path);

    // Reference -> item and its topic, made at the first lookup and kept up to date, so that a
    // run of many records does not scan every catalogue for each one.
    struct TFound
    {
        TXMLTag *Item = nullptr;
        TQxTopic *Topic = nullptr;
    };
    QHash<QString, TFound> FIndex;
    bool FIndexed = false;
    QStringList FDownloaded;
};
