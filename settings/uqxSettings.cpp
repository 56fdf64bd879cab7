/*
 * Keeps the program-wide design switches, resolves the map library's addresses, marks documents as
 * changed and lists the settings tables. The switches are separate shared values that any thread
 * may read; DesignSwitches copies them into one structure, so that a generation works from fixed
 * values. MarkSite and MarkTopic turn a row's notes into the marks a write leaves. FindTable and
 * AllTables serve lookups from one fixed array, to which a new table has to be added by hand.
 */
#include "settings/uqxSettings.h"

#include "SharedUni/sNKIniFiles.h"
#include "model/uqxMainServices.h"
#include "model/uqxSettingTables.h"

#include <QMutex>
#include <QUrl>

#include <atomic>

namespace QxSettings {

// Atomic because the switch is set on one thread and read on others. Each switch is atomic by
// itself only; nothing ties it to the others.
static std::atomic<bool> printMode = false;

bool PrintMode()
{
    return printMode.load();
}

void SetPrintMode(bool Value)
{
    printMode.store(Value);
}

static std::atomic<bool> designEditing = true;

bool DesignEditing()
{
    return designEditing.load();
}

void SetDesignEditing(bool Value)
{
    designEditing.store(Value);
}

static std::atomic<bool> themeEditing = false;

bool ThemeEditing()
{
    return themeEditing.load();
}

void SetThemeEditing(bool Value)
{
    themeEditing.store(Value);
}

static std::atomic<bool> ckEditMode = true;

bool CKEditMode()
{
    return ckEditMode.load();
}

void SetCKEditMode(bool Value)
{
    ckEditMode.store(Value);
}

static std::atomic<bool> inPlaceRefresh = false;

bool InPlaceRefresh()
{
    return inPlaceRefresh.load();
}

void SetInPlaceRefresh(bool Value)
{
    inPlaceRefresh.store(Value);
}

namespace {
// A text the topics step sets and any generation reads, from any thread.
class TSharedText
{
public:
    // Returns a copy made under the lock, so the caller's text stays as it is when another thread
    // calls Set later.
    QString Get() const
    {
        const QMutexLocker lock(&FLock);
        return FText;
    }
    void Set(const QString &text)
    {
        const QMutexLocker lock(&FLock);
        FText = text;
    }

private:
    // Mutable so that the const Get can lock it.
    mutable QMutex FLock;
    QString FText;
};

TSharedText pageKey;
TSharedText scriptsSource;
} // namespace

QString DesignPageKey()
{
    return pageKey.Get();
}

void SetDesignPageKey(const QString &key)
{
    pageKey.Set(key);
}

QString DesignScriptsSource()
{
    return scriptsSource.Get();
}

void SetDesignScriptsSource(const QString &source)
{
    scriptsSource.Set(source);
}

TQxDesignSwitches DesignSwitches()
{
    // The values are read one after another without a common lock, so a switch set meanwhile by
    // another thread may be in the copy while an earlier one is not.
    TQxDesignSwitches switches;
    switches.PrintMode = PrintMode();
    switches.DesignEditing = DesignEditing();
    switches.ThemeEditing = ThemeEditing();
    switches.CKEditMode = CKEditMode();
    switches.InPlaceRefresh = InPlaceRefresh();
    switches.PageKey = DesignPageKey();
    switches.ScriptsSource = DesignScriptsSource();
    return switches;
}

QString HttpsLibraryAddress(const QString &value)
{
    // Strict mode makes a malformed address invalid instead of repairing it. QUrl lowers the
    // scheme's case, so "HTTPS" passes the comparison below as well.
    const QUrl url(value.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty())
        return QString();
    return value.trimmed();
}

// The laid path serves twice: as the default when the key is missing and as the fallback when the
// value is refused. Being relative, it has no scheme, so HttpsLibraryAddress empties it too and
// the last line brings it back.
static QString LeafletSetting(const QString &key, const QString &laid)
{
    const QString value = HttpsLibraryAddress(
        QxMainServices().Settings().ReadString(QStringLiteral("Leaflet"), key, laid));
    return value.isEmpty() ? laid : value;
}

QString LeafletCSS()
{
    return LeafletSetting(QStringLiteral("CSS"), QStringLiteral("_scripts/leaflet/leaflet.css"));
}

QString LeafletScript()
{
    return LeafletSetting(QStringLiteral("Script"), QStringLiteral("_scripts/leaflet/leaflet.js"));
}

// NoMark wins over the cart notes: with it, neither the modified flag nor the cart files are
// touched.
void MarkSite(TQxSite &site, unsigned notes)
{
    if (notes & NoMark)
        return;
    // Cart and CartAfter differ only in whether the cart files are marked before or after
    // SetModified. A row with both notes marks them twice.
    if (notes & Cart)
        site.CartFilesDirty();
    site.SetModified(true);
    if (notes & CartAfter)
        site.CartFilesDirty();
}

// Only NoMark counts for a topic; the cart notes have no effect here.
void MarkTopic(TQxTopic &topic, unsigned notes)
{
    if (!(notes & NoMark))
        topic.SetModified(true);
}

} // namespace QxSettings

namespace QxSettings {

// A plain list: a table that registered itself from its unit's static initialisation would be
// lost when the linker leaves the unit out of a program.
static const TTable *const kTables[] = {
    &SiteAddress,     &SiteCart,       &SiteDisplay,    &SiteFormats,   &SiteFurniture,
    &SiteGeneral,     &SiteHead,       &SiteHost,       &SiteImages,    &SiteLanguages,
    &SiteMaintenance, &SiteOptimizer,  &SiteOrderForm,  &SiteSearch,    &SiteShopDisplay,
    &SiteSubscribe,   &SiteTrackers,   &TopicFileNames, &TopicGeneral,  &TopicOptions,
    &ParaFrameDesign, &ParaPlayers,    &ParaMap,        &ParaChart,     &ParaCountdown,
    &ParaTable,       &ParaPoll,       &ParaLinks,      &ParaTweets,    &SiteConsent,
    &ParaForm,        &ParaFigures,    &ParaTimeline,   &ParaRatings,   &ParaVCard,
    &ParaPlanPrice,   &TopicMeta,      &Paragraph,      &ParaPicture,   &ItemMeta,
    &ShopTax,         &ShopShipping,   &ShopZone,       &ShopRates,     &ShopCoupon,
    &TopicEntries,    &FooterSections, &Payment,        &PaymentScript, &DownloadFile,
    &SiteField,       &ItemShop,       &ItemMedia,      &EmailAccount,  &SiteContact,
    &ThemeWidget,     &SiteLanguage,
};

// The span refers to a static array, so it stays valid for the whole run and needs no copy.
std::span<const TTable *const> AllTables()
{
    return kTables;
}

// The name must match exactly, case included. An unknown name gives null, which the caller has to
// test.
const TTable *FindTable(std::u16string_view name)
{
    for (const TTable *table : kTables)
        if (table->Name == name)
            return table;
    return nullptr;
}

} // namespace QxSettings
