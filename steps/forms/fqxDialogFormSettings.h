#pragma once

#include "app/fqxCustomForm.h"

#include <QList>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QWidget;
class TQxSite;
class TQxTopic;
class TXMLTag;

// Field n of a method entry "name|code|template[|result page]": field 0 is the text before the
// first "|" (the whole entry without one, or when it begins with one), field n the text after
// the n-th "|"; empty for a missing field, an entry outside the list or a negative n.
QString GetScriptField(const QStringList &entries, int index, int n);

// How a paragraph's form is sent (the form-to-mail service, the host's script, the visitor's
// mail program or the user's own script), where to, and its buttons' captions. It reads and
// writes the form element FForm only; the caller marks the topic.
class TQxDialogFormSettings : public TQxCustomDialog
{
    Q_OBJECT

public:
    // ATopic is the form's page: it decides which pages are offered to return to.
    TQxDialogFormSettings(QWidget *AOwner, TQxTopic *ATopic);

    // The caller sets the form element before Load.
    TXMLTag *FForm = nullptr;

    void Load();
    // Writes nothing when no method is chosen.
    void Save();

    // The method entries, in the order of cbxMethod.
    QStringList FScripts;
    // The pages of cbxReturnPage, in its order.
    QList<TQxTopic *> FReturnPages;

    QLabel *lblMethod;
    QComboBox *cbxMethod;
    QWidget *pnlScriptURL;
    QLabel *lblScriptURL, *lblScriptURLHelp;
    QLineEdit *edtScriptURL;
    QWidget *pnlDelivery;
    QLabel *lblEmail, *lblEmailWarning;
    QLineEdit *edtEmail;
    QToolButton *imgEmailHelp;
    QLabel *lblSubject;
    QLineEdit *edtSubject;
    QLabel *lblReturnPage;
    QComboBox *cbxReturnPage;
    QLabel *lblOkMsg;
    QLineEdit *edtOkMsg;
    QCheckBox *chkNoCaptcha;
    QLabel *lblSubmitBtn;
    QLineEdit *edtSubmitBtn;
    QCheckBox *chkResetBtn;
    QLineEdit *edtResetBtn;
    QPushButton *btnOK, *btnCancel;

    // The field of the chosen entry.
    QString ChosenField(int n) const;
    // Shows and enables the controls the chosen method asks for.
    void UpdateControls();
    void btnOKClick();

private:
    TQxTopic *FTopic;
    TQxSite *FSite;
    bool FUpdating = false;
};

// Installs the dialog as the editor's DialogFormSettings.
void InstallFormSettingsDialog();
