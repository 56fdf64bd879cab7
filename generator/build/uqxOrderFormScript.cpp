/*
 * Holds the customer form step, which GenerateCartFiles runs after SaveShopcartData.
 */
#include "generator/build/uqxOrderFormScript.h"

#include "generator/build/uqxCartFiles.h"

void SaveCustomerFormData(TQxCartRun &) {}
