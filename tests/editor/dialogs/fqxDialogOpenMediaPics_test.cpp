// Tests of the media picture picker over the build site's library, reached through its hook as
// the paragraph editor and the topics step open it.

#include "editor/dialogs/fqxDialogOpenMediaPics.h"

#include "SharedUni/widgets/sNKModal.h"
#include "editor/dialogs/uqxEditorDialogs.h"
#include "editor/dialogs/uqxMediaPics.h"
#include "editor/uqxEditorHooks.h"
#include "media/uqxMediaLib.h"
#include "model/uqxSite.h"

#include "editor/paragraph/fqxFrameBrick.h"
#include "model/uqxTopic.h"

#include "support/EditorDialogFixture.h"
#include "support/FrameBrickFixture.h"
#include "support/MessageAnswers.h"
#include "support/TestPictures.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <functional>

namespace fqxDialogOpenMediaPics_test {

using namespace Qt::StringLiterals;

// Runs the picker over the library of a freshly built site. The dialog gets default arguments, so
// it depends on main.FCurrentSite to find that library.
class DialogOpenMediaPicsTest : public EditorDialogSiteTest
{
protected:
    void SetUp() override
    {
        EditorDialogSiteTest::SetUp();
        // A borrowed pointer: the site exists only after the base SetUp, and TearDown clears the
        // pointer before the base cleans up, so it never outlives the site.
        main.FCurrentSite = site.get();
    }
    void TearDown() override
    {
        main.FCurrentSite = nullptr;
        EditorDialogSiteTest::TearDown();
    }
    // Callers append a file name directly, so the path has to end with a separator.
    QString folder(const QString &size) const { return MediaPicsFolder(*site->FMediaLib, size); }
    void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // Deletes the files only and leaves the library's entries alone. A failed ASSERT leaves this
    // helper, not the test that called it.
    void emptyFolder(const QString &size)
    {
        QDir dir(folder(size));
        for (const QString &name : dir.entryList(QDir::Files))
            ASSERT_TRUE(dir.remove(name));
    }
    // Keeps the order of the rows, so comparing the result also checks the sorting.
    static QStringList listed(const TQxDialogOpenMediaPics &d)
    {
        QStringList names;
        for (int row = 0; row < d.lbxPics->count(); ++row)
            names << d.lbxPics->item(row)->text();
        return names;
    }
    // Selects exactly the named rows and makes the first name the current one, so names must not
    // be empty. Each name has to match one row.
    static void select(TQxDialogOpenMediaPics &d, const QStringList &names)
    {
        d.lbxPics->clearSelection();
        for (const QString &name : names) {
            const QList<QListWidgetItem *> found = d.lbxPics->findItems(name, Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1) << name.toStdString();
            found.constFirst()->setSelected(true);
        }
        // NoUpdate moves the current item without touching the selection; the default behaviour
        // would replace the rows selected above.
        d.lbxPics->setCurrentItem(
            d.lbxPics->findItems(names.constFirst(), Qt::MatchExactly).constFirst(),
            QItemSelectionModel::NoUpdate);
    }
    // Queues act as the answer to the picker and opens it through the hook. A leftover answer
    // means the picker never appeared.
    TQxDialogOpenMediaPicsResult pick(const std::function<void(TQxDialogOpenMediaPics &)> &act)
    {
        QueueModalAnswer(
            [&](QDialog &dialog) { act(dynamic_cast<TQxDialogOpenMediaPics &>(dialog)); });
        TQxDialogOpenMediaPicsArgs args;
        const TQxDialogOpenMediaPicsResult result = OpenDialogOpenMediaPics(args);
        EXPECT_EQ(PendingModalAnswers(), 0);
        return result;
    }
};

TEST_F(DialogOpenMediaPicsTest, ListsTheLibrarysPicturesAndGivesTheChosenUids)
{
    // A picture imported now, a file no entry names, and files of other kinds.
    const QString source = filePath(u"my photo.png"_s);
    writeFile(source, PngBytes(600, 400, Qt::green));
    const QString uid = site->FMediaLib->AddMedia(source, {}, {}, {}, {}, 0);
    ASSERT_FALSE(uid.isEmpty());
    const QString stored = site->FMediaLib->GetMediaFileName(uid);
    ASSERT_TRUE(QFileInfo::exists(folder(u"medium"_s) + stored));
    // Tests two things at once: an upper-case extension is still recognised as a picture, and a
    // file without a library entry is listed although it cannot be taken.
    writeFile(folder(u"medium"_s) + u"B-orphan.PNG"_s, PngBytes(10, 10, Qt::red));
    writeFile(folder(u"medium"_s) + u"logo.svg"_s, "<svg xmlns='http://www.w3.org/2000/svg'/>");
    writeFile(folder(u"medium"_s) + u"icon.ico"_s, "ico");

    const TQxDialogOpenMediaPicsResult result = pick([&](TQxDialogOpenMediaPics &d) {
        EXPECT_EQ(d.windowTitle(), u"Add a picture..."_s);
        EXPECT_EQ(d.cbxSize->currentText(), u"medium"_s);
        EXPECT_TRUE(d.MultiSelect());
        EXPECT_FALSE(d.lbxPics->isHidden());
        // The order ignores case: comparing by character code would put the capital B before
        // a.png. The .svg and .ico files are absent.
        EXPECT_EQ(listed(d), (QStringList{u"a.png"_s, u"B-orphan.PNG"_s, stored, u"ph1.png"_s,
                                          u"ph2.png"_s, u"ph3.png"_s}));
        EXPECT_EQ(d.lbxPics->currentRow(), 0);
        // One column per 128 pixels of the dialog, sharing the list's width.
        QCoreApplication::processEvents();
        const int columns = MediaPicColumns(d.width());
        EXPECT_EQ(columns, 8);
        EXPECT_EQ(d.lbxPics->gridSize().width(), d.lbxPics->viewport()->width() / columns);
        EXPECT_GT(d.lbxPics->gridSize().width(), 100);
        EXPECT_EQ(d.lbxPics->gridSize().height(), 192);

        // A file the library does not know cannot be taken.
        select(d, {u"B-orphan.PNG"_s});
        d.btnOK->click();
        // The OK was refused and the dialog goes on, which the second OK below depends on.
        EXPECT_EQ(d.result(), 0);

        // Several: the uids in the list's order.
        select(d, {u"ph2.png"_s, stored});
        d.btnOK->click();
    });
    ASSERT_TRUE(result.IsOK());
    EXPECT_EQ(result.MUID, u"ph2.png"_s);
    EXPECT_EQ(result.MUIDs, (QStringList{uid, u"ph2.png"_s}));

    // A double click takes the picture under it.
    const TQxDialogOpenMediaPicsResult twice = pick([&](TQxDialogOpenMediaPics &d) {
        QListWidgetItem *item = d.lbxPics->findItems(u"ph3.png"_s, Qt::MatchExactly).value(0);
        ASSERT_TRUE(item);
        // The click positions come from the item's rectangle, which lies inside the viewport only
        // once the item is scrolled into view.
        d.lbxPics->scrollToItem(item);
        // A real double click begins with a single one, which selects the picture first.
        QTest::mouseClick(d.lbxPics->viewport(), Qt::LeftButton, {},
                          d.lbxPics->visualItemRect(item).center());
        QTest::mouseDClick(d.lbxPics->viewport(), Qt::LeftButton, {},
                           d.lbxPics->visualItemRect(item).center());
    });
    EXPECT_TRUE(twice.IsOK());
    EXPECT_EQ(twice.MUIDs, QStringList{u"ph3.png"_s});
}

TEST_F(DialogOpenMediaPicsTest, ASizeWithoutPicturesHidesTheListAndOKWaits)
{
    // Only this size is emptied. The medium pictures the dialog starts with have to stay, or it
    // would not be shown at all.
    emptyFolder(u"xlarge"_s);
    const TQxDialogOpenMediaPicsResult result = pick([](TQxDialogOpenMediaPics &d) {
        d.cbxSize->setCurrentText(u"xlarge"_s);
        EXPECT_TRUE(d.lbxPics->isHidden());
        // The word "empty" marks that there is nothing to pick. It is not a uid, so callers have
        // to check for it or for IsOK().
        EXPECT_EQ(d.MUID, u"empty"_s);
        d.btnOK->click();
        EXPECT_EQ(d.result(), 0);
        // Back to a size with pictures.
        d.cbxSize->setCurrentText(u"thumb"_s);
        EXPECT_FALSE(d.lbxPics->isHidden());
        // The four pictures of the build site: a.png and ph1.png to ph3.png.
        EXPECT_EQ(d.lbxPics->count(), 4);
        d.btnCancel->click();
    });
    EXPECT_FALSE(result.IsOK());
    EXPECT_TRUE(result.MUIDs.isEmpty());
}

TEST_F(DialogOpenMediaPicsTest, NoMediumPictureAnswersEmptyWithoutShowingTheDialog)
{
    emptyFolder(u"medium"_s);
    // The list's own folder only: a picture of another size does not count.
    SetModalAnswersRequired(true);
    // Called directly and not through pick(), which would queue an answer that nobody takes.
    const TQxDialogOpenMediaPicsResult result = OpenDialogOpenMediaPics({});
    SetModalAnswersRequired(false);
    EXPECT_EQ(result.MUID, u"empty"_s);
    EXPECT_FALSE(result.IsOK());

    // Without a site there is nothing to pick either.
    main.FCurrentSite = nullptr;
    SetModalAnswersRequired(true);
    EXPECT_EQ(OpenDialogOpenMediaPics({}).MUID, u"empty"_s);
    SetModalAnswersRequired(false);
}

// The paragraph editor's picture browse with Ctrl held picks from the library.
class MediaPicsFromEditorTest : public FrameBrickFixture<>
{
protected:
    void SetUp() override
    {
        FrameBrickFixture::SetUp();
        // Connects the editor's hooks to the real dialogs, so that the browse button reaches the
        // picker.
        InstallEditorDialogs();
        main.FCurrentSite = ownSite.get();
        // The second brick of the item; value(1) gives null if there is none, and the assertion
        // stops the setup before the frame is mapped to it.
        pic = TQxTopic::Item_ReadBrickVals(item).value(1);
        ASSERT_TRUE(pic);
        frame->MapToBrickVal(home, item, pic, ownSite->ElementHandle(pic));
        // A click made by the test carries no keyboard state, so the frame is told that Ctrl is
        // down.
        frame->FControlHeld = [] { return true; };
    }
    void TearDown() override
    {
        // Drops answers left by a failed test, so they cannot reach a dialog of the next one.
        ClearModalAnswers();
        main.FCurrentSite = nullptr;
        FrameBrickFixture::TearDown();
    }
    TXMLTag *pic = nullptr;
};

TEST_F(MediaPicsFromEditorTest, CtrlBrowseTakesTheChosenLibraryPicture)
{
    ASSERT_EQ(home->BrickVal_GetPicUID(pic, 0), u"a.png"_s);
    QueueModalAnswer([](QDialog &dialog) {
        auto &d = dynamic_cast<TQxDialogOpenMediaPics &>(dialog);
        // Row 2 of a.png, ph1.png, ph2.png, ph3.png is ph2.png. The selection is then cleared and
        // set again, so that exactly this row is both current and selected.
        d.lbxPics->setCurrentRow(2);
        d.lbxPics->clearSelection();
        d.lbxPics->item(2)->setSelected(true);
        d.btnOK->click();
    });
    frame->sbtParaBrowsePic->click();
    EXPECT_EQ(PendingModalAnswers(), 0);
    EXPECT_EQ(home->BrickVal_GetPicUID(pic, 0), u"ph2.png"_s);
    EXPECT_TRUE(ownSite->Modified());

    // Nothing of the listed size: the editor says so instead of showing an empty picker.
    QDir medium(MediaPicsFolder(*ownSite->FMediaLib, u"medium"_s));
    for (const QString &name : medium.entryList(QDir::Files))
        ASSERT_TRUE(medium.remove(name));
    QStringList messages;
    // Only the message is answered here. The picture chosen before has to stay in the brick.
    AnswerMessageBox(QMessageBox::Ok, &messages);
    frame->sbtParaBrowsePic->click();
    EXPECT_EQ(messages, QStringList{u"No picture"_s});
    EXPECT_EQ(home->BrickVal_GetPicUID(pic, 0), u"ph2.png"_s);
}

} // namespace fqxDialogOpenMediaPics_test
