#pragma once

// The web-host wizard: the host (a preset of the program's list or a server typed by hand), the
// FTP log-in, the publishing directory and the site's public address, each of the log-in and the
// directory checked on the real server before the next page; Finish writes the host data into
// the site.

#include "app/fqxCustomForm.h"
#include "steps/publish/uqxHostPresets.h"
#include "steps/publish/uqxHostWizard.h"
#include "steps/publish/uqxWinSCP.h"

#include <QString>
#include <QStringList>

#include <functional>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTabWidget;
class QToolButton;
class TDzHTMLText;
class TQxSite;

class TQxDialogHost : public TQxCustomDialog
{
    Q_OBJECT

public:
    // The seams the tests replace: the held keys, the connection test, the shell's open and the
    // questions about a host's identity (answers 6 Yes, 7 No). Set before FormCreate runs, they
    // are given to the constructor.
    struct TSeams
    {
        std::function<Qt::KeyboardModifiers()> keys;
        std::function<TWinSCPStatus(const QString &address, const QString &folder,
                                    const TTransferHostOptions &options)>
            testConnection;
        std::function<void(const QString &address)> openUrl;
    };
    TQxDialogHost(QWidget *AOwner, TQxSite &ASite, TSeams seams = {});

    // Presses Next up to three times while it is shown, from page 1 through the checks to page 4.
    void GoToPHPTestStep();

    // Frame
    QLabel *imgStep, *lblStepTitle, *lblHelp, *lblStatus;
    QStackedWidget *PageControl;
    QWidget *tabHost, *tabLogin, *tabRemoteDir, *tabWebURL, *tabFullFTP, *tabError;
    QFrame *sepLinks;
    QLabel *lylUrl1, *lylUrl2;
    QPushButton *btnHelp, *btnPrev, *btnNext, *btnCancel, *btnOK;
    // Page 1
    QRadioButton *rbtHostPreset, *rbtHostManual, *rbtHostQuorel;
    QComboBox *cbxWebHost;
    QLabel *lylUpdateHosts, *lblISStatus, *imgISAll, *lblFTPExample;
    QLineEdit *edtFTPServer;
    QRadioButton *chkFTP, *chkTLS, *chkSSH;
    // Page 2
    QLabel *lblUserName, *lblPassword, *lblWebspaceName, *lblExpandedID;
    QLineEdit *edtID, *edtPassword, *edtWebspaceName;
    QCheckBox *chkHidePassword, *chkEncodePassword;
    QGroupBox *pnlSupport;
    QLabel *lblActivateInfo;
    QPushButton *btnHostAccount;
    // Page 3
    QRadioButton *rbtRemoteDefault, *rbtRemoteManual;
    TDzHTMLText *lblFTPRemoteHint;
    QComboBox *cbxRemoteDir;
    // Page 4
    QComboBox *cbxSSL;
    QLineEdit *edtRemoteSite;
    QLabel *lblSecureSite;
    QToolButton *btnSSLHelp;
    QLabel *lblPHPTest;
    QStackedWidget *pgcIservCap;
    QWidget *tabStartTest, *tabCheckMail, *tabOK, *tabKO;
    QLabel *lylStartTestInfo, *lylCheckMail, *lylOK, *lylError;
    QRadioButton *rbtMailReceived, *rbtNoMailReceived;
    TDzHTMLText *lylIServStatus;
    // Page 4: the test's controls
    QLabel *lblRun;
    QWidget *pnlStartTest;
    QComboBox *cbxEmailAccount;
    QToolButton *btnAddEmailAccount, *btnEditEmailAccount, *btnDeleteEmailAccount;
    QLabel *lylTestEmail;
    QLineEdit *edtEMail;
    QPushButton *btnPHPTest, *btnTestErrRetry;
    // Completion page
    TDzHTMLText *lylResume;
    QPlainTextEdit *mmoPhpInfo;
    // Error page
    QTabWidget *pgcError;
    QWidget *tabErrReport, *tabCausesAndSolutions, *tabServerResponse;
    QLabel *lblFTPErrorTitle, *lblFTPError, *imgHostAccount;
    QLabel *lylCausesAndSolutions, *lylOnlineHelp, *lylViewServerResponse, *lylSupport,
        *lylHostAccount;
    QPushButton *btnErrBack;
    QPlainTextEdit *mmoFTPReport;

    // State (read by the tests)
    TIServStatusFlags FIServStatus = issNeverActivated;
    int nbPHPTests = 0;
    bool FHostAlreadydefined = false;
    QString FFTPRemotePwd, FFTPRemoteHint, FFTPRemoteWarning;
    QString FExpandedServer, FExpandedLogin; // the hidden holders of the server and login
    bool FPassiveFTP = true;
    QString FXFiles;
    // The identities the user confirmed in this wizard, for the server FTrustServer.
    QStringList FTrusted;
    QString FTrustServer;
    int FErrorReturnPage = 0;
    // The bound of each request of the PHP test and of the OAuth2 script probe.
    int FRequestTimeoutMs = 30000;

    // Handlers
    void btnNextClick();
    void btnPrevClick();
    void PageControlChange();
    void btnOKClick();
    void rbtHostClick(QRadioButton *Sender);
    void cbxWebHostChange();
    void btnUpdateHostsClick();
    bool CheckLogin(int pageIndex);
    bool CheckRemoteDir(int pageIndex);
    void lylSupportClick();
    // The status texts of page 4.
    void RefreshPHPTestPage();
    // The PHP and mail test of page 4 and the mail accounts that may send its mail.
    void btnPHPTestClick();
    void btnTestErrRetryClick();
    void rbtNoMailReceivedClick(QRadioButton *Sender);
    void ShowTestControls(bool visible);
    static bool IsPHPVersionSupported(const QString &version);
    void FillEmailAccounts();
    void cbxEmailAccountChange();
    void btnEditEmailAccountClick(QObject *Sender);
    void btnDeleteEmailAccountClick();
    bool IsPresetServer() const;
    // The test's verification code, for the mail question.
    QString MailCheckCode() const { return FMailCheckCode; }
    // The host name of the current choice.
    QString CurrentHostName() const;
    bool IsCustom() const;

private:
    void FormCreate();
    void LoadHostSettings();
    void FillHostList();
    void SelectHostEntry(const QString &name);
    QString SelectedEntry() const;
    THostPreset SelectedPreset() const;
    void LoadHostPreset();
    void ExpandHostFields();
    void ApplyExpandRemoteSite();
    void SplitHostAndDirInto(bool clear);
    void RefreshHostControls(bool webspacePart);
    void edtFTPServerChange();
    void OnIdOrPasswordChange();
    void edtWebspaceNameChange();
    void edtRemoteSiteChange();
    void rbtRemoteClick();
    void chkHidePasswordClick();
    void btnSSLHelpClick();
    void btnHelpClick();
    void ShowPage(QWidget *page);
    void ShowStatus(const QString &text);
    void HideStatus();
    bool RunCheck(int pageIndex, const QString &folder, TWinSCPStatus &status);
    bool ConfirmIdentity(const QString &address);
    QString ConnectionAddress() const;
    int PresetFTPMode() const;
    void OpenUrl(const QString &address);
    void SetBold(QRadioButton *button, bool bold);
    void ApplyHostKind();
    bool IsPresetPhpMailYes() const;
    bool IsFreeServer() const;
    void BuildSummaryPage();
    void CreatePHPTestControls();
    QString RunOnHost(const QString &commands);
    QString SiteAddressForScripts() const;

    TQxSite &FSite;
    TSeams FSeams;
    THostMessages FMsg;
    QString FHost, FRemoteSite, FLogin;
    bool FPassiveTemplate = true;
    QString FActivateInfoText;
    bool FUpdating = false;
    bool FUpdatingAutoComplete = false;
    bool FAutoCompleteWebspaceName = false;
    bool FUpdatingEmailAccount = false;
    bool FHostPresetSSL = false;
    int FHostPresetFTPMode = 0;
    QString FMailCheckCode;
};

// Sets the publish step's seam that opens the wizard (from the host link, Ctrl+F8 and the
// publication's refusals; a call without sender goes on to the PHP test page).
void InstallHostWizard();
