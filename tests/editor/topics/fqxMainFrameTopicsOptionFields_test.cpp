/*
 * Tests how option fields of the topics frame treat input: the coordinate boxes of the new-topic
 * page, the background video list and the list of pictures for a new page. The fixture replaces
 * the frame's file chooser by one that hands back the paths in chosen, so a test fills that list
 * first and then runs the handler that asks for files.
 */
#include "editor/topics/fqxMainFrameTopics.h"

#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/widgets/sNKModal.h"

#include "support/MessageAnswers.h"
#include "support/TopicsStepFixture.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMessageBox>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace fqxMainFrameTopicsOptionFields_test {

using namespace Qt::StringLiterals;

class OptionFieldsTest : public TopicsStepTest
{
protected:
    void SetUp() override
    {
        TopicsStepTest::SetUp();
        // Reads chosen at each call, not at set-up, so a test can change the answer between two
        // requests.
        frame->FChooseFilesToOpen = [this](const QString &, const QString &, const QString &,
                                           bool) { return chosen; };
    }
    void TearDown() override
    {
        ClearModalAnswers();
        TopicsStepTest::TearDown();
    }
    // Makes an empty file, so only its name and extension can tell one video from another.
    QString file(const QString &name)
    {
        const QString path = temp.filePath(name);
        QFile made(path);
        EXPECT_TRUE(made.open(QIODevice::WriteOnly));
        return path;
    }
    QTemporaryDir temp;
    QStringList chosen;
};

// The new-topic page's coordinates: typed keys and a paste (which replaces the selection).
TEST_F(OptionFieldsTest, MapCoordinatesFilterKeysAndKeepTheirHalfOfAPastedPair)
{
    const QLocale former;
    // Puts the former default locale back however the test ends, since the default is shared by
    // the whole process.
    const auto restore = qScopeGuard([&] { QLocale::setDefault(former); });
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Typed over the whole text: letters, a second "." and a late "-" are refused.
    const struct
    {
        bool latitude;
        QString keys, shown;
    } typed[] = {
        {true, u"4a8.8.5"_s, u"48.85"_s},
        // West and south of zero: the sign typed first stays while the number follows.
        {true, u"-33.9"_s, u"-33.9"_s},
        {false, u"2-.3x"_s, u"2.3"_s},
    };
    // With all text selected, the first accepted key replaces it. Of "4a8.8.5" the keys 4, 8, ".",
    // 8 and 5 get through, which gives 48.85.
    for (const auto &c : typed) {
        SCOPED_TRACE(c.keys.toStdString());
        QLineEdit *box = c.latitude ? frame->edtMapLatitude : frame->edtMapLongitude;
        box->selectAll();
        QTest::keyClicks(box, c.keys);
        EXPECT_EQ(box->text(), c.shown);
    }
    // A "-" passes at the start only.
    QTest::keyClick(frame->edtMapLongitude, Qt::Key_Home);
    // The cursor stands before 2.3: the first "-" gives -2.3 and moves the cursor behind it, so
    // the second is no longer at the start.
    QTest::keyClicks(frame->edtMapLongitude, u"--"_s);
    EXPECT_EQ(frame->edtMapLongitude->text(), u"-2.3"_s);

    // Pasted over the whole text: each box keeps its own half of a pair, no number gives 0.0.
    const struct
    {
        bool latitude;
        QString pasted, shown;
    } pasted[] = {
        {true, u"48.85, 2.35"_s, u"48.85"_s},
        {false, u"48.85, 2.35"_s, u" 2.35"_s},
        {true, u"north"_s, u"0.0"_s},
        {false, u"1,2,3"_s, u"0.0"_s},
    };
    // " 2.35" keeps the space after the comma. "1,2,3" has two commas and so is no pair; it ends
    // as 0.0.
    for (const auto &c : pasted) {
        SCOPED_TRACE(c.pasted.toStdString());
        QLineEdit *box = c.latitude ? frame->edtMapLatitude : frame->edtMapLongitude;
        box->selectAll();
        box->insert(c.pasted);
        EXPECT_EQ(box->text(), c.shown);
    }
    // An emptied box shows 0.0.
    frame->edtMapLatitude->selectAll();
    QTest::keyClick(frame->edtMapLatitude, Qt::Key_Delete);
    EXPECT_EQ(frame->edtMapLatitude->text(), u"0.0"_s);
}

TEST_F(OptionFieldsTest, AVideoOfAnotherFormatIsRefusedAndTheEarlierOneKept)
{
    chosen = {file(u"waves.webm"_s)};
    frame->cbxPageBkgVideo->setCurrentIndex(1);
    frame->cbxPageBkgVideoChange();
    ASSERT_FALSE(frame->lblBkgVideoFile->isHidden());

    chosen = {file(u"clip.avi"_s)};
    QStringList texts;
    AnswerMessageBox(QMessageBox::Ok, &texts);
    // Index 1 is still selected, so setting it again would signal no change; the handler is called
    // directly to ask for a file once more.
    frame->cbxPageBkgVideoChange();
    EXPECT_EQ(texts, QStringList{u"Please select a .mp4, .webm or .ogv file"_s});
    EXPECT_EQ(frame->lblBkgVideoFile->toolTip(), temp.filePath(u"waves.webm"_s));
    EXPECT_FALSE(frame->lblBkgVideoFile->isHidden());
    EXPECT_EQ(frame->cbxPageBkgVideo->currentIndex(), 1);

    // Once the earlier video is gone, a refused one leaves the default.
    ASSERT_TRUE(QFile::remove(temp.filePath(u"waves.webm"_s)));
    AnswerMessageBox(QMessageBox::Ok, &texts);
    // The chooser still returns clip.avi, but now there is no earlier file to go back to.
    frame->cbxPageBkgVideoChange();
    EXPECT_TRUE(frame->lblBkgVideoFile->isHidden());
    EXPECT_EQ(frame->cbxPageBkgVideo->currentIndex(), 0);
}

TEST_F(OptionFieldsTest, TheSamePictureAddedTwiceIsListedTwice)
{
    chosen = {u"/p/a.jpg"_s};
    frame->btnAddNewPagePics->click();
    frame->btnAddNewPagePics->click();
    ASSERT_EQ(frame->lbxNewPagePics->count(), 2);
    EXPECT_EQ(frame->lbxNewPagePics->item(1)->text(), u"/p/a.jpg"_s);
}

} // namespace fqxMainFrameTopicsOptionFields_test
