// The topic toolbar and the topic menus.

#include "editor/topics/fqxMainFrameTopics.h"

void TQxMainFrameTopics::UpdateTopicToolbar() {}
void TQxMainFrameTopics::sbtTopicItemsPropsClick(QObject *) {}
void TQxMainFrameTopics::sbtTopicPropsClick() {}
void TQxMainFrameTopics::sbtEditMenuClick() {}
void TQxMainFrameTopics::EditSiteMenu(TQxTopic *) {}
