/*
 * Turns plain values and a TQxSite into the texts, indexes and answers that the site lists, the
 * site home and the new-site dialog show. Nothing is kept between calls, and the site and the disk
 * are only read. On the site home, a Tag becomes an action, the action a side-menu entry, and the
 * entry an index into kSiteHomePages, which also leads back from page to entry. The folder text
 * and the name check for a new site share NewSiteDirname and WithSlash, so the folder shown is the
 * folder checked. The advice text takes the number of true advice conditions.
 */
#include "settings/uqxSiteHome.h"

#include "SharedUni/sNKUtilsNames.h"
#include "locale/uqxTranslate.h"
#include "media/uqxMediaLib.h"
#include "model/uqxSite.h"
#include "settings/uqxSettings.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>
#include <utility>

// Site entries

QString SiteEntryTitle(const QString &title, bool bSiteEmpty, bool bTemplate)
{
    QString text = title;
    // The marks are added before the blank test, so a template with an empty title shows its marks
    // with nothing between them, not "<no title>".
    if (!bSiteEmpty && bTemplate)
        text = QStringLiteral("   << ") + text + QStringLiteral(" >>");
    if (text.trimmed().isEmpty())
        text = _("<no title>");
    return text;
}

bool IsTemplateSiteFile(const QString &sitefile)
{
    // The disk is asked at each call, so the answer changes as soon as the file is added or
    // removed.
    return QFileInfo::exists(QFileInfo(sitefile).absolutePath() + QStringLiteral("/template.ini"));
}

// For example, "/home/u/Sites/a&b/site13.xml" with the sites folder "/home/u/Sites" gives "Zanvo
// Sites/a&&b/".
QString SiteEntryFolderText(const QString &sitefile, const QString &sitesDir)
{
    QString folder = sitefile;
    // The site file names of this version first, then of the older ones: the entry shows where
    // the site lies, whatever version wrote it. Only the file name is taken off, so that a folder
    // whose own name contains such a name is shown whole.
    static const char *const kSiteFileNames[] = {
        "site13.xml", "site12.xml", "site11.xml", "site10.xml", "site9.xml", "site8.xml",
        "site7.xml",  "site6.xml",  "site5.xml",  "site4.xml",  "site.xml"};
    for (const char *name : kSiteFileNames) {
        // The slash is part of the suffix, so a file such as "mysite.xml" is not taken for
        // "site.xml".
        const QString suffix = QLatin1Char('/') + QLatin1String(name);
        if (folder.endsWith(suffix, Qt::CaseInsensitive)) {
            // One character less than the suffix is cut, which keeps the slash: of "/site13.xml",
            // 11 characters long, 10 go.
            folder.chop(suffix.size() - 1);
            break;
        }
    }
    QString root = sitesDir;
    // The closing slash keeps "/home/u/Sites2/a/" from being taken as lying in "/home/u/Sites".
    if (!root.isEmpty() && !root.endsWith(QLatin1Char('/')))
        root += QLatin1Char('/');
    // The sites folder is replaced before the "&" are doubled: a sites folder with "&" in its
    // path must still be recognised.
    if (!root.isEmpty() && folder.contains(root))
        folder = QStringLiteral("Zanvo Sites/") + QString(folder).remove(root);
    return folder.replace(QLatin1Char('&'), QLatin1String("&&"));
}

int SiteIndexAfterDelete(bool bFormerSites, int count, int selected)
{
    // The count is the one before the delete, so fewer than two means that no entry is left to
    // select.
    if (bFormerSites && count < 2)
        return -1;
    return std::max(selected - 1, 0);
}

// Site home

TQxSiteHomeAction SiteHomeTagAction(int Tag, bool bSiteEmpty)
{
    // Tested before the Tag, so on an empty site even a Tag without an action leads to the wizard.
    if (bSiteEmpty)
        return TQxSiteHomeAction::NewSite;
    switch (Tag) {
    case 2:
        return TQxSiteHomeAction::Backup;
    case 3:
        return TQxSiteHomeAction::General;
    case 4:
        return TQxSiteHomeAction::NewSite;
    case 6:
        return TQxSiteHomeAction::Restore;
    case 7:
        return TQxSiteHomeAction::Git;
    default:
        return TQxSiteHomeAction::None;
    }
}

QString SiteHomeMenuEntry(TQxSiteHomeAction action)
{
    switch (action) {
    case TQxSiteHomeAction::General:
        return QStringLiteral("nklGeneral");
    case TQxSiteHomeAction::Backup:
        return QStringLiteral("nklBackup");
    case TQxSiteHomeAction::Restore:
        return QStringLiteral("nklRestore");
    case TQxSiteHomeAction::Git:
        return QStringLiteral("nklGit");
    // These two have no side-menu entry and leave the switch for the empty text below. A new
    // action needs a case here if it is to mark an entry.
    case TQxSiteHomeAction::None:
    case TQxSiteHomeAction::NewSite:
        break;
    }
    return {};
}

// The inner pages in page order, and the side-menu entry that shows each.
static const std::pair<const char *, const char *> kSiteHomePages[] = {
    {"tabGeneral", "nklGeneral"}, {"tabBackup", "nklBackup"}, {"tabRestore", "nklRestore"},
    {"tabUSB", "nklUSB"},         {"tabGIT", "nklGit"},
};

int SiteHomePageIndex(const QString &menuEntry)
{
    // The prefix is compared with case, the rest of the name without. As the first three
    // characters are cut off unseen below, an entry with another prefix could otherwise match a
    // page.
    if (!menuEntry.startsWith(QLatin1String("nkl")))
        return -1;
    const QString page = QStringLiteral("tab") + menuEntry.mid(3);
    for (int i = 0; i < int(std::size(kSiteHomePages)); ++i)
        if (page.compare(QLatin1String(kSiteHomePages[i].first), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString SiteHomeMenuEntryOfPage(int pageIndex)
{
    // The -1 that SiteHomePageIndex gives for an unknown entry can be passed in directly and
    // yields the empty text.
    if (pageIndex < 0 || pageIndex >= int(std::size(kSiteHomePages)))
        return {};
    return QLatin1String(kSiteHomePages[pageIndex].second);
}

bool SiteHomePageRefusedWhilePublishing(int pageIndex)
{
    // Relies on the order of kSiteHomePages: 0 and 1, the summary and the backup, stay open, while
    // 2 to 4 are refused. Moving a page in that table changes what is refused here.
    return pageIndex > 1;
}

bool SiteHomeDate(const TQxSite &site, TQxSiteHomeDate which, TDateTime &value)
{
    const auto &row = which == TQxSiteHomeDate::LastPublication ? TQxSite::kRowLastPublicationDate
                      : which == TQxSiteHomeDate::LastBackup    ? TQxSite::kRowLastBackupDate
                                                                : TQxSite::kRowLastModificationDate;
    // Asked separately from the value, so that the caller can tell a site without a date from one
    // that has a date stored.
    const bool bStored = QxSettings::IsStored(site, QxSettings::SiteBase(site), row);
    value = bStored ? QxSettings::Get(site, row) : 0;
    return bStored;
}

// New site name and folder

static QString WithSlash(const QString &path)
{
    // An empty path would become "/", the root of the file system, so callers test for an empty
    // path first.
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

QString NewSiteDirname(const QString &name)
{
    return MakeWebSafeName(name, QString());
}

QString NewSiteFolderText(const QString &rootPath, const QString &name)
{
    if (rootPath.isEmpty())
        return {};
    const QString dirname = NewSiteDirname(name);
    // A name that leaves nothing usable shows the root folder alone, not the root with a second
    // slash.
    return WithSlash(rootPath) + (dirname.isEmpty() ? QString() : WithSlash(dirname));
}

// The name is tested first, then whether a root was chosen, and only then the disk. The first
// failure decides the status and the message.
TQxNewSiteNameCheck CheckNewSiteName(const QString &name, const QString &rootPath)
{
    TQxNewSiteNameCheck check;
    check.Dirname = NewSiteDirname(name);
    check.RootPath = rootPath;
    // Returns a copy of the result as filled so far, so a refusal for the name carries a Dirname
    // that has no closing slash yet.
    const auto refuse = [&check](TQxNewSiteNameCheck::TStatus status, const QString &message) {
        check.Status = status;
        check.Message = message;
        return check;
    };
    // The web-safe form keeps ".": a name of dots would name the folder itself or its parent,
    // and one starting with "." a hidden folder that the sites lists never show.
    if (check.Dirname.isEmpty() || check.Dirname.startsWith(QLatin1Char('.')))
        return refuse(TQxNewSiteNameCheck::EmptyName, _("Please enter a name for your web site"));
    // Lower case is used for the test only: "DefaultV2" is refused too, while an accepted name
    // keeps its capitals.
    if (check.Dirname.toLower().startsWith(QLatin1String("defaultv")))
        return refuse(
            TQxNewSiteNameCheck::ReservedName,
            _("Names starting with \"defaultv\" are reserved, please choose a different name"));
    check.Dirname = WithSlash(check.Dirname);
    // An empty root stays empty, so that the next test can still recognise it.
    if (!check.RootPath.isEmpty())
        check.RootPath = WithSlash(check.RootPath);
    if (check.RootPath.isEmpty())
        return refuse(TQxNewSiteNameCheck::NoRootPath,
                      _("Please select a location where to save your web site data"));
    if (!QFileInfo(check.RootPath).isDir())
        return refuse(TQxNewSiteNameCheck::RootMissing,
                      _("Directory \"%s\" is not accessible. Please check your drive and "
                        "reselected a directory.")
                          .replace(QLatin1String("%s"), check.RootPath));
    // A file of that name blocks the folder as much as a folder does.
    if (QFileInfo::exists(check.RootPath + check.Dirname.chopped(1)))
        return refuse(
            TQxNewSiteNameCheck::FolderExists,
            _("A directory already exists with this name. Please enter another website name."));
    // The status is still Ok and the message empty. Nothing has been created on disk: that is left
    // to the caller.
    return check;
}

// Advice counter

std::array<bool, 14> SiteAdviceConditions(const TQxSite &site, TDateTime now)
{
    // Whole days, as the optimizer counts the age of the last picture optimisation.
    const double days = std::floor(std::abs(now - site.LastImgOptimDate()) + 0.5 / 86400000.0);
    // A modified library holds back the advice on picture optimisation, however old the last run
    // is. Without a library only the age counts: 29.9 days are floored to 29 and give no advice,
    // 30 days do.
    const bool bMediaModified = site.FMediaLib && site.FMediaLib->FModified;
    return {
        !site.GetTopicsWithoutFilename().isEmpty(),
        !site.GetTopicsWithoutMetaTitle().isEmpty(),
        !site.GetTopicsWithoutMetaDescr().isEmpty(),
        !site.GetTopicsWithoutAltOnImages().isEmpty(),
        !site.UseSitemap(),
        days >= 30 && !bMediaModified,
        !site.GetMenuOptimizations().isEmpty(),
        site.GoogleDiagMethod() == 0,
        site.GoogleAnalyticsCode().isEmpty() && site.GoogleUACode().isEmpty(),
        !site.RobotsAuto() && !QFileInfo::exists(site.FDirData + QStringLiteral("robots.txt")),
        !site.GetExternalURLs(true, true).isEmpty(),
        !site.UseRSS(),
        !site.UseErrorPages(),
        !site.EncryptEmails(),
    };
}

int SiteAdviceCount(const TQxSite &site, TDateTime now)
{
    int count = 0;
    // All conditions are worked out afresh at each call, including the topic checks, as no result
    // is kept here.
    for (bool advised : SiteAdviceConditions(site, now))
        count += advised ? 1 : 0;
    return count;
}

QString SiteAdviceText(int count)
{
    if (count > 0)
        return QString::number(count) + QLatin1Char(' ') + _("advice");
    return _("Your website seems to be fully optimized !");
}
