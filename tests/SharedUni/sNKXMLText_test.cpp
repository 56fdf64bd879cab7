#include "SharedUni/sNKXML.h"

#include "SharedUni/sNKUtilsTextFile.h"
#include "support/FileBytes.h"
#include "support/FileFaults.h"
#include "support/HostileValues.h"
#include "support/TestPaths.h"
#include "support/ZanvoTest.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>

#include <random>
#include <sched.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace sNKXMLText_test {

namespace {

// The text in UTF-16 with its little-endian byte-order mark.
QByteArray markedUTF16LE(QStringView text)
{
    QByteArray bytes = "\xFF\xFE";
    for (QChar ch : text)
        bytes.append(char(ch.unicode() & 0xFF)).append(char(ch.unicode() >> 8));
    return bytes;
}

const QString kDecl = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>"_qs;

// Documents written in the exact layout of the writer, with CR LF line breaks.
const char *const kFixtures[] = {"layout.xml", "header-order.xml", "stray-words.xml",
                                 "two-roots.xml", "empty.xml"};

QString fixturePath(const QString &name)
{
    return TestSourceDir() + QStringLiteral("/SharedUni/data/xml/") + name;
}

QString fixtureText(const QString &name)
{
    return QString::fromUtf8(ReadBytes(fixturePath(name)));
}

// The names of an element's subtree, as "a(b,c(d))".
QString shape(const TXMLTag &tag)
{
    QStringList children;
    for (const TXMLTag *child : tag.Children)
        children << shape(*child);
    if (tag.Parent() == nullptr && tag.Name().isEmpty())
        return children.join(u',');
    return children.isEmpty() ? tag.Name() : tag.Name() + u'(' + children.join(u',') + u')';
}

// Whether a name or a key is written back as it was read. The writer puts them out as stored, so
// only plain words survive a save (the reader takes nothing but XML names, which are).
bool plainWord(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (QChar ch : text) {
        if (ch.unicode() <= 32 || QStringView(u"=<>?*/\"'").contains(ch))
            return false;
    }
    return true;
}

bool writableAsRead(const TXMLTag &tag)
{
    if (!plainWord(tag.Name()))
        return false;
    for (const QString &key : tag.AttrNames()) {
        if (!plainWord(key))
            return false;
    }
    for (const TXMLTag *child : tag.Children) {
        if (!writableAsRead(*child))
            return false;
    }
    return true;
}

QString nested(int depth)
{
    return QString(u"<a>"_qs).repeated(depth) + QString(u"</a>"_qs).repeated(depth);
}

// Half of a surrogate pair, which a literal cannot hold.
QString half(char16_t code)
{
    return QString(QChar(code));
}

// A text with every character outside printable ASCII spelled as its code, so that two texts
// that differ in blanks, controls or surrogates show where.
QString spelled(QStringView text)
{
    QString out;
    for (QChar ch : text) {
        if (ch.unicode() >= 0x20 && ch.unicode() < 0x7F && ch != u'\\')
            out += ch;
        else
            out += u"\\u{"_qs + QString::number(ch.unicode(), 16) + u'}';
    }
    return out;
}

// Everything an element holds, in one text: name, attributes in their order, text, children.
void spellTree(const TXMLTag &tag, int depth, QString &out)
{
    out += QString(depth * 2, u' ') + spelled(tag.Name());
    for (const THash::THashElement &pair : tag.Attributes().Arr)
        out += u' ' + spelled(pair.Key) + u"=["_qs + spelled(pair.Value) + u']';
    out += u" text=["_qs + spelled(tag.AsString()) + u"]\n"_qs;
    for (const TXMLTag *child : tag.Children)
        spellTree(*child, depth + 1, out);
}

// A whole document: its declaration's attributes, its text outside the root, its elements.
QString spelledDocument(const TXMLParser &doc)
{
    QString out = u"header"_qs;
    for (const THash::THashElement &pair : doc.Header.Arr)
        out += u' ' + spelled(pair.Key) + u"=["_qs + spelled(pair.Value) + u']';
    out += u" text=["_qs + spelled(doc.AsString()) + u"]\n"_qs;
    for (const TXMLTag *root : doc.Children)
        spellTree(*root, 1, out);
    return out;
}

// What goes wrong when the document is written and the text written is read again: empty when
// the second reading holds the same document and is written the same.
QString saveProblem(TXMLParser &doc)
{
    const QString written = doc.Generate();
    TXMLParser again;
    const TXMLParseResult result = again.Parse(written);
    if (!result)
        return u"the written text does not read: "_qs + QString::fromLatin1(result.Description()) +
               u" at "_qs + QString::number(result.Offset) + u"\n"_qs + spelled(written);
    const QString before = spelledDocument(doc);
    const QString after = spelledDocument(again);
    if (after != before)
        return u"read back differently\n--- before\n"_qs + before + u"--- after\n"_qs + after +
               u"--- written\n"_qs + spelled(written);
    const QString rewritten = again.Generate();
    if (rewritten != written)
        return u"written differently\n--- first\n"_qs + spelled(written) + u"\n--- second\n"_qs +
               spelled(rewritten);
    return QString();
}

// The same for a text read first: the document read from it stays as it is from the first save.
QString readSaveProblem(const QString &input)
{
    TXMLParser doc;
    const TXMLParseResult result = doc.Parse(input);
    if (!result)
        return QString(); // a damaged text is refused, never saved
    const QString problem = saveProblem(doc);
    return problem.isEmpty() ? problem : u"input\n"_qs + spelled(input) + u"\n"_qs + problem;
}

// Random documents: names from the characters of XML names (a few outside the Basic Multilingual
// Plane), texts and attribute values from the whole UTF-16 range, with what a document cannot
// hold as it is, markup characters and blanks made frequent.
class RandomDocument
{
public:
    explicit RandomDocument(quint32 seed)
        : FRandom(seed)
    {}

    void Fill(TXMLParser &doc)
    {
        for (int i = Below(3); i > 0; --i)
            doc.SetHeaderAttr(Name(), Text(8));
        if (Below(4) == 0)
            doc.SetAsString(Text(10));
        const int roots = Below(8) == 0 ? 2 : 1;
        for (int i = 0; i < roots; ++i)
            FillElement(doc.AddChild(Name()), 0);
    }

private:
    int Below(int n) { return int(FRandom() % quint32(n)); }

    void FillElement(TXMLTag *tag, int depth)
    {
        for (int i = Below(7); i > 0; --i)
            tag->SetAttr(Name(), Text(12));
        if (Below(2) == 0)
            tag->SetAsString(Text(24));
        const int children = depth < 4 ? Below(4) : 0;
        for (int i = 0; i < children; ++i)
            FillElement(tag->AddChild(Name()), depth + 1);
    }

    QString Name()
    {
        static const QString start = u"abcxyzABCXYZ_:éÀøΩжк中あ"_qs;
        static const QString more = u"-.0123456789·\u0300\u203f"_qs;
        QString name;
        if (Below(10) == 0)
            name += u"\U00010400"_qs; // a letter outside the BMP
        else
            name += start[Below(int(start.size()))];
        for (int i = Below(6); i > 0; --i) {
            const int pick = Below(int(start.size() + more.size()));
            name += pick < start.size() ? start[pick] : more[pick - start.size()];
        }
        return name;
    }

    QString Text(int maxLength)
    {
        static const QString markup = u"<>&\"'\\=?*/;# {}"_qs;
        static const QString pieces[] = {u"&#160;"_qs,   u"&amp;"_qs,  u"&#9;"_qs,      u"\r\n"_qs,
                                         u"\r\n\r\n"_qs, u"{CRLF}"_qs, u"</a>"_qs,      u"?>"_qs,
                                         u"\\41"_qs,     u"\\n"_qs,    u"\U0001F600"_qs};
        QString text;
        for (int i = Below(maxLength + 1); i > 0; --i) {
            switch (Below(8)) {
            case 0:
                text += markup[Below(int(markup.size()))];
                break;
            case 1:
                text += QChar(char16_t(Below(0x21))); // controls, blanks, NUL
                break;
            case 2:
                text += QChar(char16_t(Below(0x10000))); // surrogate halves, U+FFFE ...
                break;
            case 3:
                text += pieces[Below(int(std::size(pieces)))];
                break;
            case 4:
                text += QChar(char16_t(0xD800 + Below(0x800)));
                break;
            default:
                text += QChar(char16_t(u'a' + Below(26)));
                break;
            }
        }
        return text;
    }

    std::mt19937 FRandom;
};

// Short texts of markup characters, entity pieces and odd characters: what a damaged or
// hand-made document may hold.
QString randomMarkup(std::mt19937 &random)
{
    static const QString pieces[] = {
        u"<"_qs, u">"_qs,    u"/"_qs,    u"</"_qs,     u"/>"_qs,     u"="_qs,  u"\""_qs,
        u"'"_qs, u"&"_qs,    u"&lt;"_qs, u"&#160;"_qs, u"&#9;"_qs,   u"?>"_qs, u"<?xml "_qs,
        u" "_qs, u"\r\n"_qs, u"\t"_qs,   u"\n"_qs,     u"\r"_qs,     u"a"_qs,  u"b"_qs,
        u"x"_qs, u"1"_qs,    u"é"_qs,    u"\u0090"_qs, u"\u0001"_qs, u"\\"_qs, u"*"_qs,
        u"?"_qs, u"<a>"_qs,  u"</a>"_qs, u"<b/>"_qs,   half(0xD800), u"-"_qs,  u":"_qs};
    QString text;
    for (int i = 1 + int(random() % 16); i > 0; --i)
        text += pieces[random() % std::size(pieces)];
    return text;
}

// The pieces of a streamed save, joined.
QByteArray streamedUTF8(TXMLParser &doc, qsizetype bufferSize)
{
    QByteArray joined;
    const bool written = doc.WriteUTF8(
        [&joined, bufferSize](QByteArrayView piece) {
            EXPECT_LE(piece.size(), bufferSize);
            joined += piece;
            return true;
        },
        bufferSize);
    EXPECT_TRUE(written);
    return joined;
}

// Where two byte texts first differ; -1 when they are equal.
qsizetype firstDifference(const QByteArray &a, const QByteArray &b)
{
    const qsizetype n = qMin(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        if (a[i] != b[i])
            return i;
    }
    return a.size() == b.size() ? -1 : n;
}

} // namespace

// Layout

TEST(XMLTextTest, FixturesRoundTripByteForByte)
{
    for (const char *name : kFixtures) {
        SCOPED_TRACE(name);
        const QString text = fixtureText(QString::fromLatin1(name));
        ASSERT_FALSE(text.isEmpty());
        TXMLParser doc;
        EXPECT_TRUE(doc.Parse(text));
        EXPECT_EQ(doc.Generate(), text);
    }
}

TEST(XMLTextTest, LayoutFixtureReadsItsValuesDecoded)
{
    TXMLParser doc;
    ASSERT_TRUE(doc.Parse(fixtureText(u"layout.xml"_qs)));
    EXPECT_EQ(doc.Header.Keys(), QStringList({u"version"_qs, u"encoding"_qs, u"standalone"_qs}));
    EXPECT_EQ(doc.HeaderAttr(u"standalone"_qs), u"yes"_qs);
    EXPECT_EQ(shape(doc), u"site(general(title,empty,four,five,fivetext,edges,blanks,entities,"
                          u"lines,unicode),items(item,item))"_qs);

    const TXMLTag *general = doc.FindTag(u"site.general"_qs);
    EXPECT_EQ(general->FindTag(u"title"_qs)->AsString(), u"Tom & Jerry"_qs);
    EXPECT_EQ(general->FindTag(u"four"_qs)->Attributes().Count(), 4);
    EXPECT_EQ(general->FindTag(u"five"_qs)->Attributes().Attr(),
              QStringList({u"1"_qs, u"2"_qs, u"3"_qs, u"4"_qs, u"5"_qs}));
    const TXMLTag *fiveText = general->FindTag(u"fivetext"_qs);
    EXPECT_EQ(fiveText->AttrNames(),
              QStringList({u"Key"_qs, u"pad"_qs, u"say"_qs, u"path"_qs, u"uni"_qs}));
    EXPECT_EQ(fiveText->Attributes().Attr(),
              QStringList({u"v"_qs, u" x "_qs, u"\"hi\" & <go> '"_qs, u"C:\\dir\\41"_qs, u"é"_qs}));
    EXPECT_EQ(fiveText->AsString(), u"text"_qs);
    EXPECT_EQ(general->FindTag(u"edges"_qs)->AsString(), u" x y "_qs);
    EXPECT_EQ(general->FindTag(u"blanks"_qs)->AsString(), u"  "_qs);
    EXPECT_EQ(general->FindTag(u"entities"_qs)->AsString(), u"\"&'<>"_qs);
    EXPECT_EQ(general->FindTag(u"lines"_qs)->AsString(), u"line1\r\nline2"_qs);
    EXPECT_EQ(general->FindTag(u"unicode"_qs)->AsString(), u"café 日本"_qs);
    EXPECT_EQ(doc.FindTag(u"site.items.item"_qs)->GetAttr(u"id"_qs), u"x"_qs);
}

TEST(XMLTextTest, WriterLaysOutABuiltTree)
{
    TXMLParser doc;
    EXPECT_EQ(doc.Generate(), kDecl + u"\r\n"_qs);

    doc.WriteString(u"site.general.title"_qs, u"Tom & Jerry"_qs);
    const QString general = u"\r\n<general>\r\n\t<title>Tom &amp; Jerry</title>\r\n</general>"_qs;
    EXPECT_EQ(doc.FindTag(u"site.general"_qs)->GenerateXML(), general);
    EXPECT_EQ(doc.Generate(), kDecl + u"\r\n\r\n<site>\r\n\t<general>\r\n\t\t<title>Tom &amp; "
                                      u"Jerry</title>\r\n\t</general>\r\n</site>"_qs);
    EXPECT_EQ(doc.FindTag(u"site.general"_qs)->GenerateXML(u"\t\t"_qs),
              u"\r\n\t\t<general>\r\n\t\t\t<title>Tom &amp; Jerry</title>\r\n\t\t</general>"_qs);

    // Keys are written as stored; declaration, attribute and element values are encoded.
    TXMLTag *site = doc.FindTag(u"site"_qs);
    site->Clear();
    site->SetAttr(u"Say"_qs, u"\"x\" <&>"_qs);
    site->SetAttr(u"k&y"_qs, u"1"_qs);
    doc.SetHeaderAttr(u"note"_qs, u"a&b"_qs);
    doc.SetAsString(u"stray words"_qs);
    EXPECT_EQ(doc.Generate(),
              u"<?xml version=\"1.0\" encoding=\"UTF-8\" note=\"a&amp;b\"?>\r\nstray words\r\n"
              u"<site Say = \"&quot;x&quot; &lt;&amp;&gt;\" k&y = \"1\"/>"_qs);
}

TEST(XMLTextTest, GenerateSetsVersionAndEncodingInTheirPlaces)
{
    TXMLParser doc;
    ASSERT_TRUE(doc.Parse(
        u"<?xml Encoding=\"iso-8859-1\" standalone=\"yes\" VERSION=\"1.1\"?>\r\n<a/>"_qs));
    EXPECT_EQ(doc.Generate(),
              u"<?xml Encoding=\"UTF-8\" standalone=\"yes\" VERSION=\"1.0\"?>\r\n\r\n<a/>"_qs);
    EXPECT_EQ(doc.HeaderAttr(u"encoding"_qs), u"UTF-8"_qs);
}

// Entities

TEST(XMLTextTest, EntitiesAreEncodedAtTheEdgesAndForFiveCharacters)
{
    const struct
    {
        QString text;
        QString encoded;
    } cases[] = {
        {u" x "_qs, u"&#160;x&#160;"_qs},
        {u"  a b  "_qs, u"&#160;&#160;a b&#160;&#160;"_qs},
        {u"  "_qs, u"&#160;&#160;"_qs},
        {u"\"&'<>"_qs, u"&quot;&amp;&apos;&lt;&gt;"_qs},
        {u"a\r\nb\tc\u00a0é"_qs, u"a\r\nb\tc\u00a0é"_qs},
        {u"&#160;"_qs, u"&amp;#160;"_qs},
        {QString(), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(TXMLTag::EncodeXMLEntities(c.text), c.encoded);
        EXPECT_EQ(TXMLTag::DecodeXMLEntities(c.encoded), c.text);
    }
}

TEST(XMLTextTest, EntitiesAreDecodedInOnePassAndUnknownOnesStay)
{
    const struct
    {
        QString text;
        QString decoded;
    } cases[] = {
        {u"&lt;&gt;&amp;&quot;&apos;&#160;"_qs, u"<>&\"' "_qs},
        {u"&amp;quot;"_qs, u"&quot;"_qs},
        {u"&amp;lt;&amp;amp;"_qs, u"&lt;&amp;"_qs},
        {u"&#65;&#xA0;&nbsp;"_qs, u"&#65;&#xA0;&nbsp;"_qs},
        {u"a & b &amp &"_qs, u"a & b &amp &"_qs},
        {u"&&lt;"_qs, u"&<"_qs},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(TXMLTag::DecodeXMLEntities(c.text), c.decoded);
    }
}

// Reading

TEST(XMLReaderTest, AttributeValuesAreDecodedThenUnescaped)
{
    const struct
    {
        QString attribute;
        QString value;
    } cases[] = {
        {u"v=\"\\41\""_qs, u"A"_qs},
        {u"v=\"a\\nb\""_qs, u"a\r\nb"_qs},
        {u"v=\"\\q\""_qs, u"q"_qs},
        {u"v=\"x\\\""_qs, u"x\\"_qs},
        {u"v=\"\\4z\""_qs, u"4z"_qs},
        {u"v=\"\\ff\\7e\""_qs, u"ÿ~"_qs},
        {u"v=\"\\\\41\""_qs, u"\\41"_qs},
        {u"v=\"&lt;\\41&amp;quot;\""_qs, u"<A&quot;"_qs},
        {u"v='single \"q\"'"_qs, u"single \"q\""_qs},
        {u"v=bare"_qs, u"bare"_qs},
        {u"v = 12"_qs, u"12"_qs},
        {u"v=\"&#160;x&#160;\""_qs, u" x "_qs},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.attribute.toStdString());
        TXMLTag tag;
        EXPECT_TRUE(tag.ParseXML(u"<a "_qs + c.attribute + u"/>"_qs));
        EXPECT_EQ(tag.AttrNames(), QStringList({u"v"_qs}));
        EXPECT_EQ(tag.GetAttr(u"v"_qs), c.value);
    }

    TXMLParser doc;
    ASSERT_TRUE(doc.Parse(u"<?xml version=\"1.0\" note=\"\\41&amp;\"?><a/>"_qs));
    EXPECT_EQ(doc.HeaderAttr(u"note"_qs), u"A&"_qs);
}

TEST(XMLReaderTest, AttributesWithoutValueAreDroppedAndTheLastDuplicateWins)
{
    const struct
    {
        QString element;
        QStringList keys;
        QStringList values;
    } cases[] = {
        {u"<a flag v=\"1\" other/>"_qs, {u"v"_qs}, {u"1"_qs}},
        {u"<a v=\"\" w=''/>"_qs, {}, {}},
        {u"<a b=\"1\" a=\"2\" B=\"3\"/>"_qs, {u"b"_qs, u"a"_qs}, {u"3"_qs, u"2"_qs}},
        {u"<a\r\n\tx = \"1\"\r\n\ty = \"2\">t</a>"_qs, {u"x"_qs, u"y"_qs}, {u"1"_qs, u"2"_qs}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.element.toStdString());
        TXMLTag tag;
        EXPECT_TRUE(tag.ParseXML(c.element));
        EXPECT_EQ(tag.Attributes().Keys(), c.keys);
        EXPECT_EQ(tag.Attributes().Attr(), c.values);
    }
}

TEST(XMLReaderTest, ElementTextsAreDecodedRunsWithoutLeadingBlanks)
{
    const struct
    {
        QString element;
        QString text;
    } cases[] = {
        {u"<a>  x  y  </a>"_qs, u"x  y  "_qs},
        {u"<a>&amp;quot;&#65;&nbsp;</a>"_qs, u"&quot;&#65;&nbsp;"_qs},
        {u"<a>\\41 x > y 'q' \"d\" / = ?</a>"_qs, u"\\41 x > y 'q' \"d\" / = ?"_qs},
        {u"<a>x<b/>y</a>"_qs, u"xy"_qs},
        // Mixed content loses one empty line: the first CR LF CR LF, only then.
        {u"<a>p\r\n\r\nq<b/></a>"_qs, u"p\r\nq"_qs},
        {u"<a>p\r\n\r\nq\r\n\r\nr<b/></a>"_qs, u"p\r\nq\r\n\r\nr"_qs},
        {u"<a><b/>p\r\n\r\nq</a>"_qs, u"p\r\nq"_qs},
        {u"<a>p\r\n\r\nq</a>"_qs, u"p\r\n\r\nq"_qs},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.element.toStdString());
        TXMLTag tag;
        EXPECT_TRUE(tag.ParseXML(c.element));
        EXPECT_EQ(tag.AsString(), c.text);
    }
}

TEST(XMLReaderTest, UnmatchedClosingTagsEndElementsWithoutFailing)
{
    const struct
    {
        QString input;
        QString output;
    } cases[] = {
        {u"<a>x</A>"_qs, u"<a>x</a>"_qs},
        {u"<Site></SITE >"_qs, u"<Site/>"_qs},
        {u"<a>x</a"_qs, u"<a>x</a>"_qs},
        {u"<a><b>t</a>"_qs, u"<a>\r\n\t<b>t</b>\r\n</a>"_qs},
        {u"<a><b><c></a>"_qs, u"<a>\r\n\t<b>\r\n\t\t<c/>\r\n\t</b>\r\n</a>"_qs},
        {u"<a><b>t</c>more</a>"_qs, u"<a>more\r\n\t<b>t</b>\r\n</a>"_qs},
        {u"<a><b/></a></b> </a>"_qs, u"<a>\r\n\t<b/>\r\n</a>"_qs},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.input.toStdString());
        TXMLParser doc;
        EXPECT_TRUE(doc.Parse(c.input));
        EXPECT_EQ(doc.Generate(), kDecl + u"\r\n\r\n"_qs + c.output);
    }
}

TEST(XMLReaderTest, StrayWordsBecomeTheDocumentText)
{
    TXMLParser doc;
    ASSERT_TRUE(doc.Parse(kDecl + u"hello <a/> big\r\n  world"_qs));
    EXPECT_EQ(doc.AsString(), u"hello big world"_qs);
    EXPECT_EQ(doc.Generate(), kDecl + u"\r\nhello big world\r\n<a/>"_qs);

    // Whatever stands before the declaration is passed over.
    ASSERT_TRUE(doc.Parse(u"junk <b/> <?xml version=\"1.0\"?><a/>"_qs));
    EXPECT_EQ(shape(doc), u"a"_qs);
    EXPECT_EQ(doc.AsString(), QString());

    // Stray words holding markup characters are written encoded, so the document reads back.
    ASSERT_TRUE(doc.Parse(u"'<a> & b' <b/>"_qs));
    EXPECT_EQ(doc.AsString(), u"<a> & b"_qs);
    const QString written = doc.Generate();
    ASSERT_TRUE(doc.Parse(written));
    EXPECT_EQ(doc.AsString(), u"<a> & b"_qs);
    EXPECT_EQ(shape(doc), u"b"_qs);

    // A new text replaces everything, the declaration included.
    ASSERT_TRUE(doc.Parse(u"<c/>"_qs));
    EXPECT_EQ(shape(doc), u"c"_qs);
    EXPECT_TRUE(doc.Header.Empty());
}

TEST(XMLReaderTest, DeclarationMustBeCompleteAndNamedXml)
{
    const struct
    {
        QString input;
        bool ok;
        QString shape;
    } cases[] = {
        {u"<?xml version=\"1.0\""_qs, false, QString()},
        {u"<?xmlfoo?><a/>"_qs, false, QString()},
        {u"<?xm?><a/>"_qs, false, QString()},
        {u"<a/><?php x?>"_qs, false, QString()},
        {u"<?XML version=\"1.0\"?><a/>"_qs, true, u"a"_qs},
        {u" \r\n <?xml version=\"1.0\"?> \r\n "_qs, true, QString()},
        {QString(), true, QString()},
        {u" \r\n\t"_qs, true, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.input.toStdString());
        TXMLParser doc;
        doc.AddChild(u"old"_qs);
        doc.SetHeaderAttr(u"old"_qs, u"1"_qs);
        EXPECT_EQ(bool(doc.Parse(c.input)), c.ok);
        EXPECT_EQ(shape(doc), c.shape);
        if (!c.ok) {
            EXPECT_TRUE(doc.Header.Empty());
        }
    }
}

TEST(XMLReaderTest, MalformedElementsFailKeepingWhatWasRead)
{
    const struct
    {
        QString input;
        QString shape;
    } cases[] = {
        {u"<"_qs, QString()},
        {u"<>"_qs, QString()},
        {u"<a"_qs, u"a"_qs},
        {u"<a x=\"1\""_qs, u"a"_qs},
        {u"<a>"_qs, u"a"_qs},
        {u"<a>text"_qs, u"a"_qs},
        {u"<site <general/></site>"_qs, u"site"_qs},
        {u"<a> /></a>"_qs, u"a"_qs},
        {u"<a><b></b>"_qs, u"a(b)"_qs},
        {u"<a/><b><c/>"_qs, u"a,b(c)"_qs},
        {u"<a/><b><c>"_qs, u"a,b(c)"_qs},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.input.toStdString());
        TXMLParser doc;
        EXPECT_FALSE(doc.Parse(c.input));
        EXPECT_EQ(shape(doc), c.shape);
        TXMLTag tag;
        EXPECT_FALSE(tag.ParseXML(c.input.startsWith(u"<a/>"_qs) ? c.input.mid(4) : c.input));
    }
    TXMLParser doc;
    EXPECT_FALSE(doc.Parse(u"<a x=\"1\""_qs));
    EXPECT_EQ(doc.FindTag(u"a"_qs)->GetAttr(u"x"_qs), u"1"_qs);
}

TEST(XMLReaderTest, ParseXMLReadsOneElementAndMovesThePosition)
{
    const QString data = u"<a x=\"1\">t</a> <b/>junk"_qs;
    TXMLTag tag;
    int pos = 1;
    EXPECT_TRUE(tag.ParseXML(data, pos));
    EXPECT_EQ(tag.Name(), u"a"_qs);
    EXPECT_EQ(pos, 15);
    EXPECT_TRUE(tag.ParseXML(data, pos));
    EXPECT_EQ(tag.Name(), u"b"_qs);
    EXPECT_TRUE(tag.Attributes().Empty());
    EXPECT_EQ(tag.AsString(), QString());
    EXPECT_EQ(pos, 20);
    EXPECT_FALSE(tag.ParseXML(data, pos));

    pos = 3;
    EXPECT_TRUE(tag.ParseXML(u"xx<c>y</c>z"_qs, pos));
    EXPECT_EQ(tag.Name(), u"c"_qs);
    EXPECT_EQ(pos, 11);
}

TEST(XMLReaderTest, ParseXMLReplacesTheElementInItsPlace)
{
    TXMLParser doc;
    TXMLTag *site = doc.AddChild(u"site"_qs);
    site->AddChild(u"first"_qs);
    TXMLTag *target = site->AddChild(u"old"_qs, u"old text"_qs);
    site->AddChild(u"last"_qs);
    target->SetAttr(u"old"_qs, u"1"_qs);
    target->AddChild(u"oldchild"_qs);

    EXPECT_TRUE(target->ParseXML(u"  <new k=\"v\"><c/></new>"_qs));
    EXPECT_EQ(shape(doc), u"site(first,new(c),last)"_qs);
    EXPECT_EQ(target->AttrNames(), QStringList({u"k"_qs}));
    EXPECT_EQ(target->AsString(), QString());
    EXPECT_EQ(target->Parent(), site);
    EXPECT_EQ(target->Children.first()->Parent(), target);
}

// Robustness

TEST(XMLRobustnessTest, TruncatedDocumentsFailUntilTheRootIsClosed)
{
    const QString text = fixtureText(u"layout.xml"_qs);
    const qsizetype declarationEnd = text.indexOf(u"?>"_qs) + 2;
    const qsizetype lastClose = text.lastIndexOf(u"</"_qs);
    ASSERT_GT(declarationEnd, 2);
    for (qsizetype length = 0; length <= text.size(); ++length) {
        const QString prefix = text.left(length);
        bool expected;
        if (length == 0)
            expected = true;
        else if (length < declarationEnd)
            expected = false;
        else if (prefix.mid(declarationEnd).trimmed().isEmpty())
            expected = true;
        else
            // A closing tag cut after "</" names the document itself (its name is empty) and so
            // closes every open element. One cut just after the name of a child of the root
            // closes that child, and its name, unknown to the root, then ends the root too.
            expected = length >= lastClose + 2 || prefix.endsWith(u"</"_qs) ||
                       prefix.endsWith(u"</general"_qs) || prefix.endsWith(u"</items"_qs);
        TXMLParser doc;
        ASSERT_EQ(bool(doc.Parse(prefix)), expected) << "length " << length;
    }
}

TEST(XMLRobustnessTest, NestingDeeperThanTwoThousandIsRefused)
{
    const struct
    {
        int depth;
        bool ok;
    } cases[] = {{2000, true}, {2001, false}, {100000, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.depth);
        TXMLParser doc;
        EXPECT_EQ(bool(doc.Parse(nested(c.depth))), c.ok);
        TXMLTag tag;
        EXPECT_EQ(bool(tag.ParseXML(nested(c.depth))), c.ok);
        const QString unclosed = QString(u"<a>"_qs).repeated(c.depth);
        EXPECT_FALSE(doc.Parse(unclosed));
    }
    TXMLParser doc;
    ASSERT_TRUE(doc.Parse(nested(2000)));
    TXMLParser again;
    EXPECT_TRUE(again.Parse(doc.Generate()));
}

TEST(XMLRobustnessTest, RandomMutationsNeverBreakTheReader)
{
    const QString base = fixtureText(u"layout.xml"_qs);
    ASSERT_FALSE(base.isEmpty());
    const QString inserted[] = {u"<"_qs, u">"_qs, u"/"_qs, u"\""_qs, u"&"_qs};
    const QString pool = u"<>/\"'&=?*\\ \r\n\tab;#é"_qs;
    std::mt19937 rng(20240229);
    int checked = 0;
    for (int i = 0; i < 2000; ++i) {
        QString text = base;
        const int edits = 1 + int(rng() % 4);
        for (int e = 0; e < edits && !text.isEmpty(); ++e) {
            const qsizetype pos = qsizetype(rng() % quint32(text.size()));
            switch (rng() % 3) {
            case 0:
                text[pos] = pool[qsizetype(rng() % quint32(pool.size()))];
                break;
            case 1:
                text.remove(pos, 1 + qsizetype(rng() % 3));
                break;
            default:
                text.insert(pos, inserted[rng() % 5]);
                break;
            }
        }
        // Only trees whose names and keys the writer can give back are read again.
        TXMLParser doc;
        if (!doc.Parse(text))
            continue;
        bool plain = true;
        for (const TXMLTag *root : doc.Children)
            plain = plain && writableAsRead(*root);
        if (!plain)
            continue;
        ++checked;
        const QString written = doc.Generate();
        TXMLParser again;
        EXPECT_TRUE(again.Parse(written)) << "mutation " << i << "\n"
                                          << text.toStdString() << "\n--- written\n"
                                          << written.toStdString();
    }
    EXPECT_GT(checked, 1000);
}

// Round trips: a document is read and written on every opening and saving, so whatever it
// holds after the first save stays as it is.

TEST(XMLRoundTripTest, DocumentsStayAsTheyAreFromTheFirstSave)
{
    const QString inputs[] = {
        // A declaration value holding "?>"
        u"<?xml version=\"1.0\" a=\"?&gt;\"?><site><general><title>T</title></general>"
        u"<topics><topic/></topics></site>"_qs,
        u"<?xml version=\"1.0\" path=\"C:\\\\x\" q='\"&lt;&amp;' e=\"&#9;\"?><a/>"_qs,
        // Texts before a child, between children, with blank lines
        u"<site><e>x<g/></e></site>"_qs,
        u"<a>x<b/>y<c/>z</a>"_qs,
        u"<a>\r\n\tx\t\r\n\t<b/>\r\n</a>"_qs,
        u"<a>p\r\n\r\nq<b/></a>"_qs,
        u"<a>p\r\n\r\n\r\n\r\nq<b/>\r\n\r\nr</a>"_qs,
        u"<a>&#13;&#10;&#13;&#10;x<b/></a>"_qs,
        // Blanks, controls and lone line breaks in texts and values
        u"<a>&#9;x&#13;&#10;<b/></a>"_qs,
        u"<a>\u0001x\u0001</a>"_qs,
        u"<a>x\ny\rz\r</a>"_qs,
        u"<a v=\"\tx\r\n\u0002\\41\\\\ \"/>"_qs,
        u"<a v=\"&#1;&#55296;&#65535;\">&#0;&#57343;</a>"_qs,
        // Text outside the root
        u"\"a  b\" <a/>"_qs,
        u"'x=y' w*z <a/> 'tab\there'"_qs,
        u"&#160;a&#160;&#160;b <a/>"_qs,
        // Words without "=" in start tags, unmatched closing tags
        u"<a flag \"x y\" v=\"1\" 'q'/>"_qs,
        u"<a><b>t</c>more</a></b>"_qs,
    };
    for (const QString &input : inputs) {
        SCOPED_TRACE(spelled(input).toStdString());
        TXMLParser doc;
        ASSERT_TRUE(doc.Parse(input));
        EXPECT_EQ(saveProblem(doc), QString());
    }
}

TEST(XMLRoundTripTest, DeclarationValuesAreWrittenEncoded)
{
    TXMLParser doc;
    ASSERT_TRUE(doc.Parse(u"<?xml version=\"1.0\" a=\"?&gt;\"?><site><general><title>T</title>"
                          u"</general><topics><topic/></topics></site>"_qs));
    const QString written = doc.Generate();
    EXPECT_TRUE(written.startsWith(
        u"<?xml version=\"1.0\" a=\"?&gt;\" encoding=\"UTF-8\"?>\r\n\r\n<site>"_qs));
    TXMLParser again;
    ASSERT_TRUE(again.Parse(written));
    EXPECT_EQ(again.HeaderAttr(u"a"_qs), u"?>"_qs);
    EXPECT_EQ(again.ReadString(u"site.general.title"_qs), u"T"_qs);
    EXPECT_EQ(shape(again), u"site(general(title),topics(topic))"_qs);
}

TEST(XMLRoundTripTest, TextBeforeAChildKeepsItsValueOverManySaves)
{
    TXMLParser doc;
    ASSERT_TRUE(doc.Parse(u"<site><e>x<g/></e><f>p\r\n\r\n\r\nq\r\n<g/></f></site>"_qs));
    for (int save = 0; save < 5; ++save) {
        SCOPED_TRACE(save);
        ASSERT_TRUE(doc.Parse(doc.Generate()));
        EXPECT_EQ(doc.FindTag(u"site.e"_qs)->AsString(), u"x"_qs);
        EXPECT_EQ(doc.FindTag(u"site.f"_qs)->AsString(), u"p\r\n\r\nq"_qs);
    }
    // The writer's layout around the child is all there is besides the text.
    EXPECT_TRUE(doc.Generate().contains(u"<e>x\r\n\t\t<g/>\r\n\t</e>"_qs));
}

TEST(XMLRoundTripTest, TextsKeepBlanksAtTheirEdgesAndCharactersADocumentCannotHold)
{
    const struct
    {
        QString text;
        QString written; // between the tags of an element without children
    } cases[] = {
        {u"\tx\r\n"_qs, u"&#9;x&#13;&#10;"_qs},
        {u" \r\n "_qs, u"&#160;&#13;&#10;&#160;"_qs},
        {u"a\r\nb\tc"_qs, u"a\r\nb\tc"_qs},
        {u"a\nb\rc"_qs, u"a&#10;b&#13;c"_qs},
        {u"a\u0000b\u001fc"_qs, u"a&#0;b&#31;c"_qs},
        {u"\U0001F600"_qs + half(0xD83D) + u'-' + half(0xDE00) + u"\uFFFE\uFFFF\uFFFD"_qs,
         u"\U0001F600&#55357;-&#56832;&#65534;&#65535;\uFFFD"_qs},
        {u"&#9; &#1;"_qs, u"&amp;#9; &amp;#1;"_qs},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(spelled(c.text).toStdString());
        TXMLParser doc;
        doc.AddChild(u"a"_qs, c.text);
        EXPECT_EQ(doc.Generate(), kDecl + u"\r\n\r\n<a>"_qs + c.written + u"</a>"_qs);
        EXPECT_EQ(TXMLTag::EncodeXMLEntities(c.text), c.written);
        EXPECT_EQ(TXMLTag::DecodeXMLEntities(c.written), c.text);
        EXPECT_EQ(saveProblem(doc), QString());
    }
    // Only the references the writer makes are decoded; others stay as they are.
    EXPECT_EQ(TXMLTag::DecodeXMLEntities(u"&#32;&#65;&#0009;&#100000;&#9"_qs),
              u"&#32;&#65;&#0009;&#100000;&#9"_qs);
}

TEST(XMLRoundTripTest, RandomDocumentsReadBackAsWritten)
{
    // Change the seed to explore; a failure names the seed of its document.
    const quint32 seed = 20240612;
    for (quint32 i = 0; i < 400; ++i) {
        TXMLParser doc;
        RandomDocument(seed + i).Fill(doc);
        const QString before = spelledDocument(doc);
        const QString written = doc.Generate();
        TXMLParser again;
        ASSERT_TRUE(again.Parse(written)) << "seed " << seed + i;
        ASSERT_EQ(spelledDocument(again), spelledDocument(doc)) << "seed " << seed + i;
        ASSERT_EQ(again.Generate(), written) << "seed " << seed + i;
        // Generate changes only the declaration's version and encoding.
        ASSERT_EQ(spelledDocument(doc).section(u'\n', 1), before.section(u'\n', 1))
            << "seed " << seed + i;
    }
}

TEST(XMLRoundTripTest, GeneratedAndDamagedTextsStayAsTheyAreFromTheFirstSave)
{
    const quint32 seed = 20240613;
    std::mt19937 random(seed);
    int read = 0;
    for (int i = 0; i < 20000; ++i) {
        const QString input = randomMarkup(random);
        const QString problem = readSaveProblem(input);
        ASSERT_EQ(problem, QString()) << "seed " << seed << ", text " << i;
        TXMLParser doc;
        read += bool(doc.Parse(input));
    }
    EXPECT_GT(read, 2000);

    // Damaged copies of a document with mixed content, blanks and a declaration.
    const QString base =
        fixtureText(u"layout.xml"_qs)
            .replace(u"<empty/>"_qs, u"<mixed>one&#9;<x/>\r\n\r\ntwo<y a=\"&#1;\"/></mixed>"_qs);
    const QString pool = u"<>/\"'&=?*\\ \r\n\tab;#é\u0001"_qs;
    for (int i = 0; i < 3000; ++i) {
        QString text = base;
        for (int e = 1 + int(random() % 4); e > 0 && !text.isEmpty(); --e) {
            const qsizetype pos = qsizetype(random() % quint32(text.size()));
            if (random() % 2)
                text[pos] = pool[qsizetype(random() % quint32(pool.size()))];
            else
                text.insert(pos, pool[qsizetype(random() % quint32(pool.size()))]);
        }
        ASSERT_EQ(readSaveProblem(text), QString()) << "seed " << seed << ", copy " << i;
    }
}

TEST(XMLRoundTripTest, SavedFileReadsBackAsWritten)
{
    ScopedTempHome home;
    const QString path = home.path() + u"/doc.xml"_qs;
    for (quint32 seed = 1; seed <= 20; ++seed) {
        TXMLParser doc;
        RandomDocument(seed).Fill(doc);
        doc.SetXMLFileName(path);
        ASSERT_TRUE(doc.DoSave());
        const TXMLParser read(path, false);
        ASSERT_EQ(spelledDocument(read), spelledDocument(doc)) << "seed " << seed;
    }
}

// The bytes of a save are the generated text in UTF-8, halves of surrogate pairs included:
// those the writer puts out as they stand (in names) become U+FFFD as in any UTF-8 text file.
TEST(XMLRoundTripTest, UTF8TextIsTheGeneratedTextEncoded)
{
    for (quint32 seed = 1; seed <= 100; ++seed) {
        TXMLParser doc;
        RandomDocument(seed).Fill(doc);
        ASSERT_EQ(doc.GenerateUTF8(), EncodeText(doc.Generate(), TEncoding::UTF8))
            << "seed " << seed;
    }
    TXMLParser doc;
    TXMLTag *root = doc.AddChild(u"r\u00E9\u20AC"_qs, u"\u00E9\u20AC\U0001F600 "_qs);
    root->SetAttr(u"k"_qs, QString(QChar(0xD83D)) + u"\\"_qs);
    root->AddChild(u"x"_qs + QChar(0xD800));
    root->AddChild(QChar(0xDC00) + u"y"_qs + QChar(0xD83D) + QChar(0xDE00));
    root->AddChild(QString(QChar(0xD800)) + QChar(0xD800), QString(QChar(0xDBFF)));
    EXPECT_EQ(doc.GenerateUTF8(), EncodeText(doc.Generate(), TEncoding::UTF8));
    EXPECT_TRUE(doc.GenerateUTF8().contains("\xEF\xBF\xBD"));
}

// Characters that need a reference or more than one byte, at every place of a run of plain
// ASCII, meet every boundary of the runs the writer copies at once and of its buffer.
TEST(XMLRoundTripTest, StreamedSaveIsTheGeneratedTextEncoded)
{
    const QString specials[] = {
        u"&"_qs,          u"<"_qs,      u">"_qs,      u"\""_qs,     u"'"_qs,
        u"\\"_qs,         u"\r\n"_qs,   u"\n"_qs,     u"\r"_qs,     u"\t"_qs,
        u" "_qs,          u"\u0001"_qs, u"\u007F"_qs, u"\u00E9"_qs, u"\u20AC"_qs,
        u"\U0001F600"_qs, half(0xD83D), half(0xDE00), u"\uFFFE"_qs, u"\uFFFD"_qs,
    };
    TXMLParser doc;
    TXMLTag *root = doc.AddChild(u"site"_qs);
    for (const QString &special : specials) {
        for (int at = 0; at < 34; ++at) {
            const QString text = QString(at, u'a') + special + QString(40 - at, u'b');
            root->AddChild(u"t"_qs, text)->SetAttr(u"v"_qs, text);
            // Names are written as they stand.
            root->AddChild(QString(at % 17, u'n') + special + u"name"_qs);
        }
    }
    for (const HostileValue &hostile : HostileValues()) {
        TXMLTag *tag = root->AddChild(u"hostile"_qs, hostile.value);
        tag->SetAttr(u"value"_qs, hostile.value);
        tag->AddChild(u"child"_qs);
    }
    // Deeper than any run of indentation the writer keeps ready.
    TXMLTag *deep = root;
    for (int depth = 0; depth < 80; ++depth)
        deep = deep->AddChild(u"d"_qs, depth % 2 ? QString() : u"x"_qs);
    root->AddChild(u"long"_qs, QString(u"Grüße, Привет, 日本語 \U0001F600 € "_qs).repeated(3000));
    root->AddChild(u"long"_qs, QString(u"plain text without anything to encode "_qs)
                                   .repeated(2000)
                                   .replace(u"without"_qs, u"<b>&amp;</b>"_qs));

    const QByteArray expected = EncodeText(doc.Generate(), TEncoding::UTF8);
    EXPECT_EQ(firstDifference(doc.GenerateUTF8(), expected), -1);
    for (qsizetype bufferSize : {64, 65, 71, 100, 1000, 4096, 1 << 16, 1 << 20}) {
        SCOPED_TRACE(bufferSize);
        EXPECT_EQ(firstDifference(streamedUTF8(doc, bufferSize), expected), -1);
    }
}

TEST(XMLRoundTripTest, StreamedSaveStopsAtTheFirstRefusedPiece)
{
    TXMLParser doc;
    doc.AddChild(u"a"_qs, QString(u"some text "_qs).repeated(1000));
    int pieces = 0;
    EXPECT_FALSE(doc.WriteUTF8([&pieces](QByteArrayView) { return ++pieces < 2; }, 256));
    EXPECT_EQ(pieces, 2);
    EXPECT_TRUE(doc.WriteUTF8([](QByteArrayView) { return true; }, 256));
}

// Elements read share one copy of each short text: a change to one leaves the others alone.
TEST(XMLReaderTest, SharedShortTextsChangeOnlyWhereWritten)
{
    TXMLParser doc;
    ASSERT_TRUE(doc.Parse(u"<a k = \"1\"><b>1</b><c>1</c><d k = \"1\">1</d></a>"_qs));
    TXMLTag *a = doc.FindTag(u"a"_qs);
    a->FindTag(u"b"_qs)->SetAsString(u"2"_qs);
    a->FindTag(u"d"_qs)->SetAttr(u"k"_qs, u"3"_qs);
    a->FindTag(u"c"_qs)->WriteString(QString(), u"4"_qs);
    EXPECT_EQ(a->GetAttr(u"k"_qs), u"1"_qs);
    EXPECT_EQ(a->ReadString(u"b"_qs), u"2"_qs);
    EXPECT_EQ(a->ReadString(u"c"_qs), u"4"_qs);
    EXPECT_EQ(a->ReadString(u"d"_qs), u"1"_qs);
    EXPECT_EQ(a->FindTag(u"d"_qs)->GetAttr(u"k"_qs), u"3"_qs);
}

// Names

TEST(XMLNameTest, NamesThatAreNoXMLNamesAreRefused)
{
    const struct
    {
        QString input;
        qsizetype offset;
    } cases[] = {
        {u"<\">\"/>"_qs, 1},
        {u"<x \"a b\"=\"1\"/>"_qs, 3},
        {u"<site><a&lt;b/></site>"_qs, 7},
        {u"<\u0090><&lt;</q><y</"_qs, 1},
        {u"<a>\r\n<1a/></a>"_qs, 6},
        {u"<a -b=\"1\"/>"_qs, 3},
        {u"<a b&amp;c=\"1\"/>"_qs, 3},
        {u"<a b'=\"1\"/>"_qs, 3},
        {u"<a"_qs + half(0xD800) + u"/>"_qs, 1},
        {u"<?xml version=\"1.0\" \"k\"=\"v\"?><a/>"_qs, 20},
        {u"<?xml version=\"1.0\" k&amp;=\"v\"?><a/>"_qs, 20},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(spelled(c.input).toStdString());
        TXMLParser doc;
        const TXMLParseResult result = doc.Parse(c.input);
        EXPECT_EQ(result.Status, xmlParseBadName);
        EXPECT_EQ(result.Offset, c.offset);
        EXPECT_THAT(result.Description(), ::testing::HasSubstr("name"));
    }
}

TEST(XMLNameTest, XMLNamesAreReadAsTheyStand)
{
    const QString names[] = {u"a"_qs,          u"_x"_qs,   u":a:b"_qs, u"a-b.c_d9"_qs,
                             u"été"_qs,        u"ключ"_qs, u"中文"_qs, u"a·\u0300\u203f"_qs,
                             u"\U00010400x"_qs};
    for (const QString &name : names) {
        SCOPED_TRACE(spelled(name).toStdString());
        TXMLParser doc;
        ASSERT_TRUE(doc.Parse(u"<?xml "_qs + name + u"=\"h\"?><"_qs + name + u" "_qs + name +
                              u"=\"v\"><"_qs + name + u"/></"_qs + name + u">"_qs));
        EXPECT_EQ(doc.HeaderAttr(name), u"h"_qs);
        ASSERT_EQ(doc.Count(), 1);
        EXPECT_EQ(doc.Children.first()->Name(), name);
        EXPECT_EQ(doc.Children.first()->GetAttr(name), u"v"_qs);
        EXPECT_EQ(shape(doc), name + u'(' + name + u')');
    }
}

// Files

class XMLFileTest : public TempHomeTest
{
protected:
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = filePath(name);
        WriteBytes(path, bytes);
        return path;
    }
};

TEST_F(XMLFileTest, FilesRoundTripByteForByte)
{
    for (const char *name : kFixtures) {
        SCOPED_TRACE(name);
        TXMLParser doc(fixturePath(QString::fromLatin1(name)), false);
        const QString out = filePath(QString::fromLatin1(name));
        doc.SetXMLFileName(out);
        EXPECT_TRUE(doc.DoSave());
        EXPECT_EQ(ReadBytes(out), ReadBytes(fixturePath(QString::fromLatin1(name))));
    }
}

TEST_F(XMLFileTest, EncodingFollowsTheDeclarationTheMarkOrTheBytes)
{
    const QByteArray utf8Decl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
    const QByteArray latinDecl = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n";
    const QByteArray utf16 = markedUTF16LE(u"<a>café</a>");
    const struct
    {
        QByteArray bytes;
        QString text;
    } cases[] = {
        {utf8Decl + "<a>caf\xC3\xA9</a>", u"café"_qs},
        {"\r\n  \r\n<?xml version=\"1.0\" encoding=\"utf-8\"?><a>caf\xC3\xA9</a>", u"café"_qs},
        {latinDecl + "<a>caf\xE9 \x80</a>", u"café €"_qs},
        {latinDecl + "<a>caf\xC3\xA9</a>", u"café"_qs},
        {"<a>caf\xE9</a>", u"café"_qs},
        {"\xEF\xBB\xBF" + utf8Decl + "<a>caf\xC3\xA9</a>", u"café"_qs},
        {utf16, u"café"_qs},
        // A byte that breaks the declared UTF-8 is damage at its place only.
        {utf8Decl + "<a>caf\xE9 \xC3\xA9</a>", u"caf\uFFFD é"_qs},
        {"<a>x\ny\rz</a>\n", u"x\r\ny\r\nz"_qs},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bytes.toStdString());
        const QString path = write(u"in.xml"_qs, c.bytes);
        TXMLParser doc(path, false);
        EXPECT_EQ(doc.XMLFileName(), path);
        EXPECT_EQ(shape(doc), u"a"_qs);
        EXPECT_EQ(doc.ReadString(u"a"_qs), c.text);
        EXPECT_EQ(doc.AsString(), QString());
    }
}

// A file read with an error and saved on destroy reads back as it was saved: an element that
// failed before it had a name would be written as "</>", which reads back as nothing.
TEST_F(XMLFileTest, FailedReadLeavesNoNamelessElementToSave)
{
    const struct
    {
        QByteArray bytes;
        QString shape;
    } cases[] = {
        {"<", QString()},
        {"<a><", u"a"_qs},
        {"<a>\r\n\t<b>x</b>\r\n\t<", u"a(b)"_qs},
        {"<a><b><>", u"a(b)"_qs},
        {"<a><1b/></a>", u"a"_qs},
        {"<a/><", u"a"_qs},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<a>\xC3\xA9\xFF<", u"a"_qs},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bytes.toStdString());
        const QString path = write(u"damaged.xml"_qs, c.bytes);
        {
            TXMLParser doc(path, true);
            EXPECT_EQ(shape(doc), c.shape);
        }
        const QByteArray saved = ReadBytes(path);
        EXPECT_FALSE(saved.contains("</>"));
        {
            TXMLParser doc(path, true);
            EXPECT_EQ(shape(doc), c.shape);
        }
        EXPECT_EQ(ReadBytes(path), saved);
    }
}

TEST_F(XMLFileTest, GivenEncodingIsUsed)
{
    const QString path = write(u"in.xml"_qs, "<a>caf\xC3\xA9</a>");
    EXPECT_EQ(TXMLParser(path, TEncoding::ANSI, false).ReadString(u"a"_qs), u"cafÃ©"_qs);
    EXPECT_EQ(TXMLParser(path, TEncoding::UTF8, false).ReadString(u"a"_qs), u"café"_qs);
    EXPECT_EQ(TXMLParser(path, TEncoding::Auto, false).ReadString(u"a"_qs), u"café"_qs);
}

TEST_F(XMLFileTest, MissingFileGivesAnEmptyDocumentBoundToTheName)
{
    const QString path = filePath(u"new.xml"_qs);
    TXMLParser doc(path, false);
    EXPECT_EQ(doc.XMLFileName(), path);
    EXPECT_EQ(doc.Count(), 0);
    EXPECT_TRUE(doc.Header.Empty());
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(doc.DoSave());
    EXPECT_EQ(ReadBytes(path), kDecl.toUtf8() + "\r\n");

    TXMLParser withEncoding(filePath(u"other.xml"_qs), TEncoding::UTF8, false);
    EXPECT_EQ(withEncoding.XMLFileName(), filePath(u"other.xml"_qs));
    EXPECT_EQ(withEncoding.Count(), 0);
}

TEST_F(XMLFileTest, UnreadableFileThrows)
{
    EXPECT_THROW(TXMLParser(dir(), false), std::runtime_error);
    EXPECT_THROW(TXMLParser(dir(), TEncoding::Auto, false), std::runtime_error);
}

TEST_F(XMLFileTest, DoSaveWritesUtf8WithoutMark)
{
    const QString path = write(u"doc.xml"_qs, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"
                                              "<a>caf\xE9</a>");
    TXMLParser doc(path, false);
    doc.WriteString(u"a"_qs, u"é日\r\nx"_qs);
    EXPECT_TRUE(doc.DoSave());
    EXPECT_EQ(ReadBytes(path), (kDecl + u"\r\n\r\n<a>é日{CRLF}x</a>"_qs).toUtf8());

    TXMLParser unbound;
    unbound.WriteString(u"a"_qs, u"x"_qs);
    EXPECT_FALSE(unbound.DoSave());
}

TEST_F(XMLFileTest, FailedSaveKeepsTheOldFileAndTheDocument)
{
    const QByteArray old = kDecl.toUtf8() + "\r\n\r\n<a>old</a>";
    const QString path = write(u"doc.xml"_qs, old);
    TXMLParser doc(path, false);
    doc.WriteString(u"a.b"_qs, QString(u"new content "_qs).repeated(100));
    const QString generated = doc.Generate();
    {
        ScopedFileSizeLimit limit(16);
        EXPECT_FALSE(doc.DoSave());
    }
    EXPECT_EQ(ReadBytes(path), old);
    EXPECT_EQ(doc.Generate(), generated);

    write(u"plain"_qs, "x");
    doc.SetXMLFileName(filePath(u"plain/doc.xml"_qs));
    EXPECT_FALSE(doc.DoSave());
    EXPECT_EQ(doc.Generate(), generated);

    // A save on destroy that fails must not escape the destructor.
    {
        ScopedFileSizeLimit limit(16);
        TXMLParser saving(path, true);
        saving.WriteString(u"a.b"_qs, QString(u"new content "_qs).repeated(100));
    }
    EXPECT_EQ(ReadBytes(path), old);
}

TEST_F(XMLFileTest, SaveFailingHalfWayKeepsTheOldFileAndLeavesNoTemporaryFile)
{
    const QByteArray old = kDecl.toUtf8() + "\r\n\r\n<a>old</a>";
    const QString path = write(u"doc.xml"_qs, old);
    TXMLParser doc(path, false);
    // Several times what the save writes at once, so that it fails after writing some of it.
    doc.WriteString(u"a.b"_qs, QString(u"new content "_qs).repeated(1 << 20));
    {
        ScopedFileSizeLimit limit(6 << 20);
        EXPECT_FALSE(doc.DoSave());
    }
    EXPECT_EQ(ReadBytes(path), old);
    EXPECT_EQ(QDir(dir()).entryList(QDir::Files | QDir::Hidden), QStringList{u"doc.xml"_qs});
    EXPECT_TRUE(doc.DoSave());
    EXPECT_EQ(ReadBytes(path), doc.GenerateUTF8());
}

TEST_F(XMLFileTest, SaveOnDestroyWritesTheDocument)
{
    const QString saved = filePath(u"saved.xml"_qs);
    const QString kept = filePath(u"kept.xml"_qs);
    const QString later = filePath(u"later.xml"_qs);
    {
        TXMLParser doc(saved, true);
        EXPECT_TRUE(doc.SaveOnDestroy());
        doc.WriteString(u"a.b"_qs, u"x"_qs);
        TXMLParser notSaved(kept, false);
        notSaved.WriteString(u"a"_qs, u"x"_qs);
        TXMLParser switchedOn(later, false);
        switchedOn.WriteString(u"a"_qs, u"x"_qs);
        switchedOn.SetSaveOnDestroy(true);
    }
    EXPECT_EQ(ReadBytes(saved), (kDecl + u"\r\n\r\n<a>\r\n\t<b>x</b>\r\n</a>"_qs).toUtf8());
    EXPECT_FALSE(QFile::exists(kept));
    EXPECT_EQ(ReadBytes(later), (kDecl + u"\r\n\r\n<a>x</a>"_qs).toUtf8());
}

// Bytes

// Reads the bytes with ParseBytes and their decoded text with Parse: the two must give the same
// document and the same result, the place of an error included, and tell the same damage.
static void expectReadAsDecoded(const QByteArray &bytes, TEncoding encoding = TEncoding::Auto)
{
    TXMLParser fromBytes;
    TXMLParser fromText;
    const TXMLParseResult byBytes = fromBytes.ParseBytes(bytes, encoding);
    TUTF8Damage damage;
    const TXMLParseResult byText = fromText.Parse(DecodeXMLBytes(bytes, encoding, &damage));
    EXPECT_EQ(fromBytes.DecodeDamage().Count, damage.Count);
    EXPECT_EQ(fromBytes.DecodeDamage().Line, damage.Line);
    EXPECT_EQ(fromBytes.DecodeDamage().Column, damage.Column);
    EXPECT_EQ(byBytes.Status, byText.Status);
    EXPECT_EQ(byBytes.Offset, byText.Offset);
    EXPECT_EQ(byBytes.Line, byText.Line);
    EXPECT_EQ(byBytes.Column, byText.Column);
    EXPECT_EQ(spelledDocument(fromBytes), spelledDocument(fromText));
}

TEST(XMLBytesTest, BytesReadAsTheirDecodedText)
{
    const QByteArray decl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
    QList<QByteArray> inputs = {
        // Structure and its damage, each status.
        "",
        " \r\n ",
        "<a><b>t</a>",
        "junk <b/> words 'quoted <c>' \"open\r\n",
        "<?XmL version='1.0' x = \"a\\nb\" ?><a/>",
        "<?xml version=\"1.0\"",
        "<a/>\r\n  <?php x?>",
        "<?xml a<b=\"1\"?><a/>",
        "<site <general/></site>",
        "<a>\r<b x=\"1\" <c/></b></a>",
        "<a> /></a>",
        "<a>\n<>",
        "<a>\r\n  <b></b>\r\n",
        "<a>x</a><b>",
        "<",
        "<a b&c=\"1\"/>",
        "<\"q\">x</\"q\">",
        QByteArray("<a>").repeated(2001),
        // Ending inside a text, a value, a tag.
        "<a>text",
        "<a>text\r\n",
        "<a>text\r",
        "<a>t\r\r\n",
        "<a>t\n\r",
        "<a v=\"open",
        "<a v=\"open\n",
        "<a/>\"open\r\n",
        // Line breaks of every kind in texts, values, quoted names and stray words.
        "<a v=\"1\r2\n3\r\n4\r\r\n5\n\n6\" w='\r'>x\ry\nz\r\nw\n\r<b/>u\r\n\r\n\r\nv<c/>\n</a>\n",
        "<a>\r\n\t<b>one\rtwo</b>\r\n\t<c>\n</c>\r\n</a>\r\n\r\n",
        "<a>x</\"a\r\nb\"></a>",
        "'w\rx' <a/> \"y\nz\"",
        // Entities, short and long, in texts, values and closing tags.
        "<a v=\"&lt;&amp;&#160;&#9;&bogus;\">&lt;</a>",
        "<a>&#13;&#10;\r\n&quot;a long text with &apos;references&apos;&quot;</a>",
        "<a>x</a&lt;></a>",
        "<a>x<b/>y</&#97;>",
        // Names, texts and values of two, three and four bytes.
        "<\xC3\xA9 \xC3\xBC=\"\xC3\xA4\">\xC3\xB6</\xC3\xA9>",
        "<\xE6\x97\xA5\xE6\x9C\xAC \xE4\xB8\xAD=\"\xE2\x82\xAC\">\xE2\x80\xA8\xE2\x82\xAC"
        "</\xE6\x97\xA5\xE6\x9C\xAC>",
        "<\xF0\x90\x90\x80 v=\"\xF0\x9F\x98\x80\">\xF0\x9F\x98\x80 x \xF0\x90\x8D\x88"
        "</\xF0\x90\x90\x80>",
        "<\xC3\x89><b>x</\xC3\xA9></\xC3\x89>",
        "<k><b>x</\xE2\x84\xAA></k>",
        // A closing tag of another name is passed over with the character after it.
        "<a>x</\"q\">\xC3\xA9y</a>",
        "<a>x</\"q\">\xF0\x9F\x98\x80y</a>",
        "<a>x</q>\xC3\xA9y</a>",
        "<\xE2\x80\xA8/>",
        "<a>\xEF\xBB\xBFx</a>",
        "\xEF\xBB\xBF\xEF\xBB\xBF<a>x</a>",
        // A byte-order mark, declared and undeclared UTF-8 that is no UTF-8.
        "\xEF\xBB\xBF" + decl + "<a>caf\xC3\xA9</a>",
        decl + "<a>caf\xE9</a>",
        "<a>caf\xE9 \x80</a>",
        "<a>\xC0\xAF</a>",
        "<a>\xED\xA0\x80</a>",
        "<a>\xF4\x90\x80\x80</a>",
        "<a>\xE2\x82</a>",
        "<a>x</a>\xE2\x82",
        "<a v=\"\xFF\">x</a>",
        "junk \xFF <?xml version=\"1.0\"?><a/>",
        "<?xml v=\"\xFF\" \xC3?><a/>",
        "<a>x</\xC3>",
        "<a \xC3=\"1\">x</a>",
        QByteArray("<a>x\0y</a>", 10),
    };
    for (const HostileValue &hostile : HostileValues()) {
        const QByteArray value = hostile.value.toUtf8();
        inputs << "<a v=\"" + value + "\" w='" + value + "'>" + value + "<b/>" + value + "</a>";
        TXMLParser doc;
        TXMLTag *a = doc.AddChild(u"a"_qs, hostile.value);
        a->SetAttr(u"v"_qs, hostile.value);
        a->AddChild(u"b"_qs, hostile.value);
        inputs << doc.GenerateUTF8();
    }
    for (const char *name : kFixtures)
        inputs << ReadBytes(fixturePath(QString::fromLatin1(name)));
    std::mt19937 random(55);
    for (int i = 0; i < 300; ++i)
        inputs << randomMarkup(random).toUtf8();

    for (const QByteArray &input : inputs) {
        SCOPED_TRACE(input.left(60).toStdString());
        expectReadAsDecoded(input);
        expectReadAsDecoded(input, TEncoding::UTF8);
    }
}

TEST(XMLBytesTest, EncodingFollowsTheDeclarationTheMarkOrTheGivenOne)
{
    const QByteArray utf8 = "<a v=\"caf\xC3\xA9\">caf\xC3\xA9</a>";
    const QByteArray utf16 = markedUTF16LE(u"<a v=\"café\">café</a>");
    const struct
    {
        QByteArray bytes;
        TEncoding encoding;
        QString text;
    } cases[] = {
        {utf8, TEncoding::Auto, u"café"_qs},
        {utf8, TEncoding::UTF8, u"café"_qs},
        {utf8, TEncoding::ANSI, u"cafÃ©"_qs},
        {utf16, TEncoding::Auto, u"café"_qs},
        {utf16, TEncoding::UTF16LE, u"café"_qs},
        // The first line that is not blank declares UTF-8, over the mark; bytes that are no
        // UTF-8 are damage in it, not a sign of another code page.
        {"\xFF\xFE<?xml encoding=\"Utf-8\"?><a v=\"caf\xE9\">caf\xE9</a>", TEncoding::Auto,
         u"caf\uFFFD"_qs},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bytes.toStdString());
        TXMLParser doc;
        EXPECT_TRUE(doc.ParseBytes(c.bytes, c.encoding));
        EXPECT_EQ(doc.ReadString(u"a"_qs), c.text);
        EXPECT_EQ(doc.FindTag(u"a"_qs)->GetAttr(u"v"_qs), c.text);
        if (c.encoding != TEncoding::Auto)
            expectReadAsDecoded(c.bytes, c.encoding);
    }
}

// A text that says it is UTF-8 (by its declaration, a byte-order mark or the caller) stays UTF-8
// when a byte in it is not: that byte alone is lost, and the reader tells where it stood. Saved,
// its other characters are written as they were, never as the bytes of another code page.
TEST(XMLBytesTest, DeclaredUTF8KeepsItsCharactersAndTellsWhereBytesAreDamaged)
{
    const QByteArray decl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
    const struct
    {
        QByteArray bytes;
        TEncoding encoding;
        QString text;
        qsizetype count;
        int line;
        int column;
    } cases[] = {
        {decl + "<a>Caf\xC3\xA9 M\xC3\xBCller\r\n\xFF x</a>", TEncoding::Auto,
         u"Café Müller\r\n\uFFFD x"_qs, 1, 3, 1},
        {"\xEF\xBB\xBF<a>\xC3\xA9\xE9\xE9</a>", TEncoding::Auto, u"é\uFFFD\uFFFD"_qs, 2, 1, 5},
        {"<a>caf\xE9 \xC3\xA9</a>", TEncoding::UTF8, u"caf\uFFFD é"_qs, 1, 1, 7},
        // Each broken sequence is one character lost: a cut one, an overlong one, a surrogate.
        {decl + "<a v=\"\xE2\x82\">\xF0\x9F\x98\x80\xC0\xAF\xED\xA0\x80</a>", TEncoding::Auto,
         u"\U0001F600\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"_qs, 6, 2, 7},
        // A text that says nothing is still taken for ANSI when it is no UTF-8; nothing is lost.
        {"<a>Caf\xE9 M\xFCller</a>", TEncoding::Auto, u"Café Müller"_qs, 0, 0, 0},
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<a>Caf\xE9 \x80</a>", TEncoding::Auto,
         u"Café €"_qs, 0, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bytes.toStdString());
        TXMLParser doc;
        EXPECT_TRUE(doc.ParseBytes(c.bytes, c.encoding));
        EXPECT_EQ(doc.ReadString(u"a"_qs), c.text);
        EXPECT_EQ(doc.DecodeDamage().Count, c.count);
        EXPECT_EQ(doc.DecodeDamage().Line, c.line);
        EXPECT_EQ(doc.DecodeDamage().Column, c.column);
        EXPECT_EQ(bool(doc.DecodeDamage()), c.count > 0);
        expectReadAsDecoded(c.bytes, c.encoding);
        const QByteArray saved = doc.GenerateUTF8();
        EXPECT_TRUE(saved.contains(c.text.toUtf8()));
        EXPECT_FALSE(saved.contains("\xC3\x83")); // "Ã", the start of double-encoded text
        // A document read from a text has no damage of its own.
        EXPECT_TRUE(doc.Parse(QString::fromUtf8(saved)));
        EXPECT_FALSE(doc.DecodeDamage());
    }
}

// An "&" before bytes that are no UTF-8 made the reader copy from a text that failed to convert,
// a null one.
TEST(XMLBytesTest, ReferenceBeforeBytesThatAreNoUTF8IsRead)
{
    const struct
    {
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"<a>&\xff</a>", u"&ÿ"_qs},
        {"<a>&amp;\xff</a>", u"&ÿ"_qs},
        {"<a v=\"&\xff\">&</a>", u"&"_qs},
        {"<?xml encoding=\"utf-8\"?><a>&\xff</a>", u"&\uFFFD"_qs},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bytes.toStdString());
        TXMLParser doc;
        EXPECT_TRUE(doc.ParseBytes(c.bytes));
        EXPECT_EQ(doc.ReadString(u"a"_qs), c.text);
        expectReadAsDecoded(c.bytes);
    }
}

TEST(XMLBytesTest, SharedTextsAndNamesOfBytesStayApart)
{
    // The tables of shared texts key on bytes: a key must never give the text of another whose
    // bytes only begin the same or that differs in a line break.
    TXMLParser doc;
    ASSERT_TRUE(doc.ParseBytes("<r><x>a\rb</x><x>a\r\nb</x><x>ab</x><x>a</x><xy>a\nb</xy>"
                               "<x v=\"\xC3\xA9\"/><x v=\"\xC3\xA9x\"/></r>"));
    QStringList texts;
    for (const TXMLTag *x : doc.FindTag(u"r"_qs)->Children)
        texts << x->Name() + u'=' + spelled(x->AsString()) + u'/' + x->GetAttr(u"v"_qs);
    EXPECT_EQ(texts, QStringList({u"x=a\\u{d}\\u{a}b/"_qs, u"x=a\\u{d}\\u{a}b/"_qs, u"x=ab/"_qs,
                                  u"x=a/"_qs, u"xy=a\\u{d}\\u{a}b/"_qs, u"x=/é"_qs, u"x=/éx"_qs}));
}

// Reading in parallel: a large document is read by several threads, each from a cut in the text,
// and the tree, the result and the place of an error must be those of reading it in one pass.

namespace {

// Reads with that many threads, each given at least that many bytes, for as long as it lives.
class ReadThreads
{
public:
    ReadThreads(int threads, qsizetype bytesPerThread)
    {
        TXMLParser::SetReadThreads(threads, bytesPerThread);
    }
    ~ReadThreads() { TXMLParser::SetReadThreads(0); }
    ReadThreads(const ReadThreads &) = delete;
    ReadThreads &operator=(const ReadThreads &) = delete;
};

// A document in the writer's layout with many siblings below its root, each a random subtree:
// the shape of a site's pages.
QString siblingsDocument(quint32 seed, int siblings)
{
    TXMLParser doc;
    TXMLTag *root = doc.AddChild(u"site"_qs);
    root->WriteString(u"general.title"_qs, u"Café & Co"_qs);
    for (int i = 0; i < siblings; ++i) {
        TXMLParser part;
        RandomDocument(seed + quint32(i)).Fill(part);
        for (TXMLTag *tag : TXMLTags(part.Children))
            tag->SetParent(root);
    }
    return doc.Generate();
}

// Each child names its parent.
bool parentsLinked(const TXMLTag &tag)
{
    for (const TXMLTag *child : tag.Children) {
        if (child->Parent() != &tag || !parentsLinked(*child))
            return false;
    }
    return true;
}

struct ReadOutcome
{
    TXMLParseResult Result;
    QString Document;
};

ReadOutcome readWith(int threads, const QString &text, bool asBytes)
{
    const ReadThreads setting(threads, 512);
    TXMLParser doc;
    ReadOutcome outcome;
    outcome.Result = asBytes ? doc.ParseBytes(text.toUtf8()) : doc.Parse(text);
    outcome.Document = spelledDocument(doc);
    EXPECT_TRUE(parentsLinked(doc));
    return outcome;
}

void expectReadAsInOnePass(const QString &text, const std::string &trace,
                           std::initializer_list<int> threadCounts = {2, 8})
{
    for (const bool asBytes : {false, true}) {
        SCOPED_TRACE(trace + (asBytes ? " (bytes)" : " (text)"));
        const ReadOutcome one = readWith(1, text, asBytes);
        for (const int threads : threadCounts) {
            const ReadOutcome many = readWith(threads, text, asBytes);
            EXPECT_EQ(many.Result.Status, one.Result.Status) << threads << " threads";
            EXPECT_EQ(many.Result.Offset, one.Result.Offset) << threads << " threads";
            EXPECT_EQ(many.Result.Line, one.Result.Line) << threads << " threads";
            EXPECT_EQ(many.Result.Column, one.Result.Column) << threads << " threads";
            ASSERT_EQ(many.Document, one.Document) << threads << " threads";
        }
    }
}

} // namespace

TEST(XMLThreadsTest, LargeDocumentsReadTheSameWithAnyNumberOfThreads)
{
    for (const quint32 seed : {1u, 2u, 3u}) {
        const QString text = siblingsDocument(seed * 1000, 150);
        ASSERT_GT(text.size(), 16 * 512);
        expectReadAsInOnePass(text, "seed " + std::to_string(seed));
        // Read in parts, the document is written back as it was read.
        const ReadThreads setting(8, 512);
        TXMLParser doc;
        ASSERT_TRUE(doc.Parse(text));
        EXPECT_EQ(doc.Generate(), text);
    }
}

TEST(XMLThreadsTest, DamagedLargeDocumentsReadAndFailAsInOnePass)
{
    // Unmatched closing tags, text between siblings, markup in start tags, bytes that are no
    // UTF-8 and truncations: each changes how the elements after it are read.
    const QString base = siblingsDocument(77, 40);
    std::mt19937 rng(20261213);
    for (int i = 0; i < 120; ++i) {
        QString text = base;
        for (int e = 1 + int(rng() % 3); e > 0; --e) {
            const qsizetype pos = qsizetype(rng() % quint32(text.size()));
            switch (rng() % 4) {
            case 0:
                text.insert(pos, randomMarkup(rng));
                break;
            case 1:
                text.remove(pos, 1 + qsizetype(rng() % 40));
                break;
            case 2:
                text.insert(pos, u"</site>"_qs);
                break;
            default:
                text.truncate(pos);
                break;
            }
        }
        expectReadAsInOnePass(text, "mutation " + std::to_string(i), {8});
        if (HasFailure())
            return;
    }
}

TEST(XMLThreadsTest, DepthIsCountedFromTheRootAcrossParts)
{
    // A sibling holding a chain of elements reaches the limit only with the depth above it.
    const QString sibling = u"\r\n\t<page>\r\n\t\t<title>x</title>\r\n\t</page>"_qs;
    for (const int chain : {1998, 1999}) {
        QString text = kDecl + u"\r\n<site>"_qs + sibling.repeated(40) + u"\r\n\t<deep>"_qs +
                       nested(chain) + u"</deep>"_qs + sibling.repeated(40) + u"\r\n</site>"_qs;
        expectReadAsInOnePass(text, "chain " + std::to_string(chain));
        TXMLParser doc;
        EXPECT_EQ(bool(doc.Parse(text)), chain == 1998);
    }
}

TEST(XMLThreadsTest, DocumentsReadInPartsAreFreedAfterAnyChange)
{
    const QString text = siblingsDocument(5000, 150);
    const ReadThreads setting(8, 512);
    TXMLParser doc;
    ASSERT_TRUE(doc.Parse(text));
    TXMLTag *root = doc.Children.first();
    ASSERT_GT(root->Count(), 100);
    // Elements taken out, moved between the parts and added, as an editing session does.
    TXMLTag::Remove(root->Children[7]);
    root->Children[3]->SetParent(root->Children[120]);
    root->Children[110]->SetParent(root->Children[2]);
    root->AddChild(u"added"_qs, u"text"_qs)->AddChild(u"inner"_qs);
    ASSERT_TRUE(doc.MoveTag(u"site.general"_qs, u"site.moved.general"_qs));
    const QString changed = doc.Generate();
    // Read again in place, then freed with the document.
    ASSERT_TRUE(doc.Parse(changed));
    EXPECT_EQ(doc.Generate(), changed);
    EXPECT_TRUE(parentsLinked(doc));
    auto another = std::make_unique<TXMLParser>();
    ASSERT_TRUE(another->ParseBytes(changed.toUtf8()));
    TXMLTag::Remove(another.release());
}

// Writing in parallel: the subtrees of a large document are written by several threads and put
// in their places, and the bytes must be those of writing it in one pass.

TEST(XMLThreadsTest, LargeDocumentsWriteTheSameWithAnyNumberOfThreads)
{
    TXMLParser sites;
    ASSERT_TRUE(sites.Parse(siblingsDocument(9000, 150)));
    // Many roots, and below one of them a chain deeper than the writer keeps indentation for.
    TXMLParser roots;
    for (int i = 0; i < 200; ++i) {
        TXMLTag *root = roots.AddChild(u"r"_qs + QString::number(i), u"x & y"_qs);
        root->AddChild(u"c"_qs, QString(u"é\r\n"_qs).repeated(i))->SetAttr(u"a"_qs, u"<\"'>"_qs);
        if (i == 100) {
            TXMLTag *deep = root;
            for (int depth = 0; depth < 80; ++depth)
                deep = deep->AddChild(u"d"_qs, depth % 2 ? QString() : u"\tx "_qs);
        }
    }
    // Below a chain deeper than the levels looked at for subtrees, a single one.
    TXMLParser chain;
    ASSERT_TRUE(chain.Parse(nested(12)));
    for (TXMLParser *doc : {&sites, &roots, &chain}) {
        const QByteArray expected = EncodeText(doc->Generate(), TEncoding::UTF8);
        for (const int threads : {1, 2, 8}) {
            const ReadThreads setting(threads, 512);
            for (const qsizetype bufferSize : {64, 1000, 1 << 20}) {
                SCOPED_TRACE(std::to_string(threads) + " threads, pieces of " +
                             std::to_string(bufferSize));
                ASSERT_EQ(firstDifference(streamedUTF8(*doc, bufferSize), expected), -1);
            }
            if (doc == &chain)
                continue;
            // A refused piece ends the writing, with the threads still writing ahead.
            int pieces = 0;
            EXPECT_FALSE(doc->WriteUTF8([&pieces](QByteArrayView) { return ++pieces < 3; }, 256));
            EXPECT_EQ(pieces, 3);
        }
    }
}

// Threads beyond the processors the program may run on only take turns: under "taskset -c 0" a
// document is read by one.
TEST(XMLThreadsTest, AutomaticThreadCountFollowsTheProcessorsAllowed)
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    ASSERT_EQ(sched_getaffinity(0, sizeof(allowed), &allowed), 0);
    std::vector<int> cpus;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &allowed))
            cpus.push_back(cpu);
    }
    const ReadThreads automatic(0, 512);
    const qsizetype huge = qsizetype(1) << 40;
    {
        const auto restore = qScopeGuard([&] { sched_setaffinity(0, sizeof(allowed), &allowed); });
        for (const size_t count : {size_t(1), size_t(2), size_t(3)}) {
            if (count > cpus.size())
                break;
            SCOPED_TRACE(std::to_string(count) + " processors");
            cpu_set_t some;
            CPU_ZERO(&some);
            for (size_t i = 0; i < count; ++i)
                CPU_SET(cpus[i], &some);
            ASSERT_EQ(sched_setaffinity(0, sizeof(some), &some), 0);
            EXPECT_EQ(TXMLParser::ReadThreadsFor(huge), int(count));
        }
    }
    EXPECT_EQ(TXMLParser::ReadThreadsFor(huge), qMin(int(cpus.size()), 8));
}

} // namespace sNKXMLText_test
