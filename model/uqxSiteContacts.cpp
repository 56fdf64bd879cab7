// The site's user accounts ("useraccounts.ini") and contacts ("contacts.xml"), and the switch of
// the language being generated.
#include "model/uqxSite.h"

#include "SharedUni/sNKCypher.h"
#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKUtilsFiles.h"
#include "SharedUni/sNKUtilsTextFile.h"
#include "SharedUni/sNKXML.h"
#include "locale/sNKLocale.h"
#include "model/uqxMainServices.h"
#include "model/uqxSiteFieldList.h"
#include "model/uqxStoredSecrets.h"

#include <QFileInfo>

#include <stdexcept>

// Deleting a missing file is no failure; one that stays is.
static bool RemoveFile(const QString &fileName)
{
    DeleteFileSafe(fileName);
    return !QFileInfo::exists(fileName) && !QFileInfo(fileName).isSymLink();
}

static QString UsersFileName(const TQxSite &site)
{
    return site.FDirData + QStringLiteral("useraccounts.ini");
}

static QString ContactsFileName(const TQxSite &site)
{
    return site.FDirData + QStringLiteral("contacts.xml");
}

// User accounts

void TQxSite::LoadUsers()
{
    FUsers = std::make_unique<TQxSiteFieldList>(this);
    FUsersModified = false;
    const QString fileName = UsersFileName(*this);
    if (!QFileInfo::exists(fileName))
        return;

    FUsers->Reset(ReadTextFile(fileName));
    const quint16 seed = StoredSecretSeed(QStringLiteral("UserAccountsSeed"));
    QString text;
    for (int i = 0; i < FUsers->Count(); ++i) {
        QString value = FUsers->ValueFromIndex(i);
        value.replace(QStringLiteral("{EQUSEP}"), QStringLiteral("="));
        text += FUsers->Name(i) + u'=' + RevealStoredValue(value, seed) + QStringLiteral("\r\n");
    }
    FUsers->SetCommaText(text);
}

bool TQxSite::SaveUSers()
{
    if (!FUsersModified)
        return true;
    if (!FUsers) {
        // Nothing was loaded: the file, if any, is not ours to rewrite.
        FUsersModified = false;
        return true;
    }
    const quint16 seed = StoredSecretSeed(QStringLiteral("UserAccountsSeed"));
    QString text;
    for (int i = 0; i < FUsers->Count(); ++i)
        text += FUsers->Name(i) + u'=' + EncryptStoredValue(FUsers->ValueFromIndex(i), seed) +
                QStringLiteral("\r\n");

    const QString fileName = UsersFileName(*this);
    if (!(text.isEmpty() ? RemoveFile(fileName) : WriteTextFile(fileName, text)))
        return false;
    FUsersModified = false;
    return true;
}

// Contacts

void TQxSite::LoadContacts()
{
    if (FxmlContacts)
        return;
    FContactsModified = false;
    FxmlContacts = std::make_unique<TXMLParser>();
    const QString fileName = ContactsFileName(*this);
    if (QFileInfo::exists(fileName))
        // Whatever the reader makes of a damaged file is the list.
        (void)FxmlContacts->Parse(ReadTextFile(fileName));
}

bool TQxSite::SaveContacts()
{
    if (!FContactsModified)
        return true;
    const QString fileName = ContactsFileName(*this);
    const bool written = FxmlContacts ? WriteUTF8TextFile(fileName, FxmlContacts->Generate(), true)
                                      : RemoveFile(fileName);
    if (!written)
        return false;
    FContactsModified = false;
    return true;
}

// The "contact" elements, in order; the root "contacts" is made when missing.
static TXMLTags ContactTags(TXMLParser &contacts)
{
    return contacts.FindTag(QStringLiteral("contacts"), true)->FindTags(QStringLiteral("contact"));
}

TXMLTag *TQxSite::FindContact(const QString &sEmail)
{
    LoadContacts();
    for (TXMLTag *contact : ContactTags(*FxmlContacts))
        if (contact->ReadString(QStringLiteral("email")).compare(sEmail, Qt::CaseInsensitive) == 0)
            return contact;
    return nullptr;
}

// The contact last given by GetNextContact. One walk at a time, for the whole program.
static int ContactCursor = 0;

TXMLTag *TQxSite::GetNextContact(bool bContinue)
{
    LoadContacts();
    // Taken anew at each call: contacts added or removed between calls shift the walk.
    const TXMLTags contacts = ContactTags(*FxmlContacts);
    if (!bContinue) {
        if (contacts.isEmpty()) {
            ContactCursor = -1;
            return nullptr;
        }
        ContactCursor = 0;
        return contacts.first();
    }
    ++ContactCursor;
    // Contacts removed since the last call may leave the cursor beyond the list.
    if (ContactCursor < 0 || ContactCursor >= contacts.size()) {
        ContactCursor = 0;
        return nullptr;
    }
    return contacts.at(ContactCursor);
}

void TQxSite::ImportContact(const QString &sName, const QString &sEmail)
{
    RemoveContact(sEmail);
    TXMLTag *contact = FxmlContacts->FindTag(QStringLiteral("contacts"), true)
                           ->AddChild(QStringLiteral("contact"));
    contact->WriteString(QStringLiteral("name"), sName);
    contact->WriteString(QStringLiteral("email"), sEmail);
    FContactsModified = true;
    SetModified(true);
}

void TQxSite::RemoveContact(const QString &sEmail)
{
    LoadContacts();
    TXMLTag *contact = FindContact(sEmail);
    if (!contact)
        return;
    TXMLTag::Remove(contact);
    FContactsModified = true;
    SetModified(true);
}

// Language being generated

void TQxSite::SetFMLVars(const QString &lang, bool bForceReload)
{
    if (lang == FML_LangISO639 && !bForceReload)
        return;

    const auto setAlignment = [this] {
        FML_LeftAlign = FML_IsRTL ? QStringLiteral("right") : QStringLiteral("left");
        FML_RightAlign = FML_IsRTL ? QStringLiteral("left") : QStringLiteral("right");
    };

    // Back to the main language's locale; the code of the current language stays.
    FML_LangISO639Ext.clear();
    FML_CountryCode.clear();
    FML_IsSubLang = false;
    FML_IsMainLang = true;
    FML_EnabledSubLangCount = 0;
    FML_LCID = quint32(SiteLCID());
    FML_IsRTL = IsRightToLeftLCID(FML_LCID);
    setAlignment();
    FML_Enabled = SiteIsMultilingual();
    if (lang == QLatin1String("clear")) {
        FML_LoadLCFiles();
        return;
    }
    // Otherwise the catalogues are loaded once the language is known.

    QString chosen;
    if (FML_Enabled) {
        const TXMLTags languages =
            FXMLData->FindTag(QStringLiteral("site.multilingual.languages"), true)->Children;
        for (const TXMLTag *language : languages) {
            if (language->ReadBool(QStringLiteral("disabled"), false))
                continue;
            ++FML_EnabledSubLangCount;
            if (language->Name() == lang)
                chosen = language->Name();
        }
        if (FML_EnabledSubLangCount == 0)
            FML_Enabled = false;
    }

    if (FML_Enabled && !chosen.isEmpty()) {
        FML_LangISO639 = chosen;
        FML_LangISO639Ext = u'-' + chosen;
        FML_IsSubLang = true;
        FML_IsMainLang = false;
        FML_LCID = LanguageCodeToLCID(chosen);
    } else {
        FML_LangISO639 = SiteISO639Code();
        FML_LCID = quint32(SiteLCID());
    }
    FML_LoadLCFiles();
    FML_IsRTL = IsRightToLeftLCID(FML_LCID);
    setAlignment();

    FML_CountryCode = LCIDToCountryCode(FML_LCID);
    // Pages in Arabic of Saudi Arabia carry the country code "AR".
    if (FML_LangISO639 == QLatin1String("ar") && FML_CountryCode == QLatin1String("SA"))
        FML_CountryCode = QStringLiteral("AR");
}
