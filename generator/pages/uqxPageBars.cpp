#include "generator/pages/uqxPageBars.h"

#include "generator/pages/uqxPageRun.h"
#include "generator/uqxGenerator.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

QString GenerateCommentBar(TQxPageRun &, TXMLTag *)
{
    return QString();
}

QString GenerateShareBar(TQxPageRun &, TXMLTag *)
{
    return QString();
}

QString GenerateTopicAlerts(TQxPageRun &)
{
    return QString();
}

QString GeneratePagination(TQxPageRun &, int, bool)
{
    return QString();
}

QString GenerateAlbumNavBar(TQxPageRun &, int, const QString &, QString *prevUrl, QString *nextUrl)
{
    if (prevUrl)
        prevUrl->clear();
    if (nextUrl)
        nextUrl->clear();
    return QString();
}
