/*
 * Exercises the export of catalogue products to CSV or XML, from single helpers up to the written
 * file. Item and Catalogue build site XML as text, open() loads it, the settings choose format and
 * columns, and run() exports the shop topic and returns the file's text, which ReadCsv or an XML
 * parser then takes apart. open() has to come before run(), as it creates the site, the export
 * folder and the site address. Settings and the last result live in the fixture and carry over
 * between runs within one test.
 */
#include "model/uqxCatalogExport.h"

#include "SharedUni/sNKXML.h"
#include "media/uqxMediaLib.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"

#include "support/SiteFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QList>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <memory>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace uqxCatalogExport_test {

namespace {

// The records of a CSV text by the common rules: fields between separators, a field in double
// quotes may hold the separator, line breaks and doubled quotes; records end with CR LF or LF.
QList<QStringList> ReadCsv(const QString &text, QChar sep)
{
    QList<QStringList> records;
    QStringList record;
    QString field;
    // While set, separators and line breaks are data; only a single quote character ends this
    // state.
    bool bQuoted = false;
    // Tells at the end of the text whether a record without a closing line break is still pending.
    // A field may have started and yet be empty, as with "" or after a separator.
    bool bFieldStarted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (bQuoted) {
            if (c == u'"') {
                // A doubled quote stands for one: 12"" inside quotes reads as 12". The second one
                // is skipped so that it does not close the field.
                if (i + 1 < text.size() && text.at(i + 1) == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    bQuoted = false;
                }
            } else {
                field += c;
            }
            continue;
        }
        // A quote opens a quoted field only at its start; further on in a bare field it is kept as
        // an ordinary character.
        if (c == u'"' && field.isEmpty()) {
            bQuoted = true;
            bFieldStarted = true;
        } else if (c == sep) {
            record << field;
            field.clear();
            // A separator promises another field, so "a," at the end of the text still yields two
            // fields, the second one empty.
            bFieldStarted = true;
        } else if (c == u'\r' || c == u'\n') {
            // CR LF counts as one line end; without the skip the LF would add a record with one
            // empty field. A CR alone ends a record too.
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            record << field;
            records << record;
            record.clear();
            field.clear();
            bFieldStarted = false;
        } else {
            field += c;
            bFieldStarted = true;
        }
    }
    // A text that ends with a line break has nothing pending here, so "a\r\n" gives one record,
    // not two.
    if (bFieldStarted || !record.isEmpty()) {
        record << field;
        records << record;
    }
    return records;
}

// Only title and text are escaped. The shopinfo, the uid and the extra markup go in as they are,
// so callers must pass valid XML there and escape values themselves.
QString Item(const QString &uid, const QString &title, const QString &text, const QString &shopinfo,
             const QString &more = {})
{
    return u"<item uid=\""_s + uid + u"\" enabled=\"yes\"><shopinfo>"_s + shopinfo +
           u"</shopinfo><brickvals><brickval uid=\""_s + uid + u"-p\"><title>"_s + XmlText(title) +
           u"</title><text>"_s + XmlText(text) + u"</text>"_s + more +
           u"</brickval></brickvals></item>"_s;
}

// The uid doubles as the topic's name. The items are inserted as raw markup, which lets several
// Item() results be joined.
QString Catalogue(const QString &uid, const QString &items, bool bUsePrice = true)
{
    return u"<topic uid=\""_s + uid + u"\" type=\"catalogue\"><general><name>"_s + uid +
           u"</name><useprice>"_s + (bUsePrice ? u"1"_s : u"0"_s) +
           u"</useprice></general><data><items>"_s + items + u"</items></data></topic>"_s;
}

// Each tax serves a case of the tax test: vat has a rate but does not apply by itself, hst applies
// by itself and has two zone lines (15, then 13), and nil has a zone without a rate.
const QString kTaxes =
    u"<shopcart><taxes>"
    u"<tax><uid>vat</uid><name>VAT</name><zones>FR=20</zones><autoapply>0</autoapply></tax>"
    u"<tax><uid>hst</uid><name>HST</name><zones>CANB;CANL;CANS=15&#13;&#10;CAON=13</zones>"
    u"<autoapply>1</autoapply></tax>"
    u"<tax><uid>nil</uid><name>Nil</name><zones>FR</zones></tax>"
    u"</taxes></shopcart>"_s;

QString ReadAll(const QString &path)
{
    // The marker keeps a file that cannot be opened apart from an empty one.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return u"(missing)"_s;
    QByteArray bytes = file.readAll();
    // Kept visible as U+FEFF: the decoder would drop it.
    const bool bBOM = bytes.startsWith("\xEF\xBB\xBF");
    if (bBOM)
        bytes.remove(0, 3);
    return (bBOM ? QString(QChar(0xFEFF)) : QString()) + QString::fromUtf8(bytes);
}

} // namespace

// Holds one site, the settings for its export and the result of the last run; the tests change the
// settings directly between runs.
class CatalogExportTest : public SiteTest
{
protected:
    void open(const QString &items, const QString &host = {})
    {
        // Replaces a site opened earlier in the same test, so topics and items must be fetched
        // again through shop() afterwards. Columns, separator and the other choices in settings
        // are kept.
        site = openSite(u"<general><lcid>1033</lcid></general><host>"_s + host + u"</host>"_s +
                        kTaxes + u"<topics>"_s + Catalogue(u"shop"_s, items) + u"</topics>"_s);
        settings.ExportFolder = filePath(u"out"_s);
        QDir().mkpath(settings.ExportFolder);
        // Derived from the host of the site just opened, so it must follow openSite(); a site
        // address left from a former open() would end up in the exported links.
        settings.sSiteUrl = ExportSiteUrl(*site);
    }
    // The catalogue is the one topic that open() puts into the site, hence index 0.
    TQxTopic *shop() const { return site->FTopicList->Topics().at(0); }
    // Exports the catalogue and returns the file's text.
    QString run()
    {
        // A new exporter for each run, so the settings as they stand now are the ones used.
        TQxCatalogExport exporter(*site, settings, pictureOf());
        // Read last before trusting the returned text: after a failed export the file may be
        // missing or still be an older one.
        last = exporter.ExportCatalogs({shop()});
        return ReadAll(settings.ExportFilePath());
    }
    // The media library's lookup, as the wizard lends it.
    static TQxExportPictureLookup pictureOf()
    {
        // Asks with 0 as second argument, just as the picture test does in its own calls, so the
        // exported paths can be compared with those results. It captures nothing and can outlive
        // this function.
        return [](const TQxTopic &topic, const TXMLTag *paragraph, int minSize, bool bRelPath) {
            return topic.BrickVal_GetPic(paragraph, 0, minSize, bRelPath);
        };
    }
    // Only ticks or unticks columns already in the list; their order stays, and the order of ids
    // has no effect on the file.
    void onlyColumns(const QList<int> &ids)
    {
        for (TQxExportColumnChoice &column : settings.Columns)
            column.Checked = ids.contains(column.Id);
    }

    std::unique_ptr<TQxSite> site;
    TQxCatalogExportSettings settings;
    TQxCatalogExportResult last;
};

TEST(QuoteCSVValueTest, QuotesOnlyWhatAReaderNeedsAndDefusesFormulas)
{
    // bQuotes forces quotes, bText marks a text column, where a leading formula character gets an
    // apostrophe. The apostrophe comes before the quoting: "\rx" becomes '\rx and is then quoted
    // for its CR, while "-2.50" in a number column stays a number.
    const struct
    {
        const char *what;
        QString value;
        bool bQuotes;
        bool bText;
        QString expected;
    } cases[] = {
        {"plain stays bare", u"Shirt"_s, false, true, u"Shirt"_s},
        {"separator", u"Shirt; blue"_s, false, true, u"\"Shirt; blue\""_s},
        {"quote doubled", u"12\" screen"_s, false, true, u"\"12\"\" screen\""_s},
        {"line feed", u"a\nb"_s, false, true, u"\"a\nb\""_s},
        {"carriage return", u"a\rb"_s, false, true, u"\"a\rb\""_s},
        {"backslash is no escape", u"a\\;b"_s, false, true, u"\"a\\;b\""_s},
        {"quotes on", u"Shirt"_s, true, true, u"\"Shirt\""_s},
        {"quotes on, empty", QString(), true, true, u"\"\""_s},
        {"formula", u"=1+1"_s, false, true, u"'=1+1"_s},
        {"formula quoted", u"=1+1"_s, true, true, u"\"'=1+1\""_s},
        {"plus", u"+33 1"_s, false, true, u"'+33 1"_s},
        {"minus", u"-2"_s, false, true, u"'-2"_s},
        {"at", u"@SUM(A1)"_s, false, true, u"'@SUM(A1)"_s},
        {"tab", u"\tx"_s, false, true, u"'\tx"_s},
        {"carriage return first", u"\rx"_s, false, true, u"\"'\rx\""_s},
        {"number column untouched", u"-2.50"_s, false, false, u"-2.50"_s},
        {"formula inside is harmless", u"a=1"_s, false, true, u"a=1"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(QuoteCSVValue(c.value, u";"_s, c.bQuotes, c.bText), c.expected);
    }
}

TEST(XmlElementNameTest, AcceptsXmlNamesOnly)
{
    // Digits, hyphen and dot are fine inside a name, and so are letters beyond ASCII.
    for (const QString &name :
         {u"catalog"_s, u"_x"_s, u"image_url"_s, u"a-b.c1"_s, u"Produit\u00e9"_s}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(IsXmlElementName(name));
    }
    // The colon is legal in plain XML names but separates a namespace prefix, so it is refused;
    // the last entry is half a surrogate pair and no character at all.
    for (const QString &name : {QString(), u"1abc"_s, u"a b"_s, u"a:b"_s, u"<x>"_s, u"a>"_s,
                                u"-a"_s, u"a&b"_s, u"a\"b"_s, QString(QChar(0xD800))}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(IsXmlElementName(name));
    }
    TQxCatalogExportSettings settings;
    // The result is a code: -3 when no name is wrong, -2 for the catalogue element, or the id of
    // the column whose name is wrong.
    EXPECT_EQ(FirstInvalidXmlTag(settings), -3);
    settings.ProductTag.clear();
    settings.FieldTags[ecPrice].clear();
    EXPECT_EQ(FirstInvalidXmlTag(settings), -3) << "empty product and field names are allowed";
    settings.FieldTags[ecWeight] = u"poids net"_s;
    EXPECT_EQ(FirstInvalidXmlTag(settings), int(ecWeight));
    // The weight name is still wrong at this point, so -2 also shows that the catalogue name is
    // reported ahead of the fields.
    settings.CatalogTag.clear();
    EXPECT_EQ(FirstInvalidXmlTag(settings), -2) << "the catalog element needs a name";
}

// Hostile values come back unchanged (but for the formula's apostrophe) through a reader that
// follows the common rules, with and without the header and the quotes.
TEST_F(CatalogExportTest, Csv_ReadBackByTheCommonRules)
{
    // The reference is stored as typed: the line break and quotes reach the file as they are.
    open(
        Item(
            u"a"_s, u"Shirt; blue"_s, u"He said \"hi\", then left"_s,
            u"<reference>R \"1\"&#13;&#10;x,y</reference><price>12,50</price><quantity>3</quantity>"
            u"<shippingweight>0.5</shippingweight>"_s) +
        Item(u"b"_s, u"=1+1"_s, u"back\\;slash"_s,
             u"<reference>-7</reference><price>-1</price>"_s));
    onlyColumns({ecReference, ecDesignation, ecPrice, ecDescription, ecQuantity});
    // The reference "-7" is text and gets the apostrophe, the price "-1" is a number and does not.
    // The second product has no quantity, which must come out as an empty field so that the
    // columns stay aligned.
    const QList<QStringList> products = {
        {u"R \"1\"\r\nx,y"_s, u"Shirt; blue"_s, u"12,50"_s, u"He said \"hi\", then left"_s, u"3"_s},
        {u"'-7"_s, u"'=1+1"_s, u"-1"_s, u"back\\;slash"_s, QString()},
    };
    // Both separators occur inside values, the comma in "12,50" and the semicolon in "Shirt;
    // blue", so each round needs quoting even with bQuotes off.
    for (const QString &sep : {u","_s, u";"_s}) {
        for (const bool bQuotes : {false, true}) {
            for (const bool bHeader : {false, true}) {
                SCOPED_TRACE(QStringLiteral("sep %1 quotes %2 header %3")
                                 .arg(sep)
                                 .arg(bQuotes)
                                 .arg(bHeader)
                                 .toStdString());
                settings.sSep = sep;
                settings.bQuotes = bQuotes;
                settings.bHeader = bHeader;
                const QString text = run();
                ASSERT_TRUE(last) << last.Error.toStdString();
                ASSERT_TRUE(text.startsWith(QChar(0xFEFF))) << "UTF-8 with byte-order mark";
                EXPECT_TRUE(text.endsWith(u"\r\n"_s));
                QList<QStringList> expected = products;
                if (bHeader)
                    expected.prepend(
                        {u"Reference"_s, u"Name"_s, u"Price"_s, u"Description"_s, u"Quantity"_s});
                // mid(1) drops the byte-order mark. Left in, it would count as the start of the
                // first field, and a quote behind it would no longer open a quoted field.
                EXPECT_EQ(ReadCsv(text.mid(1), sep.at(0)), expected);
                // The header line is not counted as a product.
                EXPECT_EQ(last.Products, 2);
            }
        }
    }
}

// The first column unchecked: lines and header start with the first checked value; no column
// checked writes no line.
TEST_F(CatalogExportTest, Csv_ColumnsInListOrder)
{
    open(Item(u"a"_s, u"Shirt"_s, u"Cotton"_s, u"<reference>R-1</reference><price>9</price>"_s));
    settings.bHeader = true;
    // Price stands before name in this list, and header and lines must both follow that order.
    settings.Columns = {{ecReference, false}, {ecPrice, true}, {ecDesignation, true}};
    TQxCatalogExport exporter(*site, settings);
    EXPECT_EQ(exporter.BuildCSVHeader(), u"Price,Name"_s);
    EXPECT_EQ(run(), u"\uFEFFPrice,Name\r\n9,Shirt\r\n"_s);
    // The header is still switched on, yet without a checked column not even an empty line is
    // written, just the byte-order mark.
    settings.Columns = {{ecReference, false}};
    EXPECT_EQ(run(), u"\uFEFF"_s);
}

TEST_F(CatalogExportTest, Tax_ChosenTaxFirstZoneLine)
{
    // An empty choice falls back to the tax that applies by itself: hst, whose first zone line
    // gives 15%. Once choices are present that fallback is off, so "vat=0,hst=0" gives nothing. In
    // "vat=0,hst=0,vat=1" the later vat=1 counts, despite the earlier vat=0, and gives 20%.
    const struct
    {
        const char *what;
        QString taxes;
        QString expected;
    } cases[] = {
        {"no choices: the first tax applied by default, first zone line", {}, u"15%"_s},
        {"the first tax switched on", u"vat=0,hst=0,vat=1"_s, u"20%"_s},
        {"only switched off", u"vat=0,hst=0"_s, QString()},
        {"a tax without value", u"nil=1"_s, QString()},
        {"an unknown tax", u"gone=1"_s, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The choices are stored in the product itself, so each case needs a newly opened site.
        open(Item(u"a"_s, u"Shirt"_s, {}, u"<taxes>"_s + c.taxes + u"</taxes>"_s));
        TQxCatalogExport exporter(*site, settings);
        EXPECT_EQ(exporter.ProductTax(shop()->Item_GetAllItems().at(0)), c.expected);
    }
}

// Short descriptions are cut and stripped of markup; long ones are the plain text. The page
// address is the site's address and the published page name, or the page name alone.
TEST_F(CatalogExportTest, DescriptionsAndPageAddress)
{
    // The word "end" lies beyond 300 characters: a short description loses it, and a long one must
    // still finish with it.
    const QString longText = u"<p>"_s + QString(300, u'x') + u" <b>end</b></p>"_s;
    for (const QString &host : {u"<remote_site>www.example.com</remote_site>"_s, QString()}) {
        SCOPED_TRACE(host.toStdString());
        open(Item(u"a"_s, u"Shirt"_s, longText, {}), host);
        settings.Columns = {{ecDescription, true}, {ecProductUrl, true}};
        settings.bLongDescription = false;
        QList<QStringList> rows = ReadCsv(run().mid(1), u',');
        ASSERT_EQ(rows.size(), 1);
        EXPECT_LE(rows.at(0).at(0).size(), 210);
        EXPECT_FALSE(rows.at(0).at(0).contains(u'<'));
        // The expected page name comes from the site itself, so the test does not depend on how
        // pages are named.
        const QString page =
            site->GetPageFN(u"publish"_s, QString(), shop(), shop()->Item_GetAllItems().at(0));
        // Without this check an empty page name on both sides would pass when there is no host.
        ASSERT_FALSE(page.isEmpty());
        EXPECT_EQ(rows.at(0).at(1),
                  (host.isEmpty() ? QString() : u"http://www.example.com/"_s) + page);
        settings.bLongDescription = true;
        rows = ReadCsv(run().mid(1), u',');
        ASSERT_EQ(rows.size(), 1);
        EXPECT_TRUE(rows.at(0).at(0).endsWith(u"end"_s)) << rows.at(0).at(0).toStdString();
        EXPECT_FALSE(rows.at(0).at(0).contains(u'<'));
    }
}

// Hostile names and texts still give a file that an XML parser reads.
TEST_F(CatalogExportTest, Xml_WellFormedWithHostileTexts)
{
    if (QStandardPaths::findExecutable(u"xmllint"_s).isEmpty())
        GTEST_SKIP() << "xmllint is not installed";
    // Besides markup and a CDATA end, the text holds control characters, U+FFFE and half a
    // surrogate pair, which XML 1.0 does not permit even as character references. The accented
    // word and the emoji are valid and have to survive.
    const QString hostile = u"</designation><x a=\"1\">&amp; ]]> <![CDATA[ \x01\x1f \uFFFE"_s +
                            QChar(0xDC00) + u" caf\u00e9 \U0001F600 'q'"_s;
    // The reference is exported as stored; titles and texts are markup made plain.
    open(Item(u"a"_s, hostile, u"<script>alert(1)</script> & more"_s,
              u"<reference>"_s + XmlText(hostile) + u"</reference><price>1&amp;2</price>"_s));
    settings.bCSV = false;
    settings.CatalogTag = u"cat\u00e9log"_s;
    settings.FieldTags[ecWeight].clear();
    // An empty product name leaves out the element around each product, so its fields stand
    // directly below the catalogue element.
    for (const QString &product : {u"product"_s, QString()}) {
        SCOPED_TRACE(product.toStdString());
        settings.ProductTag = product;
        const QString text = run();
        ASSERT_TRUE(last) << last.Error.toStdString();
        EXPECT_FALSE(text.startsWith(QChar(0xFEFF))) << "no byte-order mark";
        EXPECT_TRUE(text.startsWith(u"<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
                                    u"<cat\u00e9log>\r\n"_s));
        EXPECT_TRUE(text.endsWith(u"</cat\u00e9log>\r\n"_s));
        EXPECT_FALSE(text.contains(u"<weight>"_s)) << "an empty name leaves its field out";
        EXPECT_EQ(text.contains(u"\t<product>\r\n"_s), !product.isEmpty());
        QProcess lint;
        // With --noout xmllint only parses; its exit code is 0 if the file is well formed.
        lint.start(u"xmllint"_s, {u"--noout"_s, settings.ExportFilePath()});
        ASSERT_TRUE(lint.waitForFinished(20000));
        EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();

        TXMLParser parsed;
        ASSERT_TRUE(parsed.Parse(text));
        // The path follows the product setting: "catélog.product.reference" with the element,
        // "catélog.reference" without it.
        const QString name = parsed.ReadString(
            u"cat\u00e9log."_s + (product.isEmpty() ? QString() : product + u'.') + u"reference"_s);
        EXPECT_TRUE(name.contains(u"</designation><x a=\"1\">"_s)) << name.toStdString();
        EXPECT_TRUE(name.contains(u"caf\u00e9 \U0001F600"_s));
    }
}

// Settings that would give an unreadable file write nothing.
TEST_F(CatalogExportTest, UnreadableSettingsWriteNothing)
{
    open(Item(u"a"_s, u"Shirt"_s, {}, {}));
    settings.bCSV = false;
    settings.FieldTags[ecPrice] = u"a<b"_s;
    run();
    EXPECT_FALSE(last);
    EXPECT_FALSE(QFileInfo::exists(settings.ExportFilePath()));
    settings.bCSV = true;
    // A reader takes these characters for quoting and record ends, so as separators they would
    // make the fields impossible to tell apart.
    for (const QString &sep : {u"\""_s, u"\n"_s, u"\r"_s}) {
        settings.sSep = sep;
        run();
        EXPECT_FALSE(last);
        EXPECT_FALSE(QFileInfo::exists(settings.ExportFilePath()));
    }
}

// A folder that cannot take the file gives the reason, and a file already there stays whole.
TEST_F(CatalogExportTest, WriteFailure_ReportedAndOldFileKept)
{
    open(Item(u"a"_s, u"Shirt"_s, {}, {}));
    {
        // The inner block closes the file, so its contents are on disk before the export runs.
        QFile old(settings.ExportFilePath());
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("previous export");
    }
    // True if the folder stays writable after its write permission is taken away, as it does for
    // root. The read-only case could not fail then and is left out.
    const bool bRoot =
        QFileInfo(settings.ExportFolder).isWritable() &&
        QFile::setPermissions(settings.ExportFolder, QFile::ReadOwner | QFile::ExeOwner) &&
        QFileInfo(settings.ExportFolder).isWritable();
    if (!bRoot) {
        SCOPED_TRACE("read-only folder");
        run();
        EXPECT_FALSE(last);
        EXPECT_FALSE(last.Error.isEmpty());
        EXPECT_EQ(ReadAll(settings.ExportFilePath()), u"previous export"_s);
    }
    // The last block below removes a file and creates a folder in here, which needs the write
    // permission back.
    QFile::setPermissions(settings.ExportFolder,
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    {
        SCOPED_TRACE("the folder is gone");
        // Neither level of this path exists, and the export has to report that instead of creating
        // it.
        settings.ExportFolder = filePath(u"missing/deeper"_s);
        run();
        EXPECT_FALSE(last);
        EXPECT_FALSE(last.Error.isEmpty());
    }
    {
        SCOPED_TRACE("the file's name is a folder");
        settings.ExportFolder = filePath(u"out"_s);
        // The old file has to go first, since mkpath() cannot create a folder where a file of that
        // name stands.
        QFile::remove(settings.ExportFilePath());
        ASSERT_TRUE(QDir().mkpath(settings.ExportFilePath()));
        run();
        EXPECT_FALSE(last);
        EXPECT_TRUE(QFileInfo(settings.ExportFilePath()).isDir());
    }
}

// Picture addresses are the site's address and the picture's path; picture files are copied
// into the export folder under their own names.
TEST_F(CatalogExportTest, Pictures_AddressesOrCopiedFiles)
{
    const QString pictures =
        u"<picture used=\"yes\"><piclist><pic><muid>p1.png</muid></pic></piclist></picture>"_s;
    // The second product has no picture and shows what a missing value looks like in the file.
    open(Item(u"a"_s, u"Shirt"_s, {}, {}, pictures) + Item(u"b"_s, u"Bare"_s, {}, {}),
         u"<remote_site>www.example.com</remote_site>"_s);
    // The same picture goes into the thumbnail folder and the full one, so lookups for a small and
    // a large size both have a file to find.
    for (const char *folder : {"/Design/_media/img/thumb/", "/Design/_media/img/"}) {
        QDir().mkpath(siteDir() + QLatin1String(folder));
        QImage picture(1200, 800, QImage::Format_RGB32);
        picture.fill(Qt::red);
        ASSERT_TRUE(picture.save(siteDir() + QLatin1String(folder) + u"p1.png"_s, "PNG"));
    }
    // Links the muid used in the product to the file name on disk.
    ASSERT_TRUE(site->FMediaLib->FXMLData->Parse(
        u"<medialib><media uid=\"p1.png\"><dstfn>p1.png</dstfn></media></medialib>"_s));
    settings.Columns = {{ecImageUrl, true}};
    const TXMLTag *paragraph = shop()->Item_GetFirstBrickVal(shop()->Item_GetAllItems().at(0));
    const QString relative = shop()->BrickVal_GetPic(paragraph, 0, 160, true);
    ASSERT_FALSE(relative.isEmpty());
    // The first CR LF ends the line of the product with the picture; the second is the whole line
    // of the one without, whose single field is empty.
    EXPECT_EQ(run(), u"\uFEFFhttp://www.example.com/"_s + relative + u"\r\n\r\n"_s);

    settings.bImageFiles = true;
    settings.bLargeImage = true;
    // Asks for 1024 and an absolute path, the large picture that the export is expected to copy.
    const QString source = shop()->BrickVal_GetPic(paragraph, 0, 1024, false);
    ASSERT_TRUE(QFileInfo(source).isFile()) << source.toStdString();
    const QString name = QFileInfo(source).fileName();
    // With copied files the column holds the bare file name, which is valid relative to the export
    // folder.
    EXPECT_EQ(run(), u"\uFEFF"_s + name + u"\r\n\r\n"_s);
    EXPECT_TRUE(last.PictureProblems.isEmpty());
    EXPECT_TRUE(QFileInfo(QDir(settings.ExportFolder).filePath(name)).isFile());

    // A picture file gone from the library gives an empty value, never a path of this computer.
    QFile::remove(source);
    // Removes the copy made by the previous run; otherwise the last check could not tell whether
    // this run wrote one.
    QFile::remove(QDir(settings.ExportFolder).filePath(name));
    EXPECT_EQ(run(), u"\uFEFF\r\n\r\n"_s);
    // A missing picture does not make the export fail; the product is still written with an empty
    // value.
    EXPECT_TRUE(last);
    EXPECT_FALSE(QFileInfo::exists(QDir(settings.ExportFolder).filePath(name)));
}

} // namespace uqxCatalogExport_test
