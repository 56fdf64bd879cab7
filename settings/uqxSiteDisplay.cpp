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

// clang-format off
//              Property                      Kind       Element and key                              Default                   Notes
QX_SITE_SETTING(UseTopBanner,                 Bool,      u"site.general / topbanner.used",            {},                       ComparesFirst)
QX_SITE_SETTER (TopBannerText,                LocString, u"site.general.topbanner / text",            {},                       ComparesFirst)
QX_SITE_SETTING(TopBannerTextSize,            String,    u"site.general / topbanner.textsize",        u"100%",                  ComparesFirst)
QX_SITE_SETTING(TopBannerStyle,               String,    u"site.general / topbanner.style",           u"alert-info",            ComparesFirst)
QX_SITE_SETTING(TopBannerShadow,              Bool,      u"site.general / topbanner.shadow",          true,                     ComparesFirst)
QX_SITE_SETTING(TopBannerCanClose,            Bool,      u"site.general / topbanner.canclose",        true,                     ComparesFirst)
QX_SITE_SETTER (TopBannerCookieName,          String,    u"site.general / topbanner.cookiename",      {},                       ComparesFirst)
QX_SITE_SETTING(FixedHeaderEffect,            String,    u"site.general / header.effect",             {},                       ComparesFirst)
QX_SITE_SETTER (FixedHeaderBkgColor,          String,    u"site.general / header.bkgcolor",           u"hsla(0,0%,100%,0.8)",   ComparesFirst)
QX_SITE_SETTING(FixedHeaderZoomOut,           String,    u"site.general / header.zoomout",            u"75%",                   ComparesFirst)

QX_SITE_SETTING(UseCustomScrollbars,          Bool,      u"site.general / scrollbars.custom",         {},                       None)
QX_SITE_SETTING(ScrollbarsBkgColor,           String,    u"site.general / scrollbars.bkgcolor",       u"#CFD8DC",               ComparesFirst)
QX_SITE_SETTING(ScrollbarsThumbColor,         String,    u"site.general / scrollbars.thumbcolor",     u"#90A4AE",               ComparesFirst)
QX_SITE_GETTER (ScrollbarsWidth,              String,    u"site.general / scrollbars.width",          {},                       ComparesFirst)
QX_SITE_SETTING(UseProtectedImage,            Bool,      u"site.general / protectedimageuse",         true,                     None)

QX_SITE_SETTING(UseLowResMobileAnim,          Bool,      u"site.general / use_low_res_mobile_anim",   {},                       None)
QX_SITE_SETTING(LowResMobile,                 String,    u"site.general / low_res_mobile_width",      u"460",                   None)
QX_SITE_SETTING(NoMobileParallax,             Bool,      u"site.general / no_mobile_parallax",        true,                     None)
QX_SITE_SETTING(MinWidthParallax,             String,    u"site.general / parallax_min_width",        u"1024",                  None)
QX_SITE_SETTING(NoMobileFullVH,               Bool,      u"site.general / no_mobile_fullvh",          true,                     None)
QX_SITE_SETTING(MinWidthFullVH,               String,    u"site.general / fullvh_min_width",          u"480",                   None)
QX_SITE_SETTING(NoMobileFloatObject,          Bool,      u"site.general / no_mobile_float",           true,                     None)
QX_SITE_SETTING(NoMobileFloatWidth,           String,    u"site.general / no_mobile_float_width",     u"720",                   None)
QX_SITE_SETTING(NoMobileParagEffect,          Bool,      u"site.general / no_mobile_parafx",          true,                     None)
QX_SITE_SETTING(DisplayBkgVideoOnSmartphones, Bool,      u"site.general / mobile_bkg_video",          {},                       None)

QX_SITE_GETTER (UseMLIcon,                    Bool,      u"site / multilingual.langicons.used",       {},                       ComparesFirst)
QX_SITE_SETTING(MLIconBorder,                 Bool,      u"site / multilingual.langicons.border",     true,                     ComparesFirst)
QX_SITE_SETTING(MLIconSquare,                 Bool,      u"site / multilingual.langicons.squared",    {},                       ComparesFirst)
QX_SITE_SETTING(MLIconRounded,                Bool,      u"site / multilingual.langicons.rounded",    {},                       ComparesFirst)
QX_SITE_SETTING(MLIconSize,                   Int,       u"site / multilingual.langicons.size",       16,                       ComparesFirst)
QX_SITE_SETTING(MLIconLabel,                  Bool,      u"site / multilingual.langicons.label",      true,                     ComparesFirst)

// A missing left or right text is told from an empty one by a marker no user types.
QX_ROW         (OldLFooterText,               String,    u"site.general / footer.texts.left",         u"\u00B2undef\u00B2",     None)
QX_ROW         (OldCFooterText,               String,    u"site.general / footer.texts.center",       {},                       None)
QX_ROW         (OldRFooterText,               String,    u"site.general / footer.texts.right",        u"\u00B2undef\u00B2",     None)
// clang-format on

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
