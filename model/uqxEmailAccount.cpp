#include "model/uqxEmailAccount.h"

#include "model/uqxSite.h"

TQxEmailAccount::TQxEmailAccount(const QString &AUserName, const QString &, const QString &,
                                 const QString &, const QString &, const QString &, const QString &,
                                 const QString &, const QString &)
    : FUserName(AUserName)
{}
bool TQxEmailAccount::Load(const QString &)
{
    return false;
}
bool TQxEmailAccount::Save(bool)
{
    return false;
}
QString TQxEmailAccount::GetDefaultUserName()
{
    return {};
}
void TQxEmailAccount::SetDefaultUserName(const QString &) {}
void TQxEmailAccount::Delete(const QString &) {}
bool TQxEmailAccount::IsOAuth2Supported(const QString &)
{
    return false;
}
bool TQxEmailAccount::IsSMTPSupported(const QString &)
{
    return true;
}
QString TQxEmailAccount::ExportAsArray(bool) const
{
    return {};
}
QString TQxEmailAccount::ExportPhpMailAccountAsArray(const QString &)
{
    return {};
}
QString TQxEmailAccount::ExportDefaultAccountAsArray(bool, const QString &)
{
    return {};
}
QString TQxEmailAccount::ExportAllAccountsAsArray(bool)
{
    return {};
}
