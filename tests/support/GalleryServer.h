#pragma once

// A loopback stand-in for the maker's online galleries, for the tests of the template gallery,
// the new-site wizard and the theme gallery dialog.
//
//   TestGalleryServer gallery;                   // TestGalleryServer gallery(true): a TLS twin too
//   ASSERT_TRUE(gallery.isListening());
//   gallery.writeMakerSettings(main.dataDir);    // GetWebLinkURL(48) == gallery.base()
//   gallery.serve("/gallery/shop/shop.wga", archiveBytes);
//
// Under "/gallery/" it serves:
// - "index-v13.html": two templates as buttons, ids "tpl-shop" and "tpl-new". A click raises
//   alert("tpl(shop)langs(fr,de)minver(13.0)") resp. alert("tpl(future)minver(99.0)"), then the
//   page goes to the template's preview "shop/html/index.html" resp. "future/html/index.html";
// - those two preview pages (titles "Shop preview" and "Future preview");
// - "db_langs.txt" ("en\nfr\nde\n") and "db_cats.txt" ("Business\nSport\n");
// and "/download/ggfontv9.php" (an empty style sheet), plus every file registered with serve()
// (a path registered replaces the built-in one). Anything else is a 404. Every request is
// recorded (requests()). The TLS twin serves the same files under tlsBase(): the theme archives
// are downloaded over https only; clients trust it through SetHTTPCAFile(TestHttpServer::caFile()).

#include "support/HttpServer.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <memory>
#include <mutex>

class TestGalleryServer
{
public:
    explicit TestGalleryServer(bool withTls = false, TestHttpOptions options = {});
    ~TestGalleryServer();
    TestGalleryServer(const TestGalleryServer &) = delete;
    TestGalleryServer &operator=(const TestGalleryServer &) = delete;

    bool isListening() const;
    // "http://127.0.0.1:<port>/gallery/".
    QString base() const;
    // "https://127.0.0.1:<port>/gallery/" of the TLS twin; empty without it.
    QString tlsBase() const;
    // "http://127.0.0.1:<port>" + path.
    QString url(const QString &path) const;

    // Serves the bytes at that path of both servers ("/gallery/shop/shop.wga").
    void serve(const QString &path, const QByteArray &bytes,
               const QByteArray &contentType = "application/octet-stream");
    // The requests of the plain server (resp. of the TLS twin), in order.
    QList<TestHttpRequest> requests() const;
    QList<TestHttpRequest> tlsRequests() const;
    // The request targets of the plain server without their query ("/gallery/index-v13.html").
    QList<QByteArray> requestedPaths() const;

    TestHttpServer &http() { return *FHttp; }
    TestHttpServer *tls() { return FTls.get(); }

    // Points the program at the gallery: dataDir + "quorel13.ini" gets [General]
    // "SitesTemplates" = the gallery of `galleryBase` (base() when empty; tlsBase() for the theme
    // downloads) and the program settings [General] "MakerWebSite" that server's address, so
    // that GetWebLinkURL(48) returns exactly that base. dataDir ends with "/".
    void writeMakerSettings(const QString &dataDir, const QString &galleryBase = {}) const;

    // The built-in gallery page, for tests that serve a variant of it.
    static QByteArray GalleryPage();

private:
    struct TFile
    {
        QByteArray bytes;
        QByteArray contentType;
    };
    TestHttpResponse Answer(const TestHttpRequest &request) const;

    mutable std::mutex FMutex;
    QMap<QString, TFile> FFiles;
    std::unique_ptr<TestHttpServer> FHttp;
    std::unique_ptr<TestHttpServer> FTls;
};
