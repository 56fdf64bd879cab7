#include "app/fqxDialogSplash.h"

#include "SharedUni/widgets/sNKControls.h"
#include "app/uqxDataModule.h"
#include "locale/uqxTranslate.h"
#include "locale/widgets/uqxTranslateForms.h"
#include "model/uqxIcons.h"

#include <QCoreApplication>
#include <QDate>
#include <QEventLoop>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QProgressBar>
#include <QRadialGradient>
#include <QScopedValueRollback>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

// 630 by 630 at the 144 pixels per inch the window was designed at.
static constexpr int kSplashSize = 420;
// About as many steps as the construction of the main window takes; start-up may set its own.
static constexpr int kSplashSteps = 10;
// How long the start waits for the splash to be painted at most.
static constexpr int kSplashPaintWaitMs = 1000;
// Where the dark band with the version and the progress bar begins, as a part of the height.
static constexpr qreal kBandTop = 0.66;

static QPointer<TQxDialogSplash> &SplashInstance()
{
    static QPointer<TQxDialogSplash> instance;
    return instance;
}

static QPointer<QProgressBar> &SplashBarInstance()
{
    static QPointer<QProgressBar> instance;
    return instance;
}

// The splash picture: the product logo on a light sky above a dark band for the white texts.
static QPixmap SplashPicture(const QSize &size, qreal ratio)
{
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area(QPointF(0, 0), QSizeF(size));

    QLinearGradient sky(area.topLeft(), area.bottomLeft());
    sky.setColorAt(0, QColor(0xFF, 0xFF, 0xFF));
    sky.setColorAt(kBandTop, QColor(0xE4, 0xEE, 0xFA));
    painter.fillRect(area, sky);
    const auto glow = [&painter](const QPointF &centre, qreal radius, const QColor &color) {
        QRadialGradient gradient(centre, radius);
        gradient.setColorAt(0, color);
        gradient.setColorAt(1, Qt::transparent);
        painter.setPen(Qt::NoPen);
        painter.setBrush(gradient);
        painter.drawEllipse(centre, radius, radius);
    };
    glow(QPointF(area.width() * 0.15, area.height() * 0.12), area.width() * 0.35,
         QColor(0x25, 0x63, 0xEB, 0x22));
    glow(QPointF(area.width() * 0.9, area.height() * 0.45), area.width() * 0.3,
         QColor(0x14, 0xB8, 0xA6, 0x22));

    // The band rises in a gentle wave towards the right.
    const qreal top = area.height() * kBandTop;
    QPainterPath band;
    band.moveTo(0, top + 18);
    band.cubicTo(area.width() * 0.35, top - 10, area.width() * 0.65, top + 26, area.width(),
                 top - 6);
    band.lineTo(area.width(), area.height());
    band.lineTo(0, area.height());
    band.closeSubpath();
    QLinearGradient deep(QPointF(0, top), area.bottomRight());
    deep.setColorAt(0, QColor(0x1E, 0x3A, 0x8A));
    deep.setColorAt(1, QColor(0x0F, 0x76, 0x6E));
    painter.fillPath(band, deep);

    const QPixmap logo =
        RenderSVGText(GetSVGPictureAsText(QStringLiteral("Logo zanvo8")),
                      QSize(qRound(area.width() * 0.72), qRound(top * 0.5)), ratio);
    if (!logo.isNull()) {
        const QSizeF logoSize = logo.deviceIndependentSize();
        painter.drawPixmap(
            QPointF((area.width() - logoSize.width()) / 2, (top - logoSize.height()) / 2), logo);
    }
    painter.end();
    return QPixmap::fromImage(std::move(image));
}

static void SetTextColor(QWidget *control, const QColor &color)
{
    QPalette palette = control->palette();
    palette.setColor(QPalette::WindowText, color);
    control->setPalette(palette);
}

TQxDialogSplash::TQxDialogSplash(bool bPortable, QWidget *parent)
    : TQxForm<QWidget>(parent)
{
    setObjectName(QStringLiteral("QxDialogSplash"));
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    setFixedSize(kSplashSize, kSplashSize);

    imgSplash = new QLabel(this);
    imgSplash->setObjectName(QStringLiteral("imgSplash"));
    imgSplash->setGeometry(rect());
    imgSplash->lower();

    lbl64bit = new QLabel(N_("64-bit"), this);
    lbl64bit->setObjectName(QStringLiteral("lbl64bit"));
    lblVersion = new QLabel(this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblDebug = new QLabel(N_("- DEBUG BUILD -"), this);
    lblDebug->setObjectName(QStringLiteral("lblDebug"));
    lblDebug->hide();
    pgbSplash = new QProgressBar(this);
    pgbSplash->setObjectName(QStringLiteral("pgbSplash"));
    pgbSplash->setFixedHeight(6);
    pgbSplash->setTextVisible(false);
    pgbSplash->setRange(0, kSplashSteps);
    pgbSplash->setValue(0);
    lblCopyright = new QLabel(this);
    lblCopyright->setObjectName(QStringLiteral("lblCopyright"));
    // Texts made at run time, in the language of the moment.
    ExcludeFromTranslation(lblVersion);
    ExcludeFromTranslation(lblCopyright);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 12, 24, 16);
    layout->setSpacing(6);
    auto *topRow = new QHBoxLayout;
    topRow->addStretch();
    topRow->addWidget(lbl64bit);
    layout->addLayout(topRow);
    layout->addStretch();
    layout->addWidget(lblVersion);
    layout->addWidget(lblDebug);
    layout->addWidget(pgbSplash);
    layout->addWidget(lblCopyright);

    FormCreate(bPortable);
    AfterConstruction();
}

TQxDialogSplash::~TQxDialogSplash()
{
    if (SplashInstance() == this)
        SplashInstance() = nullptr;
    if (SplashBarInstance() == pgbSplash)
        SplashBarInstance() = nullptr;
}

void TQxDialogSplash::FormCreate(bool bPortable)
{
    SplashInstance() = this;
    SplashBarInstance() = pgbSplash;

    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    imgSplash->setPixmap(SplashPicture(size(), ratio));

    lblCopyright->setText(QChar(0x00A9) +
                          QStringLiteral(" 2005-%1 Quorel. ").arg(QDate::currentDate().year()) +
                          _("All rights reserved."));
    QString version = _("Version") + QLatin1Char(' ') + QCoreApplication::applicationVersion();
    if (bPortable)
        version += QStringLiteral(" (") + _("portable edition") + QLatin1Char(')');
    lblVersion->setText(version);
    SetTextColor(lblVersion, Qt::white);
    SetTextColor(lblCopyright, Qt::white);
    SetTextColor(lblDebug, Qt::yellow);
    SetTextColor(lbl64bit, Qt::red);
    lbl64bit->show();
    QFont small = lblCopyright->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    lblCopyright->setFont(small);

    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame = geometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void TQxDialogSplash::ShowAtOnce()
{
    show();
    raise();
    QCoreApplication::processEvents();
    if (FPainted)
        return;
    // The window system exposes the window in its own time (a window manager frames it first);
    // until then nothing can be painted. A display that never exposes it costs the start no more
    // than this.
    QEventLoop wait;
    QTimer::singleShot(kSplashPaintWaitMs, &wait, &QEventLoop::quit);
    const QScopedValueRollback<QEventLoop *> waiting(FPaintWait, &wait);
    wait.exec(QEventLoop::ExcludeUserInputEvents);
}

void TQxDialogSplash::paintEvent(QPaintEvent *event)
{
    TQxForm<QWidget>::paintEvent(event);
    FPainted = true;
    if (FPaintWait)
        FPaintWait->quit();
}

TQxDialogSplash *DialogSplash()
{
    return SplashInstance();
}

QProgressBar *SplashProgressBar()
{
    return SplashBarInstance();
}

void StepSplashProgress()
{
    QProgressBar *bar = SplashProgressBar();
    if (!bar)
        return;
    StepProgressBar(bar);
    // Start-up runs before the event loop: the bar shows its step at once.
    if (bar->isVisible())
        bar->repaint();
}
