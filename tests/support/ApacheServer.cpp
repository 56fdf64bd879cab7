/*
 * Runs a private apache2 on the loopback address over a given document root. start() prepares the
 * work folder, then picks a port, writes the configuration for it and launches the server, trying
 * again when the process ends early. The chosen port is shared state: writeConfig() puts it into
 * the Listen line and get() sends requests to it, so start() must succeed before get() is of use.
 * Configuration, pid file and logs stay in the work folder, and the error texts of a failed launch
 * are read back from those logs.
 */
#include "support/ApacheServer.h"

#include "support/PhpServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

// Pairs of module name and file name, turned by writeConfig() into LoadModule lines. The
// directives written there depend on them: "Require" needs the authz modules, "DirectoryIndex"
// needs dir_module and "TypesConfig" needs mime_module.
static const char *const kModules[][2] = {
    {"mpm_prefork_module", "mod_mpm_prefork.so"},
    {"authz_core_module", "mod_authz_core.so"},
    {"authz_host_module", "mod_authz_host.so"},
    {"dir_module", "mod_dir.so"},
    {"mime_module", "mod_mime.so"},
    {"rewrite_module", "mod_rewrite.so"},
    {"alias_module", "mod_alias.so"},
    {"autoindex_module", "mod_autoindex.so"},
};
static const char kModuleFolder[] = "/usr/lib/apache2/modules/";
static const char kPhpModule[] = "libphp8.2.so";

bool ApacheServer::available()
{
    return QFileInfo(program()).isExecutable() &&
           QFileInfo::exists(QLatin1String(kModuleFolder) + QLatin1String("mod_mpm_prefork.so"));
}

bool ApacheServer::phpAvailable()
{
    return available() &&
           QFileInfo::exists(QLatin1String(kModuleFolder) + QLatin1String(kPhpModule));
}

ApacheServer::ApacheServer(const QString &root, const QString &workFolder, ApacheOptions options)
    : m_root(QDir(root).absolutePath())
    , m_work(QDir(workFolder).absolutePath() + QStringLiteral("/apache"))
    , m_options(options)
{}

ApacheServer::~ApacheServer()
{
    // SIGTERM to the server's own pid: in one-process mode it has no children.
    StopServerProcess(m_process.get());
}

QString ApacheServer::configFile() const
{
    return m_work + QStringLiteral("/httpd.conf");
}

// Gives an empty array when the log cannot be opened, for instance before the server has written
// one.
QByteArray ApacheServer::errorLog() const
{
    QFile file(m_work + QStringLiteral("/error.log"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

LoopbackReply ApacheServer::get(const QString &path, int timeoutMs) const
{
    return LoopbackGet(m_port, path.toUtf8(), timeoutMs);
}

// Adds the given rights for everyone to the entry when this process owns it.
static void AllowOthers(const QString &path, mode_t rights)
{
    struct stat info;
    const QByteArray name = QFile::encodeName(path);
    // lstat looks at a link itself, not at its target. That matters because chmod follows links
    // and would change a file that may lie outside the tree.
    if (lstat(name.constData(), &info) != 0 || info.st_uid != geteuid() || S_ISLNK(info.st_mode))
        return;
    // Rights are added and none taken away: a folder with mode 0750 asked for read and
    // pass-through becomes 0755. The mask drops the file type bits that st_mode also carries, and
    // an entry that already has the rights is left untouched.
    if ((info.st_mode & rights) != rights)
        chmod(name.constData(), (info.st_mode & 07777) | rights);
}

// An unprivileged user may read the document root: passing through the folders above it,
// reading the tree.
static void OpenTreeToOthers(const QString &root)
{
    // cdUp() runs before the body, so the loop starts at the parent and stops short of the file
    // system's root. Folders above get the pass-through right alone, which lets the server reach
    // the tree without listing them.
    for (QDir up(root); up.cdUp() && !up.isRoot();)
        AllowOthers(up.absolutePath(), S_IXOTH);
    AllowOthers(root, S_IROTH | S_IXOTH);
    QStringList pending = {root};
    // The list serves as a stack of folders still to read, which avoids recursion. Skipping links
    // keeps the walk inside the tree and free of loops.
    while (!pending.isEmpty()) {
        const QDir folder(pending.takeLast());
        const QFileInfoList entries = folder.entryInfoList(QDir::AllEntries | QDir::Hidden |
                                                           QDir::System | QDir::NoDotAndDotDot);
        for (const QFileInfo &entry : entries) {
            if (entry.isSymLink())
                continue;
            if (entry.isDir()) {
                AllowOthers(entry.absoluteFilePath(), S_IROTH | S_IXOTH);
                pending << entry.absoluteFilePath();
            } else {
                AllowOthers(entry.absoluteFilePath(), S_IROTH);
            }
        }
    }
}

// A configuration value in double quotes, as the server's parser reads it back.
static QString Quoted(const QString &value)
{
    QString text = value;
    // Backslashes must be doubled first. The value a"b becomes a\"b; in the opposite order the new
    // backslash would be doubled too, and the quote would end the value early.
    text.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
    return u'"' + text + u'"';
}

QString ApacheServer::writeConfig() const
{
    QStringList lines = {
        QStringLiteral("ServerRoot ") + Quoted(m_work),
        QStringLiteral("ServerName 127.0.0.1"),
        QStringLiteral("Listen 127.0.0.1:%1").arg(m_port),
        QStringLiteral("PidFile ") + Quoted(m_work + QStringLiteral("/httpd.pid")),
        QStringLiteral("DefaultRuntimeDir ") + Quoted(m_work),
        QStringLiteral("ErrorLog ") + Quoted(m_work + QStringLiteral("/error.log")),
        QStringLiteral("LogLevel warn"),
    };
    for (const auto &module : kModules)
        lines << QStringLiteral("LoadModule %1 %2%3")
                     .arg(QLatin1String(module[0]), QLatin1String(kModuleFolder),
                          QLatin1String(module[1]));
    if (m_options.php) {
        // As Debian's "php8.2.conf" hands them to PHP.
        lines << QStringLiteral("LoadModule php_module ") + QLatin1String(kModuleFolder) +
                     QLatin1String(kPhpModule)
              << QStringLiteral("<FilesMatch \".+\\.ph(ar|p|tml)$\">")
              << QStringLiteral("    SetHandler application/x-httpd-php")
              << QStringLiteral("</FilesMatch>");
    }
    if (geteuid() == 0) {
        // The server refuses to serve as root; it takes this user once it has bound its port.
        const bool webUser = getpwnam("www-data") && getgrnam("www-data");
        // Both the account and the group must exist for this choice; if either lacks, the pair
        // nobody and nogroup is used.
        lines << QStringLiteral("User ") +
                     (webUser ? QStringLiteral("www-data") : QStringLiteral("nobody"))
              << QStringLiteral("Group ") +
                     (webUser ? QStringLiteral("www-data") : QStringLiteral("nogroup"));
    } else if (const passwd *user = getpwuid(geteuid())) {
        // Without root the server cannot change user: it runs as the test's.
        lines << QStringLiteral("User ") + QString::fromLocal8Bit(user->pw_name);
        if (const group *own = getgrgid(getegid()))
            lines << QStringLiteral("Group ") + QString::fromLocal8Bit(own->gr_name);
    }
    const QString types = QStringLiteral("/etc/mime.types");
    // TypesConfig has to name a readable file, so without the system's list it points to the empty
    // one that start() creates beforehand. The overrides option then picks between two set-ups:
    // with it, .htaccess files in the tree take effect and index.html is the one index; without it
    // they are ignored, folders can be listed and more index names count.
    lines << QStringLiteral("TypesConfig ") +
                 Quoted(QFileInfo::exists(types) ? types : m_work + QStringLiteral("/mime.types"))
          << QStringLiteral("DocumentRoot ") + Quoted(m_root)
          << QStringLiteral("<Directory ") + Quoted(m_root) + u'>'
          << (m_options.overrides ? QStringLiteral("    AllowOverride All")
                                  : QStringLiteral("    AllowOverride None\n"
                                                   "    Options Indexes FollowSymLinks"))
          << QStringLiteral("    Require all granted")
          << QStringLiteral("</Directory>")
          // Debian's main configuration refuses the server's own files everywhere.
          << (m_options.overrides ? QString()
                                  : QStringLiteral("<FilesMatch \"^\\.ht\">\n    Require all "
                                                   "denied\n</FilesMatch>"))
          << (m_options.overrides ? QStringLiteral("DirectoryIndex index.html")
                                  : QStringLiteral("DirectoryIndex index.html index.cgi index.pl "
                                                   "index.php index.xhtml index.htm"))
          << QString();
    // The empty last entry makes the joined text end with a line break.
    return lines.join(u'\n');
}

bool ApacheServer::start(int timeoutMs)
{
    if (!available()) {
        m_error = QLatin1String(missingMessage());
        return false;
    }
    if (!QDir().mkpath(m_work)) {
        m_error = QStringLiteral("cannot make ") + m_work;
        return false;
    }
    QFile(m_work + QStringLiteral("/mime.types")).open(QIODevice::WriteOnly);
    // The server opens its log and pid files before it changes user: only the document root
    // must be readable by that user.
    if (geteuid() == 0)
        OpenTreeToOthers(m_root);

    // Another program may take the free port before the server binds it: try again then.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Each attempt takes a new port, and the configuration is written again because its Listen
        // line holds that port.
        m_port = FreeLoopbackPort();
        QFile config(configFile());
        if (!config.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            config.write(writeConfig().toUtf8()) < 0) {
            m_error = QStringLiteral("cannot write ") + configFile();
            return false;
        }
        // Closing flushes the text to disk before apache2 is launched to read it.
        config.close();

        m_process = std::make_unique<QProcess>();
        m_process->setProgram(program());
        // "-X" keeps the server in the foreground as a single process, so m_process is the server
        // itself and its state shows whether it has ended.
        m_process->setArguments({QStringLiteral("-X"), QStringLiteral("-f"), configFile()});
        m_process->setWorkingDirectory(m_work);
        m_process->setProcessChannelMode(QProcess::MergedChannels);
        // Appending keeps the output of earlier attempts for the final error text.
        m_process->setStandardOutputFile(m_work + QStringLiteral("/console.log"),
                                         QIODevice::Append);
        m_process->start();
        if (!m_process->waitForStarted(timeoutMs)) {
            m_error = QStringLiteral("apache2 did not start: ") + m_process->errorString();
            return false;
        }
        if (WaitUntilAccepting(m_port, *m_process, timeoutMs))
            return true;
        // No connection has two causes. A process still running has used up its time, so it is
        // killed and start() gives up; one that has ended may have lost its port to another
        // program, so the loop goes on.
        if (m_process->state() != QProcess::NotRunning) {
            m_process->kill();
            m_process->waitForFinished(3000);
            m_error =
                QStringLiteral("apache2 accepted no connection within %1 ms: ").arg(timeoutMs) +
                QString::fromUtf8(errorLog());
            return false;
        }
    }
    // Reached when all three attempts ended by themselves. The console output is joined to the
    // error log because a fault in the configuration may be reported before that log is open.
    QFile console(m_work + QStringLiteral("/console.log"));
    console.open(QIODevice::ReadOnly);
    m_error = QStringLiteral("apache2 ended at start: ") + QString::fromUtf8(console.readAll()) +
              QString::fromUtf8(errorLog());
    return false;
}
