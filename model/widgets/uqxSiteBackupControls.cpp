#include "model/widgets/uqxSiteBackupControls.h"

#include <QTreeWidget>

void FillArchivesList(const TQxSite &, QTreeWidget *lvwArchives)
{
    lvwArchives->clear();
}
