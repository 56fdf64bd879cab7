#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// The protocol between the program and the maker's online galleries of site templates and of
// themes: the addresses the program gives the gallery pages, the template info their alerts
// answer with, and where their navigations may go. Pure functions: the pages and the dialogs
// that show them decide nothing of their own.

// ---- Template info ----------------------------------------------------------------------------

// The value of a marker ("tpl(", "langs(", "bkvideo(", "minver(") in a template info: the text
// between the first occurrence of the marker and the next ")"; empty when the marker is absent.
QString TemplateInfoValue(const QString &info, const QString &marker);

// A template info that passed the checks. It comes from a web page, and its values become
// addresses, folder names and the source of a theme, so a value outside these forms refuses the
// whole info:
// - the name ("tpl(") is 1 to 64 of A-Z, a-z, 0-9, "_" and "-";
// - each language of "langs(" is two letters (an empty or absent list is no language);
// - "minver(" is absent, or digits and dots.
struct TQxTemplateInfo
{
    QString Text; // the info as the page sent it
    QString Name;
    QStringList Languages;
    bool BackgroundVideo = false; // "bkvideo(" present
    QString MinVersion;
};
// The checked info of an alert text starting with "tpl("; nothing for any other text or for a
// value outside the forms above.
std::optional<TQxTemplateInfo> ReadTemplateInfo(const QString &text);

// ---- Addresses --------------------------------------------------------------------------------

// The gallery base may be used: an https address, or an http one of the loopback machine
// (127.0.0.1, localhost, ::1), ending with "/".
bool IsAllowedGalleryBase(const QString &base);
// The maker's web site as the navigation rules compare addresses with it: scheme, host, the
// port when the base names one, and "/" ("https://www.quorel.com/"). Empty for a base that is
// not allowed.
QString GalleryOrigin(const QString &base);

// The template gallery of the site home: base + "index-v13.html?lang=" ... "&alertonclick".
struct TQxTemplateGalleryQuery
{
    QString Base;
    QString Category;
    QString Language;
    bool Dark = false;
    QString BackgroundColor; // six lower-case hexadecimal digits, no "#"
    QString Random;          // eight letters and digits
    QString Version;         // the program file's version text
    QString SortKey;         // "-date", "" or "-id"
};
QString TemplateGalleryAddress(const TQxTemplateGalleryQuery &query);

// The theme gallery: base + "index-v13.html", then "#" + the name of `currentTemplate` when it
// names one, then "?lang=" ... "&cat=", "&ver=", "&dummy=", the sort parameters and
// "&alertonclick"; no mode and no colour.
struct TQxThemeGalleryQuery
{
    QString Base;
    QString CurrentTemplate; // a template info, or empty
    QString Category;
    QString Language;
    QString Version;
    QString Random;
    QString SortKey;
};
QString ThemeGalleryAddress(const TQxThemeGalleryQuery &query);

// The sort cycle of the sort button: "-date" -> "" -> "-id" -> "-date"; any other key -> "-date".
QString NextGallerySortKey(const QString &key);

// The local wait page shown while a gallery loads: "file://" + templatesDir +
// "scripts/img/wait.html?lang=" + the language in lower case. templatesDir ends with "/".
QString GalleryWaitPageAddress(const QString &templatesDir, const QString &uiLanguage);

// How long a gallery page may take to load before the offline card replaces it.
inline constexpr int kGalleryLoadTimeoutMs = 15000;

// The demo page of a template in the desktop's browser: base + name + "/html/index" + suffix +
// ".html", the suffix "-" + the user-interface language when the template has a demo in it,
// else none (English). Empty when the address would not lie below the base.
QString TemplateDemoPageAddress(const QString &base, const TQxTemplateInfo &info,
                                const QString &uiLanguage);

// A request of a preview page for a web-font style sheet ("fonts.googleapis.com/css?family")
// goes to the maker's proxy (the gallery origin's host + "/download/ggfontv9.php?family"): the
// address to load instead, or the request's own when it asks for nothing of the kind.
QUrl RewriteWebFontRequest(const QUrl &request, const QString &galleryOrigin);

// ---- Alerts -----------------------------------------------------------------------------------

// What a JavaScript dialog of a gallery page comes to, in the order the rules are tried.
enum class TQxGalleryDialog {
    OpenDemoPage,   // an alert holding "bkvideo:": the demo page opens, the next dialog is swallowed
    Swallowed,      // the dialog after such an alert, whatever it is: not shown
    TemplateChosen, // an alert starting with "tpl(": the text is the choice
    Default,        // anything else: the browser's own handling
};
// Decides a dialog of the gallery page and updates the swallow flag the rules share.
TQxGalleryDialog DecideGalleryDialog(bool isAlert, const QString &text, bool &swallowNext);

// ---- Navigation -------------------------------------------------------------------------------

// Where a navigation of the gallery page goes.
enum class TQxGalleryNavigation {
    Stay,          // an address of the gallery ("index-v13.html"): loads in the gallery page
    ToPreview,     // another address of the maker's site: loads in the preview page instead
    Refuse,        // outside the maker's site: "Action not available in theme template preview"
};
TQxGalleryNavigation DecideGalleryNavigation(const QUrl &url, const QString &galleryOrigin);

// Whether the preview page may load the address: empty, on the maker's site, a local file of the
// program ("file://"), or the video player's embedded page ("www.youtube.com/embed").
bool PreviewNavigationAllowed(const QUrl &url, const QString &galleryOrigin);

// A new window the preview page asks for is never opened; the site home's preview opens the help
// page (link 23) for "about:help", anything else is refused with the message.
enum class TQxPreviewWindow { OpenHelp, Refuse };
TQxPreviewWindow DecidePreviewWindow(const QUrl &target, bool helpAllowed);

// ---- Device views -----------------------------------------------------------------------------

// The preview width of a device view: 0 (fills the panel) for 0, 414, 768 and 1024 for 1 to 3.
int DeviceViewWidth(int index);
// The view of a device button's Tag (-1 without a button): outside 0 to 3 it is 0. The result is
// -1 when the view fills a panel that wide (its width is 0, or not below the panel's).
int DeviceViewFor(int tag, int panelWidth);
// The left of a narrowed preview centred in the panel.
int DeviceViewLeft(int panelWidth, int previewWidth);
