/*
 * Runs the site's search, calendar and keyword-filter scripts inside pages under node and compares
 * what they show with expected texts. Most checks follow one path: a page and its script files go
 * to RunPage, some JavaScript steps read or click the page, and their returned JSON is checked in
 * C++. The ranking tests build a search index by hand, while the others let the generator write
 * the index or the page. The fixture holds one site and one generator that refers to it, so a site
 * has to be open before start() and the generator has to go first. The page tests skip themselves
 * when node is absent.
 */
#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKUtilsScript.h"
#include "SharedUni/sNKXML.h"
#include "generator/paragraphs/uqxPageText.h"
#include "generator/site/uqxSearchIndex.h"
#include "generator/uqxGenerator.h"
#include "model/uqxPageRef.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include "support/FileBytes.h"
#include "support/HostileValues.h"
#include "support/NodeScript.h"
#include "support/PageRun.h"
#include "support/SiteBuildFixture.h"
#include "support/TestPaths.h"
#include "support/ThemeFixture.h"
#include "support/ZanvoTest.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <memory>

namespace uqxListScripts_test {

using namespace Qt::StringLiterals;

// Climbs from the test sources to the templates in the source tree. The closing slash matters,
// because callers append a relative name such as "k.js" directly.
QString SourceScripts()
{
    return TestSourceDir() + QStringLiteral("/../data/templates/scripts/");
}

// The same set of scripts in the program's own template folder. The template test compares the two
// folders, and the page runs take their scripts from this one.
QString LaidScripts()
{
    return ProgramServices().TemplatesDir() + u"scripts/"_s;
}

// node's verdict on a script: empty when it parses, else node's message and the script's start.
QString NodeCheck(const QString &script, const QString &file)
{
    // NodeSyntaxError takes a path, so the script goes to disk first. Callers reuse the same file
    // name, as each call writes the text anew before checking it.
    WriteBytes(file, script.toUtf8());
    const QString error = NodeSyntaxError(file);
    // An empty result means success, so callers compare with QString() and a failed comparison
    // prints both the message and the first 300 characters of the script.
    return error.isEmpty() ? error : error + u'\n' + script.left(300);
}

// The search script as the generator reads it from the program data.
QString LaidSearchScript()
{
    // Serves both the template comparison and IndexScript, so the searches run the very text that
    // is compared with the source.
    return ReadCipheredFile(LaidScripts() + u"search/search.js"_s, TemplatePassPhrase(), false,
                            false);
}

// The keyword-list script as the content rule puts it into a page.
QString TagFilterAsPageCode(QString text)
{
    // Tabs are taken out before the minifier sees the text. The parameter is a copy, so the
    // caller's string stays as it was.
    text.remove(u'\t');
    return MinifyCss(text, false);
}

// The text of an inline script after the page compaction of a minified build.
QString CompactedInline(const QString &script)
{
    const QString open = u"<script>"_s;
    const QString close = u"</script>"_s;
    // The compaction works on page markup, so the script is wrapped in a script element and the
    // wrapper is cut off again by length. With 8 characters in front and 9 behind, a result of 100
    // characters yields the 83 from position 8. This relies on both tags coming through unchanged.
    const QString page = CompactStylesAndScripts(open + script + close, true);
    return page.mid(open.size(), page.size() - open.size() - close.size());
}

// A date as the site document keeps it: days since 30 December 1899.
double StoredDate(const QDate &date)
{
    // Counts whole days, so 31 December 1899 gives 1 and 1 January 1900 gives 2. There is no
    // fraction, which means midnight at the start of the day.
    return double(QDate(1899, 12, 30).daysTo(date));
}

// Makes Date() and Date.now() tell 14 December 2026 at noon, a Monday.
const QString kFixedNow = uR"JS(
(function () {
  var Real = Date;
  var fixed = new Real(2026, 11, 14, 12, 0, 0).getTime();
  function Fake() {
    if (!arguments.length) return new Real(fixed);
    var args = [null].concat(Array.prototype.slice.call(arguments));
    return new (Function.prototype.bind.apply(Real, args))();
  }
  Fake.prototype = Real.prototype;
  Fake.now = function () { return fixed; };
  Fake.UTC = Real.UTC;
  Fake.parse = Real.parse;
  window.Date = Fake;
})();
)JS"_s;

// Owns the site and the generator of one test. The usual order is openBuild(), then changes to
// topics, then start(), then generate(); the generated search test opens its own site instead of
// calling openBuild().
class ListScriptsTest : public SiteBuildTest
{
protected:
    void TearDown() override
    {
        // The generator was built on a reference to the site, so it is released before the site,
        // and the base class cleans up after both are gone.
        gen.reset();
        site.reset();
        SiteBuildTest::TearDown();
    }
    void openBuild()
    {
        site = openBuildSite();
        UseDefaultLayout(*site->FNewTheme);
    }
    // The mode is also the name of the output folder, so "publish" writes below out/publish/. The
    // site must already be open, since it is dereferenced here.
    void start(const QString &mode)
    {
        // Assigning the new generator directly would construct it while the old one still exists;
        // resetting first keeps two generators from sharing the site.
        gen.reset();
        gen = std::make_unique<TQxGenerator>(*site, mode);
        // The slash at the end is needed because file names are appended to FDirOutput as they
        // are, for example in linkedFiles().
        site->FDirOutput = filePath(u"out/"_s + mode) + u'/';
        QDir().mkpath(site->FDirOutput);
    }
    // The tests use the returned pointer without checking it, so the uid must be one that the
    // opened site holds.
    TQxTopic *topic(const char *uid) const { return site->GetTopicFromUID(QLatin1String(uid)); }
    QString generate(const TQxPageRef &page)
    {
        // GeneratePage gives the path of the page it wrote, and the text is read back from disk,
        // so the tests see the file itself.
        return QString::fromUtf8(ReadBytes(site->GeneratePage(page)));
    }
    // The files of the scripts a page links, from the output folder where the build writes
    // them, else from the program data; the public service's jQuery is the laid one.
    QStringList linkedFiles(const QString &html) const
    {
        // The capture stops at a question mark as well as at the quote, so a query after the file
        // name is dropped: "_scripts/k.js?v=1" is found as "_scripts/k.js".
        static const QRegularExpression linked(u"<script src=\"([^\"?]+)"_s);
        QStringList files;
        for (const QRegularExpressionMatch &m : linked.globalMatch(html)) {
            const QString src = m.captured(1);
            // Files are listed in the order of their tags, which keeps a library ahead of the
            // scripts that use it. A source that fits neither branch adds no file.
            if (src.endsWith(u"/jquery.min.js"_s)) {
                files << LaidScripts() + u"jquery/jquery.min.js"_s;
            } else if (src.startsWith(u"_scripts/"_s)) {
                const QString built = site->FDirOutput + src;
                // Dropping 9 characters removes "_scripts/", because LaidScripts() already ends in
                // "scripts/": "_scripts/calendar/calendar.js" becomes "calendar/calendar.js" below
                // that folder.
                files << (QFileInfo(built).isFile() ? built : LaidScripts() + src.mid(9));
            }
        }
        return files;
    }
    // An event of the calendar "events" from start to end.
    TXMLTag *addEvent(const QDate &start, const QDate &end, const QString &days,
                      const QString &summary, const QString &description = QString(),
                      const QString &color = u"default"_s)
    {
        TXMLTag *event =
            topic("events")->FXMLData->FindTag(u"data.events"_s, true)->AddChild(u"event"_s);
        event->WriteDateTime(u"start"_s, StoredDate(start));
        event->WriteDateTime(u"end"_s, StoredDate(end));
        // Seven flags, one for each week day from Monday on: "1010100" stands for Monday,
        // Wednesday and Friday.
        event->WriteString(u"days"_s, days);
        event->WriteString(u"summary"_s, summary);
        event->WriteString(u"description"_s, description);
        event->WriteString(u"color"_s, color);
        // The tag is handed back so that a test can add further fields, such as those of a link,
        // before the page is generated.
        return event;
    }

    // Declared before the generator, so that even without TearDown() the members would be
    // destroyed in the right order, generator first.
    std::unique_ptr<TQxSite> site;
    std::unique_ptr<TQxGenerator> gen;
};

// The templates

TEST_F(ListScriptsTest, Templates_ContractLaidFormAndParse)
{
    if (!HaveNode())
        GTEST_SKIP() << "node is not installed";
    // Each row names a file relative to both script folders, the function that pages call by name,
    // and whether the program's copy is enciphered.
    const struct
    {
        const char *file;
        const char *function;
        bool enciphered;
    } templates[] = {
        {"search/search.js", "jseSearch", true},
        {"calendar/calendar.js", "showCal", false},
        {"k.js", "addTF", false},
    };
    for (const auto &t : templates) {
        SCOPED_TRACE(t.file);
        const QString name = QLatin1String(t.file);
        const QByteArray bytes = ReadBytes(SourceScripts() + name);
        const QString text = QString::fromUtf8(bytes);
        // The bracket after the name ties the match to exactly this function; a definition of
        // "showCalendar(" would not pass for "showCal(".
        EXPECT_TRUE(text.contains(u"function "_s + QLatin1String(t.function) + u'('));
        // The generator reads the search script without a character set: ASCII reads the same
        // whichever it is.
        EXPECT_FALSE(std::any_of(bytes.cbegin(), bytes.cend(), [](char c) { return c & 0x80; }));
        // Data reaches the page as text only.
        EXPECT_FALSE(text.contains(u"innerHTML"_s));

        const QByteArray laid = ReadBytes(LaidScripts() + name);
        // An enciphered copy must differ from its source on disk and still read back as the same
        // text. Carriage returns are removed from the read side alone, so the source itself has to
        // use bare line feeds.
        if (t.enciphered) {
            EXPECT_NE(laid, bytes);
            // The build's reader gives the lines of the file, each ended by CR LF but the last.
            EXPECT_TRUE(LaidSearchScript().remove(u'\r').trimmed() == text.trimmed());
        } else {
            EXPECT_EQ(laid, bytes);
        }

        EXPECT_EQ(NodeCheck(text, filePath(u"plain.js"_s)), QString());
        // Pages and minified builds take the line breaks out of their inline scripts.
        EXPECT_EQ(NodeCheck(CompactedInline(text), filePath(u"compact.js"_s)), QString());
    }

    // The keyword-list script as the page takes it in, whatever line breaks the file holds.
    const QString tagFilter = QString::fromUtf8(ReadBytes(SourceScripts() + u"k.js"_s));
    for (const QString &breaks : {u"\n"_s, u"\r\n"_s}) {
        // The trace shows the length, 1 for LF and 2 for CR LF, since the breaks themselves would
        // print as blank space.
        SCOPED_TRACE(breaks.size());
        // The replacement works in place, so it is done on a copy and the second round starts from
        // the original text again.
        const QString code = TagFilterAsPageCode(QString(tagFilter).replace(u"\n"_s, breaks));
        EXPECT_TRUE(code.contains(u"function addTF("_s));
        EXPECT_FALSE(code.contains(u"/*"_s));
        EXPECT_EQ(NodeCheck(code, filePath(u"rule.js"_s)), QString());
        EXPECT_EQ(NodeCheck(CompactedInline(code), filePath(u"rule-page.js"_s)), QString());
    }
}

// The search

struct IndexEntry
{
    // The name holds the words that are searched, title and url make the link of a result, and the
    // description is the text below it, where "&" means that there is none.
    QString name, url, title, description;
};

// An index as the generator writes it, with its settings changed by more (later assignments
// win), followed by the program's search script.
QString IndexScript(const QList<IndexEntry> &entries, const QString &more)
{
    QString text = u"STR_SEARCH_QUERY_MSG = \"Results\";\r\nSTR_NO_RESULT = \"None\";\r\n"
                   "STR_SEARCH_BUTTON = \"Go\";\r\nSTR_NEW_SEARCH = \"New\";\r\n"
                   "FBPIXEL_EVENT_ACTIVATED = true;\r\nGA_EVENT_ACTIVATED = true;\r\n"
                   "STR_SCORE = \"Score\";\r\nSTR_TERMS = \"Terms\";\r\nMIN_WORD_LEN = 2;\r\n"
                   "DISPLAY_SRCH_INFO = 1;\r\nUSE_UTF8 = 1;\r\nREMOVE_ACCENTS = 1;\r\n"
                   "BOLD_LINKS = 0;\r\nONLINE_WEBSITE = 0;\r\nALLWORDSONLY = 0;\r\n"
                   "FAST_SEARCH = 0;\r\n"_s +
                   more + u"\r\n"_s;
    // The script reads these as parallel arrays: entry n has its parts at position n of each, so
    // all four lists grow together.
    QStringList names, urls, titles, descriptions;
    for (const IndexEntry &e : entries) {
        // The encoder has to supply the quotes around each value, because the array text below
        // adds commas and line breaks but no quotes.
        names << EncodeJSONString(e.name);
        urls << EncodeJSONString(e.url);
        titles << EncodeJSONString(e.title);
        descriptions << EncodeJSONString(e.description);
    }
    const auto array = [](const char *name, const QStringList &values) {
        return QLatin1String(name) + u" = new Array("_s + values.join(u",\r\n"_s) + u");\r\n"_s;
    };
    // In JavaScript a lone number given to new Array is a length, so five entries make
    // sublinksArray five empty slots. A lone string would instead become the first element.
    const QString count = QString::number(entries.size());
    return text + array("namesArray", names) + array("urlsArray", urls) +
           array("titlesArray", titles) + array("descArray", descriptions) +
           u"sublinksArray = new Array("_s + count + u");\r\nvar linksCount = "_s + count +
           u";\r\n"_s + LaidSearchScript();
}

// The ready handler puts the markup that jseSearch() returns into div_se. Search() passes the
// files for the two script links in the same order, jQuery first and then the index with the
// search code.
const QString kSearchPage =
    u"<!DOCTYPE html><html><head><title>s</title></head><body><search id=\"div_se\"></search>"
    "<script src=\"_scripts/jquery/jquery.min.js\"></script>"
    "<script src=\"_scripts/search/search.js\"></script>"
    "<script>$(function(){$(\"#div_se\").html(jseSearch());});</script></body></html>"_s;

// What the results show, read by the steps of a search page; "again(query)" searches anew.
const QString kReadResults = uR"JS(
function readResults() {
  var box = $("#div_se");
  function texts(sel) { return box.find(sel).map(function () { return $(this).text(); }).get(); }
  var tags = {};
  box.find("*").each(function () { tags[this.tagName.toLowerCase()] = 1; });
  return { titles: texts(".se-link"), hrefs: box.find(".se-link").map(function () {
             return $(this).attr("href"); }).get(),
           info: texts(".se-info").join(""), query: texts(".se-query").join(""),
           none: texts(".se-none").join(""), meta: texts(".se-meta"), desc: texts(".se-desc"),
           bold: box.find(".se-link strong").length, input: box.find("input[name=req]").val(),
           button: texts("button").join(""), heading: texts(".se-new").join(""),
           tags: Object.keys(tags).sort().join(" "), tracked: window.__tracked || [] };
}
function again(query) {
  history.replaceState(null, "", "_search.html?req=" + query);
  $("#div_se").html(jseSearch());
  return readResults();
}
)JS"_s;

// Runs the search page over the index with the page address's query (as a browser sends it),
// then the steps (by default, what the results show).
PageRun Search(const QString &indexFile, const QString &query, const QString &prelude = {},
               const QString &steps = u"return readResults();"_s)
{
    // The address is set ahead of the prelude, because the search takes its query from there. The
    // query is pasted into a JavaScript string as it is, so it must already be percent-encoded; a
    // bare quote or backslash would break the string.
    return RunPage(kSearchPage, {LaidScripts() + u"jquery/jquery.min.js"_s, indexFile},
                   u"history.replaceState(null, \"\", \"_search.html?req="_s + query + u"\");"_s +
                       prelude,
                   kReadResults + steps);
}

// node's parse errors of each file, by file; empty when all parse.
QJsonObject ParseErrors(const QStringList &files, const QString &loader)
{
    // The loader compiles each file without running it and collects the failures under the file's
    // path. One node process handles the whole list instead of one process for each file.
    WriteBytes(loader, "const vm = require('vm'); const fs = require('fs'); const errors = {};\n"
                       "for (const f of process.argv.slice(2)) {\n"
                       "  try { new vm.Script(fs.readFileSync(f, 'utf8'), { filename: f }); }\n"
                       "  catch (e) { errors[f] = String(e); } }\n"
                       "process.stdout.write(JSON.stringify(errors));\n");
    QProcess node;
    // The loader comes first on the command line. In process.argv node itself is item 0 and the
    // loader item 1, which is why the loader starts reading file names at item 2.
    node.start(u"node"_s, QStringList{loader} + files);
    // If node fails to finish or ends with an error, its output may not be JSON and would be read
    // as an empty object, just like a run without parse errors. These two expectations tell the
    // cases apart.
    EXPECT_TRUE(node.waitForFinished(120000));
    EXPECT_EQ(node.exitCode(), 0) << node.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(node.readAllStandardOutput()).object();
}

// A missing key or a value that is not an array gives an empty list, and an element that is not a
// string gives an empty string, so neither stops the test here.
QStringList Strings(const QJsonValue &value)
{
    QStringList list;
    for (const QJsonValue &v : value.toArray())
        list << v.toString();
    return list;
}

TEST_F(ListScriptsTest, Search_FindsRanksAndShowsTheEntries)
{
    if (!HaveNode())
        GTEST_SKIP() << "node is not installed";
    // Accents and capitals are left out of the comparison, so "Café" in the first name answers to
    // the word "cafe". The name "crepesuzette" merely begins with "crepes", which gives the
    // ranking a partial match.
    const QList<IndexEntry> entries = {
        {u"Le Café Noir"_s, u"cafe.html"_s, u"Café"_s, u"coffee house"_s},
        {u" crepes cafe "_s, u"menu.html#p1"_s, u"Menu"_s, u"&"_s},
        {u" crepesuzette "_s, u"menu.html#p2"_s, u"Suzette"_s, u"&"_s},
        {u" the vert "_s, u"tea.html"_s, u"Tea"_s, u"&"_s},
        {u" lesson "_s, u"lesson.html"_s, u"Lesson"_s, u"&"_s},
    };
    QList<IndexEntry> many;
    QStringList tenFirst;
    // The twelve entries match equally well and differ in their titles alone, so the results keep
    // the order of the index. The first ten are what a fast search is expected to return.
    for (int n = 1; n <= 12; ++n) {
        many << IndexEntry{u" cafe "_s, u"c.html"_s, u"C"_s + QString::number(n), u"&"_s};
        if (n <= 10)
            tenFirst << u"C"_s + QString::number(n);
    }
    // Puts recorders in place of fbq and gtag. Each adds its own name followed by its arguments to
    // one shared list, so both the calls and their order can be read afterwards.
    const QString trackers = u"window.__tracked = [];"
                             "window.fbq = function () { __tracked.push(['fbq'].concat("
                             "Array.prototype.slice.call(arguments))); };"
                             "window.gtag = function () { __tracked.push(['gtag'].concat("
                             "Array.prototype.slice.call(arguments))); };"_s;
    // The settings are script assignments placed after the defaults, the titles are the expected
    // results in order, and the prelude is script handed to the page run. An empty list of titles
    // also means that the "None" message is expected.
    const struct
    {
        const char *what;
        QString settings;
        QString query;
        QStringList titles;
        QList<IndexEntry> entries;
        QString prelude;
    } cases[] = {
        // Both words before one; a word found whole before one that only begins a word.
        {"accents and ranking",
         {},
         u"cr%C3%AApes+CAF%C3%89"_s,
         {u"Menu"_s, u"Café"_s, u"Suzette"_s},
         entries,
         {}},
        {"all words only",
         u"ALLWORDSONLY = 1;"_s,
         u"cr%C3%AApes+CAF%C3%89"_s,
         {u"Menu"_s},
         entries,
         {}},
        // "le" is too short to search: it would begin "lesson".
        {"short words left out", {}, u"le+th%C3%A9"_s, {u"Tea"_s}, entries, {}},
        {"a longer minimum",
         u"MIN_WORD_LEN = 3;"_s,
         u"the+caf%C3%A9"_s,
         {u"Café"_s, u"Menu"_s},
         entries,
         {}},
        {"nothing long enough", {}, u"a+le"_s, {}, entries, {}},
        {"no query", {}, QString(), {}, entries, {}},
        {"a Latin-1 query", {}, u"caf%E9"_s, {u"Café"_s, u"Menu"_s}, entries, {}},
        {"fast search stops early", u"FAST_SEARCH = 1;"_s, u"cafe"_s, tenFirst, many, {}},
        {"full search",
         {},
         u"cafe"_s,
         [&] {
             QStringList all = tenFirst;
             return all << u"C11"_s << u"C12"_s;
         }(),
         many,
         {}},
        {"trackers told", {}, u"caf%C3%A9"_s, {u"Café"_s, u"Menu"_s}, entries, trackers},
        {"trackers not told",
         u"FBPIXEL_EVENT_ACTIVATED = false;GA_EVENT_ACTIVATED = false;"_s,
         u"caf%C3%A9"_s,
         {u"Café"_s, u"Menu"_s},
         entries,
         trackers},
        {"no info, bold links",
         u"DISPLAY_SRCH_INFO = 0;BOLD_LINKS = 1;"_s,
         u"noir"_s,
         {u"Café"_s},
         entries,
         {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString index = filePath(u"search.js"_s);
        // Every case overwrites the same index file, which works because the page of one case has
        // finished before the next index is written.
        WriteBytes(index, IndexScript(c.entries, c.settings).toUtf8());
        const PageRun run = Search(index, c.query, c.prelude);
        // A failed assertion leaves the whole test, so the cases after a page that could not run
        // are not tried.
        ASSERT_TRUE(run.ran) << run.error.toStdString();
        EXPECT_EQ(run.errors, QStringList());
        const QJsonObject r = run.result.toObject();
        EXPECT_EQ(Strings(r[u"titles"_s]), c.titles);
        EXPECT_EQ(r[u"none"_s].toString(), c.titles.isEmpty() ? u"None"_s : QString());
        EXPECT_EQ(r[u"button"_s].toString(), u"Go"_s);
        EXPECT_EQ(r[u"heading"_s].toString(), u"New"_s);
        const QString what = QLatin1String(c.what);
        // The extra checks are chosen by the case's name; renaming a case in the table without
        // changing it here would silently drop them.
        if (what == u"accents and ranking") {
            EXPECT_EQ(r[u"info"_s].toString(), u"Results: crêpes CAFÉ"_s);
            EXPECT_EQ(r[u"input"_s].toString(), u"crêpes CAFÉ"_s);
            EXPECT_EQ(Strings(r[u"hrefs"_s]),
                      QStringList({u"menu.html#p1"_s, u"cafe.html"_s, u"menu.html#p2"_s}));
            // The query has two words. Menu holds both whole and gets 100%, Café holds one of the
            // two and gets 50%, and Suzette has a word that just begins with one of them, which
            // counts half as much: 25%.
            EXPECT_EQ(Strings(r[u"meta"_s]), QStringList({u"Score: 100% - Terms: crepes, cafe"_s,
                                                          u"Score: 50% - Terms: cafe"_s,
                                                          u"Score: 25% - Terms: crepesuzette"_s}));
            // An entry without a text of its own shows none.
            EXPECT_EQ(Strings(r[u"desc"_s]), QStringList({u"coffee house"_s}));
            EXPECT_EQ(r[u"bold"_s].toInt(), 0);
        } else if (what == u"a Latin-1 query") {
            // The single byte %E9 is not valid UTF-8, so the script has to fall back to Latin-1 to
            // arrive at "é".
            EXPECT_EQ(r[u"query"_s].toString(), u"café"_s);
        } else if (what == u"trackers told") {
            // Both trackers receive the query with its accent, as the visitor typed it, although
            // the search itself compares "cafe".
            EXPECT_EQ(QJsonDocument(r[u"tracked"_s].toArray()).toJson(QJsonDocument::Compact),
                      R"([["fbq","track","Search",{"search_string":"café"}],)"
                      R"(["gtag","event","search",{"search_term":"café"}]])");
        } else if (what == u"no info, bold links") {
            // Turning the information off removes the score line of each result as well as the
            // summary above them. The one result found accounts for the single bold link.
            EXPECT_EQ(r[u"info"_s].toString(), QString());
            EXPECT_TRUE(r[u"meta"_s].toArray().isEmpty());
            EXPECT_EQ(r[u"bold"_s].toInt(), 1);
        }
        // In the case "trackers not told" the recorders are in place, so an empty list shows that
        // the settings held the calls back. The other cases have no recorders, and readResults()
        // falls back to an empty list.
        if (what != u"trackers told") {
            EXPECT_TRUE(r[u"tracked"_s].toArray().isEmpty());
        }
    }
}

// The index the generator writes holds the author's texts; the script shows them as text.
TEST_F(ListScriptsTest, Search_GeneratedIndexWithHostileTextsParsesAndShowsText)
{
    if (!HaveNode())
        GTEST_SKIP() << "node is not installed";
    // Each build writes its index to the same path, so copies are gathered here and parsed
    // together in one node run at the end.
    QStringList written;
    for (const HostileValue &hostile : HostileValues()) {
        SCOPED_TRACE(hostile.what);
        const QString &v = hostile.value;
        // Two layers of escaping: first the value becomes HTML text with <br> for its line breaks,
        // then that HTML is escaped again to sit inside the XML of the site document. The
        // description below gets the XML layer alone.
        const QString rich = XmlText(HTMLEscapeText(v, u"<br>"_s));
        // The generator still refers to the site of the previous round, so it has to go before
        // that site is replaced.
        gen.reset();
        site = openTopics(
            u"<topic uid=\"t1\" type=\"page\"><general><name>t1</name><title>"_s + rich +
            u"</title><meta><title>"_s + rich + u"</title><description>"_s + XmlText(v) +
            u"</description></meta></general><data><items><item uid=\"i1\" enabled=\"yes\">"
            "<brickvals><brickval uid=\"p1\"><title>"_s +
            rich + u"</title><text>Crêpes et café "_s + rich +
            u"</text></brickval></brickvals></item></items></data></topic>"_s);
        // A catalogue line holds no line break.
        QString message = v;
        message.remove(u'\r').remove(u'\n');
        QString catalogue;
        for (const char *id : {"Search engine result message", "Search engine no result found",
                               "Search engine button text", "Search engine new search text",
                               "Search engine score info", "Search engine terms info"})
            catalogue += QLatin1String(id) + u'=' + message + u"\r\n"_s;
        // Both catalogues get the same lines, so the value reaches the index whichever of the two
        // supplies a message.
        site->FML_LC_SiteUsr = catalogue;
        site->FML_LC_SiteDef = catalogue;
        start(u"publish"_s);
        const QString index = site->FDirOutput + u"_scripts/search/search.js"_s;
        // The minified index is written last and stays in the output folder, so the search below
        // runs on that form. The plain form is checked through its copy.
        for (const bool minify : {false, true}) {
            gen->FMinifyJS = minify;
            GenerateSearchEngineFiles(*gen, false);
            // The number of copies so far is part of the name, which keeps the copies of different
            // values from overwriting each other.
            const QString copy = filePath(u"written/%1-%2.js"_s.arg(written.size()).arg(minify));
            WriteBytes(copy, ReadBytes(index));
            written << copy;
        }

        // The query holds the value too; the visitor sees it as typed.
        const QString query = u"crêpes "_s + message;
        // Percent-encoding leaves no quote or backslash in the query, so it fits the script string
        // in Search(). The steps return two readings: the results of this query, then those of
        // "zzzz", which is expected to find nothing.
        const PageRun found = Search(index, QString::fromLatin1(QUrl::toPercentEncoding(query)), {},
                                     u"return [readResults(), again(\"zzzz\")];"_s);
        ASSERT_TRUE(found.ran) << found.error.toStdString();
        EXPECT_EQ(found.errors, QStringList());
        // A value that came to run as script and called alert() would be listed here.
        EXPECT_EQ(found.alerts, QStringList());
        const QJsonObject r = found.result.toArray().at(0).toObject();
        const QStringList titles = Strings(r[u"titles"_s]);
        ASSERT_FALSE(titles.isEmpty());
        // The paragraph's title, as the index holds it.
        QString title = HTMLToText(HTMLEscapeText(v, u"<br>"_s)).remove(u'"');
        title.remove(QChar(0x2028));
        while (title.endsWith(u'\\'))
            title.chop(1);
        // Other entries may match the query too, so the title has to be among the results rather
        // than be the sole one.
        EXPECT_TRUE(titles.contains(title)) << titles.join(u" | ").toStdString();
        EXPECT_EQ(r[u"query"_s].toString(), query);
        EXPECT_EQ(r[u"input"_s].toString(), query);
        EXPECT_EQ(r[u"button"_s].toString(), message);
        EXPECT_EQ(r[u"heading"_s].toString(), message);
        // The query follows the message on this line, as in "Results: crêpes", so just the
        // beginning is compared.
        EXPECT_TRUE(r[u"info"_s].toString().startsWith(message));
        // Only the elements the script makes.
        EXPECT_EQ(r[u"tags"_s].toString(), u"a b br button div form input li ol p small"_s);
        EXPECT_EQ(found.result.toArray().at(1).toObject()[u"none"_s].toString(), message);
    }
    // Every index written, plain and minified, is a script.
    EXPECT_EQ(ParseErrors(written, filePath(u"parse.js"_s)), QJsonObject());
}

// The calendar

// What the calendar shows: both bars' titles, the week-day heads and the events of each day.
const QString kReadCalendar = uR"JS(
function month() {
  var days = {};
  $("#calendar td.cal-day").each(function () {
    var labels = $(this).find(".cal-ev").map(function () {
      return $(this).text() + "|" + this.className; }).get();
    if (labels.length) days[$(this).attr("data-day")] = labels;
  });
  return { titles: $(".cal-nav .cal-title").map(function () { return $(this).text(); }).get(),
           heads: $("#calendar th").map(function () { return $(this).text(); }).get().join(" "),
           cells: $("#calendar td").length, days: days };
}
function lines(el) {
  var out = [""];
  $(el).contents().each(function () {
    if (this.nodeName == "BR") out.push(""); else out[out.length - 1] += $(this).text();
  });
  return out;
}
var r = { december: month() };
click($("td[data-day=2026-12-07] .cal-ev")[0]);
var box = $("#modalEv");
r.modal = { shown: box.attr("aria-hidden"), title: box.find(".modal-header h3").text(),
            when: box.find(".cal-when").text(), description: lines(box.find(".cal-desc")),
            link: box.find(".cal-link").attr("href") || "", linkText: box.find(".cal-link").text(),
            images: $("#calendar img, #modalEv img").length };
click($(".cal-nav").last().find(".cal-next")[0]);
r.january = month();
click($(".cal-nav").first().find(".cal-today")[0]);
r.back = month().titles;
click($(".cal-nav").first().find(".cal-prev")[0]);
r.november = month().titles;
return r;
)JS"_s;

TEST_F(ListScriptsTest, Calendar_MonthGridEventsAndDetails)
{
    if (!HaveNode())
        GTEST_SKIP() << "node is not installed";
    openBuild();
    // If this were inserted as markup, the broken image would call alert() and be counted among
    // the images; both are checked after the run.
    const QString hostile = u"<img src=x onerror=\"alert(1)\"> & 'q'"_s;
    // Monday 7 to Sunday 13 December, on Mondays, Wednesdays and Fridays.
    TXMLTag *linked = addEvent(QDate(2026, 12, 7), QDate(2026, 12, 13), u"1010100"_s,
                               hostile + u"\r\nsecond line"_s,
                               u"</script><script>alert(1)</script>\r\nline two"_s, u"success"_s);
    // The link names its target by topic uid, and the generated page has to turn that into the
    // topic's file name, which is compared further down.
    linked->WriteBool(u"link.used"_s, true);
    linked->WriteString(u"link.text"_s, u"More & \"more\""_s);
    linked->WriteString(u"link.topic_uid"_s, u"news1"_s);
    // A single day shows whatever its week days say.
    addEvent(QDate(2026, 12, 14), QDate(2026, 12, 14), u"0000000"_s, u"Today"_s);
    // Across the turn of the month, and an end before its start.
    addEvent(QDate(2026, 12, 31), QDate(2027, 1, 1), u"1111111"_s, u"New year"_s, {},
             u"important"_s);
    addEvent(QDate(2027, 1, 5), QDate(2027, 1, 2), u"1111111"_s, u"Backwards"_s, {}, u"bogus"_s);
    // Preview pages served from elsewhere than the program's preview server show a notice.
    start(u"publish"_s);
    const QString page = generate(topic("events"));
    ASSERT_TRUE(page.contains(u"showCal();"_s));
    ASSERT_TRUE(page.contains(u"_scripts/calendar/calendar.js"_s));

    // The fixed clock makes the calendar open at December 2026 on any day the test runs. The steps
    // share one page, and each click starts from the month that the previous one left.
    const PageRun run = RunPage(page, linkedFiles(page), kFixedNow, kReadCalendar);
    ASSERT_TRUE(run.ran) << run.error.toStdString();
    EXPECT_EQ(run.errors, QStringList());
    EXPECT_EQ(run.alerts, QStringList());
    const QJsonObject r = run.result.toObject();
    const QJsonObject december = r[u"december"_s].toObject();
    EXPECT_EQ(Strings(december[u"titles"_s]),
              QStringList({u"December 2026"_s, u"December 2026"_s}));
    EXPECT_EQ(december[u"heads"_s].toString(), u"Mon Tue Wed Thu Fri Sat Sun"_s);
    // Five weeks from Monday 30 November to Sunday 3 January.
    EXPECT_EQ(december[u"cells"_s].toInt(), 35);
    // The line break in the summary shows as a space in the label. The part after the bar is the
    // class list, where the colour "success" becomes "label-success".
    const QString first = hostile + u" second line|label cal-ev label-success"_s;
    const QJsonObject days = december[u"days"_s].toObject();
    // The keys of a JSON object come back sorted, which for dates in this form is calendar order.
    // The grid reaches 3 January, yet 1 January is absent: cells of the neighbouring month show no
    // events.
    EXPECT_EQ(days.keys(), QStringList({u"2026-12-07"_s, u"2026-12-09"_s, u"2026-12-11"_s,
                                        u"2026-12-14"_s, u"2026-12-31"_s}));
    EXPECT_EQ(Strings(days[u"2026-12-09"_s]), QStringList({first}));
    EXPECT_EQ(Strings(days[u"2026-12-14"_s]), QStringList({u"Today|label cal-ev"_s}));
    EXPECT_EQ(Strings(days[u"2026-12-31"_s]),
              QStringList({u"New year|label cal-ev label-important"_s}));

    const QJsonObject modal = r[u"modal"_s].toObject();
    // The attribute is aria-hidden, so "false" means that the box is open.
    EXPECT_EQ(modal[u"shown"_s].toString(), u"false"_s);
    EXPECT_EQ(modal[u"title"_s].toString(), hostile + u" second line"_s);
    EXPECT_EQ(modal[u"when"_s].toString(), u"12/07/2026 - 12/13/2026"_s);
    // Unlike the summary, the description keeps its line break: the reader starts a new string at
    // each BR element, and the script tags appear as plain characters.
    EXPECT_EQ(Strings(modal[u"description"_s]),
              QStringList({u"</script><script>alert(1)</script>"_s, u"line two"_s}));
    EXPECT_EQ(modal[u"link"_s].toString(), topic("news1")->TopicHTMLFilename());
    EXPECT_EQ(modal[u"linkText"_s].toString(), u"More & \"more\""_s);
    EXPECT_EQ(modal[u"images"_s].toInt(), 0);

    const QJsonObject january = r[u"january"_s].toObject();
    EXPECT_EQ(Strings(january[u"titles"_s]), QStringList({u"January 2027"_s, u"January 2027"_s}));
    const QJsonObject januaryDays = january[u"days"_s].toObject();
    // The event that began on 31 December carries on into 1 January, so it now shows in its second
    // month.
    EXPECT_EQ(januaryDays.keys(), QStringList({u"2027-01-01"_s, u"2027-01-05"_s}));
    // An end before the start leaves the event on its first day alone, and the unknown colour
    // "bogus" adds no class, just like the default colour.
    EXPECT_EQ(Strings(januaryDays[u"2027-01-05"_s]), QStringList({u"Backwards|label cal-ev"_s}));
    // The "today" button returns to December because the page's clock still tells 14 December
    // 2026. The step back to November below starts from there.
    EXPECT_EQ(Strings(r[u"back"_s]), QStringList({u"December 2026"_s, u"December 2026"_s}));
    EXPECT_EQ(Strings(r[u"november"_s]), QStringList({u"November 2026"_s, u"November 2026"_s}));
}

// The keyword filter

TEST_F(ListScriptsTest, TagFilter_ListsTheKeywordsAndFiltersTheCards)
{
    if (!HaveNode())
        GTEST_SKIP() << "node is not installed";
    openBuild();
    // The filter is switched on for the list topic, while the keywords come from the pages it
    // lists, each of which has to have its own keywords switched on.
    topic("news")->SetUseKeywordFilter(true);
    // As typed, one keyword a line: blanks around a keyword, mixed case, a year.
    topic("news1")->SetUseKeywords(true);
    topic("news1")->SetKeywords(u"Roses\r\n Tulips"_s);
    topic("news2")->SetUseKeywords(true);
    topic("news2")->SetKeywords(u"roses\r\n2024"_s);
    start(u"publish"_s);
    const QString page = generate(topic("news"));
    ASSERT_TRUE(page.contains(u"addTF();"_s));
    ASSERT_TRUE(page.contains(u"function addTF("_s));

    // A card counts as shown unless its list item has display "none"; hidden ones yield null,
    // which jQuery's map() leaves out. The steps try each way to filter: the function itself, a
    // keyword label, the link back to all, and the select box.
    const PageRun run = RunPage(page, linkedFiles(page), {}, uR"JS(
function shown() {
  return $(".thumbnails>li>.qx-para").map(function () {
    return $(this).parent()[0].style.display == "none" ? null : this.id; }).get().join(" ");
}
function label(text) {
  return $(".thumbnails .label").filter(function () { return $(this).text() == text; })[0];
}
var r = { options: $("#tagf option").map(function () {
            return this.value + "=" + $(this).text(); }).get(),
          back: $(".lbl-alltags")[0].style.display, all: shown() };
changeTagF("2024"); r.year = shown();
click(label("Tulips")); r.tulips = shown(); r.selected = $("#tagf").val();
r.backShown = $(".lbl-alltags")[0].style.display;
click($(".lbl-alltags")[0]); r.reset = shown();
$("#tagf").val("roses"); fire($("#tagf")[0], "change"); r.roses = shown();
return r;
)JS"_s);
    ASSERT_TRUE(run.ran) << run.error.toStdString();
    EXPECT_EQ(run.errors, QStringList());
    const QJsonObject r = run.result.toObject();
    // "Roses" and "roses" merge into one choice, the blank before "Tulips" is gone, and the
    // keywords are in lower case and sorted. The value "-" stands for no filter.
    EXPECT_EQ(Strings(r[u"options"_s]), QStringList({u"-=All keywords"_s, u"2024=2024"_s,
                                                     u"roses=roses"_s, u"tulips=tulips"_s}));
    // The link back to all keywords stays hidden until a filter is in force, and shows once a
    // label has been clicked.
    EXPECT_EQ(r[u"back"_s].toString(), u"none"_s);
    const QString both = u"news1-p news2-p"_s;
    EXPECT_EQ(r[u"all"_s].toString(), both);
    EXPECT_EQ(r[u"year"_s].toString(), u"news2-p"_s);
    EXPECT_EQ(r[u"tulips"_s].toString(), u"news1-p"_s);
    // Clicking a label also moves the select box to that keyword, so the two controls agree.
    EXPECT_EQ(r[u"selected"_s].toString(), u"tulips"_s);
    EXPECT_NE(r[u"backShown"_s].toString(), u"none"_s);
    EXPECT_EQ(r[u"reset"_s].toString(), both);
    // Both cards stay, although one page spells the keyword "Roses" and the other "roses".
    EXPECT_EQ(r[u"roses"_s].toString(), both);
}

} // namespace uqxListScripts_test
