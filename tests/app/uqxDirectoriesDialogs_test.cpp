#include "app/uqxDirectoriesDialogs.h"

#include "SharedUni/widgets/sNKModal.h"

#include "support/FileBytes.h"
#include "support/ZanvoTest.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QImageWriter>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace uqxDirectoriesDialogs_test {

class BrowsePicture : public TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        pictures = filePath(QStringLiteral("pictures"));
        ASSERT_TRUE(QDir().mkpath(pictures));
        for (const char *name : {"a.png", "b.png", "c.png"})
            ASSERT_TRUE(
                QImage(8, 8, QImage::Format_RGB32).save(pictures + u'/' + QLatin1String(name)));
    }
    void TearDown() override { ClearModalAnswers(); }

    // Types the names into the dialog's name field and presses Open, as a user would.
    static void Choose(const QString &typed)
    {
        QueueModalAnswer([typed](QDialog &dialog) {
            auto *edit = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            auto *buttons = dialog.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
            ASSERT_NE(edit, nullptr);
            ASSERT_NE(buttons, nullptr);
            QTest::keyClicks(edit, typed);
            buttons->button(QDialogButtonBox::Open)->click();
        });
    }

    static QString Canonical(const QString &folder) { return QDir(folder).canonicalPath(); }

    QString pictures;
};

TEST_F(BrowsePicture, OpensExistingPicturesOnly)
{
    TQxSysDialogBrowsePicture dialog(nullptr, QString());
    EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFile);
    EXPECT_FALSE(dialog.MultiSel());
    EXPECT_TRUE(dialog.isSizeGripEnabled());
    EXPECT_EQ(dialog.nameFilters(),
              QStringList{QStringLiteral("Pictures (*.jpg *.jpeg *.png *.webp *.gif *.svg)")});
    dialog.SetMultiSel(true);
    EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFiles);
    EXPECT_TRUE(dialog.MultiSel());
}

TEST_F(BrowsePicture, StartsInTheFolderOfTheCurrentPicture)
{
    TQxSysDialogBrowsePicture dialog(nullptr, pictures + QStringLiteral("/a.png"));
    EXPECT_EQ(Canonical(dialog.directory().path()), Canonical(pictures));
}

TEST_F(BrowsePicture, WithoutACurrentPicture_LeavesTheStartFolderToTheDialog)
{
    // The dialog remembers where it was last, which is not the working folder.
    {
        TQxSysDialogBrowsePicture before(nullptr, pictures + QStringLiteral("/a.png"));
    }
    QDir::setCurrent(dir());
    const QFileDialog plain;
    const TQxSysDialogBrowsePicture dialog(nullptr, QString());
    EXPECT_EQ(dialog.directory(), plain.directory());
}

TEST_F(BrowsePicture, SingleSelection_GivesExactlyTheChosenFile)
{
    TQxSysDialogBrowsePicture dialog(nullptr, pictures + QStringLiteral("/a.png"));
    Choose(QStringLiteral("b.png"));
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.SelectedPics(), QStringList{pictures + QStringLiteral("/b.png")});
}

TEST_F(BrowsePicture, SingleSelection_RefusesSeveralNames)
{
    TQxSysDialogBrowsePicture dialog(nullptr, pictures + QStringLiteral("/a.png"));
    Choose(QStringLiteral("\"a.png\" \"c.png\""));
    EXPECT_FALSE(dialog.Execute());
}

TEST_F(BrowsePicture, MultipleSelection_GivesEveryChosenFile)
{
    TQxSysDialogBrowsePicture dialog(nullptr, pictures + QStringLiteral("/b.png"));
    dialog.SetMultiSel(true);
    Choose(QStringLiteral("\"a.png\" \"c.png\""));
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.SelectedPics(), (QStringList{pictures + QStringLiteral("/a.png"),
                                                  pictures + QStringLiteral("/c.png")}));
}

TEST_F(BrowsePicture, Cancel_ChoosesNothing)
{
    TQxSysDialogBrowsePicture dialog(nullptr, pictures + QStringLiteral("/a.png"));
    QueueModalAnswer([](QDialog &d) { QTest::keyClick(&d, Qt::Key_Escape); });
    EXPECT_FALSE(dialog.Execute());
    EXPECT_TRUE(dialog.SelectedPics().isEmpty());
}

// The web picture question starts in the folder it is given, with or without its separator,
// shows the web's formats only and answers the chosen file, or nothing after Cancel.
TEST_F(BrowsePicture, AskWebPicture_StartsInTheFolderAndAnswersTheChosenFile)
{
    for (const QString &folder : {pictures, pictures + u'/'}) {
        QueueModalAnswer([this](QDialog &dialog) {
            auto &files = dynamic_cast<QFileDialog &>(dialog);
            EXPECT_EQ(Canonical(files.directory().path()), Canonical(pictures));
            EXPECT_EQ(files.nameFilters(),
                      QStringList{QStringLiteral("Images (*.gif *.png *.webp *.jpg *.jpeg)")});
            QTest::keyClicks(dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit")),
                             QStringLiteral("b.png"));
            dialog.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))
                ->button(QDialogButtonBox::Open)
                ->click();
        });
        EXPECT_EQ(AskWebPicture(nullptr, folder), pictures + QStringLiteral("/b.png"));
    }
    QueueModalAnswer([](QDialog &d) { QTest::keyClick(&d, Qt::Key_Escape); });
    EXPECT_EQ(AskWebPicture(nullptr, pictures), QString());
    EXPECT_EQ(PendingModalAnswers(), 0);
}

// A chosen file is a picture only when it decodes: an SVG through the SVG reader, any other
// through the program's own loader.
TEST_F(BrowsePicture, IsReadablePictureFile_OnlyWhatDecodes)
{
    const auto at = [this](const char *name) { return filePath(QString::fromLatin1(name)); };
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(at("good.png")));
    WriteBytes(at("text.png"), "not a picture");
    WriteBytes(at("good.svg"), "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\">"
                               "<rect width=\"8\" height=\"8\" fill=\"red\"/></svg>");
    WriteBytes(at("bad.svg"), "<html><script>alert(1)</script>");
    EXPECT_TRUE(IsReadablePictureFile(at("good.png")));
    EXPECT_TRUE(IsReadablePictureFile(at("good.svg")));
    EXPECT_FALSE(IsReadablePictureFile(at("text.png")));
    EXPECT_FALSE(IsReadablePictureFile(at("bad.svg")));
    EXPECT_FALSE(IsReadablePictureFile(at("missing.png")));
}

TEST_F(BrowsePicture, PreviewShowsTheCurrentPictureWithinItsBox)
{
    const QString wide = pictures + QStringLiteral("/wide.png");
    ASSERT_TRUE(QImage(400, 100, QImage::Format_RGB32).save(wide));
    const QString small = pictures + QStringLiteral("/small.png");
    ASSERT_TRUE(QImage(20, 10, QImage::Format_RGB32).save(small));
    // A camera picture taken upright: stored lying, turned by its orientation tag.
    const QString turned = pictures + QStringLiteral("/turned.jpg");
    QImageWriter writer(turned);
    writer.setTransformation(QImageIOHandler::TransformationRotate90);
    ASSERT_TRUE(writer.write(QImage(400, 100, QImage::Format_RGB32)));
    const QString fake = pictures + QStringLiteral("/fake.png");
    WriteBytes(fake, "not a picture");

    TQxSysDialogBrowsePicture dialog(nullptr, wide);
    auto *preview = dialog.findChild<QLabel *>(QStringLiteral("imgPreview"));
    ASSERT_NE(preview, nullptr);
    const struct
    {
        QString file;
        QSize shown; // empty for no picture
    } cases[] = {
        {wide, QSize(200, 50)}, {small, QSize(20, 10)}, {turned, QSize(50, 200)},
        {fake, QSize()},        {wide, QSize(200, 50)}, {pictures, QSize()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        emit dialog.currentChanged(c.file);
        EXPECT_EQ(preview->pixmap().size(), c.shown.isValid() ? c.shown : QSize(0, 0));
    }
}

} // namespace uqxDirectoriesDialogs_test
