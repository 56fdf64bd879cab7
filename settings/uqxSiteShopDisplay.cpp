// How the shop tells the buyer about the cart, stock and rebates, the merchant's organization
// on orders, the parcel-point labels, and the list of payment modes.
#include "model/uqxSite.h"

#include "SharedUni/sNKXML.h"
#include "locale/uqxTranslate.h"
#include "model/uqxPayment.h"
#include "settings/uqxSettings.h"

#include "settings/uqxRowsDefine.h"
#include "model/rows/uqxSiteShopDisplay.def"
#include "model/uqxRowsEnd.h"
// Rebates.
// The organization printed on orders; the defaults are computed.
// Parcel-point labels: read without creating site.mondialrelay.

// The empty colour gives the default back by removing the value.
void TQxSite::SetUseCartAnimationBkgColor(const QString &Value)
{
    QX_COMPARE_FIRST(UseCartAnimationBkgColor, UseCartAnimationBkgColor(), Value)
    if (Value.isEmpty()) {
        QxSettings::Clear(*this, QxSettings::SiteBase(*this), kRowUseCartAnimationBkgColor);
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

#include "settings/uqxRowsInfo.h"
static const QxSettings::TRowInfo kSiteShopDisplayRows[] = {
#include "model/rows/uqxSiteShopDisplay.def"
};
#include "model/uqxRowsEnd.h"

const QxSettings::TTable QxSettings::SiteShopDisplay{u"SiteShopDisplay", QxSettings::TBase::Site,
                                        kSiteShopDisplayRows};
