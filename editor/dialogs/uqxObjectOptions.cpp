/*
 * Checks and tidies what the option boxes of the add-paragraph dialog hold, as free functions over
 * strings, dates and a TQxAddParagraphResult. LatLongKeyAllowed filters single keys, while
 * LatLongBoxText repairs whole texts, pasted ones included. ObjectOptionsComplete only reads the
 * result, whereas ObjectOKStep changes it in place or refuses it. Both find a model's rules by
 * words handed to ContainsObj, so the order of the tests in ObjectOKStep decides when several
 * words match.
 */
#include "editor/dialogs/uqxObjectOptions.h"

#include "editor/dialogs/uqxAddParagraph.h"
#include "editor/dialogs/uqxParagModels.h"
#include "generator/paragraphs/uqxParaMap.h"
#include "generator/paragraphs/uqxServiceHosts.h"
#include "locale/uqxTranslate.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QString UpperFirst(QString text)
{
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

// A decimal number as the coordinate boxes hold it: an optional sign, digits and one ".", blanks
// around it aside (a pasted "lat, long" pair leaves one).
bool IsDecimalText(const QString &text)
{
    // A digit is needed on at least one side of the point: "12", "12." and ".5" pass, "." and
    // "1,5" fail. The range is not checked here.
    static const QRegularExpression decimal(u"^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)$"_s);
    return decimal.match(text.trimmed()).hasMatch();
}

// The text with its first `mark` replaced by `value`, as a format of one argument does.
QString FormatFirst(QString text, const QString &mark, const QString &value)
{
    if (const qsizetype at = text.indexOf(mark); at >= 0)
        text.replace(at, mark.size(), value);
    return text;
}

// "<b>Latitude is not valid</b><br>The number must be between -90 and 90."
QString CoordinateRefusal(const QString &name, int low, int high)
{
    // The low number fills the first "%d", which leaves the second one to be found first when the
    // high number is filled in below. Swapping the two passes would print "between 90 and -90".
    const QString range =
        FormatFirst(_("The number must be between %d and %d."), u"%d"_s, QString::number(low));
    return u"<b>"_s + FormatFirst(_("%s is not valid"), u"%s"_s, name) + u"</b><br>"_s +
           FormatFirst(range, u"%d"_s, QString::number(high));
}

} // namespace

bool LatLongKeyAllowed(const QString &text, int caret, QChar &key, QChar systemSeparator)
{
    if (key == u'\b' || (key >= u'0' && key <= u'9'))
        return true;
    // Done before the point test, so that a comma typed as the system's separator also counts
    // towards the single point a box may hold.
    if (key == systemSeparator)
        key = u'.';
    if (key == u'.')
        return !text.contains(u'.');
    if (key == u'-')
        return !text.contains(u'-') && caret == 0;
    return false;
}

QString LatLongBoxText(const QString &text, bool latitude)
{
    QString kept = text;
    // From "48.85, 2.35" the latitude box keeps "48.85" and the longitude box " 2.35"; the blank
    // may stay, as the decimal test ignores it and ObjectOKStep trims what it stores.
    if (const qsizetype comma = kept.indexOf(u','); comma >= 0)
        kept = latitude ? kept.left(comma) : kept.mid(comma + 1);
    if (IsDecimalText(kept))
        return kept;
    // A number being typed: its sign or point comes before any digit, and replacing it with "0.0"
    // would leave no way of typing a coordinate west or south of zero.
    const QString begun = kept.trimmed();
    if (begun == "-"_L1 || begun == "."_L1 || begun == "-."_L1)
        return kept;
    // An emptied box ends here too. A number out of range does not: "200" is kept, and
    // ObjectOKStep checks it.
    return u"0.0"_s;
}

QString MediaFileBox(const QString &fileName, bool video)
{
    const QString extension = QFileInfo(fileName).suffix().toLower();
    if (video) {
        if (extension == u"mp4"_s)
            return u"edtObjMP4"_s;
        if (extension == u"webm"_s)
            return u"edtObjWebM"_s;
        if (extension == u"ogv"_s)
            return u"edtObjOgv"_s;
        return {};
    }
    if (extension == u"mp3"_s)
        return u"edtObjMP3"_s;
    if (extension == u"ogg"_s)
        return u"edtObjOgg"_s;
    return {};
}

QString MediaFileFilter(bool video)
{
    // The patterns repeat the extensions that MediaFileBox knows, so a new format has to be added
    // there, here and in the refusal text.
    return video ? _("Video files|*.mp4;*.webm;*.ogv") : _("Audio files|*.mp3;*.ogg");
}

QString MediaFileRefusal(bool video)
{
    return video ? _("Please select a .mp4, .webm or .ogv file")
                 : _("Please select a .mp3 or .ogg file");
}

QString MediaLinkCaption(bool video)
{
    // The hint of the video models without its link: the media come from the web.
    QString hint = VideoLinkHint(false);
    // Cuts out the whole link that VideoLinkHint builds: from "<a " through the first "a>" after
    // it, which closes "</a>"; the 2 below is the length of "a>".
    const qsizetype open = hint.indexOf(u"<a "_s);
    const qsizetype close = open < 0 ? -1 : hint.indexOf(u"a>"_s, open);
    if (close >= 0)
        hint.replace(open, close + 2 - open, u"Internet"_s);
    QString caption = UpperFirst(hint.toLower()) + u' ' + _("or") + u' ' + _("add your video file");
    if (!video) {
        const QString videoWord = _("HTML5 Video").toLower().remove(u"html5"_s).trimmed();
        const QString audioWord = _("HTML5 Audio").toLower().remove(u"html5"_s).trimmed();
        // Replacing an empty text would insert the audio word around every character, so a
        // translation that leaves nothing beside "HTML5" is skipped.
        if (!videoWord.isEmpty())
            caption.replace(videoWord, audioWord);
    }
    return caption;
}

QString MediaFormatsMessage(bool video)
{
    if (video)
        return _("Publish your video in 3 formats to be compatible with most browsers. If you "
                 "want only one format to preserve your hosting space, <i>prefer MP4 using "
                 "codec H264</i>.<br><br>To convert your videos, you can use a free video "
                 "transcoder such as <a:https://handbrake.fr/>HandBrake</a>. <b>Only the "
                 "WebM format can be previewed in Zanvo</b>. You can also enter links to "
                 "external video files (e.g. https://www.example.com/videos/movie.mp4).");
    return _("Publish your music in 2 formats to be compatible with most browsers. If you "
             "want only one format to preserve your hosting space, <i>prefer "
             "MP3</i>.<br><br><b>Only the OGG format can be previewed in Zanvo</b>. You "
             "can also enter links to external music files (e.g. "
             "https://www.example.com/music/song.mp3).");
}

QStringList PollSampleChoices()
{
    QStringList choices;
    // The trailing blank belongs to the translation key, so it is trimmed only after the lookup:
    // "daily " is looked up, then becomes "Daily" in English.
    for (const char *choice : {N_("daily "), N_("weekly "), N_("monthly "), N_("yearly ")})
        choices << UpperFirst(_(choice).trimmed());
    return choices;
}

QString MapTitleOfAddress(const QString &address)
{
    const qsizetype colon = address.indexOf(u':');
    if (colon < 0)
        return {};
    static const QRegularExpression lineBreak(u"[\r\n]"_s);
    // Searched from the colon on, so an earlier line break does not matter: the two lines "12 High
    // Street" and "Office: Paris" give "Paris". Without a later break, -1 takes the rest.
    const qsizetype end = address.indexOf(lineBreak, colon + 1);
    return address.mid(colon + 1, end < 0 ? -1 : end - colon - 1).trimmed();
}

QString PlanNameOfLabel(const QString &label)
{
    static const QRegularExpression lineBreak(u"[\r\n]"_s);
    // Stopping at either character keeps a stray "\r" out of the name when lines end with "\r\n".
    const qsizetype end = label.indexOf(lineBreak);
    return end < 0 ? label : label.left(end);
}

QDateTime EventMoment(const QDateTime &date, const QDateTime &time)
{
    // The time of `date` and the date of `time` are dropped, and the result is in local time
    // whatever zone the arguments carry.
    return QDateTime(date.date(), time.time());
}

QDateTime EventStartMoment(const QDateTime &now)
{
    return now.addSecs(120 * 60);
}

bool IsLottieJsonAddress(const QString &address)
{
    // Only this copy is lower-cased, so the caller's address keeps its spelling. As the end is
    // tested, an address with a query after ".json" is refused.
    const QString check = address.trimmed().toLower();
    return check.startsWith(u"https://"_s) &&
           (check.endsWith(u".json"_s) || check.endsWith(u".lottie"_s));
}

bool ObjectOptionsComplete(const TQxAddParagraphResult &values)
{
    const auto any = [](const auto &boxes) {
        return std::any_of(boxes.begin(), boxes.end(), [](bool on) { return on; });
    };
    const auto holds = [&values](const char *word) {
        return values.ContainsObj(QString::fromLatin1(word));
    };
    if (values.FSelectedWireFrame.isEmpty())
        return false;
    // From here on a test applies only when its word matches, so a selected model with none of
    // these words counts as complete.
    if (holds("Slider") && values.lbxNewPics.isEmpty())
        return false;
    if (holds("Percentage") && !any(values.chkPercent))
        return false;
    if (holds("Key figure") && !any(values.chkKeyFigure))
        return false;
    if (holds("Plan&Price") && !any(values.chkPlanPrice))
        return false;
    if (holds("Sitemap") && !values.chkTopicsMenu && !values.chkTopicsHidden)
        return false;
    if (holds("Lottie") && !IsLottieJsonAddress(values.edtLottieJsonURL))
        return false;
    if (holds("Form") &&
        !(values.chkFormFirstname || values.chkFormLastname || values.chkFormEmail ||
          values.chkFormDate || values.chkFormURL || values.chkFormMsg))
        return false;
    return true;
}

// The first matching branch returns, so a name with both "Info" and "Card" is handled as a single
// picture. `verdict` starts as Accept, which is why most branches just return it. Both kinds of
// refusal leave `values` unchanged.
TQxObjectOKVerdict ObjectOKStep(TQxAddParagraphResult &values, const TQxMapTexts &map,
                                const std::function<QString(bool menu, bool hidden)> &siteMap)
{
    const auto holds = [&values](const char *word) {
        return values.ContainsObj(QString::fromLatin1(word));
    };
    TQxObjectOKVerdict verdict;
    if (holds("Google Map")) {
        // The latitude first: a wrong longitude is told once the latitude is right.
        if (!IsValidLatLong(map.Latitude + u",10.1"_s)) {
            verdict.Answer = TQxObjectOKVerdict::RefuseMessage;
            verdict.Message = CoordinateRefusal(_("Latitude"), -90, 90);
            verdict.Focus = u"edtMapLatitude"_s;
            return verdict;
        }
        if (!IsValidLatLong(u"10.1,"_s + map.Longitude)) {
            verdict.Answer = TQxObjectOKVerdict::RefuseMessage;
            verdict.Message = CoordinateRefusal(_("Longitude"), -180, 180);
            verdict.Focus = u"edtMapLongitude"_s;
            return verdict;
        }
        // Trimming each half stores the pair without blanks around the comma, as "48.85,2.35",
        // latitude first as in the tests above.
        values.FMapLatLong = map.Latitude.trimmed() + u',' + map.Longitude.trimmed();
        values.FMapTitle = map.Title;
        values.FAddress = map.Address;
        return verdict;
    }
    // A slider keeps its collected list. The others get a list of exactly one entry, even when
    // FPicture is empty.
    if (holds("Photo") || holds("Slider") || holds("Info") || holds("Introduction")) {
        // One picture: the one shown in the picture box, whatever the list collected.
        if (!holds("Slider"))
            values.lbxNewPics = QStringList{values.FPicture};
        return verdict;
    }
    if (holds("audio")) {
        values.edtObjMP3 = values.edtObjMP3.trimmed();
        values.edtObjOgg = values.edtObjOgg.trimmed();
        return verdict;
    }
    if (holds("Percentage")) {
        for (QString &name : values.edtPercentName)
            name = name.trimmed();
        return verdict;
    }
    if (holds("Key figure")) {
        for (QString &name : values.edtKeyFigureName)
            name = name.trimmed();
        return verdict;
    }
    if (holds("video")) {
        values.edtObjMP4 = values.edtObjMP4.trimmed();
        values.edtObjOgv = values.edtObjOgv.trimmed();
        values.edtObjWebM = values.edtObjWebM.trimmed();
        return verdict;
    }
    if (holds("Note") || holds("Card") || holds("Plan&Price"))
        return verdict;
    if (holds("Lottie")) {
        // FAddress also carries the address of a map, so what it means depends on the chosen
        // model.
        values.FAddress = values.edtLottieJsonURL.trimmed();
        return verdict;
    }
    if (holds("YouTube") || holds("Vimeo")) {
        // A Vimeo address pasted into a YouTube model makes a Vimeo object.
        const QString vimeo = QString::fromLatin1(QxHosts::VimeoHost) + u'/';
        // Only the model name changes; the address stays in edtObjYT, so that box is where a Vimeo
        // object made this way has it.
        if (holds("YouTube") && values.edtObjYT.indexOf(vimeo, 0, Qt::CaseInsensitive) > 0)
            values.FSelectedWireFrame = u"Vimeo"_s;
        return verdict;
    }
    if (holds("Sitemap")) {
        // Calling an empty std::function would throw; without one, FParagText keeps its text.
        if (siteMap)
            values.FParagText = siteMap(values.chkTopicsMenu, values.chkTopicsHidden);
        return verdict;
    }
    // These are accepted with their values unchanged. A new model needs a word here or a branch
    // above, otherwise OK refuses it without a message.
    for (const char *word : {"Table", "Form", "Chart", "Poll", "Time counter", "Timeline", "Rating",
                             "Lottie", "Multi Links", "Tiktok", "PDF"})
        if (holds(word))
            return verdict;
    verdict.Answer = TQxObjectOKVerdict::RefuseSilently;
    return verdict;
}
