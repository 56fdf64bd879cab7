// The form field editor through its controls: the presets, the pages of each kind, the on/off
// button's list, the refusals of OK, and what the hook leaves in the element on OK and Cancel.

#include "steps/forms/fqxDialogFormField.h"

#include "SharedUni/sNKXML.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "app/uqxDataModule.h"
#include "editor/uqxEditorHooks.h"
#include "generator/paragraphs/uqxParaForm.h"
#include "model/uqxElementRows.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"

#include "support/HostileValues.h"
#include "support/MarkupCheck.h"
#include "support/MessageAnswers.h"
#include "support/ParagraphFixture.h"
#include "support/ZanvoTest.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>
#include <QTreeWidget>

#include <memory>

namespace fqxDialogFormField_test {

using namespace Qt::StringLiterals;
using QxFormField::TKind;

namespace {

// Gives each test an opened site that main holds as its current site, with the form field dialog
// installed. A test can build TQxDialogFormField itself and drive its controls, or go through
// OpenDialogFormField() with a queued answer, which also shows what ends up in the element.
class DialogFormFieldTest : public SiteTest
{
protected:
    void SetUp() override
    {
        SiteTest::SetUp();
        site = openSite(QString());
        // A failed assertion here leaves SetUp() at once and gtest skips the test body, so main is
        // not given a null site as the current one and no test runs without a site.
        ASSERT_TRUE(site);
        main.FCurrentSite = site.get();
        // The presets and the field type are drawn with the program's icons.
        CreateDataModule1();
        InstallFormFieldDialog();
    }
    void TearDown() override
    {
        // Answers that a failed test did not use must go, or they would be waiting for the dialogs
        // of the next test.
        ClearModalAnswers();
        // main holds a plain pointer to the site that the unique_ptr owns, so it is cleared before
        // the site is destroyed.
        main.FCurrentSite = nullptr;
        site.reset();
        SiteTest::TearDown();
    }
    // A form's fields read from their markup, below form.
    QList<TXMLTag *> fields(TXMLTag &form, const QStringList &inners) const
    {
        // An entry that already starts with <formfield is parsed as it stands, which lets a test
        // give the field attributes such as uid="b2". Any other entry is only the inside of a
        // field and gets the tag put round it.
        for (const QString &inner : inners) {
            TXMLTag *tag = form.AddChild(u"formfield"_s);
            // EXPECT and not ASSERT, because the ASSERT macros return without a value and cannot
            // be used in a function that returns a list.
            EXPECT_TRUE(tag->ParseXML(inner.startsWith(u"<formfield"_s)
                                          ? inner
                                          : u"<formfield>"_s + inner + u"</formfield>"_s));
        }
        return form.FindTags(u"formfield"_s);
    }
    // Finds a preset by its exact caption, so the tests don't depend on its place in the list,
    // which is shorter for the order form. Returns -1 when no preset has that caption; choose()
    // would then leave the list without a current row.
    static int presetRow(const TQxDialogFormField &d, const QString &caption)
    {
        for (int i = 0; i < d.lvPresets->count(); ++i) {
            if (d.lvPresets->item(i)->text() == caption)
                return i;
        }
        return -1;
    }
    // Chooses the preset as the user does: "< Back" when the field is shown, the row, then
    // "Next >".
    static void choose(TQxDialogFormField &d, const QString &caption)
    {
        // btnNext serves both ways: it reads "< Back" while tsField is shown. Without this first
        // click, the click below would lead back to the presets instead of on to the field, so a
        // test could not choose twice in the same dialog.
        if (d.pcPages->currentWidget() == d.tsField)
            d.btnNext->click();
        d.lvPresets->setCurrentRow(presetRow(d, caption));
        d.btnNext->click();
    }

    std::unique_ptr<TQxSite> site;
    TQxEditorHookScope hooks;
};

} // namespace

// Walks one dialog through all its presets, there and back. Since the controls are reused, each
// row also proves that the choice before it leaves nothing behind: "Long message" sets 4 lines and
// the spell check, and the row after it expects 1 line and no spell check again.
TEST_F(DialogFormFieldTest, PresetsSetKindValidatorLabelAndLines)
{
    struct Case
    {
        // icon is the name kept with the list item and typeIcon the one shown on the field page.
        // validator is the index in cbxValidator, not the code that is stored in the element.
        const char *caption, *icon;
        TKind kind;
        int validator;
        const char *label;
        int lines;
        bool spell;
        const char *typeIcon;
    };
    // The order is part of the test, because row n here is compared with row n of the list. A
    // preset added to the dialog needs its row at the same place. The two selection lists agree in
    // all but caption and icons, as both are of kind ChoiceList.
    const Case cases[] = {
        {"Short text (only one line)", "form-textbox", TKind::Text, 0, "Name", 1, false,
         "form-textbox"},
        {"Long message (multiple lines)", "text-box-outline", TKind::Text, 0, "Message", 4, true,
         "text-box-outline"},
        {"Single selection list (radio buttons)", "radiobox-marked", TKind::ChoiceList, 0,
         "List of choices", 1, false, "radiobox-marked"},
        {"Multiple selection list (check boxes)", "checkbox-outline", TKind::ChoiceList, 0,
         "List of choices", 1, false, "checkbox-outline"},
        {"Popup list", "form-dropdown", TKind::PopupList, 0, "List of choices", 1, false,
         "form-dropdown"},
        {"On/Off button", "toggle-switch-outline", TKind::OnOff, 0, "", 1, false,
         "toggle-switch-outline"},
        {"Email", "at", TKind::Text, 5, "Email", 1, false, "at"},
        {"Integer value", "numeric", TKind::Text, 3, "Value", 1, false, "numeric"},
        {"Decimal value", "decimal", TKind::Text, 4, "value", 1, false, "decimal"},
        {"Date", "clock-time-eight-outline", TKind::Text, 6, "Date", 1, false,
         "clock-time-eight-outline"},
        {"Date range", "calendar-range-outline", TKind::Text, 8, "Date range", 1, false,
         "calendar-range-outline"},
        {"URL (web address)", "web", TKind::Text, 11, "URL (web address)", 1, false, "web"},
        {"Label", "information-box-outline", TKind::Label, 0, "Message", 1, false,
         "information-box-outline"},
        {"Range", "electric-switch-closed", TKind::Range, 0, "Range", 1, false,
         "electric-switch-closed"},
        {"Color", "palette-outline", TKind::Color, 0, "Color", 1, false, "palette-outline"},
        {"Confirmation", "check-bold", TKind::Confirm, 0, "", 1, false, "check-bold"},
        {"Password", "form-textbox-password", TKind::Text, 0, "password", 1, false,
         "form-textbox-password"},
        {"Attached files", "paperclip", TKind::File, 0, "File", 1, false, "paperclip"},
    };
    // After the parent come the form-to-mail flag, the number that decides whether a file field is
    // accepted (1 accepts it) and the flag of the order form.
    TQxDialogFormField d(nullptr, true, 1, false);
    // Must stop the test on a difference: with fewer presets than cases, item(row) would be null
    // in the loop below.
    ASSERT_EQ(d.lvPresets->count(), int(std::size(cases)));
    EXPECT_FALSE(d.btnOK->isEnabled());
    EXPECT_TRUE(d.btnNext->isDefault());
    for (int row = 0; row < int(std::size(cases)); ++row) {
        const Case &c = cases[row];
        SCOPED_TRACE(c.caption);
        EXPECT_EQ(d.lvPresets->item(row)->text(), QLatin1String(c.caption));
        EXPECT_FALSE(d.lvPresets->item(row)->icon().isNull());
        // A QIcon can't be compared with a name, so the item carries the name of its icon in a
        // data role of its own. The check above only shows that an icon was really drawn.
        EXPECT_EQ(d.lvPresets->item(row)->data(Qt::UserRole + 1).toString(), QLatin1String(c.icon));
        d.lvPresets->setCurrentRow(row);
        d.btnNext->click();
        // The checks below read the field page, so they mean nothing unless the click has led
        // there.
        ASSERT_EQ(d.pcPages->currentWidget(), d.tsField);
        EXPECT_EQ(d.btnNext->text(), u"< Back"_s);
        EXPECT_TRUE(d.btnOK->isEnabled());
        EXPECT_EQ(d.Kind(), c.kind);
        EXPECT_EQ(d.cbxValidator->currentIndex(), c.validator);
        EXPECT_EQ(d.edtLabel->text(), QLatin1String(c.label));
        EXPECT_EQ(d.spnLines->value(), c.lines);
        EXPECT_EQ(d.chkSpellcheck->isChecked(), c.spell);
        EXPECT_EQ(d.imgFieldType->property("icon").toString(), QLatin1String(c.typeIcon));
        // Back to the presets for the next row. OK must be disabled again there, since no field is
        // being edited while a preset is still to be chosen.
        d.btnNext->click();
        EXPECT_EQ(d.pcPages->currentWidget(), d.tsPresets);
        EXPECT_FALSE(d.btnOK->isEnabled());
    }
    // The order form: no consent, password nor file presets, and no width.
    TQxDialogFormField order(nullptr, true, 0, true);
    // 18 presets less Confirmation, Password and Attached files make 15.
    EXPECT_EQ(order.lvPresets->count(), 15);
    EXPECT_FALSE(order.cbxWidth->isEnabled());
    // Without a password preset, the order form leaves the check box as the way to make such a
    // field. The ordinary form has the preset, so its box is disabled.
    EXPECT_TRUE(order.chkPassword->isEnabled());
    EXPECT_FALSE(d.chkPassword->isEnabled()) << "a password field is made from its preset";
}

// A file field can be refused for two reasons, each with a message of its own. The refusal comes
// on "Next >" and not on OK, so the user never reaches the field page.
TEST_F(DialogFormFieldTest, AttachedFilesAreRefusedWithTheRightMessage)
{
    const QString oneFile =
        u"Only one file field per form is authorized. If you need multiple files, please select "
        u"the \"file\" field already existing in your form in order to update the maximum number "
        u"of files that can be sent by this form."_s;
    const QString service =
        u"The form i-service must be activated first in order to use the file attachment field"_s;
    struct Case
    {
        bool form2mail;
        int accepted;
        QString message;
    };
    // With 2 the message is about the single file field whether the service is on or off, so that
    // reason goes before the missing service. Only with 1 does form2mail decide: false is refused
    // here, and true is accepted at the end of the test.
    const Case cases[] = {{false, 2, oneFile}, {true, 2, oneFile}, {false, 1, service}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message.left(20).toStdString());
        TQxDialogFormField d(nullptr, c.form2mail, c.accepted, false);
        QStringList texts;
        // Queued before the click, because the message box is modal and the click doesn't return
        // until it has been answered. The text shown is added to texts.
        AnswerMessageBox(QMessageBox::Ok, &texts);
        choose(d, u"Attached files"_s);
        EXPECT_EQ(texts, QStringList{c.message});
        EXPECT_EQ(d.pcPages->currentWidget(), d.tsPresets);
    }
    TQxDialogFormField d(nullptr, true, 1, false);
    choose(d, u"Attached files"_s);
    EXPECT_EQ(d.pcPages->currentWidget(), d.tsField);
    // A new file field starts with a size already chosen, unlike a loaded one whose size is not in
    // the list, where the box has no current entry.
    EXPECT_EQ(d.cbxFileSize->currentText(), u"200"_s);
}

// Follows a date range from the typed bounds to the stored text and back into the controls, then
// checks that a single date takes the same format from the site.
TEST_F(DialogFormFieldTest, DateRangeStoresUsCodeAndTypedBounds)
{
    // The format belongs to the site and shows up twice: in the caption of the field type, and in
    // the stored validator type, which for dd/mm/yyyy is daterangeus for a range and dateus for
    // one date.
    site->SetUserDateFormat(u"dd/mm/yyyy"_s);
    TXMLTag document;
    TXMLTag &root = *document.AddChild(u"root"_s);
    TXMLTag &form = *root.AddChild(u"form"_s);
    TXMLTag *field = form.AddChild(u"formfield"_s);
    // OpenDialogFormField() returns only once the dialog is closed, so what the user does in it
    // has to be queued beforehand. The cast to a reference throws if another dialog than the
    // expected one comes up.
    QueueModalAnswer([](QDialog &dialog) {
        auto &d = dynamic_cast<TQxDialogFormField &>(dialog);
        choose(d, u"Date range"_s);
        EXPECT_EQ(d.lblFieldType->text(), u"Date range (dd/mm/yyyy - dd/mm/yyyy)"_s);
        EXPECT_FALSE(d.pnlDates->isHidden());
        EXPECT_FALSE(d.pnlMaxDuration->isHidden());
        EXPECT_TRUE(d.cbxValidator->isHidden());
        // A range has its own controls for the bounds, and a default value can't be typed for it.
        EXPECT_FALSE(d.edtDefault->isEnabled());
        d.grpMinDate->setChecked(true);
        d.rbtMinToday->click();
        d.edtMinYears->clear();
        // Typed key by key, as setText() would pass by the checks on input. Of "12a345" the letter
        // is refused and the box is full after four digits, which leaves 1234.
        QTest::keyClicks(d.edtMinYears, u"12a345"_s);
        EXPECT_EQ(d.edtMinYears->text(), u"1234"_s);
        d.grpMaxDate->setChecked(true);
        // The blanks on both sides must not reach the element: the stored date below is compared
        // without them.
        d.edtMaxDate->setText(u" 01/01/2099 "_s);
        d.chkMaxDuration->click();
        d.edtMaxDuration->clear();
        // Zero is the edge case of the duration: it can be typed and OK takes it, but it is not
        // stored as 0.
        QTest::keyClicks(d.edtMaxDuration, u"0"_s);
        d.btnOK->click();
    });
    TQxDialogFormFieldArgs args;
    args.formField = field;
    ASSERT_TRUE(OpenDialogFormField(args).IsOK());
    using namespace QxElementRows;
    EXPECT_EQ(QxSettings::GetText(field, kRowForm_FieldValidatorType), u"daterangeus"_s);
    // A bound counted from today is stored as text that begins with the sign and the number of
    // years, here - and 1234. The reopened dialog has to split it again into cbxMinYearSign and
    // edtMinYears.
    EXPECT_EQ(QxSettings::GetText(field, kRowForm_FieldMinDate), u"-1234-0"_s);
    EXPECT_EQ(QxSettings::GetText(field, kRowForm_FieldMaxDate), u"01/01/2099"_s);
    // The typed 0 becomes -1. On loading that counts as no maximum, so the box is unticked and the
    // edit shows 7.
    EXPECT_EQ(QxSettings::GetText(field, kRowForm_FieldMaxDays), u"-1"_s);
    EXPECT_EQ(QxSettings::GetText(field, kRowForm_FieldAutocomplete), u"0"_s);

    // Reopened: the 0-day maximum shows unticked with 7.
    QueueModalAnswer([](QDialog &dialog) {
        auto &d = dynamic_cast<TQxDialogFormField &>(dialog);
        // A field that is loaded already has its kind, so there is no way to the presets.
        EXPECT_TRUE(d.btnNext->isHidden());
        EXPECT_TRUE(d.rbtMinToday->isChecked());
        EXPECT_EQ(d.cbxMinYearSign->currentText(), u"-"_s);
        EXPECT_EQ(d.edtMinYears->text(), u"1234"_s);
        EXPECT_FALSE(d.chkMaxDuration->isChecked());
        EXPECT_EQ(d.edtMaxDuration->text(), u"7"_s);
        d.btnCancel->click();
    });
    // The same arguments serve again. ALoad makes the dialog read the field that the first part of
    // the test has just saved.
    args.ALoad = true;
    EXPECT_FALSE(OpenDialogFormField(args).IsOK());

    TXMLTag *date = root.AddChild(u"other"_s)->AddChild(u"formfield"_s);
    QueueModalAnswer([](QDialog &dialog) {
        auto &d = dynamic_cast<TQxDialogFormField &>(dialog);
        choose(d, u"Date"_s);
        EXPECT_EQ(d.lblFieldType->text(), u"Date (dd/mm/yyyy)"_s);
        d.btnOK->click();
    });
    args.formField = date;
    // Must go back to false along with the new element, or the dialog would load the empty field
    // instead of offering the presets that the queued answer chooses from.
    args.ALoad = false;
    ASSERT_TRUE(OpenDialogFormField(args).IsOK());
    EXPECT_EQ(QxSettings::GetText(date, kRowForm_FieldValidatorType), u"dateus"_s);
}

// One dialog gets three clicks on OK: the first reports two faults, the second one fault, and the
// third is accepted. Only the values of the last one may be stored.
TEST_F(DialogFormFieldTest, RefusedOkReportsWidthAndLengthsAndStaysOpen)
{
    TXMLTag document;
    TXMLTag &root = *document.AddChild(u"root"_s);
    TXMLTag &form = *root.AddChild(u"form"_s);
    TXMLTag *field = form.AddChild(u"formfield"_s);
    QStringList texts;
    QueueModalAnswer([&texts](QDialog &dialog) {
        auto &d = dynamic_cast<TQxDialogFormField &>(dialog);
        choose(d, u"Short text (only one line)"_s);
        // The width can only be typed with the custom entry chosen, so this comes before any input
        // in edtWidth.
        d.cbxWidth->setCurrentIndex(QxFormField::kWidthCustom);
        ASSERT_TRUE(d.edtWidth->isEnabled());
        d.edtWidth->clear();
        // 9 is the largest width that is still refused, and the minimum length of 5 is above the
        // maximum of 3. Both faults are there at the same time on purpose.
        QTest::keyClicks(d.edtWidth, u"9"_s);
        d.edtMinLen->setText(u"5"_s);
        d.edtMaxLen->setText(u"3"_s);
        // Two answers, as a single click on OK reports the width and then the lengths, each in its
        // own message box.
        AnswerMessageBox(QMessageBox::Ok, &texts);
        AnswerMessageBox(QMessageBox::Ok, &texts);
        d.btnOK->click();
        EXPECT_TRUE(d.isVisible()) << "a refusal keeps the dialog open";
        // The label's NAME is checked first, and alone.
        d.edtWidth->setText(u"200"_s);
        // 60 and 100 pass only when they are compared as numbers: as texts, "60" would sort after
        // "100".
        d.edtMinLen->setText(u"60"_s);
        d.edtMaxLen->setText(u"100"_s);
        // The part in double parentheses is the NAME of the field. The hyphen is what makes e-mail
        // a refused name; email, without it, is accepted below.
        d.edtLabel->setText(u"Email((e-mail))"_s);
        AnswerMessageBox(QMessageBox::Ok, &texts);
        d.btnOK->click();
        d.edtLabel->setText(u"Email((email))"_s);
        d.btnOK->click();
    });
    TQxDialogFormFieldArgs args;
    args.formField = field;
    ASSERT_TRUE(OpenDialogFormField(args).IsOK());
    // Two messages from the first OK, one from the second and none from the third. Stops here on
    // another count, since at() must not be called beyond the end of the list.
    ASSERT_EQ(texts.size(), 3);
    EXPECT_EQ(texts.at(0), u"Field width must be >= 10"_s);
    EXPECT_EQ(texts.at(1), u"Minimum length must be <= maximum length."_s);
    EXPECT_TRUE(texts.at(2).startsWith(u"Field NAME ((e-mail))"_s));
    using namespace QxElementRows;
    EXPECT_EQ(QxSettings::GetText(field, kRowForm_FieldMinLength), u"60"_s);
    EXPECT_EQ(QxSettings::GetText(field, kRowForm_FieldWidthValue), u"200"_s);
}

// An on/off button shows or hides other fields of its form. The test covers which fields it lists,
// how their states are set, and how the ticked ones are stored by uid.
TEST_F(DialogFormFieldTest, OnOffListOffersTheOtherFieldsAndStoresTheTickedOnes)
{
    TXMLTag document;
    TXMLTag &root = *document.AddChild(u"root"_s);
    TXMLTag &form = *root.AddChild(u"form"_s);
    // Each field is here for a rule: the first has no uid yet, the confirmation is not offered,
    // the button lists an uid that no field has, and the last one is hidden and has its uid
    // already.
    const QList<TXMLTag *> all = fields(
        form, {u"<type>input</type><label>Web</label><validator><type>url</type></validator>"_s,
               u"<type>confirm</type><label>Agree</label>"_s,
               u"<formfield uid=\"b2\"><type>onoff</type><label>More((more))</label>"
               u"<subfields>zz=1;</subfields></formfield>"_s,
               u"<formfield uid=\"c3\"><type>popuplist</type><label>Pick</label>"
               u"<hidden>1</hidden></formfield>"_s});
    TXMLTag *button = all.at(2);
    QueueModalAnswer([](QDialog &dialog) {
        auto &d = dynamic_cast<TQxDialogFormField &>(dialog);
        ASSERT_FALSE(d.lvOnOffFields->isHidden());
        // Two rows out of four fields: the confirmation and the button itself are left out.
        ASSERT_EQ(d.lvOnOffFields->topLevelItemCount(), 2);
        QTreeWidgetItem *web = d.lvOnOffFields->topLevelItem(0);
        QTreeWidgetItem *pick = d.lvOnOffFields->topLevelItem(1);
        // A row reads as the label with the kind of field in parentheses. The url validator makes
        // no difference to the kind, so this one is a short text; a hidden field has that added
        // after its kind.
        EXPECT_EQ(web->text(0), u"Web (Short text)"_s);
        EXPECT_EQ(pick->text(0), u"Pick (Popup list - Hidden)"_s);
        EXPECT_EQ(pick->checkState(0), Qt::Unchecked);
        // Filling the list changes items too, but that must not count as a change made by the
        // user. The flag goes up only with the tick below.
        EXPECT_FALSE(d.FOnOffScriptChanged);
        web->setCheckState(0, Qt::Checked);
        EXPECT_TRUE(d.FOnOffScriptChanged);
        pick->setCheckState(0, Qt::Checked);
        // A double click toggles "Show" and "Hide".
        d.show();
        // The dialog has to be shown and laid out before visualItemRect() and the header give
        // positions that can be clicked.
        QApplication::processEvents();
        const QRect rect = d.lvOnOffFields->visualItemRect(pick);
        // A point inside the second column, the one with Show or Hide, at half the height of the
        // row.
        const QPoint at(d.lvOnOffFields->header()->sectionPosition(1) + 10, rect.center().y());
        // An item view accepts a double click only on the index that was pressed last, so a single
        // click at the same point goes first.
        QTest::mouseClick(d.lvOnOffFields->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(d.lvOnOffFields->viewport(), Qt::LeftButton, {}, at);
        EXPECT_EQ(pick->text(1), u"Hide"_s);
        d.btnOK->click();
    });
    TQxDialogFormFieldArgs args;
    args.formField = button;
    args.ALoad = true;
    // The dialog knows the other fields only from this list. The button is in it as well and is
    // recognised by the dialog as its own element.
    args.FFormFields = all;
    const TQxDialogFormFieldResult result = OpenDialogFormField(args);
    ASSERT_TRUE(result.IsOK());
    EXPECT_TRUE(result.FOnOffScriptChanged);
    const QString uid = all.at(0)->GetAttr(u"uid"_s);
    EXPECT_EQ(uid.size(), 8) << "the named field got its uid on OK";
    // Only a ticked field needs an uid to be named by, so OK leaves the others without one.
    EXPECT_TRUE(all.at(1)->GetAttr(u"uid"_s).isEmpty());
    // One uid=state; pair for each ticked row, in the order of the form, with 1 for Show and 0 for
    // Hide. The old zz=1; is dropped, because no row stands for it.
    EXPECT_EQ(QxSettings::GetText(button, QxElementRows::kRowForm_FieldSubfields),
              uid + u"=1;c3=0;"_s);

    // Reopened, the rows show the stored states.
    QueueModalAnswer([](QDialog &dialog) {
        auto &d = dynamic_cast<TQxDialogFormField &>(dialog);
        EXPECT_EQ(d.lvOnOffFields->topLevelItem(0)->checkState(0), Qt::Checked);
        EXPECT_EQ(d.lvOnOffFields->topLevelItem(0)->text(1), u"Show"_s);
        EXPECT_EQ(d.lvOnOffFields->topLevelItem(1)->text(1), u"Hide"_s);
        // Without double parentheses the label holds no NAME, which an on/off button must have.
        d.edtLabel->setText(u"More"_s);
        QStringList texts;
        AnswerMessageBox(QMessageBox::Ok, &texts);
        d.btnOK->click();
        ASSERT_EQ(texts.size(), 1);
        EXPECT_TRUE(texts.at(0).startsWith(u"Please enter a field name in the label."_s));
        // The refusal has left the dialog open, so it must be cancelled, or OpenDialogFormField()
        // would not return.
        d.btnCancel->click();
    });
    EXPECT_FALSE(OpenDialogFormField(args).IsOK());
}

// Checks which options are offered or disabled for a kind of field, for a hidden field, for the
// order form and with the form-to-mail service off.
TEST_F(DialogFormFieldTest, HiddenAndTheMailOptionsFollowTheirRules)
{
    site->SetUseISForm2mail(true);
    TQxDialogFormField d(nullptr, true, 1, false);
    choose(d, u"Email"_s);
    EXPECT_FALSE(d.chkSender->isHidden());
    EXPECT_TRUE(d.chkAppend->isHidden());
    choose(d, u"Short text (only one line)"_s);
    EXPECT_FALSE(d.chkAppend->isHidden());
    // Required and the validator are set first, so that hiding the field has something to clear.
    // Otherwise the checks below would hold even if chkHidden did nothing to them.
    d.chkRequired->click();
    d.cbxValidator->setCurrentIndex(1);
    d.chkHidden->click();
    EXPECT_EQ(d.cbxValidator->currentIndex(), 0);
    EXPECT_FALSE(d.cbxValidator->isEnabled());
    EXPECT_FALSE(d.chkRequired->isChecked());
    EXPECT_FALSE(d.chkRequired->isEnabled());
    EXPECT_FALSE(d.chkSpellcheck->isEnabled());
    // Showing the field again makes the controls usable.
    d.chkHidden->click();
    EXPECT_TRUE(d.cbxValidator->isEnabled());
    EXPECT_TRUE(d.chkRequired->isEnabled());

    // The order form offers neither option, and a field of several lines no append.
    TQxDialogFormField order(nullptr, true, 0, true);
    // Set before a preset is chosen, since that is when the field page works out which options it
    // shows.
    order.FAllowAppend = false;
    choose(order, u"Email"_s);
    EXPECT_TRUE(order.chkSender->isHidden());
    EXPECT_FALSE(order.chkConfirmed->isEnabled());
    choose(d, u"Long message (multiple lines)"_s);
    EXPECT_TRUE(d.chkAppend->isHidden());
    EXPECT_TRUE(d.chkAutocomplete->isHidden());
    EXPECT_FALSE(d.spnLines->isHidden());
    // With at least 2 lines the field can't be turned into a short text through this box.
    EXPECT_EQ(d.spnLines->minimum(), 2);
    // The dialog is already open at this point. The change takes effect with the next choice,
    // which shows that the service is asked for each time and not remembered from the start.
    site->SetUseISForm2mail(false);
    choose(d, u"Short text (only one line)"_s);
    EXPECT_TRUE(d.chkAppend->isHidden()) << "the form-to-mail service is off";
}

// The user must be able to choose no default, so the box needs an empty entry. One is put in
// front, unless the list brings its own.
TEST_F(DialogFormFieldTest, DefaultChoiceListAddsAnEmptyEntryOnlyWhenNeeded)
{
    struct Case
    {
        const char *list;
        QStringList entries;
    };
    // In the stored list ¤¤CR¤¤ ends a line and START and END enclose the whole. The first list
    // begins with an empty line, so nothing is added to it and it gives two entries. The second
    // begins with Red and gives three from its two lines.
    const Case cases[] = {
        {"¤¤START¤¤¤¤CR¤¤Red¤¤CR¤¤¤¤END¤¤", {QString(), u"Red"_s}},
        {"¤¤START¤¤Red¤¤CR¤¤Green¤¤CR¤¤¤¤END¤¤", {QString(), u"Red"_s, u"Green"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.list);
        TXMLTag document;
        TXMLTag &tag = *document.AddChild(u"formfield"_s);
        ASSERT_TRUE(tag.ParseXML(u"<formfield><type>choicelist</type><list>"_s +
                                 QString::fromUtf8(c.list) +
                                 u"</list><defaultvalue>Red</defaultvalue></formfield>"_s));
        TQxDialogFormField d(nullptr, true, 2, false);
        d.Load(&tag);
        QStringList entries;
        for (int i = 0; i < d.cbxDefaultChoice->count(); ++i)
            entries << d.cbxDefaultChoice->itemText(i);
        EXPECT_EQ(entries, c.entries);
        EXPECT_EQ(d.cbxDefaultChoice->currentText(), u"Red"_s);
        // A change of the list keeps the chosen line while it is there.
        d.memList->setPlainText(u"Blue\nRed\n"_s);
        EXPECT_EQ(d.cbxDefaultChoice->currentText(), u"Red"_s);
        // With Red gone from the list the choice falls back to the empty entry, and not to Blue,
        // which the user never chose.
        d.memList->setPlainText(u"Blue\n"_s);
        EXPECT_EQ(d.cbxDefaultChoice->currentText(), QString());
    }
}

// Loading fills many controls, and their signals could write something back. So each kind is
// loaded and cancelled, several of them with hardly any settings stored.
TEST_F(DialogFormFieldTest, CancelAfterLoadingEveryKindLeavesTheFormAsItWas)
{
    TXMLTag document;
    TXMLTag &root = *document.AddChild(u"root"_s);
    TXMLTag &form = *root.AddChild(u"form"_s);
    const QList<TXMLTag *> all =
        fields(form, {u"<type>input</type><label>Name</label>"_s,
                      u"<type>input</type><validator><type>datefr</type></validator>"_s,
                      u"<type>popuplist</type><list>¤¤START¤¤a¤¤CR¤¤¤¤END¤¤</list>"_s,
                      u"<type>choicelist</type>"_s, u"<type>label</type>"_s,
                      u"<type>file</type><validator><maxlen>333</maxlen></validator>"_s,
                      u"<type>range</type>"_s, u"<type>color</type>"_s, u"<type>confirm</type>"_s,
                      u"<type>onoff</type><subfields>x=1;</subfields>"_s});
    // The whole form is compared and not just the field being edited, so a change to a neighbour,
    // such as a new uid, would be found too.
    const QString before = form.GenerateXML();
    for (TXMLTag *field : all) {
        SCOPED_TRACE(QxSettings::GetText(field, QxElementRows::kRowForm_FieldType).toStdString());
        QueueModalAnswer(
            [](QDialog &dialog) { dynamic_cast<TQxDialogFormField &>(dialog).btnCancel->click(); });
        TQxDialogFormFieldArgs args;
        args.formField = field;
        args.ALoad = true;
        args.FFormFields = all;
        EXPECT_FALSE(OpenDialogFormField(args).IsOK());
        EXPECT_EQ(form.GenerateXML(), before);
    }
    // OK on the file field keeps its size that the list lacks.
    QueueModalAnswer([](QDialog &dialog) {
        auto &d = dynamic_cast<TQxDialogFormField &>(dialog);
        // 333 is not one of the sizes offered, so nothing is chosen in the box. OK must then leave
        // the stored number alone instead of replacing it with an empty one.
        EXPECT_EQ(d.cbxFileSize->currentIndex(), -1);
        d.btnOK->click();
    });
    TQxDialogFormFieldArgs args;
    args.formField = all.at(5);
    args.ALoad = true;
    args.bUseISForm2mail = true;
    ASSERT_TRUE(OpenDialogFormField(args).IsOK());
    // The size of a file field is kept in the same row as the maximum length of a text.
    EXPECT_EQ(QxSettings::GetText(all.at(5), QxElementRows::kRowForm_FieldMaxLength), u"333"_s);
}

namespace {

// What a generated form holds by itself, handed to ExpectCleanMarkups() along with the pages. A
// handler or attribute that the form generator newly writes has to be added here.
const QStringList FormHandlers{"onsubmit", "onclick", "onmousemove", "ontouchmove"};
const QStringList FormAttributes{
    "method",        "action",       "enctype",  "maxlength",  "pattern",  "required",
    "data-required", "autocomplete", "readonly", "spellcheck", "rows",     "checked",
    "selected",      "min",          "max",      "step",       "data-max", "data-last",
    "data-id",       "small",        "normal",   "async",      "defer",    "data-sitekey"};

// Builds on the paragraph fixture, which has the site, the topic and the generator. There is no
// SetUp() here because the test opens a new site for each value and makes it the current one
// itself.
class DialogFormFieldPageTest : public ParagraphTest
{
protected:
    void TearDown() override
    {
        ClearModalAnswers();
        // Must come before the base class takes down its site, which main would otherwise still
        // point to.
        main.FCurrentSite = nullptr;
        ParagraphTest::TearDown();
    }
};

} // namespace

// Takes each hostile value all the way: typed into the dialog, saved in the element, and generated
// as a page. That way both the saving and the generating of each kind are covered.
TEST_F(DialogFormFieldPageTest, HostileFieldsSavedHereMakeACleanPage)
{
    const QStringList presets = {u"Short text (only one line)"_s,
                                 u"Popup list"_s,
                                 u"Single selection list (radio buttons)"_s,
                                 u"Label"_s,
                                 u"Attached files"_s,
                                 u"Range"_s,
                                 u"Color"_s,
                                 u"Confirmation"_s,
                                 u"On/Off button"_s,
                                 u"Date range"_s,
                                 u"Long message (multiple lines)"_s};
    QStringList pages, labels;
    for (const HostileValue &hostile : HostileValues()) {
        // A new topic for each value, so a page holds the fields of one value only and a failure
        // can be traced to it. The site is new as well, which is why its settings and
        // main.FCurrentSite are set again on every round.
        open(Topic(u"page"_s, {},
                   Item(Para("p1", u"<design><layout>0</layout></design><form></form>"_s))),
             u"publish"_s);
        site->SetEnableCaptcha(false);
        // Attached files are shown only with the form-to-mail service's files on.
        site->SetUseISForm2mail(true);
        site->SetUseISFormFiles(true);
        main.FCurrentSite = site.get();
        // The paragraph starts with an empty form, so the tag that holds the fields is made here.
        TXMLTag *fieldsTag = para("p1")->FindTag(u"form.formfields"_s, true);
        for (const QString &preset : presets) {
            TQxDialogFormField d(nullptr, true, 1, false);
            for (int i = 0; i < d.lvPresets->count(); ++i) {
                if (d.lvPresets->item(i)->text() == preset)
                    d.lvPresets->setCurrentRow(i);
            }
            d.btnNext->click();
            // Read again for each preset, so the on/off button is given the fields saved before
            // it.
            d.FFormFields = fieldsTag->FindTags(u"formfield"_s);
            d.edtLabel->setText(hostile.value);
            d.edtHint->setText(hostile.value);
            // Filled before the default choice is set, because cbxDefaultChoice takes its entries
            // from this list. Index 0 is normally the empty entry added in front, so index 1 below
            // picks the hostile line itself.
            d.memList->setPlainText(hostile.value + u"\nplain\n"_s);
            d.memMessage->setPlainText(hostile.value);
            d.edtDefault->setText(hostile.value);
            d.cbxDefaultChoice->setCurrentIndex(1);
            d.Save(fieldsTag->AddChild(u"formfield"_s));
        }
        setMode(u"publish"_s);
        const QString html = BrickVal_GenerateForm(*gen, *topic, para("p1"));
        // Every kind reached the page.
        for (const QString &part :
             {u"<select"_s, u"type=\"radio\""_s, u"attachment"_s, u"type=\"range\""_s,
              u"type=\"color\""_s, u"<textarea"_s, u"type=\"checkbox\""_s}) {
            EXPECT_TRUE(html.contains(part)) << hostile.what << ": " << part.toStdString();
        }
        // The scripts of the form are collected by the generator apart from its markup. They are
        // added in script tags, so the check reads them as scripts as well.
        pages << html + u"<script>"_s + gen->FGP_DocCodeJs + u"</script><script>"_s +
                     gen->FGP_DocReadyJs + u"</script>"_s;
        labels << QString::fromLatin1(hostile.what);
    }
    // All pages are checked in one call at the end; labels has the same order as pages and tells
    // which value a page was made with.
    ExpectCleanMarkups(pages, labels, FormHandlers, {}, FormAttributes);
}

} // namespace fqxDialogFormField_test
