/*
 * Lists the picture files in the folder of a size variant and leads from a picked file name back
 * to the uid of its media library entry.
 */
#include "editor/dialogs/uqxMediaPics.h"

#include "media/uqxMediaLib.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

using namespace Qt::StringLiterals;

const QStringList &MediaPicSizes()
{
    static const QStringList sizes = {u"thumb"_s, u"small"_s, u"medium"_s, u"large"_s, u"xlarge"_s};
    return sizes;
}

QString MediaPicsFolder(const TQxMediaLib &media, const QString &size)
{
    QString folder = media.FDir;
    if (!folder.isEmpty() && !folder.endsWith(u'/'))
        folder += u'/';
    return folder + u"img/"_s + size + u'/';
}

QStringList ListMediaPicFiles(const QString &folder)
{
    static const QStringList kinds = {u"jpg"_s, u"jpeg"_s, u"png"_s, u"gif"_s,
                                      u"bmp"_s, u"tiff"_s, u"webp"_s};
    QStringList names;
    if (folder.isEmpty())
        return names;
    for (const QFileInfo &file :
         QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (kinds.contains(file.suffix().toLower()))
            names << file.fileName();
    }
    // Names that differ only in case, such as "A.png" and "a.png", are ordered by a second,
    // case-sensitive comparison, so their order does not depend on how the folder was read.
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const int order = a.compare(b, Qt::CaseInsensitive);
        return order != 0 ? order < 0 : a < b;
    });
    return names;
}

QString MediaPicUID(const TQxMediaLib &media, const QString &fileName)
{
    if (fileName.isEmpty())
        return QString();
    // Keeps the first of several uids separated by blanks; SectionSkipEmpty passes over leading
    // blanks.
    return media.GetMediaUID(fileName).section(u' ', 0, 0, QString::SectionSkipEmpty);
}

int MediaPicColumns(int width)
{
    // The division drops the remainder: 300 pixels give 2 columns, and 100 pixels give 0, which is
    // raised to 1.
    return std::max(1, width / 128);
}
