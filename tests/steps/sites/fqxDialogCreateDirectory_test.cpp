/*
 * Checks the dialog that asks for a new site's name and root folder, first by itself and then as
 * the main window uses it during an import. Boxes that will open are answered by handlers queued
 * before the click that brings them up, in the order in which they will show. The base fixture
 * gives each test a "sites" root in a temporary place and reports queued answers that no box used.
 * The derived fixture adds a main window working on that root, with the dialog installed as its
 * way of asking for the folder.
 */
#include "steps/sites/fqxDialogCreateDirectory.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "app/fqxMainForm.h"
#include "model/uqxSite.h"

#include "support/FileBytes.h"
#include "support/TempHome.h"
#include "support/ZanvoTest.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace fqxDialogCreateDirectory_test {

namespace {
// Answers the next warning with OK and records its text.
void AnswerWarning(QStringList &texts)
{
    // The handler runs later and writes through the reference, so the caller's list must live
    // until the box has been answered. The cast to a reference throws if some other dialog shows
    // up.
    QueueModalAnswer([&texts](QDialog &dialog) {
        auto &box = dynamic_cast<QMessageBox &>(dialog);
        texts << box.text();
        ASSERT_NE(box.button(QMessageBox::Ok), nullptr);
        box.button(QMessageBox::Ok)->click();
    });
}

// Answers the next folder browser: records its caption, then picks the folder by typing it and
// pressing the browser's button, or cancels when the folder is empty.
void AnswerFolder(const QString &folder, QStringList &captions)
{
    // The folder is copied because the handler runs after this function has returned; the captions
    // go to the caller's list.
    QueueModalAnswer([folder, &captions](QDialog &dialog) {
        auto &browser = dynamic_cast<QFileDialog &>(dialog);
        captions << browser.windowTitle();
        EXPECT_EQ(browser.fileMode(), QFileDialog::Directory);
        if (folder.isEmpty()) {
            QTest::keyClick(&dialog, Qt::Key_Escape);
            return;
        }
        // These are the object names inside Qt's own file dialog, so the lookup relies on Qt
        // drawing the browser and not the platform.
        auto *edit = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        auto *buttons = dialog.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
        ASSERT_NE(edit, nullptr);
        ASSERT_NE(buttons, nullptr);
        edit->clear();
        QTest::keyClicks(edit, folder);
        buttons->button(QDialogButtonBox::Open)->click();
    });
}

// Sends real key presses, so the handlers for user edits run as well; setText would not emit
// textEdited.
void Type(TQxDialogCreateDirectory &dialog, const QString &text)
{
    dialog.edtDirname->clear();
    QTest::keyClicks(dialog.edtDirname, text);
}

// Clicks OK with the focus elsewhere, so that a refusal has to bring it back to the name.
void ClickOK(TQxDialogCreateDirectory &dialog)
{
    dialog.btnOK->setFocus();
    dialog.btnOK->click();
}
} // namespace

class DialogCreateDirectory : public TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        root = filePath(QStringLiteral("sites"));
        ASSERT_TRUE(QDir().mkpath(root));
    }
    void TearDown() override
    {
        // Checked before the clearing, which would hide a leftover. The clearing then keeps an
        // unused answer from reaching a box of the next test.
        EXPECT_EQ(PendingModalAnswers(), 0) << "a box that was expected did not show";
        ClearModalAnswers();
    }

    QString root;
};

TEST_F(DialogCreateDirectory, StartsWithTheGivenNameTitleAndFolder)
{
    TQxDialogCreateDirectory dialog(nullptr, QStringLiteral("Old Site"),
                                    QStringLiteral("Import ..."), root);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Import ..."));
    EXPECT_EQ(dialog.edtDirname->text(), QStringLiteral("Old Site"));
    // The folder name is derived from the site name: "Old Site" is put in lower case and its space
    // becomes a hyphen, giving "old-site" under the root.
    EXPECT_EQ(dialog.edtRootPath->text(), root + QStringLiteral("/old-site/"));
    EXPECT_FALSE(dialog.edtRootPath->isEnabled());
    EXPECT_TRUE(dialog.edtRootPath->isReadOnly());
    EXPECT_EQ(dialog.edtDirname->maxLength(), 64);
    EXPECT_TRUE(dialog.btnOK->isDefault());

    // The restore of a backup asks with the dialog's own title and no name.
    TQxDialogCreateDirectory plain(nullptr, QString(), QString(), root);
    EXPECT_EQ(plain.windowTitle(), QStringLiteral("New Website"));
    EXPECT_EQ(plain.edtDirname->text(), QString());
}

TEST_F(DialogCreateDirectory, OKChecksTheNameAndFolder)
{
    // The folder is "taken" while the case below types "Taken": the clash is found on the derived
    // lower-case name. The "unplugged" folder is deliberately not created.
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/taken")));
    const QString missing = filePath(QStringLiteral("unplugged"));
    const QString empty = QStringLiteral("Please enter a name for your web site");
    const struct
    {
        const char *typed;
        QString rootPath;
        QString warning; // empty: accepted
        bool browses;    // the folder browser opens after the warning
    } cases[] = {
        {"???", root, empty, false},
        {"...", root, empty, false},
        {"DefaultV13b", root,
         QStringLiteral(
             "Names starting with \"defaultv\" are reserved, please choose a different name"),
         false},
        {"Taken", root,
         QStringLiteral(
             "A directory already exists with this name. Please enter another website name."),
         false},
        {"My Site", missing,
         QStringLiteral("Directory \"%1/\" is not accessible. Please check your drive and "
                        "reselected a directory.")
             .arg(missing),
         true},
        {"My Site", root, QString(), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.typed << " in " << c.rootPath.toStdString());
        // A new dialog for each case, so that no text, folder or result carries over from the one
        // before.
        TQxDialogCreateDirectory dialog(nullptr, QString(), QString(), c.rootPath);
        dialog.show();
        Type(dialog, QString::fromUtf8(c.typed));
        QStringList warnings, captions;
        // The warning is queued before the browser because that is the order in which OK opens
        // them.
        if (!c.warning.isEmpty())
            AnswerWarning(warnings);
        if (c.browses)
            AnswerFolder(QString(), captions);

        ClickOK(dialog);

        // Zero proves that each expected box came up; an accepted name queued nothing and must
        // open nothing.
        EXPECT_EQ(PendingModalAnswers(), 0);
        if (c.warning.isEmpty()) {
            EXPECT_EQ(dialog.result(), mrOK);
            EXPECT_FALSE(dialog.isVisible());
            // FRootPath ends in a slash and FDirname brings its own, so the two join without a
            // separator: root/ and my-site/ give root/my-site/.
            EXPECT_EQ(dialog.FRootPath + dialog.FDirname, root + QStringLiteral("/my-site/"));
            EXPECT_EQ(dialog.edtRootPath->text(), root + QStringLiteral("/my-site/"));
            EXPECT_EQ(dialog.edtDirname->text(), QStringLiteral("My Site"));
            // Nothing is made on disk.
            EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/my-site")));
            continue;
        }
        EXPECT_EQ(warnings, QStringList{c.warning});
        EXPECT_TRUE(dialog.isVisible()) << "a refusal keeps the dialog open";
        // 0 is also the value of QDialog::Rejected, so it is the visibility check above that shows
        // the dialog still waiting.
        EXPECT_EQ(dialog.result(), 0);
        if (c.browses) {
            EXPECT_EQ(captions, QStringList{QStringLiteral("Select a folder")});
            // Cancelling the browser changes nothing.
            EXPECT_EQ(dialog.FRootPath, missing + u'/');
        } else {
            EXPECT_EQ(dialog.focusWidget(), dialog.edtDirname);
        }
    }
}

TEST_F(DialogCreateDirectory, AFolderPickedAfterAMissingOneTakesTheSite)
{
    const QString picked = filePath(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkpath(picked));
    // The starting root does not exist, which is what makes the first OK warn and open the
    // browser.
    TQxDialogCreateDirectory dialog(nullptr, QStringLiteral("My Site"), QString(),
                                    filePath(QStringLiteral("unplugged")));
    dialog.show();
    QStringList warnings, captions;
    AnswerWarning(warnings);
    AnswerFolder(picked, captions);
    // This OK only replaces the root with the picked folder. The dialog stays open so that the
    // user sees the new path and confirms it with a second OK.
    ClickOK(dialog);
    ASSERT_EQ(captions.size(), 1);
    EXPECT_EQ(dialog.edtRootPath->text(), picked + QStringLiteral("/my-site/"));
    EXPECT_TRUE(dialog.isVisible());

    // No answer is queued this time: the new root exists, so no box should come.
    ClickOK(dialog);
    EXPECT_EQ(dialog.result(), mrOK);
    EXPECT_EQ(dialog.FRootPath + dialog.FDirname, picked + QStringLiteral("/my-site/"));
}

TEST_F(DialogCreateDirectory, WithoutAFolderTheDisplayStaysEmptyUntilOneIsPicked)
{
    TQxDialogCreateDirectory dialog(nullptr, QString(), QString(), QString());
    dialog.show();
    Type(dialog, QStringLiteral("My Site"));
    // With no root the path is left blank, instead of showing a bare "/my-site/" that would look
    // like a real location.
    EXPECT_EQ(dialog.edtRootPath->text(), QString());

    // OK asks for a folder first; the browser cancelled, nothing is known yet.
    QStringList warnings, captions;
    AnswerWarning(warnings);
    AnswerFolder(QString(), captions);
    ClickOK(dialog);
    EXPECT_EQ(warnings, QStringList{QStringLiteral(
                            "Please select a location where to save your web site data")});
    EXPECT_EQ(captions, QStringList{QStringLiteral("Select a folder")});
    EXPECT_EQ(dialog.edtRootPath->text(), QString());
    EXPECT_TRUE(dialog.isVisible());

    // The browse button opens the browser without a warning, so one answer is enough.
    AnswerFolder(root, captions);
    dialog.btnBrowseFolder->click();
    EXPECT_EQ(dialog.edtRootPath->text(), root + QStringLiteral("/my-site/"));
    // The path follows the typing: the root just picked is kept and only its last part changes.
    Type(dialog, QStringLiteral("Other Name"));
    EXPECT_EQ(dialog.edtRootPath->text(), root + QStringLiteral("/other-name/"));

    ClickOK(dialog);
    EXPECT_EQ(dialog.result(), mrOK);
    EXPECT_EQ(dialog.FRootPath + dialog.FDirname, root + QStringLiteral("/other-name/"));
}

// The main window imports a former site into the folder and under the name the dialog gives.
class ImportThroughTheDialog : public DialogCreateDirectory
{
protected:
    void SetUp() override
    {
        DialogCreateDirectory::SetUp();
        form = std::make_unique<TQxMainForm>();
        // The setting and the window's own field are both pointed at the temporary root.
        form->Settings().WriteString(QStringLiteral("General"), QStringLiteral("SitesDir"), root);
        form->FNewSiteRootPath = root;
        InstallCreateDirectoryDialog();
    }
    void TearDown() override
    {
        // The hook is not part of the window, so it is taken out first and cannot reach into later
        // tests.
        SetAskNewSiteFolder(nullptr);
        form.reset();
        DialogCreateDirectory::TearDown();
    }

    std::unique_ptr<TQxMainForm> form;
};

TEST_F(ImportThroughTheDialog, TheSiteTakesTheTypedNameAndLandsInItsFolder)
{
    const QString oldDir = filePath(QStringLiteral("old8"));
    QDir().mkpath(oldDir + QStringLiteral("/Data"));
    WriteBytes(oldDir + QStringLiteral("/site8.xml"),
               "<?xml version=\"1.0\"?><site><general><title>Old one</title></general></site>");
    QString shownTitle, shownName;
    // Capturing by reference works here because the handler runs inside the OpenSite call below,
    // while these locals still exist.
    QueueModalAnswer([&](QDialog &dialog) {
        auto *ask = qobject_cast<TQxDialogCreateDirectory *>(&dialog);
        ASSERT_NE(ask, nullptr) << "the import asks with the new-site dialog";
        shownTitle = ask->windowTitle();
        shownName = ask->edtDirname->text();
        Type(*ask, QStringLiteral("My Import"));
        ask->btnOK->click();
    });

    ASSERT_TRUE(form->OpenSite(oldDir + QStringLiteral("/site8.xml"), false, false, false));

    EXPECT_EQ(shownTitle, QStringLiteral("Import ..."));
    EXPECT_EQ(shownName, QStringLiteral("Old one")) << "the name as the user reads it";
    ASSERT_NE(form->FCurrentSite, nullptr);
    // The typed name is used twice: "my-import" for the folder, "My Import" unchanged as the
    // site's name. The imported site8.xml is stored as site13.xml.
    EXPECT_EQ(form->FCurrentSite->FSiteFileName, root + QStringLiteral("/my-import/site13.xml"));
    EXPECT_EQ(form->FCurrentSite->Name(), QStringLiteral("My Import"));
    // The import leaves its source in place.
    EXPECT_TRUE(QFileInfo::exists(oldDir + QStringLiteral("/site8.xml")));
}

TEST_F(ImportThroughTheDialog, CancelImportsNothing)
{
    const QString oldDir = filePath(QStringLiteral("old8"));
    WriteBytes(oldDir + QStringLiteral("/site8.xml"), "<?xml version=\"1.0\"?><site/>");
    QueueModalAnswer([](QDialog &dialog) {
        auto *ask = qobject_cast<TQxDialogCreateDirectory *>(&dialog);
        ASSERT_NE(ask, nullptr);
        ask->btnCancel->click();
    });
    EXPECT_FALSE(form->OpenSite(oldDir + QStringLiteral("/site8.xml"), false, false, false));
    EXPECT_EQ(form->FCurrentSite, nullptr);
    // The root must still be empty, so a cancel may not leave even an empty site folder behind.
    EXPECT_EQ(QDir(root).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

} // namespace fqxDialogCreateDirectory_test
