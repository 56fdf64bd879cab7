#pragma once

// The XML documents of the program: every project document (the site document, the media
// catalogue, contacts, payment modes) is a tree of TXMLTag elements, addressed by dotted paths
// such as "site.host.ftp_server" and written back in one exact text layout.

#include "SharedUni/sNKCodePages.h"
#include "SharedUni/sNKDateTime.h"
#include "SharedUni/sNKWinCompat.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <functional>

class TXMLTag;

// An ordered array of elements. As an element's Children it owns them; as the result of a
// find it only refers to elements that stay owned by their parent.
using TXMLTags = QList<TXMLTag *>;
using StrArr = QStringList;

// An element's attribute table (and a document's declaration attributes). Keys compare without
// regard to case and occur once; pairs keep the order of their first insertion; a pair with an
// empty key or an empty value never stays.
class THash
{
public:
    struct THashElement
    {
        QString Key;
        QString Value;
    };
    using THashElementArr = QList<THashElement>;

    THashElementArr Arr;

    // The value of the first pair whose key matches; the empty text when none does.
    QString GetValue(const QString &Key) const;
    // Replaces the value of a matching key in place (keeping the key as first stored) or
    // appends the pair; an empty value removes the pair.
    void SetValue(const QString &Key, const QString &VValue);
    void Clear() { Arr.clear(); }

    StrArr Keys() const;
    StrArr Attr() const;
    int Count() const { return int(Arr.size()); }
    bool Empty() const { return Arr.isEmpty(); }

private:
    qsizetype IndexOf(const QString &Key) const;
};

// What the reader's look-ahead reports.
enum TXMLMarker {
    xmlOpenTag,
    xmlCloseTagShort,
    xmlCloseTag,
    xmlCloseTagLong,
    xmlEOF,
    xmlIdentifier,
    xmlunknown
};

// Why a text could not be read.
enum TXMLParseStatus {
    xmlParseOk,
    xmlParseBadDeclaration,    // a "<?" that opens no complete "<?xml ...?>" declaration
    xmlParseNoElement,         // no element where one has to begin
    xmlParseNoElementName,     // a "<" followed by no element name
    xmlParseMarkupInStartTag,  // a "<" inside a start tag, before its ">"
    xmlParseMisplacedTagClose, // a "/>" in an element's content
    xmlParseTooDeep,           // elements nested deeper than the reader follows
    xmlParseUnexpectedEnd,     // the text ends inside an element
    xmlParseBadName,           // an element or attribute name that is no XML name
};

// The outcome of reading a text: true when it was read without error. Otherwise the status
// says what was wrong and where the reader found it.
struct [[nodiscard]] TXMLParseResult
{
    TXMLParseStatus Status = xmlParseOk;
    // The position of the error in the text read, counted from 0 in UTF-16 units; the same as
    // a line and a column counted from 1 (a line ends at LF, CR LF or a lone CR). All 0 when
    // the text was read.
    qsizetype Offset = 0;
    int Line = 0;
    int Column = 0;

    explicit operator bool() const { return Status == xmlParseOk; }
    // The status in a few English words, for logs and error messages.
    const char *Description() const;
};

// Told of each watched element (TXMLTag::Watch) about to be freed while it listens
// (TXMLTag::Listen): a registry that keeps element addresses forgets one before its memory goes
// to a new element. Called on the thread that frees the element, under the listeners' lock: it
// must not free elements itself.
class TXMLFreeListener
{
public:
    virtual void ElementFreed(const TXMLTag *element) = 0;

protected:
    virtual ~TXMLFreeListener() = default;
};

// One element: a name, its own text (held decoded), an ordered attribute table and ordered
// children. An element goes with Remove (or its destructor), which frees its subtree and takes
// it out of its parent's Children. Elements are not polymorphic, to stay small: a document
// (TXMLParser) is never anyone's child, and Remove frees it as a document.
class TXMLTag
{
public:
    // A new element that records AParent as its parent without entering itself into the
    // parent's Children (AddChild does both).
    explicit TXMLTag(TXMLTag *AParent = nullptr);
    ~TXMLTag();
    TXMLTag(const TXMLTag &) = delete;
    TXMLTag &operator=(const TXMLTag &) = delete;

    // Elements come from pages of memory kept for elements only: a document of a million
    // elements is freed without a million calls into the heap, and the next one reuses them.
    static void *operator new(size_t size);
    static void operator delete(void *p, size_t size);
    // A listener hears of the watched elements freed until it stops listening (and may hear of
    // others); stopping waits for a call under way on another thread. A watched element stays
    // watched while anybody listens. Freeing an element costs one or two atomic reads unless it
    // is watched.
    static void Listen(TXMLFreeListener *listener);
    static void Unlisten(TXMLFreeListener *listener);
    static void Watch(const TXMLTag *element);

    // Frees all children (last first), removes all attributes and empties the text; the name
    // stays.
    void Clear();

    // The child elements in document order, owned by this element.
    TXMLTags Children;

    // Structure

    // Appends a new child with that name and text and returns it.
    TXMLTag *AddChild(const QString &Name, const QString &Text = QString());
    // Takes the element out of its parent's Children and frees it with its subtree; nothing
    // for none. The pointer is invalid afterwards.
    static void Remove(TXMLTag *ATag);
    // Deletes the element at the dotted path (never creating it). With the empty path the
    // element deletes itself, when it belongs to a parent (a free-standing element belongs to
    // its creator, who deletes it).
    void DeleteTag(const QString &APath);
    // True when ATag is this element or one of its descendants.
    bool TagExists(const TXMLTag *ATag) const;
    // True when this element or one of its ancestors has that name (any letter case).
    bool TagNameExists(const QString &AName) const;
    // Position of ATag in Children, -1 when it is no child.
    int GetTagIndex(const TXMLTag *ATag) const;
    // Called on the parent: the number of children before ATag with exactly its name; -1 when
    // ATag is no child.
    int GetSiblingIndex(const TXMLTag *ATag) const;
    // Swaps two different children; false (and nothing changes) otherwise.
    bool ExchangeTags(TXMLTag *ATag1, TXMLTag *ATag2);
    // Replaces the content of the element at APathDst (found or created) by the content of
    // the element at APathSrc, which disappears; the destination keeps its name. Returns the
    // destination, or none when there is no source or the destination lies inside it.
    TXMLTag *MoveTag(const QString &APathSrc, const QString &APathDst);

    // Lookup

    // The element at a dotted path below this one ("." separator, names compared without
    // regard to the case of A-Z, the first of same-named siblings wins, the empty path is this
    // element). With CreateIfNotExists missing elements are appended; adding a second root
    // element to a document throws std::runtime_error.
    TXMLTag *FindTag(const QString &APath, bool CreateIfNotExists = false);
    const TXMLTag *FindTag(const QString &APath) const;
    // Direct children named exactly ATag (case-sensitive), in order.
    TXMLTags FindTags(const QString &ATag) const;
    // Among the children named exactly ATag, the last whose attribute AAttr is exactly AValue.
    TXMLTag *FindAttrTag(const QString &ATag, const QString &AAttr, const QString &AValue) const;
    // The children named exactly ATag whose attribute AAttr is exactly AValue, and with
    // bAddEmptyAttr also those without that attribute.
    TXMLTags FindAttrTags(const QString &ATag, const QString &AAttr, const QString &AValue,
                          bool bAddEmptyAttr = false) const;
    // The children named exactly ATag that have an element at the path AValTag whose raw text
    // is exactly AValue.
    TXMLTags FindValTags(const QString &ATag, const QString &AValTag, const QString &AValue) const;

    // Attributes

    QString GetAttr(const QString &AAttr) const
    {
        const THash *attributes = AttributeTable();
        return attributes ? attributes->GetValue(AAttr) : QString();
    }
    void SetAttr(const QString &AAttr, const QString &AValue);
    StrArr AttrNames() const
    {
        const THash *attributes = AttributeTable();
        return attributes ? attributes->Keys() : StrArr();
    }
    const THash &Attributes() const
    {
        const THash *attributes = AttributeTable();
        return attributes ? *attributes : kNoAttributes;
    }

    // Properties

    const QString &Name() const
    {
        quintptr name = FName;
        if (name & kAttributed)
            name = reinterpret_cast<const TAttributed *>(name & ~kFlags)->Name;
        return *reinterpret_cast<const QString *>(name & ~kFlags);
    }
    void SetName(const QString &AName);
    TXMLTag *Parent() const { return FParent; }
    // Moves the element to the end of ANewParent's Children, when it is listed in a parent's
    // Children now and ANewParent is not inside it; otherwise nothing changes.
    void SetParent(TXMLTag *ANewParent);
    int Count() const { return int(Children.size()); }

    // The raw text, without "{CRLF}" handling.
    const QString &AsString() const { return FText; }
    void SetAsString(const QString &AText) { FText = AText; }
    bool AsBoolean() const;
    void SetAsBoolean(bool AValue);
    int AsInteger() const;
    void SetAsInteger(int AValue);
    double AsFloat() const;
    void SetAsFloat(double AValue);
    // The transparent value for an empty text.
    TColor AsColor() const;
    void SetAsColor(TColor AValue);
    TDateTime AsDateTime() const;
    void SetAsDateTime(TDateTime AValue);

    // Typed reads and writes over a dotted path. A read never creates anything and gives the
    // default only when the element is absent; a write creates what is missing.
    QString ReadString(const QString &APath, const QString &Default = QString()) const;
    void WriteString(const QString &APath, const QString &Value);
    bool ReadBool(const QString &APath, bool Default = false) const;
    void WriteBool(const QString &APath, bool Value);
    int ReadInteger(const QString &APath, int Default = 0) const;
    void WriteInteger(const QString &APath, int Value);
    double ReadFloat(const QString &APath, double Default = 0) const;
    void WriteFloat(const QString &APath, double Value);
    // The default also when the element's text is empty.
    TColor ReadColor(const QString &APath, TColor Default = clNone) const;
    void WriteColor(const QString &APath, TColor Value);
    TDateTime ReadDateTime(const QString &APath, TDateTime Default = 0) const;
    void WriteDateTime(const QString &APath, TDateTime Value);

    // Text form: names are written as they stand and read only when they are XML names; texts
    // and values are written so that they read back as they were.

    // The text of the element and its subtree with the indentation ATab (TABs); it begins
    // with a line break.
    QString GenerateXML(const QString &ATab = QString()) const;
    // Replaces this element's name, attributes, text and children by the first element read
    // from the text; true when it was read without error. What was read before an error stays.
    TXMLParseResult ParseXML(const QString &AData);
    // The same from position APos (counted from 1), which is left just after what was read.
    // The offset of an error still counts from the start of the text.
    TXMLParseResult ParseXML(const QString &AData, int &APos);

    // A text as the writer puts it in a document (the five markup characters, blanks at the
    // edges and characters a document cannot hold as references), and back.
    static QString EncodeXMLEntities(const QString &AString);
    static QString DecodeXMLEntities(const QString &AString);

protected:
    // The address of the name: one copy shared by every element of that name in the process,
    // or with kOwnName set a copy of this element's own (see SetName). With kAttributed set it is
    // the address of the element's attribute table, which holds the name's address in its place
    // (only elements that have attributes need room for a table). kDocument marks a TXMLParser.
    quintptr FName;
    TXMLTag *FParent = nullptr;
    QString FText;

private:
    friend class TXMLReader;
    friend class TXMLParser;
    struct TAttributed
    {
        quintptr Name;
        THash Attributes;
    };
    static constexpr quintptr kOwnName = 1;
    static constexpr quintptr kAttributed = 2;
    static constexpr quintptr kDocument = 4;
    static constexpr quintptr kFlags = kOwnName | kAttributed | kDocument;
    static const THash kNoAttributes;
    const THash *AttributeTable() const
    {
        return FName & kAttributed
                   ? &reinterpret_cast<const TAttributed *>(FName & ~kFlags)->Attributes
                   : nullptr;
    }
    // The attribute table, made when there is none, for the reader to fill; whoever fills it
    // calls DropEmptyAttributes after, in case nothing stayed in it.
    THash &EditAttributes();
    void DropEmptyAttributes()
    {
        const THash *attributes = AttributeTable();
        if (attributes && attributes->Empty())
            FreeAttributes();
    }
    void FreeAttributes();
    void FreeChildren();
    void FreeName();
    void AppendXML(QString &out, QString &indent) const;
    void DetachFromParent();
};

// A whole document: a TXMLTag without a name whose children are the root element(s), with the
// attributes of the XML declaration in Header, bound to the file it was read from.
class TXMLParser : public TXMLTag
{
public:
    // An empty document bound to no file.
    explicit TXMLParser(TXMLTag *AParent = nullptr);
    // Reads the file when it exists, as UTF-8 when its first non-blank line names "utf-8",
    // otherwise by its byte-order mark, else as UTF-8 when valid, else in the ANSI code page.
    // A text declared or marked UTF-8 stays UTF-8: bytes in it that are no UTF-8 are read as
    // U+FFFD and told by DecodeDamage.
    // A missing file gives an empty document bound to the name; a file that exists but cannot
    // be read throws std::runtime_error.
    TXMLParser(const QString &AXMLFileName, bool ASaveOnDestroy);
    // The same with the encoding given (TEncoding::Auto: byte-order mark, else UTF-8 when
    // valid, else ANSI). Given UTF8, the bytes are read as UTF-8 whatever they hold.
    TXMLParser(const QString &AXMLFileName, TEncoding Encoding, bool ASaveOnDestroy);
    // Saves first when created with ASaveOnDestroy. Virtual for the documents of derived classes
    // that Remove frees.
    virtual ~TXMLParser();

    // The declaration's attributes, in their order.
    THash Header;

    // Replaces the whole document by what is read from the text; true when the text was read
    // completely without error. What was read before an error stays.
    TXMLParseResult Parse(const QString &AData);
    // The same from the bytes of a file, decoded as the file constructor decodes them (with
    // TEncoding::Auto the first non-blank line naming "utf-8" counts as well); UTF-8 is read as it
    // stands, without a decoded copy of the whole text. The place of an error counts in the
    // decoded text.
    TXMLParseResult ParseBytes(QByteArrayView bytes, TEncoding encoding = TEncoding::Auto);
    // Whether the bytes last read (by ParseBytes or the file constructors) held bytes that are no
    // UTF-8 in a text read as UTF-8, and where the first stood in the text. Nothing for a
    // document read from a text or decoded in another encoding.
    const TUTF8Damage &DecodeDamage() const { return FDecodeDamage; }
    // How many threads read a large document at most (0, as at the start: one per processor
    // the calling thread may run on, up to 8; 1: only the calling one), each given at least
    // BytesPerThread of its text. The tree read is the same either way.
    static void SetReadThreads(int Threads, qsizetype BytesPerThread = qsizetype(1) << 20);
    // How many threads read (and free) a document of that many bytes, as SetReadThreads set.
    static int ReadThreadsFor(qsizetype Bytes);
    // The document's text: the declaration (version "1.0", encoding "UTF-8"), then the
    // elements, no line break after the last one.
    QString Generate();
    // The same text in UTF-8, as DoSave writes it.
    QByteArray GenerateUTF8();
    // The same bytes handed to Sink as they are generated, in pieces of at most BufferSize bytes
    // (64 at least), so that the whole text is never held at once. Sink takes the pieces one at
    // a time and in order, all but the last on a second thread while the next one is made. Once
    // Sink refuses a piece (returns false) the rest is dropped and the result is false.
    bool WriteUTF8(const std::function<bool(QByteArrayView)> &Sink,
                   qsizetype BufferSize = 1024 * 1024);
    // Writes Generate's text to the bound file as UTF-8 without byte-order mark; false when
    // there is no file name or the file could not be written (the document stays unchanged).
    bool DoSave();

    QString HeaderAttr(const QString &Key) const { return Header.GetValue(Key); }
    void SetHeaderAttr(const QString &Key, const QString &Value) { Header.SetValue(Key, Value); }
    const QString &XMLFileName() const { return FXMLFileName; }
    void SetXMLFileName(const QString &AFileName) { FXMLFileName = AFileName; }
    bool SaveOnDestroy() const { return FSaveOnDestroy; }
    void SetSaveOnDestroy(bool AValue) { FSaveOnDestroy = AValue; }

private:
    void LoadFile(const QString &AXMLFileName, TEncoding Encoding);
    // Frees the elements, with several threads when the document was read from a large text.
    void FreeElements();

    QString FXMLFileName;
    bool FSaveOnDestroy = false;
    // The size of the text last read, in bytes.
    qsizetype FReadBytes = 0;
    TUTF8Damage FDecodeDamage;
};

// The text that the document reader reads from the bytes of a file, as one text: UTF-8 when the
// first non-blank line names "utf-8", a UTF-8 byte-order mark stands first or `encoding` is UTF8,
// with bytes that are no UTF-8 read as U+FFFD and told in `damage`; otherwise as DecodeTextLines
// decodes them (the byte-order mark, else UTF-8 when valid, else ANSI). Line breaks are CR LF,
// without one after the last line.
QString DecodeXMLBytes(QByteArrayView bytes, TEncoding encoding = TEncoding::Auto,
                       TUTF8Damage *damage = nullptr);
