// The page frame's footers and the author and date banner of topic pages.
#include "generator/pages/uqxPageFooters.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKXML.h"
#include "generator/pages/uqxPageBanner.h"
#include "generator/paragraphs/uqxDesignMarkup.h"
#include "generator/uqxDesignKey.h"
#include "generator/uqxGenerator.h"
#include "locale/uqxTranslate.h"
#include "media/uqxMediaLib.h"
#include "model/uqxIcons.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include "support/GenerationSource.h"
#include "support/HostileValues.h"
#include "support/MarkupCheck.h"
#include "support/SiteBuildFixture.h"
#include "support/ZanvoTest.h"

#include <QRegularExpression>

namespace uqxPageFooters_test {

// Names that the icons in the design toolbars bring into the markup. Both tests of hostile texts
// hand them to CheckMarkups() as extra elements, with the attributes below.
static const QStringList SvgElements = {"svg", "path"};
static const QStringList SvgAttributes = {"xmlns", "viewbox", "d", "version", "fill-rule"};

// Opens a built site for each test and makes generators on it. SetUp() creates no generator, so a
// test has to call start() before it uses gen, and again for each change of mode.
class FootersTest : public SiteBuildTest
{
protected:
    void SetUp() override
    {
        SiteBuildTest::SetUp();
        site = openBuildSite();
    }
    void TearDown() override
    {
        // The generator was made from *site, so it goes first, then the site, and the base class
        // cleans up last.
        gen.reset();
        site.reset();
        SiteBuildTest::TearDown();
    }
    void start(const QString &mode)
    {
        // Without this reset the assignment below would build the new generator while the old one
        // still exists on the same site.
        gen.reset();
        gen = std::make_unique<TQxGenerator>(*site, mode);
    }
    // The result is not checked here, so the uid must be one that the built site has.
    TQxTopic *topic(const char *uid) const { return site->GetTopicFromUID(QLatin1String(uid)); }
    TXMLTag *sections(const char *footer) const
    {
        // The last argument makes the missing tags of the path, so the result can be written to at
        // once. It also means that calling this changes the document: a test that expects no
        // footer has to look with a plain FindTag().
        return site->FXMLData->FindTag(QStringLiteral("site.themedata.") + QLatin1String(footer) +
                                           QStringLiteral(".sections"),
                                       true);
    }
    // The footer's section count and the texts and widths of its sections (a null text
    // stores none; a width of 0 stores none).
    void setSections(const char *footer, int count, const QList<const char *> &texts,
                     const QList<int> &widths = {})
    {
        TXMLTag *s = sections(footer);
        // The count is written as given, also when it is 0, negative or different from the number
        // of texts; the footer tests depend on such mismatches.
        s->WriteInteger(QStringLiteral("count"), count);
        // Sections are named from 1 and the lists start at 0. Tags that are already there and get
        // no new value stay, so tests delete the footer when an earlier section must not remain.
        for (int n = 1; n <= texts.size(); ++n) {
            const QString section = QStringLiteral("section%1").arg(n);
            // A null pointer and "" differ: the first leaves the text missing, so a default can
            // apply, while the second stores an empty text.
            if (texts[n - 1])
                s->WriteString(section + QStringLiteral(".text"), QString::fromUtf8(texts[n - 1]));
            // The list of widths may be shorter than that of the texts; the sections beyond it get
            // no stored width.
            if (n <= widths.size() && widths[n - 1])
                s->WriteInteger(section + QStringLiteral(".width"), widths[n - 1]);
        }
    }

    // Declared before gen, so that the generator would also be destroyed first if the members were
    // released by the destructor.
    std::unique_ptr<TQxSite> site;
    std::unique_ptr<TQxGenerator> gen;
};

// Footers

TEST_F(FootersTest, FatFooter_SectionsFillRowsOfTwelveColumns)
{
    // A section without a stored width takes 4 columns, so A, B and C make 12 and D opens a row.
    // With B empty, 6 + 6 fit into one row. 8 + 4 is exactly 12 and stays, and one more column
    // breaks the row. With a count of 0 the stored text A is ignored, and an empty row remains.
    const struct
    {
        const char *what;
        int count;
        QList<const char *> texts;
        QList<int> widths;
        const char *expected;
    } cases[] = {
        {"four sections of width 4: the fourth opens a row",
         4,
         {"A", "B", "C", "D"},
         {},
         "<div class=\"row-fluid\"><div  id=\"footerfat_s1\" class=\"span4 qx-para\">A</div>"
         "<div  id=\"footerfat_s2\" class=\"span4 qx-para\">B</div>"
         "<div  id=\"footerfat_s3\" class=\"span4 qx-para\">C</div></div>"
         "<div class=\"row-fluid\"><div  id=\"footerfat_s4\" class=\"span4 qx-para\">D</div>"
         "</div>"},
        {"an empty section is left out and takes no columns",
         3,
         {"A", "", "C"},
         {6, 6, 6},
         "<div class=\"row-fluid\"><div  id=\"footerfat_s1\" class=\"span6 qx-para\">A</div>"
         "<div  id=\"footerfat_s3\" class=\"span6 qx-para\">C</div></div>"},
        {"a row holds exactly twelve columns",
         3,
         {"A", "B", "C"},
         {8, 4, 1},
         "<div class=\"row-fluid\"><div  id=\"footerfat_s1\" class=\"span8 qx-para\">A</div>"
         "<div  id=\"footerfat_s2\" class=\"span4 qx-para\">B</div></div>"
         "<div class=\"row-fluid\"><div  id=\"footerfat_s3\" class=\"span1 qx-para\">C</div>"
         "</div>"},
        {"no sections", 0, {"A"}, {}, "<div class=\"row-fluid\"></div>"},
        {"sections without texts", 3, {}, {}, "<div class=\"row-fluid\"></div>"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // setSections() only adds and overwrites, so the texts and widths of the case before would
        // otherwise show up in this one.
        site->FXMLData->DeleteTag(QStringLiteral("site.themedata.footer_fat"));
        setSections("footer_fat", c.count, c.texts, c.widths);
        // Preview has to give the same markup as publish, without any of the editing elements.
        for (const char *mode : {"preview", "publish"}) {
            start(QLatin1String(mode));
            EXPECT_EQ(GetFatFooterHtml(*gen), QLatin1String(c.expected)) << mode;
        }
    }
}

TEST_F(FootersTest, FatFooter_NewSiteHasThreeEmptySectionsOnDesignPages)
{
    // With the footer's tag gone, the document is in the state of a site whose footer was not
    // edited yet.
    site->FXMLData->DeleteTag(QStringLiteral("site.themedata.footer_fat"));
    start("publish");
    EXPECT_EQ(GetFatFooterHtml(*gen), "<div class=\"row-fluid\"></div>");
    // A published page leaves the document as it was.
    EXPECT_EQ(site->FXMLData->FindTag(QStringLiteral("site.themedata.footer_fat")), nullptr);

    start("design");
    // Has to run before the loop, because generating the design page is what creates the sections
    // looked up there.
    const QString html = GetFatFooterHtml(*gen);
    QString expected = "<div class=\"row-fluid\">";
    for (int n = 1; n <= 3; ++n) {
        // sections() would make a missing parent, but this FindTag() makes nothing: the section is
        // found only if the page created it.
        const TXMLTag *section =
            sections("footer_fat")->FindTag(QStringLiteral("section%1").arg(n));
        ASSERT_NE(section, nullptr) << "design pages make the section to edit";
        const QString id = QStringLiteral("footerfat_s%1").arg(n);
        // Each section is an editable frame of 4 columns, three to a row. The handle ties the
        // element to its tag in the document, an empty comment stands for the missing text, and
        // the toolbar follows inside the same frame.
        expected += "<div class=\"lve-editable span4\"><div  contenteditable=\"false\" "
                    "data-xmltagref=\"" +
                    site->ElementHandle(section) + "\" data-xmltagname=\"text\" id=\"" + id +
                    "\" class=\"qx-para\"><!----></div>" + GetDesignToolbar(*gen, "general", id) +
                    "</div>";
    }
    EXPECT_EQ(html, expected + "</div>");
    // The expected text uses the same toolbar function as the page, so an empty toolbar on both
    // sides would go unnoticed without this check.
    EXPECT_FALSE(GetDesignToolbar(*gen, "general", "footerfat_s1").isEmpty());
}

// Unlike the fat footer, this one ignores emptiness: each section up to the count gets its place,
// so the others do not move.
TEST_F(FootersTest, SmallFooter_EqualWidthsAndEmptySectionsStayInPlace)
{
    // The width is 12 divided by the count in whole numbers: 3 gives 4, 1 gives 12, and 5 gives 2
    // with two columns left over. With 5 sections and three texts the last two are empty; with 1
    // the other stored texts are not shown. Zero and negative counts give no markup.
    const struct
    {
        int count;
        const char *expected;
    } cases[] = {
        {3, "<div id=\"foot-sec1\" class=\"span4 \">A</div><div id=\"foot-sec2\" "
            "class=\"span4 \"></div><div id=\"foot-sec3\" class=\"span4 \">C</div>"},
        {5,
         "<div id=\"foot-sec1\" class=\"span2 \">A</div><div id=\"foot-sec2\" "
         "class=\"span2 \"></div><div id=\"foot-sec3\" class=\"span2 \">C</div><div "
         "id=\"foot-sec4\" class=\"span2 \"></div><div id=\"foot-sec5\" class=\"span2 \"></div>"},
        {1, "<div id=\"foot-sec1\" class=\"span12 \">A</div>"},
        {0, ""},
        {-2, ""},
    };
    // One generator serves all the cases, because the footer is read from the document at each
    // call.
    start("publish");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.count);
        site->FXMLData->DeleteTag(QStringLiteral("site.themedata.footer_small"));
        // The second section's text is stored empty, which is no reason for its default.
        setSections("footer_small", c.count, {"A", "", "C"});
        EXPECT_EQ(GetSmallFooterHtml(*gen), QLatin1String(c.expected));
    }
}

TEST_F(FootersTest, SmallFooter_NewSiteShowsCopyrightAndTermsOfTheGenerationsYear)
{
    // The copyright line is of the generation's clock, not of the day the test runs.
    const ScopedGenerationSource source(7, QDateTime(QDate(2031, 5, 6), QTime(7, 8, 9), Qt::UTC));
    site->FXMLData->DeleteTag(QStringLiteral("site.themedata.footer_small"));
    start("publish");
    const QString html = GetSmallFooterHtml(*gen);
    const QRegularExpression shape(
        "^<div id=\"foot-sec1\" class=\"span6 \"><p style=\"text-align:left\">(.*)</p></div>"
        "<div id=\"foot-sec2\" class=\"span6 \"><p style=\"text-align:right\">(.*)</p></div>$");
    const QRegularExpressionMatch match = shape.match(html);
    ASSERT_TRUE(match.hasMatch()) << html.toStdString();
    EXPECT_TRUE(match.captured(1).contains(QLatin1String(" 2031. "))) << html.toStdString();
    // Address and label come from the generator and the site, so the test does not depend on the
    // wording of the label.
    EXPECT_EQ(match.captured(2), "<a id=\"lnkfootertos\" href=\"" +
                                     gen->PageFN(TQxPageRef::Special(5)) + "\">" +
                                     HTMLEscapeText(site->GetSiteTermsLabel(), QString()) + "</a>");

    // On a design page the texts are editable in place, empty ones as an empty comment.
    setSections("footer_small", 3, {nullptr, "", nullptr});
    start("design");
    const QString design = GetSmallFooterHtml(*gen);
    // setSections() wrote this tag although its text is empty; its handle is needed for the
    // expected markup.
    const TXMLTag *second = sections("footer_small")->FindTag(QStringLiteral("section2"));
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(design.startsWith("<div class=\"lve-editable span4 \"><div id=\"foot-sec1\"  "
                                  "contenteditable=\"false\" data-xmltagref=\""))
        << design.toStdString();
    EXPECT_TRUE(design.contains("<div class=\"lve-editable span4 \"><div id=\"foot-sec2\"  "
                                "contenteditable=\"false\" data-xmltagref=\"" +
                                site->ElementHandle(second) +
                                "\" data-xmltagname=\"text\"><!----></div>" +
                                GetDesignToolbar(*gen, "general", "foot-sec2") + "</div>"))
        << design.toStdString();
    // The year can come only from the default line of the first section, as no stored text
    // contains it.
    EXPECT_TRUE(design.contains(" 2031. ")) << design.toStdString();
}

TEST_F(FootersTest, Footers_TextOfTheLanguageBeingGeneratedElseTheMainOne)
{
    // The main texts are stored first. A translation is then added beside one of them, under the
    // tag name with the language as suffix: the first section in the fat footer, the second in the
    // small one.
    setSections("footer_fat", 2, {"fat one", "fat two"});
    setSections("footer_small", 2, {"small one", "small two"});
    sections("footer_fat")->WriteString("section1.text-ar", "<p>عربي</p>");
    sections("footer_small")->WriteString("section2.text-ar", "<p>صغير</p>");
    start("publish");
    // The language belongs to the generator, so it is set after start(), which makes a new one.
    gen->SetLanguage(SiteBuild::kSecondLanguage);
    const QString fat = GetFatFooterHtml(*gen);
    EXPECT_TRUE(fat.contains("<p>عربي</p>")) << fat.toStdString();
    // The second section has no translation and falls back to the main text. The choice is made
    // for each section, not for the footer as a whole.
    EXPECT_TRUE(fat.contains(">fat two<")) << fat.toStdString();
    EXPECT_FALSE(fat.contains("fat one"));
    const QString small = GetSmallFooterHtml(*gen);
    // The mirrored case: here the first section falls back and the second is translated.
    EXPECT_TRUE(small.contains(">small one<")) << small.toStdString();
    EXPECT_TRUE(small.contains("<p>صغير</p>")) << small.toStdString();
}

TEST_F(FootersTest, Footers_PublishedTextsArePageHtml)
{
    // A link to a topic, as the editor stores it, becomes the address of the topic's page.
    const QString stored = "<a href=\"TOPIC_UID_about\">About</a>";
    // setSections() takes plain character pointers, so "x" merely sets up the count and the tag;
    // the link is written over it below.
    setSections("footer_fat", 1, {"x"});
    setSections("footer_small", 1, {"x"});
    sections("footer_fat")->WriteString("section1.text", stored);
    sections("footer_small")->WriteString("section1.text", stored);
    start("publish");
    // The address is asked of the generator that makes the footers, so it can be taken only after
    // start().
    const QString link = "<a href=\"" + gen->PageFN(topic("about")) + "\">About</a>";
    // Without this check an empty address on both sides would still make the comparisons below
    // succeed.
    EXPECT_NE(gen->PageFN(topic("about")), "");
    // The same single section is 4 columns wide here, the fat footer's default, but 12 in the
    // small footer, which divides the row by the count.
    EXPECT_EQ(GetFatFooterHtml(*gen), "<div class=\"row-fluid\"><div  id=\"footerfat_s1\" "
                                      "class=\"span4 qx-para\">" +
                                          link + "</div></div>");
    EXPECT_EQ(GetSmallFooterHtml(*gen),
              "<div id=\"foot-sec1\" class=\"span12 \">" + link + "</div>");
    // Design pages keep the stored text for the editor.
    start("design");
    EXPECT_TRUE(GetFatFooterHtml(*gen).contains(stored));
    EXPECT_TRUE(GetSmallFooterHtml(*gen).contains(stored));
}

// The symbol notation that the default copyright line is written in, and that older sites
// stored in their footer texts, shows its signs in every mode; the rest of the text stays as it
// was, escaped text included.
TEST_F(FootersTest, Footers_SymbolNotationShowsItsSigns)
{
    // Only the complete form with two brackets on each side is replaced. In "((c) (tm))" the c has
    // one closing bracket and the tm one opening bracket, so both stay. Entities next to a sign
    // must come through unchanged and not be escaped a second time.
    const struct
    {
        const char *what;
        const char *stored;
        const char *shown;
    } cases[] = {
        {"copyright", "<p>Copyright ((c)) 2024.</p>", "<p>Copyright &copy; 2024.</p>"},
        {"registered", "Zanvo((r))", "Zanvo&reg;"},
        {"trade mark", "Quorel((tm)) tools", "Quorel&trade; tools"},
        {"mixed, each one more than once", "<p>((c)) <b>A((r))</b> ((tm))((tm)) ((c))</p>",
         "<p>&copy; <b>A&reg;</b> &trade;&trade; &copy;</p>"},
        {"other brackets stay", "((x)) (c) ((c) (tm))", "((x)) (c) ((c) (tm))"},
        {"typed markup stays text", "&lt;script&gt;alert(1)&lt;/script&gt;((c))",
         "&lt;script&gt;alert(1)&lt;/script&gt;&copy;"},
        {"an attribute's notation", "<a href=\"#\" title=\"x ((c)) &quot;y\">z</a>",
         "<a href=\"#\" title=\"x &copy; &quot;y\">z</a>"},
    };
    for (const char *mode : {"design", "preview", "publish"}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(mode) + ": " + c.what);
            // The count is 1 in each case and the text is overwritten, so the footers need not be
            // deleted in between.
            setSections("footer_fat", 1, {c.stored});
            setSections("footer_small", 1, {c.stored});
            start(QLatin1String(mode));
            const QString fat = GetFatFooterHtml(*gen);
            const QString small = GetSmallFooterHtml(*gen);
            const QString shown = QString::fromUtf8(c.shown);
            // The text must fill its element from the opening tag's end to the closing div. This
            // holds in design mode too, where the rest of the markup differs.
            EXPECT_TRUE(fat.contains(u'>' + shown + QStringLiteral("</div>"))) << fat.toStdString();
            EXPECT_TRUE(small.contains(u'>' + shown + QStringLiteral("</div>")))
                << small.toStdString();
        }
    }

    // The default copyright line of a new site.
    site->FXMLData->DeleteTag(QStringLiteral("site.themedata.footer_small"));
    // The three modes share one document, so preview and publish run on it as the design page left
    // it.
    for (const char *mode : {"design", "preview", "publish"}) {
        SCOPED_TRACE(mode);
        start(QLatin1String(mode));
        const QString small = GetSmallFooterHtml(*gen);
        EXPECT_TRUE(small.contains(QStringLiteral(">Copyright &copy; "))) << small.toStdString();
        // Looks at the whole footer, so that no second, unreplaced copy of the notation remains,
        // for instance in an attribute.
        EXPECT_FALSE(small.contains(QStringLiteral("((c))"))) << small.toStdString();
    }
}

TEST_F(FootersTest, Footers_HostileTextsStayText)
{
    QStringList markups;
    QStringList what;
    for (const HostileValue &hostile : HostileValues()) {
        // The editor stores typed text escaped; the symbol notation beside it is shown as its sign.
        const QByteArray typed =
            HTMLEscapeText(hostile.value + QStringLiteral(" ((c))"), "<br>").toUtf8();
        // The pointers stay valid as long as typed lives, and setSections() turns them into
        // strings of its own before it returns.
        setSections("footer_fat", 2, {typed.constData(), typed.constData()});
        setSections("footer_small", 2, {typed.constData(), typed.constData()});
        for (const char *mode : {"design", "publish"}) {
            start(QLatin1String(mode));
            // Both footers of one mode form one entry. The label is added in the same step, which
            // keeps the two lists parallel.
            markups << GetFatFooterHtml(*gen) + GetSmallFooterHtml(*gen);
            what << QString::fromUtf8(hostile.what) + u' ' + QLatin1String(mode);
        }
    }
    // All entries are checked in one call after the loops. The click handler and contenteditable
    // are permitted because the design toolbars and editable sections use them.
    const QList<MarkupReport> reports = CheckMarkups(
        markups, {"onclick"}, SvgElements, SvgAttributes + QStringList{"contenteditable"});
    // The loop uses one index for reports, labels and markups, so a different size has to end the
    // test here.
    ASSERT_EQ(reports.size(), markups.size());
    for (qsizetype i = 0; i < reports.size(); ++i) {
        SCOPED_TRACE(what[i].toStdString());
        // A check that did not run says nothing by an empty list of problems, so it has to fail on
        // its own.
        ASSERT_TRUE(reports[i].ran) << reports[i].error.toStdString();
        EXPECT_EQ(reports[i].problems, QStringList()) << markups[i].toStdString();
    }
}

// Author and date banner

class BannerTest : public FootersTest
{
protected:
    // The stored author and date of a topic. A null field is left out of the document and "" is
    // stored as an empty text; the defaults let a case give just the leading fields it needs.
    struct Meta
    {
        const char *authorUsed = nullptr; // the attribute; null: none
        const char *name = nullptr;
        const char *picture = nullptr;
        const char *shape = nullptr;
        const char *dateUsed = nullptr;
        const char *date = nullptr;
    };
    // Replaces the whole author and date data of the topic, so nothing from an earlier case can
    // remain.
    static void setMeta(TQxTopic *t, const Meta &m)
    {
        TXMLTag *general = t->FXMLData->FindTag(QStringLiteral("general"), true);
        general->DeleteTag(QStringLiteral("meta.author"));
        general->DeleteTag(QStringLiteral("meta.datetime"));
        // Without the attribute the topic's kind decides: the cases below show "news" using both
        // parts then, while "home" states yes or no.
        if (m.authorUsed)
            general->FindTag(QStringLiteral("meta.author"), true)
                ->SetAttr(QStringLiteral("used"), QLatin1String(m.authorUsed));
        // Writing the name makes the author tag as well, so a topic can have a name without a used
        // attribute.
        if (m.name)
            general->WriteString(QStringLiteral("meta.author.name"), QString::fromUtf8(m.name));
        if (m.picture)
            general->WriteString(QStringLiteral("meta.author.img.muid"), QLatin1String(m.picture));
        if (m.shape)
            general->WriteString(QStringLiteral("meta.author.img.shape"), QLatin1String(m.shape));
        if (m.dateUsed)
            general->FindTag(QStringLiteral("meta.datetime"), true)
                ->SetAttr(QStringLiteral("used"), QLatin1String(m.dateUsed));
        if (m.date)
            general->WriteString(QStringLiteral("meta.datetime.date"), QLatin1String(m.date));
    }
    // The picture markup of the media library with its first style replaced by " style=\"" +
    // style.
    QString picture(const QString &style) const
    {
        // GetMediaImgHtml() wants a string for script, which this comparison has no use for.
        QString unusedJs;
        QString html =
            site->FMediaLib->GetMediaImgHtml("a.png", unusedJs, 40, 40, false, false, false);
        // The 8 characters replaced are the length of the searched text, from the space to the
        // opening quote. The given style thus lands in front of the picture's own declarations,
        // which stay. Markup without a style is returned as it is.
        const qsizetype at = html.indexOf(" style=\"");
        if (at >= 0)
            html.replace(at, 8, " style=\"" + style);
        return html;
    }
};

TEST_F(BannerTest, Banner_FormsByAuthorDateAndPicture)
{
    start("publish");
    const QString date = site->FormatLocDate("2026-03-09", "M", SiteBuild::kLanguage);
    // An empty date or picture would make several expected texts below meaningless, so the test
    // stops here instead.
    ASSERT_FALSE(date.isEmpty());
    ASSERT_FALSE(picture(QString()).isEmpty());
    const QString authorDate = "<div class=\"meta-author\" style=\"margin:4px 16px 16px 16px\">";
    const QString nameNoPicture = "<div class=\"meta-author-name\" style=\"margin:0 16px 0 0\">";
    // The second closing div ends the block that authorDate opens, so the two are used together
    // with the name between them.
    const QString dateBlock =
        "<div class=\"ptext\" style=\"white-space:nowrap\">" + date + "</div></div>";
    // The form for one part alone, a name or a date, without a picture.
    const QString centred = "<div class=\"ptext\" style=\"text-align:center;margin-bottom:16px\">";
    // The form for a name with its picture but no date: both are centred on one line.
    const QString flex = "<div class=\"ptext\" style=\"align-items:center;display:flex;"
                         "justify-content:center;margin-bottom:16px\">";
    const QString floated = "margin:0 16px 0 0;float:left;";
    // Author and date together give the block form; a picture then floats beside them, and without
    // one the name carries the 16px margin. The shape adds to the picture's style: none stored
    // gives a radius of 100%, "rounded" gives 6px, "square" adds nothing. A part that is unused,
    // empty or impossible, such as 30 February, counts as absent, and with both absent the banner
    // is empty.
    const struct
    {
        const char *what;
        const char *topic;
        Meta meta;
        bool initialAlign;
        QString expected;
    } cases[] = {
        {"a page whose author has no name, without date", "home", {"yes", ""}, false, ""},
        {"a page using neither",
         "home",
         {"no", "Ann", nullptr, nullptr, "no", "2026-03-09"},
         false,
         ""},
        {"a group without attributes shows both",
         "news",
         {nullptr, "Ann", nullptr, nullptr, nullptr, "2026-03-09"},
         false,
         authorDate + nameNoPicture + "Ann</div>" + dateBlock},
        {"the page's own alignment kept",
         "news",
         {nullptr, "Ann", nullptr, nullptr, nullptr, "2026-03-09"},
         true,
         "<div class=\"meta-author\" style=\"margin:4px 16px 16px 16px;text-align:initial\">" +
             nameNoPicture + "Ann</div>" + dateBlock},
        {"a group without a name shows its date alone",
         "news",
         {nullptr, "", nullptr, nullptr, nullptr, "2026-03-09"},
         false,
         centred + date + "</div>"},
        {"a date without the author, also with a picture",
         "home",
         {"no", "Ann", "a.png", nullptr, "yes", "2026-03-09"},
         false,
         centred + date + "</div>"},
        {"a name alone", "home", {"yes", "Ann"}, false, centred + "Ann</div>"},
        {"a name with its picture, round by default",
         "home",
         {"yes", "Ann", "a.png"},
         false,
         flex + picture("margin:0;border-radius:100%;") +
             "<div style=\"margin-left:16px\">Ann</div></div>"},
        {"a rounded picture beside name and date",
         "home",
         {"yes", "Ann", "a.png", "rounded", "yes", "2026-03-09"},
         false,
         authorDate + picture(floated + "border-radius:6px;") +
             "<div class=\"meta-author-name\">Ann</div>" + dateBlock},
        {"any other shape keeps the picture's own style",
         "home",
         {"yes", "Ann", "a.png", "square", "yes", "2026-03-09"},
         false,
         authorDate + picture(floated) + "<div class=\"meta-author-name\">Ann</div>" + dateBlock},
        {"a picture that is no medium is left out",
         "home",
         {"yes", "Ann", "nothing.png", "rounded", "yes", "2026-03-09"},
         false,
         authorDate + nameNoPicture + "Ann</div>" + dateBlock},
        {"markup in a name is text, its line breaks lines",
         "home",
         {"yes", "<b>Ann</b> & \"Lee\"\r\nWriter"},
         false,
         centred + "&lt;b&gt;Ann&lt;/b&gt; &amp; \"Lee\"<br>Writer</div>"},
        {"a date that does not exist is no date",
         "home",
         {"no", nullptr, nullptr, nullptr, "yes", "2026-02-30"},
         false,
         ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TQxTopic *t = topic(c.topic);
        // Several cases use the same topic and one generator serves them all; the banner reads the
        // stored data at each call.
        setMeta(t, c.meta);
        EXPECT_EQ(GenerateAuthorDateBanner(*gen, *t, c.initialAlign), c.expected);
    }
}

TEST_F(BannerTest, Banner_EditButtonsOnDesignPagesOnly)
{
    TQxTopic *t = topic("news");
    setMeta(t, {nullptr, "Ann", nullptr, nullptr, nullptr, "2026-03-09"});
    const QString date = site->FormatLocDate("2026-03-09", "M", SiteBuild::kLanguage);
    // The button's handler is the program's: it carries the page's key.
    QString mark;
    // The mark is captured by reference, because it is filled in after the design generator
    // exists, and the function is called after that. The kind ends the message, as in
    // "edit_meta_author:date".
    const auto wrapped = [&mark](const QString &content, const char *kind) {
        return "<div class=\"lve-editable\" style=\"position:relative;\"><a class=\"lve-toolbar "
               "lve-toolbar-btn\" style=\"z-index:2;height:20px;width:16px;position:absolute;"
               "top:0;left:0;vertical-align:middle;text-align:center;margin:0px;\" "
               "href=\"javascript:;\" data-znv-onclick=\"" +
               mark + "appmsg('edit_meta_author:" + QLatin1String(kind) + "');\" title=\"" +
               HTMLEscapeAttr(_("Modify")) + "\">" + GetSVGIconAsText("pencil-outline") + "</a>" +
               content + "</div>";
    };
    start("design");
    // The key belongs to this generator, so it is read after start() and before the first use of
    // wrapped().
    mark = PageKeyMark(gen->PageKey());
    // Name and date are wrapped separately, each inside its own element, so each has a button with
    // its own message.
    EXPECT_EQ(GenerateAuthorDateBanner(*gen, *t),
              "<div class=\"meta-author\" style=\"margin:4px 16px 16px 16px\"><div "
              "class=\"meta-author-name\" style=\"margin:0 16px 0 0\">" +
                  wrapped("Ann", "name") +
                  "</div><div class=\"ptext\" style=\"white-space:nowrap\">" +
                  wrapped(date, "date") + "</div></div>");
    // The icon is part of both the expected and the generated text, so a missing one would not
    // show in the comparison above.
    EXPECT_FALSE(GetSVGIconAsText("pencil-outline").isEmpty());

    // A preview is treated like a published page: neither frame nor button.
    for (const char *mode : {"preview", "publish"}) {
        start(QLatin1String(mode));
        const QString html = GenerateAuthorDateBanner(*gen, *t);
        EXPECT_FALSE(html.contains("lve-editable")) << mode;
        EXPECT_FALSE(html.contains("appmsg")) << mode;
    }
}

TEST_F(BannerTest, Banner_HostileNamesStayText)
{
    QStringList markups;
    QStringList what;
    TQxTopic *t = topic("home");
    for (const HostileValue &hostile : HostileValues()) {
        // The name is stored raw, unlike the footer texts, because the banner escapes it when it
        // is shown. The array must outlive the setMeta() call, which gets a pointer into it.
        const QByteArray name = hostile.value.toUtf8();
        // The cast gives both list entries one type, which the loop needs to deduce it. With and
        // without a picture the name stands in different markup, so both are checked.
        for (const char *picture : {static_cast<const char *>(nullptr), "a.png"}) {
            setMeta(t, {"yes", name.constData(), picture, nullptr, "yes", "2026-03-09"});
            for (const char *mode : {"design", "publish"}) {
                start(QLatin1String(mode));
                markups << GenerateAuthorDateBanner(*gen, *t);
                what << QString::fromUtf8(hostile.what) + u' ' + QLatin1String(mode);
            }
        }
    }
    // No contenteditable is permitted here, as the banner is changed through its buttons and not
    // in place.
    const QList<MarkupReport> reports =
        CheckMarkups(markups, {"onclick"}, SvgElements, SvgAttributes);
    ASSERT_EQ(reports.size(), markups.size());
    for (qsizetype i = 0; i < reports.size(); ++i) {
        SCOPED_TRACE(what[i].toStdString());
        ASSERT_TRUE(reports[i].ran) << reports[i].error.toStdString();
        // The two edit buttons of a design page have "javascript:;" addresses of their own.
        QStringList problems = reports[i].problems;
        // The label tells which mode an entry was made in. Each pass removes one matching problem,
        // so a third such address would still be reported, and on a published page even the first.
        if (what[i].endsWith(QLatin1String(" design")))
            for (int button = 0; button < 2; ++button)
                problems.removeOne("script address in href of <a>");
        EXPECT_EQ(problems, QStringList()) << markups[i].toStdString();
    }
}

} // namespace uqxPageFooters_test
