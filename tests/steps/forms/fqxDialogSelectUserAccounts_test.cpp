// The users of a protected topic through the dialog's controls: the choice of all or some
// accounts, the working copy of the accounts, the question for new users, what OK stores, and
// that no published file holds a password.

#include "steps/forms/fqxDialogSelectUserAccounts.h"

#include "SharedUni/sNKProgress.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "editor/uqxEditorHooks.h"
#include "generator/site/uqxSiteBuild.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxSiteFieldList.h"
#include "model/uqxTopic.h"
#include "steps/forms/fqxDialogContact.h"

#include "support/FileBytes.h"
#include "support/MessageAnswers.h"
#include "support/SiteBuildFixture.h"
#include "support/SiteFixture.h"
#include "support/ThemeFixture.h"

#include <QCheckBox>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace fqxDialogSelectUserAccounts_test {

using namespace Qt::StringLiterals;

namespace {

// Works the dialog that decides which accounts may enter a protected topic, and checks the outcome
// in the topics' users setting and in the site's account list. That setting is plain text, either
// "all" or logins that each end in a semicolon; Topic() writes it into the XML and users() reads
// it back. The dialog edits a copy of the accounts that reaches the site on OK, whereas the choice
// to hide passwords is stored on the click. Contact dialogs and message boxes are answered from a
// queue, so an answer must be queued before the click that needs it. The last test publishes a
// site and searches the output for a password.
QString Topic(const QString &uid, const QString &users)
{
    // arg() with two values fills the places in one pass, so a %1 inside the users would not be
    // replaced. The values are not escaped and must hold no XML markup.
    return u"<topic uid=\"%1\" type=\"page\"><general><name>%1</name><privacy><protected>1"
           "</protected><mode>users</mode><users>%2</users></privacy></general><data><items/>"
           "</data></topic>"_s
        .arg(uid, users);
}

// Answers the next contact dialog with a login and a password.
void AnswerUser(const QString &login, const QString &password)
{
    // The texts are captured by value because the answer runs later, when the temporaries passed
    // to AnswerUser are already gone.
    QueueModalAnswer([login, password](QDialog &dialog) {
        auto &d = dynamic_cast<TQxDialogContact &>(dialog);
        // The name box is disabled when an existing account is edited, so the login is typed for
        // new accounts alone.
        if (d.edtContactName->isEnabled()) {
            d.edtContactName->clear();
            QTest::keyClicks(d.edtContactName, login);
        }
        // The contact dialog is reused for accounts here, and its e-mail box takes the password.
        d.edtContactEmail->clear();
        QTest::keyClicks(d.edtContactEmail, password);
        d.btnOK->click();
    });
}

class DialogSelectUserAccountsTest : public SiteTest
{
protected:
    // A site with the accounts bob, ann, eve and jimbob, and three protected topics.
    void open(const QString &mainUsers, const QString &otherUsers = u"bob;jimbob;"_s)
    {
        site = openTopics(Topic(u"main"_s, mainUsers) + Topic(u"other"_s, otherUsers) +
                          Topic(u"open"_s, u"all"_s));
        ASSERT_TRUE(site);
        // Added out of alphabetical order, so that the sorting by the dialog shows. The login
        // jimbob ends in bob on purpose of the tests that look for whole logins.
        for (const char *login : {"bob", "ann", "eve", "jimbob"})
            site->FUsers->AddSiteFieldValue(QString::fromLatin1(login),
                                            u"pw-"_s + QString::fromLatin1(login));
        // Cleared after the accounts are added, so that a set flag later comes from the dialog.
        site->FUsersModified = false;
    }
    TQxTopic *topic(const QString &uid) const { return site->GetTopicFromUID(uid); }
    // Reads the rows from top to bottom, so the result follows the sorted list and not the order
    // of the clicks.
    static QStringList ticked(const TQxDialogSelectUserAccounts &d)
    {
        QStringList logins;
        for (int i = 0; i < d.lvUsers->topLevelItemCount(); ++i)
            if (d.lvUsers->topLevelItem(i)->checkState(0) == Qt::Checked)
                logins << d.lvUsers->topLevelItem(i)->text(0);
        return logins;
    }
    static void select(TQxDialogSelectUserAccounts &d, const QString &login)
    {
        // An exact match is needed: a search for part of the text would find jimbob as well when
        // asked for bob.
        const auto found = d.lvUsers->findItems(login, Qt::MatchExactly, 0);
        ASSERT_EQ(found.size(), 1);
        d.lvUsers->setCurrentItem(found.first());
    }
    QString users(const QString &uid) const
    {
        return QxSettings::Get(*topic(uid), TQxTopic::kRowUsers);
    }

    std::unique_ptr<TQxSite> site;
};

} // namespace

TEST_F(DialogSelectUserAccountsTest, AllUsersTicksEveryEntryAndDisablesAllButAdd)
{
    open(u"all"_s);
    TQxDialogSelectUserAccounts d(nullptr, site.get(), topic(u"main"_s));
    EXPECT_TRUE(d.rbtAll->isChecked());
    EXPECT_EQ(ticked(d), (QStringList{u"ann"_s, u"bob"_s, u"eve"_s, u"jimbob"_s}))
        << "every entry, sorted by login";
    for (QWidget *w : std::initializer_list<QWidget *>{d.lvUsers, d.chkHidePassword,
                                                       d.btnSelectAll, d.btnUnselectAll,
                                                       d.lylEditUser, d.lylDeleteUser})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(d.lylAddUser->isEnabled());
    // Leaving "all" enables the list and its actions again at once, without OK.
    d.rbtSelection->click();
    EXPECT_TRUE(d.lvUsers->isEnabled());
    EXPECT_TRUE(d.lylDeleteUser->isEnabled());
}

TEST_F(DialogSelectUserAccountsTest, ASelectionIsStoredInListOrderOfTickedAccountsOnly)
{
    // "gone" is no account any more.
    open(u"bob;gone;ann;"_s);
    {
        TQxDialogSelectUserAccounts d(nullptr, site.get(), topic(u"main"_s));
        EXPECT_TRUE(d.rbtSelection->isChecked());
        EXPECT_EQ(ticked(d), (QStringList{u"ann"_s, u"bob"_s}));
        d.btnOK->click();
        EXPECT_EQ(d.result(), mrOK);
    }
    // Written anew from the ticked rows: the stored order bob, ann becomes ann, bob, and "gone"
    // drops out because it has no row to tick.
    EXPECT_EQ(users(u"main"_s), u"ann;bob;"_s);
    // OK sets this flag even though no account was added, changed or removed.
    EXPECT_TRUE(site->FUsersModified);

    TQxDialogSelectUserAccounts d(nullptr, site.get(), topic(u"main"_s));
    d.btnUnselectAll->click();
    d.btnOK->click();
    EXPECT_EQ(users(u"main"_s), QString()) << "nothing ticked lets nobody in";
}

TEST_F(DialogSelectUserAccountsTest, RemovingAnAccountTakesItOutOfTheOtherTopicsByWholeLogin)
{
    open(u"ann;"_s);
    TQxDialogSelectUserAccounts d(nullptr, site.get(), topic(u"main"_s));
    QStringList texts;
    AnswerMessageBox(QMessageBox::Ok, &texts);
    // Nothing is selected yet, so the dialog shows a message instead of asking for a confirmation.
    d.lylDeleteUser->click();
    EXPECT_EQ(texts, QStringList{u"Please select a user before to proceed to this action"_s});

    select(d, u"bob"_s);
    AnswerMessageBox(QMessageBox::No);
    d.lylDeleteUser->click();
    // The answer No leaves the four accounts in the working copy; the second click asks again and
    // gets Yes.
    EXPECT_EQ(d.Logins().size(), 4);
    AnswerMessageBox(QMessageBox::Yes);
    d.lylDeleteUser->click();
    EXPECT_EQ(d.Logins(), (QStringList{u"ann"_s, u"eve"_s, u"jimbob"_s}));
    EXPECT_EQ(site->FUsers->Count(), 4) << "a working copy until OK";
    d.btnOK->click();
    EXPECT_EQ(PendingModalAnswers(), 0);
    // The list was "bob;jimbob;". Cutting out the text "bob;" wherever it occurs would leave
    // "jim", so logins have to be compared whole.
    EXPECT_EQ(users(u"other"_s), u"jimbob;"_s);
    EXPECT_EQ(site->FUsers->Count(), 3);
    EXPECT_EQ(site->FUsers->IndexOfName(u"bob"_s), -1);
}

TEST_F(DialogSelectUserAccountsTest, NewUsersWithAnotherRestrictedTopicAreAskedFor)
{
    open(u"ann;"_s);
    TQxDialogSelectUserAccounts d(nullptr, site.get(), topic(u"main"_s));
    // One contact answer per click; the accounts are added as zoe, then carl, to show that the
    // list and the question sort them.
    AnswerUser(u"zoe"_s, u"pw zoe"_s);
    d.lylAddUser->click();
    AnswerUser(u"carl"_s, u"pw carl"_s);
    d.lylAddUser->click();
    EXPECT_EQ(ticked(d), (QStringList{u"ann"_s, u"carl"_s, u"zoe"_s})) << "added ticked";

    QStringList texts;
    AnswerMessageBox(QMessageBox::Cancel, &texts);
    d.btnOK->click();
    EXPECT_EQ(d.result(), mrNone) << "Cancel keeps the dialog open";
    ASSERT_EQ(texts.size(), 1);
    // Compares the beginning alone, so text that follows the question would not break the test.
    EXPECT_TRUE(texts[0].startsWith(
        u"The following new users are about to have acces to this topic :\ncarl\nzoe\n\n"
        "Do you also want these users to access all the other protected topics of your site ?\n"
        "YES = add the new user access to all the other protected topics\n"
        "NO = only apply new user access to this current topic"_s))
        << texts[0].toStdString();
    EXPECT_EQ(site->FUsers->Count(), 4) << "nothing stored";
    EXPECT_EQ(users(u"main"_s), u"ann;"_s);

    // The refused OK has kept both accounts as new, so the same question comes a second time and
    // needs a second answer.
    AnswerMessageBox(QMessageBox::Yes);
    d.btnOK->click();
    EXPECT_EQ(d.result(), mrOK);
    EXPECT_EQ(users(u"main"_s), u"ann;carl;zoe;"_s);
    // In another topic the new logins are appended after the stored ones, which keep their order.
    // The current topic above is written from the sorted list instead.
    EXPECT_EQ(users(u"other"_s), u"bob;jimbob;carl;zoe;"_s);
    // A topic open to all accounts already admits the new ones, so its setting is not turned into
    // a list.
    EXPECT_EQ(users(u"open"_s), u"all"_s);
    EXPECT_EQ(site->FUsers->GetSiteFieldValue(u"zoe"_s), u"pw zoe"_s);
}

TEST_F(DialogSelectUserAccountsTest, OneNewUserAnsweredNoStaysOnThisTopic)
{
    open(u"ann;"_s);
    TQxDialogSelectUserAccounts d(nullptr, site.get(), topic(u"main"_s));
    AnswerUser(u"zoe"_s, u"pw zoe"_s);
    d.lylAddUser->click();
    QStringList texts;
    AnswerMessageBox(QMessageBox::No, &texts);
    d.btnOK->click();
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts[0].startsWith(
        u"The new user \"zoe\" is about to have acces to this topic.\n\nDo you also want this "
        "user to access all the other protected topics of your site ?"_s));
    // The answer No still lets the new user into the current topic; it just leaves the other
    // topics as they were.
    EXPECT_EQ(users(u"main"_s), u"ann;zoe;"_s);
    EXPECT_EQ(users(u"other"_s), u"bob;jimbob;"_s);
}

TEST_F(DialogSelectUserAccountsTest, WithoutATopicTheAccountsAloneAndPasswordsMasked)
{
    open(u"all"_s);
    // Without a topic there is no choice to make, so the dialog serves as a plain editor of the
    // site's accounts.
    TQxDialogSelectUserAccounts d(nullptr, site.get(), nullptr);
    EXPECT_TRUE(d.pnlSelect->isHidden());
    EXPECT_TRUE(d.btnSelectAll->isHidden());
    EXPECT_EQ(d.lblIntro->text(), u"Add or remove any website users from the list below"_s);
    // An item view draws a check box when the item has a check state at all, so an invalid value
    // is what shows that there is none; an unticked box would give Qt::Unchecked.
    EXPECT_EQ(d.lvUsers->topLevelItem(0)->data(0, Qt::CheckStateRole), QVariant())
        << "no check boxes";
    EXPECT_TRUE(d.chkHidePassword->isChecked()) << "masked unless the site says otherwise";
    EXPECT_TRUE(d.lvUsers->isColumnHidden(1));
    EXPECT_TRUE(QxSettings::Get(*site, TQxSite::kRowHostHidePassword));
    d.chkHidePassword->click();
    EXPECT_FALSE(d.lvUsers->isColumnHidden(1));
    // Already stored here, before OK is clicked, so Cancel would not bring the old value back.
    EXPECT_FALSE(QxSettings::Get(*site, TQxSite::kRowHostHidePassword));
    EXPECT_TRUE(site->Modified());

    // A double click edits the password; the login stays.
    select(d, u"eve"_s);
    AnswerUser(u"ignored"_s, u"new pw"_s);
    // The window must be on screen before the row's rectangle is asked for, as the mouse events
    // below are aimed at its centre.
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    const QRect row = d.lvUsers->visualItemRect(d.lvUsers->currentItem());
    ASSERT_TRUE(row.isValid());
    QTest::mouseClick(d.lvUsers->viewport(), Qt::LeftButton, {}, row.center());
    QTest::mouseDClick(d.lvUsers->viewport(), Qt::LeftButton, {}, row.center());
    // No answer left over shows that the double click did open the contact dialog.
    EXPECT_EQ(PendingModalAnswers(), 0);
    d.btnOK->click();
    EXPECT_EQ(site->FUsers->GetSiteFieldValue(u"eve"_s), u"new pw"_s);
    // Saving the accounts without a topic leaves the users of the topics alone.
    EXPECT_EQ(users(u"main"_s), u"all"_s);
}

TEST_F(DialogSelectUserAccountsTest, TheTopicsStepOpensItThroughItsHook)
{
    open(u"all"_s);
    InstallSelectUserAccountsDialog();
    QueueModalAnswer([](QDialog &dialog) {
        auto &d = dynamic_cast<TQxDialogSelectUserAccounts &>(dialog);
        d.rbtSelection->click();
        d.btnUnselectAll->click();
        d.btnOK->click();
    });
    TQxDialogSelectUserAccountsArgs args;
    // The topic travels in the arguments of the hook, and the choice comes back through its users
    // setting, while the return value tells how the dialog was closed.
    args.ATopic = topic(u"main"_s);
    EXPECT_EQ(OpenDialogSelectUserAccounts(args).ModalResult, mrOK);
    EXPECT_EQ(users(u"main"_s), QString());
}

class UserAccountsPublishTest : public SiteBuildTest
{};

TEST_F(UserAccountsPublishTest, NoPublishedFileHoldsAPassword)
{
    auto site = openBuildSite();
    ASSERT_TRUE(site);
    UseDefaultLayout(*site->FNewTheme);
    site->SetOrderFormEmail(u"orders@example.org"_s);
    TQxTopic *news = site->GetTopicFromUID(u"news1"_s);
    ASSERT_TRUE(news);
    news->SetIsProtected(true);
    // Protection by user accounts makes the built page check logins, which is where a password
    // could slip into the output.
    news->SetProtectionMode(u"users"_s);
    {
        TQxDialogSelectUserAccounts d(nullptr, site.get(), news);
        d.rbtAll->click();
        AnswerUser(u"walter"_s, u"Tr0ub4dor&3"_s);
        d.lylAddUser->click();
        AnswerMessageBox(QMessageBox::No);
        d.btnOK->click();
        ASSERT_EQ(d.result(), mrOK);
    }
    TNKSilentProgress progress;
    TQxSiteBuildReport report;
    ASSERT_TRUE(site->GenerateSite(u"publish"_s, progress, QString(), &report))
        << (report.FailedTopics + report.UnwrittenPages).join(u'\n').toStdString();
    int files = 0;
    // Hidden files are included because server settings often sit in files whose names begin with
    // a dot, and subfolders because the site spreads over several.
    for (QDirIterator it(site->FDirOutputPublish, QDir::Files | QDir::Hidden,
                         QDirIterator::Subdirectories);
         it.hasNext();) {
        const QString file = it.next();
        ++files;
        // Searches for the part before the ampersand, since that character may be written in an
        // escaped form and a search for the whole password would then miss it.
        EXPECT_FALSE(ReadBytes(file).contains("Tr0ub4dor")) << file.toStdString();
    }
    // With an empty or missing folder the loop would check nothing and pass, so a minimum number
    // of files is required.
    EXPECT_GT(files, 10);
    EXPECT_TRUE(ReadBytes(site->FDirOutputPublish + u"news1.php"_s).contains("walter"))
        << "the guard knows the user, by a hash of the password only";
}

} // namespace fqxDialogSelectUserAccounts_test
