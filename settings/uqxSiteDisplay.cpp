// Display, banner and mobile settings of the site.
#include "model/uqxSite.h"

#include "SharedUni/sNKCypher.h"
#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKXML.h"
#include "locale/uqxTranslate.h"
#include "model/uqxPageRef.h"
#include "settings/uqxSettings.h"

#include <QDate>

#include <algorithm>

#include "settings/uqxRowsDefine.h"
#include "model/rows/uqxSiteDisplay.def"
#include "model/uqxRowsEnd.h"




// A missing left or right text is told from an empty one by a marker no user types.

QString TQxSite::TopBannerText() const
{
    return QxSettings::GetOr(*this, kRowTopBannerText,
                             _LC(QStringLiteral("Customer comment label")));
}

// Visitors who closed the banner see it again once its text changes, unless a name is stored.
QString TQxSite::TopBannerCookieName() const
{
    return QxSettings::GetOr(*this, kRowTopBannerCookieName, MD5Hex(TopBannerText()));
}

QString TQxSite::FixedHeaderBkgColor() const
{
    const QString color = QxSettings::Get(*this, kRowFixedHeaderBkgColor);
    return color.isEmpty() ? kRowFixedHeaderBkgColor.Default : color;
}

// The browser's own width is no value: it is stored as the absence of the element.
void TQxSite::SetScrollbarsWidth(const QString &Value)
{
    QX_COMPARE_FIRST(ScrollbarsWidth, ScrollbarsWidth(), Value)
    if (Value.isEmpty())
        FXMLData->FindTag(kRowScrollbarsWidth.Element, true)->DeleteTag(kRowScrollbarsWidth.Key);
    else
        QxSettings::Write(*this, FXMLData.get(), kRowScrollbarsWidth, Value);
    SetModified(true);
}

// The flags of the language menu follow the switch; the site is marked modified even when they
// could not be updated, so that the switch is saved.
void TQxSite::SetUseMLIcon(bool Value)
{
    QX_COMPARE_FIRST(UseMLIcon, UseMLIcon(), Value)
    QxSettings::Write(*this, FXMLData.get(), kRowUseMLIcon, Value);
    TryUpdateLangFlags();
    SetModified(true);
}

// Texts of the older small footer

// The text in a paragraph aligned as asked; unchanged without an alignment.
static QString alignFooterText(const QString &html, const QString &AAlign)
{
    if (AAlign.isEmpty())
        return html;
    return QStringLiteral("<p style=\"text-align:") + HTMLEscapeAttr(AAlign) +
           QStringLiteral("\">") + html + QStringLiteral("</p>");
}

QString TQxSite::GetOldLFooterText(const QString &AAlign, int year) const
{
    const QString text = RemoveObsoleteMacros(QxSettings::Get(*this, kRowOldLFooterText));
    if (text != kRowOldLFooterText.Default)
        return text;
    if (year <= 0)
        year = QDate::currentDate().year();
    return alignFooterText(QStringLiteral("Copyright ((c)) %1. ").arg(std::max(year, 2008)) +
                               _("All rights reserved."),
                           AAlign);
}

QString TQxSite::GetOldCFooterText(const QString &AAlign) const
{
    const QString text = RemoveObsoleteMacros(QxSettings::Get(*this, kRowOldCFooterText));
    return text.isEmpty() ? text : alignFooterText(text, AAlign);
}

QString TQxSite::GetOldRFooterText(const QString &AAlign)
{
    const QString text = RemoveObsoleteMacros(QxSettings::Get(*this, kRowOldRFooterText));
    if (text != kRowOldRFooterText.Default)
        return text;
    return alignFooterText(
        QStringLiteral("<a id=\"lnkfootertos\" href=\"") +
            HTMLEscapeAttr(GetPageFN(TQxPageRef::Special(5))) + QStringLiteral("\">") +
            HTMLEscapeText(GetSiteTermsLabel(), QString()) + QStringLiteral("</a>"),
        AAlign);
}

#include "settings/uqxRowsInfo.h"
static const QxSettings::TRowInfo kSiteDisplayRows[] = {
#include "model/rows/uqxSiteDisplay.def"
};
#include "model/uqxRowsEnd.h"

const QxSettings::TTable QxSettings::SiteDisplay{u"SiteDisplay", QxSettings::TBase::Site,
                                        kSiteDisplayRows};
