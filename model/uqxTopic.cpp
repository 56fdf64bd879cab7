#include "model/uqxTopic.h"

#include "SharedUni/sNKCypher.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKUtilsNames.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/sNKXML.h"
#include "locale/uqxTranslate.h"
#include "model/uqxElementRows.h"
#include "model/uqxMainServices.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopicList.h"

#include <QLocale>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>

#include <algorithm>
#include <array>
#include <cmath>

// Item uids seen by the topic check since the topic list was last built.
static QSet<QString> SeenItemUIDs;

void ClearSeenItemUIDs()
{
    SeenItemUIDs.clear();
}

static const QString TopicTypes[] = {
    QStringLiteral("page"),      QStringLiteral("group"),    QStringLiteral("album"),
    QStringLiteral("catalogue"), QStringLiteral("calendar"), QStringLiteral("external"),
};

// Life cycle

TQxTopic::TQxTopic(TQxSite *ParentSite, TXMLTag *topicXmlTag, bool bExternal)
    : FParentSite(ParentSite)
    , FXMLData(topicXmlTag)
{
    // A half-made topic goes away with its element, as a destroyed topic does.
    auto dropElement = qScopeGuard([this] { TXMLTag::Remove(FXMLData); });
    Load();
    if (FXMLData) {
        if (FXMLData->GetAttr(QStringLiteral("uid")).isEmpty())
            FXMLData->SetAttr(QStringLiteral("uid"), CreateNewTopicUID());
        if (bExternal)
            FXMLData->SetAttr(QStringLiteral("type"), QStringLiteral("external"));
    }
    dropElement.dismiss();
}

TQxTopic::~TQxTopic()
{
    TXMLTag::Remove(FXMLData);
}

bool TQxTopic::IsReservedTopicUID(const QString &uid)
{
    static const QString reserved[] = {
        QStringLiteral("checkout"), QStringLiteral("search"), QStringLiteral("search2"),
        QStringLiteral("message"),  QStringLiteral("tos"),
    };
    return std::find(std::begin(reserved), std::end(reserved), uid) != std::end(reserved);
}

QString TQxTopic::CreateNewTopicUID(const QString &defaultUID)
{
    QString uid = defaultUID.isEmpty() ? RandomString(8) : defaultUID;
    if (IsReservedTopicUID(uid))
        uid = RandomString(8);
    return uid;
}

// Upgrade and repair

// True when the text holds the old name "parenttopicdir". Every text of every topic is searched
// at each opening, and the texts of paragraphs are full of "p": a search that skips by the last
// letter of the name passes over most of a text without looking at it.
static bool HoldsOldParentName(QStringView text)
{
    static constexpr char16_t oldParent[] = u"parenttopicdir";
    constexpr qsizetype n = std::size(oldParent) - 1;
    // How far the name may move on, by the character under its last letter.
    static const std::array<quint8, 128> skip = [] {
        std::array<quint8, 128> table;
        table.fill(quint8(n));
        for (qsizetype i = 0; i + 1 < n; ++i)
            table[oldParent[i]] = quint8(n - 1 - i);
        return table;
    }();
    const char16_t *chars = text.utf16();
    for (qsizetype last = n - 1; last < text.size();) {
        const char16_t c = chars[last];
        if (c == oldParent[n - 1] && std::equal(oldParent, oldParent + n - 1, chars + last - n + 1))
            return true;
        last += c < 128 ? skip[c] : n;
    }
    return false;
}

// True when a text rewrite of the element could change anything: a "share" element written by
// older versions with its flag as text, or the old name "parenttopicdir" anywhere.
static bool NeedsTextUpgrade(const TXMLTag *tag)
{
    if (tag->Name() == QLatin1String("share") && tag->Attributes().Count() == 0 &&
        (tag->AsString().startsWith(u'1') || tag->AsString().startsWith(u'0')))
        return true;
    if (HoldsOldParentName(tag->Name()) || HoldsOldParentName(tag->AsString()))
        return true;
    for (const THash::THashElement &pair : tag->Attributes().Arr) {
        if (HoldsOldParentName(pair.Key) || HoldsOldParentName(pair.Value))
            return true;
    }
    return std::any_of(tag->Children.cbegin(), tag->Children.cend(), NeedsTextUpgrade);
}

static bool HasElementNamedLike(const TXMLTag *tag, const QString &prefix)
{
    if (tag->Name().startsWith(prefix))
        return true;
    return std::any_of(tag->Children.cbegin(), tag->Children.cend(),
                       [&](const TXMLTag *child) { return HasElementNamedLike(child, prefix); });
}

// Old layout upgrade
//
// Topics written by older versions keep paragraphs and product data loose in their items. The
// rewrite works on the XML text as the writer lays it out; the text may come from any old
// document, so every search below moves strictly forward and stops at a missing end tag.

// The number in a text with "." as decimal separator; false when the text is no finite number.
static bool TryReadNumber(const QString &text, double &value)
{
    bool ok = false;
    value = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok && std::isfinite(value);
}

// A general number: at most 15 significant digits, no trailing zeros, "." as separator.
static QString GeneralNumber(double value)
{
    return QString::number(value, 'g', 15);
}

// The piece from the first "<name" to the end of the first "</name>" after it, as 0-based
// begin and end; false when either is missing.
static bool FindPiece(const QString &text, const QString &name, qsizetype from, qsizetype &begin,
                      qsizetype &end)
{
    begin = text.indexOf(u'<' + name, from);
    if (begin < 0)
        return false;
    const QString close = QStringLiteral("</") + name + u'>';
    const qsizetype closeAt = text.indexOf(close, begin);
    if (closeAt < 0)
        return false;
    end = closeAt + close.size();
    return true;
}

// Cuts every paragraph out of the item text, in order, into `paragraphs`. A paragraph without
// an end tag after it stays where it is, and so does everything after it.
static QString CutParagraphs(const QString &itemText, QString &paragraphs)
{
    QString rest = itemText;
    qsizetype from = 0;
    qsizetype begin, end;
    while (FindPiece(rest, QStringLiteral("brickval"), from, begin, end)) {
        paragraphs += rest.mid(begin, end - begin);
        rest.remove(begin, end - begin);
        from = begin;
    }
    return rest;
}

// The attributes of a start tag text as the writer lays them out (name = "value"), raw.
static QList<QPair<QString, QString>> StartTagAttributes(const QString &startTag)
{
    static const QRegularExpression attribute(
        QStringLiteral("([^\\s=<>/\"']+)\\s*=\\s*(\"[^\"]*\"|'[^']*')"));
    QList<QPair<QString, QString>> result;
    // Skip the element name.
    qsizetype from = 1;
    while (from < startTag.size() && !startTag.at(from).isSpace() && startTag.at(from) != u'>' &&
           startTag.at(from) != u'/')
        ++from;
    auto it = attribute.globalMatch(startTag, from);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        result.append({m.captured(1), m.captured(2)});
    }
    return result;
}

struct OldOptionList
{
    const char *list;
    const char *attribute;
    const char *id;
    const char *labelId;
};

static const OldOptionList OldOptionLists[] = {
    {"colors", "color", "co", "Product colors label"},
    {"sizes", "size", "sz", "Product sizes label"},
    {"types", "type", "ty", "Product types label"},
};

// The text of an attribute value inside the writer's quotes: text content keeps backslashes as
// they are, attribute values double them.
static QString AsAttributeText(const QString &contentText)
{
    return QString(contentText).replace(u'\\', QStringLiteral("\\\\"));
}

// Replaces every attribute `oldName = "value"` (a blank before the name) with `newName = "id"`.
static void RenameOptionAttribute(QString &text, const QString &oldName, const QString &value,
                                  const QString &newName, const QString &id)
{
    const QString from = oldName + QStringLiteral(" = \"") + value + u'"';
    const QString to = newName + QStringLiteral(" = \"") + id + u'"';
    qsizetype at = text.indexOf(from);
    while (at >= 0) {
        if (at > 0 && text.at(at - 1).isSpace()) {
            text.replace(at, from.size(), to);
            at = text.indexOf(from, at + to.size());
        } else {
            at = text.indexOf(from, at + 1);
        }
    }
}

// The definition made of an old option list of the item text, with the sub-items rewritten to
// name their options by id; empty when the list is missing or not marked used.
static QString ConvertOptionList(const QString &itemText, const OldOptionList &row,
                                 const QString &label, QString &subItems)
{
    const QString listName = QLatin1String(row.list);
    const QString element = GetTagInner(itemText, listName);
    if (element.isEmpty())
        return QString();
    const qsizetype startEnd = element.indexOf(u'>');
    const QString startTag = element.left(startEnd + 1);
    const QList<QPair<QString, QString>> attributes = StartTagAttributes(startTag);
    bool used = false;
    QString otherAttributes;
    for (const auto &[name, quoted] : attributes) {
        if (name == QLatin1String("used")) {
            used = used || quoted.mid(1, quoted.size() - 2) == QLatin1String("yes");
            continue;
        }
        otherAttributes += u' ' + name + QStringLiteral(" = ") + quoted;
    }
    if (!used)
        return QString();

    const QString id = QLatin1String(row.id);
    QString definition = QStringLiteral("<subitem_def id = \"") + id +
                         QStringLiteral("\" name = \"") + AsAttributeText(label) + u'"' +
                         otherAttributes + QStringLiteral("><values>");
    const QString listText = GetTagBlock(element, listName);
    if (!listText.isEmpty()) {
        static const QRegularExpression lineBreak(QStringLiteral("\\{CRLF\\}|\\r\\n|\\n|\\r"));
        const QStringList lines = listText.split(lineBreak);
        for (qsizetype i = 0; i < lines.size(); ++i) {
            // Two base-62 digits as long as they suffice; longer lists keep unique ids.
            QString valueId = IntToBase62(i, 2);
            for (int digits = 3; valueId.isEmpty(); ++digits)
                valueId = IntToBase62(i, digits);
            const QString name = AsAttributeText(lines.at(i));
            definition += QStringLiteral("<value id = \"") + valueId +
                          QStringLiteral("\" name = \"") + name + QStringLiteral("\"/>");
            RenameOptionAttribute(subItems, QLatin1String(row.attribute), name, id, valueId);
        }
    }
    return definition + QStringLiteral("</values></subitem_def>");
}

// The shipping price added to the price when the user wants it; asks once per opened site.
static void AddOldShippingPrice(const QString &ownText, QString &shopText)
{
    if (!AddShippingToPrice)
        return;
    double shipping = 0;
    if (!TryReadNumber(GetTagBlock(ownText, QStringLiteral("shippingprice")), shipping) ||
        shipping <= 0)
        return;
    if (!ShippingQuestionAsked) {
        const QString question =
            _("Shipping price per item no longer exists in Zanvo V%d, do you want to add them to "
              "your item prices ?<br><br>Click Yes to add your item shipping prices to your item "
              "prices.<br><br>Click No or Cancel to leave your item prices unchanged.")
                .replace(QStringLiteral("%d"), QStringLiteral("13"));
        AddShippingToPrice = QxMainServices().ShowInfoOrQuestion(question, 4) == 6;
        ShippingQuestionAsked = true;
    }
    double price = 0;
    if (AddShippingToPrice && TryReadNumber(GetTagBlock(shopText, QStringLiteral("price")), price))
        shopText = SetTagInner(shopText, QStringLiteral("price"), GeneralNumber(price + shipping));
}

// The text without any element of the name, self-closing ones with attributes included.
static QString RemoveElements(const QString &text, const QString &name)
{
    QString rest = ReplaceTag(text, name, QString(), true);
    const QString open = u'<' + name + u' ';
    qsizetype at = rest.indexOf(open);
    while (at >= 0) {
        const qsizetype close = rest.indexOf(u'>', at);
        if (close < 0)
            break;
        if (rest.at(close - 1) == u'/') {
            rest.remove(at, close + 1 - at);
            at = rest.indexOf(open, at);
        } else {
            at = rest.indexOf(open, at + 1);
        }
    }
    return rest;
}

// An old item's product data gathered into "shopinfo" in front of the rest of the item text.
static QString GatherShopInfo(const QString &itemText, const QString (&labels)[3])
{
    // The item's own values; a sub-item's values of the same names must not stand in for them.
    const QString subItems = GetTagInner(itemText, QStringLiteral("subitems"));
    QString ownText = itemText;
    if (!subItems.isEmpty())
        ownText.remove(ownText.indexOf(subItems), subItems.size());

    static const char *const shopNames[] = {"price",          "reference",   "quantity",
                                            "shippingweight", "stockstatus", "disable_qty",
                                            "disable_order",  "taxes"};
    QString shopText;
    for (const char *name : shopNames)
        shopText += GetTagInner(ownText, QLatin1String(name));
    AddOldShippingPrice(ownText, shopText);
    shopText.replace(QStringLiteral("disable_qty"), QStringLiteral("pqtemax"));

    QString subItemText = subItems;
    shopText += QStringLiteral("<subitems_defs>");
    for (int i = 0; i < 3; ++i)
        shopText += ConvertOptionList(ownText, OldOptionLists[i], labels[i], subItemText);
    shopText += QStringLiteral("</subitems_defs>");
    shopText += ReplaceTag(subItemText, QStringLiteral("stockstatus"), QString(), true);

    static const char *const oldNames[] = {
        "subitems",      "price",        "reference",     "quantity", "shippingweight",
        "shippingprice", "shippingunit", "stockstatus",   "sizes",    "colors",
        "types",         "disable_qty",  "disable_order", "taxes"};
    QString rest = itemText;
    for (const char *name : oldNames)
        rest = RemoveElements(rest, QLatin1String(name));
    return QStringLiteral("<shopinfo>") + shopText + QStringLiteral("</shopinfo>") + rest;
}

// The text of one old item in the current layout.
static QString UpgradeOldItem(const QString &itemText, const QString (&labels)[3])
{
    QString paragraphs;
    QString rest = CutParagraphs(itemText, paragraphs);
    // The paragraphs stay out of the product rewrite: their content is no product data.
    if (itemText.contains(QStringLiteral("<price>")))
        rest = GatherShopInfo(rest, labels);
    return rest + QStringLiteral("<brickvals>") + paragraphs + QStringLiteral("</brickvals>");
}

static QString UpgradeOldItems(const QString &topicText, const QString (&labels)[3])
{
    QString text = topicText;
    int from = 1;
    while (true) {
        const int inner = PosOfOpenTag(text, QStringLiteral("item"), true, from);
        if (inner == 0)
            break;
        const int close = PosOfCloseTag(text, QStringLiteral("item"), false, inner);
        if (close == 0)
            break;
        const QString upgraded = UpgradeOldItem(text.mid(inner - 1, close - inner), labels);
        text.replace(inner - 1, close - inner, upgraded);
        from = inner + int(upgraded.size()) + int(QStringLiteral("</item>").size());
    }
    return text;
}

using TStockRow = QxSettings::TRow<QxSettings::TKind::String>;

// The quantity rules of old stock values on one quantity/most-per-order pair: the item's or a
// variant's, by the rows given.
static void UpgradeOldQuantity(TXMLTag *tag, const TStockRow &quantityRow, const TStockRow &maxRow,
                               QString quantity, bool inStock)
{
    double number = 0;
    if (!quantity.isEmpty() && !TryReadNumber(quantity, number)) {
        QxSettings::Write(tag, quantityRow, QStringLiteral("0"));
        quantity = QStringLiteral("0");
    }
    if (!inStock) {
        QxSettings::Write(tag, maxRow, quantity);
        QxSettings::Write(tag, quantityRow, QStringLiteral("0"));
    }
}

static void UpgradeOldStock(TXMLTag *topicTag)
{
    TXMLTag *items = topicTag->FindTag(QStringLiteral("data.items"), false);
    if (!items)
        return;
    for (TXMLTag *item : items->FindTags(QStringLiteral("item"))) {
        using namespace QxElementRows;
        TXMLTag *shop = item->FindTag(QStringLiteral("shopinfo"), true);
        const QString status = QxSettings::Get(item, kRowProduct_StockStatus);
        const bool inStock = status == QLatin1String("instock");
        UpgradeOldQuantity(item, kRowProduct_Quantity, kRowProduct_MaxQuantity,
                           QxSettings::Get(item, kRowProduct_Quantity).trimmed(), inStock);
        if (status == QLatin1String("nostatus") || inStock)
            QxSettings::Write(item, kRowProduct_StockStatus, QStringLiteral("unknowndelay"));
        TXMLTag *subItems = shop->FindTag(QStringLiteral("subitems"), false);
        if (!subItems)
            continue;
        for (TXMLTag *subItem : subItems->FindTags(QStringLiteral("subitem")))
            UpgradeOldQuantity(subItem, kRowProduct_VariantQuantity, kRowProduct_VariantMaxQuantity,
                               QxSettings::Get(subItem, kRowProduct_VariantQuantity), inStock);
    }
}

void TQxTopic::Load()
{
    if (!FXMLData)
        return;
    // A topic whose upgrade fails half-way is still checked, so that it stays usable.
    auto checkOnFailure = qScopeGuard([this] { Check(); });
    const QString type = GetType();
    const bool oldLayout = type != QLatin1String("group") && type != QLatin1String("external") &&
                           !HasElementNamedLike(FXMLData, QStringLiteral("brickvals"));
    // Topics of the current layout are rewritten only where older versions left names
    // behind; a text round trip of every topic would cost each opening a second parse.
    if (oldLayout || NeedsTextUpgrade(FXMLData)) {
        QString text = FXMLData->GenerateXML();
        if (oldLayout) {
            // Labels of the option lists, in the site's language, singular.
            QString labels[3];
            for (int i = 0; i < 3; ++i) {
                QString label =
                    FParentSite ? _LC(QLatin1String(OldOptionLists[i].labelId)) : QString();
                if (label.endsWith(u's'))
                    label.chop(1);
                labels[i] = AsAttributeText(TXMLTag::EncodeXMLEntities(label));
            }
            text = UpgradeOldItems(text, labels);
        }
        text = ReplaceFirst(text, QStringLiteral("<share>1"),
                            QStringLiteral("<share><enabled>1</enabled>"));
        text = ReplaceFirst(text, QStringLiteral("<share>0"),
                            QStringLiteral("<share><enabled>0</enabled>"));
        text =
            ReplaceFirst(text, QStringLiteral("parenttopicdir"), QStringLiteral("parenttopicuid"));
        FXMLData->Clear();
        // The topic's own text, rewritten: what reads back is the topic.
        (void)FXMLData->ParseXML(text);
    }
    FXMLData->DeleteTag(QStringLiteral("general.htmlindexfilename"));
    QString dir = FXMLData->GetAttr(QStringLiteral("dir"));
    if (dir.endsWith(u'\\') || dir.endsWith(u'/'))
        dir.chop(1);
    if (!dir.isEmpty())
        FXMLData->SetAttr(QStringLiteral("uid"), CreateNewTopicUID(dir));
    const QString parent = ParentTopicUID();
    if (parent.endsWith(u'\\') || parent.endsWith(u'/'))
        QxSettings::Write(FXMLData, kRowParentTopicUID, parent.chopped(1));
    if (oldLayout)
        UpgradeOldStock(FXMLData);
    checkOnFailure.dismiss();
    Check();
}

void TQxTopic::Check()
{
    if (!FXMLData)
        return;
    const QString type = GetType();
    if (std::find(std::begin(TopicTypes), std::end(TopicTypes), type) == std::end(TopicTypes))
        FXMLData->SetAttr(QStringLiteral("type"), QStringLiteral("page"));

    const QString checkedType = GetType();
    if (checkedType != QLatin1String("group") && checkedType != QLatin1String("external") &&
        checkedType != QLatin1String("calendar") &&
        !FXMLData->FindTag(QStringLiteral("data.items.item"), false))
        Item_Add(false, QStringLiteral("default"), QStringLiteral("default"),
                 QStringLiteral("100.00"));

    TXMLTag *items = FXMLData->FindTag(QStringLiteral("data.items"), false);
    if (!items)
        return;
    const TXMLTags itemList = items->FindTags(QStringLiteral("item"));
    for (TXMLTag *item : itemList) {
        QString uid = item->GetAttr(QStringLiteral("uid"));
        if (!uid.isEmpty() && SeenItemUIDs.contains(uid)) {
            uid = NewUniqueID();
            item->SetAttr(QStringLiteral("uid"), uid);
        }
        SeenItemUIDs.insert(uid);
    }

    // Paragraph uids name bookmarks and design addresses within the topic: they must be unique
    // there whatever their letter case.
    QSet<QString> paragraphUids;
    for (TXMLTag *item : itemList) {
        const TXMLTag *brickvals = item->FindTag(QStringLiteral("brickvals"), false);
        if (!brickvals)
            continue;
        for (TXMLTag *brickval : brickvals->Children) {
            QString uid = brickval->GetAttr(QStringLiteral("uid"));
            if (uid.isEmpty() || paragraphUids.contains(uid.toLower())) {
                do
                    uid = CreateNewTopicUID();
                while (paragraphUids.contains(uid.toLower()));
                brickval->SetAttr(QStringLiteral("uid"), uid);
            }
            paragraphUids.insert(uid.toLower());
        }
    }
}

// Identity and relations

QString TQxTopic::GetType() const
{
    return FXMLData ? FXMLData->GetAttr(QStringLiteral("type")) : QString();
}

QString TQxTopic::GetTopicUID() const
{
    return FXMLData ? FXMLData->GetAttr(QStringLiteral("uid")) : QString();
}

bool TQxTopic::IsGroupArticle() const
{
    return GetType() == QLatin1String("group") && TopicGroupType() == QLatin1String("article");
}

TQxTopic *TQxTopic::GetParentTopic() const
{
    const QString uid = ParentTopicUID();
    if (uid.isEmpty() || !FParentSite || !FParentSite->FTopicList)
        return nullptr;
    for (TQxTopic *topic : FParentSite->FTopicList->Topics()) {
        if (topic->GetTopicUID() == uid)
            return topic;
    }
    return nullptr;
}

// Uids

QString TQxTopic::Item_GetUId(TXMLTag *AItem)
{
    if (!AItem)
        return QString();
    QString uid = AItem->GetAttr(QStringLiteral("uid"));
    if (uid.isEmpty()) {
        uid = NewUniqueID();
        AItem->SetAttr(QStringLiteral("uid"), uid);
    }
    return uid;
}

QString TQxTopic::BrickVal_GetUId(TXMLTag *ABrickVal)
{
    if (!ABrickVal)
        return QString();
    QString uid = ABrickVal->GetAttr(QStringLiteral("uid"));
    if (uid.isEmpty()) {
        uid = BrickVal_BuildUid();
        ABrickVal->SetAttr(QStringLiteral("uid"), uid);
    }
    return uid;
}

QString TQxTopic::BrickVal_BuildUid()
{
    return RandomString(8);
}

// Short descriptions

static bool IsCutChar(QChar c)
{
    return QStringView(u"\n\r !)*./:;?]_").contains(c);
}

static bool IsLineStartStopChar(QChar c)
{
    return QStringView(u"\n\r !)*+-./:;?]").contains(c);
}

// Shortens a cut length while it is above 10 and the text ends in a cut character there.
static int TrimCutLength(const QString &text, int length)
{
    while (length > 10 && length <= text.size() && IsCutChar(text.at(length - 1)))
        --length;
    return length;
}

QString TQxTopic::TruncateDescription(const QString &txt, bool bTruncSmall, bool bWikiLinks,
                                      bool bForSE2)
{
    const int limit = bTruncSmall ? 200 : 400;
    const auto convert = [bWikiLinks](const QString &text) {
        return bWikiLinks ? HTMLToText(text) : text;
    };
    if (txt.isEmpty())
        return QString();

    static const QString lineBreak = QStringLiteral("\r\n");
    qsizetype breakAt = txt.indexOf(lineBreak); // 0-based; -1 when none
    const int firstBreak = int(breakAt + 1);    // 1-based position
    if (firstBreak >= 11 && firstBreak <= limit) {
        // Lines that continue the first one join it while the limit allows.
        for (;;) {
            const qsizetype afterBreak = breakAt + 2;
            if (afterBreak >= txt.size() || IsLineStartStopChar(txt.at(afterBreak)))
                break;
            const qsizetype next = txt.indexOf(lineBreak, afterBreak);
            if (next < 0 || next + 1 > limit)
                break;
            breakAt = next;
        }
        const int length = TrimCutLength(txt, int(breakAt));
        return convert(txt.left(length) + (bForSE2 ? QString() : QStringLiteral("...")));
    }
    if (txt.size() <= limit)
        return convert(txt);

    const QString converted = convert(txt);
    // Markup that shrinks below the limit as plain text needs no cut.
    if (converted.size() < limit)
        return converted;
    int position = limit;
    while (position > limit - 100 && !IsCutChar(converted.at(position - 1)))
        --position;
    return converted.left(TrimCutLength(converted, position - 1)) + QStringLiteral("...");
}
