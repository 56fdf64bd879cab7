// The values of the advanced editors: sizes, offsets, the stacking order and transitions.

#include "theme/uqxThemeCssCodec.h"

#include "SharedUni/sNKUtilsCSS.h"

using namespace Qt::StringLiterals;

QString AdvancedLengthValue(const QString &text)
{
    // A size is a length like a padding: the same sound reading of its number.
    return BoxPaddingValue(text);
}

bool HoldsAdvancedLength(const QString &text)
{
    return !AdvancedLengthValue(text).isEmpty();
}

QString ZIndexValue(const QString &text)
{
    QString number = NormalizeCSSLength(text, QString(), true);
    // A fraction or a lone "." would make a value the browser drops without a word.
    number.truncate(number.indexOf(u'.') < 0 ? number.size() : number.indexOf(u'.'));
    const bool negative = number.startsWith(u'-');
    QString digits = negative ? number.mid(1) : number;
    if (digits.isEmpty())
        return QString();
    qsizetype zeros = 0;
    while (zeros < digits.size() - 1 && digits[zeros] == u'0')
        ++zeros;
    digits.remove(0, zeros);
    return negative && digits != u"0"_s ? u'-' + digits : digits;
}

QString TransitionValue(const QString &property, const QString &duration, const QString &timing,
                        const QString &delay)
{
    if (property.trimmed().isEmpty() || timing.trimmed().isEmpty() || duration.trimmed().isEmpty())
        return QString();
    const QString zero = u"0s"_s;
    return property.trimmed() + u' ' + NormalizeCSSTime(duration, zero, false) + u' ' +
           timing.trimmed() + u' ' + NormalizeCSSTime(delay, zero, false);
}
