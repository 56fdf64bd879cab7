#pragma once

// INI files as the program's settings, the host presets and the template descriptions use them:
// sections and keys compared without regard to case, values read as the operating system's
// profile functions read them. A change rewrites only the line it concerns, so comments, blank
// lines, spacing, line breaks and the encoding of a hand-written file survive.

#include "SharedUni/sNKCodePages.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <sys/types.h>

// The reading and editing logic shared by the two INI classes. Every operation locks the
// object, so another thread may read while the UI thread writes.
class TCustomIniFile
{
public:
    explicit TCustomIniFile(const QString &fileName);
    virtual ~TCustomIniFile();
    TCustomIniFile(const TCustomIniFile &) = delete;
    TCustomIniFile &operator=(const TCustomIniFile &) = delete;

    QString FileName() const { return FFileName; }

    // A present key with an empty value reads as the empty text, not as the default.
    QString ReadString(const QString &section, const QString &ident, const QString &defaultValue);
    // The whole value must be a 32-bit integer (decimal, or hexadecimal after "0x" or "$").
    int ReadInteger(const QString &section, const QString &ident, int defaultValue);
    bool ReadBool(const QString &section, const QString &ident, bool defaultValue);
    // "." as decimal point; "," is taken as one when the value has no ".".
    double ReadFloat(const QString &section, const QString &ident, double defaultValue);

    // The writes return false when the change could not be stored in the file; the object
    // keeps the new value all the same.
    bool WriteString(const QString &section, const QString &ident, const QString &value);
    bool WriteInteger(const QString &section, const QString &ident, int value);
    bool WriteBool(const QString &section, const QString &ident, bool value);
    bool WriteFloat(const QString &section, const QString &ident, double value);

    // The key names of a section, in file order.
    QStringList ReadSection(const QString &section);
    QStringList ReadSections();
    // "key=value" for every key of a section, the values as ReadString gives them.
    QStringList ReadSectionValues(const QString &section);
    bool SectionExists(const QString &section);
    bool ValueExists(const QString &section, const QString &ident);

    bool EraseSection(const QString &section);
    bool DeleteKey(const QString &section, const QString &ident);

    // Writes the whole content to the file; false when that failed.
    bool UpdateFile();

    // Every line as held in memory (section headers, key lines, comments and blank lines), for
    // callers that rework the file as text.
    QStringList GetStrings();
    // Replaces the whole content by the lines (a line holding a line break makes several).
    bool SetStrings(const QStringList &lines);

protected:
    // Called with the lock held before every read and change.
    virtual void BeforeAccess() {}
    // Called with the lock held after every change; the result is the write's result.
    virtual bool AfterChange() = 0;

    // Both with the lock held.
    void LoadFile();
    bool SaveFile();

    QMutex FMutex;
    // Unsaved changes.
    bool FModified = false;
    // The encoding of a file without byte-order mark; Auto goes by the content. A Unicode
    // encoding given here is written with its byte-order mark.
    TEncoding FDefaultEncoding = TEncoding::Auto;

private:
    struct TIniLine
    {
        QString Text;
        QString Break; // the line's own line break; empty after a last line without one
    };
    struct TIniKey
    {
        QString Name;
        QString Value;
        int Line = 0;
    };
    struct TIniSection
    {
        QString Name;
        int Header = 0;
        int End = 0;                  // the next section's header, or the line count
        QList<TIniKey> Keys;          // first occurrence of each name only
        QHash<QString, int> KeyIndex; // case-folded name -> index in Keys
    };

    void Reindex();
    const TIniSection *FindSection(const QString &section) const;
    const TIniKey *FindKey(const QString &section, const QString &ident) const;
    void InsertLine(int index, const QString &text);
    void RemoveLines(int first, int count);
    bool SetValue(const QString &section, const QString &ident, const QString &value);

    QString FFileName;
    QList<TIniLine> FLines;
    QList<TIniSection> FSections;
    QHash<QString, int> FSectionIndex; // case-folded name -> first section of that name
    QString FLineBreak;
    TEncoding FEncoding = TEncoding::ANSI;
    bool FByteOrderMark = false;
    // The file exists but could not be read: writing our content would destroy it.
    bool FUnreadable = false;
};

// An INI file held in memory; changes reach the file only through UpdateFile.
class TMemIniFile : public TCustomIniFile
{
public:
    explicit TMemIniFile(const QString &fileName);
    // A file read in `encoding` unless a byte-order mark names another, and written in it.
    TMemIniFile(const QString &fileName, TEncoding encoding);

protected:
    bool AfterChange() override { return true; }
};

// An INI file whose every change is written at once, and which reads the file again when
// someone else changed it since it was last read or written.
class TIniFile : public TCustomIniFile
{
public:
    explicit TIniFile(const QString &fileName);

protected:
    void BeforeAccess() override;
    bool AfterChange() override;

private:
    struct TFileSignature
    {
        bool Exists = false;
        qint64 MTimeSeconds = 0;
        qint64 MTimeNanoseconds = 0;
        qint64 Size = 0;
        ino_t Inode = 0;
        dev_t Device = 0;
        bool operator==(const TFileSignature &) const = default;
    };
    TFileSignature CurrentSignature() const;

    TFileSignature FSignature;
};
