// Items of a topic and the product data of shop items.
#include "model/uqxTopic.h"

#include "SharedUni/sNKCypher.h"
#include "SharedUni/sNKDateTime.h"
#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKUtilsNames.h"
#include "model/uqxElementRows.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopicList.h"

#include <QRegularExpression>

// Lists, copies, moves and deletes the items of a topic and reads the price, reference and stock
// of products. A product may have sub-items, one per combination of options, and a combination
// travels as a string of 4-character groups. The readers look up the matching sub-item and fall
// back to the item's own value when it has none, without creating anything; ShopItem_AddSubItem
// writes the same groups as attributes, so both sides must split the string alike. Searches by
// reference or PUID begin with the current topic and go on to the site's other catalogues that use
// the cart.
static const QString DataItems = QStringLiteral("data.items");
static const QString ItemName = QStringLiteral("item");
static const QString ShopInfo = QStringLiteral("shopinfo");
static const QString SubItems = QStringLiteral("shopinfo.subitems");
static const QString SubItemName = QStringLiteral("subitem");

static bool IsCatalogueWithCart(const TQxTopic *topic)
{
    return topic->GetType() == QLatin1String("catalogue") && topic->UseCart();
}

// The sub-items of an item, in order; none when it has no "shopinfo.subitems".
static TXMLTags SubItemsOf(const TXMLTag *AItem)
{
    const TXMLTag *subitems = AItem ? AItem->FindTag(SubItems) : nullptr;
    return subitems ? subitems->FindTags(SubItemName) : TXMLTags();
}

// Calls f(optionId, valueId) for each whole 4-character group of an option string; a shorter
// tail names no option and is ignored, the same way by the look-up and by the creation.
template <typename F>
static bool ForEachOption(const QString &attrs, F f)
{
    // Each group is a 2-character option id followed by a 2-character value id: "AABBCCDDE" gives
    // (AA, BB) and (CC, DD), and the final E is dropped. A callback that returns false ends the
    // walk.
    for (qsizetype at = 0; at + 4 <= attrs.size(); at += 4) {
        if (!f(attrs.mid(at, 2), attrs.mid(at + 2, 2)))
            return false;
    }
    return true;
}

static bool SubItemMatches(const TXMLTag *subitem, const QString &attrs)
{
    // Only the options named in the string are compared, so a sub-item with further options still
    // matches. A string without a whole group matches any sub-item; the price, reference and stock
    // readers therefore test for an empty string first.
    return ForEachOption(attrs, [subitem](const QString &optionId, const QString &valueId) {
        return subitem->GetAttr(optionId) == valueId;
    });
}

// The first sub-item matching the option string, never creating anything.
static TXMLTag *LookUpSubItem(const TXMLTag *AItem, const QString &attrs)
{
    const TXMLTags subitems = SubItemsOf(AItem);
    for (TXMLTag *subitem : subitems) {
        if (SubItemMatches(subitem, attrs))
            return subitem;
    }
    return nullptr;
}

// A stock quantity is a number when it is an integer or a decimal written with "."; the
// system's locale does not decide what the shop data means.
static bool IsQuantityNumber(const QString &text)
{
    // Accepts "5", "-1", "2.5", "2." and ".5", and refuses "1,5", "1e3" and a lone ".". Being
    // static, the expression is built once.
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)$"));
    return number.match(text).hasMatch();
}

// Listing

TXMLTags TQxTopic::Item_GetAllItems() const
{
    const TXMLTag *items = FXMLData ? FXMLData->FindTag(DataItems) : nullptr;
    // Returns the children as they are, disabled items included; Item_GetEnabledItems is the
    // filtered list.
    return items ? items->Children : TXMLTags();
}

TXMLTags TQxTopic::Item_GetEnabledItems() const
{
    const TXMLTag *items = FXMLData ? FXMLData->FindTag(DataItems) : nullptr;
    if (!items)
        return {};
    TXMLTags result;
    for (TXMLTag *item : items->FindTags(ItemName)) {
        const QString enabled = item->GetAttr(QStringLiteral("enabled"));
        // A missing "enabled" attribute counts as enabled, so an item is left out only when the
        // attribute holds something other than "yes".
        if (enabled.isEmpty() || enabled == QLatin1String("yes"))
            result.append(item);
    }
    return result;
}

QString TQxTopic::Item_GetMeta(const TXMLTag *AItem, const QString &name,
                               const QString &defval) const
{
    if (!AItem)
        return defval;
    const TXMLTag *meta = AItem->FindTag(QStringLiteral("itemmeta"));
    const QString plain = meta ? meta->ReadString(name) : QString();
    QString value = FParentSite->ReadLocString(meta, name, plain);
    const QString ext = FParentSite->FML_LangISO639Ext;
    // plain can only be non-empty when the "itemmeta" element exists, so meta may be used below
    // without another null test.
    if (name == QLatin1String("filename") && !ext.isEmpty() && !plain.isEmpty()) {
        // Two languages must not share a page file, so a language never takes the main one's.
        value = meta->ReadString(name + ext);
        // A name stored for the language wins; otherwise the extension goes before the last dot.
        // With the extension "_fr", "my.shoes.html" becomes "my.shoes_fr.html", and "shoes"
        // becomes "shoes_fr".
        if (value.isEmpty()) {
            const qsizetype dot = plain.lastIndexOf(u'.');
            value = dot < 0 ? plain + ext : plain.left(dot) + ext + plain.mid(dot);
        }
    }
    return value.isEmpty() ? defval : value;
}

// Creates "itemmeta" when needed and marks the topic modified even if the value is the same as
// before.
void TQxTopic::Item_SetMeta(TXMLTag *AItem, const QString &name, const QString &value)
{
    if (!AItem)
        return;
    FParentSite->WriteLocString(AItem->FindTag(QStringLiteral("itemmeta"), true), name, value);
    SetModified(true);
}

bool TQxTopic::ItemExists(const TXMLTag *AItem) const
{
    if (!AItem || !FXMLData)
        return false;
    const TXMLTag *items = FXMLData->FindTag(DataItems);
    // Only direct children of this topic's "data.items" count, which lets Item_Exchange and
    // Item_GetParentTopic use this as the ownership test.
    return items && items->GetTagIndex(AItem) >= 0;
}

TQxTopic *TQxTopic::Item_GetParentTopic(const TQxSite *ASite, const TXMLTag *AItem)
{
    if (!ASite || !AItem || !ASite->FTopicList)
        return nullptr;
    for (TQxTopic *topic : ASite->FTopicList->Topics()) {
        if (topic->ItemExists(AItem))
            return topic;
    }
    return nullptr;
}

bool TQxTopic::Item_IsDownloadProductFile(const TXMLTag *item)
{
    // Static: no site to read through, and a String row needs none.
    return item && QxSettings::Get(item, QxElementRows::kRowItem_ProductType) ==
                       QLatin1String("file");
}

int TQxTopic::GetProductDownloadFilesCount() const
{
    if (GetType() != QLatin1String("catalogue"))
        return 0;
    const TXMLTags items = Item_GetAllItems();
    // Counts over the full list, so disabled items are included.
    return int(std::count_if(items.cbegin(), items.cend(), Item_IsDownloadProductFile));
}

// Moving, deleting, copying

bool TQxTopic::Item_Exchange(TXMLTag *AItem1, TXMLTag *AItem2)
{
    // Once both items are known to belong to this topic they share one parent, which the exchange
    // below relies on. An item paired with itself gives false.
    if (AItem1 == AItem2 || !ItemExists(AItem1) || !ItemExists(AItem2))
        return false;
    return AItem1->Parent()->ExchangeTags(AItem1, AItem2);
}

bool TQxTopic::Item_Delete(TXMLTag *AItem)
{
    if (!AItem)
        return false;
    if (const TXMLTag *brickvals = AItem->FindTag(QStringLiteral("brickvals"))) {
        // The hook runs for the paragraphs before the item is removed, while they are still
        // attached to it. As in BrickVal_Delete, the topic is not marked modified here.
        for (TXMLTag *brickval : brickvals->Children)
            BrickVal_BeforeDelete(brickval);
    }
    TXMLTag::Remove(AItem);
    return true;
}

TXMLTag *TQxTopic::Item_Duplicate(TXMLTag *AItem, const QString &APos, TQxTopic *ATopicDst)
{
    TQxTopic *destination = ATopicDst ? ATopicDst : this;
    if (!FXMLData || !AItem || !destination->FXMLData)
        return nullptr;
    TXMLTag *items = destination->FXMLData->FindTag(DataItems, true);
    TXMLTag *copy = items->AddChild(ItemName);
    (void)copy->ParseXML(AItem->GenerateXML()); // an element's own text reads back
    // Must come after ParseXML, which copies the source's uid. The paragraphs inside need new uids
    // for the same reason.
    copy->SetAttr(QStringLiteral("uid"), NewUniqueID());
    if (const TXMLTag *brickvals = copy->FindTag(QStringLiteral("brickvals"))) {
        // Read once so that the paragraphs of the copy carry the same date.
        const TDateTime now = Now();
        for (TXMLTag *brickval : brickvals->Children) {
            brickval->SetAttr(QStringLiteral("uid"), BrickVal_BuildUid());
            QxSettings::Write(brickval, QxElementRows::kRowItem_Date, now);
        }
    }

    TXMLTags &children = items->Children;
    if (APos == QLatin1String("top")) {
        children.removeOne(copy);
        children.prepend(copy);
    } else if (APos == QLatin1String("insert") && destination == this) {
        // The copy was appended behind the source, so removing it does not shift this index. With
        // A, B, C, copy and source A, the index is 0, and inserting at 1 gives A, copy, B, C.
        const qsizetype source = children.indexOf(AItem);
        if (source >= 0) {
            children.removeOne(copy);
            children.insert(source + 1, copy);
        }
    }
    destination->SetModified(true);
    return copy;
}

TXMLTag *TQxTopic::Item_FindByShopRef(const QString &shopRef)
{
    const auto findIn = [&shopRef](const TQxTopic *topic) -> TXMLTag * {
        for (TXMLTag *item : topic->Item_GetAllItems()) {
            // Compares the stored reference, not the one ShopItem_GetDefaultRef computes. An empty
            // shopRef would match the first item without a reference, so callers should pass a
            // non-empty one.
            if (QxSettings::Get(*topic, item, QxElementRows::kRowItem_Reference) == shopRef)
                return item;
        }
        return nullptr;
    };
    // The current topic is searched whatever its type, and its match wins over one elsewhere; the
    // cart condition applies to the other topics only.
    if (TXMLTag *found = findIn(this))
        return found;
    if (!FParentSite || !FParentSite->FTopicList)
        return nullptr;
    for (const TQxTopic *topic : FParentSite->FTopicList->Topics()) {
        if (topic == this || !IsCatalogueWithCart(topic))
            continue;
        if (TXMLTag *found = findIn(topic))
            return found;
    }
    return nullptr;
}

// True as soon as one option definition exists, even if no sub-item has been created yet.
bool TQxTopic::Item_UseCTT(const TXMLTag *AItem) const
{
    return AItem && AItem->FindTag(QStringLiteral("shopinfo.subitems_defs.subitem_def"));
}

// Product values

QString TQxTopic::ShopItem_GetPrice(TXMLTag *AItem, const QString &strInfo, const QString &attrs)
{
    // strInfo names the field below "shopinfo" to read, and the same name is then read from the
    // sub-item. The result is never empty: "0" stands for no value.
    if (!AItem || strInfo.isEmpty())
        return QStringLiteral("0");
    // A price asked for a combination that has no sub-item yet is the item's own: reading it
    // must not add a sub-item to the document.
    QString value = AItem->ReadString(ShopInfo + u'.' + strInfo);
    if (!attrs.isEmpty()) {
        if (const TXMLTag *subitem = LookUpSubItem(AItem, attrs)) {
            // An empty field in the sub-item means that it has no price of its own, so the item's
            // price stays.
            const QString own = subitem->ReadString(strInfo);
            if (!own.isEmpty())
                value = own;
        }
    }
    return value.isEmpty() ? QStringLiteral("0") : value;
}

// Tries the sub-item's reference, then the item's own, and last a default made from the item's
// place. ItemIndex matters only for that default.
QString TQxTopic::ShopItem_GetRef(TXMLTag *AItem, int ItemIndex, const QString &attrs)
{
    if (!AItem)
        return QString();
    QString ref = QxSettings::Get(AItem, QxElementRows::kRowItem_Reference);
    if (!attrs.isEmpty()) {
        if (const TXMLTag *subitem = LookUpSubItem(AItem, attrs)) {
            const QString own =
                QxSettings::Get(subitem, QxElementRows::kRowProduct_VariantReference);
            if (!own.isEmpty())
                ref = own;
        }
    }
    if (!ref.isEmpty())
        return ref;
    // -1 asks for the place to be looked up in the parent; a detached item counts as the first
    // one.
    if (ItemIndex == -1) {
        const TXMLTag *items = AItem->Parent();
        ItemIndex = items ? items->GetTagIndex(AItem) : 0;
    }
    return ShopItem_GetDefaultRef(ItemIndex);
}

QString TQxTopic::ShopItem_GetDefaultRef(int ItemIndex) const
{
    // Topic and item numbers are shown from 1, and the item number is padded to three digits. In
    // the topic with index 2, item index 6 gives "3-007", 41 gives "3-042" and 119 gives "3-120".
    // Such a reference changes when the item or the topic moves.
    const int number = ItemIndex + 1;
    const QString digits = number < 10    ? QStringLiteral("00")
                           : number < 100 ? QStringLiteral("0")
                                          : QString();
    return QString::number(TopicIndex() + 1) + u'-' + digits + QString::number(number);
}

QString TQxTopic::ShopItem_GetStockQty(TXMLTag *AItem, const QString &attrs, TXMLTag **AReadFrom)
{
    TXMLTag *shopinfo = AItem ? AItem->FindTag(ShopInfo) : nullptr;
    TXMLTag *readFrom = shopinfo;
    // "-1" means that no quantity is set, which differs from "0", a quantity that is set to
    // nothing or cannot be read.
    QString value =
        QxSettings::GetOr(AItem, QxElementRows::kRowProduct_Quantity, QStringLiteral("-1"));
    if (AItem && !attrs.isEmpty()) {
        if (TXMLTag *subitem = LookUpSubItem(AItem, attrs)) {
            const QString own =
                QxSettings::Get(subitem, QxElementRows::kRowProduct_VariantQuantity);
            if (!own.isEmpty()) {
                value = own;
                // Follows the value, so AReadFrom names the element that supplied it. It stays at
                // "shopinfo" when the sub-item has no quantity, and is null if the item has no
                // "shopinfo" either.
                readFrom = subitem;
            }
        }
    }
    if (AReadFrom)
        *AReadFrom = readFrom;
    value = value.trimmed();
    if (value.isEmpty())
        return QStringLiteral("-1");
    // Text that is no number counts as none in stock: " 12 " gives "12", while "1,5" and "many"
    // give "0".
    return IsQuantityNumber(value) ? value : QStringLiteral("0");
}

QString TQxTopic::ShopItem_GetPUID(TXMLTag *AItem)
{
    if (!AItem)
        return QString();
    // Computed from the item's uid on each call and not stored here, so ShopItem_FindByPUID has to
    // recompute it item by item. A duplicated item gets a new uid and with it its own input to
    // this code.
    return MakeAlphaCode(6, Item_GetUId(AItem));
}

TXMLTag *TQxTopic::ShopItem_FindByPUID(const QString &puid)
{
    const auto findIn = [&puid](TQxTopic *topic) -> TXMLTag * {
        for (TXMLTag *item : topic->Item_GetAllItems()) {
            if (topic->ShopItem_GetPUID(item) == puid)
                return item;
        }
        return nullptr;
    };
    // Unlike Item_FindByShopRef, the current topic is searched only if it is a catalogue with a
    // cart.
    if (IsCatalogueWithCart(this)) {
        if (TXMLTag *found = findIn(this))
            return found;
    }
    if (!FParentSite || !FParentSite->FTopicList)
        return nullptr;
    for (TQxTopic *topic : FParentSite->FTopicList->Topics()) {
        if (topic == this || !IsCatalogueWithCart(topic))
            continue;
        if (TXMLTag *found = findIn(topic))
            return found;
    }
    return nullptr;
}

// Sub-items

TXMLTags TQxTopic::ShopItem_GetSubItems(TXMLTag *AItem)
{
    return SubItemsOf(AItem);
}

bool TQxTopic::ShopItem_HasSubItem(const TXMLTag *AItem) const
{
    return !SubItemsOf(AItem).isEmpty();
}

TXMLTag *TQxTopic::ShopItem_FindSubItem(TXMLTag *AItem, const QString &attrs, bool bAutoCreate)
{
    if (!AItem)
        return nullptr;
    // Looks before creating, so asking twice for one combination does not add a second sub-item.
    // An empty attrs returns the first sub-item if there is one.
    if (TXMLTag *subitem = LookUpSubItem(AItem, attrs))
        return subitem;
    return bAutoCreate ? ShopItem_AddSubItem(AItem, attrs) : nullptr;
}

// Adds without checking for an equal combination; ShopItem_FindSubItem is the way in that avoids
// duplicates.
TXMLTag *TQxTopic::ShopItem_AddSubItem(TXMLTag *AItem, const QString &attrs)
{
    if (!AItem)
        return nullptr;
    TXMLTag *subitem = AItem->FindTag(SubItems, true)->AddChild(SubItemName);
    ForEachOption(attrs, [subitem](const QString &optionId, const QString &valueId) {
        // The option id becomes the attribute's name and the value id its content, which is what
        // SubItemMatches compares: "AABB" is stored as AA="BB".
        subitem->SetAttr(optionId, valueId);
        return true;
    });
    if (FXMLData)
        SetModified(true);
    return subitem;
}

QString TQxTopic::ShopItem_GetReferences(TXMLTag *AItem)
{
    QStringList references;
    for (const TXMLTag *subitem : SubItemsOf(AItem)) {
        const QString reference =
            QxSettings::Get(subitem, QxElementRows::kRowProduct_VariantReference).trimmed();
        // Sub-items without a reference are skipped so that no double spaces appear: "R1", "" and
        // " R2 " give "R1 R2". The item's own reference is not part of the list.
        if (!reference.isEmpty())
            references.append(reference);
    }
    return references.join(u' ');
}

// Price block

QString TQxTopic::GeneratePriceTable(const QString &price, const QString &strikedPrice,
                                     const QString &ref, const QString &puid, bool bShowPriceOnly)
{
    QString priceHtml = FParentSite->FormatPriceToHTML(price, false);
    if (!strikedPrice.isEmpty())
        priceHtml +=
            QStringLiteral("&nbsp;&nbsp;") + FParentSite->FormatPriceToHTML(strikedPrice, true);
    // This short form leaves out the labels and the reference, even when the site displays
    // references.
    if (bShowPriceOnly)
        return QStringLiteral("<div style=\"text-align:center\">") + priceHtml +
               QStringLiteral("</div>");

    // The cells keep their alignment whatever the writing direction of the site language.
    const auto row = [](const QString &label, const QString &value) {
        // The label is escaped here but value is inserted as ready HTML, so whoever calls row must
        // escape plain text first, as is done for the reference below.
        return QStringLiteral("<tr><td align=\"right\">") + HTMLEscapeAttr(label) +
               QStringLiteral(":&nbsp;</td><td align=\"left\">") + value +
               QStringLiteral("</td></tr>");
    };
    QString html = QStringLiteral("<table style=\"border-collapse: collapse;\" border=\"0\" "
                                  "cellspacing=\"0\" cellpadding=\"0\">") +
                   row(_LC(QStringLiteral("Product price label")), priceHtml);
    if (FParentSite->DisplayCatalogReference() && !ref.isEmpty()) {
        // The reference is typed by the user: it must not break the page's markup.
        QString refHtml = HTMLEscapeText(ref, QString());
        // The design page updates the reference in place through this element.
        if (FParentSite->FGP_Design)
            refHtml = QStringLiteral("<div id=\"pref") + HTMLEscapeAttr(puid) +
                      QStringLiteral("\">") + refHtml + QStringLiteral("</div>");
        html += row(_LC(QStringLiteral("Product reference label")), refHtml);
    }
    return html + QStringLiteral("</table>");
}
