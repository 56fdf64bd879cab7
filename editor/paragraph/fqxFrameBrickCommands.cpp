// The paragraph commands: duplicate, move, delete, add, width and layout of the page's rows, and
// the value editors of the list-based objects.

#include "editor/paragraph/fqxFrameBrick.h"

#include <QPoint>

void TQxFrameBrick::sbtDupBrickClick(QObject *) {}
void TQxFrameBrick::sbtMoveBrickUpClick(QObject *) {}
void TQxFrameBrick::sbtMoveBrickDownClick(QObject *) {}
void TQxFrameBrick::sbtDelBrickClick(QObject *) {}
void TQxFrameBrick::onQueryDelBrick() {}
void TQxFrameBrick::sbtAddBrickClick(QObject *) {}
void TQxFrameBrick::SetParagWidth(int) {}
void TQxFrameBrick::UpdateParaLayout() {}
void TQxFrameBrick::EditTable() {}
void TQxFrameBrick::SelectPercentVal(int) {}
void TQxFrameBrick::SelectKeyFigureVal(int) {}
void TQxFrameBrick::SelectVCardVal(int) {}
void TQxFrameBrick::SelectRatingsVal(int) {}
void TQxFrameBrick::SelectTimelineVal(int) {}
void TQxFrameBrick::SelectPlanPriceVal(int) {}
void TQxFrameBrick::sbAudioH5BrowseClick() {}
void TQxFrameBrick::sbVideoH5BrowseClick() {}

// The paragraph-properties, list-of-links, service and shop commands come with their panels.

void TQxFrameBrick::sbtParagPropsClick(int) {}
void TQxFrameBrick::sbtParagPrintClick() {}
void TQxFrameBrick::sbtParaLinkListAddClick() {}
void TQxFrameBrick::btnConfigureISMLClick() {}
void TQxFrameBrick::btnConfigureISPollClick() {}
void TQxFrameBrick::PopupBizMenu(const QPoint &) {}
