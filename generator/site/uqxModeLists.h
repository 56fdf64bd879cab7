#pragma once

// The delivery-mode and payment-mode lists of the cart's data script, and the cart's date text.

#include "SharedUni/sNKDateTime.h"

#include <QString>

class TQxCartRun;
class TQxSite;
class TXMLTag;

// The used shipments with their used zones and rate tables, one line each; copies their icons
// into "_qxsc/".
QString BuildDeliveryModesList(TQxCartRun &run);
// The uid of a shipment as the page and the order service's catalogue name it: its stored uid,
// else one made from the site's id and the shipment's place among the shop's shipments, the same
// at every build while the shipments keep their order, and never one that another shipment has.
QString ShipmentUid(const TQxSite &site, const TXMLTag *shipment);
// The enabled payment modes, one row each; writes each one's scripts.
QString BuildPaymentModesList(TQxCartRun &run);
// A date as "yyyymmdd" (compact) or in the system's short date format; empty for the zero date.
QString DateToCartText(TDateTime date, bool compact);
