// The handlers of the topic settings: page options, security, search engines, RSS, sharing and
// comments.

#include "editor/topics/fqxMainFrameTopics.h"

void TQxMainFrameTopics::ConnectTopicSettings() {}

bool TQxMainFrameTopics::EditLocalMenu(bool)
{
    return false;
}

void TQxMainFrameTopics::btnCustomHeadClick(QObject *) {}

void TQxMainFrameTopics::UpdateProtectionControls() {}

void TQxMainFrameTopics::UpdateSEOWarnings() {}

void TQxMainFrameTopics::FillRSSPanel() {}
