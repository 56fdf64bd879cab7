// Tests of the dialog that edits one event of a timeline paragraph.

#include "editor/dialogs/fqxDialogEditCard.h"
#include "editor/dialogs/fqxDialogEditTimeline.h"

#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "editor/dialogs/uqxEditorDialogs.h"
#include "editor/dialogs/uqxIconGlyphs.h"
#include "editor/dialogs/uqxLinkMarkup.h"
#include "editor/uqxEditorHooks.h"

#include "support/TestPictures.h"
#include "support/ZanvoTest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>

namespace fqxDialogEditTimeline_test {

using namespace Qt::StringLiterals;

// Tests the event dialog for timelines: its starting state, the switch between panel and
// milestone, the lists of icons and date formats, the link and picture controls, and the result
// after OK. Most tests work on a dialog built on the stack, clicking its controls and checking
// which others appear, vanish or become disabled. The link test replaces the link editor by a
// hook, and the last test answers the modal dialog with a queued lambda. Formats and icons are
// checked by the number or name stored with an entry, as list positions are looked up from those.
class DialogEditTimelineTest : public ::testing::Test
{
protected:
    void SetUp() override { InstallEditorDialogs(); }
    void TearDown() override { ClearModalAnswers(); }
    // Chooses the entry of the date display list with the keyboard, as a user would.
    static void chooseFormat(TQxDialogEditTimeline &dialog, int format)
    {
        QComboBox *list = dialog.cbxDateDisplay;
        const int index = dialog.GetDisplayIndexFromDateFormat(format);
        // Home goes to the first entry whatever was chosen before, so the number of Down presses
        // equals the index. Format 7, for example, stands at index 7 and takes seven presses,
        // passing the formats between.
        QTest::keyClick(list, Qt::Key_Home);
        for (int i = 0; i < index; ++i)
            QTest::keyClick(list, Qt::Key_Down);
        // A failure ends this helper but not the test that called it.
        ASSERT_EQ(dialog.DateFormat(), format);
    }

    TQxEditorHookScope hooks;
};

TEST_F(DialogEditTimelineTest, ANewEventShowsItsDateWithACalendarAndABubbleText)
{
    // The last argument is the path of a picture. It is empty here, so below the picture is hidden
    // and its delete button disabled.
    TQxDialogEditTimeline dialog(nullptr, nullptr, true, QString());
    EXPECT_EQ(dialog.windowTitle(), u"Add event"_s);
    EXPECT_EQ(dialog.cbxDateDisplay->currentText(), u"Date (dd/mm/yyyy)"_s);
    EXPECT_EQ(dialog.DateFormat(), 1);
    EXPECT_TRUE(dialog.chkBubble->isChecked());
    EXPECT_TRUE(dialog.rbtBubbleText->isChecked());
    // The icon list has a first entry selected even though the bubble shows text.
    EXPECT_EQ(dialog.cbxBubbleIcon->currentIndex(), 0);
    EXPECT_TRUE(dialog.chkDateIcon->isChecked());
    EXPECT_EQ(dialog.cbxDateIcon->currentData().toString(), u"calendar"_s);
    // Hidden because the format is 1; the free text belongs to format 0.
    EXPECT_FALSE(dialog.edtDateText->isVisibleTo(&dialog));
    EXPECT_FALSE(dialog.imgUnlink->isVisibleTo(&dialog));
    EXPECT_FALSE(dialog.pbxPicture->isVisibleTo(&dialog));
    EXPECT_FALSE(dialog.btnDeleteImg->isEnabled());

    // The ten formats, the words in parentheses in lower case.
    QStringList formats;
    // Joins the stored number and the visible text, so an entry with the right words but the wrong
    // number fails too.
    for (int i = 0; i < dialog.cbxDateDisplay->count(); ++i)
        formats << QString::number(dialog.cbxDateDisplay->itemData(i).toInt()) + u' ' +
                       dialog.cbxDateDisplay->itemText(i);
    EXPECT_EQ(formats, (QStringList{u"0 Text (custom)"_s, u"1 Date (dd/mm/yyyy)"_s,
                                    u"2 Full date (date and time)"_s, u"3 Month (number)"_s,
                                    u"4 Month (name)"_s, u"5 Month (shortname)"_s,
                                    u"6 Month (name) & Year"_s, u"7 Year"_s, u"8 Hour"_s,
                                    u"9 Day (number)"_s}));
    TQxDialogEditTimeline edited(nullptr, nullptr, false, QString());
    EXPECT_EQ(edited.windowTitle(), u"Edit event"_s);
}

TEST_F(DialogEditTimelineTest, AMilestoneHasNoPanelAndEachTypeKeepsItsFormat)
{
    TQxDialogEditTimeline dialog(nullptr, nullptr, true, QString());
    dialog.show();
    // This test compares heights and asks isVisible(), both of which need a dialog that is really
    // on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // The height with the panel, the measure for both switches below.
    const int panelForm = dialog.height();
    QTest::mouseClick(dialog.rbtTypeMilestone, Qt::LeftButton);
    EXPECT_FALSE(dialog.pnlPanel->isVisible());
    EXPECT_LT(dialog.height(), panelForm);
    // A milestone starts with its own format, 6, not with the 1 of a panel.
    EXPECT_EQ(dialog.DateFormat(), 6);
    // From here two choices are kept apart: 7 for the milestone and, further down, 2 for the
    // panel. Each must return when its type is chosen again.
    chooseFormat(dialog, 7);

    QTest::mouseClick(dialog.rbtTypePanel, Qt::LeftButton);
    EXPECT_TRUE(dialog.pnlPanel->isVisible());
    // At least the old height; the exact value is left open.
    EXPECT_GE(dialog.height(), panelForm);
    EXPECT_EQ(dialog.DateFormat(), 1);
    chooseFormat(dialog, 2);

    QTest::mouseClick(dialog.rbtTypeMilestone, Qt::LeftButton);
    EXPECT_EQ(dialog.DateFormat(), 7);
    // The right panel is a panel too.
    QTest::mouseClick(dialog.rbtTypeInverted, Qt::LeftButton);
    EXPECT_TRUE(dialog.pnlPanel->isVisible());
    // Both panel types share one remembered format, so the 2 chosen for the other panel appears
    // here rather than the starting 1.
    EXPECT_EQ(dialog.DateFormat(), 2);
}

TEST_F(DialogEditTimelineTest, TheCustomFormatShowsItsTextAndTheChecksEnableTheirControls)
{
    TQxDialogEditTimeline dialog(nullptr, nullptr, true, QString());
    // Format 0 is the custom text, which brings up its field and label; any step to format 4 must
    // hide the field again.
    chooseFormat(dialog, 0);
    EXPECT_TRUE(dialog.edtDateText->isVisibleTo(&dialog));
    EXPECT_TRUE(dialog.lblDateText->isVisibleTo(&dialog));
    chooseFormat(dialog, 4);
    EXPECT_FALSE(dialog.edtDateText->isVisibleTo(&dialog));

    QTest::mouseClick(dialog.chkBubble, Qt::LeftButton);
    ASSERT_FALSE(dialog.chkBubble->isChecked());
    // The controls have different classes, so the list has to name their common base. The object
    // name in the message tells which one failed.
    for (QWidget *control :
         std::initializer_list<QWidget *>{dialog.rbtBubbleIcon, dialog.rbtBubbleText,
                                          dialog.cbxBubbleIcon, dialog.edtBubbleText})
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    QTest::mouseClick(dialog.chkBubble, Qt::LeftButton);
    // Both the icon list and the text field come back, whichever of the two radio buttons is
    // checked.
    EXPECT_TRUE(dialog.cbxBubbleIcon->isEnabled());
    EXPECT_TRUE(dialog.edtBubbleText->isEnabled());

    QTest::mouseClick(dialog.chkDateIcon, Qt::LeftButton);
    EXPECT_FALSE(dialog.cbxDateIcon->isEnabled());
    QTest::mouseClick(dialog.chkDateIcon, Qt::LeftButton);
    EXPECT_TRUE(dialog.cbxDateIcon->isEnabled());
}

TEST_F(DialogEditTimelineTest, IconsAndFormatsAreFoundByNameAndNumber)
{
    TQxDialogEditTimeline dialog(nullptr, nullptr, false, QString());
    // Entries run from 0 to 592, which is why "youtube-square", the last one, is expected at 592
    // below.
    ASSERT_EQ(dialog.cbxBubbleIcon->count(), 593);
    ASSERT_EQ(dialog.cbxDateIcon->count(), 15);
    // Every bubble icon is the picker's glyph, named without " (alias)".
    const QList<TIcon> &glyphs = IconGlyphs();
    for (int i = 0; i < dialog.cbxBubbleIcon->count(); ++i) {
        const QString name = dialog.cbxBubbleIcon->itemData(i).toString();
        EXPECT_FALSE(name.contains(u"alias"_s)) << name.toStdString();
        // Three blanks and the glyph. The same index is used for the list and the glyph table, so
        // both must keep the same order. The glyph is converted from a 32-bit code point.
        EXPECT_EQ(dialog.cbxBubbleIcon->itemText(i),
                  u"   "_s + QString::fromUcs4(&glyphs[i].ch, 1));
    }
    // An unknown or empty name gives 0 in both lists, the same index as a real first entry, so 0
    // alone does not say that a name was found. Case counts: "Calendar" falls back to 0. The
    // bubble list knows all five real names, while the date list lacks "adjust" and
    // "youtube-square".
    const struct
    {
        QString name;
        int bubble, date;
    } names[] = {
        {u"adjust"_s, 0, 0},
        {u"youtube-square"_s, 592, 0},
        {u"calendar"_s, IconGlyphIndex(u"calendar"_s), 0},
        {u"smile-o"_s, IconGlyphIndex(u"smile-o"_s), 14},
        {u"thumbs-up"_s, IconGlyphIndex(u"thumbs-up"_s), 11},
        {u"Calendar"_s, 0, 0},
        {u"no-such-icon"_s, 0, 0},
        {QString(), 0, 0},
    };
    for (const auto &n : names) {
        SCOPED_TRACE(n.name.toStdString());
        EXPECT_EQ(dialog.GetBubbleIconIndexFromName(n.name), n.bubble);
        EXPECT_EQ(dialog.GetDateIconIndexFromName(n.name), n.date);
    }
    // An alias is listed under its plain name.
    for (const TIcon &glyph : glyphs)
        if (glyph.Name.endsWith(u" (alias)"_s)) {
            // The plain name must lead to the position of the entry marked as an alias. The first
            // such entry is enough, so the loop stops there.
            EXPECT_EQ(dialog.GetBubbleIconIndexFromName(IconGlyphClass(glyph.Name)),
                      IconGlyphIndex(glyph.Name));
            break;
        }
    // From number to index and back again: each of the ten formats must return to itself.
    for (int format = 0; format <= 9; ++format)
        EXPECT_EQ(
            dialog.cbxDateDisplay->itemData(dialog.GetDisplayIndexFromDateFormat(format)).toInt(),
            format);
    // A number outside 0 to 9 falls back to the first entry, the custom text.
    EXPECT_EQ(dialog.GetDisplayIndexFromDateFormat(42), 0);
}

TEST_F(DialogEditTimelineTest, TheLinkGoesThroughTheLinkEditorAndShowsItsControls)
{
    // Removes the folder and the picture in it when the test ends.
    QTemporaryDir dir;
    const QString picture = dir.filePath(u"event.png"_s);
    {
        // Lives in its own block so that the file is closed, and its bytes written out, before the
        // dialog gets the path.
        QFile file(picture);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(PngBytes(20, 20, Qt::blue));
    }
    TQxDialogEditLinkArgs asked;
    TQxDialogEditLinkResult answer;
    // Fcontent stays unset on purpose: the answer describes a link without text.
    answer.ModalResult = mrOK;
    answer.Fhref = u"https://a.example/"_s;
    answer.Fclass = u"btn btn-primary"_s;
    answer.Ftitle = u"Say \"hi\""_s;
    // Captures local variables by reference, which works because the clicks that reach it happen
    // within this test.
    EditorHooks().DialogEditLink = [&](const TQxDialogEditLinkArgs &args) {
        asked = args;
        return answer;
    };
    TQxDialogEditTimeline dialog(nullptr, nullptr, true, picture);
    EXPECT_TRUE(dialog.btnDeleteImg->isEnabled());
    // The check box needs both a picture and a link. There is a picture already but no link yet.
    EXPECT_FALSE(dialog.chkLinkOnImage->isVisibleTo(&dialog));
    QTest::mouseClick(dialog.btnLink, Qt::LeftButton);
    EXPECT_TRUE(asked.ATextLinkMode);
    // The plan dialog asks with false here; an event allows image files.
    EXPECT_TRUE(asked.AAllowImgFile);
    EXPECT_EQ(ReadSegment(asked.ALink, QxSegments::LinkText), u"More..."_s);
    EXPECT_EQ(ReadSegment(asked.ALink, QxSegments::LinkBtn), u"btn"_s);
    // An event keeps its link also without text; the title's quote is escaped.
    EXPECT_EQ(dialog.edtLink->text(), u"<a href=\"https://a.example/\" class=\"btn btn-primary "
                                      "ta-center\" title=\"Say &quot;hi&quot;\"></a>"_s);
    EXPECT_TRUE(dialog.imgUnlink->isVisibleTo(&dialog));
    EXPECT_TRUE(dialog.chkLinkOnImage->isVisibleTo(&dialog));
    // The second click sends the stored markup back to the link editor. The title must arrive with
    // plain quotes again, not as &quot;, or escaping would pile up with each edit.
    QTest::mouseClick(dialog.btnLink, Qt::LeftButton);
    EXPECT_EQ(ReadSegment(asked.ALink, QxSegments::LinkTitle), u"Say \"hi\""_s);
    // Without a picture the link cannot go on it.
    QTest::mouseClick(dialog.btnDeleteImg, Qt::LeftButton);
    // Deleting the picture empties the path but leaves the link, so the check box goes while the
    // link field is still filled.
    EXPECT_TRUE(dialog.FNewImg.isEmpty());
    EXPECT_FALSE(dialog.chkLinkOnImage->isVisibleTo(&dialog));
    // Unlinking clears the field and hides its own button.
    QTest::mouseClick(dialog.imgUnlink, Qt::LeftButton);
    EXPECT_TRUE(dialog.edtLink->text().isEmpty());
    EXPECT_FALSE(dialog.imgUnlink->isVisibleTo(&dialog));
}

TEST_F(DialogEditTimelineTest, OKKeepsTheDateWithItsTimeAndTheChosenIcons)
{
    // Queued before the dialog opens. The first checks show that the arguments arrived in the
    // controls, then the lambda acts as the user.
    QueueModalAnswer([](QDialog &dialog) {
        auto &d = dynamic_cast<TQxDialogEditTimeline &>(dialog);
        EXPECT_TRUE(d.rbtTypeMilestone->isChecked());
        EXPECT_EQ(d.DateFormat(), 0);
        EXPECT_TRUE(d.edtDateText->isVisibleTo(&d));
        EXPECT_EQ(d.cbxDateIcon->currentData().toString(), u"bell"_s);
        EXPECT_EQ(d.cbxBubbleIcon->currentData().toString(), u"youtube-square"_s);
        // Date and time are changed in two separate controls; both differ from the values passed
        // in, so an old part in the result would be noticed.
        d.dtpDate->setDate(QDate(2025, 3, 3));
        d.dtpTime->setTime(QTime(14, 30));
        // Back to a panel: its own format, the first at first.
        QTest::mouseClick(d.rbtTypePanel, Qt::LeftButton);
        EXPECT_EQ(d.DateFormat(), 1);
        QTest::mouseClick(d.btnOK, Qt::LeftButton);
    });
    TQxDialogEditTimelineArgs args;
    // The panel flag is cleared together with setting the milestone flag, so that the arguments
    // name one type.
    args.Controls.rbtTypePanel = false;
    args.Controls.rbtTypeMilestone = true;
    args.Controls.dtpDate = QDateTime(QDate(2020, 1, 1), QTime(8, 0));
    args.Controls.dtpTime = QTime(8, 0);
    args.Controls.cbxDateDisplay = 0;
    args.Controls.edtDateText = u"Launch"_s;
    // Icons are passed by name, not by index; the dialog looks up the entry in its lists.
    args.Controls.FDateIcon = u"bell"_s;
    args.Controls.rbtBubbleIcon = true;
    args.Controls.rbtBubbleText = false;
    args.Controls.FBubbleIcon = u"youtube-square"_s;
    const TQxDialogEditTimelineResult result = OpenDialogEditTimeline(args);
    EXPECT_TRUE(result.IsOK());
    // The result joins the two controls into one value: 3 March 2025 from the date and 14:30 from
    // the time.
    EXPECT_EQ(result.dtpDate, QDateTime(QDate(2025, 3, 3), QTime(14, 30)));
    EXPECT_TRUE(result.rbtTypePanel);
    // The format of the type chosen at the end, 1 for the panel, and not the 0 that came in for
    // the milestone.
    EXPECT_EQ(result.cbxDateDisplay, 1);
    // The custom text is returned even though format 1 does not show it.
    EXPECT_EQ(result.edtDateText, u"Launch"_s);
    EXPECT_EQ(result.FDateIcon, u"bell"_s);
    EXPECT_TRUE(result.rbtBubbleIcon);
    EXPECT_EQ(result.FBubbleIcon, u"youtube-square"_s);
    EXPECT_FALSE(result.chkLinkOnImage);
    // Proves that the lambda ran and its checks were made.
    EXPECT_EQ(PendingModalAnswers(), 0);
}

} // namespace fqxDialogEditTimeline_test
