#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class TQxTopic;
class TXMLTag;

// The handlers that show a change of the paragraph's background in the design page.
enum class TQxBkgCaller {
    Picture,    // a background picture chosen
    Video,      // a background video chosen
    Colors,     // the gradient colours
    ColorEntry, // "Color" chosen in the background list
    Option,     // blur, text in black, parallax
    FullHeight, // full height
    TopText,    // content on top
};

// What the refresh of one handler does after the paragraph is rendered again and replaced.
struct TQxBkgRefreshVariant
{
    // The paragraph is rendered without its entrance effect, so that it shows at once.
    bool inPlace = true;
    // The rows are laid out again in every case (else only when the paragraph has no object).
    bool objectAndRows = true;
    // The background controls are enabled to fit, and a folding title is wired again.
    bool enablers = false;
    bool folding = true;
};

TQxBkgRefreshVariant BkgRefreshVariant(TQxBkgCaller caller);

// The script that puts the rendered paragraph "{VALUE}" in place of the paragraph "{PARA}" of
// the uid; a paragraph shown beside its picture sits in an outer element of its own (id: the uid
// + "_container"), which goes as a whole since the new HTML brings its own. The id reaches the
// page as a JSON literal.
QString BkgReplaceScript(const QString &uid);

// Full height of the first paragraph of a page without frame and navigation: the page's top bar
// leaves the flow while the paragraph fills the window.
QString TopBarPositionScript(bool fullHeight);
// After a change of full height: the toolbars of full-height paragraphs centred (when on), then
// the page scrolled to the paragraph "{PARA}".
QString FullHeightScrollScript(bool fullHeight);

// The paragraphs that share the "no margin" value of brick: the following ones, then the
// preceding ones, each walk ending at the first paragraph of full width (12) or at the end.
QList<TXMLTag *> NoMarginNeighbours(TQxTopic &topic, TXMLTag *brick);

// The picture viewers of the page: picture n of the thumbnails or of the slider of the
// paragraph uid, and the thumbnails shown anew after a change of presentation.
QString MpvShowPicScript(const QString &uid, int n);
QString CarouselScript(const QString &uid, int n);
QString MpvFilterThumbsScript(const QString &uid);

// The style rules of one ribbon colour ("#" + six hex digits) in the page: one style element per
// colour, made once, its text replaced each time.
QString RibbonColorStyleScript(const QString &color, const QString &css);

// The five grid presentations of a catalogue's pictures, grid being the translated "Grid".
QStringList GridPresetEntries(const QString &grid);

// A text on the clipboard that names an animation file: ending in ".json" or ".lottie" (any
// case) and holding "lottie" (exact case).
bool IsAnimationAddress(const QString &text);
