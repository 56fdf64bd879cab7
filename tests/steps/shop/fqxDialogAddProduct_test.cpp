/*
 * Drives the dialog that adds an item to a catalogue, against a small site built in memory. open()
 * makes a catalogue topic with five items and makes its site the current one, which has to happen
 * before a dialog is constructed on the topic. The dialog takes its wording and preselected
 * position from the topic, and OK writes the new item and the chosen position back to it, where
 * the tests read them. Most tests use the dialog without showing it, while one goes through the
 * modal call.
 */
#include "steps/shop/fqxDialogAddProduct.h"

#include "SharedUni/sNKXML.h"
#include "SharedUni/widgets/sNKModal.h"
#include "editor/uqxEditorHooks.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"

#include "support/SiteFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <memory>

namespace fqxDialogAddProduct_test {

using namespace Qt::StringLiterals;

namespace {

class AddProductDialogTest : public SiteTest
{
protected:
    void TearDown() override
    {
        // The current site is a plain pointer to the object that site owns, so it is cleared
        // before that object is destroyed.
        main.FCurrentSite = nullptr;
        site.reset();
        ClearModalAnswers();
        SiteTest::TearDown();
    }
    // Destroys the site of an earlier call, so a topic pointer obtained before must not be used
    // afterwards. Returns null when no site could be opened, hence the ASSERT in each test.
    TQxTopic *open(bool prices, const QString &position = {})
    {
        site.reset();
        QString items;
        for (int i = 0; i < 5; ++i)
            items += u"<item uid=\"i%1\"/>"_s.arg(i);
        site = openTopics(u"<topic uid=\"cat\" type=\"catalogue\"><general><name>C</name>"
                          "<useprice>%1</useprice><defaultparagpos>%2</defaultparagpos>"
                          "</general><data><items>%3</items></data></topic>"_s.arg(
                              prices ? u"1"_s : u"0"_s, position, items));
        main.FCurrentSite = site.get();
        return site ? site->FTopicList->GetTopicByUID(u"cat"_s) : nullptr;
    }
    std::unique_ptr<TQxSite> site;
    TQxEditorHookScope hooks;
};

} // namespace

TEST_F(AddProductDialogTest, StoredPositionPreselectsAChoiceAndInsertNeedsACurrentItem)
{
    struct Case
    {
        const char16_t *stored;
        int insertAfter;
        const char *checked;
        bool insertShown;
    };
    // An insertAfter of -1 means no current item and hides the insert choice. With 0 the choice is
    // offered, but a stored "insert" still falls back to the bottom; with 3 it is preselected. An
    // empty stored value also means the bottom.
    const Case cases[] = {
        {u"top", -1, "rbtPosTop", false},     {u"insert", 3, "rbtPosInsert", true},
        {u"insert", 0, "rbtPosBottom", true}, {u"insert", -1, "rbtPosBottom", false},
        {u"bottom", 2, "rbtPosBottom", true}, {u"", 2, "rbtPosBottom", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.stored).toStdString() + " " +
                     std::to_string(c.insertAfter));
        TQxTopic *topic = open(true, QString::fromUtf16(c.stored));
        ASSERT_TRUE(topic);
        TQxDialogAddProduct dialog(nullptr, topic, c.insertAfter);
        auto *checked = dialog.findChild<QRadioButton *>(QString::fromLatin1(c.checked));
        ASSERT_NE(checked, nullptr);
        EXPECT_TRUE(checked->isChecked());
        // isVisible() would be false for every child of a dialog that is not shown, so visibility
        // is asked relative to the dialog.
        EXPECT_EQ(dialog.rbtPosInsert->isVisibleTo(&dialog), c.insertShown);
    }
}

TEST_F(AddProductDialogTest, OkAddsTheProductWhereChosenAndRemembersThePosition)
{
    TQxTopic *topic = open(true, u"bottom"_s);
    ASSERT_TRUE(topic);
    InstallAddProductDialog();
    // Queued before OpenDialogAddProduct(), which waits for the dialog. The markup typed in the
    // name must be stripped to "Pen", and a price that is not a number is stored as 0.00.
    QueueModalAnswer([](QDialog &box) {
        auto &dialog = dynamic_cast<TQxDialogAddProduct &>(box);
        EXPECT_EQ(dialog.windowTitle(), u"Add a New Product"_s);
        EXPECT_EQ(dialog.edtPrice->text(), u"100"_s);
        QTest::keyClicks(dialog.edtName, u"<b>Pen</b>"_s);
        dialog.edtPrice->setText(u"abc"_s);
        dialog.rbtPosInsert->click();
        dialog.btnOK->click();
    });
    TQxDialogAddProductArgs args;
    args.ATopic = topic;
    args.AInsertPos = 3;
    EXPECT_TRUE(OpenDialogAddProduct(args).IsOK());
    const TXMLTags items = topic->Item_GetAllItems();
    ASSERT_EQ(items.size(), 6);
    // With an insert position of 3 the new item takes index 3, behind the first three, and the
    // total grows from 5 to 6.
    TXMLTag *added = items.at(3);
    EXPECT_EQ(added->ReadString(u"shopinfo.price"_s), u"0.00"_s);
    EXPECT_EQ(added->ReadString(u"brickvals.brickval.title"_s), u"Pen"_s);
    EXPECT_TRUE(added->ReadString(u"shopinfo.summary"_s).endsWith(u"bibendum et."_s));
    EXPECT_TRUE(topic->BrickVal_HasPic(topic->Item_GetFirstBrickVal(added)))
        << "the default picture";
    EXPECT_EQ(topic->DefaultParagPos(), u"insert"_s);
    EXPECT_EQ(ModifiedTag(topic), -1);
}

// The chosen position is stored even when OK is refused, while no item is added. A price of blanks
// counts as empty.
TEST_F(AddProductDialogTest, EmptyNameOrPriceKeepsTheDialogOpenButStoresThePosition)
{
    TQxTopic *topic = open(true, u"bottom"_s);
    ASSERT_TRUE(topic);
    TQxDialogAddProduct dialog(nullptr, topic, -1);
    dialog.rbtPosTop->click();
    dialog.btnOK->click();
    EXPECT_EQ(main.messages, QStringList{u"Please enter a product name"_s});
    dialog.edtName->setText(u"Pen"_s);
    dialog.edtPrice->setText(u"  "_s);
    dialog.btnOK->click();
    EXPECT_EQ(main.messages.last(), u"Please enter a product price"_s);
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_EQ(topic->Item_GetAllItems().size(), 5);
    EXPECT_EQ(topic->DefaultParagPos(), u"top"_s);
}

TEST_F(AddProductDialogTest, ACatalogueWithoutPricesSaysItemAndStoresNoPrice)
{
    TQxTopic *topic = open(false);
    ASSERT_TRUE(topic);
    TQxDialogAddProduct dialog(nullptr, topic, 2);
    EXPECT_EQ(dialog.windowTitle(), u"Add a New Item"_s);
    EXPECT_EQ(dialog.lblName->text(), u"Item name"_s);
    EXPECT_EQ(dialog.lblPosition->text(), u"Position of the new item"_s);
    EXPECT_EQ(dialog.rbtPosInsert->text(), u"After the current item"_s);
    EXPECT_FALSE(dialog.edtPrice->isVisibleTo(&dialog));
    EXPECT_FALSE(dialog.lblPrice->isVisibleTo(&dialog));
    dialog.edtName->setText(u"Photo"_s);
    dialog.btnOK->click();
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    ASSERT_NE(dialog.FAddedItem, nullptr);
    // The price element must be absent altogether, not merely empty.
    EXPECT_EQ(dialog.FAddedItem->FindTag(u"shopinfo.price"_s), nullptr);
}

} // namespace fqxDialogAddProduct_test
