#include "generator/uqxGenerator.h"

#include "generator/paragraphs/uqxPageHtml.h"
#include "model/uqxPageNames.h"
#include "model/uqxSite.h"
#include "settings/uqxSettings.h"

TQxGenerator::TQxGenerator(TQxSite &ASite, const QString &mode)
    : TQxGenerator(ASite, mode, QxSettings::DesignSwitches())
{}

TQxGenerator::TQxGenerator(TQxSite &ASite, const QString &mode, const TQxDesignSwitches &switches)
    : TQxGenerationState(ASite, mode, switches)
{}

// Every generation state is a generator's: the state's constructor is open to this class only.
TQxGenerator *TQxGenerator::Current(const TQxSite &site)
{
    return static_cast<TQxGenerator *>(site.FGenerator);
}

void TQxGenerator::BeginPage()
{
    FGP_DocCodeJs.clear();
    FGP_DocReadyJs.clear();
    FGP_DocLoadJs.clear();
    FGP_DocCss.clear();
}

QString TQxGenerator::PageFN(const TQxPageRef &topic, TXMLTag *item) const
{
    return PageFileName(Site(), Mode(), Lang(), topic, item, 0);
}

void TQxGenerator::Html2PPHtml(QString &html)
{
    HtmlToPageHtml(*this, html);
}

TQxGenerationScope::TQxGenerationScope(TQxSite &site)
    : FGen(TQxGenerator::Current(site))
{
    if (!FGen)
        FGen = &FOwn.emplace(site, site.FGP_mode.isEmpty() ? QStringLiteral("design")
                                                           : QString(site.FGP_mode));
}
