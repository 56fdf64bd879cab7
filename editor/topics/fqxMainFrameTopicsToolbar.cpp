// The topics step's preview toolbar: device widths, search in the page, reload, back and
// forward, and the language the site is edited in.
#include "editor/topics/fqxMainFrameTopics.h"
