#include "SharedUni/sNKXML.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/sNKUtilsTextFile.h"

#include <QHash>
#include <QScopeGuard>

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>
#include <new>
#include <stdexcept>
#include <unordered_set>
#include <utility>
#include <vector>

// Element names of paths compare the letters A to Z without regard to case and every other
// character exactly, so that a lookup needs neither locale data nor an allocation.
static bool namesMatch(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    const char16_t *x = a.utf16();
    const char16_t *y = b.utf16();
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t c = x[i];
        char16_t d = y[i];
        if (c == d)
            continue;
        if (c >= u'A' && c <= u'Z')
            c += 32;
        if (d >= u'A' && d <= u'Z')
            d += 32;
        if (c != d)
            return false;
    }
    return true;
}

static bool namesMatchAnyCase(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The characters of XML 1.0 names (fifth edition).
static bool isNameStartChar(char32_t c)
{
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || c == U'_' || c == U':' ||
           (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) ||
           (c >= 0x370 && c <= 0x37D) || (c >= 0x37F && c <= 0x1FFF) ||
           (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F) ||
           (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) ||
           (c >= 0xF900 && c <= 0xFDCF) || (c >= 0xFDF0 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0xEFFFF);
}

static bool isNameChar(char32_t c)
{
    return isNameStartChar(c) || (c >= U'0' && c <= U'9') || c == U'-' || c == U'.' || c == 0xB7 ||
           (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

// Only XML names are read as element and attribute names: the writer puts names out as they
// are, so any other name would not read back as itself.
static bool isXMLName(QStringView name)
{
    const qsizetype n = name.size();
    for (qsizetype i = 0; i < n; ++i) {
        const bool first = i == 0;
        char32_t c = name[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < n && name[i + 1].isLowSurrogate())
            c = QChar::surrogateToUcs4(char16_t(c), name[++i].unicode());
        if (!(first ? isNameStartChar(c) : isNameChar(c)))
            return false;
    }
    return n > 0;
}

// THash

// Keys compare as QString does without regard to case, which folds unit by unit: keys of
// different lengths never match, and ASCII letters fold among themselves only, so the general
// comparison is needed only from the first character beyond ASCII on.
static bool keysMatch(QStringView a, QStringView b)
{
    const qsizetype n = a.size();
    if (n != b.size())
        return false;
    const char16_t *x = a.utf16();
    const char16_t *y = b.utf16();
    for (qsizetype i = 0; i < n; ++i) {
        char16_t c = x[i];
        char16_t d = y[i];
        if (c == d)
            continue;
        if (c >= 0x80 || d >= 0x80)
            return a.sliced(i).compare(b.sliced(i), Qt::CaseInsensitive) == 0;
        if (c >= u'A' && c <= u'Z')
            c += 32;
        if (d >= u'A' && d <= u'Z')
            d += 32;
        if (c != d)
            return false;
    }
    return true;
}

qsizetype THash::IndexOf(const QString &Key) const
{
    for (qsizetype i = 0; i < Arr.size(); ++i) {
        if (keysMatch(Arr[i].Key, Key))
            return i;
    }
    return -1;
}

QString THash::GetValue(const QString &Key) const
{
    const qsizetype i = IndexOf(Key);
    return i < 0 ? QString() : Arr[i].Value;
}

void THash::SetValue(const QString &Key, const QString &VValue)
{
    if (Key.isEmpty())
        return;
    const qsizetype i = IndexOf(Key);
    if (VValue.isEmpty()) {
        if (i >= 0)
            Arr.removeAt(i);
    } else if (i >= 0) {
        Arr[i].Value = VValue;
    } else {
        Arr.append({Key, VValue});
    }
}

StrArr THash::Keys() const
{
    StrArr keys;
    keys.reserve(Arr.size());
    for (const THashElement &e : Arr)
        keys.append(e.Key);
    return keys;
}

StrArr THash::Attr() const
{
    StrArr values;
    values.reserve(Arr.size());
    for (const THashElement &e : Arr)
        values.append(e.Value);
    return values;
}

// Stored text forms

static QString encodeLineBreaks(const QString &value)
{
    if (!value.contains(u'\r') && !value.contains(u'\n'))
        return value;
    QString result;
    result.reserve(value.size() + 16);
    const qsizetype n = value.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = value[i];
        if (c == u'\r') {
            if (i + 1 < n && value[i + 1] == u'\n') {
                result += QLatin1StringView("{CRLF}");
                ++i;
            }
            // A lone CR is dropped.
        } else if (c == u'\n') {
            result += QLatin1StringView("{CRLF}");
        } else {
            result += c;
        }
    }
    return result;
}

static QString decodeLineBreaks(const QString &text)
{
    if (!text.contains(u'{'))
        return text;
    QString result = text;
    result.replace(QLatin1StringView("{CRLF}"), QLatin1StringView("\r\n"));
    return result;
}

static bool isIntBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

// A 32-bit integer: optional leading blanks, an optional sign, then decimal digits or
// hexadecimal digits after "$", "0x" or "x"; nothing after the digits. Any other text, and a
// number that does not fit, reads as 0.
static int parseStoredInteger(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && isIntBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    int base = 10;
    if (i < n && text[i] == u'$') {
        base = 16;
        ++i;
    } else if (i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        base = 16;
        i += 2;
    } else if (i < n && (text[i] == u'x' || text[i] == u'X')) {
        base = 16;
        ++i;
    }
    if (i == n)
        return 0;
    quint64 value = 0;
    for (; i < n; ++i) {
        const int digit = HexDigitValue(text[i]);
        if (digit < 0 || digit >= base)
            return 0;
        value = value * base + digit;
        if (value > 0xFFFFFFFFull)
            return 0;
    }
    if (base == 16) {
        // Hexadecimal digits give the 32 bits of the number ("$FFFFFFFF" is -1).
        const qint32 bits = qint32(quint32(value));
        return negative ? int(-qint64(bits)) : bits;
    }
    if (negative)
        return value > 0x80000000ull ? 0 : int(-qint64(value));
    return value > 0x7FFFFFFFull ? 0 : int(value);
}

// A number with "." as decimal point, an optional sign and exponent, blanks around it allowed;
// any other text reads as 0. The user's locale plays no part.
static double parseStoredFloat(QStringView text)
{
    text = TrimBlanksAndTabs(text);
    const qsizetype first = 0;
    const qsizetype last = text.size();
    QByteArray ascii;
    ascii.reserve(last - first);
    bool negative = false;
    qsizetype i = first;
    if (i < last && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    int mantissaDigits = 0;
    bool point = false;
    bool exponent = false;
    int exponentDigits = 0;
    for (; i < last; ++i) {
        const char16_t c = text[i].unicode();
        if (c >= u'0' && c <= u'9') {
            (exponent ? exponentDigits : mantissaDigits)++;
        } else if (c == u'.' && !point && !exponent) {
            point = true;
        } else if ((c == u'e' || c == u'E') && !exponent && mantissaDigits > 0) {
            exponent = true;
            ascii += 'e';
            if (i + 1 < last && (text[i + 1] == u'-' || text[i + 1] == u'+')) {
                ascii += char(text[i + 1].unicode());
                ++i;
            }
            continue;
        } else {
            return 0;
        }
        ascii += char(c);
    }
    if (mantissaDigits == 0 || (exponent && exponentDigits == 0))
        return 0;
    double value = 0;
    const auto result = std::from_chars(ascii.constData(), ascii.constData() + ascii.size(), value);
    if (result.ec != std::errc() || result.ptr != ascii.constData() + ascii.size())
        return 0;
    return negative ? -value : value;
}

// The general format with 15 significant digits: fixed notation unless the value is below
// 0.0001 in magnitude or has more than 15 integer digits; "." whatever the locale.
static QString storedFloatText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (value == 0)
        return QStringLiteral("0");
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                      std::chars_format::scientific, 14);
    const std::string_view text(buffer, size_t(result.ptr - buffer)); // d.ddddddddddddddde±xx
    const size_t e = text.find('e');
    QString digits;
    digits += QLatin1Char(text[0]);
    digits += QLatin1StringView(text.data() + 2, qsizetype(e - 2));
    while (digits.size() > 1 && digits.endsWith(u'0'))
        digits.chop(1);
    int exponent10 = 0;
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+' ? 1 : 0), text.data() + text.size(),
                    exponent10);
    // As 0.DIGITS × 10^scale.
    const int scale = exponent10 + 1;
    QString out;
    if (value < 0)
        out += u'-';
    if (scale > 15 || scale < -3) {
        out += digits[0];
        if (digits.size() > 1) {
            out += u'.';
            out += QStringView(digits).sliced(1);
        }
        out += u'E';
        out += QString::number(exponent10);
    } else if (scale <= 0) {
        out += QLatin1StringView("0.");
        out += QString(-scale, u'0');
        out += digits;
    } else if (scale >= digits.size()) {
        out += digits;
        out += QString(scale - digits.size(), u'0');
    } else {
        out += QStringView(digits).first(scale);
        out += u'.';
        out += QStringView(digits).sliced(scale);
    }
    return out;
}

static const char16_t *const kDateTimeParts[] = {u"year", u"month",  u"day",
                                                 u"hour", u"minute", u"second"};

static TDateTime readDateTimeChildren(const TXMLTag *tag)
{
    int parts[6] = {1899, 12, 30, 0, 0, 0};
    for (int i = 0; i < 6; ++i) {
        if (const TXMLTag *child = tag->FindTag(QString::fromUtf16(kDateTimeParts[i])))
            parts[i] = parseStoredInteger(child->AsString());
    }
    TDateTime result = 0;
    if (TryEncodeDateTime(parts[0], parts[1], parts[2], parts[3], parts[4], parts[5], 0, result))
        return result;
    return 0;
}

static void writeDateTimeChildren(TXMLTag *tag, TDateTime value)
{
    const TDateTimeParts p = DecodeDateTime(value);
    const int parts[6] = {p.Year, p.Month, p.Day, p.Hour, p.Minute, p.Second};
    for (int i = 0; i < 6; ++i)
        tag->FindTag(QString::fromUtf16(kDateTimeParts[i]), true)
            ->SetAsString(QString::number(parts[i]));
}

// Follows a dotted path from `from`. Without creation it stops at the first missing name and
// returns none; `deepest` then holds the last element reached.
static TXMLTag *walkPath(TXMLTag *from, const QString &path, bool create, TXMLTag **deepest)
{
    TXMLTag *current = from;
    const qsizetype n = path.size();
    qsizetype start = 0;
    while (start < n) {
        qsizetype dot = path.indexOf(u'.', start);
        if (dot < 0)
            dot = n;
        const QStringView name = QStringView(path).sliced(start, dot - start);
        TXMLTag *found = nullptr;
        for (TXMLTag *child : std::as_const(current->Children)) {
            if (namesMatch(child->Name(), name)) {
                found = child;
                break;
            }
        }
        if (!found) {
            if (!create) {
                if (deepest)
                    *deepest = current;
                return nullptr;
            }
            // A document holds one root element.
            if (!current->Parent() && current->Children.size() == 1)
                throw std::runtime_error(
                    ("INTERNAL ERROR : FindTag tries to add a second root tag : " + path)
                        .toStdString());
            found = current->AddChild(name.toString());
        }
        current = found;
        start = dot + 1;
    }
    if (deepest)
        *deepest = current;
    return current;
}

// TXMLTag: names
//
// Documents use a few hundred distinct element names for hundreds of thousands of elements: each
// element points to one copy of its name kept for the whole process, which costs it neither the
// room of a QString nor a reference count to keep. Documents are read on several threads, so the
// table is locked; each thread remembers the names it met last, and a reader takes the lock only
// for a name it has not met lately. The table keeps names up to a bound of length and of total
// size, as a program that made up names without end would otherwise grow it without end; past
// that an element keeps a copy of its own.

namespace {

struct TNameHash
{
    using is_transparent = void;
    size_t operator()(QStringView name) const { return qHash(name); }
};

struct TNameEqual
{
    using is_transparent = void;
    bool operator()(QStringView a, QStringView b) const { return a == b; }
};

constexpr qsizetype kMaxSharedNameLength = 256;
constexpr qsizetype kMaxSharedNameChars = 1 << 20;

struct TNameTable
{
    std::mutex Mutex;
    // The nodes of an unordered_set stay where they are while it grows.
    std::unordered_set<QString, TNameHash, TNameEqual> Names;
    qsizetype Chars = 0;
};

// Never freed: elements of static documents may be freed after the statics of this unit.
TNameTable &nameTable()
{
    static TNameTable *table = new TNameTable;
    return *table;
}

const QString kNoName;

// Each thread remembers the names it met last, in slots chosen by the length and three of the
// characters: cheaper than a full hash, and enough to keep the names of a document apart.
constexpr size_t kNameCacheSize = 256;
static_assert(kNameCacheSize == 1 << 8);
thread_local std::array<const QString *, kNameCacheSize> tNameCache{};

static size_t nameCacheSlot(QStringView name)
{
    const qsizetype n = name.size();
    const quint32 h = quint32(n) * 0x27D4EB2Fu + quint32(name[0].unicode()) * 0x165667B1u +
                      quint32(name[n / 2].unicode()) * 0x85EBCA77u +
                      quint32(name[n - 1].unicode()) * 0xC2B2AE3Du;
    return (h * 0x9E3779B1u) >> 24; // the best mixed bits, as many as kNameCacheSize needs
}

// The shared copy of the name, or none when the table keeps no more.
const QString *sharedName(const QString &name)
{
    if (name.isEmpty())
        return &kNoName;
    const QString *&cached = tNameCache[nameCacheSlot(name)];
    if (cached && cached->size() == name.size() &&
        std::memcmp(cached->constData(), name.constData(), size_t(name.size()) * 2) == 0)
        return cached;
    if (name.size() > kMaxSharedNameLength)
        return nullptr;
    TNameTable &table = nameTable();
    const std::lock_guard lock(table.Mutex);
    auto found = table.Names.find(QStringView(name));
    if (found == table.Names.end()) {
        if (table.Chars + name.size() > kMaxSharedNameChars)
            return nullptr;
        table.Chars += name.size();
        found = table.Names.insert(name).first;
    }
    cached = &*found;
    return cached;
}

} // namespace

void TXMLTag::SetName(const QString &AName)
{
    const QString *shared = sharedName(AName);
    if (reinterpret_cast<quintptr>(shared) == FName)
        return;
    // AName may be this element's own copy.
    const quintptr name = shared ? reinterpret_cast<quintptr>(shared)
                                 : reinterpret_cast<quintptr>(new QString(AName)) | kOwnName;
    if (FName & kOwnName)
        FreeName();
    FName = name;
}

void TXMLTag::FreeName()
{
    if (FName & kOwnName)
        delete reinterpret_cast<QString *>(FName & ~kOwnName);
    FName = reinterpret_cast<quintptr>(&kNoName);
}

// TXMLTag: attributes

constinit const THash TXMLTag::kNoAttributes;

void TXMLTag::SetAttr(const QString &AAttr, const QString &AValue)
{
    if (!FAttributes && (AAttr.isEmpty() || AValue.isEmpty()))
        return;
    EditAttributes().SetValue(AAttr, AValue);
    DropEmptyAttributes();
}

// TXMLTag: memory
//
// Elements, and the attribute tables of those that have attributes, come from 64 KB pages that
// are never given back: a freed one goes onto a list of free ones for the next document. Each
// thread takes and frees them through its own list without a lock; a thread that ends hands its
// list on to the others. Larger objects (documents, derived classes) go to the heap.

namespace {

// Slots of one size and alignment. Elements keep the alignment the heap would give them, as their
// operator new promises; attribute tables need only their own.
template <size_t Size, size_t Align>
class TSlotPool
{
public:
    static constexpr size_t kSlot = (Size + Align - 1) / Align * Align;

    static void *Take()
    {
        if (!tFree)
            Refill();
        TFree *slot = tFree;
        tFree = slot->Next;
        return slot;
    }

    static void Give(void *p)
    {
        auto *slot = static_cast<TFree *>(p);
        slot->Next = tFree;
        tFree = slot;
    }

private:
    struct TFree
    {
        TFree *Next;
    };

    struct THandover
    {
        bool Active = false;
        ~THandover()
        {
            if (!tFree)
                return;
            const std::lock_guard lock(gMutex);
            gLists.push_back(tFree);
            tFree = nullptr;
        }
    };

    static constexpr size_t kPageSize = 64 * 1024;

    static void Refill()
    {
        tHandover.Active = true; // makes sure the thread hands its list on
        const std::lock_guard lock(gMutex);
        if (!gLists.empty()) {
            tFree = gLists.back();
            gLists.pop_back();
            return;
        }
        auto *page = static_cast<char *>(::operator new(kPageSize));
        *reinterpret_cast<void **>(page) = gPages;
        gPages = page;
        TFree *list = nullptr;
        for (size_t at = kPageSize - kSlot; at >= kSlot; at -= kSlot) {
            auto *slot = reinterpret_cast<TFree *>(page + at);
            slot->Next = list;
            list = slot;
        }
        tFree = list;
    }

    static inline std::mutex gMutex;
    static inline std::vector<TFree *> gLists; // handed on by ended threads, whole
    static inline void *gPages = nullptr; // each page starts with the address of the one before
    static inline thread_local TFree *tFree = nullptr;
    static inline thread_local THandover tHandover;
};

using TElementPool = TSlotPool<sizeof(TXMLTag), alignof(std::max_align_t)>;
using TAttributePool = TSlotPool<sizeof(THash), alignof(THash)>;

} // namespace

void *TXMLTag::operator new(size_t size)
{
    return size == sizeof(TXMLTag) ? TElementPool::Take() : ::operator new(size);
}

void TXMLTag::operator delete(void *p, size_t size)
{
    if (!p)
        return;
    if (size == sizeof(TXMLTag))
        TElementPool::Give(p);
    else
        ::operator delete(p);
}

THash &TXMLTag::EditAttributes()
{
    if (!FAttributes)
        FAttributes = new (TAttributePool::Take()) THash;
    return *FAttributes;
}

void TXMLTag::FreeAttributes()
{
    if (!FAttributes)
        return;
    FAttributes->~THash();
    TAttributePool::Give(std::exchange(FAttributes, nullptr));
}

// TXMLTag: structure

TXMLTag::TXMLTag(TXMLTag *AParent)
    : FParent(AParent)
    , FName(reinterpret_cast<quintptr>(&kNoName))
{}

TXMLTag::~TXMLTag()
{
    FreeChildren();
    FreeAttributes();
    FreeName();
    DetachFromParent();
}

// Frees the children last first. Each forgets its parent first, so that a subtree freed as a
// whole never searches the list being freed, and that list is freed once, not shrunk per child.
void TXMLTag::FreeChildren()
{
    if (Children.isEmpty())
        return;
    const TXMLTags children = std::exchange(Children, TXMLTags());
    TXMLTag *const *items = children.constData();
    // Freeing is bound by fetching elements and their texts from memory: the next sibling
    // and the text of the one after are fetched while this one is freed.
    for (qsizetype i = children.size(); i-- > 0;) {
        if (i >= 1)
            __builtin_prefetch(items[i - 1]->FText.constData());
        if (i >= 2)
            __builtin_prefetch(items[i - 2]);
        TXMLTag *child = items[i];
        child->FParent = nullptr;
        delete child;
    }
}

void TXMLTag::DetachFromParent()
{
    if (!FParent)
        return;
    const qsizetype index = FParent->Children.indexOf(this);
    if (index >= 0)
        FParent->Children.removeAt(index);
    FParent = nullptr;
}

void TXMLTag::Clear()
{
    // The reader clears every element it fills, most of them new.
    if (!Children.isEmpty())
        FreeChildren();
    if (FAttributes)
        FreeAttributes();
    if (!FText.isNull())
        FText.clear();
}

TXMLTag *TXMLTag::AddChild(const QString &Name, const QString &Text)
{
    auto *child = new TXMLTag(this);
    child->SetName(Name);
    child->FText = Text;
    Children.append(child);
    return child;
}

void TXMLTag::Remove(TXMLTag *ATag)
{
    // The destructor leaves the parent's Children.
    delete ATag;
}

void TXMLTag::DeleteTag(const QString &APath)
{
    TXMLTag *tag = FindTag(APath, false);
    if (!tag)
        return;
    // A free-standing element belongs to whoever created it.
    if (tag == this && !(FParent && FParent->Children.contains(this)))
        return;
    Remove(tag);
}

bool TXMLTag::TagExists(const TXMLTag *ATag) const
{
    for (const TXMLTag *tag = ATag; tag; tag = tag->FParent) {
        if (tag == this)
            return true;
        if (tag->FParent && !tag->FParent->Children.contains(tag))
            return false;
    }
    return false;
}

bool TXMLTag::TagNameExists(const QString &AName) const
{
    for (const TXMLTag *tag = this; tag; tag = tag->FParent) {
        if (namesMatchAnyCase(tag->Name(), AName))
            return true;
    }
    return false;
}

int TXMLTag::GetTagIndex(const TXMLTag *ATag) const
{
    return int(Children.indexOf(const_cast<TXMLTag *>(ATag)));
}

int TXMLTag::GetSiblingIndex(const TXMLTag *ATag) const
{
    int before = 0;
    for (const TXMLTag *child : Children) {
        if (child == ATag)
            return before;
        if (ATag && child->Name() == ATag->Name())
            ++before;
    }
    return -1;
}

bool TXMLTag::ExchangeTags(TXMLTag *ATag1, TXMLTag *ATag2)
{
    const qsizetype i = Children.indexOf(ATag1);
    const qsizetype j = Children.indexOf(ATag2);
    if (i < 0 || j < 0 || i == j)
        return false;
    Children.swapItemsAt(i, j);
    return true;
}

void TXMLTag::SetParent(TXMLTag *ANewParent)
{
    if (!FParent || !ANewParent || TagExists(ANewParent))
        return;
    const qsizetype index = FParent->Children.indexOf(this);
    if (index < 0)
        return;
    FParent->Children.removeAt(index);
    ANewParent->Children.append(this);
    FParent = ANewParent;
}

TXMLTag *TXMLTag::MoveTag(const QString &APathSrc, const QString &APathDst)
{
    TXMLTag *source = FindTag(APathSrc, false);
    if (!source)
        return nullptr;
    // When the destination lies inside the source it would be deleted together with it.
    TXMLTag *reached = this;
    walkPath(this, APathDst, false, &reached);
    if (source->TagExists(reached))
        return nullptr;

    TXMLTag *destination = FindTag(APathDst, true);
    const QString text = source->GenerateXML();
    const QString name = destination->Name();
    Remove(source);
    // The text was just written from an element: reading it back fails only for a tree nested
    // deeper than the reader follows, and then keeps what was read.
    (void)destination->ParseXML(text);
    destination->SetName(name);
    return destination;
}

// TXMLTag: lookup

TXMLTag *TXMLTag::FindTag(const QString &APath, bool CreateIfNotExists)
{
    return walkPath(this, APath, CreateIfNotExists, nullptr);
}

const TXMLTag *TXMLTag::FindTag(const QString &APath) const
{
    return const_cast<TXMLTag *>(this)->FindTag(APath, false);
}

TXMLTags TXMLTag::FindTags(const QString &ATag) const
{
    TXMLTags result;
    for (TXMLTag *child : Children) {
        if (child->Name() == ATag)
            result.append(child);
    }
    return result;
}

TXMLTag *TXMLTag::FindAttrTag(const QString &ATag, const QString &AAttr,
                              const QString &AValue) const
{
    TXMLTag *found = nullptr;
    for (TXMLTag *child : Children) {
        if (child->Name() == ATag && child->GetAttr(AAttr) == AValue)
            found = child;
    }
    return found;
}

TXMLTags TXMLTag::FindAttrTags(const QString &ATag, const QString &AAttr, const QString &AValue,
                               bool bAddEmptyAttr) const
{
    TXMLTags result;
    for (TXMLTag *child : Children) {
        if (child->Name() != ATag)
            continue;
        const QString value = child->GetAttr(AAttr);
        if (value == AValue || (bAddEmptyAttr && value.isEmpty()))
            result.append(child);
    }
    return result;
}

TXMLTags TXMLTag::FindValTags(const QString &ATag, const QString &AValTag,
                              const QString &AValue) const
{
    TXMLTags result;
    for (TXMLTag *child : Children) {
        if (child->Name() != ATag)
            continue;
        const TXMLTag *value = std::as_const(*child).FindTag(AValTag);
        if (value && value->FText == AValue)
            result.append(child);
    }
    return result;
}

// TXMLTag: typed values

bool TXMLTag::AsBoolean() const
{
    return FText == u"1";
}

void TXMLTag::SetAsBoolean(bool AValue)
{
    FText = AValue ? QStringLiteral("1") : QStringLiteral("0");
}

int TXMLTag::AsInteger() const
{
    return parseStoredInteger(FText);
}

void TXMLTag::SetAsInteger(int AValue)
{
    FText = QString::number(AValue);
}

double TXMLTag::AsFloat() const
{
    return parseStoredFloat(FText);
}

void TXMLTag::SetAsFloat(double AValue)
{
    FText = storedFloatText(AValue);
}

TColor TXMLTag::AsColor() const
{
    return HTMLToColor(FText);
}

void TXMLTag::SetAsColor(TColor AValue)
{
    FText = ColorToHTML(AValue, true, false);
}

TDateTime TXMLTag::AsDateTime() const
{
    return readDateTimeChildren(this);
}

void TXMLTag::SetAsDateTime(TDateTime AValue)
{
    writeDateTimeChildren(this, AValue);
}

QString TXMLTag::ReadString(const QString &APath, const QString &Default) const
{
    const TXMLTag *tag = FindTag(APath);
    return tag ? decodeLineBreaks(tag->FText) : Default;
}

void TXMLTag::WriteString(const QString &APath, const QString &Value)
{
    FindTag(APath, true)->FText = encodeLineBreaks(Value);
}

bool TXMLTag::ReadBool(const QString &APath, bool Default) const
{
    const TXMLTag *tag = FindTag(APath);
    return tag ? tag->AsBoolean() : Default;
}

void TXMLTag::WriteBool(const QString &APath, bool Value)
{
    FindTag(APath, true)->SetAsBoolean(Value);
}

int TXMLTag::ReadInteger(const QString &APath, int Default) const
{
    const TXMLTag *tag = FindTag(APath);
    return tag ? tag->AsInteger() : Default;
}

void TXMLTag::WriteInteger(const QString &APath, int Value)
{
    FindTag(APath, true)->SetAsInteger(Value);
}

double TXMLTag::ReadFloat(const QString &APath, double Default) const
{
    const TXMLTag *tag = FindTag(APath);
    return tag ? tag->AsFloat() : Default;
}

void TXMLTag::WriteFloat(const QString &APath, double Value)
{
    FindTag(APath, true)->SetAsFloat(Value);
}

TColor TXMLTag::ReadColor(const QString &APath, TColor Default) const
{
    const TXMLTag *tag = FindTag(APath);
    return tag && !tag->FText.isEmpty() ? HTMLToColor(tag->FText) : Default;
}

void TXMLTag::WriteColor(const QString &APath, TColor Value)
{
    FindTag(APath, true)->SetAsColor(Value);
}

TDateTime TXMLTag::ReadDateTime(const QString &APath, TDateTime Default) const
{
    const TXMLTag *tag = FindTag(APath);
    return tag ? readDateTimeChildren(tag) : Default;
}

void TXMLTag::WriteDateTime(const QString &APath, TDateTime Value)
{
    writeDateTimeChildren(FindTag(APath, true), Value);
}

// Entities

// The characters written as a numeric reference "&#N;": those a document cannot hold as they are
// (control characters, halves of surrogate pairs, U+FFFE and U+FFFF) and the line breaks and
// tabs that the reader would take for layout. The reader decodes exactly these references,
// besides the named ones, so that every text reads back as it was written.
static bool isReferencedCode(quint32 code)
{
    return code < 0x20 || (code >= 0xD800 && code <= 0xDFFF) || code == 0xFFFE || code == 0xFFFF;
}

// Documents are written into a QString or, for files, straight into UTF-8 bytes: then a half of
// a surrogate pair becomes U+FFFD, as the UTF-8 encoder of text files makes it.
class TUtf8Writer
{
public:
    TUtf8Writer &operator+=(QLatin1StringView s)
    {
        char *p = Room(s.size());
        std::memcpy(p, s.data(), size_t(s.size()));
        FPos = p + s.size();
        return *this;
    }
    TUtf8Writer &operator+=(QChar c) { return *this += QStringView(&c, 1); }
    TUtf8Writer &operator+=(QStringView s)
    {
        const qsizetype n = s.size();
        const char16_t *u = s.utf16();
        auto *p = reinterpret_cast<unsigned char *>(Room(3 * n));
        for (qsizetype i = 0; i < n; ++i) {
            const char16_t c = u[i];
            if (c < 0x80) {
                *p++ = static_cast<unsigned char>(c);
            } else if (c < 0x800) {
                *p++ = static_cast<unsigned char>(0xC0 | (c >> 6));
                *p++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
            } else if (!QChar::isSurrogate(c)) {
                *p++ = static_cast<unsigned char>(0xE0 | (c >> 12));
                *p++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
                *p++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
            } else if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(u[i + 1])) {
                const char32_t code = QChar::surrogateToUcs4(c, u[++i]);
                *p++ = static_cast<unsigned char>(0xF0 | (code >> 18));
                *p++ = static_cast<unsigned char>(0x80 | ((code >> 12) & 0x3F));
                *p++ = static_cast<unsigned char>(0x80 | ((code >> 6) & 0x3F));
                *p++ = static_cast<unsigned char>(0x80 | (code & 0x3F));
            } else {
                *p++ = 0xEF;
                *p++ = 0xBF;
                *p++ = 0xBD;
            }
        }
        FPos = reinterpret_cast<char *>(p);
        return *this;
    }

    QByteArray Take()
    {
        FBytes.resize(FPos ? FPos - FBytes.constData() : 0);
        FPos = FEnd = nullptr;
        return std::move(FBytes);
    }

private:
    // Room for n more bytes at the end, which it returns.
    char *Room(qsizetype n)
    {
        if (FEnd - FPos < n) {
            const qsizetype used = FPos ? FPos - FBytes.constData() : 0;
            FBytes.resize(qMax(qMax<qsizetype>(64 * 1024, 2 * FBytes.size()), used + n));
            FPos = FBytes.data() + used;
            FEnd = FBytes.data() + FBytes.size();
        }
        return FPos;
    }

    QByteArray FBytes;
    char *FPos = nullptr;
    char *FEnd = nullptr;
};

template <typename Out>
static void appendReference(Out &out, char16_t code)
{
    char16_t buffer[8]; // "&#65535;"
    qsizetype first = 8;
    buffer[--first] = u';';
    unsigned value = code;
    do {
        buffer[--first] = char16_t(u'0' + value % 10);
        value /= 10;
    } while (value);
    buffer[--first] = u'#';
    buffer[--first] = u'&';
    out += QStringView(buffer + first, 8 - first);
}

// Blanks at the edge of a text are not left to the reader, which passes over blanks between
// markup.
static bool isEdgeBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

template <typename Out>
static void appendEdgeBlank(Out &out, QChar c)
{
    if (c == u' ')
        out += QLatin1StringView("&#160;");
    else
        appendReference(out, c.unicode());
}

// Blanks at the edges become references (a space "&#160;"), the five markup characters their
// named references, and characters a document cannot hold as they are numeric references; a
// line break stands as it is only as CR LF. With escapeBackslash a backslash is doubled, because
// the reader takes a backslash in an attribute value as the start of an escape.
template <typename Out>
static void appendEncoded(Out &out, QStringView text, bool escapeBackslash)
{
    const qsizetype n = text.size();
    qsizetype lead = 0;
    while (lead < n && isEdgeBlank(text[lead]))
        ++lead;
    qsizetype trail = n;
    while (trail > lead && isEdgeBlank(text[trail - 1]))
        --trail;
    for (qsizetype i = 0; i < lead; ++i)
        appendEdgeBlank(out, text[i]);
    qsizetype plain = lead; // start of the run not yet copied
    for (qsizetype i = lead; i < trail; ++i) {
        const char16_t c = text[i].unicode();
        if (c > u'>' && c != u'\\' && c < 0xD800)
            continue;
        QLatin1StringView reference;
        switch (c) {
        case u'"':
            reference = QLatin1StringView("&quot;");
            break;
        case u'&':
            reference = QLatin1StringView("&amp;");
            break;
        case u'\'':
            reference = QLatin1StringView("&apos;");
            break;
        case u'<':
            reference = QLatin1StringView("&lt;");
            break;
        case u'>':
            reference = QLatin1StringView("&gt;");
            break;
        case u'\\':
            if (!escapeBackslash)
                continue;
            reference = QLatin1StringView("\\\\");
            break;
        default:
            if ((c >= 0x20 && c < 0xD800) || c == u'\t' || (c > 0xDFFF && c < 0xFFFE))
                continue;
            // Within the edges a CR is never the last character.
            if (c == u'\r' && text[i + 1] == u'\n') {
                ++i;
                continue;
            }
            if (QChar::isHighSurrogate(c) && i + 1 < trail && text[i + 1].isLowSurrogate()) {
                ++i;
                continue;
            }
            break;
        }
        out += text.sliced(plain, i - plain);
        if (reference.isEmpty())
            appendReference(out, c);
        else
            out += reference;
        plain = i + 1;
    }
    out += text.sliced(plain, trail - plain);
    for (qsizetype i = trail; i < n; ++i)
        appendEdgeBlank(out, text[i]);
}

QString TXMLTag::EncodeXMLEntities(const QString &AString)
{
    QString out;
    out.reserve(AString.size());
    appendEncoded(out, AString, false);
    return out;
}

static QString decodeEntities(QStringView text)
{
    static const struct
    {
        QLatin1StringView Reference;
        char16_t Character;
    } kReferences[] = {
        {QLatin1StringView("&lt;"), u'<'},    {QLatin1StringView("&gt;"), u'>'},
        {QLatin1StringView("&amp;"), u'&'},   {QLatin1StringView("&quot;"), u'"'},
        {QLatin1StringView("&apos;"), u'\''}, {QLatin1StringView("&#160;"), u' '},
    };
    qsizetype amp = text.indexOf(u'&');
    if (amp < 0)
        return text.toString();
    QString out;
    out.reserve(text.size());
    qsizetype plain = 0;
    while (amp >= 0) {
        const QStringView rest = text.sliced(amp);
        for (const auto &r : kReferences) {
            if (rest.startsWith(r.Reference)) {
                out += text.sliced(plain, amp - plain);
                out += QChar(r.Character);
                plain = amp + r.Reference.size();
                break;
            }
        }
        if (plain <= amp && rest.size() > 3 && rest[1] == u'#') {
            // A numeric reference as the writer makes it: up to five decimal digits, no leading
            // zero.
            quint32 code = 0;
            qsizetype end = 2;
            while (end < rest.size() && end < 7 && rest[end] >= u'0' && rest[end] <= u'9')
                code = code * 10 + (rest[end++].unicode() - u'0');
            const bool written = end == 3 || (end > 3 && rest[2] != u'0');
            if (written && end < rest.size() && rest[end] == u';' && isReferencedCode(code)) {
                out += text.sliced(plain, amp - plain);
                out += QChar(char16_t(code));
                plain = amp + end + 1;
            }
        }
        amp = text.indexOf(u'&', qMax(plain, amp + 1));
    }
    out += text.sliced(plain);
    return out;
}

QString TXMLTag::DecodeXMLEntities(const QString &AString)
{
    return decodeEntities(AString);
}

// Writing

template <typename Out>
static void appendElement(Out &out, QString &indent, const TXMLTag *tag)
{
    const QString &name = tag->Name();
    const QString &ownText = tag->AsString();
    const THash &attributes = tag->Attributes();
    const TXMLTags &children = tag->Children;
    out += QLatin1StringView("\r\n");
    out += indent;
    out += u'<';
    out += name;
    const bool attributeLines = attributes.Count() > 4;
    for (const THash::THashElement &pair : attributes.Arr) {
        if (attributeLines) {
            out += QLatin1StringView("\r\n");
            out += indent;
            out += u'\t';
        } else {
            out += u' ';
        }
        out += pair.Key;
        out += QLatin1StringView(" = \"");
        appendEncoded(out, pair.Value, true);
        out += u'"';
    }
    if (children.isEmpty() && ownText.isEmpty()) {
        out += QLatin1StringView("/>");
        return;
    }
    out += u'>';
    const qsizetype gap = children.isEmpty() ? -1 : ownText.indexOf(QLatin1StringView("\r\n\r\n"));
    if (gap < 0) {
        appendEncoded(out, ownText, false);
    } else {
        // The reader takes the first empty line in the text of an element with children for a
        // single line break: one more line break there gives the text back.
        QString text = ownText;
        text.insert(gap, QLatin1StringView("\r\n"));
        appendEncoded(out, text, false);
    }
    if (!children.isEmpty()) {
        indent += u'\t';
        for (const TXMLTag *child : children)
            appendElement(out, indent, child);
        indent.chop(1);
        out += QLatin1StringView("\r\n");
        out += indent;
    }
    out += QLatin1StringView("</");
    out += name;
    out += u'>';
}

void TXMLTag::AppendXML(QString &out, QString &indent) const
{
    appendElement(out, indent, this);
}

QString TXMLTag::GenerateXML(const QString &ATab) const
{
    QString out;
    QString indent = ATab;
    AppendXML(out, indent);
    return out;
}

// Reading

const char *TXMLParseResult::Description() const
{
    switch (Status) {
    case xmlParseOk:
        return "No error";
    case xmlParseBadDeclaration:
        return "Malformed XML declaration";
    case xmlParseNoElement:
        return "Element expected";
    case xmlParseNoElementName:
        return "Element name expected after \"<\"";
    case xmlParseMarkupInStartTag:
        return "Unexpected \"<\" inside a start tag";
    case xmlParseMisplacedTagClose:
        return "Unexpected \"/>\" in element content";
    case xmlParseTooDeep:
        return "Elements nested too deeply";
    case xmlParseUnexpectedEnd:
        return "Unexpected end of text inside an element";
    case xmlParseBadName:
        return "Invalid element or attribute name";
    }
    return "Unknown error";
}

// A failure at `offset` of the text, with its line and column. Counting lines costs a pass over
// the text before the error, which is paid only when there is one.
static TXMLParseResult parseFailure(QStringView text, TXMLParseStatus status, qsizetype offset)
{
    TXMLParseResult result;
    result.Status = status;
    result.Offset = offset;
    result.Line = 1;
    qsizetype lineStart = 0;
    const qsizetype end = qMin(offset, text.size());
    for (qsizetype i = 0; i < end; ++i) {
        const QChar c = text[i];
        if (c == u'\n' || (c == u'\r' && (i + 1 == text.size() || text[i + 1] != u'\n'))) {
            ++result.Line;
            lineStart = i + 1;
        }
    }
    result.Column = int(offset - lineStart) + 1;
    return result;
}

// One shared copy of each text met while reading: a table with open addressing over a cheap hash,
// as the texts are short (names, flags, numbers) and looked up hundreds of thousands of times.
// The keys are views into the text read, which outlives the table.
class TSharedStrings
{
public:
    // The shared copy of `key`, or none.
    const QString *Find(QStringView key, size_t &slot) const
    {
        if (FSlots.empty())
            return (slot = 0, nullptr);
        const size_t mask = FSlots.size() - 1;
        const quint32 hash = Hash(key);
        for (slot = hash & mask;; slot = (slot + 1) & mask) {
            const TSlot &s = FSlots[slot];
            if (!s.Key.data())
                return nullptr;
            if (s.Hash == hash && s.Key.size() == key.size() &&
                (key.isEmpty() ||
                 std::memcmp(s.Key.data(), key.data(), size_t(key.size()) * 2) == 0))
                return &s.Value;
        }
    }

    // Adds the key that Find did not find, at the slot it gave.
    const QString &Add(QStringView key, size_t slot)
    {
        if (2 * (FCount + 1) > FSlots.size()) {
            Grow();
            Find(key, slot);
        }
        ++FCount;
        TSlot &s = FSlots[slot];
        s.Key = key.isNull() ? QStringView(u"", 0) : key;
        s.Hash = Hash(key);
        s.Value = key.toString();
        return s.Value;
    }

private:
    struct TSlot
    {
        QStringView Key;
        quint32 Hash = 0;
        QString Value;
    };

    static quint32 Hash(QStringView key)
    {
        quint32 h = 2166136261u;
        for (const QChar c : key)
            h = (h ^ c.unicode()) * 16777619u;
        return h;
    }

    void Grow()
    {
        std::vector<TSlot> old =
            std::exchange(FSlots, std::vector<TSlot>(qMax<size_t>(64, 2 * FSlots.size())));
        const size_t mask = FSlots.size() - 1;
        for (TSlot &s : old) {
            if (!s.Key.data())
                continue;
            size_t slot = s.Hash & mask;
            while (FSlots[slot].Key.data())
                slot = (slot + 1) & mask;
            FSlots[slot] = std::move(s);
        }
    }

    std::vector<TSlot> FSlots;
    size_t FCount = 0;
};

// The lenient reader of the system's documents. Positions are 0-based here.
class TXMLReader
{
public:
    explicit TXMLReader(QStringView text, qsizetype pos = 0)
        : FText(text)
        , FPos(pos)
    {}

    qsizetype Pos() const { return FPos; }
    void SetPos(qsizetype pos) { FPos = pos; }
    bool AtEnd() const { return FPos >= FText.size(); }

    static bool IsBlank(QChar c) { return c.unicode() <= 32; }
    static bool IsDelimiter(QChar c)
    {
        const char16_t u = c.unicode();
        return u == u'=' || u == u'<' || u == u'>' || u == u'?' || u == u'*' || u == u'/';
    }

    void SkipSpaces()
    {
        while (FPos < FText.size() && IsBlank(FText[FPos]))
            ++FPos;
    }

    // The look-ahead: skips blanks and tells what comes, without moving past it.
    TXMLMarker WhatNext()
    {
        SkipSpaces();
        if (AtEnd())
            return xmlEOF;
        const QChar c = FText[FPos];
        const QChar next = FPos + 1 < FText.size() ? FText[FPos + 1] : QChar();
        if (c == u'<')
            return next == u'/' ? xmlCloseTagLong : xmlOpenTag;
        if (c == u'>')
            return xmlCloseTag;
        if (c == u'/' && next == u'>')
            return xmlCloseTagShort;
        return xmlIdentifier;
    }

    // A token: a quoted text up to the same quote, or the next word after any blanks and
    // delimiters; entity-decoded.
    QString ParseString()
    {
        SkipSpaces();
        if (AtEnd())
            return QString();
        const QChar quote = FText[FPos];
        if (quote == u'"' || quote == u'\'') {
            qsizetype end = FText.indexOf(quote, FPos + 1);
            if (end < 0)
                end = FText.size();
            const QStringView token = FText.sliced(FPos + 1, end - FPos - 1);
            FPos = qMin(end + 1, FText.size());
            return Text(token);
        }
        return Text(ParseWord());
    }

    // A piece of the text, entity-decoded. Short texts recur (flags, numbers, colours,
    // alignments): the elements share one copy of each.
    QString Text(QStringView raw)
    {
        if (raw.size() > kSharedTextLength || raw.contains(u'&'))
            return decodeEntities(raw);
        size_t slot = 0;
        const QString *shared = FTexts.Find(raw, slot);
        return shared ? *shared : FTexts.Add(raw, slot);
    }

    // The same without a copy when there is nothing to decode; `decoded` holds the text
    // otherwise.
    QStringView ParseStringView(QString &decoded)
    {
        SkipSpaces();
        if (AtEnd())
            return {};
        QStringView token;
        const QChar quote = FText[FPos];
        if (quote == u'"' || quote == u'\'') {
            qsizetype end = FText.indexOf(quote, FPos + 1);
            if (end < 0)
                end = FText.size();
            token = FText.sliced(FPos + 1, end - FPos - 1);
            FPos = qMin(end + 1, FText.size());
        } else {
            token = ParseWord();
        }
        if (!token.contains(u'&'))
            return token;
        decoded = decodeEntities(token);
        return decoded;
    }

    // A name token as it stands, shared between elements; valid when it is an XML name. A
    // quoted token is never a name.
    QString ParseName(bool &valid)
    {
        valid = false;
        SkipSpaces();
        if (!AtEnd() && (FText[FPos] == u'"' || FText[FPos] == u'\''))
            return ParseString();
        const QStringView word = ParseWord();
        size_t slot = 0;
        const QString *shared = FNames.Find(word, slot);
        if (!shared) {
            if (!isXMLName(word))
                return word.toString();
            shared = &FNames.Add(word, slot);
        }
        valid = true;
        return *shared;
    }

    bool ParseElement(TXMLTag *tag);
    bool ParseAttribute(THash &attributes);

    // The first error met, or success.
    TXMLParseResult Result() const
    {
        return FStatus == xmlParseOk ? TXMLParseResult() : parseFailure(FText, FStatus, FErrorPos);
    }
    // Records the first error only: the elements around a failed one fail after it.
    bool Fail(TXMLParseStatus status, qsizetype pos)
    {
        if (FStatus == xmlParseOk) {
            FStatus = status;
            FErrorPos = pos;
        }
        return false;
    }
    TXMLParseStatus Status() const { return FStatus; }
    qsizetype ErrorPos() const { return FErrorPos; }

private:
    // The next word after any blanks and delimiters, up to a blank or a delimiter.
    QStringView ParseWord()
    {
        while (FPos < FText.size() && (IsBlank(FText[FPos]) || IsDelimiter(FText[FPos])))
            ++FPos;
        const qsizetype start = FPos;
        while (FPos < FText.size() && !IsBlank(FText[FPos]) && !IsDelimiter(FText[FPos]))
            ++FPos;
        return FText.sliced(start, FPos - start);
    }

    // Deeper documents are refused rather than read by a recursion without bound.
    static constexpr int kMaxDepth = 2000;

    void ParseCloseTag(TXMLTag *tag);
    static QString Unescape(const QString &value);

    QStringView FText;
    qsizetype FPos = 0;
    int FDepth = 0;
    TXMLParseStatus FStatus = xmlParseOk;
    qsizetype FErrorPos = 0;
    TSharedStrings FNames;
    static constexpr qsizetype kSharedTextLength = 8;
    TSharedStrings FTexts;
    std::vector<TXMLTag *> FChildren;
};

// A backslash followed by "n" is CR LF, by two hexadecimal digits the character of that code,
// by any other character that character; a final backslash stays.
QString TXMLReader::Unescape(const QString &value)
{
    if (!value.contains(u'\\'))
        return value;
    QString out;
    out.reserve(value.size());
    const qsizetype n = value.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = value[i];
        if (c != u'\\' || i + 1 == n) {
            out += c;
        } else if (value[i + 1] == u'n') {
            out += QLatin1StringView("\r\n");
            ++i;
        } else if (i + 2 < n && HexDigitValue(value[i + 1]) >= 0 &&
                   HexDigitValue(value[i + 2]) >= 0) {
            out += QChar(HexDigitValue(value[i + 1]) * 16 + HexDigitValue(value[i + 2]));
            i += 2;
        } else {
            out += value[i + 1];
            ++i;
        }
    }
    return out;
}

// A word without "=" after it is no attribute and is passed over, whatever it is.
bool TXMLReader::ParseAttribute(THash &attributes)
{
    SkipSpaces();
    const qsizetype namePos = FPos;
    bool valid = false;
    const QString name = ParseName(valid);
    SkipSpaces();
    if (!AtEnd() && FText[FPos] == u'=') {
        if (!valid)
            return Fail(xmlParseBadName, namePos);
        ++FPos;
        attributes.SetValue(name, Unescape(ParseString()));
    }
    return true;
}

// A closing tag of the element's own name (A-Z in any case) followed by ">" is passed over;
// one that names the element or an ancestor in another way is left for the enclosing element;
// any other name is passed over with the character after it.
void TXMLReader::ParseCloseTag(TXMLTag *tag)
{
    const qsizetype tagStart = FPos;
    FPos += 2;
    QString decoded;
    const QStringView name = ParseStringView(decoded);
    if (namesMatch(name, tag->Name())) {
        SkipSpaces();
        if (!AtEnd() && FText[FPos] == u'>') {
            ++FPos;
            return;
        }
    }
    for (const TXMLTag *t = tag; t; t = t->Parent()) {
        if (namesMatchAnyCase(name, t->Name())) {
            FPos = tagStart;
            return;
        }
    }
    if (!AtEnd())
        ++FPos;
}

bool TXMLReader::ParseElement(TXMLTag *tag)
{
    struct DepthGuard
    {
        int &Depth;
        explicit DepthGuard(int &depth)
            : Depth(++depth)
        {}
        ~DepthGuard() { --Depth; }
    } guard(FDepth);
    if (FDepth > kMaxDepth)
        return Fail(xmlParseTooDeep, FPos);

    tag->Clear();
    // The children are gathered on a stack shared by all elements and listed at the end (or at
    // an error) in one allocation, rather than in a list that grows with each.
    const size_t firstChild = FChildren.size();
    const auto listChildren = qScopeGuard([&] {
        if (FChildren.size() > firstChild) {
            tag->Children = TXMLTags(FChildren.begin() + qsizetype(firstChild), FChildren.end());
            FChildren.resize(firstChild);
        }
    });
    if (WhatNext() != xmlOpenTag)
        return Fail(xmlParseNoElement, FPos);
    ++FPos;
    if (WhatNext() != xmlIdentifier)
        return Fail(AtEnd() ? xmlParseUnexpectedEnd : xmlParseNoElementName, FPos);
    const qsizetype namePos = FPos;
    bool valid = false;
    QString name = ParseName(valid);
    if (!valid)
        return Fail(xmlParseBadName, namePos);
    tag->SetName(name);

    bool inContent = false;
    for (;;) {
        switch (WhatNext()) {
        case xmlOpenTag:
            if (!inContent)
                return Fail(xmlParseMarkupInStartTag, FPos);
            FChildren.push_back(new TXMLTag(tag));
            if (!ParseElement(FChildren.back()))
                return false;
            break;
        case xmlCloseTagShort:
            if (inContent)
                return Fail(xmlParseMisplacedTagClose, FPos);
            FPos += 2;
            return true;
        case xmlCloseTag:
            ++FPos;
            inContent = true;
            break;
        case xmlCloseTagLong:
            if (inContent)
                ParseCloseTag(tag);
            if (!tag->FText.isEmpty() && FChildren.size() > firstChild) {
                const qsizetype gap = tag->FText.indexOf(QLatin1StringView("\r\n\r\n"));
                if (gap >= 0)
                    tag->FText.replace(gap, 4, QLatin1StringView("\r\n"));
            }
            return true;
        case xmlEOF:
        case xmlunknown:
            return Fail(xmlParseUnexpectedEnd, FPos);
        case xmlIdentifier:
            if (!inContent) {
                const bool read = ParseAttribute(tag->EditAttributes());
                tag->DropEmptyAttributes();
                if (!read)
                    return false;
            } else {
                qsizetype end = FText.indexOf(u'<', FPos);
                if (end < 0)
                    end = FText.size();
                // Before a child the writer puts a line break and the child's indentation: that
                // is layout, not text (a text's own blanks at its edges are written as
                // references).
                qsizetype textEnd = end;
                if (end + 1 < FText.size() && FText[end + 1] != u'/') {
                    while (textEnd > FPos && IsBlank(FText[textEnd - 1]))
                        --textEnd;
                }
                tag->FText += Text(FText.sliced(FPos, textEnd - FPos));
                FPos = end;
            }
            break;
        }
    }
}

TXMLParseResult TXMLTag::ParseXML(const QString &AData)
{
    TXMLReader reader(AData);
    reader.ParseElement(this);
    return reader.Result();
}

TXMLParseResult TXMLTag::ParseXML(const QString &AData, int &APos)
{
    TXMLReader reader(AData, qBound<qsizetype>(0, qsizetype(APos) - 1, AData.size()));
    reader.ParseElement(this);
    APos = int(reader.Pos()) + 1;
    return reader.Result();
}

// TXMLParser

TXMLParser::TXMLParser(TXMLTag *AParent)
    : TXMLTag(AParent)
{}

// The first line that is not blank names the encoding when it holds "utf-8".
static TEncoding declaredEncoding(const QByteArray &bytes)
{
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = start;
        while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n')
            ++end;
        const QByteArray line = bytes.mid(start, end - start).trimmed();
        if (!line.isEmpty())
            return line.toLower().contains("utf-8") ? TEncoding::UTF8 : TEncoding::Auto;
        start = end + 1;
    }
    return TEncoding::Auto;
}

TXMLParser::TXMLParser(const QString &AXMLFileName, bool ASaveOnDestroy)
    : FXMLFileName(AXMLFileName)
{
    QString text;
    {
        // The bytes go before the parse, which needs the memory for the tree.
        const QByteArray bytes = ReadFileBytes(AXMLFileName);
        text = DecodeTextLines(bytes, declaredEncoding(bytes));
    }
    // A damaged file gives the document what could be read; a caller that must refuse such a
    // file reads the text with Parse itself.
    (void)Parse(text);
    FSaveOnDestroy = ASaveOnDestroy;
}

TXMLParser::TXMLParser(const QString &AXMLFileName, TEncoding Encoding, bool ASaveOnDestroy)
    : FXMLFileName(AXMLFileName)
{
    (void)Parse(ReadTextFileEnc(AXMLFileName, Encoding)); // as above
    FSaveOnDestroy = ASaveOnDestroy;
}

TXMLParser::~TXMLParser()
{
    if (FSaveOnDestroy)
        DoSave();
}

TXMLParseResult TXMLParser::Parse(const QString &AData)
{
    Clear();
    Header.Clear();
    TXMLReader reader(AData);
    reader.SkipSpaces();

    const qsizetype declaration = AData.indexOf(QLatin1StringView("<?"), reader.Pos());
    if (declaration >= 0) {
        const qsizetype end = AData.indexOf(QLatin1StringView("?>"), declaration + 2);
        const QStringView xml = QStringView(AData)
                                    .sliced(declaration + 2)
                                    .first(qMin<qsizetype>(4, AData.size() - declaration - 2));
        if (end < 0 || xml.size() < 4 || !namesMatch(xml.first(3), u"xml") || xml[3] != u' ')
            return parseFailure(AData, xmlParseBadDeclaration, declaration);
        const qsizetype first = declaration + 6;
        TXMLReader header(QStringView(AData).sliced(first, qMax<qsizetype>(0, end - first)));
        for (;;) {
            const TXMLMarker next = header.WhatNext();
            if (next == xmlEOF)
                break;
            if (next != xmlIdentifier)
                header.SetPos(header.Pos() + 1);
            else if (!header.ParseAttribute(Header))
                return parseFailure(AData, header.Status(), first + header.ErrorPos());
        }
        reader.SetPos(end + 2);
    }

    for (;;) {
        switch (reader.WhatNext()) {
        case xmlEOF:
            return {};
        case xmlOpenTag:
            if (!reader.ParseElement(AddChild(QString())))
                return reader.Result();
            break;
        case xmlIdentifier: {
            const QString word = reader.ParseString();
            if (!word.isEmpty()) {
                if (!FText.isEmpty())
                    FText += u' ';
                FText += word;
            }
            break;
        }
        case xmlCloseTag:
            reader.SetPos(reader.Pos() + 1);
            reader.ParseString();
            break;
        case xmlCloseTagShort:
        case xmlCloseTagLong:
        case xmlunknown:
            reader.SetPos(reader.Pos() + 2);
            reader.ParseString();
            break;
        }
    }
}

// Text outside the root element reads back as its words joined by single blanks (see Parse),
// entity-decoded. A text that is no such row of words is written as one quoted token, which
// reads back whole. Encoded, a word such as "<a>" cannot turn into markup.
template <typename Out>
static void appendStrayText(Out &out, QStringView text)
{
    const qsizetype n = text.size();
    bool words = true;
    for (qsizetype i = 0; i < n && words; ++i) {
        const QChar c = text[i];
        if (TXMLReader::IsBlank(c))
            words = c == u' ' && i > 0 && i + 1 < n && text[i + 1] != u' ';
        else // "<" and ">" are encoded
            words = !TXMLReader::IsDelimiter(c) || c == u'<' || c == u'>';
    }
    if (words) {
        appendEncoded(out, text, false);
    } else {
        out += u'"';
        appendEncoded(out, text, false);
        out += u'"';
    }
}

template <typename Out>
static void appendDocument(Out &out, TXMLParser &doc)
{
    doc.SetHeaderAttr(QStringLiteral("version"), QStringLiteral("1.0"));
    doc.SetHeaderAttr(QStringLiteral("encoding"), QStringLiteral("UTF-8"));
    out += QLatin1StringView("<?xml");
    for (const THash::THashElement &pair : std::as_const(doc.Header.Arr)) {
        out += u' ';
        out += pair.Key;
        out += QLatin1StringView("=\"");
        // The declaration ends at the first "?>": encoded, no value holds one.
        appendEncoded(out, pair.Value, true);
        out += u'"';
    }
    out += QLatin1StringView("?>\r\n");
    appendStrayText(out, doc.AsString());
    QString indent;
    for (const TXMLTag *child : std::as_const(doc.Children))
        appendElement(out, indent, child);
}

QString TXMLParser::Generate()
{
    QString out;
    appendDocument(out, *this);
    return out;
}

QByteArray TXMLParser::GenerateUTF8()
{
    TUtf8Writer out;
    appendDocument(out, *this);
    return out.Take();
}

bool TXMLParser::DoSave()
{
    if (FXMLFileName.isEmpty())
        return false;
    return WriteFileAtomically(FXMLFileName, GenerateUTF8());
}
