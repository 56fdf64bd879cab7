// zanvo-frames <output folder>
//
// Draws the program's decorative picture frames into <output folder>, one folder per frame:
// "frame.png" (the frame, transparent where the picture shows) and/or "alpha.png" (the mask,
// white where the picture shows, black where it is cut away). Frames are drawn for landscape
// pictures; the program turns them for portrait ones. The simple-border folder stays empty: its
// name alone asks for a one-pixel black border.

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QString>

#include <cstdio>
#include <functional>

static const int W = 400;
static const int H = 300;

static bool draw(const QString &file, const QColor &background,
                 const std::function<void(QPainter &)> &paint)
{
    QImage image(W, H, QImage::Format_ARGB32);
    image.fill(background);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        paint(painter);
    }
    if (!image.save(file, "PNG")) {
        std::fprintf(stderr, "zanvo-frames: cannot write %s\n", qPrintable(file));
        return false;
    }
    return true;
}

int main(int argc, char *argv[])
{
    const QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: zanvo-frames <output folder>\n");
        return 1;
    }
    const QDir root(arguments[1]);
    const auto folder = [&](const char *name) {
        root.mkpath(QLatin1String(name));
        return root.filePath(QLatin1String(name)) + QLatin1Char('/');
    };
    bool ok = true;

    folder("FRM-SYS-0000-CssSimpleBorder");

    // A white photo border, wider at the bottom.
    ok &= draw(folder("FRM-SYS-0001-PhotoBorder") + QStringLiteral("frame.png"), Qt::white,
               [](QPainter &p) {
                   p.setCompositionMode(QPainter::CompositionMode_Clear);
                   p.fillRect(QRect(18, 18, W - 36, H - 72), Qt::transparent);
                   p.setCompositionMode(QPainter::CompositionMode_SourceOver);
                   p.setPen(QColor(0, 0, 0, 60));
                   p.setBrush(Qt::NoBrush);
                   p.drawRect(QRectF(0.5, 0.5, W - 1, H - 1));
               });

    // Rounded corners, cut by a mask alone.
    ok &= draw(folder("FRM-SYS-0002-RoundedCorners") + QStringLiteral("alpha.png"), Qt::black,
               [](QPainter &p) {
                   p.setPen(Qt::NoPen);
                   p.setBrush(Qt::white);
                   p.drawRoundedRect(QRectF(8, 8, W - 16, H - 16), 36, 36);
               });

    // A wooden frame with a bevel, the picture's corners cut by its mask.
    const QString wood = folder("FRM-SYS-0003-Wood");
    ok &= draw(wood + QStringLiteral("frame.png"), QColor(120, 72, 36), [](QPainter &p) {
        QLinearGradient grain(0, 0, W, H);
        grain.setColorAt(0, QColor(150, 96, 52));
        grain.setColorAt(0.5, QColor(110, 64, 30));
        grain.setColorAt(1, QColor(140, 88, 44));
        p.fillRect(QRect(0, 0, W, H), grain);
        p.setPen(QPen(QColor(80, 44, 20), 3));
        p.drawRect(QRectF(26, 26, W - 52, H - 52));
        p.setCompositionMode(QPainter::CompositionMode_Clear);
        p.fillRect(QRect(28, 28, W - 56, H - 56), Qt::transparent);
    });
    ok &= draw(wood + QStringLiteral("alpha.png"), Qt::black,
               [](QPainter &p) { p.fillRect(QRect(28, 28, W - 56, H - 56), Qt::white); });

    // A soft oval vignette, by mask alone.
    ok &= draw(folder("FRM-SYS-0004-SoftOval") + QStringLiteral("alpha.png"), Qt::black,
               [](QPainter &p) {
                   QRadialGradient glow(QPointF(W / 2.0, H / 2.0), W / 2.0);
                   glow.setColorAt(0, Qt::white);
                   glow.setColorAt(0.75, Qt::white);
                   glow.setColorAt(1, Qt::black);
                   p.setPen(Qt::NoPen);
                   p.setBrush(glow);
                   p.scale(1.0, double(H) / W);
                   p.drawEllipse(QRectF(4, 4, W - 8, W - 8));
               });
    return ok ? 0 : 1;
}
