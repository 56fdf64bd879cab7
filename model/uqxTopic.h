#pragma once

#include "SharedUni/sNKDateTime.h"
#include "SharedUni/sNKXML.h"
#include "model/uqxSettingKinds.h"

#include <QString>
#include <QStringList>

#include <functional>

class TQxGenerationState;
class TQxMediaLib;
class TQxSite;

// One topic of the open site (a page, group, album, catalogue, calendar or external link): a
// thin wrapper around its "topic" element of the site document, which it owns. Creating the
// object brings the element up to date and repairs it; destroying the object removes the topic
// from the document (a caller that only wants to drop the wrapper first sets FXMLData to null).
#include "model/uqxRowsDeclare.h"
class TQxTopic
{
public:
    TQxTopic(TQxSite *ParentSite, TXMLTag *topicXmlTag, bool bExternal = false);
    ~TQxTopic();
    TQxTopic(const TQxTopic &) = delete;
    TQxTopic &operator=(const TQxTopic &) = delete;

    // A topic uid: defaultUID when not empty, else 8 random letters and digits; a reserved
    // special-page key is replaced once by 8 random characters.
    static QString CreateNewTopicUID(const QString &defaultUID = QString());
    // True for the special-page keys a topic uid must not be.
    static bool IsReservedTopicUID(const QString &uid);

    QString GetType() const;
    QString GetTopicUID() const;
    bool IsGroupArticle() const;
    // The topic whose uid is "general.parenttopicuid"; null when there is none.
    TQxTopic *GetParentTopic() const;
    // A short description (about 200 or 400 characters) made from a longer text.
    static QString TruncateDescription(const QString &txt, bool bTruncSmall, bool bWikiLinks,
                                       bool bForSE2 = false);

    // Settings of the topic. Getters read the topic element at each call; setters write it at
    // once and mark the topic modified.

    // General settings: names and place of the topic.
    // The parent site's media library; null on a site opened without its data.
    TQxMediaLib *MediaLib() const;
#include "model/rows/uqxTopicGeneral.def" // bodies: settings/uqxTopicGeneral.cpp
    // The plain text of TopicTitle.
    QString TopicTextTitle() const;
    // What the page shows around its content.
    // The topic has no button in the menu (stored inverted, as "general.visible").
    bool NoMenuButton() const;
    void SetNoMenuButton(bool Value);
    // Paragraphs fold open and shut; never in print mode.
    bool GetToggleParags() const;
    void SetToogleParags(bool Value);
    // Values a group shares with its articles: an article reads and writes those of its group;
    // a topic outside any group reads the empty text and writes nothing.
    // The presentation of the group's articles: "portal" unless stored.
    QString TopicGroupType() const;
    void SetTopicGroupType(const QString &Value);
    // The navigation above and below an article.
    QString ArticleNavTypeTop() const;
    void SetArticleNavTypeTop(const QString &Value);
    QString ArticleNavTypeBottom() const;
    void SetArticleNavTypeBottom(const QString &Value);
    // In the language being edited, without falling back to the main language's label; the
    // site message "Article: summary title" while none is stored.
    QString ArticleNavLabel() const;
    void SetArticleNavLabel(const QString &Value);
    // Only a group can be a blog.
    bool IsBlog() const;
    // The topic is the site's page that tells visitors about its cookies.
    bool IsCookieConsentPage() const;
    void SetIsBlog(bool Value);
    // The page takes blog comments: never for a group or an external link, nor while the
    // site's blog service is off.
    bool EnableISBlog() const;

    // The site's generation under way prints its pages to PDF.
    bool GetPrintMode() const;
    // Marks the topic, its parent topics and the site modified, and the cart files outdated for
    // a topic with prices (true only; false does nothing). Every topic setter calls it.
    void SetModified(bool flag);

    // Meta data of the topic's pages and of its item pages: head, keywords, Open Graph.
#include "model/rows/uqxTopicMeta.def"
    // The picture file of an OGImg that names a media (its variant covering 1600 pixels); empty
    // otherwise.
    QString OGImgPath() const;
#include "model/rows/uqxItemMeta.def"
    // The picture file of an item's Item_GetOGImg, as OGImgPath.
    QString Item_GetOGImgPath(TXMLTag *AItem) const;
    // What an item page (or, without an item, the topic) announces when it has no title or
    // description of its own.
    QString Item_GetDefaultTitle(TXMLTag *AItem) const;
    QString Item_GetDefaultDesc(TXMLTag *AItem) const;
    // The keywords of the topic (without an item) or of an item, comma-separated, for the head
    // and the keyword labels; empty while keywords are not used.
    QString GetKeywordList(TXMLTag *AItem = nullptr) const;

    // Paragraph settings, and tests over the paragraphs of the topic's items.
    // The paragraph is listed in the page's local menu (bLocalMenu) or under the topic in the
    // site's main menu. The setter marks nothing.
    bool BrickVal_IsInMenu(const TXMLTag *ABrickVal, bool bLocalMenu) const;
    void BrickVal_SetInMenu(TXMLTag *ABrickVal, bool Value, bool bLocalMenu);
    // The paragraph's entry in the main menu, in the open site's language: the stored name, else
    // its plain title, else for a title longer than 14 characters the topic's name + "." + the
    // position code. The setter writes nothing without an open site and marks nothing.
    QString BrickVal_GetMenuName(const TXMLTag *ABrickVal) const;
    void BrickVal_SetMenuName(TXMLTag *ABrickVal, const QString &Value);
#include "model/rows/uqxParagraphSettings.def"
    // The CSS class of the paragraph's background picture.
    QString BrickVal_GetCssBkgName(TXMLTag *ABrickVal);
    // The main-menu entries of the paragraphs of the first enabled item, its first paragraph
    // left out: uid + "(on)" or "(off)" + menu name + ";" each; empty when no entry is on. A ";"
    // inside a menu name is given as ",".
    QString GetParagsInMenu() const;
    int GetParagsInMenuMaxNameLength() const;
    // Sets the main-menu flag of every paragraph of the first enabled item; marks nothing.
    void ResetParagsInMenu(bool on);
    // Takes the flags and names of a GetParagsInMenu list; marks nothing.
    void SetParagsInMenu(const QString &AList);
    // The side-panel paragraphs of all items: their number, and the 0-based rank of one of them
    // (for another paragraph the rank of the last side-panel paragraph before it; -1 for none).
    int GetPanelCount() const;
    int GetPanelIndex(const TXMLTag *ABrickVal) const;
    // A page whose picture paragraphs form a grid of columns (spanWidth 4 or 6) that a new
    // picture paragraph after ABrickValAddAfter (or at the end of an item) joins; useText: every
    // picture of the grid has a text. Other topic types answer false and leave both outputs.
    bool IsPortfolioStyle(int &spanWidth, bool &useText, const TXMLTag *ABrickValAddAfter) const;
    // Blog comments show on some item or paragraph.
    bool UseISBlog() const;
    // The site's poll service is on and some paragraph holds a poll.
    bool UseISPoll() const;
    // The page needs the captcha (blog comments or a form that asks for it).
    bool UseCaptcha() const;
    // Some paragraph holds a responsive table.
    bool UseResponsiveTable() const;
    // The enabled item whose first paragraph has that uid; null when none.
    TXMLTag *GetPageIndexFromBrickId(const QString &ABrickUID) const;
#include "model/rows/uqxTopicOptions.def" // bodies: settings/uqxTopicOptions.cpp
    // The page shows its author: by default a group; any other topic only with an author name.
    bool UseAuthor() const;
    void SetUseAuthor(bool Value);
    // Stored protected, read in clear.
    QString Password() const;
    void SetPassword(const QString &Value);
    // The login guard that the published page file begins with, pageText being the page made
    // for it: PHP that shows a login page dressed in the page's own frame until the visitor has
    // logged in. When the program's guard template is missing or unusable, a guard that refuses
    // every visitor, so that the page is never published open.
    QString GenerateProtectWrapper(const QString &pageText);

    // Uids of items and paragraphs, made on first use.
    QString Item_GetUId(TXMLTag *AItem);
    QString BrickVal_GetUId(TXMLTag *ABrickVal);
    static QString BrickVal_BuildUid();

    // Items and shop items ("item" elements under "data.items"; product data under "shopinfo").
    // Reads never create elements. An option string ("attrs") names a sub-item by groups of
    // four characters: option id, then value id ("co01sz00").
    TXMLTags Item_GetAllItems() const;
    TXMLTags Item_GetEnabledItems() const;
    bool ItemExists(const TXMLTag *AItem) const;
    // The first topic of the site's list that holds the item; null when none does.
    static TQxTopic *Item_GetParentTopic(const TQxSite *ASite, const TXMLTag *AItem);
    static bool Item_IsDownloadProductFile(const TXMLTag *item);
    int GetProductDownloadFilesCount() const;
    bool Item_Exchange(TXMLTag *AItem1, TXMLTag *AItem2);
    bool Item_Delete(TXMLTag *AItem);
    TXMLTag *Item_Duplicate(TXMLTag *AItem, const QString &APos, TQxTopic *ATopicDst = nullptr);
    TXMLTag *Item_FindByShopRef(const QString &shopRef);
    bool Item_UseCTT(const TXMLTag *AItem) const;
    // A product value ("price", "shippingweight" ...): the sub-item's when it has one, else
    // the item's; "0" when empty.
    QString ShopItem_GetPrice(TXMLTag *AItem, const QString &strInfo,
                              const QString &attrs = QString());
    // The reference of an item or of one of its sub-items: the stored one, else the default
    // reference of its place (ItemIndex -1: its place among the topic's items).
    QString ShopItem_GetRef(TXMLTag *AItem, int ItemIndex, const QString &attrs = QString());
    // ("general.index" + 1) + "-" + the item number (ItemIndex + 1) with three digits.
    QString ShopItem_GetDefaultRef(int ItemIndex) const;
    // The stock quantity as text: "-1" when not tracked; AReadFrom (when given) receives the
    // element it was read from.
    QString ShopItem_GetStockQty(TXMLTag *AItem, const QString &attrs = QString(),
                                 TXMLTag **AReadFrom = nullptr);
    // The product uid: 6 characters derived from the item uid (made when missing).
    QString ShopItem_GetPUID(TXMLTag *AItem);
    TXMLTag *ShopItem_FindByPUID(const QString &puid);
    TXMLTags ShopItem_GetSubItems(TXMLTag *AItem);
    bool ShopItem_HasSubItem(const TXMLTag *AItem) const;
    TXMLTag *ShopItem_FindSubItem(TXMLTag *AItem, const QString &attrs, bool bAutoCreate);
    TXMLTag *ShopItem_AddSubItem(TXMLTag *AItem, const QString &attrs);
    QString ShopItem_GetReferences(TXMLTag *AItem);
    // The item's meta value of that name ("title", "description" ...) in the language being
    // generated; defval when it is empty. A sub-language's "filename" without a value of its own
    // is the main file name with the language suffix before its extension.
    QString Item_GetMeta(const TXMLTag *AItem, const QString &name, const QString &defval) const;
    // Writes the meta value of the language being edited.
    void Item_SetMeta(TXMLTag *AItem, const QString &name, const QString &value);
    // The price block of an item shown when the cart is not used.
    QString GeneratePriceTable(const QString &price, const QString &strikedPrice,
                               const QString &ref, const QString &puid, bool bShowPriceOnly);

    // The site's text of a site message id in the language being generated.
    QString _LC(const QString &szMsgId) const;
    // A date-time formatted with the format settings of the site's locale.
    QString FormatTopicDateTime(const QString &Format, TDateTime dt) const;

    // Page file name of the topic in the language being generated: the stored name made
    // web-safe, else one made from its title, name or uid, with ".html"; a protected topic's
    // page is ".php" while the site is generated for publication. The part before the extension
    // holds at most 250 bytes of UTF-8. Setting the empty text removes the name of the language
    // being edited, so that the main language's one applies.
#include "model/rows/uqxTopicFileNames.def" // bodies: settings/uqxTopicFileNames.cpp
    QString TopicHTMLFilename() const;
    void SetTopicHTMLFilename(const QString &Value);
    // Empty when AFilename may be stored as the topic's file name, else the translated reason.
    QString IsTopicHTMLFilenameValid(const QString &AFilename) const;

    // Paragraphs ("brickval" elements under an item's "brickvals"). Positions: 0 main column,
    // 2 side panel, -1 any.
    TXMLTags Item_GetBrickVals(TXMLTag *AItem, int brickpos = -1);
    // Every paragraph of the item, for reads that leave the item as it is.
    static TXMLTags Item_ReadBrickVals(const TXMLTag *AItem);
    TXMLTag *Item_GetFirstBrickVal(TXMLTag *AItem);
    TXMLTag *Item_GetLastBrickVal(TXMLTag *AItem);
    static TXMLTag *Item_FromBrickVal(TXMLTag *ABrickVal);
    TXMLTag *BrickVal_GetPrevious(TXMLTag *ABrickVal);
    TXMLTag *BrickVal_GetNext(TXMLTag *ABrickVal);
    static int BrickVal_GetPos(const TXMLTag *ABrickVal);
    void BrickVal_SetPos(TXMLTag *ABrickVal, int ABrickPos);
    // Empty when the paragraph may be deleted or moved, else why not. The first paragraph of a
    // catalogue item is protected unless the user holds Control and Shift (bControlShiftDown).
    QString BrickVal_CanDelete(TXMLTag *ABrickVal, bool bControlShiftDown = false);
    void BrickVal_BeforeDelete(TXMLTag *ABrickVal);
    bool BrickVal_Delete(TXMLTag *ABrickVal);
    bool BrickVal_Exchange(TXMLTag *ABrickVal1, TXMLTag *ABrickVal2);
    // Copies a paragraph to "top", "insert" (after it) or the end ("bottom") of its item, or
    // to the first item of ATopicDst; null when the destination has no item.
    TXMLTag *BrickVal_Duplicate(TXMLTag *ABrickVal, const QString &APos,
                                TQxTopic *ATopicDst = nullptr);
    bool BrickVal_GetFieldUsed(const TXMLTag *ABrickVal, const QString &AField,
                               bool DefaultValue) const;
    // The paragraph holds at least one picture.
    bool BrickVal_HasPic(const TXMLTag *ABrickVal) const;
    // The media uid of picture picNum (from 0) in the language being edited; empty out of range.
    QString BrickVal_GetPicUID(const TXMLTag *ABrickVal, int picNum) const;
    void BrickVal_SetFieldUsed(TXMLTag *ABrickVal, const QString &AField, bool value,
                               bool bApplyToAllItems);
    int BrickVal_GetLayoutType(const TXMLTag *ABrickVal) const;
    QString BrickVal_GetBookmarkName(TXMLTag *ABrickVal, const QString &AId);

    // New items and paragraphs with the defaults of the topic's type.
    TXMLTag *Item_Add(bool bCreateOnly, const QString &prodName, const QString &prodDesc,
                      const QString &prodPrice);
    TXMLTag *Item_AddBrickVal(TXMLTag *AItem);
    TXMLTag *BrickVal_Add(TXMLTag *AItem, int ABrickPos);
    void BrickVal_Init(TXMLTag *ABrickVal, TXMLTag *InitFromBrickVal = nullptr,
                       bool bFirst = false);

    // Flags, anchors and feeds of paragraphs and items. Setters write the language being edited
    // and mark the topic modified.
    // Neither hidden nor left out of the page.
    bool BrickVal_IsVisible(const TXMLTag *ABrickVal) const;
    // Printed in the topic's PDF copy: by default when visible.
    bool BrickVal_IsVisibleInPDF(const TXMLTag *ABrickVal) const;
    void BrickVal_SetVisibleInPDF(TXMLTag *ABrickVal, bool bVisible);
    // The title opens and folds the paragraph: only while the topic folds its paragraphs, for a
    // title with text and no date badge; a side-panel paragraph only when set explicitly.
    bool BrickVal_IsToggleTitle(const TXMLTag *ABrickVal) const;
    void BrickVal_SetToggleTitle(TXMLTag *ABrickVal, bool bToggleON);
    // The title in the table of contents: a title with "##" after its first three characters
    // gives the text after it; site fields removed.
    QString BrickVal_GetTocTitle(const TXMLTag *ABrickVal, bool bEmptyIfIndented) const;
    // The title shared by the share buttons: stored, else the topic's title, else its meta title.
    QString getShareButtonTitle() const;
    void SetShareButtonTitle(const QString &ATitle);
    bool BrickVal_IsFirst(const TXMLTag *ABrickVal) const;
    // The anchor of a paragraph: a hidden one always answers its uid; otherwise the stored anchor,
    // else (with bUseUIDasDefault) the uid. Never makes a uid.
    QString BrickVal_GetAnchorName(const TXMLTag *ABrickVal, bool bUseUIDasDefault) const;
    // The name is reserved for the page or an anchor of the first enabled item.
    bool BrickVal_AnchorNameExists(const QString &ABookmarkName) const;
    // Sets (or with an empty name removes) the anchor; false when the name is reserved or taken.
    bool BrickVal_SetAnchorName(TXMLTag *ABrickVal, const QString &ABookmarkName);
    // The paragraph's page on the public site, optionally with its anchor; empty without an
    // address of the site.
    QString BrickVal_GetAbsoluteURL(TXMLTag *ABrickVal, bool bAddBookmark);
    // Blog comments and share buttons of an item or a paragraph, and the mailing-list form.
    bool Item_GetUseISBlog(const TXMLTag *AItem) const;
    bool BrickVal_GetUseISBlog(const TXMLTag *ABrickVal) const;
    bool Item_GetShowShareButtons(const TXMLTag *AItem) const;
    bool BrickVal_GetShowShareButtons(const TXMLTag *ABrickVal) const;
    bool BrickVal_GetUseISMailingList(const TXMLTag *ABrickVal) const;
    // A visible paragraph with a title and a text makes an RSS item.
    bool BrickVal_IsRSSAble(const TXMLTag *ABrickVal) const;
    QString BrickVal_ToRSSItem(TXMLTag *ABrickVal);
    // The "image:image" entries of the topic's pictures for the sitemap of a language (its code,
    // empty for the main language), read in that language of gen, whose language comes back
    // after.
    QString GetSitemapImages(TQxGenerationState &gen, const QString &ASiteURL,
                             const QString &ALang);
    // The HTML with every picture source given as a media reference pointing at the file.
    QString ReplaceMediaUIDs(const QString &html) const;

    // Paragraph HTML for the mode of the generation under way.
    // One paragraph as placed in a page: wrapper, title, text, object, comment bar and, in design
    // editing, toolbar and editing attributes; empty when the paragraph is not generated.
    // DisplayPrice asks for the add-to-cart form of a catalogue item; smallimage and reducetitle
    // change nothing.
    QString GenerateBrick(TXMLTag *ABrickVal, bool smallimage = false, bool reducetitle = false,
                          bool DisplayPrice = false);
    // The paragraph's object in its wrapper; IsCartObj places it beside the add-to-cart form.
    QString BrickObj2Html(TXMLTag *ABrickVal, bool IsCartObj);
    // The heading of the paragraph (h1 for a product title, else h2), or empty.
    QString BrickTitle2Html(TXMLTag *ABrickVal);
    // The rich text in its "ptext" element, or empty.
    QString BrickText2Html(TXMLTag *ABrickVal);
    // The CSS rules of the paragraph's background class, or empty without picture and colour.
    QString BrickVal_GetCssBkgStyles(TXMLTag *ABrickVal);
    // Generates every page of the topic; stepProgress (when set) advances the build's progress.
    void GenerateTopic(const std::function<void()> &stepProgress = {});

    // Picture paragraphs, index cards of grouped topics and catalogue thumbnails
    // (generator/paragraphs/uqxParaPicture, uqxIndexCards, uqxCompactBrick).
    // The picture list of a paragraph ("picture.piclist.pic"), picture numbers from 0. The list's
    // setters mark the topic modified; the overlay and ribbon setters leave that to the caller.
    int BrickVal_GetPicCount(const TXMLTag *ABrickVal) const;
    void BrickVal_SetPicUID(TXMLTag *ABrickVal, const QString &mediaUID, int picNum);
    // The picture's link of the language being edited; a later picture without one takes the
    // first picture's.
    QString BrickVal_GetPicLink(const TXMLTag *ABrickVal, int picNum) const;
    void BrickVal_SetPicLink(TXMLTag *ABrickVal, int picNum, const QString &htmlLink);
    void BrickVal_MovePicBefore(TXMLTag *ABrickVal, int picNum);
    void BrickVal_MovePicAfter(TXMLTag *ABrickVal, int picNum);
    // The picture's file for a display size: its site-relative address or its full path.
    QString BrickVal_GetPic(const TXMLTag *ABrickVal, int picNum, int szMin, bool bRelPath) const;
    void BrickVal_AddPicMUID(TXMLTag *ABrickVal, const QString &muid);
    void BrickVal_AddPicsMUIDs(TXMLTag *ABrickVal, const QStringList &MUIDs);
    // Imports a picture file into the media library and appends it; nothing for a missing file.
    void BrickVal_AddPic(TXMLTag *ABrickVal, const QString &imgFilename);
    // Imports several picture files into the media library in one batch, with its progress and
    // Cancel, and appends those it took. False, with the library and the topic as they were,
    // when the user cancelled (or there was nothing to import).
    bool BrickVal_AddPics(TXMLTag *ABrickVal, const QStringList &imgFilenames);
    // The same, the first file in place of picture picNum (keeping its title and alternative
    // text where the new picture has none) and the others appended; out of range all append.
    bool BrickVal_SetPics(TXMLTag *ABrickVal, int picNum, const QStringList &imgFilenames);
    // Replaces a picture by an imported file, keeping the old picture's title and alternative
    // text; out of range it appends.
    void BrickVal_SetPic(TXMLTag *ABrickVal, int picNum, const QString &imgFilename);
    // In a secondary language only that language's own picture goes, when it has one.
    void BrickVal_DelPic(TXMLTag *ABrickVal, int picNum);
#include "model/rows/uqxParaPictureSettings.def"
    // The stored ribbon colour, else the site's default one.
    QString BrickVal_GetRibbonColor(const TXMLTag *ABrickVal) const;
    void BrickVal_SetRibbonColor(TXMLTag *ABrickVal, const QString &Value);
    // The media uid that stands for the topic or one of its items (Open Graph, index cards).
    QString GetFirstTopicPictureUID(TXMLTag *AItem = nullptr);
    // The HTML of one picture of a paragraph. width 0 or below, an empty onclick or onhover:
    // the paragraph's own values. imageInPageIndex places the ribbon of a centred picture.
    QString BrickVal_GetPicHtml(TXMLTag *ABrickVal, int picNum, int width, const QString &onclick,
                                const QString &onhover, bool disableRibbon, bool imageInPageIndex);
    // The card of this topic on the page of the group ATopicGroup; empty for a topic whose page
    // has no paragraph to show.
    QString GeneratePortalBrick(int ACompactLayout, int nCols, TQxTopic *ATopicGroup);
    // The page title of the topic (with its local menu bar when the page shows one) in the
    // generation under way; empty when the page has no title.
    QString GenerateH1();
    // The navigation bar between the pages of the article this topic belongs to, above (bTop) or
    // below its content; empty when it has none.
    QString GetTopicMultipageNavigationBar(bool bTop);
    // The thumbnail of a catalogue item made from its first paragraph. BrickIndex changes
    // nothing; bLargeThumb asks for 768-pixel pictures.
    QString GenerateCompactBrick(TXMLTag *ABrickVal, TXMLTag *item, int BrickIndex,
                                 int CompactLayout, bool bNoDesignToolbar, bool bLargeThumb);
    // The price block of the item holding the paragraph: the shop script's placeholder while
    // the cart is used, else the static prices; empty for a price that is not a number.
    // bColumn changes nothing.
    QString GenerateCartForm(TXMLTag *ABrickVal, bool bCompacted, bool bColumn, bool bShowPriceOnly,
                             bool bShowCartButton);

    TQxSite *FParentSite = nullptr;
    TXMLTag *FXMLData = nullptr;
    int FItemIndex = 0;

private:
    void Load();
    void Check();
};
#include "model/uqxRowsEnd.h"

// An element id of the page skeleton or of the page scripts, which no anchor may take (exact).
bool IsReservedAnchorName(const QString &name);

// The item uids seen by the topic check since the topic list was last built: an item whose uid
// was seen before (a copied topic) gets a new one.
void ClearSeenItemUIDs();
