// Tests of the theme gallery dialog: how it ends, against a gallery served on this machine, and
// offline.

#include "editor/theme/fqxDialogChangeTheme.h"

#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/widgets/sNKModal.h"
#include "SharedUni/widgets/sNKShape.h"
#include "app/fqxDialogSME.h"
#include "app/uqxGalleryPages.h"
#include "editor/theme/uqxChangeTheme.h"

#include "support/FileBytes.h"
#include "support/GalleryServer.h"
#include "support/HttpServer.h"
#include "support/MessageAnswers.h"
#include "support/UrlRecorder.h"
#include "support/ZanvoTest.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <memory>

namespace fqxDialogChangeTheme_test {

using namespace Qt::StringLiterals;

// The machine is shared: a page may take seconds to come.
constexpr int kPageWaitMs = 60000;

QStringList Items(const QComboBox *list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->itemText(i);
    return items;
}

// Runs the dialog in a temporary home, with the gallery address set by each test and timeouts that
// can be shortened.
class ChangeThemeTest : public TempHomeTest
{
protected:
    void TearDown() override
    {
        // Answers left over by a test that stopped early would otherwise be given to the dialogs
        // of the next one.
        ClearModalAnswers();
        TempHomeTest::TearDown();
    }
    // The maker's settings point the galleries at that folder.
    void PointGalleryAt(const QString &base)
    {
        // Call this before the dialog is opened, so that the address is in place when the
        // galleries are looked up.
        WriteBytes(ProgramServices().WritableDataDir() + u"quorel13.ini"_s,
                   "[General]\r\nSitesTemplates=" + base.toUtf8() + "\r\n");
    }
    // Shows the dialog without exec(), so the test keeps control and runs the event loop itself
    // through qWaitFor. The timeouts are set before show(), so they already hold when the window
    // appears. The caller owns the dialog.
    std::unique_ptr<TQxDialogChangeTheme> Open(bool choiceRequired, int listTimeoutMs = 10000,
                                               int galleryTimeoutMs = 15000)
    {
        auto dialog = std::make_unique<TQxDialogChangeTheme>(nullptr, choiceRequired);
        dialog->FListTimeoutMs = listTimeoutMs;
        dialog->FGalleryTimeoutMs = galleryTimeoutMs;
        dialog->show();
        return dialog;
    }
    static bool GalleryShown(const TQxDialogChangeTheme &dialog)
    {
        return QTest::qWaitFor([&] { return dialog.crwSitesTpl->isVisible(); }, kPageWaitMs);
    }
    // runJavaScript returns before the script has run, so the caller must wait for an effect of
    // the click. The id is put into the script as it stands and must not hold a quote.
    static void ClickTemplate(TQxDialogChangeTheme &dialog, const QString &id)
    {
        dialog.crwSitesTpl->page()->runJavaScript(u"document.getElementById('"_s + id +
                                                  u"').click()"_s);
    }
};

TEST_F(ChangeThemeTest, ChoiceRequired_EndsOnlyWithATheme_OptionalCancelChoosesNothing)
{
    // With no gallery the dialog still ends as the user says.
    PointGalleryAt(u"ftp://nowhere.example/"_s);
    // This runs inside ChooseTheme below, which returns only once the dialog has closed; the
    // checks on the open window therefore have to be made here.
    QueueModalAnswer([](QDialog &box) {
        auto &dialog = dynamic_cast<TQxDialogChangeTheme &>(box);
        EXPECT_EQ(dialog.windowTitle(), u"New theme"_s);
        EXPECT_FALSE(dialog.btnCancel->isVisibleTo(&dialog));
        EXPECT_FALSE(dialog.windowFlags().testFlag(Qt::WindowCloseButtonHint));
        EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        EXPECT_FALSE(dialog.chkSeeAllThemes->isVisibleTo(&dialog));
        EXPECT_FALSE(dialog.btnOK->isEnabled()) << "no theme shown yet";
        // A QDialog closes on Escape by default, so a dialog that requires a choice has to hold
        // the key back.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_TRUE(dialog.isVisible()) << "Escape is no choice";
        dialog.btnUseBlankTheme->click();
    });
    // The three values say that a choice was made, that it is the blank theme, and which template
    // was taken, here none.
    EXPECT_EQ(ChooseTheme(nullptr, true), (TQxThemeChoice{true, true, QString()}));

    QueueModalAnswer([](QDialog &box) {
        auto &dialog = dynamic_cast<TQxDialogChangeTheme &>(box);
        EXPECT_EQ(dialog.windowTitle(), u"Change Theme"_s);
        EXPECT_TRUE(dialog.btnCancel->isVisibleTo(&dialog));
        dialog.btnCancel->click();
    });
    EXPECT_EQ(ChooseTheme(nullptr, false), TQxThemeChoice{});
    // Escape must give the same result as Cancel: a default choice, with nothing chosen.
    QueueModalAnswer([](QDialog &box) { QTest::keyClick(&box, Qt::Key_Escape); });
    EXPECT_EQ(ChooseTheme(nullptr, false), TQxThemeChoice{});
    EXPECT_EQ(PendingModalAnswers(), 0);
}

TEST_F(ChangeThemeTest, GalleryListsPreviewAndTheChosenTheme)
{
    TestGalleryServer gallery;
    ASSERT_TRUE(gallery.isListening());
    PointGalleryAt(gallery.base());
    // Stands for a site outside the gallery; its request list later shows whether the dialog let a
    // page go there.
    TestHttpServer elsewhere;
    const auto dialog = Open(false);
    TQxDialogChangeTheme &d = *dialog;

    // The lists, then the gallery: every category, the interface language.
    ASSERT_TRUE(GalleryShown(d));
    EXPECT_EQ(Items(d.cbxTplCat), QStringList({u"All"_s, u"Business"_s, u"Sport"_s}));
    EXPECT_EQ(d.cbxTplCat->currentIndex(), 0);
    EXPECT_EQ(Items(d.cbxTplLang), QStringList({u"en"_s, u"fr"_s, u"de"_s}));
    EXPECT_EQ(d.cbxTplLang->currentText(), u"en"_s);
    const QString first = d.crwSitesTpl->url().toString();
    EXPECT_TRUE(first.startsWith(gallery.base() + u"index-v13.html?lang=en&cat=All&"_s))
        << first.toStdString();
    EXPECT_TRUE(first.contains(u"&sort_by=date&sort_desc=1&alertonclick"_s)) << first.toStdString();
    EXPECT_FALSE(d.crwTplPreview->isVisible());
    EXPECT_EQ(d.lblStartWebsiteTitle->text(), u"Browse themes"_s);

    // A click on a theme previews it and makes it the choice.
    ClickTemplate(d, u"tpl-shop"_s);
    // OK turns on with the choice, which does not yet mean that the preview has loaded, so the
    // page is waited for separately below.
    ASSERT_TRUE(QTest::qWaitFor([&] { return d.btnOK->isEnabled(); }, kPageWaitMs));
    EXPECT_EQ(d.lblStartWebsiteTitle->text(), u"Preview of the SHOP theme"_s);
    EXPECT_EQ(d.ChosenTemplateInfo(), u"tpl(shop)langs(fr,de)minver(13.0)"_s);
    EXPECT_TRUE(d.btnBack->isVisible());
    EXPECT_FALSE(d.btnUseBlankTheme->isVisible());
    EXPECT_FALSE(d.sbtSortSL->isVisible());
    EXPECT_TRUE(d.pnlViewport->isVisible());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return d.crwTplPreview->isVisible() &&
                   d.crwTplPreview->url().path() == u"/gallery/shop/html/index.html"_s;
        },
        kPageWaitMs));

    {
        // The full preview opens the theme's demo page in the desktop's browser, in English
        // here: the theme has no English demo of its own.
        UrlRecorder desktop;
        d.sbtExternalPreview->click();
        EXPECT_EQ(desktop.opened, QStringList{gallery.base() + u"shop/html/index.html"_s});
    }

    // The device views narrow the preview between two frame lines, and the computer fills again.
    d.sbtSmartphoneView->click();
    // View 1 is the smartphone; -1, checked further down, is the computer view that fills the
    // whole panel.
    EXPECT_EQ(d.PreviewView(), 1);
    const QRect phone = d.crwTplPreview->geometry();
    // The exact width is left open: anything from 415 to 453 passes.
    EXPECT_GT(phone.width(), 414);
    EXPECT_LT(phone.width(), 414 + 40);
    EXPECT_EQ(phone.left(), (d.pnlCrm->width() - phone.width()) / 2);
    EXPECT_TRUE(d.shpLeft->isVisible());
    // The frame lines are placed from the preview's edges. With a panel 1000 wide and a preview
    // 430 wide, the preview starts at (1000 - 430) / 2 = 285, the left line lies at 284 and the
    // right one at 285 + 430 + 1 = 716.
    EXPECT_EQ(d.shpLeft->geometry(), QRect(phone.left() - 1, 0, 1, d.pnlCrm->height()));
    EXPECT_EQ(d.shpRight->x(), phone.left() + phone.width() + 1);
    d.sbtComputerView->click();
    EXPECT_EQ(d.PreviewView(), -1);
    EXPECT_EQ(d.crwTplPreview->geometry(), d.pnlCrm->rect());
    EXPECT_FALSE(d.shpLeft->isVisible());

    // The browser's back button steps the preview back, its forward button on again.
    const auto press = [&](Qt::MouseButton button) {
        // A web view hands its input to an inner widget, its focus proxy, so events have to be
        // sent there to act as real ones do. The view itself is used if there is no proxy.
        QWidget *target =
            d.crwTplPreview->focusProxy() ? d.crwTplPreview->focusProxy() : d.crwTplPreview;
        QTest::mousePress(target, button, {}, QPoint(20, 20));
    };
    press(Qt::BackButton);
    // The preview's history holds a waiting page before the theme's own, so one step back from the
    // theme lands on "wait.html".
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return d.crwTplPreview->url().path().endsWith(u"wait.html"_s); }, kPageWaitMs));
    QKeyEvent forward(QEvent::KeyPress, Qt::Key_Forward, Qt::NoModifier);
    // sendEvent delivers at once and does not take ownership, so the event can live on the stack.
    QApplication::sendEvent(
        d.crwTplPreview->focusProxy() ? d.crwTplPreview->focusProxy() : d.crwTplPreview, &forward);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return d.crwTplPreview->url().path() == u"/gallery/shop/html/index.html"_s; },
        kPageWaitMs));

    // Back in the list, a reload returns to the theme just seen; the sort key goes on to none.
    d.btnBack->click();
    EXPECT_TRUE(d.crwSitesTpl->isVisible());
    EXPECT_FALSE(d.crwTplPreview->isVisible());
    // A theme counts as chosen only while it is previewed; returning to the list turns OK off
    // again.
    EXPECT_FALSE(d.btnOK->isEnabled());
    EXPECT_TRUE(d.btnUseBlankTheme->isVisible());
    EXPECT_EQ(d.lblStartWebsiteTitle->text(), u"Browse themes"_s);
    // Remembers how many requests came before the reload, so that only later ones are looked at
    // below.
    const qsizetype before = gallery.requests().size();
    d.sbtSortSL->click();
    // requestedUrl() gives the address just asked for, while url() may still give the old page
    // until the new one arrives.
    const QString again = d.crwSitesTpl->page()->requestedUrl().toString();
    // The theme seen last goes in as "#shop", in front of the query. The order was by date before
    // the click and is none after it, so no "sort_" part may follow.
    EXPECT_TRUE(again.startsWith(gallery.base() + u"index-v13.html#shop?lang=en&cat=All&"_s))
        << again.toStdString();
    EXPECT_FALSE(again.contains(u"sort_"_s)) << again.toStdString();
    ASSERT_TRUE(GalleryShown(d));
    // What follows "#" stays with the browser: the server is asked for the page alone.
    QList<QByteArray> reloads;
    // The page may fetch other things as well, so only requests for the page itself are collected.
    for (const TestHttpRequest &request : gallery.requests().mid(before)) {
        if (request.path.startsWith("/gallery/index-v13.html"))
            reloads << request.path;
    }
    EXPECT_EQ(reloads, QList<QByteArray>{"/gallery/index-v13.html"});
    EXPECT_TRUE(d.FCurrentTemplate.isEmpty()) << "forgotten once the gallery is back";

    // A page outside the maker's site is refused with a word.
    QStringList messages;
    AnswerMessageBox(QMessageBox::Ok, &messages);
    d.crwSitesTpl->page()->runJavaScript(u"location.href = '"_s + elsewhere.url(u"/x"_s) + u"'"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.isEmpty(); }, kPageWaitMs));
    EXPECT_EQ(messages, QStringList{u"Action not available in theme template preview"_s});
    // Nothing reached the other server, so the move was stopped before a request went out and not
    // just hidden afterwards.
    EXPECT_TRUE(elsewhere.requests().isEmpty());

    // On a theme's own page ("/index-" + language) the back key leads back to the list.
    gallery.serve(u"/gallery/shop/html/index-de.html"_s, "<html><body>Shop</body></html>",
                  "text/html; charset=utf-8");
    ClickTemplate(d, u"tpl-shop"_s);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return d.btnOK->isEnabled() &&
                   d.crwTplPreview->url().path() == u"/gallery/shop/html/index.html"_s;
        },
        kPageWaitMs));
    // The relative address is resolved against the theme's page, "/gallery/shop/html/index.html",
    // and so leads to "index-de.html" in the same folder.
    d.crwTplPreview->page()->runJavaScript(u"location.href = 'index-de.html'"_s);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return d.crwTplPreview->url().path() == u"/gallery/shop/html/index-de.html"_s; },
        kPageWaitMs));
    QKeyEvent back(QEvent::KeyPress, Qt::Key_Back, Qt::NoModifier);
    // The earlier step back went through the history to the waiting page; from this address the
    // key leaves the preview instead. The checks follow without a wait, so the change has to
    // happen while the key is handled.
    QApplication::sendEvent(
        d.crwTplPreview->focusProxy() ? d.crwTplPreview->focusProxy() : d.crwTplPreview, &back);
    EXPECT_TRUE(d.crwSitesTpl->isVisible());
    EXPECT_FALSE(d.btnOK->isEnabled());

    ClickTemplate(d, u"tpl-shop"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return d.btnOK->isEnabled(); }, kPageWaitMs));
    d.btnOK->click();
    EXPECT_EQ(d.result(), int(mrOK));
    EXPECT_FALSE(d.FUseBlankTheme);
    EXPECT_EQ(ThemeChoiceOf(d.result(), d.FUseBlankTheme, d.ChosenTemplateInfo()),
              (TQxThemeChoice{true, false, u"tpl(shop)langs(fr,de)minver(13.0)"_s}));
}

TEST_F(ChangeThemeTest, Offline_ListsFallBack_TheCardShows_TheBlankThemeStays)
{
    // The two modes fail in different ways: a silent server lets the timeouts run out, while a
    // closed connection is an error straight away. Both must end at the same card.
    for (const TestHttpMode mode : {TestHttpMode::NeverAnswer, TestHttpMode::CloseImmediately}) {
        SCOPED_TRACE(mode == TestHttpMode::NeverAnswer ? "never answers" : "closes at once");
        TestHttpServer server({}, {.mode = mode});
        ASSERT_TRUE(server.isListening());
        PointGalleryAt(server.url(u"/gallery/"_s));
        // The window keeps answering while the lists are read.
        QElapsedTimer clock;
        clock.start();
        qint64 last = 0;
        qint64 longestGap = 0;
        QTimer tick;
        // The timer can tick only while the event loop runs, so the longest gap between two ticks
        // shows how long the window was blocked. A blocking read of 1500 ms, for example, would
        // leave a gap above the 1000 ms allowed below.
        QObject::connect(&tick, &QTimer::timeout, [&] {
            longestGap = std::max(longestGap, clock.elapsed() - last);
            last = clock.elapsed();
        });
        tick.start(20);
        // The lists get 1500 ms and the gallery page 2500 ms, so that the test does not sit
        // through the longer defaults.
        const auto dialog = Open(false, 1500, 2500);
        TQxDialogChangeTheme &d = *dialog;
        ASSERT_TRUE(QTest::qWaitFor([&] { return d.pnlGalleryOffline->isVisible(); }, kPageWaitMs));
        // Both timeouts and 5000 ms to spare for a busy machine make a limit of 9000 ms.
        EXPECT_LT(clock.elapsed(), 1500 + 2500 + 5000);
        EXPECT_LT(longestGap, 1000) << "the window stood still";
        // With no list from the server, the dialog falls back on its own entries: one category and
        // two languages.
        EXPECT_EQ(Items(d.cbxTplCat), QStringList{u"All"_s});
        EXPECT_EQ(Items(d.cbxTplLang), QStringList({u"en"_s, u"fr"_s}));
        EXPECT_FALSE(d.crwSitesTpl->isVisible());
        EXPECT_FALSE(d.crwTplPreview->isVisible());
        EXPECT_EQ(d.pnlGalleryOffline->lblGalleryOffline->text(),
                  u"The template gallery can't be reached. Check your Internet connection, "
                  u"then try again."_s);
        // A connection closed at once may leave no request to record, so the paths are compared in
        // this mode only.
        if (mode == TestHttpMode::NeverAnswer) {
            // Both lists were asked for, and the gallery all the same; the browser's request for
            // the gallery may reach the server a moment after the card shows.
            QStringList asked;
            // The list is rebuilt at each poll and still holds the last reading after the wait. It
            // is sorted before the comparison, since the order of arrival is not fixed.
            const bool allAsked = QTest::qWaitFor(
                [&] {
                    asked.clear();
                    // Only the part before "?" is kept, so the gallery's query does not matter
                    // here.
                    for (const TestHttpRequest &request : server.requests())
                        asked << QString::fromLatin1(request.path.split('?').first());
                    return asked.size() >= 3;
                },
                kPageWaitMs);
            EXPECT_TRUE(allAsked);
            asked.sort();
            EXPECT_EQ(asked, QStringList({u"/gallery/db_cats.txt"_s, u"/gallery/db_langs.txt"_s,
                                          u"/gallery/index-v13.html"_s}));
        }

        // "Try again" asks once more, and comes back to the card.
        const int asked = server.connections();
        d.pnlGalleryOffline->btnGalleryRetry->click();
        // The card must go as soon as the button is clicked; otherwise the wait below would
        // succeed at once on the old card and prove nothing.
        EXPECT_FALSE(d.pnlGalleryOffline->isVisible());
        ASSERT_TRUE(QTest::qWaitFor([&] { return d.pnlGalleryOffline->isVisible(); }, kPageWaitMs));
        // Connections are counted instead of requests, which lets the same check serve both modes.
        EXPECT_GT(server.connections(), asked);

        ASSERT_TRUE(d.btnUseBlankTheme->isVisible());
        d.btnUseBlankTheme->click();
        EXPECT_EQ(d.result(), int(mrOK));
        EXPECT_TRUE(d.FUseBlankTheme);
    }
}

} // namespace fqxDialogChangeTheme_test
