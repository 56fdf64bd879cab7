#pragma once

#include <QLatin1StringView>
#include <QStringList>

#include <functional>

// Called with the name of each step of the conversion of older documents before it runs, and with
// "ImportVersion4Users" inside "ImportVersion4Data", between the import of the topics and that of
// the user accounts. Lets tests break the conversion in between or look at the site there.
extern std::function<void(QLatin1StringView step)> SiteConvertStepHook;

// The names of the conversion steps, in the order they run.
QStringList SiteConvertStepNames();
