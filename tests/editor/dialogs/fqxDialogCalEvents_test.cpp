// Tests of the events dialog of a calendar: the list and its buttons, the details, the import of
// an iCalendar file, and what reaches the topic on OK and on Cancel.

#include "editor/dialogs/fqxDialogCalEvents.h"

#include "SharedUni/sNKDateTime.h"
#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKXML.h"
#include "SharedUni/widgets/sNKModal.h"
#include "editor/dialogs/uqxCalEvents.h"
#include "editor/dialogs/uqxEditorDialogs.h"
#include "editor/dialogs/uqxLinkListCheck.h"
#include "editor/topics/fqxMainFrameTopics.h"
#include "editor/uqxEditorHooks.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include "support/EditorDialogFixture.h"
#include "support/MessageAnswers.h"
#include "support/TopicsStepFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QDateTimeEdit>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>
#include <QTime>
#include <QToolButton>
#include <QWebEnginePage>

#include <functional>

namespace fqxDialogCalEvents_test {

using namespace Qt::StringLiterals;

// Writes an event straight into the topic's XML, past the dialog, so that a test can set up its
// starting list. Events keep the order of the calls, and the expected lists of the tests rely on
// that.
void AddEvent(TQxTopic *topic, const QString &summary, const QDateTime &start,
              const QDateTime &end = {})
{
    // The true argument makes the data.events element when it is missing, so the first call also
    // works on a calendar that has no events yet.
    TXMLTag *event = topic->FXMLData->FindTag(u"data.events"_s, true)->AddChild(u"event"_s);
    event->WriteDateTime(u"start"_s, QDateTimeToDateTime(start));
    // The default argument is an invalid QDateTime, so an event without an end gets its start as
    // the end and lies on a single day.
    event->WriteDateTime(u"end"_s, QDateTimeToDateTime(end.isValid() ? end : start));
    event->WriteString(u"summary"_s, summary);
}

// Keeps the dates of the tests within March 2024, so that the day number alone tells which event
// is earlier: Day(14, 10) is 14 March 2024, 10:00. A day outside 1 to 31 would give an invalid
// date.
QDateTime Day(int day, int hour = 9)
{
    return QDateTime(QDate(2024, 3, day), QTime(hour, 0));
}

// The summaries of the dialog's events, in list order.
QStringList Summaries(TQxDialogCalEvents &d)
{
    QStringList summaries;
    for (int i = 0; i < d.Events().Count(); ++i)
        summaries << d.Events().Summary(i);
    return summaries;
}

// Reads the topic's document, where Summaries reads the list held by the open dialog; the two
// differ until OK. The const lookup cannot create the element. A missing data.events and an empty
// one both give an empty list, so a test that must tell them apart has to look for the element
// itself.
QStringList StoredSummaries(const TQxTopic *topic)
{
    QStringList summaries;
    if (const TXMLTag *events = std::as_const(*topic->FXMLData).FindTag(u"data.events"_s))
        for (const TXMLTag *event : events->FindTags(u"event"_s))
            summaries << event->ReadString(u"summary"_s);
    return summaries;
}

// Wraps the events in a calendar header and footer and returns the path, or an empty string when
// the file cannot be opened. Each line of events needs its own CRLF, the last one too, because the
// footer is appended directly. The file is closed on return, before an import reads it.
QString WriteCalendar(const QString &path, const QString &events)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(
        (u"BEGIN:VCALENDAR\r\nVERSION:2.0\r\n"_s + events + u"END:VCALENDAR\r\n"_s).toUtf8());
    return path;
}

// Works on the site of the base fixture, whose topic "events" is a calendar that starts without
// events.
class DialogCalEventsTest : public EditorDialogSiteTest
{
protected:
    TQxTopic *calendar() { return site->GetTopicFromUID(u"events"_s); }
    // Opens the dialog of the calendar through its hook and runs body on it while it is shown.
    TQxDialogCalEventsResult open(const std::function<void(TQxDialogCalEvents &)> &body)
    {
        // Queued before the dialog opens, because OpenDialogCalEvents returns after the dialog has
        // closed. The bodies therefore end by clicking OK or Cancel themselves. The cast to a
        // reference throws if some other dialog appears.
        QueueModalAnswer(
            [body](QDialog &dialog) { body(dynamic_cast<TQxDialogCalEvents &>(dialog)); });
        TQxDialogCalEventsArgs args;
        args.ATopic = calendar();
        return OpenDialogCalEvents(args);
    }
};

// B and B2 share 15 March and are added with A and C between them, so the test shows both the
// order by date and what happens to equal starts.
TEST_F(DialogCalEventsTest, SortPutsTheLatestFirstThenTheEarliestFirst)
{
    AddEvent(calendar(), u"B"_s, Day(15));
    AddEvent(calendar(), u"A"_s, Day(10));
    AddEvent(calendar(), u"C"_s, Day(20));
    AddEvent(calendar(), u"B2"_s, Day(15));
    // Cleared after the setup, so that the flag checked at the end comes from the dialog's OK.
    site->SetModified(false);
    const TQxDialogCalEventsResult result = open([](TQxDialogCalEvents &d) {
        d.sbtSortEV->click();
        // Equal starts keep their order.
        EXPECT_EQ(Summaries(d), QStringList({u"C"_s, u"B"_s, u"B2"_s, u"A"_s}));
        // The second click turns the direction round but is no plain reversal of the list: that
        // would put B2 before B.
        d.sbtSortEV->click();
        EXPECT_EQ(Summaries(d), QStringList({u"A"_s, u"B"_s, u"B2"_s, u"C"_s}));
        d.sbtSortEV->click();
        EXPECT_EQ(Summaries(d), QStringList({u"C"_s, u"B"_s, u"B2"_s, u"A"_s}));
        d.btnOK->click();
    });
    EXPECT_TRUE(result.IsOK());
    // The document gets the order of the third click, the one on show when OK was pressed.
    EXPECT_EQ(StoredSummaries(calendar()), QStringList({u"C"_s, u"B"_s, u"B2"_s, u"A"_s}));
    EXPECT_TRUE(site->Modified());
}

TEST_F(DialogCalEventsTest, DeleteSelectsThePreviousRowAndTheLastOneHidesTheDetails)
{
    AddEvent(calendar(), u"A"_s, Day(10));
    AddEvent(calendar(), u"B"_s, Day(11));
    AddEvent(calendar(), u"C"_s, Day(12));
    open([](TQxDialogCalEvents &d) {
        // The dialog opens with the first event selected and its details filled in, without any
        // click.
        EXPECT_EQ(d.lbxEvents->currentRow(), 0);
        EXPECT_TRUE(d.pnlEVDetails->isVisible());
        EXPECT_EQ(d.edtEVSummary->text(), u"A"_s);
        d.lbxEvents->setCurrentRow(2);
        EXPECT_EQ(d.edtEVSummary->text(), u"C"_s);
        // Row 2 goes, so row 1 is selected and the details change from C to B.
        d.sbtDeleteEV->click();
        EXPECT_EQ(Summaries(d), QStringList({u"A"_s, u"B"_s}));
        EXPECT_EQ(d.lbxEvents->currentRow(), 1);
        EXPECT_EQ(d.edtEVSummary->text(), u"B"_s);
        // The Delete key of the list does the same; the first row deleted selects the new first.
        d.lbxEvents->setCurrentRow(0);
        QTest::keyClick(d.lbxEvents, Qt::Key_Delete);
        EXPECT_EQ(Summaries(d), QStringList{u"B"_s});
        EXPECT_EQ(d.lbxEvents->currentRow(), 0);
        EXPECT_TRUE(d.pnlEVDetails->isVisible());
        // B was the last event. With nothing left to select, the details panel is hidden.
        QTest::keyClick(d.lbxEvents, Qt::Key_Delete);
        EXPECT_EQ(d.Events().Count(), 0);
        EXPECT_FALSE(d.pnlEVDetails->isVisible());
        d.btnOK->click();
    });
    // Looks at the element itself, since StoredSummaries would give an empty list for a missing
    // one too: the events are gone, but their parent stays.
    const TXMLTag *events = std::as_const(*calendar()->FXMLData).FindTag(u"data.events"_s);
    ASSERT_NE(events, nullptr);
    EXPECT_TRUE(events->FindTags(u"event"_s).isEmpty());
}

// The list runs from A B C through A C B to C A B, and then back down the same way. C is the event
// being moved, so the current row has to go 2, 1, 0, 0, 1, 2.
TEST_F(DialogCalEventsTest, CtrlUpAndDownMoveTheEventAndKeepItSelected)
{
    AddEvent(calendar(), u"A"_s, Day(10));
    AddEvent(calendar(), u"B"_s, Day(11));
    AddEvent(calendar(), u"C"_s, Day(12));
    open([](TQxDialogCalEvents &d) {
        d.lbxEvents->setFocus();
        d.lbxEvents->setCurrentRow(2);
        QTest::keyClick(d.lbxEvents, Qt::Key_Up, Qt::ControlModifier);
        EXPECT_EQ(Summaries(d), QStringList({u"A"_s, u"C"_s, u"B"_s}));
        EXPECT_EQ(d.lbxEvents->currentRow(), 1);
        // The details still show C, so the selection follows the event and does not stay on the
        // row it left.
        EXPECT_EQ(d.edtEVSummary->text(), u"C"_s);
        QTest::keyClick(d.lbxEvents, Qt::Key_Up, Qt::ControlModifier);
        EXPECT_EQ(d.lbxEvents->currentRow(), 0);
        // At the top nothing moves, and the key does not move the selection either.
        QTest::keyClick(d.lbxEvents, Qt::Key_Up, Qt::ControlModifier);
        EXPECT_EQ(Summaries(d), QStringList({u"C"_s, u"A"_s, u"B"_s}));
        EXPECT_EQ(d.lbxEvents->currentRow(), 0);
        QTest::keyClick(d.lbxEvents, Qt::Key_Down, Qt::ControlModifier);
        EXPECT_EQ(Summaries(d), QStringList({u"A"_s, u"C"_s, u"B"_s}));
        EXPECT_EQ(d.lbxEvents->currentRow(), 1);
        // The button takes the same path as Ctrl+Down, from row 1 to row 2.
        d.sbtMoveEVDown->click();
        EXPECT_EQ(Summaries(d), QStringList({u"A"_s, u"B"_s, u"C"_s}));
        EXPECT_EQ(d.lbxEvents->currentRow(), 2);
        d.btnCancel->click();
    });
    EXPECT_EQ(StoredSummaries(calendar()), QStringList({u"A"_s, u"B"_s, u"C"_s}));
}

TEST_F(DialogCalEventsTest, CancelAndAnUnchangedOKLeaveTheDocumentAsItWas)
{
    // Once on a calendar without events (the dialog must not make their element), once with.
    for (bool withEvents : {false, true}) {
        // Names the pass in a failure message, as both run the same checks.
        SCOPED_TRACE(withEvents);
        if (withEvents)
            AddEvent(calendar(), u"A"_s, Day(10));
        site->SetModified(false);
        // The text of the whole site is compared, so even an empty data.events element left behind
        // would show. It is taken anew in each pass, after the event has been added.
        const QString before = site->FXMLData->GenerateXML();
        // The three run one after the other on the same site with no reset between them, so each
        // must leave it untouched for the next to pass.
        const std::function<void(TQxDialogCalEvents &)> closings[] = {
            [](TQxDialogCalEvents &d) { d.btnCancel->click(); },
            [](TQxDialogCalEvents &d) { d.btnOK->click(); },
            // What is typed and then cancelled is dropped.
            [](TQxDialogCalEvents &d) {
                d.sbtAddEV->click();
                QTest::keyClicks(d.edtEVSummary, u"x"_s);
                d.btnCancel->click();
            },
        };
        for (const auto &closing : closings) {
            open(closing);
            EXPECT_EQ(site->FXMLData->GenerateXML(), before);
            EXPECT_FALSE(site->Modified());
        }
    }
}

TEST_F(DialogCalEventsTest, TheDetailsEditTheSelectedEvent)
{
    AddEvent(calendar(), u"Fair"_s, Day(10), Day(12));
    site->SetModified(false);
    // The combo box lists captions while the document stores the topic's uid, so the caption is
    // worked out here to find the entry for "shop".
    const QString shopCaption = LinkListTopicCaption(*site->GetTopicFromUID(u"shop"_s));
    open([&](TQxDialogCalEvents &d) {
        // Days only matter for an event over several days.
        EXPECT_TRUE(d.lblDays->isVisible());
        // AddEvent writes no days, and the box is ticked all the same: an event without that value
        // counts every day. Box 6 stands for the last character, so clearing it gives 1111110.
        EXPECT_TRUE(d.chkEVDay[6]->isChecked());
        d.chkEVDay[6]->click();
        EXPECT_EQ(d.Events().Days(0), u"1111110"_s);
        // A start after the end takes the end with it.
        d.dtpEVStart->setDateTime(Day(14, 10));
        EXPECT_EQ(d.dtpEVEnd->dateTime(), Day(14, 10));
        EXPECT_FALSE(d.lblDays->isVisible());
        EXPECT_EQ(d.Events().RowDates(0), u"2024-03-14"_s);
        d.dtpEVEnd->setDateTime(Day(16, 18));
        EXPECT_EQ(d.Events().RowDates(0), u"2024-03-14 > 2024-03-16"_s);
        // Selected first so that the typing replaces "Fair". The description needs no such step,
        // as AddEvent wrote none.
        d.edtEVSummary->selectAll();
        QTest::keyClicks(d.edtEVSummary, u"Spring fair"_s);
        QTest::keyClicks(d.mmoEVDesc, u"Stalls"_s);
        // No colour was stored, so the default entry is shown. The document later holds the part
        // after the equals sign: "Red=important" is saved as "important".
        EXPECT_EQ(d.clbEVColor->currentText(), u"Gray=default"_s);
        d.clbEVColor->setCurrentIndex(d.clbEVColor->findText(u"Red=important"_s));

        EXPECT_FALSE(d.pnlEVLink->isEnabled());
        d.chkEVUseLink->click();
        EXPECT_TRUE(d.pnlEVLink->isEnabled());
        d.cbxEVLinkTopics->setCurrentIndex(d.cbxEVLinkTopics->findText(shopCaption));
        d.edtEVLinkText->setText(u"Buy"_s);
        d.btnOK->click();
    });
    const TXMLTag *event =
        std::as_const(*calendar()->FXMLData).FindTag(u"data.events"_s)->FindTags(u"event"_s).at(0);
    EXPECT_EQ(DateTimeToQDateTime(event->ReadDateTime(u"start"_s)), Day(14, 10));
    EXPECT_EQ(DateTimeToQDateTime(event->ReadDateTime(u"end"_s)), Day(16, 18));
    // The cleared day outlived the time the event spent on a single date, when the boxes were
    // hidden.
    EXPECT_EQ(event->ReadString(u"days"_s), u"1111110"_s);
    EXPECT_EQ(event->ReadString(u"summary"_s), u"Spring fair"_s);
    EXPECT_EQ(event->ReadString(u"description"_s), u"Stalls"_s);
    EXPECT_EQ(event->ReadString(u"color"_s), u"important"_s);
    EXPECT_TRUE(event->ReadBool(u"link.used"_s));
    EXPECT_EQ(event->ReadString(u"link.text"_s), u"Buy"_s);
    EXPECT_EQ(event->ReadString(u"link.topic_uid"_s), u"shop"_s);
    EXPECT_TRUE(site->Modified());

    // Switched off, the link goes altogether.
    open([&](TQxDialogCalEvents &d) {
        EXPECT_TRUE(d.chkEVUseLink->isChecked());
        EXPECT_EQ(d.cbxEVLinkTopics->currentText(), shopCaption);
        EXPECT_EQ(d.edtEVLinkText->text(), u"Buy"_s);
        d.chkEVUseLink->click();
        d.btnOK->click();
    });
    // Looked up again rather than reusing the earlier pointer, because OK may have replaced the
    // stored events.
    event =
        std::as_const(*calendar()->FXMLData).FindTag(u"data.events"_s)->FindTags(u"event"_s).at(0);
    // The whole link element is gone, with its text and target, and not just its used flag set to
    // false.
    EXPECT_EQ(event->FindTag(u"link"_s), nullptr);
}

TEST_F(DialogCalEventsTest, NewAndDuplicateAppendEvents)
{
    open([](TQxDialogCalEvents &d) {
        EXPECT_FALSE(d.pnlEVDetails->isVisible());
        d.sbtAddEV->click();
        EXPECT_EQ(d.lbxEvents->currentRow(), 0);
        EXPECT_TRUE(d.pnlEVDetails->isVisible());
        EXPECT_EQ(d.edtEVSummary->text(), u"New event"_s);
        EXPECT_EQ(d.mmoEVDesc->toPlainText(), u"Event description"_s);
        // Turned on before the copy is made, so that the duplicate has a link to take over.
        d.chkEVUseLink->click();
        d.sbtCopyEV->click();
        ASSERT_EQ(d.Events().Count(), 2);
        EXPECT_EQ(d.Events().Summary(1), u"New event"_s);
        EXPECT_TRUE(d.Events().LinkUsed(1));
        // Compared with the original and not with a fixed uid, as the test does not choose the
        // target itself.
        EXPECT_EQ(d.Events().LinkTopicUID(1), d.Events().LinkTopicUID(0));
        EXPECT_EQ(d.Events().Start(1), d.Events().Start(0));
        d.btnOK->click();
    });
    EXPECT_EQ(StoredSummaries(calendar()), QStringList({u"New event"_s, u"New event"_s}));
}

TEST_F(DialogCalEventsTest, ImportAddsTheFileAndSaysHowManyEventsWereLeftOut)
{
    // The end date of an all-day event is exclusive in iCalendar, so 15 to 16 March is the single
    // day 2024-03-15. The second event has no DTSTART and is the one to be left out.
    const QString file = WriteCalendar(
        filePath(u"fair.ics"_s),
        u"BEGIN:VEVENT\r\nDTSTART;VALUE=DATE:20240315\r\nDTEND;VALUE=DATE:20240316\r\n"
        "SUMMARY:Fair\r\nEND:VEVENT\r\nBEGIN:VEVENT\r\nSUMMARY:Some day\r\nEND:VEVENT\r\n"_s);
    AddEvent(calendar(), u"Old"_s, Day(1));
    TCustomIniFile &settings = ProgramServices().Settings();
    settings.WriteString(u"General"_s, u"LastICSFolder"_s, u"/calendars"_s);
    QStringList folders;
    // Stands in for the file chooser and records the folder it is offered, which should be the one
    // from the settings.
    EditorHooks().ChooseMediaFile = [&](const TQxMediaFileChoiceArgs &args) {
        folders << args.AFolder;
        EXPECT_EQ(args.AFilter, u"iCalendar file (*.ics)"_s);
        return file;
    };
    QStringList messages;
    open([&](TQxDialogCalEvents &d) {
        // Must be ready before the click, because the import shows its message while the click is
        // still being handled.
        AnswerMessageBox(QMessageBox::Ok, &messages);
        d.sbtImportICS->click();
        EXPECT_EQ(Summaries(d), QStringList({u"Old"_s, u"Fair"_s}));
        EXPECT_EQ(d.Events().RowDates(1), u"2024-03-15"_s);
        d.btnOK->click();
    });
    // A single entry also shows that the chooser was asked just once.
    EXPECT_EQ(folders, QStringList{u"/calendars"_s});
    // The folder of the chosen file has replaced /calendars as the place to start from next time.
    EXPECT_EQ(settings.ReadString(u"General"_s, u"LastICSFolder"_s, {}),
              QFileInfo(file).absolutePath());
    EXPECT_EQ(messages, QStringList{u"Events left out because they have no start date: 1"_s});
    EXPECT_EQ(StoredSummaries(calendar()), QStringList({u"Old"_s, u"Fair"_s}));
}

TEST_F(DialogCalEventsTest, TheTargetsAreTheOtherTopicsButExternalLinks)
{
    QStringList targets;
    open([&](TQxDialogCalEvents &d) {
        for (int i = 0; i < d.cbxEVLinkTopics->count(); ++i)
            targets << d.cbxEVLinkTopics->itemText(i);
        d.btnCancel->click();
    });
    // The count belongs to the fixture's site and changes when a topic is added to it or removed.
    EXPECT_EQ(targets.size(), 11);
    EXPECT_FALSE(targets.contains(u"Events"_s));
    EXPECT_EQ(targets.value(0), LinkListTopicCaption(*site->GetTopicFromUID(u"home"_s)));
    // The captions are joined because contains on a list compares whole entries, while on a string
    // it finds the address anywhere inside a caption.
    EXPECT_FALSE(targets.join(u' ').contains(u"example.org"_s));
}

// For tests that open a site of their own instead of the ready-made one, so it has to install the
// dialogs and clear leftover answers itself.
class DialogCalEventsAloneTest : public SiteTest
{
protected:
    void SetUp() override
    {
        SiteTest::SetUp();
        InstallEditorDialogs();
    }
    void TearDown() override
    {
        ClearModalAnswers();
        SiteTest::TearDown();
    }
    // Being a member, it lives from before SetUp until after TearDown of each test.
    TQxEditorHookScope hooks;
};

// The calendar cannot link to itself and the other topic is external, which leaves the list of
// targets empty.
TEST_F(DialogCalEventsAloneTest, TheOnlyTopicBesidesExternalLinksHasNoTarget)
{
    auto site = openTopics(u"<topic uid=\"cal\" type=\"calendar\"><general><name>Cal</name>"
                           "</general></topic><topic uid=\"ext\" type=\"external\"><general>"
                           "<name>Out</name></general></topic>"_s);
    ASSERT_TRUE(site);
    // Starts at -1, so that a 0 at the end proves the dialog was opened and its list counted.
    int targets = -1;
    QueueModalAnswer([&](QDialog &dialog) {
        auto &d = dynamic_cast<TQxDialogCalEvents &>(dialog);
        targets = d.cbxEVLinkTopics->count();
        d.sbtAddEV->click();
        d.chkEVUseLink->click();
        d.btnOK->click();
    });
    TQxDialogCalEventsArgs args;
    args.ATopic = site->GetTopicFromUID(u"cal"_s);
    EXPECT_TRUE(OpenDialogCalEvents(args).IsOK());
    EXPECT_EQ(targets, 0);
    // A link without a target keeps no target.
    const TXMLTag *event = std::as_const(*args.ATopic->FXMLData).FindTag(u"data.events.event"_s);
    ASSERT_NE(event, nullptr);
    EXPECT_TRUE(event->ReadBool(u"link.used"_s));
    // The link is stored as used, but without a topic_uid element rather than with an empty one.
    EXPECT_EQ(event->FindTag(u"link.topic_uid"_s), nullptr);
}

// The program's dialog on the calendar's design page.
class CalEventsPageTest : public TopicsStepTest
{
protected:
    void SetUp() override
    {
        TopicsStepTest::SetUp();
        InstallEditorDialogs();
    }
    void TearDown() override
    {
        ClearModalAnswers();
        TopicsStepTest::TearDown();
    }
};

TEST_F(CalEventsPageTest, TheCalendarPageOpensTheDialogAndOKReloadsItWithTheEvents)
{
    {
        // The spy exists before the page is requested, so the signal cannot be missed. The block
        // ends its life here, and the later spy counts completions of its own.
        QSignalSpy done(frame, &TQxMainFrameTopics::DesignPageCompleted);
        go(60 + int(SiteBuild::TopicUids().indexOf(u"events"_s)));
        ASSERT_TRUE(completed(done));
    }
    ASSERT_EQ(shown(), topic(u"events"_s));
    ASSERT_EQ(run(u"events.length"_s).toInt(), 0);
    // Both events have a start, so none is left out and no answer for a message box is queued.
    const QString file = WriteCalendar(
        filePath(u"two.ics"_s),
        u"BEGIN:VEVENT\r\nDTSTART:20240315T090000\r\nSUMMARY:Market\r\nEND:VEVENT\r\n"
        "BEGIN:VEVENT\r\nDTSTART:20240316T090000\r\nSUMMARY:Concert\r\nEND:VEVENT\r\n"_s);
    EditorHooks().ChooseMediaFile = [&](const TQxMediaFileChoiceArgs &) { return file; };
    bool shownDialog = false;
    QueueModalAnswer([&](QDialog &dialog) {
        // Cast through a pointer, so that a wrong dialog gives null and is rejected. The test then
        // fails on shownDialog instead of waiting on an open dialog.
        auto *d = dynamic_cast<TQxDialogCalEvents *>(&dialog);
        shownDialog = d != nullptr;
        if (!d) {
            dialog.reject();
            return;
        }
        d->sbtImportICS->click();
        d->btnOK->click();
    });
    // Set up after the first load and before the click, so a recorded loadStarted means that OK
    // made the page load again.
    QSignalSpy started(frame->PreviewPage(), &QWebEnginePage::loadStarted);
    QSignalSpy done(frame, &TQxMainFrameTopics::DesignPageCompleted);
    // The page's own button sends the message.
    run(u"document.querySelector('.lve-footer-toolbar .lve-div-btn').click();"_s);
    // Waits for the reloaded page. Asking the page for its events any earlier could still reach
    // the old, empty one.
    ASSERT_TRUE(completed(done));
    EXPECT_TRUE(shownDialog);
    EXPECT_FALSE(started.isEmpty());
    EXPECT_EQ(run(u"events.length"_s).toInt(), 2);
    EXPECT_EQ(run(u"events[1].summary"_s).toString(), u"Concert"_s);
    // The events are checked in the page's script above and in the document here, in the order of
    // the file.
    EXPECT_EQ(StoredSummaries(topic(u"events"_s)), QStringList({u"Market"_s, u"Concert"_s}));
}

} // namespace fqxDialogCalEvents_test
