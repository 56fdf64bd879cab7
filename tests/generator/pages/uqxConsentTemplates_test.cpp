#include "generator/pages/uqxCookieConsent.h"

#include "generator/uqxGenerator.h"
#include "model/uqxMainServices.h"
#include "model/uqxPageRef.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include "support/FileBytes.h"
#include "support/HostileValues.h"
#include "support/PageRun.h"
#include "support/SiteFixture.h"
#include "support/TestPaths.h"
#include "support/ThemeFixture.h"
#include "support/ZanvoTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>

#include <memory>

namespace uqxConsentTemplates_test {

using namespace Qt::StringLiterals;

// The templates as they are kept in the source tree.
QString SourceTemplate(const QString &name)
{
    return TestSourceDir() + QStringLiteral("/../data/templates/scripts/cookie/") + name;
}

// What node's syntax check says of each script, in one run of node: empty for one that parses.
QStringList SyntaxErrors(const QStringList &scripts)
{
    QProcess node;
    node.start(u"node"_s, {u"-e"_s, uR"JS(
        const vm = require('vm');
        const scripts = JSON.parse(require('fs').readFileSync(0, 'utf8'));
        process.stdout.write(JSON.stringify(scripts.map((s) => {
          try { new vm.Script(s); return ''; } catch (e) { return String(e); }
        })));)JS"_s});
    node.write(QJsonDocument(QJsonArray::fromStringList(scripts)).toJson(QJsonDocument::Compact));
    node.closeWriteChannel();
    if (!node.waitForFinished(60000))
        return {u"node did not finish"_s};
    QStringList errors;
    for (const QJsonValue &error : QJsonDocument::fromJson(node.readAllStandardOutput()).array())
        errors << error.toString();
    if (errors.size() != scripts.size())
        return {u"node: "_s + QString::fromUtf8(node.readAllStandardError())};
    return errors;
}

// The lines of a script that start, after their indentation, with a line comment.
QStringList LineComments(const QString &script)
{
    QStringList found;
    for (const QString &line : script.split(u'\n'))
        if (line.trimmed().startsWith(u"//"_s))
            found << line;
    return found;
}

// Every write to document.cookie, as the browser gets it, in __cookieWrites.
const QString kCookieRecorder = uR"JS(
window.__cookieWrites = [];
(function () {
  var d = Object.getOwnPropertyDescriptor(Document.prototype, 'cookie');
  Object.defineProperty(document, 'cookie', { configurable: true,
    get: function () { return d.get.call(document); },
    set: function (v) { __cookieWrites.push(v); d.set.call(document, v); } });
})();
)JS"_s;

// The page's cookies as an object of name to value.
const QString kJar = uR"JS(
function jar() {
  var o = {};
  document.cookie.split('; ').forEach(function (c) {
    if (c) o[c.split('=')[0]] = decodeURIComponent(c.split('=').slice(1).join('='));
  });
  return o;
}
)JS"_s;

// A published page of the site's own cookie consent: a YouTube and a Vimeo player, the services
// chosen by each test, in a data folder of the test's own that holds the build's laid scripts and
// locale files, so that a test may add a cookie text file of its own.
class ConsentTemplatesTest : public SiteTest
{
protected:
    void SetUp() override
    {
        SiteTest::SetUp();
        built = main.DataDir();
        // The build's data, read where it lies, and a locale folder of the test's own.
        main.dataDir = filePath(u"data"_s) + u'/';
        QDir().mkpath(main.dataDir + u"locale"_s);
        for (const QString &name :
             QDir(built).entryList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot))
            if (name != u"locale"_s)
                QFile::link(built + name, main.dataDir + name);
        for (const QString &name : QDir(built + u"locale"_s).entryList(QDir::Files))
            QFile::copy(built + u"locale/"_s + name, main.dataDir + u"locale/"_s + name);
        site = openTopics(
            uR"(<topic uid="home" type="page"><general><title>Home</title>)"
            uR"(<htmlfilename>home.html</htmlfilename></general><data><items><item uid="i1">)"
            uR"(<brickvals><brickval uid="yt"><youtube used="yes"><videos>abc</videos></youtube>)"
            uR"(</brickval><brickval uid="vm"><vimeo used="yes">)"
            uR"(<videos>https://player.vimeo.com/video/42</videos></vimeo></brickval>)"
            uR"(</brickvals></item></items></data></topic>)"_s);
        UseDefaultLayout(*site->FNewTheme);
        site->FDirOutput = filePath(u"out"_s) + u'/';
        QDir().mkpath(site->FDirOutput);
        site->SetComplyToGDPR(true);
        site->SetShowCookieConsent(true);
        site->SetUseCustomCookieConsent(true);
        site->SetUseGoTopButton(false);
    }
    void TearDown() override
    {
        gen.reset();
        site.reset();
        SiteTest::TearDown();
    }
    // Exactly the services named take part, those in off waiting for the visitor's yes. YouTube
    // and Vimeo wait; Twitter is on until refused.
    void useServices(bool ga = false)
    {
        site->SetUseCustomCookieGoogleAnalytics(ga);
        site->SetUseCustomCookieFacebook(false);
        site->SetUseCustomCookieTwitter(true);
        site->SetDisableTwitter(false);
        site->SetUseCustomCookieYouTube(true);
        site->SetUseCustomCookieVimeo(true);
    }
    void messages(const QString &lines)
    {
        site->FML_LC_SiteUsr = lines;
        site->FML_LC_SiteDef = lines;
    }
    void setTracing(bool on) { main.Settings().WriteBool(u"DEBUG"_s, u"ConsoleLog"_s, on); }
    // Generates the page in publish mode; gives its text. The consent and notice scripts are
    // written beside it.
    QString generatePage()
    {
        gen.reset();
        QFile::remove(videoScript());
        gen = std::make_unique<TQxGenerator>(*site, u"publish"_s);
        QFile file(site->GeneratePage(TQxPageRef(site->GetTopicFromUID(u"home"_s))));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    QString consentScript() const { return site->FDirOutput + u"_scripts/cookie/gdpr-ckie.js"_s; }
    QString videoScript() const { return site->FDirOutput + u"_scripts/cookie/gdpr-video-en.js"_s; }
    // The page run in a DOM with the files it links in their order: the consent script in the
    // head, jQuery and its dialogs, the notice script.
    // The prelude runs before the page.
    PageRun run(const QString &page, const QString &steps, const QString &prelude = QString())
    {
        const QString scripts = built + u"templates/scripts/"_s;
        return RunPage(page,
                       {consentScript(), scripts + u"jquery/jquery.min.js"_s,
                        scripts + u"jquery/ui/jquery.ui.min.js"_s, videoScript()},
                       kCookieRecorder + prelude, kJar + steps);
    }

    QString built;
    std::unique_ptr<TQxSite> site;
    std::unique_ptr<TQxGenerator> gen;
};

// The templates

TEST_F(ConsentTemplatesTest, Contract_EachTemplateHoldsWhatTheGeneratorReplacesOnce)
{
    const struct
    {
        const char *file;
        QStringList once;
        QStringList present;
    } templates[] = {
        {"gdpr-ckie.js",
         {u"%ckieNoSkip%"_s, u"var ckieSkipMsg=%ckieSkipMsg%;"_s},
         {u"function saveCookies("_s, u"function addSkipCkieLink("_s, u"function openDlgCookies("_s,
          u"function ignoreCookies("_s, u"var ckieDlg=null;"_s,
          u"Cookies=Cookies.withAttributes({path:\"/\",sameSite:\"Lax\"});"_s}},
        {"gdpr-video.js",
         {u"youtube:\"\""_s, u"vimeo:\"\""_s, u"var dbg=false"_s},
         {u"function ckieVideoRefresh("_s}},
    };
    for (const auto &t : templates) {
        SCOPED_TRACE(t.file);
        const QString text = QString::fromUtf8(ReadBytes(SourceTemplate(QLatin1String(t.file))));
        ASSERT_FALSE(text.isEmpty());
        for (const QString &once : t.once)
            EXPECT_EQ(text.count(once, Qt::CaseInsensitive), 1) << once.toStdString();
        for (const QString &present : t.present)
            EXPECT_TRUE(text.contains(present)) << present.toStdString();
        // Tabs only indent: the compaction removes every one of them.
        static const QRegularExpression tabAfterText(u"[^\t\n]\t"_s);
        EXPECT_FALSE(text.contains(tabAfterText));
    }
    // The placeholders are the only ones, and the consent template has no line comment: nothing
    // removes one before its line breaks go.
    const QString consent = QString::fromUtf8(ReadBytes(SourceTemplate(u"gdpr-ckie.js"_s)));
    EXPECT_EQ(consent.count(u"%ckie"_s, Qt::CaseInsensitive), 2);
    EXPECT_EQ(LineComments(consent), QStringList());

    // Laid, the consent template follows the cookie library, so that Cookies is there first.
    const QByteArray library = ReadBytes(
        TestSourceDir() + QStringLiteral("/../data/node_modules/js-cookie/dist/js.cookie.min.js"));
    ASSERT_FALSE(library.isEmpty());
    EXPECT_EQ(ReadBytes(built + u"templates/scripts/cookie/gdpr-ckie.js"_s),
              library + ReadBytes(SourceTemplate(u"gdpr-ckie.js"_s)));
    for (const char *sibling : {"gdpr-video.js", "gdpr-video.css", "gdpr-ckie.css"})
        EXPECT_TRUE(
            QFileInfo::exists(built + u"templates/scripts/cookie/"_s + QLatin1String(sibling)))
            << sibling;
}

TEST_F(ConsentTemplatesTest, NodeCheck_TemplatesAndTheScriptsMadeFromThemWithHostileTexts)
{
    // The consent template is a script once its placeholders hold their values.
    QString filled = QString::fromUtf8(ReadBytes(SourceTemplate(u"gdpr-ckie.js"_s)));
    filled.replace(u"%ckieNoSkip%"_s, u"-1"_s).replace(u"%ckieSkipMsg%"_s, u"\"\""_s);
    QStringList scripts{QString::fromUtf8(ReadBytes(SourceTemplate(u"gdpr-video.js"_s))), filled};
    QStringList what{u"video template"_s, u"consent template"_s};

    useServices(true);
    site->SetUseCustomCookieReCaptcha(true);
    site->SetDisplaySkipCookies(3);
    const QString custom = main.dataDir + u"locale/gdpr-en.custom.txt"_s;
    for (const HostileValue &hostile : HostileValues()) {
        const QString v = hostile.value;
        site->SetCookieBoxTitle(v);
        site->SetCookieBoxIntro(v);
        site->SetCookieBoxEndText(v);
        site->SetCookieBoxSelectAllBtn(v);
        site->SetCookieBoxUnselectAllBtn(v);
        site->SetCookieBoxAcceptBtn(v);
        site->SetCookieBoxSelectAllStyle(v);
        site->SetCookieBoxUnselectAllStyle(v);
        site->SetCookieBoxAcceptStyle(v);
        site->SetCookieBoxTitleColor(v);
        site->SetCookieBoxTitleBkgColor(v);
        site->SetCookieYouTubeTitle(v);
        site->SetCookieYouTubeText(v);
        site->SetReCaptchaPubKey(v);
        messages(u"Continue without accepting cookies="_s + QString(v).remove(u'\r').remove(u'\n'));
        QString line = v;
        line.replace(u'\r', u' ').replace(u'\n', u' ');
        QByteArray ini = "[Video]\r\n";
        for (const char *key : {"EMBED", "EXT", "BTN-TITLE", "BTN-LABEL"})
            ini += QByteArray(key) + '=' + line.toUtf8() + "\r\n";
        for (const char *section : {"YouTube", "Vimeo"})
            ini += "[" + QByteArray(section) + "]\r\nSUBTITLE=" + line.toUtf8() +
                   "\r\nTEXT=" + line.toUtf8() + "\r\n";
        WriteBytes(custom, ini);
        for (const bool traced : {false, true}) {
            setTracing(traced);
            ASSERT_FALSE(generatePage().isEmpty());
            const QString label = QLatin1String(hostile.what) + (traced ? u" traced"_s : QString());
            scripts << QString::fromUtf8(ReadBytes(consentScript()))
                    << QString::fromUtf8(ReadBytes(videoScript()));
            what << u"consent script, "_s + label << u"video script, "_s + label;
        }
    }
    const QStringList errors = SyntaxErrors(scripts);
    ASSERT_EQ(errors.size(), scripts.size()) << errors.value(0).toStdString();
    for (qsizetype i = 0; i < scripts.size(); ++i) {
        EXPECT_EQ(errors[i], QString()) << what[i].toStdString();
        EXPECT_FALSE(scripts[i].isEmpty()) << what[i].toStdString();
    }
}

// The values arrive as the visitor sees them: the dialog's labels, the skip link, the notices of
// the players and the captcha key. One page runs the scripts made for each value in turn, each
// with its own dialog and player.
TEST_F(ConsentTemplatesTest, HostileTexts_ShowAsTheyWereTyped)
{
    useServices();
    site->SetUseCustomCookieReCaptcha(true);
    site->SetDisplaySkipCookies(2);
    site->SetCookieBoxIntro(QString());
    site->SetCookieBoxEndText(QString());
    const QString custom = main.dataDir + u"locale/gdpr-en.custom.txt"_s;
    QJsonArray cases;
    QString page;
    QStringList values;
    for (const HostileValue &hostile : HostileValues()) {
        // Labels and INI values are one line; a ";}" of them the compaction shortens.
        QString v = hostile.value;
        v.replace(u'\r', u' ').replace(u'\n', u' ').replace(u";}"_s, u"}"_s);
        values << v;
        site->SetCookieBoxAcceptBtn(v);
        site->SetCookieBoxSelectAllBtn(v + u" all"_s);
        site->SetReCaptchaPubKey(v);
        messages(u"Continue without accepting cookies="_s + v);
        WriteBytes(custom, "[Video]\r\nEMBED=%s\r\nBTN-LABEL=" + v.toUtf8() +
                               "\r\n[YouTube]\r\nTEXT=" + v.toUtf8() + "\r\n");
        page = generatePage();
        const qsizetype dialog = page.indexOf(u"<div id=\"dlgcookies\""_s);
        ASSERT_GE(dialog, 0);
        cases.append(QJsonObject{{u"dialog"_s, page.mid(dialog)},
                                 {u"consent"_s, QString::fromUtf8(ReadBytes(consentScript()))},
                                 {u"video"_s, QString::fromUtf8(ReadBytes(videoScript()))}});
    }
    const PageRun r = run(
        page, u"var cases = "_s +
                  QString::fromUtf8(QJsonDocument(cases).toJson(QJsonDocument::Compact)) + uR"JS(;
        return cases.map(function (c) {
          if ($('#dlgcookies').hasClass('ui-dialog-content')) $('#dlgcookies').dialog('destroy');
          $('#dlgcookies, .ckie-video, iframe, .g-recaptcha').remove();
          document.body.insertAdjacentHTML('beforeend', c.dialog + '<div><iframe ' +
              'data-ckie="youtube" data-ckie-src="https://www.youtube.com/embed/abc">' +
              '</iframe></div>' +
              '<div class="recaptcha-wall"></div>');
          window.eval(c.consent);
          window.eval(c.video);
          openDlgCookies();
          setCookieConsent('recaptcha', 1);
          var notice = document.querySelector('.ckie-video-youtube');
          return {
            buttons: $('.ui-dialog-buttonpane button').map(function () {
              return $(this).text(); }).get(),
            skip: $('.ckie-skip').text(),
            notice: notice ? notice.querySelector('p').textContent : null,
            play: notice ? notice.querySelector('button').textContent : null,
            key: $('.g-recaptcha').attr('data-sitekey') };
        });)JS"_s);
    ASSERT_TRUE(r.ran) << r.error.toStdString();
    EXPECT_EQ(r.errors, QStringList());
    const QJsonArray shown = r.result.toArray();
    ASSERT_EQ(shown.size(), values.size());
    for (qsizetype i = 0; i < values.size(); ++i) {
        const QString &v = values[i];
        SCOPED_TRACE(v.toStdString());
        const QJsonObject o = shown[i].toObject();
        EXPECT_EQ(o[u"buttons"_s].toArray(), (QJsonArray{v + u" all"_s, v}));
        EXPECT_EQ(o[u"skip"_s].toString(), v);
        EXPECT_EQ(o[u"notice"_s].toString(), v);
        EXPECT_EQ(o[u"play"_s].toString(), v);
        // A site key never holds a double quote: the setting drops them.
        EXPECT_EQ(o[u"key"_s].toString(), QString(v).remove(u'"'));
    }
}

// The choices of the visitor

TEST_F(ConsentTemplatesTest, Choices_AcceptRefuseAndSwitchesSetTheServiceCookies)
{
    useServices();
    site->SetDisplaySkipCookies(3);
    const QString page = generatePage();
    const struct
    {
        const char *what;
        QString steps;
        QJsonObject cookies;
        bool barShown;
    } cases[] = {
        {"the bar's accept button accepts every service",
         u"$('#cookieconsent button').click();"_s,
         {{u"cookieconsent"_s, u"1"_s},
          {u"ckieall"_s, u"1"_s},
          {u"twitter"_s, u"1"_s},
          {u"youtube"_s, u"1"_s},
          {u"vimeo"_s, u"1"_s}},
         false},
        {"the bar's skip link refuses them",
         u"if ($('#cookieconsent a').last()[0].onclick() !== false) throw 'navigates';"_s,
         {{u"cookieconsent"_s, u"1"_s}, {u"twitter"_s, u"-1"_s}},
         false},
        {"the dialog's switches save one by one",
         u"openDlgCookies(); $('#cksw-youtube')[0].checked = true;"
         u"$('#cksw-twitter')[0].checked = false;"
         u"$('.ui-dialog-buttonpane button').last().click();"_s,
         {{u"cookieconsent"_s, u"1"_s}, {u"twitter"_s, u"-1"_s}, {u"youtube"_s, u"1"_s}},
         false},
        {"the dialog's skip link refuses them and closes it",
         u"openDlgCookies(); $('.ckie-skip').click();"
         u"if ($('#dlgcookies').dialog('isOpen')) throw 'still open';"_s,
         {{u"cookieconsent"_s, u"1"_s}, {u"twitter"_s, u"-1"_s}},
         false},
        {"opening and closing the dialog records nothing",
         u"openDlgCookies(); $('#dlgcookies').dialog('close');"_s,
         {},
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const PageRun r = run(page, c.steps + uR"JS(
            var bar = $('#cookieconsent');
            return { jar: jar(), bar: bar.length && bar.css('display') !== 'none' ? 1 : 0,
                     writes: __cookieWrites };)JS"_s);
        ASSERT_TRUE(r.ran) << r.error.toStdString();
        EXPECT_EQ(r.errors, QStringList());
        const QJsonObject o = r.result.toObject();
        EXPECT_EQ(o[u"jar"_s].toObject(), c.cookies);
        EXPECT_EQ(o[u"bar"_s].toInt(), c.barShown ? 1 : 0);
        // Every cookie is the whole site's and stays on the site's own links.
        for (const QJsonValue &write : o[u"writes"_s].toArray()) {
            EXPECT_TRUE(write.toString().contains(u"; path=/"_s)) << write.toString().toStdString();
            EXPECT_TRUE(write.toString().contains(u"; sameSite=Lax"_s))
                << write.toString().toStdString();
        }
    }
}

TEST_F(ConsentTemplatesTest, Choices_AcceptingAServiceThatWaitsReloadsThePageButRefusingDoesNot)
{
    // Google Analytics waits for the visitor's yes by default: only a page loaded anew runs it.
    useServices(true);
    site->SetDisplaySkipCookies(1);
    const QString page = generatePage();
    const PageRun accepted = run(page, u"$('#cookieconsent button').click(); return jar();"_s);
    ASSERT_TRUE(accepted.ran) << accepted.error.toStdString();
    EXPECT_EQ(accepted.result.toObject()[u"ga"_s].toString(), u"1"_s);
    ASSERT_EQ(accepted.errors.size(), 1);
    EXPECT_TRUE(accepted.errors[0].contains(u"navigation"_s)) << accepted.errors[0].toStdString();

    const PageRun refused = run(page, u"$('#cookieconsent a').last().click(); return jar();"_s);
    ASSERT_TRUE(refused.ran) << refused.error.toStdString();
    EXPECT_EQ(refused.errors, QStringList());
    EXPECT_EQ(refused.result.toObject(),
              (QJsonObject{{u"cookieconsent"_s, u"1"_s}, {u"twitter"_s, u"-1"_s}}));
}

TEST_F(ConsentTemplatesTest, SkipLink_InTheDialogOnlyWhenTheSiteAsksForIt)
{
    useServices();
    for (const int skip : {0, 1, 2, 3}) {
        SCOPED_TRACE(skip);
        site->SetDisplaySkipCookies(skip);
        const PageRun r = run(generatePage(), uR"JS(
            openDlgCookies(); openDlgCookies(); addSkipCkieLink();
            return $('.ui-dialog-buttonpane .ckie-skip').length;)JS"_s);
        ASSERT_TRUE(r.ran) << r.error.toStdString();
        EXPECT_EQ(r.errors, QStringList());
        EXPECT_EQ(r.result.toInt(), skip & 2 ? 1 : 0);
    }
}

// The players

// A player keeps its address aside until the visitor gives the consent it waits for: its
// service's where the dialog lists it, else the consent as a whole. Its notice stands in its
// place until then.
TEST_F(ConsentTemplatesTest, Players_WaitBehindTheirNoticeUntilTheirConsentIsGiven)
{
    useServices();
    site->SetUseCustomCookieVimeo(false);
    const QString page = generatePage();
    const QString state = uR"JS(
        function state() {
          return { frames: $('iframe').map(function () { return this.getAttribute('src'); }).get(),
                   notices: $('.ckie-video').map(function () { return this.className; }).get() };
        }
    )JS"_s;
    // The players' addresses as the page keeps them aside; none has one of its own.
    QStringList frames;
    static const QRegularExpression frame(u"<iframe [^>]*data-ckie-src=\"([^\"]*)\""_s);
    for (auto m = frame.globalMatch(page); m.hasNext();)
        frames << m.next().captured(1).replace(u"&amp;"_s, u"&"_s);
    ASSERT_EQ(frames.size(), 2);
    ASSERT_TRUE(frames[0].contains(u"youtube.com/embed/abc"_s)) << frames[0].toStdString();
    EXPECT_FALSE(page.contains(u"<iframe class=\"element-to-stretch\" width=\"100%\" "
                               "height=\"100%\" src="_s));
    const QString youtubeNotice = u"ckie-video ckie-video-youtube"_s;
    const QString vimeoNotice = u"ckie-video ckie-video-vimeo"_s;
    const QJsonObject waiting{{u"frames"_s, QJsonArray{}},
                              {u"notices"_s, QJsonArray{youtubeNotice, vimeoNotice}}};
    const QJsonObject youtubePlays{{u"frames"_s, QJsonArray{frames[0]}},
                                   {u"notices"_s, QJsonArray{vimeoNotice}}};
    const QJsonObject playing{{u"frames"_s, QJsonArray{frames[0], frames[1]}},
                              {u"notices"_s, QJsonArray{}}};
    const struct
    {
        const char *what;
        QString prelude, steps;
        QJsonObject before, after;
    } cases[] = {
        // Vimeo takes no part in the dialog: it waits for a yes to everything.
        {"YouTube's notice button",
         {},
         u"$('.ckie-video-youtube button').click();"_s,
         waiting,
         youtubePlays},
        {"Vimeo's notice button",
         {},
         u"$('.ckie-video-vimeo button').click();"_s,
         waiting,
         playing},
        {"the bar", {}, u"$('#cookieconsent button').click();"_s, waiting, playing},
        {"a refusal", {}, u"ignoreCookies();"_s, waiting, waiting},
        {"a yes to YouTube given on an earlier page",
         u"document.cookie='youtube=1';"_s,
         {},
         youtubePlays,
         youtubePlays},
        {"a yes to everything given on an earlier page",
         u"document.cookie='youtube=1';document.cookie='ckieall=1';"_s,
         {},
         playing,
         playing},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const PageRun r = run(page,
                              state + u"var before = state();"_s + c.steps +
                                  u"return { before: before, after: state() };"_s,
                              c.prelude);
        ASSERT_TRUE(r.ran) << r.error.toStdString();
        EXPECT_EQ(r.errors, QStringList());
        EXPECT_EQ(r.result.toObject()[u"before"_s].toObject(), c.before);
        EXPECT_EQ(r.result.toObject()[u"after"_s].toObject(), c.after);
    }
}

} // namespace uqxConsentTemplates_test
