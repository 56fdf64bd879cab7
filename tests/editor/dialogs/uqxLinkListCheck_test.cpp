// Tests of the address check, the typed lines and the topic entries of the link list dialogs.

#include "editor/dialogs/uqxLinkListCheck.h"

#include "generator/paragraphs/uqxParaMultiLinks.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include "support/SiteBuildFixture.h"

#include <memory>

namespace uqxLinkListCheck_test {

using namespace Qt::StringLiterals;

// Runs the check with and without its optional second argument, which lets a bookmark of the page
// pass.
TEST(LinkListCheck, AddressesOfTheWebOrTheSiteOnly)
{
    const struct
    {
        QString address;
        bool valid, validWithBookmark;
    } cases[] = {
        // A two-letter host before the dot is a real one.
        {u"https://t.co"_s, true, true},
        {u"http://www.example.com/path/page.html?a=1&b=2#part"_s, true, true},
        {u"HTTPS://Example.ORG"_s, true, true},
        {u"http://192.168.1.10/"_s, true, true},
        {u"  https://t.co  "_s, true, true},
        {u"./a.html"_s, true, true},
        {u"../up/b.html"_s, true, true},
        {u"#top"_s, false, true},
        {u""_s, false, false},
        {u"   "_s, false, false},
        {u"example.com"_s, false, false},
        {u"www.example.com"_s, false, false},
        {u"info@example.com"_s, false, false},
        {u"mailto:x@y.z"_s, false, false},
        {u"https://localhost"_s, false, false},
        {u"https://.com"_s, false, false},
        {u"https://a..b"_s, false, false},
        {u"https://"_s, false, false},
        {u"http:t.co"_s, false, false},
        {u"//t.co"_s, false, false},
        {u"ftp://files.example.com"_s, false, false},
        {u"javascript:alert(1)//x.y"_s, false, false},
        {u"https://exa mple.com"_s, false, false},
        {u"https://x.y/\"><script>alert(1)</script>"_s, false, false},
        {u"a.html"_s, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        EXPECT_EQ(IsLinkListAddress(c.address), c.valid);
        EXPECT_EQ(IsLinkListAddress(c.address, true), c.validWithBookmark);
    }
}

TEST(LinkListCheck, TypedLinesAreTrimmedAndEmptyLinesSkipped)
{
    const TQxLinkListLines lines = ParseLinkListLines(
        u"  Blog  =  https://t.co  \r\n\n   \nHelp=./help.html\rUp=../index.html\n"_s);
    // The result converts to true when no line was refused.
    EXPECT_TRUE(lines);
    EXPECT_EQ(lines.Links,
              (QStringList{u"Blog=https://t.co"_s, u"Help=./help.html"_s, u"Up=../index.html"_s}));
    // Only the first "=" separates: the address keeps the others.
    EXPECT_EQ(ParseLinkListLines(u"Search=https://x.org/?q=a=b"_s).Links,
              QStringList{u"Search=https://x.org/?q=a=b"_s});
    // Blank lines alone are no error: the result is true with an empty list.
    const TQxLinkListLines none = ParseLinkListLines(u"\n  \n"_s);
    EXPECT_TRUE(none);
    EXPECT_TRUE(none.Links.isEmpty());
}

TEST(LinkListCheck, FirstRefusedLineNamesWhatIsWrong)
{
    // Used when a line has no "=" or nothing on one side of it, and quotes the whole trimmed line:
    // "Home = " shows as "Home =".
    const QString format = u"<b>Error</b>: the content of line \"<b>%1</b>\" is not using the "
                           u"right format<br><br>Text of the link=URL"_s;
    // Used when both sides are there but the address is refused, and quotes just the trimmed
    // address.
    const QString url = u"<b>Error</b>: URL <b>%1</b> is not valid"_s;
    const struct
    {
        QString text, error;
        // The links accepted ahead of the refused line, which stay in the result next to the
        // error. In the three-line case A is kept, b.org is named, and the malformed "=C" is not
        // reported.
        QStringList before;
    } cases[] = {
        {u"=https://t.co"_s, format.arg(u"=https://t.co"_s), {}},
        {u"Home = "_s, format.arg(u"Home ="_s), {}},
        {u"just words"_s, format.arg(u"just words"_s), {}},
        {u"Home=example.com"_s, url.arg(u"example.com"_s), {}},
        {u"Mail= info@example.com "_s, url.arg(u"info@example.com"_s), {}},
        {u"Mail=mailto:x@y.z"_s, url.arg(u"mailto:x@y.z"_s), {}},
        // The bookmark of a page is no address of a list of links.
        {u"Top=#top"_s, url.arg(u"#top"_s), {}},
        // The check stops at the first refused line; the lines before it were read.
        {u"A=https://a.org\nB=b.org\n=C"_s, url.arg(u"b.org"_s), {u"A=https://a.org"_s}},
        // What the user typed shows as text in the message, never as markup.
        {u"<script>alert(1)</script>"_s,
         format.arg(u"&lt;script&gt;alert(1)&lt;/script&gt;"_s),
         {}},
        {u"X=<b>y</b>"_s, url.arg(u"&lt;b&gt;y&lt;/b&gt;"_s), {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const TQxLinkListLines lines = ParseLinkListLines(c.text);
        EXPECT_FALSE(lines);
        EXPECT_EQ(lines.Error, c.error);
        EXPECT_EQ(lines.Links, c.before);
    }
}

TEST(LinkListCheck, FormatExampleShowsTheThreeSampleLinks)
{
    // The links a new list starts with, in their order.
    QStringList samples;
    // The samples are numbered from 1.
    for (int n = 1; n <= 3; ++n)
        samples << GetMultiLinksSample(u"name"_s, n) + u"<b> = </b>"_s +
                       GetMultiLinksSample(u"url"_s, n);
    EXPECT_EQ(LinkListFormatExample(),
              u"<b>Format example : </b><br><br>"_s + samples.join(u"<br>"_s));
    // The expectation above is built from the same samples, so a missing or wrong sample name
    // would pass it; this literal pins one of them down.
    EXPECT_TRUE(LinkListFormatExample().contains(u"Zanvo online help<b> = </b>https://"_s));
}

// Adds nothing to the fixture; it gives the topic tests a suite name of their own.
class LinkListTopicTest : public SiteBuildTest
{};

TEST_F(LinkListTopicTest, EntryShowsTheTitleWhenItSaysSomethingElse)
{
    // The topics fetched below are used while this pointer keeps the site alive.
    const std::unique_ptr<TQxSite> site = openBuildSite();
    ASSERT_TRUE(site);
    TQxTopic *about = site->GetTopicFromUID(u"about"_s);
    TQxTopic *soon = site->GetTopicFromUID(u"soon"_s);
    ASSERT_TRUE(about && soon);
    // Both names are set here so that the expected entries do not hang on the names in the test
    // site.
    about->SetTopicName(u"About"_s);
    soon->SetTopicName(u"Soon"_s);
    const struct
    {
        // The title is added in brackets when it differs from the name. The comparison ignores
        // case, so "SOON" adds nothing to "Soon".
        QString title, entry;
    } cases[] = {
        {QString(), u"Soon"_s},
        {u"SOON"_s, u"Soon"_s},
        {u"Later"_s, u"Soon (Later)"_s},
        // The title's markup is left out; a title of markup alone says nothing.
        {u"<b>Later</b> &amp; more"_s, u"Soon (Later & more)"_s},
        {u"<br>"_s, u"Soon"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        // One topic serves all cases, each pass replacing the title of the one before.
        soon->SetTopicTitle(c.title);
        EXPECT_EQ(LinkListTopicCaption(*soon), c.entry);
    }
    // The target is the topic's UID behind the prefix that topic links carry in stored addresses.
    EXPECT_EQ(LinkListTopicTarget(*about), u"TOPIC_UID_about"_s);
}

} // namespace uqxLinkListCheck_test
