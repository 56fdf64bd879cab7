// Tests of the animation catalogue dialog: the catalogue's page read as text, the recent list,
// the gallery page and the choice made in it.

#include "editor/dialogs/fqxDialogLottieFiles.h"

#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsHttp.h"
#include "editor/dialogs/uqxLottieFiles.h"
#include "editor/uqxEditorHooks.h"

#include "support/HostileValues.h"
#include "support/HttpServer.h"
#include "support/MarkupCheck.h"
#include "support/PageScript.h"
#include "support/ZanvoTest.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <gtest/gtest.h>

namespace fqxDialogLottieFiles_test {

using namespace Qt::StringLiterals;

// Names under .example are reserved and belong to no real host.
const QString kFirst = u"https://assets.example/a/first.lottie"_s;
// The capital letters of the ending are intended: the extraction below must take this address too,
// without regard to case.
const QString kSecond = u"https://assets.example/b/Second.LOTTIE"_s;

// A file that cannot be opened reads as empty text, so a missing file and an empty one look the
// same to the caller.
QString ReadAll(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Returns void because ASSERT_TRUE needs it. A failure ends only this helper; the calling test
// goes on.
void WriteAll(const QString &fileName, const QByteArray &bytes)
{
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST(LottieCatalogue, OnlyHttpsLottieSourcesOfThePageAreTaken)
{
    struct Case
    {
        const char *what;
        QString page;
        // The addresses expected, in the order of the page and each only once.
        QStringList files;
    };
    // The page is searched as text and need not be valid JSON, as the rows with loose fragments
    // show. In the first row c.json stands between two animations and is passed over, leaving two
    // files. In the row with "?.lottie" and "#.lottie" the whole address ends in .lottie but its
    // path is only /x, so the ending must be judged on the path.
    const QList<Case> cases = {
        {"three values, one of them JSON",
         u"{\"lottieSource\":\""_s + kFirst +
             u"\",\"x\":1},{\"lottieSource\":\"https://"
             u"assets.example/c.json\"},{\"lottieSource\":\""_s +
             kSecond + u"\"}"_s,
         {kFirst, kSecond}},
        {"escaped slashes",
         uR"({"lottieSource":"https:\/\/assets.example\/d.lottie"})"_s,
         {u"https://assets.example/d.lottie"_s}},
        {"plain http, a script, a file, no host",
         uR"("lottieSource":"http://a.example/x.lottie" "lottieSource":"javascript:alert(1)//.lottie" "lottieSource":"file:///etc/x.lottie" "lottieSource":"https:///x.lottie")"_s,
         {}},
        {"a query or fragment after the name",
         uR"("lottieSource":"https://a.example/x?.lottie" "lottieSource":"https://a.example/x#.lottie")"_s,
         {}},
        {"the same address twice",
         u"\"lottieSource\":\""_s + kFirst + u"\" \"lottieSource\":\""_s + kFirst + u"\""_s,
         {kFirst}},
        {"an unclosed last value",
         u"\"lottieSource\":\""_s + kFirst + u"\" \"lottieSource\":\"https://a"_s,
         {kFirst}},
        {"no value", u"<html>nothing here</html>"_s, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ExtractNewestLottieFiles(c.page), c.files) << c.what;
}

TEST(LottieCatalogue, RecentListIsMadeWithTheSampleAndKeepsOnlyUsableAddresses)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString list = dir.filePath(u"lottie.ini"_s);
    // The list does not exist yet, so this call creates it with the sample address. The second
    // call reads the file just made and must not add the sample again.
    EXPECT_EQ(ReadRecentLottieFiles(list), QStringList{kLottieSampleAddress});
    EXPECT_EQ(ReadRecentLottieFiles(list), QStringList{kLottieSampleAddress});
    EXPECT_EQ(ReadAll(list).trimmed(), kLottieSampleAddress);

    // Of the six lines two survive. The byte order mark must be dropped, or the first address
    // would not begin with https. The blank line, the script, the plain http address and the
    // repeated one.json go. Unlike the catalogue's page, this list also accepts .json.
    WriteAll(list, "\xEF\xBB\xBFhttps://a.example/one.json\r\n\r\njavascript:alert(1)//.json\r\n"
                   "http://a.example/two.lottie\r\nhttps://a.example/three.lottie\r\n"
                   "https://a.example/one.json\r\n");
    EXPECT_EQ(ReadRecentLottieFiles(list),
              QStringList({u"https://a.example/one.json"_s, u"https://a.example/three.lottie"_s}));
}

// Addresses that try to leave their attribute, in the page's list or in a hand-edited recent
// list: the gallery stays the markup it was meant to be.
TEST(LottieCatalogue, HostileAddressesAreEscapedInTheGallery)
{
    QStringList files;
    // Each hostile value sits inside an otherwise acceptable address: https at the front, .lottie
    // at the end.
    for (const HostileValue &hostile : HostileValues())
        files << u"https://a.example/"_s + hostile.value + u".lottie"_s;
    // The addresses go to the gallery directly, without the extraction's filter, so the escaping
    // has to hold on its own.
    QStringList markups{MakeLottieGallery(files, u"scripts/lottie/dotlottie-player.js"_s)};
    ExpectCleanMarkups(markups, {u"gallery"_s}, {u"onclick"_s}, {u"dotlottie-player"_s},
                       {u"speed"_s, u"loop"_s, u"autoplay"_s});
    // Those the catalogue's page could carry come through the extraction the same way.
    QString page;
    for (const QString &file : files)
        page += u"\"lottieSource\":\""_s + file + u"\""_s;
    // Not every address has to come through, since a quote inside one ends its value early. What
    // is taken must equal one of the originals, so nothing cut short or altered gets in.
    for (const QString &taken : ExtractNewestLottieFiles(page))
        EXPECT_TRUE(files.contains(taken)) << taken.toStdString();
}

QVariant RunJS(QWebEngineView *view, const QString &script)
{
    return RunPageScript(view->page(), script);
}

// A dialog that reads its lists from a temporary folder and records its messages.
class LottieDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        caFile = TestHttpServer::caFile();
        ASSERT_FALSE(caFile.isEmpty()) << TestHttpServer::certificateError().toStdString();
        // Makes the program's requests accept the test server's certificate. Without it each https
        // page here would count as untrusted, and the dialog would always fall back to the recent
        // list.
        SetHTTPCAFile(caFile);
        dialog = std::make_unique<TqxDialogLottieFiles>(nullptr);
        dialog->FRecentFileName = dir.filePath(u"lottie.ini"_s);
        // Messages are recorded and not shown, since a message box would wait for a user.
        dialog->FShowInfo = [this](const QString &text) { messages << text; };
        // Bounds the wait for a server that never answers, which one of the tests below relies on.
        dialog->FPageTimeoutMs = 3000;
        // No player: the gallery's animations then ask nothing of hosts outside this machine.
        dialog->FPlayerBase = dir.path();
    }
    void TearDown() override
    {
        // The dialog goes first, while its folder and the authority still exist. The authority is
        // set for the whole program, so it must be taken back for other tests.
        dialog.reset();
        SetHTTPCAFile(QString());
    }
    // The page loads in its own time, so the number of links is polled for up to 20 seconds until
    // it matches.
    bool WaitForAnchors(int count)
    {
        return QTest::qWaitFor(
            [&] {
                return RunJS(dialog->crmLottieFiles, u"document.querySelectorAll('a.lp').length"_s)
                           .toInt() == count;
            },
            20000);
    }

    // Declared before the dialog and so destroyed after it: the lists stay on disk as long as
    // something may read them.
    QTemporaryDir dir;
    QString caFile;
    std::unique_ptr<TqxDialogLottieFiles> dialog;
    QStringList messages;
};

TEST_F(LottieDialogTest, NewestAnimationsAreChosenByAClickAndACategoryChangeUndoesIt)
{
    TestHttpServer server(
        [](const TestHttpRequest &) {
            TestHttpResponse response;
            response.addHeader("Content-Type", "text/html; charset=utf-8");
            // Three sources with a .json between two animations, so the gallery must end up with
            // two links and not three.
            response.body = (u"<script>{\"lottieSource\":\""_s + kFirst +
                             u"\"},{\"lottieSource\":\"https://assets.example/c.json\"},"
                             u"{\"lottieSource\":\""_s +
                             kSecond + u"\"}</script>"_s)
                                .toUtf8();
            return response;
        },
        TestHttpOptions{.tls = TestTls::On});
    ASSERT_TRUE(server.isListening()) << server.errorString().toStdString();
    dialog->FRecentPage = server.url(u"/recent"_s);
    dialog->resize(700, 500);
    dialog->show();
    // Start fetches the page and fills the gallery. It returns true when there is something to
    // show.
    ASSERT_TRUE(dialog->Start());
    EXPECT_EQ(dialog->cbxLottieCategory->currentIndex(), lcNewest);
    EXPECT_EQ(dialog->FLottieFiles, QStringList({kFirst, kSecond}));
    // Nothing is chosen yet, so there is nothing OK could give back.
    EXPECT_FALSE(dialog->btnOK->isEnabled());
    ASSERT_TRUE(WaitForAnchors(2));

    RunJS(dialog->crmLottieFiles, u"document.querySelectorAll('a.lp')[0].click()"_s);
    // The click happens inside the page and reaches the dialog later, so the choice is waited for
    // and not read at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->FLottieURL == kFirst; }, 10000));
    RunJS(dialog->crmLottieFiles, u"document.querySelectorAll('a.lp')[1].click()"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->FLottieURL == kSecond; }, 10000));
    EXPECT_TRUE(dialog->btnOK->isEnabled());
    // Only the link chosen last carries the mark: the first one, clicked before, must have lost
    // it.
    EXPECT_EQ(RunJS(dialog->crmLottieFiles,
                    u"Array.from(document.querySelectorAll('.lp-select')).map(e=>"
                    u"e.getAttribute('href')).join(' ')"_s)
                  .toString(),
              kSecond);
    // The click did not leave the gallery.
    EXPECT_EQ(RunJS(dialog->crmLottieFiles, u"document.querySelectorAll('a.lp').length"_s).toInt(),
              2);

    // An alert the page's script could raise with any text chooses nothing.
    RunJS(dialog->crmLottieFiles,
          u"alert('https://evil.example/x.lottie'); alert('file:///etc/passwd'); alert('')"_s);
    // A refused alert gives no sign to wait for, so a fixed pause leaves time for a wrong choice
    // to appear before the old one is confirmed.
    QTest::qWait(300);
    EXPECT_EQ(dialog->FLottieURL, kSecond);

    // Changing the category drops the choice and disables OK, as the chosen address may not be in
    // the new list. The recent list does not exist yet, so it is created with the sample.
    dialog->cbxLottieCategory->setCurrentIndex(lcRecent);
    EXPECT_TRUE(dialog->FLottieURL.isEmpty());
    EXPECT_FALSE(dialog->btnOK->isEnabled());
    EXPECT_EQ(dialog->FLottieFiles, QStringList{kLottieSampleAddress});
    EXPECT_EQ(ReadAll(dialog->FRecentFileName).trimmed(), kLottieSampleAddress);
    EXPECT_TRUE(messages.isEmpty());
    // One request in all: the recent list is read from disk and does not ask the catalogue again.
    EXPECT_EQ(server.requests().size(), 1);
}

// A page that cannot be had, or is not trusted, shows the recent list without a word.
TEST_F(LottieDialogTest, AnUnreachableOrUntrustedPageFallsBackToTheRecentList)
{
    // Accepts the connection and then stays silent, so only the dialog's own time limit can end
    // the wait.
    TestHttpServer silent({},
                          TestHttpOptions{.mode = TestHttpMode::NeverAnswer, .tls = TestTls::On});
    TestHttpServer wrongHost(
        [](const TestHttpRequest &) {
            TestHttpResponse response;
            response.body = (u"\"lottieSource\":\""_s + kFirst + u"\""_s).toUtf8();
            return response;
        },
        TestHttpOptions{.tls = TestTls::WrongHost});
    // The same useful page without TLS. Its content would be accepted, so a result taken from it
    // would show in the list.
    TestHttpServer plain([](const TestHttpRequest &) {
        TestHttpResponse response;
        response.body = (u"\"lottieSource\":\""_s + kFirst + u"\""_s).toUtf8();
        return response;
    });
    // A page larger than the program reads, though it names an animation at its start.
    TestHttpServer huge(
        [](const TestHttpRequest &) {
            TestHttpResponse response;
            response.body = (u"\"lottieSource\":\""_s + kFirst + u"\""_s).toUtf8();
            // The padding alone is as long as the limit, so together with the address in front the
            // body is certain to exceed it.
            response.body.append(QByteArray(kLottiePageMaxBytes, ' '));
            return response;
        },
        TestHttpOptions{.tls = TestTls::On});
    // An address other than the sample, so that the checks can tell a list that was read from one
    // newly created.
    WriteAll(dialog->FRecentFileName, "https://a.example/used.json\r\n");
    for (const QString &page : {silent.url(), wrongHost.url(), plain.url(), huge.url()}) {
        dialog->FRecentPage = page;
        QElapsedTimer timer;
        timer.start();
        ASSERT_TRUE(dialog->Start()) << page.toStdString();
        // Leaves room above the three seconds of the page limit, yet fails if an unreachable page
        // holds the dialog up.
        EXPECT_LT(timer.elapsed(), 8000);
        EXPECT_EQ(dialog->cbxLottieCategory->currentIndex(), lcRecent);
        EXPECT_EQ(dialog->FLottieFiles, QStringList{u"https://a.example/used.json"_s});
    }
    EXPECT_TRUE(messages.isEmpty());
    // The plain http address is refused before anything is sent, and not merely ignored once it
    // has answered.
    EXPECT_TRUE(plain.requests().isEmpty());
}

// With nothing to show at all the dialog explains where animations come from and is not shown.
// The gallery's player fetches each animation from its host: the page made in memory may reach
// the web for that. (The browser does not trust the test's authority, so the request ends at the
// handshake; the connection shows that it was made.)
TEST_F(LottieDialogTest, TheGallerysPlayerFetchesItsAnimations)
{
    TestHttpServer host({}, TestHttpOptions{.tls = TestTls::On});
    ASSERT_TRUE(host.isListening()) << host.errorString().toStdString();
    // The catalogue drops the connection at once, so Start turns to the recent list, whose only
    // entry points at the host above.
    TestHttpServer silent({}, TestHttpOptions{.mode = TestHttpMode::CloseImmediately});
    dialog->FRecentPage = silent.url();
    // Puts the program's own player back in place of the empty folder from SetUp: without a player
    // nothing would fetch the animation.
    dialog->FPlayerBase = ProgramServices().TemplatesDir();
    WriteAll(dialog->FRecentFileName, host.url(u"/anim/a.json"_s).toUtf8());
    dialog->resize(700, 500);
    dialog->show();
    ASSERT_TRUE(dialog->Start());
    EXPECT_TRUE(QTest::qWaitFor([&] { return host.connections() > 0; }, 20000));
}

TEST_F(LottieDialogTest, NoAnimationAtAllShowsTheMoreMessageAndCancels)
{
    TestHttpServer silent({}, TestHttpOptions{.mode = TestHttpMode::CloseImmediately});
    dialog->FRecentPage = silent.url();
    // The file must exist and hold no address. If it were missing it would be created with the
    // sample, and there would be an animation to show after all.
    WriteAll(dialog->FRecentFileName, "\r\n");
    EXPECT_FALSE(dialog->Start());
    // An ASSERT, because the checks below read the first message.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(
        messages.at(0).contains(u"<a href=\"https://lottiefiles.com\">lottiefiles.com</a>"_s))
        << messages.at(0).toStdString();
    EXPECT_TRUE(messages.at(0).endsWith(u">Help about Lottie animations</a>"_s))
        << messages.at(0).toStdString();
}

} // namespace fqxDialogLottieFiles_test
