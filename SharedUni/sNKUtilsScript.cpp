#include "SharedUni/sNKUtilsScript.h"

#include "SharedUni/sNKCypher.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/sNKUtilsTextFile.h"

#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <QStringView>

#include <algorithm>
#include <exception>
#include <utility>

#ifndef ZANVO_TEMPLATE_PASSPHRASE
#define ZANVO_TEMPLATE_PASSPHRASE "Rk58VamedQj"
#endif

// ---- minifier

static constexpr char16_t kEndOfInput = 0;
static constexpr char16_t kLineBreak = u'\n';
// What an unclosed block comment leaves in the output.
static constexpr char16_t kOpenComment = 1;

static bool isAsciiLetterOrDigit(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

static bool isIdentChar(char16_t c)
{
    return isAsciiLetterOrDigit(c) || c == u'_' || c == u'$' || c == u'\\' || c > 0x7E;
}

// After one of these a "/" opens a regular expression rather than dividing.
static bool isMinifierRegexLead(char16_t c)
{
    return QStringView(u"(,=:[!&?{};|\n").contains(QChar(c));
}

bool IsScriptIdentChar(QChar c)
{
    return isIdentChar(c.unicode());
}

// One pass over the script with one character of look-ahead. A is the character to be written
// next, B the one after it; three actions decide whether A is written and how far to move on.
// Comments and white space between tokens are reduced as the script reads; literals are copied
// character for character, line breaks and tabs included, since they belong to the literal's
// value.
class TScriptMinifier
{
public:
    TScriptMinifier(QStringView input, bool keepLineBreaks)
        : FInput(input)
        , FKeepLineBreaks(keepLineBreaks)
    {}

    QString Run()
    {
        FOutput.reserve(FInput.size());
        FA = kLineBreak;
        Action3();
        while (FA != kEndOfInput) {
            if (FA == u' ') {
                if (isIdentChar(FB))
                    Action1();
                else
                    Action2();
            } else if (FA == kLineBreak) {
                if (FB == u' ')
                    Action3();
                else if (QStringView(u"(+-[{").contains(QChar(FB)) || isIdentChar(FB))
                    Action1();
                else
                    Action2();
            } else if (FB == kLineBreak) {
                if (QStringView(u"\"')+-]`}").contains(QChar(FA)) || isIdentChar(FA))
                    Action1();
                else
                    Action3();
            } else if (FB == u' ') {
                if (isIdentChar(FA))
                    Action1();
                else
                    Action3();
            } else {
                Action1();
            }
        }
        return FOutput;
    }

private:
    // The next character as the script holds it.
    char16_t GetRaw()
    {
        if (FLookAhead >= 0) {
            const char16_t c = char16_t(FLookAhead);
            FLookAhead = -1;
            return c;
        }
        return FPos < FInput.size() ? FInput[FPos++].unicode() : kEndOfInput;
    }

    static char16_t Simplify(char16_t c)
    {
        if (c >= 0x20 || c == kLineBreak || c == kEndOfInput)
            return c;
        return c == u'\r' ? kLineBreak : u' ';
    }

    char16_t Get() { return Simplify(GetRaw()); }

    // The slot keeps the character as the script holds it, so that a literal that begins right
    // there is still copied exactly.
    char16_t Peek()
    {
        const char16_t c = GetRaw();
        FLookAhead = c;
        return Simplify(c);
    }

    // The next character with comments taken out: a line comment becomes its line break, a
    // block comment one blank.
    char16_t Next()
    {
        char16_t c = Get();
        if (c != u'/')
            return c;
        const char16_t following = Peek();
        if (following == u'/') {
            do {
                c = Get();
            } while (c != kLineBreak && c != kEndOfInput);
            return c;
        }
        if (following == u'*') {
            Get();
            for (;;) {
                c = Get();
                if (c == kEndOfInput)
                    return kOpenComment;
                if (c == u'*' && Peek() == u'/') {
                    Get();
                    return u' ';
                }
            }
        }
        return c;
    }

    void Put(char16_t c)
    {
        if (c != kLineBreak) {
            FOutput += QChar(c);
        } else if (FKeepLineBreaks && !FOutput.isEmpty()) {
            FOutput += QChar(c);
        } else if (!FOutput.isEmpty() && !QStringView(u")+}").contains(FOutput.back())) {
            FOutput += u' ';
        }
    }

    // A literal the script never closes: everything up to the end has been copied as it is.
    void EndInsideLiteral()
    {
        FA = kEndOfInput;
        FB = kEndOfInput;
    }

    void Action1()
    {
        Put(FA);
        Action2();
    }

    void Action2()
    {
        FA = FB;
        if (FA == u'\'' || FA == u'"' || FA == u'`') {
            const char16_t quote = FA;
            for (;;) {
                FOutput += QChar(FA);
                FA = GetRaw();
                if (FA == kEndOfInput)
                    return EndInsideLiteral();
                if (FA == quote)
                    break;
                if (FA == u'\\') {
                    FOutput += QChar(FA);
                    FA = GetRaw();
                    if (FA == kEndOfInput)
                        return EndInsideLiteral();
                }
            }
        }
        Action3();
    }

    void Action3()
    {
        FB = Next();
        if (FB != u'/' || !isMinifierRegexLead(FA))
            return;
        Put(FA);
        Put(FB);
        // A "/" inside a character class ("[/]") does not close the expression.
        bool inClass = false;
        for (;;) {
            FA = GetRaw();
            if (FA == kEndOfInput)
                return EndInsideLiteral();
            if (FA == u'/' && !inClass)
                break;
            if (FA == u'[') {
                inClass = true;
            } else if (FA == u']') {
                inClass = false;
            } else if (FA == u'\\') {
                FOutput += QChar(FA);
                FA = GetRaw();
                if (FA == kEndOfInput)
                    return EndInsideLiteral();
            }
            FOutput += QChar(FA);
        }
        FB = Next();
    }

    QStringView FInput;
    qsizetype FPos = 0;
    int FLookAhead = -1; // a character, or -1 for an empty slot
    QString FOutput;
    char16_t FA = kLineBreak;
    char16_t FB = kEndOfInput;
    bool FKeepLineBreaks;
};

QString PreprocessScript(const QString &text, bool keepLineBreaks, bool removeDebugBlocks)
{
    QString script = removeDebugBlocks
                         ? ReplaceBetween(text, QStringLiteral("// <DEBUG>"),
                                          QStringLiteral("// </DEBUG>"), QString(), true, true)
                         : text;
    // U+0000 ends the script: nothing after it is read.
    const qsizetype end = script.indexOf(QChar(kEndOfInput));
    if (end >= 0)
        script.truncate(end);
    return TScriptMinifier(script, keepLineBreaks).Run();
}

// ---- renamer

static bool isWordChar(QChar c)
{
    return isAsciiLetterOrDigit(c.unicode()) || c == u'_';
}

static bool isWordEnd(QChar c)
{
    return QStringView(u"\n \"|!%&'()*+,-./:;<=>?[]^{}~").contains(c);
}

static bool isRenamerRegexLead(QChar c)
{
    return QStringView(u"(,=[").contains(c);
}

// "AB_...": the form of the constants that templates carry as placeholders.
static bool isConstantForm(const QString &name)
{
    return name.size() >= 3 && name[0] >= u'A' && name[0] <= u'Z' && name[1] >= u'A' &&
           name[1] <= u'Z' && name[2] == u'_';
}

// The position after the literal that opens at `start` (the end of the text when it never
// closes). A backslash escapes the character after it, so "'C:\\'" ends at its last quote.
static qsizetype skipQuoted(const QString &text, qsizetype start)
{
    const QChar quote = text[start];
    for (qsizetype q = start + 1; q < text.size(); ++q) {
        if (text[q] == u'\\')
            ++q;
        else if (text[q] == quote)
            return q + 1;
    }
    return text.size();
}

// The position after the regular expression that opens at `start`, its flags included.
static qsizetype skipRegex(const QString &text, qsizetype start)
{
    bool inClass = false;
    qsizetype q = start + 1;
    for (; q < text.size(); ++q) {
        const QChar c = text[q];
        if (c == u'\\') {
            ++q;
        } else if (c == u'[') {
            inClass = true;
        } else if (c == u']') {
            inClass = false;
        } else if (c == u'/' && !inClass) {
            ++q;
            break;
        }
    }
    while (q < text.size() && QStringView(u"dgimsuvy").contains(text[q]))
        ++q;
    return qMin(q, text.size());
}

static void renameIdentifier(QString &text, const QString &oldName, const QString &newName)
{
    const bool constant = isConstantForm(oldName);
    if (!constant) {
        const QString bracketed = u'[' + newName + u']';
        text.replace(u"${"_qs + oldName + u'}', u"${"_qs + newName + u'}');
        text.replace(u"${"_qs + oldName + u'[', u"${"_qs + newName + u'[');
        text.replace(u'[' + oldName + u']', bracketed);
        text.replace(u"[ "_qs + oldName + u']', bracketed);
        text.replace(u'[' + oldName + u" ]"_qs, bracketed);
        text.replace(u"[ "_qs + oldName + u" ]"_qs, bracketed);
    }
    qsizetype q = 0;
    while (q < text.size()) {
        while (q < text.size() && !isWordChar(text[q])) {
            const QChar c = text[q];
            if (c == u'$' && q + 1 < text.size() && text[q + 1] == u'.') {
                // A "$." member keeps its name.
                q += 2;
                while (q < text.size() && isWordChar(text[q]))
                    ++q;
            } else if (constant) {
                ++q;
            } else if (c == u'\'' || c == u'"' || c == u'`') {
                q = skipQuoted(text, q);
            } else if (c == u'/' && q > 0 && isRenamerRegexLead(text[q - 1])) {
                q = skipRegex(text, q);
            } else {
                ++q;
            }
        }
        if (text.size() - q < oldName.size())
            break;
        const qsizetype after = q + oldName.size();
        if (QStringView(text).sliced(q, oldName.size()) == oldName &&
            (after == text.size() || isWordEnd(text[after]))) {
            if (q > 0 && text[q - 1] == u'%' && after < text.size() && text[after] == u'%') {
                q = after + 1;
            } else {
                text.replace(q, oldName.size(), newName);
                q += newName.size();
            }
        }
        while (q < text.size() && isWordChar(text[q]))
            ++q;
    }
}

QString RenameScriptIdentifiers(const QString &text, const QString &map)
{
    QString lines = map;
    lines.replace(QLatin1StringView("\r\n"), QLatin1StringView("\n"));
    lines.replace(u'\r', u'\n');
    QStringList list = lines.split(u'\n');
    // Descending order: of two names where one begins with the other the longer goes first, and
    // a chain "a=b", "b=c" renames each name once.
    std::stable_sort(list.begin(), list.end(), [](const QString &a, const QString &b) {
        return QString::localeAwareCompare(a, b) > 0;
    });
    QString result = text;
    for (const QString &line : std::as_const(list)) {
        if (line.startsWith(QLatin1StringView("//")))
            continue;
        const qsizetype equals = line.indexOf(u'=');
        const QString oldName = equals > 0 ? line.left(equals).trimmed() : QString();
        // A line without a name would insert its new name before every word.
        if (oldName.isEmpty())
            continue;
        renameIdentifier(result, oldName, line.mid(equals + 1).trimmed());
    }
    return result;
}

// ---- files

bool WriteTextFileEnc(const QString &fileName, const QString &text, TEncoding encoding,
                      bool byteOrderMark, bool preprocess, const QString &renameMap)
{
    if (!preprocess)
        return WriteTextFileEnc(fileName, text, encoding, byteOrderMark);
    QString script;
    try {
        script = PreprocessScript(text, false, true);
        if (!renameMap.isEmpty())
            script = RenameScriptIdentifiers(script, renameMap);
    } catch (const std::exception &) {
        return false;
    }
    return WriteTextFileEnc(fileName, script, encoding, byteOrderMark);
}

QString ReadCipheredFile(const QString &fileName, const QString &passPhrase, bool decodeUTF8,
                         bool emptyOnFailure)
{
    if (!QFileInfo::exists(fileName))
        return QString();
    return DecryptString(ReadTextFileEnc(fileName, TEncoding::UTF8), passPhrase, decodeUTF8,
                         emptyOnFailure);
}

QString ReadCipheredFileAnsi(const QString &fileName, const QString &passPhrase, bool decodeUTF8)
{
    if (!QFileInfo::exists(fileName))
        return QString();
    return DecryptStringDefault(ReadTextFile(fileName), passPhrase, decodeUTF8);
}

bool WriteCipheredFile(const QString &fileName, const QString &text, const QString &passPhrase)
{
    return WriteTextFile(fileName, EncryptString(text, passPhrase));
}

// ---- template pass phrase

struct TTemplatePassPhrase
{
    QMutex mutex;
    QString value = QString::fromUtf8(ZANVO_TEMPLATE_PASSPHRASE);
};

static TTemplatePassPhrase &templatePassPhrase()
{
    static TTemplatePassPhrase instance;
    return instance;
}

QString TemplatePassPhrase()
{
    TTemplatePassPhrase &phrase = templatePassPhrase();
    const QMutexLocker lock(&phrase.mutex);
    return phrase.value;
}

void SetTemplatePassPhrase(const QString &passPhrase)
{
    TTemplatePassPhrase &phrase = templatePassPhrase();
    const QMutexLocker lock(&phrase.mutex);
    phrase.value = passPhrase;
}
