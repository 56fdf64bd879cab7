/*
 * Checks the markup built for a map, either as a container with a script that creates the map in
 * the browser or as a single image element with a static map address. Two helpers fill in the
 * arguments that a test does not care about and choose between these forms through the flag. The
 * tests compare the whole output once per form, then look for fragments that show how marker
 * lines, sizes, zoom, ids and stored texts are treated. Since texts end up inside script literals
 * or a web address, much of the checking concerns escaping and fallbacks.
 */
#include "SharedUni/sNKUtilsMap.h"

#include "support/ZanvoTest.h"

#include <QRegularExpression>

namespace sNKUtilsMap_test {

static QString scripted(const QString &markers, const QString &id = "m1",
                        const QString &centre = "Paris", const QString &zoom = "12",
                        int mapType = 0)
{
    // Template, width, height, zoom, centre and markers are all texts in a row, so swapped
    // arguments would still compile. The empty template selects the built-in container.
    return MakeMapHTML(QString(), "400", "300", zoom, centre, markers, mapType, true, id);
}

static QString pictured(const QString &centre, const QString &markers, int mapType = 0,
                        const QString &width = "400", const QString &height = "300")
{
    // The zoom is fixed at 12 and the id left empty, as the image markup carries no id.
    return MakeMapHTML(QString(), width, height, "12", centre, markers, mapType, false, "");
}

TEST(MapMarkup, ScriptedMap_ContainerScriptAndMarkers)
{
    // Coordinates become a marker directly, while Paris has to be looked up first and gets an
    // empty title. The empty line and the line of blanks add no marker. The markers are created
    // inside the callback of the centre's lookup, because the map variable is filled there.
    const QString html = scripted("48.85,2.35: Eiffel tower\r\nParis\r\n\r\n  \r\n");
    EXPECT_EQ(html,
              "<div id=\"m1\" style=\"width:400px; height:300px; max-width:100%; border: 1px "
              "solid #777; overflow: hidden;\"></div><script>"
              "geocoder = new google.maps.Geocoder();var mapm1;"
              "geocoder.geocode( { address: \"Paris\" }, function(results, status) {"
              "if (status == google.maps.GeocoderStatus.OK) {"
              "mapm1 = new google.maps.Map(document.getElementById(\"m1\"), {center: "
              "results[0].geometry.location,zoom:12,mapTypeId: google.maps.MapTypeId.ROADMAP});"
              "new google.maps.Marker({position:new google.maps.LatLng(48.85,2.35),map: mapm1,"
              "title:\"Eiffel tower\"});"
              "geocoder.geocode({address:\"Paris\"},function(res,status){"
              "if(status==google.maps.GeocoderStatus.OK){var marker=new google.maps.Marker("
              "{position:res[0].geometry.location,map:mapm1,title:\"\"});"
              "}else console.log(\"Google Maps error: \"+status);});"
              "}});</script>");
}

TEST(MapMarkup, ScriptedMap_TemplateGetsTheIdAndMapTypesFollowTheIndex)
{
    // Only the first %ID% is replaced, and the closing div tag is added to the template. The
    // script variable is the id with map put in front, even when the id already starts with map.
    const QString html = MakeMapHTML("<div id=\"%ID%\" class=\"ggmap\" data-x=\"%ID%\">", "100%",
                                     "300px", "16", "Paris", "", 2, true, "map_Ab12Cd34");
    EXPECT_TRUE(html.startsWith("<div id=\"map_Ab12Cd34\" class=\"ggmap\" data-x=\"%ID%\"></div>"))
        << html.toStdString();
    EXPECT_TRUE(html.contains("mapTypeId: google.maps.MapTypeId.HYBRID}"));
    EXPECT_TRUE(html.contains("var mapmap_Ab12Cd34;"));

    EXPECT_TRUE(scripted("", "m1", "Paris", "12", 3).contains("google.maps.MapTypeId.TERRAIN"));
    // An index outside the known types falls back to the road map.
    EXPECT_TRUE(scripted("", "m1", "Paris", "12", 9).contains("google.maps.MapTypeId.ROADMAP"));
}

TEST(MapMarkup, MarkerLines_SplitIntoPositionAndTitle)
{
    // The first colon ends the position, so later colons stay out of the address. With nothing
    // before the colon, the whole line is the address. Blanks around the comma are kept, and a
    // number may start with its decimal point, as in -.5.
    struct Case
    {
        QString line, marker;
    } cases[] = {
        {" 48.85 , -2.35 :  Eiffel tower ",
         "LatLng(48.85 , -2.35),map: mapm1,title:\"Eiffel tower\"})"},
        {"-.5,.25", "LatLng(-.5,.25),map: mapm1,title:\"\"})"},
        {"Rue de Rivoli: Shop: 2nd floor", "{address:\"Rue de Rivoli\"}"},
        {":Paris", "{address:\":Paris\"}"},
        // Without a digit on each side the text is no coordinates and would break the script.
        {",", "{address:\",\"}"},
        {"-,-", "{address:\"-,-\"}"},
        {"48.85,2.35);alert(1);//", "{address:\"48.85,2.35);alert(1);//\"}"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        EXPECT_TRUE(scripted(c.line).contains(c.marker)) << scripted(c.line).toStdString();
    }
    // A lone line feed and a lone carriage return both end a line, giving three markers. The
    // centre's own lookup is written with blanks after the bracket, so it is not counted.
    EXPECT_EQ(scripted("a\nb\rc").count("geocoder.geocode({address:"), 3);
}

TEST(MapMarkup, ScriptedMap_StoredTextsCannotLeaveTheirStrings)
{
    const QString html = scripted("Paris: Joe's \"bar\" </script><script>alert(1)</script>", "m1",
                                  "x\" });alert(1);//</script>");
    // An apostrophe needs no escape in a double-quoted literal.
    EXPECT_TRUE(html.contains("title:\"Joe's \\\"bar\\\" \\u003C/script>\\u003Cscript>alert(1)"
                              "\\u003C/script>\"}"))
        << html.toStdString();
    EXPECT_TRUE(html.contains("{ address: \"x\\\" });alert(1);//\\u003C/script>\" }"));
    // One opening and one closing tag show that the tags in the title and the centre stayed plain
    // text.
    EXPECT_EQ(html.count("<script>"), 1);
    EXPECT_EQ(html.count("</script>"), 1);
    EXPECT_TRUE(html.endsWith("</script>"));
}

TEST(MapMarkup, ScriptedMap_UnsafeNumbersAndSizesFallBack)
{
    // A bare number gets px, while % and em are kept. Width and height fall back separately, to
    // 100% and 300px, and a negative size counts as unusable.
    struct Case
    {
        QString width, height, zoom, expected;
    } cases[] = {
        {"400", "300", "12", "width:400px; height:300px;"},
        {" 400 ", "250.5", "12", "width:400px; height:250.5px;"},
        {"100%", "20em", "12", "width:100%; height:20em;"},
        {"400px;background:url(x)", "\"><script>", "12", "width:100%; height:300px;"},
        {"", "-5", "12", "width:100%; height:300px;"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.width + " x " + c.height).toStdString());
        const QString html = MakeMapHTML("", c.width, c.height, c.zoom, "Paris", "", 0, true, "m1");
        EXPECT_TRUE(html.contains("style=\"" + c.expected + " max-width:100%;"))
            << html.toStdString();
    }
    EXPECT_TRUE(scripted("", "m1", "Paris", " 7 ").contains(",zoom:7,"));
    // The whole text has to be a number: the leading 12 is not salvaged, and the zoom becomes 16.
    EXPECT_TRUE(scripted("", "m1", "Paris", "12});alert(1);//").contains(",zoom:16,"));
    EXPECT_TRUE(scripted("", "m1", "Paris", "").contains(",zoom:16,"));
}

TEST(MapMarkup, ScriptedMap_MissingOrUnsafeIdBecomesRandom)
{
    // Six letters or digits can follow map in a variable name, which bad-id could not, as its
    // hyphen would read as a minus.
    static const QRegularExpression idPattern("^<div id=\"([0-9A-Za-z]{6})\" ");
    QStringList ids;
    for (const QString &given : {QString(), QString(), QString("bad-id"),
                                 QString("x\" onmouseover=\"alert(1)"), QString("a;b")}) {
        // The marker is given as coordinates because that form writes "map: map" with a blank,
        // which is looked for below.
        const QString html = scripted("48.85,2.35", given);
        const QRegularExpressionMatch match = idPattern.match(html);
        ASSERT_TRUE(match.hasMatch()) << html.toStdString();
        const QString id = match.captured(1);
        EXPECT_TRUE(html.contains("var map" + id + ";"));
        EXPECT_TRUE(html.contains("getElementById(\"" + id + "\")"));
        EXPECT_TRUE(html.contains("map: map" + id + ","));
        ids << id;
    }
    ids.removeDuplicates();
    // Two empty ids are among the inputs, so maps without an id on the same page must still get
    // different ones.
    EXPECT_EQ(ids.size(), 5);
}

TEST(MapMarkup, StaticMap_PictureAddress)
{
    // The centre is trimmed and form-encoded, so the comma becomes %2C and the blank a plus.
    // Marker titles are dropped, blank lines skipped, and each position is followed by a bar.
    EXPECT_EQ(pictured(" Paris, France ", "48.85,2.35: Eiffel tower\r\n\r\nLouvre\r\n", 1),
              "<img src=\"https://maps.googleapis.com/maps/api/staticmap?size=400x300"
              "&center=Paris%2C+France&markers=48%2E85%2C2%2E35|Louvre|&zoom=12"
              "&maptype=satellite&sensor=false\" style=\"border: 1px solid #777;\"/>");

    // A type outside the known ones and an empty centre leave their parameters out, whereas
    // markers stays in the address with an empty value.
    const QString noType = pictured("", "", 5);
    EXPECT_FALSE(noType.contains("&maptype="));
    EXPECT_FALSE(noType.contains("&center="));
    EXPECT_TRUE(noType.contains("&markers=&zoom=12&sensor=false\""));
}

TEST(MapMarkup, StaticMap_EncodesEveryStoredText)
{
    // Characters from U+20AC go as their UTF-8 bytes; the form encoder's 16-bit codes would be
    // read as other characters by the service.
    EXPECT_TRUE(pictured("北京 €", "").contains("&center=%E5%8C%97%E4%BA%AC+%E2%82%AC&"));
    EXPECT_TRUE(pictured("Köln", "").contains("&center=Köln&"));

    const QString html = pictured("\"><script>alert(1)</script>", "a'b\" onerror=\"x");
    EXPECT_FALSE(html.contains("<script>"));
    // The four quotes are the pairs around src and style; a fifth would mean that a stored text
    // had closed an attribute.
    EXPECT_EQ(html.count('"'), 4);
    EXPECT_FALSE(html.contains('\''));

    // The picture needs pixel sizes: 200px is read as 200, while a percentage, an empty text or
    // one with other characters in it gives the default of 600 by 300.
    EXPECT_TRUE(pictured("", "", 0, "100%", "200px").contains("size=600x200&"));
    EXPECT_TRUE(pictured("", "", 0, "4x4&key=1", "").contains("size=600x300&"));
}

} // namespace sNKUtilsMap_test
