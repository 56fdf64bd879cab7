/*
 * Tests the settings a site gives to the page head and the browser, together with favicons and
 * menu groups. Two tables drive the first tests: one pairs each getter with its default and its
 * effect on the XML tree, the other gives setters the value already in force. Both work on the
 * tree directly through FXMLData, because the point is which calls create elements, send
 * notifications or mark the site modified. The later tests follow single values through storing,
 * trimming and importing.
 */
#include "model/uqxSite.h"

#include "SharedUni/sNKXML.h"

#include "support/SiteFixture.h"
#include "support/ZanvoTest.h"

#include <QDir>
#include <QImage>

#include <functional>

namespace uqxSiteHead_test {

namespace {

// The Show overloads turn getters of different types into text, so that one table can hold them
// all. Without this one a bool would be taken as an int and read "1". A getter returning const
// char * would also land here, since a pointer converts to bool before it converts to QString.
QString Show(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}
QString Show(int value)
{
    return QString::number(value);
}
QString Show(const QString &value)
{
    return value;
}

// One getter call wrapped for the table. The READ macro uses the text of the call as the name, so
// a failure names the getter.
struct Reading
{
    const char *name;
    std::function<QString(const TQxSite &)> read;
};

// Every reader of the table, with what a new site reads and whether the read adds the site's
// "general" element when the document has none.
struct DefaultCase
{
    // The expected text has the form that Show gives. addsGeneral tells whether the read alone
    // creates the "general" element.
    Reading reading;
    QString expected;
    bool addsGeneral;
};

// clang-format off
#define READ(getter) Reading{#getter, [](const TQxSite &s) { return Show(s.getter); }}
// clang-format on

const DefaultCase Defaults[] = {
    {READ(CustomHEAD()), "", true},
    {READ(UseCustomHeadInDesign()), "false", false},
    {READ(GetFaviconPath(true)), "", false},
    {READ(GetFaviconExPath(false)), "", false},
    {READ(BrowserNavbarColor()), "65536", false},
    {READ(NoPhoneDetection()), "false", false},
    {READ(SafariNavbarColor()), "", false},
    {READ(ItemNavStep()), "10", true},
    {READ(AuthorName()), "", true},
    {READ(ComplyToGDPR()), "true", true},
    {READ(PlaySoundAfterPublish()), "false", true},
    {READ(MetaGenerator()), "Zanvo version", true},
    {READ(UseGoogleNoImageIndex()), "false", true},
    {READ(UseGoogleNoTranslate()), "false", true},
    {READ(Rating()), "", true},
    {READ(UsePhpSessionStart()), "false", true},
    {READ(DisableRobots()), "false", true},
    {READ(EncryptEmails()), "true", true},
};

// groupName is not a bare name but the XML inside "general", so a topic without a group passes an
// empty text.
QString Topic(const char *uid, const QString &groupName)
{
    return QStringLiteral("<topic uid=\"%1\" type=\"page\"><general>%2</general></topic>")
        .arg(QLatin1String(uid), groupName);
}

} // namespace

TEST_F(SiteTest, SiteHead_NewSiteDefaultsAndWhichReadsAddTheGeneralSection)
{
    auto site = openSite(QString());
    for (const DefaultCase &c : Defaults) {
        SCOPED_TRACE(c.reading.name);
        EXPECT_EQ(c.reading.read(*site), c.expected);
    }

    // Reading a value whose element is found first adds the section it lies in.
    for (const DefaultCase &c : Defaults) {
        SCOPED_TRACE(c.reading.name);
        // The section is deleted before each read. Otherwise the first getter that adds it would
        // make the element appear for all the getters after it.
        site->FXMLData->DeleteTag(QStringLiteral("site.general"));
        // The result is dropped on purpose; the read is made for its effect on the tree.
        c.reading.read(*site);
        EXPECT_EQ(site->FXMLData->FindTag(QStringLiteral("site.general")) != nullptr,
                  c.addsGeneral);
    }
    // Neither the sections added by reads nor the deletions made directly in the tree count as a
    // modification.
    EXPECT_FALSE(site->Modified());
}

// A setter that compares first does nothing when the value is already in force, even if that value
// is a default and not stored. The others write the element, notify once and mark the site
// modified.
TEST_F(SiteTest, SiteHead_SettersGivenTheCurrentValue_OnlyTheComparingOnesKeepStill)
{
    struct Case
    {
        const char *name;
        std::function<void(TQxSite &)> setCurrent;
        const char *path;
        bool comparesFirst;
    };
    const Case cases[] = {
        {"BrowserNavbarColor", [](TQxSite &s) { s.SetBrowserNavbarColor(65536); },
         "site.browser_navbarcolor", true},
        {"NoPhoneDetection", [](TQxSite &s) { s.SetNoPhoneDetection(false); },
         "site.nophonedetection", true},
        {"SafariNavbarColor", [](TQxSite &s) { s.SetSafariNavbarColor(QString()); },
         "site.browser_safari_navbarcolor", true},
        {"ComplyToGDPR", [](TQxSite &s) { s.SetComplyToGDPR(true); }, "site.general.gdpr", true},
        {"EncryptEmails", [](TQxSite &s) { s.SetEncryptEmails(true); }, "site.general.encryptemail",
         false},
        {"MetaGenerator", [](TQxSite &s) { s.SetMetaGenerator(QStringLiteral("Zanvo version")); },
         "site.general.metagenerator", false},
        {"Rating", [](TQxSite &s) { s.SetRating(QString()); }, "site.general.rating", false},
        {"UseCustomHeadInDesign", [](TQxSite &s) { s.SetUseCustomHeadInDesign(false); },
         "site.general.custom_head_design", false},
    };
    // This call is made for the site file it leaves; the loop then builds its own sites on that
    // file to pass a callback.
    openSite(QString());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        int notified = 0;
        TQxSite site(siteFile(), false, [&notified](TQxSite *) { ++notified; });
        // Set back to 0 because a call made during construction must not be counted as the
        // setter's.
        notified = 0;
        c.setCurrent(site);
        EXPECT_EQ(site.FXMLData->FindTag(QLatin1String(c.path)) != nullptr, !c.comparesFirst);
        EXPECT_EQ(notified, c.comparesFirst ? 0 : 1);
        EXPECT_EQ(site.Modified(), !c.comparesFirst);
    }
}

// Blanks around a number are dropped, so " 7 " gives 7. Zero, negative numbers, words, an empty
// text and 9999999999, which is too large for a 32-bit int, give 10.
TEST_F(SiteTest, ItemNavStep_AnythingButAPositiveNumberIsTen)
{
    struct Case
    {
        const char *stored;
        int expected;
    };
    const Case cases[] = {{"25", 25}, {" 7 ", 7},  {"0", 10},         {"-3", 10},
                          {"", 10},   {"ten", 10}, {"9999999999", 10}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        auto site = openSite(QStringLiteral("<general><itemnavstep>%1</itemnavstep></general>")
                                 .arg(QLatin1String(c.stored)));
        EXPECT_EQ(site->ItemNavStep(), c.expected);
    }

    // The setter stores 10 for a step below 1 and leaves the modified state alone.
    auto site = openSite(QString());
    for (int value : {0, -4}) {
        site->SetItemNavStep(value);
        // The element is read directly, because the getter would return 10 even if 0 or -4 had
        // been stored.
        EXPECT_EQ(site->FXMLData->ReadString(QStringLiteral("site.general.itemnavstep")),
                  QStringLiteral("10"));
    }
    site->SetItemNavStep(24);
    EXPECT_EQ(site->ItemNavStep(), 24);
    EXPECT_FALSE(site->Modified());
}

// The picture is wider than high, so the width is the side brought to 144 and the height follows:
// 200 * 144 / 300 = 96.
TEST_F(SiteTest, Favicons_ImportedShrunkAndRemovedForAMissingFile)
{
    QImage picture(300, 200, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    const QString source = filePath(QStringLiteral("logo.png"));
    ASSERT_TRUE(picture.save(source));
    auto site = openSite(QString());

    site->SetFaviconEx(source);
    EXPECT_TRUE(site->Modified());
    // The site stores an id of the imported picture, not its path, and keeps it outside the
    // "general" section.
    const QString uid = site->FXMLData->ReadString(QStringLiteral("site.faviconex_muid"));
    EXPECT_FALSE(uid.isEmpty());
    // The large icon is shrunk to 144 pixels, which the thumbnail variant holds.
    EXPECT_EQ(site->GetFaviconExPath(true), QStringLiteral("_media/img/thumb/logo.png"));
    // The argument true gives the path relative to the output folder, false the same path with
    // that folder in front.
    const QString full = site->GetFaviconExPath(false);
    EXPECT_EQ(full, site->FDirOutput + QStringLiteral("_media/img/thumb/logo.png"));
    EXPECT_EQ(QImage(full).size(), QSize(144, 96));
    // The small icon is independent of it.
    EXPECT_EQ(site->GetFaviconPath(true), QString());

    // Clearing the flag shows that removing the icon marks the site modified on its own.
    site->SetModified(false);
    site->SetFaviconEx(filePath(QStringLiteral("gone.png")));
    EXPECT_EQ(site->FXMLData->FindTag(QStringLiteral("site.faviconex_muid")), nullptr);
    EXPECT_EQ(site->GetFaviconExPath(true), QString());
    EXPECT_TRUE(site->Modified());
}

// Topic "d" repeats "News" once trimmed, "e" is blank and "b" has no group. "news" of topic "f" is
// left out too, so names are compared without case and the first spelling stays.
TEST_F(SiteTest, MenuGroupList_TrimmedNamesOnceInTopicOrder)
{
    auto site = openTopics(Topic("a", QStringLiteral("<groupname>News</groupname>")) +
                           Topic("b", QString()) +
                           Topic("c", QStringLiteral("<groupname>  Shop </groupname>")) +
                           Topic("d", QStringLiteral("<groupname> News </groupname>")) +
                           Topic("e", QStringLiteral("<groupname>   </groupname>")) +
                           Topic("f", QStringLiteral("<groupname>news</groupname>")));
    // The old entry must be gone afterwards: the list is replaced, not added to.
    QStringList list = {QStringLiteral("stale")};
    site->GetMenuGroupList(list);
    EXPECT_EQ(list, QStringList({"News", "Shop"}));
}

} // namespace uqxSiteHead_test
