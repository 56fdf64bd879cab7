#pragma once

#include <QString>

// What both online galleries (the site home's template gallery and the theme gallery dialog)
// need of the program beside their pages: the gallery base address, the demo page of a template
// in the desktop's browser and the gallery's list files.

// The gallery base address (maker link 48) when it may be used (https, or the loopback machine,
// ending with "/"); empty otherwise, and the galleries then show their offline card.
QString TemplateGalleryBase();

// Opens the demo page of the template the info names in the desktop's browser, in the
// interface language when the template has a demo in it. Only an address below the gallery
// base is opened: an info that does not pass the checks, or no usable base, opens nothing.
// True when an address was handed to the desktop.
bool OpenTemplateDemoPage(const QString &info);

// How long the gallery's list files ("db_langs.txt", "db_cats.txt") may take: they only fill
// filters, which fall back to "All" without them.
inline constexpr int kGalleryListTimeoutMs = 10000;
// The text of a list file below the gallery base; empty without a usable base or on any failure.
QString FetchGalleryList(const QString &fileName);
