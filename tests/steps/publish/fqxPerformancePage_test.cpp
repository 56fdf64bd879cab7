/*
 * Drives the performance settings page against a site built from a short XML string and checks
 * that controls, stored settings and alert badge stay in step. The fixture hangs the page on a
 * bare widget and answers its confirmations, messages and backup requests from lambdas, so no
 * dialog waits for a user. A test changes the canned answers, clicks a control, then compares the
 * control with the site. The hooks have to be set before the page loads, and the widgets have to
 * go before the site they read.
 */
#include "steps/publish/fqxPerformancePage.h"

#include "media/uqxMediaLib.h"
#include "model/uqxSite.h"

#include "support/SiteFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPlainTextEdit>
#include <QFile>
#include <QLabel>
#include <QRadioButton>
#include <QToolButton>
#include <QWidget>

namespace fqxPerformancePage_test {

using namespace Qt::StringLiterals;

namespace {

class PerformancePageTest : public SiteTest
{
protected:
    void SetUp() override
    {
        SiteTest::SetUp();
        open(u"My site"_s);
    }
    // Builds a fresh site and page, also in the middle of a test that needs another title. The old
    // sheet is destroyed before the site is replaced, because the page's hooks still reach the old
    // site until then.
    void open(const QString &name)
    {
        page = nullptr;
        sheet.reset();
        // Escaping the name keeps a title with markup characters from breaking the XML around it.
        site = openSite(u"<general><lcid>1033</lcid><title>"_s + name.toHtmlEscaped() +
                        u"</title></general><topics/>"_s);
        ASSERT_TRUE(site);
        sheet = std::make_unique<QWidget>();
        entry = new QToolButton(sheet.get());
        page = new TQxPerformancePage(sheet.get(), entry);
        // The hook fetches the pointer at each call, so it follows the fixture's current site.
        page->FSite = [this] { return site.get(); };
        page->FWebPActivated = [] { return true; };
        page->FConfirmConvertAllMedia2WebP = [] { return true; };
        page->FConfirmConvertToFullWebP = [] { return true; };
        page->FWebPConversionRunning = [] { return false; };
        // Both hooks read the fixture's members when called, so a test can change the answer or
        // the backup error after the page is open.
        page->FMessage = [this](int, const QString &text, int) {
            messages.append(text);
            return answer;
        };
        page->FInform = [this](const QString &text) { messages.append(text); };
        page->FBackup = [this](const QString &file) {
            backups.append(file);
            return backupError;
        };
        // Loading comes after the hooks, so whatever it asks already reaches the fakes.
        page->Load();
        sheet->show();
    }
    void TearDown() override
    {
        if (site)
            site->SetUseWebP(false); // no conversion left running
        // The page goes first here too, while the site behind its hooks still exists.
        sheet.reset();
        site.reset();
        SiteTest::TearDown();
    }
    // isVisibleTo() tells whether the image would show if the sheet did, so the result does not
    // depend on a window really being on screen.
    bool badge() const { return page->imgPerformanceAlert->isVisibleTo(sheet.get()); }

    std::unique_ptr<TQxSite> site;
    std::unique_ptr<QWidget> sheet;
    QToolButton *entry = nullptr;
    TQxPerformancePage *page = nullptr;
    QStringList messages, backups;
    int answer = 6; // mrYes
    // An empty string stands for a backup that worked; any text is a failure and is shown to the
    // user.
    QString backupError;
};

} // namespace

// The badge goes away once a picture setting (WebP or progressive JPEG) is joined by a loading
// setting (preload or display swap). Two settings of the same kind are not enough: preload with
// swap still shows it.
TEST_F(PerformancePageTest, BadgeNeedsAPictureAndALoadingSetting)
{
    const struct
    {
        bool webp, jpeg, preload, swap, shown;
    } cases[] = {
        {false, false, false, false, true}, {true, false, true, false, false},
        {false, true, false, true, false},  {true, false, false, false, true},
        {false, false, true, true, true},
    };
    for (const auto &c : cases) {
        // setChecked() emits no clicked signal, so the badge is recomputed by hand below. The
        // second half of the test uses click() to go through the page's own handlers.
        page->chkUseWebP->setChecked(c.webp);
        page->chkUseProgressiveJPEG->setChecked(c.jpeg);
        page->chkUsePreload->setChecked(c.preload);
        page->chkUseDisplaySwap->setChecked(c.swap);
        page->ShowHidePerformanceAlert();
        EXPECT_EQ(badge(), c.shown) << c.webp << c.jpeg << c.preload << c.swap;
        EXPECT_EQ(page->lylPerformanceAlert->isVisibleTo(sheet.get()), c.shown);
    }
    // Through the controls: preload and WebP hide it.
    page->chkUseWebP->setChecked(false);
    page->chkUseProgressiveJPEG->setChecked(false);
    page->chkUsePreload->setChecked(false);
    page->chkUseDisplaySwap->setChecked(false);
    page->ShowHidePerformanceAlert();
    // Preload alone is the loading half, so the badge stays. The progressive JPEG click adds the
    // picture half and hides it.
    page->chkUsePreload->click();
    EXPECT_TRUE(site->UsePreload());
    EXPECT_TRUE(badge());
    page->chkUseProgressiveJPEG->click();
    EXPECT_FALSE(badge());
}

// The WebP-only box becomes usable through WebP, and checking it makes one backup and then clears
// and locks progressive JPEG. Unchecking WebP releases the JPEG box again but does not restore its
// earlier check.
TEST_F(PerformancePageTest, WebPOnlyChainsWithWebPAndProgressiveJPEG)
{
    page->chkUseProgressiveJPEG->click();
    ASSERT_TRUE(site->UseProgressiveJPEG());
    page->chkUseWebP->click();
    ASSERT_TRUE(site->UseWebP());
    EXPECT_TRUE(page->chkFullWebP->isEnabled());
    page->chkFullWebP->click();
    EXPECT_TRUE(site->FullWebP());
    ASSERT_EQ(backups.size(), 1);
    EXPECT_FALSE(page->chkUseProgressiveJPEG->isChecked());
    EXPECT_FALSE(page->chkUseProgressiveJPEG->isEnabled());
    EXPECT_FALSE(page->fpJpeg->isEnabled());
    EXPECT_FALSE(site->UseProgressiveJPEG());

    // WebP off takes WebP only with it.
    page->chkUseWebP->click();
    EXPECT_FALSE(site->UseWebP());
    EXPECT_FALSE(page->chkFullWebP->isChecked());
    EXPECT_FALSE(page->chkFullWebP->isEnabled());
    EXPECT_FALSE(site->FullWebP());
    // Progressive JPEG stays off until the user checks it again.
    EXPECT_TRUE(page->chkUseProgressiveJPEG->isEnabled());
    EXPECT_FALSE(page->chkUseProgressiveJPEG->isChecked());
}

TEST_F(PerformancePageTest, RefusalsAndFailedBackupsLeaveWebPOnlyOff)
{
    // Captured by reference, so the same hook refuses the first click and accepts the second.
    bool confirm = false;
    page->FConfirmConvertAllMedia2WebP = [&] { return confirm; };
    page->chkUseWebP->click();
    // A click toggles the box before the page asks, so a refusal has to set the box back as well
    // as leave the site alone.
    EXPECT_FALSE(page->chkUseWebP->isChecked());
    EXPECT_FALSE(site->UseWebP());
    confirm = true;
    page->chkUseWebP->click();
    ASSERT_TRUE(site->UseWebP());

    // Answer 7 stops before the backup, so none is counted. Answer 6 reaches the backup, whose
    // error text then cancels the change.
    const struct
    {
        const char *what;
        int answer;
        QString error;
        bool backedUp;
    } cases[] = {
        {"answered no", 7, {}, false},
        {"backup failed", 6, u"The disk is full"_s, true},
    };
    for (const auto &c : cases) {
        answer = c.answer;
        backupError = c.error;
        // Cleared for each row, so the count below belongs to this click alone.
        backups.clear();
        page->chkFullWebP->click();
        EXPECT_FALSE(page->chkFullWebP->isChecked()) << c.what;
        EXPECT_FALSE(site->FullWebP()) << c.what;
        EXPECT_EQ(backups.size(), c.backedUp ? 1 : 0) << c.what;
    }
    EXPECT_EQ(messages.constLast(), u"The disk is full"_s);

    // A backup that throws is a failure too.
    answer = 6;
    // The page has to catch this itself and put the exception's text into its message, since
    // nothing in the test catches it.
    page->FBackup = [](const QString &) -> QString { throw std::runtime_error("no space"); };
    page->chkFullWebP->click();
    EXPECT_FALSE(site->FullWebP());
    EXPECT_TRUE(messages.constLast().contains(u"no space"_s));

    // The folder that holds the site is missing.
    page->FBackup = [this](const QString &file) {
        backups.append(file);
        return QString();
    };
    backups.clear();
    site->FDirRoot = dir() + u"/gone/site/"_s;
    page->chkFullWebP->click();
    EXPECT_FALSE(site->FullWebP());
    EXPECT_TRUE(backups.isEmpty());
    EXPECT_TRUE(messages.constLast().contains(u"is not accessible"_s));
}

// The name is built from the site title, with the blank in "My site" turned into an underscore. A
// name already taken gets (2), then (3).
TEST_F(PerformancePageTest, BackupNames)
{
    const QString folder = dir();
    const QString first = page->GetWebPBackupFileName(folder);
    EXPECT_EQ(first, folder + u"/Backup-Before-WebP_My_site.wga"_s);
    // Opening for writing creates an empty file, and the temporary closes it at once. That is
    // enough to occupy the name for the next call.
    QFile(first).open(QIODevice::WriteOnly);
    const QString second = page->GetWebPBackupFileName(folder);
    EXPECT_EQ(second, folder + u"/Backup-Before-WebP_My_site(2).wga"_s);
    QFile(second).open(QIODevice::WriteOnly);
    // A trailing slash on the folder must not end up doubled in the result.
    EXPECT_EQ(page->GetWebPBackupFileName(folder + u'/'),
              folder + u"/Backup-Before-WebP_My_site(3).wga"_s);
    // A missing folder and an empty one both give an empty name.
    EXPECT_EQ(page->GetWebPBackupFileName(folder + u"/none"_s), QString());
    EXPECT_EQ(page->GetWebPBackupFileName(QString()), QString());

    // The title has 5 + 80 = 85 characters and the prefix 19, so 104 are cut to 60. The colon and
    // the question mark become underscores.
    open(u"A:b?c"_s + QString(80, u'x'));
    const QString base = QFileInfo(page->GetWebPBackupFileName(folder)).completeBaseName();
    EXPECT_EQ(base.size(), 60);
    EXPECT_TRUE(base.startsWith(u"Backup-Before-WebP_A_b_c"_s)) << base.toStdString();
}

// Choosing an entry by its text stores the plain number, so "10%" becomes 10. Lazy loading is
// stored as a number too: 0 for none and 2 for the script.
TEST_F(PerformancePageTest, QualityAndLazyLoading)
{
    page->cbxJPEGQuality->setCurrentIndex(page->cbxJPEGQuality->findText(u"10%"_s));
    EXPECT_EQ(site->JPEGQuality(), 10);
    EXPECT_EQ(page->cbxJPEGQuality->count(), 45);
    EXPECT_TRUE(page->rbtLazyLoadNative->isChecked());
    page->rbtLazyloadNone->click();
    EXPECT_EQ(site->LazyLoad(), 0);
    page->rbtLazyLoadScript->click();
    EXPECT_EQ(site->LazyLoad(), 2);
}

TEST_F(PerformancePageTest, PictureOptimisationRunsTheToolsAndStampsTheDate)
{
    const QString folder = dir() + u"/pictures"_s;
    ASSERT_TRUE(QDir().mkpath(folder));
    QImage picture(64, 48, QImage::Format_RGB32);
    // Colour gradients saved at quality 100 give a JPEG large enough to shrink. Red reaches 63 * 4
    // = 252 and green 47 * 5 = 235, while blue wraps at 256.
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            picture.setPixel(x, y, qRgb(x * 4, y * 5, (x * y) % 256));
    ASSERT_TRUE(picture.save(folder + u"/a.jpg"_s, "JPEG", 100));
    ASSERT_TRUE(picture.save(folder + u"/b.png"_s, "PNG"));
    const qint64 jpegBefore = QFileInfo(folder + u"/a.jpg"_s).size();
    ASSERT_TRUE(site->FMediaLib);
    // Sends the page's optimisation to the test folder through the real media library, so the
    // picture tools do run.
    page->FOptimize = [&](QStringList &log) { site->FMediaLib->OptimizeFolder(folder, log); };

    answer = 7; // mrNo: nothing runs
    page->btnOptimizePicSizeClick();
    // 0 is the date of a site whose pictures were not optimised yet; a refusal must keep it.
    EXPECT_EQ(site->LastImgOptimDate(), 0);
    EXPECT_TRUE(messages.constLast().contains(u"Do you want to continue ?"_s));

    answer = 6;
    page->btnOptimizePicSizeClick();
    EXPECT_GT(site->LastImgOptimDate(), 0);
    const QString log = page->mmoOptimLog->toPlainText();
    EXPECT_TRUE(log.contains(u"a.jpg"_s)) << log.toStdString();
    // This needs jpegoptim on the machine: without a rewrite the size stays equal and the strict
    // comparison fails.
    EXPECT_LT(QFileInfo(folder + u"/a.jpg"_s).size(), jpegBefore) << "jpegoptim rewrote it";
}

} // namespace fqxPerformancePage_test
