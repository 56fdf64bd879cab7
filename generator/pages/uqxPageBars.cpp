/*
 * Produces the HTML of the bars in a page body: comments, share buttons, alerts, numbered
 * pagination and album navigation. The public functions read the run and return text for the
 * caller to insert, with an empty string meaning no bar. The comment bar and the album bar also
 * append script to the generator's ready code, so a second call for the same page would add that
 * script twice. The comment and share bars choose their markup by run.sTopicType, which has to be
 * set before they are called. Positions are 0-based here, while index page numbers count from 1.
 */
#include "generator/pages/uqxPageBars.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKLog.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKXML.h"
#include "generator/pages/uqxPageAssembly.h"
#include "generator/pages/uqxPageRun.h"
#include "generator/paragraphs/uqxDesignMarkup.h"
#include "generator/paragraphs/uqxParaShareButtons.h"
#include "generator/uqxDesignKey.h"
#include "generator/uqxGenerator.h"
#include "locale/uqxTranslate.h"
#include "media/uqxMediaLib.h"
#include "model/uqxElementRows.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

namespace {

QString boolText(bool value)
{
    // The words are written into script as arguments, so they must be JavaScript's own literals.
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// The alignment word of the far side of a line in the language being generated.
QString rightAlign(const TQxGenerator &gen)
{
    // The word serves both as a CSS text-align value and as an argument of getCommentLink.
    return gen.IsRTL() ? QStringLiteral("left") : QStringLiteral("right");
}

// The address of index page number (from 1) of the run's topic.
QString indexPage(TQxPageRun &run, int number)
{
    // The null item asks for the topic's index page instead of an item's page.
    return run.Site.GetPageFN(run.Gen.Mode(), run.Gen.Lang(), run.topic, nullptr, number);
}

// The address of the page of the enabled item at position; empty when there is none there.
QString itemPage(TQxPageRun &run, int position)
{
    // The range check lets callers ask for a neighbour without knowing whether it exists.
    if (position < 0 || position >= run.EnabledItems.size())
        return QString();
    return run.Site.GetPageFN(run.Gen.Mode(), run.Gen.Lang(), run.topic,
                              run.EnabledItems.at(position));
}

// A site message as a title attribute: line breaks as "<br>" and quotes and backslashes escaped
// as the album buttons' titles have always been written, then made safe for the attribute.
QString messageTitle(const TQxSite &site, const char *message)
{
    return HTMLEscapeAttr(EscapeJSString(site._LC(QLatin1String(message)), QStringLiteral("<br>")));
}

// An entry of the pagination for 0-based position i, labelled i + 1. The current position links to
// "#", so no address is worked out for it.
QString paginationItem(TQxPageRun &run, int i, int current, bool bPages)
{
    if (i == current)
        return QStringLiteral("<li class=\"active\"><a href=\"#\">") + QString::number(i + 1) +
               QStringLiteral("</a></li>");
    // Position 2 is labelled 3 and leads to index page 3, or to the enabled item at position 2.
    const QString address = bPages ? indexPage(run, i + 1) : itemPage(run, i);
    return QStringLiteral("<li><a href=\"") + HTMLEscapeAttr(address) + QStringLiteral("\">") +
           QString::number(i + 1) + QStringLiteral("</a></li>");
}

const QString kGap = QStringLiteral("<li class=\"disabled\"><a href=\"#\">...</a></li>");

// An arrow of the pagination: a link when there is a page to go to, else a disabled entry.
QString paginationArrow(const QString &address, const char *rel, const char *arrow)
{
    if (address.isEmpty())
        return QStringLiteral("<li class=\"disabled\"><a href=\"#\" onclick=\"javascript:return "
                              "false\">") +
               QLatin1String(arrow) + QStringLiteral("</a></li>");
    // The address is escaped here, but the arrow is written as it stands, so callers pass it as an
    // HTML entity.
    return QStringLiteral("<li><a href=\"") + HTMLEscapeAttr(address) +
           QStringLiteral("\" rel=\"") + QLatin1String(rel) + QStringLiteral("\">") +
           QLatin1String(arrow) + QStringLiteral("</a></li>");
}

} // namespace

// The returned bar holds only a waiting picture, in a div whose id is "blg_" and a uid; the
// getCommentLink call added to the ready code starts the work for it. Both are made in the same
// branch, so an unknown topic type yields neither.
QString GenerateCommentBar(TQxPageRun &run, TXMLTag *item)
{
    LogPageStep("GenerateCommentBar");
    TQxTopic *topic = run.topic.Topic();
    if (!topic || !item || !topic->Item_GetUseISBlog(item))
        return QString();

    const QString closed = boolText(QxSettings::Get(item, QxElementRows::kRowFrame_BlogClosed));
    // The site's setting is only the fallback for an item that has no expanded setting of its own.
    const bool expandedByDefault = QxSettings::Get(run.Site, TQxSite::kRowBlogCommentsExpanded);
    const QString expanded =
        boolText(QxSettings::GetOr(item, QxElementRows::kRowFrame_BlogExpanded, expandedByDefault));
    const QString uid = topic->Item_GetUId(item);
    // The call is left open after its second argument; each branch below adds the alignment and
    // the expanded flag and closes it.
    const QString call =
        QStringLiteral("getCommentLink(") + ScriptStringLiteral(uid) + u',' + closed;
    // The shared end of the bar: it completes the img tag opened in the branches and closes their
    // div.
    const QString wait = QStringLiteral("src=\"_scripts/img/wait.svg\" alt=\"\"></div>");

    QString bar;
    const QString &type = run.sTopicType;
    if (type == QLatin1String("page")) {
        // The page shows its items as one: the bar belongs to the first.
        TXMLTag *first = run.EnabledItems.isEmpty() ? item : run.EnabledItems.first();
        run.Gen.FGP_DocReadyJs += call + QStringLiteral(",'") + rightAlign(run.Gen) +
                                  QStringLiteral("', ") + expanded + QStringLiteral(");");
        bar = QStringLiteral("<div class=\"qx-blogbar\" id=\"blg_") +
              HTMLEscapeAttr(topic->Item_GetUId(first)) +
              QStringLiteral("\"><img style=\"width:2rem\" ") + wait;
    } else if (type == QLatin1String("album") || type == QLatin1String("calendar")) {
        run.Gen.FGP_DocReadyJs +=
            call + QStringLiteral(",'center', ") + expanded + QStringLiteral(");");
        bar = QStringLiteral("<div class=\"qx-blogbar\" id=\"blg_") + HTMLEscapeAttr(uid) +
              QStringLiteral("\"><img style=\"width:2rem\"  ") + wait;
    } else if (type == QLatin1String("catalogue")) {
        // The catalogue passes null where the other types pass an alignment.
        run.Gen.FGP_DocReadyJs +=
            call + QStringLiteral(", null, ") + expanded + QStringLiteral(");");
        bar = QStringLiteral("<div class=\"qx-blogbar\" id=\"blg_") + HTMLEscapeAttr(uid) +
              QStringLiteral("\"><img style=\"width:2rem\" ") + wait;
    } else {
        return QString();
    }
    return QStringLiteral("<div class=\"qxpara-rom row-fluid\"><div class=\"span12 qx-para\">") +
           bar + QStringLiteral("</div></div>");
}

// Differs by topic type only in alignment and in the item used: centred for albums and calendars,
// on the far side of the line for pages and catalogues. Other types get no bar.
QString GenerateShareBar(TQxPageRun &run, TXMLTag *item)
{
    LogPageStep("GenerateShareBar");
    TQxTopic *topic = run.topic.Topic();
    if (!topic || !item || !topic->Item_GetShowShareButtons(item))
        return QString();

    // The buttons are 22 pixels high, with room for their shadow.
    const QString height = QString::number(22 + 6);
    const QString &type = run.sTopicType;
    if (type == QLatin1String("page")) {
        // A page shares one set of buttons, made for its first enabled item; the given item is
        // used only when none is enabled.
        TXMLTag *first = run.EnabledItems.isEmpty() ? item : run.EnabledItems.first();
        return QStringLiteral("<div style=\"text-align:") + rightAlign(run.Gen) +
               QStringLiteral(";min-height:") + height + QStringLiteral("px\">") +
               Item_GenerateShareButtons(run.Gen, *topic, first) + QStringLiteral("</div>");
    }
    if (type == QLatin1String("album") || type == QLatin1String("calendar"))
        return QStringLiteral("<div style=\"text-align:center;min-height:") + height +
               QStringLiteral("px;\">") + Item_GenerateShareButtons(run.Gen, *topic, item) +
               QStringLiteral("</div>");
    if (type == QLatin1String("catalogue"))
        return QStringLiteral("<div style=\"text-align:") + rightAlign(run.Gen) +
               QStringLiteral(";min-height:") + height + QStringLiteral("px;\">") +
               Item_GenerateShareButtons(run.Gen, *topic, item) + QStringLiteral("</div>");
    return QString();
}

// The two alerts are independent, so a design page can show both, with the restricted access one
// first. Their markup is part of the translated text and is inserted unescaped, so a translation
// has to keep the tags intact.
QString GenerateTopicAlerts(TQxPageRun &run)
{
    LogPageStep("GenerateTopicAlerts");
    TQxTopic *topic = run.topic.Topic();
    if (!topic)
        return QString();
    QString r;
    if ((run.Gen.Design() || run.Gen.Preview()) && topic->IsProtected())
        r += _("<div class=\"row-fluid\"><div class=\"span12 alert alert-error\"><button "
               "type=\"button\" class=\"close\" data-dismiss=\"alert\">&times;</button><strong>"
               "Restricted access page.</strong> Once published, access to this page will be "
               "secured by a password.</div></div>");
    if (run.Gen.Design() && topic->UnderConstruction())
        r += _("<div class=\"row-fluid\"><div class=\"span12 alert\"><button type=\"button\" "
               "class=\"close\" data-dismiss=\"alert\">&times;</button><strong>Page under "
               "construction.</strong> It will not be published with your website.</div></div>");
    return r;
}

// Works out the neighbours, then a window of up to five numbers, then the button back to the
// index, and joins them into one row. Positions stay 0-based until they are printed or handed to
// indexPage.
QString GeneratePagination(TQxPageRun &run, int current, bool bPages)
{
    LogPageStep("GeneratePagination");
    TQxTopic *topic = run.topic.Topic();
    const int count = bPages ? run.nPageCount : run.nItemCount;
    const int last = count - 1;
    if (!topic || last < 1)
        return QString();

    // An item page whose topic hides the item navigation still gets its numbers; the addresses
    // stay empty, so both arrows come out disabled.
    const bool arrows = bPages || !topic->NoItemNavbar();
    QString previous;
    // Index pages count from 1, so the 0-based current is already the number of the page before:
    // at position 3, shown as 4, the arrow leads to index page 3.
    if (arrows && current > 0)
        previous = bPages ? indexPage(run, current) : itemPage(run, current - 1);
    QString next;
    // The same shift makes the following index page current + 2.
    if (arrows && current < last)
        next = bPages ? indexPage(run, current + 2) : itemPage(run, current + 1);

    // Up to five numbers around the current one, moved inwards at either end.
    int start = qMax(0, current - 2);
    const int end = qMin(start + 4, last);
    // Near the end the window is cut short, so its start moves back. With 10 entries and current
    // 9, start is 7 and end is 9; start becomes 5 and the numbers 6 to 10 are shown. With 4
    // entries and current 3, end - 4 is negative and qMax holds start at 0.
    if (end - start < 4 && end - start + 1 < count)
        start = qMax(0, end - 4);

    QString numbers;
    // The first entry is added when the window does not reach it, with a gap only if a number is
    // really skipped: start 1 gives 1 2 3 without dots. With 10 entries and current 5 the row
    // reads 1 ... 4 5 6 7 8 ... 10.
    if (start > 0) {
        numbers += paginationItem(run, 0, current, bPages);
        if (start > 1)
            numbers += kGap;
    }
    for (int i = start; i <= end; ++i)
        numbers += paginationItem(run, i, current, bPages);
    if (end < last) {
        // When the window ends at the last entry but one, the last number follows directly and
        // needs no dots.
        if (end < count - 2)
            numbers += kGap;
        numbers += paginationItem(run, last, current, bPages);
    }

    QString up;
    if (!bPages) {
        // The index page that lists the item.
        const int perPage = run.nCellPerPage;
        // With 12 items per page, the item at position 25 gives 25 / 12 = 2 and so index page 3. A
        // page size of zero or less counts as a single page, which also avoids dividing by zero.
        const int page = (perPage <= 0 || current < perPage) ? 0 : current / perPage;
        up = QStringLiteral("<li><a href=\"") + HTMLEscapeAttr(indexPage(run, page + 1)) +
             QStringLiteral("\"><i class=\"fa fa-th-large\"><!----></i></a></li>");
    } else if (current > 0) {
        // Index pages after the first keep the place of the button, so that the bars line up.
        up = QStringLiteral("<li></li>");
    }

    return QStringLiteral("<div class=\"row-fluid\"><div class=\"span4\"><div class=\"pagination "
                          "pagination-left\"><ul>") +
           up +
           QStringLiteral("</ul></div></div><div class=\"span8\"><div class=\"pagination "
                          "pagination-right\"><ul>") +
           paginationArrow(previous, "prev", "&larr;") + numbers +
           paginationArrow(next, "next", "&rarr;") + QStringLiteral("</ul></div></div></div>");
}

QString GenerateAlbumNavBar(TQxPageRun &run, int current, const QString &mediaUID, QString *prevUrl,
                            QString *nextUrl)
{
    LogPageStep("GenerateAlbumNavBar");
    // Cleared before the early return, so the caller never keeps addresses from an earlier item.
    if (prevUrl)
        prevUrl->clear();
    if (nextUrl)
        nextUrl->clear();
    TQxTopic *topic = run.topic.Topic();
    const int last = run.nItemCount - 1;
    if (!topic || last < 1)
        return QString();

    TQxGenerator &gen = run.Gen;
    // The navigation wraps around at both ends.
    const QString previous = itemPage(run, current < 1 ? last : current - 1);
    // With five items, the one at position 4 leads on to position 0, and position 0 leads back to
    // position 4.
    const QString next = itemPage(run, current >= last ? 0 : current + 1);
    const QString index = indexPage(run, 1);
    // Swiping right goes to the item before and swiping left to the one after. The addresses are
    // written as script literals because they stand in code, not in an attribute.
    if (gen.Publish()) {
        gen.FGP_DocReadyJs += QStringLiteral("$('.pobj').swiperight(function(){ "
                                             "document.location.href=") +
                              ScriptStringLiteral(previous) + QStringLiteral("; });");
        gen.FGP_DocReadyJs += QStringLiteral("$('.pobj').swipeleft(function(){ "
                                             "document.location.href=") +
                              ScriptStringLiteral(next) + QStringLiteral("; });");
    }
    if (prevUrl)
        *prevUrl = previous;
    if (nextUrl)
        *nextUrl = next;

    // The opening stops inside the title attribute; what follows it must supply the title and the
    // closing quote.
    const QString button = QStringLiteral("<a class=\"album_nav_btn2 album_nav_btn_shd\" title=\"");
    QString r = QStringLiteral("<div style=\"position:relative;margin-bottom:8px\">");
    // The download link is left out as well when right-clicking is disabled on the site.
    if (!gen.DisableRightClick()) {
        TQxMediaLib *library = topic->MediaLib();
        const QString picture =
            library ? library->GetMediaRelPath(mediaUID, 1600, false) : QString();
        r += QStringLiteral("<a target=\"_blank\" class=\"album_nav_btn2 album_nav_btn_shd\" "
                            "title=\"") +
             messageTitle(run.Site, "Album: download icon title") + QStringLiteral("\" href=\"") +
             HTMLEscapeAttr(picture) +
             QStringLiteral("\"><i class=\"fa fa-download fa-lg\"></i></a>");
    }
    r += button + messageTitle(run.Site, "Album: index icon title") + QStringLiteral("\" href=\"") +
         HTMLEscapeAttr(index) + QStringLiteral("\"><i class=\"fa fa-chevron-up fa-3x\"></i></a>");
    // Only the title's quote is closed here, because the design branch may still add a handler
    // before the href.
    r += button + messageTitle(run.Site, "Album: fullscreen mode icon title") + u'"';
    if (gen.Design()) {
        // The viewer needs the published page's scripts; the design view cannot show it.
        QString notice = _("This feature does not work in design mode, please open a preview of "
                           "your website");
        notice.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
        // Returning false keeps the browser from following the link once the notice is closed.
        r += SealHandlers(gen, QStringLiteral(" onclick=\"alert(") + ScriptLiteralInAttr(notice) +
                                   QStringLiteral(");return false;\""));
    }
    // The link opens the first index page and names the picture by its number from 1, so position
    // 0 becomes pid=1. The ampersand is written as an entity because it stands in an attribute.
    r += QStringLiteral(" href=\"") + HTMLEscapeAttr(index) + QStringLiteral("?gid=1&amp;pid=") +
         QString::number(current + 1) +
         QStringLiteral("\"><i class=\"fa fa-arrows-alt fa-lg\"></i></a></div>");
    return r;
}
