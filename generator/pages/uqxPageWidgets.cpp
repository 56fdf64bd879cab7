#include "generator/pages/uqxPageWidgets.h"

#include "generator/pages/uqxPageRun.h"

void ReplaceMarkerOrItsListItem(QString &frame, const QString &marker, const QString &with)
{
    const QString item = QStringLiteral("<li>") + marker + QStringLiteral("</li>");
    const QString &what = frame.contains(item) ? item : marker;
    const qsizetype at = frame.indexOf(what);
    if (at >= 0)
        frame.replace(at, what.size(), with);
}

static void RemoveMarker(QString &frame, const QString &marker)
{
    ReplaceMarkerOrItsListItem(frame, marker, QString());
}

QString AnalyticsSnippet(TQxPageRun &)
{
    return {};
}

QString PixelSnippet(TQxPageRun &)
{
    return {};
}

QString PageTitleBlock(TQxPageRun &)
{
    return {};
}

void PutLogo(TQxPageRun &, QString &frame)
{
    RemoveMarker(frame, QStringLiteral("<!--logo-->"));
}

void PutAccountButton(TQxPageRun &, QString &frame)
{
    RemoveMarker(frame, QStringLiteral("<!--button-login-->"));
}

void PutCartButton(TQxPageRun &, QString &frame)
{
    RemoveMarker(frame, QStringLiteral("<!--button-cart-->"));
}

void PutSearchBox(TQxPageRun &, QString &frame)
{
    RemoveMarker(frame, QStringLiteral("<!--searchbox-->"));
}

void PutShareBox(TQxPageRun &, QString &frame)
{
    RemoveMarker(frame, QStringLiteral("<!--sharebox-->"));
}

void PutSlider(TQxPageRun &, QString &frame)
{
    RemoveMarker(frame, QStringLiteral("<!--slider-->"));
}
