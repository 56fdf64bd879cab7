#pragma once

#include "support/HostileValues.h"

// The hostile values and, beside them, stored texts that hold what the page conversion and the
// theme's slider read as markers (responsive parts, keyboard keys, macros, the slider's text
// separator) together with the ends of style elements and comments and both quotes: the
// conversion must write its markup only where the author's text stands, never inside a tag.
inline QList<HostileValue> HostileValuesWithMarkers()
{
    QList<HostileValue> values = HostileValues();
    values += {
        {"responsive marker and key", QStringLiteral("x[-phone]y[[K]]z")},
        {"phone parts and key combination",
         QStringLiteral("a[+phone]b[/phone]c [[Ctrl+C]] \"q\" 'r'")},
        {"slider separator", QStringLiteral("t@*@u@/@v")},
        {"end of style", QStringLiteral("x}</style><script>alert(1)</script><style>")},
        {"end of comment", QStringLiteral("x-->y<!--z")},
        {"macros", QStringLiteral("%QX-YEAR% %QX-COOKIE-BTN% %QX-SHARE% 50%")},
    };
    return values;
}
