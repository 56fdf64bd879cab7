// The shop's order form: the fields it asks, where orders go, the order e-mail and its
// blacklists, and the printable order page.
#include "model/uqxSite.h"

#include "SharedUni/sNKGR32Utils.h"
#include "SharedUni/sNKXML.h"
#include "settings/uqxSettings.h"

#include <QDir>
#include <QFileInfo>

#include <limits>

#include "settings/uqxRowsDefine.h"
#include "model/rows/uqxSiteOrderForm.def"
#include "model/uqxRowsEnd.h"
// Submission and e-mail.
// The printable order page.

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

#include "settings/uqxRowsInfo.h"
static const QxSettings::TRowInfo kSiteOrderFormRows[] = {
#include "model/rows/uqxSiteOrderForm.def"
};
#include "model/uqxRowsEnd.h"

const QxSettings::TTable QxSettings::SiteOrderForm{u"SiteOrderForm", QxSettings::TBase::Site,
                                        kSiteOrderFormRows};
