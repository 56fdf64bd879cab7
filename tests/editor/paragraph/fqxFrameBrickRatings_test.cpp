// Tests of the display options of ratings, timelines and cards: the values they store, and
// whether the object is drawn again in the page, the page is reloaded, or neither.

#include "editor/paragraph/fqxFrameBrick.h"

#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKUtilsTextFile.h"
#include "SharedUni/sNKXML.h"
#include "editor/topics/fqxMainFrameTopics.h"
#include "editor/topics/uqxChromiumView.h"
#include "editor/topics/uqxDesignWebPage.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include "support/FrameBrickFixture.h"
#include "support/TopicsStepFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QSignalSpy>

#include <optional>

using namespace Qt::StringLiterals;

namespace fqxFrameBrickRatings_test {

// The view the editor sends its scripts and reloads to, recorded instead of run.
class RecordingView : public TQxChromiumView
{
public:
    RecordingView()
        : TQxChromiumView(nullptr)
    {}
    // Scripts are kept in the order sent; the timeline test relies on this when it looks for the
    // style sheet in the first one.
    void RunJS(const QString &script) override { scripts << script; }
    void Reload() override { ++reloads; }
    // The object of the paragraph was replaced in the page.
    bool refreshed() const
    {
        // Recognises a redraw by the piece of script that ends the .pobj selector and calls
        // replaceWith. If the editor came to word that script differently, this text would have to
        // change with it, or the Refresh cases would fail.
        for (const QString &script : scripts)
            if (script.contains(u" .pobj\").replaceWith("_s))
                return true;
        return false;
    }
    void clear()
    {
        scripts.clear();
        reloads = 0;
    }
    QStringList scripts;
    int reloads = 0;
};

// What a choice does beyond the control itself. Refresh replaces the object by a script, Reload
// loads the page anew, and None does neither and also leaves the site unmodified.
enum class Effect { Refresh, Reload, None };

// Chooses the line as the user does, even the line already shown.
void Choose(QComboBox *combo, int index)
{
    // A combo box emits no change for the index it already has. It is therefore moved to -1 first,
    // with its signals blocked so that the handlers do not see the detour.
    if (combo->currentIndex() == index) {
        const QSignalBlocker blocker(combo);
        combo->setCurrentIndex(-1);
    }
    combo->setCurrentIndex(index);
    // setCurrentIndex() does not emit activated, the signal for a choice by the user, so it is
    // sent by hand to reach handlers connected to it.
    emit combo->activated(index);
}

void ChooseText(QComboBox *combo, const QString &text)
{
    // A text that is not in the list gives -1. The ASSERT leaves only this helper, so the failure
    // is reported while the calling test goes on without the choice.
    const int index = combo->findText(text, Qt::MatchExactly);
    ASSERT_GE(index, 0) << text.toStdString();
    Choose(combo, index);
}

// The entry as the handler draws it, and as its name alone is written: equal pictures.
QImage Drawn(const std::function<void(QPainter *, const QRect &)> &draw)
{
    // Fixed size and transparent ground, so that two drawings are equal only when they painted the
    // same pixels.
    QImage image(120, 24, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    draw(&painter, image.rect());
    return image;
}

// The picture to compare with: the palette's base colour and the text in its text colour. Normally
// the text begins 2 pixels from the left; with a nonzero down it is not indented but moved down by
// that many pixels, as the timeline lists draw it.
QImage Written(const QComboBox *combo, const QString &text, int down = 0)
{
    return Drawn([&](QPainter *painter, const QRect &rect) {
        const QPalette palette = combo->palette();
        painter->fillRect(rect, palette.base());
        painter->setPen(palette.color(QPalette::Text));
        const QRect place = down ? rect.translated(0, down) : rect.adjusted(2, 0, 0, 0);
        painter->drawText(place, Qt::AlignVCenter | Qt::AlignLeft, text);
    });
}

// The home page's first paragraph given one object, the editor bound to it with its scripts
// recorded.
class FrameBrickRatingsTest : public FrameBrickFixture<>
{
protected:
    void give(const QString &object)
    {
        para = TQxTopic::Item_ReadBrickVals(item).value(0);
        ASSERT_TRUE(para);
        // The elements after the first in the list are switched off before the asked one is
        // switched on, so no object from the sample page or from an earlier call remains beside
        // it.
        for (const QString &other : FrameBrickObjectElements().mid(1))
            home->BrickVal_SetFieldUsed(para, other, false, false);
        home->BrickVal_SetFieldUsed(para, object, true, false);
        // The view is set before the binding, so that scripts sent while the editor loads go to
        // the recorder as well. The reset at the end drops them, and the test starts with an empty
        // record.
        frame->SetView(&view);
        frame->MapToBrickVal(home, item, para, ownSite->ElementHandle(para));
        reset();
    }
    // Clears everything expectEffect() looks at: the modified flag, the scripts and the reload
    // count. It has to run before the action under test, or traces of an earlier one are counted.
    void reset()
    {
        ownSite->SetModified(false);
        view.clear();
    }
    // The stored text at the path below the paragraph; none when the value is absent.
    std::optional<QString> stored(const QString &path) const
    {
        const TXMLTag *tag = std::as_const(*para).FindTag(path);
        // An absent tag and a tag with empty text give different results, nullopt and an empty
        // string. The case "size 1" needs this, since it stores an empty text, while "left"
        // removes the value.
        return tag ? std::optional<QString>(tag->AsString()) : std::nullopt;
    }
    // The three signs are checked together, so a Refresh case also fails when the page was
    // reloaded on top of the redraw, or when the site was not marked as modified.
    void expectEffect(Effect effect, const char *name)
    {
        EXPECT_EQ(view.refreshed(), effect == Effect::Refresh) << name;
        EXPECT_EQ(view.reloads > 0, effect == Effect::Reload) << name;
        EXPECT_EQ(ownSite->Modified(), effect != Effect::None) << name;
    }
    // Ticks or clears the box as the user does, from the other state.
    void tick(QCheckBox *check, bool on)
    {
        {
            // Puts the box into the opposite state while FUpdating keeps the handlers from acting.
            // The guard ends with the inner block, before the real change; without this step,
            // setting a state the box already has would emit nothing.
            const QScopedValueRollback<bool> updating(frame->FUpdating, true);
            check->setChecked(!on);
        }
        check->setChecked(on);
    }

    // One choice and what it must leave behind: the path to read, the text expected there, with
    // nullopt for no value, and the effect on the page.
    struct Case
    {
        const char *name;
        std::function<void()> act;
        QString path;
        std::optional<QString> stored;
        Effect effect;
    };
    // The record is cleared before each case, but the stored values are not, so a case runs on
    // what the earlier ones left and the order of a table matters.
    void runCases(const std::vector<Case> &cases)
    {
        for (const Case &c : cases) {
            reset();
            c.act();
            EXPECT_EQ(stored(c.path), c.stored) << c.name;
            expectEffect(c.effect, c.name);
        }
    }

    RecordingView view;
    TXMLTag *para = nullptr;
};

TEST_F(FrameBrickRatingsTest, RatingOptionsStoreTheirValuesAndRedrawTheObject)
{
    ASSERT_NO_FATAL_FAILURE(give(u"ratings"_s));
    // Loading must bring the object list to the line that belongs to ratings, otherwise the
    // controls under test would not be the ones in use.
    ASSERT_EQ(frame->cbxParaObj->currentIndex(), 20);
    TQxFrameBrick *f = frame.get();
    const auto slider = [f](int index) {
        return [f, index] { Choose(f->cbxRatingSliderSpeed, index); };
    };
    const auto align = [f](int index) { return [f, index] { Choose(f->cbxRatingsAlign, index); }; };
    // The order counts here: "left" follows "right" so that there is a stored alignment to remove,
    // and the picture width follows "slider", the display in which that width can be chosen.
    runCases({
        // The first line of the maximum is no stars at all.
        {"max blank", [f] { Choose(f->cbxRatingsMax, 0); }, u"ratings.maxrate"_s, u"0"_s,
         Effect::Refresh},
        {"max 3", [f] { Choose(f->cbxRatingsMax, 1); }, u"ratings.maxrate"_s, u"3"_s,
         Effect::Refresh},
        {"size 1", [f] { Choose(f->cbxRatingsSize, 0); }, u"ratings.size"_s, QString(),
         Effect::Refresh},
        {"size 4", [f] { Choose(f->cbxRatingsSize, 3); }, u"ratings.size"_s, u"fa-3x"_s,
         Effect::Refresh},
        {"quote", [f] { Choose(f->cbxRatingsQuote, 2); }, u"ratings.quote"_s, u"2"_s,
         Effect::Refresh},
        {"style", [f] { Choose(f->cbxRatingsStyle, 1); }, u"ratings.style"_s, u"1"_s,
         Effect::Refresh},
        {"font", [f] { ChooseText(f->cbxRatingsFontSize, u"120%"_s); }, u"ratings.fontsize"_s,
         u"120%"_s, Effect::Refresh},
        {"frame", [f] { ChooseText(f->cbxRatingsImgFrame, u"drop-shadow"_s); },
         u"ratings.img.frame"_s, u"drop-shadow"_s, Effect::Refresh},
        {"width typed", [f] { f->cbxRatingsWidth->setEditText(u"420px"_s); }, u"ratings.width"_s,
         u"420px"_s, Effect::Refresh},
        // The interval lines skip 13: their position makes the seconds.
        {"speed 2", slider(0), u"ratings.slider.speed"_s, u"2"_s, Effect::Refresh},
        {"speed 14", slider(11), u"ratings.slider.speed"_s, u"13"_s, Effect::Refresh},
        {"speed 19", slider(16), u"ratings.slider.speed"_s, u"18"_s, Effect::Refresh},
        {"indicators", [this] { tick(frame->chkRatingSliderIndicators, false); },
         u"ratings.slider.indicators"_s, u"0"_s, Effect::Refresh},
        {"center", align(1), u"ratings.align"_s, u"center"_s, Effect::Refresh},
        {"right", align(2), u"ratings.align"_s, u"right"_s, Effect::Refresh},
        {"left", align(0), u"ratings.align"_s, std::nullopt, Effect::Refresh},
        {"slider", [f] { Choose(f->cbxRatingDisplay, 1); }, u"ratings.display"_s, u"slide"_s,
         Effect::Refresh},
        {"picture width", [f] { ChooseText(f->cbxRatingImgWidth, u"200px"_s); },
         u"ratings.img.width"_s, u"200px"_s, Effect::Refresh},
    });
    // A line holds its caption and its value joined by "=". Here the caption is a blank and the
    // value 0; the drawing test shows that only the part before the sign is painted.
    EXPECT_EQ(f->cbxRatingsMax->itemText(0), u" =0"_s);

    // Nothing while the editor fills its controls.
    reset();
    frame->FUpdating = true;
    Choose(f->cbxRatingsMax, 2);
    Choose(f->cbxRatingsAlign, 1);
    frame->FUpdating = false;
    // The 3 comes from the case "max 3" and the absent alignment from "left". Both must outlast
    // the two choices made while FUpdating was set.
    EXPECT_EQ(stored(u"ratings.maxrate"_s), u"3"_s);
    EXPECT_EQ(stored(u"ratings.align"_s), std::nullopt);
    expectEffect(Effect::None, "filling");
}

TEST_F(FrameBrickRatingsTest, TheListDisplayShowsItsPictureWidthWithoutStoringIt)
{
    ASSERT_NO_FATAL_FAILURE(give(u"ratings"_s));
    // Written straight into the paragraph, past the editor, whose controls do not show these
    // values until the display is chosen below.
    para->WriteString(u"ratings.display"_s, u"slide"_s);
    para->WriteString(u"ratings.img.width"_s, u"220px"_s);
    TQxFrameBrick *f = frame.get();
    Choose(f->cbxRatingDisplay, 1);
    EXPECT_EQ(f->cbxRatingImgWidth->currentText(), u"220px"_s);
    EXPECT_TRUE(f->cbxRatingImgWidth->isEnabled());
    EXPECT_FALSE(f->cbxRatingSliderSpeed->isHidden());
    // The same display again writes nothing and draws nothing.
    expectEffect(Effect::None, "same display");

    // In the list display the width follows from the alignment: 160px when centred, 75px for left
    // and right. It is shown in a disabled control and not stored.
    const struct
    {
        int align;
        const char *shown;
    } cases[] = {{0, "75px"}, {1, "160px"}, {2, "75px"}};
    for (const auto &c : cases) {
        Choose(f->cbxRatingsAlign, c.align);
        Choose(f->cbxRatingDisplay, 0);
        EXPECT_EQ(f->cbxRatingImgWidth->currentText(), QString::fromLatin1(c.shown)) << c.align;
        EXPECT_FALSE(f->cbxRatingImgWidth->isEnabled());
        // These controls belong to the slider alone, so they must disappear with it.
        for (QWidget *control : std::initializer_list<QWidget *>{
                 f->lblRatingSliderSpeed, f->cbxRatingSliderSpeed, f->chkRatingSliderIndicators})
            EXPECT_TRUE(control->isHidden()) << control->objectName().toStdString();
        EXPECT_EQ(stored(u"ratings.display"_s), u"list"_s);
        // Changing the alignment of the list display shows the width that goes with it.
        Choose(f->cbxRatingsAlign, c.align == 1 ? 0 : 1);
        EXPECT_EQ(f->cbxRatingImgWidth->currentText(), c.align == 1 ? u"75px"_s : u"160px"_s);
        // The width chosen for the slider has to survive the changes of the list display, because
        // going back to the slider shows it again.
        EXPECT_EQ(stored(u"ratings.img.width"_s), u"220px"_s);
        Choose(f->cbxRatingDisplay, 1);
        EXPECT_EQ(f->cbxRatingImgWidth->currentText(), u"220px"_s);
        EXPECT_TRUE(f->cbxRatingImgWidth->isEnabled());
        EXPECT_EQ(stored(u"ratings.display"_s), u"slide"_s);
    }
    // A stored width the list does not offer shows no line.
    para->WriteString(u"ratings.img.width"_s, u"333px"_s);
    reset();
    // Calls the handler as the loading of the editor does: the controls are brought up to date,
    // but nothing is stored or sent to the page.
    frame->FUpdating = true;
    frame->cbxRatingDisplayChange();
    frame->FUpdating = false;
    EXPECT_EQ(f->cbxRatingImgWidth->currentIndex(), -1);
    expectEffect(Effect::None, "loading");
}

TEST_F(FrameBrickRatingsTest, TimelineStyleSheetsComeFromTheTemplatesOneElementEach)
{
    ASSERT_NO_FATAL_FAILURE(give(u"timeline"_s));
    TQxFrameBrick *f = frame.get();
    const QString css = ProgramServices().TemplatesDir() + u"scripts/css/"_s;
    // Each list stores a file name under its own key and has a style element of its own in the
    // page, whose id is "qx-style-" followed by the sheet name given here.
    const struct
    {
        QComboBox *combo;
        const char *key;
        const char *file;
        const char *sheet;
    } cases[] = {{f->cbxTimeLineLines, "line", "tl-line_dotted.css", "timeline-line"},
                 {f->cbxTimeLinePanels, "panel", "tl-panel_sand.css", "timeline-panel"},
                 {f->cbxTimeLineInverted, "inverted", "tl-inverted_dark.css", "timeline-inverted"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        const QString key = u"timeline."_s + QString::fromLatin1(c.key);
        const QString file = QString::fromLatin1(c.file);
        const QString sheet = QString::fromLatin1(c.sheet);
        EXPECT_EQ(c.combo->itemText(0), u"Default"_s);
        reset();
        ChooseText(c.combo, file);
        EXPECT_EQ(stored(key), file);
        ASSERT_FALSE(view.scripts.isEmpty());
        // The sheet must be the first script, ahead of the redraw, so that the new object finds
        // its style already in the page.
        EXPECT_EQ(view.scripts.first(), FrameBrickStyleScript(sheet, ReadTextFile(css + file)));
        expectEffect(Effect::Refresh, c.key);

        // "Default" removes the value and the page's sheet, and adds no style.
        reset();
        Choose(c.combo, 0);
        EXPECT_EQ(stored(key), std::nullopt);
        ASSERT_FALSE(view.scripts.isEmpty());
        // The removal is looked for in the first script and the absence of a style in all of them,
        // since the redraw that follows must not bring the old sheet back.
        EXPECT_TRUE(view.scripts.first().contains(u"removeChild"_s));
        EXPECT_TRUE(view.scripts.first().contains(u"qx-style-"_s + sheet));
        EXPECT_FALSE(view.scripts.join(u'\n').contains(u"<style"_s));
        expectEffect(Effect::Refresh, c.key);
    }

    // A name that is no file of the list's folder and mask is refused.
    for (const QString &name : {u"tl-line_../../../secret.css"_s, u"tl-panel_x.css"_s}) {
        // The name is added to the list itself, so the refusal has to come from the handler. The
        // first name has the right prefix but leads out of the folder; the second has the form of
        // a sheet but the prefix of another list.
        f->cbxTimeLineLines->addItem(name);
        reset();
        ChooseText(f->cbxTimeLineLines, name);
        EXPECT_EQ(stored(u"timeline.line"_s), std::nullopt) << name.toStdString();
        EXPECT_TRUE(view.scripts.isEmpty()) << name.toStdString();
    }

    // The caption is the part between the underscore and ".css" with a capital first letter, so
    // "tl-line_dotted.css" gives "Dotted". "Default", which has neither, comes back unchanged.
    const struct
    {
        const char *file;
        const char *caption;
    } captions[] = {{"tl-line_dotted.css", "Dotted"},
                    {"tl-inverted_sand.css", "Sand"},
                    {"tl-panel_dark.css", "Dark"},
                    {"Default", "Default"}};
    for (const auto &c : captions)
        EXPECT_EQ(TQxFrameBrick::TimelineStyleCaption(QString::fromLatin1(c.file)),
                  QString::fromLatin1(c.caption));
}

TEST_F(FrameBrickRatingsTest, CardOptionsStoreTheirValuesAndTheVisibleCardsReloadThePage)
{
    ASSERT_NO_FATAL_FAILURE(give(u"vcard"_s));
    ASSERT_EQ(frame->cbxParaObj->currentIndex(), 18);
    TQxFrameBrick *f = frame.get();
    // For cards the centre is the state without a stored value, whereas for ratings it is the
    // left. Left and right are therefore written here and centre removes the value.
    const auto align = [f](int index) { return [f, index] { Choose(f->cbxVCardAlign, index); }; };
    runCases({
        {"left", align(0), u"vcard.align"_s, u"left"_s, Effect::Refresh},
        {"right", align(2), u"vcard.align"_s, u"right"_s, Effect::Refresh},
        {"center", align(1), u"vcard.align"_s, std::nullopt, Effect::Refresh},
        {"font", [f] { ChooseText(f->cbxVCardFontSize, u"180%"_s); }, u"vcard.fontsize"_s,
         u"180%"_s, Effect::Refresh},
        {"width", [f] { ChooseText(f->cbxVCardWidth, u"512px"_s); }, u"vcard.width"_s, u"512px"_s,
         Effect::Refresh},
        {"style", [f] { Choose(f->cbxVCardStyle, 1); }, u"vcard.style"_s, u"circle"_s,
         Effect::Refresh},
        {"dark text", [this] { tick(frame->chkVCardDarkText, false); }, u"vcard.darktext"_s, u"0"_s,
         Effect::Refresh},
        {"shadow", [this] { tick(frame->chkVCardShadow, false); }, u"vcard.useshadow"_s, u"0"_s,
         Effect::Refresh},
        {"scroll", [this] { tick(frame->chkVCardScrollUsed, true); }, u"vcard.marquee.used"_s,
         u"1"_s, Effect::Refresh},
        // The marquee measures its cards as the page starts.
        {"visible cards", [f] { Choose(f->cbxVCardMarqueeDisplayed, 4); },
         u"vcard.marquee.displayed_cards"_s, u"5"_s, Effect::Reload},
    });
    EXPECT_EQ(f->cbxVCardStyle->itemText(1), u"Circle=circle"_s);
}

TEST_F(FrameBrickRatingsTest, TheTextOverlayTakesItsEffectAlong)
{
    ASSERT_NO_FATAL_FAILURE(give(u"vcard"_s));
    TQxFrameBrick *f = frame.get();
    tick(f->chkVCardHoverTxt, true);
    Choose(f->cbxVCardHoverTxtFx, 2);
    EXPECT_EQ(stored(u"vcard.hovertxt"_s), u"1"_s);
    // The line chosen is at position 2, but what is stored is the part of its text after the "=".
    EXPECT_EQ(stored(u"vcard.hoverfx"_s), u"sovr-left"_s);
    EXPECT_TRUE(view.refreshed());

    // Off: the effect goes though its line stays chosen; the list is off with its caption.
    tick(f->chkVCardHoverTxt, false);
    EXPECT_EQ(stored(u"vcard.hovertxt"_s), u"0"_s);
    EXPECT_EQ(stored(u"vcard.hoverfx"_s), std::nullopt);
    // Only the stored value goes. The choice in the list is kept and merely disabled, so the user
    // can still see it.
    EXPECT_EQ(f->cbxVCardHoverTxtFx->currentIndex(), 2);
    EXPECT_FALSE(f->cbxVCardHoverTxtFx->isEnabled());
    EXPECT_FALSE(f->lblVCardHoverTxtFx->isEnabled());

    // On again with the empty line: still no effect.
    {
        // Moves the list to its empty line without the handler acting, so that ticking the box
        // next is the only thing that could store an effect.
        const QScopedValueRollback<bool> updating(f->FUpdating, true);
        f->cbxVCardHoverTxtFx->setCurrentIndex(0);
    }
    tick(f->chkVCardHoverTxt, true);
    EXPECT_EQ(stored(u"vcard.hovertxt"_s), u"1"_s);
    EXPECT_EQ(stored(u"vcard.hoverfx"_s), std::nullopt);
    EXPECT_TRUE(f->cbxVCardHoverTxtFx->isEnabled());
    EXPECT_TRUE(f->lblVCardHoverTxtFx->isEnabled());
    EXPECT_EQ(f->cbxVCardHoverTxtFx->itemText(2), u"\u2192=sovr-left"_s);
}

TEST_F(FrameBrickRatingsTest, ABackgroundLeavesTheCardsNoHorizontalScroll)
{
    ASSERT_NO_FATAL_FAILURE(give(u"vcard"_s));
    TQxFrameBrick *f = frame.get();
    // True only if all four controls are enabled. A false result therefore says that at least one
    // is off, not that all of them are.
    const auto groupEnabled = [f] {
        for (QWidget *control :
             std::initializer_list<QWidget *>{f->cbxVCardMarqueeDisplayed, f->VCardMarqueeWidth,
                                              f->VCardMarqueeHeight, f->cbxVCardMarqueeDuration})
            if (!control->isEnabled())
                return false;
        return true;
    };
    // With a background colour the scroll box itself is disabled and the marquee group with it,
    // ticked or not. Without one the box is available and the group follows the tick.
    const struct
    {
        const char *background;
        bool used;
        bool scroll;
        bool group;
    } cases[] = {{"", false, true, false},
                 {"", true, true, true},
                 {"#336699", true, false, false},
                 {"#336699", false, false, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.background) + (c.used ? " used" : " unused"));
        if (*c.background)
            para->WriteString(u"design.bkg.color"_s, QString::fromLatin1(c.background));
        else
            para->DeleteTag(u"design.bkg.color"_s);
        // As the editor's filling does it: the box set, then its handler.
        reset();
        // Filling the controls must not write to the paragraph, even where the background rules
        // the scroll out, so its whole XML is compared and not single values.
        const QString before = para->GenerateXML();
        {
            const QScopedValueRollback<bool> updating(f->FUpdating, true);
            f->chkVCardScrollUsed->setChecked(c.used);
            // Called directly because setChecked() emits nothing when the box already has that
            // state, and the enabling has to be worked out in that case too.
            f->chkVCardScrollUsedClick();
        }
        EXPECT_EQ(f->chkVCardScrollUsed->isEnabled(), c.scroll);
        EXPECT_EQ(groupEnabled(), c.group);
        EXPECT_EQ(para->GenerateXML(), before);
        expectEffect(Effect::None, "filling");
    }
}

TEST_F(FrameBrickRatingsTest, NameListsDrawTheirNamesAndTimelineListsTheirSheets)
{
    ASSERT_NO_FATAL_FAILURE(give(u"timeline"_s));
    TQxFrameBrick *f = frame.get();
    using TDraw = void (TQxFrameBrick::*)(QPainter *, int, const QRect &, bool);
    // Member pointers let the four name lists share one loop. The name is what should be painted
    // for the line, without the value behind the "=".
    const struct
    {
        QComboBox *combo;
        TDraw draw;
        int index;
        QString name;
    } cases[] = {
        {f->cbxRatingsMax, &TQxFrameBrick::cbxRatingsMaxDrawItem, 0, u" "_s},
        {f->cbxRatingsMax, &TQxFrameBrick::cbxRatingsMaxDrawItem, 2, u"5"_s},
        {f->cbxRatingsSize, &TQxFrameBrick::cbxRatingsSizeDrawItem, 0, u"1"_s},
        {f->cbxVCardStyle, &TQxFrameBrick::cbxVCardStyleDrawItem, 1, u"Circle"_s},
        {f->cbxVCardHoverTxtFx, &TQxFrameBrick::cbxVCardHoverTxtFxDrawItem, 2, u"\u2192"_s},
    };
    for (const auto &c : cases) {
        const QImage drawn = Drawn([&](QPainter *painter, const QRect &rect) {
            (f->*c.draw)(painter, c.index, rect, false);
        });
        EXPECT_EQ(drawn, Written(c.combo, c.name)) << c.name.toStdString();
    }
    // Looked up by file name, as the place of a sheet in the list depends on the files in the
    // template folder.
    const int dotted = f->cbxTimeLineLines->findText(u"tl-line_dotted.css"_s);
    ASSERT_GE(dotted, 0);
    for (const auto &[index, caption] :
         {std::pair{0, u"Default"_s}, std::pair{dotted, u"Dotted"_s}})
        EXPECT_EQ(Drawn([&](QPainter *painter, const QRect &rect) {
                      f->cbxTimeLineLinesDrawItem(f->cbxTimeLineLines, painter, index, rect, false);
                  }),
                  Written(f->cbxTimeLineLines, caption, 1))
            << caption.toStdString();
    // Nothing for no line, nor for the timeline lists while no paragraph is bound.
    const QImage blank = Drawn([](QPainter *, const QRect &) {});
    EXPECT_EQ(Drawn([&](QPainter *painter, const QRect &rect) {
                  f->cbxRatingsMaxDrawItem(painter, -1, rect, false);
              }),
              blank);
    frame->MapToBrickVal(home, nullptr, nullptr, QString());
    EXPECT_EQ(Drawn([&](QPainter *painter, const QRect &rect) {
                  f->cbxTimeLineLinesDrawItem(f->cbxTimeLineLines, painter, 0, rect, false);
              }),
              blank);
}

// The same options over the live design page.
class FrameBrickRatingsPageTest : public TopicsStepTest
{
protected:
    void SetUp() override
    {
        TopicsStepTest::SetUp();
        // The spy has to exist before go(0) starts the page, or an early completion would be
        // missed.
        QSignalSpy done(frame, &TQxMainFrameTopics::DesignPageCompleted);
        go(0);
        ASSERT_TRUE(completed(done));
        home = topic(u"home"_s);
        // Only looked up here. The editor is opened on it by give(), once the paragraph has its
        // object.
        para = home->Item_GetBrickVals(home->Item_GetEnabledItems().value(0)).value(0);
        ASSERT_TRUE(para);
    }
    void give(const QString &object)
    {
        for (const QString &other : FrameBrickObjectElements().mid(1))
            home->BrickVal_SetFieldUsed(para, other, false, false);
        home->BrickVal_SetFieldUsed(para, object, true, false);
        // The first call selects the paragraph, which provides the editor. Later calls find it
        // bound to the same paragraph, so it only has to load the changed object again.
        if (brick) {
            brick->Load();
        } else {
            frame->DoSelectBrick(para);
            QCoreApplication::processEvents();
            brick = frame->FFrameBrick;
        }
        ASSERT_EQ(brick->FBrickVal, para);
        // The object was changed in the model, while the page still shows the earlier one. The
        // redraw brings it into the page, where mark() and replaced() look for it.
        brick->RefreshParagObject();
    }
    QString objectJs()
    {
        return u"$("_s +
               EncodeJSONString(u".qx-para[data-pbv='"_s + site().ElementHandle(para) +
                                u"'] .pobj"_s) +
               u")"_s;
    }
    // Puts a mark on the object now in the page, which an object replacing it will not have. The
    // callers wrap this in ASSERT_NO_FATAL_FAILURE, because an ASSERT in here ends only this
    // method.
    void mark() { ASSERT_EQ(run(objectJs() + u".attr('data-probe','1').length"_s).toInt(), 1); }
    // True if the page has exactly one object for the paragraph and that one carries no mark, so
    // neither a removed object nor a second one passes.
    bool replaced()
    {
        return run(objectJs() + u".length==1&&"_s + objectJs() +
                   u".filter('[data-probe]').length==0"_s)
            .toBool();
    }

    TQxTopic *home = nullptr;
    TXMLTag *para = nullptr;
    // Null until the first give(), which uses this to tell the first call from later ones.
    TQxFrameBrick *brick = nullptr;
};

TEST_F(FrameBrickRatingsPageTest, TimelineSheetsReachThePageAndVisibleCardsReloadIt)
{
    ASSERT_NO_FATAL_FAILURE(give(u"timeline"_s));
    // Made after give(), so that the loads counted are those the choices below cause. Changing a
    // sheet has to work without any.
    QSignalSpy loads(frame->PreviewPage(), &QWebEnginePage::loadStarted);
    const QString sheet = u"document.querySelectorAll('#qx-style-timeline-line')"_s;
    ASSERT_NO_FATAL_FAILURE(mark());
    ChooseText(brick->cbxTimeLineLines, u"tl-line_dotted.css"_s);
    EXPECT_EQ(run(sheet + u".length"_s).toInt(), 1);
    const QString text =
        ReadTextFile(ProgramServices().TemplatesDir() + u"scripts/css/tl-line_dotted.css"_s);
    // Compared with the template file itself, which shows that the text passed through the script
    // unchanged, line breaks and quotes included.
    EXPECT_EQ(run(sheet + u"[0].textContent"_s).toString(), text);
    EXPECT_TRUE(replaced());
    // Another sheet takes the same element's place.
    ChooseText(brick->cbxTimeLineLines, u"tl-line_dark.css"_s);
    EXPECT_EQ(run(sheet + u".length"_s).toInt(), 1);
    // Marked again, because the object put in by the choices above no longer has the first mark
    // and would count as replaced without a new redraw.
    ASSERT_NO_FATAL_FAILURE(mark());
    Choose(brick->cbxTimeLineLines, 0);
    EXPECT_EQ(run(sheet + u".length"_s).toInt(), 0);
    EXPECT_TRUE(replaced());
    EXPECT_TRUE(loads.isEmpty());

    ASSERT_NO_FATAL_FAILURE(give(u"vcard"_s));
    ASSERT_NO_FATAL_FAILURE(mark());
    Choose(brick->cbxVCardMarqueeDisplayed, 6);
    // Tested before waiting, since the load may have begun during the choice and would then not be
    // signalled a second time.
    EXPECT_TRUE(!loads.isEmpty() || loads.wait(10000));
    EXPECT_EQ(para->ReadString(u"vcard.marquee.displayed_cards"_s), u"7"_s);
}

} // namespace fqxFrameBrickRatings_test
