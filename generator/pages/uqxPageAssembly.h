#pragma once

#include <QString>

class TQxGenerator;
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
// A button of a design page's toolbar that sends message (the program's own text) to the
// program, with its icon and its label in the user-interface language.
QString DesignToolbarButton(const TQxGenerator &gen, const QString &message, const char *icon,
                            const QString &label);
// The design page's "Save as PDF" button that sends message to the program.
QString PageSaveAsPdfButton(const TQxGenerator &gen, const QString &message);
// Logs the name of a step of the page ("GeneratePage." + step) while debugging is on.
void LogPageStep(const char *step);
// The theme shows page titles across the full page width, in the frame instead of the content.
bool FullWidthTitles(const TQxGenerator &gen);

// The Open Graph head of a topic page and of an item page (uqxPageMeta.cpp).
QString TopicOGMetaHEAD(TQxPageRun &run);
QString ItemOGMetaHEAD(TQxPageRun &run, TXMLTag *item);
