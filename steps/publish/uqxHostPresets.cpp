/*
 * Reads web-host presets from an INI list and replaces that list with a newer download.
 * FillHostList supplies the section names, and ReadHostPreset turns one of them into a preset. The
 * update runs from cheap checks to the user's consent and then the download, and it judges the new
 * text with the same FillHostList before it touches the stored file.
 */
#include "steps/publish/uqxHostPresets.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKLog.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsFiles.h"
#include "SharedUni/sNKUtilsHttp.h"
#include "SharedUni/sNKUtilsTextFile.h"
#include "locale/uqxTranslate.h"
#include "model/uqxDirectories.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>

using namespace Qt::StringLiterals;

// " YES " and "1" are on; "true", "on" and an empty value are off.
bool IsHostYes(const QString &value)
{
    const QString v = value.trimmed();
    return v.compare(u"yes"_s, Qt::CaseInsensitive) == 0 || v == u"1"_s;
}

THostPreset ReadHostPreset(TCustomIniFile &hosts, const QString &name)
{
    THostPreset p;
    p.name = name;
    const auto read = [&hosts, &name](const char *key, const QString &def = QString()) {
        return hosts.ReadString(name, QLatin1String(key), def);
    };
    p.ftp = read("FTP");
    p.site = read("SITE");
    p.web = read("WEB");
    // Without a LOGIN key the login is simply the customer's id.
    p.login = read("LOGIN", u"[ID]"_s);
    p.activate = read("ACTIVATE");
    p.support = read("SUPPORT");
    p.country = read("COUNTRY").trimmed().toUpper();
    p.iservcap = read("ISERVCAP");
    // Passive unless the list says 0, so a missing key means passive.
    p.passive = hosts.ReadInteger(name, u"PASSIVEFTP"_s, 1) != 0;
    p.ssl = IsHostYes(read("SSL"));
    const QString mode = read("FTPMODE").trimmed();
    // Blanks and case are ignored; a missing or unknown mode falls back to 0, plain FTP.
    p.ftpMode = mode.compare(u"ftps"_s, Qt::CaseInsensitive) == 0   ? 1
                : mode.compare(u"sftp"_s, Qt::CaseInsensitive) == 0 ? 2
                                                                    : 0;
    // The default goes through the same test, so a missing key means on here and off for
    // SUBDOMAIN.
    p.encodePassword = IsHostYes(read("ENCODEPWD", u"1"_s));
    p.subdomain = IsHostYes(read("SUBDOMAIN", u"no"_s));
    return p;
}

QStringList FillHostList(TCustomIniFile &hosts)
{
    QStringList names = hosts.ReadSections();
    names.removeIf([](const QString &name) { return name.contains(u'#'); });
    // Ignoring case puts "abc" before "Zed"; a plain comparison would list all capitals first.
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return names;
}

QString DefaultHostEntry(const QStringList &entries, const QString &uiLanguage)
{
    // Both comparisons are exact: "fr_FR" does not count as French here.
    if (uiLanguage == u"fr"_s && entries.contains(u"Free"_s))
        return u"Free"_s;
    return entries.isEmpty() ? QString() : entries.first();
}

QString HostEntryShownName(const QString &name)
{
    // "Alpha France (pro)" and "Alpha (pro)" both become "Alpha". The leading blank in the search
    // text keeps a name that starts with "France" whole.
    qsizetype cut = name.indexOf(u" France"_s);
    if (cut < 0)
        cut = name.indexOf(u" ("_s);
    return cut < 0 ? name : name.left(cut);
}

QString HostEntryText(const QString &name, const QString &countryName)
{
    return HostEntryShownName(name) + u" ("_s + countryName + u')';
}

bool IsCustomHostName(const QString &name)
{
    // The untranslated name is tested too, so it is recognised under every interface language.
    return name == _("<Customize>") || name == u"<Customize>"_s || name.startsWith(u"<Person"_s);
}

bool IsSubdomainHost(bool custom, const THostPreset &preset)
{
    return !custom && preset.subdomain;
}

// A download replaces our list only when it reads as one: an error page, a cut answer or an
// empty list would otherwise leave the wizard without presets.
static bool IsHostListText(const QByteArray &bytes)
{
    // Text of this kind has no NUL bytes, so one of them marks binary data.
    if (bytes.trimmed().isEmpty() || bytes.contains('\0'))
        return false;
    // The INI reader is given a file, so the bytes go through a temporary folder that is removed
    // when the function returns.
    QTemporaryDir scratch;
    if (!scratch.isValid())
        return false;
    const QString file = scratch.filePath(u"hosts13.ini"_s);
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
        return false;
    // Closing flushes the buffered bytes; the reader below opens the file by name.
    out.close();
    TMemIniFile ini(file);
    const QStringList sections = FillHostList(ini);
    // One section with a non-blank FTP value is enough.
    return std::any_of(sections.begin(), sections.end(), [&ini](const QString &section) {
        return !ini.ReadString(section, u"FTP"_s, QString()).trimmed().isEmpty();
    });
}

THostListUpdate UpdateHostList(const std::function<bool()> &askDownload, int timeoutMs)
{
    static const QString name = u"hosts13.ini"_s;
    if (!IsInternetAvailable(3000, false))
        return THostListUpdate::Offline;
    TProgramServices &services = ProgramServices();
    const QString url = MakerHomeAddress() + u"/download/"_s + name;
    const qint64 size = GetHTTPContentLength(url, timeoutMs);
    const QFileInfo current(services.MakerFileName(name));
    // Only the sizes are compared. With no local file, any positive size leads on to the question.
    if (size <= 0 || (current.exists() && size == current.size()))
        return THostListUpdate::UpToDate;
    // A missing callback counts as a refusal, so nothing is downloaded without consent.
    if (!askDownload || !askDownload())
        return THostListUpdate::Declined;
    QByteArray bytes;
    {
        TNKWaitCursor wait;
        const THTTPAnswer answer = HTTPGetAnswer(url, timeoutMs);
        if (!answer.succeeded() || answer.body.isEmpty())
            return THostListUpdate::Empty;
        // The list is stored as it came; its texts are ASCII host data.
        bytes = answer.body.toUtf8();
    }
    if (!IsHostListText(bytes)) {
        LogEvent(u"The host list downloaded from "_s + url +
                 u" is no host list; the previous one stays."_s);
        return THostListUpdate::Garbled;
    }
    TAtomicFileWriter writer(services.WritableDataDir() + name);
    // Each step runs only if the one before succeeded, so an incomplete write never reaches
    // Commit.
    if (!writer.Open() || !writer.Write(bytes) || !writer.Commit())
        return THostListUpdate::Failed;
    return THostListUpdate::Updated;
}
