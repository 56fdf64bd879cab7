#include "app/fqxDialogSplash.h"

#include "support/ZanvoTest.h"

#include <QCoreApplication>
#include <QDate>
#include <QExposeEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <memory>

namespace fqxDialogSplash_test {

TEST(DialogSplash, VersionLine_TellsThePortableEdition)
{
    const QString version = QStringLiteral("Version ") + QCoreApplication::applicationVersion();
    {
        TQxDialogSplash splash(true);
        EXPECT_EQ(splash.lblVersion->text(), version + QStringLiteral(" (portable edition)"));
    }
    TQxDialogSplash splash(false);
    EXPECT_EQ(splash.lblVersion->text(), version);
}

TEST(DialogSplash, ShowsThePictureTheNoticeAndThe64BitMark)
{
    TQxDialogSplash splash(false);
    splash.show();
    EXPECT_EQ(splash.size(), QSize(420, 420));
    EXPECT_TRUE(splash.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(splash.windowType(), Qt::SplashScreen);
    EXPECT_EQ(splash.imgSplash->geometry(), splash.rect());
    EXPECT_FALSE(splash.imgSplash->pixmap().isNull());
    EXPECT_TRUE(splash.lblCopyright->text().contains(
        QStringLiteral("2005-%1 Quorel").arg(QDate::currentDate().year())));
    EXPECT_TRUE(splash.lbl64bit->isVisible());
    EXPECT_EQ(splash.lbl64bit->text(), QStringLiteral("64-bit"));
    EXPECT_EQ(splash.lbl64bit->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_EQ(splash.lblVersion->palette().color(QPalette::WindowText), QColor(Qt::white));
    EXPECT_FALSE(splash.lblDebug->isVisible());
}

TEST(DialogSplash, ProgramWideReferences_LiveAsLongAsTheSplash)
{
    EXPECT_EQ(DialogSplash(), nullptr);
    StepSplashProgress(); // without a splash: nothing
    auto splash = std::make_unique<TQxDialogSplash>(false);
    EXPECT_EQ(DialogSplash(), splash.get());
    ASSERT_EQ(SplashProgressBar(), splash->pgbSplash);
    const int start = splash->pgbSplash->value();
    StepSplashProgress();
    StepSplashProgress();
    EXPECT_EQ(splash->pgbSplash->value(), start + 2);
    // A full bar stays full.
    for (int step = 0; step < splash->pgbSplash->maximum() + 5; ++step)
        StepSplashProgress();
    EXPECT_EQ(splash->pgbSplash->value(), splash->pgbSplash->maximum());
    splash.reset();
    EXPECT_EQ(DialogSplash(), nullptr);
    EXPECT_EQ(SplashProgressBar(), nullptr);
    StepSplashProgress();
}

// Holds back the first exposure of a window and delivers it later, as a window system does that
// maps a window only after a round trip (a window manager that frames it, a busy display).
class LateExposure : public QObject
{
public:
    LateExposure(QWindow *window, int delay)
        : FDelay(delay)
    {
        window->installEventFilter(this);
    }
    bool held = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Expose || held)
            return false;
        held = true;
        QPointer<QWindow> window = qobject_cast<QWindow *>(watched);
        QTimer::singleShot(FDelay, this, [window] {
            if (!window)
                return;
            QExposeEvent exposed(QRegion(QRect(QPoint(), window->size())));
            QCoreApplication::sendEvent(window, &exposed);
        });
        return true;
    }

private:
    int FDelay;
};

// Counts the paint events a widget gets.
class PaintCount : public QObject
{
public:
    explicit PaintCount(QWidget *widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// The start keeps the event loop busy once the splash is shown: the splash must be on the screen
// by then, however late the window system exposes it.
TEST(DialogSplash, ShowAtOnce_ReturnsWithThePicturePaintedThoughTheWindowIsExposedLate)
{
    for (const int delay : {0, 150}) {
        SCOPED_TRACE(delay);
        TQxDialogSplash splash(false);
        splash.winId();
        std::unique_ptr<LateExposure> late;
        if (delay > 0)
            late = std::make_unique<LateExposure>(splash.windowHandle(), delay);
        const PaintCount count(&splash);
        splash.ShowAtOnce();
        if (late) {
            EXPECT_TRUE(late->held);
        }
        EXPECT_GT(count.paints, 0);
        // What the screen shows of the window: the picture's dark band, not an empty window.
        const QImage shown = splash.screen()->grabWindow(splash.winId()).toImage();
        const QImage picture = splash.imgSplash->pixmap().toImage();
        const QPoint inBand(6, 340);
        ASSERT_TRUE(shown.valid(inBand));
        EXPECT_EQ(shown.pixelColor(inBand).name(), picture.pixelColor(inBand).name());
    }
}

} // namespace fqxDialogSplash_test
