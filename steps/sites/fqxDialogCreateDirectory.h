#pragma once

#include "app/fqxCustomForm.h"

#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

// Asks the name of a new site and the folder that is to hold the site's folder. It only checks
// them: it makes nothing on disk. After OK the caller reads FRootPath + FDirname as the new site's
// folder and the text of edtDirname as the site's name.
class TQxDialogCreateDirectory : public TQxCustomDialog
{
    Q_OBJECT

public:
    // ARootPath is the folder first proposed to hold the site's folder (the main window's
    // FNewSiteRootPath; empty while none is known); an empty ADlgTitle keeps "New Website".
    TQxDialogCreateDirectory(QWidget *AOwner, const QString &ADefaultDirname,
                             const QString &ADlgTitle, const QString &ARootPath);

    // The folder that holds the site's folder and the site's folder name; each ends with "/"
    // once OK was accepted.
    QString FRootPath;
    QString FDirname;

    QLabel *lblName;
    QLineEdit *edtDirname;
    QLabel *lblEMail;
    QLineEdit *edtRootPath;
    QPushButton *btnBrowseFolder;
    QPushButton *btnOK;
    QPushButton *btnCancel;

    void edtDirnameChange();
    void btnBrowseFolderClick();
    void btnOKClick();
};

// Installs the dialog as the main window's question for a new site's name and folder.
void InstallCreateDirectoryDialog();
