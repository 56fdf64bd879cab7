// The slider of the page header: its slides (one "html.ini" key per slide and language) and
// options, the carousel markup and the live edits of the design preview.

#include "theme/uqxTheme.h"

#include "SharedUni/sNKGR32Files.h"
#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "theme/uqxDesignPreview.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>
#include <exception>

// Stores the header slider in the "slider" section of FHtmlIni and turns it into carousel markup
// and script. A slide is one string, file, title, text, topic and link in that order, which small
// parsers cut apart and the setters splice back together. Readers take the current language's key
// and fall back to the main one; setters write only the current language's key, while moving and
// deleting touch the keys of every language. Setters also update FWP, the design preview, when
// there is one, by script or by a reload. GetCarouselHtml reads slides and options back and builds
// the page's HTML and JavaScript.
static const QString kSlider = QStringLiteral("slider");
// The title, text, topic and link marks are each three characters long, and the parsers step over
// them with a literal 3. A mark of another length would need those offsets changed too. A full
// value reads a.jpg@/@Title@*@Text, then the topic mark and topic, then the link mark and link.
static const QString kTitleMark = QStringLiteral("@/@");
static const QString kTextMark = QStringLiteral("@*@");
static const QString kTopicMark = QString::fromUtf8("\u00B2\u00B2\u00B2");
static const QString kLinkMark = QString::fromUtf8("\u00B0\u00B0\u00B0");
static const QString kCRMark = QString::fromUtf8("\u00A4\u00A4CR\u00A4\u00A4");
// Left open on purpose: callers append the slide number, which nth-child counts from 1 like the
// slide keys, then the closing bracket, the rest of the selector and the closing quote.
static const QString kItemNth =
    QStringLiteral("$(\"#main-carousel .carousel-inner > .item:nth-child(");

// The suffix is empty for the main language, otherwise a hyphen and a language code: n = 2 gives
// "slide2" or, with the suffix "-de", "slide2-de". GetSlideList relies on the hyphen to tell the
// two kinds apart.
static QString SlideKey(int n, const QString &suffix = {})
{
    return QStringLiteral("slide") + QString::number(n) + suffix;
}

// A slide's title and text share one INI value with its file, topic and link, parted by marks: a
// mark typed into a title or text would move the rest of the slide into the wrong part. Every
// character that begins a mark is stored followed by an invisible word joiner, so that no mark
// can form inside them, overlapping ones ("@*@*@") included; reading drops one joiner after each
// such character. Earlier versions put the joiner only into whole marks, which reads back the same.
static const QChar kJoiner(0x2060);

static bool BeginsMark(QChar c)
{
    return c == QLatin1Char('@') || c == kTopicMark.front() || c == kLinkMark.front() ||
           c == kCRMark.front();
}

// Adds one joiner after each character that can begin a mark, even if a joiner already follows. A
// typed "@" plus joiner is thus stored with two joiners, and UnescapeMarks, dropping just one,
// gives back what was typed.
static QString EscapeMarks(const QString &text)
{
    QString stored;
    stored.reserve(text.size());
    for (const QChar c : text) {
        stored += c;
        if (BeginsMark(c))
            stored += kJoiner;
    }
    return stored;
}

// Runs on a part already cut out of the value. Unescaping the whole value first would turn typed
// text back into marks and shift the cuts.
static QString UnescapeMarks(const QString &stored)
{
    QString text;
    text.reserve(stored.size());
    for (qsizetype i = 0; i < stored.size(); ++i) {
        text += stored.at(i);
        if (BeginsMark(stored.at(i)) && i + 1 < stored.size() && stored.at(i + 1) == kJoiner)
            ++i;
    }
    return text;
}

// A link is written whole by the link dialog; a mark inside it is only kept apart.
static QString WithoutMarks(const QString &text)
{
    // Only the first character of a mark is split off, so "@*@" becomes "@", joiner, "*@". LinkOf
    // returns the link without unescaping, so these joiners stay in it.
    QString kept = text;
    for (const QString *mark : {&kTitleMark, &kTextMark, &kTopicMark, &kLinkMark, &kCRMark}) {
        const QString joined = mark->left(1) + kJoiner + mark->mid(1);
        kept.replace(*mark, joined);
    }
    return kept;
}

// A slide text keeps its lines on one INI line.
static QString StoreLines(const QString &text)
{
    // Escaping has to come before the line breaks are replaced, otherwise the line marks written
    // here would get joiners themselves and no longer be found by TextOf. CR LF is replaced before
    // the single characters so that a Windows line end gives one mark, not two.
    QString stored = EscapeMarks(text);
    stored.replace(QLatin1String("\r\n"), kCRMark);
    stored.replace(QLatin1Char('\r'), kCRMark);
    stored.replace(QLatin1Char('\n'), kCRMark);
    return stored;
}

// A title is one line; a line break would end the INI value.
static QString OneLine(const QString &text)
{
    QString line = text;
    line.replace(QLatin1String("\r\n"), QLatin1String(" "));
    line.replace(QLatin1Char('\r'), QLatin1Char(' '));
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return line;
}

// The lines of a text as shown, with CR LF between them.
static QString TextLines(const QString &text)
{
    // Reduces all line ends to LF first and then widens them, so mixed input such as "a\r\nb\nc"
    // comes out with exactly one CR LF per break.
    QString lines = text;
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return lines.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
}

// Reduces a run of topic marks to one, so that TopicOf doesn't return a topic that itself starts
// with a mark. One replace pass isn't always enough: three marks in a row become two, and the next
// round makes them one. Each round shortens the string, so the loop ends.
static QString CollapseTopicMarks(const QString &value)
{
    QString result = value;
    const QString twice = kTopicMark + kTopicMark;
    while (result.contains(twice))
        result.replace(twice, kTopicMark);
    return result;
}

static QString TitleOf(const QString &value)
{
    const qsizetype start = value.indexOf(kTitleMark);
    if (start < 0)
        return {};
    // The search starts behind the title mark, because both marks begin and end with "@". Without
    // a text mark the title runs to the end of the value.
    const qsizetype end = value.indexOf(kTextMark, start + 3);
    return UnescapeMarks(end < 0 ? value.mid(start + 3) : value.mid(start + 3, end - start - 3));
}

static QString TextOf(const QString &value)
{
    const qsizetype start = value.indexOf(kTextMark);
    if (start < 0)
        return {};
    QString text = value.mid(start + 3);
    // Cuts at the topic mark and at the link mark, since either part may be missing. This is done
    // on the stored form, where marks typed by the user are still split by joiners and can't end
    // the text early.
    for (const QString &mark : {kTopicMark, kLinkMark}) {
        const qsizetype cut = text.indexOf(mark);
        if (cut >= 0)
            text.truncate(cut);
    }
    // Line marks are turned into CR LF before unescaping. In the other order, a line mark the user
    // had typed as text would become whole again and be replaced by a line break.
    return UnescapeMarks(text.replace(kCRMark, QLatin1String("\r\n")));
}

static QString TopicOf(const QString &value)
{
    // Yields an empty topic when the link mark follows the topic mark directly, which is how
    // SetSlideLink stores a slide with a link but no topic.
    const QString collapsed = CollapseTopicMarks(value);
    const qsizetype start = collapsed.indexOf(kTopicMark);
    if (start < 0)
        return {};
    QString topic = collapsed.mid(start + 3);
    const qsizetype cut = topic.indexOf(kLinkMark);
    if (cut >= 0)
        topic.truncate(cut);
    return topic;
}

static QString LinkOf(const QString &value)
{
    // The link is the last part, so everything after its mark belongs to it.
    const qsizetype start = value.indexOf(kLinkMark);
    return start < 0 ? QString() : value.mid(start + 3);
}

// File, title and text: the value before its topic and link parts.
static QString HeadOf(const QString &value)
{
    // Cuts at whichever of the two marks comes first. HeadOf and TailOf together give the value
    // back unchanged, which lets setters replace one part and leave the rest alone.
    qsizetype cut = value.size();
    for (const QString &mark : {kTopicMark, kLinkMark}) {
        const qsizetype at = value.indexOf(mark);
        if (at >= 0)
            cut = std::min(cut, at);
    }
    return value.left(cut);
}

// The topic and link parts as stored.
static QString TailOf(const QString &value)
{
    return value.mid(HeadOf(value).size());
}

// The value of a line "slide" + n + "=" + value of the carousel list.
static QString ListValue(const QString &line)
{
    // Splits at the first equals sign only, because a link holds more of them in its attributes.
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    return eq < 0 ? QString() : line.mid(eq + 1);
}

// Extracts the topic a stored link points to, or an empty string for other links. The quote ends
// the address and the hash ends the topic: href="TOPIC_UID_AB12#part" gives AB12.
static QString LinkTopic(const QString &link)
{
    static const QString marker = QStringLiteral("href=\"TOPIC_UID_");
    const qsizetype at = link.indexOf(marker);
    if (at < 0)
        return {};
    QString uid = link.mid(at + marker.size());
    const qsizetype quote = uid.indexOf(QLatin1Char('"'));
    if (quote >= 0)
        uid.truncate(quote);
    const qsizetype hash = uid.indexOf(QLatin1Char('#'));
    if (hash >= 0)
        uid.truncate(hash);
    return uid;
}

// The key suffixes of every site language, the main language first.
static QStringList LanguageSuffixes(const TQxThemeOwner *site)
{
    // The empty suffix stands for the main language and is there even without a site, so callers
    // looping over the list handle the main keys in any case.
    QStringList suffixes{QString()};
    if (site) {
        for (const QString &code : site->ThemeSubLanguages())
            suffixes.append(QLatin1Char('-') + code);
    }
    return suffixes;
}

namespace {
// The current-language and main values of one slide.
struct TSlideValues
{
    // Tells whether the key exists, not whether it holds anything: Value() takes an existing key
    // with an empty value as it stands, whereas the setters test Current for emptiness and start
    // from Main in that case.
    bool HasCurrent = false;
    QString Current;
    QString Main;
    QString CurrentKey;

    // The current value, or the main one when the language has no key.
    QString Value() const { return HasCurrent ? Current : Main; }
};
} // namespace

// Reads both values of slide n at once and keeps the key a setter has to write to. With an empty
// suffix both keys are the same, so Current equals Main.
static TSlideValues ReadSlide(TMemIniFile &ini, const TQxThemeOwner *site, int n)
{
    TSlideValues v;
    const QString suffix = site ? site->ThemeLangSuffix() : QString();
    v.CurrentKey = SlideKey(n, suffix);
    v.HasCurrent = ini.ValueExists(kSlider, v.CurrentKey);
    v.Current = ini.ReadString(kSlider, v.CurrentKey, QString());
    v.Main = ini.ReadString(kSlider, SlideKey(n), QString());
    return v;
}

// Counts main-language slides from 1 up to the first missing or empty one, so slides behind a gap
// aren't counted. Keys that DelSlide has emptied therefore end the count.
int TQxTheme::GetMaxSlides()
{
    if (!FHtmlIni)
        return 0;
    int count = 0;
    while (!FHtmlIni->ReadString(kSlider, SlideKey(count + 1), QString()).isEmpty())
        ++count;
    return count;
}

// Collects the main-language slides in section order, as whole lines when bRaw is set and as bare
// file names otherwise. Callers treat list position i as slide i + 1, so the slide keys must stand
// in the section in ascending order without gaps.
void TQxTheme::GetSlideList(QStringList &sl, bool bRaw)
{
    sl.clear();
    if (!FHtmlIni)
        return;
    for (const QString &line : FHtmlIni->ReadSectionValues(kSlider)) {
        const QString key = line.section(QLatin1Char('='), 0, 0);
        // The section also holds the options, and emptied slides stay as keys without a value; the
        // prefix and the title mark filter out both. The hyphen is looked for in the key alone,
        // since a file name or text may well contain one.
        if (!line.startsWith(QLatin1String("slide")) || !line.contains(kTitleMark) ||
            key.contains(QLatin1Char('-')))
            continue;
        if (bRaw) {
            sl.append(line);
        } else {
            const QString value = ListValue(line);
            sl.append(value.left(value.indexOf(kTitleMark)));
        }
    }
}

QString TQxTheme::GetSlideFile(int slideIdx)
{
    if (!FHtmlIni)
        return {};
    const QString value = ReadSlide(*FHtmlIni, FParentSite, slideIdx).Value();
    const qsizetype at = value.indexOf(kTitleMark);
    return at < 0 ? QString() : value.left(at);
}

QString TQxTheme::GetSlideTitle(int slideIdx)
{
    if (!FHtmlIni)
        return {};
    const TSlideValues v = ReadSlide(*FHtmlIni, FParentSite, slideIdx);
    // A translated value without a title mark has no title part, so the main title is shown
    // instead. A translated title that is present but empty is returned as empty.
    const QString value =
        v.Current.isEmpty() || !v.Current.contains(kTitleMark) ? v.Main : v.Current;
    return TitleOf(value);
}

QString TQxTheme::GetSlideText(int slideIdx)
{
    return FHtmlIni ? TextOf(ReadSlide(*FHtmlIni, FParentSite, slideIdx).Value()) : QString();
}

QString TQxTheme::GetSlideTopic(int slideIdx)
{
    return FHtmlIni ? TopicOf(ReadSlide(*FHtmlIni, FParentSite, slideIdx).Value()) : QString();
}

QString TQxTheme::GetSlideLink(int slideIdx)
{
    return FHtmlIni ? LinkOf(ReadSlide(*FHtmlIni, FParentSite, slideIdx).Value()) : QString();
}

// Finds the first slide whose link leads to the topic and returns its number counted from 1, or
// -1. The links are those of the main language.
int TQxTheme::HasSlideLink(const QString &topicUID)
{
    // Slides without a topic link yield an empty topic from LinkTopic, so an empty search value
    // would match the first of them.
    if (topicUID.isEmpty())
        return -1;
    QStringList list;
    GetSlideList(list, true);
    for (int i = 0; i < list.size(); ++i) {
        if (LinkTopic(LinkOf(ListValue(list.at(i)))) == topicUID)
            return i + 1;
    }
    return -1;
}

// Imports a picture and puts its name into the slide, keeping title, text, topic and link. Returns
// the name AddImage gave it, or an empty string if nothing was changed.
QString TQxTheme::SetSlideFile(int slideIdx, const QString &filename)
{
    if (!FHtmlIni || slideIdx <= 0 || !QFileInfo(filename).isFile())
        return {};
    // New pictures take the dimensions of slide 1 so that the carousel keeps one size. A missing
    // or unreadable first picture leaves the size at -1 and leads to the fallback below.
    QSize size(-1, -1);
    const QString first = GetSlideFile(1);
    if (!first.isEmpty() && QFileInfo(FThemeWkDir + first).isFile()) {
        try {
            size = GetPictureDimensions(FThemeWkDir + first);
        } catch (const std::exception &) {
            size = QSize(-1, -1);
        }
    }
    if (size.width() <= 0 || size.height() <= 0) {
        bool whole = false;
        const int pageWidth =
            GetStyle(QStringLiteral("#page"), QStringLiteral("max-width"), QString())
                .trimmed()
                .toInt(&whole);
        // The page width counts only if it is a plain whole number of at least 200: "1100" gives
        // 1100 by 350, while "90%" or "150" gives 940 by 350.
        size = QSize(whole && pageWidth >= 200 ? pageWidth : 940, 350);
    }
    const QString file = AddImage(filename, size.width(), size.height());
    if (file.isEmpty())
        return {};
    const TSlideValues v = ReadSlide(*FHtmlIni, FParentSite, slideIdx);
    // A language without a value of its own starts from a copy of the main slide, so its first
    // edit carries over the parts that weren't edited.
    const QString previous = v.Current.isEmpty() ? v.Main : v.Current;
    const qsizetype at = previous.indexOf(kTitleMark);
    // The title mark is written even if the slide was empty before, because GetSlideList
    // recognises a slide by it.
    FHtmlIni->WriteString(kSlider, v.CurrentKey,
                          file + kTitleMark + (at < 0 ? QString() : previous.mid(at + 3)));
    SetModified(true);
    if (FWP)
        FWP->RunJS(kItemNth + QString::number(slideIdx) +
                   QStringLiteral(") > img\").attr(\"src\",") +
                   EncodeJSONString(QStringLiteral("_frame/") + file) + QStringLiteral(");"));
    return file;
}

QString TQxTheme::AddSlide(int slideIdx, const QString &filename, const QString &title,
                           const QString &text)
{
    if (!FHtmlIni || slideIdx <= 0 || !QFileInfo(filename).isFile())
        return {};
    // Imports the picture first, so a failed import leaves the section untouched. It also marks
    // the theme modified, which is why that isn't done again here.
    const QString file = SetSlideFile(slideIdx, filename);
    if (file.isEmpty())
        return file;
    const QString suffix = FParentSite ? FParentSite->ThemeLangSuffix() : QString();
    // Replaces the value SetSlideFile has just written, so a topic or link left under this number
    // isn't taken over by the new slide.
    FHtmlIni->WriteString(kSlider, SlideKey(slideIdx, suffix),
                          file + kTitleMark + EscapeMarks(OneLine(title)) + kTextMark +
                              StoreLines(text));
    if (FWP) {
        // The content is escaped for HTML here and the whole item is then encoded as a JavaScript
        // string; both layers are needed. The item is appended at the end, which fits a slideIdx
        // one past the last slide.
        const QString item =
            QStringLiteral("<div class=\"item\"><img src=\"_frame/") + HTMLEscapeAttr(file) +
            QStringLiteral("\" alt=\"\"><div class=\"carousel-caption\"><h4>") +
            HTMLEscapeText(OneLine(title), QString()) + QStringLiteral("</h4><p>") +
            HTMLEscapeText(TextLines(text), QStringLiteral("<br>")) +
            QStringLiteral("</p></div></div>");
        FWP->RunJS(QStringLiteral("$(\"#main-carousel .carousel-inner\").append(") +
                   EncodeJSONString(item) + QStringLiteral(");"));
    }
    return file;
}

void TQxTheme::SetSlideTitle(int slideIdx, const QString &title)
{
    if (!FHtmlIni || slideIdx <= 0)
        return;
    const TSlideValues v = ReadSlide(*FHtmlIni, FParentSite, slideIdx);
    const QString value = v.Current.isEmpty() ? v.Main : v.Current;
    const QString line = OneLine(title);
    QString updated;
    const qsizetype start = value.indexOf(kTitleMark);
    if (start < 0) {
        updated = value + kTitleMark + EscapeMarks(line);
    } else {
        const qsizetype end = value.indexOf(kTextMark, start + 3);
        // Replaces only what lies between the title mark and the text mark. In a.jpg@/@Old@*@Text
        // the title mark is at 5, so the first 8 characters stay, the new title follows, and the
        // rest is taken over from the text mark on.
        updated =
            value.left(start + 3) + EscapeMarks(line) + (end < 0 ? QString() : value.mid(end));
    }
    FHtmlIni->WriteString(kSlider, v.CurrentKey, updated);
    SetModified(true);
    // The preview gets the line without joiners; they belong to the stored form only.
    if (FWP)
        FWP->RunJS(kItemNth + QString::number(slideIdx) + QStringLiteral(") h4\").text(") +
                   EncodeJSONString(line) + QStringLiteral(");"));
}

void TQxTheme::SetSlideText(int slideIdx, const QString &text)
{
    if (!FHtmlIni || slideIdx <= 0)
        return;
    const TSlideValues v = ReadSlide(*FHtmlIni, FParentSite, slideIdx);
    const QString value = v.Current.isEmpty() ? v.Main : v.Current;
    const qsizetype at = value.indexOf(kTextMark);
    // Without a text mark the text goes in behind the title but ahead of topic and link. Appended
    // at the very end, it would be read as part of the link or topic.
    const QString before = at < 0 ? HeadOf(value) : value.left(at);
    FHtmlIni->WriteString(kSlider, v.CurrentKey,
                          before + kTextMark + StoreLines(text) + TailOf(value));
    SetModified(true);
    if (FWP)
        FWP->RunJS(kItemNth + QString::number(slideIdx) + QStringLiteral(") p\").text(") +
                   EncodeJSONString(text) + QStringLiteral(");"));
}

void TQxTheme::SetSlideTopic(int slideIdx, const QString &topicUID)
{
    if (!FHtmlIni || slideIdx <= 0)
        return;
    const TSlideValues v = ReadSlide(*FHtmlIni, FParentSite, slideIdx);
    const QString value = v.Current.isEmpty() ? v.Main : v.Current;
    // Clearing a topic that isn't there changes nothing, so the write, the modified flag and the
    // reload are skipped.
    if (topicUID.isEmpty() && TopicOf(value).isEmpty())
        return;
    const QString link = LinkOf(value);
    // Rebuilds the value in its fixed order and writes a mark only for a part that has content.
    // The link is read from the old value beforehand and put back behind the new topic.
    FHtmlIni->WriteString(kSlider, v.CurrentKey,
                          HeadOf(value) + (topicUID.isEmpty() ? QString() : kTopicMark + topicUID) +
                              (link.isEmpty() ? QString() : kLinkMark + link));
    SetModified(true);
    if (FWP)
        FWP->Reload();
}

void TQxTheme::SetSlideLink(int slideIdx, const QString &sLink)
{
    if (!FHtmlIni || slideIdx <= 0)
        return;
    const TSlideValues v = ReadSlide(*FHtmlIni, FParentSite, slideIdx);
    const QString value = v.Current.isEmpty() ? v.Main : v.Current;
    if (sLink.isEmpty() && LinkOf(value).isEmpty())
        return;
    // The topic mark is written even if there is no topic, and TopicOf reads the empty stretch
    // between the two marks as none. OneLine is needed because a line break would end the INI
    // value.
    FHtmlIni->WriteString(
        kSlider, v.CurrentKey,
        HeadOf(value) + kTopicMark + TopicOf(value) +
            (sLink.isEmpty() ? QString() : kLinkMark + WithoutMarks(OneLine(sLink))));
    SetModified(true);
    if (FWP)
        FWP->Reload();
}

// Moves slide src to position dst and shifts the slides between them by one. All languages are
// moved alike, otherwise a translation would end up under another slide's number.
void TQxTheme::ChangeSlidePos(int slideIdxSrc, int slideIdxDst)
{
    const int src = slideIdxSrc;
    const int dst = slideIdxDst;
    if (!FHtmlIni || src == dst || src <= 0 || dst <= 0)
        return;
    for (const QString &suffix : LanguageSuffixes(FParentSite)) {
        auto read = [&](int n) { return FHtmlIni->ReadString(kSlider, SlideKey(n, suffix), {}); };
        auto write = [&](int n, const QString &value) {
            FHtmlIni->WriteString(kSlider, SlideKey(n, suffix), value);
        };
        const QString moved = read(src);
        // The direction of copying matters: each value must be read before its key is overwritten.
        // Moving 1 to 3 copies 2 to 1 and 3 to 2, then writes the saved slide to 3; moving 3 to 1
        // copies 2 to 3 and 1 to 2, then writes it to 1.
        if (src < dst) {
            for (int k = src; k < dst; ++k)
                write(k, read(k + 1));
        } else {
            for (int k = src - 1; k >= dst; --k)
                write(k + 1, read(k));
        }
        write(dst, moved);
    }
    SetModified(true);
    if (FWP)
        FWP->RunJS(kItemNth + QString::number(src) + QStringLiteral(")\").") +
                   (dst < src ? QStringLiteral("insertBefore") : QStringLiteral("insertAfter")) +
                   QStringLiteral("(\".carousel-inner > .item:nth-child(") + QString::number(dst) +
                   QStringLiteral(")\");"));
}

void TQxTheme::DelSlide(int slideIdx)
{
    if (!FHtmlIni || slideIdx <= 0)
        return;
    // At least 50 numbers are shifted, even with fewer slides counted, so that keys behind a gap
    // move along as well. With 4 slides and slide 2 deleted, 3 goes to 2, 4 to 3 and so on up to
    // 50 to 49.
    const int last = std::max(GetMaxSlides(), 50);
    for (const QString &suffix : LanguageSuffixes(FParentSite)) {
        for (int k = slideIdx + 1; k <= last; ++k)
            FHtmlIni->WriteString(kSlider, SlideKey(k - 1, suffix),
                                  FHtmlIni->ReadString(kSlider, SlideKey(k, suffix), {}));
        // The last number has no successor to overwrite it and would otherwise keep a duplicate.
        // The key is emptied rather than removed, and GetMaxSlides and GetSlideList both pass over
        // an empty main value.
        FHtmlIni->WriteString(kSlider, SlideKey(last, suffix), QString());
    }
    // The eq selector counts from 0, unlike nth-child in the other scripts, hence the minus one.
    if (FWP)
        FWP->RunJS(QStringLiteral("$(\"#main-carousel .carousel-inner > .item:eq(") +
                   QString::number(slideIdx - 1) + QStringLiteral(")\").remove();"));
    SetModified(true);
}

// Gives each slide picture of the main language a WebP copy beside it. Pictures that fail are
// added to skipped if the caller passed a list; a null pointer just drops that information.
void TQxTheme::ConvertSlides2WebP(QStringList *skipped)
{
    QStringList files;
    GetSlideList(files, false);
    for (const QString &file : std::as_const(files)) {
        if (QCoreApplication::closingDown())
            break;
        const QFileInfo info(FThemeWkDir + file);
        if (!info.isFile())
            continue;
        // An existing copy is left as it is, so repeated runs only convert new pictures. Only the
        // last extension is replaced: top.view.jpg is looked up as top.view.webp.
        if (QFileInfo::exists(info.path() + QLatin1Char('/') + info.completeBaseName() +
                              QStringLiteral(".webp")))
            continue;
        try {
            CreateWebPCopy(info.filePath());
        } catch (const std::exception &) {
            // One broken slide picture leaves the others their twins.
            if (skipped)
                skipped->append(info.filePath());
        }
    }
    if (!files.isEmpty())
        SetModified(true);
}

// Options

static bool ReadSliderBool(TMemIniFile *ini, const char *key, bool def)
{
    return ini ? ini->ReadBool(kSlider, QLatin1String(key), def) : def;
}

// Stores a switch, runs its preview script and marks the theme modified.
static void WriteSliderBool(TQxTheme &theme, const char *key, bool value, const QString &script)
{
    if (!theme.FHtmlIni)
        return;
    theme.FHtmlIni->WriteBool(kSlider, QLatin1String(key), value);
    if (theme.FWP)
        theme.FWP->RunJS(script);
    theme.SetModified(true);
}

// The selector goes into a quoted JavaScript string without escaping, so it must not contain
// double quotes or backslashes. The same holds for AddRemoveClass, and the callers pass fixed
// literals.
static QString ShowHide(const char *selector, bool bShow)
{
    return QStringLiteral("$(\"") + QLatin1String(selector) + QStringLiteral("\").") +
           (bShow ? QStringLiteral("show();") : QStringLiteral("hide();"));
}

static QString AddRemoveClass(const char *selector, const char *cls, bool bAdd)
{
    return QStringLiteral("$(\"") + QLatin1String(selector) + QStringLiteral("\").") +
           (bAdd ? QStringLiteral("addClass(\"") : QStringLiteral("removeClass(\"")) +
           QLatin1String(cls) + QStringLiteral("\");");
}

bool TQxTheme::GetSliderShowCaptions()
{
    return ReadSliderBool(FHtmlIni.get(), "ShowCaptions", true);
}

void TQxTheme::SetSliderShowCaptions(bool bShow)
{
    WriteSliderBool(*this, "ShowCaptions", bShow,
                    ShowHide("#main-carousel .carousel-caption", bShow));
}

bool TQxTheme::GetSliderShowIndicators()
{
    return ReadSliderBool(FHtmlIni.get(), "ShowIndicators", true);
}

void TQxTheme::SetSliderShowIndicators(bool bShow)
{
    WriteSliderBool(*this, "ShowIndicators", bShow,
                    ShowHide("#main-carousel .carousel-indicators", bShow));
}

bool TQxTheme::GetSliderShowNavButtons()
{
    return ReadSliderBool(FHtmlIni.get(), "ShowNavButtons", true);
}

void TQxTheme::SetSliderShowNavButtons(bool bShow)
{
    WriteSliderBool(*this, "ShowNavButtons", bShow,
                    ShowHide("#main-carousel .carousel-control", bShow));
}

bool TQxTheme::GetSliderHideCaptionsOnPhones()
{
    return ReadSliderBool(FHtmlIni.get(), "HideCaptionsOnPhones", true);
}

void TQxTheme::SetSliderHideCaptionsOnPhones(bool bShow)
{
    // The parameter name reads the other way round: true adds the hidden-phone class and so hides
    // the captions on phones. SetSliderHideOnPhones does the same for the whole carousel.
    WriteSliderBool(*this, "HideCaptionsOnPhones", bShow,
                    AddRemoveClass("#main-carousel .carousel-caption", "hidden-phone", bShow));
}

bool TQxTheme::GetSliderHideOnPhones()
{
    return ReadSliderBool(FHtmlIni.get(), "HideOnPhones", false);
}

void TQxTheme::SetSliderHideOnPhones(bool bShow)
{
    WriteSliderBool(*this, "HideOnPhones", bShow,
                    AddRemoveClass("#main-carousel", "hidden-phone", bShow));
}

bool TQxTheme::GetSliderCenterCaptions()
{
    return ReadSliderBool(FHtmlIni.get(), "CenterCaptions", false);
}

void TQxTheme::SetSliderCenterCaptions(bool bCenter)
{
    WriteSliderBool(*this, "CenterCaptions", bCenter,
                    AddRemoveClass(".carousel-caption", "txt-center", bCenter));
}

QString TQxTheme::GetSliderTransition()
{
    return GetHtmlPropValue(kSlider, QStringLiteral("Transition"), QString());
}

void TQxTheme::SetSliderTransition(const QString &transition)
{
    if (!FHtmlIni)
        return;
    FHtmlIni->WriteString(kSlider, QStringLiteral("Transition"), transition);
    if (FWP)
        FWP->RunJS(QStringLiteral("$(\"#main-carousel > .carousel-inner\").") +
                   (transition == QLatin1String("fade") ? QStringLiteral("addClass")
                                                        : QStringLiteral("removeClass")) +
                   QStringLiteral("(\"fade-trans\")"));
    SetModified(true);
}

QString TQxTheme::GetSliderZoomEffect()
{
    // A transition rules out the zoom, so the effect reads as empty while one is set. The stored
    // ZoomEffect stays in the section and takes effect again once the transition is cleared.
    if (!GetSliderTransition().isEmpty())
        return {};
    return GetHtmlPropValue(kSlider, QStringLiteral("ZoomEffect"), QStringLiteral("zoom-out"));
}

void TQxTheme::SetSliderZoomEffect(const QString &sliderZoomEffect)
{
    // Compares with the effective value, not the stored one: while a transition is set, passing an
    // empty string changes nothing.
    if (!FHtmlIni || sliderZoomEffect == GetSliderZoomEffect())
        return;
    FHtmlIni->WriteString(kSlider, QStringLiteral("ZoomEffect"), sliderZoomEffect);
    SetModified(true);
}

int TQxTheme::GetSliderPageMode()
{
    if (!FHtmlIni)
        return 0;
    // A negative mode means the key isn't set, and the HomePageOnly switch then decides: true or
    // absent gives 0, false gives 1. Storing a negative mode therefore has the same effect as
    // storing none.
    const int mode = FHtmlIni->ReadInteger(kSlider, QStringLiteral("PageMode"), -1);
    if (mode >= 0)
        return mode;
    return FHtmlIni->ReadBool(kSlider, QStringLiteral("HomePageOnly"), true) ? 0 : 1;
}

void TQxTheme::SetSliderPageMode(int sMode)
{
    if (!FHtmlIni)
        return;
    FHtmlIni->WriteInteger(kSlider, QStringLiteral("PageMode"), sMode);
    if (FWP)
        FWP->Reload();
    SetModified(true);
}

int TQxTheme::GetSliderInterval()
{
    return FHtmlIni ? FHtmlIni->ReadInteger(kSlider, QStringLiteral("Interval"), 5000) : 5000;
}

void TQxTheme::SetSliderInterval(int iInterval)
{
    if (!FHtmlIni)
        return;
    // The options dialog sets the transition right after, which marks the theme modified.
    FHtmlIni->WriteInteger(kSlider, QStringLiteral("Interval"), iInterval);
    if (FWP)
        FWP->Reload();
}

// Markup

QString TQxTheme::GetCarouselHtml(const QString &mode, QString &JSCode, const QString &topicUID,
                                  bool noLink)
{
    // Cleared before the first return, so a caller that gets no markup gets no script either.
    JSCode.clear();
    QStringList list;
    // File, topic and link of a slide come from this main-language list; title and text are
    // fetched further down for the current language.
    GetSlideList(list, true);
    if (list.isEmpty())
        return {};
    const bool design = mode == QLatin1String("design");
    const bool showCaptions = GetSliderShowCaptions();
    const bool showIndicators = GetSliderShowIndicators();
    const bool showNav = GetSliderShowNavButtons();
    const bool hideCaptionsOnPhones = GetSliderHideCaptionsOnPhones();
    const bool centerCaptions = GetSliderCenterCaptions();
    const int interval = GetSliderInterval();
    const int pageMode = GetSliderPageMode();
    const bool hideOnPhones = GetSliderHideOnPhones();
    const QString transition = GetSliderTransition();
    const QString zoom = GetSliderZoomEffect();
    const bool generatingDesign = FParentSite && FParentSite->ThemeGeneratingDesign();
    const bool useWebP = FParentSite && FParentSite->SiteUseWebP();
    const QString output = GetDirOutput();

    QString H = QStringLiteral("<div id=\"main-carousel\" class=\"carousel slide") +
                (hideOnPhones ? QStringLiteral(" hidden-phone") : QString()) +
                QStringLiteral("\">");
    // The design preview gets indicators, captions and buttons even when they are switched off,
    // because the option setters only show or hide elements that are already on the page. The
    // script at the end hides those that are off.
    if (showIndicators || design) {
        H += QStringLiteral("<ol class=\"carousel-indicators\">");
        for (int i = 0; i < list.size(); ++i)
            H += QStringLiteral("<li data-target=\"#main-carousel\" data-slide-to=\"") +
                 QString::number(i) + QStringLiteral("\" class=\"active\"><!----></li>");
        H += QStringLiteral("</ol>");
    }
    H += QStringLiteral("<div class=\"carousel-inner") +
         (transition == QLatin1String("fade") ? QStringLiteral(" fade-trans") : QString()) +
         QStringLiteral("\">");

    // With noLink only the slide that links to this topic is shown, without its link. If there is
    // none, k is -1, no slide number matches and the result is empty.
    const int k = noLink ? HasSlideLink(topicUID) : 0;
    int j = 0;
    QString INIT;
    for (int i = 0; i < list.size(); ++i) {
        const int n = i + 1;
        if (noLink && n != k)
            continue;
        const QString value = ListValue(list.at(i));
        const QString T = TopicOf(value);
        // In page mode 2 a topic page shows just the slides assigned to that topic. Without a
        // topicUID all slides pass.
        if (pageMode == 2 && !topicUID.isEmpty() && T != topicUID)
            continue;
        // Counts the slides actually put out, whereas i and n keep the position in the list. The
        // navigation, the script and the active slide depend on this count.
        ++j;
        const QString F = value.left(value.indexOf(kTitleMark));
        const QString title = GetSlideTitle(n);
        const QString text = GetSlideText(n);
        const QString alt = HTMLEscapeAttr(title);
        const QString src = HTMLEscapeAttr(F);

        QString PRE;
        QString POST;
        const QFileInfo picture(F);
        const QString webp = picture.completeBaseName() + QStringLiteral(".webp");
        // The copy must exist in the output folder, because a browser that picks a source doesn't
        // fall back to the next one when the file fails to load. The output path is joined without
        // a separator, so it has to end with one.
        if (!generatingDesign && useWebP && !output.isEmpty() && QFileInfo::exists(output + webp)) {
            PRE = QStringLiteral("<picture><source type=\"image/webp\" srcset=\"_frame/") +
                  HTMLEscapeAttr(webp) + QStringLiteral("\"><source type=\"image/") +
                  HTMLEscapeAttr(picture.suffix().toLower()) +
                  QStringLiteral("\" srcset=\"_frame/") + src + QStringLiteral("\">");
            POST = QStringLiteral("</picture>");
        }
        const QString link = LinkOf(value);
        if (!noLink && !link.isEmpty()) {
            // The stored tag is rebuilt from what a parser reads in it, and again after the
            // page conversion, which rewrites addresses and text of its own: whatever either
            // held, the page gets one link start tag with a plain address and no handler.
            QString anchor = SafeAnchorStartTag(link);
            if (!anchor.isEmpty() && !generatingDesign && FParentSite) {
                FParentSite->ThemeHtml2PPHtml(anchor);
                anchor = SafeAnchorStartTag(anchor);
            }
            if (!anchor.isEmpty()) {
                // The link start tag goes in front of the picture element and its end tag behind
                // it, so the elements close in the reverse order of their opening.
                PRE = anchor + PRE;
                POST += QStringLiteral("</a>");
            }
        }
        // Without a topicUID slide 1 is active. With one, it is the first slide put out, provided
        // its topic matches or noLink chose it: in page mode 2, if only slide 3 belongs to the
        // topic, slide 3 has j = 1 and starts active.
        const bool active = (i == 0 && topicUID.isEmpty()) ||
                            (!topicUID.isEmpty() && j == 1 && (noLink || T == topicUID));
        H += QStringLiteral("<div class=\"") + (active ? QStringLiteral("active ") : QString()) +
             QStringLiteral("item\">") + PRE + QStringLiteral("<img src=\"_frame/") + src +
             QStringLiteral("\" alt=\"") + alt + QStringLiteral("\">") + POST;
        // Titles and texts are plain text: the preview sets them with .text().
        if (design || (showCaptions && (!title.isEmpty() || !text.isEmpty())))
            H += QStringLiteral("<div class=\"carousel-caption") +
                 (hideCaptionsOnPhones ? QStringLiteral(" hidden-phone") : QString()) +
                 (centerCaptions ? QStringLiteral(" txt-center") : QString()) +
                 QStringLiteral("\"><h4>") + HTMLEscapeText(title, QString()) +
                 QStringLiteral("</h4><p>") + HTMLEscapeText(text, QStringLiteral("<br>")) +
                 QStringLiteral("</p></div>");
        H += QStringLiteral("</div>");
        // Prepares a temporary copy of the first picture, faint and, for zoom-out, enlarged to
        // 1.1, as the starting point of the opening effect. It is used below only if the carousel
        // gets a script.
        if (i == 0 && transition.isEmpty() && !zoom.isEmpty())
            INIT =
                QStringLiteral("<div class=\"active item\" id=\"initcitem\" "
                               "style=\"opacity:0.3;transform:scale(") +
                (zoom == QLatin1String("zoom-out") ? QStringLiteral("1.1") : QStringLiteral("1")) +
                QStringLiteral(");\"><img src=\"_frame/") + src + QStringLiteral("\" alt=\"") +
                alt + QStringLiteral("\"></div>");
    }
    QString controls;
    if (design || (showNav && j > 1))
        controls = QStringLiteral(
            "<a class=\"carousel-control left\" href=\"#main-carousel\" data-slide=\"prev\">"
            "&lsaquo;</a><a class=\"carousel-control right\" href=\"#main-carousel\" "
            "data-slide=\"next\">&rsaquo;</a>");
    H += QStringLiteral("</div>") + controls + QStringLiteral("</div>");

    // All slides were filtered out, so the empty frame built so far is discarded.
    if (j == 0)
        return {};
    // A single slide outside the design preview has nothing to rotate, so it is returned without
    // any script.
    if (j > 1 || design) {
        JSCode = QStringLiteral("$(\"#main-carousel\").carousel({interval:") +
                 QString::number(interval) + QStringLiteral("});");
        if (!INIT.isEmpty()) {
            static const QString firstActive = QStringLiteral("<div class=\"active item\">");
            const qsizetype at = H.indexOf(firstActive);
            // The copy becomes the active item and the real first slide loses that class, since
            // only one item may be active. The search text must match the opening tag built in the
            // loop character for character.
            if (at >= 0)
                H.replace(at, firstActive.size(), INIT + QStringLiteral("<div class=\"item\">"));
            // Advancing once moves from the copy to the real first slide and so plays the opening
            // effect. The copy is removed after 700 ms, which keeps it out of the rotation and
            // makes item positions agree with slide numbers again.
            JSCode += QStringLiteral("$(\"#main-carousel\").carousel(\"next\");"
                                     "setTimeout(()=>{$(\"#initcitem\").remove();},700);");
        }
        if (design) {
            if (list.size() < 2 || !showNav)
                JSCode += QStringLiteral("$(\"#main-carousel .carousel-control\").hide();");
            if (list.size() < 2 || !showIndicators)
                JSCode += QStringLiteral("$(\"#main-carousel .carousel-indicators\").hide();");
            if (!showCaptions)
                JSCode += QStringLiteral("$(\"#main-carousel .carousel-caption\").hide();");
        } else if (mode == QLatin1String("publish")) {
            // Swiping right goes back and swiping left goes forward. The handlers are added for
            // published pages only, and these pages must load a script that provides swiperight
            // and swipeleft, as jQuery itself doesn't.
            JSCode +=
                QStringLiteral("$(\"#main-carousel\").swiperight(function(){$(\"#main-carousel\")."
                               "carousel('prev');});$(\"#main-carousel\").swipeleft(function(){"
                               "$(\"#main-carousel\").carousel('next');});");
        }
    }
    return H;
}
