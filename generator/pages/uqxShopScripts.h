#pragma once

struct TQxPageMerge;

// The shop's scripts of a page: those of the checkout (with the payment modes' scripts), or the
// cart's on the catalogue search page and on pages with the cart or related products.
void AddShopScripts(TQxPageMerge &merge);
// An order form field of the shop is a date field: an input with a date validator.
bool OrderFormHasDateField(TQxPageMerge &merge);
// The date picker's files in the language being generated.
void AddDatePickerScripts(TQxPageMerge &merge);
