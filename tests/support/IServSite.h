#pragma once

#include "support/PhpServer.h"
#include "support/SiteFixture.h"

#include <QString>

#include <memory>

class TQxGenerator;
class TQxSite;

// A site whose server scripts (the i-Services) the test generates with the program's own
// templates, as a publication writes them, and serves under PHP's built-in server:
//
//   openIServSite(body, password);
//   site->...;                        // the case's settings
//   generateIServ(u"publish"_s, out());
//   serve();
//
// The members are public, so that a case's set-up may reach them through a reference.
class IServSiteTest : public SiteTest
{
public:
    ~IServSiteTest() override;
    void TearDown() override;

    // Opens "<site>" + body + "</site>" over a data folder of the test's that holds the program's
    // templates ("data/" of the scratch folder, made anew), for PHP 7.4, with the administration's
    // login "admin" and this password. The server, generation and site of before go first.
    void openIServSite(const QString &body, const QString &password);
    // Generates the open site's server scripts in mode into folder (made when missing): the
    // common folder with its configuration, and each service's own scripts.
    void generateIServ(const QString &mode, const QString &folder);
    // Lays the site's downloads into the publication in folder as a build does: the files of
    // siteDownloads() copied into its "_downloads/", made anew, each under its stored name
    // (ISDownloadStoredName), and the folder guarded.
    void layDownloads(const QString &folder);
    // The site's own downloads folder, "Data/_downloads/" of the site folder. A product's file
    // must lie there before the site opens: opening forgets the products whose files are missing.
    QString siteDownloads() const;
    // Serves the folder of the last generation (in place of the server of before).
    void serve();
    // No warning, notice or error of PHP's in the server's output.
    void expectQuietLog() const;

    std::unique_ptr<TQxSite> site;
    std::unique_ptr<TQxGenerator> gen;
    std::unique_ptr<PhpServer> php;

private:
    QString m_served;
};
