// A site's content in the design view: it runs no script, speaks to the program on no channel
// and reads no clipboard, while the program's own toolbars and messages go on working.

#include "support/TopicsStepFixture.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/widgets/sNKModal.h"
#include "editor/paragraph/fqxFrameBrick.h"
#include "editor/topics/uqxDesignWebPage.h"
#include "editor/topics/uqxTopicListView.h"
#include "model/uqxElementRows.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QTest>
#include <QWebEngineView>

using namespace Qt::StringLiterals;

namespace uqxDesignIsolation_test {

class DesignIsolationTest : public TopicsStepTest
{
protected:
    TQxTopic *home() { return topic(u"home"_s); }
    TXMLTags bricks() { return home()->Item_GetBrickVals(home()->Item_GetAllItems().at(0)); }
    QStringList titles()
    {
        QStringList list;
        for (TXMLTag *brick : bricks())
            list << QxSettings::Get(*home(), brick, QxElementRows::kRowPara_Title);
        return list;
    }
    // Records the page's console while the test runs.
    void recordConsole()
    {
        frame->PreviewPage()->ConsoleMessageSeen = [this](auto, const QString &message) {
            console << message;
        };
    }
    // Counts the addresses handed to the user's browser and the program's boxes that open.
    void watchTheProgram()
    {
        frame->FOpenUrl = [this](const QString &) {
            ++opened;
            return true;
        };
        QueueModalAnswer([this](QDialog &) { ++boxes; });
    }
    // The page messages that tell of a refused script or handler.
    QStringList refusals() const
    {
        QStringList found;
        for (const QString &message : console)
            if (message.contains(u"Content Security Policy"_s) ||
                message.contains(u"without the page's key"_s))
                found << message;
        return found;
    }
    void TearDown() override
    {
        if (frame && frame->PreviewPage())
            frame->PreviewPage()->ConsoleMessageSeen = {};
        ClearModalAnswers();
        TopicsStepTest::TearDown();
    }

    QStringList console;
    int opened = 0;
    int boxes = 0;
};

TEST_F(DesignIsolationTest, HostileContentRunsNothingAndTheProgramObeysNoneOfItsMessages)
{
    QSignalSpy done(frame, &TQxMainFrameTopics::DesignPageCompleted);
    go(60 + 4); // the shop, until the home page holds the content
    ASSERT_TRUE(completed(done));
    const TXMLTags all = bricks();
    ASSERT_EQ(all.size(), 3);
    const QString second = site().ElementHandle(all.at(1));
    const QString third = site().ElementHandle(all.at(2));
    const QString title = site().ElementHandle(all.at(0), u"title"_s);
    // Each of the page's own ways to the program, called from content.
    const QString calls =
        u"appmsg('open_url=https://e.example/');appmsg('brick_del(%1)');appmsg('brick_del(%2)');"
        u"appmsg('contenteditable_change(%3,title):Taken');confirm('Content asks');"
        u"window.c=prompt('x','ckeditorcmd:pastetext=');"_s.arg(second, third, title);
    QxSettings::Set(*home(), all.at(0), QxElementRows::kRowPara_Text,
                    u"<p>Hostile</p><img src=\"x\" onerror=\""_s + HTMLEscapeAttr(calls) +
                        u"window.onerrorRan=1;\"><script>window.inlineRan=1;"_s + calls +
                        u"</script>"_s);
    site().SetUseCustomHeadInDesign(true);
    site().SetCustomHEAD(u"<script>window.headRan=1;"_s + calls + u"</script>"_s);
    const QStringList titlesBefore = titles();

    watchTheProgram();
    QGuiApplication::clipboard()->setText(u"CLIPBOARD-MARKER"_s);
    recordConsole();

    ASSERT_TRUE(follow(u"TOPIC_UID_home"_s));
    // The page's own message arrived; anything content had sent came before it.
    QTest::qWait(500);

    EXPECT_EQ(opened, 0);
    EXPECT_EQ(boxes, 0);
    EXPECT_EQ(bricks().size(), 3);
    EXPECT_EQ(titles(), titlesBefore);
    for (const char *flag : {"inlineRan", "headRan", "onerrorRan", "c"})
        EXPECT_EQ(run(u"typeof window."_s + QLatin1String(flag)).toString(), u"undefined"_s)
            << flag;
    // The browser said why: the scripts and the handler were refused.
    EXPECT_FALSE(refusals().isEmpty());

    // The same calls made by the program's own scripts still reach it: the program's channel
    // works on this page.
    run(u"appmsg('open_url=https://example.org/')"_s);
    EXPECT_TRUE(QTest::qWaitFor([&] { return opened == 1; }, 5000));
}

TEST_F(DesignIsolationTest,
       AQuestionOrMessageWithoutThePagesKeyIsRefusedAndTheKeyChangesWithEachLoad)
{
    watchTheProgram();
    QSignalSpy done(frame, &TQxMainFrameTopics::DesignPageCompleted);
    go(0);
    ASSERT_TRUE(completed(done));

    // Even a script the program runs cannot speak without the key, or with an old one.
    const QString channel = u"document.querySelector('meta[name=znv-channel]').content"_s;
    const QString key = run(channel).toString();
    ASSERT_EQ(key.size(), 32);
    run(u"prompt('x', 'open_url=https://example.org/'); confirm('No key')"_s);
    QTest::qWait(300);
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(boxes, 0);

    done.clear();
    frame->PreviewPage()->triggerAction(QWebEnginePage::Reload);
    ASSERT_TRUE(completed(done));
    const QString reloaded = run(channel).toString();
    EXPECT_EQ(reloaded.size(), 32);
    EXPECT_NE(reloaded, key);
    run(u"prompt("_s + EncodeJSONString(key) + u", 'open_url=https://example.org/')"_s);
    QTest::qWait(300);
    EXPECT_EQ(opened, 0);
    run(u"prompt("_s + EncodeJSONString(reloaded) + u", 'open_url=https://example.org/')"_s);
    EXPECT_TRUE(QTest::qWaitFor([&] { return opened == 1; }, 5000));
}

TEST_F(DesignIsolationTest, TheProgramsToolbarsWorkByARealClickAndItsPagesRefuseNothingOfTheirOwn)
{
    QSignalSpy done(frame, &TQxMainFrameTopics::DesignPageCompleted);
    go(0);
    ASSERT_TRUE(completed(done));
    recordConsole();
    // Pages with the program's objects, lists and toolbars of every kind.
    for (const char *uid : {"shop", "photos", "events", "news", "guides", "home"}) {
        SCOPED_TRACE(uid);
        done.clear();
        const int entry =
            TopicListIndexOf(frame->cbxTopicList, TQxPageRef(topic(QLatin1String(uid))));
        frame->cbxTopicList->setCurrentIndex(entry);
        frame->lbxTopicListClick();
        ASSERT_TRUE(completed(done));
    }
    QTest::qWait(300);
    EXPECT_EQ(refusals(), QStringList());

    // The paragraph's "move after" button, reached with the mouse as a user does: the toolbar
    // shows under the mouse, and its click runs the program's handler.
    const TXMLTags before = bricks();
    const QString uid = home()->BrickVal_GetUId(before.at(0));
    frame->FFrameBrick->MapToBrickVal(home(), home()->Item_GetAllItems().at(0), before.at(0),
                                      u"1"_s);
    const QString selector = u"document.getElementById("_s + EncodeJSONString(uid) + u")"_s;
    run(selector + u".scrollIntoView()"_s);
    const auto centre = [&](const QString &element) {
        const QVariantList box =
            run(u"(function(e){var r=e.getBoundingClientRect();return [r.left+r.width/2,"
                u"r.top+r.height/2];})("_s +
                element + u")"_s)
                .toList();
        return box.size() == 2 ? QPoint(box[0].toInt(), box[1].toInt()) : QPoint();
    };
    QWidget *input = frame->PreviewView()->focusProxy();
    ASSERT_NE(input, nullptr);
    QTest::mouseMove(input, centre(selector));
    const QString button =
        selector + u".querySelector('[data-znv-onclick*=\"brick_move_after\"]')"_s;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return run(u"getComputedStyle("_s + button + u".parentNode).display"_s) != u"none"_s;
        },
        5000));
    const QPoint at = centre(button);
    QTest::mouseMove(input, at);
    QTest::mouseClick(input, Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_TRUE(QTest::qWaitFor([&] { return bricks().value(1) == before.at(0); }, 10000));
}

} // namespace uqxDesignIsolation_test

namespace uqxDesignIsolation_test {

// The objects whose look depends on the program's scripts, put into a paragraph by the editor
// (the page replaces the paragraph's object in place) and then shown by a full load of the page.
TEST_F(DesignIsolationTest, ObjectsWithScriptsShowInPlaceAndAfterALoadWithNothingRefused)
{
    QSignalSpy done(frame, &TQxMainFrameTopics::DesignPageCompleted);
    go(0);
    ASSERT_TRUE(completed(done));
    TXMLTag *item = home()->Item_GetAllItems().at(0);
    TXMLTag *text = bricks().at(0);
    recordConsole();
    const struct
    {
        int kind;
        const char *name;
        // What the page shows once the object's scripts ran ("" for nothing to ask).
        const char *shown;
    } objects[] = {
        {3, "form", ""},
        {4, "map", ""},
        {8, "poll", ""},
        {11, "chart", "typeof Chart=='function'&&!!document.querySelector('canvas[id^=chart_]')"},
        {12, "time counter", "$('.countdown').children().length>0"},
        {14, "percentage", ""},
        {15, "key figure", ""},
        {17, "plan", ""},
        {18, "card", ""},
        {19, "timeline", ""},
        {20, "rating", ""},
    };
    for (const auto &object : objects) {
        SCOPED_TRACE(object.name);
        console.clear();
        frame->FFrameBrick->MapToBrickVal(home(), item, text, site().ElementHandle(text));
        frame->FFrameBrick->cbxParaObj->setCurrentIndex(object.kind);
        // The editor replaces the object once its update timer has run.
        QTest::qWait(1500);
        if (*object.shown) {
            EXPECT_TRUE(
                QTest::qWaitFor([&] { return run(QLatin1String(object.shown)).toBool(); }, 5000))
                << "in place";
        }
        EXPECT_EQ(refusals(), QStringList()) << "in place";
        console.clear();
        ASSERT_TRUE(follow(u"TOPIC_UID_home"_s));
        QTest::qWait(300);
        if (*object.shown) {
            EXPECT_TRUE(
                QTest::qWaitFor([&] { return run(QLatin1String(object.shown)).toBool(); }, 5000))
                << "loaded";
        }
        EXPECT_EQ(refusals(), QStringList()) << "loaded";
    }
}

} // namespace uqxDesignIsolation_test
