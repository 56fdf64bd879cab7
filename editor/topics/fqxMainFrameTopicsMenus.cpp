// The context menus of the design page: the page finds what lies under the pointer, the step
// prepares the menu for it and opens it.

#include "editor/topics/fqxMainFrameTopics.h"

void TQxMainFrameTopics::MsgPopupShopButton(const QString &) {}
void TQxMainFrameTopics::MsgPopupTopic(const QString &) {}
