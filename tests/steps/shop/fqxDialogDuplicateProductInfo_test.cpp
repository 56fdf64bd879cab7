// The choice of the product information to copy and of the products that receive it: the OK
// state through the boxes, options and ticks, the list of the other products, and the targets
// the hook hands back.

#include "steps/shop/fqxDialogDuplicateProductInfo.h"

#include "SharedUni/sNKXML.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "editor/uqxEditorHooks.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"

#include "support/SiteFixture.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeWidget>

#include <memory>

namespace fqxDialogDuplicateProductInfo_test {

using namespace Qt::StringLiterals;

namespace {

// Makes one product with a price and a single brickval. The title is inserted as raw XML, so the
// caller escapes it. Both values go into one arg() call, so a percent sign in the uid is not taken
// for a place marker.
QString Item(const QString &uid, const QString &title)
{
    return u"<item uid=\"%1\"><shopinfo><price>1</price></shopinfo><brickvals><brickval "
           "uid=\"p-%1\"><title>%2</title></brickval></brickvals></item>"_s.arg(uid, title);
}

// Gives each test a catalogue of three products, A, B and C. The topic and the tags in items are
// plain pointers into the site and hold no longer than it does.
class DialogDuplicateProductInfoTest : public SiteTest
{
protected:
    void SetUp() override
    {
        SiteTest::SetUp();
        // B's title is escaped twice: reading the XML gives "A &amp; <b>B", and taking off the
        // markup and entities gives the "A & B" the list must show.
        site = openTopics(u"<topic uid=\"cat\" type=\"catalog\"><general><name>Shop</name>"
                          "</general><data><items>"_s +
                          Item(u"A"_s, u"Edited"_s) + Item(u"B"_s, u"A &amp;amp; &lt;b&gt;B"_s) +
                          Item(u"C"_s, u"Third"_s) + u"</items></data></topic>"_s);
        // A failed assertion ends SetUp and skips the test body, so the null site is not
        // dereferenced below.
        ASSERT_TRUE(site);
        main.FCurrentSite = site.get();
        topic = site->FTopicList->Topic(0);
        items = topic->Item_GetAllItems();
        ASSERT_EQ(items.size(), 3);
    }
    void TearDown() override
    {
        // An answer still queued means a dialog the test expected did not open. It is cleared so
        // that it cannot answer a dialog of the next test.
        EXPECT_EQ(PendingModalAnswers(), 0);
        ClearModalAnswers();
        main.FCurrentSite = nullptr;
        site.reset();
        SiteTest::TearDown();
    }
    // Builds the dialog for the product at index edited without running it, so a test can work its
    // controls and read them directly.
    std::unique_ptr<TQxDialogDuplicateProductInfo> open(int edited = 0)
    {
        return std::make_unique<TQxDialogDuplicateProductInfo>(nullptr, topic, items.at(edited));
    }
    // Static, so the modal answers can call it without capturing the fixture. row counts the
    // listed products, which leave out the edited one: with A edited, row 1 is C.
    static void tick(TQxDialogDuplicateProductInfo &d, int row, bool on = true)
    {
        d.lvwProducts->topLevelItem(row)->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
    }

    std::unique_ptr<TQxSite> site;
    TQxTopic *topic = nullptr;
    TXMLTags items;
};

TEST_F(DialogDuplicateProductInfoTest, TheOtherProductsAreListedByTheirPlainTitles)
{
    auto d = open(0);
    ASSERT_EQ(d->lvwProducts->topLevelItemCount(), 2);
    EXPECT_EQ(d->lvwProducts->topLevelItem(0)->text(0), u"A & B"_s)
        << "the title's markup is taken off and its entities read";
    EXPECT_EQ(d->lvwProducts->topLevelItem(1)->text(0), u"Third"_s);
    // FRowItems runs parallel to the rows, which is how a row finds its product again.
    EXPECT_EQ(d->FRowItems, (TXMLTags{items.at(1), items.at(2)}));
    EXPECT_FALSE(d->RowChecked(0));
    EXPECT_TRUE(d->rbtAllProducts->isChecked());
    EXPECT_FALSE(d->lvwProducts->isEnabled());
    EXPECT_FALSE(d->sbtSelectAll->isEnabled());
    EXPECT_FALSE(d->btnOK->isEnabled()) << "nothing to copy yet";
}

TEST_F(DialogDuplicateProductInfoTest, OKNeedsABoxAndEveryProductOrATickedOne)
{
    // With B edited, the two rows are A and C.
    auto d = open(1);
    d->chkCopyPrices->click();
    EXPECT_TRUE(d->btnOK->isEnabled()) << "every product, none ticked";
    d->rbtSelectedProducts->click();
    EXPECT_TRUE(d->lvwProducts->isEnabled());
    EXPECT_FALSE(d->btnOK->isEnabled()) << "a selection with nothing ticked";
    // The price box is still ticked, so this one tick completes the selection.
    tick(*d, 1);
    EXPECT_TRUE(d->btnOK->isEnabled());
    d->chkCopyPrices->click();
    EXPECT_FALSE(d->btnOK->isEnabled()) << "a tick without anything to copy";
    d->chkCopyShippingValues->click();
    // Both rows become ticked, and with the shipping box on that is enough for OK.
    d->sbtSelectAll->click();
    EXPECT_TRUE(d->RowChecked(0) && d->RowChecked(1));
    EXPECT_TRUE(d->btnOK->isEnabled());
    d->sbtUnselectAll->click();
    EXPECT_FALSE(d->RowChecked(0) || d->RowChecked(1));
    EXPECT_FALSE(d->btnOK->isEnabled());
}

TEST_F(DialogDuplicateProductInfoTest, TheHookHandsBackExactlyTheTargets)
{
    TQxEditorHookScope hooks;
    InstallDuplicateProductInfoDialog();
    TQxDialogDuplicateProductInfoArgs args;
    args.ATopic = topic;
    args.AItem = items.at(0);

    // Queued before the call because OpenDialogDuplicateProductInfo returns after the dialog has
    // closed. The cast to a reference throws if another dialog turns up.
    QueueModalAnswer([](QDialog &dialog) {
        auto &d = dynamic_cast<TQxDialogDuplicateProductInfo &>(dialog);
        d.chkCopyCTT->click();
        d.rbtSelectedProducts->click();
        tick(d, 1);
        d.btnOK->click();
    });
    TQxDialogDuplicateProductInfoResult selected = OpenDialogDuplicateProductInfo(args);
    ASSERT_TRUE(selected.IsOK());
    EXPECT_TRUE(selected.chkCopyCTT && !selected.chkCopyPrices && selected.rbtSelectedProducts);
    // A selection hands back the ticked rows alone: row 1 is items.at(2), and the unticked row 0
    // is left out.
    EXPECT_EQ(selected.lvwProducts, (QList<TQxDuplicateProductRow>{{items.at(2), true}}));

    QueueModalAnswer([](QDialog &dialog) {
        auto &d = dynamic_cast<TQxDialogDuplicateProductInfo &>(dialog);
        d.chkCopyPrices->click();
        d.rbtSelectedProducts->click();
        tick(d, 0);
        // Going back to all products after ticking row 0 keeps that tick, though it no longer
        // limits the targets.
        d.rbtAllProducts->click();
        d.btnOK->click();
    });
    const TQxDialogDuplicateProductInfoResult all = OpenDialogDuplicateProductInfo(args);
    ASSERT_TRUE(all.IsOK());
    EXPECT_TRUE(all.rbtAllProducts);
    // With all products chosen, both rows come back with their own tick state, so the receiver has
    // to look at rbtAllProducts before the ticks.
    EXPECT_EQ(all.lvwProducts,
              (QList<TQxDuplicateProductRow>{{items.at(1), true}, {items.at(2), false}}));

    QueueModalAnswer([](QDialog &dialog) {
        auto &d = dynamic_cast<TQxDialogDuplicateProductInfo &>(dialog);
        d.chkCopyPrices->click();
        d.findChild<QPushButton *>(u"btnCancel"_s)->click();
    });
    // Cancelling drops the choices made before it: the result equals a default-constructed one.
    EXPECT_EQ(OpenDialogDuplicateProductInfo(args), TQxDialogDuplicateProductInfoResult());
}

} // namespace

} // namespace fqxDialogDuplicateProductInfo_test
