#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

// The rules of the cookie consent, advertising and pop-up pages that need no window: which
// controls are usable, how list entries map to stored words, and which typed texts may be stored.

// The nine outside services of the cookie configuration window, in the order of their rows.
inline constexpr int kCookieServiceCount = 9;

// The states the enabling of the cookie page reads from its controls and the site.
struct TCookieControlStates
{
    bool ComplyToGDPR = true;        // the site follows the data-protection regulation
    bool Consent = false;            // chkUseCookieConsent checked
    bool Custom = false;             // chkEnableCustomCookies checked
    bool Banner = true;              // rbtCookieBanner checked (else the overlay is)
    bool MoreLink = false;           // chkCookieBannerMoreLink checked
    bool SideBar = false;            // chkUseCookieSideBar checked
    bool SkipCookies = false;        // chkDisplaySkipCookies checked
    bool HeaderEffectEmpty = true;   // the site sets no fixed-header effect
    std::array<bool, kCookieServiceCount> Services{}; // each service's check box
};

// The enabled state of each control group; an empty value means the rules stopped before it and
// the control keeps the state it had.
struct TCookieControlEnabling
{
    bool Consent = false;                         // chkUseCookieConsent
    bool Pages = false;                           // PageControl1 as a whole
    std::optional<bool> CustomBtnPanel, BannerPanel; // pnlCustomCookieBtn, pnlCookieBanner
    std::optional<bool> Custom;                   // chkEnableCustomCookies
    std::optional<bool> FirstPage, OtherPages;    // "Authorization", and the pages after it
    std::optional<bool> Overlay;                  // rbtCookieOverlay
    std::optional<bool> TopPosition;              // chkCookieBannerTopPosition (grey when false)
    std::optional<bool> LinkColor;                // clrCookieBannerLinkColor
    std::optional<bool> SideBarGroup;             // gbxCookieSideBar
    std::optional<bool> SkipPlaces;               // cbxDisplaySkipCookies
    // Each service's default-state combo and "..." button.
    std::array<std::optional<bool>, kCookieServiceCount> ServiceRows{};
};

// The enabling of the cookie page from its controls' states: a pure function, so the page
// applies it after every change and while loading alike.
TCookieControlEnabling CookieControlsEnabling(const TCookieControlStates &s);

// The button-style lists: entries "Caption=btn btn-primary"; the stored style is the classes
// without their leading "btn" word ("" for the plain button).
QStringList ButtonStyleEntries();
QString ButtonStyleOfEntry(const QString &entry);
// The first entry standing for a stored style; -1 for none.
int ButtonStyleEntryIndex(const QStringList &entries, const QString &style);

// The side button's vertical place: "top" 0, "mid" 1, anything else 2 (the bottom).
int SidebarPosIndex(const QString &stored);
QString SidebarPosText(int index);

// The banner icon as the icon picker's markup, from its stored form.
QString BannerIconMarkup(const QString &stored);
// What the banner icon stores after the picker's OK. symbol and symbolSize: the chosen symbol
// and its size ("" when none); icon: the chosen icon class, media uid or file; addMedia adds a
// file to the media library and gives its uid (empty when refused).
QString BannerIconToStore(const QString &symbol, const QString &symbolSize, const QString &icon,
                          const std::function<QString(const QString &file)> &addMedia);

// Whether a theme's "css.ini" text names a font served from outside: a "font-family=" value that
// is not empty, not "inherit" and no local archive (".zip"); quotes are ignored.
bool CssIniUsesOnlineFont(const QString &cssIni);

// The legal-texts page in the interface language: French interfaces read "/fr/" for "/en/".
QString LegalTextsBlogAddress(const QString &address, const QString &uiLanguage);

// The cookie expiry typed: an integer from 1 to 365, else nothing is stored.
std::optional<int> CookieExpiresDays(const QString &text);

// The title-and-text dialog's default-text entry of [CookieBox] for a service caption; empty for
// a caption of no service.
QString ServiceDefaultTextEntry(const QString &caption);
// Service texts are stored on one line: line breaks as "{CRLF}".
QString ServiceTextFromStored(const QString &stored);
QString ServiceTextToStored(const QString &text);

// The Facebook pixel id as stored: without apostrophes, trimmed.
QString CleanPixelId(const QString &typed);
// Whether a typed AdSense publisher id is stored: never the maker's own id, in any case.
bool IsPublisherIdStored(const QString &typed, const QString &makersId);
// The other provider's script to store from the memo: the placeholder shown for a format without
// a script stores nothing, so pages never carry it as ad markup.
QString AdScriptToStore(const QString &memo, const QString &placeholder);
