/*
 * Checks the bodies that GenerateSpecialPageBody makes for the special pages 1 to 6, in design,
 * preview and publish mode. A test opens a site with openIn, sets its messages, settings or stored
 * texts, and calls body, which generates one page and returns its HTML. What the page leaves for
 * its scripts stays in gen->FGP_DocCodeJs and gen->FGP_DocReadyJs, so a test reads these before it
 * calls body again. The message page's scripts are also run in node, which has to be installed,
 * with a JSON request on its input and a JSON report on its output.
 */
#include "generator/pages/uqxSpecialPages.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKUtilsTextFile.h"
#include "SharedUni/sNKXML.h"
#include "generator/pages/uqxPageRun.h"
#include "generator/uqxDesignKey.h"
#include "generator/uqxGenerator.h"
#include "locale/uqxTranslate.h"
#include "model/uqxPageRef.h"
#include "model/uqxSite.h"
#include "theme/uqxTheme.h"

#include "support/HostileValues.h"
#include "support/MarkupCheck.h"
#include "support/ParagraphFixture.h"
#include "support/TextTranslator.h"
#include "support/ZanvoTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>

#include <algorithm>

namespace uqxSpecialPages_test {

namespace {

// What the message page's scripts did in node, against a stand-in for jQuery whose post answers
// like the host's decode script: the forward base64 of the message (broken into lines, as PHP
// may send it) when message and code are the ones expected, else nothing.
struct MessageRun
{
    // True only once node has ended with exit code 0; until then error holds the reason and the
    // other fields keep their defaults.
    bool ran = false;
    QString error;
    // Kept apart from column, so that a script that writes an empty text differs from one that
    // writes nothing.
    bool filled = false;
    QString column;
    QStringList logs;
    // One entry for each post: address, message and code, joined by single spaces.
    QStringList posts;
};

const char *const kMessageHarness = R"JS(
const input = JSON.parse(require('fs').readFileSync(0, 'utf8'));
const out = { filled: false, column: '', logs: [], posts: [] };
function $(selector) {
  return { html(value) { if (selector === '#top-content') { out.filled = true; out.column = value; } } };
}
$.post = function(url, data, done) {
  out.posts.push(url + ' ' + data.msg + ' ' + data.code);
  done(data.msg === input.msg && data.code === input.check ? input.answer : '\n');
  return { fail() {} };
};
const window = { location: { search: input.search } };
const console = { log(text) { out.logs.push(String(text)); } };
new Function('$', 'window', 'console', input.script + '\n' + input.ready)($, window, console);
process.stdout.write(JSON.stringify(out));
)JS";

MessageRun RunMessagePage(const QString &code, const QString &ready, const QString &search,
                          const QString &msg, const QString &check, const QString &answer)
{
    MessageRun run;
    QProcess node;
    node.start(QStringLiteral("node"), {QStringLiteral("-e"), QString::fromUtf8(kMessageHarness)});
    if (!node.waitForStarted(10000)) {
        run.error = node.errorString();
        return run;
    }
    const QJsonObject sent{{"script", code}, {"ready", ready}, {"search", search},
                           {"msg", msg},     {"check", check}, {"answer", answer}};
    node.write(QJsonDocument(sent).toJson(QJsonDocument::Compact));
    // The harness reads its input to the end, so without this node would wait until the timeout
    // below.
    node.closeWriteChannel();
    // An exception in the page's scripts ends node with a non-zero code, and its message on
    // standard error becomes the run's error.
    if (!node.waitForFinished(30000) || node.exitCode() != 0) {
        run.error = QString::fromUtf8(node.readAllStandardError());
        return run;
    }
    const QJsonObject out = QJsonDocument::fromJson(node.readAllStandardOutput()).object();
    run.ran = true;
    run.filled = out[QStringLiteral("filled")].toBool();
    run.column = out[QStringLiteral("column")].toString();
    for (const QJsonValue &v : out[QStringLiteral("logs")].toArray())
        run.logs << v.toString();
    for (const QJsonValue &v : out[QStringLiteral("posts")].toArray())
        run.posts << v.toString();
    return run;
}

} // namespace

class SpecialPagesTest : public ParagraphTest
{
protected:
    // The tests count on a site with default settings after each call: the catalogue test's
    // default case in publish mode follows a case that switched the setting off.
    void openIn(const char *mode) { open(Topic("page", QString(), Item(QString())), mode); }
    // The body of a special page, the page collections it filled staying on the generation.
    QString body(int special)
    {
        // Page state starts anew here. The checkout test relies on it: page 6, generated after
        // page 1, must leave no ready script.
        gen->BeginPage();
        TQxPageRun run(*gen);
        run.topic = TQxPageRef::Special(special);
        return GenerateSpecialPageBody(run, special);
    }
    // Gives four messages the same text, so one value can be looked for wherever a page shows any
    // of them. Both lists are replaced whole, and hold the same lines so that the outcome does not
    // depend on which of them is read.
    void setMessages(const QString &text)
    {
        QString messages;
        for (const char *id : {"Search engine no result found", "Download in progress title",
                               "Search engine button text", "Order page title"})
            messages += QLatin1String(id) + u'=' + text + QStringLiteral("\r\n");
        site->FML_LC_SiteUsr = messages;
        site->FML_LC_SiteDef = messages;
    }
};

TEST_F(SpecialPagesTest, SearchPage_NoticeInDesignWaitingBlockElsewhere)
{
    // The last closing tag is that of the top-content column, so a body ending with this text has
    // the waiting block as the last thing in the column.
    const QString waiting = "<search id=\"div_se\" class=\"qx-para\"><p><b>Wait &amp; see</b></p>"
                            "<p><br><img style=\"width:2rem\" src=\"_scripts/img/wait.svg\" "
                            "alt=\"\"><br><br></p></search></div>";
    for (const char *mode : {"design", "preview", "publish"}) {
        SCOPED_TRACE(mode);
        openIn(mode);
        setMessages("Wait & see");
        const QString index = site->FDirOutput + "_scripts/search/search.js";
        // An index left by an earlier round would hide that this body wrote none, or look as if
        // design mode had written one.
        QFile::remove(index);
        const QString html = body(2);
        const bool design = QLatin1String(mode) == QLatin1String("design");
        // The results page searches the index that was written with it.
        EXPECT_EQ(QFileInfo::exists(index), !design) << index.toStdString();
        EXPECT_TRUE(html.startsWith("<div id=\"top-content\" class=\"span12\"><h1>Wait &amp; see"
                                    "</h1>"))
            << html.toStdString();
        // Comparing with design checks both directions at once: the notice has to be there in
        // design mode and absent in the others.
        EXPECT_EQ(html.contains("The search feature does not work in design mode"), design);
        EXPECT_EQ(html.contains("<h3>Wait &amp; see</h3>"), design);
        EXPECT_EQ(html.endsWith(waiting), !design) << html.toStdString();
        // When the page is ready, the search result replaces the content of the waiting block.
        // Design pages have no such block and so get no script.
        EXPECT_EQ(gen->FGP_DocReadyJs,
                  design ? QString() : QStringLiteral("$(\"#div_se\").html(jseSearch());"));
        EXPECT_FALSE(html.contains("jseSearch"));
    }
}

// The widths are shares of a twelve-column row: 9 and 3 fill one row, so the form stands beside
// the results, while 12 and 12 take a row each, which puts it below.
TEST_F(SpecialPagesTest, CatalogueSearch_FormBesideOrBelowTheResults)
{
    struct Case
    {
        const char *what;
        bool setAside; // false: the setting at its default
        // Applied only when setAside is true; in the default case it merely states what the
        // untouched setting amounts to.
        bool aside;
        QString results, form;
    };
    const Case cases[] = {
        {"default", false, true, "<div id=\"top-content\" class=\"span9\">",
         "<div id=\"top-sb\" class=\"span3\"><div class=\"qx-para\"><search id=\"div_se2form\">"
         "</search></div></div>"},
        {"off", true, false, "<div id=\"top-content\" class=\"span12\">",
         "<div id=\"top-sb\" class=\"span12\"><div class=\"qx-para\"><search id=\"div_se2form\" "
         "style=\"max-width:500px;margin-left:auto;margin-right:auto;\"></search></div></div>"},
    };
    for (const char *mode : {"design", "publish"})
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(mode) + " " + c.what);
            openIn(mode);
            if (c.setAside)
                site->SetSE2_IsAside(c.aside);
            const QString html = body(3);
            EXPECT_TRUE(html.startsWith(c.results)) << html.toStdString();
            EXPECT_TRUE(html.endsWith(c.form)) << html.toStdString();
            EXPECT_TRUE(html.contains("<search id=\"div_se2\" class=\"qx-para\" "
                                      "style=\"margin:1px;text-align:center\"><center><p><b>"));
            // Unlike the plain search page, this one starts its script in design mode too.
            EXPECT_EQ(gen->FGP_DocReadyJs, "dosc(\"se\");");
        }
}

TEST_F(SpecialPagesTest, CheckoutAndAccounts)
{
    openIn("publish");
    setMessages("Order");
    // With the content background kept to the home page, a special page has to cancel it, hence
    // the background:initial in the column expected below.
    site->SetBkgImgHomepageOnly_TopicContent(true);
    EXPECT_EQ(body(1), "<div id=\"top-content\" class=\"span12\" style=\"background:initial\">"
                       "<h1 style=\"text-align:center\">Order</h1><div class=\"row-fluid\"><div "
                       "class=\"span12\"><div id=\"div_co\" class=\"qx-para\"></div></div><div "
                       "class=\"span12\"><div align=\"center\" id=\"div_sc_cookie\" "
                       "style=\"width:100%;\"></div></div></div></div>");
    EXPECT_TRUE(gen->FGP_DocReadyJs.startsWith("window.onhashchange = function() { dosc('co', "));
    // A theme with titles across the page shows the title in the frame, not in the body.
    site->FNewTheme->SetTopicTitleFullPage(true);
    EXPECT_FALSE(body(1).contains("<h1"));
    EXPECT_EQ(body(6), QString());
    // The ready script of the page 1 generated just before would show here if it were carried
    // over.
    EXPECT_EQ(gen->FGP_DocReadyJs, QString());
}

TEST_F(SpecialPagesTest, TermsOfSale_TextOrEmptyBlockByMode)
{
    struct Case
    {
        const char *what;
        const char *mode;
        QString stored;   // "site.tos.text"; empty: none
        QString oldFile;  // salesterms.txt; empty: none
        // Outside design mode this must follow the title directly; in design mode it may stand
        // anywhere in the body.
        QString expected; // after the column head and title
    };
    const QString toolbar = "<div class=\"span12 container-fluid\"";
    // With no text, published and preview pages close the column right after the title, while
    // design mode keeps an empty block to edit. The design text stops at the opening quote of the
    // id, so the id's value is not compared.
    const Case cases[] = {
        {"nothing, publish", "publish", "", "", "</div>"},
        {"nothing, preview", "preview", "", "", "</div>"},
        {"nothing, design", "design", "", "", "<div class=\"row-fluid lve-editable\"><div id=\""},
        {"stored, publish", "publish", "<p>Pay first</p>", "",
         "<div class=\"row-fluid\"><div class=\"span12 qx-para\"><p>Pay first</p></div></div>"
         "</div>"},
        {"old file, publish", "publish", "", "Old & true", "<div class=\"row-fluid\">"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        openIn(c.mode);
        if (!c.stored.isEmpty())
            site->FXMLData->WriteString("site.tos.text", c.stored);
        if (!c.oldFile.isEmpty()) {
            QDir().mkpath(site->FDirShopcart);
            ASSERT_TRUE(WriteUTF8TextFile(site->FDirShopcart + "salesterms.txt", c.oldFile, false));
        }
        const QString html = body(5);
        const QString head = "<div id=\"top-content\" class=\"span12\"><h1>Terms of Service</h1>";
        const bool design = QLatin1String(c.mode) == QLatin1String("design");
        if (!design) {
            // Only the beginning is compared, cut to the expected length, so a case can leave the
            // rest of the body open, as the old file's does.
            EXPECT_EQ(html.left(head.size() + c.expected.size()), head + c.expected)
                << html.toStdString();
            EXPECT_FALSE(html.contains(toolbar));
            continue;
        }
        // The checks after this one search from the block onwards, so the test stops if the block
        // is not found.
        const qsizetype block = html.indexOf(c.expected);
        ASSERT_GE(block, 0) << html.toStdString();
        EXPECT_TRUE(html.mid(block).contains(" class=\"span12 qx-para\"")) << html.toStdString();
        EXPECT_TRUE(html.mid(block).contains("><!----></div>")) << html.toStdString();
        // The button's command is prefixed with the mark of the page key, which has to come from
        // the same generation that made the body.
        EXPECT_TRUE(html.contains(toolbar +
                                  " style=\"margin-left:0\"><div "
                                  "class=\"lve-footer-toolbar\"><div class=\"lve-div-btn\" "
                                  "data-znv-onclick=\"" +
                                  PageKeyMark(gen->PageKey()) + "appmsg('clausiva:0');\">"))
            << html.toStdString();
        EXPECT_TRUE(html.contains(QStringLiteral(
            u"→ Obtain the legal documents of your website !</p></div></div></div>")));
    }
    // The old file is plain text: a tag typed in it has to appear as characters and not work as
    // markup.
    openIn("publish");
    QDir().mkpath(site->FDirShopcart);
    ASSERT_TRUE(WriteUTF8TextFile(site->FDirShopcart + "salesterms.txt", "Old <b> & true", false));
    EXPECT_FALSE(body(5).contains("<b>"));
}

TEST_F(SpecialPagesTest, TermsOfSale_SpanishButtonOpensWithAnExclamation)
{
    UseUILanguage(QStringLiteral("es"));
    SetUITranslator(TranslatorOf([](const QString &text) {
        return text == QLatin1String("Obtain the legal documents of your website")
                   ? QStringLiteral("Obtenga los documentos legales")
                   : QString();
    }));
    // Language and translator hold beyond this test, so the guard puts them back however the test
    // ends; later tests expect English.
    const auto english = qScopeGuard([] {
        SetUITranslator(nullptr);
        UseUILanguage(QString());
    });
    openIn("design");
    EXPECT_TRUE(body(5).contains(QStringLiteral(u"→ ¡ Obtenga los documentos legales !</p>")));
}

TEST_F(SpecialPagesTest, MessagePage_ShowsOnlyWhatTheDecodeScriptAnswers)
{
    openIn("publish");
    site->SetBkgImgHomepageOnly_TopicContent(true);
    // The published column is empty, and the page's scripts fill it from the host's answer.
    EXPECT_EQ(body(4), "<div id=\"top-content\" class=\"span12\" style=\"background:initial\">"
                       "</div>");
    const QString code = gen->FGP_DocCodeJs;
    const QString ready = gen->FGP_DocReadyJs;

    // Long enough for several lines of base64, and not Latin-1.
    const QString html = QStringLiteral(u"<div class=\"qx-para\"><h2>Grüße — 日本語 €</h2><p>"
                                        u"A message long enough to span lines of base64.</p>"
                                        u"</div>");
    const QString url = site->MakeMsgPageURL(html);
    const QString query = url.mid(url.indexOf(u'?'));
    // The query is a question mark, the message, a dollar sign and the code. For "?abc$9" the
    // dollar is at 4, so the message is the 3 characters from 1, "abc", and the code is what
    // follows position 4, "9".
    const QString message = query.mid(1, query.lastIndexOf(u'$') - 1);
    const QString check = query.mid(query.lastIndexOf(u'$') + 1);
    QByteArray forward = message.toLatin1();
    // The address carries the base64 backwards; turned round, it is what the decode script would
    // answer.
    std::reverse(forward.begin(), forward.end());
    QString answer;
    // Cuts the answer into lines of 76 characters, the last one shorter: 200 characters give 76,
    // 76 and 48. The page's script has to cope with these breaks.
    for (qsizetype i = 0; i < forward.size(); i += 76)
        answer += QString::fromLatin1(forward.mid(i, 76)) + QStringLiteral("\r\n");

    struct Case
    {
        const char *what;
        QString search;
        bool filled;
        QString log;
        int posts;
    };
    // The refused code is the right one with a 0 added, so the post is made but answered with a
    // bare line break. Without a code or a message the script must give up before it posts, hence
    // 0 posts.
    const Case cases[] = {
        {"right code", query, true, "", 1},
        {"refused code", "?" + message + "$" + check + "0", false, "msg code error", 1},
        {"no code", "?" + message, false, "msg code missing", 0},
        {"empty message", "?$" + check, false, "msg code empty", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const MessageRun run = RunMessagePage(code, ready, c.search, message, check, answer);
        ASSERT_TRUE(run.ran) << run.error.toStdString();
        EXPECT_EQ(run.filled, c.filled);
        // The column has to equal the original text, umlauts and Japanese included, which shows
        // that the script decodes the bytes as UTF-8.
        EXPECT_EQ(run.column, c.filled ? html : QString());
        EXPECT_EQ(run.logs, c.log.isEmpty() ? QStringList() : QStringList{c.log});
        EXPECT_EQ(run.posts.size(), c.posts);
        if (c.posts) {
            // The message is posted just as it stands in the address, still backwards.
            EXPECT_TRUE(run.posts[0].startsWith("./_iserv/common/decode.php " + message + " "));
        }
    }
}

TEST_F(SpecialPagesTest, EveryBodyIsSoundMarkupWithHostileTexts)
{
    QStringList pages;
    QStringList what;
    for (const HostileValue &value : HostileValues())
        for (const char *mode : {"design", "preview", "publish"}) {
            openIn(mode);
            setMessages(value.value);
            // The title and text of the terms are stored as HTML, so the value is escaped here as
            // typed text would be. The messages above are plain text and go in raw, which leaves
            // their escaping to the generator.
            site->FXMLData->WriteString("site.tos.title", HTMLEscapeText(value.value, "<br>"));
            site->FXMLData->WriteString("site.tos.text", HTMLEscapeText(value.value, "<br>"));
            for (int special = 1; special <= 6; ++special) {
                const QString html = body(special);
                // The page's scripts are appended in a script element, so that the markup check
                // also sees values that end up in script code. They are read right after body,
                // while they still belong to this page.
                pages << html + QStringLiteral("<script>") + gen->FGP_DocCodeJs +
                             QStringLiteral("\n$(function(){") + gen->FGP_DocReadyJs +
                             QStringLiteral("});</script>");
                what << QStringLiteral("%1 %2 %3").arg(value.what, mode).arg(special);
            }
        }
    // The pages are gathered first and checked in one call, with what holding the label at the
    // same index. The lists name the handlers, elements and attributes that these pages use
    // themselves, such as the align of the checkout page's cookie block.
    ExpectCleanMarkups(pages, what, {"onclick", "ondblclick"}, {"svg", "path", "g"},
                       {"viewbox", "d", "xmlns", "fill", "contenteditable", "+", "align"},
                       [](const QString &problem) {
                           // The design notice's Back button is the page's own script address.
                           return problem == QLatin1String("script address in href of <a>");
                       });
}

} // namespace uqxSpecialPages_test
