// Items of a topic and the product data of shop items.
#include "model/uqxTopic.h"

#include "model/uqxSite.h"

// Items

QString TQxTopic::ShopItem_GetRef(TXMLTag *AItem, int ItemIndex, const QString &attrs)
{
    Q_UNUSED(attrs);
    if (!AItem)
        return QString();
    QString ref = AItem->ReadString(QStringLiteral("shopinfo.reference"));
    if (!ref.isEmpty())
        return ref;
    if (ItemIndex == -1) {
        const TXMLTag *items = AItem->Parent();
        ItemIndex = items ? items->GetTagIndex(AItem) : 0;
    }
    return ShopItem_GetDefaultRef(ItemIndex);
}

QString TQxTopic::ShopItem_GetDefaultRef(int ItemIndex) const
{
    const int number = ItemIndex + 1;
    const QString digits = number < 10    ? QStringLiteral("00")
                           : number < 100 ? QStringLiteral("0")
                                          : QString();
    return QString::number(TopicIndex() + 1) + u'-' + digits + QString::number(number);
}

TXMLTags TQxTopic::Item_GetAllItems() const
{
    return {};
}
TXMLTags TQxTopic::Item_GetEnabledItems() const
{
    return {};
}
bool TQxTopic::ItemExists(const TXMLTag *) const
{
    return false;
}
TQxTopic *TQxTopic::Item_GetParentTopic(const TQxSite *, const TXMLTag *)
{
    return nullptr;
}
bool TQxTopic::Item_IsDownloadProductFile(const TXMLTag *)
{
    return false;
}
int TQxTopic::GetProductDownloadFilesCount() const
{
    return 0;
}
bool TQxTopic::Item_Exchange(TXMLTag *, TXMLTag *)
{
    return false;
}
bool TQxTopic::Item_Delete(TXMLTag *)
{
    return false;
}
TXMLTag *TQxTopic::Item_Duplicate(TXMLTag *, const QString &, TQxTopic *)
{
    return nullptr;
}
TXMLTag *TQxTopic::Item_FindByShopRef(const QString &)
{
    return nullptr;
}
bool TQxTopic::Item_UseCTT(const TXMLTag *) const
{
    return false;
}
QString TQxTopic::ShopItem_GetPrice(TXMLTag *, const QString &, const QString &)
{
    return {};
}
QString TQxTopic::ShopItem_GetStockQty(TXMLTag *, const QString &, TXMLTag **)
{
    return {};
}
QString TQxTopic::ShopItem_GetPUID(TXMLTag *)
{
    return {};
}
TXMLTag *TQxTopic::ShopItem_FindByPUID(const QString &)
{
    return nullptr;
}
TXMLTags TQxTopic::ShopItem_GetSubItems(TXMLTag *)
{
    return {};
}
bool TQxTopic::ShopItem_HasSubItem(const TXMLTag *) const
{
    return false;
}
TXMLTag *TQxTopic::ShopItem_FindSubItem(TXMLTag *, const QString &, bool)
{
    return nullptr;
}
TXMLTag *TQxTopic::ShopItem_AddSubItem(TXMLTag *, const QString &)
{
    return nullptr;
}
QString TQxTopic::ShopItem_GetReferences(TXMLTag *)
{
    return {};
}
QString TQxTopic::GeneratePriceTable(const QString &, const QString &, const QString &,
                                     const QString &, bool)
{
    return {};
}
