/*
 * Takes a link apart into editable parts and writes such parts back as an anchor. ReadLink accepts
 * tagged segments or, outside text link mode, also a stored anchor, and leaves the address to
 * ReadAddress, which picks the link's kind. WriteLink goes the other way: LinkAddress builds the
 * address, LinkIconHtml the icon, and each attribute value is escaped for its quotes. Both
 * directions rely on the same prefixes, overlay marks, script codes and quote kinds, so a change
 * on one side needs its counterpart on the other.
 */
#include "editor/dialogs/uqxLinkMarkup.h"

#include "SharedUni/sNKCypher.h"
#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKUtilsText.h"
#include "model/uqxDirectories.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace QxSegments {
const TQxMarkupSegment LinkText{u"<QXLK-TEXT>"_s, u"</QXLK-TEXT>"_s};
const TQxMarkupSegment LinkHref{u"<QXLK-HREF>"_s, u"</QXLK-HREF>"_s};
const TQxMarkupSegment LinkTitle{u"<QXLK-TITLE>"_s, u"</QXLK-TITLE>"_s};
const TQxMarkupSegment LinkRel{u"<QXLK-REL>"_s, u"</QXLK-REL>"_s};
const TQxMarkupSegment LinkTarget{u"<QXLK-TARGET>"_s, u"</QXLK-TARGET>"_s};
const TQxMarkupSegment LinkId{u"<QXLK-ID>"_s, u"</QXLK-ID>"_s};
const TQxMarkupSegment LinkBtn{u"<QXLK-BTN>"_s, u"</QXLK-BTN>"_s};
const TQxMarkupSegment LinkIcoStyle{u"<QXLK-ICOSTYLE>"_s, u"</QXLK-ICOSTYLE>"_s};
const TQxMarkupSegment Abbr{u"<QXLK-ABBR>"_s, u"</QXLK-ABBR>"_s};
const TQxMarkupSegment IcoFont{u"<QXTI-ICOFONT>"_s, u"</QXTI-ICOFONT>"_s};
const TQxMarkupSegment IcoFile{u"<QXTI-ICOFILE>"_s, u"</QXTI-ICOFILE>"_s};
const TQxMarkupSegment IcoClass{u"<QXTI-ICOCLASS>"_s, u"</QXTI-ICOCLASS>"_s};
const TQxMarkupSegment Symbol{u"<QXTI-SYMBOL>"_s, u"</QXTI-SYMBOL>"_s};
// The start mark takes in "color:", so the value passed to WriteSegment is the bare colour without
// the property name.
const TQxMarkupSegment Color{u"<QXTI-STYLE>color:"_s, u"</QXTI-STYLE>"_s};
} // namespace QxSegments

QString ReadSegment(const QString &description, const TQxMarkupSegment &segment)
{
    return CopyBetween(description, segment.Start, segment.End);
}

QString WriteSegment(const TQxMarkupSegment &segment, const QString &value)
{
    return segment.Start + value + segment.End;
}

// Each symbol has to fit in one UTF-16 unit: ReadLink tests a single unit at either end of the
// text, and LinkIconHtml draws only the first unit of a short icon value.
const QString IconSymbols =
    u"©®™§¼½¾¿₿€$"
    u"₠₤₡₧₨₽¥₦₢₪₫₩₭₮₯₰₱₲₳₴₵₾₼₺₹₸♔♕♖♗♘♙♚♛♜♝♞♟☀☁☂☼☽☾☃☄★☆☇☈☉☊☋☌☍☎☏☐☑☒☚☛☜☝☞☟☠☢"
    u"☣"
    u"☤☥☦☧☨☩☪☫☬☸✂✄✆✇✈✉✌✍✎✏✐✑✒♠♣♥♦❤❥♨☺☻♀♂♪♫♯♭☿♁♃♄♅♆♇♈♉♊♋♌♍♎♏♐♑♒♓✓✔☓✕✖✗✘✚✝✞✟✠✡✤✦✧✩✪"
    u"✫✬✭✮✯✰✱✲✳✴✵✶✷✸✹✺✻✼✽✾✿❀❁❂❃❄❅❆❇❈❉❊❍❏❐❑❒❖❦❧❶❷❸❹❺❻❼❽❾❿➀➁➂➃➄➅➆➇➈➉➔➘➙➚➛➜➝➟➠➢➣➤➥"
    u"➦➧➨➩➪➫➬➭➮➯➱➳➴➵➶➷➸➹➼➽➻➺➾ΔΘΠΣΦΨΩαβγδεζηθικλμνξπρστυφχψω∀∂∃∈∋∑√∝∧∨∪∩∫∬∮≈≤≥≪≫⊂⊃"
    // The ohm sign, not the Greek capital omega listed above: an editor normalising the text
    // would merge the two.
    u"\u2126"
    u"℡№"_s;

bool IsIconSymbol(const QString &character)
{
    // The empty text needs its own test because contains() finds an empty string in any string.
    return !character.isEmpty() && IconSymbols.contains(character);
}

QString IconValueToSegments(const QString &iconValue, bool symbols)
{
    using namespace QxSegments;
    if (iconValue.isEmpty())
        return {};
    // A value of one or two units is a symbol, optionally followed by its size digit, as in "★3".
    // This test comes first, since such a value would otherwise reach the last line and be taken
    // for a media uid.
    if (symbols && iconValue.size() <= 2)
        return WriteSegment(Symbol, iconValue);
    if (iconValue.startsWith(u"MEDIA_UID_"_s))
        return WriteSegment(IcoFile, iconValue);
    if (iconValue.startsWith(u"icon-"_s) || iconValue.startsWith(u"fa fa-"_s))
        return WriteSegment(IcoFont, iconValue);
    // What is left is taken as a bare media uid: "abc" is written as "MEDIA_UID_abc", the same
    // form as a value that already had the prefix.
    return WriteSegment(IcoFile, u"MEDIA_UID_"_s + iconValue);
}

QString AbbreviationHtml(const QString &term, const QString &definition)
{
    // The term is text of the page: it never becomes markup. The definition lands in a
    // single-quoted attribute, where both quote kinds are references.
    const QString text = HTMLEscapeText(term, QString());
    // A definition of blanks alone gives the escaped term without an abbreviation element around
    // it.
    if (definition.trimmed().isEmpty())
        return text;
    return u"<abbr title='"_s +
           QString(HTMLEscapeAttr(definition)).replace(u"&apos;"_s, u"&#39;"_s) + u"'>"_s + text +
           u"</abbr>"_s;
}

// Links

const QString LinkVisiblePhoneToken = u"design{visible-phone}"_s;
const QString LinkHiddenPhoneToken = u"design{hidden-phone}"_s;
const QString LinkOverlayToken = u"design{tos cboxElement}"_s;
// A marker for the overlay choice within the link's parts. WriteLink turns it into classes and a
// query and clears the target, so it does not appear as a target attribute.
const QString LinkOverlayTarget = u"_over"_s;
const QString TermsTopicUID = u"PFN_TOPIC_TOS"_s;
// These are compared as beginnings, with letter case respected, so "topic-p12" counts as a
// placeholder query too.
const QStringList PlaceholderQueries{u"topic-p"_s, u"footerfat_s"_s, u"foot-sec"_s};
const QStringList LinkStyleClasses{
    QString(),
    u"btn"_s,
    u"btn btn-primary"_s,
    u"btn btn-info"_s,
    u"btn btn-success"_s,
    u"btn btn-warning"_s,
    u"btn btn-danger"_s,
    u"btn btn-inverse"_s,
    u"btn disabled"_s,
};

static const QString kTopicPrefix = u"TOPIC_UID_"_s;
static const QString kMediaPrefix = u"MEDIA_UID_"_s;
static const QString kOverlayClasses = u"tos cboxElement"_s;
// WriteLink adds this to the query of a topic opened in the overlay, and ReadAddress takes it out
// again, so that it does not show up as part of the user's own query.
static const QString kOverlayQuery = u"qxtheme=no"_s;

// The address prefixes read as a website; a typed address may also start with "javascript:" or
// "#".
static const QStringList kWebsitePrefixes{u"http://"_s, u"https://"_s, u"ftp://"_s,
                                          u"ftps://"_s, u"./"_s,       u"../"_s};

// How the double quotes, backslashes and apostrophes of a JavaScript code are written in its
// address, where they would end the attribute or the script's own strings.
static const struct
{
    QString character;
    QString code;
} kScriptCodes[] = {{u"\""_s, u"²¨²"_s}, {u"\\"_s, u"°²°"_s}, {u"'"_s, u"²^²"_s}};

static bool StartsWithAny(const QString &text, const QStringList &prefixes,
                          Qt::CaseSensitivity cs = Qt::CaseInsensitive)
{
    for (const QString &prefix : prefixes)
        if (text.startsWith(prefix, cs))
            return true;
    return false;
}

// True when the "&" at `at` begins a character reference ("&amp;", "&#39;", "&#x2019;").
static bool IsCharacterReference(QStringView text, qsizetype at)
{
    // Only the form is checked, not whether the name exists: "&foo;" passes, while "&amp" without
    // its semicolon and "&#;" without digits do not. EscapeMarkup therefore leaves "&foo;" alone
    // and writes the other two with "&amp;".
    qsizetype i = at + 1;
    if (i < text.size() && text[i] == u'#') {
        ++i;
        const bool hex = i < text.size() && (text[i] == u'x' || text[i] == u'X');
        if (hex)
            ++i;
        const qsizetype digits = i;
        while (i < text.size() && ((text[i] >= u'0' && text[i] <= u'9') ||
                                   (hex && QStringView(u"abcdefABCDEF").contains(text[i]))))
            ++i;
        return i > digits && i < text.size() && text[i] == u';';
    }
    const qsizetype name = i;
    // The limit of 128 keeps the name to ASCII, as isLetterOrNumber alone would also accept
    // accented letters.
    while (i < text.size() && text[i].unicode() < 128 && text[i].isLetterOrNumber())
        ++i;
    return i > name && i < text.size() && text[i] == u';';
}

// Escapes "&", "<" and the listed characters. An "&" that already begins a character reference
// is kept: the object dialogs hand back values cut out of the stored anchor, and escaping them
// again would grow "&amp;" at every edit. Nothing can end the attribute or open a tag either way.
static QString EscapeMarkup(const QString &text, QStringView also)
{
    // Quotes and ">" pass through unless `also` lists them, so the caller has to name the quote
    // that encloses the value. For example, "a & b &amp; c" becomes "a &amp; b &amp; c".
    QString out;
    out.reserve(text.size());
    const QStringView view(text);
    for (qsizetype i = 0; i < view.size(); ++i) {
        const QChar c = view[i];
        if (c == u'&' && !IsCharacterReference(view, i))
            out += u"&amp;"_s;
        else if (c == u'<')
            out += u"&lt;"_s;
        else if (c == u'>' && also.contains(c))
            out += u"&gt;"_s;
        else if (c == u'"' && also.contains(c))
            out += u"&quot;"_s;
        else if (c == u'\'' && also.contains(c))
            out += u"&#39;"_s;
        else
            out += c;
    }
    return out;
}

// A value inside a single-quoted or a double-quoted attribute.
static QString SingleQuoted(const QString &value)
{
    // Double quotes are left as they are here, so the result fits only between single quotes:
    // "it's" becomes "it&#39;s".
    return EscapeMarkup(value, u"'");
}

static QString DoubleQuoted(const QString &value)
{
    return EscapeMarkup(value, u"\"");
}

// The value of an attribute cut out of an anchor's markup: its character references read once
// ("&amp;lt;" stays "&lt;"); a name this program never writes stays as it is.
static QString AttributeValue(const QString &markup)
{
    static const struct
    {
        QStringView name;
        char16_t character;
    } names[] = {{u"amp", u'&'}, {u"lt", u'<'}, {u"gt", u'>'}, {u"quot", u'"'}, {u"apos", u'\''}};
    QString out;
    out.reserve(markup.size());
    const QStringView view(markup);
    for (qsizetype i = 0; i < view.size(); ++i) {
        // The nearest semicolon is the reference's own end once IsCharacterReference agrees,
        // because that check allows no semicolon between the "&" and the end.
        const qsizetype end = view[i] == u'&' ? view.indexOf(u';', i) : -1;
        if (end < 0 || !IsCharacterReference(view, i)) {
            out += view[i];
            continue;
        }
        const QStringView reference = view.sliced(i + 1, end - i - 1);
        char32_t character = 0;
        if (reference.startsWith(u'#')) {
            bool ok = false;
            const bool hex = reference.size() > 1 && (reference[1] == u'x' || reference[1] == u'X');
            const uint code = reference.sliced(hex ? 2 : 1).toUInt(&ok, hex ? 16 : 10);
            // Zero, surrogates, codes above the Unicode range and numbers too large for toUInt
            // leave `character` at 0, and the reference then stays in the text as written.
            if (ok && code > 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF))
                character = code;
        } else {
            for (const auto &entry : names)
                if (reference == entry.name)
                    character = entry.character;
        }
        if (!character) {
            out += view[i];
            continue;
        }
        out += QString::fromUcs4(&character, 1);
        // Moves to the semicolon, which the loop's own step then passes. The decoded character is
        // not looked at again, which is what keeps the decoding to a single round.
        i = end;
    }
    return out;
}

static QString RemoveFirst(QString text, const QString &what)
{
    const qsizetype at = text.indexOf(what);
    if (at >= 0)
        text.remove(at, what.size());
    return text;
}

// A placeholder link of a model page: the root address, "?" and one of the queries.
static bool IsPlaceholderAddress(const QString &address)
{
    // The "?" belongs to the root, so the bare placeholder address without a query is read as an
    // ordinary website.
    const QString root = ModelSitePlaceholderAddress + u'?';
    return address.startsWith(root, Qt::CaseInsensitive) &&
           StartsWithAny(address.mid(root.size()), PlaceholderQueries, Qt::CaseSensitive);
}

static QString DecodeSmsMessage(const QString &encoded)
{
    try {
        return URLDecodeUTF8(encoded);
    } catch (const std::runtime_error &) {
        // A message typed into the page by hand may hold a lone "%": it reads as it stands.
        return QString(encoded).replace(u"%20"_s, u" "_s);
    }
}

// Splits the address into the parts of its kind.
static void ReadAddress(const QString &address, const QString &currentTopicUID, TQxLinkParts &parts)
{
    auto after = [&address](const QString &prefix) { return address.mid(prefix.size()); };
    if (address.startsWith(u"mailto:"_s, Qt::CaseInsensitive)) {
        parts.Kind = lkEmail;
        parts.Address = after(u"mailto:"_s);
    } else if (address.startsWith(u"tel:"_s, Qt::CaseInsensitive)) {
        parts.Kind = lkPhone;
        parts.Address = after(u"tel:"_s);
    } else if (address.startsWith(u"sms:"_s, Qt::CaseInsensitive)) {
        parts.Kind = lkSms;
        const QString rest = after(u"sms:"_s);
        const qsizetype query = rest.indexOf(u'?');
        parts.Address = query < 0 ? rest : rest.left(query);
        // The message is whatever follows the first "=" of the address; the name before it is not
        // checked. "sms:123?&body=Hi%20you" gives the address "123" and the message "Hi you".
        const qsizetype equals = address.indexOf(u'=');
        if (equals >= 0)
            parts.SmsMessage = DecodeSmsMessage(address.mid(equals + 1));
    } else if (address.startsWith(u"javascript:"_s, Qt::CaseInsensitive)) {
        parts.Kind = lkScript;
        QString code = after(u"javascript:"_s);
        // Puts back the characters that LinkAddress replaced, so the editor shows the code as it
        // was typed.
        for (const auto &script : kScriptCodes)
            code.replace(script.code, script.character);
        parts.Address = code;
    } else if (StartsWithAny(address, kWebsitePrefixes)) {
        parts.Kind = lkWebsite;
        if (IsPlaceholderAddress(address)) {
            parts.Address = ModelSitePlaceholderAddress;
            // The extra 1 skips the "?". Address and query are kept apart so that LinkAddress can
            // join them again if the user leaves the address unchanged.
            parts.Query = address.mid(ModelSitePlaceholderAddress.size() + 1);
        } else {
            // Reverses the "%27" that LinkAddress writes for an apostrophe.
            parts.Address = QString(address).replace(u"%27"_s, u"'"_s);
        }
    } else if (address.startsWith(u'#')) {
        parts.Kind = lkTopic;
        parts.SamePage = true;
        parts.TopicUID = currentTopicUID;
        // Cuts off a query such as the "?qxscroll" of a smooth scrolling link: "#top?qxscroll"
        // gives the bookmark "top". The address names no topic, so the current one is filled in.
        parts.Bookmark = address.mid(1).section(u'?', 0, 0);
    } else if (address.startsWith(kTopicPrefix)) {
        parts.Kind = lkTopic;
        QString rest = after(kTopicPrefix);
        const qsizetype query = rest.indexOf(u'?');
        if (query >= 0) {
            QString carried = rest.mid(query + 1);
            // The forms with an "&" go first, so that no separator is left behind:
            // "a=1&qxtheme=no" and "qxtheme=no&a=1" both become "a=1". The bare form matters when
            // the mark is the whole query.
            carried = RemoveFirst(carried, u'&' + kOverlayQuery);
            carried = RemoveFirst(carried, kOverlayQuery + u'&');
            parts.Query = RemoveFirst(carried, kOverlayQuery);
            rest.truncate(query);
        }
        // The query is already cut off, as it follows the bookmark in a written address. "12#part"
        // gives the uid "12" and the bookmark "part".
        const qsizetype hash = rest.indexOf(u'#');
        parts.TopicUID = hash < 0 ? rest : rest.left(hash);
        parts.Bookmark = hash < 0 ? QString() : rest.mid(hash + 1);
    } else if (address.startsWith(kMediaPrefix)) {
        parts.Kind = lkFile;
        parts.Address = after(kMediaPrefix);
    } else {
        // Any other address opens on the topic list as it stands.
        parts.Kind = lkTopic;
    }
}

TQxLinkParts ReadLink(const QString &description, bool textLinkMode, const QString &currentTopicUID)
{
    using namespace QxSegments;
    TQxLinkParts parts;

    // A left margin marks an icon that stands after the text. Without any icon style the icon
    // counts as standing before it.
    parts.IconBefore = !ReadSegment(description, LinkIcoStyle).contains(u"margin-left"_s);

    QString file = ReadSegment(description, IcoFile).replace(u'\\', u'/');
    // Keeps the file name after the last slash. Without a slash, lastIndexOf gives -1 and the
    // whole value stays. A file takes precedence over an icon font class.
    file = file.mid(file.lastIndexOf(u'/') + 1);
    parts.IconValue = file.isEmpty() ? ReadSegment(description, IcoFont) : file;

    parts.Rel = ReadSegment(description, LinkRel);
    if (parts.Rel.isEmpty())
        parts.Rel = AttributeValue(CopyBetween(description, u" rel='"_s, u"'"_s));

    parts.Text = ReadSegment(description, LinkText).replace(u"&quot;"_s, u"\""_s);
    // A text that is a single symbol stays text, since taking the symbol out would leave the link
    // empty. In a longer text a symbol at either end becomes the icon and replaces one read above;
    // the first character is tried before the last.
    if (parts.Text.size() > 1) {
        const QString first = parts.Text.left(1);
        const QString last = parts.Text.right(1);
        if (IsIconSymbol(first)) {
            parts.IconValue = first;
            parts.IconBefore = true;
            parts.Text.remove(0, 1);
        } else if (IsIconSymbol(last)) {
            parts.IconValue = last;
            parts.IconBefore = false;
            parts.Text.chop(1);
        }
    }

    auto readTitle = [](QString title) {
        // WriteLink stores an apostrophe of the title as a typographic one, so it is turned back
        // here for editing.
        return title.replace(u"&quot;"_s, u"\""_s).replace(u"\u2019"_s, u"'"_s);
    };
    parts.Title = readTitle(ReadSegment(description, LinkTitle));

    QString classes = textLinkMode
                          ? ReadSegment(description, LinkBtn)
                          : AttributeValue(CopyBetween(description, u"class=\""_s, u"\""_s));
    if (classes.contains(LinkVisiblePhoneToken)) {
        parts.Visibility = 1;
        classes.remove(LinkVisiblePhoneToken);
    } else if (classes.contains(LinkHiddenPhoneToken)) {
        parts.Visibility = 2;
        classes.remove(LinkHiddenPhoneToken);
    }
    // The overlay is recognised by its classes alone, with or without the "design{}" wrapping, and
    // then decides the target; the target segment is not read.
    const bool overlay = classes.contains(kOverlayClasses);
    if (overlay) {
        parts.Target = LinkOverlayTarget;
        // The wrapped form has to go before the bare classes, as removing those first would leave
        // "design{}" among the style classes.
        classes.remove(LinkOverlayToken);
        classes.remove(kOverlayClasses);
    }
    parts.StyleClass = classes.simplified();

    if (!overlay) {
        parts.Target = ReadSegment(description, LinkTarget);
        if (!textLinkMode && parts.Target.isEmpty()) {
            // A stored anchor has no target segment, so the names are looked for anywhere in the
            // description.
            if (description.contains(u"_blank"_s))
                parts.Target = u"_blank"_s;
            else if (description.contains(u"_top"_s))
                parts.Target = u"_top"_s;
        }
        // A topic link opening a new page is written with "_parent".
        if (description.contains(u"_parent"_s))
            parts.Target = u"_blank"_s;
    }

    parts.Id = ReadSegment(description, LinkId);

    QString address = ReadSegment(description, LinkHref);
    if (!textLinkMode && address.isEmpty()) {
        // A stored anchor: its attributes are markup.
        address = CopyBetween(description, u"href='"_s, u"'"_s);
        // Single quotes are tried first, then the double quotes WriteLink uses for the address
        // outside text link mode.
        if (address.isEmpty())
            address = CopyBetween(description, u"href=\""_s, u"\""_s);
        address = AttributeValue(address);
        parts.Title = readTitle(AttributeValue(CopyBetween(description, u"title='"_s, u"'"_s)));
    }
    // Runs last because it needs the address already decoded, and it fills the kind together with
    // the fields of that kind.
    ReadAddress(address, currentTopicUID, parts);
    return parts;
}

bool IsWebsiteAddress(const QString &address)
{
    return StartsWithAny(address, kWebsitePrefixes) ||
           address.startsWith(u"javascript:"_s, Qt::CaseInsensitive) || address.startsWith(u'#');
}

bool TopicLinkNeedsNoFollow(const QString &topicUID, const QString &cookieMoreTopicUID,
                            bool robotsDisabled)
{
    // The test for an empty uid matters: without it, a link without a topic would match an unset
    // cookie topic and count as needing "nofollow".
    return topicUID == TermsTopicUID || robotsDisabled ||
           (!topicUID.isEmpty() && topicUID == cookieMoreTopicUID);
}

QString LinkAddress(const TQxLinkParts &parts, bool samePage)
{
    switch (parts.Kind) {
    case lkWebsite: {
        const QString typed = parts.Address.trimmed();
        // The placeholder query survives only while the address is still the placeholder; once the
        // user types another address, the query is dropped.
        if (!parts.Query.isEmpty() &&
            typed.compare(ModelSitePlaceholderAddress, Qt::CaseInsensitive) == 0)
            return ModelSitePlaceholderAddress + u'?' + parts.Query;
        return QString(typed).replace(u"'"_s, u"%27"_s);
    }
    case lkEmail:
        return u"mailto:"_s + parts.Address;
    case lkTopic: {
        QString address = kTopicPrefix + parts.TopicUID;
        // With `samePage` the "#" is written even when there is no bookmark, as in
        // "TOPIC_UID_12#". WriteLink looks for this "#" before it makes a smooth scrolling
        // address.
        if (!parts.Bookmark.isEmpty() || samePage)
            address += u'#' + parts.Bookmark;
        return address;
    }
    case lkFile:
        return kMediaPrefix + parts.Address;
    case lkPhone:
        return u"tel:"_s + parts.Address;
    case lkSms: {
        QString address = u"sms:"_s + parts.Address;
        // Double quotes are dropped from the message. If nothing remains, no query is added and
        // the address is just "sms:" and the number.
        const QString message = QString(parts.SmsMessage).remove(u'"');
        if (!message.isEmpty())
            address += u"?&body="_s + URLEncodeUTF8(message).replace(u'+', u"%20"_s);
        return address;
    }
    case lkScript: {
        QString code = parts.Address.trimmed();
        // No code contains a character that a later round replaces, so the three replacements do
        // not disturb one another.
        for (const auto &script : kScriptCodes)
            code.replace(script.character, script.code);
        return u"javascript:"_s + code;
    }
    }
    return {};
}

QString LinkIconHtml(const QString &iconValue, bool before, const TQxLinkWriteOptions &options)
{
    if (iconValue.isEmpty())
        return {};
    if (iconValue.size() <= 2) {
        const QString symbol = HTMLEscapeText(iconValue.left(1), QString());
        // The second unit is the size digit. Without one, the last size used applies, held between
        // 0 and 5 so that it stays one digit.
        const QChar digit = iconValue.size() == 2
                                ? iconValue.at(1)
                                : QChar(char16_t(u'0' + qBound(0, options.LastSymbolSize, 5)));
        // Buttons, and digits outside 1 to 5, get the bare symbol. Otherwise "★3" is drawn at 3em
        // and "★1" at 1.33em.
        if (options.Button || digit < u'1' || digit > u'5')
            return symbol;
        const QString size = digit == u'1' ? u"1.33em"_s : QString(digit) + u"em"_s;
        return u"<span style='font-size:"_s + size + u"'>"_s + symbol + u"</span>"_s;
    }
    // The element holds only a zero-width space, the same character that WriteLink strips from a
    // link's text.
    if (iconValue.startsWith(u"fa fa-"_s) || iconValue.startsWith(u"icon-"_s))
        return u"<i class='"_s + SingleQuoted(iconValue) + u"' style='margin-"_s +
               (before ? u"right"_s : u"left"_s) + u":8px'>&#8203;</i>"_s;
    // The margin faces the text: a picture before a text that runs right to left stands on its
    // right.
    const bool marginRight = before != options.RightToLeft;
    const QString source =
        iconValue.startsWith(kMediaPrefix) ? iconValue : kMediaPrefix + iconValue;
    // For an icon before the text the margin is on the right when the text runs left to right, and
    // on the left when it runs right to left; an icon after the text gets the opposite side.
    return u"<img align='absmiddle' style='margin-"_s + (marginRight ? u"right"_s : u"left"_s) +
           u":8px' src='"_s + SingleQuoted(source) + u"' alt=''>"_s;
}

TQxWrittenLink WriteLink(const TQxLinkParts &parts, const TQxLinkWriteOptions &options)
{
    TQxWrittenLink link;
    QString address = LinkAddress(parts, options.SamePage);

    // Just websites, topics and files can choose a window. For the other kinds the target stays
    // empty, which also rules out the overlay.
    const bool windowChoice =
        options.WindowChoice &&
        (parts.Kind == lkWebsite || parts.Kind == lkTopic || parts.Kind == lkFile);
    QString target = windowChoice ? parts.Target : QString();
    // Has to be noted before the target is rewritten or cleared, because the query and the classes
    // below depend on it.
    const bool overlay = target == LinkOverlayTarget;
    if (target == u"_blank"_s && parts.Kind == lkTopic)
        target = u"_parent"_s;

    // The query goes behind the bookmark, where ReadAddress expects it. With the query "a=1" and
    // the overlay the address ends in "?a=1&qxtheme=no"; without a query it ends in "?qxtheme=no".
    if (parts.Kind == lkTopic) {
        if (!parts.Query.isEmpty())
            address += u'?' + RemoveFirst(parts.Query, u"?"_s) +
                       (overlay ? u'&' + kOverlayQuery : QString());
        else if (overlay)
            address += u'?' + kOverlayQuery;
    }
    if (overlay)
        target.clear();

    QStringList tokens;
    if (parts.Visibility == 1)
        tokens << LinkVisiblePhoneToken;
    else if (parts.Visibility == 2)
        tokens << LinkHiddenPhoneToken;
    if (overlay)
        tokens << LinkOverlayToken;
    QStringList classes;
    const QString style = parts.StyleClass.trimmed();
    // The button style goes into the class only in text link mode; otherwise the class holds just
    // the visibility and overlay tokens.
    if (options.TextLinkMode && !style.isEmpty())
        classes << style;
    classes << tokens;
    link.Class = classes.join(u' ');

    link.Rel = parts.Rel;
    // For these topics "nofollow" replaces the whole rel value, including anything the user
    // entered.
    if (parts.Kind == lkTopic && (options.TopicNoFollow || parts.TopicUID == TermsTopicUID))
        link.Rel = u"nofollow"_s;

    // Drops the topic's uid and keeps what follows the "#": "TOPIC_UID_12#top" becomes
    // "#top?qxscroll", which ReadAddress reads as a link within the current page.
    if (options.SmoothScroll && parts.Kind == lkTopic && address.contains(u'#'))
        address = u'#' + address.section(u'#', 1) + u"?qxscroll"_s;

    link.Title = QString(parts.Title).replace(u'\'', u'\u2019');

    // The text is text of the page: what the user typed never becomes markup. Its references
    // are kept, so that a text cut out of a stored anchor reads the same after an edit.
    QString content = EscapeMarkup(QString(parts.Text).remove(QChar(0x200B)), u">\"");
    const QString icon = LinkIconHtml(parts.IconValue, parts.IconBefore, options);
    content = parts.IconBefore ? icon + content : content + icon;

    // These fields hold plain values, while the content is finished markup. A caller that builds
    // its own anchor from them has to escape the values but not the content.
    link.Href = address;
    link.Content = content;
    link.Target = target;

    QString html;
    if (options.TextLinkMode) {
        html = u"<a href='"_s + SingleQuoted(address) + u'\'';
        if (!link.Class.isEmpty())
            html += u" class='"_s + SingleQuoted(link.Class) + u'\'';
        if (!target.isEmpty())
            html += u" target='"_s + SingleQuoted(target) + u'\'';
        if (!link.Title.isEmpty())
            html += u" title='"_s + SingleQuoted(link.Title) + u'\'';
        if (!link.Rel.isEmpty())
            html += u" rel='"_s + SingleQuoted(link.Rel) + u'\'';
        // The link gets a new id at each writing, and both handlers pass that id on. The address
        // is repeated in a data attribute beside it.
        html += u" id='lnk"_s + NewUniqueID().left(8) + u"' data-linkurl='"_s +
                SingleQuoted(address) +
                u"' onclick='javascript:return doOpenLink(this.id);'"
                u" ondblclick='javascript:return doEditLink(this.id);'>"_s;
    } else {
        // The mix of quotes matters: ReadLink looks for the class of a stored anchor in double
        // quotes and for title and rel in single quotes. A changed quote here would lose that
        // value at the next edit.
        html = u"<a href=\""_s + DoubleQuoted(address) + u'"';
        if (!link.Class.isEmpty())
            html += u" class=\""_s + DoubleQuoted(link.Class) + u'"';
        if (!target.isEmpty())
            html += u" target=\""_s + DoubleQuoted(target) + u'"';
        if (!link.Title.isEmpty())
            html += u" title='"_s + SingleQuoted(link.Title) + u'\'';
        if (!link.Rel.isEmpty())
            html += u" rel='"_s + SingleQuoted(link.Rel) + u'\'';
        html += u'>';
    }
    link.Html = html + content + u"</a>"_s;
    return link;
}
