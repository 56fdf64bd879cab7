#include "app/fqxDialogSplash.h"

#include "support/ZanvoTest.h"

#include <QCoreApplication>
#include <QDate>
#include <QLabel>
#include <QProgressBar>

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

} // namespace fqxDialogSplash_test
