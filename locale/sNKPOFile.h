#pragma once

// Catalogues of translated texts in the PO format of GNU gettext, as the site's texts are handed
// to translators: one header, then entries of comments, one msgid and one msgstr each (no
// contexts, plurals or obsolete entries).

#include <QList>
#include <QString>

// One entry. Multi-line comment fields hold their lines separated by CR LF; the texts hold real
// line breaks (CR LF) and real double quotes.
struct POEntry
{
    QString translator_comments; // "# "
    QString extracted_comments;  // "#. "
    QString references;          // "#: "
    QString flags;               // "#, "
    QString untranslated_string; // msgid
    QString translated_string;   // msgstr; empty when untranslated

    bool operator==(const POEntry &) const = default;
};

// In file order after reading, in ascending ordinal order of untranslated_string after sorting.
// Duplicates of a source text are allowed and never merged.
using TPOFile = QList<POEntry>;

// A text as the quoted value of a msgid or msgstr line, with the C escapes of the format
// (backslash, double quote, tab, other control characters); a text with line breaks is written
// as an empty first piece followed by one quoted line per line of the text, each but the last
// ending with \n.
QString POQuote(const QString &text);
// The whole file text (CR LF line ends, no byte-order mark).
QString GeneratePOText(const TPOFile &catalogue);
// What became of writing a PO file.
struct TPOFileResult
{
    // Why the file could not be written, worded for the user; empty on success.
    QString Error;

    explicit operator bool() const { return Error.isEmpty(); }
};

// Sorts the catalogue first when bSort is true, then writes it as UTF-8; fails when the file
// could not be written (the previous file, if any, stays).
TPOFileResult WritePOFile(const QString &fileName, TPOFile &catalogue, bool bSort);
// Empties the catalogue and fills it from the file; sorts it when bSort is true. A missing or
// unreadable file leaves the catalogue empty. Files written by older versions of the program,
// which did not escape backslashes, are recognised by their header and read their own way.
void ReadPOFile(const QString &fileName, TPOFile &catalogue, bool bSort);
// Stable sort, ascending by untranslated_string (ordinal, case-sensitive).
void SortPOFile(TPOFile &catalogue);
// The translation of text in a sorted catalogue; text itself when it is missing, untranslated or
// only translated by fuzzy entries (which gettext leaves out of its catalogues as well).
QString POTranslate(const TPOFile &catalogue, const QString &text);
