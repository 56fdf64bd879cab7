#pragma once

#include <QList>
#include <QString>

// Stored values that try to break out of the markup, script, CSS or comment they are written
// into. Those that would run carry "alert(1)" and those that would add CSS carry "zanvoHostile":
// the markup check (MarkupCheck.h) reports a marker that ends up as code, a handler, a script
// address or a CSS rule or declaration of its own.
struct HostileValue
{
    const char *what;
    QString value;
};

inline QList<HostileValue> HostileValues()
{
    return {
        {"double quote", QStringLiteral("say \"hi\" now")},
        {"single quote", QStringLiteral("it's 'quoted'")},
        {"backslash", QStringLiteral("C:\\temp\\ and \\' \\\" end\\")},
        {"end of script", QStringLiteral("</script><script>alert(1)</script>")},
        {"end of style", QStringLiteral("</style><script>alert(1)</script>")},
        {"end of comment", QStringLiteral("--><script>alert(1)</script><!--")},
        {"end of character data", QStringLiteral("]]><script>alert(1)</script>")},
        {"CR LF", QStringLiteral("line one\r\nline two\rthree\nfour")},
        {"line separator", QStringLiteral(u"before\u2028after\u2029end")},
        {"script address", QStringLiteral("javascript:alert(1)")},
        {"picture with onerror", QStringLiteral("<img src=x onerror=\"alert(1)\">")},
        {"phone markers", QStringLiteral("a[-phone]b[/phone]c[+phone]d[/phone]e")},
        {"lone phone end", QStringLiteral("x\" [/phone] y")},
        {"keyboard key", QStringLiteral("press [[K]] \" now")},
        {"slide separator", QStringLiteral("one@*@two")},
        {"id leaving its attribute", QStringLiteral("x\" onmouseover=\"alert(1)")},
        {"id leaving its script string", QStringLiteral("');alert(1);//")},
        {"id leaving its style", QStringLiteral("x}</style><script>alert(1)</script>")},
        {"CSS rule", QStringLiteral("red;}body{display:none}.zanvoHostile{display:none}")},
        {"CSS declaration", QStringLiteral("red;zanvoHostile:none")},
    };
}
