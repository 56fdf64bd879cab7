#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <span>

// Zone lists: the text in which every country set of the shop is stored (the countries sold to,
// a tax's or a payment mode's zones, a shipping zone, a product's excluded countries). Items are
// separated by ";"; an item is a two-letter country code of the country file, optionally
// followed at once by a state code of that country's states file ("USCA" is California). A
// country alone means the whole country; "*" alone means every country.

// The items of a zone list, empty ones dropped and nothing trimmed.
QStringList SplitZoneList(const QString &zones);
// The country of an item: its first two characters.
QString ZoneItemCountry(const QString &item);
// The state of an item: what follows the country; empty for a whole country.
QString ZoneItemState(const QString &item);
// The items joined by ";", none before the first or after the last.
QString JoinZoneList(const QStringList &items);

// The predefined zones of the country selector: their captions (marked for translation, to be
// translated where shown) and their fixed lists.
struct TQxZonePreset
{
    const char *Caption;
    const char *Zones;
};
std::span<const TQxZonePreset> ZonePresets();

// The check state of a country: a country is mixed when some but not all of its states are
// ticked.
enum class TQxZoneCheck { Unchecked, Checked, Mixed };

// The countries (and states) a selection offers, with their check boxes, independent of any
// widget. The check boxes stay consistent the usual three-state way: ticking a country ticks
// its states, a country follows its states, and a country shows states only while they are
// switched on for it.
class TQxZoneTree
{
public:
    struct TState
    {
        QString Code;
        QString Name;
        bool Checked = false;
    };
    struct TCountry
    {
        QString Code;
        QString Name;
        TQxZoneCheck Check = TQxZoneCheck::Checked;
        // Empty while the country's states are not shown.
        QList<TState> States;
    };
    // One place the store can be: "FR" / "France", "US+CA" / "United States (California)".
    struct TStoreItem
    {
        QString Key;
        QString Label;
        QString Text() const { return Key + u'/' + Label; }
    };

    // Reads the countries of the country file of the language (in file order) and, for the
    // countries named in enabledStates (";CA;US;"), their states. countryFilter "*" offers every
    // country; any other text (";FR;DE;USCA;") offers only the countries and states found in
    // it. Every country starts ticked. False, with nothing offered, when there is no country
    // file.
    bool Load(const QString &countryFilter, const QString &enabledStates, quint32 languageId);

    // The filter was "*": every country is offered and the states can be switched.
    bool AllCountries() const { return FAllCountries; }
    const QList<TCountry> &Countries() const { return FCountries; }
    // The first country of that code; -1 when none is offered.
    int IndexOfCountry(const QString &code) const;

    // Ticks or unticks a country with all its states.
    void SetCountryChecked(int country, bool checked);
    // Ticks or unticks one state; the country follows.
    void SetStateChecked(int country, int state, bool checked);
    void SelectAll(bool checked);
    // Ticks what the zone list names ("*" everything), after unticking everything when asked.
    // Codes that nothing offered has are ignored.
    void SetCountries(const QString &zones, bool bUnselectAll);
    // The selection as a zone list in file order (bFullNames false: "FR;USCA") or in words
    // ("France, United States (California)"); the countries ticked or mixed, and the states of
    // the mixed countries that are ticked. With store, the places the store can be among the
    // selection.
    QString GetCountries(bool bFullNames, int *nCnt = nullptr, int *nStates = nullptr,
                         QList<TStoreItem> *store = nullptr) const;
    // Some country is ticked or mixed.
    bool HasSelection() const;

    // The country has a states file of the language (whether its states are shown or not).
    bool HasStatesFile(int country) const;
    // The states the country would show (all of them, or in a restricted filter only those it
    // names).
    QList<TState> LoadStates(int country) const;
    // Shows those states, each taking the country's check.
    void SetStates(int country, QList<TState> states);
    // Shows the country's states; false when it has none to show.
    bool ShowStates(int country);
    // Hides the country's states; a mixed country becomes wholly ticked.
    void HideStates(int country);
    // ";" + the code of every country showing its states, each followed by ";" (";" alone when
    // none does): the text that switches them on the next time.
    QString EnabledStates() const;

    // The first store item that is that country (and state).
    static int IndexOfStore(const QList<TStoreItem> &items, const QString &country,
                            const QString &state);

private:
    void FollowStates(TCountry &country);

    QList<TCountry> FCountries;
    QString FCountryFilter;
    bool FAllCountries = false;
    quint32 FLanguageId = 0;
};
