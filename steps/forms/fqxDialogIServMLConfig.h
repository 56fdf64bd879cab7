#pragma once

#include "app/fqxCustomForm.h"

#include <QList>
#include <QString>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPainter;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QRect;
class QTabWidget;
class QToolButton;
class TQxSite;

// The mailing list's service and its subscription form: the site's own list (with the texts of
// its confirmation mails and its unsubscribe signature) or a list of the Letrix service, the
// form's prompt, button, layout and field size, and the visitor's consent. It reads the site
// when made and writes it on OK only.
class TQxDialogIServMLConfig : public TQxCustomDialog
{
    Q_OBJECT

public:
    TQxDialogIServMLConfig(QWidget *AOwner, TQxSite &site);

    QTabWidget *pgcMain;
    QWidget *tsSubscribeForm, *tsConfirm, *tsUnsubLink;
    QGroupBox *grpService;
    QLabel *lblService;
    QRadioButton *rbtISMailing, *rbtLetrixMailing;
    QLineEdit *edtLetrixURL;
    QPushButton *btnPasteLetrixURL;
    QLabel *lblLetrixSteps;
    QToolButton *imgLetrixHelp;
    QComboBox *cbxMailDisplay;
    QLabel *lblMailPrompt;
    QLineEdit *edtMailPrompt;
    QLineEdit *edtSubBtnText;
    QComboBox *cbxSubBtnStyle, *cbxLayout, *cbxFieldSize;
    QLineEdit *edtFieldWidth;
    QCheckBox *chkPrivacyUsed;
    QToolButton *imgPrivacyHelp;
    QGroupBox *grpPrivacy;
    QPlainTextEdit *mmoMailMsg;
    QCheckBox *chkUserConf, *chkPrivacyLink;
    QLineEdit *edtFromEmail, *edtSubConfirmSubject, *edtUnsubConfirmSubject;
    QPlainTextEdit *mmoSubConfirmText, *mmoUnsubConfirmText, *mmoUnsubSign;
    QPushButton *btnOK, *btnCancel;

    // The own list or Letrix, as the options say: the link box and the mail pages follow.
    void ApplyServiceChoice();
    void UpdateConsent();
    void cbxMailDisplayChange();
    void btnPasteLetrixURLClick();
    void btnOKClick();
    // Only the subscribe form's settings: for a caller where the service is chosen already.
    void ShowSubscribeFormOnly();

private:
    void Load();
    void DrawStyle(QPainter *painter, int index, const QRect &rect);
    void OpenLetrix(const QString &address);

    TQxSite &FSite;
    bool FUpdating = false;
};

// The sizes of the e-mail field: caption (translated) and stored key, in list order.
struct TQxMLFieldSize
{
    QString Caption;
    QString Key;
};
QList<TQxMLFieldSize> MailingListFieldSizes();
// The entry of a stored size: the first whose key it is, else "Automatic" (0).
int MailingListFieldSizeIndex(const QString &stored);
// The width stored for "Custom": the typed whole number above 0, else "20".
QString MailingListFieldWidth(const QString &typed);

// Installs the dialog as the editor's DialogIServMLConfig.
void InstallMailingListConfigDialog();
