// Host capabilities, the i-Services switches and options, and the i-Services back office of the
// site.
#include "model/uqxSite.h"

#include "SharedUni/sNKCypher.h"
#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKUtilsNames.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/sNKXML.h"
#include "locale/uqxTranslate.h"
#include "model/uqxMainServices.h"
#include "model/uqxStoredSecrets.h"
#include "settings/uqxSettings.h"

#include <QByteArrayView>
#include <QCryptographicHash>
#include <QMutex>
#include <QMutexLocker>

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>

// The seed earlier versions protected the back-office password with; a program setting may
// choose another one.
static constexpr quint16 kISAdminPasswordDefaultSeed = 62581;

// The length of an administrator password the program makes itself.
static constexpr int kMadeISAdminPasswordLength = 16;

static quint16 ISAdminPasswordSeed()
{
    return StoredSecretSeed(QStringLiteral("ISAdminPasswordSeed"), kISAdminPasswordDefaultSeed);
}

// clang-format off
#include "settings/uqxRowsDefine.h"
#include "model/rows/uqxSiteHost.def"
#include "model/uqxRowsEnd.h"
// clang-format on

// The seed the web-host wizard of earlier versions protected the host password with; a program
// setting may choose another one.
static constexpr quint16 kHostPasswordDefaultSeed = 58213;

static quint16 HostPasswordSeed()
{
    return StoredSecretSeed(QStringLiteral("HostPasswordSeed"), kHostPasswordDefaultSeed);
}

// A value of the program's [WebHost] settings, the fallback of the site's host values.
static QString WebHostSetting(const char *key, const QString &def = QString())
{
    return QxMainServices().Settings().ReadString(QStringLiteral("WebHost"), QLatin1String(key),
                                                  def);
}

QString TQxSite::ISAdminPassword() const
{
    const QString stored = QxSettings::Get(*this, kRowISAdminPassword);
    if (!stored.isEmpty())
        return RevealStoredValue(stored, ISAdminPasswordSeed(),
                                 QxSettings::Get(*this, kRowISAdminPasswordCheck));
    // The back office needs a password from the start: the site gets its own, never a shared
    // built-in one, and long enough (16 of 62 characters, about 95 bits) to withstand guessing
    // at the login page. Passwords stored earlier are kept as they are.
    const QString password = RandomString(kMadeISAdminPasswordLength);
    const_cast<TQxSite *>(this)->SetISAdminPassword(password);
    return password;
}

void TQxSite::SetISAdminPassword(const QString &Value)
{
    const quint16 seed = ISAdminPasswordSeed();
    // The hash of the password before goes with it; the next need makes the new one.
    QxSettings::Set(*this, kRowISAdminPasswordHash, QString());
    QxSettings::Set(*this, kRowISAdminPasswordHashSource, QString());
    // The check goes first: the password's write marks the site for both.
    QxSettings::Set(*this, kRowISAdminPasswordCheck, StoredSecretCheck(seed));
    QxSettings::Set(*this, kRowISAdminPassword, EncryptStoredValue(Value, seed));
}

// What a kept hash was made from: a digest of the protected password, its seed check and the
// seed, which tells no more of the password than the protected form beside it. A password
// stored by another way than its setter (a document edited by hand, values copied from another
// site) no longer matches and gets a hash of its own.
static QString AdminPasswordHashSource(const QString &stored, const QString &check, quint16 seed)
{
    QCryptographicHash digest(QCryptographicHash::Sha256);
    digest.addData(QString::number(seed).toUtf8());
    digest.addData(QByteArrayView("\n"));
    digest.addData(check.toUtf8());
    digest.addData(QByteArrayView("\n"));
    digest.addData(stored.toUtf8());
    return QString::fromLatin1(digest.result().toHex().left(32));
}

// A hash made earlier in this run for the same password: sites that share one (the tests' sites)
// make it once.
static QString BcryptHashOfRun(const QString &password)
{
    static QMutex lock;
    static QString lastPassword;
    static QString lastHash;
    const QMutexLocker locker(&lock);
    if (lastHash.isEmpty() || password != lastPassword) {
        lastHash = BcryptHash(password);
        lastPassword = password;
    }
    return lastHash;
}

QString ISAdminPasswordHash(TQxSite &site)
{
    // The first read of a site without a password makes one.
    const QString password = site.ISAdminPassword();
    if (password.isEmpty())
        return QString();
    const QString source = AdminPasswordHashSource(
        QxSettings::Get(site, TQxSite::kRowISAdminPassword),
        QxSettings::Get(site, TQxSite::kRowISAdminPasswordCheck), ISAdminPasswordSeed());
    const QString kept = QxSettings::Get(site, TQxSite::kRowISAdminPasswordHash);
    // A bcrypt hash at cost 12 has 60 characters.
    if (kept.startsWith(QLatin1String("$2")) && kept.size() == 60 &&
        QxSettings::Get(site, TQxSite::kRowISAdminPasswordHashSource) == source)
        return kept;
    const QString hash = BcryptHashOfRun(password);
    if (!hash.isEmpty()) {
        QxSettings::Set(site, TQxSite::kRowISAdminPasswordHashSource, source);
        QxSettings::Set(site, TQxSite::kRowISAdminPasswordHash, hash);
    }
    return hash;
}

// Host capabilities

static bool IsIServCapName(const QString &capName)
{
    return capName == QLatin1String("php") || capName == QLatin1String("phpmail");
}

static QString IServCapPath(const QString &capName)
{
    return QStringLiteral("site.iserv.capabilities.") + capName;
}

TIServCapValue TQxSite::GetHostIServCap(const QString &hostName, const QString &capName)
{
    if (!IsIServCapName(capName))
        return icvUnknown;
    TMemIniFile hosts(ProgramServices().MakerFileName(QStringLiteral("hosts13.ini")));
    const QString caps = hosts.ReadString(hostName, QStringLiteral("ISERVCAP"), QString());
    // "php" must not answer for "phpmail": the mark has to follow the name at once.
    if (caps.contains(capName + u'+'))
        return icvYes;
    if (caps.contains(capName + u'-'))
        return icvNo;
    return icvUnknown;
}

TIServCapValue TQxSite::GetIServCap(const QString &capName) const
{
    if (!IsIServCapName(capName) || !FXMLData)
        return icvUnknown;
    // The site's own PHP test outranks the host list.
    if (const TXMLTag *tag = std::as_const(*FXMLData).FindTag(IServCapPath(capName))) {
        if (tag->AsString() == QLatin1String("yes"))
            return icvYes;
        if (tag->AsString() == QLatin1String("no"))
            return icvNo;
        return icvUnknown;
    }
    const QString hostName =
        QxSettings::GetOr(*this, kRowHostName,
                          QxMainServices().Settings().ReadString(
                              QStringLiteral("WebHost"), QStringLiteral("HostName"), QString()));
    return GetHostIServCap(hostName, capName);
}

void TQxSite::SetIServCap(const QString &capName, TIServCapValue capValue)
{
    if (!IsIServCapName(capName) || !FXMLData)
        return;
    const QString path = IServCapPath(capName);
    if (capValue == icvUnknown)
        FXMLData->DeleteTag(path);
    else
        FXMLData->FindTag(path, true)
            ->SetAsString(capValue == icvYes ? QStringLiteral("yes") : QStringLiteral("no"));
}

bool TQxSite::HasISMailCap(bool bDisplayWarning, const QString &strFeatName) const
{
    const bool result = GetIServCap(QStringLiteral("phpmail")) == icvYes;
    if (!result && bDisplayWarning) {
        const QString feature = strFeatName.isEmpty() ? _(" this feature") : strFeatName;
        QString text = _("<b>Sorry, %s is not compatible with your host server</b><br><br>It "
                         "seems that your host provider doesn't support the PHP <i>mail</i> "
                         "function required by %s.<br><br>To verify your host provider "
                         "capabilities, please go to the <b>Settings > i-Services</b> step and "
                         "run the PHP support test.<br><br>Without the mail support, %s may not "
                         "work properly or not work at all.");
        text.replace(QLatin1String("%s"), feature);
        ProgramServices().ShowMessageEx(0, text, 0, QString());
    }
    return result;
}

// A whole number written with digits alone; none for anything else, or one too large.
static std::optional<int> VersionNumber(QStringView text)
{
    if (text.isEmpty() ||
        !std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); }))
        return std::nullopt;
    bool ok = false;
    const int number = text.toInt(&ok);
    return ok ? std::optional<int>(number) : std::nullopt;
}

struct TVersion
{
    int Major = 0;
    int Minor = 0;
};

// The major and minor numbers of "major.minor[.more]": the minor number is the whole number
// after the first ".", so that 8.10 comes after 8.9; builds that add letters after it ("8.2RC1",
// "7.4.33-nmm1") keep their leading digits. None when either number cannot be read.
static std::optional<TVersion> ReadVersion(const QString &text)
{
    const qsizetype dot = text.indexOf(u'.');
    if (dot < 1)
        return std::nullopt;
    const std::optional<int> major = VersionNumber(QStringView(text).left(dot));
    QStringView rest = QStringView(text).mid(dot + 1);
    qsizetype digits = 0;
    while (digits < rest.size() && rest[digits].isDigit())
        ++digits;
    const std::optional<int> minor = VersionNumber(rest.left(digits));
    if (!major || !minor)
        return std::nullopt;
    return TVersion{*major, *minor};
}

bool TQxSite::isPHPVersionAtLeast(const QString &sMinVersion) const
{
    // A version that cannot be read is no error: the host is then not known to have it.
    const QString version = Trim(PHPVersion());
    if (version.isEmpty() || version == QLatin1String("?"))
        return false;
    const std::optional<TVersion> host = ReadVersion(version);
    const QString minText = Trim(sMinVersion);
    std::optional<TVersion> minimum;
    if (minText.contains(u'.')) {
        minimum = ReadVersion(minText);
    } else if (const std::optional<int> major = VersionNumber(minText)) {
        minimum = TVersion{*major, 0};
    }
    if (!host || !minimum)
        return false;
    return host->Major > minimum->Major ||
           (host->Major == minimum->Major && host->Minor >= minimum->Minor);
}

bool TQxSite::isOAuth2Supported(bool bCheckHostIserv) const
{
    if (bCheckHostIserv && (!HostConfigured() || !UseISForm2mail()))
        return false;
    return isPHPVersionAtLeast(QStringLiteral("8"));
}

bool TQxSite::HostConfigured() const
{
    if (!FXMLData)
        return false;
    if (!QxSettings::IsStored(*this, FXMLData.get(), kRowHostName))
        return false;
    const QString name = QxSettings::Get(*this, kRowHostName);
    // A host typed by hand is set up once it has an FTP server.
    if (name == _("<Customize>"))
        return !HostFTPServer().isEmpty();
    return !name.isEmpty();
}

// These are read by checks and by the default mail address, which must leave the document as
// they found it: a site without a host gets no empty host element from a read.
QString TQxSite::HostFTPServer() const
{
    return QxSettings::GetOr(*this, QxSettings::SiteBase(*this), kRowHostFTPServer,
                             WebHostSetting("Host"));
}

QString TQxSite::HostLogin() const
{
    const TXMLTag *base = QxSettings::SiteBase(*this);
    const QString id = QxSettings::GetOr(*this, base, kRowHostID, WebHostSetting("ID"));
    return QxSettings::GetOr(*this, base, kRowHostLogin, WebHostSetting("LOGIN", id));
}

QString TQxSite::HostPassword() const
{
    const quint16 seed = HostPasswordSeed();
    if (QxSettings::IsStored(*this, QxSettings::SiteBase(*this), kRowHostPassword))
        return RevealStoredValue(QxSettings::Get(*this, kRowHostPassword), seed,
                                 QxSettings::Get(*this, kRowHostPasswordCheck));
    return RevealStoredValue(WebHostSetting("PublishChkSum"), seed);
}

void TQxSite::SetHostPassword(const QString &Value)
{
    const quint16 seed = HostPasswordSeed();
    // The check goes first: the password's write marks the site for both.
    QxSettings::Set(*this, kRowHostPasswordCheck, StoredSecretCheck(seed));
    QxSettings::Set(*this, kRowHostPassword, EncryptStoredValue(Value, seed));
}

QString TQxSite::DlgChangeSiteURL() const
{
    QString url = FXMLData ? RemoteSite() : QString();
    if (!ProgramServices().InputQuery(_("Enter the main URL of your website"), url))
        return QString();
    url = Trim(url);
    if (url.startsWith(QLatin1String("http://"), Qt::CaseInsensitive))
        url.remove(0, 7);
    else if (url.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        url.remove(0, 8);
    return url;
}

// i-Services

int TQxSite::ISPollNextUID()
{
    const int uid = QxSettings::Get(*this, kRowISPollNextUID);
    // A number at the top of the range starts again rather than overflow.
    QxSettings::Set(*this, kRowISPollNextUID, uid < std::numeric_limits<int>::max() ? uid + 1 : 1);
    return uid;
}

bool TQxSite::UseISDownloadFilesOrders() const
{
    return QxSettings::GetOr(*this, kRowUseISDownloadFilesOrders, UseISDownloadFiles());
}

// A limit of 0 would make every link useless at once: it stands for no limit.
static int DownloadLimit(int stored)
{
    return stored == 0 ? -1 : stored;
}

int TQxSite::ISDownloadFiles_MaxDownloads() const
{
    return DownloadLimit(QxSettings::Get(*this, kRowISDownloadFiles_MaxDownloads));
}

int TQxSite::ISDownloadFiles_MaxDays() const
{
    return DownloadLimit(QxSettings::Get(*this, kRowISDownloadFiles_MaxDays));
}

bool TQxSite::UseISForm2mailForTopics() const
{
    return UseISForm2mail() && QxSettings::Get(*this, kRowUseISForm2mailForTopics);
}

bool TQxSite::UseISForm2mailForOrders() const
{
    return UseISForm2mail() && QxSettings::Get(*this, kRowUseISForm2mailForOrders);
}

bool TQxSite::UseISFormFiles() const
{
    return UseISForm2mail() && QxSettings::Get(*this, kRowUseISFormFiles);
}

bool TQxSite::UseISFormFilesByEmail() const
{
    return UseISFormFiles() && QxSettings::Get(*this, kRowUseISFormFilesByEmail);
}

bool TQxSite::UseISFormFilesUploaded() const
{
    return UseISFormFiles() && QxSettings::Get(*this, kRowUseISFormFilesUploaded);
}

bool TQxSite::UseISForm2mailSaveOrders() const
{
    return UseISForm2mailForOrders() && QxSettings::Get(*this, kRowUseISForm2mailSaveOrders);
}

bool TQxSite::UseISForm2mailRealtimeStock() const
{
    return UseISForm2mailForOrders() && QxSettings::Get(*this, kRowUseISForm2mailRealtimeStock);
}

bool TQxSite::OrderEmailAddURL() const
{
    return UseISForm2mailForOrders() && QxSettings::Get(*this, kRowOrderEmailAddURL);
}

void TQxSite::SetLastPublishedRealtimeStockStatus(const QString &Value)
{
    QX_COMPARE_FIRST(LastPublishedRealtimeStockStatus, LastPublishedRealtimeStockStatus(), Value)
    if (Value.isEmpty())
        QxSettings::Clear(*this, QxSettings::SiteBase(*this), kRowLastPublishedRealtimeStockStatus);
    else
        QxSettings::Write(*this, FXMLData.get(), kRowLastPublishedRealtimeStockStatus, Value);
    SetModified(true);
}

bool TQxSite::UseISMailingList() const
{
    if (QxSettings::Get(*this, kRowUseISMailingList))
        return true;
    // A subscribe pop-up that fills the site's own list needs the list's script.
    return UseSubscribePopup() && !IsLetrixUsed();
}

bool TQxSite::UseIServices() const
{
    return UseISBlog() || UseISForm2mail() || UseISMailingList() || UseISPoll();
}

bool TQxSite::UseIServiceData() const
{
    return UseISBlog() || UseISMailingList();
}

bool TQxSite::UseISBiz() const
{
    return UseISForm2mailForOrders();
}

bool TQxSite::HostHidePasswords() const
{
    return QxSettings::GetOr(
        *this, kRowHostHidePassword,
        QxMainServices().Settings().ReadBool(QStringLiteral("WebHost"), QStringLiteral("HidePassword"), true));
}

#include "settings/uqxRowsInfo.h"
static const QxSettings::TRowInfo kSiteHostRows[] = {
#include "model/rows/uqxSiteHost.def"
};
#include "model/uqxRowsEnd.h"

const QxSettings::TTable QxSettings::SiteHost{u"SiteHost", QxSettings::TBase::Site, kSiteHostRows};
