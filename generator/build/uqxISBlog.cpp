// Page comments: the page script, its style sheet and the posting script of one language.
#include "generator/build/uqxISFiles.h"

#include "generator/uqxGenerator.h"
#include "model/uqxSite.h"

void IS_BlogGenerateFiles(TQxGenerator &) {}

void IS_BlogCopyDataToOutput(TQxGenerator &) {}
