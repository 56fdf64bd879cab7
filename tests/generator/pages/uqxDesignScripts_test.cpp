#include "generator/pages/uqxDesignScripts.h"

#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKUtilsTextFile.h"
#include "generator/pages/uqxPageMerge.h"
#include "generator/pages/uqxPagePhases.h"
#include "generator/pages/uqxPageRun.h"
#include "generator/uqxDesignKey.h"
#include "locale/uqxTranslate.h"
#include "model/uqxDirectories.h"

#include "support/FileBytes.h"
#include "support/HostileValues.h"
#include "support/MarkupCheck.h"
#include "support/PageRun.h"
#include "support/ParagraphFixture.h"
#include "support/TextTranslator.h"
#include "support/ThemeFixture.h"
#include "support/ZanvoTest.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QScopeGuard>

namespace uqxDesignScripts_test {

using namespace Qt::StringLiterals;

// Paragraphs as the paragraph generators write them for the design view: selectable and
// editable, one with a folded text, and links that the design view must not follow. Their
// handlers get the page's key as the generators' do (SealHandlers).
const QString Body =
    u"<div id=\"top-content\">"
    u"<div id=\"p1\" class=\"lve-editable lve-selectable\" data-pbv=\"h1\">"
    u"<div class=\"lve-toolbar\" style=\"display:none\">tools</div>"
    u"<div id=\"t1\" contenteditable=\"false\" data-xmltagref=\"r1\" data-xmltagname=\"text\">"
    u"one</div></div>"
    u"<div id=\"p2\" class=\"lve-editable lve-selectable\" data-pbv=\"h2\">"
    u"<div id=\"t2\" contenteditable=\"false\" data-xmltagref=\"r2\" data-xmltagname=\"title\">"
    u"two</div></div>"
    u"<div id=\"t3\" contenteditable=\"false\" data-xmltagref=\"r3\" data-xmltagname=\"text\">"
    u"long<div class=\"truncation-fade\"></div></div>"
    u"<div id=\"tobottom-btn\"><div class=\"lve-toolbar\">down</div></div>"
    u"<a id=\"lnk\" href=\"#\" data-linkurl=\"\" onclick=\"javascript:return doOpenLink(this.id);\""
    u" ondblclick=\"javascript:return doEditLink(this.id);\">link</a>"
    u"<div id=\"sec\"></div><div id=\"sec2\"></div><div id=\"sec2_container\"></div>"
    u"<input id=\"cke_toolbar\"><input id=\"elsewhere\">"
    u"</div>"_s;

// The inline editor, as far as the design page uses it: every editor made, each with its blur
// handlers and whether it was destroyed.
const QString EditorStandIn = uR"JS(
window.CKEDITOR = { disableAutoInline: false, made: [], inline: function (el) {
  var ed = { element: el, destroyed: false, handlers: {},
    on: function (n, f) { (this.handlers[n] = this.handlers[n] || []).push(f); },
    fire: function (n) { (this.handlers[n] || []).forEach(function (f) { f(); }); },
    destroy: function () { if (this.destroyed) throw new Error('destroyed twice'); this.destroyed = true; } };
  CKEDITOR.made.push(ed);
  return ed;
} };
)JS"_s;

// page() gives the written text for searches; run() builds on it and executes the design page.
// Both merge anew on each call, so switches and translations have to be set before the call.
class DesignScriptsTest : public ParagraphTest
{
protected:
    // The written page of the topic, merged in mode from the body.
    QString page(const char *mode, const QString &body = Body)
    {
        // This comes first because the theme, the run and the sealing below use the site,
        // generator and topic of the opened fixture. Tests that need the page's nonce or channel
        // key read them from gen after this call and before the next one.
        open(Topic(u"page"_s, {}, {}), QLatin1String(mode));
        UseDefaultLayout(*site->FNewTheme);
        TQxPageRun run(*gen);
        run.topic = topic;
        // EXPECT and not ASSERT, since a fatal assertion can't be used in a function that returns
        // a value.
        EXPECT_TRUE(
            MergeWithFrame(run, SealHandlers(*gen, body), filePath(u"page.html"_s), {}, {}, {}));
        // The same file name serves every call, so the text is read back at once, before another
        // mode overwrites it.
        return QString::fromUtf8(ReadFileBytes(filePath(u"page.html"_s)));
    }
    // The design page run in a DOM with the laid files it links (the editor's stand-in in place
    // of the editor), then the steps.
    PageRun run(const QString &steps, const QString &prelude = QString(),
                const QString &body = Body)
    {
        const QString design = page("design", body);
        // Captures the path below _scripts/ up to the closing quote or a query, with or without a
        // nonce: src="_scripts/_design/webfont.js" gives "_design/webfont.js".
        static const QRegularExpression linked(
            u"<script(?: nonce=\"[A-Za-z0-9]+\")? src=\"_scripts/([^\"?]+)"_s);
        // Keeps the order of the links in the page, because later scripts may need earlier ones
        // such as jQuery. The real editor and links without a laid file are left out.
        QStringList files;
        for (const QRegularExpressionMatch &m : linked.globalMatch(design))
            if (!m.captured(1).startsWith(u"_design/ckeditor/"_s) &&
                QFileInfo(Scripts() + m.captured(1)).isFile())
                files << Scripts() + m.captured(1);
        return RunPage(design, files, EditorStandIn + prelude, steps);
    }
    // Ends with a slash, so relative paths are appended to it directly.
    static QString Scripts() { return ProgramServices().TemplatesDir() + u"scripts/"_s; }
};

// The design page is checked in full first, while gen still belongs to it; the loop over the other
// modes then merges new pages and checks that the same texts are absent.
TEST_F(DesignScriptsTest, Lists_EditorFilesAndDesignSheetOnlyInDesignPages)
{
    const QString design = page("design");
    // Each script of the program carries the page's key as its nonce.
    const QString nonce = ScriptNonce(*gen);
    // With an empty nonce the strings below would match plain script tags and prove nothing about
    // the key.
    ASSERT_FALSE(nonce.isEmpty());
    const QStringList order = {
        u"<script"_s + nonce + u" src=\"_scripts/bootstrap/js/bootstrap.min.js\"></script>"_s,
        u"<script"_s + nonce + u" src=\"_scripts/_design/themeedit.js\"></script>"_s,
        u"<script"_s + nonce + u" src=\"_scripts/_design/webfont.js\"></script>"_s,
        u"<script"_s + nonce + u" src=\"_scripts/_design/ckeditor/ckeditor.js\"></script>"_s,
        u"<script"_s + nonce + u" src=\"_scripts/_design/marked/marked.min.js\"></script>"_s,
        u"<script"_s + nonce + u" src=\"_scripts/_design/dompurify/purify.min.js\"></script>"_s,
    };
    // Starting at -1 lets a match at any position pass, while a missing script also gives -1 and
    // fails, as -1 is not greater than at. One comparison thus covers both presence and order.
    qsizetype at = -1;
    for (const QString &script : order) {
        const qsizetype next = design.indexOf(script);
        EXPECT_GT(next, at) << script.toStdString();
        at = next;
    }
    // indexOf above finds only the first match, so a second link to the editor needs its own
    // check.
    EXPECT_EQ(design.count(u"ckeditor.js"_s), 1);
    EXPECT_TRUE(
        design.contains(u"<link rel=\"stylesheet\" href=\"_scripts/_design/zanvo-design.css\">"_s));
    // Includes the end of the script before it, so the load handler must open a script element of
    // its own with the page's key.
    EXPECT_TRUE(design.contains(u"</script>"_s + ScriptOpen(*gen) +
                                u"$(window).load(function(){appmsg("_s));
    // The page's messages ask with the channel key, named after the policy, which tells the
    // program they are its own.
    EXPECT_TRUE(design.contains(u"function appmsg(m)"_s));
    EXPECT_TRUE(
        design.contains(u"<meta name=\"znv-channel\" content=\""_s + gen->ChannelKey() + u"\">"_s));
    EXPECT_TRUE(design.contains(u"return prompt(\""_s + gen->ChannelKey() + u"\",s);}"_s));
    EXPECT_FALSE(design.contains(u"not available online"_s));

    // Neither mode may hold anything of the editing side. The preview notice is the one text on
    // which the two differ.
    for (const char *mode : {"preview", "publish"}) {
        SCOPED_TRACE(mode);
        const QString other = page(mode);
        // "doOpenLink(id)" is the form with the bare parameter. The body calls
        // doOpenLink(this.id), which doesn't contain it, so the link's own handler can't set off
        // this check.
        for (const char *text : {"_scripts/_design/", "file://", "CKEDITOR", "appmsg",
                                 "doOpenLink(id)", "load_complete"})
            EXPECT_FALSE(other.contains(QLatin1String(text))) << text;
        // The string_view makes this a comparison of characters; two const char pointers would be
        // compared by address.
        EXPECT_EQ(other.contains(u"not available online"_s), mode == std::string_view("preview"));
    }
}

// A translation holds what a script string cannot hold unescaped; the notice shows it as it is.
TEST_F(DesignScriptsTest, PreviewNotice_ShowsTheTranslationAsItIs)
{
    SetUITranslator(TranslatorOf([](const QString &text) {
        return text.startsWith(u"This local"_s) ? u"L'aperçu \\ n'est \"pas\" </script> en ligne"_s
                                                : QString();
    }));
    // The guard also runs when an ASSERT leaves the test early, so the translation can't leak into
    // later tests.
    const auto untranslated = qScopeGuard([] { SetUITranslator({}); });
    const QString preview = page("preview");
    // The apostrophe, the backslash and the closing script tag must come through unchanged, while
    // the double quotes are expected as paired backticks: "pas" arrives as ``pas``. A closing tag
    // that ended the script early would cut the text short.
    const PageRun shown = RunPage(preview, {Scripts() + u"jquery/jquery.min.js"_s}, QString(),
                                  u"return document.body.textContent;"_s);
    ASSERT_TRUE(shown.ran) << shown.error.toStdString();
    // The page was not opened from the disk: the notice replaces it.
    EXPECT_EQ(shown.result.toString().trimmed(), u"L'aperçu \\ n'est ``pas`` </script> en ligne"_s);
    EXPECT_FALSE(shown.result.toString().contains(u"one"_s));
    const MarkupReport report =
        CheckMarkup(preview, {"onclick", "ondblclick", "oncontextmenu"}, {}, {"contenteditable"});
    ASSERT_TRUE(report.ran) << report.error.toStdString();
    EXPECT_EQ(report.problems, QStringList());
}

// Walks one page through the life of its editors. The steps build on each other: t1 gets the first
// editor, t2 the second, and t3 the third, so indexes into CKEDITOR.made depend on this order.
TEST_F(DesignScriptsTest, Editing_OneEditorMovesFromTextToTextAndReportsChanges)
{
    const PageRun r = run(uR"JS(
var out = {};
var t1 = $id('t1'), t2 = $id('t2');
out.autoInline = CKEDITOR.disableAutoInline;
dblclick(t1);
out.first = [CKEDITOR.made.length, t1.getAttribute('contenteditable'), activeEditorElement === t1];
// The edited text again: the same editor stays.
dblclick(t1); doCKEdit(t1);
out.again = [CKEDITOR.made.length, CKEDITOR.made[0].destroyed];
// Another text takes the editor; the first is left as any other text.
dblclick(t2);
out.second = [CKEDITOR.made.length, CKEDITOR.made[0].destroyed, t1.getAttribute('contenteditable'),
              t2.getAttribute('contenteditable'), activeEditorElement === t2];
// A late blur of the first editor leaves the second alone.
CKEDITOR.made[0].fire('blur'); tick(0);
out.lateBlur = [CKEDITOR.made[1].destroyed, activeEditor === CKEDITOR.made[1]];
// Focus in the editor's own toolbar keeps it; no destruction while the program forbids it.
$id('cke_toolbar').focus(); CKEDITOR.made[1].fire('blur'); tick(0);
out.toolbar = CKEDITOR.made[1].destroyed;
$id('elsewhere').focus(); CAN_DESTROY_CKE = false; CKEDITOR.made[1].fire('blur'); tick(0);
out.forbidden = CKEDITOR.made[1].destroyed;
CAN_DESTROY_CKE = true; CKEDITOR.made[1].fire('blur');
out.beforeTimeout = CKEDITOR.made[1].destroyed;
tick(0);
out.left = [CKEDITOR.made[1].destroyed, t2.getAttribute('contenteditable'), activeEditor, activeEditorElement];
// A folded text unfolds for editing.
dblclick($id('t3'));
out.unfolded = [$id('t3').querySelector('.truncation-fade') === null, $id('t3').className];
// Every change of an edited text goes to the program.
$id('t3').innerHTML = 'new <b>"text"</b>';
fire($id('t3'), 'input');
return out;
)JS"_s);
    ASSERT_TRUE(r.ran) << r.error.toStdString();
    EXPECT_EQ(r.errors, QStringList());
    const QJsonObject out = r.result.toObject();
    EXPECT_TRUE(out[u"autoInline"_s].toBool());
    // Editors made so far, the contenteditable value of t1, and whether t1 is the active element.
    // The attribute is compared as the string "true", not as a boolean.
    EXPECT_EQ(out[u"first"_s].toArray(), QJsonArray({1, u"true"_s, true}));
    // The count stays at 1 after a second double-click and a direct doCKEdit call, so the same
    // text never gets two editors.
    EXPECT_EQ(out[u"again"_s].toArray(), QJsonArray({1, false}));
    EXPECT_EQ(out[u"second"_s].toArray(), QJsonArray({2, true, u"false"_s, u"true"_s, true}));
    // The late blur belongs to an editor that is already gone; acting on it would close the editor
    // the user is typing in.
    EXPECT_EQ(out[u"lateBlur"_s].toArray(), QJsonArray({false, true}));
    EXPECT_FALSE(out[u"toolbar"_s].toBool());
    EXPECT_FALSE(out[u"forbidden"_s].toBool());
    // A blur only schedules the cleanup. Read straight after the event, the editor still lives;
    // once tick(0) has run the timer, it is destroyed.
    EXPECT_FALSE(out[u"beforeTimeout"_s].toBool());
    // After the cleanup both active variables hold the number 0, not null, and JSON keeps the two
    // apart.
    EXPECT_EQ(out[u"left"_s].toArray(), QJsonArray({true, u"false"_s, 0, 0}));
    // The fade element is gone, and the class, empty before, is now exactly "lh-off".
    EXPECT_EQ(out[u"unfolded"_s].toArray(), QJsonArray({true, u"lh-off"_s}));
    // The message names the text by its data-xmltagref and data-xmltagname, here r3 and text,
    // followed by the HTML with its quotes unescaped. The whole list is compared, so opening,
    // moving or closing an editor must send nothing.
    EXPECT_EQ(r.prompts, QStringList({u"load_complete"_s,
                                      u"contenteditable_change(r3,text):new <b>\"text\"</b>"_s}));
}

// Covers the selection mark, the toolbars that follow the mouse, and the messages these steps
// send. Selecting p2 must take the mark from p1.
TEST_F(DesignScriptsTest, Selection_MarksOneParagraphAndShowsToolbarsUnderTheMouse)
{
    const PageRun r = run(uR"JS(
var p1 = $id('p1'), p2 = $id('p2');
click(p1); click(p2);
var marked = [p1.classList.contains('lve-selected'), p2.classList.contains('lve-selected')];
var bar = p1.querySelector('.lve-toolbar'), down = $id('tobottom-btn').firstChild;
fire(p1, 'mouseover'); var shown = bar.style.display;
fire(p1, 'mouseout'); var hidden = bar.style.display;
fire($id('tobottom-btn'), 'mouseover'); var table = down.style.display;
fire($id('tobottom-btn'), 'mouseout');
appmsg(''); appmsg(null);
return [marked, shown, hidden, table, down.style.display];
)JS"_s);
    ASSERT_TRUE(r.ran) << r.error.toStdString();
    EXPECT_EQ(r.errors, QStringList());
    // A paragraph's toolbar is shown as "flex" but the one of the bottom button as "table"; both
    // go back to "none" when the mouse leaves.
    EXPECT_EQ(r.result.toArray(),
              QJsonArray({QJsonArray({false, true}), u"flex"_s, u"none"_s, u"table"_s, u"none"_s}));
    // The names h1 and h2 come from data-pbv. Empty and null messages are each sent as a single
    // space, and the mouse events send nothing.
    EXPECT_EQ(r.prompts, QStringList({u"load_complete"_s, u"select_brick:h1"_s,
                                      u"select_brick:h2"_s, u" "_s, u" "_s}));
}

// Typing in a text takes a double-click, which nothing on the page shows: a paragraph with a
// text says so in its tool tip where it has its editing toolbar, and keeps a tool tip of its own;
// a paragraph the editor put in place of another says so too.
TEST_F(DesignScriptsTest, Selection_AParagraphWithATextTellsHowToTypeInIt)
{
    const QString hint = u"Double-click a text to type in it, or click \"Edit text\" on the "
                         u"paragraph's toolbar."_s;
    // Three kinds of paragraph: p1 has a text, p2 only an image, and p3 a text and a title of its
    // own. The steps later replace p1 with p4.
    const QString body =
        u"<div id=\"top-content\">"
        u"<div id=\"p1\" class=\"lve-editable lve-selectable\" data-pbv=\"h1\">"
        u"<div id=\"t1\" contenteditable=\"false\" data-xmltagref=\"r1\" "
        u"data-xmltagname=\"text\">one</div></div>"
        u"<div id=\"p2\" class=\"lve-editable lve-selectable\" data-pbv=\"h2\">"
        u"<img id=\"i2\" src=\"x.png\" alt=\"\"></div>"
        u"<div id=\"p3\" class=\"lve-editable lve-selectable\" data-pbv=\"h3\" title=\"own\">"
        u"<div id=\"t3\" contenteditable=\"false\" data-xmltagref=\"r3\" "
        u"data-xmltagname=\"text\">three</div></div>"
        u"</div>"_s;
    // getAttribute gives null for an element without a title, which differs from an empty title.
    const QJsonValue none = QJsonValue::Null;
    const struct
    {
        const char *what;
        bool designEditing, themeEditing;
        // Expected tool tips of p1, p2, p3 and p4, in that order. The hint needs design editing on
        // and theme editing off; p2 has none and p3 keeps "own" in all three rows.
        QJsonArray titles;
    } cases[] = {
        {"design editing", true, false, QJsonArray({hint, none, u"own"_s, hint})},
        {"theme editing", true, true, QJsonArray({none, none, u"own"_s, none})},
        {"no editing markup", false, false, QJsonArray({none, none, u"own"_s, none})},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Set before run(), which merges the page anew and so picks up the switches.
        switches.DesignEditing = c.designEditing;
        switches.ThemeEditing = c.themeEditing;
        // The first three titles are read after a mouseover, but p4 only gets a click. It is put
        // in after the page has loaded, so handlers bound once to the first elements would miss
        // it.
        const PageRun r =
            run(u"var titles=['p1','p2','p3'].map(function(p){"
                u"fire($id(p),'mouseover');return $id(p).getAttribute('title');});"
                u"$('#p1').replaceWith('<div id=\"p4\" class=\"lve-editable lve-selectable\">"
                u"<div contenteditable=\"false\">new</div></div>');"
                u"click($id('p4'));return titles.concat([$id('p4').getAttribute('title')]);"_s,
                QString(), body);
        ASSERT_TRUE(r.ran) << r.error.toStdString();
        EXPECT_EQ(r.errors, QStringList());
        // Compared as text, so that a failure prints both lists; with theme editing on, that is
        // [null,null,"own",null].
        EXPECT_EQ(QJsonDocument(r.result.toArray()).toJson(QJsonDocument::Compact),
                  QJsonDocument(c.titles).toJson(QJsonDocument::Compact));
    }
}

// A link is followed only when it stays in the site; a web address opens in the user's browser
// with SHIFT held; nothing happens before the delay or while a text is being edited.
TEST_F(DesignScriptsTest, Links_FollowedInThePageOrOpenedWithShift)
{
    const QString notAvailable = u"Action not available in design mode"_s;
    // Expected for web addresses clicked without SHIFT. Other refused addresses, such as mailto,
    // get the first sentence alone, even with SHIFT held.
    const QString withShift =
        notAvailable +
        u"\n\nPress the SHIFT key while clicking this link if you want to open this webpage in "
        u"your web browser"_s;
    const QString home = MakerHomeAddress();
    // An empty prompt, alert or scroll means that none may occur. With "#sec?x=1" the part from
    // the question mark on is dropped, "#sec2" prefers the element sec2_container, and "#nowhere"
    // does nothing. On the home address only the listed query forms navigate: "?foot-sec1-" does,
    // but "?foot_sec-2" is treated like any web address.
    const struct
    {
        QString address;
        bool shift;
        QString prompt, alert, scroll;
        bool navigates;
    } cases[] = {
        {u"https://example.com/a?b=\"c\"&d='e'"_s,
         true,
         u"open_url=https://example.com/a?b=\"c\"&d='e'"_s,
         {},
         {},
         false},
        {u"HTTP://Example.com/"_s, true, u"open_url=HTTP://Example.com/"_s, {}, {}, false},
        {u"https://example.com/"_s, false, {}, withShift, {}, false},
        {u"mailto:a@example.com"_s, true, {}, notAvailable, {}, false},
        {u"javascript:alert(1)"_s, true, {}, notAvailable, {}, false},
        {u"#"_s, false, {}, {}, u"top"_s, false},
        {u"#sec?x=1"_s, false, {}, {}, u"sec"_s, false},
        {u"#sec2"_s, false, {}, {}, u"sec2_container"_s, false},
        {u"#nowhere"_s, false, {}, {}, {}, false},
        {u"TOPIC_UID_abc"_s, false, {}, {}, {}, true},
        {home + u"/?topic-x"_s, false, {}, {}, {}, true},
        // The footers' placeholder links ("?footerfat_s" + n + "-", "?foot-sec" + n + "-").
        {home + u"/?footerfat_s2-"_s, false, {}, {}, {}, true},
        {home + u"/?foot-sec1-"_s, true, {}, {}, {}, true},
        {home + u"/?foot_sec-2"_s, false, {}, withShift, {}, false},
        {home + u"/other"_s, false, {}, withShift, {}, false},
    };
    // A new page for each case keeps its counts separate. The link acts 500 ms after the click:
    // the steps count what has happened at 499 ms, then move the clock by the last millisecond.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        // jQuery's animation stands for the scrolling; a page that navigates leaves the DOM's
        // message that it cannot.
        const PageRun r = run(u"var a = $id('lnk'); a.setAttribute('data-linkurl', "_s +
                              EncodeJSONString(c.address) + uR"JS();
var scrolled = [];
// An element's place is its id, so that the scrolling tells where it went.
$.fn.offset = function () { return { top: this[0].id }; };
$.fn.animate = function (p) { scrolled.push(p.scrollTop === 0 ? 'top' : p.scrollTop); return this; };
var followed = click(a, { shiftKey: )JS"_s +
                              (c.shift ? u"true"_s : u"false"_s) + uR"JS( });
tick(499);
var early = __prompts.length + __alerts.length + scrolled.length;
tick(1);
return { followed: followed, early: early, scrolled: scrolled };
)JS"_s);
        ASSERT_TRUE(r.ran) << r.error.toStdString();
        const QJsonObject out = r.result.toObject();
        // The click itself never navigates.
        EXPECT_FALSE(out[u"followed"_s].toBool());
        EXPECT_EQ(out[u"early"_s].toInt(), 1); // the load message only
        // mid(1) skips load_complete, which comes first in the list.
        EXPECT_EQ(r.prompts.mid(1), c.prompt.isEmpty() ? QStringList() : QStringList{c.prompt});
        EXPECT_EQ(r.alerts, c.alert.isEmpty() ? QStringList() : QStringList{c.alert});
        // The steps replace offset() so that an element's top is its id, hence a scroll is
        // recorded by name, such as "sec2_container", or as "top" for position 0.
        EXPECT_EQ(out[u"scrolled"_s].toArray(),
                  c.scroll.isEmpty() ? QJsonArray() : QJsonArray({c.scroll}));
        const bool navigated = r.errors.join(u'\n').contains(u"navigation"_s);
        EXPECT_EQ(navigated, c.navigates) << r.errors.join(u'\n').toStdString();
        // A page that navigates has the DOM's message among its errors, so only the other cases
        // can demand an empty list.
        if (!c.navigates) {
            EXPECT_EQ(r.errors, QStringList());
        }
    }
}

// Three gates are tried in turn: a double-click before the load is complete, one that is 1 ms
// short of its 300 ms delay, and a SHIFT-click while the editor is open.
TEST_F(DesignScriptsTest, Links_WhileATextIsEditedOnlyTheLinkDialogOpens)
{
    const PageRun r = run(uR"JS(
var a = $id('lnk'); a.setAttribute('data-linkurl', 'https://example.com/');
var dialog = [];
window.OpenZanvoLinkDialog = function (ed, id) { dialog.push([ed === CKEDITOR.made[0], id]); };
// Not before the page has loaded.
pageLoadCompleted = false; dblclick($id('t1')); fire(a, 'dblclick'); tick(1000);
var beforeLoad = dialog.length;
pageLoadCompleted = true; fire(a, 'dblclick'); tick(299);
var early = dialog.length;
tick(1);
click(a, { shiftKey: true }); tick(500);
return [beforeLoad, early, dialog];
)JS"_s);
    ASSERT_TRUE(r.ran) << r.error.toStdString();
    EXPECT_EQ(r.errors, QStringList());
    // No dialog before the load, none after 299 ms, and then exactly one, given the active editor
    // and the link's id.
    EXPECT_EQ(r.result.toArray(), QJsonArray({0, 0, QJsonArray({QJsonArray({true, u"lnk"_s})})}));
    // The click on the link of an edited text opens nothing.
    EXPECT_EQ(r.prompts, QStringList({u"load_complete"_s}));
    // The same SHIFT-click on a web address would send open_url if no text were being edited.
    EXPECT_EQ(r.alerts, QStringList());
}

// Every translated text that the design scripts and the preview notice carry stays in its script
// string, in pages that the markup checker and acorn accept.
TEST_F(DesignScriptsTest, HostileTranslations_StayInTheirStrings)
{
    // Filled in step, two entries for each hostile value, so that what[i] names the page in
    // pages[i].
    QStringList pages, what;
    QString translation;
    // The lambda holds translation by reference, so assigning a new value in the loop changes the
    // answer for the next merge without setting the translator again.
    SetUITranslator(TranslatorOf([&](const QString &text) {
        for (const char *own : {"Action not available", "Press the SHIFT", "This local website",
                                "Double-click a text"})
            if (text.startsWith(QLatin1String(own)))
                return translation;
        return QString();
    }));
    // Declared after translation and so destroyed before it: the translator that refers to the
    // variable is gone first.
    const auto untranslated = qScopeGuard([] { SetUITranslator({}); });
    for (const HostileValue &hostile : HostileValues()) {
        translation = hostile.value;
        for (const char *mode : {"design", "preview"}) {
            pages << page(mode);
            what << QString::fromUtf8(hostile.what) + u' ' + QLatin1String(mode);
        }
        // A mailto link is used because its alert is one translated text; the alert for a web
        // address joins two and would not equal the hostile value. The mouseover brings up the
        // tool tip, the second text checked.
        const PageRun r = run(u"var a=$id('lnk');a.setAttribute('data-linkurl','mailto:x');"
                              u"click(a);tick(500);fire($id('p1'),'mouseover');"
                              u"return $id('p1').getAttribute('title');"_s);
        ASSERT_TRUE(r.ran) << r.error.toStdString();
        // The value must come back unchanged after its trip through the script string, and exactly
        // once.
        EXPECT_EQ(r.alerts, QStringList{hostile.value}) << hostile.what;
        EXPECT_EQ(r.result.toString(), hostile.value) << hostile.what;
        EXPECT_EQ(r.errors, QStringList()) << hostile.what;
    }
    // Checked together after the loop, with the labels telling which value and mode a problem
    // belongs to.
    ExpectCleanMarkups(pages, what, {"onclick", "ondblclick", "oncontextmenu"}, {"svg", "path"},
                       {"contenteditable", "xmlns", "viewbox", "d"});
}

// What the rows of the merge load lies in the program's data as the build lays it.
TEST_F(DesignScriptsTest, ProgramData_EveryFileTheRowsLoadIsLaid)
{
    // The list also names files that the pages don't link directly, such as the editor's language,
    // skin and dialog files, whose absence a check of the page text would not show.
    const QString scripts = Scripts();
    for (const char *file : {"_design/ckeditor/ckeditor.js",
                             "_design/ckeditor/config.js",
                             "_design/ckeditor/styles.js",
                             "_design/ckeditor/contents.css",
                             "_design/ckeditor/lang/en.js",
                             "_design/ckeditor/lang/de.js",
                             "_design/ckeditor/skins/moono-lisa/editor.css",
                             "_design/ckeditor/skins/moono-lisa/icons.png",
                             "_design/ckeditor/plugins/link/dialogs/link.js",
                             "_design/ckeditor/LICENSE-ckeditor4.txt",
                             "_design/marked/marked.min.js",
                             "_design/dompurify/purify.min.js",
                             "_design/webfont.js",
                             "_design/zanvo-design.css",
                             "_design/themeedit.js",
                             "jquery/jquery.min.js",
                             "jquery/ui/jquery.ui.datepicker.min.js",
                             "jquery/ui/locales/jquery.ui.datepicker-de.js",
                             "jquery/ui/validate.js",
                             "jquery/datepicker/daterangepicker.css",
                             "jquery/datepicker/daterangepicker.min.js",
                             "jquery/datepicker/moment-with-locales.min.js",
                             "bootstrap/js/bootstrap.min.js"})
        EXPECT_TRUE(QFileInfo(scripts + QLatin1String(file)).isFile()) << file;

    // The date picker of the laid files works with the laid jQuery and a locale.
    const PageRun picker = RunPage(
        u"<!DOCTYPE html><html><body><input id=\"d\"></body></html>"_s,
        {scripts + u"jquery/jquery.min.js"_s, scripts + u"jquery/ui/jquery.ui.datepicker.min.js"_s,
         scripts + u"jquery/ui/locales/jquery.ui.datepicker-de.js"_s},
        QString(), uR"JS($('#d').datepicker(); return [typeof $.fn.datepicker, $.ui.keyCode.ENTER,
          $.datepicker.regional.de.monthNames[2]];)JS"_s);
    // Loading order matters here too: jQuery first, then the picker, then the locale that adds its
    // names to the picker.
    ASSERT_TRUE(picker.ran) << picker.error.toStdString();
    EXPECT_EQ(picker.errors, QStringList());
    // 13 is the key code of Enter, and month names count from 0, so index 2 is March. The umlaut
    // also shows that the locale file is read in the right encoding.
    EXPECT_EQ(picker.result.toArray(), QJsonArray({u"function"_s, 13, u"März"_s}));
}

} // namespace uqxDesignScripts_test
