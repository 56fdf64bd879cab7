// The site's key pair, its unique id and the values derived from it, the default sender address.
#include "model/uqxSite.h"

QString TQxSite::GenerateKeys(bool)
{
    return {};
}
QString TQxSite::GetPublicKey() const
{
    return {};
}
QString TQxSite::GetPrivateKey() const
{
    return {};
}
QString TQxSite::GetUniqueID()
{
    return {};
}
QString TQxSite::GetCtrSalt()
{
    return {};
}
QString TQxSite::GetDefaultUserEmail() const
{
    return {};
}
QString TQxSite::GetDefaultEmailFromSiteURL() const
{
    return {};
}
