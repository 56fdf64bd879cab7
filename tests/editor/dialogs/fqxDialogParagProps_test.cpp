// Tests of the paragraph properties dialog: the date stamp and the bookmark of a paragraph, and
// the bookmark of a paragraph still to be made.

#include "editor/dialogs/fqxDialogParagProps.h"

#include "SharedUni/sNKXML.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "editor/dialogs/uqxEditorDialogs.h"
#include "editor/uqxEditorHooks.h"
#include "model/uqxElementRows.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include "support/FrameBrickFixture.h"
#include "support/SiteBuildFixture.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <memory>

namespace fqxDialogParagProps_test {

using namespace Qt::StringLiterals;
using namespace QxElementRows;

// Drives the paragraph properties dialog through its hook and checks what it leaves in the site's
// XML. A test queues an answer, then makes the call that opens the dialog; the answer types and
// clicks in it, and the returned result and the XML are compared once it has closed. The first
// fixture opens the dialog directly on a paragraph found by its uid. The second one clicks the
// buttons of the paragraph editor, so the editor's part in the exchange is covered too.
class ParagPropsTest : public SiteBuildTest
{
protected:
    void SetUp() override
    {
        SiteBuildTest::SetUp();
        site = openBuildSite();
        ASSERT_TRUE(site);
        home = site->GetTopicFromUID(u"home"_s);
        ASSERT_TRUE(home);
        InstallEditorDialogs();
    }
    void TearDown() override
    {
        // Answers left by a test that stopped early must not reach the dialogs of the next one.
        // The site is released before the base fixture is torn down.
        ClearModalAnswers();
        site.reset();
        SiteBuildTest::TearDown();
    }
    // Looks through the first enabled item of the home topic and no further. An unknown uid gives
    // null, so callers assert the result before using it.
    TXMLTag *paragraph(const QString &uid)
    {
        for (TXMLTag *brick : TQxTopic::Item_ReadBrickVals(home->Item_GetEnabledItems().value(0)))
            if (brick->GetAttr(u"uid"_s) == uid)
                return brick;
        return nullptr;
    }
    // The whole document as text, so that comparing two of them shows a write to other tags too,
    // not just to the paragraph under test.
    QString xml() const { return site->FXMLData->GenerateXML(); }
    // Opens the installed dialog on a page of the paragraph; `answer` acts in it.
    TQxDialogParagPropsResult open(TXMLTag *brick, int tab,
                                   std::function<void(TQxDialogParagProps &)> answer)
    {
        // Queued first because OpenDialogParagProps returns once the dialog is closed. The cast to
        // a reference throws if some other dialog takes the answer.
        QueueModalAnswer(
            [answer](QDialog &dialog) { answer(dynamic_cast<TQxDialogParagProps &>(dialog)); });
        TQxDialogParagPropsArgs args;
        args.ATabIndex = tab;
        args.ATopic = home;
        args.ABrickVal = brick;
        return OpenDialogParagProps(args);
    }
    static void type(QLineEdit *edit, const QString &text)
    {
        // Clears the field by key and not by setText, so the edit sees the same events as from a
        // user. An empty text leaves the field empty, which the time cases use.
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }

    std::unique_ptr<TQxSite> site;
    TQxTopic *home = nullptr;
    TQxEditorHookScope hooks;
};

TEST_F(ParagPropsTest, WithoutAParagraphTheNameIsTakenAsTypedAndNothingIsChecked)
{
    const QString before = xml();
    QueueModalAnswer([](QDialog &dialog) {
        auto &d = dynamic_cast<TQxDialogParagProps &>(dialog);
        EXPECT_EQ(d.windowTitle(), u"Bookmark of the paragraph"_s);
        EXPECT_EQ(d.PageIndex(), 1);
        EXPECT_EQ(d.edtBookmark->text(), u"start"_s);
        EXPECT_EQ(d.focusWidget(), d.edtBookmark);
        // Another paragraph's anchor, with the blanks and quote the user typed.
        type(d.edtBookmark, u" p-pic\" "_s);
        d.btnOK->click();
    });
    TQxDialogParagPropsArgs args;
    // -2 leads to the bookmark page, index 1; -1, in the time test below, leads to the date page.
    // No ABrickVal is set, so there is no paragraph to compare the name with.
    args.ATabIndex = -2;
    args.ATopic = home;
    args.bEnableDatestamp = false;
    args.edtBookmark = u"start"_s;
    const TQxDialogParagPropsResult result = OpenDialogParagProps(args);
    EXPECT_TRUE(result.IsOK());
    // All eight characters come back, the blanks and the quote included, though p-pic is the uid
    // of a paragraph on this page. With a paragraph given, the same name is refused and quotes are
    // dropped.
    EXPECT_EQ(result.edtBookmark, u" p-pic\" "_s);
    EXPECT_EQ(xml(), before);
    EXPECT_FALSE(site->Modified());
}

TEST_F(ParagPropsTest, OpeningAndCancellingWriteNothing)
{
    // A paragraph without any date: the dialog shows the default one, and creates nothing.
    TXMLTag *brick = paragraph(u"p-text"_s);
    ASSERT_TRUE(brick);
    ASSERT_FALSE(brick->FindTag(u"date"_s));
    const QString before = xml();
    for (int tab : {0, 1}) {
        SCOPED_TRACE(tab);
        const TQxDialogParagPropsResult result = open(brick, tab, [&](TQxDialogParagProps &d) {
            // Compared while the dialog is open: showing the default date must not create the tag
            // that it would be stored in.
            EXPECT_EQ(xml(), before);
            EXPECT_EQ(d.dtpParagDate->date(), QDate(2000, 1, 1));
            type(d.edtHours, u"9"_s);
            type(d.edtBookmark, u"renamed"_s);
            d.chkShowHDate->click();
            d.btnCancel->click();
        });
        EXPECT_FALSE(result.IsOK());
        EXPECT_TRUE(result.FBrickvalBookmark.isEmpty());
    }
    EXPECT_EQ(xml(), before);
    EXPECT_FALSE(site->Modified());
}

TEST_F(ParagPropsTest, TheTimeIsStoredOnlyWhenItIsOneAndTheDateAlways)
{
    TXMLTag *brick = paragraph(u"p-text"_s);
    ASSERT_TRUE(brick);
    const struct
    {
        // An expected value without text means the tag is there but empty: hour 0 is stored so,
        // while minute 0 is stored as 0. Leading zeros go, so 08:00 becomes 8 and 0. Hour and
        // minute are taken together or not at all: 12:60 keeps 7:30 although 12 is a good hour.
        QString hour, minute, storedHour, storedMinute;
    } cases[] = {
        {u"0"_s, u"05"_s, QString(), u"5"_s}, // read as 0:05 by the page
        {u"08"_s, u"00"_s, u"8"_s, u"0"_s},    {u"23"_s, u"59"_s, u"23"_s, u"59"_s},
        {u"24"_s, u"10"_s, u"7"_s, u"30"_s}, // no hour: the stored time stays
        {u"12"_s, u"60"_s, u"7"_s, u"30"_s},   {u"12"_s, QString(), u"7"_s, u"30"_s},
        {QString(), u"15"_s, u"7"_s, u"30"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(qPrintable(c.hour + u':' + c.minute));
        // Each round starts from 7:30, since an accepted time from the round before would
        // otherwise be what a refused one keeps.
        QxSettings::Set(*home, brick, kRowFrame_DateHourText, u"7"_s);
        QxSettings::Set(*home, brick, kRowFrame_DateMinuteText, u"30"_s);
        // With the year gone, reading 2000 afterwards proves that OK wrote the date even in the
        // rounds whose time was refused.
        brick->DeleteTag(u"date.year"_s);
        const TQxDialogParagPropsResult result = open(brick, -1, [&](TQxDialogParagProps &d) {
            EXPECT_EQ(d.windowTitle(), u"Date of the paragraph"_s);
            EXPECT_EQ(d.edtHours->text(), u"7"_s);
            type(d.edtHours, c.hour);
            type(d.edtMin, c.minute);
            d.btnOK->click();
        });
        EXPECT_TRUE(result.IsOK());
        EXPECT_EQ(brick->ReadString(u"date.hour"_s, u"-"_s), c.storedHour);
        EXPECT_EQ(brick->ReadString(u"date.minute"_s, u"-"_s), c.storedMinute);
        EXPECT_EQ(brick->ReadInteger(u"date.year"_s, -1), 2000);
        EXPECT_EQ(brick->ReadInteger(u"date.month"_s, -1), 1);
        EXPECT_EQ(brick->ReadInteger(u"date.day"_s, -1), 1);
    }
}

TEST_F(ParagPropsTest, TheDateStampNeedsATitle)
{
    TXMLTag *titled = paragraph(u"p-text"_s);
    TXMLTag *untitled = paragraph(u"p-pic"_s);
    ASSERT_TRUE(titled && untitled);
    QxSettings::Set(*home, untitled, kRowPara_Title, QString());
    // The flag is set on a paragraph without a title on purpose: the dialog has to show it as off,
    // and OK has to leave no showhdate tag.
    QxSettings::Set(*home, untitled, kRowPara_ShowHDate, true);
    open(untitled, 0, [](TQxDialogParagProps &d) {
        EXPECT_FALSE(d.chkShowHDate->isChecked());
        EXPECT_FALSE(d.chkShowHDate->isEnabled());
        d.btnOK->click();
    });
    EXPECT_FALSE(untitled->FindTag(u"showhdate"_s));

    // Under a title the box writes its state, and a width of the paragraph's own stays.
    QxSettings::Set(*home, titled, kRowPara_RealWidth, 6);
    open(titled, 0, [](TQxDialogParagProps &d) {
        EXPECT_TRUE(d.chkShowHDate->isEnabled());
        d.chkShowHDate->click();
        d.btnOK->click();
    });
    EXPECT_EQ(titled->ReadString(u"showhdate"_s), u"1"_s);
    EXPECT_EQ(titled->ReadInteger(u"realwidth"_s), 6);
}

TEST_F(ParagPropsTest, ABookmarkOfAnotherParagraphIsRefusedUntilChanged)
{
    TXMLTag *brick = paragraph(u"p-text"_s);
    ASSERT_TRUE(brick);
    ASSERT_TRUE(home->BrickVal_SetAnchorName(brick, u"welcome"_s));
    site->SetModified(false);
    const QString before = xml();

    // Its own name passes; the bookmark page leaves the date alone.
    TQxDialogParagPropsResult result = open(brick, 1, [](TQxDialogParagProps &d) {
        EXPECT_EQ(d.edtBookmark->text(), u"welcome"_s);
        d.btnOK->click();
    });
    EXPECT_TRUE(result.IsOK());
    EXPECT_EQ(result.FBrickvalBookmark, u"welcome"_s);
    EXPECT_EQ(xml(), before);

    // A name another paragraph answers to (its uid) or the page reserves shows the message and
    // keeps the dialog open; typing clears the message.
    for (const QString &taken : {u"p-pic"_s, u"menu"_s}) {
        SCOPED_TRACE(qPrintable(taken));
        result = open(brick, -2, [&](TQxDialogParagProps &d) {
            type(d.edtBookmark, taken);
            d.btnOK->click();
            // The click on OK returned without closing, so the same answer can go on typing in the
            // dialog.
            EXPECT_TRUE(d.isVisible());
            EXPECT_EQ(d.lblErrorName->text(),
                      u"Name reserved or already used. Please enter another name."_s);
            // Quotes and backslashes would end the anchor's attribute: they go.
            QTest::keyClicks(d.edtBookmark, u"\\\"x\" "_s);
            EXPECT_TRUE(d.lblErrorName->text().isEmpty());
            d.btnOK->click();
            EXPECT_FALSE(d.isVisible());
        });
        EXPECT_TRUE(result.IsOK());
        // Of the five typed characters one is left: p-pic becomes p-picx and menu becomes menux,
        // names that are free.
        EXPECT_EQ(result.FBrickvalBookmark, taken + u"x"_s);
    }
    // The accepted name travels in the result and is not written by the dialog, so the XML is as
    // before.
    EXPECT_EQ(xml(), before);
}

TEST_F(ParagPropsTest, AHiddenParagraphKeepsItsUidAsBookmark)
{
    TXMLTag *brick = paragraph(u"p-table"_s);
    ASSERT_TRUE(brick);
    QxSettings::Set(*home, brick, kRowPara_GeneratedMode, u"hidden"_s);
    open(brick, 1, [](TQxDialogParagProps &d) {
        EXPECT_EQ(d.edtBookmark->text(), u"p-table"_s);
        EXPECT_TRUE(d.edtBookmark->isReadOnly());
        d.btnCancel->click();
    });
}

// The dialogs reached through the paragraph editor's own buttons.
class ParagEditorDialogsTest : public FrameBrickFixture<>
{
protected:
    void SetUp() override
    {
        FrameBrickFixture::SetUp();
        InstallEditorDialogs();
        brick = TQxTopic::Item_ReadBrickVals(item).value(0);
        ASSERT_TRUE(brick);
        // The editor's buttons act on the paragraph mapped here, so this has to come before any
        // click. The modified flag is cleared afterwards to let the test see it raised by what the
        // buttons do.
        frame->MapToBrickVal(home, item, brick, ownSite->ElementHandle(brick));
        ownSite->SetModified(false);
    }
    void TearDown() override
    {
        ClearModalAnswers();
        FrameBrickFixture::TearDown();
    }
    TXMLTag *brick = nullptr;
};

TEST_F(ParagEditorDialogsTest, DateButtonWritesTheDateStampAndPrintButtonThePDFChoice)
{
    QueueModalAnswer([](QDialog &dialog) {
        auto &d = dynamic_cast<TQxDialogParagProps &>(dialog);
        EXPECT_EQ(d.PageIndex(), 0);
        d.dtpParagDate->setDate(QDate(2031, 2, 3));
        // Nothing is cleared first: 9 and 45 are read back below only because both fields start
        // empty.
        QTest::keyClicks(d.edtHours, u"09"_s);
        QTest::keyClicks(d.edtMin, u"45"_s);
        d.btnOK->click();
    });
    frame->sbtParagProps->click();
    EXPECT_EQ(brick->ReadInteger(u"date.year"_s), 2031);
    EXPECT_EQ(brick->ReadInteger(u"date.month"_s), 2);
    EXPECT_EQ(brick->ReadInteger(u"date.day"_s), 3);
    EXPECT_EQ(brick->ReadString(u"date.hour"_s), u"9"_s);
    EXPECT_EQ(brick->ReadString(u"date.minute"_s), u"45"_s);
    EXPECT_TRUE(ownSite->Modified());

    ASSERT_TRUE(home->BrickVal_IsVisibleInPDF(brick));
    QueueModalAnswer([](QDialog &dialog) {
        auto *yes = dialog.findChild<QRadioButton *>(u"rbtVisible"_s);
        auto *no = dialog.findChild<QRadioButton *>(u"rbtNotVisible"_s);
        ASSERT_TRUE(yes && no);
        EXPECT_TRUE(yes->isChecked());
        EXPECT_EQ(dialog.windowTitle(), u"PDF file"_s);
        no->click();
        dialog.findChild<QPushButton *>(u"btnOK"_s)->click();
    });
    frame->sbtParagPrint->click();
    EXPECT_FALSE(home->BrickVal_IsVisibleInPDF(brick));
}

} // namespace fqxDialogParagProps_test
