/*
 * Picks and checks names for site fields, and keeps the list of files attached to them up to their
 * copy into a folder. No state is kept between calls: callers pass the lists in. AddFieldFile and
 * CopyFieldFiles both reduce a path to its last part through FieldFileName and leave the path out
 * when that comes back empty.
 */
#include "model/uqxSiteFieldRules.h"

#include "SharedUni/sNKUtilsFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

QString FreeFieldName(const QStringList &names, const QString &base, bool bTryBare)
{
    const auto taken = [&names](const QString &name) {
        return names.contains(name, Qt::CaseInsensitive);
    };
    if (bTryBare && !taken(base))
        return base;
    // With names "Text1" and "text2" and base "Text", 1 and 2 are both taken, so the result is
    // "Text3".
    for (int n = 1;; ++n) {
        const QString name = base + QString::number(n);
        if (!taken(name))
            return name;
    }
}

bool IsFieldNameChar(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ||
           c == u'_';
}

QString CleanFieldName(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text)
        if (IsFieldNameChar(c))
            result += c;
    return result;
}

int FirstDuplicateFieldName(const QStringList &names)
{
    // The count is case-sensitive, unlike the test in FreeFieldName: "A", "b", "a", "b" gives 1.
    for (int i = 0; i < names.size(); ++i)
        if (names.count(names.at(i)) > 1)
            return i;
    return -1;
}

QString FieldFileName(const QString &path)
{
    // Without a separator both searches give -1, so mid(0) keeps the whole text; a path ending in
    // a separator leaves an empty name.
    const qsizetype sep = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    const QString name = path.mid(sep + 1);
    return IsSinglePathComponent(name) ? name : QString();
}

bool IsReservedFieldFileName(const QString &fileName)
{
    static const QStringList reserved = {u"index.html"_s,   u"index.htm"_s, u"default.html"_s,
                                         u"default.htm"_s,  u"main.html"_s, u"main.htm"_s};
    return reserved.contains(fileName, Qt::CaseInsensitive);
}

TQxFieldFileAdd AddFieldFile(QStringList &files, const QString &path)
{
    const QString name = FieldFileName(path);
    if (name.isEmpty())
        return TQxFieldFileAdd::Invalid;
    if (IsReservedFieldFileName(name))
        return TQxFieldFileAdd::Reserved;
    for (QString &entry : files) {
        // Files of the same name from different folders would share one target in CopyFieldFiles,
        // so the new path takes over the old entry's position.
        if (FieldFileName(entry).compare(name, Qt::CaseInsensitive) == 0) {
            entry = path;
            return TQxFieldFileAdd::Replaced;
        }
    }
    files.append(path);
    return TQxFieldFileAdd::Added;
}

QString JoinFieldFiles(const QStringList &files)
{
    QString result;
    for (const QString &path : files)
        result += path + u"\r\n"_s;
    return result;
}

QStringList SplitFieldFiles(const QString &text)
{
    // "\r\n" comes first so that the pair matches as one break. Skipping empty parts drops the one
    // after the final break that JoinFieldFiles writes.
    static const QRegularExpression lineBreak(u"\r\n|\n|\r"_s);
    return text.split(lineBreak, Qt::SkipEmptyParts);
}

TQxFieldFilesCopy CopyFieldFiles(const QStringList &sources, const QString &fieldsFolder)
{
    TQxFieldFilesCopy result;
    for (const QString &source : sources) {
        const QString name = FieldFileName(source);
        if (name.isEmpty())
            continue;
        const QFileInfo from(source);
        if (!from.isFile()) {
            result.missing.append(source);
            continue;
        }
        const QString target = fieldsFolder + name;
        const QFileInfo to(target);
        // The times are compared for equality, so a source replaced by an older file is copied
        // too.
        if (to.isFile() && to.lastModified() == from.lastModified())
            continue;
        QDir().mkpath(fieldsFolder);
        // A copy over an older one: the old one goes first, so that a read-only copy left by
        // an earlier version does not stop it.
        if (to.exists())
            QFile::remove(target);
        if (CopyFiles(source, target))
            result.copied.append(source);
        else
            result.failed.append(source);
    }
    return result;
}
