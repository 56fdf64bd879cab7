/*
 * Tests of the HTML written for timeline paragraphs and of the sample events offered by
 * GetTimelineSample. The fixture opens a page with one timeline, and the tests either pass the
 * events as XML or add them to the open tree, then generate and compare. Most go straight to
 * BrickVal_GenerateTimeline; one goes through GenerateBrick to see the frame around it. Mode and
 * the ThemeEditing switch decide whether edit buttons appear, so tests that compare whole markup
 * must fix both. Pictures need the site's media library, so they are added after the page is open.
 */
#include "generator/paragraphs/uqxParaTimeline.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "generator/paragraphs/uqxParagraphFrame.h"
#include "generator/uqxDesignKey.h"
#include "media/uqxMediaLib.h"
#include "model/uqxIcons.h"

#include "support/MarkerValues.h"
#include "support/MarkupCheck.h"
#include "support/ParagraphFixture.h"
#include "support/ZanvoTest.h"

#include <QImage>

namespace uqxParaTimeline_test {

// 2024-03-05 14:07:09, as the event dialog stores it.
static const char EventDate[] = "<date><year>2024</year><month>3</month><day>5</day><hour>14</hour>"
                                "<minute>7</minute><second>9</second></date>";

// Call openTimeline() first: timeline() and addPicture() work on the topic, generator and site of
// the page that is open. Each call of openTimeline() opens a new page, so tags and handles must be
// fetched again after it.
class TimelineTest : public ParagraphTest
{
protected:
    // A page whose paragraph p1 holds a timeline with these values and events; dates are written
    // day first.
    void openTimeline(const QString &values, const QString &events, const char *mode = "publish")
    {
        // The name timeline occurs at two levels: the paragraph's own element, which holds the
        // settings, and each event inside timelines. The path to an event is therefore
        // timeline.timelines.timeline.
        open(Topic("page", {},
                   Item(Para("p1", "<timeline used=\"yes\">" + values + "<timelines>" + events +
                                       "</timelines></timeline>"))),
             mode, "<userdateformat>dd/mm/yyyy</userdateformat>");
    }
    static QString Event(const QString &inner) { return "<timeline>" + inner + "</timeline>"; }
    QString timeline()
    {
        // The generator can hand back text through its last argument; for the timelines here it
        // has to stay empty. The markup is returned even if that check fails, so the caller's
        // comparison still reports.
        QString w;
        const QString html = BrickVal_GenerateTimeline(*gen, *topic, para("p1"), w);
        EXPECT_EQ(w, "");
        return html;
    }
    // A picture of the media library; its uid.
    QString addPicture(const QString &name)
    {
        // A real PNG is written to disk first, because AddMedia takes the path of a file. A second
        // call with the same name overwrites that file.
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        EXPECT_TRUE(picture.save(filePath(name), "PNG"));
        return site->FMediaLib->AddMedia(filePath(name), {}, {}, {}, {}, 0);
    }
};

TEST_F(TimelineTest, StyleClassesFromTheStyleFiles)
{
    // The class is a prefix per setting plus the part of the file name between the underscore and
    // .css: tl-line_dots.css gives tl-ldots. A name without an underscore leaves the bare prefix,
    // a missing .css does no harm, and an empty value adds no class.
    const struct
    {
        const char *values, *ul;
    } cases[] = {
        {"", "<ul class=\"timeline\">"},
        {"<line>tl-line_dots.css</line><panel>tl-panel_blue.css</panel>"
         "<inverted>tl-inverted_dark-red.css</inverted>",
         "<ul class=\"timeline tl-ldots tl-pblue tl-idark-red\">"},
        {"<panel>plain.css</panel>", "<ul class=\"timeline tl-p\">"},
        {"<line>tl-line_thin</line><inverted></inverted>", "<ul class=\"timeline tl-lthin\">"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.values);
        openTimeline(c.values, {});
        EXPECT_EQ(timeline(), QString(c.ul) + "</ul>");
    }
}

TEST_F(TimelineTest, DateDisplayCodes)
{
    // Code 0 shows the free date text, the others a part of the stored date. Day first makes 5
    // March 05/03/2024; a month or day on its own has no leading zero, but the minute 7 is padded
    // in 14:07. Code 12 shows the same as code 1.
    const struct
    {
        int code;
        const char *shown;
    } cases[] = {
        {0, "Spring &lt;b&gt; &amp; more"},
        {1, "05/03/2024"},
        {2, "05/03/2024 &#9702; 14:07"},
        {3, "3"},
        {4, "March"},
        {5, "Mar"},
        {6, "March 2024"},
        {7, "2024"},
        {8, "14:07"},
        {9, "5"},
        {12, "05/03/2024"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        // A milestone is the shortest event, just a tldate div, so the whole list can be compared.
        // In the XML, &amp;amp; reads back as &amp; and must not be escaped a second time, whereas
        // the bare angle brackets must become entities.
        openTimeline({}, Event(QStringLiteral("<type>milestone</type><display_date>%1"
                                              "</display_date><datetext>Spring &lt;b&gt; &amp;amp; "
                                              "more</datetext>")
                                   .arg(c.code) +
                               EventDate));
        EXPECT_EQ(timeline(), QStringLiteral("<ul class=\"timeline\"><li><div class=\"tldate\">%1"
                                             "</div></li></ul>")
                                  .arg(c.shown));
    }
}

TEST_F(TimelineTest, PanelsAndTheirParts)
{
    // An event with every text part filled in; the first two cases use it to show that datefirst
    // moves the date line above the title and leaves the rest alone.
    const QString full = "<type>panel</type><display_date>7</display_date>" + QString(EventDate) +
                         "<title>Launch &lt;v2&gt;</title><text>Line one\nLine two</text>"
                         "<dateicon><used>1</used></dateicon><bubble><icon_text>A&amp;B</icon_text>"
                         "</bubble>";
    const struct
    {
        const char *values;
        QString event;
        // Empty parts differ: a missing title drops the h4 and a missing text drops the p of the
        // body, but the date line stays. The date icon needs both its flag and a date text, and is
        // a calendar unless a name is given. The bubble is there by default, so only used set to 0
        // removes it.
        const char *li;
    } cases[] = {
        {"", Event(full),
         "<li class=\"timeline-normal\"><div class=\"tl-circ\">A&B</div><div "
         "class=\"timeline-panel\"><div class=\"tl-heading\"><h4>Launch &lt;v2&gt;</h4><p><i "
         "class=\"fa fa-calendar\"></i> 2024</p></div><div class=\"tl-body\"><p>Line one<br>Line "
         "two</p></div></div></li>"},
        {"<datefirst>1</datefirst>", Event(full),
         "<li class=\"timeline-normal\"><div class=\"tl-circ\">A&B</div><div "
         "class=\"timeline-panel\"><div class=\"tl-heading\"><p class=\"tl-datefirst\"> <i "
         "class=\"fa fa-calendar\"></i> 2024</p><h4>Launch &lt;v2&gt;</h4></div><div "
         "class=\"tl-body\"><p>Line one<br>Line two</p></div></div></li>"},
        // An empty date text leaves an empty date line; an empty text bubble still holds a blank.
        {"", Event("<type>inverted</type><display_date>0</display_date>"),
         "<li class=\"timeline-inverted\"><div class=\"tl-circ\"> </div><div "
         "class=\"timeline-panel\"><div class=\"tl-heading\"><p></p></div><div "
         "class=\"tl-body\"></div></div></li>"},
        {"<datefirst>1</datefirst>", Event("<type>inverted</type><display_date>0</display_date>"),
         "<li class=\"timeline-inverted\"><div class=\"tl-circ\"> </div><div "
         "class=\"timeline-panel\"><div class=\"tl-heading\"><p class=\"tl-datefirst\"> </p></div>"
         "<div class=\"tl-body\"></div></div></li>"},
        // Any type but "panel" and "milestone" is a right panel; icon bubbles and no bubble.
        {"",
         Event("<type>aside</type><display_date>0</display_date><bubble><type>icon</type>"
               "<icon_name>star</icon_name></bubble><dateicon><used>1</used></dateicon>"),
         "<li class=\"timeline-inverted\"><div class=\"tl-circ\"><i class=\"fa fa-star\"></i>"
         "</div><div class=\"timeline-panel\"><div class=\"tl-heading\"><p></p></div><div "
         "class=\"tl-body\"></div></div></li>"},
        {"",
         Event("<display_date>0</display_date><datetext>Today</datetext><bubble><type>icon"
               "</type></bubble><dateicon><used>1</used><name>clock-o</name></dateicon>"),
         "<li class=\"timeline-normal\"><div class=\"tl-circ\"> </div><div "
         "class=\"timeline-panel\"><div class=\"tl-heading\"><p><i class=\"fa fa-clock-o\"></i> "
         "Today</p></div><div class=\"tl-body\"></div></div></li>"},
        {"", Event("<display_date>0</display_date><bubble><used>0</used></bubble>"),
         "<li class=\"timeline-normal\"><div class=\"timeline-panel\"><div "
         "class=\"tl-heading\"><p></p></div><div class=\"tl-body\"></div></div></li>"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.event.toStdString());
        // With theme editing on, a design page gets no edit buttons, so the expected strings can
        // stay free of toolbars.
        switches.ThemeEditing = true;
        openTimeline(c.values, c.event, "design");
        EXPECT_EQ(timeline(), "<ul class=\"timeline\">" + QString(c.li) + "</ul>");
    }
}

TEST_F(TimelineTest, PicturesAndLinks)
{
    const QString link = "<a class=\"btn btn-primary\" href=\"https://example.com/\" "
                         "target=\"_blank\">Read the &quot;news&quot;</a>";
    // With img.link set, the link's address and target wrap the picture, its button class is
    // dropped and its text becomes the alt, with the straight quotes turned into curly ones.
    // Without it the picture has an empty alt and the link follows unchanged. The two blanks after
    // img in the centred case are part of the exact match.
    const struct
    {
        const char *centered, *imgLink;
        QString link;
        const char *body; // {P} stands for the picture's address
    } cases[] = {
        {"1", "1", link,
         "<a href=\"https://example.com/\" target=\"_blank\"><img  class=\"tl-imgcenter\" "
         "src=\"{P}\" alt=\"Read the ”news”\"></a>"},
        {"0", "0", link, "<img src=\"{P}\" alt=\"\">{L}"},
        {"0", "1", "", "<img src=\"{P}\" alt=\"\">"},
        // A link that holds no link element cannot carry the picture.
        {"0", "1", "see <a href", "<img src=\"{P}\" alt=\"\">see <a href"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.link.toStdString() + c.imgLink);
        openTimeline(QStringLiteral("<centered>%1</centered>").arg(c.centered), {});
        const QString uid = addPicture("dawn.png");
        // The page was opened without events, so the second argument lets FindTag create the one
        // used here.
        TXMLTag *event = para("p1")->FindTag("timeline.timelines.timeline", true);
        event->WriteString("display_date", "0");
        event->WriteString("img.muid", uid);
        event->WriteString("img.link", c.imgLink);
        event->WriteString("link", c.link);
        const QString path = site->FMediaLib->GetMediaRelPath(uid, 1600, false);
        // An empty path would turn the expected src into an empty one and the comparison would say
        // nothing about the picture.
        ASSERT_FALSE(path.isEmpty());
        // The picture's address is filled in before the link, so the link's own text is not
        // searched for {P}.
        const QString body =
            QString(c.body).replace("{P}", HTMLEscapeAttr(path)).replace("{L}", c.link);
        EXPECT_TRUE(
            timeline().endsWith("<div class=\"tl-body\">" + body + "</div></div></li></ul>"))
            << timeline().toStdString();
    }
}

TEST_F(TimelineTest, TextsConvertAndLinkAddressesKeepTheirMarkers)
{
    // Each text holds a marker: [[K]] becomes a kbd element and [-phone] a span hidden on phones.
    // The link has one in its address and one in its text, and just the latter may be converted.
    const QString event =
        Event("<display_date>0</display_date><datetext>d[[K]]</datetext><title>t[[K]]</title>"
              "<text>x[-phone]y[/phone]</text><bubble><icon_text>[[B]]</icon_text></bubble>"
              "<link>&lt;a href=\"https://e.test/?q=[-phone]\"&gt;go [[K]]&lt;/a&gt;</link>");
    for (const char *mode : {"preview", "publish"}) {
        // The same event is used twice, the second time with img.link set. QString::replace does
        // not search what it has inserted, so the link element inside img is not replaced again.
        openTimeline(
            {}, event + QString(event).replace("<link>", "<img><link>1</link></img><link>"), mode);
        const QString uid = addPicture("dawn.png");
        // The uid is known only once the page is open, so the picture is written into the tree
        // afterwards, and into the last event alone.
        para("p1")
            ->FindTag("timeline.timelines")
            ->FindTags("timeline")
            .last()
            ->WriteString("img.muid", uid);
        const QString html = timeline();
        // A count of 2 shows that both events, with and without a picture, convert their texts
        // alike.
        EXPECT_EQ(html.count("<div class=\"tl-circ\"><kbd>B</kbd></div>"), 2) << mode;
        EXPECT_EQ(html.count("<h4>t<kbd>K</kbd></h4><p>d<kbd>K</kbd></p>"), 2) << mode;
        EXPECT_EQ(html.count("<p>x<span class=\"hidden-phone\">y</span></p>"), 2) << mode;
        EXPECT_TRUE(html.contains("<a href=\"https://e.test/?q=[-phone]\">go <kbd>K</kbd></a>"))
            << html.toStdString();
        EXPECT_TRUE(html.contains("<a href=\"https://e.test/?q=[-phone]\"><img ")) << mode;
        // An attribute cannot hold a kbd element, so the alt text keeps the marker as typed.
        EXPECT_TRUE(html.contains(" alt=\"go [[K]]\"></a>")) << html.toStdString();
    }
}

TEST_F(TimelineTest, DesignButtonsCarryHandleAndIndex)
{
    const QString events = Event("<type>milestone</type>") + Event("<type>panel</type>");
    openTimeline({}, events, "design");
    const QString html = timeline();
    // Built after opening, because the page key and the paragraph's handle belong to the open
    // page. %1 is the distance from the right edge and %2 the event's index, counted from 0 across
    // all types.
    const QString button = "<a class=\"lve-toolbar lve-toolbar-btn\" style=\"z-index:200;"
                           "position:absolute;top:0;right:%1;display:block\" title=\"Modify\" "
                           "href=\"javascript:;\" data-znv-onclick=\"" +
                           PageKeyMark(gen->PageKey()) +
                           "appmsg('edit_timeline:" + site->ElementHandle(para("p1")) +
                           ",%2');\">" + GetSVGIconAsText("pencil-outline", true) + "</a>";
    // A milestone's date div gets position:relative so that the absolutely placed button is laid
    // out against it, 20 pixels outside its right edge.
    EXPECT_TRUE(html.contains("<li><div class=\"tldate\" style=\"position:relative\">" +
                              button.arg("-20px", "0")))
        << html.toStdString();
    // In a panel the button comes before the heading, flush right, and carries index 1 as the
    // second event.
    EXPECT_TRUE(html.contains("<div class=\"timeline-panel\">" + button.arg("0", "1") +
                              "<div class=\"tl-heading\">"))
        << html.toStdString();
    const MarkupReport report =
        CheckMarkup(html, {"onclick"}, {"svg", "path", "g"}, {"viewbox", "d", "xmlns", "fill"});
    ASSERT_TRUE(report.ran) << report.error.toStdString();
    // One entry for the javascript: href of each of the two buttons, and nothing else.
    EXPECT_EQ(report.problems, QStringList(2, "script address in href of <a>"));

    for (const char *mode : {"design", "preview", "publish"}) {
        SCOPED_TRACE(mode);
        // Buttons need design mode with theme editing off. The design round turns the switch on,
        // and the other two leave it off to show that the mode alone keeps the buttons away.
        switches.ThemeEditing = QLatin1String(mode) == "design";
        openTimeline({}, events, mode);
        EXPECT_FALSE(timeline().contains("lve-toolbar"));
        EXPECT_FALSE(timeline().contains("position:relative"));
    }
}

TEST_F(TimelineTest, FrameCentresByTheTimelineFlag)
{
    // The frame's text-align comes from the timeline's own centered value. For 0 the expected div
    // has no style attribute at all, so the search string can end at the ul.
    for (const char *centered : {"1", "0"}) {
        SCOPED_TRACE(centered);
        openTimeline(
            QStringLiteral("<centered>%1</centered>").arg(centered),
            Event("<type>milestone</type><display_date>7</display_date>" + QString(EventDate)));
        const QString html = GenerateBrick(*gen, *topic, para("p1"));
        EXPECT_TRUE(html.contains(
            QLatin1String(centered) == "1"
                ? "<div class=\"pobj obj-before\" style=\"text-align:center;\"><ul "
                  "class=\"timeline\"><li><div class=\"tldate\">2024</div></li></ul></div>"
                : "<div class=\"pobj obj-before\"><ul class=\"timeline\">"))
            << html.toStdString();
    }
}

TEST_F(TimelineTest, HostileValuesStayInTheirPlaces)
{
    for (const HostileValue &hostile : HostileValuesWithMarkers()) {
        SCOPED_TRACE(hostile.what);
        for (const char *mode : {"design", "preview", "publish"}) {
            // The timeline is opened empty and filled through WriteString, so the values enter the
            // tree as they are and need no escaping for the XML.
            openTimeline({}, {}, mode);
            const QString uid = addPicture("pic.png");
            // This local name hides the fixture's timeline() method, which is why the generator is
            // called directly further down.
            TXMLTag *timeline = para("p1")->FindTag("timeline");
            // The value sits between the underscore and .css, the part that ends up in the class
            // attribute of the ul.
            for (const char *key : {"line", "panel", "inverted"})
                timeline->WriteString(key, "tl-x_" + hostile.value + ".css");
            TXMLTag *events = timeline->FindTag("timelines", true);
            const struct
            {
                // The kinds share out the fields: display code 0 brings the date text into the
                // milestone and the panel, the icon bubble uses the icon name and the text bubble
                // the icon text. As a milestone shows no bubble, the inverted panel is the one
                // that brings the icon text onto the page.
                const char *type, *display, *bubble;
            } kinds[] = {
                {"milestone", "0", "text"}, {"panel", "0", "icon"}, {"inverted", "1", "text"}};
            for (const auto &k : kinds) {
                TXMLTag *event = events->AddChild("timeline");
                event->WriteString("type", k.type);
                event->WriteString("display_date", k.display);
                event->WriteString("bubble.type", k.bubble);
                event->WriteString("dateicon.used", "1");
                event->WriteString("img.muid", uid);
                event->WriteString("img.link", "1");
                for (const char *path : {"datetext", "title", "text", "dateicon.name",
                                         "bubble.icon_name", "bubble.icon_text"})
                    event->WriteString(path, hostile.value);
                // The editor stores the link as markup, its address and text encoded.
                event->WriteString("link", "<a class=\"x\" href=\"" +
                                               HTMLEscapeAttr(hostile.value) + "\">" +
                                               HTMLEscapeText(hostile.value, "<br>") + "</a>");
            }
            QString w;
            const QString html = BrickVal_GenerateTimeline(*gen, *topic, para("p1"), w);
            const MarkupReport report = CheckMarkup(html, {"onclick"}, {"svg", "path", "g"},
                                                    {"viewbox", "d", "xmlns", "fill"});
            ASSERT_TRUE(report.ran) << report.error.toStdString();
            // The design page's edit buttons; a script address that the author linked the two
            // pictures to stays a link in design pages and becomes a click handler elsewhere.
            const bool design = QLatin1String(mode) == "design";
            // For a javascript: value in design mode this gives 3 buttons + 2 picture links = 5
            // entries. Any other value leaves 3 in design mode, and preview and publish expect
            // none.
            const int scripted = design && hostile.value.startsWith("javascript:") ? 2 : 0;
            const QStringList problems = hostile.value.startsWith("javascript:")
                                             ? WithoutAuthorsScriptLink(report.problems)
                                             : report.problems;
            EXPECT_EQ(problems,
                      QStringList((design ? 3 : 0) + scripted, "script address in href of <a>"))
                << mode << html.toStdString();
            // All three events have a picture, but the milestone does not show its own.
            EXPECT_EQ(html.count("<img "), 2);
        }
    }
}

TEST_F(TimelineTest, SampleEvents)
{
    // Apart from the first, which is the given time itself, each of these events lies index + 1
    // days back and index + 1 hours on, after a shift by months. Index 2 goes from 31 March to 29
    // February, three days back to the 26th, and three hours past 22:30 to 01:30 on the 27th.
    // Index 5 is shifted by two months, to 31 January.
    const struct
    {
        int index;
        const char *display, *type, *title, *date;
    } cases[] = {
        {0, "1", "milestone", "Event", "2024-03-31 22:30:15"},
        // A month on, clamped to its last day, two days back and two hours on.
        {1, "6", "milestone", "Elementum ornare sapien", "2024-04-29 00:30:15"},
        {2, "1", "panel", "Elementum ornare sapien", "2024-02-27 01:30:15"},
        {3, "1", "inverted", "Deserunt mollitia", "2024-02-26 02:30:15"},
        {4, "6", "milestone", "Elementum ornare sapien", "2024-02-25 03:30:15"},
        {5, "1", "panel", "Interdum eget eleifend", "2024-01-26 04:30:15"},
        {6, "6", "milestone", "Elementum ornare sapien", "2024-02-23 05:30:15"},
        {9, "6", "milestone", "Elementum ornare sapien", "2024-02-20 08:30:15"},
    };
    // A fixed time keeps the results repeatable. The 31st makes the month steps run into shorter
    // months, and the late hour makes the added hours cross midnight.
    const QDateTime now(QDate(2024, 3, 31), QTime(22, 30, 15), Qt::UTC);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(GetTimelineSample("display_date", c.index, now), c.display);
        EXPECT_EQ(GetTimelineSample("type", c.index, now), c.type);
        EXPECT_EQ(GetTimelineSample("title", c.index, now), c.title);
        // Parsed only to split the expected date into its fields, so its time zone plays no part.
        const QDateTime d = QDateTime::fromString(c.date, "yyyy-MM-dd HH:mm:ss");
        // The sample is the inside of a date element, in the order the event dialog stores it and
        // with numbers that have no leading zeros, such as 3 for March.
        EXPECT_EQ(GetTimelineSample("date", c.index, now),
                  QStringLiteral("<year>%1</year><month>%2</month><day>%3</day><hour>%4</hour>"
                                 "<minute>%5</minute><second>%6</second>")
                      .arg(d.date().year())
                      .arg(d.date().month())
                      .arg(d.date().day())
                      .arg(d.time().hour())
                      .arg(d.time().minute())
                      .arg(d.time().second()));
        // The first sample has no text, and each of the others listed must have one.
        EXPECT_EQ(GetTimelineSample("text", c.index, now).isEmpty(), c.index == 0);
        EXPECT_EQ(GetTimelineSample("link", c.index, now), "");
    }
    // The opening words are enough here; the loop above has already shown that the text is not
    // empty.
    EXPECT_TRUE(GetTimelineSample("text", 1, now).startsWith("Lorem ipsum dolor sit amet, "));
}

} // namespace uqxParaTimeline_test
