/*
 * Turns one live style edit into a short JavaScript call, SSSet or SSDel, and passes it to RunJS,
 * which the derived view supplies. The free functions only build text, so they need no page or
 * view.
 */
#include "theme/uqxDesignPreview.h"

#include "SharedUni/sNKUtilsHTML.h"

QString SetSelCSSScript(const QString &selector, const QString &prop, const QString &value)
{
    // For "h1", "color" and "red" the script reads SSSet("h1", "color", "red");
    return QStringLiteral("SSSet(") + EncodeJSONString(selector) + QStringLiteral(", ") +
           EncodeJSONString(prop) + QStringLiteral(", ") + EncodeJSONString(value) +
           QStringLiteral(");");
}

QString DelSelCSSScript(const QString &selector, const QString &prop)
{
    return QStringLiteral("SSDel(") + EncodeJSONString(selector) + QStringLiteral(", ") +
           EncodeJSONString(prop) + QStringLiteral(");");
}

void TQxDesignPreview::SetSelCSS(const QString &selector, const QString &prop, const QString &value)
{
    RunJS(SetSelCSSScript(selector, prop, value));
}

void TQxDesignPreview::DelSelCSS(const QString &selector, const QString &prop)
{
    RunJS(DelSelCSSScript(selector, prop));
}
