// Tests of the background video dialog with the system's ffmpeg: clips made by the test, the
// dialog reached through its hook on a paragraph of the build site.

#include "editor/dialogs/fqxDialogOpenBkgVideo.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKXML.h"
#include "SharedUni/widgets/sNKHTMLText.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "editor/dialogs/uqxBkgVideo.h"
#include "editor/dialogs/uqxEditorDialogs.h"
#include "editor/topics/uqxVideoFrame.h"
#include "editor/uqxEditorHooks.h"
#include "media/uqxMediaLib.h"
#include "model/uqxDirectories.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include "support/EditorDialogFixture.h"
#include "support/MessageAnswers.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace fqxDialogOpenBkgVideo_test {

using namespace Qt::StringLiterals;

// Clips of 12 and 75 seconds, made once for the suite.
QTemporaryDir *gClips = nullptr;

// Renders ffmpeg's built-in test pattern into the suite folder and waits for the run to end, so
// the file is complete on return. gClips must exist by then. On failure the result is an empty
// path, which SetUp turns into a skipped test.
QString MakeClip(const QString &name, int seconds)
{
    const QString path = gClips->filePath(name);
    QProcess ffmpeg;
    ffmpeg.start(u"ffmpeg"_s,
                 {u"-nostdin"_s, u"-v"_s, u"error"_s, u"-y"_s, u"-f"_s, u"lavfi"_s, u"-i"_s,
                  u"testsrc=duration=%1:size=160x120:rate=5"_s.arg(seconds), path});
    // waitForFinished is false when ffmpeg cannot be started as well as after 60 seconds, so a
    // machine without ffmpeg ends here too.
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0)
        return QString();
    return path;
}

// Gives each test a fresh site from the base fixture, while the clips, slow to make, are shared by
// the suite and must not be changed. A test fills chosen with the paths the file chooser should
// return, queues the note's answer, then calls open() with the actions to perform in the dialog.
class DialogOpenBkgVideoTest : public EditorDialogSiteTest
{
protected:
    static void SetUpTestSuite()
    {
        // Has to come before the clips, since MakeClip builds its paths from this folder.
        gClips = new QTemporaryDir;
        clip12 = MakeClip(u"clip12.mp4"_s, 12);
        clip75 = MakeClip(u"clip75.mp4"_s, 75);
    }
    static void TearDownTestSuite()
    {
        // Deleting the QTemporaryDir object also removes the folder with both clips.
        delete gClips;
        gClips = nullptr;
    }
    void SetUp() override
    {
        // The empty paths matter as well as the lookup: ffmpeg may be installed and still fail to
        // make a clip. The skip returns before the site is set up.
        if (QStandardPaths::findExecutable(u"ffmpeg"_s).isEmpty() || clip12.isEmpty() ||
            clip75.isEmpty())
            GTEST_SKIP() << "ffmpeg is needed";
        EditorDialogSiteTest::SetUp();
        home = site->GetTopicFromUID(u"home"_s);
        ASSERT_TRUE(home);
        // The tests write to the first brick of the first enabled item. value(0) of an empty list
        // of bricks gives null instead of reading past its end, and the assertion below then stops
        // the test.
        brick = TQxTopic::Item_ReadBrickVals(home->Item_GetEnabledItems().value(0)).value(0);
        ASSERT_TRUE(brick);
        // Stands in for the file chooser. Each call records the folder it was asked to start in
        // and uses up one path of chosen; an exhausted list returns an empty string, the same as a
        // chooser that was cancelled.
        EditorHooks().ChooseMediaFile = [this](const TQxMediaFileChoiceArgs &args) {
            chooserFolders << args.AFolder;
            return chosen.isEmpty() ? QString() : chosen.takeFirst();
        };
    }
    void TearDown() override
    {
        // Grabber is shared by all tests of the process, and one of them points it at a script in
        // its own folder, so it is put back even when that test fails.
        QxVideoFrame::Grabber = u"ffmpeg"_s;
        EditorDialogSiteTest::TearDown();
    }
    // Answers the note on free videos shown before the first choice.
    static void answerNote()
    {
        // Must be queued before open(), because the note appears before the dialog and takes the
        // first answer. The cast to a reference throws if some other dialog turns up in its place.
        QueueModalAnswer([](QDialog &dialog) {
            auto &note = dynamic_cast<TQxDialogSME &>(dialog);
            EXPECT_TRUE(note.htmlLabel->Text().contains(u"How to get videos ?"_s));
            note.btnOK->click();
        });
    }
    // Runs the dialog through its hook on the home page's brick and returns what it answered. A
    // null act means that the dialog itself is not expected, so no answer is queued for it.
    TQxDialogOpenBkgVideoResult open(const std::function<void(TQxDialogOpenBkgVideo &)> &act)
    {
        if (act) {
            // The lambda refers to act, a parameter of this call, so it is valid only until open()
            // returns.
            QueueModalAnswer(
                [&](QDialog &dialog) { act(dynamic_cast<TQxDialogOpenBkgVideo &>(dialog)); });
        }
        TQxDialogOpenBkgVideoArgs args;
        args.ATopic = home;
        args.ABrickVal = brick;
        const TQxDialogOpenBkgVideoResult result = OpenDialogOpenBkgVideo(args);
        // An answer left over means that an expected note or dialog never appeared.
        EXPECT_EQ(PendingModalAnswers(), 0);
        return result;
    }
    static QStringList captureTimes(const TQxDialogOpenBkgVideo &d)
    {
        QStringList items;
        for (int i = 0; i < d.cbxCaptureTime->count(); ++i)
            items << d.cbxCaptureTime->itemText(i);
        return items;
    }
    // A file of that many bytes, its content no video.
    QString sizedFile(const QString &name, qint64 bytes)
    {
        // Opening for writing truncates an earlier file of the same name, and resize then sets the
        // length without writing data, so 20 MB cost little and a name can be reused in a loop.
        QFile file(filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        EXPECT_TRUE(file.resize(bytes));
        return file.fileName();
    }

    static inline QString clip12, clip75;
    TQxTopic *home = nullptr;
    TXMLTag *brick = nullptr;
    // Both belong to the chooser hook: chosen is consumed from the front, chooserFolders grows by
    // one entry per question, so its length tells how often the chooser was opened.
    QStringList chosen, chooserFolders;
};

TEST_F(DialogOpenBkgVideoTest, CaptureTimesCoverTheVideoUpToAMinute)
{
    struct Case
    {
        QString clip;
        QString last, duration;
    };
    // The 12 second clip offers 0 to 11, which is 12 entries, since second 12 is already its end.
    // The 75 second clip is cut off at 60, which gives 61 entries.
    for (const Case &c :
         {Case{clip12, u"11"_s, u"00:00:12"_s}, Case{clip75, u"60"_s, u"00:01:15"_s}}) {
        SCOPED_TRACE(c.clip.toStdString());
        const QString before = site->FXMLData->GenerateXML();
        chosen = {c.clip};
        answerNote();
        QString stills;
        const TQxDialogOpenBkgVideoResult result = open([&](TQxDialogOpenBkgVideo &d) {
            // Read while the dialog is open, because the check after it closes needs the path of a
            // folder that should be gone by then.
            stills = d.Choice().StillFolder();
            const QStringList times = captureTimes(d);
            EXPECT_EQ(times.value(0), u"0"_s);
            EXPECT_EQ(times.constLast(), c.last);
            EXPECT_EQ(times.size(), c.last.toInt() + 1);
            EXPECT_EQ(d.cbxCaptureTime->currentIndex(), 0);
            EXPECT_EQ(d.lblVideoDuration->text(), c.duration);
            EXPECT_EQ(d.Label1->toolTip(), QFileInfo(c.clip).fileName());
            EXPECT_FALSE(d.imgPreview->pixmap().isNull());
            EXPECT_TRUE(QFileInfo(d.Choice().Still()).isFile());
            EXPECT_TRUE(d.Choice().Still().startsWith(stills));
            d.btnCancel->click();
        });
        EXPECT_FALSE(result.IsOK());
        // The file name is reported even on Cancel, so callers have to test IsOK() before using
        // it.
        EXPECT_EQ(result.FVideoFilename, c.clip);
        // Cancel writes nothing, and the stills go with the dialog.
        EXPECT_EQ(site->FXMLData->GenerateXML(), before);
        // Without this an empty path would satisfy the next check, as an empty name never exists.
        ASSERT_FALSE(stills.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(stills));
    }
}

TEST_F(DialogOpenBkgVideoTest, ASecondAlreadyTakenIsNotGrabbedAgain)
{
    // The grabber counts its runs.
    const QString counter = filePath(u"runs"_s);
    const QString script = filePath(u"grabber.sh"_s);
    {
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Adds one line per run and then hands its arguments on to the real ffmpeg with exec, so
        // the dialog gets the same output and exit code as without the script.
        file.write(("#!/bin/sh\necho run >> '" + counter.toUtf8() + "'\nexec ffmpeg \"$@\"\n"));
    }
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QxVideoFrame::Grabber = script;
    // One newline stands for one run; a counter file that does not exist yet counts as none.
    const auto runs = [&] {
        QFile file(counter);
        return file.open(QIODevice::ReadOnly) ? int(file.readAll().count('\n')) : 0;
    };
    // The frames other parts of the program keep are left alone.
    const QString kept = site->FDirData + u"_capturetmp/kept.jpg"_s;
    // QFile does not create missing folders, so the path is made first. The empty file only has to
    // survive the dialog's cleanup.
    QDir().mkpath(QFileInfo(kept).absolutePath());
    QFile(kept).open(QIODevice::WriteOnly);

    chosen = {clip12};
    answerNote();
    open([&](TQxDialogOpenBkgVideo &d) {
        // Opening the dialog has already taken the still of second 0.
        EXPECT_EQ(runs(), 1);
        d.cbxCaptureTime->setCurrentIndex(5);
        EXPECT_EQ(runs(), 2);
        EXPECT_EQ(d.Choice().CaptureTime(), 5);
        d.cbxCaptureTime->setCurrentIndex(6);
        EXPECT_EQ(runs(), 3);
        // Going back to second 5 must reuse its still: the count stays at 3 while CaptureTime()
        // still follows the list.
        d.cbxCaptureTime->setCurrentIndex(5);
        EXPECT_EQ(runs(), 3);
        EXPECT_EQ(d.Choice().CaptureTime(), 5);
        EXPECT_EQ(d.lblVideoDuration->text(), u"00:00:12"_s);
        // Another video: the stills are taken anew.
        chosen = {clip75};
        d.btnChangeVideo->click();
        // One run for second 0 of the new clip. The list is refilled with 61 entries and starts at
        // 0 again, although second 5 was selected before.
        EXPECT_EQ(runs(), 4);
        EXPECT_EQ(d.FVideoFilename, clip75);
        EXPECT_EQ(d.cbxCaptureTime->count(), 61);
        EXPECT_EQ(d.cbxCaptureTime->currentIndex(), 0);
        d.btnCancel->click();
    });
    EXPECT_TRUE(QFileInfo::exists(kept));
}

TEST_F(DialogOpenBkgVideoTest, TheSizeWarningStartsAtTheConfiguredSize)
{
    TCustomIniFile &settings = ProgramServices().Settings();
    struct Case
    {
        qint64 bytes;
        int maxSize; // 0: unset
        bool warns;
        QString shown;
    };
    // With no setting the limit is 15 MB and includes the limit itself: 15 * 1048576 bytes warn,
    // 14.9 MB do not. The last row shows that a configured 2 replaces the default, as 3 MB would
    // pass under 15.
    const Case cases[] = {
        {20 * 1048576, 0, true, u"20.00 MB"_s},
        {qint64(14.9 * 1048576), 0, false, u"14.90 MB"_s},
        {15 * 1048576, 0, true, u"15.00 MB"_s},
        {3 * 1048576, 2, true, u"3.00 MB"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bytes);
        // An unset size has to be a missing key, so the key is deleted and not written as 0.
        if (c.maxSize)
            settings.WriteInteger(u"General"_s, u"BkgVideoMaxSize"_s, c.maxSize);
        else
            settings.DeleteKey(u"General"_s, u"BkgVideoMaxSize"_s);
        chosen = {sizedFile(u"big.webm"_s, c.bytes)};
        answerNote();
        open([&](TQxDialogOpenBkgVideo &d) {
            // isVisibleTo asks whether the label would show along with the dialog, so the answer
            // does not depend on the dialog being on screen.
            EXPECT_EQ(d.lblVideoSizeWarning->isVisibleTo(&d), c.warns);
            EXPECT_EQ(d.Label2->isVisibleTo(&d), c.warns);
            EXPECT_TRUE(d.lblVideoSizeWarning->text().contains(
                u" %1 MB "_s.arg(c.maxSize ? c.maxSize : 15)));
            // The decimal sign may be a comma, depending on the locale.
            EXPECT_EQ(d.lblVideoSize->text().replace(u',', u'.'), c.shown);
            // No still of a file that is no video: the preview stays empty.
            EXPECT_TRUE(d.imgPreview->pixmap().isNull());
            EXPECT_TRUE(d.Choice().Still().isEmpty());
            d.btnCancel->click();
        });
    }
}

TEST_F(DialogOpenBkgVideoTest, WithoutAVideoChosenTheDialogIsNotShown)
{
    ProgramServices().Settings().WriteString(u"DlgEditLink"_s, u"LastDocDir"_s, u"/start"_s);
    const QString before = site->FXMLData->GenerateXML();
    answerNote();
    // chosen is empty, so the chooser hook answers as if cancelled. No answer is queued for the
    // dialog, only for the note.
    const TQxDialogOpenBkgVideoResult result = open(nullptr);
    EXPECT_FALSE(result.IsOK());
    EXPECT_TRUE(result.FVideoFilename.isEmpty());
    EXPECT_EQ(chooserFolders, QStringList{u"/start"_s});
    EXPECT_EQ(site->FXMLData->GenerateXML(), before);
}

TEST_F(DialogOpenBkgVideoTest, AnotherKindOfFileIsRefusedAndTheVideoStays)
{
    const QString avi = sizedFile(u"movie.avi"_s, 1000);
    chosen = {clip12};
    answerNote();
    QStringList messages;
    open([&](TQxDialogOpenBkgVideo &d) {
        // Set only now, because the first choice has already used up clip12. The message box
        // answer is likewise queued once the dialog is open, just before the click that needs it.
        chosen = {avi};
        AnswerMessageBox(QMessageBox::Ok, &messages);
        d.btnChangeVideo->click();
        EXPECT_EQ(d.FVideoFilename, clip12);
        EXPECT_EQ(d.cbxCaptureTime->count(), 12);
        EXPECT_FALSE(d.imgPreview->pixmap().isNull());
        d.btnCancel->click();
    });
    EXPECT_EQ(messages, QStringList{u"Please select a .mp4, .webm or .ogv file"_s});
    // The folder of the last choice is kept for the next one.
    EXPECT_EQ(ProgramServices().Settings().ReadString(u"DlgEditLink"_s, u"LastDocDir"_s, {}),
              QFileInfo(avi).absolutePath());
}

TEST_F(DialogOpenBkgVideoTest, AVideoGoneBeforeOKEndsInCancel)
{
    // A copy is used because the test deletes the video, and clip12 is still needed by other
    // tests.
    const QString copy = filePath(u"gone.mp4"_s);
    ASSERT_TRUE(QFile::copy(clip12, copy));
    const QString before = site->FXMLData->GenerateXML();
    const QString library = site->FMediaLib->FXMLData->GenerateXML();
    chosen = {copy};
    answerNote();
    const TQxDialogOpenBkgVideoResult result = open([&](TQxDialogOpenBkgVideo &d) {
        // The video disappears after it was loaded and before OK, so OK is the step that has to
        // notice. Neither the site nor the library may then be changed.
        ASSERT_TRUE(QFile::remove(copy));
        d.btnOK->click();
    });
    EXPECT_EQ(result.ModalResult, mrCancel);
    EXPECT_EQ(site->FXMLData->GenerateXML(), before);
    EXPECT_EQ(site->FMediaLib->FXMLData->GenerateXML(), library);
}

TEST_F(DialogOpenBkgVideoTest, OKStoresTheVideoAndItsStillAndOpensOnThemAgain)
{
    chosen = {clip12};
    answerNote();
    const TQxDialogOpenBkgVideoResult result = open([&](TQxDialogOpenBkgVideo &d) {
        d.cbxCaptureTime->setCurrentIndex(5);
        d.btnOK->click();
    });
    ASSERT_TRUE(result.IsOK());
    TQxMediaLib &media = *site->FMediaLib;
    const QString video = brick->ReadString(u"design.bkg.muid_mp4"_s);
    EXPECT_EQ(video, result.VideoUID);
    // The size serves as a cheap check that the whole clip was copied into the library.
    EXPECT_EQ(QFileInfo(media.GetMediaFullPath(video, 1600, false, false)).size(),
              QFileInfo(clip12).size());
    EXPECT_EQ(brick->ReadString(u"design.bkg.mp4_size"_s), u"0"_s);
    EXPECT_EQ(brick->ReadString(u"design.bkg.mp4_capturetime"_s), u"5"_s);
    const QString still = brick->ReadString(u"design.bkg.muid"_s);
    EXPECT_EQ(still, result.PictureUID);
    // Stored under the video's name.
    EXPECT_EQ(media.GetMediaFileName(still), u"clip12.jpg"_s);
    EXPECT_TRUE(media.MediaIsPic(still));
    EXPECT_TRUE(site->Modified());

    // Again: the stored video at its second, no choice asked.
    chosen.clear();
    // Emptied so that the check after the second run proves the chooser was not asked. No note is
    // queued either: the stored video makes the choice, and the note before it, unnecessary.
    chooserFolders.clear();
    QString help;
    open([&](TQxDialogOpenBkgVideo &d) {
        EXPECT_EQ(QFileInfo(d.FVideoFilename).size(), QFileInfo(clip12).size());
        EXPECT_EQ(d.cbxCaptureTime->count(), 12);
        EXPECT_EQ(d.cbxCaptureTime->currentIndex(), 5);
        EXPECT_EQ(d.Choice().CaptureTime(), 5);
        EXPECT_FALSE(d.imgPreview->pixmap().isNull());
        // Replaces the opening of the address, so the help button only hands it to the test.
        d.FOpenUrl = [&](const QString &address) { help = address; };
        d.btnHelp->click();
        d.btnCancel->click();
    });
    EXPECT_TRUE(chooserFolders.isEmpty());
    EXPECT_EQ(WebLinkKey(78), u"BkgVideoHlp"_s);
    EXPECT_EQ(help, GetWebLinkURL(78));
}

} // namespace fqxDialogOpenBkgVideo_test
