// What goes into the head of every page and how browsers treat the site, and a few publishing
// switches.
#include "model/uqxSite.h"

#include "SharedUni/sNKXML.h"
#include "media/uqxMediaLib.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"
#include "settings/uqxSettings.h"

#include <QFileInfo>

#include "settings/uqxRowsDefine.h"
#include "model/rows/uqxSiteHead.def"
#include "model/uqxRowsEnd.h"

// The stored picture of an icon that covers 1600 pixels; empty without one.
static QString iconPath(const TQxSite &site, const QString &mediaUID, bool bRel)
{
    if (mediaUID.isEmpty() || !site.FMediaLib)
        return QString();
    return bRel ? site.FMediaLib->GetMediaRelPath(mediaUID, 1600, false)
                : site.FMediaLib->GetMediaFullPath(mediaUID, 1600, false, false);
}

// Imports the picture as the icon, or removes the icon when there is no such file.
static void setIcon(TQxSite &site, const QxSettings::TRow<QxSettings::TKind::String> &row,
                    const QString &iconFilename, int maxExtent)
{
    if (!iconFilename.isEmpty() && QFileInfo(iconFilename).isFile()) {
        // A site opened without its data has no library to import into: the icon stays.
        if (!site.FMediaLib)
            return;
        const QString uid = site.FMediaLib->AddMedia(iconFilename, QString(), QString(), QString(),
                                                     QString(), maxExtent);
        QxSettings::Set(site, row, uid);
        return;
    }
    site.FXMLData->DeleteTag(row.Element);
    site.SetModified(true);
}

QString TQxSite::GetFaviconPath(bool bRel) const
{
    return iconPath(*this, QxSettings::Get(*this, kRowFavicon), bRel);
}

void TQxSite::SetFavicon(const QString &iconFilename)
{
    setIcon(*this, kRowFavicon, iconFilename, 32);
}

QString TQxSite::GetFaviconExPath(bool bRel) const
{
    return iconPath(*this, QxSettings::Get(*this, kRowFaviconEx), bRel);
}

void TQxSite::SetFaviconEx(const QString &iconFilename)
{
    setIcon(*this, kRowFaviconEx, iconFilename, 144);
}

// Only the program writes the step, but a hand-edited document must not stop page generation:
// anything but a positive whole number reads as the default.
int TQxSite::ItemNavStep() const
{
    bool ok = false;
    const int step = QxSettings::Get(*this, kRowItemNavStep).trimmed().toInt(&ok);
    return ok && step >= 1 ? step : 10;
}

void TQxSite::SetItemNavStep(int Value)
{
    QxSettings::Set(*this, kRowItemNavStep, QString::number(Value < 1 ? 10 : Value));
}

void TQxSite::GetMenuGroupList(QStringList &list) const
{
    list.clear();
    if (!FTopicList)
        return;
    for (const TQxTopic *topic : FTopicList->Topics()) {
        const QString name = topic->TopicGroupName().trimmed();
        if (!name.isEmpty() && !list.contains(name, Qt::CaseInsensitive))
            list.append(name);
    }
}

#include "settings/uqxRowsInfo.h"
static const QxSettings::TRowInfo kSiteHeadRows[] = {
#include "model/rows/uqxSiteHead.def"
};
#include "model/uqxRowsEnd.h"

const QxSettings::TTable QxSettings::SiteHead{u"SiteHead", QxSettings::TBase::Site,
                                        kSiteHeadRows};
