// Tests of the site's share button networks and of the pictures the share buttons dialog shows.

#include "editor/dialogs/uqxShareButtons.h"

#include "SharedUni/sNKXML.h"
#include "model/uqxSite.h"

#include "support/SiteBuildFixture.h"

#include <QFileInfo>

#include <memory>

namespace uqxShareButtons_test {

using namespace Qt::StringLiterals;

// Opens a fresh site for each test, so no switch written by one test can be read by another.
class ShareNetworksTest : public SiteBuildTest
{
protected:
    void SetUp() override
    {
        // The base fixture has to be set up first, because opening the site builds on it.
        SiteBuildTest::SetUp();
        site = openBuildSite();
        ASSERT_TRUE(site);
    }
    QString stored(const char *key)
    {
        // The fallback "missing" tells a key that was never written from one stored as "0".
        return site->FXMLData->ReadString(u"site.generalsharebuttons."_s + QLatin1String(key),
                                          u"missing"_s);
    }
    std::unique_ptr<TQxSite> site;
};

TEST_F(ShareNetworksTest, ANewSiteReadsLikeAndTwitterAndGetsTheElement)
{
    // Checked before the read, because reading creates the element; without this the later check
    // would prove nothing.
    ASSERT_FALSE(site->FXMLData->FindTag(u"site.generalsharebuttons"_s));
    // The defaults turn on the first and third switch, in the order facebook, facebook-share,
    // twitter, linkedin, whatsapp, pinterest.
    EXPECT_EQ(ReadShareNetworks(*site),
              (TQxShareNetworkSwitches{true, false, true, false, false, false}));
    EXPECT_TRUE(site->FXMLData->FindTag(u"site.generalsharebuttons"_s));
    EXPECT_EQ(stored("facebook"), u"missing"_s) << "a read stores no value";
}

TEST_F(ShareNetworksTest, WrittenSwitchesAreStoredUnderTheirKeysAndMarkTheSite)
{
    // This is the exact opposite of the defaults, so no switch can read back correctly just by
    // falling back to its default.
    WriteShareNetworks(*site, {false, true, false, true, true, true});
    EXPECT_TRUE(site->Modified());
    EXPECT_EQ(stored("facebook"), u"0"_s);
    EXPECT_EQ(stored("facebook-share"), u"1"_s);
    EXPECT_EQ(stored("twitter"), u"0"_s);
    EXPECT_EQ(stored("linkedin"), u"1"_s);
    EXPECT_EQ(stored("whatsapp"), u"1"_s);
    EXPECT_EQ(stored("pinterest"), u"1"_s);
    EXPECT_EQ(ReadShareNetworks(*site),
              (TQxShareNetworkSwitches{false, true, false, true, true, true}));
}

TEST(ShareButtonPicturesTest, OnlyAnotherLanguageWithItsOwnPictureReplacesTheEnglishOne)
{
    ASSERT_TRUE(QFileInfo::exists(ShareButtonDefaultPicture("fblike")))
        << "the build lays the English pictures";
    const struct
    {
        const char *language;
        bool replaced;
    } cases[] = {{"fr", true},  {"de", true},  {"en", false},    {"", false},
                 {"nl", false}, {"FR", false}, {"../fr", false}, {"fr/x", false}};
    // A picture is given when the language has its own file. English, an empty language and one
    // without a file give an empty path, and so do a code in capitals and one with path parts.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language);
        const QString file = ShareButtonLocalizedPicture("tweet", QString::fromLatin1(c.language));
        if (c.replaced) {
            EXPECT_EQ(file, ShareButtonPictureFolder() + u"tweet-"_s +
                                QString::fromLatin1(c.language) + u".png"_s);
            EXPECT_TRUE(QFileInfo(file).isFile());
        } else {
            EXPECT_TRUE(file.isEmpty()) << file.toStdString();
        }
    }
}

} // namespace uqxShareButtons_test
