// How the shop tells the buyer about the cart, stock and rebates, the merchant's organization
// on orders, the parcel-point labels, and the list of payment modes.
#include "model/uqxSite.h"

#include "SharedUni/sNKXML.h"
#include "locale/uqxTranslate.h"
#include "model/uqxPayment.h"
#include "settings/uqxSettings.h"

// clang-format off
//              Property                        Kind       Element and key                                 Default                          Notes
QX_SITE_SETTING(UseCartNotification,            Int,       u"site.shopcart / cartnotify",                  2,                               ComparesFirst | Cart)
QX_SITE_SETTING(UseCartAnimation,               Int,       u"site.shopcart / cartanimation",               0,                               ComparesFirst | Cart)
QX_SITE_SETTING(UseCartAnimationDuration,       Int,       u"site.shopcart / cartanimationdelay",          3000,                            ComparesFirst | Cart)
QX_SITE_GETTER (UseCartAnimationBkgColor,       String,    u"site.shopcart / cartanimationbkcolor",        u"#333333",                      ComparesFirst | Cart)
QX_SITE_SETTING(UseCartAnimationDarkText,       Bool,      u"site.shopcart / cartanimationdarktxt",        false,                           ComparesFirst | Cart)
QX_SITE_SETTING(UseCartNotificationAndCheckout, Bool,      u"site.shopcart / cartnotifyandcheckout",       false,                           ComparesFirst | Cart)
QX_SITE_GETTER (UseItemCartQuantity,            Bool,      u"site.general / itemcartqty",                  true,                            ComparesFirst)
QX_ROW         (UseItemCartLinks,               Bool,      u"site.general / itemcartlinks",                true,                            ComparesFirst)
QX_SITE_SETTING(CanOrderMoreThanInStock,        Bool,      u"site.shopcart / order_stock_ignored",         true,                            ComparesFirst | Cart)
QX_SITE_SETTING(ShowStockQty,                   Bool,      u"site.shopcart / show_stock_qty",              false,                           ComparesFirst | Cart)
QX_SITE_SETTING(LimitedStockStatusMaxValue,     String,    u"site.shopcart / limited_stock_status",        u"2",                            ComparesFirst | Cart)
QX_SITE_SETTING(ISBOStock_SkipSubProducts,      Bool,      u"site.shopcart / stock_skip_subprod",          false,                           ComparesFirst | Cart)
// Rebates.
QX_SITE_SETTING(SC_RebatesEnabled,              Bool,      u"site.shopcart / rebates.enabled",             false,                           ComparesFirst | Cart)
QX_SITE_SETTER (RebateGlobalEnabled,            Bool,      u"site.shopcart / rebates.globalenabled",       true,                            ComparesFirst | Cart)
QX_SITE_SETTER (RebateCouponEnabled,            Bool,      u"site.shopcart / rebates.couponenabled",       true,                            ComparesFirst | Cart)
QX_SITE_SETTING(RebateSensitive,                Bool,      u"site.shopcart / rebates.casesensitive",       false,                           ComparesFirst | Cart)
QX_SITE_SETTING(DisplayOrderRebate,             Bool,      u"site.shopcart / rebates.orderdisplay",        true,                            ComparesFirst | Cart)
// The organization printed on orders; the defaults are computed.
QX_SITE_SETTER (OrganizationName,               LocString, u"site.shopcart.organization / name",           {},                              ComparesFirst | Cart)
QX_SITE_SETTER (OrganizationAddress,            LocString, u"site.shopcart.organization / address",        {},                              ComparesFirst | Cart)
QX_SITE_SETTER (OrganizationContact,            LocString, u"site.shopcart.organization / contact",        {},                              ComparesFirst | Cart)
// Parcel-point labels: read without creating site.mondialrelay.
QX_SITE_SETTING(MondialRelayLabelPR,            String,    u"site.mondialrelay.pr_label",                  u"Point Relais sélectionné:",    ComparesFirst | NoMark)
QX_SITE_SETTING(MondialRelayNoPR,               String,    u"site.mondialrelay.pr_none",                   u"Aucun",                        ComparesFirst | NoMark)
// clang-format on

// The empty colour gives the default back by removing the value.
void TQxSite::SetUseCartAnimationBkgColor(const QString &Value)
{
    QX_COMPARE_FIRST(UseCartAnimationBkgColor, UseCartAnimationBkgColor(), Value)
    if (Value.isEmpty()) {
        FXMLData->DeleteTag(QStringLiteral("site.shopcart.cartanimationbkcolor"));
        QxSettings::MarkSite(*this, kRowUseCartAnimationBkgColor.Notes);
        return;
    }
    QxSettings::Set(*this, kRowUseCartAnimationBkgColor, Value);
}

// Switching a cart option off changes the cart scripts; switching it on only adds to what the
// pages offer, which the next build writes anyway.
static unsigned cartOptionNotes(bool Value)
{
    return Value ? QxSettings::None : QxSettings::CartAfter;
}

void TQxSite::SetUseItemCartQuantity(bool Value)
{
    QX_COMPARE_FIRST(UseItemCartQuantity, UseItemCartQuantity(), Value)
    QxSettings::Write(*this, FXMLData.get(), kRowUseItemCartQuantity, Value);
    QxSettings::MarkSite(*this, cartOptionNotes(Value));
}

// A catalogue of thumbnails only has no item page to link to.
bool TQxSite::UseItemCartLinks() const
{
    const bool links = QxSettings::Get(*this, kRowUseItemCartLinks);
    return links && !ThumbOnlyCatalogs();
}

void TQxSite::SetUseItemCartLinks(bool Value)
{
    QX_COMPARE_FIRST(UseItemCartLinks, UseItemCartLinks(), Value)
    QxSettings::Write(*this, FXMLData.get(), kRowUseItemCartLinks, Value);
    QxSettings::MarkSite(*this, cartOptionNotes(Value));
}

bool TQxSite::RebateGlobalEnabled() const
{
    const bool enabled = QxSettings::Get(*this, kRowRebateGlobalEnabled);
    return enabled && SC_RebatesEnabled();
}

bool TQxSite::RebateCouponEnabled() const
{
    const bool enabled = QxSettings::Get(*this, kRowRebateCouponEnabled);
    return enabled && SC_RebatesEnabled();
}

QString TQxSite::OrganizationName() const
{
    return QxSettings::GetOr(*this, kRowOrganizationName, _("Your Company"));
}

QString TQxSite::OrganizationAddress() const
{
    return QxSettings::GetOr(*this, kRowOrganizationAddress,
                             _("Your Company, 999 Quorel Blvd, Los Angeles, CA 91350"));
}

QString TQxSite::OrganizationContact() const
{
    return QxSettings::GetOr(*this, kRowOrganizationContact,
                             _("Your Company contact information. EMail: ") +
                                 QStringLiteral("contact@example.com") +
                                 _(" - Phone: 01.23.45.67.89"));
}

// Payment modes

bool TQxSite::AddXmlPayment(const QString &XmlPayment)
{
    TXMLTag *payment = FXMLData->FindTag(QStringLiteral("site.shopcart.payments"), true)
                           ->AddChild(QStringLiteral("payment"));
    return bool(payment->ParseXML(XmlPayment));
}

bool TQxSite::IsPaymentUsed(const QString &APaymentName)
{
    const QString name = APaymentName.toLower();
    for (const TXMLTag *element : GetXmlPayments()) {
        if (TQxPayment(element).GetInternalName().toLower() == name)
            return true;
    }
    return false;
}

void TQxSite::DeleteXmlPayments()
{
    FXMLData->DeleteTag(QStringLiteral("site.shopcart.payments"));
}
