#pragma once

#include <QString>
#include <QStringList>

// An outgoing mail account of the open site ("site.smtp_config.accounts"), with its password and
// OAuth2 secrets stored protected.
class TQxEmailAccount
{
public:
    // Loads the account of that user name; when there is none with a server, takes the
    // arguments (trimmed; the encryption normalised to "ssl", "tls" or empty).
    TQxEmailAccount(const QString &AUserName, const QString &APassword = QString(),
                    const QString &ASMTPServer = QString(), const QString &ASMTPPort = QString(),
                    const QString &AEncryption = QString(), const QString &AAuthType = QString(),
                    const QString &AClientID = QString(), const QString &AClientSecret = QString(),
                    const QString &ARefreskToken = QString());

    bool Load(const QString &AUserName);
    bool Save(bool bSaveAsDefaut);

    static QString GetDefaultUserName();
    static void SetDefaultUserName(const QString &AUsername);
    static void Delete(const QString &AUsername);
    static bool IsOAuth2Supported(const QString &AEmail);
    static bool IsSMTPSupported(const QString &AHost);
    // The user names of the site's accounts, in their stored order.
    static QStringList UserNames();

    // The account as the items of a PHP array for the server scripts.
    QString ExportAsArray(bool bEncryptPassword) const;
    static QString ExportPhpMailAccountAsArray(const QString &AReplyTo);
    static QString ExportDefaultAccountAsArray(bool bEncryptPassword, const QString &AReplyTo);
    static QString ExportAllAccountsAsArray(bool bEncryptPassword);

    QString FUserName;
    QString FSMTPServer;
    QString FSMTPPort;
    QString FPassword;
    QString FEncryption;
    QString FAuthType;
    QString FClientID;
    QString FClientSecret;
    QString FRefreshToken;
    QString FReplyTo;
};
