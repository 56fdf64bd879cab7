// Polls: the page script, the server script and the list of the site's polls of one language.
#include "generator/build/uqxISFiles.h"

#include "generator/uqxGenerator.h"
#include "model/uqxSite.h"

void IS_PollGenerateFiles(TQxGenerator &) {}
