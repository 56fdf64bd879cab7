// The language picker through its controls: the languages offered in both uses, the exclusions
// and the choice.

#include "steps/forms/fqxDialogAddLanguage.h"

#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "locale/sNKLocale.h"

#include "support/SiteFixture.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace fqxDialogAddLanguage_test {

using namespace Qt::StringLiterals;

namespace {

class DialogAddLanguageTest : public SiteTest
{};

// Reads the codes in the order of the rows, so comparisons with it check the sorting as well as
// the content.
QStringList Codes(const TQxDialogAddLanguage &d)
{
    QStringList codes;
    for (int i = 0; i < d.lbxLocaleList->count(); ++i)
        codes << d.CodeAt(i);
    return codes;
}

} // namespace

TEST_F(DialogAddLanguageTest, EveryLanguageButTheExcludedOnes)
{
    QStringList all;
    FillLanguageCodeList(all);
    {
        TQxDialogAddLanguage d(nullptr, {}, {}, {});
        EXPECT_EQ(Codes(d), all);
        // The rows show language names while CodeAt gives the code behind each row.
        EXPECT_EQ(d.lbxLocaleList->item(0)->text(), LanguageCodeToName(all.first()));
        EXPECT_TRUE(d.pnlCountry->isHidden());
        EXPECT_EQ(d.windowTitle(), u"Add a Language"_s);
    }
    {
        // The exclusions are one string of codes separated by semicolons. Removing the same codes
        // from the full list keeps its order, which the dialog has to match.
        TQxDialogAddLanguage d(nullptr, {}, {}, u"en;fr"_s);
        QStringList expected = all;
        expected.removeAll(u"en"_s);
        expected.removeAll(u"fr"_s);
        EXPECT_EQ(Codes(d), expected);
        EXPECT_EQ(d.SelectedCode(), expected.first()) << "the first by name is selected";
        EXPECT_TRUE(d.btnAdd->isEnabled());
    }
    // With every language excluded there is nothing to select, so the button has to be off and the
    // code empty.
    TQxDialogAddLanguage d(nullptr, {}, {}, all.join(u';'));
    EXPECT_EQ(d.lbxLocaleList->count(), 0);
    EXPECT_FALSE(d.btnAdd->isEnabled());
    EXPECT_TRUE(d.SelectedCode().isEmpty());
}

TEST_F(DialogAddLanguageTest, OpenTopicModeListsTheGivenLanguagesInTheirOrder)
{
    // A list of codes, one per line, switches the dialog to opening a topic. The title then names
    // the topic, or leaves the name out when it is empty.
    TQxDialogAddLanguage d(nullptr, u"fr\nde"_s, u"Home"_s, {});
    EXPECT_EQ(Codes(d), (QStringList{u"fr"_s, u"de"_s}));
    EXPECT_EQ(d.windowTitle(), u"Open topic \"Home\""_s);
    EXPECT_EQ(d.btnAdd->text(), u"OK"_s);
    EXPECT_EQ(d.lblNewLang->text(), u"Language"_s);
    EXPECT_EQ(TQxDialogAddLanguage(nullptr, u"fr"_s, {}, {}).windowTitle(), u"Open topic"_s);
}

TEST_F(DialogAddLanguageTest, ADoubleClickChoosesAndASingleClickOnlySelects)
{
    TQxDialogAddLanguage d(nullptr, u"fr\nde\nit"_s, {}, {});
    // Shown first so that the list is laid out and the row has a real rectangle to click.
    d.show();
    const QRect second = d.lbxLocaleList->visualItemRect(d.lbxLocaleList->item(1));
    // The rectangle is in viewport coordinates, so the click goes to the viewport and not to the
    // list itself.
    QTest::mouseClick(d.lbxLocaleList->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(d.SelectedCode(), u"de"_s);
    EXPECT_EQ(d.result(), mrNone);
    QTest::mouseDClick(d.lbxLocaleList->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(d.result(), mrOK);
    EXPECT_EQ(d.SelectedCode(), u"de"_s);
}

} // namespace fqxDialogAddLanguage_test
