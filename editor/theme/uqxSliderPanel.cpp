// The rules of the theme editor's slide lists that need no control: the carousel script of a
// row, the selection after a deletion, the page mode, the slider options' storing and the
// thumbnails kept between paintings.

#include "editor/theme/uqxSliderPanel.h"

#include "SharedUni/sNKGR32Bitmap.h"
#include "SharedUni/sNKGR32Drawing.h"
#include "SharedUni/sNKGR32Files.h"
#include "SharedUni/sNKGR32Operations.h"
#include "SharedUni/sNKUtilsOS.h"
#include "locale/uqxTranslate.h"
#include "theme/uqxTheme.h"

#include <QFileInfo>

#include <algorithm>
#include <exception>
#include <limits>

using namespace Qt::StringLiterals;

QString SlideCarouselScript(int row)
{
    return u"$(\".carousel\").carousel("_s + QString::number(std::max(row, 0)) + u");"_s;
}

int RowAfterSlideDeletion(int deletedRow, int remaining)
{
    if (remaining <= 0)
        return -1;
    return std::clamp(deletedRow - 1, 0, remaining - 1);
}

int SliderPageModeOf(bool allPages, bool topic)
{
    if (allPages)
        return 1;
    return topic ? 2 : 0;
}

QString SlideUnlinkHint(const QString &linkHint)
{
    return _("Delete") + u" ("_s + LowerFirstChar(linkHint) + u')';
}

bool ApplySliderOptions(TQxTheme &theme, const TQxSliderOptionsChoice &answer)
{
    if (!answer.OK)
        return false;
    if (answer.IntervalMs && *answer.IntervalMs > 0)
        theme.SetSliderInterval(*answer.IntervalMs);
    if (answer.ZoomEffect)
        theme.SetSliderZoomEffect(*answer.ZoomEffect);
    theme.SetSliderTransition(answer.Transition);
    return true;
}

// Thumbnails

QImage TQxSlideThumbnails::Thumbnail(const QString &fileName, int height, QRgb background)
{
    const QFileInfo info(fileName);
    if (height <= 0 || !info.isFile())
        return {};
    const QDateTime modified = info.lastModified();
    auto at = std::find_if(FEntries.begin(), FEntries.end(), [&](const TEntry &entry) {
        return entry.FileName == fileName && entry.Height == height;
    });
    // A picture replaced under the same name (a slide changed in place) is read again.
    if (at != FEntries.end() && (at->Modified != modified || at->Size != info.size())) {
        FEntries.erase(at);
        at = FEntries.end();
    }
    if (at == FEntries.end()) {
        TEntry entry;
        entry.FileName = fileName;
        entry.Modified = modified;
        entry.Size = info.size();
        entry.Height = height;
        ++FLoads;
        TBitmap32 bitmap;
        try {
            LoadPictureFile(bitmap, fileName);
        } catch (const std::exception &) {
            // Kept as no picture: a broken file is not decoded again at every painting.
            bitmap = TBitmap32();
        }
        if (!bitmap.Empty()) {
            ResizeBitmapToFit(bitmap, std::numeric_limits<int>::max() / 2, height,
                              u"TDraftResampler"_s);
            entry.Scaled = bitmap.ToImage();
        }
        if (FEntries.size() >= kCapacity)
            FEntries.removeFirst();
        FEntries.append(std::move(entry));
        at = FEntries.end() - 1;
    } else if (at != FEntries.end() - 1) {
        // The most recently used goes last, so that the oldest is the first to go.
        TEntry used = std::move(*at);
        FEntries.erase(at);
        FEntries.append(std::move(used));
        at = FEntries.end() - 1;
    }
    if (at->Scaled.isNull())
        return {};
    for (const auto &[color, image] : std::as_const(at->Blended)) {
        if (color == background)
            return image;
    }
    TBitmap32 bitmap = TBitmap32::FromImage(at->Scaled);
    BlendBitmapOnColor(
        bitmap, TColor(qRed(background) | qGreen(background) << 8 | qBlue(background) << 16));
    const QImage blended = bitmap.ToImage();
    // A row is drawn on the window colour or on the highlight colour: two are enough.
    if (at->Blended.size() >= 2)
        at->Blended.removeFirst();
    at->Blended.append({background, blended});
    return blended;
}
