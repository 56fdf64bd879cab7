#pragma once

#include <QString>

class TQxGenerator;

// Writes the client-side search index of the language being generated into the output folder's
// "_scripts/search/search" + language suffix + ".js": the index data followed by the search
// script template. bLocalURL: the addresses are those of a local preview. TQxSite's operation of
// the same name forwards here.
void GenerateSearchEngineFiles(TQxGenerator &gen, bool bLocalURL);
