/*
 * Generates share-button bars for a small page and compares their HTML with expected text, from
 * button order and shared addresses to locales, consent, static pictures and missing program data.
 * A typical test opens a page through openShared, changes site, topic or settings fields, and
 * reads the result through bar, which runs the generator for one paragraph. Where the language or
 * the text direction is changed after opening, setMode is called again before bar. The order test
 * reduces a bar to a short string of letters with Sequence; the others look for fragments or run
 * the markup check.
 */
#include "generator/paragraphs/uqxParaShareButtons.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKProgramServices.h"
#include "generator/paragraphs/uqxParaOutside.h"
#include "generator/paragraphs/uqxParagraphFrame.h"
#include "support/HostileValues.h"
#include "support/MarkupCheck.h"
#include "support/ParagraphFixture.h"
#include "support/ZanvoTest.h"

#include <QFileInfo>

#include <stdexcept>

namespace uqxParaShareButtons_test {

// The names open, site, gen, topic and para are not declared here but come with ParagraphTest.
// openShared has to run before bar, which dereferences gen and topic.
class ShareButtonsTest : public ParagraphTest
{
protected:
    // A page of one paragraph whose topic shares every paragraph, with these networks on.
    void openShared(const char *mode, const QStringList &networks, const char *align = "center",
                    const char *shareMode = "allparas")
    {
        // The share mode and the alignment go into the XML as they are, without escaping, so
        // callers must pass plain words.
        open(Topic("page",
                   QString("<title>My page</title><share><enabled>1</enabled><mode>%1</mode>"
                           "<align>%2</align></share>")
                       .arg(shareMode, align),
                   Item(Para("p1", "<title>T</title>") + Para("p2", "<title>U</title>"))),
             mode);
        // Each of the six networks is written, on or off, so a test depends on its own list and
        // not on a default. Only membership in networks counts; its order has no effect on the
        // bar.
        for (const char *n :
             {"facebook", "facebook-share", "twitter", "linkedin", "whatsapp", "pinterest"})
            site->FXMLData->WriteBool(QString("site.generalsharebuttons.") + n,
                                      networks.contains(n));
        site->FXMLData->WriteString("site.host.remote_site", "www.example.com");
    }
    QString bar(const char *uid = "p1")
    {
        // Calls the button generator without the paragraph frame, so the result is the bar alone,
        // or an empty string when no network is on.
        return BrickVal_GenerateShareButtons(*gen, *topic, para(uid));
    }
    // The buttons of a bar in order: the network's letter, "*" when it carries the margin.
    static QString Sequence(const QString &html)
    {
        // The first marker found in a block decides its letter, so no marker may occur in the
        // block of another network listed after it. The WhatsApp marker is the link's class
        // wa_btn; the div around it has wa-btn with a hyphen.
        static const QList<std::pair<const char *, QChar>> markers = {
            {"fb-like", 'f'},  {"fb-share-button", 'F'}, {"twitter-share-button", 'T'},
            {"IN/Share", 'L'}, {"wa_btn", 'W'},          {"buttonPin", 'P'}};
        QString r;
        // The bar's own div begins with the same text, so it yields a block too. That block starts
        // with "bar-", has neither a marker nor "-margin", and adds nothing. A left bar with
        // Facebook and Twitter thus splits into an empty text, the bar's block and two button
        // blocks, and gives "f*T".
        const QStringList blocks = html.split("<div class=\"qxsharebtn");
        for (const QString &block : blocks.mid(1)) {
            for (const auto &[marker, letter] : markers) {
                if (block.contains(marker)) {
                    r += letter;
                    break;
                }
            }
            // The margin is a suffix of the first class name, so it stands at the very start of
            // the block. It is tested after the letter so that the star follows its button.
            if (block.startsWith("-margin"))
                r += '*';
        }
        return r;
    }
};

// This is not the order of a bar: with all six on, a centred bar comes out as W, F, f, T, L, P.
static const QStringList AllNetworks = {"facebook", "facebook-share", "twitter",
                                        "linkedin", "whatsapp",       "pinterest"};

TEST_F(ShareButtonsTest, OrderMarginsAndBarByAlignment)
{
    const QStringList defaults = {"facebook", "twitter"};
    // Left to right, the left and centre bars keep the network order and give a margin to every
    // button but the last; a right bar reverses the order and leaves the first button without one,
    // so "f*T" becomes "Tf*". Right to left, the bar classes left and right are swapped and every
    // button of such a bar has a margin: a stored "right" gives "T*f*" in a bar of class left. A
    // centred bar is the same in both directions.
    const struct
    {
        QStringList networks;
        const char *align;
        bool rtl;
        const char *sequence;
        const char *barClass;
    } cases[] = {
        {{"twitter"}, "left", false, "T", "left"},
        {{"twitter"}, "center", false, "T", "center"},
        {{"twitter"}, "right", false, "T", "right"},
        {defaults, "left", false, "f*T", "left"},
        {defaults, "center", false, "f*T", "center"},
        {defaults, "right", false, "Tf*", "right"},
        {AllNetworks, "center", false, "W*F*f*T*L*P", "center"},
        {AllNetworks, "right", false, "PL*T*f*F*W*", "right"},
        {defaults, "right", true, "T*f*", "left"},
        {defaults, "left", true, "f*T*", "right"},
        {defaults, "center", true, "f*T", "center"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.networks.join(",").toStdString() + " " + c.align + (c.rtl ? " rtl" : ""));
        openShared("publish", c.networks, c.align);
        site->FML_IsRTL = c.rtl;
        setMode("publish");
        const QString html = bar();
        EXPECT_EQ(Sequence(html), c.sequence) << html.toStdString();
        EXPECT_TRUE(html.startsWith(QString("<div class=\"qxsharebtnbar-") + c.barClass + "\">"));
        // These two tags close the last button and the bar, so nothing may follow the bar.
        EXPECT_TRUE(html.endsWith("</div></div>"));
    }
    // With no network on there is not even an empty bar div, in published or design output.
    openShared("publish", {});
    EXPECT_EQ(bar(), "");
    openShared("design", {});
    EXPECT_EQ(bar(), "");
}

TEST_F(ShareButtonsTest, SharedAddressAndTitleByMode)
{
    // Sharing by paragraph adds the anchor #p1 and the page title; sharing by page gives the bare
    // address with no title. In a WhatsApp text, title and address are joined by %20%0A, a space
    // and a line break. In preview a fixed download address takes the place of the site's own.
    // Publishing without a site address keeps the title and leaves the address empty.
    const struct
    {
        const char *mode;
        const char *shareMode;
        bool siteAddress;
        const char *whatsapp; // the text of the WhatsApp link
        const char *pin;      // the Pinterest address after "?url="
    } cases[] = {
        {"publish", "allparas", true, "My+page%20%0Ahttp%3A%2F%2Fwww.example.com%2Findex.html%23p1",
         "http%3A%2F%2Fwww.example.com%2Findex.html%23p1&amp;description=My+page"},
        {"publish", "page", true, "http%3A%2F%2Fwww.example.com%2Findex.html",
         "http%3A%2F%2Fwww.example.com%2Findex.html\""},
        {"preview", "allparas", false, "My+page%20%0Ahttps%3A%2F%2Fwww.quorel.com%2Fdownload%2F",
         "https%3A%2F%2Fwww.quorel.com%2Fdownload%2F&amp;"},
        {"publish", "allparas", false, "My+page%20%0A\"", "&amp;description=My+page"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.shareMode + (c.siteAddress ? " site" : ""));
        openShared(c.mode, {"whatsapp", "pinterest"}, "center", c.shareMode);
        if (!c.siteAddress)
            site->FXMLData->WriteString("site.host.remote_site", "");
        const QString html = bar();
        // Some expected texts end in a quote, which pins down the end of the attribute. Without
        // it, the case with no address would also match a link that has one.
        EXPECT_TRUE(html.contains(QString("whatsapp://send?text=") + c.whatsapp))
            << html.toStdString();
        EXPECT_TRUE(html.contains(QString(QxHosts::PinterestPinButton) + "?url=" + c.pin))
            << html.toStdString();
    }
}

TEST_F(ShareButtonsTest, LiveButtonsOfEachNetwork)
{
    openShared("publish", AllNetworks);
    // One code takes several forms: nb_NO for Facebook, nb_NB for LinkedIn, plain nb for Twitter
    // and Pinterest, and the label "Del" for WhatsApp.
    site->FML_LangISO639 = "nb";
    setMode("publish");
    const QString html = bar();
    // Data attributes hold the address as it is. In the Facebook sharer link it is a query value
    // and must be percent-encoded: a bare # would start the fragment of the sharer's own address
    // and cut off p1.
    const QString address = "http://www.example.com/index.html#p1";
    // Each part is looked for by itself, so this list says nothing about the order of the buttons.
    for (const QString &part : {
             QString("<div id=\"fb-root\"></div><script async defer crossorigin=\"anonymous\" "
                     "src=\"https://connect.facebook.net/nb_NO/sdk.js#xfbml=1&amp;"
                     "version=v12.0\"></script><div class=\"fb-like\" data-href=\"") +
                 address +
                 "\" data-width=\"100\" data-layout=\"button\" data-action=\"like\" "
                 "data-size=\"small\" data-share=\"false\">Facebook</div>",
             QString("<div class=\"fb-share-button\" data-href=\"") + address +
                 "\" data-layout=\"button\" data-size=\"small\"><a target=\"_blank\" "
                 "href=\"https://www.facebook.com/sharer/sharer.php?u=http%3A%2F%2Fwww.example."
                 "com%2Findex.html%23p1&amp;src=sdkpreparse\" class=\"fb-xfbml-parse-ignore\">"
                 "Facebook</a></div>",
             QString("<a href=\"https://twitter.com/share\" class=\"twitter-share-button\" "
                     "data-url=\"") +
                 address + "\" data-lang=\"nb\">Tweet</a>",
             QString("<script src=\"https://platform.linkedin.com/in.js\" "
                     "type=\"text/javascript\"> lang: nb_NB</script><script type=\"IN/Share\" "
                     "data-url=\"http://www.example.com/index.html#p1\" data-counter=\"right\">"
                     "</script>"),
             QString("<div class=\"qxsharebtn-margin wa-btn\"><a href=\"whatsapp://send?text="),
             QString("\" class=\"wa_btn\"><span>Del</span></a></div>"),
             QString("<div class=\"qxsharebtn pi-btn\"><a data-pin-do=\"buttonPin\" "
                     "data-pin-count=\"not shown\" data-pin-lang=\"nb\" href=\""),
         }) {
        EXPECT_TRUE(html.contains(part)) << part.toStdString() << "\n" << html.toStdString();
    }
    // Both pictures lie in the output's frame folder.
    for (const char *picture : {"whatsapp.png", "pinterest.png"})
        EXPECT_TRUE(QFileInfo::exists(site->FDirOutput + "_frame/" + picture)) << picture;
}

TEST_F(ShareButtonsTest, NetworkLocales)
{
    // The locales differ by network and cannot be derived from one another: he gives he_IL and
    // he_HE, pt gives pt_PT and pt_BR, and for th and zh LinkedIn has a hyphen where Facebook has
    // an underscore.
    const struct
    {
        const char *language, *facebook, *linkedin;
    } cases[] = {
        {"en", "en_US", "en_US"}, {"fr", "fr_FR", "fr_FR"}, {"he", "he_IL", "he_HE"},
        {"th", "th_TH", "th-TH"}, {"zh", "zh_CN", "zh-CN"}, {"pt", "pt_PT", "pt_BR"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language);
        openShared("publish", {"facebook", "linkedin"});
        site->FML_LangISO639 = c.language;
        setMode("publish");
        const QString html = bar();
        EXPECT_TRUE(html.contains(QString("connect.facebook.net/") + c.facebook + "/sdk.js"));
        EXPECT_TRUE(html.contains(QString("> lang: ") + c.linkedin + "</script>"));
    }
}

TEST_F(ShareButtonsTest, FacebookLoaderWaitsForConsent)
{
    // Both passes expect the loader guarded by the consent test. Tracing adds two console
    // messages, the second in the else branch for a refused consent.
    for (const bool log : {false, true}) {
        SCOPED_TRACE(log);
        openShared("publish", {"facebook"});
        for (const char *path :
             {"site.general.cookieconsent.show", "site.general.cookieconsent.custom"})
            site->FXMLData->WriteBool(path, true);
        // Console tracing is the program's debug setting, which a generation reads as it starts.
        main.Settings().WriteBool("DEBUG", "ConsoleLog", log);
        setMode("publish");
        const QString html = bar();
        EXPECT_TRUE(html.contains("<script>if(getCookieConsent(\"fb\")){window.fbsdk=(function"
                                  "(d,s,id){"));
        // Script text is not decoded for entities, so the address has a bare & here, while the src
        // attribute of the plain loader needs &amp;.
        EXPECT_TRUE(html.contains("js.src=\"https://connect.facebook.net/en_US/sdk.js#xfbml=1&"
                                  "version=v12.0\";js.crossorigin=\"anonymous\";"));
        EXPECT_EQ(html.contains("t._e.push(f);console.log(\"facebook sdk on\");};"), log);
        EXPECT_EQ(html.contains("}else{console.log(\"facebook sdk off\")}</script>"), log);
        // The plain loader tag must be absent, or Facebook's script would load whatever the
        // visitor chose.
        EXPECT_FALSE(html.contains("async defer"));
        const MarkupReport report = CheckMarkup(html);
        // An empty list of problems proves nothing if the check did not run, so the test stops
        // here in that case.
        ASSERT_TRUE(report.ran) << report.error.toStdString();
        EXPECT_EQ(report.problems, QStringList());
    }
    // Facebook not listed in the consent box: the plain loader.
    openShared("publish", {"facebook"});
    for (const char *path :
         {"site.general.cookieconsent.show", "site.general.cookieconsent.custom"})
        site->FXMLData->WriteBool(path, true);
    // The loop above never writes this value and still gets the guarded loader, so an absent value
    // counts as listed. Leaving Facebook out takes an explicit false.
    site->FXMLData->WriteBool("site.general.cookieconsent.fb.used", false);
    EXPECT_TRUE(bar().contains("<script async defer crossorigin=\"anonymous\""));
}

TEST_F(ShareButtonsTest, StaticButtonsInDesignAndSnapshots)
{
    const QString img = "src=\"file://" + ProgramServices().TemplatesDir() + "scripts/_design/img/";
    // Static buttons appear in design mode and also in a snapshot made in publish mode. The code
    // xx shows the fallback to English pictures and labels.
    const struct
    {
        const char *mode;
        bool snapshot;
        const char *language;
        const char *picture, *share, *save;
    } cases[] = {
        {"design", false, "en", "fblike-en.png", "Share", "Save"},
        {"design", false, "fr", "fblike-fr.png", "Partager", "Enregistrer"},
        {"design", false, "de", "fblike-de.png", "Teilen", "Merken"},
        {"design", false, "xx", "fblike-en.png", "Share", "Save"},
        {"publish", true, "es", "fblike-es.png", "Compartir", "Guardar"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.language);
        openShared(c.mode, AllNetworks);
        site->FML_LangISO639 = c.language;
        setMode(c.mode);
        // The snapshot flag belongs to the generator, not to the site, and is set on the one that
        // bar passes on.
        gen->FGP_4Snapshot = c.snapshot;
        const QString html = bar();
        // The tag is left open on purpose: picture links close it at once, text links go on with a
        // style attribute.
        const QString href = "<a href=\"" + topic->BrickVal_GetAbsoluteURL(para("p1"), true) +
                             "\" target=\"_blank\"";
        EXPECT_TRUE(html.contains(href + "><img " + img + c.picture +
                                  "\" style=\"border:0;vertical-align:top\"/></a>"))
            << html.toStdString();
        for (const char *kind : {"fbshare-", "tweet-", "linkedin-"})
            EXPECT_TRUE(html.contains(img + kind)) << kind;
        EXPECT_TRUE(html.contains(href + " style=\"border:0;vertical-align:top\"><span>" + c.share +
                                  "</span></a>"));
        EXPECT_TRUE(html.contains(QString("<span>") + c.save + "</span>"));
        EXPECT_FALSE(html.contains("<script"));
        // Six centred buttons, all but the last with a margin.
        EXPECT_EQ(html.count("<div class=\"qxsharebtn-margin"), 5);
        EXPECT_TRUE(QFileInfo::exists(site->FDirOutput + "_frame/whatsapp.png"));
    }
}

TEST_F(ShareButtonsTest, ProgramPicturesAndLabelsExistForTheInterfaceLanguages)
{
    const QString folder = ProgramServices().TemplatesDir() + "scripts/_design/img/";
    for (const char *language : {"en", "es", "fr", "pt", "it", "de"}) {
        for (const char *kind : {"fblike-", "fbshare-", "tweet-", "linkedin-"})
            EXPECT_TRUE(QFileInfo::exists(folder + kind + language + ".png")) << kind << language;
        // The English label equals its key and cannot differ from it; for the other languages
        // equality would mean the English fallback. QLatin1String makes this compare the text and
        // not the pointer.
        if (QLatin1String(language) != "en") {
            EXPECT_NE(ShareButtonLabel("Share", language), "Share") << language;
            EXPECT_NE(ShareButtonLabel("Save", language), "Save") << language;
        }
    }
    for (const char *picture : {"whatsapp.png", "pinterest.png"})
        EXPECT_TRUE(QFileInfo::exists(folder + picture)) << picture;
}

TEST_F(ShareButtonsTest, MissingProgramDataEndsThePageOrFallsBackToEnglish)
{
    // The data folder is redirected before a page is opened. A missing label then falls back to
    // its English key, whereas a missing WhatsApp or Pinterest picture is an error.
    main.dataDir = filePath("nodata") + "/";
    EXPECT_EQ(ShareButtonLabel("Share", "fr"), "Share");
    for (const char *network : {"whatsapp", "pinterest"}) {
        SCOPED_TRACE(network);
        openShared("design", {network, "twitter"});
        // Caught by hand because the message must name the picture, such as whatsapp.png.
        // ADD_FAILURE only records the failure and throws nothing that this handler would catch.
        try {
            bar();
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error &e) {
            EXPECT_TRUE(QString(e.what()).contains(QString(network) + ".png")) << e.what();
        }
        // The paragraph frame lets the error end the page.
        EXPECT_THROW(GenerateBrick(*gen, *topic, para("p1")), std::runtime_error);
    }
    // Without the two networks a bar needs no program picture.
    openShared("design", {"twitter"});
    // The picture is named in the HTML although the folder lacks it, so its absence raises no
    // error.
    EXPECT_TRUE(bar().contains("tweet-en.png"));
}

TEST_F(ShareButtonsTest, ParagraphsAndItemsCarryTheBar)
{
    openShared("publish", {"twitter"});
    const QString html = GenerateBrick(*gen, *topic, para("p1"));
    EXPECT_TRUE(
        html.endsWith("<div class=\"qxsharebtnbar-center\"><div class=\"qxsharebtn\">"
                      "<a href=\"https://twitter.com/share\" class=\"twitter-share-button\" "
                      "data-url=\"http://www.example.com/index.html#p1\" data-lang=\"en\">"
                      "Tweet</a></div></div></div>"))
        << html.toStdString();
    // The paragraph's own switch wins over the topic, which shares every paragraph.
    para("p1")->WriteBool("share.disabled", true);
    EXPECT_FALSE(GenerateBrick(*gen, *topic, para("p1")).contains("qxsharebtnbar"));
    // An item shares through its first paragraph.
    TXMLTag *item = topic->Item_GetAllItems().first();
    // Sharing is still disabled on p1 at this point, yet the item's bar is generated with p1's
    // anchor.
    EXPECT_TRUE(Item_GenerateShareButtons(*gen, *topic, item)
                    .contains("data-url=\"http://"
                              "www.example.com/index.html#p1\""));
    EXPECT_EQ(Item_GenerateShareButtons(*gen, *topic, nullptr), "");
}

TEST_F(ShareButtonsTest, HostileValuesStayInTheirPlaces)
{
    for (const HostileValue &hostile : HostileValues()) {
        for (const char *mode : {"design", "preview", "publish"}) {
            SCOPED_TRACE(std::string(hostile.what) + " " + mode);
            // The alignment given here is only a start: title, alignment, host and language all
            // receive the same hostile value below, so they meet in one bar.
            openShared(mode, AllNetworks, "left");
            topic->FXMLData->WriteString("general.share.title", hostile.value);
            topic->FXMLData->WriteString("general.share.align", hostile.value);
            site->FXMLData->WriteString("site.host.remote_site", hostile.value);
            site->FML_LangISO639 = hostile.value;
            setMode(mode);
            const QString html = bar();
            const MarkupReport report =
                CheckMarkup(html, {}, {}, {"async", "defer", "crossorigin"});
            ASSERT_TRUE(report.ran) << report.error.toStdString();
            EXPECT_EQ(report.problems, QStringList()) << html.toStdString();
        }
    }
}

} // namespace uqxParaShareButtons_test
