#pragma once

#include "SharedUni/sNKUtilsCSS.h"
#include "SharedUni/sNKUtilsTextFile.h"
#include "theme/uqxThemeOwner.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TMemIniFile;
class TQxDesignPreview;
class QStandardItem;
class QStandardItemModel;

// Opens the picture editor on `fileName`, cropping to cx by cy, and saves the result as
// `saveAs`; true when the user confirmed. The design view sets it; unset, every crop is
// cancelled.
using TThemeImageEditor =
    std::function<bool(const QString &fileName, const QString &saveAs, int cx, int cy)>;
extern TThemeImageEditor ThemeImageEditorHook;

// The design of one site: the theme data folder ("_frame/" of the site's data folder, with the
// style file "css.ini", the layout and options file "html.ini", pictures and the generated
// style sheets) and the working copy inside it ("_work/"), into which every edit goes until the
// site is saved.
class TQxTheme
{
public:
    using TThemeModifiedEvent = std::function<void(TQxTheme *Sender)>;

    explicit TQxTheme(TThemeModifiedEvent OnThemeModified = {});
    ~TQxTheme();
    TQxTheme(const TQxTheme &) = delete;
    TQxTheme &operator=(const TQxTheme &) = delete;

    // The "html.ini" of the default layout (CR LF lines), which a theme gets when its working
    // copy has none.
    static QString DefaultLayoutText();

    // Lifecycle

    // Opens the site's theme into a fresh working copy; nothing for the site already open.
    void Open(TQxThemeOwner *AParentSite);
    // Ends the editing of the theme and deletes the working copy. A modified theme closed
    // without bSilent is offered for saving first; false when the user gave no answer.
    bool Close(bool bSilent);
    // Throws the working copy away and opens the saved theme again.
    void Revert();
    // Replaces the working copy by another theme: "http:" + the name of a theme of the online
    // gallery, a theme folder, or the empty text for the saved theme. False when the theme could
    // not be had.
    bool Load(const QString &AThemeDir);
    // Without dstDir (or with the theme data folder) saves the working copy into the theme data
    // folder: true when the theme is saved, also when nothing needed saving; a failure leaves
    // the saved theme as it was. With another dstDir exports a copy of the working copy there.
    bool Save(const QString &dstDir = QString());
    // Fills the output theme folder with the theme pictures and the style sheets; the pictures
    // of the saved theme for "publish", those of the working copy otherwise.
    void GenerateTheme(const QString &mode);
    // Generates "style.css" (and "style-rtl.css" for a site with a right-to-left language)
    // into the working copy, and copies them into the output theme folder with bToOutput.
    void GenerateCSS(bool bToOutput);
    // Adapts the output folder's Bootstrap style sheets to the theme's menu collapse
    // breakpoint, or restores the stock sheets for none; throws std::runtime_error when a
    // restoring copy fails.
    void CheckBSFiles();
    // With a bound preview: the style sheets into the working copy, then the preview reloads.
    void RefreshPreview();
    // Sets the modified mark; becoming modified marks the site too. The style sheets are
    // dropped either way, to be generated again when next needed.
    void SetModified(bool AModified);
    // The preview that receives every live edit; null for none.
    void BindView(TQxDesignPreview *AWebPreview);

    // The output theme folder: "_frame/" of the site's current output folder; empty without a
    // site.
    QString GetDirOutput() const;
    // The themes saved with the site under a name: "_themes/" of the site's data folder.
    QString GetLocalThemesDir() const;
    // Copies the program's flag picture of the language ("images/flags/" + code + ".svg" of the
    // templates folder) into the output theme folder as code + ".svg", replacing an older copy,
    // for the site's language menu. Nothing when the program has no such picture or the code is
    // no valid language code; throws std::runtime_error when the copy fails.
    void AddLangFlag(const QString &sLangCode);
    // Deletes the flag pictures of older versions (code + ".png" and code + ".webp") from the
    // output theme folder; the ".svg" flag stays until the theme is generated again. Nothing for
    // a code that is no valid language code.
    void DeleteLangFlag(const QString &sLangCode);
    // Adds a picture to the theme under a web-safe name of its own, cropped in the picture
    // editor when cx and cy are not negative; the name, or empty when the crop was cancelled.
    QString AddImage(const QString &filename, int cx, int cy);
    // Deletes the pictures of the working copy that neither file names.
    void GarbageCollect();
    // The style-sheet link of the theme's public web fonts; empty when it uses none.
    QString GetWebFontLinks(const QString &script_subset);
    // The style text of the theme's custom web fonts, unpacked first into the design fonts
    // folder with bUnzipData.
    QString GetCustomWebFontCSS(bool bUnzipData);
    // Discards the site's copies of custom web-font archives that the theme no longer uses.
    void DeleteUnusedCustomWebFonts();
    // Migrates what older themes stored (after every opening and loading).
    void CheckTheme();

    // Styles ("css.ini": one section per selector, one key per property)

    // The section name of a selector: "[" written "((" and "]" written "))".
    static QString EncodeStyleSelector(const QString &sel);
    QString GetStyle(const QString &selector, const QString &prop, const QString &defvalue);
    // Writes one property (a blank value deletes it) and shows it in the bound preview,
    // mirrored there with bRTL.
    void SetStyle(const QString &selector, const QString &prop, const QString &value,
                  bool bRTL = false);
    void DelStyle(const QString &selector, const QString &prop);
    // Names the web font of a selector (a family, or a custom font archive ending ".zip").
    void UseWebFont(const QString &selector, const QString &fontname);
    void SetHtmlPropValue(const QString &elmid, const QString &prop, const QString &val);
    QString GetHtmlPropValue(const QString &elmid, const QString &prop, const QString &defval);

    // Stored values taken apart for the theme editor's controls; none fails on a malformed
    // value: it answers the default, false or empty outputs.
    QString ExtractCSSString(const QString &selector, const QString &prop, const QString &def);
    QString ExtractCSSNumUnit(const QString &selector, const QString &prop);
    QString ExtractCSSNumWithUnit(const QString &selector, const QString &prop);
    QString ExtractCSSNum(const QString &selector, const QString &prop, const QString &def);
    bool ExtractCSSSizes(const QString &selector, const QString &prop, QString &t, QString &r,
                         QString &b, QString &l, bool bRemovePX);
    bool ExtractCSSColor(const QString &selector, const QString &prop, TAlphaColor &col);
    bool ExtractCSSTextShadow(const QString &selector, const QString &prop, QString &dx,
                              QString &dy, QString &blur, TAlphaColor &col);
    bool ExtractCSSBoxShadow(const QString &selector, const QString &prop, QString &dx, QString &dy,
                             QString &blur, QString &spread, TAlphaColor &col, QString &style);
    bool ExtractCSSTransition(const QString &selector, const QString &prop, QString &tprop,
                              QString &tdur, QString &tfunc, QString &tdelay);
    bool ExtractCSSAnimation(const QString &selector, const QString &prop, QString &aeffect,
                             QString &adur, QString &afunc, QString &adelay, QString &afillmode);
    bool ExtractCSSBackground(const QString &selector, const QString &prop, TAlphaColor &col,
                              QString &img, QString &rep, QString &att, QString &posx,
                              QString &posy);
    bool ExtractCSSGradient(const QString &selector, const QString &prop, QString &dir,
                            TAlphaColor &c0, TAlphaColor &c1, TAlphaColor &c2, TAlphaColor &c3,
                            QString &s0, QString &s1, QString &s2, QString &s3);
    // Erases the section of sclass, or with a final "*" every section whose selector begins with
    // the rest.
    void ResetClass(const QString &sclass);
    // Copies the styles of a file in "css.ini" form into "css.ini".
    void ImportCssFileStyles(const QString &filename);
    // Whether one declaration of such a file may be copied: its section name as written, the
    // property and the value.
    using TCssImportFilter =
        std::function<bool(const QString &section, const QString &prop, const QString &value)>;
    // The same, copying only the declarations that accept lets through.
    void ImportCssFileStyles(const QString &filename, const TCssImportFilter &accept);
    // Shifts the hue, saturation and lightness of every hsl() colour: in the preview only, or
    // kept with bSaveToTheme.
    void ShiftHSL(int dH, int dS, int dL, bool bSaveToTheme);

    // Options ("html.ini"): each setter stores its key and marks the theme modified; those of
    // the page layout reload the bound preview.

    // The window width in pixels from which the menu bar shows expanded; 0 keeps 980.
    int GetMenuCollapseBreakpoint();
    void SetMenuCollapseBreakpoint(int breakpoint);
    // The look of the button that opens the collapsed menu ("icon").
    QString GetDropMenuStyle();
    void SetDropMenuStyle(const QString &dms);
    // Sub-menus always open on hover; the stored choice is kept for the editor only.
    bool GetOpenSubmenuOnHover();
    void SetOpenSubmenuOnHover(bool osoh);
    // Pages link the flat variant of the Bootstrap style sheet.
    bool GetUseFlatBootstrap();
    void SetUseFlatBootstrap(bool flatbs);
    // The page title of a topic spans the whole page width.
    bool GetTopicTitleFullPage();
    void SetTopicTitleFullPage(bool bFullPageWidth);
    // The sidebar runs the full page height, sits on the right, and takes that many of the 12
    // grid columns.
    bool GetSidebarFullH();
    void SetSidebarFullH(bool bSidebarFullH);
    bool GetSidebarRight();
    void SetSidebarRight(bool bSidebarRight);
    int GetSidebarWidth();
    void SetSidebarWidth(int SidebarW);
    // Colours of the switched-on and switched-off on/off buttons.
    QString GetBtnOnOffColorActivated();
    void SetBtnOnOffColorActivated(const QString &htmlcolor);
    QString GetBtnOnOffColorDeactivated();
    void SetBtnOnOffColorDeactivated(const QString &htmlcolor);
    // The fold symbols of folding paragraphs: colour ("#000001": none), the unfolded and the
    // folded symbol separated by a blank, size in percent, and the editor's "Inverted" choice.
    QString GetAccordeonIconColor();
    void SetAccordeonIconColor(const QString &htmlcolor);
    QString GetAccordeonIcon();
    void SetAccordeonIcon(const QString &sicon);
    QString GetAccordeonIconSize();
    void SetAccordeonIconSize(const QString &sSize);
    bool GetAccordeonIconInverted();
    void SetAccordeonIconInverted(bool bSwitchIcons);

    // Date badges beside the titles of dated paragraphs: design 0 to 4, size in pixels, flat
    // look and colours.
    int GetHDateType();
    void SetHDateType(int hdType);
    int GetHDateSize();
    void SetHDateSize(int size);
    bool GetHDateFlat();
    void SetHDateFlat(bool hdFlat);
    QString GetHDateColorBorder();
    void SetHDateColorBorder(const QString &htmlcolor);
    QString GetHDateColorBackground();
    void SetHDateColorBackground(const QString &htmlcolor);
    QString GetHDateColorForeground();
    void SetHDateColorForeground(const QString &htmlcolor);
    // The badge rules for the current options, the badge on the right of the title with bRTL.
    QString GenerateHDateStyles(bool bRTL);

    // Elements: the built-in table of the page parts whose styles the theme edits, rows 1 to
    // ElementCount; an index outside reads as empty, false or 0.

    static constexpr int ElementCount = 286;
    // The item roles of the element tree's nodes: the table row, the icon number, the number
    // that names the node to the design page ("thm-node") and whether the view shows it open.
    enum TElementNodeRole {
        ElementIndexRole = Qt::UserRole + 1,
        ElementImageRole,
        ElementHandleRole,
        ElementExpandedRole
    };
    // How a dragged element attaches to its target.
    enum TElementAttachMode : quint8 { AttachAddChild = 2, AttachInsertBefore = 4 };

    // The first row whose id is elmUID or ">" + elmUID; 0 when none.
    static int GetElementIdx(const QString &elmUID);
    static QString GetElementSelector(int elmidx);
    // The tree label in English, led by one blank per depth level.
    static QString GetElementName(int elmidx);
    static QString GetElementID(int elmidx);
    static QString GetElementOptions(int elmidx);
    // "SECTION", "SECELM", "WIDBAR", "WIDGET" or empty.
    static QString GetElementLayoutKind(int elmidx);
    static bool IsTitleElement(int elmidx);
    bool ElementHasStyles(int elmUID);
    // The picture frame styles: every ".frm-" selector without that prefix.
    static void GetFrameList(QStringList &sl, bool bAddEmptyFirst);
    // Fills the theme editor's element tree from "Layout", rooted at "site".
    void FillElementList(QStandardItemModel *tv);
    // Makes the elements of the design page that the tree's nodes edit pickable with the mouse.
    void AddLiveSel(QStandardItemModel *tv);
    // The node that a "thm-node" value of the design page names; null when it names none.
    static QStandardItem *FindElementNode(QStandardItemModel *tv, const QString &handle);
    // Whether row srcUID may be dropped on row dstUID, and how (nam is set only when it may).
    static bool CanMoveElement(int srcUID, int dstUID, quint8 &nam);
    // Stores the tree's layout into "Layout" after a drop.
    void MoveElement(QStandardItemModel *tv);

    // The page skeleton of the layout tree, with the placeholders ("<!--logo-->") that the page
    // generator fills; the collapsed menu's button floats right with bRTL.
    QString GenerateHTML(bool bRTL);
    // The elements that one layout may hold: a legitimate one has a few dozen, while one that
    // lists an element twice on each of many levels would double without end.
    static constexpr int MaxLayoutElements = 1000;
    // Whether layout element E may be written or shown under the elements of path (from "site"
    // down): not when it lies on that path already, nor when budget (the elements still
    // allowed) is spent; each refusal is logged. Takes one element from budget.
    static bool AdmitLayoutElement(const QString &E, const QStringList &path, int &budget);
    // The style-sheet text of one "css.ini" line: a section line opens its rule with the "}"
    // that closes the previous one; a key line is a declaration, mirrored with bRTL.
    static QString Ini2Css(const QString &ini, bool bRTL);
    // Rewrites the old direction words of a linear gradient rule in the standard syntax.
    static void AddVendorPrefix(QString &rule);
    // A style file value as the live design page gets it: in the form of the style sheet.
    static QString LiveStyleValue(const QString &prop, const QString &value);

    // A rule (property ":" value ";") mirrored for right-to-left pages.
    static QString RTLRule(const QString &rule);
    static void RTLRule(QString &prop, QString &value);

    // Slider ("slider" of "html.ini"): slides numbered from 1, each key "slide" + n + the
    // language suffix; the setters store, mark the theme modified and update the preview.

    int GetMaxSlides();
    // The main-language slide lines ("slide" + n + "=" + value) in file order; without bRaw
    // only their picture file names.
    void GetSlideList(QStringList &sl, bool bRaw);
    QString GetSlideFile(int slideIdx);
    QString GetSlideTitle(int slideIdx);
    // Multi-line, with CR LF between the lines.
    QString GetSlideText(int slideIdx);
    QString GetSlideTopic(int slideIdx);
    QString GetSlideLink(int slideIdx);
    // The number of the first slide whose link points at the topic; -1 when none.
    int HasSlideLink(const QString &topicUID);
    // Crops the picture to the slider's size and makes it the slide's picture; the stored name,
    // empty when the file is missing or the crop was cancelled.
    QString SetSlideFile(int slideIdx, const QString &filename);
    QString AddSlide(int slideIdx, const QString &filename, const QString &title,
                     const QString &text);
    void SetSlideTitle(int slideIdx, const QString &title);
    void SetSlideText(int slideIdx, const QString &text);
    void SetSlideTopic(int slideIdx, const QString &topicUID);
    void SetSlideLink(int slideIdx, const QString &sLink);
    // Moves and deletions apply to the slides of every site language.
    void ChangeSlidePos(int slideIdxSrc, int slideIdxDst);
    void DelSlide(int slideIdx);
    // Gives every slide picture of the working copy its WebP twin. A picture that cannot be
    // converted is passed over and, with skipped, named there (its full path).
    void ConvertSlides2WebP(QStringList *skipped = nullptr);
    bool GetSliderShowCaptions();
    void SetSliderShowCaptions(bool bShow);
    bool GetSliderShowIndicators();
    void SetSliderShowIndicators(bool bShow);
    bool GetSliderShowNavButtons();
    void SetSliderShowNavButtons(bool bShow);
    bool GetSliderHideCaptionsOnPhones();
    void SetSliderHideCaptionsOnPhones(bool bShow);
    bool GetSliderHideOnPhones();
    void SetSliderHideOnPhones(bool bShow);
    bool GetSliderCenterCaptions();
    void SetSliderCenterCaptions(bool bCenter);
    // Empty (sliding) or "fade".
    QString GetSliderTransition();
    void SetSliderTransition(const QString &transition);
    // "zoom-out", "zoom-in" or empty; always empty with a transition.
    QString GetSliderZoomEffect();
    void SetSliderZoomEffect(const QString &sliderZoomEffect);
    // 0: home page only; 1: every page, a page that a slide links to showing that slide alone;
    // 2: each page the slides bound to its topic.
    int GetSliderPageMode();
    void SetSliderPageMode(int sMode);
    int GetSliderInterval();
    void SetSliderInterval(int iInterval);
    // The slider of a page in the generation mode ("design", "preview" or "publish") with its
    // start script; empty when the page shows no slide.
    QString GetCarouselHtml(const QString &mode, QString &JSCode, const QString &topicUID,
                            bool noLink);

    // Share box, logo, search box, cart icon and footers of the page skeleton.

    // bGoogle and hrefGG are accepted for older callers; there is no such button. Design icons
    // carry iconQuery ("?p=" + iconQuery) so the design window never shows a cached icon: a page
    // generation passes a random text of its own, and without one a fresh random text is drawn.
    QString GetSharedLinksHtml(const QString &mode, bool bEmail, bool bFacebook, bool bTwitter,
                               bool bGoogle, bool bRSS, bool bLinkedIn, bool bPinterest,
                               bool bYoutube, bool bInstagram, const QString &hrefEmail,
                               const QString &hrefFB, const QString &hrefTW, const QString &hrefGG,
                               const QString &hrefRSS, const QString &hrefLI, const QString &hrefPI,
                               const QString &hrefYT, const QString &hrefIN,
                               const QString &iconQuery = QString());
    // "default" keeps the stored animation.
    void SetSharedLinks(bool bEmail, bool bFacebook, bool bTwitter, bool bGoogle, bool bRSS,
                        bool bLinkedIn, bool bPinterest, bool bYoutube, bool bInstagram,
                        const QString &animation);
    QString GetShareLinksAnim();
    QString GetLogoHtml(const QString &LT, const QString &RT, const QString &Slogan,
                        bool bHideLogoOnPhones, bool bHideSloganOnPhones, const QString &hrefHome,
                        bool bRTL);
    // Shows a logo text ("LT", "RT" or "Slogan") in the preview; the site stores the texts.
    void SetLogo(const QString &prop, const QString &value);
    void SetPicLogo(const QString &filename);
    void DelPicLogo(bool bDelImgOnly);
    void SetSearchBoxPlaceholder(const QString &mode, const QString &PH);
    // "COIcon": the cart icon pair of the program's "shopcart-icons/" named by value.
    void SetShopcart(const QString &prop, const QString &value);
    void UpdateSmallFooter(const QString &sfHtml);
    void UpdateFatFooter(const QString &ffHtml);
    // The toolbar ("toolbar" + i) or, without bMainParent, its side list holding the element.
    QString GetParentToolbarName(const QString &sElm, bool bMainParent);

    // Widgets: the styles and options of one element saved apart from the theme, in a folder
    // of the program's widgets folder.

    bool ExportWidget(int elmidx, const QString &wg_name);
    // Pictures are fitted into resizeImagesAt pixels (twice that for "@2x" twins) when above 0.
    bool ImportWidget(int elmidx, const QString &wg_name, int resizeImagesAt);
    bool ImportWidget(const QString &elmUID, const QString &wg_name, int resizeImagesAt);
    // The properties that place an element in its theme and never travel with a widget.
    static bool SkipWidgetStyle(const QString &prop);
    static bool CanImportExportWidget(int elmidx);

    TQxDesignPreview *FWP = nullptr;
    QString FThemesWgDir;
    TQxThemeOwner *FParentSite = nullptr;
    QString FThemeDirData;
    QString FThemeWkDir;
    // The working copy is made again from the saved theme at every opening.
    TRemadeFolders FWorkRemade;
    // The theme changed since it was opened or saved.
    bool FModified = false;
    std::unique_ptr<TMemIniFile> FCssIni;
    std::unique_ptr<TMemIniFile> FHtmlIni;
    // Style text for the captions of the page's picture viewer, set by the style sheet
    // generation.
    QString FCssPSW;

private:
    void OpenIniFiles();
    bool SaveIntoDataFolder();
    QString ResetAndSwitchRules(const TThemeCssSiteValues &v);
    // A style of "#site" as the sheet writes it: custom fonts in quotes, empty when missing or
    // not sound (logged).
    QString SiteStyleValue(const QString &prop);
    QString CollapseMenuWrapper(const QString &E, const QString &T, bool bRTL);
    void WriteLayoutElement(QString &out, const QString &E, const QString &P, bool bRTL,
                            QStringList &path, int &budget);

    TThemeModifiedEvent FOnThemeModified;
    int FLastNodeHandle = 0;
};
