// Tests of the option handlers of the widget objects: the countdown written whole from its panel,
// the colours, boxes and lists of key figures, bars, notes, cards, ratings, timelines and
// tables, the link list's button group, and how the changes reach the design page.
#include "editor/paragraph/fqxFrameBrick.h"

#include "SharedUni/sNKDateTime.h"
#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKXML.h"
#include "app/sNKColorBox.h"
#include "app/sNKColorDialog.h"
#include "editor/topics/fqxMainFrameTopics.h"
#include "editor/uqxEditorHooks.h"
#include "generator/paragraphs/uqxParaCountdown.h"
#include "model/uqxElementRows.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include "support/FrameBrickFixture.h"
#include "support/ObjectPageFixture.h"
#include "support/TopicsStepFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>

#include <optional>

using namespace Qt::StringLiterals;

namespace fqxFrameBrickWidgets_test {

// Red as the colour boxes hold it (red in the low byte).
constexpr TColor kRed = 0x0000FF;

// Chooses the entry of a list as a user does: the line taken, then the list's activation.
void Choose(QComboBox *combo, const QString &text)
{
    // An entry that is not in the list gives -1 and stops the helper, since choosing it would
    // clear the list and look like a different action.
    const int index = combo->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    combo->setCurrentIndex(index);
    // Setting the index in code does not send activated, which Qt keeps for choices made by the
    // user, so it is sent by hand for handlers that wait for it.
    emit combo->activated(index);
}

// Types the text into a list's own edit in place of what it held.
void TypeInto(QComboBox *combo, const QString &text)
{
    // Selecting everything makes the first key replace the old text. Each key is its own edit, so
    // a handler on the text runs once per character and the last run has the full text. The list
    // must be editable, or it has no line edit.
    combo->lineEdit()->selectAll();
    QTest::keyClicks(combo->lineEdit(), text);
}

void TypeInto(QLineEdit *edit, const QString &text)
{
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

class FrameBrickWidgetsTest : public FrameBrickFixture<>
{
protected:
    // A paragraph appended to the item, made of the markup inside its element, and bound.
    TXMLTag *add(const QString &inner)
    {
        TXMLTag *brick = item->FindTag(u"brickvals"_s, true)->AddChild(u"brickval"_s);
        EXPECT_TRUE(
            brick->ParseXML(u"<brickval uid=\"w%1\">"_s.arg(++made) + inner + u"</brickval>"_s));
        frame->MapToBrickVal(home, nullptr, brick, u"1"_s);
        return brick;
    }
    // Tells a missing tag from one with empty text: the first gives no value, the second an empty
    // string. Several cases below depend on that difference.
    static std::optional<QString> stored(const TXMLTag *brick, const QString &path)
    {
        const TXMLTag *value = brick->FindTag(path);
        return value ? std::optional<QString>(value->AsString()) : std::nullopt;
    }

    // Numbers the paragraphs, so the first is w1 and the next w2, and no two in one test share a
    // uid.
    int made = 0;
};

// Any change on the panel writes all its values, so options the test never touched appear in the
// document too. The colours are the exception and depend on the style.
TEST_F(FrameBrickWidgetsTest, TheCountdownIsWrittenWholeFromItsPanel)
{
    TQxFrameBrick *f = frame.get();
    TXMLTag *brick = add(u"<countdown used=\"yes\"><nocircles>1</nocircles>"
                         "<days><color>#123456</color></days></countdown>"_s);
    ASSERT_EQ(f->cbxCountdownStyle->currentIndex(), 0);
    ownSite->SetModified(false);

    // The width picked from the list, then one typed.
    Choose(f->cbxCountdownWidth, u"780px"_s);
    // Pixels are stored as a bare number, so "780px" becomes 780, while a percentage keeps its
    // sign as in the step after.
    EXPECT_EQ(stored(brick, u"countdown.width"_s), u"780"_s);
    EXPECT_TRUE(ownSite->Modified());
    TypeInto(f->cbxCountdownWidth, u"50%"_s);
    EXPECT_EQ(stored(brick, u"countdown.width"_s), u"50%"_s);
    TypeInto(f->cbxCountdownHeight, u"220px"_s);
    EXPECT_EQ(stored(brick, u"countdown.height"_s), u"220"_s);
    // Every value goes with any change: the date and the boxes too.
    EXPECT_EQ(QxSettings::Get(brick, QxElementRows::kRowCountdown_Date),
              QDateTimeToDateTime(QDateTime(QDate(2030, 5, 6), QTime(12, 15))));
    EXPECT_EQ(stored(brick, u"countdown.days.show"_s), u"1"_s);
    EXPECT_EQ(stored(brick, u"countdown.count_past_zero"_s), u"0"_s);

    // "Text only": the colours are left as they were, whatever a box shows.
    f->clrCountdownDays->SetSelected(kRed);
    // The box has turned red but the stored #123456 is kept. The red is not lost: it is written as
    // soon as the style becomes "Circle".
    EXPECT_EQ(stored(brick, u"countdown.nocircles"_s), u"1"_s);
    EXPECT_EQ(stored(brick, u"countdown.days.color"_s), u"#123456"_s);
    EXPECT_FALSE(brick->FindTag(u"countdown.circle_bkcolor"_s));
    // "Circle" writes the five colours in their hex form.
    Choose(f->cbxCountdownStyle, u"Circle"_s);
    EXPECT_EQ(stored(brick, u"countdown.nocircles"_s), u"0"_s);
    // The boxes hold red in the low byte, so 0x0000FF is written as #ff0000; swapping neither end
    // would make it blue.
    EXPECT_EQ(stored(brick, u"countdown.days.color"_s), u"#ff0000"_s);
    EXPECT_EQ(stored(brick, u"countdown.circle_bkcolor"_s), u"#60686f"_s);
    EXPECT_TRUE(f->clrCountdownDays->isEnabled());

    f->chkCountdownHours->click();
    EXPECT_EQ(stored(brick, u"countdown.hours.show"_s), u"0"_s);
    // A unit that is not shown has no circle to colour, so its colour box is disabled along with
    // it.
    EXPECT_FALSE(f->clrCountdownHours->isEnabled());
    f->rbtCountdownCountPastZero->click();
    EXPECT_EQ(stored(brick, u"countdown.count_past_zero"_s), u"1"_s);
    TypeInto(f->edtCountdownStartLabel, u"Opening in"_s);
    // Read back through the generator's own function, so the text has to be stored where the page
    // will look for it.
    EXPECT_EQ(BrickVal_GetCountdownLabel(*home, brick, true), u"Opening in"_s);
    f->dtpCountdownDate->setDate(QDate(2031, 1, 2));
    // Date and time have separate controls but one stored value. Changing the day must carry over
    // the 12:15 from the time control.
    EXPECT_EQ(QxSettings::Get(brick, QxElementRows::kRowCountdown_Date),
              QDateTimeToDateTime(QDateTime(QDate(2031, 1, 2), QTime(12, 15))));
}

// The typed address is trimmed and then completed: a bare host gets https, http is turned into
// https, and relative paths and mailto stay as typed. Blanks alone store nothing.
TEST_F(FrameBrickWidgetsTest, TheRedirectGetsASchemeUnlessRelativeAndGoesWithTheChoice)
{
    TQxFrameBrick *f = frame.get();
    const struct
    {
        QString typed;
        std::optional<QString> stored;
    } cases[] = {
        {u"example.test/soon"_s, u"https://example.test/soon"_s},
        {u"http://example.test"_s, u"https://example.test"_s},
        {u"  ./page.html "_s, u"./page.html"_s},
        {u"../up/page.html"_s, u"../up/page.html"_s},
        {u"mailto:me@example.test"_s, u"mailto:me@example.test"_s},
        {u"   "_s, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        TXMLTag *brick = add(u"<countdown used=\"yes\"/>"_s);
        // The choice comes before the typing, because the address belongs to this way of ending
        // the countdown.
        f->rbtCountdownRedirect->click();
        TypeInto(f->edtCountdownRedirectURL, c.typed);
        EXPECT_EQ(stored(brick, u"countdown.redirect"_s), c.stored);
    }

    // Any other end removes the address of every language: none would still be followed.
    TXMLTag *brick = add(u"<countdown used=\"yes\"><redirect>https://a.test</redirect>"
                         "<redirect-fr>https://b.test</redirect-fr></countdown>"_s);
    // Having an address stored is enough for the panel to show the redirect as chosen.
    ASSERT_TRUE(f->rbtCountdownRedirect->isChecked());
    EXPECT_EQ(f->edtCountdownRedirectURL->text(), u"https://a.test"_s);
    f->rbtCountdownHideAtZero->click();
    EXPECT_FALSE(brick->FindTag(u"countdown.redirect"_s));
    // The address of another language has its own tag, so removing the main one would not be
    // enough.
    EXPECT_FALSE(brick->FindTag(u"countdown.redirect-fr"_s));
    EXPECT_EQ(stored(brick, u"countdown.count_past_zero"_s), u"0"_s);
}

// A table of single changes. Each runs on a new paragraph with just the given markup, makes one
// change and names the path and the text expected there.
TEST_F(FrameBrickWidgetsTest, OptionsStoreTheirValueForms)
{
    TQxFrameBrick *f = frame.get();
    const struct
    {
        const char *what;
        QString inner;
        // Run after the paragraph is mapped, so the captured frame already shows the markup of
        // that case.
        std::function<void()> change;
        const char *path;
        // An empty string means the tag is there without text, as "Auto" stores it for the
        // colours. This differs from no value, which would mean no tag.
        std::optional<QString> stored;
    } cases[] = {
        {"duration 2s", u"<keyfigurebars used=\"yes\"/>"_s,
         [f] { Choose(f->cbkKeyFigureDuration, u"2s=2000"_s); }, "keyfigurebars.duration",
         u"2000"_s},
        {"duration 0", u"<keyfigurebars used=\"yes\"><duration>3000</duration></keyfigurebars>"_s,
         [f] { Choose(f->cbkKeyFigureDuration, u"0=0"_s); }, "keyfigurebars.duration", u"0"_s},
        {"no duration chosen",
         u"<keyfigurebars used=\"yes\"><duration>3000</duration></keyfigurebars>"_s,
         [f] { f->cbkKeyFigureDuration->setCurrentIndex(-1); }, "keyfigurebars.duration",
         u"3000"_s},
        {"icon design", u"<keyfigurebars used=\"yes\"/>"_s,
         [f] { Choose(f->cbxKeyfigureDesign, u"Icon"_s); }, "keyfigurebars.design", u"icon"_s},
        {"no design chosen", u"<keyfigurebars used=\"yes\"><design>icon</design></keyfigurebars>"_s,
         [f] { f->cbxKeyfigureDesign->setCurrentIndex(-1); }, "keyfigurebars.design",
         u"horseshoe"_s},
        {"figure font", u"<keyfigurebars used=\"yes\"/>"_s,
         [f] { Choose(f->cbxKeyFigureFontSize, u"120%"_s); }, "keyfigurebars.fontsize", u"120%"_s},
        {"figure width", u"<keyfigurebars used=\"yes\"/>"_s,
         [f] { Choose(f->cbxKeyFigureWidth, u"320px"_s); }, "keyfigurebars.width", u"320px"_s},
        {"figure colour", u"<keyfigurebars used=\"yes\"/>"_s,
         [f] { f->nkcKeyFigureColor->SetSelected(TColor(0x3366FF)); }, "keyfigurebars.color",
         u"#ff6633"_s},
        {"figure background", u"<keyfigurebars used=\"yes\"/>"_s,
         [f] { f->nklKeyFigureBkColor->SetSelected(kRed); }, "keyfigurebars.bkgcolor",
         u"hsl(0,100%,50%)"_s},
        {"figure background Auto",
         u"<keyfigurebars used=\"yes\"><bkgcolor>#ff0000</bkgcolor></keyfigurebars>"_s,
         [f] { f->nklKeyFigureBkColor->SetSelected(clAutomatic); }, "keyfigurebars.bkgcolor",
         QString()},
        {"lower-case figures", u"<keyfigurebars used=\"yes\"/>"_s,
         [f] { f->chkKeyFigureUppercase->click(); }, "keyfigurebars.uppercase", u"0"_s},
        {"bar colour", u"<percentbars used=\"yes\"/>"_s,
         [f] { f->nkcPercentColor->SetSelected(kRed); }, "percentbars.color", u"#ff0000"_s},
        {"dark bars", u"<percentbars used=\"yes\"/>"_s, [f] { f->chkPercentDarkText->click(); },
         "percentbars.darktext", u"1"_s},
        {"square bars", u"<percentbars used=\"yes\"/>"_s, [f] { f->chkPercentRounded->click(); },
         "percentbars.rounded", u"0"_s},
        {"note colour", u"<postit used=\"yes\"/>"_s, [f] { f->nkcPostItColor->SetSelected(kRed); },
         "postit.bkgcolor", u"#ff0000"_s},
        {"note without pin", u"<postit used=\"yes\"/>"_s, [f] { f->chkPostItPin->click(); },
         "postit.pin.used", u"0"_s},
        {"note light text", u"<postit used=\"yes\"/>"_s, [f] { f->chkPostItDarkText->click(); },
         "postit.darktext", u"0"_s},
        {"note author", u"<postit used=\"yes\"/>"_s,
         [f] { TypeInto(f->edtPostItAuthor, u"Ann"_s); }, "postit.author", u"Ann"_s},
        {"note title", u"<postit used=\"yes\"/>"_s, [f] { TypeInto(f->edtPostItTitle, u"Hi"_s); },
         "postit.title", u"Hi"_s},
        {"card background", u"<vcard used=\"yes\"/>"_s,
         [f] { f->nkcVCardBkgColor->SetSelected(kRed); }, "vcard.bkgcolor", u"hsl(0,100%,50%)"_s},
        {"card background Auto", u"<vcard used=\"yes\"><bkgcolor>#00ff00</bkgcolor></vcard>"_s,
         [f] { f->nkcVCardBkgColor->SetSelected(clAutomatic); }, "vcard.bkgcolor", QString()},
        {"scroll background", u"<vcard used=\"yes\"/>"_s,
         [f] { f->nkcVCardMarqueeBkgColor->SetSelected(kRed); }, "vcard.marquee.bkgcolor",
         u"#ff0000"_s},
        {"scroll background Auto",
         u"<vcard used=\"yes\"><marquee><bkgcolor>#00ff00</bkgcolor></marquee></vcard>"_s,
         [f] { f->nkcVCardMarqueeBkgColor->SetSelected(clAutomatic); }, "vcard.marquee.bkgcolor",
         QString()},
        {"scroll Fast", u"<vcard used=\"yes\"/>"_s,
         [f] { Choose(f->cbxVCardMarqueeDuration, u"Fast"_s); }, "vcard.marquee.duration", u"1"_s},
        {"scroll Slow", u"<vcard used=\"yes\"/>"_s,
         [f] { Choose(f->cbxVCardMarqueeDuration, u"Slow"_s); }, "vcard.marquee.duration", u"6"_s},
        {"no scroll speed",
         u"<vcard used=\"yes\"><marquee><duration>6</duration></marquee></vcard>"_s,
         [f] { f->cbxVCardMarqueeDuration->setCurrentIndex(-1); }, "vcard.marquee.duration",
         u"3"_s},
        {"scroll height", u"<vcard used=\"yes\"/>"_s,
         [f] { Choose(f->VCardMarqueeHeight, u"140px"_s); }, "vcard.marquee.height", u"140px"_s},
        {"scroll width", u"<vcard used=\"yes\"/>"_s,
         [f] { Choose(f->VCardMarqueeWidth, u"700px"_s); }, "vcard.marquee.width", u"700px"_s},
        {"second rating colour", u"<ratings used=\"yes\"/>"_s,
         [f] { f->nkcRatingsColor2->SetSelected(kRed); }, "ratings.color2", u"#ff0000"_s},
        {"first rating colour Auto", u"<ratings used=\"yes\"/>"_s,
         [f] { f->nkcRatingsColor1->SetSelected(clAutomatic); }, "ratings.color1", QString()},
        {"centred slider", u"<ratings used=\"yes\"/>"_s, [f] { f->chkRatingCentered->click(); },
         "ratings.slider.centered", u"1"_s},
        {"timeline not centred", u"<timeline used=\"yes\"/>"_s,
         [f] { f->chkTimelineCenter->click(); }, "timeline.centered", u"0"_s},
        {"date first", u"<timeline used=\"yes\"/>"_s, [f] { f->chkTimelineDateFirst->click(); },
         "timeline.datefirst", u"1"_s},
        {"responsive table", u"<table used=\"yes\"><responsive>0</responsive></table>"_s,
         [f] { f->chkTableResponsive->click(); }, "table.responsive", u"1"_s},
        {"plan colour", u"<planprice used=\"yes\"/>"_s,
         [f] { f->nkcPlanPriceColor->SetSelected(TColor(0x3366FF)); }, "planprice.color",
         u"#ff6633"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TXMLTag *brick = add(c.inner);
        ownSite->SetModified(false);
        // The whole paragraph is kept as text, so the modified flag can be held to what really
        // changed. Clearing the duration list leaves 3000 and no mark, while clearing the design
        // list stores "horseshoe" and does mark the site.
        const QString before = brick->GenerateXML();
        c.change();
        // Colours turn their bytes round on the way: 0x3366FF has FF in the low byte, so it is
        // stored as #ff6633. Some backgrounds are stored in hsl form instead, where red reads
        // hsl(0,100%,50%).
        EXPECT_EQ(stored(brick, QString::fromLatin1(c.path)), c.stored);
        // A list left without a line keeps what was stored and marks nothing.
        EXPECT_EQ(ownSite->Modified(), brick->GenerateXML() != before);
    }

    // Without a paragraph nothing is written.
    frame->MapToBrickVal(nullptr, nullptr, nullptr, QString());
    ownSite->SetModified(false);
    // Enabled by hand, because a disabled box ignores click() and the handler's own check for a
    // missing paragraph would never be reached.
    f->chkTableResponsive->setEnabled(true);
    f->chkTableResponsive->click();
    EXPECT_FALSE(ownSite->Modified());
}

// Follows the group with the button's settings through changes of design and through mapping other
// paragraphs. It may show for "button" alone.
TEST_F(FrameBrickWidgetsTest, TheButtonGroupShowsForTheDropDownDesignOnly)
{
    TQxFrameBrick *f = frame.get();
    TXMLTag *brick = add(u"<multilinks used=\"yes\"><links><link><name>A</name>"
                         "<url>https://a.test</url></link></links></multilinks>"_s);
    // The default design, the bullets, has no button.
    EXPECT_EQ(f->cbxParaLinkListDesign->currentText(), u"Bullet list=bullet"_s);
    // Asks isHidden and not isVisible, because a widget whose window was never shown is not
    // visible, whatever its own setting.
    EXPECT_FALSE(!f->gbxParaLinkListButton->isHidden());
    // The type list sits inside the group, so hiding the group hides it as well.
    EXPECT_TRUE(f->cbxParaLinkListButtonType->parentWidget() == f->gbxParaLinkListButton);

    Choose(f->cbxParaLinkListDesign, u"Button with dropdown list=button"_s);
    // Entries read "caption=value", and the part after the sign is what gets stored.
    EXPECT_EQ(stored(brick, u"multilinks.design"_s), u"button"_s);
    EXPECT_TRUE(!f->gbxParaLinkListButton->isHidden());
    TypeInto(f->edtParaLinkListButtonText, u"Our links"_s);
    EXPECT_EQ(QxSettings::Get(*home, brick, QxElementRows::kRowLinks_ButtonText), u"Our links"_s);
    Choose(f->cbxParaLinkListDesign, u"Basic list=basic"_s);
    EXPECT_EQ(stored(brick, u"multilinks.design"_s), u"basic"_s);
    EXPECT_FALSE(!f->gbxParaLinkListButton->isHidden());
    Choose(f->cbxParaLinkListDesign, u"Ordered list=number"_s);
    EXPECT_EQ(stored(brick, u"multilinks.design"_s), u"number"_s);
    f->chkParaLinkListCentered->click();
    EXPECT_EQ(stored(brick, u"multilinks.centered"_s), u"1"_s);

    // Shown again: the stored text and the group; a design no entry stands for shows no entry
    // and no group, and nothing is written for it.
    TXMLTag *button = add(u"<multilinks used=\"yes\"><design>button</design>"
                          "<button-text>Go</button-text></multilinks>"_s);
    EXPECT_EQ(f->edtParaLinkListButtonText->text(), u"Go"_s);
    EXPECT_TRUE(!f->gbxParaLinkListButton->isHidden());
    const QString before = button->GenerateXML();
    TXMLTag *odd = add(u"<multilinks used=\"yes\"><design>tabs</design></multilinks>"_s);
    // "tabs" has no entry, so the list goes to -1. Filling it must not write that back, or looking
    // at the paragraph would lose its design.
    EXPECT_EQ(f->cbxParaLinkListDesign->currentIndex(), -1);
    EXPECT_TRUE(f->cbxParaLinkListDesign->currentText().isEmpty());
    EXPECT_FALSE(!f->gbxParaLinkListButton->isHidden());
    EXPECT_EQ(stored(odd, u"multilinks.design"_s), u"tabs"_s);
    // The paragraph shown before must not take on values while the controls are being filled for
    // the next one.
    EXPECT_EQ(button->GenerateXML(), before);
}

// The design page: the options replace the object in place, never reloading the page.
class FrameBrickWidgetsPageTest : public ObjectPageTest
{
protected:
    // Loads are watched from before the object is set, so the counter may already have moved when
    // this returns. Tests note its value first and compare with that at the end.
    void open(const QString &object)
    {
        ASSERT_NO_FATAL_FAILURE(selectFirstParagraph());
        watchLoads();
        brick->SetParagObject(FrameBrickObjectElements().indexOf(object));
        QCoreApplication::processEvents();
    }

    TQxEditorHookScope hooks;
};

// Each option is changed in turn on one paragraph, with a fresh mark before it, so that a
// replacement caused by one option cannot pass for that of the next.
TEST_F(FrameBrickWidgetsPageTest, CountdownChangesReplaceTheObject)
{
    ASSERT_NO_FATAL_FAILURE(open(u"countdown"_s));
    const int before = reloads();
    TQxFrameBrick *b = brick;
    const struct
    {
        const char *what;
        std::function<void()> change;
    } cases[] = {
        {"width", [b] { Choose(b->cbxCountdownWidth, u"356px"_s); }},
        {"style",
         [b] {
             // Takes whichever style is not shown, since choosing the current one again would be
             // no change.
             Choose(b->cbxCountdownStyle,
                    b->cbxCountdownStyle->currentIndex() == 1 ? u"Text only"_s : u"Circle"_s);
         }},
        {"unit", [b] { b->chkCountdownSeconds->click(); }},
        {"end", [b] { b->rbtCountdownCountPastZero->click(); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(mark());
        c.change();
        EXPECT_TRUE(replaced());
    }
    EXPECT_EQ(para->ReadString(u"countdown.width"_s), u"356"_s);
    EXPECT_EQ(para->ReadString(u"countdown.seconds.show"_s), u"0"_s);

    // A label typed: stored at each key, the object replaced once typing pauses.
    ASSERT_NO_FATAL_FAILURE(mark());
    TypeInto(brick->edtCountdownStartLabel, u"Soon"_s);
    EXPECT_EQ(BrickVal_GetCountdownLabel(*home, para, true), u"Soon"_s);
    // Typing stores at once but does not redraw at once, so the old object must still be there
    // right after the last key. It is replaced within the wait that follows.
    EXPECT_FALSE(replaced());
    EXPECT_TRUE(QTest::qWaitFor([this] { return replaced(); }, 5000));
    EXPECT_EQ(reloads(), before);
}

// Works on one paragraph that is first a link list and then a plan table, and counts loads over
// both, so neither the options nor the change of object may reload the page.
TEST_F(FrameBrickWidgetsPageTest, LinkDesignAndPlanColourReplaceTheObject)
{
    ASSERT_NO_FATAL_FAILURE(open(u"multilinks"_s));
    const int before = reloads();
    ASSERT_NO_FATAL_FAILURE(mark());
    Choose(brick->cbxParaLinkListDesign, u"Button with dropdown list=button"_s);
    EXPECT_TRUE(replaced());
    // The new design has to show in the page as one drop-down button, not merely in the settings.
    EXPECT_EQ(run(objectJs() + u".find('button.dropdown-toggle').length"_s).toInt(), 1);
    ASSERT_NO_FATAL_FAILURE(mark());
    TypeInto(brick->edtParaLinkListButtonText, u"<b>Links</b>"_s);
    EXPECT_TRUE(replaced());
    // The typed text is text in the page, never markup.
    EXPECT_EQ(run(objectJs() + u".find('button.dropdown-toggle').text().trim()"_s).toString(),
              u"<b>Links</b>"_s);

    brick->SetParagObject(FrameBrickObjectElements().indexOf(u"planprice"_s));
    QCoreApplication::processEvents();
    // A colour goes into the rules of a template, so one has to be chosen before the colour is
    // changed.
    ASSERT_GE(brick->cbxPlanPriceTemplate->currentIndex(), 0);
    ASSERT_NO_FATAL_FAILURE(mark());
    brick->nkcPlanPriceColor->SetSelected(TColor(0x3366FF));
    EXPECT_TRUE(replaced());
    EXPECT_EQ(para->ReadString(u"planprice.color"_s), u"#ff6633"_s);
    // The template's rules for the new colour come in a sheet of their own, once.
    const QString sheet =
        run(u"document.getElementById('qx-style-planprice-color').textContent"_s).toString();
    // Letter case is ignored, as hex digits mean the same either way in a style sheet.
    EXPECT_TRUE(sheet.contains(u"ff6633"_s, Qt::CaseInsensitive)) << sheet.toStdString();
    brick->nkcPlanPriceColor->SetSelected(kRed);
    // A second colour has to take over the sheet of the first. Adding another would pile up rules
    // with each try of a colour.
    EXPECT_EQ(run(u"document.querySelectorAll('#qx-style-planprice-color').length"_s).toInt(), 1);
    EXPECT_EQ(reloads(), before);
}

// The dialog's answer decides whether anything happens: the same click is made once without OK and
// once with it.
TEST_F(FrameBrickWidgetsPageTest, TheChartDataButtonRefreshesAfterOKOnly)
{
    std::optional<TQxDialogChartArgs> seen;
    // Read by the hook at each call, so setting it later turns the next answer into OK.
    bool ok = false;
    EditorHooks().DialogChart = [&](const TQxDialogChartArgs &args) {
        seen = args;
        TQxDialogChartResult result;
        if (ok)
            result.ModalResult = mrOK;
        return result;
    };
    ASSERT_NO_FATAL_FAILURE(open(u"chart"_s));
    const int before = reloads();
    ASSERT_TRUE(brick->btnChartData->isEnabled());
    // Opening the object may have marked the site, so the flag is cleared for the check after the
    // cancelled dialog.
    site().SetModified(false);

    ASSERT_NO_FATAL_FAILURE(mark());
    brick->btnChartData->click();
    // Proves that the dialog was opened at all, and has to come before its arguments are read.
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->ABrickVal, para);
    EXPECT_EQ(seen->ATopic, home);
    EXPECT_FALSE(replaced()) << "Cancel changes nothing";
    EXPECT_FALSE(site().Modified());

    ok = true;
    // The mark from before the first click still holds, since the cancelled dialog left the object
    // in place.
    brick->btnChartData->click();
    EXPECT_TRUE(replaced());
    EXPECT_TRUE(site().Modified());
    EXPECT_EQ(reloads(), before);
}

} // namespace fqxFrameBrickWidgets_test
