// Adding pictures as items; duplicating and exporting topics and items.

#include "editor/topics/fqxMainFrameTopics.h"

void TQxMainFrameTopics::sbtAddSeveralImagesClick(QObject *) {}
void TQxMainFrameTopics::AddPicturesToTopic(const QStringList &, int, bool) {}
void TQxMainFrameTopics::sbtDuplicateTopicClick(QObject *) {}
void TQxMainFrameTopics::imgDuplicateItemClick(QObject *) {}
