#include "model/uqxStoredSecrets.h"

#include "SharedUni/sNKCypher.h"
#include "SharedUni/sNKIniFiles.h"
#include "model/uqxMainServices.h"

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

QString RevealStoredValue(const QString &stored, quint16 seed)
{
    try {
        return DecryptStoredValue(stored, seed);
    } catch (const std::runtime_error &) {
        return stored;
    }
}
