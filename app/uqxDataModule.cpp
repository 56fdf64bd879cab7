/*
 * Turns SVG texts and painter calls into the icons, pictures and status frames the forms show, and
 * marks labels of new features. An icon request goes from ProgramIcon through the one data module
 * to an icon engine that keeps only a name and draws through RenderSVGText when a size is asked,
 * sharing its results through QPixmapCache. The module must be made before icons are requested, as
 * ProgramIcon gives null icons until then; making it also sets the shared icon colour. The status
 * pictures and the label marks need no module.
 */
#include "app/uqxDataModule.h"

#include "SharedUni/sNKUtilsOS.h"
#include "app/uqxColorScheme.h"
#include "model/uqxDirectories.h"
#include "model/uqxIcons.h"

#include <QApplication>
#include <QEvent>
#include <QIconEngine>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QPointer>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>
#include <numbers>

// The guarded pointer turns null by itself when the application deletes the module, so late
// callers get null rather than a dangling pointer.
static QPointer<TDataModule1> &DataModuleInstance()
{
    static QPointer<TDataModule1> instance;
    return instance;
}

QPixmap RenderSVGText(const QString &svg, const QSize &size, qreal devicePixelRatio)
{
    if (svg.isEmpty() || size.isEmpty())
        return QPixmap();
    QSvgRenderer renderer(svg.toUtf8());
    if (!renderer.isValid())
        return QPixmap();
    // A drawing without a usable view box is fitted by its default size instead.
    QSizeF fitted = renderer.viewBoxF().size();
    if (fitted.isEmpty())
        fitted = renderer.defaultSize();
    // Scales up as well as down: a 24 by 12 drawing in 100 by 100 becomes 100 by 50.
    fitted.scale(size, Qt::KeepAspectRatio);
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    // At least one pixel each way, because a very flat drawing could round to a height of 0, and a
    // null image cannot be painted on.
    QImage image((fitted * ratio).toSize().expandedTo(QSize(1, 1)),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The painter works in device pixels here and must be gone before the image is moved out
        // below.
        QPainter painter(&image);
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(image.size())));
    }
    // Set only after the painting. Set earlier, it would scale the painter's coordinates, which
    // are already device pixels, a second time.
    image.setDevicePixelRatio(ratio);
    return QPixmap::fromImage(std::move(image));
}

namespace {
// Draws an icon of the collection at whatever size is asked, in the fixed colour of the moment.
class TCollectionIconEngine : public QIconEngine
{
public:
    explicit TCollectionIconEngine(const QString &name)
        : FName(name)
    {}

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        Q_UNUSED(state);
        if (size.isEmpty())
            return QPixmap();
        // The colour is part of the key, so after a change of the fixed colour the old pixmaps are
        // no longer found and the icon is drawn anew. The state is left out because it does not
        // affect the drawing.
        const QString key = QStringLiteral("zanvo-icon:%1:%2:%3x%4:%5")
                                .arg(FName, IconsFixedColor().name(QColor::HexArgb))
                                .arg(size.width())
                                .arg(size.height())
                                .arg(int(mode));
        QPixmap result;
        if (QPixmapCache::find(key, &result))
            return result;
        // The icon is square; centred in a size that is not.
        const QPixmap drawn = RenderSVGText(GetSVGIconAsColoredText(FName), size);
        result = QPixmap(size);
        result.fill(Qt::transparent);
        {
            // In a size of 32 by 16 the drawing is 16 by 16 and lands at x 8, y 0.
            QPainter painter(&result);
            painter.drawPixmap((size.width() - drawn.width()) / 2,
                               (size.height() - drawn.height()) / 2, drawn);
        }
        // The style derives the greyed or highlighted look from the plain drawing and the
        // application's palette; the other modes show the drawing as it is.
        if (mode == QIcon::Disabled || mode == QIcon::Selected) {
            if (const QStyle *style = QApplication::style()) {
                QStyleOption option;
                option.palette = QApplication::palette();
                result = style->generatedIconPixmap(mode, result, &option);
            }
        }
        QPixmapCache::insert(key, result);
        return result;
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        // Asks for device pixels, then labels them with the ratio: a 16 by 16 rectangle at ratio 2
        // gets a 32 by 32 pixmap that still covers 16 by 16 logical units.
        QPixmap drawn = pixmap(rect.size() * ratio, mode, state);
        drawn.setDevicePixelRatio(ratio);
        painter->drawPixmap(rect.topLeft(), drawn);
    }

    // The name is the engine's whole state, so a copy draws the same icon.
    QIconEngine *clone() const override { return new TCollectionIconEngine(FName); }
    QString key() const override { return QStringLiteral("TCollectionIconEngine"); }
    QString iconName() override { return FName; }

private:
    QString FName;
};
} // namespace

TDataModule1::TDataModule1(QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("DataModule1"));
    DataModuleCreate();
}

TDataModule1::~TDataModule1() = default;

void TDataModule1::DataModuleCreate()
{
    // The main window's toolbar takes its colours from the same scheme, so that the icons
    // always stand out from it.
    SetIconsFixedColor(SchemeIconColor(DarkColorScheme()));
}

QIcon TDataModule1::Icon(const QString &name) const
{
    // Checked here because an icon with an engine does not count as null, even if the engine has
    // nothing to draw. The QIcon below takes ownership of the engine.
    if (GetSVGIconAsText(name).isEmpty())
        return QIcon();
    return QIcon(new TCollectionIconEngine(name));
}

QPixmap TDataModule1::Picture(const QString &name, const QSize &size) const
{
    // Drawn once at the application's ratio, the highest among the screens; unlike an icon, it is
    // not drawn again for another size or ratio.
    return RenderSVGText(GetSVGPictureAsText(name), size, qApp ? qApp->devicePixelRatio() : 1.0);
}

TDataModule1 *DataModule1()
{
    return DataModuleInstance();
}

QIcon ProgramIcon(const QString &name)
{
    TDataModule1 *module = DataModule1();
    return module ? module->Icon(name) : QIcon();
}

TDataModule1 *CreateDataModule1()
{
    // A reference to the shared pointer, so the assignment below is what DataModule1 returns from
    // then on. The application object must exist by now, or the module would have no owner.
    QPointer<TDataModule1> &instance = DataModuleInstance();
    if (!instance)
        instance = new TDataModule1(QCoreApplication::instance());
    return instance;
}

// Publication status

namespace {
// Mid-bright colours: dark enough on the white toolbar, bright enough on the dark one.
const QColor kRunningColor(0x1e, 0x88, 0xe5);
const QColor kSuccessColor(0x2e, 0x9d, 0x45);
const QColor kErrorColor(0xe5, 0x39, 0x35);
constexpr int kRunningFrames = 12;
constexpr int kSuccessFrames = 12;
constexpr int kErrorFrames = 12;
} // namespace

int PubStatusFrameCount(int status)
{
    switch (status) {
    case 1:
        return kRunningFrames;
    case 2:
        return kSuccessFrames;
    case 3:
        return kErrorFrames;
    default:
        return 0;
    }
}

bool PubStatusLoops(int status)
{
    return status == 1;
}

// Keeps nothing between calls: each frame is worked out from the status and frame number alone, so
// frames may be asked for in any order.
QPixmap PubStatusPicture(int status, int frame, const QSize &size, qreal devicePixelRatio)
{
    const int frames = PubStatusFrameCount(status);
    if (frames == 0 || size.isEmpty())
        return QPixmap();
    // A frame past the end shows the last one, 20 becoming 11. The early return above guarantees
    // at least one frame, which the clamp needs for a valid range.
    frame = std::clamp(frame, 0, frames - 1);
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    QImage image((QSizeF(size) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    // Set before the painter starts, so that all coordinates below are logical ones.
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Leaves one unit free on each side: a size of 24 by 24 gives a side of 22 around the centre
    // 12, 12.
    const qreal side = std::min(size.width(), size.height()) - 2.0;
    const QPointF centre(size.width() / 2.0, size.height() / 2.0);
    // Progress of the animation, 0 at the first frame and 1 at the last.
    const qreal t = frames > 1 ? qreal(frame) / (frames - 1) : 1.0;
    switch (status) {
    case 1: {
        const qreal pen = std::max(2.5, side / 5.0);
        // The pen straddles the outline, so the ring is drawn half a pen inside. With side 22 the
        // pen is 4.4 and the ring 17.6 wide from 3.2, its outer edge running from 1 to 23.
        const QRectF ring(centre.x() - side / 2 + pen / 2, centre.y() - side / 2 + pen / 2,
                          side - pen, side - pen);
        QColor track = kRunningColor;
        track.setAlpha(70);
        painter.setPen(QPen(track, pen));
        painter.drawEllipse(ring);
        painter.setPen(QPen(kRunningColor, pen, Qt::SolidLine, Qt::RoundCap));
        // A third of the ring, one turn over the frames (angles in 1/16 degree,
        // counter-clockwise, so the start goes down to turn clockwise).
        const int start = 90 * 16 - frame * 360 * 16 / kRunningFrames;
        // Frame 0 starts at the top, frame 3 at 0 degrees on the right. Frame 11 stops one step of
        // 30 degrees short of the top, so the loop closes without a repeated picture.
        painter.drawArc(ring, start, -120 * 16);
        break;
    }
    case 2: {
        // The disc comes in over the first quarter while the check is drawn, from its first
        // picture on, so that even a glance shows a check.
        const qreal grow = std::min(1.0, 0.75 + t);
        // The disc starts at three quarters of its radius and is full from frame 3 on, where t is
        // 3/11.
        const qreal radius = side / 2 * grow;
        painter.setPen(Qt::NoPen);
        painter.setBrush(kSuccessColor);
        painter.drawEllipse(centre, radius, radius);
        // The share of the check drawn so far: 0.35 at frame 0, and the whole from frame 7 on, so
        // the last frames stand still.
        const qreal stroke = std::min(1.0, 0.35 + t * 1.1);
        if (stroke > 0) {
            const qreal r = side / 2;
            const QPointF a = centre + QPointF(-0.45 * r, 0.02 * r);
            const QPointF b = centre + QPointF(-0.12 * r, 0.34 * r);
            const QPointF c = centre + QPointF(0.48 * r, -0.32 * r);
            // The check is measured along its two arms so that it grows evenly round the corner.
            // The short arm is about 0.46 r of 1.35 r in all; frame 0 draws 0.47 r, just past the
            // corner.
            const qreal first = QLineF(a, b).length();
            const qreal whole = first + QLineF(b, c).length();
            const qreal drawn = whole * stroke;
            QPainterPath check(a);
            if (drawn <= first) {
                check.lineTo(a + (b - a) * (drawn / first));
            } else {
                check.lineTo(b);
                check.lineTo(b + (c - b) * ((drawn - first) / (whole - first)));
            }
            painter.setPen(QPen(Qt::white, std::max(2.0, side / 8.0), Qt::SolidLine, Qt::RoundCap,
                                Qt::RoundJoin));
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(check);
        }
        break;
    }
    case 3: {
        // A shake that dies down, then rest.
        const qreal room = (size.width() - side) / 2 - 1;
        // Two full swings whose width shrinks to nothing at the last frame. The room is what the
        // width leaves beside the disc: 32 by 24 gives 4, so the limit is side / 6, about 3.7,
        // while a square size gives 0 and the disc stays in place.
        const qreal shake =
            std::min(room, side / 6) * std::sin(t * 4 * std::numbers::pi) * (1.0 - t);
        const QPointF at = centre + QPointF(shake, 0);
        const qreal r = side / 2;
        painter.setPen(Qt::NoPen);
        painter.setBrush(kErrorColor);
        painter.drawEllipse(at, r, r);
        painter.setPen(QPen(Qt::white, std::max(2.0, side / 8.0), Qt::SolidLine, Qt::RoundCap));
        const qreal arm = 0.36 * r;
        painter.drawLine(at + QPointF(-arm, -arm), at + QPointF(arm, arm));
        painter.drawLine(at + QPointF(-arm, arm), at + QPointF(arm, -arm));
        break;
    }
    default:
        break;
    }
    // The painter has to let go of the image before it is moved into the pixmap.
    painter.end();
    return QPixmap::fromImage(std::move(image));
}

// New-feature marks

namespace {
// Opens the maker link of the label's "Tag" when the label is clicked.
class TNewFeatureLinkClick : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonRelease) {
            // The cast relies on the filter being installed on labels only, as MarkNewFeatureLabel
            // does.
            auto *label = static_cast<QLabel *>(watched);
            const auto *mouse = static_cast<QMouseEvent *>(event);
            // Qt sends the release to the widget that was pressed even when the pointer has left
            // it, so dragging off the label before letting go cancels the click.
            if (mouse->button() == Qt::LeftButton &&
                label->rect().contains(mouse->position().toPoint()))
                NewFeatureLabelClick(label);
        }
        return QObject::eventFilter(watched, event);
    }
};
} // namespace

void NewFeatureLabelClick(QLabel *label)
{
    // A label without the property gives 0, which opens nothing.
    const int linkNumber = label ? label->property("Tag").toInt() : 0;
    if (linkNumber > 0)
        ShellOpenURL(GetWebLinkURL(linkNumber));
}

void MarkNewFeatureLabel(QLabel *label, int positionCode, int linkNumber, const QDate &today)
{
    if (!label)
        return;
    // Dates written this way sort as text in calendar order. "20251201" is not greater than
    // itself, so the last day still shows the mark and "20251202" hides it.
    if (today.toString(QStringLiteral("yyyyMMdd")) > QLatin1String(kNewFeatureLastDay)) {
        label->hide();
        return;
    }
    if (linkNumber > 0) {
        label->setCursor(Qt::WhatsThisCursor);
        // Read again at each click, so a later marking with another number takes effect through
        // the filter already installed.
        label->setProperty("Tag", linkNumber);
        // Marking the label again must not open the link twice per click.
        static const char *const clickFilter = "NewFeatureLinkClick";
        if (!label->property(clickFilter).toBool()) {
            // The label owns the filter, which goes away with it.
            label->installEventFilter(new TNewFeatureLinkClick(label));
            label->setProperty(clickFilter, true);
        }
    }
    QString text = label->text();
    static const QString arrows = QStringLiteral(u"\u2190\u2192\u2193\u2191");
    // This also ends a second marking of the same label, which finds its own arrow: the text gains
    // no further arrow and the label is not moved again.
    for (const QChar arrow : arrows)
        if (text.contains(arrow))
            return;
    if (positionCode > 0) {
        text = QStringLiteral(u"\u2190 ") + text;
        // Only the left edge changes: code 120 puts it at x 120 and keeps the height on the form.
        label->move(positionCode, label->y());
    } else if (positionCode == 0) {
        text = QStringLiteral(u"\u2190 ") + text;
    } else if (positionCode == -1) {
        text += QStringLiteral(u" \u2192");
    } else if (positionCode == -2) {
        text = QStringLiteral(u"\u2193 ") + text;
    } else if (positionCode == -3) {
        text = QStringLiteral(u"\u2191 ") + text;
    } else {
        // Codes below -3 leave the text alone; the cursor and link set above stay.
        return;
    }
    label->setText(text);
}
