/*
 * Generates a site's server scripts into a folder and runs them under a PHP server, one fixture
 * step per method. openIServSite() has to come first, since generation and the laying of downloads
 * both work on *site. generateIServ() remembers its folder for serve(), and expectQuietLog()
 * dereferences the server that serve() started.
 */
#include "support/IServSite.h"

#include "generator/site/uqxISFiles.h"
#include "generator/site/uqxServerFiles.h"
#include "generator/uqxGenerator.h"
#include "model/uqxSite.h"

#include "support/ServedScripts.h"
#include "support/ShopTemplates.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

IServSiteTest::~IServSiteTest() = default;

void IServSiteTest::TearDown()
{
    php.reset();
    gen.reset();
    site.reset();
    SiteTest::TearDown();
}

void IServSiteTest::openIServSite(const QString &body, const QString &password)
{
    // The generator is built on *site, so it is released before the site, and all three go before
    // the data folder is deleted and made anew.
    php.reset();
    gen.reset();
    site.reset();
    const QString data = filePath(QStringLiteral("data"));
    QDir(data).removeRecursively();
    main.dataDir = DataFolderWithTemplates(data, QStringLiteral("iserv"), {});
    site = openSite(body);
    site->SetPHPVersion(QStringLiteral("7.4"));
    site->SetISAdminLogin(QStringLiteral("admin"));
    site->SetISAdminPassword(password);
}

void IServSiteTest::generateIServ(const QString &mode, const QString &folder)
{
    gen.reset();
    gen = std::make_unique<TQxGenerator>(*site, mode);
    site->FDirOutput = folder;
    QDir().mkpath(folder);
    GenerateISFiles(*gen, false);
    m_served = folder;
}

void IServSiteTest::layDownloads(const QString &folder)
{
    const QString target = QDir(folder).filePath(QStringLiteral("_downloads")) + u'/';
    ISLayDownloads(*site, target);
    // A failed ASSERT_TRUE returns from this method only; the calling test body runs on.
    ASSERT_TRUE(QFileInfo::exists(target + QStringLiteral(".htaccess")));
}

QString IServSiteTest::siteDownloads() const
{
    return siteDir() + QStringLiteral("/Data/_downloads/");
}

void IServSiteTest::serve()
{
    ASSERT_TRUE(StartPhpServer(php, m_served, dir()));
}

void IServSiteTest::expectQuietLog() const
{
    EXPECT_TRUE(QuietPhpLog(*php));
}
