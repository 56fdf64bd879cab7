/*
 * Checks the two FillListCtrl overloads, one for a combo box and one for a list widget, against
 * the same small site. Both must clear the control, put an entry for adding a topic first and then
 * list the topics in menu order without external links. Rows for topics carry the topic's pointer
 * as item data, which the tests compare with a lookup by uid in the open site.
 */
#include "model/widgets/uqxTopicListControls.h"

#include "locale/uqxTranslate.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"

#include "support/SiteFixture.h"
#include "support/TextTranslator.h"
#include "support/ZanvoTest.h"

#include <QComboBox>
#include <QListWidget>

namespace uqxTopicListControls_test {

// Two pages (stored out of menu order) and an external link between them.
static const QString TwoPagesAndALink = QStringLiteral(
    "<topics>"
    "<topic type=\"page\" uid=\"P2\"><general><name>About</name><index>2</index></general></topic>"
    "<topic type=\"external\" uid=\"X\"><general><name>Shop link</name><index>1</index></general>"
    "</topic>"
    "<topic type=\"page\" uid=\"P1\"><general><name>Home</name><index>0</index></general></topic>"
    "</topics>");

class TopicListControls : public SiteTest
{
protected:
    // The base set-up runs before the site is opened, and the topics live as long as that site, so
    // pointers held in a control are valid only until it is closed.
    void SetUp() override
    {
        SiteTest::SetUp();
        site = openSite(TwoPagesAndALink);
    }
    // Gives null when no topic has the uid.
    TQxTopic *topic(const char *uid) const
    {
        for (TQxTopic *candidate : site->FTopicList->Topics()) {
            if (candidate->GetTopicUID() == QLatin1String(uid))
                return candidate;
        }
        return nullptr;
    }

    std::unique_ptr<TQxSite> site;
};

TEST_F(TopicListControls, ComboBox_ListsAddFirstThenTheTopicsThatAreNotLinks)
{
    QComboBox combo;
    combo.addItem(QStringLiteral("stale"));

    FillListCtrl(*site->FTopicList, &combo);

    ASSERT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.itemText(0), QStringLiteral("Add a new topic"));
    // Absence of data is what tells the add entry from a real topic, so it must hold an invalid
    // variant rather than a null pointer.
    EXPECT_FALSE(combo.itemData(0).isValid());
    // Home has index 0 and comes before About with index 2, although About is stored first; the
    // link with index 1 leaves no gap.
    EXPECT_EQ(combo.itemText(1), QStringLiteral("Home"));
    EXPECT_EQ(combo.itemData(1).value<void *>(), topic("P1"));
    EXPECT_EQ(combo.itemText(2), QStringLiteral("About"));
    EXPECT_EQ(combo.itemData(2).value<void *>(), topic("P2"));
}

TEST_F(TopicListControls, ListBox_ListsAddFirstThenTheTopicsThatAreNotLinks)
{
    QListWidget list;
    list.addItem(QStringLiteral("stale"));

    FillListCtrl(*site->FTopicList, &list);

    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(list.item(0)->text(), QStringLiteral("Add a new topic"));
    EXPECT_FALSE(list.item(0)->data(Qt::UserRole).isValid());
    EXPECT_EQ(list.item(1)->text(), QStringLiteral("Home"));
    EXPECT_EQ(list.item(1)->data(Qt::UserRole).value<void *>(), topic("P1"));
    EXPECT_EQ(list.item(2)->text(), QStringLiteral("About"));
    EXPECT_EQ(list.item(2)->data(Qt::UserRole).value<void *>(), topic("P2"));
}

TEST_F(TopicListControls, AddEntry_IsTranslated)
{
    // Only the add entry is translated here; other texts get a null string from this translator.
    SetUITranslator(TranslatorOf([](const QString &text) {
        return text == QLatin1String("Add a new topic") ? QStringLiteral("Ajouter une rubrique")
                                                        : QString();
    }));
    QComboBox combo;

    FillListCtrl(*site->FTopicList, &combo);
    // The translator is global, so it is removed before the assertions: a failing ASSERT leaves
    // the test at once and would otherwise keep it installed for later tests.
    SetUITranslator(nullptr);

    ASSERT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.itemText(0), QStringLiteral("Ajouter une rubrique"));
}

} // namespace uqxTopicListControls_test
