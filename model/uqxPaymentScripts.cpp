// The script files of a payment mode in the generated site.
#include "model/uqxPayment.h"

#include "model/uqxSite.h"

void TQxPayment::GeneratePaymentScripts() {}
