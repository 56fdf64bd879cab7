// The settings of groups, albums and catalogues, and the catalogue operations.

#include "editor/topics/fqxMainFrameTopics.h"

void TQxMainFrameTopics::ConnectLayoutSettings() {}

void TQxMainFrameTopics::sbtAddItemClick() {}

void TQxMainFrameTopics::btnImportCatalogClick(QObject *) {}

void TQxMainFrameTopics::btnExportCatalogClick() {}

void TQxMainFrameTopics::imgSwitchToCatalogGridViewClick() {}
