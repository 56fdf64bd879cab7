// Tests of the player and map panels of the paragraph editor: the video and sound sources and
// files, the player sizes and their ratios, the YouTube link, the map's options with its
// delayed refresh, the picks of the size lists and the PDF viewer.

#include "editor/paragraph/fqxFrameBrick.h"

#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKXML.h"
#include "SharedUni/widgets/sNKHTMLText.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "app/sNKLabel.h"
#include "editor/topics/fqxMainFrameTopics.h"
#include "editor/topics/uqxDesignWebPage.h"
#include "editor/uqxEditorHooks.h"
#include "generator/paragraphs/uqxParaMultiLinks.h"
#include "generator/uqxGenerator.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include "support/FrameBrickFixture.h"
#include "support/TopicsStepFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>

namespace fqxFrameBrickPlayers_test {

using namespace Qt::StringLiterals;

// Binds the paragraph editor to a new paragraph that holds one kind of object, so that a test can
// work the panel's boxes and then read the stored tags. Two things serve as evidence: the tags
// under the object's name, and the site's Modified flag.
class FrameBrickPlayersTest : public FrameBrickFixture<>
{
protected:
    // Answers that a test queued but did not use are dropped before the base fixture goes, so that
    // none is left to answer a dialog of a later test.
    void TearDown() override
    {
        ClearModalAnswers();
        FrameBrickFixture::TearDown();
    }
    // Adds a paragraph to the fixture's item, marks the element as used and maps the frame to it.
    // The Modified flag is cleared last, because the preparation may set it; afterwards it speaks
    // for the edits of the test alone.
    TXMLTag *bindObject(const QString &element)
    {
        TXMLTag *brick = home->BrickVal_Add(item, 1);
        home->BrickVal_SetFieldUsed(brick, element, true, false);
        frame->MapToBrickVal(home, item, brick, ownSite->ElementHandle(brick));
        ownSite->SetModified(false);
        return brick;
    }
    // A small file of the test's own folder.
    QString makeFile(const QString &name)
    {
        const QString path = filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        // An EXPECT, as googletest's ASSERT macros return without a value and cannot stand in a
        // function that returns one.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The bytes are no real video or sound, so a test can rest on the file's name and presence
        // but not on its contents.
        file.write(QByteArray(256, 'x'));
        return path;
    }
    static bool isRed(QLineEdit *edit)
    {
        // The source edits show a refusal by the colour of their text; the comparison wants
        // exactly Qt's red.
        return edit->palette().color(QPalette::Text) == QColor(Qt::red);
    }
    // The user empties the edit of a list and types the text.
    static void type(QComboBox *combo, const QString &text)
    {
        // Key events are used instead of setText, so that the list sees real typing. The handlers
        // run for half-typed text too: "4:3" passes through "4" and "4:" before a test looks at
        // the result.
        combo->lineEdit()->selectAll();
        QTest::keyClick(combo->lineEdit(), Qt::Key_Delete);
        QTest::keyClicks(combo->lineEdit(), text);
    }
    // The user picks the entry in the list's drop-down.
    static void pick(QComboBox *combo, const QString &entry)
    {
        const int index = combo->findText(entry);
        // A fatal failure leaves this helper only, so the callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop the test as well.
        ASSERT_GE(index, 0) << entry.toStdString();
        // Qt sends activated for a choice made by the user, not for setCurrentIndex, so the signal
        // is emitted by hand after the row is set.
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }
    static bool has(TXMLTag *brick, const QString &path)
    {
        // Tells a missing tag from one that is stored empty, which ReadString alone would both
        // give as an empty text. The const reference picks the look-up that leaves the tree as it
        // is.
        return std::as_const(*brick).FindTag(path) != nullptr;
    }
};

// The cases run in order on one paragraph, so each starts from what the one before it stored. A
// local file leaves a uid and no address, an accepted address replaces the uid, and a refused text
// changes neither.
TEST_F(FrameBrickPlayersTest, VideoSourcesGoToTheLibraryOrStayAddressesAndRefusedOnesTurnRed)
{
    TXMLTag *brick = bindObject(u"video"_s);
    const QString localMp4 = makeFile(u"clip.mp4"_s);
    const QString web = u"https://media.example.org/film.MP4"_s;
    // One row for each text typed into the MP4 edit. For the emptied edit, address is true while
    // stored is empty: the src_mp4 tag stays, without a value. The address ending in ".MP4" shows
    // that the case of the extension does not matter.
    const struct
    {
        QString text;
        bool red;
        // What is stored afterwards: the uid (any), the address, the poster kept.
        bool uid;
        bool address;
        QString stored;
        bool poster;
    } cases[] = {
        {localMp4, false, true, false, {}, false},
        {web, false, false, true, web, false},
        // A wrong extension and a missing local file leave the web address of the case before.
        {u"https://media.example.org/film.avi"_s, true, false, true, web, true},
        {filePath(u"missing.mp4"_s), true, false, true, web, true},
        {QString(), false, false, true, QString(), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // The poster is put back for each case, since an accepted source is expected to remove it
        // and a refused one to keep it. The edited mark is removed, so that the "1" read below
        // must come from this case, refused ones included.
        brick->WriteString(u"video.muid_poster"_s, u"poster-uid"_s);
        brick->DeleteTag(u"video.edited"_s);
        frame->edtMP4->setText(c.text);
        EXPECT_EQ(isRed(frame->edtMP4), c.red);
        // The uid is made while the file is stored and is not known beforehand, so its presence is
        // compared and not its value.
        EXPECT_EQ(!brick->ReadString(u"video.muid_mp4"_s).isEmpty(), c.uid);
        EXPECT_EQ(has(brick, u"video.src_mp4"_s), c.address);
        EXPECT_EQ(brick->ReadString(u"video.src_mp4"_s), c.stored);
        EXPECT_EQ(has(brick, u"video.muid_poster"_s), c.poster);
        EXPECT_EQ(brick->ReadString(u"video.edited"_s), u"1"_s);
    }
    EXPECT_TRUE(ownSite->Modified());

    // The sound's edits follow the same rules, with their own formats.
    TXMLTag *sound = bindObject(u"audio"_s);
    // The same .ogg address is taken by the Ogg edit and refused by the MP3 edit: the accepted
    // formats belong to the edit, not to the panel.
    frame->edtOgg->setText(u"http://example.org/a.ogg"_s);
    frame->edtMP3->setText(u"http://example.org/a.ogg"_s);
    EXPECT_EQ(sound->ReadString(u"audio.src_ogg"_s), u"http://example.org/a.ogg"_s);
    EXPECT_TRUE(isRed(frame->edtMP3));
    EXPECT_FALSE(has(sound, u"audio.src_mp3"_s));
    // An accepted file after a refused address also takes the red away again.
    frame->edtMP3->setText(makeFile(u"song.mp3"_s));
    EXPECT_FALSE(isRed(frame->edtMP3));
    EXPECT_FALSE(sound->ReadString(u"audio.muid_mp3"_s).isEmpty());
}

// The browse button hands the chosen path to the edit with the matching extension and lets that
// edit's check do the storing. The test goes through a cancelled choice, a good file, the same
// file twice and a file of another type.
TEST_F(FrameBrickPlayersTest, BrowsedFilesTakeTheSourceEditsWayAndTheFolderIsRemembered)
{
    TXMLTag *brick = bindObject(u"video"_s);
    TCustomIniFile &settings = ProgramServices().Settings();
    // A made-up folder is planted in the settings, to see that the chooser receives it and that
    // later choices overwrite it.
    settings.WriteString(u"DlgEditLink"_s, u"LastDocDir"_s, u"/start"_s);
    QString chosen;
    TQxMediaFileChoiceArgs asked;
    // Plays the file chooser. It captures by reference, so setting chosen before a click decides
    // the next answer, and asked holds the arguments of the latest call.
    EditorHooks().ChooseMediaFile = [&](const TQxMediaFileChoiceArgs &args) {
        asked = args;
        return chosen;
    };
    // Cancelled: nothing, not even the folder.
    frame->sbVideoH5Browse->click();
    // Nothing has been put into chosen yet, and the empty path stands for a cancelled choice.
    EXPECT_EQ(asked.AFolder, u"/start"_s);
    EXPECT_TRUE(asked.AFilter.contains(u"*.mp4 *.webm *.ogv"_s));
    EXPECT_FALSE(ownSite->Modified());

    // The extension chooses the edit, whose check stores the file.
    chosen = makeFile(u"Clip.WEBM"_s);
    // An older web address is planted, so that its absence after the click shows that the file
    // took its place.
    brick->WriteString(u"video.src_webm"_s, u"https://example.org/old.webm"_s);
    frame->sbVideoH5Browse->click();
    // The extension is matched without regard to case: "Clip.WEBM" lands in the WebM edit.
    EXPECT_EQ(frame->edtWebM->text(), chosen);
    EXPECT_FALSE(brick->ReadString(u"video.muid_webm"_s).isEmpty());
    EXPECT_FALSE(has(brick, u"video.src_webm"_s));
    EXPECT_EQ(settings.ReadString(u"DlgEditLink"_s, u"LastDocDir"_s, {}),
              QFileInfo(chosen).absolutePath());
    // The same file again is taken again (the edit's text does not change).
    brick->DeleteTag(u"video.muid_webm"_s);
    // QLineEdit sends no textChanged when it is given the text it already holds, so the button has
    // to run the check itself. With the uid removed beforehand, a skipped check would show as an
    // empty value.
    frame->sbVideoH5Browse->click();
    EXPECT_FALSE(brick->ReadString(u"video.muid_webm"_s).isEmpty());

    // Another type is told, stores nothing, and its folder is remembered all the same.
    settings.WriteString(u"DlgEditLink"_s, u"LastDocDir"_s, u"/start"_s);
    // The choices above have set the flag; it has to be cleared for the check that a refused type
    // writes nothing.
    ownSite->SetModified(false);
    chosen = makeFile(u"other/clip.avi"_s);
    auto told = std::make_shared<QString>();
    // Queued before the click, because the message box runs its own event loop inside the click
    // and has to be answered there. The shared pointer keeps the text for the checks after the box
    // has closed.
    QueueModalAnswer([told](QDialog &dialog) {
        *told = dynamic_cast<QMessageBox &>(dialog).text();
        dialog.done(QMessageBox::Ok);
    });
    frame->sbVideoH5Browse->click();
    EXPECT_EQ(*told, u"Please select a .mp4, .webm or .ogv file"_s);
    EXPECT_FALSE(ownSite->Modified());
    EXPECT_EQ(settings.ReadString(u"DlgEditLink"_s, u"LastDocDir"_s, {}),
              QFileInfo(chosen).absolutePath());
}

// The paths go from no choice, through a file that does not exist, to a real picture. The first
// two must leave the poster tag and the Modified flag alone.
TEST_F(FrameBrickPlayersTest, PosterComesFromThePictureChooser)
{
    TXMLTag *brick = bindObject(u"video"_s);
    QStringList files;
    // Replaces the picture chooser and also checks that a single file is asked for. It returns
    // files as it stands at the time of the click, so the empty list plays a cancel.
    frame->FChoosePictureFiles = [&](const QString &, bool multiple) {
        EXPECT_FALSE(multiple);
        return files;
    };
    frame->sbVideoH5Poster->click();
    files = {filePath(u"none.png"_s)};
    frame->sbVideoH5Poster->click();
    EXPECT_FALSE(has(brick, u"video.muid_poster"_s));
    EXPECT_FALSE(ownSite->Modified());
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    files = {filePath(u"poster.png"_s)};
    // Fatal, because without the saved picture the last click would only repeat the missing-file
    // case.
    ASSERT_TRUE(picture.save(files.constFirst()));
    frame->sbVideoH5Poster->click();
    EXPECT_FALSE(brick->ReadString(u"video.muid_poster"_s).isEmpty());
    EXPECT_TRUE(ownSite->Modified());
}

// A ratio is stored as height divided by width in percent: 4:3 gives 3/4, so 75%, and 9:16 gives
// 16/9, so 177.77%. The decimals are cut, not rounded, as rounding would give 177.78%. A size such
// as 510px is stored as typed, and blanks around a ratio do not matter.
TEST_F(FrameBrickPlayersTest, HeightsStoreRatiosAsSharesOfTheWidthAndShortsAreVertical)
{
    TXMLTag *brick = bindObject(u"video"_s);
    const struct
    {
        QString typed, stored;
    } heights[] = {{u"4:3"_s, u"75%"_s},
                   {u"510px"_s, u"510px"_s},
                   {u" 9:16 "_s, u"177.77%"_s},
                   {u"3:4"_s, u"133.33%"_s}};
    for (const auto &h : heights) {
        SCOPED_TRACE(h.typed.toStdString());
        type(frame->cbxVideoH5playerH, h.typed);
        EXPECT_EQ(brick->ReadString(u"video.height"_s), h.stored);
    }
    type(frame->cbxVideoH5playerW, u"720px"_s);
    frame->chkVideoH5Loop->click();
    EXPECT_EQ(brick->ReadString(u"video.width"_s), u"720px"_s);
    // The box's state at the start is not assumed; the stored value is compared with what the
    // click made of it.
    EXPECT_EQ(brick->ReadBool(u"video.loop"_s), frame->chkVideoH5Loop->isChecked());

    TXMLTag *player = bindObject(u"youtube"_s);
    // The height at the start is kept for comparison, so the test does not depend on the default
    // of a new player.
    const QString before = player->ReadString(u"youtube.height"_s);
    // A link typed halfway stores nothing; a short video is played upright.
    frame->edtYTadd->setText(u"https://youtube.com/sho"_s);
    EXPECT_EQ(player->ReadString(u"youtube.height"_s), before);
    EXPECT_FALSE(ownSite->Modified());
    // The link is turned into its embed form: "shorts/abc123?feature=share" becomes
    // "embed/abc123", without the query. The upright height is stored as a share, while the list
    // shows it as the ratio 9:16.
    frame->edtYTadd->setText(u"https://youtube.com/shorts/abc123?feature=share"_s);
    EXPECT_EQ(player->ReadString(u"youtube.height"_s), u"177.77%"_s);
    EXPECT_EQ(frame->cbxYTplayerH->currentText(), u"9:16"_s);
    // The link is read through ReadLocString, the reader for values kept per language.
    EXPECT_EQ(ownSite->ReadLocString(player, u"youtube.videos"_s, QString()),
              u"https://youtube.com/embed/abc123"_s);
    // The height that the link brought is a start value only; a ratio typed afterwards replaces
    // it.
    type(frame->cbxYTplayerH, u"4:3"_s);
    EXPECT_EQ(player->ReadString(u"youtube.height"_s), u"75%"_s);
    frame->chkYTallowFullScreen->click();
    EXPECT_EQ(player->ReadBool(u"youtube.allowfullscreen"_s),
              frame->chkYTallowFullScreen->isChecked());
}

// The first half picks one entry in each of six size lists and reads its tag back. The second half
// steps the map's zoom faster than the delay of its refresh timer.
TEST_F(FrameBrickPlayersTest, PicksAreStoredAtOnceAndQuickZoomClicksRefreshTheMapOnce)
{
    // The lists are named by pointers to members, which the loop applies to the frame of this
    // test.
    const struct
    {
        const char *object;
        QComboBox *TQxFrameBrick::*list;
        QString entry, path;
    } picks[] = {
        {"gmap", &TQxFrameBrick::cbxGMapW, u"640px"_s, u"gmap.width"_s},
        {"gmap", &TQxFrameBrick::cbxGMapH, u"400px"_s, u"gmap.height"_s},
        {"youtube", &TQxFrameBrick::cbxYTplayerW, u"640px"_s, u"youtube.width"_s},
        {"video", &TQxFrameBrick::cbxVideoH5playerW, u"640px"_s, u"video.width"_s},
        {"video", &TQxFrameBrick::cbxVideoH5playerH, u"4:3"_s, u"video.height"_s},
        {"pdfviewer", &TQxFrameBrick::cbxPdfViewerW, u"75%"_s, u"pdfviewer.width"_s},
    };
    for (const auto &p : picks) {
        SCOPED_TRACE(p.path.toStdString());
        // A new paragraph for each pick, with the Modified flag cleared, so that the flag checked
        // below comes from this pick.
        TXMLTag *brick = bindObject(QString::fromUtf8(p.object));
        ASSERT_NO_FATAL_FAILURE(pick(frame.get()->*p.list, p.entry));
        // The ratio is the one entry here that is converted, 4:3 to 75%; pixel and percent entries
        // are stored as they read.
        EXPECT_EQ(brick->ReadString(p.path), p.entry == u"4:3"_s ? u"75%"_s : p.entry);
        EXPECT_TRUE(ownSite->Modified());
    }
    // A list outside the table runs nothing.
    ownSite->SetModified(false);
    frame->cbxYTplayerWSelect(frame->cbxMapType);
    frame->cbxYTplayerWSelect(nullptr);
    EXPECT_FALSE(ownSite->Modified());

    TXMLTag *map = bindObject(u"gmap"_s);
    // The spy counts the timeouts of the delayed refresh, separately from the stored values, which
    // must follow each key without delay.
    QSignalSpy refreshes(frame->timerObjectUpdate, &QTimer::timeout);
    QStringList zooms;
    // The expected zooms are counted from the value found, so the default zoom can change without
    // breaking the test.
    const int start = frame->updGMapZ->value();
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(frame->updGMapZ, Qt::Key_Up);
        zooms << map->ReadString(u"gmap.zoom"_s);
    }
    EXPECT_EQ(zooms, (QStringList{QString::number(start + 1), QString::number(start + 2),
                                  QString::number(start + 3)}));
    // The wait ends at the first timeout. The further 600 ms give a second one the time to arrive,
    // so that the count of 1 means three steps were gathered into one refresh.
    EXPECT_TRUE(refreshes.wait(1500));
    QTest::qWait(600);
    EXPECT_EQ(refreshes.count(), 1);
}

// Covers the map's texts and its type, then switches between the two map services, which shows or
// hides the panel of options.
TEST_F(FrameBrickPlayersTest, MapOptionsAndTheServiceChoice)
{
    TXMLTag *map = bindObject(u"gmap"_s);
    frame->Load();
    // Filling the panel wrote nothing.
    EXPECT_FALSE(ownSite->Modified());
    frame->edtGMapCenter->setText(u"48.85,2.35"_s);
    // The markers are stored as plain text: the bold tags go and "&amp;" becomes "&".
    frame->mmoGMapMarkers->setPlainText(u"<b>Paris</b>, Texas : I live &amp; work here"_s);
    // The map type is stored as the row's number, not as the shown name, so the order of the
    // list's entries is part of the stored format.
    ASSERT_NO_FATAL_FAILURE(pick(frame->cbxGMapType, frame->cbxGMapType->itemText(2)));
    EXPECT_EQ(map->ReadString(u"gmap.center"_s), u"48.85,2.35"_s);
    EXPECT_EQ(map->ReadString(u"gmap.markers"_s), u"Paris, Texas : I live & work here"_s);
    EXPECT_EQ(map->ReadString(u"gmap.maptype"_s), u"2"_s);

    frame->show();
    ASSERT_NO_FATAL_FAILURE(pick(frame->cbxMapType, frame->cbxMapType->itemText(1)));
    EXPECT_EQ(map->ReadString(u"gmap.leaflet_used"_s), u"1"_s);
    // isHidden asks for the panel's own state; unlike isVisible, it does not depend on whether the
    // parents are shown.
    EXPECT_TRUE(frame->pnlGMapOptions->isHidden());
    ASSERT_NO_FATAL_FAILURE(pick(frame->cbxMapType, frame->cbxMapType->itemText(0)));
    // Going back to the first service writes "0" and does not remove the tag.
    EXPECT_EQ(map->ReadString(u"gmap.leaflet_used"_s), u"0"_s);
    EXPECT_FALSE(frame->pnlGMapOptions->isHidden());

    auto seen = std::make_shared<QString>();
    QueueModalAnswer([seen](QDialog &dialog) {
        // The cast to a reference throws for a dialog of another class, so a wrong dialog cannot
        // pass for the help text.
        auto &box = dynamic_cast<TQxDialogSME &>(dialog);
        *seen = box.htmlLabel->Text();
        box.btnOK->click();
    });
    // The signal is emitted by hand and the help dialog opens and closes within it, so the text is
    // ready on the next line.
    emit frame->nklGMapHelp->Clicked();
    EXPECT_TRUE(seen->startsWith(u"<b>Map center : </b>"_s));
    EXPECT_EQ(frame->nklGMapHelp->text(), u"About map center & marker addresses..."_s);
}

// Follows one address from the edit through the stored tag into the generated HTML, then back into
// the panel.
TEST_F(FrameBrickPlayersTest, PdfViewerStoresWhatItsGeneratorShowsAndNothingElse)
{
    TXMLTag *brick = bindObject(u"pdfviewer"_s);
    frame->Load();
    // The text ends in ".pdf", so the extension alone would let it pass; it has to be refused for
    // its scheme.
    frame->edtPdfViewerURL->setText(u"javascript:alert(1)//x.pdf"_s);
    EXPECT_TRUE(isRed(frame->edtPdfViewerURL));
    EXPECT_FALSE(has(brick, u"pdfviewer.url"_s));
    const QString address = u"https://docs.example.org/files/Guide%20v2.pdf"_s;
    frame->edtPdfViewerURL->setText(address);
    EXPECT_FALSE(isRed(frame->edtPdfViewerURL));
    type(frame->cbxPdfViewerH, u"600px"_s);
    type(frame->cbxPdfViewerW, u"80%"_s);
    EXPECT_EQ(brick->ReadString(u"pdfviewer.url"_s), address);
    EXPECT_EQ(brick->ReadString(u"pdfviewer.height"_s), u"600px"_s);

    // The generator works on the same site and paragraph as the panel, so the HTML shows the
    // values just typed. The width comes back in objW, while the height is looked for in the
    // markup as a min-height.
    TQxGenerator gen(*ownSite, u"publish"_s);
    QString objW;
    const QString html = BrickVal_GeneratePdfViewer(gen, *home, brick, objW);
    EXPECT_EQ(objW, u"80%"_s);
    EXPECT_TRUE(
        html.contains(u"data=\"https://docs.example.org/files/Guide%20v2.pdf#view=fith\""_s))
        << html.toStdString();
    EXPECT_TRUE(html.contains(u"min-height:600px\""_s));
    // The link's text is the decoded file name, with "%20" as a blank, while the address in the
    // data attribute stays encoded.
    EXPECT_TRUE(html.contains(u">Guide v2.pdf</a>"_s));

    // What the panel shows again is what is stored.
    frame->Load();
    EXPECT_EQ(frame->edtPdfViewerURL->text(), address);
    EXPECT_EQ(frame->cbxPdfViewerW->currentText(), u"80%"_s);
}

// The topics step on the home page with a video and a map paragraph in its first item: what a
// change brings to the page. The object in the page is marked: a refresh replaces it.
class FrameBrickPlayersPageTest : public TopicsStepTest
{
protected:
    // Neither means that the marked object is still in the page, Refreshed that it was replaced in
    // place, and Reloaded that the page itself was loaded again.
    enum TUpdate { Neither, Refreshed, Reloaded };

    // Adds the three paragraphs before going to the step, so that the page is drawn with them. The
    // spy on loads is made last and therefore does not count the load that opened the page.
    void open()
    {
        TQxTopic *home = topic(u"home"_s);
        ASSERT_TRUE(home);
        TXMLTag *first = home->Item_GetEnabledItems().value(0);
        ASSERT_TRUE(first);
        for (const QString &element : {u"video"_s, u"gmap"_s, u"youtube"_s}) {
            TXMLTag *brick = home->BrickVal_Add(first, home->Item_GetBrickVals(first).size());
            home->BrickVal_SetFieldUsed(brick, element, true, false);
            paras[element] = brick;
        }
        // The spy exists before go is called, so a completion that comes quickly is not missed.
        QSignalSpy done(frame, &TQxMainFrameTopics::DesignPageCompleted);
        go(0);
        ASSERT_TRUE(completed(done));
        loads = std::make_unique<QSignalSpy>(frame->PreviewPage(), &QWebEnginePage::loadStarted);
    }
    // Selects the paragraph in the step as a whole and then fetches the editor from it. The last
    // check makes sure that the editor really holds this paragraph before a test acts on it.
    void bind(const QString &element)
    {
        para = paras.value(element);
        frame->DoSelectBrick(para);
        QCoreApplication::processEvents();
        brick = frame->FFrameBrick;
        ASSERT_EQ(brick->FBrickVal, para);
    }
    // Builds the jQuery expression for the object of the bound paragraph, found by its element
    // handle. The selector is encoded as a JSON string, so its quotes cannot end the script's own
    // string.
    QString objJs() const
    {
        return u"$("_s +
               EncodeJSONString(u".qx-para[data-pbv='"_s + form->FCurrentSite->ElementHandle(para) +
                                u"'] .pobj"_s) +
               u")"_s;
    }
    // The length of 1 also proves that the selector finds exactly one object; with none, the later
    // probe would wrongly read as a refresh.
    void mark() { ASSERT_EQ(run(objJs() + u".attr('data-probe','1').length"_s).toInt(), 1); }
    // Looks for a load first, since a new page has no mark either and would otherwise be taken for
    // a refresh. The loads are counted from open() on and are not reset between cases.
    TUpdate update()
    {
        // A running timer means that a delayed refresh is still to come, so it gets the time to
        // run out before the page is judged.
        if (brick->timerObjectUpdate->isActive())
            QTest::qWait(700);
        if (loads->count() > 0 || loads->wait(1000))
            return Reloaded;
        return run(objJs() + u".is('[data-probe]')"_s).toBool() ? Neither : Refreshed;
    }

    QHash<QString, TXMLTag *> paras;
    TXMLTag *para = nullptr;
    TQxFrameBrick *brick = nullptr;
    std::unique_ptr<QSignalSpy> loads;
};

// The cases share the paragraphs made by open(). The second one relies on the first: the refused
// .avi address must leave the stored .mp4 address and the page as they are. The full screen option
// is stored without touching the page, unlike the option for related videos.
TEST_F(FrameBrickPlayersPageTest, EachOptionReachesThePageAsItNeeds)
{
    ASSERT_NO_FATAL_FAILURE(open());
    const struct
    {
        QString object;
        std::function<void(TQxFrameBrick &)> act;
        QString path, stored;
        TUpdate update;
    } cases[] = {
        {u"video"_s, [](TQxFrameBrick &b) { b.edtMP4->setText(u"https://example.org/v.mp4"_s); },
         u"video.src_mp4"_s, u"https://example.org/v.mp4"_s, Refreshed},
        {u"video"_s, [](TQxFrameBrick &b) { b.edtMP4->setText(u"https://example.org/v.avi"_s); },
         u"video.src_mp4"_s, u"https://example.org/v.mp4"_s, Neither},
        {u"video"_s, [](TQxFrameBrick &b) { b.chkVideoH5Autoplay->click(); }, u"video.autoplay"_s,
         u"1"_s, Refreshed},
        {u"gmap"_s, [](TQxFrameBrick &b) { QTest::keyClick(b.updGMapZ, Qt::Key_Down); },
         u"gmap.zoom"_s, QString(), Refreshed},
        {u"youtube"_s, [](TQxFrameBrick &b) { b.chkYTshowRelated->click(); },
         u"youtube.showrelated"_s, QString(), Refreshed},
        {u"youtube"_s, [](TQxFrameBrick &b) { b.chkYTallowFullScreen->click(); },
         u"youtube.allowfullscreen"_s, QString(), Neither},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        ASSERT_NO_FATAL_FAILURE(bind(c.object));
        ASSERT_NO_FATAL_FAILURE(mark());
        c.act(*brick);
        // An empty expectation marks a value that depends on the state found at the start, so
        // there only the presence of the tag is checked.
        if (!c.stored.isEmpty())
            EXPECT_EQ(para->ReadString(c.path), c.stored);
        else
            EXPECT_TRUE(std::as_const(*para).FindTag(c.path));
        EXPECT_EQ(update(), c.update);
    }
}

} // namespace fqxFrameBrickPlayers_test
