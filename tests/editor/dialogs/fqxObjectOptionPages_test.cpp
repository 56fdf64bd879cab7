// Tests of the object options pages of the add-paragraph dialog, through its controls.

#include "editor/dialogs/fqxObjectOptionPages.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/widgets/sNKHTMLText.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "editor/dialogs/fqxDialogAddParagraph.h"
#include "editor/dialogs/uqxAddParagraph.h"
#include "editor/dialogs/uqxLottieFiles.h"
#include "editor/paragraph/uqxDrawnItemDelegate.h"
#include "editor/uqxEditorHooks.h"
#include "generator/paragraphs/uqxParaMap.h"
#include "model/uqxDirectories.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include "support/MessageAnswers.h"
#include "support/SiteBuildFixture.h"
#include "support/UrlRecorder.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace fqxObjectOptionPages_test {

using namespace Qt::StringLiterals;

// The message with which OK refuses object options that would build nothing; the table of refused
// models below uses it repeatedly.
const QString kGeneral = u"In order to new paragraph please enter a title or text or use a link "
                         u"or a default object."_s;

// The texts of the rows from top to bottom, so that a whole order can be compared at once.
QStringList ItemsOf(const QListWidget *list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->item(i)->text();
    return items;
}

// Types the names into the file dialog's name field and presses Open, as a user would; the
// dialog shows the folder first.
void ChooseFiles(const QString &folder, const QString &typed, QString *startFolder = nullptr)
{
    // The names are captured by value because the handler runs after this function has returned.
    // The string behind startFolder must still exist when the file dialog opens.
    QueueModalAnswer([folder, typed, startFolder](QDialog &dialog) {
        auto &files = dynamic_cast<QFileDialog &>(dialog);
        // Read before the folder is changed below, so it is the one in which the program opened
        // the dialog.
        if (startFolder)
            *startFolder = files.directory().absolutePath();
        files.setDirectory(folder);
        // These are the object names inside Qt's own file dialog. A native dialog of the system
        // has no such children, and the assertion below would fail.
        auto *name = files.findChild<QLineEdit *>(u"fileNameEdit"_s);
        auto *buttons = files.findChild<QDialogButtonBox *>(u"buttonBox"_s);
        ASSERT_TRUE(name && buttons);
        // Several files are typed as quoted names separated by spaces, a single one without
        // quotes.
        QTest::keyClicks(name, typed);
        buttons->button(QDialogButtonBox::Open)->click();
    });
}

// Answers the next message of the program's own box with OK and keeps its text.
std::shared_ptr<QString> AnswerSME()
{
    // Shared between the handler and the caller, since the box opens later; the string is empty
    // until then.
    auto text = std::make_shared<QString>();
    QueueModalAnswer([text](QDialog &dialog) {
        auto &box = dynamic_cast<TQxDialogSME &>(dialog);
        *text = box.htmlLabel->Text();
        box.btnOK->click();
    });
    return text;
}

// Opens the add-paragraph dialog on its object page for a chosen model and works the options as a
// user would. A test then presses OK and reads Result(), or looks at the message that kept the
// dialog open.
class ObjectOptionPagesTest : public SiteBuildTest
{
protected:
    void SetUp() override
    {
        SiteBuildTest::SetUp();
        site = openBuildSite();
        ASSERT_TRUE(site);
        pictures = filePath(u"pictures"_s);
        ASSERT_TRUE(QDir().mkpath(pictures));
    }
    void TearDown() override
    {
        ClearModalAnswers();
        // The site is released before the base fixture is torn down, not later with the members.
        site.reset();
        SiteBuildTest::TearDown();
    }

    // The dialog on its object page with the model chosen in the gallery.
    std::unique_ptr<TQxDialogAddParagraph> objectDialog(const QString &model)
    {
        auto dialog =
            std::make_unique<TQxDialogAddParagraph>(nullptr, site->GetTopicFromUID(u"home"_s), 0);
        // Shown before anything is clicked, as mouse clicks and focus need visible controls.
        dialog->show();
        // Comes before the click, because a disabled radio button ignores the mouse.
        dialog->SetObjectChoiceEnabled(true);
        QTest::mouseClick(dialog->rbtObject, Qt::LeftButton);
        // Sends the gallery's own signal, which is what a click on the model would cause, so the
        // test does not depend on where the model is drawn.
        emit dialog->FGallery->ModelChosen(model);
        return dialog;
    }
    // A small picture file of the pictures folder.
    QString picture(const QString &name)
    {
        const QString file = pictures + u'/' + name;
        QImage image(40, 20, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        // The format is given explicitly and does not depend on the name, which some tests fill
        // with odd characters. A name that cannot be saved fails here.
        EXPECT_TRUE(image.save(file, "PNG"));
        return file;
    }
    static void click(QWidget *control) { QTest::mouseClick(control, Qt::LeftButton); }
    // Goes through the clipboard and Ctrl+V, because the boxes treat pasted text in their own way
    // and setText would bypass that. Selecting first makes the paste replace the old text. The
    // clipboard is the application's, so its earlier content is lost.
    static void pasteInto(QLineEdit *box, const QString &text)
    {
        QApplication::clipboard()->setText(text);
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    }

    std::unique_ptr<TQxSite> site;
    QString pictures;
    TQxEditorHookScope hooks;
};

TEST_F(ObjectOptionPagesTest, CoordinatesTakeTheirHalfOfAPastedPairAndOnlyNumberKeys)
{
    auto dialog = objectDialog(u"parag-Google Map.png"_s);
    // The pages belong to the dialog, so this reference is valid as long as the dialog is.
    TQxObjectOptionPages &p = *dialog->FObjectPages;
    EXPECT_EQ(dialog->pgcObjectOptions->currentWidget()->objectName(), u"tabMap"_s);
    // The landmark of the user's language.
    EXPECT_EQ(p.edtMapLatitude->text() + u',' + p.edtMapLongitude->text(),
              GetMapSampleLocation(true, true));

    // The same pair goes into both boxes: the latitude keeps the part before the comma, 48.8, and
    // the longitude the part after it, 2.2.
    pasteInto(p.edtMapLatitude, u"48.8,2.2"_s);
    pasteInto(p.edtMapLongitude, u"48.8,2.2"_s);
    EXPECT_EQ(p.edtMapLatitude->text(), u"48.8"_s);
    EXPECT_EQ(p.edtMapLongitude->text(), u"2.2"_s);
    // Text without a number becomes 0.0, so the box does not keep the word or end up empty.
    pasteInto(p.edtMapLongitude, u"east"_s);
    EXPECT_EQ(p.edtMapLongitude->text(), u"0.0"_s);

    // Typed: a sign at the start only, one point, no letters or commas.
    p.edtMapLatitude->selectAll();
    // Deleting everything also brings back 0.0; the typing below starts from that text.
    QTest::keyClick(p.edtMapLatitude, Qt::Key_Backspace);
    EXPECT_EQ(p.edtMapLatitude->text(), u"0.0"_s);
    p.edtMapLatitude->setCursorPosition(0);
    // At the start the first minus is accepted, the 1 gives "-10.0", and the second minus is
    // refused because the caret now stands behind the 1.
    QTest::keyClicks(p.edtMapLatitude, u"-1-"_s);
    EXPECT_EQ(p.edtMapLatitude->text(), u"-10.0"_s);
    p.edtMapLatitude->end(false);
    // From "-10.0" the 5 gives "-10.05"; the point is refused as there is one already, x and the
    // comma are refused, and the 7 gives "-10.057".
    QTest::keyClicks(p.edtMapLatitude, u"5.x,7"_s);
    EXPECT_EQ(p.edtMapLatitude->text(), u"-10.057"_s);
}

TEST_F(ObjectOptionPagesTest, OKChecksTheCoordinatesAndFocusesTheWrongOne)
{
    // The limits themselves are allowed: 90 and -180 pass, while 90.5 and 180.01 are refused. An
    // empty message marks the accepted case.
    const struct
    {
        QString latitude, longitude;
        QString message, focus;
    } cases[] = {
        {u"90"_s, u"-180"_s, {}, {}},
        {u"90.5"_s, u"2.2"_s,
         u"<b>Latitude is not valid</b><br>The number must be between -90 and 90."_s,
         u"edtMapLatitude"_s},
        {u"-33.6"_s, u"180.01"_s,
         u"<b>Longitude is not valid</b><br>The number must be between -180 and 180."_s,
         u"edtMapLongitude"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.latitude.toStdString() + "," + c.longitude.toStdString());
        auto dialog = objectDialog(u"parag-Google Map.png"_s);
        TQxObjectOptionPages &p = *dialog->FObjectPages;
        // A text without a comma is taken whole by either box.
        pasteInto(p.edtMapLatitude, c.latitude);
        pasteInto(p.edtMapLongitude, c.longitude);
        p.edtMapTitle->setText(u"Office"_s);
        p.mmoAddress->setPlainText(u"1 Main St\nTown"_s);
        // The focus starts on the title, so finding it on a coordinate box afterwards shows that
        // the check moved it.
        p.edtMapTitle->setFocus();
        std::shared_ptr<QString> message;
        // An answer is queued just for the refused cases; in the accepted one it would stay
        // pending and spoil the count after the click.
        if (!c.message.isEmpty())
            message = AnswerSME();
        click(dialog->btnOK);
        EXPECT_EQ(PendingModalAnswers(), 0);
        if (c.message.isEmpty()) {
            EXPECT_EQ(dialog->result(), int(mrOK));
            const TQxAddParagraphResult values = dialog->Result();
            // The two boxes are joined with a comma, latitude first.
            EXPECT_EQ(values.FMapLatLong, u"90,-180"_s);
            EXPECT_EQ(values.FMapTitle, u"Office"_s);
            // The line break of the address box comes out as a carriage return and line feed.
            EXPECT_EQ(values.FAddress, u"1 Main St\r\nTown"_s);
        } else {
            EXPECT_EQ(*message, c.message);
            EXPECT_TRUE(dialog->isVisible());
            ASSERT_TRUE(dialog->focusWidget());
            EXPECT_EQ(dialog->focusWidget()->objectName(), c.focus);
            // The joined value is still empty after a refusal, so it is filled once the check has
            // passed and not while typing.
            EXPECT_EQ(dialog->Result().FMapLatLong, QString());
        }
    }
}

TEST_F(ObjectOptionPagesTest, PicturesAreAddedFirstInTheirOrderAndMovedInTheList)
{
    const QString a = picture(u"A.png"_s), b = picture(u"B.png"_s), c = picture(u"C.png"_s);
    const QString d = picture(u"D.png"_s);
    auto dialog = objectDialog(u"parag-Slider.png"_s);
    TQxObjectOptionPages &p = *dialog->FObjectPages;
    // The model starts with two sample pictures in the list.
    ASSERT_EQ(p.lbxNewPics->count(), 2);
    // The second sample goes; the first one stands for the picture X already there.
    const QString x = p.lbxNewPics->item(0)->text();
    p.lbxNewPics->setCurrentRow(1);
    click(p.btnNewPagePicsDelete);
    ASSERT_EQ(ItemsOf(p.lbxNewPics), QStringList{x});

    ChooseFiles(pictures, u"\"A.png\" \"B.png\" \"C.png\""_s);
    click(p.btnAddNewPagePics);
    EXPECT_EQ(PendingModalAnswers(), 0);
    // The chosen files go above the line already there and keep their own order, instead of each
    // one being put on top of the one before.
    EXPECT_EQ(ItemsOf(p.lbxNewPics), QStringList({a, b, c, x}));
    // The first chosen file is the single picture too.
    EXPECT_EQ(dialog->FPicture, a);

    // Moving: the first line does not go up, the last not down.
    p.lbxNewPics->setCurrentRow(0);
    click(p.btnNewPagePicsMoveUp);
    p.lbxNewPics->setCurrentRow(3);
    click(p.btnNewPagePicsMoveDown);
    EXPECT_EQ(ItemsOf(p.lbxNewPics), QStringList({a, b, c, x}));
    // Row 2 is C: up gives A, C, B, X, and down twice gives A, B, X, C. The selection has to move
    // along with the line, because the row is not chosen again between the clicks.
    p.lbxNewPics->setCurrentRow(2);
    click(p.btnNewPagePicsMoveUp);
    EXPECT_EQ(ItemsOf(p.lbxNewPics), QStringList({a, c, b, x}));
    click(p.btnNewPagePicsMoveDown);
    click(p.btnNewPagePicsMoveDown);
    EXPECT_EQ(ItemsOf(p.lbxNewPics), QStringList({a, b, x, c}));
    // With no row selected, delete must leave all four lines in place.
    p.lbxNewPics->setCurrentRow(-1);
    click(p.btnNewPagePicsDelete);
    EXPECT_EQ(p.lbxNewPics->count(), 4);

    // The browse button of the single picture puts its choice on top as well.
    ChooseFiles(pictures, u"D.png"_s);
    click(p.sbtParaBrowsePic);
    EXPECT_EQ(dialog->FPicture, d);
    EXPECT_EQ(p.lbxNewPics->item(0)->text(), d);
    // The result has the list in its displayed order, with the browsed picture D on top of the
    // four others.
    EXPECT_EQ(dialog->Result().lbxNewPics, QStringList({d, a, b, x, c}));
}

TEST_F(ObjectOptionPagesTest, ListRowsShowCachedThumbnailsAndNamesAsText)
{
    auto dialog = objectDialog(u"parag-Slider.png"_s);
    TQxObjectOptionPages &p = *dialog->FObjectPages;
    const QString real = picture(u"real.png"_s);
    // Names that would be markup, entities or a second line elsewhere; a file that is gone.
    const QStringList hostile = {picture(u"<b>bold<&amp;<img src=x onerror=alert(1)>.png"_s),
                                 picture(u"two\nlines\t\"'.png"_s), pictures + u"/gone.png"_s,
                                 u"C:\\Pictures\\windows.png"_s};
    // Removes the samples, so that the thumbnails counted below come from these five lines alone.
    p.lbxNewPics->clear();
    p.lbxNewPics->addItem(real);
    p.lbxNewPics->addItems(hostile);
    // Thumbnails are cached as files in the program's temporary folder. Earlier ones may be there
    // already, so the test compares the number before and after.
    QDir temp(ProgramServices().TempDir());
    const QStringList before = temp.entryList({u"thumb-*.jpg"_s}, QDir::Files);
    // High enough for all rows: five of 72 pixels take 360 of the 400. The grab below paints the
    // rows in view, and painting a row is what asks for its thumbnail.
    p.lbxNewPics->resize(260, 400);
    const QImage shown = p.lbxNewPics->grab().toImage();
    EXPECT_FALSE(shown.isNull());
    EXPECT_EQ(p.lbxNewPics->visualItemRect(p.lbxNewPics->item(1)).height(), 72);
    // A thumbnail was cached for each picture that exists.
    const QStringList after = temp.entryList({u"thumb-*.jpg"_s}, QDir::Files);
    // Three more files: real.png and the two oddly named pictures that were saved. The missing
    // file and the Windows path add none, and neither stops the painting.
    EXPECT_EQ(after.size(), before.size() + 3) << after.join(u' ').toStdString();
    // The paths stay exactly as chosen.
    EXPECT_EQ(dialog->Result().lbxNewPics, QStringList{real} + hostile);
}

TEST_F(ObjectOptionPagesTest, OKRefusesOptionsThatBuildNothingAndAcceptsModelsWithout)
{
    using TAct = std::function<void(TQxObjectOptionPages &)>;
    // Each case opens the dialog with a model, lets act change the options as a user would, and
    // presses OK. A message means the dialog must refuse and stay open; otherwise wireFrame is the
    // model expected in the result.
    const struct
    {
        QString model;
        TAct act;
        QString message;   // empty: accepted
        QString wireFrame; // the model the result carries when accepted
        bool optionsShown;
    } cases[] = {
        {u"parag-Slider.png"_s,
         [](TQxObjectOptionPages &p) {
             // Row 0 is selected anew each time, because deleting needs a selected row; the loop
             // ends when the list is empty.
             while (p.lbxNewPics->count()) {
                 p.lbxNewPics->setCurrentRow(0);
                 click(p.btnNewPagePicsDelete);
             }
         },
         kGeneral,
         {},
         true},
        {u"parag-Form.png"_s,
         [](TQxObjectOptionPages &p) {
             // E-mail and message are ticked at the start and the web address is not, so these two
             // clicks leave a form without fields. The next case clears the message alone, and the
             // remaining e-mail field is enough.
             click(p.chkFormEmail);
             click(p.chkFormMsg);
         },
         kGeneral,
         {},
         true},
        {u"parag-Form.png"_s,
         [](TQxObjectOptionPages &p) { click(p.chkFormMsg); },
         {},
         u"parag-Form.png"_s,
         true},
        {u"parag-Percentage.png"_s,
         [](TQxObjectOptionPages &p) {
             // All three rows start ticked, so one click on each leaves nothing to draw.
             for (QCheckBox *box : p.chkPercent)
                 click(box);
         },
         kGeneral,
         {},
         true},
        {u"parag-YouTube.png"_s,
         [](TQxObjectOptionPages &p) {
             // An address of Vimeo typed into the page of the YouTube model changes the model in
             // the result; the case after it shows that a YouTube address keeps the chosen one.
             QTest::keyClicks(p.edtObjYT, u"https://vimeo.com/76979871"_s);
         },
         {},
         u"Vimeo"_s,
         true},
        {u"parag-YouTube.png"_s,
         [](TQxObjectOptionPages &p) {
             QTest::keyClicks(p.edtObjYT, u"https://www.youtube.com/watch?v=aqz-KE-bpKQ"_s);
         },
         {},
         u"parag-YouTube.png"_s,
         true},
        {u"parag-Multi Links.png"_s,
         [](TQxObjectOptionPages &) {},
         {},
         u"parag-Multi Links.png"_s,
         false},
        {u"parag-Tiktok.png"_s, [](TQxObjectOptionPages &) {}, {}, u"parag-Tiktok.png"_s, false},
        {u"parag-PDF.png"_s, [](TQxObjectOptionPages &) {}, {}, u"parag-PDF.png"_s, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.model.toStdString());
        auto dialog = objectDialog(c.model);
        // Asked relative to the dialog, so the answer is about the pages themselves: models
        // without options have them hidden.
        EXPECT_EQ(dialog->pgcObjectOptions->isVisibleTo(dialog.get()), c.optionsShown);
        c.act(*dialog->FObjectPages);
        // This refusal comes in a QMessageBox, unlike the one for wrong coordinates, which uses
        // the program's own box and is answered by AnswerSME.
        QStringList messages;
        if (!c.message.isEmpty())
            AnswerMessageBox(QMessageBox::Ok, &messages);
        click(dialog->btnOK);
        EXPECT_EQ(PendingModalAnswers(), 0);
        if (c.message.isEmpty()) {
            EXPECT_EQ(dialog->result(), int(mrOK));
            EXPECT_EQ(dialog->Result().FSelectedWireFrame, c.wireFrame);
        } else {
            // Exactly one message is expected, and the dialog stays open for another try.
            EXPECT_EQ(messages, QStringList{c.message});
            EXPECT_TRUE(dialog->isVisible());
        }
    }
}

TEST_F(ObjectOptionPagesTest, AnInfoCardModelIsASinglePicture)
{
    auto dialog = objectDialog(u"parag-Info&Card.png"_s);
    // The ampersand is part of the model's name and must not keep it from finding its page.
    EXPECT_EQ(dialog->pgcObjectOptions->currentWidget()->objectName(), u"tabPhoto"_s);
    const QString chosen = picture(u"mine.png"_s);
    ChooseFiles(pictures, u"mine.png"_s);
    // Clicking the picture itself opens the file dialog, so the answer had to be queued before.
    click(dialog->FObjectPages->pbxPicture);
    EXPECT_EQ(dialog->FPicture, chosen);
    // An extra line put in by hand, to see that OK drops it for a model with a single picture.
    dialog->FObjectPages->lbxNewPics->addItem(pictures + u"/other.png"_s);
    click(dialog->btnOK);
    ASSERT_EQ(dialog->result(), int(mrOK));
    // Whatever the list held before, the picture stands alone.
    EXPECT_EQ(dialog->Result().lbxNewPics, QStringList{chosen});
    EXPECT_EQ(dialog->Result().FPicture, chosen);
}

TEST_F(ObjectOptionPagesTest, TheSiteMapModelTextIsTheSitesMap)
{
    auto dialog = objectDialog(u"parag-Sitemap.png"_s);
    // The box is ticked at the start, so this click leaves the hidden topics out, which is the
    // false in the call below.
    click(dialog->FObjectPages->chkTopicsHidden);
    click(dialog->btnOK);
    ASSERT_EQ(dialog->result(), int(mrOK));
    const QString map = site->GenerateSiteMapObject(true, false);
    EXPECT_FALSE(map.isEmpty());
    EXPECT_EQ(dialog->FParagText, map);
    // The two maps must differ on this site, otherwise the comparison above would hold whatever
    // the check box said.
    EXPECT_NE(site->GenerateSiteMapObject(true, true), map);
    EXPECT_EQ(dialog->Result().FParagText, map);
}

TEST_F(ObjectOptionPagesTest, TheCountDownTakesTheDateThenTheHour)
{
    // The start value is the current time plus two hours. It is taken before and after the dialog
    // is built, so the test does not depend on how long that takes.
    const QDateTime before = QDateTime::currentDateTime().addSecs(2 * 3600);
    auto dialog = objectDialog(u"parag-Time counter.png"_s);
    const QDateTime after = QDateTime::currentDateTime().addSecs(2 * 3600);
    TQxObjectOptionPages &p = *dialog->FObjectPages;
    const QDateTime start = dialog->Result().dtpObjEventDate;
    // A minute of tolerance, because the box may drop the seconds: 14:30:45 would become 14:30:00,
    // which lies before the first reading.
    EXPECT_GE(start, before.addSecs(-60));
    EXPECT_LE(start, after);

    // Date and time are set in two separate boxes, and the result has to join them into one value.
    p.dtpObjEventDate->setDate(QDate(2031, 5, 4));
    p.dtpObjEventTime->setTime(QTime(14, 30));
    QTest::keyClicks(p.edtObjEventLabel, u"Launch"_s);
    click(dialog->btnOK);
    ASSERT_EQ(dialog->result(), int(mrOK));
    const TQxAddParagraphResult values = dialog->Result();
    EXPECT_EQ(values.dtpObjEventDate.date(), QDate(2031, 5, 4));
    EXPECT_EQ(values.dtpObjEventDate.time().hour(), 14);
    EXPECT_EQ(values.dtpObjEventDate.time().minute(), 30);
    EXPECT_TRUE(p.dtpObjEventDate->displayFormat().contains(u"yyyy"_s));
    // After OK the date box holds the joined value too, including the 14:30 that was entered in
    // the other box.
    EXPECT_EQ(p.dtpObjEventDate->dateTime(), values.dtpObjEventDate);
    EXPECT_EQ(values.edtObjEventLabel, u"Launch"_s);
}

TEST_F(ObjectOptionPagesTest, TheResultCarriesTheValuesOfThePages)
{
    // One model is chosen, but the result also carries the values of pages that belong to other
    // models, so their start values can be checked from here.
    auto dialog = objectDialog(u"parag-Plan&Price.png"_s);
    TQxObjectOptionPages &p = *dialog->FObjectPages;

    // The start values.
    TQxAddParagraphResult values = dialog->Result();
    EXPECT_EQ(values.edtObjTitle, u"Plan & Price"_s);
    EXPECT_EQ(values.edtPercentName[0], u"Quality"_s);
    EXPECT_EQ(values.edtPercentVal, (std::array<int, 3>{100, 60, 40}));
    EXPECT_EQ(values.edtKeyFigureName[2], u"Skills"_s);
    EXPECT_EQ(values.edtKeyFigureVal[1], u"124"_s);
    EXPECT_EQ(values.cbxKeyfigureDesign, 1);
    EXPECT_EQ(values.edtNoteTitle, u"Zanvo V13"_s);
    EXPECT_EQ(values.edtNoteAuthor, u"Quorel Software"_s);
    EXPECT_FALSE(values.mmoNoteMsg.isEmpty());
    EXPECT_EQ(values.edtObjPollTitle, u"Frequency of your visit ?"_s);
    // The choices are one per line in a single string, with a carriage return and line feed
    // between them.
    EXPECT_EQ(values.mmoObjPollChoices, u"Daily\r\nWeekly\r\nMonthly\r\nYearly"_s);
    EXPECT_EQ(values.edtChartName1, u"Name 1"_s);
    EXPECT_EQ(values.clrChart1, u"#dcdcdc"_s);
    EXPECT_EQ(values.clrChart2, u"#97bbcd"_s);
    EXPECT_EQ(values.updObjTableCols, 4);
    EXPECT_EQ(values.updObjTableRows, 4);
    EXPECT_EQ(values.cbxObjTimelineSort, 2);
    EXPECT_EQ(values.cbxObjTimelinePanels, 3);
    // An entry of the rating box is the displayed text, an equals sign and the value; for half a
    // star less it reads "4 ½=4.5", as seen below.
    EXPECT_EQ(values.cbxRating, u"5=5"_s);
    EXPECT_EQ(values.edtLottieJsonURL, kLottieSampleAddress);
    EXPECT_FALSE(values.edtPlanPriceName[0].isEmpty());
    EXPECT_FALSE(values.edtPlanPriceName[0].contains(u'\n'));
    EXPECT_FALSE(values.edtPlanPriceVal[2].isEmpty());
    // The form starts with e-mail and message; the other tests count on this when they click the
    // boxes to clear them.
    EXPECT_TRUE(values.chkFormEmail && values.chkFormMsg && !values.chkFormURL);
    EXPECT_TRUE(values.chkTopicsMenu && values.chkTopicsHidden);
    EXPECT_EQ(p.lblSitemap->text(), u"Display sitemap"_s);
    EXPECT_EQ(p.lblObjVideo->text(),
              u"Copy & paste the video link from internet or add your video file"_s);

    // Rows switched off switch their controls off.
    click(p.chkPlanPrice[1]);
    EXPECT_FALSE(p.gbxPlanPrice[1]->isEnabled());
    EXPECT_FALSE(p.edtPlanPriceName[1]->isEnabled());
    EXPECT_TRUE(p.gbxPlanPrice[0]->isEnabled());
    // Switching off the third row must leave the second one usable, which the last check of this
    // group shows.
    click(p.chkPercent[2]);
    EXPECT_FALSE(p.edtPercentName[2]->isEnabled());
    EXPECT_FALSE(p.updPercentVal[2]->isEnabled());
    EXPECT_FALSE(p.lblPercent[2]->isEnabled());
    EXPECT_TRUE(p.updPercentVal[1]->isEnabled());
    click(p.chkKeyFigure[0]);
    EXPECT_FALSE(p.edtKeyFigureVal[0]->isEnabled());
    EXPECT_FALSE(p.lblKeyFigure[0]->isEnabled());

    // Changes made through the controls.
    QTest::keyClick(p.updObjTableCols, Qt::Key_Up);
    // The arrow key raises the columns from 4 to 5. The text box is read-only, so the 9 typed next
    // is ignored and the result is 5.
    EXPECT_TRUE(p.edtTableCols->isReadOnly());
    QTest::keyClicks(p.edtTableCols, u"9"_s);
    // Characters that mean something in markup must arrive in the result as typed, without being
    // escaped.
    QTest::keyClicks(p.edtTableCaption, u"<Prices & fees>"_s);
    click(p.chkFormURL);
    click(p.chkTopicsHidden);
    click(p.chkPhotoHoverTxt);
    p.cbxRating->setCurrentIndex(9);
    QTest::keyClicks(p.edtRatingName, u"Ann"_s);
    // The box has a start text; selecting it makes the typing replace it instead of adding to it.
    p.edtPlanPriceName[0]->selectAll();
    QTest::keyClicks(p.edtPlanPriceName[0], u"Basic"_s);
    values = dialog->Result();
    EXPECT_EQ(values.updObjTableCols, 5);
    EXPECT_EQ(values.edtTableCaption, u"<Prices & fees>"_s);
    EXPECT_TRUE(values.chkFormURL);
    EXPECT_FALSE(values.chkTopicsHidden);
    EXPECT_TRUE(values.chkPhotoHoverTxt);
    EXPECT_EQ(values.cbxRating, u"4 ½=4.5"_s);
    EXPECT_EQ(values.edtRatingName, u"Ann"_s);
    // The flags match the clicks above: the second plan, the third percentage and the first key
    // figure are off, and the others kept their start value.
    EXPECT_EQ(values.chkPlanPrice, (std::array<bool, 3>{true, false, true}));
    EXPECT_EQ(values.chkPercent, (std::array<bool, 3>{true, true, false}));
    EXPECT_EQ(values.chkKeyFigure, (std::array<bool, 3>{false, true, true}));
    EXPECT_EQ(values.edtPlanPriceName[0], u"Basic"_s);
    click(dialog->btnOK);
    EXPECT_EQ(dialog->result(), int(mrOK));
}

TEST_F(ObjectOptionPagesTest, MediaFilesGoToTheirFormatsBoxAndTheFolderIsRemembered)
{
    TCustomIniFile &settings = ProgramServices().Settings();
    const QString media = filePath(u"media"_s);
    ASSERT_TRUE(QDir().mkpath(media));
    // One byte is enough as content, since the files are told apart by their extension. The
    // capital letters in song.MP3 show that case does not matter.
    for (const char *name : {"song.MP3", "clip.webm"}) {
        QFile file(media + u'/' + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    // The folder remembered from an earlier choice; the first file dialog has to open there.
    settings.WriteString(u"DlgEditLink"_s, u"LastDocDir"_s, pictures);
    auto dialog = objectDialog(u"parag-HTML5 Audio.png"_s);
    TQxObjectOptionPages &p = *dialog->FObjectPages;
    EXPECT_EQ(p.lblObjAudio->text(),
              u"Copy & paste the audio link from internet or add your audio file"_s);

    QString start;
    ChooseFiles(media, u"song.MP3"_s, &start);
    click(p.sbAudioH5Browse);
    // Canonical paths are compared because the temporary folder may be reached through a symbolic
    // link.
    EXPECT_EQ(QDir(start).canonicalPath(), QDir(pictures).canonicalPath());
    // The box may hold the separators of the platform, so they are turned into slashes before
    // comparing.
    EXPECT_EQ(QDir::fromNativeSeparators(p.edtObjMP3->text()), media + u"/song.MP3"_s);
    // After the choice the remembered folder is the one of the chosen file, not the one in which
    // the dialog was opened.
    EXPECT_EQ(
        QDir::fromNativeSeparators(settings.ReadString(u"DlgEditLink"_s, u"LastDocDir"_s, {})),
        media);

    ChooseFiles(media, u"clip.webm"_s);
    click(p.sbVideoH5Browse);
    // The file lands in the WebM box because of its extension, without the user choosing a format.
    EXPECT_EQ(QDir::fromNativeSeparators(p.edtObjWebM->text()), media + u"/clip.webm"_s);
    EXPECT_EQ(PendingModalAnswers(), 0);

    // OK keeps the boxes' texts trimmed.
    QTest::keyClicks(p.edtObjOgg, u"  https://example.com/a.ogg "_s);
    // The trimming happens on OK, in the box as well as in the result: the spaces typed around the
    // address are gone from both.
    click(dialog->btnOK);
    ASSERT_EQ(dialog->result(), int(mrOK));
    EXPECT_EQ(p.edtObjOgg->text(), u"https://example.com/a.ogg"_s);
    EXPECT_EQ(dialog->Result().edtObjOgg, u"https://example.com/a.ogg"_s);
}

TEST_F(ObjectOptionPagesTest, HelpLinksAdviceAndTheAnimationCatalogue)
{
    auto dialog = objectDialog(u"parag-Lottie.png"_s);
    TQxObjectOptionPages &p = *dialog->FObjectPages;
    // The target "nop" is no address but a name that the click hands on; the signals sent below
    // carry the same word.
    EXPECT_EQ(p.htmlLottieInfo->Text(), u"<a:nop>Add a Lottie animation</a>"_s);
    EXPECT_EQ(p.htmAudioH5Info->Text(), u"<a:nop>About audio formats...</a>"_s);
    // Records the addresses that would be opened, in their order, until the end of the test.
    UrlRecorder urls;
    click(p.imgMapLatLongHelp);
    emit p.htmlLottieInfo->LinkClicked(u"nop"_s);
    // Looks up a link's number by its key, so the test does not depend on the numbering. It gives
    // 0 if none of the first 100 has that key.
    const auto number = [](const QString &key) {
        for (int n = 1; n <= 100; ++n)
            if (WebLinkKey(n) == key)
                return n;
        return 0;
    };
    EXPECT_EQ(urls.opened, QStringList({GetWebLinkURL(number(u"GoogleMapsHelp"_s)),
                                        GetWebLinkURL(number(u"LottieHelp"_s))}));

    // One queued answer serves one box, so a new one is needed before the second link, and advice
    // then points to the new text.
    auto advice = AnswerSME();
    emit p.htmVideoH5Info->LinkClicked(u"nop"_s);
    EXPECT_TRUE(advice->contains(u"<b>Only the WebM format can be previewed in Zanvo</b>"_s));
    advice = AnswerSME();
    emit p.htmAudioH5Info->LinkClicked(u"nop"_s);
    EXPECT_TRUE(advice->contains(u"<b>Only the OGG format can be previewed in Zanvo</b>"_s));

    // The catalogue's choice replaces the address; a cancelled one leaves it.
    QList<QWidget *> owners;
    bool ok = true;
    // Stands in for the catalogue. It returns an address even when cancelled, so an unchanged box
    // shows that the caller looks at ModalResult. The flag ok is captured by reference and
    // switched between the two clicks.
    EditorHooks().DialogLottieFiles = [&](const TQxDialogLottieFilesArgs &args) {
        owners << args.AOwner;
        TQxDialogLottieFilesResult result;
        result.ModalResult = ok ? mrOK : mrCancel;
        result.FLottieURL = u"https://example.com/wave.lottie"_s;
        return result;
    };
    click(p.sbtBrowseLottieAnimations);
    EXPECT_EQ(p.edtLottieJsonURL->text(), u"https://example.com/wave.lottie"_s);
    ok = false;
    // An address of the user's own, different from the catalogue's, so that an overwrite by the
    // cancelled choice would be seen.
    p.edtLottieJsonURL->setText(u"https://example.com/mine.json"_s);
    click(p.sbtBrowseLottieAnimations);
    EXPECT_EQ(p.edtLottieJsonURL->text(), u"https://example.com/mine.json"_s);
    // Both times the add-paragraph dialog itself is passed as the owner, not the page or the
    // button.
    EXPECT_EQ(owners, (QList<QWidget *>{dialog.get(), dialog.get()}));

    click(dialog->btnOK);
    ASSERT_EQ(dialog->result(), int(mrOK));
    // For this model the address of the animation travels in FAddress, the same field that holds
    // the postal address for a map.
    EXPECT_EQ(dialog->Result().FAddress, u"https://example.com/mine.json"_s);
}

} // namespace fqxObjectOptionPages_test
