#pragma once

#include <QString>

// Secrets kept in site files (passwords of user and mail accounts, OAuth2 secrets, the backup
// password) are stored protected with a 16-bit seed.

// The seed most kinds of secrets were protected with by earlier versions.
inline constexpr quint16 kDefaultStoredSecretSeed = 62947;

// The seed of a kind of secret: the program setting [General] settingKey, else defaultSeed, the
// value earlier versions built in for that kind (so that their files stay readable).
quint16 StoredSecretSeed(const QString &settingKey, quint16 defaultSeed = kDefaultStoredSecretSeed);
// The stored value revealed; a value that cannot be revealed (an older form damaged in the file)
// stays as it was stored, as a failed decipher of the current form does, instead of stopping
// whatever reads it.
QString RevealStoredValue(const QString &stored, quint16 seed);
