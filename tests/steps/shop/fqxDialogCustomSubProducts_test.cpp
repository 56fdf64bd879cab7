// The sub-products dialog through its controls: the categories added, pasted and deleted, the
// combination shown and what its fields write, the key and text filters, the tax line, and the
// restore of the product on every close but OK.

#include "steps/shop/fqxDialogCustomSubProducts.h"

#include "SharedUni/sNKUtilsNames.h"
#include "SharedUni/sNKXML.h"
#include "SharedUni/widgets/sNKHTMLText.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "editor/uqxEditorHooks.h"
#include "model/uqxSite.h"
#include "model/uqxSubProducts.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"
#include "steps/shop/fqxDialogCustItemStock.h"

#include "support/SiteFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace fqxDialogCustomSubProducts_test {

using namespace Qt::StringLiterals;

namespace {

// Two categories with two values each, so four combinations. Value ids start again at "00" in each
// category and mean something only together with the category id: Blue/Small is aa="00" ab="00".
// Blue carries a colour and White adds 2 to the price, which lets the tests check both in the
// lists.
const QString kColorAndSize =
    u"<subitems_defs><subitem_def id=\"aa\" name=\"Color\"><values><value id=\"00\" "
    "name=\"Blue#0000ff\"/><value id=\"01\" name=\"White\"><poffset>2</poffset></value>"
    "</values></subitem_def><subitem_def id=\"ab\" name=\"Size\"><values><value id=\"00\" "
    "name=\"Small\"/><value id=\"01\" name=\"Medium\"/></values></subitem_def></subitems_defs>"_s;

// Shipping in use, the state in which the weight fields are shown. It is the default of open(), so
// a test has to pass another shopcart to hide them.
const QString kShipments =
    u"<shipments_used>1</shipments_used><shipments><shipment used=\"yes\"/></shipments>"_s;

// A product with a base price of 10, followed by the given shop XML. Both texts are put in by one
// arg() call, so a percent sign inside shop isn't taken for a placeholder. The title, "Shirt A"
// for the uid "A", is the name the dialog shows.
QString Item(const QString &uid, const QString &shop)
{
    return u"<item uid=\"%1\"><shopinfo><price>10</price>%2</shopinfo><brickvals><brickval "
           "uid=\"p-%1\"><title>Shirt %1</title></brickval></brickvals></item>"_s.arg(uid, shop);
}

// Answers the next message of the program with that button, keeping its text.
std::shared_ptr<QString> Answer(int button)
{
    // The string is still empty when the function returns and is filled once the message opens, so
    // read it only after the action that triggers the message. The shared pointer keeps it alive
    // for the handler even when the caller ignores the result.
    auto text = std::make_shared<QString>();
    QueueModalAnswer([text, button](QDialog &dialog) {
        // The cast is to a reference, so it throws if some other dialog opens in place of the
        // expected message.
        auto &box = dynamic_cast<TQxDialogSME &>(dialog);
        *text = box.htmlLabel->Text();
        box.done(button);
    });
    return text;
}

// Closes the category editor that adding a category opens, with OK.
void AcceptCategoryEditor()
{
    // Must be queued before the action that opens the editor, because that action doesn't return
    // until the editor closes. When a question comes first, its answer has to be queued before
    // this one.
    QueueModalAnswer(
        [](QDialog &dialog) { dynamic_cast<TQxDialogCustItemStock &>(dialog).btnOK->click(); });
}

// Fixture with two products in one catalog topic. The dialog normally works on the first, and the
// second serves as the target of a paste. Dialogs write straight into the product's XML, so the
// tests read the result from the tags rather than from the dialog.
class DialogCustomSubProductsTest : public SiteTest
{
protected:
    // A queued answer nobody used points to a message that never opened, and fails the test. The
    // dialog is destroyed before the site that owns the topic it was given.
    void TearDown() override
    {
        EXPECT_EQ(PendingModalAnswers(), 0);
        ClearModalAnswers();
        dialog.reset();
        main.FCurrentSite = nullptr;
        site.reset();
        SiteTest::TearDown();
    }
    // Can be called several times in a test, but each call replaces the site and frees the former
    // one. Reset the dialog first, as the loops below do, or it would outlive the topic it works
    // on.
    void open(const QString &shopA, const QString &shopB = QString(),
              const QString &shopcart = kShipments)
    {
        site = openSite(u"<general><lcid>1033</lcid><currencystring>€</currencystring>"
                        "<currencyformat>after</currencyformat><currencydecimals>2"
                        "</currencydecimals></general><shopcart>"_s +
                        shopcart +
                        u"</shopcart><topics><topic uid=\"cat\" type=\"catalog\">"
                        "<general><name>Shop</name></general><data><items>"_s +
                        Item(u"A"_s, shopA) + Item(u"B"_s, shopB) +
                        u"</items></data></topic></topics>"_s);
        ASSERT_TRUE(site);
        main.FCurrentSite = site.get();
        topic = site->FTopicList->Topic(0);
        ASSERT_TRUE(topic);
        items = topic->Item_GetAllItems();
        ASSERT_EQ(items.size(), 2);
        dialog = make(0);
    }
    // The dialog receives the paragraph, not the product, and finds the product from it. A second
    // dialog can be made on the same topic while the first still exists.
    std::unique_ptr<TQxDialogCustomSubProducts> make(int item)
    {
        return std::make_unique<TQxDialogCustomSubProducts>(
            nullptr, topic, topic->Item_GetBrickVals(items.at(item)).value(0));
    }
    TXMLTag *item() const { return items.at(0); }
    // The whole element as text, so a comparison notices a change in an attribute, a value or the
    // order alike.
    QString defsXml(int i = 0) const { return SubProductDefs(items.at(i), true)->GenerateXML(); }
    QString subItemsXml() const { return SubProductItems(item(), true)->GenerateXML(); }
    QStringList categoryIds(int i = 0) const
    {
        QStringList ids;
        for (const TXMLTag *category : SubProductCategories(items.at(i)))
            ids << category->GetAttr(u"id"_s);
        return ids;
    }
    // value is a position in the list, not a value id. Setting the index makes the dialog show the
    // new combination just as a user's choice does.
    void choose(int row, int value) { dialog->FRows.at(row).Values->setCurrentIndex(value); }
    // Read again on each call, since the dialog creates and deletes these tags while a test runs.
    TXMLTags subItems() const { return topic->ShopItem_GetSubItems(item()); }

    std::unique_ptr<TQxSite> site;
    TQxTopic *topic = nullptr;
    TXMLTags items;
    std::unique_ptr<TQxDialogCustomSubProducts> dialog;
};

TEST_F(DialogCustomSubProductsTest, AProductWithoutCategoriesShowsTheTextAndTheButtonOnly)
{
    // With no category there is no combination to choose, so the part that customizes one stays
    // hidden and no rows are built.
    open(QString());
    EXPECT_EQ(dialog->windowTitle(), u"Sub-products of \"Shirt A\""_s);
    EXPECT_FALSE(dialog->lblNoSubi->isHidden());
    EXPECT_EQ(dialog->lblNoSubi->text(),
              u"Your product hasn't any category (color, size...) defined yet."_s);
    EXPECT_FALSE(dialog->btnAdd->isHidden());
    EXPECT_TRUE(dialog->pnlCustomizePrice->isHidden());
    EXPECT_TRUE(dialog->FRows.isEmpty());
}

TEST_F(DialogCustomSubProductsTest, PresetsTakeTheNextIdAndADeletedIdComesBack)
{
    open(QString());
    // Each preset opens the category editor at once, so an answer has to be waiting before each
    // trigger.
    AcceptCategoryEditor();
    dialog->muiCL->trigger();
    AcceptCategoryEditor();
    dialog->muiSZ->trigger();
    EXPECT_EQ(categoryIds(), (QStringList{u"aa"_s, u"ab"_s}));
    ASSERT_EQ(dialog->FRows.size(), 2);
    EXPECT_EQ(dialog->FRows.at(0).Values->itemText(2), u"Red"_s);
    EXPECT_FALSE(dialog->pnlCustomizePrice->isHidden());
    // The key joins the category id and the chosen value id, row by row: "aa" + "00" + "ab" +
    // "00". Both rows start on their first value.
    EXPECT_EQ(dialog->GetCombinationKey(), u"aa00ab00"_s);

    Answer(mrYes);
    dialog->FRows.at(0).Delete->click();
    // The clicked button belongs to the row being removed, so the rows are rebuilt later from the
    // event loop. Without this call FRows would still hold the old rows.
    QCoreApplication::processEvents();
    EXPECT_EQ(categoryIds(), QStringList{u"ab"_s});
    ASSERT_EQ(dialog->FRows.size(), 1) << "the rows are built again once the click is over";
    AcceptCategoryEditor();
    // The first free id is taken, here "aa", freed by the deletion. The category still goes to the
    // end, so the order of the categories is not the order of their ids.
    dialog->muiCS->trigger();
    EXPECT_EQ(categoryIds(), (QStringList{u"ab"_s, u"aa"_s}));
}

TEST_F(DialogCustomSubProductsTest, AddingToAProductWithCombinationsAsksAndNoKeepsEverything)
{
    // One stored combination is enough to make the dialog ask before it adds a category.
    open(kColorAndSize + u"<subitems><subitem aa=\"00\" ab=\"00\"><price>5</price></subitem>"
                         "</subitems>"_s);
    const QString defs = defsXml(), combos = subItemsXml();
    // After No neither element may change and no editor opens, which is why no answer for an
    // editor is queued.
    const auto asked = Answer(mrNo);
    dialog->muiTY->trigger();
    EXPECT_TRUE(asked->startsWith(u"Creating a new category will reset ALL"_s));
    EXPECT_EQ(defsXml(), defs);
    EXPECT_EQ(subItemsXml(), combos);

    // Two windows follow each other here, the question and then the editor, and the answers are
    // used in the order they were queued.
    Answer(mrYes);
    AcceptCategoryEditor();
    dialog->muiTY->trigger();
    EXPECT_EQ(categoryIds(), (QStringList{u"aa"_s, u"ab"_s, u"ac"_s}));
    EXPECT_TRUE(subItems().isEmpty()) << "a new category resets every combination";
}

TEST_F(DialogCustomSubProductsTest, TheFieldsWriteTheSubItemOfTheChosenCombination)
{
    open(kColorAndSize);
    // The caption uses the stored name, colour included, while the list splits it: the item text
    // is the name and the colour sits in the item's data under kValueColorRole.
    EXPECT_EQ(dialog->chkCustPriceInfo->text(),
              u"Customize the information of the \"Blue#0000ff/Small\" item"_s);
    EXPECT_FALSE(dialog->chkCustPriceInfo->isChecked());
    EXPECT_FALSE(dialog->mmoCustPrice->isEnabled());
    EXPECT_EQ(dialog->FRows.at(0).Values->itemText(1), u"White (+2.00€)"_s);
    EXPECT_EQ(dialog->FRows.at(0).Values->itemData(0, kValueColorRole).toString(), u"#0000ff"_s);

    dialog->chkCustPriceInfo->click();
    ASSERT_TRUE(dialog->mmoCustPrice->isEnabled());
    // Typing creates the subitem, with one attribute per category, and the price is stored without
    // its leading zero: "012.5" becomes "12.5".
    QTest::keyClicks(dialog->mmoCustPrice, u"012.5"_s);
    ASSERT_EQ(subItems().size(), 1);
    const TXMLTag *subitem = subItems().at(0);
    EXPECT_EQ(subitem->GetAttr(u"aa"_s), u"00"_s);
    EXPECT_EQ(subitem->GetAttr(u"ab"_s), u"00"_s);
    EXPECT_EQ(subitem->ReadString(u"price"_s), u"12.5"_s);

    // Showing other combinations changes nothing in the product.
    choose(1, 1);
    // The path is Blue/Medium, then White/Medium. Neither has a subitem, so the box is unticked
    // and the price is empty, though Blue/Small still has its own.
    choose(0, 1);
    EXPECT_FALSE(dialog->chkCustPriceInfo->isChecked());
    EXPECT_TRUE(dialog->mmoCustPrice->text().isEmpty());
    // Back through Blue/Medium to Blue/Small. There is still a single subitem, so looking at the
    // other combinations created none, and the saved price is loaded again.
    choose(0, 0);
    choose(1, 0);
    EXPECT_EQ(subItems().size(), 1);
    EXPECT_TRUE(dialog->chkCustPriceInfo->isChecked());
    EXPECT_EQ(dialog->mmoCustPrice->text(), u"12.5"_s);

    dialog->chkCustPriceInfo->click();
    EXPECT_TRUE(subItems().isEmpty()) << "unticking deletes the combination's information";
    EXPECT_TRUE(dialog->mmoCustPrice->text().isEmpty());
}

TEST_F(DialogCustomSubProductsTest, NamesAreShownAsPlainText)
{
    // The names hold markup, escaped in the XML. The label and the list must show it literally,
    // hence the plain text format of the label.
    open(u"<subitems_defs><subitem_def id=\"aa\" name=\"&lt;b&gt;Fit&lt;/b&gt;\"><values>"
         "<value id=\"00\" name=\"&lt;i&gt;Slim\"/></values></subitem_def></subitems_defs>"_s);
    ASSERT_EQ(dialog->FRows.size(), 1);
    EXPECT_EQ(dialog->FRows.at(0).Label->textFormat(), Qt::PlainText);
    EXPECT_EQ(dialog->FRows.at(0).Label->text(), u"<b>Fit</b>:"_s);
    EXPECT_EQ(dialog->FRows.at(0).Values->itemText(0), u"<i>Slim"_s);
    // The message is an HTML label, so there the same name has to be escaped, or "Fit" would
    // appear in bold without its tags.
    const auto asked = Answer(mrNo);
    dialog->FRows.at(0).Delete->click();
    EXPECT_EQ(*asked, u"Delete the category \"&lt;b&gt;Fit&lt;/b&gt;\" ?"_s);
}

TEST_F(DialogCustomSubProductsTest, ANameAloneLeavesTheBoxUnticked)
{
    // A subitem exists, but a custom label alone doesn't count as customized information. The
    // label is still loaded into its field, which stays disabled with the box unticked.
    open(kColorAndSize + u"<subitems><subitem aa=\"00\" ab=\"00\"><customlabel>Blue S"
                         "</customlabel></subitem></subitems>"_s);
    EXPECT_FALSE(dialog->chkCustPriceInfo->isChecked());
    EXPECT_EQ(dialog->edtCustLbl->text(), u"Blue S"_s);
    EXPECT_FALSE(dialog->edtCustLbl->isEnabled());
}

TEST_F(DialogCustomSubProductsTest, TheWeightShowsForShippedProductsAndReachesTheValues)
{
    const struct
    {
        // An empty Shopcart stands for kShipments. The weight needs both conditions: a service
        // hides it although shipping is in use, and shipments_used at 0 hides it for an ordinary
        // product.
        const char *Shop;
        const char *Shopcart;
        bool Shown;
    } cases[] = {
        {"", "", true},
        {"<ptype>service</ptype>", "", false},
        {"", "<shipments_used>0</shipments_used>", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.Shop) + c.Shopcart);
        dialog.reset();
        open(QString::fromUtf8(c.Shop) + kColorAndSize, QString(),
             *c.Shopcart ? QString::fromUtf8(c.Shopcart) : kShipments);
        EXPECT_EQ(!dialog->mmoCustShippingWeight->isHidden(), c.Shown);
        // The editor is inspected inside the handler, as it is closed by the time the click on
        // Edit returns. It must follow the same rule for the weight offset as the dialog that
        // opened it.
        QueueModalAnswer([shown = c.Shown](QDialog &d) {
            auto &editor = dynamic_cast<TQxDialogCustItemStock &>(d);
            EXPECT_EQ(!editor.edtValWOffset->isHidden(), shown);
            EXPECT_EQ(!editor.lblValWOffset->isHidden(), shown);
            EXPECT_FALSE(editor.edtCustImages->isEnabled()) << "the paragraph has no pictures";
            editor.btnOK->click();
        });
        dialog->FRows.at(0).Edit->click();
    }
}

TEST_F(DialogCustomSubProductsTest, ReferencePicturesAndNumberKeysAreFiltered)
{
    open(kColorAndSize);
    dialog->chkCustPriceInfo->click();
    // The space is refused while the letters and digits around it pass.
    QTest::keyClicks(dialog->edtCustReference, u"AB 12"_s);
    // The accented letter is sent as the text of a key event with no key code of its own, so the
    // filter has to judge the text. It is refused too.
    QTest::sendKeyEvent(QTest::Click, dialog->edtCustReference, Qt::Key_unknown, u"é"_s,
                        Qt::NoModifier);
    EXPECT_EQ(dialog->edtCustReference->text(), u"AB12"_s);
    // The field is enabled by hand because this fixture's paragraph has no pictures. setText()
    // goes past the key filter, like a paste: the field keeps the text, but only the numbers are
    // stored, "3,x,5,,7" as "3,5,7".
    dialog->edtCustImages->setEnabled(true);
    dialog->edtCustImages->setText(u"3,x,5,,7"_s);
    EXPECT_EQ(dialog->edtCustImages->text(), u"3,x,5,,7"_s) << "the field keeps what was pasted";
    ASSERT_EQ(subItems().size(), 1);
    EXPECT_EQ(subItems().at(0)->ReadString(u"reference"_s), u"AB12"_s);
    EXPECT_EQ(subItems().at(0)->ReadString(u"images"_s), u"3,5,7"_s);

    const QLocale former;
    // Puts the default locale back even when an assertion leaves the test early, so later tests
    // don't run in French.
    const auto restore = qScopeGuard([&] { QLocale::setDefault(former); });
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    // French writes decimals with a comma, yet the field holds a point. From "9,5,.x" the first
    // comma becomes the point, and the second comma, the point and the x are refused, which leaves
    // "9.5".
    QTest::keyClicks(dialog->mmoCustPrice, u"9,5,.x"_s);
    EXPECT_EQ(dialog->mmoCustPrice->text(), u"9.5"_s);
    EXPECT_EQ(subItems().at(0)->ReadString(u"price"_s), u"9.5"_s);
    // The keys go in at the end of "3,x,5,,7". The letter and the minus are refused and "1,2"
    // remains, so the 1 joins the 7 to give "71,2".
    QTest::keyClicks(dialog->edtCustImages, u"1a,-2"_s);
    EXPECT_EQ(dialog->edtCustImages->text(), u"3,x,5,,71,2"_s);
}

TEST_F(DialogCustomSubProductsTest, TheTaxOfThePriceFollowsTheSiteRule)
{
    const struct
    {
        // At 20 percent a price of 120 that includes the tax contains 120 - 120 / 1.2 = 20. When
        // the tax is not included it comes on top: 120 * 0.2 = 24.
        const char *Shopcart;
        const char *Tax;
    } cases[] = {
        {"<taxes><included>1</included></taxes>", "20.00€"},
        {"<taxes><included>0</included></taxes>", "24.00€"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Shopcart);
        dialog.reset();
        open(kColorAndSize, QString(), QString::fromUtf8(c.Shopcart));
        // The rate is set on the dialog directly, and before the price is typed, because typing is
        // what brings up the tax line.
        dialog->FTRate = 20;
        dialog->chkCustPriceInfo->click();
        EXPECT_TRUE(dialog->lblCustVAT->isHidden()) << "no price, no tax";
        QTest::keyClicks(dialog->mmoCustPrice, u"120"_s);
        EXPECT_FALSE(dialog->lblCustVAT->isHidden());
        EXPECT_EQ(dialog->lblCustVAT->text(), QString::fromUtf8(c.Tax));
        dialog->mmoCustPrice->clear();
        EXPECT_TRUE(dialog->lblCustVATmsg->isHidden());
    }
}

TEST_F(DialogCustomSubProductsTest, EveryCloseButOKRestoresBothElements)
{
    const QString combos = u"<subitems><subitem aa=\"01\" ab=\"00\"><price>7</price>"
                           "<reference>W-S</reference></subitem></subitems>"_s;
    for (const bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "close box" : "Cancel");
        dialog.reset();
        open(kColorAndSize + combos);
        // Taken once the dialog is open, so the comparison covers just what is done through it.
        const QString defs = defsXml(), subitems = subItemsXml();
        // Edit the values of a category, then add one (which clears the combinations).
        QueueModalAnswer([](QDialog &d) {
            auto &editor = dynamic_cast<TQxDialogCustItemStock &>(d);
            editor.edtValName->setText(u"Navy"_s);
            editor.imgValAdd->click();
            editor.btnOK->click();
        });
        dialog->FRows.at(0).Edit->click();
        // The product has a combination, so adding a category asks first. Yes clears the
        // combinations, which means both elements now differ from their copies.
        Answer(mrYes);
        AcceptCategoryEditor();
        dialog->muiCL->trigger();
        // Makes sure there is something to restore; otherwise the checks at the end would pass on
        // a product that never changed.
        ASSERT_NE(defsXml(), defs);
        ASSERT_NE(subItemsXml(), subitems);
        if (closeBox) {
            // Qt's own close handling rejects a dialog only while it is visible, so it is shown
            // first.
            dialog->show();
            dialog->close();
        } else {
            dialog->Button1->click();
        }
        EXPECT_EQ(dialog->result(), mrCancel);
        EXPECT_EQ(defsXml(), defs);
        EXPECT_EQ(subItemsXml(), subitems);
    }
}

TEST_F(DialogCustomSubProductsTest, ACopiedCategoryIsPastedWithTheOtherProductsNextId)
{
    // Product B already has a category "aa", so the pasted one can't take that id and gets "ab".
    // Its values keep "00" and "01", as value ids only have to differ within their category.
    open(kColorAndSize, u"<subitems_defs><subitem_def id=\"aa\" name=\"Fit\"><values><value "
                        "id=\"00\" name=\"Slim\"/></values></subitem_def></subitems_defs>"_s);
    Answer(mrOK);
    dialog->FRows.at(1).Copy->click();
    ASSERT_TRUE(ClipboardHoldsCategory(QGuiApplication::clipboard()->text()));

    // The category travels as text on the clipboard, so a dialog on another product can paste it.
    // The editor opens for a pasted category as it does for a preset.
    auto other = make(1);
    AcceptCategoryEditor();
    other->muiPaste->trigger();
    EXPECT_EQ(categoryIds(1), (QStringList{u"aa"_s, u"ab"_s}));
    const TXMLTag *pasted = SubProductCategories(items.at(1)).value(1);
    ASSERT_TRUE(pasted);
    EXPECT_EQ(pasted->GetAttr(u"name"_s), u"Size"_s);
    QStringList valueIds;
    for (const TXMLTag *value : CategoryValues(pasted))
        valueIds << value->GetAttr(u"id"_s);
    EXPECT_EQ(valueIds, (QStringList{u"00"_s, u"01"_s}));
}

TEST_F(DialogCustomSubProductsTest, APasteWithoutValuesAndAFullProductAddNothing)
{
    open(QString());
    // A readable category but with an empty list of values, which a category may not have, so the
    // paste is refused with a message.
    QGuiApplication::clipboard()->setText(
        u"<subitem_def id=\"aa\" name=\"&lt;b&gt;Empty\"><values></values></subitem_def>"_s);
    const auto refused = Answer(mrOK);
    dialog->muiPaste->trigger();
    EXPECT_FALSE(refused->isEmpty());
    EXPECT_TRUE(categoryIds().isEmpty());

    // Fills the product with the 52 * 52 = 2704 ids that two base-52 digits can form. The open
    // dialog meets them at the next add, and since no id is free it shows a message and never
    // reaches the editor.
    TXMLTag *defs = SubProductDefs(item(), true);
    for (int n = 0; n < 52 * 52; ++n)
        defs->AddChild(u"subitem_def"_s)->SetAttr(u"id"_s, IntToBase52(n, 2));
    const auto full = Answer(mrOK);
    dialog->muiCL->trigger();
    EXPECT_FALSE(full->isEmpty());
    EXPECT_EQ(SubProductCategories(item()).size(), 52 * 52);
}

TEST_F(DialogCustomSubProductsTest, TheHookKeepsTheChangesOnOKOnly)
{
    open(kColorAndSize);
    // The hook makes its own dialog, so the one from open() is not needed.
    dialog.reset();
    TQxEditorHookScope hooks;
    InstallCustomSubProductsDialog();
    TQxDialogCustomSubProductsArgs args;
    args.ATopic = topic;
    args.ABrickVal = topic->Item_GetBrickVals(item()).value(0);
    args.lblCustPrice = u"Price (€)"_s;
    const QString before = subItemsXml();
    // Cancel has to come first. It leaves the product as it was, so the box is unticked again in
    // the second round and the click on it ticks it; after an OK the same click would untick it
    // and delete the information.
    for (const int answer : {mrCancel, mrOK}) {
        QueueModalAnswer([answer](QDialog &d) {
            auto &subs = dynamic_cast<TQxDialogCustomSubProducts &>(d);
            EXPECT_EQ(subs.lblCustPrice->text(), u"Price (€)"_s);
            subs.chkCustPriceInfo->click();
            subs.edtCustQuantity->setText(u"4"_s);
            // Even with a price entered the tax line stays hidden, because the arguments above ask
            // for none.
            subs.mmoCustPrice->setText(u"120"_s);
            EXPECT_TRUE(subs.lblCustVAT->isHidden()) << "the opener shows no taxes here";
            (answer == mrOK ? subs.btnOK : subs.Button1)->click();
        });
        EXPECT_EQ(OpenDialogCustomSubProducts(args).ModalResult, answer);
        if (answer == mrOK) {
            ASSERT_EQ(subItems().size(), 1);
            EXPECT_EQ(subItems().at(0)->ReadString(u"quantity"_s), u"4"_s);
        } else {
            EXPECT_EQ(subItemsXml(), before);
        }
    }
}

} // namespace

} // namespace fqxDialogCustomSubProducts_test
