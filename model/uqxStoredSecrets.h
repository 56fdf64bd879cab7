#pragma once

#include <QString>

class TQxSite;

// Secrets kept in site files (passwords of user and mail accounts, OAuth2 secrets, the backup
// password) are stored protected with a 16-bit seed. A program setting may choose another seed
// than the built-in one, so a site can meet a program whose seed is not the one that wrote it:
// beside each secret a check value of the seed is stored, and a secret that the reader's seed
// cannot have written is answered as no value, never as its cipher text.

// The seed most kinds of secrets were protected with by earlier versions.
inline constexpr quint16 kDefaultStoredSecretSeed = 62947;

// The seed of a kind of secret: the program setting [General] settingKey, else defaultSeed, the
// value earlier versions built in for that kind (so that their files stay readable).
quint16 StoredSecretSeed(const QString &settingKey, quint16 defaultSeed = kDefaultStoredSecretSeed);

// The check value stored beside a secret protected with the seed: 12 lower-case hexadecimal
// digits of a keyed hash of the seed alone, so that it tells nothing of the secret itself.
QString StoredSecretCheck(quint16 seed);

// The stored value revealed with the seed. check is the check value stored beside it; documents
// of earlier versions have none (empty). The answer is empty, never the cipher text, when the
// value cannot be what this seed protected: the check belongs to another seed, or the current
// form does not decipher (the cipher text of another seed, or damaged); the user is then told,
// once a run, that a stored secret was lost. Without a check, a value in no stored form at all
// (an earlier version's file edited by hand) stays as it was stored, as it always did.
QString RevealStoredValue(const QString &stored, quint16 seed, const QString &check = QString());
// True when a check value stored beside a secret is not the one of this seed. An empty check
// (an older document) never mismatches.
bool StoredSecretCheckMismatch(const QString &check, quint16 seed);
// Tells the user, once a run, that a stored secret could not be revealed with this program's
// seed (the path RevealStoredValue takes itself, for callers that detect the loss on their own).
void WarnStoredSecretLost();
// Lets the next lost secret be told again (a test, or a new site).
void ResetStoredSecretWarning();

// The bcrypt hash of the site's back-office password that its server scripts check logins with;
// empty for an empty password. bcrypt at cost 12 takes a quarter second: the hash is made when
// first needed and kept in the document beside the protected password (marking the site
// modified), and used again while that password stays. Body: settings/uqxSiteHost.cpp.
QString ISAdminPasswordHash(TQxSite &site);
