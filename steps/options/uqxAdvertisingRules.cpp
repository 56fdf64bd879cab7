/*
 * Converts between the list indexes that controls hold and the words that settings store, and
 * builds the choices and texts the pages show. IndexOf and WordOf do the conversion through
 * constant word tables, and both fall back to the first entry. AdConfWrites turns one snapshot of
 * the controls into an ordered list of writes and leaves storing them to its caller. No function
 * keeps state between calls.
 */
#include "steps/options/uqxAdvertisingRules.h"

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace {

// The match is case-sensitive, and a miss gives 0 rather than -1, so the result is a valid index:
// "text" gives 1 in kTypes, "Text" gives 0.
template <size_t N>
int IndexOf(const std::array<QStringView, N> &words, const QString &word)
{
    for (size_t i = 0; i < N; ++i)
        if (word == words[i])
            return int(i);
    return 0;
}

// An index outside the table, -1 included, gives the same entry IndexOf falls back to.
template <size_t N>
QString WordOf(const std::array<QStringView, N> &words, int index)
{
    return (index >= 0 && size_t(index) < N ? words[size_t(index)] : words[0]).toString();
}

// A word's place in its array is its list index, so reordering changes what an index means, and
// the first entry doubles as the fallback.
constexpr std::array<QStringView, 3> kTypes = {u"auto", u"text", u"image"};
constexpr std::array<QStringView, 3> kPositions = {u"auto", u"header", u"sides"};
constexpr std::array<QStringView, 3> kProviders = {u"zanvo", u"adsense", u"other"};
constexpr std::array<QStringView, 3> kFormats = {u"banner468", u"square200", u"skyscraper160"};

// Both ends are included when their distance is a multiple of 20: 200 to 780 gives 30 entries.
QStringList Widths(int from, int to)
{
    QStringList widths;
    for (int w = from; w <= to; w += 20)
        widths << QString::number(w) + u"px"_s;
    return widths;
}

} // namespace

const QString kMakersAdSensePubId = u"pub-0000000000000000"_s;

int AdTypeIndex(const QString &word) { return IndexOf(kTypes, word); }
QString AdTypeWord(int index) { return WordOf(kTypes, index); }
int AdPositionIndex(const QString &word) { return IndexOf(kPositions, word); }
QString AdPositionWord(int index) { return WordOf(kPositions, index); }
int AdProviderIndex(const QString &word) { return IndexOf(kProviders, word); }
QString AdProviderWord(int index) { return WordOf(kProviders, index); }

QString AdFormatKey(int format)
{
    // Unlike WordOf, a bad index gives an empty key here, not the first format.
    return format >= 0 && size_t(format) < kFormats.size() ? kFormats[size_t(format)].toString()
                                                           : QString();
}

std::vector<TAdWrite> AdConfWrites(const TAdControls &c, const QString &makersPubId)
{
    std::vector<TAdWrite> writes = {
        {TAdKey::MakerType, AdTypeWord(c.MakerType)},
        {TAdKey::MakerPosition, AdPositionWord(c.MakerPosition)},
        {TAdKey::MakerPreview, c.MakerPreview ? u"1"_s : u"0"_s},
    };
    // Blanks and case are ignored in the comparison only. On a match the list holds no
    // AdSensePubId entry at all, rather than one with an empty value.
    if (c.PubId.trimmed().compare(makersPubId, Qt::CaseInsensitive) != 0)
        writes.push_back({TAdKey::AdSensePubId, c.PubId});
    writes.push_back({TAdKey::AdSenseType, AdTypeWord(c.AdSenseType)});
    writes.push_back({TAdKey::AdSensePosition, AdPositionWord(c.AdSensePosition)});
    writes.push_back({TAdKey::OtherPosition, AdPositionWord(c.OtherPosition)});
    return writes;
}

QStringList TopBannerStyles()
{
    return {u"alert-success"_s, u"alert-info"_s, u"alert-warning"_s, u"alert-danger"_s};
}

QColor TopBannerStyleColor(int index)
{
    // Runs parallel to TopBannerStyles, so both must change together, along with the bound 4
    // below; index 2 is "alert-warning" and "#fcf8e3". Outside the range the colour is an invalid
    // QColor.
    static const char *const colours[] = {"#dff0d8", "#d9edf7", "#fcf8e3", "#f2dede"};
    return index >= 0 && index < 4 ? QColor(QLatin1StringView(colours[index])) : QColor();
}

QStringList TopBannerTextSizes()
{
    QStringList sizes;
    for (int size = 140; size >= 50; size -= 10)
        sizes << QString::number(size) + u'%';
    return sizes;
}

QStringList SubscribeImgWidths() { return Widths(200, 780); }
QStringList SubscribeMaxWidths() { return Widths(500, 780); }

QString SubscribeTriggerModeToStore(bool delay) { return delay ? u"delay"_s : QString(); }
bool SubscribeTriggerIsDelay(const QString &stored) { return stored == u"delay"; }
QString SubscribeFrequencyModeToStore(bool days) { return days ? u"days"_s : QString(); }
bool SubscribeFrequencyIsDays(const QString &stored) { return stored == u"days"; }

QString StepNumberText(const QString &text, int delta, int min, int max)
{
    bool ok = false;
    const int typed = text.trimmed().toInt(&ok);
    // Clamping before the step makes it count from the nearest limit: with max 100, a typed 999
    // and delta -1 give 99. Text that is no number gives min itself, without delta.
    const int from = ok ? std::clamp(typed, min, max) : min;
    return QString::number(ok ? std::clamp(from + delta, min, max) : min);
}

QString SubscribeIntroText(const QString &serviceText)
{
    QString text = serviceText;
    // The lengths 7 and 8 below are those of the searched texts. "I-Services" becomes "services",
    // as the replacement is lower case.
    const qsizetype at = text.indexOf(u"i-servi"_s, 0, Qt::CaseInsensitive);
    if (at >= 0)
        text.replace(at, 7, u"servi"_s);
    const qsizetype br = text.indexOf(u"<br><br>"_s);
    if (br >= 0)
        text.replace(br, 8, u"<br>"_s);
    return text;
}
