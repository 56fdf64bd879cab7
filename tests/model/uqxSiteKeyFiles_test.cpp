#include "model/uqxSite.h"

#include "SharedUni/sNKZipUnzip.h"

#include "support/FileBytes.h"
#include "support/SiteFixture.h"
#include "support/ZanvoTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <sys/stat.h>

namespace uqxSiteKeyFiles_test {

class SiteSecretTest : public SiteTest
{
protected:
    QString secretFile() const { return siteDir() + QStringLiteral("/Data/site_secret.key"); }
    static unsigned modeOf(const QString &fileName)
    {
        struct stat info
        {};
        ::lstat(QFile::encodeName(fileName).constData(), &info);
        return info.st_mode & 0777;
    }
    static bool isHexSecret(const QByteArray &text)
    {
        return QRegularExpression(QStringLiteral("^[0-9a-f]{64}$"))
            .match(QString::fromLatin1(text))
            .hasMatch();
    }
};

TEST_F(SiteSecretTest, IsMadeOnceKeptForTheOwnerAndStableAcrossOpenings)
{
    QByteArray secret;
    {
        auto site = openSite(QString());
        ASSERT_FALSE(QFileInfo::exists(secretFile()));
        secret = site->SiteSecret();
        EXPECT_EQ(secret.size(), 32);
        const QByteArray stored = ReadBytes(secretFile());
        EXPECT_TRUE(isHexSecret(stored)) << stored.constData();
        EXPECT_EQ(stored, secret.toHex());
        EXPECT_EQ(site->SiteSecretHex(), QString::fromLatin1(stored));
        EXPECT_EQ(modeOf(secretFile()), 0600u);
        // No temporary file is left beside it.
        EXPECT_EQ(QDir(siteDir() + QStringLiteral("/Data"))
                      .entryList({QStringLiteral("site_secret*")}, QDir::Files),
                  QStringList{QStringLiteral("site_secret.key")});

        // Read once, the secret stays with the site object.
        QFile::remove(secretFile());
        EXPECT_EQ(site->SiteSecret(), secret);
        EXPECT_FALSE(QFileInfo::exists(secretFile()));
        WriteBytes(secretFile(), secret.toHex());
    }
    // A new document (a new unique id) in the same folder keeps the secret of the folder.
    auto again = openSite(QString());
    EXPECT_EQ(again->SiteSecret(), secret);

    // Another site has its own.
    const QString other = filePath(QStringLiteral("other/site13.xml"));
    WriteBytes(other, ReadBytes(siteFile()));
    TQxSite second(other, true);
    EXPECT_NE(second.SiteSecret(), secret);
    EXPECT_EQ(second.SiteSecret().size(), 32);
}

TEST_F(SiteSecretTest, FileThatHoldsNoSecretIsReplaced)
{
    const QByteArray digits = QByteArray("0123456789abcdef").repeated(4);
    const QByteArray damaged[] = {
        "",
        digits.left(63),
        digits + "0",
        digits.left(63) + "g",
        // Half the length, as if the raw bytes had been written.
        digits.left(32),
    };
    for (const QByteArray &content : damaged) {
        SCOPED_TRACE(content.constData());
        WriteBytes(secretFile(), content);
        auto site = openSite(QString());
        const QByteArray secret = site->SiteSecret();
        EXPECT_EQ(secret.size(), 32);
        EXPECT_EQ(ReadBytes(secretFile()), secret.toHex());
        EXPECT_EQ(modeOf(secretFile()), 0600u);
    }
    // Upper-case digits are still the same secret.
    WriteBytes(secretFile(), digits.toUpper());
    EXPECT_EQ(openSite(QString())->SiteSecret(), QByteArray::fromHex(digits));
}

TEST_F(SiteSecretTest, FileThatOthersMayReadIsMadeTheOwnersAlone)
{
    const QByteArray digits = QByteArray("00112233445566778899aabbccddeeff").repeated(2);
    WriteBytes(secretFile(), digits);
    QFile::setPermissions(secretFile(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                            QFile::ReadOther);
    ASSERT_EQ(modeOf(secretFile()), 0644u);
    auto site = openSite(QString());
    EXPECT_EQ(site->SiteSecret(), QByteArray::fromHex(digits));
    EXPECT_EQ(modeOf(secretFile()), 0600u);
}

TEST_F(SiteSecretTest, LinkInTheSecretsPlaceIsReplacedNotFollowed)
{
    const QByteArray digits = QByteArray("00112233445566778899aabbccddeeff").repeated(2);
    const QString outside = filePath(QStringLiteral("outside.key"));
    WriteBytes(outside, digits);
    QDir().mkpath(siteDir() + QStringLiteral("/Data"));
    ASSERT_TRUE(QFile::link(outside, secretFile()));
    auto site = openSite(QString());
    EXPECT_NE(site->SiteSecret(), QByteArray::fromHex(digits));
    EXPECT_FALSE(QFileInfo(secretFile()).isSymLink());
    EXPECT_EQ(ReadBytes(secretFile()), site->SiteSecret().toHex());
    EXPECT_EQ(ReadBytes(outside), digits);
}

TEST_F(SiteSecretTest, BackupCarriesTheSecret)
{
    auto site = openSite(QString());
    const QByteArray secret = site->SiteSecret();
    const QString archive = filePath(QStringLiteral("backup.wga"));
    ASSERT_EQ(TQxSite::BackupSite(archive, QString(), siteDir(), QString(), {}, {}, QString()),
              QString());
    const QString check = filePath(QStringLiteral("check"));
    ASSERT_EQ(UnzipFiles(archive, check, {}, {}, QStringLiteral("*.*"), {}), QString());
    EXPECT_EQ(ReadBytes(check + QStringLiteral("/Data/site_secret.key")), secret.toHex());
}

TEST_F(SiteSecretTest, CounterCode_IsTheHmacSha256OfTheUtf8Text)
{
    // The site secret 00 01 ... 1f; the expected code was computed with openssl over the UTF-8
    // bytes of "x" + the text.
    QByteArray secret;
    for (int i = 0; i < 32; ++i)
        secret.append(char(i));
    WriteBytes(secretFile(), secret.toHex());
    auto site = openSite(QString());
    EXPECT_EQ(site->CounterCode(QStringLiteral("x"), QStringLiteral("Grüße — 東京")),
              "3b4fd756dc16c8691fcbef3ddee35a8bf7bccedfe54ea9e2e016f800cabee70f");
}

} // namespace uqxSiteKeyFiles_test
