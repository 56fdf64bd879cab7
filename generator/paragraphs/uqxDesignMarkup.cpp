// The editing markup of design pages: the floating toolbars over page elements.
#include "model/uqxSite.h"

// The picture of a toolbar button: an inline icon of the program's icon collection. The
// collection is not part of the program yet, and an icon it lacks is the empty text.
static QString ToolbarIcon(const char *name)
{
    Q_UNUSED(name);
    return QString();
}

QString TQxSite::GetDesignToolbar(const QString &AType, const QString &ATagID,
                                  TXMLTag *ABrickVal) const
{
    Q_UNUSED(ATagID);
    Q_UNUSED(ABrickVal);
    // The go-down button opens the settings of the go-top button. Its click must not reach the
    // button under it, which would scroll the page.
    if (AType == QLatin1String("tobotbtn"))
        return QStringLiteral(
                   "<a class=\"lve-toolbar-btn\" href=\"#\" onclick=\"var "
                   "e=arguments[0]||window.event;e.stopPropagation();appmsg('totop_button=0');"
                   "return false;\" style='z-index:9000;position:absolute;margin:0;left:0;"
                   "color:black;'>") +
               ToolbarIcon("pencil-outline") + QStringLiteral("</a>");
    // Elements whose toolbar the design view does not offer yet get an empty one.
    return QStringLiteral("<div class=\"lve-toolbar\"></div>");
}
