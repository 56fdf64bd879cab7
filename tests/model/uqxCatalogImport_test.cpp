/*
 * Takes the catalogue import through its stages: cutting text into records, refusing unsuitable
 * files, normalising numbers and XML paths, writing products and resolving their pictures. The
 * plain tests call free functions with literal input; the fixture tests need a temporary home or a
 * site with two catalogues. In the writing tests a TQxCatalogImport is set up for one topic, given
 * its options or column numbers, and then fed products one by one. Its return value, reason text
 * and update counter are checked together with what the topics really hold afterwards.
 */
#include "model/uqxCatalogImport.h"

#include "SharedUni/sNKXML.h"
#include "model/uqxElementRows.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include "support/HttpServer.h"
#include "support/SiteFixture.h"

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace uqxCatalogImport_test {

using namespace Qt::StringLiterals;
using namespace QxElementRows;

namespace {

// Creates the parent folders first, since QFile opens a new file only in a folder that exists. A
// short write counts as failure, and the local QFile closes on return, so the bytes are on disk
// before the caller reads them.
bool writeBytes(const QString &file, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile f(file);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Encodes a real 4 by 3 picture in memory, so that checks which look at the content and not only
// at the file name have a valid PNG to accept.
QByteArray pngBytes()
{
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Drops the line number and error of each record, so a whole result can be compared with nested
// string lists in one expectation.
QList<QStringList> fieldsOf(const QList<TQxCsvRecord> &records)
{
    QList<QStringList> fields;
    for (const TQxCsvRecord &record : records)
        fields.append(record.Fields);
    return fields;
}

} // namespace

// ---- Reading and cutting -----------------------------------------------------------------------

TEST(CatalogImportReader, CutsRecordsAsTheFilesWriteThem)
{
    // A null QChar as quote stands for a file without a quote character.
    struct Case
    {
        const char *name;
        QString text;
        QChar separator, quote;
        QList<QStringList> expected;
    };
    const QChar dq = u'"';
    // Two neighbouring cases fix when an empty last field counts: a;b; gives two fields because
    // the final separator adds none, while a;b;"" gives three because the quotes make the empty
    // value explicit. A backslash protects a following quote, and also a separator when no quote
    // is set, and is itself dropped.
    const Case cases[] = {
        {"quoted separator and decimal comma",
         uR"("Shirt; blue";"12,50")"_s,
         u';',
         dq,
         {{u"Shirt; blue"_s, u"12,50"_s}}},
        {"doubled quote", uR"("say ""hi""";x)"_s, u';', dq, {{uR"(say "hi")"_s, u"x"_s}}},
        {"backslash before a quote", uR"("a \" b";x)"_s, u';', dq, {{uR"(a " b)"_s, u"x"_s}}},
        {"blanks after a separator", u"a,  b"_s, u',', QChar(), {{u"a"_s, u"b"_s}}},
        {"final separator", u"a;b;"_s, u';', QChar(), {{u"a"_s, u"b"_s}}},
        {"quoted empty last field stays", uR"(a;b;"")"_s, u';', dq, {{u"a"_s, u"b"_s, QString()}}},
        {"plain separator without quote", uR"(a\;b;c)"_s, u';', QChar(), {{u"a;b"_s, u"c"_s}}},
        {"quoted value over two lines",
         u"\"two\r\nlines\";1\r\nnext;2"_s,
         u';',
         dq,
         {{u"two\r\nlines"_s, u"1"_s}, {u"next"_s, u"2"_s}}},
        {"blank lines give no record",
         u"a;1\r\n\r\n  \r\nb;2"_s,
         u';',
         QChar(),
         {{u"a"_s, u"1"_s}, {u"b"_s, u"2"_s}}},
        // The open quote runs to the end of its own line only, not over the rest of the file.
        {"unbalanced quote", u"a;\"b;c\r\nd;e"_s, u';', dq, {{u"a"_s, u"b;c"_s}, {u"d"_s, u"e"_s}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fieldsOf(ReadCsvRecords(c.text, c.separator, c.quote)), c.expected);
    }
}

TEST(CatalogImportReader, RecordsKnowTheLineTheyStartOn)
{
    const QList<TQxCsvRecord> records =
        ReadCsvRecords(u"ref;name\r\n\"1\";\"a\r\nb\"\r\n\r\n2;c"_s, u';', u'"');
    ASSERT_EQ(records.size(), 3);
    EXPECT_EQ(records.at(0).Line, 1);
    EXPECT_EQ(records.at(1).Line, 2);
    EXPECT_EQ(records.at(2).Line, 5);
}

TEST(CatalogImportReader, OversizedFieldRefusesItsRecordOnly)
{
    // Two Mi characters in a single field, more than the reader accepts. The refused record still
    // takes its place in the list with its line number and an error, so the records around it keep
    // their positions.
    const QString big(2 * 1024 * 1024, u'x');
    const QList<TQxCsvRecord> records =
        ReadCsvRecords(u"1;a\r\n2;"_s + big + u"\r\n3;c"_s, u';', QChar());
    ASSERT_EQ(records.size(), 3);
    EXPECT_TRUE(records.at(0).Error.isEmpty());
    EXPECT_FALSE(records.at(1).Error.isEmpty());
    EXPECT_TRUE(records.at(1).Fields.isEmpty()) << "nothing of a refused record is kept";
    EXPECT_EQ(records.at(1).Line, 2);
    EXPECT_EQ(records.at(2).Fields, QStringList({u"3"_s, u"c"_s}));
}

// TEST_F takes the suite name from the fixture class, so this empty subclass groups the file tests
// under a name of their own while keeping the set-up of TempHomeTest.
class CatalogImportFileTest : public TempHomeTest
{};

TEST_F(CatalogImportFileTest, RefusesFilesThatAreNoTextOrTooLarge)
{
    QString error;
    const QString bom = filePath(u"bom.csv"_s);
    // The three leading bytes are the UTF-8 byte order mark and must not end up in the first
    // column name; C3 A9 is the two-byte form of é.
    ASSERT_TRUE(writeBytes(bom, "\xEF\xBB\xBFref;n\xC3\xA9"));
    EXPECT_EQ(ReadImportFile(bom, &error), u"ref;né"_s);
    EXPECT_TRUE(error.isEmpty());

    const QString nul = filePath(u"nul.csv"_s);
    // The explicit length is needed because a QByteArray built from a plain C string ends at the
    // first zero byte. Five bytes of text and line end, two zeros and ";c" make nine; the tenth is
    // the literal's own terminator.
    ASSERT_TRUE(writeBytes(nul, QByteArray("a;b\r\n\0\0;c", 10)));
    EXPECT_TRUE(ReadImportFile(nul, &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());

    const QString large = filePath(u"large.csv"_s);
    {
        // Resizing gives the file its 70 MiB without building the content in memory. The inner
        // scope closes it before it is read.
        QFile f(large);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(70LL * 1024 * 1024));
    }
    // The previous refusal left its message here; without clearing, the check below could look at
    // old text.
    error.clear();
    EXPECT_TRUE(ReadImportFile(large, &error).isEmpty());
    EXPECT_TRUE(error.contains(u"64"_s)) << error.toStdString();
}

// ---- Values ------------------------------------------------------------------------------------

TEST(CatalogImportValues, NumbersQuantitiesAndSummaries)
{
    // A single comma or point is taken as the decimal sign. Text with both, such as 1.234,56,
    // gives an empty result instead of a guess about which one groups the thousands, and the
    // exponent form 1e5 is refused too.
    const std::pair<const char *, const char *> decimals[] = {
        {"12,50", "12.50"}, {"12.50", "12.50"}, {"7", "7"},  {"1.234,56", ""},
        {"1,234.56", ""},   {"", ""},           {"abc", ""}, {"1e5", ""},
    };
    for (const auto &[text, expected] : decimals) {
        SCOPED_TRACE(text);
        EXPECT_EQ(NormalizeDecimal(QString::fromLatin1(text)), QString::fromLatin1(expected));
    }
    // Quantities are whole numbers: leading zeros go, and 3.0 is refused although its value is
    // whole.
    EXPECT_EQ(NormalizeQuantity(u"007"_s), u"7"_s);
    EXPECT_EQ(NormalizeQuantity(u"3.0"_s), QString());
    EXPECT_EQ(NormalizeQuantity(u"many"_s), QString());

    // The limit is 190 characters: a text of exactly that length stays as it is, and one of 200 is
    // cut to 190 with an ellipsis added, 191 in all.
    const QString d190(190, u'd');
    EXPECT_EQ(ImportSummary(d190), d190);
    EXPECT_EQ(ImportSummary(QString(200, u'd')), d190 + QChar(0x2026));
}

TEST(CatalogImportValues, XmlKeysAndPositions)
{
    // Builds ifCount empty strings, so a field that gets no path below stays empty but still has
    // its index.
    QStringList paths(ifCount);
    paths[ifName] = u"catalog.product.name"_s;
    paths[ifPrice] = u"catalog.product.prices.price"_s;
    paths[ifReference] = u"catalog.product.ref"_s;
    paths[ifImage] = u"other.img"_s;
    const TQxXmlFieldKeys keys = GetXmlFieldKeys(paths);
    // Name, price and reference share catalog.product, which is one product; the step above it,
    // catalog, holds them all. The keys are what remains of each path below the product. The image
    // path lies elsewhere and must not shorten the common part.
    EXPECT_EQ(keys.Common, u"catalog.product"_s);
    EXPECT_EQ(keys.Container, u"catalog"_s);
    EXPECT_EQ(keys.Keys.at(ifName), u"name"_s);
    EXPECT_EQ(keys.Keys.at(ifPrice), u"prices.price"_s);
    EXPECT_EQ(keys.Keys.at(ifReference), u"ref"_s);
    EXPECT_EQ(keys.Keys.at(ifImage), QString()) << "not below the product";

    // Here the common part is just product, with no step above it, so there is no container to
    // walk through.
    QStringList flat(ifCount);
    flat[ifName] = u"product.name"_s;
    flat[ifPrice] = u"product.price"_s;
    EXPECT_TRUE(GetXmlFieldKeys(flat).Container.isEmpty()) << "no element holds the products";

    // An entry that is no number turns into 0 and keeps its place, because the meaning of a
    // position depends on its index in the list.
    EXPECT_EQ(ReadCsvPositions(u"1,2,4,x,0,0,3"_s), QList<int>({1, 2, 4, 0, 0, 0, 3}));
    EXPECT_EQ(WriteCsvPositions({1, 2, 4, 0, 0, 0, 3}), u"1,2,4,0,0,0,3"_s);

    TXMLParser doc;
    ASSERT_TRUE(doc.Parse(u"<catalog><product><name>A</name></product></catalog>"_s));
    EXPECT_EQ(GetNodePath(doc.FindTag(u"catalog.product.name"_s)), u"catalog.product.name"_s);
}

// ---- Writing -----------------------------------------------------------------------------------

class CatalogImportWriteTest : public SiteTest
{
protected:
    // Prepares an empty catalogue to import into and a second one that already holds reference R9,
    // so that tests can see whether a product is looked up beyond the target topic.
    void SetUp() override
    {
        // The override hides the base version, so without this call the fixture's own preparation
        // would not run.
        SiteTest::SetUp();
        site = openTopics(
            uR"(<topic uid="cat" type="catalogue"><general><name>Cat</name><useprice>1</useprice>)"
            uR"(<usecart>1</usecart></general></topic>)"
            uR"(<topic uid="other" type="catalogue"><general><name>Other</name>)"
            uR"(<useprice>1</useprice><usecart>1</usecart></general><data><items>)"
            uR"(<item uid="o1"><shopinfo><reference>R9</reference><price>1.00</price></shopinfo>)"
            uR"(<brickvals><brickval uid="ob1"><title>Old</title></brickval></brickvals></item>)"
            uR"(</items></data></topic>)"_s);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests may use both
        // topics without checking them again.
        ASSERT_TRUE(site);
        cat = site->GetTopicFromUID(u"cat"_s);
        other = site->GetTopicFromUID(u"other"_s);
        ASSERT_TRUE(cat && other);
        // An empty catalogue gets a first item when opened: the import starts from none.
        while (!cat->Item_GetAllItems().isEmpty())
            cat->Item_Delete(cat->Item_GetAllItems().first());
    }

    // Reads one setting of the item at the given index as text. An index past the end gives a
    // marker instead of an empty string, so a missing item is not mistaken for an empty value. A
    // misspelt key does return an empty string, so new keys need their own branch.
    QString value(TQxTopic *topic, int item, const QString &what)
    {
        TXMLTag *it = topic->Item_GetAllItems().value(item);
        if (!it)
            return u"<no item>"_s;
        // Title, text and layout belong to the item's first paragraph; the other settings sit on
        // the item itself.
        TXMLTag *para = topic->Item_GetFirstBrickVal(it);
        if (what == u"price")
            return QxSettings::Get(it, kRowProduct_Price);
        if (what == u"quantity")
            return QxSettings::Get(it, kRowProduct_Quantity);
        if (what == u"weight")
            return QxSettings::Get(it, kRowProduct_ShippingWeight);
        if (what == u"reference")
            return QxSettings::Get(it, kRowItem_Reference);
        if (what == u"summary")
            return QxSettings::Get(*site, it, kRowItem_Summary);
        if (what == u"title")
            return QxSettings::Get(*site, para, kRowPara_Title);
        if (what == u"text")
            return QxSettings::Get(*site, para, kRowPara_Text);
        if (what == u"layout")
            return QString::number(QxSettings::Get(para, kRowFrame_Layout));
        return {};
    }

    // Owns the site from which the two topic pointers below are taken, so they must not be used
    // once it is reset.
    std::unique_ptr<TQxSite> site;
    TQxTopic *cat = nullptr;
    TQxTopic *other = nullptr;
};

TEST_F(CatalogImportWriteTest, OptionsDecideWhatAnExistingProductKeeps)
{
    struct Case
    {
        int option;
        bool written;
        const char *price, *quantity, *weight, *title, *text, *layout;
    };
    // Each row gives the state after a second import of S1. Option 0 keeps the product and reports
    // failure, option 1 replaces price and quantity only, and option 2 replaces everything,
    // including an existing description by an empty one.
    const Case cases[] = {
        {0, false, "10.00", "5", "1.5", "Shirt", "Blue shirt", "4"},
        {1, true, "20.00", "8", "1.5", "Shirt", "Blue shirt", "4"},
        {2, true, "20.00", "8", "2.5", "Shirt 2", "", "2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.option);
        // The topic is shared by all rounds, so the product of the round before must go or the
        // first import would find S1 already there.
        while (!cat->Item_GetAllItems().isEmpty())
            cat->Item_Delete(cat->Item_GetAllItems().first());
        TQxCatalogImport first(*cat);
        // Option 0 only protects existing products; a new reference is still written, and it does
        // not count as an update.
        first.UpdateOption = 0;
        first.Layout = u"4"_s;
        ASSERT_TRUE(first.WriteProduct(u"Shirt"_s, u"10.00"_s, u"Blue shirt"_s, u"S1"_s, {},
                                       u"1.5"_s, u"5"_s));
        EXPECT_EQ(first.nProductsUpdated, 0);

        TQxCatalogImport again(*cat);
        again.UpdateOption = c.option;
        again.Layout = u"2"_s;
        // The title differs from the first import on purpose: only the reference S1 can link the
        // two.
        EXPECT_EQ(again.WriteProduct(u"Shirt 2"_s, u"20.00"_s, {}, u"S1"_s, {}, u"2.5"_s, u"8"_s),
                  c.written);
        EXPECT_EQ(again.nProductsUpdated, c.option == 0 ? 0 : 1);
        if (!c.written) {
            EXPECT_FALSE(again.LastReason.isEmpty());
        }
        ASSERT_EQ(cat->Item_GetAllItems().size(), 1);
        EXPECT_EQ(value(cat, 0, u"price"_s), QString::fromLatin1(c.price));
        EXPECT_EQ(value(cat, 0, u"quantity"_s), QString::fromLatin1(c.quantity));
        EXPECT_EQ(value(cat, 0, u"weight"_s), QString::fromLatin1(c.weight));
        EXPECT_EQ(value(cat, 0, u"title"_s), QString::fromLatin1(c.title));
        EXPECT_EQ(value(cat, 0, u"text"_s), QString::fromLatin1(c.text));
        EXPECT_EQ(value(cat, 0, u"summary"_s), QString::fromLatin1(c.text))
            << "option 2 without a description empties the summary too";
        EXPECT_EQ(value(cat, 0, u"layout"_s), QString::fromLatin1(c.layout));
    }
}

TEST_F(CatalogImportWriteTest, RecordsOfOneRunFindEachOtherAndOtherCatalogues)
{
    // One import object handles all lines, as in a real run, with zero-based column numbers.
    TQxCatalogImport run(*cat);
    run.UpdateOption = 2;
    run.iRef = 0;
    run.iName = 1;
    run.iPrice = 2;
    run.iQuantity = 3;
    EXPECT_TRUE(run.ImportCsvLine({u"A1"_s, u"One"_s, u"3,5"_s, u"007"_s}));
    EXPECT_TRUE(run.ImportCsvLine({u"A1"_s, u"One again"_s, u"4"_s, u"3.0"_s}));
    // This line has no fourth field although the quantity column is 3; a short record is accepted
    // and the quantity counts as not given.
    EXPECT_TRUE(run.ImportCsvLine({u"R9"_s, u"Moved?"_s, u"9"_s}));
    // The repeated A1 and the R9 found in the other catalogue are the updates; the first A1 was
    // new.
    EXPECT_EQ(run.nProductsUpdated, 2);
    ASSERT_EQ(cat->Item_GetAllItems().size(), 1) << "the second line updated the first";
    EXPECT_EQ(value(cat, 0, u"title"_s), u"One again"_s);
    EXPECT_EQ(value(cat, 0, u"price"_s), u"4"_s);
    EXPECT_EQ(value(cat, 0, u"quantity"_s), u"7"_s) << "3.0 is no whole number: not written";
    ASSERT_EQ(other->Item_GetAllItems().size(), 1);
    EXPECT_EQ(value(other, 0, u"title"_s), u"Moved?"_s) << "updated where it lives";
    EXPECT_EQ(value(other, 0, u"price"_s), u"9"_s);

    // Records without what a product needs are ignored with their reason.
    const QList<QStringList> refused = {
        {u"B1"_s, u""_s, u"1"_s}, {u"B2"_s, u"Two"_s, u"1.234,56"_s}, {u""_s, u"Three"_s, u"1"_s}};
    // The lines lack, in turn, a name, a price that can be normalised and a reference.
    for (const QStringList &fields : refused) {
        SCOPED_TRACE(fields.join(u'|').toStdString());
        EXPECT_FALSE(run.ImportCsvLine(fields));
        EXPECT_FALSE(run.LastReason.isEmpty());
    }
    EXPECT_EQ(cat->Item_GetAllItems().size(), 1);
}

TEST_F(CatalogImportWriteTest, XmlProductsUseTheirKeys)
{
    const QString folder = filePath(u"import"_s);
    ASSERT_TRUE(writeBytes(folder + u"/img/a.png"_s, pngBytes()));
    TXMLParser doc;
    ASSERT_TRUE(doc.Parse(u"<catalog><product><name>Lamp</name><price>12,50</price><ref>L1</ref>"
                          "<img>./img/a.png</img><qty>3</qty></product>"
                          "<item><name>No price</name><ref>L2</ref></item></catalog>"_s));
    QStringList paths(ifCount);
    paths[ifName] = u"catalog.product.name"_s;
    paths[ifPrice] = u"catalog.product.price"_s;
    paths[ifReference] = u"catalog.product.ref"_s;
    paths[ifImage] = u"catalog.product.img"_s;
    paths[ifQuantity] = u"catalog.product.qty"_s;
    const TQxXmlFieldKeys keys = GetXmlFieldKeys(paths);

    TQxCatalogImport run(*cat);
    // The XML file itself is never created: only its folder matters, as the base for relative
    // picture paths.
    run.ImportFileName = folder + u"/products.xml"_s;
    QStringList pictures;
    // Replaces the storing of the picture with a recorder, so the test sees which file was
    // resolved for the product.
    run.SetPicture = [&](TQxTopic &, TXMLTag *, const QString &file) { pictures.append(file); };
    // The index counts the children of the container whatever their tag name, so 0 is the product
    // element and 1 the item element.
    EXPECT_TRUE(run.ImportXmlProduct(&doc, 0, keys.Container, keys.Keys));
    EXPECT_FALSE(run.ImportXmlProduct(&doc, 1, keys.Container, keys.Keys))
        << "any child counts as a product, and this one has no price";
    EXPECT_EQ(value(cat, 0, u"price"_s), u"12.50"_s);
    EXPECT_EQ(value(cat, 0, u"quantity"_s), u"3"_s);
    ASSERT_EQ(pictures.size(), 1);
    EXPECT_EQ(QFileInfo(pictures.at(0)).canonicalFilePath(),
              QFileInfo(folder + u"/img/a.png"_s).canonicalFilePath());
}

// ---- Pictures ----------------------------------------------------------------------------------

TEST_F(CatalogImportWriteTest, PicturesComeOnlyFromTheImportFolder)
{
    const QString folder = filePath(u"import"_s);
    ASSERT_TRUE(writeBytes(folder + u"/img/a.png"_s, pngBytes()));
    ASSERT_TRUE(writeBytes(folder + u"/notes.png"_s, "this is text"));
    ASSERT_TRUE(writeBytes(filePath(u"secret.png"_s), pngBytes()));
    // The link lies inside the import folder but its target does not, so comparing the path as
    // written would not be enough.
    ASSERT_TRUE(QFile::link(filePath(u"secret.png"_s), folder + u"/link.png"_s));

    TQxCatalogImport run(*cat);
    run.ImportFileName = folder + u"/products.csv"_s;
    // The canonical form is expected because the temporary folder may itself be reached through a
    // link.
    const QString inside = QFileInfo(folder + u"/img/a.png"_s).canonicalFilePath();
    struct Case
    {
        QString value;
        bool xml;
        QString expected;
    };
    // The refused values leave the folder by parent steps, an absolute path or a link, or name a
    // file that is no picture or does not exist. With the XML flag set, ./ and backslashes are
    // understood as well.
    const Case cases[] = {
        {u"img/a.png"_s, false, inside},
        {u"./img/a.png"_s, true, inside},
        {u".\\img\\a.png"_s, true, inside},
        {u"../secret.png"_s, false, {}},
        {u"../../../../../../etc/passwd"_s, false, {}},
        {filePath(u"secret.png"_s), false, {}},
        {u"link.png"_s, false, {}},
        {u"notes.png"_s, false, {}},
        {u"missing.png"_s, false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        EXPECT_EQ(run.ResolvePicture(c.value, c.xml), c.expected);
        if (c.expected.isEmpty()) {
            EXPECT_FALSE(run.LastPictureNote.isEmpty()) << "the reason is named";
        }
    }
}

TEST_F(CatalogImportWriteTest, DownloadedPicturesAreBoundedAndRemovedAfterTheRun)
{
    const QByteArray png = pngBytes();
    // The handler keeps its own copy of the picture bytes. Paths starting with /big get a body of
    // 30 MiB, which is over the accepted size.
    TestHttpServer server([png](const TestHttpRequest &request) {
        if (request.path.startsWith("/big"))
            return TestHttpResponse::text(QByteArray(30 * 1024 * 1024, 'x'), "image/jpeg");
        return TestHttpResponse::text(png, "image/png");
    });
    ASSERT_TRUE(server.isListening());
    TestHttpServer silent({}, TestHttpOptions{.mode = TestHttpMode::NeverAnswer});
    ASSERT_TRUE(silent.isListening());

    QString downloaded;
    {
        // The scope ends the life of the import object before the last check, since its temporary
        // files must go with it.
        TQxCatalogImport run(*cat);
        run.ImportFileName = filePath(u"products.csv"_s);
        // Keeps the wait for the server that never answers down to a second and a half.
        run.PictureTimeoutMs = 1500;
        // The file ending is taken from the path of the address without its query, and it stays
        // .jpg although the server declares image/png.
        downloaded = run.ResolvePicture(server.url(u"/a.jpg?w=200"_s), false);
        ASSERT_FALSE(downloaded.isEmpty()) << run.LastPictureNote.toStdString();
        EXPECT_TRUE(downloaded.endsWith(u".jpg"_s)) << downloaded.toStdString();
        EXPECT_TRUE(QFileInfo::exists(downloaded));

        // Refused in turn for the size of the body, the ending .php and the unknown scheme httpx.
        const QStringList refused = {server.url(u"/big.jpg"_s), server.url(u"/a.php"_s),
                                     u"httpx://127.0.0.1/a.jpg"_s};
        for (const QString &address : refused) {
            SCOPED_TRACE(address.toStdString());
            EXPECT_TRUE(run.ResolvePicture(address, false).isEmpty());
            EXPECT_FALSE(run.LastPictureNote.isEmpty());
        }
        EXPECT_TRUE(run.ResolvePicture(silent.url(u"/slow.jpg"_s), false).isEmpty());
        EXPECT_FALSE(run.LastPictureNote.isEmpty());
    }
    EXPECT_FALSE(QFileInfo::exists(downloaded)) << "temporary files go after the run";
}

} // namespace uqxCatalogImport_test
