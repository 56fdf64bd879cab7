/*
 * Tests the page that links each shop product to suggested related products, on a small generated
 * catalogue. The fixture opens the site, with stored relations and settings if wanted, and shows
 * the page docked, where a check is stored at once, or as a dialog, where OK stores. Relations are
 * one text with a line per product, such as "{A}=/{B}/{C}/"; withCodes() puts the real uids in for
 * the placeholders and stored() turns them back, so expectations stay readable. A derived fixture
 * runs the same page inside the main form and its shop step.
 */
#include "steps/shop/fqxDialogRelatedProducts.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKProgramServices.h"
#include "app/fqxMainForm.h"
#include "editor/theme/fqxCaptionValueList.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "steps/shop/fqxMainFrameBiz.h"

#include "support/FileBytes.h"
#include "support/SiteFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QListWidget>
#include <QPushButton>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>

#include <memory>

#include <gtest/gtest.h>

namespace fqxDialogRelatedProducts_test {

namespace {

// The debugger lines written while the recorder lives.
class DebugLines
{
public:
    // The message handler is a plain function without user data, so the lambda captures nothing
    // and finds the list through the static pointer. That allows one recorder at a time. While it
    // lives, messages do not reach the previous handler.
    DebugLines()
    {
        s_lines = &m_lines;
        m_previous =
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &text) {
                if (s_lines)
                    s_lines->append(text);
            });
    }
    // The old handler returns before the pointer is cleared and the list dies, so no message is
    // sent to a list that is gone.
    ~DebugLines()
    {
        qInstallMessageHandler(m_previous);
        s_lines = nullptr;
    }
    // Counts lines, not occurrences: a line holding the text twice counts once.
    int count(const QString &part) const
    {
        int n = 0;
        for (const QString &line : m_lines)
            n += line.contains(part) ? 1 : 0;
        return n;
    }

private:
    // Null while no recorder lives.
    static inline QStringList *s_lines = nullptr;
    QStringList m_lines;
    QtMessageHandler m_previous = nullptr;
};

// Used for writing only. stored() reads the same value through the settings access, so it checks
// that way too.
const QString kRelations = QStringLiteral("site.shopcart.relproducts.relations");

// A catalogue with cart of the products Alpha, Beta and Gamma (uids {A}, {B} and {C} in the
// relation texts of the tests).
class RelatedProductsPageTest : public SiteTest
{
protected:
    // The titles are out of order on purpose, so that a sorted list can be told from the stored
    // one. arg() replaces every %1, so the title is also the item's uid, by which code() finds it.
    static QString ShopTopics()
    {
        QString items;
        for (const char *title : {"Gamma", "Alpha", "Beta"})
            items += QStringLiteral("<item uid=\"%1\"><brickvals><brickval uid=\"p%1\"><title>%1"
                                    "</title></brickval></brickvals></item>")
                         .arg(QLatin1StringView(title));
        return QStringLiteral("<topic uid=\"shop\" type=\"catalogue\"><general><name>Shop</name>"
                              "<useprice>1</useprice><usecart>1</usecart></general><data><items>") +
               items + QStringLiteral("</items></data></topic>");
    }
    // The page is destroyed while its site still exists, and main's pointer is cleared before the
    // site is freed.
    void TearDown() override
    {
        page.reset();
        main.FCurrentSite = nullptr;
        site.reset();
        SiteTest::TearDown();
    }
    // values: more stored values of "site.shopcart.relproducts" ("titlestyle", "h4").
    void open(const QString &relations = QString(), const QList<QStringList> &values = {},
              bool docked = true)
    {
        site = openTopics(ShopTopics());
        // Has to be set before withCodes() is called below, as code() looks the products up
        // through it.
        shown = site.get();
        // Each entry needs two strings, the name of the setting and its value.
        for (const QStringList &value : values)
            site->FXMLData->WriteString(QStringLiteral("site.shopcart.relproducts.") + value.at(0),
                                        value.at(1));
        if (!relations.isEmpty())
            site->FXMLData->WriteString(kRelations, withCodes(relations));
        // Clears what the preparing writes may have set, so that a later Modified() comes from the
        // page.
        site->SetModified(false);
        main.FCurrentSite = site.get();
        page = std::make_unique<TQxDialogRelatedProducts>(nullptr, docked);
        page->resize(900, 600);
        page->show();
        if (docked)
            page->LoadContent();
    }
    // Translates a title into the product uid that the relation texts use, which the shop derives
    // from the item. Returns an empty string for a title the catalogue lacks.
    QString code(const char *title) const
    {
        TQxTopic *shop = shown->GetTopicFromUID(QStringLiteral("shop"));
        for (TXMLTag *item : shop->Item_GetAllItems())
            if (item->GetAttr(QStringLiteral("uid")) == QLatin1StringView(title))
                return shop->ShopItem_GetPUID(item);
        return QString();
    }
    // Takes the text by value because replace() changes it in place.
    QString withCodes(QString text) const
    {
        return text.replace(QStringLiteral("{A}"), code("Alpha"))
            .replace(QStringLiteral("{B}"), code("Beta"))
            .replace(QStringLiteral("{C}"), code("Gamma"));
    }
    // The stored relations with the uids written {A}, {B}, {C}.
    QString stored() const
    {
        QString text = QxSettings::Get(*shown, TQxSite::kRowRelatedProductsRelations);
        return text.replace(code("Alpha"), QStringLiteral("{A}"))
            .replace(code("Beta"), QStringLiteral("{B}"))
            .replace(code("Gamma"), QStringLiteral("{C}"));
    }
    // An entry's text holds more than the title, the uid among it, so the title is cut out before
    // comparing. Returns null if no entry has it.
    static QListWidgetItem *entry(const QListWidget *list, const char *title)
    {
        for (int i = 0; i < list->count(); ++i)
            if (ProductEntryTitle(list->item(i)->text()) == QLatin1StringView(title))
                return list->item(i);
        return nullptr;
    }
    // Clicks the product in the left list as the user does.
    void choose(const char *title)
    {
        // A failed ASSERT leaves only this helper, not the test that called it.
        QListWidgetItem *item = entry(page->lbxProducts, title);
        ASSERT_NE(item, nullptr) << title;
        QTest::mouseClick(page->lbxProducts->viewport(), Qt::LeftButton, {},
                          page->lbxProducts->visualItemRect(item).center());
        ASSERT_EQ(page->lbxProducts->currentItem(), item);
    }
    // Clicks the check box of the suggestion as the user does.
    void clickCheck(const char *title)
    {
        QListWidget *list = page->lbxRelProducts;
        QListWidgetItem *item = entry(list, title);
        ASSERT_NE(item, nullptr) << title;
        // The place of the check box depends on the style, so the style is asked for it with an
        // option set up like the one of the drawn row.
        QStyleOptionViewItem option;
        option.initFrom(list->viewport());
        option.rect = list->visualItemRect(item);
        // Without this feature the style takes the row for one without a check box and gives no
        // usable rectangle.
        option.features |= QStyleOptionViewItem::HasCheckIndicator;
        const QRect box =
            list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list);
        // Apart from the last click: two quick clicks on one box would be a double click.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, box.center(), 600);
    }
    // Titles come in list order, not in the order of the clicks.
    QStringList checked() const
    {
        QStringList titles;
        for (int i = 0; i < page->lbxRelProducts->count(); ++i)
            if (page->lbxRelProducts->item(i)->checkState() == Qt::Checked)
                titles << ProductEntryTitle(page->lbxRelProducts->item(i)->text());
        return titles;
    }
    bool mirrorSetting() const
    {
        // A missing entry counts as switched on, as the default here is true.
        return ProgramServices().Settings().ReadBool(QStringLiteral("DlgRelProducts"),
                                                     QStringLiteral("Mirror"), true);
    }

    std::unique_ptr<TQxSite> site;
    // The site the page shows.
    TQxSite *shown = nullptr;
    // Declared after the site, so it is destroyed before it.
    std::unique_ptr<TQxDialogRelatedProducts> page;
};

} // namespace

TEST_F(RelatedProductsPageTest, ListsShowTheSortedProductsAndTheFirstIsChosen)
{
    // Alpha sorts first and is chosen on loading, so its suggestion Gamma must be ticked without a
    // click.
    open(QStringLiteral("{A}=/{C}/\r\n"));
    QStringList titles;
    for (int i = 0; i < page->lbxRelProducts->count(); ++i)
        titles << ProductEntryTitle(page->lbxRelProducts->item(i)->text());
    EXPECT_EQ(titles, QStringList({"Alpha", "Beta", "Gamma"}));
    EXPECT_EQ(page->lbxProducts->count(), 3);
    EXPECT_EQ(page->lbxProducts->currentRow(), 0);
    EXPECT_EQ(checked(), QStringList({"Gamma"}));
    EXPECT_FALSE(page->btnOK->isVisible());
    EXPECT_EQ(page->lblImageSize->text(), QStringLiteral("Image size"));
    EXPECT_EQ(page->lblTitleSample->text().left(2), QStringLiteral("( "));
    // Loading fills the widgets without writing anything back.
    EXPECT_FALSE(site->Modified());
}

TEST_F(RelatedProductsPageTest, WithMirrorACheckLinksBothWaysAndTheUncheckUndoesBoth)
{
    // Created before the page, so messages from its loading are recorded as well.
    DebugLines lines;
    open();
    ASSERT_TRUE(page->chkMirror->isChecked());
    choose("Alpha");
    clickCheck("Beta");
    // One check writes two lines, Alpha to Beta and Beta to Alpha, each ending in CR LF, yet
    // reports the change once.
    EXPECT_EQ(stored(), QStringLiteral("{A}=/{B}/\r\n{B}=/{A}/\r\n"));
    EXPECT_TRUE(site->Modified());
    EXPECT_EQ(lines.count(QStringLiteral("SetRelatedProductsModified() called!")), 1);
    EXPECT_TRUE(mirrorSetting());

    choose("Beta");
    EXPECT_EQ(checked(), QStringList({"Alpha"}));
    // Unchecking from the other side removes both directions. Both lines are then without
    // suggestions and are dropped, so the text is empty.
    clickCheck("Alpha");
    EXPECT_TRUE(checked().isEmpty());
    EXPECT_EQ(stored(), QString());
    choose("Alpha");
    EXPECT_TRUE(checked().isEmpty());
}

TEST_F(RelatedProductsPageTest, WithoutMirrorOnlyTheChosenProductGetsTheLink)
{
    open();
    // The box starts ticked, so the click switches mirroring off, and the setting is saved at
    // once.
    page->chkMirror->click();
    EXPECT_FALSE(mirrorSetting());
    choose("Alpha");
    clickCheck("Beta");
    clickCheck("Gamma");
    // A further suggestion is appended to the product's own line; Beta and Gamma get no line.
    EXPECT_EQ(stored(), QStringLiteral("{A}=/{B}/{C}/\r\n"));
    choose("Beta");
    EXPECT_TRUE(checked().isEmpty());

    // The box is read again at the next showing.
    page->LoadContent();
    EXPECT_FALSE(page->chkMirror->isChecked());
}

TEST_F(RelatedProductsPageTest, AProductCheckedForItselfStoresNothingAndStaysUnchecked)
{
    DebugLines lines;
    open();
    choose("Alpha");
    // Alpha is both the chosen product and the suggestion. The box springs back, and neither the
    // text nor the modified flag changes.
    clickCheck("Alpha");
    EXPECT_TRUE(checked().isEmpty());
    EXPECT_EQ(stored(), QString());
    EXPECT_FALSE(site->Modified());
    EXPECT_EQ(lines.count(QStringLiteral("SetRelatedProductsModified() called!")), 0);
}

TEST_F(RelatedProductsPageTest, SuggestionsThatAllVanishedShowNothingAndGoAtTheNextSave)
{
    // No product has the uids GONE01 and GONE02. Beta's line consists of them alone, while Gamma's
    // also names Alpha.
    open(QStringLiteral("{B}=/GONE01/GONE02/\r\n{C}=/GONE01/{A}/\r\n"));
    // With mirroring off, the check below adds nothing to Beta's line.
    page->chkMirror->click();
    choose("Beta");
    EXPECT_TRUE(checked().isEmpty());
    // Kept until something is saved.
    EXPECT_TRUE(stored().contains(QStringLiteral("{B}=")));
    choose("Gamma");
    EXPECT_EQ(checked(), QStringList({"Alpha"}));
    clickCheck("Beta");
    // The save drops Beta's line, since none of its suggestions exists. Gamma's line has a living
    // one and is kept whole, GONE01 included, with Beta appended.
    EXPECT_EQ(stored(), QStringLiteral("{C}=/GONE01/{A}/{B}/\r\n"));
}

TEST_F(RelatedProductsPageTest, SearchBoxesChooseTheFirstEntryHoldingTheText)
{
    open(QStringLiteral("{C}=/{B}/\r\n"));
    // Case does not matter: "GAM" finds Gamma. Choosing through the box also shows that product's
    // suggestions.
    QTest::keyClicks(page->edtFilter, QStringLiteral("GAM"));
    EXPECT_EQ(ProductEntryTitle(page->lbxProducts->currentItem()->text()), QStringLiteral("Gamma"));
    EXPECT_EQ(checked(), QStringList({"Beta"}));
    // The uid is part of the searched text.
    page->edtFilter->clear();
    QTest::keyClicks(page->edtFilter, code("Beta").toLower());
    EXPECT_EQ(ProductEntryTitle(page->lbxProducts->currentItem()->text()), QStringLiteral("Beta"));

    // The keys are added to the uid still in the box, and the joined text matches no entry, so the
    // choice is cleared.
    QTest::keyClicks(page->edtFilter, QStringLiteral("zzz"));
    EXPECT_EQ(page->lbxProducts->currentItem(), nullptr);
    EXPECT_TRUE(checked().isEmpty());
    // With no product chosen a check does not stay and stores nothing.
    clickCheck("Alpha");
    EXPECT_TRUE(checked().isEmpty());
    EXPECT_EQ(stored(), QStringLiteral("{C}=/{B}/\r\n"));

    // The second box searches the suggestions and moves the current row of the right list.
    QTest::keyClicks(page->edtFilterRel, QStringLiteral("alp"));
    EXPECT_EQ(ProductEntryTitle(page->lbxRelProducts->currentItem()->text()),
              QStringLiteral("Alpha"));
}

TEST_F(RelatedProductsPageTest, TitleStyleAndPictureSizeAreShownAndWritten)
{
    // A null stored value means the setting is not written at all; shown is the expected index,
    // with -1 for an empty choice.
    struct Case
    {
        const char *stored;
        int shown;
    };
    // The index is the heading's digit less 2: h4 gives 2 and h6 gives 4. With nothing stored the
    // first entry shows. The comparison minds case, so "H4" finds no entry, just like "p".
    const Case cases[] = {{nullptr, 0}, {"h4", 2}, {"h6", 4}, {"H4", -1}, {"p", -1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "none");
        open(QString(),
             c.stored ? QList<QStringList>{{"titlestyle", c.stored}} : QList<QStringList>{});
        EXPECT_EQ(page->cbxRelProdTitleStyle->count(), 5);
        EXPECT_EQ(page->cbxRelProdTitleStyle->currentIndex(), c.shown);
    }
    EXPECT_EQ(page->cbxImageSize->currentIndex(), 0);
    // A style the list does not offer stays through a save of the page.
    choose("Alpha");
    clickCheck("Beta");
    EXPECT_EQ(QxSettings::Get(*site, TQxSite::kRowRelatedProductsTitleStyle), QStringLiteral("p"));

    // A stored 0 selects the second entry, so the Up key below leads back to the first, the small
    // image. The title style is not stored, so Down goes from the first entry to h3.
    open(QString(), {{"usesmallimage", "0"}});
    EXPECT_EQ(page->cbxImageSize->currentIndex(), 1);
    page->cbxRelProdTitleStyle->setFocus();
    QTest::keyClick(page->cbxRelProdTitleStyle, Qt::Key_Down);
    EXPECT_EQ(QxSettings::Get(*site, TQxSite::kRowRelatedProductsTitleStyle), QStringLiteral("h3"));
    page->cbxImageSize->setFocus();
    QTest::keyClick(page->cbxImageSize, Qt::Key_Up);
    EXPECT_TRUE(QxSettings::Get(*site, TQxSite::kRowRelatedProductsSmallImage));
    EXPECT_TRUE(site->Modified());
}

TEST_F(RelatedProductsPageTest, AsADialogItWritesOnOkOnly)
{
    open(QString(), {}, false);
    EXPECT_TRUE(page->btnOK->isVisible());
    // The dialog has its products without a call of LoadContent() by the fixture.
    EXPECT_EQ(page->lbxProducts->count(), 3);
    choose("Alpha");
    clickCheck("Gamma");
    EXPECT_EQ(stored(), QString());
    EXPECT_FALSE(site->Modified());
    page->btnOK->click();
    // Mirroring is on by default, so OK writes the link in both directions.
    EXPECT_EQ(stored(), QStringLiteral("{A}=/{C}/\r\n{C}=/{A}/\r\n"));
    EXPECT_TRUE(site->Modified());
}

// Here the main form opens its own site, and the page belongs to the shop step's frame instead of
// the fixture.
class RelatedProductsInShopStepTest : public RelatedProductsPageTest
{
protected:
    void TearDown() override
    {
        // The form is null if the test ended before creating it. Its site is closed while the form
        // still exists.
        if (form) {
            form->CloseSite(true);
            form.reset();
        }
        // The registration outlives the form, so an empty factory takes its place and later tests
        // do not get this frame.
        RegisterStepFrame(30, {});
        RelatedProductsPageTest::TearDown();
    }
    std::unique_ptr<TQxMainForm> form;
};

TEST_F(RelatedProductsInShopStepTest, TheStepDocksThePageAndLoadsItWhenShown)
{
    // The returned site is not kept: the form opens the file itself further down.
    openTopics(ShopTopics());
    // Must come before CreateSteps(), which builds the frame for id 30 from it.
    RegisterStepFrame(
        30, [](QWidget *owner) -> TQxCustomMainForm * { return new TQxMainFrameBiz(owner); });
    form = std::make_unique<TQxMainForm>();
    WriteBytes(form->WritableDataDir() + QStringLiteral("quorel13.ini"), "[General]\r\n");
    form->CreateSteps();
    auto *frame = qobject_cast<TQxMainFrameBiz *>(form->FramePtrFromFrameID(30));
    ASSERT_NE(frame, nullptr);
    auto *docked = qobject_cast<TQxDialogRelatedProducts *>(
        frame->PageOfSheet(QStringLiteral("tabRelproducts")));
    ASSERT_NE(docked, nullptr);
    EXPECT_TRUE(docked->FCreateAsFrame);
    EXPECT_EQ(docked->objectName(), QStringLiteral("tabRelproducts_form"));
    form->resize(1280, 800);
    form->show();
    ASSERT_TRUE(form->OpenSite(siteFile(), false, false, false));
    // From here on code() and withCodes() look the products up in the form's site.
    shown = form->FCurrentSite;
    // Written after the site is open but before the page is shown; the empty list below proves
    // that the page has not loaded yet, so it must pick this up when it is shown.
    shown->FXMLData->WriteString(kRelations, withCodes(QStringLiteral("{A}=/{B}/\r\n")));
    EXPECT_EQ(docked->lbxProducts->count(), 0);

    form->GotoFrame(30, 13);
    QCoreApplication::processEvents();
    EXPECT_EQ(frame->tabECommerce->currentWidget()->objectName(), QStringLiteral("tabRelproducts"));
    ASSERT_EQ(docked->lbxProducts->count(), 3);
    EXPECT_EQ(docked->lbxProducts->currentRow(), 0);
    int checks = 0;
    for (int i = 0; i < docked->lbxRelProducts->count(); ++i)
        checks += docked->lbxRelProducts->item(i)->checkState() == Qt::Checked ? 1 : 0;
    // Alpha, the first product, is chosen on loading, and Beta is its single suggestion.
    EXPECT_EQ(checks, 1);
}

} // namespace fqxDialogRelatedProducts_test
