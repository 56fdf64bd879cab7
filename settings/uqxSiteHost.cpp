// Host capabilities and the i-Services back office of the site.
#include "model/uqxSite.h"

#include "SharedUni/sNKCypher.h"
#include "SharedUni/sNKUtilsNames.h"
#include "model/uqxStoredSecrets.h"
#include "settings/uqxSettings.h"

// The seed earlier versions protected the back-office password with; a program setting may
// choose another one.
static constexpr quint16 kISAdminPasswordDefaultSeed = 62581;

static quint16 ISAdminPasswordSeed()
{
    return StoredSecretSeed(QStringLiteral("ISAdminPasswordSeed"), kISAdminPasswordDefaultSeed);
}

// clang-format off
//              Property         Kind    Element and key                Default    Notes
QX_SITE_SETTING(ISAdminLogin,    String, u"site.iserv / admin.login",   u"admin",  None)
QX_ROW         (ISAdminPassword, String, u"site.iserv / admin.passwd",  {},        None)
// clang-format on

QString TQxSite::ISAdminPassword() const
{
    const QString stored = QxSettings::Get(*this, kRowISAdminPassword);
    if (!stored.isEmpty())
        return RevealStoredValue(stored, ISAdminPasswordSeed());
    // The back office needs a password from the start: the site gets its own, never a shared
    // built-in one.
    const QString password = RandomPronounceableName(8, true, true);
    const_cast<TQxSite *>(this)->SetISAdminPassword(password);
    return password;
}

void TQxSite::SetISAdminPassword(const QString &Value)
{
    QxSettings::Set(*this, kRowISAdminPassword,
                        EncryptStoredValue(Value, ISAdminPasswordSeed()));
}
