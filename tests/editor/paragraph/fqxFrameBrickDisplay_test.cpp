/*
 * Checks what a change of a paragraph's display mode, style, height, opacity or placement writes
 * to its XML, and how the design page showing it follows. A test calls open() first, which sets
 * the shared pointers, then sets a control, calls its handler and questions the page through
 * scripts. Three outcomes are told apart: the element is altered in place, it is replaced by a new
 * rendering, or the whole page reloads. The mark that separates the first two is lost with each
 * replacement, so mark() comes before each change to be judged. The last test paints list entries
 * into pictures instead.
 */
#include "editor/paragraph/fqxFrameBrick.h"
#include "editor/paragraph/uqxDrawnItemDelegate.h"

#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKXML.h"
#include "app/sNKColorBox.h"
#include "app/uqxDataModule.h"
#include "editor/topics/fqxMainFrameTopics.h"
#include "editor/topics/uqxDesignWebPage.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"

#include "support/TopicsStepFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace fqxFrameBrickDisplay_test {

// The topics step on the home page's design page (paragraphs: text, picture, table), the
// paragraph editor bound to one of them. The page probe marks the paragraph: a replacement
// leaves no mark, a change made by a script keeps it; reloads are counted.
class FrameBrickDisplayTest : public TopicsStepTest
{
protected:
    // An ASSERT in here only leaves this function, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well.
    void open(int paragraph)
    {
        // The spy exists before go() starts the page, so a completion that comes early is not
        // missed.
        QSignalSpy done(frame, &TQxMainFrameTopics::DesignPageCompleted);
        go(0);
        ASSERT_TRUE(completed(done));
        home = topic(u"home"_s);
        ASSERT_TRUE(home);
        para = home->Item_GetBrickVals(home->Item_GetEnabledItems().value(0)).value(paragraph);
        ASSERT_TRUE(para);
        bind();
        // Created last, so that the load that opened the page is not counted as a reload.
        loads = std::make_unique<QSignalSpy>(frame->PreviewPage(), &QWebEnginePage::loadStarted);
    }
    void bind()
    {
        frame->DoSelectBrick(para);
        // Pending events run before FFrameBrick is read; the assertion then confirms that the
        // editor holds this very tag.
        QCoreApplication::processEvents();
        brick = frame->FFrameBrick;
        ASSERT_EQ(brick->FBrickVal, para);
    }
    // Waits for the reload asked for, and binds the paragraph again in the new page.
    void reloaded()
    {
        // This spy starts after the reload was asked for, so call reloaded() right after the
        // change or after seeing loadStarted. Once the page has completed, there would be nothing
        // left to wait for.
        QSignalSpy done(frame, &TQxMainFrameTopics::DesignPageCompleted);
        ASSERT_TRUE(completed(done));
        ASSERT_NO_FATAL_FAILURE(bind());
    }
    // Gives script text, not an element: every run searches the page again and so finds the new
    // element after a replacement. The selector is encoded as a JSON string, which makes it a
    // valid script literal whatever the handle contains.
    QString paraJs() const
    {
        return u"$("_s +
               EncodeJSONString(u".qx-para[data-pbv='"_s + site().ElementHandle(para) + u"']"_s) +
               u")"_s;
    }
    // The length returned by the script also proves that exactly one element matched before the
    // change.
    void mark() { ASSERT_EQ(run(paraJs() + u".attr('data-probe','1').length"_s).toInt(), 1); }
    // One paragraph in the page, rendered again (true) or kept (false); nothing marked: -1.
    int replacedState()
    {
        // The -1 stands for a count other than one. A paragraph that vanished or was doubled
        // therefore fails against both 0 and 1.
        return run(paraJs() + u".length!=1?-1:"_s + paraJs() + u".is('[data-probe]')?0:1"_s)
            .toInt();
    }
    // Every script sent so far has run: a reload would have begun.
    int reloads()
    {
        run(u"1"_s);
        // Lets a loadStarted signal that is still under way reach the spy before it is counted.
        QCoreApplication::processEvents();
        return int(loads->count());
    }
    // Chooses the entry of a list as the user does: selected, then its handler.
    void choose(QComboBox *combo, int index, void (TQxFrameBrick::*handler)(QObject *))
    {
        combo->setCurrentIndex(index);
        (brick->*handler)(combo);
    }
    void chooseStyle(const QString &value)
    {
        // Selects by the stored value, not by the caption or a fixed index; if the list lacks the
        // value, the handler is not run on some other entry.
        ASSERT_TRUE(SelectComboByValue(brick->cbxParaStyle, value)) << value.toStdString();
        brick->cbxParaStyleChange(brick->cbxParaStyle);
    }
    TQxSite &site() const { return *form->FCurrentSite; }

    // Borrowed pointers into the site and the frame. home and para keep their tags across a
    // reload, while bind() reads brick again.
    TQxTopic *home = nullptr;
    TXMLTag *para = nullptr;
    TQxFrameBrick *brick = nullptr;
    std::unique_ptr<QSignalSpy> loads;
};

TEST_F(FrameBrickDisplayTest, HiddenModesOnlyMarkTheParagraphAnAnimationRendersItAgain)
{
    ASSERT_NO_FATAL_FAILURE(open(0));
    // One language: "Visible" takes the value away.
    site().SetSiteIsMultilingual(false);
    const QString notGenerated = paraJs() + u".hasClass('lve-not-generated')"_s;
    // The order matters. "Visible" (0) follows "hidden" (1) to show that the class is taken off
    // the same element, and the animation at 3 follows "notgenerated" to show that the new
    // rendering comes without it. The replaced column uses the values of replacedState().
    const struct
    {
        int index;
        QString stored;
        int replaced;
        bool marked;
    } cases[] = {
        {1, u"hidden"_s, 0, true},       {0, QString(), 0, false},
        {2, u"notgenerated"_s, 0, true}, {3, u"fade-left"_s, 1, false},
        {16, u"slide-down"_s, 1, false},
    };
    for (const auto &c : cases) {
        mark();
        site().SetModified(false);
        choose(brick->cbxParaDisplay, c.index, &TQxFrameBrick::cbxParaDisplayChange);
        EXPECT_EQ(para->ReadString(u"generatedmode"_s), c.stored) << c.index;
        EXPECT_EQ(replacedState(), c.replaced) << c.index;
        EXPECT_EQ(run(notGenerated).toBool(), c.marked) << c.index;
        EXPECT_TRUE(site().Modified()) << c.index;
    }
    // The animation reaches the page.
    EXPECT_EQ(run(paraJs() + u".attr('data-aos')"_s).toString(), u"slide-down"_s);
    EXPECT_EQ(reloads(), 0);
    // The caption is made from the stored key: the hyphen becomes a space and each word gets a
    // capital. A text that is a caption already comes back unchanged.
    EXPECT_EQ(TQxFrameBrick::DisplayEntryCaption(u"fade-left"_s), u"Fade Left"_s);
    EXPECT_EQ(TQxFrameBrick::DisplayEntryCaption(u"Not published"_s), u"Not published"_s);
}

TEST_F(FrameBrickDisplayTest, VisibleOnAMultilingualSiteFallsBackToTheMainValue)
{
    ASSERT_NO_FATAL_FAILURE(open(0));
    const bool multilingual = site().SiteIsMultilingual();
    site().SetSiteIsMultilingual(true);
    const QString former = site().FML_LangISO639Ext;
    // The suffix picks the language being edited: the handler then works on "generatedmode-fr"
    // instead of "generatedmode".
    site().FML_LangISO639Ext = u"-fr"_s;
    const struct
    {
        QString main;
        QString stored;
    } cases[] = {
        // The language's own value goes: the main value shows the paragraph.
        {u"visible"_s, QString()},
        {QString(), QString()},
        // The main value hides it: the language says visible itself.
        {u"hidden"_s, u"visible"_s},
    };
    for (const auto &c : cases) {
        // Clears the value left by the round before, so that an empty main means a missing tag.
        para->DeleteTag(u"generatedmode"_s);
        if (!c.main.isEmpty())
            para->WriteString(u"generatedmode"_s, c.main);
        // The language starts out hidden by its own value, so an empty result proves a removal.
        // The "-de" value is a bystander that must survive each round.
        para->WriteString(u"generatedmode-fr"_s, u"notgenerated"_s);
        para->WriteString(u"generatedmode-de"_s, u"hidden"_s);
        choose(brick->cbxParaDisplay, 0, &TQxFrameBrick::cbxParaDisplayChange);
        EXPECT_EQ(para->ReadString(u"generatedmode-fr"_s), c.stored) << c.main.toStdString();
        EXPECT_EQ(para->ReadString(u"generatedmode"_s), c.main) << c.main.toStdString();
        EXPECT_EQ(para->ReadString(u"generatedmode-de"_s), u"hidden"_s);
    }
    site().FML_LangISO639Ext = former;
    site().SetSiteIsMultilingual(multilingual);
}

TEST_F(FrameBrickDisplayTest, TheParallaxStyleReloadsANarrowParagraphAndReplacesAFullOne)
{
    ASSERT_NO_FATAL_FAILURE(open(0));
    // Width 12 is the full width, where a new rendering of the paragraph is enough; the 6 used
    // further down makes it narrow and calls for a reload.
    para->WriteInteger(u"design.width"_s, 12);
    mark();
    ASSERT_NO_FATAL_FAILURE(chooseStyle(u"qx-parallax"_s));
    EXPECT_EQ(home->BrickVal_GetCSSParaStyle(para), u"qx-parallax"_s);
    EXPECT_EQ(replacedState(), 1);
    EXPECT_EQ(reloads(), 0);
    EXPECT_FALSE(brick->pnlParallax->isHidden());

    // Back to the plain style while still at full width, so that choosing parallax again is a real
    // change, this time on a narrow paragraph.
    ASSERT_NO_FATAL_FAILURE(chooseStyle(QString()));
    para->WriteInteger(u"design.width"_s, 6);
    mark();
    ASSERT_NO_FATAL_FAILURE(chooseStyle(u"qx-parallax"_s));
    // The load may have started inside the handler. Waiting alone would then look for a second
    // start and time out, so the count is asked first.
    EXPECT_TRUE(loads->count() > 0 || loads->wait(10000));
    ASSERT_NO_FATAL_FAILURE(reloaded());
    EXPECT_EQ(home->BrickVal_GetCSSParaStyle(para), u"qx-parallax"_s);
}

TEST_F(FrameBrickDisplayTest, LeavingTheParallaxStyleRemovesItsThreeValues)
{
    ASSERT_NO_FATAL_FAILURE(open(0));
    const QStringList values{u"titlealign"_s, u"design.fullheight"_s, u"design.toptext"_s};
    // Reports which tags exist, whatever their values. std::as_const picks the const look-up, so
    // that asking for a tag is not what puts it there.
    const auto present = [&] {
        QStringList found;
        for (const QString &path : values)
            if (std::as_const(*para).FindTag(path))
                found << path;
        return found;
    };
    // Written before the style is chosen, to show that entering the parallax style keeps values
    // that are already there.
    para->WriteString(u"titlealign"_s, u"center"_s);
    para->WriteBool(u"design.fullheight"_s, true);
    para->WriteBool(u"design.toptext"_s, true);
    para->WriteInteger(u"design.width"_s, 12);
    // Choosing the parallax style keeps them and shows the two switches.
    ASSERT_NO_FATAL_FAILURE(chooseStyle(u"qx-parallax"_s));
    EXPECT_EQ(present(), values);
    EXPECT_TRUE(brick->chkParagFullHeight->isChecked());
    EXPECT_TRUE(brick->chkParagTopText->isChecked());

    // Moving to another style, not just to the plain one, has to drop the three values and hide
    // the panel.
    ASSERT_NO_FATAL_FAILURE(chooseStyle(u"qxps-panel"_s));
    EXPECT_EQ(present(), QStringList());
    EXPECT_EQ(home->BrickVal_GetCSSParaStyle(para), u"qxps-panel"_s);
    EXPECT_TRUE(brick->pnlParallax->isHidden());
    // Never set, they are not made by their removal.
    ASSERT_NO_FATAL_FAILURE(chooseStyle(u"alert"_s));
    EXPECT_EQ(present(), QStringList());
    EXPECT_FALSE(brick->pnlAlert->isHidden());
    EXPECT_EQ(run(paraJs() + u".hasClass('alert')"_s).toBool(), true);
}

TEST_F(FrameBrickDisplayTest, AMinimumHeightIsAPositiveNumberOfPixelsOrPercent)
{
    ASSERT_NO_FATAL_FAILURE(open(0));
    // The rows build on each other: a refused entry expects the value stored before it. " 640PX "
    // is trimmed and lowered to "640px", and that must still stand after "0", "-1" and "tall". A
    // bare "300" gets the unit px, "50 %" loses its blank, and an empty entry removes the tag.
    const struct
    {
        QString typed;
        QString stored; // empty: removed
        bool changed;
    } cases[] = {
        {u"300"_s, u"300px"_s, true},     {u"50 %"_s, u"50%"_s, true},
        {u" 640PX "_s, u"640px"_s, true}, {u"0"_s, u"640px"_s, false},
        {u"-1"_s, u"640px"_s, false},     {u"tall"_s, u"640px"_s, false},
        {u"12 px"_s, u"12px"_s, true},    {QString(), QString(), true},
    };
    for (const auto &c : cases) {
        mark();
        site().SetModified(false);
        brick->cbxParagMinHeight->setEditText(c.typed);
        brick->cbxParagMinHeightChange(brick->cbxParagMinHeight);
        // The tag is looked up first, so a missing one reads as an empty string, as the last row
        // expects.
        const TXMLTag *value = std::as_const(*para).FindTag(u"design.minheight"_s);
        EXPECT_EQ(value ? value->ReadString(QString()) : QString(), c.stored)
            << c.typed.toStdString();
        EXPECT_EQ(site().Modified(), c.changed) << c.typed.toStdString();
        // A refused entry must leave the page alone too: the marked element is still there, giving
        // 0.
        EXPECT_EQ(replacedState(), c.changed ? 1 : 0) << c.typed.toStdString();
    }
    EXPECT_EQ(reloads(), 0);
}

TEST_F(FrameBrickDisplayTest, AParagraphBesideItsBackgroundIsReplacedWithItsContainer)
{
    ASSERT_NO_FATAL_FAILURE(open(0));
    para->WriteString(u"design.bkg.aside.position"_s, u"left"_s);
    // Counts every element with the container's id, which getElementById could not do, as it
    // returns one at most. CSS.escape keeps the id valid in the selector whatever characters it
    // has.
    const QString containers = u"document.querySelectorAll('[id='+CSS.escape("_s +
                               EncodeJSONString(home->BrickVal_GetUId(para) + u"_container"_s) +
                               u")+']').length"_s;
    // Three rounds, because a replacement that left the old container behind, or nested a new one
    // in it, would show as a growing count.
    for (const char *height : {"200", "300", "400"}) {
        brick->cbxParagMinHeight->setEditText(QString::fromLatin1(height));
        brick->cbxParagMinHeightChange(brick->cbxParagMinHeight);
        EXPECT_EQ(run(containers).toInt(), 1) << height;
        EXPECT_EQ(run(paraJs() + u".length"_s).toInt(), 1) << height;
        // Sized as the page's load sizes a paragraph beside its picture, though this page had
        // none when it loaded.
        EXPECT_EQ(run(paraJs() + u"[0].style.width"_s).toString(), u"calc(50% - 6em)"_s) << height;
    }
    // Back over its picture, the container goes with the paragraph.
    para->WriteString(u"design.bkg.aside.position"_s, u"no"_s);
    brick->cbxParagMinHeight->setEditText(u"500"_s);
    brick->cbxParagMinHeightChange(brick->cbxParagMinHeight);
    // Neither the wrapper nor the width set for the place beside the picture may remain on the new
    // element.
    EXPECT_EQ(run(containers).toInt(), 0);
    EXPECT_EQ(run(paraJs() + u"[0].style.width"_s).toString(), QString());
}

TEST_F(FrameBrickDisplayTest, FullOpacityDisablesTheFirstColourOfAPictureBackground)
{
    ASSERT_NO_FATAL_FAILURE(open(0));
    para->WriteString(u"design.bkg.color"_s, u"#336699"_s);
    para->WriteInteger(u"design.width"_s, 12);
    ASSERT_NO_FATAL_FAILURE(chooseStyle(u"qx-parallax"_s));
    brick->cbxBkgParag->setCurrentIndex(1);
    const QString uid = home->BrickVal_GetUId(para);
    // Looks for each style element with this id, so that a sheet added again without removing the
    // former one is counted.
    const QString sheets = u"document.querySelectorAll('style#'+CSS.escape("_s +
                           EncodeJSONString(u"qx-style-bkg-"_s + uid) + u")).length"_s;
    // The list counts from 0 and the stored opacity from 1: entry 9 stores 10, full opacity, and
    // disables the colour, while entry 8 stores 9 and enables it. Going 9, 8, 9 tries the switch
    // in both directions.
    for (const auto &[index, enabled] : {std::pair{9, false}, {8, true}, {9, false}}) {
        mark();
        choose(brick->cbxParagImgOpacity, index, &TQxFrameBrick::cbxParagImgOpacityChange);
        EXPECT_EQ(para->ReadInteger(u"design.bkg.opacity"_s, 0), index + 1);
        EXPECT_EQ(brick->clrParagBkg1->isEnabled(), enabled) << index;
        EXPECT_EQ(replacedState(), 1) << index;
    }
    // One sheet of the paragraph's background, however often it changed.
    EXPECT_EQ(run(sheets).toInt(), 1);
    EXPECT_EQ(reloads(), 0);
}

TEST_F(FrameBrickDisplayTest, SideBySidePlacementsWrapTheTextTheOthersUnwrapIt)
{
    // The picture paragraph.
    ASSERT_NO_FATAL_FAILURE(open(1));
    // Makes sure the paragraph has a picture as its object; without one there would be nothing to
    // place.
    ASSERT_EQ(brick->cbxParaObj->currentIndex(), 1);
    // Found by element id on every run. The script below returns "objects:" and the count found at
    // any depth if the paragraph does not have exactly one object as a direct child, so a lost or
    // wrongly nested object shows up in the failure text.
    const QString p =
        u"$(document.getElementById("_s + EncodeJSONString(home->BrickVal_GetUId(para)) + u"))"_s;
    // Where the object stands: a class list, its place and the wrapping.
    const QString where =
        u"(function(){var p="_s + p +
        uR"JS(,o=p.children(".pobj");if(o.length!=1)return "objects:"+p.find(".pobj").length;
var place=o.is(p.children().last())?"last":o.is(p.children().first())?"first":
o.next().is(".ptext")?"before-text":o.nextAll(".ptext").length?"above-text":"other";
return [p.hasClass("flexrow"),p.find(".aside").length,p.children(".aside").length,place,
["obj-before","obj-after","float-r","float-l","flexobj"].filter(function(c){
return o.hasClass(c);}).join(" ")].join("|");})())JS"_s;
    // Reads as flexrow or not, wrappers at any depth, wrappers directly below, place of the
    // object, its classes. "true|1|1|last|flexobj" is a row with one wrapper and the object after
    // it; a wrapper inside another would give 2|1. The steps alternate between side by side (1, 3)
    // and the others, so wrapping and unwrapping are each repeated on the outcome of the step
    // before.
    const struct
    {
        int n;
        QString expected;
    } steps[] = {
        {1, u"true|1|1|last|flexobj"_s},  {0, u"false|0|0|before-text|obj-before"_s},
        {3, u"true|1|1|first|flexobj"_s}, {2, u"false|0|0|before-text|float-r"_s},
        {1, u"true|1|1|last|flexobj"_s},  {4, u"false|0|0|before-text|float-l"_s},
        {3, u"true|1|1|first|flexobj"_s}, {5, u"false|0|0|last|obj-after"_s},
    };
    for (const auto &s : steps) {
        choose(brick->cbxBrickLayout, s.n, &TQxFrameBrick::cbxBrickLayoutChange);
        EXPECT_EQ(para->ReadInteger(u"design.layout"_s, -1), s.n);
        EXPECT_EQ(run(where).toString(), s.expected) << s.n;
        EXPECT_EQ(brick->spinBrickLayout->value(), s.n);
    }
    // The up-down control steps through the list, never past its ends.
    brick->spinBrickLayoutClick(brick->spinBrickLayout, true);
    // The last step left 5, the end of the list, so a step up changes nothing; the step down then
    // gives 4.
    EXPECT_EQ(para->ReadInteger(u"design.layout"_s, -1), 5);
    brick->spinBrickLayoutClick(brick->spinBrickLayout, false);
    EXPECT_EQ(para->ReadInteger(u"design.layout"_s, -1), 4);
    EXPECT_EQ(run(where).toString(), u"false|0|0|before-text|float-l"_s);
    EXPECT_EQ(reloads(), 0);
}

TEST_F(FrameBrickDisplayTest, APlacementOfAListOfLinksOrInACatalogueReloads)
{
    ASSERT_NO_FATAL_FAILURE(open(0));
    // With the multilinks field in use, the new placement is not applied in place but by loading
    // the page again.
    home->BrickVal_SetFieldUsed(para, u"multilinks"_s, true, false);
    choose(brick->cbxBrickLayout, 2, &TQxFrameBrick::cbxBrickLayoutChange);
    EXPECT_EQ(para->ReadInteger(u"design.layout"_s, -1), 2);
    EXPECT_TRUE(loads->count() > 0 || loads->wait(10000));
    ASSERT_NO_FATAL_FAILURE(reloaded());

    // A catalogue's first paragraph.
    TQxTopic *shop = topic(u"shop"_s);
    ASSERT_TRUE(shop);
    {
        // The spy must exist before go(), and the block ends it once the shop's page is there.
        QSignalSpy done(frame, &TQxMainFrameTopics::DesignPageCompleted);
        go(60 + site().FTopicList->GetTopicIndex(shop));
        ASSERT_TRUE(completed(done));
    }
    TXMLTag *product = TQxTopic::Item_ReadBrickVals(shop->Item_GetAllItems().value(0)).value(0);
    ASSERT_TRUE(product);
    // Selected by hand, because bind() would select para, which belongs to the home page.
    frame->DoSelectBrick(product);
    QCoreApplication::processEvents();
    brick = frame->FFrameBrick;
    ASSERT_EQ(brick->FBrickVal, product);
    // The spy still holds the reload from the first half; unless it is cleared, the check at the
    // end would pass without a new load.
    loads->clear();
    brick->cbxBrickLayout->setCurrentIndex(1);
    brick->cbxBrickLayoutChange(brick->cbxBrickLayout);
    EXPECT_EQ(product->ReadInteger(u"design.layout"_s, -1), 1);
    EXPECT_TRUE(loads->count() > 0 || loads->wait(10000));
}

TEST_F(FrameBrickDisplayTest, ANarrowParagraphRenderedAgainKeepsItsGridClassOnce)
{
    ASSERT_NO_FATAL_FAILURE(open(0));
    para->WriteInteger(u"design.width"_s, 5);
    // Splits the class attribute and counts the matches, since hasClass would answer the same for
    // one "span5" as for two.
    const QString grid = paraJs() + u".attr('class').split(/\\s+/).filter(function(c){"
                                    u"return c=='span5';}).length"_s;
    // The first round replaces the element from the page's load, the second one that was rendered
    // by a change. A class added on top of an existing one would show by then.
    for (int i = 0; i < 2; ++i) {
        mark();
        choose(brick->cbxParaDisplay, 4, &TQxFrameBrick::cbxParaDisplayChange);
        EXPECT_EQ(replacedState(), 1);
        EXPECT_EQ(run(grid).toInt(), 1)
            << run(paraJs() + u".attr('class')"_s).toString().toStdString();
    }
}

TEST_F(FrameBrickDisplayTest, AFoldingTitleIsWiredAgainAfterAChange)
{
    ASSERT_NO_FATAL_FAILURE(open(0));
    const QString body = paraJs() + u".find('.ptext').is(':visible')"_s;
    const QString title = paraJs() + u".find('h2.qxtt')"_s;
    // The topic does not fold: the buttons go, the page is left alone.
    brick->UpdateParallaxEnablers();
    EXPECT_TRUE(brick->sbtToggleParag->isHidden());
    EXPECT_TRUE(brick->sbtToggleParagOff->isHidden());
    mark();
    // On a topic that does not fold this must do nothing, so the marked element stays.
    brick->ApplyToggleOnParag(para);
    EXPECT_EQ(replacedState(), 0);

    home->SetToogleParags(true);
    site().WriteLocString(para, u"title"_s, u"<b>Our offer</b>"_s);
    brick->UpdateParallaxEnablers();
    EXPECT_FALSE(brick->sbtToggleParagOff->isHidden());
    EXPECT_TRUE(brick->sbtToggleParagOff->isEnabled());
    // A shown date does not hide the button, it only disables it; the value is taken back below so
    // that the title can fold.
    para->WriteBool(u"showhdate"_s, true);
    brick->UpdateParallaxEnablers();
    EXPECT_FALSE(brick->sbtToggleParagOff->isEnabled());
    para->WriteBool(u"showhdate"_s, false);

    // A style change renders the paragraph again with a folded, working title.
    mark();
    ASSERT_NO_FATAL_FAILURE(chooseStyle(u"qxps-highlight"_s));
    EXPECT_EQ(replacedState(), 1);
    ASSERT_EQ(run(title + u".length"_s).toInt(), 1);
    // Polled, because folding need not be finished when the script returns. The states must
    // alternate: folded after rendering, open after one click, folded after the next. A click
    // handler attached twice would toggle twice and leave the text as it was.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !run(body).toBool(); }, 5000));
    // The closing 1 makes the script return a plain number instead of a jQuery object.
    run(title + u".click();1"_s);
    EXPECT_TRUE(QTest::qWaitFor([&] { return run(body).toBool(); }, 5000));
    run(title + u".click();1"_s);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !run(body).toBool(); }, 5000));
}

// Paints one entry of a list into a picture; true when anything but the fill was drawn.
bool DrawsMoreThanItsFill(const std::function<void(QPainter *, const QRect &)> &draw, QSize size)
{
    QImage picture(size, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    {
        // The block ends the painter before the pixels are read.
        QPainter painter(&picture);
        draw(&painter, picture.rect());
    }
    // Takes the top right corner as the fill, so the drawing tested must leave that corner bare;
    // if it were covered by the drawing's own colour, the comparison would start from the wrong
    // pixel.
    const QRgb fill = picture.pixel(size.width() - 1, 0);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            if (picture.pixel(x, y) != fill)
                return true;
    return false;
}

TEST_F(FrameBrickDisplayTest, DisplayIconsPlacementPicturesAndAlertSwatchesAreDrawn)
{
    ASSERT_NO_FATAL_FAILURE(open(1));
    // The program's icons, as the main window has them.
    const bool madeModule = DataModule1() == nullptr;
    CreateDataModule1();
    // Deletes the data module only if this test made it; one that existed before stays for its
    // other users.
    const auto dropModule = qScopeGuard([&] {
        if (madeModule)
            delete DataModule1();
    });
    // Icons only: the text drawn from the icon's right on is left out of the picture.
    const QSize icon(18, 20);
    for (int index : {0, 1, 2, 3, 16})
        EXPECT_TRUE(DrawsMoreThanItsFill(
            [&](QPainter *painter, const QRect &rect) {
                // The entry gets 200 pixels more than the picture is wide, so its text has room to
                // be drawn but falls outside the 18 pixels examined.
                brick->cbxParaDisplayDrawItem(painter, index, rect.adjusted(0, 0, 200, 0), false);
            },
            icon))
            << index;
    for (int index = 0; index < 6; ++index)
        EXPECT_TRUE(DrawsMoreThanItsFill(
            [&](QPainter *painter, const QRect &rect) {
                brick->cbxBrickLayoutDrawItem(painter, index, rect, false);
            },
            QSize(90, 60)))
            << index;
    // A closed list shows its entry drawn the same way, not the stored key ("0" ... "5").
    for (QComboBox *list : {brick->cbxParaDisplay, brick->cbxParaStyle, brick->cbxParagAlertColor,
                            brick->cbxBrickLayout}) {
        // A plain QComboBox gives null here and fails, as does a drawn one whose DrawItem was not
        // set.
        const auto *face = dynamic_cast<TQxDrawnComboBox *>(list);
        EXPECT_TRUE(face && face->DrawItem) << list->objectName().toStdString();
    }
    QImage swatch(QSize(20, 10), QImage::Format_ARGB32);
    swatch.fill(Qt::transparent);
    {
        QPainter painter(&swatch);
        brick->cbxParagAlertColorDrawItem(&painter, 3, swatch.rect(), false);
    }
    // The corner stays transparent, so the swatch keeps a margin within its rectangle; the pixel
    // at 10, 5 is the middle of the 20 by 10 picture and must have the colour of entry 3.
    EXPECT_EQ(swatch.pixel(0, 0), qRgba(0, 0, 0, 0));
    EXPECT_EQ(QColor(swatch.pixel(10, 5)).name(), u"#f2dede"_s);
}

} // namespace fqxFrameBrickDisplay_test
