#pragma once

// How the notification mail goes out: through the user's mail program (nothing to set up) or
// directly over SMTP with a mail account (sender, server, port, an optional login).

#include "app/fqxCustomForm.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TQxSite;

class TQxDialogNotifyParams : public TQxCustomDialog
{
    Q_OBJECT

public:
    explicit TQxDialogNotifyParams(QWidget *owner = nullptr);

    void Load(const TQxSite &site);
    // Every value, the password protected; marks the site modified.
    void Save(TQxSite &site) const;
    // The SMTP password of the site: protected, or an older site's plain value.
    static QString StoredPassword(const TQxSite &site);

    void rbtMAPI_SMTPClick();
    void chkAuthClick();

    QRadioButton *rbtMAPI = nullptr, *rbtSMTP = nullptr;
    QLabel *Label1 = nullptr, *lblSMTP = nullptr, *lblNoImport = nullptr;
    QTabWidget *pgcConf = nullptr;
    QWidget *tabConf = nullptr, *tabImport = nullptr;
    QLineEdit *edtMail = nullptr, *edtSMTPServer = nullptr, *edtSMTPPort = nullptr,
              *edtSMTPUserName = nullptr, *edtSMTPPassword = nullptr;
    QGroupBox *gbxAuth = nullptr;
    QCheckBox *chkAuth = nullptr;
    QListWidget *lbxImport = nullptr;
    QPushButton *btnDoImport = nullptr, *btnImport = nullptr;
    QPushButton *btnOK = nullptr, *btnCancel = nullptr;

public slots:
    // OK checks the SMTP fields and stays open on the first that fails; Cancel and the close
    // box always close, whatever the fields hold.
    void accept() override;

private:
    // The first failing SMTP check's message; empty when all pass.
    QString CheckSMTPFields() const;
};
