/*
 * Drives the paragraph editor against a real design page and checks what a refresh does to the
 * paragraph's object in the page's DOM. Each page test opens the first page, changes the paragraph
 * in the model, loads the editor, marks the object in the page, calls RefreshParagObject() or its
 * timer, and then asks the page by script what became of the mark. The model, the editor and the
 * page are thus compared through one paragraph that the fixture holds. The last test needs no
 * page: it runs a table of addresses through the two video normalizers.
 */
#include "editor/paragraph/fqxFrameBrick.h"

#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKXML.h"
#include "editor/topics/fqxMainFrameTopics.h"
#include "editor/topics/uqxDesignWebPage.h"
#include "generator/paragraphs/uqxParaMap.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include "support/TopicsStepFixture.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace fqxFrameBrickRefresh_test {

// Every object element of a paragraph that the editor offers.
const QStringList kObjects = FrameBrickObjectElements().mid(1);

// The topics step on the home page's design page, the paragraph editor bound to one of its
// paragraphs. The page probe marks the paragraph's object: a refresh that replaced the object
// leaves no mark.
class FrameBrickRefreshTest : public TopicsStepTest
{
protected:
    // A failed ASSERT here only returns from this helper, so tests wrap the call in
    // ASSERT_NO_FATAL_FAILURE; otherwise they would go on with null pointers.
    void open(int paragraph)
    {
        // The spy must exist before go(0), or a completion signal sent during the call would be
        // missed.
        QSignalSpy done(frame, &TQxMainFrameTopics::DesignPageCompleted);
        go(0);
        ASSERT_TRUE(completed(done));
        home = topic(u"home"_s);
        ASSERT_TRUE(home);
        // value() yields a null pointer for an index past the end, so a page with too few
        // paragraphs stops at the assert below instead of reading out of range.
        para = home->Item_GetBrickVals(home->Item_GetEnabledItems().value(0)).value(paragraph);
        ASSERT_TRUE(para);
        frame->DoSelectBrick(para);
        QCoreApplication::processEvents();
        brick = frame->FFrameBrick;
        ASSERT_EQ(brick->FBrickVal, para);
    }
    // Gives the paragraph the object (none: no object) in the model and loads the editor.
    void give(const QString &object)
    {
        // Every object is switched off first, so a paragraph that already had one ends with just
        // the object given, or with none.
        for (const QString &other : kObjects)
            home->BrickVal_SetFieldUsed(para, other, false, false);
        if (!object.isEmpty())
            home->BrickVal_SetFieldUsed(para, object, true, false);
        brick->Load();
    }
    QString selector() const
    {
        return u".qx-para[data-pbv='"_s + site().ElementHandle(para) + u"']"_s;
    }
    // The selector contains single quotes, so it is encoded as a JSON string, which is also a
    // valid JavaScript literal, instead of being pasted between quotes.
    QString objectJs() const
    {
        return u"$("_s + EncodeJSONString(selector() + u" .pobj"_s) + u")"_s;
    }
    // The length check proves that the selector finds exactly one object; with none, attr() would
    // do nothing and the later check would have nothing to compare.
    void mark() { ASSERT_EQ(run(objectJs() + u".attr('data-probe','1').length"_s).toInt(), 1); }
    // The scripts of a refresh run in the order sent, before a later script: the object was
    // replaced when the next script finds one object without the mark.
    bool replaced()
    {
        // The first condition matters: if the object had vanished, there would be no mark either,
        // and the second condition alone would pass.
        return run(objectJs() + u".length==1&&"_s + objectJs() +
                   u".filter('[data-probe]').length==0"_s)
            .toBool();
    }
    // The condition is run in the page again and again until it holds; the result is false when
    // the time runs out.
    bool waitInPage(const QString &condition, int ms = 10000)
    {
        return QTest::qWaitFor([&] { return run(condition).toBool(); }, ms);
    }
    TQxSite &site() const { return *form->FCurrentSite; }

    // These stay null until open() has filled them, so it has to be the first call of a test.
    TQxTopic *home = nullptr;
    TXMLTag *para = nullptr;
    TQxFrameBrick *brick = nullptr;
};

// Three key figures with the duration given.
void WriteKeyFigures(TXMLTag *para, const QString &duration)
{
    TXMLTag *bars = para->FindTag(u"keyfigurebars"_s, true);
    bars->WriteString(u"duration"_s, duration);
    TXMLTag *list = bars->FindTag(u"keyfigures"_s, true);
    // The test writes the figures twice; without clearing, the second call would leave six figures
    // instead of three.
    list->Clear();
    for (const auto &[label, value] :
         {std::pair{"Projects", "15"}, std::pair{"Employees", "124"}, std::pair{"Skills", "49"}}) {
        TXMLTag *figure = list->AddChild(u"keyfigure"_s);
        figure->WriteString(u"label"_s, QString::fromLatin1(label));
        figure->WriteString(u"value"_s, QString::fromLatin1(value));
        figure->WriteString(u"icon"_s, u"fa fa-check-square-o"_s);
    }
}

TEST_F(FrameBrickRefreshTest, KeyFiguresCountOnlyWithADuration)
{
    ASSERT_NO_FATAL_FAILURE(open(0));
    // Gives the counter texts as one string, such as "15,124,49", and an empty string when the
    // paragraph has no counter elements.
    const QString counters = u"$("_s + EncodeJSONString(selector()) +
                             u").find('.kfcounter').map(function(){"
                             u"return $(this).text();}).get().join(',')"_s;
    // No duration: the numbers show at once and stay.
    WriteKeyFigures(para, u"0"_s);
    give(u"keyfigurebars"_s);
    ASSERT_EQ(brick->cbxParaObj->currentIndex(), 15);
    mark();
    brick->RefreshParagObject();
    EXPECT_TRUE(replaced());
    const QString text = run(objectJs() + u".text()"_s).toString();
    for (const char *number : {"15", "124", "49"})
        EXPECT_TRUE(text.contains(QLatin1String(number))) << text.toStdString();
    // An empty result means that the numbers found above are plain text, with no element for the
    // counting to work on.
    EXPECT_EQ(run(counters).toString(), QString());

    // Two seconds: every counter starts from 0 and ends on its number.
    WriteKeyFigures(para, u"2000"_s);
    // The first refresh removed the mark along with the old object, so the new object needs its
    // own. The editor isn't loaded again: the refresh has to pick up the new duration from the
    // model.
    mark();
    brick->RefreshParagObject();
    EXPECT_TRUE(replaced());
    // The smallest final number is 15, so a value below it is not an end state: "3,25,10" passes,
    // "15,124,49" does not. This has to be polled right after the refresh, while the counters are
    // still low.
    EXPECT_TRUE(waitInPage(counters + u".split(',').some(function(n){return +n<15;})"_s, 2000));
    EXPECT_TRUE(waitInPage(counters + u"=='15,124,49'"_s, 10000))
        << run(counters).toString().toStdString();
}

TEST_F(FrameBrickRefreshTest, LeafletMapLoadsTheLibraryOnceThenRunsItsScriptAtOnce)
{
    ASSERT_NO_FATAL_FAILURE(open(0));
    // The load order can be observed only if the library isn't in the page yet.
    ASSERT_EQ(run(u"typeof L"_s).toString(), u"undefined"_s);
    Brickval_SetGoogleMap(*home, para, u"48.8584,2.2945"_s, u"Tower"_s, QString());
    Leaflet_SetUsed(para, true);
    give(u"gmap"_s);
    ASSERT_EQ(brick->cbxParaObj->currentIndex(), 4);
    // The page records what is appended to its head, and when the library arrives.
    run(uR"JS(window.qxOrder=[];var qxAppend=document.head.appendChild.bind(document.head);
document.head.appendChild=function(e){qxOrder.push(e.tagName.toLowerCase()+" "+
(e.getAttribute("href")||e.getAttribute("src")||""));return qxAppend(e);};
Object.defineProperty(window,"L",{configurable:true,get:function(){return window.qxL;},
set:function(v){qxOrder.push("library");window.qxL=v;}});true)JS"_s);
    const QString map = objectJs() + u".find('.lfmap')"_s;
    const QString drawn = map + u".hasClass('leaflet-container')"_s;

    mark();
    brick->RefreshParagObject();
    EXPECT_TRUE(replaced());
    ASSERT_TRUE(waitInPage(drawn)) << run(u"qxOrder.join('|')"_s).toString().toStdString();
    // The log has two sources: the wrapped appendChild writes tag and address, and the setter on
    // window.L writes "library" when the script assigns its global. Waiting for the drawn map
    // first makes sure that the log is complete.
    EXPECT_EQ(run(u"qxOrder.join('|')"_s).toString(),
              u"link _scripts/leaflet/leaflet.css|script _scripts/leaflet/leaflet.js|library"_s);
    // The library's credit link is one of the page's.
    EXPECT_TRUE(waitInPage(map + u".find('a.qx-lflnk[target=_blank]').length>0"_s));

    // With the library there, the next refresh draws the map in the same turn and appends
    // nothing.
    mark();
    brick->RefreshParagObject();
    // One script without waiting, so a map drawn later would fail. The mark is tested in the same
    // script because the old map, already drawn, would satisfy the second condition by itself.
    EXPECT_TRUE(run(objectJs() + u".filter('[data-probe]').length==0&&"_s + drawn).toBool());
    // The three entries are those of the first refresh.
    EXPECT_EQ(run(u"qxOrder.length"_s).toInt(), 3);
}

TEST_F(FrameBrickRefreshTest, NoObjectLeavesNoFloatClasses)
{
    ASSERT_NO_FATAL_FAILURE(open(1));
    // The picture floated right: the paragraph without object keeps the placement in the
    // model, not in the page.
    para->WriteInteger(u"design.layout"_s, 2);
    give(QString());
    ASSERT_EQ(brick->cbxParaObj->currentIndex(), 0);
    mark();
    brick->RefreshParagObject();
    // replaced() asks for exactly one .pobj, so even a paragraph without an object is expected to
    // have that element in the page.
    EXPECT_TRUE(replaced());
    // filter() tests the element itself, not its descendants.
    EXPECT_EQ(run(objectJs() + u".filter('.float-l,.float-r').length"_s).toInt(), 0);
}

TEST_F(FrameBrickRefreshTest, AnimationAddsEachPlayerOnce)
{
    ASSERT_NO_FATAL_FAILURE(open(0));
    para->WriteString(u"lottie.url"_s, u"_media/sample.lottie"_s);
    give(u"lottie"_s);
    ASSERT_EQ(brick->cbxParaObj->currentIndex(), 21);
    // Counts in the whole document, and compares the src attribute as written, not the resolved
    // address.
    const auto count = [this](const char *src) {
        return run(u"document.querySelectorAll('script[src=\"%1\"]').length"_s.arg(
                       QLatin1String(src)))
            .toInt();
    };
    // The second pass is the real check: a refresh that added its scripts each time would give a
    // count of 2.
    for (int i = 0; i < 2; ++i) {
        mark();
        brick->RefreshParagObject();
        EXPECT_TRUE(replaced()) << "refresh " << i;
    }
    EXPECT_EQ(count("_scripts/lottie/lottie-player.js"), 1);
    EXPECT_EQ(count("_scripts/lottie/dotlottie-player.js"), 1);
    EXPECT_EQ(run(u"document.querySelector('script[src=\"_scripts/lottie/dotlottie-player.js\"]')"
                  u".type"_s)
                  .toString(),
              u"module"_s);
}

TEST_F(FrameBrickRefreshTest, MapEditsInARowGiveOneRefreshAfterTheLast)
{
    ASSERT_NO_FATAL_FAILURE(open(0));
    Brickval_SetGoogleMap(*home, para, u"48.8584,2.2945"_s, u"Tower"_s, QString());
    Leaflet_SetUsed(para, true);
    give(u"gmap"_s);
    // The page counts the objects replaced.
    run(uR"JS(window.qxReplaced=0;var qxReplaceWith=$.fn.replaceWith;
$.fn.replaceWith=function(){qxReplaced++;return qxReplaceWith.apply(this,arguments);};true)JS"_s);
    mark();
    QSignalSpy fired(brick->timerObjectUpdate, &QTimer::timeout);
    // Without events the timer cannot fire between the edits, however long the sleeps last.
    brick->RestartObjectTimer();
    QThread::msleep(150);
    // With a wait of T ms, about T-150 is left here. After the last restart about T is left, which
    // is greater; had the restarts been ignored, it would be about T-300.
    const int afterFirst = brick->timerObjectUpdate->remainingTime();
    brick->RestartObjectTimer();
    QThread::msleep(150);
    brick->RestartObjectTimer();
    // Each edit started the wait again: it runs from the last one.
    EXPECT_TRUE(brick->timerObjectUpdate->isActive());
    EXPECT_GT(brick->timerObjectUpdate->remainingTime(), afterFirst);
    EXPECT_EQ(run(u"qxReplaced"_s).toInt(), 0);
    ASSERT_TRUE(fired.wait(5000));
    EXPECT_FALSE(brick->timerObjectUpdate->isActive());
    EXPECT_TRUE(replaced());
    // Events are processed during this time, so a second timeout would get its chance to fire and
    // be counted.
    QTest::qWait(700);
    EXPECT_EQ(fired.count(), 1);
    // The count comes from the wrapped $.fn.replaceWith, so it holds only while the refresh swaps
    // the object through that jQuery method.
    EXPECT_EQ(run(u"qxReplaced"_s).toInt(), 1);
}

TEST(FrameBrickRefreshNormalizeTest, VideoAddresses)
{
    // The function pointer lets both normalizers share one table; the description is printed when
    // a case fails.
    struct Case
    {
        const char *what;
        QString (*normalize)(const QString &);
        QString text, expected;
    };
    // An empty expected text means that the address is rejected. YouTube addresses keep their
    // scheme, and a short link keeps its query: "youtu.be/abc?t=5" becomes "embed/abc?t=5". Watch
    // addresses lose only the player_embedded parameter, wherever it stands, while shorts lose the
    // whole query. Vimeo results are always https player addresses without a query, whether the
    // input is a page address or a whole iframe code.
    const QList<Case> cases = {
        {"short link", NormalizeYouTubeUrl, u"https://youtu.be/aqz-KE-bpKQ"_s,
         u"https://www.youtube.com/embed/aqz-KE-bpKQ"_s},
        {"short link, http", NormalizeYouTubeUrl, u"http://youtu.be/abc?t=5"_s,
         u"http://www.youtube.com/embed/abc?t=5"_s},
        {"watch address", NormalizeYouTubeUrl,
         u"https://www.youtube.com/watch?feature=player_embedded&v=abc&list=x"_s,
         u"https://www.youtube.com/watch?v=abc&list=x"_s},
        {"watch address, parameter last", NormalizeYouTubeUrl,
         u"http://www.youtube.com/watch?v=abc&feature=player_embedded"_s,
         u"http://www.youtube.com/watch?v=abc"_s},
        {"embed address", NormalizeYouTubeUrl, u"https://www.youtube.com/embed/abc"_s,
         u"https://www.youtube.com/embed/abc"_s},
        {"shorts", NormalizeYouTubeUrl, u"https://youtube.com/shorts/abc?feature=share"_s,
         u"https://youtube.com/embed/abc"_s},
        {"another site", NormalizeYouTubeUrl, u"https://example.org/watch?v=abc"_s, QString()},
        {"host inside another address", NormalizeYouTubeUrl,
         u"javascript:alert(1)//https://www.youtube.com/watch?v=abc"_s, QString()},
        {"quote in the address", NormalizeYouTubeUrl,
         u"https://www.youtube.com/embed/abc\"onload=\"alert(1)"_s, QString()},
        {"empty", NormalizeYouTubeUrl, QString(), QString()},
        {"vimeo embed code", NormalizeVimeoUrl,
         u"<iframe src=\"https://player.vimeo.com/video/76979871?h=8272103f6e\" width=\"640\">"
         u"</iframe>"_s,
         u"https://player.vimeo.com/video/76979871"_s},
        {"vimeo embed code without query", NormalizeVimeoUrl,
         u"<iframe src=\"https://player.vimeo.com/video/42\" width=\"640\"></iframe>"_s,
         u"https://player.vimeo.com/video/42"_s},
        {"vimeo page", NormalizeVimeoUrl, u"https://vimeo.com/12345"_s,
         u"https://player.vimeo.com/video/12345"_s},
        {"vimeo page, http and www", NormalizeVimeoUrl, u"http://www.vimeo.com/12345"_s,
         u"https://player.vimeo.com/video/12345"_s},
        {"vimeo player, http", NormalizeVimeoUrl, u"http://player.vimeo.com/video/7"_s,
         u"https://player.vimeo.com/video/7"_s},
        {"vimeo, another site", NormalizeVimeoUrl, u"https://example.org/12345"_s, QString()},
        {"vimeo, script address", NormalizeVimeoUrl, u"javascript:alert(1)"_s, QString()},
        {"vimeo, empty", NormalizeVimeoUrl, QString(), QString()},
    };
    // EXPECT instead of ASSERT, so one failing address doesn't hide the results of those after it.
    for (const Case &c : cases)
        EXPECT_EQ(c.normalize(c.text), c.expected) << c.what;
}

} // namespace fqxFrameBrickRefresh_test
