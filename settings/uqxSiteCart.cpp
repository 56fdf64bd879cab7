// The shop's cart settings, the customer accounts and the e-mail that delivers downloadable
// products.
#include "model/uqxSite.h"

#include "SharedUni/sNKUtilsFiles.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKUtilsTextFile.h"
#include "SharedUni/sNKXML.h"
#include "locale/sNKLocale.h"
#include "locale/uqxLocale.h"
#include "model/uqxMainServices.h"
#include "settings/uqxSettings.h"

#include <QFileInfo>
#include <QRegularExpression>

#include "settings/uqxRowsDefine.h"
#include "model/rows/uqxSiteCart.def"
#include "model/uqxRowsEnd.h"


// Store and countries

QString TQxSite::SC_StoreCnt() const
{
    QString code = QxSettings::Get(*this, kRowSC_StoreCnt);
    if (code.isEmpty())
        code = GetUserCountryCode();
    if (code.isEmpty())
        code = GetUILanguage().compare(QLatin1String("en"), Qt::CaseInsensitive) == 0
                   ? QStringLiteral("US")
                   : QStringLiteral("FR");
    return code;
}

// A site that never chose its countries sells to its own country only.
QString TQxSite::SC_CountryList() const
{
    return QxSettings::GetOr(*this, kRowSC_CountryList, SC_StoreCnt());
}

bool TQxSite::SC_UseCountries() const
{
    return true;
}

// The switch only remembers that it was turned off: every shop lists its countries.
void TQxSite::SetSC_UseCountries(bool Value)
{
    if (Value)
        return;
    QxSettings::Set(*this, kRowSC_UseCountries, false);
}

// Maximum items per order

// The stored form of the number: each decimal digit d as the character of code 77 - d.
static QString EncodeMaxItemPerOrder(int value)
{
    QString stored = QString::number(value);
    for (QChar &c : stored)
        c = QChar(char16_t(125 - c.unicode()));
    return stored;
}

int TQxSite::SC_MaxItemPerOrder() const
{
    constexpr int fallback = 50;
    const QString stored = QxSettings::Get(*this, kRowSC_MaxItemPerOrder);
    if (stored.isEmpty())
        return fallback;
    QString digits = stored;
    for (QChar &c : digits)
        c = QChar(char16_t(125 - c.unicode()));
    // Only the digits of a number of 0 or more decode: anything else was not written here.
    static const QRegularExpression number(QStringLiteral("^[0-9]+$"));
    if (!number.match(digits).hasMatch())
        return fallback;
    bool ok = false;
    const int value = digits.toInt(&ok);
    return ok ? value : fallback;
}

void TQxSite::SetSC_MaxItemPerOrder(int Value)
{
    // The stored form holds digits only: a negative limit cannot be written.
    if (Value < 0)
        return;
    QX_COMPARE_FIRST(SC_MaxItemPerOrder, SC_MaxItemPerOrder(), Value)
    QxSettings::Set(*this, kRowSC_MaxItemPerOrder, EncodeMaxItemPerOrder(Value));
}

// Customer accounts

// Accounts offer coupons by default exactly when the shop's rebates are on.
bool TQxSite::UseAccountCoupons() const
{
    return QxSettings::GetOr(*this, kRowUseAccountCoupons, SC_RebatesEnabled());
}

// Delivery e-mail

enum class TDeliveryText { Title, Msg };

// The program's default text of a language; the English one when the language has none.
static QString DeliveryEmailDefault(TDeliveryText text, const QString &language)
{
    const QString dir = QxMainServices().DataDir() + QStringLiteral("locale/");
    const QString prefix = text == TDeliveryText::Title ? QStringLiteral("DeliveryEmails-Title-")
                                                        : QStringLiteral("DeliveryEmails-Msg-");
    // A language code from the site document names a file of the locale folder, never a path.
    static const QRegularExpression code(QStringLiteral("^[A-Za-z0-9_-]+$"));
    QString fileName = prefix + language + QStringLiteral(".txt");
    if (!code.match(language).hasMatch() || !QFileInfo::exists(dir + fileName))
        fileName = prefix + QStringLiteral("en.txt");
    return ReadTextFileEnc(dir + fileName, TEncoding::UTF8);
}

static QString GetDeliveryEmailText(const TQxSite &site, TDeliveryText text, const QString &ALang,
                                    bool bGenerateString)
{
    const QString key =
        text == TDeliveryText::Title ? QStringLiteral("title") : QStringLiteral("msg");
    const TXMLTag *element =
        site.FXMLData->FindTag(QStringLiteral("site.shopcart.deliveryemail"), true);
    const QString suffix = ALang.isEmpty() ? site.FML_LangISO639Ext : u'-' + ALang;
    QString result = site.ReadLocStringISO639Ext(suffix, element, key, QString());
    if (result.isEmpty())
        result = DeliveryEmailDefault(text, ALang.isEmpty() ? site.FML_LangISO639 : ALang);
    // Texts of older sites were stored escaped for scripts: they are made plain first, on both
    // paths, so that the editor shows them plain and a script escapes them only once.
    result.replace(QStringLiteral("\\r\\n"), QStringLiteral("\r\n"));
    result.replace(QStringLiteral("\\\""), QStringLiteral("\""));
    if (bGenerateString) {
        // The text goes between the double quotes of a generated script: every character that
        // could end the string or the script element is escaped, not only quotes and CR LF.
        const QString literal = EncodeJSONString(result);
        return literal.mid(1, literal.size() - 2);
    }
    return result;
}

static void SetDeliveryEmailText(TQxSite &site, const QString &key, const QString &value)
{
    TXMLTag *element = site.FXMLData->FindTag(QStringLiteral("site.shopcart.deliveryemail"), true);
    site.WriteLocString(element, key, value);
    // Marked like every other setting, so that the change is saved and the steps hear of it.
    site.SetModified(true);
}

QString TQxSite::GetDeliveryEmailTitle(const QString &ALang, bool bGenerateString) const
{
    return GetDeliveryEmailText(*this, TDeliveryText::Title, ALang, bGenerateString);
}

void TQxSite::SetDeliveryEmailTitle(const QString &ATitle)
{
    SetDeliveryEmailText(*this, QStringLiteral("title"), ATitle);
}

QString TQxSite::GetDeliveryEmailMsg(const QString &ALang, bool bGenerateString) const
{
    return GetDeliveryEmailText(*this, TDeliveryText::Msg, ALang, bGenerateString);
}

void TQxSite::SetDeliveryEmailMsg(const QString &AMsg)
{
    SetDeliveryEmailText(*this, QStringLiteral("msg"), AMsg);
}

// Payment button

QString TQxSite::GetCustPaypalImageName(bool fullpath) const
{
    QStringList names;
    // A folder of that name is no picture.
    if (FindFiles(FDirPayments + QStringLiteral("custppbtn.*"), &names, faAnyFile & ~faDirectory) ==
        0)
        return QString();
    return fullpath ? FDirPayments + names.first() : names.first();
}

#include "settings/uqxRowsInfo.h"
static const QxSettings::TRowInfo kSiteCartRows[] = {
#include "model/rows/uqxSiteCart.def"
};
#include "model/uqxRowsEnd.h"

const QxSettings::TTable QxSettings::SiteCart{u"SiteCart", QxSettings::TBase::Site,
                                        kSiteCartRows};
