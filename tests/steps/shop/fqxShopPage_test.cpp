/*
 * Checks when a shop page reads the site and when it writes to it, both docked as a frame and
 * opened as a dialog. A page subclass counts the calls to its Load and Save overrides, and can be
 * told to throw from the one or refuse in the other. The fixture opens a site and makes it the
 * main form's current one before a test builds its pages.
 */
#include "steps/shop/fqxShopPage.h"

#include "model/uqxSite.h"

#include "support/SiteFixture.h"

#include <QDialog>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>

#include <stdexcept>

namespace fqxShopPage_test {

namespace {

// A page that counts what the protocol asks of it, fails its loading on demand and refuses its
// values while told to.
class CountingPage : public TQxShopPage
{
public:
    CountingPage(bool bCreateAsFrame, bool failLoading = false)
        : TQxShopPage(nullptr, bCreateAsFrame, "SetCountingModified")
        , failLoading(failLoading)
    {
        // Called here and not in the base constructor, where a virtual call would not yet reach
        // this class's Load.
        FinishConstruction();
    }

    int loads = 0;
    int saves = 0;
    bool failLoading = false;
    bool refuse = false;
    bool updatingSeenBySave = false;

protected:
    void Load(TQxSite &) override
    {
        ++loads;
        // The handlers fired by filling the controls run under the flag and write nothing.
        SetModified();
        if (failLoading)
            throw std::runtime_error("unreadable value");
    }
    bool Save(TQxSite &) override
    {
        ++saves;
        // Keeps the flag as it stood during the save; true would mean that a write slipped in
        // while loading.
        updatingSeenBySave = FUpdating;
        return !refuse;
    }
};

class ShopPageTest : public SiteTest
{
protected:
    void SetUp() override
    {
        SiteTest::SetUp();
        site = openTopics(QString());
        main.FCurrentSite = site.get();
    }
    void TearDown() override
    {
        // Cleared before the site is destroyed, so that main holds no dangling pointer.
        main.FCurrentSite = nullptr;
        site.reset();
        SiteTest::TearDown();
    }
    std::unique_ptr<TQxSite> site;
};

} // namespace

TEST_F(ShopPageTest, DockedAPageLoadsWhenShownAndWritesEachChangeButNotWhileLoading)
{
    CountingPage page(true);
    EXPECT_EQ(page.loads, 0) << "a docked page reads nothing until the step shows it";
    page.LoadContent();
    EXPECT_EQ(page.loads, 1);
    EXPECT_EQ(page.saves, 0);
    page.SetModified();
    EXPECT_EQ(page.saves, 1);
    EXPECT_FALSE(page.updatingSeenBySave);
    // Docked, the page is no window: Escape and OK leave it in place and write nothing more.
    page.show();
    QTest::keyClick(&page, Qt::Key_Escape);
    page.accept();
    EXPECT_TRUE(page.isVisible());
    EXPECT_EQ(page.saves, 1);
}

TEST_F(ShopPageTest, ALoadingThatFailsLeavesThePageWritingAgain)
{
    CountingPage page(true, true);
    EXPECT_THROW(page.LoadContent(), std::runtime_error);
    EXPECT_FALSE(page.FUpdating);
    // Were the flag still set after the exception, this edit would be swallowed and saves would
    // stay 0.
    page.SetModified();
    EXPECT_EQ(page.saves, 1);
}

TEST_F(ShopPageTest, AsADialogThePageWritesOnOKOnlyAndMayRefuse)
{
    CountingPage page(false);
    EXPECT_EQ(page.loads, 1) << "a dialog is filled at once";
    EXPECT_TRUE(page.btnOK->isVisibleTo(&page));
    page.SetModified();
    EXPECT_EQ(page.saves, 0) << "edits in a dialog wait for OK";

    page.refuse = true;
    // Unlike exec(), open() returns at once, so the test itself can click the buttons.
    page.open();
    page.btnOK->click();
    EXPECT_EQ(page.saves, 1);
    EXPECT_TRUE(page.isVisible()) << "refused values keep the dialog open";
    page.refuse = false;
    page.btnOK->click();
    EXPECT_EQ(page.saves, 2);
    EXPECT_EQ(page.result(), QDialog::Accepted);

    CountingPage cancelled(false);
    cancelled.open();
    cancelled.btnCancel->click();
    EXPECT_EQ(cancelled.saves, 0);
    EXPECT_EQ(cancelled.result(), QDialog::Rejected);
}

} // namespace fqxShopPage_test
