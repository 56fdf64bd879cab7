/*
 * Drives the rebates page of the shop step with simulated keys and clicks and compares what the
 * widgets show with what lies in the site's XML. The fixture's open() builds a site from coupon
 * fragments, makes it the current site and creates the page on it, docked, where edits reach the
 * XML at once, or as a dialog, where they wait for OK. The list and the XML are read by separate
 * helpers, so a display error and a storage error fail apart. Warnings come in modal boxes, so
 * their answer is queued before the action that raises them.
 */
#include "steps/shop/fqxDialogRebates.h"

#include "SharedUni/sNKXML.h"
#include "SharedUni/widgets/sNKHTMLText.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "app/uqxMainServicesUI.h"
#include "model/uqxSite.h"
#include "steps/shop/fqxMainFrameBiz.h"

#include "support/SiteFixture.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QDateTimeEdit>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTime>
#include <QToolButton>
#include <QTreeWidget>

#include <memory>

namespace fqxDialogRebates_test {

using namespace Qt::StringLiterals;

namespace {

// Both arguments go into the XML as they are, so markup characters in a code must come already
// escaped. An empty code gives an empty codename, which the page treats as an automatic rebate.
QString Coupon(const QString &code, const QString &more = {})
{
    return u"<coupon used=\"yes\"><codename>"_s + code + u"</codename>"_s + more + u"</coupon>"_s;
}

class RebatesPageTest : public SiteTest
{
protected:
    // The page goes first, while the site it shows still exists, and the plain pointer in main is
    // cleared before its site is freed. Answers a test left queued are dropped so that they cannot
    // meet a box of the next test.
    void TearDown() override
    {
        page.reset();
        main.FCurrentSite = nullptr;
        site.reset();
        ClearModalAnswers();
        SiteTest::TearDown();
    }
    // coupons and options are raw XML; options land directly under "rebates", beside "enabled".
    // May be called more than once in a test, and then takes the former page and site down first,
    // in the order TearDown uses.
    void open(const QString &coupons, const QString &options = {}, bool docked = true)
    {
        page.reset();
        main.FCurrentSite = nullptr;
        site.reset();
        // The currency string ends in a space, which the list shows as stored ("EUR ") while the
        // labels show "(EUR)". Two decimals turn a value of 5 into "5.00".
        site = openSite(u"<general><lcid>1033</lcid><currencystring>EUR </currencystring>"
                        "<currencydecimals>2</currencydecimals></general>"
                        "<shopcart><rebates><enabled>1</enabled>"_s +
                        options + u"<coupons>"_s + coupons + u"</coupons></rebates></shopcart>"_s);
        main.FCurrentSite = site.get();
        page = std::make_unique<TQxDialogRebates>(nullptr, docked);
        page->resize(1000, 650);
        page->show();
        if (docked)
            page->LoadContent();
    }
    // Reads one column from top to bottom: 0 holds the code, 1 the value and 2 the unit.
    QStringList shown(int column = 0) const
    {
        QStringList list;
        for (int i = 0; i < page->vstRebates->topLevelItemCount(); ++i)
            list << page->vstRebates->topLevelItem(i)->text(column);
        return list;
    }
    // Keeps document order, so a comparison also proves in which order the page wrote the coupons.
    QStringList storedCodes() const
    {
        QStringList list;
        if (const TXMLTag *coupons = site->FXMLData->FindTag(u"site.shopcart.rebates.coupons"_s))
            for (const TXMLTag *coupon : coupons->FindTags(u"coupon"_s))
                list << coupon->ReadString(u"codename"_s);
        return list;
    }
    // Gives null for an index past the end. Tests ask again after each edit instead of keeping the
    // pointer, as a save may replace the elements.
    const TXMLTag *stored(int index) const
    {
        const TXMLTag *coupons = site->FXMLData->FindTag(u"site.shopcart.rebates.coupons"_s);
        return coupons ? coupons->FindTags(u"coupon"_s).value(index) : nullptr;
    }
    // The row must exist. The click goes to the viewport because visualItemRect() answers in
    // viewport coordinates.
    void select(int row)
    {
        QTreeWidgetItem *item = page->vstRebates->topLevelItem(row);
        const QRect rect = page->vstRebates->visualItemRect(item);
        QTest::mouseClick(page->vstRebates->viewport(), Qt::LeftButton, {}, rect.center());
    }
    // Replaces a field's text by typing.
    void type(QLineEdit *edit, const QString &text)
    {
        // With everything selected the first key replaces the old text. Each key is an edit of its
        // own, so the page also handles the texts on the way: "abc" passes through "a" and "ab".
        // An empty text sends no keys, hence the Backspace.
        edit->setFocus();
        edit->selectAll();
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Backspace);
        else
            QTest::keyClicks(edit, text);
    }
    // Answers the next message box with OK, keeping its text.
    void expectWarning(QString &text)
    {
        // The answer holds a reference to the caller's string, so a test that may leave it unused
        // must call ClearModalAnswers() before the string goes out of scope. If no box came, the
        // string stays empty. A dialog of another class makes the cast throw.
        QueueModalAnswer([&text](QDialog &dialog) {
            auto &box = dynamic_cast<TQxDialogSME &>(dialog);
            text = box.htmlLabel->Text();
            box.btnOK->click();
        });
    }

    // Declared before the page, so that even without TearDown the page would be destroyed first.
    std::unique_ptr<TQxSite> site;
    std::unique_ptr<TQxDialogRebates> page;
};

} // namespace

TEST_F(RebatesPageTest, ANewRebateIsNumberedAfterTheRowsAndCopiesThePanel)
{
    // B10 is stored first, so the sorted list differs from the stored order.
    open(Coupon(u"B10"_s, u"<type>percent</type><value>10</value>"_s) +
         Coupon(u"A5"_s, u"<value>5</value>"_s));
    EXPECT_EQ(shown(), (QStringList{u"A5"_s, u"B10"_s})) << "sorted by code";
    EXPECT_EQ(page->edtRebateCode->text(), u"A5"_s) << "the first row is shown";
    // A5 has no type and counts as a fixed amount, shown with the currency and its decimals; the
    // percent value stays plain.
    EXPECT_EQ(shown(1), (QStringList{u"5.00"_s, u"10"_s}));
    EXPECT_EQ(shown(2), (QStringList{u"EUR "_s, u"%"_s}));

    // Two rows exist, so the new code ends in 3. Its value 5 comes from A5, the rebate in the
    // panel at the click.
    page->btnAddRebate->click();
    EXPECT_EQ(shown(), (QStringList{u"A5"_s, u"B10"_s, u"COUPON3"_s}));
    EXPECT_EQ(page->edtRebateCode->text(), u"COUPON3"_s);
    EXPECT_EQ(page->edtRebateLabel->text(), u"Rebate description"_s);
    EXPECT_EQ(storedCodes(), (QStringList{u"A5"_s, u"B10"_s, u"COUPON3"_s}));
    EXPECT_EQ(stored(2)->ReadString(u"value"_s), u"5"_s) << "the panel's values are copied";
    EXPECT_EQ(stored(2)->GetAttr(u"used"_s), u"yes"_s);

    // Typing a code saves it whole, and the row moves to its place.
    type(page->edtRebateCode, u"AA"_s);
    // The first key makes the code "A", which sorts before A5, the second "AA", which sorts after
    // it. Selection and edit field have to follow the row while it moves.
    EXPECT_EQ(storedCodes(), (QStringList{u"A5"_s, u"AA"_s, u"B10"_s}));
    EXPECT_EQ(page->SelectedRebate(), 1);
    EXPECT_EQ(page->edtRebateCode->text(), u"AA"_s);
}

TEST_F(RebatesPageTest, ADuplicateCodeWarnsAndSavesNothingUntilChanged)
{
    open(Coupon(u"COUPON3"_s) + Coupon(u"X"_s));
    select(1);
    QString told;
    // Typing COUPON needs no answer, so this one stays in the queue. The next call adds another
    // for the same string, and it does not matter which of them is used.
    expectWarning(told);
    type(page->edtRebateCode, u"COUPON"_s);
    EXPECT_TRUE(told.isEmpty()) << "COUPON is no duplicate";
    expectWarning(told);
    QTest::keyClicks(page->edtRebateCode, u"3"_s);
    EXPECT_EQ(told, u"The coupon code COUPON3 is used more than once in your rebate list."_s);
    // The last accepted text was COUPON; the final 3 is refused and stays in the edit field only.
    EXPECT_EQ(storedCodes(), (QStringList{u"COUPON"_s, u"COUPON3"_s}));

    // Other changes of the page are refused too, each with the warning.
    told.clear();
    expectWarning(told);
    page->chkDisplayOrderRebate->click();
    EXPECT_FALSE(told.isEmpty());
    EXPECT_EQ(storedCodes(), (QStringList{u"COUPON"_s, u"COUPON3"_s}));

    // COUPON3B is unique again, so the whole pending text is saved and now sorts after COUPON3.
    QTest::keyClicks(page->edtRebateCode, u"B"_s);
    EXPECT_EQ(storedCodes(), (QStringList{u"COUPON3"_s, u"COUPON3B"_s}));
    ClearModalAnswers();
}

// A code read from the site is shown as text in the warning, never as markup.
TEST_F(RebatesPageTest, TheWarningShowsACodeAsText)
{
    // Once parsed, both codes read "<b>X". The warning is an HTML text, so its source must hold
    // the entities for the reader to see the brackets.
    open(Coupon(u"&lt;b&gt;X"_s) + Coupon(u"&lt;b&gt;X"_s));
    QString told;
    expectWarning(told);
    page->chkDisplayOrderRebate->click();
    EXPECT_EQ(told, u"The coupon code &lt;b&gt;X is used more than once in your rebate list."_s);
    ClearModalAnswers();
}

TEST_F(RebatesPageTest, CodesDifferingInCaseAreOneCodeUnlessCaseSensitive)
{
    for (const bool sensitive : {false, true}) {
        open(Coupon(u"ABC"_s) + Coupon(u"Z"_s),
             sensitive ? u"<casesensitive>1</casesensitive>"_s : QString());
        select(1);
        QString told;
        expectWarning(told);
        type(page->edtRebateCode, u"abc"_s);
        // Drops the answer the case-sensitive round leaves over, before the string of this round
        // ends.
        ClearModalAnswers();
        if (sensitive) {
            EXPECT_TRUE(told.isEmpty());
            EXPECT_EQ(storedCodes(), (QStringList{u"ABC"_s, u"abc"_s}));
        } else {
            EXPECT_EQ(told, u"The coupon code abc is used more than once in your rebate list."_s);
            // "a" and "ab" were saved on the way; only the third key made a duplicate of ABC, so
            // "ab" remains.
            EXPECT_EQ(storedCodes(), (QStringList{u"ABC"_s, u"ab"_s}));
        }
    }
}

TEST_F(RebatesPageTest, TypedValuesAreNormalizedAndOnlyAllowedKeysPass)
{
    open(Coupon(u"P"_s, u"<type>percent</type><value>10</value>"_s));
    // A percent rebate is capped at 99. For a shipping rebate, below, the same 150 passes, and the
    // former type moves to "shippingtype".
    type(page->edtRebateValue, u"150"_s);
    EXPECT_EQ(page->edtRebateValue->text(), u"99"_s);
    EXPECT_EQ(stored(0)->ReadString(u"value"_s), u"99"_s);
    page->chkRebateShipping->click();
    type(page->edtRebateValue, u"150"_s);
    EXPECT_EQ(stored(0)->ReadString(u"type"_s), u"shipping"_s);
    EXPECT_EQ(stored(0)->ReadString(u"shippingtype"_s), u"percent"_s);
    EXPECT_EQ(stored(0)->ReadString(u"value"_s), u"150"_s);
    EXPECT_EQ(shown(2), QStringList{u"% \U0001F4E6"_s});

    // Letters never reach the number fields; "-" only first, one "." only.
    type(page->edtRebateMinAmount, u"1a-2.5.0"_s);
    // The "a", the "-" after a digit and the second "." are dropped, which leaves 12.50. The field
    // keeps the typed zero while the XML gets the shortest form, 12.5.
    EXPECT_EQ(page->edtRebateMinAmount->text(), u"12.50"_s);
    EXPECT_EQ(stored(0)->ReadString(u"minamount"_s), u"12.5"_s);
    type(page->edtRebateCode, u"a b#~{C"_s);
    EXPECT_EQ(page->edtRebateCode->text(), u"abC"_s);
}

TEST_F(RebatesPageTest, QuantityIsOfferedOnlyWithProducts)
{
    open(Coupon(u"A"_s) + Coupon(u"Q"_s, u"<type>qte</type><value>1</value><minamount>3</minamount>"
                                         "<scope>PEN*</scope>"_s));
    EXPECT_EQ(page->cbxRebateType->count(), 2);
    EXPECT_EQ(page->lblRebateValue->text(), u"Amount (EUR)"_s);
    EXPECT_EQ(page->lblRebateMinAmount->text(), u"Min. order amount (EUR)"_s);
    select(1);
    EXPECT_EQ(page->cbxRebateType->count(), 3);
    EXPECT_EQ(page->cbxRebateType->currentText(), u"Quantity"_s);
    EXPECT_EQ(page->lblRebateValue->text(), u"Qty. offered"_s);
    EXPECT_EQ(page->lblRebateMinAmount->text(), u"Qty. required"_s);

    // Without a scope the quantity type is not offered, so the rebate falls back to the first type
    // and is stored as "fixed".
    type(page->edtRebateScope, QString());
    EXPECT_EQ(page->cbxRebateType->count(), 2);
    EXPECT_EQ(page->cbxRebateType->currentIndex(), 0);
    EXPECT_EQ(stored(1)->ReadString(u"type"_s), u"fixed"_s);
    EXPECT_EQ(stored(1)->ReadString(u"scope"_s), QString());

    QTest::keyClicks(page->edtRebateScope, u"X"_s);
    EXPECT_EQ(page->cbxRebateType->count(), 3);
    // A new scope brings the entry back but not the earlier choice.
    EXPECT_EQ(page->cbxRebateType->currentIndex(), 0);
}

TEST_F(RebatesPageTest, SwitchedOffKindsAreGreyAndItalic)
{
    // The rebate without a code sorts first, so row 0 is the automatic one and row 1 the coupon.
    open(Coupon({}) + Coupon(u"C"_s), u"<globalenabled>0</globalenabled>"_s);
    const auto grey = [this](int row) {
        QTreeWidgetItem *item = page->vstRebates->topLevelItem(row);
        return item->foreground(0).color() == QColor(0xC0, 0xC0, 0xC0) && item->font(3).italic();
    };
    EXPECT_TRUE(grey(0)) << "automatic rebates are off";
    EXPECT_FALSE(grey(1));
    page->chkRebateGlobalEnabled->click();
    page->chkRebateCouponEnabled->click();
    EXPECT_FALSE(grey(0));
    EXPECT_TRUE(grey(1)) << "coupon rebates are off";
    // Each default is the opposite of the expected value, so a missing element fails the check
    // too.
    EXPECT_TRUE(site->FXMLData->ReadBool(u"site.shopcart.rebates.globalenabled"_s, false));
    EXPECT_FALSE(site->FXMLData->ReadBool(u"site.shopcart.rebates.couponenabled"_s, true));

    page->chkShopcartRebateEnabled->click();
    EXPECT_FALSE(page->vstRebates->isEnabled());
    EXPECT_FALSE(page->edtRebateCode->isEnabled());
    EXPECT_FALSE(site->FXMLData->ReadBool(u"site.shopcart.rebates.enabled"_s, true));
    // Switched off, the switch still answers, also after the page is loaded again.
    page->LoadContent();
    EXPECT_TRUE(page->chkShopcartRebateEnabled->isEnabled());
    page->chkShopcartRebateEnabled->click();
    EXPECT_TRUE(page->vstRebates->isEnabled());
    EXPECT_TRUE(site->FXMLData->ReadBool(u"site.shopcart.rebates.enabled"_s, false));
}

TEST_F(RebatesPageTest, ADateIsStoredOnlyWhileItsBoxIsTicked)
{
    open(Coupon(u"A"_s));
    EXPECT_FALSE(page->dtpRebateStartDate->isEnabled());
    page->chkRebateStartDate->click();
    EXPECT_TRUE(page->dtpRebateStartDate->isEnabled());
    ASSERT_NE(stored(0)->FindTag(u"startdate"_s), nullptr);
    // Set by code, not typed: the change alone must make the page save.
    page->dtpRebateStartDate->setDateTime(QDateTime(QDate(2027, 3, 4), QTime(5, 6, 7)));
    EXPECT_EQ(stored(0)->ReadInteger(u"startdate.year"_s, 0), 2027);
    EXPECT_EQ(stored(0)->ReadInteger(u"startdate.day"_s, 0), 4);
    EXPECT_EQ(stored(0)->FindTag(u"enddate"_s), nullptr);

    page->chkRebateStartDate->click();
    EXPECT_FALSE(page->dtpRebateStartDate->isEnabled());
    EXPECT_EQ(stored(0)->FindTag(u"startdate"_s), nullptr) << "no date, no element";
}

TEST_F(RebatesPageTest, DeletingSelectsTheNeighbourOrClearsThePanel)
{
    open(Coupon(u"A"_s) + Coupon(u"B"_s) + Coupon(u"C"_s));
    // After the last row the selection goes up to B; after the first it stays at the top, where B
    // has moved in.
    select(2);
    page->lylDeleteRebate->click();
    EXPECT_EQ(page->SelectedRebate(), 1);
    EXPECT_EQ(page->edtRebateCode->text(), u"B"_s);
    select(0);
    page->lylDeleteRebate->click();
    EXPECT_EQ(page->edtRebateCode->text(), u"B"_s) << "the row after the deleted one";
    page->lylDeleteRebate->click();
    EXPECT_EQ(storedCodes(), QStringList());
    EXPECT_FALSE(page->pnlRebate->isEnabled());
    EXPECT_FALSE(page->lylDeleteRebate->isEnabled());
    EXPECT_TRUE(page->edtRebateCode->text().isEmpty());
}

TEST_F(RebatesPageTest, AsADialogADuplicateKeepsItOpenAndOkWrites)
{
    open(Coupon(u"A"_s) + Coupon(u"B"_s), {}, false);
    select(1);
    type(page->edtRebateCode, u"A"_s);
    EXPECT_EQ(storedCodes(), (QStringList{u"A"_s, u"B"_s})) << "a dialog writes on OK only";
    // While typing, a dialog marks the duplicate row red and raises no box; the warning waits for
    // OK.
    EXPECT_EQ(page->vstRebates->topLevelItem(1)->foreground(0).color(), QColor(Qt::red));
    QString told;
    expectWarning(told);
    page->btnOK->click();
    EXPECT_FALSE(told.isEmpty());
    EXPECT_TRUE(page->isVisible());
    EXPECT_EQ(storedCodes(), (QStringList{u"A"_s, u"B"_s}));
    QTest::keyClicks(page->edtRebateCode, u"2"_s);
    page->btnOK->click();
    EXPECT_EQ(page->result(), int(QDialog::Accepted));
    EXPECT_EQ(storedCodes(), (QStringList{u"A"_s, u"A2"_s}));
}

TEST_F(RebatesPageTest, TheShopStepDocksAndLoadsThePage)
{
    open(Coupon(u"A"_s));
    // Only the fixture's page goes; its site stays current for the frame to show.
    page.reset();
    TQxMainFrameBiz frame;
    auto *docked = qobject_cast<TQxDialogRebates *>(frame.PageOfSheet(u"tabRebates"_s));
    ASSERT_NE(docked, nullptr);
    EXPECT_TRUE(docked->FCreateAsFrame);
    // Creating the frame does not fill the page; the submenu click does.
    EXPECT_EQ(docked->vstRebates->topLevelItemCount(), 0);
    frame.OnSubmenuClick(frame.MenuEntryOfTag(12));
    EXPECT_EQ(docked->vstRebates->topLevelItemCount(), 1);
}

} // namespace fqxDialogRebates_test
