/*
 * Carries the link of a card, plan or other button entry between its anchor markup and the link
 * dialog. EntryAnchorToSegments() reads an anchor into the named segments the dialog takes,
 * EditEntryLink() opens the dialog and returns its fields, and EntryAnchorHtml() builds an anchor
 * from such fields. Reading and writing mirror each other: character references and the closing
 * "ta-center" class are removed on the way in and added on the way out. A change to one side
 * therefore needs its counterpart in the other.
 */
#include "editor/dialogs/uqxEntryAnchor.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKUtilsText.h"
#include "editor/dialogs/uqxLinkMarkup.h"
#include "editor/uqxEditorHooks.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace {

// The style of an icon that stands before the link text, with its zero-width space.
const QString kIconBeforeMarker = u" style='margin-right:8px'>&#8203;"_s;
// EntryAnchorHtml() puts this class at the end of each button's classes and ButtonClasses() takes
// it off again, so it does not pile up when a link is edited repeatedly.
const QString kCenterClass = u"ta-center"_s;

// An attribute value as written, its character references read once: "&amp;lt;" stays "&lt;".
QString AttributeText(const QString &value)
{
    static const QHash<QString, QString> named = {
        {u"amp"_s, u"&"_s},   {u"lt"_s, u"<"_s},   {u"gt"_s, u">"_s},
        {u"quot"_s, u"\""_s}, {u"apos"_s, u"'"_s}, {u"nbsp"_s, QString(QChar(0xA0))}};
    QString result;
    result.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == u'&') {
            const qsizetype end = value.indexOf(u';', i + 1);
            // The name must not be empty, and the semicolon may stand at most ten characters after
            // the "&". That fits the longest code point, "&#1114111;", and keeps a plain "&" in an
            // address from pairing with a semicolon far behind it.
            if (end > i + 1 && end - i <= 10) {
                const QString name = value.mid(i + 1, end - i - 1);
                QString character;
                if (named.contains(name)) {
                    character = named.value(name);
                } else if (name.startsWith(u'#')) {
                    // Hexadecimal and decimal forms both work: "&#x41;" and "&#65;" give "A". Zero
                    // and codes above 0x10FFFF, the end of Unicode, are not converted.
                    bool ok = false;
                    const uint code = name.startsWith(u"#x"_s, Qt::CaseInsensitive)
                                          ? name.mid(2).toUInt(&ok, 16)
                                          : name.mid(1).toUInt(&ok, 10);
                    if (ok && code > 0 && code <= 0x10FFFF) {
                        const char32_t c = code;
                        character = QString::fromUcs4(&c, 1);
                    }
                }
                // An unknown name leaves the string null, and the "&" is then copied like any
                // other character, so "&copy;" stays as written. A known one moves the index to
                // its semicolon, and the decoded character is not read again.
                if (!character.isNull()) {
                    result += character;
                    i = end;
                    continue;
                }
            }
        }
        result += value[i];
    }
    return result;
}

// The attributes of the first anchor's start tag and where its content starts; a ">" inside a
// quoted value does not end the tag.
struct TStartTag
{
    QHash<QString, QString> Attributes;
    qsizetype ContentStart = -1;
};

// Without an anchor or the end of its start tag, the result has no attributes and ContentStart
// stays -1, which callers must test before using it.
TStartTag ReadStartTag(const QString &html)
{
    TStartTag tag;
    const qsizetype open = html.indexOf(u"<a"_s, 0, Qt::CaseInsensitive);
    if (open < 0)
        return tag;
    const qsizetype end = HTMLTagEnd(html, open);
    if (end < 0)
        return tag;
    tag.ContentStart = end + 1;
    qsizetype i = open + 2;
    while (i < end) {
        while (i < end && html[i].isSpace())
            ++i;
        const qsizetype nameStart = i;
        while (i < end && !html[i].isSpace() && html[i] != u'=' && html[i] != u'/')
            ++i;
        const QString name = html.mid(nameStart, i - nameStart).toLower();
        // A stray "/" or "=" gives an empty name. The step forward is needed because nothing else
        // would move the index, and the loop would not end.
        if (name.isEmpty()) {
            ++i;
            continue;
        }
        while (i < end && html[i].isSpace())
            ++i;
        QString value;
        if (i < end && html[i] == u'=') {
            ++i;
            while (i < end && html[i].isSpace())
                ++i;
            if (i < end && (html[i] == u'"' || html[i] == u'\'')) {
                const QChar quote = html[i];
                qsizetype close = html.indexOf(quote, i + 1);
                // A quote that is not closed inside the tag ends at the tag's end, so the value
                // cannot run on into the link's content.
                if (close < 0 || close > end)
                    close = end;
                value = html.mid(i + 1, close - i - 1);
                i = close + 1;
            } else {
                const qsizetype valueStart = i;
                // An unquoted value runs to the next blank and may contain "/", so href=/a/b is
                // read whole.
                while (i < end && !html[i].isSpace())
                    ++i;
                value = html.mid(valueStart, i - valueStart);
            }
        }
        // The first of two attributes with the same name wins, as in HTML. One without a value,
        // such as "download", is kept with an empty text.
        if (!tag.Attributes.contains(name))
            tag.Attributes.insert(name, AttributeText(value));
    }
    return tag;
}

// The button classes without the closing "ta-center".
QString ButtonClasses(const QString &classes)
{
    QString result = classes.trimmed();
    if (result == kCenterClass)
        return {};
    // The blank is part of the test, so a longer class that merely ends in the same letters is
    // left alone. "btn btn-primary ta-center" gives "btn btn-primary".
    if (result.endsWith(u' ' + kCenterClass))
        result.chop(kCenterClass.size() + 1);
    return result.trimmed();
}

// Starts with a blank so that attributes can be appended directly one after another. The escaping
// is what AttributeText() undoes on reading.
QString Attribute(const QString &name, const QString &value)
{
    return u' ' + name + u"=\""_s + HTMLEscapeAttr(value) + u'"';
}

} // namespace

QString EntryAnchorToSegments(const QString &anchor, TQxEntryAnchorKind kind,
                              const QString &newButtonText)
{
    using namespace QxSegments;
    const bool button = kind != TQxEntryAnchorKind::Card;
    // A new entry: a card starts with five empty segments, a button with the given text and the
    // class "btn". newButtonText has no effect in any other case.
    if (anchor.isEmpty()) {
        if (!button)
            return WriteSegment(LinkText, QString()) + WriteSegment(LinkHref, QString()) +
                   WriteSegment(LinkTitle, QString()) + WriteSegment(LinkRel, QString()) +
                   WriteSegment(LinkTarget, QString());
        return WriteSegment(LinkText, newButtonText) + WriteSegment(LinkBtn, u"btn"_s);
    }
    const TStartTag tag = ReadStartTag(anchor);
    QString content;
    if (tag.ContentStart >= 0) {
        // Without a closing tag the content stays empty, but the attributes read so far are still
        // passed on.
        const qsizetype close = anchor.indexOf(u"</a>"_s, tag.ContentStart, Qt::CaseInsensitive);
        if (close >= 0)
            content = anchor.mid(tag.ContentStart, close - tag.ContentStart);
    }
    const auto value = [&tag](const char16_t *name) {
        return tag.Attributes.value(QString::fromUtf16(name));
    };
    // A card passes its content on unchanged, with no class or icon segments.
    if (!button)
        return WriteSegment(LinkText, content) + WriteSegment(LinkHref, value(u"href")) +
               WriteSegment(LinkTitle, value(u"title")) + WriteSegment(LinkRel, value(u"rel")) +
               WriteSegment(LinkTarget, value(u"target"));
    // The margin is reported when the content holds the exact marker, single quotes included; an
    // icon written in any other way gets an empty style.
    const QString iconStyle =
        content.contains(kIconBeforeMarker) ? u"margin-right:8px"_s : QString();
    // The icon is taken out of the link text, and its class travels in a segment of its own, so
    // the dialog gets the two apart.
    return WriteSegment(LinkText, ReplaceBetween(content, u"<i"_s, u"</i>"_s, QString(), true)) +
           WriteSegment(LinkHref, value(u"href")) +
           WriteSegment(LinkBtn, ButtonClasses(value(u"class"))) +
           WriteSegment(LinkTitle, value(u"title")) + WriteSegment(LinkRel, value(u"rel")) +
           WriteSegment(LinkTarget, value(u"target")) + WriteSegment(LinkIcoStyle, iconStyle) +
           WriteSegment(IcoFont, CopyBetween(content, u"<i class='"_s, u"'"_s));
}

// The href is written even when empty, while title, rel and target are left out when they are.
// link.Content goes in as markup without escaping, so that icons and formatting survive; the
// caller has to pass HTML, not plain text.
QString EntryAnchorHtml(const TQxEntryLink &link, TQxEntryAnchorKind kind)
{
    QString html = u"<a"_s;
    const auto optional = [&html](const QString &name, const QString &value) {
        if (!value.isEmpty())
            html += Attribute(name, value);
    };
    if (kind == TQxEntryAnchorKind::Card) {
        html += Attribute(u"href"_s, link.Href);
        optional(u"title"_s, link.Title);
        optional(u"rel"_s, link.Rel);
        optional(u"target"_s, link.Target);
    } else {
        // A disabled button leads nowhere.
        const QString href = link.Class.contains(u"disabled"_s) ? u"javascript:;"_s : link.Href;
        const QString classes = link.Class.trimmed();
        html += Attribute(u"href"_s, href);
        html +=
            Attribute(u"class"_s, classes.isEmpty() ? kCenterClass : classes + u' ' + kCenterClass);
        // Plans and other buttons carry the same attributes, with rel and title in a different
        // order.
        if (kind == TQxEntryAnchorKind::Plan) {
            optional(u"rel"_s, link.Rel);
            optional(u"title"_s, link.Title);
        } else {
            optional(u"title"_s, link.Title);
            optional(u"rel"_s, link.Rel);
        }
        optional(u"target"_s, link.Target);
    }
    return html + u'>' + link.Content + u"</a>"_s;
}

std::optional<TQxEntryLink> EditEntryLink(QWidget *owner, TQxTopic *topic, const QString &anchor,
                                          TQxEntryAnchorKind kind, bool textLinkMode,
                                          bool allowImgFile, const QString &newButtonText)
{
    TQxDialogEditLinkArgs args;
    args.AOwner = owner;
    args.ATopic = topic;
    args.ALink = EntryAnchorToSegments(anchor, kind, newButtonText);
    args.ATextLinkMode = textLinkMode;
    args.AAllowImgFile = allowImgFile;
    const TQxDialogEditLinkResult link = OpenDialogEditLink(args);
    // An empty optional tells a dialog left without OK from a link whose fields the user cleared,
    // so the caller can keep the old anchor.
    if (!link.IsOK())
        return std::nullopt;
    // The fields are filled by position, so their order here must follow the member order of
    // TQxEntryLink; as they are all texts, a mix-up might go unnoticed when compiling.
    return TQxEntryLink{link.Fhref, link.Fclass,  link.Ftitle,
                        link.Frel,  link.Ftarget, link.Fcontent};
}
