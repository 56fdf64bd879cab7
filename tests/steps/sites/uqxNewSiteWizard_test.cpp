#include "steps/sites/uqxNewSiteWizard.h"

#include "SharedUni/sNKZipUnzip.h"
#include "locale/sNKLocale.h"
#include "model/uqxSite.h"

#include "support/FileBytes.h"
#include "support/SiteFixture.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace uqxNewSiteWizard_test {

using namespace Qt::StringLiterals;

class NewSiteWizardTest : public TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        root = dir() + u"/sites/"_s;
        QDir().mkpath(root + u"shop"_s);
    }
    QString root;
};

TEST_F(NewSiteWizardTest, FolderDisplay)
{
    struct Case
    {
        QString typed;
        bool replacesDefault;
        QString expected; // below the root; "-" for the empty display
    };
    const QList<Case> cases = {
        // The first start keeps the default site's folder whatever is typed.
        {u"My shop"_s, true, u"defaultV13/"_s},
        {QString(), true, u"defaultV13/"_s},
        {u"Café bar"_s, false, u"cafe-bar/"_s},
        {u"my.site-"_s, false, u"my.site/"_s},
        // A folder of that name exists: the display shows the one the site would get.
        {u"shop"_s, false, u"shop-2/"_s},
        {u"   "_s, false, u"-"_s},
        {u"***"_s, false, u"-"_s},
    };
    for (const Case &c : cases) {
        const QString expected = c.expected == u"-"_s ? QString() : root + c.expected;
        EXPECT_EQ(NewSiteFolderDisplay(root, c.typed, c.replacesDefault), expected)
            << c.typed.toStdString();
    }
    // The root as the settings hold it may lack its separator.
    EXPECT_EQ(NewSiteFolderDisplay(root.chopped(1), u"x"_s, false), root + u"x/"_s);
    EXPECT_EQ(NewSiteFolderDisplay(QString(), u"x"_s, false), QString());
}

TEST_F(NewSiteWizardTest, NameAndFolderRefusals)
{
    struct Case
    {
        QString typed;
        QString rootPath;
        TQxNewSiteRefusal refusal;
    };
    const QList<Case> cases = {
        {u"Beach bar"_s, root, TQxNewSiteRefusal::None},
        // Nothing web-safe left counts as no name.
        {u"?!*"_s, root, TQxNewSiteRefusal::EmptyName},
        {QString(), root, TQxNewSiteRefusal::EmptyName},
        {u"DefaultV14"_s, root, TQxNewSiteRefusal::ReservedName},
        {u"dEFAULTv"_s, root, TQxNewSiteRefusal::ReservedName},
        {u"default"_s, root, TQxNewSiteRefusal::None},
        {u"Beach"_s, QString(), TQxNewSiteRefusal::NoLocation},
        {u"Beach"_s, dir() + u"/gone/"_s, TQxNewSiteRefusal::LocationMissing},
        // The display proposes "shop-2", but the name typed is the one checked.
        {u"Shop"_s, root, TQxNewSiteRefusal::FolderExists},
    };
    for (const Case &c : cases) {
        const TQxNewSiteTarget target = CheckNewSiteTarget(c.typed, c.rootPath);
        EXPECT_EQ(target.Refusal, c.refusal) << c.typed.toStdString();
    }
    const TQxNewSiteTarget ok = CheckNewSiteTarget(u"Beach bar"_s, root.chopped(1));
    EXPECT_EQ(ok.Name, u"beach-bar/"_s);
    EXPECT_EQ(ok.RootPath, root);
    EXPECT_EQ(NewSiteRefusalMessage(TQxNewSiteRefusal::FolderExists, root),
              u"A directory already exists with this name. Please enter another website name."_s);
    EXPECT_EQ(NewSiteRefusalMessage(TQxNewSiteRefusal::LocationMissing, u"/x/"_s),
              u"Directory \"/x/\" is not accessible. Please check your drive and reselected a "
              "directory."_s);
}

TEST(NewSiteWizard, OrderEmail)
{
    struct Case
    {
        QString stored;
        QString account;
        QString expected;
    };
    const QList<Case> cases = {
        {u"shop@example.org"_s, u"me@example.org"_s, u"shop@example.org"_s},
        // A capital letter fails the program's pattern.
        {u"Shop@example.org"_s, u"me@example.org"_s, u"me@example.org"_s},
        {u"Shop@example.org"_s, QString(), QString()},
        {QString(), u"Me@example.org"_s, QString()},
        {u"not an address"_s, QString(), QString()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(NewSiteOrderEmail(c.stored, c.account), c.expected) << c.stored.toStdString();
    // This system keeps no account address.
    EXPECT_EQ(UserAccountEmail(), QString());
}

TEST(NewSiteWizard, LocaleListAndItsDefault)
{
    const QList<RLocaleListEntry> list = NewSiteLocaleList();
    ASSERT_GT(list.size(), 20);
    QList<quint32> ids;
    for (const RLocaleListEntry &entry : list) {
        EXPECT_NE(entry.LCID, 0u) << entry.Name.toStdString();
        EXPECT_FALSE(ids.contains(entry.LCID)) << entry.Name.toStdString();
        ids.append(entry.LCID);
    }
    const auto languageAt = [&list](int index) {
        return index < 0 ? QString() : LCIDToLanguageCode(list.at(index).LCID);
    };
    // The country code read as a language first ("DE" is German), then the interface language,
    // then English.
    EXPECT_EQ(languageAt(DefaultNewSiteLocale(list, u"DE"_s, u"fr"_s)), u"de"_s);
    EXPECT_EQ(languageAt(DefaultNewSiteLocale(list, u"US"_s, u"fr"_s)), u"fr"_s);
    EXPECT_EQ(languageAt(DefaultNewSiteLocale(list, QString(), u"zz"_s)), u"en"_s);
    EXPECT_EQ(DefaultNewSiteLocale({}, u"DE"_s, u"fr"_s), -1);

    EXPECT_EQ(NewSiteLanguage(LanguageCodeToLCID(u"it"_s), u"fr"_s), u"it"_s);
    EXPECT_EQ(NewSiteLanguage(0, u"FR"_s), u"fr"_s);
}

// A template archive that brings the maker's repository: the copy restored from leaves it out.
TEST_F(NewSiteWizardTest, TemplateArchiveLosesItsRepository)
{
    const QString source = dir() + u"/source/"_s;
    WriteBytes(source + u"site13.xml"_s, "<?xml version=\"1.0\"?><site/>");
    WriteBytes(source + u"Data/a.txt"_s, "a");
    WriteBytes(source + u".gitignore"_s, "*.tmp");
    WriteBytes(source + u".git/HEAD"_s, "ref: refs/heads/main");
    WriteBytes(source + u"Data/.gitkeep"_s, "");
    const QString archive = dir() + u"/shop.wga"_s;
    ASSERT_EQ(ZipFolder(archive, source, u"*.*"_s, QString(), {}, {}, QString(), u"tpl"_s), "");
    const QString scratch = dir() + u"/scratch-copy"_s;
    QDir().mkpath(scratch);

    QString error;
    const QString copy = TemplateArchiveWithoutRepository(archive, scratch, &error);
    ASSERT_FALSE(copy.isEmpty()) << error.toStdString();
    EXPECT_NE(copy, archive);
    const QStringList entries = GetZipEntryNames(copy);
    for (const QString &kept : {u"site13.xml"_s, u"Data/a.txt"_s, u"Data/.gitkeep"_s})
        EXPECT_TRUE(entries.contains(kept)) << kept.toStdString();
    for (const QString &entry : entries)
        EXPECT_FALSE(entry == u".gitignore"_s || entry.startsWith(u".git/"_s))
            << entry.toStdString();
    EXPECT_EQ(GetZipComment(copy), u"tpl"_s);

    // Without a repository the archive is restored as it is.
    EXPECT_EQ(TemplateArchiveWithoutRepository(copy, scratch), copy);
}

} // namespace uqxNewSiteWizard_test
