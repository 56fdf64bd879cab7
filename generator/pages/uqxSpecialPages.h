#pragma once

#include <QString>

struct TQxPageRun;

// The bodies of the special pages: checkout (1), search (2), catalogue search (3), message (4),
// terms of sale (5) and customer accounts (6).
QString GenerateSpecialPageBody(TQxPageRun &run, int special);
QString GenerateSearchSite(TQxPageRun &run);
QString GenerateSearchSC2(TQxPageRun &run);
QString GenerateMessagePageContent(TQxPageRun &run);
QString GenerateTosPageContent(TQxPageRun &run);
