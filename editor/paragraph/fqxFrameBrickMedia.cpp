// The option panels of the embedded media objects: Vimeo video, tweets, the map's coordinates,
// title and marker text, the animation, the chart and the short-video embed, with the help
// links and messages of the video, sound, map, animation and short-video panels.

#include "editor/paragraph/fqxFrameBrick.h"

#include "editor/dialogs/fqxLatLongBoxes.h"
#include "editor/dialogs/uqxLottieFiles.h"

#include "SharedUni/sNKCodePages.h"
#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKLog.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKUtilsHttp.h"
#include "SharedUni/sNKUtilsOS.h"
#include "SharedUni/sNKUtilsTextFile.h"
#include "SharedUni/sNKXML.h"
#include "SharedUni/widgets/sNKHTMLText.h"
#include "app/fqxDialogSME.h"
#include "editor/topics/uqxChromiumView.h"
#include "editor/uqxEditorHooks.h"
#include "generator/paragraphs/uqxParaMap.h"
#include "generator/paragraphs/uqxServiceHosts.h"
#include "locale/uqxTranslate.h"
#include "model/uqxDirectories.h"
#include "model/uqxElementRows.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxTopic.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCursor>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QToolButton>

#include <exception>
#include <optional>

using namespace Qt::StringLiterals;
using namespace QxElementRows;

namespace {

// The free video converter named in the video formats message.
const QString kVideoConverterAddress = u"https://handbrake.fr/"_s;
// Matched letter for letter, both in the raw clipboard text and at the start of the filtered code,
// so class has to be the first attribute of the blockquote, in double quotes.
const QString kTikTokEmbedStart = u"<blockquote class=\"tiktok-embed\""_s;

// The closing slash is part of the prefix: with it the host name has to match to its end, and a
// longer host that merely begins alike is refused.
QString TweetsSecureAddress()
{
    return u"https://"_s + QLatin1StringView(QxHosts::TweetsHost) + u'/';
}

QString TweetsPlainAddress()
{
    return u"http://"_s + QLatin1StringView(QxHosts::TweetsHost) + u'/';
}

// The number of a maker link by its key; the keys of the panels' help links are fixed, their
// numbers a matter of the table.
int WebLinkNumber(const QString &key)
{
    // Tries the numbers 1 to 100 in turn and stops at the first whose key matches. An unknown key
    // gives 0, which the callers hand on to GetWebLinkURL unchecked.
    for (int n = 1; n <= 100; ++n)
        if (WebLinkKey(n) == key)
            return n;
    return 0;
}

// A size typed in a list: the first "px" (any letter case) removed, trimmed.
QString WithoutPx(QString text)
{
    // "300 PX" becomes "300". Whatever else is typed stays in the text, so "300pxpx" becomes
    // "300px", which the callers' toInt then rejects.
    const qsizetype px = text.indexOf(u"px"_s, 0, Qt::CaseInsensitive);
    if (px >= 0)
        text.remove(px, 2);
    return text.trimmed();
}

// A player height: a ratio by name becomes the share of the width that keeps it.
QString VideoHeightValue(const QString &text)
{
    // The shares are height divided by width: 9 / 16 = 56.25%, 3 / 4 = 75%, 16 / 9 = 177.77% and 4
    // / 3 = 133.33%, the last two cut to two decimals.
    static const QList<std::pair<QString, QString>> ratios = {{u"16:9"_s, u"56.25%"_s},
                                                              {u"4:3"_s, u"75%"_s},
                                                              {u"9:16"_s, u"177.77%"_s},
                                                              {u"3:4"_s, u"133.33%"_s}};
    const QString trimmed = text.trimmed();
    for (const auto &[name, value] : ratios)
        if (trimmed == name)
            return value;
    // Anything but the four names goes back as typed, blanks included; trimming serves the
    // comparison alone.
    return text;
}

// Red while the value cannot be taken, the palette's own colour otherwise.
void MarkInvalid(QWidget *control, QPalette::ColorRole role, bool invalid)
{
    // The normal colour is taken from the application's palette and not from the control's, since
    // the control's own may still hold the red of an earlier call. The role differs by control:
    // WindowText for a label, Text for an edit box.
    QPalette palette = control->palette();
    palette.setColor(role, invalid ? QColor(Qt::red) : QApplication::palette(control).color(role));
    control->setPalette(palette);
}

// Puts the address first in the list of animations used so far, once. The list is a help for
// the catalogue dialog: a failure to keep it is logged and changes nothing else.
void RememberLottieAddress(const QString &address)
{
    const QString fileName = TQxFrameBrick::LottieListFileName();
    QString list;
    try {
        // Without a file the list begins with the sample address, which is then written below the
        // new one.
        list = QFileInfo::exists(fileName) ? ReadTextFile(fileName) : kLottieSampleAddress;
    } catch (const std::exception &e) {
        // Leaving here keeps a file that could not be read as it is; going on would replace it
        // with a list of one address.
        LogEvent(u"[lottie.ini] "_s + QString::fromUtf8(e.what()));
        return;
    }
    // Whole lines are compared, so an address that is only the beginning of a listed one still
    // counts as new. A known address keeps its place and the file is not written.
    if (!list.isEmpty() && list.split(u"\r\n"_s).contains(address))
        return;
    const QString text = list.isEmpty() ? address : address + u"\r\n"_s + list;
    // The system code page, unless a character does not fit it.
    QByteArray bytes;
    // Both tests must hold for the code page to be used: the text can be written in it, and the
    // resulting bytes read back as such. Otherwise the file is UTF-8 with a byte order mark in
    // front.
    if (WritableEncoding(text, TEncoding::ANSI) == TEncoding::ANSI &&
        ReadsBackAsAnsi(EncodeText(text, TEncoding::ANSI)))
        bytes = EncodeText(text, TEncoding::ANSI);
    else
        bytes = ByteOrderMark(TEncoding::UTF8) + EncodeText(text, TEncoding::UTF8);
    if (!WriteFileAtomically(fileName, bytes))
        LogEvent(u"[lottie.ini] Cannot write "_s + fileName);
}

// Only these characters reach a coordinate box: digits, one "." (the locale's decimal separator
// turns into it) and a leading "-". Shortcuts, moves and Backspace pass.
class TCoordinateKeyFilter : public QObject
{
public:
    // The frame is the QObject parent and deletes the filter with itself, so FFrame stays valid
    // for as long as the filter exists.
    explicit TCoordinateKeyFilter(TQxFrameBrick *frame)
        : QObject(frame)
        , FFrame(frame)
    {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Returning false lets the event go on to the box, returning true swallows it. Only key
        // presses are looked at; text that arrives by paste is put right later, in
        // edtMapLatitudeChange.
        auto *box = qobject_cast<QLineEdit *>(watched);
        if (!box || event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        // Arrow keys carry no text, and Tab or Delete carry a character that is not printable, so
        // they go straight to the box. Backspace is the one control character that is still put to
        // the key check.
        if (text.size() != 1 || (!text[0].isPrint() && text[0] != u'\b'))
            return false;
        // A copy is passed by reference, so the check can do two things: refuse the key, or
        // replace the character.
        QChar typed = text[0];
        if (!FFrame->edtMapLatitudeKeyPress(box, typed))
            return true;
        // The event still carries the character that was typed. The replacement is therefore
        // inserted by hand and the event swallowed, or the box would receive the original as well.
        if (typed != text[0]) {
            box->insert(QString(typed));
            return true;
        }
        return false;
    }

private:
    TQxFrameBrick *FFrame;
};

// The allow-list of the short-video embed.
bool IsAllowedTikTokElement(const QString &name)
{
    // The comparison is case-sensitive, so the caller passes the name in lower case.
    static const QStringList names = {u"blockquote"_s, u"section"_s, u"a"_s,
                                      u"p"_s,          u"span"_s,    u"strong"_s};
    return names.contains(name);
}

// An attribute of an allowed element as it may be stored, or none.
std::optional<QString> AllowedTikTokAttribute(const QString &element, const QString &name,
                                              const QString &value)
{
    // These four are accepted on each allowed element with whatever value they have; the caller
    // escapes the value when it writes it.
    static const QStringList plain = {u"class"_s, u"title"_s, u"data-video-id"_s,
                                      u"data-embed-from"_s};
    if (plain.contains(name))
        return value;
    const QString address = value.trimmed();
    const bool secure = address.startsWith(u"https://"_s, Qt::CaseInsensitive);
    // A cite is kept on each allowed element, but only with an https address; http, relative and
    // script addresses are left out.
    if (name == u"cite"_s && secure)
        return address;
    // From here on only links are concerned: href and target on another element are dropped.
    if (element != u"a"_s)
        return std::nullopt;
    if (name == u"href"_s && secure)
        return address;
    static const QStringList targets = {u"_blank"_s, u"_self"_s, u"_parent"_s, u"_top"_s};
    if (name == u"target"_s && targets.contains(address.toLower()))
        return address.toLower();
    return std::nullopt;
}

// Text between tags, kept as text: whatever it encodes, it reaches the markup escaped.
QString TikTokText(QStringView text)
{
    // Decoding comes first so that existing entities are not escaped twice: "&amp;" becomes "&"
    // and then "&amp;" again, not "&amp;amp;". An encoded "&lt;b&gt;" likewise ends as visible
    // text and never as a tag.
    return HTMLEscapeText(DecodeHTMLEntities(text.toString()), QString());
}

} // namespace

// Call this once for a frame, after its controls exist: a second call would connect the handlers
// again and run them twice for a change. Check boxes use clicked, which setChecked does not emit,
// while the edit boxes and lists also signal when the program fills them, so their handlers must
// cope with that.
void TQxFrameBrick::ConnectMediaOptions()
{
    connect(cbxVimeoW, &QComboBox::currentTextChanged, this, [this] { cbxVimeoWChange(); });
    connect(cbxVimeoH, &QComboBox::currentTextChanged, this, [this] { cbxVimeoWChange(); });
    connect(chkVimeoAutoStart, &QCheckBox::clicked, this, [this] { chkVimeoAutoStartClick(); });
    connect(chkVimeoLoop, &QCheckBox::clicked, this, [this] { chkVimeoLoopClick(); });
    connect(chkVimeoAllowFullScreen, &QCheckBox::clicked, this,
            [this] { chkVimeoAllowFullScreenClick(); });

    // The control is handed on as Sender, and the shared handler uses it to choose the one setting
    // to write. A control missing from these loops would never be stored.
    for (QComboBox *combo : {cbxTweetsWidth, cbxTweetsHeight})
        connect(combo, &QComboBox::currentTextChanged, this,
                [this, combo] { cbxTweetsWidthChange(combo); });
    connect(cbxTweetsMax, &QComboBox::currentIndexChanged, this,
            [this] { cbxTweetsWidthChange(cbxTweetsMax); });
    for (QCheckBox *check :
         {chkTweetsNoHeader, chkTweetsNoFooter, chkTweetsTransparent, chkTweetsDarkTheme})
        connect(check, &QCheckBox::clicked, this, [this, check] { cbxTweetsWidthChange(check); });
    connect(edtTweetsURL, &QLineEdit::textChanged, this, [this] { edtTweetsURLChange(); });

    // One filter object serves both boxes; it learns which box is meant from the watched object.
    auto *keys = new TCoordinateKeyFilter(this);
    for (QLineEdit *box : {edtMapLatitude, edtMapLongitude}) {
        box->installEventFilter(keys);
        connect(box, &QLineEdit::textChanged, this, [this, box] { edtMapLatitudeChange(box); });
    }
    connect(edtMapTitle, &QLineEdit::textChanged, this, [this] { edtMapTitleChange(); });
    connect(mmoMapText, &QPlainTextEdit::textChanged, this, [this] { edtMapTitleChange(); });
    connect(imgGMapHelp, &QToolButton::clicked, this, [this] { btnGMapHelpClick(); });

    connect(edtLottieJsonURL, &QLineEdit::textChanged, this, [this] { edtLottieJsonURLChange(); });
    connect(cbxLottieWidth, &QComboBox::currentTextChanged, this,
            [this] { cbxLottieWidthChange(); });
    connect(cbxLottieSpeed, &QComboBox::currentIndexChanged, this,
            [this] { cbxLottieSpeedChange(); });
    connect(sbtPasteLottieURL, &QToolButton::clicked, this, [this] { sbtPasteLottieURLClick(); });
    connect(sbtBrowseLottieAnimations, &QToolButton::clicked, this,
            [this] { sbtBrowseLottieAnimationsClick(); });
    connect(htmlLottieInfo, &TDzHTMLText::LinkClicked, this,
            [this](const QString &target) { htmlLottieInfoAnchorClick(target); });

    connect(cbxChartType, &QComboBox::currentIndexChanged, this,
            [this] { cbxChartTypeChange(cbxChartType); });
    for (QComboBox *combo : {cbxChartWidth, cbxChartHeight})
        connect(combo, &QComboBox::currentTextChanged, this,
                [this, combo] { cbxChartTypeChange(combo); });
    for (QCheckBox *check : {chkChartShowTooltip, chkChartShowLegend, chkChartShowGrid,
                             chkChartAnimation, chkChartCurveLine, chkChartFillColor,
                             chkChartScaleZero, chkChartDot, chkChartTransparent})
        connect(check, &QCheckBox::clicked, this, [this, check] { cbxChartTypeChange(check); });
    connect(btnChartData, &QToolButton::clicked, this, [this] { btnChartDataClick(); });

    connect(PngSpeedButton25, &QToolButton::clicked, this, [this] { PngSpeedButton25Click(); });
    connect(Image1, &QToolButton::clicked, this, [this] { Image1Click(); });
    // The links of the two format texts open messages, not addresses.
    htmVideoH5Info->AutoOpenLink = false;
    htmAudioH5Info->AutoOpenLink = false;
    connect(htmVideoH5Info, &TDzHTMLText::LinkClicked, this,
            [this] { htmVideoH5InfoAnchorClick(); });
    connect(htmAudioH5Info, &TDzHTMLText::LinkClicked, this,
            [this] { htmAudioH5InfoAnchorClick(); });
    connect(sbtParaFormWidth, &QToolButton::clicked, this, [this] { sbtParaFormWidthClick(); });
}

// Vimeo

void TQxFrameBrick::cbxVimeoWChange()
{
    // Both sizes are written whichever list changed. The width is stored as typed, while a height
    // such as "16:9" is stored as "56.25%".
    EditValue(
        [this] {
            QxSettings::Write(FBrickVal, kRowPlayers_VimeoWidth, cbxVimeoW->currentText());
            QxSettings::Write(FBrickVal, kRowPlayers_VimeoHeight,
                              VideoHeightValue(cbxVimeoH->currentText()));
        },
        [this] { RefreshParagObject(); });
}

void TQxFrameBrick::chkVimeoAutoStartClick()
{
    // Unlike the sizes, the three Vimeo switches pass EditValue no refresh step.
    EditValue([this] {
        QxSettings::Write(FBrickVal, kRowPlayers_VimeoAutostart, chkVimeoAutoStart->isChecked());
    });
}

void TQxFrameBrick::chkVimeoLoopClick()
{
    EditValue(
        [this] { QxSettings::Write(FBrickVal, kRowPlayers_VimeoLoop, chkVimeoLoop->isChecked()); });
}

void TQxFrameBrick::chkVimeoAllowFullScreenClick()
{
    EditValue([this] {
        QxSettings::Write(FBrickVal, kRowPlayers_VimeoFullScreen,
                          chkVimeoAllowFullScreen->isChecked());
    });
}

// Tweets

void TQxFrameBrick::cbxTweetsWidthChange(QObject *Sender)
{
    // Only the setting of the control that changed is written, so correcting one value never
    // touches the others.
    EditValue(
        [this, Sender] {
            if (Sender == cbxTweetsWidth) {
                QString width = WithoutPx(cbxTweetsWidth->currentText());
                bool number = false;
                const int n = width.toInt(&number);
                // An empty width is stored as empty. A number is held within 180 to 520, so
                // "100px" gives 180 and "600" gives 520; text that is no number gives 520.
                if (!width.isEmpty())
                    width = number ? QString::number(qBound(180, n, 520)) : u"520"_s;
                QxSettings::Write(FBrickVal, kRowTweets_Width, width);
            } else if (Sender == cbxTweetsHeight) {
                QString height = WithoutPx(cbxTweetsHeight->currentText());
                bool number = false;
                const int n = height.toInt(&number);
                // The height has a lower limit only: "150 px" becomes 200 and "900" stays 900.
                // Empty text or text that is no number is stored as empty.
                height = !number ? QString() : QString::number(qMax(200, n));
                QxSettings::Write(FBrickVal, kRowTweets_Height, height);
            } else if (Sender == cbxTweetsMax) {
                // The position in the list is the stored value, so the order of its items is part
                // of the saved format.
                QxSettings::Write(FBrickVal, kRowTweets_Limit,
                                  QString::number(cbxTweetsMax->currentIndex()));
            } else {
                // The table ties each box to its setting; a Sender found in none of the pairs
                // writes nothing.
                const std::pair<QCheckBox *, const QxSettings::TRow<QxSettings::TKind::Bool> *>
                    checks[] = {{chkTweetsNoHeader, &kRowTweets_NoHeader},
                                {chkTweetsNoFooter, &kRowTweets_NoFooter},
                                {chkTweetsTransparent, &kRowTweets_Transparent},
                                {chkTweetsDarkTheme, &kRowTweets_DarkTheme}};
                for (const auto &[check, row] : checks)
                    if (Sender == check)
                        QxSettings::Write(FBrickVal, *row, check->isChecked());
            }
        },
        [this] { RefreshParagObject(); });
}

// Accepts either a bare address or a whole embed code. In the code, the address is the quoted text
// around the first "/status/"; when no such address is found the trimmed input goes back, and the
// caller decides whether it will do.
QString TQxFrameBrick::ExtractTweetAddress(const QString &text)
{
    const QString result = text.trimmed();
    const qsizetype status = result.indexOf(u"/status/"_s);
    if (status <= 0)
        return result;
    const qsizetype quote = result.lastIndexOf(u'"', status);
    if (quote < 0)
        return result;
    const QString rest = result.mid(quote + 1);
    const qsizetype end = rest.indexOf(u'"');
    if (rest.startsWith(TweetsSecureAddress()) && end >= 0)
        return rest.left(end);
    return result;
}

void TQxFrameBrick::edtTweetsURLChange()
{
    // The label follows the box also while the editor loads.
    if (!FTopic || !FBrickVal)
        return;
    // The text is lowered before the search, so the address is also stored in lower case.
    const QString address = ExtractTweetAddress(edtTweetsURL->text().toLower());
    const bool valid = address.size() > 20 && (address.startsWith(TweetsSecureAddress()) ||
                                               address.startsWith(TweetsPlainAddress()));
    MarkInvalid(lblTweetURL, QPalette::WindowText, !valid);
    // While the text is not valid, the label is red and the address stored before stays in force.
    if (!valid)
        return;
    EditValue([this, address] { QxSettings::Write(FBrickVal, kRowTweets_Address, address); },
              [this] { RefreshParagObject(); });
}

// Map

void TQxFrameBrick::edtMapLatitudeChange(QObject *Sender)
{
    // Rewriting the box further down emits textChanged and calls this handler again; this check
    // ends such a nested call while FUpdating is set.
    if (FUpdating || !FTopic || !FBrickVal)
        return;
    QLineEdit *box = Sender == edtMapLongitude ? edtMapLongitude : edtMapLatitude;
    const bool latitude = box == edtMapLatitude;
    // A pasted pair keeps the box's own half; no number becomes "0.0", shown in the box too.
    CleanLatLongBox(box, latitude, FUpdating);
    // Read only after the cleaning, so that the stored half is the same text the box shows.
    const QString text = box->text();
    // The other half comes from the stored pair and not from the other box, which may hold a value
    // marked as invalid. With "48.85,2.35" stored, typing 2.40 as the longitude gives
    // "48.85,2.40". A stored value without a comma counts as a latitude alone.
    const QString stored = Leaflet_GetLatLong(FBrickVal, false);
    const qsizetype comma = stored.indexOf(u',');
    const QString storedLatitude = comma < 0 ? stored : stored.left(comma);
    const QString storedLongitude = comma < 0 ? QString() : stored.mid(comma + 1);
    const QString latLong = latitude ? text + u',' + storedLongitude : storedLatitude + u',' + text;
    const bool valid = IsValidLatLong(latLong);
    MarkInvalid(box, QPalette::Text, !valid);
    // An invalid pair is never stored; the box turns red and the map keeps its last valid
    // position.
    if (!valid)
        return;
    EditValue([this, latLong] { Leaflet_SetLatLong(FBrickVal, latLong); },
              [this] { RestartObjectTimer(); });
}

bool TQxFrameBrick::edtMapLatitudeKeyPress(QLineEdit *Sender, QChar &Key)
{
    return LatLongBoxKeyPress(Sender, Key);
}

void TQxFrameBrick::edtMapTitleChange()
{
    // Title and marker text share this handler and are written together, whichever of them
    // changed.
    EditValue(
        [this] {
            Leaflet_SetTitle(FBrickVal, edtMapTitle->text());
            Leaflet_SetText(FBrickVal, mmoMapText->toPlainText());
        },
        [this] { RestartObjectTimer(); });
}

void TQxFrameBrick::btnGMapHelpClick()
{
    OpenHelpAddress(GetWebLinkURL(WebLinkNumber(u"GoogleMapsHelp"_s)));
}

// Animation

QString TQxFrameBrick::LottieListFileName()
{
    // No separator is added, so the directory has to end with one.
    return ProgramServices().WritableDataDir() + u"lottie.ini"_s;
}

void TQxFrameBrick::edtLottieJsonURLChange()
{
    // The lowered copy serves the tests only; the address is stored in the letter case typed,
    // since the path of a web address may depend on it.
    const QString address = edtLottieJsonURL->text().trimmed();
    const QString check = address.toLower();
    if (!check.startsWith(u"https://"_s) ||
        !(check.endsWith(u".json"_s) || check.endsWith(u".lottie"_s)))
        return;
    // The address enters the list of used animations only if EditValue reports success, so a
    // refused edit leaves no trace there.
    if (EditValue(
            [this, address] { QxSettings::Write(FBrickVal, kRowPlayers_LottieAddress, address); },
            [this] { RestartObjectTimer(); }))
        RememberLottieAddress(address);
}

void TQxFrameBrick::cbxLottieWidthChange()
{
    EditValue(
        [this] {
            QxSettings::Write(FBrickVal, kRowPlayers_LottieSize, cbxLottieWidth->currentText());
        },
        [this] { RefreshParagObject(); });
}

void TQxFrameBrick::cbxLottieSpeedChange()
{
    // The index is -1 when nothing is selected, for instance after the list is cleared; without
    // this check an empty speed would be stored.
    if (cbxLottieSpeed->currentIndex() < 0)
        return;
    EditValue(
        [this] {
            QxSettings::Write(FBrickVal, kRowPlayers_LottieSpeed, cbxLottieSpeed->currentText());
        },
        [this] { RefreshParagObject(); });
}

void TQxFrameBrick::sbtPasteLottieURLClick()
{
    // Setting the text is enough: textChanged runs edtLottieJsonURLChange, which checks and stores
    // the address. FClipboardText, when set, takes the place of the system clipboard.
    edtLottieJsonURL->setText(FClipboardText ? FClipboardText()
                                             : QGuiApplication::clipboard()->text());
}

void TQxFrameBrick::sbtBrowseLottieAnimationsClick()
{
    TQxDialogLottieFilesArgs args;
    args.AOwner = this;
    const TQxDialogLottieFilesResult result = OpenDialogLottieFiles(args);
    // Confirming the dialog without an address leaves the box alone. A chosen one takes the same
    // path through textChanged as a typed one.
    if (result.IsOK() && !result.FLottieURL.isEmpty())
        edtLottieJsonURL->setText(result.FLottieURL);
}

void TQxFrameBrick::htmlLottieInfoAnchorClick(const QString &target)
{
    if (target == u"nop"_s)
        OpenHelpAddress(GetWebLinkURL(WebLinkNumber(u"LottieHelp"_s)));
}

// Chart

std::array<TQxFrameBrick::TChartCheck, 9> TQxFrameBrick::ChartChecks() const
{
    // cbxChartTypeChange looks up the setting of a check box here. A new box has to be added both
    // to this table and to the loop in ConnectMediaOptions, or its clicks are lost; the array size
    // changes with it.
    return {{{chkChartShowTooltip, &kRowChart_ShowTooltip},
             {chkChartShowLegend, &kRowChart_ShowLegend},
             {chkChartShowGrid, &kRowChart_ShowGrid},
             {chkChartAnimation, &kRowChart_ShowAnimation},
             {chkChartCurveLine, &kRowChart_BezierLine},
             {chkChartFillColor, &kRowChart_FillColor},
             {chkChartScaleZero, &kRowChart_ScaleZero},
             {chkChartDot, &kRowChart_ShowDot},
             {chkChartTransparent, &kRowChart_Opacity}}};
}

void TQxFrameBrick::cbxChartTypeChange(QObject *Sender)
{
    EditValue(
        [this, Sender] {
            if (Sender == cbxChartType) {
                // The order has to match the items of cbxChartType, since the index picks the
                // stored word. Index 0, -1 for no selection and anything above 5 give "line".
                static const QStringList types = {u"line"_s,  u"bar"_s, u"radar"_s,
                                                  u"polar"_s, u"pie"_s, u"doughnut"_s};
                const int index = cbxChartType->currentIndex();
                QxSettings::Write(FBrickVal, kRowChart_Type,
                                  index >= 1 && index <= 5 ? types[index] : types[0]);
            } else if (Sender == cbxChartWidth || Sender == cbxChartHeight) {
                const bool width = Sender == cbxChartWidth;
                bool number = false;
                const int n = WithoutPx((width ? cbxChartWidth : cbxChartHeight)->currentText())
                                  .toInt(&number);
                const auto &row = width ? kRowChart_Width : kRowChart_Height;
                // "400px" is stored as "400"; empty text or text that is no number falls back to
                // the setting's own default.
                QxSettings::Write(FBrickVal, row, number ? QString::number(n) : row.Default);
            } else {
                for (const auto &[check, row] : ChartChecks())
                    if (Sender == check)
                        QxSettings::Write(FBrickVal, *row, check->isChecked());
            }
            // Runs after the write and for every control handled here, so it works with the new
            // values.
            UpdateChartEnablers();
        },
        [this] { RefreshParagObject(); });
}

void TQxFrameBrick::btnChartDataClick()
{
    // The dialog works directly on FTopic and FBrickVal, so neither may be null when it opens.
    if (FUpdating || !FTopic || !FBrickVal)
        return;
    TQxDialogChartArgs args;
    args.ATopic = FTopic;
    args.ABrickVal = FBrickVal;
    // The dialog has rewritten the chart's labels and datasets itself.
    if (!OpenDialogChart(args).IsOK())
        return;
    // The change was made in the dialog and not in a step of EditValue, so the topic is marked as
    // modified and the object refreshed by hand.
    FTopic->SetModified(true);
    RefreshParagObject();
}

// Short-video embed

QString TQxFrameBrick::FilterTikTokEmbedCode(const QString &code)
{
    // Rebuilds the code in one pass from left to right. Tags are never copied: allowed ones are
    // written anew from their name and accepted attributes, other tags vanish while their text
    // stays, and comments and the elements of dropContent go with all they hold. Group 1 is the
    // slash of a closing tag, group 2 the element name.
    static const QRegularExpression tagName(uR"(<(/?)([A-Za-z][A-Za-z0-9-]*))"_s);
    // Group 1 is the attribute name; the value is in group 2 if double-quoted, in group 3 if
    // single-quoted and in group 4 if bare. The name cannot contain a slash, so the one in "/>" is
    // not taken for an attribute.
    static const QRegularExpression attribute(
        uR"re(([^\s"'>/=]+)(?:\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s"'=<>`]+)))?)re"_s);
    // Elements whose content is no text of the embed.
    static const QStringList dropContent = {u"script"_s, u"style"_s,    u"iframe"_s,
                                            u"object"_s, u"template"_s, u"noscript"_s};
    QString out;
    // The elements kept open: a close that opened nothing is dropped, one that skips inner
    // elements closes them first, and whatever is open at the end is closed there, so that the
    // code never closes an element of the page around it.
    QStringList open;
    qsizetype i = 0;
    // Text from here up to i has been read but not yet written. Each branch that consumes a tag or
    // a comment sets both positions to the same place, or text would be lost or written twice.
    qsizetype textFrom = 0;
    const QStringView view(code);
    // Writes the pending text but does not move textFrom; the branches in the loop do that
    // themselves.
    auto flushText = [&](qsizetype to) {
        if (to > textFrom)
            out += TikTokText(view.mid(textFrom, to - textFrom));
    };
    while (i < code.size()) {
        if (code[i] != u'<') {
            ++i;
            continue;
        }
        if (view.mid(i).startsWith(u"<!--")) {
            flushText(i);
            // A comment without an end swallows the rest of the code.
            const qsizetype end = code.indexOf(u"-->"_s, i + 4);
            i = end < 0 ? code.size() : end + 3;
            textFrom = i;
            continue;
        }
        // The match has to begin exactly at i; an ordinary search would find a later tag and treat
        // this "<" as its start.
        const QRegularExpressionMatch name =
            tagName.match(code, i, QRegularExpression::NormalMatch,
                          QRegularExpression::AnchorAtOffsetMatchOption);
        const qsizetype end = HTMLTagEnd(view, i);
        if (!name.hasMatch() || end < 0) {
            // A "<" that opens no tag is text.
            ++i;
            // textFrom stays where it is, so the "<" goes out with the text around it, escaped: "a
            // < b" becomes "a &lt; b".
            continue;
        }
        flushText(i);
        const bool closing = !name.captured(1).isEmpty();
        const QString element = name.captured(2).toLower();
        if (!closing && dropContent.contains(element)) {
            // The search for the closing tag ignores letter case. If it is missing or unfinished,
            // everything to the end of the code is dropped.
            const qsizetype close = code.indexOf(u"</"_s + element, end + 1, Qt::CaseInsensitive);
            const qsizetype closeEnd = close < 0 ? -1 : HTMLTagEnd(view, close);
            i = closeEnd < 0 ? code.size() : closeEnd + 1;
            textFrom = i;
            continue;
        }
        if (IsAllowedTikTokElement(element)) {
            if (closing) {
                // With blockquote, section and p open, "</section>" writes "</p></section>" and
                // leaves blockquote open. A stray "</a>" writes nothing.
                if (open.contains(element)) {
                    while (!open.isEmpty()) {
                        const QString inner = open.takeLast();
                        out += u"</"_s + inner + u'>';
                        if (inner == element)
                            break;
                    }
                }
            } else {
                open.append(element);
                out += u'<' + element;
                // The attributes lie between the element name and the closing ">", which is not
                // included.
                const qsizetype from = i + name.capturedLength();
                const QString inner = code.mid(from, end - from);
                for (const QRegularExpressionMatch &a : attribute.globalMatch(inner)) {
                    const QString attr = a.captured(1).toLower();
                    // A null capture means the group took no part in the match, while title=""
                    // gives an empty one that is not null. Testing for empty instead would confuse
                    // the two. An attribute without a value ends with group 4 and becomes empty.
                    const QString raw = a.captured(2).isNull()
                                            ? a.captured(3).isNull() ? a.captured(4) : a.captured(3)
                                            : a.captured(2);
                    const std::optional<QString> value =
                        AllowedTikTokAttribute(element, attr, DecodeHTMLEntities(raw));
                    if (value)
                        out += u' ' + attr + u"=\""_s + HTMLEscapeAttr(*value) + u'"';
                }
                out += u'>';
            }
        }
        i = end + 1;
        textFrom = i;
    }
    flushText(code.size());
    // Closes from the innermost element outwards, so the nesting stays correct.
    while (!open.isEmpty())
        out += u"</"_s + open.takeLast() + u'>';
    return out;
}

void TQxFrameBrick::PngSpeedButton25Click()
{
    if (FUpdating || !FTopic || !FBrickVal)
        return;
    const QString clipboard =
        FClipboardText ? FClipboardText() : QGuiApplication::clipboard()->text();
    // The start of the embed must appear somewhere in the text, in exactly this form; any other
    // clipboard content leaves the stored code unchanged.
    if (clipboard.isEmpty() || !clipboard.contains(kTikTokEmbedStart)) {
        qxMessageDlg(_("You need to copy the code of your TikTok video before pasting it here"),
                     mtInformation, TQxMsgDlgButtons::OK);
        return;
    }
    QString code = clipboard;
    // Spaces between tags and before ">" go first, then the line breaks, which leaves the code on
    // a single line. The breaks are removed, not turned into spaces.
    code.replace(u"> <"_s, u"><"_s).replace(u" >"_s, u">"_s);
    code.remove(u"\r\n"_s).remove(u'\n').remove(u'\r');
    // The service's loader never goes into the page with the code; what the code may hold is
    // decided by the allow-list.
    // A code cut short is told as such, though the filter closes what it left open.
    const bool closed = code.contains(u"</blockquote>"_s, Qt::CaseInsensitive);
    code = FilterTikTokEmbedCode(code).trimmed();
    // The filtered code has to be the blockquote and nothing else: text before or after it is
    // refused. The service's script does not count as such, since the filter has already removed
    // it.
    if (!closed || !code.startsWith(kTikTokEmbedStart) || !code.endsWith(u"</blockquote>"_s)) {
        qxMessageDlg(_("TikTok video code incomplete or invalid"), mtInformation,
                     TQxMsgDlgButtons::OK);
        return;
    }
    EditValue(
        [this, code] {
            QxSettings::Write(FBrickVal, kRowPlayers_TikTokCode, code);
            const qsizetype at = code.indexOf(u"/@"_s);
            QString account;
            if (at >= 0) {
                const qsizetype quote = code.indexOf(u'"', at + 2);
                account = u'@' + code.mid(at + 2, quote < 0 ? -1 : quote - at - 2);
            }
            edtTikTokCode->setText(account);
        },
        [this] {
            // The whole view is reloaded here, where the other panels refresh only their object;
            // there may be no view.
            if (FView)
                FView->Reload();
        });
}

// Help links and messages

void TQxFrameBrick::OpenHelpAddress(const QString &address)
{
    // The help buttons of these panels open their addresses through this check; a refused address
    // is logged and the user sees nothing open.
    if (!IsOpenableWebAddress(address)) {
        LogEvent(u"Help address refused: "_s + address);
        return;
    }
    // FOpenUrl, when set, receives the address in place of the system's browser call.
    if (FOpenUrl)
        FOpenUrl(address);
    else
        ShellOpenURL(address);
}

void TQxFrameBrick::Image1Click()
{
    OpenHelpAddress(GetWebLinkURL(WebLinkNumber(u"VideoObjHelp"_s)));
}

void TQxFrameBrick::htmAudioH5InfoAnchorClick()
{
    ShowMessageEx(mtInformation,
                  _("Publish your music in 2 formats to be compatible with most browsers. If you "
                    "want only one format to preserve your hosting space, <i>prefer "
                    "MP3</i>.<br><br><b>Only the OGG format can be previewed in Zanvo</b>. You "
                    "can also enter links to external music files (e.g. "
                    "https://www.example.com/music/song.mp3)."));
}

void TQxFrameBrick::htmVideoH5InfoAnchorClick()
{
    // The converter's address stands both in the translated text and in kVideoConverterAddress,
    // which is passed along for the message; change the two together.
    ShowMessageEx(mtInformation,
                  _("Publish your video in 3 formats to be compatible with most browsers. If you "
                    "want only one format to preserve your hosting space, <i>prefer MP4 using "
                    "codec H264</i>.<br><br>To convert your videos, you can use a free video "
                    "transcoder such as <a:https://handbrake.fr/>HandBrake</a>. <b>Only the "
                    "WebM format can be previewed in Zanvo</b>. You can also enter links to "
                    "external video files (e.g. https://www.example.com/videos/movie.mp4)."),
                  smeHelp, QString(), kVideoConverterAddress);
}

void TQxFrameBrick::sbtParaFormWidthClick()
{
    // QCursor::pos gives screen coordinates, which is what QMenu::popup expects. That call returns
    // at once, without waiting for a choice.
    const QPoint at = QCursor::pos();
    if (FPopupMenu)
        FPopupMenu(popParaFormWidth, at);
    else
        popParaFormWidth->popup(at);
}
