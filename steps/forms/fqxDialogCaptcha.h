#pragma once

#include "app/fqxCustomForm.h"
#include "model/uqxCaptchaFolder.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class TQxSite;

// Which anti-robot check the site's forms carry: the site's own picture captcha (whose folder it
// builds into the output), reCAPTCHA or Turnstile with the site's keys. It writes the choice and
// the keys only on OK; a build of the pictures writes into the output at once.
class TQxDialogCaptcha : public TQxCustomDialog
{
    Q_OBJECT

public:
    TQxDialogCaptcha(QWidget *AOwner, TQxSite *ASite);

    QLabel *lblExplanation;
    QRadioButton *rbtCaptcha, *rbtReCaptcha, *rbtTurnstile;
    QStackedWidget *pgcOptions;
    QCheckBox *chkBlackWhite, *chkColoredChars, *chkLines, *chkUpDownChars, *chkBlur,
        *chkCaseSensitive;
    QLabel *lblSharpness;
    QComboBox *cbxSharpness;
    QLabel *imgPreview;
    QPushButton *btnPrevious, *btnNext, *btnGenerate;
    QProgressBar *pgbCap;
    QLabel *lblCaptchaNote;
    QLabel *lblGGRCAccount, *lblGGRCPubKey, *lblGGRCPrivKey;
    QLineEdit *edtGGRCPubKey, *edtGGRCPrivKey;
    QCheckBox *chkShowGGRCPrivKey;
    QLabel *lblTurnstileAccount, *lblTurnstilePubKey, *lblTurnstilePrivKey;
    QLineEdit *edtTurnstilePubKey, *edtTurnstilePrivKey;
    QCheckBox *chkShowTurnstilePrivKey;
    QPushButton *btnHelp, *btnOK, *btnCancel;

    // The picture shown, 1 to 50; 0 while a build runs.
    int nPreviewIndex = 0;
    // The current picture folder with a trailing slash; empty while none is known.
    QString PicDir;
    // The draws of the next builds; unset, the system's random source.
    TQxCaptchaRandom FRandom;

    // The options the picture page shows.
    TQxCaptchaOptions Options() const;
    void btnGenerateClick();
    void ShowPreview();
    void btnOKClick();

private:
    void UpdateChoice();

    TQxSite *FSite;
};
