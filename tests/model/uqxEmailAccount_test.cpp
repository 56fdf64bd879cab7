#include "model/uqxEmailAccount.h"

#include "SharedUni/sNKCypher.h"
#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKUtilsOS.h"
#include "SharedUni/sNKXML.h"
#include "model/uqxSite.h"
#include "model/uqxStoredSecrets.h"

#include "support/FileBytes.h"
#include "support/SiteFixture.h"
#include "support/ZanvoTest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

namespace uqxEmailAccount_test {

static const QString Q = QStringLiteral("'");

// Two accounts, the second one the default; its secrets stored protected under 62947.
static QString TwoAccounts()
{
    return QStringLiteral("<smtp_config><default>b@x.com</default><accounts>"
                          "<account><username>a@x.com</username><server>smtp.a.com</server>"
                          "<port>25</port><password>plain</password></account>"
                          "<account><username>b@x.com</username><server>smtp.b.com</server>"
                          "<port>465</port><pwdcrypted>1</pwdcrypted><password>") +
           EncryptStoredValue(QStringLiteral("secretB"), 62947) +
           QStringLiteral("</password><encryption>ssl</encryption>"
                          "<replyto>reply@b.com</replyto></account>"
                          "</accounts></smtp_config>");
}

class EmailAccount : public SiteTest
{
protected:
    TXMLTag *accountTag(const QString &userName) const
    {
        for (TXMLTag *tag : accountTags()) {
            if (tag->ReadString(QStringLiteral("username")) == userName)
                return tag;
        }
        return nullptr;
    }
    TXMLTags accountTags() const
    {
        const TXMLTag *accounts =
            site->FXMLData->FindTag(QStringLiteral("site.smtp_config.accounts"));
        return accounts ? accounts->FindTags(QStringLiteral("account")) : TXMLTags();
    }
    static QStringList childNames(const TXMLTag *tag)
    {
        QStringList names;
        for (const TXMLTag *child : tag->Children)
            names << child->Name();
        return names;
    }
    // A password account with every field filled.
    static TQxEmailAccount fullAccount()
    {
        TQxEmailAccount account(QStringLiteral("me@x.com"), QStringLiteral("pw"),
                                QStringLiteral("smtp.x.com"), QStringLiteral("587"),
                                QStringLiteral("tls"), QStringLiteral("XOAUTH2"),
                                QStringLiteral("client-id"), QStringLiteral("client-secret"),
                                QStringLiteral("1//refresh"));
        account.FReplyTo = QStringLiteral("reply@x.com");
        return account;
    }

    std::unique_ptr<TQxSite> site;
};

TEST_F(EmailAccount, Save_NewAccount_WritesEveryChildInOrderWithSecretsProtected)
{
    site = openSite(QString());
    TQxEmailAccount account = fullAccount();

    ASSERT_TRUE(account.Save(false));

    EXPECT_TRUE(site->Modified());
    const TXMLTag *tag = accountTag(QStringLiteral("me@x.com"));
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(childNames(tag),
              QStringList({"username", "server", "port", "pwdcrypted", "password", "encryption",
                           "authtype", "clientid", "clientsecret", "refreshtoken", "replyto"}));
    EXPECT_EQ(tag->ReadString("pwdcrypted"), "1");
    EXPECT_EQ(tag->ReadString("port"), "587");
    EXPECT_EQ(TQxEmailAccount::GetDefaultUserName(), QString());
    // Every secret is protected in the document under the built-in seed, and nothing of it
    // stays readable.
    const std::pair<const char *, const char *> secrets[] = {
        {"password", "pw"}, {"clientsecret", "client-secret"}, {"refreshtoken", "1//refresh"}};
    for (const auto &[element, clear] : secrets) {
        SCOPED_TRACE(element);
        const QString stored = tag->ReadString(QLatin1String(element));
        EXPECT_TRUE(stored.startsWith('x'));
        EXPECT_FALSE(stored.contains(QLatin1String(clear)));
        EXPECT_EQ(DecryptStoredValue(stored, 62947), QLatin1String(clear));
    }

    TQxEmailAccount loaded(QStringLiteral("me@x.com"));
    EXPECT_EQ(loaded.FPassword, "pw");
    EXPECT_EQ(loaded.FClientSecret, "client-secret");
    EXPECT_EQ(loaded.FRefreshToken, "1//refresh");
    EXPECT_EQ(loaded.FSMTPServer, "smtp.x.com");
    EXPECT_EQ(loaded.FEncryption, "tls");
    EXPECT_EQ(loaded.FAuthType, "XOAUTH2");
    EXPECT_EQ(loaded.FClientID, "client-id");
    EXPECT_EQ(loaded.FReplyTo, "reply@x.com");
}

TEST_F(EmailAccount, Save_SecretsSurviveSavingAndReopeningTheSite)
{
    site = openSite(QString());
    ASSERT_TRUE(fullAccount().Save(true));
    ASSERT_TRUE(site->Save(true));
    site.reset();

    site = std::make_unique<TQxSite>(siteFile(), false);
    const QString document = QString::fromUtf8(ReadBytes(siteFile()));
    EXPECT_FALSE(document.contains("client-secret"));
    EXPECT_FALSE(document.contains("1//refresh"));
    EXPECT_EQ(TQxEmailAccount::GetDefaultUserName(), "me@x.com");
    TQxEmailAccount loaded(QStringLiteral("me@x.com"));
    EXPECT_EQ(loaded.FPassword, "pw");
    EXPECT_EQ(loaded.FClientSecret, "client-secret");
    EXPECT_EQ(loaded.FRefreshToken, "1//refresh");
}

TEST_F(EmailAccount, Save_OnlyAClientSecret_FlagsItBeforeThePassword)
{
    site = openSite(QString());
    TQxEmailAccount account(
        QStringLiteral("me@gmail.com"), QString(), QStringLiteral("smtp.gmail.com"), QString(),
        QString(), QStringLiteral("XOAUTH2"), QStringLiteral("id"), QStringLiteral("secret"));
    ASSERT_TRUE(account.Save(false));

    const TXMLTag *tag = accountTag(QStringLiteral("me@gmail.com"));
    EXPECT_EQ(childNames(tag).mid(0, 5),
              QStringList({"username", "server", "port", "pwdcrypted", "password"}));
    EXPECT_EQ(tag->ReadString("password"), QString());
    EXPECT_EQ(TQxEmailAccount(QStringLiteral("me@gmail.com")).FClientSecret, "secret");
}

TEST_F(EmailAccount, Save_EmptyPassword_WritesEmptyPasswordWithoutFlag_OlderFlagStays)
{
    site = openSite(TwoAccounts());
    TQxEmailAccount fresh(QStringLiteral("c@x.com"), QString(), QStringLiteral("smtp.c.com"));
    ASSERT_TRUE(fresh.Save(false));
    const TXMLTag *freshTag = accountTag(QStringLiteral("c@x.com"));
    EXPECT_EQ(freshTag->FindTag(QStringLiteral("pwdcrypted")), nullptr);
    ASSERT_NE(freshTag->FindTag(QStringLiteral("password")), nullptr);
    EXPECT_EQ(freshTag->ReadString("password"), QString());

    TQxEmailAccount flagged(QStringLiteral("b@x.com"));
    flagged.FPassword.clear();
    ASSERT_TRUE(flagged.Save(false));
    const TXMLTag *flaggedTag = accountTag(QStringLiteral("b@x.com"));
    EXPECT_EQ(flaggedTag->ReadString("pwdcrypted"), "1");
    EXPECT_EQ(flaggedTag->ReadString("password"), QString());
    EXPECT_EQ(TQxEmailAccount(QStringLiteral("b@x.com")).FPassword, QString());
}

TEST_F(EmailAccount, Save_StoredAccount_ChangesItsOwnElementAndKeepsAStoredReplyTo)
{
    site = openSite(TwoAccounts());
    TQxEmailAccount account(QStringLiteral("b@x.com"));
    account.FSMTPServer = QStringLiteral("smtp.new.com");
    account.FReplyTo.clear();

    ASSERT_TRUE(account.Save(false));

    EXPECT_EQ(accountTags().size(), 2);
    EXPECT_EQ(accountTags()[1]->ReadString("server"), "smtp.new.com");
    EXPECT_EQ(accountTags()[1]->ReadString("replyto"), "reply@b.com");
    EXPECT_EQ(accountTags()[0]->ReadString("server"), "smtp.a.com");
}

TEST_F(EmailAccount, Save_WithoutUserNameOrServer_ChangesNothing)
{
    site = openSite(TwoAccounts());
    TQxEmailAccount noServer(QStringLiteral("new@x.com"), QStringLiteral("pw"));
    TQxEmailAccount noUser(QString(), QStringLiteral("pw"), QStringLiteral("smtp.x.com"));

    EXPECT_FALSE(noServer.Save(true));
    EXPECT_FALSE(noUser.Save(true));

    EXPECT_FALSE(site->Modified());
    EXPECT_EQ(accountTags().size(), 2);
    EXPECT_EQ(TQxEmailAccount::GetDefaultUserName(), "b@x.com");
}

TEST_F(EmailAccount, Save_WithoutAnOpenSite_ReturnsFalse)
{
    TQxEmailAccount account(QStringLiteral("me@x.com"), QString(), QStringLiteral("smtp.x.com"));
    EXPECT_FALSE(account.Save(true));
    EXPECT_EQ(TQxEmailAccount::GetDefaultUserName(), QString());
}

TEST_F(EmailAccount, Load_AnyFlagText_DeciphersSecrets_NoFlag_TakesThemInClear)
{
    const QString stored = EncryptStoredValue(QStringLiteral("pw"), 62947);
    site = openSite(QStringLiteral("<smtp_config><accounts>"
                                   "<account><username>flag@x</username><server>s</server>"
                                   "<pwdcrypted>yes</pwdcrypted><password>") +
                    stored + QStringLiteral("</password><clientsecret>") + stored +
                    QStringLiteral("</clientsecret></account>"
                                   "<account><username>clear@x</username><server>s</server>"
                                   "<password>") +
                    stored +
                    QStringLiteral("</password></account>"
                                   "</accounts></smtp_config>"));

    TQxEmailAccount flagged(QStringLiteral("flag@x"));
    EXPECT_EQ(flagged.FPassword, "pw");
    EXPECT_EQ(flagged.FClientSecret, "pw");
    EXPECT_EQ(TQxEmailAccount(QStringLiteral("clear@x")).FPassword, stored);
}

TEST_F(EmailAccount, Load_DamagedOlderSecret_IsReadAsStored)
{
    site = openSite(QStringLiteral("<smtp_config><accounts><account><username>u</username>"
                                   "<server>s</server><pwdcrypted>1</pwdcrypted>"
                                   "<password>not hex</password></account>"
                                   "</accounts></smtp_config>"));
    TQxEmailAccount account(QStringLiteral("other"));
    EXPECT_TRUE(account.Load(QStringLiteral("u")));
    EXPECT_EQ(account.FPassword, "not hex");
}

TEST_F(EmailAccount, Load_RefreshTokenInClearFromOlderDocuments_IsKept)
{
    const QString protectedToken = EncryptStoredValue(QStringLiteral("1//tok"), 62947);
    site = openSite(QStringLiteral("<smtp_config><accounts>"
                                   "<account><username>old</username><server>s</server>"
                                   "<refreshtoken>1//clear-token</refreshtoken></account>"
                                   "<account><username>x</username><server>s</server>"
                                   "<refreshtoken>xoxb-looks-like-cipher</refreshtoken></account>"
                                   "<account><username>new</username><server>s</server>"
                                   "<refreshtoken>") +
                    protectedToken +
                    QStringLiteral("</refreshtoken></account></accounts></smtp_config>"));

    EXPECT_EQ(TQxEmailAccount(QStringLiteral("old")).FRefreshToken, "1//clear-token");
    EXPECT_EQ(TQxEmailAccount(QStringLiteral("x")).FRefreshToken, "xoxb-looks-like-cipher");
    EXPECT_EQ(TQxEmailAccount(QStringLiteral("new")).FRefreshToken, "1//tok");
}

TEST_F(EmailAccount, Load_EncryptionOtherThanExactlySslOrTls_BecomesEmpty)
{
    site = openSite(QStringLiteral("<smtp_config><accounts>"
                                   "<account><username>a</username><server>s</server>"
                                   "<encryption>SSL</encryption></account>"
                                   "<account><username>b</username><server>s</server>"
                                   "<encryption>tls</encryption></account>"
                                   "<account><username>c</username><server>s</server>"
                                   "<encryption>auto</encryption></account>"
                                   "</accounts></smtp_config>"));
    EXPECT_EQ(TQxEmailAccount(QStringLiteral("a")).FEncryption, QString());
    EXPECT_EQ(TQxEmailAccount(QStringLiteral("b")).FEncryption, "tls");
    EXPECT_EQ(TQxEmailAccount(QStringLiteral("c")).FEncryption, QString());
}

TEST_F(EmailAccount, Load_MatchesTheUserNameWithCase_AndEmptiesEveryFieldOtherwise)
{
    site = openSite(TwoAccounts());
    TQxEmailAccount account(QStringLiteral("b@x.com"));
    ASSERT_EQ(account.FReplyTo, "reply@b.com");

    EXPECT_FALSE(account.Load(QStringLiteral("B@x.com")));

    EXPECT_EQ(account.FUserName, QString());
    EXPECT_EQ(account.FSMTPServer, QString());
    EXPECT_EQ(account.FPassword, QString());
    EXPECT_EQ(account.FReplyTo, QString());
    EXPECT_EQ(account.FEncryption, QString());
}

TEST_F(EmailAccount, Load_OnASiteWithoutMailSettings_CreatesThemWithoutMarkingTheSite)
{
    site = openSite(QString());
    TQxEmailAccount account(QStringLiteral("me@x.com"));
    EXPECT_NE(site->FXMLData->FindTag(QStringLiteral("site.smtp_config.accounts")), nullptr);
    EXPECT_FALSE(site->Modified());
}

TEST_F(EmailAccount, Create_WithoutStoredAccount_TakesTheTrimmedArguments)
{
    site = openSite(TwoAccounts());
    const struct
    {
        const char *given;
        const char *kept;
    } cases[] = {{"auto", ""}, {" SSL ", "ssl"}, {"Tls", "tls"}, {"", ""}, {"starttls", ""}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.given);
        TQxEmailAccount account(
            QStringLiteral(" new@x.com "), QStringLiteral(" pw "), QStringLiteral(" smtp.new.com "),
            QStringLiteral(" 587 "), QLatin1String(c.given), QStringLiteral(" XOAUTH2 "),
            QStringLiteral(" id "), QStringLiteral(" cs "), QStringLiteral(" rt "));
        EXPECT_EQ(account.FEncryption, QLatin1String(c.kept));
        EXPECT_EQ(account.FUserName, "new@x.com");
        EXPECT_EQ(account.FSMTPServer, "smtp.new.com");
        EXPECT_EQ(account.FSMTPPort, "587");
        EXPECT_EQ(account.FPassword, "pw");
        EXPECT_EQ(account.FAuthType, "XOAUTH2");
        EXPECT_EQ(account.FClientID, "id");
        EXPECT_EQ(account.FClientSecret, "cs");
        EXPECT_EQ(account.FRefreshToken, "rt");
        EXPECT_EQ(account.FReplyTo, QString());
    }
}

TEST_F(EmailAccount, Create_StoredAccount_IgnoresTheArguments)
{
    site = openSite(TwoAccounts());
    TQxEmailAccount account(QStringLiteral("b@x.com"), QStringLiteral("other"),
                            QStringLiteral("smtp.other.com"));
    EXPECT_EQ(account.FSMTPServer, "smtp.b.com");
    EXPECT_EQ(account.FPassword, "secretB");
    EXPECT_EQ(account.FSMTPPort, "465");
    EXPECT_EQ(account.FEncryption, "ssl");
}

TEST_F(EmailAccount, Seed_ComesFromTheProgramSettings)
{
    site = openSite(QString());
    main.Settings().WriteString("General", "MailAccountsSeed", "12345");
    TQxEmailAccount account(QStringLiteral("me@x.com"), QStringLiteral("pw"),
                            QStringLiteral("smtp.x.com"));
    ASSERT_TRUE(account.Save(false));
    const QString stored = accountTag(QStringLiteral("me@x.com"))->ReadString("password");
    EXPECT_EQ(DecryptString(stored.mid(1), "12345", false, true), "pw");
    EXPECT_EQ(TQxEmailAccount(QStringLiteral("me@x.com")).FPassword, "pw");

    // A value that is no 16-bit seed falls back to the built-in one.
    main.Settings().WriteString("General", "MailAccountsSeed", "70000");
    account.FPassword = QStringLiteral("pw2");
    ASSERT_TRUE(account.Save(false));
    EXPECT_EQ(
        DecryptStoredValue(accountTag(QStringLiteral("me@x.com"))->ReadString("password"), 62947),
        "pw2");
}

TEST_F(EmailAccount, Seed_OfAnotherProgram_LeavesTheSecretsEmptyAndTellsTheUser)
{
    ResetStoredSecretWarning();
    site = openSite(QString());
    TQxEmailAccount account(QStringLiteral("me@x.com"), QStringLiteral("pw"),
                            QStringLiteral("smtp.x.com"), QStringLiteral("587"), QString(),
                            QStringLiteral("XOAUTH2"), QStringLiteral("id"), QStringLiteral("cs"),
                            QStringLiteral("rt"));
    ASSERT_TRUE(account.Save(false));
    main.Settings().WriteString("General", "MailAccountsSeed", "12345");
    const TQxEmailAccount other(QStringLiteral("me@x.com"));
    EXPECT_EQ(other.FPassword, QString());
    EXPECT_EQ(other.FClientSecret, QString());
    EXPECT_EQ(other.FRefreshToken, QString());
    EXPECT_EQ(main.messages.size(), 1);
    ResetStoredSecretWarning();
}

TEST_F(EmailAccount, Default_SetMarksTheSite)
{
    site = openSite(QString());
    EXPECT_EQ(TQxEmailAccount::GetDefaultUserName(), QString());
    EXPECT_FALSE(site->Modified());

    TQxEmailAccount::SetDefaultUserName(QStringLiteral("me@x.com"));

    EXPECT_EQ(site->FXMLData->ReadString("site.smtp_config.default"), "me@x.com");
    EXPECT_TRUE(site->Modified());
}

TEST_F(EmailAccount, Delete_RemovesTheFirstMatchAndClearsTheDefault)
{
    site = openSite(TwoAccounts());

    TQxEmailAccount::Delete(QStringLiteral("a@x.com"));
    EXPECT_TRUE(site->Modified());
    ASSERT_EQ(accountTags().size(), 1);
    EXPECT_EQ(TQxEmailAccount::GetDefaultUserName(), "b@x.com");

    TQxEmailAccount::Delete(QStringLiteral("B@x.com"));
    EXPECT_EQ(accountTags().size(), 1);

    TQxEmailAccount::Delete(QStringLiteral("b@x.com"));
    EXPECT_EQ(accountTags().size(), 0);
    EXPECT_EQ(TQxEmailAccount::GetDefaultUserName(), QString());
}

TEST_F(EmailAccount, Delete_OfAUserThatIsOnlyTheDefault_ClearsTheDefault)
{
    site = openSite(QStringLiteral("<smtp_config><default>ghost@x</default></smtp_config>"));
    TQxEmailAccount::Delete(QStringLiteral("ghost@x"));
    EXPECT_EQ(TQxEmailAccount::GetDefaultUserName(), QString());
    EXPECT_TRUE(site->Modified());
}

TEST_F(EmailAccount, IsOAuth2Supported_GmailAndYahooOfAnyCountry_WithCase)
{
    const struct
    {
        const char *email;
        bool supported;
    } cases[] = {{"me@gmail.com", true},      {"me@yahoo.fr", true},
                 {"me@yahoo.co.uk", true},    {"me@GMAIL.com", false},
                 {"me@yahoomail.com", false}, {"gmail.com", false},
                 {"me@outlook.com", false},   {"", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.email);
        EXPECT_EQ(TQxEmailAccount::IsOAuth2Supported(QLatin1String(c.email)), c.supported);
    }
}

TEST_F(EmailAccount, IsOAuth2Supported_DomainsComeFromTheProgramSettings)
{
    main.Settings().WriteString("Mail", "OAuth2Domains", "@example.org");
    EXPECT_TRUE(TQxEmailAccount::IsOAuth2Supported("me@example.org"));
    EXPECT_FALSE(TQxEmailAccount::IsOAuth2Supported("me@gmail.com"));
}

TEST_F(EmailAccount, IsSMTPSupported_FreeHostsThatBlockOutsideServers)
{
    const struct
    {
        const char *host;
        bool supported;
    } cases[] = {{"http://mysite.free.fr/", false},
                 {"http://mysite.free.fr/shop/", false},
                 {"ftpperso.FREE.FR", false},
                 {"mysite.free.fr.example.com", true},
                 {"mysite.free.france.com", true},
                 {"free.fr", true},
                 {"https://mysite.000webhostapp.com/", false},
                 {"mysite.000WebHostApp.com:21", false},
                 {"000webhostapp.com", true},
                 {"https://www.example.com/", true},
                 {"", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.host);
        EXPECT_EQ(TQxEmailAccount::IsSMTPSupported(QLatin1String(c.host)), c.supported);
    }
}

TEST_F(EmailAccount, IsSMTPSupported_HostsComeFromTheProgramSettings)
{
    main.Settings().WriteString("Mail", "NoSMTPHosts", "example.org;host.net*");
    EXPECT_FALSE(TQxEmailAccount::IsSMTPSupported("www.example.org"));
    EXPECT_TRUE(TQxEmailAccount::IsSMTPSupported("www.example.org.uk"));
    EXPECT_FALSE(TQxEmailAccount::IsSMTPSupported("a.host.net:21"));
    EXPECT_TRUE(TQxEmailAccount::IsSMTPSupported("mysite.free.fr"));
}

class EmailAccountExport : public EmailAccount
{
protected:
    QString scrambled(const QString &secret) const
    {
        return XorToHex(secret, MD5Hex(site->CtrSalt()));
    }
    QString phpMail() const { return "['username'=>" + Q + site->GetDefaultUserEmail() + Q + "]"; }
};

TEST_F(EmailAccountExport, UserServerAndPort_PortUnquotedWithoutTrailingComma)
{
    site = openSite(QString());
    TQxEmailAccount account(QStringLiteral("u@x.com"), QString(), QStringLiteral("smtp.x.com"),
                            QStringLiteral("587"));
    EXPECT_EQ(account.ExportAsArray(true),
              "['username'=>'u@x.com','server'=>'smtp.x.com','port'=>587]");
}

TEST_F(EmailAccountExport, Port_OnlyAWholeNumberInItsPlainForm)
{
    site = openSite(QString());
    const struct
    {
        const char *port;
        const char *item;
    } cases[] = {{"25", ",'port'=>25"},    {"abc", ""}, {"58 7", ""},
                 {"0587", ",'port'=>587"}, {"$1F", ""}, {"99999999999", ""},
                 {"-1", ",'port'=>-1"},    {"", ""},    {"+", ""}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.port);
        TQxEmailAccount account(QStringLiteral("u"), QString(), QStringLiteral("s"));
        account.FSMTPPort = QLatin1String(c.port);
        EXPECT_EQ(account.ExportAsArray(false),
                  "['username'=>'u','server'=>'s'" + QLatin1String(c.item) + "]");
    }
}

TEST_F(EmailAccountExport, EveryField_InClearOrScrambled)
{
    site = openSite(QString());
    const TQxEmailAccount account = fullAccount();

    EXPECT_EQ(account.ExportAsArray(false),
              "['username'=>'me@x.com','server'=>'smtp.x.com','port'=>587,'password'=>'pw',"
              "'encryption'=>'tls','authtype'=>'XOAUTH2','clientid'=>'client-id',"
              "'clientsecret'=>'client-secret','refreshtoken'=>'1//refresh',"
              "'replyto'=>'reply@x.com']");
    EXPECT_EQ(account.ExportAsArray(true),
              "['username'=>'me@x.com','server'=>'smtp.x.com','port'=>587,'pwdcrypted'=>true,"
              "'password'=>'" +
                  scrambled("pw") +
                  "','encryption'=>'tls','authtype'=>'XOAUTH2',"
                  "'clientid'=>'client-id','clientsecret'=>'" +
                  scrambled("client-secret") +
                  "','refreshtoken'=>'1//refresh','replyto'=>'reply@x.com']");
    EXPECT_NE(scrambled("pw"), "pw");
}

TEST_F(EmailAccountExport, NoSecret_NoFlagEvenWhenScrambling)
{
    site = openSite(QString());
    TQxEmailAccount account(QStringLiteral("u"), QString(), QStringLiteral("s"));
    EXPECT_FALSE(account.ExportAsArray(true).contains("pwdcrypted"));
    account.FClientSecret = QStringLiteral("cs");
    EXPECT_TRUE(account.ExportAsArray(true).contains("'pwdcrypted'=>true,"));
}

// Depends on the site's default sender address.
TEST_F(EmailAccountExport, AccountWithoutUserName_IsTheHostsMailFunction)
{
    site = openSite(QString());
    TQxEmailAccount account(QString(), QStringLiteral("pw"), QStringLiteral("smtp.x.com"));
    EXPECT_EQ(account.ExportAsArray(true), phpMail());
    EXPECT_EQ(TQxEmailAccount::ExportPhpMailAccountAsArray(QString()), phpMail());
    EXPECT_EQ(TQxEmailAccount::ExportPhpMailAccountAsArray("r@x.com"),
              phpMail().chopped(1) + ",'replyto'=>'r@x.com']");
}

TEST_F(EmailAccountExport, DefaultAccount_WithItsReplyToReplaced)
{
    site = openSite(TwoAccounts());
    EXPECT_EQ(TQxEmailAccount::ExportDefaultAccountAsArray(false, QString()),
              "['username'=>'b@x.com','server'=>'smtp.b.com','port'=>465,'password'=>'secretB',"
              "'encryption'=>'ssl','replyto'=>'reply@b.com']");
    EXPECT_TRUE(TQxEmailAccount::ExportDefaultAccountAsArray(false, "r@x.com")
                    .endsWith(",'replyto'=>'r@x.com']"));
}

TEST_F(EmailAccountExport, DefaultNamingNoAccount_GivesItsUserNameOnly)
{
    site = openSite(QStringLiteral("<smtp_config><default>ghost@x</default></smtp_config>"));
    EXPECT_EQ(TQxEmailAccount::ExportDefaultAccountAsArray(true, QString()),
              "['username'=>'ghost@x']");
    EXPECT_EQ(TQxEmailAccount::ExportDefaultAccountAsArray(true, "r@x"),
              "['username'=>'ghost@x','replyto'=>'r@x']");
}

TEST_F(EmailAccountExport, NoDefault_IsTheHostsMailFunctionWithTheReplyTo)
{
    site = openSite(QString());
    EXPECT_EQ(TQxEmailAccount::ExportDefaultAccountAsArray(true, "r@x.com"),
              TQxEmailAccount::ExportPhpMailAccountAsArray("r@x.com"));
}

TEST_F(EmailAccountExport, AllAccounts_DefaultFirstAndTheHostsMailFunctionLast)
{
    site = openSite(TwoAccounts());
    const QString sep = QStringLiteral(",\r\n\t\t");
    EXPECT_EQ(TQxEmailAccount::ExportAllAccountsAsArray(false),
              "\r\n\t\t" + TQxEmailAccount(QStringLiteral("b@x.com")).ExportAsArray(false) + sep +
                  TQxEmailAccount(QStringLiteral("a@x.com")).ExportAsArray(false) + sep +
                  phpMail());

    TQxEmailAccount::Delete(QStringLiteral("b@x.com"));
    EXPECT_EQ(TQxEmailAccount::ExportAllAccountsAsArray(true),
              "\r\n\t\t" + phpMail() + sep +
                  TQxEmailAccount(QStringLiteral("a@x.com")).ExportAsArray(true));
}

class EmailAccountPhp : public EmailAccountExport
{
protected:
    void SetUp() override
    {
        EmailAccountExport::SetUp();
        php = QStandardPaths::findExecutable(QStringLiteral("php"));
        if (php.isEmpty())
            GTEST_SKIP() << "php is not installed";
    }
    // Runs php with the arguments on a script file; its output, or the error in a failure.
    QString runPhp(const QString &script, const QStringList &options)
    {
        const QString fileName = filePath(QStringLiteral("script.php"));
        WriteBytes(fileName, script.toUtf8());
        QProcess process;
        process.start(php, options + QStringList{fileName});
        EXPECT_TRUE(process.waitForFinished(30000));
        const QString output = QString::fromUtf8(process.readAllStandardOutput());
        EXPECT_EQ(process.exitCode(), 0) << output.toStdString();
        return output;
    }
    // An account whose texts try every way out of a PHP string.
    static TQxEmailAccount hostileAccount()
    {
        TQxEmailAccount account(QStringLiteral("o'brien\"@x.com"), QStringLiteral("pw"),
                                QStringLiteral("${system('x')}"), QStringLiteral("587"));
        account.FPassword = QStringLiteral("'; system('x'); //");
        account.FAuthType = QStringLiteral("\"; system('x'); //");
        account.FClientID = QStringLiteral("{$a} \\' \\\\ \\n");
        account.FClientSecret = QStringLiteral("ends with a backslash\\");
        account.FRefreshToken = QStringLiteral("\\");
        account.FReplyTo = QStringLiteral("?>\n<?php system('x');");
        return account;
    }

    QString php;
};

TEST_F(EmailAccountPhp, HostileTexts_StayTextsInTheScript)
{
    site = openSite(QString());
    const TQxEmailAccount account = hostileAccount();
    for (const bool bEncrypt : {false, true}) {
        SCOPED_TRACE(bEncrypt);
        const QString script =
            "<?php $a = " + account.ExportAsArray(bEncrypt) + "; echo json_encode($a);";
        runPhp(script, {QStringLiteral("-l")});
        const QJsonObject values = QJsonDocument::fromJson(runPhp(script, {}).toUtf8()).object();
        EXPECT_EQ(values.value("username").toString(), account.FUserName);
        EXPECT_EQ(values.value("server").toString(), account.FSMTPServer);
        EXPECT_EQ(values.value("port").toInt(), 587);
        EXPECT_EQ(values.value("authtype").toString(), account.FAuthType);
        EXPECT_EQ(values.value("clientid").toString(), account.FClientID);
        EXPECT_EQ(values.value("refreshtoken").toString(), account.FRefreshToken);
        EXPECT_EQ(values.value("replyto").toString(), account.FReplyTo);
        EXPECT_EQ(values.value("password").toString(),
                  bEncrypt ? scrambled(account.FPassword) : account.FPassword);
        EXPECT_EQ(values.value("clientsecret").toString(),
                  bEncrypt ? scrambled(account.FClientSecret) : account.FClientSecret);
    }
}

TEST_F(EmailAccountPhp, AccountList_IsValidInTheSendingScript)
{
    site = openSite(TwoAccounts());
    TQxEmailAccount account = hostileAccount();
    ASSERT_TRUE(account.Save(true));
    const QString script = "<?php\r\n$predef_accounts = [" +
                           TQxEmailAccount::ExportAllAccountsAsArray(true) +
                           "\r\n\t];\r\necho json_encode($predef_accounts);";
    runPhp(script, {QStringLiteral("-l")});
    const QJsonDocument list = QJsonDocument::fromJson(runPhp(script, {}).toUtf8());
    ASSERT_TRUE(list.isArray());
    ASSERT_EQ(list.array().size(), 4);
    EXPECT_EQ(list.array()[0].toObject().value("username").toString(), account.FUserName);
    EXPECT_EQ(list.array()[0].toObject().value("server").toString(), account.FSMTPServer);
}

} // namespace uqxEmailAccount_test
