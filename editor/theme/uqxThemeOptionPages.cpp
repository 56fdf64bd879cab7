#include "editor/theme/uqxThemeOptionPages.h"

#include "SharedUni/sNKCSSValues.h"
#include "SharedUni/sNKUtilsFiles.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// The selectors of a selector list, split at the commas outside brackets, parentheses and
// strings; empty when a combinator reaches beyond the button (a sibling of it).
QStringList ButtonSelectorParts(const QString &list, bool &siblings)
{
    QStringList parts;
    QString part;
    int depth = 0;
    QChar quote;
    siblings = false;
    for (const QChar c : list) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'(' || c == u'[') {
            ++depth;
        } else if (c == u')' || c == u']') {
            --depth;
        } else if (depth == 0 && c == u',') {
            parts << part.trimmed();
            part.clear();
            continue;
        } else if (depth == 0 && (c == u'+' || c == u'~')) {
            siblings = true;
        }
        part += c;
    }
    parts << part.trimmed();
    return parts;
}

} // namespace

bool IsButtonStyleSelector(const QString &section)
{
    // A bracket of the name itself would end the section line of the theme's style file.
    if (section.contains(u'[') || section.contains(u']'))
        return false;
    QString selector = section;
    selector.replace(u"(("_s, u"["_s).replace(u"))"_s, u"]"_s);
    if (!IsSafeCSSSelector(selector))
        return false;
    bool siblings = false;
    const QStringList parts = ButtonSelectorParts(selector, siblings);
    if (siblings)
        return false;
    for (const QString &part : parts)
        if (!part.startsWith(u".btn"_s))
            return false;
    return true;
}

bool AcceptButtonStyleDeclaration(const QString &section, const QString &prop, const QString &value)
{
    if (!IsButtonStyleSelector(section)) {
        LogRefusedCSSValue(u"a button style selector"_s, section);
        return false;
    }
    if (!IsSoundCSSDeclaration(prop, value)) {
        LogRefusedCSSValue(u"\"%1\" of the button style \"%2\""_s.arg(prop, section), value);
        return false;
    }
    return true;
}

bool IsCartIconName(const QString &name)
{
    return IsSinglePathComponent(name) && name.endsWith(u".png"_s, Qt::CaseInsensitive) &&
           name.size() > 4;
}
