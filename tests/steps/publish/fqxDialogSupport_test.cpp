// The support wizard through its controls: the way from the search page to the form, the form
// opened with an issue text, the refusals of "Send", the sending to a loopback HTTPS server with
// its two messages, the "What will be sent" view without any secret, the search in the embedded
// browser served by a loopback page, and the main window's keys that open the wizard.

#include "steps/contacts/fqxDialogSupport.h"

#include "SharedUni/sNKUtilsHttp.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxMainForm.h"
#include "app/sNKLabel.h"
#include "model/uqxDirectories.h"
#include "model/uqxSite.h"
#include "steps/publish/fqxMainFrameEnd.h"

#include "support/HttpServer.h"
#include "support/MessageAnswers.h"
#include "support/SiteFixture.h"
#include "support/UrlRecorder.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMutex>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QUrlQuery>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <memory>

namespace fqxDialogSupport_test {

using namespace Qt::StringLiterals;

namespace {

// Gives fixed machine data in place of the real one, so the report text is the same on each
// computer. The tests search for some of these values: "Test OS 1" must open the report, and
// "testbox" and "tester" must appear in its SITEDIR line.
class FakeInfo : public TQxSupportInfoProvider
{
public:
    bool UnderWine() const override { return false; }
    QString OSDescription() const override { return u"Test OS 1"_s; }
    QString LanguageCode() const override { return u"en"_s; }
    QString CountryCode() const override { return u"GB"_s; }
    int ScreenWidth() const override { return 1280; }
    int ScreenHeight() const override { return 800; }
    int ColorBits() const override { return 24; }
    QString ProcessorName() const override { return u"Test CPU"_s; }
    qint64 TotalMemory() const override { return 1000; }
    qint64 FreeHomeBytes() const override { return 2000; }
    QString BrowserName() const override { return u"browser"_s; }
    QString BrowserVersion() const override { return u"1"_s; }
    QString MailClient() const override { return u"mailer"_s; }
    QString Antivirus() const override { return QString(); }
    QString ComputerName() const override { return u"testbox"_s; }
    QString UserName() const override { return u"tester"_s; }
    qint64 FolderSize(const QString &) const override { return 10; }
};

// One marker value per place where a password can be kept.
// WhatIsSentShowsTheReportAndHoldsNoSecret stores the first five by index and writes the fourth
// and sixth again as literal text in the PHP log, so a change here has to be made there too.
const char *const kSecrets[] = {"HostPw-7781", "AdminPw-7782",    "BackupPw-7783",
                                "SmtpPw-7784", "ProgHostPw-7785", "PhpDbPw-7786"};

// Opens a site for each test and makes it the current one. The helpers write the settings a wizard
// reads, build the wizard with the fake machine data, fill its form and press "Send".
class DialogSupportTest : public SiteTest
{
protected:
    void SetUp() override
    {
        SiteTest::SetUp();
        site = openSite(QString());
        ASSERT_TRUE(site);
        main.FCurrentSite = site.get();
    }
    void TearDown() override
    {
        // Answers still queued by a test that failed halfway would otherwise be given to the next
        // test's boxes. The certificate file is set through a free function, so it too would
        // outlast the fixture.
        ClearModalAnswers();
        SetHTTPCAFile(QString());
        // The main object holds only a plain pointer, so it is cleared before the site it points
        // to is destroyed.
        main.FCurrentSite = nullptr;
        site.reset();
        SiteTest::TearDown();
    }
    // Replaces the whole settings file, because WriteOnly truncates it. The bytes are on disk when
    // the function returns, since the QFile closes as it goes out of scope. Call it before open(),
    // so that the wizard finds the values.
    void makerSettings(const QByteArray &general)
    {
        QFile file(main.WritableDataDir() + u"quorel13.ini"_s);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[General]\r\n" + general);
    }
    // Points the wizard's requests and searches at the given address, which lets a loopback server
    // receive them.
    void makerHome(const QString &address)
    {
        main.Settings().WriteString(u"General"_s, u"MakerWebSite"_s, address);
    }
    // Builds a wizard whose beeps are counted instead of heard. The dialog keeps a pointer to the
    // fixture's info and a callback that uses the fixture, so it must not outlive the test.
    std::unique_ptr<TQxDialogSupport> open(int category, const QString &issue = QString())
    {
        auto d = std::make_unique<TQxDialogSupport>(nullptr, category, issue);
        d->FInfo = &info;
        d->FBeep = [this] { ++beeps; };
        // The constructor ran before FInfo was replaced, so the "What will be sent" text is built
        // again here from the fake data.
        d->RefreshWhatIsSent();
        return d;
    }
    // Types with key events, so the box reacts as it does to a user. It is emptied first because
    // keyClicks adds to the text already there.
    static void type(QLineEdit *box, const QString &text)
    {
        box->clear();
        QTest::keyClicks(box, text);
    }
    static void fill(TQxDialogSupport &d, const QString &mail, const QString &confirm,
                     const QString &subject, const QString &details)
    {
        type(d.edtUserEmail, mail);
        type(d.edtUserEmailConfirm, confirm);
        type(d.edtSubject, subject);
        d.mmoIssueDetails->setPlainText(details);
        // The default affiliate page asks the question.
        d.rbtNotAffiliate->click();
    }
    // Clicks "Send" and gives the text of the box it shows.
    static QString send(TQxDialogSupport &d)
    {
        // The answer is queued before the click, because a modal box blocks inside click() until
        // something closes it.
        QStringList texts;
        AnswerMessageBox(QMessageBox::Ok, &texts);
        // Resets the result, so that its value afterwards shows whether this click ended the
        // dialog.
        d.setResult(mrNone);
        d.btnSend->click();
        // A queue that is empty again proves that a box did appear. Without a box the function
        // returns an empty string, as value(0) does not fail on an empty list.
        EXPECT_EQ(PendingModalAnswers(), 0);
        return texts.value(0);
    }

    std::unique_ptr<TQxSite> site;
    FakeInfo info;
    // Counts the beeps of all the wizards opened in one test. Nothing resets it between dialogs,
    // so a test that loops sets it to 0 itself.
    int beeps = 0;
};

} // namespace

// Each case opens a help page in a different way, and each must unlock "Next" just as a search
// does.
TEST_F(DialogSupportTest, NextNeedsASearchOrAHelpPage)
{
    UrlRecorder urls;
    const struct
    {
        const char *name;
        std::function<void(TQxDialogSupport &)> act;
        // The number given to GetWebLinkURL to obtain the address the action is expected to open.
        int link;
    } cases[] = {
        {"FAQ link", [](TQxDialogSupport &d) { emit d.htmInstallHlp->linkActivated(u"install"_s); },
         8},
        {"FAQ other target",
         [](TQxDialogSupport &d) { emit d.htmInstallHlp->linkActivated(u"publish_issue"_s); }, 21},
        {"online help",
         [](TQxDialogSupport &d) { QTest::mouseClick(d.lylOnlineHelp, Qt::LeftButton); }, 6},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new wizard for each case, because the help page opened in the case before would
        // already have unlocked "Next".
        auto d = open(5);
        d->show();
        // Category 5 starts on the search page. The next test opens category 4 with an issue text
        // and lands on the form at once, without "Previous".
        EXPECT_EQ(d->pgcMain->currentWidget(), d->tabSearchEngine);
        EXPECT_FALSE(d->btnNext->isHidden());
        EXPECT_TRUE(d->btnSend->isHidden());
        EXPECT_TRUE(d->btnPrevious->isHidden());

        beeps = 0;
        QStringList texts;
        AnswerMessageBox(QMessageBox::Ok, &texts);
        d->btnNext->click();
        // Comparing the whole list also checks that exactly one box was shown.
        EXPECT_EQ(texts, QStringList{u"Please proceed to at least one search before to go to the "
                                     u"next step."_s});
        EXPECT_EQ(beeps, 1);
        EXPECT_EQ(d->pgcMain->currentWidget(), d->tabSearchEngine);

        // Drops what was recorded earlier, so the comparison below sees only the address opened by
        // this case.
        urls.opened.clear();
        c.act(*d);
        EXPECT_EQ(urls.opened, QStringList{GetWebLinkURL(c.link)});
        // No answer is queued for this click, as "Next" is now expected to change the page without
        // a box.
        d->btnNext->click();
        EXPECT_EQ(d->pgcMain->currentWidget(), d->tabSupportForm);
        EXPECT_TRUE(d->btnNext->isHidden());
        EXPECT_FALSE(d->btnSend->isHidden());
        EXPECT_FALSE(d->btnPrevious->isHidden());
        d->btnPrevious->click();
        EXPECT_EQ(d->pgcMain->currentWidget(), d->tabSearchEngine);
        EXPECT_TRUE(d->btnSend->isHidden());
    }
}

// One wizard serves all the rows. Each row has a single wrong field, so the message shown can only
// come from the check of that field.
TEST_F(DialogSupportTest, TheFormRefusesUntilEveryFieldIsRight)
{
    makerSettings("AffiliateHelp=https://aff.example.org/XX/promote.html\r\n");
    auto d = open(4, u"Publication failed\r\n--\r\n530 Login incorrect."_s);
    EXPECT_EQ(d->pgcMain->currentWidget(), d->tabSupportForm);
    EXPECT_TRUE(d->btnPrevious->isHidden());
    EXPECT_TRUE(d->btnNext->isHidden());
    // The issue text follows the marker line and an empty line. Its CR LF pairs come back as plain
    // line feeds, the form in which the edit control returns its text.
    EXPECT_EQ(d->mmoIssueDetails->toPlainText(),
              u"[Describe your issue here]\n\nPublication failed\n--\n530 Login incorrect."_s);
    // The XX in the configured address is replaced by the language in lower case, here "en".
    EXPECT_EQ(d->FAffiliateUrl, u"https://aff.example.org/en/promote.html"_s);

    // The text as the wizard filled it in, with the issue but with the marker not replaced. The
    // last row sends it back unchanged and must be refused although it isn't empty.
    const QString marker = d->mmoIssueDetails->toPlainText();
    // The blanks and capitals matter: the confirmation is compared with the address exactly as
    // typed, so a row that differs only in case or only in blanks is refused.
    const QString mail = u"  Ann@Example.ORG "_s;
    const struct
    {
        const char *name;
        QString mail, confirm, subject, details;
        bool chooseAffiliate;
        QString refusal;
    } cases[] = {
        // First, while none of the two is chosen yet.
        {"affiliate", mail, mail, u"s"_s, u"d"_s, false,
         u"Please enter a valid value for\n\"Are you a Zanvo affiliate?\""_s},
        {"address", u"ann@"_s, u"ann@"_s, u"s"_s, u"d"_s, true,
         u"Please enter a valid email address"_s},
        {"confirmation in another case", mail, u"  ann@example.org "_s, u"s"_s, u"d"_s, true,
         u"The confirmation field of your email is incorrect, please VERIFY your email address"_s},
        {"confirmation without the blanks", mail, u"Ann@Example.ORG"_s, u"s"_s, u"d"_s, true,
         u"The confirmation field of your email is incorrect, please VERIFY your email address"_s},
        {"subject", mail, mail, u"   "_s, u"d"_s, true,
         u"Please enter the subject of your request"_s},
        {"details", mail, mail, u"s"_s, u" \n "_s, true,
         u"Please, enter a detailed description of your issue or suggestion before sending "
         u"your request."_s},
        {"marker", mail, mail, u"s"_s, marker, true,
         u"Please, in order for us to better help you, replace the text \"[Describe your issue "
         u"here]\" with a detailed description of your issue (where and how it occurs...)."_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        beeps = 0;
        // All four text fields are written again in each row, so nothing is left over from the row
        // before.
        type(d->edtUserEmail, c.mail);
        type(d->edtUserEmailConfirm, c.confirm);
        type(d->edtSubject, c.subject);
        d->mmoIssueDetails->setPlainText(c.details);
        // A radio button stays chosen once it is clicked, which is why the only row with false has
        // to come first.
        if (c.chooseAffiliate)
            d->rbtNotAffiliate->click();
        EXPECT_EQ(send(*d), c.refusal);
        // send() set the result to mrNone before the click, so finding it unchanged means the
        // refusal left the wizard open.
        EXPECT_EQ(d->result(), mrNone);
        EXPECT_EQ(beeps, 1);
    }
}

TEST_F(DialogSupportTest, SendingGivesItsTwoMessages)
{
    // Guards got and answer, which the server's handler and the test body both use.
    QMutex lock;
    QList<TestHttpRequest> got;
    QByteArray answer;
    TestHttpServer server(
        [&](const TestHttpRequest &request) {
            QMutexLocker hold(&lock);
            got.append(request);
            return TestHttpResponse::text(answer);
        },
        {.tls = TestTls::On});
    ASSERT_TRUE(server.isListening()) << server.errorString().toStdString();
    // Makes the client accept the certificate of the loopback server; without it the HTTPS request
    // would fail.
    SetHTTPCAFile(TestHttpServer::caFile());
    // The site's address is written with http; the request and the message use https.
    makerHome(u"http://127.0.0.1:%1"_s.arg(server.port()));
    const struct
    {
        const char *name;
        QByteArray answer;
        QString details;
        // The method expected for the length of the details. A short text travels in the address
        // of a GET. In the long one each of the 1500 letters takes two UTF-8 bytes, or six
        // characters once percent-encoded, which makes 9000 characters, and the request becomes a
        // POST.
        const char *method;
    } cases[] = {
        {"accepted, short", "OK", u"It crashes when I save."_s, "GET"},
        {"refused", "KO", u"It crashes when I save."_s, "GET"},
        {"accepted, long", "OK", QString(1500, u'\u00e9'), "POST"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        {
            // The lock is held only in this small block. If it were kept during send(), the
            // handler would wait for it while the wizard waits for the handler's answer.
            QMutexLocker hold(&lock);
            answer = c.answer;
            got.clear();
        }
        auto d = open(4);
        fill(*d, u"  Ann@Example.ORG "_s, u"  Ann@Example.ORG "_s, u"Saving"_s, c.details);
        const QString shown = send(*d);
        // The wizard ends with mrOK even when the server answers "KO"; only the message differs.
        EXPECT_EQ(d->result(), mrOK);
        if (c.answer == "OK") {
            EXPECT_EQ(shown, u"Your message has been sent successfully."_s);
        } else {
            EXPECT_TRUE(shown.startsWith(u"For unexplained reasons, Zanvo hasn't been able"_s));
            // The failure message closes with the site's address, changed to https and followed by
            // the language.
            EXPECT_TRUE(shown.endsWith(u"https://127.0.0.1:%1/en"_s.arg(server.port())))
                << shown.toStdString();
        }
        QMutexLocker hold(&lock);
        ASSERT_EQ(got.size(), 1);
        EXPECT_EQ(got[0].method, c.method);
        // Both methods carry the same fields: a POST has them in its body, a GET after the
        // question mark of its path.
        const QByteArray data =
            got[0].method == "POST" ? got[0].body : got[0].path.mid(got[0].path.indexOf('?') + 1);
        // QUrlQuery leaves a plus sign as it is, so the pluses that stand for blanks are turned
        // back first. A plus typed by the user would still be percent-encoded at this point and
        // isn't touched.
        QUrlQuery fields(QString::fromLatin1(data).replace(u'+', u' '));
        // The address is sent trimmed and in lower case, although the two boxes were compared as
        // typed.
        EXPECT_EQ(fields.queryItemValue(u"from"_s, QUrl::FullyDecoded), u"ann@example.org"_s);
        EXPECT_TRUE(
            fields.queryItemValue(u"subject"_s, QUrl::FullyDecoded).endsWith(u" - Saving"_s));
        const QString body = fields.queryItemValue(u"body"_s, QUrl::FullyDecoded);
        // The details stand between two "--" lines, and the system report follows, starting with
        // the fake system name.
        EXPECT_TRUE(body.startsWith(u"--\n"_s + c.details + u"\n\n--\nTest OS 1"_s));
        // The certificate is computed from the cleaned address, the same one that is sent in
        // "from".
        EXPECT_EQ(fields.queryItemValue(u"cert"_s, QUrl::FullyDecoded),
                  SupportCert(u"ann@example.org"_s));
    }
    // The address typed stays for the next request.
    EXPECT_EQ(main.Settings().ReadString(u"Support"_s, u"UserEMail"_s, QString()),
              u"  Ann@Example.ORG "_s);
}

// The secrets have to be in place before open(), because the wizard builds its text there.
TEST_F(DialogSupportTest, WhatIsSentShowsTheReportAndHoldsNoSecret)
{
    site->SetHostPassword(QString::fromLatin1(kSecrets[0]));
    site->SetISAdminPassword(QString::fromLatin1(kSecrets[1]));
    site->SetArchivePassword(QString::fromLatin1(kSecrets[2]));
    main.Settings().WriteString(u"SMTP"_s, u"Password"_s, QString::fromLatin1(kSecrets[3]));
    main.Settings().WriteString(u"WebHost"_s, u"PublishChkSum"_s, QString::fromLatin1(kSecrets[4]));
    // The log mixes a harmless line, which must reach the report, with two password lines, which
    // must not. This shows that lines are filtered and that the log isn't simply left out.
    QFile php(site->FDirData + u"phpinfo.log"_s);
    ASSERT_TRUE(php.open(QIODevice::WriteOnly));
    php.write("PHP Version => 8.3.1\nmysqli.default_pw => PhpDbPw-7786\n"
              "smtp_password => SmtpPw-7784\n");
    // Closing flushes the text to disk before the wizard reads the file.
    php.close();

    QByteArray sent;
    QMutex lock;
    TestHttpServer server(
        [&](const TestHttpRequest &request) {
            QMutexLocker hold(&lock);
            // Path and body are joined so that the checks hold whether the request comes as GET or
            // POST.
            sent = request.path + request.body;
            return TestHttpResponse::text("OK");
        },
        {.tls = TestTls::On});
    ASSERT_TRUE(server.isListening());
    SetHTTPCAFile(TestHttpServer::caFile());
    makerHome(server.url(QString()));

    auto d = open(4);
    const QString view = d->mmoWhatIsSent->toPlainText();
    EXPECT_TRUE(d->mmoWhatIsSent->isReadOnly());
    // The computer and user names are shown before they are sent.
    EXPECT_TRUE(view.contains(u"SITEDIR=testbox/tester/"_s)) << view.toStdString();
    EXPECT_TRUE(view.contains(u"PHP Version => 8.3.1"_s));
    fill(*d, u"a@b.org"_s, u"a@b.org"_s, u"s"_s, u"details"_s);
    EXPECT_EQ(send(*d), u"Your message has been sent successfully."_s);
    QMutexLocker hold(&lock);
    // Decoded before the search, so that a percent-encoded value can't slip past the comparisons
    // below.
    const QString request = QUrl::fromPercentEncoding(QByteArray(sent).replace('+', ' '));
    EXPECT_TRUE(request.contains(u"SITEDIR=testbox/tester/"_s));
    // The report as the function itself gives it, without the fake machine data, is held to the
    // same rule.
    const QString real = GetSupportSystemReport();
    for (const char *secret : kSecrets) {
        SCOPED_TRACE(secret);
        EXPECT_FALSE(view.contains(QLatin1String(secret)));
        EXPECT_FALSE(request.contains(QLatin1String(secret)));
        EXPECT_FALSE(real.contains(QLatin1String(secret)));
    }
}

TEST_F(DialogSupportTest, SearchStaysInsideAndOtherLinksOpenOutside)
{
    QMutex lock;
    QList<QByteArray> paths;
    TestHttpServer server([&](const TestHttpRequest &request) {
        QMutexLocker hold(&lock);
        // The browser may ask for this icon on its own, which would upset the count and order of
        // the recorded pages.
        if (request.path != "/favicon.ico")
            paths.append(request.path);
        return TestHttpResponse::text(
            "<html><body><h1>Results</h1>"
            "<a id=\"inside\" href=\"/en/_search.html?twtheme=no&req=page2\">more</a>"
            "<a id=\"outside\" href=\"/en/faq.html\">faq</a>"
            "<a id=\"popup\" target=\"_blank\" href=\"https://elsewhere.example/x\">new</a>"
            "</body></html>",
            "text/html; charset=utf-8");
    });
    ASSERT_TRUE(server.isListening());
    makerHome(u"http://127.0.0.1:%1"_s.arg(server.port()));
    // Nineteen older searches are stored; the new one pushes the oldest out.
    for (int i = 0; i < 20; ++i)
        main.Settings().WriteString(u"Support"_s, u"MRS_%1"_s.arg(i), u"old%1"_s.arg(i));

    UrlRecorder urls;
    auto d = open(5);
    EXPECT_EQ(d->crwPreview->contextMenuPolicy(), Qt::NoContextMenu);
    EXPECT_EQ(d->cbxSearchQuery->count(), 20);
    d->show();
    // An empty query only beeps.
    QTest::keyClicks(d->cbxSearchQuery->lineEdit(), u"   "_s);
    d->btnQuerySearch->click();
    EXPECT_EQ(beeps, 1);
    EXPECT_FALSE(d->FHasSearch);

    // The spy is created before the click, so the end of the load can't be missed.
    QSignalSpy loaded(d->crmPreview, &QWebEnginePage::loadFinished);
    d->cbxSearchQuery->lineEdit()->clear();
    QTest::keyClicks(d->cbxSearchQuery->lineEdit(), u"it's 100% free & fast?"_s);
    d->btnQuerySearch->click();
    // The search counts from the click on, before any page has arrived. Until loading ends, a
    // panel covers the browser.
    EXPECT_TRUE(d->FHasSearch);
    EXPECT_FALSE(d->pnlHideBrowser->isHidden());
    ASSERT_TRUE(loaded.wait(20000));
    EXPECT_TRUE(d->pnlHideBrowser->isHidden());
    EXPECT_FALSE(d->crwPreview->isHidden());
    {
        QMutexLocker hold(&lock);
        ASSERT_FALSE(paths.isEmpty());
        // The apostrophe is percent-encoded, while the blanks and the characters %, & and ? each
        // become a plus. So "100% free" gives two pluses in a row, and " & " gives three.
        EXPECT_EQ(paths[0], "/en/_search.html?twtheme=no&req=it%27s+100++free+++fast+");
    }
    EXPECT_EQ(main.Settings().ReadString(u"Support"_s, u"MRS_0"_s, QString()),
              u"it's 100% free & fast?"_s);
    // The new query takes place 0 and the others move down by one: old18 goes from 18 to 19 and
    // old19 is dropped, which keeps the list at 20.
    EXPECT_EQ(main.Settings().ReadString(u"Support"_s, u"MRS_19"_s, QString()), u"old18"_s);
    EXPECT_EQ(d->cbxSearchQuery->count(), 20);

    // Another search page stays in the wizard.
    loaded.clear();
    // Clicking the link by script makes the page itself navigate, so the wizard's choice between
    // inside and outside is really exercised.
    d->crmPreview->runJavaScript(u"document.getElementById('inside').click()"_s);
    ASSERT_TRUE(loaded.wait(20000));
    EXPECT_TRUE(d->crmPreview->url().toString().endsWith(u"req=page2"_s));
    EXPECT_TRUE(urls.opened.isEmpty());
    // Any other page, and a new window, opens in the user's browser.
    d->crmPreview->runJavaScript(u"document.getElementById('outside').click()"_s);
    // The page handles the script and the click asynchronously, so the result is polled for up to
    // ten seconds.
    QTRY_COMPARE_WITH_TIMEOUT(urls.opened.size(), 1, 10000);
    EXPECT_EQ(urls.opened[0], u"http://127.0.0.1:%1/en/faq.html"_s.arg(server.port()));
    d->crmPreview->runJavaScript(u"document.getElementById('popup').click()"_s);
    QTRY_COMPARE_WITH_TIMEOUT(urls.opened.size(), 2, 10000);
    EXPECT_EQ(urls.opened[1], u"https://elsewhere.example/x"_s);
    // Neither outside link moved the embedded page away from the second result page.
    EXPECT_TRUE(d->crmPreview->url().toString().endsWith(u"req=page2"_s));
    {
        QMutexLocker hold(&lock);
        // The two paths are the search itself and its second page.
        EXPECT_EQ(paths.size(), 2) << "the outside pages are never loaded in the wizard";
    }
    d->btnCancel->click();
    EXPECT_EQ(d->result(), mrCancel);
}

TEST_F(DialogSupportTest, OutsideAddressesAreCutAtTheirQuote)
{
    EXPECT_EQ(TQxSupportWebPage::OutsideAddress(QUrl(u"https://a.example/x\"onclick"_s)),
              u"https://a.example/x"_s);
    // Both addresses name the search page, but only the one with twtheme=no is accepted as
    // belonging in the wizard.
    EXPECT_TRUE(TQxSupportWebPage::IsSearchPage(
        QUrl(u"https://m.example/en/_search.html?twtheme=no&req=a"_s)));
    EXPECT_FALSE(
        TQxSupportWebPage::IsSearchPage(QUrl(u"https://m.example/en/_search.html?req=a"_s)));
    // Addresses from the maker's settings file open only when they are web addresses.
    makerSettings(
        "ZanvoWhatsAppHelpEN=file:///etc/passwd\r\nYouTubeChannelEN=https://yt.example/c\r\n");
    UrlRecorder urls;
    auto d = open(5);
    d->btnWA->click();
    d->PngSpeedButton1->click();
    // A list with one entry shows that the first button, whose address is a local file, opened
    // nothing.
    EXPECT_EQ(urls.opened, QStringList{u"https://yt.example/c"_s});
    // Opening one of these pages doesn't count as a search and so doesn't unlock "Next".
    EXPECT_FALSE(d->FHasSearch);
}

TEST_F(DialogSupportTest, TheForumWhenTheMakerTurnsItOn)
{
    {
        // This wizard is opened and destroyed before the forum settings exist, so it shows the
        // default state with the forum controls hidden.
        auto d = open(5);
        EXPECT_TRUE(d->btnOpenForumResults->isHidden());
        EXPECT_TRUE(d->pnlUserForumInfo->isHidden());
    }
    QFile file(main.WritableDataDir() + u"quorel13.ini"_s);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[General]\r\n[Forum]\r\nEN-activated=1\r\nEN-url=https://forum.example/\r\n");
    // The text must be on disk before the second wizard is opened.
    file.close();
    main.Settings().WriteString(u"Support"_s, u"UserForumId"_s, u"ann42"_s);
    UrlRecorder urls;
    auto d = open(5);
    d->show();
    EXPECT_FALSE(d->btnOpenForumResults->isHidden());
    EXPECT_EQ(d->edtUserForumId->text(), u"ann42"_s);
    QTest::keyClicks(d->cbxSearchQuery->lineEdit(), u"  menu colours "_s);
    d->btnOpenForumResults->click();
    // Looking in the forum counts as a search, so the "Next" click below reaches the form without
    // a refusal.
    EXPECT_TRUE(d->FHasSearch);
    d->btnNext->click();
    QTest::mouseClick(d->lylForumSubscribeInfo, Qt::LeftButton);
    // From the query "  menu colours " only the first word, without its blanks, goes into the
    // forum's address.
    EXPECT_EQ(urls.opened, (QStringList{u"https://forum.example/?q=menu"_s,
                                        u"https://forum.example/index.php?action=register"_s}));
    type(d->edtUserForumId, u" ann43 "_s);
    // The report follows the box while it is typed in, blanks included. The value saved after
    // "Cancel" is trimmed.
    EXPECT_TRUE(d->mmoWhatIsSent->toPlainText().contains(u"FORUMID= ann43 \n"_s));
    d->btnCancel->click();
    EXPECT_EQ(main.Settings().ReadString(u"Support"_s, u"UserForumId"_s, QString()), u"ann43"_s);
}

TEST_F(DialogSupportTest, TheMainWindowsSupportKeysOpenTheWizard)
{
    // Registering the step frames has to install both ways into the wizard, the main window's and
    // the end page's.
    RegisterStepFrames();
    EXPECT_TRUE(bool(SupportWizard()));
    EXPECT_TRUE(bool(TQxMainFrameEnd::SupportDialogOpener));
    QList<int> categories;
    // Replaces the real wizard with a recorder, so the keys don't open a modal dialog that would
    // block the test.
    SetSupportWizard([&categories](QWidget *, int category, const QString &issue) {
        EXPECT_TRUE(issue.isEmpty());
        categories.append(category);
    });
    UrlRecorder urls;
    {
        TQxMainForm form;
        form.ApplicationEventsShortCut(Qt::Key_F1, Qt::ControlModifier);
        form.ApplicationEventsShortCut(Qt::Key_F11, Qt::ControlModifier);
        form.btnSupport->click();
    }
    // The recorder refers to a local list and the openers outlive this test, so both are emptied
    // before it returns.
    SetSupportWizard({});
    TQxMainFrameEnd::SupportDialogOpener = {};
    // Ctrl+F1, Ctrl+F11 and the support button each ask for category 5, the one that starts on the
    // search page.
    EXPECT_EQ(categories, (QList<int>{5, 5, 5}));
    EXPECT_TRUE(urls.opened.isEmpty()) << "the mail address is only the fallback";
}

} // namespace fqxDialogSupport_test
