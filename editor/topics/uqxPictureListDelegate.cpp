/*
 * Paints one entry of a file list as a small picture with the path and the file name beside it.
 * paint asks Thumbnail for the picture, which looks for the cached file named by ThumbnailFile
 * before it decodes the original. A file that gives no picture is still drawn with its text.
 */
#include "editor/topics/uqxPictureListDelegate.h"

#include "SharedUni/sNKGR32Bitmap.h"
#include "SharedUni/sNKGR32Drawing.h"
#include "SharedUni/sNKGR32Files.h"
#include "SharedUni/sNKGR32Operations.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsNames.h"
#include "SharedUni/sNKUtilsOS.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

TColor ToTColor(const QColor &color)
{
    // Red goes into the lowest byte and blue into the third: red 255, green 128, blue 0 gives 255
    // + 128 * 256 = 33023.
    return TColor(color.red() | (color.green() << 8) | (color.blue() << 16));
}

// The picture of the file at most side x side, or a null image: the cached thumbnail, the media
// picture of audio and video files, else a new thumbnail (cached when it can be written).
QImage Thumbnail(const QString &fileName, int side, const QColor &background)
{
    const QString cached = TQxPictureListDelegate::ThumbnailFile(fileName);
    if (QFileInfo::exists(cached)) {
        // A cached file that cannot be read does not end the search; the thumbnail is then made
        // again from the original.
        QImage image(cached);
        if (!image.isNull())
            return image;
    }
    const int kind = GetMediaKind(fileName);
    if (kind == 1 || kind == 2)
        return QImage(ProgramServices().DataDir() + u"ui/layout/"_s +
                      (kind == 1 ? u"add-music.png"_s : u"add-video.png"_s));
    if (side <= 0)
        return {};
    TBitmap32 bitmap;
    try {
        LoadPictureFile(bitmap, fileName);
    } catch (const std::exception &) {
        return {};
    }
    if (bitmap.Empty())
        return {};
    ResizeBitmapToFit(bitmap, side, side, u"TDraftResampler"_s);
    // JPEG has no transparency, so see-through parts must take the list's background before
    // saving.
    BlendBitmapOnColor(bitmap, ToTColor(background));
    QDir().mkpath(QFileInfo(cached).absolutePath());
    try {
        SaveJpegFile(bitmap, cached, 85);
    } catch (const std::exception &) {
        // Drawn without a cache: the next drawing decodes the picture again.
    }
    return bitmap.ToImage();
}

} // namespace

TQxPictureListDelegate::TQxPictureListDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{}

QString TQxPictureListDelegate::ThumbnailFile(const QString &fileName)
{
    // The absolute path makes a file share one thumbnail however its path was given.
    const QString path = QFileInfo(fileName).absoluteFilePath();
    const qint64 modified = QFileInfo(fileName).lastModified().toMSecsSinceEpoch();
    return ProgramServices().TempDir() + u"thumb-"_s +
           MakePronounceableCode(8, path + u'|' + QString::number(modified), true, false) +
           u".jpg"_s;
}

QString TQxPictureListDelegate::EntryText(const QString &fileName)
{
    // Both kinds of slash count, and the later one wins: "C:\pics/a.png" gives "C:\pics/" and
    // "a.png".
    const qsizetype slash = std::max(fileName.lastIndexOf(u'/'), fileName.lastIndexOf(u'\\'));
    if (slash < 0)
        return fileName;
    return fileName.left(slash + 1) + u'\n' + fileName.mid(slash + 1);
}

void TQxPictureListDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                   const QModelIndex &index) const
{
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    const QPalette &palette = option.palette;
    painter->save();
    painter->fillRect(option.rect, selected ? palette.highlight() : palette.base());
    if (!index.isValid()) {
        painter->restore();
        return;
    }
    const QString fileName = index.data(Qt::DisplayRole).toString();
    // The square keeps 4 pixels free above and below: an entry of kEntryHeight 56 gives a side of
    // 48.
    const int side = option.rect.height() - 8;
    const QRect square(option.rect.left() + 4, option.rect.top() + 4, std::max(side, 0),
                       std::max(side, 0));
    if (!fileName.isEmpty() && QFileInfo(fileName).isFile()) {
        const QImage picture = Thumbnail(fileName, side, palette.base().color());
        if (!picture.isNull()) {
            // A picture smaller than the square is centred: 48 x 30 in a side of 48 starts 9
            // pixels below the square's top. Nothing is scaled here.
            QRect target(QPoint(0, 0), picture.size());
            target.moveCenter(square.center());
            painter->drawImage(target.topLeft(), picture);
        }
    }
    // QRect's right() is the last pixel inside, hence the 1. In an entry 300 wide and 56 high at
    // 0, the square ends at 51, and the text starts at 60 and is 299 - 51 - 8 = 240 wide, up to
    // the entry's right edge.
    const QRect textRect(square.right() + 1 + 8, option.rect.top(),
                         option.rect.right() - square.right() - 8, option.rect.height());
    painter->setPen(selected ? palette.highlightedText().color() : palette.text().color());
    const QFontMetrics metrics(option.font);
    QStringList lines = EntryText(fileName).split(u'\n');
    // Each line is shortened by itself, so a long folder path cannot push the file name out.
    for (QString &line : lines)
        line = metrics.elidedText(line, Qt::ElideRight, std::max(textRect.width(), 0));
    painter->setFont(option.font);
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, lines.join(u'\n'));
    painter->restore();
}

QSize TQxPictureListDelegate::sizeHint(const QStyleOptionViewItem &option,
                                       const QModelIndex &index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // The fixed height gives the thumbnails of the list one size; the width remains that of the
    // base class.
    size.setHeight(kEntryHeight);
    return size;
}
