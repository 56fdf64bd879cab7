#pragma once

#include <QString>

struct TQxPageRun;

// The last step of a page: builds the frame, puts the body into it, gathers the style sheets
// and scripts the page needs, fills the frame's markers with them and with the page
// collections, and writes the page file whole. False, with run.WriteError, when the file could
// not be written.
bool MergeWithFrame(TQxPageRun &run, const QString &aPageBody, const QString &aFileName,
                    const QString &aTitle, const QString &aDescription, const QString &aHeadExtra);
