#include "model/uqxSiteList.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKUtilsFiles.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/sNKUtilsTextFile.h"
#include "SharedUni/sNKXML.h"
#include "locale/sNKLocale.h"
#include "locale/uqxLocale.h"
#include "model/uqxMainServices.h"
#include "model/uqxSite.h"

#include <QFileInfo>

#include <stdexcept>

// The marker that an older site has already been taken over into this version.
static QString TakenOverMarker()
{
    return QStringLiteral("V%1_imported.txt").arg(ZANVO_VERSION_MAJOR);
}

static bool IsExistingFile(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

// One part of a stored date-time; false when it is missing or no number.
static bool DatePart(const QString &block, const QString &name, int &value)
{
    const QString text = CopyBetween(block, u'<' + name + u'>', QStringLiteral("</") + name + u'>');
    bool ok = false;
    value = text.trimmed().toInt(&ok);
    return ok;
}

// The display text of a stored date-time: the user's short date and long time. A date whose parts
// are missing or no valid date gives the empty text, so that the site is still listed.
static QString DisplayDate(const QString &block)
{
    if (block.isEmpty())
        return QString();
    int year, month, day, hour, minute, second;
    if (!DatePart(block, QStringLiteral("year"), year) ||
        !DatePart(block, QStringLiteral("month"), month) ||
        !DatePart(block, QStringLiteral("day"), day) ||
        !DatePart(block, QStringLiteral("hour"), hour) ||
        !DatePart(block, QStringLiteral("minute"), minute) ||
        !DatePart(block, QStringLiteral("second"), second))
        return QString();
    TDateTime dt = 0;
    if (!TryEncodeDateTime(year, month, day, hour, minute, second, 0, dt))
        return QString();
    // The user's short date and long time.
    return FormatDateTimeLCID(GetUserLCID(), QStringLiteral("ddddd tt"), dt);
}

TQxSiteMeta ReadSiteMeta(const QString &sitefile)
{
    TQxSiteMeta meta;
    meta.sitefile = sitefile;
    QString text;
    try {
        text = ReadTextFile(sitefile);
    } catch (const std::runtime_error &) {
        // One unreadable document must not keep the other sites from being listed: it is shown
        // without its values.
    }

    meta.title = TXMLTag::DecodeXMLEntities(GetTagBlock(text, QStringLiteral("title"), true));
    meta.siteUrl = GetTagBlock(text, QStringLiteral("remote_site"));
    meta.qxversion = GetTagBlock(text, QStringLiteral("qxversion"));
    meta.modifiedDate = DisplayDate(GetTagBlock(text, QStringLiteral("lastmodificationdate")));
    meta.pubDate = DisplayDate(GetTagBlock(text, QStringLiteral("lastpublicationdate")));
    meta.backup_name = GetTagBlock(text, QStringLiteral("lastarchivename"));
    meta.backup_password = GetTagBlock(text, QStringLiteral("backup_password"));
    meta.backup_comment = GetTagBlock(text, QStringLiteral("backup_comment"));

    const QString frameDir = ExtractFilePath(sitefile) + QStringLiteral("Data/_frame/");
    for (const char *picture : {"preview.jpg", "thumb.large.jpg", "thumb.jpg"}) {
        const QString candidate = frameDir + QLatin1String(picture);
        if (IsExistingFile(candidate)) {
            meta.previewFilename = candidate;
            break;
        }
    }
    return meta;
}

void TQxSiteMetaList::Clear()
{
    FItems.clear();
}

TQxSiteList::TQxSiteList(const QString &SearchPaths, bool ThisVersionSitesOnly)
    : FThisVersionSitesOnly(ThisVersionSitesOnly)
    , FSearchPaths(SearchPaths)
{
    if (FSearchPaths.isEmpty()) {
        TQxMainServices &main = QxMainServices();
        FSearchPaths = RemoveTextMarkers(main.Settings().ReadString(
            QStringLiteral("Sites Manager"), QStringLiteral("SearchPaths"), main.SitesDir()));
    }
    Refresh();
}

// The site document of a site folder (ending with "/") in the list's mode; empty when it has
// none.
static QString SiteFileOf(const QString &folder, bool thisVersionOnly)
{
    if (thisVersionOnly) {
        const QString file = folder + SiteFileNameForVersion(ZANVO_VERSION_MAJOR);
        return IsExistingFile(file) ? file : QString();
    }
    for (int major = ZANVO_VERSION_MAJOR - 1; major >= 1; --major) {
        const QString name = SiteFileNameForVersion(major);
        if (!name.isEmpty() && IsExistingFile(folder + name))
            return folder + name;
    }
    return QString();
}

void TQxSiteList::Refresh()
{
    Clear();
    QStringList folders = SplitTextLines(FSearchPaths);
    for (qsizetype i = folders.size() - 1; i >= 0; --i) {
        // An empty line names no folder, not the working folder.
        if (folders.at(i).isEmpty() || !QFileInfo(folders.at(i)).isDir())
            folders.removeAt(i);
        else
            folders[i] = IncludeTrailingBackslash(folders.at(i));
    }

    const QString marker = TakenOverMarker();
    for (const QString &folder : std::as_const(folders)) {
        QStringList subFolders;
        FindFiles(folder + u'*', &subFolders, faDirectory, true, true, true);
        for (const QString &subFolder : std::as_const(subFolders)) {
            const QString siteDir = subFolder + u'/';
            const QString sitefile = SiteFileOf(siteDir, FThisVersionSitesOnly);
            if (!sitefile.isEmpty() && !QFileInfo::exists(siteDir + marker))
                Add(ReadSiteMeta(sitefile));
        }
    }
}

TQxSiteMRU::TQxSiteMRU()
{
    Refresh();
    FTemplatesOnly = false;
}

void TQxSiteMRU::Refresh()
{
    Clear();
    QStringList lines;
    if (FTemplatesOnly)
        TQxSite::GetSitesTplList(lines);
    else
        lines = SplitTextLines(QxMainServices().GetMRU());

    for (const QString &sitefile : std::as_const(lines)) {
        if (!IsExistingFile(sitefile))
            continue;
        const bool isTemplate =
            QFileInfo::exists(ExtractFilePath(sitefile) + QStringLiteral("template.ini"));
        if (isTemplate == FTemplatesOnly)
            Add(ReadSiteMeta(sitefile));
    }
}
