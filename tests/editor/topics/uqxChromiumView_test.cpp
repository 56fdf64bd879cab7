#include "editor/topics/uqxChromiumView.h"

#include "SharedUni/sNKLog.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "editor/topics/uqxDesignContext.h"
#include "editor/topics/uqxDesignWebPage.h"
#include "locale/uqxTranslate.h"
#include "model/uqxSite.h"

#include "support/HostileValues.h"
#include "support/NodeScript.h"
#include "support/SiteFixture.h"
#include "support/ZanvoTest.h"

#include <QBuffer>
#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlSchemeHandler>
#include <QWidget>

#include <algorithm>
#include <memory>

namespace uqxChromiumView_test {

using namespace Qt::StringLiterals;

namespace {
// Serves "local://design/" from a design folder, and its "_scripts/" from the program data, as
// the design view does.
class DesignFiles : public QWebEngineUrlSchemeHandler
{
public:
    explicit DesignFiles(QString folder)
        : FFolder(std::move(folder))
    {}

    void requestStarted(QWebEngineUrlRequestJob *job) override
    {
        const QString path = job->requestUrl().path();
        const QString file = path.startsWith(u"/_scripts/"_s)
                                 ? ProgramServices().TemplatesDir() + u"scripts/"_s + path.mid(10)
                                 : FFolder + path;
        if (path.endsWith(u"/hang.html"_s))
            return; // never answered
        QFile in(file);
        if (QDir::cleanPath(file) != file || !in.open(QIODevice::ReadOnly)) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        const QByteArray type = file.endsWith(u".js"_s)    ? "text/javascript"
                                : file.endsWith(u".css"_s) ? "text/css"
                                                           : "text/html";
        auto *body = new QBuffer(job);
        body->setData(in.readAll());
        job->reply(type, body);
    }

private:
    QString FFolder;
};

// The step's side of the channel: every message it was handed, in order.
class Receiver : public QObject
{
    Q_OBJECT

public:
    QStringList Messages;

public slots:
    void WMPreviewJsDialog(const QString &text) { Messages << text; }
};

// The lines written with DebugLog while it lives.
class DebugLines
{
public:
    DebugLines()
    {
        Current = this;
        FPrevious = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &,
                                              const QString &text) { Current->Lines << text; });
    }
    ~DebugLines()
    {
        qInstallMessageHandler(FPrevious);
        Current = nullptr;
    }
    bool Has(const QString &text) const
    {
        return std::any_of(Lines.begin(), Lines.end(),
                           [&text](const QString &line) { return line.endsWith(u' ' + text); });
    }

    QStringList Lines;
    static inline DebugLines *Current = nullptr;

private:
    QtMessageHandler FPrevious;
};

// What the desktop would open.
class OpenedUrls : public QObject
{
    Q_OBJECT

public:
    OpenedUrls()
    {
        for (const char *scheme : {"http", "https"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
    }
    ~OpenedUrls() override
    {
        for (const char *scheme : {"http", "https"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    QStringList Urls;

public slots:
    void open(const QUrl &url) { Urls << url.toString(); }
};

const QString ThemeSheet = u".box{color:rgb(1, 2, 3)}"_s;

// A design page as far as the view needs one: jQuery, the live style edits after the theme's
// sheet, and the page's sending function.
// A page of the design folder whose `appmsg` speaks with the design view's key, as the program's
// pages do.
QString DesignPage(const QString &title, const QString &body, const QString &key)
{
    return u"<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>"_s + title +
           u"</title><link rel=\"stylesheet\" href=\"/theme.css\">"
           u"<script src=\"/_scripts/jquery/jquery.min.js\"></script>"
           u"<script src=\"/_scripts/_design/themeedit.js\"></script>"
           u"<script>function appmsg(m){var s=\" \";if((m!=null)&&(typeof(m)!==\"undefined\")"
           u"&&(m!=\"\"))s=m;return prompt(\""_s +
           key + u"\",s);}</script></head><body>"_s + body + u"</body></html>"_s;
}

class ChromiumViewTest : public SiteTest
{
protected:
    void SetUp() override
    {
        SiteTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(designDir()));
        writeFile(u"theme.css"_s, ThemeSheet);
        site = openSite(QString());
        ASSERT_TRUE(site);
        site->FDirOutputDesign = designDir();
        context.SetSite(site.get());
        files = std::make_unique<DesignFiles>(designDir());
        profile = std::make_unique<QWebEngineProfile>();
        profile->installUrlSchemeHandler(kLocalScheme, files.get());
        page = std::make_unique<TQxDesignWebPage>(profile.get(), &context);
        page->SetMessageReceiver(&receiver);
        view = std::make_unique<TQxChromiumView>(page.get(), &widget);
        SetLogFile(filePath(u"Zanvo.log"_s), 0);
    }
    void TearDown() override
    {
        SetLogFile(QString(), 0);
        view.reset();
        page.reset();
        profile.reset();
    }

    QString designDir() const { return filePath(u"design"_s); }
    QString writeFile(const QString &name, const QString &text)
    {
        const QString file = designDir() + u'/' + name;
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(text.toUtf8());
        return file;
    }
    // Shows a design page with this body; false when it did not load within the bound.
    bool show(const QString &body, const QString &name = u"page.html"_s)
    {
        const QString file = writeFile(name, DesignPage(name, body, context.ChannelKey()));
        QSignalSpy loaded(page.get(), &QWebEnginePage::loadFinished);
        page->load(page->DesignAddressOf(file));
        return loaded.wait(30000) && loaded.first().at(0).toBool();
    }
    // The value of a script in the page; an invalid value when it gave none within the bound
    // (a later answer then lands in the shared state, not in a finished call's frame).
    QVariant js(const QString &script, int ms = 10000)
    {
        struct Answer
        {
            bool done = false;
            QVariant value;
            QEventLoop *loop = nullptr;
        };
        const auto answer = std::make_shared<Answer>();
        page->runJavaScript(script, [answer](const QVariant &v) {
            answer->value = v;
            answer->done = true;
            if (answer->loop)
                answer->loop->quit();
        });
        // Woken by the answer itself: the page's prompts meanwhile are served without delay.
        QEventLoop loop;
        answer->loop = &loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        if (!answer->done)
            loop.exec();
        answer->loop = nullptr;
        if (!answer->done)
            return QVariant();
        return answer->value;
    }
    // Waits for the receiver to hold n messages; false when they did not come within the bound.
    bool received(qsizetype n, int ms = 10000)
    {
        return QTest::qWaitFor([this, n] { return receiver.Messages.size() >= n; }, ms);
    }
    QString log() const
    {
        QFile in(filePath(u"Zanvo.log"_s));
        return in.open(QIODevice::ReadOnly) ? QString::fromUtf8(in.readAll()) : QString();
    }

    std::unique_ptr<TQxSite> site;
    TQxDesignContext context;
    Receiver receiver;
    QWidget widget;
    std::unique_ptr<DesignFiles> files;
    std::unique_ptr<QWebEngineProfile> profile;
    std::unique_ptr<TQxDesignWebPage> page;
    std::unique_ptr<TQxChromiumView> view;
};
} // namespace

TEST_F(ChromiumViewTest, TextsAttributesAndSelectorsArriveExactly)
{
    ASSERT_TRUE(show(u"<div id=\"t\">start</div><p data-name='say \"hi\"'>quoted</p>"_s));
    for (const HostileValue &hostile : HostileValues()) {
        SCOPED_TRACE(hostile.what);
        view->SetSelText(u"#t"_s, hostile.value, false);
        EXPECT_EQ(js(u"$('#t').text()"_s).toString(), hostile.value);

        view->SetSelAttr(u"#t"_s, u"title"_s, hostile.value);
        EXPECT_EQ(js(u"$('#t').attr('title')"_s).toString(), hostile.value);

        // As HTML: the element holds what the browser makes of that very markup.
        view->SetSelText(u"#t"_s, hostile.value, true);
        const QString parsed =
            js(u"(function(){var d=document.createElement('div');d.innerHTML="_s +
               EncodeJSONString(hostile.value) + u";return d.innerHTML;})()"_s)
                .toString();
        EXPECT_EQ(js(u"document.getElementById('t').innerHTML"_s).toString(), parsed);
    }
    js(u"window.WebFont={load:function(c){window.family=c.google.families[0];}};1"_s);
    for (const HostileValue &hostile : HostileValues()) {
        SCOPED_TRACE(hostile.what);
        view->LoadGoogleFont(hostile.value);
        EXPECT_EQ(js(u"window.family"_s).toString(), hostile.value);
    }
    // A selector with double quotes of its own.
    view->SetSelText(u"p[data-name=\"say \\\"hi\\\"\"]"_s, u"found"_s, false);
    EXPECT_EQ(js(u"$('p').text()"_s).toString(), u"found"_s);
}

TEST_F(ChromiumViewTest, AScriptOverSeveralLinesWithACommentRunsWhole)
{
    ASSERT_TRUE(show(QString()));
    view->RunJS(u"var a = 1; // the first line\r\nwindow.ranWhole = a + 1;\r\n"
                u"// and a last comment\r\nwindow.ranLast = true;"_s);
    EXPECT_EQ(js(u"window.ranWhole"_s).toInt(), 2);
    EXPECT_EQ(js(u"window.ranLast"_s).toBool(), true);
}

TEST_F(ChromiumViewTest, LiveStyleEditsWinOverTheThemeAndAreUndone)
{
    ASSERT_TRUE(show(u"<div id=\"t\" class=\"box\">styled</div>"_s));
    const auto computed = [this](const char *prop) {
        return js(u"getComputedStyle(document.getElementById('t'))."_s + QLatin1String(prop))
            .toString();
    };
    const QString rules = u"document.getElementById('zanvo-themeedit').sheet.cssRules.length"_s;
    ASSERT_EQ(computed("color"), u"rgb(1, 2, 3)"_s);

    view->SetSelCSS(u".box"_s, u"color"_s, u"rgb(10, 20, 30)"_s, true);
    view->SetSelCSS(u".box"_s, u"background-color"_s, u"rgb(4, 5, 6)"_s);
    EXPECT_EQ(computed("color"), u"rgb(10, 20, 30)"_s);
    EXPECT_EQ(computed("backgroundColor"), u"rgb(4, 5, 6)"_s);
    EXPECT_EQ(js(rules).toInt(), 1); // one rule per selector
    EXPECT_EQ(js(u"document.head.lastElementChild.id"_s).toString(), u"zanvo-themeedit"_s);

    // A sheet added behind the edits later: the edits move behind it and still win.
    js(u"var s=document.createElement('style');s.textContent='.box{color:rgb(7, 7, 7)}';"
       u"document.head.appendChild(s);1"_s);
    view->SetSelCSS(u".box"_s, u"color"_s, u"rgb(11, 21, 31)"_s);
    EXPECT_EQ(computed("color"), u"rgb(11, 21, 31)"_s);
    EXPECT_EQ(computed("backgroundColor"), u"rgb(4, 5, 6)"_s);
    js(u"document.head.removeChild(document.head.lastElementChild.previousElementSibling);1"_s);

    // A value cannot add rules of its own.
    view->SetSelCSS(u".box"_s, u"border-top-style"_s,
                    u"solid;}body{display:none}.zanvoHostile{display:none}"_s);
    EXPECT_EQ(js(u"getComputedStyle(document.body).display"_s).toString(), u"block"_s);
    EXPECT_EQ(computed("borderTopStyle"), u"none"_s);
    EXPECT_EQ(js(rules).toInt(), 1);

    view->DelSelCSS(u".box"_s, u"color"_s);
    EXPECT_EQ(computed("color"), u"rgb(1, 2, 3)"_s);
    EXPECT_EQ(computed("backgroundColor"), u"rgb(4, 5, 6)"_s);
    view->DelSelCSS(u".box"_s, u"background-color"_s);
    EXPECT_EQ(computed("backgroundColor"), u"rgba(0, 0, 0, 0)"_s);
    EXPECT_EQ(js(rules).toInt(), 0); // the emptied rule is gone
}

TEST(ThemeEditScript, TheLaidScriptParses)
{
    if (!HaveNode())
        GTEST_SKIP() << "node is missing";
    const QString file = ProgramServices().TemplatesDir() + u"scripts/_design/themeedit.js"_s;
    ASSERT_TRUE(QFileInfo(file).isFile()) << file.toStdString();
    EXPECT_EQ(NodeSyntaxError(file), QString());
}

TEST_F(ChromiumViewTest, LoadHtmlFileLoadsPagesOfTheDesignFolderOnlyAndOneAtATime)
{
    const QString first =
        writeFile(u"first.html"_s, DesignPage(u"first"_s, QString(), context.ChannelKey()));
    const QString second = writeFile(u"sub folder/second #2.html"_s,
                                     DesignPage(u"second"_s, QString(), context.ChannelKey()));
    const QString third =
        writeFile(u"third.html"_s, DesignPage(u"third"_s, QString(), context.ChannelKey()));

    // Repainting is off while a load runs, and a load asked for meanwhile, by any view, is
    // dropped.
    TQxChromiumView other(page.get());
    QList<bool> updatesWhileLoading;
    QList<bool> loadsMeanwhile;
    const QMetaObject::Connection meanwhile =
        QObject::connect(page.get(), &QWebEnginePage::loadStarted, view.get(), [&] {
            updatesWhileLoading << widget.updatesEnabled();
            loadsMeanwhile << view->LoadHtmlFile(third) << other.LoadHtmlFile(third);
        });

    EXPECT_TRUE(view->LoadHtmlFile(first));
    EXPECT_TRUE(view->LoadCompleted());
    EXPECT_EQ(page->title(), u"first"_s);
    EXPECT_TRUE(view->LoadHtmlFile(second));
    QObject::disconnect(meanwhile);
    EXPECT_EQ(page->title(), u"second"_s);
    EXPECT_EQ(page->url(), page->DesignAddressOf(second));
    EXPECT_TRUE(widget.updatesEnabled());
    ASSERT_FALSE(updatesWhileLoading.isEmpty());
    EXPECT_EQ(updatesWhileLoading.first(), false);
    EXPECT_FALSE(loadsMeanwhile.contains(true));
    EXPECT_FALSE(loadsMeanwhile.isEmpty());

    // The reload it asked for ends on the same page.
    QSignalSpy reloaded(page.get(), &QWebEnginePage::loadFinished);
    EXPECT_TRUE(reloaded.wait(10000));
    EXPECT_EQ(page->title(), u"second"_s);

    // Only files of the design folder.
    const QString outside = filePath(u"outside.html"_s);
    for (const QString &refused : {outside, designDir() + u"/../outside.html"_s,
                                   designDir() + u"2/x.html"_s, designDir(), QString()}) {
        SCOPED_TRACE(refused.toStdString());
        EXPECT_TRUE(page->DesignAddressOf(refused).isEmpty());
        EXPECT_FALSE(view->LoadHtmlFile(refused));
    }
    EXPECT_THAT(log().toStdString(), ::testing::HasSubstr("outside.html"));
    EXPECT_EQ(page->DesignAddressOf(second).toString(QUrl::FullyEncoded),
              u"local://design/sub%20folder/second%20%232.html"_s);
    EXPECT_TRUE(view->LoadHtmlFile(first)); // the flag was cleared on the refusals' way out
}

TEST_F(ChromiumViewTest, AReloadAskedForWhileThePageLoadsIsMadeOnceThatLoadEnds)
{
    ASSERT_TRUE(show(QString()));
    // As a setting changed right after the page said it was complete, before the browser's own
    // end of the load.
    int asked = 0;
    const QMetaObject::Connection meanwhile =
        QObject::connect(page.get(), &QWebEnginePage::loadStarted, view.get(), [&] {
            if (asked++ == 0)
                view->Reload();
        });
    QSignalSpy finished(page.get(), &QWebEnginePage::loadFinished);
    page->triggerAction(QWebEnginePage::Reload);
    EXPECT_TRUE(QTest::qWaitFor([&] { return finished.count() >= 2; }, 20000));
    QObject::disconnect(meanwhile);
    EXPECT_EQ(asked, 2);
    // Nothing more is pending.
    EXPECT_FALSE(finished.wait(1500));
}

TEST_F(ChromiumViewTest, ALoadThatNeverEndsGivesUpAfterItsBound)
{
    const QString hang =
        writeFile(u"hang.html"_s, DesignPage(u"hang"_s, QString(), context.ChannelKey()));
    const QString next =
        writeFile(u"next.html"_s, DesignPage(u"next"_s, QString(), context.ChannelKey()));
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(view->LoadHtmlFile(hang));
    EXPECT_GE(clock.elapsed(), TQxChromiumView::kLoadWait - 500);
    EXPECT_LT(clock.elapsed(), TQxChromiumView::kLoadWait + 5000);
    EXPECT_TRUE(widget.updatesEnabled());
    EXPECT_FALSE(view->LoadCompleted());
    // The next load does not wait for the one given up.
    clock.restart();
    EXPECT_TRUE(view->LoadHtmlFile(next));
    EXPECT_LT(clock.elapsed(), TQxChromiumView::kLoadWait / 2);
    EXPECT_EQ(page->title(), u"next"_s);
}

TEST_F(ChromiumViewTest, EveryMessageArrivesOnceInOrder)
{
    ASSERT_TRUE(show(QString()));
    js(u"for(var i=0;i<1000;i++)appmsg('m'+i);appmsg('');1"_s, 30000);
    ASSERT_TRUE(received(1001, 30000)) << receiver.Messages.size();
    QStringList expected;
    for (int i = 0; i < 1000; ++i)
        expected << u"m"_s + QString::number(i);
    expected << u" "_s; // an empty message travels as a blank
    EXPECT_EQ(receiver.Messages, expected);

    // Long messages arrive intact up to the limit; a longer one is dropped.
    receiver.Messages.clear();
    js(u"appmsg('a'.repeat(200000)+'end');appmsg('b'.repeat(4000000));"
       u"appmsg('c'.repeat(4000001));appmsg('after');1"_s,
       30000);
    ASSERT_TRUE(received(3, 30000));
    ASSERT_EQ(receiver.Messages.size(), 3);
    EXPECT_EQ(receiver.Messages[0], QString(200000, u'a') + u"end"_s);
    EXPECT_EQ(receiver.Messages[1].size(), 4000000);
    EXPECT_EQ(receiver.Messages[2], u"after"_s);
    EXPECT_THAT(log().toStdString(), ::testing::HasSubstr("4000001"));
}

TEST_F(ChromiumViewTest, FramesOfOtherOriginsAreNotHeard)
{
    // Dialogs are allowed to the frames: it is the channel that refuses them.
    ASSERT_TRUE(
        show(u"<iframe sandbox=\"allow-scripts allow-modals\" "
             u"srcdoc=\"<script>prompt('x','from sandbox')</script>\"></iframe>"
             u"<iframe src=\"data:text/html,<script>prompt('x','from data')</script>\"></iframe>"
             u"<iframe srcdoc=\"<script>parent.appmsg('from own frame')</script>\"></iframe>"_s));
    js(u"appmsg('after');1"_s);
    ASSERT_TRUE(QTest::qWaitFor([this] { return receiver.Messages.contains(u"after"_s); }, 10000));
    EXPECT_FALSE(receiver.Messages.contains(u"from sandbox"_s));
    EXPECT_FALSE(receiver.Messages.contains(u"from data"_s));
    EXPECT_TRUE(receiver.Messages.contains(u"from own frame"_s));
    // The sandboxed frame is refused by the channel; the data frame is not even loaded.
    EXPECT_EQ(log().count(u"another origin refused"_s), 1) << log().toStdString();
}

TEST_F(ChromiumViewTest, EditorCommandsAreAnsweredByTheHookAndTheRestHandedOn)
{
    ASSERT_TRUE(show(QString()));
    js(u"appmsg('ckeditorcmd:unhooked');1"_s);
    ASSERT_TRUE(received(1));

    QStringList answered;
    page->AnswerEditorCommand = [&answered](TQxDesignWebPage &, const QString &text,
                                            QString &answer) {
        answered << text;
        answer = u"answer to "_s + text;
        return text == u"ckeditorcmd:mine"_s;
    };
    SetLogFile(filePath(u"Zanvo.log"_s), 1);
    js(u"appmsg('ckeditorcmd:mine');appmsg('ckeditorcmd:other');appmsg('select_brick:1');1"_s);
    ASSERT_TRUE(received(3));
    QTest::qWait(100);
    EXPECT_EQ(answered, QStringList({u"ckeditorcmd:mine"_s, u"ckeditorcmd:other"_s}));
    EXPECT_EQ(receiver.Messages, QStringList({u"ckeditorcmd:unhooked"_s, u"ckeditorcmd:other"_s,
                                              u"select_brick:1"_s}));
    // Debug mode logs every message, the answered command too; not before it was on.
    const QString lines = log();
    EXPECT_TRUE(lines.contains(u"crmPreviewJsPrompt message=ckeditorcmd:mine"_s));
    EXPECT_TRUE(lines.contains(u"crmPreviewJsPrompt message=select_brick:1"_s));
    EXPECT_FALSE(lines.contains(u"unhooked"_s));
    // An answered command gets its answer as the prompt's value, nothing else gets anything.
    EXPECT_EQ(js(u"String(appmsg('ckeditorcmd:mine'))"_s).toString(),
              u"answer to ckeditorcmd:mine"_s);
    EXPECT_EQ(js(u"String(appmsg('ckeditorcmd:other'))"_s).toString(), u"null"_s);
}

TEST_F(ChromiumViewTest, AlertsAndWindowsOpenNothing)
{
    OpenedUrls opened;
    ASSERT_TRUE(show(u"<a id=\"blank\" href=\"https://example.com/tab\" target=\"_blank\">t</a>"
                     u"<a id=\"away\" href=\"https://example.com/away\">a</a>"_s));
    const QUrl shown = page->url();
    DebugLines debug;
    // An alert shows no dialog: the script goes on at once.
    EXPECT_EQ(js(u"alert('hello from the page');'went on'"_s).toString(), u"went on"_s);
    EXPECT_TRUE(debug.Has(u"hello from the page"_s));

    js(u"window.open('https://example.com/window');document.getElementById('blank').click();"
       u"document.getElementById('away').click();1"_s);
    const QString refused = _("Action not available in design mode");
    EXPECT_TRUE(QTest::qWaitFor([&] { return debug.Lines.filter(refused).size() >= 2; }, 10000));
    QTest::qWait(300);
    EXPECT_EQ(opened.Urls, QStringList());
    EXPECT_EQ(page->url(), shown);
}

} // namespace uqxChromiumView_test

#include "uqxChromiumView_test.moc"
