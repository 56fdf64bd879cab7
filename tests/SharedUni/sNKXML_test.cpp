/*
 * Checks the in-memory XML tree from its attribute tables up to parsing whole texts. Most tests
 * build elements below a root named "site", act on them through dotted paths, and then compare
 * both the stored text and the element pointers kept from AddChild, so a value in the wrong
 * element shows up as well as a wrong value. Expected results mostly stand in tables whose rows
 * run through one loop. Elements belong to the parent that lists them, so pointers held by a test
 * end with the element or its ancestors. Some tests switch the process locale or work on several
 * threads, and put back or join what they started before they end.
 */
#include "SharedUni/sNKXML.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "support/TestValues.h"
#include "support/ZanvoTest.h"

#include <QDir>
#include <QLocale>
#include <QProcess>

#include <atomic>
#include <clocale>
#include <functional>
#include <iostream>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace sNKXML_test {

namespace {

// The start of the exception text. The whole requested path follows it, so a refused "other.v" is
// reported as "other.v" and not just by its first step.
const QString kSecondRoot = u"INTERNAL ERROR : FindTag tries to add a second root tag : "_qs;

// Turns elements into their names in list order, so that one comparison checks number, order and
// spelling together.
QStringList names(const TXMLTags &tags)
{
    QStringList result;
    for (const TXMLTag *tag : tags)
        result << tag->Name();
    return result;
}

QStringList childNames(const TXMLTag &tag)
{
    return names(tag.Children);
}

// A document with the root "site" under which a test builds its elements: the root has a parent,
// so writes below it never meet the second-root rule.
class XMLTreeTest : public ::testing::Test
{
protected:
    TXMLParser doc;
    // The initializer calls into doc, so doc has to stay declared above this member: members are
    // initialized in declaration order.
    TXMLTag *site = doc.AddChild(u"site"_qs);
};

} // namespace

// Attribute tables

TEST(THashTest, KeysMatchInAnyCaseAndKeepTheirFirstLettersAndPlace)
{
    THash h;
    h.SetValue(u"uid"_qs, u"1"_qs);
    h.SetValue(u"été"_qs, u"2"_qs);
    h.SetValue(u"ключ"_qs, u"3"_qs);
    // A second spelling of a stored key overwrites the value in place: "uid" goes from 1 to 4, and
    // no fourth pair appears.
    h.SetValue(u"UID"_qs, u"4"_qs);
    h.SetValue(u"ÉTÉ"_qs, u"5"_qs);
    h.SetValue(u"КЛЮЧ"_qs, u"6"_qs);

    EXPECT_EQ(h.Keys(), QStringList({u"uid"_qs, u"été"_qs, u"ключ"_qs}));
    EXPECT_EQ(h.Attr(), QStringList({u"4"_qs, u"5"_qs, u"6"_qs}));
    EXPECT_EQ(h.Count(), 3);
    EXPECT_EQ(h.GetValue(u"Uid"_qs), u"4"_qs);
    EXPECT_EQ(h.GetValue(u"Été"_qs), u"5"_qs);
    EXPECT_EQ(h.GetValue(u"missing"_qs), QString());
}

// Keys match exactly when QString compares them equal without regard to case, whether they are
// ASCII, beyond it, or mixed (the Kelvin sign folds to "k").
TEST(THashTest, KeysMatchAsQStringComparesThemWithoutCase)
{
    // Pairs that tempt a shortcut: "@" and "`", like "[" and "{", differ by the same single bit as
    // an upper and a lower case letter, yet must not match. The Kelvin sign lies outside ASCII but
    // has to match a plain "k", so a key cannot be ruled out just because one side is ASCII.
    const struct
    {
        QString stored;
        QString asked;
    } cases[] = {
        {u"uid"_qs, u"UID"_qs},   {u"data-x"_qs, u"DATA-X"_qs}, {u"a@b"_qs, u"a`b"_qs},
        {u"x["_qs, u"x{"_qs},     {u"ab"_qs, u"abc"_qs},        {u"été"_qs, u"ÉTÉ"_qs},
        {u"kä"_qs, u"KÄ"_qs},     {u"key"_qs, u"\u212Aey"_qs},  {u"aé"_qs, u"bé"_qs},
        {u"été1"_qs, u"ÉTÉ2"_qs},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.asked.toStdString());
        THash h;
        h.SetValue(c.stored, u"v"_qs);
        // The expected answer is computed by QString and not written by hand. A failed lookup
        // gives an empty string, so comparing with "v" turns the lookup into a yes or no.
        EXPECT_EQ(h.GetValue(c.asked) == u"v"_qs,
                  QString::compare(c.stored, c.asked, Qt::CaseInsensitive) == 0);
    }
}

TEST(THashTest, EmptyValueRemovesThePairAndEmptyKeyNeverStays)
{
    THash h;
    h.SetValue(u"a"_qs, u"1"_qs);
    h.SetValue(u"b"_qs, u"2"_qs);
    h.SetValue(u"c"_qs, u"3"_qs);
    // Removal finds its key without regard to case too, so "B" takes out the pair stored as "b"
    // and the others keep their order.
    h.SetValue(u"B"_qs, QString());
    EXPECT_EQ(h.Keys(), QStringList({u"a"_qs, u"c"_qs}));

    // Neither call may add a pair: the first has no key, the second has no value for a key that
    // was not there. The count stays at the two pairs left.
    h.SetValue(QString(), u"x"_qs);
    h.SetValue(u"new"_qs, QString());
    EXPECT_EQ(h.Count(), 2);
    EXPECT_EQ(h.GetValue(QString()), QString());

    // A key removed and set again goes to the end.
    h.SetValue(u"b"_qs, u"again"_qs);
    EXPECT_EQ(h.Keys(), QStringList({u"a"_qs, u"c"_qs, u"b"_qs}));

    EXPECT_FALSE(h.Empty());
    h.Clear();
    EXPECT_TRUE(h.Empty());
    EXPECT_EQ(h.Count(), 0);
}

TEST_F(XMLTreeTest, AttributesFollowTheTableRules)
{
    TXMLTag *item = site->AddChild(u"item"_qs);
    item->SetAttr(u"uid"_qs, u"7"_qs);
    item->SetAttr(u"type"_qs, u"x"_qs);
    item->SetAttr(u"UID"_qs, u"8"_qs);
    EXPECT_EQ(item->AttrNames(), QStringList({u"uid"_qs, u"type"_qs}));
    EXPECT_EQ(item->GetAttr(u"Uid"_qs), u"8"_qs);

    // Setting an empty value is how an attribute is removed; the third spelling of the name still
    // finds the pair written first as "uid".
    item->SetAttr(u"Uid"_qs, QString());
    EXPECT_EQ(item->GetAttr(u"UID"_qs), QString());
    EXPECT_EQ(item->AttrNames(), QStringList({u"type"_qs}));
    EXPECT_EQ(item->Attributes().Count(), 1);
}

// Paths

TEST_F(XMLTreeTest, PathsCompareAsciiLettersWithoutCaseAndOtherCharactersExactly)
{
    TXMLTag *general = site->AddChild(u"general"_qs);
    TXMLTag *summer = general->AddChild(u"été"_qs);

    // The empty path is the element itself, and one dot at the end is ignored. A dot at the start
    // or two in a row make an empty step, which looks for a child with an empty name and finds
    // none here. "éTé" matches "été" because just the ASCII letter changes case, while "ÉTÉ" does
    // not.
    const struct
    {
        QString path;
        const TXMLTag *expected;
    } cases[] = {
        {QString(), &doc},
        {u"site"_qs, site},
        {u"SITE.General"_qs, general},
        {u"site.general."_qs, general},
        {u"site.general.été"_qs, summer},
        {u"Site.GENERAL.éTé"_qs, summer},
        {u"site.general.ÉTÉ"_qs, nullptr},
        {u"site..general"_qs, nullptr},
        {u".site"_qs, nullptr},
        {u"site.missing"_qs, nullptr},
        {u"site.general.été.deeper"_qs, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(doc.FindTag(c.path), c.expected);
        // as_const picks the const overload, which has to agree with the other one in every row.
        EXPECT_EQ(std::as_const(doc).FindTag(c.path), c.expected);
    }
    EXPECT_EQ(general->FindTag(QString()), general);
    // The failed lookups above ran without the create flag, so they must not have left elements
    // behind.
    EXPECT_EQ(childNames(*general), QStringList({u"été"_qs}));
}

TEST_F(XMLTreeTest, FindTagCreatesOnlyWhatIsMissing)
{
    // "SITE" matches the existing root, so creation starts below it and the second-root rule is
    // not touched. New elements take their names from the path as spelled there.
    TXMLTag *host = doc.FindTag(u"SITE.host.ftp"_qs, true);
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->Name(), u"ftp"_qs);
    // Asking again with the create flag returns the element already made and adds no twin.
    EXPECT_EQ(doc.FindTag(u"site.host.ftp"_qs, true), host);
    EXPECT_EQ(doc.Count(), 1);
    EXPECT_EQ(childNames(*site), QStringList({u"host"_qs}));

    // A name that differs outside A-Z is another element; an empty name is appended as such.
    site->AddChild(u"été"_qs);
    TXMLTag *upper = site->FindTag(u"ÉTÉ"_qs, true);
    EXPECT_EQ(upper->Name(), u"ÉTÉ"_qs);
    // The two dots make a step with an empty name. As "host" has no unnamed child yet, one is
    // created and "x" goes below it.
    TXMLTag *deep = site->FindTag(u"host..x"_qs, true);
    EXPECT_EQ(deep->Name(), u"x"_qs);
    EXPECT_EQ(deep->Parent()->Name(), QString());
    EXPECT_EQ(childNames(*site), QStringList({u"host"_qs, u"été"_qs, u"ÉTÉ"_qs}));
    // "ftp" comes from the first call of the test, the unnamed element from the path with two
    // dots; new children go to the end.
    EXPECT_EQ(childNames(*site->FindTag(u"host"_qs)), QStringList({u"ftp"_qs, QString()}));
}

TEST_F(XMLTreeTest, SameNamedSiblingsAreReachedByPathOnlyAsTheFirst)
{
    TXMLTag *items = site->AddChild(u"items"_qs);
    TXMLTag *first = items->AddChild(u"item"_qs, u"one"_qs);
    TXMLTag *second = items->AddChild(u"item"_qs, u"two"_qs);
    first->SetAttr(u"uid"_qs, u"7"_qs);
    second->SetAttr(u"uid"_qs, u"7"_qs);

    EXPECT_EQ(doc.FindTag(u"site.items.item"_qs), first);
    EXPECT_EQ(doc.ReadString(u"site.items.ITEM"_qs), u"one"_qs);
    // A write through a path follows the same first-match rule as a read, so the second "item"
    // keeps its text.
    doc.WriteString(u"site.items.item"_qs, u"changed"_qs);
    EXPECT_EQ(first->AsString(), u"changed"_qs);
    EXPECT_EQ(second->AsString(), u"two"_qs);
    // With several matches FindAttrTag returns the last one, unlike a path, which stops at the
    // first. Both items carry uid 7, and the second is returned.
    EXPECT_EQ(items->FindAttrTag(u"item"_qs, u"uid"_qs, u"7"_qs), second);
}

TEST(XMLSecondRootTest, CreatingASecondRootThrowsAndChangesNothing)
{
    TXMLParser doc;
    // The document is still empty here, so this write may create the root itself. The rule starts
    // to apply once that one child exists.
    doc.WriteString(u"site.host"_qs, u"x"_qs);
    ASSERT_EQ(childNames(doc), QStringList({u"site"_qs}));
    EXPECT_EQ(doc.ReadString(u"site.host"_qs), u"x"_qs);

    const TDateTime when = encode(2024, 1, 2);
    // Each typed write creates its path on the way to storing the value, so each of them has to
    // meet the same refusal as FindTag with the create flag.
    const std::function<void()> writes[] = {
        [&] { doc.FindTag(u"other.v"_qs, true); },
        [&] { doc.WriteString(u"other.v"_qs, u"x"_qs); },
        [&] { doc.WriteBool(u"other.v"_qs, true); },
        [&] { doc.WriteInteger(u"other.v"_qs, 1); },
        [&] { doc.WriteFloat(u"other.v"_qs, 1.5); },
        [&] { doc.WriteColor(u"other.v"_qs, clWhite); },
        [&] { doc.WriteDateTime(u"other.v"_qs, when); },
    };
    int index = 0;
    for (const auto &write : writes) {
        SCOPED_TRACE(index++);
        // Caught by hand and not with a macro that only checks the type, because the message is
        // compared as well.
        try {
            write();
            ADD_FAILURE() << "no exception";
        } catch (const std::runtime_error &e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), kSecondRoot + u"other.v"_qs);
        }
        // The refusal must come before anything is created, so no half-built "other" may remain
        // next to "site".
        EXPECT_EQ(childNames(doc), QStringList({u"site"_qs}));
    }
    // Below the existing root everything may be created.
    doc.WriteInteger(u"SITE.a.b"_qs, 3);
    EXPECT_EQ(doc.ReadInteger(u"site.a.b"_qs), 3);
}

TEST(XMLSecondRootTest, AppliesToEveryParentlessElementWithExactlyOneChild)
{
    // A plain element without a parent, not a parser: the rule depends on having no parent and
    // exactly one child. With no children "a.b" is created; "c" is then refused because "a" is
    // already there.
    TXMLTag empty;
    EXPECT_NE(empty.FindTag(u"a.b"_qs, true), nullptr);
    try {
        empty.FindTag(u"c"_qs, true);
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), kSecondRoot + u"c"_qs);
    }

    // A malformed file may leave two roots; adding to them is no longer refused.
    TXMLParser twoRoots;
    // AddChild does not apply the rule, which is why the test can build two roots directly. With
    // two children present, FindTag creates a third.
    twoRoots.AddChild(u"a"_qs);
    twoRoots.AddChild(u"b"_qs);
    EXPECT_NE(twoRoots.FindTag(u"c"_qs, true), nullptr);
    EXPECT_EQ(twoRoots.Count(), 3);
}

// Filters over children

TEST_F(XMLTreeTest, FiltersCompareChildNamesExactly)
{
    TXMLTag *general = site->AddChild(u"general"_qs);
    site->AddChild(u"General"_qs);
    TXMLTag *general2 = site->AddChild(u"general"_qs);

    // FindTags compares its argument with the names of the direct children, and returns the
    // matches in list order.
    EXPECT_EQ(site->FindTags(u"general"_qs), TXMLTags({general, general2}));
    EXPECT_EQ(site->FindTags(u"GENERAL"_qs), TXMLTags());
    // The dot has no meaning for this filter: "site.general" is compared as one whole name with
    // the document's child "site", so nothing matches.
    EXPECT_EQ(doc.FindTags(u"site.general"_qs), TXMLTags());
    EXPECT_EQ(doc.FindTag(u"site.GENERAL"_qs), general);
}

TEST_F(XMLTreeTest, AttributeFiltersMatchValuesExactly)
{
    TXMLTag *items = site->AddChild(u"items"_qs);
    TXMLTag *yes = items->AddChild(u"item"_qs);
    TXMLTag *none = items->AddChild(u"item"_qs);
    TXMLTag *no = items->AddChild(u"item"_qs);
    TXMLTag *capital = items->AddChild(u"item"_qs);
    TXMLTag *other = items->AddChild(u"product"_qs);
    yes->SetAttr(u"enabled"_qs, u"yes"_qs);
    no->SetAttr(u"enabled"_qs, u"no"_qs);
    // Attribute names match in any case but values do not, so this element has an "enabled"
    // attribute whose value "Yes" differs from "yes".
    capital->SetAttr(u"ENABLED"_qs, u"Yes"_qs);
    other->SetAttr(u"enabled"_qs, u"yes"_qs);

    EXPECT_EQ(items->FindAttrTags(u"item"_qs, u"Enabled"_qs, u"yes"_qs), TXMLTags({yes}));
    // The last argument also lets in elements that lack the attribute. That adds the bare item,
    // but not those whose attribute holds "no" or "Yes".
    EXPECT_EQ(items->FindAttrTags(u"item"_qs, u"enabled"_qs, u"yes"_qs, true),
              TXMLTags({yes, none}));
    // Accepting a missing attribute does not loosen the element name: "Item" still matches none of
    // the "item" children.
    EXPECT_EQ(items->FindAttrTags(u"Item"_qs, u"enabled"_qs, u"yes"_qs, true), TXMLTags());
    EXPECT_EQ(items->FindAttrTag(u"item"_qs, u"enabled"_qs, u"Yes"_qs), capital);
    EXPECT_EQ(items->FindAttrTag(u"item"_qs, u"enabled"_qs, u"maybe"_qs), nullptr);
}

TEST_F(XMLTreeTest, ValueFilterLooksUpThePathAndComparesTheRawText)
{
    TXMLTag *items = site->AddChild(u"items"_qs);
    TXMLTag *a = items->AddChild(u"item"_qs);
    TXMLTag *b = items->AddChild(u"item"_qs);
    TXMLTag *c = items->AddChild(u"item"_qs);
    TXMLTag *bare = items->AddChild(u"item"_qs);
    a->WriteString(u"data.uid"_qs, u"7"_qs);
    b->WriteString(u"Data.UID"_qs, u"8"_qs);
    c->WriteString(u"data.uid"_qs, u"7"_qs);
    // WriteString stores the line break as a marker, so the text kept in the element is
    // "x{CRLF}y". The two filters below depend on that.
    a->WriteString(u"data.note"_qs, u"x\r\ny"_qs);

    EXPECT_EQ(items->FindValTags(u"item"_qs, u"DATA.uid"_qs, u"7"_qs), TXMLTags({a, c}));
    EXPECT_EQ(items->FindValTags(u"item"_qs, u"data.note"_qs, u"x{CRLF}y"_qs), TXMLTags({a}));
    // The filter compares stored text without converting its argument, so a real line break never
    // matches; callers have to pass the marker form.
    EXPECT_EQ(items->FindValTags(u"item"_qs, u"data.note"_qs, u"x\r\ny"_qs), TXMLTags());
    EXPECT_EQ(items->FindValTags(u"item"_qs, u"data.uid"_qs, u"9"_qs), TXMLTags());
    // This item has no "data" child. The filter looks the path up in it without creating anything.
    EXPECT_EQ(bare->Count(), 0);
}

// Typed values and their stored forms

TEST_F(XMLTreeTest, StringsStoreLineBreaksAsMarkers)
{
    // Both "\r\n" and a lone "\n" become a marker, and a lone "\r" is dropped. So "a\r\nb\nc\rd\r"
    // is stored as "a{CRLF}b{CRLF}cd", and reading it back gives "\r\n" where the lone "\n" stood:
    // writing and reading do not always return the same text.
    site->WriteString(u"text"_qs, u"a\r\nb\nc\rd\r"_qs);
    EXPECT_EQ(site->FindTag(u"text"_qs)->AsString(), u"a{CRLF}b{CRLF}cd"_qs);
    EXPECT_EQ(site->ReadString(u"text"_qs), u"a\r\nb\r\ncd"_qs);

    // A marker counts only when complete and in capitals; "{crlf}" and the unclosed "{CRLF" stay
    // ordinary text. The last row holds an empty text, which is read as empty and not replaced by
    // the default.
    const struct
    {
        QString stored;
        QString read;
    } cases[] = {
        {u"{CRLF}{CRLF}x"_qs, u"\r\n\r\nx"_qs},
        {u"{crlf} {CRLF"_qs, u"{crlf} {CRLF"_qs},
        {u"plain"_qs, u"plain"_qs},
        {QString(), QString()},
    };
    TXMLTag *stored = site->AddChild(u"stored"_qs);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        // SetAsString stores its text as given, so the row can place markers directly. ReadString
        // is the step that turns them into line breaks.
        stored->SetAsString(c.stored);
        EXPECT_EQ(site->ReadString(u"stored"_qs, u"default"_qs), c.read);
        // The empty path reads the element itself, and must give the same result as reading it by
        // name from the parent.
        EXPECT_EQ(stored->ReadString(QString(), u"default"_qs), c.read);
    }
    EXPECT_EQ(site->ReadString(u"absent"_qs, u"default"_qs), u"default"_qs);
}

TEST_F(XMLTreeTest, BooleansAreTrueOnlyForOne)
{
    site->WriteBool(u"on"_qs, true);
    site->WriteBool(u"off"_qs, false);
    EXPECT_EQ(site->FindTag(u"on"_qs)->AsString(), u"1"_qs);
    EXPECT_EQ(site->FindTag(u"off"_qs)->AsString(), u"0"_qs);

    // The comparison is with the exact text "1": no trimming, no number parsing and no words, so "
    // 1", "01" and "true" are all false.
    const struct
    {
        QString text;
        bool value;
    } cases[] = {
        {u"1"_qs, true},    {u"0"_qs, false},  {u"true"_qs, false}, {u"yes"_qs, false},
        {QString(), false}, {u" 1"_qs, false}, {u"01"_qs, false},   {u"-1"_qs, false},
    };
    TXMLTag *flag = site->AddChild(u"flag"_qs);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        flag->SetAsString(c.text);
        // The default is true on purpose. Every false row would come out true if unreadable text
        // fell back to the default.
        EXPECT_EQ(site->ReadBool(u"flag"_qs, true), c.value);
        EXPECT_EQ(flag->AsBoolean(), c.value);
    }
    EXPECT_TRUE(site->ReadBool(u"absent"_qs, true));
    EXPECT_FALSE(site->ReadBool(u"absent"_qs));
}

TEST_F(XMLTreeTest, IntegersReadAsZeroWhenTheTextIsNoInteger)
{
    site->WriteInteger(u"min"_qs, std::numeric_limits<int>::min());
    site->WriteInteger(u"n"_qs, 42);
    EXPECT_EQ(site->FindTag(u"min"_qs)->AsString(), u"-2147483648"_qs);
    EXPECT_EQ(site->FindTag(u"n"_qs)->AsString(), u"42"_qs);

    // Leading spaces are accepted but a trailing one is not. "$", "0x" and "x" start a hexadecimal
    // number, so "$1F" is 1 * 16 + 15 = 31. One past the largest int, 2147483648 gives 0 and
    // neither wraps nor stops at the limit.
    const struct
    {
        QString text;
        int value;
    } cases[] = {
        {u"42"_qs, 42},
        {u"   42"_qs, 42},
        {u"-7"_qs, -7},
        {u"+7"_qs, 7},
        {u"$1F"_qs, 31},
        {u"0x1F"_qs, 31},
        {u"x1F"_qs, 31},
        {u"$ff"_qs, 255},
        {u"2147483647"_qs, 2147483647},
        {u"-2147483648"_qs, std::numeric_limits<int>::min()},
        {u"2147483648"_qs, 0},
        {u"99999999999"_qs, 0},
        {u"12abc"_qs, 0},
        {u"42 "_qs, 0},
        {u"4 2"_qs, 0},
        {u"1.5"_qs, 0},
        {u"abc"_qs, 0},
        {u"$"_qs, 0},
        {u"-"_qs, 0},
        {QString(), 0},
    };
    TXMLTag *n = site->FindTag(u"n"_qs);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        n->SetAsString(c.text);
        // The default 99 must not appear in any row: it stands for an absent element, while text
        // that is no integer reads as 0.
        EXPECT_EQ(site->ReadInteger(u"n"_qs, 99), c.value);
        EXPECT_EQ(n->AsInteger(), c.value);
    }
    EXPECT_EQ(site->ReadInteger(u"absent"_qs, 99), 99);
}

TEST_F(XMLTreeTest, FloatsUseTheGeneralFormatWithFifteenDigits)
{
    // Fifteen significant digits hide the usual binary remainder, so 0.1 + 0.2 is stored as "0.3".
    // The exponent form starts below 0.0001 and where more than fifteen digits stand before the
    // point: 123456789012345 stays plain and 1e15 becomes "1E15". The exponent has no plus sign
    // and no padding zeros.
    const struct
    {
        double value;
        QString text;
    } cases[] = {
        {0.1, u"0.1"_qs},
        {1.0 / 3, u"0.333333333333333"_qs},
        {2.0 / 3, u"0.666666666666667"_qs},
        {0.1 + 0.2, u"0.3"_qs},
        {1e-5, u"1E-5"_qs},
        {-1e-5, u"-1E-5"_qs},
        {1.5e-7, u"1.5E-7"_qs},
        {0.0001, u"0.0001"_qs},
        {0.00012345, u"0.00012345"_qs},
        {1e15, u"1E15"_qs},
        {1234567890123456.0, u"1.23456789012346E15"_qs},
        {1e300, u"1E300"_qs},
        {123456789012345.0, u"123456789012345"_qs},
        {-123456789012345.0, u"-123456789012345"_qs},
        {12345.678, u"12345.678"_qs},
        {-2.5, u"-2.5"_qs},
        {100.0, u"100"_qs},
        {0.0, u"0"_qs},
    };
    TXMLTag *f = site->AddChild(u"f"_qs);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        site->WriteFloat(u"f"_qs, c.value);
        EXPECT_EQ(f->AsString(), c.text);
        // Set directly on the element, the value must give the same text as WriteFloat gives
        // through the path.
        f->SetAsFloat(c.value);
        EXPECT_EQ(f->AsString(), c.text);
    }
    // Numbers that need no more than fifteen significant digits come back as the identical double,
    // hence the exact comparison. 1.0 / 3 is left out because its stored text has lost digits.
    for (double exact : {0.1, 1e-5, 1e15, -2.5, 123456789012345.0}) {
        site->WriteFloat(u"f"_qs, exact);
        EXPECT_EQ(site->ReadFloat(u"f"_qs), exact);
    }
}

TEST_F(XMLTreeTest, FloatsReadWithAPointOnlyAndOtherwiseAsZero)
{
    // A comma is accepted neither as the decimal sign nor between thousands, and one bad character
    // spoils the whole text: "1.5x" gives 0, not 1.5.
    const struct
    {
        QString text;
        double value;
    } cases[] = {
        {u"0.1"_qs, 0.1},   {u"-2.5E3"_qs, -2500}, {u"1e-5"_qs, 1e-5}, {u"+4"_qs, 4},
        {u"1E15"_qs, 1e15}, {u"7"_qs, 7},          {u"0,1"_qs, 0},     {u"1,000.5"_qs, 0},
        {u"1.5x"_qs, 0},    {u"1.2.3"_qs, 0},      {u"abc"_qs, 0},     {QString(), 0},
    };
    TXMLTag *f = site->AddChild(u"f"_qs);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        f->SetAsString(c.text);
        // As with integers, 99 would show a wrong fallback: an element that exists but cannot be
        // read gives 0.
        EXPECT_EQ(site->ReadFloat(u"f"_qs, 99), c.value);
        EXPECT_EQ(f->AsFloat(), c.value);
    }
    EXPECT_EQ(site->ReadFloat(u"absent"_qs, 99), 99);
}

TEST_F(XMLTreeTest, ColoursStoreUpperCaseHexOrTransparent)
{
    const TColor system = TColor(0x8000000F);
    // The lowest byte of a TColor is red, while the HTML text starts with red, so the bytes appear
    // in reverse: 0xABCDEF becomes "#EFCDAB". The text for the system colour is worked out at run
    // time through ColorToRGB and not written as a constant.
    const struct
    {
        TColor value;
        QString text;
    } writes[] = {
        {clNone, u"transparent"_qs}, {0x0000FF, u"#FF0000"_qs},
        {0xFF0000, u"#0000FF"_qs},   {0xABCDEF, u"#EFCDAB"_qs},
        {0, u"#000000"_qs},          {system, ColorToHTML(ColorToRGB(system))},
    };
    TXMLTag *c = site->AddChild(u"c"_qs);
    for (const auto &w : writes) {
        SCOPED_TRACE(w.text.toStdString());
        site->WriteColor(u"c"_qs, w.value);
        EXPECT_EQ(c->AsString(), w.text);
        c->SetAsColor(w.value);
        EXPECT_EQ(c->AsString(), w.text);
    }

    // The "#" is optional, three digits work as a short form and small letters are fine. A colour
    // word or a wrong number of digits gives clNone, not the default, which is clBlack here so
    // that the two can be told apart.
    const struct
    {
        QString text;
        TColor value;
    } reads[] = {
        {u"transparent"_qs, clNone}, {u"#FFF"_qs, clWhite},     {u"FFFFFF"_qs, clWhite},
        {u"#ff0000"_qs, 0x0000FF},   {u"#563412"_qs, 0x123456}, {u"red"_qs, clNone},
        {u"#12345"_qs, clNone},
    };
    for (const auto &r : reads) {
        SCOPED_TRACE(r.text.toStdString());
        c->SetAsString(r.text);
        EXPECT_EQ(site->ReadColor(u"c"_qs, clBlack), r.value);
        EXPECT_EQ(c->AsColor(), r.value);
    }
    // Only the empty text falls back to the default; as a value it is transparent.
    c->SetAsString(QString());
    EXPECT_EQ(site->ReadColor(u"c"_qs, 0x123456), 0x123456);
    EXPECT_EQ(c->AsColor(), clNone);
    EXPECT_EQ(site->ReadColor(u"absent"_qs, 0x123456), 0x123456);
    EXPECT_EQ(site->ReadColor(u"absent"_qs), clNone);
}

TEST_F(XMLTreeTest, DateTimesAreSixChildrenWithoutMilliseconds)
{
    TXMLTag *when = site->AddChild(u"when"_qs);
    // A child that is no part of the date, and a year in another spelling: the write has to leave
    // the first alone and reuse the second.
    when->AddChild(u"note"_qs, u"kept"_qs);
    when->AddChild(u"YEAR"_qs, u"1990"_qs);
    site->WriteDateTime(u"when"_qs, encode(2024, 2, 29, 13, 5, 9, 750));

    // "YEAR" keeps its place and spelling because it was found without regard to case; the five
    // parts not yet there are appended in the order month to second.
    EXPECT_EQ(childNames(*when), QStringList({u"note"_qs, u"YEAR"_qs, u"month"_qs, u"day"_qs,
                                              u"hour"_qs, u"minute"_qs, u"second"_qs}));
    QStringList texts;
    for (const TXMLTag *child : when->Children)
        texts << child->AsString();
    // Parts are stored without leading zeros, and the old year 1990 is overwritten.
    EXPECT_EQ(texts,
              QStringList({u"kept"_qs, u"2024"_qs, u"2"_qs, u"29"_qs, u"13"_qs, u"5"_qs, u"9"_qs}));
    EXPECT_EQ(site->ReadDateTime(u"when"_qs), encode(2024, 2, 29, 13, 5, 9));
    EXPECT_EQ(when->AsDateTime(), encode(2024, 2, 29, 13, 5, 9));

    TXMLTag *other = site->AddChild(u"other"_qs);
    // 999 milliseconds would push the second to 59 if the time were rounded. It stays 58, so the
    // fraction is cut off.
    other->SetAsDateTime(encode(1999, 12, 31, 23, 59, 58, 999));
    EXPECT_EQ(childNames(*other), QStringList({u"year"_qs, u"month"_qs, u"day"_qs, u"hour"_qs,
                                               u"minute"_qs, u"second"_qs}));
    EXPECT_EQ(other->AsDateTime(), encode(1999, 12, 31, 23, 59, 58));
    EXPECT_EQ(site->ReadDateTime(u"absent"_qs, 42.5), 42.5);
}

TEST_F(XMLTreeTest, DateTimesReadFromWhicheverChildrenExist)
{
    // Parts without a child come from the zero date, 30 December 1899 at midnight. A year of 2000
    // alone therefore gives 30 December 2000, and no children at all give 0. One impossible part
    // makes the whole value 0: month 13, 30 February, hour 24, or a year outside 1 to 9999.
    const struct
    {
        QList<QPair<QString, QString>> children;
        TDateTime value;
    } cases[] = {
        {{}, 0},
        {{{u"year"_qs, u"2000"_qs}}, encode(2000, 12, 30)},
        {{{u"Year"_qs, u"1999"_qs}, {u"HOUR"_qs, u"6"_qs}}, encode(1999, 12, 30, 6)},
        {{{u"year"_qs, u"2024"_qs},
          {u"month"_qs, u"1"_qs},
          {u"day"_qs, u"2"_qs},
          {u"hour"_qs, u"3"_qs},
          {u"minute"_qs, u"4"_qs},
          {u"second"_qs, u"5"_qs}},
         encode(2024, 1, 2, 3, 4, 5)},
        {{{u"month"_qs, u"13"_qs}}, 0},
        {{{u"month"_qs, u"2"_qs}, {u"day"_qs, u"30"_qs}}, 0},
        {{{u"day"_qs, u"abc"_qs}}, 0},
        {{{u"hour"_qs, u"24"_qs}}, 0},
        {{{u"second"_qs, u"60"_qs}}, 0},
        {{{u"year"_qs, u"0"_qs}}, 0},
        {{{u"year"_qs, u"10000"_qs}}, 0},
    };
    int index = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(index++);
        TXMLTag *when = site->AddChild(u"when"_qs);
        for (const auto &child : c.children)
            when->AddChild(child.first, child.second);
        // The element exists in every row, even with no children or bad ones, so the default 42.5
        // must not come back.
        EXPECT_EQ(site->ReadDateTime(u"when"_qs, 42.5), c.value);
        EXPECT_EQ(when->AsDateTime(), c.value);
        // Has to go before the next row: a path reaches the first of several same-named siblings,
        // so the next read would otherwise see this row's element.
        delete when;
    }
}

TEST_F(XMLTreeTest, ReadsNeverCreateAndWritesCreateThePath)
{
    // Reading through a const reference also makes the compiler check that every typed read can be
    // called on a const element.
    const TXMLTag &constSite = *site;
    EXPECT_EQ(constSite.ReadString(u"a.b"_qs, u"d"_qs), u"d"_qs);
    EXPECT_FALSE(constSite.ReadBool(u"a.b"_qs));
    EXPECT_EQ(constSite.ReadInteger(u"a.b"_qs), 0);
    EXPECT_EQ(constSite.ReadFloat(u"a.b"_qs), 0.0);
    EXPECT_EQ(constSite.ReadColor(u"a.b"_qs), clNone);
    EXPECT_EQ(constSite.ReadDateTime(u"a.b"_qs), 0.0);
    // Six reads of "a.b" must not have left even the first step "a" behind.
    EXPECT_EQ(site->Count(), 0);

    site->WriteInteger(u"a.b.c"_qs, 5);
    EXPECT_EQ(site->FindTag(u"a.b.c"_qs)->AsString(), u"5"_qs);
    // The path in capitals finds the elements made just before, so the 5 is overwritten by 6 and
    // no second branch appears.
    site->WriteInteger(u"A.B.C"_qs, 6);
    EXPECT_EQ(site->Count(), 1);
    EXPECT_EQ(site->ReadInteger(u"a.b.c"_qs), 6);
}

// Decimal texts in documents must not follow the user's locale.
class XMLLocaleTest : public TempHomeTest
{
protected:
    // Switches the C library to a locale with a decimal comma, building one into the scratch
    // folder when the machine has none installed; false when neither works.
    bool useCommaLocale()
    {
        for (const char *name : {"fr_FR.UTF-8", "de_DE.UTF-8", "fr_FR.utf8", "de_DE.utf8"}) {
            // setlocale returns null for a locale that is not installed. The decimal sign is read
            // only after it succeeded, because localeconv describes the locale now in force.
            if (setlocale(LC_ALL, name) && *localeconv()->decimal_point == ',')
                return true;
        }
        const QString folder = filePath(u"locales"_qs);
        if (!QDir().mkpath(folder))
            return false;
        QProcess localedef;
        // localedef compiles the locale into the folder named last. That folder name has to equal
        // the name given to setlocale below, since the C library looks for it under LOCPATH.
        localedef.start(u"localedef"_qs, {u"-i"_qs, u"fr_FR"_qs, u"-f"_qs, u"UTF-8"_qs,
                                          folder + u"/fr_FR.UTF-8"_qs});
        // Also false when the program could not be started. Whether the compiled locale is usable
        // is settled by the setlocale call at the end.
        if (!localedef.waitForFinished(60000))
            return false;
        // Whether the variable was set is kept apart from its value, since an empty variable and
        // an unset one have to be restored differently.
        m_locPathWasSet = qEnvironmentVariableIsSet("LOCPATH");
        m_savedLocPath = qgetenv("LOCPATH");
        // Set before the switch is tried, so that TearDown restores the variable even when the
        // last setlocale fails.
        m_locPathChanged = true;
        qputenv("LOCPATH", folder.toLocal8Bit());
        return setlocale(LC_ALL, "fr_FR.UTF-8") && *localeconv()->decimal_point == ',';
    }

    void SetUp() override
    {
        TempHomeTest::SetUp();
        // With a null name setlocale only reports the current locale. The result is copied into a
        // string because later setlocale calls may overwrite the buffer it points to.
        m_savedC = setlocale(LC_ALL, nullptr);
        // A default-constructed QLocale is a copy of the current default, so this has to run
        // before the test sets another one.
        m_savedQt = QLocale();
    }

    // GoogleTest calls this even when an assertion ended the test body early. Locale and
    // environment belong to the whole process, so later tests would otherwise run with a decimal
    // comma.
    void TearDown() override
    {
        setlocale(LC_ALL, m_savedC.c_str());
        QLocale::setDefault(m_savedQt);
        if (m_locPathChanged) {
            if (m_locPathWasSet)
                qputenv("LOCPATH", m_savedLocPath);
            else
                qunsetenv("LOCPATH");
        }
    }

private:
    std::string m_savedC;
    QLocale m_savedQt;
    // Stays false when an installed locale was enough, and TearDown then leaves LOCPATH alone.
    bool m_locPathChanged = false;
    bool m_locPathWasSet = false;
    QByteArray m_savedLocPath;
};

TEST_F(XMLLocaleTest, NumbersIgnoreACommaLocale)
{
    // Qt's default locale and the C library's are separate settings, and number code could follow
    // either one, so both are switched.
    QLocale::setDefault(QLocale(QLocale::French));
    const bool commaInC = useCommaLocale();
    // Without a comma locale the test still runs and checks the Qt half; the message says that the
    // run covered less.
    if (!commaInC)
        std::cerr << "no C locale with a decimal comma: only Qt's default locale is changed\n";

    TXMLTag root;
    TXMLTag *v = root.AddChild(u"v"_qs);
    root.WriteFloat(u"v"_qs, 0.1);
    EXPECT_EQ(v->AsString(), u"0.1"_qs);
    EXPECT_EQ(root.ReadFloat(u"v"_qs), 0.1);
    v->SetAsFloat(-1234.5);
    EXPECT_EQ(v->AsString(), u"-1234.5"_qs);
    EXPECT_EQ(v->AsFloat(), -1234.5);
    v->SetAsFloat(1.5e-7);
    EXPECT_EQ(v->AsString(), u"1.5E-7"_qs);
    // The comma is the decimal sign of the French locale set above, so a reader that followed it
    // would return 0.1 instead of 0.
    v->SetAsString(u"0,1"_qs);
    EXPECT_EQ(v->AsFloat(), 0.0);
    // French also groups digits in threes; the stored integer must show no separators.
    v->SetAsInteger(1234567);
    EXPECT_EQ(v->AsString(), u"1234567"_qs);
}

// Structure

TEST(XMLStructureTest, ConstructorRecordsTheParentWithoutListingItself)
{
    TXMLTag parent;
    // The parent does not list this element, so the parent will not free it either: it needs its
    // own delete below.
    auto *loose = new TXMLTag(&parent);
    EXPECT_EQ(loose->Parent(), &parent);
    EXPECT_EQ(parent.Count(), 0);
    EXPECT_EQ(loose->Name(), QString());
    // Not listed, so moving does nothing and freeing leaves the parent as it was.
    TXMLTag other;
    // SetParent acts on elements that their recorded parent lists. This one is not listed, so even
    // the recorded parent stays as it was.
    loose->SetParent(&other);
    EXPECT_EQ(loose->Parent(), &parent);
    EXPECT_EQ(other.Count(), 0);
    delete loose;
    EXPECT_EQ(parent.Count(), 0);

    TXMLTag *child = parent.AddChild(u"name"_qs, u"text"_qs);
    EXPECT_EQ(child->Parent(), &parent);
    EXPECT_EQ(child->AsString(), u"text"_qs);
    EXPECT_EQ(parent.Children, TXMLTags({child}));
    // An empty name is allowed: the element is listed like any other.
    TXMLTag *blank = parent.AddChild(QString());
    EXPECT_EQ(parent.Children, TXMLTags({child, blank}));
}

TEST_F(XMLTreeTest, FreeingAChildRemovesItFromItsParent)
{
    TXMLTag *first = site->AddChild(u"a"_qs);
    TXMLTag *second = site->AddChild(u"b"_qs);
    TXMLTag *third = site->AddChild(u"c"_qs);
    second->AddChild(u"deep"_qs)->AddChild(u"deeper"_qs);
    // Deleting directly is enough. The element takes itself out of its parent's list, its own
    // subtree goes with it, and the siblings close up in order.
    delete second;
    EXPECT_EQ(site->Children, TXMLTags({first, third}));
}

TEST_F(XMLTreeTest, RemoveTakesTheElementOutAndIgnoresNone)
{
    TXMLTag *first = site->AddChild(u"a"_qs);
    TXMLTag *second = site->AddChild(u"b"_qs);
    TXMLTag *third = site->AddChild(u"c"_qs);
    second->AddChild(u"deep"_qs)->AddChild(u"deeper"_qs);
    // Remove is static and frees the element it is given, so the pointer must not be used
    // afterwards.
    TXMLTag::Remove(second);
    EXPECT_EQ(site->Children, TXMLTags({first, third}));

    TXMLTag::Remove(nullptr);
    // An element that records a parent which does not list it leaves that parent alone.
    TXMLTag::Remove(new TXMLTag(site));
    EXPECT_EQ(site->Children, TXMLTags({first, third}));
}

// Elements are made and freed on several threads at once, and freed on threads other than the
// ones that made them, after those ended: no element may be handed out twice.
TEST(XMLStructureTest, ElementsOfManyThreadsStayApart)
{
    constexpr int kThreads = 4;
    constexpr int kElements = 3000;
    // One slot per thread, made before any thread starts: each thread writes only its own slot, so
    // no lock is needed.
    std::vector<std::unique_ptr<TXMLTag>> kept(kThreads);
    std::vector<std::thread> threads;
    // The worker threads only count mismatches; the expectation on the total runs on the main
    // thread after the joins.
    std::atomic<int> faults = 0;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            // Each thread names all its elements after its own number, so an element handed to two
            // threads would show a foreign name.
            const QString name = QString::number(t);
            for (int round = 0; round < 20; ++round) {
                auto root = std::make_unique<TXMLTag>();
                for (int i = 0; i < kElements; ++i)
                    root->AddChild(name)->AddChild(name);
                // Runs from the last index down in steps of two, removing 2999, 2997 and so on to
                // 1. Going backwards keeps the positions still to be visited unchanged, and 1500
                // children remain. The gaps let later allocations mix with freed elements.
                for (int i = kElements - 1; i >= 0; i -= 2)
                    TXMLTag::Remove(root->Children[i]);
                for (const TXMLTag *child : std::as_const(root->Children))
                    if (child->Name() != name || child->Children[0]->Name() != name ||
                        child->Children[0]->Parent() != child)
                        ++faults;
                // The tree of the previous round is freed here, on the thread that made it. The
                // tree of the last round outlives its thread.
                kept[t] = std::move(root);
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(faults.load(), 0);
    // Frees the last trees on the main thread, after the threads that built them have ended.
    kept.clear();
    // What the ended threads freed serves new elements here.
    TXMLTag root;
    for (int i = 0; i < kThreads * kElements; ++i)
        root.AddChild(u"n"_qs, QString::number(i));
    // Every element carries its own number. If two of them shared memory, the later number would
    // appear at the earlier index.
    for (int i = 0; i < root.Count(); ++i)
        ASSERT_EQ(root.Children[i]->AsString(), QString::number(i));
}

TEST_F(XMLTreeTest, ClearKeepsOnlyTheName)
{
    site->SetAttr(u"a"_qs, u"1"_qs);
    site->SetAsString(u"text"_qs);
    site->AddChild(u"x"_qs)->AddChild(u"y"_qs);
    site->AddChild(u"z"_qs);
    // The element itself stays listed in the document; its attributes, its text and the whole
    // subtree are dropped.
    site->Clear();
    EXPECT_EQ(site->Name(), u"site"_qs);
    EXPECT_EQ(site->Count(), 0);
    EXPECT_TRUE(site->Attributes().Empty());
    EXPECT_EQ(site->AsString(), QString());
    EXPECT_EQ(doc.Children, TXMLTags({site}));
}

TEST_F(XMLTreeTest, DeleteTagFreesTheElementAtThePath)
{
    TXMLTag *a = site->AddChild(u"a"_qs);
    a->AddChild(u"b"_qs);
    TXMLTag *b2 = a->AddChild(u"b"_qs);
    TXMLTag *c = site->AddChild(u"c"_qs);

    // The path finds the first of the two "b" children, in any ASCII case, so just that one goes
    // and b2 moves up.
    site->DeleteTag(u"A.B"_qs);
    EXPECT_EQ(a->Children, TXMLTags({b2}));
    site->DeleteTag(u"a.missing"_qs);
    site->DeleteTag(u"x.y"_qs);
    EXPECT_EQ(site->Children, TXMLTags({a, c}));
    EXPECT_EQ(a->Children, TXMLTags({b2}));

    // The empty path is the element itself, so this frees c. The pointer is not used again below.
    c->DeleteTag(QString());
    EXPECT_EQ(site->Children, TXMLTags({a}));
}

TEST(XMLStructureTest, DeleteTagOfTheEmptyPathLeavesAFreeElementAlone)
{
    // This element lives on the stack and has no parent, so deleting it through the empty path
    // would free memory that was never allocated. The call has to leave it untouched.
    TXMLTag loose;
    loose.SetName(u"loose"_qs);
    loose.AddChild(u"child"_qs);
    loose.DeleteTag(QString());
    EXPECT_EQ(loose.Name(), u"loose"_qs);
    EXPECT_EQ(loose.Count(), 1);
}

TEST_F(XMLTreeTest, TagExistsCoversTheSubtreeAndTagNameExistsTheAncestors)
{
    TXMLTag *general = site->AddChild(u"général"_qs);
    TXMLTag *title = general->AddChild(u"title"_qs);
    TXMLTag *sibling = site->AddChild(u"other"_qs);

    // The search starts with the element itself and goes down through all levels; it never looks
    // upwards, so general does not contain site.
    EXPECT_TRUE(site->TagExists(site));
    EXPECT_TRUE(site->TagExists(title));
    EXPECT_TRUE(doc.TagExists(title));
    EXPECT_FALSE(general->TagExists(sibling));
    EXPECT_FALSE(general->TagExists(site));
    EXPECT_FALSE(general->TagExists(nullptr));

    EXPECT_TRUE(title->TagNameExists(u"title"_qs));
    EXPECT_TRUE(title->TagNameExists(u"SITE"_qs));
    // This comparison ignores case beyond ASCII too, unlike paths, where "É" and "é" are different
    // names.
    EXPECT_TRUE(title->TagNameExists(u"GÉNÉRAL"_qs));
    // Names are looked up from the element through its ancestors, so neither a child nor a sibling
    // of an ancestor is found.
    EXPECT_FALSE(site->TagNameExists(u"title"_qs));
    EXPECT_FALSE(title->TagNameExists(u"other"_qs));
}

TEST_F(XMLTreeTest, IndexesCountPositionsAndSameNamedSiblings)
{
    TXMLTag *item1 = site->AddChild(u"item"_qs);
    TXMLTag *other = site->AddChild(u"other"_qs);
    // Sibling counting compares names exactly, so this element is skipped: item2 at position 3 has
    // sibling index 1, and item3 at position 4 has index 2.
    site->AddChild(u"Item"_qs);
    TXMLTag *item2 = site->AddChild(u"item"_qs);
    TXMLTag *item3 = site->AddChild(u"item"_qs);
    TXMLTag *grandchild = other->AddChild(u"item"_qs);

    EXPECT_EQ(site->GetTagIndex(item1), 0);
    EXPECT_EQ(site->GetTagIndex(item3), 4);
    // Only direct children have an index; an element deeper down gives -1, as null does.
    EXPECT_EQ(site->GetTagIndex(grandchild), -1);
    EXPECT_EQ(site->GetTagIndex(nullptr), -1);
    EXPECT_EQ(site->GetSiblingIndex(item1), 0);
    EXPECT_EQ(site->GetSiblingIndex(other), 0);
    EXPECT_EQ(site->GetSiblingIndex(item2), 1);
    EXPECT_EQ(site->GetSiblingIndex(item3), 2);
    EXPECT_EQ(site->GetSiblingIndex(grandchild), -1);
    EXPECT_EQ(site->GetSiblingIndex(nullptr), -1);
}

TEST_F(XMLTreeTest, ExchangeTagsSwapsTwoDifferentChildrenOnly)
{
    TXMLTag *a = site->AddChild(u"a"_qs);
    TXMLTag *b = site->AddChild(u"b"_qs);
    TXMLTag *c = site->AddChild(u"c"_qs);
    TXMLTag *deep = c->AddChild(u"deep"_qs);

    // The two elements trade places and b keeps the middle, so nothing else in the list shifts.
    EXPECT_TRUE(site->ExchangeTags(a, c));
    EXPECT_EQ(site->Children, TXMLTags({c, b, a}));
    EXPECT_FALSE(site->ExchangeTags(a, a));
    // deep is inside c and not a direct child of site. The exchange is refused as a whole and
    // leaves both lists alone.
    EXPECT_FALSE(site->ExchangeTags(a, deep));
    EXPECT_FALSE(site->ExchangeTags(nullptr, a));
    EXPECT_EQ(site->Children, TXMLTags({c, b, a}));
    EXPECT_EQ(c->Children, TXMLTags({deep}));
}

TEST_F(XMLTreeTest, SetParentMovesAListedElementToTheEnd)
{
    TXMLTag *a = site->AddChild(u"a"_qs);
    TXMLTag *b = site->AddChild(u"b"_qs);
    TXMLTag *c = site->AddChild(u"c"_qs);
    TXMLTag *inner = a->AddChild(u"inner"_qs);
    TXMLTag *innermost = inner->AddChild(u"innermost"_qs);

    c->SetParent(a);
    EXPECT_EQ(site->Children, TXMLTags({a, b}));
    EXPECT_EQ(a->Children, TXMLTags({inner, c}));
    EXPECT_EQ(c->Parent(), a);

    // Moving an element to the parent it already has is allowed, and puts it at the end of the
    // list.
    a->SetParent(site);
    EXPECT_EQ(site->Children, TXMLTags({b, a}));

    // Refused: no new parent, itself, or a parent inside its own subtree.
    for (TXMLTag *refused : {static_cast<TXMLTag *>(nullptr), a, inner, innermost}) {
        a->SetParent(refused);
        EXPECT_EQ(a->Parent(), site);
        EXPECT_EQ(site->Children, TXMLTags({b, a}));
        EXPECT_EQ(inner->Children, TXMLTags({innermost}));
    }

    // The moved element is owned by its new parent.
    delete a;
    EXPECT_EQ(site->Children, TXMLTags({b}));
}

TEST_F(XMLTreeTest, MoveTagReplacesTheDestinationsContentByTheSource)
{
    TXMLTag *src = site->AddChild(u"src"_qs);
    src->SetAttr(u"uid"_qs, u"7"_qs);
    // Backslashes with digits, outer spaces, markup characters and a line break all have to arrive
    // unchanged in the destination.
    src->SetAttr(u"path"_qs, u"C:\\dir\\41"_qs);
    src->SetAttr(u"pad"_qs, u" x "_qs);
    src->AddChild(u"c1"_qs, u" a & <b> "_qs);
    src->AddChild(u"c2"_qs)->AddChild(u"c3"_qs, u"line\r\nbreak"_qs);
    TXMLTag *dst = site->AddChild(u"dst"_qs);
    dst->SetAttr(u"old"_qs, u"1"_qs);
    dst->AddChild(u"oldchild"_qs);
    dst->SetAsString(u"old text"_qs);

    // The destination element stays the same object under its own name and takes over attributes,
    // text and children. The source element is gone afterwards, so src must not be used again.
    EXPECT_EQ(site->MoveTag(u"SRC"_qs, u"Dst"_qs), dst);
    EXPECT_EQ(site->Children, TXMLTags({dst}));
    EXPECT_EQ(dst->Name(), u"dst"_qs);
    EXPECT_EQ(dst->AttrNames(), QStringList({u"uid"_qs, u"path"_qs, u"pad"_qs}));
    EXPECT_EQ(dst->GetAttr(u"path"_qs), u"C:\\dir\\41"_qs);
    EXPECT_EQ(dst->GetAttr(u"pad"_qs), u" x "_qs);
    // The source had no text, and that replaces "old text": the contents are not merged.
    EXPECT_EQ(dst->AsString(), QString());
    EXPECT_EQ(childNames(*dst), QStringList({u"c1"_qs, u"c2"_qs}));
    EXPECT_EQ(dst->ReadString(u"c1"_qs), u" a & <b> "_qs);
    EXPECT_EQ(dst->FindTag(u"c2.c3"_qs)->AsString(), u"line\r\nbreak"_qs);
    EXPECT_EQ(dst->FindTag(u"c1"_qs)->Parent(), dst);

    // A missing destination is created, with its own name.
    TXMLTag *moved = site->MoveTag(u"dst.c2"_qs, u"new.place"_qs);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved, site->FindTag(u"new.place"_qs));
    EXPECT_EQ(childNames(*moved), QStringList({u"c3"_qs}));
    EXPECT_EQ(childNames(*dst), QStringList({u"c1"_qs}));
}

TEST_F(XMLTreeTest, MoveTagRefusesAMissingSourceAndADestinationInsideIt)
{
    TXMLTag *a = site->AddChild(u"a"_qs);
    TXMLTag *b = a->AddChild(u"b"_qs, u"text"_qs);
    TXMLTag *c = b->AddChild(u"c"_qs);
    // Taken before the refused calls, so that the comparison in the loop also catches elements
    // created on the way to a destination.
    const QString before = site->GenerateXML();

    // Besides an absent source, the rows cover the source as its own destination in other case,
    // places inside the source, and places inside it that do not exist yet. None of these steps
    // may be created before the refusal.
    const struct
    {
        QString src;
        QString dst;
    } cases[] = {
        {u"missing"_qs, u"created"_qs}, {u"a.b"_qs, u"A.B"_qs},        {u"a"_qs, u"a.b"_qs},
        {u"a"_qs, u"a.b.c"_qs},         {u"a"_qs, u"a.new.deeper"_qs}, {u"a.b"_qs, u"a.b.new"_qs},
    };
    for (const auto &x : cases) {
        SCOPED_TRACE((x.src + u" -> "_qs + x.dst).toStdString());
        EXPECT_EQ(site->MoveTag(x.src, x.dst), nullptr);
        EXPECT_EQ(site->GenerateXML(), before);
        // Equal XML could also come from elements replaced by copies, so the pointers are compared
        // as well.
        EXPECT_EQ(site->Children, TXMLTags({a}));
        EXPECT_EQ(a->Children, TXMLTags({b}));
        EXPECT_EQ(b->Children, TXMLTags({c}));
    }
}

TEST_F(XMLTreeTest, MoveTagToAnAncestorReplacesTheAncestorsContent)
{
    TXMLTag *a = site->AddChild(u"a"_qs);
    a->SetAttr(u"old"_qs, u"1"_qs);
    TXMLTag *b = a->AddChild(u"b"_qs);
    TXMLTag *c = b->AddChild(u"c"_qs);
    c->SetAttr(u"k"_qs, u"v"_qs);
    c->AddChild(u"d"_qs, u"deep"_qs);
    site->AddChild(u"after"_qs);

    // The source lies inside the content that is to be replaced, so its own content has to be
    // taken out before the old content of a is freed. Afterwards b and c are gone, and a holds the
    // attribute and the child that c had.
    EXPECT_EQ(site->MoveTag(u"a.b.c"_qs, u"a"_qs), a);
    EXPECT_EQ(childNames(*site), QStringList({u"a"_qs, u"after"_qs}));
    EXPECT_EQ(a->Name(), u"a"_qs);
    EXPECT_EQ(a->AttrNames(), QStringList({u"k"_qs}));
    EXPECT_EQ(childNames(*a), QStringList({u"d"_qs}));
    EXPECT_EQ(a->ReadString(u"d"_qs), u"deep"_qs);
}

// Reading results

TEST(XMLParseResultTest, DamagedTextsTellWhatAndWhere)
{
    const struct
    {
        QString input;
        TXMLParseStatus status;
        qsizetype offset;
        int line;
        int column;
        const char *described; // a part of the description
    } cases[] = {
        {u"<?xml version=\"1.0\""_qs, xmlParseBadDeclaration, 0, 1, 1, "declaration"},
        {u"<a/>\r\n  <?php x?>"_qs, xmlParseBadDeclaration, 8, 2, 3, "declaration"},
        {u"<site <general/></site>"_qs, xmlParseMarkupInStartTag, 6, 1, 7, "start tag"},
        {u"<a>\r<b x=\"1\" <c/></b></a>"_qs, xmlParseMarkupInStartTag, 13, 2, 10, "start tag"},
        {u"<a> /></a>"_qs, xmlParseMisplacedTagClose, 4, 1, 5, "\"/>\""},
        {u"<a>\n<>"_qs, xmlParseNoElementName, 5, 2, 2, "name"},
        {u"<a>\r\n  <b></b>\r\n"_qs, xmlParseUnexpectedEnd, 16, 3, 1, "end"},
        {u"<a>x</a><b>"_qs, xmlParseUnexpectedEnd, 11, 1, 12, "end"},
        {u"<"_qs, xmlParseUnexpectedEnd, 1, 1, 2, "end"},
        {u"<a>"_qs.repeated(2001), xmlParseTooDeep, 6000, 1, 6001, "deep"},
    };
    for (const auto &c : cases) {
        // Cut to 40 characters, since the row with the nested tags is about 6000 long.
        SCOPED_TRACE(c.input.left(40).toStdString());
        TXMLParser doc;
        const TXMLParseResult result = doc.Parse(c.input);
        EXPECT_FALSE(result);
        EXPECT_EQ(result.Status, c.status);
        EXPECT_EQ(result.Offset, c.offset);
        EXPECT_EQ(result.Line, c.line);
        EXPECT_EQ(result.Column, c.column);
        EXPECT_THAT(result.Description(), ::testing::HasSubstr(c.described));
    }
}

TEST(XMLParseResultTest, OneElementReportsFromTheStartOfTheText)
{
    TXMLTag tag;
    TXMLParseResult result = tag.ParseXML(u"  junk"_qs);
    // Reading a single element needs an element: other text is an error, placed after the leading
    // spaces, and so is an empty text. A whole document accepts both.
    EXPECT_EQ(result.Status, xmlParseNoElement);
    EXPECT_EQ(result.Offset, 2);
    EXPECT_EQ(tag.ParseXML(QString()).Status, xmlParseNoElement);

    // Read from a later position, the offset still counts from the start of the text.
    const QString data = u"<a/>\r\n<b x=\"1\""_qs;
    // The position counts from 1, unlike the offset in the result. The first call reads "<a/>" and
    // moves it on, so the second call goes on with the unfinished "b" element.
    int pos = 1;
    ASSERT_TRUE(tag.ParseXML(data, pos));
    result = tag.ParseXML(data, pos);
    EXPECT_EQ(result.Status, xmlParseUnexpectedEnd);
    EXPECT_EQ(result.Offset, data.size());
    EXPECT_EQ(result.Line, 2);
    EXPECT_EQ(result.Column, 9);
}

TEST(XMLParseResultTest, ReadTextsSucceedWithoutAPlace)
{
    const QString inputs[] = {
        QString(),
        u" \r\n "_qs,
        u"<?xml version=\"1.0\"?>\r\n<site a=\"1\"><b/>text</site>"_qs,
        u"junk <b/> words"_qs,
        u"<a><b>t</a>"_qs, // the reader closes what an end tag leaves open
    };
    for (const QString &input : inputs) {
        SCOPED_TRACE(input.toStdString());
        TXMLParser doc;
        const TXMLParseResult result = doc.Parse(input);
        EXPECT_TRUE(result);
        EXPECT_EQ(result.Status, xmlParseOk);
        // The place is all zeros on success. A reported line or column starts at 1, so 0 there
        // cannot be mistaken for a real place.
        EXPECT_EQ(result.Offset, 0);
        EXPECT_EQ(result.Line, 0);
        EXPECT_EQ(result.Column, 0);
    }
    TXMLTag tag;
    EXPECT_TRUE(tag.ParseXML(u"<a x=\"1\"><b/></a>"_qs));
}

// Elements of one name share one copy of it, whichever thread made them; a name too long for
// sharing stays the element's own. Attribute tables made on several threads stay apart.
TEST(XMLStructureTest, NamesAreSharedAcrossThreads)
{
    constexpr int kThreads = 4;
    constexpr int kElements = 2000;
    // Long enough to be kept by the element itself instead of being shared, as the address
    // comparison further down shows.
    const QString longName = QString(300, u'n');
    std::vector<std::unique_ptr<TXMLTag>> roots(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            auto root = std::make_unique<TXMLTag>();
            for (int i = 0; i < kElements; ++i) {
                // Names common to all threads, and names of this thread only.
                root->AddChild(u"common"_qs + QString::number(i % 50))
                    ->SetAttr(u"t"_qs, QString::number(t));
                root->AddChild(u"own"_qs + QString::number(t) + u'_' + QString::number(i));
            }
            root->AddChild(longName);
            roots[t] = std::move(root);
        });
    }
    for (std::thread &thread : threads)
        thread.join();

    for (int t = 0; t < kThreads; ++t) {
        const TXMLTags &children = roots[t]->Children;
        // Each round adds one common and one own name, so even indexes hold common names and odd
        // ones own names. The long name comes last, which makes 2 * 2000 + 1 = 4001 children.
        ASSERT_EQ(children.size(), 2 * kElements + 1);
        for (int i = 0; i < kElements; ++i) {
            const TXMLTag *common = children[2 * i];
            ASSERT_EQ(common->Name(), u"common"_qs + QString::number(i % 50));
            // Compares addresses and not texts: Name returns a reference, and elements of one
            // shared name must refer to the same string, even when different threads made them.
            ASSERT_EQ(&common->Name(), &roots[0]->Children[2 * i]->Name());
            ASSERT_EQ(common->GetAttr(u"t"_qs), QString::number(t));
            ASSERT_EQ(children[2 * i + 1]->Name(),
                      u"own"_qs + QString::number(t) + u'_' + QString::number(i));
        }
        EXPECT_EQ(children.last()->Name(), longName);
    }
    // The texts are equal but the addresses differ, because names of this length are not shared.
    EXPECT_NE(&roots[0]->Children.last()->Name(), &roots[1]->Children.last()->Name());

    // An element's own name given to it again, then a shared one, then none.
    TXMLTag *own = roots[0]->Children.last();
    // The argument refers to the very string being replaced, so SetName must not release the old
    // name before it is done with the new one.
    own->SetName(own->Name());
    EXPECT_EQ(own->Name(), longName);
    own->SetName(u"common1"_qs);
    // Child 2 is the common name of the second round, i = 1, so its name is "common1" and the
    // element now shares that copy.
    EXPECT_EQ(&own->Name(), &roots[0]->Children[2]->Name());
    own->SetName(QString());
    EXPECT_TRUE(own->Name().isEmpty());
}

TEST_F(XMLTreeTest, AttributeTableComesWithTheFirstPairAndGoesWithTheLast)
{
    TXMLTag *item = site->AddChild(u"item"_qs);
    const THash &none = item->Attributes();
    EXPECT_TRUE(none.Empty());
    // Neither an empty value nor an empty key makes a pair, so the element still counts as having
    // no attributes.
    item->SetAttr(u"uid"_qs, QString());
    item->SetAttr(QString(), u"7"_qs);
    EXPECT_TRUE(item->Attributes().Empty());
    EXPECT_EQ(item->GetAttr(u"uid"_qs), QString());

    item->SetAttr(u"uid"_qs, u"7"_qs);
    EXPECT_EQ(item->Attributes().Keys(), QStringList({u"uid"_qs}));
    EXPECT_EQ(item->GetAttr(u"UID"_qs), u"7"_qs);
    // Taking out the last pair brings the element back to the state it had before the first one.
    item->SetAttr(u"Uid"_qs, QString());
    EXPECT_TRUE(item->Attributes().Empty());
    EXPECT_TRUE(item->AttrNames().isEmpty());
    // Tables of other elements never show through the shared empty one.
    EXPECT_TRUE(none.Empty());
    item->SetAttr(u"type"_qs, u"x"_qs);
    EXPECT_EQ(item->GetAttr(u"type"_qs), u"x"_qs);
    item->Clear();
    EXPECT_TRUE(item->Attributes().Empty());

    // Read: a pair without a value and a word without "=" leave no table behind.
    TXMLTag read;
    ASSERT_TRUE(read.ParseXML(u"<a empty=\"\" word><b x=\"1\"/></a>"_qs));
    EXPECT_TRUE(read.Attributes().Empty());
    EXPECT_EQ(read.FindTag(u"b"_qs)->GetAttr(u"x"_qs), u"1"_qs);
    // Shows the written form: each element starts on a new line with one tab per level, and spaces
    // surround the "=". Neither the empty attribute nor the lone word is written.
    EXPECT_EQ(read.GenerateXML(), u"\r\n<a>\r\n\t<b x = \"1\"/>\r\n</a>"_qs);
}

// The structure operations on elements with attributes and with names of their own.
TEST_F(XMLTreeTest, StructureOperationsKeepNamesAndAttributesApart)
{
    // Longer than the 300 letters that already keep a name out of sharing, so each element with
    // this name holds its own copy.
    const QString longName = QString(400, u'd');
    TXMLTag *src = site->AddChild(u"src"_qs);
    src->AddChild(longName, u"deep"_qs)->SetAttr(u"k"_qs, u"v"_qs);
    TXMLTag *dst = site->AddChild(longName);
    dst->SetAttr(u"old"_qs, u"1"_qs);

    // The destination keeps its own name and loses its attributes to the source's none.
    EXPECT_EQ(site->MoveTag(u"src"_qs, longName), dst);
    EXPECT_EQ(dst->Name(), longName);
    EXPECT_TRUE(dst->Attributes().Empty());
    ASSERT_EQ(dst->Count(), 1);
    EXPECT_EQ(dst->Children[0]->Name(), longName);
    EXPECT_EQ(dst->Children[0]->GetAttr(u"k"_qs), u"v"_qs);

    site->AddChild(u"other"_qs)->SetAttr(u"a"_qs, u"b"_qs);
    // Both steps have the same text, so the first finds dst and the second its child. Just the
    // child is freed, and dst must keep its own copy of the name.
    site->DeleteTag(longName + u'.' + longName);
    EXPECT_EQ(dst->Count(), 0);
    TXMLTag::Remove(dst);
    EXPECT_EQ(childNames(*site), QStringList({u"other"_qs}));
    // Freeing elements with attribute tables must not disturb the table of the one that stays.
    EXPECT_EQ(site->Children[0]->GetAttr(u"A"_qs), u"b"_qs);
}

} // namespace sNKXML_test
