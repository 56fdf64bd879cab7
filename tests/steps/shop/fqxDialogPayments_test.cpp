#include "steps/shop/fqxDialogPayments.h"

#include "SharedUni/sNKXML.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/uqxMainServicesUI.h"
#include "generator/uqxGenerator.h"
#include "model/uqxDirectories.h"
#include "model/uqxPayment.h"
#include "model/uqxSite.h"
#include "steps/shop/fqxDialogAddPayment.h"
#include "steps/shop/uqxPaymentFieldControls.h"

#include "support/FakeShopDialogs.h"
#include "support/FileBytes.h"
#include "support/SiteFixture.h"
#include "support/TestPaths.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <memory>
#include <optional>

namespace fqxDialogPayments_test {

using namespace Qt::StringLiterals;

namespace {

void Answer(QString &text, QMessageBox::StandardButton button)
{
    QueueModalAnswer([&text, button](QDialog &dialog) {
        auto &box = static_cast<QMessageBox &>(dialog);
        text = box.text();
        box.button(button)->click();
    });
}

QString Topic(const QString &uid, const QString &name, const QString &title = {})
{
    return u"<topic uid=\""_s + uid + u"\" type=\"page\"><general><name>"_s + name +
           u"</name><title>"_s + title + u"</title></general></topic>"_s;
}

// Runs a checker on a script; false when it is not installed.
bool Check(const QString &program, const QStringList &arguments, QByteArray &errors)
{
    if (QStandardPaths::findExecutable(program).isEmpty())
        return false;
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    process.waitForFinished(120000);
    errors = process.readAll();
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0) << errors.toStdString();
    return true;
}

class PaymentsPageTest : public SiteTest
{
protected:
    void SetUp() override
    {
        SiteTest::SetUp();
        // The program's presets and scripts in a data folder of the test, with one icon.
        main.dataDir = filePath(u"data/"_s);
        const QString source = TestSourceDir() + u"/../data/templates/shopcart/"_s;
        QDir().mkpath(templates());
        for (const QString &name : QDir(source).entryList(QDir::Files))
            QFile::copy(source + name, templates() + name);
        for (const char *mode : {"cash", "check", "wiretransfer"})
            QFile::copy(source + u"pm.offline.js"_s,
                        templates() + u"pm.%1.js"_s.arg(QLatin1String(mode)));
        QImage icon(16, 16, QImage::Format_ARGB32);
        icon.fill(Qt::blue);
        icon.save(templates() + u"icon.pm.cash.png"_s);
    }
    void TearDown() override
    {
        page.reset();
        main.FCurrentSite = nullptr;
        site.reset();
        ClearModalAnswers();
        SiteTest::TearDown();
    }
    QString templates() const { return main.dataDir + u"templates/shopcart/"_s; }
    QString preset(const QString &name) const
    {
        return templates() + u"pm."_s + name + u"-en.xml"_s;
    }
    // The payment element of a preset as the site keeps it.
    QString stored(const QString &name) const
    {
        const QString text = TQxPayment(preset(name)).Generate();
        const qsizetype start = text.indexOf(u"<payment>"_s);
        return text.mid(start, text.indexOf(u"</payment>"_s) + 10 - start);
    }
    void open(const QString &payments, const QString &more = {}, const QString &topics = {},
              bool docked = true)
    {
        page.reset();
        main.FCurrentSite = nullptr;
        site.reset();
        site = openSite(
            u"<general><lcid>1033</lcid></general>"_s + more + u"<topics>"_s + topics +
            u"</topics><shopcart><countries><list>FR;DE;BE</list></countries>"
            "<order><email>shop@example.com</email></order>"_s +
            (payments.isNull() ? QString() : u"<payments>"_s + payments + u"</payments>"_s) +
            u"</shopcart>"_s);
        site->FDirOutput = filePath(u"out/"_s);
        main.FCurrentSite = site.get();
        page = std::make_unique<TQxDialogPayments>(nullptr, docked);
        page->FChoosePreset = [this](QWidget *, const QString &used) {
            usedCallbacks << used;
            return nextPreset;
        };
        page->resize(1000, 700);
        page->show();
        if (docked)
            page->LoadContent();
    }
    // The site's modes: their titles, in stored order.
    QStringList storedTitles() const
    {
        QStringList titles;
        for (TXMLTag *element : site->GetXmlPayments())
            titles << TQxPayment(element).Title();
        return titles;
    }
    QStringList pageTitles() const
    {
        QStringList titles;
        for (const TQxPayment *payment : page->Payments())
            titles << payment->Title();
        return titles;
    }
    void select(int row)
    {
        const QRect rect = page->lbxPayments->visualItemRect(page->lbxPayments->item(row));
        QTest::mouseClick(page->lbxPayments->viewport(), Qt::LeftButton, {}, rect.center());
    }
    void add(const QString &name)
    {
        nextPreset = preset(name);
        page->sbtAddPayment->click();
    }
    QString storedField(int mode, const QString &field) const
    {
        return TQxPayment(site->GetXmlPayments().value(mode))
            .GetFieldInfo(field, TQxPaymentFieldInfo::PAYMENT_FIELD_VALUE);
    }

    // A zone's countries are asked for without the empty choice.
    struct ZoneDialogs : FakeShopDialogs
    {
        ZoneDialogs()
        {
            answer = u"FR;BE"_s;
            requireSelection = true;
        }
    } dialogs;
    std::unique_ptr<TQxSite> site;
    std::unique_ptr<TQxDialogPayments> page;
    QString nextPreset;
    QStringList usedCallbacks;
};

} // namespace

// The field controls

TEST_F(PaymentsPageTest, FieldControls_CombosListsAndTopics)
{
    open({}, {}, Topic(u"t1"_s, u"Home"_s) + Topic(u"t2"_s, u"thanks"_s, u"Thank you"_s));
    QComboBox combo;
    FillComboWithFieldList(&combo, u"Euro^EUR|Dollar^USD"_s, u"USD"_s);
    EXPECT_EQ(combo.count(), 2);
    EXPECT_EQ(combo.currentText(), u"Euro"_s) << "the value is no label: the first item";
    FillComboWithFieldList(&combo, QString(), u"x"_s);
    EXPECT_EQ(combo.count(), 0);
    EXPECT_EQ(combo.currentIndex(), -1);

    QRadioButton first, second;
    FillRadioPairWithFieldList(&first, &second, u"Test^1|Live^0"_s, u"0"_s);
    EXPECT_EQ(first.text(), u"Test"_s);
    EXPECT_FALSE(first.isChecked());
    EXPECT_TRUE(second.isChecked());
    FillRadioPairWithFieldList(&first, &second, u"Test|Live"_s, u"0"_s);
    EXPECT_FALSE(first.isChecked() || second.isChecked());

    FillComboWithTopics(&combo, u"t2"_s);
    ASSERT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.itemText(2), u"thanks (Thank you)"_s);
    EXPECT_EQ(GetComboTopicUID(&combo), u"t2"_s);
    for (const QString &uid : {QString(), u"gone"_s}) {
        FillComboWithTopics(&combo, uid);
        EXPECT_EQ(combo.currentIndex(), 0);
        EXPECT_EQ(GetComboTopicUID(&combo), QString());
    }

    TQxPayment mode(
        u"<payment><fields><field name=\"paymode\"><var_multisel_sep>;</var_multisel_sep>"
        "<value>VI;AX</value></field></fields></payment>"_s);
    QListWidget list;
    FillListBoxWithLines(&list, u"Visa^VI;Mastercard^MC;Amex^AX"_s, u";"_s);
    FillListBoxWithFieldList(&list, mode, u"paymode"_s);
    EXPECT_EQ(list.selectionMode(), QAbstractItemView::MultiSelection);
    ASSERT_EQ(list.count(), 3);
    EXPECT_TRUE(list.item(0)->isSelected());
    EXPECT_FALSE(list.item(1)->isSelected());
    EXPECT_TRUE(list.item(2)->isSelected());
}

// The list

TEST_F(PaymentsPageTest, AddAndMove_TheSiteKeepsThePageOrder)
{
    open(QString());
    EXPECT_FALSE(page->PageControlPaymentInfo->isVisible());
    add(u"cash"_s);
    add(u"paypal"_s);
    add(u"check"_s);
    const QStringList added = pageTitles();
    ASSERT_EQ(added.size(), 3);
    EXPECT_EQ(storedTitles(), added);
    EXPECT_EQ(page->lbxPayments->currentRow(), 2);
    // Only the online modes' callbacks, each between blanks.
    EXPECT_EQ(usedCallbacks.last(), u" sc_paypal "_s);
    EXPECT_EQ(usedCallbacks.first(), QString());

    select(0);
    page->sbtMovePaymentDown->click();
    EXPECT_EQ(page->lbxPayments->currentRow(), 1);
    EXPECT_EQ(storedTitles(), QStringList({added[1], added[0], added[2]}));
    select(2);
    page->sbtMovePaymentUp->click();
    EXPECT_EQ(storedTitles(), QStringList({added[1], added[2], added[0]}));
    EXPECT_EQ(storedTitles(), pageTitles());

    // At the ends nothing moves and nothing is written.
    site->DeleteXmlPayments();
    select(0);
    page->sbtMovePaymentUp->click();
    select(2);
    page->sbtMovePaymentDown->click();
    EXPECT_TRUE(site->GetXmlPayments().isEmpty());
}

TEST_F(PaymentsPageTest, TheAddButtonAddsThePresetChosenInTheAddDialog)
{
    open(QString());
    // The page as the shop step makes it: its add button asks the add dialog.
    page = std::make_unique<TQxDialogPayments>(nullptr, true);
    page->show();
    page->LoadContent();
    QString offered;
    QueueModalAnswer([&offered](QDialog &dialog) {
        auto &add = dynamic_cast<TQxDialogAddPayment &>(dialog);
        offered = add.lbPaymentTemplates->currentItem()
                      ? add.lbPaymentTemplates->currentItem()->text()
                      : QString();
        add.btnOK->click();
    });
    page->sbtAddPayment->click();
    EXPECT_EQ(offered, u"pm.paypal-en.xml"_s) << "the dialog opens on the online presets";
    EXPECT_EQ(storedTitles(), QStringList{TQxPayment(preset(u"paypal"_s)).Title()});

    // Cancel adds nothing.
    QueueModalAnswer([](QDialog &dialog) { dialog.reject(); });
    page->sbtAddPayment->click();
    EXPECT_EQ(storedTitles().size(), 1);
}

TEST_F(PaymentsPageTest, LastEnabledModeOff_StoresThePaymentStepOffAndTheNextLoadDisablesThePage)
{
    open(stored(u"cash"_s));
    ASSERT_TRUE(page->chkShopcartPayModeEnabled->isChecked());
    page->chkPaymentEnabled->click();
    EXPECT_FALSE(site->ShopcartPayModeEnabled());
    EXPECT_TRUE(page->chkShopcartPayModeEnabled->isChecked());
    EXPECT_FALSE(TQxPayment(site->GetXmlPayments().value(0)).Enabled());

    page->LoadContent();
    EXPECT_FALSE(page->chkShopcartPayModeEnabled->isChecked());
    EXPECT_TRUE(page->chkShopcartPayModeEnabled->isEnabled());
    EXPECT_FALSE(page->lbxPayments->isEnabled());
    EXPECT_FALSE(page->sbtAddPayment->isEnabled());
}

TEST_F(PaymentsPageTest, DeletingTheOnlyMode_HidesTheEditorAndEmptiesTheSiteList)
{
    open(stored(u"cash"_s));
    ASSERT_TRUE(page->PageControlPaymentInfo->isVisible());
    QString question;
    Answer(question, QMessageBox::No);
    page->sbtDeletePayment->click();
    EXPECT_EQ(site->GetXmlPayments().size(), 1);
    Answer(question, QMessageBox::Yes);
    page->sbtDeletePayment->click();
    EXPECT_EQ(question,
              u"The selected payment is about to be deleted. Do you want to continue ?"_s);
    EXPECT_FALSE(page->PageControlPaymentInfo->isVisible());
    EXPECT_EQ(page->CurrentPayment(), nullptr);
    EXPECT_EQ(site->FXMLData->FindTag(u"site.shopcart.payments.payment"_s), nullptr);
    EXPECT_FALSE(site->ShopcartPayModeEnabled());
}

TEST_F(PaymentsPageTest, PayPalWithoutAccount_TakesTheOrderAddressWithTheNextChange)
{
    open(stored(u"paypal"_s) + stored(u"cash"_s));
    EXPECT_EQ(page->edtMerchantId[0]->text(), u"shop@example.com"_s);
    EXPECT_EQ(storedField(0, u"merchant_1"_s), QString()) << "loading writes nothing";
    select(1);
    page->edtPaymentTitle->setText(u"Cash on delivery"_s);
    EXPECT_EQ(storedField(0, u"merchant_1"_s), u"shop@example.com"_s);
    EXPECT_EQ(storedTitles().value(1), u"Cash on delivery"_s);
}

TEST_F(PaymentsPageTest, ShowingAgain_KeepsTheRowTabAndIconList)
{
    open(stored(u"cash"_s) + stored(u"check"_s) + stored(u"wiretransfer"_s));
    const QStringList icons = page->IconNames();
    EXPECT_EQ(icons, QStringList({QString(), u"icon.pm.cash.png"_s}));
    select(1);
    page->PageControlPaymentInfo->setCurrentWidget(page->tabCharges);
    select(2);
    EXPECT_EQ(page->PageControlPaymentInfo->currentWidget(), page->tabCharges)
        << "the tab stays when the next mode has it";
    page->LoadContent();
    page->LoadContent();
    EXPECT_EQ(page->lbxPayments->currentRow(), 2);
    EXPECT_EQ(page->IconNames(), icons);
    // Fewer modes now: the last row.
    site->DeleteXmlPayments();
    site->AddXmlPayment(stored(u"cash"_s));
    page->LoadContent();
    EXPECT_EQ(page->lbxPayments->currentRow(), 0);
}

TEST_F(PaymentsPageTest, AsADialog_OnlyOKWrites)
{
    open(stored(u"cash"_s), {}, {}, false);
    page->edtPaymentTitle->setText(u"Cash at the shop"_s);
    EXPECT_EQ(storedTitles(), QStringList({u"Cash"_s}));
    page->btnCancel->click();
    EXPECT_EQ(storedTitles(), QStringList({u"Cash"_s}));

    open(stored(u"cash"_s), {}, {}, false);
    page->edtPaymentTitle->setText(u"Cash at the shop"_s);
    page->btnOK->click();
    EXPECT_EQ(storedTitles(), QStringList({u"Cash at the shop"_s}));
}

// The editor

TEST_F(PaymentsPageTest, RebatesOn_PayPalCartUploadIsGreyAndWritesNothing)
{
    open(stored(u"paypal"_s), {}, {}, true);
    site->FXMLData->WriteBool(u"site.shopcart.rebates.enabled"_s, true);
    page->LoadContent();
    page->PageControlPaymentInfo->setCurrentWidget(page->tabDetails);
    EXPECT_TRUE(page->chkUploadSC->isVisible());
    EXPECT_FALSE(page->chkUploadSC->isEnabled());
    EXPECT_EQ(page->chkUploadSC->checkState(), Qt::PartiallyChecked);
    EXPECT_TRUE(page->lblUploadSCNotice->isVisible());
    // Switching the payment step off and on again leaves the box disabled.
    page->chkShopcartPayModeEnabled->click();
    page->chkShopcartPayModeEnabled->click();
    EXPECT_FALSE(page->chkUploadSC->isEnabled());
    QTest::mouseClick(page->chkUploadSC, Qt::LeftButton);
    page->chkUploadSC->click();
    EXPECT_EQ(page->chkUploadSC->checkState(), Qt::PartiallyChecked);
    // A change elsewhere saves the mode: its value is still the one it had.
    page->edtPaymentTitle->setText(u"PayPal!"_s);
    EXPECT_EQ(storedField(0, u"upload_sc"_s), u"1"_s);
}

TEST_F(PaymentsPageTest, Charges_LoadEditAndDeleteZones)
{
    QString paypal = stored(u"cash"_s);
    paypal.replace(u"<zones/>"_s, u"<zones>:0</zones>"_s)
        .replace(u"<zones></zones>"_s, u"<zones>:0</zones>"_s);
    open(paypal);
    EXPECT_EQ(page->vleZones->rowCount(), 0);
    EXPECT_EQ(page->edtOtherZones->text(), QString());

    // Typing in a grid without zones asks for the zone first.
    page->vleZones->setFocus();
    QTest::keyClick(page->vleZones, Qt::Key_5);
    EXPECT_EQ(dialogs.asked.value(0), u";FR;DE;BE;"_s);
    EXPECT_EQ(dialogs.asked.value(2), QString()) << "nothing ticked for a new zone";
    ASSERT_EQ(page->vleZones->rowCount(), 1);
    page->vleZones->item(0, 1)->setText(u"5"_s);
    page->edtOtherZones->setText(u"2%"_s);
    const auto zones = [this] { return TQxPayment(site->GetXmlPayments().value(0)).Zones(); };
    EXPECT_EQ(zones(), u"FR,BE:5/*:2%"_s);

    // The other zones' edit refuses a second "%" and letters.
    page->edtOtherZones->setFocus();
    QTest::keyClicks(page->edtOtherZones, u"%x1"_s);
    EXPECT_EQ(page->edtOtherZones->text(), u"2%1"_s);

    page->vleZones->item(0, 1)->setText(u"abc"_s);
    EXPECT_EQ(zones(), u"FR,BE:0"_s) << "2%1 is no number: left out";
    EXPECT_EQ(page->edtOtherZones->text(), u"2%1"_s);
    EXPECT_EQ(page->vleZones->item(0, 1)->text(), u"0"_s);

    dialogs.answer = u"DE"_s;
    page->vleZones->setCurrentCell(0, 0);
    page->sbtEditZone->click();
    EXPECT_EQ(dialogs.asked.value(5), u"FR;BE"_s) << "the row's countries are ticked";
    EXPECT_EQ(zones(), u"DE:0"_s);

    page->edtOtherZones->clear();
    QString question;
    Answer(question, QMessageBox::Yes);
    page->sbtDeleteZone->click();
    EXPECT_EQ(question, u"Delete zone \"DE\" ?"_s);
    EXPECT_EQ(page->vleZones->rowCount(), 0);
    EXPECT_EQ(zones(), QString());
}

TEST_F(PaymentsPageTest, NotificationAddress_NoticeSafeNameSchemeAndStripe)
{
    QString bank = stored(u"paypal"_s);
    bank.replace(u"<name>PayPal</name>"_s, u"<name>Bank</name>"_s);
    open(bank);
    EXPECT_TRUE(page->pnlCGI2->isVisibleTo(page->tabMerchant));
    EXPECT_EQ(page->edtCGI2Url->text(),
              u"Not defined yet (you need to publish your website first)"_s);

    open(bank, u"<host><remote_site>www.shop.com</remote_site></host>"_s);
    EXPECT_EQ(page->edtCGI2Url->text(), u"http://www.shop.com/_iserv/qxsc/pm.paypal.ipn.php"_s)
        << "the preset's name is the one the build writes";
    page->edtCGI2Filename->setText(u"../../x.php"_s);
    EXPECT_EQ(page->edtCGI2Url->text(), u"http://www.shop.com/_iserv/qxsc/x.php"_s);
    const TQxPayment saved(site->GetXmlPayments().value(0));
    const TXMLTag *cgi2 = saved.GetScript(u"cgi2"_s);
    ASSERT_NE(cgi2, nullptr);
    EXPECT_EQ(cgi2->ReadString(u"value"_s), u"x.php"_s);
    page->edtCGI2Filename->clear();
    EXPECT_EQ(page->edtCGI2Url->text(), u"None"_s);

    open(bank,
         u"<host><remote_site>www.shop.com</remote_site><ssl_enabled>1</ssl_enabled></host>"_s);
    EXPECT_TRUE(page->edtCGI2Url->text().startsWith(u"https://"_s));
    open(stored(u"paypal"_s), u"<host><remote_site>www.shop.com</remote_site></host>"_s);
    EXPECT_TRUE(page->edtCGI2Url->text().startsWith(u"https://"_s));

    bank.replace(u"<value>PayPal</value>"_s, u"<value>Stripe Checkout</value>"_s);
    open(bank, u"<host><remote_site>www.shop.com</remote_site></host>"_s);
    EXPECT_FALSE(page->edtCGI2Url->isVisibleTo(page->tabMerchant));
    EXPECT_EQ(page->lblCGI2Text->text(), QString());
}

TEST_F(PaymentsPageTest, HourOffset_ShownWithSignStoredWithout)
{
    QString mode = stored(u"paypal"_s);
    mode.replace(u"<timeoffset>0</timeoffset>"_s, u"<timeoffset>3</timeoffset>"_s);
    open(mode);
    ASSERT_TRUE(page->pnlDateTime->isVisibleTo(page->tabMode));
    EXPECT_EQ(page->cbxHour->currentText(), u"+3"_s);
    const auto offset = [this] { return TQxPayment(site->GetXmlPayments().value(0)).TimeOffset(); };
    for (const QString &hour : {u"+3"_s, u"-5"_s, u"0"_s}) {
        page->cbxHour->setCurrentIndex(page->cbxHour->findText(hour));
        emit page->cbxHour->activated(page->cbxHour->currentIndex());
        EXPECT_EQ(offset(), QString(hour).remove(u'+'));
    }
    page->rbtUTC->click();
    EXPECT_FALSE(TQxPayment(site->GetXmlPayments().value(0)).UseServerTime());
}

TEST_F(PaymentsPageTest, PayPalPanels_FollowTheCheckoutButtonsBox)
{
    open(stored(u"paypal"_s) + stored(u"cash"_s));
    EXPECT_TRUE(page->pnlPayPalButton->isVisibleTo(page->tabButton));
    EXPECT_FALSE(page->pnlCGI2->isVisibleTo(page->tabMerchant));
    EXPECT_EQ(page->lblButtonText->text(), u"Predefined button styles"_s);
    page->PageControlPaymentInfo->setCurrentWidget(page->tabDetails);
    page->chkUploadVersion->click();
    EXPECT_FALSE(page->pnlPayPalButton->isVisibleTo(page->tabButton));
    EXPECT_TRUE(page->pnlCGI2->isVisibleTo(page->tabMerchant));
    EXPECT_EQ(storedField(0, u"upload_version"_s), u"0"_s);

    page->cbxPayPalBtnColor->setCurrentIndex(page->cbxPayPalBtnColor->findText(u"black"_s));
    EXPECT_EQ(storedField(0, u"btn_pp_color"_s), u"black"_s);
    // An offline mode has neither the provider's tabs nor its panels.
    select(1);
    const QTabWidget *tabs = page->PageControlPaymentInfo;
    EXPECT_FALSE(tabs->isTabVisible(tabs->indexOf(page->tabDetails)));
    EXPECT_FALSE(tabs->isTabVisible(tabs->indexOf(page->tabMerchant)));
    EXPECT_EQ(tabs->currentWidget(), page->tabPresentation);
}

TEST_F(PaymentsPageTest, ReturnPageAndUserScript_WriteTheirValues)
{
    open(stored(u"paypal"_s) + stored(u"custpayscript"_s), {},
         Topic(u"t1"_s, u"Home"_s) + Topic(u"t2"_s, u"Thanks"_s));
    const QTabWidget *tabs = page->PageControlPaymentInfo;
    ASSERT_TRUE(tabs->isTabVisible(tabs->indexOf(page->tabReturn)));
    page->cbxUrl[0]->setCurrentIndex(2);
    EXPECT_EQ(storedField(0, u"url_1"_s), u"t2"_s);
    page->cbxUrl[0]->setCurrentIndex(0);
    EXPECT_EQ(storedField(0, u"url_1"_s), QString());

    select(1);
    EXPECT_TRUE(tabs->isTabVisible(tabs->indexOf(page->tabScript)));
    EXPECT_FALSE(tabs->isTabVisible(tabs->indexOf(page->tabReturn)));
    QPlainTextEdit *editor = page->FSynEdit ? page->FSynEdit : page->memUserScript;
    editor->setPlainText(u"<form id=\"pay\"></form>"_s);
    EXPECT_EQ(TQxPayment(site->GetXmlPayments().value(1)).UserScriptCode(),
              u"<form id=\"pay\"></form>"_s);
}

// Pictures

TEST_F(PaymentsPageTest, Icons_UserPicturesGoToTheUserTemplatesAndBadOnesAreRefused)
{
    open(stored(u"cash"_s));
    const QString bad = filePath(u"bad.png"_s);
    WriteBytes(bad, "not a picture");
    QString warning;
    Answer(warning, QMessageBox::Ok);
    EXPECT_FALSE(page->AddPaymentIcon(bad));
    EXPECT_EQ(warning, u"Your picture file is not recognized"_s);
    EXPECT_EQ(storedField(0, u"payment_icon"_s), u"icon.pm.cash.png"_s)
        << "the mode keeps its icon";

    const QString good = filePath(u"mine.jpg"_s);
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(good, "JPG"));
    ASSERT_TRUE(page->AddPaymentIcon(good));
    const QString name = u"icon.pm._mine.png"_s;
    EXPECT_FALSE(QImage(UserTemplatesFolder(u"shopcart"_s) + name).isNull());
    EXPECT_FALSE(QFileInfo::exists(templates() + name)) << "the program folder stays as it is";
    EXPECT_TRUE(QFileInfo::exists(site->FDirData + u"_imgcart/"_s + name));
    EXPECT_TRUE(page->IconNames().contains(name));
    EXPECT_EQ(page->cbxPaymentIcon->currentData().toString(), name);
    EXPECT_EQ(storedField(0, u"payment_icon"_s), name);
}

TEST_F(PaymentsPageTest, ButtonPictures_StayApartAfterMovesAndDeletes)
{
    QString mode = stored(u"cash"_s);
    mode.replace(u"<fields>"_s, u"<fields><field name=\"button_image\"><value></value></field>"_s);
    open(mode + mode);
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(Qt::green);
    ASSERT_TRUE(image.save(filePath(u"a.PNG"_s)));
    ASSERT_TRUE(image.save(filePath(u"b.jpg"_s)));
    select(0);
    page->SetButtonImage(filePath(u"a.PNG"_s));
    select(1);
    page->SetButtonImage(filePath(u"b.jpg"_s));
    const QString first = storedField(0, u"button_image"_s);
    const QString second = storedField(1, u"button_image"_s);
    EXPECT_TRUE(first.startsWith(u"payment-"_s) && first.endsWith(u"-btn.png"_s))
        << first.toStdString();
    EXPECT_NE(first, second);

    // Moved, the second mode's new picture replaces its own file only.
    page->sbtMovePaymentUpClick();
    page->SetButtonImage(filePath(u"a.PNG"_s));
    EXPECT_TRUE(QFileInfo::exists(site->FDirPayments + first));
    EXPECT_TRUE(QFileInfo::exists(site->FDirPayments + storedField(0, u"button_image"_s)));
    EXPECT_NE(storedField(0, u"button_image"_s), first);
    EXPECT_FALSE(QFileInfo::exists(site->FDirPayments + second)) << "its old picture is gone";
}

// The build

TEST_F(PaymentsPageTest, ModesEditedHere_GiveScriptsThatStillParse)
{
    open(QString(), u"<host><remote_site>www.shop.com</remote_site></host>"_s);
    WriteBytes(site->FDirData + u"private_key.pem"_s,
               "-----BEGIN PRIVATE KEY-----\r\nMIIBVQIBADANBgkq\r\n-----END PRIVATE KEY-----");
    WriteBytes(site->FDirData + u"public_key.pem"_s,
               "-----BEGIN PUBLIC KEY-----\r\nMFwwDQYJKoZIhvcN\r\n-----END PUBLIC KEY-----");
    add(u"paypal"_s);
    add(u"check"_s);
    select(0);
    const QString hostile = u"q\"d'a\\b${x}</script> '; system('x'); ?>"_s;
    page->edtMerchantId[0]->setText(hostile);
    page->edtPaymentTitle->setText(hostile);
    page->PageControlPaymentInfo->setCurrentWidget(page->tabDetails);
    page->chkUploadVersion->click();
    page->edtCGI2Filename->setText(u"../../ipn'; x.php"_s);
    page->sbtAddZoneClick();
    page->edtOtherZones->setText(u"1.5%"_s);
    select(1);
    page->edtPaymentTitle->setText(hostile);
    ASSERT_EQ(site->GetXmlPayments().size(), 2);

    const QString out = site->FDirOutput;
    QDir().mkpath(out + u"_qxsc"_s);
    QDir().mkpath(out + u"_iserv/qxsc"_s);
    {
        TQxGenerator gen(*site, u"publish"_s);
        for (TXMLTag *element : site->GetXmlPayments())
            TQxPayment(element).GeneratePaymentScripts();
    }
    EXPECT_TRUE(QFileInfo::exists(out + u"_iserv/qxsc/ipnx.php"_s));
    int checked = 0;
    QDirIterator it(out, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        SCOPED_TRACE(file.toStdString());
        QByteArray errors;
        if (file.endsWith(u".php"_s) && Check(u"php"_s, {u"-l"_s, file}, errors))
            ++checked;
        if (file.endsWith(u".js"_s) && Check(u"node"_s, {u"--check"_s, file}, errors))
            ++checked;
    }
    if (checked == 0)
        GTEST_SKIP() << "neither php nor node is installed";
}

} // namespace fqxDialogPayments_test
