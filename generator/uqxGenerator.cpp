#include "generator/uqxGenerator.h"

#include "model/uqxSite.h"

TQxGenerator::TQxGenerator(TQxSite &ASite, const QString &mode)
    : FSite(ASite)
    , FMode(mode)
    , FOuter(ASite.FGenerator)
{
    FSite.SetMode(mode);
    FSite.FGenerator = this;
}

TQxGenerator::~TQxGenerator()
{
    FSite.FGenerator = FOuter;
    if (FOuter)
        FSite.SetMode(FOuter->FMode);
}

void TQxGenerator::BeginPage()
{
    FGP_DocCodeJs.clear();
    FGP_DocReadyJs.clear();
    FGP_DocLoadJs.clear();
    FGP_DocCss.clear();
}
