#include "SharedUni/sNKUtilsTextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <stdexcept>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

// Creates a new temporary file beside `finalPath`; the mode 0666 lets the umask decide a new
// file's permissions, as for any file the program creates.
static int createTempBeside(const QByteArray &finalPath, QByteArray *tempPath)
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        *tempPath = finalPath + '.' +
                    QByteArray::number(QRandomGenerator::global()->generate64(), 36) + ".tmp";
        const int fd = ::open(tempPath->constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

bool IsAtomicWriteLeftover(const QString &fileName)
{
    const QStringView name = QStringView(fileName).sliced(fileName.lastIndexOf(u'/') + 1);
    if (!name.endsWith(u".tmp"))
        return false;
    const QStringView stem = name.chopped(4);
    const qsizetype dot = stem.lastIndexOf(u'.');
    // The target's name comes first and is never empty.
    if (dot < 1)
        return false;
    const QStringView number = stem.sliced(dot + 1);
    if (number.size() < 10 || number.size() > 13 || number.front() == u'0')
        return false;
    for (const QChar c : number) {
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z')))
            return false;
    }
    bool fits = false;
    (void)number.toULongLong(&fits, 36);
    return fits;
}

QByteArray ReadFileBytes(const QString &fileName)
{
    QFile file(fileName);
    if (!QFileInfo::exists(fileName))
        return {};
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Cannot open file \"%1\". %2")
                                     .arg(fileName, file.errorString())
                                     .toStdString());
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw std::runtime_error(QStringLiteral("Cannot read file \"%1\". %2")
                                     .arg(fileName, file.errorString())
                                     .toStdString());
    return bytes;
}

// Files being read through a mapping. Another program may shrink such a file at any time, and
// reading a page past its new end raises SIGBUS. The handler puts a page of zeros in place of
// the one cut off and marks the mapping, whose owner then reports the file as changed; the reader
// only sees bytes that make no sense to it. Slots are claimed and read without locks, as the
// handler must.
namespace {

struct TMappedSlot
{
    std::atomic<bool> Used{false};
    std::atomic<uintptr_t> Begin{0};
    std::atomic<uintptr_t> End{0};
    std::atomic<bool> Cut{false};
    std::atomic<bool> Releasing{false};
};

constexpr int kMappedSlots = 64;
TMappedSlot gMapped[kMappedSlots];
uintptr_t gPageSize = 4096;
struct sigaction gPreviousBusAction = {};

void onBusError(int signal, siginfo_t *info, void *context)
{
    // Only a fault the kernel raised has an address; a signal sent by a program has none.
    if (info && info->si_code > 0) {
        const auto address = reinterpret_cast<uintptr_t>(info->si_addr);
        for (TMappedSlot &slot : gMapped) {
            const uintptr_t begin = slot.Begin.load(std::memory_order_acquire);
            if (begin == 0 || address < begin ||
                address >= slot.End.load(std::memory_order_acquire))
                continue;
            void *page = reinterpret_cast<void *>(address & ~(gPageSize - 1));
            if (::mmap(page, gPageSize, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1,
                       0) != MAP_FAILED) {
                slot.Cut.store(true, std::memory_order_release);
                return;
            }
        }
    }
    // Not a mapped file's: as it would have gone without this handler.
    if ((gPreviousBusAction.sa_flags & SA_SIGINFO) && gPreviousBusAction.sa_sigaction) {
        gPreviousBusAction.sa_sigaction(signal, info, context);
    } else if (gPreviousBusAction.sa_handler != SIG_DFL &&
               gPreviousBusAction.sa_handler != SIG_IGN) {
        gPreviousBusAction.sa_handler(signal);
    } else {
        // The fault happens again on return and ends the process, as ever.
        struct sigaction standard = {};
        standard.sa_handler = SIG_DFL;
        ::sigaction(SIGBUS, &standard, nullptr);
    }
}

void installBusHandler()
{
    static std::once_flag once;
    std::call_once(once, [] {
        gPageSize = uintptr_t(::sysconf(_SC_PAGESIZE));
        struct sigaction action = {};
        action.sa_sigaction = onBusError;
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGBUS, &action, &gPreviousBusAction);
    });
}

// A free slot for a mapping; -1 when all are taken.
int claimSlot(void *map, qsizetype size)
{
    for (int i = 0; i < kMappedSlots; ++i) {
        bool used = false;
        if (gMapped[i].Used.compare_exchange_strong(used, true)) {
            gMapped[i].Cut = false;
            gMapped[i].Releasing = false;
            gMapped[i].End.store(reinterpret_cast<uintptr_t>(map) + uintptr_t(size),
                                 std::memory_order_release);
            gMapped[i].Begin.store(reinterpret_cast<uintptr_t>(map), std::memory_order_release);
            return i;
        }
    }
    return -1;
}

void freeSlot(int slot)
{
    gMapped[slot].Begin.store(0, std::memory_order_release);
    gMapped[slot].End.store(0, std::memory_order_release);
    gMapped[slot].Used = false;
}

// File systems whose files change only through this machine's kernel, which keeps a mapping of
// them readable up to the size the file has. Network and user-space file systems are not among
// them: their files are read whole.
bool onLocalFileSystem(int handle)
{
    struct statfs info = {};
    if (::fstatfs(handle, &info) != 0)
        return false;
    switch (static_cast<unsigned long>(info.f_type)) {
    case 0xEF53UL:     // ext2, ext3, ext4
    case 0x58465342UL: // xfs
    case 0x9123683EUL: // btrfs
    case 0x01021994UL: // tmpfs
    case 0x794C7630UL: // overlayfs
    case 0xF2F52010UL: // f2fs
    case 0x2FC12FC1UL: // zfs
    case 0xCA451A4EUL: // bcachefs
    case 0x3153464AUL: // jfs
    case 0x52654973UL: // reiserfs
        return true;
    default:
        return false;
    }
}

[[noreturn]] void throwCannotRead(const QString &fileName, const QString &reason)
{
    throw std::runtime_error(
        QStringLiteral("Cannot read file \"%1\". %2").arg(fileName, reason).toStdString());
}

// The modification time in nanoseconds: a file cut short and grown back to its size has
// another one.
qint64 modifiedNs(const struct stat &info)
{
    return qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
}

QString changedWhileRead()
{
    return QStringLiteral("It changed while it was read.");
}

} // namespace

TFileBytes::TFileBytes(const QString &fileName)
    : FFileName(fileName)
{
    if (!QFileInfo::exists(fileName))
        return;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Cannot open file \"%1\". %2")
                                     .arg(fileName, file.errorString())
                                     .toStdString());
    struct stat info = {};
    const bool regular =
        ::fstat(file.handle(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0;
    if (regular && onLocalFileSystem(file.handle())) {
        installBusHandler();
        // Private and read-only: nothing the program does can reach the file through it. The
        // pages are mapped at once, which costs far less than faulting them in one by one.
        void *map = ::mmap(nullptr, size_t(info.st_size), PROT_READ, MAP_PRIVATE | MAP_POPULATE,
                           file.handle(), 0);
        if (map != MAP_FAILED) {
            FSlot = claimSlot(map, qsizetype(info.st_size));
            // Kept open to see whether the file is still the one mapped.
            FHandle = FSlot >= 0 ? ::fcntl(file.handle(), F_DUPFD_CLOEXEC, 0) : -1;
            if (FHandle >= 0) {
                FModified = modifiedNs(info);
                FMap = map;
                FSize = qsizetype(info.st_size);
                return;
            }
            if (FSlot >= 0)
                freeSlot(FSlot);
            FSlot = -1;
            ::munmap(map, size_t(info.st_size));
        }
    }
    if (!regular) {
        // Its size tells nothing (a pipe, or a file of /proc whose size is 0).
        FRead = file.readAll();
        if (file.error() != QFileDevice::NoError)
            throwCannotRead(fileName, file.errorString());
        return;
    }
    // Read whole, by the size it has, and no more or less: a file that shrinks or grows meanwhile
    // is being written by someone else.
    FRead.resize(qsizetype(info.st_size));
    qsizetype done = 0;
    while (done < FRead.size()) {
        const ssize_t got =
            ::pread(file.handle(), FRead.data() + done, size_t(FRead.size() - done), off_t(done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throwCannotRead(fileName, QString::fromLocal8Bit(std::strerror(errno)));
        if (got == 0)
            throwCannotRead(fileName, changedWhileRead());
        done += got;
    }
    char more = 0;
    struct stat after = {};
    if (::pread(file.handle(), &more, 1, off_t(done)) != 0 || ::fstat(file.handle(), &after) != 0 ||
        after.st_size != info.st_size || modifiedNs(after) != modifiedNs(info))
        throwCannotRead(fileName, changedWhileRead());
}

TFileBytes::~TFileBytes()
{
    if (FMap) {
        // The handler no longer looks at the range before it goes.
        freeSlot(FSlot);
        ::munmap(FMap, size_t(FSize));
        ::close(FHandle);
    }
}

QByteArrayView TFileBytes::Bytes() const
{
    return FMap ? QByteArrayView(static_cast<const char *>(FMap), FSize) : QByteArrayView(FRead);
}

void TFileBytes::CheckUnchanged() const
{
    struct stat info = {};
    if (gMapped[FSlot].Cut.load(std::memory_order_acquire) || ::fstat(FHandle, &info) != 0 ||
        info.st_size != FSize || modifiedNs(info) != FModified)
        throwCannotRead(FFileName, changedWhileRead());
}

void TFileBytes::Release() const
{
    if (!FMap)
        return;
    ::madvise(FMap, size_t(FSize), MADV_DONTNEED);
    CheckUnchanged();
}

void TFileBytes::ReadReleasing(const std::function<void()> &Read) const
{
    if (!FMap) {
        Read();
        return;
    }
    // The readers know where they are: each gives back what it has passed, so the pages it
    // still looks at stay and none comes back from the file only to go again.
    TMappedSlot &slot = gMapped[FSlot];
    slot.Releasing = true;
    try {
        Read();
    } catch (...) {
        slot.Releasing = false;
        ::madvise(FMap, size_t(FSize), MADV_DONTNEED);
        throw;
    }
    slot.Releasing = false;
    Release();
}

void GiveBackPagesRead(const void *from, const void *to)
{
    const auto begin = reinterpret_cast<uintptr_t>(from);
    const auto end = reinterpret_cast<uintptr_t>(to);
    for (TMappedSlot &slot : gMapped) {
        const uintptr_t mapBegin = slot.Begin.load(std::memory_order_acquire);
        if (mapBegin == 0 || begin < mapBegin || !slot.Releasing.load(std::memory_order_relaxed))
            continue;
        const uintptr_t mapEnd = slot.End.load(std::memory_order_acquire);
        if (begin >= mapEnd)
            continue;
        const uintptr_t first = (begin + gPageSize - 1) & ~(gPageSize - 1);
        const uintptr_t last = qMin(end, mapEnd) & ~(gPageSize - 1);
        if (first < last)
            ::madvise(reinterpret_cast<void *>(first), size_t(last - first), MADV_DONTNEED);
        return;
    }
}

QString NormalizeLineBreaks(QString text)
{
    // Most files already use CR LF throughout: then only the final break is to go.
    const qsizetype size = text.size();
    const QChar *data = text.constData();
    qsizetype firstOdd = -1;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = data[i].unicode();
        if (c > u'\r')
            continue;
        if (c == u'\r' && i + 1 < size && data[i + 1] == u'\n') {
            ++i;
        } else if (c == u'\r' || c == u'\n') {
            firstOdd = i;
            break;
        }
    }
    if (firstOdd >= 0) {
        QString result;
        result.reserve(size + size / 16);
        result.append(data, firstOdd);
        for (qsizetype i = firstOdd; i < size; ++i) {
            const QChar c = data[i];
            if (c == u'\r') {
                if (i + 1 < size && data[i + 1] == u'\n')
                    ++i;
                result += QLatin1StringView("\r\n");
            } else if (c == u'\n') {
                result += QLatin1StringView("\r\n");
            } else {
                result += c;
            }
        }
        text = std::move(result);
    }
    if (text.endsWith(QLatin1StringView("\r\n")))
        text.chop(2);
    return text;
}

// The code of the UTF-8 sequence beyond ASCII that starts at in[i], and its length; 0 for what
// QStringDecoder does not take as UTF-8 (a truncated or stray sequence, an overlong form, a
// surrogate, a code beyond U+10FFFF).
static int utf8Sequence(const unsigned char *in, qsizetype i, qsizetype n, char32_t &code)
{
    const unsigned c = in[i];
    const auto continuation = [&](qsizetype k) { return i + k < n && (in[i + k] & 0xC0) == 0x80; };
    if (c >= 0xC2 && c < 0xE0) {
        if (!continuation(1))
            return 0;
        code = ((c & 0x1F) << 6) | (in[i + 1] & 0x3F);
        return 2;
    }
    if (c >= 0xE0 && c < 0xF0) {
        if (!continuation(1) || !continuation(2))
            return 0;
        code = ((c & 0x0F) << 12) | ((in[i + 1] & 0x3F) << 6) | (in[i + 2] & 0x3F);
        return code < 0x800 || (code >= 0xD800 && code <= 0xDFFF) ? 0 : 3;
    }
    if (c >= 0xF0 && c < 0xF5) {
        if (!continuation(1) || !continuation(2) || !continuation(3))
            return 0;
        code = ((c & 0x07) << 18) | ((in[i + 1] & 0x3F) << 12) | ((in[i + 2] & 0x3F) << 6) |
               (in[i + 3] & 0x3F);
        return code < 0x10000 || code > 0x10FFFF ? 0 : 4;
    }
    return 0;
}

bool IsStrictUTF8(QByteArrayView bytes)
{
    const auto *in = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype n = bytes.size();
    constexpr quint64 kHigh = 0x8080808080808080ull;
    qsizetype i = 0;
    while (i < n) {
        // Documents are mostly ASCII: sixteen bytes at once while none is beyond it.
        if (n - i >= 16) {
            quint64 w[2];
            std::memcpy(w, in + i, 16);
            if (((w[0] | w[1]) & kHigh) == 0) {
                i += 16;
                continue;
            }
        }
        if (in[i] < 0x80) {
            ++i;
            continue;
        }
        char32_t code = 0;
        const int length = utf8Sequence(in, i, n, code);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

bool DecodeUTF8Lines(QByteArrayView bytes, QString &text)
{
    const auto *in = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype n = bytes.size();
    // A UTF-8 sequence never gives more UTF-16 units than it has bytes; only a lone line break
    // does (one byte, CR LF), and makes room for itself.
    qsizetype capacity = n;
    QString out = std::move(text);
    if (out.isDetached() && out.capacity() >= capacity)
        out.resize(capacity);
    else
        out = QString(capacity, Qt::Uninitialized);
    char16_t *dst = reinterpret_cast<char16_t *>(out.data());
    qsizetype o = 0;
    qsizetype i = 0;
    constexpr quint64 kOnes = 0x0101010101010101ull;
    constexpr quint64 kHigh = 0x8080808080808080ull;
    while (i < n) {
#ifdef __SSE2__
        // Sixteen characters at once while none is beyond ASCII, CR or LF.
        if (n - i >= 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + i));
            const __m128i breaks = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\r')),
                                                _mm_cmpeq_epi8(v, _mm_set1_epi8('\n')));
            if (_mm_movemask_epi8(_mm_or_si128(v, breaks)) == 0) {
                const __m128i zero = _mm_setzero_si128();
                _mm_storeu_si128(reinterpret_cast<__m128i *>(dst + o), _mm_unpacklo_epi8(v, zero));
                _mm_storeu_si128(reinterpret_cast<__m128i *>(dst + o + 8),
                                 _mm_unpackhi_epi8(v, zero));
                o += 16;
                i += 16;
                continue;
            }
        }
#endif
        // Eight characters at once while none is beyond ASCII, CR or LF.
        if (n - i >= 8) {
            quint64 w;
            std::memcpy(&w, in + i, 8);
            const quint64 cr = w ^ (kOnes * '\r');
            const quint64 lf = w ^ (kOnes * '\n');
            if (((w | ((cr - kOnes) & ~cr) | ((lf - kOnes) & ~lf)) & kHigh) == 0) {
                for (int k = 0; k < 8; ++k)
                    dst[o + k] = in[i + k];
                o += 8;
                i += 8;
                continue;
            }
        }
        const unsigned c = in[i];
        if (c < 0x80) {
            if (c == '\r' || c == '\n') {
                if (c == '\r' && i + 1 < n && in[i + 1] == '\n') {
                    ++i;
                } else if (o + (n - i) + 1 > capacity) {
                    capacity += qMax<qsizetype>(capacity / 8, 64);
                    out.resize(capacity);
                    dst = reinterpret_cast<char16_t *>(out.data());
                }
                dst[o++] = u'\r';
                dst[o++] = u'\n';
            } else {
                dst[o++] = char16_t(c);
            }
            ++i;
            continue;
        }
        char32_t u = 0;
        const int length = utf8Sequence(in, i, n, u);
        if (length == 0)
            return false;
        if (u >= 0x10000) {
            dst[o++] = QChar::highSurrogate(u);
            dst[o++] = QChar::lowSurrogate(u);
        } else {
            dst[o++] = char16_t(u);
        }
        i += length;
    }
    out.resize(o);
    text = std::move(out);
    return true;
}

// UTF-8 decoded with its line breaks made CR LF in the same pass, so that a large file is walked
// once. False for bytes that are no UTF-8, which the caller then reads the general way.
static bool decodeUtf8Lines(QByteArrayView bytes, QString &text)
{
    QString out;
    if (!DecodeUTF8Lines(bytes, out))
        return false;
    if (out.endsWith(QLatin1StringView("\r\n")))
        out.chop(2);
    text = std::move(out);
    return true;
}

QString DecodeTextLines(QByteArrayView bytes, TEncoding encoding)
{
    qsizetype markLength = 0;
    const TEncoding marked = DetectByteOrderMark(bytes, &markLength);
    const TEncoding used = encoding != TEncoding::Auto ? encoding
                           : marked != TEncoding::Auto ? marked
                                                       : TEncoding::UTF8;
    if (used == TEncoding::UTF8) {
        QString text;
        if (decodeUtf8Lines(marked == TEncoding::UTF8 ? bytes.sliced(markLength) : bytes, text))
            return text;
    }
    return NormalizeLineBreaks(DecodeText(bytes, encoding));
}

QString ReadTextFileEnc(const QString &fileName, TEncoding encoding)
{
    return DecodeTextLines(ReadFileBytes(fileName), encoding);
}

QString ReadTextFile(const QString &fileName)
{
    return ReadTextFileEnc(fileName, TEncoding::Auto);
}

// Writes everything or reports failure: a short write (a full disk, a size limit) is a failure.
static bool writeAll(int fd, const char *data, qsizetype size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size_t(size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (written == 0) {
            errno = ENOSPC;
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

namespace {

// Each remade folder as an absolute path that ends with a slash, once for every object that
// names it.
std::mutex RemadeMutex;
QStringList &RemadeList()
{
    static QStringList list;
    return list;
}

QString RemadeKey(const QString &folder)
{
    QString key = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    if (!key.endsWith(u'/'))
        key += u'/';
    return key;
}

} // namespace

TRemadeFolders::TRemadeFolders(const QStringList &folders)
{
    for (const QString &folder : folders)
        Add(folder);
}

TRemadeFolders::~TRemadeFolders()
{
    Clear();
}

void TRemadeFolders::Add(const QString &folder)
{
    if (folder.isEmpty())
        return;
    const QString key = RemadeKey(folder);
    const std::lock_guard<std::mutex> lock(RemadeMutex);
    RemadeList().append(key);
    FFolders.append(key);
}

void TRemadeFolders::Clear()
{
    const std::lock_guard<std::mutex> lock(RemadeMutex);
    for (const QString &key : std::as_const(FFolders))
        RemadeList().removeOne(key);
    FFolders.clear();
}

bool IsInRemadeFolder(const QString &fileName)
{
    const std::lock_guard<std::mutex> lock(RemadeMutex);
    // Every atomic write asks: most run while no folder is remade.
    if (RemadeList().isEmpty())
        return false;
    const QString path = QDir::cleanPath(QFileInfo(fileName).absoluteFilePath());
    for (const QString &key : std::as_const(RemadeList()))
        if (path.startsWith(key))
            return true;
    return false;
}

TAtomicFileWriter::TAtomicFileWriter(const QString &fileName)
    : FFileName(fileName)
{}

TAtomicFileWriter::~TAtomicFileWriter()
{
    Cancel();
}

bool TAtomicFileWriter::Fail()
{
    FError = QString::fromLocal8Bit(std::strerror(errno));
    Cancel();
    return false;
}

bool TAtomicFileWriter::Open()
{
    Cancel();
    FError.clear();
    FWritten = 0;
    const QFileInfo target(FFileName);
    if (target.isDir() || !target.dir().exists()) {
        FError = QStringLiteral("The folder does not exist or the name is a folder");
        return false;
    }
    // Writing through a link replaces the file it points to, not the link.
    const QString finalPath =
        target.isSymLink() ? target.canonicalFilePath() : target.absoluteFilePath();
    if (finalPath.isEmpty()) {
        FError = QStringLiteral("The link points nowhere");
        return false;
    }
    FFinalPath = QFile::encodeName(finalPath);
    FSync = FDurable && !IsInRemadeFolder(finalPath);
    FHandle = createTempBeside(FFinalPath, &FTempPath);
    if (FHandle < 0)
        return Fail();
    return true;
}

bool TAtomicFileWriter::Write(QByteArrayView bytes)
{
    if (FHandle < 0)
        return false;
    if (!writeAll(FHandle, bytes.data(), bytes.size()))
        return Fail();
    // A file written in pieces starts on its way to the disk while the rest is made, so that
    // Commit waits only for the last of it. Only a hint: Commit's fsync decides.
    if (FSync)
        ::sync_file_range(FHandle, FWritten, bytes.size(), SYNC_FILE_RANGE_WRITE);
    FWritten += bytes.size();
    return true;
}

void TAtomicFileWriter::SetPermissions(unsigned mode)
{
    FMode = int(mode & 07777);
}

void TAtomicFileWriter::SetModificationTime(const QDateTime &time)
{
    FModified = time;
}

bool TAtomicFileWriter::Commit()
{
    if (FHandle < 0)
        return false;
    // A replaced file keeps its permissions unless others were asked for.
    struct stat existing
    {};
    if (FMode < 0 && ::stat(FFinalPath.constData(), &existing) == 0)
        FMode = int(existing.st_mode & 07777);
    if (FMode >= 0 && ::fchmod(FHandle, mode_t(FMode)) != 0)
        return Fail();
    if (FModified.isValid()) {
        const qint64 ms = FModified.toMSecsSinceEpoch();
        const timespec times[2] = {{0, UTIME_OMIT}, {ms / 1000, (ms % 1000) * 1000000}};
        if (::futimens(FHandle, times) != 0)
            return Fail();
    }
    if (FSync && ::fsync(FHandle) != 0)
        return Fail();
    const int handle = FHandle;
    FHandle = -1;
    if (::close(handle) != 0 || ::rename(FTempPath.constData(), FFinalPath.constData()) != 0) {
        FError = QString::fromLocal8Bit(std::strerror(errno));
        ::unlink(FTempPath.constData());
        FTempPath.clear();
        return false;
    }
    FTempPath.clear();
    if (!FSync)
        return true;
    // Make the rename itself durable.
    const int dirFd = ::open(QFile::encodeName(QFileInfo(FFileName).absolutePath()).constData(),
                             O_RDONLY | O_DIRECTORY);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

void TAtomicFileWriter::Cancel()
{
    if (FHandle >= 0) {
        ::close(FHandle);
        FHandle = -1;
    }
    if (!FTempPath.isEmpty()) {
        ::unlink(FTempPath.constData());
        FTempPath.clear();
    }
}

bool WriteFileAtomically(const QString &fileName, QByteArrayView bytes, bool durable)
{
    // A failed write must not leave a half-written file in place of the previous one.
    TAtomicFileWriter writer(fileName);
    writer.SetDurable(durable);
    return writer.Open() && writer.Write(bytes) && writer.Commit();
}

bool WriteTextFileEnc(const QString &fileName, const QString &text, TEncoding encoding,
                      bool byteOrderMark)
{
    const TEncoding written = WritableEncoding(text, encoding);
    if (written == TEncoding::ANSI) {
        const QByteArray ansi = EncodeText(text, written);
        if (ReadsBackAsAnsi(ansi))
            return WriteFileAtomically(fileName, ansi);
        // Code-page bytes that start like a byte-order mark or form valid UTF-8 would be read
        // back as other text; declared UTF-8 gives back exactly what was written.
        return WriteFileAtomically(fileName, ByteOrderMark(TEncoding::UTF8) +
                                                 EncodeText(text, TEncoding::UTF8));
    }
    QByteArray bytes;
    // A text that had to leave the ANSI code page is written without a mark: generated server
    // scripts and .htaccess files must not start with one, and every reader of ours recognises
    // UTF-8 without it. Only a text that itself starts with U+FEFF needs the mark, or the reader
    // would take its first character for one.
    const bool leftAnsi = written != encoding;
    if (leftAnsi ? text.startsWith(QChar(0xFEFF)) : byteOrderMark)
        bytes = ByteOrderMark(written);
    bytes += EncodeText(text, written);
    return WriteFileAtomically(fileName, bytes);
}

bool WriteTextFile(const QString &fileName, const QString &text)
{
    return WriteTextFileEnc(fileName, text, TEncoding::ANSI, false);
}

bool WriteUTF8TextFile(const QString &fileName, const QString &text, bool byteOrderMark)
{
    return WriteTextFileEnc(fileName, text, TEncoding::UTF8, byteOrderMark);
}
