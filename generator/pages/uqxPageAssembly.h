#pragma once

#include <QString>

class TXMLTag;
struct TQxPageRun;

// Building blocks the page kinds share.

// " style=\"background:initial\"" for the content column when the site shows its background
// picture on the home page only: on every page but the home page's own, or on every page with
// always.
QString PageBackgroundReset(const TQxPageRun &run, bool always);
// The opening of the content column: its classes, the background reset, the alerts, the top
// navigation bar of a multi-page article and the page title.
QString PageColumnHead(TQxPageRun &run, const QString &columnClasses, bool alwaysResetBackground);
// The design page's "Save as PDF" button that sends message to the program.
QString PageSaveAsPdfButton(const QString &message);

// The Open Graph head of a topic page and of an item page (uqxPageMeta.cpp).
QString TopicOGMetaHEAD(TQxPageRun &run);
QString ItemOGMetaHEAD(TQxPageRun &run, TXMLTag *item);
