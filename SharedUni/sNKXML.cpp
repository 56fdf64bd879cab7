#include "SharedUni/sNKXML.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/sNKUtilsTextFile.h"

#include <QHash>
#include <QScopeGuard>

#include <sched.h>
#include <sys/mman.h>

#include <array>
#include <atomic>
#include <bit>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <new>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <type_traits>
#include <unordered_set>
#include <utility>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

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
    // The name's address is kept in the element, or in its attribute table when it has one.
    quintptr &slot =
        FName & kAttributed ? reinterpret_cast<TAttributed *>(FName & ~kFlags)->Name : FName;
    const quintptr document = slot & kDocument;
    const QString *shared = sharedName(AName);
    if (reinterpret_cast<quintptr>(shared) == (slot & ~kDocument))
        return;
    // AName may be this element's own copy.
    const quintptr name = shared ? reinterpret_cast<quintptr>(shared)
                                 : reinterpret_cast<quintptr>(new QString(AName)) | kOwnName;
    if (slot & kOwnName)
        delete reinterpret_cast<QString *>(slot & ~kFlags);
    slot = name | document;
}

// TXMLTag: attributes

constinit const THash TXMLTag::kNoAttributes;

void TXMLTag::SetAttr(const QString &AAttr, const QString &AValue)
{
    if (!(FName & kAttributed) && (AAttr.isEmpty() || AValue.isEmpty()))
        return;
    EditAttributes().SetValue(AAttr, AValue);
    DropEmptyAttributes();
}

// TXMLTag: memory
//
// Elements, and the attribute tables of those that have attributes, come from 64 KB pages that
// are never given back: a freed one goes onto a list of free ones for the next document. Each
// thread takes and frees them through its own list without a lock, and hands them on to the
// others in batches: a large document is read by several threads and freed by one, which would
// otherwise keep every slot of it to itself while the readers of the next one take new pages.
// Larger objects (documents, derived classes) go to the heap.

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
        --tCount;
        return slot;
    }

    static void Give(void *p)
    {
        auto *slot = static_cast<TFree *>(p);
        slot->Next = tFree;
        tFree = slot;
        if (++tCount >= kBatch)
            HandOver();
    }

private:
    struct TFree
    {
        TFree *Next;
    };
    struct TList
    {
        TFree *First;
        size_t Count;
    };

    struct THandover
    {
        bool Active = false;
        ~THandover()
        {
            if (tFree)
                HandOver();
        }
    };

    static constexpr size_t kPageSize = 64 * 1024;
    static constexpr size_t kBatch = 4096;

    // This thread's list goes to the shared lists.
    static void HandOver()
    {
        tHandover.Active = true;
        const std::lock_guard lock(gMutex);
        Lists().push_back({std::exchange(tFree, nullptr), std::exchange(tCount, 0)});
    }

    static void Refill()
    {
        tHandover.Active = true; // makes sure the thread hands its list on
        const std::lock_guard lock(gMutex);
        std::vector<TList> &lists = Lists();
        if (!lists.empty()) {
            tFree = lists.back().First;
            tCount = lists.back().Count;
            lists.pop_back();
            return;
        }
        auto *page = static_cast<char *>(::operator new(kPageSize));
        *reinterpret_cast<void **>(page) = gPages;
        gPages = page;
        TFree *list = nullptr;
        size_t count = 0;
        for (size_t at = kPageSize - kSlot; at >= kSlot; at -= kSlot, ++count) {
            auto *slot = reinterpret_cast<TFree *>(page + at);
            slot->Next = list;
            list = slot;
        }
        tFree = list;
        tCount = count;
    }

    // The lists handed on by threads, whole. Never freed: elements of static documents may be
    // freed after the statics of this unit.
    static std::vector<TList> &Lists()
    {
        static auto *lists = new std::vector<TList>;
        return *lists;
    }

    static inline std::mutex gMutex;
    static inline void *gPages = nullptr; // each page starts with the address of the one before
    static inline thread_local TFree *tFree = nullptr;
    static inline thread_local size_t tCount = 0;
    static inline thread_local THandover tHandover;
};

using TElementPool = TSlotPool<sizeof(TXMLTag), alignof(std::max_align_t)>;
// Blocks of an element's name and attribute table (TXMLTag::TAttributed).
using TAttributePool = TSlotPool<sizeof(quintptr) + sizeof(THash), alignof(THash)>;

} // namespace

// Under the address checker elements come from the heap, which it watches: a freed element
// that is still used is then reported, where a pooled slot would hide it.
#if defined(__SANITIZE_ADDRESS__)
#define ZANVO_HEAP_ELEMENTS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZANVO_HEAP_ELEMENTS 1
#endif
#endif

void *TXMLTag::operator new(size_t size)
{
#ifdef ZANVO_HEAP_ELEMENTS
    return ::operator new(size);
#else
    return size == sizeof(TXMLTag) ? TElementPool::Take() : ::operator new(size);
#endif
}

void TXMLTag::operator delete(void *p, size_t size)
{
    if (!p)
        return;
#ifndef ZANVO_HEAP_ELEMENTS
    if (size == sizeof(TXMLTag)) {
        TElementPool::Give(p);
        return;
    }
#endif
    ::operator delete(p, size);
}

// An element that gets attributes moves the address of its name into the table that holds
// them, and back when it loses them.
THash &TXMLTag::EditAttributes()
{
    static_assert(sizeof(TAttributed) == sizeof(quintptr) + sizeof(THash));
    if (!(FName & kAttributed)) {
        auto *block = new (TAttributePool::Take()) TAttributed{FName & ~kDocument, THash()};
        FName = reinterpret_cast<quintptr>(block) | kAttributed | (FName & kDocument);
    }
    return reinterpret_cast<TAttributed *>(FName & ~kFlags)->Attributes;
}

void TXMLTag::FreeAttributes()
{
    if (!(FName & kAttributed))
        return;
    auto *block = reinterpret_cast<TAttributed *>(FName & ~kFlags);
    const quintptr name = block->Name;
    block->~TAttributed();
    TAttributePool::Give(block);
    FName = name | (FName & kDocument);
}

// Also frees the attribute table, which holds the name of an element that has attributes.
void TXMLTag::FreeName()
{
    quintptr name = FName;
    if (name & kAttributed) {
        auto *block = reinterpret_cast<TAttributed *>(name & ~kFlags);
        name = block->Name;
        block->~TAttributed();
        TAttributePool::Give(block);
    }
    if (name & kOwnName)
        delete reinterpret_cast<QString *>(name & ~kFlags);
    FName = reinterpret_cast<quintptr>(&kNoName) | (FName & kDocument);
}

// TXMLTag: structure

TXMLTag::TXMLTag(TXMLTag *AParent)
    : FName(reinterpret_cast<quintptr>(&kNoName))
    , FParent(AParent)
{}

namespace {

struct TFreeListeners
{
    // Shared by the threads that free one large document together.
    std::shared_mutex Lock;
    std::vector<TXMLFreeListener *> List;
    std::atomic<bool> Any{false};
};

// Never destroyed: documents may still be freed while static objects are destroyed at exit.
TFreeListeners &FreeListeners()
{
    static auto *listeners = new TFreeListeners;
    return *listeners;
}

// The elements listeners watch, as a bit per hashed address: freeing an unwatched element costs
// one read of a word, without the listeners' lock, however many elements a document frees. A
// bit stays set when its element goes (the address may serve a watched element again); a freed
// element whose bit another element set costs a needless call, which listeners ignore; the bits
// go when the last listener does. 256K bits keep such calls rare for the few thousand handles a
// session hands out, and stay within a core's nearest cache while a document is freed.
constexpr int kWatchBits = 18;
std::atomic<quint64> WatchedWords[(size_t(1) << kWatchBits) / 64];

size_t WatchBit(const TXMLTag *element)
{
    return size_t((quint64(reinterpret_cast<quintptr>(element)) >> 3) * 0x9E3779B97F4A7C15ull >>
                  (64 - kWatchBits));
}

bool IsWatched(const TXMLTag *element)
{
    const size_t bit = WatchBit(element);
    return WatchedWords[bit / 64].load(std::memory_order_relaxed) & (quint64(1) << (bit % 64));
}

} // namespace

void TXMLTag::Watch(const TXMLTag *element)
{
    const size_t bit = WatchBit(element);
    WatchedWords[bit / 64].fetch_or(quint64(1) << (bit % 64), std::memory_order_relaxed);
}

void TXMLTag::Listen(TXMLFreeListener *listener)
{
    TFreeListeners &listeners = FreeListeners();
    const std::lock_guard lock(listeners.Lock);
    listeners.List.push_back(listener);
    listeners.Any.store(true, std::memory_order_release);
}

void TXMLTag::Unlisten(TXMLFreeListener *listener)
{
    TFreeListeners &listeners = FreeListeners();
    const std::lock_guard lock(listeners.Lock);
    std::erase(listeners.List, listener);
    listeners.Any.store(!listeners.List.empty(), std::memory_order_release);
    if (listeners.List.empty())
        for (std::atomic<quint64> &word : WatchedWords)
            if (word.load(std::memory_order_relaxed))
                word.store(0, std::memory_order_relaxed);
}

TXMLTag::~TXMLTag()
{
    if (TFreeListeners &listeners = FreeListeners();
        listeners.Any.load(std::memory_order_acquire) && IsWatched(this)) {
        const std::shared_lock lock(listeners.Lock);
        for (TXMLFreeListener *listener : listeners.List)
            listener->ElementFreed(this);
    }
    FreeChildren();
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
    if (FName & kAttributed)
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
    if (ATag && (ATag->FName & kDocument))
        delete static_cast<TXMLParser *>(ATag);
    else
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

// The ASCII characters that stand for themselves inside a text: all but the controls, the five
// markup characters and the backslash (which attribute values escape).
static constexpr bool isPlainAscii(char16_t c)
{
    return c >= 0x20 && c < 0x80 && c != u'"' && c != u'&' && c != u'\'' && c != u'<' &&
           c != u'>' && c != u'\\';
}

#ifdef __SSE2__
// The same test for 8 characters at once: two bits for each that passes, in order.
static inline quint32 plainAsciiMask(__m128i v)
{
    // Units from 0x8000 on compare as negative, so one signed range test covers them.
    const __m128i inRange = _mm_and_si128(_mm_cmpgt_epi16(v, _mm_set1_epi16(0x1F)),
                                          _mm_cmplt_epi16(v, _mm_set1_epi16(0x80)));
    // '&' and '\'' differ in the lowest bit only, '<' and '>' in the second.
    __m128i special = _mm_cmpeq_epi16(v, _mm_set1_epi16('"'));
    special = _mm_or_si128(special, _mm_cmpeq_epi16(v, _mm_set1_epi16('\\')));
    special = _mm_or_si128(
        special, _mm_cmpeq_epi16(_mm_or_si128(v, _mm_set1_epi16(1)), _mm_set1_epi16('\'')));
    special = _mm_or_si128(
        special, _mm_cmpeq_epi16(_mm_or_si128(v, _mm_set1_epi16(2)), _mm_set1_epi16('>')));
    return quint32(_mm_movemask_epi8(_mm_andnot_si128(special, inRange)));
}

// Two bits for each of 8 characters that is ASCII.
static inline quint32 asciiMask(__m128i v)
{
    const __m128i high = _mm_and_si128(v, _mm_set1_epi16(qint16(0xFF80)));
    return quint32(_mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_setzero_si128())));
}
#endif

// Documents are written into a QString or, for files, straight into UTF-8 bytes: then a half of
// a surrogate pair becomes U+FFFD, as the UTF-8 encoder of text files makes it. The bytes either
// collect in one array or, with a sink, go to it a buffer at a time, so that a save never holds
// the whole text next to the tree.
class TWriteAhead;

class TUtf8Writer
{
public:
    TUtf8Writer() = default;
    TUtf8Writer(const std::function<bool(QByteArrayView)> &sink, qsizetype bufferSize)
        : FSink(&sink)
    {
        FBytes.resize(qMax<qsizetype>(bufferSize, 64));
        FPos = FBytes.data();
        FEnd = FPos + FBytes.size();
    }
    ~TUtf8Writer()
    {
        if (!FWorker.joinable())
            return;
        {
            const std::lock_guard lock(FMutex);
            FStop = true;
        }
        FWake.notify_all();
        FWorker.join();
    }
    TUtf8Writer(const TUtf8Writer &) = delete;
    TUtf8Writer &operator=(const TUtf8Writer &) = delete;

    TUtf8Writer &operator+=(QLatin1StringView s)
    {
        char *p = Room(s.size());
        std::memcpy(p, s.data(), size_t(s.size()));
        FPos = p + s.size();
        return *this;
    }
    TUtf8Writer &operator+=(QChar c)
    {
        if (c.unicode() >= 0x80)
            return *this += QStringView(&c, 1);
        char *p = Room(1);
        *p = char(c.unicode());
        FPos = p + 1;
        return *this;
    }
    TUtf8Writer &operator+=(QStringView s)
    {
        const char16_t *u = s.utf16();
        const char16_t *const end = u + s.size();
        while (u < end) {
            char *p = Room(kBlock);
#ifdef __SSE2__
            if (end - u >= 8) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(u));
                _mm_storel_epi64(reinterpret_cast<__m128i *>(p), _mm_packus_epi16(v, v));
                const int run = std::countr_one(asciiMask(v)) / 2;
                p += run;
                u += run;
                if (run < 8)
                    p = PutChar(p, u, end);
                FPos = p;
                continue;
            }
#endif
            const char16_t *const stop = u + qMin<qsizetype>(8, end - u);
            while (u < stop)
                p = PutChar(p, u, end);
            FPos = p;
        }
        return *this;
    }

    // A text's inside, between the blanks at its edges, with references where the text needs
    // them (see appendEncoded), in one pass.
    void AppendInside(QStringView text, bool escapeBackslash)
    {
        const char16_t *u = text.utf16();
        const char16_t *const end = u + text.size();
        while (u < end) {
            char *p = Room(kBlock);
#ifdef __SSE2__
            // Most of a text is runs of ASCII that need nothing: 16 characters are stored at once
            // and kept up to the first one that needs more.
            if (end - u >= 16) {
                const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(u));
                const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(u + 8));
                _mm_storeu_si128(reinterpret_cast<__m128i *>(p), _mm_packus_epi16(a, b));
                const quint32 plain = plainAsciiMask(a) | (plainAsciiMask(b) << 16);
                const int run = std::countr_one(plain) / 2;
                p += run;
                u += run;
                if (run < 16)
                    p = PutInside(p, u, end, escapeBackslash);
                FPos = p;
                continue;
            }
#endif
            // Up to 8 characters one by one, each of at most 8 bytes ("&#65535;").
            const char16_t *const stop = u + qMin<qsizetype>(8, end - u);
            while (u < stop)
                p = PutInside(p, u, end, escapeBackslash);
            FPos = p;
        }
    }

    // A line break and the indentation of the next line, which in a document is TABs only.
    void AppendLineBreak(qsizetype depth)
    {
        static constexpr char kLine[] = "\r\n\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t"
                                        "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t";
        constexpr qsizetype kTabs = sizeof(kLine) - 3;
        *this += QLatin1StringView(kLine, 2 + qMin(depth, kTabs));
        for (depth -= kTabs; depth > 0; depth -= kTabs)
            *this += QLatin1StringView(kLine + 2, qMin(depth, kTabs));
    }

    // Bytes that are UTF-8 already, such as the text of a subtree written ahead.
    void AppendBytes(QByteArrayView bytes)
    {
        const char *data = bytes.data();
        for (qsizetype left = bytes.size(); left > 0;) {
            if (FEnd - FPos < kBlock)
                Room(kBlock);
            const qsizetype step = qMin(left, qsizetype(FEnd - FPos));
            std::memcpy(FPos, data, size_t(step));
            FPos += step;
            data += step;
            left -= step;
        }
    }

    // Subtrees that other threads write ahead take the place of writing them here.
    void SetAhead(TWriteAhead *ahead)
    {
        FAhead = ahead;
    }
    bool WrittenAhead(const TXMLTag *tag);

    // The bytes collected so far; Restart collects anew in the same memory.
    QByteArrayView Collected() const
    {
        return {FBytes.constData(), Used()};
    }
    void Restart()
    {
        FPos = FPos ? FBytes.data() : nullptr;
    }

    QByteArray Take()
    {
        FBytes.resize(FPos ? Used() : 0);
        FPos = FEnd = nullptr;
        return std::move(FBytes);
    }

    // Hands the rest to the sink; false when the sink refused any of the bytes.
    bool Finish()
    {
        WaitForSink();
        const qsizetype used = Used();
        if (used > 0 && FSinkOk)
            FSinkOk = (*FSink)(QByteArrayView(FBytes.constData(), used));
        return FSinkOk;
    }

private:
    // Room that any step of the loops above needs at most: 16 characters of ASCII or 8 of at
    // most 8 bytes.
    static constexpr qsizetype kBlock = 64;
    // Smaller buffers go to the sink in place: handing them to another thread costs more than
    // their writing.
    static constexpr qsizetype kThreadedBuffer = 64 * 1024;

    qsizetype Used() const
    {
        return FPos ? FPos - FBytes.constData() : 0;
    }

    // Room for n more bytes at the end, which it returns.
    char *Room(qsizetype n)
    {
        if (FEnd - FPos < n) [[unlikely]] {
            if (FSink)
                Flush();
            if (FEnd - FPos < n)
                Grow(n);
        }
        return FPos;
    }

    void Grow(qsizetype n)
    {
        const qsizetype used = Used();
        FBytes.resize(qMax(qMax<qsizetype>(64 * 1024, 2 * FBytes.size()), used + n));
        FPos = FBytes.data() + used;
        FEnd = FBytes.data() + FBytes.size();
    }

    // The sink takes each full buffer on a second thread while the next one fills, so that a
    // file's writing costs the generation no time; the pieces still reach it one at a time, in
    // order. After the sink refused bytes the rest is dropped: the save has failed anyway.
    void Flush()
    {
        WaitForSink();
        const qsizetype used = Used();
        if (used > 0 && FSinkOk && FBytes.size() < kThreadedBuffer) {
            FSinkOk = (*FSink)(QByteArrayView(FBytes.constData(), used));
        } else if (used > 0 && FSinkOk) {
            std::swap(FBytes, FSpare);
            if (FBytes.size() != FSpare.size())
                FBytes.resize(FSpare.size());
            if (!FWorker.joinable())
                FWorker = std::thread([this] { RunSink(); });
            {
                const std::lock_guard lock(FMutex);
                FHandedOver = used;
            }
            FWake.notify_all();
        }
        FPos = FBytes.data();
        FEnd = FPos + FBytes.size();
    }

    void WaitForSink()
    {
        if (!FWorker.joinable())
            return;
        std::unique_lock lock(FMutex);
        FWake.wait(lock, [this] { return FHandedOver == 0; });
        if (!FWorkerOk)
            FSinkOk = false;
    }

    void RunSink()
    {
        std::unique_lock lock(FMutex);
        for (;;) {
            FWake.wait(lock, [this] { return FHandedOver > 0 || FStop; });
            if (FHandedOver == 0)
                return;
            lock.unlock();
            const bool ok = (*FSink)(QByteArrayView(FSpare.constData(), FHandedOver));
            lock.lock();
            FWorkerOk = FWorkerOk && ok;
            FHandedOver = 0;
            FWake.notify_all();
        }
    }

    // One character (two for a surrogate pair) in UTF-8.
    static char *PutChar(char *out, const char16_t *&u, const char16_t *end)
    {
        auto *p = reinterpret_cast<unsigned char *>(out);
        const char16_t c = *u++;
        if (c < 0x80) {
            *p++ = static_cast<unsigned char>(c);
        } else if (c < 0x800) {
            *p++ = static_cast<unsigned char>(0xC0 | (c >> 6));
            *p++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
        } else if (!QChar::isSurrogate(c)) {
            *p++ = static_cast<unsigned char>(0xE0 | (c >> 12));
            *p++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
            *p++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
        } else if (QChar::isHighSurrogate(c) && u < end && QChar::isLowSurrogate(*u)) {
            const char32_t code = QChar::surrogateToUcs4(c, *u++);
            *p++ = static_cast<unsigned char>(0xF0 | (code >> 18));
            *p++ = static_cast<unsigned char>(0x80 | ((code >> 12) & 0x3F));
            *p++ = static_cast<unsigned char>(0x80 | ((code >> 6) & 0x3F));
            *p++ = static_cast<unsigned char>(0x80 | (code & 0x3F));
        } else {
            *p++ = 0xEF;
            *p++ = 0xBF;
            *p++ = 0xBD;
        }
        return reinterpret_cast<char *>(p);
    }

    // One character of a text's inside (two for CR LF or a surrogate pair), as it stands or as
    // a reference.
    static char *PutInside(char *p, const char16_t *&u, const char16_t *end, bool escapeBackslash)
    {
        const char16_t c = *u;
        if (isPlainAscii(c)) {
            *p++ = char(c);
            ++u;
            return p;
        }
        QLatin1StringView named;
        switch (c) {
        case u'"':
        case u'&':
        case u'\'':
        case u'<':
        case u'>':
            named = MarkupCharReference(c);
            break;
        case u'\\':
            named = escapeBackslash ? QLatin1StringView("\\\\") : QLatin1StringView("\\");
            break;
        case u'\t':
            named = QLatin1StringView("\t");
            break;
        case u'\r':
            // A line break stands as it is only as CR LF; within the edges a CR is never the last
            // character.
            if (u + 1 < end && u[1] == u'\n') {
                named = QLatin1StringView("\r\n");
                ++u;
            }
            break;
        default:
            if (c >= 0x80 && c < 0xFFFE &&
                (!QChar::isSurrogate(c) ||
                 (QChar::isHighSurrogate(c) && u + 1 < end && QChar::isLowSurrogate(u[1]))))
                return PutChar(p, u, end);
            break;
        }
        ++u;
        if (named.isEmpty())
            return PutReference(p, c);
        std::memcpy(p, named.data(), size_t(named.size()));
        return p + named.size();
    }

    static char *PutReference(char *p, char16_t code)
    {
        char digits[5];
        int count = 0;
        unsigned value = code;
        do {
            digits[count++] = char('0' + value % 10);
            value /= 10;
        } while (value);
        *p++ = '&';
        *p++ = '#';
        while (count)
            *p++ = digits[--count];
        *p++ = ';';
        return p;
    }

    QByteArray FBytes;
    char *FPos = nullptr;
    char *FEnd = nullptr;
    TWriteAhead *FAhead = nullptr;
    const std::function<bool(QByteArrayView)> *FSink = nullptr;
    bool FSinkOk = true;
    QByteArray FSpare; // the buffer the sink is taking
    std::thread FWorker;
    std::mutex FMutex;
    std::condition_variable FWake;
    qsizetype FHandedOver = 0; // the bytes of FSpare the sink has still to take
    bool FWorkerOk = true;
    bool FStop = false;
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

// A text with the blanks at its edges as references (see isEdgeBlank) and its inside given to
// appendInside.
template <typename Out, typename Inside>
static void appendWithEdgeBlanks(Out &out, QStringView text, Inside &&appendInside)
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
    appendInside(text.sliced(lead, trail - lead));
    for (qsizetype i = trail; i < n; ++i)
        appendEdgeBlank(out, text[i]);
}

// Blanks at the edges become references (a space "&#160;"), the five markup characters their
// named references, and characters a document cannot hold as they are numeric references; a
// line break stands as it is only as CR LF. With escapeBackslash a backslash is doubled, because
// the reader takes a backslash in an attribute value as the start of an escape.
template <typename Out>
static void appendEncoded(Out &out, QStringView text, bool escapeBackslash)
{
    appendWithEdgeBlanks(out, text, [&](QStringView inside) {
        const qsizetype trail = inside.size();
        qsizetype plain = 0; // start of the run not yet copied
        for (qsizetype i = 0; i < trail; ++i) {
            const char16_t c = inside[i].unicode();
            if (c > u'>' && c != u'\\' && c < 0xD800)
                continue;
            QLatin1StringView reference;
            switch (c) {
            case u'"':
            case u'&':
            case u'\'':
            case u'<':
            case u'>':
                reference = MarkupCharReference(c);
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
                if (c == u'\r' && inside[i + 1] == u'\n') {
                    ++i;
                    continue;
                }
                if (QChar::isHighSurrogate(c) && i + 1 < trail && inside[i + 1].isLowSurrogate()) {
                    ++i;
                    continue;
                }
                break;
            }
            out += inside.sliced(plain, i - plain);
            if (reference.isEmpty())
                appendReference(out, c);
            else
                out += reference;
            plain = i + 1;
        }
        out += inside.sliced(plain, trail - plain);
    });
}

// The same straight into UTF-8, where the inside of the text is encoded in the same pass.
static void appendEncoded(TUtf8Writer &out, QStringView text, bool escapeBackslash)
{
    appendWithEdgeBlanks(out, text,
                         [&](QStringView inside) { out.AppendInside(inside, escapeBackslash); });
}

QString TXMLTag::EncodeXMLEntities(const QString &AString)
{
    QString out;
    out.reserve(AString.size());
    appendEncoded(out, AString, false);
    return out;
}

// The reference at the start of `rest` (which starts with "&") as the writer makes them: the
// five markup characters, "&#160;" for a space at an edge, and a numeric reference of up to five
// decimal digits without leading zero for a character a document cannot hold. Its length, 0 for
// none.
static qsizetype referenceAt(QStringView rest, char16_t &character)
{
    const qsizetype n = rest.size();
    const auto is = [&](QLatin1StringView reference, char16_t c) {
        if (!rest.startsWith(reference))
            return false;
        character = c;
        return true;
    };
    if (n < 4)
        return 0;
    switch (rest[1].unicode()) {
    case u'l':
        return is(QLatin1StringView("&lt;"), u'<') ? 4 : 0;
    case u'g':
        return is(QLatin1StringView("&gt;"), u'>') ? 4 : 0;
    case u'a':
        return is(QLatin1StringView("&amp;"), u'&')     ? 5
               : is(QLatin1StringView("&apos;"), u'\'') ? 6
                                                        : 0;
    case u'q':
        return is(QLatin1StringView("&quot;"), u'"') ? 6 : 0;
    case u'#':
        break;
    default:
        return 0;
    }
    if (is(QLatin1StringView("&#160;"), u' '))
        return 6;
    quint32 code = 0;
    qsizetype end = 2;
    while (end < n && end < 7 && rest[end] >= u'0' && rest[end] <= u'9')
        code = code * 10 + (rest[end++].unicode() - u'0');
    const bool written = end == 3 || (end > 3 && rest[2] != u'0');
    if (!written || end >= n || rest[end] != u';' || !isReferencedCode(code))
        return 0;
    character = char16_t(code);
    return end + 1;
}

// Writes the text with its references decoded to `out`, which has room for the whole text (a
// reference is never shorter than its character); returns the length written.
static qsizetype decodeEntitiesInto(QStringView text, char16_t *out)
{
    char16_t *o = out;
    qsizetype plain = 0;
    for (qsizetype amp = text.indexOf(u'&'); amp >= 0; amp = text.indexOf(u'&', plain)) {
        char16_t character = 0;
        const qsizetype length = referenceAt(text.sliced(amp), character);
        const qsizetype next = length ? amp + length : amp + 1;
        const qsizetype run = length ? amp - plain : next - plain;
        if (run > 0) // an empty run may have no memory behind it at all
            std::memcpy(o, text.utf16() + plain, size_t(run) * sizeof(char16_t));
        o += run;
        if (length)
            *o++ = character;
        plain = next;
    }
    const qsizetype rest = text.size() - plain;
    if (rest > 0) // a text that failed to convert is empty and null, and so is its buffer
        std::memcpy(o, text.utf16() + plain, size_t(rest) * sizeof(char16_t));
    return o + rest - out;
}

static QString decodeEntities(QStringView text)
{
    if (!text.contains(u'&'))
        return text.toString();
    QString out(text.size(), Qt::Uninitialized);
    out.truncate(decodeEntitiesInto(text, reinterpret_cast<char16_t *>(out.data())));
    return out;
}

QString TXMLTag::DecodeXMLEntities(const QString &AString)
{
    return decodeEntities(AString);
}

// Writing

template <typename Out>
static void appendLineBreak(Out &out, const QString &indent)
{
    out += QLatin1StringView("\r\n");
    out += indent;
}

// UTF-8 documents are written whole (appendDocument), so their indentation is TABs only.
static void appendLineBreak(TUtf8Writer &out, const QString &indent)
{
    out.AppendLineBreak(indent.size());
}

template <typename Out>
static void appendElement(Out &out, QString &indent, const TXMLTag *tag)
{
    const QString &name = tag->Name();
    const QString &ownText = tag->AsString();
    const THash &attributes = tag->Attributes();
    const TXMLTags &children = tag->Children;
    appendLineBreak(out, indent);
    out += u'<';
    out += name;
    const bool attributeLines = attributes.Count() > 4;
    for (const THash::THashElement &pair : attributes.Arr) {
        if (attributeLines) {
            appendLineBreak(out, indent);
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
        // Writing is bound by the latency of reaching elements and their texts, which lie
        // scattered over the heap: fetch the element after next, and the parts of the next one.
        const qsizetype count = children.size();
        for (qsizetype i = 0; i < count; ++i) {
            if (i + 2 < count)
                __builtin_prefetch(children[i + 2]);
            if (i + 1 < count) {
                const TXMLTag *next = children[i + 1];
                __builtin_prefetch(next->AsString().constData());
                __builtin_prefetch(next->Attributes().Arr.constData());
                __builtin_prefetch(next->Children.constData());
            }
            if constexpr (std::is_same_v<Out, TUtf8Writer>) {
                if (out.WrittenAhead(children[i]))
                    continue;
            }
            appendElement(out, indent, children[i]);
        }
        indent.chop(1);
        appendLineBreak(out, indent);
    }
    out += QLatin1StringView("</");
    out += name;
    out += u'>';
}

// Writing a large document in parallel: the subtrees at the first level below the root that has
// enough of them are written by other threads into buffers, a few ahead of the writer of the
// document, which puts each buffer in the subtree's place. The bytes are those of writing in one
// pass; only the memory of the buffers in flight is held at once.
class TWriteAhead
{
public:
    explicit TWriteAhead(const TXMLTag &doc);
    ~TWriteAhead();
    TWriteAhead(const TWriteAhead &) = delete;
    TWriteAhead &operator=(const TWriteAhead &) = delete;

    bool IsNext(const TXMLTag *tag) const
    {
        return FNext < FJobs.size() && FJobs[FNext].Tag == tag;
    }
    // The next subtree's bytes; false when they could not be written, and the writer of the
    // document writes the subtree itself.
    bool TakeNext(QByteArray &bytes);

private:
    struct TJob
    {
        const TXMLTag *Tag = nullptr;
        int Depth = 0;
        QByteArray Bytes;
        bool Done = false;
        bool Failed = false;
    };

    void Work();

    std::vector<TJob> FJobs;
    size_t FNext = 0;  // the next job to be put in place
    size_t FClaim = 0; // the next job to be written
    size_t FWindow = 0;
    bool FStop = false;
    std::mutex FMutex;
    std::condition_variable FWake;
    std::vector<std::thread> FWorkers;
};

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

// The characters that structure a document, which the writer heeds too, and the reader's access
// to the parts of an element it fills.
class TXMLReader
{
public:
    static constexpr bool IsBlank(QChar c) { return c.unicode() <= 32; }
    static constexpr bool IsDelimiter(QChar c)
    {
        const char16_t u = c.unicode();
        return u == u'=' || u == u'<' || u == u'>' || u == u'?' || u == u'*' || u == u'/';
    }

    static THash &EditAttributes(TXMLTag *tag) { return tag->EditAttributes(); }
    static QString &Text(TXMLTag *tag) { return tag->FText; }
    static void SetParent(TXMLTag *tag, TXMLTag *parent) { tag->FParent = parent; }
};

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

// The reader takes a text in one of two forms: the UTF-16 units of a decoded text, or the UTF-8
// bytes of a file, which spare a whole decoded copy of a large document. Every character its
// rules look at (markup, quotes, blanks, "&") is ASCII and stands for itself in both forms, so
// both read the same structure; only the pieces taken as texts are converted.

struct TUtf16Units
{
    using Char = char16_t;

    static qsizetype Find(const Char *data, qsizetype size, qsizetype from, char c)
    {
        return QStringView(data, size).indexOf(QChar(char16_t(c)), from);
    }
    static qsizetype Find(const Char *data, qsizetype size, qsizetype from, const char (&pair)[3])
    {
        return QStringView(data, size).indexOf(QLatin1StringView(pair, 2), from);
    }
};

// UTF-8 bytes. Every byte beyond ASCII is part of a piece that the reader converts, where it is
// checked; bytes that are no UTF-8 leave the text to the decoded form.
struct TUtf8Units
{
    using Char = unsigned char;

    static qsizetype Find(const Char *data, qsizetype size, qsizetype from, char c)
    {
        if (from >= size)
            return -1;
        const void *found = std::memchr(data + from, c, size_t(size - from));
        return found ? static_cast<const Char *>(found) - data : -1;
    }
    static qsizetype Find(const Char *data, qsizetype size, qsizetype from, const char (&pair)[3])
    {
        for (qsizetype at = Find(data, size, from, pair[0]); at >= 0;
             at = Find(data, size, at + 1, pair[0])) {
            if (at + 1 < size && data[at + 1] == Char(pair[1]))
                return at;
        }
        return -1;
    }
    // The piece as a text, its line breaks made CR LF as in a text read from a file; false for
    // bytes that are no UTF-8.
    static bool Decode(const Char *data, qsizetype size, QString &text)
    {
        return DecodeUTF8Lines(QByteArrayView(data, size), text);
    }
};

// Memory for a reader's tables: large blocks are mapped from the system and given back when freed.
// Taken from the heap they would be left there as free space when the reading ends, in the heap
// of each thread that read a part of a large document.
template <typename T>
struct TReaderAllocator
{
    using value_type = T;
    static constexpr size_t kMapped = 64 * 1024;

    TReaderAllocator() = default;
    template <typename U>
    TReaderAllocator(const TReaderAllocator<U> &)
    {}

    T *allocate(size_t n)
    {
        const size_t bytes = n * sizeof(T);
        if (bytes < kMapped)
            return static_cast<T *>(::operator new(bytes));
        void *p =
            ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED)
            throw std::bad_alloc();
        return static_cast<T *>(p);
    }
    void deallocate(T *p, size_t n)
    {
        const size_t bytes = n * sizeof(T);
        if (bytes < kMapped)
            ::operator delete(p);
        else
            ::munmap(p, bytes);
    }
    template <typename U>
    bool operator==(const TReaderAllocator<U> &) const
    {
        return true;
    }
};

// One shared copy of each text met while reading: a table with open addressing over a cheap hash,
// as the texts are short (names, flags, numbers) and looked up hundreds of thousands of times.
// The keys are pieces of the text read, which outlives the table.
template <typename Char>
class TSharedStrings
{
public:
    // The shared copy of the key, or none; with the key's hash, for Add.
    const QString *Find(const Char *key, qsizetype size, quint32 &hash, size_t &slot) const
    {
        hash = Hash(key, size);
        if (FSlots.empty())
            return (slot = 0, nullptr);
        const size_t mask = FSlots.size() - 1;
        for (slot = hash & mask;; slot = (slot + 1) & mask) {
            const TSlot &s = FSlots[slot];
            if (!s.Key)
                return nullptr;
            if (s.Hash == hash && s.Size == size &&
                (size == 0 || std::memcmp(s.Key, key, size_t(size) * sizeof(Char)) == 0))
                return &s.Value;
        }
    }

    // Adds the key that Find did not find, at the slot and with the hash it gave, with its text.
    const QString &Add(const Char *key, qsizetype size, quint32 hash, size_t slot, QString value)
    {
        if (2 * (FCount + 1) > FSlots.size()) {
            Grow();
            Find(key, size, hash, slot);
        }
        ++FCount;
        static const Char kEmpty[1] = {};
        TSlot &s = FSlots[slot];
        s.Key = key ? key : kEmpty;
        s.Size = size;
        s.Hash = hash;
        s.Value = std::move(value);
        return s.Value;
    }

private:
    static quint32 Hash(const Char *key, qsizetype size)
    {
        quint32 h = 2166136261u;
        for (qsizetype i = 0; i < size; ++i)
            h = (h ^ key[i]) * 16777619u;
        return h;
    }

    struct TSlot
    {
        const Char *Key = nullptr;
        qsizetype Size = 0;
        quint32 Hash = 0;
        QString Value;
    };

    void Grow()
    {
        auto old = std::exchange(FSlots, std::vector<TSlot, TReaderAllocator<TSlot>>(
                                             qMax<size_t>(64, 2 * FSlots.size())));
        const size_t mask = FSlots.size() - 1;
        for (TSlot &s : old) {
            if (!s.Key)
                continue;
            size_t slot = s.Hash & mask;
            while (FSlots[slot].Key)
                slot = (slot + 1) & mask;
            FSlots[slot] = std::move(s);
        }
    }

    std::vector<TSlot, TReaderAllocator<TSlot>> FSlots;
    size_t FCount = 0;
};

// Where a word ends: a blank (any control character or space) or a delimiter.
static constexpr std::array<bool, 128> kWordEnds = [] {
    std::array<bool, 128> ends{};
    for (unsigned c = 0; c < 128; ++c)
        ends[c] = TXMLReader::IsBlank(QChar(c)) || TXMLReader::IsDelimiter(QChar(c));
    return ends;
}();

// The lenient reader of the system's documents over a text of either form. Positions are 0-based
// and count the text's own units.
template <typename Units>
class TXMLUnitReader
{
public:
    using Char = typename Units::Char;

    TXMLUnitReader(const Char *data, qsizetype size, qsizetype pos = 0)
        : FData(data)
        , FSize(size)
        , FPos(pos)
        , FGivenBack(pos)
        , FGiveBackAt(sizeof(Char) == 1 ? pos + kGiveBackStep
                                        : std::numeric_limits<qsizetype>::max())
    {}

    qsizetype Pos() const { return FPos; }
    void SetPos(qsizetype pos) { FPos = pos; }
    bool AtEnd() const { return FPos >= FSize; }

    void SkipSpaces()
    {
        while (FPos < FSize && FData[FPos] <= 32)
            ++FPos;
    }

    // The look-ahead: skips blanks and tells what comes, without moving past it.
    TXMLMarker WhatNext()
    {
        SkipSpaces();
        if (AtEnd())
            return xmlEOF;
        const unsigned c = FData[FPos];
        const unsigned next = FPos + 1 < FSize ? unsigned(FData[FPos + 1]) : 0;
        if (c == '<')
            return next == '/' ? xmlCloseTagLong : xmlOpenTag;
        if (c == '>')
            return xmlCloseTag;
        if (c == '/' && next == '>')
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
        const TPiece token = ParseToken();
        return Text(token.Start, token.Size);
    }

    // A piece of the text, entity-decoded. Short texts recur (flags, numbers, colours,
    // alignments): the elements share one copy of each.
    QString Text(qsizetype start, qsizetype size)
    {
        const Char *raw = FData + start;
        const bool references = size > 0 && Units::Find(raw, size, 0, '&') >= 0;
        if (references) {
            // Decoded aside and then copied, the text takes only the memory it needs: its
            // references make the raw text up to a third longer in the site's rich texts.
            const QStringView view = View(raw, size);
            FDecoded.resize(size_t(view.size()));
            return QString(reinterpret_cast<const QChar *>(FDecoded.data()),
                           decodeEntitiesInto(view, FDecoded.data()));
        }
        if (size > kSharedTextLength)
            return ToText(raw, size);
        size_t slot = 0;
        quint32 hash = 0;
        const QString *shared = FTexts.Find(raw, size, hash, slot);
        if (shared)
            return *shared;
        // A text is shared from the second time it is met: texts met once (such as the
        // uids of elements) would fill the table for nothing.
        quint32 &seen = FSeenTexts[hash % FSeenTexts.size()];
        if (seen != hash) {
            seen = hash;
            return ToText(raw, size);
        }
        return FTexts.Add(raw, size, hash, slot, ToText(raw, size));
    }

    // A name token as it stands, shared between elements; valid when it is an XML name. A
    // quoted token is never a name.
    QString ParseName(bool &valid)
    {
        valid = false;
        SkipSpaces();
        if (!AtEnd() && (FData[FPos] == '"' || FData[FPos] == '\''))
            return ParseString();
        const TPiece word = ParseWord();
        const Char *raw = FData + word.Start;
        size_t slot = 0;
        quint32 hash = 0;
        const QString *shared = FNames.Find(raw, word.Size, hash, slot);
        if (!shared) {
            QString name = ToText(raw, word.Size);
            if (!isXMLName(name))
                return name;
            shared = &FNames.Add(raw, word.Size, hash, slot, std::move(name));
        }
        valid = true;
        return *shared;
    }

    // A piece as a text of its own.
    QString ToText(const Char *raw, qsizetype size)
    {
        if constexpr (std::is_same_v<Char, char16_t>) {
            return QStringView(raw, size).toString();
        } else {
            QString text;
            if (!Units::Decode(raw, size, text))
                return NotUTF8(raw);
            // The bytes were room enough; a text beyond ASCII needs less of it.
            if (text.capacity() - text.size() > text.size() / 4 + 16)
                text.squeeze();
            return text;
        }
    }
    // A piece as a text to be read at once, valid until the next one.
    QStringView View(const Char *raw, qsizetype size)
    {
        if constexpr (std::is_same_v<Char, char16_t>) {
            return {raw, size};
        } else {
            if (!Units::Decode(raw, size, FConverted)) {
                NotUTF8(raw);
                return {};
            }
            return FConverted;
        }
    }
    // Bytes that are no UTF-8 end the reading of the UTF-8 form as a failure: its caller then
    // reads the text decoded the general way.
    QString NotUTF8(const Char *raw)
    {
        Fail(xmlParseUnexpectedEnd, raw - FData);
        FPos = FSize;
        return QString();
    }

    bool ParseElement(TXMLTag *tag);
    bool ParseAttribute(THash &attributes);
    // Frees the child just read when it failed before it had a name: as "</>" it would write a
    // document that reads back without it.
    void dropNameless()
    {
        if (FChildren.back()->Name().isEmpty()) {
            delete FChildren.back();
            FChildren.pop_back();
        }
    }
    // The attributes of the start tag just read go to the element in a list of their size.
    void StoreAttributes(TXMLTag *tag)
    {
        if (FAttributes.Empty())
            return;
        TXMLReader::EditAttributes(tag).Arr =
            THash::THashElementArr(FAttributes.Arr.cbegin(), FAttributes.Arr.cend());
        FAttributes.Clear();
    }
    static TXMLParseResult ParseDocument(TXMLParser &doc, const Char *data, qsizetype size);

    // A run of sibling elements read ahead by another thread, from Start up to the first
    // sibling at StopAt or beyond (or to whatever is no element).
    struct TChunk
    {
        qsizetype Start = 0;
        qsizetype StopAt = 0;
        qsizetype End = 0;
        int Deepest = 0;
        bool Usable = false;
        std::vector<TXMLTag *> Forest;
        std::atomic<bool> Abandon{false};
        std::thread Thread;
    };
    class TChunks;

    // The first error met, or success.
    TXMLParseResult Result() const
    {
        return FStatus == xmlParseOk ? TXMLParseResult() : Failure(FStatus, FErrorPos);
    }
    // A failure at a position of this text. Only a decoded text counts lines and columns: the
    // caller of the UTF-8 form reads a text that fails again as decoded, where they count.
    TXMLParseResult Failure(TXMLParseStatus status, qsizetype pos) const
    {
        if constexpr (std::is_same_v<Char, char16_t>) {
            return parseFailure(QStringView(FData, FSize), status, pos);
        } else {
            TXMLParseResult result;
            result.Status = status;
            result.Offset = pos;
            return result;
        }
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
    struct TPiece
    {
        qsizetype Start = 0;
        qsizetype Size = 0;
    };

    static bool EndsWord(unsigned c) { return c < 128 && kWordEnds[c]; }

    // The next word after any blanks and delimiters, up to a blank or a delimiter.
    TPiece ParseWord()
    {
        while (FPos < FSize && EndsWord(FData[FPos]))
            ++FPos;
        const qsizetype start = FPos;
        while (FPos < FSize && !EndsWord(FData[FPos]))
            ++FPos;
        return {start, FPos - start};
    }

    // A quoted text or a word, not at the end.
    TPiece ParseToken()
    {
        const Char quote = FData[FPos];
        if (quote != '"' && quote != '\'')
            return ParseWord();
        qsizetype end = Units::Find(FData, FSize, FPos + 1, char(quote));
        if (end < 0)
            end = FSize;
        const TPiece token{FPos + 1, end - FPos - 1};
        FPos = qMin(end + 1, FSize);
        return token;
    }

    // Deeper documents are refused rather than read by a recursion without bound.
    static constexpr int kMaxDepth = 2000;

    void ParseCloseTag(TXMLTag *tag);
    bool AdoptChunk(TXMLTag *tag);
    void ReadChunk(TChunk &chunk);

    const Char *FData;
    qsizetype FSize;
    qsizetype FPos = 0;
    int FDepth = 0;
    TXMLParseStatus FStatus = xmlParseOk;
    qsizetype FErrorPos = 0;
    TSharedStrings<Char> FNames;
    static constexpr qsizetype kSharedTextLength = 8;
    TSharedStrings<Char> FTexts;
    std::array<quint32, 4096> FSeenTexts{};
    std::vector<TXMLTag *> FChildren;
    THash FAttributes;
    // Pieces converted only to be read again.
    QString FConverted;
    std::vector<char16_t> FDecoded;

    // Reading ahead. The reader of the whole text takes the chunks in order as it comes to
    // their start; a reader of a chunk records what would make its elements read differently
    // in their place: a closing tag that is not the element's own, and the depth reached.
    TChunk *const *FChunkAt = nullptr;
    TChunk *const *FChunkEnd = nullptr;
    const std::atomic<bool> *FAbandon = nullptr;
    bool FIrregular = false;
    int FDeepest = 0;

    // The bytes of a file are given back by the reader that passed them: only it knows which
    // pages it is done with. Each give-back flushes the processors' address caches, which costs
    // most when other programs keep them busy: a reader alone gives back every few MB; readers
    // of chunks, which would hold as many steps between them, every 128 KB.
    static constexpr qsizetype kGiveBackStep = qsizetype(4) << 20;
    static constexpr qsizetype kSharedGiveBackStep = qsizetype(128) << 10;
    qsizetype FGiveBackStep = kGiveBackStep;
    qsizetype FGivenBack = 0;
    qsizetype FGiveBackAt = 0;
    void GiveBackPassed()
    {
        GiveBackPagesRead(FData + FGivenBack, FData + FPos);
        FGivenBack = FPos;
        FGiveBackAt = FPos + FGiveBackStep;
    }
    void ShareReading()
    {
        if (FGiveBackAt == std::numeric_limits<qsizetype>::max())
            return;
        FGiveBackStep = kSharedGiveBackStep;
        FGiveBackAt = qMin(FGiveBackAt, FPos + FGiveBackStep);
    }
};

// A backslash followed by "n" is CR LF, by two hexadecimal digits the character of that code,
// by any other character that character; a final backslash stays.
static QString unescapeValue(const QString &value)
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
template <typename Units>
bool TXMLUnitReader<Units>::ParseAttribute(THash &attributes)
{
    SkipSpaces();
    const qsizetype namePos = FPos;
    bool valid = false;
    const QString name = ParseName(valid);
    SkipSpaces();
    if (!AtEnd() && FData[FPos] == '=') {
        if (!valid)
            return Fail(xmlParseBadName, namePos);
        ++FPos;
        attributes.SetValue(name, unescapeValue(ParseString()));
    }
    return true;
}

// A closing tag of the element's own name (A-Z in any case) followed by ">" is passed over;
// one that names the element or an ancestor in another way is left for the enclosing element;
// any other name is passed over with the character after it.
template <typename Units>
void TXMLUnitReader<Units>::ParseCloseTag(TXMLTag *tag)
{
    const qsizetype tagStart = FPos;
    FPos += 2;
    SkipSpaces();
    QStringView name;
    if (!AtEnd()) {
        const TPiece token = ParseToken();
        const Char *raw = FData + token.Start;
        name = View(raw, token.Size);
        if (Units::Find(raw, token.Size, 0, '&') >= 0) {
            FConverted = decodeEntities(name);
            name = FConverted;
        }
    }
    if (namesMatch(name, tag->Name())) {
        SkipSpaces();
        if (!AtEnd() && FData[FPos] == '>') {
            ++FPos;
            return;
        }
    }
    // What follows depends on the ancestors, which a chunk read ahead does not have.
    FIrregular = true;
    for (const TXMLTag *t = tag; t; t = t->Parent()) {
        if (namesMatchAnyCase(name, t->Name())) {
            FPos = tagStart;
            return;
        }
    }
    if (AtEnd())
        return;
    // One UTF-16 unit is passed over, which the UTF-8 form cannot do within a character beyond
    // ASCII: it leaves such a text to the decoded form.
    if constexpr (!std::is_same_v<Char, char16_t>) {
        if (FData[FPos] >= 0x80) {
            Fail(xmlParseUnexpectedEnd, FPos);
            FPos = FSize;
            return;
        }
    }
    ++FPos;
}

template <typename Units>
bool TXMLUnitReader<Units>::ParseElement(TXMLTag *tag)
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
    FDeepest = std::max(FDeepest, FDepth);
    if (FAbandon && FAbandon->load(std::memory_order_relaxed))
        return Fail(xmlParseUnexpectedEnd, FPos);
    if (FPos >= FGiveBackAt)
        GiveBackPassed();

    tag->Clear();
    // The children are gathered on a stack shared by all elements and listed at the end (or at
    // an error) in one allocation, rather than in a list that grows with each.
    const size_t firstChild = FChildren.size();
    const auto listChildren = qScopeGuard([&] {
        StoreAttributes(tag);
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

    QString &text = TXMLReader::Text(tag);
    bool inContent = false;
    for (;;) {
        switch (WhatNext()) {
        case xmlOpenTag:
            if (!inContent)
                return Fail(xmlParseMarkupInStartTag, FPos);
            if (FChunkAt != FChunkEnd && FPos >= (*FChunkAt)->Start && AdoptChunk(tag))
                break;
            FChildren.push_back(new TXMLTag(tag));
            if (!ParseElement(FChildren.back())) {
                dropNameless();
                return false;
            }
            break;
        case xmlCloseTagShort:
            if (inContent)
                return Fail(xmlParseMisplacedTagClose, FPos);
            FPos += 2;
            return true;
        case xmlCloseTag:
            ++FPos;
            if (!inContent)
                StoreAttributes(tag);
            inContent = true;
            break;
        case xmlCloseTagLong:
            if (inContent)
                ParseCloseTag(tag);
            if (!text.isEmpty() && FChildren.size() > firstChild) {
                const qsizetype gap = text.indexOf(QLatin1StringView("\r\n\r\n"));
                if (gap >= 0)
                    text.replace(gap, 4, QLatin1StringView("\r\n"));
            }
            return true;
        case xmlEOF:
        case xmlunknown:
            return Fail(xmlParseUnexpectedEnd, FPos);
        case xmlIdentifier:
            if (!inContent) {
                if (!ParseAttribute(FAttributes))
                    return false;
            } else {
                qsizetype end = Units::Find(FData, FSize, FPos, '<');
                if (end < 0)
                    end = FSize;
                // Before a child the writer puts a line break and the child's indentation: that
                // is layout, not text (a text's own blanks at its edges are written as
                // references).
                qsizetype textEnd = end;
                if (end + 1 < FSize && FData[end + 1] != '/') {
                    while (textEnd > FPos && FData[textEnd - 1] <= 32)
                        --textEnd;
                }
                text += Text(FPos, textEnd - FPos);
                FPos = end;
            }
            break;
        }
    }
}

// Reading a large document in parallel.
//
// The text is cut at element starts spread over it, each preferably on a line of its own at the
// shallowest indentation that recurs nearby (for the writer's layout: siblings such as pages).
// Another thread reads the sibling elements from each cut on. The reader of the whole text reads
// from the start as ever; where it comes to the start of a chunk as the next child of an element
// it takes the chunk's elements in place of reading them, and goes on after them. It reads for
// itself whatever no chunk covers, and every chunk it passes over or that was read differently
// than it would be in its place; so the tree, the result and the place of an error are always
// those of reading the text in one pass.

static std::atomic<int> gReadThreads{0};
static std::atomic<qsizetype> gReadBytesPerThread{qsizetype(1) << 20};

// The processors this thread may run on: fewer than the machine has under taskset or a cpuset,
// and threads beyond them only take turns.
static int usableProcessors()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof(set), &set) == 0)
        return qMax(1, CPU_COUNT(&set));
    return int(qMax(1u, std::thread::hardware_concurrency()));
}

// How many threads share the reading (and freeing) of a text of that many bytes.
static int readThreadsFor(qsizetype bytes)
{
    const int threads = gReadThreads.load() > 0 ? gReadThreads.load() : qMin(usableProcessors(), 8);
    return int(qMax<qsizetype>(1, qMin<qsizetype>(threads, bytes / gReadBytesPerThread.load())));
}

int TXMLParser::ReadThreadsFor(qsizetype Bytes)
{
    return readThreadsFor(Bytes);
}

template <typename Units>
class TXMLUnitReader<Units>::TChunks
{
public:
    TChunks(TXMLUnitReader &reader, qsizetype from)
    {
        const qsizetype length = reader.FSize - from;
        const int parts = readThreadsFor(length * qsizetype(sizeof(Char)));
        if (parts < 2)
            return;
        std::vector<qsizetype> starts;
        for (int k = 1; k < parts; ++k) {
            const qsizetype target = from + length / parts * k;
            const qsizetype cut = CutNear(reader.FData, reader.FSize, target,
                                          qMin<qsizetype>(length / parts / 2, 256 * 1024));
            if (cut > (starts.empty() ? from : starts.back()))
                starts.push_back(cut);
        }
        for (size_t k = 0; k < starts.size(); ++k) {
            auto chunk = std::make_unique<TChunk>();
            chunk->Start = starts[k];
            chunk->StopAt = k + 1 < starts.size() ? starts[k + 1] : reader.FSize;
            FChunks.push_back(std::move(chunk));
        }
        FList.reserve(FChunks.size());
        reader.ShareReading();
        try {
            for (auto &chunk : FChunks) {
                TChunk *c = chunk.get();
                c->Thread = std::thread([&reader, c] { reader.ReadChunk(*c); });
                FList.push_back(c);
            }
        } catch (const std::system_error &) {
            // No thread to be had: the chunks started so far are read all the same.
        }
        reader.FChunkAt = FList.data();
        reader.FChunkEnd = FList.data() + FList.size();
        FReader = &reader;
    }

    // Waits for the chunks still being read and frees what was not taken.
    ~TChunks()
    {
        if (!FReader)
            return;
        FReader->FChunkAt = FReader->FChunkEnd = nullptr;
        for (TChunk *c : FList)
            c->Abandon = true;
        for (TChunk *c : FList) {
            if (c->Thread.joinable())
                c->Thread.join();
            for (TXMLTag *tag : c->Forest)
                delete tag;
        }
    }

    TChunks(const TChunks &) = delete;
    TChunks &operator=(const TChunks &) = delete;

private:
    // The start of an element on a line of its own within `window` units after `target`: at the
    // smallest indentation met twice there, else at the smallest met; -1 for none.
    static qsizetype CutNear(const Char *data, qsizetype size, qsizetype target, qsizetype window)
    {
        constexpr int kDepths = 64;
        std::array<qsizetype, kDepths> first;
        std::array<int, kDepths> count{};
        const qsizetype end = qMin(size - 2, target + window);
        for (qsizetype at = Units::Find(data, end, target, '\n'); at >= 0;
             at = Units::Find(data, end, at + 1, '\n')) {
            qsizetype p = at + 1;
            while (p < end && data[p] == '\t' && p - at <= kDepths)
                ++p;
            const int depth = int(p - at - 1);
            if (p < end && depth < kDepths && data[p] == '<') {
                const unsigned next = data[p + 1];
                if (next > 32 && next != '/' && next != '?' && next != '!' && count[depth]++ == 0)
                    first[depth] = p;
            }
        }
        for (int depth = 0; depth < kDepths; ++depth) {
            if (count[depth] >= 2)
                return first[depth];
        }
        for (int depth = 0; depth < kDepths; ++depth) {
            if (count[depth] >= 1)
                return first[depth];
        }
        return -1;
    }

    TXMLUnitReader *FReader = nullptr;
    std::vector<std::unique_ptr<TChunk>> FChunks;
    std::vector<TChunk *> FList;
};

template <typename Units>
void TXMLUnitReader<Units>::ReadChunk(TChunk &chunk)
{
    TXMLUnitReader reader(FData, FSize, chunk.Start);
    reader.ShareReading();
    reader.FAbandon = &chunk.Abandon;
    try {
        while (reader.WhatNext() == xmlOpenTag && reader.Pos() < chunk.StopAt) {
            chunk.Forest.push_back(new TXMLTag());
            if (!reader.ParseElement(chunk.Forest.back()))
                return;
        }
    } catch (...) {
        return; // read again in place, where the failure counts
    }
    chunk.End = reader.Pos();
    chunk.Deepest = reader.FDeepest;
    chunk.Usable = !reader.FIrregular && reader.Status() == xmlParseOk;
}

// Takes the chunk that starts here as the next children of `tag`, when it was read as it would
// be here; false leaves the reading to this reader.
template <typename Units>
bool TXMLUnitReader<Units>::AdoptChunk(TXMLTag *tag)
{
    while (FChunkAt != FChunkEnd && (*FChunkAt)->Start < FPos)
        (*FChunkAt++)->Abandon = true;
    if (FChunkAt == FChunkEnd || (*FChunkAt)->Start != FPos)
        return false;
    TChunk &chunk = **FChunkAt++;
    if (chunk.Thread.joinable())
        chunk.Thread.join();
    if (!chunk.Usable || FDepth + chunk.Deepest > kMaxDepth)
        return false;
    for (TXMLTag *child : chunk.Forest) {
        TXMLReader::SetParent(child, tag);
        FChildren.push_back(child);
    }
    chunk.Forest.clear();
    FPos = chunk.End;
    return true;
}

template <typename Units>
TXMLParseResult TXMLUnitReader<Units>::ParseDocument(TXMLParser &doc, const Char *data,
                                                     qsizetype size)
{
    doc.Clear();
    doc.Header.Clear();
    TXMLUnitReader reader(data, size);
    reader.SkipSpaces();

    const qsizetype declaration = Units::Find(data, size, reader.Pos(), "<?");
    if constexpr (!std::is_same_v<Char, char16_t>) {
        // What stands before the declaration is passed over unread, and checked here.
        if (declaration > 0 && !IsStrictUTF8(QByteArrayView(data, declaration)))
            return reader.Failure(xmlParseBadDeclaration, 0);
    }
    if (declaration >= 0) {
        const qsizetype end = Units::Find(data, size, declaration + 2, "?>");
        const Char *xml = data + declaration + 2;
        // "xml" in any case of A-Z, then a blank.
        const auto isXml = [&] {
            return size - declaration - 2 >= 4 && (unsigned(xml[0]) | 0x20) == 'x' &&
                   (unsigned(xml[1]) | 0x20) == 'm' && (unsigned(xml[2]) | 0x20) == 'l' &&
                   xml[3] == ' ';
        };
        if (end < 0 || !isXml())
            return reader.Failure(xmlParseBadDeclaration, declaration);
        const qsizetype first = declaration + 6;
        TXMLUnitReader header(data + first, qMax<qsizetype>(0, end - first));
        for (;;) {
            const TXMLMarker next = header.WhatNext();
            if (next == xmlEOF)
                break;
            if (next != xmlIdentifier)
                header.SetPos(header.Pos() + 1);
            else if (!header.ParseAttribute(doc.Header))
                return reader.Failure(header.Status(), first + header.ErrorPos());
        }
        if (header.Status() != xmlParseOk)
            return reader.Failure(header.Status(), first + header.ErrorPos());
        reader.SetPos(end + 2);
    }

    const TChunks chunks(reader, reader.Pos());
    QString &strayText = TXMLReader::Text(&doc);
    for (;;) {
        switch (reader.WhatNext()) {
        case xmlEOF:
            return reader.Result();
        case xmlOpenTag: {
            TXMLTag *element = doc.AddChild(QString());
            if (!reader.ParseElement(element)) {
                // An element that failed before its name would be written as "</>", which
                // reads back as nothing: the document would change with each save.
                if (element->Name().isEmpty())
                    TXMLTag::Remove(element);
                return reader.Result();
            }
            break;
        }
        case xmlIdentifier: {
            const QString word = reader.ParseString();
            if (!word.isEmpty()) {
                if (!strayText.isEmpty())
                    strayText += u' ';
                strayText += word;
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

using TXMLTextReader = TXMLUnitReader<TUtf16Units>;

TXMLParseResult TXMLTag::ParseXML(const QString &AData)
{
    TXMLTextReader reader(QStringView(AData).utf16(), AData.size());
    reader.ParseElement(this);
    return reader.Result();
}

TXMLParseResult TXMLTag::ParseXML(const QString &AData, int &APos)
{
    TXMLTextReader reader(QStringView(AData).utf16(), AData.size(),
                          qBound<qsizetype>(0, qsizetype(APos) - 1, AData.size()));
    reader.ParseElement(this);
    APos = int(reader.Pos()) + 1;
    return reader.Result();
}

// TXMLParser

TXMLParser::TXMLParser(TXMLTag *AParent)
    : TXMLTag(AParent)
{
    FName |= kDocument;
}

// The first line that is not blank names the encoding when it holds "utf-8" in any case.
static TEncoding declaredEncoding(QByteArrayView bytes)
{
    const char *data = bytes.data();
    const qsizetype size = bytes.size();
    const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; };
    const auto toLower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; };
    qsizetype start = 0;
    while (start < size) {
        qsizetype end = start;
        bool blank = true;
        for (; end < size && data[end] != '\r' && data[end] != '\n'; ++end)
            blank = blank && isBlank(data[end]);
        if (!blank) {
            static constexpr char kName[] = "utf-8";
            for (qsizetype at = start; at + 5 <= end; ++at) {
                qsizetype k = 0;
                while (k < 5 && toLower(data[at + k]) == kName[k])
                    ++k;
                if (k == 5)
                    return TEncoding::UTF8;
            }
            return TEncoding::Auto;
        }
        start = end + 1;
    }
    return TEncoding::Auto;
}

QString DecodeXMLBytes(QByteArrayView bytes, TEncoding encoding, TUTF8Damage *damage)
{
    if (damage)
        *damage = TUTF8Damage();
    if (encoding == TEncoding::Auto)
        encoding = declaredEncoding(bytes);
    qsizetype markLength = 0;
    const TEncoding marked = DetectByteOrderMark(bytes, &markLength);
    // Only a text that says nothing is guessed at: one stray byte in a document that says it is
    // UTF-8 must not turn all its other characters into those of another code page.
    if (encoding != TEncoding::UTF8 && !(encoding == TEncoding::Auto && marked == TEncoding::UTF8))
        return DecodeTextLines(bytes, encoding);
    const QByteArrayView utf8 = marked == TEncoding::UTF8 ? bytes.sliced(markLength) : bytes;
    QString text;
    if (DecodeUTF8Lines(utf8, text)) {
        if (text.endsWith(QLatin1StringView("\r\n")))
            text.chop(2);
        return text;
    }
    return NormalizeLineBreaks(DecodeUTF8Replacing(utf8, damage));
}

// The bytes as DecodeXMLBytes decodes them, parsed. UTF-8, as the program writes its
// documents, is parsed as it stands; any other encoding, and a text that fails (whose error
// place counts in the decoded text), is decoded first.
static TXMLParseResult parseBytesAs(TXMLParser &doc, QByteArrayView bytes, TEncoding encoding,
                                    TUTF8Damage &damage)
{
    damage = TUTF8Damage();
    qsizetype markLength = 0;
    const TEncoding marked = DetectByteOrderMark(bytes, &markLength);
    const TEncoding used = encoding != TEncoding::Auto ? encoding
                           : marked != TEncoding::Auto ? marked
                                                       : TEncoding::UTF8;
    const QByteArrayView utf8 = marked == TEncoding::UTF8 ? bytes.sliced(markLength) : bytes;
    if (used == TEncoding::UTF8) {
        // A text read from a file ends without the line break after its last line.
        qsizetype size = utf8.size();
        if (size > 0 && utf8[size - 1] == '\n')
            --size;
        if (size > 0 && utf8[size - 1] == '\r')
            --size;
        const auto *data = reinterpret_cast<const unsigned char *>(utf8.data());
        const TXMLParseResult result = TXMLUnitReader<TUtf8Units>::ParseDocument(doc, data, size);
        if (result)
            return result;
    }
    TUTF8Damage found;
    const TXMLParseResult result = doc.Parse(DecodeXMLBytes(bytes, encoding, &found));
    damage = found;
    return result;
}

TXMLParser::TXMLParser(const QString &AXMLFileName, bool ASaveOnDestroy)
    : FXMLFileName(AXMLFileName)
{
    FName |= kDocument;
    // A damaged file gives the document what could be read; a caller that must refuse such a
    // file reads the text with Parse itself.
    const TFileBytes file(AXMLFileName);
    file.ReadReleasing([&] { (void)ParseBytes(file.Bytes()); });
    FSaveOnDestroy = ASaveOnDestroy;
}

TXMLParser::TXMLParser(const QString &AXMLFileName, TEncoding Encoding, bool ASaveOnDestroy)
    : FXMLFileName(AXMLFileName)
{
    FName |= kDocument;
    const TFileBytes file(AXMLFileName);
    file.ReadReleasing([&] {
        (void)parseBytesAs(*this, file.Bytes(), Encoding, FDecodeDamage); // as above
    });
    FReadBytes = file.Bytes().size();
    FSaveOnDestroy = ASaveOnDestroy;
}

TXMLParser::~TXMLParser()
{
    if (FSaveOnDestroy)
        DoSave();
    FreeElements();
}

// A large document read by several threads is freed by as many: freeing is bound by fetching
// the elements and texts from memory, and one thread freeing texts that others allocated pays for
// it. The elements near the root are taken apart here; the subtrees below them, in runs of
// document order (close to the parts the readers read), are freed by the threads.
void TXMLParser::FreeElements()
{
    const int parts = readThreadsFor(FReadBytes);
    FReadBytes = 0;
    if (parts < 2 || Children.isEmpty()) {
        Clear();
        return;
    }
    // Down from the root, level by level, until there are subtrees enough to share out; an
    // element without children is freed with the subtrees.
    std::vector<TXMLTag *> upper{this};
    std::vector<TXMLTag *> subtrees(Children.cbegin(), Children.cend());
    for (int level = 0; level < 8 && subtrees.size() < size_t(parts) * 16; ++level) {
        std::vector<TXMLTag *> next;
        for (TXMLTag *tag : subtrees) {
            if (tag->Children.isEmpty()) {
                next.push_back(tag);
            } else {
                upper.push_back(tag);
                next.insert(next.end(), tag->Children.cbegin(), tag->Children.cend());
            }
        }
        subtrees = std::move(next);
    }
    // No subtree looks for its parent, whose list of children goes as a whole below.
    for (TXMLTag *tag : subtrees)
        tag->FParent = nullptr;
    const auto freeRun = [&subtrees, parts](int part) {
        const size_t n = subtrees.size();
        for (size_t i = n * size_t(part) / size_t(parts); i < n * size_t(part + 1) / size_t(parts);
             ++i)
            delete subtrees[i];
    };
    std::vector<std::thread> helpers;
    int part = 1;
    try {
        for (; part < parts; ++part)
            helpers.emplace_back(freeRun, part);
    } catch (const std::system_error &) {
        // Without another thread this one frees the rest.
    }
    freeRun(0);
    for (; part < parts; ++part)
        freeRun(part);
    for (std::thread &helper : helpers)
        helper.join();
    for (TXMLTag *tag : upper) {
        tag->Children.clear();
        tag->FParent = nullptr;
    }
    for (size_t i = upper.size(); i-- > 1;)
        delete upper[i];
    Clear();
}

void TXMLParser::SetReadThreads(int Threads, qsizetype BytesPerThread)
{
    gReadThreads = qMax(0, Threads);
    gReadBytesPerThread = qMax<qsizetype>(1, BytesPerThread);
}

TXMLParseResult TXMLParser::Parse(const QString &AData)
{
    FreeElements();
    FReadBytes = AData.size() * qsizetype(sizeof(QChar));
    FDecodeDamage = TUTF8Damage();
    return TXMLTextReader::ParseDocument(*this, QStringView(AData).utf16(), AData.size());
}

TXMLParseResult TXMLParser::ParseBytes(QByteArrayView bytes, TEncoding encoding)
{
    FreeElements();
    FReadBytes = bytes.size();
    TUTF8Damage damage;
    const TXMLParseResult result = parseBytesAs(
        *this, bytes, encoding == TEncoding::Auto ? declaredEncoding(bytes) : encoding, damage);
    FDecodeDamage = damage;
    return result;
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
    for (const TXMLTag *child : std::as_const(doc.Children)) {
        if constexpr (std::is_same_v<Out, TUtf8Writer>) {
            if (out.WrittenAhead(child))
                continue;
        }
        appendElement(out, indent, child);
    }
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

TWriteAhead::TWriteAhead(const TXMLTag &doc)
{
    // Down from the roots, level by level, until there are subtrees enough to share out. Those
    // of one level come in document order; elements without children are written in place.
    constexpr size_t kPerThread = 16;
    const size_t wanted =
        size_t(readThreadsFor(std::numeric_limits<qsizetype>::max())) * kPerThread;
    std::vector<const TXMLTag *> level(doc.Children.cbegin(), doc.Children.cend());
    int depth = 0;
    for (; depth < 8 && level.size() < wanted; ++depth) {
        std::vector<const TXMLTag *> next;
        for (const TXMLTag *tag : level)
            next.insert(next.end(), tag->Children.cbegin(), tag->Children.cend());
        if (next.empty())
            break;
        level = std::move(next);
    }
    for (const TXMLTag *tag : level) {
        if (!tag->Children.isEmpty())
            FJobs.push_back({tag, depth, QByteArray(), false});
    }
    // Every job listed is one the writer of the document waits for: with too few there are none.
    if (FJobs.size() < 2) {
        FJobs.clear();
        return;
    }
    // The size of the text from a sample of the subtrees, counted up to a bound: a document that
    // is not large is written in one pass, without threads.
    constexpr qsizetype kBytesPerElement = 64;
    constexpr qsizetype kCounted = 1 << 16;
    qsizetype counted = 0;
    const size_t samples = qMin<size_t>(8, FJobs.size());
    for (size_t k = 0; k < samples && counted < kCounted; ++k) {
        std::vector<const TXMLTag *> stack{FJobs[k * FJobs.size() / samples].Tag};
        while (!stack.empty() && counted < kCounted) {
            const TXMLTag *tag = stack.back();
            stack.pop_back();
            ++counted;
            stack.insert(stack.end(), tag->Children.cbegin(), tag->Children.cend());
        }
    }
    const qsizetype estimate =
        counted / qsizetype(samples) * qsizetype(FJobs.size()) * kBytesPerElement;
    const int threads = readThreadsFor(estimate);
    if (threads < 2) {
        FJobs.clear();
        return;
    }
    // Two subtrees per thread in flight keep the threads busy; more would only hold memory.
    FWindow = size_t(threads) * 2;
    try {
        for (int t = 1; t < threads; ++t)
            FWorkers.emplace_back([this] { Work(); });
    } catch (const std::system_error &) {
        // With fewer threads or none the writer of the document writes what is left.
    }
    if (FWorkers.empty())
        FJobs.clear();
}

TWriteAhead::~TWriteAhead()
{
    {
        const std::lock_guard lock(FMutex);
        FStop = true;
    }
    FWake.notify_all();
    for (std::thread &worker : FWorkers)
        worker.join();
}

void TWriteAhead::Work()
{
    // Each subtree is written into the same memory and copied out at its size.
    TUtf8Writer out;
    QString indent;
    for (;;) {
        size_t index = 0;
        {
            std::unique_lock lock(FMutex);
            FWake.wait(lock, [this] {
                return FStop || FClaim >= FJobs.size() || FClaim < FNext + FWindow;
            });
            if (FStop || FClaim >= FJobs.size())
                return;
            index = FClaim++;
        }
        TJob &job = FJobs[index];
        QByteArray bytes;
        bool failed = false;
        try {
            out.Restart();
            indent.fill(u'\t', job.Depth);
            appendElement(out, indent, job.Tag);
            bytes = out.Collected().toByteArray();
        } catch (...) {
            failed = true;
        }
        {
            const std::lock_guard lock(FMutex);
            job.Bytes = std::move(bytes);
            job.Failed = failed;
            job.Done = true;
        }
        FWake.notify_all();
    }
}

bool TWriteAhead::TakeNext(QByteArray &bytes)
{
    std::unique_lock lock(FMutex);
    TJob &job = FJobs[FNext];
    FWake.wait(lock, [&job] { return job.Done; });
    bytes = std::move(job.Bytes);
    const bool written = !job.Failed;
    ++FNext;
    lock.unlock();
    FWake.notify_all();
    return written;
}

bool TUtf8Writer::WrittenAhead(const TXMLTag *tag)
{
    if (!FAhead || !FAhead->IsNext(tag))
        return false;
    QByteArray bytes;
    if (!FAhead->TakeNext(bytes))
        return false;
    AppendBytes(bytes);
    return true;
}

bool TXMLParser::WriteUTF8(const std::function<bool(QByteArrayView)> &Sink, qsizetype BufferSize)
{
    TUtf8Writer out(Sink, BufferSize);
    TWriteAhead ahead(*this);
    out.SetAhead(&ahead);
    appendDocument(out, *this);
    return out.Finish();
}

bool TXMLParser::DoSave()
{
    if (FXMLFileName.isEmpty())
        return false;
    // A failed write must not leave a half-written file in place of the previous one.
    TAtomicFileWriter writer(FXMLFileName);
    return writer.Open() &&
           WriteUTF8([&writer](QByteArrayView bytes) { return writer.Write(bytes); }) &&
           writer.Commit();
}
