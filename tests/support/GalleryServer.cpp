/*
 * Serves a small fixed web site from a map of paths to bytes, over one plain loopback server and,
 * when asked, a TLS twin with the same handler. Requests are answered on the servers' threads
 * while a test adds files on its own, so the map is read and changed under the mutex once the
 * servers run. Pointing the program at the gallery is done by writing its settings, which needs a
 * listening server because the port is part of the address.
 */
#include "support/GalleryServer.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKProgramServices.h"

#include "support/FileBytes.h"

#include <QUrl>

// The script ties a click to each button that has data-info; the attribute is the alert's whole
// text and data-page names the preview's folder, so a variant page needs no new script.
QByteArray TestGalleryServer::GalleryPage()
{
    return R"html(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>Template gallery</title>
<style>
body { font-family: sans-serif; margin: 24px; }
button { display: inline-block; width: 200px; height: 120px; margin: 8px; }
</style>
</head>
<body>
<h1>Templates</h1>
<button id="tpl-shop" data-info="tpl(shop)langs(fr,de)minver(13.0)" data-page="shop">Shop</button>
<button id="tpl-new" data-info="tpl(future)minver(99.0)" data-page="future">Future</button>
<script>
document.querySelectorAll('button[data-info]').forEach(function (button) {
  button.addEventListener('click', function () {
    alert(button.dataset.info);
    location.href = button.dataset.page + '/html/index.html';
  });
});
</script>
</body>
</html>
)html";
}

// The title is put in unescaped, twice, so it has to be valid HTML text.
static QByteArray PreviewPage(const QByteArray &title)
{
    return "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>" + title +
           "</title></head><body><h1>" + title + "</h1></body></html>\n";
}

TestGalleryServer::TestGalleryServer(bool withTls, TestHttpOptions options)
{
    const QByteArray html = "text/html; charset=utf-8";
    const QByteArray text = "text/plain; charset=utf-8";
    // No lock yet: the servers that read the map are started further down.
    FFiles.insert(QStringLiteral("/gallery/index-v13.html"), {GalleryPage(), html});
    FFiles.insert(QStringLiteral("/gallery/shop/html/index.html"),
                  {PreviewPage("Shop preview"), html});
    FFiles.insert(QStringLiteral("/gallery/future/html/index.html"),
                  {PreviewPage("Future preview"), html});
    FFiles.insert(QStringLiteral("/gallery/db_langs.txt"), {"en\nfr\nde\n", text});
    FFiles.insert(QStringLiteral("/gallery/db_cats.txt"), {"Business\nSport\n", text});
    FFiles.insert(QStringLiteral("/download/ggfontv9.php"), {"", "text/css; charset=utf-8"});

    const auto handler = [this](const TestHttpRequest &request) { return Answer(request); };
    // The caller's other options apply to the plain server alone; the twin gets the defaults.
    options.tls = TestTls::Off;
    FHttp = std::make_unique<TestHttpServer>(handler, options);
    if (withTls)
        FTls = std::make_unique<TestHttpServer>(handler, TestHttpOptions{.tls = TestTls::On});
}

// The servers stop before the files their handlers read go.
TestGalleryServer::~TestGalleryServer()
{
    FTls.reset();
    FHttp.reset();
}

TestHttpResponse TestGalleryServer::Answer(const TestHttpRequest &request) const
{
    QByteArray target = request.path;
    const qsizetype query = target.indexOf('?');
    if (query >= 0)
        target.truncate(query);
    // Decoded after the query is cut, so an escaped question mark stays part of the path:
    // /a%3Fb?c=1 looks up /a?b.
    const QString path = QUrl::fromPercentEncoding(target);
    std::lock_guard lock(FMutex);
    const auto found = FFiles.constFind(path);
    if (found == FFiles.constEnd())
        return TestHttpResponse::text("Not found", "text/plain; charset=utf-8", 404);
    return TestHttpResponse::text(found->bytes, found->contentType);
}

bool TestGalleryServer::isListening() const
{
    return FHttp->isListening() && (!FTls || FTls->isListening());
}

QString TestGalleryServer::base() const
{
    return FHttp->url(QStringLiteral("/gallery/"));
}

QString TestGalleryServer::tlsBase() const
{
    return FTls ? FTls->url(QStringLiteral("/gallery/")) : QString();
}

QString TestGalleryServer::url(const QString &path) const
{
    return FHttp->url(path);
}

void TestGalleryServer::serve(const QString &path, const QByteArray &bytes,
                              const QByteArray &contentType)
{
    std::lock_guard lock(FMutex);
    FFiles.insert(path, {bytes, contentType});
}

QList<TestHttpRequest> TestGalleryServer::requests() const
{
    return FHttp->requests();
}

QList<TestHttpRequest> TestGalleryServer::tlsRequests() const
{
    return FTls ? FTls->requests() : QList<TestHttpRequest>();
}

QList<QByteArray> TestGalleryServer::requestedPaths() const
{
    QList<QByteArray> paths;
    // indexOf() gives -1 without a query, so the full size is taken instead. Escapes stay encoded
    // here, unlike in Answer().
    for (const TestHttpRequest &request : FHttp->requests())
        paths.append(request.path.left(request.path.indexOf('?') < 0 ? request.path.size()
                                                                      : request.path.indexOf('?')));
    return paths;
}

void TestGalleryServer::writeMakerSettings(const QString &dataDir, const QString &galleryBase) const
{
    const QString chosen = galleryBase.isEmpty() ? base() : galleryBase;
    // The maker's site is the server itself; "$NOP$" keeps the link lookup from putting the
    // interface language into the folder.
    const QUrl parsed(chosen);
    // authority() keeps the port, without which the address would not reach this server.
    const QString site = parsed.scheme() + QStringLiteral("://") + parsed.authority();
    const QString folder = parsed.path();
    // mid(1) drops the folder's leading slash, as the marker already follows one: /gallery/ ends
    // up as /$NOP$gallery/ after the site.
    WriteBytes(dataDir + QStringLiteral("quorel13.ini"),
               "[General]\r\nSitesTemplates=" + (site + QStringLiteral("/$NOP$") + folder.mid(1)).toUtf8() +
                   "\r\n");
    ProgramServices().Settings().WriteString(QStringLiteral("General"),
                                             QStringLiteral("MakerWebSite"), site);
}
