/*
 * The site's operation opens a generation scope and passes its generator to the free function.
 */
#include "generator/build/uqxSearchIndex.h"

#include "generator/uqxGenerator.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

void GenerateSearchEngineFiles(TQxGenerator &, bool) {}

void TQxSite::GenerateSearchEngineFiles(bool bLocalURL)
{
    TQxGenerationScope gen(*this);
    ::GenerateSearchEngineFiles(*gen, bLocalURL);
}
