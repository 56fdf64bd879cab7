/*
 * Checks the summary page of a site from both sides: what it shows for a given document, and what
 * its widgets write back or open. `open` writes a document, opens it in a main window and builds
 * the page on that window. The site belongs to the window, so tests that change it directly call
 * LoadSummary or RefreshAdvice again before they look at the page. The page has to be deleted
 * before the window goes, which `close` sees to. Dialogs, file choosers and opened addresses are
 * met by queued answers, a callback and a UrlRecorder.
 */
#include "steps/sites/fqxSiteSummary.h"

#include "SharedUni/sNKDateTime.h"
#include "SharedUni/sNKXML.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxCustomForm.h"
#include "app/fqxMainForm.h"
#include "app/sNKLabel.h"
#include "app/uqxDataModule.h"
#include "media/uqxMediaLib.h"
#include "model/uqxDirectories.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"

#include "support/FileBytes.h"
#include "support/MessageAnswers.h"
#include "support/QtPrinters.h"
#include "support/SiteAdvice.h"
#include "support/SiteFixture.h"
#include "support/TestPictures.h"
#include "support/UrlRecorder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace fqxSiteSummary_test {

namespace {

// A step frame that records the Tags of its activations.
class RecordingFrame : public TQxCustomMainForm
{
public:
    // Takes the id of a real step, so that a link leading to that step activates this frame
    // instead.
    explicit RecordingFrame(int frameID) { FFrameID = frameID; }
    void OnActivate(bool bActivate, int Tag) override
    {
        // Deactivations are left out, so `tags` holds just the arrivals, in order.
        if (bActivate)
            tags << Tag;
    }
    QList<int> tags;
};

// Sends real mouse events to the middle of the widget, so its own mouse handling and its enabled
// state take part in the test.
void Click(QWidget *label)
{
    QTest::mouseClick(label, Qt::LeftButton, {}, label->rect().center());
}

} // namespace

// The main window with a site of the test's folder open, and the summary page shown by itself.
class SiteSummaryTest : public SiteTest
{
protected:
    // Leftover answers are dropped first, so that none is used up by a dialog during closing or by
    // the next test.
    void TearDown() override
    {
        ClearModalAnswers();
        close();
        SiteTest::TearDown();
    }
    // The page is built on the window, so it is deleted before the site is closed and the window
    // destroyed. A second call finds `form` null and does nothing, which lets a test call this
    // itself and TearDown call it again.
    void close()
    {
        if (!form)
            return;
        delete page;
        page = nullptr;
        form->CloseSite(true);
        form.reset();
    }
    // Opens a site with these topics and values of "general" and loads the page.
    void open(const QString &topics, const QString &general = QString(), bool load = true)
    {
        // The icons of the page, as the program has them.
        CreateDataModule1();
        // Writes the document that OpenSite reads below, so it has to come first.
        openTopics(topics, general);
        form = std::make_unique<TQxMainForm>();
        ASSERT_TRUE(form->OpenSite(siteFile(), false, false, false));
        // Starts from an unmodified site, so that a later Modified() can be put down to what the
        // test did.
        site().SetModified(false);
        page = new TQxSiteSummary(*form);
        page->resize(1280, 800);
        page->show();
        // With `load` false a test can still prepare the site before the page reads it for the
        // first time.
        if (load) {
            page->RefreshAdvice();
            page->LoadSummary();
        }
    }
    // Valid only between `open` and `close`, as it goes through the window to its current site.
    TQxSite &site() { return *form->FCurrentSite; }
    // Writes the setting as given and does not tell the page, so a test has to call LoadSummary to
    // see the effect.
    void setRemoteSite(const QString &address)
    {
        QxSettings::Set(site(), TQxSite::kRowRemoteSite, address);
    }

    std::unique_ptr<TQxMainForm> form;
    TQxSiteSummary *page = nullptr;
};

const QString kTopic = QStringLiteral("<topic uid=\"a\"><title>Home</title></topic>");

TEST_F(SiteSummaryTest, LoadingShowsTheSiteAndWritesNothing)
{
    // The values differ from what the page shows for a plain site, such as the GDPR box, which is
    // ticked when nothing is stored. A page that ignored the document would therefore fail.
    open(kTopic + QStringLiteral("<topic uid=\"b\"><title>More</title></topic>"),
         QStringLiteral("<title>My &amp; site</title><author><name>Ann</name></author>"
                        "<rating>Mature</rating><metagenerator>None</metagenerator>"
                        "<gdpr>0</gdpr><reminders>Call Bob</reminders>"),
         false);
    // A built preview and both icons, so that every line has something to read.
    WriteBytes(site().FDirOutputPreview + QStringLiteral("_frame/style.css"), "body{}");
    // The name is appended without a slash, so the folder value has to end with one.
    WriteBytes(site().FDirData + QStringLiteral("_frame/preview.jpg"), PngBytes(40, 30, Qt::red));
    const QString icon = filePath(QStringLiteral("icon.png"));
    WriteBytes(icon, PngBytes(64, 64, Qt::blue));
    // Just the favicon is set. The pinned picture stays empty, and the checks below need one icon
    // of each state.
    site().SetFavicon(icon);
    setRemoteSite(QStringLiteral("www.example.com/"));
    QxSettings::Set(site(), TQxSite::kRowLastPublicationDate, Now());
    // Saved first, so that the file, the document in memory and the modified flag are settled
    // before the copies are taken.
    ASSERT_TRUE(form->SaveSite(false));
    ASSERT_FALSE(site().Modified());

    const QByteArray bytes = ReadBytes(siteFile());
    // Compared in memory as well as on disk: a value written into the document without a save
    // would not change the file.
    const QString document = site().FXMLData->Generate();
    page->RefreshAdvice();
    page->LoadSummary();
    QCoreApplication::processEvents();
    EXPECT_EQ(site().FXMLData->Generate(), document);
    EXPECT_EQ(ReadBytes(siteFile()), bytes);
    EXPECT_FALSE(site().Modified());

    EXPECT_EQ(page->edtSiteName->text(), QStringLiteral("My & site"));
    EXPECT_EQ(page->edtAuthor->text(), QStringLiteral("Ann"));
    // The items stand in the order General, 14 Years, Mature, so "Mature" is item 2.
    EXPECT_EQ(page->cbxRating->currentIndex(), 2);
    EXPECT_EQ(page->cbxMetaGenerator->currentIndex(), 1);
    EXPECT_FALSE(page->chkComplyToGDPR->isChecked());
    EXPECT_EQ(page->mmoReminders->toPlainText(), QStringLiteral("Call Bob"));
    EXPECT_EQ(page->nklSiteTopicCount->text(), QStringLiteral("2 topics"));
    EXPECT_EQ(page->nklSiteLastBackup->text(), QStringLiteral("not archived yet"));
    // Only the difference from the unpublished text is checked, because the date comes from the
    // current time.
    EXPECT_NE(page->nklSiteLastPublication->text(), QStringLiteral("not published yet"));
    EXPECT_EQ(page->nklSiteURL->text(), QStringLiteral("http://www.example.com"));
    EXPECT_TRUE(page->nklSiteURL->isEnabled());
    EXPECT_FALSE(page->imgSitePreview->pixmap().isNull());
    EXPECT_FALSE(page->imgIco->pixmap().isNull());
    EXPECT_TRUE(page->sbtClearIco->isEnabled());
    EXPECT_TRUE(page->imgPinW8->pixmap().isNull());
    EXPECT_FALSE(page->sbtClearPinW8->isEnabled());
    EXPECT_FALSE(page->lblSiteSize->text().isEmpty());
    // The doubled "&" of the texts shows once.
    EXPECT_EQ(page->lblPinW8Comment->text(),
              QStringLiteral("This picture is used by Windows 8, Apple & Android devices. It "
                             "must be a 144x144 PNG image."));
}

TEST_F(SiteSummaryTest, AnUnpublishedSiteShowsNoAddress)
{
    open(kTopic, QString(), false);
    // An address alone is not enough: without a publication date the page must not offer it as a
    // link.
    setRemoteSite(QStringLiteral("https://www.example.com"));
    // With no modification date stored, the page should call the site just created.
    QxSettings::Clear(site(), QxSettings::SiteBase(site()), TQxSite::kRowLastModificationDate);
    page->LoadSummary();
    EXPECT_EQ(page->nklSiteURL->text(), QStringLiteral("not published yet"));
    EXPECT_FALSE(page->nklSiteURL->isEnabled());
    EXPECT_EQ(page->nklSiteLastPublication->text(), QStringLiteral("not published yet"));
    EXPECT_EQ(page->lblSiteLastModification->text(),
              QStringLiteral("your site has just been created"));
    UrlRecorder urls;
    // The line is disabled, and even a real click on it must open nothing.
    Click(page->nklSiteURL);
    EXPECT_TRUE(urls.opened.isEmpty());
}

TEST_F(SiteSummaryTest, TopicCountIsSingularBelowTwo)
{
    const struct
    {
        // Zero counts as singular here, so the plural starts at 2.
        int topics;
        const char *text;
    } cases[] = {{0, "0 topic"}, {1, "1 topic"}, {2, "2 topics"}, {3, "3 topics"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.topics);
        QString topics;
        // Each topic gets a uid of its own: t0, t1, t2.
        for (int i = 0; i < c.topics; ++i)
            topics += QStringLiteral("<topic uid=\"t%1\"><title>T</title></topic>").arg(i);
        open(topics);
        EXPECT_EQ(page->nklSiteTopicCount->text(), QLatin1String(c.text));
        // `open` sets `page` and `form` anew without deleting the former page, so each turn has to
        // close its own.
        close();
    }
}

TEST_F(SiteSummaryTest, RatingMapBothWays)
{
    const struct
    {
        // Texts that match no item show as the first one. The match heeds case: "Mature" gives
        // item 2, but "mature" gives 0.
        const char *stored;
        int item;
    } cases[] = {{"", 0},       {"General", 0}, {"14 Years", 1},
                 {"Mature", 2}, {"PG-13", 0},   {"mature", 0}};
    open(kTopic);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        site().SetRating(QString::fromLatin1(c.stored));
        page->LoadSummary();
        EXPECT_EQ(page->cbxRating->currentIndex(), c.item);
    }
    // Choosing an item writes its value; the first item writes "General" over any other text.
    const char *const values[] = {"General", "14 Years", "Mature"};
    for (int item : {1, 2, 0}) {
        SCOPED_TRACE(item);
        // Starts from a text that belongs to no item, so that whatever is stored at the end was
        // written by the choice.
        site().SetRating(QStringLiteral("PG-13"));
        page->LoadSummary();
        // A combo box reports only a change of its index. After loading it stands at 0, so
        // choosing item 0 needs a detour: index 1 writes "14 Years", then index 0 writes
        // "General". For items 1 and 2 this line changes nothing.
        page->cbxRating->setCurrentIndex(item == 0 ? 1 : 0);
        page->cbxRating->setCurrentIndex(item);
        EXPECT_EQ(site().Rating(), QLatin1String(values[item]));
    }
}

TEST_F(SiteSummaryTest, EditsGoIntoTheSite)
{
    open(kTopic);
    ASSERT_FALSE(site().Modified());

    // The typed text then replaces the title instead of being added to it.
    page->edtSiteName->selectAll();
    QTest::keyClicks(page->edtSiteName, QStringLiteral("Bakery"));
    EXPECT_EQ(site().Name(), QStringLiteral("Bakery"));
    EXPECT_TRUE(site().Modified());
    // The window title has to follow the new name at once, without a save.
    EXPECT_TRUE(form->windowTitle().contains(QStringLiteral("Bakery")))
        << form->windowTitle().toStdString();

    QTest::keyClicks(page->edtAuthor, QStringLiteral("Ann"));
    EXPECT_EQ(site().AuthorName(), QStringLiteral("Ann"));
    // Away from item 0 first, since setting the index it already has would write nothing.
    page->cbxMetaGenerator->setCurrentIndex(1);
    EXPECT_EQ(site().MetaGenerator(), QStringLiteral("None"));
    page->cbxMetaGenerator->setCurrentIndex(0);
    EXPECT_EQ(site().MetaGenerator(), QStringLiteral("Zanvo version"));

    // Cleared again, so that the check below is about the reminders alone and not the earlier
    // edits.
    site().SetModified(false);
    QTest::keyClicks(page->mmoReminders, QStringLiteral("Renew"));
    EXPECT_EQ(site().Reminders(), QStringLiteral("Renew"));
    EXPECT_TRUE(site().Modified());

    // The document holds no value for this, so the box starts ticked.
    ASSERT_TRUE(page->chkComplyToGDPR->isChecked());
    page->chkComplyToGDPR->click();
    EXPECT_FALSE(site().ComplyToGDPR());
    page->chkComplyToGDPR->click();
    EXPECT_TRUE(site().ComplyToGDPR());
    // Its caption, a label that wraps, ticks it too.
    QTest::mouseClick(page->lblComplyToGDPR, Qt::LeftButton);
    EXPECT_FALSE(page->chkComplyToGDPR->isChecked());
    EXPECT_FALSE(site().ComplyToGDPR());
    QTest::mouseClick(page->lblComplyToGDPR, Qt::LeftButton);
    EXPECT_TRUE(site().ComplyToGDPR());

    // A reload of the page is no edit.
    ASSERT_TRUE(form->SaveSite(false));
    // Filling the widgets makes them report changes, and these must not be written back as if the
    // user had typed them.
    page->LoadSummary();
    EXPECT_FALSE(site().Modified());
}

TEST_F(SiteSummaryTest, AdviceLine)
{
    // A home page with its meta title and description leaves the page checks nothing to advise.
    open(QStringLiteral("<topic uid=\"a\" type=\"page\"><general><name>Home</name><meta>"
                        "<title>A fine home page</title><description>Home.</description></meta>"
                        "</general></topic>"));
    // The starting point with nothing left to advise; each step below then brings in one reason at
    // a time.
    SetAllAdvised(site());
    ASSERT_TRUE(site().FMediaLib);
    // Unsaved changes in the media library would hide the advice on pictures, so the flag is set
    // to a known value.
    site().FMediaLib->FModified = false;
    page->RefreshAdvice();
    EXPECT_EQ(page->NKLabel2->text(), QStringLiteral("Your website seems to be fully optimized !"));
    site().SetUseRSS(false);
    page->RefreshAdvice();
    EXPECT_EQ(page->NKLabel2->text(), QStringLiteral("1 advice"));
    // Put back, so that the cases below count from no advice again.
    site().SetUseRSS(true);

    // Pictures optimised 30 days ago or more are due again, unless the media library has
    // changes of its own not saved yet.
    const struct
    {
        double days;
        bool mediaModified;
        const char *text;
    } cases[] = {{29, false, "Your website seems to be fully optimized !"},
                 {30, false, "1 advice"},
                 {30, true, "Your website seems to be fully optimized !"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.days);
        // Now() counts in days, so 30 is taken off to go back 30 days. A moment more has passed
        // when the advice is worked out, so the limit is reached; 29 days stay below it.
        site().SetLastImgOptimDate(Now() - c.days);
        site().FMediaLib->FModified = c.mediaModified;
        page->RefreshAdvice();
        EXPECT_EQ(page->NKLabel2->text(), QLatin1String(c.text));
    }
}

TEST_F(SiteSummaryTest, LinksGoToTheirSteps)
{
    open(kTopic);
    // Owned by PageControlMain once added, so the test does not delete them.
    auto *topics = new RecordingFrame(40);
    auto *publish = new RecordingFrame(50);
    form->PageControlMain->addWidget(topics);
    form->PageControlMain->addWidget(publish);
    int backups = 0;
    // The backup link calls this instead of going to another step, so it is counted apart from the
    // tags.
    page->OnShowBackupPage = [&backups] { ++backups; };

    Click(page->nklSiteTopicCount);
    EXPECT_EQ(topics->tags, QList<int>{0});
    Click(page->nklSiteLastPublication);
    Click(page->NKLabel2);
    // Both links lead to the same step, and the Tag tells them apart: 2 from the last publication,
    // 4 from the advice line.
    EXPECT_EQ(publish->tags, (QList<int>{2, 4}));
    Click(page->nklSiteLastBackup);
    EXPECT_EQ(backups, 1);

    // From here on opened addresses are collected in a list, in the order of the clicks.
    UrlRecorder urls;
    Click(page->nklMetaGenerator);
    Click(page->imgGDPRHelp);
    EXPECT_EQ(urls.opened, (QStringList{GetWebLinkURL(64), GetWebLinkURL(75)}));
}

TEST_F(SiteSummaryTest, AddressLineOpensOnlyWebAddresses)
{
    const struct
    {
        const char *remote;
        // Null where the click must open nothing. The file, javascript and ftp rows contain "://"
        // too, so finding that in the address is not enough to accept it.
        const char *opened;
    } cases[] = {
        {"www.example.com", "http://www.example.com"},
        {"https://shop.example.org/", "https://shop.example.org"},
        {"file:///etc/passwd", nullptr},
        {"javascript://example.com/%0Aalert(1)", nullptr},
        {"ftp://example.com", nullptr},
        {"mailto:ann@example.com", nullptr},
    };
    open(kTopic);
    // Without a publication date the line is disabled, and the refused addresses would pass for
    // the wrong reason.
    QxSettings::Set(site(), TQxSite::kRowLastPublicationDate, Now());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.remote);
        setRemoteSite(QString::fromLatin1(c.remote));
        page->LoadSummary();
        // A new recorder for each address, so its list starts empty.
        UrlRecorder urls;
        Click(page->nklSiteURL);
        EXPECT_EQ(urls.opened,
                  c.opened ? QStringList{QString::fromLatin1(c.opened)} : QStringList{});
    }
}

TEST_F(SiteSummaryTest, IconsBrowseAndClearEachTheirOwn)
{
    open(kTopic);
    const QString favicon = filePath(QStringLiteral("fav.png"));
    const QString large = filePath(QStringLiteral("large.png"));
    const QString broken = filePath(QStringLiteral("broken.png"));
    WriteBytes(favicon, PngBytes(32, 32, Qt::red));
    WriteBytes(large, PngBytes(144, 144, Qt::blue));
    WriteBytes(broken, "this is no picture");
    QString chosen;
    QStringList titles;
    // Stands in for the file dialog. It replies with the present value of `chosen`, which the test
    // sets before each click, and notes the title and filter it was called with.
    page->FChooseFileToOpen = [&](const QString &title, const QString &filter) {
        titles << title + QLatin1Char('|') + filter;
        return chosen;
    };

    ASSERT_FALSE(page->sbtClearIco->isEnabled());
    chosen = favicon;
    page->sbtBrowseIco->click();
    EXPECT_TRUE(page->sbtClearIco->isEnabled());
    // The two icons are kept apart: setting one must not enable the clear button of the other.
    EXPECT_FALSE(page->sbtClearPinW8->isEnabled());
    // Kept to show later that a refused file and a No both leave the stored icon alone.
    const QString storedFavicon = site().GetFaviconPath(false);
    EXPECT_FALSE(storedFavicon.isEmpty());
    chosen = large;
    page->sbtBrowsePinW8->click();
    EXPECT_TRUE(page->sbtClearPinW8->isEnabled());
    EXPECT_FALSE(site().GetFaviconExPath(false).isEmpty());
    // The favicon may come from several picture formats, the pinned image from PNG only. The list
    // also shows that each button opened the chooser once.
    EXPECT_EQ(titles,
              (QStringList{QStringLiteral("Browse for an icon file|Image files "
                                          "(*.jpg;*.jpeg;*.webp;*.gif;*.png;*.ico)|*.jpg;*.jpeg;"
                                          "*.webp;*.gif;*.png;*.ico"),
                           QStringLiteral("Browse for a Metro, iOS or Android icon file|PNG "
                                          "images (*.png)|*.png")}));

    // A file that is no picture is refused: the site keeps its icon.
    QStringList texts;
    // Queued before the click, and the text of the box is added to `texts` when it comes up.
    AnswerMessageBox(QMessageBox::Ok, &texts);
    chosen = broken;
    page->sbtBrowseIco->click();
    EXPECT_EQ(texts, QStringList{QStringLiteral("Your picture file is not recognized")});
    EXPECT_EQ(site().GetFaviconPath(false), storedFavicon);
    EXPECT_FALSE(page->imgIco->pixmap().isNull());
    EXPECT_TRUE(page->sbtClearIco->isEnabled());

    // Clearing asks first; No keeps the icon.
    AnswerMessageBox(QMessageBox::No, &texts);
    // The button only asks; the icon stays until the answer is Yes.
    page->sbtClearIco->click();
    EXPECT_EQ(texts.last(), QStringLiteral("Clear favicon ?"));
    EXPECT_EQ(site().GetFaviconPath(false), storedFavicon);
    // Yes clears that icon only.
    AnswerMessageBox(QMessageBox::Yes, &texts);
    page->sbtClearIco->click();
    EXPECT_TRUE(site().GetFaviconPath(false).isEmpty());
    EXPECT_TRUE(page->imgIco->pixmap().isNull());
    EXPECT_FALSE(page->sbtClearIco->isEnabled());
    EXPECT_FALSE(site().GetFaviconExPath(false).isEmpty());
    EXPECT_FALSE(page->imgPinW8->pixmap().isNull());
    EXPECT_TRUE(page->sbtClearPinW8->isEnabled());
    // Each answer queued so far was used, so no question was left out.
    EXPECT_EQ(PendingModalAnswers(), 0);

    // The same for the other icon, whose question has a text of its own.
    AnswerMessageBox(QMessageBox::Yes, &texts);
    page->sbtClearPinW8->click();
    EXPECT_EQ(texts.last(), QStringLiteral("Clear pinned image ?"));
    EXPECT_TRUE(site().GetFaviconExPath(false).isEmpty());
    EXPECT_FALSE(page->sbtClearPinW8->isEnabled());
}

} // namespace fqxSiteSummary_test
