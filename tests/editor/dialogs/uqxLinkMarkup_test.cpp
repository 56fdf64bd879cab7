// Tests of the markup of links, icons and abbreviations that the link editor, the icon picker and
// the abbreviation dialog read and write.

#include "editor/dialogs/uqxLinkMarkup.h"

#include "model/uqxDirectories.h"

#include "support/HostileValues.h"
#include "support/MarkupCheck.h"
#include "support/ZanvoTest.h"

#include <QRegularExpression>

#include <optional>

namespace uqxLinkMarkup_test {

using namespace Qt::StringLiterals;
using namespace QxSegments;

// What the page tells of a link it holds: the written attributes (the address from
// data-linkurl) and the link's text.
QString Describe(const TQxWrittenLink &link, const QString &text, const QString &id = QString())
{
    // Passes on the whole written class string, including its design{...} parts, so ReadLink has
    // to take visibility and overlay out of it again. The text comes separately because the page
    // reports what the link shows, not its HTML.
    return WriteSegment(LinkHref, link.Href) + WriteSegment(LinkText, text) +
           WriteSegment(LinkTitle, link.Title) + WriteSegment(LinkRel, link.Rel) +
           WriteSegment(LinkTarget, link.Target) + WriteSegment(LinkId, id) +
           WriteSegment(LinkBtn, link.Class);
}

// The written link with its new identifier replaced by a fixed one.
QString WithFixedId(QString html)
{
    // The identifier is "lnk" and eight lowercase hex digits and changes with each written link,
    // so the HTML can be compared as a whole only after this replacement.
    static const QRegularExpression id(u"id='lnk[0-9a-f]{8}'"_s);
    EXPECT_TRUE(html.contains(id)) << html.toStdString();
    return html.replace(id, u"id='lnkID'"_s);
}

// Compares field by field, so a failure names the field that differs. Kind is cast to int to be
// printed as a number. Id, IconValue and IconBefore are not compared here; other tests read them.
// Failures are reported at these lines, so callers set a SCOPED_TRACE to tell which case they
// belong to.
void ExpectSameParts(const TQxLinkParts &read, const TQxLinkParts &expected)
{
    EXPECT_EQ(int(read.Kind), int(expected.Kind));
    EXPECT_EQ(read.Address, expected.Address);
    EXPECT_EQ(read.TopicUID, expected.TopicUID);
    EXPECT_EQ(read.Bookmark, expected.Bookmark);
    EXPECT_EQ(read.Query, expected.Query);
    EXPECT_EQ(read.SmsMessage, expected.SmsMessage);
    EXPECT_EQ(read.Text, expected.Text);
    EXPECT_EQ(read.Title, expected.Title);
    EXPECT_EQ(read.Rel, expected.Rel);
    EXPECT_EQ(read.Target, expected.Target);
    EXPECT_EQ(read.Visibility, expected.Visibility);
    EXPECT_EQ(read.StyleClass, expected.StyleClass);
    EXPECT_EQ(read.SamePage, expected.SamePage);
}

TEST(LinkMarkup, SymbolsAreTheOfferedCharactersOnce)
{
    // Size, first and last entry together make an added, lost or moved symbol at the ends show up
    // at once.
    EXPECT_EQ(IconSymbols.size(), 306);
    EXPECT_EQ(IconSymbols.front(), u'©');
    EXPECT_EQ(IconSymbols.back(), u'№');
    // The ohm sign and the Greek capital omega are two symbols.
    EXPECT_TRUE(IconSymbols.contains(QChar(0x2126)));
    EXPECT_TRUE(IconSymbols.contains(QChar(0x03A9)));
    QString seen;
    for (const QChar c : IconSymbols) {
        // Prints the code point, since look-alike symbols cannot be told apart in the test output.
        EXPECT_FALSE(seen.contains(c)) << "twice: U+" << std::hex << int(c.unicode());
        seen += c;
    }
}

TEST(LinkMarkup, SegmentsReadInAnyOrderAndMissingEndsReadEmpty)
{
    // The same four segments are read from three descriptions: in one order, in the reverse order
    // with foreign text between them, and behind a title marker that has no end.
    const QString href = WriteSegment(LinkHref, u"tel:0123"_s);
    const QString text = WriteSegment(LinkText, u"Call us"_s);
    const QString rel = WriteSegment(LinkRel, u"help"_s);
    const QString id = WriteSegment(LinkId, u"p12"_s);
    for (const QString &description :
         {href + text + rel + id, id + u" between "_s + rel + u"<p>"_s + text + u"x"_s + href,
          u"<QXLK-TITLE>no end"_s + text + href + rel + id}) {
        SCOPED_TRACE(description.toStdString());
        // The second argument says that the description comes from a text, where only segments
        // count. The third is the topic being edited, to which an address starting with "#"
        // belongs.
        const TQxLinkParts parts = ReadLink(description, true, u"T0"_s);
        // The "tel:" prefix decides the kind and is cut from the address.
        EXPECT_EQ(int(parts.Kind), int(lkPhone));
        EXPECT_EQ(parts.Address, u"0123"_s);
        EXPECT_EQ(parts.Text, u"Call us"_s);
        EXPECT_EQ(parts.Rel, u"help"_s);
        EXPECT_EQ(parts.Id, u"p12"_s);
        // In the third description the open title marker must read empty without swallowing the
        // segments that follow it.
        EXPECT_EQ(parts.Title, QString());
    }
    // A start marker without its end reads empty, also when another segment's end follows.
    EXPECT_EQ(ReadSegment(u"<QXLK-TEXT>a</QXLK-TITLE>"_s, LinkText), QString());
    EXPECT_EQ(ReadSegment(u"a</QXLK-TEXT>"_s, LinkText), QString());
    EXPECT_EQ(ReadLink(u"<QXLK-HREF>mailto:a@b.c"_s, true, u"T0"_s).Address, QString());
}

// A link written by the link editor, described by the page as it shows it, reads back as the
// editor wrote it.
TEST(LinkMarkup, WrittenLinksReadBack)
{
    // The text holds double quotes in all cases, so each round trip also checks that they survive.
    auto make = [](TQxLinkKind kind, const QString &address) {
        TQxLinkParts parts;
        parts.Kind = kind;
        parts.Address = address;
        parts.Text = u"Go \"there\""_s;
        return parts;
    };
    // A topic link has no Address: topic, bookmark and query are fields of their own and are
    // joined when the link is written.
    auto topic = [&make](const QString &uid, const QString &bookmark, const QString &query,
                         const QString &target) {
        TQxLinkParts parts = make(lkTopic, QString());
        parts.TopicUID = uid;
        parts.Bookmark = bookmark;
        parts.Query = query;
        parts.Target = target;
        return parts;
    };
    struct Case
    {
        const char *name;
        TQxLinkParts parts;
        TQxLinkWriteOptions options;
        // What WriteLink must give for these attributes; an empty string means that the attribute
        // has no value.
        QString href, target, classes, rel;
        std::optional<TQxLinkParts> back; // when reading back differs from what was written
    };
    TQxLinkWriteOptions text;
    TQxLinkWriteOptions samePage = text;
    // With both options set, a link to T0#P3 is written as "#P3?qxscroll", without the topic's
    // UID.
    samePage.SamePage = samePage.SmoothScroll = true;
    TQxLinkWriteOptions noFollow = text;
    // Stands for a target topic whose robots are disabled: the link gets rel "nofollow" although
    // its own Rel is empty.
    noFollow.TopicNoFollow = true;

    // The outer spaces are trimmed for good. The single quotes are written as %27 and come back as
    // quotes, so the address read back is the trimmed original.
    TQxLinkParts website = make(lkWebsite, u" https://example.com/a?b=1&c='x' "_s);
    website.Target = u"_blank"_s;
    website.Title = u"It's \"here\""_s;
    website.Rel = u"noreferrer"_s;
    TQxLinkParts websiteBack = website;
    websiteBack.Address = website.Address.trimmed();
    TQxLinkParts sms = make(lkSms, u"0612"_s);
    // Double quotes are dropped from the message on writing and cannot come back. The rest is
    // percent-encoded as UTF-8, so a space becomes %20 and the accented letter %C3%A9.
    sms.SmsMessage = u"Meet \"me\" at café"_s;
    TQxLinkParts smsBack = sms;
    smsBack.SmsMessage = u"Meet me at café"_s;
    // The overlay target is not written as a target attribute. It becomes the class design{tos
    // cboxElement} and the parameter qxtheme=no, joined with "&" after an existing query and with
    // "?" otherwise; reading removes both again and restores the target. Visibility 2 is written
    // as design{hidden-phone}, 1 as design{visible-phone}.
    TQxLinkParts overlay = topic(u"T1"_s, u"P9"_s, u"topic-p2"_s, LinkOverlayTarget);
    overlay.Visibility = 2;
    overlay.StyleClass = u"btn btn-primary"_s;
    TQxLinkParts overlayNoQuery = topic(u"T1"_s, QString(), QString(), LinkOverlayTarget);
    overlayNoQuery.Visibility = 1;
    TQxLinkParts terms = topic(TermsTopicUID, QString(), QString(), QString());
    // The terms topic gets rel "nofollow" without any option being set, so reading returns a Rel
    // that the parts did not have.
    TQxLinkParts termsBack = terms;
    termsBack.Rel = u"nofollow"_s;
    TQxLinkParts same = topic(u"T0"_s, u"P3"_s, QString(), QString());
    // T0 is also the topic that the reads below name as current, so a bare "#P3" gets its UID back
    // and is marked as SamePage.
    TQxLinkParts sameBack = same;
    sameBack.SamePage = true;
    TQxLinkParts top = topic(u"T0"_s, QString(), QString(), QString());
    TQxLinkParts topBack = top;
    topBack.SamePage = true;
    TQxLinkParts placeholder = make(lkWebsite, ModelSitePlaceholderAddress);
    // For this placeholder the query is kept in its own field: it is joined to the address with
    // "?" on writing and split off again on reading.
    placeholder.Query = u"footerfat_s2-1"_s;
    TQxLinkParts robots = topic(u"T5"_s, QString(), QString(), QString());
    TQxLinkParts robotsBack = robots;
    robotsBack.Rel = u"nofollow"_s;

    // Two rewrites below have to be undone by reading. A topic link for "_blank" is written with
    // "_parent", and in a script the double quote, the single quote and the backslash are replaced
    // by marks between two ² signs, so that none of them can end the attribute around it.
    const Case cases[] = {
        {"website", website, text, u"https://example.com/a?b=1&c=%27x%27"_s, u"_blank"_s, QString(),
         u"noreferrer"_s, websiteBack},
        {"e-mail",
         make(lkEmail, u"ann@example.com"_s),
         text,
         u"mailto:ann@example.com"_s,
         QString(),
         QString(),
         QString(),
         {}},
        {"phone",
         make(lkPhone, u"+33 1 23"_s),
         text,
         u"tel:+33 1 23"_s,
         QString(),
         QString(),
         QString(),
         {}},
        {"file",
         make(lkFile, u"m42"_s),
         text,
         u"MEDIA_UID_m42"_s,
         QString(),
         QString(),
         QString(),
         {}},
        {"SMS", sms, text, u"sms:0612?&body=Meet%20me%20at%20caf%C3%A9"_s, QString(), QString(),
         QString(), smsBack},
        {"SMS without message",
         make(lkSms, u"0612"_s),
         text,
         u"sms:0612"_s,
         QString(),
         QString(),
         QString(),
         {}},
        {"script",
         make(lkScript, u"alert(\"a\\b\" + 'c')"_s),
         text,
         u"javascript:alert(²¨²a°²°b²¨² + ²^²c²^²)"_s,
         QString(),
         QString(),
         QString(),
         {}},
        {"overlay with query",
         overlay,
         text,
         u"TOPIC_UID_T1#P9?topic-p2&qxtheme=no"_s,
         QString(),
         u"btn btn-primary design{hidden-phone} design{tos cboxElement}"_s,
         QString(),
         {}},
        {"overlay without query",
         overlayNoQuery,
         text,
         u"TOPIC_UID_T1?qxtheme=no"_s,
         QString(),
         u"design{visible-phone} design{tos cboxElement}"_s,
         QString(),
         {}},
        {"terms page", terms, text, u"TOPIC_UID_PFN_TOPIC_TOS"_s, QString(), QString(),
         u"nofollow"_s, termsBack},
        {"topic into a new page",
         topic(u"T2"_s, QString(), QString(), u"_blank"_s),
         text,
         u"TOPIC_UID_T2"_s,
         u"_parent"_s,
         QString(),
         QString(),
         {}},
        {"topic into the same page",
         topic(u"T2"_s, u"P1"_s, QString(), u"_top"_s),
         text,
         u"TOPIC_UID_T2#P1"_s,
         u"_top"_s,
         QString(),
         QString(),
         {}},
        {"bookmark of the same page", same, samePage, u"#P3?qxscroll"_s, QString(), QString(),
         QString(), sameBack},
        {"top of the same page", top, samePage, u"#?qxscroll"_s, QString(), QString(), QString(),
         topBack},
        {"topic whose robots are disabled", robots, noFollow, u"TOPIC_UID_T5"_s, QString(),
         QString(), u"nofollow"_s, robotsBack},
        {"placeholder",
         placeholder,
         text,
         ModelSitePlaceholderAddress + u"?footerfat_s2-1"_s,
         QString(),
         QString(),
         QString(),
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const TQxWrittenLink written = WriteLink(c.parts, c.options);
        EXPECT_EQ(written.Href, c.href);
        EXPECT_EQ(written.Target, c.target);
        EXPECT_EQ(written.Class, c.classes);
        EXPECT_EQ(written.Rel, c.rel);
        // A case without a separate expectation must read back exactly as it was written.
        const TQxLinkParts expected = c.back.value_or(c.parts);
        {
            SCOPED_TRACE("link of a text, as the page describes it");
            ExpectSameParts(ReadLink(Describe(written, c.parts.Text), true, u"T0"_s), expected);
        }
        {
            SCOPED_TRACE("stored anchor of an object");
            TQxLinkWriteOptions object = c.options;
            // Turning text mode off gives the plain anchor stored for an object. It is then read
            // with the matching false, so that ReadLink takes the values from the attributes
            // instead of from segments.
            object.TextLinkMode = false;
            TQxLinkParts back = expected;
            back.StyleClass.clear(); // objects have no link style
            back.Text.clear();       // nor a text of their own
            ExpectSameParts(ReadLink(WriteLink(c.parts, object).Html, false, u"T0"_s), back);
        }
    }
}

TEST(LinkMarkup, WrittenAttributesKeepTheirQuotes)
{
    TQxLinkParts parts;
    parts.Kind = lkTopic;
    parts.TopicUID = u"T1"_s;
    // Holds both kinds of quote because the two modes quote the address differently: a text link
    // puts it in single quotes and escapes the ', an object link puts it in double quotes and
    // escapes the ".
    parts.Bookmark = u"it's\"x"_s;
    // Mixes an entity, a bare ampersand, tags and a zero-width space. The entity stays as it is,
    // the ampersand and the tags are escaped, and the zero-width space is dropped.
    parts.Text = u"Tom &amp; Jerry & <b>co</b> \u200B\"quoted\""_s;
    parts.Title = u"Ann's \"page\" & <more>"_s;
    parts.Rel = u"help"_s;
    parts.Target = u"_blank"_s;
    parts.StyleClass = u"btn"_s;

    const TQxWrittenLink text = WriteLink(parts, TQxLinkWriteOptions());
    const QString content = u"Tom &amp; Jerry &amp; &lt;b&gt;co&lt;/b&gt; &quot;quoted&quot;"_s;
    EXPECT_EQ(text.Content, content);
    // Title is the plain value, before escaping. The apostrophe is already replaced by a
    // typographic one, because the attribute stands in single quotes in both modes.
    EXPECT_EQ(text.Title, u"Ann’s \"page\" & <more>"_s);
    // Besides the address, a text link carries an identifier, a copy of the address in
    // data-linkurl and the two click handlers. The title escapes "&" and "<" but leaves ">" and
    // double quotes alone.
    EXPECT_EQ(WithFixedId(text.Html),
              u"<a href='TOPIC_UID_T1#it&#39;s\"x' class='btn' target='_parent'"
              " title='Ann’s \"page\" &amp; &lt;more>' rel='help' id='lnkID'"
              " data-linkurl='TOPIC_UID_T1#it&#39;s\"x'"
              " onclick='javascript:return doOpenLink(this.id);'"
              " ondblclick='javascript:return doEditLink(this.id);'>"_s +
                  content + u"</a>"_s);

    TQxLinkWriteOptions objectOptions;
    objectOptions.TextLinkMode = false;
    const TQxWrittenLink object = WriteLink(parts, objectOptions);
    // An object's anchor has no class, identifier, data-linkurl or handlers, even though
    // StyleClass is set.
    EXPECT_EQ(object.Html, u"<a href=\"TOPIC_UID_T1#it's&quot;x\" target=\"_parent\""
                           " title='Ann’s \"page\" &amp; &lt;more>' rel='help'>"_s +
                               content + u"</a>"_s);
    // A text cut out of the stored anchor is written the same again.
    parts.Text = object.Content;
    EXPECT_EQ(WriteLink(parts, objectOptions).Content, content);
}

TEST(LinkMarkup, TextAndIconRead)
{
    const struct
    {
        const char *name;
        QString description;
        // A symbol at the start or end of the text is split off as the icon, unless it is the
        // whole text. Where several icon sources are present, the symbol wins over the font icon
        // and a picture wins over the font icon too. A picture path keeps just what follows its
        // last slash or backslash.
        QString text, icon;
        // For icons given as segments the side comes from the margin: margin-right puts the icon
        // before the text, margin-left after it. Without any icon, "before" is the default.
        bool before;
    } cases[] = {
        {"star before the text", WriteSegment(LinkText, u"★Contact"_s), u"Contact"_s, u"★"_s, true},
        {"symbol after the text", WriteSegment(LinkText, u"Call ☎"_s), u"Call "_s, u"☎"_s, false},
        {"a lone symbol is the text", WriteSegment(LinkText, u"★"_s), u"★"_s, QString(), true},
        {"no symbol", WriteSegment(LinkText, u"&quot;Plain&quot;"_s), u"\"Plain\""_s, QString(),
         true},
        {"font icon after the text",
         WriteSegment(LinkText, u"Go"_s) + WriteSegment(IcoFont, u"fa fa-home"_s) +
             WriteSegment(LinkIcoStyle, u"margin-left:8px"_s),
         u"Go"_s, u"fa fa-home"_s, false},
        {"media picture before a font icon",
         WriteSegment(IcoFont, u"fa fa-home"_s) + WriteSegment(IcoFile, u"MEDIA_UID_m1"_s) +
             WriteSegment(LinkIcoStyle, u"margin-right:8px"_s),
         QString(), u"MEDIA_UID_m1"_s, true},
        {"picture path cut to its name", WriteSegment(IcoFile, u"/home/ann/pics\\star.png"_s),
         QString(), u"star.png"_s, true},
        {"symbol text wins over the icon segment",
         WriteSegment(LinkText, u"Mail ✉"_s) + WriteSegment(IcoFont, u"fa fa-home"_s), u"Mail "_s,
         u"✉"_s, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const TQxLinkParts parts = ReadLink(c.description, true, QString());
        // The space next to a removed symbol stays: "Call ☎" leaves "Call " with its blank.
        EXPECT_EQ(parts.Text, c.text);
        EXPECT_EQ(parts.IconValue, c.icon);
        EXPECT_EQ(parts.IconBefore, c.before);
    }
    // Undoes what writing does to a title: the typographic apostrophe becomes a plain one and
    // entities are decoded.
    EXPECT_EQ(ReadLink(WriteSegment(LinkTitle, u"Ann’s &quot;page&quot;"_s), true, QString()).Title,
              u"Ann's \"page\""_s);
}

TEST(LinkMarkup, PlainAnchorsOfObjectsRead)
{
    // Mixes double-quoted and single-quoted attributes, since the anchors stored for objects use
    // both.
    const QString anchor = u"<a href=\"https://example.com/\" class=\"btn design{hidden-phone}\""
                           " target=\"_top\" title='Visit &quot;us&quot;' rel='ugc'>Visit</a>"_s;
    const TQxLinkParts parts = ReadLink(anchor, false, QString());
    EXPECT_EQ(int(parts.Kind), int(lkWebsite));
    EXPECT_EQ(parts.Address, u"https://example.com/"_s);
    EXPECT_EQ(parts.Target, u"_top"_s);
    EXPECT_EQ(parts.Title, u"Visit \"us\""_s);
    EXPECT_EQ(parts.Rel, u"ugc"_s);
    // The class attribute is divided up: design{hidden-phone} becomes Visibility 2 and is no
    // longer part of StyleClass.
    EXPECT_EQ(parts.Visibility, 2);
    EXPECT_EQ(parts.StyleClass, u"btn"_s);
    // In a text, only the segments count.
    const TQxLinkParts inText = ReadLink(anchor, true, QString());
    // The anchor holds no segments, so the parts keep their defaults: a topic link with no target
    // and no visibility.
    EXPECT_EQ(int(inText.Kind), int(lkTopic));
    EXPECT_EQ(inText.Target, QString());
    EXPECT_EQ(inText.Visibility, 0);

    // Other addresses open as topic links, on the topic list as it stands.
    for (const QString &address : {u"page.html"_s, QString(), u"HTTP://EXAMPLE.COM"_s}) {
        SCOPED_TRACE(address.toStdString());
        const TQxLinkParts other = ReadLink(WriteSegment(LinkHref, address), true, u"T0"_s);
        // The scheme is matched without regard to case, so the capital HTTP address is a website;
        // a bare page name and an empty address fall back to a topic link.
        EXPECT_EQ(int(other.Kind), address.startsWith(u"HTTP"_s) ? int(lkWebsite) : int(lkTopic));
        // The topic stays empty and is not filled with the current topic T0, so no wrong target is
        // suggested.
        EXPECT_EQ(other.TopicUID, QString());
    }
    // A website of the maker that is no placeholder keeps its query in its address.
    const TQxLinkParts maker =
        ReadLink(WriteSegment(LinkHref, ModelSitePlaceholderAddress + u"?other=1"_s), true, {});
    // Only the query of a placeholder, such as footerfat_s2-1 in the round trip above, is split
    // off.
    EXPECT_EQ(maker.Address, ModelSitePlaceholderAddress + u"?other=1"_s);
    EXPECT_EQ(maker.Query, QString());
}

TEST(LinkMarkup, TypedAddressesAndTopicsNotFollowed)
{
    // A wider rule than that of the link lists, which refuse ftp, bare bookmarks and scripts.
    // Schemes match in any case.
    for (const QString &typed : {u"http://a.b"_s, u"HTTPS://a.b"_s, u"ftp://a.b"_s, u"ftps://a.b"_s,
                                 u"./page.html"_s, u"../up.html"_s, u"#top"_s, u"javascript:f()"_s})
        EXPECT_TRUE(IsWebsiteAddress(typed)) << typed.toStdString();
    // An address without a scheme, an empty one and a path from the root do not count as typed
    // websites.
    for (const QString &typed : {u"www.a.b"_s, u"mailto:a@b.c"_s, QString(), u"/root"_s})
        EXPECT_FALSE(IsWebsiteAddress(typed)) << typed.toStdString();

    // One reason is enough: the target is the terms topic, it is the cookie banner topic given
    // second, or the flag given third is set.
    EXPECT_TRUE(TopicLinkNeedsNoFollow(TermsTopicUID, QString(), false));
    EXPECT_TRUE(TopicLinkNeedsNoFollow(u"T1"_s, u"T1"_s, false));
    EXPECT_TRUE(TopicLinkNeedsNoFollow(u"T1"_s, u"T2"_s, true));
    EXPECT_FALSE(TopicLinkNeedsNoFollow(u"T1"_s, u"T2"_s, false));
    // No cookie banner topic is no topic's.
    EXPECT_FALSE(TopicLinkNeedsNoFollow(QString(), QString(), false));
}

TEST(LinkMarkup, IconMarkupByKindAndSide)
{
    // Default options: left to right, no button and symbol size 0.
    TQxLinkWriteOptions ltr;
    TQxLinkWriteOptions rtl;
    rtl.RightToLeft = true;
    TQxLinkWriteOptions size1, size3, button;
    // The last size applies to a symbol that brings none of its own.
    size1.LastSymbolSize = 1;
    size3.LastSymbolSize = 3;
    // Has a last size as well, to show that a button's symbol ignores both that size and its own.
    button.Button = true;
    button.LastSymbolSize = 3;
    const struct
    {
        const char *name;
        QString icon;
        bool before;
        TQxLinkWriteOptions options;
        // The margin lies between icon and text. For pictures it changes side in right-to-left
        // pages; the font icon after the text keeps margin-left there. A digit after a symbol is
        // its size and beats the last size: with last size 1, "★5" gives 5em. Size 1 is written as
        // 1.33em, and size 0 leaves the bare symbol without a span. A picture named without
        // MEDIA_UID_ gets that prefix.
        QString html;
    } cases[] = {
        {"font icon before", u"fa fa-home fa-2x"_s, true, ltr,
         u"<i class='fa fa-home fa-2x' style='margin-right:8px'>&#8203;</i>"_s},
        {"font icon after", u"icon-star"_s, false, rtl,
         u"<i class='icon-star' style='margin-left:8px'>&#8203;</i>"_s},
        {"picture before", u"MEDIA_UID_m1"_s, true, ltr,
         u"<img align='absmiddle' style='margin-right:8px' src='MEDIA_UID_m1' alt=''>"_s},
        {"picture after", u"pic1"_s, false, ltr,
         u"<img align='absmiddle' style='margin-left:8px' src='MEDIA_UID_pic1' alt=''>"_s},
        {"picture before, right to left", u"pic1"_s, true, rtl,
         u"<img align='absmiddle' style='margin-left:8px' src='MEDIA_UID_pic1' alt=''>"_s},
        {"picture after, right to left", u"pic1"_s, false, rtl,
         u"<img align='absmiddle' style='margin-right:8px' src='MEDIA_UID_pic1' alt=''>"_s},
        {"symbol at size 0", u"★"_s, true, ltr, u"★"_s},
        {"symbol at the last size 1", u"★"_s, true, size1,
         u"<span style='font-size:1.33em'>★</span>"_s},
        {"symbol at the last size 3", u"★"_s, true, size3,
         u"<span style='font-size:3em'>★</span>"_s},
        {"symbol with its own size", u"★5"_s, false, size1,
         u"<span style='font-size:5em'>★</span>"_s},
        {"symbol with its own size 0", u"★0"_s, false, size3, u"★"_s},
        {"symbol of a button", u"★2"_s, true, button, u"★"_s},
        {"no icon", QString(), true, size3, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LinkIconHtml(c.icon, c.before, c.options), c.html);
    }

    TQxLinkParts parts;
    parts.Kind = lkWebsite;
    parts.Address = u"https://example.com/"_s;
    parts.Text = u"Go"_s;
    parts.IconValue = u"fa fa-home"_s;
    // IconBefore was not set, so this also shows that an icon goes before the text by default.
    EXPECT_EQ(WriteLink(parts, ltr).Content,
              u"<i class='fa fa-home' style='margin-right:8px'>&#8203;</i>Go"_s);
    parts.IconBefore = false;
    parts.IconValue = u"★"_s;
    // The icon moves behind the text, and the last size of the options reaches it through
    // WriteLink as well.
    EXPECT_EQ(WriteLink(parts, size3).Content, u"Go<span style='font-size:3em'>★</span>"_s);
}

TEST(LinkMarkup, IconValuesBecomeSegments)
{
    const struct
    {
        QString value;
        // The first column is the default. With symbols turned off, a symbol is no longer
        // recognised and is treated as the name of a picture.
        QString withSymbols, withoutSymbols;
    } cases[] = {
        {u"★"_s, u"<QXTI-SYMBOL>★</QXTI-SYMBOL>"_s, u"<QXTI-ICOFILE>MEDIA_UID_★</QXTI-ICOFILE>"_s},
        {u"★3"_s, u"<QXTI-SYMBOL>★3</QXTI-SYMBOL>"_s,
         u"<QXTI-ICOFILE>MEDIA_UID_★3</QXTI-ICOFILE>"_s},
        {u"fa fa-home fa-lg pull-left"_s,
         u"<QXTI-ICOFONT>fa fa-home fa-lg pull-left</QXTI-ICOFONT>"_s,
         u"<QXTI-ICOFONT>fa fa-home fa-lg pull-left</QXTI-ICOFONT>"_s},
        {u"icon-star"_s, u"<QXTI-ICOFONT>icon-star</QXTI-ICOFONT>"_s,
         u"<QXTI-ICOFONT>icon-star</QXTI-ICOFONT>"_s},
        {u"MEDIA_UID_m1"_s, u"<QXTI-ICOFILE>MEDIA_UID_m1</QXTI-ICOFILE>"_s,
         u"<QXTI-ICOFILE>MEDIA_UID_m1</QXTI-ICOFILE>"_s},
        {u"m1234"_s, u"<QXTI-ICOFILE>MEDIA_UID_m1234</QXTI-ICOFILE>"_s,
         u"<QXTI-ICOFILE>MEDIA_UID_m1234</QXTI-ICOFILE>"_s},
        {QString(), QString(), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        // The value's form picks the segment: names starting with "fa " or "icon-" are font icons,
        // a leading symbol is a symbol, and the rest are pictures, which get MEDIA_UID_ unless
        // they have it already. An empty value gives no segment at all.
        EXPECT_EQ(IconValueToSegments(c.value), c.withSymbols);
        EXPECT_EQ(IconValueToSegments(c.value, false), c.withoutSymbols);
    }
}

TEST(LinkMarkup, AbbreviationEscapesTermAndDefinition)
{
    // The definition stands in a single-quoted attribute, so both kinds of quote are escaped there
    // along with the angle brackets and the ampersand.
    EXPECT_EQ(AbbreviationHtml(u"HTML"_s, u"It's \"hyper\" <text> & more"_s),
              u"<abbr title='It&#39;s &quot;hyper&quot; &lt;text&gt; &amp; more'>HTML</abbr>"_s);
    EXPECT_EQ(AbbreviationHtml(u"R&D <x>"_s, u"research"_s),
              u"<abbr title='research'>R&amp;D &lt;x&gt;</abbr>"_s);
    // A definition of white space counts as none: the abbr element is left out, but the term is
    // still escaped.
    EXPECT_EQ(AbbreviationHtml(u"R&D"_s, u" \t "_s), u"R&amp;D"_s);
    EXPECT_EQ(AbbreviationHtml(u"R&D"_s, QString()), u"R&amp;D"_s);
}

// Whatever a page or the user put into a link or an abbreviation stays inside its attribute or
// its text.
TEST(LinkMarkup, HostileValuesStayInPlace)
{
    // Puts the markup into a complete document, inside a paragraph as on a real page.
    auto page = [](const QString &html) {
        return u"<!DOCTYPE html><html><head><title>t</title></head><body><p>"_s + html +
               u"</p></body></html>"_s;
    };
    // markups and labels run in parallel, so an entry must be added to both at once; the label
    // tells which field and value a failure belongs to.
    QStringList markups, labels, scriptLinks;
    for (const HostileValue &hostile : HostileValues()) {
        const QString what = QString::fromLatin1(hostile.what);
        // Both modes are run because they quote the address differently and write different sets
        // of attributes.
        for (const bool textLink : {true, false}) {
            TQxLinkWriteOptions options;
            options.TextLinkMode = textLink;
            const QString mode = textLink ? u"text link, "_s : u"object link, "_s;
            // Appends one markup together with its label. It reads the options, the mode and the
            // value's description by reference, so it belongs to the current pass.
            auto add = [&](const QString &field, const TQxLinkParts &parts) {
                markups << page(WriteLink(parts, options).Html);
                labels << mode + field + u", "_s + what;
            };
            TQxLinkParts parts;
            parts.Kind = lkWebsite;
            parts.Address = u"https://example.com/"_s;
            parts.Text = hostile.value;
            add(u"text"_s, parts);
            parts.Text = u"Go"_s;
            parts.Title = hostile.value;
            add(u"title"_s, parts);
            // Each field is emptied before the next is filled, so a failure points to the one
            // field that held the value.
            parts.Title.clear();
            parts.Rel = hostile.value;
            add(u"rel"_s, parts);
            parts.Rel.clear();
            parts.StyleClass = hostile.value;
            add(u"classes"_s, parts);
            parts.StyleClass.clear();
            // The "fa fa-" start sends the value into the class of a font icon; below, the bare
            // value takes the way of a picture and ends up in its src.
            parts.IconValue = u"fa fa-"_s + hostile.value;
            add(u"font icon"_s, parts);
            parts.IconValue = hostile.value;
            add(u"picture"_s, parts);
            parts.IconValue.clear();
            for (const TQxLinkKind kind : {lkWebsite, lkEmail, lkTopic, lkScript}) {
                parts.Kind = kind;
                parts.Address = hostile.value;
                // The fields of a topic address are filled for all four kinds, since each kind
                // picks the fields it needs.
                parts.TopicUID = parts.Bookmark = parts.Query = hostile.value;
                add(u"address of kind "_s + QString::number(kind), parts);
                // Website links accept javascript: addresses and script links consist of one, so
                // their labels are listed apart. last() is the label that add() has just appended,
                // so this has to follow that call.
                if (kind == lkWebsite || kind == lkScript)
                    scriptLinks << labels.last();
            }
        }
        // An abbreviation has two places for a value, the element's text and its title, and they
        // are tried one at a time.
        markups << page(AbbreviationHtml(hostile.value, u"definition"_s))
                << page(AbbreviationHtml(u"term"_s, hostile.value));
        labels << u"abbreviation term, "_s + what << u"abbreviation definition, "_s + what;
    }
    // The names passed here are those the code writes itself: the two click handlers and
    // data-linkurl of a text link, and the abbr element.
    ExpectCleanLinkMarkups(markups, labels, scriptLinks, {u"onclick"_s, u"ondblclick"_s},
                           {u"abbr"_s}, {u"data-linkurl"_s});
}

} // namespace uqxLinkMarkup_test
