/*
 * Turns a folder of generated files into a list of problems. BuiltFiles gives the sorted relative
 * paths, CheckBuiltTree groups them by name, and a group that is not empty goes to its tool: pages
 * to CheckMarkups, scripts, PHP files and XML files to outside programs through Run. Problems are
 * gathered rather than ending the check, so a faulty file or a tool that cannot start does not
 * hide what the later groups have to say.
 */
#include "support/BuiltTree.h"

#include "support/MarkupCheck.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryFile>

namespace {

// Parses every script as a classic script, as a browser loads them; a file the parser refuses
// is then given to "node --check", which also knows modules, for the final word.
const char *const kScriptCheck = R"JS(
const fs = require('fs'), vm = require('vm');
const files = fs.readFileSync(0, 'utf8').split('\n').filter(Boolean);
for (const file of files) {
  try { new vm.Script(fs.readFileSync(file, 'utf8'), { filename: file }); }
  catch (e) { console.log(file); }
}
)JS";

// What became of one program run. While started is false the other fields mean nothing; exitCode
// stays -1 after a time-out or a crash, so comparing it with zero is enough to tell success.
struct TRun
{
    bool started = false;
    int exitCode = -1;
    QString output;
};

// Feeds input to the program and waits for its end. Both output channels land in one text, so a
// parser's complaint is kept whichever channel it uses.
TRun Run(const QString &program, const QStringList &arguments, const QByteArray &input = {},
         int timeoutMs = 120000)
{
    TRun run;
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted(10000))
        return run;
    run.started = true;
    process.write(input);
    // Closing the channel gives the child its end of input; the node script reads standard input
    // to the end and would otherwise wait until the time-out.
    process.closeWriteChannel();
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(2000);
        run.output = QStringLiteral("timed out");
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = QString::fromUtf8(process.readAll()).trimmed();
    return run;
}

} // namespace

QStringList BuiltFiles(const QString &folder)
{
    QStringList files;
    const QDir root(folder);
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << root.relativeFilePath(it.next());
    // A folder is walked in no promised order; sorting keeps the list, and with it the order of
    // the problems, the same from run to run.
    files.sort();
    return files;
}

QStringList CheckBuiltTree(const QString &folder)
{
    QStringList problems;
    const QDir root(folder);
    const QStringList files = BuiltFiles(folder);
    QStringList pages, pageNames, scripts, php, xml;
    for (const QString &file : files) {
        const QString path = root.filePath(file);
        const QString lower = file.toLower();
        if (lower.endsWith(QLatin1String(".html"))) {
            QFile page(path);
            if (!page.open(QIODevice::ReadOnly)) {
                problems << file + QStringLiteral(": cannot be read");
                continue;
            }
            const QByteArray bytes = page.readAll();
            // The guard that keeps a web server from listing a folder is no page anyone sees.
            if (bytes == "<html></html>")
                continue;
            // Both lists grow together, so that an index into one names the same page in the
            // other; the pages skipped above enter neither.
            pages << QString::fromUtf8(bytes);
            pageNames << file;
        } else if (lower.endsWith(QLatin1String(".js"))) {
            scripts << path;
        } else if (lower.endsWith(QLatin1String(".php"))) {
            php << path;
        } else if (!lower.contains(u'/') &&
                   (lower == QLatin1String("sitemap.xml") || lower == QLatin1String("images.xml") ||
                    (lower.startsWith(QLatin1String("rss")) &&
                     lower.endsWith(QLatin1String(".xml"))))) {
            // The test for a slash keeps this to the top of the tree: "rss-news.xml" is taken,
            // "blog/rss-news.xml" is not.
            xml << path;
        }
    }

    if (!pages.isEmpty()) {
        // The article pages' drop-down list navigates when an entry is chosen; the search box
        // sends its query to the search page; the analytics library loads without holding the
        // page up; a video may fill the screen.
        const QList<MarkupReport> reports =
            CheckMarkups(pages, {"onclick", "onload", "onchange"}, {},
                         {"http-equiv", "selected", "action", "async", "allowfullscreen"});
        for (qsizetype i = 0; i < reports.size() && i < pageNames.size(); ++i) {
            if (!reports[i].ran) {
                problems << pageNames[i] + QStringLiteral(": markup checker: ") + reports[i].error;
                continue;
            }
            QStringList found = reports[i].problems;
            found.removeDuplicates();
            for (const QString &problem : std::as_const(found))
                problems << pageNames[i] + QStringLiteral(": ") + problem;
        }
    }

    if (!scripts.isEmpty()) {
        // One node process parses the whole list, a path per line. Refused files do not change its
        // exit code, since their names are its output; a code other than 0 means that the check
        // itself did not run through.
        const TRun parse =
            Run(QStringLiteral("node"), {QStringLiteral("-e"), QLatin1String(kScriptCheck)},
                scripts.join(u'\n').toUtf8());
        if (!parse.started || parse.exitCode != 0) {
            problems << QStringLiteral("node: ") +
                            (parse.started ? parse.output : QStringLiteral("cannot run"));
        } else {
            for (const QString &refused : parse.output.split(u'\n', Qt::SkipEmptyParts)) {
                const TRun check =
                    Run(QStringLiteral("node"), {QStringLiteral("--check"), refused});
                if (check.exitCode != 0)
                    problems << root.relativeFilePath(refused) + QStringLiteral(": ") +
                                    check.output;
            }
        }
    }

    for (const QString &script : std::as_const(php)) {
        const TRun lint = Run(QStringLiteral("php"), {QStringLiteral("-l"), script});
        if (!lint.started)
            problems << QStringLiteral("php: cannot run");
        else if (lint.exitCode != 0)
            problems << root.relativeFilePath(script) + QStringLiteral(": ") + lint.output;
    }

    if (!xml.isEmpty()) {
        // The XML files share one run, so however many are faulty they make a single entry, with
        // xmllint's own messages telling them apart.
        const TRun lint =
            Run(QStringLiteral("xmllint"), QStringList{QStringLiteral("--noout")} + xml);
        if (!lint.started)
            problems << QStringLiteral("xmllint: cannot run");
        else if (lint.exitCode != 0)
            problems << QStringLiteral("xmllint: ") + lint.output;
    }
    return problems;
}
