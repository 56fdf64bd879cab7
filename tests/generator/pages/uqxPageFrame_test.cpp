/*
 * Builds page frames as strings through BuildBSFrame and compares their markup: the head, the
 * toolbars, the content slot and the markers left for the later merge. A test opens a small site
 * from XML settings, changes the site, theme or program settings, then builds the frame again and
 * looks for exact pieces in it. Random texts and the time come from a source installed by the
 * fixture, so expected strings can be written out in full. Where the soundness of the whole
 * document matters, the frame gets a body in its slot and goes to a markup checker, with lists of
 * the attributes, handlers and elements that frames use.
 */
#include "generator/pages/uqxPageFrame.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKLog.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKSysInfo.h"
#include "generator/pages/uqxPageRun.h"
#include "generator/uqxDesignKey.h"
#include "generator/uqxGenerator.h"
#include "model/uqxDirectories.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "theme/uqxTheme.h"

#include "support/FileBytes.h"
#include "support/HostileValues.h"
#include "support/MarkupCheck.h"
#include "support/ParagraphFixture.h"
#include "support/ThemeFixture.h"
#include "support/ZanvoTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace uqxPageFrame_test {

// Random texts of one letter and a clock the test sets, so that frames compare exactly.
class FixedSource : public TQxGenerationSource
{
public:
    // The limit is ignored and the answer is the same on each call, so a random text of four
    // letters is "AAAA" and one of six is "AAAAAA". The style sheet query tests spell out both.
    quint32 Bounded(quint32) override { return 10; } // "A"
    QDateTime Now() override { return now; }
    // Public so that a test can move the clock, for example to a set distance from a file's
    // modification time.
    QDateTime now = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5));
};

// Holds the inherited site, topic and generator plus the fixed source. Helpers that build a frame
// work on whatever these hold at the time of the call, so a test can change the site or theme
// between two frames without opening the site again.
class PageFrameTest : public ParagraphTest
{
protected:
    void SetUp() override
    {
        ParagraphTest::SetUp();
        // Installed before a test body runs, so the first frame already draws its texts and time
        // from the fixed source.
        SetGenerationSource(source);
    }
    void TearDown() override
    {
        // The generator was built on the site, so it goes first, while the site and the source
        // still exist.
        gen.reset();
        // The source is set for the whole program, not for this fixture, so it is taken out again;
        // otherwise later tests would go on drawing the same letter and the stopped clock.
        SetGenerationSource(nullptr);
        ParagraphTest::TearDown();
    }

    // A site of one page topic with the topic's and the site's "general" values, in mode.
    void openPage(const QString &mode, const QString &topicGeneral = QString(),
                  const QString &siteGeneral = QString())
    {
        // The topic has one empty item, so what a frame contains comes from the settings and the
        // layout. The site must be open before the layout is set, because the layout is written
        // into the site's theme.
        open(Topic(QStringLiteral("page"), topicGeneral, Item(QString())), mode, siteGeneral);
        useDefaultLayout();
    }
    // The layout of a new theme, with the share box in the footer's navigation bar, so that
    // the header and the footer each hold one.
    void useDefaultLayout()
    {
        UseDefaultLayout(*site->FNewTheme);
        // Emptying the header's right side and naming the share box in toolbar3_r fixes what both
        // bars hold, whatever the default layout puts there.
        setLayout("toolbar1_r", QString());
        setLayout("toolbar3_r", "sharebox");
    }
    void setLayout(const QString &element, const QString &children)
    {
        // An empty list of children is a value of its own: it leaves the element in the layout
        // with nothing inside.
        site->FNewTheme->FHtmlIni->WriteString("Layout", element, children);
    }
    QString frame(const QString &title = QString(), const QString &description = QString(),
                  const QString &headExtra = QString())
    {
        return frameOf(TQxPageRef(topic), title, description, headExtra);
    }
    QString frameOf(const TQxPageRef &page, const QString &title = QString(),
                    const QString &description = QString(), const QString &headExtra = QString())
    {
        // A new run for each frame keeps anything one page's run gathers out of the next; the
        // generator is shared, so its mode and flags carry over.
        TQxPageRun run(*gen);
        run.topic = page;
        return BuildBSFrame(run, title, description, headExtra);
    }
    QString preload(const QString &url)
    {
        TQxPageRun run(*gen);
        // The links are made for the topic page; special pages are not tried through this helper.
        run.topic = TQxPageRef(topic);
        return MakePreloadLinks(run, url);
    }
    void writeOutput(const QString &name, const QByteArray &bytes)
    {
        const QString path = site->FDirOutput + name;
        // Names such as "_scripts/bootstrap/css/icons.css" lie several folders deep, and a fresh
        // output folder need not have them, so the parents are made before the file is written.
        QDir().mkpath(QFileInfo(path).path());
        WriteBytes(path, bytes);
    }
    // When "</head>" is absent, indexOf gives -1 and left(-1) returns the whole string, so a
    // failure message then shows the full frame instead of nothing.
    static QString head(const QString &frame) { return frame.left(frame.indexOf("</head>")); }

    std::shared_ptr<FixedSource> source = std::make_shared<FixedSource>();
};

// The frame as the merge completes it: a body in the content slot; the other markers are
// comments the document keeps.
static QString Completed(const QString &frame)
{
    // Works on a copy, so the caller can still look for the markers in the frame it passed.
    QString page = frame;
    page.replace(QStringLiteral("<!--topic-->"), QStringLiteral("<p>body</p>"));
    return page;
}

// Attributes that frames use, handed to the markup checker along with the two lists below. A frame
// that starts to write a new attribute, handler or element may need it added here before these
// tests accept it.
static const QStringList kFrameAttributes = {
    QStringLiteral("http-equiv"), QStringLiteral("as"), QStringLiteral("crossorigin"),
    // The editable footer sections of design pages and their toolbars' icons.
    QStringLiteral("contenteditable"), QStringLiteral("xmlns"), QStringLiteral("viewbox"),
    QStringLiteral("d")};
// The toolbars and inert share links of design pages: click handlers and icons.
static const QStringList kFrameHandlers = {QStringLiteral("onclick")};
static const QStringList kFrameElements = {QStringLiteral("svg"), QStringLiteral("path")};

// A carriage return and line feed together become one space, while a lone one of either stays:
// "one\r\ntwo\nthree\r" gives "one two\nthree\r". Double quotes that remain in the text become
// apostrophes.
TEST(CleanMetaValue, QuotedPartLineBreaksAndQuotes)
{
    struct Case
    {
        const char *text;
        // When set, a text with a filled pair of double quotes is cut down to what stands between
        // them, so the first case yields "The Pen" and the second, with the flag off, keeps the
        // whole name.
        bool takeQuoted;
        const char *expected;
    } cases[] = {
        {"Ann \"The Pen\" Lee", true, "The Pen"},
        {"Ann \"The Pen\" Lee", false, "Ann 'The Pen' Lee"},
        // An empty or unclosed quoted part is no part: the whole text, cleaned.
        {"Ann \"\" Lee", true, "Ann '' Lee"},
        {"Ann \"Lee", true, "Ann 'Lee"},
        {"one\r\ntwo\nthree\r", false, "one two\nthree\r"},
        {"", true, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CleanMetaValue(QString::fromUtf8(c.text), c.takeQuoted), c.expected);
    }
}

// A special page is kept from search engines and carries no meta pragmas, which HTML does not
// define. Its title is its own heading's text, else the site's title.
TEST_F(PageFrameTest, SpecialPages_RobotsAndTitles)
{
    // The topic asks for a refresh, so the missing http-equiv on special pages shows that they
    // ignore the topic's settings and not merely that nothing was set.
    openPage("publish", "<forcerefresh>1</forcerefresh>");
    // The ampersand and quotes tell the escaping apart: as a fallback title the name comes out
    // with &amp; but with its double quotes unchanged.
    site->SetName("Fish & \"chips\"");
    const QString messages = "Order page title=Your <order>\r\n"
                             "Search engine button text=Search\r\n"
                             "Customer account button=My account\r\n";
    // The same texts go into the site's user and default sets, so the expected headings hold
    // whichever set a lookup reads.
    site->FML_LC_SiteUsr = messages;
    site->FML_LC_SiteDef = messages;
    const QString robots = "<meta name=\"robots\" content=\"noindex,nofollow,noarchive\">";
    // Indexed by page number less one. Pages 2 and 3 share the search text, page 4 has no heading
    // of its own and falls back to the site's name, and page 5 shows its built-in heading until a
    // stored one replaces it below.
    const char *const titles[] = {"Your &lt;order&gt;",   "Search",           "Search",
                                  "Fish &amp; \"chips\"", "Terms of Service", "My account"};
    for (int page = 1; page <= 6; ++page) {
        SCOPED_TRACE(page);
        const QString html = frameOf(TQxPageRef::Special(page));
        EXPECT_TRUE(html.contains(QString("<title>") + titles[page - 1] + "</title>"))
            << head(html).toStdString();
        EXPECT_TRUE(html.contains(robots));
        EXPECT_FALSE(html.contains("http-equiv")) << head(html).toStdString();
        const MarkupReport report =
            CheckMarkup(Completed(html), kFrameHandlers, kFrameElements, kFrameAttributes);
        // A checker that did not run has no problems to report either, so an empty list counts
        // only after this holds.
        ASSERT_TRUE(report.ran) << report.error.toStdString();
        EXPECT_EQ(report.problems, QStringList());
    }
    // The terms' stored heading gives its text; a site without texts gives the site's title.
    site->FXMLData->WriteString("site.tos.title", "<b>Terms</b> &amp; <i>rules</i>");
    // Tags are dropped from the stored heading and its text is escaped once: the stored &amp;
    // comes out as &amp;, not as &amp;amp;.
    EXPECT_TRUE(frameOf(TQxPageRef::Special(5)).contains("<title>Terms &amp; rules</title>"));
    // Both sets are replaced by one with an empty heading, so page 1 now has no text from either
    // and must fall back to the site's name.
    site->FML_LC_SiteUsr = "Order page title=\r\n";
    site->FML_LC_SiteDef = "Order page title=\r\n";
    EXPECT_TRUE(frameOf(TQxPageRef::Special(1)).contains("<title>Fish &amp; \"chips\"</title>"));
    // A title passed by the caller is used even though the stored texts no longer have one for the
    // search page.
    EXPECT_TRUE(frameOf(TQxPageRef::Special(2), "Search").contains("<title>Search</title>"));
    // A topic page is indexed, and refreshes when it asks to.
    const QString page = frame();
    EXPECT_FALSE(page.contains(robots));
    // No interval was stored, so the 60 seconds are the default; the test of the head's order
    // stores 30 and expects that instead.
    EXPECT_TRUE(page.contains("<meta http-equiv=\"refresh\" content=\"60\">"));
    // The same robots tag that special pages carry can be asked for by a single topic.
    topic->SetMETADisableRobots(true);
    EXPECT_TRUE(frame().contains(robots));
}

// The topic's name counts only when it is marked as used and is not blank; otherwise the site's
// name is taken, trimmed. When both are blank no tag is written, and a quoted part stands for the
// whole name from either place.
TEST_F(PageFrameTest, Author_TopicsOwnNameElseTheSites)
{
    struct Case
    {
        const char *topicMeta;
        const char *siteAuthor;
        const char *expected; // empty: no author tag
    } cases[] = {
        {"<author used=\"yes\"><name>Ann</name></author>", "Bob", "Ann"},
        {"<author used=\"yes\"><name>  </name></author>", "Bob", "Bob"},
        {"<author used=\"no\"><name>Ann</name></author>", " Bob ", "Bob"},
        {"<author used=\"yes\"><name> </name></author>", "  ", ""},
        {"<author used=\"yes\"><name>Ann \"The Pen\" Lee</name></author>", "Bob", "The Pen"},
        {"", "Bob \"B\" Ross", "B"},
    };
    // The site is opened anew for each case, so no author from an earlier case can serve as a
    // fallback.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.topicMeta);
        openPage(
            "preview", QStringLiteral("<meta>%1</meta>").arg(QLatin1String(c.topicMeta)),
            QStringLiteral("<author><name>%1</name></author>").arg(QLatin1String(c.siteAuthor)));
        const QString html = frame();
        const QString tag =
            QStringLiteral("<meta name=\"author\" content=\"%1\">").arg(QLatin1String(c.expected));
        // Counting the tag's start instead of looking for the full tag also catches a second
        // author tag or one with an unexpected name.
        EXPECT_EQ(html.count("<meta name=\"author\""), *c.expected ? 1 : 0)
            << head(html).toStdString();
        if (*c.expected) {
            EXPECT_TRUE(html.contains(tag)) << head(html).toStdString();
        }
    }
}

// Unlike the author, these values keep their whole text: the quoted part is not cut out. Double
// quotes turn into apostrophes first and those are then escaped for the attribute, so Say "hi"
// becomes Say &apos;hi&apos; and the line break becomes a space.
TEST_F(PageFrameTest, DescriptionAndRating_QuotesBecomeApostrophes)
{
    openPage("preview", "<meta><description>Stored \"one\"</description></meta>",
             "<rating>general \"all\"</rating>");
    // The given description stands for the topic's.
    EXPECT_TRUE(frame(QString(), "Say \"hi\"\r\nnow")
                    .contains("<meta name=\"description\" content=\"Say &apos;hi&apos; now\">"));
    const QString stored = frame();
    EXPECT_TRUE(stored.contains("<meta name=\"description\" content=\"Stored &apos;one&apos;\">"))
        << head(stored).toStdString();
    EXPECT_TRUE(stored.contains("<meta name=\"rating\" content=\"general &apos;all&apos;\">"));
    // A description of nothing but spaces counts as none, so the tag is left out instead of being
    // written with blank content.
    topic->SetMETADescription("   ");
    EXPECT_FALSE(frame().contains("name=\"description\""));
}

// The stored &amp; is XML and stands for a plain ampersand, which the title escapes again exactly
// once. A title given by the caller also has its double quotes escaped.
TEST_F(PageFrameTest, Title_GivenTitleOrTopicsMetaTitleEscaped)
{
    openPage("publish", "<meta><title>Fish &amp; chips</title></meta>");
    EXPECT_TRUE(frame().contains("<title>Fish &amp; chips</title>")) << head(frame()).toStdString();
    EXPECT_TRUE(frame("A \"B\" <C>").contains("<title>A &quot;B&quot; &lt;C&gt;</title>"));
    // A stored title cannot end the title element.
    topic->SetMETATitle("</title><script>alert(1)</script>");
    EXPECT_TRUE(
        frame().contains("<title>&lt;/title&gt;&lt;script&gt;alert(1)&lt;/script&gt;</title>"));
}

TEST_F(PageFrameTest, HeadPieces_InTheirOrder)
{
    // Turns on the optional pieces of the head together, so that one frame shows their order. The
    // markup values are stored as entities because they sit inside the site's XML.
    openPage("publish",
             "<forcerefresh>1</forcerefresh><refreshinterval>30</refreshinterval>"
             "<meta><description>D</description><disablerobots>1</disablerobots></meta>",
             "<author><name>A</name></author><rating>R</rating><usepreload>1</usepreload>"
             "<custom_head>&lt;meta name=\"custom\"&gt;</custom_head>"
             "<google><diag_method>1</diag_method><diag_metatag>&lt;meta "
             "name='google-site-verification' content='Tq3N/x+w='&gt;</diag_metatag></google>"
             "<rss><enabled>1</enabled></rss>");
    // The expected end of the head links this print sheet, so its file is put into the output
    // folder before the frame is built.
    writeOutput("_frame/print.css", "@media print{}");
    // The verification tag is stored with apostrophes around its values and expected with double
    // quotes, so the head holds a normalised form of it.
    const QString html = frame();
    const QStringList pieces = {
        "<!doctype html><html lang=\"en\"><head><meta charset=\"utf-8\"><title>",
        "<meta http-equiv=\"refresh\" content=\"30\">",
        "<meta name=\"author\" content=\"A\">",
        "<meta name=\"rating\" content=\"R\">",
        "<meta name=\"description\" content=\"D\">",
        "<link rel=\"preload\" href=\"_frame/style.css\" as=\"style\">",
        "<link rel=\"preload\" href=\"_scripts/bootstrap/css/bootstrap.min.css\" as=\"style\">",
        "<link rel=\"preload\" href=\"_scripts/bootstrap/css/font-awesome.min.css\" as=\"style\">",
        "<!--PRELOAD-->",
        "<meta name=\"custom\">",
        "<meta name=\"robots\" content=\"noindex,nofollow,noarchive\">",
        "<meta name=\"google-site-verification\" content=\"Tq3N/x+w=\">",
        "<meta name=\"generator\" content=\"Quorel Zanvo " + ProgramFileVersion() + "\">",
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0\">",
        "<link href=\"rss.xml\" rel=\"alternate\" type=\"application/rss+xml\">",
        "<link href=\"_scripts/bootstrap/css/bootstrap.min.css\" rel=\"stylesheet\">",
        "<link href=\"_frame/style.css\" rel=\"stylesheet\">",
        "<!--CSS-INCLUDES--><style>.raty-comp{padding:8px 0;font-size:10px;color:#FD9317}",
        "</style><link href=\"_frame/print.css\" rel=\"stylesheet\" type=\"text/css\" "
        "media=\"print\"></head><body>",
        "<!--topic-->",
        "<!--JS-INCLUDES--><!--JS-DOCCODE--><!--JS-DOCREADY--></body></html>",
    };
    // Each search starts where the piece before ended, so a piece that exists but stands too early
    // is not found. Other markup may lie between two pieces.
    qsizetype at = 0;
    for (const QString &piece : pieces) {
        SCOPED_TRACE(piece.toStdString());
        const qsizetype found = html.indexOf(piece, at);
        // A missing piece gives -1. The test stops there, because going on from that position
        // would make the later pieces fail or match for the wrong reason.
        ASSERT_GE(found, at) << html.toStdString();
        at = found + piece.size();
    }
    // The search alone would accept text after the closing tags; this pins the last piece to the
    // very end.
    EXPECT_TRUE(html.endsWith(pieces.last()));
}

// The verification tag lands verbatim in every head: a stored value of another shape, typed
// before the dialog checked it or edited in the file, is left out.
TEST_F(PageFrameTest, VerificationTag_OnlyItsExactShape)
{
    // Shapes of the stored tag: a single meta tag with a name and a content, closed with a slash,
    // is kept. A tag with more markup after it, one with a further attribute, and one that is not
    // a meta tag are dropped whole, not trimmed to an acceptable part.
    const struct
    {
        const char *stored;
        bool written;
    } cases[] = {
        {"&lt;meta name=\"verify-v1\" content=\"a_b-c.d\" /&gt;", true},
        {"&lt;meta name=\"google-site-verification\" content=\"x\"&gt;&lt;script&gt;alert(1)"
         "&lt;/script&gt;",
         false},
        {"&lt;meta name=\"google-site-verification\" content=\"x\" onload=\"alert(1)\"&gt;",
         false},
        {"&lt;script&gt;alert(1)&lt;/script&gt;", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        openPage("publish", QString(),
                 QStringLiteral("<google><diag_method>1</diag_method><diag_metatag>%1"
                                "</diag_metatag></google>")
                     .arg(QLatin1String(c.stored)));
        const QString html = frame();
        // Looks for the accepted tag in every case, so the rejected ones also show that nothing
        // was carried over from the first.
        EXPECT_EQ(html.contains(QStringLiteral("<meta name=\"verify-v1\" content=\"a_b-c.d\" />")),
                  c.written);
        EXPECT_FALSE(html.contains(QStringLiteral("alert(1)"))) << head(html).toStdString();
        const MarkupReport report =
            CheckMarkup(Completed(html), kFrameHandlers, kFrameElements, kFrameAttributes);
        ASSERT_TRUE(report.ran) << report.error.toStdString();
        EXPECT_EQ(report.problems, QStringList());
    }
}

// The setting is on in all three modes, so the mode alone decides the outcome. The publish page
// opened afterwards without the setting shows that preloading is off by default.
TEST_F(PageFrameTest, Preload_OnlyWhenPublishing)
{
    for (const char *mode : {"design", "preview", "publish"}) {
        SCOPED_TRACE(mode);
        openPage(mode, QString(), "<usepreload>1</usepreload>");
        const QString html = frame();
        const bool publish = QLatin1String(mode) == QLatin1String("publish");
        EXPECT_EQ(html.contains("<!--PRELOAD-->"), publish);
        EXPECT_EQ(html.contains("rel=\"preload\""), publish);
    }
    openPage("publish");
    EXPECT_FALSE(frame().contains("<!--PRELOAD-->"));
}

// The caller's extra head comes before the site's, and the line breaks inside both are removed, so
// the tags follow each other directly. Outside design mode the site's base tags are kept as
// stored.
TEST_F(PageFrameTest, CustomHead_ExtraMarkerDesignAndBaseTag)
{
    openPage("preview");
    site->SetCustomHEAD("<BASE href=\"/b/\"><base href=\"/a/\"><base href=\"/c/\">"
                        "<meta name=\"site\">\r\n<meta name=\"two\">");
    const QString extra = "<meta name=\"og\">\r\n<meta name=\"kw\">";
    EXPECT_TRUE(
        frame({}, {}, extra)
            .contains("<meta name=\"og\"><meta name=\"kw\"><BASE href=\"/b/\"><base href=\"/a/\">"
                      "<base href=\"/c/\"><meta name=\"site\"><meta name=\"two\">"));
    // The page's own head keeps the site's out, and the marker does not reach the page.
    const QString own = frame({}, {}, "<meta name=\"item\"><noparentcustomhead>");
    EXPECT_TRUE(own.contains("<meta name=\"item\">"));
    EXPECT_FALSE(own.contains("noparentcustomhead"));
    EXPECT_FALSE(own.contains("name=\"site\""));
    // Design pages take the site's head only when asked, without its first base tag of either
    // spelling.
    setMode("design");
    EXPECT_FALSE(frame().contains("name=\"site\""));
    // With design allowed, the first tag written BASE (/b/) and the first written base (/a/) are
    // dropped, while the second lower-case one (/c/) stays.
    site->SetUseCustomHeadInDesign(true);
    EXPECT_TRUE(frame().contains("<base href=\"/c/\"><meta name=\"site\"><meta name=\"two\">"))
        << head(frame()).toStdString();
    EXPECT_FALSE(frame().contains("/a/"));
    EXPECT_FALSE(frame().contains("/b/"));
}

// Markers are where the merge puts its content, so one inside a custom head would offer a second
// place, ahead of the real one. Those in the site's head and in the extra head are both removed
// before the frame is put together.
TEST_F(PageFrameTest, CustomHead_CannotTakeTheMergesMarkers)
{
    openPage("publish");
    site->SetCustomHEAD("<meta name=\"x\"><!--topic--><!--JS-DOCREADY--><!--CSS-INCLUDES-->");
    const QString html = frame({}, {}, "<!--JS-INCLUDES--><meta name=\"og\">");
    // The three tags must touch, which shows that the markers between them left nothing behind.
    EXPECT_TRUE(html.contains("<meta name=\"og\"><meta name=\"x\"><meta name=\"generator\""))
        << head(html).toStdString();
    for (const char *marker :
         {"<!--topic-->", "<!--JS-DOCREADY-->", "<!--CSS-INCLUDES-->", "<!--JS-INCLUDES-->"}) {
        SCOPED_TRACE(marker);
        // One of each remains, and the position check below shows it to be the frame's own, since
        // it comes after the custom tag.
        EXPECT_EQ(html.count(QLatin1String(marker)), 1);
        EXPECT_GT(html.indexOf(QLatin1String(marker)), html.indexOf("<meta name=\"x\">"));
    }
}

// A site without the setting gets the tag, but one with the setting stored empty does not, so an
// absent and an empty value must stay distinct. Design pages leave the tag out even with the
// default text.
TEST_F(PageFrameTest, Generator_OnlyForTheProgramsOwnText)
{
    struct Case
    {
        const char *mode;
        const char *general;
        bool tag;
    } cases[] = {
        {"publish", "", true},
        {"preview", "<metagenerator>Zanvo version</metagenerator>", true},
        {"publish", "<metagenerator>Zanvo</metagenerator>", false},
        {"publish", "<metagenerator></metagenerator>", false},
        {"design", "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.general);
        openPage(c.mode, QString(), QLatin1String(c.general));
        EXPECT_EQ(frame().contains("<meta name=\"generator\""), c.tag);
    }
}

TEST_F(PageFrameTest, RightToLeft_DirectionAndSheets)
{
    // The site, topic, layout and generator are set up one after another here. The generator comes
    // last, and the IsRTL check confirms that the language id reached it before the output is
    // judged.
    site = openSite("<general><lcid>1037</lcid></general><topics>" +
                    Topic("page", QString(), Item(QString())) + "</topics>");
    topic = site->GetTopicFromUID("t1");
    useDefaultLayout();
    gen = std::make_unique<TQxGenerator>(*site, "preview");
    ASSERT_TRUE(gen->IsRTL());
    const QString html = frame();
    EXPECT_TRUE(html.startsWith("<!doctype html><html lang=\"he\" dir=\"rtl\"><head>"));
    EXPECT_TRUE(html.contains("<link href=\"_scripts/bootstrap/css/bootstrap-rtl.min.css\" "
                              "rel=\"stylesheet\">"));
    EXPECT_TRUE(html.contains("<link href=\"_frame/style-rtl.css\" rel=\"stylesheet\">"));
    // Class names keep their left-to-right meaning while their rules are mirrored: ta-left aligns
    // right and float-r floats left. Markup using these classes can therefore stay the same in
    // both directions.
    EXPECT_TRUE(html.contains(".ta-left{text-align:right}"));
    EXPECT_TRUE(html.contains(".float-r{float:left}"));
}

// A page served over https and the design view load no style sheet that comes over http: the
// theme's web fonts come over https whatever the site's own scheme.
TEST_F(PageFrameTest, WebFonts_AlwaysOverHttps)
{
    for (const char *mode : {"design", "preview", "publish"}) {
        // Both host settings are tried in each mode, six frames in all, because neither may change
        // the scheme of the font link.
        for (const bool ssl : {false, true}) {
            SCOPED_TRACE(std::string(mode) + (ssl ? " ssl" : ""));
            openPage(mode);
            site->FXMLData->WriteBool("site.host.ssl_enabled", ssl);
            site->FNewTheme->FCssIni->WriteString("WEBFONTS", "body", "Open Sans");
            setMode(mode);
            const QString html = head(frame());
            EXPECT_TRUE(html.contains("<link href=\"https://fonts.googleapis.com/css?family="
                                      "Open+Sans"))
                << html.toStdString();
            // This cannot match the https link by accident: there an "s" stands between "http" and
            // "://".
            EXPECT_FALSE(html.contains("http://fonts.")) << html.toStdString();
        }
    }
}

// A design page loads the theme's sheet by script with a random query, so the browser does not
// reuse an earlier copy, and it has no plain link to the sheet. The settings live in the program,
// not the site, so each frame here sees the values written just before it.
TEST_F(PageFrameTest, Design_ThemeSheetByScriptAndToolbarVariables)
{
    openPage("design");
    TCustomIniFile &settings = ProgramServices().Settings();
    settings.WriteString("General", "Language", "fr");
    const QString plain = frame();
    EXPECT_TRUE(plain.contains("fileref.setAttribute(\"href\", \"_frame/style.css?v=\" + "
                               "Math.random() * 99999999 );"));
    // The script carries the page key of the generator as its nonce, followed by that key's mark,
    // so the expected text is put together from the same generator that built the frame.
    EXPECT_TRUE(plain.contains("<script nonce=\"" + gen->PageKey() + "\">" +
                               PageKeyMark(gen->PageKey()) +
                               "window.ZANVO_UILANG=\"fr\"</script>"));
    EXPECT_FALSE(plain.contains("<link href=\"_frame/style.css"));
    EXPECT_TRUE(plain.contains("html{overflow-y:scroll}.lve-not-generated{opacity:0.3}"));
    // Without toolbar settings the root block is still written, with no variables in it.
    EXPECT_TRUE(plain.contains("  :root {  }[contenteditable=false]{min-height:16px;}</style>"));

    // Three independent settings each add their own variables: the left position, the dark colours
    // and the zoom. Size 2 gives a zoom of 70%, and size 1, tried further down, gives 85%.
    settings.WriteBool("General", "DesignToolbarOnLeft", true);
    settings.WriteInteger("General", "DesignToolbarSize", 2);
    SetDarkColorScheme(true);
    const QString all = frame();
    // The colour scheme is shared by the program, so it goes back as soon as the frame is built
    // and before the result is compared.
    SetDarkColorScheme(false);
    EXPECT_TRUE(all.contains("  :root {    --lve-left-position: 1px;\r\n    --lve-right-position: "
                             "auto;    --toolbar-background: #222;\r\n    "
                             "--toolbar-hover-background: #666;\r\n    --toolbar-color: white;"
                             "    --toolbar-zoom: 70%;  }"))
        << all.toStdString();
    settings.WriteInteger("General", "DesignToolbarSize", 1);
    EXPECT_TRUE(frame().contains("    --toolbar-zoom: 85%;  }"));
    // A stored language cannot leave its script string.
    settings.WriteString("General", "Language", "\"</script><script>alert(1)//");
    EXPECT_TRUE(CheckMarkup(Completed(frame()), kFrameHandlers, kFrameElements, kFrameAttributes)
                    .problems.isEmpty());
}

// The padding follows known percentages: 70% gives 6px, 80% gives 8px and 85% gives 12px, while
// other sizes get 16px. The line height is decided apart from that: 91% has the ordinary padding
// but still gets the rule, whereas 100% and 14px do not.
TEST_F(PageFrameTest, CookieBanner_PaddingFollowsFontSize)
{
    struct Case
    {
        const char *size;
        const char *padding;
        bool lineHeight;
    } cases[] = {
        {"80%", "padding:8px 0;", true},  {"100%", "padding:16px 0;", false},
        {"85%", "padding:12px 0;", true}, {"70%", "padding:6px 0;", true},
        {"91%", "padding:16px 0;", true}, {"14px", "padding:16px 0;", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.size);
        openPage("publish", QString(),
                 QStringLiteral("<cookieconsent><show>1</show><fontsize>%1</fontsize>"
                                "</cookieconsent>")
                     .arg(QLatin1String(c.size)));
        const QString html = frame();
        EXPECT_TRUE(
            html.contains(QStringLiteral(".cookie-consent{width:100%;") + QLatin1String(c.padding)))
            << html.toStdString();
        EXPECT_TRUE(html.contains(QStringLiteral(".cookie-consent button{font-size:") +
                                  QLatin1String(c.size) + "}"));
        EXPECT_EQ(html.contains(".cookie-consent button{line-height:1.4em}"), c.lineHeight);
    }
    // Design pages show no banner.
    setMode("design");
    EXPECT_FALSE(frame().contains(".cookie-consent{"));
}

// The width is stored in both halves of the test. Switching the custom box off removes the rule
// although the 480 is still there, so the stored width alone has no effect.
TEST_F(PageFrameTest, CookieBox_WidthOnlyForACustomBoxOfAnotherWidth)
{
    openPage("preview", QString(),
             "<cookieconsent><show>1</show><custom>1</custom><box><max_width>480</max_width>"
             "</box></cookieconsent>");
    EXPECT_TRUE(frame().contains(".ui-dialog{max-width:480px}"));
    site->SetUseCustomCookieConsent(false);
    EXPECT_FALSE(frame().contains(".ui-dialog"));
}

// The interval is kept in milliseconds and written in seconds without needless decimals: 4500
// becomes 4.5s and 5000 becomes 5s. By default an active slide shrinks from 1.1 to 1; "zoom-in"
// swaps the two scales.
TEST_F(PageFrameTest, SliderZoom_IntervalInSeconds)
{
    openPage("publish");
    TQxTheme &theme = *site->FNewTheme;
    theme.SetSliderInterval(4500);
    EXPECT_TRUE(frame().contains("#main-carousel>.carousel-inner>.item{transform:scale(1.1);}"
                                 "#main-carousel>.carousel-inner>.active{transform:scale(1);"
                                 "transition:0.6s ease-in-out left,transform 4.5s;}"))
        << frame().toStdString();
    theme.SetSliderInterval(5000);
    theme.SetSliderZoomEffect("zoom-in");
    EXPECT_TRUE(frame().contains("{transform:scale(1);}#main-carousel>.carousel-inner>.active{"
                                 "transform:scale(1.1);transition:0.6s ease-in-out left,"
                                 "transform 5s;}"));
    // The zoom effect is still set, but with the fade transition none of the carousel rules are
    // written.
    theme.SetSliderTransition("fade");
    EXPECT_FALSE(frame().contains("#main-carousel"));
}

// Checks that rules kept for certain pages appear just there. The album viewer's sheet is written
// while the album uses that viewer and goes once its mode is "colorbox"; the #cpn rule is on
// special page 1 and not on page 2.
TEST_F(PageFrameTest, InlineStyles_AlbumViewerCheckoutAndLog)
{
    open(Topic("album", QString(), Item(QString())), "preview");
    useDefaultLayout();
    site->FNewTheme->FCssPSW = ".pswp__caption{color:red}";
    EXPECT_TRUE(frame().contains("<style>.pswp__caption{color:red}.raty-comp{"));
    topic->SetAlbumMode("colorbox");
    EXPECT_FALSE(frame().contains(".pswp__caption"));
    EXPECT_TRUE(frameOf(TQxPageRef::Special(1)).contains("#cpn{width:96px;margin-top:9px}"));
    EXPECT_FALSE(frameOf(TQxPageRef::Special(2)).contains("#cpn"));

    const QString logFile = filePath("Zanvo.log");
    // Logging is on for this one frame and switched off before the file is read, so the entry
    // found comes from this call and later frames write nothing to it.
    SetLogFile(logFile, 1);
    frame();
    SetLogFile(QString(), 0);
    EXPECT_TRUE(ReadBytes(logFile).contains("GeneratePage.BuildBSFrame"));
}

// A design page adds a random query to a recently written Bootstrap sheet, so the browser fetches
// it again. One minute after writing the query is there and after six it is gone, so the limit
// lies between the two.
TEST_F(PageFrameTest, StyleSheetQueries_RecentBootstrapAndSnapshots)
{
    openPage("design");
    const QString sheet = site->FDirOutput + "_scripts/bootstrap/css/bootstrap.min.css";
    frame(); // brings the sheet into the output folder
    ASSERT_TRUE(QFileInfo::exists(sheet));
    // The test clock stands at a fixed date that has nothing to do with the real file time, so the
    // ages are counted from the sheet's own modification time.
    const QDateTime written = QFileInfo(sheet).lastModified();
    source->now = written.addSecs(60);
    EXPECT_TRUE(frame().contains("bootstrap.min.css?AAAA\" rel=\"stylesheet\">"));
    source->now = written.addSecs(6 * 60);
    EXPECT_TRUE(frame().contains("bootstrap.min.css\" rel=\"stylesheet\">"));
    setMode("preview");
    // The age is one minute again, as in the first check, so the missing query here is due to the
    // preview mode.
    source->now = written.addSecs(60);
    EXPECT_TRUE(frame().contains("bootstrap.min.css\" rel=\"stylesheet\">"));
    // A snapshot puts a query on the theme's own sheet, six letters long and named "dummy", and it
    // does so in preview mode as well.
    gen->FGP_4Snapshot = true;
    EXPECT_TRUE(
        frame().contains("<link href=\"_frame/style.css?dummy=AAAAAA\" rel=\"stylesheet\">"));
}

TEST_F(PageFrameTest, PhpSession_OnlyForAPublishedPhpPage)
{
    openPage("publish", "<htmlfilename>page.php</htmlfilename>",
             "<use_php_startsession>1</use_php_startsession>");
    // The rest means something only if the stored file name was accepted; if the topic had another
    // extension, the checks for a missing session call would pass without testing anything.
    ASSERT_TRUE(topic->TopicHTMLFilename().endsWith(".php"))
        << topic->TopicHTMLFilename().toStdString();
    // The session call must come before any output, so it stands ahead of the doctype. The special
    // page of the same site, and the same topic in preview, begin with the doctype.
    EXPECT_TRUE(frame().startsWith("<?php session_start(); ?><!doctype html>"));
    EXPECT_TRUE(frameOf(TQxPageRef::Special(1)).startsWith("<!doctype html>"));
    setMode("preview");
    EXPECT_TRUE(frame().startsWith("<!doctype html>"));
}

// The skeleton of the default layout: navigation bars in the header and the footer.
TEST_F(PageFrameTest, Skeleton_FrameOptions)
{
    // The flags name what must be found in the frame. Here header means that the navigation is
    // more than an empty bar, since the header element itself is written either way, while footer
    // stands for the whole footer element.
    struct Case
    {
        const char *general;
        bool header, footer, toolbar1, toolbar3, bareContent;
    } cases[] = {
        {"", true, true, true, true, false},
        {"<nonav>1</nonav>", false, true, false, true, false},
        {"<nofooter>1</nofooter>", true, false, true, false, false},
        {"<noframe>1</noframe>", true, true, true, true, true},
        {"<nonav>1</nonav><nofooter>1</nofooter>", false, false, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.general);
        // The case's options and the switched-off local menu go to the topic, not the site, so
        // they affect this page alone.
        openPage("preview", QLatin1String(c.general) + "<localmenu><used>0</used></localmenu>");
        const QString html = frame();
        EXPECT_EQ(html.contains("<header>"), true);
        // With nonav the header is not removed: it keeps an empty navbar, and that exact markup is
        // the sign looked for.
        EXPECT_EQ(html.contains("<header><div class=\"navbar\"><div class=\"navbar-inner\">"
                                "</div></div></header>"),
                  !c.header);
        EXPECT_EQ(html.contains("<footer>"), c.footer);
        EXPECT_EQ(html.contains("<nav id=\"toolbar1\""), c.toolbar1) << html.toStdString();
        EXPECT_EQ(html.contains("<nav id=\"toolbar3\""), c.toolbar3);
        EXPECT_EQ(html.contains("<main id=\"content\" style=\"margin:0;padding:0;\">"),
                  c.bareContent);
        // The content slot must be there once in each case, including noframe, which keeps the
        // bars and only takes the margin and padding off the content.
        EXPECT_EQ(html.count("<!--topic-->"), 1);
        for (const char *marker :
             {"<!--logo-->", "<!--menu-->", "<!--button-login-->", "<!--button-cart-->",
              "<!--searchbox-->", "<!--sharebox-->", "<!--langselect-->", "<!--slider-->",
              "<!--footerfat-->", "<!--footersmall-->", "<!--H1_FULLWIDTH-->", "end_toolbar"})
            EXPECT_FALSE(html.contains(QLatin1String(marker))) << marker;
    }
    // Special pages keep everything, whatever the topics ask.
    const QString special = frameOf(TQxPageRef::Special(2));
    EXPECT_TRUE(special.contains("<nav id=\"toolbar1\""));
    EXPECT_TRUE(special.contains("<nav id=\"toolbar3\""));
}

// Works on one header bar with a logo between its two side elements. An element that yields
// nothing must not leave an empty list item behind either.
TEST_F(PageFrameTest, Widgets_ToolbarSideMarkersAndListItems)
{
    openPage("preview");
    TQxTheme &theme = *site->FNewTheme;
    // Both side markers in one bar: the left one goes, the right one stays.
    setLayout("toolbar1", "toolbar1_l|logo|toolbar1_r");
    setLayout("toolbar1_l", QString());
    const QString html = frame();
    EXPECT_FALSE(html.contains("<!--toolbar1_l-->"));
    EXPECT_TRUE(html.contains("<!--toolbar1_r-->")) << html.toStdString();
    EXPECT_FALSE(html.contains("<li></li>"));
    // The page title stays for the design view when the theme keeps it in the content.
    setMode("design");
    EXPECT_TRUE(frame().contains("<!--H1_FULLWIDTH-->"));
    theme.SetTopicTitleFullPage(true);
    EXPECT_FALSE(frame().contains("<!--H1_FULLWIDTH-->"));
}

// The content area is given the slider in place of the topic, so the frame has nowhere to put a
// body. The script markers and closing tags must still follow, and the frame goes to the checker
// as it is because there is no slot to fill.
TEST_F(PageFrameTest, Skeleton_WithoutContentSlotStaysAWholeDocument)
{
    openPage("publish");
    setLayout("pagecontent", "slider");
    const QString html = frame();
    EXPECT_FALSE(html.contains("<!--topic-->"));
    EXPECT_TRUE(
        html.endsWith("<!--JS-INCLUDES--><!--JS-DOCCODE--><!--JS-DOCREADY--></body></html>"));
    EXPECT_TRUE(
        CheckMarkup(html, kFrameHandlers, kFrameElements, kFrameAttributes).problems.isEmpty());
}

// A style sheet found in the output folder is read, and the woff2 fonts it names are preloaded
// ahead of the sheet itself. Other kinds of files are judged by their extension alone.
TEST_F(PageFrameTest, Preload_KindsAndFontsOfStyleSheets)
{
    openPage("publish");
    // Of the three addresses just the woff2 one gets a link. It is resolved from the sheet's
    // folder, so "../fonts/" beside "_scripts/bootstrap/css/" leads to
    // "_scripts/bootstrap/fonts/", and its version query is kept.
    writeOutput("_scripts/bootstrap/css/icons.css",
                "@font-face{src:url('../fonts/fontawesome-webfont.eot?v=4.7.0');src:url("
                "'../fonts/fontawesome-webfont.woff2?v=4.7.0') format('woff2'),url(\"./x.woff\")}");
    // A font named twice gets two links, since repeats are not merged. "../../up.woff2" climbs one
    // level above the output root from "_frame" and is held at the root, giving "up.woff2".
    writeOutput("_frame/twice.css",
                "a{b:url(f.woff2)}c{d:url(\"./f.woff2\")}e{f:url(../../up.woff2)}");
    // The picture is not a font, and the last url( has no closing bracket, so neither gives a
    // link.
    writeOutput("_frame/plain.css", "a{b:url(pic.png)}c{d:url(late.woff2");
    writeOutput("root.css", "a{b:url(../font.woff2)}");
    // Begins with the quote that closes the href, so each expected link is the address followed by
    // this text.
    const QString font = "\" as=\"font\" type=\"font/woff2\" crossorigin>";
    struct Case
    {
        const char *url;
        QString expected;
    } cases[] = {
        {"_scripts/bootstrap/css/icons.css",
         "<link rel=\"preload\" href=\"_scripts/bootstrap/fonts/fontawesome-webfont.woff2?v=4.7.0" +
             font +
             "<link rel=\"preload\" href=\"_scripts/bootstrap/css/icons.css\" as=\"style\">"},
        {"_frame/twice.css", "<link rel=\"preload\" href=\"_frame/f.woff2" + font +
                                 "<link rel=\"preload\" href=\"_frame/f.woff2" + font +
                                 "<link rel=\"preload\" href=\"up.woff2" + font +
                                 "<link rel=\"preload\" href=\"_frame/twice.css\" as=\"style\">"},
        {"_frame/plain.css", "<link rel=\"preload\" href=\"_frame/plain.css\" as=\"style\">"},
        {"root.css", "<link rel=\"preload\" href=\"font.woff2" + font +
                         "<link rel=\"preload\" href=\"root.css\" as=\"style\">"},
        {"_frame/missing.css?v=2",
         "<link rel=\"preload\" href=\"_frame/missing.css?v=2\" as=\"style\">"},
        {"video.mp4?x=1", "<link rel=\"preload\" href=\"video.mp4?x=1\" as=\"video\" "
                          "type=\"video/mp4\">"},
        {"clip.WEBM", "<link rel=\"preload\" href=\"clip.WEBM\" as=\"video\" type=\"video/webm\">"},
        {"_scripts/a.js", "<link rel=\"preload\" href=\"_scripts/a.js\" as=\"script\">"},
        {"image.png", "<link rel=\"preload\" href=\"image.png\">"},
        {"x\"y.png", "<link rel=\"preload\" href=\"x&quot;y.png\">"},
    };
    // The queries and the spelling of an address are kept in the link, but its kind ignores both:
    // "video.mp4?x=1" and "clip.WEBM" are videos. A picture gets a link without a kind, and a
    // missing sheet still gets its own link.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(preload(QLatin1String(c.url)), c.expected);
    }
}

// Uses the icon sheet that ships with the program's templates instead of a made-up one, so
// replacing that sheet with one that names its woff2 font differently shows up here.
TEST_F(PageFrameTest, Preload_TheLaidIconFont)
{
    openPage("publish");
    const QString laid =
        ProgramServices().TemplatesDir() + "scripts/bootstrap/css/font-awesome.min.css";
    // Without the template sheet there would be no text to copy, and the failure would look like
    // one of the preload links.
    ASSERT_TRUE(QFileInfo::exists(laid));
    writeOutput("_scripts/bootstrap/css/font-awesome.min.css", ReadBytes(laid));
    EXPECT_EQ(preload("_scripts/bootstrap/css/font-awesome.min.css"),
              "<link rel=\"preload\" href=\"_scripts/bootstrap/fonts/fontawesome-webfont.woff2?"
              "v=4.7.0\" as=\"font\" type=\"font/woff2\" crossorigin>"
              "<link rel=\"preload\" href=\"_scripts/bootstrap/css/font-awesome.min.css\" "
              "as=\"style\">");
}

// The sheet exists and names a font, so reading it would put "secret" into the links. The address
// of the sheet itself does not contain that word, so the check tells reading apart from merely
// linking.
TEST_F(PageFrameTest, Preload_ReadsNothingOutsideTheOutputFolder)
{
    openPage("publish");
    WriteBytes(filePath("outside.css"), "a{b:url(secret.woff2)}");
    const QString relative = QDir(site->FDirOutput).relativeFilePath(filePath("outside.css"));
    // Confirms that the address really climbs out of the output folder; otherwise the sheet would
    // be an ordinary one inside it.
    ASSERT_TRUE(relative.startsWith("../"));
    EXPECT_FALSE(preload(relative).contains("secret"));
}

// Stored values of every kind the head writes, each tried as a title, a description, an author,
// a rating and a stored meta title, on a topic page and on a special page; the frame must stay
// one sound document in every mode.
TEST_F(PageFrameTest, HostileValues_StayInsideTheirPlace)
{
    // The frames are gathered first and checked in one call at the end. Both lists must grow by
    // the same number in each step, four for each value and mode, because a report finds its name
    // by position.
    QStringList pages;
    QStringList names;
    for (const char *mode : {"design", "preview", "publish"}) {
        openPage(mode);
        for (const HostileValue &v : HostileValues()) {
            site->SetAuthorName(v.value);
            site->SetRating(v.value);
            topic->SetMETATitle(v.value);
            topic->SetMETADescription(v.value);
            // The first frame takes its values from the site and topic, the second is given the
            // title and description, so both ways into the head are tried.
            pages << Completed(frame()) << Completed(frame(v.value, v.value));
            names << QStringLiteral("%1 stored: %2").arg(QLatin1String(mode), QLatin1String(v.what))
                  << QStringLiteral("%1 given: %2").arg(QLatin1String(mode), QLatin1String(v.what));
            topic->SetAuthorName(v.value);
            // The topic's author is ignored unless it is marked as used, so without this the frame
            // would show the site's author again.
            topic->SetUseAuthor(true);
            pages << Completed(frame());
            names << QStringLiteral("%1 topic author: %2")
                         .arg(QLatin1String(mode), QLatin1String(v.what));
            // The used mark stays set, but a blank name falls back to the site's author. The next
            // value's first frames therefore test the site's author again, not a leftover topic
            // name.
            topic->SetAuthorName(QString());
            pages << Completed(frameOf(TQxPageRef::Special(1), v.value, v.value));
            names << QStringLiteral("%1 checkout page: %2")
                         .arg(QLatin1String(mode), QLatin1String(v.what));
        }
    }
    const QList<MarkupReport> reports =
        CheckMarkups(pages, kFrameHandlers, kFrameElements, kFrameAttributes);
    // The loop reads reports, names and pages by the same index, so the counts must agree before
    // any of them is read.
    ASSERT_EQ(reports.size(), pages.size());
    for (qsizetype i = 0; i < reports.size(); ++i) {
        SCOPED_TRACE(names[i].toStdString());
        ASSERT_TRUE(reports[i].ran) << reports[i].error.toStdString();
        EXPECT_EQ(reports[i].problems, QStringList()) << pages[i].toStdString();
    }
}

// The custom heads are the author's own markup, written as stored: what they do is theirs. The
// frame around them must add no problem of its own.
TEST_F(PageFrameTest, HostileValues_CustomHeadsAddNoProblemOfTheFrame)
{
    // The same problem is reported at another place in the frame than in the short reference
    // document, so positions are cut out of the messages before they are compared.
    static const QRegularExpression position(QStringLiteral("line \\d+, column \\d+"));
    // Takes the list by value, since it edits the messages. Once the positions are gone, repeats
    // of one problem read alike and are reduced to a single entry.
    const auto withoutPositions = [](QStringList problems) {
        for (QString &p : problems)
            p.remove(position);
        problems.removeDuplicates();
        return problems;
    };
    QStringList pages;
    QStringList references;
    for (const char *mode : {"design", "preview", "publish"}) {
        openPage(mode);
        // Design pages leave the site's head out by default, and without this their frames would
        // not contain the value at all.
        site->SetUseCustomHeadInDesign(true);
        for (const HostileValue &v : HostileValues()) {
            site->SetCustomHEAD(v.value);
            // The second frame has the value twice, as the extra head and as the site's, so it is
            // tried both ahead of and among the head's pieces.
            pages << Completed(frame()) << Completed(frame({}, {}, v.value));
            QString stored = v.value;
            // The frame removes these line breaks from custom heads, so the reference does the
            // same and both hold the same text.
            stored.remove(QStringLiteral("\r\n"));
            // A minimal document with the value in a like place in its head. The meta tag and
            // comment after it matter for values that leave a tag or comment open, which then
            // swallow what follows here as they do in the frame.
            const QString reference =
                "<!doctype html><html><head><meta charset=\"utf-8\"><title></title>" + stored +
                "<meta name=\"x\"><!--CSS-INCLUDES--></head><body></body></html>";
            // Added twice, once for each of the two frames above, so that both lists keep the same
            // index.
            references << reference << reference;
        }
    }
    const QList<MarkupReport> reports =
        CheckMarkups(pages, kFrameHandlers, kFrameElements, kFrameAttributes);
    const QList<MarkupReport> expected =
        CheckMarkups(references, kFrameHandlers, kFrameElements, kFrameAttributes);
    ASSERT_EQ(reports.size(), pages.size());
    ASSERT_EQ(expected.size(), pages.size());
    for (qsizetype i = 0; i < reports.size(); ++i) {
        SCOPED_TRACE(pages[i].toStdString());
        const QStringList own = withoutPositions(expected[i].problems);
        // The comparison goes one way: a problem of the frame must also occur in the reference,
        // while problems that the reference alone has are allowed. A problem found in the frame
        // alone must come from the markup around the value.
        for (const QString &problem : withoutPositions(reports[i].problems))
            EXPECT_TRUE(own.contains(problem)) << problem.toStdString();
    }
}

} // namespace uqxPageFrame_test
