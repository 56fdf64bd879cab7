#pragma once

#include "model/uqxSite.h"
#include "support/FileBytes.h"
#include "support/SiteFixture.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QString>
#include <QStringList>

#include <memory>

// A site of pictures for the watermark tool, each stored as the import stores it: size variants
// of 480, 768, 1024 and 1600 pixels (or the ones a test names) of a pattern in which every
// changed pixel shows. Pictures are added before the site is opened.
class WatermarkSiteTest : public SiteTest
{
protected:
    static QString VariantFolder(int width)
    {
        switch (width) {
        case 480:
            return QStringLiteral("small");
        case 768:
            return QStringLiteral("medium");
        case 1024:
            return QStringLiteral("large");
        default:
            return QStringLiteral("xlarge");
        }
    }
    QString variant(const QString &uid, int width) const
    {
        return siteDir() + QStringLiteral("/Design/_media/img/") + VariantFolder(width) + u'/' +
               uid;
    }
    // Colours running across and down over a grid; with grain a fine noise over them, so that
    // a picture file's size follows its area whatever is drawn into it.
    static QImage Pattern(int width, int height, bool grain = false)
    {
        QImage image(width, height, QImage::Format_RGB32);
        quint32 seed = 12345;
        for (int y = 0; y < height; ++y) {
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < width; ++x) {
                seed = seed * 1103515245u + 12345u;
                const int noise = grain ? int(seed >> 27) : 0;
                line[x] = qRgb(x * 223 / width + noise, y * 223 / height + noise,
                               (x / 8 + y / 8) % 2 ? 200 : 40);
            }
        }
        return image;
    }
    // A picture of the library (its uid is its file name, ".png" or ".jpg"), 3:4.
    void addPicture(const QString &uid, const QList<int> &widths = {480, 768, 1024, 1600},
                    bool marked = false, bool grain = false)
    {
        for (const int width : widths) {
            const QString path = variant(uid, width);
            QDir().mkpath(QFileInfo(path).path());
            Pattern(width, width * 3 / 4, grain)
                .save(path, nullptr, uid.endsWith(QLatin1String(".jpg")) ? 95 : -1);
        }
        m_uids << uid;
        m_catalogue +=
            QStringLiteral("<media uid=\"%1\"><dstfn>%1</dstfn>%2</media>")
                .arg(uid, marked ? QStringLiteral("<watermarked>1</watermarked>") : QString());
    }
    // A paragraph whose picture object shows these pictures.
    static QString PictureParagraph(const QString &uid, const QStringList &pics, bool used = true)
    {
        QString list;
        for (const QString &pic : pics)
            list +=
                pic.startsWith(u'<') ? pic : QStringLiteral("<pic><muid>%1</muid></pic>").arg(pic);
        return QStringLiteral("<brickval uid=\"%1\"><picture used=\"%2\"><piclist>%3</piclist>"
                              "</picture></brickval>")
            .arg(uid, used ? QStringLiteral("yes") : QStringLiteral("no"), list);
    }
    static QString PicturesTopic(const QString &uid, const QString &type,
                                 const QStringList &paragraphs)
    {
        return QStringLiteral("<topic uid=\"%1\" type=\"%2\"><general><name>%1</name></general>"
                              "<data><items><item uid=\"i%1\" enabled=\"yes\"><brickvals>%3"
                              "</brickvals></item></items></data></topic>")
            .arg(uid, type, paragraphs.join(QString()));
    }
    // Writes the catalogue and opens the site with these topics and a page "all" that shows
    // every picture (the opening of a site takes away the media no page uses); the pictures are
    // drawn with a font every test machine has. watermark adds to the tool's settings, more to the
    // site's sections ("<multilingual>...").
    std::unique_ptr<TQxSite> openPictures(const QString &topics, const QString &watermark = {},
                                          const QString &more = {})
    {
        WriteBytes(siteDir() + QStringLiteral("/medialib.xml"),
                   (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><medialib>") +
                    m_catalogue + QStringLiteral("</medialib>"))
                       .toUtf8());
        auto site = openSite(QStringLiteral("<general><lcid>1033</lcid><watermark>") + watermark +
                             QStringLiteral("<font>DejaVu Sans Bold</font><text>Zanvo test</text>"
                                            "</watermark></general>") +
                             more + QStringLiteral("<topics>") + topics +
                             PicturesTopic(QStringLiteral("all"), QStringLiteral("page"),
                                           {PictureParagraph(QStringLiteral("pall"), m_uids)}) +
                             QStringLiteral("</topics>"));
        if (site)
            site->SetModified(false);
        return site;
    }

private:
    QString m_catalogue;
    QStringList m_uids;
};
