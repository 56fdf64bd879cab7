/*
 * Splits and joins zone lists and keeps the tree of countries and states that a selection is made
 * from. Load fills the tree from the language's country file and must come first, since the state
 * functions work with the filter and language it stores. Ticks then change through the setters,
 * which keep a country's check in step with its shown states, and GetCountries turns the result
 * back into a zone list or words. Countries are addressed by their index in the tree, and the
 * functions taking an index do nothing, or return an empty or false result, when it is out of
 * range.
 */
#include "model/uqxZoneList.h"

#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/sNKUtilsTextFile.h"
#include "locale/uqxLocale.h"
#include "locale/uqxTranslate.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

QStringList SplitZoneList(const QString &zones)
{
    return zones.split(u';', Qt::SkipEmptyParts);
}

QString ZoneItemCountry(const QString &item)
{
    return item.left(2);
}

QString ZoneItemState(const QString &item)
{
    // "USCA" gives "CA"; "US" gives an empty text, which stands for the whole country.
    return item.size() > 2 ? item.mid(2) : QString();
}

QString JoinZoneList(const QStringList &items)
{
    return items.join(u';');
}

namespace {

// "*" and the empty list are ordinary zone lists to SetCountries: the first ticks everything, the
// second leaves nothing ticked provided the caller asks for unticking first.
constexpr TQxZonePreset kZonePresets[] = {
    {N_("Select all"), "*"},
    {N_("Unselect all"), ""},
    {N_("EEC (all members)"),
     "AT;BE;BG;CY;CZ;DE;DK;ES;EE;FI;FR;GR;HR;HU;IE;IT;LV;LT;LU;MT;NL;PL;PT;RO;SK;SI;SE"},
    {N_("EEC (eurozone only)"), "AT;BE;CY;DE;EE;ES;FI;FR;GR;IE;IT;LU;LT;LV;MT;NL;PT;SK;SI"},
    {N_("NAFTA countries"), "US;CA;MX"},
    {N_("ASEAN countries"), "BN;KH;ID;LA;MY;MM;PH;SG;TH;VN"},
    {N_("SCM countries (Mercosur)"), "AR;BO;BR;CL;CO;EC;PY;PE;UY;VE"},
};

// A line of the country or states files: the code before the first ";", the name after the
// last one.
void SplitEntry(const QString &line, QString &code, QString &name)
{
    const qsizetype first = line.indexOf(u';');
    code = first < 0 ? line : line.left(first);
    // Without a ";" the search gives -1, so the name starts at 0 and the whole line serves as both
    // code and name.
    name = line.mid(line.lastIndexOf(u';') + 1);
}

QStringList ReadLines(const QString &fileName)
{
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile())
        return {};
    return SplitTextLines(ReadTextFileEnc(fileName, TEncoding::UTF8));
}

QString ChopTrailing(QString text, QChar c)
{
    // Trimming comes first because the separator in words is a comma and a blank: "France, " must
    // become "France," before the comma can be found at the end.
    text = text.trimmed();
    while (text.endsWith(c))
        text.chop(1);
    return text;
}

} // namespace

std::span<const TQxZonePreset> ZonePresets()
{
    return kZonePresets;
}

bool TQxZoneTree::Load(const QString &countryFilter, const QString &enabledStates,
                       quint32 languageId)
{
    // The old content goes before the file is looked for, so a failed load leaves an empty tree
    // rather than the previous countries.
    FCountries.clear();
    FCountryFilter = countryFilter;
    FAllCountries = countryFilter == u"*"_s;
    FLanguageId = languageId;
    const QString countriesFile = GetCountriesFileName(languageId);
    if (countriesFile.isEmpty() || !QFileInfo(countriesFile).isFile())
        return false;
    for (const QString &line : ReadLines(countriesFile)) {
        if (line.isEmpty())
            continue;
        TCountry country;
        SplitEntry(line, country.Code, country.Name);
        // The code is searched without a closing ";" so that ";US" is also found in ";USCA;": a
        // country is offered when the filter names only one of its states. The filter needs its
        // leading ";" for the first item to be found.
        if (!FAllCountries && !FCountryFilter.contains(u';' + country.Code))
            continue;
        FCountries.append(country);
        // Here the code must stand between two ";", the form EnabledStates returns. The country is
        // appended before this, because LoadStates and SetStates reach it by its index.
        if (enabledStates.contains(u';' + country.Code + u';'))
            SetStates(int(FCountries.size() - 1), LoadStates(int(FCountries.size() - 1)));
    }
    return true;
}

int TQxZoneTree::IndexOfCountry(const QString &code) const
{
    for (int i = 0; i < FCountries.size(); ++i)
        if (FCountries.at(i).Code == code)
            return i;
    return -1;
}

// Derives the country's check from its shown states: one ticked out of three gives Mixed, three
// give Checked. With no states shown the country's own check stands.
void TQxZoneTree::FollowStates(TCountry &country)
{
    if (country.States.isEmpty())
        return;
    qsizetype ticked = 0;
    for (const TState &state : std::as_const(country.States))
        ticked += state.Checked ? 1 : 0;
    country.Check = ticked == 0                       ? TQxZoneCheck::Unchecked
                    : ticked == country.States.size() ? TQxZoneCheck::Checked
                                                      : TQxZoneCheck::Mixed;
}

void TQxZoneTree::SetCountryChecked(int country, bool checked)
{
    if (country < 0 || country >= FCountries.size())
        return;
    TCountry &entry = FCountries[country];
    entry.Check = checked ? TQxZoneCheck::Checked : TQxZoneCheck::Unchecked;
    for (TState &state : entry.States)
        state.Checked = checked;
}

void TQxZoneTree::SetStateChecked(int country, int state, bool checked)
{
    if (country < 0 || country >= FCountries.size())
        return;
    TCountry &entry = FCountries[country];
    if (state < 0 || state >= entry.States.size())
        return;
    entry.States[state].Checked = checked;
    FollowStates(entry);
}

void TQxZoneTree::SelectAll(bool checked)
{
    for (int i = 0; i < FCountries.size(); ++i)
        SetCountryChecked(i, checked);
}

void TQxZoneTree::SetCountries(const QString &zones, bool bUnselectAll)
{
    // "*" ticks everything whatever bUnselectAll says.
    if (zones == u"*"_s) {
        SelectAll(true);
        return;
    }
    // Load leaves every country ticked, so without this step a list read right after it would
    // change nothing.
    if (bUnselectAll)
        SelectAll(false);
    for (const QString &item : SplitZoneList(zones)) {
        const QString code = ZoneItemCountry(item);
        const QString stateCode = ZoneItemState(item);
        for (int i = 0; i < FCountries.size(); ++i) {
            TCountry &country = FCountries[i];
            if (country.Code != code)
                continue;
            if (stateCode.isEmpty()) {
                SetCountryChecked(i, true);
                continue;
            }
            // A state of a country whose states are not shown selects nothing.
            for (TState &state : country.States)
                if (state.Code == stateCode)
                    state.Checked = true;
            // Runs after the states are ticked, so that naming the last unticked state turns a
            // mixed country into a ticked one.
            FollowStates(country);
        }
    }
}

// Builds the text and, when asked, the store places in one pass over the tree. The counts are of
// countries ticked or mixed, and of ticked states in mixed countries only.
QString TQxZoneTree::GetCountries(bool bFullNames, int *nCnt, int *nStates,
                                  QList<TStoreItem> *store) const
{
    int countries = 0;
    int states = 0;
    QString result;
    if (store)
        store->clear();
    const auto addStore = [store](const TCountry &country, const TState *state) {
        if (!store)
            return;
        if (state)
            store->append(
                {country.Code + u'+' + state->Code, country.Name + u" ("_s + state->Name + u')'});
        else
            store->append({country.Code, country.Name});
    };
    for (const TCountry &country : FCountries) {
        // A ticked country is written as its code alone even while its states are shown, and adds
        // nothing to the state count. The store list is finer: with California and Texas shown it
        // gets "US+CA" and "US+TX", not "US".
        if (country.Check == TQxZoneCheck::Checked) {
            ++countries;
            result += bFullNames ? country.Name + u", "_s : country.Code + u';';
            if (country.States.isEmpty())
                addStore(country, nullptr);
            for (const TState &state : country.States)
                if (state.Checked)
                    addStore(country, &state);
        } else if (country.Check == TQxZoneCheck::Mixed && !country.States.isEmpty()) {
            // A mixed country is written only through its states: with California and Texas ticked
            // out of more, the text gets "USCA;USTX;", the country count rises by 1 and the state
            // count by 2.
            ++countries;
            if (bFullNames)
                result += country.Name + u" ("_s;
            for (const TState &state : country.States) {
                if (!state.Checked)
                    continue;
                ++states;
                result += bFullNames ? state.Name + u", "_s : country.Code + state.Code + u';';
                addStore(country, &state);
            }
            // Removes the separator after the last state before the bracket closes: "United States
            // (California, " becomes "United States (California), ".
            if (bFullNames)
                result = ChopTrailing(result, u',') + u"), "_s;
        }
    }
    if (nCnt)
        *nCnt = countries;
    if (nStates)
        *nStates = states;
    return ChopTrailing(result, bFullNames ? u',' : u';');
}

bool TQxZoneTree::HasSelection() const
{
    for (const TCountry &country : FCountries)
        if (country.Check != TQxZoneCheck::Unchecked)
            return true;
    return false;
}

bool TQxZoneTree::HasStatesFile(int country) const
{
    if (country < 0 || country >= FCountries.size())
        return false;
    const QString file = GetStatesFileName(FCountries.at(country).Code, FLanguageId);
    return !file.isEmpty() && QFileInfo(file).isFile();
}

QList<TQxZoneTree::TState> TQxZoneTree::LoadStates(int country) const
{
    QList<TState> states;
    if (country < 0 || country >= FCountries.size())
        return states;
    const QString code = FCountries.at(country).Code;
    const QStringList lines = ReadLines(GetStatesFileName(code, FLanguageId));
    // A filter naming the country alone offers all its states; with ";FR;USCA;" the United States
    // offer only California.
    const bool allStates = FAllCountries || FCountryFilter.contains(u';' + code + u';');
    // The first line is the heading of the list ("State", "Province" ...).
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (lines.at(i).isEmpty())
            continue;
        TState state;
        SplitEntry(lines.at(i), state.Code, state.Name);
        if (allStates || FCountryFilter.contains(u';' + code + state.Code + u';'))
            states.append(state);
    }
    return states;
}

void TQxZoneTree::SetStates(int country, QList<TState> states)
{
    if (country < 0 || country >= FCountries.size())
        return;
    TCountry &entry = FCountries[country];
    // A mixed country showing no states yet has nothing to be mixed of: it counts as ticked.
    const bool checked = entry.Check != TQxZoneCheck::Unchecked;
    for (TState &state : states)
        state.Checked = checked;
    entry.States = std::move(states);
    // An empty list leaves the check as it was, Mixed included.
    if (!entry.States.isEmpty())
        entry.Check = checked ? TQxZoneCheck::Checked : TQxZoneCheck::Unchecked;
}

// The states are loaded before anything changes, so a country without states keeps its check.
// Showing them again drops earlier single ticks: a mixed country comes back with all states
// ticked.
bool TQxZoneTree::ShowStates(int country)
{
    QList<TState> states = LoadStates(country);
    if (states.isEmpty())
        return false;
    SetStates(country, std::move(states));
    return true;
}

void TQxZoneTree::HideStates(int country)
{
    if (country < 0 || country >= FCountries.size())
        return;
    TCountry &entry = FCountries[country];
    entry.States.clear();
    // Mixed has no meaning without states to show it, and GetCountries would leave such a country
    // out of the text.
    if (entry.Check == TQxZoneCheck::Mixed)
        entry.Check = TQxZoneCheck::Checked;
}

QString TQxZoneTree::EnabledStates() const
{
    // The leading ";" puts the first code between two separators as well, as the test in Load
    // requires.
    QString text = u";"_s;
    for (const TCountry &country : FCountries)
        if (!country.States.isEmpty())
            text += country.Code + u';';
    return text;
}

int TQxZoneTree::IndexOfStore(const QList<TStoreItem> &items, const QString &country,
                              const QString &state)
{
    // The "/" ends the key, so looking for "US" finds "US/United States" but not "US+CA/United
    // States (California)".
    const QString prefix = (state.isEmpty() ? country : country + u'+' + state) + u'/';
    for (int i = 0; i < items.size(); ++i)
        if (items.at(i).Text().startsWith(prefix))
            return i;
    return -1;
}
