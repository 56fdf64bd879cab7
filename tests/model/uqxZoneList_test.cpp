/*
 * Checks the zone lists, semicolon-separated codes such as FR or USCA (country US, state CA), and
 * the tree of countries and states that they select from. Load builds the tree from the locale
 * files, a filter of countries and the list of countries that show their states; SetCountries or
 * the check methods then change the selection, and GetCountries reads it back as codes, words,
 * counts or store items. Most tests use a small locale of five countries written by the fixture,
 * while the last one loads the program's own list.
 */
#include "model/uqxZoneList.h"

#include "support/SiteFixture.h"
#include "support/ZanvoTest.h"
#include "support/ZoneLocale.h"

#include <QFile>
#include <QString>
#include <QStringList>

namespace uqxZoneList_test {

using namespace Qt::StringLiterals;

// With this language Load depends on countries-en.txt, the file that one test removes to make it
// fail.
static constexpr quint32 kEnglishUS = 0x0409;

TEST(ZoneListCodec, SplitsDroppingEmptyItemsWithoutTrimming)
{
    EXPECT_EQ(SplitZoneList(u";;FR;"_s), QStringList{u"FR"_s});
    // The blank before DE is kept, so " DE" is not the code DE; whoever writes a list must leave
    // blanks out.
    EXPECT_EQ(SplitZoneList(u"FR; DE;USCA"_s), (QStringList{u"FR"_s, u" DE"_s, u"USCA"_s}));
    EXPECT_TRUE(SplitZoneList(QString()).isEmpty());
    EXPECT_EQ(ZoneItemCountry(u"USCA"_s), u"US"_s);
    EXPECT_EQ(ZoneItemState(u"USCA"_s), u"CA"_s);
    EXPECT_EQ(ZoneItemState(u"FR"_s), QString());
    EXPECT_EQ(JoinZoneList({u"BE"_s, u"USNY"_s}), u"BE;USNY"_s);
}

class ZoneTreeTest : public SiteTest
{
protected:
    void SetUp() override
    {
        SiteTest::SetUp();
        // Set before the locale is written there and before any Load. The closing slash is needed
        // because file names are appended directly.
        main.dataDir = filePath(u"data/"_s);
        WriteZoneLocale(main.dataDir);
    }
    TQxZoneTree load(const QString &filter, const QString &enabledStates)
    {
        TQxZoneTree tree;
        EXPECT_TRUE(tree.Load(filter, enabledStates, kEnglishUS));
        return tree;
    }
    // Writes each country as its code followed by its states, for instance "US CA NY TX", so that
    // a whole tree compares as one list.
    static QStringList codes(const TQxZoneTree &tree)
    {
        QStringList list;
        for (const TQxZoneTree::TCountry &country : tree.Countries()) {
            QString entry = country.Code;
            for (const TQxZoneTree::TState &state : country.States)
                entry += u' ' + state.Code;
            list << entry;
        }
        return list;
    }
};

TEST_F(ZoneTreeTest, SelectionReadsBackAsCodesWordsAndCounts)
{
    struct Case
    {
        const char *name;
        QString filter, enabledStates, zones;
        QString codes, words;
        // nCnt counts countries, a partly selected one included; nStates counts just the states
        // named one by one. DE;FR;USCA;USNY gives 3 and 2.
        int nCnt, nStates;
    };
    // A state whose country hides its states is dropped, not widened to the country. With all
    // three states named, the country's own code replaces them and no state is counted. The result
    // follows the order of the country file, not that of the list passed in.
    const Case cases[] = {
        {"a state of a country showing its states", u"*"_s, u";US;"_s, u"FR;USCA"_s, u"FR;USCA"_s,
         u"France, United States (California)"_s, 2, 1},
        {"a state of a country whose states are hidden", u"*"_s, u";CA;"_s, u"FR;USCA"_s, u"FR"_s,
         u"France"_s, 1, 0},
        {"empty items", u"*"_s, u";US;"_s, u";;FR;"_s, u"FR"_s, u"France"_s, 1, 0},
        {"file order, unknown codes dropped", u"*"_s, u";US;"_s, u"USNY;XX;FR;USZZ;USCA;DE"_s,
         u"DE;FR;USCA;USNY"_s, u"Germany, France, United States (California, New York)"_s, 3, 2},
        {"every state named is the whole country", u"*"_s, u";US;"_s, u"USTX;USCA;USNY"_s, u"US"_s,
         u"United States"_s, 1, 0},
        {"everything", u"*"_s, u";US;CA;"_s, u"*"_s, u"CA;DE;FR;MX;US"_s,
         u"Canada, Germany, France, Mexico, United States"_s, 5, 0},
        {"nothing", u"*"_s, u";US;"_s, QString(), QString(), QString(), 0, 0},
        {"a zone among the site's countries", u";FR;DE;"_s, u";US;"_s,
         u"AT;BE;BG;CY;CZ;DE;DK;ES;EE;FI;FR;GR;HR;HU;IE;IT;LV;LT;LU;MT;NL;PL;PT;RO;SK;SI;SE"_s,
         u"DE;FR"_s, u"Germany, France"_s, 2, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TQxZoneTree tree = load(c.filter, c.enabledStates);
        // true replaces the current selection, false adds to it.
        tree.SetCountries(c.zones, true);
        // -1 is no possible count, so a 0 found later was really written by GetCountries.
        int nCnt = -1, nStates = -1;
        EXPECT_EQ(tree.GetCountries(false, &nCnt, &nStates), c.codes);
        EXPECT_EQ(nCnt, c.nCnt);
        EXPECT_EQ(nStates, c.nStates);
        EXPECT_EQ(tree.GetCountries(true), c.words);
        EXPECT_EQ(tree.HasSelection(), c.nCnt > 0);
    }
}

TEST_F(ZoneTreeTest, LoadOffersTheFilteredCountriesAndTheEnabledStates)
{
    // Every country, states where the site switches them on and a file exists.
    EXPECT_EQ(codes(load(u"*"_s, u";US;DE;"_s)),
              (QStringList{u"CA"_s, u"DE"_s, u"FR"_s, u"MX"_s, u"US CA NY TX"_s}));
    // Only the site's countries; a whole country offers all its states, a country named by one
    // state offers that state alone.
    EXPECT_EQ(codes(load(u";FR;USCA;CA;"_s, u";US;CA;"_s)),
              (QStringList{u"CA NB ON"_s, u"FR"_s, u"US CA"_s}));
    // Loaded successfully first, so that the failed Load has countries to clear.
    TQxZoneTree gone = load(u"*"_s, u";US;"_s);
    ASSERT_TRUE(QFile::remove(main.dataDir + u"locale/countries-en.txt"_s));
    EXPECT_FALSE(gone.Load(u"*"_s, u";US;"_s, kEnglishUS)) << "without a country file";
    EXPECT_TRUE(gone.Countries().isEmpty());
}

TEST_F(ZoneTreeTest, CountryFollowsItsStatesAndStatesFollowTheirCountry)
{
    TQxZoneTree tree = load(u"*"_s, u";US;"_s);
    // Starts from an empty selection, so the steps below do not depend on what Load leaves
    // checked.
    tree.SelectAll(false);
    const int us = tree.IndexOfCountry(u"US"_s);
    ASSERT_GE(us, 0);
    const auto check = [&] { return tree.Countries().at(us).Check; };
    // The indexes 0, 1 and 2 are CA, NY and TX. The country stays mixed until the third state is
    // checked, and is mixed again as soon as one is cleared.
    tree.SetStateChecked(us, 0, true);
    EXPECT_EQ(check(), TQxZoneCheck::Mixed);
    tree.SetStateChecked(us, 1, true);
    EXPECT_EQ(check(), TQxZoneCheck::Mixed);
    tree.SetStateChecked(us, 2, true);
    EXPECT_EQ(check(), TQxZoneCheck::Checked);
    int nCnt = 0, nStates = -1;
    EXPECT_EQ(tree.GetCountries(false, &nCnt, &nStates), u"US"_s);
    EXPECT_EQ(nStates, 0) << "a whole country counts no states";
    tree.SetStateChecked(us, 1, false);
    EXPECT_EQ(check(), TQxZoneCheck::Mixed);
    tree.SetCountryChecked(us, false);
    EXPECT_EQ(check(), TQxZoneCheck::Unchecked);
    for (const TQxZoneTree::TState &state : tree.Countries().at(us).States) {
        EXPECT_FALSE(state.Checked) << state.Code.toStdString();
    }
    tree.SetCountryChecked(us, true);
    EXPECT_EQ(tree.GetCountries(false, &nCnt, &nStates), u"US"_s);
}

TEST_F(ZoneTreeTest, RestrictedToOneStateTheWholeCountryReadsBackAsTheCountry)
{
    // The filter leaves California as the one state on offer. Checking the country therefore
    // checks all the states there are, and it reads back as US, not USCA.
    TQxZoneTree tree = load(u";USCA;"_s, u";US;"_s);
    ASSERT_EQ(codes(tree), QStringList{u"US CA"_s});
    tree.SelectAll(false);
    tree.SetCountryChecked(0, true);
    EXPECT_TRUE(tree.Countries().at(0).States.at(0).Checked);
    EXPECT_EQ(tree.GetCountries(false), u"US"_s);
}

TEST_F(ZoneTreeTest, AddingAZoneKeepsTheSelection)
{
    TQxZoneTree tree = load(u"*"_s, u";US;"_s);
    tree.SetCountries(u"FR;USCA"_s, true);
    // US was selected through California alone; adding the country makes it whole, and FR stays
    // although this list does not name it.
    tree.SetCountries(u"US;CA;MX"_s, false);
    EXPECT_EQ(tree.GetCountries(false), u"CA;FR;MX;US"_s);
    // A whole country stays whole when one of its states is added.
    tree.SetCountries(u"USNY"_s, false);
    EXPECT_EQ(tree.GetCountries(false), u"CA;FR;MX;US"_s);
    tree.SetCountries(QString(), false);
    EXPECT_EQ(tree.GetCountries(false), u"CA;FR;MX;US"_s) << "adding nothing unselects nothing";
}

TEST_F(ZoneTreeTest, StoreListOffersTheSelectedPlaces)
{
    TQxZoneTree tree = load(u"*"_s, u";US;"_s);
    tree.SetCountries(u"FR;USCA;USNY"_s, true);
    QList<TQxZoneTree::TStoreItem> store;
    tree.GetCountries(true, nullptr, nullptr, &store);
    QStringList texts;
    for (const TQxZoneTree::TStoreItem &item : store)
        texts << item.Text();
    EXPECT_EQ(texts, (QStringList{u"FR/France"_s, u"US+CA/United States (California)"_s,
                                  u"US+NY/United States (New York)"_s}));
    // The list holds FR, US+CA and US+NY in that order, hence index 2. Codes must match in full:
    // "F" does not find FR.
    EXPECT_EQ(TQxZoneTree::IndexOfStore(store, u"US"_s, u"NY"_s), 2);
    EXPECT_EQ(TQxZoneTree::IndexOfStore(store, u"FR"_s, QString()), 0);
    EXPECT_EQ(TQxZoneTree::IndexOfStore(store, u"US"_s, QString()), -1)
        << "a country showing its states is a store only with its state";
    EXPECT_EQ(TQxZoneTree::IndexOfStore(store, u"US"_s, u"TX"_s), -1);
    EXPECT_EQ(TQxZoneTree::IndexOfStore(store, u"F"_s, QString()), -1);

    // A whole country with its states shown offers each of its states.
    tree.SetCountries(u"US"_s, true);
    // The list still holds three items from the first call; a size of 3 shows that it is refilled,
    // not appended to.
    tree.GetCountries(false, nullptr, nullptr, &store);
    ASSERT_EQ(store.size(), 3);
    EXPECT_EQ(store.at(2).Key, u"US+TX"_s);
}

TEST_F(ZoneTreeTest, StatesSwitchAndTheTextThatRemembersIt)
{
    TQxZoneTree tree = load(u"*"_s, u";US;"_s);
    EXPECT_EQ(tree.EnabledStates(), u";US;"_s);
    tree.SetCountries(u"USCA"_s, true);
    const int us = tree.IndexOfCountry(u"US"_s);
    // Hiding widens the selection: with the states gone, a country selected for California alone
    // becomes the whole country.
    tree.HideStates(us);
    EXPECT_EQ(tree.Countries().at(us).Check, TQxZoneCheck::Checked) << "mixed becomes whole";
    EXPECT_EQ(tree.GetCountries(false), u"US"_s);
    // With no country left the text is a single separator, not an empty string.
    EXPECT_EQ(tree.EnabledStates(), u";"_s);

    const int ca = tree.IndexOfCountry(u"CA"_s);
    EXPECT_TRUE(tree.HasStatesFile(ca));
    EXPECT_FALSE(tree.HasStatesFile(tree.IndexOfCountry(u"DE"_s)));
    EXPECT_TRUE(tree.ShowStates(ca));
    EXPECT_TRUE(tree.ShowStates(us));
    EXPECT_FALSE(tree.ShowStates(tree.IndexOfCountry(u"DE"_s)));
    EXPECT_EQ(tree.EnabledStates(), u";CA;US;"_s);
    // States shown take their country's check.
    EXPECT_EQ(tree.GetCountries(false), u"US"_s);
}

// The predefined zones against the program's own country list: a code it does not have would
// silently select nothing.
class ZonePresetsTest : public SiteTest
{};

TEST_F(ZonePresetsTest, EveryCodeOfAPresetIsACountryOfTheProgram)
{
    TQxZoneTree tree;
    // No country shows its states here, so a preset has to consist of plain country codes.
    ASSERT_TRUE(tree.Load(u"*"_s, u";"_s, kEnglishUS));
    for (const TQxZonePreset &preset : ZonePresets()) {
        SCOPED_TRACE(preset.Caption);
        const QString zones = QString::fromLatin1(preset.Zones);
        // "*" is one item that stands for all countries, so its count cannot match the number of
        // items; it is checked after the loop.
        if (zones == u"*"_s)
            continue;
        tree.SetCountries(zones, true);
        int nCnt = 0;
        tree.GetCountries(false, &nCnt);
        // Equal counts mean that each code was found once. An unknown code would select nothing
        // and a repeated one would still count as one country, so either makes the numbers differ.
        EXPECT_EQ(nCnt, SplitZoneList(zones).size());
    }
    tree.SetCountries(u"*"_s, true);
    int nCnt = 0;
    tree.GetCountries(false, &nCnt);
    EXPECT_EQ(nCnt, tree.Countries().size());
}

} // namespace uqxZoneList_test
