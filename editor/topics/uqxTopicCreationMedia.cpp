// The content of new topics made of pictures or media files (cards, portfolios, media pages,
// albums, catalogues) and of new calendars and timelines.

#include "editor/topics/uqxTopicCreation.h"

#include "SharedUni/sNKDateTime.h"
#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKProgress.h"
#include "SharedUni/sNKUtilsOS.h"
#include "SharedUni/sNKXML.h"
#include "app/fqxDialogSME.h"
#include "generator/paragraphs/uqxParaRatings.h"
#include "locale/uqxTranslate.h"
#include "media/uqxMediaLib.h"
#include "model/uqxDirectories.h"
#include "model/uqxElementRows.h"
#include "model/uqxICalendar.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include <QFileInfo>
#include <QLocale>

using namespace Qt::StringLiterals;
using namespace QxElementRows;

namespace {

const QString kCaption = u"Sed mattis nunc id lorem euismod placerat."_s;
const QString kLatinA = u"Lorem ipsum dolor sit amet, consectetur adipisicing elit, sed do eiusmod "
                        "tempor incididunt ut labore et dolore magna aliqua."_s;
const QString kLatinB =
    u"Cras viverra libero ut velit ullamcorper volutpat. Maecenas ut dolor eget ante interdum "
    "auctor quis sed nunc. Nunc sapien mauris, imperdiet ac pellentesque quis, facilisis non "
    "sapien. Maecenas ut dolor eget ante interdum auctor quis sed nunc. Praesentium magnam "
    "consectetur vel in deserunt aspernatur est reprehenderit sunt hic.&nbsp;Maecenas congue "
    "vehicula mitrum. Lorem ipsum dolor sit amet, consectetur adipisicing elit."_s;
// Summary of each product in a catalogue. ItemSummary returns it whatever the layout model, unless
// the user asked for no text.
const QString kProduct =
    u"<p>Nunc sapien mauris, imperdiet ac pellentesque quis, facilisis non sapien. Maecenas "
    "congue vehicula mi, id luctus mi scelerisque nec. Cras viverra libero ut velit ullamcorper "
    "volutpat. Maecenas ut dolor eget ante interdum auctor quis sed nunc.</p>"_s;
const QString kItem2 = u"<p>Nunc sapien mauris, imperdiet ac pellentesque quis, facilisis non "
                       "sapien. Maecenas congue vehicula mi, id luctus mi scelerisque nec.</p>"_s;
// Unlike the summaries above, this is the body of an item's first paragraph and carries no tags.
// Products and collection items share it.
const QString kItemText =
    u"Nunc sapien mauris, imperdiet ac pellentesque quis, facilisis non sapien. Maecenas congue "
    "vehicula mi, id luctus mi scelerisque nec. Cras viverra libero ut velit ullamcorper "
    "volutpat. Maecenas ut dolor eget ante interdum auctor quis sed nunc. Proin faucibus, mauris "
    "vitae molestie sodales, erat nisi rhoncus justo, in placerat turpis elit sed eros. \r\n"
    "Mauris molestie, justo et feugiat rutrum, arcu metus dapibus quam, sollicitudin tempus "
    "tortor dolor et nibh."_s;
// Ends inside an open, centred paragraph: whoever uses it has to append the link and the closing
// tag, as FillPortfolio does.
const QString kPortfolioMore =
    u"<p>Nulla tempora soluta ea et odio, unde doloremque repellendus iure, isteNunc sapien "
    "mauris, imperdiet ac pellentesque quis, facilisis non sapien. Maecenas ut dolor eget ante "
    "interdum auctor quis sed nunc. Praesentium magnam consectetur vel in deserunt aspernatur "
    "est reprehenderit sunt hic.&nbsp;Maecenas congue vehicula mitrum.</p>"
    "<p style=\"text-align:center\">"_s;

// "Adding pictures": the caption of the loops that place one paragraph per file.
QString AddingCaption()
{
    // Lowering the whole text first leaves a single capital: "Adding Pictures" becomes "Adding
    // pictures". FillMediaPage later swaps the last word for the kind of media.
    return UpperFirstChar(_("Adding Pictures").toLower());
}

// The stop question of the paragraph loops: the question part of a longer message.
QString CancelQuestion()
{
    const QString text = _("Your site hasn't been fully updated yet. Do you want to cancel ?");
    // The text up to the first full stop is dropped, so the English message gives "Do you want to
    // cancel ?". A translation without a full stop is shown whole.
    const qsizetype dot = text.indexOf(u'.');
    return dot < 0 ? text : text.mid(dot + 1).trimmed();
}

// Asked by the loops that add items or cards. The loops that fill paragraphs prepared beforehand
// ask CancelQuestion instead.
QString ImageStopQuestion()
{
    return _("Do you want to stop adding images ?");
}

// The media file's uid in the site's library; empty when it cannot be imported.
QString ImportMedia(TQxTopic &topic, const QString &file)
{
    TQxMediaLib *library = topic.MediaLib();
    // A missing library or file is no error here. The empty uid goes back to the caller, which
    // stores it as it is, so the card or player is still made but refers to no media.
    if (!library || !QFileInfo(file).isFile())
        return {};
    return library->AddMedia(file, QString(), QString(), QString(), QString(), 0);
}

// Only the last suffix is cut off: "beach.2.jpg" gives "beach.2".
QString BaseNameOf(const QString &file)
{
    return QFileInfo(file).completeBaseName();
}

// Expects the suffix in lower case and without its dot, because the comparison is case sensitive.
// Callers lower it first.
bool IsVideoSuffix(const QString &suffix)
{
    return suffix == "mp4"_L1 || suffix == "webm"_L1 || suffix == "ogv"_L1;
}

// The same rule applies as for video suffixes. Note that "ogg" counts as sound while "ogv" counts
// as video, so no suffix belongs to both lists.
bool IsAudioSuffix(const QString &suffix)
{
    return suffix == "mp3"_L1 || suffix == "ogg"_L1;
}

// The short date of the user's own settings.
QString ShortDate(const QDateTime &moment)
{
    // Follows the system locale, so the date's form can differ from the language the program's own
    // texts are translated into.
    return QLocale::system().toString(moment.date(), QLocale::ShortFormat);
}

// The items of a topic made of picture files, one per file, as the topic step adds them.
void AddPictureItems(TQxTopic &topic, const QStringList &files)
{
    // Read once before the loop: in an album the main text of each new paragraph is emptied, in
    // other topics it stays as Item_Add made it.
    const bool album = topic.GetType() == "album"_L1;
    const int count = int(files.size());
    std::unique_ptr<TNKProgress> progress =
        TQxTopicCreation::OpenProgress(count, _("Adding Pictures"), ProcessingImageText(1, count));
    for (int n = 1; n <= count; ++n) {
        // Stopping keeps the items added so far. The callers judge success by the items present
        // afterwards, not by whether the loop reached its end.
        if (TQxTopicCreation::ProgressStep(*progress, ProcessingImageText(n, count),
                                           ImageStopQuestion()))
            break;
        const QString &file = files.at(n - 1);
        // A file that has vanished since it was chosen gets no item, but it still uses up its
        // number in the label: with the second of three gone, the label still runs to 3 and two
        // items result.
        if (!QFileInfo(file).isFile())
            continue;
        TXMLTag *item = topic.Item_Add(false, u"default"_s, u"default"_s, u"100.00"_s);
        TXMLTag *brick = item ? topic.Item_GetFirstBrickVal(item) : nullptr;
        if (!brick)
            continue;
        // The picture is attached first, then the picture field is switched on for the paragraph.
        topic.BrickVal_AddPic(brick, file);
        topic.BrickVal_SetFieldUsed(brick, u"picture"_s, true, false);
        // The full file name, suffix included, is only a starting title: FillCatalogue replaces it
        // afterwards, while an album keeps it.
        QxSettings::Set(topic, brick, kRowPara_Title, QFileInfo(file).fileName());
        if (album)
            QxSettings::Set(topic, brick, kRowPara_MainText, QString());
    }
}

// The first paragraph of the topic's first item; null when it has none.
TXMLTag *FirstParagraph(TQxTopic &topic)
{
    const TXMLTags items = topic.Item_GetAllItems();
    return items.isEmpty() ? nullptr : topic.Item_GetFirstBrickVal(items.constFirst());
}

// Empties the topic of its items.
void DeleteAllItems(TQxTopic &topic)
{
    for (TXMLTag *item : topic.Item_GetAllItems())
        topic.Item_Delete(item);
}

// Appends one card to the card list of a paragraph.
TXMLTag *AddCard(TQxTopic &topic, TXMLTag *brick, const QString &name, const QString &text,
                 const QString &muid, const QString &link)
{
    // The list is looked up with creation allowed, which matters after FillCards has deleted it
    // from a copied paragraph: the first card added there starts a new list.
    TXMLTag *card = brick->FindTag(u"vcard.vcards"_s, true)->AddChild(u"vcard"_s);
    QxSettings::Set(topic, card, kRowVCard_Name, name);
    QxSettings::Set(topic, card, kRowVCard_Text, text);
    QxSettings::Set(topic, card, kRowVCard_Picture, muid);
    // Without a link the setting is left untouched rather than written as an empty value.
    if (!link.isEmpty())
        QxSettings::Set(topic, card, kRowVCard_Link, link);
    return card;
}

} // namespace

// Cards: one card per picture (or sample cards without pictures), perParagraph cards in each
// paragraph when above 1.
static void FillCards(TQxTopic &topic, TXMLTag *first, const QStringList &pictures, int count,
                      bool hideNames, bool links, int perParagraph)
{
    // The maximum is one above the number of cards because OpenProgress already advances the bar
    // once and each card advances it again: 4 cards make 5 steps.
    std::unique_ptr<TNKProgress> progress = TQxTopicCreation::OpenProgress(
        count + 1, _("Adding Pictures"), ProcessingImageText(1, count));
    TXMLTag *brick = first;
    for (int i = 1; i <= count; ++i) {
        if (TQxTopicCreation::ProgressStep(*progress, ProcessingImageText(i, count),
                                           ImageStopQuestion()))
            break;
        // An index past the end yields an empty string, so an empty picture list sends each round
        // to the sample branch below.
        const QString picture = pictures.value(i - 1);
        QString name, text, muid;
        if (!picture.isEmpty() && QFileInfo(picture).isFile()) {
            // Only the first letter stays a capital: "Sunny_BEACH.jpg" gives "Sunny_beach". With
            // hidden names the card keeps an empty name, and cards made from pictures never get a
            // text.
            if (!hideNames)
                name = UpperFirstChar(BaseNameOf(picture).toLower());
            muid = ImportMedia(topic, picture);
        } else {
            // A picture gone since it was chosen gives a sample card in its place.
            name = GetRatingsSample(u"name"_s, i);
            text = GetRatingsSample(u"text"_s, i);
            // The sample picture is imported like a chosen one, so if its file is not installed
            // the card simply has an empty picture uid.
            muid = ImportMedia(topic, GetRatingsSample(u"img"_s, i));
        }
        // The link is a sample one for real pictures too. It is numbered by the card, like the
        // sample name and text.
        AddCard(topic, brick, name, text, muid, links ? GetRatingsSample(u"link"_s, i) : QString());
        // Starts a new paragraph after each full group, but not after the last card, which would
        // leave an empty paragraph behind. With 7 cards and 3 per paragraph the copies are made
        // after cards 3 and 6, giving 3, 3 and 1. With 6 cards only one copy is made, after card
        // 3.
        if (perParagraph > 1 && i > 1 && i < count && i % perParagraph == 0) {
            // Copying the current paragraph carries over its style and alignment. The copy also
            // brings the title and the cards, which is why both are removed before it is used.
            TXMLTag *copy = topic.BrickVal_Duplicate(brick, u"bottom"_s);
            if (!copy)
                break;
            QxSettings::Set(topic, copy, kRowPara_Title, QString());
            copy->DeleteTag(u"vcard.vcards"_s);
            // From here on AddCard fills the copy, and the next copy is taken from this one.
            brick = copy;
        }
    }
}

// The first paragraph of a card page: centred or not, titled, without text, with the cards.
static void PrepareCardParagraph(TQxTopic &topic, TXMLTag *brick, const QString &title,
                                 bool centred)
{
    topic.BrickVal_SetCSSParaStyle(brick, u"qx-parallax"_s);
    if (centred)
        QxSettings::Set(topic, brick, kRowFrame_TitleAlign, u"center"_s);
    QxSettings::Set(topic, brick, kRowPara_Title, title);
    // The sample text the paragraph was made with is cleared, so that only the title and the cards
    // show.
    QxSettings::Set(topic, brick, kRowPara_Text, QString());
    topic.BrickVal_SetFieldUsed(brick, u"vcard"_s, true, false);
}

// Works on the first paragraph of the new topic and does nothing when the topic has none. Further
// paragraphs come from FillCards, which copies the prepared one.
void TQxTopicCreation::FillCardPage()
{
    TQxTopic *topic = FTopic;
    TXMLTag *first = topic ? FirstParagraph(*topic) : nullptr;
    if (!first)
        return;
    // On this page the paragraph list gives the number of cards in each paragraph. Entry 0 means 1
    // card and entry 4 means 5; anything higher stays at 5, and -1, no entry chosen, becomes 1.
    const int perParagraph = qBound(1, FRequest.cbxNewTopicParags + 1, 5);
    const QStringList &pictures = FRequest.lbxNewPagePics;
    // Without pictures there are enough sample cards for four full paragraphs: 3 per paragraph
    // make 12 cards. At 1 per paragraph FillCards does not split, so the 4 cards share the first
    // paragraph.
    const int count = pictures.isEmpty() ? 4 * perParagraph : int(pictures.size());
    PrepareCardParagraph(*topic, first, _("Paragraph") + u" / "_s + _("Card"),
                         FRequest.chkNewTopicParagCentered);
    FillCards(*topic, first, pictures, count, false, FRequest.chkNewTopicParagLinks, perParagraph);
}

// Cards of the album and collection models: every card in the first paragraph.
static void FillAlbumCards(TQxTopicCreation &creation)
{
    TQxTopic &topic = *creation.FTopic;
    TXMLTag *first = FirstParagraph(topic);
    if (!first)
        return;
    const QStringList &pictures = creation.FRequest.lbxNewAlbumPics;
    // Five sample cards stand in when no picture was chosen. They keep their sample names even
    // with hidden titles, since FillCards applies that option to real pictures only.
    const int count = pictures.isEmpty() ? 5 : int(pictures.size());
    PrepareCardParagraph(topic, first, _("Card"), true);
    if (creation.FModelName.contains("_2"_L1))
        QxSettings::Set(topic, first, kRowVCards_Style, u"circle"_s);
    // The album option for full-size images decides here whether the cards get links. The final 1
    // turns off splitting, which keeps all cards in one paragraph.
    FillCards(topic, first, pictures, count, creation.FRequest.chkNewAlbumHideTitleText,
              creation.FRequest.chkNewAlbumOpenFullSizeImages, 1);
}

// One picture paragraph per album picture; the model "Portfolio" ends with a text that leads
// further.
static void FillPortfolio(TQxTopicCreation &creation)
{
    TQxTopic &topic = *creation.FTopic;
    const TQxNewTopicRequest &request = creation.FRequest;
    TXMLTag *first = FirstParagraph(topic);
    if (!first)
        return;
    // The "_2" models use wider frames. Frame and picture width change together, 6 with 480 or 4
    // with 320, so the ratio of 80 stays the same; change both or neither.
    const bool wide = creation.FModelName.contains("_2"_L1);
    const bool hideTitles = request.chkNewAlbumHideTitleText;
    // At least 1, because the topic's first paragraph exists anyway and is kept even when no
    // picture was chosen.
    const int count = std::max(1, int(request.lbxNewAlbumPics.size()));

    // Everything the picture paragraphs have in common is set on the first one before it is
    // copied. A setting made after the copying loop would reach the first paragraph only.
    topic.BrickVal_SetCSSParaStyle(first, u"qx-parallax"_s);
    QxSettings::Set(topic, first, kRowFrame_Width, wide ? 6 : 4);
    QxSettings::Set(topic, first, kRowPicture_Width, wide ? 480 : 320);
    if (request.chkNewAlbumOpenFullSizeImages)
        QxSettings::Set(topic, first, kRowPicture_OnClick, u"zoom"_s);
    QxSettings::Set(topic, first, kRowPara_Title, QString());
    QxSettings::Set(topic, first, kRowPara_Text, hideTitles ? QString() : kCaption);
    topic.BrickVal_SetFieldUsed(first, u"picture"_s, true, false);
    QxSettings::Set(topic, first, kRowFrame_TitleAlign, u"center"_s);

    TXMLTags bricks = {first};
    // The copies are made before any picture is placed, so none of them inherits the picture or
    // title of another. A failed copy is left out, which can make the list shorter than count.
    for (int k = 1; k < count; ++k)
        if (TXMLTag *copy = topic.BrickVal_Duplicate(first, u"bottom"_s))
            bricks.append(copy);

    std::unique_ptr<TNKProgress> progress =
        TQxTopicCreation::OpenProgress(count, AddingCaption(), ProcessingImageText(1, count));
    // Both limits are needed: count drives the label, while the size of the list keeps the index
    // valid if a copy could not be made.
    for (int k = 1; k <= count && k <= bricks.size(); ++k) {
        if (TQxTopicCreation::ProgressStep(*progress, ProcessingImageText(k, count),
                                           CancelQuestion()))
            break;
        // Empty when no picture was chosen. The single paragraph then gets neither a title nor a
        // picture here.
        const QString picture = request.lbxNewAlbumPics.value(k - 1);
        TXMLTag *brick = bricks.at(k - 1);
        if (!hideTitles && !picture.isEmpty())
            QxSettings::Set(topic, brick, kRowPara_Title,
                            HTMLEscapeText(QFileInfo(picture).fileName(), {}));
        if (!picture.isEmpty())
            topic.BrickVal_SetPic(brick, 0, picture);
    }

    // An exact comparison: "Portfolio_2" and other variants end here without the closing text.
    if (creation.FModelName != "Portfolio"_L1)
        return;
    // Copied from the last paragraph, which by now may hold a picture and a title. Both have to be
    // taken out again below. This also runs after the user stopped the loop.
    if (TXMLTag *more = topic.BrickVal_Duplicate(bricks.constLast(), u"bottom"_s)) {
        QxSettings::Set(topic, more, kRowFrame_Width, 12);
        topic.BrickVal_SetFieldUsed(more, u"picture"_s, false, false);
        // Always deletes index 0, since the remaining pictures move up after each deletion. The
        // loop ends when the count reaches zero.
        while (topic.BrickVal_GetPicCount(more) > 0)
            topic.BrickVal_DelPic(more, 0);
        QxSettings::Set(topic, more, kRowPara_Title, QString());
        // Completes the paragraph left open in kPortfolioMore: the link goes inside it, then the
        // closing tag follows.
        QxSettings::Set(topic, more, kRowPara_Text,
                        kPortfolioMore + u"<a href=\""_s + MakerHomeAddress() +
                            u"/?topic-p0\" class=\"btn\">"_s + _("More...") + u"</a></p>"_s);
    }
}

// The sample player of a media page without files.
static void MakeSamplePlayer(TQxTopic &topic, TXMLTag *brick, bool music, bool fullWidth)
{
    const QString maker = MakerHomeAddress();
    // Each kind of player gets its sample in two formats, so that a browser can pick the one it
    // plays.
    if (music) {
        topic.BrickVal_SetFieldUsed(brick, u"audio"_s, true, false);
        QxSettings::Set(topic, brick, kRowPara_Title, _("Audio"));
        QxSettings::Set(topic, brick, kRowPlayers_AudioMp3Address,
                        maker + u"/goodies/audioh5/Albino.mp3"_s);
        QxSettings::Set(topic, brick, kRowPlayers_AudioOggAddress,
                        maker + u"/goodies/audioh5/Albino.ogg"_s);
    } else {
        // Replaces the frame width of 6 that FillMediaPage has already given the "Videos" model,
        // so a lone sample video takes the larger width.
        if (fullWidth)
            QxSettings::Set(topic, brick, kRowFrame_Width, 12);
        topic.BrickVal_SetFieldUsed(brick, u"video"_s, true, false);
        QxSettings::Set(topic, brick, kRowPara_Title, _("Video"));
        QxSettings::Set(topic, brick, kRowPlayers_VideoMp4Address,
                        maker + u"/goodies/videoh5/oceans.mp4"_s);
        QxSettings::Set(topic, brick, kRowPlayers_VideoWebmAddress,
                        maker + u"/goodies/videoh5/oceans.webm"_s);
    }
    QxSettings::Set(topic, brick, kRowPara_Text, QString());
}

// Puts a media file into a paragraph as its video or its sound.
static void PlaceMediaFile(TQxTopic &topic, TXMLTag *brick, const QString &file)
{
    const QString suffix = QFileInfo(file).suffix().toLower();
    // Whatever is not a video is taken as sound, with no further check. The caller must therefore
    // pass only files that passed one of the two suffix tests.
    const QString object = IsVideoSuffix(suffix) ? u"video"_s : u"audio"_s;
    topic.BrickVal_SetFieldUsed(brick, object, true, false);
    // The suffix is part of the setting's name: "Clip.MP4" is stored under "video.muid_mp4" and
    // "song.ogg" under "audio.muid_ogg". This is why it was lowered above.
    brick->WriteString(object + u".muid_"_s + suffix, ImportMedia(topic, file));
    QxSettings::Set(topic, brick, kRowPara_Title,
                    HTMLEscapeText(UpperFirstChar(BaseNameOf(file)), {}));
    QxSettings::Set(topic, brick, kRowPara_Text, QString());
}

// One audio or video paragraph per file; the "_2" models put a text paragraph after each.
static void FillMediaPage(TQxTopicCreation &creation)
{
    TQxTopic &topic = *creation.FTopic;
    const QString &model = creation.FModelName;
    TXMLTag *first = FirstParagraph(topic);
    if (!first)
        return;
    const bool music = model.startsWith("Musics"_L1);
    const bool paired = model.contains("_2"_L1);
    // The text of the paragraphs between the players, used by the paired models only.
    const QString filler = music ? kLatinA : kLatinB;

    // A file a web page cannot play is left out and named, and the files after it still get
    // their paragraphs.
    QStringList files, skipped;
    // The chosen files come from the catalogue's picture list, which this page model shares. The
    // order of the playable ones is kept.
    for (const QString &file : creation.FRequest.lbxNewCataloguePics) {
        const QString suffix = QFileInfo(file).suffix().toLower();
        if (IsVideoSuffix(suffix) || IsAudioSuffix(suffix))
            files.append(file);
        else
            skipped.append(QFileInfo(file).fileName());
    }

    topic.BrickVal_SetCSSParaStyle(first, u"qx-parallax"_s);
    int count = int(files.size());
    // Set before the copying below, so that each copy has the same width. A music model without
    // "_2" keeps the width it was made with.
    if (model == "Videos"_L1)
        QxSettings::Set(topic, first, kRowFrame_Width, 6);
    else if (paired) {
        // Each file needs a player paragraph and a text paragraph: 3 files make 6 paragraphs.
        count *= 2;
        QxSettings::Set(topic, first, kRowFrame_Width, 6);
    }

    // Reached when no file was chosen and also when none of the chosen files can be played. In the
    // second case the message at the end still names them.
    if (count == 0) {
        if (paired) {
            QxSettings::Set(topic, first, kRowFrame_Width, 6);
            // The text paragraph is copied off before the player is set up, otherwise it would
            // carry the player too.
            if (TXMLTag *copy = topic.BrickVal_Duplicate(first, u"bottom"_s)) {
                QxSettings::Set(topic, copy, kRowPara_Title, QString());
                QxSettings::Set(topic, copy, kRowPara_Text, filler);
            }
        }
        MakeSamplePlayer(topic, first, music, model == "Videos"_L1);
    } else {
        TXMLTags bricks = {first};
        // All copies are made while the first paragraph still has no media. A copy that fails is
        // skipped, so the loop below runs over the list and not up to count.
        for (int k = 1; k < count; ++k)
            if (TXMLTag *copy = topic.BrickVal_Duplicate(first, u"bottom"_s))
                bricks.append(copy);

        QString caption = AddingCaption();
        const QString pictures = _("pictures");
        // Puts the kind of media into the caption: for "Videos_2" the part before the underscore
        // turns "Adding pictures" into "Adding videos". If a translation does not contain its own
        // word for pictures, the caption stays as it is.
        if (const qsizetype at = caption.indexOf(pictures, 0, Qt::CaseInsensitive); at >= 0)
            caption.replace(at, pictures.size(), model.section(u'_', 0, 0).toLower());
        const int fileCount = int(files.size());
        // Refers to the caption instead of copying it, so the caption must outlive the label. The
        // second of five videos reads "Adding videos 2 / 5".
        const auto label = [&caption, fileCount](int n) {
            return caption + u" %1 / %2"_s.arg(n).arg(fileCount);
        };
        std::unique_ptr<TNKProgress> progress =
            TQxTopicCreation::OpenProgress(fileCount, caption, label(1));
        // Index of the next file to place. It is kept apart from the paragraph index, which runs
        // twice as fast in the paired models.
        int f = 0;
        for (int k = 0; k < bricks.size(); ++k) {
            TXMLTag *brick = bricks.at(k);
            // In the paired models the even paragraphs take the files and the odd ones the text:
            // files 0, 1 and 2 go to paragraphs 0, 2 and 4. Otherwise each paragraph takes a file.
            if (!paired || k % 2 == 0) {
                if (f >= fileCount)
                    continue;
                // The label counts the files placed, as the bar does.
                if (TQxTopicCreation::ProgressStep(*progress, label(f + 1), CancelQuestion()))
                    break;
                PlaceMediaFile(topic, brick, files.at(f++));
            } else {
                QxSettings::Set(topic, brick, kRowPara_Title, QString());
                QxSettings::Set(topic, brick, kRowPara_Text, filler);
            }
        }
    }

    // Shown after the page has been filled, so that the message does not hold up the files that
    // can be played.
    if (!skipped.isEmpty())
        qxMessageDlg(_("These files cannot be played on a web page and were not added:") +
                         u"\n\n"_s + skipped.join(u'\n'),
                     mtInformation, TQxMsgDlgButtons::OK);
}

// An album: one item per picture.
static void FillAlbum(TQxTopicCreation &creation)
{
    TQxTopic &topic = *creation.FTopic;
    // Must match what a click on a picture is to do: the direct mode is chosen when full-size
    // images are to open.
    topic.SetAlbumMode(creation.FRequest.chkNewAlbumOpenFullSizeImages ? u"photoswipe_direct"_s
                                                                       : u"photoswipe"_s);
    // Removes the items the topic was made with, so that the album holds only the user's pictures
    // and the check for success below counts nothing else.
    DeleteAllItems(topic);
    // The host's own adding is preferred; without one, as in a headless run, the local loop does
    // the work. Either may add fewer items than there are files.
    if (creation.FHost.AddPicturesToTopic)
        creation.FHost.AddPicturesToTopic(&topic, creation.FRequest.lbxNewAlbumPics);
    else
        AddPictureItems(topic, creation.FRequest.lbxNewAlbumPics);
    // One item is enough. With no pictures, or when the user stops before the first, the album
    // counts as failed.
    creation.FSuccess = !topic.Item_GetAllItems().isEmpty();
    if (creation.FSuccess && creation.FHost.ReloadTopic)
        creation.FHost.ReloadTopic();
}

// The summary of a catalogue item made from a picture.
static QString ItemSummary(const TQxTopicCreation &creation, TQxTopic &topic, TXMLTag *item)
{
    const TQxNewTopicRequest &request = creation.FRequest;
    const QString &model = creation.FModelName;
    // The order of the tests matters: the wish for no text outranks all models, and products
    // return before the collection models are looked at.
    if (request.chkNewCatalogNoText)
        return {};
    if (request.Type == TQxNewTopicRequest::Catalogue)
        return kProduct;
    if (model == "Catalog_2"_L1)
        return kItem2;
    if (model == "Catalog_3"_L1 || model == "Catalog_4"_L1) {
        // A fragment that only fits into the return below: it ends the first sentence, closes that
        // paragraph and opens a second one for the link, whose closing tag the return adds.
        // "Catalog_3" aligns the second paragraph to the right, "Catalog_4" does not.
        const QString more =
            u". Maecenas congue vehicula mi, id luctus mi scelerisque nec. Cras viverra libero ut "
            "velit ullamcorper volutpat. Maecenas ut dolor eget ante interdum auctor.</p><p"_s +
            (model == "Catalog_3"_L1 ? u" style=\"text-align:right;\""_s : QString()) +
            u"><a href=\"TOPIC_UID_"_s + topic.GetTopicUID() + u'#' + topic.Item_GetUId(item) +
            u"\" class=\"btn\">"_s + _("More...") + u"</a>"_s;
        return u"<p>Nunc sapien mauris facilisis non luctus"_s + more + u"</p>"_s;
    }
    return u"<p>Nunc sapien mauris facilisis non luctus</p>"_s;
}

// A catalogue of products (with prices) or of items (a collection): its layout by model, then
// its items from pictures, from a product file, or the one empty item it was made with.
static void FillCatalogue(TQxTopicCreation &creation)
{
    TQxTopic &topic = *creation.FTopic;
    const TQxNewTopicRequest &request = creation.FRequest;
    const QString &model = creation.FModelName;
    const bool products = request.Type == TQxNewTopicRequest::Catalogue;
    // Prices and cart go together: both on for a catalogue, both off for a collection.
    topic.SetUsePrice(products);
    topic.SetUseCart(products);
    // These values hold for any model not named below. "Catalog" and "Products_2" change only the
    // columns, "Catalog_2" only the layout.
    int columns = 2;
    int layout = 2;
    if (model == "Catalog"_L1 || model == "Products_2"_L1) {
        columns = 3;
        QxSettings::Set(topic, TQxTopic::kRowCellPerPage, 6);
    } else if (model == "Catalog_3"_L1 || model == "Products"_L1) {
        columns = 1;
        layout = 3;
    } else if (model == "Catalog_2"_L1) {
        layout = 3;
    } else if (model == "Catalog_4"_L1) {
        columns = 1;
        layout = 4;
    }
    QxSettings::Set(topic, TQxTopic::kRowIndexColumns, columns);
    topic.SetCompactLayout(layout);

    if (request.rbtStartCatalogueWithPics) {
        // The item the topic was made with must go first, otherwise it would stand as an empty
        // entry before the pictures and make the creation look successful without any.
        DeleteAllItems(topic);
        if (creation.FHost.AddPicturesToTopic)
            creation.FHost.AddPicturesToTopic(&topic, request.lbxNewCataloguePics);
        else
            AddPictureItems(topic, request.lbxNewCataloguePics);
        // Fetched again after the adding, since files may have been skipped or the loop stopped.
        const TXMLTags items = topic.Item_GetAllItems();
        creation.FSuccess = !items.isEmpty();
        for (int i = 0; i < items.size(); ++i) {
            TXMLTag *item = items.at(i);
            // The summary is made per item because some models link to the item's own uid, which
            // exists only now.
            QxSettings::Set(topic, item, kRowItem_Summary, ItemSummary(creation, topic, item));
            TXMLTag *brick = topic.Item_GetFirstBrickVal(item);
            if (!brick)
                continue;
            QxSettings::Set(topic, brick, kRowPicture_Width, 320);
            QxSettings::Set(topic, brick, kRowPicture_OnClick, u"zoom"_s);
            // The title comes from the uid of the stored picture without its last suffix. An item
            // without a picture is numbered by its place in the list instead, such as "Product 3".
            const QString muid = topic.BrickVal_GetPicUID(brick, 0);
            const QString title =
                muid.isEmpty()
                    ? (products ? _("Product") : _("Item")) + u' ' + QString::number(i + 1)
                    : HTMLEscapeText(QFileInfo(muid).completeBaseName(), {});
            QxSettings::Set(topic, brick, kRowPara_Title, title);
            QxSettings::Set(topic, brick, kRowPara_Text,
                            request.chkNewCatalogNoText ? QString() : kItemText);
        }
        if (creation.FHost.ReloadTopic)
            creation.FHost.ReloadTopic();
    } else if (request.rbtStartImportCatalogue) {
        // The topic holds the empty item it was made with: the import must add to it.
        const TXMLTags before = topic.Item_GetAllItems();
        if (creation.FHost.ImportCatalog)
            creation.FHost.ImportCatalog(&topic);
        const TXMLTags after = topic.Item_GetAllItems();
        // The import counts as successful only if the number of items grew. Without an import
        // function in the host the two lists are equal and the creation fails.
        creation.FSuccess = after.size() > before.size();
        if (creation.FSuccess) {
            // The empty item is removed only after the counts were compared and only on success.
            // From 1 item before and 6 after, the 5 imported ones remain.
            if (!before.isEmpty())
                topic.Item_Delete(before.constFirst());
            if (creation.FHost.ReloadTopic)
                creation.FHost.ReloadTopic();
        }
    }
}

// Chooses the filler by model name before looking at the stored type, because card, portfolio and
// media models are paragraph pages whatever button was ticked. "Portfolio" counts only for albums,
// "Videos" and "Musics" only for collections, "Card" for both.
void TQxTopicCreation::FillPictureTopic()
{
    if (!FTopic)
        return;
    const TQxNewTopicRequest::TType type = FRequest.Type;
    const bool album = type == TQxNewTopicRequest::Album;
    const bool collection = type == TQxNewTopicRequest::Collection;
    if ((album || collection) && FModelName.startsWith("Card"_L1))
        FillAlbumCards(*this);
    else if (album && FModelName.startsWith("Portfolio"_L1))
        FillPortfolio(*this);
    else if (collection &&
             (FModelName.startsWith("Videos"_L1) || FModelName.startsWith("Musics"_L1)))
        FillMediaPage(*this);
    else if (FNewTopicType == "album"_L1)
        FillAlbum(*this);
    else if (FNewTopicType == "catalogue"_L1)
        FillCatalogue(*this);
}

// Calendars and timelines

// The date of a paragraph or a timeline event: year to second below node.
static void WriteMoment(TXMLTag *node, const QString &path, const QDateTime &moment)
{
    node->WriteDateTime(path, QDateTimeToDateTime(moment));
}

// The moment of an imported event's start; invalid when it has none.
static QDateTime EventStart(const TXMLTag *event)
{
    const TXMLTag *start = event->FindTag(u"start"_s);
    // Callers test the result with isValid and put the moment of creation in its place.
    return start ? DateTimeToQDateTime(start->AsDateTime()) : QDateTime();
}

// The first event of a timeline paragraph, made when it has none.
static TXMLTag *FirstTimelineEvent(TXMLTag *brick)
{
    // The list is made when missing, and an event already in it is reused, so calling this twice
    // does not add a second one.
    TXMLTag *list = brick->FindTag(u"timeline.timelines"_s, true);
    const TXMLTags events = list->FindTags(u"timeline"_s);
    return events.isEmpty() ? list->AddChild(u"timeline"_s) : events.constFirst();
}

// Turns the first event into the milestone and leaves any others in the list alone.
static void MakeMilestone(TQxTopic &topic, TXMLTag *brick, const QDateTime &now)
{
    TXMLTag *event = FirstTimelineEvent(brick);
    QxSettings::Set(topic, event, kRowTimelineEvent_Type, u"milestone"_s);
    QxSettings::Set(topic, event, kRowTimelineEvent_Title, UpperFirstChar(_("event")));
    WriteMoment(event, u"date"_s, now);
}

// Fills a dated page or timeline first, then imports the calendar file if one was chosen. The
// imported events go into the topic's data in all cases; from there they become dated paragraphs
// or timeline events.
void TQxTopicCreation::FillCalendar()
{
    if (!FTopic)
        return;
    TQxTopic &topic = *FTopic;
    // Taken once, so that every date and fallback of this creation shows the same moment.
    const QDateTime now = FHost.Now ? FHost.Now() : QDateTime::currentDateTime();
    const bool timeline = FNewTopicType == "page"_L1 && FModelName.startsWith("Timeline"_L1);
    const TXMLTags items = topic.Item_GetAllItems();
    TXMLTag *firstItem = items.isEmpty() ? nullptr : items.constFirst();
    // May stay null, since a calendar starts without items. The code below checks it before each
    // use.
    TXMLTag *first = firstItem ? topic.Item_GetFirstBrickVal(firstItem) : nullptr;

    if (FNewTopicType == "page"_L1) {
        topic.SetIsDefaultParagDateUsed(true);
        if (first && timeline) {
            QxSettings::Set(topic, first, kRowPara_Title, _("Timeline"));
            topic.BrickVal_SetFieldUsed(first, u"timeline"_s, true, false);
            // With a calendar file the choice waits until the import is done: the milestone is
            // then made only if the file brought no events.
            if (FRequest.rbtEmptyCal)
                MakeMilestone(topic, first, now);
        } else if (first) {
            QxSettings::Set(topic, first, kRowPara_ShowHDate, true);
            QxSettings::Set(topic, first, kRowPara_Title, _("New event"));
            // The existing text is read before it is replaced, so that the dated description goes
            // in front of it.
            const QString text = QxSettings::Get(topic, first, kRowPara_Text);
            QxSettings::Set(topic, first, kRowPara_Text,
                            u"<i>"_s + _("Event description") + u" ("_s + ShortDate(now) + u")"_s +
                                u" :</i>"_s + text);
        }
    }

    // The sample content above stands on its own if no file was chosen or the chosen one is gone.
    if (!FRequest.rbtICSCal || !QFileInfo(FRequest.lblICSFilename).isFile() || !topic.FXMLData)
        return;
    // Under the element the calendar page shows and its events dialog edits.
    TXMLTag *eventsNode = topic.FXMLData->FindTag(u"data.events"_s, true);
    // Counting first separates old events from new ones: with 2 present and 3 imported, mid(2)
    // returns the last 3. This relies on the import adding its events at the end.
    const int before = int(eventsNode->FindTags(u"event"_s).size());
    ImportICSCal(FRequest.lblICSFilename, eventsNode);
    const TXMLTags imported = eventsNode->FindTags(u"event"_s).mid(before);

    if (!timeline) {
        // A calendar is made without items: its dated paragraphs need one.
        if (!firstItem && !imported.isEmpty())
            firstItem = topic.Item_Add(true, u"default"_s, u"default"_s, u"100.00"_s);
        // Still without an item when the file held no events or none could be added.
        if (!firstItem)
            return;
        for (const TXMLTag *event : imported) {
            TXMLTag *brick = topic.BrickVal_Add(firstItem, 0);
            if (!brick)
                break;
            const QDateTime start = EventStart(event);
            const QString summary = event->ReadString(u"summary"_s);
            const QString description = event->ReadString(u"description"_s);
            WriteMoment(brick, u"date"_s, start.isValid() ? start : now);
            // Falls back step by step, from the summary to the description and then to the event's
            // date, so that a paragraph is never left without a title.
            QString title = summary.isEmpty() ? description : summary;
            if (title.isEmpty())
                title = ShortDate(start.isValid() ? start : now);
            // Titles and texts of paragraphs are markup; the file's texts are plain.
            QxSettings::Set(topic, brick, kRowPara_Title, HTMLEscapeText(title, {}));
            QxSettings::Set(topic, brick, kRowPara_Text, HTMLEscapeText(description, u"<br>"_s));
            QxSettings::Set(topic, brick, kRowPara_ShowHDate, true);
        }
        // The event data stays in place here, because the calendar shows it next to the
        // paragraphs.
        return;
    }

    if (first) {
        if (imported.isEmpty()) {
            MakeMilestone(topic, first, now);
        } else {
            // The timeline shows the file's events, not the sample ones it was made with.
            TXMLTag *list = first->FindTag(u"timeline.timelines"_s, true);
            // Clears the old events only when there are imported ones to replace them.
            for (TXMLTag *old : list->FindTags(u"timeline"_s))
                TXMLTag::Remove(old);
            for (int e = 0; e < imported.size(); ++e) {
                const TXMLTag *source = imported.at(e);
                const QDateTime start = EventStart(source);
                const QString summary = source->ReadString(u"summary"_s);
                const QString description = source->ReadString(u"description"_s);
                TXMLTag *event = list->AddChild(u"timeline"_s);
                // Alternates the two forms, starting with the panel: events 0, 2 and 4 are panels,
                // 1 and 3 inverted.
                QxSettings::Set(topic, event, kRowTimelineEvent_Type,
                                e % 2 ? u"inverted"_s : u"panel"_s);
                WriteMoment(event, u"date"_s, start.isValid() ? start : now);
                // An event without a summary is numbered from 1, so the third becomes "Event 3".
                QxSettings::Set(topic, event, kRowTimelineEvent_Title,
                                summary.isEmpty() ? _("Event") + u' ' + QString::number(e + 1)
                                                  : summary);
                // The summary also serves as text when there is no description, so title and text
                // are then the same.
                QxSettings::Set(topic, event, kRowTimelineEvent_Text,
                                description.isEmpty() ? summary : description);
                QxSettings::Set(topic, event, kRowTimelineEvent_DateIcon, true);
                QxSettings::Set(topic, event, kRowTimelineEvent_Bubble, true);
                QxSettings::Set(topic, event, kRowTimelineEvent_BubbleType, u"text"_s);
            }
        }
        topic.BrickVal_SetFieldUsed(first, u"timeline"_s, true, false);
    }
    // The events live in the timeline only.
    topic.FXMLData->DeleteTag(u"data.events"_s);
    // The parent element goes too, but only when nothing else is stored under it. All reading of
    // the imported events must be finished by now, as they were part of the data just deleted.
    if (const TXMLTag *data = topic.FXMLData->FindTag(u"data"_s); data && data->Children.isEmpty())
        topic.FXMLData->DeleteTag(u"data"_s);
}
