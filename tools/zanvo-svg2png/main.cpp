// zanvo-svg2png <folder> <output folder> <picture>...
//
// Renders the SVG drawings of a folder into the bitmap pictures that the program ships beside
// them, at build time, so that each bitmap is always the drawing of its source. Each <picture>
// is "<name>.svg=<file>:<width>x<height>" (for example
// "qx-share-rss.svg=qx-share-rss@2x.png:64x64"); the file's extension chooses PNG or JPEG (quality
// 90, on white). The drawing is scaled to fit the size, centred, on a transparent (JPEG: white)
// background.

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QSvgRenderer>

#include <cstdio>

static int fail(const QString &message)
{
    std::fprintf(stderr, "zanvo-svg2png: %s\n", qPrintable(message));
    return 1;
}

int main(int argc, char *argv[])
{
    const QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 4)
        return fail(QStringLiteral("usage: zanvo-svg2png <folder> <output folder> "
                                   "<name>.svg=<file>:<width>x<height>..."));
    const QString source = arguments[1] + QLatin1Char('/');
    const QString target = arguments[2] + QLatin1Char('/');
    static const QRegularExpression pattern(
        QStringLiteral("^([A-Za-z0-9_@.-]+\\.svg)=([A-Za-z0-9_@.-]+\\.(png|jpg)):(\\d+)x(\\d+)$"));
    for (const QString &picture : arguments.mid(3)) {
        const QRegularExpressionMatch match = pattern.match(picture);
        if (!match.hasMatch())
            return fail(
                QStringLiteral("\"%1\" is no <name>.svg=<file>:<width>x<height>").arg(picture));
        QSvgRenderer renderer(source + match.captured(1));
        if (!renderer.isValid())
            return fail(QStringLiteral("%1 is no SVG drawing").arg(source + match.captured(1)));
        const QSize size(match.captured(4).toInt(), match.captured(5).toInt());
        if (size.isEmpty() || size.width() > 4096 || size.height() > 4096)
            return fail(QStringLiteral("%1: the size is out of range").arg(picture));
        const bool jpeg = match.captured(3) == QLatin1String("jpg");
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(jpeg ? Qt::white : Qt::transparent);
        QSizeF drawn = renderer.defaultSize();
        if (drawn.isEmpty())
            drawn = size;
        drawn.scale(size, Qt::KeepAspectRatio);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter, QRectF(QPointF((size.width() - drawn.width()) / 2,
                                                 (size.height() - drawn.height()) / 2),
                                         drawn));
        painter.end();
        const QString output = target + match.captured(2);
        if (!(jpeg ? image.convertToFormat(QImage::Format_RGB32).save(output, "JPEG", 90)
                   : image.save(output, "PNG")))
            return fail(QStringLiteral("%1 could not be written").arg(output));
    }
    return 0;
}
