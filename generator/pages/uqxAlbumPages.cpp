#include "generator/pages/uqxAlbumPages.h"

#include "generator/pages/uqxPageAssembly.h"
#include "generator/pages/uqxPageRun.h"
#include "generator/uqxGenerator.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

void GenerateAlbumItemPage(TQxPageRun &run)
{
    run.sBody = PageColumnHead(run, QStringLiteral("span12 gallery-pic ta-center"), false) +
                run.sAdTop + run.sAdBottom + QStringLiteral("</div>");
}

void GenerateAlbumIndexPage(TQxPageRun &run)
{
    run.sBody = PageColumnHead(run, QStringLiteral("span12 gallery-idx ta-center"), false) +
                run.sAdTop + run.sAdBottom + QStringLiteral("</div>");
}
