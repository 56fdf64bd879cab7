/*
 * Checks the progress window of long jobs, both built directly and opened by the main form. A job
 * sees it as a TNKProgress: it sends texts and positions and asks HasCancelled, while Cancel and
 * Escape merely set a flag that the job must look at and may reset. The window stays open until
 * its owner destroys it. Of its four picture labels one is meant to show at a time, which the
 * tests read through VisiblePictures.
 */
#include "app/fqxDialogBuildProgress.h"

#include "app/fqxMainForm.h"
#include "app/uqxDataModule.h"

#include "support/ZanvoTest.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

namespace fqxDialogBuildProgress_test {

namespace {
// The names of the pictures the dialog shows.
QStringList VisiblePictures(const TQxDialogBuildProgress &dialog)
{
    // isVisible is also false while the dialog itself is hidden, so the dialog has to be shown
    // before the list means anything.
    QStringList names;
    for (const QLabel *picture :
         {dialog.imgStep, dialog.imgStepExport, dialog.imgStepIS, dialog.imgTranslation})
        if (picture->isVisible())
            names.append(picture->objectName());
    return names;
}
} // namespace

TEST(DialogBuildProgress, ToolWindowAboveItsOwnerWithOnePictureAtATime)
{
    QWidget owner;
    owner.show();
    TQxDialogBuildProgress dialog(&owner);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Updating your Website"));
    EXPECT_EQ(dialog.windowType(), Qt::Tool);
    EXPECT_FALSE(dialog.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(dialog.isModal());
    EXPECT_EQ(dialog.lblProgress->text(), QStringLiteral("..."));
    EXPECT_EQ(dialog.pgbMain->minimum(), 0);
    EXPECT_EQ(dialog.pgbMain->maximum(), 10);
    EXPECT_FALSE(dialog.FHasCancelled);

    // Comparing the whole list also proves that the picture shown before has been hidden.
    EXPECT_EQ(VisiblePictures(dialog), QStringList{"imgStep"});
    dialog.ShowImgStepExport();
    EXPECT_EQ(VisiblePictures(dialog), QStringList{"imgStepExport"});
    dialog.ShowImgTranslation();
    EXPECT_EQ(VisiblePictures(dialog), QStringList{"imgTranslation"});
}

TEST(DialogBuildProgress, PicturesComeFromTheDataModuleWhenThereIsOne)
{
    // Another test may have left a data module in place. Then the check without pictures is
    // skipped and the module is not deleted at the end.
    const bool made = DataModule1() == nullptr;
    if (made) {
        // Without the program's data module the dialog shows no pictures, and works.
        TQxDialogBuildProgress bare;
        EXPECT_TRUE(bare.imgStep->pixmap().isNull());
    }
    TDataModule1 *module = CreateDataModule1();
    // Declared before the dialog, so on leaving the test the dialog goes first and the module that
    // supplied its pictures after it.
    const auto drop = qScopeGuard([module, made] {
        if (made)
            delete module;
    });
    TQxDialogBuildProgress dialog;
    for (const QLabel *picture :
         {dialog.imgStep, dialog.imgStepExport, dialog.imgStepIS, dialog.imgTranslation}) {
        // Names the picture label in a failure message, as the loop runs the same check for four
        // of them.
        SCOPED_TRACE(picture->objectName().toStdString());
        EXPECT_FALSE(picture->pixmap().isNull());
    }
}

TEST(DialogBuildProgress, CancelAsksTheJobToStopWithoutClosing)
{
    TQxDialogBuildProgress dialog;
    dialog.show();
    dialog.btnCancel->click();
    // The field and the method of the job's interface must agree, as callers may read either.
    EXPECT_TRUE(dialog.FHasCancelled);
    EXPECT_TRUE(dialog.HasCancelled());
    EXPECT_TRUE(dialog.isVisible());

    // The job looked and goes on; Escape then asks again, and still closes nothing.
    dialog.ResetCancelled();
    EXPECT_FALSE(dialog.FHasCancelled);
    // Escape would close an ordinary QDialog; here it must take the same way as the Cancel button.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_TRUE(dialog.FHasCancelled);
    EXPECT_TRUE(dialog.isVisible());
}

TEST(DialogBuildProgress, ReportsTheJobsProgress)
{
    TQxDialogBuildProgress dialog;
    // The calls go through the interface, as a job makes them, while the results are read from the
    // widgets.
    TNKProgress &progress = dialog;
    progress.SetText(QStringLiteral("Pages"));
    EXPECT_EQ(dialog.lblProgress->text(), QStringLiteral("Pages"));
    progress.SetRange(0, 3);
    progress.Step();
    progress.Step();
    // Two steps from the start of the range 0 to 3 give 2.
    EXPECT_EQ(dialog.pgbMain->value(), 2);
    // A position beyond the range is held at its end: 7 becomes 3.
    progress.SetPosition(7);
    EXPECT_EQ(dialog.pgbMain->value(), 3);
}

} // namespace fqxDialogBuildProgress_test

namespace fqxDialogBuildProgress_test {

// Jobs on the web host that run below the user interface open the dialog through the main
// window.
TEST(DialogBuildProgress, HostJobsOpenItWithTheIServicesPicture)
{
    TQxMainForm form;
    form.show();
    // The caller owns the window through this pointer and ends it by letting go, although the main
    // form is its parent as well.
    std::unique_ptr<TNKProgress> progress = form.OpenHostJobProgress(
        QStringLiteral("i-Services Data Backup"), QStringLiteral("Please wait..."));
    auto *dialog = dynamic_cast<TQxDialogBuildProgress *>(progress.get());
    // An assertion that ends the test, because the lines below use the pointer.
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->parentWidget(), &form);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("i-Services Data Backup"));
    EXPECT_EQ(dialog->lblDescription->text(), QStringLiteral("Please wait..."));
    EXPECT_EQ(VisiblePictures(*dialog), QStringList{"imgStepIS"});
    progress->SetText(QStringLiteral("Connecting to your host space..."));
    EXPECT_EQ(dialog->lblProgress->text(), QStringLiteral("Connecting to your host space..."));

    // Deleting through the interface must destroy the whole dialog. A destroyed QObject leaves its
    // parent's list of children, so the form does not delete it a second time.
    progress.reset();
    EXPECT_TRUE(form.findChildren<TQxDialogBuildProgress *>().isEmpty());
}

// A job the user waits for (an import of pictures) keeps every other window from changing the
// site while it runs behind its own event loop.
TEST(DialogBuildProgress, WaitedForJobsOpenItInFrontOfEveryWindow)
{
    TQxMainForm form;
    form.show();
    std::unique_ptr<TNKProgress> progress =
        form.OpenJobProgress(QStringLiteral("Importing files"), QStringLiteral("Please wait..."));
    auto *dialog = dynamic_cast<TQxDialogBuildProgress *>(progress.get());
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    // Application modality blocks input to the other windows, unlike the directly built dialog
    // above, which is not modal.
    EXPECT_EQ(dialog->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Importing files"));
    EXPECT_EQ(dialog->lblDescription->text(), QStringLiteral("Please wait..."));
    EXPECT_FALSE(VisiblePictures(*dialog).contains(QStringLiteral("imgStepIS")));
    // The window blocks the others but must still take its own Cancel, and the job must see it
    // through the interface.
    dialog->btnCancel->click();
    EXPECT_TRUE(progress->HasCancelled());

    progress.reset();
    EXPECT_TRUE(form.findChildren<TQxDialogBuildProgress *>().isEmpty());
}

} // namespace fqxDialogBuildProgress_test
