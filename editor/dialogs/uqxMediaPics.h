#pragma once

#include <QString>
#include <QStringList>

class TQxMediaLib;

// The size variants of the media library's pictures that the picture picker lists, from the
// smallest: "thumb", "small", "medium", "large", "xlarge".
const QStringList &MediaPicSizes();
// The folder of one size variant: the design output's "_media/img/" + size + "/".
QString MediaPicsFolder(const TQxMediaLib &media, const QString &size);
// The picture files of a folder (names without folder) whose extension is ".jpg", ".jpeg",
// ".png", ".gif", ".bmp", ".tiff" or ".webp" in any case, sorted without regard to case.
QStringList ListMediaPicFiles(const QString &folder);
// The uid of the library entry stored under that file name (the first when several are); empty
// when no entry names it.
QString MediaPicUID(const TQxMediaLib &media, const QString &fileName);
// The columns of thumbnails, 128 pixels each, in a width; at least one.
int MediaPicColumns(int width);
