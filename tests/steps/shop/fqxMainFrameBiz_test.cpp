/*
 * Checks the shop step inside a real main window: which page is shown first, which page an
 * activation tag or a menu entry selects, and when a page is loaded. Loads are counted from the
 * step's debug messages, which a recorder collects and hands out on request. The fixture registers
 * the step's factory, creates the window and opens a site in that order, then switches between
 * steps the way the window does. The last test covers the title function alone and needs no
 * window.
 */
#include "steps/shop/fqxMainFrameBiz.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/widgets/sNKShape.h"
#include "app/fqxMainForm.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "steps/shop/fqxShopPage.h"

#include "support/FileBytes.h"
#include "support/SiteFixture.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QTabWidget>
#include <QToolButton>

#include <memory>
#include <optional>

namespace fqxMainFrameBiz_test {

namespace {

// The debugger lines of the shop step while the recorder lives.
class InitStepRecorder
{
public:
    // Installs a Qt message handler and keeps the previous one for the destructor. While the
    // recorder lives, messages are not passed on to that handler.
    InitStepRecorder()
    {
        s_lines = &m_lines;
        m_previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext &, const QString &text) {
                // "Init Step " is 10 characters long, so mid(at + 10) leaves just the sheet's
                // name. Lines without the phrase are ignored.
                const qsizetype at = text.indexOf(QStringLiteral("Init Step "));
                if (s_lines && at >= 0)
                    s_lines->append(text.mid(at + 10));
            });
    }
    // Gives the handler back before the pointer is cleared.
    ~InitStepRecorder()
    {
        qInstallMessageHandler(m_previous);
        s_lines = nullptr;
    }
    // The sheets loaded since the last call.
    QStringList take() { return std::exchange(m_lines, {}); }

private:
    // A message handler is a plain function and cannot capture the object, so the list is reached
    // through this static pointer. For that reason only one recorder can be in use at a time.
    static inline QStringList *s_lines = nullptr;
    QStringList m_lines;
    QtMessageHandler m_previous = nullptr;
};

// The catalogue has prices but does not use the cart, which is the state in which the step shows
// its information strip.
const QString kPricedCatalogueWithoutCart = QStringLiteral(
    "<topic uid=\"home\"><general><name>Home</name><title>Home</title></general></topic>"
    "<topic uid=\"shop\" type=\"catalogue\"><general><name>Shop</name><title>Shop</title>"
    "<useprice>1</useprice></general></topic>");

// The main window with the shop step as its registered frame and a site open.
class ShopStepTest : public SiteTest
{
protected:
    void TearDown() override
    {
        // A test may end before the window was created, and one test calls TearDown itself, so the
        // window can be null here.
        if (form) {
            form->CloseSite(true);
            form.reset();
        }
        // Takes the factory away again, so that a window created by another test does not build
        // this step.
        RegisterStepFrame(30, {});
        SiteTest::TearDown();
    }
    // lastBizTab: the [General] value of the settings file, none when absent.
    void start(std::optional<int> lastBizTab = std::nullopt,
               const QString &topics = kPricedCatalogueWithoutCart)
    {
        // The order matters: the site's topics first, then the factory that CreateSteps uses to
        // build the frame, and the stored tab before the steps are created and the site is opened.
        openTopics(topics);
        RegisterStepFrame(30, [](QWidget *owner) -> TQxCustomMainForm * {
            return new TQxMainFrameBiz(owner);
        });
        form = std::make_unique<TQxMainForm>();
        // Begins with an empty section, so that no LastBizTab is found unless the test gives one.
        WriteBytes(form->WritableDataDir() + QStringLiteral("quorel13.ini"), "[General]\r\n");
        if (lastBizTab)
            form->Settings().WriteInteger(QStringLiteral("General"), QStringLiteral("LastBizTab"),
                                          *lastBizTab);
        form->CreateSteps();
        // Points into the window without owning the frame, so it is valid only until the form is
        // reset.
        frame = qobject_cast<TQxMainFrameBiz *>(form->FramePtrFromFrameID(30));
        ASSERT_NE(frame, nullptr);
        form->resize(1280, 800);
        form->show();
        ASSERT_TRUE(form->OpenSite(siteFile(), false, false, false));
    }
    // Pending events are run as well, so that work posted by the switch is done before the test
    // checks it.
    void go(int tag)
    {
        form->GotoFrame(30, tag);
        QCoreApplication::processEvents();
    }
    QString sheet() const { return frame->tabECommerce->currentWidget()->objectName(); }
    QToolButton *entry(const char *name) const
    {
        return frame->pnlSidebar->findChild<QToolButton *>(QLatin1StringView(name));
    }
    TQxSite &site() const { return *QxMainServices().FCurrentSite; }

    std::unique_ptr<TQxMainForm> form;
    TQxMainFrameBiz *frame = nullptr;
    // Being a member, it records from before the window is built, which lets a test show that
    // building loads nothing.
    InitStepRecorder loads;
};

} // namespace

TEST_F(ShopStepTest, TwelvePagesAreDockedUnderTheirSheetsAndReadNothingUntilShown)
{
    start();
    for (int i = 0; i < frame->tabECommerce->count(); ++i) {
        const QString name = frame->tabECommerce->widget(i)->objectName();
        SCOPED_TRACE(name.toStdString());
        TQxShopPage *page = frame->PageOfSheet(name);
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(page->FCreateAsFrame);
        // isVisibleTo asks whether the button would show if its page did, so the answer holds for
        // pages that are not on screen.
        EXPECT_FALSE(page->btnOK->isVisibleTo(page));
        EXPECT_FALSE(page->btnCancel->isVisibleTo(page));
    }
    EXPECT_EQ(frame->tabECommerce->count(), 12);
    EXPECT_FALSE(frame->tabECommerce->tabBar()->isVisibleTo(frame));
    EXPECT_EQ(loads.take(), QStringList()) << "building the window costs no site access";
}

TEST_F(ShopStepTest, TheFirstPageIsTheOneLastBizTabNames)
{
    struct Case
    {
        std::optional<int> stored;
        const char *sheet;
        const char *entry;
        const char *title;
    };
    // A missing value and a negative one give the store page; 40, beyond the 12 pages, gives the
    // related products page instead of being refused.
    const Case cases[] = {
        {std::nullopt, "tabStore", "lylStore", "About your store"},
        {5, "tabShipments", "lylShipments", "Shipments"},
        {40, "tabRelproducts", "lylRelproducts", "Related products"},
        {-3, "tabStore", "lylStore", "About your store"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sheet);
        start(c.stored);
        EXPECT_EQ(sheet(), QLatin1StringView(c.sheet));
        EXPECT_EQ(frame->lblMainTitle->text(), QLatin1StringView(c.title));
        EXPECT_EQ(frame->FSelectedMenuLabel, entry(c.entry));
        go(0);
        // The page picked at the start is loaded once, by the step's activation. An activation
        // with a page tag loads twice.
        EXPECT_EQ(loads.take(), QStringList{QLatin1StringView(c.sheet)});
        // Each case needs a new window, so the fixture is taken down and set up by hand. The
        // framework's own TearDown then matches the last SetUp.
        TearDown();
        SiteTest::SetUp();
    }
}

TEST_F(ShopStepTest, AnActivationTagChoosesItsPageAndOthersChooseNone)
{
    start();
    go(7);
    EXPECT_EQ(sheet(), QStringLiteral("tabAccounts"));
    // Titles set by choosing a page begin with a space, unlike the title shown at the start.
    EXPECT_EQ(frame->lblMainTitle->text(), QStringLiteral(" Customer accounts"));
    EXPECT_EQ(frame->FSelectedMenuLabel, entry("lylAccounts"));
    EXPECT_TRUE(frame->shpST->isVisible());
    // The marker is moved to the height of the selected menu entry.
    EXPECT_EQ(frame->shpST->y(), entry("lylAccounts")->y());
    // The first activation loads the chosen page twice: once for the tag, once for the step.
    EXPECT_EQ(loads.take(), QStringList({QStringLiteral("tabAccounts"),
                                         QStringLiteral("tabAccounts")}));
    // The step is already active, so only the tag loads the page this time, once.
    go(11);
    EXPECT_EQ(sheet(), QStringLiteral("tabStore"));
    EXPECT_EQ(loads.take(), QStringList{QStringLiteral("tabStore")});
    // None of these tags names a page: the current one stays, and as the site is unchanged it is
    // not loaded again.
    for (int tag : {1, 14, 0}) {
        SCOPED_TRACE(tag);
        go(tag);
        EXPECT_EQ(sheet(), QStringLiteral("tabStore"));
        EXPECT_EQ(loads.take(), QStringList());
    }
}

TEST_F(ShopStepTest, TheShownPageIsLoadedAgainOnlyAfterTheSiteChanged)
{
    start();
    go(0);
    EXPECT_EQ(loads.take(), QStringList{QStringLiteral("tabStore")});
    // Goes to another step and back, so that the shop step is activated a second time.
    form->GotoFrame(10, 0);
    go(0);
    EXPECT_EQ(loads.take(), QStringList()) << "nothing changed since the page was loaded";
    site().SetModified(true);
    form->GotoFrame(10, 0);
    go(0);
    EXPECT_EQ(loads.take(), QStringList{QStringLiteral("tabStore")});
}

TEST_F(ShopStepTest, AMenuClickShowsAndReloadsItsPage)
{
    start();
    go(0);
    // Throws away the load of the activation, leaving only those of the clicks.
    loads.take();
    entry("lylShopcart")->click();
    EXPECT_EQ(sheet(), QStringLiteral("tabShopcart"));
    EXPECT_EQ(frame->lblMainTitle->text(), QStringLiteral(" Shopping cart"));
    EXPECT_EQ(frame->FSelectedMenuLabel, entry("lylShopcart"));
    // A click loads the page even when it is already shown and the site has not changed, unlike a
    // return to the step.
    entry("lylShopcart")->click();
    EXPECT_EQ(loads.take(), QStringList({QStringLiteral("tabShopcart"),
                                         QStringLiteral("tabShopcart")}));
}

TEST_F(ShopStepTest, TheStripShowsWhileNoCatalogueUsesTheCart)
{
    start();
    go(0);
    EXPECT_TRUE(frame->pnlInfoCartDisabled->isVisible());
    // The strip is not updated by the change itself, so another page is chosen to have it
    // evaluated again.
    site().GetTopicFromUID(QStringLiteral("shop"))->SetUseCart(true);
    entry("lylProducts")->click();
    EXPECT_FALSE(frame->pnlInfoCartDisabled->isVisible()) << "gone at the next page change";
    site().GetTopicFromUID(QStringLiteral("shop"))->SetUseCart(false);
    go(0);
    EXPECT_TRUE(frame->pnlInfoCartDisabled->isVisible()) << "the change reloads the step";
}

TEST(ShopStepTitleTest, TheFirstAmpersandReadsInTheInterfaceLanguage)
{
    struct Case
    {
        const char *language;
        const char *title;
    };
    // Only the first " & " is translated, to "y" in Spanish and "e" in Italian and Portuguese; the
    // second one stays. French and English keep the sign.
    const Case cases[] = {
        {"es", "Price y Weight & more"},
        {"it", "Price e Weight & more"},
        {"pt", "Price e Weight & more"},
        {"fr", "Price & Weight & more"},
        {"en", "Price & Weight & more"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.language);
        EXPECT_EQ(ShopStepTitle(QStringLiteral("Price & Weight & more"),
                                QLatin1StringView(c.language)),
                  QString::fromUtf8(c.title));
    }
    // Without spaces around it the sign is part of a word and is left alone, even in Spanish.
    EXPECT_EQ(ShopStepTitle(QStringLiteral("Rock&Roll"), QStringLiteral("es")),
              QStringLiteral("Rock&Roll"));
}

} // namespace fqxMainFrameBiz_test
