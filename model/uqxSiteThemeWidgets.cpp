// The site's answers to the theme's slider and share box.

#include "model/uqxSite.h"

#include "SharedUni/sNKXML.h"
#include "media/uqxMediaLib.h"

QStringList TQxSite::ThemeSubLanguages() const
{
    QStringList languages;
    FillLanguageList(languages);
    return languages;
}

QString TQxSite::ThemeMediaRelPath(const QString &mediaUID, int szMin) const
{
    return FMediaLib ? FMediaLib->GetMediaRelPath(mediaUID, szMin, false) : QString();
}

QList<TQxThemeOwner::TShareLink> TQxSite::ThemeShareCustomLinks() const
{
    QList<TShareLink> links;
    const TXMLTag *list =
        FXMLData ? FXMLData->FindTag(QStringLiteral("site.themedata.sharebox.customlinks"))
                 : nullptr;
    if (!list)
        return links;
    for (const TXMLTag *link : list->FindTags(QStringLiteral("customlink")))
        links.append({link->ReadString(QStringLiteral("img")),
                      link->ReadString(QStringLiteral("url")),
                      link->ReadString(QStringLiteral("name"))});
    return links;
}

bool TQxSite::ThemeShareCustomFirst() const
{
    return FXMLData &&
           FXMLData->ReadBool(QStringLiteral("site.themedata.sharebox.customfirst"), false);
}
