/*
 * Turns the add dialog's answers into the XML content of one paragraph element.
 * FillParagObjectContent tests the chosen model's name in a fixed chain; the first match marks its
 * object used, writes the settings and sample entries, and picks the row to return. Larger kinds
 * are handed to helpers that write into the same element, and the poll also adds an entry to the
 * site's own data. The paragraph's text is held back until the chain is done, because the picture
 * models may clear or extend it. ClearParagObject goes the other way and takes an object's marks
 * and links off again.
 */
#include "editor/paragraph/uqxParagObjectContent.h"

#include "SharedUni/sNKDateTime.h"
#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKXML.h"
#include "editor/paragraph/fqxFrameBrick.h"
#include "generator/paragraphs/uqxParaChart.h"
#include "generator/paragraphs/uqxParaFormPreset.h"
#include "generator/paragraphs/uqxParaMap.h"
#include "generator/paragraphs/uqxParaPlanPrice.h"
#include "generator/paragraphs/uqxParaPlayers.h"
#include "generator/paragraphs/uqxParaRatings.h"
#include "generator/paragraphs/uqxParaTimeline.h"
#include "generator/paragraphs/uqxServiceHosts.h"
#include "media/uqxMediaLib.h"
#include "model/uqxElementRows.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include <QFileInfo>

#include <stdexcept>

using namespace Qt::StringLiterals;
using namespace QxElementRows;

namespace {

// The object kinds' rows in the paragraph editor's object list.
enum TObjectRow {
    // FillParagObjectContent returns these numbers to its caller as list rows, so each must stay
    // equal to its row in the editor's list. They are written out because the rows have gaps: 9
    // and 10 have no constant here.
    kNoRow = -1,
    kPicture = 1,
    kTable = 2,
    kForm = 3,
    kMap = 4,
    kYouTube = 5,
    kVideo = 6,
    kAudio = 7,
    kPoll = 8,
    kChart = 11,
    kCountdown = 12,
    kVimeo = 13,
    kPercent = 14,
    kKeyFigure = 15,
    kNote = 16,
    kPlanPrice = 17,
    kCard = 18,
    kTimeline = 19,
    kRating = 20,
    kLottie = 21,
    kLinks = 22,
    kTikTok = 23,
    kPdfViewer = 24
};

using TStringRow = QxSettings::TRow<QxSettings::TKind::String>;

// The value of a keyed list entry ("4 ½=4.5" gives "4.5"); an entry without "=" is its own value.
QString EntryValue(const QString &entry)
{
    // The split is at the first "=", so a value may contain further ones: "a=b=c" gives "b=c".
    const qsizetype at = entry.indexOf(u'=');
    return at < 0 ? entry : entry.mid(at + 1);
}

TColor ChartColor(const QString &text)
{
    const TColor color = HTMLToColor(text);
    // 1 keeps the sample's own colour.
    return color == clNone ? TColor(1) : color;
}

// The media uid of a file taken into the site's media library; empty when the file is missing
// or the library could not take it.
QString AddMediaFile(TQxTopic &topic, const QString &file)
{
    // An empty result covers several cases alike: no media library, nothing typed, a path that is
    // no existing file, or a failed import. Callers then go on without a media uid.
    TQxMediaLib *media = topic.MediaLib();
    if (!media || file.isEmpty() || !QFileInfo(file).isFile())
        return QString();
    // Only a runtime error is turned into a warning and an empty uid, so that one bad file does
    // not stop the rest of the paragraph from being filled. Other exceptions pass through to the
    // caller.
    try {
        return media->AddMedia(file, QString(), QString(), QString(), QString(), 0);
    } catch (const std::runtime_error &error) {
        qWarning("Media file not imported: %s", error.what());
        return QString();
    }
}

// One file field of the audio or video object: a file on this computer goes into the media
// library, anything else is kept as the address typed.
void MediaField(TQxTopic &topic, TXMLTag *brick, const QString &typed, const TStringRow &muidRow,
                const TStringRow &srcRow)
{
    // The library uid and the typed address exclude each other: whichever is stored, the other's
    // element is deleted, so a field does not keep a stale second source. An empty typed value
    // takes the address branch, which also drops an earlier uid.
    const QString uid = AddMediaFile(topic, typed);
    if (!uid.isEmpty()) {
        QxSettings::Set(topic, brick, muidRow, uid);
        brick->DeleteTag(QxSettings::StoredPath(srcRow));
    } else {
        brick->DeleteTag(QxSettings::StoredPath(muidRow));
        QxSettings::Set(topic, brick, srcRow, typed);
    }
}

// Empties the list element at path and gives it back.
TXMLTag *EmptiedList(TXMLTag *brick, const QString &path)
{
    // Deleting the whole element removes entries it already had, so the new ones are not added
    // behind them. Callers must go on with the returned element, not with one they looked up
    // before.
    brick->DeleteTag(path);
    return brick->FindTag(path, true);
}

// The choices of a poll: each kept line numbered "##n##", CR LF after each.
QString PollChoices(const QString &lines)
{
    QString choices;
    int n = 0;
    for (const QString &line : lines.split(u'\n')) {
        const QString kept = line.trimmed();
        // The number grows only for kept lines, so blank lines leave no gap: "Yes", an empty line
        // and "No" give "##1##Yes" and "##2##No". Trimming also takes off a CR left by the split
        // at LF.
        if (!kept.isEmpty())
            choices += u"##"_s + QString::number(++n) + u"##"_s + kept + u"\r\n"_s;
    }
    return choices;
}

// The poll itself is stored with the site, and the paragraph keeps only its id as a link. The
// dialog's title serves as both name and intro. The caller has already checked that the topic has
// a site, which is dereferenced here without a test.
void FillPoll(TQxTopic &topic, TXMLTag *brick, const TQxAddParagraphResult &values)
{
    TQxSite &site = *topic.FParentSite;
    TXMLTag *poll = site.FXMLData->FindTag(u"site.iserv.polls"_s, true)->AddChild(u"poll"_s);
    poll->SetAttr(u"used"_s, u"yes"_s);
    const QString id = QString::number(site.ISPollNextUID());
    poll->SetAttr(u"id"_s, id);
    QxSettings::Write(site, poll, kRowPoll_Name, values.edtObjPollTitle);
    QxSettings::Write(site, poll, kRowPoll_Intro, values.edtObjPollTitle);
    QxSettings::Write(site, poll, kRowPoll_Choices, PollChoices(values.mmoObjPollChoices));
    QxSettings::Set(topic, brick, kRowPoll_Uid, id);
}

void FillCards(TQxTopic &topic, TXMLTag *brick, const TQxAddParagraphResult &values)
{
    // One card is made for each chosen picture, replacing the cards already there. With no
    // pictures the list stays empty.
    TXMLTag *cards = EmptiedList(brick, u"vcard.vcards"_s);
    if (values.chkVCardScrollUsed)
        QxSettings::Set(topic, brick, kRowVCards_Marquee, true);
    for (const QString &path : values.lbxNewPics) {
        TXMLTag *card = cards->AddChild(u"vcard"_s);
        // A picture that could not be imported still gets its card, with name and perhaps text but
        // no picture setting written.
        if (const QString uid = AddMediaFile(topic, path); !uid.isEmpty())
            QxSettings::Set(topic, card, kRowVCard_Picture, uid);
        const QString file = QFileInfo(path).fileName();
        if (file.startsWith(u"avatar"_s, Qt::CaseInsensitive) &&
            file.endsWith(u".png"_s, Qt::CaseInsensitive)) {
            // "avatar3.png" stands for the third sample person, "avatar.png" for the first.
            const QChar digit = file.at(6);
            // "avatar" has six letters, so index 6 is the character after it, and the ".png"
            // ending ensures there is one. "avatar.png" has a dot there and gives 1. Only one
            // digit is read, so "avatar12.png" gives 1 too.
            const int n = digit.isDigit() ? digit.digitValue() : 1;
            QxSettings::Set(topic, card, kRowVCard_Name, GetRatingsSample(u"name"_s, n));
            QxSettings::Set(topic, card, kRowVCard_Text, GetRatingsSample(u"text"_s, n));
        } else {
            // The name is cut at the first dot and underscores become spaces: "anna_smith.v2.jpg"
            // gives "anna smith".
            QxSettings::Set(topic, card, kRowVCard_Name,
                            file.section(u'.', 0, 0).replace(u'_', u' '));
        }
    }
}

// The sample entries a new timeline takes: entry 0 alone for no panel count, else the entries in
// the order of the sort until as many panels as asked (milestones only when wanted, and not
// counted).
QList<int> TimelineEntries(const TQxAddParagraphResult &values, const QDateTime &now)
{
    const int panels = values.cbxObjTimelinePanels;
    if (panels <= 0)
        return {0};
    // Only sort 1 reverses the walk through the samples; manual order (0) shares the descending
    // one.
    const bool ascending = values.cbxObjTimelineSort == 1;
    QList<int> entries;
    int counted = 0;
    // The loop ends when enough panels are counted or the five samples run out, so asking for more
    // than exist just gives fewer. A milestone that lies beyond the last counted panel is not
    // reached.
    for (int i = 1; i <= 5 && counted < panels; ++i) {
        // Ascending walks the samples backwards: i from 1 to 5 gives k from 5 down to 1. For two
        // panels and no milestones among them, that is entries 5 and 4, against 1 and 2 otherwise.
        const int k = ascending ? 6 - i : i;
        if (GetTimelineSample(u"type"_s, k, now) == u"milestone"_s) {
            if (values.chkObjTimeLineMilestone)
                entries.append(k);
            continue;
        }
        entries.append(k);
        ++counted;
    }
    return entries;
}

void FillTimeline(TQxTopic &topic, TXMLTag *brick, const TQxAddParagraphResult &values)
{
    // The time is taken once, so that the choice of entries and the dates written into them rest
    // on the same moment.
    const QDateTime now = QDateTime::currentDateTime();
    QString events;
    for (const int k : TimelineEntries(values, now))
        events += TimelineSampleEventXml(k, values.chkObjTimeLineBubble, now);
    TXMLTag *timeline = brick->FindTag(u"timeline"_s, true);
    // A failed parse is only logged; the settings below are still written.
    if (!timeline->ParseXML(u"<timeline><timelines>"_s + events + u"</timelines></timeline>"_s))
        qWarning("Sample timeline not read");
    // These settings follow the parse, because the parsed text carries a timeline element with
    // nothing but the events in it.
    QxSettings::Set(topic, timeline, kRowTimeline_DateFirst, values.chkObjTimelineDateFirst);
    static const char *const sorts[] = {"manually", "ascending", "descending"};
    // Any sort other than 1 or 2 falls back to 0, which keeps the index inside the three names and
    // means "manually".
    const int sort = values.cbxObjTimelineSort == 1 || values.cbxObjTimelineSort == 2
                         ? values.cbxObjTimelineSort
                         : 0;
    timeline->WriteString(u"sortdate"_s, QString::fromLatin1(sorts[sort]));
}

// The picture models; the text goes on in text.
void FillPictures(TQxTopic &topic, TXMLTag *brick, const TQxAddParagraphResult &values,
                  const TQxAddPortfolio &portfolio, QString &text)
{
    const auto has = [&](const QString &name) { return values.ContainsObj(name); };
    const auto set = [&](const auto &row, const auto &value) {
        QxSettings::Set(topic, brick, row, value);
    };
    const auto hoverText = [&] {
        if (values.chkPhotoHoverTxt)
            set(kRowPicture_OnHover, u"textovr-pop"_s);
    };
    set(kRowPicture_Width, 200);
    // Each branch except the Introduction one replaces the width of 200 set above with 320, or
    // with 480 in a wide portfolio. The zoom and Info test comes first, so a model that matches
    // both this and a later branch is handled here.
    if (has(u"zoom"_s) || has(u"Info"_s)) {
        set(kRowPicture_Width, 320);
        set(kRowPicture_OnClick, u"zoom"_s);
        // Info is tested before the portfolio, so an Info model keeps its own layout and text even
        // on a page that has a portfolio.
        if (has(u"Info"_s)) {
            set(kRowFrame_Layout, has(u"_2"_s) ? 2 : 4);
        } else if (portfolio.Portfolio) {
            set(kRowPara_Title, QString());
            // A new picture takes the column width of the existing portfolio. 6 gives a 480 wide
            // picture in a frame of 6; any other value counts as 4 and gives 320.
            const bool wide = portfolio.SpanWidth == 6;
            set(kRowPicture_Width, wide ? 480 : 320);
            set(kRowFrame_Width, wide ? 6 : 4);
            // A portfolio entry drops the dialog's text. When its other pictures carry texts, the
            // escaped file name of the first new picture, extension included, stands in; otherwise
            // the text stays empty.
            text.clear();
            if (portfolio.UseText && !values.lbxNewPics.isEmpty())
                text = u"<p style=\"text-align:center\">"_s +
                       HTMLEscapeText(QFileInfo(values.lbxNewPics.constFirst()).fileName(),
                                      QString()) +
                       u"</p>"_s;
        } else {
            hoverText();
            set(kRowFrame_Layout, 5);
        }
    } else if (has(u"Introduction"_s)) {
        // The models with "_1" to "_3" take layout 4, the other introductions layout 2.
        const bool numbered = has(u"_1"_s) || has(u"_2"_s) || has(u"_3"_s);
        set(kRowFrame_Layout, numbered ? 4 : 2);
        if (has(u"_2"_s) || has(u"_4"_s))
            set(kRowFrame_TitleAlign, u"center"_s);
        // The button's paragraph gets no style for "_1" and "_5", is set right for "_3" and "_6",
        // and centred for the rest. Model "_6", for example, yields style="text-align:right". The
        // leading space belongs to the attribute, so an empty align leaves the tag well formed.
        QString align;
        if (!has(u"_1"_s) && !has(u"_5"_s))
            align = u" style=\"text-align:"_s +
                    (has(u"_3"_s) || has(u"_6"_s) ? u"right"_s : u"center"_s) + u'"';
        text += u"<br><br><p"_s + align + u'>' +
                AddParagraphButtonLink(EntryValue(values.cbxLinkStyle)) + u"</p>"_s;
    } else if (has(u"Slider"_s)) {
        set(kRowPicture_Width, 320);
        set(kRowPicture_MultiMode, u"mpv"_s);
    } else {
        hoverText();
        set(kRowPicture_Width, 320);
        set(kRowFrame_Layout, 0);
    }
    if (!values.lbxNewPics.isEmpty())
        topic.BrickVal_AddPics(brick, values.lbxNewPics);
}

} // namespace

QString MailingListParaId(const TXMLTag *brick)
{
    // The uid wins and the id is only the fallback. With neither, the result is empty, which
    // ClearParagObject takes as "no identity".
    const QString uid = brick->GetAttr(u"uid"_s);
    return uid.isEmpty() ? brick->GetAttr(u"id"_s) : uid;
}

void ClearParagObject(TQxTopic &topic, TXMLTag *brick)
{
    if (!brick)
        return;
    // FindTag without its second argument only looks, so on a page a kind the paragraph lacks is
    // passed over. Other topic types make the call for every kind in the loop, whether or not this
    // paragraph has the element.
    const bool everyItem = topic.GetType() != u"page"_s;
    // Counting starts at 1, so entry 0 of the element list is left alone.
    for (int kind = 1; kind < FrameBrickObjectElements().size(); ++kind) {
        const QString &name = FrameBrickObjectElements().at(kind);
        if (everyItem || brick->FindTag(name))
            topic.BrickVal_SetFieldUsed(brick, name, false, true);
    }
    brick->DeleteTag(QxSettings::StoredPath(kRowPoll_Uid));
    brick->DeleteTag(u"mailinglist.uid"_s);
    const QString paraId = MailingListParaId(brick);
    // An empty identity is not compared, since it would equal an empty link. The topic's link is
    // released only when it names this very paragraph; another paragraph's list stays in place.
    if (!paraId.isEmpty() && topic.ISMailingListUsed() == paraId)
        topic.SetISMailingListUsed(QString());
}

void SetPdfViewerSize(TXMLTag *brick)
{
    // A new viewer takes most of the window, centred in its paragraph.
    QxSettings::Write(brick, kRowPlayers_PdfWidth, u"80%"_s);
    QxSettings::Write(brick, kRowPlayers_PdfHeight, u"80vh"_s);
}

QString TimelineSampleEventXml(int k, bool bubble, const QDateTime &now)
{
    // The text is entity-encoded because FillTimeline feeds the result to the XML parser, where a
    // bare "&" or "<" in a sample would break the parse. The date below skips this helper, as
    // encoding would turn its elements into plain text.
    const auto element = [](const QString &name, const QString &text) {
        return u'<' + name + u'>' + TXMLTag::EncodeXMLEntities(text) + u"</"_s + name + u'>';
    };
    // The date comes as the elements of a stored date.
    return u"<timeline>"_s + element(u"type"_s, GetTimelineSample(u"type"_s, k, now)) +
           u"<date>"_s + GetTimelineSample(u"date"_s, k, now) + u"</date>"_s +
           element(u"display_date"_s, GetTimelineSample(u"display_date"_s, k, now)) +
           element(u"title"_s, GetTimelineSample(u"title"_s, k, now)) +
           element(u"text"_s, GetTimelineSample(u"text"_s, k, now)) +
           u"<dateicon><used>1</used></dateicon><bubble><used>"_s + (bubble ? u'1' : u'0') +
           u"</used><type>text</type></bubble></timeline>"_s;
}

int FillParagObjectContent(TQxTopic &topic, TXMLTag *brick, TQxAddParagraphResult &values,
                           const TQxAddPortfolio &portfolio, const QString &uiLanguage)
{
    // The helpers below use the element and the site without testing them again, so this check has
    // to stay ahead of them.
    if (!brick || !topic.FParentSite)
        return kNoRow;
    TQxSite &site = *topic.FParentSite;
    const auto has = [&](const QString &name) { return values.ContainsObj(name); };
    const auto set = [&](TXMLTag *base, const auto &row, const auto &value) {
        QxSettings::Set(topic, base, row, value);
    };
    const auto use = [&](const QString &object) {
        topic.BrickVal_SetFieldUsed(brick, object, true, false);
    };
    // The memo is plain text, stored as the text choice stores it.
    QString text = AddParagraphText(values.mmoParagText, QString());
    int row = kNoRow;

    // Only the first matching name counts, so the order of the tests decides for a model that
    // contains several of them. A new kind has to be placed with that in mind.
    if (has(u"Lottie"_s)) {
        use(u"lottie"_s);
        set(brick, kRowPlayers_LottieAddress, values.FAddress);
        set(brick, kRowFrame_Layout, 0);
        row = kLottie;
    } else if (has(u"Multi Links"_s)) {
        use(u"multilinks"_s);
        set(brick, kRowFrame_Layout, 0);
        row = kLinks;
    } else if (has(u"Tiktok"_s)) {
        use(u"tiktok"_s);
        set(brick, kRowFrame_Layout, 0);
        row = kTikTok;
    } else if (has(u"Google Map"_s)) {
        Brickval_SetGoogleMap(topic, brick, values.FMapLatLong, values.FMapTitle, values.FAddress);
        set(brick, kRowFrame_Layout, 0);
        row = kMap;
    } else if (has(u"Photo"_s) || has(u"Slider"_s) || has(u"Info"_s) || has(u"Introduction"_s)) {
        use(u"picture"_s);
        // The text is passed by reference: a portfolio picture clears or replaces it, and an
        // introduction adds its button link. The write at the end stores whatever comes back.
        FillPictures(topic, brick, values, portfolio, text);
        row = kPicture;
    } else if (has(u"Form"_s)) {
        set(brick, kRowFrame_Layout, 5);
        const QList<TQxFormPresetField> presets = ContactFormPresetFields();
        // The flags are matched to the preset fields by position alone, so they must keep the
        // order of ContactFormPresetFields and number as many. A field added there needs its flag
        // here at the same place.
        const bool chosen[] = {values.chkFormFirstname, values.chkFormLastname, values.chkFormEmail,
                               values.chkFormDate,      values.chkFormURL,      values.chkFormMsg};
        QList<TQxFormPresetField> fields;
        for (qsizetype i = 0; i < presets.size(); ++i)
            if (chosen[i])
                fields.append(presets.at(i));
        FillPresetForm(brick->FindTag(u"form"_s, true), site, fields);
        use(u"form"_s);
        row = kForm;
    } else if (has(u"Chart"_s)) {
        TXMLTag *chart = brick->FindTag(u"chart"_s, true);
        if (!chart->ParseXML(MakeChartSampleXml(values.edtChartName1, values.edtChartName2,
                                                ChartColor(values.clrChart1),
                                                ChartColor(values.clrChart2))))
            qWarning("Sample chart not read");
        use(u"chart"_s);
        // The type is set after the sample has been parsed, so that it changes the sample's own
        // setting. Models with neither "_2" nor "_3" keep the type the sample came with.
        if (has(u"_2"_s))
            set(brick, kRowChart_Type, u"pie"_s);
        else if (has(u"_3"_s))
            set(brick, kRowChart_Type, u"line"_s);
        row = kChart;
    } else if (has(u"Poll"_s)) {
        set(brick, kRowFrame_Layout, 5);
        FillPoll(topic, brick, values);
        use(u"poll"_s);
        row = kPoll;
    } else if (has(u"audio"_s)) {
        use(u"audio"_s);
        // With both fields blank the element's present sources stay untouched and it is not marked
        // as edited. As soon as one is filled, both are written, so the blank one loses its old
        // library file instead of playing beside the new one.
        if (!values.edtObjMP3.trimmed().isEmpty() || !values.edtObjOgg.trimmed().isEmpty()) {
            QxSettings::Write(brick, kRowPlayers_AudioEdited, true);
            MediaField(topic, brick, values.edtObjMP3, kRowPlayers_AudioMp3,
                       kRowPlayers_AudioMp3Address);
            MediaField(topic, brick, values.edtObjOgg, kRowPlayers_AudioOgg,
                       kRowPlayers_AudioOggAddress);
        }
        row = kAudio;
    } else if (has(u"video"_s)) {
        use(u"video"_s);
        // The poster goes even when no file was typed.
        brick->DeleteTag(QxSettings::StoredPath(kRowPlayers_VideoPoster));
        // As with audio, one filled field is enough to rewrite all three formats: with only an MP4
        // typed, the WebM and Ogv library links are removed.
        if (!values.edtObjMP4.trimmed().isEmpty() || !values.edtObjWebM.trimmed().isEmpty() ||
            !values.edtObjOgv.trimmed().isEmpty()) {
            QxSettings::Write(brick, kRowPlayers_VideoEdited, true);
            MediaField(topic, brick, values.edtObjMP4, kRowPlayers_VideoMp4,
                       kRowPlayers_VideoMp4Address);
            MediaField(topic, brick, values.edtObjWebM, kRowPlayers_VideoWebm,
                       kRowPlayers_VideoWebmAddress);
            MediaField(topic, brick, values.edtObjOgv, kRowPlayers_VideoOgv,
                       kRowPlayers_VideoOgvAddress);
        }
        row = kVideo;
    } else if (has(u"Vimeo"_s)) {
        use(u"vimeo"_s);
        set(brick, kRowPlayers_VimeoWidth, u"480px"_s);
        // The normalised address is written back into values, so the caller sees the same one that
        // is stored. An empty result is replaced by the sample address in the paragraph only, and
        // values stays empty.
        values.edtObjYT = NormalizeVimeoUrl(values.edtObjYT);
        set(brick, kRowPlayers_VimeoAddress,
            values.edtObjYT.isEmpty() ? SampleVideoAddress(true, uiLanguage) : values.edtObjYT);
        row = kVimeo;
    } else if (has(u"Note"_s)) {
        use(u"postit"_s);
        TXMLTag *note = brick->FindTag(u"postit"_s, true);
        set(note, kRowPostIt_Title, values.edtNoteTitle);
        set(note, kRowPostIt_Text, values.mmoNoteMsg);
        set(note, kRowPostIt_Author, values.edtNoteAuthor);
        row = kNote;
    } else if (has(u"Percentage"_s)) {
        use(u"percentbars"_s);
        TXMLTag *list = EmptiedList(brick, u"percentbars.percentages"_s);
        for (int n = 0; n < 3; ++n) {
            // An unticked row is skipped without leaving a blank entry; with none ticked the list
            // stays empty.
            if (!values.chkPercent[n])
                continue;
            TXMLTag *bar = list->AddChild(u"percentage"_s);
            set(bar, kRowPercentage_Label, values.edtPercentName[n]);
            set(bar, kRowPercentage_Value, QString::number(values.edtPercentVal[n]));
        }
        row = kPercent;
    } else if (has(u"Key figure"_s)) {
        use(u"keyfigurebars"_s);
        TXMLTag *bars = brick->FindTag(u"keyfigurebars"_s, true);
        set(bars, kRowKeyFigures_Design,
            values.cbxKeyfigureDesign == 1 ? u"icon"_s : u"horseshoe"_s);
        // The icon belongs to the dialog's row, not to the position in the finished list: if only
        // the third figure is ticked, it still gets "fa fa-check-square-o".
        static const char *const icons[] = {"fa fa-line-chart", "fa fa-comments-o",
                                            "fa fa-check-square-o"};
        TXMLTag *list = EmptiedList(brick, u"keyfigurebars.keyfigures"_s);
        for (int n = 0; n < 3; ++n) {
            if (!values.chkKeyFigure[n])
                continue;
            TXMLTag *figure = list->AddChild(u"keyfigure"_s);
            set(figure, kRowKeyFigure_Label, values.edtKeyFigureName[n]);
            set(figure, kRowKeyFigure_Value, values.edtKeyFigureVal[n]);
            set(figure, kRowKeyFigure_Icon, QString::fromLatin1(icons[n]));
        }
        row = kKeyFigure;
    } else if (has(u"Plan&Price"_s)) {
        use(u"planprice"_s);
        TXMLTag *list = EmptiedList(brick, u"planprice.planprices"_s);
        for (int n = 0; n < 3; ++n) {
            if (!values.chkPlanPrice[n])
                continue;
            // The sample's lines after its first keep what the plan offers.
            const QString sample = GetPlanPriceSample(site, site.FML_LangISO639, u"label"_s, n + 1);
            // The typed name takes the place of the sample's first line. A sample of "Basic", "1
            // user" and "5 GB" with the name "Pro" gives "Pro", "1 user" and "5 GB". A sample of
            // one line leaves just the name and its CR LF.
            const qsizetype lf = sample.indexOf(u'\n');
            TXMLTag *plan = list->AddChild(u"planprice"_s);
            set(plan, kRowPlanPrice_Label,
                values.edtPlanPriceName[n] + u"\r\n"_s + (lf < 0 ? QString() : sample.mid(lf + 1)));
            set(plan, kRowPlanPrice_Value, values.edtPlanPriceVal[n]);
        }
        row = kPlanPrice;
    } else if (has(u"Card"_s)) {
        use(u"vcard"_s);
        FillCards(topic, brick, values);
        row = kCard;
    } else if (has(u"Rating"_s)) {
        // The list is emptied and then given a single entry, so the paragraph starts with exactly
        // the dialog's rating.
        TXMLTag *rating = EmptiedList(brick, u"ratings.ratings"_s)->AddChild(u"rating"_s);
        use(u"ratings"_s);
        set(rating, kRowRating_Value, EntryValue(values.cbxRating));
        set(rating, kRowRating_Name, values.edtRatingName);
        set(rating, kRowRating_Text, values.mmoRatingText);
        row = kRating;
    } else if (has(u"Timeline"_s)) {
        FillTimeline(topic, brick, values);
        use(u"timeline"_s);
        row = kTimeline;
    } else if (has(u"YouTube"_s)) {
        use(u"youtube"_s);
        set(brick, kRowPlayers_YouTubeWidth, u"480px"_s);
        // A short plays upright: its frame is as high as 16:9 is wide.
        if (values.edtObjYT.contains(QLatin1String(QxHosts::YouTubeDomain) + u"/shorts/"_s,
                                     Qt::CaseInsensitive))
            set(brick, kRowPlayers_YouTubeHeight, u"177.77%"_s);
        // The test for a short has to run before this line, on the address as typed, because
        // normalising may give it another form. The height there is 16 / 9 = 1.7777, or 177.77% of
        // the width.
        values.edtObjYT = NormalizeYouTubeUrl(values.edtObjYT);
        set(brick, kRowPlayers_YouTubeAddress,
            values.edtObjYT.isEmpty() ? SampleVideoAddress(false, uiLanguage) : values.edtObjYT);
        row = kYouTube;
    } else if (has(u"PDF"_s)) {
        use(u"pdfviewer"_s);
        SetPdfViewerSize(brick);
        row = kPdfViewer;
    } else if (has(u"Table"_s)) {
        use(u"table"_s);
        set(brick, kRowTable_Columns, values.updObjTableCols);
        set(brick, kRowTable_Rows, values.updObjTableRows);
        set(brick, kRowTable_Caption, HTMLEscapeText(values.edtTableCaption, u"<br>"_s));
        // The setting is written only when the topic asks for it; otherwise whatever the element
        // holds is kept.
        if (topic.UseResponsiveTable())
            set(brick, kRowTable_Responsive, true);
        row = kTable;
    } else if (has(u"Time counter"_s)) {
        use(u"countdown"_s);
        set(brick, kRowCountdown_StartLabel, values.edtObjEventLabel);
        // An invalid date is not converted, and the element's present date stays.
        if (values.dtpObjEventDate.isValid())
            set(brick, kRowCountdown_Date, QDateTimeToDateTime(values.dtpObjEventDate));
        row = kCountdown;
    } else {
        // The site map keeps the map's text that the dialog made; a model without an object
        // keeps the dialog's text too.
        if (has(u"Sitemap"_s))
            ClearParagObject(topic, brick);
        // Leaving here skips the write below, so the dialog's plain memo does not overwrite the
        // text already in the paragraph.
        return kNoRow;
    }
    set(brick, kRowPara_Text, text);
    return row;
}
