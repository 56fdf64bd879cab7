// Tests of the back-office page of the shop step, docked and as a dialog, through its controls;
// the order form's block lists typed into the page reach the published order service's catalogue
// as PHP literals.

#include "steps/shop/fqxDialogBackOffice.h"

#include "SharedUni/sNKXML.h"
#include "SharedUni/widgets/sNKHTMLText.h"
#include "SharedUni/widgets/sNKModal.h"
#include "generator/site/uqxCartFiles.h"
#include "generator/site/uqxServerCatalog.h"
#include "generator/uqxGenerator.h"
#include "locale/uqxTranslate.h"
#include "model/uqxSite.h"
#include "steps/forms/fqxDialogISAdminLogin.h"

#include "support/CartFixture.h"
#include "support/HostileValues.h"
#include "support/MessageAnswers.h"
#include "support/PhpServer.h"
#include "support/UrlRecorder.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTest>

#include <memory>

namespace fqxDialogBackOffice_test {

using namespace Qt::StringLiterals;

namespace {

// No i-Service at all: the blog, polls, form to mail and mailing list are off.
const QString kNoIServices =
    u"<iserv><blog><enabled>0</enabled></blog><poll><enabled>0</enabled></poll>"
    u"<form2mail><enabled>0</enabled></form2mail><mailinglist><enabled>0</enabled>"
    u"</mailinglist></iserv>"_s;

} // namespace

// One dot after the fourth number is tolerated, two are not, and leading zeros pass. Blanks, signs
// and empty parts are refused, and 99999999999 checks a number too large for 32 bits.
TEST(IsIPv4AddressTest, FourNumbersUpTo255)
{
    struct Case
    {
        const char *text;
        bool ipv4;
    } cases[] = {
        {"10.0.0.1", true},  {"10.0.0.1.", true},  {"255.255.255.255", true},
        {"0.0.0.0", true},   {"010.1.1.1", true},  {"192.168.1.300", false},
        {".1.2.3", false},   {"1.2.3", false},     {"1.2.3.4.5", false},
        {"1..2.3", false},   {"1.2.3.4..", false}, {" 1.2.3.4", false},
        {"1.2.3.4 ", false}, {"1.2.3.-4", false},  {"1.2.3.+4", false},
        {"a.b.c.d", false},  {"", false},          {"99999999999.1.1.1", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IsIPv4Address(QString::fromUtf8(c.text)), c.ipv4) << c.text;
}

// Each test runs the page in one of two uses. Docked, an edit is stored in the site at once and is
// not checked; as a dialog, edits reach the site only when OK accepts them.
class BackOfficePageTest : public CartTest
{
protected:
    void TearDown() override
    {
        // The page works on the site, so it goes first; then the current site pointer is cleared,
        // and only then is the site freed. open() keeps the same order when it is called again.
        page.reset();
        main.FCurrentSite = nullptr;
        site.reset();
        ClearModalAnswers();
        CartTest::TearDown();
    }
    // Builds a fresh shop and page, with more as extra XML for the shop's document. It can be
    // called several times in one test, but pointers to the former page or site are invalid
    // afterwards.
    void open(const QString &more = QString(), bool docked = true)
    {
        page.reset();
        main.FCurrentSite = nullptr;
        site.reset();
        openShop(more);
        // The flag is cleared before the page exists, so that a later Modified() tells whether the
        // page has changed anything.
        site->SetModified(false);
        main.FCurrentSite = site.get();
        page = std::make_unique<TQxDialogBackOffice>(nullptr, docked);
        if (docked)
            page->LoadContent();
    }
    // Replaces a list's text as a paste would.
    static void paste(QPlainTextEdit *list, const QString &text)
    {
        // Selecting everything and inserting replaces the text as an edit of the existing
        // document, so the page receives it in the way it receives a user's change.
        list->setFocus();
        list->selectAll();
        list->insertPlainText(text);
    }
    // Sends real key presses, so a docked page sees each intermediate text. keyClicks() with an
    // empty string would press nothing and leave the old text, hence the Backspace on the
    // selection.
    static void type(QLineEdit *field, const QString &text)
    {
        field->setFocus();
        field->selectAll();
        if (text.isEmpty())
            QTest::keyClick(field, Qt::Key_Backspace);
        else
            QTest::keyClicks(field, text);
    }
    // OK of the dialog use; the message it showed, empty when none.
    QString ok()
    {
        QStringList texts;
        // The answer is queued before the click, because a message box would block inside click().
        AnswerMessageBox(QMessageBox::Ok, &texts);
        page->btnOK->click();
        // With no message box the answer is still queued and points to the local texts, so it must
        // be removed before this method returns.
        if (texts.isEmpty())
            ClearModalAnswers();
        return texts.value(0);
    }
    // The whole document as XML, compared before and after a refused OK to show that nothing at
    // all was stored, not even the valid fields.
    QString document() const { return site->FXMLData->GenerateXML(); }

    std::unique_ptr<TQxDialogBackOffice> page;
};

TEST_F(BackOfficePageTest, AsADialogABadEmailLineStopsOKWithItsTwoLineMessage)
{
    // The first bad line is quoted in the message. An empty line between two addresses is itself a
    // bad one, which is why nothing follows the colon in the second case. The third case shows
    // that outer blanks, a final line break and a repeat in other letter case are accepted.
    const struct
    {
        const char *list;
        const char *message; // null: accepted
    } cases[] = {
        // The box shows the message's CR LF as one line break.
        {"a@", "Email blacklist error : a@\nPlease enter a valid email address"},
        {"spam@example.com\n\nother@example.com",
         "Email blacklist error : \nPlease enter a valid email address"},
        {"  spam@example.com  \nSpam@Example.COM\n", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.list);
        open(QString(), false);
        // Starts on the other tab, so that index 0 after the refusal proves that the page switched
        // to the list at fault.
        page->pgcBO->setCurrentIndex(1);
        const QString before = document();
        paste(page->mmoEmailBlacklist, QString::fromUtf8(c.list));
        const QString message = ok();
        if (c.message) {
            EXPECT_EQ(message, QString::fromUtf8(c.message));
            EXPECT_EQ(page->pgcBO->currentIndex(), 0) << "the list's tab is shown";
            EXPECT_EQ(page->result(), 0) << "the dialog stays open";
            EXPECT_EQ(document(), before);
            EXPECT_FALSE(site->Modified());
        } else {
            EXPECT_EQ(message, QString());
            EXPECT_EQ(page->result(), int(QDialog::Accepted));
            // Each line trimmed, and no final line break.
            EXPECT_EQ(site->OrderFormEmailBlacklist(), u"spam@example.com\r\nSpam@Example.COM"_s);
        }
    }

    // Docked, the same line is stored as typed.
    open();
    // There is no OK in this use, so the incomplete address is stored without a message and only
    // the final line break is dropped.
    paste(page->mmoEmailBlacklist, u"a@\n"_s);
    EXPECT_EQ(site->OrderFormEmailBlacklist(), u"a@"_s);
}

TEST_F(BackOfficePageTest, AsADialogIPLinesAreCheckedWhileAnIServiceIsUsed)
{
    const struct
    {
        const char *line;
        bool services;
        bool accepted;
    } cases[] = {
        {"192.168.1.300", true, false}, {"192.168.1.300", false, true}, {"10.0.0.1", true, true},
        {"10.0.0.1.", true, true},      {".1.2.3", true, false},
    };
    for (const auto &c : cases) {
        const QString line = QString::fromUtf8(c.line);
        SCOPED_TRACE(std::string(c.line) + (c.services ? " with i-Services" : " without"));
        // The form to mail alone is in use.
        open(c.services ? u"<iserv><blog><enabled>0</enabled></blog><poll><enabled>0</enabled>"
                          u"</poll><mailinglist><enabled>0</enabled></mailinglist></iserv>"_s
                        : kNoIServices,
             false);
        // Makes sure that the XML above really gave the intended state; otherwise an accepted line
        // would prove nothing.
        ASSERT_EQ(site->UseIServices(), c.services);
        paste(page->mmoIPBlacklist, line + u'\n');
        const QString message = ok();
        if (c.accepted) {
            EXPECT_EQ(message, QString());
            EXPECT_EQ(page->result(), int(QDialog::Accepted));
        } else {
            // The message quotes the line twice, each time without the line break that was added
            // when it was pasted.
            EXPECT_EQ(message, u"IP blacklist error : "_s + line +
                                   u"\nPlease enter a valid IP address ("_s + line + u')');
            EXPECT_EQ(page->result(), 0);
            EXPECT_FALSE(site->Modified());
        }
    }
}

// Docked, an empty field and a 0 are both stored as -1, the value for no limit. As a dialog, an
// empty field stops OK, since the limited choice is still checked.
TEST_F(BackOfficePageTest, AnEmptyLimitIsNoLimitDockedAndRefusedAsADialog)
{
    open(u"<iserv><bizdlfiles><enabled>1</enabled></bizdlfiles><dlfiles><maxdownloads>5"
         u"</maxdownloads><maxdays>7</maxdays></dlfiles></iserv>"_s);
    ASSERT_TRUE(page->rbtLimitedDownloads->isChecked());
    EXPECT_EQ(page->edtMaxDownloads->text(), u"5"_s);
    type(page->edtMaxDownloads, QString());
    EXPECT_EQ(site->ISDownloadFiles_MaxDownloads(), -1);
    type(page->edtMaxDays, u"0"_s);
    EXPECT_EQ(site->ISDownloadFiles_MaxDays(), -1);
    // Typed key by key, so the page sees 1 and then 12; the last one is what remains stored.
    type(page->edtMaxDays, u"12"_s);
    EXPECT_EQ(site->ISDownloadFiles_MaxDays(), 12);

    const struct
    {
        // A pointer to member selects the field under test, so that each case can open a new page
        // and still reach its own line edit.
        QLineEdit *TQxDialogBackOffice::*field;
        const char *message;
    } cases[] = {
        {&TQxDialogBackOffice::edtMaxDownloads,
         "The number of downloads has to be greater than or equal to 1"},
        {&TQxDialogBackOffice::edtMaxDays,
         "The number of days has to be greater than or equal to 1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        open(u"<iserv><bizdlfiles><enabled>1</enabled></bizdlfiles><dlfiles><maxdownloads>5"
             u"</maxdownloads><maxdays>7</maxdays></dlfiles></iserv>"_s,
             false);
        const QString before = document();
        // The page is dereferenced first because std::unique_ptr has no ->* operator.
        type((*page).*c.field, QString());
        EXPECT_EQ(ok(), QString::fromUtf8(c.message));
        // The page opens the tab that holds the limits, as it does for the lists on the tab with
        // index 0.
        EXPECT_EQ(page->pgcBO->currentIndex(), 1);
        EXPECT_EQ(page->result(), 0);
        EXPECT_EQ(document(), before);
    }
}

// Stored values of 0 and -1 both count as no limit. The fields then show proposals, 50 downloads
// and 30 days, and stay disabled until a limit is chosen.
TEST_F(BackOfficePageTest, AStoredZeroShowsNoLimitWithAProposal)
{
    open(u"<iserv><bizdlfiles><enabled>1</enabled></bizdlfiles><dlfiles><maxdownloads>0"
         u"</maxdownloads><maxdays>-1</maxdays></dlfiles></iserv>"_s);
    EXPECT_TRUE(page->rbtUnlimitedDownloads->isChecked());
    EXPECT_EQ(page->edtMaxDownloads->text(), u"50"_s);
    EXPECT_FALSE(page->edtMaxDownloads->isEnabled());
    EXPECT_TRUE(page->rbtUnlimitedDays->isChecked());
    EXPECT_EQ(page->edtMaxDays->text(), u"30"_s);

    // Choosing a limit takes the proposal and opens the field.
    page->rbtLimitedDownloads->click();
    EXPECT_TRUE(page->edtMaxDownloads->isEnabled());
    EXPECT_TRUE(page->lblMaxDownloads->isEnabled());
    // The proposal becomes the stored limit through the click alone, without any typing.
    EXPECT_EQ(site->ISDownloadFiles_MaxDownloads(), 50);
    EXPECT_EQ(page->lblMaxDownloads->text(), u"downloads"_s);

    // Downloads switched off: the whole panel is out of reach and its values stay.
    page->chkISBizDlFiles->click();
    EXPECT_FALSE(page->rbtLimitedDownloads->isEnabled());
    EXPECT_FALSE(page->edtEmailTitle->isEnabled());
    EXPECT_FALSE(site->UseISDownloadFilesOrders());
    // Switching downloads off changes only the switch; the limit of 50 taken a moment ago is kept
    // for when they are switched on again.
    EXPECT_EQ(site->ISDownloadFiles_MaxDownloads(), 50);
}

TEST_F(BackOfficePageTest, WithoutSavedOrdersTheListsKeepTheirValues)
{
    open(u"<shopcart><order><blacklists><emails>a@example.com</emails><IPs>1.2.3.4</IPs>"
         u"</blacklists></order></shopcart>"_s);
    // The document says nothing about saving orders, so this also checks that saving is on by
    // default.
    ASSERT_TRUE(page->chkSaveOrders->isChecked());
    page->chkSaveOrders->click();
    EXPECT_FALSE(page->mmoEmailBlacklist->isEnabled());
    EXPECT_FALSE(page->HTMLabel1->isEnabled());
    EXPECT_FALSE(page->chkOrderEmailAddURL->isEnabled());
    EXPECT_FALSE(site->UseISForm2mailSaveOrders());
    // setPlainText() works on a disabled field too and still signals a change. With orders not
    // saved, the page must not pass that change on, so both lists keep the values they were opened
    // with.
    page->mmoEmailBlacklist->setPlainText(u"other@example.com"_s);
    page->mmoIPBlacklist->setPlainText(QString());
    EXPECT_EQ(site->OrderFormEmailBlacklist(), u"a@example.com"_s);
    EXPECT_EQ(site->OrderFormIPBlacklist(), u"1.2.3.4"_s);
}

TEST_F(BackOfficePageTest, TheCaptionPutsTheWordsInTheLanguagesOrder)
{
    // The interface language applies to the whole process, so the guard puts it back even when an
    // ASSERT leaves the test early.
    const auto restore = qScopeGuard([] { UseUILanguage(QString()); });
    open();
    EXPECT_EQ(page->windowTitle(), u"e-Commerce Back-Office"_s);
    UseUILanguage(u"fr"_s);
    // The title follows the language through posted events, and no event loop runs here, so they
    // are delivered by hand.
    QCoreApplication::sendPostedEvents();
    // The expected text is built from translations made after the switch. French puts the
    // back-office word first, German keeps the English order, and the literal on the next line
    // pins the French wording itself.
    EXPECT_EQ(page->windowTitle(), _("Back-Office") + u' ' + _("e-Commerce"));
    EXPECT_EQ(page->windowTitle(), u"Back-office e-Commerce"_s);
    UseUILanguage(u"de"_s);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(page->windowTitle(), _("e-Commerce") + u' ' + _("Back-Office"));
}

TEST_F(BackOfficePageTest, TheLinksOpenTheirViewsAndTheLogin)
{
    open();
    site->SetISAdminLogin(u"boss"_s);
    site->SetISAdminPassword(u"Secret_42"_s);
    // Collects the addresses the page opens. The link targets orders and dlfiles come back as the
    // view parameter of the administration page under the site's address.
    UrlRecorder recorder;
    EXPECT_TRUE(page->HTMLabel1->Text().contains(u"<a:orders>orders login page"_s));
    emit page->HTMLabel1->linkActivated(u"orders"_s);
    emit page->HTMLabel3->linkActivated(u"dlfiles"_s);
    EXPECT_EQ(recorder.opened,
              (QStringList{u"http://www.example.com/_iserv/common/admin.php?view=orders"_s,
                           u"http://www.example.com/_iserv/common/admin.php?view=dlfiles"_s}));

    QWidget *owner = nullptr;
    // Queued before the link is activated, because the login dialog is modal. The parent is copied
    // out, since the dialog cannot be examined once the link's handler has returned.
    QueueModalAnswer([&owner](QDialog &dialog) {
        auto &login = dynamic_cast<TQxDialogISAdminLogin &>(dialog);
        owner = login.parentWidget();
        login.edtLogin->setText(u"chief"_s);
        login.btnOK->click();
    });
    emit page->HTMLabel2->linkActivated(u"login"_s);
    // Zero pending answers proves that the login dialog really came up; without it the lambda and
    // its checks would never have run.
    EXPECT_EQ(PendingModalAnswers(), 0);
    EXPECT_EQ(owner, page.get());
    EXPECT_EQ(site->ISAdminLogin(), u"chief"_s);
}

// The block lists are stored as typed, and the published order service reads every line back
// from its catalogue, whatever it holds: the lines are PHP literals there, never code.
TEST_F(BackOfficePageTest, HostileListLinesReachTheCatalogueAsLiterals)
{
    if (!PhpServer::available())
        GTEST_SKIP() << PhpServer::missingMessage();
    // The pair CR LF is replaced first so that it becomes one blank and not two. The separators
    // U+2028 and U+2029 are replaced as well, because the text field also breaks lines at them.
    QStringList lines;
    for (const HostileValue &value : HostileValues())
        // One line each: the list's own line breaks would split them.
        lines << QString(value.value)
                     .replace(u"\r\n"_s, u" "_s)
                     .replace(u'\r', u' ')
                     .replace(u'\n', u' ')
                     .replace(QChar(0x2028), u' ')
                     .replace(QChar(0x2029), u' ');
    // Three additions aimed at PHP itself: one closes a single-quoted string, one ends the script
    // block, and one would be expanded inside double quotes.
    lines << u"'; system('id'); $x='"_s << u"\"; ?><?php echo 1; //"_s << u"${phpinfo()}"_s;
    open();
    // This list ends with a line break and the next does not, yet both must be stored alike.
    paste(page->mmoEmailBlacklist, lines.join(u'\n') + u'\n');
    paste(page->mmoIPBlacklist, lines.join(u'\n'));
    // The document breaks the lines of a text with CR LF.
    EXPECT_EQ(site->OrderFormEmailBlacklist(), lines.join(u"\r\n"_s));
    EXPECT_EQ(site->OrderFormIPBlacklist(), lines.join(u"\r\n"_s));

    const auto gen = generation(u"publish"_s);
    TQxCartRun run(*gen);
    // The target folder has to exist before the catalogue is saved, as no complete publishing run
    // precedes this step.
    QDir().mkpath(run.Folder);
    SaveServerCatalog(run);
    const QString catalog = out() + u"_iserv/qxsc/catalog.php"_s;
    ASSERT_TRUE(QFileInfo::exists(catalog));
    ASSERT_EQ(PhpLintError(catalog), QString());

    QString path = catalog;
    // Backslashes are doubled before the quotes are escaped; in the other order the backslash
    // added for a quote would be doubled too and the quote would end the PHP string.
    path.replace(u"\\"_s, u"\\\\"_s).replace(u"'"_s, u"\\'"_s);
    // The catalogue is loaded under output buffering, so that anything it prints while loading
    // ends up in printed. That text must be empty, because a line that broke out of its literal
    // could show up there.
    const QByteArray output =
        PhpOutput(u"ob_start(); $c = require '"_s + path +
                  u"'; $printed = ob_get_clean(); echo json_encode(array('printed' => $printed, "
                  u"'blocked' => $c['blocked']));"_s);
    const QJsonObject loaded = QJsonDocument::fromJson(output).object();
    // If PHP stops with an error, its output is not JSON and the object is empty; the raw output
    // is then shown as the reason.
    ASSERT_FALSE(loaded.isEmpty()) << output.toStdString();
    EXPECT_EQ(loaded.value(u"printed"_s).toString(), QString());
    const QJsonObject blocked = loaded.value(u"blocked"_s).toObject();
    QStringList emails, addresses;
    for (const QJsonValue &value : blocked.value(u"emails"_s).toArray())
        emails << value.toString();
    for (const QJsonValue &value : blocked.value(u"addresses"_s).toArray())
        addresses << value.toString();
    for (const QString &line : lines) {
        // The catalogue holds e-mail lines trimmed and in lower case but addresses only trimmed,
        // so each expected value is adapted in that way before it is looked up.
        EXPECT_TRUE(emails.contains(line.trimmed().toLower())) << line.toStdString();
        EXPECT_TRUE(addresses.contains(line.trimmed())) << line.toStdString();
    }
}

} // namespace fqxDialogBackOffice_test
