#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QTemporaryDir>

// Points HOME and the XDG folders at a fresh temporary folder while it lives, and puts the
// previous values back afterwards, so that no test reads or writes the real home folder.
class ScopedTempHome
{
public:
    ScopedTempHome();
    ~ScopedTempHome();
    ScopedTempHome(const ScopedTempHome &) = delete;
    ScopedTempHome &operator=(const ScopedTempHome &) = delete;

    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QHash<QByteArray, QByteArray> m_saved;
    QHash<QByteArray, bool> m_wasSet;
};

// Sets an environment variable while it lives and puts the previous value (or its absence) back.
class ScopedEnvironmentVariable
{
public:
    ScopedEnvironmentVariable(const char *name, const QString &value);
    ~ScopedEnvironmentVariable();
    ScopedEnvironmentVariable(const ScopedEnvironmentVariable &) = delete;
    ScopedEnvironmentVariable &operator=(const ScopedEnvironmentVariable &) = delete;

private:
    const char *m_name;
    bool m_wasSet;
    QByteArray m_saved;
};

// A test with its own home folder and a scratch folder (`dir()`) inside it.
class TempHomeTest : public ::testing::Test
{
protected:
    QString dir() const { return m_home.path() + QStringLiteral("/scratch"); }
    QString filePath(const QString &name) const { return dir() + QLatin1Char('/') + name; }
    void SetUp() override;

private:
    ScopedTempHome m_home;
};
