#include "locale/sNKPOFile.h"

#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/sNKUtilsTextFile.h"
#include "locale/sNKLocale.h"
#include "locale/uqxTranslate.h"

#include <QDateTime>
#include <QDir>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <exception>

static const QString kCRLF = QStringLiteral("\r\n");
static const QString kFirstLine = QStringLiteral("# PO FILE MADE WITH ZANVO");
// Files of older versions wrote backslashes as they were and read every backslash-n as a line
// break. This header field tells the escaped form apart; translators' tools keep it.
static const QString kEscapesField = QStringLiteral("X-Zanvo-Escapes:");

QString POQuote(const QString &text)
{
    QString body;
    body.reserve(text.size() + 8);
    bool multiline = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        switch (c.unicode()) {
        case u'\\':
            body += QLatin1String("\\\\");
            break;
        case u'"':
            body += QLatin1String("\\\"");
            break;
        case u'\t':
            body += QLatin1String("\\t");
            break;
        case u'\r':
            if (i + 1 < text.size() && text.at(i + 1) == u'\n') {
                body += QLatin1String("\\n\"\r\n\"");
                multiline = true;
                ++i;
            } else {
                body += QLatin1String("\\r");
            }
            break;
        default:
            // A lone LF is no line break of these texts: octal keeps it apart from CR LF, so
            // the text reads back exactly.
            if (c.unicode() < 0x20 || c.unicode() == 0x7F)
                body += QStringLiteral("\\%1").arg(int(c.unicode()), 3, 8, QLatin1Char('0'));
            else
                body += c;
        }
    }
    return multiline ? QStringLiteral("\"\"\r\n\"") + body + u'"' : u'"' + body + u'"';
}

// Every line of a comment field carries the prefix, whatever line break ended the one before:
// a bare line would be read as a line of the entry itself.
static void AppendComment(QString &out, const QString &prefix, const QString &field)
{
    if (field.isEmpty())
        return;
    QString normalized = field;
    normalized.replace(kCRLF, QStringLiteral("\n")).replace(u'\r', u'\n');
    for (const QString &line : normalized.split(u'\n'))
        out += prefix + line + kCRLF;
}

QString GeneratePOText(const TPOFile &catalogue)
{
    const QLocale locale = GetUserLocale();
    const QDateTime now = QDateTime::currentDateTime();
    QString out = kFirstLine + kCRLF;
    out += QStringLiteral("# DATE : ") + locale.toString(now.date(), QLocale::ShortFormat) + u' ' +
           now.time().toString(QStringLiteral("HH:mm:ss")) + kCRLF;
    out += QStringLiteral("# \r\nmsgid \"\"\r\nmsgstr \"\"\r\n");
    out += QStringLiteral("\"MIME-Version: 1.0\\n\"\r\n");
    out += QStringLiteral("\"Content-Type: text/plain; charset=utf-8\\n\"\r\n");
    out += QStringLiteral("\"Content-Transfer-Encoding: 8bit\\n\"\r\n");
    out += u'"' + kEscapesField + QStringLiteral(" standard\\n\"\r\n");
    for (const POEntry &entry : catalogue) {
        out += kCRLF;
        AppendComment(out, QStringLiteral("# "), entry.translator_comments);
        AppendComment(out, QStringLiteral("#. "), entry.extracted_comments);
        AppendComment(out, QStringLiteral("#, "), entry.flags);
        AppendComment(out, QStringLiteral("#: "), entry.references);
        out += QStringLiteral("msgid ") + POQuote(entry.untranslated_string) + kCRLF;
        out += QStringLiteral("msgstr ") + POQuote(entry.translated_string) + kCRLF;
    }
    return out;
}

TPOFileResult WritePOFile(const QString &fileName, TPOFile &catalogue, bool bSort)
{
    if (bSort)
        SortPOFile(catalogue);
    // No byte-order mark: gettext's own tools refuse a file that starts with one.
    TAtomicFileWriter writer(fileName);
    TPOFileResult result;
    if (writer.Open() && writer.Write(GeneratePOText(catalogue).toUtf8()) && writer.Commit())
        return result;
    result.Error =
        FormatText(_("The file \"%s\" could not be written."), QDir::toNativeSeparators(fileName));
    if (!writer.ErrorString().isEmpty())
        result.Error += u' ' + writer.ErrorString();
    return result;
}

static QString Unescape(const QString &s)
{
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c != u'\\' || i + 1 >= s.size()) {
            out += c;
            continue;
        }
        const char16_t n = s.at(++i).unicode();
        switch (n) {
        case u'n':
            out += kCRLF;
            break;
        case u't':
            out += u'\t';
            break;
        case u'r':
            out += u'\r';
            break;
        case u'a':
            out += QChar(7);
            break;
        case u'b':
            out += QChar(8);
            break;
        case u'f':
            out += QChar(12);
            break;
        case u'v':
            out += QChar(11);
            break;
        case u'\\':
        case u'"':
        case u'\'':
        case u'?':
            out += QChar(n);
            break;
        default:
            if (n >= u'0' && n <= u'7') {
                int value = n - u'0';
                for (int digits = 1; digits < 3 && i + 1 < s.size(); ++digits) {
                    const char16_t d = s.at(i + 1).unicode();
                    if (d < u'0' || d > u'7')
                        break;
                    value = value * 8 + (d - u'0');
                    ++i;
                }
                out += QChar(char16_t(value));
            } else if (n == u'x' && i + 1 < s.size() && HexDigitValue(s.at(i + 1)) >= 0) {
                int value = 0;
                for (int digits = 0;
                     digits < 4 && i + 1 < s.size() && HexDigitValue(s.at(i + 1)) >= 0; ++digits)
                    value = value * 16 + HexDigitValue(s.at(++i));
                out += QChar(char16_t(value));
            } else {
                // Not an escape of the format: kept as written.
                out += u'\\';
                out += QChar(n);
            }
        }
    }
    return out;
}

static QString UnescapeOlderForm(QString s)
{
    return s.replace(QLatin1String("\\n"), kCRLF)
        .replace(QLatin1String("\\\""), QStringLiteral("\""));
}

// The text between the quotes of a quoted line piece; a line without its closing quote loses
// nothing but the quote it lacks.
static QString Unquoted(QString piece)
{
    while (!piece.isEmpty() && piece.back().isSpace())
        piece.chop(1);
    if (piece.endsWith(u'"'))
        piece.chop(1);
    return piece;
}

void ReadPOFile(const QString &fileName, TPOFile &catalogue, bool bSort)
{
    catalogue.clear();
    QString text;
    try {
        text = ReadTextFileEnc(fileName, TEncoding::UTF8);
    } catch (const std::exception &) {
        return;
    }
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QStringList lines = text.split(kCRLF);

    qsizetype headerEnd = 0;
    while (headerEnd < lines.size() && !lines.at(headerEnd).trimmed().isEmpty())
        ++headerEnd;
    bool olderForm = !lines.isEmpty() && lines.first() == kFirstLine;
    for (qsizetype i = 0; olderForm && i < headerEnd; ++i) {
        if (lines.at(i).contains(kEscapesField, Qt::CaseInsensitive))
            olderForm = false;
    }

    qsizetype i = headerEnd;

    // The header entry's values are not texts to translate. The header is the block before the
    // first blank line, skipped above; only a file that begins with a blank line has its header
    // in the body, as the first entry, with an empty msgid. Nothing else is filtered: a line of a
    // multi-line text may begin with the same words, and an entry of our own with an empty msgid
    // must read back as it was written.
    const bool headerInBody = headerEnd == 0;
    static const QStringList headerValues = {QStringLiteral("\"MIME-Version:"),
                                             QStringLiteral("\"Content-Type:"),
                                             QStringLiteral("\"Content-Transfer-Encoding:")};
    const auto isHeaderValue = [](const QString &line) {
        return std::any_of(headerValues.begin(), headerValues.end(), [&line](const QString &v) {
            return line.startsWith(v, Qt::CaseInsensitive);
        });
    };
    const auto readText = [&lines, &i, olderForm, &isHeaderValue](qsizetype keywordLength,
                                                                  bool inHeader) {
        QString value = Unquoted(lines.at(i).mid(keywordLength));
        while (i + 1 < lines.size() && lines.at(i + 1).startsWith(u'"')) {
            ++i;
            if (!inHeader || !isHeaderValue(lines.at(i)))
                value += Unquoted(lines.at(i).mid(1));
        }
        return olderForm ? UnescapeOlderForm(value) : Unescape(value);
    };
    const auto appendLine = [](QString &field, const QString &line) {
        if (!field.isEmpty())
            field += kCRLF;
        field += line;
    };

    for (; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        if (line.trimmed().isEmpty()) {
            // The last of a run of blank lines starts the entry, so that several start one entry
            // and those that end the file start none; an entry whose fields are all empty is
            // an entry all the same.
            if (i + 1 < lines.size() && !lines.at(i + 1).trimmed().isEmpty())
                catalogue.append(POEntry());
            continue;
        }
        if (catalogue.isEmpty())
            continue;
        POEntry &entry = catalogue.last();
        if (line.startsWith(QLatin1String("# ")))
            appendLine(entry.translator_comments, line.mid(2));
        else if (line.startsWith(QLatin1String("#. ")))
            appendLine(entry.extracted_comments, line.mid(3));
        else if (line.startsWith(QLatin1String("#,"))) // other tools may leave out the blank
            appendLine(entry.flags, line.mid(line.startsWith(QLatin1String("#, ")) ? 3 : 2));
        else if (line.startsWith(QLatin1String("#: ")))
            appendLine(entry.references, line.mid(3));
        else if (line.startsWith(QLatin1String("msgid \"")))
            entry.untranslated_string = readText(7, false);
        else if (line.startsWith(QLatin1String("msgstr \"")))
            entry.translated_string = readText(8, headerInBody && catalogue.size() == 1 &&
                                                      entry.untranslated_string.isEmpty());
    }

    if (bSort)
        SortPOFile(catalogue);
}

void SortPOFile(TPOFile &catalogue)
{
    std::stable_sort(catalogue.begin(), catalogue.end(), [](const POEntry &a, const POEntry &b) {
        return a.untranslated_string < b.untranslated_string;
    });
}

// True when the entry's flags hold "fuzzy": its translation is a guess awaiting review.
static bool IsFuzzyPOEntry(const POEntry &entry)
{
    static const QRegularExpression separators(QStringLiteral("[,\\r\\n]"));
    const QStringList flags = entry.flags.split(separators);
    return std::any_of(flags.begin(), flags.end(), [](const QString &flag) {
        return flag.trimmed() == QLatin1String("fuzzy");
    });
}

QString POTranslate(const TPOFile &catalogue, const QString &text)
{
    qsizetype low = 0;
    qsizetype high = catalogue.size() - 1;
    while (low <= high) {
        const qsizetype middle = low + (high - low) / 2;
        const int order = text.compare(catalogue.at(middle).untranslated_string);
        if (order == 0) {
            // Entries of the same text lie side by side: the first reviewed translation among
            // them counts.
            qsizetype first = middle;
            while (first > 0 && catalogue.at(first - 1).untranslated_string == text)
                --first;
            for (qsizetype i = first;
                 i < catalogue.size() && catalogue.at(i).untranslated_string == text; ++i) {
                const POEntry &entry = catalogue.at(i);
                if (!entry.translated_string.isEmpty() && !IsFuzzyPOEntry(entry))
                    return entry.translated_string;
            }
            return text;
        }
        if (order < 0)
            high = middle - 1;
        else
            low = middle + 1;
    }
    return text;
}
