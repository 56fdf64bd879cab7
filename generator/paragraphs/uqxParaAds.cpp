/*
 * Builds the HTML of one ad slot, from the maker's own ad network, from Google AdSense or from
 * scripts stored with the site. GenerateAd checks the site data, treats a footer as a header,
 * picks the source by the generator's F_AdProvider and wraps the content in a row with an optional
 * close button. The builders it calls rely on those checks and test no pointers themselves. In
 * preview an AdSense slot becomes a framed placeholder, so Google's loader is not fetched there.
 */
#include "generator/paragraphs/uqxParaAds.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKXML.h"
#include "generator/paragraphs/uqxParaOutside.h"
#include "generator/uqxGenerator.h"
#include "locale/uqxTranslate.h"
#include "model/uqxDirectories.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

// Compares the whole code exactly, so "de" finds the German texts while "DE" or "de-AT" falls
// through to the English ones. withShop picks the longer form, which also names the online store
// software. Norwegian is listed under both "no" and "nb" with the same texts, so a change to one
// belongs in the other too.
QString GetProductTagline(const QString &language, bool withShop)
{
    static const struct
    {
        const char *code;
        const char16_t *shortForm;
        const char16_t *longForm;
    } taglines[] = {
        {"fr", u"Logiciel de création de site web responsive",
         u"Logiciel de création de site web et de boutique en ligne responsive"},
        {"es", u"Software de creación de sitio web sensible",
         u"Software de creación de sitio web sensible y software de creación de tienda online"},
        {"pt", u"Software de criação de sites responsivos",
         u"Software de criação de sites responsivos e software de criação de loja online"},
        {"it", u"Software per la creazione di siti responsive",
         u"Software per la creazione di siti responsive e software per la creazione del negozio "
         u"online"},
        {"nl", u"Responsieve website creatie software",
         u"Responsieve website creatie software en online winkel software voor "
         u"websiteontwikkeling"},
        {"fi", u"Reagoiva sivusto luominen ohjelmisto",
         u"Reagoiva sivusto luominen ohjelmisto ja verkkokaupan ohjelmiston"},
        {"da", u"Responderende hjemmeside oprettelsen software",
         u"Responderende hjemmeside oprettelsen software og online butik oprettelsen software"},
        {"no", u"Responsive nettsted etableringen programvare",
         u"Responsive nettsted etableringen programvare og nettbutikk opprettelse programvare"},
        {"nb", u"Responsive nettsted etableringen programvare",
         u"Responsive nettsted etableringen programvare og nettbutikk opprettelse programvare"},
        {"sv", u"Lyhörd webbplats skapande program",
         u"Lyhörd webbplats skapande programvara och programvara för att skapa online-butik"},
        {"de", u"Responsive Website-Erstellungssoftware",
         u"Responsive Website-Erstellungssoftware und Software zur Erstellung von online-Shop"},
        {"pl", u"Elastyczne strony tworzenia oprogramowania",
         u"Elastyczne strony tworzenie oprogramowania i oprogramowania do tworzenia sklepu "
         u"internetowego"},
        {"tr", u"Yanıt veren Web sitesi oluşturma yazılımı",
         u"Yanıt veren Web sitesi oluşturma yazılımı ve online mağaza oluşturma yazılımı"},
        {"ru", u"Программное обеспечение для создания гибкой веб-сайт",
         u"Программное обеспечение для создания гибкой веб-сайты и программное обеспечение для "
         u"создания Интернет-магазина"},
        {"bg", u"отзивчиви сайт създаването софтуер",
         u"отзивчиви сайт създаването софтуер и софтуер за създаване на онлайн магазин"},
    };
    for (const auto &t : taglines) {
        if (language == QLatin1String(t.code))
            return QString::fromUtf16(withShop ? t.longForm : t.shortForm);
    }
    return withShop ? QStringLiteral(
                          "Responsive website creation software and online store creation software")
                    : QStringLiteral("Responsive website creation software");
}

// The five colours of both networks: border, background, link, address and text.
static const char *const AdColours[] = {"C0C0C0", "C09853", "0000FF", "C0C0C0", "000000"};

// Only "auto" is mapped; any other stored value, an empty one included, goes on unchanged to
// whichever network asks.
static QString AdType(const QString &stored)
{
    return stored == QLatin1String("auto") ? QStringLiteral("text_image") : stored;
}

// Writes a script tag whose address carries the details of the slot as a query, then a noscript
// link with logo and tagline for browsers that run no scripts. The caller must have checked
// topic.FParentSite, which is dereferenced without a test.
static QString MakerNetworkAd(const TQxGenerator &gen, TQxTopic &topic, const QString &position,
                              const QString &pageType)
{
    TQxSite &site = *topic.FParentSite;
    const QString maker = MakerHomeAddress();
    // Paired by index with AdColours, as colourNames is in AdSenseAd: index 1 gives "&cBg=C09853"
    // here and google_color_bg = "C09853" there. A colour that is added, removed or moved has to
    // change in all three arrays, and a new count in both loops.
    static const char *const colourKeys[] = {"&cBorder=", "&cBg=", "&cLink=", "&cUrl=", "&cText="};
    QString colours;
    for (int i = 0; i < 5; ++i)
        colours += QLatin1String(colourKeys[i]) + QLatin1String(AdColours[i]);
    // The stored and passed-in values of the query go through this, so that an ampersand or a
    // double quote in them can neither start another parameter nor end the src attribute.
    auto value = [](const QString &text) { return EncodeURIComponent(text, false); };
    const QString language = gen.Lang();
    return QStringLiteral("<script src=\"") +
           HTMLEntityEncode(maker + QStringLiteral("/scripts/zanvo/qxgetad5.php?")) +
           QStringLiteral("pos=") + value(position) + QStringLiteral("&lg=") + value(language) +
           QStringLiteral("&tt=") + value(topic.GetType()) + QStringLiteral("&adt=") +
           value(AdType(QxSettings::Get(site, TQxSite::kRowMakerAdType))) + QStringLiteral("&pt=") +
           value(pageType) + QStringLiteral("&output=") +
           (gen.Preview() ? QLatin1String("local_div") : QLatin1String("remote")) +
           QStringLiteral("&uid=") + value(site.UniqueID()) + colours +
           QStringLiteral("\"></script><noscript><a href=\"") + HTMLEscapeAttr(maker) +
           QStringLiteral("\"><img src=\"") + HTMLEscapeAttr(maker) +
           QStringLiteral("/goodies/ads/zanvo-logo.png\" style=\"padding-right:8px\" "
                          "alt=\"Zanvo - ") +
           HTMLEscapeAttr(GetProductTagline(language, true)) + QStringLiteral("\">Zanvo - ") +
           HTMLEscapeText(GetProductTagline(language, false), QString()) +
           QStringLiteral("</a></noscript>");
}

// Where the ad will be, in previews of the search engine's network and in design pages.
static QString AdPlaceholder(const QString &position, bool canClose, const QString &name)
{
    const bool header = position == QLatin1String("header");
    const bool sidebar = position == QLatin1String("sidebar");
    const int width = header ? 460 : sidebar ? 160 : 200;
    const int height = header ? 60 : sidebar ? 600 : 200;
    const QString column = header ? QStringLiteral("span12") : QStringLiteral("span3");
    // The alert class and the button belong together: Bootstrap's data-dismiss handling closes the
    // enclosing alert element, so without the class the button would have nothing to close.
    const QString opening =
        canClose ? QStringLiteral("<div class=\"") + column +
                       QStringLiteral(" alert\" style=\"overflow:hidden\"><button class=\"close\" "
                                      "data-dismiss=\"alert\" type=\"button\">&times;</button>")
                 : QStringLiteral("<div class=\"") + column +
                       QStringLiteral("\" style=\"overflow:hidden\">");
    // The name goes in after translation, so each language can place it where its sentence needs
    // it, and the escaping below covers both.
    QString text = _("%s will be displayed here in the published version of your website");
    text.replace(QLatin1String("%s"), name);
    return QStringLiteral("<div class=\"row-fluid\">") + opening +
           QStringLiteral("<div style=\"width:100%\"><div class=\"qx-para\" style=\"width:") +
           QString::number(width) + QStringLiteral("px;height:") + QString::number(height) +
           QStringLiteral("px;border:1px solid #C0C0C0;\">") + HTMLEscapeText(text, QString()) +
           QStringLiteral("</div></div></div></div>");
}

// All four settings must be on. With a consent notice that is not the custom one, or a custom one
// without the Google ad option, AdSenseAd writes the loader at once.
static bool AdSenseLoaderWaitsForConsent(const TQxSite &site)
{
    return site.ComplyToGDPR() && site.ShowCookieConsent() && site.UseCustomCookieConsent() &&
           site.UseCustomCookieGoogleAd();
}

static QString AdSenseAd(const TQxGenerator &gen, const TQxSite &site, const QString &position)
{
    const TXMLTag *data = site.FXMLData.get();
    const bool header = position == QLatin1String("header");
    const bool sidebar = position == QLatin1String("sidebar");
    // Sizes are texts because they are joined into the script: a header slot gives width 468,
    // height 60 and the format "468x60_as".
    const QString size = header    ? QStringLiteral("468")
                         : sidebar ? QStringLiteral("160")
                                   : QStringLiteral("200");
    const QString height = header    ? QStringLiteral("60")
                           : sidebar ? QStringLiteral("600")
                                     : QStringLiteral("200");
    static const char *const colourNames[] = {"border", "bg", "link", "url", "text"};
    QString colours;
    for (int i = 0; i < 5; ++i)
        colours += QStringLiteral("google_color_") + QLatin1String(colourNames[i]) +
                   QStringLiteral(" = \"") + QLatin1String(AdColours[i]) + QStringLiteral("\";");
    // The publisher id and the ad type are stored text: JSON literals keep them data.
    QString r = QStringLiteral("<script>google_ad_client = ") +
                EncodeJSONString(
                    QxSettings::ReadExisting(site, data, TQxSite::kRowHasAdSensePubId, QString())) +
                QStringLiteral(";google_ad_width = ") + size +
                QStringLiteral(";google_ad_height = ") + height +
                QStringLiteral(";google_ad_format = \"") + size + QLatin1Char('x') + height +
                QStringLiteral("_as\";google_ad_type = ") +
                EncodeJSONString(AdType(QxSettings::Get(site, TQxSite::kRowAdSenseAdType))) +
                QLatin1Char(';') + colours + QStringLiteral("</script>");
    // The loader follows the script that sets the google_ variables, so they exist when it runs.
    // While consent is awaited, only the variables are written.
    if (!AdSenseLoaderWaitsForConsent(site))
        r += QStringLiteral("<script src=\"") + PageSchemePrefix(gen) +
             QLatin1String(QxHosts::AdSenseLoader) + QStringLiteral("\"></script>");
    return r;
}

// An empty result means that the site data is missing or that the AdSense position setting rules
// the slot out. A provider that matches no branch, or the user's own scripts on a design page,
// still gives the row, with no ad in it. APageType is used for the maker's network alone.
QString GenerateAd(TQxGenerator &gen, TQxTopic &topic, const QString &APosition,
                   const QString &APageType)
{
    if (!topic.FParentSite || !topic.FParentSite->FXMLData)
        return QString();
    TQxSite &site = *topic.FParentSite;
    const QString provider = gen.F_AdProvider;
    // From here on a footer slot has the header's size and follows its rules: the AdSense position
    // "sides" leaves it out, "header" shows it.
    const QString position =
        APosition == QLatin1String("footer") ? QStringLiteral("header") : APosition;
    const bool header = position == QLatin1String("header");
    const bool sidebar = position == QLatin1String("sidebar");
    const bool canClose = QxSettings::Get(site, TQxSite::kRowAdsCanClose);

    QString content;
    if (provider == QLatin1String("zanvo")) {
        content = MakerNetworkAd(gen, topic, position, APageType);
    } else if (provider == QLatin1String("adsense")) {
        // "header" drops every slot that is not a header, "sides" drops the header ones, and any
        // other value drops none. The test stands before the preview branch, so a preview leaves
        // out the same slots as the published page.
        const QString where = QxSettings::Get(site, TQxSite::kRowAdSensePosition);
        if ((where == QLatin1String("header") && !header) ||
            (where == QLatin1String("sides") && header))
            return QString();
        // Returned directly, since the placeholder brings its own row and close button; going on
        // would wrap it in a second set.
        if (gen.Preview())
            return AdPlaceholder(position, canClose, _("A Google AdSense ad"));
        content = AdSenseAd(gen, site, position);
    } else if (provider == QLatin1String("other") && !gen.Design()) {
        // The user's own scripts are written as given: running them is what they are for. The
        // design page runs no outside code.
        content = site.ReadLocString(site.FXMLData->FindTag(QStringLiteral("site.general")),
                                     QStringLiteral("ads.other.scripts.") +
                                         (header    ? QLatin1String("banner468")
                                          : sidebar ? QLatin1String("skyscraper160")
                                                    : QLatin1String("square200")),
                                     QString());
        content.remove(QLatin1String("\r\n"));
    }
    // A close button needs the alert class to have something to close. AdSense ads, and the other
    // sources in preview, get the class even without a button.
    const bool alert = canClose || gen.Preview() || provider == QLatin1String("adsense");
    return QStringLiteral("<div class=\"row-fluid\"><div class=\"span12") +
           (alert ? QStringLiteral(" alert") : QString()) +
           QStringLiteral("\" style=\"overflow:hidden;text-align:center;") +
           (header ? QString() : QStringLiteral("margin-top:8px;")) + QStringLiteral("\">") +
           (canClose ? QStringLiteral("<button type=\"button\" class=\"close\" "
                                      "data-dismiss=\"alert\">&times;</button>")
                     : QString()) +
           content + QStringLiteral("</div></div>");
}
