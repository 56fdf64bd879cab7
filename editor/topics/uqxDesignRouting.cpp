#include "editor/topics/uqxDesignRouting.h"

#include "app/uqxWebEngine.h"
#include "editor/topics/uqxDesignContext.h"

TQxDesignRouting RouteDesignNavigation(const TQxDesignContext &context, const QUrl &url,
                                       QWebEnginePage::NavigationType type, bool isMainFrame)
{
    Q_UNUSED(context);
    Q_UNUSED(type);
    TQxDesignRouting routing;
    if (isMainFrame && url.scheme() != QLatin1String(kLocalScheme) &&
        url.toString() != QLatin1String("about:blank"))
        routing.Route = TQxDesignRoute::Refuse;
    return routing;
}
