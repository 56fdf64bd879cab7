// Tests of the add-paragraph dialog's product page: catalogue and product lists, their order and
// pictures, and what the page hands back.

#include "editor/dialogs/fqxAddParagraphProduct.h"

#include "SharedUni/sNKXML.h"
#include "editor/dialogs/uqxParagProduct.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include "support/CatalogProducts.h"
#include "support/FileBytes.h"
#include "support/SiteFixture.h"
#include "support/TestPictures.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>

namespace fqxAddParagraphProduct_test {

using namespace Qt::StringLiterals;

// Each test calls open() first: it writes the media library and its picture, loads the site from
// topic XML and only then builds the page on that site. The page is declared after the site and so
// is destroyed before it, which matters because it was given the site's raw pointer.
class AddParagraphProductTest : public SiteTest
{
protected:
    // The site with a home page and these topics; the picture "p1.png" of the media library is
    // a red one of the "small" size.
    void open(const QString &topics)
    {
        // The folder must exist before the picture can be written into it.
        QDir().mkpath(picturesDir());
        WriteBytes(siteDir() + u"/medialib.xml"_s,
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?><medialib><media uid=\"p1.png\">"
                   "<dstfn>p1.png</dstfn></media></medialib>");
        WriteBytes(picture(), PngBytes(480, 360, Qt::red));
        // Dated a minute back, so that a picture rewritten later in a test has a clearly newer
        // time, even on a file system with coarse time stamps.
        QFile(picture()).setFileTime(QDateTime::currentDateTime().addSecs(-60),
                                     QFileDevice::FileModificationTime);
        site = openTopics(TopicXml(u"home"_s, u"page"_s, u"Home"_s, {}) + topics);
        ASSERT_TRUE(site);
        page = std::make_unique<TQxAddParagraphProduct>(nullptr, site.get());
        page->resize(520, 420);
    }
    QString picturesDir() const { return siteDir() + u"/Design/_media/img/small"_s; }
    QString picture() const { return picturesDir() + u"/p1.png"_s; }

    // The titles of the product list, top down.
    QStringList listed() const
    {
        QStringList titles;
        for (int i = 0; i < page->lbxProducts->count(); ++i)
            titles << ProductLineTitle(page->lbxProducts->item(i)->text());
        return titles;
    }
    void clickRow(int row)
    {
        // The item's rectangle is in viewport coordinates, so the click goes to the viewport and
        // not to the list widget itself.
        const QRect rect = page->lbxProducts->visualItemRect(page->lbxProducts->item(row));
        QTest::mouseClick(page->lbxProducts->viewport(), Qt::LeftButton, {}, rect.center());
    }
    // The colour drawn at the middle of the first row's picture box.
    QColor pictureColour()
    {
        const QRect row = page->lbxProducts->visualItemRect(page->lbxProducts->item(0));
        // Grabbing paints the rows anew, so a picture file changed since the last call can show up
        // here.
        const QImage shot = page->lbxProducts->viewport()->grab().toImage();
        // The box is square with a margin of 4 pixels: a row 72 high gives a side of 64, and the
        // pixel read lies 4 + 32 = 36 from the row's left and top.
        const int side = row.height() - 8;
        return shot.pixelColor(row.left() + 4 + side / 2, row.top() + 4 + side / 2);
    }

    std::unique_ptr<TQxSite> site;
    std::unique_ptr<TQxAddParagraphProduct> page;
};

// The order differs from the title order on purpose. The lower-case "apple" tells a sort that
// ignores case from one that doesn't, which would put it after "Cherry". "Zed" is disabled by its
// last field and must not be listed, and "Banana" has a badge but no picture.
const QList<CatalogProduct> kFruit = {
    {u"che"_s, u"Cherry"_s, u"<p>Dark</p>"_s, u"3"_s, {}, u"p1.png"_s, {}},
    {u"app"_s, u"apple"_s, u"<p>Green</p>"_s, u"1"_s, {}, u"p1.png"_s, {}},
    {u"zed"_s, u"Zed"_s, {}, {}, {}, {}, {}, false},
    {u"ban"_s, u"Banana"_s, u"<p>Long</p><p>Yellow</p>"_s, u"2"_s, {}, {}, u"b.png"_s},
};

// The site has an album but no catalogue, so the list stays empty, no result is given and the
// getters return empty strings.
TEST_F(AddParagraphProductTest, WithoutACatalogueNothingIsChosen)
{
    open(TopicXml(u"pics"_s, u"album"_s, u"Pictures"_s, {}));
    EXPECT_FALSE(page->HasCatalogues());
    EXPECT_EQ(page->lbxProducts->count(), 0);
    QString title, text;
    EXPECT_FALSE(page->ComputeResult(u"btn"_s, title, text));
    EXPECT_TRUE(page->GetProductURL().isEmpty());
    EXPECT_TRUE(page->GetProductPicMUID().isEmpty());
}

TEST_F(AddParagraphProductTest, ProductsAreSortedByTitleOrShownInTheCataloguesOrder)
{
    open(CatalogueXml(u"shop"_s, u"Fruit"_s, kFruit, true));
    page->show();
    ASSERT_TRUE(page->HasCatalogues());
    EXPECT_EQ(page->cbxCatalogs->currentText(), u"Fruit"_s);
    EXPECT_EQ(page->chkProdSort->text(), u"Displayed using the order of the catalogs"_s);
    // Sorted by title is the starting state; the first click on the box switches to the
    // catalogue's order and the second one back. After each switch the first row is the product
    // shown.
    EXPECT_EQ(listed(), (QStringList{u"apple"_s, u"Banana"_s, u"Cherry"_s}));
    EXPECT_EQ(page->lblProdTitle->text(), u"apple"_s);

    QTest::mouseClick(page->chkProdSort, Qt::LeftButton);
    EXPECT_EQ(listed(), (QStringList{u"Cherry"_s, u"apple"_s, u"Banana"_s}));
    EXPECT_EQ(page->lblProdTitle->text(), u"Cherry"_s);
    QTest::mouseClick(page->chkProdSort, Qt::LeftButton);
    EXPECT_EQ(listed(), (QStringList{u"apple"_s, u"Banana"_s, u"Cherry"_s}));

    // A click shows the product, and the page hands back its values.
    clickRow(1);
    EXPECT_EQ(page->lblProdTitle->text(), u"Banana"_s);
    // Each closing paragraph tag becomes the literal marker {CRLF} in the memo; ComputeResult()
    // below turns those markers into line breaks.
    EXPECT_EQ(page->mmoProdText->toPlainText(), u"Long{CRLF}Yellow{CRLF}"_s);
    // The address joins the catalogue topic's uid and the product's uid with "#".
    EXPECT_EQ(page->GetProductURL(), u"TOPIC_UID_shop#ban"_s);
    EXPECT_EQ(page->GetProductPicBadge(), u"b.png"_s);
    EXPECT_EQ(page->GetProductPrice(), site->FormatPriceToHTML(u"2"_s, false) + u"<br>"_s);
    QString title, text;
    ASSERT_TRUE(page->ComputeResult(u"btn btn-info"_s, title, text));
    EXPECT_EQ(title, u"Banana"_s);
    // Price and description share one paragraph, and the link follows in its own with the class
    // passed in. Only the two ends of the text are compared.
    EXPECT_TRUE(text.startsWith(u"<p>"_s + page->GetProductPrice() + u"Long<br>Yellow<br></p>"_s))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith(
        u"<p><a class=\"btn btn-info\" href=\"TOPIC_UID_shop#ban\">More...</a></p>"_s));
}

// Covers a catalogue whose items are all disabled and one whose items have no title, chosen by
// index after the ordinary one.
TEST_F(AddParagraphProductTest, ACatalogueWithoutEnabledItemsLeavesNothingToChoose)
{
    open(CatalogueXml(u"shop"_s, u"Fruit"_s, kFruit, true) +
         CatalogueXml(u"off"_s, u"Closed"_s,
                      {{u"x"_s, u"X"_s, {}, {}, {}, {}, {}, false},
                       {u"y"_s, u"Y"_s, {}, {}, {}, {}, {}, false}},
                      true) +
         CatalogueXml(u"bare"_s, u"Bare"_s,
                      {{u"u1"_s, {}, {}, {}, {}, {}, {}}, {u"u2"_s, {}, {}, {}, {}, {}, {}}},
                      false));
    ASSERT_EQ(page->cbxCatalogs->count(), 3);

    page->cbxCatalogs->setCurrentIndex(1);
    EXPECT_EQ(page->lbxProducts->count(), 0);
    EXPECT_EQ(page->lblProdTitle->text(), u"..."_s);
    // Filled beforehand to show that a refused result leaves the caller's title untouched.
    QString title = u"kept"_s, text;
    EXPECT_FALSE(page->ComputeResult(u"btn"_s, title, text));
    EXPECT_EQ(title, u"kept"_s);
    EXPECT_TRUE(page->GetProductURL().isEmpty());
    EXPECT_TRUE(page->GetProductPrice().isEmpty());

    page->cbxCatalogs->setCurrentIndex(2);
    // Items without a title are still listed, here under "0" and "1", which match their places in
    // the catalogue.
    EXPECT_EQ(listed(), (QStringList{u"0"_s, u"1"_s}));
}

TEST_F(AddParagraphProductTest, RowsShowTheCurrentPictureUnlessPicturesAreOff)
{
    // Cherry alone, so that row 0, the one pictureColour() reads, has a picture.
    open(CatalogueXml(u"shop"_s, u"Fruit"_s, {kFruit[0]}, true));
    page->show();
    QListWidgetItem *first = page->lbxProducts->item(0);
    EXPECT_EQ(page->lbxProducts->visualItemRect(first).height(), 72);
    EXPECT_EQ(page->lbxProducts->font().pixelSize(), 14);
    const QColor red = pictureColour();
    // Bounds instead of exact values leave room for small colour shifts when the picture is
    // scaled.
    EXPECT_GT(red.red(), 200);
    EXPECT_LT(red.blue(), 40);

    // The picture changed in the media library: the row shows the new one.
    WriteBytes(picture(), PngBytes(480, 360, Qt::blue));
    // The new time is about a minute later than the one open() set. The page isn't told of the
    // change; only the file differs when the row is painted again.
    QFile(picture()).setFileTime(QDateTime::currentDateTime(), QFileDevice::FileModificationTime);
    const QColor blue = pictureColour();
    EXPECT_LT(blue.red(), 40);
    EXPECT_GT(blue.blue(), 200);

    // Without pictures the rows shrink from 72 to 20 pixels and the font from 14 to 12.
    QTest::mouseClick(page->chkShowProdImg, Qt::LeftButton);
    EXPECT_FALSE(page->chkShowProdImg->isChecked());
    EXPECT_EQ(page->lbxProducts->visualItemRect(first).height(), 20);
    EXPECT_EQ(page->lbxProducts->font().pixelSize(), 12);
}

} // namespace fqxAddParagraphProduct_test
