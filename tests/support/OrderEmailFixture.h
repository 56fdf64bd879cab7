#pragma once

// A small shop and the order e-mails its cart sends, for the tests of the stock update from an
// order e-mail.

#include "SharedUni/sNKXML.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"

#include <QString>
#include <QStringList>

namespace OrderEmailFixture {

// A catalogue with: "mug" (5 in stock), "poster" (no stock kept), "cap" (3 in stock) and "shirt"
// (10 in stock; colours "co" 01/02 and sizes "sz" 00, the red small one with 7 of its own, the
// blue small one without a quantity of its own). A page before it holds an item "note" with a
// quantity, which is no product.
inline QString ShopTopics()
{
    const auto item = [](const char *uid, const QString &shop) {
        return QStringLiteral("<item uid=\"%1\"><shopinfo>%2</shopinfo><brickvals/></item>")
            .arg(QLatin1String(uid), shop);
    };
    const QString shirtShop = QStringLiteral(
        "<quantity>10</quantity><subitems_defs>"
        "<subitem_def id=\"co\" name=\"Colour\"><values><value id=\"01\" name=\"Red\"/>"
        "<value id=\"02\" name=\"Blue\"/></values></subitem_def>"
        "<subitem_def id=\"sz\" name=\"Size\"><values><value id=\"00\" name=\"S\"/></values>"
        "</subitem_def></subitems_defs><subitems>"
        "<subitem co=\"01\" sz=\"00\"><quantity>7</quantity></subitem>"
        "<subitem co=\"02\" sz=\"00\"/></subitems>");
    return QStringLiteral("<topics><topic type=\"page\" uid=\"pg\"><general><index>0</index>"
                          "</general><data><items>") +
           item("note", QStringLiteral("<quantity>1</quantity>")) +
           QStringLiteral("</items></data></topic>"
                          "<topic type=\"catalogue\" uid=\"cat\"><general><index>1</index>"
                          "<useprice>1</useprice><usecart>1</usecart></general><data><items>") +
           item("mug", QStringLiteral("<quantity>5</quantity>")) + item("poster", QString()) +
           item("cap", QStringLiteral("<quantity>3</quantity>")) + item("shirt", shirtShop) +
           QStringLiteral("</items></data></topic></topics>");
}

inline TQxTopic *Catalogue(TQxSite &site)
{
    return site.FTopicList->Topic(1);
}

// The item of that uid in the catalogue.
inline TXMLTag *Product(TQxSite &site, const QString &uid)
{
    for (TXMLTag *item : Catalogue(site)->Item_GetAllItems())
        if (item->GetAttr(QStringLiteral("uid")) == uid)
            return item;
    return nullptr;
}

// The reference the cart writes for the product (and the sub-product's choices).
inline QString Reference(TQxSite &site, const QString &uid, const QString &choices = QString())
{
    return Catalogue(site)->ShopItem_GetPUID(Product(site, uid)) + choices;
}

// One ordered product: code, name, quantity, reference.
struct Line
{
    QString code, name, quantity, reference;
};

// The e-mail of the cart, in French or in English, lines ending in CR LF.
inline QString OrderEmail(const QList<Line> &lines, bool french)
{
    QString text = french ? QStringLiteral("Nouvelle commande n° 1042\r\nClient : Jean\r\n\r\n")
                          : QStringLiteral("New order #1042\r\nCustomer: John\r\n\r\n");
    text += QStringLiteral("[DETAILS]\r\n");
    int n = 0;
    for (const Line &line : lines) {
        const QString p = QString::number(++n) + u'_';
        text += p + QStringLiteral("Code = ") + line.code + QStringLiteral("\r\n");
        text += p + (french ? QStringLiteral("Nom = ") : QStringLiteral("Name = ")) + line.name +
                QStringLiteral("\r\n");
        text += p + (french ? QStringLiteral("Quantité = ") : QStringLiteral("Quantity = ")) +
                line.quantity + QStringLiteral("\r\n");
        text += p + QStringLiteral("Prix = 12.00\r\n");
        text += p + QStringLiteral("QXRef = ") + line.reference + QStringLiteral("\r\n");
    }
    text += french ? QStringLiteral("[LIVRAISON]\r\nJean Dupont\r\n")
                   : QStringLiteral("[SHIPPING INFORMATION]\r\nJohn Smith\r\n");
    return text;
}

} // namespace OrderEmailFixture
