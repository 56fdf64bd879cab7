#pragma once

#include "app/fqxCustomForm.h"

#include <QString>

#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class TDzHTMLText;

// The kinds of message of the platform's dialogs. ShowMessageEx takes any other number too: a
// message under the application's title, with the information icon and no sound.
enum TQxMsgDlgType : int {
    mtWarning = 0,
    mtError = 1,
    mtInformation = 2,
    mtConfirmation = 3,
    mtCustom = 4,
};

// The button sets of qxMessageDlg.
enum class TQxMsgDlgButtons { OK, YesNo, YesNoCancel, OKCancel, YesCancel };

// The results of the message boxes: the button that closed them. Escape and the window's close
// button answer mrCancel, whatever buttons the box shows.
enum TQxModalResult : int {
    mrNone = 0,
    mrOK = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
    mrAll = 12,
    mrNoToAll = 13,
    mrYesToAll = 14,
};

// The flags of ShowMessageEx, combined.
enum TQxMessageFlag : int {
    // Shown the first time only.
    smeShowOnce = 1,
    // With the check box "Do not show this message again".
    smeNotAgain = 2,
    // Yes, No and Cancel in place of OK; a message kept from showing answers Yes.
    smeYesNoCancel = 4,
    // Help (when there is a help address) and OK.
    smeHelp = 8,
    // OK and Cancel.
    smeOKCancel = 16,
    // Without the kind's sound.
    smeSilent = 32,
};

// The program's own message box: a text in the HTML label's markup with clickable links, the
// kind's icon and title, a button set chosen by the flags of ShowMessageEx, an optional help
// button and the check box that keeps the message from showing again.
class TQxDialogSME : public TQxCustomDialog
{
    Q_OBJECT

public:
    explicit TQxDialogSME(QWidget *parent = nullptr);

    // The button row, laid out from the right: the visible buttons read Help, OK (second), Yes,
    // No, Cancel, OK from left to right.
    QWidget *fpnlButtons;
    QPushButton *btnOK;
    QPushButton *btnYes;
    QPushButton *btnNo;
    QPushButton *btnCancel;
    QPushButton *btnOK2;
    QPushButton *btnHelp;
    QWidget *Panel1;
    QLabel *imgIcon;
    QWidget *Panel2;
    TDzHTMLText *htmlLabel;
    QCheckBox *chkOnce;

    // Opened by Help.
    QString FhelpUrl;

    // Opens the help address; the box stays open.
    void btnHelpClick();
};

// Shows a message in the label's markup (file names and titles in it HTML-escaped by the
// caller) and returns the button that closed it. The id names the message's memory in the
// settings file ("SME_" + id, keys "ShowOnce" and "NotAgain"); a message that its memory, or a
// memory flag without an id, keeps from showing answers at once: mrYes with smeYesNoCancel, else
// mrOK.
int ShowMessageEx(int kind, const QString &text, int flags = 0, const QString &id = QString(),
                  const QString &helpUrl = QString());
// A question (kind confirmation, no help) when the flags ask for Yes/No/Cancel or OK/Cancel;
// otherwise an information with its help address.
int ShowInfoOrQuestion(const QString &text, int flags = 0, const QString &id = QString(),
                       const QString &helpUrl = QString());
// Lets every remembered message show again: erases the sections of the settings file whose names
// begin with "SME_" (in that case).
void ResetMessageMemory();

// The platform's message box with a plain text, its title and button captions in the user's
// language, centred on the window the user works in.
int qxMessageDlg(const QString &text, int kind, TQxMsgDlgButtons buttons);

// Replaces the sound of ShowMessageEx (the platform's beep); null puts the beep back.
void SetMessageBeep(std::function<void()> beep);
