// The main menu and the language selector of the page frame.
#include "generator/pages/uqxPageWidgets.h"

#include "generator/pages/uqxPageRun.h"

void PutMainMenu(TQxPageRun &, QString &frame)
{
    ReplaceMarkerOrItsListItem(frame, QStringLiteral("<!--menu-->"), QString());
}

QString LanguageMenu(TQxPageRun &, const QString &)
{
    return {};
}
