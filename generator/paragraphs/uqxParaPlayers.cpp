/*
 * Turns the settings of a paragraph's media object into markup: native video and audio elements,
 * YouTube and Vimeo frames, Lottie elements and pasted TikTok code. Settings are read through the
 * rows of QxElementRows, and lengths pass through CssValueOrDefault before they reach a style. For
 * YouTube and Vimeo the path is VideoAddress, then the player options, then PlayerFrame, which
 * chooses between a frame that loads at once and one that waits for consent. Design pages take
 * another path for Vimeo, whose placeholder needs a script in the generator's FGP_DocReadyJs, and
 * for TikTok, whose code goes into a sandboxed frame.
 */
#include "generator/paragraphs/uqxParaPlayers.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKXML.h"
#include "generator/paragraphs/uqxConsentWait.h"
#include "generator/paragraphs/uqxPageHtml.h"
#include "generator/paragraphs/uqxParaOutside.h"
#include "generator/paragraphs/uqxParagraphText.h"
#include "generator/uqxGenerator.h"
#include "locale/uqxLocale.h"
#include "locale/uqxTranslate.h"
#include "media/uqxMediaLib.h"
#include "model/uqxElementRows.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include <QRegularExpression>

using namespace QxElementRows;
using QxSettings::Get;
using QxSettings::GetOr;
using TTextRow = QxSettings::TRow<QxSettings::TKind::String>;
using TFlagRow = QxSettings::TRow<QxSettings::TKind::Bool>;

// One source of a player: an address typed in, else a file of the media library.
struct TSourceRows
{
    // Both rows are references, so they must outlive the struct; nothing is copied when a list of
    // sources is built.
    const TTextRow &typed;
    const TTextRow &media;
    // The MIME type for the source tag, which lets a browser skip a format it cannot play without
    // fetching the file. It is written unescaped, so it must stay a plain literal.
    const char *type;
};

// The options that the video and the sound share.
struct TPlayRows
{
    const TFlagRow &autoplay;
    const TFlagRow &loop;
    // Unlike the other two flags, which vanish when off, this one always produces an attribute;
    // see Preload.
    const TFlagRow &preload;
};

// The relative path of a library file, or empty without a uid or a media library. Callers take
// empty as "not set" and leave out the tag or attribute.
static QString MediaAddress(TQxTopic &topic, const QString &uid)
{
    if (uid.isEmpty() || !topic.MediaLib())
        return QString();
    return topic.MediaLib()->GetMediaRelPath(uid, 1600, false);
}

// The typed address of a source, else the media file's.
static QString SourceAddress(TQxTopic &topic, const TXMLTag *ABrickVal, const TSourceRows &source)
{
    const QString typed = Get(topic, ABrickVal, source.typed);
    // A typed address wins outright: with both rows set, the media file is not looked up.
    if (!typed.isEmpty())
        return SafeFrameTarget(typed);
    return MediaAddress(topic, Get(topic, ABrickVal, source.media));
}

// Builds the source tags in the order of the list. The order matters, because a browser plays the
// first source it supports, so the preferred format has to come first.
static QString Sources(TQxTopic &topic, const TXMLTag *ABrickVal,
                       std::initializer_list<TSourceRows> sources)
{
    QString r;
    for (const TSourceRows &source : sources) {
        const QString address = SourceAddress(topic, ABrickVal, source);
        // A format without an address gets no tag; with none at all the result is empty and the
        // player stands there without a source.
        if (!address.isEmpty())
            r += QStringLiteral("<source src=\"") + HTMLEscapeAttr(address) +
                 QStringLiteral("\" type=\"") + QLatin1String(source.type) + QStringLiteral("\">");
    }
    return r;
}

// Writes "none" when the flag is off instead of leaving the attribute out, since a browser without
// the attribute chooses for itself how much to fetch.
static QString Preload(const TQxSite &site, const TXMLTag *ABrickVal, const TPlayRows &rows)
{
    return QStringLiteral(" preload=\"") +
           (Get(site, ABrickVal, rows.preload) ? QLatin1String("auto") : QLatin1String("none")) +
           QLatin1Char('"');
}

// Each option brings its own leading blank, so the result can be appended directly to an open tag
// and is empty when both are off.
static QString PlayOptions(const TQxSite &site, const TXMLTag *ABrickVal, const TPlayRows &rows)
{
    return (Get(site, ABrickVal, rows.autoplay) ? QStringLiteral(" autoplay") : QString()) +
           (Get(site, ABrickVal, rows.loop) ? QStringLiteral(" loop") : QString());
}

// These two sets let PlayOptions and Preload serve both elements; the order of the initializers
// must follow the fields of TPlayRows, as all three have the same type and a swap would compile.
static const TPlayRows VideoPlay{kRowPlayers_VideoAutoplay, kRowPlayers_VideoLoop,
                                 kRowPlayers_VideoPreload};
static const TPlayRows AudioPlay{kRowPlayers_AudioAutoplay, kRowPlayers_AudioLoop,
                                 kRowPlayers_AudioPreload};

QString BrickVal_GenerateVideoH5(TQxGenerator &gen, TQxTopic &topic, TXMLTag *ABrickVal,
                                 QString &objW)
{
    const TQxSite &site = gen.Site();
    // The width goes to the caller through objW for the surrounding element, already escaped for
    // an attribute; the video itself fills its wrapper with 100%.
    objW = HTMLEscapeAttr(CssValueOrDefault(Get(site, ABrickVal, kRowPlayers_VideoWidth),
                                            kRowPlayers_VideoWidth.Default,
                                            TCSSValueKind::LengthOrAuto));
    // The poster can only come from the media library; it has no row for a typed address.
    const QString poster = MediaAddress(topic, Get(site, ABrickVal, kRowPlayers_VideoPoster));
    // The height setting becomes bottom padding. A percentage there is taken from the width of the
    // containing block, so 56.25% keeps a 16:9 shape at any width: 800px wide gives 450px high.
    // "auto" is not a valid padding, hence Length here and not LengthOrAuto as for the width.
    return QStringLiteral("<div class=\"wrapper-with-intrinsic-ratio\" style=\"padding-bottom: ") +
           HTMLEscapeAttr(CssValueOrDefault(Get(site, ABrickVal, kRowPlayers_VideoHeight),
                                            kRowPlayers_VideoHeight.Default,
                                            TCSSValueKind::Length)) +
           QStringLiteral("\"><video class=\"element-to-stretch\"") +
           (Get(site, ABrickVal, kRowPlayers_VideoControls)
                ? QStringLiteral(" controls controlsList=\"nodownload\"")
                : QString()) +
           PlayOptions(site, ABrickVal, VideoPlay) +
           (poster.isEmpty()
                ? QString()
                : QStringLiteral(" poster=\"") + HTMLEscapeAttr(poster) + QLatin1Char('"')) +
           Preload(site, ABrickVal, VideoPlay) +
           QStringLiteral(" width=\"100%\" height=\"100%\">") +
           Sources(topic, ABrickVal,
                   {{kRowPlayers_VideoMp4Address, kRowPlayers_VideoMp4, "video/mp4"},
                    {kRowPlayers_VideoWebmAddress, kRowPlayers_VideoWebm, "video/webm"},
                    {kRowPlayers_VideoOgvAddress, kRowPlayers_VideoOgv, "video/ogg"}}) +
           QStringLiteral("</video></div>");
}

// Sound has no width row: objW stays as the caller passed it, and max-width keeps the player
// inside a narrow column. Controls are fixed here, as an audio element without them shows nothing.
QString BrickVal_GenerateAudioH5(TQxGenerator &gen, TQxTopic &topic, TXMLTag *ABrickVal,
                                 QString &objW)
{
    Q_UNUSED(objW);
    const TQxSite &site = gen.Site();
    return QStringLiteral("<audio controls controlsList=\"nodownload\"") +
           PlayOptions(site, ABrickVal, AudioPlay) + Preload(site, ABrickVal, AudioPlay) +
           QStringLiteral(" style=\"max-width:100%\">") +
           Sources(topic, ABrickVal,
                   {{kRowPlayers_AudioMp3Address, kRowPlayers_AudioMp3, "audio/mpeg"},
                    {kRowPlayers_AudioOggAddress, kRowPlayers_AudioOgg, "audio/ogg"}}) +
           QStringLiteral("</audio>");
}

QString PlayerLength(const QString &value, const QString &defValue)
{
    // A bare number is in pixels; a length with a unit of its own ("20em") keeps it.
    QString length = value;
    if (IsCSSNumber(value))
        length += QStringLiteral("px");
    // "640" arrives here as "640px", and "auto" is accepted too. The default gets no "px" added,
    // so it must bring its own unit.
    return CssValueOrDefault(length, defValue, TCSSValueKind::LengthOrAuto);
}

// Goes by the language of the user interface, not that of the site, and picks the sample video for
// a player without an address.
static bool FrenchUI()
{
    return GetUILanguage() == QLatin1String("fr");
}

// The stored address of a video, or the sample for the interface language when none is stored, so
// that a new player shows something.
static QString VideoAddress(TQxTopic &topic, TXMLTag *ABrickVal,
                            const QxSettings::TRow<QxSettings::TKind::LocString> &row,
                            const char *sample, const char *sampleFR)
{
    QString address = GetOr(topic, ABrickVal, row, QLatin1String(FrenchUI() ? sampleFR : sample));
    // Only the first line counts: text pasted after a line break would otherwise end up inside the
    // frame's address.
    const qsizetype cut = address.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
    if (cut >= 0)
        address.truncate(cut);
    return address;
}

// The frame wrapper shared by both video services. A player that waits for the visitor's consent
// keeps its address aside: a frame with an address would reach the service as the page loads.
static QString PlayerFrame(const QString &id, const QString &height, const QString &address,
                           const QString &frameAttrs, const QString &consent)
{
    // The address passes SafeFrameTarget before escaping, and the result serves both branches
    // below, so an address that waits for consent gets the same treatment as one that loads at
    // once. Both branches open an attribute that the shared quote after them closes.
    const QString target = HTMLEscapeAttr(SafeFrameTarget(address));
    return QStringLiteral("<div id=\"") + HTMLEscapeAttr(id) +
           QStringLiteral("\" class=\"wrapper-with-intrinsic-ratio\" style=\"padding-top:30px; "
                          "padding-bottom:") +
           HTMLEscapeAttr(height) +
           QStringLiteral("\"><iframe class=\"element-to-stretch\" width=\"100%\" "
                          "height=\"100%\" ") +
           (consent.isEmpty() ? QStringLiteral("src=\"") + target
                              : QStringLiteral("data-ckie=\"") + HTMLEscapeAttr(consent) +
                                    QStringLiteral("\" data-ckie-src=\"") + target) +
           QLatin1Char('"') + frameAttrs + QStringLiteral("></iframe></div>");
}

// Brings the different forms of a YouTube address into the embed form, appends the options as
// "&name=value" and at the end turns the first "&" into "?". The steps depend on this order.
QString BrickVal_GenerateYouTube(TQxGenerator &gen, TQxTopic &topic, TXMLTag *ABrickVal,
                                 QString &objW)
{
    const QString id = QStringLiteral("vid_") + topic.BrickVal_GetUId(ABrickVal);
    const TQxSite &site = gen.Site();
    // objW is escaped here, while the height is handed on raw because PlayerFrame escapes it;
    // escaping it here too would do it twice.
    objW = HTMLEscapeAttr(PlayerLength(Get(site, ABrickVal, kRowPlayers_YouTubeWidth),
                                       kRowPlayers_YouTubeWidth.Default));
    const QString height = PlayerLength(Get(site, ABrickVal, kRowPlayers_YouTubeHeight),
                                        kRowPlayers_YouTubeHeight.Default);
    QString address = VideoAddress(topic, ABrickVal, kRowPlayers_YouTubeAddress,
                                   QxHosts::YouTubeSample, QxHosts::YouTubeSampleFR);
    // A watch page is not meant for a frame, so ".../watch?v=aqz-KE-bpKQ" becomes
    // ".../embed/aqz-KE-bpKQ"; 8 is the length of "watch?v=". This also removes the "?", which the
    // last step puts back.
    const qsizetype watch = address.indexOf(QLatin1String("watch?v="));
    if (watch >= 0)
        address.replace(watch, 8, QStringLiteral("embed/"));
    // An entry without a scheme is taken as a bare video id and completed to a full embed address.
    if (!address.startsWith(QLatin1String("http"), Qt::CaseInsensitive))
        address = PageSchemePrefix(gen) + QLatin1String(QxHosts::YouTubeEmbedHost) +
                  QStringLiteral("/embed/") + address;
    // Read once because it is needed twice: as a player option in the address and as the frame
    // attribute without which the browser refuses full screen.
    const bool fullscreen = Get(site, ABrickVal, kRowPlayers_YouTubeFullScreen);
    if (fullscreen)
        address += QStringLiteral("&fs=1");
    if (Get(site, ABrickVal, kRowPlayers_YouTubeAutostart))
        address += QStringLiteral("&autoplay=1");
    if (!Get(site, ABrickVal, kRowPlayers_YouTubeShowRelated))
        address += QStringLiteral("&rel=0");
    // Must come after all options are appended. "embed/ID&fs=1&rel=0" becomes
    // "embed/ID?fs=1&rel=0", and a typed "watch?v=ID&t=30" ends as "embed/ID?t=30&fs=1". Without
    // any "&" the address stays as it is.
    const qsizetype amp = address.indexOf(QLatin1Char('&'));
    if (amp >= 0)
        address[amp] = QLatin1Char('?');
    return PlayerFrame(id, height, address,
                       fullscreen ? QStringLiteral(" style=\"border:0\" allowfullscreen")
                                  : QString(),
                       ConsentToWaitFor(gen, TQxConsentService::YouTube));
}

// The leading whole number of a text; 0 without one.
static int LeadingNumber(const QString &text)
{
    int n = 0;
    for (const QChar c : text) {
        // isDigit also accepts digits of other scripts, which the subtraction of '0' below cannot
        // handle, so those stop the loop. The limit on n keeps it far from overflow: the largest
        // possible result is 1000009.
        if (!c.isDigit() || c.unicode() > '9' || n > 100000)
            break;
        n = n * 10 + (c.unicode() - '0');
    }
    return n;
}

// The still picture for design pages, with drawn play button and progress bar. The img starts with
// an empty src; the script from VimeoLoader finds it by its class "qx-vimeo" and reads the two
// data attributes, so these names must stay the same in both.
static QString VimeoPlaceholder(const QString &address, const QString &width)
{
    const QString videoId = address.mid(address.lastIndexOf(QLatin1Char('/')) + 1);
    // Only pixel widths can be compared with the thumbnail size. "640px" gives 640 and the normal
    // picture, "800px" the large one; "100%" or "auto" counts as 1400 and so also asks for the
    // large one.
    const int pixels = width.contains(QLatin1String("px")) ? LeadingNumber(width) : 1400;
    QString title = _("Here goes your Twitter widget (%s) %s<br>To run and see this widget, "
                      "press F12");
    // Reuses a message that is already translated: the part up to the end of its "<br>" is
    // dropped, which leaves the hint about F12. A translation without ">" is kept whole, as
    // indexOf then gives -1.
    title = title.mid(title.indexOf(QLatin1Char('>')) + 1);
    return QStringLiteral("<div style=\"position:relative;padding:0 18px;\"><img src=\"\" "
                          "class=\"qx-vimeo\" data-vimeo=\"") +
           HTMLEscapeAttr(videoId) + QStringLiteral("\" data-xlarge=\"") +
           (pixels <= 640 ? QLatin1Char('0') : QLatin1Char('1')) +
           QStringLiteral(
               "\"><div style=\"position: absolute;bottom: 12px;left: 27px;width: calc(100% - "
               "54px);display: flex;vertical-align: middle;\"><div style=\"width: 80px;height: "
               "40px;text-align: center;vertical-align: middle;background: #000000c7;color: "
               "white;border-radius: 6px;vertical-align: middle;font: 18px Arial; cursor: "
               "pointer;\" onMouseOver=\"this.style.backgroundColor='#03a9f4f0'\" "
               "onMouseOut=\"this.style.backgroundColor='#000000c7'\" title=\"") +
           HTMLEscapeAttr(title) +
           QStringLiteral(
               "\"><i class=\"fa fa-play fa-lg\" style=\"padding-top: 10px\"></i></div><div "
               "style=\"width: 100%;margin-left: 10px;\"><div style=\"margin-top: "
               "5px;text-align: right;display: flex;\"><div style=\"width: 100%;background: "
               "#000000c7;\"><div style=\"border: solid #888 2px;height: 10px;margin: "
               "8px;\"></div></div><div style=\"width: 120px;background: #000000c7;color: "
               "#fff;padding-right: 8px;font: 18px &quot;Comic Sans MS&quot;;font-weight: "
               "700;\"><i class=\"fa fa-signal fa-lg\" style=\"color: #03a9f4;padding-right: "
               "10px;\"></i><span style=\"padding-top: 3px;cursor: pointer;\" "
               "onMouseOver=\"this.style.color='#03a9f4'\" "
               "onMouseOut=\"this.style.color='#ffffff'\">vimeo</span></div></div></div></div>"
               "</div>");
}

// The thumbnail loader of the design placeholders. It asks the description service for plain
// JSON: a JSONP answer would run the service's code inside the design page.
static QString VimeoLoader()
{
    // The script gives up silently on an empty answer or a thumbnail address that is not http or
    // https, leaving the img without a picture. For data-xlarge "1" it swaps the ending "_640.jpg"
    // for "_1400.webp". Its opening text is what BrickVal_GenerateVimeo searches for, so change
    // both together.
    return QStringLiteral("$(\".qx-vimeo\").each(function(){var img=$(this);$.getJSON(") +
           EncodeJSONString(QLatin1String(QxHosts::VimeoDescriptionHost) +
                            QStringLiteral("/api/v2/video/")) +
           QStringLiteral(
               "+encodeURIComponent(img.attr(\"data-vimeo\"))+\".json\",{format:\"json\"},"
               "function(d){if(!d||!d[0])return;var t=String(d[0].thumbnail_large||\"\");"
               "if(!/^https?:\\/\\//.test(t))return;if(img.attr(\"data-xlarge\")===\"1\")"
               "t=t.replace(\"_640.jpg\",\"_1400.webp\");img.attr(\"src\",t);"
               "img.attr(\"title\",d[0].title+\" - \"+d[0].user_name);});});");
}

QString BrickVal_GenerateVimeo(TQxGenerator &gen, TQxTopic &topic, TXMLTag *ABrickVal,
                               QString &objW)
{
    const QString id = QStringLiteral("vid_") + topic.BrickVal_GetUId(ABrickVal);
    const TQxSite &site = gen.Site();
    const QString width =
        PlayerLength(Get(site, ABrickVal, kRowPlayers_VimeoWidth), kRowPlayers_VimeoWidth.Default);
    // Set before the design branch, so the placeholder gets the same width as the published
    // player.
    objW = HTMLEscapeAttr(width);
    const QString height = PlayerLength(Get(site, ABrickVal, kRowPlayers_VimeoHeight),
                                        kRowPlayers_VimeoHeight.Default);
    QString address = VideoAddress(topic, ABrickVal, kRowPlayers_VimeoAddress, QxHosts::VimeoSample,
                                   QxHosts::VimeoSampleFR);
    // A design page returns here, before the options and the consent are worked out, so it
    // contains no player frame.
    if (gen.Design()) {
        // The loader handles all placeholders of a page in one pass, so it is added once; a second
        // copy would request each thumbnail again.
        if (!gen.FGP_DocReadyJs.contains(QLatin1String("$(\".qx-vimeo\")")))
            gen.FGP_DocReadyJs += VimeoLoader();
        return VimeoPlaceholder(address, width);
    }
    QString options =
        (Get(site, ABrickVal, kRowPlayers_VimeoAutostart) ? QStringLiteral("&autoplay=1")
                                                          : QString()) +
        (Get(site, ABrickVal, kRowPlayers_VimeoLoop) ? QStringLiteral("&loop=1") : QString());
    // Both options are built with "&", and the first character then becomes "?":
    // "&autoplay=1&loop=1" turns into "?autoplay=1&loop=1", and "&loop=1" alone into "?loop=1".
    // The check is needed because an empty text has no character 0.
    if (!options.isEmpty())
        options[0] = QLatin1Char('?');
    address += options;
    return PlayerFrame(id, height, address,
                       QStringLiteral(" style=\"border:0\"") +
                           (Get(site, ABrickVal, kRowPlayers_VimeoFullScreen)
                                ? QStringLiteral(" allowfullscreen")
                                : QString()),
                       ConsentToWaitFor(gen, TQxConsentService::Vimeo));
}

// Writes a custom element, which needs its player script on the page to show anything. One size
// setting gives both width and height, so the box is square, and objW is cleared because the
// element carries its own size.
QString BrickVal_GenerateLottie(TQxGenerator &gen, TQxTopic &topic, TXMLTag *ABrickVal,
                                QString &objW)
{
    Q_UNUSED(topic);
    objW.clear();
    const TQxSite &site = gen.Site();
    QString size = Get(site, ABrickVal, kRowPlayers_LottieSize);
    // Has to come before the test of the last character, since back() must not be called on an
    // empty text.
    if (size.isEmpty())
        size = QStringLiteral("300px");
    // "300" becomes "300px", while "50%" and "20em" end in no digit and keep their unit.
    if (size.back().isDigit())
        size += QStringLiteral("px");
    size = CssValueOrDefault(size, QStringLiteral("300px"), TCSSValueKind::LengthOrAuto);
    QString speed = Get(site, ABrickVal, kRowPlayers_LottieSpeed);
    // Reduces entries such as "1.5 x" to the number the attribute takes: the blank goes first,
    // then each trailing "x", which leaves "1.5".
    speed.remove(QLatin1Char(' '));
    while (speed.endsWith(QLatin1Char('x'), Qt::CaseInsensitive))
        speed.chop(1);
    const QString stored =
        GetOr(site, ABrickVal, kRowPlayers_LottieAddress, QLatin1String(QxHosts::LottieSample));
    const QString address = StoredAddressToPageAddress(gen, stored, TAddressUse::Source);
    // The two file formats have separate player elements. The ending is tested on the stored
    // address, before its conversion to a page address.
    const QString element = stored.endsWith(QLatin1String(".lottie"), Qt::CaseInsensitive)
                                ? QStringLiteral("dotlottie-player")
                                : QStringLiteral("lottie-player");
    const QString sizeAttr = HTMLEscapeAttr(size);
    // An animation on an outside service waits for the visitor's consent: the player loads the
    // file as soon as it has its address.
    const QString consent =
        address.contains(QRegularExpression(QStringLiteral("^\\s*(https?:)?//"),
                                            QRegularExpression::CaseInsensitiveOption))
            ? ConsentToWaitFor(gen, TQxConsentService::Other)
            : QString();
    return QLatin1Char('<') + element +
           (consent.isEmpty() ? QStringLiteral(" src=\"")
                              : QStringLiteral(" data-ckie=\"") + HTMLEscapeAttr(consent) +
                                    QStringLiteral("\" data-ckie-src=\"")) +
           HTMLEscapeAttr(SafeFrameTarget(address)) +
           QStringLiteral("\" background=\"transparent\" speed=\"") + HTMLEscapeAttr(speed) +
           QStringLiteral("\" style=\"width:") + sizeAttr + QStringLiteral("; height:") + sizeAttr +
           QStringLiteral("\" loop autoplay></") + element + QLatin1Char('>');
}

// Published pages get the code through HtmlToPageHtml, design pages a sandboxed frame that holds
// the whole code as its srcdoc. An empty setting gives no markup in either case.
QString BrickVal_GenerateTikTok(TQxGenerator &gen, TQxTopic &topic, TXMLTag *ABrickVal,
                                QString &objW)
{
    Q_UNUSED(topic);
    objW.clear();
    QString code = Get(gen.Site(), ABrickVal, kRowPlayers_TikTokCode);
    if (code.isEmpty())
        return code;
    if (!gen.Design()) {
        HtmlToPageHtml(gen, code);
        return code;
    }
    // The pasted code is the service's script: in the design page it runs in a frame without
    // the page's origin, so it can reach neither the page nor its message function. A document
    // of its own has no scheme to complete protocol-relative addresses with.
    code.replace(QLatin1String(" src=\"//"), QLatin1String(" src=\"https://"));
    // The code is a complete document inside one attribute, so it must be escaped or its first
    // quote would end srcdoc. Leaving allow-same-origin out of the sandbox list is what gives the
    // frame an origin of its own; adding it would undo the separation.
    return QStringLiteral("<iframe sandbox=\"allow-scripts allow-popups\" srcdoc=\"") +
           HTMLEscapeAttr(code) +
           QStringLiteral("\" style=\"width:100%;max-width:605px;height:740px;border:0\">"
                          "</iframe>");
}

// The YouTube samples are watch-page addresses, which BrickVal_GenerateYouTube rewrites to the
// embed form; the Vimeo ones are player addresses that can go into a frame unchanged. The language
// must be exactly "fr" to get the French sample.
QString SampleVideoAddress(bool vimeo, const QString &uiLanguage)
{
    const bool french = uiLanguage == QLatin1String("fr");
    if (vimeo)
        return french ? QStringLiteral("https://player.vimeo.com/video/76979871")
                      : QStringLiteral("https://player.vimeo.com/video/1084537");
    return french ? QStringLiteral("https://www.youtube.com/watch?v=YE7VzlLtp-4")
                  : QStringLiteral("https://www.youtube.com/watch?v=aqz-KE-bpKQ");
}
