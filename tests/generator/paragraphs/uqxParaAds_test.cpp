/*
 * Checks the HTML of an ad block for the maker's own network, AdSense, the site owner's scripts
 * and an unknown provider. openAds builds a one-paragraph page with the given ad settings and
 * picks the provider, then ad calls GenerateAd for a position on that page. The output depends on
 * the mode as well: preview, publish and design differ in the wrapper, the request or the content.
 * Tests that change the mode with setMode assign gen->F_AdProvider again before the next ad, and
 * new tests should keep that order.
 */
#include "generator/paragraphs/uqxParaAds.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "support/HostileValues.h"
#include "support/MarkupCheck.h"
#include "support/ParagraphFixture.h"
#include "support/ZanvoTest.h"

namespace uqxParaAds_test {

class AdsTest : public ParagraphTest
{
protected:
    // The ads argument is pasted as XML between the ads tags, so markup inside a value has to
    // arrive escaped. With no argument the element is empty and the defaults apply: ads can be
    // closed, and the AdSense preview appears in the header, the sidebar and elsewhere.
    void openAds(const char *provider, const char *mode, const QString &ads = QString())
    {
        open(Topic("page", {}, Item(Para("p1", "<title>T</title>"))), mode,
             "<ads>" + ads + "</ads>");
        gen->F_AdProvider = provider;
    }
    // Reads gen and topic as they are at the call, so openAds must have run before.
    QString ad(const char *position, const char *pageType = "main")
    {
        return GenerateAd(*gen, *topic, position, pageType);
    }
};

// The language code is matched exactly, case included: "fr" gives the French text, but "FR", an
// empty code and the unlisted "ja" give the English one. "nb" and "no" share one text. The flag
// picks the long form that also mentions online stores.
TEST(ProductTagline, ByLanguage)
{
    const struct
    {
        const char *language;
        const char16_t *shortForm;
        const char16_t *longForm;
    } cases[] = {
        {"fr", u"Logiciel de création de site web responsive",
         u"Logiciel de création de site web et de boutique en ligne responsive"},
        {"nb", u"Responsive nettsted etableringen programvare",
         u"Responsive nettsted etableringen programvare og nettbutikk opprettelse programvare"},
        {"no", u"Responsive nettsted etableringen programvare",
         u"Responsive nettsted etableringen programvare og nettbutikk opprettelse programvare"},
        {"ru", u"Программное обеспечение для создания гибкой веб-сайт",
         u"Программное обеспечение для создания гибкой веб-сайты и программное обеспечение для "
         u"создания Интернет-магазина"},
        {"en", u"Responsive website creation software",
         u"Responsive website creation software and online store creation software"},
        {"ja", u"Responsive website creation software",
         u"Responsive website creation software and online store creation software"},
        {"", u"Responsive website creation software",
         u"Responsive website creation software and online store creation software"},
        {"FR", u"Responsive website creation software",
         u"Responsive website creation software and online store creation software"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language);
        EXPECT_EQ(GetProductTagline(c.language, false), QString::fromUtf16(c.shortForm));
        EXPECT_EQ(GetProductTagline(c.language, true), QString::fromUtf16(c.longForm));
    }
}

TEST_F(AdsTest, MakerNetworkRequestAndFallback)
{
    openAds("zanvo", "preview");
    const QString header = ad("header");
    // Only the script address up to the question mark is entity-encoded; the query behind it is
    // expected as plain text.
    const QString script = HTMLEntityEncode("https://www.quorel.com/scripts/zanvo/qxgetad5.php?");
    // The expected markup is built with the same encoder as the ad, so this line pins the encoder
    // itself: "h" is character 104 and becomes &#104;. Without it, an encoder that changed nothing
    // would go unnoticed.
    EXPECT_TRUE(script.startsWith("&#104;&#116;&#116;&#112;&#115;&#58;"));
    // The whole block is compared, because the order of the query fields and the colours count
    // too. The fallback for browsers without scripts uses both taglines, the long one in the
    // image's alt text and the short one as the link text.
    EXPECT_EQ(header,
              "<div class=\"row-fluid\"><div class=\"span12 alert\" "
              "style=\"overflow:hidden;text-align:center;\"><button type=\"button\" "
              "class=\"close\" data-dismiss=\"alert\">&times;</button><script src=\"" +
                  script + "pos=header&lg=en&tt=page&adt=text_image&pt=main&output=local_div&uid=" +
                  site->UniqueID() +
                  "&cBorder=C0C0C0&cBg=C09853&cLink=0000FF&cUrl=C0C0C0&cText=000000\"></script>"
                  "<noscript><a href=\"https://www.quorel.com\"><img "
                  "src=\"https://www.quorel.com/goodies/ads/zanvo-logo.png\" "
                  "style=\"padding-right:8px\" alt=\"Zanvo - Responsive website creation software "
                  "and online store creation software\">Zanvo - Responsive website creation "
                  "software</a></noscript></div></div>");
    // A footer is served exactly as a header.
    EXPECT_EQ(ad("footer"), header);
    // A sidebar ad gets a top margin of 8px that the header lacks, and the page type is passed on
    // in the pt field.
    EXPECT_TRUE(ad("sidebar", "item")
                    .contains("style=\"overflow:hidden;text-align:center;margin-top:8px;\">"));
    EXPECT_TRUE(ad("sidebar", "item").contains("pos=sidebar&lg=en&tt=page&adt=text_image&pt=item"));

    // Visitors who cannot close ads get neither the button nor, once published, the alert box.
    openAds("zanvo", "preview", "<canclose>0</canclose><zanvo><adstype>image</adstype></zanvo>");
    // In preview the alert class stays although the button is gone.
    EXPECT_TRUE(ad("header").startsWith("<div class=\"row-fluid\"><div class=\"span12 alert\" "
                                        "style=\"overflow:hidden;text-align:center;\"><script"));
    setMode("publish");
    gen->F_AdProvider = "zanvo";
    const QString published = ad("header");
    EXPECT_TRUE(published.startsWith("<div class=\"row-fluid\"><div class=\"span12\" "
                                     "style=\"overflow:hidden;text-align:center;\"><script"));
    // Publishing turns output=local_div into output=remote, and adt now carries the stored ad type
    // instead of the default text_image.
    EXPECT_TRUE(published.contains("&adt=image&pt=main&output=remote&uid="));
}

TEST_F(AdsTest, AdSensePositionsSizesAndPreview)
{
    // adspos decides where ads may appear: "auto" allows the four positions tried here, "header"
    // covers the footer too, and "sides" shuts out both. The size follows the position alone, so
    // "header" gives 468x60 under "auto" as well as under "header".
    const struct
    {
        const char *adspos;
        const char *position;
        const char *size; // null: nothing at all
    } cases[] = {
        {"auto", "header", "468x60"},   {"auto", "footer", "468x60"},
        {"auto", "sidebar", "160x600"}, {"auto", "other", "200x200"},
        {"header", "header", "468x60"}, {"header", "footer", "468x60"},
        {"header", "sidebar", nullptr}, {"sides", "header", nullptr},
        {"sides", "footer", nullptr},   {"sides", "sidebar", "160x600"},
        {"sides", "other", "200x200"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.adspos) + " " + c.position);
        openAds(
            "adsense", "publish",
            QString("<adsense><pubid>pub-1</pubid><adspos>%1</adspos></adsense>").arg(c.adspos));
        const QString html = ad(c.position);
        // A position that is shut out yields an empty string, without even the wrapper, so no
        // blank box is left on the page.
        if (!c.size) {
            EXPECT_EQ(html, "");
            continue;
        }
        // The size supplies three expected values: "468x60" splits into width 468 and height 60,
        // and whole it forms the format "468x60_as".
        const QStringList wh = QString(c.size).split('x');
        EXPECT_TRUE(
            html.contains("<script>google_ad_client = \"pub-1\";google_ad_width = " + wh[0] +
                          ";google_ad_height = " + wh[1] + ";google_ad_format = \"" + c.size +
                          "_as\";google_ad_type = \"text_image\";google_color_border = "
                          "\"C0C0C0\";google_color_bg = \"C09853\";google_color_link = "
                          "\"0000FF\";google_color_url = \"C0C0C0\";google_color_text = "
                          "\"000000\";</script><script src=\"http://pagead2."
                          "googlesyndication.com/pagead/show_ads.js\"></script>"))
            << html.toStdString();
        EXPECT_TRUE(html.startsWith("<div class=\"row-fluid\"><div class=\"span12 alert\""));
    }

    // The preview shows a placeholder box instead of an ad. Its header box is 460px wide, not the
    // 468 of the served ad, and positions other than the header sit in a span3 column.
    const struct
    {
        const char *position, *column, *size;
    } previews[] = {{"header", "span12", "width:460px;height:60px;"},
                    {"sidebar", "span3", "width:160px;height:600px;"},
                    {"other", "span3", "width:200px;height:200px;"}};
    for (const auto &c : previews) {
        SCOPED_TRACE(c.position);
        openAds("adsense", "preview");
        const QString html = ad(c.position);
        EXPECT_EQ(html, QString("<div class=\"row-fluid\"><div class=\"") + c.column +
                            " alert\" style=\"overflow:hidden\"><button class=\"close\" "
                            "data-dismiss=\"alert\" type=\"button\">&times;</button><div "
                            "style=\"width:100%\"><div class=\"qx-para\" style=\"" +
                            c.size +
                            "border:1px solid #C0C0C0;\">A Google AdSense ad will be displayed "
                            "here in the published version of your website</div></div></div>"
                            "</div>");
        const MarkupReport report = CheckMarkup(html);
        // A checker that did not run has no problems to report, so this must be asserted before
        // the empty list means anything.
        ASSERT_TRUE(report.ran) << report.error.toStdString();
        EXPECT_EQ(report.problems, QStringList());
    }
    // Unlike the maker's network in preview, AdSense drops the alert class together with the
    // button.
    openAds("adsense", "preview", "<canclose>0</canclose>");
    EXPECT_TRUE(ad("header").startsWith(
        "<div class=\"row-fluid\"><div class=\"span12\" style=\"overflow:hidden\"><div "));
}

TEST_F(AdsTest, AdSenseLoaderWaitsForConsentAndFollowsTheScheme)
{
    openAds("adsense", "publish", "<adsense><pubid>pub-1</pubid></adsense>");
    // With SSL enabled for the site the loader is requested over https; the publish cases of the
    // previous test, which leave the setting alone, expect http.
    site->FXMLData->WriteBool("site.host.ssl_enabled", true);
    setMode("publish");
    gen->F_AdProvider = "adsense";
    EXPECT_TRUE(ad("header").contains("<script src=\"https://pagead2.googlesyndication.com/"));
    // The three consent switches are set on the open site without a new setMode, and the next ad
    // already follows them. The script with the ad settings is still written, but the loader that
    // would fetch the ad is left out.
    for (const char *path : {"site.general.cookieconsent.show", "site.general.cookieconsent.custom",
                             "site.general.cookieconsent.ads.used"})
        site->FXMLData->WriteBool(path, true);
    const QString html = ad("header");
    EXPECT_FALSE(html.contains("show_ads.js")) << html.toStdString();
    EXPECT_TRUE(html.contains("google_color_text = \"000000\";</script></div></div>"));
}

TEST_F(AdsTest, OwnScriptsAndOtherProviders)
{
    // The scripts are stored escaped, so reading the XML turns &lt;script&gt; back into a tag. The
    // line breaks inside them vanish in the output.
    const QString scripts = "<other><scripts><banner468>&lt;script&gt;\r\nvar a=1;\r\n"
                            "&lt;/script&gt;</banner468><skyscraper160>SKY</skyscraper160>"
                            "<square200>SQUARE</square200></scripts></other>";
    const struct
    {
        const char *position, *content;
    } cases[] = {{"header", "<script>var a=1;</script>"},
                 {"footer", "<script>var a=1;</script>"},
                 {"sidebar", "SKY"},
                 {"elsewhere", "SQUARE"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.position);
        // Closing is switched off so that the content directly follows the wrapper's opening tag,
        // which is what the endsWith check relies on. A position other than header, footer and
        // sidebar takes the square.
        openAds("other", "publish", "<canclose>0</canclose>" + scripts);
        EXPECT_TRUE(ad(c.position).endsWith(QString("\">") + c.content + "</div></div>"))
            << ad(c.position).toStdString();
    }
    // The design page runs no ad script.
    openAds("other", "design", scripts);
    EXPECT_FALSE(ad("header").contains("<script"));
    // An unknown provider still gets the wrapper, just with nothing in it.
    openAds("unknown", "publish", "<canclose>0</canclose>");
    EXPECT_EQ(ad("header"), "<div class=\"row-fluid\"><div class=\"span12\" "
                            "style=\"overflow:hidden;text-align:center;\"></div></div>");
}

TEST_F(AdsTest, HostileValuesStayInTheirPlaces)
{
    for (const HostileValue &hostile : HostileValues()) {
        for (const char *provider : {"zanvo", "adsense"}) {
            for (const char *mode : {"preview", "publish"}) {
                SCOPED_TRACE(std::string(hostile.what) + " " + provider + " " + mode);
                openAds(provider, mode);
                // The values are written into the open site rather than passed to openAds, where
                // they would be parsed as XML and could break the fixture's own document. The
                // language and the page type are hostile too, as both end up in the request of the
                // maker's network.
                for (const char *path :
                     {"site.general.ads.zanvo.adstype", "site.general.ads.adsense.pubid",
                      "site.general.ads.adsense.adstype"})
                    site->FXMLData->WriteString(path, hostile.value);
                site->FML_LangISO639 = hostile.value;
                setMode(mode);
                gen->F_AdProvider = provider;
                const QString html = GenerateAd(*gen, *topic, "sidebar", hostile.value);
                const MarkupReport report = CheckMarkup(html);
                ASSERT_TRUE(report.ran) << report.error.toStdString();
                EXPECT_EQ(report.problems, QStringList()) << html.toStdString();
            }
        }
    }
}

} // namespace uqxParaAds_test
