#include "generator/pages/uqxContentRules.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKUtilsTextFile.h"
#include "generator/pages/uqxPageLibraries.h"
#include "generator/pages/uqxPagePhases.h"
#include "generator/pages/uqxPageRun.h"
#include "generator/uqxDesignKey.h"

#include "support/FileBytes.h"
#include "support/HostileValues.h"
#include "support/MarkupCheck.h"
#include "support/PageRun.h"
#include "support/ParagraphFixture.h"
#include "support/ThemeFixture.h"
#include "support/ZanvoTest.h"

#include <QDir>
#include <QJsonArray>
#include <QRegularExpression>
#include <QScopeGuard>

namespace uqxRulesPage_test {

using namespace Qt::StringLiterals;

// A frame with every marker the merge fills, a head style block and a footer that shows the
// privacy placeholder.
const QString Frame = u"<!DOCTYPE html><html><head><title>t</title><!--PRELOAD-->"
                      u"<!--CSS-INCLUDES--><style>p{color:red}</style></head>"
                      u"<body><div id=\"page\"><!--topic--></div>"
                      u"<footer><p>%QX-PRIVACY%</p></footer>"
                      u"<!--JS-INCLUDES--><!--JS-DOCCODE--><!--JS-DOCREADY--></body></html>"_s;

class RulesPageTest : public ParagraphTest
{
protected:
    // A one-topic site in mode whose pages need no icon font of their own.
    void openSite(const char *mode)
    {
        open(Topic(u"page"_s, {}, {}), QLatin1String(mode));
        UseDefaultLayout(*site->FNewTheme);
        site->SetUseGoTopButton(false);
        site->FDirOutput = filePath(u"out/"_s);
        QDir().mkpath(site->FDirOutput);
        setMode(QLatin1String(mode));
        page = topic;
    }
    // A merge of body (the page text, frame left out) ready for one rule to be called.
    std::unique_ptr<TQxPageMerge> start(const QString &body)
    {
        run = std::make_unique<TQxPageRun>(*gen);
        run->topic = page;
        auto m = std::make_unique<TQxPageMerge>(*run, body, filePath(u"page.html"_s), QString(),
                                                QString(), QString());
        m->Page = body;
        return m;
    }
    // Every step of the merge on body with the test's frame; the page file as written.
    QString merged(const QString &body, const QString &frame = Frame)
    {
        TQxPageRun r(*gen);
        r.topic = page;
        TQxPageMerge m(r, body, filePath(u"page.html"_s), QString(), QString(), QString());
        for (const TQxMergePhase &phase : MergePhases()) {
            if (phase.Name == std::string_view("frame"))
                m.Frame = frame;
            else
                phase.Run(m);
        }
        return QString::fromUtf8(ReadFileBytes(m.FileName));
    }
    static QString Scripts() { return ProgramServices().TemplatesDir() + u"scripts/"_s; }

    TQxPageRef page;
    std::unique_ptr<TQxPageRun> run;
};

// The entries of list that contain text.
static int Count(const QStringList &list, const QString &text)
{
    return int(std::count_if(list.begin(), list.end(),
                             [&](const QString &entry) { return entry.contains(text); }));
}

// Each rule on a page with its marker, in each mode: the files it lists once (a second call adds
// nothing) and the code it adds; a page without the marker, or a mode the rule leaves alone, gets
// nothing from it.
TEST_F(RulesPageTest, Rows_ListTheirFilesOnceAndAddTheirCode)
{
    const struct
    {
        const char *what;
        void (*rule)(TQxPageMerge &);
        QString page, ready;
        QStringList modes; // where the rule acts
        QString link, script, code;
    } rows[] = {
        {"introduction buttons",
         QxRules::IntroductionButtons,
         {},
         {},
         {"design", "preview", "publish"},
         {},
         {},
         u"$(\".btn\").css({margin:\"8px\"});"_s},
        {"dialog sheet",
         QxRules::DialogStyleSheet,
         u"<div class=\"x.ui-dialog-titlebar\"></div>"_s,
         {},
         {"preview", "publish"},
         u"<link rel=\"stylesheet\" href=\"_scripts/jquery/ui/jquery.ui.css\">"_s,
         {},
         {}},
        {"lightbox by code",
         QxRules::Lightbox,
         {},
         u"$(\"a\").colorbox();"_s,
         {"design", "preview", "publish"},
         u"<link rel=\"stylesheet\" media=\"screen\" href=\"_scripts/colorbox/colorbox.css\">"_s,
         u"<script src=\"_scripts/colorbox/jquery.colorbox-min.js\"></script>"_s,
         {}},
        {"lightbox by slide show",
         QxRules::Lightbox,
         {},
         u"runSS();"_s,
         {"design", "preview", "publish"},
         u"colorbox.css"_s,
         u"jquery.colorbox-min.js"_s,
         {}},
        {"lightbox by terms link",
         QxRules::Lightbox,
         u"<a class='tos cboxElement' href='x'>t</a>"_s,
         {},
         {"design", "preview", "publish"},
         u"colorbox.css"_s,
         u"jquery.colorbox-min.js"_s,
         u"$(\".tos\").colorbox({width:\"80%\",height:\"80%\",iframe:true,transition:\"none\"});"_s},
        {"dropdowns",
         QxRules::Dropdowns,
         u"<a class=\"dropdown-toggle\">m</a>"_s,
         {},
         {"design", "preview", "publish"},
         {},
         {},
         u"$(\".dropdown-toggle\").dropdown();"_s},
        {"icon font",
         QxRules::IconFont,
         u"<i class=\"fa fa-home\"></i>"_s,
         {},
         {"design", "preview", "publish"},
         u"<link rel=\"stylesheet\" href=\"_scripts/bootstrap/css/font-awesome.min.css\">"_s,
         {},
         {}},
        {"theme sheet",
         QxRules::ThemeStyleSheet,
         {},
         {},
         {"design", "preview", "publish"},
         u"<link rel=\"stylesheet\" href=\"_frame/style.css\">"_s,
         {},
         {}},
        {"google maps",
         QxRules::GoogleMaps,
         u"<script>new google.maps.Map(x);</script>"_s,
         {},
         {"design", "preview", "publish"},
         {},
         u"maps.google.com/maps/api/js\""_s,
         {}},
        {"google maps by code",
         QxRules::GoogleMaps,
         {},
         u"new google.maps.Map(x);"_s,
         {"design", "preview", "publish"},
         {},
         u"maps.google.com/maps/api/js\""_s,
         {}},
    };
    for (const auto &row : rows) {
        for (const char *mode : {"design", "preview", "publish"}) {
            SCOPED_TRACE(std::string(row.what) + " " + mode);
            openSite(mode);
            site->SetSiteIntroPageUID(u"t1"_s);
            setMode(QLatin1String(mode));
            const bool acts = row.modes.contains(QLatin1String(mode));
            // The introduction page keeps the bare look; the theme sheet is tried on another.
            if (row.rule == QxRules::ThemeStyleSheet)
                site->SetSiteIntroPageUID(QString());

            auto m = start(u"<p>plain</p>"_s);
            const QStringList links = m->Links, scripts = m->Scripts;
            // Design pages always load the lightbox and the icon font.
            const bool always = row.rule == QxRules::IntroductionButtons ||
                                row.rule == QxRules::ThemeStyleSheet ||
                                (std::string_view(mode) == "design" &&
                                 (row.rule == QxRules::Lightbox || row.rule == QxRules::IconFont));
            if (!always) {
                row.rule(*m);
                EXPECT_EQ(m->Links, links);
                EXPECT_EQ(m->Scripts, scripts);
                EXPECT_EQ(gen->FGP_DocReadyJs, QString());
            }

            m = start(u"<p>"_s + row.page + u"</p>"_s);
            gen->FGP_DocReadyJs = row.ready;
            row.rule(*m);
            row.rule(*m);
            if (!row.link.isEmpty()) {
                EXPECT_EQ(Count(m->Links, row.link), acts ? 1 : 0)
                    << m->Links.join(u'\n').toStdString();
            }
            if (!row.script.isEmpty()) {
                // A design page's scripts carry its key as their nonce.
                QString script = row.script;
                script.replace(u"<script "_s, u"<script"_s + ScriptNonce(*gen) + u' ');
                EXPECT_EQ(Count(m->Scripts, script), acts ? 1 : 0)
                    << m->Scripts.join(u'\n').toStdString();
            }
            if (!row.code.isEmpty()) {
                EXPECT_EQ(gen->FGP_DocReadyJs.count(row.code), acts ? 2 : 0)
                    << gen->FGP_DocReadyJs.toStdString();
            }
            gen->FGP_DocReadyJs.clear();
        }
    }
}

// The page's own rules, run in the table's order on a page that asks for all of them, list their
// files in that order.
TEST_F(RulesPageTest, Rows_ListInTheTablesOrder)
{
    openSite("publish");
    site->SetUseSubscribePopup(true);
    setMode(u"publish"_s);
    gen->FGP_DocReadyJs = u"$(\".box\").colorbox();new google.maps.Map(m);"_s;
    auto m = start(u"<div class=\"x.ui-dialog-titlebar\"></div><i class=\"fa fa-home\"></i>"
                   u"<div class=\"lfmap\"></div><style>p{}</style></body></html>"_s);
    AddContentScripts(*m);
    const QStringList links = {u"jquery/ui/jquery.ui.css"_s, u"colorbox/colorbox.css"_s,
                               u"font-awesome.min.css"_s, u"_frame/style.css"_s,
                               u"leaflet/leaflet.css"_s};
    const QStringList scripts = {u"colorbox/jquery.colorbox-min.js"_s,
                                 u"jquery/ui/jquery.ui.min.js"_s, u"leaflet/leaflet.js"_s,
                                 u"maps.google.com/maps/api/js"_s};
    for (const auto &[list, order] : {std::pair(m->Links, links), std::pair(m->Scripts, scripts)}) {
        qsizetype at = -1;
        for (const QString &file : order) {
            SCOPED_TRACE(file.toStdString());
            const auto found = std::find_if(list.begin(), list.end(), [&](const QString &entry) {
                return entry.contains(file);
            });
            ASSERT_NE(found, list.end()) << list.join(u'\n').toStdString();
            EXPECT_EQ(Count(list, file), 1);
            EXPECT_GT(found - list.begin(), at);
            at = found - list.begin();
        }
    }
    // The subscribe pop-up ends the page's body.
    EXPECT_TRUE(m->Page.contains(u"</form></div></body>"_s)) << m->Page.right(300).toStdString();
    EXPECT_TRUE(m->Page.endsWith(u"</html>"_s));
}

// Rows that only act on a real topic, or on one that is not the introduction page.
TEST_F(RulesPageTest, IntroductionPage_GetsItsButtonsSpacedAndNoThemeSheet)
{
    openSite("preview");
    site->SetSiteIntroPageUID(u"t1"_s);
    auto m = start(u"<p>x</p>"_s);
    QxRules::ThemeStyleSheet(*m);
    QxRules::IntroductionButtons(*m);
    EXPECT_EQ(m->Links, QStringList());
    EXPECT_EQ(gen->FGP_DocReadyJs, u"$(\".btn\").css({margin:\"8px\"});"_s);

    // A special page is no topic: neither.
    gen->FGP_DocReadyJs.clear();
    page = TQxPageRef::Special(2);
    m = start(u"<p>x</p>"_s);
    QxRules::ThemeStyleSheet(*m);
    QxRules::IntroductionButtons(*m);
    EXPECT_EQ(m->Links, QStringList());
    EXPECT_EQ(gen->FGP_DocReadyJs, QString());

    // Another page is no introduction page.
    page = topic;
    site->SetSiteIntroPageUID(u"other"_s);
    m = start(u"<p>x</p>"_s);
    QxRules::IntroductionButtons(*m);
    EXPECT_EQ(gen->FGP_DocReadyJs, QString());
}

// The frame links the theme sheet already: a page links it once, among its files after the
// libraries' sheets (where it restyles them), with the frame's query; the introduction page keeps
// the frame's link.
TEST_F(RulesPageTest, ThemeStyleSheet_LinkedOnceAfterTheLibraries)
{
    QString frame = Frame;
    frame.replace(u"<!--CSS-INCLUDES-->"_s,
                  u"<link href=\"_frame/style.css?dummy=Ab1\" rel=\"stylesheet\">"
                  u"<!--CSS-INCLUDES-->"_s);
    const QRegularExpression sheetLink(u"<link[^>]*_frame/style\\.css[^>]*>"_s);
    for (const char *mode : {"preview", "publish"}) {
        SCOPED_TRACE(mode);
        openSite(mode);
        const QString page = merged(u"<p><i class=\"fa fa-home\"></i></p>"_s, frame);
        QStringList found;
        for (auto it = sheetLink.globalMatch(page); it.hasNext();)
            found << it.next().captured();
        EXPECT_EQ(found,
                  QStringList{u"<link rel=\"stylesheet\" href=\"_frame/style.css?dummy=Ab1\">"_s});
        EXPECT_GT(page.indexOf(u"_frame/style.css"_s), page.indexOf(u"font-awesome.min.css"_s));

        site->SetSiteIntroPageUID(u"t1"_s);
        const QString intro = merged(u"<p>x</p>"_s, frame);
        EXPECT_EQ(intro.count(u"_frame/style.css"_s), 1);
        EXPECT_TRUE(
            intro.contains(u"<link href=\"_frame/style.css?dummy=Ab1\" rel=\"stylesheet\">"_s));
    }
}

TEST_F(RulesPageTest, IconFont_ForTheGoTopButtonTheCheckoutAndTheSitesChoiceOfCopy)
{
    openSite("preview");
    auto m = start(u"<p>x</p>"_s);
    QxRules::IconFont(*m);
    EXPECT_EQ(m->Links, QStringList());

    site->SetUseGoTopButton(true);
    m = start(u"<p>x</p>"_s);
    QxRules::IconFont(*m);
    EXPECT_EQ(
        m->Links,
        QStringList{
            u"<link rel=\"stylesheet\" href=\"_scripts/bootstrap/css/font-awesome.min.css\">"_s});

    site->SetUseGoTopButton(false);
    page = TQxPageRef::Special(1);
    m = start(u"<p>x</p>"_s);
    QxRules::IconFont(*m);
    EXPECT_EQ(Count(m->Links, u"font-awesome.min.css"_s), 1);

    // The public copy of the laid version, which the browser takes only when its bytes match.
    site->SetUseExternalFontLibrairies(true);
    setMode(u"publish"_s);
    m = start(u"<p>x</p>"_s);
    QxRules::IconFont(*m);
    ASSERT_EQ(m->Links.size(), 1);
    EXPECT_TRUE(m->Links[0].contains(u"href=\""_s + FontAwesomeAddress(*gen) +
                                     u"\" integrity=\""_s + FontAwesomeIntegrity() +
                                     u"\" crossorigin=\"anonymous\""_s))
        << m->Links[0].toStdString();
}

// The new-window links of a page, tag by tag.
TEST_F(RulesPageTest, NewWindowLinks_GetNoopenerWhereverTheirRelStands)
{
    const struct
    {
        QString in, out;
    } cases[] = {
        {u"<a href=\"x\" target=\"_blank\">a</a>"_s,
         u"<a href=\"x\" target=\"_blank\" rel=\"noopener\">a</a>"_s},
        {u"<a href=\"x\" target=\"_blank\" rel=\"nofollow\">a</a>"_s,
         u"<a href=\"x\" target=\"_blank\" rel=\"noopener nofollow\">a</a>"_s},
        // A rel before the target gets the value; the tag never gets a second rel.
        {u"<a rel=\"nofollow\" href=\"x\" target=\"_blank\">a</a>"_s,
         u"<a rel=\"noopener nofollow\" href=\"x\" target=\"_blank\">a</a>"_s},
        {u"<a href='x' rel='nofollow' target=\"_blank\">a</a>"_s,
         u"<a href='x' rel='noopener nofollow' target=\"_blank\">a</a>"_s},
        {u"<a target=\"_blank\" rel=\"noreferrer noopener\">a</a>"_s,
         u"<a target=\"_blank\" rel=\"noreferrer noopener\">a</a>"_s},
        {u"<form action=\"s\" target=\"_blank\"><a target=\"_blank\" href=\"y\">b</a></form>"_s,
         u"<form action=\"s\" target=\"_blank\" rel=\"noopener\"><a target=\"_blank\" href=\"y\" "
         u"rel=\"noopener\">b</a></form>"_s},
        {u"<a target=\"_self\" href=\"x\">a</a>"_s, u"<a target=\"_self\" href=\"x\">a</a>"_s},
        // Markup shown as text is left as written.
        {u"<p>&lt;a target=\"_blank\"&gt;</p>"_s, u"<p>&lt;a target=\"_blank\"&gt;</p>"_s},
    };
    for (const char *mode : {"design", "preview", "publish"}) {
        openSite(mode);
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(mode) + " " + c.in.toStdString());
            auto m = start(c.in);
            QxRules::NewWindowLinks(*m);
            EXPECT_EQ(m->Page, std::string_view(mode) == "design" ? c.in : c.out);
        }
    }
}

// The privacy placeholder: a plain link in the footer, the lightbox elsewhere, plain text on a
// site without the personal-data rules; the label shown as the site's messages hold it.
TEST_F(RulesPageTest, PrivacyLink_PlainInTheFooterAndTextWithoutGDPR)
{
    const QString body = u"<p>Read %QX-PRIVACY% first</p>"_s;
    for (const bool gdpr : {true, false}) {
        SCOPED_TRACE(gdpr);
        openSite("publish");
        site->FML_LC_SiteUsr =
            u"Privacy policy (%QX-PRIVACY%)=Our \"privacy\" <policy> %QX-PRIVACY%\r\n"_s;
        site->FML_LC_SiteDef = site->FML_LC_SiteUsr;
        site->SetComplyToGDPR(gdpr);
        setMode(u"publish"_s);
        // Shown as written: no backslash before its quotes, its markup characters as text, and
        // the placeholder in it not filled in again.
        const QString label = u"Our \"privacy\" &lt;policy&gt; %QX-PRIVACY%"_s;
        const QString target = gen->PageFN(TQxPageRef::Special(5));
        const QString page = merged(body);
        if (gdpr) {
            EXPECT_TRUE(page.contains(u"<p>Read <a href='"_s + target +
                                      u"?qxtheme=no' class='tos cboxElement' rel='nofollow'>"_s +
                                      label + u"</a> first</p>"_s))
                << page.toStdString();
            EXPECT_TRUE(page.contains(u"<footer><p><a href='"_s + target + u"' rel='nofollow'>"_s +
                                      label + u"</a></p></footer>"_s))
                << page.toStdString();
            // The lightbox that shows it.
            EXPECT_EQ(page.count(u"colorbox.css"_s), 1);
            EXPECT_TRUE(page.contains(u"$(\".tos\").colorbox("_s));
        } else {
            EXPECT_TRUE(page.contains(u"<p>Read "_s + label + u" first</p>"_s))
                << page.toStdString();
            EXPECT_TRUE(page.contains(u"<footer><p>"_s + label + u"</p></footer>"_s))
                << page.toStdString();
            EXPECT_FALSE(page.contains(u"<a href"_s));
            EXPECT_FALSE(page.contains(u"colorbox"_s));
        }
        const MarkupReport report = CheckMarkup(page);
        ASSERT_TRUE(report.ran) << report.error.toStdString();
        EXPECT_EQ(report.problems, QStringList());
    }
}

// The lightbox's sheet is preloaded on published pages that preload; the marker goes otherwise.
TEST_F(RulesPageTest, Lightbox_PreloadsItsSheetOnlyWhenPublishedWithPreload)
{
    for (const char *mode : {"design", "preview", "publish"}) {
        for (const bool preload : {false, true}) {
            SCOPED_TRACE(std::string(mode) + (preload ? " preload" : ""));
            openSite(mode);
            site->SetUsePreload(preload);
            WriteBytes(site->FDirOutput + u"_scripts/colorbox/colorbox.css"_s,
                       "a{background:url(f.woff2)}");
            setMode(QLatin1String(mode));
            auto m = start(u"<head><!--PRELOAD--></head><body><a class=\"tos cboxElement\">t</a>"
                           u"<!--PRELOAD--></body>"_s);
            QxRules::Lightbox(*m);
            const bool links = preload && std::string_view(mode) == "publish";
            EXPECT_EQ(m->Page.count(u"<!--PRELOAD-->"_s), 1);
            // The sheet and the font it uses, in the head.
            const QString head = m->Page.left(m->Page.indexOf(u"</head>"_s));
            if (links)
                EXPECT_EQ(head, u"<head><link rel=\"preload\" href=\"_scripts/colorbox/f.woff2\" "
                                u"as=\"font\" type=\"font/woff2\" crossorigin>"
                                u"<link rel=\"preload\" href=\"_scripts/colorbox/colorbox.css\" "
                                u"as=\"style\">"_s);
            else
                EXPECT_EQ(head, u"<head>"_s);
        }
    }
}

// A custom head that links the lightbox's sheet keeps its place; the rule adds no second link.
TEST_F(RulesPageTest, Lightbox_CustomHeadSheetStaysWhereItWas)
{
    openSite("preview");
    topic->SetCustomHEAD(u"<meta name=\"a\" content=\"1\">\r\n"
                         u"<link rel=\"stylesheet\" href=\"_scripts/colorbox/colorbox.css\">"_s);
    gen->FGP_DocReadyJs = u"$(\".g\").colorbox();"_s;
    const QString page = merged(u"<p>x</p>"_s);
    EXPECT_EQ(page.count(u"colorbox.css"_s), 1);
    EXPECT_TRUE(
        page.contains(u"<meta name=\"a\" content=\"1\">\r\n"
                      u"<link rel=\"stylesheet\" href=\"_scripts/colorbox/colorbox.css\">"_s))
        << page.toStdString();
    EXPECT_EQ(page.count(u"jquery.colorbox-min.js"_s), 1);
}

// The subscribe pop-up's files on previewed and published pages of a site that shows it.
TEST_F(RulesPageTest, SubscribePopup_AfterThePageWithTheDialogFiles)
{
    for (const char *mode : {"design", "preview", "publish"}) {
        SCOPED_TRACE(mode);
        openSite(mode);
        site->SetUseSubscribePopup(true);
        setMode(QLatin1String(mode));
        const QString page = merged(u"<p>x</p>"_s);
        const bool shown = std::string_view(mode) != "design";
        EXPECT_EQ(page.count(u"_scripts/jquery/ui/jquery.ui.min.js"_s), shown ? 1 : 0);
        EXPECT_EQ(page.count(u"_scripts/jquery/ui/jquery.ui.css"_s), shown ? 1 : 0);
        // The pop-up ends the page's body: after it come only the body's and the page's ends.
        EXPECT_TRUE(page.endsWith(u"</html>"_s)) << page.right(200).toStdString();
        const qsizetype popup = page.indexOf(u"<div id=\"subscribe_popup\""_s);
        EXPECT_EQ(popup >= 0, shown);
        if (shown) {
            const QString after = page.mid(page.indexOf(u"</form></div>"_s, popup) + 13);
            EXPECT_TRUE(QString(after).remove(QRegularExpression(u"\\s"_s)) == u"</body></html>"_s)
                << after.toStdString();
        }
    }
}

// The map library: the program settings' own copies when they are https addresses, else the
// laid files; the credit link opens a new tab in the paragraph's colours.
TEST_F(RulesPageTest, Leaflet_SettingsOnlyAsHttpsAddresses)
{
    TCustomIniFile &settings = ProgramServices().Settings();
    const auto cleared = qScopeGuard([&] { settings.EraseSection(u"Leaflet"_s); });
    const struct
    {
        QString css, script;
        QString link, element;
    } cases[] = {
        {{},
         {},
         u"<link rel=\"stylesheet\" href=\"_scripts/leaflet/leaflet.css\">"_s,
         u"<script src=\"_scripts/leaflet/leaflet.js\"></script>"_s},
        {u"https://maps.example/l.css?a=1&b=2"_s, u"https://maps.example/l.js"_s,
         u"<link rel=\"stylesheet\" href=\"https://maps.example/l.css?a=1&amp;b=2\">"_s,
         u"<script src=\"https://maps.example/l.js\"></script>"_s},
        {u"http://maps.example/l.css"_s, u"javascript:alert(1)"_s,
         u"<link rel=\"stylesheet\" href=\"_scripts/leaflet/leaflet.css\">"_s,
         u"<script src=\"_scripts/leaflet/leaflet.js\"></script>"_s},
        {u"//maps.example/l.css"_s, u"data:text/javascript,alert(1)"_s,
         u"<link rel=\"stylesheet\" href=\"_scripts/leaflet/leaflet.css\">"_s,
         u"<script src=\"_scripts/leaflet/leaflet.js\"></script>"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.css.toStdString() + " " + c.script.toStdString());
        settings.WriteString(u"Leaflet"_s, u"CSS"_s, c.css);
        settings.WriteString(u"Leaflet"_s, u"Script"_s, c.script);
        openSite("publish");
        auto m = start(u"<style>p{}</style><div class=\"lfmap\"></div>"_s);
        QxRules::LeafletMaps(*m);
        EXPECT_EQ(m->Links, QStringList{c.link});
        EXPECT_EQ(m->Scripts, QStringList{c.element});
        EXPECT_TRUE(m->Page.startsWith(u"<style>p{}.qx-para a.qx-lflnk:not(.btn){color:#000}"
                                       u".qx-para a.qx-lflnk:not(.btn):hover"
                                       u"{text-decoration:none}</style>"_s))
            << m->Page.toStdString();
    }

    // The credit link of a map as the library writes it.
    settings.EraseSection(u"Leaflet"_s);
    openSite("publish");
    auto m = start(u"<p></p>"_s);
    m->Page = u"<div class=\"lfmap\"></div>"_s;
    QxRules::LeafletMaps(*m);
    const PageRun r = RunPage(
        u"<!DOCTYPE html><html><body><div class=\"lfmap\"><a id=\"c\" "
        u"href=\"https://leafletjs.com\" "
        u"title=\"lib\">Leaflet</a><a id=\"o\" href=\"#\">other</a></div><script>"_s +
            u"$(document).ready(function(){"_s + gen->FGP_DocReadyJs +
            u"});</script></body></html>"_s,
        {Scripts() + u"jquery/jquery.min.js"_s}, QString(), uR"JS(var c = $id('c'), o = $id('o');
return [c.target, c.rel, c.title, c.className, o.target, o.className];)JS"_s);
    ASSERT_TRUE(r.ran) << r.error.toStdString();
    EXPECT_EQ(r.errors, QStringList());
    EXPECT_EQ(r.result.toArray(),
              QJsonArray({u"_blank"_s, u"noopener"_s, u""_s, u"qx-lflnk"_s, u""_s, u""_s}));
}

// The maps key joins the address only as the service writes keys.
TEST_F(RulesPageTest, GoogleMaps_KeyOnlyOfLettersDigitsAndDashes)
{
    const struct
    {
        QString key, script;
    } cases[] = {
        {u"AIza_Sy-09xyz"_s, u"maps.googleapis.com/maps/api/js?key=AIza_Sy-09xyz"_s},
        {QString(), u"maps.google.com/maps/api/js"_s},
        {u"k&callback=alert"_s, u"maps.google.com/maps/api/js"_s},
        {u"k\"x"_s, u"maps.google.com/maps/api/js"_s},
        {u"key with blank"_s, u"maps.google.com/maps/api/js"_s},
        {u"clé"_s, u"maps.google.com/maps/api/js"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        openSite("publish");
        site->SetGoogleApiKey(c.key);
        setMode(u"publish"_s);
        auto m = start(u"<script>new google.maps.Map(x)</script>"_s);
        QxRules::GoogleMaps(*m);
        EXPECT_EQ(m->Scripts,
                  QStringList{u"<script src=\""_s + gen->HTTP_S() + c.script + u"\"></script>"_s});
    }
}

// A page opened with "?qxtheme=no" in a lightbox frame hides its bars and footers and goes to
// the bookmark of its address.
TEST_F(RulesPageTest, ThemeFreeView_HidesBarsAndScrollsToTheBookmark)
{
    const struct
    {
        QString address;
        bool bare;
        QString scrolled;
    } cases[] = {
        {u"page.html"_s, false, {}},
        {u"page.html?qxtheme=no"_s, true, {}},
        {u"page.html#sec?qxtheme=no"_s, true, u"sec"_s},
        {u"page.html#box?qxtheme=no"_s, true, u"box_container"_s},
        {u"page.html#box?x=1?qxtheme=no"_s, true, u"box_container"_s},
    };
    openSite("preview");
    site->SetShowCookieConsent(true);
    site->SetUseCustomCookieConsent(true);
    site->SetLazyLoad(2);
    setMode(u"preview"_s);
    auto m = start(u"<p></p>"_s);
    QxRules::ThemeFreeView(*m);
    const QString ready = gen->FGP_DocReadyJs;
    EXPECT_TRUE(ready.contains(u"$(\"#dlgcookies\").hide();"_s));
    EXPECT_TRUE(ready.contains(u"window.addEventListener(\"scroll\",qxLzyLoad);"_s));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        const PageRun r = RunPage(
            u"<!DOCTYPE html><html><body><div id=\"toolbar1\">t</div><div id=\"dlgcookies\">d"
            u"</div><div id=\"sec\">s</div><div id=\"box\"></div><div id=\"box_container\"></div>"
            u"<div id=\"footerfat\">f</div></body></html>"_s,
            {Scripts() + u"jquery/jquery.min.js"_s}, QString(),
            u"history.replaceState(null, '', "_s + EncodeJSONString(c.address) + uR"JS();
var scrolled = [];
$.fn.offset = function () { return { top: this[0].id }; };
$.fn.animate = function (p) { scrolled.push(p.scrollTop); return this; };
)JS"_s + ready + uR"JS(
return [$('#toolbar1').css('display'), $('#footerfat').css('display'),
        $('#dlgcookies').css('display'), scrolled];)JS"_s);
        ASSERT_TRUE(r.ran) << r.error.toStdString();
        EXPECT_EQ(r.errors, QStringList());
        const QString shown = c.bare ? u"none"_s : u"block"_s;
        EXPECT_EQ(r.result.toArray(),
                  QJsonArray({shown, shown, shown,
                              c.scrolled.isEmpty() ? QJsonArray() : QJsonArray({c.scrolled})}));
    }
}

// Stored values that reach the page through these rows stay in their places, in every mode.
TEST_F(RulesPageTest, HostileStoredValues_StayInTheirPlaces)
{
    TCustomIniFile &settings = ProgramServices().Settings();
    const auto cleared = qScopeGuard([&] { settings.EraseSection(u"Leaflet"_s); });
    QStringList pages, what;
    for (const HostileValue &hostile : HostileValues()) {
        // A message is one line of its catalogue.
        QString label = hostile.value;
        label.replace(u'\r', u' ').replace(u'\n', u' ');
        settings.WriteString(u"Leaflet"_s, u"CSS"_s, u"https://x.example/"_s + hostile.value);
        settings.WriteString(u"Leaflet"_s, u"Script"_s, hostile.value);
        for (const char *mode : {"design", "preview", "publish"}) {
            for (const bool gdpr : {true, false}) {
                openSite(mode);
                site->FML_LC_SiteUsr = u"Privacy policy (%QX-PRIVACY%)="_s + label + u"\r\n"_s;
                site->FML_LC_SiteDef = site->FML_LC_SiteUsr;
                site->SetComplyToGDPR(gdpr);
                site->SetGoogleApiKey(hostile.value);
                setMode(QLatin1String(mode));
                pages << merged(u"<p>%QX-PRIVACY%</p><div class=\"lfmap\"></div>"
                                u"<a href=\"x\" target=\"_blank\">n</a>"
                                u"<script>var g=google.maps.LatLng;</script>"_s);
                what << QString::fromUtf8(hostile.what) + u' ' + QLatin1String(mode) +
                            (gdpr ? u" gdpr"_s : QString());
            }
        }
    }
    // Design pages carry the editor's handlers and attributes.
    ExpectCleanMarkups(pages, what, {"onclick", "ondblclick", "oncontextmenu"}, {"svg", "path"},
                       {"contenteditable", "xmlns", "viewbox", "d"});
}

} // namespace uqxRulesPage_test
