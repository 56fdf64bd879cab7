/*
 * Builds pieces of web addresses: a download page below the maker's home address, a scheme prefix
 * with a fallback, and percent-encoded text.
 */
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

QString EncodeURIComponent(const QString &text, bool blankAsPlus)
{
    static const char hex[] = "0123456789ABCDEF";
    QString r;
    const QByteArray bytes = text.toUtf8();
    // Room for the longest result, three characters per byte.
    r.reserve(bytes.size() * 3);
    for (const char ch : bytes) {
        // Taken as unsigned, since a signed byte above 127 would give a negative index into hex;
        // the two bytes of "é" become "%C3%A9".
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
