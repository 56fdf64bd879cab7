/*
 * Checks how a page's CSS is put together: a fragment's style blocks merged into one, and the
 * sheets a page needs (timelines, price plans, portfolio, local menu, tables, post-its) added to
 * the style block it already has. Two functions are tested from tables. The fixture fills a data
 * folder with tiny stub sheets, so expected results can be written out whole; its additions() runs
 * AddStyleAdditions on one page text, returns the page and leaves the collected CSS in docCss. The
 * last test leaves the stubs and generates complete pages from the program's own data.
 */
#include "generator/pages/uqxPageStyles.h"

#include "SharedUni/sNKUtilsFiles.h"
#include "generator/pages/uqxPagePhases.h"
#include "generator/pages/uqxPageRun.h"
#include "generator/uqxGenerator.h"
#include "model/uqxPageRef.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "theme/uqxTheme.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKLog.h"
#include "support/FileBytes.h"
#include "support/HostileValues.h"
#include "support/MarkupCheck.h"
#include "support/SiteFixture.h"
#include "support/ThemeFixture.h"
#include "support/ZanvoTest.h"

#include <QDir>
#include <QFile>

#include <memory>

namespace uqxPageStyles_test {

using namespace Qt::StringLiterals;

// The letter after "tl-" picks the family of variants: p gives panel, i inverted and l line, so
// "tl-pblue" becomes "tl-panel_blue.css". A class without that prefix just gains ".css", and an
// empty class stays empty instead of turning into ".css".
TEST(PageStyles, TimelineClassToCssFile_NamesTheVariantsFile)
{
    const struct
    {
        QString cls, file;
    } cases[] = {
        {u"tl-pblue"_s, u"tl-panel_blue.css"_s},
        {u"tl-idark"_s, u"tl-inverted_dark.css"_s},
        {u"tl-ldotted"_s, u"tl-line_dotted.css"_s},
        {u"plain"_s, u"plain.css"_s},
        {QString(), QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TimelineClassToCssFile(c.cls), c.file) << c.cls.toStdString();
}

// The blocks' contents are joined in page order, since a later rule wins over an equal earlier
// one. When the icon font's link follows the first block, the merged block moves behind that link.
// Line breaks are dropped except on a line that holds "//", where the break may end a comment, and
// a fragment without a style block comes back unchanged.
TEST(PageStyles, MergeStyleBlocks_OneBlockWhereTheFirstStood)
{
    const struct
    {
        const char *what;
        QString fragment, merged;
    } cases[] = {
        {"two blocks",
         u"<meta x><style>a{color:red}</style><b></b><style>\r\np{margin:0}\r\n</style>"_s,
         u"<meta x><style>a{color:red}p{margin:0}</style><b></b>"_s},
        {"after the icon font",
         u"<style>a{b:c}</style><link rel=\"stylesheet\" "
         u"href=\"_scripts/bootstrap/css/font-awesome.min.css\"><style>d{e:f}</style>"_s,
         u"<link rel=\"stylesheet\" href=\"_scripts/bootstrap/css/font-awesome.min.css\">"
         u"<style>a{b:c}d{e:f}</style>"_s},
        {"a comment line goes, an address keeps its line break",
         u"<style>// note\r\nh{background:url(https://x.org/a.png)}\r\nq{r:s}</style>"
         u"<style>t{u:v}</style>"_s,
         u"<style>h{background:url(https://x.org/a.png)}\r\nq{r:s}t{u:v}</style>"_s},
        {"a head script's end-of-line comment",
         u"<style>a{b:c}</style><style>d{e:f}</style><script>var a=1; // one\r\nvar b=2;\r\n"
         u"var c=3;</script>"_s,
         u"<style>a{b:c}d{e:f}</style><script>var a=1; // one\r\nvar b=2;var c=3;</script>"_s},
        {"no style", u"<meta x>\r\n<title>t</title>"_s, u"<meta x>\r\n<title>t</title>"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A head script keeps the line break that ends its comment, so "var b" still runs.
        EXPECT_EQ(MergeStyleBlocks(c.fragment), c.merged);
    }
}

// Points the program's data folder at one of the test's own, where only the price plan sheet is a
// real one. Each call of additions() builds a new generator, so no CSS carries over from one call
// to the next.
class PageStylesTest : public SiteTest
{
protected:
    void SetUp() override
    {
        SiteTest::SetUp();
        main.dataDir = filePath(u"data"_s) + u'/';
        const QString css = main.dataDir + u"templates/scripts/css/"_s;
        QDir().mkpath(css);
        const QString built = TQxMainServices().DataDir() + u"templates/scripts/css/"_s;
        QFile::copy(built + u"pbx-Basic_3498db.css"_s, css + u"pbx-Basic_3498db.css"_s);
        // The stubs hold what the additions have to tidy or replace: tabs and line breaks, a "//"
        // line, the --mrg variable and a fixed 768px breakpoint.
        const struct
        {
            const char16_t *name, *text;
        } stubs[] = {
            {u"postit.css", u".qx-postit {\r\n\tcolor : red;\r\n}"},
            {u"timeline.css", u".timeline{margin:0}"},
            {u"tl-panel_blue.css", u".tl-pblue{color:blue}"},
            {u"tl-panel_red.css", u".tl-pred{color:red}"},
            {u"portfolio.css",
             u":root{--mrg:1vw;}\r\n.portfolio-col{margin:var(--mrg);width:calc(25% - "
             u"2.4*var(--mrg))}\r\n.gallery-idx{margin-top:calc(var(--mrg) * 2);}\r\n"
             u".gallery-idx>.portfolio-row>.portfolio-col>a>img{width:100%}"},
            {u"local-menu.css", u"@media screen and (max-width:768px){.local-topbar{x:y}}"},
            {u"rtable.css", u"// comment\r\n.rtable td{\r\n\tpadding : 2px;\r\n}"},
        };
        for (const auto &s : stubs)
            WriteBytes(css + QString::fromUtf16(s.name), QString::fromUtf16(s.text).toUtf8());
        site = openTopics(u"<topic uid=\"t1\" type=\"album\"><general><title>T</title>"
                          u"</general></topic>"_s);
        topic = site->GetTopicFromUID(u"t1"_s);
    }
    void TearDown() override
    {
        site.reset();
        SiteTest::TearDown();
    }
    // The page after the style additions, and the page's style collection.
    QString additions(const QString &page, const char *mode = "publish",
                      const QString &css = QString())
    {
        // css stands for rules collected before the additions run. docCss takes a copy, because
        // gen ends with this call.
        TQxGenerator gen(*site, QLatin1String(mode));
        gen.FGP_DocCss = css;
        TQxPageRun run(gen);
        run.topic = TQxPageRef(topic);
        TQxPageMerge merge(run, QString(), QString(), QString(), QString(), QString());
        merge.Page = page;
        AddStyleAdditions(merge);
        docCss = gen.FGP_DocCss;
        return merge.Page;
    }

    std::unique_ptr<TQxSite> site;
    TQxTopic *topic = nullptr;
    QString docCss;
};

TEST_F(PageStylesTest, Timelines_EachVariantsFileOnce)
{
    // Two lists share tl-pblue, yet its sheet is added once, behind the common timeline.css and in
    // order of first appearance. The class with a path in it adds nothing: text from a page must
    // not choose a file elsewhere on the disk.
    const QString page = u"<style>h{}</style><ul class=\"timeline tl-pblue\"></ul>"
                         u"<ul class=\"timeline tl-pblue x\"></ul><ul class=\"timeline tl-pred\">"
                         u"</ul><ul class=\"timeline ../../etc/passwd\"></ul>"_s;
    const QString out = additions(page);
    EXPECT_EQ(docCss, u".timeline{margin:0}.tl-pblue{color:blue}.tl-pred{color:red}"_s);
    EXPECT_TRUE(out.startsWith(u"<style>h{}"_s + docCss + u"</style>"_s)) << out.toStdString();
}

TEST_F(PageStylesTest, PricePlans_EachColourOnceTheSecondBlockKeepsItsName)
{
    // Both divs ask for the same sheet through their name attribute. The first loses the attribute
    // when its sheet is added and the second is left as written, hence one name in the result and
    // an ending equal to the whole block.
    const QString block = u"<div name=\"pbx-Basic_3498db.css\" class=\"pbx-3498db pbx\">"_s;
    const QString out = additions(u"<style></style>"_s + block + block);
    EXPECT_EQ(docCss.count(u".pbx-3498db{"_s), 1) << docCss.toStdString();
    EXPECT_EQ(out.count(u" name=\"pbx-Basic_3498db.css\""_s), 1);
    EXPECT_TRUE(out.endsWith(block)) << out.toStdString();
}

TEST_F(PageStylesTest, Portfolio_SpacingAndMaxWidth)
{
    const QString page = u"<style></style><div class=\"portfolio-row\"></div>"_s;
    // The stored text replaces var(--mrg) and the :root rule goes. With 0 the terms built on it
    // vanish too: "calc(25% - 2.4*var(--mrg))" becomes "calc(25%)", and the dropped margin-top
    // leaves ".gallery-idx{}".
    topic->SetAlbumIndexPortfolioSpacing(u"0"_s);
    additions(page);
    EXPECT_EQ(docCss, u".portfolio-col{margin:0;width:calc(25%)}.gallery-idx{}"
                      u".gallery-idx>.portfolio-row>.portfolio-col>a>img{width:100%}"_s);

    // 2px is put in as text, so the sum is left to the browser. In design mode the image selector
    // gains a ".lve-editable" step between the column and the link.
    topic->SetAlbumIndexPortfolioSpacing(u"2px"_s);
    topic->SetAlbumIndexPortfolioMaxWidth(u"900px"_s);
    additions(page, "design");
    EXPECT_EQ(docCss, u".portfolio-col{margin:2px;width:calc(25% - 2.4*2px)}"
                      u".gallery-idx{margin-top:calc(2px * 2);}"
                      u".gallery-idx>.portfolio-row>.portfolio-col>.lve-editable>a>img{width:100%}"
                      u"#topic-inner{margin-left:auto;margin-right:auto;max-width:900px;}"_s);

    // A stored value that would end the rule reads as the default and is logged; no width at
    // all, the usual case, is not.
    const QString log = filePath(u"zanvo.log"_s);
    // The log covers two runs. The first refuses spacing and width, one entry each; the second has
    // a good spacing and an empty width and must add nothing, so the count stays 2.
    SetLogFile(log, 0);
    topic->SetAlbumIndexPortfolioSpacing(u"1px}body{display:none"_s);
    topic->SetAlbumIndexPortfolioMaxWidth(u"1px}body{display:none"_s);
    additions(page);
    EXPECT_FALSE(docCss.contains(u"display:none"_s)) << docCss.toStdString();
    EXPECT_TRUE(docCss.contains(u"margin:.5vw"_s));
    topic->SetAlbumIndexPortfolioSpacing(u"2px"_s);
    topic->SetAlbumIndexPortfolioMaxWidth(QString());
    additions(page);
    SetLogFile(QString(), 0);
    const QString logged = QString::fromUtf8(ReadBytes(log));
    EXPECT_EQ(logged.count(u"is refused"_s), 2) << logged.toStdString();
    EXPECT_FALSE(logged.contains(u"\"\" of"_s)) << logged.toStdString();
}

TEST_F(PageStylesTest, LocalMenuTablesPostitsAndTheRowsRule)
{
    // The theme's breakpoint takes the place of the sheet's 768px, and 0 is used as a real value
    // ("0px"), not taken for a missing one.
    site->FNewTheme->SetMenuCollapseBreakpoint(0);
    additions(u"<style></style><div class=\"local-topbar\"></div>"_s);
    EXPECT_EQ(docCss, u"@media screen and (max-width:0px){.local-topbar{x:y}}"_s);

    additions(u"<style></style><table class=\"table rtable\"></table>"_s);
    EXPECT_EQ(docCss, u".rtable td{padding : 2px;}"_s);

    additions(u"<style></style><div class=\"qx-postit\"></div>"_s);
    EXPECT_EQ(docCss, u".qx-postit {color : red;}"_s);

    // Rows stacking their paragraphs at level 0 are positioned.
    const QString out = additions(u"<style>a{}</style>"_s, "publish", u".p{z-index:0;}"_s);
    // The seeded rule with z-index:0 is what calls for the extra row rule, and both land behind
    // a{} in the page's own block.
    EXPECT_EQ(out, u"<style>a{}.p{z-index:0;}.qxpara-row,.row-fluid{position:relative;}</style>"_s);
    // A page without a style block gets none of it.
    EXPECT_EQ(additions(u"<p>x</p>"_s, "publish", u".p{}"_s), u"<p>x</p>"_s);
}

TEST_F(PageStylesTest, HostileValues_AddNoRuleOfTheirOwn)
{
    // Each value is tried in two ways: stored as spacing and width, and, escaped for an attribute,
    // as part of class and file names in the page.
    for (const HostileValue &hostile : HostileValues()) {
        SCOPED_TRACE(hostile.what);
        topic->SetAlbumIndexPortfolioSpacing(hostile.value);
        topic->SetAlbumIndexPortfolioMaxWidth(hostile.value);
        const QString cls = HTMLEscapeAttr(hostile.value);
        const QString page = additions(
            u"<style></style><div class=\"portfolio-row\"></div><ul class=\"timeline "_s + cls +
            u"\"></ul><div name=\"pbx-"_s + cls + u"\" class=\"pbx-"_s + cls + u"\">"_s);
        // An empty problem list means something only if the checker ran, so that is tested as
        // well.
        const MarkupReport report = CheckStyleSheet(docCss);
        EXPECT_TRUE(report.ran) << report.error.toStdString();
        EXPECT_EQ(report.problems, QStringList()) << docCss.toStdString();
        EXPECT_TRUE(page.startsWith(u"<style>"_s + docCss + u"</style>"_s));
    }
}

TEST_F(PageStylesTest, NoFrame_DropsTheHeaderAndTheSpacers)
{
    // The first header and the empty span12 spacer go, while a header further down stays as
    // content.
    topic->SetNoFrame(true);
    const QString out = additions(u"<style></style><header><h1>x</h1></header>"
                                  u"<div class=\"span12\"></div><p>y</p><header>z</header>"_s);
    EXPECT_EQ(out, u"<style>#content,#page,#top-content,#topic-inner{border:none;margin-top:0;"
                   u"padding-top:0;margin-bottom:0;padding-bottom:0;}</style><p>y</p>"
                   u"<header>z</header>"_s);
}

TEST_F(PageStylesTest, WholePage_OneStyleBlockInTheHeadOfPublishedPages)
{
    // The program's own data: a whole page needs all of it.
    main.dataDir.clear();
    // The layout and the output folder are made ready before GeneratePage writes its file there
    // and returns the path.
    UseDefaultLayout(*site->FNewTheme);
    site->FDirOutput = filePath(u"out"_s) + u'/';
    QDir().mkpath(site->FDirOutput);
    topic->SetCustomHEAD(u"<style>.mine{color:red}</style>\r\n<script>var a=1; // one\r\n"
                         u"var b=2;</script>"_s);
    for (const char *mode : {"publish", "design"}) {
        SCOPED_TRACE(mode);
        const TQxGenerator gen(*site, QLatin1String(mode));
        QFile file(site->GeneratePage(TQxPageRef(topic)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString page = QString::fromUtf8(file.readAll());
        const QString head = page.mid(page.indexOf(u"<head>"_s), page.indexOf(u"</head>"_s));
        if (QLatin1String(mode) == "publish") {
            EXPECT_EQ(head.count(u"<style>"_s), 1) << head.toStdString();
            EXPECT_TRUE(head.contains(u".mine{color:red}"_s)) << head.toStdString();
            EXPECT_TRUE(head.contains(u"// one\r\nvar b=2;"_s)) << head.toStdString();
        }
        // Design pages carry their editing markup and the icons.
        const MarkupReport report = CheckMarkup(
            page, {u"onclick"_s, u"ondblclick"_s, u"onload"_s}, {u"svg"_s, u"path"_s, u"g"_s},
            {u"viewbox"_s, u"d"_s, u"xmlns"_s, u"fill"_s, u"contenteditable"_s});
        EXPECT_TRUE(report.ran) << report.error.toStdString();
        EXPECT_EQ(report.problems, QStringList());
    }
}

} // namespace uqxPageStyles_test
