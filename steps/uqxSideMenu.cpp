/*
 * Builds a step's side menu and places two decorations on it by hand. Entries belong in the column
 * layout, but the marker and the badge stay outside it and are positioned from an entry's
 * geometry, so they must be placed again whenever the layout changes.
 */
#include "steps/uqxSideMenu.h"

#include "SharedUni/widgets/sNKShape.h"

#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

QFrame *MakeSideMenu(QWidget *parent, TShape *&marker, QVBoxLayout *&entries)
{
    auto *menu = new QFrame(parent);
    menu->setObjectName(u"pnlSidebar"_s);
    menu->setFixedWidth(230);
    marker = new TShape(menu);
    marker->setObjectName(u"shpST"_s);
    marker->SetBrushColor(QColor(0xD6, 0xE6, 0xF5));
    marker->hide();
    entries = new QVBoxLayout(menu);
    entries->setContentsMargins(4, 12, 4, 12);
    entries->setSpacing(2);
    return menu;
}

// Only makes the button a child of the menu; the caller adds it to the column.
QToolButton *MakeSideMenuEntry(QWidget *menu, const QString &name, const QString &caption,
                               const QIcon &icon)
{
    auto *entry = new QToolButton(menu);
    entry->setObjectName(name);
    entry->setText(caption);
    entry->setAutoRaise(true);
    entry->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    entry->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    entry->setIconSize(QSize(20, 20));
    entry->setMinimumHeight(32);
    entry->setCursor(Qt::PointingHandCursor);
    entry->setIcon(icon);
    return entry;
}

void PlaceSideMenuMarker(TShape *marker, QWidget *menu, QWidget *entry)
{
    // Asks about visibility within the menu, so it also works before the window is shown.
    if (!entry || !entry->isVisibleTo(menu)) {
        marker->hide();
        return;
    }
    // Runs a pending layout now; otherwise the geometry read next could be out of date.
    if (menu->layout())
        menu->layout()->activate();
    marker->setGeometry(entry->geometry());
    marker->lower();
    marker->show();
}

void PlaceSideMenuBadge(QWidget *entry, QWidget *disc, QLabel *caption)
{
    const QRect place = entry->geometry();
    // An entry squeezed to 100 with a size hint of 130 at x 4 puts the disc at 138, beyond the
    // full caption.
    disc->move(place.x() + std::max(place.width(), entry->sizeHint().width()) + 4,
               place.y() + (place.height() - disc->height()) / 2);
    disc->raise();
    caption->setVisible(!disc->isHidden());
    // The text may have changed, so the label is resized before it is centred.
    caption->adjustSize();
    caption->move((disc->width() - caption->width()) / 2 + disc->x(),
                  (disc->height() - caption->height()) / 2 + disc->y());
    caption->raise();
}
