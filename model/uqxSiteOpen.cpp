#include "model/uqxSiteOpen.h"

#include "SharedUni/sNKCodePages.h"
#include "SharedUni/sNKLog.h"
#include "SharedUni/sNKUtilsFiles.h"
#include "SharedUni/sNKUtilsTextFile.h"
#include "locale/sNKLocale.h"
#include "model/uqxMainServices.h"
#include "model/uqxSite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

static QString CurrentName()
{
    return SiteFileNameForVersion(ZANVO_VERSION_MAJOR);
}

// The last part of a path written on any system.
static QString FileNamePart(const QString &path)
{
    const qsizetype slash = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.mid(slash + 1);
}

static QString WithSlash(const QString &folder)
{
    QString result = folder;
    result.replace(u'\\', u'/');
    if (!result.endsWith(u'/'))
        result += u'/';
    return result;
}

bool IsOldSiteFile(const QString &path)
{
    return !path.endsWith(CurrentName());
}

bool IsMiddleVersionSiteFile(const QString &path)
{
    for (int major = 5; major <= 12; ++major) {
        if (path.endsWith(SiteFileNameForVersion(major)))
            return true;
    }
    return false;
}

int OldSiteFileRow(const QString &path)
{
    const QString name = FileNamePart(path);
    for (int row = 1; row <= 12; ++row) {
        if (name.contains(SiteFileNameForVersion(row)))
            return row;
    }
    return 0;
}

QString DefaultSiteFile(const QString &sitesFolder)
{
    return WithSlash(sitesFolder) + QStringLiteral("defaultV13/") + CurrentName();
}

QString RenameSiteFileInPlace(const QString &path)
{
    const int row = OldSiteFileRow(path);
    if (row == 0 || !QFileInfo(path).isFile())
        return QString();
    const QString newPath = CurrentSiteFileName(path);
    // The text is converted before the file moves: a conversion that fails leaves the old file
    // under its old name, to be opened (and converted) again.
    if (row <= 3 && !ConvertSiteCodePage(path))
        return QString();
    // The rename never replaces a site document that is already there.
    if (!QFile::rename(path, newPath))
        return QString();
    return newPath;
}

// Code pages

// The encoding named by the XML declaration at the start of a text: group 1 is the whole
// encoding attribute, group 2 its value.
static const QRegularExpression &DeclarationEncoding()
{
    static const QRegularExpression re(
        QStringLiteral(R"(\A\s*<\?xml\s[^>]*?\b(encoding\s*=\s*["']([^"']*)["']))"));
    return re;
}

// The text between "<lcid>" and "</lcid>" of the raw site file; null when there is none.
static QString RawLCID(const QByteArray &bytes)
{
    const qsizetype start = bytes.indexOf("<lcid>");
    if (start < 0)
        return QString();
    const qsizetype from = start + 6;
    const qsizetype end = bytes.indexOf("</lcid>", from);
    if (end < 0)
        return QString();
    return QString::fromLatin1(bytes.mid(from, end - from)).trimmed();
}

enum class TFileConversion { Converted, LeftAlone, Failed };

// Converts one file from the code page to UTF-8; a failed write leaves the file as it was.
static TFileConversion ConvertFileCodePage(const QString &fileName, int codePage)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return TFileConversion::Failed;
    const QByteArray bytes = file.readAll();
    file.close();
    // A file marked or declared as UTF-8 is one converted already.
    if (DetectByteOrderMark(bytes) != TEncoding::Auto)
        return TFileConversion::LeftAlone;
    const QString head = QString::fromLatin1(bytes.left(200));
    const QRegularExpressionMatch declared = DeclarationEncoding().match(head);
    if (declared.hasMatch() &&
        declared.captured(2).compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0)
        return TFileConversion::LeftAlone;

    QString text;
    if (!DecodeWindowsCodePage(bytes, codePage, &text)) {
        LogEvent(QStringLiteral("Code page %1 does not read %2: the file is left as it is")
                     .arg(codePage)
                     .arg(fileName));
        return TFileConversion::LeftAlone;
    }
    // Whatever encoding the declaration named, the file is UTF-8 from now on.
    const QRegularExpressionMatch match = DeclarationEncoding().match(text);
    if (match.hasMatch())
        text.replace(match.capturedStart(1), match.capturedLength(1),
                     QStringLiteral("encoding=\"UTF-8\""));

    // The file is replaced only once its new content is complete on the disk.
    return WriteFileAtomically(fileName, text.toUtf8()) ? TFileConversion::Converted
                                                        : TFileConversion::Failed;
}

bool ConvertSiteCodePage(const QString &siteFile)
{
    QFile file(siteFile);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QString lcidText = RawLCID(file.readAll());
    file.close();
    if (lcidText.isEmpty() || lcidText == QLatin1String("1036") ||
        lcidText == QLatin1String("1033"))
        return true;
    bool ok = false;
    const uint lcid = lcidText.toUInt(&ok);
    const int codePage = ok ? LCIDToAnsiCodePage(lcid) : 0;
    QString probe;
    if (!DecodeWindowsCodePage(QByteArrayView(), codePage, &probe)) {
        LogEvent(QStringLiteral("No code page to read the site of locale %1: %2 is left as it is")
                     .arg(lcidText, siteFile));
        return true;
    }

    QStringList files{siteFile};
    const QString dataFolder = QFileInfo(siteFile).absolutePath() + QStringLiteral("/Data/");
    const QFileInfoList folders =
        QDir(dataFolder)
            .entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    for (const QFileInfo &folder : folders) {
        // A linked folder may lead out of the site: its files are not the site's to rewrite.
        if (folder.fileName().startsWith(u'.') || folder.isSymLink())
            continue;
        const QFileInfo topic(folder.filePath() + QStringLiteral("/topic.xml"));
        if (topic.isFile() && !topic.isSymLink())
            files.append(topic.filePath());
    }

    // The site file goes first; a conversion broken off is taken up again at the next open,
    // since the files converted already say so.
    bool converted = false;
    for (const QString &name : std::as_const(files)) {
        const TFileConversion conversion = ConvertFileCodePage(name, codePage);
        if (conversion == TFileConversion::Failed) {
            LogEvent(
                QStringLiteral("Conversion from code page %1 failed: %2").arg(codePage).arg(name));
            return false;
        }
        converted = converted || conversion == TFileConversion::Converted;
    }
    if (converted)
        LogEvent(QStringLiteral("Conversion depuis la codepage %1 effectuée !").arg(codePage));
    return true;
}

// Copying an older site folder

// True when the folder is the other one or lies inside it, links resolved.
static bool IsSameOrInside(const QString &folder, const QString &other)
{
    const QString canonical = CanonicalFolder(folder);
    const QString canonicalOther = CanonicalFolder(other);
    return !canonical.isEmpty() && !canonicalOther.isEmpty() &&
           canonical.startsWith(canonicalOther);
}

// Undoes a failed copy: the target goes when the copy created it, else it is emptied again;
// never when it is the source folder or holds it.
static void DeleteCopy(const QString &source, const QString &target, bool targetCreated)
{
    if (IsSameOrInside(source, target))
        return;
    if (targetCreated)
        DeleteFolder(target);
    else
        EmptyFolder(target);
}

TOldSiteCopyResult CopyOldSiteFolder(const QString &sourceFolder, const QString &targetFolder,
                                     const QString &oldFileName, bool bMiddleVersion)
{
    TOldSiteCopyResult result;
    const QString source = WithSlash(sourceFolder);
    const QString target = WithSlash(targetFolder);
    if (!IsSinglePathComponent(oldFileName)) {
        result.Failure = TOldSiteCopyResult::cfRename;
        return result;
    }
    if (CanonicalFolder(source) == CanonicalFolder(target) && !CanonicalFolder(source).isEmpty()) {
        result.SiteFile = RenameSiteFileInPlace(source + oldFileName);
        if (result.SiteFile.isEmpty())
            result.Failure = TOldSiteCopyResult::cfRename;
        return result;
    }
    // The copy would overwrite files of the same names, which no undoing brings back.
    const bool targetCreated = !QFileInfo::exists(target);
    if (!targetCreated && !QDir(target).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot |
                                                QDir::Hidden | QDir::System)) {
        result.Failure = TOldSiteCopyResult::cfTargetNotEmpty;
        return result;
    }
    const auto fail = [&](TOldSiteCopyResult::TFailure failure, const QString &folder) {
        DeleteCopy(source, target, targetCreated);
        result.Failure = failure;
        result.FailedFolder = folder;
        result.SiteFile.clear();
        return result;
    };

    const QString data = QStringLiteral("Data");
    if (!QDir().mkpath(target + data))
        return fail(TOldSiteCopyResult::cfFolder, data);
    try {
        CopyFindFiles(source + data, QStringLiteral("*.*"), target + data);
    } catch (const std::runtime_error &) {
        return fail(TOldSiteCopyResult::cfFolder, data);
    }
    if (!CopyFolderFiles(source, target))
        return fail(TOldSiteCopyResult::cfFiles, QString());

    if (bMiddleVersion) {
        // Versions 5 to 12 kept the data of the server services beside the design pages.
        static const char *const designData[] = {
            "Design/_media",
            "Design/_iserv/blog/data",
            "Design/_iserv/dlfiles/data",
            "Design/_iserv/form2mail/data",
            "Design/_iserv/mailinglist/data",
            "Design/_iserv/poll/data",
            "Design/_iserv/qxsc/data",
        };
        for (const char *folder : designData) {
            const QString name = QString::fromLatin1(folder);
            if (!QFileInfo(source + name).isDir())
                continue;
            try {
                CopyFindFiles(source + name, QStringLiteral("*.*"), target + name);
            } catch (const std::runtime_error &) {
                return fail(TOldSiteCopyResult::cfFolder, name);
            }
        }
    } else {
        DeleteFolder(target + QStringLiteral("Data/_themes/saved"));
    }

    // The user opened the older document: a current one that came along from the source folder
    // would keep it from taking its new name. The source keeps its own.
    QFile::remove(target + CurrentName());
    result.SiteFile = RenameSiteFileInPlace(target + oldFileName);
    if (result.SiteFile.isEmpty())
        return fail(TOldSiteCopyResult::cfRename, QString());
    return result;
}

// The default site

// The entries that making a new site writes into its folder, as paths below it; folders end
// with "/". The default site archive brings the document, the media catalogue and the theme
// files; the site object makes its data and output folders when it opens the site; saving writes
// the document and keeps its previous version.
static const QSet<QString> &NewSiteEntries()
{
    static const QSet<QString> entries = {
        QStringLiteral("site13.xml"),
        QStringLiteral("site13.xml.bak"),
        QStringLiteral("medialib.xml"),
        QStringLiteral("Data/"),
        QStringLiteral("Data/_fields/"),
        QStringLiteral("Data/_frame/"),
        QStringLiteral("Data/_frame/css.ini"),
        QStringLiteral("Data/_frame/html.ini"),
        QStringLiteral("Data/_iserv/"),
        QStringLiteral("Data/_shopcart/"),
        QStringLiteral("Data/_shopcart/payments/"),
        QStringLiteral("Data/_shopcart/shipments/"),
        QStringLiteral("Data/_temp/"),
        QStringLiteral("Design/"),
        QStringLiteral("Design/_fields/"),
        // The media library makes its folders when the site opens.
        QStringLiteral("Design/_media/"),
        QStringLiteral("Design/_media/img/"),
        QStringLiteral("Design/_media/img/sq_icon/"),
        QStringLiteral("Design/_media/img/sq_thumb/"),
        QStringLiteral("Design/_media/img/thumb/"),
        QStringLiteral("Design/_media/img/small/"),
        QStringLiteral("Design/_media/img/medium/"),
        QStringLiteral("Design/_media/img/large/"),
        QStringLiteral("Design/_media/img/xlarge/"),
        QStringLiteral("Design/_scripts/"),
        QStringLiteral("Design/_scripts/jquery/"),
    };
    return entries;
}

// The files of the default site's theme, in its saved folder and in the design output, where
// opening the site lays its pictures and style sheets.
static bool IsDefaultThemeFile(const QString &name)
{
    static const QSet<QString> names = [] {
        QSet<QString> result{QStringLiteral("thumb.jpg"), QStringLiteral("cart-icon.png"),
                             QStringLiteral("cart-icon.svg"), QStringLiteral("style.css"),
                             QStringLiteral("style-rtl.css")};
        for (const char *network : {"facebook", "rss", "google", "mail", "linkedin", "pinterest",
                                    "twitter", "instagram", "youtube"}) {
            const QString base = QStringLiteral("qx-share-") + QLatin1String(network);
            result << base + QStringLiteral(".png") << base + QStringLiteral("@2x.png")
                   << base + QStringLiteral(".svg");
        }
        return result;
    }();
    return names.contains(name);
}

// True for an entry of a new site (a path below its folder, a folder ending with "/"). Opening
// the site also copies the program's template scripts and style sheets into its design
// scripts: an entry there is the site's own unless the templates have it too.
static bool IsNewSiteEntry(const QString &path)
{
    if (NewSiteEntries().contains(path))
        return true;
    // The theme's working copy lies in its saved folder while the site is open.
    for (const QString &theme :
         {QStringLiteral("Data/_frame/"), QStringLiteral("Data/_frame/_work/"),
          QStringLiteral("Design/_frame/")}) {
        const QString name = path.mid(theme.size());
        if (path == theme ||
            (path.startsWith(theme) && !name.contains(u'/') &&
             (IsDefaultThemeFile(name) ||
              (theme.startsWith(QLatin1String("Data/")) &&
               (name == QLatin1String("css.ini") || name == QLatin1String("html.ini"))))))
            return true;
    }
    // Opening the site copies the program's page scripts (the date-picker locales, the entry
    // effects, the pictures of the scripts), whose names only their packages know.
    static const QString scripts = QStringLiteral("Design/_scripts/");
    if (!path.startsWith(scripts))
        return false;
    const QFileInfo program(QxMainServices().TemplatesDir() + QStringLiteral("scripts/") +
                            path.mid(scripts.size()));
    return path.endsWith(u'/') ? program.isDir() : program.isFile();
}

// True when every entry of the folder tree below `root` is one of a new site.
static bool HoldsOnlyNewSiteEntries(const QString &root, const QString &relative)
{
    const QFileInfoList entries =
        QDir(root + relative)
            .entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo &entry : entries) {
        if (entry.isSymLink())
            return false;
        const bool folder = entry.isDir();
        const QString path =
            relative + entry.fileName() + (folder ? QStringLiteral("/") : QString());
        if (!IsNewSiteEntry(path))
            return false;
        if (folder && !HoldsOnlyNewSiteEntries(root, path))
            return false;
    }
    return true;
}

bool IsDisposableNewDefaultSite(const QString &siteFolder, const QString &sitesFolder)
{
    const QString folder = WithSlash(siteFolder);
    const QString defaultFolder = WithSlash(sitesFolder) + QStringLiteral("defaultV13/");
    // A link would put someone else's folder in the default site's place.
    if (QFileInfo(defaultFolder.chopped(1)).isSymLink() || QFileInfo(folder.chopped(1)).isSymLink())
        return false;
    const QString canonical = CanonicalFolder(folder);
    if (canonical.isEmpty() || canonical != CanonicalFolder(defaultFolder) ||
        IsProtectedFolder(canonical))
        return false;
    if (!QFileInfo(canonical + CurrentName()).isFile())
        return false;
    return HoldsOnlyNewSiteEntries(canonical, QString());
}

// The start site

TStartSite ChooseStartSite(const QString &commandLineSite, const QString &lastOpenSite,
                           const QString &lastSiteOpened, const QString &sitesFolder)
{
    TStartSite start;
    if (!commandLineSite.isEmpty())
        start.SiteFile = commandLineSite;
    else if (!lastOpenSite.isEmpty())
        start.SiteFile = lastOpenSite;
    // Every open stores a current site file there; anything else is no site to open.
    else if (lastSiteOpened.endsWith(CurrentName()) && QFileInfo(lastSiteOpened).isFile())
        start.SiteFile = lastSiteOpened;
    else
        start.SiteFile = DefaultSiteFile(sitesFolder);
    start.NewDefaultSite = !QFileInfo::exists(start.SiteFile);
    return start;
}

// Payment modes

void WithdrawPaymentModes(const QString &shopTemplateFolder)
{
    const QString folder = WithSlash(shopTemplateFolder);
    for (const char *name : {"pm.bnp-fr", "pm.bnp-en"}) {
        const QString from = folder + QLatin1String(name) + QStringLiteral(".xml");
        if (!QFileInfo(from).isFile())
            continue;
        if (!QFile::rename(from, folder + QLatin1String(name) + QStringLiteral("._xml")))
            QFile::remove(from);
    }
}
