#pragma once

#include <QString>
#include <QStringList>

// The logic of the animation catalogue dialog, without its window: the categories, the newest
// animations read from the catalogue's page, the list of recently used animations and the
// gallery page that shows them.

// The categories of the dialog, translated, in their order: the catalogue's newest animations,
// then the recently used ones.
enum TQxLottieCategory { lcNewest = 0, lcRecent = 1 };
QStringList LottieCategoryTexts();

// The animation shown when nothing was used yet.
extern const QString kLottieSampleAddress;

// The address of the catalogue's page of recent animations: [General] "lottie-recent" of the
// maker-provided settings, else our default.
QString LottieRecentPageAddress();
// The catalogue's home page, as the "More animations..." message links it.
QString LottieCatalogueHome();

// An animation address the gallery takes from the catalogue's page: an https address with a host
// whose path ends with ".lottie" (any case), without query or fragment.
bool IsCatalogueLottieAddress(const QString &address);

// An address the recent list may hold: an https address with a host whose path ends with
// ".lottie" or ".json" (any case), as the animation box takes them.
bool IsUsableLottieAddress(const QString &address);

// The animation addresses of a catalogue page's text: the "lottieSource" values that
// IsCatalogueLottieAddress takes, in page order, each once.
QStringList ExtractNewestLottieFiles(const QString &pageText);

// Fetches the catalogue's page as text (https only, its certificate checked, `timeoutMs` for the
// whole request, at most kLottiePageMaxBytes) and extracts its animations; empty when the page cannot be had or lists none.
QStringList FetchNewestLottieFiles(const QString &pageAddress, int timeoutMs = 10000);

// The largest page read for animations, in bytes; a larger one counts as no page.
inline constexpr qint64 kLottiePageMaxBytes = 4 * 1024 * 1024;

// The recently used animations of the list file, one per line, those IsUsableLottieAddress
// refuses left out (the file may have been edited by hand). When the
// file is missing it is written with the sample address, which is then the list.
QStringList ReadRecentLottieFiles(const QString &fileName);

// The gallery page of the animations: each address HTML-escaped, played by the player script at
// playerAddress (relative to the page's base). A click frames the animation and raises an alert
// with its address.
QString MakeLottieGallery(const QStringList &files, const QString &playerAddress);
