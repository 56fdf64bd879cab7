/*
 * Drives the shipments page through its widgets and checks how what the user enters ends up in the
 * site's XML. A test opens a site from an XML text, builds the page on it and then compares up to
 * three places: the data of the tree nodes, the controls, and the stored shipments tag. Embedded
 * in the shop step, the page writes accepted changes at once; as a dialog it writes on OK. The
 * site has to be open before the page is built and has to outlive it. The last test reaches the
 * page through the main form's command instead of building it.
 */
#include "steps/shop/fqxDialogShipments.h"

#include "SharedUni/sNKXML.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxMainForm.h"
#include "app/uqxMainServicesUI.h"
#include "model/uqxDirectories.h"
#include "model/uqxShipments.h"
#include "model/uqxSite.h"
#include "steps/shop/fqxDialogMondialRelayOptions.h"
#include "steps/shop/fqxMainFrameBiz.h"

#include "support/FakeShopDialogs.h"
#include "support/FileBytes.h"
#include "support/MessageAnswers.h"
#include "support/ShopStepFixture.h"
#include "support/SiteFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStringList>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include <memory>

using namespace Qt::StringLiterals;

namespace fqxDialogShipments_test {

namespace {

// The order matters: the wizard's tax list shows VAT first, so ticking its item 0 must give t1.
const QString kTaxes = u"<taxes><tax><uid>t1</uid><name>VAT</name></tax>"
                       "<tax><uid>t2</uid><name>Eco</name></tax></taxes>"_s;

// A shipment, used, with two zones: one without rates, one with a quantity table only.
const QString kOneShipment =
    u"<shipments_used>1</shipments_used><shipments><shipment "
    u"used=\"yes\"><uid>Ab3dE</uid><name>Post</name><mode>order</mode>"
    "<shipping_zones>"
    "<shipping_zone used=\"no\"><zonename>Near</zonename><zones>FR;BE</zones><taxes>t2</taxes>"
    "</shipping_zone>"
    "<shipping_zone used=\"no\"><zonename></zonename><zones>DE;AT</zones>"
    "<ratesQ><values>0:4</values></ratesQ></shipping_zone>"
    "</shipping_zones></shipment></shipments>"_s;

} // namespace

class ShipmentsPageTest : public SiteTest
{
protected:
    void TearDown() override
    {
        // The page works on the site, so it is destroyed first.
        page.reset();
        site.reset();
        ClearModalAnswers();
        SiteTest::TearDown();
    }
    void open(const QString &shopcart)
    {
        // The country list given here is what the page later passes to the country selector as its
        // filter, in the form ";FR;BE;DE;AT;".
        site =
            openSite(u"<general><lcid>1033</lcid></general><shopcart>"
                     "<countries><list>FR;BE;DE;AT</list><store_cnt>FR</store_cnt></countries>"_s +
                     kTaxes + shopcart + u"</shopcart>"_s);
        // With true the page is embedded: it shows no OK button and is filled by LoadContent. With
        // false it is a dialog that is already filled after construction.
        page = std::make_unique<TQxDialogShipments>(nullptr, true);
        page->resize(1000, 700);
        // isVisible is true only for a widget whose parents are shown, so the tests need the page
        // on screen.
        page->show();
        page->LoadContent();
    }
    // Shipments are the top rows of the model and zones their children; without a zone index the
    // shipment itself is returned. The rows must exist, and the casts rely on the model holding
    // TQxShipmentItem nodes.
    TQxShipmentItem *node(int shipment, int zone = -1) const
    {
        auto *item = static_cast<TQxShipmentItem *>(page->FModel->item(shipment));
        return zone < 0 ? item : static_cast<TQxShipmentItem *>(item->child(zone));
    }
    // Toggles the node's box from the keyboard, as the user does.
    void toggle(TQxShipmentItem *item)
    {
        // Space acts on the current node, so the node is made current first.
        page->vstShipments->setCurrentIndex(item->index());
        QTest::keyClick(page->vstShipments, Qt::Key_Space);
    }
    // Looked up again on every call, so it reflects the latest save. It is null while the site has
    // no shipments tag.
    TXMLTag *stored() { return site->FXMLData->FindTag(u"site.shopcart.shipments"_s); }

    std::unique_ptr<TQxSite> site;
    std::unique_ptr<TQxDialogShipments> page;
};

TEST_F(ShipmentsPageTest, WithoutShipmentsThePageOpensOnTheWizardWithoutCancel)
{
    open(QString());
    EXPECT_EQ(page->PageControlShipments->currentWidget(), page->TabPredefinedShipments);
    // There is no shipment to go back to, so the wizard offers no way out.
    EXPECT_FALSE(page->btnCancelNewShipmentCreation->isVisible());
    EXPECT_FALSE(page->chkShopcartDelModeEnabled->isChecked());
    EXPECT_FALSE(page->FUpdating);
    // The program's presets are offered, the first one chosen.
    EXPECT_TRUE(page->rbtPredefinedShipment->isEnabled());
    EXPECT_TRUE(page->rbtPredefinedShipment->isChecked());
    EXPECT_GE(page->lbxPredefinedShipments->count(), 3);
    EXPECT_EQ(page->lbxPredefinedShipments->currentRow(), 0);
    // Loading writes nothing.
    EXPECT_EQ(stored(), nullptr);
    EXPECT_FALSE(site->Modified());
}

TEST_F(ShipmentsPageTest, UnderFrenchTheFrenchPickUpPresetIsListedAndAddsItsShipment)
{
    // The locale has to be set before the page loads, because the presets are listed for the
    // user's language at that moment.
    ScopedUserLocale french(u"fr_FR"_s);
    open(QString());
    QStringList files;
    // An item's text is file|icon|name, as in "pickup-fr.xml|icon.dm.relay.png|Point relais"; the
    // first section is the file.
    for (int i = 0; i < page->lbxPredefinedShipments->count(); ++i)
        files << page->lbxPredefinedShipments->item(i)->text().section(u'|', 0, 0);
    EXPECT_TRUE(files.contains(u"pickup-fr.xml"_s));
    EXPECT_FALSE(files.contains(u"pickup-en.xml"_s));
    const int row = int(files.indexOf(u"pickup-fr.xml"_s));
    EXPECT_EQ(page->lbxPredefinedShipments->item(row)->text(),
              u"pickup-fr.xml|icon.dm.relay.png|Point relais"_s);

    page->lbxPredefinedShipments->setCurrentRow(row);
    page->btnNextToNewShipment->click();

    EXPECT_EQ(page->PageControlShipments->currentWidget(), page->TabEditShipments);
    ASSERT_EQ(page->FModel->rowCount(), 1);
    EXPECT_EQ(node(0)->FData.sdName, u"Point relais"_s);
    // The added shipment gets a uid of its own instead of pick1, so adding a preset again does not
    // repeat a uid.
    EXPECT_NE(node(0)->FData.sdUID, u"pick1"_s);
    EXPECT_TRUE(page->chkShopcartDelModeEnabled->isChecked());
    EXPECT_TRUE(page->pnlMondialRelay->isVisible());
    // The two trailing spaces belong to the value: the code reaches the edit untrimmed.
    EXPECT_EQ(page->edtMRCode->text(), u"LLKSUU  "_s);
    ASSERT_NE(stored(), nullptr);
    EXPECT_TRUE(site->UseShipments());
}

TEST_F(ShipmentsPageTest, AZoneIsUsedOnlyOnceItHasPrices)
{
    open(kOneShipment);
    ASSERT_EQ(page->FModel->rowCount(), 1);
    EXPECT_EQ(node(0)->text(), u"Post"_s);
    // A zone without name is shown by its countries.
    EXPECT_EQ(node(0, 1)->data(Qt::DisplayRole).toString(), u"DE,AT"_s);
    // A used shipment without a used zone is drawn in red.
    EXPECT_EQ(node(0)->data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));

    QStringList messages;
    // The first zone has no rates, so ticking it brings a message, leaves the box empty and moves
    // to the prices tab, where the rates are to be entered. Nothing is saved.
    AnswerMessageBox(QMessageBox::Ok, &messages);
    toggle(node(0, 0));
    EXPECT_EQ(PendingModalAnswers(), 0);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(u"This shipping zone can not be activated"_s));
    EXPECT_FALSE(node(0, 0)->IsChecked());
    EXPECT_EQ(page->PageControlShipment->currentWidget(), page->tabShippingPrices);
    EXPECT_FALSE(site->Modified());

    // The second zone has the quantity rate 0:4, so it can be used at once.
    toggle(node(0, 1));
    EXPECT_TRUE(node(0, 1)->IsChecked());
    ASSERT_NE(stored(), nullptr);
    // Goes down with FindTags to reach zone 1, since a dotted path in FindTag leads to the first
    // zone.
    EXPECT_EQ(stored()
                  ->FindTags(u"shipment"_s)[0]
                  ->FindTags(u"shipping_zones"_s)[0]
                  ->FindTags(u"shipping_zone"_s)[1]
                  ->GetAttr(u"used"_s),
              u"yes"_s);
}

TEST_F(ShipmentsPageTest, TheMasterSwitchCountsOnlyShipmentsWithAUsedPricedZone)
{
    open(kOneShipment);
    ASSERT_TRUE(page->chkShopcartDelModeEnabled->isChecked());
    // Switching off and on makes the page work out and save the setting again. The box is ticked,
    // but both zones are unused, so the site does not use shipments.
    page->chkShopcartDelModeEnabled->click();
    page->chkShopcartDelModeEnabled->click();
    ASSERT_TRUE(page->chkShopcartDelModeEnabled->isChecked());
    EXPECT_FALSE(site->UseShipments());
    // The default is true, so false can only come from a stored value.
    EXPECT_FALSE(site->FXMLData->ReadBool(u"site.shopcart.shipments_used"_s, true));

    // Ticking a zone with prices is enough to turn shipments on for the site; the switch need not
    // be touched again.
    toggle(node(0, 1));
    EXPECT_TRUE(site->UseShipments());

    // Switched off, every control of the page but the switch is disabled.
    page->chkShopcartDelModeEnabled->click();
    EXPECT_FALSE(site->UseShipments());
    EXPECT_FALSE(page->vstShipments->isEnabled());
    EXPECT_TRUE(page->chkShopcartDelModeEnabled->isEnabled());
}

TEST_F(ShipmentsPageTest, TheRateTableIsEditedThroughItsControls)
{
    open(kOneShipment);
    TQxShipmentItem *zone = node(0, 0);
    page->vstShipments->setCurrentIndex(zone->index());
    ASSERT_EQ(page->PageControlShipment->currentWidget(), page->TabZone);
    // isVisibleTo asks whether the panel would show if its tab were shown, so the result does not
    // depend on the current tab.
    EXPECT_TRUE(page->pnlAddFirstLimit->isVisibleTo(page->tabShippingPrices));
    EXPECT_EQ(page->cbxShippingMethod->currentIndex(), int(rmWeight));
    page->cbxShippingMethod->setCurrentIndex(rmAmount);
    // setCurrentIndex does not emit activated as a user's choice does, so the handler is called
    // directly.
    page->cbxShippingMethodChange();

    QTest::keyClicks(page->edtInitShippingValue, u"7.90"_s);
    page->btnAddFirstLimit->click();
    // A rate is limit:price. The first price gets limit 0, and 7.90 is stored as 7.9. With a price
    // present the zone becomes used by itself.
    EXPECT_EQ(zone->FData.sdRates[rmAmount].values, u"0:7.9"_s);
    EXPECT_TRUE(zone->IsChecked());
    EXPECT_TRUE(page->pnlLimitsAndPrices->isVisibleTo(page->tabShippingPrices));

    // "+" in the row edits adds the row; a second "." is dropped.
    QTest::keyClicks(page->edtShippingLimit, u"5"_s);
    page->edtShippingValue->clear();
    // The second dot is dropped, leaving 4.50, which is stored as 4.5; the plus sign is not
    // entered but adds the row.
    QTest::keyClicks(page->edtShippingValue, u"4.5.0+"_s);
    // The list shows the rows by rising limit, while the stored text has the highest limit first,
    // separated by slashes.
    EXPECT_EQ(page->RateRows(), (QStringList{u"0:7.9"_s, u"5:4.5"_s}));
    EXPECT_EQ(zone->FData.sdRates[rmAmount].values, u"5:4.5/0:7.9"_s);
    const TXMLTag *rates = stored()->FindTag(u"shipment.shipping_zones.shipping_zone.ratesA"_s);
    ASSERT_NE(rates, nullptr);
    EXPECT_EQ(rates->ReadString(u"values"_s), u"5:4.5/0:7.9"_s);

    // The same limit again is refused; modifying the selected row is not.
    page->edtShippingLimit->setText(u"5"_s);
    page->edtShippingValue->setText(u"3"_s);
    page->btnAddShipping->click();
    ASSERT_EQ(main.messages.size(), 1);
    EXPECT_TRUE(main.messages[0].startsWith(u"This order amount already exists."_s));
    // Row 1 is 5:4.5. Its own limit does not count as a duplicate when it is modified, so only the
    // price changes, to 4.
    page->lbxShippingRates->setCurrentRow(1);
    page->edtShippingValue->setText(u"4"_s);
    page->nklModifyNewShippingLimit->click();
    EXPECT_EQ(zone->FData.sdRates[rmAmount].values, u"5:4/0:7.9"_s);

    // An additional price needs a maximum; a maximum at a row's limit is refused.
    page->edtUnitValueBeyongMax->setText(u"1"_s);
    page->btnSaveShippingMaxValues->click();
    EXPECT_EQ(main.messages.last(),
              u"You need to enter a maximum value before the additional price."_s);
    // The highest limit is 5, and a maximum must be greater than that; an equal value is refused
    // and the stored maximum stays empty.
    page->edtShippingLimitMax->setText(u"5"_s);
    page->btnSaveShippingMaxValues->click();
    EXPECT_TRUE(main.messages.last().startsWith(u"The maximum value must be greater"_s));
    EXPECT_EQ(zone->FData.sdRates[rmAmount].max, QString());

    // Deleting every row shows the first price again and the zone is no longer used.
    for (int i = 0; i < 2; ++i) {
        page->lbxShippingRates->setCurrentRow(0);
        page->nklDeleteNewShippingLimit->click();
    }
    EXPECT_EQ(zone->FData.sdRates[rmAmount].values, QString());
    EXPECT_TRUE(page->pnlAddFirstLimit->isVisibleTo(page->tabShippingPrices));
    EXPECT_FALSE(zone->IsChecked());
}

TEST_F(ShipmentsPageTest, UnderACommaLocaleTheSeparatorIsTypedAsADot)
{
    // A default-constructed QLocale copies the current default. It is put back at the end because
    // the default holds for the whole process.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    open(kOneShipment);
    page->vstShipments->setCurrentIndex(node(0, 0)->index());
    // The first comma becomes a dot, the second comma and the letter are dropped: 7,5,2x gives
    // 7.52.
    QTest::keyClicks(page->edtInitShippingValue, u"7,5,2x"_s);
    EXPECT_EQ(page->edtInitShippingValue->text(), u"7.52"_s);
    QLocale::setDefault(previous);
}

TEST_F(ShipmentsPageTest, DuplicatingAShipmentGivesANewUidAndKeepsItsZones)
{
    open(kOneShipment);
    page->vstShipments->setCurrentIndex(node(0)->index());
    page->imgDuplicateShipment->click();
    ASSERT_EQ(page->FModel->rowCount(), 2);
    // The copy takes over the zones and their rates but not the uid, which must stay unique; new
    // uids have five characters.
    EXPECT_NE(node(1)->FData.sdUID, node(0)->FData.sdUID);
    EXPECT_EQ(node(1)->FData.sdUID.size(), 5);
    ASSERT_EQ(node(1)->rowCount(), 2);
    EXPECT_EQ(node(1, 0)->FData.sdZones, u"FR;BE"_s);
    EXPECT_EQ(node(1, 1)->FData.sdRates[rmQuantity].values, u"0:4"_s);
    EXPECT_EQ(page->FocusedNode(), node(1));
    EXPECT_EQ(stored()->FindTags(u"shipment"_s).size(), 2);

    // A duplicated zone goes last among its shipment's zones.
    page->vstShipments->setCurrentIndex(node(0, 0)->index());
    page->imgDuplicateShipment->click();
    ASSERT_EQ(node(0)->rowCount(), 3);
    EXPECT_EQ(node(0, 2)->FData.sdZones, u"FR;BE"_s);
}

TEST_F(ShipmentsPageTest, DeletingTheLastNodeHidesThePropertiesAndSwitchesShipmentsOff)
{
    open(kOneShipment);
    ASSERT_TRUE(page->chkShopcartDelModeEnabled->isChecked());
    QStringList questions;
    // The question blocks inside the click on delete, so Yes is queued beforehand.
    AnswerMessageBox(QMessageBox::Yes, &questions);
    page->vstShipments->setCurrentIndex(node(0)->index());
    page->nklDeleteShipment->click();
    ASSERT_EQ(questions.size(), 1);
    EXPECT_EQ(questions[0],
              u"Delete the current shipment \"Post\" with all its zones and prices ?"_s);
    EXPECT_EQ(page->FModel->rowCount(), 0);
    EXPECT_FALSE(page->PageControlShipment->isVisible());
    EXPECT_FALSE(page->chkShopcartDelModeEnabled->isChecked());
    // The shipments tag stays in the site but is empty, unlike in a site that never had one.
    ASSERT_NE(stored(), nullptr);
    EXPECT_TRUE(stored()->FindTags(u"shipment"_s).isEmpty());
}

TEST_F(ShipmentsPageTest, AShipmentWithoutNameIsNotSaved)
{
    open(kOneShipment);
    page->vstShipments->setCurrentIndex(node(0)->index());
    QStringList messages;
    AnswerMessageBox(QMessageBox::Ok, &messages);
    // Clearing the edit already tries to save. The empty name is refused, so the site keeps Post
    // and stays unmodified.
    page->edtShipmentName->clear();
    EXPECT_EQ(messages, (QStringList{u"Please enter a name for your shipment"_s}));
    EXPECT_EQ(stored()->ReadString(u"shipment.name"_s), u"Post"_s);
    EXPECT_FALSE(site->Modified());
    // The first letter typed makes the name valid again, so no second message comes up and one
    // queued answer is enough.
    QTest::keyClicks(page->edtShipmentName, u"Parcel"_s);
    ASSERT_NE(stored(), nullptr);
    EXPECT_EQ(stored()->ReadString(u"shipment.name"_s), u"Parcel"_s);
}

TEST_F(ShipmentsPageTest, TheWizardRefusesInOrderThenAddsAUsedShipmentWithAnUnusedZone)
{
    open(QString());
    // Takes the place of the country selector: it records what it was asked and returns the answer
    // set in it. With no answer set it acts like a cancelled selector.
    FakeShopDialogs shop;
    page->rbtNewShipment->click();
    page->btnNextToNewShipment->click();
    EXPECT_EQ(main.messages, (QStringList{u"Please enter a name for your shipment"_s}));
    EXPECT_EQ(page->PageControlShipments->currentWidget(), page->TabPredefinedShipments);

    QTest::keyClicks(page->edtNewShipmentName, u"Courier"_s);
    page->btnNextToNewShipment->click();
    ASSERT_EQ(page->PageControlShipments->currentWidget(), page->TabNewShippingZone);
    // The zone form serves two purposes. Here it completes a new shipment, so the button that adds
    // a zone to an existing shipment is hidden.
    EXPECT_TRUE(page->btnAddNewShipment->isVisible());
    EXPECT_FALSE(page->btnAddNewShippingZone->isVisible());

    page->btnAddNewShipment->click();
    EXPECT_EQ(main.messages.last(), u"Please enter a name for your delivery zone"_s);
    QTest::keyClicks(page->edtNewDeliveryZoneName, u"Benelux"_s);
    page->btnAddNewShipment->click();
    EXPECT_EQ(main.messages.last(), u"Please enter a description for your delivery zone"_s);
    QTest::keyClicks(page->mmoNewDeliveryZoneDescription, u"Next day"_s);
    // Item 0 is VAT, whose uid t1 is expected in the new zone below.
    page->lbxNewTaxes->item(0)->setCheckState(Qt::Checked);
    // No countries: the selector opens at once; cancelled, nothing is added.
    page->btnAddNewShipment->click();
    EXPECT_EQ(main.messages.last(),
              u"Please select the delivery countries applicable to your shipment"_s);
    EXPECT_EQ(shop.asked, (QStringList{u";FR;BE;DE;AT;"_s, u"Select the delivery zones"_s, {}}));
    // A zone needs at least one country, so the selector is opened without permission for an empty
    // choice.
    EXPECT_FALSE(shop.noSelectionAllowed);
    EXPECT_EQ(page->FModel->rowCount(), 0);

    shop.answer = u"BE;FR"_s;
    page->nklAddNewDeliveryZones->click();
    EXPECT_EQ(page->lblNewZones->text(), u"BE;FR"_s);
    page->btnAddNewShipment->click();

    ASSERT_EQ(page->FModel->rowCount(), 1);
    EXPECT_EQ(page->PageControlShipments->currentWidget(), page->TabEditShipments);
    EXPECT_TRUE(node(0)->IsChecked());
    EXPECT_EQ(node(0)->FData.sdMode, u"order"_s);
    EXPECT_EQ(node(0)->FData.sdUID.size(), 5);
    EXPECT_EQ(node(0)->FData.sdName, u"Courier"_s);
    ASSERT_EQ(node(0)->rowCount(), 1);
    // The shipment is used from the start, but its zone has no prices yet and so cannot be. The
    // zone gets the focus and the prices tab opens for the next step.
    EXPECT_FALSE(node(0, 0)->IsChecked());
    EXPECT_EQ(node(0, 0)->FData.sdZones, u"BE;FR"_s);
    EXPECT_EQ(node(0, 0)->FData.sdTaxes, u"t1"_s);
    EXPECT_EQ(page->FocusedNode(), node(0, 0));
    EXPECT_EQ(page->PageControlShipment->currentWidget(), page->tabShippingPrices);
    EXPECT_TRUE(page->chkShopcartDelModeEnabled->isChecked());
    ASSERT_NE(stored(), nullptr);
    EXPECT_EQ(stored()->ReadString(u"shipment.shipping_zones.shipping_zone.zonename"_s),
              u"Benelux"_s);
}

TEST_F(ShipmentsPageTest, AnAddedPictureBecomesAPngIconOfTheUserAndOfTheSite)
{
    open(kOneShipment);
    const QString picture = filePath(u"truck.jpg"_s);
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(picture, "JPG"));

    ASSERT_TRUE(page->AddShipmentIcon(picture, page->cbxNewShipmentIcon));
    // The stored name is built from the picture's base name: truck.jpg becomes icon.dm._truck.png.
    const QString user = UserTemplatesFolder(u"shopcart"_s) + u"icon.dm._truck.png"_s;
    // Naming the format makes Qt read the file as PNG, so a JPEG that was merely renamed would
    // give a null image.
    EXPECT_FALSE(QImage(user, "PNG").isNull());
    EXPECT_TRUE(QFileInfo(site->FDirData + u"_imgcart/icon.dm._truck.png"_s).isFile());
    EXPECT_EQ(page->cbxNewShipmentIcon->currentText(), u"icon.dm._truck.png"_s);

    // Something that is no picture is refused before anything is written.
    const QString fake = filePath(u"fake.png"_s);
    // The extension is that of a picture but the content cannot be decoded, so the refusal depends
    // on the content.
    WriteBytes(fake, "not a picture");
    QStringList messages;
    AnswerMessageBox(QMessageBox::Ok, &messages);
    EXPECT_FALSE(page->AddShipmentIcon(fake, page->cbxShipmentIcon));
    EXPECT_EQ(messages, (QStringList{u"Your picture file is not recognized"_s}));
    EXPECT_FALSE(QFileInfo::exists(UserTemplatesFolder(u"shopcart"_s) + u"icon.dm._fake.png"_s));
}

TEST_F(ShipmentsPageTest, ANameEditedInTheTreeReachesTheEditAndTheSite)
{
    open(kOneShipment);
    page->vstShipments->setCurrentIndex(node(0, 1)->index());
    // The editor is created as a child of the view, where findChild picks it up.
    page->vstShipments->edit(node(0, 1)->index());
    auto *editor = page->vstShipments->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    // While edited, the zone without name shows its empty name, not its countries.
    EXPECT_EQ(editor->text(), QString());
    EXPECT_TRUE(page->FEditing);
    QTest::keyClicks(editor, u"Germany"_s);
    QTest::keyClick(editor, Qt::Key_Return);
    // The view commits a closed editor from its event queue.
    QCoreApplication::processEvents();
    EXPECT_FALSE(page->FEditing);
    EXPECT_EQ(node(0, 1)->FData.sdName, u"Germany"_s);
    EXPECT_EQ(page->edtZoneName->text(), u"Germany"_s);
    ASSERT_NE(stored(), nullptr);
    EXPECT_EQ(stored()
                  ->FindTags(u"shipment"_s)[0]
                  ->FindTags(u"shipping_zones"_s)[0]
                  ->FindTags(u"shipping_zone"_s)[1]
                  ->ReadString(u"zonename"_s),
              u"Germany"_s);

    // Moving the zone up makes it the first one written.
    page->imgShipmentMoveUp->click();
    EXPECT_EQ(node(0, 0)->FData.sdName, u"Germany"_s);
    EXPECT_EQ(stored()->ReadString(u"shipment.shipping_zones.shipping_zone.zonename"_s),
              u"Germany"_s);
}

TEST_F(ShipmentsPageTest, TheRelayTextsAreKeptUntilTheNextSave)
{
    open(u"<shipments_used>1</shipments_used><shipments><shipment used=\"yes\"><uid>Ab3dE</uid>"
         "<name>Relay</name><widget>WID_MONDIALRELAY</widget><mrcode>CODE1234</mrcode>"
         "</shipment></shipments>"_s);
    EXPECT_TRUE(page->pnlMondialRelay->isVisible());
    EXPECT_EQ(page->edtMRCode->text(), u"CODE1234"_s);
    // The texts dialog is modal and blocks inside the click on its button, so the steps for it are
    // queued first.
    QueueModalAnswer([](QDialog &dialog) {
        auto &texts = dynamic_cast<TQxDialogMondialRelayOptions &>(dialog);
        EXPECT_EQ(texts.edtLabelPR->text(), u"Point Relais sélectionné:"_s);
        texts.edtLabelPR->setText(u"Votre point :"_s);
        texts.btnOK->click();
    });
    page->btnMRTexts->click();
    EXPECT_EQ(PendingModalAnswers(), 0);
    // OK in the texts dialog does not change the site yet: the page holds the new label.
    EXPECT_EQ(site->MondialRelayLabelPR(), u"Point Relais sélectionné:"_s);
    // Changing the code saves the page, and the label kept from the dialog is written with it.
    page->edtMRCode->setText(u"CODE5678"_s);
    EXPECT_EQ(site->MondialRelayLabelPR(), u"Votre point :"_s);
    EXPECT_EQ(stored()->ReadString(u"shipment.mrcode"_s), u"CODE5678"_s);
}

TEST_F(ShipmentsPageTest, AsADialogThePageWritesOnlyOnOK)
{
    site = openSite(u"<general><lcid>1033</lcid></general><shopcart>"_s + kOneShipment +
                    u"</shopcart>"_s);
    // The stored XML is kept as text, so a comparison shows any change to the shipments, not just
    // to the name.
    const QString before = stored()->GenerateXML();
    page = std::make_unique<TQxDialogShipments>(nullptr, false);
    // The dialog is not shown in this test, so isVisible would be false for its button;
    // isVisibleTo leaves the dialog's own state out.
    EXPECT_TRUE(page->btnOK->isVisibleTo(page.get()));
    ASSERT_EQ(page->FModel->rowCount(), 1);
    page->vstShipments->setCurrentIndex(node(0)->index());
    page->edtShipmentName->setText(u"Parcel"_s);
    EXPECT_EQ(stored()->GenerateXML(), before);

    // OK refuses a shipment without name and stays open.
    page->edtShipmentName->clear();
    QStringList messages;
    AnswerMessageBox(QMessageBox::Ok, &messages);
    page->btnOK->click();
    EXPECT_EQ(messages, (QStringList{u"Please enter a name for your shipment"_s}));
    // The result stays at its initial 0 when OK is refused; accepting sets it to
    // QDialog::Accepted.
    EXPECT_EQ(page->result(), 0);
    EXPECT_EQ(stored()->GenerateXML(), before);

    page->edtShipmentName->setText(u"Parcel"_s);
    page->btnOK->click();
    EXPECT_EQ(page->result(), int(QDialog::Accepted));
    EXPECT_EQ(stored()->ReadString(u"shipment.name"_s), u"Parcel"_s);
}

TEST_F(ShipmentsPageTest, ANewZoneGoesUnderTheFocusedShipmentOnceTheRelayCodeIsSet)
{
    // The shipment has the relay widget but an empty code, the condition that blocks adding a zone
    // further on.
    open(u"<shipments_used>1</shipments_used><shipments><shipment used=\"yes\"><uid>Ab3dE</uid>"
         "<name>Relay</name><widget>WID_MONDIALRELAY</widget><mrcode></mrcode>"
         "<shipping_zones><shipping_zone used=\"yes\"><zonename>Near</zonename><zones>FR</zones>"
         "<ratesW><values>0:5</values></ratesW></shipping_zone></shipping_zones>"
         "</shipment></shipments>"_s);
    FakeShopDialogs shop;
    shop.answer = u"DE"_s;
    // The focus goes to the zone and back, so the relay panel is checked after a change of node
    // and not just after loading.
    page->vstShipments->setCurrentIndex(node(0, 0)->index());
    page->vstShipments->setCurrentIndex(node(0)->index());
    EXPECT_TRUE(page->pnlMondialRelay->isVisible());
    page->nklAddDeliveryZones->click();
    ASSERT_EQ(page->PageControlShipments->currentWidget(), page->TabNewShippingZone);
    EXPECT_TRUE(page->btnAddNewShippingZone->isVisible());
    EXPECT_FALSE(page->btnAddNewShipment->isVisible());
    QTest::keyClicks(page->edtNewDeliveryZoneName, u"Far"_s);
    QTest::keyClicks(page->mmoNewDeliveryZoneDescription, u"A week"_s);
    page->nklAddNewDeliveryZones->click();
    // The zone's fields are filled, yet the empty client code of the shipment refuses it, and the
    // tree keeps its one zone.
    page->btnAddNewShippingZone->click();
    EXPECT_EQ(main.messages.last(), u"Veuillez saisir votre code client Mondial Relay"_s);
    EXPECT_EQ(node(0)->rowCount(), 1);

    page->edtMRCode->setText(u"CODE1234"_s);
    // The zone form kept its entries after the refusal, so the same click now succeeds. The zone
    // goes under the focused shipment, unticked because it has no prices.
    page->btnAddNewShippingZone->click();
    ASSERT_EQ(node(0)->rowCount(), 2);
    EXPECT_EQ(node(0, 1)->FData.sdZones, u"DE"_s);
    EXPECT_FALSE(node(0, 1)->IsChecked());
    EXPECT_EQ(page->FocusedNode(), node(0, 1));
    EXPECT_EQ(stored()->ReadString(u"shipment.mrcode"_s), u"CODE1234"_s);
    EXPECT_EQ(stored()->FindTag(u"shipment.shipping_zones"_s)->FindTags(u"shipping_zone"_s).size(),
              2);
}

// Runs the page inside the real shop frame, where the fixture's form and frame take the place of a
// page built by hand.
class ShipmentsInShopStepTest : public ShopStepTest
{};

TEST_F(ShipmentsInShopStepTest, TheShipmentsCommandShowsThePageLoadedFromTheSite)
{
    openTopics(u"<topic uid=\"home\"><general><name>Home</name></general></topic>"_s);
    // An assertion inside startShopStep would only leave that function; this wrapper ends the test
    // as well, before form and frame are used.
    ASSERT_NO_FATAL_FAILURE(startShopStep());

    form->SettingsBizShipments();
    QCoreApplication::processEvents();
    // The cast gives null if the sheet holds another kind of page, which the next assertion
    // catches before page is used.
    auto *page = qobject_cast<TQxDialogShipments *>(frame->PageOfSheet(u"tabShipments"_s));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->objectName(), u"tabShipments_form"_s);
    EXPECT_EQ(frame->tabECommerce->currentWidget()->objectName(), u"tabShipments"_s);
    EXPECT_TRUE(page->isVisible());
    EXPECT_FALSE(page->btnOK->isVisible());
    // The site has no shipments: the page is on the wizard, which the user cannot leave.
    EXPECT_EQ(page->PageControlShipments->currentWidget(), page->TabPredefinedShipments);
    EXPECT_FALSE(page->btnCancelNewShipmentCreation->isVisible());
}

} // namespace fqxDialogShipments_test
