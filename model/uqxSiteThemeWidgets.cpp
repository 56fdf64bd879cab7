// The site's answers to the theme's slider and share box.

#include "model/uqxElementRows.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"

#include "SharedUni/sNKXML.h"
#include "media/uqxMediaLib.h"

QStringList TQxSite::ThemeSubLanguages() const
{
    QStringList languages;
    FillLanguageList(languages);
    return languages;
}

// Gives an empty path when the site has no media library, so the theme must be ready for an empty
// answer.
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
    // No document, or one without the custom links element, gives an empty list.
    if (!list)
        return links;
    // The braces fill TShareLink by position, so the order image, address, name must match the
    // order of its fields.
    for (const TXMLTag *link : list->FindTags(QStringLiteral("customlink")))
        links.append({QxSettings::Get(link, QxElementRows::kRowWidget_ShareLinkImage),
                      QxSettings::Get(link, QxElementRows::kRowWidget_ShareLinkUrl),
                      QxSettings::Get(link, QxElementRows::kRowWidget_ShareLinkName)});
    return links;
}

bool TQxSite::ThemeShareCustomFirst() const
{
    // Without a document the answer is false, and the setting is not read at all.
    return FXMLData && QxSettings::Get(*this, kRowShareCustomFirst);
}
