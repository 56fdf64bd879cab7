/*
 * Checks the strips of markup around a page's content: pagination, album buttons, comment bar,
 * share bar and the alerts of a topic. openItems builds a site whose topic "t1" has numbered items
 * and starts a generation, newRun describes one page of that topic, and the tests pass this run to
 * a bar function. They compare the returned HTML and the script that the function adds to the
 * generator's FGP_DocReadyJs. Shape and Left shorten a pagination to readable text, and
 * ExpectSound hands collected markup to a checker that parses it and its scripts.
 */
#include "generator/pages/uqxPageBars.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKXML.h"
#include "generator/pages/uqxPageRun.h"
#include "generator/paragraphs/uqxParaShareButtons.h"
#include "generator/uqxDesignKey.h"
#include "generator/uqxGenerator.h"
#include "locale/uqxTranslate.h"
#include "media/uqxMediaLib.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include "support/DesignKeys.h"
#include "support/HostileValues.h"
#include "support/MarkupCheck.h"
#include "support/ParagraphFixture.h"
#include "support/TestPictures.h"
#include "support/TextTranslator.h"
#include "support/ZanvoTest.h"

#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>

#include <memory>

namespace uqxPageBars_test {

// count enabled items "i1" ... with one titled paragraph each.
static QString Items(int count)
{
    // Items(2) gives "i1" and "i2" with paragraphs "p1" and "p2" titled "T1" and "T2"; a count of
    // 0 gives an empty string.
    QString items;
    for (int n = 1; n <= count; ++n)
        items += QStringLiteral("<item uid=\"i%1\"><brickvals><brickval uid=\"p%1\"><title>T%1"
                                "</title></brickval></brickvals></item>")
                     .arg(n);
    return items;
}

// The right-hand list of a pagination in short: "<" and ">" for arrows that lead somewhere,
// "x<" and "x>" for disabled ones, "[n]" for the current number and "..." for a gap.
static QString Shape(const QString &html)
{
    // Looking from the right-hand list onwards keeps the entries of the left-hand list out of the
    // result. Empty markup stays empty, while markup without this list becomes "?", so the two
    // cannot be confused.
    const qsizetype at = html.indexOf(QStringLiteral("pagination-right\"><ul>"));
    if (at < 0)
        return html.isEmpty() ? QString() : QStringLiteral("?");
    // Group 2 is the class of the entry and group 5 its text; class, rel and onclick may be
    // missing. An entry written in another form does not match and is then missing from the shape,
    // which makes the comparison fail.
    static const QRegularExpression entry(
        QString::fromLatin1(R"re(<li( class="(\w+)")?><a href="[^"]*"( rel="\w+")?)re"
                            R"re(( onclick="[^"]*")?>([^<]*)</a></li>)re"));
    QStringList parts;
    for (const QRegularExpressionMatch &m : entry.globalMatch(html.mid(at))) {
        const QString kind = m.captured(2);
        QString text = m.captured(5);
        const bool arrow = text == QLatin1String("&larr;") || text == QLatin1String("&rarr;");
        if (arrow)
            text = text == QLatin1String("&larr;") ? QStringLiteral("<") : QStringLiteral(">");
        // A disabled left arrow becomes "x<" and the current page 4 becomes "[4]". A gap goes in
        // as its plain text "...", whatever its class, because the mark for disabled entries is
        // given to arrows alone.
        if (kind == QLatin1String("active"))
            parts << u'[' + text + u']';
        else if (kind == QLatin1String("disabled") && arrow)
            parts << u'x' + text;
        else
            parts << text;
    }
    return parts.join(u' ');
}

// The content of the left-hand list of a pagination.
static QString Left(const QString &html)
{
    const QString open = QStringLiteral("pagination-left\"><ul>");
    const qsizetype at = html.indexOf(open);
    if (at < 0)
        return QStringLiteral("?");
    // The search for the end begins behind the opening text, so the result stops at the first
    // list's own closing tag and does not run on into the right-hand list.
    const qsizetype from = at + open.size();
    return html.mid(from, html.indexOf(QStringLiteral("</ul>"), from) - from);
}

// Every markup parses as a browser would, its scripts and handlers included, and no stored
// value in it runs or adds style of its own.
static void ExpectSound(const QStringList &markups, const QStringList &handlers = {})
{
    // All markups go to the checker in one call, and the reports are matched to them by position.
    // The handlers are the names of the attributes whose values are to be checked as script.
    const QList<MarkupReport> reports = CheckMarkups(markups, handlers);
    // Stops before the loop below could use a position that one of the two lists does not have.
    ASSERT_EQ(reports.size(), markups.size());
    for (qsizetype i = 0; i < reports.size(); ++i) {
        SCOPED_TRACE(markups[i].left(400).toStdString());
        // An empty list of problems means something only if the check really ran, so this is asked
        // first.
        ASSERT_TRUE(reports[i].ran) << reports[i].error.toStdString();
        EXPECT_TRUE(reports[i].problems.isEmpty()) << reports[i].problems.join(u'\n').toStdString();
    }
}

// A topic "t1" with enabled items and a second page topic (a site needs two for a page to be
// unfinished), the generation under way and a page run of "t1".
class PageBarsTest : public ParagraphTest
{
protected:
    void openItems(const char *type, int count, const char *mode, const QString &general = {})
    {
        // The run was made from the generator and the generator works on the site, so they are
        // taken down in this order before the site is replaced.
        run.reset();
        gen.reset();
        site = openTopics(Topic(QLatin1String(type), general, Items(count)) +
                          QStringLiteral("<topic uid=\"t2\" type=\"page\"><general><name>t2"
                                         "</name></general><data><items><item uid=\"j1\"/>"
                                         "</items></data></topic>"));
        topic = site->GetTopicFromUID(QStringLiteral("t1"));
        ASSERT_NE(topic, nullptr);
        setMode(QLatin1String(mode));
    }
    // A new page of "t1" made as type (the topic's own by default).
    TQxPageRun &newRun(const char *type = nullptr)
    {
        // The run made here replaces the previous one, so a reference from an earlier call is no
        // longer valid after the next newRun or openItems.
        gen->BeginPage();
        run = std::make_unique<TQxPageRun>(*gen);
        run->topic = topic;
        // Setting the type on the run alone lets a test see the bars of an album or a calendar
        // while the topic itself stays a catalogue.
        run->sTopicType = type ? QLatin1String(type) : topic->GetType();
        run->EnabledItems = topic->Item_GetEnabledItems();
        // The item count follows from the topic. The number of index pages and the cells per page
        // are not set here; tests that depend on them fill them in.
        run->nItemCount = int(run->EnabledItems.size());
        return *run;
    }
    // Positions count from 0 while the uids count from 1, so item(1) is "i2".
    TXMLTag *item(int position) const { return topic->Item_GetEnabledItems().at(position); }
    QString itemPage(int position) const
    {
        // Mode and language come from the running generation, so the expected address is built
        // with the same settings as the one in the bar.
        return site->GetPageFN(gen->Mode(), gen->Lang(), topic, item(position));
    }
    QString indexPage(int number) const
    {
        // Index pages are numbered from 1 and are asked for without an item.
        return site->GetPageFN(gen->Mode(), gen->Lang(), topic, nullptr, number);
    }
    QString href(const QString &address) const
    {
        // Gives the whole attribute with its quotes, so a search does not accept an address that
        // merely begins the same way.
        return QStringLiteral("href=\"") + HTMLEscapeAttr(address) + u'"';
    }
    void enableComments()
    {
        site->FXMLData->WriteBool(QStringLiteral("site.iserv.blog.enabled"), true);
        topic->FXMLData->WriteBool(QStringLiteral("iserv.blog.enabled"), true);
    }
    void setAlbumMessages(const QString &text)
    {
        // Each message is a line of name, "=" and text, so the text must not hold a line break.
        // One text for all three titles lets a test expect the same string on each button.
        site->FML_LC_SiteUsr = QStringLiteral("Album: download icon title=") + text +
                               QStringLiteral("\r\nAlbum: index icon title=") + text +
                               QStringLiteral("\r\nAlbum: fullscreen mode icon title=") + text +
                               QStringLiteral("\r\n");
        // With both sets of messages equal, the result does not depend on which of them is read.
        site->FML_LC_SiteDef = site->FML_LC_SiteUsr;
    }
    QString picture()
    {
        const QString path = filePath(QStringLiteral("pic.png"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // At 1800 pixels the picture is wider than the 1600 that the download test asks the media
        // library for.
        file.write(PngBytes(1800, 1200, Qt::red));
        // Closing writes out what is still buffered, so the library finds the complete picture at
        // this path.
        file.close();
        return site->FMediaLib->AddMedia(path, QString(), QString(), QString(), QString(), 0);
    }

    // A member of the derived class is destroyed before those of its base, so the run goes before
    // the generator it was made from.
    std::unique_ptr<TQxPageRun> run;
};

// The current page is given counting from 0 but shown counting from 1. Five numbers stand around
// it and shift inwards at the ends, and the first and last number are added. Of 10 pages, current
// 5 shows 4 to 8 with a gap on each side; current 3 shows 2 to 6, and as 1 follows on directly
// there is a gap on the right alone.
TEST_F(PageBarsTest, Pagination_IndexPagesShowAWindowOfFiveWithTheEndsAndGaps)
{
    openItems("catalogue", 1, "publish");
    const struct
    {
        int count, current;
        const char *shape;
    } cases[] = {
        {10, 0, "x< [1] 2 3 4 5 ... 10 >"},
        {10, 3, "< 1 2 3 [4] 5 6 ... 10 >"},
        {10, 5, "< 1 ... 4 5 [6] 7 8 ... 10 >"},
        {10, 6, "< 1 ... 5 6 [7] 8 9 10 >"},
        {10, 9, "< 1 ... 6 7 8 9 [10] x>"},
        {6, 0, "x< [1] 2 3 4 5 6 >"},
        {2, 0, "x< [1] 2 >"},
        {2, 1, "< 1 [2] x>"},
        {1, 0, ""},
        {0, 0, ""},
    };
    QStringList bars;
    for (const auto &c : cases) {
        SCOPED_TRACE(
            QStringLiteral("%1 pages, current %2").arg(c.count).arg(c.current).toStdString());
        TQxPageRun &r = newRun();
        // The bar for index pages counts the pages set here, not the items, of which this topic
        // has just one.
        r.nPageCount = c.count;
        // The last argument chooses between index pages, when true, and items, when false.
        const QString html = GeneratePagination(r, c.current, true);
        EXPECT_EQ(Shape(html), QLatin1String(c.shape));
        // With one page or none there is nothing to turn to, so no bar is made and the address
        // checks below do not apply.
        if (html.isEmpty())
            continue;
        bars << html;
        // Later index pages keep an empty entry where items have their up button.
        EXPECT_EQ(Left(html), c.current > 0 ? QStringLiteral("<li></li>") : QString());
        // Arrows and numbers lead to the index pages, numbered from 1.
        if (c.current > 0) {
            // Position 3 is index page 4, so the previous page has the number 3, equal to the
            // position, and the next one has the number 5, the position plus 2.
            EXPECT_TRUE(html.contains(href(indexPage(c.current)) + " rel=\"prev\">"));
        }
        if (c.current < c.count - 1) {
            EXPECT_TRUE(html.contains(href(indexPage(c.current + 2)) + " rel=\"next\">"));
            // The last page can be reached directly by its number from each page before it, also
            // across a gap.
            EXPECT_TRUE(html.contains("<li><a " + href(indexPage(c.count)) + ">" +
                                      QString::number(c.count) + "</a></li>"));
        }
        // Pagination works with plain links and leaves the ready code untouched.
        EXPECT_TRUE(gen->FGP_DocReadyJs.isEmpty());
    }
    // The disabled arrows carry an onclick handler, so its code is checked along with the markup.
    ExpectSound(bars, {QStringLiteral("onclick")});

    TQxPageRun &r = newRun();
    r.nPageCount = 2;
    // One bar is compared in full, as Shape passes over addresses and surrounding elements. On the
    // second of two pages the forward arrow is disabled: it has the address "#" and a handler that
    // returns false, so that a click does nothing.
    EXPECT_EQ(GeneratePagination(r, 1, true),
              "<div class=\"row-fluid\"><div class=\"span4\"><div class=\"pagination "
              "pagination-left\"><ul><li></li></ul></div></div><div class=\"span8\"><div "
              "class=\"pagination pagination-right\"><ul><li><a " +
                  href(indexPage(1)) + " rel=\"prev\">&larr;</a></li><li><a " + href(indexPage(1)) +
                  ">1</a></li><li class=\"active\"><a href=\"#\">2</a></li><li "
                  "class=\"disabled\"><a href=\"#\" onclick=\"javascript:return "
                  "false\">&rarr;</a></li></ul></div></div></div>");
}

// The up button leads to the index page on which the item stands: its position divided by the
// items per page, rounded down, plus 1. With 12 per page, position 11 is still on page 1 and
// position 12 is on page 2. A value of 0 per page stands for a single index page and gives page 1.
TEST_F(PageBarsTest, Pagination_ItemsLeadToNeighboursAndUpToTheirIndexPage)
{
    openItems("catalogue", 15, "design");
    const struct
    {
        int perPage, current, indexPage;
    } cases[] = {{12, 14, 2}, {0, 14, 1}, {12, 11, 1}, {12, 12, 2}, {5, 14, 3}, {5, 0, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(
            QStringLiteral("%1 per page, item %2").arg(c.perPage).arg(c.current).toStdString());
        TQxPageRun &r = newRun();
        r.nCellPerPage = c.perPage;
        // The up link follows from the division alone: position 14 with 5 per page is expected on
        // index page 3, although the count here is 2.
        r.nPageCount = 2;
        const QString html = GeneratePagination(r, c.current, false);
        EXPECT_EQ(Left(html), "<li><a " + href(indexPage(c.indexPage)) +
                                  "><i class=\"fa fa-th-large\"><!----></i></a></li>");
    }

    TQxPageRun &r = newRun();
    const QString html = GeneratePagination(r, 14, false);
    // For items the count comes from the run, here 15. Position 14 is the last one, so the window
    // shifts back to 11 to 15 and the forward arrow is disabled.
    EXPECT_EQ(Shape(html), "< 1 ... 11 12 13 14 [15] x>");
    EXPECT_TRUE(html.contains(href(itemPage(13)) + " rel=\"prev\">"));
    EXPECT_TRUE(html.contains("<li><a " + href(itemPage(0)) + ">1</a></li>"));
    // The number shown is one more than the position: 11 leads to the item at position 10.
    EXPECT_TRUE(html.contains("<li><a " + href(itemPage(10)) + ">11</a></li>"));
    // This call makes a new run, so the reference r from above must not be used after it.
    EXPECT_TRUE(
        GeneratePagination(newRun(), 0, false).contains(href(itemPage(1)) + " rel=\"next\">"));
}

TEST_F(PageBarsTest, Pagination_NoItemNavbarDisablesOnlyTheItemArrows)
{
    openItems("catalogue", 15, "publish");
    topic->SetNoItemNavbar(true);
    TQxPageRun &r = newRun();
    r.nCellPerPage = 12;
    r.nPageCount = 3;
    const QString items = GeneratePagination(r, 5, false);
    // Position 5 of 15 has neighbours on both sides, yet both arrows are disabled by the setting.
    // The numbers stay links, and so does the up button, which leads to index page 1 because 5
    // divided by 12 rounds down to 0.
    EXPECT_EQ(Shape(items), "x< 1 ... 4 5 [6] 7 8 ... 15 x>");
    EXPECT_TRUE(Left(items).contains(href(indexPage(1))));
    // The same run asked for its index pages keeps both arrows.
    EXPECT_EQ(Shape(GeneratePagination(r, 1, true)), "< 1 [2] 3 >");
}

TEST_F(PageBarsTest, Pagination_AndAlbumBar_KeepHostileItemUidsInTheirAddresses)
{
    // Design addresses carry the item's uid.
    QStringList markups;
    for (const char *mode : {"design", "publish"}) {
        for (const HostileValue &hostile : HostileValues()) {
            SCOPED_TRACE(std::string(mode) + " " + hostile.what);
            // The site is built anew for each value. The number appended to the value keeps the
            // three uids distinct, so each item still has an address of its own.
            openItems("album", 3, mode);
            for (int n = 0; n < 3; ++n)
                item(n)->SetAttr(QStringLiteral("uid"), hostile.value + QString::number(n));
            // The value goes into the button titles as well, and further down it is passed as the
            // uid of the picture.
            setAlbumMessages(hostile.value);
            TQxPageRun &r = newRun();
            r.nPageCount = 2;
            // Position 1 is the middle one of the three items, so both of its arrows are real
            // links that lead to the changed uids.
            QString html = GeneratePagination(r, 1, false) + GeneratePagination(r, 1, true);
            html += GenerateAlbumNavBar(r, 1, hostile.value);
            if (QLatin1String(mode) == QLatin1String("design")) {
                EXPECT_TRUE(html.contains(href(itemPage(2))));
            }
            // The ready code is wrapped in a script element so that the checker reads it as
            // script, together with the markup it belongs to.
            markups << html + "<script>" + gen->FGP_DocReadyJs + "</script>";
        }
    }
    ExpectSound(markups, {QStringLiteral("onclick")});
}

// Unlike the arrows of the pagination, the album's neighbours run in a circle: of three photos,
// the first has the third as its previous one and the third has the first as its next one.
TEST_F(PageBarsTest, AlbumBar_WrapsAroundAndSwipesInPublishPagesOnly)
{
    const struct
    {
        const char *mode;
        int current, previous, next;
    } cases[] = {
        {"publish", 0, 2, 1}, {"publish", 1, 0, 2}, {"publish", 2, 1, 0},
        {"preview", 0, 2, 1}, {"design", 2, 1, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + std::to_string(c.current));
        openItems("album", 3, c.mode);
        // The starting value "x" makes sure that both addresses are really written by the call.
        QString previous = "x", next = "x";
        const QString html = GenerateAlbumNavBar(newRun(), c.current, QString(), &previous, &next);
        EXPECT_EQ(previous, itemPage(c.previous));
        EXPECT_EQ(next, itemPage(c.next));
        // A swipe to the right goes back and one to the left goes on. The code is expected word
        // for word when publishing, and no ready code at all in preview and design.
        const QString swipes = QLatin1String(c.mode) == QLatin1String("publish")
                                   ? "$('.pobj').swiperight(function(){ document.location.href='" +
                                         itemPage(c.previous) +
                                         "'; });$('.pobj').swipeleft(function(){ "
                                         "document.location.href='" +
                                         itemPage(c.next) + "'; });"
                                   : QString();
        EXPECT_EQ(gen->FGP_DocReadyJs, swipes);
        EXPECT_TRUE(html.contains(href(indexPage(1)) + "><i class=\"fa fa-chevron-up"));
        // The full-screen button opens the first index page with the photo's number in "pid",
        // which counts from 1: position 0 gives "pid=1".
        EXPECT_TRUE(html.contains(" href=\"" + HTMLEscapeAttr(indexPage(1)) +
                                  "?gid=1&amp;pid=" + QString::number(c.current + 1) +
                                  "\"><i class=\"fa fa-arrows-alt"));
        // In design the handler's code begins with a mark made from the page key, so the marks are
        // taken off by Unkeyed before the plain text is looked for.
        EXPECT_EQ(Unkeyed(html).contains("onclick=\"alert("),
                  QLatin1String(c.mode) == QLatin1String("design"));
    }

    // One item has nothing to go to.
    openItems("album", 1, "publish");
    // For a single photo the circle would lead back to itself, so there is no bar and both
    // addresses must be emptied, which the starting value "x" makes visible.
    QString previous = "x", next = "x";
    EXPECT_EQ(GenerateAlbumNavBar(newRun(), 0, QString(), &previous, &next), QString());
    EXPECT_EQ(previous, QString());
    EXPECT_EQ(next, QString());
    EXPECT_TRUE(gen->FGP_DocReadyJs.isEmpty());
}

TEST_F(PageBarsTest, AlbumBar_DownloadButtonUnlessRightClickIsDisabled)
{
    openItems("album", 2, "preview");
    const QString uid = picture();
    ASSERT_FALSE(uid.isEmpty());
    const QString path = site->FMediaLib->GetMediaRelPath(uid, 1600, false);
    ASSERT_FALSE(path.isEmpty());
    // Messages are one line each; quotes and backslashes keep their script escapes.
    setAlbumMessages(QStringLiteral("Get \"it\" \\ now"));
    // The text is escaped twice, first for script and then for the attribute: a quote becomes a
    // backslash and a quote, and that quote becomes "&quot;". A single backslash is doubled.
    const QString title = QStringLiteral("Get \\&quot;it\\&quot; \\\\ now");
    // Escaped once on its own, because the full-screen link adds a query to it whose "&" is
    // already written as "&amp;" below.
    const QString index = HTMLEscapeAttr(indexPage(1));

    // Compared in full to fix the order of the buttons: download, up, full screen. The download
    // button opens in a new tab and leads to the 1600 size of the picture.
    EXPECT_EQ(GenerateAlbumNavBar(newRun(), 0, uid),
              "<div style=\"position:relative;margin-bottom:8px\"><a target=\"_blank\" "
              "class=\"album_nav_btn2 album_nav_btn_shd\" title=\"" +
                  title + "\" " + href(path) +
                  "><i class=\"fa fa-download fa-lg\"></i></a><a class=\"album_nav_btn2 "
                  "album_nav_btn_shd\" title=\"" +
                  title + "\" href=\"" + index +
                  "\"><i class=\"fa fa-chevron-up fa-3x\"></i></a><a class=\"album_nav_btn2 "
                  "album_nav_btn_shd\" title=\"" +
                  title + "\" href=\"" + index +
                  "?gid=1&amp;pid=1\"><i class=\"fa fa-arrows-alt fa-lg\"></i></a></div>");

    // Just the download button depends on this setting; the up button has to stay in the same bar.
    site->SetDisableRightClick(true);
    setMode("preview");
    const QString html = GenerateAlbumNavBar(newRun(), 0, uid);
    EXPECT_FALSE(html.contains("fa-download"));
    EXPECT_TRUE(html.contains("fa-chevron-up"));
}

TEST_F(PageBarsTest, AlbumBar_DesignNoticeIsAScriptLiteralInItsHandler)
{
    const QString notice = QStringLiteral(
        "This feature does not work in design mode, please open a preview of your website");
    // The translator is set through a free function and would outlast the test, so the guard
    // removes it even when an assertion ends the test early.
    const auto untranslated = qScopeGuard([] { SetUITranslator({}); });
    QStringList markups;
    for (const HostileValue &hostile : HostileValues()) {
        SCOPED_TRACE(hostile.what);
        // The value replaces the notice alone; for other texts this translator gives back an empty
        // string.
        SetUITranslator(TranslatorOf(
            [&](const QString &text) { return text == notice ? hostile.value : QString(); }));
        openItems("album", 2, "design");
        markups << GenerateAlbumNavBar(newRun(), 0, QString());
    }
    // The real notice is expected in the last check, so the replacement has to be gone before the
    // bar is made again.
    SetUITranslator({});
    ExpectSound(markups, {QStringLiteral("onclick")});

    openItems("album", 2, "design");
    // Design pages hold the handler in a data attribute, and its code has to begin with the mark
    // of the current page key. The quotes of the script string are written as "&quot;" because
    // they stand inside an attribute.
    EXPECT_TRUE(GenerateAlbumNavBar(newRun(), 1, QString())
                    .contains(" data-znv-onclick=\"" + PageKeyMark(gen->PageKey()) +
                              "alert(&quot;" + notice + "&quot;);return false;\""));
}

// The call's arguments are the uid, whether comments are closed, the alignment and whether the bar
// starts expanded. The alignment depends on the kind of page: null for a catalogue, 'right' for a
// page, 'center' for an album or a calendar.
TEST_F(PageBarsTest, CommentBar_ByPageKindWithItsCallInTheReadyCode)
{
    const struct
    {
        const char *type;
        bool closed, expandedSite;
        const char *call, *id;
    } cases[] = {
        // A catalogue item with every setting at its default.
        {"catalogue", false, false, "getCommentLink('i2',false, null, false);", "i2"},
        {"catalogue", true, true, "getCommentLink('i2',true, null, true);", "i2"},
        // A page's items are one page: the bar is named after the first.
        {"page", false, false, "getCommentLink('i2',false,'right', false);", "i1"},
        {"album", false, true, "getCommentLink('i2',false,'center', true);", "i2"},
        {"calendar", true, false, "getCommentLink('i2',true,'center', false);", "i2"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        // The topic is a catalogue in each case; the kind under test comes from the type given to
        // newRun below.
        openItems("catalogue", 2, "publish");
        enableComments();
        // Set on the second item, the one handed to the bar, and written in each case, whether
        // true or false.
        item(1)->WriteBool(QStringLiteral("iserv.blog.closed"), c.closed);
        site->FXMLData->WriteBool(QStringLiteral("site.iserv.blog.config.expanded"),
                                  c.expandedSite);
        const QString html = GenerateCommentBar(newRun(c.type), item(1));
        EXPECT_EQ(gen->FGP_DocReadyJs, QLatin1String(c.call));
        // For these two kinds the image tag has one more space before its src, which the exact
        // comparison has to allow for.
        const bool wide = QLatin1String(c.type) == QLatin1String("album") ||
                          QLatin1String(c.type) == QLatin1String("calendar");
        EXPECT_EQ(html, QStringLiteral("<div class=\"qxpara-rom row-fluid\"><div class=\"span12 "
                                       "qx-para\"><div class=\"qx-blogbar\" id=\"blg_") +
                            QLatin1String(c.id) + "\"><img style=\"width:2rem\" " +
                            (wide ? " " : "") +
                            "src=\"_scripts/img/wait.svg\" alt=\"\"></div></div></div>");
    }

    // The item's own choice wins over the site's.
    openItems("catalogue", 2, "publish");
    enableComments();
    site->FXMLData->WriteBool(QStringLiteral("site.iserv.blog.config.expanded"), true);
    // An item's false has to count as a choice of its own and not as a missing value; otherwise
    // the site's true would come through as the last argument.
    item(1)->WriteBool(QStringLiteral("iserv.blog.expanded"), false);
    GenerateCommentBar(newRun(), item(1));
    EXPECT_EQ(gen->FGP_DocReadyJs, "getCommentLink('i2',false, null, false);");

    // No comments, or a kind of page without a bar: nothing at all.
    for (const char *type : {"catalogue", "group"}) {
        // Each kind lacks one thing: the catalogue has comments switched off, while the group has
        // them switched on but is a kind of page without a comment bar.
        SCOPED_TRACE(type);
        openItems("catalogue", 2, "publish");
        if (QLatin1String(type) == QLatin1String("group"))
            enableComments();
        EXPECT_EQ(GenerateCommentBar(newRun(type), item(0)), QString());
        EXPECT_TRUE(gen->FGP_DocReadyJs.isEmpty());
    }
}

TEST_F(PageBarsTest, CommentBar_HostileUidStaysInItsScriptStringAndAttribute)
{
    QStringList markups;
    for (const char *type : {"page", "album", "catalogue"}) {
        for (const HostileValue &hostile : HostileValues()) {
            SCOPED_TRACE(std::string(type) + " " + hostile.what);
            openItems("catalogue", 1, "publish");
            enableComments();
            item(0)->SetAttr(QStringLiteral("uid"), hostile.value);
            const QString html = GenerateCommentBar(newRun(type), item(0));
            // An empty bar would pass the later check without testing anything, so the test stops
            // here if none was made.
            ASSERT_FALSE(html.isEmpty());
            // The uid goes to two places with different rules: here to an id attribute, escaped
            // for HTML, and in the ready code to a quoted script string.
            EXPECT_TRUE(html.contains("id=\"blg_" + HTMLEscapeAttr(hostile.value) + "\""));
            markups << html + "<script>" + gen->FGP_DocReadyJs + "</script>";
        }
    }
    ExpectSound(markups);
}

TEST_F(PageBarsTest, ShareBar_ByPageKind)
{
    const struct
    {
        const char *type;
        const char *open;
        // The position of the item whose buttons are expected. The bar is given the second item
        // each time, but a page shares as a whole and takes its buttons from the first one,
        // position 0.
        int buttonsOf;
    } cases[] = {
        {"page", "<div style=\"text-align:right;min-height:28px\">", 0},
        {"album", "<div style=\"text-align:center;min-height:28px;\">", 1},
        {"calendar", "<div style=\"text-align:center;min-height:28px;\">", 1},
        {"catalogue", "<div style=\"text-align:right;min-height:28px;\">", 1},
    };
    const QString share = QStringLiteral("<share><enabled>1</enabled></share>");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        openItems("catalogue", 2, "publish", share);
        site->FXMLData->WriteBool(QStringLiteral("site.generalsharebuttons.twitter"), true);
        // The test provides a share service and the address of the published site, and the
        // assertion on the buttons below confirms that this is enough to get some.
        site->FXMLData->WriteString(QStringLiteral("site.host.remote_site"),
                                    QStringLiteral("www.example.com"));
        const QString buttons = Item_GenerateShareButtons(*gen, *topic, item(c.buttonsOf));
        ASSERT_FALSE(buttons.isEmpty());
        // The buttons come from the function that also makes them elsewhere, so what is tested
        // here is the frame around them and the choice of the item.
        EXPECT_EQ(GenerateShareBar(newRun(c.type), item(1)),
                  QLatin1String(c.open) + buttons + "</div>");
    }

    openItems("catalogue", 2, "publish", share);
    // A group has no share bar even though sharing is switched on for the topic.
    EXPECT_EQ(GenerateShareBar(newRun("group"), item(0)), QString());
    // An item can also opt out for itself, which removes the whole bar and not just the buttons.
    item(0)->WriteBool(QStringLiteral("share.disabled"), true);
    EXPECT_EQ(GenerateShareBar(newRun(), item(0)), QString());
}

TEST_F(PageBarsTest, RightToLeft_PageAndCatalogueBarsGoToTheLeft)
{
    // 1037 is the language number of Hebrew, written from right to left. The site is opened
    // directly because openItems cannot set a language; newRun works all the same, since it needs
    // just the topic and the generation set up here.
    site =
        openSite("<general><lcid>1037</lcid></general><topics>" +
                 Topic("catalogue", "<share><enabled>1</enabled></share>", Items(2)) + "</topics>");
    topic = site->GetTopicFromUID("t1");
    setMode("publish");
    // Without this the expectations below would fail for a reason that is hard to see.
    ASSERT_TRUE(gen->IsRTL());
    enableComments();
    site->FXMLData->WriteBool("site.generalsharebuttons.twitter", true);
    site->FXMLData->WriteString("site.host.remote_site", "www.example.com");

    GenerateCommentBar(newRun("page"), item(0));
    // The same page in a left-to-right language gets 'right' in this place.
    EXPECT_EQ(gen->FGP_DocReadyJs, "getCommentLink('i1',false,'left', false);");
    const struct
    {
        const char *type, *start;
    } cases[] = {
        {"page", "<div style=\"text-align:left;min-height:28px\">"},
        {"catalogue", "<div style=\"text-align:left;min-height:28px;\">"},
        {"album", "<div style=\"text-align:center;min-height:28px;\">"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        // Page and catalogue change sides, while the album stays centred because it leans to
        // neither.
        EXPECT_TRUE(GenerateShareBar(newRun(c.type), item(0)).startsWith(QLatin1String(c.start)));
    }
}

// The notice on protection appears in design and preview, the one on unfinished pages in design
// alone, and a published page shows neither. Where both apply, the one on protection comes first.
TEST_F(PageBarsTest, TopicAlerts_ProtectedOutsidePublishUnfinishedInDesign)
{
    // Written through the translation function like other interface texts, so the expected notice
    // is not tied to one language.
    const QString restricted =
        _("<div class=\"row-fluid\"><div class=\"span12 alert alert-error\"><button "
          "type=\"button\" class=\"close\" data-dismiss=\"alert\">&times;</button><strong>"
          "Restricted access page.</strong> Once published, access to this page will be secured "
          "by a password.</div></div>");
    const QString unfinished =
        _("<div class=\"row-fluid\"><div class=\"span12 alert\"><button type=\"button\" "
          "class=\"close\" data-dismiss=\"alert\">&times;</button><strong>Page under "
          "construction.</strong> It will not be published with your website.</div></div>");
    const struct
    {
        const char *mode;
        bool protectedPage, unfinishedPage;
        // The expected outcome is kept apart from the state of the topic, so a line of the table
        // reads as mode, state and result.
        bool restrictedShown, unfinishedShown;
    } cases[] = {
        {"design", true, true, true, true},    {"preview", true, true, true, false},
        {"publish", true, true, false, false}, {"design", false, true, false, true},
        {"design", true, false, true, false},  {"design", false, false, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.mode) + (c.protectedPage ? " protected" : "") +
                     (c.unfinishedPage ? " unfinished" : ""));
        openItems("page", 1, c.mode);
        if (c.protectedPage) {
            // The flag and a password are set together, and the assertion makes sure that the
            // topic really counts as protected before the alert is judged.
            topic->SetIsProtected(true);
            topic->SetPassword(QStringLiteral("secret"));
            ASSERT_TRUE(topic->IsProtected());
        }
        if (c.unfinishedPage) {
            topic->SetUnderConstruction(true);
            // Whether the topic counts as unfinished depends on more than the flag, namely on the
            // second page that openItems adds, so the result is confirmed first.
            ASSERT_TRUE(topic->UnderConstruction());
        }
        EXPECT_EQ(GenerateTopicAlerts(newRun()), (c.restrictedShown ? restricted : QString()) +
                                                     (c.unfinishedShown ? unfinished : QString()));
    }
    // Neither notice contains stored values, so checking the two fixed texts once is enough for
    // all the cases above.
    ExpectSound({restricted + unfinished});
}

} // namespace uqxPageBars_test
