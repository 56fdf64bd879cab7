#include "model/uqxPayment.h"

#include "model/uqxMainServices.h"

TQxPayment::TQxPayment(const TXMLTag *xmlPayment)
{
    Q_UNUSED(xmlPayment);
}
TQxPayment::TQxPayment(const QString &filename)
    : FFilename(filename)
{}
bool TQxPayment::Save(const QString &)
{
    return false;
}
TXMLTag *TQxPayment::GetField(const QString &) const
{
    return nullptr;
}
TXMLTag *TQxPayment::GetScript(const QString &) const
{
    return nullptr;
}
QString TQxPayment::GetFieldInfo(const QString &, TQxPaymentFieldInfo, const QString &) const
{
    return {};
}
bool TQxPayment::UsePHP() const
{
    return false;
}
QString TQxPayment::GetInternalName() const
{
    return {};
}
QString TQxPayment::GetType() const
{
    return {};
}
QString TQxPayment::GetVersion() const
{
    return {};
}
QString TQxPayment::GetJSCallbackFunction() const
{
    return {};
}
QString TQxPayment::GetCurrencyList() const
{
    return {};
}
TXMLTags TQxPayment::GetLocalizedFields() const
{
    return {};
}
QString TQxPayment::GetButtonImageFileExt(int) const
{
    return {};
}
QString TQxPayment::GetPayment_SC_PAYMODE(int) const
{
    return {};
}
bool TQxPayment::Enabled() const
{
    return true;
}
void TQxPayment::SetEnabled(bool) {}
QString TQxPayment::TimeOffset() const
{
    return {};
}
void TQxPayment::SetTimeOffset(const QString &) {}
bool TQxPayment::UseServerTime() const
{
    return true;
}
void TQxPayment::SetUseServerTime(bool) {}
QString TQxPayment::Presentation() const
{
    return {};
}
QString TQxPayment::UserScriptCode() const
{
    return {};
}
void TQxPayment::SetUserScriptCode(const QString &) {}
QString TQxPayment::Zones() const
{
    return {};
}
void TQxPayment::SetZones(const QString &) {}
QString TQxPayment::Taxes() const
{
    return {};
}
void TQxPayment::SetTaxes(const QString &) {}
QString TQxPayment::Title() const
{
    return {};
}
void TQxPayment::SetTitle(const QString &) {}
QString TQxPayment::Description() const
{
    return {};
}
void TQxPayment::SetDescription(const QString &) {}
QString TQxPayment::Instructions() const
{
    return {};
}
void TQxPayment::SetInstructions(const QString &) {}
QString TQxPayment::ButtonText() const
{
    return {};
}
void TQxPayment::SetButtonText(const QString &) {}
QString TQxPayment::EmailInstructions() const
{
    return {};
}
void TQxPayment::SetEmailInstructions(const QString &) {}
QString TQxPayment::IconFilename() const
{
    return {};
}
void TQxPayment::SetIconFilename(const QString &) {}
QString TQxPayment::ButtonImage() const
{
    return {};
}
void TQxPayment::SetButtonImage(const QString &) {}
bool TQxPayment::UploadSC() const
{
    return false;
}
void TQxPayment::SetUploadSC(bool) {}
bool TQxPayment::UploadCI() const
{
    return false;
}
void TQxPayment::SetUploadCI(bool) {}
bool TQxPayment::UploadVersion() const
{
    return false;
}
void TQxPayment::SetUploadVersion(bool) {}
bool TQxPayment::PayPalShipping() const
{
    return false;
}
void TQxPayment::SetPayPalShipping(bool) {}
bool TQxPayment::PayPalBtnPill() const
{
    return false;
}
void TQxPayment::SetPayPalBtnPill(bool) {}
QString TQxPayment::PayPalBtnColor() const
{
    return {};
}
void TQxPayment::SetPayPalBtnColor(const QString &) {}
void TQxPayment::CollectFieldsAndScripts() {}
QString ShopTemplatesFolder()
{
    return QxMainServices().DataDir() + QStringLiteral("templates/shopcart/");
}
