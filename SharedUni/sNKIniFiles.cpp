/*
 * Parses an INI file into lines with their own line breaks, answers reads through an index over
 * those lines, and applies changes by editing single lines. LoadFile fills FLines and Reindex
 * derives FSections and FSectionIndex from it, so a change to FLines makes the index stale until
 * Reindex runs again. Public operations take FMutex, call BeforeAccess, work on the index or the
 * lines, and after a change call AfterChange. TMemIniFile leaves saving to UpdateFile, while
 * TIniFile compares file signatures to reload a changed file and saves after each change.
 */
#include "SharedUni/sNKIniFiles.h"

#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/sNKUtilsTextFile.h"

#include <QFile>
#include <QLocale>
#include <QMutexLocker>
#include <QRegularExpression>

#include <cmath>
#include <limits>
#include <stdexcept>

#include <sys/stat.h>

static bool IsBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

static bool IsQuote(QChar c)
{
    return c == QLatin1Char('"') || c == QLatin1Char('\'');
}

// Section and key names are both stored and looked up in this form, so "[Main]" and "[MAIN]" meet
// under "main". A lookup that skips it misses names with capitals.
static QString FoldName(QStringView name)
{
    return name.toString().toCaseFolded();
}

enum class TLineKind { Other, Section, Key };

struct TParsedLine
{
    TLineKind Kind = TLineKind::Other;
    QString Name;
    QString Value;
    qsizetype Equals = -1; // position of the "=" of a key line
};

// A line as the profile functions see it: "[" name "]" (up to the last "]"), a comment after
// ";", or key "=" value with blanks around both and one pair of enclosing quotes removed.
static TParsedLine ParseLine(const QString &text)
{
    TParsedLine result;
    qsizetype start = 0;
    while (start < text.size() && IsBlank(text[start]))
        ++start;
    if (start == text.size() || text[start] == QLatin1Char(';'))
        return result;
    // A line starting with "[" never becomes a key, even when it has no "]" and holds a "=". The
    // last "]" closes the name, so "[a]b]" is the section "a]b"; blanks inside the brackets stay
    // part of the name.
    if (text[start] == QLatin1Char('[')) {
        const qsizetype close = text.lastIndexOf(QLatin1Char(']'));
        if (close > start) {
            result.Kind = TLineKind::Section;
            result.Name = text.sliced(start + 1, close - start - 1);
        }
        return result;
    }
    const qsizetype equals = text.indexOf(QLatin1Char('='), start);
    if (equals < 0)
        return result;
    // Only the first "=" splits the line, so "a=b=c" is the key "a" with the value "b=c". A line
    // with nothing before the "=" is no key.
    const QStringView name = TrimBlanksAndTabs(QStringView(text).sliced(start, equals - start));
    if (name.isEmpty())
        return result;
    QStringView value = TrimBlanksAndTabs(QStringView(text).sliced(equals + 1));
    // One pair goes, and only when both ends hold the same sign: "'x'" reads as x, while a lone
    // quote sign or a mixed pair stays as it is. Blanks inside the quotes survive because trimming
    // came first.
    if (value.size() >= 2 && IsQuote(value.front()) && value.back() == value.front())
        value = value.sliced(1, value.size() - 2);
    result.Kind = TLineKind::Key;
    result.Name = name.toString();
    result.Value = value.toString();
    result.Equals = equals;
    return result;
}

// A line break inside a name or value would end the line and let the rest pose as a new key
// or section, so it is stored as a blank.
static QString WithoutLineBreaks(const QString &text)
{
    QString result = text;
    for (QChar &c : result) {
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    }
    return result;
}

// The text stored after "=": quoted when reading would otherwise lose blanks at its edges or
// a pair of enclosing quotes, so every value reads back as written.
static QString StoredValue(const QString &value)
{
    const QString flat = WithoutLineBreaks(value);
    if (flat.isEmpty())
        return flat;
    // ParseLine trims blanks and then strips one pair of quotes, so one added pair offsets both.
    // The value "a" with its quotes is stored as ""a"" and loses only the outer pair when read.
    const bool blankEdge = IsBlank(flat.front()) || IsBlank(flat.back());
    const bool quoted = flat.size() >= 2 && IsQuote(flat.front()) && flat.back() == flat.front();
    if (blankEdge || quoted)
        return QLatin1Char('"') + flat + QLatin1Char('"');
    return flat;
}

static bool IsAscii(QByteArrayView bytes)
{
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

// A whole value as a 32-bit integer: optional sign, then decimal digits, or up to 8 hexadecimal
// digits after "0x" or "$" (taken as the 32 bits of the number, so "$FFFFFFFF" is -1).
static bool StrictToInt(QStringView text, int *result)
{
    text = TrimBlanksAndTabs(text);
    bool negative = false;
    if (!text.isEmpty() && (text.front() == QLatin1Char('-') || text.front() == QLatin1Char('+'))) {
        negative = text.front() == QLatin1Char('-');
        text = text.sliced(1);
    }
    qint64 value = 0;
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ||
        text.startsWith(QLatin1Char('$'))) {
        text = text.sliced(text.front() == QLatin1Char('$') ? 1 : 2);
        // Eight hex digits fill the 32 bits exactly; a ninth would push the first one out. Leading
        // zeros count towards the eight.
        if (text.isEmpty() || text.size() > 8)
            return false;
        quint32 bits = 0;
        for (const QChar c : text) {
            const int digit = HexDigitValue(c);
            if (digit < 0)
                return false;
            // Unsigned arithmetic keeps the wrap-around defined, also for the negation below:
            // "-$10" gives 16 and then 0 - 16, read as -16.
            bits = bits * 16 + quint32(digit);
        }
        *result = qint32(negative ? 0u - bits : bits);
        return true;
    }
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        value = value * 10 + (c.unicode() - u'0');
        // The limit is one above the largest int so that "-2147483648" passes, its sign being
        // applied only after the loop. Stopping here also keeps a long row of digits from
        // overflowing the 64-bit value.
        if (value > qint64(std::numeric_limits<int>::max()) + 1)
            return false;
    }
    if (negative)
        value = -value;
    // Catches 2147483648 without a minus sign, which the loop let through.
    if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min())
        return false;
    *result = int(value);
    return true;
}

// Nothing is loaded here: the derived constructors call LoadFile themselves, after setting what it
// or later accesses depend on, such as FDefaultEncoding or FSignature.
TCustomIniFile::TCustomIniFile(const QString &fileName)
    : FFileName(fileName)
    , FLineBreak(QStringLiteral("\r\n"))
{}

TCustomIniFile::~TCustomIniFile() = default;

// Replaces everything held in memory, unsaved changes included, and resets the line break and
// encoding to their defaults before the content decides them. The encoding comes from a byte-order
// mark first, then FDefaultEncoding, then a look at the bytes.
void TCustomIniFile::LoadFile()
{
    FLines.clear();
    FModified = false;
    FUnreadable = false;
    FLineBreak = QStringLiteral("\r\n");
    FEncoding = TEncoding::ANSI;
    FByteOrderMark = false;

    QByteArray bytes;
    try {
        bytes = ReadFileBytes(FFileName);
    } catch (const std::runtime_error &) {
        // The object goes on with empty content and can still be read and changed, but SaveFile
        // refuses to write until a later load succeeds.
        FUnreadable = true;
    }
    qsizetype markLength = 0;
    const TEncoding marked = DetectByteOrderMark(bytes, &markLength);
    if (marked != TEncoding::Auto) {
        FEncoding = marked;
        FByteOrderMark = true;
    } else if (FDefaultEncoding != TEncoding::Auto) {
        FEncoding = FDefaultEncoding;
        // Pure ASCII fits both encodings and stays ANSI here; SaveFile settles the matter once
        // other characters are written.
        FByteOrderMark = !ByteOrderMark(FDefaultEncoding).isEmpty();
    } else if (!IsAscii(bytes) && IsValidUTF8(bytes)) {
        FEncoding = TEncoding::UTF8;
    }
    const QString text = DecodeText(
        bytes, marked != TEncoding::Auto || FDefaultEncoding == TEncoding::Auto ? TEncoding::Auto
                                                                                : FDefaultEncoding);

    // The first line break found becomes the one for inserted lines, while existing lines keep
    // their own, so a file with mixed breaks is not made uniform.
    bool breakSeen = false;
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n')) {
            ++i;
            continue;
        }
        // CR LF counts as one break of two characters, a lone CR or LF as one. Without the pair
        // check each CR LF would yield an extra empty line.
        const qsizetype breakLength =
            c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n') ? 2
                                                                                              : 1;
        const QString lineBreak = text.sliced(i, breakLength);
        if (!breakSeen) {
            FLineBreak = lineBreak;
            breakSeen = true;
        }
        FLines.append({text.sliced(start, i - start), lineBreak});
        i += breakLength;
        start = i;
    }
    // A text that ends with a line break adds no empty last line; only a remainder without a break
    // is kept, with an empty Break, so saving restores the same ending.
    if (start < text.size())
        FLines.append({text.sliced(start), QString()});
    Reindex();
}

bool TCustomIniFile::SaveFile()
{
    // Our content of a file that could not be read would replace everything else in it.
    if (FUnreadable)
        return false;
    QString text;
    for (const TIniLine &line : FLines)
        text += line.Text + line.Break;

    // Worked on as a copy, because the encoding may change below and FEncoding must stay as it was
    // if the write fails.
    TEncoding encoding = FEncoding;
    QByteArray encoded;
    if (encoding == TEncoding::ANSI) {
        encoding = WritableEncoding(text, TEncoding::ANSI);
        encoded = EncodeText(text, encoding);
        // Code-page bytes that happen to form valid UTF-8 or start like a byte-order mark would
        // read back as other characters.
        if (encoding == TEncoding::ANSI && !ReadsBackAsAnsi(encoded)) {
            encoding = TEncoding::UTF8;
            encoded = EncodeText(text, encoding);
        }
    } else {
        encoded = EncodeText(text, encoding);
    }
    // The mark goes by the encoding actually used, which need not be FEncoding any more.
    const QByteArray bytes = (FByteOrderMark ? ByteOrderMark(encoding) : QByteArray()) + encoded;
    if (!WriteFileAtomically(FFileName, bytes))
        return false;
    // Keep the encoding the file will be read in from now on.
    if (encoding == TEncoding::UTF8 && !FByteOrderMark && !IsAscii(encoded))
        FEncoding = TEncoding::UTF8;
    // Cleared only after a successful write. A failed one leaves the flag set, and the next write
    // or delete call tries to save again even if it changes nothing itself.
    FModified = false;
    return true;
}

// Must run after lines are added, removed or changed, since Header, End, Line and the stored
// values all describe FLines as it was at the last run. Keys above the first section header are
// not indexed and so cannot be read by name.
void TCustomIniFile::Reindex()
{
    FSections.clear();
    FSectionIndex.clear();
    TIniSection *current = nullptr;
    for (int i = 0; i < FLines.size(); ++i) {
        TParsedLine parsed = ParseLine(FLines[i].Text);
        if (parsed.Kind == TLineKind::Section) {
            if (current)
                current->End = i;
            TIniSection section;
            section.Name = parsed.Name;
            section.Header = i;
            FSections.append(section);
            // The append may move the list's elements, so the pointer is taken anew for each
            // section and the previous section's End is set before the append.
            current = &FSections.last();
        } else if (parsed.Kind == TLineKind::Key && current) {
            const QString folded = FoldName(parsed.Name);
            // The first line of a name wins; later duplicates stay in FLines but are invisible to
            // the reads.
            if (!current->KeyIndex.contains(folded)) {
                current->KeyIndex.insert(folded, int(current->Keys.size()));
                current->Keys.append({parsed.Name, parsed.Value, i});
            }
        }
    }
    if (current)
        current->End = int(FLines.size());
    // The first section of a name wins: map each name to its first occurrence.
    for (int s = int(FSections.size()) - 1; s >= 0; --s)
        FSectionIndex.insert(FoldName(FSections[s].Name), s);
}

// The pointer leads into FSections and is valid only until the next Reindex. Of several sections
// with the same name only the first is found; their keys are not merged.
const TCustomIniFile::TIniSection *TCustomIniFile::FindSection(const QString &section) const
{
    const auto it = FSectionIndex.constFind(FoldName(section));
    return it == FSectionIndex.cend() ? nullptr : &FSections[*it];
}

const TCustomIniFile::TIniKey *TCustomIniFile::FindKey(const QString &section,
                                                       const QString &ident) const
{
    const TIniSection *found = FindSection(section);
    if (!found)
        return nullptr;
    // The key name is trimmed as ParseLine trims it, whereas a section name has to match including
    // its blanks.
    const auto it = found->KeyIndex.constFind(FoldName(TrimBlanksAndTabs(ident)));
    return it == found->KeyIndex.cend() ? nullptr : &found->Keys[*it];
}

void TCustomIniFile::InsertLine(int index, const QString &text)
{
    QString lineBreak = FLineBreak;
    // After a last line without a line break the new line becomes that last line.
    if (index > 0 && index == FLines.size() && FLines[index - 1].Break.isEmpty()) {
        FLines[index - 1].Break = FLineBreak;
        lineBreak.clear();
    }
    FLines.insert(index, {text, lineBreak});
}

void TCustomIniFile::RemoveLines(int first, int count)
{
    FLines.remove(first, count);
}

// Changes FLines and sets FModified but leaves the index stale, so the caller has to run Reindex.
// False means the key name is empty after trimming; nothing is changed then.
bool TCustomIniFile::SetValue(const QString &section, const QString &ident, const QString &value)
{
    const QString sectionName = WithoutLineBreaks(section);
    const QString key = TrimBlanksAndTabs(WithoutLineBreaks(ident)).toString();
    if (key.isEmpty())
        return false;
    const QString stored = StoredValue(value);
    if (const TIniKey *found = FindKey(sectionName, key)) {
        TIniLine &line = FLines[found->Line];
        // The text up to the "=" and the blanks after it are kept: for "Size =  10" and the value
        // 12 the prefix ends at 8, giving "Size =  12". Everything after the prefix is replaced.
        qsizetype prefix = line.Text.indexOf(QLatin1Char('=')) + 1;
        while (prefix < line.Text.size() && IsBlank(line.Text[prefix]))
            ++prefix;
        const QString text = line.Text.left(prefix) + stored;
        // An unchanged line does not set FModified, which spares TIniFile a needless write.
        if (text != line.Text) {
            line.Text = text;
            FModified = true;
        }
        return true;
    }
    const QString keyLine = key + QLatin1Char('=') + stored;
    if (const TIniSection *found = FindSection(sectionName)) {
        // The new key goes below the last non-blank line, keeping blank lines as the gap before
        // the next section. With the header at 0, a key at 1, a blank line at 2 and End 3, it is
        // inserted at 2; an empty section gets it right below its header.
        int last = found->Header;
        for (int i = found->End - 1; i > found->Header; --i) {
            if (!TrimBlanksAndTabs(FLines[i].Text).isEmpty()) {
                last = i;
                break;
            }
        }
        InsertLine(last + 1, keyLine);
    } else {
        // A new section is set off by one blank line, unless the file is empty or already ends in
        // a blank line.
        if (!FLines.isEmpty() && !TrimBlanksAndTabs(FLines.last().Text).isEmpty())
            InsertLine(int(FLines.size()), QString());
        InsertLine(int(FLines.size()), QLatin1Char('[') + sectionName + QLatin1Char(']'));
        InsertLine(int(FLines.size()), keyLine);
    }
    FModified = true;
    return true;
}

QString TCustomIniFile::ReadString(const QString &section, const QString &ident,
                                   const QString &defaultValue)
{
    QMutexLocker locker(&FMutex);
    BeforeAccess();
    const TIniKey *found = FindKey(section, ident);
    return found ? found->Value : defaultValue;
}

int TCustomIniFile::ReadInteger(const QString &section, const QString &ident, int defaultValue)
{
    // FMutex is not recursive, so the typed reads and writes must not lock it themselves;
    // ReadString and WriteString do. A missing key gives the empty text, which is no number and so
    // leads to the default.
    const QString text = ReadString(section, ident, QString());
    int value = 0;
    return StrictToInt(text, &value) ? value : defaultValue;
}

bool TCustomIniFile::ReadBool(const QString &section, const QString &ident, bool defaultValue)
{
    // Any non-zero integer is true. A word such as "true" is no integer and gives the default.
    return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

double TCustomIniFile::ReadFloat(const QString &section, const QString &ident, double defaultValue)
{
    QString text = TrimBlanksAndTabs(ReadString(section, ident, QString())).toString();
    // "3,5" becomes "3.5", but "1.000,5" keeps its comma, fails to convert and gives the default.
    if (!text.contains(QLatin1Char('.')))
        text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = text.toDouble(&ok);
    // The conversion also accepts texts such as "inf" and "nan"; these count as unusable and give
    // the default.
    return ok && std::isfinite(value) ? value : defaultValue;
}

bool TCustomIniFile::WriteString(const QString &section, const QString &ident, const QString &value)
{
    QMutexLocker locker(&FMutex);
    BeforeAccess();
    if (!SetValue(section, ident, value))
        return false;
    // Equal text needs no save, but a change left over from a failed write keeps FModified set and
    // is tried again here.
    if (!FModified)
        return true;
    Reindex();
    return AfterChange();
}

bool TCustomIniFile::WriteInteger(const QString &section, const QString &ident, int value)
{
    return WriteString(section, ident, QString::number(value));
}

bool TCustomIniFile::WriteBool(const QString &section, const QString &ident, bool value)
{
    return WriteString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool TCustomIniFile::WriteFloat(const QString &section, const QString &ident, double value)
{
    // Writes the fewest digits that read back as the same double, with "." as decimal point in any
    // locale.
    return WriteString(section, ident, QString::number(value, 'g', QLocale::FloatingPointShortest));
}

QStringList TCustomIniFile::ReadSection(const QString &section)
{
    QMutexLocker locker(&FMutex);
    BeforeAccess();
    QStringList result;
    if (const TIniSection *found = FindSection(section)) {
        for (const TIniKey &key : found->Keys)
            result.append(key.Name);
    }
    return result;
}

QStringList TCustomIniFile::ReadSections()
{
    QMutexLocker locker(&FMutex);
    BeforeAccess();
    QStringList result;
    for (int s = 0; s < FSections.size(); ++s) {
        // Lists a repeated name once, in the spelling of its first section: with "[A]" at 0 and
        // "[a]" at 1 the index maps "a" to 0, so 1 is skipped.
        if (FSectionIndex.value(FoldName(FSections[s].Name)) == s)
            result.append(FSections[s].Name);
    }
    return result;
}

QStringList TCustomIniFile::ReadSectionValues(const QString &section)
{
    QMutexLocker locker(&FMutex);
    BeforeAccess();
    QStringList result;
    if (const TIniSection *found = FindSection(section)) {
        for (const TIniKey &key : found->Keys)
            result.append(key.Name + QLatin1Char('=') + key.Value);
    }
    return result;
}

bool TCustomIniFile::SectionExists(const QString &section)
{
    QMutexLocker locker(&FMutex);
    BeforeAccess();
    return FindSection(section) != nullptr;
}

bool TCustomIniFile::ValueExists(const QString &section, const QString &ident)
{
    QMutexLocker locker(&FMutex);
    BeforeAccess();
    return FindKey(section, ident) != nullptr;
}

bool TCustomIniFile::EraseSection(const QString &section)
{
    QMutexLocker locker(&FMutex);
    BeforeAccess();
    // Every section of the name goes, so that a later duplicate does not take its place.
    const QString folded = FoldName(section);
    bool erased = false;
    // Going backwards keeps the Header and End of the sections still to be visited valid, since
    // removals shift only the lines after them. Comments and blank lines up to the next header go
    // with the section.
    for (int s = int(FSections.size()) - 1; s >= 0; --s) {
        if (FoldName(FSections[s].Name) == folded) {
            RemoveLines(FSections[s].Header, FSections[s].End - FSections[s].Header);
            erased = true;
        }
    }
    // Nothing to erase counts as success, unless an earlier change is still unsaved; then its save
    // decides the result. DeleteKey does the same.
    if (!erased)
        return FModified ? AfterChange() : true;
    FModified = true;
    Reindex();
    return AfterChange();
}

bool TCustomIniFile::DeleteKey(const QString &section, const QString &ident)
{
    QMutexLocker locker(&FMutex);
    BeforeAccess();
    const TIniSection *found = FindSection(section);
    if (!found || !FindKey(section, ident))
        return FModified ? AfterChange() : true;
    // Every line of the key in its section goes, so that a duplicate does not take its place.
    const QString folded = FoldName(TrimBlanksAndTabs(ident));
    const int header = found->Header;
    // Runs from the end so that a removal does not shift the lines still to be checked. The lines
    // are parsed again because the index knows only the first one of each name.
    for (int i = found->End - 1; i > header; --i) {
        const TParsedLine parsed = ParseLine(FLines[i].Text);
        if (parsed.Kind == TLineKind::Key && FoldName(parsed.Name) == folded)
            RemoveLines(i, 1);
    }
    FModified = true;
    Reindex();
    return AfterChange();
}

// Does not call BeforeAccess, so the content in memory replaces whatever the file holds by now. It
// writes even when nothing was modified.
bool TCustomIniFile::UpdateFile()
{
    QMutexLocker locker(&FMutex);
    return SaveFile();
}

QStringList TCustomIniFile::GetStrings()
{
    QMutexLocker locker(&FMutex);
    BeforeAccess();
    QStringList result;
    result.reserve(FLines.size());
    for (const TIniLine &line : std::as_const(FLines))
        result.append(line.Text);
    return result;
}

bool TCustomIniFile::SetStrings(const QStringList &lines)
{
    QMutexLocker locker(&FMutex);
    // Needed although all lines are replaced: a reload here brings the line break and encoding of
    // the present file, which the new content takes over.
    BeforeAccess();
    FLines.clear();
    for (const QString &text : lines) {
        // The pair comes first in the pattern so that CR LF splits once and not twice. Each
        // resulting line gets a break, so the saved text ends with one.
        for (const QString &part : text.split(QRegularExpression(QStringLiteral("\\r\\n|\\r|\\n"))))
            FLines.append({part, FLineBreak});
    }
    FModified = true;
    Reindex();
    return AfterChange();
}

TMemIniFile::TMemIniFile(const QString &fileName)
    : TCustomIniFile(fileName)
{
    QMutexLocker locker(&FMutex);
    LoadFile();
}

TMemIniFile::TMemIniFile(const QString &fileName, TEncoding encoding)
    : TCustomIniFile(fileName)
{
    QMutexLocker locker(&FMutex);
    // Has to be set before LoadFile, which reads it to choose the encoding.
    FDefaultEncoding = encoding;
    LoadFile();
}

TIniFile::TIniFile(const QString &fileName)
    : TCustomIniFile(fileName)
{
    QMutexLocker locker(&FMutex);
    // Taken before loading: if the file changes in between, the next access sees another signature
    // and reads it again. In the other order that change would go unnoticed.
    FSignature = CurrentSignature();
    LoadFile();
}

// A file that stat cannot reach gives the default signature, so its disappearance or return also
// counts as a change. Inode and device reveal a file swapped for another of the same size and
// time.
TIniFile::TFileSignature TIniFile::CurrentSignature() const
{
    TFileSignature signature;
    struct stat info
    {};
    if (::stat(QFile::encodeName(FileName()).constData(), &info) != 0)
        return signature;
    signature.Exists = true;
    signature.MTimeSeconds = info.st_mtim.tv_sec;
    signature.MTimeNanoseconds = info.st_mtim.tv_nsec;
    signature.Size = info.st_size;
    signature.Inode = info.st_ino;
    signature.Device = info.st_dev;
    return signature;
}

// Costs one stat call per access and reloads only when the signature differs. A reload drops
// changes that could not be saved.
void TIniFile::BeforeAccess()
{
    const TFileSignature signature = CurrentSignature();
    if (signature == FSignature)
        return;
    FSignature = signature;
    LoadFile();
}

bool TIniFile::AfterChange()
{
    if (!SaveFile())
        return false;
    // Renewed after the save so that the object's own write is not taken for someone else's and
    // loaded again.
    FSignature = CurrentSignature();
    return true;
}
