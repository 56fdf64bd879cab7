/*
 * Drives the SMTP account dialog through simulated clicks and keystrokes, and checks the field
 * validation function directly. The fixture builds the dialog with two injected functions, one
 * giving the modifier keys and one receiving the URLs to open, so a test can steer Ctrl and read
 * an address without a keyboard or a browser. Message boxes are answered from a queue that has to
 * be filled before the click that raises them; the text of each answered box is kept for later
 * checks. An answer left in the queue at the end fails the test.
 */
#include "steps/publish/fqxDialogEmailAccount.h"

#include "SharedUni/widgets/sNKHTMLText.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"

#include "support/ZanvoTest.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gmock/gmock.h>

namespace fqxDialogEmailAccount_test {

using namespace Qt::StringLiterals;
using testing::HasSubstr;

namespace {

// A test calls open() first, since dialog is null until then. The texts and opened lists grow over
// the whole test, so later checks count from its start.
class EmailAccountDialogTest : public testing::Test
{
protected:
    void SetUp() override { SetModalAnswersRequired(true); }
    void TearDown() override
    {
        // The count is read before the queue is cleared, because clearing first would hide an
        // answer that was never used. Clearing then keeps a leftover from answering a box in the
        // next test.
        SetModalAnswersRequired(false);
        EXPECT_EQ(PendingModalAnswers(), 0) << "every expected box came";
        ClearModalAnswers();
    }
    void open()
    {
        TQxDialogEmailAccount::TSeams seams;
        // The function reads the member at each call, so a test can change keys after open() and
        // the dialog sees the new value.
        seams.keys = [this] { return keys; };
        seams.openUrl = [this](const QString &url) { opened << url; };
        dialog = std::make_unique<TQxDialogEmailAccount>(nullptr, seams);
        dialog->show();
    }
    static void type(QLineEdit *edit, const QString &text)
    {
        // Real key events are used because setText() does not emit textEdited. Select all and
        // Delete empty the field first, so the dialog sees an empty text and then every prefix of
        // the new one.
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    // Any message box: its text recorded, then closed.
    void expectBox()
    {
        // The box may be a platform message box or the program's own dialog, and each keeps its
        // text in a different place. A dialog of another kind is closed too, but adds nothing to
        // texts.
        QueueModalAnswer([this](QDialog &box) {
            if (auto *platform = qobject_cast<QMessageBox *>(&box))
                texts << platform->text();
            else if (auto *sme = dynamic_cast<TQxDialogSME *>(&box))
                texts << sme->htmlLabel->Text();
            box.done(mrOK);
        });
    }

    std::unique_ptr<TQxDialogEmailAccount> dialog;
    Qt::KeyboardModifiers keys;
    QStringList opened, texts;
};

} // namespace

TEST_F(EmailAccountDialogTest, TypedAddressEnablesTheFieldsAndAppliesPresets)
{
    open();
    EXPECT_EQ(dialog->windowTitle(), u"SMTP email account"_s);
    EXPECT_FALSE(dialog->pnlConfig->isEnabled());
    EXPECT_EQ(dialog->edtPassword->echoMode(), QLineEdit::Password);
    // Character by character: the panel opens only once the address is whole.
    dialog->edtEmail->setFocus();
    for (const QChar c : u"jo@sfr.f"_s) {
        QTest::keyClicks(dialog->edtEmail, QString(c));
        EXPECT_FALSE(dialog->pnlConfig->isEnabled()) << dialog->edtEmail->text().toStdString();
    }
    QTest::keyClicks(dialog->edtEmail, u"r"_s);
    EXPECT_TRUE(dialog->pnlConfig->isEnabled());
    EXPECT_EQ(dialog->edtServer->text(), u"smtp.sfr.fr"_s);
    EXPECT_EQ(dialog->edtPort->text(), u"465"_s);
    EXPECT_EQ(dialog->cbxEncrypt->currentText(), u"ssl"_s);
    EXPECT_FALSE(dialog->chkOAuth2->isEnabled());

    const struct
    {
        const char *address, *server, *port, *encryption;
    } cases[] = {
        {"me@bbox.fr", "smtp.bbox.fr", "587", "ssl"},
        {"me@neuf.fr", "smtp.sfr.fr", "465", "ssl"},
        {"me@yahoo.co.uk", "smtp.mail.yahoo.com", "465", "auto"},
        {"me@gmail.com", "smtp.gmail.com", "465", "auto"},
        // No provider: the server and port stay, the encryption goes back to "auto".
        {"me@corp.example", "smtp.gmail.com", "465", "auto"},
    };
    for (const auto &c : cases) {
        type(dialog->edtEmail, QString::fromUtf8(c.address));
        EXPECT_EQ(dialog->edtServer->text(), QString::fromUtf8(c.server)) << c.address;
        EXPECT_EQ(dialog->edtPort->text(), QString::fromUtf8(c.port)) << c.address;
        EXPECT_EQ(dialog->cbxEncrypt->currentText(), QString::fromUtf8(c.encryption)) << c.address;
    }
    // Upper case is refused, as the mail pattern says.
    type(dialog->edtEmail, u"Me@gmail.com"_s);
    EXPECT_FALSE(dialog->pnlConfig->isEnabled());

    type(dialog->edtEmail, u"me@gmail.com"_s);
    EXPECT_TRUE(dialog->chkOAuth2->isEnabled());
    EXPECT_THAT(dialog->lblAuthScriptURl->text().toStdString(), HasSubstr("your GMAIL account"));
    // The token button is off while the client id and the secret are both empty, and on once both
    // are filled in.
    EXPECT_FALSE(dialog->btnGetRefreshToken->isEnabled());
    type(dialog->edtClientID, u"id-1"_s);
    type(dialog->edtClientSecret, u"sec"_s);
    EXPECT_TRUE(dialog->btnGetRefreshToken->isEnabled());

    dialog->chkHidePassword->click();
    EXPECT_EQ(dialog->edtPassword->echoMode(), QLineEdit::Normal);
}

// Each refused row has one bad field and good values in the others that its mode uses, so the
// expected field points to a single rule. The mode picks the rules: with OAuth2 an empty password
// passes, and without it the id, secret and token may be empty. A server starting with a dot or
// holding none is refused, and so is " ab ", which trims to two characters.
TEST(EmailAccountChecks, FirstFailingFieldAndTidiedValues)
{
    using F = TEmailAccountField;
    const struct
    {
        const char *email, *server, *password;
        bool oauth2;
        const char *id, *secret, *token;
        F field;
        const char *message;
    } cases[] = {
        {"me@x", "smtp.x.org", "secret", false, "", "", "", F::Email, "valid email address"},
        {"me@x.org", ".x", "secret", false, "", "", "", F::Server, "SMTP server address"},
        {"me@x.org", "smtp", "secret", false, "", "", "", F::Server, "SMTP server address"},
        {"me@x.org", "smtp.x.org", " ab ", false, "", "", "", F::Password,
         "enter the password of your mail account"},
        {"me@x.org", "smtp.x.org", "", true, "abcd", "efgh", "ijkl", F::None, ""},
        {"me@x.org", "smtp.x.org", "", true, "a b", "efgh", "ijkl", F::ClientID, "Client Id"},
        {"me@x.org", "smtp.x.org", "", true, "abcd", "", "ijkl", F::ClientSecret, "Client secret"},
        {"me@x.org", "smtp.x.org", "", true, "abcd", "efgh", "  ", F::RefreshToken,
         "Refresh token"},
        {"me@x.org", " smtp.x .org", "pass word", false, "", "", "", F::None, ""},
    };
    for (const auto &c : cases) {
        TEmailAccountFields fields{QString::fromUtf8(c.email),    QString::fromUtf8(c.server),
                                   QString::fromUtf8(c.password), c.oauth2,
                                   QString::fromUtf8(c.id),       QString::fromUtf8(c.secret),
                                   QString::fromUtf8(c.token)};
        // The function tidies the fields in place, so it needs a named, modifiable object and not
        // a temporary.
        const TEmailAccountCheck check = CheckEmailAccountFields(fields);
        EXPECT_EQ(check.field, c.field) << c.email << " " << c.server << " " << c.password;
        EXPECT_THAT(check.message.toStdString(), HasSubstr(c.message));
    }
    // A blank inside a password is kept; the server loses every blank.
    TEmailAccountFields fields{
        u"me@x.org"_s, u" smtp.x .org"_s, u"  pass word  "_s, false, {}, {}, {}};
    EXPECT_EQ(CheckEmailAccountFields(fields).field, F::None);
    EXPECT_EQ(fields.password, u"pass word"_s);
    EXPECT_EQ(fields.server, u"smtp.x.org"_s);
}

TEST_F(EmailAccountDialogTest, OkRefusesWithFocusAndWritesBack)
{
    open();
    // The address comes first because it enables the panel. This one belongs to no known provider,
    // so no preset fills in the server and the test types it.
    type(dialog->edtEmail, u"me@corp.example"_s);
    type(dialog->edtServer, u"mail. corp.example"_s);
    type(dialog->edtPassword, u" a b "_s);
    expectBox();
    dialog->btnOK->click();
    EXPECT_TRUE(dialog->isVisible());
    // Both tidied values are written back even though OK was refused: the server loses its inner
    // blank, while " a b " becomes "a b" and is still refused as a password.
    EXPECT_EQ(dialog->edtServer->text(), u"mail.corp.example"_s);
    EXPECT_EQ(dialog->edtPassword->text(), u"a b"_s);
    // focusWidget() of the dialog tells which child holds the focus within this window, even if
    // the window is not the active one.
    EXPECT_EQ(dialog->focusWidget(), dialog->edtPassword);
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_THAT(texts.join(u' ').toStdString(), HasSubstr("password of your mail account"));

    type(dialog->edtPassword, u" my pass "_s);
    // No answer is queued here, because " my pass " trims to an acceptable password and no box
    // should come.
    dialog->btnOK->click();
    EXPECT_EQ(dialog->result(), mrOK);
    EXPECT_EQ(dialog->edtPassword->text(), u"my pass"_s);
}

TEST_F(EmailAccountDialogTest, OAuth2HintRefusesUnlessCtrlAndPanelResizes)
{
    open();
    type(dialog->edtEmail, u"me@gmail.com"_s);
    // The tool tip of the check box doubles as the reason for refusal: while it holds text, a
    // plain click shows that text in a box and the tick does not stay.
    dialog->chkOAuth2->setToolTip(u"The OAuth2 script is not on the web space."_s);
    const int height = dialog->height();
    expectBox();
    dialog->chkOAuth2->click();
    EXPECT_FALSE(dialog->chkOAuth2->isChecked());
    EXPECT_TRUE(dialog->pnlAuth->isHidden());
    EXPECT_EQ(dialog->height(), height);
    EXPECT_THAT(texts.join(u' ').toStdString(), HasSubstr("not on the web space"));

    // The tool tip is still set, so only the Ctrl key makes the difference. It also stays held for
    // the last click, which unticks the box and has to bring back the exact starting height.
    keys = Qt::ControlModifier;
    dialog->chkOAuth2->click();
    EXPECT_TRUE(dialog->chkOAuth2->isChecked());
    EXPECT_FALSE(dialog->pnlAuth->isHidden());
    EXPECT_GT(dialog->height(), height);
    dialog->chkOAuth2->click();
    EXPECT_TRUE(dialog->pnlAuth->isHidden());
    EXPECT_EQ(dialog->height(), height);
}

TEST_F(EmailAccountDialogTest, RefreshTokenAddressPasteAndCopy)
{
    open();
    // A site address gets the script's path appended, while an address that already ends in the
    // script's name is kept as it is.
    dialog->SetSiteURL(u"https://www.site.example/"_s);
    EXPECT_EQ(dialog->edtAuthScriptUrl->text(),
              u"https://www.site.example/_iserv/sendmail/PHPMailer/get_oauth_token.php"_s);
    dialog->SetSiteURL(u"https://x.example/get_oauth_token.php"_s);
    EXPECT_EQ(dialog->edtAuthScriptUrl->text(), u"https://x.example/get_oauth_token.php"_s);
    dialog->SetSiteURL(u"https://www.site.example/"_s);

    type(dialog->edtEmail, u"me@gmail.com"_s);
    QApplication::clipboard()->setText(u" client id "_s);
    dialog->btnPasteClientID->click();
    // The paste keeps the outer blanks. They are dropped only when the address is built, where "
    // client id " becomes client%20id.
    EXPECT_EQ(dialog->edtClientID->text(), u" client id "_s);
    QApplication::clipboard()->setText(u"s&c"_s);
    type(dialog->edtClientSecret, u"old"_s);
    dialog->btnPasteClientSecret->click();
    EXPECT_EQ(dialog->edtClientSecret->text(), u"s&c"_s) << "the paste replaces the field";

    // Without the host folder the script cannot be on the web space yet.
    dialog->btnGetRefreshToken->click();
    EXPECT_TRUE(opened.isEmpty());
    dialog->FHostDir = u"ftp.site.example/www"_s;
    dialog->btnGetRefreshToken->click();
    ASSERT_EQ(opened.size(), 1);
    // The values are percent-encoded, so the & in "s&c" becomes %26 and does not start a new query
    // parameter. The Gmail address gives p=google.
    EXPECT_EQ(opened.at(0), u"https://www.site.example/_iserv/sendmail/PHPMailer/"
                            "get_oauth_token.php?p=google&id=client%20id&sec=s%26c"_s);
    dialog->btnCopyAuthScriptUrl->click();
    EXPECT_EQ(QApplication::clipboard()->text(), dialog->edtAuthScriptUrl->text());
    EXPECT_FALSE(dialog->edtAuthScriptUrl->hasSelectedText());

    type(dialog->edtEmail, u"me@yahoo.fr"_s);
    dialog->btnGetRefreshToken->click();
    // The list still holds the first address, so the second click makes two entries and the new
    // one is at index 1.
    ASSERT_EQ(opened.size(), 2);
    EXPECT_THAT(opened.at(1).toStdString(), HasSubstr("get_oauth_token.php?p=yahoo&id="));
}

} // namespace fqxDialogEmailAccount_test
