#include "editor/topics/uqxDesignRequests.h"

#include "SharedUni/sNKLog.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsOS.h"
#include "SharedUni/sNKXML.h"
#include "app/uqxWebEngine.h"
#include "editor/topics/uqxDesignAddresses.h"
#include "editor/topics/uqxDesignContext.h"
#include "generator/site/uqxCartFiles.h"
#include "generator/uqxDesignKey.h"
#include "generator/uqxGenerator.h"
#include "locale/uqxTranslate.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "theme/uqxTheme.h"

#include <QDir>
#include <QFileInfo>
#include <QScopedValueRollback>

static const QLatin1StringView kDesignScripts("_scripts/_design/");
static const QLatin1StringView kMediaToken("MEDIA_UID_");
static const QLatin1StringView kTopicToken("TOPIC_UID_");
static const QLatin1StringView kDesignPage("_design=");
static const QLatin1StringView kSiteScripts("/_scripts/");

// A file the browser would run as a script.
static bool IsScriptFile(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("js") || suffix == QLatin1String("mjs");
}

namespace {

TQxDesignAnswer NotFound()
{
    return {};
}

// The folder with a final "/" and no "." or ".." steps.
QString CleanFolder(const QString &folder)
{
    QString clean = QDir::cleanPath(folder);
    if (!clean.endsWith(u'/'))
        clean += u'/';
    return clean;
}

// The full path of relative below folder, or empty (and a log line) when the address's path
// would lead out of it. Only the text is judged: the file need not exist yet.
QString PathInside(const QString &folder, const QString &relative, const QUrl &url)
{
    if (folder.isEmpty())
        return QString();
    const QString root = CleanFolder(folder);
    const QString path = QDir::cleanPath(root + relative);
    if (path.startsWith(root) && !relative.contains(QChar(0)))
        return path;
    LogEvent(QStringLiteral("Design view: refused the address leaving its folder: ") +
             LogAddress(url));
    return QString();
}

// Serves the file at path when it is a file inside folder once links are followed too.
TQxDesignAnswer ServeInside(const QString &folder, const QString &path, const QUrl &url)
{
    if (path.isEmpty())
        return NotFound();
    const QFileInfo file(path);
    if (!file.isFile())
        return NotFound();
    const QString root = QFileInfo(folder).canonicalFilePath();
    const QString real = file.canonicalFilePath();
    if (root.isEmpty() || !real.startsWith(root + u'/')) {
        LogEvent(QStringLiteral("Design view: refused the file outside its folder: ") +
                 LogAddress(url));
        return NotFound();
    }
    TQxDesignAnswer answer;
    answer.Type = TQxDesignAnswer::File;
    answer.FilePath = real;
    return answer;
}

TQxDesignAnswer ServeFile(const QString &folder, const QString &relative, const QUrl &url)
{
    return ServeInside(folder, PathInside(folder, relative, url), url);
}

// Generations write into the design output folder whatever generation ran last.
class TDesignOutput
{
public:
    explicit TDesignOutput(TQxSite &site)
        : FOutput(site.FDirOutput, site.FDirOutputDesign)
        , FGen(site)
    {}
    TQxGenerator &operator*() { return *FGen; }

private:
    QScopedValueRollback<QString> FOutput;
    TQxGenerationScope FGen;
};

bool IsAlbumOrCatalogue(const TQxTopic *topic)
{
    const QString type = topic->GetType();
    return type == QLatin1String("album") || type == QLatin1String("catalogue");
}

// Generates the design page of designUrl, tells the step, and leaves the paragraph that the
// step selects once the page has loaded.
void PrepareDesignPage(TQxDesignContext &context, TQxSite &site, const QString &designUrl)
{
    {
        const TDesignOutput output(site);
        site.GeneratePage(designUrl);
    }
    emit context.DesignPageRequested(designUrl);
    context.FItemSelected = nullptr;
    context.FSelBrickOnComplete = nullptr;
    const TQxSite::TDesignAddress address = site.ExplodeDesignUrl(designUrl);
    TQxTopic *topic = address.Page.Topic();
    if (!topic || !address.Item || !IsAlbumOrCatalogue(topic))
        return;
    // Under the theme editor a click on the page chooses theme elements, not paragraphs.
    if (!context.ContentEditorShown || !context.ContentEditorShown())
        return;
    context.FSelBrickOnComplete = topic->Item_GetFirstBrickVal(address.Item);
    context.FItemSelected = address.Item;
    context.FBrickSelected = true;
}

// The i-Services and cart files are made as a whole, and only when the page asks for one of
// them that is missing: files under "data" are the server's own, never generated.
TQxDesignAnswer ServeServerFile(TQxSite &site, const QString &path, const QUrl &url, bool cart)
{
    const QString folder = site.FDirOutputDesign;
    const QString file = PathInside(folder, path.mid(1), url);
    if (file.isEmpty())
        return NotFound();
    const QString marker = cart ? QStringLiteral("/_qxsc") : QStringLiteral("/_iserv");
    const QString below = path.mid(path.indexOf(marker) + marker.size());
    if ((cart || !below.contains(QLatin1String("/data"))) && !QFileInfo::exists(file)) {
        TDesignOutput output(site);
        if (cart)
            GenerateCartFiles(*output);
        else
            site.GenerateISFiles(false);
    }
    return ServeInside(folder, file, url);
}

TQxDesignAnswer AnswerMedia(TQxSite &site, const QString &path)
{
    const QString uid = path.mid(path.indexOf(kMediaToken) + kMediaToken.size());
    const QString file = DesignMediaFile(site, uid);
    if (file.isEmpty() || !QFileInfo(file).isFile()) {
        DebugLog(_("Download of file \"%s\" is not possible in preview mode")
                     .replace(QLatin1String("%s"), uid));
        return NotFound();
    }
    TQxDesignAnswer answer;
    answer.Type = TQxDesignAnswer::File;
    answer.FilePath = file;
    return answer;
}

TQxDesignAnswer AnswerTopic(TQxDesignContext &context, TQxSite &site, const QString &path,
                            const QUrl &url)
{
    QString reference = path.mid(path.indexOf(kTopicToken) + kTopicToken.size());
    // A browser keeps the anchor to itself; a generator's "#" may still arrive encoded.
    if (url.hasFragment())
        reference += u'#' + url.fragment(QUrl::FullyDecoded);
    const QString target = DesignTopicTarget(site, reference);
    if (target.isEmpty())
        return NotFound();
    context.FBrickSelected = false;
    TQxDesignAnswer answer;
    answer.Type = TQxDesignAnswer::Redirect;
    answer.Target = DesignTargetAddress(target);
    return answer;
}

} // namespace

TQxDesignAnswer AnswerDesignRequest(TQxDesignContext &context, const QUrl &url)
{
    if (!IsDesignAddress(url))
        return NotFound();
    // Decoded first: "%2e%2e" is judged as the ".." it stands for.
    const QString path = url.path(QUrl::FullyDecoded);
    if (!path.startsWith(u'/'))
        return NotFound();

    if (const qsizetype at = path.indexOf(kDesignScripts); at >= 0) {
        const QString folder =
            ProgramServices().TemplatesDir() + QStringLiteral("scripts/_design/");
        return ServeFile(folder, path.mid(at + kDesignScripts.size()), url);
    }

    TQxSite *site = context.Site();
    if (!site || site->FDirOutputDesign.isEmpty())
        return NotFound();
    const QString output = site->FDirOutputDesign;

    if (path.contains(QLatin1String("_frame/style.css")) ||
        path.contains(QLatin1String("_frame/style-rtl.css"))) {
        // The theme or the site's settings may have changed since the sheets were written
        // last: they are made once for every page load, and whenever the theme dropped them.
        if (site->FNewTheme && (context.FThemeSheetsDue ||
                                !QFileInfo::exists(output + QStringLiteral("_frame/style.css")))) {
            const TDesignOutput generation(*site);
            site->FNewTheme->GenerateCSS(true);
            context.FThemeSheetsDue = false;
        }
        return ServeFile(output, path.mid(1), url);
    }
    // The theme's own pictures that a design page names beside the design folder
    // ("../data/_frame/", the custom share icon): the browser asks for them at "/data/_frame/".
    // Pictures only: the theme's other files are nothing a page shows.
    static const QString kThemeFolder = QStringLiteral("/data/_frame/");
    if (path.startsWith(kThemeFolder, Qt::CaseInsensitive)) {
        static const QStringList pictures = {QStringLiteral("png"),  QStringLiteral("jpg"),
                                             QStringLiteral("jpeg"), QStringLiteral("gif"),
                                             QStringLiteral("webp"), QStringLiteral("svg")};
        if (!site->FNewTheme || !pictures.contains(QFileInfo(path).suffix(), Qt::CaseInsensitive))
            return NotFound();
        return ServeFile(site->FNewTheme->FThemeDirData, path.mid(kThemeFolder.size()), url);
    }
    if (path.contains(QLatin1String("/_iserv")))
        return ServeServerFile(*site, path, url, false);
    if (path.contains(QLatin1String("/_qxsc")))
        return ServeServerFile(*site, path, url, true);
    if (path.contains(kMediaToken))
        return AnswerMedia(*site, path);
    if (path.contains(kTopicToken))
        return AnswerTopic(context, *site, path, url);
    if (const qsizetype at = path.indexOf(kDesignPage); at >= 0) {
        const QString file = PathInside(output, path.mid(1), url);
        if (file.isEmpty())
            return NotFound();
        PrepareDesignPage(context, *site, path.mid(at));
        context.FThemeSheetsDue = true;
        return ServeInside(output, file, url);
    }
    // The page's policy lets the scripts of this folder run: they are the program's own, never
    // a file of the site's folder (a site from elsewhere may bring any file there).
    if (path.startsWith(kSiteScripts) && IsScriptFile(path))
        return ServeFile(ProgramServices().TemplatesDir() + QStringLiteral("scripts/"),
                         path.mid(kSiteScripts.size()), url);
    return ServeFile(output, path.mid(1), url);
}

QByteArray RekeyDesignPage(TQxDesignContext &context, const QByteArray &page)
{
    // The policy and the channel key stand right after the character set, before the title:
    // nothing of the site comes before them, so the key there is the generation's.
    static const QByteArray head("<head><meta charset=\"utf-8\"><meta "
                                 "http-equiv=\"Content-Security-Policy\" content=\"");
    static const QByteArray channel("<meta name=\"znv-channel\" content=\"");
    const qsizetype at = page.indexOf(head);
    const qsizetype title = page.indexOf("<title");
    if (at < 0 || at > 512 || (title >= 0 && title < at))
        return page;
    const qsizetype policyEnd = page.indexOf("\">", at + head.size());
    if (policyEnd < 0 || page.mid(policyEnd + 2, channel.size()) != channel)
        return page;
    const qsizetype from = policyEnd + 2 + channel.size();
    const qsizetype end = page.indexOf('"', from);
    if (end < 0 || (title >= 0 && end > title))
        return page;
    const QByteArray old = page.mid(from, end - from);
    if (!IsPageKey(QString::fromLatin1(old)))
        return page;
    // Only the channel key changes: the scripts stay as they were, and the browser reuses what
    // it made of them.
    QByteArray rekeyed = page;
    rekeyed.replace(old, context.NewChannelKey().toLatin1());
    return rekeyed;
}
