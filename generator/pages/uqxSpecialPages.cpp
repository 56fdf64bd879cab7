#include "generator/pages/uqxSpecialPages.h"

#include "generator/pages/uqxPageAssembly.h"
#include "generator/pages/uqxPageRun.h"
#include "generator/uqxGenerator.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

QString GenerateSpecialPageBody(TQxPageRun &run, int)
{
    return PageColumnHead(run, QStringLiteral("span12"), true) + QStringLiteral("</div>");
}

QString GenerateSearchSite(TQxPageRun &)
{
    return QString();
}

QString GenerateSearchSC2(TQxPageRun &)
{
    return QString();
}

QString GenerateMessagePageContent(TQxPageRun &)
{
    return QString();
}

QString GenerateTosPageContent(TQxPageRun &)
{
    return QString();
}
