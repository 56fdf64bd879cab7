/*
 * Redirects environment variables while an object lives and restores them when it is destroyed.
 * TempHomeTest holds such an object as a member, so the home folder has already moved when SetUp
 * creates the scratch folder in it. The environment belongs to the whole process, so overlapping
 * objects must be destroyed in reverse order of creation.
 */
#include "support/TempHome.h"

#include <QDir>
#include <QFile>

static const char *const kHomeVariables[] = {"HOME",           "XDG_DATA_HOME",  "XDG_CONFIG_HOME",
                                             "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR",
                                             "TMPDIR"};

ScopedTempHome::ScopedTempHome()
{
    const QString root = m_dir.path();
    const QHash<QByteArray, QString> values = {
        {"HOME", root},
        {"XDG_DATA_HOME", root + QStringLiteral("/.local/share")},
        {"XDG_CONFIG_HOME", root + QStringLiteral("/.config")},
        {"XDG_CACHE_HOME", root + QStringLiteral("/.cache")},
        {"XDG_STATE_HOME", root + QStringLiteral("/.local/state")},
        {"XDG_RUNTIME_DIR", root + QStringLiteral("/.runtime")},
        {"TMPDIR", root + QStringLiteral("/tmp")},
    };
    for (const char *name : kHomeVariables) {
        // qgetenv returns empty bytes for an unset variable as well as an empty one, so the
        // difference is kept separately.
        m_wasSet.insert(name, qEnvironmentVariableIsSet(name));
        m_saved.insert(name, qgetenv(name));
        const QString value = values.value(name);
        QDir().mkpath(value);
        // The XDG rules require the runtime folder to be accessible to its owner only.
        if (qstrcmp(name, "XDG_RUNTIME_DIR") == 0)
            QFile::setPermissions(value, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv(name, value.toLocal8Bit());
    }
}

ScopedTempHome::~ScopedTempHome()
{
    for (const char *name : kHomeVariables) {
        if (m_wasSet.value(name))
            qputenv(name, m_saved.value(name));
        else
            qunsetenv(name);
    }
}

void TempHomeTest::SetUp()
{
    ASSERT_TRUE(QDir().mkpath(dir()));
}

// Only the pointer to the name is kept, so the text must outlive the object; a string literal
// does.
ScopedEnvironmentVariable::ScopedEnvironmentVariable(const char *name, const QString &value)
    : m_name(name)
    , m_wasSet(qEnvironmentVariableIsSet(name))
    , m_saved(qgetenv(name))
{
    qputenv(name, value.toLocal8Bit());
}

ScopedEnvironmentVariable::~ScopedEnvironmentVariable()
{
    if (m_wasSet)
        qputenv(m_name, m_saved);
    else
        qunsetenv(m_name);
}
