#include "model/uqxStoredSecrets.h"

#include "SharedUni/sNKCypher.h"
#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKProgramServices.h"
#include "locale/uqxTranslate.h"
#include "model/uqxMainServices.h"

#include <QByteArray>
#include <QMessageAuthenticationCode>

#include <atomic>
#include <optional>
#include <stdexcept>

quint16 StoredSecretSeed(const QString &settingKey, quint16 defaultSeed)
{
    const int seed =
        QxMainServices().Settings().ReadInteger(QStringLiteral("General"), settingKey, defaultSeed);
    // The protection takes a 16-bit seed: a value outside that range is no seed at all.
    if (seed < 0 || seed > 0xFFFF)
        return defaultSeed;
    return quint16(seed);
}

QString StoredSecretCheck(quint16 seed)
{
    // The key is fixed and public: the check only has to tell seeds apart, not hide them.
    static const QByteArray key = QByteArrayLiteral("zanvo stored secret seed check");
    const QByteArray digest = QMessageAuthenticationCode::hash(QString::number(seed).toLatin1(),
                                                               key, QCryptographicHash::Sha256);
    return QString::fromLatin1(digest.toHex().left(12));
}

bool StoredSecretCheckMismatch(const QString &check, quint16 seed)
{
    return !check.isEmpty() && check.trimmed().toLower() != StoredSecretCheck(seed);
}

// Every secret of a site is read again and again (each page that a password protects, each
// publication): one message a run is enough to say that they were lost.
static std::atomic<bool> gStoredSecretWarned{false};

void WarnStoredSecretLost()
{
    if (gStoredSecretWarned.exchange(true))
        return;
    ProgramServices().ShowMessageEx(
        0,
        _("<b>Some passwords of this site cannot be read</b><br><br>They were saved by a "
          "program set up with other password seeds than this one, so they are left empty "
          "instead of being used wrongly. Enter them again, or open the site with the program "
          "that saved it."),
        0, QString());
}

void ResetStoredSecretWarning()
{
    gStoredSecretWarned = false;
}

QString RevealStoredValue(const QString &stored, quint16 seed, const QString &check)
{
    if (stored.isEmpty())
        return {};
    if (!StoredSecretCheckMismatch(check, seed)) {
        if (stored.startsWith(QLatin1Char('x'))) {
            // The current form: a wrong seed or a damaged value fails to decipher.
            const QString cipher = stored.mid(1);
            const QString passPhrase = QString::number(seed);
            const QString plain = DecryptString(cipher, passPhrase, false, true);
            // Deciphering answers empty on failure, and the empty value has a cipher text too.
            if (!plain.isEmpty() || cipher == EncryptString(QString(), passPhrase))
                return plain;
        } else {
            try {
                return DecryptStoredValue(stored, seed);
            } catch (const std::runtime_error &) {
                // What an earlier version's file holds that is no stored value at all (edited by
                // hand, damaged) stays as it was, as it always did; a value this version wrote
                // is never in that form.
                if (check.isEmpty())
                    return stored;
            }
        }
    }
    WarnStoredSecretLost();
    return {};
}
