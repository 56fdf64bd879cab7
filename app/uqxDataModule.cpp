#include "app/uqxDataModule.h"

#include "SharedUni/sNKUtilsOS.h"
#include "model/uqxDirectories.h"
#include "model/uqxIcons.h"

#include <QApplication>
#include <QEvent>
#include <QIconEngine>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmapCache>
#include <QPointer>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>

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
    QSizeF fitted = renderer.viewBoxF().size();
    if (fitted.isEmpty())
        fitted = renderer.defaultSize();
    fitted.scale(size, Qt::KeepAspectRatio);
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    QImage image((fitted * ratio).toSize().expandedTo(QSize(1, 1)),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(image.size())));
    }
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
            QPainter painter(&result);
            painter.drawPixmap((size.width() - drawn.width()) / 2,
                               (size.height() - drawn.height()) / 2, drawn);
        }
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
        QPixmap drawn = pixmap(rect.size() * ratio, mode, state);
        drawn.setDevicePixelRatio(ratio);
        painter->drawPixmap(rect.topLeft(), drawn);
    }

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
    SetIconsFixedColor(DarkColorScheme() ? QColor(Qt::white) : QColor(0x33, 0x33, 0x33));
}

QIcon TDataModule1::Icon(const QString &name) const
{
    if (GetSVGIconAsText(name).isEmpty())
        return QIcon();
    return QIcon(new TCollectionIconEngine(name));
}

QPixmap TDataModule1::Picture(const QString &name, const QSize &size) const
{
    return RenderSVGText(GetSVGPictureAsText(name), size, qApp ? qApp->devicePixelRatio() : 1.0);
}

TDataModule1 *DataModule1()
{
    return DataModuleInstance();
}

TDataModule1 *CreateDataModule1()
{
    QPointer<TDataModule1> &instance = DataModuleInstance();
    if (!instance)
        instance = new TDataModule1(QCoreApplication::instance());
    return instance;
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
            auto *label = static_cast<QLabel *>(watched);
            const auto *mouse = static_cast<QMouseEvent *>(event);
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
    const int linkNumber = label ? label->property("Tag").toInt() : 0;
    if (linkNumber > 0)
        ShellOpenURL(GetWebLinkURL(linkNumber));
}

void MarkNewFeatureLabel(QLabel *label, int positionCode, int linkNumber, const QDate &today)
{
    if (!label)
        return;
    if (today.toString(QStringLiteral("yyyyMMdd")) > QLatin1String(kNewFeatureLastDay)) {
        label->hide();
        return;
    }
    if (linkNumber > 0) {
        label->setCursor(Qt::WhatsThisCursor);
        label->setProperty("Tag", linkNumber);
        // Marking the label again must not open the link twice per click.
        static const char *const clickFilter = "NewFeatureLinkClick";
        if (!label->property(clickFilter).toBool()) {
            label->installEventFilter(new TNewFeatureLinkClick(label));
            label->setProperty(clickFilter, true);
        }
    }
    QString text = label->text();
    static const QString arrows = QStringLiteral(u"\u2190\u2192\u2193\u2191");
    for (const QChar arrow : arrows)
        if (text.contains(arrow))
            return;
    if (positionCode > 0) {
        text = QStringLiteral(u"\u2190 ") + text;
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
        return;
    }
    label->setText(text);
}
