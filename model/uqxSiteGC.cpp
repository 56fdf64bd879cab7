// Collection of unreferenced files: media, field files, downloads.
#include "model/uqxSite.h"

void TQxSite::GarbageCollect() {}
bool TQxSite::GCDiscardFile(const QString &)
{
    return false;
}
void TQxSite::GCEmptyTrash() {}
