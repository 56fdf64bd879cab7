#include "FuzzSupport.h"

#include <memory>

namespace zanvo_fuzz {

namespace {

std::unique_ptr<QTemporaryDir> g_home;
std::unique_ptr<QCoreApplication> g_app;

} // namespace

void InitProcess(int *argc, char ***argv)
{
    // run-fuzzers.sh hands a folder in memory: the writers under test sync every file they
    // replace, which costs nothing there, and it removes the folder when a harness stops on an
    // input (which skips the clean-up at exit).
    const QString parent = qEnvironmentVariable("ZANVO_FUZZ_SCRATCH");
    g_home = parent.isEmpty()
                 ? std::make_unique<QTemporaryDir>()
                 : std::make_unique<QTemporaryDir>(parent + QStringLiteral("/home-XXXXXX"));
    if (!g_home->isValid()) {
        std::fprintf(stderr, "fuzz: no temporary folder\n");
        std::abort();
    }
    const QByteArray home = QFile::encodeName(g_home->path());
    qputenv("HOME", home);
    qputenv("XDG_CONFIG_HOME", home + "/.config");
    qputenv("XDG_DATA_HOME", home + "/.local/share");
    qputenv("XDG_CACHE_HOME", home + "/.cache");
    qputenv("XDG_STATE_HOME", home + "/.local/state");
    qputenv("TMPDIR", home + "/tmp");
    QDir().mkpath(g_home->path() + QStringLiteral("/tmp"));
    qunsetenv("ZANVO_DATA_DIR");
    qunsetenv("ZANVO_SITES_DIR");
    // The harnesses read no display; a few units want the application object all the same.
    g_app = std::make_unique<QCoreApplication>(*argc, *argv);
    std::atexit([] {
        g_app.reset();
        g_home.reset();
    });
}

QString Scratch()
{
    const QString path = g_home->path() + QStringLiteral("/scratch");
    QDir(path).removeRecursively();
    if (!QDir().mkpath(path))
        Fail("mkpath(scratch)", path);
    return path;
}

void WriteFile(const QString &fileName, QByteArrayView bytes)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes.data(), bytes.size()) != bytes.size())
        Fail("WriteFile", fileName);
}

QString Difference(const QString &expected, const QString &actual)
{
    qsizetype at = 0;
    while (at < expected.size() && at < actual.size() && expected[at] == actual[at])
        ++at;
    const auto around = [at](const QString &text) {
        const qsizetype from = qMax<qsizetype>(0, at - 40);
        QString piece = text.mid(from, 80);
        piece.replace(QLatin1Char('\r'), QLatin1String("\\r"));
        piece.replace(QLatin1Char('\n'), QLatin1String("\\n"));
        return piece;
    };
    return QStringLiteral(
               "lengths %1 and %2, first difference at %3\n  expected: %4\n  actual:   %5")
        .arg(expected.size())
        .arg(actual.size())
        .arg(at)
        .arg(around(expected), around(actual));
}

void Fail(const char *what, const QString &detail)
{
    std::fprintf(stderr, "\n==fuzz== property broken: %s\n==fuzz== %s\n", what,
                 detail.toUtf8().constData());
    std::fflush(stderr);
    std::abort();
}

} // namespace zanvo_fuzz
