/*
 * Tests the site checks that list topics with missing file names, unfit meta titles or
 * descriptions, forms without consent and pictures without alt text, and those for menu advice and
 * outgoing links. Small helpers build topic, form and picture markup as strings; the fixture wraps
 * it in a site document and opens it, and the tests compare the returned text exactly or look for
 * fragments in it. Problem topics come back joined by CR LF, with a count or language codes in
 * brackets where needed. Several tests also make sure that a check, which only reads, leaves the
 * site unmodified.
 */
#include "model/uqxSite.h"

#include "SharedUni/sNKLog.h"
#include "SharedUni/sNKXML.h"

#include "support/SiteFixture.h"
#include "support/ZanvoTest.h"

#include <QFile>
#include <QString>
#include <QStringList>

namespace uqxSiteChecks_test {

namespace {

using namespace Qt::StringLiterals;

// A topic with "general" values (per-language keys may be given) and the paragraphs of one item.
QString Topic(const QString &uid, const QString &general, const QString &paragraphs = QString(),
              const QString &type = u"page"_s)
{
    // The four-value form of arg fills the places in one pass, so a percent sign followed by a
    // digit inside a value is not replaced again. Values go in as raw markup: plain text with
    // special characters has to pass through XmlText first.
    return u"<topic uid=\"%1\" type=\"%4\"><general>%2</general><data><items>"
           "<item uid=\"i-%1\" enabled=\"1\"><brickvals>%3</brickvals></item></items></data>"
           "</topic>"_s.arg(uid, general, paragraphs, type);
}

// A topic that passes every per-language check in the main language.
QString Good(const QString &uid, const QString &extra = QString())
{
    // The title has 17 characters, inside the accepted 10 to 70. Only keys without a language
    // suffix are written, so on a site with three languages this topic still fails the title check
    // for fr and de. The extra markup lands inside the general element.
    return Topic(uid, u"<name>"_s + uid + u"</name><htmlfilename>"_s + uid +
                          u".html</htmlfilename><meta><title>A fine page title</title>"
                          "<description>Short.</description></meta>"_s +
                          extra);
}

// Both elements are written even for empty values, so an empty description is tested as an empty
// element rather than an absent one.
QString Meta(const QString &title, const QString &description)
{
    return u"<meta><title>%1</title><description>%2</description></meta>"_s.arg(title, description);
}

QString Para(const QString &uid, const QString &inner)
{
    return u"<brickval uid=\"%1\">%2</brickval>"_s.arg(uid, inner);
}

// A confirm field stands for the visitor's consent. The status element is left out when no status
// is given, which lets a test tell "no status" from a status that overrides what the fields say.
QString Form(bool consent, const QString &status = QString())
{
    return u"<form used=\"yes\">"_s +
           (status.isEmpty() ? QString() : u"<gdpr_status>"_s + status + u"</gdpr_status>"_s) +
           u"<formfields><formfield><type>input</type></formfield>"_s +
           (consent ? u"<formfield><type>confirm</type></formfield>"_s : QString()) +
           u"</formfields></form>"_s;
}

// The pictures carry an id but no alt text, so each of the n counts as a failure.
QString Pictures(int n)
{
    QString pics;
    for (int i = 0; i < n; ++i)
        pics += u"<pic><muid>none%1</muid></pic>"_s.arg(i);
    return u"<picture used=\"yes\"><piclist>"_s + pics + u"</piclist></picture>"_s;
}

// Adds fr and de to the main language, which the lcid 1033 in the general element makes en. The
// expected texts rely on this order: en, fr, de.
const QString ThreeLanguages =
    u"<multilingual><enabled>1</enabled><languages><fr/><de/></languages></multilingual>"_s;

// The usual site: a home topic first, then the topics of the test.
class SiteChecksTest : public SiteTest
{
protected:
    // Puts a faultless home topic before the given ones, so on a site with one language the topic
    // lists name only what the test added. The menu tests must count home as a button too.
    std::unique_ptr<TQxSite> site(const QString &topics, bool multilingual = false)
    {
        auto s = openSite(u"<general><lcid>1033</lcid></general>"_s +
                          (multilingual ? ThreeLanguages : QString()) + u"<topics>"_s +
                          Good(u"home"_s) + topics + u"</topics>"_s);
        // Opening must not mark the site as modified, or the later Modified checks could not tell
        // what a reading method did.
        EXPECT_FALSE(s->Modified());
        return s;
    }
};

} // namespace

// Lengths count the characters a visitor sees; an emoji is one character, not two units.
TEST_F(SiteChecksTest, MetaLengthsAreCountedInCharacters)
{
    const QString smile = u"\U0001F600"_s;
    struct Case
    {
        QString title, description;
        bool titleFails, descriptionFails;
    };
    // The rows sit on both sides of the limits: titles pass from 10 to 70 characters, descriptions
    // from 1 to 267. A value that fails is paired with the column that must report it.
    const Case cases[] = {
        {QString(9, u'a'), u"d"_s, true, false},
        {QString(10, u'a'), u"d"_s, false, false},
        {QString(70, u'a'), QString(267, u'd'), false, false},
        {QString(71, u'a'), QString(268, u'd'), true, true},
        {QString(10, u'a'), QString(), false, true},
        // 70 emoji are 140 UTF-16 units and still pass; 267 of them in the description too.
        {smile.repeated(70), smile.repeated(267), false, false},
        {smile.repeated(9), smile.repeated(268), true, true},
    };
    for (const Case &c : cases) {
        // The trace shows UTF-16 units, not characters: the row with 70 emoji reads 140, and the
        // one with 9 reads 18.
        SCOPED_TRACE(c.title.size());
        auto s = site(Topic(u"t1"_s, u"<htmlfilename>t1.html</htmlfilename>"_s +
                                         Meta(XmlText(c.title), XmlText(c.description))));
        EXPECT_EQ(s->GetTopicsWithoutMetaTitle(), c.titleFails ? u"t1"_s : QString());
        EXPECT_EQ(s->GetTopicsWithoutMetaDescr(), c.descriptionFails ? u"t1"_s : QString());
        EXPECT_FALSE(s->Modified());
    }
}

TEST_F(SiteChecksTest, TopicListsSkipHomeExternalArticlesAndFilteredTopics)
{
    // Uses openTopics instead of site() because home itself must lack a file name and a title
    // here. The last two topics are held back by filters that are on at first.
    auto s = openTopics(
        Topic(u"home"_s, QString()) + Topic(u"nofile"_s, QString()) +
        Topic(u"link"_s, u"<title>https://a.example/</title>"_s, QString(), u"external"_s) +
        Topic(u"draft"_s, u"<underconstruction>1</underconstruction>"_s) +
        Topic(u"hidden"_s, u"<meta><disablerobots>1</disablerobots></meta>"_s));
    // The home page is never asked for a file name, even without one.
    EXPECT_EQ(s->GetTopicsWithoutFilename(), u"nofile"_s);
    EXPECT_EQ(s->GetTopicsWithoutMetaTitle(), u"home\r\nnofile"_s);
    // With both filters off, the draft and the topic hidden from robots join the list in document
    // order. The external link stays out, as it has no page of its own.
    s->SetOptimTopicsNotPublished(false);
    s->SetOptimTopicsNotSEO(false);
    EXPECT_EQ(s->GetTopicsWithoutFilename(), u"nofile\r\ndraft\r\nhidden"_s);
}

// Reading leaves the document as it was, also for topics without their "general" element.
TEST_F(SiteChecksTest, ChecksLeaveTheDocumentAsFound)
{
    // The topics lack parts that a check may look for: "a" has paragraphs but no general element,
    // "b" and "c" are empty. A lookup that creates missing nodes would show up as changed XML.
    auto s = openTopics(u"<topic uid=\"a\" type=\"page\"><data><items><item enabled=\"1\">"
                        "<brickvals><brickval uid=\"p\"><title>A long paragraph title</title>"
                        "<text>x</text></brickval><brickval uid=\"q\"><title>Second title of "
                        "the page</title></brickval></brickvals></item></items></data></topic>"
                        "<topic uid=\"b\" type=\"group\"/><topic uid=\"c\" type=\"external\"/>"_s);
    const QString before = s->FXMLData->GenerateXML();
    const std::pair<const char *, QString (TQxSite::*)() const> checks[] = {
        {"filename", &TQxSite::GetTopicsWithoutFilename},
        {"title", &TQxSite::GetTopicsWithoutMetaTitle},
        {"description", &TQxSite::GetTopicsWithoutMetaDescr},
        {"gdpr", &TQxSite::GetTopicsNotComplyingToGDPR},
        {"alt", &TQxSite::GetTopicsWithoutAltOnImages},
        {"menu", &TQxSite::GetMenuOptimizations},
    };
    // The XML is compared after each call, so a failure names the check that first altered the
    // document.
    for (const auto &[what, check] : checks) {
        (void)((*s).*check)();
        EXPECT_EQ(s->FXMLData->GenerateXML(), before) << what;
    }
    (void)s->GetExternalURLs(true, true);
    EXPECT_EQ(s->FXMLData->GenerateXML(), before) << "links";
    EXPECT_FALSE(s->Modified());
}

// Failures are recorded from the last language to the first; the codes still read in the
// language list's order, and a uid that begins another's is no match.
TEST_F(SiteChecksTest, MultilingualLinesNameTheFailingLanguagesInOrder)
{
    auto s = site(Topic(u"t"_s, u"<htmlfilename-fr>t.html</htmlfilename-fr>"_s +
                                    u"<meta><title>A fine page title</title>"
                                    "<title-fr>Un bon titre de page</title-fr></meta>"_s) +
                      Topic(u"tt"_s, u"<htmlfilename>x</htmlfilename>"
                                     "<htmlfilename-fr>x</htmlfilename-fr>"_s),
                  true);
    // Topic t has only a French file name, so en and de are reported; tt has en and fr and lacks
    // de. Home is missing from this list because it is never asked for a file name.
    EXPECT_EQ(s->GetTopicsWithoutFilename(), u"t(en,de)\r\ntt(de)"_s);
    // A sub-language does not fall back to the main language's title.
    EXPECT_EQ(s->GetTopicsWithoutMetaTitle(), u"home(fr,de)\r\nt(de)\r\ntt(en,fr,de)"_s);
}

TEST_F(SiteChecksTest, GdprCountsUnconsentedFormsAndMailingLists)
{
    // Status and fields are weighed together: in "two" the status "manual" makes p2 fail despite
    // its confirm field, giving 2 with p1, while in "ok" the status "ok" clears a form without
    // one. A form that is not used is ignored. The count appears only above one, hence plain
    // "one".
    auto s = site(Topic(u"one"_s, QString(), Para(u"p1"_s, Form(false))) +
                  Topic(u"two"_s, QString(),
                        Para(u"p1"_s, Form(false)) + Para(u"p2"_s, Form(true, u"manual"_s))) +
                  Topic(u"ok"_s, QString(),
                        Para(u"p1"_s, Form(true)) + Para(u"p2"_s, Form(false, u"ok"_s)) +
                            Para(u"p3"_s, u"<form used=\"no\"><formfields><formfield/></formfields>"
                                          "</form>"_s)) +
                  Topic(u"ml"_s, QString(), Para(u"p1"_s, u"<mailinglist used=\"yes\"/>"_s)));
    // The mailing list lacks consent while the site does not comply to the privacy rules.
    s->SetComplyToGDPR(false);
    EXPECT_EQ(s->GetTopicsNotComplyingToGDPR(), u"one\r\ntwo(2)\r\nml"_s);
    // The site-wide setting clears only the mailing list; the forms still fail on their own.
    s->SetComplyToGDPR(true);
    EXPECT_EQ(s->GetTopicsNotComplyingToGDPR(), u"one\r\ntwo(2)"_s);
}

TEST_F(SiteChecksTest, AltLinesOnOneAndThreeLanguages)
{
    const QString topics =
        Topic(u"pics"_s, QString(), Para(u"p1"_s, Pictures(2)) + Para(u"p2"_s, Pictures(1))) +
        Topic(u"hiddenpics"_s, QString(),
              Para(u"p1"_s, Pictures(3) + u"<generatedmode>notgenerated</generatedmode>"_s));
    // Pictures are added up over the paragraphs of a topic, 2 + 1 = 3. The paragraph marked
    // notgenerated does not count, so hiddenpics is not listed at all.
    EXPECT_EQ(site(topics)->GetTopicsWithoutAltOnImages(), u"pics(3)"_s);
    // With several languages a second bracket follows the total and names the languages together
    // with their number of failures.
    EXPECT_EQ(site(topics, true)->GetTopicsWithoutAltOnImages(), u"pics(3)(en,fr,de=3)"_s);
}

TEST_F(SiteChecksTest, MenuAdviceOnCountAndLongTexts)
{
    const auto pages = [](int n, const QString &extra = QString()) {
        QString topics;
        for (int i = 0; i < n; ++i)
            topics += Good(u"p%1"_s.arg(i), extra);
        return topics;
    };
    const auto group = [](const QString &uid, const QString &name) {
        return Good(uid, u"<groupname>"_s + name + u"</groupname>"_s);
    };
    struct Case
    {
        const char *what;
        QString topics;
        bool tooMany, tooLong;
    };
    // Home adds one button to each row, so pages(7) makes 8, the most allowed without advice. In
    // the shared group row, home, six pages and one "News" button also make 8. Group names may
    // have 32 characters but topic names only 21; 21 emoji are 42 UTF-16 units and still pass.
    const Case cases[] = {
        {"8 buttons", pages(7), false, false},
        {"9 buttons", pages(8), true, false},
        {"two topics sharing a group are one button",
         pages(6) + group(u"g1"_s, u"News"_s) + group(u"g2"_s, u"News"_s), false, false},
        {"a group name of 32 characters", group(u"g"_s, QString(32, u'g')), false, false},
        {"a group name of 33 characters", group(u"g"_s, QString(33, u'g')), false, true},
        {"a topic name of 22 characters",
         Topic(u"long"_s, u"<name>"_s + QString(22, u'n') + u"</name>"_s), false, true},
        {"22 characters of emoji are long, 21 are not",
         Topic(u"e"_s, u"<name>"_s + u"\U0001F600"_s.repeated(21) + u"</name>"_s), false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString advice = site(c.topics)->GetMenuOptimizations();
        // The two kinds of advice are recognised by a fragment of their wording, so a change to
        // those sentences has to be carried over here.
        EXPECT_EQ(advice.contains(u"buttons."_s), c.tooMany) << advice.toStdString();
        EXPECT_EQ(advice.contains(u"long text"_s), c.tooLong) << advice.toStdString();
    }
    EXPECT_TRUE(site(pages(8))->GetMenuOptimizations().contains(u"contains 9 buttons"_s));
}

TEST_F(SiteChecksTest, ExternalLinksOfMenuAndTexts)
{
    // The links are escaped because the text element holds its HTML as character data, not as
    // child nodes.
    const QString text =
        XmlText(u"<p>See <a href=\"https://a.example/x\">A</a><a href=\"http://b.example\">B</a>"
                " and <a href=\"https://own.example/p\">own</a></p>"_s);
    auto s =
        openSite(u"<general><lcid>1033</lcid></general>"_s + ThreeLanguages +
                 u"<host><remote_site>https://own.example</remote_site></host><topics>"_s +
                 Topic(u"home"_s, u"<name>Home</name><nofooter>1</nofooter>"_s,
                       Para(u"p1"_s, u"<text>"_s + text + u"</text><text-de>"_s +
                                         XmlText(u"<a href=\"https://c.example\">C</a>"_s) +
                                         u"</text-de>"_s)) +
                 Topic(u"m1"_s,
                       u"<name>Mail</name><title>mailto:me@own.example</title>"
                       "<title-fr>mailto:moi@own.example</title-fr><name-fr>Courrier</name-fr>"_s,
                       QString(), u"external"_s) +
                 Topic(u"m2"_s, u"<name>Own</name><title>https://own.example/shop</title>"_s,
                       QString(), u"external"_s) +
                 u"</topics>"_s);
    const QString all = s->GetExternalURLs(true, true);
    // A line holds the address, the place and the link text, parted by ², and ends with CR LF even
    // when it is the last. Paragraph links come before menu links. Home has no German name, so its
    // plain name is shown with [de]. The flag drops the menu link to the site's own address, yet
    // the paragraph link to own.example stays.
    EXPECT_EQ(all, u"https://a.example/x²home=Home [en]²A\r\n"
                   "http://b.example²home=Home [en]²B\r\n"
                   "https://own.example/p²home=Home [en]²own\r\n"
                   "https://c.example²home=Home [de]²C\r\n"
                   "mailto:moi@own.example²Site menu [fr]²Courrier\r\n"_s);
    // Without the flag the menu link to the site's own address is listed.
    EXPECT_TRUE(s->GetExternalURLs(true, false)
                    .endsWith(u"https://own.example/shop²Site menu [en]²Own\r\n"_s));
    EXPECT_FALSE(s->Modified());
}

TEST_F(SiteChecksTest, UnterminatedLinkIsLoggedOnceAndEarlierLinksKept)
{
    // The second address has no closing quote, so the scan reaches the end of the text inside the
    // link.
    const QString text = XmlText(u"<a href=\"https://a.example\">A</a> <a href=\"https://bro"_s);
    auto s = site(
        Topic(u"t"_s, u"<name>Broken</name>"_s, Para(u"p1"_s, u"<text>"_s + text + u"</text>"_s)));
    const QString file = filePath(u"checks.log"_s);
    // The log must point to the file before the links are read, and is switched away again before
    // the test opens that file.
    SetLogFile(file, 0);
    const QString links = s->GetExternalURLs(true, true);
    SetLogFile(QString(), 0);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QStringList logged;
    // Cutting at "XML ERROR" drops whatever the log puts in front of the message, so only the
    // stable part is compared.
    for (const QString &line : QString::fromUtf8(f.readAll()).split(u"\r\n"_s))
        if (line.contains(u"non ending link"_s))
            logged << line.mid(line.indexOf(u"XML ERROR"_s));
    // The link found before the broken one is still returned. With a single language the place
    // carries no language code: "t=Broken" rather than "t=Broken [en]".
    EXPECT_EQ(links, u"https://a.example²t=Broken²A\r\n"_s);
    // Comparing with a list of exactly one entry proves that the message is not written twice.
    EXPECT_EQ(logged,
              QStringList{u"XML ERROR: topic \"Broken\" has a corrupted XML content with a non "
                          "ending link"_s});
}

} // namespace uqxSiteChecks_test
