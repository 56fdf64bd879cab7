#include "SharedUni/sNKXML.h"

#include "support/FileBytes.h"
#include "support/FileFaults.h"
#include "support/ZanvoTest.h"

#include <QFile>

#include <random>
#include <stdexcept>

namespace {

const QString kDecl = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>"_qs;

// Documents written in the exact layout of the writer, with CR LF line breaks.
const char *const kFixtures[] = {"layout.xml", "header-order.xml", "stray-words.xml",
                                 "two-roots.xml", "empty.xml"};

QString fixturePath(const QString &name)
{
    return QStringLiteral(ZANVO_TEST_SOURCE_DIR "/SharedUni/data/xml/") + name;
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

// Whether a name or a key is written back as it was read. The writer puts them out as stored
// while the reader decodes them (and takes a quoted token as a name), so only plain words survive
// a save.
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

    // Keys and declaration values are written as stored; element values are encoded.
    TXMLTag *site = doc.FindTag(u"site"_qs);
    site->Clear();
    site->SetAttr(u"Say"_qs, u"\"x\" <&>"_qs);
    site->SetAttr(u"k&y"_qs, u"1"_qs);
    doc.SetHeaderAttr(u"note"_qs, u"a&b"_qs);
    doc.SetAsString(u"stray words"_qs);
    EXPECT_EQ(doc.Generate(),
              u"<?xml version=\"1.0\" encoding=\"UTF-8\" note=\"a&b\"?>\r\nstray words\r\n"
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
    QByteArray utf16 = "\xFF\xFE";
    for (QChar ch : u"<a>café</a>"_qs)
        utf16.append(char(ch.unicode() & 0xFF)).append(char(ch.unicode() >> 8));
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
        // Bytes that break their declared UTF-8 are not lost.
        {utf8Decl + "<a>caf\xE9</a>", u"café"_qs},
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
