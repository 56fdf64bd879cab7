// Tests of the stock page of the shop step, docked, through its controls on a small site.

#include "steps/shop/fqxDialogStockSettings.h"

#include "app/fqxMainForm.h"
#include "steps/shop/fqxDialogBackOffice.h"
#include "steps/shop/fqxDialogCustomerAccountsConfig.h"
#include "steps/shop/fqxMainFrameBiz.h"

#include "SharedUni/sNKXML.h"
#include "SharedUni/widgets/sNKHTMLText.h"
#include "model/uqxDirectories.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"

#include "support/FakeShopDialogs.h"
#include "support/FileBytes.h"
#include "support/ShopStepFixture.h"
#include "support/SiteFixture.h"
#include "support/UrlRecorder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QWidget>

#include <memory>

namespace fqxDialogStockSettings_test {

using namespace Qt::StringLiterals;

namespace {

// Records the owner the stock update is opened for.
class RecordingShopDialogs : public FakeShopDialogs
{
public:
    // Only the pointer is kept, so the owner is compared by identity later and is not used after
    // the click.
    bool UpdateStockManually(QWidget *owner) override
    {
        owners << owner;
        return false;
    }
    QList<QWidget *> owners;
};

} // namespace

// Opens a small site, makes it the main services' current one and puts the docked stock page on
// it. Tests act on the page's own controls and then read either the widgets or the site's XML.
// Each call of open replaces both site and page, so one test can run through several
// configurations.
class StockPageTest : public SiteTest
{
protected:
    void TearDown() override
    {
        // The page goes first, while its site is still alive; the current-site pointer is cleared
        // before the site is freed, so it never points at a destroyed object.
        page.reset();
        main.FCurrentSite = nullptr;
        site.reset();
        SiteTest::TearDown();
    }
    // The site with these shop values; published when a publication status is given.
    void open(const QString &shopcart, bool realTime, const char *publishedStatus = nullptr)
    {
        // Same order as in TearDown, because loops call open again while the previous page and
        // site still exist.
        page.reset();
        main.FCurrentSite = nullptr;
        site.reset();
        QString general = u"<lcid>1033</lcid>"_s;
        // Null and empty differ: null leaves out both the status tag and the publication date,
        // while "" writes an empty tag and still sets the date.
        if (publishedStatus)
            general += u"<last_online_rts_status>"_s + QString::fromUtf8(publishedStatus) +
                       u"</last_online_rts_status>"_s;
        site = openSite(u"<general>"_s + general + u"</general><shopcart>"_s + shopcart +
                        u"</shopcart><iserv><form2mail><realtime_stock>"_s +
                        (realTime ? u"1"_s : u"0"_s) +
                        u"</realtime_stock></form2mail></iserv>"
                        u"<host><remote_site>www.example.com</remote_site></host>"_s);
        if (publishedStatus)
            QxSettings::Set(*site, TQxSite::kRowLastPublicationDate, 46000.5);
        // Cleared before the page exists, so that Modified() afterwards tells only what the page
        // did.
        site->SetModified(false);
        main.FCurrentSite = site.get();
        // The second argument selects the docked form, which gets its values from the LoadContent
        // call below; the dialog test passes false and makes no such call.
        page = std::make_unique<TQxDialogStockSettings>(nullptr, true);
        page->LoadContent();
    }
    // Which of the switch's dependants the user can reach.
    struct Reach
    {
        // Tests fill this by position, so the order of the fields must match the list in reach().
        // On a failure it tells which control is off.
        bool link, quantities, subProducts, threshold, manual;
        bool operator==(const Reach &) const = default;
    };
    Reach reach() const
    {
        // The threshold counts as reachable only when both its list and its label are enabled; one
        // of them being off is enough for false.
        return {page->lylOpenBackoffice->isEnabled(), page->chkShowProductQty->isEnabled(),
                page->chkRTNoSubProduct->isEnabled(),
                page->cbxLimitedStockStatusMaxValue->isEnabled() &&
                    page->lblLimitedStockStatusMaxValue->isEnabled(),
                page->btnManualStockUpdate->isEnabled()};
    }
    QString stored(const QString &key) const
    {
        // A missing cart and a missing key both read "(none)", which keeps them apart from a value
        // stored as an empty string.
        const TXMLTag *cart = site->FXMLData->FindTag(u"site.shopcart"_s);
        return cart ? cart->ReadString(key, u"(none)"_s) : u"(none)"_s;
    }

    // Declared before the page, so that it is destroyed after it even without TearDown: members go
    // in reverse order.
    std::unique_ptr<TQxSite> site;
    std::unique_ptr<TQxDialogStockSettings> page;
};

// Only the status "activated" enables the link. No status, an empty one and "deactivated" leave it
// off, even with real-time stock switched on in the project.
TEST_F(StockPageTest, TheBackOfficeLinkNeedsAPublicationWithRealTimeStock)
{
    struct Case
    {
        const char *status; // null: never published
        bool realTime;
        bool link;
    } cases[] = {
        {nullptr, true, false},
        {nullptr, false, false},
        {"", true, false},
        {"deactivated", true, false},
        {"activated", true, true},
        // The link is about the published site: the switch of the project does not hide it.
        {"activated", false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.status ? c.status : "never published");
        // Builds a fresh site and page for the case, so nothing carries over from the previous
        // one.
        open(QString(), c.realTime, c.status);
        EXPECT_EQ(page->lylOpenBackoffice->isEnabled(), c.link);
        EXPECT_EQ(page->chkRealTimeStock->isChecked(), c.realTime);
        EXPECT_FALSE(site->Modified()) << "loading writes nothing";
    }
}

TEST_F(StockPageTest, TheSwitchDecidesWhatTheUserCanReachAndIsSaved)
{
    open(QString(), false, "activated");
    // With the switch off the manual update is reachable and the three real-time options are not;
    // switching it on reverses all four. The link stays on throughout, since it depends on the
    // publication.
    EXPECT_EQ(reach(), (Reach{true, false, false, false, true}));

    // click() acts as the user does: it toggles the box and emits clicked, which setChecked alone
    // would not.
    page->chkRealTimeStock->click();
    EXPECT_EQ(reach(), (Reach{true, true, true, true, false}));
    EXPECT_TRUE(site->UseISForm2mailRealtimeStock());
    EXPECT_TRUE(site->Modified());

    page->chkRealTimeStock->click();
    EXPECT_EQ(reach(), (Reach{true, false, false, false, true}));
    EXPECT_FALSE(site->UseISForm2mailRealtimeStock());

    // Never published: the switch leaves the link out of reach.
    open(QString(), false);
    page->chkRealTimeStock->click();
    EXPECT_EQ(reach(), (Reach{false, true, true, true, false}));
}

TEST_F(StockPageTest, AThresholdOutsideTheListSelectsNothingAndIsSavedAsOne)
{
    // The list starts at 2, so a value's index is the value less two: "10" selects 8 and "100"
    // selects 98. Outside 2 to 100, or when the text is no number, nothing is selected (-1), and
    // saving gives -1 + 2 = 1. A stored "1" therefore survives the round trip, while "150" and
    // "ten" become "1".
    struct Case
    {
        const char *stored;
        int index;
        const char *saved;
    } cases[] = {
        {"10", 8, "10"},  {"2", 0, "2"},  {"100", 98, "100"},
        {"150", -1, "1"}, {"1", -1, "1"}, {"ten", -1, "1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        // Real-time stock must be on here: the quantity box clicked below is disabled otherwise,
        // and click() does nothing on a disabled button.
        open(u"<limited_stock_status>"_s + QString::fromUtf8(c.stored) +
                 u"</limited_stock_status>"_s,
             true);
        EXPECT_EQ(page->cbxLimitedStockStatusMaxValue->currentIndex(), c.index);
        // Any change writes the whole page.
        page->chkShowProductQty->click();
        EXPECT_EQ(stored(u"limited_stock_status"_s), QString::fromUtf8(c.saved));
        // The site has no such key at first, so the box starts unchecked and one click stores 1.
        EXPECT_EQ(stored(u"show_stock_qty"_s), u"1"_s);
    }
    // From 2 to 100 inclusive makes 99 entries, the last one at index 98.
    EXPECT_EQ(page->cbxLimitedStockStatusMaxValue->count(), 99);
    EXPECT_EQ(page->cbxLimitedStockStatusMaxValue->itemText(98), u"100"_s);
}

TEST_F(StockPageTest, TheStatusTextsAreTheSitesAndFilledOnce)
{
    open(QString(), true);
    const QString limited = site->_LC(u"Stock status: Limited quantity"_s);
    const QString inStock = site->_LC(u"Stock status: In stock"_s);
    // An empty text would reduce the check below to a search for two quotation marks.
    ASSERT_FALSE(limited.isEmpty());
    EXPECT_TRUE(page->lblLimitedStockStatusMaxValue->text().contains(u'"' + limited + u'"'));
    EXPECT_TRUE(page->lblLimitedStockStatusMaxValue2->text().contains(u'"' + inStock + u'"'));
    EXPECT_FALSE(page->lblLimitedStockStatusMaxValue->text().contains(u"%s"_s));
    const QString first = page->lblLimitedStockStatusMaxValue->text();
    // The first load has already replaced the "%s", so a second one must leave the finished
    // sentence as it is.
    page->LoadContent();
    EXPECT_EQ(page->lblLimitedStockStatusMaxValue->text(), first);
}

TEST_F(StockPageTest, TheLinksOpenTheStockViewWithoutCredentialsAndTheHelp)
{
    open(QString(), true, "activated");
    // The site is given a login and a password so that they could show up in the address if the
    // link passed them on.
    site->SetISAdminLogin(u"boss"_s);
    site->SetISAdminPassword(u"Secret_42"_s);
    UrlRecorder recorder;
    // Emitting the signal stands for a click on the anchor; the argument is the anchor's name, as
    // seen in the label text checked below.
    emit page->lylOpenBackoffice->linkActivated(u"backoffice"_s);
    ASSERT_EQ(recorder.opened.size(), 1);
    EXPECT_EQ(recorder.opened.at(0),
              u"http://www.example.com/_iserv/common/admin.php?view=stock"_s);
    // The exact comparison above already excludes these; the loop names the word concerned when it
    // fails.
    for (const char *secret : {"dlogin", "dpwd", "boss", "Secret_42"})
        EXPECT_FALSE(recorder.opened.at(0).contains(QLatin1String(secret))) << secret;
    EXPECT_EQ(page->lylOpenBackoffice->Text(),
              u"<a:backoffice>Update your online stock from your Back-office page</a>"_s);

    page->btnHelp->click();
    // The recorder keeps adding, so the help address is the second entry.
    ASSERT_EQ(recorder.opened.size(), 2);
    EXPECT_EQ(recorder.opened.at(1), GetWebLinkURL(31));
    EXPECT_EQ(WebLinkKey(31), u"EmailOrderHelp"_s);
}

TEST_F(StockPageTest, ManualUpdateOpensTheStockUpdateForThePage)
{
    RecordingShopDialogs dialogs;
    // Real-time stock is off because the manual update button can only be clicked then.
    open(QString(), false);
    page->btnManualStockUpdate->click();
    ASSERT_EQ(dialogs.owners.size(), 1);
    EXPECT_EQ(dialogs.owners.at(0), page.get());
}

TEST_F(StockPageTest, AsADialogNothingIsWrittenBeforeOK)
{
    open(QString(), false, "activated");
    // The docked page is dropped so that the dialog is the only one working on the site.
    page.reset();
    auto dialog = std::make_unique<TQxDialogStockSettings>(nullptr, false);
    EXPECT_TRUE(dialog->btnOK->isVisibleTo(dialog.get()));
    // The switch comes first: the sub-product box is disabled while it is off, and a click on it
    // would be ignored.
    dialog->chkRealTimeStock->click();
    dialog->chkRTNoSubProduct->click();
    EXPECT_FALSE(site->UseISForm2mailRealtimeStock());
    EXPECT_FALSE(site->Modified());
    // OK writes both changes at once and closes the dialog as accepted.
    dialog->btnOK->click();
    EXPECT_TRUE(site->UseISForm2mailRealtimeStock());
    EXPECT_TRUE(site->ISBOStock_SkipSubProducts());
    EXPECT_EQ(dialog->result(), int(QDialog::Accepted));
}

class ShopStepPagesTest : public ShopStepTest
{};

// The shop step's tags 6, 7 and 9 show these pages, docked and loaded from the open site.
TEST_F(ShopStepPagesTest, TheStepDocksTheStockAccountsAndBackOfficePages)
{
    openTopics(u"<topic uid=\"home\"><general><name>Home</name></general></topic>"_s);
    // An ASSERT inside a helper leaves only the helper; this wrapper also stops the test, which
    // would otherwise use a frame that was not set up.
    ASSERT_NO_FATAL_FAILURE(startShopStep());
    // Set after the step was built, so the checked box below shows that the page read the site
    // when it was shown, not when it was created.
    QxMainServices().FCurrentSite->SetUseAccounts(true);

    EXPECT_NE(qobject_cast<TQxDialogStockSettings *>(frame->PageOfSheet(u"tabStock"_s)), nullptr);
    EXPECT_NE(qobject_cast<TQxDialogBackOffice *>(frame->PageOfSheet(u"tabBackoffice"_s)), nullptr);
    auto *accounts =
        qobject_cast<TQxDialogCustomerAccountsConfig *>(frame->PageOfSheet(u"tabAccounts"_s));
    ASSERT_NE(accounts, nullptr);
    // Tag 7 comes last because the checks below expect the accounts page to be the current one.
    for (int tag : {6, 9, 7}) {
        form->GotoFrame(30, tag);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(frame->tabECommerce->currentWidget()->objectName(), u"tabAccounts"_s);
    EXPECT_TRUE(accounts->chkUseAccounts->isChecked()) << "loaded when shown";
    EXPECT_FALSE(accounts->btnOK->isVisible());
}

} // namespace fqxDialogStockSettings_test
