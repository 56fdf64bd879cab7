#pragma once

#include <QFont>
#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>

class TQxSite;
class TQxTopic;

// The watermark tool: a text drawn into the pictures of a topic or of the whole site, into their
// 768, 1024 and 1600 pixel variants. The smaller variants (thumbnails, 480 pixels) and the
// imported source stay clean, so that a picture imported again is clean too.

// The variant a picture must have to be offered, which the preview shows.
inline constexpr int kWatermarkMinWidth = 768;
// The variants that receive the watermark, in the order they are written.
inline constexpr int kWatermarkSizes[] = {768, 1024, 1600};
// The entries of the size list: "1" to "15".
inline constexpr int kWatermarkSizeCount = 15;

// The entries of the position list, in its order.
enum TQxWatermarkPosition : int {
    wmpTopLeft,
    wmpTopCentered,
    wmpTopRight,
    wmpBottomLeft,
    wmpBottomCentered,
    wmpBottomRight,
};
// Their captions, untranslated (N_), in the list's order.
QStringList WatermarkPositionCaptions();
// The horizontal offset means nothing for a centred watermark.
bool WatermarkUsesDx(int position);

// The tool's settings as the site stores them; read clamped to the controls' ranges.
struct TQxWatermarkSettings
{
    QString Text;
    // The font's name; empty for the tool's own font.
    QString Font;
    int Size = 9;
    int Position = wmpBottomRight;
    int Dx = 0;
    int Dy = 0;
    int Opacity = 60;

    static TQxWatermarkSettings Read(const TQxSite &site);
    // Marks the site modified.
    void Write(TQxSite &site) const;
    bool operator==(const TQxWatermarkSettings &) const = default;
};

// The uids to watermark. For a topic: the pictures of the picture objects of its paragraphs, the
// main one and each language's own, in the order found and each uid once; without a topic,
// every picture of the site's media library. Pictures marked watermarked, and those without a
// 768 pixel JPEG or PNG variant, are left out.
QStringList CollectWatermarkMedia(TQxSite &site, TQxTopic *topic);

// The font the watermark is drawn with: the font of that name when it is installed (a name may
// end with one of the family's styles: "DejaVu Sans Bold"); otherwise "Impact", and when that is
// missing too the system's interface font in bold.
QFont WatermarkFont(const QString &name);
// The name is an installed font family.
bool IsWatermarkFontInstalled(const QString &name);

// The text's height in pixels: the picture's shorter side x (size entry + 3) / 100, rounded,
// at least 1 (3 % for "1" up to 17 % for "15").
int WatermarkFontHeight(QSize picture, int sizeIndex);
// The watermark's layer: the text's extent + 20 pixels wide and + 2 pixels high, transparent,
// the text in black at (12, 7) under the text in white at (10, 5), blurred by a Gaussian blur of
// radius height / 150 (at least 1). Empty for an empty text.
QImage RenderWatermarkLayer(const QString &text, const QFont &font, int fontHeight);
// Where the layer's top-left corner lies in the picture; margin keeps a bottom watermark off the
// picture's lower edge (half the height of the dialog's own font). The layer may start outside
// the picture when it is larger than the picture.
QPoint PlaceWatermark(QSize picture, QSize layer, int position, int dx, int dy, int margin);
// The picture with the layer blended over it at that place, faded by the opacity (0 to 255).
QImage ComposeWatermark(const QImage &picture, const QImage &layer, QPoint at, int opacity);
// All of the above for one picture at its own size.
QImage WatermarkImage(const QImage &picture, const TQxWatermarkSettings &settings,
                      const QFont &font, int margin);

// Writes the watermark into the pictures of a run. Each picture is done whole or not at all:
// its variants (and their WebP twins) are read, drawn and snapshotted for the undo of an
// unsaved site before the first is written; a variant that cannot be read, snapshotted or
// written leaves every variant of its picture as it was. Every write replaces its file
// atomically. Only a picture whose variants were all written is marked watermarked, and a uid
// listed twice is drawn once.
class TQxWatermarkRun
{
public:
    TQxWatermarkRun(TQxSite &site, const TQxWatermarkSettings &settings, const QFont &font,
                    int margin);

    // Called before each picture with its index; the dialog shows its progress and lets the
    // window breathe.
    std::function<void(int index)> FOnPicture;

    // Watermarks the pictures; the site is marked modified in every case. Returns the failures,
    // one line per picture, for the user.
    QStringList Run(const QStringList &uids);
    // One picture; the reason of a failure in failure.
    bool WatermarkMedia(const QString &uid, QString &failure);

    int Written() const { return FWritten; }

private:
    TQxSite &FSite;
    TQxWatermarkSettings FSettings;
    QFont FFont;
    int FMargin;
    int FWritten = 0;
};

// The message that lists a run's failures; empty without failures.
QString WatermarkFailureMessage(const QStringList &failures);
