// The head meta tags of a page: Open Graph and Twitter, favicons and browser colours, googlebot.
#include "generator/pages/uqxPageAssembly.h"
#include "generator/pages/uqxPageWidgets.h"

#include "generator/pages/uqxPageRun.h"

QString GooglebotMetaTag(TQxPageRun &)
{
    return {};
}

QString FaviconTags(TQxPageRun &)
{
    return {};
}

QString TopicOGMetaHEAD(TQxPageRun &)
{
    return QString();
}

QString ItemOGMetaHEAD(TQxPageRun &, TXMLTag *)
{
    return QString();
}
