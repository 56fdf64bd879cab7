// Tests of the content of new albums, catalogues, media pages, calendars and timelines.

#include "support/TopicCreationFixture.h"

#include "SharedUni/sNKXML.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "media/uqxMediaLib.h"
#include "model/uqxElementRows.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include "support/TestPictures.h"
#include "support/ZanvoTest.h"

#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMessageBox>

#include <memory>

using namespace Qt::StringLiterals;

namespace uqxTopicCreationMedia_test {

using namespace QxElementRows;

// Checks what the picture, card and calendar fills write into a freshly made topic. A test sets
// fields of the inherited request, calls make() with a topic type and a model name, runs one fill
// method on the creation, and reads the stored elements back through paragraphs() and get(). These
// helpers go through the creation member, so they need a make() first and speak of the topic of
// the latest one. Before a second make() a test changes request.edtNewTopicName; the other request
// fields carry over unless they are set again. The calendar fixture further down adds only the
// request type, the event file and a date reader.
class TopicCreationMediaTest : public TopicCreationTest
{
protected:
    // A creation whose topic is made as the creation would make it, ready for a fill.
    TQxTopicCreation &make(const QString &type, const QString &model)
    {
        // Replacing the pointer destroys the creation of an earlier make(), so a TQxTopicCreation
        // reference taken from that call must not be used any more.
        creation = std::make_unique<TQxTopicCreation>(*site, request, host, previous,
                                                      parentTopicLink, parentTopicLinkRef);
        // The fourth argument is true for a Catalogue request alone. A Collection with the topic
        // type "catalogue" passes false, and the tests below expect prices in the first case and
        // none in the second.
        creation->FTopic = site->AddTopic(type, request.edtNewTopicName, request.edtNewTopicName,
                                          request.Type == TQxNewTopicRequest::Catalogue, false);
        // The fills are called directly, so the state they start from is set by hand here.
        // FSuccess starts as true: a false after the fill can then only come from the fill itself.
        creation->FModelName = model;
        creation->FNewTopicType = type;
        creation->FSuccess = true;
        // A fatal ASSERT needs a function that returns void, so a missing topic is reported here
        // without ending the test.
        EXPECT_NE(creation->FTopic, nullptr);
        return *creation;
    }
    TQxTopic &made() { return *creation->FTopic; }
    // The paragraphs of the new topic's first item.
    TXMLTags paragraphs()
    {
        // A topic without items gives an empty list, so a test can ask for value(0) and check it
        // for null instead of reading the first of nothing.
        const TXMLTags items = made().Item_GetAllItems();
        return items.isEmpty() ? TXMLTags() : made().Item_GetBrickVals(items.constFirst());
    }
    // K is deduced from the row passed in and the return type follows from it, so one helper
    // serves text, number and yes/no settings.
    template <QxSettings::TKind K>
    auto get(const TXMLTag *element, const QxSettings::TRow<K> &row)
    {
        return QxSettings::Get(made(), element, row);
    }
    QStringList cardNames(const TXMLTag *brick)
    {
        // Names come in stored order, with an entry for a nameless card too, so the size of the
        // list is the number of cards. A paragraph without a card list gives an empty result.
        QStringList names;
        if (const TXMLTag *list = brick->FindTag(u"vcard.vcards"_s))
            for (const TXMLTag *card : list->FindTags(u"vcard"_s))
                names.append(get(card, kRowVCard_Name));
        return names;
    }
    // A picture file of the test.
    QString picture(const QString &name, Qt::GlobalColor color = Qt::red)
    {
        // Pictures made with the same color are built from the same arguments and differ by file
        // name alone. The QFile closes on return, so the bytes are on disk before a fill opens the
        // path.
        const QString path = filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(PngBytes(8, 8, color));
        return path;
    }
    // A media file of the test (its bytes do not matter to the library).
    QString mediaFile(const QString &name)
    {
        const QString path = filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The name is part of the bytes, so files of different names also differ in content.
        file.write("media bytes of " + name.toUtf8());
        return path;
    }
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        // The file is not opened in text mode, so line ends are written exactly as given. The
        // calendar data below relies on this, as it brings its own CRLF.
        const QString path = filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // Kept in the fixture because made() and get() still read the topic through it after the fill
    // has returned.
    std::unique_ptr<TQxTopicCreation> creation;
};

TEST_F(TopicCreationMediaTest, CardPageSplitsItsCardsByTheParagraphCount)
{
    struct Case
    {
        int parags; // the entry of the paragraph count
        int paragraphs;
        int perParagraph;
    };
    // The request holds the index of a list entry, not a number of paragraphs. Entry 0 is expected
    // to give one paragraph of 4 cards, entry 2 four paragraphs of 3 (12 cards), entry 4 four
    // paragraphs of 5 (20 cards).
    for (const Case c : {Case{0, 1, 4}, Case{2, 4, 3}, Case{4, 4, 5}}) {
        SCOPED_TRACE(c.parags);
        request.cbxNewTopicParags = c.parags;
        request.edtNewTopicName = u"Cards "_s + QString::number(c.parags);
        make(u"page"_s, u"Card"_s).FillCardPage();

        TXMLTags bricks;
        // Only paragraphs that use the card field are collected, so other content of the item
        // disturbs neither the size check nor the indexes below.
        for (TXMLTag *brick : paragraphs())
            if (made().BrickVal_GetFieldUsed(brick, u"vcard"_s, false))
                bricks.append(brick);
        ASSERT_EQ(bricks.size(), c.paragraphs);
        for (const TXMLTag *brick : bricks)
            EXPECT_EQ(cardNames(brick).size(), c.perParagraph);
        EXPECT_EQ(get(bricks[0], kRowPara_Title), u"Paragraph / Card"_s);
        EXPECT_EQ(made().BrickVal_GetCSSParaStyle(bricks[0]), u"qx-parallax"_s);
        // Only the first card paragraph has a title. With entry 0 there is just one paragraph and
        // this loop has nothing to check.
        for (qsizetype i = 1; i < bricks.size(); ++i)
            EXPECT_EQ(get(bricks[i], kRowPara_Title), QString());
        // Sample cards: a sample name, a text, a picture of the library and a link.
        const TXMLTag *card = bricks[0]->FindTag(u"vcard.vcards"_s)->FindTags(u"vcard"_s)[0];
        EXPECT_FALSE(get(card, kRowVCard_Name).isEmpty());
        EXPECT_FALSE(get(card, kRowVCard_Text).isEmpty());
        EXPECT_TRUE(site->FMediaLib->MediaExists(get(card, kRowVCard_Picture)));
        EXPECT_TRUE(get(card, kRowVCard_Link).contains(u"javascript:alert"_s));
    }
}

TEST_F(TopicCreationMediaTest, CollectionCardsUseTheAlbumPicturesOrSamples)
{
    request.Type = TQxNewTopicRequest::Collection;
    // The second path names a file that is not written by this test, as if the picture had been
    // deleted after it was chosen. The odd case of the first name matters for the card name
    // checked below.
    request.lbxNewAlbumPics = {picture(u"sunSET.png"_s), filePath(u"gone.png"_s)};
    request.chkNewAlbumOpenFullSizeImages = false;
    make(u"page"_s, u"Card_2"_s).FillPictureTopic();
    const TXMLTag *first = paragraphs().value(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(get(first, kRowVCards_Style), u"circle"_s);
    EXPECT_EQ(get(first, kRowFrame_TitleAlign), u"center"_s);
    const QStringList names = cardNames(first);
    ASSERT_EQ(names.size(), 2);
    // The card name drops the extension and keeps only the first letter in upper case: sunSET.png
    // becomes "Sunset".
    EXPECT_EQ(names[0], u"Sunset"_s);
    // The picture gone since it was chosen gives a sample card.
    EXPECT_FALSE(names[1].isEmpty());
    const TXMLTags cards = first->FindTag(u"vcard.vcards"_s)->FindTags(u"vcard"_s);
    EXPECT_TRUE(site->FMediaLib->MediaExists(get(cards[0], kRowVCard_Picture)));
    // Full-size images are switched off in the request, so a card with a real picture is expected
    // to have no link.
    EXPECT_EQ(get(cards[0], kRowVCard_Link), QString());

    // Without pictures: five sample cards, names hidden only for real pictures.
    request.lbxNewAlbumPics.clear();
    // Hiding is switched on although no picture is left in the request, so a fill that hid the
    // names of sample cards too would be caught.
    request.chkNewAlbumHideTitleText = true;
    request.edtNewTopicName = u"Samples"_s;
    make(u"page"_s, u"Card"_s).FillPictureTopic();
    const QStringList samples = cardNames(paragraphs().value(0));
    ASSERT_EQ(samples.size(), 5);
    // An empty QString equals a null one, so a single nameless sample card is enough to fail this.
    EXPECT_FALSE(samples.contains(QString()));
}

TEST_F(TopicCreationMediaTest, PortfolioPlacesOnePicturePerParagraph)
{
    // Four pictures in the Portfolio model give five paragraphs: one of width 4 for each picture
    // and a closing one of width 12 with the "More..." link. Portfolio_2 gives four of width 6 and
    // no closing one.
    request.Type = TQxNewTopicRequest::Album;
    for (int n = 1; n <= 4; ++n)
        request.lbxNewAlbumPics.append(picture(u"photo%1.png"_s.arg(n)));

    make(u"page"_s, u"Portfolio"_s).FillPictureTopic();
    TXMLTags bricks = paragraphs();
    ASSERT_EQ(bricks.size(), 5);
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(get(bricks[k], kRowFrame_Width), 4);
        EXPECT_EQ(get(bricks[k], kRowPicture_Width), 320);
        EXPECT_EQ(get(bricks[k], kRowPicture_OnClick), u"zoom"_s);
        // Portfolio titles keep the file name with its extension, unlike card names: k = 0 gives
        // "photo1.png".
        EXPECT_EQ(get(bricks[k], kRowPara_Title), u"photo%1.png"_s.arg(k + 1));
        EXPECT_EQ(made().BrickVal_GetPicCount(bricks[k]), 1);
        // Compares each picture with the next and the last with the first, as (3 + 1) % 4 is 0.
        // All four files are the same red square, so this also shows that equal contents under
        // different names keep separate ids here.
        EXPECT_NE(made().BrickVal_GetPicUID(bricks[k], 0),
                  made().BrickVal_GetPicUID(bricks[(k + 1) % 4], 0));
    }
    // value(0) gives an empty string when no caption was recorded, so a missing progress dialog
    // shows as a failed check and not as a read past the end.
    EXPECT_EQ(main.progressCaptions.value(0), u"Adding pictures"_s);
    EXPECT_TRUE(main.progressTexts.contains(u"Processing image 4 of 4"_s));
    const TXMLTag *more = bricks[4];
    EXPECT_EQ(get(more, kRowFrame_Width), 12);
    EXPECT_EQ(get(more, kRowPara_Title), QString());
    EXPECT_FALSE(made().BrickVal_GetFieldUsed(more, u"picture"_s, true));
    EXPECT_EQ(made().BrickVal_GetPicCount(more), 0);
    // Only the end of the link is matched, which leaves the address in front of it open.
    EXPECT_TRUE(get(more, kRowPara_Text).contains(u"/?topic-p0\" class=\"btn\">More...</a></p>"_s));

    request.edtNewTopicName = u"Wide"_s;
    // The four pictures are still in the request, so this second run differs by its name, its
    // model and the hidden titles.
    request.chkNewAlbumHideTitleText = true;
    make(u"page"_s, u"Portfolio_2"_s).FillPictureTopic();
    bricks = paragraphs();
    ASSERT_EQ(bricks.size(), 4);
    for (const TXMLTag *brick : bricks) {
        EXPECT_EQ(get(brick, kRowFrame_Width), 6);
        EXPECT_EQ(get(brick, kRowPicture_Width), 480);
        EXPECT_EQ(get(brick, kRowPara_Title), QString());
        EXPECT_EQ(get(brick, kRowPara_Text), QString());
    }
}

TEST_F(TopicCreationMediaTest, MediaPagePairsVideosWithTexts)
{
    request.Type = TQxNewTopicRequest::Collection;
    // The names are chosen for their edge cases: the second holds characters that must be escaped
    // in a title, the third has an upper-case extension that must still count as MP4.
    request.lbxNewCataloguePics = {mediaFile(u"ocean.mp4"_s), mediaFile(u"river & <sea>.webm"_s),
                                   mediaFile(u"lake.MP4"_s)};
    make(u"page"_s, u"Videos_2"_s).FillPictureTopic();
    const TXMLTags bricks = paragraphs();
    ASSERT_EQ(bricks.size(), 6);
    // A media title is the file name without its extension, with the first letter in upper case
    // and markup characters escaped.
    const QStringList titles = {u"Ocean"_s, u"River &amp; &lt;sea&gt;"_s, u"Lake"_s};
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(get(bricks[k], kRowFrame_Width), 6);
        // Three files give six paragraphs: a player at each even index, its sample text right
        // after it. The title index is k / 2, so the player at k = 4 belongs to the third file,
        // "Lake".
        if (k % 2 == 0) {
            EXPECT_TRUE(made().BrickVal_GetFieldUsed(bricks[k], u"video"_s, false));
            EXPECT_EQ(get(bricks[k], kRowPara_Title), titles[k / 2]);
            EXPECT_EQ(get(bricks[k], kRowPara_Text), QString());
        } else {
            EXPECT_FALSE(made().BrickVal_GetFieldUsed(bricks[k], u"video"_s, false));
            EXPECT_EQ(get(bricks[k], kRowPara_Title), QString());
            EXPECT_TRUE(get(bricks[k], kRowPara_Text).startsWith(u"Cras viverra"_s));
        }
    }
    EXPECT_EQ(main.progressCaptions.value(0), u"Adding videos"_s);
    EXPECT_TRUE(main.progressTexts.contains(u"Adding videos 3 / 3"_s));
    // The extension decides where a file is stored: the players at 0 and 4 (mp4 and MP4) use the
    // MP4 row, the one at 2 the WebM row.
    EXPECT_TRUE(site->FMediaLib->MediaExists(get(bricks[0], kRowPlayers_VideoMp4)));
    EXPECT_TRUE(site->FMediaLib->MediaExists(get(bricks[2], kRowPlayers_VideoWebm)));
    EXPECT_TRUE(site->FMediaLib->MediaExists(get(bricks[4], kRowPlayers_VideoMp4)));
}

TEST_F(TopicCreationMediaTest, UnplayableMediaFileIsNamedAndTheOthersPlaced)
{
    request.Type = TQxNewTopicRequest::Collection;
    request.lbxNewCataloguePics = {mediaFile(u"first.mp4"_s), mediaFile(u"phone.mov"_s),
                                   mediaFile(u"last.ogv"_s)};
    QString shown;
    // The answer has to be queued before the fill, because the message box opens inside it and
    // waits there to be closed. Any other kind of dialog is closed as well but leaves "shown"
    // empty, which fails the check on the file name.
    QueueModalAnswer([&shown](QDialog &dialog) {
        if (auto *box = qobject_cast<QMessageBox *>(&dialog))
            shown = box->text();
        dialog.done(QMessageBox::Ok);
    });
    make(u"page"_s, u"Videos_2"_s).FillPictureTopic();
    EXPECT_TRUE(shown.contains(u"phone.mov"_s)) << shown.toStdString();
    EXPECT_FALSE(shown.contains(u"first.mp4"_s));
    const TXMLTags bricks = paragraphs();
    // Two of three files are placed, so there are four paragraphs. The pairs close up: "Last" sits
    // at index 2, where the refused file would have been.
    ASSERT_EQ(bricks.size(), 4);
    EXPECT_EQ(get(bricks[0], kRowPara_Title), u"First"_s);
    EXPECT_EQ(get(bricks[2], kRowPara_Title), u"Last"_s);
    EXPECT_TRUE(site->FMediaLib->MediaExists(get(bricks[2], kRowPlayers_VideoOgv)));
    // No answer left over means that the message really was shown.
    EXPECT_EQ(PendingModalAnswers(), 0);
}

TEST_F(TopicCreationMediaTest, MediaPagesWithoutFilesGetTheSamplePlayer)
{
    request.Type = TQxNewTopicRequest::Collection;
    make(u"page"_s, u"Musics_2"_s).FillPictureTopic();
    TXMLTags bricks = paragraphs();
    // The models ending in _2 put a text paragraph after the player, so Musics_2 gives two
    // paragraphs without files while Videos below gives one of full width.
    ASSERT_EQ(bricks.size(), 2);
    EXPECT_TRUE(made().BrickVal_GetFieldUsed(bricks[0], u"audio"_s, false));
    // The sample player is read from the address row, whereas the user's own files further down
    // are read from the library rows. Matching the end only leaves the site address open.
    EXPECT_TRUE(
        get(bricks[0], kRowPlayers_AudioMp3Address).endsWith(u"/goodies/audioh5/Albino.mp3"_s));
    EXPECT_TRUE(get(bricks[1], kRowPara_Text).startsWith(u"Lorem ipsum"_s));

    request.edtNewTopicName = u"Films"_s;
    make(u"page"_s, u"Videos"_s).FillPictureTopic();
    bricks = paragraphs();
    ASSERT_EQ(bricks.size(), 1);
    EXPECT_EQ(get(bricks[0], kRowFrame_Width), 12);
    EXPECT_TRUE(
        get(bricks[0], kRowPlayers_VideoWebmAddress).endsWith(u"/goodies/videoh5/oceans.webm"_s));

    // Sound files of a music page go to the sound object, one paragraph each.
    request.edtNewTopicName = u"Songs"_s;
    // The same request list carries pictures, videos or sounds. With the Musics model these files
    // are expected in the sound rows, chosen by extension.
    request.lbxNewCataloguePics = {mediaFile(u"song.mp3"_s), mediaFile(u"tune.ogg"_s)};
    make(u"page"_s, u"Musics"_s).FillPictureTopic();
    bricks = paragraphs();
    ASSERT_EQ(bricks.size(), 2);
    EXPECT_TRUE(site->FMediaLib->MediaExists(get(bricks[0], kRowPlayers_AudioMp3)));
    EXPECT_TRUE(site->FMediaLib->MediaExists(get(bricks[1], kRowPlayers_AudioOgg)));
}

TEST_F(TopicCreationMediaTest, CatalogueFromPicturesMakesOneProductPerPicture)
{
    request.Type = TQxNewTopicRequest::Catalogue;
    request.rbtStartEmptyCatalogue = false;
    request.rbtStartCatalogueWithPics = true;
    request.lbxNewCataloguePics = {picture(u"red.png"_s), picture(u"green.png"_s, Qt::green),
                                   picture(u"blue.png"_s, Qt::blue)};
    QStringList added;
    // Takes the place of the topic step: it notes the files and adds one item for each. Items
    // start with the name "default" and no sample text from here, so the titles and texts checked
    // below must come from the fill that runs after this callback.
    host.AddPicturesToTopic = [&added](TQxTopic *topic, const QStringList &files) {
        added = files;
        for (const QString &file : files) {
            TXMLTag *item = topic->Item_Add(false, u"default"_s, u"default"_s, u"100.00"_s);
            TXMLTag *brick = topic->Item_GetFirstBrickVal(item);
            topic->BrickVal_AddPic(brick, file);
            topic->BrickVal_SetFieldUsed(brick, u"picture"_s, true, false);
        }
    };
    int reloads = 0;
    host.ReloadTopic = [&reloads] { ++reloads; };

    TQxTopicCreation &run = make(u"catalogue"_s, u"Catalog"_s);
    run.FillPictureTopic();
    EXPECT_TRUE(run.FSuccess);
    EXPECT_EQ(added, request.lbxNewCataloguePics);
    // One reload for the whole catalogue, not one for each of the three items.
    EXPECT_EQ(reloads, 1);
    EXPECT_TRUE(made().UsePrice());
    EXPECT_TRUE(made().UseCart());
    EXPECT_EQ(QxSettings::Get(made(), TQxTopic::kRowIndexColumns), 3);
    EXPECT_EQ(QxSettings::Get(made(), TQxTopic::kRowCellPerPage), 6);
    const TXMLTags items = made().Item_GetAllItems();
    ASSERT_EQ(items.size(), 3);
    // Catalogue titles drop the extension but keep the case, so red.png gives "red" and not "Red"
    // as on a card or media page.
    const QStringList titles = {u"red"_s, u"green"_s, u"blue"_s};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const TXMLTag *brick = made().Item_GetFirstBrickVal(items[i]);
        EXPECT_EQ(get(brick, kRowPara_Title), titles[i]);
        EXPECT_EQ(get(brick, kRowPicture_Width), 320);
        EXPECT_TRUE(get(brick, kRowPara_Text).startsWith(u"Nunc sapien mauris"_s));
        // The summary begins with the same sample words as the text, but wrapped in a paragraph
        // element.
        EXPECT_TRUE(
            get(items[i], kRowItem_Summary).startsWith(u"<p>Nunc sapien mauris, imperdiet"_s));
    }
}

TEST_F(TopicCreationMediaTest, CollectionSummariesFollowTheModel)
{
    request.Type = TQxNewTopicRequest::Collection;
    request.rbtStartEmptyCatalogue = false;
    request.rbtStartCatalogueWithPics = true;
    request.lbxNewCataloguePics = {picture(u"one.png"_s)};
    // Without a topic step the creation adds the items itself.
    TQxTopicCreation &run = make(u"catalogue"_s, u"Catalog_3"_s);
    run.FillPictureTopic();
    EXPECT_TRUE(run.FSuccess);
    EXPECT_FALSE(made().UsePrice());
    EXPECT_EQ(made().CompactLayout(), 3);
    const TXMLTags items = made().Item_GetAllItems();
    ASSERT_EQ(items.size(), 1);
    const QString summary = get(items[0], kRowItem_Summary);
    // The link needs the ids of this run, so the expected text is put together from the topic's
    // id, a '#' and the item's id.
    EXPECT_TRUE(summary.contains(u"<a href=\"TOPIC_UID_"_s + made().GetTopicUID() + u'#' +
                                 made().Item_GetUId(items[0]) + u"\" class=\"btn\">More...</a>"_s))
        << summary.toStdString();
    EXPECT_TRUE(summary.contains(u"<p style=\"text-align:right;\">"_s));

    // Pictures that are all gone leave no item: the creation fails.
    request.edtNewTopicName = u"Empty"_s;
    request.lbxNewCataloguePics = {filePath(u"gone.png"_s)};
    // This make() ends the creation that "run" refers to, so the second result needs a reference
    // of its own.
    TQxTopicCreation &failed = make(u"catalogue"_s, u"Catalog_2"_s);
    failed.FillPictureTopic();
    EXPECT_FALSE(failed.FSuccess);
}

TEST_F(TopicCreationMediaTest, ProductImportDecidesTheSuccess)
{
    request.Type = TQxNewTopicRequest::Catalogue;
    request.rbtStartEmptyCatalogue = false;
    request.rbtStartImportCatalogue = true;
    int imports = 0;
    host.ImportCatalog = [&imports](TQxTopic *) { ++imports; }; // cancelled: nothing added
    TQxTopicCreation &cancelled = make(u"catalogue"_s, u"Products"_s);
    cancelled.FillPictureTopic();
    // The count shows that the import was asked for, so the failure comes from its adding nothing
    // and not from its being skipped.
    EXPECT_EQ(imports, 1);
    EXPECT_FALSE(cancelled.FSuccess);

    host.ImportCatalog = [](TQxTopic *topic) {
        topic->Item_Add(false, u"Lamp"_s, u"A lamp"_s, u"10.00"_s);
        topic->Item_Add(false, u"Desk"_s, u"A desk"_s, u"90.00"_s);
    };
    request.edtNewTopicName = u"Imported"_s;
    TQxTopicCreation &imported = make(u"catalogue"_s, u"Products"_s);
    // Taken before the fill, since the import is expected to leave only its own two items and
    // remove the one the topic was made with. Afterwards these pointers may only be compared, not
    // read.
    const TXMLTags madeWith = made().Item_GetAllItems();
    imported.FillPictureTopic();
    EXPECT_TRUE(imported.FSuccess);
    const TXMLTags items = made().Item_GetAllItems();
    EXPECT_EQ(items.size(), 2);
    // constFirst() needs a list with an entry; a topic made without an item has none to look for.
    if (!madeWith.isEmpty()) {
        EXPECT_FALSE(items.contains(madeWith.constFirst()));
    }
}

TEST_F(TopicCreationMediaTest, AlbumItemsWithoutTheTopicStep)
{
    request.Type = TQxNewTopicRequest::Album;
    request.chkNewAlbumOpenFullSizeImages = false;
    request.lbxNewAlbumPics = {picture(u"a1.png"_s), filePath(u"gone.png"_s), picture(u"a2.png"_s)};
    TQxTopicCreation &run = make(u"album"_s, QString());
    run.FillPictureTopic();
    EXPECT_TRUE(run.FSuccess);
    EXPECT_EQ(made().AlbumMode(), u"photoswipe"_s);
    const TXMLTags items = made().Item_GetAllItems();
    // The missing file in the middle is skipped without failing the creation, and the order is
    // kept: items[1] comes from the third path, a2.png. Only when no picture at all is left, as
    // below, does the creation fail.
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(get(made().Item_GetFirstBrickVal(items[1]), kRowPara_Title), u"a2.png"_s);

    request.edtNewTopicName = u"Lost"_s;
    request.lbxNewAlbumPics = {filePath(u"gone.png"_s)};
    TQxTopicCreation &failed = make(u"album"_s, QString());
    failed.FillPictureTopic();
    EXPECT_FALSE(failed.FSuccess);
}

TEST_F(TopicCreationMediaTest, CardLoopGoesOnUntilTheUserStopsIt)
{
    // Cancel pressed at every step: "No" goes on, "Yes" keeps the cards made so far.
    main.progressCancelled = true;
    // The cancelled state stays on, so the question returns until it is answered with "Yes". Two
    // times "No" let the loop go on, and the third question ends it with two cards made.
    QueueModalAnswer(mrNo);
    QueueModalAnswer(mrNo);
    QueueModalAnswer(mrYes);
    make(u"page"_s, u"Card"_s).FillCardPage();
    // Summed over all paragraphs, so the test does not depend on how the cards are spread.
    int cards = 0;
    for (const TXMLTag *brick : paragraphs())
        cards += int(cardNames(brick).size());
    EXPECT_EQ(cards, 2);
    EXPECT_EQ(PendingModalAnswers(), 0);
    // Leaving the loop early must close the progress dialog too.
    EXPECT_EQ(main.openProgress, 0);
}

// Calendars and timelines

class TopicCreationCalendarTest : public TopicCreationMediaTest
{
protected:
    void SetUp() override
    {
        // The base runs first, so that the type set after it has the last word.
        TopicCreationMediaTest::SetUp();
        request.Type = TQxNewTopicRequest::Calendar;
    }
    // A file of four events: the second with markup characters in its texts, the last without
    // summary and description.
    QString fourEvents()
    {
        // Each event tests a rule of the format: an escaped comma, an escaped line break, a start
        // that is a date without a time, and a folded line. In the fold, the line break and the
        // one space after it vanish, so "Sum" and "mer" join to "Summer".
        return writeFile(u"events.ics"_s,
                         "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nDTSTART:20260601T090000\r\n"
                         "SUMMARY:Opening\r\nDESCRIPTION:Doors open\\, welcome\r\nEND:VEVENT\r\n"
                         "BEGIN:VEVENT\r\nDTSTART:20260602T090000\r\nSUMMARY:<b>Tom & Jerry</b>\r\n"
                         "DESCRIPTION:One\\nTwo <i>\r\nEND:VEVENT\r\n"
                         "BEGIN:VEVENT\r\nDTSTART;VALUE=DATE:20260715\r\nSUMMARY:Sum\r\n mer\r\n"
                         "END:VEVENT\r\nBEGIN:VEVENT\r\nDTSTART:20261224T180000\r\nEND:VEVENT\r\n"
                         "END:VCALENDAR\r\n");
    }
    QDateTime dateOf(const TXMLTag *node)
    {
        // Works on a dated paragraph and on a timeline event alike; the node must have a date
        // child.
        return DateTimeToQDateTime(node->FindTag(u"date"_s)->AsDateTime());
    }
};

TEST_F(TopicCreationCalendarTest, EmptyTimelineHoldsOneMilestoneAtCreation)
{
    make(u"page"_s, u"Timeline"_s).FillCalendar();
    EXPECT_TRUE(made().IsDefaultParagDateUsed());
    const TXMLTag *first = paragraphs().value(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(get(first, kRowPara_Title), u"Timeline"_s);
    EXPECT_TRUE(made().BrickVal_GetFieldUsed(first, u"timeline"_s, false));
    const TXMLTags events = first->FindTag(u"timeline.timelines"_s)->FindTags(u"timeline"_s);
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(get(events[0], kRowTimelineEvent_Type), u"milestone"_s);
    EXPECT_EQ(get(events[0], kRowTimelineEvent_Title), u"Event"_s);
    // Tested for equality, which holds only when the creation and the test use the same moment.
    EXPECT_EQ(dateOf(events[0]), now);
}

TEST_F(TopicCreationCalendarTest, PlainModelDatesItsFirstParagraph)
{
    make(u"page"_s, u"Agenda"_s).FillCalendar();
    const TXMLTag *first = paragraphs().value(0);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(get(first, kRowPara_ShowHDate));
    EXPECT_EQ(get(first, kRowPara_Title), u"New event"_s);
    // The date follows the machine's locale, so the expected text is formatted the same way
    // instead of being spelled out.
    EXPECT_TRUE(get(first, kRowPara_Text)
                    .startsWith(u"<i>Event description ("_s +
                                QLocale::system().toString(now.date(), QLocale::ShortFormat) +
                                u") :</i>"_s));
}

TEST_F(TopicCreationCalendarTest, CalendarFileGivesDatedParagraphs)
{
    // The two flags are the halves of one choice but plain separate fields of the request, so both
    // have to be set.
    request.rbtEmptyCal = false;
    request.rbtICSCal = true;
    request.lblICSFilename = fourEvents();
    make(u"calendar"_s, u"Calendar"_s).FillCalendar();

    // In a calendar topic the events are expected twice: as a list in the topic's data and as one
    // dated paragraph each.
    const TXMLTags events = made().FXMLData->FindTag(u"data.events"_s)->FindTags(u"event"_s);
    EXPECT_EQ(events.size(), 4);
    TXMLTags dated;
    for (TXMLTag *brick : paragraphs())
        if (get(brick, kRowPara_ShowHDate))
            dated.append(brick);
    ASSERT_EQ(dated.size(), 4);
    EXPECT_EQ(get(dated[0], kRowPara_Title), u"Opening"_s);
    EXPECT_EQ(get(dated[0], kRowPara_Text), u"Doors open, welcome"_s);
    EXPECT_EQ(dateOf(dated[0]), QDateTime(QDate(2026, 6, 1), QTime(9, 0)));
    // The file's plain texts never become markup of the page.
    EXPECT_EQ(get(dated[1], kRowPara_Title), u"&lt;b&gt;Tom &amp; Jerry&lt;/b&gt;"_s);
    EXPECT_EQ(get(dated[1], kRowPara_Text), u"One<br>Two &lt;i&gt;"_s);
    EXPECT_EQ(get(dated[2], kRowPara_Title), u"Summer"_s);
    // The third event has a summary but no description. Its paragraph text stays empty, while the
    // timeline below repeats the summary in that place.
    EXPECT_EQ(get(dated[2], kRowPara_Text), QString());
    // Without summary and description: the short date of its start.
    EXPECT_EQ(get(dated[3], kRowPara_Title),
              QLocale::system().toString(QDate(2026, 12, 24), QLocale::ShortFormat));
    EXPECT_EQ(dateOf(dated[3]), QDateTime(QDate(2026, 12, 24), QTime(18, 0)));
}

TEST_F(TopicCreationCalendarTest, CalendarFileGivesAnAlternatingTimeline)
{
    request.rbtEmptyCal = false;
    request.rbtICSCal = true;
    request.lblICSFilename = fourEvents();
    make(u"page"_s, u"Timeline_2"_s).FillCalendar();

    // A page keeps its events only in the timeline of the paragraph, with no event list in the
    // topic's data.
    EXPECT_EQ(made().FXMLData->FindTag(u"data.events"_s), nullptr);
    const TXMLTag *first = paragraphs().value(0);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(made().BrickVal_GetFieldUsed(first, u"timeline"_s, false));
    const TXMLTags events = first->FindTag(u"timeline.timelines"_s)->FindTags(u"timeline"_s);
    ASSERT_EQ(events.size(), 4);
    // Panels alternate by position, beginning with "panel" at index 0. The fourth event has no
    // summary and is named by its place, "Event 4", where the calendar used its date.
    const QStringList types = {u"panel"_s, u"inverted"_s, u"panel"_s, u"inverted"_s};
    // Timeline texts are plain: the page escapes them.
    const QStringList titles = {u"Opening"_s, u"<b>Tom & Jerry</b>"_s, u"Summer"_s, u"Event 4"_s};
    const QStringList texts = {u"Doors open, welcome"_s, u"One\r\nTwo <i>"_s, u"Summer"_s,
                               QString()};
    for (int e = 0; e < 4; ++e) {
        SCOPED_TRACE(e);
        EXPECT_EQ(get(events[e], kRowTimelineEvent_Type), types[e]);
        EXPECT_EQ(get(events[e], kRowTimelineEvent_Title), titles[e]);
        EXPECT_EQ(get(events[e], kRowTimelineEvent_Text), texts[e]);
        EXPECT_TRUE(get(events[e], kRowTimelineEvent_DateIcon));
        EXPECT_EQ(get(events[e], kRowTimelineEvent_BubbleType), u"text"_s);
    }
    // An event with a date but no time starts at midnight.
    EXPECT_EQ(dateOf(events[2]), QDateTime(QDate(2026, 7, 15), QTime(0, 0)));

    // A file that is gone since it was chosen leaves the plain content.
    request.edtNewTopicName = u"Gone"_s;
    // The request still asks for a calendar file, so this checks the way back to the sample
    // content when the path leads nowhere.
    request.lblICSFilename = filePath(u"gone.ics"_s);
    make(u"page"_s, u"Agenda"_s).FillCalendar();
    EXPECT_EQ(made().FXMLData->FindTag(u"data.events"_s), nullptr);
    EXPECT_EQ(get(paragraphs().value(0), kRowPara_Title), u"New event"_s);
}

} // namespace uqxTopicCreationMedia_test
