#pragma once

#include <QString>
#include <QStringList>

#include <span>

class TQxGenerator;

// An HTTP error that can get an error page, with the description the options step shows.
struct TQxHttpErrorPage
{
    const char *Code;
    const char *Description;
};
// Every such error in the order the files list them.
std::span<const TQxHttpErrorPage> HttpErrorPages();

// Writes ".htaccess" and "_error-msg.php" into the output folder of the generation's site
// (TQxSite::GenerateHtAccess forwards here).
void GenerateHtAccess(TQxGenerator &gen);
// Writes, copies or deletes "robots.txt" (TQxSite::CopyWebsiteRobotsFilename forwards here).
bool CopyWebsiteRobotsFilename(TQxGenerator &gen);
// The search engine's verification file name as stored ("Google123abc.HTML"), trimmed and in
// lower case, when it is "google", letters and digits, ".html"; empty otherwise.
QString VerificationFileName(const QString &stored);
// Publish mode: writes or deletes the verification file. Preview mode: deletes "robots.txt" and
// the verification file.
void WriteVerificationFile(TQxGenerator &gen);
// The ".htaccess" directives that make the web server refuse every request they apply to.
QString DeniedAccessDirectives();
// The section of the site's ".htaccess" that refuses every request for a file whose name starts
// with ".ht" (the server's own ".htaccess" and ".htpasswd").
QString HiddenServerFilesDirectives();
// The ".htaccess" section that lets the web server hand out one file of a denied folder.
QString AllowedFileDirectives(const QString &fileName);
// Writes ".htaccess" into folder so that the web server refuses every request for its files,
// except the files named in publicFiles (plain names of the folder's top level).
bool WriteDeniedFolderGuard(const QString &folder, const QStringList &publicFiles = {});
