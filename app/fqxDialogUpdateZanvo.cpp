/*
 * Tells the user at start that a newer version is published and sends him to its download page if
 * he agrees. RunUpdateCheck drives it: it compares the versions, shows the dialog and opens the
 * page once the dialog has answered mrOK. The dialog itself only stores the date of the reminder,
 * opens the news page and asks for confirmation before a download. Its texts contain version
 * numbers, so they are translated when they are made and kept out of the later translation of the
 * form.
 */
#include "app/fqxDialogUpdateZanvo.h"

#include "SharedUni/sNKDateTime.h"
#include "SharedUni/sNKSysInfo.h"
#include "SharedUni/sNKUtilsOS.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "locale/uqxTranslate.h"
#include "locale/widgets/uqxTranslateForms.h"
#include "model/uqxDirectories.h"
#include "model/uqxUpdateCheck.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFont>
#include <QLabel>
#include <QPushButton>

// The download page and the page of the version's news among the maker's links.
static constexpr int DownloadLink = 8;
static constexpr int WhatsNewLink = 12;

// A flat button dressed as a link: it keeps a button's clicked signal and keyboard use, while the
// style sheet gives it the underline and the palette's link colour.
static QPushButton *NewLinkLabel(QWidget *parent, const char *name)
{
    auto *link = new QPushButton(parent);
    link->setObjectName(QString::fromLatin1(name));
    link->setFlat(true);
    link->setCursor(Qt::PointingHandCursor);
    link->setStyleSheet(QStringLiteral("QPushButton { text-align: left; text-decoration: "
                                       "underline; color: palette(link); border: none; }"));
    // The texts carry the version numbers, so they are translated when they are made.
    ExcludeFromTranslation(link);
    return link;
}

TQxDialogUpdateZanvo::TQxDialogUpdateZanvo(QWidget *AOwner, const QString &oldVer,
                                           const QString &newVer)
    : TQxCustomDialog(AOwner)
{
    setObjectName(QStringLiteral("QxDialogUpdateZanvo"));
    setWindowTitle(N_("Zanvo Update"));

    lblRSSHelpTitle = new QLabel(N_("An update of Zanvo is available"), this);
    lblRSSHelpTitle->setObjectName(QStringLiteral("lblRSSHelpTitle"));
    QFont titleFont = lblRSSHelpTitle->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.25);
    lblRSSHelpTitle->setFont(titleFont);

    lblUpdateText = new QLabel(this);
    lblUpdateText->setObjectName(QStringLiteral("lblUpdateText"));
    lblUpdateText->setWordWrap(true);
    ExcludeFromTranslation(lblUpdateText);
    // The inner call fills the first %s with the new version and the outer one the %s that is left
    // with the running version. With 8.2 and 8.1 the text says that 8.2 is released and 8.1 in
    // use; a translation has to keep the two in this order.
    lblUpdateText->setText(
        FormatText(FormatText(_("Zanvo version %s is released (you are using version %s). Use "
                                "the links below to see what's new in this update and how to "
                                "install it. Your website and your settings will remain "
                                "unchanged after the upgrade."),
                              newVer),
                   oldVer));

    lylWhatsNew = NewLinkLabel(this, "lylWhatsNew");
    lylWhatsNew->setText(FormatText(_("What's new in Zanvo %s ?"), newVer));
    lylDownload = NewLinkLabel(this, "lylDownload");
    lylDownload->setText(FormatText(_("How to upgrade to Zanvo %s ?"), newVer));

    btnRemindLater = new QPushButton(N_("Remind me later"), this);
    btnRemindLater->setObjectName(QStringLiteral("btnRemindLater"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnRemindLater);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblRSSHelpTitle);
    layout->addWidget(lblUpdateText);
    layout->addSpacing(8);
    layout->addWidget(lylWhatsNew, 0, Qt::AlignLeft);
    layout->addWidget(lylDownload, 0, Qt::AlignLeft);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // The layout fixes the dialog to the size of its contents, so this width decides where the
    // text wraps and how wide the dialog gets.
    lblUpdateText->setFixedWidth(360);

    connect(btnRemindLater, &QPushButton::clicked, this,
            &TQxDialogUpdateZanvo::btnRemindLaterClick);
    connect(lylWhatsNew, &QPushButton::clicked, this, &TQxDialogUpdateZanvo::lylWhatsNewClick);
    connect(lylDownload, &QPushButton::clicked, this, &TQxDialogUpdateZanvo::lylDownloadClick);

    AfterConstruction();
}

// The stored date is what puts off the next reminder. In this dialog only this button stores it;
// the links and the download leave it as it is.
void TQxDialogUpdateZanvo::btnRemindLaterClick()
{
    StoreLastRemindDate(Now());
    done(mrCancel);
}

// Leaves the dialog open, so that the user can read the news first and decide afterwards.
void TQxDialogUpdateZanvo::lylWhatsNewClick()
{
    ShellOpenURL(GetWebLinkURL(WhatsNewLink));
}

// Anything but OK in the question returns to the open reminder. The page is not opened here: mrOK
// goes back to RunUpdateCheck, which opens it after the dialog has closed.
void TQxDialogUpdateZanvo::lylDownloadClick()
{
    QApplication::beep();
    if (qxMessageDlg(_("UPGRADE INSTRUCTIONS : when you click the OK button below, Zanvo "
                       "will be closed and you will be redirected to our website in order to "
                       "download and install the new version of Zanvo. Restart Zanvo after the "
                       "installation."),
                     mtInformation, TQxMsgDlgButtons::OKCancel) == mrOK)
        done(mrOK);
}

// The dialog has no owner, because this runs before the main window exists. False lets the start
// go on, both when there is nothing to tell and when the user did not choose the download.
bool RunUpdateCheck()
{
    const QString running = ProgramFileVersion();
    if (!CheckForUpdate(running))
        return false;
    TQxDialogUpdateZanvo dialog(nullptr, running, PublishedVersion());
    QApplication::beep();
    if (ExecModal(dialog) != mrOK)
        return false;
    ShellOpenURL(GetWebLinkURL(DownloadLink));
    return true;
}
