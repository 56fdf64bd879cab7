#include "support/BrowserFlow.h"

bool BrowserFlowAvailable()
{
    return false;
}

const char *BrowserFlowMissingMessage()
{
    return "the browser harness is not built yet";
}

BrowserFlow RunBrowserFlow(const QString &flowScript, const QString &baseUrl, int timeoutMs)
{
    Q_UNUSED(flowScript);
    Q_UNUSED(baseUrl);
    Q_UNUSED(timeoutMs);
    BrowserFlow flow;
    flow.error = QStringLiteral("the browser harness is not built yet");
    return flow;
}
