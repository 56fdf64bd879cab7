#include "generator/pages/uqxIndexPages.h"

#include "generator/pages/uqxPageAssembly.h"
#include "generator/pages/uqxPageRun.h"
#include "generator/uqxGenerator.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

QString PageDescriptionBlock(TQxPageRun &, TQxDescriptionKind)
{
    return QString();
}

QString GenerateCatalogueIndexPage(TQxPageRun &run)
{
    run.sBody = PageColumnHead(run, QStringLiteral("span12"), false) + run.sAdTop + run.sAdBottom +
                QStringLiteral("</div>");
    return QString();
}

void GenerateGroupPage(TQxPageRun &run)
{
    // A portal's content column stays open in a built page: the merge closes it.
    const bool closedByMerge =
        !run.Gen.Design() && run.topic.Topic()->TopicGroupType() == QLatin1String("portal");
    run.sBody = PageColumnHead(run, QStringLiteral("span12"), true) + run.sAdTop + run.sAdBottom +
                (closedByMerge ? QString() : QStringLiteral("</div>"));
}

void GenerateCalendarPage(TQxPageRun &run)
{
    run.sBody = PageColumnHead(run, QStringLiteral("span12"), true) + run.sAdTop + run.sAdBottom +
                QStringLiteral("</div>");
}

QString GenerateEventLink(TQxPageRun &, TXMLTag *)
{
    return QString();
}
