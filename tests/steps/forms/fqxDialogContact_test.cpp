// The contact and user dialog through its boxes: OK's rule in each mode, the address typed in
// lower case, and the masking of passwords.

#include "steps/forms/fqxDialogContact.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKProgramServices.h"
#include "app/fqxDialogSME.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"

#include "support/SiteFixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace fqxDialogContact_test {

using namespace Qt::StringLiterals;

namespace {

class DialogContactTest : public SiteTest
{
protected:
    // Sends real key events after clearing the box, so the dialog reacts as it does to a user's
    // typing.
    static void type(QLineEdit *box, const QString &text)
    {
        box->clear();
        QTest::keyClicks(box, text);
    }
};

} // namespace

TEST_F(DialogContactTest, ContactModesNeedANameAndTheAddressAsTyped)
{
    // shown is what the address box holds after typing: capitals are lowered, but a trailing blank
    // stays and makes the address invalid.
    const struct
    {
        const char *what;
        QString name, address, shown;
        bool ok;
    } cases[] = {
        {"a name and an address", u"Ann"_s, u"ann@example.org"_s, u"ann@example.org"_s, true},
        {"blanks only as the name", u"   "_s, u"ann@example.org"_s, u"ann@example.org"_s, false},
        {"capitals typed are shown and tested in lower case", u"Ann"_s, u"Ann@Example.ORG"_s,
         u"ann@example.org"_s, true},
        {"a blank after the address", u"Ann"_s, u"ann@example.org "_s, u"ann@example.org "_s,
         false},
        {"no address", u"Ann"_s, u"ann"_s, u"ann"_s, false},
    };
    for (int mode : {0, 1})
        for (const auto &c : cases) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << ": " << c.what);
            TQxDialogContact d(nullptr, mode);
            EXPECT_TRUE(d.chkHidePassword->isHidden());
            // The button starts off in mode 0 and on in mode 1, so over the two modes the rule has
            // to switch it both ways and cannot pass by leaving it alone.
            d.btnOK->setEnabled(mode == 1);
            type(d.edtContactName, c.name);
            type(d.edtContactEmail, c.address);
            EXPECT_EQ(d.edtContactEmail->text(), c.shown);
            EXPECT_EQ(d.btnOK->isEnabled(), c.ok);
        }
}

TEST_F(DialogContactTest, UserModesKeepThePasswordsCaseAndNeedBothValues)
{
    // In the user modes the second box holds a password, so the lower-casing of addresses must not
    // touch it.
    TQxDialogContact add(nullptr, 2);
    EXPECT_TRUE(add.edtContactName->isEnabled());
    type(add.edtContactName, u"bob"_s);
    type(add.edtContactEmail, u"PassWord"_s);
    EXPECT_EQ(add.edtContactEmail->text(), u"PassWord"_s);
    EXPECT_TRUE(add.btnOK->isEnabled());
    add.btnOK->click();
    EXPECT_EQ(add.result(), mrOK);

    TQxDialogContact change(nullptr, 3);
    change.edtContactName->setText(u"bob"_s);
    change.edtContactEmail->setText(u"old"_s);
    // Switched on by hand, so the check after the deletion shows that emptying the box turns it
    // off.
    change.btnOK->setEnabled(true);
    EXPECT_FALSE(change.edtContactName->isEnabled()) << "the login is not changed here";
    // Deleted with a key and not with clear(), so the change arrives as a user's edit.
    change.edtContactEmail->selectAll();
    QTest::keyClick(change.edtContactEmail, Qt::Key_Delete);
    EXPECT_FALSE(change.btnOK->isEnabled());
    // A password of blanks alone counts as missing, like a blank name in the contact modes.
    type(change.edtContactEmail, u"  "_s);
    EXPECT_FALSE(change.btnOK->isEnabled());
}

TEST_F(DialogContactTest, PasswordsMaskedFromTheSiteThenTheProgramThenByDefault)
{
    auto site = openTopics(QString());
    ASSERT_TRUE(site);
    // Opens a new dialog on each call, so each answer reflects the settings at that moment. The
    // box and the check mark have to agree for it to count as masked.
    const auto masked = [&](const TQxSite *s) {
        TQxDialogContact d(nullptr, 2, s);
        EXPECT_FALSE(d.chkHidePassword->isHidden());
        return d.edtContactEmail->echoMode() == QLineEdit::Password &&
               d.chkHidePassword->isChecked();
    };
    EXPECT_TRUE(masked(site.get())) << "neither the site nor the program says";
    EXPECT_TRUE(masked(nullptr));
    // The site still has no choice of its own, so the program's setting decides.
    ProgramServices().Settings().WriteBool(u"WebHost"_s, u"HidePassword"_s, false);
    EXPECT_FALSE(masked(site.get())) << "the program's choice";
    // Now the two settings disagree, true in the site and false in the program, which shows which
    // one wins.
    QxSettings::Set(*site, TQxSite::kRowHostHidePassword, true);
    EXPECT_TRUE(masked(site.get())) << "the site's own choice first";

    // Opens masked because of the site's choice set above, so one click on the check box has to
    // reveal the password.
    TQxDialogContact d(nullptr, 3, site.get());
    d.chkHidePassword->click();
    EXPECT_EQ(d.edtContactEmail->echoMode(), QLineEdit::Normal) << "switched at once";
    EXPECT_TRUE(QxSettings::Get(*site, TQxSite::kRowHostHidePassword)) << "and not stored";
}

} // namespace fqxDialogContact_test
