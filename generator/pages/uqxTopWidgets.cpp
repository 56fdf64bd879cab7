// The go-to-top button, the top banner and the fixed header of the pages.
#include "generator/pages/uqxTopWidgets.h"

#include "generator/uqxGenerator.h"

void AddGoTopButton(TQxGenerator &) {}

void AddTopBanner(TQxGenerator &) {}

void AddFixedHeader(TQxGenerator &) {}

void AddTopWidgets(TQxGenerator &gen)
{
    AddGoTopButton(gen);
    AddTopBanner(gen);
    AddFixedHeader(gen);
}
