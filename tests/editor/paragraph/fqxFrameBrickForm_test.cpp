// Tests of the form panel of the paragraph editor: the list of fields, the sentence on where the
// data go, the consent mark and the layout boxes, and the handlers behind its controls, with the
// field, settings and consent dialogs faked; then their effect on the design page.
#include "editor/paragraph/fqxFrameBrick.h"

#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKXML.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/sNKLabel.h"
#include "editor/topics/fqxMainFrameTopics.h"
#include "editor/uqxEditorHooks.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include "support/FrameBrickFixture.h"
#include "support/ObjectPageFixture.h"
#include "support/TopicsStepFixture.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <optional>

using namespace Qt::StringLiterals;

namespace fqxFrameBrickForm_test {

// A field element with its label, as the fake field dialog writes it.
QString Field(const QString &label, const QString &inner = u"<type>input</type>"_s)
{
    // Label and inner markup are pasted in unescaped, so both must already be valid XML text. With
    // only a label given, the field becomes a plain text input.
    return u"<formfield><label>"_s + label + u"</label>"_s + inner + u"</formfield>"_s;
}

// Reads the labels in document order from the paragraph itself, not from the list widget, so the
// tests compare what is stored. A form without a formfields element gives an empty list, just as
// one with no fields in it does.
QStringList Labels(const TXMLTag *brick)
{
    QStringList labels;
    if (const TXMLTag *fields = brick->FindTag(u"form.formfields"_s))
        for (const TXMLTag *field : fields->FindTags(u"formfield"_s))
            labels << field->ReadString(u"label"_s);
    return labels;
}

// Answers the next message box with its button, and keeps its text.
void Answer(QString &text, QMessageBox::StandardButton button)
{
    // The answer runs only when the box opens, so it must be queued before the click that opens
    // it, because a modal box blocks the handler. The text is captured by reference and has to
    // outlive that click. The button must be one the box offers, since QMessageBox::button returns
    // null for any other.
    QueueModalAnswer([&text, button](QDialog &dialog) {
        auto &box = static_cast<QMessageBox &>(dialog);
        text = box.text();
        box.button(button)->click();
    });
}

// The row must exist. visualItemRect gives viewport coordinates, so the events go to the viewport
// and not to the tree widget. The single click before the double click makes the row current, as
// it would be for a user.
void DoubleClickRow(QTreeWidget *list, int row)
{
    const QPoint at = list->visualItemRect(list->topLevelItem(row)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

// Each test builds a paragraph with add() or addFields(), works the panel's controls, and then
// compares the XML, the list rows and the site's modified flag. The field dialog is faked here;
// the settings and consent dialogs are faked by the tests that need them.
class FrameBrickFormTest : public FrameBrickFixture<>
{
protected:
    void SetUp() override
    {
        // The base comes first because it provides the frame used on the next line.
        FrameBrickFixture::SetUp();
        // The tests click at positions taken from widget geometry, so the frame gets its size and
        // is shown before any of them runs.
        frame->resize(420, 3000);
        frame->show();
        // The fake field dialog: answers OK and writes a field labelled "New" (Cancel while
        // fieldOK is false), keeping what it was given.
        EditorHooks().DialogFormField = [this](const TQxDialogFormFieldArgs &args) {
            // Kept before the Cancel branch, so fieldArgs tells that the dialog was opened
            // whatever its answer. The copy still holds the pointer to the field element that was
            // passed in.
            fieldArgs = args;
            TQxDialogFormFieldResult result;
            if (!fieldOK)
                return result;
            result.ModalResult = mrOK;
            result.FOnOffScriptChanged = onOffChanged;
            // Emptied first, so that an edited field ends up with nothing but the contents of
            // fieldWritten.
            args.formField->Clear();
            EXPECT_TRUE(args.formField->ParseXML(fieldWritten));
            return result;
        };
    }
    void TearDown() override
    {
        // Drops answers no box has used, so they cannot reply to a box of a later test.
        ClearModalAnswers();
        FrameBrickFixture::TearDown();
    }
    // A form paragraph of the markup inside its "form" element, bound; the site unmodified.
    TXMLTag *add(const QString &formInner)
    {
        TXMLTag *brick = item->FindTag(u"brickvals"_s, true)->AddChild(u"brickval"_s);
        // arg() binds to the first literal only, before formInner is joined on, so a percent sign
        // in the form's markup is never taken for a placeholder. The counter gives each paragraph
        // of a test its own uid: f1, f2 and so on.
        EXPECT_TRUE(brick->ParseXML(u"<brickval uid=\"f%1\"><form used=\"yes\">"_s.arg(++made) +
                                    formInner + u"</form></brickval>"_s));
        frame->MapToBrickVal(home, nullptr, brick, u"1"_s);
        // Cleared after the parsing and the binding, so a later Modified() speaks only for what
        // the test did after add().
        ownSite->SetModified(false);
        return brick;
    }
    TXMLTag *addFields(const QStringList &labels)
    {
        QString fields;
        for (const QString &label : labels)
            fields += Field(label);
        return add(u"<formfields>"_s + fields + u"</formfields>"_s);
    }
    QStringList rows() const
    {
        // Both columns are joined by a bar, so one comparison covers label and type, as in
        // "Name|Short text".
        QStringList texts;
        for (int i = 0; i < frame->lvwFormFields->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *line = frame->lvwFormFields->topLevelItem(i);
            texts << line->text(0) + u'|' + line->text(1);
        }
        return texts;
    }
    void select(int row)
    {
        QTreeWidget *list = frame->lvwFormFields;
        // A negative row clears the current item, which selected() then reports as -1.
        list->setCurrentItem(row < 0 ? nullptr : list->topLevelItem(row));
    }
    int selected() const
    {
        QTreeWidget *list = frame->lvwFormFields;
        return list->currentItem() ? list->indexOfTopLevelItem(list->currentItem()) : -1;
    }
    // isHidden() looks only at the widget's own hidden state, whereas isVisible() would also
    // depend on its ancestors being shown.
    bool shown(const QWidget *widget) const { return !widget->isHidden(); }

    int made = 0;
    // The fake dialog reads these through the fixture at each call, so a test may switch between
    // OK and Cancel from one click to the next.
    bool fieldOK = true, onOffChanged = false;
    QString fieldWritten = Field(u"New"_s);
    // Empty until the dialog is first opened. A test that must prove the dialog stayed closed
    // resets it beforehand.
    std::optional<TQxDialogFormFieldArgs> fieldArgs;
};

TEST_F(FrameBrickFormTest, TheListShowsEachFieldWithItsKindAndLook)
{
    // Set before add(), because the row colours are worked out when the list is filled.
    ownSite->SetUseISForm2mailForTopics(false);
    // One field for each look: the height of 3 turns an input into a long message, the hidden mark
    // adds its suffix to the type, and the empty label is replaced by a placeholder text.
    add(u"<formfields>"_s + Field(u"Name"_s, u"<type>input</type><required>1</required>"_s) +
        Field(u"Message"_s, u"<type>input</type><height>3</height>"_s) +
        Field(u"Ref"_s, u"<type>input</type><hidden>1</hidden>"_s) +
        Field(u""_s, u"<type>file</type>"_s) + Field(u"Pick"_s, u"<type>choicelist</type>"_s) +
        u"</formfields>"_s);
    EXPECT_EQ(rows(), (QStringList{u"Name|Short text"_s, u"Message|Long message"_s,
                                   u"Ref|Short text (Hidden)"_s, u"<no label>|Attached files"_s,
                                   u"Pick|Multiple selection list"_s}));
    QTreeWidget *list = frame->lvwFormFields;
    EXPECT_EQ(list->headerItem()->text(0), u"Field"_s);
    EXPECT_EQ(list->headerItem()->text(1), u"Type"_s);
    // Required fields are bold; an attached-files field is red while the form cannot send it.
    EXPECT_TRUE(list->topLevelItem(0)->font(0).bold());
    EXPECT_FALSE(list->topLevelItem(1)->font(0).bold());
    EXPECT_EQ(list->topLevelItem(3)->foreground(0).color(), QColor(Qt::red));
    EXPECT_NE(list->topLevelItem(4)->foreground(0).color(), QColor(Qt::red));
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        EXPECT_FALSE(list->topLevelItem(i)->icon(0).isNull()) << i;
    ownSite->SetUseISForm2mailForTopics(true);
    // The list is filled again after the site option changes, so that the colour of the file row
    // is worked out anew.
    frame->LoadFormFields();
    EXPECT_NE(list->topLevelItem(3)->foreground(0).color(), QColor(Qt::red));

    // Nothing selected at first: no editing; a click on a row allows it.
    EXPECT_EQ(selected(), -1);
    EXPECT_FALSE(frame->sbtParaFormFieldEdit->isEnabled());
    EXPECT_FALSE(frame->sbtParaFormFieldDel->isEnabled());
    // A real mouse click and not select(), so the path from the user's click to the enabled
    // buttons is what gets tested.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->topLevelItem(1)).center());
    EXPECT_EQ(selected(), 1);
    EXPECT_TRUE(frame->sbtParaFormFieldEdit->isEnabled());
    EXPECT_TRUE(frame->sbtParaFormFieldDel->isEnabled());
    // Filled again, the list keeps the row, at most its last.
    frame->LoadFormFields();
    EXPECT_EQ(selected(), 1);
    // Row 4 is the last of five. With one field gone, rows 0 to 3 remain and the remembered 4 is
    // brought down to 3.
    select(4);
    // This changes the XML alone; the list still has five rows until LoadFormFields() runs.
    TXMLTag::Remove(frame->FBrickVal->FindTag(u"form.formfields"_s)->Children.last());
    frame->LoadFormFields();
    EXPECT_EQ(selected(), 3);
}

TEST_F(FrameBrickFormTest, AFormWithoutFieldsListsNothingAndCannotEdit)
{
    // The paragraph has a form element marked as used with nothing inside it, not even a
    // formfields element.
    add(QString());
    EXPECT_EQ(frame->lvwFormFields->topLevelItemCount(), 0);
    EXPECT_FALSE(frame->sbtParaFormFieldEdit->isEnabled());
    EXPECT_FALSE(frame->sbtParaFormFieldDel->isEnabled());
    EXPECT_TRUE(frame->sbtParaFormAddField->isEnabled());
    // Nothing was written by showing it.
    EXPECT_FALSE(ownSite->Modified());
    // Reading the fields must not create their parent element, or merely looking at an empty form
    // would alter the document.
    EXPECT_EQ(frame->FBrickVal->FindTag(u"form.formfields"_s), nullptr);
}

TEST_F(FrameBrickFormTest, TheSentenceHasItsReadyAndWarningLooks)
{
    // With an address and without the i-service, the sentence names the address and has the ready
    // look.
    ownSite->SetOrderFormEmail(u"owner@example.org"_s);
    ownSite->SetUseISForm2mail(false);
    add(QString());
    // Only the beginning is compared, since the sentence goes on after the address.
    EXPECT_TRUE(frame->lblFormHint->text().startsWith(
        u"The form data will be sent to owner@example.org. "_s));
    EXPECT_TRUE(shown(frame->imgFormAction));
    EXPECT_FALSE(shown(frame->imgFormWarning));
    EXPECT_FALSE(frame->lblFormHint->styleSheet().contains(u"color"_s));

    // The i-service is on for the site but off for topics, and the custom action below has no
    // address yet, so there is nowhere to send the data and the warning look appears.
    ownSite->SetUseISForm2mail(true);
    ownSite->SetUseISForm2mailForTopics(false);
    add(u"<submit><action>custom</action></submit>"_s);
    EXPECT_TRUE(frame->lblFormHint->text().startsWith(u"Configure the form data"_s));
    EXPECT_FALSE(shown(frame->imgFormAction));
    EXPECT_TRUE(shown(frame->imgFormWarning));
    EXPECT_TRUE(frame->lblFormHint->styleSheet().contains(u"#ff0000"_s));

    // The same custom action with an address is enough to bring back the ready look, with the site
    // options unchanged. The two spaces after the colon are part of the expected sentence.
    add(u"<submit><action>custom</action><userscript><url>https://x.test/go</url></userscript>"
        "</submit>"_s);
    EXPECT_EQ(frame->lblFormHint->text(),
              u"The form data will be sent to the URL:  \"https://x.test/go\"."_s);
    EXPECT_TRUE(shown(frame->imgFormAction));
    EXPECT_FALSE(frame->lblFormHint->styleSheet().contains(u"color"_s));
}

TEST_F(FrameBrickFormTest, OneConsentImageShowsAndTheBoxesFollowTheForm)
{
    TQxFrameBrick *f = frame.get();
    // An unlabelled field of type confirm is what the panel detects as a consent field.
    const QString consent = Field(QString(), u"<type>confirm</type>"_s);
    // Each row pairs a site rule and a form with the one image it must show. Without the rule the
    // help image wins, even over a declared status and a consent field. Under the rule, a declared
    // ok or a detected field is enough, and a form with neither gets the warning.
    const struct
    {
        const char *what;
        bool comply;
        QString inner;
        QToolButton *image;
    } cases[] = {
        {"rule off", false,
         u"<gdpr_status>ok</gdpr_status><formfields>"_s + consent + u"</formfields>"_s,
         f->imgGDPRHelp},
        {"declared", true, u"<gdpr_status>ok</gdpr_status>"_s, f->imgGDPRok},
        {"detected", true, u"<formfields>"_s + consent + u"</formfields>"_s, f->imgGDPRok},
        {"none", true, QString(), f->imgGDPRWarning},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The rule is set before add(), because the image is chosen while the paragraph is being
        // bound.
        ownSite->SetComplyToGDPR(c.comply);
        add(c.inner);
        // All four images are checked in each case, so a second one left showing fails as well.
        // The image imgGDPRko is expected in no row and has to stay hidden throughout.
        for (QToolButton *image : {f->imgGDPRHelp, f->imgGDPRok, f->imgGDPRko, f->imgGDPRWarning})
            EXPECT_EQ(shown(image), image == c.image) << image->objectName().toStdString();
    }

    // All three layout options are set away from their defaults, so each box must come up checked.
    add(u"<centered>1</centered><hint><position>afterfield</position></hint>"
        "<labels><position>aside</position></labels>"_s);
    EXPECT_TRUE(f->chkParaFormCenter->isChecked());
    EXPECT_TRUE(f->chkParaFormLabelHint->isChecked());
    EXPECT_TRUE(f->chkParaFormLabelPos->isChecked());
    // A form that chose nothing shows its labels above, as the page does.
    TXMLTag *brick = add(QString());
    EXPECT_FALSE(f->chkParaFormCenter->isChecked());
    EXPECT_FALSE(f->chkParaFormLabelHint->isChecked());
    EXPECT_FALSE(f->chkParaFormLabelPos->isChecked());
    EXPECT_FALSE(ownSite->Modified());

    // Every box has its path and the value stored for each state. Unchecking writes an explicit
    // value and does not remove the element: form.labels.position, for example, goes from "aside"
    // to "above".
    const struct
    {
        QCheckBox *box;
        const char *path, *on, *off;
    } boxes[] = {{f->chkParaFormCenter, "form.centered", "1", "0"},
                 {f->chkParaFormLabelHint, "form.hint.position", "afterfield", "afterlabel"},
                 {f->chkParaFormLabelPos, "form.labels.position", "aside", "above"}};
    for (const auto &b : boxes) {
        SCOPED_TRACE(b.path);
        // Cleared for each box, so the flag checked below comes from this box's first click.
        ownSite->SetModified(false);
        // The click lands near the left edge, on the box's indicator. The middle of a wide check
        // box can lie beyond its text, where a click does nothing.
        QTest::mouseClick(b.box, Qt::LeftButton, {}, QPoint(6, b.box->height() / 2));
        EXPECT_EQ(brick->ReadString(QString::fromLatin1(b.path)), QString::fromLatin1(b.on));
        EXPECT_TRUE(ownSite->Modified());
        QTest::mouseClick(b.box, Qt::LeftButton, {}, QPoint(6, b.box->height() / 2));
        EXPECT_EQ(brick->ReadString(QString::fromLatin1(b.path)), QString::fromLatin1(b.off));
    }
}

TEST_F(FrameBrickFormTest, ANewFieldGoesAfterTheSelectedOne)
{
    // Row 2 is the third field, so the new one lands at index 3. With the last row selected or
    // none at all, the new field goes to the end, at index 5.
    const struct
    {
        int row;
        QStringList order;
    } cases[] = {
        {2, {u"1"_s, u"2"_s, u"3"_s, u"New"_s, u"4"_s, u"5"_s}},
        {4, {u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"New"_s}},
        {-1, {u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"New"_s}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.row);
        // A fresh paragraph of five fields for each case, so no case sees a field added by the one
        // before.
        TXMLTag *brick = addFields({u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s});
        select(c.row);
        frame->sbtParaFormAddField->click();
        EXPECT_EQ(Labels(brick), c.order);
        // The new field becomes the current row, so several additions in a row keep the order in
        // which they were made.
        EXPECT_EQ(selected(), c.order.indexOf(u"New"_s));
        EXPECT_TRUE(ownSite->Modified());
        ASSERT_TRUE(fieldArgs);
        EXPECT_EQ(fieldArgs->Caption, u"New Form Field"_s);
        // The value is 1 for this form, which has no attached-files field; the next test gets 2
        // for a form that has one.
        EXPECT_EQ(fieldArgs->UploadFieldAccepted, 1);
        EXPECT_FALSE(fieldArgs->ALoad);
        EXPECT_FALSE(fieldArgs->bOrderField);
        // The dialog is given the five fields that were there before, without the one being added.
        EXPECT_EQ(fieldArgs->FFormFields.size(), 5);
    }

    // Cancel adds nothing, to an empty form neither.
    fieldOK = false;
    TXMLTag *brick = add(QString());
    frame->sbtParaFormAddField->click();
    EXPECT_TRUE(Labels(brick).isEmpty());
    EXPECT_FALSE(ownSite->Modified());
    fieldOK = true;
    // The same form, still without fields, now takes its first one, so an addition also works
    // where no formfields element was given.
    frame->sbtParaFormAddField->click();
    EXPECT_EQ(Labels(brick), QStringList{u"New"_s});
}

TEST_F(FrameBrickFormTest, AFormWithAFileFieldRefusesASecondAndAdditionsResetTheConsent)
{
    ownSite->SetComplyToGDPR(true);
    TXMLTag *brick = add(u"<gdpr_status>ok</gdpr_status><formfields>"_s +
                         Field(u"Files"_s, u"<type>file</type>"_s) + u"</formfields>"_s);
    frame->sbtParaFormAddField->click();
    ASSERT_TRUE(fieldArgs);
    EXPECT_EQ(fieldArgs->UploadFieldAccepted, 2);
    // The declared ok was given for the former set of fields, so adding a field under the rule
    // puts the status back to auto.
    EXPECT_EQ(brick->ReadString(u"form.gdpr_status"_s), u"auto"_s);

    // A cancelled addition keeps the declared status; a site without the rule keeps it always.
    brick->WriteString(u"form.gdpr_status"_s, u"ko"_s);
    fieldOK = false;
    frame->sbtParaFormAddField->click();
    EXPECT_EQ(brick->ReadString(u"form.gdpr_status"_s), u"ko"_s);
    fieldOK = true;
    // The field is added this time, yet the status stays ko, because the reset depends on the
    // site's rule.
    ownSite->SetComplyToGDPR(false);
    frame->sbtParaFormAddField->click();
    EXPECT_EQ(brick->ReadString(u"form.gdpr_status"_s), u"ko"_s);
}

TEST_F(FrameBrickFormTest, ADoubleClickEditsTheFieldInPlace)
{
    ownSite->SetUseISForm2mailForTopics(true);
    TXMLTag *brick = addFields({u"One"_s, u"Two"_s, u"Three"_s});
    // The pointer is kept so that the dialog's argument can be compared with it: the dialog must
    // work on this very element and not on a copy.
    TXMLTag *second = brick->FindTag(u"form.formfields"_s)->Children.at(1);
    // The height of 4 makes it a long message, so the row's type column must change along with its
    // label.
    fieldWritten = Field(u"Second"_s, u"<type>input</type><height>4</height>"_s);
    DoubleClickRow(frame->lvwFormFields, 1);
    ASSERT_TRUE(fieldArgs);
    EXPECT_EQ(fieldArgs->formField, second);
    EXPECT_TRUE(fieldArgs->ALoad);
    EXPECT_EQ(fieldArgs->Caption, u"Edit Form Field"_s);
    EXPECT_EQ(fieldArgs->UploadFieldAccepted, 2);
    // The count includes the field being edited, unlike an addition, where the new field is left
    // out.
    EXPECT_EQ(fieldArgs->FFormFields.size(), 3);
    EXPECT_EQ(rows().value(1), u"Second|Long message"_s);
    EXPECT_EQ(selected(), 1);
    EXPECT_TRUE(ownSite->Modified());

    // An attached-files field cannot be edited while the form cannot send it.
    ownSite->SetUseISForm2mailForTopics(false);
    add(u"<formfields>"_s + Field(u"Files"_s, u"<type>file</type>"_s) + u"</formfields>"_s);
    // Emptied so that a value found below could only come from the second double click.
    fieldArgs.reset();
    int beeps = 0;
    // A counter stands in for the sound, and the refusal must beep exactly once.
    frame->FBeep = [&] { ++beeps; };
    QString told;
    Answer(told, QMessageBox::Ok);
    DoubleClickRow(frame->lvwFormFields, 0);
    EXPECT_EQ(told, u"The form i-service must be activated first in order to use the file "
                    "attachment field"_s);
    EXPECT_FALSE(fieldArgs);
    EXPECT_EQ(beeps, 1);
    EXPECT_FALSE(ownSite->Modified());
}

TEST_F(FrameBrickFormTest, RemovingAskSecondAndAnEmptyLabelLosesItsQuotes)
{
    // The first field has an empty label, so the question about it must leave out the quotes as
    // well as the name.
    TXMLTag *brick = addFields({QString(), u"Two"_s});
    frame->FBeep = [] {};
    QString asked;
    select(0);
    Answer(asked, QMessageBox::No);
    frame->sbtParaFormFieldDel->click();
    EXPECT_EQ(asked, u"Remove the field ?"_s);
    EXPECT_EQ(Labels(brick).size(), 2);
    EXPECT_FALSE(ownSite->Modified());

    select(1);
    Answer(asked, QMessageBox::Yes);
    frame->sbtParaFormFieldDel->click();
    EXPECT_EQ(asked, u"Remove the field \"Two\" ?"_s);
    // This is a list with one empty label, not an empty list: the unlabelled field is still there.
    EXPECT_EQ(Labels(brick), QStringList{QString()});
    EXPECT_EQ(rows(), QStringList{u"<no label>|Short text"_s});
    EXPECT_TRUE(ownSite->Modified());

    // Without a selected row: told so, nothing asked.
    select(-1);
    // The handlers are called directly because the buttons are disabled while no row is selected
    // and a click on them would do nothing.
    for (auto handler :
         {&TQxFrameBrick::btnFormRemoveFieldClick, &TQxFrameBrick::btnFormEditFieldClick}) {
        Answer(asked, QMessageBox::Ok);
        (frame.get()->*handler)();
        EXPECT_TRUE(asked.startsWith(u"Please select a field in the list before"_s))
            << asked.toStdString();
    }
    // Every queued answer has been used, so each handler really did open its message box.
    EXPECT_EQ(PendingModalAnswers(), 0);
}

TEST_F(FrameBrickFormTest, MovesExchangeNeighboursAndDoNothingAtTheEnds)
{
    TXMLTag *brick = addFields({u"A"_s, u"B"_s, u"C"_s});
    // Up from the first row and down from the last must leave both the order and the modified flag
    // alone.
    select(0);
    frame->sbtParaFormFieldMoveUp->click();
    select(2);
    frame->sbtParaFormFieldMoveDown->click();
    EXPECT_EQ(Labels(brick), (QStringList{u"A"_s, u"B"_s, u"C"_s}));
    EXPECT_FALSE(ownSite->Modified());

    // Down gives B A C with A at row 1, and a second down gives B C A. Two moves up then pass
    // through B A C back to A B C. This works only because the selection follows the moved field.
    select(0);
    frame->sbtParaFormFieldMoveDown->click();
    EXPECT_EQ(Labels(brick), (QStringList{u"B"_s, u"A"_s, u"C"_s}));
    EXPECT_EQ(selected(), 1);
    EXPECT_TRUE(ownSite->Modified());
    frame->sbtParaFormFieldMoveDown->click();
    frame->sbtParaFormFieldMoveUp->click();
    frame->sbtParaFormFieldMoveUp->click();
    EXPECT_EQ(Labels(brick), (QStringList{u"A"_s, u"B"_s, u"C"_s}));
    EXPECT_EQ(selected(), 0);
}

TEST_F(FrameBrickFormTest, TheSettingsDialogWritesTheFormAndTheSentenceFollows)
{
    ownSite->SetUseISForm2mail(true);
    ownSite->SetUseISForm2mailForTopics(false);
    // A custom action without an address, so the panel starts with its warning look and the change
    // made by the dialog can be seen.
    TXMLTag *brick = add(u"<submit><action>custom</action></submit>"_s);
    std::optional<TQxDialogFormSettingsArgs> seen;
    bool ok = false;
    // The fake captures the test's locals by reference, so it may be called only while this test
    // is running. The flag ok decides between the first click, a Cancel, and the second.
    EditorHooks().DialogFormSettings = [&](const TQxDialogFormSettingsArgs &args) {
        seen = args;
        TQxDialogFormSettingsResult result;
        if (ok) {
            // The dialog writes straight into the form element it was given; after OK the panel
            // marks the site modified and renews the sentence.
            args.FForm->WriteString(u"submit.userscript.url"_s, u"https://x.test/s"_s);
            result.ModalResult = mrOK;
        }
        return result;
    };
    frame->sbtParaFormSettings->click();
    ASSERT_TRUE(seen);
    // The pointers are equal, so the dialog gets the live form element.
    EXPECT_EQ(seen->FForm, brick->FindTag(u"form"_s));
    EXPECT_EQ(seen->ATopic, home);
    EXPECT_FALSE(ownSite->Modified());
    ok = true;
    frame->sbtParaFormSettings->click();
    EXPECT_TRUE(ownSite->Modified());
    EXPECT_EQ(frame->lblFormHint->text(),
              u"The form data will be sent to the URL:  \"https://x.test/s\"."_s);
    EXPECT_TRUE(shown(frame->imgFormAction));
}

TEST_F(FrameBrickFormTest, TheConsentDialogStoresTheDeclaredStatus)
{
    ownSite->SetComplyToGDPR(true);
    TXMLTag *brick =
        add(u"<formfields>"_s + Field(QString(), u"<type>confirm</type>"_s) + u"</formfields>"_s);
    // Checked with ASSERT because the test goes on to click this image, which must be the one
    // showing.
    ASSERT_TRUE(shown(frame->imgGDPRok));
    std::optional<TQxDialogFormGDPRArgs> seen;
    // Returned by value at each call, so changing its members here sets what the next click will
    // get.
    TQxDialogFormGDPRResult answer;
    EditorHooks().DialogFormGDPR = [&](const TQxDialogFormGDPRArgs &args) {
        seen = args;
        return answer;
    };
    answer.ModalResult = mrOK;
    answer.rbtKO = true;
    frame->imgGDPRok->click();
    ASSERT_TRUE(seen);
    // The dialog opens with the choice that matches the present state: the form's consent field
    // was detected, so OK is preselected.
    EXPECT_TRUE(seen->rbtOK);
    EXPECT_TRUE(seen->lblStatus.startsWith(u"Zanvo has detected your form"_s));
    // The declaration wins over detection: the consent field is still in the form, yet the warning
    // now shows.
    EXPECT_EQ(brick->ReadString(u"form.gdpr_status"_s), u"ko"_s);
    EXPECT_TRUE(shown(frame->imgGDPRWarning));
    EXPECT_TRUE(ownSite->Modified());

    ownSite->SetModified(false);
    answer.rbtKO = false;
    answer.rbtOK = true;
    frame->imgGDPRWarning->click();
    EXPECT_TRUE(seen->rbtKO);
    // Choosing OK stores auto and not ok, because this form has a consent field and detection
    // alone leads to the ok image.
    EXPECT_EQ(brick->ReadString(u"form.gdpr_status"_s), u"auto"_s);
    EXPECT_TRUE(shown(frame->imgGDPRok));
    EXPECT_TRUE(ownSite->Modified());

    // Already as declared: nothing to store.
    ownSite->SetModified(false);
    // The label opens the same dialog as the images. The answer is still OK and the stored status
    // is already auto, so nothing may be written.
    QTest::mouseClick(frame->NKLabel35, Qt::LeftButton, {}, frame->NKLabel35->rect().center());
    EXPECT_FALSE(ownSite->Modified());

    // The program's consent field, appended last.
    TXMLTag *other = addFields({u"Name"_s});
    answer.rbtOK = false;
    answer.rbtUPD = true;
    // A form with only a name field has no consent under the rule, so the warning image is the one
    // to click.
    frame->imgGDPRWarning->click();
    EXPECT_EQ(rows(), (QStringList{u"Name|Short text"_s, u"<no label>|Confirm"_s}));
    EXPECT_TRUE(shown(frame->imgGDPRok));
    // The fallback "none" comes back only if the element is missing. The ok image therefore comes
    // from the added field and not from a stored status.
    EXPECT_EQ(other->ReadString(u"form.gdpr_status"_s, u"none"_s), u"none"_s);
}

TEST_F(FrameBrickFormTest, WithoutTheConsentRuleTheLabelOpensTheHelpPage)
{
    ownSite->SetComplyToGDPR(false);
    TXMLTag *brick = addFields({u"Name"_s});
    // Must stay false: without the rule neither the label nor the image may open the consent
    // dialog.
    bool asked = false;
    EditorHooks().DialogFormGDPR = [&](const TQxDialogFormGDPRArgs &) {
        asked = true;
        return TQxDialogFormGDPRResult{};
    };
    QStringList opened;
    // Collects the addresses in place of opening a browser; the label and the help image must add
    // one each.
    frame->FOpenUrl = [&](const QString &address) { opened << address; };
    QTest::mouseClick(frame->NKLabel35, Qt::LeftButton, {}, frame->NKLabel35->rect().center());
    frame->imgGDPRHelp->click();
    ASSERT_EQ(opened.size(), 2);
    EXPECT_TRUE(opened.at(0).startsWith(u"https://"_s)) << opened.at(0).toStdString();
    EXPECT_FALSE(asked);
    EXPECT_EQ(brick->FindTag(u"form.gdpr_status"_s), nullptr);
    EXPECT_FALSE(ownSite->Modified());
}

// The design page: a field that needs the page's scripts reloads it, any other change replaces
// the form in place.
class FrameBrickFormPageTest : public ObjectPageTest
{
protected:
    // Turns the first paragraph of the page into a form and fakes the field dialog, which answers
    // OK and writes whatever the test has put in written.
    void SetUp() override
    {
        ObjectPageTest::SetUp();
        // A fatal failure inside a helper only leaves that helper, so the wrapper is needed to
        // stop the set-up here as well.
        ASSERT_NO_FATAL_FAILURE(selectFirstParagraph());
        brick->SetParagObject(FrameBrickObjectElements().indexOf(u"form"_s));
        // Lets the events queued by the change of object run before the form is examined.
        QCoreApplication::processEvents();
        ASSERT_FALSE(Labels(para).isEmpty());
        EditorHooks().DialogFormField = [this](const TQxDialogFormFieldArgs &args) {
            EXPECT_TRUE(args.formField->ParseXML(written));
            TQxDialogFormFieldResult result;
            result.ModalResult = mrOK;
            return result;
        };
        // Comes after the change of object; the tests still take their own starting count from
        // reloads().
        watchLoads();
    }

    QString written;
};

TEST_F(FrameBrickFormPageTest, AShortTextRefreshesTheFormAndADateFieldReloadsThePage)
{
    const int before = reloads();
    written = Field(u"Town"_s);
    // mark() has to come right before each change that replaced() is then asked about.
    ASSERT_NO_FATAL_FAILURE(mark());
    brick->sbtParaFormAddField->click();
    EXPECT_TRUE(Labels(para).contains(u"Town"_s));
    EXPECT_TRUE(replaced());
    EXPECT_GT(run(objectJs() + u".find('input').length"_s).toInt(), 0);
    EXPECT_EQ(reloads(), before);

    // A layout box also replaces the form in place.
    ASSERT_NO_FATAL_FAILURE(mark());
    brick->chkParaFormCenter->click();
    EXPECT_TRUE(replaced());
    EXPECT_EQ(reloads(), before);

    written = Field(u"Day"_s, u"<type>input</type><validator><type>datefr</type></validator>"_s);
    // Created before the click, because a spy records only the signals sent after it exists.
    QSignalSpy done(frame, &TQxMainFrameTopics::DesignPageCompleted);
    brick->sbtParaFormAddField->click();
    // The load may already have been counted during the click. Waiting without looking at the
    // count first would then sit out the ten seconds for another load and fail.
    EXPECT_TRUE(loads->count() > before || loads->wait(10000));
    ASSERT_TRUE(completed(done));

    // The form holds a date field now: any addition reloads.
    frame->DoSelectBrick(para);
    QCoreApplication::processEvents();
    // After the reload the paragraph must be bound again before its controls are used. From here
    // on the frame is reached through the main frame.
    ASSERT_EQ(frame->FFrameBrick->FBrickVal, para);
    // A new starting count, since the date field has already caused one reload.
    const int after = reloads();
    // The same kind of plain text field as Town, which was replaced in place above. It reloads now
    // only because of the date field already in the form.
    written = Field(u"Town 2"_s);
    frame->FFrameBrick->sbtParaFormAddField->click();
    EXPECT_TRUE(Labels(para).contains(u"Town 2"_s));
    EXPECT_TRUE(loads->count() > after || loads->wait(10000));
}

} // namespace fqxFrameBrickForm_test
