/*
 * Gathers facts about the computer and the current site, builds a support request and sends it,
 * and prepares support searches. Facts about the computer come through a provider, so the report
 * can also be built from other values than the real system's. TQxSupportBodyParts carries report,
 * log and PHP lines to SupportBody, which writes the text to send, and to SupportWhatIsSent, which
 * lists them for reading. BuildSupportRequest settles on GET or POST, and SendSupportRequest
 * follows that choice.
 */
#include "steps/contacts/uqxSupportReport.h"

#include "SharedUni/sNKCypher.h"
#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKSysInfo.h"
#include "SharedUni/sNKUtilsFiles.h"
#include "SharedUni/sNKUtilsHttp.h"
#include "SharedUni/sNKUtilsOS.h"
#include "model/uqxMainServices.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLocale>
#include <QRegularExpression>
#include <QScreen>
#include <QStorageInfo>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

const QString kCRLF = u"\r\n"_s;
const QString kInvalidLine = u"[STRING WITH INVALID CHARS]"_s;

QString ByteSize(qint64 bytes)
{
    return FormatByteSize(bytes, u"bytes"_s, u"KB"_s, u"MB"_s, u"GB"_s);
}

QString WebHostSetting(const QString &key, const QString &def = QString())
{
    return QxMainServices().Settings().ReadString(u"WebHost"_s, key, def);
}

// The lines of a text file as the user's editors would show them; none for a missing file.
QStringList FileLines(const QString &fileName)
{
    // An empty file gives an empty list as well. Only one line break is dropped at the end, so a
    // text ending in two keeps an empty last line.
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(file.readAll());
    text.replace(u"\r\n"_s, u"\n"_s);
    if (text.endsWith(u'\n'))
        text.chop(1);
    if (text.isEmpty())
        return {};
    return text.split(u'\n');
}

bool HoldsControlChar(const QString &line)
{
    // Codes below 32 and 127 count, tab included; CR and LF do not, and FileLines can leave a lone
    // CR inside a line.
    for (const QChar c : line)
        if ((c.unicode() < 32 && c != u'\r' && c != u'\n') || c.unicode() == 127)
            return true;
    return false;
}

} // namespace

// The real provider

bool TQxSystemSupportInfo::UnderWine() const
{
    return IsRunningOnWine();
}

QString TQxSystemSupportInfo::OSDescription() const
{
    return GetOSDescription();
}

QString TQxSystemSupportInfo::LanguageCode() const
{
    // The locale name has the form "de_AT": the part before "_" is the language, the part after it
    // the country. The name "C" has no "_", so its country is empty.
    return QLocale::system().name().section(u'_', 0, 0);
}

QString TQxSystemSupportInfo::CountryCode() const
{
    return QLocale::system().name().section(u'_', 1, 1);
}

int TQxSystemSupportInfo::ScreenWidth() const
{
    // Without a primary screen, the size and the colour depth are reported as 0.
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->size().width() : 0;
}

int TQxSystemSupportInfo::ScreenHeight() const
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->size().height() : 0;
}

int TQxSystemSupportInfo::ColorBits() const
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->depth() : 0;
}

QString TQxSystemSupportInfo::ProcessorName() const
{
    return GetProcessorName();
}

qint64 TQxSystemSupportInfo::TotalMemory() const
{
    // Multiline mode lets "^" match at the start of any line of the file. The captured figure is
    // in kB: 16000000 becomes 16384000000 bytes.
    static const QRegularExpression total(u"^MemTotal:\\s+(\\d+)\\s*kB"_s,
                                          QRegularExpression::MultilineOption);
    QFile file(u"/proc/meminfo"_s);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QRegularExpressionMatch match = total.match(QString::fromLatin1(file.readAll()));
    return match.hasMatch() ? match.captured(1).toLongLong() * 1024 : 0;
}

qint64 TQxSystemSupportInfo::FreeHomeBytes() const
{
    const QStorageInfo storage(QDir::homePath());
    return storage.isValid() ? storage.bytesFree() : 0;
}

QString TQxSystemSupportInfo::BrowserName() const
{
    return GetAssociatedProgramVersionInfo(u".htm"_s).Filename;
}

QString TQxSystemSupportInfo::BrowserVersion() const
{
    return GetAssociatedProgramVersionInfo(u".htm"_s).ProductVersion;
}

QString TQxSystemSupportInfo::MailClient() const
{
    return GetDefaultMailClient(0);
}

QString TQxSystemSupportInfo::Antivirus() const
{
    return GetAntivirusList().trimmed();
}

QString TQxSystemSupportInfo::ComputerName() const
{
    return GetComputerNameText();
}

QString TQxSystemSupportInfo::UserName() const
{
    return GetUserNameText();
}

qint64 TQxSystemSupportInfo::FolderSize(const QString &folder) const
{
    return GetFolderSize(folder);
}

// The report

QString GetSupportSystemReport(const TQxSupportInfoProvider &info, const TQxSite *site,
                               const QString &sitesDir)
{
    QString language = info.LanguageCode();
    // "no" stands for Norwegian as a whole; the report names its written form Bokmål, "nb".
    if (language == u"no"_s)
        language = u"nb"_s;
    QStringList lines;
    lines << (info.UnderWine() ? u"Wine/"_s : QString()) + info.OSDescription() + u" ("_s +
                 language + u'_' + info.CountryCode() + u", "_s +
                 QString::number(info.ScreenWidth()) + u'x' + QString::number(info.ScreenHeight()) +
                 u':' + QString::number(info.ColorBits()) + u')';
    lines << info.ProcessorName() + u" (RAM="_s + ByteSize(info.TotalMemory()) + u" / C="_s +
                 ByteSize(info.FreeHomeBytes()) + u')';
    lines << info.BrowserName() + u" ("_s + info.BrowserVersion() + u")"_s + u" / "_s +
                 info.MailClient() + u" / "_s + info.Antivirus();
    lines << u"--"_s;
    // Without a site the report ends after the "--" line.
    if (site) {
        lines << u"SITESIZE="_s + ByteSize(info.FolderSize(site->FDirData)) + u'/' +
                     ByteSize(info.FolderSize(site->FDirOutput));
        // The closing slashes go first, then the common sites folder is cut off: with
        // "/home/u/Sites/" as that folder, "/home/u/Sites/Shop/" becomes "Shop". A site kept
        // elsewhere shows its complete path.
        QString folder = site->FDirRoot;
        while (folder.endsWith(u'/'))
            folder.chop(1);
        if (!sitesDir.isEmpty() && folder.startsWith(sitesDir))
            folder = folder.mid(sitesDir.size());
        lines << u"SITEDIR="_s + info.ComputerName() + u'/' + info.UserName() + u'/' + folder;
        // Host name, empty-remote flag and login are read from the site's rows, with the
        // program-wide "WebHost" settings as their defaults.
        lines << u"HOST="_s +
                     QxSettings::GetOr(*site, TQxSite::kRowHostName, WebHostSetting(u"HostName"_s));
        lines << u"PHP="_s + site->PHPVersion();
        lines << u"FTP="_s + site->HostFTPServer();
        lines << u"URL="_s + site->RemoteSite();
        const bool emptyDefault =
            QxMainServices().Settings().ReadBool(u"WebHost"_s, u"EmptyRemote"_s, false);
        lines << u"EMPTY="_s + (QxSettings::GetOr(*site, TQxSite::kRowHostEmptyRemote, emptyDefault)
                                    ? u"-1"_s
                                    : u"0"_s);
        lines << u"LOGIN="_s + QxSettings::GetOr(*site, TQxSite::kRowHostLogin,
                                                 WebHostSetting(u"LOGIN"_s, u"[ID]"_s));
    }
    // Each line gets its CR LF, the last one included; SupportWhatIsSent counts on that end to put
    // FORUMID on a line of its own, while SupportBody takes it off before splitting.
    QString report;
    for (const QString &line : lines)
        report += line + kCRLF;
    return report;
}

QString GetSupportSystemReport()
{
    const TQxSystemSupportInfo info;
    QString sitesDir = QxMainServices().SitesDir();
    return GetSupportSystemReport(info, QxMainServices().FCurrentSite, sitesDir);
}

// The request

QString SupportSubject(const QString &uiLanguage, const QString &version, bool underWine,
                       bool portable, const QString &subject)
{
    return u"ZANVO "_s + uiLanguage.toUpper() + u'.' + version +
           (underWine ? u" (Wine)"_s : QString()) + (portable ? u" (portable)"_s : QString()) +
           u" - "_s + subject.trimmed();
}

QStringList SupportLogTail(const QString &logFile, int count)
{
    QStringList lines = FileLines(logFile);
    // Cutting comes before checking, so only the lines kept are examined. A line with a control
    // character is replaced whole, and the number of lines stays the same.
    if (lines.size() > count)
        lines = lines.mid(lines.size() - count);
    for (QString &line : lines)
        if (HoldsControlChar(line))
            line = kInvalidLine;
    return lines;
}

QStringList SupportPhpInfoLines(const QString &phpInfoFile)
{
    // One of these words anywhere in a line, in upper or lower case, drops the whole line, so one
    // about a "keyboard" goes too.
    static const QRegularExpression secret(u"pass|pw|secret|token|key"_s,
                                           QRegularExpression::CaseInsensitiveOption);
    QStringList kept;
    for (const QString &line : FileLines(phpInfoFile))
        if (!secret.match(line).hasMatch())
            kept << line;
    return kept;
}

QString SupportBody(const TQxSupportBodyParts &parts)
{
    // Lines of "--" part the sections: details, report with forum id, log and, when there are such
    // lines, PHP. The mark before the log is written even without log lines.
    QString body = u"--"_s + kCRLF;
    QString details = parts.Details;
    details.replace(u"\r\n"_s, u"\n"_s);
    for (const QString &line : details.split(u'\n'))
        body += line + kCRLF;
    body += kCRLF;
    body += u"--"_s + kCRLF;
    QString report = parts.Report;
    if (report.endsWith(kCRLF))
        report.chop(2);
    for (const QString &line : report.split(kCRLF))
        body += line + kCRLF;
    body += kCRLF;
    body += u"FORUMID="_s + parts.ForumId + kCRLF;
    if (parts.HasAffiliate)
        body += u"Affiliate="_s + (parts.Affiliate ? u"1"_s : u"0"_s) + kCRLF;
    body += u"--"_s + kCRLF;
    for (const QString &line : parts.LogLines)
        body += line + kCRLF;
    if (!parts.PhpInfoLines.isEmpty()) {
        body += u"--"_s + kCRLF;
        for (const QString &line : parts.PhpInfoLines)
            body += line + kCRLF;
        body += kCRLF;
    }
    // Takes out the CRs of the breaks written above and lone ones in the details or the log, so
    // that the body leaves with bare LFs.
    body.remove(u'\r');
    return body;
}

QString SupportWhatIsSent(const TQxSupportBodyParts &parts)
{
    // The user's details are left out here. The other sections follow SupportBody, so a section
    // added there belongs here too.
    QString text = parts.Report;
    text.remove(u'\r');
    text += u"FORUMID="_s + parts.ForumId + u'\n';
    if (parts.HasAffiliate)
        text += u"Affiliate="_s + (parts.Affiliate ? u"1"_s : u"0"_s) + u'\n';
    text += u"--\n"_s;
    for (const QString &line : parts.LogLines)
        text += line + u'\n';
    if (!parts.PhpInfoLines.isEmpty()) {
        text += u"--\n"_s;
        for (const QString &line : parts.PhpInfoLines)
            text += line + u'\n';
    }
    return text;
}

const QString kSupportCertSalt1 = u"PmwuXhJcVbnLqoYtRkE"_s;
const QString kSupportCertSalt2 = u"KtWbNyhoQcGvXjmLpsUd"_s;

QString SupportCert(const QString &from, const QString &salt1, const QString &salt2)
{
    return MD5Hex(salt1 + from + salt2);
}

QString SupportCertFromSettings(const QString &from)
{
    TCustomIniFile &settings = ProgramServices().Settings();
    return SupportCert(from, settings.ReadString(u"Support"_s, u"CertSalt1"_s, kSupportCertSalt1),
                       settings.ReadString(u"Support"_s, u"CertSalt2"_s, kSupportCertSalt2));
}

TQxSupportRequest BuildSupportRequest(const QString &makerHome, const QString &from,
                                      const QString &subject, const QString &body,
                                      const QString &cert)
{
    QString host = makerHome;
    // Only the host is kept of the home address. The scheme has to go first, otherwise the cut at
    // the first "/" would leave just "https:".
    if (const qsizetype scheme = host.indexOf(u"://"_s); scheme >= 0)
        host = host.mid(scheme + 3);
    host = host.section(u'/', 0, 0);
    TQxSupportRequest request;
    request.Script = u"https://"_s + host + u"/scripts/zanvo/qxsupport.php"_s;
    // Fields and Address hold the same five values, for POST and GET; a change in one has to be
    // made in the other.
    request.Fields = {{u"u"_s, u"1"_s},
                      {u"from"_s, from},
                      {u"subject"_s, subject},
                      {u"body"_s, body},
                      {u"cert"_s, cert}};
    request.Address = request.Script + u"?u=1&from="_s + URLEncodeUTF8(from) + u"&subject="_s +
                      URLEncodeUTF8(subject) + u"&body="_s + URLEncodeUTF8(body) + u"&cert="_s +
                      cert;
    // The length is that of the encoded address, where one "ü" counts as the six characters
    // "%C3%BC". A length equal to the limit still goes by GET.
    request.Post = request.Address.size() > kSupportMaxGetLength;
    return request;
}

bool SendSupportRequest(const TQxSupportRequest &request)
{
    // The answer is one word; a larger body is no answer of the support script.
    const THTTPAnswer answer =
        request.Post ? HTTPPostForm(request.Script, request.Fields, kSupportTimeoutMs)
                     : HTTPGetAnswer(request.Address, kSupportTimeoutMs, {}, 64 * 1024);
    // Success in HTTP is not enough: a body other than OK, blanks around it aside, counts as a
    // failure.
    return answer.succeeded() && answer.body.trimmed() == u"OK"_s;
}

QString SecureSiteAddress(const QString &address)
{
    QString secure = address;
    // An address already starting with "https:" does not match there, since an "s" stands before
    // the colon, and keeps its scheme.
    if (const qsizetype at = secure.indexOf(u"http:"_s); at >= 0)
        secure.replace(at, 5, u"https:"_s);
    return secure;
}

// The search

QString EscapeSearchQuery(const QString &query)
{
    QString escaped;
    for (const QChar c : query) {
        // Each character is replaced by itself, so runs are not merged: 50% "sale" becomes
        // 50+++sale+.
        if (c == u'\'')
            escaped += u"%27"_s;
        else if (c == u'"' || c == u' ' || c == u'%' || c == u'&' || c == u'?')
            escaped += u'+';
        else
            // "#" would end the query, and other characters need their bytes written out.
            escaped += QString::fromLatin1(QUrl::toPercentEncoding(c, "!$()*,;=:@/+"));
    }
    return escaped;
}

QStringList AddSearchToHistory(const QStringList &history, const QString &query, bool *isNew)
{
    QStringList list = history;
    const qsizetype known = list.indexOf(query);
    if (isNew)
        *isNew = known < 0;
    // Removing before prepending moves a known query to the front instead of listing it twice: "b"
    // added to a, b, c gives b, a, c.
    if (known >= 0)
        list.removeAt(known);
    list.prepend(query);
    while (list.size() > kSupportHistorySize)
        list.removeLast();
    return list;
}
