/*
 * Drives the editor's picture and lottie panels over a loaded design page and compares three sides
 * after each action: the paragraph's stored data, the panel's controls and the page itself. Each
 * test starts with `open()`, which prepares the paragraphs, loads the page, binds the editor and
 * begins recording; the other helpers depend on what it sets up. `calls()` hands over the viewer
 * calls made since it was last asked, `mark()` followed by `refreshed()` tells whether the object
 * was redrawn, and `reloads()` counts page loads since `open()`. Most actions must reach the page
 * without a reload.
 */
#include "editor/paragraph/fqxFrameBrick.h"

#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKXML.h"
#include "app/sNKColorBox.h"
#include "app/sNKColorDialog.h"
#include "editor/topics/fqxMainFrameTopics.h"
#include "editor/topics/uqxDesignWebPage.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include "support/TopicsStepFixture.h"

#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace fqxFrameBrickPicture_test {

// The home page's picture paragraph given the media uids before the design page loads, the
// editor bound to it. The page's viewer calls are recorded (and still run); the object probe
// tells a refresh; reloads are counted.
class FrameBrickPicturePageTest : public TopicsStepTest
{
protected:
    void open(const QStringList &pictures)
    {
        home = topic(u"home"_s);
        ASSERT_TRUE(home);
        TXMLTag *first = home->Item_GetEnabledItems().value(0);
        para = home->Item_GetBrickVals(first).value(1);
        ASSERT_TRUE(para);
        // The stored pictures are removed first, so positions and counts in the tests depend on
        // the given uids alone. This and the added lottie paragraph come before `go(0)`, because
        // the page has to be built with both.
        para->DeleteTag(u"picture.piclist"_s);
        home->BrickVal_AddPicsMUIDs(para, pictures);
        ASSERT_EQ(home->BrickVal_GetPicCount(para), pictures.size());
        lottie = home->BrickVal_Add(first, home->Item_GetBrickVals(first).size());
        home->BrickVal_SetFieldUsed(lottie, u"lottie"_s, true, false);
        QSignalSpy done(frame, &TQxMainFrameTopics::DesignPageCompleted);
        go(0);
        ASSERT_TRUE(completed(done));
        bind(para);
        loads = std::make_unique<QSignalSpy>(frame->PreviewPage(), &QWebEnginePage::loadStarted);
        // Each wrapper notes "function:paragraph:argument", the last as JSON, then calls the
        // original with the same arguments and returns its result; if the page lacks the function,
        // the call is still noted. The wrappers live in the page's window, so a reload would lose
        // them and the list.
        run(uR"JS(window.qxCalls=[];
["mpv_showpic","mpv_filterthumbs"].forEach(function(f){var o=window[f];
window[f]=function(p,n){qxCalls.push(f+":"+p+":"+JSON.stringify(n));
return o?o.apply(this,arguments):undefined;};});1)JS"_s);
    }
    void bind(TXMLTag *brickVal)
    {
        frame->DoSelectBrick(brickVal);
        QCoreApplication::processEvents();
        brick = frame->FFrameBrick;
        ASSERT_EQ(brick->FBrickVal, brickVal);
    }
    QString uid() const { return home->BrickVal_GetUId(para); }
    QStringList calls()
    {
        // The list is emptied as it is read, so a call is reported once; tests also use this to
        // discard earlier calls. With nothing recorded the joined text is empty, and skipping
        // empty parts turns it into an empty list instead of one blank entry.
        return run(u"qxCalls.splice(0).join('|')"_s).toString().split(u'|', Qt::SkipEmptyParts);
    }
    QString objectJs() const
    {
        return u"$("_s +
               EncodeJSONString(u".qx-para[data-pbv='"_s + site().ElementHandle(para) +
                                u"'] .pobj"_s) +
               u")"_s;
    }
    void mark() { ASSERT_EQ(run(objectJs() + u".attr('data-probe','1').length"_s).toInt(), 1); }
    bool refreshed()
    {
        // True for exactly one object without the mark; a missing or doubled object gives false as
        // well. Call `mark()` before each action to be judged, because an object drawn again has
        // already lost its mark.
        return run(objectJs() + u".length==1&&!"_s + objectJs() + u".is('[data-probe]')"_s)
            .toBool();
    }
    // The picture the viewer shows: the index of its one visible picture, -1 for none.
    int shownInPage()
    {
        // Gives -2 when the page has no element with the paragraph's uid, which keeps a missing
        // paragraph apart from a viewer that shows no picture.
        return run(u"(function(){var r=document.getElementById("_s + EncodeJSONString(uid()) +
                   uR"JS();if(!r)return -2;var l=r.querySelectorAll(".mpv>ul.mpv_pics>li");
for(var i=0;i<l.length;i++)if(l[i].style.display!=="none")return i;return -1;})())JS"_s)
            .toInt();
    }
    int reloads()
    {
        // A small script is sent to the page and waited for, then pending events are handled, so
        // that a load started by the last action is counted before the number is read.
        run(u"1"_s);
        QCoreApplication::processEvents();
        return int(loads->count());
    }
    QStringList pictureOrder() const
    {
        QStringList order;
        for (int i = 0; i < home->BrickVal_GetPicCount(para); ++i)
            order << home->BrickVal_GetPicUID(para, i);
        return order;
    }
    TQxSite &site() const { return *form->FCurrentSite; }

    TQxTopic *home = nullptr;
    TXMLTag *para = nullptr, *lottie = nullptr;
    TQxFrameBrick *brick = nullptr;
    std::unique_ptr<QSignalSpy> loads;
};

TEST_F(FrameBrickPicturePageTest, APictureBeyondTheLastShowsTheLastAndTheStepsStopAtTheEnds)
{
    ASSERT_NO_FATAL_FAILURE(open({u"ph1.png"_s, u"ph2.png"_s, u"ph3.png"_s}));
    // There is no picture at position 7, so the last one is taken. Positions count from 0 and the
    // list's numbers from 1, hence position 2 and the text "3".
    brick->LoadPicture(7, true);
    EXPECT_EQ(brick->cbxPicNum->currentText(), u"3"_s);
    EXPECT_EQ(brick->CurrentPicNum(), 2);
    EXPECT_EQ(calls(), QStringList{u"mpv_showpic:"_s + uid() + u":2"_s});
    EXPECT_EQ(shownInPage(), 2);
    EXPECT_FALSE(brick->pnlSubPicNav->isHidden());
    EXPECT_FALSE(brick->cbxMPMode->isHidden());

    // "Next" on the last stays there; "Previous" walks back and stops on the first.
    brick->cbxNextPic->click();
    EXPECT_EQ(brick->CurrentPicNum(), 2);
    // Starting from position 2, the three clicks lead to 1, to 0, and to 0 again, as the last one
    // has nowhere to go.
    for (int expected : {1, 0, 0}) {
        brick->cbxPrevPic->click();
        EXPECT_EQ(brick->CurrentPicNum(), expected);
        EXPECT_EQ(shownInPage(), expected);
    }
    EXPECT_EQ(pictureOrder(), (QStringList{u"ph1.png"_s, u"ph2.png"_s, u"ph3.png"_s}));
    EXPECT_EQ(reloads(), 0);
    // Each step shows its picture, the one that stayed too.
    EXPECT_EQ(calls().size(), 4);

    // A single picture: no navigation, no presentation.
    para->DeleteTag(u"picture.piclist"_s);
    home->BrickVal_AddPicsMUIDs(para, {u"a.png"_s});
    brick->LoadPicture(-3, false);
    EXPECT_EQ(brick->CurrentPicNum(), 0);
    EXPECT_TRUE(brick->pnlSubPicNav->isHidden());
    EXPECT_TRUE(brick->cbxMPMode->isHidden());
    EXPECT_TRUE(calls().isEmpty());
}

TEST_F(FrameBrickPicturePageTest, NextWithCtrlMovesThePictureAndFollowsIt)
{
    ASSERT_NO_FATAL_FAILURE(open({u"a.png"_s, u"ph1.png"_s, u"ph2.png"_s, u"ph3.png"_s}));
    brick->LoadPicture(1, true);
    calls();
    // Replaces the keyboard query, so the test does not depend on a key being held. It stays in
    // force to the end, so the click on previous further down counts as a Ctrl click too.
    brick->FControlHeld = [] { return true; };
    site().SetModified(false);
    mark();
    brick->cbxNextPic->click();
    // The picture at position 1, ph1, changes places with ph2 after it. The editor then follows
    // the moved picture to position 2, so a further click would act on the same picture.
    EXPECT_EQ(pictureOrder(), (QStringList{u"a.png"_s, u"ph2.png"_s, u"ph1.png"_s, u"ph3.png"_s}));
    EXPECT_EQ(brick->CurrentPicNum(), 2);
    EXPECT_EQ(brick->cbxPicNum->currentText(), u"3"_s);
    EXPECT_TRUE(refreshed());
    EXPECT_TRUE(calls().contains(u"mpv_showpic:"_s + uid() + u":2"_s));
    EXPECT_TRUE(site().Modified());
    EXPECT_EQ(reloads(), 0);

    // Previous with Ctrl on the first picture: the order stays.
    brick->LoadPicture(0, false);
    brick->cbxPrevPic->click();
    EXPECT_EQ(pictureOrder().constFirst(), u"a.png"_s);
    EXPECT_EQ(brick->CurrentPicNum(), 0);
}

TEST_F(FrameBrickPicturePageTest, CataloguesAloneOfferTheGridsOnceAndAChoiceFiltersTheThumbnails)
{
    ASSERT_NO_FATAL_FAILURE(open({u"ph1.png"_s, u"ph2.png"_s}));
    // An entry reads "label=value", and everything after the first equals sign is taken:
    // "Slider=slider" gives "slider".
    const auto entries = [&] {
        QStringList texts;
        for (int i = 0; i < brick->cbxMPMode->count(); ++i)
            texts << brick->cbxMPMode->itemText(i).section(u'=', 1);
        return texts;
    };
    const QStringList page{u"mpv"_s, u"slider"_s, u"slider1000"_s, u"slider2000"_s,
                           u"slider5000"_s};
    const QStringList catalogue{
        u"mpv"_s,        u"grid-1"_s,          u"grid-1-2"_s, u"grid-1-2 repeat"_s,
        u"grid-1-3"_s,   u"grid-1-3 repeat"_s, u"slider"_s,   u"slider1000"_s,
        u"slider2000"_s, u"slider5000"_s};
    EXPECT_EQ(entries(), page);
    TQxTopic *shop = topic(u"shop"_s);
    TXMLTag *product = shop->Item_GetEnabledItems().value(0);
    TXMLTag *productPara = shop->Item_GetBrickVals(product).value(0);
    shop->BrickVal_SetFieldUsed(productPara, u"picture"_s, true, false);
    // Going to the page and back shows that the grid entries are added and removed again. The
    // catalogue twice in a row shows that they are not added a second time to a list that already
    // has them.
    for (const QStringList &expected : {catalogue, page, catalogue, catalogue}) {
        TQxTopic *owner = expected == page ? home : shop;
        TXMLTag *bound = expected == page ? para : productPara;
        brick->MapToBrickVal(owner, nullptr, bound, site().ElementHandle(bound));
        EXPECT_EQ(entries(), expected);
    }

    // Back on the page's paragraph: "Slider" chosen in the list.
    ASSERT_NO_FATAL_FAILURE(bind(para));
    calls();
    mark();
    const int slider = brick->cbxMPMode->findText(u"Slider=slider"_s);
    ASSERT_GE(slider, 0);
    brick->cbxMPMode->setCurrentIndex(slider);
    // Setting the index from code does not emit `activated`, which Qt keeps for choices made by
    // the user, so the signal is sent by hand.
    emit brick->cbxMPMode->activated(slider);
    EXPECT_EQ(para->ReadString(u"picture.multi_mode"_s), u"slider"_s);
    EXPECT_TRUE(refreshed());
    EXPECT_EQ(calls(), QStringList{u"mpv_filterthumbs:"_s + uid() + u":[]"_s});
    // Loading a picture of a slider moves the carousel instead.
    brick->LoadPicture(1, true);
    EXPECT_TRUE(calls().isEmpty());
    EXPECT_EQ(reloads(), 0);
}

TEST_F(FrameBrickPicturePageTest, RibbonAndHoverColoursReachThePageOnlyWhenTheyChange)
{
    ASSERT_NO_FATAL_FAILURE(open({u"ph1.png"_s}));
    QTest::keyClicks(brick->edtImgRibbonText, u"Sale"_s);
    ASSERT_TRUE(brick->nklImgRibbonColor->isEnabled());
    // Gives the text of the style element made for this colour, or an empty string when there is
    // none.
    const QString style = u"(function(){var e=document.getElementById('dynamic12AB34');"
                          u"return e?e.textContent:'';})()"_s;
    mark();
    site().SetModified(false);
    brick->nklImgRibbonColor->SetSelected(0x34AB12); // blue, green, red from the top byte down
    EXPECT_EQ(home->BrickVal_GetRibbonColor(para), u"#12AB34"_s);
    EXPECT_TRUE(site().RibbonColors().contains(u"#12AB34"_s));
    EXPECT_TRUE(run(style).toString().contains(u".ribbon-12AB34{"_s));
    // `getElementById` finds just one element even if several share the id, so duplicates have to
    // be counted separately.
    EXPECT_EQ(run(u"document.querySelectorAll('#dynamic12AB34').length"_s).toInt(), 1);
    EXPECT_TRUE(refreshed());
    EXPECT_TRUE(site().Modified());

    // The same colour again: nothing is written, sent or rendered.
    run(u"document.getElementById('dynamic12AB34').remove()"_s);
    mark();
    site().SetModified(false);
    brick->nklImgRibbonColor->SetSelected(0x34AB12);
    EXPECT_EQ(run(style).toString(), QString());
    EXPECT_FALSE(refreshed());
    EXPECT_FALSE(site().Modified());

    // The hover background: the box's HSL text, nothing for "Auto"; a stored CSS colour loads
    // with its alpha.
    brick->nklImgHoverTxtBkColor->SetSelected(0x0000FF);
    EXPECT_EQ(home->BrickVal_GetImgHoverBkgColor(para),
              brick->nklImgHoverTxtBkColor->SelectedHSL());
    EXPECT_TRUE(home->BrickVal_GetImgHoverBkgColor(para).startsWith(u"hsl"_s));
    brick->nklImgHoverTxtBkColor->SetSelected(clAutomatic);
    EXPECT_EQ(para->ReadString(u"picture.overlay.bkcolor"_s), QString());
    home->BrickVal_SetImgHoverBkgColor(para, u"rgba(10,20,30,0.5)"_s);
    brick->LoadPicture(0, false);
    EXPECT_EQ(brick->nklImgHoverTxtBkColor->SelectedHTML().toLower(), u"#0a141e"_s);
    // Half of 255 is 127.5, so the tolerance of 1 accepts either way of rounding. The colour above
    // is 10, 20, 30 written in hexadecimal: 0a, 14, 1e.
    EXPECT_NEAR(brick->nklImgHoverTxtBkColor->Alpha(), 128, 1);
    EXPECT_EQ(reloads(), 0);
}

TEST_F(FrameBrickPicturePageTest, TheClipboardEnablesThePasteButtonOfThePanelShown)
{
    ASSERT_NO_FATAL_FAILURE(open({u"ph1.png"_s}));
    QClipboard *clipboard = QGuiApplication::clipboard();
    QImage bitmap(8, 8, QImage::Format_RGB32);
    bitmap.fill(Qt::red);
    clipboard->setImage(bitmap);
    // Pending events are handled after each clipboard change, so the panel has received the change
    // before its button is read.
    QCoreApplication::processEvents();
    EXPECT_TRUE(brick->sbtParaPastePic->isEnabled());
    clipboard->setText(u"no picture"_s);
    QCoreApplication::processEvents();
    EXPECT_FALSE(brick->sbtParaPastePic->isEnabled());

    ASSERT_NO_FATAL_FAILURE(bind(lottie));
    ASSERT_FALSE(brick->cpParaLottie->isHidden());
    ASSERT_TRUE(brick->cpParaPic->isHidden());
    // Both accepted addresses have a lower-case "lottie" folder and end with a known extension,
    // which may be in capitals. The others each miss one part: "Lottie" with a capital, no
    // "lottie" at all, or a query after the extension.
    const struct
    {
        QString text;
        bool enabled;
    } cases[] = {
        {u"https://assets.example.org/lottie/wave.json"_s, true},
        {u"https://example.org/anim/Lottie-WAVE.LOTTIE"_s, false},
        {u"https://example.org/lottie/wave.LOTTIE"_s, true},
        {u"https://example.org/anim/wave.json"_s, false},
        {u"https://example.org/lottie/wave.json?x=1"_s, false},
    };
    for (const auto &c : cases) {
        clipboard->setText(c.text);
        QCoreApplication::processEvents();
        EXPECT_EQ(brick->sbtPasteLottieURL->isEnabled(), c.enabled) << c.text.toStdString();
    }
    clipboard->setImage(bitmap);
    QCoreApplication::processEvents();
    EXPECT_FALSE(brick->sbtPasteLottieURL->isEnabled());
}

} // namespace fqxFrameBrickPicture_test
