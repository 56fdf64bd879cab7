// The values of one sub-product category through the dialog's controls: names and colours,
// offsets, pictures, the list text, new ids, and the deletions with the combinations they clear.

#include "steps/shop/fqxDialogCustItemStock.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKXML.h"
#include "SharedUni/widgets/sNKHTMLText.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "app/sNKColorBox.h"
#include "model/uqxSite.h"
#include "model/uqxSubProducts.h"

#include "support/SiteFixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

#include <memory>

namespace fqxDialogCustItemStock_test {

using namespace Qt::StringLiterals;

namespace {

// Fixture for a dialog that edits the XML of one category in place: the tests work a control, then
// read both the list row and the tag in item. The currency settings (euro sign after the amount,
// two decimals) fix the exact texts the rows must show. category points into item, so it stays
// valid only as long as item keeps that parsed tree.
class DialogCustItemStockTest : public SiteTest
{
protected:
    void SetUp() override
    {
        SiteTest::SetUp();
        site = openTopics(QString(), u"<currencystring>€</currencystring><currencyformat>after"
                                     "</currencyformat><currencydecimals>2</currencydecimals>"_s);
        ASSERT_TRUE(site);
        main.FCurrentSite = site.get();
    }
    // An answer still queued here means that a message the test expected never opened, so that
    // counts as a failure. The queue is then emptied to keep the leftover away from the next test.
    // The dialog goes before the site, and main lets go of its pointer before the site is freed.
    void TearDown() override
    {
        EXPECT_EQ(PendingModalAnswers(), 0);
        ClearModalAnswers();
        dialog.reset();
        main.FCurrentSite = nullptr;
        site.reset();
        SiteTest::TearDown();
    }
    // Builds an item whose single category has the id "aa". The subitems name that id as an
    // attribute, so a test that wants a combination to use a value writes aa="00".
    void open(const QString &values, const QString &subitems = QString())
    {
        ASSERT_TRUE(item.ParseXML(u"<item><shopinfo><subitems_defs><subitem_def id=\"aa\" "
                                  "name=\"Color\"><values>"_s +
                                  values + u"</values></subitem_def></subitems_defs><subitems>"_s +
                                  subitems + u"</subitems></shopinfo></item>"_s));
        category = SubProductCategories(&item).value(0);
        ASSERT_TRUE(category);
        dialog = std::make_unique<TQxDialogCustItemStock>(nullptr, category);
    }
    // Reads the category again on each call, so i is the value's present position, also after a
    // move or a deletion.
    TXMLTag *value(int i) const { return CategoryValues(category).value(i); }
    QString rowText(int i) const { return dialog->lbxItems->item(i)->text(); }

    std::unique_ptr<TQxSite> site;
    TXMLTag item;
    TXMLTag *category = nullptr;
    std::unique_ptr<TQxDialogCustItemStock> dialog;
};

TEST_F(DialogCustItemStockTest, ANameWithAColourShowsItsSwatch)
{
    // The text splits at the hash: "Red#ff0000" gives the name "Red" and a colour. "#00ff00" has
    // nothing before the hash, so the whole text stays the name and the row gets no colour.
    open(u"<value id=\"00\" name=\"Red#ff0000\"/><value id=\"01\" name=\"#00ff00\"/>"_s);
    EXPECT_EQ(dialog->cbxCatName->currentText(), u"Color"_s);
    EXPECT_EQ(rowText(0), u"Red"_s);
    EXPECT_EQ(dialog->RowColor(0), u"#ff0000"_s);
    EXPECT_EQ(dialog->edtValName->text(), u"Red"_s);
    EXPECT_EQ(dialog->cbxValColor->Selected(), HTMLToColor(u"#ff0000"_s));
    EXPECT_EQ(rowText(1), u"#00ff00"_s) << "a colour alone is a name";
    EXPECT_EQ(dialog->RowColor(1), QString());

    dialog->lbxItems->setCurrentRow(0);
    // Selecting #000001 takes the colour part off the stored name, so "Red#ff0000" becomes plain
    // "Red" rather than "Red#000001".
    dialog->cbxValColor->SetSelected(HTMLToColor(u"#000001"_s));
    EXPECT_EQ(value(0)->GetAttr(u"name"_s), u"Red"_s) << "the marker colour stands for none";
    EXPECT_EQ(dialog->RowColor(0), QString());
    // The name is trimmed before it is stored. The colour is compared in lower case, so the test
    // doesn't depend on how the hex digits are written.
    dialog->edtValName->setText(u" Crimson "_s);
    dialog->cbxValColor->SetSelected(HTMLToColor(u"#aa0000"_s));
    EXPECT_EQ(SplitValueName(value(0)->GetAttr(u"name"_s)).Name, u"Crimson"_s);
    EXPECT_EQ(SplitValueName(value(0)->GetAttr(u"name"_s)).Color.toLower(), u"#aa0000"_s);
}

TEST_F(DialogCustItemStockTest, OffsetsAndPicturesAreStoredInTheirForms)
{
    open(u"<value id=\"00\" name=\"Red\"/><value id=\"01\" name=\"Blue\"/>"_s);
    const struct
    {
        // A null Stored means that no poffset tag may exist at all, not that it is empty. The
        // cases run in order on one dialog, so "abc" also proves that the 1.5 of the case before
        // it is removed.
        const char *Typed, *Stored, *Row;
    } prices[] = {
        {"1.5", "1.5", "Red (+1.50€)"},
        {"abc", nullptr, "Red"},
        {"", nullptr, "Red"},
        {"-2", "-2", "Red (-2.00€)"},
    };
    for (const auto &c : prices) {
        SCOPED_TRACE(c.Typed);
        // No row is chosen first: the dialog opens with the first value selected, and its fields
        // write to that one.
        dialog->edtValPOffset->setText(QString::fromUtf8(c.Typed));
        const TXMLTag *offset = value(0)->FindTag(u"poffset"_s);
        if (c.Stored) {
            ASSERT_TRUE(offset);
            EXPECT_EQ(offset->AsString(), QString::fromUtf8(c.Stored));
        } else {
            EXPECT_FALSE(offset);
        }
        EXPECT_EQ(rowText(0), QString::fromUtf8(c.Row));
    }
    // Without a price offset the row shows the weight alone, marked with "w" and without the
    // currency's two decimals.
    dialog->edtValPOffset->clear();
    dialog->edtValWOffset->setText(u"2"_s);
    EXPECT_EQ(rowText(0), u"Red (w+2)"_s);
    // Empty entries are dropped on storing, so ",2,,5," becomes "2,5". An empty field removes the
    // tag instead of leaving it blank.
    dialog->edtCustImages->setText(u",2,,5,"_s);
    EXPECT_EQ(value(0)->ReadString(u"images"_s), u"2,5"_s);
    dialog->edtCustImages->clear();
    EXPECT_FALSE(value(0)->FindTag(u"images"_s));

    // Changing rows reloads the fields. That reload must not write to the value it shows, or Blue
    // would gain a woffset tag just by being selected.
    dialog->lbxItems->setCurrentRow(1);
    EXPECT_TRUE(dialog->edtValWOffset->text().isEmpty()) << "each value shows its own offsets";
    EXPECT_FALSE(value(1)->FindTag(u"woffset"_s));
}

TEST_F(DialogCustItemStockTest, ANewValueTakesTheFirstFreeId)
{
    open(u"<value id=\"00\" name=\"Red\"/><value id=\"01\" name=\"Blue\"/>"_s);
    // With "00" and "01" taken, the next two-character id is "02". The new value goes to the end
    // of the list and becomes the current row.
    dialog->imgValAdd->click();
    ASSERT_EQ(CategoryValues(category).size(), 3);
    EXPECT_EQ(value(2)->GetAttr(u"id"_s), u"02"_s);
    EXPECT_EQ(value(2)->GetAttr(u"name"_s), u"New value"_s);
    EXPECT_EQ(dialog->lbxItems->currentRow(), 2);

    // The move reorders the tags and each id travels with its value. Combinations refer to values
    // by id, so they still mean the same value afterwards. The selection follows the moved value
    // from row 2 to row 1.
    dialog->imgMoveUp->click();
    EXPECT_EQ(value(1)->GetAttr(u"id"_s), u"02"_s);
    EXPECT_EQ(dialog->lbxItems->currentRow(), 1);
    EXPECT_EQ(rowText(1), u"New value"_s);
}

TEST_F(DialogCustItemStockTest, DeletingAValueClearsTheCombinationsUsingIt)
{
    // Three of the four combinations have aa="00" and so use Red, whatever their ab attribute
    // says. Only the one with aa="01" may survive.
    open(u"<value id=\"00\" name=\"Red\"/><value id=\"01\" name=\"Blue\"/>"_s,
         u"<subitem aa=\"00\" ab=\"00\"/><subitem aa=\"00\" ab=\"01\"/><subitem aa=\"01\"/>"
         "<subitem aa=\"00\" ab=\"02\"/>"_s);
    // The text is shared between the test and the queued handler, which fills it while the click
    // below is still running.
    auto asked = std::make_shared<QString>();
    QueueModalAnswer([asked](QDialog &d) {
        *asked = dynamic_cast<TQxDialogSME &>(d).htmlLabel->Text();
        d.done(mrNo);
    });
    dialog->imgValDelete->click();
    EXPECT_EQ(*asked, u"Removing the value \"Red\" will clear the 3 subproduct information which "
                      "are using it.<br><br>Do you want to continue ?"_s);
    EXPECT_EQ(CategoryValues(category).size(), 2) << "No changes nothing";

    // Yes deletes the value together with its three combinations, and the selection falls on the
    // value that is left.
    QueueModalAnswer(mrYes);
    dialog->imgValDelete->click();
    ASSERT_EQ(CategoryValues(category).size(), 1);
    EXPECT_EQ(value(0)->GetAttr(u"id"_s), u"01"_s);
    const TXMLTags left =
        item.FindTag(u"shopinfo"_s)->FindTag(u"subitems"_s)->FindTags(u"subitem"_s);
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left.at(0)->GetAttr(u"aa"_s), u"01"_s);
    EXPECT_EQ(dialog->lbxItems->currentRow(), 0);

    auto refused = std::make_shared<QString>();
    QueueModalAnswer([refused](QDialog &d) {
        *refused = dynamic_cast<TQxDialogSME &>(d).htmlLabel->Text();
        d.done(mrOK);
    });
    // Blue is now the last value. The dialog refuses with a message instead of asking, and both
    // the value and the list stay as they are.
    dialog->imgValDelete->click();
    EXPECT_EQ(*refused,
              u"You can't delete this value : a category should have at least one value."_s);
    EXPECT_EQ(CategoryValues(category).size(), 1);
}

TEST_F(DialogCustItemStockTest, OKNeedsACategoryName)
{
    open(u"<value id=\"00\" name=\"Red\"/>"_s);
    // A name of spaces counts as empty: OK shows a message, answered here, and the result stays
    // mrNone because the dialog doesn't close.
    dialog->cbxCatName->setEditText(u"  "_s);
    QueueModalAnswer(mrOK);
    dialog->btnOK->click();
    EXPECT_EQ(dialog->result(), mrNone);
    // The name reaches the category while it is edited, already trimmed, before OK is clicked.
    dialog->cbxCatName->setEditText(u" Shade "_s);
    EXPECT_EQ(category->GetAttr(u"name"_s), u"Shade"_s);
    dialog->btnOK->click();
    EXPECT_EQ(dialog->result(), mrOK);
}

} // namespace

} // namespace fqxDialogCustItemStock_test
