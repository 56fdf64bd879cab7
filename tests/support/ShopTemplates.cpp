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
        if (entry.fileName() != skip)
            QFile::link(entry.absoluteFilePath(), target + entry.fileName());
    }
}

} // namespace

QString DataFolderWithShopTemplates(const QString &folder, const QMap<QString, QString> &templates)
{
    const QString data = QDir::cleanPath(folder) + u'/';
    const QString source = QDir::cleanPath(QxMainServices().TQxMainServices::DataDir()) + u'/';
    LinkEntries(source, data, QStringLiteral("templates"));
    LinkEntries(source + QStringLiteral("templates/"), data + QStringLiteral("templates/"),
                QStringLiteral("shopcart"));
    const QString shop = data + QStringLiteral("templates/shopcart/");
    LinkEntries(source + QStringLiteral("templates/shopcart/"), shop, QString());
    for (auto it = templates.cbegin(); it != templates.cend(); ++it) {
        QFile::remove(shop + it.key());
        WriteBytes(shop + it.key(), it.value().toUtf8());
    }
    return data;
}
