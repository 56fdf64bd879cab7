#pragma once

#include "app/fqxCustomForm.h"

#include <QString>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class TDzHTMLText;
class TQxSite;

// The web links that explain the administrator login, by where the dialog is opened from.
inline constexpr int kISHelpAdminLogin = 27; // form to mail, back office, options step
inline constexpr int kISHelpComments = 26;
inline constexpr int kISHelpDownloadFiles = 50;

// The one login and password that protect the administration pages of the site's server
// scripts. The password is shown masked (a box shows it), and made on first need by the site's
// accessor: a site without one is marked modified as the dialog opens, whatever the user then
// chooses. OK stores both through the site's setters once they pass its checks.
class TQxDialogISAdminLogin : public TQxCustomDialog
{
    Q_OBJECT

public:
    // ISHelp is the number of the web link the explanation's "More..." link opens.
    TQxDialogISAdminLogin(QWidget *AOwner, TQxSite *ASite, int ISHelp = kISHelpAdminLogin);

    TDzHTMLText *lblInfo;
    QLabel *lblLogin, *lblPassword;
    QLineEdit *edtLogin, *edtPassword;
    QCheckBox *chkShowPassword;
    QPushButton *btnOK, *btnCancel;

    // Opens the help address; the browser by default, a test's recorder when set.
    std::function<void(const QString &)> FOpenUrl;

    // Checks the typed values in their order and stores them; false (after the refusal's
    // message, the focus on the field concerned) when one is refused, storing nothing.
    bool btnOKClick();

private:
    TQxSite *FSite;
    int FISHelp;
};

// Shows the administrator login of the open site (nothing without one) and waits for it; true
// when OK stored the values. This is the entry the i-Services' settings, the back-office page
// and the options step call.
bool EditISAdminLogin(QWidget *owner, int ISHelp = kISHelpAdminLogin);
