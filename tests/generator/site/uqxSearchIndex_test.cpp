/*
 * Tests the search index that GenerateSearchEngineFiles writes as a JavaScript file, and the
 * reduction of texts to keywords that feeds it. Small helpers put together the XML of a site,
 * open() turns it into a site with a generator, and write() generates the file and reads it back
 * into an Index. The arrays of the index run in parallel: one position in names, urls, titles and
 * descriptions describes one entry, with a topic's own entry ahead of those of its paragraphs.
 * Settings may change between open() and write(), and a later write() replaces the file. The test
 * with hostile texts lets Node run the script instead of reading its lines.
 */
#include "generator/site/uqxSearchIndex.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKXML.h"
#include "generator/uqxGenerator.h"
#include "media/uqxMediaLib.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include "support/FileBytes.h"
#include "support/HostileValues.h"
#include "support/SiteBuildFixture.h"
#include "support/SiteFixture.h"
#include "support/ZanvoTest.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <memory>

namespace uqxSearchIndex_test {

using namespace Qt::StringLiterals;

// The keywords

TEST(SearchIndexKeywordsTest, FoldsFiltersAndKeepsEachWordOnce)
{
    const struct
    {
        const char *what;
        QString text;
        // A word stays only if it is longer than this: with 3, "cat" and "mat" go and nothing is
        // left, while with 2 "les" stays and "le" goes. With 0 even single letters stay.
        int minWordLen;
        // Turns on the French stop words, which take out "les". The "the" that remains in that
        // case is "Thé" after folding, not the English article.
        bool french;
        // Words are framed by blanks on both sides, so a text without any keyword gives a single
        // blank rather than an empty string. Line breaks and single hyphens vanish without parting
        // words, which makes "onetwo" of the typed list, while a double hyphen parts them. A tab
        // does not part words either.
        QString keywords;
    } cases[] = {
        {"French text", u"Le Café, les Crêpes & le Thé!"_s, 2, true, u" cafe crepes the "_s},
        {"stop words only in French", u"Le Café, les Crêpes & le Thé!"_s, 2, false,
         u" cafe les crepes the "_s},
        {"every word too short", u"The cat sat on a mat"_s, 3, false, u" "_s},
        {"empty text", QString(), 2, false, u" "_s},
        {"placeholder first", u"%price% 50% off today"_s, 2, false, u" off today "_s},
        {"repeats in any case", u"Apple apple APPLE pie, apple"_s, 2, false, u" apple pie "_s},
        {"typed list", u"list:\r\n-one\r\n-two"_s, 2, false, u" list onetwo "_s},
        {"double hyphen", u"well--known a--b"_s, 2, false, u" well known "_s},
        {"accents", u"Ærø ÇÀÉÎÕÜ ÿý Ñ Šž"_s, 0, false, u" aerø caeiou yy n sz "_s},
        {"separators", u"a*b\\c[d]e{f}g:h/i_j+k!l?m.n\"o|p;q,r%s#t&u)v(w"_s, 0, false,
         u" a b c d e f g h i j k l m n o p q r s t u v w "_s},
        {"blanks and tabs", u"one   two\tthree"_s, 2, false, u" one two\tthree "_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SearchIndexKeywords(c.text, c.minWordLen, c.french), c.keywords);
    }
}

// The index file

// What a written index holds, read back from its literals.
struct Index
{
    QString text;
    // Parallel lists: the same position in each belongs to the same entry.
    QStringList names, urls, titles, descriptions;
    // Right-hand sides exactly as written, for example "new Array(2)" and "2".
    QString sublinks, count;
    // The value of a "NAME = value;" line as written.
    QString line(const QString &name) const
    {
        // Inverted greediness makes the match end at the first semicolon followed by a line end,
        // not at the last. The name must start a line and goes into the pattern as it is, so it
        // may hold no characters special to regular expressions.
        const QRegularExpression re(u"(?:^|\r\n)"_s + name + u" = (.*);\r\n"_s,
                                    QRegularExpression::InvertedGreedinessOption);
        return re.match(text).captured(1);
    }
    // The text of a "NAME = \"...\";" line.
    QString message(const QString &name) const
    {
        const QJsonDocument doc = QJsonDocument::fromJson((u'[' + line(name) + u']').toUtf8());
        return doc.array().at(0).toString();
    }
};

QStringList ArrayValues(const QString &text, const QString &name)
{
    // Reads the elements by handing them to the JSON parser as an array, which works while each
    // literal is valid JSON as well. A missing or unreadable array gives a marker value, so that
    // it cannot pass for an empty one.
    const qsizetype start = text.indexOf(name + u" = new Array("_s);
    if (start < 0)
        return {u"<missing>"_s};
    // 13 is the length of " = new Array(", so for namesArray the elements begin 10 + 13 = 23
    // characters after the start of the name.
    const qsizetype from = start + name.size() + 13;
    const qsizetype end = text.indexOf(u");\r\n"_s, from);
    QJsonParseError error;
    const QJsonDocument doc =
        QJsonDocument::fromJson((u'[' + text.mid(from, end - from) + u']').toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        return {u"<unparsed>"_s};
    QStringList values;
    for (const QJsonValue &value : doc.array())
        values << value.toString();
    return values;
}

// A topic of type with the settings of its "general" and its items; without items it has one
// without paragraphs (an opened site gives a topic without any a sample paragraph).
QString Topic(const QString &uid, const QString &type, const QString &general,
              const QString &items = {})
{
    // The uid serves as the topic's name too. All arguments go in unescaped, so general and items
    // must be finished XML.
    return u"<topic uid=\""_s + uid + u"\" type=\""_s + type + u"\"><general><name>"_s + uid +
           u"</name>"_s + general + u"</general><data><items>"_s +
           (items.isEmpty()
                ? u"<item uid=\""_s + uid + u"-i\" enabled=\"yes\"><brickvals/></item>"_s
                : items) +
           u"</items></data></topic>"_s;
}

// A rich-text value as the editor stores what the user typed.
QString Rich(const char *name, const QString &typed)
{
    // Escapes twice, as HTML and then as XML: parsing the site undoes the outer layer and leaves
    // the HTML that the generator has to turn back into text.
    const QString tag = QLatin1String(name);
    return u'<' + tag + u'>' + XmlText(HTMLEscapeText(typed, u"<br>"_s)) + u"</"_s + tag + u'>';
}

QString Para(const QString &uid, const QString &title, const QString &text,
             const QString &more = {})
{
    // Title and text are typed text and get escaped by Rich, whereas more is XML that goes in as
    // it stands.
    return u"<brickval uid=\""_s + uid + u"\">"_s + Rich("title", title) + Rich("text", text) +
           more + u"</brickval>"_s;
}

QString Item(const QString &uid, const QString &paragraphs, const QString &more = {})
{
    // Here more comes before the paragraphs, at the level of the item; the shop data of a product
    // goes there.
    return u"<item uid=\""_s + uid + u"\" enabled=\"yes\">"_s + more + u"<brickvals>"_s +
           paragraphs + u"</brickvals></item>"_s;
}

class SearchIndexTest : public SiteBuildTest
{
protected:
    void SetUp() override
    {
        SiteBuildTest::SetUp();
        // Has to be set before setTemplate, which writes below this folder.
        main.dataDir = filePath(u"data/"_s);
        setTemplate(u"// search"_s);
    }
    void TearDown() override
    {
        // The generator was made on the site, so it goes first, and both go before the base class
        // clears up.
        gen.reset();
        site.reset();
        SiteBuildTest::TearDown();
    }
    void setTemplate(const QString &script)
    {
        const QString file = main.dataDir + u"templates/scripts/search/search.js"_s;
        // Writing a file does not create its folders, so they are made first.
        QDir().mkpath(QFileInfo(file).path());
        WriteBytes(file, script.toUtf8());
    }
    // A site titled "Garden" with these topics; sections are further elements of the site,
    // general more settings of its "general".
    void open(const QString &topics, const QString &sections = {}, const QString &general = {})
    {
        // Lets go of the old generator before the assignment below destroys the site it was made
        // on. This is what allows a test to call open() repeatedly.
        gen.reset();
        site = openSite(u"<general><lcid>1033</lcid><title>Garden</title>"_s + general +
                        u"</general>"_s + sections + u"<topics>"_s + topics + u"</topics>"_s);
        site->FDirOutput = out();
        // One "label=text" pair per line. Only two messages have a text here, so the other message
        // variables of the script come out empty.
        site->FML_LC_SiteUsr = u"Search engine result message=Results for\r\n"
                               "Search engine no result found=Nothing found\r\n"_s;
        site->FML_LC_SiteDef = site->FML_LC_SiteUsr;
        gen = std::make_unique<TQxGenerator>(*site, u"preview"_s);
    }
    QString out() const { return filePath(u"out/"_s); }
    // The main language's file; another language adds its code to the name, as in search-ar.js.
    QString indexFile() const { return out() + u"_scripts/search/search.js"_s; }
    Index write(bool bLocalURL = false)
    {
        // Generates anew at each call, so a test can change settings and write again. With
        // bLocalURL true the script gets ONLINE_WEBSITE = 1, with false 0.
        GenerateSearchEngineFiles(*gen, bLocalURL);
        Index index;
        index.text = QString::fromUtf8(ReadBytes(indexFile()));
        index.names = ArrayValues(index.text, u"namesArray"_s);
        index.urls = ArrayValues(index.text, u"urlsArray"_s);
        index.titles = ArrayValues(index.text, u"titlesArray"_s);
        index.descriptions = ArrayValues(index.text, u"descArray"_s);
        index.sublinks = index.line(u"sublinksArray"_s);
        index.count = index.line(u"var linksCount"_s);
        return index;
    }
    TQxTopic *topic(const QString &uid) { return site->GetTopicFromUID(uid); }
    // Expected addresses come from the generator itself, which keeps the tests free of its rules
    // for naming pages.
    QString page(const QString &uid) { return gen->PageFN(topic(uid)); }

    // Declared ahead of gen: members are destroyed in reverse order, so the site outlives the
    // generator.
    std::unique_ptr<TQxSite> site;
    std::unique_ptr<TQxGenerator> gen;
};

// Neither topic has paragraphs, so each gives exactly one entry.
TEST_F(SearchIndexTest, TopicEntryTakesMetaTitleElseSiteTitleAndDescriptionWords)
{
    open(Topic(u"a"_s, u"page"_s,
               Rich("title", u"About \"us\""_s) +
                   u"<meta><title>About the garden</title><description>We grow &quot;old&quot; "
                   "roses</description></meta>"_s +
                   Rich("description", u"Roses, tulips and roses."_s)) +
         Topic(u"b"_s, u"page"_s, Rich("title", u"Contact"_s)));
    const Index index = write();
    EXPECT_EQ(index.names, QStringList({u"About us"_s, u"Contact"_s}));
    EXPECT_EQ(index.urls, QStringList({page(u"a"_s), page(u"b"_s)}));
    EXPECT_EQ(index.titles, QStringList({u"About the garden"_s, u"Garden"_s}));
    // The topic's description is reduced to keywords, which drops the second "roses" and the short
    // words' punctuation, and the meta description follows in its own wording without quotes. That
    // is why "roses" appears again at the end.
    EXPECT_EQ(index.descriptions,
              QStringList({u"roses tulips and We grow old roses"_s, QString()}));
    EXPECT_EQ(index.count, u"2"_s);
    EXPECT_EQ(index.sublinks, u"new Array(2)"_s);
    // The script template is appended directly after the count, which is the last generated line.
    EXPECT_TRUE(index.text.endsWith(u"var linksCount = 2;\r\n// search"_s))
        << index.text.right(40).toStdString();
}

TEST_F(SearchIndexTest, LongTitlesAndDescriptionsAreCut)
{
    // The limit is 150 characters of script text. The description uses 140 + 1 + 2 + 1 + 2 + 1 =
    // 147 of them up to the blank after the quoted q, so three of the eleven z still fit before
    // the dots.
    const QString longText = QString(160, u'x');
    open(Topic(u"a"_s, u"page"_s,
               u"<meta><title>"_s + longText + u"</title><description>"_s + QString(140, u'y') +
                   u" &quot;q&quot; zzzzzzzzzzz</description></meta>"_s) +
         Topic(u"b"_s, u"page"_s, u"<meta><title>ends\\\\</title></meta>"_s));
    const Index index = write();
    ASSERT_EQ(index.titles.size(), 2);
    EXPECT_EQ(index.titles[0], QString(150, u'x') + u"..."_s);
    // A quote counts as the two characters it took in the script text.
    EXPECT_EQ(index.descriptions[0], QString(140, u'y') + u" q zzz..."_s);
    // Both trailing backslashes go; one left at the end could escape the closing quote of the
    // literal.
    EXPECT_EQ(index.titles[1], u"ends"_s);
}

TEST_F(SearchIndexTest, ParagraphEntries)
{
    const QString sixty = u"Twelve words make a long sentence that keeps on going for ever"_s;
    // Only p1, p2 and p3 give entries: p4 is hidden, p5 is not generated and p6 has no text to
    // search. With the topic's own entry that makes four.
    open(
        Topic(u"a"_s, u"page"_s, Rich("title", u"A"_s),
              Item(u"i1"_s, Para(u"p1"_s, QString(), u"Hello world"_s) +
                                Para(u"p2"_s, u"Price \"list\" %shop%"_s, u"Cheap %shop% seeds"_s) +
                                Para(u"p3"_s, QString(), sixty) +
                                Para(u"p4"_s, u"Hidden"_s, u"Hidden text"_s,
                                     u"<generatedmode>hidden</generatedmode>"_s) +
                                Para(u"p5"_s, u"Not made"_s, u"Not made text"_s,
                                     u"<generatedmode>notgenerated</generatedmode>"_s) +
                                Para(u"p6"_s, u"Title only"_s, QString()))),
        u"<fields><field><name>shop</name></field></fields>"_s);
    const QString p = page(u"a"_s);
    const Index index = write();
    // A paragraph without a title shows the start of its text, at most 50 characters, followed by
    // dots. In the title of p2 the quotes and the placeholder go, but the blank before the
    // placeholder stays.
    EXPECT_EQ(index.titles, QStringList({u"Garden"_s, u"Hello world..."_s, u"Price list "_s,
                                         sixty.left(50) + u"..."_s}));
    EXPECT_EQ(index.names.mid(1),
              QStringList({u" hello world "_s, u" cheap seeds "_s,
                           u" twelve words make long sentence that keeps going for ever "_s}));
    EXPECT_EQ(index.urls.mid(1), QStringList({p + u"#p1"_s, p + u"#p2"_s, p + u"#p3"_s}));
    // Paragraph entries carry a lone ampersand in place of a description.
    EXPECT_EQ(index.descriptions.mid(1), QStringList({u"&"_s, u"&"_s, u"&"_s}));
    EXPECT_EQ(index.count, u"4"_s);
}

// The paragraph of a single-item album links to the album page itself, without an anchor. With
// several items each paragraph links to the page of its item, and the item switched off gives no
// entry.
TEST_F(SearchIndexTest, AlbumParagraphsLinkTheirItemPagesOnlyWhenThereAreSeveral)
{
    const QString photo = Item(u"ph1"_s, Para(u"q1"_s, u"Rose"_s, u"Red rose"_s));
    open(Topic(u"one"_s, u"album"_s, Rich("title", u"One"_s), photo) +
         Topic(u"two"_s, u"album"_s, Rich("title", u"Two"_s),
               Item(u"ph2"_s, Para(u"q2"_s, u"Tulip"_s, u"Yellow tulip"_s)) +
                   Item(u"ph3"_s, Para(u"q3"_s, u"Lily"_s, u"White lily"_s)) +
                   u"<item uid=\"off\" enabled=\"no\"><brickvals>"_s +
                   Para(u"q4"_s, u"Off"_s, u"Switched off"_s) + u"</brickvals></item>"_s));
    TQxTopic *two = topic(u"two"_s);
    const TXMLTags items = two->Item_GetEnabledItems();
    ASSERT_EQ(items.size(), 2);
    const QStringList expected = {page(u"one"_s), page(u"one"_s), page(u"two"_s),
                                  gen->PageFN(two, items[0]), gen->PageFN(two, items[1])};
    const Index index = write();
    EXPECT_EQ(index.urls, expected);
    // Skips three entries: topic and paragraph of the first album, then the topic of the second.
    EXPECT_EQ(index.titles.mid(3), QStringList({u"Tulip"_s, u"Lily"_s}));
    // Makes sure the two item pages have different names; otherwise the comparison of addresses
    // could not tell them apart.
    EXPECT_NE(expected[3], expected[4]);
}

TEST_F(SearchIndexTest, ProductSummaryAndPictureTextsAreSearched)
{
    const QString picture = u"<picture used=\"yes\"><piclist><pic><muid>a.png</muid></pic><pic>"
                            "<muid>b.png</muid></pic></piclist></picture>"_s;
    open(Topic(u"shop"_s, u"catalogue"_s, Rich("title", u"Shop"_s),
               Item(u"pr1"_s, Para(u"s1"_s, u"Spade"_s, u"Steel spade"_s),
                    u"<shopinfo><summary>Strong, sharp spade</summary></shopinfo>"_s) +
                   Item(u"pr2"_s, Para(u"s2"_s, u"Rake"_s, QString(), picture),
                        u"<shopinfo><summary>Lorem ipsum dolor sit</summary></shopinfo>"_s)));
    // The media library belongs to the site, so it is filled after open(), which creates a new
    // one.
    ASSERT_TRUE(site->FMediaLib->FXMLData->Parse(
        "<medialib><media uid=\"a.png\"><alt>Green &quot;rake&quot;</alt></media>"
        "<media uid=\"b.png\"><alt>in use</alt></media></medialib>"));
    const Index index = write();
    // The summary comes before the paragraph's text, and "spade" is kept once. The second product
    // has no text, yet its picture texts give it an entry; its filler summary adds nothing and
    // "in" is too short.
    EXPECT_EQ(index.names.mid(1),
              QStringList({u" strong sharp spade steel "_s, u" green rake use "_s}));
    EXPECT_EQ(index.titles.mid(1), QStringList({u"Spade"_s, u"Rake"_s}));
}

TEST_F(SearchIndexTest, TopicsLeftOutAddNothing)
{
    // Each topic gets a paragraph with searchable text, so a missing entry can only come from the
    // topic's type or settings.
    const auto pageWith = [](const QString &uid, const QString &type) {
        return Topic(uid, type, Rich("title", uid),
                     Item(uid + u"-i"_s, Para(uid + u"-p"_s, u"Title"_s, u"Some text"_s)));
    };
    open(pageWith(u"home"_s, u"page"_s) + pageWith(u"locked"_s, u"page"_s) +
         pageWith(u"group"_s, u"group"_s) + pageWith(u"link"_s, u"external"_s) +
         pageWith(u"unsearched"_s, u"page"_s) + pageWith(u"soon"_s, u"page"_s));
    topic(u"locked"_s)->SetIsProtected(true);
    topic(u"locked"_s)->SetPassword(u"secret"_s);
    topic(u"unsearched"_s)->SetDisableLocalSearchEng(true);
    topic(u"soon"_s)->SetUnderConstruction(true);
    const Index index = write();
    // What remains is the home topic and its one paragraph.
    EXPECT_EQ(index.names, QStringList({u"home"_s, u" some text "_s}));

    // With the home page left out too, the arrays are empty.
    topic(u"home"_s)->SetDisableLocalSearchEng(true);
    const Index empty = write();
    for (const char *name : {"namesArray", "urlsArray", "titlesArray", "descArray"})
        EXPECT_TRUE(empty.text.contains(QLatin1String(name) + u" = new Array();\r\n"_s)) << name;
    EXPECT_EQ(empty.sublinks, u"new Array(0)"_s);
    EXPECT_EQ(empty.count, u"0"_s);
}

TEST_F(SearchIndexTest, SettingsAndMessageLines)
{
    // The tracking events need the codes of their services.
    open(Topic(u"a"_s, u"page"_s, Rich("title", u"A"_s)), {},
         u"<google><analytics4_code>G-1</analytics4_code></google>"
         "<facebook><pixel_id>123</pixel_id></facebook>"_s);
    Index index = write();
    // Checks the whole opening block, so the order of the settings counts as well as their values.
    // Messages without a catalogue text appear as empty strings.
    EXPECT_TRUE(index.text.startsWith(
        u"STR_SEARCH_QUERY_MSG = \"Results for\";\r\nSTR_NO_RESULT = \"Nothing found\";\r\n"
        "STR_SEARCH_BUTTON = \"\";\r\nSTR_NEW_SEARCH = \"\";\r\nFBPIXEL_EVENT_ACTIVATED = true;"
        "\r\nGA_EVENT_ACTIVATED = true;\r\nSTR_SCORE = \"\";\r\nSTR_TERMS = \"\";\r\n"
        "MIN_WORD_LEN = 2;\r\nDISPLAY_SRCH_INFO = 1;\r\nUSE_UTF8 = 1;\r\nREMOVE_ACCENTS = 1;\r\n"
        "BOLD_LINKS = 0;\r\nONLINE_WEBSITE = 0;\r\nALLWORDSONLY = 0;\r\nFAST_SEARCH = 0;\r\n"
        "namesArray = new Array(\"A\");\r\n"_s))
        << index.text.toStdString();

    site->SetUseFacebookPixel_SE_Events(false);
    site->SetUseGoogleAnalytics_SE_Events(false);
    site->SetSE_MinWordLen(u"4"_s);
    site->SetSE_DisplayInfoLine(false);
    site->SetSE_BoldLinks(true);
    site->SetSE_AllWordsOnly(true);
    site->SetSE_UseFastSearch(true);
    // Passing true is what changes ONLINE_WEBSITE; the other values in the table follow from the
    // setters above.
    index = write(true);
    const struct
    {
        const char *name;
        const char *value;
    } lines[] = {{"FBPIXEL_EVENT_ACTIVATED", "false"},
                 {"GA_EVENT_ACTIVATED", "false"},
                 {"MIN_WORD_LEN", "4"},
                 {"DISPLAY_SRCH_INFO", "0"},
                 {"BOLD_LINKS", "1"},
                 {"ONLINE_WEBSITE", "1"},
                 {"ALLWORDSONLY", "1"},
                 {"FAST_SEARCH", "1"}};
    for (const auto &l : lines)
        EXPECT_EQ(index.line(QLatin1String(l.name)), QLatin1String(l.value)) << l.name;
}

TEST_F(SearchIndexTest, FrenchSiteLeavesOutStopWords)
{
    // This test needs another language than the one open() sets, so it repeats the steps of
    // open(), beginning with the release of the generator.
    gen.reset();
    site = openSite(u"<general><lcid>1036</lcid><title>Jardin</title></general><topics>"_s +
                    Topic(u"a"_s, u"page"_s, Rich("title", u"A"_s),
                          Item(u"i"_s, Para(u"p"_s, u"Roses"_s, u"Les roses pour vous"_s))) +
                    u"</topics>"_s);
    site->FDirOutput = out();
    gen = std::make_unique<TQxGenerator>(*site, u"preview"_s);
    // Stops here if the language is wrong, since the stop words depend on it.
    ASSERT_EQ(gen->Lang(), u"fr"_s);
    // "Les", "pour" and "vous" are all longer than the minimum of 2, so only the stop words can
    // have removed them.
    EXPECT_EQ(write().names.value(1), u" roses "_s);
}

TEST_F(SearchIndexTest, SecondLanguageWritesItsOwnIndexFromItsOwnTexts)
{
    site = openBuildSite();
    site->FDirOutput = out();
    gen = std::make_unique<TQxGenerator>(*site, u"preview"_s);
    gen->SetLanguage(SiteBuild::kSecondLanguage);
    GenerateSearchEngineFiles(*gen, false);
    // A run writes the index of the generator's current language only, so the main language's file
    // must not appear.
    EXPECT_FALSE(QFileInfo::exists(indexFile()));
    const QString text = QString::fromUtf8(ReadBytes(out() + u"_scripts/search/search-ar.js"_s));
    const QStringList titles = ArrayValues(text, u"titlesArray"_s);
    // The site title stands for the missing meta titles; the paragraphs keep their own.
    EXPECT_TRUE(titles.contains(u"الحديقة وشركاه"_s));
    EXPECT_TRUE(titles.contains(u"حديقتنا"_s));
    EXPECT_TRUE(titles.contains(u"صورة 2"_s));
    // A title of the main language must not slip into the index of the second.
    EXPECT_FALSE(titles.contains(u"Our garden"_s));
    // Neither the protected page nor the one under construction is searched.
    EXPECT_FALSE(titles.contains(u"من نحن"_s));
    EXPECT_FALSE(titles.contains(u"قادم"_s));
}

TEST_F(SearchIndexTest, NothingIsWrittenWithoutTheSearchScript)
{
    open(Topic(u"a"_s, u"page"_s, Rich("title", u"A"_s)));
    // SetUp wrote this template, so it has to be removed for the case without one.
    QFile::remove(main.dataDir + u"templates/scripts/search/search.js"_s);
    GenerateSearchEngineFiles(*gen, false);
    EXPECT_FALSE(QFileInfo::exists(indexFile()));
}

// Runs node on a script; false when node is not installed.
bool RunNode(const QStringList &arguments, QByteArray &output, int &code)
{
    if (QStandardPaths::findExecutable(u"node"_s).isEmpty())
        return false;
    QProcess process;
    process.start(u"node"_s, arguments);
    process.waitForFinished(60000);
    // Both streams are joined so that a failure shows Node's message. LoadInNode parses the same
    // output as JSON, so a successful run must print nothing else.
    output = process.readAllStandardOutput() + process.readAllStandardError();
    // A crash counts as -1, which keeps it apart from a normal exit with 0.
    code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return true;
}

// The script's variables as node reads them from the written file.
QJsonObject LoadInNode(const QString &file, const QString &loader)
{
    // Runs the script in an empty context, where its global variables become properties that can
    // be printed as JSON. The file to load is the first argument after the loader's own path.
    WriteBytes(loader, "const vm = require('vm'); const fs = require('fs');\n"
                       "const context = {};\n"
                       "vm.runInNewContext(fs.readFileSync(process.argv[2], 'utf8'), context);\n"
                       "process.stdout.write(JSON.stringify(context));\n");
    QByteArray output;
    int code = -1;
    // Checks the syntax alone first, so a broken literal is reported as such before the script
    // runs.
    if (!RunNode({u"--check"_s, file}, output, code))
        return {};
    EXPECT_EQ(code, 0) << output.toStdString();
    if (!RunNode({loader, file}, output, code))
        return {};
    EXPECT_EQ(code, 0) << output.toStdString();
    // Output that is not JSON gives an empty object, which the caller has to check for.
    return QJsonDocument::fromJson(output).object();
}

TEST_F(SearchIndexTest, HostileTextsComeBackIntactFromTheScript)
{
    if (QStandardPaths::findExecutable(u"node"_s).isEmpty())
        GTEST_SKIP() << "node is not installed";
    for (const bool minify : {false, true}) {
        for (const HostileValue &hostile : HostileValues()) {
            SCOPED_TRACE(hostile.what);
            SCOPED_TRACE(minify);
            const QString &v = hostile.value;
            // The value goes in as topic title, meta title, paragraph title and part of the
            // paragraph's text. The word "words" ahead of it guarantees the paragraph at least one
            // keyword.
            open(Topic(u"a"_s, u"page"_s,
                       Rich("title", v) + u"<meta><title>"_s +
                           XmlText(HTMLEscapeText(v, u"<br>"_s)) + u"</title></meta>"_s,
                       Item(u"i"_s, Para(u"p"_s, v, u"words "_s + v))));
            // Set after open(), which makes a new generator each time.
            gen->FMinifyJS = minify;
            // A catalogue line holds no line break.
            QString message = v;
            message.remove(u'\r').remove(u'\n');
            site->FML_LC_SiteUsr = u"Search engine button text="_s + message + u"\r\n"_s;
            site->FML_LC_SiteDef = site->FML_LC_SiteUsr;
            // Node reads the result here, so the readers of Index, which depend on exact spacing
            // and line ends, are not used.
            GenerateSearchEngineFiles(*gen, false);

            const QJsonObject vars = LoadInNode(indexFile(), filePath(u"load.js"_s));
            ASSERT_FALSE(vars.isEmpty());
            EXPECT_EQ(vars[u"STR_SEARCH_BUTTON"_s].toString(), message);
            EXPECT_EQ(vars[u"linksCount"_s].toInt(), 2);
            // The titles as the visitor typed them, less what the index drops: line
            // separators, and the quotes of a paragraph title.
            const QString typed = HTMLToText(HTMLEscapeText(v, u"<br>"_s));
            // Backslashes are stripped from the end first and the line separator U+2028 is removed
            // afterwards, so a backslash that stands before a final separator stays.
            const auto withoutTrailingBackslashes = [](QString text) {
                while (text.endsWith(u'\\'))
                    text.chop(1);
                return text.remove(QChar(0x2028));
            };
            const QJsonArray titles = vars[u"titlesArray"_s].toArray();
            ASSERT_EQ(titles.size(), 2);
            EXPECT_EQ(titles[0].toString(), withoutTrailingBackslashes(typed));
            // Quotes go before the backslashes are stripped: a title ending in a backslash and a
            // quote loses both here, while the topic's title above keeps them.
            EXPECT_EQ(titles[1].toString(),
                      withoutTrailingBackslashes(QString(typed).remove(u'"')));
            const QJsonArray names = vars[u"namesArray"_s].toArray();
            ASSERT_EQ(names.size(), 2);
            // The topic's name loses quotes and line separators but, unlike the titles, keeps its
            // trailing backslashes.
            QString name = HTMLToText(HTMLEscapeText(v, u"<br>"_s));
            name.remove(u'"').remove(QChar(0x2028));
            EXPECT_EQ(names[0].toString(), name);
            // The expected value comes from SearchIndexKeywords itself, so this checks how the
            // text is passed on and quoted, not the reduction. The arguments 2 and false match the
            // site that open() makes.
            EXPECT_EQ(
                names[1].toString(),
                SearchIndexKeywords(
                    HTMLToText(HTMLEscapeText(u"words "_s + v, u"<br>"_s).trimmed()).remove(u'"'),
                    2, false)
                    .remove(QChar(0x2028)));
            EXPECT_EQ(vars[u"urlsArray"_s].toArray().size(), 2);
        }
    }
}

} // namespace uqxSearchIndex_test
