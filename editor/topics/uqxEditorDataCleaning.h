#pragma once

#include <QString>

// The inline editor leaves traces of its own in the HTML it hands back (its paste bin, hidden
// spans, its class on the edited element, empty targets, its "data-cke-" attributes). This takes
// them out of one field's value, in place. The level ([General] "logcdata") chooses the phases
// and their log lines: below 0 targets and attributes; 0 all; 1 all, logging the elements and
// the attributes; 2 targets and attributes, logging the attributes; 3 elements and targets,
// logging the elements; 4 and above nothing. True when an editor element or an attribute went;
// the class and the empty targets alone change the text without making it true.
bool CleanEditorDataAttributes(QString &html, int level);
