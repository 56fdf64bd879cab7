// Tests of the rules of the object options of the add-paragraph dialog.

#include "editor/dialogs/uqxObjectOptions.h"

#include "editor/dialogs/uqxAddParagraph.h"

#include "support/ZanvoTest.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace uqxObjectOptions_test {

using namespace Qt::StringLiterals;

// Each row presses one key at a caret position in a text. The key goes in by reference, so a row
// checks two results: whether the key passes, and which character it has become. With "48", the
// caret at 2 and ',' as separator, the ',' passes and comes back as '.'. The minus passes only at
// caret 0 of a text that has none yet, and backspace must pass although it is no character of a
// number.
TEST(ObjectOptions, CoordinateKeysPassByTheTextAndTheCaret)
{
    const struct
    {
        QString text;
        int caret;
        // The separator is handed in by the row instead of being read from the system, so the
        // results don't depend on the locale of the machine that runs the tests.
        QChar key, separator;
        bool passes;
        // The key as it must stand after the call, also when it is refused: "48.8" plus ',' is
        // dropped, yet the comma has already become a point, because the separator is translated
        // whether or not the key passes. With '.' as separator the refused comma stays a comma.
        QChar typed;
    } cases[] = {
        {u"48"_s, 2, u'7', u'.', true, u'7'},
        {u"48"_s, 2, u'\b', u'.', true, u'\b'},
        {u"48"_s, 2, u'.', u'.', true, u'.'},
        // A second decimal point is dropped, however it is typed.
        {u"48.8"_s, 4, u'.', u'.', false, u'.'},
        {u"48.8"_s, 4, u',', u',', false, u'.'},
        // The system's separator types a point.
        {u"48"_s, 2, u',', u',', true, u'.'},
        // Without being the separator a comma is no key of the box.
        {u"48"_s, 2, u',', u'.', false, u','},
        {u"48"_s, 0, u'-', u'.', true, u'-'},
        {u"48"_s, 1, u'-', u'.', false, u'-'},
        {u"-48"_s, 0, u'-', u'.', false, u'-'},
        {u"48"_s, 2, u'e', u'.', false, u'e'},
        {u"48"_s, 2, u' ', u'.', false, u' '},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " + " + QString(c.key).toStdString());
        // A copy is needed because the row is const and the call may rewrite the key.
        QChar key = c.key;
        EXPECT_EQ(LatLongKeyAllowed(c.text, c.caret, key, c.separator), c.passes);
        EXPECT_EQ(key, c.typed);
    }
}

TEST(ObjectOptions, CoordinateBoxesKeepTheirHalfOfAPairAndResetWhatIsNoNumber)
{
    const struct
    {
        QString text;
        // Without a comma the whole text is expected in either box, as with "12.". With two commas
        // the latitude keeps "-33.6", but the longitude resets to "0.0" instead of picking "-95.5"
        // out of the rest.
        QString latitude, longitude;
    } cases[] = {
        {u"48.8,2.2"_s, u"48.8"_s, u"2.2"_s},
        {u"-33.6,-95.5,7"_s, u"-33.6"_s, u"0.0"_s},
        // A pair pasted with a blank after its comma.
        {u"48.8, 2.2"_s, u"48.8"_s, u" 2.2"_s},
        {u"abc"_s, u"0.0"_s, u"0.0"_s},
        {u""_s, u"0.0"_s, u"0.0"_s},
        // The beginnings of a number being typed stay.
        {u"-"_s, u"-"_s, u"-"_s},
        {u"-."_s, u"-."_s, u"-."_s},
        {u"."_s, u"."_s, u"."_s},
        {u"--"_s, u"0.0"_s, u"0.0"_s},
        {u"12."_s, u"12."_s, u"12."_s},
        {u"nan"_s, u"0.0"_s, u"0.0"_s},
        {u"1e5"_s, u"0.0"_s, u"0.0"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // The flag picks the half: true reads the text for the latitude box, false for the
        // longitude box.
        EXPECT_EQ(LatLongBoxText(c.text, true), c.latitude);
        EXPECT_EQ(LatLongBoxText(c.text, false), c.longitude);
    }
}

// The suffix decides the box regardless of its case, and the flag decides which suffixes count. An
// .ogg file has a box as audio but none as video, where .ogv is the one expected, and .mp4 has
// none as audio. "/m/mp4" has no dot and so no suffix, which leaves it without a box.
TEST(ObjectOptions, MediaFilesGoToTheBoxOfTheirFormat)
{
    const struct
    {
        QString file;
        bool video;
        // An empty name means that the file fits no box. A null and an empty QString compare
        // equal, so the rows accept either.
        QString box;
    } cases[] = {
        {u"/m/song.MP3"_s, false, u"edtObjMP3"_s},
        {u"/m/song.ogg"_s, false, u"edtObjOgg"_s},
        {u"/m/song.wav"_s, false, QString()},
        {u"/m/movie.mp4"_s, false, QString()},
        {u"/m/movie.Mp4"_s, true, u"edtObjMP4"_s},
        {u"/m/movie.webm"_s, true, u"edtObjWebM"_s},
        {u"/m/movie.OGV"_s, true, u"edtObjOgv"_s},
        {u"/m/movie.ogg"_s, true, QString()},
        {u"/m/mp4"_s, true, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        EXPECT_EQ(MediaFileBox(c.file, c.video), c.box);
    }
    // The doubled ampersand belongs to the expected text: where Qt reads '&' as the mark of a
    // shortcut key, "&&" shows a single one.
    EXPECT_EQ(MediaLinkCaption(true),
              u"Copy && paste the video link from internet or add your video file"_s);
    EXPECT_EQ(MediaLinkCaption(false),
              u"Copy && paste the audio link from internet or add your audio file"_s);
    // Only the sentence about the preview is pinned down, since it is what differs by kind; the
    // rest of the message may change without breaking the test.
    EXPECT_TRUE(MediaFormatsMessage(false).contains(
        u"<b>Only the OGG format can be previewed in Zanvo</b>"_s));
    EXPECT_TRUE(MediaFormatsMessage(true).contains(
        u"<b>Only the WebM format can be previewed in Zanvo</b>"_s));
}

TEST(ObjectOptions, SampleValues)
{
    // Lists compare element by element, so the order of the choices is checked along with their
    // texts.
    EXPECT_EQ(PollSampleChoices(),
              QStringList({u"Daily"_s, u"Weekly"_s, u"Monthly"_s, u"Yearly"_s}));
    // The title is what follows the colon on the first line, without the blanks around it. The
    // colon in the second line must neither extend nor replace it.
    EXPECT_EQ(MapTitleOfAddress(u"Provine St, Paris: I live here !\r\nnext: line"_s),
              u"I live here !"_s);
    // An address without a colon has no title, and neither has one that ends at its colon, as in
    // the next check.
    EXPECT_EQ(MapTitleOfAddress(u"350 5th Ave, New York"_s), QString());
    EXPECT_EQ(MapTitleOfAddress(u"Somewhere:"_s), QString());
    // The name is the first line of the label; a label without a line break is the name as a
    // whole.
    EXPECT_EQ(PlanNameOfLabel(u"Beginner\r\nFor a start"_s), u"Beginner"_s);
    EXPECT_EQ(PlanNameOfLabel(u"Pro"_s), u"Pro"_s);

    // The two moments differ in both day and clock time, so mixing up the arguments or taking a
    // wrong half would show. The expected result has the day of the first and the 14:30 of the
    // second.
    const QDateTime date(QDate(2031, 5, 4), QTime(9, 15));
    const QDateTime time(QDate(2020, 1, 1), QTime(14, 30));
    EXPECT_EQ(EventMoment(date, time), QDateTime(QDate(2031, 5, 4), QTime(14, 30)));
    // Two hours on, across midnight.
    EXPECT_EQ(EventStartMoment(QDateTime(QDate(2031, 5, 4), QTime(23, 10))),
              QDateTime(QDate(2031, 5, 5), QTime(1, 10)));
}

// The result of a model with the dialog's start values.
TQxAddParagraphResult Model(const QString &wireFrame)
{
    // Fields not set here keep the defaults of the type, and several rows below rely on those,
    // such as the check boxes that start on or off.
    TQxAddParagraphResult values;
    values.FSelectedWireFrame = wireFrame;
    // This picture is deliberately absent from the list below, so a test can tell whether the list
    // was kept or replaced by the single picture.
    values.FPicture = u"/pics/picture1.png"_s;
    values.lbxNewPics = {u"/pics/a.png"_s, u"/pics/b.png"_s};
    values.edtLottieJsonURL = u"https://example.com/a.json"_s;
    return values;
}

// Each row takes fresh start values, applies one change and asks whether the options suffice to
// build the object. The unchanged slider is complete, so the refusal of the next row must come
// from its emptied list.
TEST(ObjectOptions, OptionsThatBuildNothingAreRefused)
{
    using TChange = void (*)(TQxAddParagraphResult &);
    const struct
    {
        // Several rows share a model, so this text is what tells them apart in a failure.
        const char *what;
        QString model;
        // A plain function pointer: the lambda of a row must capture nothing, or it would not
        // convert.
        TChange change;
        bool complete;
    } cases[] = {
        {"no model", QString(), [](TQxAddParagraphResult &) {}, false},
        {"a slider", u"parag-Slider.png"_s, [](TQxAddParagraphResult &) {}, true},
        {"a slider without pictures", u"parag-Slider.png"_s,
         [](TQxAddParagraphResult &v) { v.lbxNewPics.clear(); }, false},
        // A card gets its avatars from the gallery; an empty list is the editor's business.
        {"a card without pictures", u"parag-Card.png"_s,
         [](TQxAddParagraphResult &v) { v.lbxNewPics.clear(); }, true},
        {"a form without fields", u"parag-Form.png"_s,
         [](TQxAddParagraphResult &v) { v.chkFormEmail = v.chkFormMsg = false; }, false},
        {"a form with the date alone", u"parag-Form.png"_s,
         [](TQxAddParagraphResult &v) {
             // The row before clears the same two boxes and is refused, so the date alone must
             // make this form complete. That holds only while chkFormDate is off by default.
             v.chkFormEmail = v.chkFormMsg = false;
             v.chkFormDate = true;
         },
         true},
        {"percentages all off", u"parag-Percentage.png"_s,
         [](TQxAddParagraphResult &v) {
             v.chkPercent = {false, false, false};
         },
         false},
        {"one percentage", u"parag-Percentage.png"_s,
         [](TQxAddParagraphResult &v) {
             // The last flag is the one left on, so a check that looked only at the first would
             // fail here.
             v.chkPercent = {false, false, true};
         },
         true},
        {"key figures all off", u"parag-Key figure.png"_s,
         [](TQxAddParagraphResult &v) {
             v.chkKeyFigure = {false, false, false};
         },
         false},
        {"plans all off", u"parag-Plan&Price.png"_s,
         [](TQxAddParagraphResult &v) {
             v.chkPlanPrice = {false, false, false};
         },
         false},
        {"a site map showing nothing", u"parag-Sitemap.png"_s,
         [](TQxAddParagraphResult &v) { v.chkTopicsMenu = v.chkTopicsHidden = false; }, false},
        {"an animation in capitals", u"parag-Lottie.png"_s,
         [](TQxAddParagraphResult &v) { v.edtLottieJsonURL = u" HTTPS://X.ORG/A.LOTTIE "_s; },
         true},
        {"an animation over http", u"parag-Lottie.png"_s,
         [](TQxAddParagraphResult &v) { v.edtLottieJsonURL = u"http://x.org/a.json"_s; }, false},
        {"a picture for an animation", u"parag-Lottie.png"_s,
         [](TQxAddParagraphResult &v) { v.edtLottieJsonURL = u"https://x.org/a.gif"_s; }, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TQxAddParagraphResult values = Model(c.model);
        c.change(values);
        EXPECT_EQ(ObjectOptionsComplete(values), c.complete);
    }
}

// The limits themselves are valid, as 90 with -180 shows, and an empty longitude is refused like
// one out of range. A refusal names the box to return to and carries the message; an accepted pair
// leaves both empty.
TEST(ObjectOptions, MapCoordinatesAreCheckedLatitudeFirst)
{
    const struct
    {
        QString latitude, longitude;
        TQxObjectOKVerdict::TAnswer answer;
        QString focus, message;
    } cases[] = {
        {u"90"_s, u"-180"_s, TQxObjectOKVerdict::Accept, {}, {}},
        {u"-90"_s, u"180.0"_s, TQxObjectOKVerdict::Accept, {}, {}},
        {u"90.5"_s, u"2.2"_s, TQxObjectOKVerdict::RefuseMessage, u"edtMapLatitude"_s,
         u"<b>Latitude is not valid</b><br>The number must be between -90 and 90."_s},
        // Both wrong: the latitude is told first.
        {u"91"_s, u"181"_s, TQxObjectOKVerdict::RefuseMessage, u"edtMapLatitude"_s,
         u"<b>Latitude is not valid</b><br>The number must be between -90 and 90."_s},
        {u"48.8"_s, u"-180.5"_s, TQxObjectOKVerdict::RefuseMessage, u"edtMapLongitude"_s,
         u"<b>Longitude is not valid</b><br>The number must be between -180 and 180."_s},
        {u"48.8"_s, u""_s, TQxObjectOKVerdict::RefuseMessage, u"edtMapLongitude"_s,
         u"<b>Longitude is not valid</b><br>The number must be between -180 and 180."_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.latitude.toStdString() + "," + c.longitude.toStdString());
        TQxAddParagraphResult values = Model(u"parag-Google Map.png"_s);
        // The map's texts travel beside the values and reach them only through ObjectOKStep, which
        // is what the checks after the verdict follow.
        const TQxMapTexts map{c.latitude, c.longitude, u"Office"_s, u"1 Main St\r\nTown"_s};
        // The last argument is the maker of the site map's list; it stays empty because a map must
        // get its verdict without it.
        const TQxObjectOKVerdict verdict = ObjectOKStep(values, map, {});
        EXPECT_EQ(verdict.Answer, c.answer);
        EXPECT_EQ(verdict.Focus, c.focus);
        EXPECT_EQ(verdict.Message, c.message);
        if (c.answer == TQxObjectOKVerdict::Accept) {
            // The texts are joined as typed, without a conversion to numbers: "-90" and "180.0"
            // give "-90,180.0".
            EXPECT_EQ(values.FMapLatLong, c.latitude + u',' + c.longitude);
            EXPECT_EQ(values.FMapTitle, u"Office"_s);
            EXPECT_EQ(values.FAddress, u"1 Main St\r\nTown"_s);
        } else {
            // A refusal must leave the values untouched, so that no half-checked pair stays
            // behind.
            EXPECT_EQ(values.FMapLatLong, QString());
        }
    }
}

// ObjectOKStep works on the values in place, so each row changes the start values, runs the step
// and inspects what is left of them. The verdict alone would not show the trimming, the replaced
// picture list or the switched model.
TEST(ObjectOptions, OKShapesTheValuesOfEachModel)
{
    using TChange = void (*)(TQxAddParagraphResult &);
    using TCheck = void (*)(const TQxAddParagraphResult &);
    const QStringList samples = {u"/pics/a.png"_s, u"/pics/b.png"_s};
    const struct
    {
        QString model;
        TChange change;
        TQxObjectOKVerdict::TAnswer answer;
        TCheck check;
    } cases[] = {
        // A single picture stands alone in the list, even for a model that also names cards.
        {u"parag-Info&Card.png"_s, [](TQxAddParagraphResult &) {}, TQxObjectOKVerdict::Accept,
         [](const TQxAddParagraphResult &v) {
             // Start values hold two pictures in the list; both give way to FPicture. The name
             // also contains "Card", so the rule for a single picture has to win over the one that
             // keeps a card's list.
             EXPECT_EQ(v.lbxNewPics, QStringList{u"/pics/picture1.png"_s});
         }},
        {u"parag-Introduction_3.png"_s, [](TQxAddParagraphResult &) {}, TQxObjectOKVerdict::Accept,
         [](const TQxAddParagraphResult &v) {
             EXPECT_EQ(v.lbxNewPics, QStringList{u"/pics/picture1.png"_s});
         }},
        {u"parag-Slider.png"_s, [](TQxAddParagraphResult &) {}, TQxObjectOKVerdict::Accept,
         [](const TQxAddParagraphResult &v) {
             EXPECT_EQ(v.lbxNewPics, QStringList({u"/pics/a.png"_s, u"/pics/b.png"_s}));
         }},
        {u"parag-Card.png"_s, [](TQxAddParagraphResult &) {}, TQxObjectOKVerdict::Accept,
         [](const TQxAddParagraphResult &v) { EXPECT_EQ(v.lbxNewPics.size(), 2); }},
        {u"parag-HTML5 Audio.png"_s,
         [](TQxAddParagraphResult &v) {
             v.edtObjMP3 = u" /m/a.mp3 "_s;
             // A text of white space alone ends up empty, and the step still accepts the model.
             v.edtObjOgg = u"\t"_s;
         },
         TQxObjectOKVerdict::Accept,
         [](const TQxAddParagraphResult &v) {
             EXPECT_EQ(v.edtObjMP3, u"/m/a.mp3"_s);
             EXPECT_EQ(v.edtObjOgg, QString());
         }},
        {u"parag-HTML5 Video.png"_s,
         [](TQxAddParagraphResult &v) { v.edtObjWebM = u" https://x.org/v.webm"_s; },
         TQxObjectOKVerdict::Accept,
         [](const TQxAddParagraphResult &v) {
             EXPECT_EQ(v.edtObjWebM, u"https://x.org/v.webm"_s);
         }},
        {u"parag-Percentage.png"_s,
         [](TQxAddParagraphResult &v) {
             // Each name is trimmed on its own, and one that becomes empty is no reason to refuse.
             v.edtPercentName = {u" A "_s, u"B"_s, u" "_s};
         },
         TQxObjectOKVerdict::Accept,
         [](const TQxAddParagraphResult &v) {
             EXPECT_EQ(v.edtPercentName[0], u"A"_s);
             EXPECT_EQ(v.edtPercentName[2], QString());
         }},
        {u"parag-Lottie.png"_s,
         [](TQxAddParagraphResult &v) { v.edtLottieJsonURL = u" https://x.org/a.json "_s; },
         TQxObjectOKVerdict::Accept,
         [](const TQxAddParagraphResult &v) { EXPECT_EQ(v.FAddress, u"https://x.org/a.json"_s); }},
        // A Vimeo address turns a YouTube model into a Vimeo object; a YouTube one keeps it.
        {u"parag-YouTube.png"_s,
         [](TQxAddParagraphResult &v) { v.edtObjYT = u"https://vimeo.com/76979871"_s; },
         TQxObjectOKVerdict::Accept,
         [](const TQxAddParagraphResult &v) { EXPECT_EQ(v.FSelectedWireFrame, u"Vimeo"_s); }},
        {u"parag-YouTube.png"_s,
         [](TQxAddParagraphResult &v) { v.edtObjYT = u"https://player.Vimeo.com/video/1"_s; },
         TQxObjectOKVerdict::Accept,
         [](const TQxAddParagraphResult &v) { EXPECT_EQ(v.FSelectedWireFrame, u"Vimeo"_s); }},
        {u"parag-YouTube.png"_s,
         [](TQxAddParagraphResult &v) {
             v.edtObjYT = u"https://www.youtube.com/watch?v=aqz-KE-bpKQ"_s;
         },
         TQxObjectOKVerdict::Accept,
         [](const TQxAddParagraphResult &v) {
             EXPECT_EQ(v.FSelectedWireFrame, u"parag-YouTube.png"_s);
         }},
        // The domain alone at the start is no address of a video.
        {u"parag-YouTube.png"_s, [](TQxAddParagraphResult &v) { v.edtObjYT = u"vimeo.com/1"_s; },
         TQxObjectOKVerdict::Accept,
         [](const TQxAddParagraphResult &v) {
             EXPECT_EQ(v.FSelectedWireFrame, u"parag-YouTube.png"_s);
         }},
        {u"parag-Vimeo.png"_s,
         [](TQxAddParagraphResult &v) { v.edtObjYT = u"https://vimeo.com/1"_s; },
         TQxObjectOKVerdict::Accept,
         [](const TQxAddParagraphResult &v) {
             // Only a YouTube model is renamed; one that is already Vimeo keeps its full file
             // name.
             EXPECT_EQ(v.FSelectedWireFrame, u"parag-Vimeo.png"_s);
         }},
        {u"parag-Sitemap.png"_s, [](TQxAddParagraphResult &v) { v.chkTopicsHidden = false; },
         TQxObjectOKVerdict::Accept,
         [](const TQxAddParagraphResult &v) { EXPECT_EQ(v.FParagText, u"<ul>menu</ul>"_s); }},
        // The models without options pass as they are.
        {u"parag-Multi Links.png"_s, [](TQxAddParagraphResult &) {}, TQxObjectOKVerdict::Accept,
         [](const TQxAddParagraphResult &) {}},
        {u"parag-Tiktok.png"_s, [](TQxAddParagraphResult &) {}, TQxObjectOKVerdict::Accept,
         [](const TQxAddParagraphResult &) {}},
        {u"parag-PDF.png"_s, [](TQxAddParagraphResult &) {}, TQxObjectOKVerdict::Accept,
         [](const TQxAddParagraphResult &) {}},
        {u"parag-Ratings.png"_s, [](TQxAddParagraphResult &) {}, TQxObjectOKVerdict::Accept,
         [](const TQxAddParagraphResult &) {}},
        {u"parag-Time counter.png"_s, [](TQxAddParagraphResult &) {}, TQxObjectOKVerdict::Accept,
         [](const TQxAddParagraphResult &) {}},
        // A model the dialog does not build keeps it open without a word.
        {u"parag-Text.png"_s, [](TQxAddParagraphResult &) {}, TQxObjectOKVerdict::RefuseSilently,
         [](const TQxAddParagraphResult &) {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.model.toStdString());
        TQxAddParagraphResult values = Model(c.model);
        c.change(values);
        const TQxObjectOKVerdict verdict = ObjectOKStep(values, {}, [](bool menu, bool hidden) {
            return menu && !hidden ? u"<ul>menu</ul>"_s : u"wrong"_s;
        });
        EXPECT_EQ(verdict.Answer, c.answer);
        // No row here expects a message, and that includes the model refused silently.
        EXPECT_TRUE(verdict.Message.isEmpty());
        c.check(values);
    }
}

} // namespace uqxObjectOptions_test
