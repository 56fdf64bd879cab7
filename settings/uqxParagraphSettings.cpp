// The settings of one paragraph (its menu entries, position, style class, visibility, folding
// title and anchor), the main-menu list of a topic's paragraphs, and the tests that scan the
// paragraphs of a topic or of the whole site.
#include "model/uqxTopic.h"

#include "SharedUni/sNKUtilsHTML.h"
#include "model/uqxMainServices.h"
#include "model/uqxSite.h"
#include "model/uqxTopicList.h"
#include "settings/uqxSettings.h"

#include <QSet>

#include "settings/uqxRowsDefine.h"
#include "model/rows/uqxParagraphSettings.def"
#include "model/uqxRowsEnd.h"

using namespace QxElementRows;

// Calls f(paragraph) for every paragraph of every item of the topic, in order, until f answers
// true; true when it did.
template <typename F>
static bool AnyParagraph(const TQxTopic &topic, F f)
{
    // The walk covers what Item_GetAllItems gives, whereas the menu list and the anchor tests look
    // only at the first enabled item. Once f answers true, neither the remaining paragraphs nor
    // the remaining items are visited.
    for (const TXMLTag *item : topic.Item_GetAllItems()) {
        for (TXMLTag *brickval : TQxTopic::Item_ReadBrickVals(item)) {
            if (f(brickval))
                return true;
        }
    }
    return false;
}

// The paragraphs of the topic's first enabled item; none without one.
static TXMLTags FirstItemParagraphs(const TQxTopic &topic)
{
    const TXMLTags items = topic.Item_GetEnabledItems();
    return items.isEmpty() ? TXMLTags() : TQxTopic::Item_ReadBrickVals(items.first());
}

// A menu name as the main-menu list gives it: ";" ends an entry there.
static QString ListName(const QString &name)
{
    // QString::replace changes the string in place, so it works on a copy and the caller's name
    // stays as it was.
    QString listed = name;
    return listed.replace(u';', u',');
}

// Paragraph values

bool TQxTopic::BrickVal_IsInMenu(const TXMLTag *ABrickVal, bool bLocalMenu) const
{
    return QxSettings::Get(*this, ABrickVal,
                           bLocalMenu ? kRowPara_InLocalMenu : kRowPara_InMainMenu);
}

void TQxTopic::BrickVal_SetInMenu(TXMLTag *ABrickVal, bool Value, bool bLocalMenu)
{
    QxSettings::Set(*this, ABrickVal, bLocalMenu ? kRowPara_InLocalMenu : kRowPara_InMainMenu,
                    Value);
}

// Three sources are tried in order: the stored menu name, the title as plain text, and a name
// built from the topic's name. The result is not changed for the list format; ListName does that.
QString TQxTopic::BrickVal_GetMenuName(const TXMLTag *ABrickVal) const
{
    // The open site's language, which may not be this topic's site's.
    const QString name = ReadSiteLocString(ABrickVal, kRowPara_MenuName.Element, QString());
    if (!name.isEmpty())
        return name;
    // Markup is stripped and blanks trimmed before the length is measured, so only the text
    // counts: a title of 14 characters is used as it is, one of 15 is replaced by the built name.
    const QString title =
        HTMLToText(ReadSiteLocString(ABrickVal, kRowPara_Title.Element, QString())).trimmed();
    // A long title does not fit a menu entry.
    if (title.size() > 14)
        return TopicName() + u'.' + QString::number(BrickVal_GetPos(ABrickVal));
    return title;
}

// Writes with the counterpart of the ReadSiteLocString call in BrickVal_GetMenuName, not through
// QxSettings::Set; the two must keep using the same pair.
void TQxTopic::BrickVal_SetMenuName(TXMLTag *ABrickVal, const QString &Value)
{
    WriteSiteLocString(ABrickVal, kRowPara_MenuName.Element, Value);
}

// Only two positions exist here: 2 for a stored "panel" and 0 for anything else, including a null
// paragraph. Callers test for 2 to recognise a panel.
int TQxTopic::BrickVal_GetPos(const TXMLTag *ABrickVal)
{
    if (!ABrickVal)
        return 0;
    // Static: no site to read through, and a String row needs none.
    return ABrickVal->ReadString(kRowPara_Pos.Element) == QLatin1String("panel") ? 2 : 0;
}

// Any position other than 2 removes the stored value instead of writing one, since BrickVal_GetPos
// reads a missing value as 0.
void TQxTopic::BrickVal_SetPos(TXMLTag *ABrickVal, int ABrickPos)
{
    if (!ABrickVal)
        return;
    if (ABrickPos == 2)
        QxSettings::Write(*FParentSite, ABrickVal, kRowPara_Pos, QStringLiteral("panel"));
    else
        QxSettings::Clear(*FParentSite, ABrickVal, kRowPara_Pos);
    // Write and Clear are given only the site, so the topic is marked by this separate call, which
    // serves both branches.
    QxSettings::MarkTopic(*this, kRowPara_Pos.Notes);
}

// A stored style wins, even on a panel; only a panel without one gets the built-in panel class,
// and other paragraphs without a style read empty.
QString TQxTopic::BrickVal_GetCSSParaStyle(const TXMLTag *ABrickVal) const
{
    const QString style = QxSettings::Get(*this, ABrickVal, kRowBrickVal_GetCSSParaStyle);
    if (style.isEmpty() && BrickVal_GetPos(ABrickVal) == 2)
        return QStringLiteral("qxps-panel");
    return style;
}

QString TQxTopic::BrickVal_GetCssBkgName(TXMLTag *ABrickVal)
{
    return QStringLiteral("qx-bkgimg-") + BrickVal_GetUId(ABrickVal);
}

// Visibility and the folding title

bool TQxTopic::BrickVal_IsVisible(const TXMLTag *ABrickVal) const
{
    // Any mode but these two counts as visible, so an empty or unknown one does too.
    const QString mode = QxSettings::Get(*this, ABrickVal, kRowPara_GeneratedMode);
    return mode != QLatin1String("hidden") && mode != QLatin1String("notgenerated");
}

// Visibility only supplies the default. A hidden paragraph with nothing stored reads "0" and is
// left out, but a stored "1" brings it into the PDF although the pages hide it.
bool TQxTopic::BrickVal_IsVisibleInPDF(const TXMLTag *ABrickVal) const
{
    // Only a stored "0" leaves the paragraph out of the PDF copy, whatever else is stored.
    const QString def = BrickVal_IsVisible(ABrickVal) ? QStringLiteral("1") : QStringLiteral("0");
    return FParentSite->ReadLocString(ABrickVal, kRowPara_VisibleInPDF.Element, def) !=
           QLatin1String("0");
}

void TQxTopic::BrickVal_SetVisibleInPDF(TXMLTag *ABrickVal, bool bVisible)
{
    if (!ABrickVal)
        return;
    QxSettings::Set(*this, ABrickVal, kRowPara_VisibleInPDF, bVisible);
}

// The paragraph's own setting is read last, because each test before it can rule folding out: the
// topic's switch, an empty title, a panel without a stored choice, or a shown date.
bool TQxTopic::BrickVal_IsToggleTitle(const TXMLTag *ABrickVal) const
{
    if (!ABrickVal || !GetToggleParags())
        return false;
    // The title is tested as plain text, so one made only of markup or blanks counts as empty and
    // gives nothing to fold by.
    if (HTMLToText(QxSettings::Get(*this, ABrickVal, kRowPara_Title)).trimmed().isEmpty())
        return false;
    // A panel folds only when a value was stored for it; the row's default is not enough there, as
    // it is for other paragraphs.
    if (BrickVal_GetPos(ABrickVal) == 2 &&
        !QxSettings::IsStored(*FParentSite, ABrickVal, kRowPara_ToggleTitle))
        return false;
    if (QxSettings::Get(*this, ABrickVal, kRowPara_ShowHDate))
        return false;
    return QxSettings::Get(*this, ABrickVal, kRowPara_ToggleTitle);
}

// Stores only the paragraph's own choice; BrickVal_IsToggleTitle may still answer false because of
// the topic, the title or the date.
void TQxTopic::BrickVal_SetToggleTitle(TXMLTag *ABrickVal, bool bToggleON)
{
    if (!ABrickVal)
        return;
    QxSettings::Set(*this, ABrickVal, kRowPara_ToggleTitle, bToggleON);
}

// Anchors

bool IsReservedAnchorName(const QString &name)
{
    // The set is built once, on the first call. Matching is exact and case-sensitive: "calendar"
    // is reserved, "Calendar" is not.
    static const QSet<QString> reserved = {
        "site",         "page",          "content",       "topic",
        "topic-inner",  "top-content",   "menu-toggle",   "menu",
        "mainmenu",     "logo",          "logo-sl",       "logo-rt",
        "logo-lt",      "mpnav-top",     "mpnav-bottom",  "toolbar1",
        "toolbar1_l",   "toolbar1_r",    "toolbar2",      "toolbar2_l",
        "toolbar2_r",   "toolbar3",      "toolbar3_l",    "toolbar3_r",
        "footerfat_s1", "footerfat_s2",  "footerfat_s3",  "footerfat_s4",
        "footerfat_s5", "footerfat_s6",  "footer",        "footersmall",
        "footerfat",    "foot-lt",       "foot-rt",       "foot-sec1",
        "foot-sec2",    "foot-sec3",     "foot-sec4",     "foot-sec5",
        "foot-sec6",    "main-carousel", "sharebox",      "poll-container",
        "poll",         "f2mcf",         "totop-btn",     "cke_pastebin",
        "slideshow",    "tab",           "sc_pcount",     "button-cart",
        "searcbox",     "searcbox-req",  "langselect",    "siteagreement",
        "modtoolbar",   "div_se",        "div_se2",       "top-sb",
        "divse2form",   "div_co",        "div_sc_cookie", "calendar",
        "modalEv",      "qxclosepage",   "mlconfsubject", "mlconftext",
        "ml",           "mlrmail"};
    return reserved.contains(name);
}

QString TQxTopic::BrickVal_GetAnchorName(const TXMLTag *ABrickVal, bool bUseUIDasDefault) const
{
    if (!ABrickVal)
        return QString();
    const QString uid = ABrickVal->GetAttr(QStringLiteral("uid"));
    // A hidden paragraph answers with its uid whatever anchor is stored and whatever
    // bUseUIDasDefault says. The mode "notgenerated" does not take this path.
    if (QxSettings::Get(*this, ABrickVal, kRowPara_GeneratedMode) == QLatin1String("hidden"))
        return uid;
    return QxSettings::GetOr(*this, ABrickVal, kRowPara_Anchor, bUseUIDasDefault ? uid : QString());
}

// Answers true for reserved names as well as for names in use. The paragraphs are asked with the
// uid as default, so the uid of a paragraph without an anchor is taken too.
bool TQxTopic::BrickVal_AnchorNameExists(const QString &ABookmarkName) const
{
    if (IsReservedAnchorName(ABookmarkName))
        return true;
    const TXMLTags items = Item_GetEnabledItems();
    if (items.isEmpty())
        return false;
    for (const TXMLTag *brickval : Item_ReadBrickVals(items.first())) {
        if (BrickVal_GetAnchorName(brickval, true) == ABookmarkName)
            return true;
    }
    return false;
}

// True means the name is in effect or the anchor was cleared; false means nothing was changed,
// because the paragraph is null or the name is reserved or used by another paragraph.
bool TQxTopic::BrickVal_SetAnchorName(TXMLTag *ABrickVal, const QString &ABookmarkName)
{
    if (!ABrickVal)
        return false;
    // A quote or backslash would end the attribute or script string the anchor is written into.
    QString name = ABookmarkName.trimmed();
    name.remove(u'"');
    name.remove(u'\\');
    if (name.isEmpty()) {
        // The value is removed, not stored empty: GetOr falls back to the uid only when the value
        // is missing.
        QxSettings::Clear(*FParentSite, ABrickVal, kRowPara_Anchor);
        QxSettings::MarkTopic(*this, kRowPara_Anchor.Notes);
        return true;
    }
    if (IsReservedAnchorName(name))
        return false;
    // This must come before the search for duplicates, which also visits this paragraph and would
    // reject its own name. Entering the paragraph's own uid while no anchor is stored also ends
    // here, with nothing written.
    if (BrickVal_GetAnchorName(ABrickVal, true) == name)
        return true;
    if (BrickVal_AnchorNameExists(name))
        return false;
    QxSettings::Set(*this, ABrickVal, kRowPara_Anchor, name);
    return true;
}

// The main-menu list

QString TQxTopic::GetParagsInMenu() const
{
    // Each entry is uid, "(on)" or "(off)", name and ";", for example "a1(on)Prices;b2(off)News;".
    // SetParagsInMenu parses this format, so the two must change together.
    const TXMLTags brickvals = FirstItemParagraphs(*this);
    QString list;
    bool anyOn = false;
    // The first paragraph is the page's own head: the topic's menu entry stands for it.
    for (qsizetype i = 1; i < brickvals.size(); ++i) {
        const TXMLTag *brickval = brickvals.at(i);
        const bool on = BrickVal_IsInMenu(brickval, false);
        anyOn = anyOn || on;
        list += brickval->GetAttr(QStringLiteral("uid")) +
                (on ? QStringLiteral("(on)") : QStringLiteral("(off)")) +
                ListName(BrickVal_GetMenuName(brickval)) + u';';
    }
    // Entries that are off are listed too, but if none is on the whole list is dropped and the
    // result is empty.
    return anyOn ? list : QString();
}

// Skips the first paragraph as GetParagsInMenu does, and gives 0 when there are fewer than two.
// ListName swaps one character for another, so the lengths hold for the listed names as well.
int TQxTopic::GetParagsInMenuMaxNameLength() const
{
    const TXMLTags brickvals = FirstItemParagraphs(*this);
    qsizetype longest = 0;
    for (qsizetype i = 1; i < brickvals.size(); ++i)
        longest = std::max(longest, BrickVal_GetMenuName(brickvals.at(i)).size());
    return int(longest);
}

// Unlike the list, this includes the first paragraph. The local menu's setting is not touched.
void TQxTopic::ResetParagsInMenu(bool on)
{
    for (TXMLTag *brickval : FirstItemParagraphs(*this))
        BrickVal_SetInMenu(brickval, on, false);
}

void TQxTopic::SetParagsInMenu(const QString &AList)
{
    // The leading ";" lets the first entry be found like the others, and keeps a uid from matching
    // the tail of a longer one: ";1(" is not found in ";a1(on)Prices;".
    const QString list = u';' + AList;
    for (TXMLTag *brickval : FirstItemParagraphs(*this)) {
        const QString uid = brickval->GetAttr(QStringLiteral("uid"));
        if (uid.isEmpty())
            continue;
        const QString marker = u';' + uid + u'(';
        // A paragraph the list does not mention keeps its menu setting and its name, so an empty
        // list changes nothing.
        const qsizetype at = list.indexOf(marker);
        if (at < 0)
            continue;
        const qsizetype start = at + marker.size();
        const qsizetype end = list.indexOf(u';', start);
        // With "b2(off)News;" the entry is "off)News": it does not start with "on", so the
        // paragraph leaves the menu, and the name is what follows the first ")", "News". A last
        // entry without ";" runs to the end of the list.
        const QString entry = list.mid(start, end < 0 ? -1 : end - start);
        BrickVal_SetInMenu(brickval, entry.startsWith(QLatin1String("on")), false);
        const qsizetype close = entry.indexOf(u')');
        const QString name = close < 0 ? QString() : entry.mid(close + 1);
        // An entry without a name switches the menu setting only.
        if (name.isEmpty())
            continue;
        // A name holding ";" comes back with "," in its place: it is still the same name.
        const QString current = BrickVal_GetMenuName(brickval);
        // If the name is "A;B", the list carries "A,B"; writing that back would lose the
        // semicolon, so it is skipped.
        if (name != current && name == ListName(current))
            continue;
        BrickVal_SetMenuName(brickval, name);
    }
}

// Tests over the paragraphs

int TQxTopic::GetPanelCount() const
{
    int count = 0;
    // The callback answers false even for a panel, so that the walk goes on to the end.
    AnyParagraph(*this, [&count](const TXMLTag *brickval) {
        if (BrickVal_GetPos(brickval) == 2)
            ++count;
        return false;
    });
    return count;
}

// Zero-based position among the topic's panels, across its items. With a plain paragraph followed
// by two panels, the second panel gives 1. A paragraph that is no panel gets the index of the last
// panel before it, or -1 if there is none; one not in the topic gives -1.
int TQxTopic::GetPanelIndex(const TXMLTag *ABrickVal) const
{
    int index = -1;
    const bool found = AnyParagraph(*this, [&](const TXMLTag *brickval) {
        if (BrickVal_GetPos(brickval) == 2)
            ++index;
        return brickval == ABrickVal;
    });
    return found ? index : -1;
}

// Looks for a grid of picture paragraphs of one width, 4 or 6, that a new paragraph could join
// after ABrickValAddAfter, or at the end when that is null. spanWidth and useText are set only for
// topics of type "page"; for others they keep the caller's values.
bool TQxTopic::IsPortfolioStyle(int &spanWidth, bool &useText,
                                const TXMLTag *ABrickValAddAfter) const
{
    if (GetType() != QLatin1String("page"))
        return false;
    spanWidth = 0;
    useText = false;
    int pictures = 0;
    int texts = 0;
    bool portfolio = false;
    qsizetype lastItemParagraphs = 0;
    for (const TXMLTag *item : Item_GetAllItems()) {
        const TXMLTags brickvals = Item_ReadBrickVals(item);
        lastItemParagraphs = brickvals.size();
        for (const TXMLTag *brickval : brickvals) {
            // Paragraphs without a picture are passed over entirely, so they neither count nor
            // close the grid, and adding after one of them never yields a portfolio.
            if (!BrickVal_GetFieldUsed(brickval, QStringLiteral("picture"), false))
                continue;
            const int width = QxSettings::Get(*this, brickval, kRowFrame_Width);
            const bool hasText = !QxSettings::Get(*this, brickval, kRowPara_MainText).isEmpty();
            if (spanWidth == 0) {
                // The first picture of a grid's width opens the grid.
                if (width == 4 || width == 6) {
                    spanWidth = width;
                    pictures = 1;
                    texts = hasText ? 1 : 0;
                    if (brickval == ABrickValAddAfter)
                        portfolio = true;
                }
                // Until a grid is open, pictures of other widths are ignored. The opening picture
                // skips the test below as well, so with a null ABrickValAddAfter a lone picture is
                // no portfolio.
                continue;
            }
            if (width == spanWidth) {
                ++pictures;
                if (hasText)
                    ++texts;
            }
            if (ABrickValAddAfter ? brickval == ABrickValAddAfter : brickval == brickvals.last())
                portfolio = true;
        }
    }
    // Most paragraphs must be pictures of the grid for a new one to join it.
    if (portfolio)
        portfolio = pictures >= 1 && pictures >= (lastItemParagraphs - 1) / 2;
    // True when each counted picture has text. It is also true when no grid was opened, as 0
    // equals 0, so it is meaningful only together with a true result.
    useText = texts == pictures;
    return portfolio;
}

bool TQxTopic::UseISBlog() const
{
    if (!EnableISBlog())
        return false;
    // In the "allitems" mode the item's own flag decides and its paragraphs are not looked at;
    // otherwise one paragraph that is no panel and has not switched the blog off is enough.
    const bool perItem = QxSettings::Get(FXMLData, kRowBlogMode) == QLatin1String("allitems");
    for (const TXMLTag *item : Item_GetAllItems()) {
        if (perItem) {
            if (!QxSettings::Get(*this, item, kRowItem_BlogDisabled))
                return true;
            continue;
        }
        for (const TXMLTag *brickval : Item_ReadBrickVals(item)) {
            if (BrickVal_GetPos(brickval) != 2 &&
                !QxSettings::Get(*this, brickval, kRowPara_BlogDisabled))
                return true;
        }
    }
    return false;
}

bool TQxTopic::UseISPoll() const
{
    // The site's switch is asked first, which spares the walk when polls are off.
    return FParentSite->UseISPoll() && AnyParagraph(*this, [this](const TXMLTag *brickval) {
               return BrickVal_GetFieldUsed(brickval, QStringLiteral("poll"), false);
           });
}

bool TQxTopic::UseCaptcha() const
{
    if (!FParentSite->EnableCaptcha())
        return false;
    // Stands before the type test, so a group, album or external topic can still need the captcha
    // through its blog; the type rules out only the search for forms.
    if (UseISBlog() && !QxSettings::Get(*FParentSite, TQxSite::kRowBlogNoCaptcha))
        return true;
    const QString type = GetType();
    if (type == QLatin1String("group") || type == QLatin1String("album") ||
        type == QLatin1String("external"))
        return false;
    // One form that has not opted out of the captcha is enough.
    return AnyParagraph(*this, [this](const TXMLTag *brickval) {
        return BrickVal_GetFieldUsed(brickval, QStringLiteral("form"), false) &&
               !QxSettings::Get(*this, brickval, kRowPara_FormNoCaptcha);
    });
}

bool TQxTopic::UseResponsiveTable() const
{
    // The responsive value counts only in a paragraph whose table is in use.
    return AnyParagraph(*this, [this](const TXMLTag *brickval) {
        return BrickVal_GetFieldUsed(brickval, QStringLiteral("table"), false) &&
               QxSettings::Get(*this, brickval, kRowTable_Responsive);
    });
}

// Despite the name, the result is the item itself, not a number. Only the first paragraph of each
// enabled item is compared, so the uid of a later paragraph gives null.
TXMLTag *TQxTopic::GetPageIndexFromBrickId(const QString &ABrickUID) const
{
    // Without this test an empty id would match an item whose first paragraph has an empty uid.
    if (ABrickUID.isEmpty())
        return nullptr;
    for (TXMLTag *item : Item_GetEnabledItems()) {
        const TXMLTags brickvals = Item_ReadBrickVals(item);
        if (!brickvals.isEmpty() && brickvals.first()->GetAttr(QStringLiteral("uid")) == ABrickUID)
            return item;
    }
    return nullptr;
}

// Tests over the whole site

bool TQxSite::IsISBlogUsed() const
{
    // This is the site's own switch, not the topic method of the same name called in the loop. A
    // site without a topic list uses no blog.
    if (!UseISBlog() || !FTopicList)
        return false;
    for (const TQxTopic *topic : FTopicList->Topics()) {
        if (topic->UseISBlog())
            return true;
    }
    return false;
}

bool TQxSite::IsCaptchaUsed() const
{
    if (!EnableCaptcha() || !FTopicList)
        return false;
    // Each topic weighs its blog and its forms itself; the first that needs the captcha settles
    // the answer.
    for (const TQxTopic *topic : FTopicList->Topics()) {
        if (topic->UseCaptcha())
            return true;
    }
    return false;
}

bool TQxSite::IsCustomForm2mailScriptUsed() const
{
    if (!FTopicList)
        return false;
    // No site switch guards this test: a single form in use whose submit action is "custom", in
    // any topic, is enough.
    for (const TQxTopic *topic : FTopicList->Topics()) {
        const bool custom = AnyParagraph(*topic, [topic](const TXMLTag *brickval) {
            return topic->BrickVal_GetFieldUsed(brickval, QStringLiteral("form"), false) &&
                   QxSettings::Get(*topic, brickval, kRowPara_FormSubmitAction) ==
                       QLatin1String("custom");
        });
        if (custom)
            return true;
    }
    return false;
}

#include "settings/uqxRowsInfo.h"
// The same row list is included a second time: at the top it supplies the row constants used
// above, here the entries of this array. A row added to the list therefore reaches both, and each
// inclusion needs its own macro header before it and the end header after it.
static const QxSettings::TRowInfo kParagraphRows[] = {
#include "model/rows/uqxParagraphSettings.def"
};
#include "model/uqxRowsEnd.h"

const QxSettings::TTable QxSettings::Paragraph{u"Paragraph", QxSettings::TBase::Element,
                                               kParagraphRows};
