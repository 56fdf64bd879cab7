/*
 * Drives the taxes page through its widgets and compares what it shows with what is stored under
 * the site's shop cart. The fixture opens a French shop with given tax elements and puts the page
 * on it, docked or as a dialog. A docked page writes each change to the site at once, while the
 * dialog keeps changes until OK. Message boxes are answered by a queue that has to be filled
 * before the click that opens the box, and the country selector by a fake that records what it was
 * asked.
 */
#include "steps/shop/fqxDialogTaxes.h"

#include "SharedUni/sNKXML.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/uqxMainServicesUI.h"
#include "model/uqxSite.h"
#include "steps/shop/fqxMainFrameBiz.h"

#include "support/FakeShopDialogs.h"
#include "support/SiteFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace fqxDialogTaxes_test {

using namespace Qt::StringLiterals;

namespace {

// Answers the next message box with its button, and keeps its text.
void Answer(QString &text, QMessageBox::StandardButton button)
{
    // The queued function runs later, inside the box's own event loop, so the string passed in
    // must still exist then. The next dialog has to be a message box that offers this button,
    // because the cast is unchecked.
    QueueModalAnswer([&text, button](QDialog &dialog) {
        auto &box = static_cast<QMessageBox &>(dialog);
        text = box.text();
        box.button(button)->click();
    });
}

// The zones text holds one zone per line as countries=value, with {CRLF} between lines:
// "FR=20{CRLF}BE=21" makes two rows. The last argument is inserted as raw XML for further tags
// such as type or label.
QString Tax(const QString &uid, const QString &name, const QString &zones, const QString &more = {})
{
    return u"<tax><uid>"_s + uid + u"</uid><name>"_s + name + u"</name><zones>"_s + zones +
           u"</zones>"_s + more + u"</tax>"_s;
}

// Holds the site, the page on it and the fake country selector. The helpers names() and
// storedNames() give the two views that most checks compare: the list widget and the XML.
class TaxesPageTest : public SiteTest
{
protected:
    void TearDown() override
    {
        // The page is destroyed while its site still lives, and the current-site pointer is
        // cleared before the site goes.
        page.reset();
        main.FCurrentSite = nullptr;
        site.reset();
        // An answer that no box has used would otherwise be given to a box of the next test.
        ClearModalAnswers();
        SiteTest::TearDown();
    }
    // A French shop selling to three countries, with these tax elements, and the page docked (or
    // as a dialog) on it.
    void open(const QString &taxes, bool docked = true)
    {
        page.reset();
        main.FCurrentSite = nullptr;
        site.reset();
        // German is enabled as a second language for the label test, and FR is the store's
        // country, from which new taxes and preselected presets are derived.
        site = openSite(
            u"<general><lcid>1033</lcid></general><multilingual><enabled>1</enabled>"
            "<languages><de><disabled>0</disabled></de></languages></multilingual>"
            "<shopcart><countries><store_cnt>FR</store_cnt><list>FR;DE;BE</list></countries>"
            "<taxes>"_s +
            taxes + u"</taxes></shopcart>"_s);
        main.FCurrentSite = site.get();
        page = std::make_unique<TQxDialogTaxes>(nullptr, docked);
        page->resize(900, 600);
        // The page has to be on screen: select() clicks at an item's drawn position, and one test
        // checks isVisible().
        page->show();
        // As a dialog the page fills itself without this call.
        if (docked)
            page->LoadContent();
    }
    QStringList names() const
    {
        QStringList list;
        for (int i = 0; i < page->lbxTaxes->count(); ++i)
            list << page->lbxTaxes->item(i)->text();
        return list;
    }
    // The names of the site's taxes, in stored order.
    QStringList storedNames() const
    {
        QStringList list;
        if (const TXMLTag *taxes = site->FXMLData->FindTag(u"site.shopcart.taxes"_s))
            for (const TXMLTag *tax : taxes->FindTags(u"tax"_s))
                list << tax->ReadString(u"name"_s);
        return list;
    }
    const TXMLTag *storedTax(int index) const
    {
        const TXMLTag *taxes = site->FXMLData->FindTag(u"site.shopcart.taxes"_s);
        // value() gives null for an index past the end instead of failing like at().
        return taxes ? taxes->FindTags(u"tax"_s).value(index) : nullptr;
    }
    void select(int row)
    {
        // Item views take mouse events on their viewport, and visualItemRect is in the viewport's
        // coordinates, so the click lands in the middle of the row.
        const QRect rect = page->lbxTaxes->visualItemRect(page->lbxTaxes->item(row));
        QTest::mouseClick(page->lbxTaxes->viewport(), Qt::LeftButton, {}, rect.center());
    }

    // A zone's countries are asked for without the empty choice; the answer also names a store
    // the page must not take.
    struct ZoneDialogs : FakeShopDialogs
    {
        ZoneDialogs()
        {
            // AT is not among the shop's own countries, so finding it in the zone shows that the
            // selector's answer is taken as given. Tests put another answer here before they open
            // the selector.
            answer = u"DE;AT"_s;
            requireSelection = true;
            answerStore = {u"XX"_s, u"YY"_s};
        }
    } dialogs;
    // Declared before the page and therefore destroyed after it.
    std::unique_ptr<TQxSite> site;
    std::unique_ptr<TQxDialogTaxes> page;
};

} // namespace

TEST_F(TaxesPageTest, WithoutTaxesTheEditorIsOffAndTypingInAnEmptyGridAsksForTheZone)
{
    // Without a tax there is nothing to edit, copy or delete; only adding stays possible.
    open({});
    EXPECT_EQ(page->lbxTaxes->count(), 0);
    EXPECT_FALSE(page->pnlTaxEditor->isEnabled());
    EXPECT_FALSE(page->edtTaxName->isEnabled());
    EXPECT_FALSE(page->sbtCopyTax->isEnabled());
    EXPECT_FALSE(page->sbtDeleteTax->isEnabled());
    EXPECT_TRUE(page->sbtAddTax->isEnabled());

    // A tax without zones is enough to enable the editor, even though the grid has no row.
    open(Tax(u"a"_s, u"A"_s, {}));
    EXPECT_TRUE(page->pnlTaxEditor->isEnabled());
    EXPECT_EQ(page->vleZones->rowCount(), 0);
    // With no row to type into, the key opens the country selector. The digit itself is not taken
    // over: the new zone starts at 0.
    QTest::keyClicks(page->vleZones, u"5"_s);
    // The selector is asked with the shop's countries between semicolons, a title, and the zone's
    // present countries, which are empty for a new zone.
    EXPECT_EQ(dialogs.asked,
              (QStringList{u";FR;DE;BE;"_s, u"Select the countries of your delivery zone"_s, {}}));
    ASSERT_EQ(page->vleZones->rowCount(), 1);
    // The cell shows country names separated by commas, while the site stores their codes
    // separated by semicolons.
    EXPECT_EQ(page->ZoneCellText(0, 0), u"Germany,Austria"_s);
    EXPECT_EQ(page->ZoneCellText(0, 1), u"0 %"_s);
    EXPECT_EQ(storedTax(0)->ReadString(u"zones"_s), u"DE;AT=0\r\n"_s);

    // On a zone's row only a number is typed: a letter neither opens the selector nor edits.
    dialogs.asked.clear();
    // A current cell on a real row changes what typing does, compared with the empty grid above.
    page->vleZones->setCurrentCell(0, 1);
    QTest::keyClicks(page->vleZones, u"x"_s);
    EXPECT_EQ(dialogs.asked, QStringList());
    EXPECT_EQ(storedTax(0)->ReadString(u"zones"_s), u"DE;AT=0\r\n"_s);
}

TEST_F(TaxesPageTest, ZonesAreEditedAndDeletedThroughTheSelector)
{
    open(Tax(u"a"_s, u"A"_s, u"FR=20{CRLF}BE=21"_s));
    page->vleZones->setCurrentCell(1, 0);
    // Set before the click, because the selector is answered at once from this field.
    dialogs.answer = u"BE;DE"_s;
    page->sbtEditZone->click();
    EXPECT_EQ(dialogs.asked,
              (QStringList{u";FR;DE;BE;"_s, u"Select the countries of your VAT zone"_s, u"BE"_s}));
    // Only the countries of the edited row change: BE=21 becomes BE;DE=21, keeping its value and
    // its place after FR.
    EXPECT_EQ(storedTax(0)->ReadString(u"zones"_s), u"FR=20\r\nBE;DE=21\r\n"_s);

    // Cancelled, the selector changes nothing.
    dialogs.answer.clear();
    page->sbtAddZone->click();
    EXPECT_EQ(page->vleZones->rowCount(), 2);

    QString asked;
    page->vleZones->setCurrentCell(0, 0);
    // Queued before the click, since the click does not return until the box is closed.
    Answer(asked, QMessageBox::Yes);
    page->sbtDeleteZone->click();
    EXPECT_EQ(asked, u"Delete zone \"FR\" ?"_s);
    EXPECT_EQ(storedTax(0)->ReadString(u"zones"_s), u"BE;DE=21\r\n"_s);
}

TEST_F(TaxesPageTest, ANewEmptyTaxTakesTheFirstFreeName)
{
    // Both "tax" and "tax1" are taken, so counting goes on to "tax2".
    open(Tax(u"a"_s, u"tax"_s, u"FR=20"_s) + Tax(u"b"_s, u"tax1"_s, u"FR=10"_s));
    page->sbtAddTax->click();
    EXPECT_EQ(page->pgcTaxes->currentWidget(), page->tabNewTax);
    page->rbtAddEmpty->click();
    // The presets have no part in an empty tax, so their list is off with this choice.
    EXPECT_FALSE(page->lbxTaxPreset->isEnabled());
    page->btnAddNewTax->click();
    EXPECT_EQ(page->pgcTaxes->currentWidget(), page->tabEditTaxes);
    EXPECT_EQ(names(), (QStringList{u"tax"_s, u"tax1"_s, u"tax2"_s}));
    EXPECT_EQ(page->SelectedTax(), 2);
    EXPECT_EQ(page->edtTaxLabel->text(), u"VAT @ {RATE}%"_s);
    EXPECT_EQ(storedNames(), names());
    // The first zone is the store's own country at rate 0. The text has no line end yet; one
    // appears when the grid writes the zones.
    EXPECT_EQ(storedTax(2)->ReadString(u"zones"_s), u"FR=0"_s);
    EXPECT_EQ(storedTax(2)->ReadString(u"autoapply"_s), u"1"_s);
    EXPECT_EQ(storedTax(2)->ReadString(u"uid"_s).size(), 6);
}

TEST_F(TaxesPageTest, TheShopsCountryPresetsArePreselectedAndAddedInListOrder)
{
    open({});
    QString told;
    page->sbtAddTax->click();
    QStringList selected;
    for (const QListWidgetItem *item : page->lbxTaxPreset->selectedItems())
        selected << item->text();
    // The order in which a list widget returns its selection is not defined, so the texts are
    // sorted before the comparison.
    selected.sort();
    EXPECT_EQ(selected,
              (QStringList{u"France (TVA) - Reduced rate 1"_s, u"France (TVA) - Reduced rate 2"_s,
                           u"France (TVA) - Reduced rate 3"_s, u"France (TVA) - Standard rate"_s}));

    // Nothing selected: the user is told, and stays on the page.
    page->lbxTaxPreset->clearSelection();
    Answer(told, QMessageBox::Ok);
    page->btnAddNewTax->click();
    EXPECT_EQ(told, u"Please select one or several preset tax in the list"_s);
    EXPECT_EQ(page->pgcTaxes->currentWidget(), page->tabNewTax);
    EXPECT_EQ(page->lbxTaxes->count(), 0);

    // Leaving and opening the page again restores the preselection that was cleared above.
    page->btnCancelAddNewTax->click();
    page->sbtAddTax->click();
    page->btnAddNewTax->click();
    // The country is dropped from the name: "France (TVA) - Standard rate" is added as "TVA -
    // Standard rate". The order is that of the preset list, not the sorted one used above.
    EXPECT_EQ(names(), (QStringList{u"TVA - Standard rate"_s, u"TVA - Reduced rate 1"_s,
                                    u"TVA - Reduced rate 2"_s, u"TVA - Reduced rate 3"_s}));
    // The last of the four added taxes is selected, so the cells read below belong to reduced rate
    // 3.
    EXPECT_EQ(page->SelectedTax(), 3);
    EXPECT_EQ(storedNames(), names());
    // The auto-applied standard rate is drawn bold, the reduced rates plain.
    EXPECT_TRUE(page->lbxTaxes->item(0)->font().bold());
    EXPECT_FALSE(page->lbxTaxes->item(1)->font().bold());
    EXPECT_EQ(page->ZoneCellText(0, 1), u"2.1 %"_s);
    EXPECT_TRUE(page->ZoneCellText(0, 0).startsWith(u"Austria,Belgium,Bulgaria"_s));
}

TEST_F(TaxesPageTest, CopyMoveAndDelete)
{
    open(Tax(u"a"_s, u"A"_s, u"FR=1"_s) + Tax(u"b"_s, u"B"_s, u"FR=2"_s) +
         Tax(u"c"_s, u"C"_s, u"FR=3"_s));
    select(1);
    EXPECT_EQ(page->edtTaxName->text(), u"B"_s);
    // The copy goes right after its original and becomes the selected tax. It takes over the zones
    // but gets a uid of its own, so the two stay distinct.
    page->sbtCopyTax->click();
    EXPECT_EQ(names(), (QStringList{u"A"_s, u"B"_s, u"B (copy)"_s, u"C"_s}));
    EXPECT_EQ(page->SelectedTax(), 2);
    EXPECT_EQ(storedNames(), names());
    EXPECT_NE(storedTax(2)->ReadString(u"uid"_s), u"b"_s);
    EXPECT_EQ(storedTax(2)->ReadString(u"zones"_s), u"FR=2"_s);

    // Ctrl+Up moves the tax itself, not just the selection: two presses take the copy from row 2
    // to row 0, and the selection goes with it.
    QTest::keyClick(page->lbxTaxes, Qt::Key_Up, Qt::ControlModifier);
    QTest::keyClick(page->lbxTaxes, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(names(), (QStringList{u"B (copy)"_s, u"A"_s, u"B"_s, u"C"_s}));
    EXPECT_EQ(page->SelectedTax(), 0);
    // At the top there is nowhere to go.
    QTest::keyClick(page->lbxTaxes, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(page->SelectedTax(), 0);
    QTest::keyClick(page->lbxTaxes, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(names(), (QStringList{u"A"_s, u"B (copy)"_s, u"B"_s, u"C"_s}));
    EXPECT_EQ(page->SelectedTax(), 1);
    // The moves are stored too, so the order in the site is the order in the list.
    EXPECT_EQ(storedNames(), names());

    // Deleting the last tax selects the new last one; "No" keeps it.
    QString asked;
    // C is the last of four; after its deletion row 3 is gone and the selection falls back to row
    // 2.
    select(3);
    Answer(asked, QMessageBox::No);
    page->sbtDeleteTax->click();
    EXPECT_EQ(asked, u"Delete tax \"C\" ?"_s);
    EXPECT_EQ(page->lbxTaxes->count(), 4);
    Answer(asked, QMessageBox::Yes);
    page->sbtDeleteTax->click();
    EXPECT_EQ(names(), (QStringList{u"A"_s, u"B (copy)"_s, u"B"_s}));
    EXPECT_EQ(page->SelectedTax(), 2);
    EXPECT_EQ(page->edtTaxName->text(), u"B"_s);
    EXPECT_EQ(storedNames(), names());

    // Deleting the only tax has no neighbour to select, so the editor is switched off and its
    // fields are emptied.
    open(Tax(u"a"_s, u"A"_s, u"FR=1"_s));
    Answer(asked, QMessageBox::Yes);
    page->sbtDeleteTax->click();
    EXPECT_EQ(page->lbxTaxes->count(), 0);
    EXPECT_FALSE(page->pnlTaxEditor->isEnabled());
    EXPECT_EQ(page->edtTaxName->text(), QString());
    EXPECT_EQ(page->vleZones->rowCount(), 0);
    EXPECT_EQ(storedNames(), QStringList());
}

TEST_F(TaxesPageTest, LoadingAgainKeepsThePositionWithinTheList)
{
    open(Tax(u"a"_s, u"A"_s, u"FR=1"_s) + Tax(u"b"_s, u"B"_s, u"FR=2"_s) +
         Tax(u"c"_s, u"C"_s, u"FR=3"_s));
    select(1);
    page->LoadContent();
    EXPECT_EQ(page->SelectedTax(), 1);
    select(2);
    // Changes the site behind the page's back: two taxes remain while the page still has row 2
    // selected. The reload then has to bring the selection back to row 1.
    TQxTaxes taxes = LoadTaxes(*site);
    taxes.removeLast();
    SaveTaxes(*site, taxes);
    page->LoadContent();
    EXPECT_EQ(page->SelectedTax(), 1);
    EXPECT_EQ(page->edtTaxName->text(), u"B"_s);
}

// What the list and the grid draw: red for a tax whose first zone has no value, bold for one
// applied by default; a type other than "fixed" reads as a rate and shows its values with "%".
TEST_F(TaxesPageTest, DrawingFollowsCompletenessAutoApplyAndType)
{
    // The first tax has a zone without a value, the second is a fixed amount with two zones, and
    // the third is complete with neither type nor auto-apply given.
    open(Tax(u"a"_s, u"A"_s, u"FR="_s, u"<type>percent</type><autoapply>1</autoapply>"_s) +
         Tax(u"b"_s, u"B"_s, u"FR=20{CRLF}DE=19"_s, u"<type>fixed</type>"_s) +
         Tax(u"c"_s, u"C"_s, u"FR=20"_s));
    const QColor red(Qt::red);
    EXPECT_EQ(page->lbxTaxes->item(0)->foreground().color(), red);
    EXPECT_TRUE(page->lbxTaxes->item(0)->font().bold());
    EXPECT_NE(page->lbxTaxes->item(1)->foreground().color(), red);
    EXPECT_FALSE(page->lbxTaxes->item(1)->font().bold());
    EXPECT_EQ(page->cbxTaxType->currentIndex(), 0);

    select(1);
    EXPECT_EQ(page->cbxTaxType->currentIndex(), 1);
    EXPECT_EQ(page->ZoneCellText(0, 0), u"France"_s);
    EXPECT_EQ(page->ZoneCellText(1, 1), u"19"_s);
    // Changing the index from code also emits the combo box's signal, so the page redraws and
    // saves. The value stays 19; only the "%" and the stored type change.
    page->cbxTaxType->setCurrentIndex(0);
    EXPECT_EQ(page->ZoneCellText(1, 1), u"19 %"_s);
    EXPECT_EQ(storedTax(1)->ReadString(u"type"_s), u"rate"_s);

    // Emptying the first value turns the entry red at once; the auto-apply switch makes it bold.
    select(2);
    // Setting the item's text makes the table report a change as typing would. The zone stays in
    // the grid and is stored as "FR=" with no value.
    page->vleZones->item(0, 1)->setText(QString());
    EXPECT_EQ(page->lbxTaxes->item(2)->foreground().color(), red);
    page->chkAutoApply->click();
    EXPECT_TRUE(page->lbxTaxes->item(2)->font().bold());
    EXPECT_EQ(storedTax(2)->ReadString(u"autoapply"_s), u"1"_s);
    EXPECT_EQ(storedTax(2)->ReadString(u"zones"_s), u"FR=\r\n"_s);
}

TEST_F(TaxesPageTest, LabelsOfTwoLanguagesSurviveASaveInEach)
{
    open(Tax(u"a"_s, u"A"_s, u"FR=20"_s, u"<label>VAT</label><label-de>MwSt.</label-de>"_s));
    // The selected text is replaced by the typed keys, each of which the page handles like the
    // user's own.
    page->edtTaxLabel->selectAll();
    QTest::keyClicks(page->edtTaxLabel, u"Tax"_s);
    // With the site switched to German, the reload has to show label-de, and what is typed from
    // then on must go there and leave the first label alone.
    site->SetFMLVars(u"de"_s, false);
    page->LoadContent();
    EXPECT_EQ(page->edtTaxLabel->text(), u"MwSt."_s);
    page->edtTaxLabel->selectAll();
    QTest::keyClicks(page->edtTaxLabel, u"Steuer"_s);
    EXPECT_EQ(storedTax(0)->ReadString(u"label"_s), u"Tax"_s);
    EXPECT_EQ(storedTax(0)->ReadString(u"label-de"_s), u"Steuer"_s);
}

TEST_F(TaxesPageTest, PriceModeIsSavedAndTheCheckedButtonIsBold)
{
    open(Tax(u"a"_s, u"A"_s, u"FR=20"_s));
    // The site stores no price mode, and the page then shows prices as including tax.
    EXPECT_TRUE(page->rbtTaxIncl->isChecked());
    EXPECT_TRUE(page->rbtTaxIncl->font().bold());
    site->SetModified(false);
    page->rbtTaxExcl->click();
    EXPECT_FALSE(site->VATIncluded());
    EXPECT_TRUE(site->Modified());
    EXPECT_TRUE(page->rbtTaxExcl->font().bold());
    EXPECT_FALSE(page->rbtTaxIncl->font().bold());
    // Saving the price mode must leave the tax list as it was.
    EXPECT_EQ(storedNames(), QStringList{u"A"_s});
}

TEST_F(TaxesPageTest, AsADialogAnIncompleteTaxKeepsItOpen)
{
    // Two incomplete taxes: A has a value that is no number, and B has no zone at all. The page is
    // opened as a dialog and has filled its list by itself.
    open(Tax(u"a"_s, u"A"_s, u"FR=abc"_s) + Tax(u"b"_s, u"B"_s, {}), false);
    EXPECT_EQ(names(), (QStringList{u"A"_s, u"B"_s}));
    page->edtTaxName->setText(u"A2"_s);
    EXPECT_EQ(storedNames(), (QStringList{u"A"_s, u"B"_s})) << "a dialog writes on OK only";

    QString told;
    Answer(told, QMessageBox::Ok);
    page->btnOK->click();
    EXPECT_EQ(told, u"A minimum of one \"Delivery zone\" and one \"Tax value\" need to be entered "
                    "for each tax. Please correct the concerned taxes displayed in red."_s);
    EXPECT_TRUE(page->isVisible());
    // QDialog::Rejected is also 0, so it is the visibility check above that shows the dialog was
    // not closed.
    EXPECT_EQ(page->result(), 0);
    EXPECT_EQ(storedNames(), (QStringList{u"A"_s, u"B"_s}));
    // The shown tax's value that is no number reads 0.
    EXPECT_EQ(page->vleZones->item(0, 1)->text(), u"0"_s);
    EXPECT_EQ(page->lbxTaxes->item(1)->foreground().color(), QColor(Qt::red));

    // B still has no zone and would stop OK again. A became complete when its "abc" was turned
    // into 0, so once B is deleted the next OK goes through and writes A2 with FR=0.
    select(1);
    Answer(told, QMessageBox::Yes);
    page->sbtDeleteTax->click();
    page->btnOK->click();
    EXPECT_EQ(page->result(), int(QDialog::Accepted));
    EXPECT_EQ(storedNames(), QStringList{u"A2"_s});
    EXPECT_EQ(storedTax(0)->ReadString(u"zones"_s), u"FR=0\r\n"_s);
}

// The shop step docks the page under "tabTaxes" and loads it when its menu entry is chosen.
TEST_F(TaxesPageTest, TheShopStepDocksAndLoadsThePage)
{
    open(Tax(u"a"_s, u"A"_s, u"FR=20"_s));
    // Drops the fixture's own page but keeps the site current, so the step's docked page is the
    // only one on it.
    page.reset();
    TQxMainFrameBiz frame;
    auto *docked = qobject_cast<TQxDialogTaxes *>(frame.PageOfSheet(u"tabTaxes"_s));
    ASSERT_NE(docked, nullptr);
    EXPECT_TRUE(docked->FCreateAsFrame);
    EXPECT_EQ(docked->lbxTaxes->count(), 0) << "a docked page reads nothing until shown";
    // Choosing the entry is what loads the page: the list goes from no tax to one.
    frame.OnSubmenuClick(frame.MenuEntryOfTag(10));
    EXPECT_EQ(docked->lbxTaxes->count(), 1);
    EXPECT_EQ(docked->edtTaxName->text(), u"A"_s);
}

} // namespace fqxDialogTaxes_test
