// Tests of the customer accounts page of the shop step, docked, through its controls.

#include "steps/shop/fqxDialogCustomerAccountsConfig.h"

#include "SharedUni/sNKXML.h"
#include "SharedUni/widgets/sNKHTMLText.h"
#include "model/uqxDirectories.h"
#include "model/uqxSite.h"

#include "support/SiteFixture.h"
#include "support/UrlRecorder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <memory>

namespace fqxDialogCustomerAccountsConfig_test {

using namespace Qt::StringLiterals;

namespace {

// Stands in front of the coupons text while the coupons box is unticked. The third test cuts it
// off by its size, so the tag and the line break at its end belong to the match.
const QString kRequirement =
    u"<b>This function requires you to activate coupons on your site beforehand</b><br>"_s;

} // namespace

// Holds one site and one page built on it. main.FCurrentSite is a plain pointer into the site, so
// the site has to be released last.
class AccountsPageTest : public SiteTest
{
protected:
    void TearDown() override
    {
        // The page goes before the site it was loaded from, and the global pointer is cleared
        // before its target is deleted.
        page.reset();
        main.FCurrentSite = nullptr;
        site.reset();
        SiteTest::TearDown();
    }
    // Builds a new site and a loaded page. accounts goes into the XML unescaped, so callers pass
    // whole elements such as <used>1</used>.
    void open(const QString &accounts, bool rebates = true)
    {
        // The length test calls this several times, so whatever the previous call built is taken
        // down first, in the order TearDown uses.
        page.reset();
        main.FCurrentSite = nullptr;
        site.reset();
        site = openSite(u"<general><lcid>1033</lcid><accounts>"_s + accounts +
                        u"</accounts></general><shopcart><rebates><enabled>"_s +
                        (rebates ? u"1"_s : u"0"_s) +
                        u"</enabled></rebates></shopcart>"
                        u"<host><remote_site>shop.example.com</remote_site><ssl_enabled>1"
                        u"</ssl_enabled></host>"_s);
        main.FCurrentSite = site.get();
        page = std::make_unique<TQxDialogCustomerAccountsConfig>(nullptr, true);
        page->LoadContent();
    }
    // Reads the site's XML rather than the page, so it shows what was really saved. "(none)"
    // stands for a missing accounts tag as well as a missing key, which tells a value not written
    // from a stored "0".
    QString stored(const QString &key) const
    {
        const TXMLTag *accounts = site->FXMLData->FindTag(u"site.general.accounts"_s);
        return accounts ? accounts->ReadString(key, u"(none)"_s) : u"(none)"_s;
    }
    // The controls that are expected to be enabled and disabled together with chkUseAccounts.
    QList<QWidget *> panel() const
    {
        return {page->chkUseAccountCoupons,
                page->chkNewAccountDisabled,
                page->chkUseAccountOrdersNotification,
                page->cbxAccountMinPwdLength,
                page->HTMLabel6,
                page->lblUseAccountCoupons};
    }

    // Declared before page: members are destroyed in reverse order, so the page would go first
    // even without TearDown.
    std::unique_ptr<TQxSite> site;
    std::unique_ptr<TQxDialogCustomerAccountsConfig> page;
};

TEST_F(AccountsPageTest, AccountsOffDisablesThePanelAndWritesNoCoupons)
{
    open(u"<used>0</used>"_s);
    for (QWidget *control : panel())
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    // Rebates on and never stored: the coupons follow them.
    EXPECT_TRUE(page->chkUseAccountCoupons->isChecked());

    page->chkUseAccounts->click();
    for (QWidget *control : panel())
        EXPECT_TRUE(control->isEnabled()) << control->objectName().toStdString();
    EXPECT_EQ(stored(u"used"_s), u"1"_s);
    EXPECT_TRUE(site->UseAccountCoupons());
    EXPECT_TRUE(site->Modified());

    // Switched off again, a change of the panel (made while it could be reached) leaves the
    // coupons value alone.
    page->chkUseAccountCoupons->click();
    // The box was ticked through the rebates, so this first click unticks it and writes "0".
    EXPECT_EQ(stored(u"use_coupons"_s), u"0"_s);
    page->chkUseAccounts->click();
    // click() does nothing on a disabled box, while setChecked() still changes it and emits its
    // signal. That makes it the way to try a write with the accounts off.
    page->chkUseAccountCoupons->setChecked(true);
    EXPECT_EQ(stored(u"used"_s), u"0"_s);
    EXPECT_EQ(stored(u"use_coupons"_s), u"0"_s);
}

TEST_F(AccountsPageTest, WithoutRebatesTheCouponsBoxStaysOutOfReach)
{
    open(u"<used>1</used>"_s, false);
    EXPECT_FALSE(page->chkUseAccountCoupons->isEnabled());
    EXPECT_FALSE(page->chkUseAccountCoupons->isChecked());
    EXPECT_TRUE(page->chkNewAccountDisabled->isEnabled());
    page->chkNewAccountDisabled->click();
    EXPECT_EQ(stored(u"new_account_disabled"_s), u"1"_s);
    // Saving another setting of the page leaves no coupons key behind while rebates are off.
    EXPECT_EQ(stored(u"use_coupons"_s), u"(none)"_s);
}

TEST_F(AccountsPageTest, TheRequirementLeadsTheCouponsTextOnceAtMost)
{
    open(u"<used>1</used><use_coupons>0</use_coupons>"_s);
    const QString text = page->lblUseAccountCoupons->Text();
    ASSERT_TRUE(text.startsWith(kRequirement));
    const QString plain = text.mid(kRequirement.size());
    EXPECT_TRUE(plain.startsWith(u"Using individual coupons"_s));

    // Over three loads, ticked and unticked again, the requirement shows once or not at all.
    page->chkUseAccountCoupons->click();
    page->LoadContent();
    // The click ticked the box, so the reload must bring the text without the requirement.
    EXPECT_EQ(page->lblUseAccountCoupons->Text(), plain);
    page->chkUseAccountCoupons->click();
    page->LoadContent();
    EXPECT_EQ(page->lblUseAccountCoupons->Text(), kRequirement + plain);
    page->LoadContent();
    // A second load in the same state would show the sentence twice if it were added to the text
    // already displayed.
    EXPECT_EQ(page->lblUseAccountCoupons->Text(), kRequirement + plain);
}

TEST_F(AccountsPageTest, ALengthTheListLacksShowsAndSavesSix)
{
    struct Case
    {
        // A stored 12 or an empty value is not in the list and falls back to 6, while 4 and 10 are
        // listed and stay.
        const char *stored, *shown;
    } cases[] = {{"12", "6"}, {"", "6"}, {"4", "4"}, {"10", "10"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        open(u"<used>1</used><min_pwd_len>"_s + QString::fromUtf8(c.stored) + u"</min_pwd_len>"_s);
        EXPECT_EQ(page->cbxAccountMinPwdLength->currentText(), QString::fromUtf8(c.shown));
        // Changing an unrelated box saves the length too: with 12 stored, the list shows 6 and
        // this click replaces the 12 by 6.
        page->chkUseAccountOrdersNotification->click();
        EXPECT_EQ(stored(u"min_pwd_len"_s), QString::fromUtf8(c.shown));
        EXPECT_EQ(stored(u"notify_account_orders"_s), u"0"_s);
    }
    page->cbxAccountMinPwdLength->setCurrentIndex(page->cbxAccountMinPwdLength->findText(u"8"_s));
    EXPECT_EQ(stored(u"min_pwd_len"_s), u"8"_s);
}

TEST_F(AccountsPageTest, TheLinkOpensTheAccountsViewWithoutCredentials)
{
    open(u"<used>1</used>"_s);
    // Set so that an address carrying the password would be caught by the checks below.
    site->SetISAdminPassword(u"Secret_42"_s);
    UrlRecorder recorder;
    // Emitting the signal stands for a click on the link. The expected https and host come from
    // ssl_enabled and remote_site in open().
    emit page->HTMLabel6->linkActivated(u"accounts"_s);
    ASSERT_EQ(recorder.opened.size(), 1);
    EXPECT_EQ(recorder.opened.at(0),
              u"https://shop.example.com/_iserv/common/admin.php?view=accounts"_s);
    EXPECT_FALSE(recorder.opened.at(0).contains(u"Secret_42"_s));
    EXPECT_FALSE(recorder.opened.at(0).contains(u"dlogin"_s));

    page->btnHelp->click();
    ASSERT_EQ(recorder.opened.size(), 2);
    EXPECT_EQ(WebLinkKey(95), u"BizAccountsHelp"_s);
    EXPECT_EQ(recorder.opened.at(1), GetWebLinkURL(95));
}

} // namespace fqxDialogCustomerAccountsConfig_test
