#pragma once

// What a support request carries, built apart from the wizard so that every piece can be checked
// by itself: the report of the computer and the open site, the subject, the body with the end of
// the program log and the host's PHP information, the "cert" the maker's script checks, and the
// request itself (a GET, or a POST of the same fields when the address would be too long).
// Nothing here reads a password: the report names the host and its log-in, never a secret.

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <utility>

class TQxSite;

// The facts of the computer the report is made of. The real provider asks the system; tests give
// their own so that the lines can be compared.
class TQxSupportInfoProvider
{
public:
    virtual ~TQxSupportInfoProvider() = default;
    virtual bool UnderWine() const = 0;
    virtual QString OSDescription() const = 0;
    // The user's locale: language and country codes ("fr", "FR").
    virtual QString LanguageCode() const = 0;
    virtual QString CountryCode() const = 0;
    virtual int ScreenWidth() const = 0;
    virtual int ScreenHeight() const = 0;
    virtual int ColorBits() const = 0;
    virtual QString ProcessorName() const = 0;
    virtual qint64 TotalMemory() const = 0;
    // The free bytes of the user's home folder (where the sites live).
    virtual qint64 FreeHomeBytes() const = 0;
    // The program that opens web pages, its version, the mail program and the antivirus line.
    virtual QString BrowserName() const = 0;
    virtual QString BrowserVersion() const = 0;
    virtual QString MailClient() const = 0;
    virtual QString Antivirus() const = 0;
    virtual QString ComputerName() const = 0;
    virtual QString UserName() const = 0;
    virtual qint64 FolderSize(const QString &folder) const = 0;
};

// The provider that reads this computer: os-release, /proc/cpuinfo and /proc/meminfo, the free
// space of the home folder, the primary screen, the desktop's default browser and mail program.
class TQxSystemSupportInfo : public TQxSupportInfoProvider
{
public:
    bool UnderWine() const override;
    QString OSDescription() const override;
    QString LanguageCode() const override;
    QString CountryCode() const override;
    int ScreenWidth() const override;
    int ScreenHeight() const override;
    int ColorBits() const override;
    QString ProcessorName() const override;
    qint64 TotalMemory() const override;
    qint64 FreeHomeBytes() const override;
    QString BrowserName() const override;
    QString BrowserVersion() const override;
    QString MailClient() const override;
    QString Antivirus() const override;
    QString ComputerName() const override;
    QString UserName() const override;
    qint64 FolderSize(const QString &folder) const override;
};

// The system report, each line ended by CR LF: the computer's three lines and "--", then with a
// site its sizes, folder, host, PHP version, FTP server, address, the host's "empty" switch and
// the log-in. `sitesDir` is taken off the front of the site's folder.
QString GetSupportSystemReport(const TQxSupportInfoProvider &info, const TQxSite *site,
                               const QString &sitesDir);
// The same of this computer and the open site.
QString GetSupportSystemReport();

// "ZANVO " + language + "." + version, the Wine and portable marks, " - " + the trimmed subject.
QString SupportSubject(const QString &uiLanguage, const QString &version, bool underWine,
                       bool portable, const QString &subject);

// The last `count` lines of the program log, a line holding a control character (TAB included)
// replaced so that the maker's script never meets one; none when the file is missing.
QStringList SupportLogTail(const QString &logFile, int count = 10);
// The host's PHP information as the PHP test saved it, without the lines that name a password,
// a secret, a token or a key: the host's answer may echo them from its configuration.
QStringList SupportPhpInfoLines(const QString &phpInfoFile);

struct TQxSupportBodyParts
{
    QString Details;
    QString Report;
    QString ForumId;
    bool HasAffiliate = false;
    bool Affiliate = false;
    QStringList LogLines;
    QStringList PhpInfoLines;
};
// The body of the request, its lines ended by LF alone.
QString SupportBody(const TQxSupportBodyParts &parts);
// What the user is shown before sending: the report, the log lines and the PHP information.
QString SupportWhatIsSent(const TQxSupportBodyParts &parts);

// The default salts of "cert", as the maker's script knows them.
extern const QString kSupportCertSalt1;
extern const QString kSupportCertSalt2;
// MD5 (lower-case hex) of salt1 + from + salt2.
QString SupportCert(const QString &from, const QString &salt1 = kSupportCertSalt1,
                    const QString &salt2 = kSupportCertSalt2);
// The salts of the program settings ([Support] "CertSalt1", "CertSalt2"), the defaults above.
QString SupportCertFromSettings(const QString &from);

// Servers refuse longer addresses; a request above this goes as a POST.
inline constexpr int kSupportMaxGetLength = 8000;
inline constexpr int kSupportTimeoutMs = 30000;

struct TQxSupportRequest
{
    QString Script; // the support script's address, without query
    QList<std::pair<QString, QString>> Fields;
    QString Address; // Script + "?" + the encoded fields
    bool Post = false;
};
// The request to the support script on the maker's site (its host taken from `makerHome`, always
// over HTTPS).
TQxSupportRequest BuildSupportRequest(const QString &makerHome, const QString &from,
                                      const QString &subject, const QString &body,
                                      const QString &cert);
// Sends the request, bounded in time; true when the script answered "OK".
bool SendSupportRequest(const TQxSupportRequest &request);

// The maker's web site address with "http:" turned into "https:", for the error message.
QString SecureSiteAddress(const QString &address);

// The search text as the maker's search page reads it: "'" as "%27", blanks, double quotes, "%",
// "&" and "?" as "+"; what is left that an address cannot carry is percent-encoded.
QString EscapeSearchQuery(const QString &query);
// The search history after `query`, newest first, at most 20 entries; `isNew` tells whether the
// query was not in it yet.
inline constexpr int kSupportHistorySize = 20;
QStringList AddSearchToHistory(const QStringList &history, const QString &query, bool *isNew);
