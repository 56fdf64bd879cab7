#include "generator/pages/uqxPageFrame.h"

#include "generator/pages/uqxPageRun.h"

// A frame with the merge's markers only, until the theme's skeleton is filled in.
QString BuildBSFrame(TQxPageRun &, const QString &, const QString &, const QString &)
{
    return QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title></title>"
                          "<!--PRELOAD--><!--CSS-INCLUDES--></head><body><!--topic-->"
                          "<!--JS-INCLUDES--><!--JS-DOCCODE--><!--JS-DOCREADY--></body></html>");
}

QString PrepareSkeleton(TQxPageRun &)
{
    return QString();
}

QString CleanMetaValue(const QString &text, bool)
{
    return text;
}

QString MakePreloadLinks(TQxPageRun &, const QString &)
{
    return QString();
}
