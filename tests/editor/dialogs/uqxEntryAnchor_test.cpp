// Tests of the anchor that cards, price plans and timeline events store for their link: taken
// apart for the link editor and built again from its result.

#include "editor/dialogs/uqxEntryAnchor.h"

#include "editor/dialogs/uqxLinkMarkup.h"

#include "support/HostileValues.h"
#include "support/MarkupCheck.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

namespace uqxEntryAnchor_test {

using namespace Qt::StringLiterals;
using Kind = TQxEntryAnchorKind;

// The segments the link editor reads, by name.
struct Segments
{
    QString text, href, btn, title, rel, target, iconStyle, iconFont;
};

Segments Read(const QString &description)
{
    using namespace QxSegments;
    return {ReadSegment(description, LinkText),     ReadSegment(description, LinkHref),
            ReadSegment(description, LinkBtn),      ReadSegment(description, LinkTitle),
            ReadSegment(description, LinkRel),      ReadSegment(description, LinkTarget),
            ReadSegment(description, LinkIcoStyle), ReadSegment(description, IcoFont)};
}

TEST(EntryAnchor, WritesEachEntrysAttributesInItsOrderAndLeavesEmptyOnesOut)
{
    const TQxEntryLink full{u"https://a.example/"_s, u"btn btn-primary"_s, u"T"_s,
                            u"nofollow"_s,           u"_blank"_s,          u"Go"_s};
    const TQxEntryLink bare{u"https://a.example/"_s, {}, {}, {}, {}, u"Go"_s};
    const struct
    {
        TQxEntryLink link;
        Kind kind;
        QString html;
    } cases[] = {
        {full, Kind::Card,
         u"<a href=\"https://a.example/\" title=\"T\" rel=\"nofollow\" target=\"_blank\">Go</a>"_s},
        {bare, Kind::Card, u"<a href=\"https://a.example/\">Go</a>"_s},
        {full, Kind::Plan,
         u"<a href=\"https://a.example/\" class=\"btn btn-primary ta-center\" rel=\"nofollow\" "
         "title=\"T\" target=\"_blank\">Go</a>"_s},
        {full, Kind::Timeline,
         u"<a href=\"https://a.example/\" class=\"btn btn-primary ta-center\" title=\"T\" "
         "rel=\"nofollow\" target=\"_blank\">Go</a>"_s},
        // Without classes the button is only centred.
        {bare, Kind::Plan, u"<a href=\"https://a.example/\" class=\"ta-center\">Go</a>"_s},
        // A disabled button leads nowhere, whatever its address was.
        {{u"https://a.example/"_s, u"btn disabled"_s, {}, {}, {}, u"Go"_s},
         Kind::Timeline,
         u"<a href=\"javascript:;\" class=\"btn disabled ta-center\">Go</a>"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.html.toStdString());
        EXPECT_EQ(EntryAnchorHtml(c.link, c.kind), c.html);
    }
}

TEST(EntryAnchor, TakesAStoredButtonApartForTheLinkEditor)
{
    // An icon before the text, written by the link editor with its zero-width space.
    const QString iconFirst =
        u"<a href=\"https://a.example/?a=1&amp;b=2\" class=\"btn btn-info ta-center\" "
        "rel=\"nofollow\" title=\"Say &quot;hi&quot;\" target=\"_blank\"><i class='fa fa-star' "
        "style='margin-right:8px'>&#8203;</i>Buy now</a>"_s;
    for (const Kind kind : {Kind::Plan, Kind::Timeline}) {
        const Segments s = Read(EntryAnchorToSegments(iconFirst, kind, u"More..."_s));
        EXPECT_EQ(s.text, u"Buy now"_s);
        EXPECT_EQ(s.href, u"https://a.example/?a=1&b=2"_s);
        EXPECT_EQ(s.btn, u"btn btn-info"_s);
        EXPECT_EQ(s.title, u"Say \"hi\""_s);
        EXPECT_EQ(s.rel, u"nofollow"_s);
        EXPECT_EQ(s.target, u"_blank"_s);
        EXPECT_EQ(s.iconStyle, u"margin-right:8px"_s);
        EXPECT_EQ(s.iconFont, u"fa fa-star"_s);
    }
    // An icon after the text carries no style; a button only centred has no classes.
    const Segments after = Read(
        EntryAnchorToSegments(u"<a href=\"#\" class=\"ta-center\">Next<i class='fa fa-arrow-right' "
                              "style='margin-left:8px'>&#8203;</i></a>"_s,
                              Kind::Plan));
    EXPECT_EQ(after.text, u"Next"_s);
    EXPECT_EQ(after.btn, QString());
    EXPECT_EQ(after.iconStyle, QString());
    EXPECT_EQ(after.iconFont, u"fa fa-arrow-right"_s);

    // No link yet: a new button with the given text and the plain button class.
    const Segments fresh = Read(EntryAnchorToSegments(QString(), Kind::Plan, u"More..."_s));
    EXPECT_EQ(fresh.text, u"More..."_s);
    EXPECT_EQ(fresh.btn, u"btn"_s);
    EXPECT_EQ(fresh.href, QString());

    // A card keeps its whole content, icon included, and has no button classes.
    const Segments card = Read(EntryAnchorToSegments(
        u"<a href=\"https://a.example/\" class=\"x\"><i class='fa fa-star'></i> Card</a>"_s,
        Kind::Card));
    EXPECT_EQ(card.text, u"<i class='fa fa-star'></i> Card"_s);
    EXPECT_EQ(card.href, u"https://a.example/"_s);
    EXPECT_EQ(card.btn, QString());
}

// Whatever the link editor hands back comes back unchanged from the stored anchor: a double
// quote in a title no longer ends its attribute and takes the rest of the link with it.
TEST(EntryAnchor, ValuesComeBackUnchangedFromTheStoredAnchor)
{
    const QStringList values = {u"Say \"hi\" & <bye>"_s, u"it's"_s, u"a > b"_s,
                                u"&amp; stays written"_s, u"x\" onmouseover=\"alert(1)"_s};
    for (const QString &value : values) {
        SCOPED_TRACE(value.toStdString());
        for (const Kind kind : {Kind::Card, Kind::Plan, Kind::Timeline}) {
            const TQxEntryLink link{
                u"https://a.example/?q="_s + value, u"btn"_s, value, value, value, u"Go"_s};
            const Segments s = Read(EntryAnchorToSegments(EntryAnchorHtml(link, kind), kind));
            EXPECT_EQ(s.href, link.Href);
            EXPECT_EQ(s.title, value);
            EXPECT_EQ(s.rel, value);
            EXPECT_EQ(s.target, value);
            EXPECT_EQ(s.text, u"Go"_s);
        }
    }
}

// Older anchors written without escaping still read as far as they are whole.
TEST(EntryAnchor, ReadsAnchorsWrittenWithoutEscaping)
{
    const Segments s = Read(EntryAnchorToSegments(
        u"<a href=\"page.html?a=1&b=2\" title=\"x > y\" target=\"_top\">Go</a>"_s, Kind::Card));
    EXPECT_EQ(s.href, u"page.html?a=1&b=2"_s);
    EXPECT_EQ(s.title, u"x > y"_s);
    EXPECT_EQ(s.target, u"_top"_s);
    EXPECT_EQ(s.text, u"Go"_s);
}

TEST(EntryAnchor, HostileValuesStayInTheirAttributes)
{
    auto page = [](const QString &html) {
        return u"<!DOCTYPE html><html><head><title>t</title></head><body><p>"_s + html +
               u"</p></body></html>"_s;
    };
    QStringList markups, labels, scriptLinks;
    for (const HostileValue &hostile : HostileValues()) {
        const QString what = QString::fromLatin1(hostile.what);
        for (const Kind kind : {Kind::Card, Kind::Plan, Kind::Timeline}) {
            const QString entry = kind == Kind::Card   ? u"card, "_s
                                  : kind == Kind::Plan ? u"plan, "_s
                                                       : u"event, "_s;
            const TQxEntryLink plain{u"https://a.example/"_s, u"btn"_s, {}, {}, {}, u"Go"_s};
            auto add = [&](const QString &field, TQxEntryLink link) {
                markups << page(EntryAnchorHtml(link, kind));
                labels << entry + field + u", "_s + what;
            };
            TQxEntryLink link = plain;
            link.Href = hostile.value;
            add(u"address"_s, link);
            if (hostile.value.startsWith(u"javascript:"_s))
                scriptLinks << labels.last();
            for (QString TQxEntryLink::*field : {&TQxEntryLink::Class, &TQxEntryLink::Title,
                                                 &TQxEntryLink::Rel, &TQxEntryLink::Target}) {
                link = plain;
                link.*field = hostile.value;
                add(field == &TQxEntryLink::Class   ? u"class"_s
                    : field == &TQxEntryLink::Title ? u"title"_s
                    : field == &TQxEntryLink::Rel   ? u"rel"_s
                                                    : u"target"_s,
                    link);
            }
        }
    }
    ExpectCleanLinkMarkups(markups, labels, scriptLinks);
}

} // namespace uqxEntryAnchor_test
