#pragma once

#include <QString>

class QFrame;
class QIcon;
class QLabel;
class QToolButton;
class QVBoxLayout;
class QWidget;
class TShape;

// The side menu of a step: a column of flat entries with a marker laid under the entry of the
// page shown.

// The menu ("pnlSidebar") with its marker ("shpST", hidden) and its column of entries.
QFrame *MakeSideMenu(QWidget *parent, TShape *&marker, QVBoxLayout *&entries);
// An entry of the menu: its icon beside its caption, the hand cursor over it.
QToolButton *MakeSideMenuEntry(QWidget *menu, const QString &name, const QString &caption,
                               const QIcon &icon);
// Lays the marker under the entry; hides it without one or while the entry is hidden.
void PlaceSideMenuMarker(TShape *marker, QWidget *menu, QWidget *entry);
// Lays a badge (its disc and the caption on it, both children of the entry's menu) right of
// the entry's caption, so that the entry's width never clips it and it never covers the text.
// The caption shows while the disc does.
void PlaceSideMenuBadge(QWidget *entry, QWidget *disc, QLabel *caption);
