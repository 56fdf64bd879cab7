/*
 * Checks that a stored secret comes back only under the seed it was enciphered with. The tests
 * encipher a text under one seed, then reveal it with that seed or another, with or without the
 * check made from the writing seed. A value that cannot be read gives an empty string and one
 * warning in the fake main window. That warning is given once until it is reset, a state shared by
 * all calls, so the fixture and the table loop reset it before they count messages.
 */
#include "model/uqxStoredSecrets.h"

#include "SharedUni/sNKCypher.h"

#include "support/SiteFixture.h"
#include "support/ZanvoTest.h"

namespace uqxStoredSecrets_test {

namespace {

constexpr quint16 kSeedA = 62947;
constexpr quint16 kSeedB = 12345;

// The scrambled form of the earliest versions, for characters up to U+00FF.
QString LegacyStoredValue(const QString &plain, quint16 seed)
{
    // Each character is XORed with the high byte of the key and written as two hex digits, and the
    // result feeds the next key. With seed 62947 (0xF5E3), "o" (0x6F) becomes 0x6F ^ 0xF5 = "9a";
    // the key is then 64075 (0xFA4B), so "l" (0x6C) becomes "96".
    QString stored;
    quint32 key = seed;
    for (const QChar ch : plain) {
        const quint32 c = (ch.unicode() ^ (key >> 8)) & 0xFFu;
        stored += QStringLiteral("%1").arg(c, 2, 16, QLatin1Char('0'));
        // The key depends on the enciphered character, not the plain one, and is cut to 16 bits so
        // that its high byte stays in range.
        key = ((c + key) * 37679u + 62040u) & 0xFFFFu;
    }
    return stored;
}

// The fake main window records the warnings; each test starts with none told yet.
class StoredSecretsTest : public SiteTest
{
protected:
    void SetUp() override
    {
        SiteTest::SetUp();
        ResetStoredSecretWarning();
    }
    void TearDown() override
    {
        // Reset here too, so that a warning told in the last test does not silence later tests in
        // the same process.
        ResetStoredSecretWarning();
        SiteTest::TearDown();
    }
};

} // namespace

TEST_F(StoredSecretsTest, Check_TellsSeedsApartAndNothingOfTheSecret)
{
    EXPECT_EQ(StoredSecretCheck(kSeedA), StoredSecretCheck(kSeedA));
    EXPECT_NE(StoredSecretCheck(kSeedA), StoredSecretCheck(kSeedB));
    EXPECT_EQ(StoredSecretCheck(kSeedA).size(), 12);
    // An empty check means that none was stored, so it does not count as a mismatch under either
    // seed.
    EXPECT_FALSE(StoredSecretCheckMismatch(QString(), kSeedB));
    EXPECT_FALSE(StoredSecretCheckMismatch(StoredSecretCheck(kSeedB), kSeedB));
    EXPECT_TRUE(StoredSecretCheckMismatch(StoredSecretCheck(kSeedA), kSeedB));
}

TEST_F(StoredSecretsTest, Reveal_ValueOnlyUnderTheSeedThatWroteIt)
{
    const QString check = StoredSecretCheck(kSeedA);
    // An enciphered empty value differs from nothing stored: under the other seed the first warns
    // and the second does not.
    const struct
    {
        const char *name;
        QString stored;
        quint16 seed;
        QString check;
        QString revealed;
        bool warned;
    } cases[] = {
        {"same seed", EncryptStoredValue(u"s3cret"_qs, kSeedA), kSeedA, check, u"s3cret"_qs, false},
        {"same seed, empty value", EncryptStoredValue({}, kSeedA), kSeedA, check, {}, false},
        {"nothing stored", {}, kSeedB, check, {}, false},
        {"other seed", EncryptStoredValue(u"s3cret"_qs, kSeedA), kSeedB, check, {}, true},
        {"other seed, empty value", EncryptStoredValue({}, kSeedA), kSeedB, check, {}, true},
        // Older documents have no check: what deciphers reads as before, what does not is lost
        // rather than used as the password.
        {"older, same seed", EncryptStoredValue(u"old"_qs, kSeedA), kSeedA, {}, u"old"_qs, false},
        {"older, other seed", EncryptStoredValue(u"old"_qs, kSeedA), kSeedB, {}, {}, true},
        {"older, damaged", u"x!!not base64"_qs, kSeedA, {}, {}, true},
        {"earliest form",
         LegacyStoredValue(u"old pass"_qs, kSeedA),
         kSeedA,
         {},
         u"old pass"_qs,
         false},
        // A text in no stored form: an older file edited by hand keeps it; beside a check it
        // cannot be what this version wrote.
        {"no stored form, older", u"plain text"_qs, kSeedA, {}, u"plain text"_qs, false},
        {"no stored form, checked", u"plain text"_qs, kSeedA, check, {}, true},
        {"earliest form, other seed's check",
         LegacyStoredValue(u"old"_qs, kSeedB),
         kSeedB,
         check,
         {},
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Without this reset only the first warned case would find a message, as the warning is
        // not repeated.
        ResetStoredSecretWarning();
        main.messages.clear();
        main.messageKinds.clear();
        EXPECT_EQ(RevealStoredValue(c.stored, c.seed, c.check), c.revealed);
        if (c.warned) {
            // The assertion stops the test on a wrong count, so at(0) below is not reached with an
            // empty list.
            ASSERT_EQ(main.messages.size(), 1);
            EXPECT_EQ(main.messageKinds.at(0), 0);
            EXPECT_TRUE(main.messages.at(0).contains(u"cannot be read"_qs));
        } else {
            EXPECT_TRUE(main.messages.isEmpty());
        }
    }
}

TEST_F(StoredSecretsTest, Reveal_TellsTheUserOnceARun)
{
    const QString stored = EncryptStoredValue(u"s3cret"_qs, kSeedA);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(RevealStoredValue(stored, kSeedB, StoredSecretCheck(kSeedA)), QString());
    EXPECT_EQ(main.messages.size(), 1);
    ResetStoredSecretWarning();
    // No check is given this time: failing to decipher is enough to warn. The messages were not
    // cleared, hence two in total.
    EXPECT_EQ(RevealStoredValue(stored, kSeedB), QString());
    EXPECT_EQ(main.messages.size(), 2);
}

} // namespace uqxStoredSecrets_test
