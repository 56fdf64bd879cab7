// The prices by quantity and the struck-through price of a product, through the dialog's
// controls: the rules' order, the refusals, the stored forms and the keys the price takes.

#include "steps/shop/fqxDialogMorePrices.h"

#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "editor/uqxEditorHooks.h"
#include "model/uqxSite.h"

#include "support/MessageAnswers.h"
#include "support/SiteFixture.h"

#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace fqxDialogMorePrices_test {

using namespace Qt::StringLiterals;

namespace {

// Gives a test a site whose currency settings put the euro sign after the amount, with two
// decimals and a comma as separator, and a dialog already holding one line, "1:10". A line is
// "quantity:price", and the first one is the base price.
class DialogMorePricesTest : public SiteTest
{
protected:
    void SetUp() override
    {
        SiteTest::SetUp();
        site = openTopics(QString(), u"<currencystring>€</currencystring><currencyformat>after"
                                     "</currencyformat><currencydecimals>2</currencydecimals>"
                                     "<decimalseparator>,</decimalseparator>"_s);
        ASSERT_TRUE(site);
        // The site is made current before the dialog is built. TearDown goes the other way,
        // dialog, pointer, site, so main.FCurrentSite does not outlive the site it points at.
        main.FCurrentSite = site.get();
        dialog = std::make_unique<TQxDialogMorePrices>(nullptr);
        dialog->SetLines({u"1:10"_s});
    }
    void TearDown() override
    {
        // An answer still queued means that an expected box did not open. It fails the test here
        // and is then cleared, so that it cannot answer a box of the next test.
        EXPECT_EQ(PendingModalAnswers(), 0);
        ClearModalAnswers();
        dialog.reset();
        main.FCurrentSite = nullptr;
        site.reset();
        SiteTest::TearDown();
    }
    // Types a rule and clicks Add (or the pencil); the refusal's text when one is expected.
    QString rule(const QString &quantity, const QString &price, bool modify = false,
                 bool refused = false)
    {
        // The answer has to be queued before the click, since a modal box holds click() until it
        // is closed. With no refusal expected the list stays empty and value(0) gives an empty
        // string.
        QStringList texts;
        if (refused)
            AnswerMessageBox(QMessageBox::Ok, &texts);
        // setText sends no key events, so a filter on typed keys is passed by and a text such as
        // "abc" reaches the check behind the button.
        dialog->edtQty->setText(quantity);
        dialog->edtQtyPrice->setText(price);
        (modify ? static_cast<QAbstractButton *>(dialog->imgModifyQtyRule) : dialog->btnAddQtyRule)
            ->click();
        return texts.value(0);
    }
    void choose(int row) { dialog->lbxPricesOnQty->setCurrentRow(row); }

    std::unique_ptr<TQxSite> site;
    std::unique_ptr<TQxDialogMorePrices> dialog;
};

TEST_F(DialogMorePricesTest, RulesGoInQuantityOrderAndAreStoredAfterTheBasePrice)
{
    EXPECT_EQ(dialog->lbxPricesOnQty->item(0)->text(),
              u"If the quantity is >= 1 then the price is = 10€"_s);
    EXPECT_TRUE(dialog->imgModifyQtyRule->isHidden());

    // 10 is entered before 5 to show that the rules are sorted by number: as text, "10" would come
    // before "5". The price 9.50 is stored as 9.5, with a point, while the list shows it as 9,5€.
    rule(u"10"_s, u"9"_s);
    rule(u"5"_s, u"9.50"_s);
    EXPECT_EQ(dialog->Lines(), (QStringList{u"1:10"_s, u"5:9.5"_s, u"10:9"_s}));
    EXPECT_EQ(dialog->lbxPricesOnQty->item(1)->text(),
              u"If the quantity is >= 5 then the price is = 9,5€"_s);
    EXPECT_EQ(dialog->lbxPricesOnQty->currentRow(), 1) << "the new rule is chosen";
    EXPECT_EQ(dialog->edtQtyPrice->text(), u"9.5"_s);
    EXPECT_FALSE(dialog->imgDeleteQtyRule->isHidden());

    // By number 0 would come before 1, but index 0 is kept for the base price and the ordering
    // starts behind it. 12.00 is stored as 12.
    rule(u"0"_s, u"12.00"_s);
    EXPECT_EQ(dialog->Lines().value(1), u"0:12"_s) << "0 goes right after the base price";

    dialog->btnOK->click();
    EXPECT_EQ(dialog->result(), mrOK);
    // The stored text joins the rules with ";" and leaves the base price "1:10" out.
    EXPECT_EQ(dialog->FPricesOnQty, u"0:12;5:9.5;10:9"_s);
}

TEST_F(DialogMorePricesTest, ExistingQuantitiesAndNoNumbersAreRefused)
{
    // The base price line holds quantity 1, so a rule for 1 counts as a duplicate.
    EXPECT_EQ(rule(u"1"_s, u"8"_s, false, true),
              u"This \"Quantity >= 1\" already exists. To update its value select it in the list "
              "and click on the \"Modify\" button."_s);
    EXPECT_EQ(rule(u""_s, u"8"_s, false, true), u"Please enter a valid value for: Quantity"_s);
    EXPECT_EQ(rule(u"3"_s, u"abc"_s, false, true), u"Please enter a valid value for: Price"_s);
    EXPECT_EQ(dialog->Lines(), QStringList{u"1:10"_s});

    rule(u"5"_s, u"9"_s);
    rule(u"10"_s, u"8"_s);
    choose(2);
    EXPECT_FALSE(rule(u"5"_s, u"7"_s, true, true).isEmpty()) << "5 exists beside the chosen 10";
    // Modify accepts the chosen rule's own quantity, so 10 may stay 10 while its price goes from 8
    // to 7.5.
    rule(u"10"_s, u"7.5"_s, true);
    EXPECT_EQ(dialog->Lines(), (QStringList{u"1:10"_s, u"5:9"_s, u"10:7.5"_s}));
    choose(0);
    EXPECT_TRUE(dialog->imgModifyQtyRule->isHidden()) << "the base price is not changed here";
    EXPECT_TRUE(rule(u"7"_s, u"7"_s, false, false).isEmpty());
    // Adding the rule for 7 moved the choice to it, so the base price is chosen again before the
    // quantity box is checked.
    choose(0);
    EXPECT_TRUE(dialog->edtQty->text().isEmpty());
    // Modify reached without a chosen rule (the pencil is hidden then) explains itself.
    QStringList texts;
    AnswerMessageBox(QMessageBox::Ok, &texts);
    dialog->btnAddQtyRuleClick(true);
    EXPECT_TRUE(texts.value(0).startsWith(u"Modification can't be applied"_s));
}

TEST_F(DialogMorePricesTest, DeletingTheLastRuleLeavesNoneChosen)
{
    rule(u"5"_s, u"9"_s);
    rule(u"10"_s, u"8"_s);
    choose(1);
    dialog->imgDeleteQtyRule->click();
    EXPECT_EQ(dialog->Lines(), (QStringList{u"1:10"_s, u"10:8"_s}));
    // Deleting row 1 moves the rule for 10 up from row 2 and chooses it, so the second click needs
    // no new choice.
    EXPECT_EQ(dialog->lbxPricesOnQty->currentRow(), 1) << "the next rule takes its place";
    dialog->imgDeleteQtyRule->click();
    EXPECT_EQ(dialog->Lines(), QStringList{u"1:10"_s});
    EXPECT_EQ(dialog->lbxPricesOnQty->selectedItems().size(), 0);
    EXPECT_TRUE(dialog->imgDeleteQtyRule->isHidden());
    dialog->btnOK->click();
    EXPECT_EQ(dialog->FPricesOnQty, QString());
}

TEST_F(DialogMorePricesTest, TheStruckThroughPriceTakesOneSignFirstAndOneSeparator)
{
    // The default locale belongs to the whole process. The guard puts it back however the test
    // ends.
    const QLocale former;
    const auto restore = qScopeGuard([&] { QLocale::setDefault(former); });
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    QLineEdit *edit = dialog->edtStrikedPrice;
    // Traced: 1 is taken, "-" is dropped because it is not first, 2 is taken, "," becomes ".", 5
    // is taken, and the second separators, the x and the last "-" are dropped.
    QTest::keyClicks(edit, u"1-2,5,.x-"_s);
    EXPECT_EQ(edit->text(), u"12.5"_s) << "the comma types the point, once";
    edit->clear();
    QTest::keyClicks(edit, u"-3.5"_s);
    EXPECT_EQ(edit->text(), u"-3.5"_s);
    // The cursor is at the front, where a sign could go, but the text already has one.
    edit->setCursorPosition(0);
    QTest::keyClicks(edit, u"-"_s);
    EXPECT_EQ(edit->text(), u"-3.5"_s);

    QTest::keyClicks(dialog->edtQty, u"1a2.5"_s);
    EXPECT_EQ(dialog->edtQty->text(), u"125"_s) << "the quantity takes digits only";
}

TEST_F(DialogMorePricesTest, TheHookGivesBothValuesOnOKOnly)
{
    TQxEditorHookScope hooks;
    InstallMorePricesDialog();
    TQxDialogMorePricesArgs args;
    args.edtStrikedPrice = u"15"_s;
    // The empty last line is dropped on the way in: the dialog lists two lines.
    args.lbxPricesOnQty = {u"1:12"_s, u"5:10"_s, u""_s};
    QueueModalAnswer([](QDialog &d) {
        auto &more = dynamic_cast<TQxDialogMorePrices &>(d);
        EXPECT_EQ(more.Lines(), (QStringList{u"1:12"_s, u"5:10"_s}));
        more.edtQty->setText(u"20"_s);
        more.edtQtyPrice->setText(u"8"_s);
        more.btnAddQtyRule->click();
        more.edtStrikedPrice->setText(u"16"_s);
        more.btnOK->click();
    });
    const TQxDialogMorePricesResult ok = OpenDialogMorePrices(args);
    EXPECT_TRUE(ok.IsOK());
    EXPECT_EQ(ok.edtStrikedPrice, u"16"_s);
    EXPECT_EQ(ok.FPricesOnQty, u"5:10;20:8"_s);

    QueueModalAnswer([](QDialog &d) {
        auto &more = dynamic_cast<TQxDialogMorePrices &>(d);
        more.edtStrikedPrice->setText(u"1"_s);
        more.btnCancel->click();
    });
    // After Cancel the typed price 1 is lost and the result equals a default one, not the values
    // passed in.
    EXPECT_EQ(OpenDialogMorePrices(args), TQxDialogMorePricesResult());
}

} // namespace

} // namespace fqxDialogMorePrices_test
