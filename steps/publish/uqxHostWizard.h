#pragma once

// The rules of the web-host wizard that need no window: the templates of a host preset, the
// server and publishing directory, the connection address of the checks, the checks of the
// site's address and of the i-Services on page 4, the moves of the i-Services status, the
// summary of the completion page and what Finish writes into the site.

#include <QString>
#include <QStringList>

#include <functional>

class TQxSite;

// What the wizard knows of the host's PHP support, in this order.
enum TIServStatusFlags {
    issNotSupported,        // the host does not run PHP
    issNeverActivated,      // no passed test and no known capability
    issActivated,           // PHP and its mail function work
    issActivatedWithNoMail, // PHP works, its mail function does not
    issUndefined,           // was activated, but the directory, address or webspace changed
};

// The message texts the wizard shows about the i-Services, translated once.
struct THostMessages
{
    QString noMail, partialFit, contactHost, fullSupport, mayNotWork, notActivated, runTest,
        continueNoPHP, configChanged, partialPass;
};
THostMessages MakeHostMessages();

// Templates: "[ID]" (any case, every occurrence) becomes the ID.
QString ExpandIdTemplate(const QString &text, const QString &id);
// The site address of a preset: "[IDFL]" becomes the ID's first character (nothing for an empty
// ID), then "[ID]" the webspace name for a host that gives one, else the ID.
QString ExpandRemoteSite(const QString &siteTemplate, const QString &id, const QString &webspace,
                         bool subdomainHost);
// The login: an ID holding "@" is the login itself, whatever the template says.
QString ExpandLogin(const QString &loginTemplate, const QString &id);
// The text before the first "@", the whole text without one.
QString CopyBeforeAt(const QString &text);

// The expanded server and the publishing directory typed after it ("ftp.host.com/www").
struct TServerAndDir
{
    QString server;
    QString dir;
    bool hasDir = false;
};
TServerAndDir SplitHostAndDir(const QString &server);
// "\" as "/", trimmed, "//" as "/" (one pass), a leading "/" added; "/" for an empty text when
// rootWhenEmpty is set.
QString NormalizeRemoteDir(const QString &text, bool rootWhenEmpty);
// The server followed by the normalised directory: what "site.host.ftp_server" holds.
QString GetServerAndDir(const QString &server, const QString &dirBox);
// The directory the directory check enters: relative to the log-in directory.
QString CheckedRemoteDir(const QString &dirBox);

// "ftp://", "ftps://" or "sftp://": the custom configuration's radio, else the preset's mode
// (0 FTP, 1 FTPS, 2 SFTP).
QString GetConnectionScheme(bool custom, int customMode, int presetMode);
// scheme + login + ":" + password + "@" + server; the password percent-encoded when asked.
QString HostConnectionAddress(const QString &scheme, const QString &login, const QString &password,
                              bool encodePassword, const QString &server);

// Next on page 2: an ID and a password, and an ID that is no web address.
bool IsLoginComplete(const QString &id, const QString &password);

// The site's address on page 4, trimmed in place first.
enum class TSiteAddressCheck { Ok, HasAt, HasPageName };
TSiteAddressCheck CheckSiteAddress(QString &address);

// The i-Services check of Next on page 4.
struct TIServCheckInput
{
    TIServStatusFlags status = issNeverActivated;
    int testsStarted = 0;
    bool presetPhpMailYes = false;  // a preset whose list entry says its mail function works
    bool hostIsFreeServer = false;  // the host's server is that of the preset "Free"
    bool mailAnswerPending = false; // the test waits for the mail to be confirmed
    bool ctrlOrShift = false;       // held at the click: no check
    bool testVisible = true;        // the test is offered on page 4
};
enum class TIServCheckKind {
    Pass,
    Warn,           // a message, then the wizard stays
    Ask,            // Yes goes on, No stays
    AskOrFirstPage, // Yes goes on, No returns to page 1
};
struct TIServCheck
{
    TIServCheckKind kind = TIServCheckKind::Pass;
    QString text;
};
TIServCheck IServCheck(const TIServCheckInput &in, const THostMessages &msgs);

// Status moves outside the test.
TIServStatusFlags StatusAfterEdit(TIServStatusFlags status);       // address, webspace, directory
TIServStatusFlags StatusAfterHostChange(TIServStatusFlags status); // another host chosen
// A preset's "php" capability read as the host is loaded (icvYes/icvNo/icvUnknown as 0/1/2).
TIServStatusFlags StatusFromPreset(TIServStatusFlags status, int phpCap);
// The stored capabilities of the site, unless the host is known not to run PHP.
TIServStatusFlags StatusFromSite(TIServStatusFlags status, int phpCap, int phpMailCap);

// The exclusion list as stored: lines trimmed, "\" as "/", a leading "/", no empty or lone "/".
QString NormalizeExclusions(const QString &text);

// The completion page's summary in label markup.
struct THostSummary
{
    QString server, remoteDir, login, remoteSite;
    bool passive = true;
    QString iservStatus; // the status text of page 4 (markup)
    QString smtpAccount; // the SMTP sender, empty for the PHP mail function
    QString testAddress;
};
QString BuildSummary(const THostSummary &s);

// Everything Finish writes, as the wizard holds it.
struct THostWizardState
{
    QString hostName; // the preset's section, or the translated "<Customize>"
    bool custom = false;
    QString server; // expanded, without directory
    QString dirBox;
    QString remoteSite;
    bool https = false;
    QString remotePwd;
    bool passive = true;
    QString login, id, password;
    bool hidePassword = true;
    bool encodePassword = true;
    QString xfiles;
    int protocol = 0;
    QString webspace;
    bool webspaceShown = false;
    TIServStatusFlags status = issNeverActivated;
    QStringList trusted; // the identities the user confirmed for this host
};
// Finish: false when the user cancelled the i-Services backup question (the wizard stays
// open). askBackup answers 6 (Yes), 7 (No) or 2 (Cancel); warning receives the list of
// i-Services the new host may not serve, when there is one.
bool HostFinish(TQxSite &site, const THostWizardState &state,
                const std::function<int(const QString &)> &askBackup,
                const std::function<void(const QString &)> &warning);
