#pragma once

// The i-Services of a site: the PHP scripts its pages post to on the web host (page comments,
// polls, form to mail, mailing list, download files), each in its folder below "_iserv/" of the
// output folder, and the common folder they share ("_iserv/common/": the administration page,
// the shared functions, the decode script and "config.php").
//
// "config.php" is the one file of the output that holds secrets: the site secret that keys the
// check codes, the administrator's login with a bcrypt hash of the password, the mail accounts,
// the captcha secret keys and the recipients of each form. It is written by the program itself,
// every value a single-quoted PHP literal; the templates hold no secret and read it from there.

#include "generator/site/uqxCartFiles.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class TQxGenerator;
class TQxSite;

// Generates the i-Services of the generation's mode and language, and removes the folders of
// services that are off. With bCreateAll every service is generated whatever its setting;
// without it, design mode generates every service all the same (TQxSite::GenerateISFiles
// forwards here).
void GenerateISFiles(TQxGenerator &gen, bool bCreateAll);
// Outside a build, after a service was switched on or off: the services that are on, and the
// folders of those that are off removed, whatever mode the generation is in. A design generation
// would otherwise make every service and leave a switched-off one in the output.
void GenerateISFilesBySettings(TQxSite &site);
// Writes the common folder once per run of GenerateISFiles (every service asks for it first).
void IS_GenerateCommonFiles(TQxGenerator &gen);
// Each deletes its service's folder with its content.
void IS_BlogCleanupFiles(TQxGenerator &gen);
void IS_PollCleanupFiles(TQxGenerator &gen);
void IS_DFilesCleanupFiles(TQxGenerator &gen);

// Page comments of the language being generated: "blog" + suffix + ".js" and ".xsl", and in
// publish mode the posting script "blog_addcom" + suffix + ".php".
void IS_BlogGenerateFiles(TQxGenerator &gen);
// Copies the comments fetched from the host (the site data's "_iserv/blog/data/") into an output
// folder that has none yet.
void IS_BlogCopyDataToOutput(TQxGenerator &gen);
// Polls of the language being generated (publish mode only).
void IS_PollGenerateFiles(TQxGenerator &gen);
// Form to mail: its script and its view of the administration page.
void IS_Form2mailGenerateFiles(TQxGenerator &gen);
// Download files (publish mode only): the download script of the language, the table of the
// files sold in the shop and the service's views of the administration page.
void IS_DFilesGenerateFiles(TQxGenerator &gen);
// The mailing list (publish mode only, and not while the Letrix service takes the
// subscriptions): the request, confirmation and page scripts of the language and the redirect
// "unsubscribe.php" to the message page that shows the unsubscribe form.
void IS_MailingListGenerateFiles(TQxGenerator &gen);
// The unsubscribe form of the message page, in the language being generated.
QString IS_MailingListGetUnsubscribeForm(TQxGenerator &gen);

// --- What the service generators share.

// The program's i-Services template folder ("templates/iserv/" of the data folder), with "/".
QString IServTemplatesFolder();
// A template of that folder (a path relative to it), deciphered; empty when it is missing.
QString ReadISTemplate(const QString &relative);
// Writes a text file of the i-Services; a failure is logged and the run goes on.
void WriteISFile(const QString &fileName, const QString &text);
// The same for a page script, compacted first when the generation compacts scripts.
void WriteISScript(const TQxGenerator &gen, const QString &fileName, const QString &text);
// Copies the template name of the common folder ("getip.php") unchanged into the folder common
// (with "/"), replacing the file there. Throws std::runtime_error with the reason when the
// template is missing or the copy fails: the scripts that include it would fail on the host.
void CopyCommonTemplate(const QString &name, const QString &common);
// The guard of a folder's listing: "index.html" holding "<html></html>", written every time or
// only when missing.
void WriteISGuard(const QString &folder, bool onlyWhenMissing);
// Logs a step's name while debugging is on.
void LogISStep(const char *name);
// The sprintf format of an amount in the server scripts: the currency text before or after "%s".
// A "%" the currency text holds is doubled, so that the format always takes exactly one amount.
QString ISCurrencyFormat(const TQxSite &site);
// "true" or "false", the PHP literal of a switch.
QString PhpBool(bool value);

// A PHP template being filled in. Every value is a whole PHP literal ('text' from
// EncodePHPLiteral, true, 12, [...]), so that no stored text can end a string or add code. A
// template written as valid PHP holds its placeholders between single quotes ('%SALT%'): the
// quotes go with the placeholder. A bare placeholder is replaced the same way.
class TQxPhpTemplate
{
public:
    explicit TQxPhpTemplate(const QString &text);
    void First(const QString &placeholder, const QString &literal);
    void Every(const QString &placeholder, const QString &literal);
    // The first block from start to end, both included, becomes literal text (markers are
    // comments of the template).
    bool Block(const QString &start, const QString &end, const QString &value);
    QString Text() const { return FTemplate.Text(); }

private:
    QString FOriginal;
    TQxCartTemplate FTemplate;
};

// --- The services' data files on the host.

// The scripts keep each data file of a service's "data/" folder as "<name>.php" that opens with
// this line (common/flatfile.php): PHP ends any request for it there and compiles nothing after
// it, so that no web server hands out the data even where ".htaccess" is not obeyed. The program
// keeps its copies under the plain names, without the line.
QByteArray ISDataGuard();
// The stored form of a data file's text.
QByteArray ISGuardedData(const QByteArray &text);
// The text of a data file as stored on the host: without its guard line, or as it is when it has
// none (a file of an earlier version).
QByteArray ISUnguardedData(const QByteArray &stored);
// The files of a data folder that pages load themselves and that stay plain on the host
// ("realtime.stock.js" of the shop).
bool ISIsPublicDataFile(const QString &fileName);
// Turns every plain data file directly in folder into its guarded form "<name>.php" (the public
// ones, "index.html" and hidden files stay as they are). False when a file could not be written;
// a plain file goes only once its guarded form is written.
bool ISGuardDataFolder(const QString &folder);
// The other way: every guarded "<name>.php" directly in folder becomes the plain "<name>"
// without its guard line (replacing a plain file of that name, which is older). Files without
// the guard line are left alone. False when a file could not be written.
bool ISUnguardDataFolder(const QString &folder);
// The name a download file of the site's "_downloads/" has in the publication's "_downloads/":
// a code of the site secret and the file's name (the download script computes the same with
// getCtr('dlfile:', name)) and ".php", so that nobody who lacks the secret can name it, and a
// request for it that reaches PHP ends at the guard line the file opens with.
QString ISDownloadStoredName(const TQxSite &site, const QString &fileName);
// Gives every folder of the tree at folder (itself included) an "index.html" where it has no
// index, so that a server that lists folders (Apache's "Options Indexes", which ".htaccess" may
// not turn off where it is ignored) shows none, and removes the templates' ".md" notes.
void ISGuardFolderListings(const QString &folder);
// Lays the site's download files (its data's "_downloads/") into target, a publication's
// "_downloads/" made anew: each alone, zipped when the service zips them (an archive keeps its
// file's own name inside), under its stored name behind the guard line (ISDataGuard; the
// download script sends what follows it), with the guards against requests and listings. A
// site without download files leaves no folder.
void ISLayDownloads(const TQxSite &site, const QString &target);

// --- The common folder's "config.php".

// The value of a form's uid as forms name themselves in their ids and their check codes:
// letters, digits and "_" only.
QString ISFormUid(const QString &storedUid);
// The check code the page of a form without captcha sends as "isrv-nrc", which form to mail
// verifies against the form's uid.
QString ISNoCaptchaCode(const TQxSite &site, const QString &formUid);
// The text of "config.php" for the site (phpCapToken: the token that opens "phpcap.php").
QString ISConfigText(TQxSite &site, const QString &phpCapToken);
// The token of "phpcap.php" that the publication in outputFolder was built with; empty when it
// has none.
QString ISPhpCapToken(const QString &outputFolder);

// Makes the site opening and the conversion of older sites generate every i-Service
// (TQxSite::ISFilesHook); called once at start-up.
void RegisterISFilesHook();
