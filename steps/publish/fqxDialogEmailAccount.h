#pragma once

// One outgoing mail account of the site: the sender address, the SMTP server, port, password and
// encryption, and the OAuth2 data of providers that demand it. The host wizard fills it and
// reads it back; the dialog itself reads and writes no site data.

#include "app/fqxCustomForm.h"

#include <QString>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QWidget;

// The server settings of a well-known provider, found by a marker of its addresses.
struct TSmtpPreset
{
    QString server;
    QString port;
    QString encryption; // "auto", "ssl" or "tls"
};
// The first provider whose marker the address holds; nothing for any other address.
std::optional<TSmtpPreset> SmtpPresetFor(const QString &address);

// The fields as OK checks them, tidied in place: blanks removed from the server and the OAuth2
// values, the password trimmed at its ends only (a blank inside is part of it).
struct TEmailAccountFields
{
    QString email, server, password;
    bool oauth2 = false;
    QString clientID, clientSecret, refreshToken;
};
enum class TEmailAccountField {
    None,
    Email,
    Server,
    Password,
    ClientID,
    ClientSecret,
    RefreshToken
};
struct TEmailAccountCheck
{
    TEmailAccountField field = TEmailAccountField::None; // the first field that fails
    QString message;
};
TEmailAccountCheck CheckEmailAccountFields(TEmailAccountFields &fields);

class TQxDialogEmailAccount : public TQxCustomDialog
{
    Q_OBJECT

public:
    // The held keys and the shell's open, replaced by the tests.
    struct TSeams
    {
        std::function<Qt::KeyboardModifiers()> keys;
        std::function<void(const QString &address)> openUrl;
    };
    explicit TQxDialogEmailAccount(QWidget *AOwner, TSeams seams = {});

    // The OAuth2 script's address on the site (the site address with scheme and final "/").
    void SetSiteURL(const QString &ASiteURL);

    QLineEdit *edtEmail;
    QWidget *pnlConfig;
    QLineEdit *edtServer, *edtPort, *edtPassword;
    QCheckBox *chkHidePassword;
    QComboBox *cbxEncrypt;
    QCheckBox *chkOAuth2;
    QWidget *pnlAuth;
    QLineEdit *edtClientID, *edtClientSecret, *edtRefreshToken;
    QToolButton *btnPasteClientID, *btnPasteClientSecret, *btnGetRefreshToken,
        *btnCopyAuthScriptUrl;
    QLabel *lblAuthScriptURl;
    QLineEdit *edtAuthScriptUrl;
    QPushButton *btnOK, *btnCancel;

    // The host folder (server and publishing directory): the token button needs it.
    QString FHostDir;

    void edtEmailChange();
    void chkOAuth2Click();
    void chkHidePasswordClick();
    void btnPasteClientIDClick();
    void btnPasteClientSecretClick();
    void btnCopyAuthScriptUrlClick();
    void btnGetRefreshTokenClick();
    void btnOKClick();

private:
    void FormCreate();
    void PasteInto(QLineEdit *edit);

    TSeams FSeams;
    bool FUpdating = false;
    int FHeightWithoutAuth = 0;
};
