#pragma once

// The rules of a publication run that need no window: which checks a publish command goes
// through and in which order, where the files go, which transfer criterion applies, how the run
// ended, what advice a failure gets and which status the main window shows afterwards. The
// publish step asks the user and shows the cards; these functions decide.

#include <QList>
#include <QString>

#include <functional>

class TQxSite;

class TQxPublication
{
public:
    // The command that started a run; None is the scheduled publication.
    enum class TSender { None, PublishChanges, PublishAll, Erase };

    // What the checks look at, read from the site and the step before they run.
    struct TCheckState
    {
        bool hostDefined = true;
        bool siteModified = false;
        bool optimStopOn = false;
        int optimCount = 0;
        int optimMax = 0;
        bool publishSucceededKnown = false; // the site holds "publish_succeeded"
        bool publishSucceeded = true;
        bool homePageValid = true;
        QString serverAddress;             // "site.host.ftp_server", first "\" already "/"
        QStringList deactivatedServices;   // labels of services used but switched off
        bool usesIServices = false;
        bool adminPasswordEmpty = false;   // the i-Services back office has no password
        bool backupTicked = false;
        QString backupName;
        QString backupFolder;
        bool backupFolderNotDefined = false;
        bool backupFolderExists = true;
        bool internetAvailable = true;
        bool phpCapYes = true;
        bool form2mail = false;
        bool phpMailCapYes = true;
        bool webpRunning = false;
        QString webpDone;                  // the part of the WebP work done, "12/40"
    };

    // One check: a question or a refusal, in the order the run meets them.
    enum class TCheckId {
        SaveChanges,        // Yes saves and goes on, anything else ends
        HostWizard,         // no host: the wizard opens at its first page, end
        OptimLimit,         // refusal
        LastPublishFailed,  // Yes opens the host wizard and ends
        HomePage,           // refusal, told by the home-page check itself
        NoServer,           // refusal, then the host wizard
        DeactivatedServices,// Yes switches them on; either answer goes on
        AdminPassword,      // refusal, then the i-Services login
        BackupName,         // refusal
        BackupFolderUndefined,
        BackupFolderMissing,
        NoInternet,         // OK goes on, anything else ends
        PhpTest,            // Yes opens the PHP test page and ends
        PhpMailTest,        // Yes opens the PHP test page and ends
        WebpUnfinished,     // only Yes goes on
        // Questions of the run itself, never among the checks.
        TrustIdentity,      // Yes keeps the host's identity and checks the host once more
        RestoreISData,      // Yes sends the i-Services data kept from the former host
    };
    struct TCheck
    {
        TCheckId id;
        QString message;
    };
    // The checks that apply, in their order: those of the command (skipped by the scheduled
    // publication) and those of every publication.
    static QList<TCheck> Checks(TSender sender, const TCheckState &state);

    // The answer of the user to a check; refusals are not asked.
    enum class TAnswer { Yes, No, Cancel };
    enum class TVerdict {
        Go,                 // the run starts
        End,                // nothing more happens
        Save,               // the site is saved, then Checks is asked again (Go or End follows)
        OpenHostWizard,     // the host wizard at its first page
        OpenPhpTest,        // the host wizard at its PHP test page
        OpenISLogin,        // the i-Services login
    };
    struct TWalk
    {
        TVerdict verdict = TVerdict::Go;
        bool switchServicesOn = false;
        QList<TCheckId> asked; // the checks met, in order, up to the one that ended the walk
    };
    // Walks the checks with the user's answers.
    static TWalk Walk(TSender sender, const TCheckState &state,
                      const std::function<TAnswer(const TCheck &)> &ask);

    // The host and the folder on it. address is "site.host.ftp_server" (trimmed here, its first
    // "\" turned into "/"); remotePwd is the folder the login lands in.
    struct TTarget
    {
        QString server;
        QString remoteDir;
    };
    static TTarget Target(const QString &address, const QString &remotePwd);

    // The connection address for the security mode (0 FTP, 1 FTPS, 2 SFTP).
    static QString ConnectionAddress(int serverMode, const QString &login,
                                     const QString &password, const QString &server,
                                     bool encodePassword);

    // The transfer criterion; ctrlShiftHeld is read after the generation.
    static QString Criterion(TSender sender, bool ctrlShiftHeld);
    // "site.host.fastpublish" of a command: true unless Ctrl is held.
    static bool FastPublish(bool ctrlHeld) { return !ctrlHeld; }

    enum class TOutcome { Stopped, Success, Failure };
    // A stop wins over what the console reported.
    static TOutcome Outcome(bool aborted, bool success);

    // The advice after a failure; an empty link is hidden, as is an empty second text.
    struct TAdvice
    {
        QString text1, url1, text2, url2;
    };
    static TAdvice Advice(const QString &hostName, const QString &activate,
                          const QString &support, const QString &web);

    // The main window's status once the run is over.
    static int FinalStatus(bool publishStepActive, bool failed);

    // Whether the server belongs to the maker's own hosts, which are never published to.
    static bool IsMakerHost(const QString &server);

    // The closing title of a run.
    static QString SuccessTitle(bool erase, bool backupTicked, bool backupFailed,
                                const QString &elapsed);

    // The i-Services a site's pages use while the site has them switched off, in the order the
    // question lists them. The form to mail is listed whenever it is off: every site may hold
    // a form or an order form.
    enum class TService { Form2mail, Comments, Poll, MailingList };
    struct TServiceUse
    {
        bool commentsUsed = false, pollUsed = false, mailingListUsed = false;
        bool form2mailOn = true, commentsOn = true, pollOn = true, mailingListOn = true;
    };
    static QList<TService> Deactivated(const TServiceUse &use);
    static QString ServiceLabel(TService service);
    // What the topics of the site use, whatever the site's switches say (the topics' own
    // accessors answer false while a service is off, which would hide the very use asked for).
    static TServiceUse ServiceUse(const TQxSite &site);
    // Switches the service on through its setter.
    static void SwitchOn(TQxSite &site, TService service);

    // The part of the WebP work done, as the main window's indicator tells it in its hint:
    // the text between the first "(" and the next ")".
    static QString WebPDone(const QString &hint);

    // The i-Services server scripts get this bound after a success, so that the end card
    // cannot hang on an unreachable host.
    static constexpr int kServerScriptTimeoutMs = 30000;
};
