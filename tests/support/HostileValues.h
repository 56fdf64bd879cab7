#pragma once

#include <QList>
#include <QString>

// Stored values that try to break out of the markup or script they are written into.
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
        {"CR LF", QStringLiteral("line one\r\nline two\rthree\nfour")},
        {"line separator", QStringLiteral(u"before\u2028after\u2029end")},
        {"script address", QStringLiteral("javascript:alert(1)")},
        {"picture with onerror", QStringLiteral("<img src=x onerror=\"alert(1)\">")},
    };
}
