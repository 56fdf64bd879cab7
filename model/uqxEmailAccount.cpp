#include "model/uqxEmailAccount.h"

#include "SharedUni/sNKCypher.h"
#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKUtilsOS.h"
#include "SharedUni/sNKXML.h"
#include "model/uqxElementRows.h"
#include "model/uqxMainServices.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxStoredSecrets.h"

#include <QStringList>

#include <stdexcept>

static const QString kMailSection = QStringLiteral("Mail");
// The webmail providers whose accounts sign in with OAuth2: an address matches when it contains
// one of these texts (with case).
static const QString kDefaultOAuth2Domains = QStringLiteral("@gmail.com;@yahoo.");
// Free hosting services whose servers cannot reach an outside SMTP server. An entry matches a
// host address holding "." + the domain followed by "/" or standing at its end; an entry ending
// with "*" matches "." + the domain anywhere in the address.
static const QString kDefaultNoSMTPHosts = QStringLiteral("free.fr;000webhostapp.com*");

// Refresh tokens were once stored in clear; a protected one is "x" + a cipher text that
// deciphers under the seed. Anything else is a token in clear, and so, in an account of an
// earlier version (no seed check), is one beginning with "x" that does not decipher. An account
// with the check was written protected by this version: a token that does not decipher is lost.
static QString RevealRefreshToken(const QString &stored, quint16 seed, const QString &check)
{
    if (!stored.startsWith(QLatin1Char('x')))
        return stored;
    if (!check.isEmpty())
        return RevealStoredValue(stored, seed, check);
    const QString plain = DecryptString(stored.mid(1), QString::number(seed), false, true);
    return plain.isEmpty() ? stored : plain;
}

static TQxSite *OpenSite()
{
    return QxMainServices().FCurrentSite;
}

// "site.smtp_config", created empty when missing (without marking the site modified).
static TXMLTag *SmtpConfig(TQxSite *site)
{
    if (!site || !site->FXMLData)
        return nullptr;
    return site->FXMLData->FindTag(QStringLiteral("site.smtp_config"), true);
}

static TXMLTag *AccountsTag(TQxSite *site)
{
    if (!site || !site->FXMLData)
        return nullptr;
    return site->FXMLData->FindTag(QStringLiteral("site.smtp_config.accounts"), true);
}

static TXMLTags AccountTags(TQxSite *site)
{
    const TXMLTag *accounts = AccountsTag(site);
    return accounts ? accounts->FindTags(QStringLiteral("account")) : TXMLTags();
}

static TXMLTag *FindAccountTag(TQxSite *site, const QString &userName)
{
    for (TXMLTag *account : AccountTags(site)) {
        if (QxSettings::Get(account, QxElementRows::kRowEmailAccount_UserName) == userName)
            return account;
    }
    return nullptr;
}

static QString NormalizedEncryption(const QString &encryption)
{
    if (encryption == QLatin1String("ssl") || encryption == QLatin1String("tls"))
        return encryption;
    return {};
}

static QStringList SettingsList(const QString &ident, const QString &defaultValue)
{
    return QxMainServices()
        .Settings()
        .ReadString(kMailSection, ident, defaultValue)
        .split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

// A PHP array item with a text value; the value becomes a single-quoted literal so that no
// stored text can run as code in the server script.
static QString PhpItem(const char *key, const QString &value)
{
    return QLatin1Char('\'') + QLatin1String(key) + QStringLiteral("'=>") + EncodePHPLiteral(value);
}

// The port as a PHP integer; empty when the text is no whole number. The number is written in
// its plain decimal form: a leading zero would make PHP read it as an octal literal.
static QString PhpPort(const QString &port)
{
    const QString text = port.trimmed();
    qsizetype digitsFrom = 0;
    if (text.startsWith(QLatin1Char('+')) || text.startsWith(QLatin1Char('-')))
        digitsFrom = 1;
    if (text.size() <= digitsFrom)
        return {};
    for (qsizetype i = digitsFrom; i < text.size(); ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return {};
    }
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? QString::number(value) : QString();
}

static QString DefaultSenderAddress()
{
    const TQxSite *site = OpenSite();
    return site ? site->GetDefaultUserEmail() : QString();
}

TQxEmailAccount::TQxEmailAccount(const QString &AUserName, const QString &APassword,
                                 const QString &ASMTPServer, const QString &ASMTPPort,
                                 const QString &AEncryption, const QString &AAuthType,
                                 const QString &AClientID, const QString &AClientSecret,
                                 const QString &ARefreskToken)
{
    if (Load(AUserName))
        return;
    FUserName = AUserName.trimmed();
    FSMTPServer = ASMTPServer.trimmed();
    FSMTPPort = ASMTPPort.trimmed();
    FPassword = APassword.trimmed();
    FReplyTo.clear();
    FEncryption = NormalizedEncryption(AEncryption.trimmed().toLower());
    FAuthType = AAuthType.trimmed();
    FClientID = AClientID.trimmed();
    FClientSecret = AClientSecret.trimmed();
    FRefreshToken = ARefreskToken.trimmed();
}

bool TQxEmailAccount::Load(const QString &AUserName)
{
    FUserName.clear();
    FSMTPServer.clear();
    FSMTPPort.clear();
    FPassword.clear();
    FEncryption.clear();
    FAuthType.clear();
    FClientID.clear();
    FClientSecret.clear();
    FRefreshToken.clear();
    FReplyTo.clear();

    const TXMLTag *account = FindAccountTag(OpenSite(), AUserName);
    if (!account)
        return false;
    const quint16 seed = StoredSecretSeed(QStringLiteral("MailAccountsSeed"));
    FUserName = AUserName;
    FSMTPServer = QxSettings::Get(account, QxElementRows::kRowEmailAccount_Server);
    FSMTPPort = QxSettings::Get(account, QxElementRows::kRowEmailAccount_Port);
    FPassword = QxSettings::Get(account, QxElementRows::kRowEmailAccount_Password);
    FClientSecret = QxSettings::Get(account, QxElementRows::kRowEmailAccount_ClientSecret);
    const QString check = account->GetAttr(QStringLiteral("pwdcheck"));
    if (!QxSettings::Get(account, QxElementRows::kRowEmailAccount_PwdCrypted).isEmpty()) {
        if (!FPassword.isEmpty())
            FPassword = RevealStoredValue(FPassword, seed, check);
        if (!FClientSecret.isEmpty())
            FClientSecret = RevealStoredValue(FClientSecret, seed, check);
    }
    FEncryption =
        NormalizedEncryption(QxSettings::Get(account, QxElementRows::kRowEmailAccount_Encryption));
    FAuthType = QxSettings::Get(account, QxElementRows::kRowEmailAccount_AuthType);
    FClientID = QxSettings::Get(account, QxElementRows::kRowEmailAccount_ClientId);
    FRefreshToken = RevealRefreshToken(
        QxSettings::Get(account, QxElementRows::kRowEmailAccount_RefreshToken), seed, check);
    FReplyTo = QxSettings::Get(account, QxElementRows::kRowEmailAccount_ReplyTo);
    return !FSMTPServer.isEmpty();
}

bool TQxEmailAccount::Save(bool bSaveAsDefaut)
{
    TQxSite *site = OpenSite();
    if (FUserName.isEmpty() || FSMTPServer.isEmpty() || !site || !site->FXMLData)
        return false;
    TXMLTag *account = FindAccountTag(site, FUserName);
    if (!account)
        account = AccountsTag(site)->AddChild(QStringLiteral("account"));

    const quint16 seed = StoredSecretSeed(QStringLiteral("MailAccountsSeed"));
    const auto protect = [seed](const QString &secret) {
        return secret.isEmpty() ? QString() : EncryptStoredValue(secret, seed);
    };
    // Which seed protected the secrets, for a reader whose seed may be another; an attribute,
    // which leaves the account's elements as earlier versions know them.
    account->SetAttr(QStringLiteral("pwdcheck"), StoredSecretCheck(seed));
    QxSettings::Write(account, QxElementRows::kRowEmailAccount_UserName, FUserName);
    QxSettings::Write(account, QxElementRows::kRowEmailAccount_Server, FSMTPServer);
    QxSettings::Write(account, QxElementRows::kRowEmailAccount_Port, FSMTPPort);
    // An element that once held a protected secret keeps its flag: the flag only says that a
    // stored secret is protected, and an empty one is never deciphered.
    if (!FPassword.isEmpty() || !FClientSecret.isEmpty())
        QxSettings::Write(account, QxElementRows::kRowEmailAccount_PwdCrypted, QStringLiteral("1"));
    QxSettings::Write(account, QxElementRows::kRowEmailAccount_Password, protect(FPassword));
    QxSettings::Write(account, QxElementRows::kRowEmailAccount_Encryption, FEncryption);
    QxSettings::Write(account, QxElementRows::kRowEmailAccount_AuthType, FAuthType);
    QxSettings::Write(account, QxElementRows::kRowEmailAccount_ClientId, FClientID);
    QxSettings::Write(account, QxElementRows::kRowEmailAccount_ClientSecret,
                      protect(FClientSecret));
    // The refresh token opens the mailbox as surely as the password does.
    QxSettings::Write(account, QxElementRows::kRowEmailAccount_RefreshToken,
                      protect(FRefreshToken));
    // An empty reply-to leaves a stored one in place.
    if (!FReplyTo.isEmpty())
        QxSettings::Write(account, QxElementRows::kRowEmailAccount_ReplyTo, FReplyTo);

    if (bSaveAsDefaut)
        SetDefaultUserName(FUserName);
    site->SetModified(true);
    return true;
}

QString TQxEmailAccount::GetDefaultUserName()
{
    const TXMLTag *config = SmtpConfig(OpenSite());
    return QxSettings::Get(config, QxElementRows::kRowEmailAccount_DefaultUser);
}

void TQxEmailAccount::SetDefaultUserName(const QString &AUsername)
{
    TQxSite *site = OpenSite();
    TXMLTag *config = SmtpConfig(site);
    if (!config)
        return;
    QxSettings::Write(config, QxElementRows::kRowEmailAccount_DefaultUser, AUsername);
    site->SetModified(true);
}

void TQxEmailAccount::Delete(const QString &AUsername)
{
    TQxSite *site = OpenSite();
    if (!site || !site->FXMLData)
        return;
    TXMLTag::Remove(FindAccountTag(site, AUsername));
    site->SetModified(true);
    if (GetDefaultUserName() == AUsername)
        SetDefaultUserName(QString());
}

QStringList TQxEmailAccount::UserNames()
{
    QStringList names;
    for (const TXMLTag *account : AccountTags(OpenSite())) {
        const QString userName = QxSettings::Get(account, QxElementRows::kRowEmailAccount_UserName);
        if (!userName.isEmpty())
            names << userName;
    }
    return names;
}

bool TQxEmailAccount::IsOAuth2Supported(const QString &AEmail)
{
    for (const QString &domain :
         SettingsList(QStringLiteral("OAuth2Domains"), kDefaultOAuth2Domains)) {
        if (AEmail.contains(domain))
            return true;
    }
    return false;
}

bool TQxEmailAccount::IsSMTPSupported(const QString &AHost)
{
    const QString host = AHost.toLower();
    for (QString domain : SettingsList(QStringLiteral("NoSMTPHosts"), kDefaultNoSMTPHosts)) {
        domain = domain.trimmed().toLower();
        const bool bAnywhere = domain.endsWith(QLatin1Char('*'));
        if (bAnywhere)
            domain.chop(1);
        if (domain.isEmpty())
            continue;
        const QString dotted = QLatin1Char('.') + domain;
        if (bAnywhere) {
            if (host.contains(dotted))
                return false;
        } else if (host.contains(dotted + QLatin1Char('/')) || host.endsWith(dotted)) {
            return false;
        }
    }
    return true;
}

QString TQxEmailAccount::ExportAsArray(bool bEncryptPassword) const
{
    QString result = QStringLiteral("[");
    if (FUserName.isEmpty()) {
        result += PhpItem("username", DefaultSenderAddress());
    } else {
        QString scrambleKey;
        if (bEncryptPassword) {
            TQxSite *site = OpenSite();
            scrambleKey = MD5Hex(site ? site->CtrSalt() : QString());
        }
        const auto secret = [&](const QString &value) {
            return bEncryptPassword ? XorToHex(value, scrambleKey) : value;
        };
        const auto append = [&result](const char *key, const QString &value) {
            if (!value.isEmpty())
                result += PhpItem(key, value) + QLatin1Char(',');
        };
        append("username", FUserName);
        append("server", FSMTPServer);
        const QString port = PhpPort(FSMTPPort);
        if (!port.isEmpty())
            result += QStringLiteral("'port'=>") + port + QLatin1Char(',');
        if (bEncryptPassword && (!FPassword.isEmpty() || !FClientSecret.isEmpty()))
            result += QStringLiteral("'pwdcrypted'=>true,");
        append("password", secret(FPassword));
        append("encryption", FEncryption);
        append("authtype", FAuthType);
        append("clientid", FClientID);
        append("clientsecret", secret(FClientSecret));
        append("refreshtoken", FRefreshToken);
        append("replyto", FReplyTo);
        if (result.endsWith(QLatin1Char(',')))
            result.chop(1);
    }
    return result + QLatin1Char(']');
}

QString TQxEmailAccount::ExportPhpMailAccountAsArray(const QString &AReplyTo)
{
    QString result = QStringLiteral("[") + PhpItem("username", DefaultSenderAddress());
    if (!AReplyTo.isEmpty())
        result += QLatin1Char(',') + PhpItem("replyto", AReplyTo);
    return result + QLatin1Char(']');
}

QString TQxEmailAccount::ExportDefaultAccountAsArray(bool bEncryptPassword, const QString &AReplyTo)
{
    const QString defaultUser = GetDefaultUserName();
    if (defaultUser.isEmpty())
        return ExportPhpMailAccountAsArray(AReplyTo);
    TQxEmailAccount account(defaultUser);
    if (!AReplyTo.isEmpty())
        account.FReplyTo = AReplyTo;
    return account.ExportAsArray(bEncryptPassword);
}

QString TQxEmailAccount::ExportAllAccountsAsArray(bool bEncryptPassword)
{
    static const QString separator = QStringLiteral(",\r\n\t\t");
    const QString defaultUser = GetDefaultUserName();
    // An account without user name exports as the host's mail() pseudo-account.
    QString result =
        QStringLiteral("\r\n\t\t") + TQxEmailAccount(defaultUser).ExportAsArray(bEncryptPassword);
    for (const TXMLTag *account : AccountTags(OpenSite())) {
        const QString userName = QxSettings::Get(account, QxElementRows::kRowEmailAccount_UserName);
        if (userName.isEmpty() || userName == defaultUser)
            continue;
        result += separator + TQxEmailAccount(userName).ExportAsArray(bEncryptPassword);
    }
    if (!defaultUser.isEmpty())
        result += separator + ExportPhpMailAccountAsArray(QString());
    return result;
}
