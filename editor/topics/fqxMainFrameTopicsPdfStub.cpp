// Stands in for saving as PDF from the item menus until that command is built.

#include "editor/topics/fqxMainFrameTopics.h"

void TQxMainFrameTopics::mnuSaveasPDFClick(QObject *) {}
