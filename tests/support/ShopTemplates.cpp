/*
 * Makes a data folder out of links to the program's own, with real folders where test templates
 * are put. DataFolderWithTemplates links the top level, then the templates folder, then the chosen
 * template folder, and the first two steps leave out the entry that the next one creates as a real
 * folder. The given templates are written last, in place of links of the same name.
 */
#include "support/ShopTemplates.h"

#include "model/uqxMainServices.h"

#include "support/FileBytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Links every entry of source into target but the one named skip.
void LinkEntries(const QString &source, const QString &target, const QString &skip)
{
    QDir().mkpath(target);
    const QFileInfoList entries =
        QDir(source).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo &entry : entries) {
        // target must end in "/", since the name is joined straight to it; an empty skip matches
        // no entry.
        if (entry.fileName() != skip)
            QFile::link(entry.absoluteFilePath(), target + entry.fileName());
    }
}

} // namespace

QString DataFolderWithTemplates(const QString &folder, const QString &templateFolder,
                                const QMap<QString, QString> &templates)
{
    const QString data = QDir::cleanPath(folder) + u'/';
    const QString source = QDir::cleanPath(QxMainServices().TQxMainServices::DataDir()) + u'/';
    LinkEntries(source, data, QStringLiteral("templates"));
    LinkEntries(source + QStringLiteral("templates/"), data + QStringLiteral("templates/"),
                templateFolder);
    const QString own = data + QStringLiteral("templates/") + templateFolder + u'/';
    LinkEntries(source + QStringLiteral("templates/") + templateFolder + u'/', own, QString());
    const QString ownSource = source + QStringLiteral("templates/") + templateFolder + u'/';
    for (auto it = templates.cbegin(); it != templates.cend(); ++it) {
        // A sub-folder linked to the program's becomes a folder of its own first: the template
        // must never land in the build's data tree.
        const QStringList parts = it.key().split(u'/');
        QString relative;
        for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
            relative += parts.at(i) + u'/';
            // cleanPath takes off the final "/", so the link itself is tested and removed, not the
            // folder behind it. For "blog/blog.js" the loop runs once, with relative "blog/".
            if (QFileInfo(QDir::cleanPath(own + relative)).isSymLink()) {
                QFile::remove(QDir::cleanPath(own + relative));
                LinkEntries(ownSource + relative, own + relative, QString());
            }
            QDir().mkpath(own + relative);
        }
        // The link goes first, or the write would follow it into the program's file.
        QFile::remove(own + it.key());
        WriteBytes(own + it.key(), it.value().toUtf8());
    }
    return data;
}

QString DataFolderWithShopTemplates(const QString &folder, const QMap<QString, QString> &templates)
{
    return DataFolderWithTemplates(folder, QStringLiteral("shopcart"), templates);
}
