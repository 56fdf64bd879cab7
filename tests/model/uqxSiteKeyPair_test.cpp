#include "model/uqxSite.h"
#include "model/uqxSettingAccess.h"

#include "SharedUni/sNKUtilsTextFile.h"
#include "SharedUni/sNKXML.h"

#include "support/FileBytes.h"
#include "support/SiteFixture.h"
#include "support/ZanvoTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <sys/stat.h>

namespace uqxSiteKeyPair_test {

class SiteKeysTest : public SiteTest
{
protected:
    QString privateFile(const TQxSite &site) const
    {
        return site.FDirData + QStringLiteral("private_key.pem");
    }
    QString publicFile(const TQxSite &site) const
    {
        return site.FDirData + QStringLiteral("public_key.pem");
    }
    static bool haveOpenSSL()
    {
        return !QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty();
    }
    // The public key that openssl derives from a private key file.
    static QByteArray publicKeyOf(const QString &privateKeyFile)
    {
        QProcess process;
        process.start(QStringLiteral("openssl"), {QStringLiteral("pkey"), QStringLiteral("-in"),
                                                  privateKeyFile, QStringLiteral("-pubout")});
        process.waitForFinished(60000);
        return process.readAllStandardOutput();
    }
    static unsigned modeOf(const QString &fileName)
    {
        struct stat info
        {};
        ::stat(QFile::encodeName(fileName).constData(), &info);
        return info.st_mode & 0777;
    }
};

TEST_F(SiteKeysTest, GenerateKeys_MakesAMatchingPairThatOnlyTheOwnerCanRead)
{
    if (!haveOpenSSL())
        GTEST_SKIP() << "openssl is not installed";
    QDir().mkpath(filePath(QStringLiteral("tmp")));
    ScopedEnvironmentVariable tmp("TMPDIR", filePath(QStringLiteral("tmp")));
    auto site = openSite(QString());
    EXPECT_EQ(site->GenerateKeys(false), QString());

    ASSERT_TRUE(QFileInfo::exists(privateFile(*site)));
    ASSERT_TRUE(QFileInfo::exists(publicFile(*site)));
    EXPECT_EQ(modeOf(privateFile(*site)), 0600u);
    EXPECT_EQ(publicKeyOf(privateFile(*site)), ReadBytes(publicFile(*site)));

    // The texts come back with CR LF line breaks and without the final one.
    const QString privateKey = site->GetPrivateKey();
    const QString publicKey = site->GetPublicKey();
    EXPECT_TRUE(privateKey.startsWith(QLatin1String("-----BEGIN PRIVATE KEY-----\r\n")));
    EXPECT_TRUE(privateKey.endsWith(QLatin1String("\r\n-----END PRIVATE KEY-----")));
    EXPECT_TRUE(publicKey.startsWith(QLatin1String("-----BEGIN PUBLIC KEY-----\r\n")));
    EXPECT_TRUE(publicKey.endsWith(QLatin1String("\r\n-----END PUBLIC KEY-----")));
    EXPECT_EQ(publicKey, ReadTextFileEnc(publicFile(*site)));
    // 4096 bits: a SubjectPublicKeyInfo of 550 bytes, 736 base64 characters.
    QString base64 = publicKey;
    base64.remove(QRegularExpression(QStringLiteral("-----[^-]+-----|\\s")));
    EXPECT_EQ(base64.size(), 736);

    // Nothing of the key is left in the temporary folder.
    const QStringList left =
        QDir(filePath(QStringLiteral("tmp"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    EXPECT_THAT(left, testing::IsEmpty());
}

TEST_F(SiteKeysTest, GenerateKeys_KeepsAnExistingPairUnlessForced)
{
    if (!haveOpenSSL())
        GTEST_SKIP() << "openssl is not installed";
    auto site = openSite(QString());
    WriteBytes(privateFile(*site), "private");
    WriteBytes(publicFile(*site), "public");

    EXPECT_EQ(site->GenerateKeys(false), QString());
    EXPECT_EQ(ReadBytes(privateFile(*site)), QByteArray("private"));
    EXPECT_EQ(ReadBytes(publicFile(*site)), QByteArray("public"));

    EXPECT_EQ(site->GenerateKeys(true), QString());
    EXPECT_TRUE(ReadBytes(privateFile(*site)).startsWith("-----BEGIN PRIVATE KEY-----"));
    EXPECT_EQ(publicKeyOf(privateFile(*site)), ReadBytes(publicFile(*site)));
    EXPECT_EQ(modeOf(privateFile(*site)), 0600u);
}

TEST_F(SiteKeysTest, GenerateKeys_OneHalfMissing_MakesANewPair)
{
    if (!haveOpenSSL())
        GTEST_SKIP() << "openssl is not installed";
    auto site = openSite(QString());
    WriteBytes(publicFile(*site), "public of a lost pair");

    EXPECT_EQ(site->GenerateKeys(false), QString());
    EXPECT_EQ(publicKeyOf(privateFile(*site)), ReadBytes(publicFile(*site)));
}

TEST_F(SiteKeysTest, WithoutOpenSSL_NoKeyAtAll)
{
    auto site = openSite(QString());
    QDir().mkpath(filePath(QStringLiteral("nobin")));
    ScopedEnvironmentVariable path("PATH", filePath(QStringLiteral("nobin")));

    EXPECT_THAT(site->GenerateKeys(false).toStdString(), testing::HasSubstr("openssl"));
    EXPECT_FALSE(QFileInfo::exists(privateFile(*site)));
    EXPECT_FALSE(QFileInfo::exists(publicFile(*site)));
    // There is no key shared by every site to fall back on.
    EXPECT_EQ(site->GetPrivateKey(), QString());
    EXPECT_EQ(site->GetPublicKey(), QString());
}

TEST_F(SiteKeysTest, UniqueID_MadeOnceAndStoredWithoutMarkingTheSiteModified)
{
    auto site = openSite(QStringLiteral("<general><lcid>1033</lcid></general>"));
    const QString id = site->UniqueID();

    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(id).hasMatch())
        << id.toStdString();
    EXPECT_EQ(QxSettings::Get(*site, TQxSite::kRowUniqueID), id);
    EXPECT_EQ(site->UniqueID(), id);
    EXPECT_FALSE(site->Modified());
    EXPECT_NE(openSite(QString())->UniqueID(), id);
}

TEST_F(SiteKeysTest, CtrSalt_IsTheLastEightDigitsOfTheMD5OfTheUniqueID)
{
    auto site = openSite(QStringLiteral("<general><uniqueid>0123456789abcdef0123456789abcdef"
                                        "</uniqueid></general>"));
    EXPECT_EQ(site->UniqueID(), QStringLiteral("0123456789abcdef0123456789abcdef"));
    EXPECT_EQ(site->CtrSalt(), QStringLiteral("6a153530"));
}

} // namespace uqxSiteKeyPair_test
