#pragma once

#include "app/fqxCustomForm.h"

class QPushButton;
class TDzHTMLText;
class TQxSite;

// The download counters service: where its back office is, and the administrator's login.
class TQxDialogIServDownloadFiles : public TQxCustomDialog
{
    Q_OBJECT

public:
    TQxDialogIServDownloadFiles(QWidget *AOwner, TQxSite *ASite);

    // The back office's address. It carries no login: the back office asks for it and takes it
    // by POST, so it never lands in a browser's history or a server's log.
    static QString BackOfficeURL(const TQxSite &site);

    TDzHTMLText *HTMLabel1, *HTMLabel2;
    QPushButton *btnOK, *btnCancel;

private:
    void HTMLabel2AnchorClick();
};
