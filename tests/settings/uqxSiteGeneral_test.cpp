/*
 * Tests values a site derives or falls back to: the admin password and hash, character set, date
 * format, shipments, home page, output size and PayPal accounts. Each test opens a site from an
 * XML fragment or a list of topics, calls the getters and then looks at the XML tree, the files on
 * disk or the modified flag to see what the call left behind. Some results also depend on state
 * outside the site, namely the user locale and main.FCurrentSite, which the tests replace for a
 * while and put back.
 */
#include "model/uqxSite.h"

#include "SharedUni/sNKCypher.h"
#include "SharedUni/sNKUtilsFiles.h"
#include "SharedUni/sNKXML.h"
#include "model/uqxTopic.h"

#include "support/FileBytes.h"
#include "support/SiteFixture.h"
#include "support/ZanvoTest.h"

#include <QDir>
#include <QRegularExpression>

namespace uqxSiteGeneral_test {

namespace {

// Both marks are filled by one arg() call, so a "%2" inside the uid would not be replaced in turn.
// Nothing is escaped, so both texts must be fit for an XML attribute.
QString Topic(const char *uid, const char *type)
{
    return QStringLiteral("<topic uid=\"%1\" type=\"%2\"><general/></topic>")
        .arg(QLatin1String(uid), QLatin1String(type));
}

// Takes the modes as ready XML, one or more Shipment() results joined together. The section has
// its own switch, written "1" or "0".
QString Shipments(const char *enabled, const QString &modes)
{
    return QStringLiteral("<shopcart><shipments_used>%1</shipments_used><shipments>%2"
                          "</shipments></shopcart>")
        .arg(QLatin1String(enabled), modes);
}

// Unlike the section's switch, a single mode is marked with "yes" or "no".
QString Shipment(const char *used, const char *widget)
{
    return QStringLiteral("<shipment used=\"%1\"><widget>%2</widget></shipment>")
        .arg(QLatin1String(used), QLatin1String(widget));
}

} // namespace

// The unique id appears unchanged in the name of the checksum file. The hash is an MD5 over login
// and password with the salt before, between and after them; the salt is read from the site, so
// this test does not fix how it is made.
TEST_F(SiteTest, Identity_DerivedValuesOfTheUniqueID)
{
    auto site = openSite(QStringLiteral("<general><uniqueid>0123456789abcdef0123456789abcdef"
                                        "</uniqueid></general><iserv><admin><login>boss</login>"
                                        "</admin></iserv>"));
    EXPECT_EQ(site->GetCRC32Fn(), QStringLiteral("_crc32-0123456789abcdef0123456789abcdef.txt"));
    const QString salt = site->CtrSalt();
    // The fragment stores a login but no password, so this read makes one. The hash below must be
    // built from that same password.
    const QString password = site->ISAdminPassword();
    EXPECT_EQ(site->GetISAdminHash(),
              MD5Hex(salt + QStringLiteral("boss") + salt + password + salt));
}

TEST_F(SiteTest, ISAdminPassword_MadeOnFirstReadAndNeverStoredInClear)
{
    auto site = openSite(QString());
    EXPECT_EQ(site->ISAdminLogin(), QStringLiteral("admin"));

    const QString password = site->ISAdminPassword();
    // 16 letters and digits: a made password is no pronounceable word of 8 letters.
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^[A-Za-z0-9]{16}$")).match(password).hasMatch());
    EXPECT_TRUE(site->Modified());
    // Reading the element directly shows the stored form, which the getter turns back into the
    // password.
    const QString stored = site->FXMLData->ReadString(QStringLiteral("site.iserv.admin.passwd"));
    EXPECT_FALSE(stored.isEmpty());
    EXPECT_FALSE(stored.contains(password));

    // With the flag cleared, a second read that made or stored a password again would show up as a
    // modification.
    site->SetModified(false);
    EXPECT_EQ(site->ISAdminPassword(), password);
    EXPECT_FALSE(site->Modified());
    // Each site draws its own.
    const QString other = openSite(QString())->ISAdminPassword();
    EXPECT_EQ(other.size(), 16);
    EXPECT_NE(other, password);
}

// Eight letters are fewer than a made password has, and still the stored text comes back as it is:
// a password is made when there is none, not when one looks short.
TEST_F(SiteTest, ISAdminPassword_AStoredOneIsKept)
{
    auto site = openSite(QString());
    site->SetISAdminPassword(QStringLiteral("abcdefgh"));
    // Clears the flag after the setter, so that the last check speaks for the read alone.
    site->SetModified(false);
    EXPECT_EQ(site->ISAdminPassword(), QStringLiteral("abcdefgh"));
    EXPECT_FALSE(site->Modified());
}

// The setter still writes its text into the XML and marks the site modified, but the getter does
// not follow it.
TEST_F(SiteTest, CharSet_IsAlwaysUTF8AndDirectionFollowsTheLanguage)
{
    auto site = openSite(QStringLiteral("<general><lcid>1037</lcid></general>"));
    site->SetCharSet(QStringLiteral("iso-8859-8"));
    EXPECT_EQ(site->CharSet(), QStringLiteral("utf-8"));
    EXPECT_EQ(site->FXMLData->ReadString(QStringLiteral("site.general.charset")),
              QStringLiteral("iso-8859-8"));
    EXPECT_TRUE(site->Modified());

    // Hebrew is written right to left.
    site->SetFMLVars(QStringLiteral("clear"), true);
    EXPECT_EQ(site->CharSetDirection(), QStringLiteral("dir=\"rtl\""));
    site->SetSiteLCID(1033);
    // The variables are set again after the change of language, before the direction is read.
    site->SetFMLVars(QStringLiteral("clear"), true);
    EXPECT_EQ(site->CharSetDirection(), QString());
}

// The date format element is there but empty, which counts as not stored, so the interface
// language chooses the order of day and month.
TEST_F(SiteTest, UserDateFormat_StoredElseByTheInterfaceLanguage)
{
    auto site = openSite(QStringLiteral("<general><userdateformat></userdateformat></general>"));
    {
        // The braces end this locale before the next one is set.
        ScopedUserLocale english(QStringLiteral("en_US"));
        EXPECT_EQ(site->UserDateFormat(), QStringLiteral("mm/dd/yyyy"));
    }
    {
        ScopedUserLocale french(QStringLiteral("fr_FR"));
        EXPECT_EQ(site->UserDateFormat(), QStringLiteral("dd/mm/yyyy"));
        // A locale id without a language code names the site in the interface language.
        site->SetSiteLCID(0);
        EXPECT_EQ(site->SiteISO639Code(), QStringLiteral("fr"));
    }
    // From here no test locale is active: a stored format is returned as it was given.
    site->SetUserDateFormat(QStringLiteral("yyyy-mm-dd"));
    EXPECT_EQ(site->UserDateFormat(), QStringLiteral("yyyy-mm-dd"));
}

// The section's switch must be "1" and a mode must be marked "yes". In the third case "post" is
// skipped as unused, "relay" is taken and the empty widget adds neither a name nor a comma, which
// leaves "relay".
TEST_F(SiteTest, Shipments_UsedOnlyWithAModeMarkedUsed)
{
    struct Case
    {
        const char *enabled;
        QString modes;
        bool used;
        const char *widgets;
    };
    const Case cases[] = {
        {"1", QString(), false, ""},
        {"1", Shipment("no", "post"), false, ""},
        {"1", Shipment("no", "post") + Shipment("yes", "relay") + Shipment("yes", ""), true,
         "relay"},
        {"1", Shipment("yes", "relay") + Shipment("yes", "locker"), true, "relay,locker"},
        {"0", Shipment("yes", "relay"), false, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.modes.toStdString());
        auto site = openSite(Shipments(c.enabled, c.modes));
        EXPECT_EQ(site->UseShipments(), c.used);
        EXPECT_EQ(site->GetShipmentWidgets(), QLatin1String(c.widgets));
    }
}

// The topics are tried in order: "link" is external, "intro" is named as the intro page, so "home"
// is the first that can serve.
TEST_F(SiteTest, HomePage_SkipsExternalLinksAndTheIntroPage)
{
    auto site = openTopics(Topic("link", "external") + Topic("intro", "page") +
                               Topic("home", "page") + Topic("gallery", "album"),
                           QStringLiteral("<siteintropage>intro</siteintropage>"));
    EXPECT_EQ(site->GetHomePage()->GetTopicUID(), QStringLiteral("home"));
    EXPECT_TRUE(site->IsHomePageValid(true));
    EXPECT_TRUE(site->HasAlbum());

    // While a site is being opened, there is no open site yet: its first topic serves.
    TQxSite *current = main.FCurrentSite;
    main.FCurrentSite = nullptr;
    EXPECT_EQ(site->GetHomePage()->GetTopicUID(), QStringLiteral("link"));
    // The external link is no valid home page. The argument false asks for the answer without a
    // message, which the empty message list confirms.
    EXPECT_FALSE(site->IsHomePageValid(false));
    EXPECT_TRUE(main.messages.isEmpty());
    main.FCurrentSite = current;
}

TEST_F(SiteTest, HomePage_NoneWhenEveryTopicIsAnExternalLink)
{
    auto site = openTopics(Topic("a", "external") + Topic("b", "external"));
    EXPECT_EQ(site->GetHomePage(), nullptr);
    EXPECT_FALSE(site->IsHomePageValid(true));
    // Asking with true reports one message. The size is asserted because first() needs a list that
    // is not empty.
    ASSERT_EQ(main.messages.size(), 1);
    EXPECT_TRUE(main.messages.first().contains(QLatin1String("external website")));
    EXPECT_FALSE(site->HasAlbum());
}

// The size is that of one output folder plus the downloads: 100 + 50 bytes with the preview alone,
// 300 + 50 with the publish output.
TEST_F(SiteTest, StrSiteSize_FromTheNewerOutputPlusDownloads_StoredForLater)
{
    auto site = openSite(QString());
    // With no output on disk and no size stored there is nothing to report but this hint.
    EXPECT_EQ(site->GetStrSiteSize(), QStringLiteral("<preview to update>"));

    QDir().mkpath(site->FDirOutputPreview + QStringLiteral("_frame"));
    QDir().mkpath(site->FDirOutputPublish + QStringLiteral("_frame"));
    QDir().mkpath(site->FDirData + QStringLiteral("_downloads"));
    WriteBytes(site->FDirOutputPreview + QStringLiteral("_frame/style.css"), QByteArray(100, 'p'));
    WriteBytes(site->FDirData + QStringLiteral("_downloads/file.zip"), QByteArray(50, 'd'));
    EXPECT_EQ(site->GetStrSiteSize(), QStringLiteral("150 bytes"));
    EXPECT_EQ(site->FXMLData->ReadString(QStringLiteral("site.general.lastsitesize")),
              QStringLiteral("150 bytes"));
    // Storing the size is no change of the user's, so the site stays unmodified.
    EXPECT_FALSE(site->Modified());

    // With both outputs, the one whose style sheet is newer; the publish output on a tie.
    WriteBytes(site->FDirOutputPublish + QStringLiteral("_frame/style.css"), QByteArray(300, 'q'));
    // Both dates are set by hand, since files written one after the other could differ by the
    // clock alone.
    SetFileDate(site->FDirOutputPreview + QStringLiteral("_frame/style.css"), 45000);
    SetFileDate(site->FDirOutputPublish + QStringLiteral("_frame/style.css"), 45000);
    EXPECT_EQ(site->GetStrSiteSize(), QStringLiteral("350 bytes"));
    SetFileDate(site->FDirOutputPreview + QStringLiteral("_frame/style.css"), 45001);
    EXPECT_EQ(site->GetStrSiteSize(), QStringLiteral("150 bytes"));

    // Without outputs the size of the last run stays known.
    QDir(site->FDirOutputPreview).removeRecursively();
    QDir(site->FDirOutputPublish).removeRecursively();
    EXPECT_EQ(site->GetStrSiteSize(), QStringLiteral("150 bytes"));
}

// The three payments cover an empty PayPal account, a filled one and an empty account of another
// kind. The first alone receives the address.
TEST_F(SiteTest, PayPalDefaultEmail_FillsOnlyEmptyPayPalAccounts)
{
    const QString mode = QStringLiteral(
        "<payment><name>%1</name><fields><field name=\"merchant_1\"><value>%2</value></field>"
        "</fields></payment>");
    // Name and value are filled by one arg() call for each payment, so the same template serves
    // all three.
    auto site = openSite(
        QStringLiteral("<shopcart><payments>") + mode.arg(QStringLiteral("PayPal"), QString()) +
        mode.arg(QStringLiteral("PayPal"), QStringLiteral("kept@shop.example")) +
        mode.arg(QStringLiteral("Offline"), QString()) + QStringLiteral("</payments></shopcart>"));
    ASSERT_EQ(site->GetPaymentCount(), 3);
    site->SetPayPalDefaultEmail(QStringLiteral("owner@shop.example"));

    QStringList accounts;
    for (const TXMLTag *payment : site->GetXmlPayments())
        accounts << payment->ReadString(QStringLiteral("fields.field.value"));
    EXPECT_EQ(accounts, (QStringList{QStringLiteral("owner@shop.example"),
                                     QStringLiteral("kept@shop.example"), QString()}));
    // Filling in the address changes the tree but does not mark the site modified.
    EXPECT_FALSE(site->Modified());
}

} // namespace uqxSiteGeneral_test
