// Tests of the country selector driven as the user drives it: check boxes clicked in the tree,
// Space, the predefined zones, the store list and OK, alone and through the shop dialogs.

#include "steps/shop/fqxDialogSelectCountries.h"

#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/uqxMainServicesUI.h"
#include "locale/uqxTranslate.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "steps/shop/uqxShopDialogs.h"

#include "support/MessageAnswers.h"
#include "support/SiteFixture.h"
#include "support/ZanvoTest.h"
#include "support/ZoneLocale.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QFile>
#include <QFont>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTreeView>

#include <functional>
#include <memory>

namespace fqxDialogSelectCountries_test {

using namespace Qt::StringLiterals;

// The small locale folder and an open site whose forms ask for the states of US.
class DialogSelectCountriesTest : public SiteTest
{
protected:
    void SetUp() override
    {
        SiteTest::SetUp();
        // The folder name ends with a slash because paths are built by plain concatenation, as in
        // dataDir + "locale/countries-en.txt". The files are written before a dialog is built,
        // since the selector reads its countries from there.
        main.dataDir = filePath(u"data/"_s);
        WriteZoneLocale(main.dataDir);
        site = openSite(QString());
        // A fatal failure in SetUp keeps the test body from running, so the tests can use site
        // without checking it. TearDown still runs, with site null.
        ASSERT_TRUE(site);
        // US starts with its states shown. Canada has states too but is left out here, which the
        // test of the states switch relies on.
        site->SetStateCountries(u";US;"_s);
        main.FCurrentSite = site.get();
    }
    void TearDown() override
    {
        ClearModalAnswers();
        // FCurrentSite is a plain pointer into the site owned by this fixture, so it is cleared
        // before the site is destroyed.
        main.FCurrentSite = nullptr;
        site.reset();
        SiteTest::TearDown();
    }

    std::unique_ptr<TQxSite> site;
};

// Finds the node by its codes instead of a fixed row. It relies on the model keeping the order of
// the tree's data: row c is Countries().at(c), and child row s is its States.at(s). An unknown
// country or state gives an invalid index.
QModelIndex Node(const TQxDialogSelectCountries &d, const QString &country,
                 const QString &state = QString())
{
    QAbstractItemModel *model = d.VST->model();
    for (int c = 0; c < model->rowCount(); ++c) {
        const QModelIndex node = model->index(c, 0);
        if (d.Tree().Countries().at(c).Code != country)
            continue;
        if (state.isEmpty())
            return node;
        const auto &states = d.Tree().Countries().at(c).States;
        for (int s = 0; s < states.size(); ++s)
            if (states.at(s).Code == state)
                return model->index(s, 0, node);
    }
    return {};
}

// The counts as the summary shows them in the interface language.
QString Counts(const char *format, int nCnt, int nStates = 0)
{
    // The first %d is replaced by its position, the second by what is left. With 2 and 1, "%d
    // countrie(s) and %d state(s)" becomes "2 countrie(s) and %d state(s)", then "2 countrie(s)
    // and 1 state(s)"; a plain replace at first would put 2 in both places. A format with one %d
    // leaves the second step nothing to do.
    return _(format)
        .replace(_(format).indexOf(u"%d"_s), 2, QString::number(nCnt))
        .replace(u"%d"_s, QString::number(nStates));
}

// An invalid index gives an empty variant, which converts to Qt::Unchecked (0), so the tests also
// expect Checked of the nodes they use.
Qt::CheckState CheckOf(const QModelIndex &node)
{
    return node.data(Qt::CheckStateRole).value<Qt::CheckState>();
}

// Clicks the node's check box as the user does.
void ClickCheckBox(QTreeView *view, const QModelIndex &node)
{
    // The assertion returns from this helper alone; the calling test goes on after it.
    ASSERT_TRUE(node.isValid());
    // A row under a collapsed parent has no rectangle in the view, so the parent is expanded and
    // the row scrolled into sight before its position is read.
    if (node.parent().isValid())
        view->expand(node.parent());
    view->scrollTo(node);
    QStyleOptionViewItem option;
    option.initFrom(view->viewport());
    option.rect = view->visualRect(node);
    // The style reserves room for a check box only when this feature is set; without it the
    // rectangle asked for below would be empty and the click would miss.
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QRect box =
        view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, box.center());
}

TEST_F(DialogSelectCountriesTest, ClicksAndSpaceKeepTheTreeAndTheSummaryConsistent)
{
    TQxDialogSelectCountries d(nullptr, u"*"_s, false);
    ASSERT_TRUE(d.FLoaded);
    EXPECT_EQ(d.windowTitle(), _("Countries"));
    d.show();
    // A state is written as the country code followed by the state code: USCA is California in US,
    // while CA alone is Canada.
    d.SetCountries(u"FR;USCA"_s, true);
    EXPECT_EQ(CheckOf(Node(d, u"FR"_s)), Qt::Checked);
    EXPECT_EQ(CheckOf(Node(d, u"US"_s)), Qt::PartiallyChecked);
    EXPECT_EQ(CheckOf(Node(d, u"US"_s, u"CA"_s)), Qt::Checked);
    EXPECT_EQ(CheckOf(Node(d, u"US"_s, u"NY"_s)), Qt::Unchecked);
    EXPECT_EQ(d.mmoSelCountries->toPlainText(), u"France, United States (California)"_s);
    // US counts as a country although it is only partly ticked, so FR and USCA make 2 countries
    // and 1 state.
    EXPECT_EQ(d.lblSelection->text(),
              Counts("You have selected %d countrie(s) and %d state(s)", 2, 1));
    // Ticked nodes are bold, the others are not.
    EXPECT_TRUE(Node(d, u"US"_s).data(Qt::FontRole).value<QFont>().bold());
    EXPECT_FALSE(Node(d, u"DE"_s).data(Qt::FontRole).value<QFont>().bold());

    // A click on a mixed country ticks it whole.
    ClickCheckBox(d.VST, Node(d, u"US"_s));
    EXPECT_EQ(CheckOf(Node(d, u"US"_s)), Qt::Checked);
    EXPECT_EQ(CheckOf(Node(d, u"US"_s, u"TX"_s)), Qt::Checked);
    // With CA, NY and TX all ticked the country is written by its own code instead of
    // USCA;USNY;USTX, and the summary drops its count of states.
    EXPECT_EQ(d.GetCountries(false), u"FR;US"_s);
    EXPECT_EQ(d.lblSelection->text(), Counts("You have selected %d countrie(s)", 2));

    // Unticking one state makes the country mixed again.
    ClickCheckBox(d.VST, Node(d, u"US"_s, u"NY"_s));
    EXPECT_EQ(CheckOf(Node(d, u"US"_s)), Qt::PartiallyChecked);
    EXPECT_EQ(d.GetCountries(false), u"FR;USCA;USTX"_s);

    // Space toggles the current node.
    d.VST->setFocus();
    d.VST->setCurrentIndex(Node(d, u"DE"_s));
    QTest::keyClick(d.VST, Qt::Key_Space);
    EXPECT_EQ(CheckOf(Node(d, u"DE"_s)), Qt::Checked);
    QTest::keyClick(d.VST, Qt::Key_Space);
    EXPECT_EQ(CheckOf(Node(d, u"DE"_s)), Qt::Unchecked);

    d.SelectAll(false);
    EXPECT_EQ(d.lblSelection->text(), _("No country selected"));
    EXPECT_EQ(d.mmoSelCountries->toPlainText(), QString());
}

TEST_F(DialogSelectCountriesTest, PresetsReplaceOrWithShiftAddAndThePromptStaysChosen)
{
    TQxDialogSelectCountries d(nullptr, u"*"_s, false);
    d.SetCountries(u"FR"_s, true);
    // Applies a preset by selecting its entry. Entry 0 is the prompt and findText gives -1 for an
    // unknown caption, so a real preset is above 0. The box returns to the prompt after applying
    // it, so the same preset can be chosen twice in a row.
    const auto choose = [&](const char *caption) {
        const int item = d.cbxSelect->findText(_(caption));
        ASSERT_GT(item, 0) << caption;
        d.cbxSelect->setCurrentIndex(item);
        EXPECT_EQ(d.cbxSelect->currentIndex(), 0);
    };
    EXPECT_EQ(d.cbxSelect->currentText(), _("<Click here to select a predefined zone>"));
    // Shift is taken from the held keys of the main services, not from the keyboard, so it stays
    // down until the list is cleared.
    main.heldKeys = {Qt::Key_Shift};
    choose("NAFTA countries");
    // FR stays and CA, MX and US are added. FR stands between them although it was ticked first:
    // the list does not follow the order of ticking.
    EXPECT_EQ(d.GetCountries(false), u"CA;FR;MX;US"_s);
    choose("Unselect all");
    EXPECT_EQ(d.GetCountries(false), u"CA;FR;MX;US"_s) << "with Shift it unselects nothing";
    main.heldKeys.clear();
    choose("EEC (eurozone only)");
    // Without Shift the preset replaces the selection, so CA, MX and US go. Of the five countries
    // in the small locale folder, DE and FR are the ones in this zone.
    EXPECT_EQ(d.GetCountries(false), u"DE;FR"_s);
    choose("Select all");
    EXPECT_EQ(d.GetCountries(false), u"CA;DE;FR;MX;US"_s);
    choose("Unselect all");
    EXPECT_EQ(d.GetCountries(false), QString());
    EXPECT_EQ(d.lblSelection->text(), _("No country selected"));
}

TEST_F(DialogSelectCountriesTest, StoreListKeepsTheStoreWhileItStaysSelected)
{
    TQxDialogSelectCountries d(nullptr, u"*"_s, false);
    d.show();
    // The store is set before SetCountries, which fills the store list from the ticked places and
    // chooses the entry matching these two fields.
    d.FStoreCnt = u"US"_s;
    d.FStoreSta = u"CA"_s;
    d.SetCountries(u"FR;USCA;USNY"_s, true);
    QStringList labels;
    // An entry carries its codes as data: FR for a whole country, and US+CA, with a plus sign, for
    // a state. A country ticked by states gives an entry per ticked state.
    for (int i = 0; i < d.cbxStoreCnt->count(); ++i)
        labels << d.cbxStoreCnt->itemText(i) + u'=' + d.cbxStoreCnt->itemData(i).toString();
    EXPECT_EQ(labels, (QStringList{u"France=FR"_s, u"United States (California)=US+CA"_s,
                                   u"United States (New York)=US+NY"_s}));
    EXPECT_EQ(d.cbxStoreCnt->currentText(), u"United States (California)"_s);
    // The store's state and the country above it are both blue; other nodes give no colour at all,
    // so the view uses its own.
    EXPECT_EQ(Node(d, u"US"_s).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));
    EXPECT_EQ(Node(d, u"US"_s, u"CA"_s).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));
    EXPECT_FALSE(Node(d, u"US"_s, u"NY"_s).data(Qt::ForegroundRole).isValid());

    ClickCheckBox(d.VST, Node(d, u"US"_s, u"NY"_s));
    ClickCheckBox(d.VST, Node(d, u"DE"_s));
    EXPECT_EQ(d.cbxStoreCnt->currentText(), u"United States (California)"_s);
    // The store's state unticked: no store is chosen, and ticked again it is chosen again.
    ClickCheckBox(d.VST, Node(d, u"US"_s, u"CA"_s));
    // Dropping the entry does not forget the store: FStoreCnt and FStoreSta keep US and CA, which
    // is why ticking the state again finds it.
    EXPECT_EQ(d.cbxStoreCnt->currentIndex(), -1);
    ClickCheckBox(d.VST, Node(d, u"US"_s, u"CA"_s));
    EXPECT_EQ(d.cbxStoreCnt->currentText(), u"United States (California)"_s);

    // The user's choice of a place without states clears the state.
    d.cbxStoreCnt->setCurrentIndex(d.cbxStoreCnt->findText(u"Germany"_s));
    EXPECT_EQ(d.FStoreCnt, u"DE"_s);
    EXPECT_EQ(d.FStoreSta, QString());
    EXPECT_EQ(Node(d, u"DE"_s).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));
    EXPECT_FALSE(Node(d, u"US"_s).data(Qt::ForegroundRole).isValid());
}

TEST_F(DialogSelectCountriesTest, StatesSwitchFollowsTheFocusedCountry)
{
    TQxDialogSelectCountries d(nullptr, u"*"_s, false);
    d.show();
    d.SetCountries(u"USCA"_s, true);
    EXPECT_FALSE(d.chkUseStates->isVisible()) << "hidden until a country has the focus";
    d.VST->setCurrentIndex(Node(d, u"DE"_s));
    EXPECT_FALSE(d.chkUseStates->isVisible()) << "a country without states file";
    // Canada has states to offer but is not among the site's state countries, so the switch
    // appears unticked, and bold as long as it is unticked.
    d.VST->setCurrentIndex(Node(d, u"CA"_s));
    ASSERT_TRUE(d.chkUseStates->isVisible());
    EXPECT_EQ(d.chkUseStates->text(), FormatText(_("Use states/departments for %s"), u"Canada"_s));
    EXPECT_FALSE(d.chkUseStates->isChecked());
    EXPECT_TRUE(d.chkUseStates->font().bold());
    d.chkUseStates->click();
    EXPECT_EQ(d.VST->model()->rowCount(Node(d, u"CA"_s)), 2);
    EXPECT_FALSE(d.chkUseStates->font().bold());

    // Switching a mixed country's states off ticks it whole.
    d.VST->setCurrentIndex(Node(d, u"US"_s));
    EXPECT_TRUE(d.chkUseStates->isChecked());
    d.chkUseStates->click();
    EXPECT_EQ(d.VST->model()->rowCount(Node(d, u"US"_s)), 0);
    EXPECT_EQ(CheckOf(Node(d, u"US"_s)), Qt::Checked);
    EXPECT_EQ(d.GetCountries(false), u"US"_s);
    // US was switched off and Canada on, starting from ";US;". Codes are enclosed in semicolons,
    // the form in which the site keeps them.
    EXPECT_EQ(d.Tree().EnabledStates(), u";CA;"_s);

    // A state is no country: it has no switch.
    d.VST->setCurrentIndex(Node(d, u"CA"_s, u"ON"_s));
    EXPECT_FALSE(d.chkUseStates->isVisible());
}

TEST_F(DialogSelectCountriesTest, ZoneAmongTheSiteCountriesHasNoStoreAndNoStatesSwitch)
{
    // A filter other than "*" limits the tree to the places it names: France, and US with
    // California as its single state.
    TQxDialogSelectCountries d(nullptr, u";FR;USCA;"_s, false);
    d.show();
    d.SetCountries(u"USCA"_s, true);
    EXPECT_FALSE(d.lblStoreCnt->isVisible());
    EXPECT_FALSE(d.cbxStoreCnt->isVisible());
    d.VST->setCurrentIndex(Node(d, u"US"_s));
    EXPECT_FALSE(d.chkUseStates->isVisible());
    EXPECT_EQ(d.VST->model()->rowCount(), 2);
    EXPECT_EQ(d.VST->model()->rowCount(Node(d, u"US"_s)), 1);
    EXPECT_EQ(d.GetCountries(false), u"US"_s) << "the one state offered is the whole country";
}

// Opens the selector through the shop dialogs, hands it to drive, and gives back the answer.
class ShopDialogsSelectCountriesTest : public DialogSelectCountriesTest
{
protected:
    bool select(const QString &filter, bool allowNoSelection,
                const std::function<void(TQxDialogSelectCountries &)> &drive)
    {
        // SelectCountries returns only when its dialog has closed, so the steps are queued first
        // and run while it is open. The cast to a reference throws if another dialog comes up.
        QueueModalAnswer([drive](QDialog &dialog) {
            auto &d = dynamic_cast<TQxDialogSelectCountries &>(dialog);
            drive(d);
            // A dialog the test left open is closed without a choice.
            if (d.isVisible())
                d.btnCancel->click();
        });
        TQxProgramShopDialogs dialogs;
        return dialogs.SelectCountries(nullptr, filter, u"Prompt"_s, storeCountry, storeState,
                                       countryList, allowNoSelection);
    }

    // Handed to SelectCountries as both input and result: a test presets them, and OK overwrites
    // them.
    QString storeCountry, storeState, countryList;
};

TEST_F(ShopDialogsSelectCountriesTest, SiteWideOKAsksForACountryThenForTheStore)
{
    // Mexico is not in the country list below, so the dialog opens with a store that matches no
    // entry.
    storeCountry = u"MX"_s;
    countryList = u"USCA;FR"_s;
    QStringList messages;
    bool stayedWithoutCountry = false, stayedWithoutStore = false;
    const bool ok = select(u"*"_s, false, [&](TQxDialogSelectCountries &d) {
        EXPECT_EQ(d.lblCntList->text(), u"Prompt"_s);
        EXPECT_EQ(d.GetCountries(false), u"FR;USCA"_s);
        EXPECT_EQ(d.cbxStoreCnt->currentIndex(), -1) << "Mexico is not selected";
        d.SelectAll(false);
        // The message box blocks inside the click on OK, so its answer has to be queued before the
        // click.
        AnswerMessageBox(QMessageBox::Ok, &messages);
        d.btnOK->click();
        stayedWithoutCountry = d.isVisible();
        ClickCheckBox(d.VST, Node(d, u"FR"_s));
        ClickCheckBox(d.VST, Node(d, u"US"_s, u"NY"_s));
        AnswerMessageBox(QMessageBox::Ok, &messages);
        d.btnOK->click();
        stayedWithoutStore = d.isVisible();
        d.cbxStoreCnt->setCurrentIndex(d.cbxStoreCnt->findText(u"United States (New York)"_s));
        d.btnOK->click();
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_TRUE(stayedWithoutCountry);
    EXPECT_TRUE(stayedWithoutStore);
    EXPECT_EQ(messages, (QStringList{_("Please select at least one country in the list."),
                                     _("Please select the country of your store in the list.")}));
    ASSERT_TRUE(ok);
    EXPECT_EQ(storeCountry, u"US"_s);
    EXPECT_EQ(storeState, u"NY"_s);
    EXPECT_EQ(countryList, u"FR;USNY"_s);
    EXPECT_EQ(site->StateCountries(), u";US;"_s);
    // Zero here shows that both queued answers were used, so both messages really came up.
    EXPECT_EQ(PendingModalAnswers(), 0);
}

TEST_F(ShopDialogsSelectCountriesTest, OKWritesTheCountriesShowingStatesThroughTheSite)
{
    // The store is one of the selected countries, so OK is accepted without asking for it.
    storeCountry = u"FR"_s;
    countryList = u"FR;USCA"_s;
    ASSERT_TRUE(select(u"*"_s, false, [&](TQxDialogSelectCountries &d) {
        d.VST->setCurrentIndex(Node(d, u"US"_s));
        d.chkUseStates->click();
        d.btnOK->click();
    }));
    EXPECT_EQ(countryList, u"FR;US"_s);
    EXPECT_EQ(site->StateCountries(), u";"_s) << "no country shows its states";

    // Cancel writes nothing.
    EXPECT_FALSE(select(u"*"_s, false, [&](TQxDialogSelectCountries &d) {
        d.VST->setCurrentIndex(Node(d, u"CA"_s));
        d.chkUseStates->click();
        d.btnCancel->click();
    }));
    EXPECT_EQ(site->StateCountries(), u";"_s);
    EXPECT_EQ(countryList, u"FR;US"_s);
}

TEST_F(ShopDialogsSelectCountriesTest, RestrictedOKWithNothingTickedOnlyWhenAllowed)
{
    countryList = u"FR"_s;
    ASSERT_TRUE(select(u";FR;DE;"_s, true, [&](TQxDialogSelectCountries &d) {
        EXPECT_EQ(d.GetCountries(false), u"FR"_s);
        // Unticks the one selected country. With an empty selection allowed, OK is accepted and
        // clears the list, without asking for a store either.
        ClickCheckBox(d.VST, Node(d, u"FR"_s));
        d.btnOK->click();
    }));
    EXPECT_EQ(countryList, QString());
    EXPECT_EQ(site->StateCountries(), u";US;"_s) << "a zone leaves the states switch alone";

    QStringList messages;
    countryList = u"DE"_s;
    // OK is refused and the dialog stays open, so select() closes it with Cancel; that gives false
    // and leaves DE in the list.
    EXPECT_FALSE(select(u";FR;DE;"_s, false, [&](TQxDialogSelectCountries &d) {
        d.SelectAll(false);
        AnswerMessageBox(QMessageBox::Ok, &messages);
        d.btnOK->click();
    }));
    EXPECT_EQ(messages, QStringList{_("Please select at least one country in the list.")});
    EXPECT_EQ(countryList, u"DE"_s);
}

// The stock update the same dialogs open is tested with its dialog.
TEST_F(ShopDialogsSelectCountriesTest, WithoutCountryFileNoDialogShows)
{
    // Without the file the call must end with a message and false. The single queued answer goes
    // to that message box.
    ASSERT_TRUE(QFile::remove(main.dataDir + u"locale/countries-en.txt"_s));
    QStringList messages;
    AnswerMessageBox(QMessageBox::Ok, &messages);
    TQxProgramShopDialogs dialogs;
    EXPECT_FALSE(dialogs.SelectCountries(nullptr, u"*"_s, u"Prompt"_s, storeCountry, storeState,
                                         countryList, false));
    EXPECT_EQ(messages, QStringList{_("The list of countries could not be read.")});
    EXPECT_EQ(PendingModalAnswers(), 0);
}

} // namespace fqxDialogSelectCountries_test
