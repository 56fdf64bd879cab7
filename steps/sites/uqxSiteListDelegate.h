#pragma once

#include "model/uqxSiteList.h"

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QStringList>
#include <QStyledItemDelegate>

#include <functional>

Q_DECLARE_METATYPE(TQxSiteMeta)

// The role under which a site list item keeps its entry.
inline constexpr int SiteMetaRole = Qt::UserRole + 1;

// What the delegate needs to know of the program to draw an entry.
struct TQxSiteEntryState
{
    QString OpenSiteFile; // the open site's file, empty when none
    QString OpenSiteName; // shown in place of the open site's stored title
    QString SitesDir;
    std::function<bool(const QString &sitefile)> IsLocked;
    std::function<bool(const QString &sitefile)> IsEmpty;
};

// What was drawn for one entry (for the tests and the benchmark).
struct TQxDrawnSiteEntry
{
    QString Title;
    QFont TitleFont;
    QColor TitleColor;
    QColor Background;
    QStringList Icons; // the icon of each detail line
    QStringList Lines; // the text of each detail line
    QRect Thumbnail;   // empty when no picture was drawn
};

// Draws the entries of the two site lists: the preview picture on the left, the title, and the
// version, modification, folder and publication lines with their icons. The pictures are kept
// by file and modification time, so a list repaints without reading them again and a picture
// that changed is read anew.
class TQxSiteListDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit TQxSiteListDelegate(QObject *parent = nullptr);

    // The item height of the form's design (160 at 144 dots per inch) in the screen's pixels.
    static int ItemHeight();

    std::function<TQxSiteEntryState()> FState;
    // Called after each entry was drawn.
    std::function<void(const TQxDrawnSiteEntry &)> FDrawn;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The picture of the file shrunk into the size (never enlarged); null when the file is
    // missing or unreadable.
    QImage Thumbnail(const QString &file, const QSize &box) const;
    // How many times a picture file was read (the cache's tests).
    mutable int FReads = 0;

private:
    struct TCached
    {
        QDateTime Modified;
        qint64 Size = -1;
        QSize Box;
        QImage Image;
    };
    mutable QHash<QString, TCached> FCache;
};
