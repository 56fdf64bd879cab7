// The Letrix addresses of the mailing-list settings: the maker's links with the language put
// into their path, the check of a pasted subscribe link, and the https-only rule.
#include "model/uqxLetrixLinks.h"

#include "model/uqxSiteHomeLinks.h"

#include "support/FileBytes.h"
#include "support/SiteFixture.h"
#include "support/ZanvoTest.h"

namespace uqxLetrixLinks_test {

using namespace Qt::StringLiterals;

namespace {
// Gives each test its own data folder, in which it can write the maker's settings.
class LetrixLinksTest : public TempHomeTest
{
protected:
    void SetUp() override
    {
        // The base goes first, since the data folder is built from the temporary folder it sets
        // up.
        TempHomeTest::SetUp();
        main.dataDir = dir() + u'/';
    }
    // May be called several times in one test: the second text replaces the first, and the address
    // functions are expected to follow it at once.
    void writeMakerSettings(const QByteArray &text)
    {
        WriteBytes(main.dataDir + u"quorel13.ini"_s, text);
    }
    FakeMainServices main;
};
} // namespace

TEST_F(LetrixLinksTest, LanguageGoesFirstInThePathButNotIntoTheBareAddress)
{
    writeMakerSettings(
        "[Letrix]\r\nlist=https://app.letrix.test/lists?x=1\r\n"
        "bare=https://app.letrix.test/\r\nport=https://app.letrix.test:8443/a/b\r\n"
        "home=https://www.letrix.com/\r\nnoslash=app.letrix.test\r\n"
        "nopath=https://app.letrix.test\r\n");
    // "missing" has no entry and falls back to the home address passed as default, which ends in a
    // bare "/" and so stays without "fr".
    const struct
    {
        const char *key, *language, *expected;
    } cases[] = {
        {"list", "fr", "https://app.letrix.test/fr/lists?x=1"},
        {"list", "", "https://app.letrix.test/lists?x=1"},
        {"bare", "fr", "https://app.letrix.test/"},
        {"port", "de", "https://app.letrix.test:8443/de/a/b"},
        {"missing", "fr", "https://www.letrix.com/"},
        {"home", "fr", "https://www.letrix.com/"},
        // Without a host followed by a path there is no place for the language: the entry stays
        // as the maker wrote it rather than becoming an address without a host.
        {"noslash", "fr", "app.letrix.test"},
        {"nopath", "fr", "https://app.letrix.test"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(GetLetrixBaseURL(QString::fromLatin1(c.key), LetrixHomeAddress(),
                                   QString::fromLatin1(c.language)),
                  QString::fromLatin1(c.expected));
    }
}

TEST_F(LetrixLinksTest, SubscribeLinksMustBeginWithTheHttpsSubscribeAddress)
{
    // No maker settings are written yet, so this is the built-in address.
    EXPECT_EQ(LetrixSubscribeAddress(), u"https://www.letrix.com/campaign/subscribe?"_s);
    // The link must start with the whole address, compared with case. The slash after the host is
    // part of it, which rules out a longer host name, and an address further inside the link does
    // not count.
    const struct
    {
        const char *link;
        bool valid;
    } cases[] = {
        {"https://www.letrix.com/campaign/subscribe?c=1&l=2", true},
        {"https://www.letrix.com/campaign/subscribe?", true},
        {"HTTPS://www.letrix.com/campaign/subscribe?c=1", false},
        {"http://www.letrix.com/campaign/subscribe?c=1", false},
        {"https://www.letrix.com.evil.test/campaign/subscribe?c=1", false},
        {"javascript:alert(1)//https://www.letrix.com/campaign/subscribe?", false},
        {"", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.link);
        EXPECT_EQ(IsLetrixSubscribeURL(QString::fromUtf8(c.link)), c.valid);
    }
    // The maker's own address is taken when it is https, and only then.
    writeMakerSettings("[Letrix]\r\nsubscribe=https://lx.test/s?\r\n");
    // The maker's https address replaces the built-in one instead of adding to it, so the built-in
    // link is refused on the next line.
    EXPECT_TRUE(GetLetrixSubscribeURL(u"https://lx.test/s?c=1"_s));
    EXPECT_FALSE(GetLetrixSubscribeURL(u"https://www.letrix.com/campaign/subscribe?c=1"_s));
    writeMakerSettings("[Letrix]\r\nsubscribe=http://lx.test/s?\r\n");
    // With a plain http entry the link is refused although it matches the entry exactly, and the
    // built-in address is in force again.
    EXPECT_FALSE(GetLetrixSubscribeURL(u"http://lx.test/s?c=1"_s));
    EXPECT_TRUE(GetLetrixSubscribeURL(u"https://www.letrix.com/campaign/subscribe?c=1"_s));
}

TEST_F(LetrixLinksTest, PastedLinksLoseTabsAndLineBreaks_OnlyHttpsOpens)
{
    // The tabs sit in the middle of the link, so trimming the ends would not be enough.
    EXPECT_EQ(CleanLetrixLink(u" https://www.letrix.com/campaign/\tsubscribe?c=1\t&l=2\r\n"_s),
              u"https://www.letrix.com/campaign/subscribe?c=1&l=2"_s);
    // Without a tutorial entry for the language the home address is given.
    EXPECT_EQ(LetrixTutorialAddress(u"en"_s), LetrixHomeAddress());
    writeMakerSettings("[Letrix]\r\ntutoFR=https://lx.test/tuto-fr\r\n");
    // The key is "tuto" with the language in capitals: "fr" reads tutoFR.
    EXPECT_EQ(LetrixTutorialAddress(u"fr"_s), u"https://lx.test/tuto-fr"_s);
    EXPECT_TRUE(IsOpenableLetrixAddress(u"https://lx.test/tuto-fr"_s));
    // An empty address is refused like the other schemes.
    for (const char *address : {"http://lx.test/", "file:///etc/passwd", "javascript:alert(1)", ""})
        EXPECT_FALSE(IsOpenableLetrixAddress(QString::fromLatin1(address))) << address;
}

} // namespace uqxLetrixLinks_test
