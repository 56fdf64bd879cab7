// The site's user accounts ("useraccounts.ini") and contacts ("contacts.xml").
#include "model/uqxElementRows.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"

#include "SharedUni/sNKCypher.h"
#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKUtilsFiles.h"
#include "SharedUni/sNKUtilsTextFile.h"
#include "SharedUni/sNKXML.h"
#include "model/uqxMainServices.h"
#include "model/uqxSiteFieldList.h"
#include "model/uqxStoredSecrets.h"

#include <QFile>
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

// The check of the seed the passwords of the user accounts file were protected with; a file of
// its own, since every line of the accounts file is an account to earlier versions.
static QString UsersCheckFileName(const TQxSite &site)
{
    return site.FDirData + QStringLiteral("useraccounts.chk");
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
    const QString checkFile = UsersCheckFileName(*this);
    const QString check =
        QFileInfo::exists(checkFile) ? ReadTextFile(checkFile).trimmed() : QString();
    QString text;
    for (int i = 0; i < FUsers->Count(); ++i) {
        QString value = FUsers->ValueFromIndex(i);
        value.replace(QStringLiteral("{EQUSEP}"), QStringLiteral("="));
        text +=
            FUsers->Name(i) + u'=' + RevealStoredValue(value, seed, check) + QStringLiteral("\r\n");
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
    const QString checkFile = UsersCheckFileName(*this);
    if (text.isEmpty()) {
        if (!RemoveFile(fileName))
            return false;
        RemoveFile(checkFile);
    } else if (!WriteTextFile(checkFile, StoredSecretCheck(seed)) ||
               !WriteTextFile(fileName, text)) {
        return false;
    } else {
        // The accounts are the protected pages' keys: other users of the computer have no
        // business reading them, even protected.
        for (const QString &name : {fileName, checkFile})
            if (!QFile::setPermissions(name, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
                return false;
    }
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
        if (QxSettings::Get(contact, QxElementRows::kRowContact_Email)
                .compare(sEmail, Qt::CaseInsensitive) == 0)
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
    QxSettings::Write(contact, QxElementRows::kRowContact_Name, sName);
    QxSettings::Write(contact, QxElementRows::kRowContact_Email, sEmail);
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
