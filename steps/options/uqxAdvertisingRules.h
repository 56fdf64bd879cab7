#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

#include <vector>

// The rules of the advertising and subscription pop-up pages that need no window: the words the
// lists store, the ad settings one change writes, and the pop-up's modes, lists and number boxes.

// Ad types "auto", "text", "image" and positions "auto", "header", "sides" by list index; a word
// the lists do not know loads as the first entry ("Automatic").
int AdTypeIndex(const QString &word);
QString AdTypeWord(int index);
int AdPositionIndex(const QString &word);
QString AdPositionWord(int index);
// The providers "zanvo", "adsense", "other" by radio index; an unknown word loads as the maker's.
int AdProviderIndex(const QString &word);
QString AdProviderWord(int index);
// The other provider's format keys by index: "banner468", "square200", "skyscraper160"; empty
// outside them.
QString AdFormatKey(int format);

// The publisher id of the maker's own ad service: a site never stores it as its owner's id.
extern const QString kMakersAdSensePubId;

// One write of the ad settings: which setting, and its stored text ("1" or "0" for the preview).
enum class TAdKey {
    MakerType,
    MakerPosition,
    MakerPreview,
    AdSensePubId,
    AdSenseType,
    AdSensePosition,
    OtherPosition,
};
struct TAdWrite
{
    TAdKey Key;
    QString Value;
    bool operator==(const TAdWrite &) const = default;
};
// What the ad controls show, as list indexes and texts.
struct TAdControls
{
    int MakerType = 0, MakerPosition = 0;
    bool MakerPreview = false;
    QString PubId;
    int AdSenseType = 0, AdSensePosition = 0, OtherPosition = 0;
};
// A change of any ad control writes every one of them again from the controls, in this order:
// the maker's type, position and preview, the AdSense id, type and position, the other
// provider's position. The id goes as typed, and not at all when it is the maker's own.
std::vector<TAdWrite> AdConfWrites(const TAdControls &controls, const QString &makersPubId);

// The top banner's styles and the background each is drawn on in its list.
QStringList TopBannerStyles();
QColor TopBannerStyleColor(int index);
// Its text sizes, "140%" down to "50%".
QStringList TopBannerTextSizes();

// The pop-up's width lists: the picture's "200px" to "780px", the window's "500px" to "780px",
// in steps of 20.
QStringList SubscribeImgWidths();
QStringList SubscribeMaxWidths();
// The trigger and frequency modes as stored: "delay" or empty (after scrolling), "days" or empty
// (every visit); a stored mode other than these words loads as the empty one.
QString SubscribeTriggerModeToStore(bool delay);
bool SubscribeTriggerIsDelay(const QString &stored);
QString SubscribeFrequencyModeToStore(bool days);
bool SubscribeFrequencyIsDays(const QString &stored);
// An up-down's step on a number box: the typed number plus delta, kept within min and max; a
// text that is no number starts from min.
QString StepNumberText(const QString &text, int delta, int min, int max);
// The mailing-list service's text as the pop-up page introduces it: its first "i-servi" (any
// case) reads "servi", its first "<br><br>" one "<br>".
QString SubscribeIntroText(const QString &serviceText);
