#pragma once

#include "SharedUni/sNKProgress.h"
#include "app/fqxCustomForm.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QStackedLayout;

// The progress dialog of every long job (a generation of the site, an export, a conversion, a
// translation): a small tool window above its owner with the job's picture, the current action,
// a bar and Cancel. The caller shows it without modality, with its own window disabled, and
// polls FHasCancelled (or HasCancelled) between steps.
class TQxDialogBuildProgress : public TQxCustomDialog, public TNKProgress
{
    Q_OBJECT

public:
    explicit TQxDialogBuildProgress(QWidget *AOwner = nullptr);

    QProgressBar *pgbMain;
    QLabel *lblProgress;
    QPushButton *btnCancel;
    QLabel *lblDescription;
    // The job's picture; one of the four shows at a time.
    QLabel *imgStep;
    QLabel *imgStepExport;
    QLabel *imgStepIS;
    QLabel *imgTranslation;

    // The user pressed Cancel since the caller last looked.
    bool FHasCancelled = false;

    // The picture of an export, or of the translation of a language's messages, in place of
    // the others.
    void ShowImgStepExport();
    void ShowImgTranslation();
    // The picture of a job on the web host.
    void ShowImgStepIS();
    // Asks the running job to stop; the dialog stays open until the job ends.
    void btnCancelClick();

    void SetText(const QString &text) override;
    void SetRange(int minimum, int maximum) override;
    void SetPosition(int position) override;
    void Step() override;
    bool HasCancelled() const override;
    void ResetCancelled() override;

public slots:
    // Escape and the window manager's close ask the job to stop as Cancel does: closing the
    // dialog would leave the job running unseen.
    void reject() override;

private:
    QStackedLayout *FPictures;
};
