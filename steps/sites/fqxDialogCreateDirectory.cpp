/*
 * Asks for a new site's name and parent folder and shows, while the user types, the folder that
 * would result. edtDirnameChange() derives the folder name and the displayed path from the text
 * and FRootPath; the Browse button changes FRootPath and runs it again. btnOKClick() checks both
 * once more and closes the dialog only when they pass. The installed callback wraps all this into
 * one question that fills a TQxNewSiteFolder.
 */
#include "steps/sites/fqxDialogCreateDirectory.h"

#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "app/fqxMainForm.h"
#include "app/uqxDirectoriesDialogs.h"
#include "locale/uqxTranslate.h"
#include "settings/uqxSiteHome.h"

#include <QApplication>
#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

// Sizes in logical pixels (two thirds of the design at 144 pixels per inch).
static constexpr int kMinWidth = 453;
static constexpr int kMinHeight = 213;
// A longer name would only make a folder name that some systems refuse.
static constexpr int kMaxNameLength = 64;

TQxDialogCreateDirectory::TQxDialogCreateDirectory(QWidget *AOwner, const QString &ADefaultDirname,
                                                   const QString &ADlgTitle,
                                                   const QString &ARootPath)
    : TQxCustomDialog(AOwner)
    , FRootPath(ARootPath)
    , FDirname(ADefaultDirname)
{
    setObjectName(QStringLiteral("QxDialogCreateDirectory"));
    setWindowTitle(N_("New Website"));
    // CustomizeWindowHint drops the default window buttons and keeps the title bar, so the dialog
    // is left through its own buttons or Escape.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setMinimumSize(kMinWidth, kMinHeight);

    lblName = new QLabel(N_("Website name"), this);
    lblName->setObjectName(QStringLiteral("lblName"));
    edtDirname = new QLineEdit(this);
    edtDirname->setObjectName(QStringLiteral("edtDirname"));
    edtDirname->setMaxLength(kMaxNameLength);
    lblName->setBuddy(edtDirname);

    lblEMail = new QLabel(N_("Website folder"), this);
    lblEMail->setObjectName(QStringLiteral("lblEMail"));
    edtRootPath = new QLineEdit(this);
    edtRootPath->setObjectName(QStringLiteral("edtRootPath"));
    edtRootPath->setReadOnly(true);
    // Display only: the path follows from the name and the folder chosen with Browse.
    edtRootPath->setEnabled(false);
    btnBrowseFolder = new QPushButton(N_("Browse..."), this);
    btnBrowseFolder->setObjectName(QStringLiteral("btnBrowseFolder"));
    // Push buttons in a dialog are auto-default, so a focused one would take the Enter key; here
    // and on Cancel this is turned off, which keeps Enter for OK.
    btnBrowseFolder->setAutoDefault(false);

    btnOK = new QPushButton(N_("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(N_("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAutoDefault(false);

    auto *folder = new QHBoxLayout;
    folder->addWidget(edtRootPath, 1);
    folder->addWidget(btnBrowseFolder);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblName);
    layout->addWidget(edtDirname);
    layout->addSpacing(8);
    layout->addWidget(lblEMail);
    layout->addLayout(folder);
    layout->addStretch();
    layout->addLayout(buttons);

    connect(edtDirname, &QLineEdit::textChanged, this, [this] { edtDirnameChange(); });
    connect(btnBrowseFolder, &QPushButton::clicked, this, [this] { btnBrowseFolderClick(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });

    AfterConstruction();

    // Set after AfterConstruction(), so the caller's title is the one that stays.
    if (!ADlgTitle.isEmpty())
        setWindowTitle(ADlgTitle);
    // The name shows as given, before the change handler turns it into the folder name.
    {
        const QSignalBlocker blocker(edtDirname);
        edtDirname->setText(ADefaultDirname);
    }
    // The blocked signal did not run the handler, so the folder line is filled by hand.
    edtDirnameChange();
}

void TQxDialogCreateDirectory::edtDirnameChange()
{
    // Without a parent folder there is no path to show; FDirname keeps its last value until a
    // folder is chosen or OK is clicked.
    if (FRootPath.isEmpty()) {
        edtRootPath->clear();
        return;
    }
    FDirname = NewSiteDirname(edtDirname->text());
    edtRootPath->setText(NewSiteFolderText(FRootPath, edtDirname->text()));
}

void TQxDialogCreateDirectory::btnBrowseFolderClick()
{
    const QString folder = SelectFolder(this, _("Select a folder"));
    // An empty answer means no folder was chosen, and the earlier one stays.
    if (folder.isEmpty())
        return;
    FRootPath = folder;
    edtDirnameChange();
}

void TQxDialogCreateDirectory::btnOKClick()
{
    // Works from the text as it stands now, not from the FDirname of the last change. Both fields
    // take over the check's result before it is tested.
    const TQxNewSiteNameCheck check = CheckNewSiteName(edtDirname->text(), FRootPath);
    // Both end with "/" once the name passed its own checks.
    FDirname = check.Dirname;
    FRootPath = check.RootPath;
    if (check) {
        done(mrOK);
        return;
    }
    QApplication::beep();
    qxMessageDlg(check.Message, mtWarning, TQxMsgDlgButtons::OK);
    // The dialog stays open after a refusal. A missing parent folder leads straight to the folder
    // selection, any other reason back to the name.
    switch (check.Status) {
    case TQxNewSiteNameCheck::NoRootPath:
    case TQxNewSiteNameCheck::RootMissing:
        btnBrowseFolderClick();
        break;
    default:
        edtDirname->setFocus();
        break;
    }
}

void InstallCreateDirectoryDialog()
{
    SetAskNewSiteFolder([](QWidget *owner, const QString &title, const QString &defaultName,
                           const QString &rootPath, TQxNewSiteFolder &answer) {
        TQxDialogCreateDirectory dialog(owner, defaultName, title, rootPath);
        if (ExecModal(dialog) != mrOK)
            return false;
        // The answer is filled only after OK. The name is the text as typed, less outer spaces, so
        // "  My Shop " gives "My Shop", while Dirname is the folder name derived from it.
        answer.RootPath = dialog.FRootPath;
        answer.Dirname = dialog.FDirname;
        answer.Name = dialog.edtDirname->text().trimmed();
        return true;
    });
}
