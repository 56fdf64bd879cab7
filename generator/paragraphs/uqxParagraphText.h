#pragma once

#include <QString>

// The page script behind the copy-link button of paragraph headings: copies the address it is
// given to the clipboard and shows the page's "snackbar" for a moment.
QString GetCopyLinkScript();
