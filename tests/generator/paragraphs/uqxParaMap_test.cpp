/*
 * Checks how a stored map paragraph becomes HTML and script, from coordinate parsing up to whole
 * generated pages. A paragraph holds its settings in a gmap tag; values that are absent are
 * derived from other stored values or from a built-in sample, and the outcome decides between a
 * Leaflet map and one drawn through google.maps. BrickVal_GenerateGMap returns the map's element,
 * hands back its width through a reference and leaves the script in gen->FGP_DocReadyJs, so the
 * tests read all three. The fixture's open() comes first in each paragraph test, since site, topic
 * and gen are used only after it.
 */
#include "generator/paragraphs/uqxParaMap.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsTextFile.h"
#include "locale/uqxTranslate.h"

#include "support/GenerationSource.h"
#include "support/HostileValues.h"
#include "support/MarkupCheck.h"
#include "support/ParagraphFixture.h"
#include "support/ZanvoTest.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>

namespace uqxParaMap_test {

// The inner text goes in unescaped, so callers pass well-formed tags and escape special characters
// in values themselves. An empty argument gives a map that is switched on but has nothing stored,
// the case in which the sample values appear.
static QString Gmap(const QString &inner)
{
    return "<gmap used=\"yes\">" + inner + "</gmap>";
}

// Wraps the script in a script element so that it is judged as part of a page. If the check itself
// could not run, its error is returned as the only problem; a comparison with an empty list then
// fails instead of passing unnoticed.
static QStringList ScriptProblems(const QString &script)
{
    const MarkupReport report = CheckMarkup("<script>" + script + "</script>");
    if (!report.ran)
        return {report.error};
    return report.problems;
}

// The limits are inclusive: 90 and 180 pass, 91 and 180.001 do not. Blanks around each number are
// accepted, and digits may be missing on one side of the point, as in .5 and 5. in one pair.
// Exponents and inf are refused although common number parsers take them, so a plain conversion to
// double would not be enough here.
TEST(MapObject, IsValidLatLong)
{
    const struct
    {
        const char *text;
        bool valid;
    } cases[] = {
        {"33.66,-95.56", true},
        {" 33.66 , -95.56 ", true},
        {"90,180", true},
        {"-90,-180", true},
        {"0,0", true},
        {".5,5.", true},
        {"91,0", false},
        {"0,180.001", false},
        {",5", false},
        {"33.66 -95.56", false},
        {"a,b", false},
        {"1e1,2", false},
        {"", false},
        {"inf,0", false},
        {"1,2,3", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(IsValidLatLong(c.text), c.valid);
    }
}

TEST(MapObject, SampleLocations)
{
    // With false first, the sample is a marker list: one marker per line, split by CR LF, each a
    // place, a colon and a label. With true first it is a single place, and the second argument
    // then chooses coordinates or a postal address.
    EXPECT_EQ(GetMapSampleLocation(false, true),
              "Provine St,Paris,Texas: I live here !\r\n33.6608333,-95.5652778: I work here !");
    const struct
    {
        const char *lang, *coordinates, *address;
    } cases[] = {
        {"fr", "48.8587022,2.2945537",
         "Champ de Mars, 5 Avenue Anatole France, 75007 Paris, France"},
        {"de", "52.5165343,13.3794831", "Pariser Platz, 10117 Berlin, Deutschland"},
        {"pt", "38.8182081,-9.1306596", "Av. Brasília, 1400-038 Lisboa, Portugal"},
        {"nl", "40.7483271,-73.9856549", "350 5th Ave, New York, NY 10118, USA"},
    };
    // The language outlives the test, and other tests compare English sample text, so the guard
    // puts it back however this test ends.
    const auto english = qScopeGuard([] { UseUILanguage(QString()); });
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lang);
        UseUILanguage(c.lang);
        EXPECT_EQ(GetMapSampleLocation(true, true), c.coordinates);
        EXPECT_EQ(GetMapSampleLocation(true, false), QString::fromUtf8(c.address));
    }
}

TEST_F(ParagraphTest, Map_DerivedLeafletValues)
{
    // Stored coordinates, title and text win, even an empty text. Otherwise coordinates come from
    // the center or, failing that, a marker: with Main Street 1 as center, the marker "48.1, 2.5 :
    // Here" gives 48.1,2.5 without the blank. A center that is an address serves as title; one
    // that is coordinates leaves the title to the marker, hence "nowhere". 95,10 is out of range,
    // so it counts as an address.
    const struct
    {
        const char *gmap;
        const char *latlong, *latlongOrEmpty, *title, *text;
    } cases[] = {
        // Nothing stored: the town of the sample, the coordinates and label of its markers.
        {"", "33.6608333,-95.5652778", "33.6608333,-95.5652778", "My Shop", "I live here !"},
        {"<center>Main Street 1</center><markers>48.1, 2.5 : Here\r\nElsewhere: there</markers>",
         "48.1,2.5", "48.1,2.5", "Main Street 1", "Here"},
        {"<center>12.5,7</center><markers>nowhere</markers>", "12.5,7", "12.5,7", "nowhere", ""},
        {"<center>Main Street</center><markers>Baker Street: home</markers>",
         "33.6608333,-95.5652778", "", "Main Street", "home"},
        {"<center>95,10</center><markers/>", "33.6608333,-95.5652778", "", "95,10", ""},
        {"<center>Main Street</center><latlong>1,2</latlong><title>T</title><text/>", "1,2", "1,2",
         "T", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.gmap);
        open(Topic("page", {}, Item(Para("p1", Gmap(c.gmap)))), "publish");
        site->SetOrganizationName("My Shop");
        TXMLTag *p1 = para("p1");
        EXPECT_EQ(Leaflet_GetLatLong(p1, false), c.latlong);
        // With true, a paragraph whose own places hold no valid coordinates yields an empty string
        // instead of the sample point. The first row still yields the sample, because there the
        // sample markers stand in for the absent ones.
        EXPECT_EQ(Leaflet_GetLatLong(p1, true), c.latlongOrEmpty);
        EXPECT_EQ(Leaflet_GetTitle(*topic, p1), c.title);
        EXPECT_EQ(Leaflet_GetText(p1), c.text);
    }
    // A null paragraph is a permitted argument: it gives the sample point and an empty title.
    EXPECT_EQ(Leaflet_GetLatLong(nullptr, false), "33.6608333,-95.5652778");
    EXPECT_EQ(Leaflet_GetTitle(*topic, nullptr), "");

    // Without an organisation the sample town stands for the site's name.
    open(Topic("page", {}, Item(Para("p1", Gmap({})))), "publish");
    site->SetOrganizationName("");
    site->SetName("Site Name");
    EXPECT_EQ(Leaflet_GetTitle(*topic, para("p1")), "Site Name");
}

TEST_F(ParagraphTest, Map_LeafletOrScriptedMap)
{
    // A stored leaflet_used decides first, whatever the places look like. Without it, a paragraph
    // with nothing stored is a Leaflet map with or without a key. Stored coordinates give Leaflet
    // only while the site has no key, and addresses without coordinates give the scripted map even
    // when the key is empty.
    const struct
    {
        const char *gmap;
        const char *apiKey;
        bool leaflet;
    } cases[] = {
        {"", "", true},
        {"", "key", true},
        {"<center>Main Street</center><markers>Baker Street: home</markers>", "", false},
        {"<center>48.1,2.5</center>", "", true},
        {"<center>48.1,2.5</center>", "key", false},
        {"<markers>48.1,2.5: here</markers>", "", true},
        {"<center>Main Street</center><leaflet_used>1</leaflet_used>", "", true},
        {"<center>48.1,2.5</center><leaflet_used>0</leaflet_used>", "", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.gmap) + " " + c.apiKey);
        open(Topic("page", {}, Item(Para("p1", Gmap(c.gmap)))), "publish");
        site->SetGoogleApiKey(c.apiKey);
        EXPECT_EQ(Leaflet_IsUsed(*topic, para("p1")), c.leaflet);
        QString width;
        const QString html = BrickVal_GenerateGMap(*gen, *topic, para("p1"), width);
        // The element's class and the script must agree with Leaflet_IsUsed; if they differed, a
        // script would look for an element that the page does not have.
        EXPECT_EQ(html.contains(" class=\"lfmap\""), c.leaflet) << html.toStdString();
        EXPECT_EQ(gen->FGP_DocReadyJs.contains("google.maps."), !c.leaflet);
        EXPECT_FALSE(html.contains("<script"));
        // No row stores a width, so this is the default for both kinds of map.
        EXPECT_EQ(width, "100%");
    }
}

TEST_F(ParagraphTest, Map_PresetOfANewParagraph)
{
    open(Topic("page", {}, Item(Para("p1", {}) + Para("p2", {}))), "publish");
    TXMLTag *p1 = para("p1");
    // With empty coordinates the two texts after them are not used and the sample is stored
    // instead. The title becomes the sample marker's label and the text its address, whereas
    // values derived from a stored center and markers put the address in the title.
    Brickval_SetGoogleMap(*topic, p1, "", "ignored", "ignored");
    EXPECT_TRUE(topic->BrickVal_GetFieldUsed(p1, "gmap", false));
    EXPECT_TRUE(Leaflet_IsUsed(*topic, p1));
    EXPECT_EQ(Leaflet_GetLatLong(p1, false), "33.6608333,-95.5652778");
    EXPECT_EQ(Leaflet_GetTitle(*topic, p1), "I live here !");
    EXPECT_EQ(Leaflet_GetText(p1), "Provine St,Paris,Texas");
    EXPECT_EQ(p1->ReadString("gmap.zoom"), "16");
    EXPECT_EQ(p1->ReadString("gmap.width"), "100%");
    EXPECT_EQ(p1->ReadString("gmap.height"), "300px");
    EXPECT_EQ(p1->ReadString("design.layout"), "0");

    // A paragraph already drawn by the map service keeps its kind and takes addresses.
    TXMLTag *p2 = para("p2");
    // An address as center, with no coordinates and no leaflet_used, makes p2 a scripted map
    // before the preset is applied.
    p2->WriteString("gmap.center", "Main Street");
    p2->WriteString("gmap.markers", "Baker Street: home");
    Brickval_SetGoogleMap(*topic, p2, "1,2", "Town Hall", "Main Street 1: Town Hall");
    EXPECT_EQ(p2->ReadString("gmap.center"), "Town Hall");
    EXPECT_EQ(p2->ReadString("gmap.markers"), "Main Street 1: Town Hall");
    // The coordinates 1,2 passed above are dropped for this kind, and the layout is left alone, so
    // neither tag may appear.
    EXPECT_FALSE(p2->FindTag("gmap.latlong"));
    EXPECT_FALSE(p2->FindTag("design.layout"));
}

TEST_F(ParagraphTest, Map_LeafletScript)
{
    open(Topic(
             "page", {},
             Item(Para("p1", Gmap("<latlong>48.1, 2.5</latlong><title>Caf&amp;lt;b&amp;gt;é</title>"
                                  "<text>Open{CRLF}all day &amp; night</text><zoom>12</zoom>"
                                  "<width>50%</width><height>20em</height>")))),
         "publish");
    QString width;
    // The stored width goes to two places, the element's style and the returned value, while the
    // height appears only in the style.
    EXPECT_EQ(BrickVal_GenerateGMap(*gen, *topic, para("p1"), width),
              "<div class=\"lfmap\" style=\"width:50%;height:20em\" id=\"lfmap_p1\"></div>");
    EXPECT_EQ(width, "50%");
    const QString expected =
        "var lfmap_p1=L.map(\"lfmap_p1\").setView([48.1,2.5],12);"
        "L.tileLayer(\"https://{s}.tile.openstreetmap.org/{z}/{x}/{y}.png\",{attribution:\"&copy; "
        "<a class='qx-lflnk' href='https://www.openstreetmap.org/copyright' "
        "target='_blank'>OpenStreetMap</a> \u00a9 <a class='qx-lflnk' "
        "href='https://www.mapbox.com/about/maps/' target='_blank'>Mapbox</a>\","
        "id:\"mapbox/streets-v11\"}).addTo(lfmap_p1);lfmap_p1.scrollWheelZoom.disable();"
        "var lfmkr_p1 = L.marker([48.1,2.5]).addTo(lfmap_p1);"
        "lfmkr_p1.bindPopup(\"\\u003Cb>Caf&lt;b&gt;é\\u003C/b>\\u003Cbr>Open\\u003Cbr>all day "
        "&amp; night\").openPopup();";
    // Comparing the whole string also pins the order of statements: the map has to exist before
    // the tile layer and the marker are added to it.
    EXPECT_EQ(gen->FGP_DocReadyJs, expected);
    EXPECT_EQ(ScriptProblems(gen->FGP_DocReadyJs), QStringList());
}

TEST_F(ParagraphTest, Map_LeafletTilesAndIdsByTypeAndMode)
{
    // Odd types use the imagery tiles and even ones the street tiles. Types 2 and 3 switch the
    // attribution control off, though the layer's options still carry the attribution. The World_
    // addresses put {y} before {x}, the reverse of type 0; swapping them would fetch the wrong
    // tiles.
    const struct
    {
        int type;
        bool attribution;
        const char *tiles, *layer;
    } cases[] = {
        {0, true, "https://{s}.tile.openstreetmap.org/{z}/{x}/{y}.png", "mapbox/streets-v11"},
        {1, true, "World_Imagery/MapServer/tile/{z}/{y}/{x}", "mapbox.satellite"},
        {2, false, "World_Street_Map/MapServer/tile/{z}/{y}/{x}", "mapbox/streets-v11"},
        {3, false, "World_Imagery/MapServer/tile/{z}/{y}/{x}", "mapbox.satellite"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        // Title and text are stored empty on purpose. Left out, they would be derived, and a
        // marker with a popup would appear.
        open(Topic("page", {},
                   Item(Para("p1", Gmap("<maptype>" + QString::number(c.type) +
                                        "</maptype><title/><text/>")))),
             "publish");
        QString width;
        BrickVal_GenerateGMap(*gen, *topic, para("p1"), width);
        const QString js = gen->FGP_DocReadyJs;
        EXPECT_EQ(js.contains("L.map(\"lfmap_p1\",{attributionControl:false})"), !c.attribution);
        EXPECT_TRUE(js.contains(QString(c.tiles) + "\",{attribution:")) << js.toStdString();
        EXPECT_TRUE(js.contains("id:\"" + QString(c.layer) + "\"}"));
        // Neither title nor text: no marker.
        EXPECT_FALSE(js.contains("L.marker"));
    }

    // The settings file may point at other tile servers.
    TCustomIniFile &settings = ProgramServices().Settings();
    // The address holds a quote and a closing script tag, which must come out escaped inside the
    // script string, while the {z} placeholder has to survive for Leaflet to fill in.
    settings.WriteString("Leaflet", "ApiUrlStreet", "https://tiles.example/\"</script>{z}");
    settings.WriteString("Leaflet", "mapstreets", "my/streets");
    // The settings are shared by the whole program, so the section is erased at the end; otherwise
    // later tests would get these tile servers.
    const auto reset = qScopeGuard([&] { settings.EraseSection("Leaflet"); });
    open(Topic("page", {}, Item(Para("p1", Gmap({})))), "design");
    QString width;
    const QString first = BrickVal_GenerateGMap(*gen, *topic, para("p1"), width);
    const QString js = gen->FGP_DocReadyJs;
    // On design pages the script stands between two marker comments, which the published script
    // does not have.
    EXPECT_TRUE(js.startsWith("/*lfstart*/var lfmap_"));
    EXPECT_TRUE(js.endsWith(").openPopup();/*lfend*/"));
    EXPECT_TRUE(js.contains("L.tileLayer(\"https://tiles.example/\\\"\\u003C/script>{z}\""));
    EXPECT_TRUE(js.contains("id:\"my/streets\"}"));
    EXPECT_EQ(ScriptProblems(js), QStringList());
    // Design pages get a new map element at each generation.
    EXPECT_NE(BrickVal_GenerateGMap(*gen, *topic, para("p1"), width), first);
    // Here the id is not built from the paragraph's uid, unlike the published lfmap_p1.
    EXPECT_FALSE(first.contains("lfmap_p1"));
}

TEST_F(ParagraphTest, Map_ScriptedMapRunsWhenTheDocumentIsReady)
{
    open(Topic("page", {},
               Item(Para("p1", Gmap("<center>Main Street</center><markers>Baker Street: "
                                    "home</markers><height>250px</height>")))),
         "publish");
    QString width;
    const QString html = BrickVal_GenerateGMap(*gen, *topic, para("p1"), width);
    // The height becomes the wrapper's bottom padding, and the inner element is stretched over
    // that space.
    EXPECT_EQ(html, "<div class=\"wrapper-with-intrinsic-ratio\" style=\"padding-bottom:250px\">"
                    "<div id=\"map_p1\" class=\"ggmap element-to-stretch\" style=\"border:1px "
                    "solid silver; overflow:hidden\"></div></div>");
    // The variable is the word map followed by the element's id, so the id map_p1 gives mapmap_p1;
    // the doubled word is intended.
    EXPECT_TRUE(gen->FGP_DocReadyJs.startsWith("geocoder = new google.maps.Geocoder();var "
                                               "mapmap_p1;"))
        << gen->FGP_DocReadyJs.toStdString();
    EXPECT_EQ(ScriptProblems(gen->FGP_DocReadyJs), QStringList());
}

// Under the visitor's consent both maps are drawn, and the scripted map's service script
// loaded, only once the visitor agrees; until then the Leaflet map shows what it waits for. The
// design page draws them at once.
TEST_F(ParagraphTest, Map_WaitsForConsentOnVisitorPages)
{
    for (const char *mode : {"publish", "preview", "design"}) {
        SCOPED_TRACE(mode);
        const bool design = QLatin1String(mode) == "design";
        open(Topic("page", {},
                   Item(Para("p1", Gmap("<latlong>48.1,2.5</latlong><title>Us</title>")) +
                        Para("p2", Gmap("<leaflet_used>0</leaflet_used><center>Main Street"
                                        "</center><markers>Baker Street: home</markers>")))),
             mode);
        site->SetComplyToGDPR(true);
        site->SetShowCookieConsent(true);
        setMode(mode);
        QString width;
        const QString leaflet = BrickVal_GenerateGMap(*gen, *topic, para("p1"), width);
        const QString leafletJs = gen->FGP_DocReadyJs;
        // Emptied between the two maps so that the checks on the second script start at its own
        // first character.
        gen->FGP_DocReadyJs.clear();
        const QString scripted = BrickVal_GenerateGMap(*gen, *topic, para("p2"), width);
        const QString scriptedJs = gen->FGP_DocReadyJs;
        if (design) {
            EXPECT_TRUE(leafletJs.startsWith("/*lfstart*/var lfmap_"));
            EXPECT_FALSE(leaflet.contains("ckie-map"));
            EXPECT_TRUE(scriptedJs.startsWith("geocoder = new google.maps.Geocoder();"));
            continue;
        }
        // The waiting notice is a child of the map's element, so the script removes it before
        // Leaflet builds the map there.
        EXPECT_TRUE(leafletJs.startsWith("ckieWhen(\"ckieall\",function(){$(\"#lfmap_p1>"
                                         ".ckie-map\").remove();var lfmap_p1=L.map("))
            << leafletJs.toStdString();
        EXPECT_TRUE(leafletJs.endsWith(".openPopup();});"));
        EXPECT_EQ(leaflet, "<div class=\"lfmap\" style=\"width:100%;height:300px\" "
                           "id=\"lfmap_p1\"><p class=\"ckie-map\" style=\"margin:0;padding:14px "
                           "18px\">This map comes from an outside map service, which receives data "
                           "about your visit when it is shown. It is shown once you accept "
                           "cookies.</p></div>");
        // Two callbacks are nested: the outer one waits for consent, the inner one for the service
        // script to load. The google object exists only after that load, so the geocoder must be
        // created in the inner one.
        EXPECT_TRUE(scriptedJs.startsWith(
            "ckieWhen(\"ckieall\",function(){ckieScript(\"http://maps.google.com/maps/api/"
            "js\",function(){geocoder = new google.maps.Geocoder();"))
            << scriptedJs.toStdString();
        // A script element in the HTML would load the service as soon as the page is parsed,
        // before the visitor has agreed.
        EXPECT_FALSE(scripted.contains("<script"));
        EXPECT_EQ(ScriptProblems(leafletJs + scriptedJs), QStringList());
    }
}

// A paragraph uid that cannot end a script name gives the map an id drawn by the generation.
TEST_F(ParagraphTest, Map_ScriptedMapOfAnUnusableUid_TakesItsIdFromTheGeneration)
{
    // The hyphen in p-1 is not allowed in a script variable's name. Each call opens a fresh topic
    // under a seeded source and the same fixed date, so only the seed can account for a different
    // id.
    const auto id = [this](unsigned seed) {
        ScopedGenerationSource source(seed, QDateTime(QDate(2030, 1, 2), QTime(3, 4)));
        open(Topic("page", {},
                   Item(Para("p-1", Gmap("<center>Main Street</center><markers>Baker Street: "
                                         "home</markers>")))),
             "publish");
        QString width;
        const QString html = BrickVal_GenerateGMap(*gen, *topic, para("p-1"), width);
        // The drawn id may begin with a digit, since the variable's name puts the word map in
        // front of it.
        const QRegularExpressionMatch m =
            QRegularExpression("<div id=\"([A-Za-z0-9]{6})\" class=\"ggmap ").match(html);
        // An ASSERT cannot be used in a lambda that returns a value. On a mismatch the returned id
        // is empty, but the failure has already been recorded here.
        EXPECT_TRUE(m.hasMatch()) << html.toStdString();
        EXPECT_TRUE(gen->FGP_DocReadyJs.contains("var map" + m.captured(1) + ';'))
            << gen->FGP_DocReadyJs.toStdString();
        return m.captured(1);
    };
    EXPECT_EQ(id(5), id(5));
    EXPECT_NE(id(5), id(6));
}

TEST_F(ParagraphTest, Map_HostileValuesStayInTheirPlaces)
{
    for (const HostileValue &hostile : HostileValues()) {
        SCOPED_TRACE(hostile.what);
        for (const char *leaflet : {"1", "0"})
            for (const char *mode : {"design", "publish"}) {
                open(Topic("page", {}, Item(Para("p1", Gmap({})))), mode);
                TXMLTag *p1 = para("p1");
                for (const char *path :
                     {"gmap.center", "gmap.markers", "gmap.latlong", "gmap.title", "gmap.text",
                      "gmap.width", "gmap.height", "gmap.zoom"})
                    p1->WriteString(path, hostile.value);
                // Written after the other values so that the kind of map stays fixed however
                // strange the places are.
                p1->WriteString("gmap.leaflet_used", leaflet);
                QString width;
                const QString html = BrickVal_GenerateGMap(*gen, *topic, p1, width);
                // The returned width is put into a style attribute of its own, so that this value
                // is checked as well as the HTML and the script.
                const QString page = "<div style=\"width:" + width + "\">" + html +
                                     "</div><script>" + gen->FGP_DocReadyJs + "</script>";
                const MarkupReport report = CheckMarkup(page);
                ASSERT_TRUE(report.ran) << report.error.toStdString();
                EXPECT_EQ(report.problems, QStringList()) << leaflet << mode << page.toStdString();
                // A Leaflet page has three elements: the outer div, the map and the script. The
                // scripted map adds its wrapper, making four. A larger count would mean that a
                // stored value had turned into markup.
                EXPECT_EQ(report.elements.size(), *leaflet == '1' ? 3 : 4) << page.toStdString();
                if (*leaflet == '1') {
                    // The stored coordinates are not valid, so the map must fall back to the
                    // sample point rather than carry the value into the script.
                    EXPECT_TRUE(gen->FGP_DocReadyJs.contains("setView([33.6608333,-95.5652778],"));
                }
            }
    }
}

// The map library the pages load from the program's copy, with the marker pictures its style
// sheet names.
TEST(MapObject, LibraryOfThePages)
{
    // The folder is appended without a separator, so TemplatesDir() has to end in a slash.
    const QString folder = ProgramServices().TemplatesDir() + "scripts/leaflet/";
    // The version text is pinned, so replacing the library with another release means changing
    // this line too.
    EXPECT_TRUE(ReadTextFile(folder + "leaflet.js").contains("Leaflet 1.9.4"));
    EXPECT_TRUE(ReadTextFile(folder + "leaflet.css").contains("images/layers.png"));
    // A missing file has size 0 in QFileInfo, so the size check catches absent pictures as well as
    // empty ones.
    for (const char *picture : {"marker-icon.png", "marker-icon-2x.png", "marker-shadow.png",
                                "layers.png", "layers-2x.png"})
        EXPECT_GT(QFileInfo(folder + "images/" + picture).size(), 0) << picture;
    EXPECT_TRUE(QFileInfo::exists(folder + "LICENSE-leaflet.txt"));
}

} // namespace uqxParaMap_test
