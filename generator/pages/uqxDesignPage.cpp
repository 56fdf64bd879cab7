// The design view asks for each page it shows by its design address, which names the language,
// the page and the item: the page is made when it is asked for.
#include "generator/pages/uqxDesignPage.h"

#include "SharedUni/sNKLog.h"
#include "generator/uqxGenerator.h"
#include "model/uqxSite.h"

static TQxPageAssembly &PageAssembly()
{
    static TQxPageAssembly assembly;
    return assembly;
}

void SetPageAssembly(TQxPageAssembly assembly)
{
    PageAssembly() = std::move(assembly);
}

QString TQxSite::GeneratePage(const QString &designUrl)
{
    if (LogLevel() > 0)
        LogEvent(QStringLiteral("GeneratePage(") + designUrl + u')');
    TDesignAddress address = ExplodeDesignUrl(designUrl);
    if (address.Lang.isEmpty())
        address.Lang = SiteISO639Code();
    // The generation under way (the design view's) goes on in the page's language.
    TQxGenerationScope gen(*this);
    gen->SetLanguage(address.Lang);
    if (!address.Page.Topic() && address.Page.SpecialPage() == 0)
        return QString();
    const TQxPageAssembly &assembly = PageAssembly();
    return assembly ? assembly(*gen, address.Page, address.Item, address.ItemNumber)
                    : GeneratePage(address.Page, address.Item, address.ItemNumber);
}
