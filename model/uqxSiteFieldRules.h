#pragma once

#include <QString>
#include <QStringList>

// The rules of the site's field library that do not need its dialog: free names for new and
// duplicated fields, the attached files of script fields and their copies in the output folder.

// The first name of base, base + "1", base + "2" ... that no entry of names has in any letter
// case; with bTryBare false the bare base is skipped (a copy never takes its source's name).
QString FreeFieldName(const QStringList &names, const QString &base, bool bTryBare);

// The text with every character other than an ASCII letter, a digit or "_" removed.
QString CleanFieldName(const QString &text);
// A character a typed field name may hold.
bool IsFieldNameChar(QChar c);

// The index of the first name that another entry has with exactly the same case; -1 when every
// name is unique ("A" and "a" are two names).
int FirstDuplicateFieldName(const QStringList &names);

// The file name part of an attached file's source path, written with either separator; empty
// when it is no single name (".", "..", nothing), which no copy may use.
QString FieldFileName(const QString &path);
// The names the site's own pages use in the output folder (index, default and main pages),
// in any letter case.
bool IsReservedFieldFileName(const QString &fileName);

enum class TQxFieldFileAdd { Added, Replaced, Reserved, Invalid };
// Adds one source path to the attached files: an entry with the same file name (in any letter
// case) is replaced by it, else it is appended; a reserved or unusable name is not added.
TQxFieldFileAdd AddFieldFile(QStringList &files, const QString &path);

// The attached files as one "files" text, each path followed by a line break, and back.
QString JoinFieldFiles(const QStringList &files);
QStringList SplitFieldFiles(const QString &text);

// The outcome of copying attached files into the output folder's "_fields/".
struct TQxFieldFilesCopy
{
    QStringList copied;  // the source paths copied
    QStringList missing; // the source paths that are no existing file: skipped
    QStringList failed;  // the source paths whose copy failed
};
// Copies each source file into fieldsFolder (which ends with a separator) under its own file
// name, unless the copy there already has the source's modification time. A path without a
// usable file name is neither copied nor reported: no copy may leave the folder.
TQxFieldFilesCopy CopyFieldFiles(const QStringList &sources, const QString &fieldsFolder);
