// The shop's order form: the fields it asks, where orders go, the order e-mail and its
// blacklists, and the printable order page.
#include "model/uqxSite.h"

#include "SharedUni/sNKGR32Utils.h"
#include "SharedUni/sNKXML.h"
#include "settings/uqxSettings.h"

#include <QDir>
#include <QFileInfo>

#include <limits>

// clang-format off
//              Property                       Kind       Element and key                                         Default          Notes
QX_SITE_SETTING(OrderFormPersonTitleRequired,  Bool,      u"site.shopcart.order / form.persontitle_required",     false,           ComparesFirst | Cart)
QX_SITE_SETTING(OrderFormPersonTitleMandatory, Bool,      u"site.shopcart.order / form.persontitle_mandatory",    false,           ComparesFirst | Cart)
QX_SITE_SETTING(OrderFormLastnameRequired,     Bool,      u"site.shopcart.order / form.lastname_required",        true,            ComparesFirst | Cart)
QX_SITE_SETTING(OrderFormLastnameMandatory,    Bool,      u"site.shopcart.order / form.lastname_mandatory",       true,            ComparesFirst | Cart)
QX_SITE_SETTING(OrderFormFirstnameRequired,    Bool,      u"site.shopcart.order / form.firstname_required",       true,            ComparesFirst | Cart)
QX_SITE_SETTING(OrderFormFirstnameMandatory,   Bool,      u"site.shopcart.order / form.firstname_mandatory",      true,            ComparesFirst | Cart)
QX_SITE_SETTING(OrderFormCompanyRequired,      Bool,      u"site.shopcart.order / form.company_required",         false,           ComparesFirst | Cart)
QX_SITE_SETTING(OrderFormCompanyMandatory,     Bool,      u"site.shopcart.order / form.company_mandatory",        false,           ComparesFirst | Cart)
QX_SITE_SETTING(OrderFormPhoneRequired,        Bool,      u"site.shopcart.order / form.phone_required",           false,           ComparesFirst | Cart)
QX_SITE_SETTING(OrderFormPhoneMandatory,       Bool,      u"site.shopcart.order / form.phone_mandatory",          false,           ComparesFirst | Cart)
QX_SITE_SETTING(OrderFormFaxRequired,          Bool,      u"site.shopcart.order / form.fax_required",             false,           ComparesFirst | Cart)
QX_SITE_SETTING(OrderFormFaxMandatory,         Bool,      u"site.shopcart.order / form.fax_mandatory",            false,           ComparesFirst | Cart)
QX_ROW         (OrderFormEmailRequired,        Bool,      u"site.shopcart.order / form.email_required",           true,            Cart)
QX_ROW         (OrderFormEmailMandatory,       Bool,      u"site.shopcart.order / form.email_mandatory",          true,            Cart)
QX_ROW         (OrderFormEmailConfirmed,       Bool,      u"site.shopcart.order / form.email_confirmed",          false,           Cart)
QX_SITE_SETTING(OrderFormAddressRequired,      Bool,      u"site.shopcart.order / form.address_required",         true,            ComparesFirst | Cart)
QX_SITE_SETTING(OrderFormAddressMandatory,     Bool,      u"site.shopcart.order / form.address_mandatory",        true,            ComparesFirst | Cart)
QX_SITE_SETTING(OrderFormCityRequired,         Bool,      u"site.shopcart.order / form.city_required",            true,            ComparesFirst | Cart)
QX_SITE_SETTING(OrderFormCityMandatory,        Bool,      u"site.shopcart.order / form.city_mandatory",           true,            ComparesFirst | Cart)
QX_SITE_SETTING(OrderFormPostalCodeRequired,   Bool,      u"site.shopcart.order / form.postalcode_required",      true,            ComparesFirst | Cart)
QX_SITE_SETTING(OrderFormPostalCodeMandatory,  Bool,      u"site.shopcart.order / form.postalcode_mandatory",     true,            ComparesFirst | Cart)
QX_SITE_SETTING(OrderFormCountryRequired,      Bool,      u"site.shopcart.order / form.country_required",         true,            ComparesFirst | Cart)
QX_SITE_SETTING(OrderFormCountryMandatory,     Bool,      u"site.shopcart.order / form.country_mandatory",        false,           ComparesFirst | Cart)
QX_SITE_SETTING(OrderFormNotes,                Bool,      u"site.shopcart.order / form.notes",                    true,            ComparesFirst | Cart)
QX_SITE_SETTING(OrderFormNotesMandatory,       Bool,      u"site.shopcart.order / form.notes_mandatory",          false,           ComparesFirst | Cart)
QX_SITE_SETTING(OrderFormUseMandatoryMarker,   Bool,      u"site.shopcart.order / form.mandatory_marker",         false,           ComparesFirst | Cart)
QX_SITE_SETTING(OrderFormBillingUsed,          Bool,      u"site.shopcart.order / form.billingform.used",         false,           ComparesFirst | Cart)
QX_SITE_SETTING(OrderFormBillingOpened,        Bool,      u"site.shopcart.order / form.billingform.opened",       false,           ComparesFirst | Cart)
// Submission and e-mail.
QX_SITE_SETTER (OrderFormSubmitAction,         String,    u"site.shopcart.order / submit.action",                 u"order2mail",   ComparesFirst | Cart)
QX_SITE_SETTING(OrderFormSubmitScript,         String,    u"site.shopcart.order / submit.script",                 {},              ComparesFirst | Cart)
QX_ROW         (OrderFormScriptExtension,      String,    u"site.shopcart.order / script_ext",                    u".html",        Cart)
QX_SITE_SETTING(OrderFormEmail,                String,    u"site.shopcart.order / email",                         {},              ComparesFirst | Cart)
QX_SITE_SETTING(MerchantEmailFrom,             String,    u"site.shopcart.order / merchant_from",                 {},              ComparesFirst | Cart)
QX_SITE_SETTING(MerchantEmailBcc,              Bool,      u"site.shopcart.order / merchant_bcc",                  true,            ComparesFirst | Cart)
QX_SITE_SETTER (OrderFormIPBlacklist,          String,    u"site.shopcart.order / blacklists.IPs",                {},              ComparesFirst | Cart)
QX_SITE_SETTING(OrderFormEmailBlacklist,       String,    u"site.shopcart.order / blacklists.emails",             {},              ComparesFirst | Cart)
QX_SITE_SETTING(OrderFormIntro,                LocString, u"site.shopcart.order / intro",                         {},              ComparesFirst | Cart)
// The printable order page.
QX_SITE_SETTING(OrderDisplayTitle,             Bool,      u"site.shopcart.order / form.showtitle",                true,            ComparesFirst | Cart)
QX_SITE_SETTING(OrderDisplayHeader,            Bool,      u"site.shopcart.order / form.showheader",               true,            ComparesFirst | Cart)
QX_SITE_SETTING(OrderDisplayFooter,            Bool,      u"site.shopcart.order / form.showfooter",               true,            ComparesFirst | Cart)
QX_SITE_SETTING(OrderIntroType,                Int,       u"site.shopcart.order / form.intro_type",               0,               ComparesFirst | Cart)
QX_SITE_SETTER (OrderIntroCustom,              LocString, u"site.shopcart.order / form.intro_custom",             {},              ComparesFirst | Cart)
QX_SITE_SETTING(OrderDisplayIntroAlign,        String,    u"site.shopcart.order / form.introalign",               u"center",       ComparesFirst | Cart)
QX_ROW         (OrderLogoFilename,             String,    u"site.shopcart.order / logo_filename",                 {},              None)
// clang-format on

// The e-mail address is what the order is sent back to: the form always asks for it, and
// confirming it twice is no longer offered. The stored values are kept for older versions.
bool TQxSite::OrderFormEmailRequired() const
{
    return true;
}

void TQxSite::SetOrderFormEmailRequired(bool Value)
{
    if (!Value)
        QxSettings::Set(*this, kRowOrderFormEmailRequired, Value);
}

bool TQxSite::OrderFormEmailMandatory() const
{
    return true;
}

void TQxSite::SetOrderFormEmailMandatory(bool Value)
{
    if (!Value)
        QxSettings::Set(*this, kRowOrderFormEmailMandatory, Value);
}

bool TQxSite::OrderFormEmailConfirmed() const
{
    return false;
}

void TQxSite::SetOrderFormEmailConfirmed(bool Value)
{
    if (Value)
        QxSettings::Set(*this, kRowOrderFormEmailConfirmed, Value);
}

QString TQxSite::OrderFormSubmitAction() const
{
    const QString action = QxSettings::Get(*this, kRowOrderFormSubmitAction);
    return action.isEmpty() ? kRowOrderFormSubmitAction.Default : action;
}

// Order pages are always written as HTML; the stored extension is kept but never read.
QString TQxSite::OrderFormScriptExtension() const
{
    return kRowOrderFormScriptExtension.Default;
}

void TQxSite::SetOrderFormScriptExtension(const QString &Value)
{
    if (Value != kRowOrderFormScriptExtension.Default)
        QxSettings::Set(*this, kRowOrderFormScriptExtension, Value);
}

// Only the order script of the i-Services applies the list.
QString TQxSite::OrderFormIPBlacklist() const
{
    const QString list = QxSettings::Get(*this, kRowOrderFormIPBlacklist);
    return UseIServices() ? list : QString();
}

QString TQxSite::OrderIntroCustom() const
{
    QString footer = _LC(QStringLiteral("Printable order footer"));
    footer.replace(QStringLiteral(" {br} "), QStringLiteral("\r\n"));
    footer.replace(QStringLiteral("{br}"), QStringLiteral("\r\n"));
    return QxSettings::GetOr(*this, kRowOrderIntroCustom, footer);
}

QString TQxSite::GetOrderLogoFilename() const
{
    return QxSettings::Get(*this, kRowOrderLogoFilename);
}

void TQxSite::SetOrderLogoFilename(const QString &SrcLogoFilename)
{
    QString name;
    const QFileInfo source(SrcLogoFilename);
    if (!SrcLogoFilename.isEmpty() && source.isFile()) {
        const QString suffix = source.suffix().toLower();
        name = suffix.isEmpty() ? QStringLiteral("logo") : QStringLiteral("logo.") + suffix;
        // A logo that could not be written is no logo: the order page must not show a broken
        // picture. The width is not limited, and a logo up to 200 pixels high keeps its size (a
        // width limit of 0 would scale a small logo up).
        if (!QDir().mkpath(FDirShopcart) || !ResizePictureFile(SrcLogoFilename, FDirShopcart + name,
                                                               std::numeric_limits<int>::max(), 200,
                                                               QStringLiteral("TLinearResampler"))
                                                 .isValid())
            name.clear();
    }
    QxSettings::Set(*this, kRowOrderLogoFilename, name);
}

bool TQxSite::ValidPayPalCIFields() const
{
    // The country must be asked for, but the buyer may leave it empty.
    return OrderFormFirstnameRequired() && OrderFormLastnameRequired() &&
           OrderFormAddressRequired() && OrderFormCityRequired() && OrderFormPostalCodeRequired() &&
           OrderFormCountryRequired() && OrderFormFirstnameMandatory() &&
           OrderFormLastnameMandatory() && OrderFormAddressMandatory() &&
           OrderFormCityMandatory() && OrderFormPostalCodeMandatory();
}
