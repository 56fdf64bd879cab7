#include "steps/shop/fqxDialogProducts.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKXML.h"
#include "SharedUni/widgets/sNKHTMLText.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "app/fqxMainForm.h"
#include "editor/topics/fqxMainFrameTopics.h"
#include "editor/topics/uqxDesignAddresses.h"
#include "editor/uqxEditorHooks.h"
#include "model/uqxPageRef.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"
#include "steps/shop/fqxMainFrameBiz.h"

#include "support/FileBytes.h"
#include "support/SiteFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <QWebEngineView>

#include <memory>

namespace fqxDialogProducts_test {

using namespace Qt::StringLiterals;

namespace {

QString Item(const QString &uid, const QString &title, const QString &shop = {},
             const QString &attrs = {})
{
    return u"<item uid=\"%1\"%4><shopinfo>%3</shopinfo><brickvals><brickval uid=\"b%1\">"
           "<title>%2</title></brickval></brickvals></item>"_s.arg(uid, title, shop, attrs);
}

QString Catalogue(const QString &uid, const QString &items, bool prices = true)
{
    return u"<topic uid=\"%1\" type=\"catalogue\"><general><name>%1</name><title>Our %1</title>"
           "<useprice>%3</useprice></general><data><items>%2</items></data></topic>"_s.arg(
               uid, items, prices ? u"1"_s : u"0"_s);
}

const QString kPen =
    Item(u"pen"_s, u"Blue pen"_s,
         u"<reference>PEN</reference><price>2</price><subitems_defs><subitem_def id=\"co\">"
         "<values><value id=\"00\" name=\"Red\"/><value id=\"01\" name=\"Green\"/></values>"
         "</subitem_def></subitems_defs><subitems><subitem co=\"00\"/><subitem co=\"01\"/>"
         "</subitems>"_s);
const QString kShop =
    Catalogue(u"shop"_s, Item(u"svc"_s, u"Repair"_s, u"<ptype>service</ptype>"_s) + kPen +
                             Item(u"ink"_s, u"Ink"_s, u"<reference>INK</reference>"_s) +
                             Item(u"hid"_s, u"Hidden"_s, {}, u" enabled=\"no\""_s));

class ProductsPageTest : public SiteTest
{
protected:
    void TearDown() override
    {
        page.reset();
        main.FCurrentSite = nullptr;
        site.reset();
        ClearModalAnswers();
        SiteTest::TearDown();
    }
    void open(const QString &topics, const QString &general = {})
    {
        main.FCurrentSite = nullptr;
        site.reset();
        site = openTopics(topics, general);
        ASSERT_TRUE(site);
        main.FCurrentSite = site.get();
        if (!page) {
            page = std::make_unique<TQxDialogProducts>(nullptr, true);
            page->resize(1300, 700);
            page->show();
        }
        page->LoadContent();
    }
    TQxTopic *topic(const QString &uid) const { return site->FTopicList->GetTopicByUID(uid); }
    QTreeView *grid() const { return page->vstItems; }
    int rows() const { return page->Model()->rowCount(); }
    QModelIndex cell(int row, int column) const { return page->Model()->index(row, column); }
    QStringList visibleRefs() const
    {
        QStringList refs;
        for (int r = 0; r < rows(); ++r) {
            if (!grid()->isRowHidden(r, {}))
                refs << cell(r, 0).data().toString();
        }
        return refs;
    }
    // Answers the next shared message box, keeping its text.
    void answer(int result, QString *text)
    {
        QueueModalAnswer([result, text](QDialog &dialog) {
            auto &box = dynamic_cast<TQxDialogSME &>(dialog);
            if (text)
                *text = box.htmlLabel->Text();
            dialog.done(result);
        });
    }
    // Starts editing the cell with F2, as the user does.
    bool startEdit(int row, int column)
    {
        grid()->setFocus();
        grid()->setCurrentIndex(cell(row, column));
        QTest::keyClick(grid(), Qt::Key_F2);
        return grid()->indexWidget(cell(row, column)) != nullptr;
    }

    std::unique_ptr<TQxSite> site;
    std::unique_ptr<TQxDialogProducts> page;
    TQxEditorHookScope hooks;
};

} // namespace

TEST_F(ProductsPageTest, WithoutPricedCatalogueTheBarIsDisabledUntilAnotherSiteHasOne)
{
    open(Catalogue(u"album"_s, Item(u"a"_s, u"A"_s), false));
    EXPECT_EQ(page->cbxTopicList->count(), 0);
    EXPECT_EQ(rows(), 0);
    for (QWidget *control : {static_cast<QWidget *>(page->btnDeleteProducts),
                             static_cast<QWidget *>(page->btnImportCatalog),
                             static_cast<QWidget *>(page->btnExportCatalog)})
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();

    open(kShop + Catalogue(u"other"_s, Item(u"x"_s, u"X"_s)));
    ASSERT_EQ(page->cbxTopicList->count(), 2);
    EXPECT_EQ(page->cbxTopicList->itemText(0), u"shop (Our shop)"_s);
    EXPECT_EQ(page->FCurrentTopic, topic(u"shop"_s));
    EXPECT_EQ(rows(), 3) << "the hidden item is not listed";
    EXPECT_TRUE(page->btnImportCatalog->isEnabled());
    EXPECT_TRUE(page->btnExportCatalog->isEnabled());
    EXPECT_TRUE(page->btnDeleteProducts->isEnabled());

    // The catalogue shown stays chosen while it is listed.
    page->cbxTopicList->setCurrentIndex(1);
    EXPECT_EQ(page->FCurrentTopic, topic(u"other"_s));
    page->LoadContent();
    EXPECT_EQ(page->FCurrentTopic, topic(u"other"_s));
    EXPECT_EQ(rows(), 1);
}

TEST_F(ProductsPageTest, AClosedSiteLeavesNothingOfItsProductsBehind)
{
    open(kShop);
    grid()->expand(cell(1, 0));
    main.FCurrentSite = nullptr;
    site.reset();
    // Shown before the page is loaded again, it reads none of the elements that are gone.
    EXPECT_EQ(page->Model()->rowCount(), 0);
    EXPECT_FALSE(page->grab().isNull());
    page->btnDeleteProducts->click();
    page->btnExportCatalog->click();
    page->LoadContent();
    EXPECT_EQ(page->FCurrentTopic, nullptr);
    EXPECT_EQ(page->cbxTopicList->count(), 0);
    EXPECT_FALSE(page->btnImportCatalog->isEnabled());
}

TEST_F(ProductsPageTest, OnlyHiddenItemsLeaveDeleteAndExportDisabled)
{
    open(Catalogue(u"shop"_s, Item(u"h"_s, u"H"_s, {}, u" enabled=\"no\""_s)));
    EXPECT_EQ(rows(), 0);
    EXPECT_TRUE(page->btnImportCatalog->isEnabled());
    EXPECT_FALSE(page->btnDeleteProducts->isEnabled());
    EXPECT_FALSE(page->btnExportCatalog->isEnabled());
}

TEST_F(ProductsPageTest, SubProductsComeOnExpansionInItalicsAndServicesRefuseStockEdits)
{
    open(kShop);
    const QModelIndex pen = cell(1, 0);
    EXPECT_TRUE(page->Model()->hasChildren(pen));
    EXPECT_FALSE(page->Model()->hasChildren(cell(0, 0)));
    grid()->expand(pen);
    ASSERT_EQ(page->Model()->rowCount(pen), 2);
    const QModelIndex green = page->Model()->index(1, 2, pen);
    EXPECT_EQ(green.data().toString(), u"Green"_s);
    EXPECT_TRUE(green.data(Qt::FontRole).value<QFont>().italic());
    EXPECT_FALSE(cell(1, 2).data(Qt::FontRole).value<QFont>().italic());
    EXPECT_EQ(page->Model()->index(1, 0, pen).data(Qt::CheckStateRole), QVariant())
        << "sub-products have no check box";

    // F2 opens no editor on the service's weight, stock and status, nor on a picture.
    for (int column : {pgcWeight, pgcStock, pgcStatus, pgcPicture}) {
        SCOPED_TRACE(column);
        EXPECT_FALSE(startEdit(0, column));
    }
    EXPECT_TRUE(startEdit(0, pgcPrice));
}

TEST_F(ProductsPageTest, TypingEditsTheCellAndARefusalKeepsTheStoredValue)
{
    open(kShop);
    TXMLTag *ink = topic(u"shop"_s)->Item_GetAllItems().at(2);
    grid()->setFocus();
    grid()->setCurrentIndex(cell(2, pgcPrice));
    // The first typed character opens the editor and is its first input.
    QTest::keyClicks(grid(), u"7"_s);
    QWidget *editor = grid()->indexWidget(cell(2, pgcPrice));
    ASSERT_NE(qobject_cast<QLineEdit *>(editor), nullptr);
    QTest::keyClicks(editor, u"5"_s);
    QTest::keyClick(editor, Qt::Key_Return);
    // The view commits on its next turn.
    QCoreApplication::processEvents();
    EXPECT_EQ(ink->ReadString(u"shopinfo.price"_s), u"75"_s);
    EXPECT_EQ(cell(2, pgcPrice).data().toString(), u"75"_s);

    // A refused reference: the warning names it and nothing is written.
    QStringList warnings;
    QueueModalAnswer([&warnings](QDialog &dialog) {
        warnings << dynamic_cast<QMessageBox &>(dialog).text();
        dialog.done(QMessageBox::Ok);
    });
    ASSERT_TRUE(startEdit(2, pgcReference));
    auto *line = qobject_cast<QLineEdit *>(grid()->indexWidget(cell(2, pgcReference)));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->maxLength(), 30);
    line->selectAll();
    QTest::keyClicks(line, u"IN K"_s);
    QTest::keyClick(line, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(warnings, QStringList{u"IN K is not a valid reference"_s});
    EXPECT_EQ(ink->ReadString(u"shopinfo.reference"_s), u"INK"_s);
}

TEST_F(ProductsPageTest, TheStatusEditorListsTheFiveStatusesAndStoresTheChosenName)
{
    open(kShop);
    ASSERT_TRUE(startEdit(2, pgcStatus));
    auto *combo = qobject_cast<QComboBox *>(grid()->indexWidget(cell(2, pgcStatus)));
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->count(), 5);
    EXPECT_EQ(combo->currentData().toString(), u"unknowndelay"_s);
    combo->setCurrentIndex(0);
    QTest::keyClick(combo, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(topic(u"shop"_s)->Item_GetAllItems().at(2)->ReadString(u"shopinfo.stockstatus"_s),
              u"7days"_s);
}

TEST_F(ProductsPageTest, StatusCellShowsItsIconAloneWhenNarrowAndALabelAloneWithoutIcon)
{
    open(kShop);
    TQxTopic *shop = topic(u"shop"_s);
    const auto draw = [shop](const QString &status, int width) {
        QImage image(width, 24, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setPen(Qt::black);
        DrawStockStatusCell(shop, &painter, status, image.rect(), true, Qt::white);
        painter.end();
        return image;
    };
    const auto inked = [](const QImage &image, int from, int to) {
        for (int x = from; x < std::min(to, image.width()); ++x)
            for (int y = 0; y < image.height(); ++y)
                if (image.pixel(x, y) != qRgb(255, 255, 255))
                    return true;
        return false;
    };
    const QImage narrow = draw(u"7days"_s, 48);
    EXPECT_TRUE(inked(narrow, 2, 18)) << "the icon";
    EXPECT_FALSE(inked(narrow, 22, 48)) << "no label at 48 pixels";
    const QImage wide = draw(u"7days"_s, 200);
    EXPECT_TRUE(inked(wide, 2, 18));
    EXPECT_TRUE(inked(wide, 22, 200));
    const QImage label = draw(u"instock"_s, 200);
    EXPECT_FALSE(inked(label, 0, 20)) << "no icon for a status without one";
    EXPECT_TRUE(inked(label, 22, 200));
}

TEST_F(ProductsPageTest, ColumnWidthsAreRememberedButNotWhileLoading)
{
    open(kShop);
    TCustomIniFile &ini = ProgramServices().Settings();
    page->FUpdating = true;
    grid()->setColumnWidth(pgcArticle, 333);
    page->FUpdating = false;
    EXPECT_EQ(ini.ReadInteger(u"FrmTopic"_s, u"CatGrid_ColTitleWidth"_s, -1), -1);
    grid()->setColumnWidth(pgcArticle, 321);
    EXPECT_EQ(ini.ReadInteger(u"FrmTopic"_s, u"CatGrid_ColTitleWidth"_s, -1), 321);
    EXPECT_EQ(ini.ReadInteger(u"FrmTopic"_s, u"CatGrid_ColRefWidth"_s, -1), 150);
    ini.WriteInteger(u"FrmTopic"_s, u"CatGrid_ColPriceWidth"_s, 123);
    page->LoadContent();
    EXPECT_EQ(grid()->columnWidth(pgcPrice), 123);
    // Without shipments there is no weight column.
    EXPECT_TRUE(grid()->isColumnHidden(pgcWeight));
    site->SetUseShipments(true);
    site->FXMLData->FindTag(u"site.shopcart.shipments"_s, true)
        ->AddChild(u"shipment"_s)
        ->SetAttr(u"used"_s, u"yes"_s);
    page->LoadContent();
    EXPECT_FALSE(grid()->isColumnHidden(pgcWeight));
    EXPECT_EQ(grid()->columnWidth(pgcWeight), 90);
}

TEST_F(ProductsPageTest, FilterAndDeletionOfTheVisibleTickedProducts)
{
    open(kShop);
    // Every product ticked through the header: deleting them all is refused.
    const QPoint box = page->vstItemsHeader->CheckRect().center();
    QTest::mouseClick(page->vstItemsHeader->viewport(), Qt::LeftButton, {}, box);
    EXPECT_EQ(page->Model()->CheckedCount(), 3);
    QString refusal;
    answer(mrOK, &refusal);
    page->btnDeleteProducts->click();
    EXPECT_TRUE(refusal.startsWith(u"You can not delete all the products"_s))
        << refusal.toStdString();
    EXPECT_EQ(topic(u"shop"_s)->Item_GetAllItems().size(), 4);

    // A filter hiding one: the visible ticked ones go, after the question.
    QTest::keyClicks(page->edtFilter, u"pen"_s);
    EXPECT_EQ(visibleRefs(), QStringList{u"PEN"_s});
    EXPECT_TRUE(page->sbtClearFilter->isVisibleTo(page.get()));
    page->sbtClearFilter->click();
    EXPECT_EQ(visibleRefs().size(), 3);
    QTest::keyClicks(page->edtFilter, u"N"_s);
    EXPECT_EQ(visibleRefs(), (QStringList{u"PEN"_s, u"INK"_s}));
    QString question;
    answer(mrOK, &question);
    page->btnDeleteProducts->click();
    EXPECT_TRUE(question.contains(u"2 products"_s)) << question.toStdString();
    EXPECT_EQ(UidsOf(topic(u"shop"_s)->Item_GetAllItems()), (QStringList{u"svc"_s, u"hid"_s}));
    EXPECT_EQ(rows(), 1);
    EXPECT_FALSE(page->vstItemsHeader->IsChecked());
}

TEST_F(ProductsPageTest, TickedRowsAllHiddenAskNothingAndDeleteNothing)
{
    open(kShop);
    page->Model()->setData(cell(0, 0), Qt::Checked, Qt::CheckStateRole);
    EXPECT_TRUE(page->btnDeleteProducts->isEnabled());
    QTest::keyClicks(page->edtFilter, u"ink"_s);
    ASSERT_EQ(visibleRefs(), QStringList{u"INK"_s});
    // No box may open: an unexpected one would fail the modal runner.
    page->btnDeleteProducts->click();
    EXPECT_EQ(topic(u"shop"_s)->Item_GetAllItems().size(), 4);
    EXPECT_TRUE(page->Model()->IsChecked(0));
}

TEST_F(ProductsPageTest, ImportAndExportOpenTheirDialogsAndAnImportRefillsTheGrid)
{
    open(kShop);
    TQxTopic *shop = topic(u"shop"_s);
    int imports = 0, exports = 0;
    bool chooseFile = false;
    EditorHooks().DialogImportCatalogs = [&](const TQxDialogImportCatalogsArgs &args) {
        ++imports;
        EXPECT_EQ(args.ACatalog, shop);
        EXPECT_FALSE(args.AAutoClose);
        TQxDialogImportCatalogsResult result;
        if (chooseFile) {
            shop->Item_Add(false, u"New"_s, QString(), u"1"_s);
            result.edtImportFilename = u"/tmp/products.csv"_s;
            result.ModalResult = mrOK;
        }
        return result;
    };
    EditorHooks().DialogExportCatalogs = [&](const TQxDialogExportCatalogsArgs &args) {
        ++exports;
        EXPECT_EQ(args.ACatalog, shop);
        return TQxDialogExportCatalogsResult{};
    };
    page->btnImportCatalog->click();
    EXPECT_EQ(rows(), 3);
    chooseFile = true;
    page->btnImportCatalog->click();
    EXPECT_EQ(imports, 2);
    EXPECT_EQ(rows(), 4);
    page->btnExportCatalog->click();
    EXPECT_EQ(exports, 1);
}

// The catalogue grid view of the topics step is this page, shown with the catalogue.
TEST_F(SiteTest, TheTopicsStepsGridViewShowsTheProductsPage)
{
    openTopics(kShop);
    RegisterStepFrame(
        30, [](QWidget *owner) -> TQxCustomMainForm * { return new TQxMainFrameBiz(owner); });
    RegisterStepFrame(
        40, [](QWidget *owner) -> TQxCustomMainForm * { return new TQxMainFrameTopics(owner); });
    auto form = std::make_unique<TQxMainForm>();
    const auto done = qScopeGuard([&form] {
        if (auto *step = qobject_cast<TQxMainFrameTopics *>(form->FramePtrFromFrameID(40)))
            step->OnBeforeClose();
        form->CloseSite(true);
        form.reset();
        RegisterStepFrame(30, {});
        RegisterStepFrame(40, {});
    });
    WriteBytes(form->WritableDataDir() + u"quorel13.ini"_s, "[General]\r\n");
    form->CreateSteps();
    auto *biz = qobject_cast<TQxMainFrameBiz *>(form->FramePtrFromFrameID(30));
    ASSERT_NE(biz, nullptr);
    auto *topics = qobject_cast<TQxMainFrameTopics *>(form->FramePtrFromFrameID(40));
    ASSERT_NE(topics, nullptr);
    form->resize(1280, 800);
    form->show();
    ASSERT_TRUE(form->OpenSite(siteFile(), false, false, false));
    topics->imgSwitchToCatalogGridViewClick();
    QCoreApplication::processEvents();
    EXPECT_EQ(form->GetActiveFrame(), biz);
    EXPECT_EQ(biz->tabECommerce->currentWidget()->objectName(), u"tabProducts"_s);
    auto *products = qobject_cast<TQxDialogProducts *>(biz->PageOfSheet(u"tabProducts"_s));
    ASSERT_NE(products, nullptr);
    ASSERT_NE(products->FCurrentTopic, nullptr);
    EXPECT_EQ(products->FCurrentTopic->GetTopicUID(), u"shop"_s);
    EXPECT_EQ(products->Model()->rowCount(), 3);

    // A double click on a picture shows the product's design page in the topics step, which
    // makes it when its browser asks for it.
    TQxSite &opened = *form->FCurrentSite;
    TQxTopic *shop = opened.GetTopicFromUID(u"shop"_s);
    const QString expected =
        opened.GetPageFN(u"design"_s, QString(), TQxPageRef(shop), shop->Item_GetAllItems().at(1));
    ASSERT_FALSE(expected.isEmpty());
    QTreeView *grid = products->vstItems;
    const QRect picture = grid->visualRect(products->Model()->index(1, pgcPicture));
    ASSERT_TRUE(picture.isValid());
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, picture.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, picture.center());
    QCoreApplication::processEvents();
    EXPECT_EQ(form->GetActiveFrame(), topics);
    ASSERT_NE(topics->PreviewView(), nullptr);
    QWebEngineView *preview = topics->PreviewView();
    QElapsedTimer waited;
    waited.start();
    while (preview->url() != DesignAddress(expected) && waited.elapsed() < 10000)
        QTest::qWait(20);
    EXPECT_EQ(preview->url().toString(), DesignAddress(expected).toString());
}

} // namespace fqxDialogProducts_test
