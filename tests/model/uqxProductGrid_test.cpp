/*
 * Checks the editable product table of a catalogue topic and the functions for adding a product to
 * one. The grid tests share one small catalogue: rows are taken from it, read as cell texts,
 * edited through SetCellText and compared with the XML elements below. Edits pass through number
 * and reference checks, tested on their own as well, and a refusal returns a message while an
 * accepted edit returns an empty text. The later tests build their own catalogues with a chosen
 * number of items and look at where AddProductItem places the new one and what it stores. Filter,
 * deletion, thumbnails and summary are covered in between.
 */
#include "model/uqxProductGrid.h"

#include "SharedUni/sNKUtilsNames.h"
#include "SharedUni/sNKXML.h"
#include "locale/uqxTranslate.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"

#include "support/SiteFixture.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QScopeGuard>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace uqxProductGrid_test {

using namespace Qt::StringLiterals;

// A catalogue with a service, a pen with three sub-items over two kinds, a hidden item and a
// product without paragraph.
const QString kCatalogue = uR"(<topic uid="cat" type="catalogue"><general><name>Shop</name>
<useprice>1</useprice><usecart>1</usecart><index>0</index></general><data><items>
<item uid="svc"><shopinfo><ptype>service</ptype><price>40</price><quantity>5</quantity></shopinfo>
 <brickvals><brickval uid="b1"><title>Set-up &amp;amp; &lt;b&gt;care&lt;/b&gt;</title></brickval></brickvals></item>
<item uid="pen"><shopinfo><reference>PEN</reference><price>2.5</price><shippingweight>0.3</shippingweight>
 <quantity>-1</quantity><strikedprice>3</strikedprice>
 <subitems_defs><subitem_def id="co" name="Colour"><values><value id="00" name="Red"/><value id="01" name="Blue"/></values></subitem_def>
  <subitem_def id="sz" name="Size"><values><value id="00" name="Small"/></values></subitem_def></subitems_defs>
 <subitems><subitem co="00" sz="00"><reference>PEN-R</reference><price>2.8</price><quantity>4</quantity></subitem>
  <subitem co="01" sz="07"/><subitem co="01"><shippingweight>0.5</shippingweight><quantity>-1</quantity></subitem></subitems>
 </shopinfo><brickvals><brickval uid="b2"><title>Blue Pen</title></brickval></brickvals></item>
<item uid="hid" enabled="no"><brickvals><brickval uid="b3"><title>Hidden</title></brickval></brickvals></item>
<item uid="bare"><shopinfo><price></price></shopinfo></item>
</items></data></topic>)"_s;

// Opens the shared catalogue for each test and offers short ways to reach a row or all its texts.
class ProductGridTest : public SiteTest
{
protected:
    // The topic is a plain pointer found through the site, and the grid works on that topic, so
    // both must be taken anew whenever another site is opened.
    void SetUp() override
    {
        SiteTest::SetUp();
        site.reset();
        site = openTopics(kCatalogue);
        ASSERT_TRUE(site);
        topic = site->FTopicList->GetTopicByUID(u"cat"_s);
        ASSERT_TRUE(topic);
        grid = TQxProductGrid(topic);
    }
    // Product numbers count the listed rows, so 0, 1 and 2 are svc, pen and bare. A negative sub
    // gives the product row; otherwise the sub-item row is derived from it.
    TProductRowData row(int product, int sub = -1) const
    {
        const TProductRowData p = grid.ProductRow(product);
        return sub < 0 ? p : grid.SubItemRow(p, sub);
    }
    // The texts come in column order: reference, picture, article, price, weight, stock, status,
    // struck price.
    QStringList texts(const TProductRowData &r) const
    {
        QStringList list;
        for (int c = 0; c < pgcColumnCount; ++c)
            list << grid.CellText(r, c);
        return list;
    }

    // Declared before the grid and therefore destroyed after it, so the grid never outlives the
    // site it reads from.
    std::unique_ptr<TQxSite> site;
    TQxTopic *topic = nullptr;
    TQxProductGrid grid;
};

TEST_F(ProductGridTest, RowsAndCellTextsFollowTheProductsAndFallBackForSubItems)
{
    // The hidden item is not listed; the pen has its three sub-items.
    ASSERT_EQ(grid.ProductCount(), 3);
    EXPECT_EQ(row(0).ChildCount, 0);
    EXPECT_EQ(row(1).ChildCount, 3);
    EXPECT_TRUE(row(1, 2).IsSubItem);
    EXPECT_EQ(row(1, 2).Parent, row(1).Element);
    // One past the last sub-item gives a row without element, not a failure.
    EXPECT_EQ(row(1, 3).Element, nullptr);

    // A service has no weight or stock; its title is plain text.
    EXPECT_EQ(texts(row(0)), (QStringList{u"1-001"_s, u"-"_s, u"Set-up & care"_s, u"40"_s, u"-"_s,
                                          u"-"_s, u"-"_s, QString()}));
    // A stock of -1 is not counted: empty.
    EXPECT_EQ(texts(row(1)), (QStringList{u"PEN"_s, u"-"_s, u"Blue Pen"_s, u"2.5"_s, u"0.3"_s,
                                          QString(), u"-"_s, u"3"_s}));
    // Sub-items: their own values, else the product's; value names joined, a name not found
    // leaves its place empty.
    EXPECT_EQ(texts(row(1, 0)), (QStringList{u"PEN-R"_s, QString(), u"Red, Small"_s, u"2.8"_s,
                                             u"0.3"_s, u"4"_s, QString(), QString()}));
    // The size id 07 has no definition, which leaves the text after "Blue, " empty. This sub-item
    // has no values of its own, so reference, price and weight are the pen's, and the pen's stock
    // of -1 shows as empty.
    EXPECT_EQ(texts(row(1, 1)), (QStringList{u"PEN"_s, QString(), u"Blue, "_s, u"2.5"_s, u"0.3"_s,
                                             QString(), QString(), QString()}));
    EXPECT_EQ(grid.CellText(row(1, 2), pgcWeight), u"0.5"_s);
    EXPECT_EQ(grid.CellText(row(1, 2), pgcStock), QString());
    // Without paragraph or price: "-" and "0"; its default reference counts the hidden item.
    EXPECT_EQ(texts(row(2)).mid(0, 4), (QStringList{u"1-004"_s, u"-"_s, u"-"_s, u"0"_s}));
    // The pen has no stockstatus element, so this is the default.
    EXPECT_EQ(grid.StockStatus(row(1)), u"unknowndelay"_s);
}

TEST_F(ProductGridTest, EditRulesRefuseServiceColumnsAndSubItemOnlyColumns)
{
    // Goes through each column for a service, a product and a sub-item. The service keeps its
    // struck price editable but not its status; a sub-item offers just the four columns it can
    // hold values for.
    for (int c = 0; c < pgcColumnCount; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(grid.CanEdit(row(0), c),
                  c != pgcPicture && c != pgcWeight && c != pgcStock && c != pgcStatus);
        EXPECT_EQ(grid.CanEdit(row(1), c), c != pgcPicture);
        EXPECT_EQ(grid.CanEdit(row(1, 0), c),
                  c == pgcReference || c == pgcPrice || c == pgcWeight || c == pgcStock);
    }
}

TEST(ProductGridChecks, NumbersAndReferences)
{
    // `typed` is the input, `point` the decimal separator in force, and `stored` the text expected
    // afterwards, which is empty for a refusal.
    struct Case
    {
        const char16_t *typed;
        bool integer;
        char16_t point;
        bool valid;
        const char16_t *stored;
    };
    // Outer blanks are dropped and the separator becomes a point. No grouping is accepted: with
    // "," in force, the point in 1.234,5 makes it invalid. An empty text is valid, "12." keeps its
    // trailing point, and signs, exponents and digits outside ASCII are refused.
    const Case cases[] = {
        {u"12,5", false, u',', true, u"12.5"},     {u" 12,5 ", false, u',', true, u"12.5"},
        {u"1.234,5", false, u',', false, u""},     {u"12.5", false, u'.', true, u"12.5"},
        {u"12.", false, u'.', true, u"12."},       {u"", false, u',', true, u""},
        {u"2.5", true, u'.', false, u""},          {u"7", true, u',', true, u"7"},
        {u"-3", false, u'.', false, u""},          {u"1e3", false, u'.', false, u""},
        {u"\u0661\u0662", true, u'.', false, u""},
    };
    for (const Case &c : cases) {
        const QString typed = QString::fromUtf16(c.typed);
        SCOPED_TRACE(typed.toStdString());
        // Preset to a text no case expects, so each call must write the result, also when it
        // refuses.
        QString stored = u"x"_s;
        EXPECT_EQ(NormalizeNumberText(typed, c.integer, QChar(c.point), stored), c.valid);
        EXPECT_EQ(stored, QString::fromUtf16(c.stored));
    }
    // The empty reference is valid because it is the way back to the default reference.
    for (const char16_t *ok : {u"", u"AB-12_x", u"abc"})
        EXPECT_TRUE(IsValidReference(QString::fromUtf16(ok)));
    // Letters are ASCII letters: what the cart and the server catalogue match stays plain.
    for (const char16_t *bad : {u"AB 12", u"A/B", u"caf\u00e9", u"\u0661"})
        EXPECT_FALSE(IsValidReference(QString::fromUtf16(bad)));
}

TEST_F(ProductGridTest, WritesOfAcceptedEditsAndRefusalsWithTheTypedText)
{
    // The element stays the same through all the edits below, since they change its children and
    // not the item itself.
    TXMLTag *pen = row(1).Element;
    // A refusal writes nothing and marks nothing.
    EXPECT_EQ(grid.SetCellText(row(1), pgcPrice, u"1.234,5"_s, u','),
              u"1.234,5 is not a valid price"_s);
    // ModifiedTag gives 0 while nothing was accepted and -1 at the end of this test, after
    // accepted edits.
    EXPECT_EQ(ModifiedTag(topic), 0);
    EXPECT_EQ(pen->ReadString(u"shopinfo.price"_s), u"2.5"_s);
    // With "," as the separator 12,5 is stored as 12.5; 1.234,5 is refused and nothing changes.
    EXPECT_EQ(grid.SetCellText(row(1), pgcPrice, u"12,5"_s, u','), QString());
    EXPECT_EQ(pen->ReadString(u"shopinfo.price"_s), u"12.5"_s);
    EXPECT_EQ(grid.SetCellText(row(1), pgcPrice, u"1.234,5"_s, u','),
              u"1.234,5 is not a valid price"_s);
    EXPECT_EQ(grid.SetCellText(row(1), pgcStrikedPrice, u"x"_s, u'.'), u"x is not a valid price"_s);
    EXPECT_EQ(grid.SetCellText(row(1), pgcWeight, u"a"_s, u'.'),
              u"a is not a valid shipping price/weight"_s);
    EXPECT_EQ(grid.SetCellText(row(1), pgcStock, u"2.5"_s, u'.'), u"2.5 is not a valid quantity"_s);
    // None of the four refusals above may have touched the values stored before them.
    EXPECT_EQ(pen->ReadString(u"shopinfo.price"_s), u"12.5"_s);
    EXPECT_EQ(pen->ReadString(u"shopinfo.quantity"_s), u"-1"_s);

    // References: a blank is refused, letters digits "_" "-" pass, empty gives the default.
    EXPECT_EQ(grid.SetCellText(row(1), pgcReference, u"AB 12"_s, u'.'),
              u"AB 12 is not a valid reference"_s);
    EXPECT_EQ(grid.SetCellText(row(1), pgcReference, u"AB-12_x"_s, u'.'), QString());
    EXPECT_EQ(grid.CellText(row(1), pgcReference), u"AB-12_x"_s);
    EXPECT_EQ(grid.SetCellText(row(1), pgcReference, QString(), u'.'), QString());
    // The element is removed and not left empty; the cell then shows 1-002, as the pen is the
    // second item of the catalogue.
    EXPECT_EQ(pen->FindTag(u"shopinfo.reference"_s), nullptr);
    EXPECT_EQ(grid.CellText(row(1), pgcReference), u"1-002"_s);

    // An empty product price is stored empty (shown "0"); an empty sub-item price removes its
    // element and shows the product's price.
    EXPECT_EQ(grid.SetCellText(row(1), pgcPrice, QString(), u'.'), QString());
    ASSERT_NE(pen->FindTag(u"shopinfo.price"_s), nullptr);
    EXPECT_EQ(grid.CellText(row(1), pgcPrice), u"0"_s);
    // A new product price of 9 differs from the sub-item's own 2.8, so the 9 read from the
    // sub-item below can only be the product's.
    EXPECT_EQ(grid.SetCellText(row(1), pgcPrice, u"9"_s, u'.'), QString());
    TXMLTag *red = row(1, 0).Element;
    // A single blank counts as empty after trimming.
    EXPECT_EQ(grid.SetCellText(row(1, 0), pgcPrice, u" "_s, u'.'), QString());
    EXPECT_EQ(red->FindTag(u"price"_s), nullptr);
    EXPECT_EQ(grid.CellText(row(1, 0), pgcPrice), u"9"_s);
    EXPECT_EQ(grid.SetCellText(row(1, 0), pgcStock, u"12"_s, u'.'), QString());
    EXPECT_EQ(red->ReadString(u"quantity"_s), u"12"_s);

    // Status and title; a typed tag never becomes markup of the page.
    EXPECT_EQ(grid.SetCellText(row(1), pgcStatus, u"7days"_s, u'.'), QString());
    EXPECT_EQ(pen->ReadString(u"shopinfo.stockstatus"_s), u"7days"_s);
    EXPECT_EQ(grid.SetCellText(row(1), pgcArticle, u"<i>Red</i> & Co"_s, u'.'), QString());
    EXPECT_EQ(grid.CellText(row(1), pgcArticle), u"Red & Co"_s);
    // Looks at the stored text itself, since the cell text would hide leftover markup by stripping
    // it.
    EXPECT_FALSE(pen->FindTag(u"brickvals.brickval.title"_s)->AsString().contains(u'<'));
    EXPECT_EQ(ModifiedTag(topic), -1);
}

// The filter finds parts of a text, and the reference it looks at is the one shown, default
// included. So "1-00" finds svc (1-001) and bare (1-004) but not the pen, whose own reference is
// PEN. For "-" the hit on bare comes from 1-004.
TEST_F(ProductGridTest, FilterMatchesReferenceOrTitleIgnoringCase)
{
    struct Case
    {
        const char16_t *filter;
        bool svc, pen, bare;
    };
    const Case cases[] = {
        {u"pen", false, true, false},
        {u"SET-UP", true, false, false},
        {u"1-00", true, false, true},
        {u"blue p", false, true, false},
        // The title "-" of an item without paragraph is not matched.
        {u"-", true, false, true},
        {u"zzz", false, false, false},
    };
    for (const Case &c : cases) {
        const QString filter = QString::fromUtf16(c.filter);
        SCOPED_TRACE(filter.toStdString());
        EXPECT_EQ(grid.MatchesFilter(0, filter), c.svc);
        EXPECT_EQ(grid.MatchesFilter(1, filter), c.pen);
        EXPECT_EQ(grid.MatchesFilter(2, filter), c.bare);
    }
}

TEST_F(ProductGridTest, DeletionGuardQuestionAndDelete)
{
    // The arguments are the number selected and the number listed. Selecting everything is
    // refused, so a catalogue keeps at least one listed product.
    EXPECT_EQ(CheckProductDeletion(0, 3), TProductDeletion::Nothing);
    EXPECT_EQ(CheckProductDeletion(3, 3), TProductDeletion::RefusedAll);
    EXPECT_EQ(CheckProductDeletion(2, 3), TProductDeletion::Ask);

    // A single product is named by its reference; for several the question gives their number
    // instead.
    const QString one = DeleteProductsQuestion(1, u"PEN"_s, u"en"_s);
    EXPECT_EQ(one, u"Delete this product (Ref. PEN).\r\nDo you confirm this action ?"_s);
    EXPECT_EQ(
        DeleteProductsQuestion(2, QString(), u"en"_s),
        u"Delete the selected products (<b>2 products</b>).\r\nDo you confirm this action ?"_s);
    // The interface language is shared by the whole process. The guard below sets it back even
    // when a later ASSERT leaves the test early, so following tests still see English.
    ASSERT_TRUE(UseUILanguage(u"de"_s));
    const auto english = qScopeGuard([] { UseUILanguage(QString()); });
    EXPECT_TRUE(DeleteProductsQuestion(2, QString(), u"de"_s).contains(u"2 Produkte</b>"_s));
    ASSERT_TRUE(UseUILanguage(u"fr"_s));
    EXPECT_TRUE(DeleteProductsQuestion(2, QString(), u"fr"_s).contains(u"2 produits</b>"_s));
    UseUILanguage(QString());

    // Both numbers refer to the list as it was before the call: once svc is gone, bare would be
    // number 1. The hidden item stays in the topic but is not listed, which leaves two items and a
    // count of 1.
    grid.DeleteProducts({0, 2});
    EXPECT_EQ(UidsOf(topic->Item_GetAllItems()), (QStringList{u"pen"_s, u"hid"_s}));
    EXPECT_EQ(grid.ProductCount(), 1);
}

TEST_F(ProductGridTest, ThumbnailsAreKeptPerFileAndDateAndABrokenFileDrawsNothing)
{
    TQxThumbnailCache cache;
    const QString png = filePath(u"p.png"_s);
    QImage big(400, 200, QImage::Format_ARGB32);
    big.fill(Qt::red);
    ASSERT_TRUE(big.save(png));
    // The picture is fitted into the box with its proportions kept: 400 x 200 scaled to a width of
    // 62 gives a height of 31.
    const QImage thumb = cache.Thumbnail(png, QSize(62, 62));
    EXPECT_EQ(thumb.size(), QSize(62, 31));
    // A file written again is read again.
    QImage tall(100, 400, QImage::Format_ARGB32);
    tall.fill(Qt::blue);
    QFile::remove(png);
    ASSERT_TRUE(tall.save(png));
    // Qt changes the time of a file only while it is open. Setting it 60 seconds ahead makes the
    // date differ even if both pictures were written within the same clock tick.
    QFile file(png);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime);
    file.close();
    // 100 x 400 in the same box gives a width of 62 * 100 / 400 = 15.5, cut to 15. The size also
    // proves that the earlier thumbnail was not returned.
    EXPECT_EQ(cache.Thumbnail(png, QSize(62, 62)).size(), QSize(15, 62));

    const QString broken = filePath(u"broken.png"_s);
    QFile bad(broken);
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a picture");
    bad.close();
    // A file that is no picture and a file that does not exist both give a null image.
    EXPECT_TRUE(cache.Thumbnail(broken, QSize(62, 62)).isNull());
    EXPECT_TRUE(cache.Thumbnail(filePath(u"none.png"_s), QSize(62, 62)).isNull());
}

// The default text is recognised by its fourth sentence and cut right after the point before it. A
// text without that sentence is returned unchanged, line breaks included.
TEST(AddProductSummary, DefaultTextGivesThreeSentencesAUserTextStaysWhole)
{
    const QString lorem =
        u"Lorem ipsum dolor sit amet, consectetur adipiscing elit. Fusce vulputate tortor in "
        "nulla lacinia ac blandit massa condimentum. Donec pharetra adipiscing ante, ac "
        "convallis justo bibendum et. Cras dignissim fringilla consequat. \r\nPellentesque."_s;
    EXPECT_EQ(ProductSummary(lorem),
              u"Lorem ipsum dolor sit amet, consectetur adipiscing elit. Fusce vulputate tortor "
              "in nulla lacinia ac blandit massa condimentum. Donec pharetra adipiscing ante, ac "
              "convallis justo bibendum et."_s);
    EXPECT_EQ(ProductSummary(u"My own pen.\r\nIt writes."_s), u"My own pen.\r\nIt writes."_s);
    // The phrase at the very start is no sentence end.
    EXPECT_EQ(ProductSummary(u". Cras dignissim fringilla consequat."_s),
              u". Cras dignissim fringilla consequat."_s);
}

// Each call of catalogue() replaces the site, so topics and items from an earlier call must not be
// used afterwards.
class AddProductItemTest : public SiteTest
{
protected:
    // A catalogue of `count` items i0, i1 ...
    TQxTopic *catalogue(int count, bool prices = true)
    {
        // The uids follow the position, i0 for the first item, and the items have no content at
        // all.
        QString items;
        for (int i = 0; i < count; ++i)
            items += u"<item uid=\"i%1\"/>"_s.arg(i);
        site.reset();
        // Both values go in with one arg call, so a percent sign within the items text would not
        // be taken for a placeholder.
        site = openTopics(u"<topic uid=\"cat\" type=\"catalogue\"><general><name>C</name>"
                          "<useprice>%1</useprice></general><data><items>%2</items></data>"
                          "</topic>"_s.arg(prices ? u"1"_s : u"0"_s, items));
        // Gives null when the site did not open; the tests assert on it before use.
        return site ? site->FTopicList->GetTopicByUID(u"cat"_s) : nullptr;
    }
    // Writes a real 20 x 20 picture at each call, so the returned path always leads to a readable
    // file.
    QString picture()
    {
        const QString png = filePath(u"item.png"_s);
        QImage image(20, 20, QImage::Format_ARGB32);
        image.fill(Qt::green);
        image.save(png);
        return png;
    }
    std::unique_ptr<TQxSite> site;
};

TEST_F(AddProductItemTest, PositionsTable)
{
    // insertAfter counts items from 1 and matters for "insert" alone: after item 3 the new one has
    // index 3. After the last item, or with -1, it goes to the end, and "bottom" ignores the value
    // 2.
    struct Case
    {
        int count;
        const char16_t *position;
        int insertAfter;
        int expectedIndex;
    };
    const Case cases[] = {
        {5, u"top", -1, 0},   {0, u"top", -1, 0},    {5, u"insert", 3, 3},
        {5, u"insert", 5, 5}, {5, u"insert", -1, 5}, {5, u"bottom", 2, 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.position).toStdString() + " " +
                     std::to_string(c.insertAfter));
        TQxTopic *topic = catalogue(c.count);
        ASSERT_TRUE(topic);
        // Filled by position: name, text, price, picture, place, insertAfter. The last two come
        // from the table.
        TQxNewProduct product{
            u"Pen"_s, u"Text"_s, u"3"_s, picture(), QString::fromUtf16(c.position), c.insertAfter};
        // A catalogue opened without items gets one: take it away for the empty case.
        for (TXMLTag *extra : topic->Item_GetAllItems().mid(c.count))
            TXMLTag::Remove(extra);
        TXMLTag *item = AddProductItem(*topic, product, picture());
        ASSERT_TRUE(item);
        EXPECT_EQ(topic->Item_GetAllItems().indexOf(item), c.expectedIndex);
        EXPECT_EQ(topic->Item_GetAllItems().size(), c.count + 1);
    }
}

TEST_F(AddProductItemTest, StoresPlainNameTextPriceSummaryAndPicture)
{
    TQxTopic *topic = catalogue(1);
    ASSERT_TRUE(topic);
    // Each field is awkward in its own way: markup in name and text, a price that is no number,
    // and a picture path with no file behind it.
    TQxNewProduct product{u"<b>Red</b> pen"_s,
                          u"Line <i>one</i>\r\nLine 2"_s,
                          u"abc"_s,
                          filePath(u"gone.png"_s),
                          u"bottom"_s,
                          -1};
    TXMLTag *item = AddProductItem(*topic, product, picture());
    ASSERT_TRUE(item);
    // A price that cannot be read becomes zero with two decimals, and the product is still added.
    EXPECT_EQ(item->ReadString(u"shopinfo.price"_s), u"0.00"_s);
    TXMLTag *first = topic->Item_GetFirstBrickVal(item);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->ReadString(u"title"_s), u"Red pen"_s);
    // The typed tags are dropped, the line break becomes a br and the whole is wrapped in one
    // paragraph. The summary checked below keeps the plain line break instead.
    EXPECT_EQ(first->ReadString(u"text"_s), u"<p>Line one<br>Line 2</p>"_s);
    EXPECT_EQ(first->ReadString(u"picture.onclick"_s), u"zoom"_s);
    // The width is stored as 320 although the picture used is 20 pixels wide.
    EXPECT_EQ(first->ReadString(u"picture.width"_s), u"320"_s);
    EXPECT_EQ(item->ReadString(u"shopinfo.summary"_s), u"Line one\r\nLine 2"_s);
    // The missing picture is replaced by the default one.
    EXPECT_TRUE(topic->BrickVal_HasPic(first));

    // Text and picture may be empty. The expected price is built with FormatFloatDot, so what is
    // checked is that the typed price goes through the same conversion with two decimals.
    TQxNewProduct priced{u"Ink"_s, QString(), u"12,5"_s, QString(), u"bottom"_s, -1};
    EXPECT_EQ(AddProductItem(*topic, priced, picture())->ReadString(u"shopinfo.price"_s),
              FormatFloatDot(u"12,5"_s, 2));

    // This opens a second site with prices switched off and ends the first, so `topic`, `item` and
    // `first` are not used from here on. The product still carries a price text, yet no price
    // element is written.
    TQxTopic *plain = catalogue(0, false);
    ASSERT_TRUE(plain);
    TXMLTag *noPrice = AddProductItem(*plain, product, picture());
    ASSERT_TRUE(noPrice);
    EXPECT_EQ(noPrice->FindTag(u"shopinfo.price"_s), nullptr);
}

} // namespace uqxProductGrid_test
