/*
 * Counts living scopes, so with nested ones Busy() holds until the last ends.
 */
#include "model/uqxModelBusy.h"

static int BusyScopes = 0;

TQxModelBusy::TQxModelBusy()
{
    ++BusyScopes;
}

TQxModelBusy::~TQxModelBusy()
{
    --BusyScopes;
}

bool TQxModelBusy::Busy()
{
    return BusyScopes > 0;
}
