/*
 * Writes a row of small site folders that differ in their title and, on request, in the colour of
 * a preview picture. The text template, the block of topics and the image are made once and reused
 * for each site.
 */
#include "support/BenchSiteList.h"

#include "SharedUni/sNKUtilsTextFile.h"

#include <QColor>
#include <QDir>
#include <QImage>

void WriteBenchSiteList(const QString &root, int count, bool withPictures)
{
    const QString body = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n\r\n<site>\r\n\t<general>\r\n"
        "\t\t<qxversion>13.0.0.1</qxversion>\r\n\t\t<title>Site %1</title>\r\n"
        "\t\t<lastmodificationdate>\r\n\t\t\t<year>2026</year>\r\n\t\t\t<month>3</month>\r\n"
        "\t\t\t<day>5</day>\r\n\t\t\t<hour>14</hour>\r\n\t\t\t<minute>7</minute>\r\n"
        "\t\t\t<second>9</second>\r\n\t\t</lastmodificationdate>\r\n\t</general>\r\n%2</site>");
    const QString filler =
        QStringLiteral("\t<topics>") + QString(200000, u'x') + QStringLiteral("</topics>\r\n");
    QImage picture(1200, 800, QImage::Format_RGB32);
    for (int i = 0; i < count; ++i) {
        const QString folder = root + QStringLiteral("/site%1").arg(i);
        QDir().mkpath(folder + QStringLiteral("/Data"));
        // The first arg puts the site's number in place of %1, the second the topics in place of
        // %2.
        WriteUTF8TextFile(folder + QStringLiteral("/site13.xml"), body.arg(i).arg(filler), true);
        if (withPictures) {
            QDir().mkpath(folder + QStringLiteral("/Data/_frame"));
            // The hue moves 37 degrees per site and wraps at 360: site 9 has 333, site 10 has 10.
            picture.fill(QColor::fromHsv((i * 37) % 360, 120, 200));
            picture.save(folder + QStringLiteral("/Data/_frame/preview.jpg"), "JPG", 85);
        }
    }
}
