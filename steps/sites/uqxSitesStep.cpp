/*
 * Holds the decisions of the sites step as plain functions on counts, strings and paths, so they
 * can be called without a window. The list rules build on SameSiteFile, the captions are made by
 * replacing version marks in translated texts, and the folder rules look at the disk. The settings
 * functions go through the main services. The only state kept here is the hook that can stand in
 * for starting a process.
 */
#include "steps/sites/uqxSitesStep.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKUtilsFiles.h"
#include "locale/uqxTranslate.h"
#include "model/uqxMainServices.h"
#include "model/uqxSiteLock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

using namespace Qt::StringLiterals;

TQxSitesActivation SitesActivation(int formerCount, int recentCount, bool onlyRecentIsEmptySite,
                                   int Tag)
{
    TQxSitesActivation result;
    result.ShowFormerSites = recentCount == 0 && formerCount > 0;
    result.ShowChoice = formerCount > 0;
    // A first start with the fresh default site as the only site goes on to the site home,
    // which starts the new-site wizard. A user who came to pick another site (Tag 99) stays:
    // sending them back would leave no way to open a site file that is in no list.
    result.Tag =
        Tag != 99 && formerCount == 0 && recentCount == 1 && onlyRecentIsEmptySite ? 1 : Tag;
    // Reads the rewritten Tag, not the argument. With no former sites, one recent entry that is an
    // empty site and Tag 0, the Tag becomes 1 and Cancel is shown.
    result.ShowCancel = result.Tag == 1 || result.Tag == 99;
    return result;
}

bool SameSiteFile(const QString &a, const QString &b)
{
    // An empty name matches nothing, not even another empty one; otherwise an entry without a file
    // would pass for the open site when none is open.
    return !a.isEmpty() && a.compare(b, Qt::CaseInsensitive) == 0;
}

int SiteEntryToSelect(const QStringList &sitefiles, const QString &openSiteFile)
{
    if (sitefiles.isEmpty())
        return -1;
    for (int i = 0; i < sitefiles.size(); ++i)
        if (SameSiteFile(sitefiles.at(i), openSiteFile))
            return i;
    return 0;
}

int CappedSiteIndex(int remembered, int count)
{
    if (remembered < 0)
        return -1;
    // A remembered 4 with 3 entries gives 2. With no entries the result is -1, which again means
    // no selection.
    return std::min(remembered, count - 1);
}

QString ImportChoiceCaption(const QString &translated)
{
    QStringList middle;
    for (int n = 4; n <= 11; ++n)
        middle << u"V%1"_s.arg(n);
    // V5 must be replaced first. The list put in for V4 runs from V4 to V11 and contains V5
    // itself, which the other order would turn into V12. "V4 or V5" becomes "V4, V5, ... V11 or
    // V12".
    return QString(translated).replace(u"V5"_s, u"V12"_s).replace(u"V4"_s, middle.join(u", "_s));
}

QString OpenChoiceCaption(const QString &translated)
{
    return QString(translated).replace(u"V6"_s, u"V13"_s);
}

QString SiteMenuCaption(const QString &command, const QString &lineText)
{
    if (lineText.isEmpty())
        return command;
    return command + u" \""_s + lineText + u'"';
}

QString SiteEntryVersionText(const QString &qxversion)
{
    return qxversion.isEmpty() ? _("Zanvo V3 or earlier") : u"Zanvo "_s + qxversion;
}

QString SiteDeleteQuestion(const QString &lineText, bool bFormerSites, const QString &sitefile)
{
    QString question = _("Do you want to permanently delete all the data of the website \"%s\" ?");
    // Replaced as plain text, so a percent sign within the site's own title is left as it is.
    question.replace(u"%s"_s, lineText);
    const QString backup = QFileInfo(sitefile).absolutePath() + u"/Backup"_s;
    if (bFormerSites && QFileInfo(backup).isDir() && !IsFolderEmpty(backup))
        question +=
            u"\n\n"_s + _("If you confirm, your website and its local backups will be lost.");
    return question;
}

bool SiteFolderMayBeDeleted(const QString &sitefile, const QString &sitesDir)
{
    // Resolves links and ".." so that two spellings of one folder compare equal; a folder that
    // does not exist gives an empty string. The closing slash makes the prefix test below work on
    // whole names: "/a/site/" is no prefix of "/a/sites/", while "/a/" is.
    const auto canonical = [](const QString &folder) {
        const QString path = QFileInfo(folder).canonicalFilePath();
        return path.isEmpty() || path.endsWith(u'/') ? path : path + u'/';
    };
    const QString folder = canonical(QFileInfo(sitefile).absolutePath());
    // A folder that cannot be resolved, or the root itself, is refused before any comparison.
    if (folder.isEmpty() || folder == u"/"_s)
        return false;
    const QString sites = canonical(sitesDir);
    // The sites folder starts with the site's folder when both are the same or when the site's
    // folder holds it. A site in a subfolder is longer than the sites folder and passes.
    return sites.isEmpty() || !sites.startsWith(folder);
}

QString SitePreviewPage(const QString &sitefile)
{
    return QFileInfo(sitefile).absolutePath() + u"/Preview/index.html"_s;
}

bool ReadSortMRU()
{
    return QxMainServices().Settings().ReadBool(u"General"_s, u"SortMRU"_s, false);
}

void WriteSortMRU(bool value)
{
    QxMainServices().Settings().WriteBool(u"General"_s, u"SortMRU"_s, value);
}

QString ReadRestoreFromPath()
{
    return QxMainServices().Settings().ReadString(u"RestoreFrom"_s, u"Path"_s, QString());
}

// A static inside the function is built on first use, so the hook exists however early it is set.
static TQxStartDetached &StartDetachedHook()
{
    static TQxStartDetached hook;
    return hook;
}

void SetStartDetached(TQxStartDetached start)
{
    StartDetachedHook() = std::move(start);
}

bool StartSiteInstance(const QString &sitefile)
{
    const QString program = QCoreApplication::applicationFilePath();
    const QStringList arguments = BuildParamList(sitefile);
    // An empty function tests false, which is how clearing the hook brings back the real start.
    if (const TQxStartDetached &hook = StartDetachedHook())
        return hook(program, arguments);
    return QProcess::startDetached(program, arguments);
}
