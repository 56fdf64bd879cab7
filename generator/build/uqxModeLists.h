#pragma once

// The delivery-mode and payment-mode lists of the cart's data script, and the cart's date text.

#include "SharedUni/sNKDateTime.h"

#include <QString>

class TQxCartRun;

// The used shipments with their used zones and rate tables, one line each; copies their icons
// into "_qxsc/".
QString BuildDeliveryModesList(TQxCartRun &run);
// The enabled payment modes, one row each; writes each one's scripts.
QString BuildPaymentModesList(TQxCartRun &run);
// A date as "yyyymmdd" (compact) or in the system's short date format; empty for the zero date.
QString DateToCartText(TDateTime date, bool compact);
