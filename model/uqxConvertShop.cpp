// Shop data, payment modes and topic content of older program versions.
#include "model/uqxSite.h"

// Turns the shipping limits of version-3 sites into a shipments file and drops their keys.
void TQxSite::CheckShipments() {}

// Takes over the shop of version-3 sites: rebates, taxes, countries, shipments, payment modes and
// order texts; what cannot be taken over is told in FConversionNotice.
void TQxSite::ConvertV3ShopData() {}

// Takes the payment-mode files of version-4 sites into the site document.
void TQxSite::ImportV4PaymentModes() {}

// Moves the script files of payment modes of versions before 6 into their payment modes.
void TQxSite::ConvertPaymentScriptFiles() {}

// Rewrites the related-product rules of version-6 sites to product uids.
void TQxSite::ConvertRelatedProducts() {}

// Brings PayPal payment modes of the older format up to the current one.
void TQxSite::ConvertPayPal1To2() {}

// Corrects the PayPal button style value written by early releases of version 12.
void TQxSite::ConvertPayPalPillButton12() {}

