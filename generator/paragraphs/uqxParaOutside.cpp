#include "generator/paragraphs/uqxParaOutside.h"

#include "generator/uqxGenerator.h"
#include "model/uqxDirectories.h"

QString MakerDownloadPage()
{
    return MakerHomeAddress() + QStringLiteral("/download/");
}

QString PageSchemePrefix(const TQxGenerator &gen)
{
    return gen.HTTP_S().isEmpty() ? QStringLiteral("http://") : gen.HTTP_S();
}

QString SafeLinkTarget(const QString &address)
{
    // Browsers drop tabs and line breaks anywhere in an address and control characters and
    // blanks before it: the scheme is judged on what the browser would see.
    QString seen;
    seen.reserve(address.size());
    for (const QChar c : address) {
        if (c == u'\t' || c == u'\r' || c == u'\n')
            continue;
        if (seen.isEmpty() && c.unicode() <= 0x20)
            continue;
        seen += c;
    }
    qsizetype end = 0;
    while (end < seen.size()) {
        const QChar c = seen.at(end);
        if (c == u':' || c == u'/' || c == u'?' || c == u'#')
            break;
        ++end;
    }
    if (end == seen.size() || seen.at(end) != u':')
        return address;
    const QString scheme = seen.left(end).toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return address;
    return QString();
}

QString EncodeURIComponent(const QString &text, bool blankAsPlus)
{
    static const char hex[] = "0123456789ABCDEF";
    QString r;
    const QByteArray bytes = text.toUtf8();
    r.reserve(bytes.size() * 3);
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') ||
            b == '-' || b == '_' || b == '.' || b == '!' || b == '~' || b == '*' || b == '\'' ||
            b == '(' || b == ')') {
            r += QLatin1Char(char(b));
        } else if (b == ' ' && blankAsPlus) {
            r += QLatin1Char('+');
        } else {
            r += QLatin1Char('%');
            r += QLatin1Char(hex[b >> 4]);
            r += QLatin1Char(hex[b & 15]);
        }
    }
    return r;
}
