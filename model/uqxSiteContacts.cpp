// The site's user accounts ("useraccounts.ini") and contacts ("contacts.xml").
#include "model/uqxSite.h"

#include "SharedUni/sNKXML.h"
#include "model/uqxSiteFieldList.h"

void TQxSite::LoadUsers() {}
bool TQxSite::SaveUSers()
{
    return true;
}
void TQxSite::LoadContacts() {}
bool TQxSite::SaveContacts()
{
    return true;
}
TXMLTag *TQxSite::FindContact(const QString &)
{
    return nullptr;
}
TXMLTag *TQxSite::GetNextContact(bool)
{
    return nullptr;
}
void TQxSite::ImportContact(const QString &, const QString &) {}
void TQxSite::RemoveContact(const QString &) {}
void TQxSite::SetFMLVars(const QString &, bool) {}
