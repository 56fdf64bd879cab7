/*
 * Paints one row of a site list by hand, without calling the base class's paint, so background,
 * selection colours and text all come from here. Each paint asks FState for the program's state,
 * settles title and colours by rules that override one another in order, then draws the picture,
 * the title and the detail lines downwards. Pictures come through a cache that the const paint
 * path fills, which is why it is mutable. What was drawn is gathered along the way and handed to
 * FDrawn at the end.
 */
#include "steps/sites/uqxSiteListDelegate.h"

#include "app/uqxDataModule.h"
#include "settings/uqxSiteHome.h"
#include "steps/sites/uqxSitesStep.h"

#include <QApplication>
#include <QFileInfo>
#include <QFontMetrics>
#include <QImageReader>
#include <QPainter>

using namespace Qt::StringLiterals;

TQxSiteListDelegate::TQxSiteListDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{}

// The added 72 is half the divisor, so the integer division rounds to nearest: 160 * 96 / 144 is
// 106.67 and gives 107, where plain truncation would give 106.
int TQxSiteListDelegate::ItemHeight()
{
    // Qt already scales device-independent pixels to the screen: the design's 144 dots per
    // inch are 96 of them.
    return (160 * 96 + 72) / 144;
}

// A view may ask before it has given the option a rectangle; the width then falls back to 200.
QSize TQxSiteListDelegate::sizeHint(const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const
{
    Q_UNUSED(index);
    return QSize(option.rect.width() > 0 ? option.rect.width() : 200, ItemHeight());
}

// The cache holds one entry per file, for the last box asked, so asking for another box reads the
// file again and replaces the entry.
QImage TQxSiteListDelegate::Thumbnail(const QString &file, const QSize &box) const
{
    const QFileInfo info(file);
    if (file.isEmpty() || !info.isFile() || box.isEmpty()) {
        // A file that has gone loses its entry, so a picture that later returns under the same
        // name is read afresh.
        FCache.remove(file);
        return QImage();
    }
    const auto found = FCache.constFind(file);
    // Time, size and box must all match. The image found may be null: a file that could not be
    // decoded is remembered too and is not tried again until it changes.
    if (found != FCache.constEnd() && found->Modified == info.lastModified() &&
        found->Size == info.size() && found->Box == box)
        return found->Image;
    ++FReads;
    QImageReader reader(file);
    reader.setAutoTransform(true);
    QImage image;
    // This size comes from the header, before the automatic rotation, and may be invalid when the
    // format does not tell it.
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > box.width() || size.height() > box.height())) {
        // Large pictures are decoded at the size drawn.
        reader.setScaledSize(size.scaled(box, Qt::KeepAspectRatio));
    }
    image = reader.read();
    // Catches what the scaled read could not. With a box of 101 x 100, a 400 x 300 picture is
    // decoded at 101 x 75; if its orientation turns it by 90 degrees it arrives as 75 x 101, one
    // pixel too high, and is shrunk to 74 x 100.
    if (!image.isNull() && (image.width() > box.width() || image.height() > box.height()))
        image = image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    FCache.insert(file, TCached{info.lastModified(), info.size(), box, image});
    return image;
}

void TQxSiteListDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                const QModelIndex &index) const
{
    if (!index.isValid() || index.row() < 0)
        return;
    const TQxSiteMeta meta = index.data(SiteMetaRole).value<TQxSiteMeta>();
    // Without FState the defaults apply: no file counts as open, locked or empty.
    const TQxSiteEntryState state = FState ? FState() : TQxSiteEntryState{};
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette &palette = option.palette;
    TQxDrawnSiteEntry drawn;

    QFont font = option.font;
    QColor textColor = palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    QColor brush = selected ? palette.color(QPalette::Highlight) : palette.color(QPalette::Base);
    QString title = meta.title;
    // The open site is tested first, so it is drawn bold under its current name and never asked
    // whether it is locked.
    if (SameSiteFile(meta.sitefile, state.OpenSiteFile)) {
        title = state.OpenSiteName;
        font.setBold(true);
    } else if (state.IsLocked && state.IsLocked(meta.sitefile)) {
        textColor = QColor(Qt::red);
    }
    const bool empty = state.IsEmpty && state.IsEmpty(meta.sitefile);
    // Comes after the open and locked rules because it overrides their colours: red text normally,
    // white on red when selected.
    if (empty) {
        if (selected) {
            textColor = QColor(Qt::white);
            brush = QColor(Qt::red);
        } else {
            textColor = QColor(Qt::red);
        }
    }
    // An empty site is not marked as a template as well.
    title = SiteEntryTitle(title, empty, !empty && IsTemplateSiteFile(meta.sitefile));

    const QRect rect = option.rect;
    painter->save();
    painter->fillRect(rect, brush);
    drawn.Background = brush;

    // The picture's square on the left; an entry without one keeps the square empty.
    const QRect thumbBox(QPoint(rect.left() + 8, rect.top()),
                         QPoint(rect.left() + rect.height(), rect.bottom() - 8));
    // QRect's corner points are inclusive. For a row 107 high the square is 100 x 99 and the box
    // asked for is 101 x 100.
    const QImage picture =
        Thumbnail(meta.previewFilename, QSize(thumbBox.width() + 1, thumbBox.height() + 1));
    if (!picture.isNull()) {
        // Centres the picture in the square. One that is a pixel wider than the square gives -1 /
        // 2, which integer division makes 0, so it starts at the left edge.
        const QRect target(thumbBox.left() + (thumbBox.width() - picture.width()) / 2,
                           thumbBox.top() + (thumbBox.height() - picture.height()) / 2,
                           picture.width(), picture.height());
        painter->drawImage(target, picture);
        drawn.Thumbnail = target;
    }

    int x = rect.left() + thumbBox.width() + 24;
    int y = rect.top();
    // The bold flag set above for the open site stays in this font; only the size changes.
    font.setPointSize(11);
    painter->setFont(font);
    painter->setPen(textColor);
    QFontMetrics metrics(font);
    const int titleHeight = metrics.height();
    painter->drawText(QRect(x, y, rect.right() - x, titleHeight), Qt::AlignLeft | Qt::AlignTop,
                      title);
    drawn.Title = title;
    drawn.TitleFont = font;
    drawn.TitleColor = textColor;
    y += titleHeight + 8;

    QFont small = option.font;
    small.setPointSize(8);
    small.setBold(false);
    painter->setFont(small);
    const int h = QFontMetrics(small).height() + 4;
    x += 8;
    // Draws one detail line and moves y down by its height, so the order of the calls is the order
    // on screen. The width is held at 0 or more for a row too narrow for text.
    const auto line = [&](const char *icon, const QString &text, int flags = 0) {
        const QString name = QString::fromLatin1(icon);
        const QRect square(QPoint(x + 2, y + 2), QPoint(x + h - 4, y + h - 4));
        // Without the data module only the icon is left out; the text is still drawn and both are
        // still recorded.
        if (TDataModule1 *icons = DataModule1())
            icons->Icon(name).paint(painter, square);
        painter->drawText(QRect(x + h + 8, y, std::max(0, rect.right() - x - h - 8), h),
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | flags, text);
        drawn.Icons << name;
        drawn.Lines << text;
        y += h;
    };
    line("information-outline", SiteEntryVersionText(meta.qxversion));
    line("pencil-outline", meta.modifiedDate);
    // The folder line comes with each "&" doubled: drawn as a caption, it shows one.
    line("folder-outline", SiteEntryFolderText(meta.sitefile, state.SitesDir),
         Qt::TextShowMnemonic);
    if (!meta.pubDate.isEmpty())
        line("cloud-upload-outline", meta.siteUrl + u" ("_s + meta.pubDate + u')');
    painter->restore();
    // Called after the restore, once the record is complete.
    if (FDrawn)
        FDrawn(drawn);
}
