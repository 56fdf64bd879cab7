// Saving a topic (or the group page that shows it) as a PDF file.

#include "editor/topics/fqxMainFrameTopics.h"

void TQxMainFrameTopics::MsgPrintPdf(const QString &) {}
