#pragma once

// The support request wizard: the user searches the maker's online help first (its search pages
// shown in an embedded browser, the forum, the frequently asked questions, the WhatsApp and
// YouTube channels), then fills in the request form, sees what will be sent and sends it with a
// report of the computer and the open site to the maker's support script.

#include "app/fqxCustomForm.h"
#include "app/uqxWebEngine.h"
#include "steps/contacts/uqxSupportReport.h"

#include <QString>
#include <QStringList>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QWebEngineView;
class QWidget;
class TNKLabel;
class TQxSite;

// The embedded browser's page: the maker's search pages stay in it; every other address the
// user follows, and every window a page asks for, opens in the user's browser.
class TQxSupportWebPage : public TQxWebPage
{
    Q_OBJECT

public:
    explicit TQxSupportWebPage(QObject *parent = nullptr);

    // True for the maker's search pages, which the wizard shows itself.
    static bool IsSearchPage(const QUrl &url);
    // The address given to the user's browser: cut before its first double quote.
    static QString OutsideAddress(const QUrl &url);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    void OnNewWindowRequested(QWebEngineNewWindowRequest &request) override;
};

class TQxDialogSupport : public TQxCustomDialog
{
    Q_OBJECT

public:
    // Category 4 opens the request form directly; the issue text goes into the details under
    // the marker the user must replace.
    TQxDialogSupport(QWidget *owner, int category, const QString &issueText);
    ~TQxDialogSupport() override;

    // Page 1
    QStackedWidget *pgcMain = nullptr;
    QWidget *tabSearchEngine = nullptr;
    QLabel *Label3 = nullptr;
    QComboBox *cbxSearchQuery = nullptr;
    QPushButton *btnQuerySearch = nullptr;
    QPushButton *btnOpenForumResults = nullptr;
    QWebEngineView *crwPreview = nullptr;
    TQxSupportWebPage *crmPreview = nullptr;
    QLabel *pnlHideBrowser = nullptr;
    QLabel *htmInstallHlp = nullptr;
    QPushButton *btnWA = nullptr;
    TNKLabel *imgWAQRCode = nullptr;
    QLabel *lblWAScanMe = nullptr;
    QPushButton *PngSpeedButton1 = nullptr;
    TNKLabel *lylOnlineHelp = nullptr;
    // Page 2
    QWidget *tabSupportForm = nullptr;
    QLabel *Label1 = nullptr;
    QLineEdit *edtUserEmail = nullptr;
    QLineEdit *edtUserEmailConfirm = nullptr;
    QWidget *pnlAffiliate = nullptr;
    QRadioButton *rbtAlreadyAffiliate = nullptr;
    QRadioButton *rbtNotAffiliate = nullptr;
    TNKLabel *lylAffiliateLink = nullptr;
    QWidget *pnlUserForumInfo = nullptr;
    QLineEdit *edtUserForumId = nullptr;
    TNKLabel *lylForumSubscribeInfo = nullptr;
    QLineEdit *edtSubject = nullptr;
    QPlainTextEdit *mmoIssueDetails = nullptr;
    QLabel *lblEnglishSupportOnly = nullptr;
    QLabel *lblWhatIsSent = nullptr;
    QPlainTextEdit *mmoWhatIsSent = nullptr;
    TNKLabel *NKLabel1 = nullptr;
    // Both pages
    QPushButton *btnCancel = nullptr;
    QPushButton *btnSend = nullptr;
    QPushButton *btnNext = nullptr;
    QPushButton *btnPrevious = nullptr;

    bool FHasSearch = false;
    bool FUseForum = false;
    QString FForumUrl;
    QString FAffiliateUrl;
    QString FWhatsAppUrl;
    QString FYouTubeUrl;

    // The computer's facts of the report; tests give their own.
    const TQxSupportInfoProvider *FInfo = nullptr;
    // The sound of a refusal; tests count it.
    std::function<void()> FBeep;

    void btnQuerySearchClick();
    void btnOpenForumResultsClick();
    void htmInstallHlpAnchorClick(const QString &target);
    void lylOnlineHelpClick();
    void btnWAClick();
    void PngSpeedButton1Click();
    void lylAffiliateLinkClick();
    void btnNextClick();
    void btnPreviousClick();
    void btnSendClick();

    // The parts of the body as the form now gives them.
    TQxSupportBodyParts BodyParts() const;
    // Fills the "What will be sent" view.
    void RefreshWhatIsSent();

public slots:
    void done(int result) override;

private:
    void FormCreate(int category, const QString &issueText);
    void ShowPage(int page);
    void CloseBrowser();
    void Beep();
    void ReadMakerSettings();
    QStringList History() const;
    bool FClosed = false;
};

// Creates the wizard, shows it modally and frees it: category 4 on the request form (the host
// wizard, the publish step), any other on the search page (the main window uses 5).
void ShowSupportDialog(QWidget *owner, int category, const QString &issueText);
