// The settings of one paragraph (its menu entries, position and style class), the main-menu
// list of a topic's paragraphs, and the tests that scan the paragraphs of a topic or of the whole
// site.
#include "model/uqxTopic.h"

#include "SharedUni/sNKUtilsHTML.h"
#include "model/uqxMainServices.h"
#include "model/uqxSite.h"
#include "model/uqxTopicList.h"
#include "settings/uqxSettings.h"

// clang-format off
//     Getter                    Kind       Element and key          Default  Notes
QX_ROW(BrickVal_IsInLocalMenu,   Bool,      u"inlocalmenu",          true,    NoMark)
QX_ROW(BrickVal_IsInMainMenu,    Bool,      u"inmainmenu",           {},      NoMark)
QX_ROW(BrickVal_GetMenuName,     LocString, u"sitemenu.name",        {},      NoMark)
QX_ROW(BrickVal_GetPos,          String,    u"design.position",      {},      None)
QX_ROW(BrickVal_GetCSSParaStyle, String,    u"design.cssparastyle",  {},      None)
// clang-format on

// Calls f(paragraph) for every paragraph of every item of the topic, in order, until f answers
// true; true when it did.
template <typename F>
static bool AnyParagraph(const TQxTopic &topic, F f)
{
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
    QString listed = name;
    return listed.replace(u';', u',');
}

// Paragraph values

bool TQxTopic::BrickVal_IsInMenu(const TXMLTag *ABrickVal, bool bLocalMenu) const
{
    const auto &row = bLocalMenu ? kRowBrickVal_IsInLocalMenu : kRowBrickVal_IsInMainMenu;
    return ABrickVal ? ABrickVal->ReadBool(row.Element, row.Default) : row.Default;
}

void TQxTopic::BrickVal_SetInMenu(TXMLTag *ABrickVal, bool Value, bool bLocalMenu)
{
    QxSettings::Set(*this, ABrickVal,
                    bLocalMenu ? kRowBrickVal_IsInLocalMenu : kRowBrickVal_IsInMainMenu, Value);
}

QString TQxTopic::BrickVal_GetMenuName(const TXMLTag *ABrickVal) const
{
    const QString name = ReadSiteLocString(ABrickVal, kRowBrickVal_GetMenuName.Element, QString());
    if (!name.isEmpty())
        return name;
    const QString title =
        HTMLToText(ReadSiteLocString(ABrickVal, QStringLiteral("title"), QString())).trimmed();
    // A long title does not fit a menu entry.
    if (title.size() > 14)
        return TopicName() + u'.' + QString::number(BrickVal_GetPos(ABrickVal));
    return title;
}

void TQxTopic::BrickVal_SetMenuName(TXMLTag *ABrickVal, const QString &Value)
{
    WriteSiteLocString(ABrickVal, kRowBrickVal_GetMenuName.Element, Value);
}

int TQxTopic::BrickVal_GetPos(const TXMLTag *ABrickVal)
{
    if (!ABrickVal)
        return 0;
    return ABrickVal->ReadString(kRowBrickVal_GetPos.Element) == QLatin1String("panel") ? 2 : 0;
}

void TQxTopic::BrickVal_SetPos(TXMLTag *ABrickVal, int ABrickPos)
{
    if (!ABrickVal)
        return;
    if (ABrickPos == 2)
        QxSettings::Write(*FParentSite, ABrickVal, kRowBrickVal_GetPos, QStringLiteral("panel"));
    else
        ABrickVal->DeleteTag(kRowBrickVal_GetPos.Element);
    QxSettings::MarkTopic(*this, kRowBrickVal_GetPos.Notes);
}

QString TQxTopic::BrickVal_GetCSSParaStyle(const TXMLTag *ABrickVal) const
{
    const QString style =
        ABrickVal ? ABrickVal->ReadString(kRowBrickVal_GetCSSParaStyle.Element) : QString();
    if (style.isEmpty() && BrickVal_GetPos(ABrickVal) == 2)
        return QStringLiteral("qxps-panel");
    return style;
}

void TQxTopic::BrickVal_SetCSSParaStyle(TXMLTag *ABrickVal, const QString &Value)
{
    QxSettings::Set(*this, ABrickVal, kRowBrickVal_GetCSSParaStyle, Value);
}

QString TQxTopic::BrickVal_GetCssBkgName(TXMLTag *ABrickVal)
{
    return QStringLiteral("qx-bkgimg-") + BrickVal_GetUId(ABrickVal);
}

// The main-menu list

QString TQxTopic::GetParagsInMenu() const
{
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
    return anyOn ? list : QString();
}

int TQxTopic::GetParagsInMenuMaxNameLength() const
{
    const TXMLTags brickvals = FirstItemParagraphs(*this);
    qsizetype longest = 0;
    for (qsizetype i = 1; i < brickvals.size(); ++i)
        longest = std::max(longest, BrickVal_GetMenuName(brickvals.at(i)).size());
    return int(longest);
}

void TQxTopic::ResetParagsInMenu(bool on)
{
    for (TXMLTag *brickval : FirstItemParagraphs(*this))
        BrickVal_SetInMenu(brickval, on, false);
}

void TQxTopic::SetParagsInMenu(const QString &AList)
{
    const QString list = u';' + AList;
    for (TXMLTag *brickval : FirstItemParagraphs(*this)) {
        const QString uid = brickval->GetAttr(QStringLiteral("uid"));
        if (uid.isEmpty())
            continue;
        const QString marker = u';' + uid + u'(';
        const qsizetype at = list.indexOf(marker);
        if (at < 0)
            continue;
        const qsizetype start = at + marker.size();
        const qsizetype end = list.indexOf(u';', start);
        const QString entry = list.mid(start, end < 0 ? -1 : end - start);
        BrickVal_SetInMenu(brickval, entry.startsWith(QLatin1String("on")), false);
        const qsizetype close = entry.indexOf(u')');
        const QString name = close < 0 ? QString() : entry.mid(close + 1);
        if (name.isEmpty())
            continue;
        // A name holding ";" comes back with "," in its place: it is still the same name.
        const QString current = BrickVal_GetMenuName(brickval);
        if (name != current && name == ListName(current))
            continue;
        BrickVal_SetMenuName(brickval, name);
    }
}

// Tests over the paragraphs

int TQxTopic::GetPanelCount() const
{
    int count = 0;
    AnyParagraph(*this, [&count](const TXMLTag *brickval) {
        if (BrickVal_GetPos(brickval) == 2)
            ++count;
        return false;
    });
    return count;
}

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
            if (!BrickVal_GetFieldUsed(brickval, QStringLiteral("picture"), false))
                continue;
            const int width = brickval->ReadInteger(QStringLiteral("design.width"), 12);
            const bool hasText = !brickval->ReadString(QStringLiteral("text")).isEmpty();
            if (spanWidth == 0) {
                // The first picture of a grid's width opens the grid.
                if (width == 4 || width == 6) {
                    spanWidth = width;
                    pictures = 1;
                    texts = hasText ? 1 : 0;
                    if (brickval == ABrickValAddAfter)
                        portfolio = true;
                }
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
    useText = texts == pictures;
    return portfolio;
}

bool TQxTopic::UseISBlog() const
{
    if (!EnableISBlog())
        return false;
    const bool perItem =
        FXMLData->ReadString(QStringLiteral("iserv.blog.mode"), QStringLiteral("allitems")) ==
        QLatin1String("allitems");
    const QString disabled = QStringLiteral("iserv.blog.disabled");
    for (const TXMLTag *item : Item_GetAllItems()) {
        if (perItem) {
            if (!item->ReadBool(disabled, false))
                return true;
            continue;
        }
        for (const TXMLTag *brickval : Item_ReadBrickVals(item)) {
            if (BrickVal_GetPos(brickval) != 2 && !brickval->ReadBool(disabled, false))
                return true;
        }
    }
    return false;
}

bool TQxTopic::UseISPoll() const
{
    return FParentSite->UseISPoll() && AnyParagraph(*this, [this](const TXMLTag *brickval) {
               return BrickVal_GetFieldUsed(brickval, QStringLiteral("poll"), false);
           });
}

bool TQxTopic::UseCaptcha() const
{
    if (!FParentSite->EnableCaptcha())
        return false;
    if (UseISBlog() &&
        !FParentSite->FXMLData->ReadBool(QStringLiteral("site.iserv.blog.config.nocaptcha"), false))
        return true;
    const QString type = GetType();
    if (type == QLatin1String("group") || type == QLatin1String("album") ||
        type == QLatin1String("external"))
        return false;
    return AnyParagraph(*this, [this](const TXMLTag *brickval) {
        return BrickVal_GetFieldUsed(brickval, QStringLiteral("form"), false) &&
               !brickval->ReadBool(QStringLiteral("form.submit.nocaptcha"), false);
    });
}

bool TQxTopic::UseResponsiveTable() const
{
    return AnyParagraph(*this, [this](const TXMLTag *brickval) {
        return BrickVal_GetFieldUsed(brickval, QStringLiteral("table"), false) &&
               brickval->ReadBool(QStringLiteral("table.responsive"), false);
    });
}

TXMLTag *TQxTopic::GetPageIndexFromBrickId(const QString &ABrickUID) const
{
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
    for (const TQxTopic *topic : FTopicList->Topics()) {
        const bool custom = AnyParagraph(*topic, [topic](const TXMLTag *brickval) {
            return topic->BrickVal_GetFieldUsed(brickval, QStringLiteral("form"), false) &&
                   brickval->ReadString(QStringLiteral("form.submit.action")) ==
                       QLatin1String("custom");
        });
        if (custom)
            return true;
    }
    return false;
}
