#pragma once

#include <QString>
#include <QStyledItemDelegate>

// Draws an entry of the new-topic page's file lists: a thumbnail of the file (or the audio or
// video picture) and the file's full path with its name on a second line. Thumbnails are
// decoded once and kept as small JPEG files in the program's temporary folder.
class TQxPictureListDelegate : public QStyledItemDelegate
{
public:
    explicit TQxPictureListDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The cached thumbnail of a file. The name follows the file's modification time too, so
    // that a picture changed in place gets a new thumbnail instead of the stale one.
    static QString ThumbnailFile(const QString &fileName);
    // The text of an entry: the path with the file name on a line of its own.
    static QString EntryText(const QString &fileName);

    static constexpr int kEntryHeight = 56;
};
