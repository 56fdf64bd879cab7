// The value-list controller over small paragraphs of the build site, with the dialogs faked.
#include "editor/paragraph/uqxObjectValueList.h"

#include "SharedUni/sNKXML.h"
#include "SharedUni/widgets/sNKModal.h"
#include "editor/uqxEditorHooks.h"
#include "generator/paragraphs/uqxParaPlanPrice.h"
#include "media/uqxMediaLib.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include "support/MessageAnswers.h"
#include "support/SiteBuildFixture.h"
#include "support/TestPictures.h"

#include <QFile>
#include <QMessageBox>

#include <functional>

using namespace Qt::StringLiterals;

namespace uqxObjectValueList_test {

using K = TQxValueListKind;

// Runs TQxObjectValueList on an empty paragraph added to the home topic. Tests replace the dialogs
// through EditorHooks and queue message box answers with AnswerMessageBox, then call the
// controller and check two things: the change it returns and the XML under brick, where the values
// are kept. As the controller works directly on that XML, the tests can read and alter it between
// calls.
class ObjectValueListTest : public SiteBuildTest
{
protected:
    void SetUp() override
    {
        SiteBuildTest::SetUp();
        site = openBuildSite();
        ASSERT_TRUE(site);
        home = site->GetTopicFromUID(u"home"_s);
        ASSERT_TRUE(home);
        // value(0) gives null when the topic has no enabled item, which the assertion below turns
        // into a failure.
        TXMLTag *item = home->Item_GetEnabledItems().value(0);
        ASSERT_TRUE(item);
        brick = item->FindTag(u"brickvals"_s, true)->AddChild(u"brickval"_s);
    }
    void TearDown() override
    {
        // The queued answers are kept outside the fixture, so what a failed test leaves behind
        // would otherwise answer the questions of the next one.
        ClearModalAnswers();
        // The site is closed before the base class tears down. Left to the member's destructor, it
        // would be closed only afterwards.
        site.reset();
        SiteBuildTest::TearDown();
    }
    // The paragraph holds the object made of that markup.
    void fill(const QString &object)
    {
        // The root element in the text stands for brick itself, so its name is brickval too. A
        // failed ASSERT leaves only this function, which is why callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(brick->ParseXML(u"<brickval>"_s + object + u"</brickval>"_s));
    }
    TQxObjectValueList list(K kind)
    {
        TQxObjectValueList values(kind, home, brick);
        // The lambda refers to the fixture and not to the local controller, so it stays valid when
        // the controller is returned by value.
        values.FBeep = [this] { ++beeps; };
        // A fixed clock makes the date of a new timeline event predictable; the timeline test
        // expects exactly this moment.
        values.FNow = [] { return QDateTime(QDate(2030, 5, 6), QTime(10, 15)); };
        return values;
    }

    TQxEditorHookScope hooks;
    std::unique_ptr<TQxSite> site;
    // home and brick point into the site and are not owned here; they must not be used once site
    // is reset.
    TQxTopic *home = nullptr;
    TXMLTag *brick = nullptr;
    // Adds up over a whole test, so tests that loop over the kinds set it to 0 before counting.
    int beeps = 0;
};

// Each kind's dialog faked: OK with the label typed (the kind's first field), or Cancel; what
// was shown is recorded.
struct TKindCase
{
    K kind;
    // The child element in which the kind stores the text typed into the faked dialog. Tests read
    // it back to recognise a value.
    const char *key;
};
// Link lists are not in this table; the last test covers their rows on their own.
const TKindCase kKinds[] = {{K::Percent, "label"}, {K::KeyFigure, "label"}, {K::PlanPrice, "label"},
                            {K::VCard, "name"},    {K::Rating, "name"},     {K::Timeline, "title"}};

// The dialog of the kind answers OK with `typed` as its label; `shown` gets the label it showed.
void AnswerDialog(K kind, const QString &typed, QStringList *shown = nullptr, bool ok = true)
{
    const int result = ok ? mrOK : mrCancel;
    TQxEditorHooks &h = EditorHooks();
    // The lambdas run after this function has returned, so they capture by copy. shown is copied
    // as a pointer only, so the caller's list must live as long as the hook may be called.
    h.DialogInput = [=](const TQxDialogInputArgs &args) {
        if (shown)
            *shown << args.edtPercentName;
        TQxDialogInputResult r;
        r.ModalResult = result;
        r.edtPercentName = typed;
        // The value is handed back as it was offered; only the label differs from what the dialog
        // was given.
        r.edtPercentVal = args.edtPercentVal;
        return r;
    };
    h.DialogEditPlanPriceValue = [=](const TQxDialogEditPlanPriceValueArgs &args) {
        if (shown)
            *shown << args.mmoLabel;
        TQxDialogEditPlanPriceValueResult r;
        r.ModalResult = result;
        r.mmoLabel = typed;
        r.mmoPrice = args.mmoPrice;
        return r;
    };
    h.DialogEditCard = [=](const TQxDialogEditCardArgs &args) {
        if (shown)
            *shown << args.edtName;
        TQxDialogEditCardResult r;
        r.ModalResult = result;
        r.edtName = typed;
        // Returning the picture that was shown means it is unchanged, so no import follows.
        r.FNewImg = args.AImgFile;
        r.cbxRating = u"5"_s;
        return r;
    };
    h.DialogEditTimeline = [=](const TQxDialogEditTimelineArgs &args) {
        if (shown)
            *shown << args.Controls.edtTitle;
        TQxDialogEditTimelineResult r;
        // The result derives from TQxTimelineControls, so this takes over all the controls at
        // once. It has to come before the title is set, or the offered title would overwrite the
        // typed one.
        static_cast<TQxTimelineControls &>(r) = args.Controls;
        r.ModalResult = result;
        r.edtTitle = typed;
        r.FNewImg = args.AImgFile;
        return r;
    };
    Q_UNUSED(kind);
}

// Reads the key of each value in list order, so one comparison checks number and order together.
QStringList Labels(TQxObjectValueList &values, const char *key)
{
    QStringList labels;
    for (const TXMLTag *value : values.Values())
        labels << value->ReadString(QString::fromLatin1(key));
    return labels;
}

// Takes each kind in kKinds through one life, from a missing list to the removal of the last
// value. The steps build on each other: the labels and their order after one step are the starting
// point of the next, so a step added in between must restore the list or adapt what follows.
TEST_F(ObjectValueListTest, EveryKindFollowsTheListPattern)
{
    for (const TKindCase &c : kKinds) {
        // Object, List and Value name the three levels of elements. For plans these are planprice,
        // planprices inside it, and a planprice for each value.
        const TQxValueListInfo &info = ValueListInfo(c.kind);
        SCOPED_TRACE(info.Object.toStdString());
        // Removes the object of the previous kind, so each kind starts without a list.
        brick->Clear();
        TQxObjectValueList values = list(c.kind);

        // A missing list reads empty; the first value makes it.
        EXPECT_TRUE(values.Rows().isEmpty());
        AnswerDialog(c.kind, u"A"_s);
        // Fatal on failure, because the steps below need this first value.
        ASSERT_EQ(values.Add(-1).What, TQxValueListChange::Changed);
        const TXMLTag *made = brick->FindTag(info.Object + u'.' + info.List);
        ASSERT_TRUE(made);
        EXPECT_EQ(made->Children.size(), 1);
        EXPECT_EQ(made->Children.at(0)->Name(), info.Value);

        // After row 0 of three the new value is second; after the last or with none, last.
        AnswerDialog(c.kind, u"B"_s);
        values.Add(0);
        AnswerDialog(c.kind, u"C"_s);
        values.Add(1);
        // The argument of Add is the selected row: Add(0) puts B behind A, and Add(1) puts C
        // behind B.
        EXPECT_EQ(Labels(values, c.key), (QStringList{u"A"_s, u"B"_s, u"C"_s}));
        AnswerDialog(c.kind, u"D"_s);
        // D goes in behind row 0, giving A, D, B, C. Row 3 is then C, the last one, so E is
        // appended, and F, added without a selection, follows it.
        values.Add(0);
        AnswerDialog(c.kind, u"E"_s);
        values.Add(3);
        AnswerDialog(c.kind, u"F"_s);
        values.Add(-1);
        EXPECT_EQ(Labels(values, c.key),
                  (QStringList{u"A"_s, u"D"_s, u"B"_s, u"C"_s, u"E"_s, u"F"_s}));
        // Cancel adds nothing.
        AnswerDialog(c.kind, u"X"_s, nullptr, false);
        EXPECT_EQ(values.Add(0).What, TQxValueListChange::None);
        EXPECT_EQ(values.Values().size(), 6);

        // Moves at the ends change and mark nothing; inside they exchange.
        home->SetModified(false);
        // The additions have already marked the site as changed. With both flags cleared,
        // Modified() below reports on the moves alone.
        site->SetModified(false);
        // The second argument is the direction, true for down. Row 0 cannot go up, row 5 of six
        // cannot go down, and -1 is no row.
        EXPECT_EQ(values.Move(0, false).What, TQxValueListChange::None);
        EXPECT_EQ(values.Move(5, true).What, TQxValueListChange::None);
        EXPECT_EQ(values.Move(-1, true).What, TQxValueListChange::None);
        EXPECT_FALSE(site->Modified());
        // D in row 1 changes places with B in row 2, so the list now begins A, B, D.
        const TQxValueListChange moved = values.Move(1, true);
        EXPECT_EQ(moved.What, TQxValueListChange::Changed);
        // Select carries the moved value itself, so a view can keep it selected in its new row.
        EXPECT_EQ(moved.Select->ReadString(QString::fromLatin1(c.key)), u"D"_s);
        EXPECT_EQ(Labels(values, c.key).mid(0, 3), (QStringList{u"A"_s, u"B"_s, u"D"_s}));
        EXPECT_TRUE(site->Modified());

        // The page's index 2 opens value 2; 99 and -1 are refused with a beep, nothing opened.
        QStringList shown;
        AnswerDialog(c.kind, u"D2"_s, &shown);
        beeps = 0;
        EXPECT_EQ(values.EditAt(2).What, TQxValueListChange::Changed);
        EXPECT_EQ(shown, QStringList{u"D"_s});
        EXPECT_EQ(values.Values().at(2)->ReadString(QString::fromLatin1(c.key)), u"D2"_s);
        // Taken after the accepted edit, so that the comparison below shows the two refused calls
        // left the XML alone.
        const QString document = brick->GenerateXML();
        EXPECT_EQ(values.EditAt(99).What, TQxValueListChange::Refused);
        EXPECT_EQ(values.EditAt(-1).What, TQxValueListChange::Refused);
        // Still the one label from the accepted edit, so the refused calls opened no dialog.
        EXPECT_EQ(shown.size(), 1);
        EXPECT_EQ(beeps, 2);
        EXPECT_EQ(brick->GenerateXML(), document);

        // A duplicate is last, with every language and the same picture.
        if (info.CanDuplicate) {
            TXMLTag *source = values.Values().at(1);
            // The source gets a text, a second language for it and a picture reference, so that
            // the copy has something to lose.
            site->WriteLocString(source, u"text"_s, u"Hallo"_s);
            source->WriteString(u"text-de"_s, u"Hallo"_s);
            source->WriteString(u"img.muid"_s, u"MUID1"_s);
            const TQxValueListChange copy = values.Duplicate(1);
            ASSERT_EQ(copy.What, TQxValueListChange::Changed);
            EXPECT_EQ(copy.Select, values.Values().constLast());
            // Comparing the generated XML covers all child elements at once, including languages
            // that the controller does not show.
            EXPECT_EQ(copy.Select->GenerateXML(), source->GenerateXML());
            EXPECT_EQ(copy.Select->ReadString(u"img.muid"_s), u"MUID1"_s);
            // Takes the copy out again, so that six values remain for every kind, whether or not
            // it can duplicate.
            TXMLTag::Remove(copy.Select);
        }
        beeps = 0;
        // A kind that can duplicate refuses the missing row with a beep. One that cannot does
        // nothing and stays silent.
        EXPECT_EQ(values.Duplicate(-1).What,
                  info.CanDuplicate ? TQxValueListChange::Refused : TQxValueListChange::None);
        EXPECT_EQ(beeps, info.CanDuplicate ? 1 : 0);

        // Removing asks; No keeps the value, Yes removes it; the only value takes the object.
        AnswerMessageBox(QMessageBox::No);
        EXPECT_EQ(values.Remove(0).What, TQxValueListChange::None);
        EXPECT_EQ(values.Values().size(), 6);
        // Stops at one value because the last removal reports RemovedLast instead of Changed. Each
        // removal asks anew and so needs its own queued Yes.
        while (values.Values().size() > 1) {
            AnswerMessageBox(QMessageBox::Yes);
            EXPECT_EQ(values.Remove(0).What, TQxValueListChange::Changed);
        }
        AnswerMessageBox(QMessageBox::Yes);
        EXPECT_EQ(values.Remove(0).What, TQxValueListChange::RemovedLast);
        EXPECT_TRUE(values.Values().isEmpty());
        // An answer still waiting here would mean that a removal went through without asking.
        EXPECT_EQ(PendingModalAnswers(), 0);
    }
}

TEST_F(ObjectValueListTest, RefusalsWithoutASelectionBeepAndSayWhyForTheKindsThatDo)
{
    for (const TKindCase &c : kKinds) {
        const TQxValueListInfo &info = ValueListInfo(c.kind);
        SCOPED_TRACE(info.Object.toStdString());
        // The list has no values here, so a null value and row -1 both stand for having no
        // selection.
        TQxObjectValueList values = list(c.kind);
        QStringList said;
        beeps = 0;
        // An answer is queued only for kinds that explain the refusal. If such a kind stayed
        // silent, the answer would still be pending at the check below.
        if (info.EditRefusalSays)
            AnswerMessageBox(QMessageBox::Ok, &said);
        EXPECT_EQ(values.Edit(nullptr).What, TQxValueListChange::Refused);
        if (info.RemoveRefusalSays)
            AnswerMessageBox(QMessageBox::Ok, &said);
        EXPECT_EQ(values.Remove(-1).What, TQxValueListChange::Refused);
        // Both refusals beep for each kind, whether or not a message goes with them.
        EXPECT_EQ(beeps, 2);
        EXPECT_EQ(PendingModalAnswers(), 0);
        // Built from the same flags and in the order of the calls, editing before removing, so the
        // order of the messages is checked too.
        QStringList expected;
        if (info.EditRefusalSays)
            expected << u"Please select a field in the list before editing it"_s;
        if (info.RemoveRefusalSays)
            expected << u"Please select a field in the list before removing it"_s;
        EXPECT_EQ(said, expected);
    }
}

TEST_F(ObjectValueListTest, PercentagesKeepTheTypedTextAndTheirLabelsPerLanguage)
{
    TQxObjectValueList values = list(K::Percent);
    TQxDialogInputResult answer;
    answer.ModalResult = mrOK;
    TQxDialogInputArgs asked;
    // Captures by reference, so changing answer between calls changes the dialog's next reply
    // without setting a new hook, and asked holds the arguments of the latest call.
    EditorHooks().DialogInput = [&](const TQxDialogInputArgs &args) {
        asked = args;
        return answer;
    };
    // A blank label is one blank, listed "<no label>"; the value is the text as typed.
    answer.edtPercentName = u"  "_s;
    answer.edtPercentVal = u"150"_s;
    values.Add(-1);
    TXMLTag *bar = values.Values().at(0);
    EXPECT_EQ(asked.Caption, u"Add"_s);
    // The name offered for a new value, before anything is typed.
    EXPECT_EQ(asked.edtPercentName, u"Name"_s);
    EXPECT_EQ(asked.ATab, 1);
    EXPECT_EQ(bar->ReadString(u"label"_s), u" "_s);
    // 150 is stored as typed although it lies beyond the up-down's range; the limit shows only
    // when the value is opened again.
    EXPECT_EQ(bar->ReadString(u"value"_s), u"150"_s);
    EXPECT_FALSE(bar->FindTag(u"color"_s));
    EXPECT_EQ(values.Rows().at(0).Texts, (QStringList{u"<no label>"_s, u"150"_s}));
    // Opened again, the up-down's range gives the field its text.
    answer.ModalResult = mrCancel;
    values.Edit(bar);
    EXPECT_EQ(asked.edtPercentVal, u"100"_s);
    EXPECT_EQ(asked.Caption, u"Edit"_s);

    // Added in a second language: every language shows it; edited there: only that one.
    site->FML_LangISO639Ext = u"-fr"_s;
    // Starts from a fresh answer, so that nothing from the first value is carried into the second.
    answer = {};
    answer.ModalResult = mrOK;
    answer.edtPercentName = u"Qualité"_s;
    answer.edtPercentVal = u"80"_s;
    // The same colour in two notations. The number holds blue, green and red from high to low, so
    // 0x336699 is red 99, green 66 and blue 33, written #996633 in HTML. The HTML text is what
    // gets stored.
    answer.nkcPercentClr = 0x336699;
    answer.nkcPercentClrHTML = u"#996633"_s;
    values.Add(-1);
    TXMLTag *second = values.Values().at(1);
    EXPECT_EQ(second->ReadString(u"label"_s), u"Qualité"_s);
    EXPECT_EQ(second->ReadString(u"color"_s), u"#996633"_s);
    answer.edtPercentName = u"Qualité 2"_s;
    // This number stands for the automatic colour; saving it removes the color element instead of
    // writing a value.
    answer.nkcPercentClr = 0x10000;
    values.Edit(second);
    // The language suffix is appended to the element's name, so the French label is kept in
    // label-fr beside the plain label.
    EXPECT_EQ(second->ReadString(u"label-fr"_s), u"Qualité 2"_s);
    EXPECT_EQ(second->ReadString(u"label"_s), u"Qualité"_s);
    EXPECT_FALSE(second->FindTag(u"color"_s));
    // Back to the plain language, so the question below names "Qualité" and not the French
    // "Qualité 2".
    site->FML_LangISO639Ext.clear();

    // The question names the value; Cancel keeps it.
    QStringList asks;
    AnswerMessageBox(QMessageBox::Cancel, &asks);
    // Cancel has the same effect as No.
    EXPECT_EQ(values.Remove(1).What, TQxValueListChange::None);
    EXPECT_EQ(asks, QStringList{u"Remove the field \"Qualité\" ?"_s});
}

TEST_F(ObjectValueListTest, KeyFiguresShowTheirUnitAndKeepTheirIconOutsideTheIconDesign)
{
    ASSERT_NO_FATAL_FAILURE(
        fill(u"<keyfigurebars><keyfigures><keyfigure><label>Sites</label><value>42</value>"
             "<unit>km</unit><icon>fa fa-star</icon><color>#112233</color></keyfigure>"
             "</keyfigures></keyfigurebars>"_s));
    TQxObjectValueList values = list(K::KeyFigure);
    // The unit follows the value without a blank between them.
    EXPECT_EQ(values.Rows().at(0).Texts, (QStringList{u"Sites"_s, u"42km"_s}));
    TXMLTag *figure = values.Values().at(0);
    TQxDialogInputArgs asked;
    QString icon;
    EditorHooks().DialogInput = [&](const TQxDialogInputArgs &args) {
        asked = args;
        TQxDialogInputResult r;
        r.ModalResult = mrOK;
        r.edtPercentName = args.edtPercentName;
        r.edtPercentVal = args.edtPercentVal;
        r.cbxUnit = args.cbxUnit;
        r.nkcPercentClr = 0x10000; // "Auto"
        // icon is captured by reference and still empty, so the first two edits return no icon.
        r.FIconUID = icon;
        return r;
    };
    // The horseshoe shows no icon: the stored one stays whatever the dialog says.
    values.Edit(figure);
    // Key figures use the same dialog as percentages, set up differently: no up-down, a unit
    // field, and icon buttons that depend on the design.
    EXPECT_TRUE(asked.HideUpDown);
    EXPECT_TRUE(asked.ShowUnit);
    EXPECT_EQ(asked.lblPercentVal, u"Value"_s);
    EXPECT_FALSE(asked.btnIconOn || asked.btnIconOff);
    // The stored #112233 comes back with its bytes reversed, since red is the lowest byte of the
    // number.
    EXPECT_EQ(asked.nkcPercentClr, 0x332211);
    // The dialog returned an empty icon, but in a design without icons that reply is ignored.
    // Writing it would lose the icon for a later change of design.
    EXPECT_EQ(figure->ReadString(u"icon"_s), u"fa fa-star"_s);
    EXPECT_FALSE(figure->FindTag(u"color"_s));
    // In the icon design the dialog shows it, and a cleared icon goes.
    brick->WriteString(u"keyfigurebars.design"_s, u"icon"_s);
    values.Edit(figure);
    EXPECT_TRUE(asked.btnIconOn);
    EXPECT_EQ(asked.FIconUID, u"fa fa-star"_s);
    EXPECT_FALSE(figure->FindTag(u"icon"_s));
    // A new figure gets the chart icon, in either design.
    icon = u"fa fa-line-chart"_s;
    brick->WriteString(u"keyfigurebars.design"_s, u"horseshoe"_s);
    values.Add(-1);
    EXPECT_EQ(asked.FIconUID, u"fa fa-line-chart"_s);
    // Unlike Edit, Add stores the returned icon in the horseshoe design as well.
    EXPECT_EQ(values.Values().at(1)->ReadString(u"icon"_s), u"fa fa-line-chart"_s);
}

TEST_F(ObjectValueListTest, PlansOpenWithTheSamplesStoreBlankMemosAsOneBlankAndShowHighlightInBold)
{
    ASSERT_NO_FATAL_FAILURE(
        fill(u"<planprice><planprices><planprice><label>Pro\r\nteam</label><selected>1</selected>"
             "</planprice></planprices></planprice>"_s));
    TQxObjectValueList values = list(K::PlanPrice);
    const TQxValueRow row = values.Rows().at(0);
    // The line break in the label becomes a single blank, so that the label fits on one row.
    EXPECT_EQ(row.Texts.at(0), u"Pro team"_s);
    // The plan has no value element, so the row shows the sample price.
    EXPECT_EQ(row.Texts.at(1), u"$0.99 / Month"_s);
    EXPECT_TRUE(row.Bold);
    TQxDialogEditPlanPriceValueArgs asked;
    EditorHooks().DialogEditPlanPriceValue = [&](const TQxDialogEditPlanPriceValueArgs &args) {
        asked = args;
        TQxDialogEditPlanPriceValueResult r;
        r.ModalResult = mrOK;
        r.mmoLabel = args.mmoLabel;
        r.mmoPrice = u"  "_s;
        r.mmoDetails = args.mmoDetails;
        r.cbxSelected = 0;
        return r;
    };
    TXMLTag *plan = values.Values().at(0);
    values.Edit(plan);
    EXPECT_EQ(asked.cbxSelected, 1);
    // The details are missing as well, so the dialog opens with the sample for the first plan in
    // the site's language.
    EXPECT_EQ(asked.mmoDetails, GetPlanPriceSample(*site, site->FML_LangISO639, u"details"_s, 0));
    EXPECT_FALSE(asked.mmoDetails.isEmpty());
    // The dialog gave the sample back unchanged, and it is now stored as the plan's own text.
    EXPECT_EQ(plan->ReadString(u"details"_s), asked.mmoDetails);
    // Two blanks were returned and one is stored. The element must exist, because a missing one
    // brings the sample back.
    EXPECT_EQ(plan->ReadString(u"value"_s), u" "_s);
    EXPECT_EQ(plan->ReadString(u"selected"_s), u"0"_s);
    EXPECT_FALSE(values.Rows().at(0).Bold);
    // With the blank stored, the row shows it instead of "$0.99 / Month", the text it had while
    // the element was missing.
    EXPECT_EQ(values.Rows().at(0).Texts.at(1), u" "_s);
    // The question keeps the label's line break, which the row replaces by a blank.
    EXPECT_EQ(values.RemoveQuestion(plan), u"Delete \"Pro\r\nteam\" ?"_s);
}

TEST_F(ObjectValueListTest, CardPicturesAreImportedOnlyWhenChangedAndRatingsStartAtFive)
{
    const QString file = filePath(u"face.png"_s);
    {
        // The inner scope ends the life of the QFile, which flushes and closes it before the
        // dialog hands its path over for import.
        QFile png(file);
        ASSERT_TRUE(png.open(QIODevice::WriteOnly));
        png.write(PngBytes(40, 30, Qt::red));
    }
    TQxObjectValueList cards = list(K::VCard);
    TQxDialogEditCardArgs asked;
    // Read by the hook through a reference, so assigning it changes the picture that the dialog
    // returns.
    QString chosen = file;
    EditorHooks().DialogEditCard = [&](const TQxDialogEditCardArgs &args) {
        asked = args;
        TQxDialogEditCardResult r;
        r.ModalResult = mrOK;
        r.edtName = u"Ann"_s;
        r.FNewImg = chosen;
        r.cbxRating = u"4.5"_s;
        return r;
    };
    cards.Add(-1);
    TXMLTag *card = cards.Values().at(0);
    const QString uid = card->ReadString(u"img.muid"_s);
    ASSERT_FALSE(uid.isEmpty());
    // GetMediaUID returns a list separated by blanks. Its length before the edit is kept, so that
    // a second import of the same picture would show as a higher number.
    const int media = site->FMediaLib->GetMediaUID(site->FMediaLib->GetMediaSrcPath(uid))
                          .split(u' ', Qt::SkipEmptyParts)
                          .size();
    // Edited with the picture as shown: nothing imported, the uid kept.
    chosen = QString();
    // inner is a copy of the current hook, made before the assignment replaces it. Calling
    // EditorHooks().DialogEditCard from inside the lambda instead would call the lambda itself
    // without end.
    EditorHooks().DialogEditCard =
        [&, inner = EditorHooks().DialogEditCard](const TQxDialogEditCardArgs &args) {
            // Set before inner runs, because inner returns chosen as its picture.
            chosen = args.AImgFile;
            return inner(args);
        };
    cards.Edit(card);
    EXPECT_FALSE(asked.AImgFile.isEmpty());
    EXPECT_EQ(card->ReadString(u"img.muid"_s), uid);
    EXPECT_EQ(site->FMediaLib->GetMediaUID(site->FMediaLib->GetMediaSrcPath(uid))
                  .split(u' ', Qt::SkipEmptyParts)
                  .size(),
              media);
    // The picture deleted in the dialog: the reference goes.
    EditorHooks().DialogEditCard = [&](const TQxDialogEditCardArgs &args) {
        asked = args;
        TQxDialogEditCardResult r;
        r.ModalResult = mrOK;
        r.edtName = u"Ann"_s;
        // FNewImg stays empty, which here means that the picture was deleted in the dialog.
        r.cbxRating = u"4.5"_s;
        return r;
    };
    cards.Edit(card);
    // The whole img element goes, not just the muid inside it.
    EXPECT_FALSE(card->FindTag(u"img"_s));

    // A rating: the mark 5 offered, the one chosen stored, no picture element.
    TQxObjectValueList ratings = list(K::Rating);
    ratings.Add(-1);
    // Ratings share the card dialog and its hook, which is still the one set above; ARating tells
    // the two uses apart.
    EXPECT_TRUE(asked.ARating);
    EXPECT_EQ(asked.ARatingValue, u"5"_s);
    TXMLTag *rating = ratings.Values().at(0);
    // 5 is only the mark offered; the 4.5 returned by the hook is the one stored.
    EXPECT_EQ(rating->ReadString(u"value"_s), u"4.5"_s);
    EXPECT_FALSE(rating->FindTag(u"img"_s));
    // Ratings have no label: the question has no empty quotes.
    EXPECT_EQ(ratings.RemoveQuestion(rating), u"Remove the field ?"_s);
}

TEST_F(ObjectValueListTest, TimelineEventsKeepTheirCustomDateTextOnlyInFormatZero)
{
    // The first event has a custom date text but neither title nor text, and its link is escaped
    // markup held as a string. The second has a text but no date, so each one makes the rows fall
    // back differently.
    ASSERT_NO_FATAL_FAILURE(fill(
        u"<timeline><timelines><timeline><type>milestone</type><display_date>0</display_date>"
        "<datetext>Launch</datetext><link>&lt;a href=\"x.html\"&gt;&lt;img src=\"a.png\"&gt;Go"
        "&lt;/a&gt;</link><date><year>2024</year><month>2</month><day>3</day></date></timeline>"
        "<timeline><text>Only text</text><type>inverted</type></timeline>"
        "</timelines></timeline>"_s));
    TQxObjectValueList values = list(K::Timeline);
    const QList<TQxValueRow> rows = values.Rows();
    ASSERT_EQ(rows.size(), 2);
    // mid(1) leaves out the date column, which is checked separately below.
    EXPECT_EQ(rows.at(0).Texts.mid(1), (QStringList{u"Launch"_s, u"Milestone"_s}));
    EXPECT_EQ(rows.at(1).Texts.mid(1), (QStringList{u"Only text"_s, u"Right"_s}));
    // This event has no stored date, so its first column is compared with what TimelineDateText
    // makes of it rather than with a fixed string.
    EXPECT_EQ(rows.at(1).Texts.at(0), values.TimelineDateText(values.Values().at(1)));
    // Only the year is looked for, so the check does not depend on how the date is written.
    EXPECT_TRUE(rows.at(0).Texts.at(0).contains(u"2024"_s));

    TQxDialogEditTimelineArgs asked;
    // Read by the hook through a reference; it sets the date format that the next edit returns.
    int format = 0;
    EditorHooks().DialogEditTimeline = [&](const TQxDialogEditTimelineArgs &args) {
        asked = args;
        TQxDialogEditTimelineResult r;
        static_cast<TQxTimelineControls &>(r) = args.Controls;
        r.ModalResult = mrOK;
        r.cbxDateDisplay = format;
        return r;
    };
    TXMLTag *event = values.Values().at(0);
    values.Edit(event);
    EXPECT_TRUE(asked.Controls.rbtTypeMilestone);
    EXPECT_EQ(asked.Controls.edtDateText, u"Launch"_s);
    // The link is edited without its pictures.
    EXPECT_EQ(asked.Controls.edtLink, u"<a href=\"x.html\">Go</a>"_s);
    // Format 0 uses the custom text, so an edit in that format keeps it.
    EXPECT_EQ(event->ReadString(u"datetext"_s), u"Launch"_s);
    format = 3;
    values.Edit(event);
    EXPECT_FALSE(event->FindTag(u"datetext"_s));
    EXPECT_EQ(event->ReadString(u"display_date"_s), u"3"_s);
    // With the custom text removed, and no title or text in this event, the column is left empty.
    EXPECT_EQ(values.Rows().at(0).Texts.at(1), QString());

    // A new event: now, a left panel titled "Event", its date written.
    values.Add(-1);
    EXPECT_TRUE(asked.ANewVal);
    EXPECT_EQ(asked.Controls.dtpDate, QDateTime(QDate(2030, 5, 6), QTime(10, 15)));
    EXPECT_EQ(asked.Controls.edtTitle, u"Event"_s);
    TXMLTag *added = values.Values().constLast();
    // "panel" is the type of an event on the left; the row above labelled "Right" has the type
    // inverted.
    EXPECT_EQ(added->ReadString(u"type"_s), u"panel"_s);
    // The date is stored in parts, each in its own element below date.
    EXPECT_EQ(added->ReadString(u"date.year"_s), u"2030"_s);
    EXPECT_FALSE(added->FindTag(u"img"_s));
    // The question for events does not name them, even though this one was offered the title
    // "Event".
    EXPECT_EQ(values.RemoveQuestion(added), u"Delete ?"_s);
}

TEST_F(ObjectValueListTest, LinkRowsNameTheirTopicPageOrTheirAddress)
{
    // A topic other than home, so the file name expected below cannot come from the page that
    // holds the list.
    TQxTopic *other = site->GetTopicFromUID(u"about"_s);
    ASSERT_TRUE(other);
    ASSERT_NO_FATAL_FAILURE(fill(
        u"<multilinks><links><link><name>Home</name><url>TOPIC_UID_"_s + other->GetTopicUID() +
        u"</url></link><link><name>Web</name><url>https://example.org/</url></link>"
        "<link><name>Gone</name><url>TOPIC_UID_nosuchtopic</url></link></links></multilinks>"_s));
    const QList<TQxValueRow> rows = list(K::LinkList).Rows();
    ASSERT_EQ(rows.size(), 3);
    // The part after TOPIC_UID_ is looked up as a topic, and the row shows that topic's page file
    // name in place of the stored address.
    EXPECT_EQ(rows.at(0).Texts, (QStringList{u"Home"_s, other->TopicHTMLFilename()}));
    EXPECT_EQ(rows.at(0).Icon, 13);
    EXPECT_EQ(rows.at(1).Texts.at(1), u"https://example.org/"_s);
    EXPECT_EQ(rows.at(1).Icon, 9);
    // No topic has this identifier, so the row shows the stored address unchanged.
    EXPECT_EQ(rows.at(2).Texts.at(1), u"TOPIC_UID_nosuchtopic"_s);
    // Still the topic icon: it goes by the form of the address and not by whether the topic was
    // found.
    EXPECT_EQ(rows.at(2).Icon, 13);
}

} // namespace uqxObjectValueList_test
