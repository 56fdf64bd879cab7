/*
 * Leads the user through the publishing setup of a site, page by page: host, login, remote folder,
 * site address with PHP test, and a summary. A host choice loads templates (FHost, FLogin,
 * FRemoteSite), ExpandHostFields turns them into real values with the typed ID, and the tests and
 * the final save use those expanded values. btnNextClick checks the current page before it moves
 * on; a failed connection test leads to the error page, which remembers where to return. FUpdating
 * marks changes made by code, so that the edit handlers don't take them for typing. Nearly all
 * values reach the site only through HostFinish, when btnOKClick runs.
 */
#include "steps/publish/fqxDialogHost.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsFiles.h"
#include "SharedUni/sNKUtilsOS.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/sNKXML.h"
#include "SharedUni/widgets/sNKHTMLText.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "app/uqxDataModule.h"
#include "editor/dialogs/uqxEditorDialogs.h"
#include "locale/uqxLocale.h"
#include "locale/uqxTranslate.h"
#include "model/uqxDirectories.h"
#include "model/uqxMainServices.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "steps/publish/fqxMainFrameEnd.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

const QString CRLF = u"\r\n"_s;
// The maker's own hosting service, stored as the host name when its hidden choice is made.
const QString kMakerServiceName = u"hosting.quorel.com"_s;
// Maker links: the publication help and the secure-site help.
constexpr int kPublishHelpLink = 7;
constexpr int kSecureSiteHelpLink = 73;
constexpr int kHostRowHeight = 32;

// Reads the program-wide value from the "WebHost" group. The callers pass it as the fallback of a
// site setting, so a site without its own value starts with the program's.
QString WebHostSetting(const QString &key, const QString &def = QString())
{
    return ProgramServices().Settings().ReadString(u"WebHost"_s, key, def);
}

// The "#" only makes the caption clickable. What a click does is decided by the handler connected
// to linkActivated, and lylUrl1 and lylUrl2 keep their real address in the "url" property.
QLabel *LinkLabel(QWidget *parent, const QString &name, const QString &caption)
{
    auto *label =
        Named(new QLabel(u"<a href=\"#\">"_s + caption.toHtmlEscaped() + u"</a>"_s, parent), name);
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    return label;
}

QLabel *WrappedLabel(const QString &text, QWidget *parent, const QString &name = {})
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    if (!name.isEmpty())
        label->setObjectName(name);
    return label;
}

// The host list's rows are 32 pixels high, as their PHP icon needs.
class THostRowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Only the height is fixed; the width still comes from the text, so long host names keep their
    // room.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(kHostRowHeight);
        return size;
    }
};

void Warn(const QString &text)
{
    ShowMessageEx(mtWarning, text, 0);
}

} // namespace

TQxDialogHost::TQxDialogHost(QWidget *AOwner, TQxSite &ASite, TSeams seams)
    : TQxCustomDialog(AOwner)
    , FSite(ASite)
    , FSeams(std::move(seams))
{
    // Empty seams get their real functions first, because FormCreate at the end of this
    // constructor already asks for the held keys.
    if (!FSeams.keys)
        FSeams.keys = [] { return QApplication::keyboardModifiers(); };
    if (!FSeams.testConnection)
        FSeams.testConnection = [this](const QString &address, const QString &folder,
                                       const TTransferHostOptions &options) {
            return TestConnection(address, FSite.FDirData + u"_temp/"_s, folder, nullptr, options);
        };
    if (!FSeams.openUrl)
        FSeams.openUrl = [](const QString &address) { ShellOpenURL(address); };

    setObjectName(u"QxDialogHost"_s);
    setWindowTitle(_("Host Configuration"));

    // Frame
    imgStep = Named(new QLabel(this), u"imgStep"_s);
    lblStepTitle = Named(new QLabel(this), u"lblStepTitle"_s);
    // The same enlarged font is used again further down for the headings of the PHP test, the
    // summary and the error report.
    QFont bold = lblStepTitle->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    lblStepTitle->setFont(bold);
    lblHelp = WrappedLabel({}, this, u"lblHelp"_s);
    lblHelp->setProperty("infoText", true);
    PageControl = Named(new QStackedWidget(this), u"PageControl"_s);
    lblStatus = Named(new QLabel(this), u"lblStatus"_s);
    lblStatus->setAlignment(Qt::AlignCenter);
    lblStatus->setStyleSheet(u"color: #FF0000"_s);
    lblStatus->hide();
    sepLinks = Named(new QFrame(this), u"sepLinks"_s);
    sepLinks->setFrameShape(QFrame::HLine);
    lylUrl1 = LinkLabel(this, u"lylUrl1"_s, {});
    lylUrl2 = LinkLabel(this, u"lylUrl2"_s, {});
    btnHelp = Named(new QPushButton(_("Help"), this), u"btnHelp"_s);
    btnPrev = Named(new QPushButton(_("< Back"), this), u"btnPrev"_s);
    btnNext = Named(new QPushButton(_("Next >"), this), u"btnNext"_s);
    btnNext->setDefault(true);
    btnCancel = Named(new QPushButton(_("Cancel"), this), u"btnCancel"_s);
    btnOK = Named(new QPushButton(_("OK"), this), u"btnOK"_s);
    btnOK->hide();

    // Page 1: the host
    tabHost = Named(new QWidget, u"tabHost"_s);
    rbtHostPreset =
        Named(new QRadioButton(_("Pre-configured hosting services"), tabHost), u"rbtHostPreset"_s);
    cbxWebHost = Named(new QComboBox(tabHost), u"cbxWebHost"_s);
    cbxWebHost->setItemDelegate(new THostRowDelegate(cbxWebHost));
    cbxWebHost->setMaxVisibleItems(13);
    cbxWebHost->setIconSize(QSize(24, 24));
    lylUpdateHosts = LinkLabel(tabHost, u"lylUpdateHosts"_s, _("Update the list"));
    imgISAll = Named(new QLabel(tabHost), u"imgISAll"_s);
    imgISAll->setPixmap(ProgramIcon(u"language-php"_s).pixmap(20, 20));
    lblISStatus = WrappedLabel({}, tabHost, u"lblISStatus"_s);
    rbtHostManual = Named(new QRadioButton(_("Custom configuration"), tabHost), u"rbtHostManual"_s);
    edtFTPServer = Named(new QLineEdit(tabHost), u"edtFTPServer"_s);
    edtFTPServer->setPlaceholderText(u"ftp.example.com:21"_s);
    lblFTPExample = Named(new QLabel(_("(ex: ftp.example.com)"), tabHost), u"lblFTPExample"_s);
    chkFTP = Named(new QRadioButton(_("FTP"), tabHost), u"chkFTP"_s);
    chkTLS = Named(new QRadioButton(_("FTPS (FTP over SSL)"), tabHost), u"chkTLS"_s);
    chkSSH = Named(new QRadioButton(_("SFTP (SSH File Transfer Protocol)"), tabHost), u"chkSSH"_s);
    rbtHostQuorel = Named(new QRadioButton(kMakerServiceName, tabHost), u"rbtHostQuorel"_s);
    // Hidden, yet still in use: LoadHostSettings checks it when the stored host name is
    // kMakerServiceName, and CurrentHostName then returns that name again.
    rbtHostQuorel->hide();
    {
        // Radio buttons exclude each other among the children of one parent. Adding the three
        // protocol buttons to this widget's layout moves them out of tabHost, so choosing a
        // protocol doesn't uncheck the kind of host.
        auto *protocols = new QWidget(tabHost);
        auto *row = new QHBoxLayout(protocols);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(chkFTP);
        row->addWidget(chkTLS);
        row->addWidget(chkSSH);
        row->addStretch();
        auto *grid = new QGridLayout(tabHost);
        grid->addWidget(rbtHostPreset, 0, 0, 1, 3);
        grid->addWidget(cbxWebHost, 1, 1);
        grid->addWidget(lylUpdateHosts, 1, 2);
        auto *note = new QHBoxLayout;
        note->addWidget(imgISAll);
        note->addSpacing(4);
        note->addWidget(lblISStatus, 1);
        grid->addLayout(note, 2, 1, 1, 2);
        grid->addWidget(rbtHostManual, 3, 0, 1, 3);
        grid->addWidget(edtFTPServer, 4, 1);
        grid->addWidget(lblFTPExample, 4, 2);
        grid->addWidget(protocols, 5, 1, 1, 2);
        grid->addWidget(rbtHostQuorel, 6, 0);
        grid->setColumnMinimumWidth(0, 20);
        grid->setColumnStretch(1, 1);
        grid->setRowStretch(7, 1);
    }

    // Page 2: user identification
    tabLogin = Named(new QWidget, u"tabLogin"_s);
    lblUserName = Named(new QLabel(tabLogin), u"lblUserName"_s);
    edtID = Named(new QLineEdit(tabLogin), u"edtID"_s);
    lblPassword = Named(new QLabel(_("Password"), tabLogin), u"lblPassword"_s);
    edtPassword = Named(new QLineEdit(tabLogin), u"edtPassword"_s);
    chkHidePassword = Named(new QCheckBox(_("Hide"), tabLogin), u"chkHidePassword"_s);
    chkEncodePassword =
        Named(new QCheckBox(_("Encode password"), tabLogin), u"chkEncodePassword"_s);
    lblWebspaceName =
        Named(new QLabel(_("Enter your webspace name"), tabLogin), u"lblWebspaceName"_s);
    edtWebspaceName = Named(new QLineEdit(tabLogin), u"edtWebspaceName"_s);
    lblExpandedID = Named(new QLabel(tabLogin), u"lblExpandedID"_s);
    pnlSupport = Named(new QGroupBox(_("Important"), tabLogin), u"pnlSupport"_s);
    lblActivateInfo = WrappedLabel({}, pnlSupport, u"lblActivateInfo"_s);
    btnHostAccount =
        Named(new QPushButton(_("Your web hosting account..."), pnlSupport), u"btnHostAccount"_s);
    {
        auto *support = new QVBoxLayout(pnlSupport);
        support->addWidget(lblActivateInfo);
        support->addWidget(btnHostAccount, 0, Qt::AlignLeft);
        auto *grid = new QGridLayout(tabLogin);
        grid->addWidget(lblUserName, 0, 0);
        grid->addWidget(edtID, 0, 1);
        grid->addWidget(lblExpandedID, 1, 1);
        grid->addWidget(lblPassword, 2, 0);
        grid->addWidget(edtPassword, 2, 1);
        auto *boxes = new QHBoxLayout;
        boxes->addWidget(chkHidePassword);
        boxes->addWidget(chkEncodePassword);
        boxes->addStretch();
        grid->addLayout(boxes, 3, 1);
        grid->addWidget(lblWebspaceName, 4, 0);
        grid->addWidget(edtWebspaceName, 4, 1);
        grid->addWidget(pnlSupport, 5, 0, 1, 2);
        grid->setColumnStretch(1, 1);
        grid->setRowStretch(6, 1);
    }

    // Page 3: publishing directory
    tabRemoteDir = Named(new QWidget, u"tabRemoteDir"_s);
    rbtRemoteDefault =
        Named(new QRadioButton(_("Let Zanvo detect the publishing directory"), tabRemoteDir),
              u"rbtRemoteDefault"_s);
    lblFTPRemoteHint = Named(new TDzHTMLText(tabRemoteDir), u"lblFTPRemoteHint"_s);
    lblFTPRemoteHint->setWordWrap(true);
    rbtRemoteManual =
        Named(new QRadioButton(_("Enter the publishing directory manually"), tabRemoteDir),
              u"rbtRemoteManual"_s);
    cbxRemoteDir = Named(new QComboBox(tabRemoteDir), u"cbxRemoteDir"_s);
    cbxRemoteDir->setEditable(true);
    cbxRemoteDir->setMaxVisibleItems(15);
    {
        auto *grid = new QGridLayout(tabRemoteDir);
        grid->addWidget(rbtRemoteDefault, 0, 0, 1, 2);
        grid->addWidget(lblFTPRemoteHint, 1, 1);
        grid->addWidget(rbtRemoteManual, 2, 0, 1, 2);
        grid->addWidget(cbxRemoteDir, 3, 1);
        grid->setColumnMinimumWidth(0, 20);
        grid->setColumnStretch(1, 1);
        grid->setRowStretch(4, 1);
    }

    // Page 4: the site's address and the PHP test
    tabWebURL = Named(new QWidget, u"tabWebURL"_s);
    cbxSSL = Named(new QComboBox(tabWebURL), u"cbxSSL"_s);
    cbxSSL->addItems({u"http://"_s, u"https://"_s});
    cbxSSL->setCurrentIndex(1);
    edtRemoteSite = Named(new QLineEdit(tabWebURL), u"edtRemoteSite"_s);
    lblSecureSite = LinkLabel(tabWebURL, u"lblSecureSite"_s, _("Secure site"));
    btnSSLHelp = MakeHelpImage(tabWebURL, u"btnSSLHelp"_s, u"lock"_s);
    lblPHPTest = Named(new QLabel(_("PHP support test"), tabWebURL), u"lblPHPTest"_s);
    lblPHPTest->setFont(bold);
    pgcIservCap = Named(new QStackedWidget(tabWebURL), u"pgcIservCap"_s);
    tabStartTest = Named(new QWidget, u"tabStartTest"_s);
    lylStartTestInfo = WrappedLabel({}, tabStartTest, u"lylStartTestInfo"_s);
    (new QVBoxLayout(tabStartTest))->addWidget(lylStartTestInfo);
    tabCheckMail = Named(new QWidget, u"tabCheckMail"_s);
    lylCheckMail = WrappedLabel({}, tabCheckMail, u"lylCheckMail"_s);
    rbtMailReceived =
        Named(new QRadioButton(_("YES, I have received the test message"), tabCheckMail),
              u"rbtMailReceived"_s);
    rbtNoMailReceived =
        Named(new QRadioButton(_("NO, I haven't received the test message"), tabCheckMail),
              u"rbtNoMailReceived"_s);
    {
        auto *column = new QVBoxLayout(tabCheckMail);
        column->addWidget(lylCheckMail);
        column->addWidget(rbtMailReceived);
        column->addWidget(rbtNoMailReceived);
    }
    tabOK = Named(new QWidget, u"tabOK"_s);
    lylOK = WrappedLabel({}, tabOK, u"lylOK"_s);
    (new QVBoxLayout(tabOK))->addWidget(lylOK);
    tabKO = Named(new QWidget, u"tabKO"_s);
    lylError = WrappedLabel({}, tabKO, u"lylError"_s);
    (new QVBoxLayout(tabKO))->addWidget(lylError);
    for (QWidget *page : {tabStartTest, tabCheckMail, tabOK, tabKO})
        pgcIservCap->addWidget(page);
    lylIServStatus = Named(new TDzHTMLText(tabWebURL), u"lylIServStatus"_s);
    lylIServStatus->setWordWrap(true);
    CreatePHPTestControls();
    {
        auto *column = new QVBoxLayout(tabWebURL);
        column->addWidget(new QLabel(_("URL of your website"), tabWebURL));
        auto *address = new QHBoxLayout;
        address->addWidget(cbxSSL);
        address->addWidget(edtRemoteSite, 1);
        column->addLayout(address);
        auto *secure = new QHBoxLayout;
        secure->addWidget(btnSSLHelp);
        secure->addSpacing(4);
        secure->addWidget(lblSecureSite);
        secure->addStretch();
        column->addLayout(secure);
        column->addSpacing(8);
        column->addWidget(lblPHPTest);
        column->addWidget(pgcIservCap);
        column->addWidget(lylIServStatus);
        column->addStretch();
    }

    // Completion page
    tabFullFTP = Named(new QWidget, u"tabFullFTP"_s);
    lylResume = Named(new TDzHTMLText(tabFullFTP), u"lylResume"_s);
    lylResume->setWordWrap(true);
    mmoPhpInfo = Named(new QPlainTextEdit(tabFullFTP), u"mmoPhpInfo"_s);
    mmoPhpInfo->setReadOnly(true);
    mmoPhpInfo->hide();
    {
        auto *column = new QVBoxLayout(tabFullFTP);
        auto *caption = new QLabel(_("Your FTP settings"), tabFullFTP);
        caption->setFont(bold);
        column->addWidget(caption);
        column->addWidget(lylResume);
        column->addWidget(mmoPhpInfo, 1);
        column->addStretch();
    }

    // Error page
    tabError = Named(new QWidget, u"tabError"_s);
    pgcError = Named(new QTabWidget(tabError), u"pgcError"_s);
    tabErrReport = Named(new QWidget, u"tabErrReport"_s);
    lblFTPErrorTitle = WrappedLabel({}, tabErrReport, u"lblFTPErrorTitle"_s);
    lblFTPErrorTitle->setFont(bold);
    lblFTPErrorTitle->setStyleSheet(u"color: #FF0000"_s);
    lylCausesAndSolutions = LinkLabel(tabErrReport, u"lylCausesAndSolutions"_s,
                                      _("View the possible causes & solutions"));
    lylOnlineHelp = LinkLabel(tabErrReport, u"lylOnlineHelp"_s,
                              _("Open the online help about publication problems"));
    lylViewServerResponse =
        LinkLabel(tabErrReport, u"lylViewServerResponse"_s, _("View the FTP server response"));
    lylSupport =
        LinkLabel(tabErrReport, u"lylSupport"_s, _("Send a message to the technical support"));
    {
        auto *column = new QVBoxLayout(tabErrReport);
        column->addWidget(lblFTPErrorTitle);
        column->addSpacing(8);
        column->addWidget(WrappedLabel(_("Before contacting us, please read CAREFULLY the advice "
                                         "available from these links :"),
                                       tabErrReport));
        column->addWidget(lylCausesAndSolutions);
        column->addWidget(lylOnlineHelp);
        column->addWidget(lylViewServerResponse);
        column->addSpacing(8);
        column->addWidget(
            WrappedLabel(_("And if the problem persists after having checked everything, then :"),
                         tabErrReport));
        column->addWidget(lylSupport);
        column->addStretch();
    }
    tabCausesAndSolutions = Named(new QWidget, u"tabCausesAndSolutions"_s);
    lblFTPError = WrappedLabel({}, tabCausesAndSolutions, u"lblFTPError"_s);
    imgHostAccount = Named(new QLabel(tabCausesAndSolutions), u"imgHostAccount"_s);
    imgHostAccount->setPixmap(ProgramIcon(u"account-circle-outline"_s).pixmap(20, 20));
    lylHostAccount = LinkLabel(tabCausesAndSolutions, u"lylHostAccount"_s,
                               _("Verify your FTP parameters from your host client account"));
    btnErrBack = Named(new QPushButton(_("Back"), tabCausesAndSolutions), u"btnErrBack"_s);
    {
        auto *column = new QVBoxLayout(tabCausesAndSolutions);
        column->addWidget(lblFTPError);
        auto *account = new QHBoxLayout;
        account->addWidget(imgHostAccount);
        account->addWidget(lylHostAccount, 1);
        column->addLayout(account);
        column->addStretch();
        column->addWidget(btnErrBack, 0, Qt::AlignLeft);
    }
    tabServerResponse = Named(new QWidget, u"tabServerResponse"_s);
    mmoFTPReport = Named(new QPlainTextEdit(tabServerResponse), u"mmoFTPReport"_s);
    mmoFTPReport->setReadOnly(true);
    (new QVBoxLayout(tabServerResponse))->addWidget(mmoFTPReport);
    pgcError->addTab(tabErrReport, _("Error report"));
    // A single "&" in a tab title marks a shortcut key; the doubled one shows as one "&".
    pgcError->addTab(tabCausesAndSolutions, _("Possible causes && solutions"));
    pgcError->addTab(tabServerResponse, _("FTP server response"));
    (new QVBoxLayout(tabError))->addWidget(pgcError);

    // The stack takes ownership of the pages here. RunCheck remembers a page by its index in this
    // stack, and btnPrevClick turns the index back into the page.
    for (QWidget *page : {tabHost, tabLogin, tabRemoteDir, tabWebURL, tabFullFTP, tabError})
        PageControl->addWidget(page);

    {
        auto *head = new QGridLayout;
        head->addWidget(imgStep, 0, 0, 2, 1, Qt::AlignTop);
        head->addWidget(lblStepTitle, 0, 1);
        head->addWidget(lblHelp, 1, 1);
        head->setColumnStretch(1, 1);
        auto *links = new QHBoxLayout;
        links->addWidget(lylUrl1);
        links->addStretch();
        links->addWidget(lylUrl2);
        auto *buttons = new QHBoxLayout;
        buttons->addWidget(btnHelp);
        buttons->addStretch();
        buttons->addWidget(btnPrev);
        buttons->addWidget(btnNext);
        buttons->addWidget(btnOK);
        buttons->addSpacing(8);
        buttons->addWidget(btnCancel);
        auto *layout = new QVBoxLayout(this);
        layout->addLayout(head);
        layout->addSpacing(6);
        layout->addWidget(PageControl, 1);
        layout->addWidget(lblStatus);
        layout->addWidget(sepLinks);
        layout->addLayout(links);
        layout->addLayout(buttons);
    }

    // Wiring
    connect(btnNext, &QPushButton::clicked, this, [this] { btnNextClick(); });
    connect(btnPrev, &QPushButton::clicked, this, [this] { btnPrevClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnHelp, &QPushButton::clicked, this, [this] { btnHelpClick(); });
    // clicked and not toggled, so that checking a radio from code, as LoadHostSettings does,
    // doesn't reload the host's values.
    for (QRadioButton *radio : {rbtHostPreset, rbtHostManual, rbtHostQuorel})
        connect(radio, &QRadioButton::clicked, this, [this, radio] { rbtHostClick(radio); });
    // This signal also comes when code changes the selection. SelectHostEntry therefore sets
    // FUpdating, and FillHostList blocks the signals of the box.
    connect(cbxWebHost, &QComboBox::currentIndexChanged, this, [this] { cbxWebHostChange(); });
    connect(lylUpdateHosts, &QLabel::linkActivated, this, [this] { btnUpdateHostsClick(); });
    connect(edtFTPServer, &QLineEdit::textChanged, this, [this] { edtFTPServerChange(); });
    connect(edtID, &QLineEdit::textChanged, this, [this] { OnIdOrPasswordChange(); });
    connect(edtPassword, &QLineEdit::textChanged, this, [this] { OnIdOrPasswordChange(); });
    connect(edtWebspaceName, &QLineEdit::textChanged, this, [this] { edtWebspaceNameChange(); });
    connect(chkHidePassword, &QCheckBox::clicked, this, [this] { chkHidePasswordClick(); });
    connect(btnHostAccount, &QPushButton::clicked, this,
            [this] { OpenUrl(AddURLScheme(SelectedPreset().activate, false)); });
    connect(lylHostAccount, &QLabel::linkActivated, this,
            [this] { OpenUrl(AddURLScheme(SelectedPreset().activate, false)); });
    // One switch toggles two buttons, the one going off and the one going on. Acting on the second
    // alone makes rbtRemoteClick run once.
    for (QRadioButton *radio : {rbtRemoteDefault, rbtRemoteManual})
        connect(radio, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                rbtRemoteClick();
        });
    connect(edtRemoteSite, &QLineEdit::textChanged, this, [this] { edtRemoteSiteChange(); });
    connect(btnSSLHelp, &QToolButton::clicked, this, [this] { btnSSLHelpClick(); });
    connect(lblSecureSite, &QLabel::linkActivated, this, [this] { btnSSLHelpClick(); });
    connect(lylCausesAndSolutions, &QLabel::linkActivated, this,
            [this] { pgcError->setCurrentWidget(tabCausesAndSolutions); });
    connect(lylViewServerResponse, &QLabel::linkActivated, this,
            [this] { pgcError->setCurrentWidget(tabServerResponse); });
    connect(lylOnlineHelp, &QLabel::linkActivated, this, [this] { btnHelpClick(); });
    connect(btnErrBack, &QPushButton::clicked, this,
            [this] { pgcError->setCurrentWidget(tabErrReport); });
    connect(lylSupport, &QLabel::linkActivated, this, [this] { lylSupportClick(); });
    connect(lylUrl1, &QLabel::linkActivated, this,
            [this] { OpenUrl(lylUrl1->property("url").toString()); });
    connect(lylUrl2, &QLabel::linkActivated, this,
            [this] { OpenUrl(lylUrl2->property("url").toString()); });

    FormCreate();
    AfterConstruction();
    resize(640, 520);
}

// Prepares the site and the first page, after all signals are connected. Ctrl and Shift held
// together drop the stored host element. That must happen before LoadHostSettings, which would
// otherwise fill the pages from the old values.
void TQxDialogHost::FormCreate()
{
    const Qt::KeyboardModifiers keys = FSeams.keys();
    if ((keys & Qt::ControlModifier) && (keys & Qt::ShiftModifier)) {
        // A fresh start: the whole host element goes, before anything is read from it.
        TXMLTag *base = QxSettings::SiteBase(FSite);
        if (TXMLTag *host = base ? base->FindTag(TQxSite::kRowHostFTPServer.Element) : nullptr)
            TXMLTag::Remove(host);
        FSite.SetModified(true);
    }
    FMsg = MakeHostMessages();
    // Earlier versions remembered passwords in this side file; none is kept any more.
    TProgramServices &services = ProgramServices();
    for (const QString &folder : {services.WritableDataDir(), services.DataDir()})
        QFile::remove(folder + u"hostscustom.ini"_s);
    PageControl->setCurrentWidget(tabHost);
    LoadHostSettings();
    PageControlChange();
    // Decides whether the site had a host before the wizard opened. A custom name proves nothing
    // by itself, so the server takes its place: custom with an empty server counts as not defined.
    // btnNextClick uses the result to leave out the PHP test for a new site on a preset known to
    // have PHP and mail.
    QString name = QxSettings::GetOr(FSite, TQxSite::kRowHostName,
                                     WebHostSetting(u"HostName"_s, _("<Customize>")));
    if (IsCustomHostName(name))
        name = FSite.HostFTPServer();
    FHostAlreadydefined = !name.isEmpty();
    FUpdatingEmailAccount = false;
}

// Fills all pages from the site, with the program's settings as fallback. It runs when the wizard
// opens and again after the host list was updated. The two guards keep the handlers from treating
// this filling as typing. The order counts: the list before the selection, the selection before
// the preset, and ID and login before RefreshHostControls, which shows them.
void TQxDialogHost::LoadHostSettings()
{
    QScopedValueRollback updating(FUpdating, true);
    QScopedValueRollback autoComplete(FUpdatingAutoComplete, true);
    nbPHPTests = 0;
    FActivateInfoText = _("<b>%s</b> requires that you first activate your personal web space "
                          "manually to be able to use it. To modify or verify the status of your "
                          "web space, click on the button below:");
    FillHostList();
    FHostPresetSSL = false;
    FHostPresetFTPMode = 0;

    const QString hostName =
        QxSettings::GetOr(FSite, TQxSite::kRowHostName, WebHostSetting(u"HostName"_s));
    if (hostName == kMakerServiceName) {
        rbtHostQuorel->setChecked(true);
    } else if (!IsCustomHostName(hostName)) {
        rbtHostPreset->setChecked(true);
        // A stored host that is not in the list leaves the box without a selection. LoadHostPreset
        // then returns early, and RefreshHostControls further down picks the default entry.
        SelectHostEntry(hostName);
        if (cbxWebHost->currentIndex() >= 0) {
            const THostPreset preset = SelectedPreset();
            FHostPresetSSL = preset.ssl;
            FHostPresetFTPMode = preset.ftpMode;
        }
    } else {
        rbtHostManual->setChecked(true);
    }
    (FHostPresetFTPMode == 1   ? chkTLS
     : FHostPresetFTPMode == 2 ? chkSSH
                               : chkFTP)
        ->setChecked(true);
    ApplyHostKind();

    // The status is built in steps, each taking the one before as input: never activated, then
    // what the preset says about PHP, then what the site has stored about PHP and mail. Resetting
    // it first keeps an earlier run from showing through after a list update.
    FIServStatus = issNeverActivated;
    LoadHostPreset();
    FIServStatus =
        StatusFromSite(FIServStatus, FSite.GetIServCap(u"php"_s), FSite.GetIServCap(u"phpmail"_s));

    FExpandedServer = FSite.HostFTPServer();
    if (hostName == _("<Customize>") || hostName.startsWith(u"<Person"_s))
        edtFTPServer->setText(FExpandedServer);
    SplitHostAndDirInto(true);

    edtID->setText(QxSettings::GetOr(FSite, TQxSite::kRowHostID, WebHostSetting(u"ID"_s)));
    edtPassword->setText(FSite.HostPassword().trimmed());
    // Falls back from the site's login to the program's and then to the ID just loaded, so edtID
    // has to be filled before this line.
    FExpandedLogin =
        QxSettings::GetOr(FSite, TQxSite::kRowHostLogin, WebHostSetting(u"LOGIN"_s, edtID->text()))
            .trimmed();
    RefreshHostControls(true);

    edtRemoteSite->setText(FSite.RemoteSite());
    // For a chosen preset the scheme and the protocol come from the preset, otherwise from the
    // site. In the protocol number 1 selects FTPS, 2 selects SFTP and other values select plain
    // FTP.
    const bool preset = rbtHostPreset->isChecked() && cbxWebHost->currentIndex() >= 0;
    cbxSSL->setCurrentIndex((preset ? FHostPresetSSL : FSite.UseSSL()) ? 1 : 0);

    const int mode =
        preset ? FHostPresetFTPMode : QxSettings::Get(FSite, TQxSite::kRowHostFTPServerMode);
    (mode == 1 ? chkTLS : mode == 2 ? chkSSH : chkFTP)->setChecked(true);

    FXFiles = RemoveTextMarkers(
        QxSettings::GetOr(FSite, TQxSite::kRowHostXFiles, WebHostSetting(u"XFiles"_s)));
    FPassiveFTP = true;

    chkHidePassword->setChecked(FSite.HostHidePasswords());
    // Called by hand because setChecked() doesn't emit clicked.
    chkHidePasswordClick();
    // A preset says whether its server wants the password encoded; a server typed by hand keeps
    // the user's choice.
    if (!preset || rbtHostManual->isChecked())
        chkEncodePassword->setChecked(QxSettings::Get(FSite, TQxSite::kRowHostEncodePassword));

    // The accepted fingerprints belong to one server, so the two fields are kept as a pair. When
    // the user changes the server, the comparison with FTrustServer fails and the fingerprints are
    // not used for the new one.
    FTrusted = FSite.HostTrustedIdentities().split(u' ', Qt::SkipEmptyParts);
    FTrustServer = SplitHostAndDir(FSite.HostFTPServer()).server.trimmed();
    RefreshPHPTestPage();
    FillEmailAccounts();
}

// Refills the box from the host list file. The shown text may carry the country, so the plain name
// is stored as item data, and SelectHostEntry and SelectedEntry work with that data and not with
// the text.
void TQxDialogHost::FillHostList()
{
    QSignalBlocker block(cbxWebHost);
    cbxWebHost->clear();
    TMemIniFile hosts(ProgramServices().MakerFileName(u"hosts13.ini"_s));
    const QIcon php = ProgramIcon(u"language-php"_s);
    for (const QString &name : ::FillHostList(hosts)) {
        const THostPreset preset = ReadHostPreset(hosts, name);
        const QString country = preset.country.isEmpty()
                                    ? QString()
                                    : GetCountryStateName(preset.country, GetUILanguageID(), false);
        const bool phpYes = TQxSite::GetHostIServCap(name, u"php"_s) == icvYes;
        cbxWebHost->addItem(phpYes ? php : QIcon(), HostEntryText(name, country), name);
    }
    // Adding the first item to an empty box selects it. Going back to -1 keeps "nothing chosen"
    // apart from "first host chosen".
    cbxWebHost->setCurrentIndex(-1);
}

// Selects a host by its plain name; an empty or unknown name gives -1, no selection. FUpdating
// makes cbxWebHostChange ignore the signal for a valid entry, so the caller must load the preset
// itself.
void TQxDialogHost::SelectHostEntry(const QString &name)
{
    const int index = name.isEmpty() ? -1 : cbxWebHost->findData(name);
    QScopedValueRollback updating(FUpdating, true);
    cbxWebHost->setCurrentIndex(index);
}

QString TQxDialogHost::SelectedEntry() const
{
    return cbxWebHost->currentIndex() < 0 ? QString() : cbxWebHost->currentData().toString();
}

// Reads the host list file anew on each call, so callers that need several values keep the result.
// Without a selection it returns an empty preset, whose texts can be tested like those of any
// other.
THostPreset TQxDialogHost::SelectedPreset() const
{
    const QString name = SelectedEntry();
    if (name.isEmpty())
        return {};
    TMemIniFile hosts(ProgramServices().MakerFileName(u"hosts13.ini"_s));
    return ReadHostPreset(hosts, name);
}

// The name to be stored for the present choice. The custom configuration gives its translated
// caption, and a preset without a selection gives an empty text.
QString TQxDialogHost::CurrentHostName() const
{
    if (rbtHostQuorel->isChecked())
        return kMakerServiceName;
    if (rbtHostManual->isChecked())
        return _("<Customize>");
    return SelectedEntry();
}

bool TQxDialogHost::IsCustom() const
{
    return rbtHostManual->isChecked();
}

// Reads the radio buttons, which also carry the user's choice in the custom configuration: FTPS
// gives 1, SFTP gives 2, plain FTP gives 0. RefreshHostControls and LoadHostSettings use the same
// numbers the other way round.
int TQxDialogHost::PresetFTPMode() const
{
    return chkTLS->isChecked() ? 1 : chkSSH->isChecked() ? 2 : 0;
}

void TQxDialogHost::SetBold(QRadioButton *button, bool bold)
{
    QFont font = button->font();
    font.setBold(bold);
    button->setFont(font);
}

// The list can be used only with a preset, the server field and the protocols only with the custom
// configuration. The hidden third choice switches both groups off.
void TQxDialogHost::ApplyHostKind()
{
    for (QRadioButton *radio : {rbtHostPreset, rbtHostManual, rbtHostQuorel})
        SetBold(radio, radio->isChecked());
    cbxWebHost->setEnabled(rbtHostPreset->isChecked());
    for (QWidget *w : {static_cast<QWidget *>(edtFTPServer), static_cast<QWidget *>(chkFTP),
                       static_cast<QWidget *>(chkTLS), static_cast<QWidget *>(chkSSH)})
        w->setEnabled(rbtHostManual->isChecked());
}

void TQxDialogHost::rbtHostClick(QRadioButton *Sender)
{
    // A click on the checked radio reaches here while it is still being toggled.
    Sender->setChecked(true);
    ApplyHostKind();
    cbxWebHostChange();
    PageControlChange();
}

// Loads the values of the newly chosen host. Without a selection it takes the default entry for
// the interface language, or turns to the custom configuration when there is none. That branch
// ignores FUpdating on purpose of the flow: LoadHostSettings reaches it through
// RefreshHostControls while the flag is set. With a valid entry and the flag set, the change came
// from code and is skipped.
void TQxDialogHost::cbxWebHostChange()
{
    if (cbxWebHost->currentIndex() < 0) {
        TMemIniFile hosts(ProgramServices().MakerFileName(u"hosts13.ini"_s));
        const QString entry = DefaultHostEntry(::FillHostList(hosts), GetUILanguage());
        if (entry.isEmpty()) {
            rbtHostPreset->setChecked(false);
            rbtHostManual->setChecked(true);
            ApplyHostKind();
            return;
        }
        SelectHostEntry(entry);
    } else if (FUpdating) {
        return;
    }
    // The earlier test result belongs to the previous host, so it is adjusted before
    // LoadHostPreset applies what the new preset says.
    FIServStatus = StatusAfterHostChange(FIServStatus);
    QScopedValueRollback updating(FUpdating, true);
    LoadHostPreset();
    ExpandHostFields();
    RefreshHostControls(true);
}

// Loads the templates of the chosen host and its note about PHP; the ID is filled in later by
// ExpandHostFields. FLogin starts as "[ID]", so a host without a login rule of its own in this
// method keeps the plain template. Without a selection it stops early and leaves the other
// templates as they were.
void TQxDialogHost::LoadHostPreset()
{
    FLogin = u"[ID]"_s;
    if (rbtHostQuorel->isChecked())
        FIServStatus = issActivated;
    if (cbxWebHost->currentIndex() < 0)
        return;
    const QString name = SelectedEntry();
    const TIServCapValue php = TQxSite::GetHostIServCap(name, u"php"_s);
    if (!IsCustom()) {
        FIServStatus = StatusFromPreset(FIServStatus, php);
        const THostPreset preset = SelectedPreset();
        FHost = preset.ftp;
        FRemoteSite = preset.site;
        FLogin = preset.login;
        FPassiveTemplate = preset.passive;
    } else {
        // No server is remembered for the custom configuration: the user types it.
        FHost.clear();
        FRemoteSite.clear();
        FPassiveTemplate = true;
    }
    imgISAll->setVisible(php == icvYes);
    // The capability has three values. "Unknown" gets its own text, because it asks for a test and
    // must not read like a refusal.
    if (php == icvYes)
        lblISStatus->setText(TQxSite::GetHostIServCap(name, u"phpmail"_s) == icvYes
                                 ? _("This provider may support all i-Services features of Zanvo.")
                                 : _("This provider may support some i-Services features of "
                                     "Zanvo."));
    else if (php == icvNo)
        lblISStatus->setText(_("This provider may NOT support the i-Services features of Zanvo."));
    else
        lblISStatus->setText(_("You have to run a test to verify if this provider supports the "
                               "i-Services features of Zanvo."));
}

// Turns the templates into the values used for connecting and saving; it must run after every
// change of host, ID or webspace name. An empty FHost or FRemoteSite means there is no template,
// and then the present server or site address stays. The server is expanded before the split,
// because the directory is part of the expanded text.
void TQxDialogHost::ExpandHostFields()
{
    QScopedValueRollback updating(FUpdating, true);
    const QString id = edtID->text();
    if (!FHost.isEmpty())
        FExpandedServer = ExpandIdTemplate(FHost, id);
    if (IsCustom())
        edtFTPServer->setText(FExpandedServer);
    SplitHostAndDirInto(true);
    if (!FRemoteSite.isEmpty())
        ApplyExpandRemoteSite();
    FPassiveFTP = FPassiveTemplate;
    FExpandedLogin = ExpandLogin(FLogin, id);
}

void TQxDialogHost::ApplyExpandRemoteSite()
{
    // Without the flag edtRemoteSiteChange would take the new address for typing and change the
    // status of the PHP test.
    QScopedValueRollback updating(FUpdating, true);
    edtRemoteSite->setText(ExpandRemoteSite(FRemoteSite, edtID->text(), edtWebspaceName->text(),
                                            IsSubdomainHost(IsCustom(), SelectedPreset())));
}

// Moves a directory written behind the server name into the directory box. Without one, clear
// decides: true empties the box, because a directory of the previous host must not stay; false
// keeps what is there, as Next on the first page needs it.
void TQxDialogHost::SplitHostAndDirInto(bool clear)
{
    const TServerAndDir split = SplitHostAndDir(FExpandedServer);
    if (split.hasDir) {
        cbxRemoteDir->setEditText(split.dir);
        FExpandedServer = split.server;
        QScopedValueRollback updating(FUpdating, true);
        edtFTPServer->setText(split.server);
    } else if (clear) {
        cbxRemoteDir->setEditText(QString());
    }
}

// Brings captions, links and preset values in line with the chosen host. webspacePart is false
// while the user types an ID, password or server, since that part reloads the webspace name from
// the settings and would overwrite the field.
void TQxDialogHost::RefreshHostControls(bool webspacePart)
{
    // Without a choice the default entry is taken, or the custom configuration without a list.
    if (cbxWebHost->currentIndex() < 0 && rbtHostPreset->isChecked())
        cbxWebHostChange();
    const bool preset = !IsCustom() && cbxWebHost->currentIndex() >= 0;
    const THostPreset host = preset ? SelectedPreset() : THostPreset{};
    const QString name = CurrentHostName();
    // A preset overrides protocol, password encoding and scheme each time this runs. For a custom
    // host these controls keep the user's choice.
    if (preset) {
        FHostPresetSSL = host.ssl;
        FHostPresetFTPMode = host.ftpMode;
        (host.ftpMode == 1 ? chkTLS : host.ftpMode == 2 ? chkSSH : chkFTP)->setChecked(true);
        chkEncodePassword->setChecked(host.encodePassword);
        cbxSSL->setCurrentIndex(host.ssl ? 1 : 0);
    }
    // The preset knows whether its server wants the password encoded.
    chkEncodePassword->setEnabled(!preset);

    lylUrl1->setToolTip(QString());
    if (preset && !host.activate.isEmpty()) {
        // replace() changes the text in place. Working on a copy keeps the "%s" in
        // FActivateInfoText for the next host.
        QString info = FActivateInfoText;
        lblActivateInfo->setText(info.replace(u"%s"_s, name.toHtmlEscaped()));
        pnlSupport->show();
    } else {
        pnlSupport->hide();
    }
    lblUserName->setText(IsCustom() ? _("Your FTP username")
                                    : QString(_("Your %s username")).replace(u"%s"_s, name));
    // The login the server will get is shown only when it differs from the typed ID; repeating the
    // same text would tell the user nothing.
    if (preset && FExpandedLogin != edtID->text() && !edtID->text().isEmpty()) {
        lblExpandedID->setText(
            QString(_("(Zanvo will expand it as %s)")).replace(u"%s"_s, FExpandedLogin));
        lblExpandedID->show();
    } else {
        lblExpandedID->hide();
    }
    const auto link = [](QLabel *label, bool shown, const QString &caption, const QString &url) {
        label->setVisible(shown);
        if (shown) {
            label->setText(u"<a href=\"#\">"_s + caption.toHtmlEscaped() + u"</a>"_s);
            label->setProperty("url", AddURLScheme(url, false));
        }
    };
    link(lylUrl2, preset && !host.support.isEmpty(),
         QString(_("%s online help...")).replace(u"%s"_s, name), host.support);
    link(lylUrl1, preset && !host.web.isEmpty(),
         QString(_("%s home page...")).replace(u"%s"_s, name), host.web);
    // isHidden() looks at each label's own state. isVisible() would be false for both while the
    // dialog itself is not shown yet, and this method already runs from the constructor.
    sepLinks->setVisible(!lylUrl1->isHidden() || !lylUrl2->isHidden());

    if (webspacePart) {
        QScopedValueRollback autoComplete(FUpdatingAutoComplete, true);
        FAutoCompleteWebspaceName = false;
        bool shown = false;
        if (!IsCustom()) {
            shown = IsSubdomainHost(false, host);
            edtWebspaceName->setText(CopyBeforeAt(QxSettings::GetOr(
                FSite, TQxSite::kRowHostSubdomain, WebHostSetting(u"Subdomain"_s))));
            if (shown)
                FAutoCompleteWebspaceName =
                    edtWebspaceName->text().isEmpty() || edtWebspaceName->text() == edtID->text();
            if (edtWebspaceName->text().isEmpty())
                edtWebspaceName->setText(CopyBeforeAt(edtID->text()));
        }
        lblWebspaceName->setVisible(shown);
        edtWebspaceName->setVisible(shown);
    }
}

void TQxDialogHost::edtFTPServerChange()
{
    if (FUpdating)
        return;
    FHost = ReplaceFirst(edtFTPServer->text(), u"ftp://"_s, QString(), Qt::CaseInsensitive);
    FExpandedServer = FHost;
    RefreshHostControls(false);
    btnNext->setEnabled(!edtFTPServer->text().trimmed().isEmpty());
}

// Recomputes everything that depends on the ID. Changes made while the first page shows are
// ignored, as they come from loading and not from typing. Next is enabled only while
// IsLoginComplete accepts ID and password.
void TQxDialogHost::OnIdOrPasswordChange()
{
    if (FUpdating || PageControl->currentWidget() == tabHost)
        return;
    if (FAutoCompleteWebspaceName) {
        QScopedValueRollback autoComplete(FUpdatingAutoComplete, true);
        edtWebspaceName->setText(CopyBeforeAt(edtID->text()));
    } else if (edtWebspaceName->text() == edtID->text()) {
        // When the ID is typed until it equals the webspace name, the two are coupled again, and
        // the next change of the ID carries the name along.
        FAutoCompleteWebspaceName = true;
    }
    ExpandHostFields();
    RefreshHostControls(false);
    btnNext->setEnabled(IsLoginComplete(edtID->text(), edtPassword->text()));
}

// Handles a webspace name typed by the user. The coupling to the ID goes off as soon as the two
// differ. FUpdatingAutoComplete is a flag of its own, because the name is also filled by code at
// times when FUpdating is not set.
void TQxDialogHost::edtWebspaceNameChange()
{
    if (FUpdatingAutoComplete)
        return;
    FIServStatus = StatusAfterEdit(FIServStatus);
    FAutoCompleteWebspaceName = edtWebspaceName->text() == edtID->text();
    ExpandHostFields();
}

void TQxDialogHost::edtRemoteSiteChange()
{
    if (FUpdating)
        return;
    FIServStatus = StatusAfterEdit(FIServStatus);
    RefreshPHPTestPage();
    QScopedValueRollback updatingAccount(FUpdatingEmailAccount, true);
    cbxEmailAccountChange();
}

// Switches between the detected and the typed directory. The box is hidden in detect mode but
// still gets the detected folder, because CheckRemoteDir and btnOKClick read its text in both
// modes. Under FUpdating, as after the login check, the status of the PHP test stays as it is.
void TQxDialogHost::rbtRemoteClick()
{
    const bool detect = rbtRemoteDefault->isChecked();
    SetBold(rbtRemoteDefault, detect);
    SetBold(rbtRemoteManual, !detect);
    lblFTPRemoteHint->setVisible(detect);
    cbxRemoteDir->setVisible(!detect);
    if (detect)
        cbxRemoteDir->setEditText(FFTPRemoteHint);
    if (!FUpdating)
        FIServStatus = StatusAfterEdit(FIServStatus);
}

void TQxDialogHost::chkHidePasswordClick()
{
    QScopedValueRollback updating(FUpdating, true);
    edtPassword->setEchoMode(chkHidePassword->isChecked() ? QLineEdit::Password
                                                          : QLineEdit::Normal);
    // Stored in the site at once and not only when the wizard finishes.
    QxSettings::Set(FSite, TQxSite::kRowHostHidePassword, chkHidePassword->isChecked());
}

void TQxDialogHost::btnSSLHelpClick()
{
    ShowMessageEx(mtInformation,
                  ReplaceFirst(_("Only use the SSL option if a certificate is installed on your "
                                 "hosting (you have to contact your web host for this)"),
                               u"SSL"_s, u"HTTPS"_s),
                  smeHelp, QString(), GetWebLinkURL(kSecureSiteHelpLink));
}

void TQxDialogHost::btnHelpClick()
{
    OpenUrl(GetWebLinkURL(kPublishHelpLink));
}

void TQxDialogHost::OpenUrl(const QString &address)
{
    if (!address.isEmpty())
        FSeams.openUrl(address);
}

// Changing the page of the stack doesn't update title, help and buttons by itself. Code that calls
// setCurrentWidget directly has to call PageControlChange afterwards.
void TQxDialogHost::ShowPage(QWidget *page)
{
    PageControl->setCurrentWidget(page);
    PageControlChange();
}

void TQxDialogHost::PageControlChange()
{
    struct TPageInfo
    {
        QWidget *page;
        QString title, icon, help;
    };
    const TPageInfo pages[] = {
        {tabHost, _("Step 1/5 - Host selection"), u"cloud-upload-outline"_s,
         _("Check if your hosting service is in the pre-configured list. If not, enter the FTP "
           "server address given by your web hosting service. If you don't know your FTP "
           "address, contact your hosting customer service.")},
        {tabLogin, _("Step 2/5 - User identification"), u"account-circle-outline"_s,
         _("FTP Username and password are case sensitive. If you don't know your FTP username "
           "and password, please contact your web hosting customer service.")},
        {tabRemoteDir, _("Step 3/5 - Publishing directory"), u"folder-outline"_s,
         _("Depending on your hosting service, your website may need to be published in a "
           "special directory of your FTP server, like /www or /public_html. Zanvo will try to "
           "detect this, but it is recommended to contact your hosting customer service to "
           "verify the name of this directory.")},
        {tabWebURL, _("Step 4/5 - Website configuration"), u"web"_s,
         _("Zanvo need to know the URL of your website once published. If you don't know this "
           "URL, contact your hosting customer service.")},
        {tabFullFTP, _("Configuration completed successfully !"), u"check-bold"_s,
         _("Zanvo is now ready to publish your website. Since most of these settings have been "
           "verified by Zanvo, you should be able to publish your website to your host space. If "
           "you encounter some problems, please contact our technical support. Click the Finish "
           "button to save these settings.")},
        {tabError, _("An error has occurred..."), u"alert-outline"_s,
         _("Zanvo encountered some errors while testing some parameters of your connection. Read "
           "below for a detailed report, possible causes and solutions.")},
    };
    QWidget *current = PageControl->currentWidget();
    for (const TPageInfo &info : pages)
        if (info.page == current) {
            lblStepTitle->setText(info.title);
            lblHelp->setText(info.help);
            imgStep->setPixmap(ProgramIcon(info.icon).pixmap(40, 40));
        }
    // The first page has no way back and the error page no way forward. GoToPHPTestStep depends on
    // the hidden Next button to notice a failed check.
    btnPrev->setVisible(current != tabHost);
    btnNext->setVisible(current != tabError);
    btnNext->setText(current == tabFullFTP ? _("Finish") : _("Next >"));
    if (current == tabHost)
        btnNext->setEnabled(true);
    else if (current == tabLogin)
        btnNext->setEnabled(IsLoginComplete(edtID->text(), edtPassword->text()));
    else
        btnNext->setEnabled(true);
    if (current == tabError) {
        pgcError->setCurrentWidget(tabErrReport);
        QApplication::processEvents();
    }
}

// The events are processed here so that the text is painted before the caller starts its test,
// which keeps the window busy until it returns.
void TQxDialogHost::ShowStatus(const QString &text)
{
    lblStatus->setText(text);
    lblStatus->show();
    QApplication::processEvents();
}

void TQxDialogHost::HideStatus()
{
    lblStatus->hide();
}

bool TQxDialogHost::IsPresetPhpMailYes() const
{
    return !IsCustom() && cbxWebHost->currentIndex() >= 0 &&
           TQxSite::GetHostIServCap(SelectedEntry(), u"phpmail"_s) == icvYes;
}

// FHost is compared before its ID is filled in, as the list file stores it. An empty entry in the
// file matches nothing; without that test an empty FHost would count as the free server.
bool TQxDialogHost::IsFreeServer() const
{
    TMemIniFile hosts(ProgramServices().MakerFileName(u"hosts13.ini"_s));
    const QString free = hosts.ReadString(u"Free"_s, u"FTP"_s, QString());
    return !free.isEmpty() && FHost == free;
}

// Handles Next with one branch per page. A branch either moves to the following page, leads to the
// error page after a failed connection test, or returns and leaves the user where he is. On the
// summary page the button finishes the wizard.
void TQxDialogHost::btnNextClick()
{
    QWidget *page = PageControl->currentWidget();
    if (page == tabHost) {
        if (IsCustom())
            SplitHostAndDirInto(false);
        ShowStatus(_("Checking FTP server response.."));
        HideStatus();
        ShowPage(tabLogin);
        return;
    }
    if (page == tabLogin) {
        // isVisibleTo() tells whether the field belongs to this host even while the dialog is not
        // on screen, which is the case when GoToPHPTestStep presses Next before the dialog is
        // shown.
        if (edtWebspaceName->isVisibleTo(tabLogin) &&
            (edtWebspaceName->text().trimmed().isEmpty() ||
             edtWebspaceName->text().contains(u'@'))) {
            Warn(_("Please enter your webspace name."));
            edtWebspaceName->setFocus();
            return;
        }
        bool ok = false;
        {
            QScopedValueRollback updating(FUpdating, true);
            // The site address is built anew only when the webspace name follows the ID or no
            // subdomain is stored. In other cases an address the user changed earlier would be
            // lost.
            if (!FRemoteSite.isEmpty() &&
                (FAutoCompleteWebspaceName || QxSettings::GetOr(FSite, TQxSite::kRowHostSubdomain,
                                                                WebHostSetting(u"Subdomain"_s))
                                                  .isEmpty()))
                ApplyExpandRemoteSite();
            ShowStatus(_("Checking user identification.."));
            ok = CheckLogin(PageControl->indexOf(tabLogin));
            HideStatus();
            if (ok) {
                if (!FFTPRemoteHint.isEmpty()) {
                    lblFTPRemoteHint->SetText(
                        QString(_("Zanvo has detected that your website should be published to "
                                  "the <b>%s</b> directory of your FTP server"))
                            .replace(u"%s"_s, FFTPRemoteHint.toHtmlEscaped()));
                    if (cbxRemoteDir->currentText().trimmed().isEmpty())
                        cbxRemoteDir->setEditText(FFTPRemoteHint);
                } else {
                    QString text = _("<font color=\"red\">Zanvo hasn't detected any standard "
                                     "publishing directory, it will publish your website to the "
                                     "default directory of your FTP server.</font>");
                    // The translated text carries an HTML font tag, while this label is given its
                    // colours as <fc:> tags like the other texts here. Opening and closing tag are
                    // exchanged one after the other.
                    text = ReplaceFirst(text, u"<font color=\"red\">"_s, u"<fc:#FF0000>"_s);
                    lblFTPRemoteHint->SetText(ReplaceFirst(text, u"</font>"_s, u"</fc>"_s));
                }
                // With "/www" detected and "/www" in the box, the automatic choice is checked;
                // with "/shop" in the box, the manual one, so the user's folder is kept. Nothing
                // detected and an empty box also count as equal.
                if (cbxRemoteDir->currentText().trimmed() == FFTPRemoteHint)
                    rbtRemoteDefault->setChecked(true);
                else
                    rbtRemoteManual->setChecked(true);
                // Called directly because setChecked() emits no toggled when the button was
                // already checked, and the box would then keep an outdated folder.
                rbtRemoteClick();
                PageControl->setCurrentWidget(tabRemoteDir);
            } else {
                PageControl->setCurrentWidget(tabError);
            }
        }
        PageControlChange();
        return;
    }
    if (page == tabRemoteDir) {
        ShowStatus(_("Checking publishing directory.."));
        const bool ok = CheckRemoteDir(PageControl->indexOf(tabRemoteDir));
        HideStatus();
        // A site that had no host before and now uses a preset known for PHP and mail needs no
        // test, so the controls are hidden. The check on the next page is told about this through
        // testVisible.
        const bool knownPresetWithMail =
            !FHostAlreadydefined && !IsCustom() && cbxWebHost->currentIndex() >= 0 &&
            TQxSite::GetHostIServCap(SelectedEntry(), u"php"_s) == icvYes &&
            TQxSite::GetHostIServCap(SelectedEntry(), u"phpmail"_s) == icvYes;
        for (QWidget *w : {static_cast<QWidget *>(lblPHPTest), static_cast<QWidget *>(pgcIservCap),
                           static_cast<QWidget *>(lylIServStatus)})
            w->setVisible(!knownPresetWithMail);
        if (!ok) {
            ShowPage(tabError);
            return;
        }
        // The question comes only when three things meet: the login check found content in the
        // root, the chosen folder is the root itself, and FXFiles is blank. Any answer but OK
        // keeps the user on this page.
        if (!FFTPRemoteWarning.isEmpty() &&
            NormalizeRemoteDir(cbxRemoteDir->currentText(), true) == u"/"_s &&
            FXFiles.trimmed().isEmpty() &&
            ShowMessageEx(mtWarning, FFTPRemoteWarning.toHtmlEscaped().replace(CRLF, u"<br>"_s),
                          smeOKCancel) != mrOK)
            return;
        pgcIservCap->setCurrentWidget(tabStartTest);
        RefreshPHPTestPage();
        ShowPage(tabWebURL);
        return;
    }
    if (page == tabWebURL) {
        QString address = edtRemoteSite->text();
        const TSiteAddressCheck check = CheckSiteAddress(address);
        // CheckSiteAddress may tidy the address it is given. The tidied text goes back into the
        // field under FUpdating, because it is not a change by the user and must not alter the
        // test status.
        if (address != edtRemoteSite->text()) {
            QScopedValueRollback updating(FUpdating, true);
            edtRemoteSite->setText(address);
        }
        if (check == TSiteAddressCheck::HasAt) {
            QApplication::beep();
            Warn(_("The URL of your website can't contain the @ character, please enter a valid "
                   "URL or contact your host provider if you don't know what your URL is"));
            return;
        }
        if (check == TSiteAddressCheck::HasPageName) {
            QApplication::beep();
            ShowMessageEx(mtInformation,
                          _("Please enter the main URL of your website without any .html page "
                            "name."),
                          0);
            return;
        }
        // Collects all that the decision about the PHP test depends on and leaves the decision
        // itself to IServCheck, which gets no widgets. isHidden() is used for testVisible so that
        // the answer doesn't depend on the dialog being on screen.
        TIServCheckInput in;
        in.status = FIServStatus;
        in.testsStarted = nbPHPTests;
        in.presetPhpMailYes = IsPresetPhpMailYes();
        in.hostIsFreeServer = IsFreeServer();
        in.mailAnswerPending = pgcIservCap->currentWidget() == tabCheckMail &&
                               !rbtMailReceived->isChecked() && !rbtNoMailReceived->isChecked();
        const Qt::KeyboardModifiers keys = FSeams.keys();
        in.ctrlOrShift = (keys & (Qt::ControlModifier | Qt::ShiftModifier)) != 0;
        in.testVisible = !pgcIservCap->isHidden();
        const TIServCheck verdict = IServCheck(in, FMsg);
        // Pass and a question answered with Yes go on to the summary. Warn stays on the page, Ask
        // stays there after any other answer, and AskOrFirstPage then goes back to the host
        // selection.
        switch (verdict.kind) {
        case TIServCheckKind::Pass:
            break;
        case TIServCheckKind::Warn:
            Warn(verdict.text);
            return;
        case TIServCheckKind::Ask:
            if (qxMessageDlg(verdict.text, mtWarning, TQxMsgDlgButtons::YesNo) != mrYes)
                return;
            break;
        case TIServCheckKind::AskOrFirstPage:
            if (qxMessageDlg(verdict.text, mtWarning, TQxMsgDlgButtons::YesNo) != mrYes) {
                ShowPage(tabHost);
                return;
            }
            break;
        }
        BuildSummaryPage();
        ShowPage(tabFullFTP);
        return;
    }
    if (page == tabFullFTP)
        btnOKClick();
}

// Goes one page back. On the address page the first press only returns the test panel to its
// start, and the next one leaves the page. From the error page it goes to the page whose check
// failed, as recorded by RunCheck.
void TQxDialogHost::btnPrevClick()
{
    QWidget *page = PageControl->currentWidget();
    if (page == tabLogin)
        ShowPage(tabHost);
    else if (page == tabRemoteDir)
        ShowPage(tabLogin);
    else if (page == tabWebURL) {
        if (pgcIservCap->currentWidget() != tabStartTest)
            pgcIservCap->setCurrentWidget(tabStartTest);
        else
            ShowPage(tabRemoteDir);
    } else if (page == tabFullFTP)
        ShowPage(tabWebURL);
    else if (page == tabError)
        ShowPage(PageControl->widget(FErrorReturnPage));
}

// Presses Next up to three times: host to login, login to directory, directory to site address
// with the PHP test. A failed check shows the error page, where Next is hidden, and the loop ends.
// isVisibleTo(this) is needed because the dialog is not shown yet at this point.
void TQxDialogHost::GoToPHPTestStep()
{
    if (!FSite.HostConfigured())
        return;
    for (int i = 0; i < 3 && btnNext->isVisibleTo(this); ++i)
        btnNextClick();
}

// Uses the expanded login and server and not the typed ID, so the tests reach the same account
// that btnOKClick stores.
QString TQxDialogHost::ConnectionAddress() const
{
    return HostConnectionAddress(
        GetConnectionScheme(IsCustom(), PresetFTPMode(), FHostPresetFTPMode), FExpandedLogin,
        edtPassword->text(), chkEncodePassword->isChecked(), FExpandedServer);
}

// Asks the user about a server identity after a failed test. It returns true only when the user
// accepted new fingerprints, which tells RunCheck that a second attempt makes sense. Plain FTP has
// no identity to compare, and a server that can't be reached or shows no fingerprint gives false
// as well.
bool TQxDialogHost::ConfirmIdentity(const QString &address)
{
    const THostAddress host = ParseHostAddress(address);
    if (!host.IsValid() || host.scheme == u"ftp"_s)
        return false;
    const QString server = FExpandedServer.trimmed();
    TTransferHostOptions options;
    options.trusted = server == FTrustServer ? FTrusted : QStringList();
    if (CheckHostIdentity(address, options).error.isEmpty())
        return false; // the failure is not about the identity
    const THostIdentity identity = ProbeHostIdentity(address);
    if (!identity.reached || identity.fingerprints.isEmpty())
        return false;
    const QString shown = identity.fingerprints.join(CRLF);
    // Without known fingerprints the user gets the question for a first contact, otherwise a
    // warning with the old and the new ones side by side. arg() with several values fills all
    // markers in one pass, so a "%2" inside a value is not replaced.
    const QString text =
        options.trusted.isEmpty()
            // xgettext:no-c-format
            ? QString(_("The server %1 shows an identity this program does not know yet. Its "
                        "SHA-256 fingerprint is:\r\n\r\n%2\r\n\r\nCheck it with your host before "
                        "you trust it. Do you trust this server?"))
                  .arg(host.host, shown)
            // xgettext:no-c-format
            : QString(_("The identity of the server %1 has changed.\r\n\r\nKnown fingerprint:\r\n"
                        "%2\r\n\r\nNew fingerprint:\r\n%3\r\n\r\nSomeone may be intercepting "
                        "the connection. Trust the new identity only when your host confirms "
                        "the change. Do you trust it?"))
                  .arg(host.host, options.trusted.join(CRLF), shown);
    if (qxMessageDlg(text, mtWarning, TQxMsgDlgButtons::YesNo) != mrYes)
        return false;
    // Kept in the dialog for the following checks of this server; btnOKClick hands them over for
    // saving. Cancelling the wizard drops them.
    FTrusted = identity.fingerprints;
    FTrustServer = server;
    return true;
}

// Runs one connection test for the login or the directory page and returns its success. The page
// index is stored first, so that Back on the error page finds its way. The window is disabled
// during the test, and the guard enables it again on every way out, so no second click can start
// another test meanwhile.
bool TQxDialogHost::RunCheck(int pageIndex, const QString &folder, TWinSCPStatus &status)
{
    FErrorReturnPage = pageIndex;
    TNKWaitCursor wait;
    setEnabled(false);
    const auto enable = qScopeGuard([this] { setEnabled(true); });
    mmoFTPReport->clear();
    const QString address = ConnectionAddress();
    TTransferHostOptions options;
    // The checks connect as the publication will.
    options.passive = FPassiveFTP;
    const QString server = FExpandedServer.trimmed();
    options.trusted = server == FTrustServer ? FTrusted : QStringList();
    try {
        status = FSeams.testConnection(address, folder, options);
        // At most one repeat, and only after the user accepted the identity. The second call gets
        // the new fingerprints; with the old list it would fail for the same reason.
        if (!status.success && ConfirmIdentity(address)) {
            options.trusted = FTrusted;
            status = FSeams.testConnection(address, folder, options);
        }
    } catch (const std::exception &error) {
        // The result is emptied because the second test may throw while the first one's values are
        // still in it. The message of the exception takes the place of the server's log on the
        // error page.
        status = {};
        status.log = QString::fromUtf8(error.what()) + CRLF;
    }
    return status.success;
}

// Tests the login without a folder and keeps what the server told for the next pages: the current
// folder, the detected publishing folder, the folders of the root and the warning about existing
// content. These are replaced after a failure too, so nothing of an earlier login stays. A failure
// also fills the error page.
bool TQxDialogHost::CheckLogin(int pageIndex)
{
    TWinSCPStatus status;
    const bool ok = RunCheck(pageIndex, QString(), status);
    FFTPRemotePwd = status.pwd;
    // A detected root says no more than having found nothing, so it counts as no hint.
    FFTPRemoteHint = status.docroot == u"/"_s ? QString() : status.docroot;
    {
        // clear() also empties the edit line, and adding items can put the first one into it. The
        // typed folder is therefore saved before and put back after.
        const QString typed = cbxRemoteDir->currentText();
        cbxRemoteDir->clear();
        cbxRemoteDir->addItems(status.rootdirs.split(CRLF, Qt::SkipEmptyParts));
        cbxRemoteDir->setEditText(typed);
    }
    FFTPRemoteWarning =
        status.empty
            ? QString()
            : _("Zanvo has detected that your hosting root directory contain files or folders "
                "that may be erased the next time you will publish your website. If you don't "
                "know whether your website should be published to a special directory or to the "
                "root directory on your FTP server, press the Cancel button and contact your "
                "hosting customer service. Otherwise press OK to confirm the publication to the "
                "default directory which may result in the deletion of the following files and "
                "folders:\r\n\r\n") +
                  CRLF + status.rootdirs;
    if (!ok) {
        const QString login = edtID->text();
        lblFTPErrorTitle->setText(
            QString(_("ERROR : FTP User \"%s\" rejected by your server")).replace(u"%s"_s, login));
        lblFTPError->setText(
            _("Here are some possible causes && solutions:\r\n\r\n- a bad username / password: "
              "contact your host or ISP customer service\r\n- a typo when entering the username "
              "or password: username and passwords are case sensitive\r\n- Zanvo internet access "
              "blocked by a firewall: check your Firewall configuration\r\n- an inactive FTP "
              "account: is there a delay before the activation of your host space ?\r\n")
                .replace(u"&&"_s, u"&"_s));
        QString report =
            _("FTP User \"%s\" rejected, the FTP server returned this error :\r\n\r\n%s");
        // The text holds two "%s", one for the login and one for the log. ReplaceFirst fills them
        // one at a time, where replace() would put the login into both.
        report = ReplaceFirst(report, u"%s"_s, login);
        mmoFTPReport->setPlainText(ReplaceFirst(report, u"%s"_s, status.log));
        // The link to the host's account page makes sense only for a preset that has such an
        // address.
        const bool account = !IsCustom() && !SelectedPreset().activate.isEmpty();
        lylHostAccount->setVisible(account);
        imgHostAccount->setVisible(account);
    }
    return ok;
}

// Tests the folder in the box and, unlike CheckLogin, leaves the detected folder and the list as
// they are. The account link is hidden on failure, because the login was already accepted on the
// page before.
bool TQxDialogHost::CheckRemoteDir(int pageIndex)
{
    TWinSCPStatus status;
    const bool ok = RunCheck(pageIndex, CheckedRemoteDir(cbxRemoteDir->currentText()), status);
    if (!ok) {
        const QString dir = cbxRemoteDir->currentText();
        lblFTPErrorTitle->setText(
            QString(_("ERROR : Remote directory \"%s\" not found")).replace(u"%s"_s, dir));
        lblFTPError->setText(
            _("Here are some possible causes && solutions:\r\n\r\n- a non existing directory: "
              "use the Browse button\r\n- a restricted directory: have you the permission to "
              "publish in this directory ?\r\n- a connection problem: retry in a few minutes\r\n- "
              "a typo when entering the directory: a directory name is case sensitive\r\n")
                .replace(u"&&"_s, u"&"_s));
        QString report =
            _("Remote directory \"%s\" rejected, the FTP server returned this error :\r\n\r\n%s");
        report = ReplaceFirst(report, u"%s"_s, dir);
        mmoFTPReport->setPlainText(ReplaceFirst(report, u"%s"_s, status.log));
        lylHostAccount->hide();
        imgHostAccount->hide();
    }
    return ok;
}

void TQxDialogHost::lylSupportClick()
{
    if (!TQxMainFrameEnd::SupportDialogOpener) {
        ShowMessageEx(mtInformation, _("This window is not available in this version."), 0);
        return;
    }
    QString report = mmoFTPReport->toPlainText();
    // All line ends become "\n" first and CRLF afterwards; replacing "\n" directly would turn an
    // existing CRLF into "\r\r\n". The next step then closes up blank lines: "a\n\nb" becomes
    // "a\r\n\r\nb" and then "a\r\nb".
    report.replace(u"\r\n"_s, u"\n"_s).replace(u'\n', CRLF);
    report.replace(u"\r\n\r\n"_s, CRLF);
    TQxMainFrameEnd::SupportDialogOpener(u"\r\n----\r\n"_s + report);
}

void TQxDialogHost::RefreshPHPTestPage()
{
    const QString intro =
        _("In order to verify if the PHP functions are available on your host server (including "
          "the mail function), this test will send an email from your website.<br>Please enter "
          "below an email address where to receive this test result.");
    // One translated text serves two labels. The part before the <br> explains the test, and the
    // part behind it becomes the caption of the address, without its first full stop.
    lylStartTestInfo->setText(intro.left(intro.indexOf(u'<')));
    lylTestEmail->setText(ReplaceFirst(intro.mid(intro.indexOf(u'>') + 1), u"."_s, QString())
                              .remove(u"<br>"_s)
                              .trimmed());
    QString status;
    // Each state of the PHP test has its own text. Only issNotSupported also switches the inner
    // panel, to show the advice about other providers in place of the test.
    switch (FIServStatus) {
    case issNotSupported:
        status = u"<b><fc:#FF0000>"_s + _("PHP scripts are NOT supported by your host provider.") +
                 u"</fc></b><br><b>"_s + FMsg.mayNotWork + u"</b>"_s;
        lylOK->setText(_("We strongly recommend you to <b>use another host provider that supports "
                         "PHP scripts</b>. Please see our online help for more advice about host "
                         "providers."));
        pgcIservCap->setCurrentWidget(tabOK);
        break;
    case issNeverActivated:
        status = u"<b>"_s + _("PHP tests NOT performed yet") + u"</b> : "_s + FMsg.notActivated;
        break;
    case issActivated:
        status = u"<br><fc:#22B14C><b>"_s +
                 _("PHP scripts are supported and the i-Services are activated.") + u"</b></fc>"_s;
        break;
    case issActivatedWithNoMail:
        status = FMsg.partialFit + FMsg.noMail;
        break;
    case issUndefined:
        status = u"<b>"_s + FMsg.configChanged + u"</b> "_s +
                 _("It is strongly recommended to perform another test now to make sure your "
                   "i-Services will still continue to work correctly.");
        break;
    }
    lylIServStatus->SetText(status);
}

// Collects the values shown on the last page. The PHP state is taken from the label filled by
// RefreshPHPTestPage, so that method must have run before. The test address is the one in the
// program's settings, or the site's default address when none is stored there.
void TQxDialogHost::BuildSummaryPage()
{
    THostSummary s;
    s.server = FExpandedServer;
    s.remoteDir = cbxRemoteDir->currentText();
    s.login = FExpandedLogin;
    s.passive = FPassiveFTP;
    s.remoteSite = edtRemoteSite->text();
    s.iservStatus = lylIServStatus->Text();
    s.testAddress = ProgramServices().Settings().ReadString(u"DlgIServCap"_s, u"EMail"_s,
                                                            FSite.GetDefaultUserEmail());
    lylResume->SetText(BuildSummary(s));
}

// Gathers the state of all pages and hands it to HostFinish together with two callbacks, one that
// asks and one that warns. The dialog closes with mrOK only when HostFinish returns true;
// otherwise it stays open on the present page.
void TQxDialogHost::btnOKClick()
{
    THostWizardState s;
    s.custom = IsCustom();
    s.hostName = CurrentHostName();
    s.server = FExpandedServer;
    s.dirBox = cbxRemoteDir->currentText();
    s.remoteSite = edtRemoteSite->text();
    s.https = cbxSSL->currentIndex() == 1;
    s.remotePwd = FFTPRemotePwd;
    s.passive = FPassiveFTP;
    s.login = FExpandedLogin;
    s.id = edtID->text();
    s.password = edtPassword->text();
    s.hidePassword = chkHidePassword->isChecked();
    s.encodePassword = chkEncodePassword->isChecked();
    s.xfiles = FXFiles;
    s.protocol = PresetFTPMode();
    s.webspace = edtWebspaceName->text();
    // isVisibleTo(tabLogin) asks whether the field is shown within its own page. isVisible() would
    // be false here, because the login page is not the current one when the wizard finishes.
    s.webspaceShown = lblWebspaceName->isVisibleTo(tabLogin);
    s.status = FIServStatus;
    // Fingerprints are passed on only for the server they were accepted for. After a change of
    // server without a new confirmation the list stays empty.
    if (FExpandedServer.trimmed() == FTrustServer)
        s.trusted = FTrusted;
    const bool done = HostFinish(
        FSite, s,
        [](const QString &text) {
            QApplication::beep();
            return qxMessageDlg(text, mtWarning, TQxMsgDlgButtons::YesNoCancel);
        },
        [](const QString &text) { ShowMessageEx(mtWarning, text, 0); });
    // The local variable hides the method of the same name, hence this->.
    if (done)
        this->done(mrOK);
}

// Fetches a newer host list after asking the user; No and Cancel both count as declined. Each
// outcome but Updated ends here, with or without a message. After an update the pages are filled
// again from the stored settings, so entries not yet saved are replaced.
void TQxDialogHost::btnUpdateHostsClick()
{
    const THostListUpdate result = UpdateHostList([] {
        return ShowMessageEx(mtWarning,
                             _("Zanvo has detected a newer version of the web hosting list, do "
                               "you want to download it ?"),
                             smeYesNoCancel) == mrYes;
    });
    switch (result) {
    case THostListUpdate::Offline:
        Warn(_("Please connect your computer to Internet before checking for host list update."));
        return;
    case THostListUpdate::UpToDate:
        ShowMessageEx(mtInformation, _("The host list is up to date."), 0);
        return;
    case THostListUpdate::Garbled:
    case THostListUpdate::Failed:
        Warn(_("The downloaded host list could not be used; the current list is kept."));
        return;
    case THostListUpdate::Declined:
    case THostListUpdate::Empty:
        return;
    case THostListUpdate::Updated:
        break;
    }
    LoadHostSettings();
    if (cbxWebHost->currentIndex() < 0 && rbtHostPreset->isChecked())
        cbxWebHostChange();
    ShowMessageEx(mtInformation, _("The host list has been successfully updated."), 0);
}

// Sets the hook through which the publishing step opens this wizard. The opener returns true only
// after the wizard ended with OK; without a current site it returns false and shows nothing. The
// dialog works directly on that site by reference, so the site has to exist until the dialog has
// closed.
void InstallHostWizard()
{
    TQxMainFrameEnd::HostWizardOpener = [](QObject *sender) {
        TQxSite *site = QxMainServices().FCurrentSite;
        if (!site)
            return false;
        auto *widget = qobject_cast<QWidget *>(sender);
        // The window of the sender becomes the owner. Casting a null sender gives null, and the
        // active window is used then.
        TQxDialogHost dialog(widget ? widget->window() : QApplication::activeWindow(), *site);
        // Without sender the publication asks for the PHP test.
        if (!sender)
            dialog.GoToPHPTestStep();
        return ExecModal(dialog) == mrOK;
    };
}
