#include "model/uqxSiteList.h"

TQxSiteMeta ReadSiteMeta(const QString &sitefile)
{
    TQxSiteMeta meta;
    meta.sitefile = sitefile;
    return meta;
}

void TQxSiteMetaList::Clear()
{
    FItems.clear();
}

TQxSiteList::TQxSiteList(const QString &SearchPaths, bool ThisVersionSitesOnly)
    : FThisVersionSitesOnly(ThisVersionSitesOnly), FSearchPaths(SearchPaths)
{
    Refresh();
}

void TQxSiteList::Refresh()
{
    Clear();
}

TQxSiteMRU::TQxSiteMRU()
{
    Refresh();
    FTemplatesOnly = false;
}

void TQxSiteMRU::Refresh()
{
    Clear();
}
