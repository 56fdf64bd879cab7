/*
 * Builds site document markup by joining strings from the inside out: CatalogueXml turns its
 * products into items with ProductItemXml and hands the joined items to TopicXml, which wraps them
 * in a topic. Product values and titles pass through XmlText on the way in, while the items are
 * finished markup and are inserted as they are.
 */
#pragma once

#include "support/SiteFixture.h"

#include <QString>

// Site document parts of small catalogues for SiteTest::openTopics: products with a first
// paragraph (title and text stored as the paragraph's HTML), a picture, a badge and prices.
struct CatalogProduct
{
    // Also names the paragraph: "p1" gives the item uid "p1" and the paragraph uid "b-p1"; an
    // empty one leaves the item without a uid.
    QString uid;
    QString title;
    QString text;
    QString price;
    QString striked;
    QString picture;
    QString badge;
    bool enabled = true;
};

// An "item" element of the product; empty values are left out.
inline QString ProductItemXml(const CatalogProduct &product)
{
    QString paragraph = QStringLiteral("<brickval uid=\"b-%1\">").arg(XmlText(product.uid));
    if (!product.title.isEmpty())
        paragraph +=
            QStringLiteral("<title>") + XmlText(product.title) + QStringLiteral("</title>");
    if (!product.text.isEmpty())
        paragraph += QStringLiteral("<text>") + XmlText(product.text) + QStringLiteral("</text>");
    // A badge alone is enough for a picture element, which then has no piclist.
    if (!product.picture.isEmpty() || !product.badge.isEmpty()) {
        paragraph += QStringLiteral("<picture used=\"yes\">");
        if (!product.picture.isEmpty())
            paragraph += QStringLiteral("<piclist><pic><muid>") + XmlText(product.picture) +
                         QStringLiteral("</muid></pic></piclist>");
        if (!product.badge.isEmpty())
            paragraph += QStringLiteral("<badge_muid>") + XmlText(product.badge) +
                         QStringLiteral("</badge_muid>");
        paragraph += QStringLiteral("</picture>");
    }
    paragraph += QStringLiteral("</brickval>");
    QString shop;
    if (!product.price.isEmpty())
        shop += QStringLiteral("<price>") + XmlText(product.price) + QStringLiteral("</price>");
    if (!product.striked.isEmpty())
        shop += QStringLiteral("<strikedprice>") + XmlText(product.striked) +
                QStringLiteral("</strikedprice>");
    QString item = QStringLiteral("<item");
    if (!product.uid.isEmpty())
        item += QStringLiteral(" uid=\"") + XmlText(product.uid) + u'"';
    item +=
        product.enabled ? QStringLiteral(" enabled=\"yes\">") : QStringLiteral(" enabled=\"no\">");
    item += QStringLiteral("<brickvals>") + paragraph + QStringLiteral("</brickvals>");
    // Without a price or a striked price there is no shopinfo at all, rather than an empty
    // element.
    if (!shop.isEmpty())
        item += QStringLiteral("<shopinfo>") + shop + QStringLiteral("</shopinfo>");
    return item + QStringLiteral("</item>");
}

// A topic element of the type with its name, its title (HTML) and its items.
inline QString TopicXml(const QString &uid, const QString &type, const QString &title,
                        const QString &items, bool usePrice = false)
{
    // One arg call fills in the three values together, so a "%1" inside a title stays as it is;
    // the items are appended afterwards and are not searched for markers.
    return QStringLiteral("<topic uid=\"%1\" type=\"%2\"><general><name>%3</name><title>%3</title>")
               .arg(XmlText(uid), type, XmlText(title)) +
           (usePrice ? QStringLiteral("<useprice>1</useprice>") : QString()) +
           QStringLiteral("</general><data><items>") + items +
           QStringLiteral("</items></data></topic>");
}

inline QString CatalogueXml(const QString &uid, const QString &title,
                            const QList<CatalogProduct> &products, bool usePrice)
{
    // Products keep their order, and uids are not checked for duplicates. With usePrice false the
    // prices still stand in the items; just the topic's useprice element is left out.
    QString items;
    for (const CatalogProduct &product : products)
        items += ProductItemXml(product);
    return TopicXml(uid, QStringLiteral("catalogue"), title, items, usePrice);
}
