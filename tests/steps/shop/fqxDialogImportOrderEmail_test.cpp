// The stock update from an order e-mail through its controls: an order taken from the clipboard
// onto the rows page, the new quantities, the refusals and the skip question, what is written,
// the clipboard after the update, and the shop dialogs' entry that opens it.

#include "steps/shop/fqxDialogImportOrderEmail.h"

#include "SharedUni/sNKXML.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "model/uqxSite.h"
#include "steps/shop/uqxShopDialogs.h"

#include "support/MessageAnswers.h"
#include "support/OrderEmailFixture.h"
#include "support/SiteFixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStringList>
#include <QTest>
#include <QTreeWidget>

#include <memory>

namespace fqxDialogImportOrderEmail_test {

using namespace Qt::StringLiterals;
using namespace OrderEmailFixture;

namespace {

// The rows of the list: their five columns joined by "|".
QStringList Rows(const QTreeWidget &list)
{
    QStringList rows;
    for (int i = 0; i < list.topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = list.topLevelItem(i);
        QStringList cells;
        for (int c = 0; c < 5; ++c)
            cells << item->text(c);
        rows << cells.join(u'|');
    }
    return rows;
}

void SetClipboard(const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
}

class ImportOrderEmailTest : public SiteTest
{
protected:
    void SetUp() override
    {
        SiteTest::SetUp();
        site = openSite(ShopTopics());
        ASSERT_TRUE(site);
        site->SetModified(false);
        main.FCurrentSite = site.get();
        SetClipboard(QString());
    }
    void TearDown() override
    {
        ClearModalAnswers();
        main.FCurrentSite = nullptr;
        site.reset();
        SiteTest::TearDown();
    }
    QString quantityOf(const QString &uid) const
    {
        return Product(*site, uid)->ReadString(u"shopinfo.quantity"_s);
    }
    Line line(const char *uid, const char *quantity, const QString &choices = QString()) const
    {
        return {u"code-"_s + QLatin1String(uid), u"The "_s + QLatin1String(uid),
                QLatin1String(quantity), Reference(*site, QLatin1String(uid), choices)};
    }
    std::unique_ptr<TQxDialogImportOrderEmail> open()
    {
        auto d = std::make_unique<TQxDialogImportOrderEmail>(nullptr, site.get());
        d->show();
        return d;
    }
    static QWidget *page(const TQxDialogImportOrderEmail &d)
    {
        return d.PageControlWizard->currentWidget();
    }
    static void select(TQxDialogImportOrderEmail &d, int row)
    {
        QTreeWidget *list = d.lvwItems;
        const QRect rect = list->visualItemRect(list->topLevelItem(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
        ASSERT_TRUE(list->topLevelItem(row)->isSelected());
    }
    // Clicks "Next >" expecting one message box answered with that button; its text.
    static QString nextWithMessage(TQxDialogImportOrderEmail &d, QMessageBox::StandardButton answer)
    {
        QStringList texts;
        AnswerMessageBox(answer, &texts);
        d.btnProcess->click();
        EXPECT_EQ(PendingModalAnswers(), 0);
        return texts.value(0);
    }

    std::unique_ptr<TQxSite> site;
};

} // namespace

TEST_F(ImportOrderEmailTest, AnOrderInEitherLanguageLowersTheStockAndLeavesABlankInTheClipboard)
{
    for (bool french : {true, false}) {
        SCOPED_TRACE(french ? "fr" : "en");
        const QString before = quantityOf(u"mug"_s);
        SetClipboard(u"\r\n  "_s + OrderEmail({line("mug", "2")}, french) + u"\r\n"_s);
        auto d = open();
        // The order in the clipboard goes straight to the rows page.
        ASSERT_EQ(page(*d), d->tabItemsList);
        EXPECT_EQ(Rows(*d->lvwItems), QStringList{u"code-mug|The mug|2|"_s + before + u'|' +
                                                  QString::number(before.toInt() - 2)});
        EXPECT_TRUE(d->lblErrorInfo->isHidden());
        EXPECT_FALSE(d->btnPrevious->isHidden());

        d->btnProcess->click();
        EXPECT_EQ(PendingModalAnswers(), 0) << "nothing skipped, nothing asked";
        ASSERT_EQ(page(*d), d->tabResult);
        EXPECT_EQ(quantityOf(u"mug"_s), QString::number(before.toInt() - 2));
        EXPECT_TRUE(site->Modified());
        EXPECT_TRUE(d->FQtyUpdated);
        EXPECT_TRUE(d->btnPrevious->isHidden());
        EXPECT_EQ(QGuiApplication::clipboard()->text(), u" "_s);
        EXPECT_TRUE(d->mmoOrderEmail->toPlainText().isEmpty());

        // Continuing without a new order leaves the text page empty.
        EXPECT_TRUE(d->rbtContinue->isChecked());
        d->btnProcess->click();
        EXPECT_EQ(page(*d), d->tabTextImport);
        EXPECT_TRUE(d->mmoOrderEmail->toPlainText().isEmpty());
    }
    EXPECT_EQ(quantityOf(u"mug"_s), u"1"_s);

    // A second order copied meanwhile goes to the rows page on "Continue"; "Finish" ends it.
    SetClipboard(OrderEmail({line("shirt", "3", u"0100"_s)}, false));
    auto d = open();
    d->btnProcess->click();
    ASSERT_EQ(page(*d), d->tabResult);
    SetClipboard(OrderEmail({line("cap", "1")}, true));
    d->btnProcess->click();
    ASSERT_EQ(page(*d), d->tabItemsList);
    EXPECT_EQ(Rows(*d->lvwItems), QStringList{u"code-cap|The cap|1|3|2"_s});
    d->btnProcess->click();
    d->rbtFinish->click();
    EXPECT_EQ(d->btnProcess->text(), u"Finish"_s);
    d->rbtContinue->click();
    EXPECT_EQ(d->btnProcess->text(), u"Next"_s);
    d->rbtFinish->click();
    d->btnProcess->click();
    EXPECT_EQ(d->result(), mrOK);
    EXPECT_EQ(quantityOf(u"cap"_s), u"2"_s);
    // The red small shirt has a stock of its own.
    EXPECT_EQ(Product(*site, u"shirt"_s)
                  ->FindTag(u"shopinfo.subitems"_s)
                  ->FindTags(u"subitem"_s)
                  .first()
                  ->ReadString(u"quantity"_s),
              u"4"_s);
    EXPECT_EQ(quantityOf(u"shirt"_s), u"10"_s);
}

TEST_F(ImportOrderEmailTest, ProductsWithoutStockOrUnknownAreSkippedAndCounted)
{
    SetClipboard(OrderEmail({line("poster", "1"),
                             {u"X-1"_s, u"Gone"_s, u"1"_s, u"ZZZZZZ0100"_s},
                             line("mug", "2")},
                            true));
    auto d = open();
    ASSERT_EQ(page(*d), d->tabItemsList);
    EXPECT_EQ(Rows(*d->lvwItems), (QStringList{u"code-poster|The poster|1||"_s,
                                               u"X-1|Gone|1|Error|"_s, u"code-mug|The mug|2|5|3"_s}));
    EXPECT_FALSE(d->lblErrorInfo->isHidden());

    // A row without a new quantity takes no key.
    select(*d, 0);
    QTest::keyClicks(d->edtNewQty, u"4"_s);
    EXPECT_TRUE(d->edtNewQty->text().isEmpty());
    EXPECT_EQ(d->FRows[0].NewQuantity, QString());

    const QString question = u"2 item(s) of your order do not exist in your catalog and will be "
                             "skipped.\nDo you want to continue ?"_s;
    EXPECT_EQ(nextWithMessage(*d, QMessageBox::No), question);
    EXPECT_EQ(page(*d), d->tabItemsList);
    EXPECT_EQ(quantityOf(u"mug"_s), u"5"_s);
    EXPECT_FALSE(site->Modified());

    EXPECT_EQ(nextWithMessage(*d, QMessageBox::Yes), question);
    EXPECT_EQ(page(*d), d->tabResult);
    EXPECT_EQ(quantityOf(u"mug"_s), u"3"_s);
    // The poster still keeps no stock: no empty value was written for it.
    EXPECT_FALSE(Product(*site, u"poster"_s)->FindTag(u"shopinfo.quantity"_s));
}

TEST_F(ImportOrderEmailTest, ANegativeResultIsRefusedUntilAQuantityOfZeroOrMoreIsTyped)
{
    SetClipboard(OrderEmail({line("mug", "1"), line("cap", "4")}, false));
    auto d = open();
    ASSERT_EQ(Rows(*d->lvwItems),
              (QStringList{u"code-mug|The mug|1|5|4"_s, u"code-cap|The cap|4|3|-1"_s}));
    select(*d, 0);
    EXPECT_EQ(d->edtNewQty->text(), u"4"_s);
    select(*d, 1);
    EXPECT_TRUE(d->edtNewQty->text().isEmpty()) << "a negative result is not offered";

    const QString invalid = u"The new quantity of the selected item is invalid."_s;
    select(*d, 0);
    EXPECT_EQ(nextWithMessage(*d, QMessageBox::Ok), invalid);
    EXPECT_TRUE(d->lvwItems->topLevelItem(1)->isSelected()) << "the refused row is selected";
    EXPECT_TRUE(d->edtNewQty->text().isEmpty());

    // Only digits, "." and backspace reach the box; "." passes the box but not "Next >".
    QTest::keyClicks(d->edtNewQty, u"-x0."_s);
    EXPECT_EQ(d->edtNewQty->text(), u"0."_s);
    EXPECT_EQ(d->lvwItems->topLevelItem(1)->text(4), u"0."_s);
    EXPECT_EQ(nextWithMessage(*d, QMessageBox::Ok), invalid);
    EXPECT_EQ(quantityOf(u"cap"_s), u"3"_s);
    EXPECT_EQ(quantityOf(u"mug"_s), u"5"_s);

    // The refusal empties the box; the user types the quantity again.
    EXPECT_TRUE(d->edtNewQty->text().isEmpty());
    QTest::keyClicks(d->edtNewQty, u"01"_s);
    QTest::keyClick(d->edtNewQty, Qt::Key_Backspace);
    EXPECT_EQ(d->FRows[1].NewQuantity, u"0"_s);
    d->btnProcess->click();
    EXPECT_EQ(PendingModalAnswers(), 0);
    ASSERT_EQ(page(*d), d->tabResult);
    EXPECT_EQ(quantityOf(u"cap"_s), u"0"_s);
    EXPECT_EQ(quantityOf(u"mug"_s), u"4"_s);
}

TEST_F(ImportOrderEmailTest, ATextWithoutTheFirstCodeGivesTheFormatMessage)
{
    const QString format = u"The format of the order is incorrect. Verify that you have copied the "
                           "full order received by email from your website."_s;
    // An order text lacking "1_Code = ": the message as the dialog opens, on the text page.
    const QString text = u"[DETAILS]\r\n2_Code = X\r\n2_Nom = Mug\r\n[LIVRAISON]"_s;
    SetClipboard(text);
    QStringList texts;
    AnswerMessageBox(QMessageBox::Ok, &texts);
    auto d = open();
    EXPECT_EQ(texts, QStringList{format});
    EXPECT_EQ(page(*d), d->tabTextImport);
    EXPECT_EQ(d->mmoOrderEmail->toPlainText(), QString(text).replace(u"\r\n"_s, u"\n"_s));

    // Pasted by hand, a text that is no order is taken as it is, and refused by "Next >".
    SetClipboard(u"  hello\r\n"_s);
    d->btnPaste->click();
    EXPECT_EQ(d->mmoOrderEmail->toPlainText(), u"  hello\n"_s);
    EXPECT_EQ(nextWithMessage(*d, QMessageBox::Ok), format);
    EXPECT_EQ(page(*d), d->tabTextImport);

    // "< Previous" brings the rows page back to the text.
    SetClipboard(OrderEmail({line("poster", "1")}, true));
    d->btnPaste->click();
    d->btnProcess->click();
    ASSERT_EQ(page(*d), d->tabItemsList);
    d->btnPrevious->click();
    EXPECT_EQ(page(*d), d->tabTextImport);
    EXPECT_TRUE(d->btnPrevious->isHidden());
    EXPECT_TRUE(d->lblErrorInfo->isHidden());
    EXPECT_FALSE(site->Modified());
}

TEST_F(ImportOrderEmailTest, TheShopDialogsOpenItAndTellWhetherQuantitiesChanged)
{
    TQxProgramShopDialogs dialogs;
    // Cancelled at once: nothing changed.
    QueueModalAnswer([](QDialog &dialog) {
        dynamic_cast<TQxDialogImportOrderEmail &>(dialog).btnCancel2->click();
    });
    EXPECT_FALSE(dialogs.UpdateStockManually(nullptr));

    // Cancelled after an update: the caller still shows the new quantities.
    SetClipboard(OrderEmail({line("mug", "2")}, true));
    QueueModalAnswer([](QDialog &dialog) {
        auto &d = dynamic_cast<TQxDialogImportOrderEmail &>(dialog);
        d.btnProcess->click();
        d.btnCancel2->click();
    });
    EXPECT_TRUE(dialogs.UpdateStockManually(nullptr));
    EXPECT_EQ(quantityOf(u"mug"_s), u"3"_s);

    SetClipboard(OrderEmail({line("mug", "1")}, false));
    QueueModalAnswer([](QDialog &dialog) {
        auto &d = dynamic_cast<TQxDialogImportOrderEmail &>(dialog);
        d.btnProcess->click();
        d.rbtFinish->click();
        d.btnProcess->click();
    });
    EXPECT_TRUE(dialogs.UpdateStockManually(nullptr));
    EXPECT_EQ(quantityOf(u"mug"_s), u"2"_s);
    EXPECT_EQ(PendingModalAnswers(), 0);
}

} // namespace fqxDialogImportOrderEmail_test
