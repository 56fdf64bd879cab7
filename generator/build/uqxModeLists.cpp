#include "generator/build/uqxModeLists.h"

#include "generator/build/uqxCartFiles.h"

QString BuildDeliveryModesList(TQxCartRun &)
{
    return QString();
}

QString BuildPaymentModesList(TQxCartRun &)
{
    return QString();
}

QString DateToCartText(TDateTime, bool)
{
    return QString();
}
