#pragma once

#include "app/fqxCustomForm.h"

#include <QString>

class QLabel;
class QPushButton;

// The reminder that a newer version of the program is published: the news and the download
// link, and "Remind me later". It answers mrOK when the user chose to download the new version
// (the run then ends), anything else otherwise.
class TQxDialogUpdateZanvo : public TQxCustomDialog
{
    Q_OBJECT

public:
    TQxDialogUpdateZanvo(QWidget *AOwner, const QString &oldVer, const QString &newVer);

    QLabel *lblRSSHelpTitle;
    QLabel *lblUpdateText;
    QPushButton *lylWhatsNew;
    QPushButton *lylDownload;
    QPushButton *btnRemindLater;

    void btnRemindLaterClick();
    void lylWhatsNewClick();
    void lylDownloadClick();
};

// The update check of the start, before the main window exists: asks the maker's web site for
// its published version and, when it is newer and the user was not reminded during the last
// three days, shows the reminder. True when the user chose the download: its page is open and
// the run must end.
bool RunUpdateCheck();
