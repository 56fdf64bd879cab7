#pragma once

class TQxGenerator;
class TQxPayment;

// Writes the payment mode's icon, button image, client scripts and server scripts into the output
// folder of the generation's site (a step of the site build, with the generation's options).
// TQxPayment::GeneratePaymentScripts forwards here for the main window's current site.
void GeneratePaymentScripts(TQxGenerator &gen, TQxPayment &mode);
