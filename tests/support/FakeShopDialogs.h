#pragma once

#include "app/uqxMainServicesUI.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

// The shop's dialogs as a test answers them, registered while the fake lives: the country
// selector records the filter, the heading and the list it was given, and answers with the test's
// list (an empty answer cancels).
class FakeShopDialogs : public TQxShopDialogs
{
public:
    FakeShopDialogs()
        : previous(ShopDialogs())
    {
        RegisterShopDialogs(this);
    }
    ~FakeShopDialogs() override { RegisterShopDialogs(previous); }

    bool SelectCountries(QWidget *, const QString &countryFilter, const QString &caption,
                         QString &storeCountry, QString &storeState, QString &countryList,
                         bool allowNoSelection) override
    {
        asked << countryFilter << caption << countryList;
        noSelectionAllowed = allowNoSelection;
        if (requireSelection) {
            EXPECT_FALSE(allowNoSelection) << "a zone holds one country at least";
        }
        if (answer.isEmpty())
            return false;
        if (answerStore) {
            storeCountry = answerStore->first;
            storeState = answerStore->second;
        }
        countryList = answer;
        return true;
    }
    bool UpdateStockManually(QWidget *) override { return false; }

    TQxShopDialogs *previous;
    QString answer;
    QStringList asked;
    bool noSelectionAllowed = true;
    // The selector must be opened without the empty choice.
    bool requireSelection = false;
    // The store's country and state the answer also gives, when set.
    std::optional<std::pair<QString, QString>> answerStore;
};
