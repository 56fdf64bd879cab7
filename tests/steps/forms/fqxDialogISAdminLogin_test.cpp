// The administrator login dialog through its controls: the refusals of OK in their order, what
// OK and Cancel store, the masked password with its "Show" box, the password made for a site
// without one, and the entry that opens the dialog on the open site.

#include "steps/forms/fqxDialogISAdminLogin.h"

#include "SharedUni/widgets/sNKHTMLText.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "model/uqxDirectories.h"
#include "model/uqxSite.h"

#include "support/MessageAnswers.h"
#include "support/SiteFixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <memory>

namespace fqxDialogISAdminLogin_test {

using namespace Qt::StringLiterals;

namespace {

// The three refusals are compared word for word with the message boxes. The table of cases further
// down names them by the short keys "empty", "characters" and "short".
const QString kEmpty = u"The admin login is empty, please enter a valid admin login."_s;
const QString kCharacters =
    u"The admin login and password can only contain these characters : _ a-z A-Z 0-9"_s;
const QString kShort = u"For security purpose, the password must be at least 6 characters long, "
                       "please enter a longer password."_s;

class DialogISAdminLoginTest : public SiteTest
{
protected:
    // Gives each test an open site with a known login and password. The site is also made the
    // current one, because EditISAdminLogin takes no site argument and finds it there.
    void SetUp() override
    {
        SiteTest::SetUp();
        site = openSite(QString());
        ASSERT_TRUE(site);
        site->SetISAdminLogin(u"boss"_s);
        site->SetISAdminPassword(u"Stored_1"_s);
        // Cleared after the two setters, so that a later Modified() can only come from the dialog.
        site->SetModified(false);
        main.FCurrentSite = site.get();
    }
    // Leftover answers are dropped so they cannot reach a dialog of another test. FCurrentSite is
    // a plain pointer to the object owned by site, so it is set to null before that object is
    // destroyed; the base class comes last.
    void TearDown() override
    {
        ClearModalAnswers();
        main.FCurrentSite = nullptr;
        site.reset();
        SiteTest::TearDown();
    }
    // Replaces the content of the box with the text, by key clicks where possible.
    static void type(QLineEdit *edit, const QString &text)
    {
        edit->clear();
        // The test keyboard knows no accented keys: such a text is pasted in.
        bool ascii = true;
        // One character from 0x80 up is enough to send the whole text through insert(); "abcdé1"
        // takes that way because of é (0xE9).
        for (QChar ch : text)
            ascii = ascii && ch.unicode() < 0x80;
        if (ascii)
            QTest::keyClicks(edit, text);
        else
            edit->insert(text);
    }

    std::unique_ptr<TQxSite> site;
};

} // namespace

TEST_F(DialogISAdminLoginTest, OpensOnTheStoredValuesWithThePasswordMasked)
{
    TQxDialogISAdminLogin d(nullptr, site.get());
    EXPECT_EQ(d.windowTitle(), u"i-Services Admin Login & Password"_s);
    EXPECT_EQ(d.edtLogin->text(), u"boss"_s);
    EXPECT_EQ(d.edtPassword->text(), u"Stored_1"_s);
    EXPECT_EQ(d.edtPassword->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(d.chkShowPassword->isChecked());
    // Each click toggles the box, so the second one must bring the mask back.
    d.chkShowPassword->click();
    EXPECT_EQ(d.edtPassword->echoMode(), QLineEdit::Normal);
    d.chkShowPassword->click();
    EXPECT_EQ(d.edtPassword->echoMode(), QLineEdit::Password);
    // Showing a stored password changes nothing.
    EXPECT_FALSE(site->Modified());
}

TEST_F(DialogISAdminLoginTest, OKRefusesInOrderAndStoresNothingUntilBothPass)
{
    // The checks run in this order: empty login, characters of the login, length of the password,
    // characters of the password. "boss " with "x" breaks two rules and must report the
    // characters. "  abcd  " is 8 characters typed but 4 trimmed, hence too short; " abcdef" has 6
    // trimmed, passes the length and fails on its blank. The accepted case must stay last: it
    // changes the stored login and the modified flag, which the refused cases expect untouched.
    struct Case
    {
        const char *login, *password, *refusal; // refusal null: accepted
    } cases[] = {
        // The empty login comes first, even with a bad password.
        {"", "x", "empty"},
        {"   ", "abcdef", "empty"},
        // A trailing blank is refused by the characters, not as empty; before the password.
        {"boss ", "x", "characters"},
        {"bo-ss", "abcdef", "characters"},
        {"boss", "abc12", "short"},
        // The length counts the trimmed password, the characters the typed one.
        {"boss", "  abcd  ", "short"},
        {"boss", "abc def", "characters"},
        {"boss", " abcdef", "characters"},
        {"boss", "abcdé1", "characters"},
        {"Web_Master2", "abc_12", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.login) + "/" + c.password);
        // A new dialog for each case, so nothing typed or refused before carries over.
        TQxDialogISAdminLogin d(nullptr, site.get());
        type(d.edtLogin, QString::fromUtf8(c.login));
        type(d.edtPassword, QString::fromUtf8(c.password));
        QStringList texts;
        if (c.refusal)
            AnswerMessageBox(QMessageBox::Ok, &texts);
        // Sets a known starting value, so that mrNone after the click shows that OK did not close
        // the dialog.
        d.setResult(mrNone);
        d.btnOK->click();
        // Zero here means that a refused case did show its box.
        EXPECT_EQ(PendingModalAnswers(), 0);
        if (c.refusal) {
            // Translates the short key of the case into the full message; what is neither "empty"
            // nor "short" is taken as "characters".
            const QString expected = QLatin1String(c.refusal) == "empty" ? kEmpty
                                     : QLatin1String(c.refusal) == "short"
                                         ? kShort
                                         : kCharacters;
            EXPECT_EQ(texts, QStringList{expected});
            EXPECT_EQ(d.result(), mrNone);
            EXPECT_EQ(site->ISAdminLogin(), u"boss"_s);
            EXPECT_EQ(site->ISAdminPassword(), u"Stored_1"_s);
            EXPECT_FALSE(site->Modified());
        } else {
            EXPECT_EQ(d.result(), mrOK);
            EXPECT_EQ(site->ISAdminLogin(), u"Web_Master2"_s);
            EXPECT_EQ(site->ISAdminPassword(), u"abc_12"_s);
            EXPECT_TRUE(site->Modified());
        }
    }
}

TEST_F(DialogISAdminLoginTest, CancelStoresNothing)
{
    TQxDialogISAdminLogin d(nullptr, site.get());
    // Both values would pass the checks of OK, so only Cancel can be the reason that they are not
    // stored.
    type(d.edtLogin, u"other"_s);
    type(d.edtPassword, u"another1"_s);
    d.btnCancel->click();
    EXPECT_EQ(d.result(), mrCancel);
    EXPECT_EQ(site->ISAdminLogin(), u"boss"_s);
    EXPECT_EQ(site->ISAdminPassword(), u"Stored_1"_s);
    EXPECT_FALSE(site->Modified());
}

TEST_F(DialogISAdminLoginTest, ASiteWithoutPasswordGetsALongOneAndStaysModifiedOnCancel)
{
    // A second site beside the fixture's, without the login and password that SetUp stores.
    auto fresh = openSite(QString());
    // Without this start, the modified flag checked after Cancel would prove nothing about the
    // dialog.
    ASSERT_FALSE(fresh->Modified());
    TQxDialogISAdminLogin d(nullptr, fresh.get());
    const QString shown = d.edtPassword->text();
    // Sixteen letters and digits, which also satisfies the dialog's own rules for length and
    // characters; the OK further down relies on that.
    EXPECT_TRUE(QRegularExpression(u"^[A-Za-z0-9]{16}$"_s).match(shown).hasMatch()) << shown.size();
    d.btnCancel->click();
    // The password is stored in the site when it is made, not on OK, so even a cancelled dialog
    // leaves a change to be saved.
    EXPECT_TRUE(fresh->Modified());
    // The password shown is the one kept, and an OK without change keeps it too.
    EXPECT_EQ(fresh->ISAdminPassword(), shown);
    // The second dialog finds a stored password and must show that one, not make another.
    TQxDialogISAdminLogin again(nullptr, fresh.get());
    EXPECT_EQ(again.edtPassword->text(), shown);
    again.btnOK->click();
    EXPECT_EQ(again.result(), mrOK);
    EXPECT_EQ(fresh->ISAdminPassword(), shown);
}

TEST_F(DialogISAdminLoginTest, EntryOpensTheDialogOnTheOpenSite)
{
    // Queued before the call, since EditISAdminLogin returns only when its dialog is closed. The
    // cast to a reference throws if a different dialog turns up.
    QueueModalAnswer([](QDialog &dialog) {
        auto &d = dynamic_cast<TQxDialogISAdminLogin &>(dialog);
        d.edtPassword->setText(u"newpass_9"_s);
        d.btnOK->click();
    });
    EXPECT_TRUE(EditISAdminLogin(nullptr));
    EXPECT_EQ(site->ISAdminPassword(), u"newpass_9"_s);

    QueueModalAnswer([](QDialog &dialog) {
        dynamic_cast<TQxDialogISAdminLogin &>(dialog).btnCancel->click();
    });
    EXPECT_FALSE(EditISAdminLogin(nullptr));
    EXPECT_EQ(PendingModalAnswers(), 0);

    // No answer is queued for this call, so it has to return before opening a dialog.
    main.FCurrentSite = nullptr;
    EXPECT_FALSE(EditISAdminLogin(nullptr)) << "no site, no dialog";
}

TEST_F(DialogISAdminLoginTest, MoreLinkOpensTheHelpOfTheCaller)
{
    TQxDialogISAdminLogin d(nullptr, site.get(), kISHelpComments);
    QStringList opened;
    // Takes the place of opening the address, which is only recorded for comparison.
    d.FOpenUrl = [&opened](const QString &address) { opened << address; };
    // The link text "help" is not the address; the address comes from the help topic passed to the
    // constructor.
    emit d.lblInfo->LinkClicked(u"help"_s);
    EXPECT_EQ(opened, QStringList{GetWebLinkURL(kISHelpComments)});
}

} // namespace fqxDialogISAdminLogin_test
