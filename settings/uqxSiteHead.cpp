// What goes into the head of every page and how browsers treat the site, and a few publishing
// switches.
#include "model/uqxSite.h"

#include "SharedUni/sNKXML.h"
#include "media/uqxMediaLib.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"
#include "settings/uqxSettings.h"

#include <QFileInfo>

// clang-format off
//              Property               Kind       Element and key                                 Default           Notes
QX_SITE_SETTING(CustomHEAD,            LocString, u"site.general / custom_head",                  {},               None)
QX_SITE_SETTING(UseCustomHeadInDesign, Bool,      u"site.general.custom_head_design",             {},               None)
QX_ROW         (Favicon,               String,    u"site.favicon_muid",                           {},               None)
QX_ROW         (FaviconEx,             String,    u"site.faviconex_muid",                         {},               None)
QX_SITE_SETTING(BrowserNavbarColor,    Int,       u"site.browser_navbarcolor",                    65536,            ComparesFirst)
QX_SITE_SETTING(NoPhoneDetection,      Bool,      u"site.nophonedetection",                       {},               ComparesFirst)
QX_SITE_SETTING(SafariNavbarColor,     String,    u"site.browser_safari_navbarcolor",             {},               ComparesFirst)
QX_ROW         (ItemNavStep,           String,    u"site.general / itemnavstep",                  u"10",            NoMark)
QX_SITE_SETTING(AuthorName,            String,    u"site.general.author / name",                  {},               None)
QX_SITE_SETTING(ComplyToGDPR,          Bool,      u"site.general / gdpr",                         true,             ComparesFirst)
QX_SITE_SETTING(PlaySoundAfterPublish, Bool,      u"site.general / beepafterpublish",             {},               None)
QX_SITE_SETTING(MetaGenerator,         String,    u"site.general / metagenerator",                u"Zanvo version", None)
QX_SITE_SETTING(UseGoogleNoImageIndex, Bool,      u"site.general.googlebot / noimageindex",       {},               None)
QX_SITE_SETTING(UseGoogleNoTranslate,  Bool,      u"site.general.googlebot / notranslate",        {},               None)
QX_SITE_SETTING(Rating,                String,    u"site.general / rating",                       {},               None)
QX_SITE_SETTING(UsePhpSessionStart,    Bool,      u"site.general / use_php_startsession",         {},               None)
QX_SITE_SETTING(DisableRobots,         Bool,      u"site.general / disablerobots",                {},               None)
QX_SITE_SETTING(EncryptEmails,         Bool,      u"site.general / encryptemail",                 true,             None)
// clang-format on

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
