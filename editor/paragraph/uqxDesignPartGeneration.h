#pragma once

#include "generator/uqxGenerator.h"
#include "model/uqxSite.h"

#include <QScopedValueRollback>
#include <QString>

#include <functional>

// One generation of a part of the design page, made as the page around it was: in design mode,
// in the page's language (the site's when the editor knows none), with whatever it writes going
// to the design folder until the generation ends.
class TQxDesignPartGeneration
{
public:
    TQxDesignPartGeneration(TQxSite &site, const std::function<QString()> &language)
        : FOutput(site.FDirOutput, site.FDirOutputDesign)
        , Gen(site, QStringLiteral("design"))
    {
        QString lang = language ? language() : QString();
        if (lang.isEmpty())
            lang = site.SiteISO639Code();
        Gen.SetLanguage(lang);
        // What the part needs when the document is ready is then all the collections hold.
        Gen.BeginPage();
    }

private:
    QScopedValueRollback<QString> FOutput;

public:
    TQxGenerator Gen;
};
