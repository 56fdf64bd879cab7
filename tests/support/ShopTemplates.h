#pragma once

#include <QMap>
#include <QString>

// Makes folder a data folder that is the program's own (each entry a link to the build's data
// folder) except for the shop template folder ("templates/shopcart/"), whose files are the
// program's plus these templates (file name -> text), which replace any of the same name.
// Returns the folder with a final "/".
QString DataFolderWithShopTemplates(const QString &folder, const QMap<QString, QString> &templates);
// The same for any template folder ("iserv" ...): its files are the program's plus these (a
// name may hold sub-folders, "blog/blog.js"), which replace any of the same name. A sub-folder of
// the program's stays a link unless a template is put into it.
QString DataFolderWithTemplates(const QString &folder, const QString &templateFolder,
                                const QMap<QString, QString> &templates);
