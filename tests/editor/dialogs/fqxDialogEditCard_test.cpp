// Tests of the dialog that edits one card or one rating.

#include "editor/dialogs/fqxDialogEditCard.h"

#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "editor/dialogs/uqxEditorDialogs.h"
#include "editor/dialogs/uqxLinkMarkup.h"
#include "editor/paragraph/uqxDrawnItemDelegate.h"
#include "editor/uqxEditorHooks.h"

#include "support/TestPictures.h"
#include "support/ZanvoTest.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace fqxDialogEditCard_test {

using namespace Qt::StringLiterals;

class DialogEditCardTest : public ::testing::Test
{
protected:
    void SetUp() override { InstallEditorDialogs(); }
    void TearDown() override { ClearModalAnswers(); }
    // A small picture file in the test's folder.
    QString picture()
    {
        // The folder goes with the fixture, so the path is good for the running test only. The
        // local QFile closes on return, which puts the bytes on disk before a dialog reads them.
        const QString path = dir.filePath(u"card.png"_s);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(PngBytes(40, 30, Qt::red));
        return path;
    }

    QTemporaryDir dir;
    TQxEditorHookScope hooks;
};

TEST_F(DialogEditCardTest, ARatingValueChoosesItsMarkAndAnUnknownOneFive)
{
    const struct
    {
        QString value, shown, stored;
    } cases[] = {
        {u"0.5"_s, u"½"_s, u"0.5"_s}, {u"4"_s, u"4"_s, u"4"_s},   {u"3.5"_s, u"3 ½"_s, u"3.5"_s},
        {u"0"_s, u"0"_s, u"0"_s},     {u"4.2"_s, u"5"_s, u"5"_s}, {QString(), u"5"_s, u"5"_s},
    };
    // Values with an entry in the list come back unchanged: "3.5" shows 3 ½ and is stored as "3.5"
    // again. Neither "4.2" nor a null string has an entry, so both fall back to 5 and are stored
    // as such.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        TQxDialogEditCard dialog(nullptr, nullptr, true, QString());
        dialog.SetRatingValue(c.value);
        EXPECT_EQ(EntryName(dialog.cbxRating->currentText()), c.shown);
        EXPECT_EQ(dialog.RatingValue(), c.stored);
    }
}

TEST_F(DialogEditCardTest, ARatingHasItsOwnWordsAndNoLink)
{
    // The third argument selects the adding title when true and the editing one when false. The
    // dialog is never shown, so isVisibleTo is used: it tells what would be visible if the dialog
    // were, where isVisible would be false for every child.
    TQxDialogEditCard dialog(nullptr, nullptr, false, QString());
    EXPECT_EQ(dialog.windowTitle(), u"Edit card"_s);
    EXPECT_EQ(dialog.lblName->text(), u"Name"_s);
    EXPECT_TRUE(dialog.btnLink->isVisibleTo(&dialog));
    EXPECT_FALSE(dialog.pnlRating->isVisibleTo(&dialog));
    // Setting a rating value is what turns a card dialog into a rating dialog. Captions, link
    // button and rating panel must all change with it.
    dialog.SetRatingValue(u"2.5"_s);
    EXPECT_EQ(dialog.windowTitle(), u"Rating"_s);
    EXPECT_EQ(dialog.lblName->text(), u"Author"_s);
    EXPECT_EQ(dialog.lblDescription->text(), u"Message"_s);
    EXPECT_FALSE(dialog.btnLink->isVisibleTo(&dialog));
    EXPECT_TRUE(dialog.pnlRating->isVisibleTo(&dialog));
}

TEST_F(DialogEditCardTest, APictureIsChosenAndDeleted)
{
    TQxDialogEditCard empty(nullptr, nullptr, true, QString());
    EXPECT_EQ(empty.windowTitle(), u"Add card"_s);
    EXPECT_TRUE(empty.Label4->isVisibleTo(&empty));
    EXPECT_FALSE(empty.pbxPicture->isVisibleTo(&empty));
    EXPECT_FALSE(empty.btnDeleteImg->isEnabled());
    // A chooser that comes back empty changes nothing.
    empty.FChoosePicture = [] { return QString(); };
    // The click runs the chooser set above and returns after it, so the field can be read at once.
    QTest::mouseClick(empty.btnBrowseImg, Qt::LeftButton);
    EXPECT_TRUE(empty.FNewImg.isEmpty());
    const QString file = picture();
    empty.FChoosePicture = [&] { return file; };
    QTest::mouseClick(empty.btnBrowseImg, Qt::LeftButton);
    EXPECT_EQ(empty.FNewImg, file);
    EXPECT_TRUE(empty.btnDeleteImg->isEnabled());
    EXPECT_TRUE(empty.pbxPicture->isVisibleTo(&empty));
    EXPECT_FALSE(empty.Label4->isVisibleTo(&empty));
    // The picture is drawn fitted on white.
    const QImage drawn = empty.pbxPicture->grab().toImage();
    // grab() paints the widget although it is not on screen. The middle pixel lies on the red 40
    // by 30 picture, the one near the corner on the background left around it.
    EXPECT_EQ(QColor(drawn.pixel(drawn.width() / 2, drawn.height() / 2)), QColor(Qt::red));
    EXPECT_EQ(QColor(drawn.pixel(1, 1)), QColor(Qt::white));

    // The fourth argument is the card's present picture. It lands in FNewImg without a click, so
    // Delete is enabled from the start.
    TQxDialogEditCard card(nullptr, nullptr, false, file);
    EXPECT_TRUE(card.btnDeleteImg->isEnabled());
    // A click on the picture asks for another, as Browse does.
    int asked = 0;
    card.FChoosePicture = [&] {
        ++asked;
        return QString();
    };
    // The chooser counts its call and returns nothing, so the click must ask once and still leave
    // the old picture in place.
    QTest::mouseClick(card.pbxPicture, Qt::LeftButton);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(card.FNewImg, file);
    QTest::mouseClick(card.btnDeleteImg, Qt::LeftButton);
    EXPECT_TRUE(card.FNewImg.isEmpty());
    EXPECT_FALSE(card.btnDeleteImg->isEnabled());
    EXPECT_TRUE(card.Label4->isVisibleTo(&card));
}

TEST_F(DialogEditCardTest, TheLinkEditorGetsTheCardsLinkAndItsResultIsStored)
{
    TQxDialogEditLinkArgs asked;
    TQxDialogEditLinkResult answer;
    answer.ModalResult = mrOK;
    answer.Fhref = u"https://b.example/"_s;
    answer.Fcontent = u"More"_s;
    // The answer is captured by reference, so a later change to its ModalResult changes what the
    // next click gets without setting the hook again.
    EditorHooks().DialogEditLink = [&](const TQxDialogEditLinkArgs &args) {
        asked = args;
        return answer;
    };
    TQxDialogEditCard dialog(nullptr, nullptr, false, QString());
    // This link has a title and a rel that the answer lacks. Both must be gone afterwards, as the
    // answer replaces the link instead of being merged into it.
    dialog.edtLink->setText(
        u"<a href=\"https://a.example/\" title=\"T\" rel=\"nofollow\">Read</a>"_s);
    QTest::mouseClick(dialog.btnLink, Qt::LeftButton);
    EXPECT_FALSE(asked.ATextLinkMode);
    EXPECT_TRUE(asked.AAllowImgFile);
    EXPECT_EQ(ReadSegment(asked.ALink, QxSegments::LinkHref), u"https://a.example/"_s);
    EXPECT_EQ(ReadSegment(asked.ALink, QxSegments::LinkTitle), u"T"_s);
    EXPECT_EQ(ReadSegment(asked.ALink, QxSegments::LinkRel), u"nofollow"_s);
    EXPECT_EQ(ReadSegment(asked.ALink, QxSegments::LinkText), u"Read"_s);
    // No empty title, rel or target is written.
    EXPECT_EQ(dialog.edtLink->text(), u"<a href=\"https://b.example/\">More</a>"_s);
    EXPECT_TRUE(dialog.imgUnlink->isVisibleTo(&dialog));

    // Cancelled, the link stays as it was.
    answer.ModalResult = mrCancel;
    // The answer still carries its address and text here; the modal result alone decides that they
    // are ignored.
    QTest::mouseClick(dialog.btnLink, Qt::LeftButton);
    EXPECT_EQ(dialog.edtLink->text(), u"<a href=\"https://b.example/\">More</a>"_s);

    QTest::mouseClick(dialog.imgUnlink, Qt::LeftButton);
    EXPECT_TRUE(dialog.edtLink->text().isEmpty());
    EXPECT_FALSE(dialog.imgUnlink->isVisibleTo(&dialog));
}

TEST_F(DialogEditCardTest, TheHookFillsTheDialogAndAnswersItsFields)
{
    // Queued first, because OpenDialogEditCard returns only once the dialog is closed. Another
    // dialog in its place would make the reference cast throw.
    QueueModalAnswer([](QDialog &dialog) {
        auto &d = dynamic_cast<TQxDialogEditCard &>(dialog);
        EXPECT_EQ(d.edtName->text(), u"Ann"_s);
        EXPECT_EQ(d.mmoText->toPlainText(), u"Fine"_s);
        QTest::mouseClick(d.btnDeleteImg, Qt::LeftButton);
        d.edtName->setText(u"Anne"_s);
        d.btnOK->click();
    });
    TQxDialogEditCardArgs args;
    args.AImgFile = picture();
    args.ARating = true;
    args.ARatingValue = u"1.5"_s;
    args.edtName = u"Ann"_s;
    args.mmoText = u"Fine"_s;
    const TQxDialogEditCardResult result = OpenDialogEditCard(args);
    EXPECT_TRUE(result.IsOK());
    EXPECT_EQ(result.edtName, u"Anne"_s);
    EXPECT_EQ(result.mmoText, u"Fine"_s);
    // The rating was not touched, so it comes back in its stored form "1.5", not as the mark shown
    // in the list.
    EXPECT_EQ(result.cbxRating, u"1.5"_s);
    // The dialog was opened with a picture, so an empty name here is the sign that Delete was
    // used.
    EXPECT_TRUE(result.FNewImg.isEmpty());
    // Nothing pending means that the dialog did open and the checks in the queued answer ran.
    EXPECT_EQ(PendingModalAnswers(), 0);
}

} // namespace fqxDialogEditCard_test
