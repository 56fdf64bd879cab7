/*
 * Moves the site into a generation's mode and copies the resulting mode and language values, so
 * the getters here answer from the copies and not from the site's fields. Settings are read from
 * the site at each call and then bent by print or design mode. The TQxSite methods at the end ask
 * the generation under way, or fall back to the site's own values when there is none. Generations
 * can nest, and must then end in reverse order, since each one puts back the pointer it found.
 */
#include "model/uqxGenerationState.h"

#include "model/uqxSite.h"

TQxGenerationState::TQxGenerationState(TQxSite &ASite, const QString &mode,
                                       const TQxDesignSwitches &switches)
    : FSite(ASite)
    , FOuter(ASite.FGenerator)
    , FSwitches(switches)
    , FBefore{ASite.FGP_mode, ASite.FGP_Design,     ASite.FGP_Preview, ASite.FGP_Publish,
              ASite.FGP_SSL,  ASite.FGP_ConsoleLog, ASite.FGP_HTTP_S}
    , FLangBefore(ASite.FML_LangISO639)
{
    // The initialisers have saved the old fields by now; after this call they would hold the new
    // mode.
    FSite.SetMode(mode);
    FMode = FSite.FGP_mode;
    FDesign = FSite.FGP_Design;
    FPreview = FSite.FGP_Preview;
    FPublish = FSite.FGP_Publish;
    FSSL = FSite.FGP_SSL;
    FHTTP_S = FSite.FGP_HTTP_S;
    FExportTemplate = FSite.FGP_ExportTemplate;
    FConsoleLog = FSite.FGP_ConsoleLog;
    ReadLanguage();
    FSite.FGenerator = this;
}

TQxGenerationState::~TQxGenerationState()
{
    FSite.FGenerator = FOuter;
    FSite.FGP_mode = FBefore.Mode;
    FSite.FGP_Design = FBefore.Design;
    FSite.FGP_Preview = FBefore.Preview;
    FSite.FGP_Publish = FBefore.Publish;
    FSite.FGP_SSL = FBefore.SSL;
    FSite.FGP_ConsoleLog = FBefore.ConsoleLog;
    FSite.FGP_HTTP_S = FBefore.HTTP_S;
    // Language scopes count as a change too, since they go through SetLanguage.
    if (FLanguageChanged)
        FSite.SetFMLVars(FLangBefore, false);
}

void TQxGenerationState::ReadLanguage()
{
    FLang = FSite.FML_LangISO639;
    FLangExt = FSite.FML_LangISO639Ext;
    FIsSubLang = FSite.FML_IsSubLang;
    FIsRTL = FSite.FML_IsRTL;
    FMultiLingual = FSite.FML_Enabled;
    FLCID = FSite.FML_LCID;
}

// The copies are read back from the site, not taken from lang, because the site may settle on the
// main language instead.
void TQxGenerationState::SetLanguage(const QString &lang, bool bForceReload)
{
    FSite.SetFMLVars(lang, bForceReload);
    FLanguageChanged = true;
    ReadLanguage();
}

QString TQxGenerationState::LeftAlign() const
{
    return FIsRTL ? QStringLiteral("right") : QStringLiteral("left");
}

QString TQxGenerationState::RightAlign() const
{
    return FIsRTL ? QStringLiteral("left") : QStringLiteral("right");
}

// FBefore has to be a copy: Lang() refers to the very field that SetLanguage overwrites.
TQxLanguageScope::TQxLanguageScope(TQxGenerationState &gen, const QString &lang)
    : FGen(gen)
    , FBefore(gen.Lang())
{
    FGen.SetLanguage(lang);
}

TQxLanguageScope::~TQxLanguageScope()
{
    FGen.SetLanguage(FBefore);
}

int TQxGenerationState::LazyLoad() const
{
    return Print() ? 0 : FSite.LazyLoad();
}

bool TQxGenerationState::UseWebP() const
{
    return !Print() && FSite.UseWebP();
}

bool TQxGenerationState::FullWebP() const
{
    return !Print() && FSite.FullWebP();
}

bool TQxGenerationState::DisableRightClick() const
{
    return !Print() && FSite.DisableRightClick();
}

// Depends on design mode, not on printing: a printed preview keeps the site's setting.
bool TQxGenerationState::UseDisplaySwap() const
{
    return !FDesign && FSite.UseDisplaySwap();
}

// What the site's theme and media library ask about the page under way

bool TQxSite::Printing() const
{
    return FGenerator && FGenerator->Print();
}

bool TQxSite::GeneratingDesignPage() const
{
    return FGenerator ? FGenerator->Design() : FGP_Design;
}

int TQxSite::PageLazyLoad() const
{
    return FGenerator ? FGenerator->LazyLoad() : LazyLoad();
}

bool TQxSite::PageUseWebP() const
{
    return FGenerator ? FGenerator->UseWebP() : UseWebP();
}

bool TQxSite::PageFullWebP() const
{
    return FGenerator ? FGenerator->FullWebP() : FullWebP();
}

// Without a generation the same design rule is applied to the site's own flag.
bool TQxSite::ThemeUseDisplaySwap() const
{
    return FGenerator ? FGenerator->UseDisplaySwap() : !FGP_Design && UseDisplaySwap();
}

QString TQxSite::ThemeLangSuffix() const
{
    return FGenerator ? FGenerator->LangExt() : FML_LangISO639Ext;
}

// Without a generation the link stays as stored.
void TQxSite::ThemeHtml2PPHtml(QString &html)
{
    if (FGenerator)
        FGenerator->Html2PPHtml(html);
}
