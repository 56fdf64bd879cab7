#pragma once

// The rules of the publish options that need no window: the duration texts of the publish step,
// the destination guard and the emptying of a local export folder, the name of the archive made
// after a publication, and the sitemap announcement to the search engines (addresses, request
// header and how the engine's answer is shown).

#include <QString>
#include <QStringList>

class TQxPublishOptions
{
public:
    // "1 minute 5 seconds", "2 days 7 hours 33 minutes"; with bHideShort, empty below an hour.
    static QString FormatDuration(qint64 seconds, bool bHideShort);
    // A span in days, to the nearest second.
    static QString FormatTimeSpan(double span);

    // Local export. The folders that an export must never empty: what it would wipe holds the
    // system, the user's files, the sites or the program.
    struct TProtectedFolders
    {
        QString home;
        QString sites;
        QString site;
        QStringList program; // the program folder, its data folder, its writable data folder
    };
    // Empty when the folder may receive an export; otherwise the reason, for the user. Refused:
    // "/", the home folder and any folder above a protected one, and any folder inside the
    // sites, site or program folders. Links are resolved before comparing.
    static QString ExportDestinationRefusal(const QString &folder, const TProtectedFolders &keep);
    // The export warns before emptying a folder whose files total more than this.
    static constexpr qint64 kExportQuietBytes = 100;
    // Removes everything inside the folder, the folder itself kept. A link is removed as a link:
    // nothing outside the folder is ever touched. False when something could not be removed.
    static bool EmptyExportFolder(const QString &folder);

    // The archive of the backup after a publication: folder (a final "/" added when missing) +
    // name + ".wga"; with keepBoth and that file present, the first free name(n).wga from 1.
    static QString BackupArchivePath(const QString &folder, const QString &name, bool keepBoth);

    // Sitemap announcement.
    enum class TEngine { Google, Bing };
    // The engine's ping address up to its query value, from the maker's file [Sitemap] "Google"
    // or "Bing", else the engine's own.
    static QString PingBase(TEngine engine, const QString &makerFile);
    // The site's sitemap: the address with one "/" before "sitemap.xml".
    static QString SitemapAddress(const QString &siteURL);
    // The ping request: base + the sitemap address encoded as a query value.
    static QString PingAddress(const QString &pingBase, const QString &sitemapAddress);
    // The Accept-Language of the interface language; empty for English.
    static QString AcceptLanguage(const QString &uiLanguage);
    // The engine's answer as the message shows it: the text of its body (of the whole answer
    // without one), without tags or line feeds, HTML-escaped, its first "http://" and first
    // "https://" addresses made links.
    static QString SitemapAnswerText(const QString &body);
    // The whole message. Only a 2xx answer is told as a success; any other names the failure
    // (error) and still shows what the engine said.
    static QString SitemapMessage(bool succeeded, const QString &error, const QString &answerText,
                                  const QString &engineLabel);
    static constexpr int kSitemapTimeoutMs = 30000;
};
