#pragma once

#include "app/fqxCustomForm.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class TNKColorBox;
class TQxSite;

// The site-wide options of the visitors' comments: limits, captcha, order and look, star
// rating, the owner's notification mail and the icons of the comment links. It writes into the
// site only on OK.
class TQxDialogIServBlogConfig : public TQxCustomDialog
{
    Q_OBJECT

public:
    TQxDialogIServBlogConfig(QWidget *AOwner, TQxSite *ASite);

    QLabel *lblMaxComLen;
    QLineEdit *edtMaxComLen;
    QLabel *lblPostDelay;
    QSpinBox *udPostDelay;
    QCheckBox *chkNoCaptcha;
    QCheckBox *chkLastFirst;
    QRadioButton *rbtExpanded, *rbtCollapsed;
    QCheckBox *chkRating;
    QLabel *lblRatyColor;
    TNKColorBox *nkcRatyColor;
    QCheckBox *chkMailNotify;
    QLabel *lblMailNotifyAddr, *lblMailNotifySubject;
    QLineEdit *edtMailNotifyAddr, *edtMailNotifySubject;
    QLabel *lblIconShowCom, *lblIconAddCom;
    QComboBox *cbxIconShowCom, *cbxIconAddCom;
    QLabel *lblAdmin, *lblAdminLogin;
    QPushButton *btnOK, *btnCancel;

    // The icon files the lists offer, "blog*.png" of the program's icons folder.
    static QStringList IconFiles();

    void Load();
    // True when the values pass and were stored; a refusal tells the user and stores nothing.
    bool Save();
    void btnOKClick();

private:
    void UpdateControls();

    TQxSite *FSite;
    bool FUpdating = false;
};

// Installs the dialog as the editor's DialogIServBlogConfig.
void InstallIServBlogConfigDialog();
