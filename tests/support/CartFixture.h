#pragma once

#include "support/SiteFixture.h"

#include <QString>

#include <memory>

class TQxGenerator;
class TQxSite;

// A shop site whose cart files the test makes from shop templates of its own: the data folder
// is the test's ("data/" of the scratch folder, templates in "data/templates/shopcart/", the
// i-Services templates the program's), and the output folder is "out/". The site is in English
// (United States), its unique id is kCartUniqueID, and its topics are the page "home" and the
// catalogue "shop" with prices and the cart (the shop's main catalogue).
class CartTest : public SiteTest
{
protected:
    static inline const QString kCartUniqueID = QStringLiteral("0123456789abcdef0123456789abcdef");

    void SetUp() override;

    // Opens the shop site with more of the site document: shop settings ("<shopcart>...") and
    // any other element of the site.
    void openShop(const QString &more = QString());
    // A generation of the open site in mode, writing into out().
    std::unique_ptr<TQxGenerator> generation(const QString &mode);

    QString templates() const;
    QString out() const;
    // Writes a template of the shop template folder (plain UTF-8: the program reads a plain
    // template as it is).
    void putTemplate(const QString &fileName, const QString &text);
    // A file of "out/_qxsc/" as UTF-8 text; empty when it is missing.
    QString cartFile(const QString &name) const;
    bool cartFileExists(const QString &name) const;

    std::unique_ptr<TQxSite> site;
};
