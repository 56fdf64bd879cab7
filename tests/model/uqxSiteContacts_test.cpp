/*
 * Puts a site's user accounts, contacts and current language through changes, saves and reloads.
 * The account and contact fixtures open a small site in SetUp and keep it in the member `site`;
 * tests that want to see what reached the disk destroy that object and build another from
 * siteFile(). Those tests look at the raw bytes of the file as well as at the lists in memory, and
 * they follow the modified flags, which must drop after a successful save and stay up after a
 * failed one. The language tests open a site from a fragment of settings and read the FML_ fields
 * after SetFMLVars, whose second argument forces a reload.
 */
#include "model/uqxSite.h"
#include "model/uqxStoredSecrets.h"

#include "SharedUni/sNKCypher.h"
#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKXML.h"
#include "locale/sNKLocale.h"
#include "model/uqxSiteFieldList.h"
#include "support/FileBytes.h"
#include "support/FileFaults.h"
#include "support/SiteFixture.h"
#include "support/ZanvoTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>

namespace uqxSiteContacts_test {

// User accounts

class SiteUsersTest : public SiteTest
{
protected:
    // LoadUsers runs here while no account file exists yet, so a test starts with an empty list
    // and the modified flag down.
    void SetUp() override
    {
        SiteTest::SetUp();
        site = openSite(QStringLiteral("<general><lcid>1033</lcid></general>"), false);
        site->LoadUsers();
    }
    // FDirData is joined to the name without a separator, so it has to end with one. The path
    // comes from `site`, which must therefore not be null when this is called.
    QString usersFile() const { return site->FDirData + QStringLiteral("useraccounts.ini"); }
    // The site opened again, with its users read from the file.
    std::unique_ptr<TQxSite> reopen()
    {
        // The first site is destroyed before the second is built, so the accounts of the second
        // can come from nowhere but the disk. The member `site` stays null afterwards: usersFile()
        // and fileLines() may not be called until a site has been assigned to it again.
        site.reset();
        auto other = std::make_unique<TQxSite>(siteFile(), false);
        other->LoadUsers();
        return other;
    }
    // Alice's password holds a comma, a space and an equals sign, characters that could break a
    // comma-separated or name=value text if they were stored as they are. The accounts go straight
    // into the list, so the site's flag is raised by hand. The ASSERT leaves just this helper when
    // it fails, not the calling test.
    void addTwoUsersAndSave()
    {
        site->FUsers->AddSiteFieldValue(QStringLiteral("alice"), QStringLiteral("s3cret, a=b"));
        site->FUsers->AddSiteFieldValue(QStringLiteral("bob"), QStringLiteral("hunter2"));
        site->FUsersModified = true;
        ASSERT_TRUE(site->SaveUSers());
    }
    // The stored values of the file's lines, by user name.
    QStringList fileLines() const
    {
        // Latin-1 turns each byte into one character, so positions in a line equal byte positions.
        // A file that ends with CR LF yields an empty last entry: two users give three entries.
        return QString::fromLatin1(ReadBytes(usersFile())).split(QStringLiteral("\r\n"));
    }

    std::unique_ptr<TQxSite> site;
};

TEST_F(SiteUsersTest, NoFile_NoUsersAndSavingWritesNoFile)
{
    EXPECT_EQ(site->FUsers->Count(), 0);
    EXPECT_FALSE(site->FUsersModified);
    // The flag is raised over an empty list. The save has to succeed and lower the flag, yet must
    // not leave an empty file behind.
    site->FUsersModified = true;
    EXPECT_TRUE(site->SaveUSers());
    EXPECT_FALSE(QFileInfo::exists(usersFile()));
    EXPECT_FALSE(site->FUsersModified);
}

// Needs TQxSiteFieldList (AddSiteFieldValue, Name, ValueFromIndex, comma text).
TEST_F(SiteUsersTest, TwoUsers_RoundTripInOrderWithOnlyProtectedPasswordsInTheFile)
{
    addTwoUsersAndSave();
    EXPECT_FALSE(site->FUsersModified);

    const QStringList lines = fileLines();
    ASSERT_EQ(lines.size(), 3); // every line ends with CR LF
    EXPECT_EQ(lines[2], QString());
    // A stored value begins with x right after the equals sign. Below, mid(4) skips the four
    // characters of "bob=" and hands the value over with its x.
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("alice=x"))) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("bob=x"))) << lines[1].toStdString();
    const QByteArray bytes = ReadBytes(usersFile());
    EXPECT_FALSE(bytes.contains("s3cret"));
    EXPECT_FALSE(bytes.contains("hunter2"));
    // Readable with the seed that earlier versions used: files stay exchangeable with them.
    EXPECT_EQ(DecryptStoredValue(lines[1].mid(4), 62947), QStringLiteral("hunter2"));
    // Only the owner reads the accounts, even after a second save over a file others could read.
    const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                        QFileDevice::ReadOther | QFileDevice::WriteOther;
    // The mask keeps the group and other bits; a result of zero means that none of them is set.
    EXPECT_FALSE(QFile::permissions(usersFile()) & others);
    EXPECT_TRUE(QFile::permissions(usersFile()) & QFileDevice::ReadOwner);
    // Reading is opened to others on the existing file, so the second save has something to undo.
    // A save that took over the permissions of the file it replaces would fail the check below.
    ASSERT_TRUE(QFile::setPermissions(usersFile(), QFile::permissions(usersFile()) |
                                                       QFileDevice::ReadOther));
    // The first save lowered the flag, so it is raised again before the second one.
    site->FUsersModified = true;
    ASSERT_TRUE(site->SaveUSers());
    EXPECT_FALSE(QFile::permissions(usersFile()) & QFileDevice::ReadOther);

    auto other = reopen();
    ASSERT_EQ(other->FUsers->Count(), 2);
    EXPECT_EQ(other->FUsers->Name(0), QStringLiteral("alice"));
    EXPECT_EQ(other->FUsers->Name(1), QStringLiteral("bob"));
    EXPECT_EQ(other->FUsers->GetSiteFieldValue(QStringLiteral("alice")),
              QStringLiteral("s3cret, a=b"));
    EXPECT_EQ(other->FUsers->GetSiteFieldValue(QStringLiteral("bob")), QStringLiteral("hunter2"));
    // Filling the list from the file does not count as a change.
    EXPECT_FALSE(other->FUsersModified);
}

// Needs TQxSiteFieldList.
TEST_F(SiteUsersTest, LastUserDeleted_SavingDeletesTheFile)
{
    addTwoUsersAndSave();
    ASSERT_TRUE(QFileInfo::exists(usersFile()));
    // Entries are removed from the list directly, without going through the site, so the flag has
    // to be raised by hand here too.
    site->FUsers->FEntries.clear();
    site->FUsersModified = true;
    EXPECT_TRUE(site->SaveUSers());
    EXPECT_FALSE(QFileInfo::exists(usersFile()));
}

// Needs TQxSiteFieldList.
TEST_F(SiteUsersTest, FailedWrite_ReportedAndKeepsFileAndModifiedFlag)
{
    addTwoUsersAndSave();
    const QByteArray before = ReadBytes(usersFile());
    // A third account makes the new content differ from the file, so a partly written file could
    // not pass for the old one.
    site->FUsers->AddSiteFieldValue(QStringLiteral("carol"), QStringLiteral("pw"));
    site->FUsersModified = true;
    {
        // The limit lives in its own block and ends with it, before the file is read and compared.
        ScopedFileSizeLimit full(0);
        EXPECT_FALSE(site->SaveUSers());
    }
    // A failed save leaves the change pending, so a later save can still store carol.
    EXPECT_TRUE(site->FUsersModified);
    EXPECT_EQ(ReadBytes(usersFile()), before);
}

// Needs TQxSiteFieldList.
TEST_F(SiteUsersTest, DamagedOlderValue_KeptAsStoredInsteadOfStoppingTheLoad)
{
    // ZZ lacks the leading x that saved values carry. The load must not throw on it and must hand
    // the text back unchanged, so the account keeps its place in the list.
    WriteBytes(usersFile(), "carol=ZZ\r\n");
    ASSERT_NO_THROW(site->LoadUsers());
    ASSERT_EQ(site->FUsers->Count(), 1);
    EXPECT_EQ(site->FUsers->Name(0), QStringLiteral("carol"));
    EXPECT_EQ(site->FUsers->ValueFromIndex(0), QStringLiteral("ZZ"));
}

// Needs TQxSiteFieldList.
TEST_F(SiteUsersTest, SeedFromProgramSettings_OldFileUnreadableNewFileRoundTrips)
{
    addTwoUsersAndSave();
    // The seed changes after the file was written. The passwords in it were stored under the
    // former seed and can't be read back with 12345, while the user names are still found.
    main.Settings().WriteInteger(QStringLiteral("General"), QStringLiteral("UserAccountsSeed"),
                                 12345);

    auto other = reopen();
    ASSERT_EQ(other->FUsers->Count(), 2);
    // This test asks no more than that the real password does not appear; the next test pins down
    // what is returned instead.
    EXPECT_NE(other->FUsers->GetSiteFieldValue(QStringLiteral("bob")), QStringLiteral("hunter2"));

    // The list is rebuilt with the plain password, so that the save below stores it under the new
    // seed.
    other->FUsers->FEntries.clear();
    other->FUsers->AddSiteFieldValue(QStringLiteral("bob"), QStringLiteral("hunter2"));
    other->FUsersModified = true;
    ASSERT_TRUE(other->SaveUSers());
    // fileLines() finds the file through `site`, which reopen() left null, so the open site is
    // handed over first. Bob is now the sole account, which is why his line has index 0.
    site = std::move(other);
    EXPECT_EQ(DecryptStoredValue(fileLines()[0].mid(4), 12345), QStringLiteral("hunter2"));

    other = reopen();
    ASSERT_EQ(other->FUsers->Count(), 1);
    EXPECT_EQ(other->FUsers->GetSiteFieldValue(QStringLiteral("bob")), QStringLiteral("hunter2"));
}

// Needs TQxSiteFieldList.
TEST_F(SiteUsersTest, FileOfAnotherSeed_PasswordsReadEmptyAndTheUserIsTold)
{
    // The function takes no site, so the state it resets lies outside the fixture. It is cleared
    // at the start so that a warning given in an earlier test can't suppress this one, and at the
    // end so that this one doesn't affect later tests.
    ResetStoredSecretWarning();
    addTwoUsersAndSave();
    main.Settings().WriteInteger(QStringLiteral("General"), QStringLiteral("UserAccountsSeed"),
                                 12345);
    // Messages from the setup are dropped, so the count below belongs to the reopening alone.
    main.messages.clear();
    auto other = reopen();
    ASSERT_EQ(other->FUsers->Count(), 2);
    EXPECT_EQ(other->FUsers->Name(1), QStringLiteral("bob"));
    EXPECT_EQ(other->FUsers->GetSiteFieldValue(QStringLiteral("bob")), QString());
    // The passwords of both alice and bob were stored under the other seed, yet the user gets one
    // message for the whole load.
    EXPECT_EQ(main.messages.size(), 1);

    // The last account gone, the check goes with the file.
    other->FUsers->FEntries.clear();
    other->FUsersModified = true;
    ASSERT_TRUE(other->SaveUSers());
    // The pattern matches useraccounts with any extension, so a companion file left beside the ini
    // file would show up here too.
    EXPECT_EQ(QDir(other->FDirData).entryList(QStringList{QStringLiteral("useraccounts.*")}),
              QStringList());
    ResetStoredSecretWarning();
}

// Contacts

class SiteContactsTest : public SiteTest
{
protected:
    // The contacts are not loaded here, so a test can first write its own contacts.xml and then
    // call LoadContacts.
    void SetUp() override
    {
        SiteTest::SetUp();
        site = openSite(QStringLiteral("<general><lcid>1033</lcid></general>"), false);
    }
    QString contactsFile() const { return site->FDirData + QStringLiteral("contacts.xml"); }
    // "name <email>" of every contact, in document order.
    QStringList contacts() const
    {
        QStringList result;
        // A document without the root element counts as an empty list, not as a failure.
        // FxmlContacts itself must exist, so this can't be called after the document has been
        // reset.
        const TXMLTag *root = site->FxmlContacts->FindTag(QStringLiteral("contacts"));
        if (!root)
            return result;
        for (const TXMLTag *contact : root->FindTags(QStringLiteral("contact")))
            result << contact->ReadString(QStringLiteral("name")) + QStringLiteral(" <") +
                          contact->ReadString(QStringLiteral("email")) + u'>';
        return result;
    }
    void importThree()
    {
        // Loading comes first and gives the imports a document to go into. In a new site folder
        // there is no file to read, so the list ends up as Ann, Ben, Cy in that order.
        site->LoadContacts();
        site->ImportContact(QStringLiteral("Ann"), QStringLiteral("ann@example.com"));
        site->ImportContact(QStringLiteral("Ben"), QStringLiteral("ben@example.com"));
        site->ImportContact(QStringLiteral("Cy"), QStringLiteral("cy@example.com"));
    }

    std::unique_ptr<TQxSite> site;
};

TEST_F(SiteContactsTest, Import_OtherCaseAddressReplacesTheContactAndMovesItLast)
{
    importThree();
    EXPECT_TRUE(site->FContactsModified);
    EXPECT_TRUE(site->Modified());

    site->ImportContact(QStringLiteral("Ann Lee"), QStringLiteral("ANN@Example.com"));
    EXPECT_EQ(contacts(), QStringList({QStringLiteral("Ben <ben@example.com>"),
                                       QStringLiteral("Cy <cy@example.com>"),
                                       QStringLiteral("Ann Lee <ANN@Example.com>")}));
    EXPECT_EQ(
        site->FindContact(QStringLiteral("ann@EXAMPLE.com"))->ReadString(QStringLiteral("name")),
        QStringLiteral("Ann Lee"));
    EXPECT_EQ(site->FindContact(QStringLiteral("nobody@example.com")), nullptr);
}

TEST_F(SiteContactsTest, RemoveUnknownAddress_ChangesNothingAndMarksNothing)
{
    // The contact comes from a file because importThree() would already have marked the site as
    // modified, and the test has to start from an unmodified one.
    WriteBytes(contactsFile(),
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<contacts><contact>"
               "<name>Ann</name><email>ann@example.com</email></contact></contacts>");
    site->LoadContacts();
    ASSERT_FALSE(site->Modified());

    site->RemoveContact(QStringLiteral("nobody@example.com"));
    EXPECT_FALSE(site->Modified());
    EXPECT_FALSE(site->FContactsModified);
    EXPECT_EQ(contacts(), QStringList{QStringLiteral("Ann <ann@example.com>")});

    // The capital A differs from the stored address, so removal has to ignore case as well. A real
    // removal marks the site.
    site->RemoveContact(QStringLiteral("Ann@example.com"));
    EXPECT_TRUE(site->Modified());
    EXPECT_TRUE(contacts().isEmpty());
}

TEST_F(SiteContactsTest, Walk_GivesEveryContactOnceThenNoneAndStartsAgain)
{
    site->LoadContacts();
    // On an empty list both calls give null: the one that starts a walk and the one that continues
    // it.
    EXPECT_EQ(site->GetNextContact(false), nullptr);
    EXPECT_EQ(site->GetNextContact(true), nullptr);

    importThree();
    // false gives Ann, then true gives Ben, Cy and null. The second round shows that false starts
    // over after a walk has run to its end.
    for (int walk = 0; walk < 2; ++walk) {
        SCOPED_TRACE(walk);
        QStringList names;
        for (TXMLTag *contact = site->GetNextContact(false); contact;
             contact = site->GetNextContact(true))
            names << contact->ReadString(QStringLiteral("name"));
        EXPECT_EQ(names, QStringList(
                             {QStringLiteral("Ann"), QStringLiteral("Ben"), QStringLiteral("Cy")}));
    }
}

TEST_F(SiteContactsTest, Walk_ContactsRemovedBehindTheCursorEndTheWalkSafely)
{
    importThree();
    site->GetNextContact(false);
    site->GetNextContact(true);
    site->GetNextContact(true); // Cy, the last one
    // The walk stands on the third contact while the list shrinks from three to none. Its position
    // now lies past the end, so going on has to give null instead of reading a removed contact.
    site->RemoveContact(QStringLiteral("ann@example.com"));
    site->RemoveContact(QStringLiteral("ben@example.com"));
    site->RemoveContact(QStringLiteral("cy@example.com"));
    EXPECT_EQ(site->GetNextContact(true), nullptr);
    EXPECT_EQ(site->GetNextContact(false), nullptr);
}

TEST_F(SiteContactsTest, SaveAndLoad_KeepsContactsInOrderInUTF8WithByteOrderMark)
{
    // An old file in the system code page, without byte-order mark.
    WriteBytes(contactsFile(), "<?xml version=\"1.0\"?>\r\n<contacts><contact><name>Zo\xEB</name>"
                               "<email>zoe@example.com</email></contact></contacts>");
    // The single byte EB is not valid UTF-8 here and the declaration names no encoding, so the
    // load has to take it from the system code page; the test expects the letter ë.
    site->LoadContacts();
    // The import also marks the contacts as changed; without a change the save would write
    // nothing.
    site->ImportContact(QStringLiteral("Björn"), QStringLiteral("bjorn@example.com"));
    ASSERT_TRUE(site->SaveContacts());
    EXPECT_FALSE(site->FContactsModified);

    const QByteArray bytes = ReadBytes(contactsFile());
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF<?xml")) << bytes.constData();
    // C3 AB is ë in UTF-8, which shows that the old byte was converted and not copied through.
    EXPECT_TRUE(bytes.contains("Zo\xC3\xAB"));

    site.reset();
    site = std::make_unique<TQxSite>(siteFile(), false);
    site->LoadContacts();
    EXPECT_EQ(contacts(), QStringList({QStringLiteral("Zoë <zoe@example.com>"),
                                       QStringLiteral("Björn <bjorn@example.com>")}));
}

TEST_F(SiteContactsTest, Save_OnlyWhenChangedReportsFailureAndDeletesWithoutDocument)
{
    importThree();
    ASSERT_TRUE(site->SaveContacts());
    const QByteArray saved = ReadBytes(contactsFile());

    // Unchanged: nothing is written.
    QFile::remove(contactsFile());
    // The file was removed without the site knowing. If the save wrote despite there being no
    // change, the file would be back.
    EXPECT_TRUE(site->SaveContacts());
    EXPECT_FALSE(QFileInfo::exists(contactsFile()));
    // The saved bytes are put back so that the failing save below has an old file to preserve.
    WriteBytes(contactsFile(), saved);

    // The removal raises the flag, so the next save really tries to write.
    site->RemoveContact(QStringLiteral("cy@example.com"));
    {
        ScopedFileSizeLimit full(0);
        EXPECT_FALSE(site->SaveContacts());
    }
    EXPECT_TRUE(site->FContactsModified);
    EXPECT_EQ(ReadBytes(contactsFile()), saved);

    // With no document, saving means deleting the file. The flag was still up from the failed save
    // and drops now.
    site->FxmlContacts.reset();
    EXPECT_TRUE(site->SaveContacts());
    EXPECT_FALSE(QFileInfo::exists(contactsFile()));
    EXPECT_FALSE(site->FContactsModified);
}

// Language being generated

class SiteLanguageTest : public SiteTest
{
protected:
    // A site in English (United States) with the sub-languages given as elements of
    // "site.multilingual.languages".
    void open(const QString &languages, bool enabled = true, int lcid = 1033)
    {
        // Some tests call this several times; the previous site is destroyed before the next one
        // is opened.
        site.reset();
        // The languages are inserted last. Each arg() call searches the text built so far, so a
        // percent sign followed by a digit in an earlier value could be taken for a placeholder.
        site = openSite(QStringLiteral("<general><lcid>%1</lcid></general><multilingual><enabled>%2"
                                       "</enabled><languages>%3</languages></multilingual>")
                            .arg(lcid)
                            .arg(enabled ? 1 : 0)
                            .arg(languages),
                        false);
    }
    // Changes the disk alone. A site that has already read its catalogues goes on with the old
    // text until SetFMLVars loads them again.
    void writeCatalogue(const QString &code, const QByteArray &text)
    {
        const QString folder = site->FDirData + QStringLiteral("_locales/");
        QDir().mkpath(folder);
        WriteBytes(folder + QStringLiteral("LCSiteMessages-") + code + QStringLiteral(".txt"),
                   text);
    }

    std::unique_ptr<TQxSite> site;
};

// Two enabled languages and one disabled, hence the count of 2 that the tests expect.
static const char kDeFrIt[] = "<de><disabled>0</disabled></de><fr><disabled>0</disabled></fr>"
                              "<it><disabled>1</disabled></it>";

TEST_F(SiteLanguageTest, SubLanguage_ThenUnknownOrDisabledCodeGivesTheMainLanguage)
{
    open(QString::fromLatin1(kDeFrIt));
    site->SetFMLVars(QStringLiteral("de"), false);
    EXPECT_TRUE(site->FML_Enabled);
    EXPECT_TRUE(site->FML_IsSubLang);
    EXPECT_FALSE(site->FML_IsMainLang);
    EXPECT_EQ(site->FML_LangISO639, QStringLiteral("de"));
    EXPECT_EQ(site->FML_LangISO639Ext, QStringLiteral("-de"));
    EXPECT_EQ(site->FML_EnabledSubLangCount, 2);
    EXPECT_EQ(site->FML_LCID, LanguageCodeToLCID(QStringLiteral("de")));
    EXPECT_EQ(site->FML_CountryCode, LCIDToCountryCode(site->FML_LCID));

    // Three ways to miss: "it" is listed but disabled, "es" is not listed, and "DE" differs in
    // case from the listed "de".
    for (const char *code : {"it", "es", "DE"}) {
        SCOPED_TRACE(code);
        // Each round goes back to German first, so the main language seen afterwards is the result
        // of a switch and not left over from the round before.
        site->SetFMLVars(QStringLiteral("de"), false);
        site->SetFMLVars(QString::fromLatin1(code), false);
        EXPECT_TRUE(site->FML_Enabled);
        EXPECT_FALSE(site->FML_IsSubLang);
        EXPECT_TRUE(site->FML_IsMainLang);
        EXPECT_EQ(site->FML_LangISO639, QStringLiteral("en"));
        EXPECT_EQ(site->FML_LangISO639Ext, QString());
        EXPECT_EQ(site->FML_EnabledSubLangCount, 2);
        EXPECT_EQ(site->FML_LCID, 1033u);
        EXPECT_EQ(site->FML_CountryCode, QStringLiteral("US"));
    }
}

TEST_F(SiteLanguageTest, NoEnabledSubLanguage_SiteCountsAsSingleLanguage)
{
    // Three ways to have no usable sub-language: all are disabled, none is listed, or the
    // multilingual switch is off although "de" is enabled.
    const struct
    {
        const char *languages;
        bool enabled;
    } cases[] = {
        {"<de><disabled>1</disabled></de><fr><disabled>1</disabled></fr>", true},
        {"", true},
        {"<de><disabled>0</disabled></de>", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.languages);
        open(QString::fromLatin1(c.languages), c.enabled);
        site->SetFMLVars(QStringLiteral("de"), true);
        EXPECT_FALSE(site->FML_Enabled);
        EXPECT_FALSE(site->FML_IsSubLang);
        EXPECT_EQ(site->FML_LangISO639, QStringLiteral("en"));
        EXPECT_EQ(site->FML_LangISO639Ext, QString());
        EXPECT_EQ(site->FML_EnabledSubLangCount, 0);
    }
}

TEST_F(SiteLanguageTest, SameCodeWithoutForcedReload_ChangesNothingNotEvenTheCatalogues)
{
    open(QString::fromLatin1(kDeFrIt));
    writeCatalogue(QStringLiteral("de"), "A=site-de\r\n");
    site->SetFMLVars(QStringLiteral("de"), false);
    EXPECT_EQ(site->_LC(QStringLiteral("A")), QStringLiteral("site-de"));

    writeCatalogue(QStringLiteral("de"), "A=changed\r\n");
    // 99 can't come from counting the two enabled languages. It survives if the call returns early
    // and turns into 2 if the fields are worked out again.
    site->FML_EnabledSubLangCount = 99;
    site->SetFMLVars(QStringLiteral("de"), false);
    EXPECT_EQ(site->_LC(QStringLiteral("A")), QStringLiteral("site-de"));
    EXPECT_EQ(site->FML_EnabledSubLangCount, 99);

    site->SetFMLVars(QStringLiteral("de"), true);
    EXPECT_EQ(site->_LC(QStringLiteral("A")), QStringLiteral("changed"));
    EXPECT_EQ(site->FML_EnabledSubLangCount, 2);
}

TEST_F(SiteLanguageTest, Clear_ResetsToTheMainLocaleButKeepsTheLanguageCode)
{
    open(QString::fromLatin1(kDeFrIt));
    // Both languages get a catalogue, so the text of A tells which one is loaded.
    writeCatalogue(QStringLiteral("en"), "A=site-en\r\n");
    writeCatalogue(QStringLiteral("de"), "A=site-de\r\n");
    site->SetFMLVars(QStringLiteral("de"), false);
    ASSERT_EQ(site->FML_LC_CurrentUsr, QStringLiteral("A=site-de"));

    // "clear" is not the same as switching to the main language. The identifier, the flags and the
    // catalogue become those of the main language, but the code stays "de", the count drops to 0
    // and the country is empty, where a switch would give "en", 2 and "US".
    site->SetFMLVars(QStringLiteral("clear"), true);
    EXPECT_EQ(site->FML_LangISO639, QStringLiteral("de"));
    EXPECT_EQ(site->FML_LangISO639Ext, QString());
    EXPECT_TRUE(site->FML_IsMainLang);
    EXPECT_FALSE(site->FML_IsSubLang);
    EXPECT_TRUE(site->FML_Enabled);
    EXPECT_EQ(site->FML_EnabledSubLangCount, 0);
    EXPECT_EQ(site->FML_LCID, 1033u);
    EXPECT_EQ(site->FML_CountryCode, QString());
    EXPECT_EQ(site->FML_LC_CurrentUsr, QStringLiteral("A=site-en"));
    EXPECT_EQ(site->_LC(QStringLiteral("A")), QStringLiteral("site-en"));

    // The code still held makes an unforced switch to it a no-op; a forced one switches.
    site->SetFMLVars(QStringLiteral("de"), false);
    EXPECT_EQ(site->FML_LangISO639Ext, QString());
    site->SetFMLVars(QStringLiteral("de"), true);
    EXPECT_EQ(site->FML_LangISO639Ext, QStringLiteral("-de"));
}

TEST_F(SiteLanguageTest, RightToLeftLanguage_ExchangesTheAlignmentWords)
{
    open(QStringLiteral("<ar><disabled>0</disabled></ar>"));
    site->SetFMLVars(QStringLiteral("ar"), false);
    ASSERT_TRUE(site->FML_IsSubLang);
    EXPECT_TRUE(site->FML_IsRTL);
    EXPECT_EQ(site->FML_LeftAlign, QStringLiteral("right"));
    EXPECT_EQ(site->FML_RightAlign, QStringLiteral("left"));
    // The country is checked just when "ar" maps to this identifier; with another Arabic locale
    // the check is skipped.
    if (site->FML_LCID == 0x0401u) {
        // Arabic of Saudi Arabia.
        EXPECT_EQ(site->FML_CountryCode, QStringLiteral("AR"));
    }

    // "en" is not among the sub-languages, so this falls back to the English main language and the
    // two words change back.
    site->SetFMLVars(QStringLiteral("en"), false);
    EXPECT_FALSE(site->FML_IsRTL);
    EXPECT_EQ(site->FML_LeftAlign, QStringLiteral("left"));
    EXPECT_EQ(site->FML_RightAlign, QStringLiteral("right"));

    // A main language written right to left; "clear" takes its direction too.
    open(QStringLiteral("<en><disabled>0</disabled></en>"), true, 0x040D);
    // 0x040D is Hebrew (Israel), so the direction now comes from the main language.
    site->SetFMLVars(QStringLiteral("clear"), true);
    EXPECT_TRUE(site->FML_IsRTL);
    EXPECT_EQ(site->FML_LeftAlign, QStringLiteral("right"));
    // "he" is not listed as a sub-language, so the site falls back to its main language, which is
    // Hebrew itself.
    site->SetFMLVars(QStringLiteral("he"), false);
    EXPECT_TRUE(site->FML_IsMainLang);
    EXPECT_TRUE(site->FML_IsRTL);
    EXPECT_EQ(site->FML_CountryCode, QStringLiteral("IL"));
    // The roles are reversed here: English is the sub-language of a Hebrew site and brings back
    // left to right.
    site->SetFMLVars(QStringLiteral("en"), false);
    EXPECT_TRUE(site->FML_IsSubLang);
    EXPECT_FALSE(site->FML_IsRTL);
    EXPECT_EQ(site->FML_RightAlign, QStringLiteral("right"));
}

} // namespace uqxSiteContacts_test
