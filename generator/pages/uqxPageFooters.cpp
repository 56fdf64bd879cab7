// The fat and small footers of the page frame.
#include "generator/pages/uqxPageWidgets.h"

#include "generator/pages/uqxPageRun.h"

QString FatFooter(TQxPageRun &)
{
    return {};
}

QString SmallFooter(TQxPageRun &)
{
    return {};
}
