#include "generator/build/uqxShopcartData.h"

#include "generator/build/uqxCartFiles.h"
#include "model/uqxSite.h"

void SaveCheckoutScript(TQxCartRun &) {}
void SaveCartScript(TQxCartRun &) {}

QString BuildCouponList(TQxCartRun &)
{
    return QString();
}

// The shop data script and the search script arrive with the product records.
void SaveShopData(TQxCartRun &) {}
void SaveSearchScript(TQxCartRun &) {}

void SaveShopcartData(TQxCartRun &run)
{
    run.LogStep(QStringLiteral("GenerateCartFiles.SaveShopcartData"));
    SaveCheckoutScript(run);
    SaveCartScript(run);
    SaveShopData(run);
    if (run.Site.SE_Type() == QLatin1String("catalog"))
        SaveSearchScript(run);
}
