#pragma once

// The shop's client scripts of one language ("_qxsc/" of the output folder): the steps of one
// cart-files run and what they share.
//
// The scripts are the program's shop templates with their placeholders filled in. Every stored
// text reaches a script as one complete string literal (CartText), every number as a number
// written with "." (CartNumber), every switch as true or false: the templates put each
// placeholder where a whole literal stands, so that no stored value can end a string or add
// code, whatever it holds.

#include "generator/site/uqxProductRecords.h"

#include <QList>
#include <QString>

#include <optional>

class TQxGenerator;
class TQxSite;

// One cart-files run: the generation it belongs to, the folders it reads and writes, and the
// texts its steps hand on to each other.
class TQxCartRun
{
public:
    explicit TQxCartRun(TQxGenerator &gen);

    TQxGenerator &Gen;
    TQxSite &Site;
    // The output folder's "_qxsc/" and the program's shop template folder, both ending with "/".
    QString Folder;
    QString Templates;

    // The coupon salt and the coupon list (rows of the cart script's coupons), which the cart
    // script makes and the shop data script carries; empty while rebates are off.
    QString CouponSalt;
    QString CouponList;
    // The product records the data script was written from, for the server's catalogue of the
    // same run: one walk over the catalogues per language.
    std::optional<QList<TQxProductRecord>> Products;

    // The template name + the script variant (".sec" or "") + ".js", deciphered, as UTF-8 when
    // asked; empty when it is missing.
    QString ReadTemplate(const QString &name, bool utf8) const;
    // Writes the text as UTF-8 (with a byte-order mark when asked) to Folder + relative name;
    // a failed write is logged and the run goes on.
    void Write(const QString &name, const QString &text, bool byteOrderMark = false) const;
    // The site message of the language being generated.
    QString Msg(const QString &id) const;
    // Logs the step's name while debugging is on.
    void LogStep(const QString &name) const;
    // The language's file-name suffix ("" or "-" + code) and the script variant (".sec" or "").
    QString L() const;
    QString V() const;
};

// A text as a complete script string literal (double quotes), its CR LF as "<br>" as the cart
// shows it; it may stand in any script file.
QString CartText(const QString &text);
// Copies a picture into the cart files, replacing an older copy. A failed copy throws
// std::runtime_error with the system's reason: the shop pages would show a broken picture.
void CopyCartFile(const QString &source, const QString &target);
// "true" or "false".
QString CartBool(bool value);
// A decimal number as stored ("12.50", "12,50", " 3 "), read the same under every locale;
// nothing when the text is no such number.
std::optional<double> StoredNumber(const QString &text);
// A number as the scripts write it: with "." and without trailing zeros ("12.5", "0.15", "3").
QString CartNumberText(double value);
// A stored decimal number as a script number; the fallback (a number) when the text is none.
QString CartNumber(const QString &stored, const QString &fallback = QStringLiteral("0"));
// A shop template being filled in, placeholder after placeholder (with case). Placeholders and
// markers are looked for in the template's own text only, never in a value put in before: a
// stored text that happens to hold one (a "back" link in an introduction, a placeholder's name
// in a label) stays as it was typed, and cannot split a literal or become code.
class TQxCartTemplate
{
public:
    explicit TQxCartTemplate(const QString &text);

    // The first occurrence in the template's text; nothing when it has none.
    void First(const QString &placeholder, const QString &value);
    // Every occurrence in the template's text.
    void Every(const QString &placeholder, const QString &value);
    // The first block from start to end (both in the template's text), both included and with
    // the values between, becomes value; nothing (false) when either is missing.
    bool Block(const QString &start, const QString &end, const QString &value);
    QString Text() const;

private:
    struct TPiece
    {
        QString Text;
        bool FromTemplate = true;
    };
    bool putAt(qsizetype index, const QString &placeholder, const QString &value);

    QList<TPiece> FPieces;
};

// Writes the cart files of the generation's language (its mode, output folder, language and
// script variant): the main files, the shop's server files, the data scripts, the order form,
// the delivery-mode and payment-mode scripts.
void GenerateCartFiles(TQxGenerator &gen);

// The address of the shop's main catalogue page as the cart scripts use it: a reference token in
// design mode, the page's file name, or for the home page "index.html" (preview) or the site's
// public address + "/" (publish). Empty when the shop has no main catalogue.
QString GetMerchantEShopURL(TQxGenerator &gen);
// The order check code that the order form sends with an order: the site's counter code of the
// order e-mail address. It is public and proves nothing; the order service recomputes every
// order from the server's catalogue.
QString MakeOrderCheckCode(const TQxSite &site);

// The steps of the run, in their order.
void SaveMainFiles(TQxCartRun &run);
void SaveIServFiles(TQxCartRun &run);
void SaveShopcartData(TQxCartRun &run);
void SaveCustomerFormData(TQxCartRun &run);
void SaveDelModeData(TQxCartRun &run);
void SavePaymentData(TQxCartRun &run);
// The order service's catalogue ("_iserv/qxsc/catalog.php"), written in publish mode only.
void SaveServerCatalog(TQxCartRun &run);
