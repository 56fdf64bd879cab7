#include "model/uqxSiteHomeLinks.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKUtilsHttp.h"
#include "model/uqxDirectories.h"

#include "support/FileBytes.h"
#include "support/SiteFixture.h"
#include "support/ZanvoTest.h"

namespace uqxSiteHomeLinks_test {

namespace {
class SiteHomeLinksTest : public TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        main.dataDir = dir() + u'/';
    }
    void writeMakerSettings(const QByteArray &text)
    {
        WriteBytes(main.dataDir + QStringLiteral("quorel13.ini"), text);
    }
    void setSetting(const char *key, const QString &value)
    {
        main.Settings().WriteString(QStringLiteral("General"), QString::fromLatin1(key), value);
    }

    FakeMainServices main;
};
} // namespace

TEST_F(SiteHomeLinksTest, ProductEntries_HiddenOnlyByZeroAndAddressInTheLanguage)
{
    writeMakerSettings("[Letrix]\r\nenabled=0\r\nurl=https://l.example/%s/\r\n"
                       "[Folimo]\r\nenabled=1\r\nurl=https://f.example/%s/start?lang=%s\r\n"
                       "[Snapvora]\r\nenabled=no\r\n");
    const TQxSiteHomeProduct letrix = SiteHomeProduct(QStringLiteral("Letrix"), "de");
    EXPECT_FALSE(letrix.Visible);
    const TQxSiteHomeProduct folimo = SiteHomeProduct(QStringLiteral("Folimo"), "de");
    EXPECT_TRUE(folimo.Visible);
    EXPECT_EQ(folimo.Address, QStringLiteral("https://f.example/de/start?lang=de"));
    // Anything but "0" leaves the entry, and a product without an address gets its own site.
    const TQxSiteHomeProduct snapvora = SiteHomeProduct(QStringLiteral("Snapvora"), "it");
    EXPECT_TRUE(snapvora.Visible);
    EXPECT_TRUE(IsOpenableWebAddress(snapvora.Address)) << snapvora.Address.toStdString();
    EXPECT_TRUE(snapvora.Address.contains(QStringLiteral("/it/")));
    EXPECT_FALSE(snapvora.Address.contains(QStringLiteral("%s")));
}

TEST_F(SiteHomeLinksTest, LetrixAddressesComeFromTheMakerFileElseTheDefault)
{
    EXPECT_EQ(GetLetrixBaseURL(QStringLiteral("url"), LetrixHomeAddress()), LetrixHomeAddress());
    EXPECT_TRUE(IsOpenableWebAddress(LetrixHomeAddress()));
    writeMakerSettings("[Letrix]\r\nurl= https://l.example/start \r\n");
    EXPECT_EQ(GetLetrixBaseURL(QStringLiteral("url"), LetrixHomeAddress()),
              QStringLiteral("https://l.example/start"));
    EXPECT_EQ(GetLetrixBaseURL(QStringLiteral("api"), QStringLiteral("https://d.example/")),
              QStringLiteral("https://d.example/"));
}

TEST_F(SiteHomeLinksTest, Channels_LanguageThenEnglishThenTheMakersPage)
{
    setSetting("MakerWebSite", QStringLiteral("https://maker.example"));
    writeMakerSettings("[General]\r\nYouTubeChannelFR=https://v.example/fr\r\n"
                       "YouTubeChannelEN=https://v.example/en\r\n");
    const QString key = QStringLiteral("YouTubeChannel");
    EXPECT_EQ(SiteHomeChannelAddress(key, "fr"), QStringLiteral("https://v.example/fr"));
    EXPECT_EQ(SiteHomeChannelAddress(key, "de"), QStringLiteral("https://v.example/en"));
    const QString whatsApp = SiteHomeChannelAddress(QStringLiteral("ZanvoWhatsAppHelp"), "fr");
    EXPECT_TRUE(whatsApp.startsWith(QStringLiteral("https://maker.example/")))
        << whatsApp.toStdString();
}

TEST_F(SiteHomeLinksTest, ClausivaPageOfAFrenchInterfaceIsTheFrenchOne)
{
    setSetting("MakerWebSite", QStringLiteral("https://maker.example"));
    const struct
    {
        const char *stored; // null: not stored
        const char *language;
        const char *address;
    } cases[] = {
        {nullptr, "fr", "https://maker.example/fr/clausiva-ai.html"},
        {nullptr, "en", "https://maker.example/en/clausiva-ai.html"},
        {"https://c.example/en/about/en/", "FR", "https://c.example/fr/about/en/"},
        {"https://c.example/en/about", "fr", "https://c.example/fr/about"},
        {"https://c.example/en/about", "de", "https://c.example/en/about"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.address);
        if (c.stored)
            setSetting("Clausiva_blog", QString::fromLatin1(c.stored));
        EXPECT_EQ(ClausivaBlogAddress(QString::fromLatin1(c.language)),
                  QString::fromLatin1(c.address));
    }
    EXPECT_EQ(ClausivaProductAddress(), QStringLiteral("https://clausiva.ai"));
    setSetting("Clausiva", QStringLiteral("https://c.example/app"));
    EXPECT_EQ(ClausivaProductAddress(), QStringLiteral("https://c.example/app"));
}

TEST(SiteHomeLinks, CaptionsMadeOfOtherTexts)
{
    EXPECT_EQ(QuotedWords(QStringLiteral("Join the \"Affiliate program\"")),
              QStringLiteral("Affiliate program"));
    EXPECT_EQ(QuotedWords(QStringLiteral("Rejoignez le \"Programme d'affiliation\" !")),
              QStringLiteral("Programme d'affiliation"));
    EXPECT_EQ(QuotedWords(QStringLiteral("Affiliate \"program")),
              QStringLiteral("Affiliate program"));
    EXPECT_EQ(WhatsAppChannelCaption(QStringLiteral("Chaîne youtube")),
              QStringLiteral("Chaîne WhatsApp"));
    EXPECT_EQ(WhatsAppChannelCaption(QStringLiteral("YouTube channel")),
              QStringLiteral("WhatsApp channel"));
}

TEST(SiteHomeLinks, BadgeTextAndHint)
{
    const struct
    {
        int count;
        const char *text;
        const char *hint;
    } cases[] = {
        {-1, "", "You did not read 1 latest news"},
        {0, "", "You did not read 1 latest news"},
        {1, "1", "You did not read 1 latest news"},
        {2, "2", "You did not read the 2 latest news"},
        {99, "99", "You did not read the 99 latest news"},
        {100, "?", "You did not read the 100 latest news"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(BlogBadgeText(c.count), QString::fromLatin1(c.text));
        EXPECT_EQ(BlogBadgeHint(c.count), QString::fromLatin1(c.hint));
    }
}

TEST_F(SiteHomeLinksTest, BlogPostCountIsCountedAgainAfterAnHour)
{
    const TQxBlogPostCount never = StoredBlogPostCount();
    EXPECT_EQ(never.Count, -1);
    EXPECT_EQ(never.Checked, 0);
    const TDateTime now = 46000.5;
    const double hour = 1.0 / 24;
    StoreBlogPostCount(3, now - 0.5 * hour);
    const TQxBlogPostCount stored = StoredBlogPostCount();
    EXPECT_EQ(stored.Count, 3);
    EXPECT_DOUBLE_EQ(stored.Checked, now - 0.5 * hour);
    EXPECT_FALSE(BlogPostCountIsStale(stored, now));
    EXPECT_FALSE(BlogPostCountIsStale({0, now - 0.9 * hour}, now));
    EXPECT_TRUE(BlogPostCountIsStale({3, now - 1.5 * hour}, now));
    EXPECT_TRUE(BlogPostCountIsStale({-1, now}, now)) << "never counted";
    EXPECT_TRUE(BlogPostCountIsStale({3, now + 2 * hour}, now)) << "clock put back";
}

} // namespace uqxSiteHomeLinks_test
