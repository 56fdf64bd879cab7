/*
 * Drives the paragraph editor's background controls against a design page loaded in a real web
 * view. Nearly all tests begin with open(), which sets the topic, the paragraph and the bound
 * editor that the other helpers use. An action is then judged on up to three sides: the values
 * stored in the paragraph's XML, what scripts read back from the page, and whether the page was
 * loaded again. mark() has to run before an action for replaced() to mean anything after it.
 * Dialogs and file pickers are answered by hooks, so no window waits for a user.
 */
#include "editor/paragraph/fqxFrameBrick.h"

#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKXML.h"
#include "app/sNKColorBox.h"
#include "app/sNKColorDialog.h"
#include "app/sNKLabel.h"
#include "editor/theme/fqxThemeTree.h"
#include "editor/topics/fqxMainFrameTopics.h"
#include "editor/topics/uqxDesignWebPage.h"
#include "editor/uqxEditorHooks.h"
#include "locale/uqxTranslate.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "theme/uqxTheme.h"

#include "support/MessageAnswers.h"
#include "support/TestPictures.h"
#include "support/TopicsStepFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QMessageBox>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <functional>

using namespace Qt::StringLiterals;

namespace fqxFrameBrickBackground_test {

// The home page's text paragraph in the parallax style, given its values before the design page
// loads, the editor bound to it. The probe marks the paragraph: a replacement leaves no mark;
// reloads are counted.
class FrameBrickBackgroundTest : public TopicsStepTest
{
protected:
    // Called inside ASSERT_NO_FATAL_FAILURE, because a failed ASSERT here only leaves this
    // function and the test would go on with null pointers. The callback runs once home, first and
    // para are set, so it may use them, and before the page loads, so its values are in the first
    // rendering.
    void open(const std::function<void(TXMLTag *)> &values = nullptr, int paragraph = 0)
    {
        home = topic(u"home"_s);
        ASSERT_TRUE(home);
        first = home->Item_GetEnabledItems().value(0);
        // QList::value() gives null for an index beyond the list, so a missing paragraph ends in
        // the assertion below and not in a crash.
        para = home->Item_GetBrickVals(first).value(paragraph);
        ASSERT_TRUE(para);
        home->BrickVal_SetCSSParaStyle(para, u"qx-parallax"_s);
        if (values)
            values(para);
        // The spy exists before go() starts the load, so a quick completion cannot be missed.
        QSignalSpy done(frame, &TQxMainFrameTopics::DesignPageCompleted);
        go(0);
        ASSERT_TRUE(completed(done));
        frame->DoSelectBrick(para);
        QCoreApplication::processEvents();
        brick = frame->FFrameBrick;
        ASSERT_EQ(brick->FBrickVal, para);
        ASSERT_FALSE(brick->pnlParallax->isHidden());
        // Created last, after the first load has completed, so that load is not counted and
        // reloads() starts from zero.
        loads = std::make_unique<QSignalSpy>(frame->PreviewPage(), &QWebEnginePage::loadStarted);
    }
    QString paraJs() const
    {
        // Looks the paragraph up by its handle on each evaluation, so the same expression finds
        // the new element after a replacement. EncodeJSONString turns the selector into a quoted
        // script string.
        return u"$("_s +
               EncodeJSONString(u".qx-para[data-pbv='"_s + site().ElementHandle(para) + u"']"_s) +
               u")"_s;
    }
    // attr() with a value returns the matched set, so the length is 1 only when exactly one
    // element was there to be marked.
    void mark() { ASSERT_EQ(run(paraJs() + u".attr('data-probe','1').length"_s).toInt(), 1); }
    bool replaced()
    {
        // The length test is needed: for a paragraph that vanished, is('[data-probe]') would be
        // false too and would pass for a replacement.
        return run(paraJs() + u".length==1&&!"_s + paraJs() + u".is('[data-probe]')"_s).toBool();
    }
    int reloads()
    {
        // The trivial script is a round trip to the page, and the event loop then delivers waiting
        // signals. Without both, a load just started might not be in the count yet.
        run(u"1"_s);
        QCoreApplication::processEvents();
        return int(loads->count());
    }
    // Chooses an entry of the background list as the user does.
    void chooseBackground(int index)
    {
        // Setting the index from code does not emit activated(), which Qt keeps for the user's
        // choice, so the signal is sent by hand after the index is in place.
        brick->cbxBkgParag->setCurrentIndex(index);
        emit brick->cbxBkgParag->activated(index);
    }
    QString picture() const { return para->ReadString(u"design.bkg.muid"_s); }
    // Asks for the tag itself, since a read value would not tell an absent tag from an empty one.
    bool has(const char *path) const { return std::as_const(*para).FindTag(QLatin1String(path)); }
    QString pictureFile()
    {
        // EXPECT is used because ASSERT cannot stand in a function that returns a value. The QFile
        // closes when the function ends, so the bytes are on disk before the caller gets to use
        // the path.
        const QString file = dir.filePath(u"back.png"_s);
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(PngBytes(40, 30, Qt::green));
        return file;
    }
    TQxSite &site() const { return *form->FCurrentSite; }

    // Removed with its contents when the fixture is destroyed, so the picture file lasts as long
    // as the test.
    QTemporaryDir dir;
    TQxTopic *home = nullptr;
    TXMLTag *first = nullptr, *para = nullptr;
    // Read from the frame by open(); a test that loads the page again has to read it again.
    TQxFrameBrick *brick = nullptr;
    // Null until open() has finished, so reloads() may not be called before that.
    std::unique_ptr<QSignalSpy> loads;
};

// A paragraph shown beside its background picture, with an entrance effect: each handler
// replaces its outer element as a whole (never one inside another), the effect left out except
// for the video, which renders as published.
TEST_F(FrameBrickBackgroundTest, EachHandlerReplacesTheParagraphAsItsVariantSays)
{
    ASSERT_NO_FATAL_FAILURE(open([](TXMLTag *p) {
        p->WriteString(u"design.bkg.muid"_s, u"a.png"_s);
        p->WriteString(u"design.bkg.aside.position"_s, u"left"_s);
        p->WriteString(u"design.bkg.effect"_s, u"fade-up"_s);
    }));
    // The containers are counted with querySelectorAll on the id attribute, because getElementById
    // would return the first match and hide a second container nested in the first.
    const QString uid = home->BrickVal_GetUId(para);
    const QString containers = u"document.querySelectorAll('[id=\"'+"_s +
                               EncodeJSONString(uid + u"_container"_s) + u"+'\"]').length"_s;
    ASSERT_EQ(run(containers).toInt(), 1);
    // The width the page's load gave it beside its picture.
    const QString width =
        u"document.getElementById("_s + EncodeJSONString(uid) + u").style.width"_s;
    ASSERT_EQ(run(width).toString(), u"calc(50% - 6em)"_s);
    ASSERT_EQ(run(paraJs() + u".attr('data-aos')"_s).toString(), u"fade-up"_s);
    const QString file = pictureFile();
    // Takes the place of the file picker. The path is captured by value, so the hook does not
    // depend on the local variable.
    brick->FChoosePictureFiles = [file](const QString &, bool) { return QStringList{file}; };
    // Does the video dialog's work: it writes the video into the paragraph it is handed and then
    // answers OK.
    EditorHooks().DialogOpenBkgVideo = [](const TQxDialogOpenBkgVideoArgs &args) {
        args.ABrickVal->WriteString(u"design.bkg.muid_mp4"_s, u"clip.mp4"_s);
        TQxDialogOpenBkgVideoResult result;
        result.ModalResult = mrOK;
        result.FVideoFilename = u"clip.mp4"_s;
        return result;
    };
    // Written after the load, so that the video case has an opacity to remove. That case expects
    // the tag to be gone and the opacity list to stand on its last entry.
    para->WriteInteger(u"design.bkg.opacity"_s, 4);
    // The cases run in this order on one paragraph and build on each other: the picture case needs
    // "a.png" still stored, and the video comes last because the list is checked for it at the
    // end. In the colour case the number holds blue, green, red from the high byte down, so
    // 0x102030 is stored as "#302010".
    const struct
    {
        const char *name;
        std::function<void(TQxFrameBrick &)> act;
        std::function<bool()> stored;
        bool effectKept;
    } cases[] = {
        {"blur", [](TQxFrameBrick &b) { b.chkParagBlurEffect->click(); },
         [&] {
             // Holds whichever way the click flips the box: 5 is stored when it is ticked, and 0
             // is read when it is not.
             return para->ReadInteger(u"design.bkg.blur"_s) ==
                    (brick->chkParagBlurEffect->isChecked() ? 5 : 0);
         },
         false},
        {"dark text", [](TQxFrameBrick &b) { b.chkParagDarkText->click(); },
         [&] {
             // The default of true makes a paragraph without the tag count as dark text.
             return para->ReadBool(u"design.darktext"_s, true) ==
                    brick->chkParagDarkText->isChecked();
         },
         false},
        {"parallax", [](TQxFrameBrick &b) { b.chkParagSlideEffect->click(); },
         [&] { return has("design.bkg.fixed"); }, false},
        {"colour", [](TQxFrameBrick &b) { b.clrParagBkg1->SetSelected(0x102030); },
         [&] { return para->ReadString(u"design.bkg.color"_s) == u"#302010"_s; }, false},
        {"picture", [](TQxFrameBrick &b) { emit b.nklBkgParagImg->Clicked(); },
         [&] { return !picture().isEmpty() && picture() != u"a.png"_s; }, false},
        {"video",
         [](TQxFrameBrick &b) {
             b.cbxBkgParag->setCurrentIndex(2);
             emit b.cbxBkgParag->activated(2);
         },
         [&] {
             return para->ReadString(u"design.bkg.muid_mp4"_s) == u"clip.mp4"_s &&
                    !has("design.bkg.opacity") &&
                    brick->cbxParagImgOpacity->currentIndex() ==
                        brick->cbxParagImgOpacity->count() - 1;
         },
         true},
    };
    for (const auto &c : cases) {
        mark();
        // Cleared for each case, so that a set flag at the end of the round comes from this action
        // and not from an earlier one.
        site().SetModified(false);
        c.act(*brick);
        EXPECT_TRUE(c.stored()) << c.name;
        EXPECT_TRUE(replaced()) << c.name;
        EXPECT_EQ(run(containers).toInt(), 1) << c.name;
        // A replaced element arrives without the width the page's scripts gave it at load, so an
        // unchanged value shows that the layout was applied again.
        EXPECT_EQ(run(width).toString(), u"calc(50% - 6em)"_s) << c.name;
        EXPECT_EQ(run(paraJs() + u".is('[data-aos]')"_s).toBool(), c.effectKept) << c.name;
        EXPECT_TRUE(site().Modified()) << c.name;
    }
    EXPECT_EQ(reloads(), 0);
    // The list followed the choices: picture, then video.
    EXPECT_EQ(brick->cbxBkgParag->currentIndex(), 2);
}

// The paragraph put beside its picture or back over it by the placement dialog, and given a
// video while beside it: the live page shows it as a freshly loaded design page does, its
// wrappers, its classes and its width in its block alike.
TEST_F(FrameBrickBackgroundTest, AReplacedParagraphBesideItsBackgroundIsLaidOutAsAtLoad)
{
    // Starts with the picture behind the text and no aside position, so the first placement below
    // has to build the wrappers on the live page.
    ASSERT_NO_FATAL_FAILURE(
        open([](TXMLTag *p) { p->WriteString(u"design.bkg.muid"_s, u"a.png"_s); }));
    // From the paragraph up to its row: each element's classes ("#c" for the container), then
    // the paragraph's own width and its width in hundredths of its block's.
    const QString layout =
        uR"JS((function(id){var p=document.getElementById(id);if(!p)return "missing";
var k=function(e){return (e.id==id+"_container"?"#c ":"")+
Array.prototype.slice.call(e.classList).sort().join(" ");};
var chain=[],b=p;for(var e=p;e&&e.id!="top-content"&&!e.classList.contains("qxpara-row");
e=e.parentNode){chain.push(k(e));b=e;}
return chain.join(">")+"|"+p.style.width+"|"+
Math.round(100*p.getBoundingClientRect().width/b.getBoundingClientRect().width);}))JS"_s +
        u"("_s + EncodeJSONString(home->BrickVal_GetUId(para)) + u")"_s;
    // Gives the reference layout: loads the page anew from the stored values, selects the
    // paragraph again, takes the editor from the frame once more and measures. Comparing it with a
    // measurement taken before the call sets live replacement against loading.
    const auto fresh = [&] {
        QSignalSpy done(frame, &TQxMainFrameTopics::DesignPageCompleted);
        frame->sbtReload->click();
        EXPECT_TRUE(completed(done));
        frame->DoSelectBrick(para);
        QCoreApplication::processEvents();
        brick = frame->FFrameBrick;
        return run(layout).toString();
    };
    // Starts from the paragraph's present placement, so that the fields place() does not touch
    // keep their real values.
    TQxBkgImgPosControls answer = TQxFrameBrick::BkgImgPosControlsOf(para);
    // Captures the answer by reference: place() changes it between clicks and the same hook
    // returns the new state.
    EditorHooks().DialogBkgImgPos = [&](const TQxDialogBkgImgPosArgs &) {
        TQxDialogBkgImgPosResult result;
        // Assigns just the part of the result that is shared with the controls; the members the
        // result adds are left for the next line.
        static_cast<TQxBkgImgPosControls &>(result) = answer;
        result.ModalResult = mrOK;
        return result;
    };
    // The two radio fields are set as opposites, as a group of buttons would have them. The
    // position and width are filled in for both directions, though they describe a paragraph
    // beside its picture.
    const auto place = [&](bool beside) {
        answer.rbtInsideParag = !beside;
        answer.rbtOutsideParag = beside;
        answer.cbxAsidePos = 0;
        answer.cbxAsideWidth = u"50%"_s;
        EXPECT_TRUE(brick->btnParagBkgImgPos->isVisible());
        brick->btnParagBkgImgPos->click();
        return run(layout).toString();
    };
    const QString uid = home->BrickVal_GetUId(para);
    const QString beside = place(true);
    // Reads from the paragraph outwards: its own classes, the wrapper named after its id, the
    // table row, then the container. The share of the block's width at the end is left out here,
    // and the comparison with a fresh load covers it.
    EXPECT_TRUE(beside.startsWith(u"lve-editable lve-selectable qx-bkgparag qx-para qx-parallax>"_s
                                  u"qx-bkgimg-"_s +
                                  uid + u" qx-btxt>qx-table-row>#c span12|calc(50% - 6em)|"_s))
        << beside.toStdString();
    EXPECT_EQ(beside, fresh());

    // Measured before fresh() runs, since that call loads the page again and the live result would
    // be lost.
    const QString over = place(false);
    EXPECT_EQ(over, fresh());
    EXPECT_FALSE(over.contains(u"#c"_s)) << over.toStdString();

    // The page loaded without such a paragraph: the new one follows the window all the same.
    EXPECT_EQ(place(true), beside);
    const QString width =
        u"document.getElementById("_s + EncodeJSONString(uid) + u").style.width"_s;
    // The narrow window comes first, so the width has to change twice: to the full 100% at 1000
    // and back to 50% at 1280. The page answers a resize in its own time, hence the wait of up to
    // ten seconds. The window stays at 1280 for the checks that follow.
    for (const auto &[window, expected] :
         {std::pair{1000, u"calc(100% - 6em)"_s}, {1280, u"calc(50% - 6em)"_s}}) {
        form->resize(window, 800);
        EXPECT_TRUE(QTest::qWaitFor([&] { return run(width).toString() == expected; }, 10000))
            << window;
    }

    // Loaded beside its picture, then given a video.
    EditorHooks().DialogOpenBkgVideo = [](const TQxDialogOpenBkgVideoArgs &args) {
        args.ABrickVal->WriteString(u"design.bkg.muid_mp4"_s, u"clip.mp4"_s);
        TQxDialogOpenBkgVideoResult result;
        result.ModalResult = mrOK;
        return result;
    };
    // Needed so that the page has loaded with the paragraph beside its picture; until here it got
    // there by replacement. It also renews the editor pointer that chooseBackground() uses.
    fresh();
    chooseBackground(2);
    // Fatal, because without a stored video both layouts below would be those of the picture and
    // would agree for the wrong reason.
    ASSERT_EQ(para->ReadString(u"design.bkg.muid_mp4"_s), u"clip.mp4"_s);
    const QString video = run(layout).toString();
    EXPECT_EQ(video, fresh());
    EXPECT_TRUE(video.contains(u"|calc(50% - 6em)|"_s)) << video.toStdString();
}

TEST_F(FrameBrickBackgroundTest, ColorRemovesPictureVideoAndColoursAndWritesNothingMore)
{
    // Fills in a picture, a video with its two extra values, and both colours, so that each tag
    // the choice has to remove is really there.
    ASSERT_NO_FATAL_FAILURE(open([](TXMLTag *p) {
        p->WriteString(u"design.bkg.muid"_s, u"a.png"_s);
        p->WriteString(u"design.bkg.muid_mp4"_s, u"clip.mp4"_s);
        p->WriteString(u"design.bkg.mp4_capturetime"_s, u"3"_s);
        p->WriteString(u"design.bkg.mp4_size"_s, u"2.1"_s);
        p->WriteString(u"design.bkg.color"_s, u"#112233"_s);
        p->WriteString(u"design.bkg.color2"_s, u"#445566"_s);
    }));
    mark();
    chooseBackground(0);
    for (const char *path : {"design.bkg.muid", "design.bkg.muid_mp4", "design.bkg.mp4_capturetime",
                             "design.bkg.mp4_size", "design.bkg.color", "design.bkg.color2"})
        EXPECT_FALSE(has(path)) << path;
    // The boxes show "#000001" although the loop above found no colour tag: it is how they write
    // "Auto", not a near-black that was stored.
    EXPECT_EQ(brick->clrParagBkg1->SelectedHTML(), u"#000001"_s);
    EXPECT_EQ(brick->clrParagBkg2->SelectedHTML(), u"#000001"_s);
    EXPECT_TRUE(replaced());
    EXPECT_FALSE(run(paraJs() + u".hasClass('bkgvideo')"_s).toBool());

    // A colour, then "Auto" again: the stored form of no colour.
    brick->clrParagBkg1->SetSelected(0x00FF00);
    // Pure green has its value in the middle byte, so it reads the same in either byte order.
    EXPECT_EQ(para->ReadString(u"design.bkg.color"_s), u"#00ff00"_s);
    // Choosing "Auto" in the box writes "#000001" into the tag, whereas the list entry above
    // removed the tag altogether.
    brick->clrParagBkg1->SetSelected(clAutomatic);
    EXPECT_EQ(para->ReadString(u"design.bkg.color"_s), u"#000001"_s);
    EXPECT_EQ(reloads(), 0);
}

TEST_F(FrameBrickBackgroundTest, AGivenUpChoicePutsTheListBackOnTheBackgroundKept)
{
    // Choice 1 is the picture and 2 the video. What the list returns to depends on whether a
    // picture is stored: entry 1 with "a.png", entry 0 without.
    const struct
    {
        QString picture;
        int choice, restored;
    } cases[] = {
        {QString(), 1, 0},
        {u"a.png"_s, 1, 1},
        {QString(), 2, 0},
        {u"a.png"_s, 2, 1},
    };
    ASSERT_NO_FATAL_FAILURE(open());
    // An empty list is what a cancelled file picker gives.
    brick->FChoosePictureFiles = [](const QString &, bool) { return QStringList(); };
    EditorHooks().DialogOpenBkgVideo = [](const TQxDialogOpenBkgVideoArgs &) {
        return TQxDialogOpenBkgVideoResult();
    };
    for (const auto &c : cases) {
        // Written behind the editor's back, so the entry to return to has to come from the stored
        // values. In the third case the list still stands at 1 from the second, yet it must end at
        // 0, as no picture is stored any more.
        para->WriteString(u"design.bkg.muid"_s, c.picture);
        site().SetModified(false);
        mark();
        chooseBackground(c.choice);
        EXPECT_EQ(brick->cbxBkgParag->currentIndex(), c.restored) << c.choice;
        EXPECT_EQ(picture(), c.picture);
        EXPECT_FALSE(has("design.bkg.muid_mp4"));
        EXPECT_FALSE(replaced()) << c.choice;
        EXPECT_FALSE(site().Modified()) << c.choice;
    }
}

TEST_F(FrameBrickBackgroundTest, NoMarginGoesAlongTheNarrowNeighboursUnlessCtrlIsHeld)
{
    // Widths: text 12, picture 6, table 6; the picture paragraph is edited.
    ASSERT_NO_FATAL_FAILURE(open(
        [&](TXMLTag *) {
            // The argument is ignored, because all three paragraphs of the item need a width, not
            // just the one being edited. The paragraph with index 1 is the one open() binds.
            const QList<TXMLTag *> paras = home->Item_GetBrickVals(first);
            paras.at(0)->WriteInteger(u"design.width"_s, 12);
            paras.at(1)->WriteInteger(u"design.width"_s, 6);
            paras.at(2)->WriteInteger(u"design.width"_s, 6);
        },
        1));
    const QList<TXMLTag *> paras = home->Item_GetBrickVals(first);
    // Reads the flag of each paragraph in page order; a missing tag counts as false.
    const auto margins = [&] {
        QList<bool> none;
        for (TXMLTag *p : paras)
            none << p->ReadBool(u"design.nomargin"_s, false);
        return none;
    };
    ASSERT_TRUE(brick->chkNoParagBSMargin->isEnabled());
    // The edited paragraph and its neighbour of width 6 change together, both on this click and on
    // the next, while the one of width 12 stays false.
    brick->chkNoParagBSMargin->click();
    EXPECT_EQ(margins(), (QList<bool>{false, true, true}));
    brick->chkNoParagBSMargin->click();
    EXPECT_EQ(margins(), (QList<bool>{false, false, false}));
    // Replaces the question to the keyboard, so the test does not depend on which keys are really
    // down. With the key held, the click reaches the edited paragraph alone.
    brick->FControlHeld = [] { return true; };
    brick->chkNoParagBSMargin->click();
    EXPECT_EQ(margins(), (QList<bool>{false, true, false}));
    EXPECT_EQ(reloads(), 0);
}

TEST_F(FrameBrickBackgroundTest, FullHeightOfTheFirstParagraphWithoutFrameMovesTheTopBar)
{
    // home is already set when this runs. Frame and navigation are both off, which is the state in
    // which full height moves the bar, and the title alignment is there to be removed.
    ASSERT_NO_FATAL_FAILURE(open([&](TXMLTag *p) {
        home->SetNoFrame(true);
        home->SetNoNavStruct(true);
        p->WriteString(u"titlealign"_s, u"center"_s);
    }));
    // Adds a bar only if the page has none. The closing 1 gives the script a plain result.
    run(u"if(!document.getElementById('local-topbar')){var b=document.createElement('div');"
        u"b.id='local-topbar';document.body.prepend(b);}1"_s);
    // Reads the inline style, which is what the handler sets; a computed style would mix in the
    // style sheets.
    const QString position = u"document.getElementById('local-topbar').style.position"_s;
    mark();
    brick->chkParagFullHeight->click();
    EXPECT_TRUE(para->ReadBool(u"design.fullheight"_s, false));
    EXPECT_FALSE(has("titlealign"));
    EXPECT_EQ(run(position).toString(), u"absolute"_s);
    EXPECT_TRUE(replaced());
    brick->chkParagFullHeight->click();
    EXPECT_EQ(run(position).toString(), u"relative"_s);

    // A page with its navigation leaves the bar alone.
    home->SetNoNavStruct(false);
    // The handler was seen to write "absolute" and "relative", so a surviving "static" shows that
    // it left the bar alone.
    run(u"document.getElementById('local-topbar').style.position='static'"_s);
    brick->chkParagFullHeight->click();
    EXPECT_EQ(run(position).toString(), u"static"_s);
    EXPECT_EQ(reloads(), 0);
}

TEST_F(FrameBrickBackgroundTest, TheStyleButtonOpensTheThemeElementOfTheStyle)
{
    ASSERT_NO_FATAL_FAILURE(open());
    // The element's name follows from the style in the list: no style leads to the general
    // element, "qxps-panel" to the one with its name in capitals.
    const struct
    {
        QString style, element;
    } cases[] = {{QString(), u">QXPS"_s}, {u"qxps-panel"_s, u">QXPS-PANEL"_s}};
    for (const auto &c : cases) {
        // Back from the theme to the page's paragraph.
        go(0);
        // The button of the round before left the editor on the theme tab, so the paragraph has to
        // be selected again before the button can be used.
        frame->DoSelectBrick(para);
        QCoreApplication::processEvents();
        ASSERT_EQ(brick->FBrickVal, para);
        ASSERT_TRUE(brick->btnEditCSSStyle->isEnabled());
        ASSERT_TRUE(SelectComboByValue(brick->cbxParaStyle, c.style));
        brick->btnEditCSSStyle->click();
        EXPECT_EQ(frame->pgcEditor->currentWidget(), frame->tabEditTheme);
        EXPECT_EQ(frame->FThemeTree->SelectedElement(), TQxTheme::GetElementIdx(c.element));
    }
}

TEST_F(FrameBrickBackgroundTest, WithCtrlThePictureComesFromTheMediaLibrary)
{
    ASSERT_NO_FATAL_FAILURE(open());
    brick->FControlHeld = [] { return true; };
    // Shared with the hook by reference and steers it: an empty string makes the dialog cancel,
    // any other text is returned as the picture chosen.
    QString chosen;
    EditorHooks().DialogOpenMediaPics = [&](const TQxDialogOpenMediaPicsArgs &) {
        TQxDialogOpenMediaPicsResult result;
        result.ModalResult = chosen.isEmpty() ? mrCancel : mrOK;
        result.MUID = chosen;
        result.MUIDs = {chosen};
        return result;
    };
    // A library without pictures says so; a cancelled picker changes nothing.
    chosen = u"empty"_s;
    QStringList texts;
    // Queued before the call, because the message box is modal and the call would not return until
    // it is answered.
    AnswerMessageBox(QMessageBox::Ok, &texts);
    EXPECT_FALSE(brick->SelectAndChangeBkgImage());
    EXPECT_EQ(texts, QStringList{u"No picture"_s});
    chosen.clear();
    EXPECT_FALSE(brick->SelectAndChangeBkgImage());
    EXPECT_EQ(picture(), QString());
    mark();
    chosen = u"ph2.png"_s;
    chooseBackground(1);
    EXPECT_EQ(picture(), u"ph2.png"_s);
    EXPECT_EQ(brick->cbxBkgParag->currentIndex(), 1);
    EXPECT_TRUE(replaced());
    EXPECT_FALSE(brick->nklBkgParagImg->isHidden());
    EXPECT_EQ(PendingModalAnswers(), 0);
    ClearModalAnswers();
}

// The colour dialogs of the editor: what Qt draws itself in them follows the interface
// language through Qt's own catalogue.
TEST_F(FrameBrickBackgroundTest, AColourDialogSpeaksTheInterfaceLanguage)
{
    ASSERT_NO_FATAL_FAILURE(open());
    // Language and catalogue belong to the whole application. The guard puts them back even when
    // an ASSERT leaves the test early, so later tests still find English texts.
    const auto restore = qScopeGuard([] {
        UseUILanguage(QString());
        UseQtCatalogue(QString());
    });
    // Read before the language changes, as the reference for "no catalogue loaded".
    const QString english = QCoreApplication::translate("QLineEdit", "&Copy");
    UseUILanguage(u"fr"_s);
    for (TNKColorBox *box : {brick->clrParagBkg1, brick->nklImgRibbonColor,
                             brick->nklImgHoverTxtBkColor, brick->clrCountdownSeconds}) {
        // Takes away the catalogue that the box before it had loaded. Otherwise the first box
        // would make the check pass for the others.
        UseQtCatalogue(QString());
        ASSERT_EQ(QCoreApplication::translate("QLineEdit", "&Copy"), english);
        emit box->OnTranslateColorDialog(nullptr);
        // The ampersand is dropped because a translation may put its shortcut on another letter.
        EXPECT_EQ(QCoreApplication::translate("QLineEdit", "&Copy").remove(u'&'), u"Copier"_s)
            << box->objectName().toStdString();
    }
    // Portuguese is shipped by Qt only under a country: the European one is taken.
    EXPECT_TRUE(UseQtCatalogue(u"pt"_s));
    EXPECT_NE(QCoreApplication::translate("QColorDialog", "Hu&e:"), u"Hu&e:"_s);
    // Once loaded, the same language is not read again; English needs no catalogue.
    EXPECT_TRUE(UseQtCatalogue(u"fr"_s));
    EXPECT_FALSE(UseQtCatalogue(u"en"_s));
    EXPECT_EQ(QCoreApplication::translate("QLineEdit", "&Copy"), english);
}

} // namespace fqxFrameBrickBackground_test
