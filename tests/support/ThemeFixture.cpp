/*
 * Sets up program and site folders in the test's home, writes saved theme files there and opens a
 * theme on them. SetUp has to run before OpenTheme, which relies on the site root it sets.
 */
#include "support/ThemeFixture.h"

#include "SharedUni/sNKLog.h"
#include "support/FileBytes.h"

#include <QDir>
#include <QFile>

bool FakeThemeSite::GCDiscardFile(const QString &fileName)
{
    discarded.append(fileName);
    // The name is recorded even if the removal fails; the result tells which it was.
    return QFile::remove(fileName);
}

void ThemeTest::SetUp()
{
    TempHomeTest::SetUp();
    services.dataDir = dir() + QStringLiteral("/program/");
    QDir().mkpath(services.dataDir + QStringLiteral("templates"));
    SetProgramServices(&services);
    site.root = dir() + QStringLiteral("/site/");
    QDir().mkpath(site.ThemeSiteDataDir());
}

void ThemeTest::TearDown()
{
    // The theme goes while the services are still installed.
    theme.reset();
    SetProgramServices(nullptr);
}

void ThemeTest::OpenTheme(const QMap<QString, QByteArray> &files)
{
    QDir().mkpath(dataFolder());
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        WriteBytes(dataFolder() + it.key(), it.value());
    theme = std::make_unique<TQxTheme>();
    theme->Open(&site);
}

QMap<QString, QByteArray> ThemeTest::FolderBytes(const QString &folder)
{
    QMap<QString, QByteArray> result;
    // Hidden files count too; folder must end in a slash, as names are appended directly.
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name))
        result.insert(name, ReadBytes(folder + name));
    return result;
}

void ThemeLogTest::TearDown()
{
    SetLogFile(QString(), 0);
    ThemeTest::TearDown();
}

void ThemeLogTest::startLog()
{
    SetLogFile(logFile(), 0);
}

QString ThemeLogTest::log() const
{
    return QString::fromUtf8(ReadBytes(logFile()));
}
