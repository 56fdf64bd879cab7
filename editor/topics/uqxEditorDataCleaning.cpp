/*
 * Strips what the inline editor leaves behind in a page's HTML, changing the string in place. It
 * works by plain text search, without parsing, so each marker must match character for character.
 * CleanEditorDataAttributes is the entry: the level picks which passes run and which are logged,
 * with whole elements going before single attributes.
 */
#include "editor/topics/uqxEditorDataCleaning.h"

#include "SharedUni/sNKLog.h"

#include <QStringView>

using namespace Qt::StringLiterals;

namespace {

// Removes the first element that starts with the marker, through its own closing tag, counting
// the nested elements of the same name; an element that is never closed stays.
bool RemoveEditorElement(QString &html, QStringView marker, QStringView tag)
{
    const qsizetype start = html.indexOf(marker);
    if (start < 0)
        return false;
    // The marker's own opening tag counts as the first level. With tag "div", the depth in <div
    // id="cke_pastebin"><div>x</div></div>y goes 1, 2, 1, 0, and only "y" remains.
    int depth = 1;
    qsizetype i = start + marker.size() + 1;
    const qsizetype n = html.size();
    while (i < n) {
        if (html.at(i) != u'<') {
            ++i;
            continue;
        }
        const QStringView rest = QStringView(html).mid(i + 1);
        // The character after the name must end it, so "<divider>" isn't counted as a div.
        if (rest.startsWith(tag) && rest.size() > tag.size() &&
            (rest.at(tag.size()) == u'>' || rest.at(tag.size()) == u' ')) {
            ++depth;
            i += 1 + tag.size();
            continue;
        }
        if (rest.startsWith(u'/') && rest.mid(1).startsWith(tag) && rest.size() > tag.size() + 1 &&
            rest.at(tag.size() + 1) == u'>') {
            --depth;
            // Index of the closing ">": for "</div>" at 10 it is 10 + 2 + 3 = 15.
            const qsizetype close = i + 2 + tag.size();
            if (depth == 0) {
                html.remove(start, close + 1 - start);
                return true;
            }
            i = close;
            continue;
        }
        ++i;
    }
    return false;
}

// Only the class attribute goes: the tag keeps its other attributes and its own ">".
void RemoveEditorClass(QString &html)
{
    static const QString marker = u" class=\"cke_editable"_s;
    qsizetype at = html.indexOf(marker);
    while (at >= 0) {
        // The value starts 8 characters after the marker's leading space, so this finds its
        // closing quote. The whole value goes, including any further class names in it.
        const qsizetype quote = html.indexOf(u'"', at + 8);
        const qsizetype gt = html.indexOf(u'>', at);
        if (quote < 0 || (gt >= 0 && gt < quote)) {
            // A class value that never closes before the tag ends: the tag's rest goes.
            if (gt < 0)
                break;
            html.remove(at, gt - at);
        } else {
            html.remove(at, quote + 1 - at);
        }
        // The text has moved left, so the search resumes at the same index.
        at = html.indexOf(marker, at);
    }
}

bool IsAttributeNameChar(QChar c)
{
    return c == u'-' || (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z');
}

// Removes each data-cke- attribute that has a double-quoted value and tells whether there was one.
bool RemoveEditorAttributes(QString &html)
{
    static const QString marker = u" data-cke-"_s;
    bool removed = false;
    qsizetype p = 0;
    for (;;) {
        const qsizetype at = html.indexOf(marker, p);
        if (at < 0)
            break;
        // Steps over the leading space, which is no name character and would end the scan at once.
        qsizetype i = at + 1;
        while (i < html.size() && IsAttributeNameChar(html.at(i)))
            ++i;
        if (i + 2 < html.size() && html.at(i) == u'=' && html.at(i + 1) == u'"') {
            const qsizetype close = html.indexOf(u'"', i + 2);
            if (close >= 0) {
                html.remove(at, close + 1 - at);
                removed = true;
                // The next attribute's leading space may now stand exactly here.
                p = at;
                continue;
            }
        }
        // Without a complete quoted value the text stays; moving past the name keeps the loop
        // advancing.
        p = i;
    }
    return removed;
}

} // namespace

// Level 0 runs all passes silently and 1 logs them; 2 leaves out the elements, 3 the data
// attributes; above 3 nothing happens. The result reports removed elements and data attributes
// only, so the string may have changed even when it is false.
bool CleanEditorDataAttributes(QString &html, int level)
{
    const bool elements = level == 0 || level == 1 || level == 3;
    const bool targets = level <= 3;
    const bool attributes = level <= 2;
    const bool logElements = level == 1 || level == 3;
    const bool logAttributes = level == 1 || level == 2;
    bool removed = false;
    if (elements) {
        if (logElements)
            LogEvent(u"cke-data cleaning (Start site.xml)"_s);
        removed |= RemoveEditorElement(html, u"<div id=\"cke_pastebin\"", u"div");
        removed |= RemoveEditorElement(html, u"<span style=\"display: none;", u"span");
        RemoveEditorClass(html);
        if (logElements)
            LogEvent(u"cke-data cleaning (End site.xml)"_s);
    }
    if (targets)
        html.remove(u" target=\"\""_s);
    if (attributes) {
        if (logAttributes)
            LogEvent(u"cke-data cleaning (Start parag)"_s);
        removed |= RemoveEditorAttributes(html);
        if (logAttributes)
            LogEvent(u"cke-data cleaning (End parag)"_s);
    }
    return removed;
}
