/*
 * Ties one page's state to a generator and its site.
 */
#include "generator/pages/uqxPageRun.h"

#include "generator/uqxGenerator.h"

TQxPageRun::TQxPageRun(TQxGenerator &gen)
    : Gen(gen)
    , Site(gen.Site())
{}
