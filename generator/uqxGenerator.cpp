#include "generator/uqxGenerator.h"

#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsTextFile.h"
#include "generator/paragraphs/uqxPageHtml.h"
#include "generator/uqxDesignKey.h"
#include "model/uqxPageNames.h"
#include "model/uqxSite.h"
#include "settings/uqxSettings.h"

#include <QRandomGenerator>

TQxGenerator::TQxGenerator(TQxSite &ASite, const QString &mode)
    : TQxGenerator(ASite, mode, QxSettings::DesignSwitches())
{}

TQxGenerator::TQxGenerator(TQxSite &ASite, const QString &mode, const TQxDesignSwitches &switches)
    : TQxGenerationState(ASite, mode, switches)
{
    // A preview, a publication or an export is made again whole by the next build. The design
    // folder is not: it holds the media library and the server data fetched from the host.
    if (ASite.FDirOutput != ASite.FDirOutputDesign)
        FRemade.Add(ASite.FDirOutput);
    // A design page never goes without a key: one made here guards the page as well, it is only
    // not the one the design view listens for.
    if (Design()) {
        FPageKey = IsPageKey(switches.PageKey) ? switches.PageKey : RandomText(32);
        FChannelKey = RandomText(32);
    }
}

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
        FGen = &FOwn.emplace(site, QStringLiteral("design"));
}

namespace {

class TSystemSource : public TQxGenerationSource
{
public:
    quint32 Bounded(quint32 bound) override { return QRandomGenerator::global()->bounded(bound); }
    QDateTime Now() override { return QDateTime::currentDateTime(); }
};

std::shared_ptr<TQxGenerationSource> &generationSource()
{
    static std::shared_ptr<TQxGenerationSource> source = std::make_shared<TSystemSource>();
    return source;
}

} // namespace

void SetGenerationSource(std::shared_ptr<TQxGenerationSource> source)
{
    generationSource() = source ? std::move(source) : std::make_shared<TSystemSource>();
}

QString TQxGenerator::RandomText(int length) const
{
    TQxGenerationSource &source = *generationSource();
    QString text(qMax(0, length), Qt::Uninitialized);
    for (QChar &ch : text) {
        const quint32 r = source.Bounded(62);
        ch = QChar(r < 10 ? u'0' + r : r < 36 ? u'A' + (r - 10) : u'a' + (r - 36));
    }
    return text;
}

QString TQxGenerator::NewUniqueID() const
{
    TQxGenerationSource &source = *generationSource();
    static const char digits[] = "0123456789abcdef";
    QString id(32, Qt::Uninitialized);
    for (QChar &ch : id)
        ch = QLatin1Char(digits[source.Bounded(16)]);
    return id;
}

quint32 TQxGenerator::RandomNumber(quint32 bound) const
{
    return bound ? generationSource()->Bounded(bound) : 0;
}

QDateTime TQxGenerator::Now() const
{
    return generationSource()->Now();
}

const QString &TQxGenerator::ScriptTemplate(const QString &path)
{
    auto found = FScriptTemplates.constFind(path);
    if (found != FScriptTemplates.constEnd())
        return *found;
    QString text;
    try {
        text =
            ReadTextFileEnc(ProgramServices().TemplatesDir() + QStringLiteral("scripts/") + path);
    } catch (const std::runtime_error &) {
        // An unreadable template counts as a missing one: the page goes without what it adds.
    }
    return *FScriptTemplates.insert(path, text);
}
