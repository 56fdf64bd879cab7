/*
 * Drives the order form page of the shop through its controls and checks what lands in the site's
 * XML. A test calls open() with XML fragments, which builds a site and a page over it: docked,
 * where changes are written as they are made, or as a dialog, where values are checked and written
 * on OK. Editing a custom field goes through the DialogFormField hook, replaced here by a fake
 * that records its arguments and writes a label. Message boxes are modal, so their answers are
 * queued before the action that opens them, and their texts are collected for comparison.
 */
#include "steps/shop/fqxDialogOrderFormFields.h"

#include "SharedUni/sNKXML.h"
#include "SharedUni/widgets/sNKModal.h"
#include "editor/uqxEditorHooks.h"
#include "model/uqxSite.h"

#include "support/MessageAnswers.h"
#include "support/SiteFixture.h"
#include "support/ZanvoTest.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <memory>
#include <optional>

namespace fqxDialogOrderFormFields_test {

using namespace Qt::StringLiterals;

namespace {

QString Field(const QString &inner)
{
    return QStringLiteral("<formfield>") + inner + QStringLiteral("</formfield>");
}

// The label goes into the XML unescaped, so it must not hold markup characters. Labelled("A")
// gives a formfield with type input and label A.
QString Labelled(const QString &label)
{
    return Field(QStringLiteral("<type>input</type><label>%1</label>").arg(label));
}

// Wraps the fields in the blocks expected inside "shopcart", so that they end up at
// site.shopcart.order.form.formfields, the path siteLabels() reads.
QString Fields(const QString &fields)
{
    return QStringLiteral("<order><form><formfields>") + fields +
           QStringLiteral("</formfields></form></order>");
}

// The rows of the list: their three columns joined by "|".
QStringList Rows(const QTreeWidget &list)
{
    QStringList rows;
    for (int i = 0; i < list.topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = list.topLevelItem(i);
        rows << item->text(0) + u'|' + item->text(1) + u'|' + item->text(2);
    }
    return rows;
}

void SelectRow(QTreeWidget *list, int row)
{
    // setSelected(true) adds to the selection in a list that allows several rows, so the former
    // selection is cleared first.
    list->clearSelection();
    list->topLevelItem(row)->setSelected(true);
}

} // namespace

// Holds the site, the page and the state of the fake field editor. A test steers the fake with
// fieldOK and writtenLabel before a click and reads what the page passed to it from asked
// afterwards.
class OrderFormFieldsTest : public SiteTest
{
protected:
    void SetUp() override
    {
        SiteTest::SetUp();
        // The hook is shared beyond this fixture and the fake captures this. TearDown must put the
        // former hook back, or a later call would use a destroyed fixture.
        previousHook = EditorHooks().DialogFormField;
        // The fake field editor: records what it was asked, and on OK writes the label it is
        // told into the field.
        EditorHooks().DialogFormField = [this](const TQxDialogFormFieldArgs &args) {
            asked = args;
            TQxDialogFormFieldResult result;
            // A cancelled editor returns the default result and leaves the field untouched.
            if (!fieldOK)
                return result;
            result.ModalResult = mrOK;
            args.formField->WriteString(QStringLiteral("type"), QStringLiteral("input"));
            args.formField->WriteString(QStringLiteral("label"), writtenLabel);
            return result;
        };
    }
    void TearDown() override
    {
        // The page works on the site, so it is destroyed first. open() keeps the same order when a
        // test calls it again.
        page.reset();
        site.reset();
        ClearModalAnswers();
        EditorHooks().DialogFormField = previousHook;
        SiteTest::TearDown();
    }
    // Opens a site with these values of "shopcart" and "iserv" and makes the page, docked and
    // loaded as the shop step shows it, or as a dialog (filled at once).
    void open(const QString &shopcart, const QString &iserv = QString(), bool docked = true,
              const QString &more = QString())
    {
        page.reset();
        site.reset();
        // The fragments become children of "shopcart" and "iserv", and the last one follows as
        // further content of the site.
        site = openSite(QStringLiteral("<general><lcid>1033</lcid></general><shopcart>") +
                        shopcart + QStringLiteral("</shopcart><iserv>") + iserv +
                        QStringLiteral("</iserv>") + more);
        // A docked page is filled by the LoadContent() call below, while the dialog form fills
        // itself when it is built.
        page = std::make_unique<TQxDialogOrderFormFields>(nullptr, docked);
        if (docked)
            page->LoadContent();
    }
    QString read(const QString &path) const { return site->FXMLData->ReadString(path); }
    bool has(const QString &path) const { return site->FXMLData->FindTag(path) != nullptr; }
    QStringList siteLabels() const
    {
        QStringList labels;
        // FXMLData is a pointer, so the const of this method does not extend to the document.
        // as_const makes the lookup use the const FindTag.
        const TXMLTag *block = std::as_const(*site->FXMLData)
                                   .FindTag(QStringLiteral("site.shopcart.order.form.formfields"));
        // A site without the block gives an empty list, just as an empty block does.
        if (block) {
            for (const TXMLTag *field : block->Children)
                labels << field->ReadString(QStringLiteral("label"));
        }
        return labels;
    }

    std::unique_ptr<TQxSite> site;
    std::unique_ptr<TQxDialogOrderFormFields> page;
    TQxDialogHook<TQxDialogFormFieldArgs, TQxDialogFormFieldResult> previousHook;
    // Empty until the page opens the field editor, so has_value() also tells whether it was opened
    // at all.
    std::optional<TQxDialogFormFieldArgs> asked;
    bool fieldOK = true;
    QString writtenLabel = QStringLiteral("New");
};

TEST_F(OrderFormFieldsTest, LoadingAgainKeepsOneRecommendedRemark)
{
    open(QString());
    // With the call in open() the content is loaded three times. Anything appended instead of set
    // would show up as a repeated "(recommended)", extra tabs or more than six icons.
    page->LoadContent();
    page->LoadContent();
    EXPECT_EQ(page->rbtMerchantEmailOnly->text(),
              QStringLiteral("I only want to receive the orders by email (recommended)"));
    EXPECT_EQ(page->PageControl->count(), 4);
    EXPECT_EQ(page->PageControl->currentIndex(), 0);
    EXPECT_EQ(page->FInfoIcons.size(), 6);
    // Loading fills the controls, and the signals this sets off must not count as changes by the
    // user.
    EXPECT_FALSE(site->Modified());
}

TEST_F(OrderFormFieldsTest, WithoutShipmentsTheBillingOptionIsOffAndNeverWritten)
{
    open(QString());
    EXPECT_FALSE(page->chkBillingFormUsed->isEnabled());
    EXPECT_TRUE(page->chkBillingFormOpened->isHidden());
    // Clicking this box is how several tests make the docked page save its values. Here the save
    // must leave the billingform block out, because the option is off without shipments.
    page->chkNotes->click();
    EXPECT_TRUE(site->Modified());
    EXPECT_FALSE(has(QStringLiteral("site.shopcart.order.form.billingform")));

    // With shipments switched on and one of them in use the option becomes available. The second
    // box stays disabled until the first is checked.
    open(QStringLiteral("<shipments_used>1</shipments_used><shipments><shipment used=\"yes\"/>"
                        "</shipments>"));
    EXPECT_TRUE(page->chkBillingFormUsed->isEnabled());
    EXPECT_FALSE(page->chkBillingFormOpened->isEnabled());
    page->chkBillingFormUsed->click();
    EXPECT_TRUE(page->chkBillingFormOpened->isEnabled());
    EXPECT_EQ(read(QStringLiteral("site.shopcart.order.form.billingform.used")),
              QStringLiteral("1"));
}

TEST_F(OrderFormFieldsTest, TheSubmissionChoiceSwitchesTheServiceForOrders)
{
    open(QString(), QStringLiteral("<form2mail><enabled>1</enabled><orders_used>1</orders_used>"
                                   "</form2mail>"));
    page->rbtSubmitScript->click();
    EXPECT_TRUE(page->edtSubmitScript->isEnabled());
    EXPECT_FALSE(page->rbtMerchantBcc->isEnabled());
    // The page is not shown in these tests, so isVisible() would be false for any of its labels.
    // isVisibleTo() tells whether the label would show together with the page.
    EXPECT_TRUE(page->lblSubmitWarning->isVisibleTo(page.get()));
    EXPECT_EQ(read(QStringLiteral("site.shopcart.order.submit.action")), QStringLiteral("script"));
    EXPECT_EQ(read(QStringLiteral("site.iserv.form2mail.orders_used")), QStringLiteral("0"));

    // Choosing the script cleared orders_used but not "enabled". Switching the service off here by
    // hand shows that going back to it sets both values again.
    site->FXMLData->WriteBool(QStringLiteral("site.iserv.form2mail.enabled"), false);
    page->rbtSubmitISForm2mail->click();
    EXPECT_FALSE(page->edtSubmitScript->isEnabled());
    EXPECT_FALSE(page->lblSubmitWarning->isVisibleTo(page.get()));
    EXPECT_EQ(read(QStringLiteral("site.shopcart.order.submit.action")),
              QStringLiteral("order2mail"));
    EXPECT_EQ(read(QStringLiteral("site.iserv.form2mail.enabled")), QStringLiteral("1"));
    EXPECT_EQ(read(QStringLiteral("site.iserv.form2mail.orders_used")), QStringLiteral("1"));
}

TEST_F(OrderFormFieldsTest, TheBlindCopyNeedsConfirmedMailAndTheService)
{
    // The host's PHP mail is not confirmed: e-mail only is shown and stored.
    open(QStringLiteral("<order><merchant_bcc>1</merchant_bcc></order>"));
    EXPECT_TRUE(page->rbtMerchantEmailOnly->isChecked());
    // The save writes what the page shows, so the stored 1 becomes 0. Compare the script case
    // below, where the option is disabled and the stored 1 is kept.
    page->chkNotes->click();
    EXPECT_EQ(read(QStringLiteral("site.shopcart.order.merchant_bcc")), QStringLiteral("0"));

    // Confirmed, the stored choice shows.
    open(QStringLiteral("<order><merchant_bcc>1</merchant_bcc></order>"),
         QStringLiteral("<capabilities><phpmail>yes</phpmail></capabilities>"));
    EXPECT_TRUE(page->rbtMerchantBcc->isChecked());

    // The script choice leaves the stored value alone.
    open(QStringLiteral("<order><merchant_bcc>1</merchant_bcc><submit><action>script</action>"
                        "<script>https://example.com/o.php</script></submit></order>"),
         QStringLiteral("<capabilities><phpmail>yes</phpmail></capabilities>"));
    EXPECT_FALSE(page->rbtMerchantBcc->isEnabled());
    EXPECT_EQ(page->edtSubmitScript->text(), QStringLiteral("https://example.com/o.php"));
    page->chkNotes->click();
    EXPECT_EQ(read(QStringLiteral("site.shopcart.order.merchant_bcc")), QStringLiteral("1"));
}

TEST_F(OrderFormFieldsTest, CustomFieldsAreAddedEditedMovedAndRemovedInTheSite)
{
    open(Fields(Labelled(QStringLiteral("A")) + Labelled(QStringLiteral("B"))),
         QStringLiteral("<form2mail><topics_used>0</topics_used></form2mail>"));

    writtenLabel = QStringLiteral("C");
    // The page passes the field to the hook, the fake writes label C into it, and the field is
    // then expected at the end of the site's list. ALoad is false for a new field and true for an
    // existing one.
    page->btnFormAddField->click();
    ASSERT_TRUE(asked.has_value());
    EXPECT_EQ(asked->Caption, QStringLiteral("New Form Field"));
    EXPECT_FALSE(asked->bUseISForm2mail);
    EXPECT_EQ(asked->UploadFieldAccepted, 0);
    EXPECT_TRUE(asked->bOrderField);
    EXPECT_FALSE(asked->FAllowAppend);
    EXPECT_FALSE(asked->ALoad);
    EXPECT_EQ(siteLabels(), (QStringList{u"A"_s, u"B"_s, u"C"_s}));

    // A cancelled editor changes nothing.
    fieldOK = false;
    page->btnFormAddField->click();
    EXPECT_EQ(page->lvsFormFields->topLevelItemCount(), 3);
    fieldOK = true;

    SelectRow(page->lvsFormFields, 1);
    writtenLabel = QStringLiteral("B2");
    page->btnFormEditField->click();
    EXPECT_EQ(asked->Caption, QStringLiteral("Edit Form Field"));
    EXPECT_TRUE(asked->ALoad);
    EXPECT_EQ(siteLabels(), (QStringList{u"A"_s, u"B2"_s, u"C"_s}));

    // At both ends a move changes nothing.
    SelectRow(page->lvsFormFields, 0);
    page->imgFieldMoveUp->click();
    SelectRow(page->lvsFormFields, 2);
    page->imgFieldMoveDown->click();
    EXPECT_EQ(siteLabels(), (QStringList{u"A"_s, u"B2"_s, u"C"_s}));

    // Row 2, field C, is still selected after the move that changed nothing, so this click swaps
    // it with B2. The selection follows the moved field.
    page->imgFieldMoveUp->click();
    EXPECT_EQ(siteLabels(), (QStringList{u"A"_s, u"C"_s, u"B2"_s}));
    EXPECT_EQ(page->lvsFormFields->selectedItems().value(0)->text(0), QStringLiteral("C"));
    // Row 0 is A now. It moves to row 1 and stays selected, which is why the questions below name
    // A.
    SelectRow(page->lvsFormFields, 0);
    page->imgFieldMoveDown->click();
    EXPECT_EQ(siteLabels(), (QStringList{u"C"_s, u"A"_s, u"B2"_s}));

    QStringList texts;
    // Both boxes add to the same list. The same question twice shows that answering No kept the
    // field and its selection.
    AnswerMessageBox(QMessageBox::No, &texts);
    page->btnFormRemoveField->click();
    EXPECT_EQ(siteLabels().size(), 3);
    AnswerMessageBox(QMessageBox::Yes, &texts);
    page->btnFormRemoveField->click();
    EXPECT_EQ(texts, (QStringList{u"Remove field \"A\" ?"_s, u"Remove field \"A\" ?"_s}));
    EXPECT_EQ(siteLabels(), (QStringList{u"C"_s, u"B2"_s}));
    EXPECT_EQ(PendingModalAnswers(), 0);
}

TEST_F(OrderFormFieldsTest, EditingOrRemovingWithoutSelectionSaysSo)
{
    open(Fields(Labelled(QStringLiteral("A"))));
    QStringList texts;
    AnswerMessageBox(QMessageBox::Ok, &texts);
    // The slots are called directly because click() does nothing on a disabled button. This
    // reaches the messages whatever state the buttons are in.
    page->btnFormEditFieldClick();
    AnswerMessageBox(QMessageBox::Ok, &texts);
    page->btnFormRemoveFieldClick();
    EXPECT_EQ(texts, (QStringList{u"Please select a field in the list before editing it"_s,
                                  u"Please select a field in the list before removing it"_s}));
    EXPECT_FALSE(asked.has_value());
}

TEST_F(OrderFormFieldsTest, TheListShowsLabelTypeAndSize)
{
    // Each field takes another path to its texts. A blank label shows as "<no label>", and a
    // custom width without a value as 150. An on/off button shows its onoff_msg instead of its
    // label, an email validator decides the type text, and a height of 3 turns the input into a
    // long message. An unknown type leaves both type and size empty.
    open(Fields(
        Field(u"<type>input</type><label> </label><width><mode>custom</mode></width>"_s) +
        Field(u"<type>onoff</type><label>x</label><onoff_msg>Gift wrap</onoff_msg>"_s) +
        Field(u"<type>input</type><label>Mail</label><hidden>1</hidden><validator><type>email"
              "</type></validator><width><mode>large</mode></width>"_s) +
        Field(u"<type>input</type><label>Notes</label><height>3</height>"_s) +
        Field(u"<type>choicelist</type><label>Pick</label><radiolist>1</radiolist>"_s) +
        Field(u"<type>label</type><label>Info</label><required>1</required>"_s) +
        Field(u"<type>other</type><label>Odd</label>"_s)));
    EXPECT_EQ(Rows(*page->lvsFormFields),
              (QStringList{u"<no label>|Short text|150"_s, u"Gift wrap|On/Off button|"_s,
                           u"Mail|Email (Hidden)|Large"_s, u"Notes|Long message|Automatic"_s,
                           u"Pick|Single selection list|-"_s, u"Info|Label|-"_s, u"Odd||"_s}));
    // Row 5 is the field with "required" set, which the list marks in bold. Row 0 has no such tag.
    EXPECT_TRUE(page->lvsFormFields->topLevelItem(5)->font(0).bold());
    EXPECT_FALSE(page->lvsFormFields->topLevelItem(0)->font(0).bold());
}

TEST_F(OrderFormFieldsTest, RemovingTheLastRowSelectsTheNewLast)
{
    open(Fields(Labelled(QStringLiteral("A")) + Labelled(QStringLiteral("B"))));
    // B is the last row. After its removal the selection goes to A, so the second click removes A
    // without a new selection. With the list empty nothing is left to select and both buttons are
    // disabled.
    SelectRow(page->lvsFormFields, 1);
    AnswerMessageBox(QMessageBox::Yes);
    page->btnFormRemoveField->click();
    ASSERT_EQ(page->lvsFormFields->selectedItems().size(), 1);
    EXPECT_EQ(page->lvsFormFields->selectedItems().first()->text(0), QStringLiteral("A"));
    AnswerMessageBox(QMessageBox::Yes);
    page->btnFormRemoveField->click();
    EXPECT_TRUE(page->lvsFormFields->selectedItems().isEmpty());
    EXPECT_FALSE(page->btnFormEditField->isEnabled());
    EXPECT_FALSE(page->btnFormRemoveField->isEnabled());
    EXPECT_TRUE(siteLabels().isEmpty());
}

TEST_F(OrderFormFieldsTest, AnUnknownIntroductionSelectsNoneAndSavesZero)
{
    // No radio button stands for 7, so none is checked, and the next save replaces the 7 with 0.
    open(QStringLiteral("<order><form><intro_type>7</intro_type></form></order>"));
    for (QRadioButton *radio : {page->rbtIntroNone, page->rbtIntroTitle, page->rbtIntroHeader,
                                page->rbtIntroFooter, page->rbtIntroCustom}) {
        EXPECT_FALSE(radio->isChecked()) << radio->objectName().toStdString();
    }
    EXPECT_FALSE(page->mmoIntroCustom->isEnabled());
    page->chkNotes->click();
    EXPECT_EQ(read(QStringLiteral("site.shopcart.order.form.intro_type")), QStringLiteral("0"));

    page->rbtIntroCustom->click();
    EXPECT_TRUE(page->mmoIntroCustom->isEnabled());
    // A docked page stores the text as it changes, without a further click. The custom choice
    // itself is stored as 4.
    page->mmoIntroCustom->setPlainText(QStringLiteral("Thanks"));
    EXPECT_EQ(read(QStringLiteral("site.shopcart.order.form.intro_type")), QStringLiteral("4"));
    EXPECT_EQ(read(QStringLiteral("site.shopcart.order.form.intro_custom")),
              QStringLiteral("Thanks"));
}

TEST_F(OrderFormFieldsTest, TheDialogRefusesBadAddressesAndWritesNothing)
{
    const QString valid = QStringLiteral("<order><email>shop@example.com</email></order>");
    // One refused input. A null Script leaves the submission choice as it was loaded, so the check
    // gets as far as the e-mail addresses.
    struct TCase
    {
        const char *Script;
        const char *Email;
        const char *From;
        const char *Message;
    };
    // The first two are refused for the script, one having no scheme and the other a scheme that
    // is not a web one. The next two fail on the order address, malformed and then empty. The last
    // has a good order address and fails on the sender's.
    const TCase cases[] = {
        {"orders@example.com", "shop@example.com", "",
         "The URL of the script you entered is not "
         "valid."},
        {"javascript:alert(1)", "shop@example.com", "",
         "The URL of the script you entered is "
         "not valid."},
        {nullptr, "shop.example.com", "",
         "Error in email address : shop.example.com\nPlease "
         "enter a valid email address"},
        {nullptr, "", "", "Error in email address : \nPlease enter a valid email address"},
        {nullptr, "shop@example.com", "reply",
         "Error in email address : reply\nPlease enter a "
         "valid email address"},
    };
    for (const TCase &test : cases) {
        open(valid, QString(), false);
        // Taken once the dialog is filled but before any input, so the comparison after the
        // refusal covers the radio button and the boxes as well as the OK click.
        const QString before = site->FXMLData->GenerateXML();
        // The dialog starts from another tab so that finding tab 0 afterwards shows that the
        // refusal switched to it.
        page->PageControl->setCurrentIndex(2);
        if (test.Script) {
            page->rbtSubmitScript->click();
            page->edtSubmitScript->setText(QString::fromUtf8(test.Script));
        }
        page->edtOrderEmail->setText(QString::fromUtf8(test.Email));
        page->edtMerchantEmailFrom->setText(QString::fromUtf8(test.From));
        QStringList texts;
        AnswerMessageBox(QMessageBox::Ok, &texts);
        page->btnOK->click();
        EXPECT_EQ(texts, QStringList{QString::fromUtf8(test.Message)}) << test.Email;
        EXPECT_EQ(page->PageControl->currentIndex(), 0);
        // result() stays 0 while the dialog has not been accepted.
        EXPECT_EQ(page->result(), 0);
        EXPECT_EQ(site->FXMLData->GenerateXML(), before) << test.Email;
        EXPECT_FALSE(site->Modified());
    }

    // A web address and good e-mails pass and are written.
    open(valid, QString(), false);
    page->rbtSubmitScript->click();
    // The scheme is accepted in capitals, and the address is stored as it was typed.
    page->edtSubmitScript->setText(QStringLiteral("HTTPS://example.com/order.php"));
    page->btnOK->click();
    EXPECT_EQ(page->result(), int(QDialog::Accepted));
    EXPECT_EQ(read(QStringLiteral("site.shopcart.order.submit.script")),
              QStringLiteral("HTTPS://example.com/order.php"));
    EXPECT_EQ(PendingModalAnswers(), 0);
}

TEST_F(OrderFormFieldsTest, DockedAScriptAddressThatIsNoWebAddressIsNotStored)
{
    open(QStringLiteral("<order><submit><action>script</action><script>https://example.com/a"
                        "</script></submit></order>"));
    // Clearing the box and typing key by key changes the text many times. Neither the empty text
    // nor any beginning of "javascript:alert(1)" may replace the stored address.
    page->edtSubmitScript->clear();
    QTest::keyClicks(page->edtSubmitScript, QStringLiteral("javascript:alert(1)"));
    EXPECT_EQ(read(QStringLiteral("site.shopcart.order.submit.script")),
              QStringLiteral("https://example.com/a"));

    page->edtSubmitScript->clear();
    QTest::keyClicks(page->edtSubmitScript, QStringLiteral("http://example.com/b"));
    EXPECT_EQ(read(QStringLiteral("site.shopcart.order.submit.script")),
              QStringLiteral("http://example.com/b"));

    // Leaving the field with such a text says why it is not kept.
    page->edtSubmitScript->setText(QStringLiteral("javascript:x"));
    QStringList texts;
    AnswerMessageBox(QMessageBox::Ok, &texts);
    // The signal is sent by hand, because setText() does not send it and the page is not shown, so
    // it has no focus to lose.
    emit page->edtSubmitScript->editingFinished();
    EXPECT_EQ(texts, QStringList{u"The URL of the script you entered is not valid."_s});
    EXPECT_EQ(read(QStringLiteral("site.shopcart.order.submit.script")),
              QStringLiteral("http://example.com/b"));
}

TEST_F(OrderFormFieldsTest, TheTermsBoxGoesThroughItsRowAndMarksTheSite)
{
    open(QString());
    // The site has no "tos" value yet, and the box starts checked. One click therefore unchecks it
    // and writes 0.
    EXPECT_TRUE(page->chkTermsOfSale->isChecked());
    page->chkTermsOfSale->click();
    EXPECT_EQ(read(QStringLiteral("site.tos.enabled")), QStringLiteral("0"));
    EXPECT_TRUE(site->Modified());
}

TEST_F(OrderFormFieldsTest, AnUnreadableLogoLeavesTheStoredOneAndDeletingEmptiesIt)
{
    open(QString());
    const QString good = filePath(QStringLiteral("pic.png"));
    // The picture is higher than the stored logo may be: its 300 pixels become 200 in the copy.
    // The source is named pic.png, yet the site records logo.png, the name of the copy in
    // FDirShopcart.
    QImage image(40, 300, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(good));
    ASSERT_TRUE(page->ChooseOrderLogo(good));
    EXPECT_EQ(read(QStringLiteral("site.shopcart.order.logo_filename")),
              QStringLiteral("logo.png"));
    const QString copied = site->FDirShopcart + QStringLiteral("logo.png");
    EXPECT_EQ(QImage(copied).height(), 200);

    const QString bad = filePath(QStringLiteral("broken.png"));
    {
        // The inner block closes the file, which writes its content to disk before the page tries
        // to read it.
        QFile file(bad);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a picture");
    }
    AnswerMessageBox(QMessageBox::Ok);
    EXPECT_FALSE(page->ChooseOrderLogo(bad));
    // The refused file does not replace the path in the box, so the save that follows still finds
    // the good picture and keeps logo.png.
    EXPECT_EQ(page->edtLogoFile->text(), good);
    page->chkNotes->click();
    EXPECT_EQ(read(QStringLiteral("site.shopcart.order.logo_filename")),
              QStringLiteral("logo.png"));

    // Shown again, the page holds the copied logo, and saving copies it onto itself intact.
    page->LoadContent();
    EXPECT_EQ(page->edtLogoFile->text(), copied);
    page->chkNotes->click();
    EXPECT_EQ(read(QStringLiteral("site.shopcart.order.logo_filename")), QStringLiteral("logo.png"));
    EXPECT_EQ(QImage(copied).height(), 200);

    // Deleting empties the name in the site and leaves the copied file in the shop folder.
    page->btnLogoDelete->click();
    EXPECT_EQ(read(QStringLiteral("site.shopcart.order.logo_filename")), QString());
    EXPECT_TRUE(QFileInfo::exists(copied));
    EXPECT_EQ(PendingModalAnswers(), 0);
}

} // namespace fqxDialogOrderFormFields_test
