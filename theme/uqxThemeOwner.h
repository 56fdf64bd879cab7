#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The site settings that the style sheets follow, with the defaults of a new site.
struct TThemeCssSiteValues
{
    bool DesignMode = false;
    QString MetaGenerator;
    bool UseGoTopButton = true;
    QString GoTopButtonSize = QStringLiteral("fa-2x");
    QString GoTopButtonIcon = QStringLiteral("arrow-circle-up");
    QString GoTopButtonRadius;
    QString GoTopButtonColor = QStringLiteral("#000000");
    QString GoTopButtonBkgColor = QStringLiteral("#a5a5a5");
    QString GoDownButtonAnim;
    int GoDownButtonAnimCount = -1;
    bool UseSEButton = false;
    bool UseSEBox = false;
    QString SEButtonSize = QStringLiteral("140%");
    QString SEButtonColor = QStringLiteral("#888888");
    bool SEButtonShadow = true;
    bool PictureZoomFrame = false;
    bool NoMobileParallax = true;
    QString MinWidthParallax = QStringLiteral("1024");
    bool NoMobileFullVH = true;
    QString MinWidthFullVH = QStringLiteral("480");
    bool UseLowResMobileAnim = false;
    QString LowResMobile = QStringLiteral("460");
    bool UseDisplaySwap = false;
    bool NoMobileFloatObject = true;
    QString NoMobileFloatWidth = QStringLiteral("720");
    bool ComplyToGDPR = true;
    bool ShowCookieConsent = false;
    bool UseCustomCookieConsent = false;
    QString CookieBoxSwitchOnColor = QStringLiteral("#000001");
    QString CookieBoxSwitchOffColor = QStringLiteral("#000001");
    bool UseCookieSideBar = true;
    QString CookieSidebarWidth = QStringLiteral("160");
    QString CookieSidebarPadding = QStringLiteral("20");
    QString CookieSidebarBkgColor = QStringLiteral("hsla(0,0%,0%,0.8)");
    QString CookieSidebarTxtColor = QStringLiteral("#FFFFFF");
    bool UseTopBanner = false;
    QString FixedHeaderEffect;
    QString CookieBannerTxtColor = QStringLiteral("#FFFFFF");
    QString CookieBannerBkgColor = QStringLiteral("hsla(0,0%,0%,0.8)");
    QString CookieBannerLinkColor = QStringLiteral("#FFFFFF");
    bool UseCustomScrollbars = false;
    QString ScrollbarsBkgColor = QStringLiteral("#CFD8DC");
    QString ScrollbarsThumbColor = QStringLiteral("#90A4AE");
    QString ScrollbarsWidth;
    int SubmenuIndicatorDisplay = 0;
    bool UseMLIcon = false;
    int MLIconSize = 16;
    bool MLIconSquare = false;
    bool MLIconRounded = false;
    bool MLIconBorder = true;
};

// What a theme asks of the site that owns it; the site implements it.
class TQxThemeOwner
{
public:
    // The output folder of the running or last generation ("Design/", "Preview/" or "Publish/"
    // of the site folder), ending with "/".
    virtual QString OutputDir() const = 0;
    // The site folder and its data folder, each ending with "/".
    virtual QString ThemeSiteDir() const = 0;
    virtual QString ThemeSiteDataDir() const = 0;
    // Marks the site modified because its theme changed.
    virtual void ThemeMarkSiteModified() = 0;
    // The main language or a sub-language is written right to left.
    virtual bool ThemeIsRTLUsed() const = 0;
    // Pictures get WebP twins.
    virtual bool SiteUseWebP() const = 0;
    // Web fonts are linked with "display=swap" (never while the design view is generated).
    virtual bool ThemeUseDisplaySwap() const = 0;
    // The settings that the style sheets follow, as they stand for the generation under way.
    virtual TThemeCssSiteValues ThemeCssValues() const = 0;
    // The site's text of a site message id in the language being generated.
    virtual QString ThemeSiteMessage(const QString &msgId) const = 0;
    // Moves a file of the site folder into the site's trash folder; false for a file outside
    // the site folder or one that could not be moved.
    virtual bool GCDiscardFile(const QString &fileName) = 0;

    // Slider, share box and logo: what they ask of the site, answered by the site; the defaults
    // are those of a single-language site without custom share links.
    // The key suffix of the language being edited or generated: empty for the main language,
    // "-" + its code otherwise.
    virtual QString ThemeLangSuffix() const { return {}; }
    // The codes of the site's sub-languages, in menu order.
    virtual QStringList ThemeSubLanguages() const { return {}; }
    // The page under generation is the design page.
    virtual bool ThemeGeneratingDesign() const { return false; }
    // Turns the stored HTML of a slide link into page HTML (topic and media references resolved)
    // for the page under generation; by default the link stays as stored.
    virtual void ThemeHtml2PPHtml(QString &html) { Q_UNUSED(html); }
    // The site-relative address of a media file at the smallest variant of at least szMin
    // pixels; empty for an unknown uid.
    virtual QString ThemeMediaRelPath(const QString &mediaUID, int szMin) const
    {
        Q_UNUSED(mediaUID);
        Q_UNUSED(szMin);
        return {};
    }
    // The share box's custom links, and whether they come before the network buttons.
    struct TShareLink
    {
        QString Img;
        QString Url;
        QString Name;
    };
    virtual QList<TShareLink> ThemeShareCustomLinks() const { return {}; }
    virtual bool ThemeShareCustomFirst() const { return false; }

protected:
    ~TQxThemeOwner() = default;
};
