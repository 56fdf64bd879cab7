/*
 * Drives the shop's organization page against small sites built from XML strings, checking what
 * the page shows, what it stores and when it stores it. Each test assembles topic and shopcart
 * fragments, opens them as a site, builds the page on top, then clicks or types and compares the
 * labels, the site's getters or the regenerated XML. Docked, the page writes changes as they
 * happen; as a dialog, typed fields wait for OK. Modal windows run inside the click that opens
 * them, so their answers must be queued before that click. The last fixture runs the same page
 * inside the main window's shop step.
 */
#include "steps/shop/fqxDialogOrganizationInfo.h"

#include "SharedUni/sNKXML.h"
#include "SharedUni/widgets/sNKHTMLText.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "app/fqxMainForm.h"
#include "app/uqxMainServicesUI.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "steps/shop/fqxDialogActivateCatalogCart.h"
#include "steps/shop/fqxMainFrameBiz.h"

#include "support/FileBytes.h"
#include "support/MessageAnswers.h"
#include "support/ShopStepFixture.h"
#include "support/SiteFixture.h"
#include "support/ZanvoTest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace fqxDialogOrganizationInfo_test {

namespace {

// A topic element: uid, type and its "general" values.
QString Topic(const QString &uid, const QString &type, const QString &general = QString())
{
    // All three values go in through a single arg call, so a percent sign followed by a digit in
    // one value is not taken for another placeholder. They are inserted as raw XML: general may
    // carry elements, and plain text with special characters must arrive already escaped.
    return QStringLiteral("<topic uid=\"%1\" type=\"%2\"><general>%3</general><data><items/>"
                          "</data></topic>")
        .arg(uid, type, general);
}

// An empty title leaves the title element out altogether instead of writing an empty one. Both
// texts are inserted unescaped.
QString Named(const QString &name, const QString &title = QString())
{
    return QStringLiteral("<name>%1</name>").arg(name) +
           (title.isEmpty() ? QString() : QStringLiteral("<title>%1</title>").arg(title));
}

// Must stay above PricedNoCart: constants at namespace scope are built in the order they are
// written, and PricedNoCart joins this one in while it is being built.
const QString Priced = QStringLiteral("<useprice>1</useprice>");
// A catalogue with both flags already sells, so a page opened on it starts with the shop box
// ticked.
const QString CartOn = QStringLiteral("<useprice>1</useprice><usecart>1</usecart>");

// Two priced catalogues whose cart is off, a catalogue without prices and a page.
const QString PricedNoCart =
    Topic(QStringLiteral("home"), QStringLiteral("page"), Named(QStringLiteral("Home"))) +
    Topic(QStringLiteral("cat1"), QStringLiteral("catalogue"),
          Named(QStringLiteral("Shop"), QStringLiteral("Our products")) + Priced) +
    Topic(QStringLiteral("plain"), QStringLiteral("catalogue"), Named(QStringLiteral("Plain"))) +
    Topic(QStringLiteral("cat2"), QStringLiteral("catalogue"),
          Named(QStringLiteral("Gifts")) + Priced);

// Belongs inside the shopcart element, so it is passed as the second argument of open, not among
// the topics.
const QString OrderEmail = QStringLiteral("<order><email>orders@example.com</email></order>");

// The rows of the catalogue list: their texts and whether they are ticked.
QStringList Rows(const QListWidget &list)
{
    QStringList rows;
    // Gives strings such as "Our products [x]", so one list comparison covers the order, the text
    // and the tick of the rows. Anything but fully checked reads as unticked.
    for (int i = 0; i < list.count(); ++i)
        rows << list.item(i)->text() + (list.item(i)->checkState() == Qt::Checked
                                            ? QStringLiteral(" [x]")
                                            : QStringLiteral(" [ ]"));
    return rows;
}

// The shop step's dialogs as a test plays them: records the question, gives its answer.
class FakeShopDialogs : public TQxShopDialogs
{
public:
    // The registered dialogs are saved in the initializer list, before the body replaces them.
    // Done the other way round, previous would point to this object and the destructor would leave
    // a dangling registration.
    FakeShopDialogs()
        : previous(ShopDialogs())
    {
        RegisterShopDialogs(this);
    }
    ~FakeShopDialogs() override { RegisterShopDialogs(previous); }

    bool SelectCountries(QWidget *window, const QString &countryFilter, const QString &caption,
                         QString &storeCountry, QString &storeState, QString &countryList,
                         bool allowNoSelection) override
    {
        // The values are recorded before they are overwritten below, because the last three
        // strings are both input and output. Each call appends five entries, so two calls leave
        // ten.
        asked << countryFilter << caption << storeCountry << storeState << countryList;
        noSelectionAllowed = allowNoSelection;
        owner = window;
        // A cancelled dialog returns before touching the references, so the caller's values stay
        // as they were.
        if (!ok)
            return false;
        // These answers differ from what the tests store beforehand, so finding them in the site
        // proves that the choice was written.
        storeCountry = QStringLiteral("DE");
        storeState = QString();
        countryList = QStringLiteral("DE;AT;CH");
        return true;
    }
    bool UpdateStockManually(QWidget *) override { return false; }

    TQxShopDialogs *previous;
    bool ok = true;
    // Starts as true so that a later check for false can pass only if the page really handed over
    // false.
    bool noSelectionAllowed = true;
    QStringList asked;
    QWidget *owner = nullptr;
};

} // namespace

// Holds one site and one page at a time. The page works on the site, so the site must outlive it;
// open and TearDown both release the page first.
class OrganizationInfoTest : public SiteTest
{
protected:
    void TearDown() override
    {
        page.reset();
        site.reset();
        // Drops answers that a failed test left in the queue, which would otherwise be given to a
        // dialog of the next test.
        ClearModalAnswers();
        SiteTest::TearDown();
    }
    // Opens the site (topics, then values of "shopcart") and makes the page, docked and loaded
    // as the shop step shows it, or as a dialog.
    void open(const QString &topics, const QString &shopcart = QString(), bool docked = true)
    {
        // Tests call this several times in a row. Without the explicit resets, the old site would
        // be destroyed only after the new one had been opened, since an assignment evaluates its
        // right side first.
        page.reset();
        site.reset();
        site = openSite(QStringLiteral("<general><lcid>1033</lcid></general><topics>") + topics +
                        QStringLiteral("</topics><shopcart>") + shopcart +
                        QStringLiteral("</shopcart>"));
        page = std::make_unique<TQxDialogOrganizationInfo>(nullptr, docked);
        // Only the docked page needs this call; as a dialog it is used straight after
        // construction.
        if (docked)
            page->LoadContent();
    }
    QString document() const
    {
        // Serializes the whole site element, so comparing two results catches a change anywhere in
        // it, not just in the fields a test thinks of.
        return site->FXMLData->FindTag(QStringLiteral("site"))->GenerateXML();
    }
    // Callers use the result unchecked, so the uid must be one of the topics given to open.
    TQxTopic *topic(const char *uid) const { return site->GetTopicFromUID(QLatin1String(uid)); }

    // Declared before page: members are destroyed in reverse order, so the page goes first here
    // too.
    std::unique_ptr<TQxSite> site;
    std::unique_ptr<TQxDialogOrganizationInfo> page;
};

TEST_F(OrganizationInfoTest, LoadingShowsTheShopOffAndWritesNothing)
{
    // Does the work of open by hand, because the XML has to be captured before the page exists and
    // the fields looked at before LoadContent.
    site = openSite(QStringLiteral("<general><lcid>1033</lcid></general><topics>") + PricedNoCart +
                    QStringLiteral("</topics><shopcart>") + OrderEmail +
                    QStringLiteral("</shopcart>"));
    const QString before = document();
    page = std::make_unique<TQxDialogOrganizationInfo>(nullptr, true);
    // Docked, the page reads the site only when the step shows it.
    EXPECT_TRUE(page->edtOrganizationName->text().isEmpty());

    page->LoadContent();

    EXPECT_FALSE(page->chkEnableShopcart->isChecked());
    EXPECT_TRUE(page->lblShopcartActivationInfo->Text().contains(
        QLatin1String("at least one catalog with the shopping cart option enabled")));
    // The order e-mail is stored, but while the shop is off the label explains how to switch it on
    // and leaves the address out.
    EXPECT_FALSE(page->lblShopcartActivationInfo->Text().contains(QLatin1String("orders@")));
    // The XML above holds no organization name, so this is the default the page shows.
    EXPECT_EQ(page->edtOrganizationName->text(), QStringLiteral("Your Company"));
    EXPECT_FALSE(page->FUpdating);
    // Reading the organisation's per-language values adds their empty element, as every row of
    // that kind does; no value is written.
    EXPECT_EQ(document().remove(QStringLiteral("\t\t<organization/>\r\n")), before);
    EXPECT_FALSE(site->Modified());
}

TEST_F(OrganizationInfoTest, TickingListsThePricedCataloguesAndOKSwitchesTheirCartOn)
{
    open(PricedNoCart, OrderEmail);
    QStringList rows;
    // The lambda runs while the click below is still waiting for the dialog. The rows are copied
    // out there, as the list belongs to the dialog, and compared afterwards.
    QueueModalAnswer([&rows](QDialog &dialog) {
        // Casting to a reference throws if some other dialog opens, so the test fails instead of
        // pressing a button in the wrong window.
        auto &choice = dynamic_cast<TQxDialogActivateCatalogCart &>(dialog);
        rows = Rows(*choice.lvwCatalogs);
        choice.btnOK->click();
    });

    page->chkEnableShopcart->click();

    EXPECT_EQ(PendingModalAnswers(), 0);
    // The page and the catalogue without prices are missing from the list. The first row shows its
    // title rather than its name "Shop"; "Gifts" has no title and falls back to its name. Both
    // come ticked in advance.
    EXPECT_EQ(rows, (QStringList{QStringLiteral("Our products [x]"), QStringLiteral("Gifts [x]")}));
    EXPECT_TRUE(topic("cat1")->UseCart());
    EXPECT_TRUE(topic("cat2")->UseCart());
    EXPECT_FALSE(topic("plain")->UseCart());
    EXPECT_TRUE(page->chkEnableShopcart->isChecked());
    EXPECT_TRUE(page->lblShopcartActivationInfo->Text().contains(
        QLatin1String("<a:orderform>orders@example.com</a>")));
    EXPECT_TRUE(site->Modified());
}

TEST_F(OrganizationInfoTest, TheCatalogueChoiceOnlySwitchesTheCartOnInTickedRows)
{
    // The third catalogue has its cart on from the start, which lets the test tell "left alone"
    // from "switched off".
    open(PricedNoCart + Topic(QStringLiteral("cat3"), QStringLiteral("catalogue"),
                              Named(QStringLiteral("Sold")) + CartOn));
    QueueModalAnswer([](QDialog &dialog) {
        auto &choice = dynamic_cast<TQxDialogActivateCatalogCart &>(dialog);
        choice.sbtUnselectAll->click();
        EXPECT_EQ(Rows(*choice.lvwCatalogs),
                  (QStringList{QStringLiteral("Our products [ ]"), QStringLiteral("Gifts [ ]"),
                               QStringLiteral("Sold [ ]")}));
        choice.sbtSelectAll->click();
        // Rows follow the order of the topics: 0 is cat1, 1 is cat2, 2 is cat3. After selecting
        // all and clearing 1 and 2, only cat1 remains ticked.
        choice.lvwCatalogs->item(1)->setCheckState(Qt::Unchecked);
        choice.lvwCatalogs->item(2)->setCheckState(Qt::Unchecked);
        choice.btnOK->click();
    });
    // The shop is on already; the box is ticked anew as the user would after unticking it.
    page->chkEnableShopcart->setChecked(false);

    // A click flips the box, so it has to be unticked first. From the ticked state the same click
    // would put the question about removing the cart.
    page->chkEnableShopcart->click();

    EXPECT_TRUE(topic("cat1")->UseCart());
    EXPECT_FALSE(topic("cat2")->UseCart());
    // An unticked row keeps its cart: the choice never takes one away.
    EXPECT_TRUE(topic("cat3")->UseCart());
}

TEST_F(OrganizationInfoTest, CancellingTheCatalogueChoiceChangesNothing)
{
    open(PricedNoCart);
    const QString before = document();
    QueueModalAnswer([](QDialog &dialog) {
        dynamic_cast<TQxDialogActivateCatalogCart &>(dialog).btnCancel->click();
    });

    page->chkEnableShopcart->click();

    EXPECT_EQ(PendingModalAnswers(), 0);
    // The click had already ticked the box, so the page has to take the tick back when the choice
    // is cancelled.
    EXPECT_FALSE(page->chkEnableShopcart->isChecked());
    EXPECT_EQ(document(), before);
    EXPECT_FALSE(site->Modified());
}

TEST_F(OrganizationInfoTest, UntickingAsksItsOwnQuestion)
{
    const QString sold = Topic(QStringLiteral("cat1"), QStringLiteral("catalogue"), CartOn) +
                         Topic(QStringLiteral("cat2"), QStringLiteral("catalogue"), CartOn);
    const QString question = QStringLiteral(
        "Remove the shopping cart and switch off every e-commerce feature of your site?");
    {
        open(sold);
        const QString before = document();
        QStringList texts;
        // The list is filled when the box appears during the click, so it must live until then. It
        // also shows that exactly one question was asked.
        AnswerMessageBox(QMessageBox::Cancel, &texts);

        page->chkEnableShopcart->click();

        EXPECT_EQ(texts, QStringList{question});
        // The click has already cleared the box; Cancel must bring the tick back.
        EXPECT_TRUE(page->chkEnableShopcart->isChecked());
        EXPECT_EQ(document(), before);
        EXPECT_FALSE(site->Modified());
    }
    {
        // Opens a fresh site so that this half starts with both carts on, whatever the first half
        // did.
        open(sold);
        QStringList texts;
        AnswerMessageBox(QMessageBox::Ok, &texts);

        page->chkEnableShopcart->click();

        EXPECT_EQ(texts, QStringList{question});
        EXPECT_FALSE(topic("cat1")->UseCart());
        EXPECT_FALSE(topic("cat2")->UseCart());
        EXPECT_FALSE(page->chkEnableShopcart->isChecked());
        EXPECT_TRUE(page->lblShopcartActivationInfo->Text().contains(
            QLatin1String("at least one catalog with the shopping cart option enabled")));
    }
}

TEST_F(OrganizationInfoTest, AsADialogTheSwitchKeepsWhatTheUserTyped)
{
    open(PricedNoCart, OrderEmail, false);
    page->edtOrganizationName->setText(QStringLiteral("Quorel"));
    QueueModalAnswer([](QDialog &dialog) {
        dynamic_cast<TQxDialogActivateCatalogCart &>(dialog).btnOK->click();
    });

    page->chkEnableShopcart->click();

    // The cart is the site's at once; the typed name waits for OK.
    EXPECT_TRUE(topic("cat1")->UseCart());
    EXPECT_TRUE(page->chkEnableShopcart->isChecked());
    EXPECT_TRUE(page->lblShopcartActivationInfo->Text().contains(QLatin1String("orders@")));
    // The switch refreshes the box and the label, but must not reload the other fields, or the
    // typed name would be lost here.
    EXPECT_EQ(page->edtOrganizationName->text(), QStringLiteral("Quorel"));
    EXPECT_EQ(site->OrganizationName(), QStringLiteral("Your Company"));

    page->btnOK->click();
    EXPECT_EQ(site->OrganizationName(), QStringLiteral("Quorel"));
}

TEST_F(OrganizationInfoTest, WithoutAPricedTopicTickingOffersToCreateACatalogue)
{
    open(Topic(QStringLiteral("home"), QStringLiteral("page"), Named(QStringLiteral("Home"))));
    const QString before = document();
    // This question goes through the main form's messages rather than a message box, so its answer
    // is set there beforehand.
    main.messageAnswer = mrCancel;

    page->chkEnableShopcart->click();

    // Stops the test if nothing was asked, since taking the first entry of an empty list is not
    // allowed.
    ASSERT_EQ(main.messages.size(), 1);
    EXPECT_EQ(main.messages.first(),
              QStringLiteral("You do not have any catalog of products using prices on your "
                             "website.<br>Do you want to create a catalog of products to sell "
                             "online ?"));
    EXPECT_EQ(main.messageKinds, QList<int>{mtConfirmation});
    EXPECT_FALSE(page->chkEnableShopcart->isChecked());
    EXPECT_EQ(document(), before);
}

TEST_F(OrganizationInfoTest, TheCountrySummaryCountsTheCountriesSoldTo)
{
    struct Case
    {
        const char *list;
        const char *expected;
    };
    // The full stop is part of the expected text and separates singular from plural. In
    // "CA;MX;USAK;USCA" the first two entries count one each and the two US states count together,
    // giving 3. An empty list still reads as one country.
    const Case cases[] = {
        {"FR;DE;IT", "<b>3</b> countries."},
        {"FR", "<b>1</b> country."},
        {"", "<b>1</b> country."},
        // A country sold to in some of its states is one country, not one per state.
        {"CA;MX;USAK;USCA", "<b>3</b> countries."},
        {"USAK;USCA", "<b>1</b> country."},
    };
    for (const Case &c : cases) {
        open(QString(), QStringLiteral("<countries><list>%1</list><store_cnt>US</store_cnt>"
                                       "<store_sta>CA</store_sta></countries>")
                            .arg(QLatin1String(c.list)));
        const QString summary = page->lylCountry->Text();
        EXPECT_TRUE(summary.contains(QLatin1String(c.expected)))
            << c.list << ": " << summary.toStdString();
        EXPECT_TRUE(summary.contains(QLatin1String("<b>United States of America (California)</b>")))
            << summary.toStdString();
        // Together with the next check this shows that the whole summary is a single link, not
        // just a word in it.
        EXPECT_TRUE(summary.startsWith(QLatin1String("<a:"))) << summary.toStdString();
        EXPECT_TRUE(summary.endsWith(QLatin1String("</a>"))) << summary.toStdString();
    }
}

TEST_F(OrganizationInfoTest, TheActivationTextNamesTheOrderEmail)
{
    struct Case
    {
        const char *stored;
        const char *shown;
    };
    // The left column is XML text, the right one label markup. In the last case the parser turns
    // the stored entities into real angle brackets, and the page has to escape them again for the
    // label.
    const Case cases[] = {
        {"", "<a:orderform>not defined yet</a>"},
        {"orders@example.com", "<a:orderform>orders@example.com</a>"},
        // The site's text cannot add markup of its own to the label.
        {"a&lt;fc:red&gt;b@example.com", "<a:orderform>a&lt;fc:red&gt;b@example.com</a>"},
    };
    for (const Case &c : cases) {
        // The catalogue needs its cart on; otherwise the label would show the hint about enabling
        // a catalogue instead of the address.
        open(Topic(QStringLiteral("cat"), QStringLiteral("catalogue"), CartOn),
             QStringLiteral("<order><email>%1</email></order>").arg(QLatin1String(c.stored)));
        EXPECT_TRUE(page->lblShopcartActivationInfo->Text().contains(QLatin1String(c.shown)))
            << page->lblShopcartActivationInfo->Text().toStdString();
    }
}

TEST_F(OrganizationInfoTest, TheMainPageListShowsNamesWithTheirDifferingTitles)
{
    struct Case
    {
        const char *title;
        const char *shown;
    };
    // The first title differs from the name "Shop" only in case and is therefore not repeated in
    // brackets. An empty title adds no brackets either.
    const Case cases[] = {
        {"shop", "Shop"},
        {"Our products", "Shop (Our products)"},
        {"", "Shop"},
    };
    for (const Case &c : cases) {
        open(Topic(QStringLiteral("home"), QStringLiteral("page"), Named(QStringLiteral("Home"))) +
             Topic(QStringLiteral("cat"), QStringLiteral("catalogue"),
                   Named(QStringLiteral("Shop"), QLatin1String(c.title)) + CartOn));
        // Index 0 is the home page, which is offered as well, so the catalogue under test is at
        // index 1.
        ASSERT_EQ(page->cbxEShopMainPage->count(), 2);
        EXPECT_EQ(page->cbxEShopMainPage->itemText(1), QLatin1String(c.shown)) << c.title;
    }
}

TEST_F(OrganizationInfoTest, AStoredMainPageThatNamesNoTopicGivesWayToTheSellingCatalogue)
{
    open(Topic(QStringLiteral("home"), QStringLiteral("page"), Named(QStringLiteral("Home"))) +
             Topic(QStringLiteral("other"), QStringLiteral("catalogue"),
                   Named(QStringLiteral("Other")) + Priced) +
             Topic(QStringLiteral("cat"), QStringLiteral("catalogue"),
                   Named(QStringLiteral("Shop")) + CartOn),
         QStringLiteral("<main_eshop_uid>gone</main_eshop_uid>"));
    // The uid "gone" matches no topic. The selection falls on the catalogue with its cart on,
    // passing over the home page and the catalogue that only has prices, though both come earlier.
    EXPECT_EQ(page->cbxEShopMainPage->currentText(), QStringLiteral("Shop"));
    EXPECT_FALSE(site->Modified());

    // The first change of any field writes the whole page.
    QTest::keyClicks(page->edtOrganizationName, QStringLiteral("!"));

    EXPECT_EQ(site->OrganizationName(), QStringLiteral("Your Company!"));
    // The fallback was only displayed until now; typing in another field stores it too.
    EXPECT_EQ(site->MerchantEShopUID(), QStringLiteral("cat"));
    EXPECT_TRUE(site->Modified());

    page->cbxEShopMainPage->setCurrentIndex(0);
    EXPECT_EQ(site->MerchantEShopUID(), QStringLiteral("home"));
}

TEST_F(OrganizationInfoTest, AClickOnTheCountrySummaryStoresTheChoiceAndThePage)
{
    // Must be registered before the click and stays so until the end of the test body, when its
    // destructor puts the earlier dialogs back.
    FakeShopDialogs dialogs;
    // As a dialog the page writes nothing before OK, but the country choice is written at once,
    // and the page with it.
    open(QString(),
         QStringLiteral("<countries><list>FR;BE</list><store_cnt>FR</store_cnt></countries>"),
         false);
    // The click below is aimed by the label's size, so the page is shown first to have it laid
    // out.
    page->show();
    page->edtOrganizationName->setText(QStringLiteral("Quorel"));
    EXPECT_FALSE(site->Modified());

    QTest::mouseClick(page->lylCountry, Qt::LeftButton, {},
                      QPoint(page->lylCountry->width() - 2, page->lylCountry->height() / 2));

    // The filter and caption come first, then the store country, the empty state and the country
    // list exactly as the site stores them.
    EXPECT_EQ(dialogs.asked,
              (QStringList{QStringLiteral("*"),
                           QStringLiteral("Select the countries where you want to sell & deliver "
                                          "your products"),
                           QStringLiteral("FR"), QString(), QStringLiteral("FR;BE")}));
    EXPECT_FALSE(dialogs.noSelectionAllowed);
    EXPECT_EQ(dialogs.owner, page.get());
    EXPECT_EQ(site->SC_StoreCnt(), QStringLiteral("DE"));
    EXPECT_EQ(site->SC_StoreSta(), QString());
    EXPECT_EQ(site->SC_CountryList(), QStringLiteral("DE;AT;CH"));
    EXPECT_TRUE(page->lylCountry->Text().contains(QLatin1String("<b>Germany</b>")));
    EXPECT_TRUE(page->lylCountry->Text().contains(QLatin1String("<b>3</b> countries")));
    EXPECT_EQ(site->OrganizationName(), QStringLiteral("Quorel"));

    // Cancelled, the choice changes nothing.
    dialogs.ok = false;
    // The first choice marked the site as modified. Clearing the mark lets the last check see
    // whether the cancelled choice sets it again.
    site->SetModified(false);
    QTest::mouseClick(page->lylCountry, Qt::LeftButton);
    // Ten entries are two calls of five, so the second click did open the dialog and was not
    // simply ignored.
    EXPECT_EQ(dialogs.asked.size(), 10);
    EXPECT_EQ(site->SC_CountryList(), QStringLiteral("DE;AT;CH"));
    EXPECT_FALSE(site->Modified());
}

TEST_F(OrganizationInfoTest, WithoutTheShopDialogsTheCountryClickTellsTheUser)
{
    open(QString(), QStringLiteral("<countries><list>FR</list></countries>"));
    TQxShopDialogs *registered = ShopDialogs();
    RegisterShopDialogs(nullptr);
    QStringList texts;
    AnswerMessageBox(QMessageBox::Ok, &texts);

    // Calls the handler directly, so the page need not be shown for a mouse click.
    page->lylCountryClick();

    // Puts the saved dialogs back before the checks, so that later tests do not run without them.
    RegisterShopDialogs(registered);
    EXPECT_EQ(texts, QStringList{QStringLiteral("The settings of the shop are not available.")});
    EXPECT_FALSE(site->Modified());
}

// The page in the shop step of the main window: the step's strip follows the switch.
class OrganizationInfoStepTest : public ShopStepTest
{
protected:
    void SetUp() override
    {
        // The site has to be open before the step starts on it. A fatal failure while starting
        // ends SetUp, and the test body is then skipped.
        ShopStepTest::SetUp();
        openSite(QStringLiteral("<general><lcid>1033</lcid></general><topics>") + PricedNoCart +
                 QStringLiteral("</topics>"));
        ASSERT_NO_FATAL_FAILURE(startShopStep());
    }
};

TEST_F(OrganizationInfoStepTest, TheStripGoesOnceACatalogueSellsWithTheCart)
{
    form->GotoFrame(30, 11);
    // Lets pending events run after the frame change, before the sheet and its page are looked up.
    QCoreApplication::processEvents();
    // The cast yields null if the sheet is missing its page or holds another type, so the check
    // below must come before the first use.
    auto *store =
        qobject_cast<TQxDialogOrganizationInfo *>(frame->PageOfSheet(QStringLiteral("tabStore")));
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(frame->tabECommerce->currentWidget()->objectName(), QStringLiteral("tabStore"));
    EXPECT_FALSE(store->chkEnableShopcart->isChecked());
    // A widget counts as visible only while its parents are too, so this also needs the step
    // itself to be on screen.
    EXPECT_TRUE(frame->pnlInfoCartDisabled->isVisible());

    QueueModalAnswer([](QDialog &dialog) {
        dynamic_cast<TQxDialogActivateCatalogCart &>(dialog).btnOK->click();
    });
    store->chkEnableShopcart->click();

    EXPECT_TRUE(store->chkEnableShopcart->isChecked());
    // No events are processed after the click, so the strip has to be hidden within the click
    // itself.
    EXPECT_FALSE(frame->pnlInfoCartDisabled->isVisible());

    // The order e-mail is set on the order form page.
    emit store->lblShopcartActivationInfo->linkActivated(QStringLiteral("orderform"));
    EXPECT_EQ(frame->tabECommerce->currentWidget()->objectName(), QStringLiteral("tabOrderform"));
}

} // namespace fqxDialogOrganizationInfo_test
