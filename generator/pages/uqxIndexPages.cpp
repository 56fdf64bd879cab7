// The pages that list other content: catalogue index pages, group pages and calendar pages.
#include "generator/pages/uqxIndexPages.h"

#include "SharedUni/sNKDateTime.h"
#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKLog.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/sNKXML.h"
#include "generator/pages/uqxArticleNav.h"
#include "generator/pages/uqxPageAssembly.h"
#include "generator/pages/uqxPageBanner.h"
#include "generator/pages/uqxPageBars.h"
#include "generator/pages/uqxPageRun.h"
#include "generator/paragraphs/uqxCompactBrick.h"
#include "generator/paragraphs/uqxDesignMarkup.h"
#include "generator/paragraphs/uqxIndexCards.h"
#include "generator/paragraphs/uqxPageHtml.h"
#include "generator/uqxDesignKey.h"
#include "generator/uqxGenerator.h"
#include "locale/uqxDatePickerLocale.h"
#include "locale/uqxTranslate.h"
#include "model/uqxElementRows.h"
#include "model/uqxIcons.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"

#include <QFileInfo>

#include <algorithm>

namespace {

// The number of card columns of a listing: 5 is shown as 4, and the grid of twelve has room for
// one to twelve.
int cardColumns(const TQxTopic &topic, int byDefault)
{
    int columns = QxSettings::GetOr(topic, TQxTopic::kRowIndexColumns, byDefault);
    if (columns == 5)
        columns = 4;
    // Callers divide 12 by this number. The lower bound turns a stored 0 into 1 and so prevents a
    // division by zero; the upper bound keeps the quotient at 1 or more, since 20 columns would
    // give 12 / 20 = 0.
    return std::clamp(columns, 1, 12);
}

// The design toolbar below the cards of a catalogue index.
QString catalogueToolbar(TQxPageRun &run, TQxTopic &topic)
{
    const QString handle = run.Site.ElementHandle(topic.FXMLData);
    const bool shop = topic.UsePrice();
    QString bar = QStringLiteral("<div class=\"lve-footer-toolbar\">") +
                  DesignToolbarButton(run.Gen, QStringLiteral("items_add:") + handle, "plus",
                                      shop ? _("Add a New Product") : _("Add a New Item")) +
                  PageSaveAsPdfButton(run.Gen, QStringLiteral("print_pdf:-1")) +
                  DesignToolbarButton(run.Gen, QStringLiteral("items_sort_start:") + handle,
                                      "shuffle-variant", _("Arrange"));
    if (shop)
        bar += DesignToolbarButton(run.Gen, QStringLiteral("items_gridview:") + handle,
                                   "format-list-bulleted-square", _("Gridview")) +
               DesignToolbarButton(run.Gen, QStringLiteral("items_import:") + handle,
                                   "repeat-variant", _("Import products")) +
               DesignToolbarButton(run.Gen, QStringLiteral("items_export:") + handle, "open-in-new",
                                   _("Export products"));
    return bar + QStringLiteral("</div>");
}

// The title attribute that tells the author how to edit the description.
QString editHint()
{
    // The translated words are joined before they are escaped, so a quote in a translation cannot
    // end the attribute. The leading space lets callers append the result straight to a tag.
    return QStringLiteral(" title=\"") +
           HTMLEscapeAttr(_("Description") + QStringLiteral(" (") + _("double click to edit") +
                          u')') +
           u'"';
}

// The keyword list above a group's cards, with the filter that shows the cards of one keyword.
QString keywordFilter(const TQxGenerator &gen, const TQxSite &site)
{
    // The script puts commas round both the card's keyword list and the chosen word, so that whole
    // keywords are compared: ",red,blue," holds ",red," but ",redwood," does not. The value "-"
    // shows the cards again, and a card without keywords is hidden once a word is chosen. The
    // card's list is put in lower case, so the option values have to be lower case as well.
    return SealHandlers(gen, QStringLiteral("<select class=\"input-xlarge\" name=\"tagf\" "
                                            "id=\"tagf\" onchange=\"tagsFilter()\"><option "
                                            "value=\"-\" selected>")) +
           HTMLEscapeText(site._LC(QStringLiteral("No keyword filter")), QString()) +
           QStringLiteral("</option></select>") + ScriptOpen(gen) +
           QStringLiteral(
               "function tagsFilter(){$(\".thumbnails>li>.qx-para\")."
               "each(function(i,e){if($(\"#tagf\").val()==\"-\"){$(this).parent().show();$(\"."
               "lbl-alltags\").hide();}else{var s=$(this).data(\"keywords\");$(\".lbl-alltags\")."
               "show();$(\".lbl-alltags\").css(\"display\",\"inline-block\");if(s==\"\"||!s){$("
               "this).parent().hide();}else{s=\",\"+s+\",\";if(s.toLowerCase().indexOf(\",\"+$(\""
               "#tagf\").val()+\",\")>=0){$(this).parent().show();}else $(this).parent().hide();}"
               "}});}function changeTagF(v){$(\"#tagf\").val(v.toLowerCase());tagsFilter();}"
               "</script>");
}

// The card layout of the nCardNum-th card of a group: layout 3 shows as 4, and 6 alternates
// layouts 5 and 7 from card to card.
int groupCardLayout(int layout, int cardNum)
{
    if (layout == 3)
        return 4;
    // GenerateGroupPage numbers its cards from 1, so the first card gets layout 5, the second 7
    // and the third 5 again.
    if (layout == 6)
        return cardNum % 2 ? 5 : 7;
    return layout;
}

// The names of a date-picker list (its first count entries) as the items of a script array.
QString scriptList(const QString &list, int count)
{
    QStringList items;
    for (int n = 1; n <= count; ++n)
        items << EncodeJSONString(DatePickerListItem(list, n));
    return items.join(u',');
}

QString eventDate(const TXMLTag *event, const QxSettings::TRow<QxSettings::TKind::DateTime> &row)
{
    // The time of day is dropped, and month and day are padded with zeros: 5 March 2024 becomes
    // 2024-03-05.
    const TDateTimeParts p = DecodeDateTime(QxSettings::Get(event, row));
    return QString::asprintf("%04d-%02d-%02d", p.Year, p.Month, p.Day);
}

// Event texts as the calendar script shows them: markup characters as entities, line breaks as
// "<br>".
QString eventText(const QString &text)
{
    // Escaping has to come first: done after the replacement, it would turn the new "<br>" into
    // visible text. A line feed without its carriage return is not replaced here.
    QString html = HTMLEscapeAttr(text);
    html.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
    return html;
}

// One event as an object of the calendar script's events array.
QString eventObject(TQxPageRun &run, TXMLTag *event)
{
    const TQxSite &site = run.Site;
    // The name is written as it stands because it comes from the literals below; the value goes
    // through EncodeJSONString, so the number of days is a string in the script too.
    const auto member = [](const char *name, const QString &value) {
        return u'"' + QLatin1String(name) + QStringLiteral("\":") + EncodeJSONString(value);
    };
    using namespace QxElementRows;
    // GenerateEventLink brings its own trailing comma or returns nothing at all, so no comma may
    // be added after it. The color member stands last and closes the object without one.
    return u'{' + member("start", eventDate(event, kRowCalEvent_Start)) + u',' +
           member("end", eventDate(event, kRowCalEvent_End)) + u',' +
           member("days", QxSettings::Get(event, kRowCalEvent_Days)) + u',' +
           member("summary", eventText(QxSettings::Get(site, event, kRowCalEvent_Summary))) + u',' +
           member("description",
                  eventText(QxSettings::Get(site, event, kRowCalEvent_Description))) +
           u',' + GenerateEventLink(run, event) +
           member("color", QxSettings::Get(event, kRowCalEvent_Color)) + u'}';
}

// The address of an event's link is kept only when it leads to a page: a page file of the site,
// an http or https address, or the design preview's topic reference.
bool isPageAddress(const QString &address)
{
    // GenerateEventLink builds this form for design pages. It is let through before the tests
    // below, which deal with file names and web addresses.
    if (address.startsWith(QLatin1String("TOPIC_UID_")))
        return true;
    // SafeFrameTarget must hand the address back unchanged; an address that it alters in any way
    // is refused, not used in its altered form.
    return !address.startsWith(QLatin1String("MEDIA_UID_")) && !address.startsWith(u'#') &&
           SafeFrameTarget(address) == address;
}

} // namespace

QString PageDescriptionBlock(TQxPageRun &run, TQxDescriptionKind kind)
{
    TQxGenerator &gen = run.Gen;
    TQxTopic &topic = *run.topic.Topic();
    // The description belongs to the topic's "general" element. run.ACurTag stays on it after the
    // return, so a caller that goes on to items has to set it anew, as the catalogue index does
    // for each card.
    run.ACurTag = topic.FXMLData->FindTag(QStringLiteral("general"), true);
    QString text = QxSettings::Get(topic, TQxTopic::kRowTopicDescription);
    if (gen.Design()) {
        // An empty editable block still shows, so that the author can fill it in.
        if (text.isEmpty())
            text = QStringLiteral("<!---->");
    } else if (!text.isEmpty()) {
        HtmlToPageHtml(gen, text);
        text = topic.ReplaceMediaUIDs(text);
    }
    if (text.isEmpty())
        return QString();

    const QString extraClass =
        kind == TQxDescriptionKind::Calendar ? QStringLiteral(" ta-center") : QString();
    const QString editAttrs = MakeCEAttr(gen, run.ACurTag, QStringLiteral("description"));
    if (!gen.Design())
        return QStringLiteral("<div class=\"row-fluid\"><div class=\"span12") + extraClass +
               QStringLiteral(" qx-para\"") + editAttrs + u'>' + text +
               QStringLiteral("</div></div>");

    // The hint sits on the outer row of a group page and on the text block itself of a catalogue
    // index or calendar; an album index gets none.
    const bool hintOutside = kind == TQxDescriptionKind::Group;
    const bool hintInside =
        kind == TQxDescriptionKind::CatalogueIndex || kind == TQxDescriptionKind::Calendar;
    // The new id ties the toolbar to its block: the div carries it and GetDesignToolbar receives
    // the same one.
    run.sDescID = gen.RandomText(10);
    return QStringLiteral("<div class=\"row-fluid lve-editable\"") +
           (hintOutside ? editHint() : QString()) + QStringLiteral("><div id=\"") +
           HTMLEscapeAttr(run.sDescID) + QStringLiteral("\" class=\"span12") + extraClass +
           QStringLiteral(" qx-para\"") + editAttrs + (hintInside ? editHint() : QString()) + u'>' +
           text + QStringLiteral("</div>") +
           GetDesignToolbar(gen, QStringLiteral("general"), run.sDescID) + QStringLiteral("</div>");
}

QString GenerateCatalogueIndexPage(TQxPageRun &run)
{
    LogPageStep("GenerateCatalogueIndexPage");
    TQxGenerator &gen = run.Gen;
    TQxSite &site = run.Site;
    TQxTopic &topic = *run.topic.Topic();

    run.nCellPerPage = QxSettings::Get(topic, TQxTopic::kRowCellPerPage);
    // A limit below 1 means no limit. The large number puts the whole catalogue on one page, so no
    // pager and no page label appear.
    if (run.nCellPerPage < 1)
        run.nCellPerPage = 999999999;
    const int columns = cardColumns(topic, 1);
    // 64 bits: a page number far beyond the last page must not wrap round into the catalogue.
    const qint64 perPage = run.nCellPerPage;
    // Item numbers count from 1 over the whole catalogue. With 30 items and 12 per page, page 3
    // starts at 2 * 12 + 1 = 25 and ends at min(36, 30) = 30.
    const qint64 first = (qint64(run.nPageNum) - 1) * perPage + 1;
    const qint64 last = std::min<qint64>(first + perPage - 1, run.nItemCount);
    // Rounds up: 30 items at 12 per page give (30 + 11) / 12 = 3 pages. An empty catalogue gives 0
    // pages, and the loop over the cards does not run.
    run.nPageCount = int((qint64(run.nItemCount) + perPage - 1) / perPage);

    run.sBody = PageColumnHead(run, QStringLiteral("span12"), false) +
                GenerateAuthorDateBanner(gen, topic, false) +
                PageDescriptionBlock(run, TQxDescriptionKind::CatalogueIndex);
    const QString pager =
        run.nPageCount > 1 ? GeneratePagination(run, run.nPageNum - 1, true) : QString();
    run.sBody += pager;

    const QString span = QString::number(12 / columns);
    const bool largePictures = QxSettings::Get(topic, TQxTopic::kRowLargeIndexPics);
    const int layout = topic.CompactLayout();
    run.sBody += QStringLiteral("<div class=\"row-fluid\"><ul class=\"thumbnails\">");
    // The rows run over the whole catalogue, so a page may begin with a row break.
    for (qint64 n = std::max<qint64>(first, 1); n <= last; ++n) {
        // With 3 columns a new row begins before items 4, 7 and 10. At 4 items per page the second
        // page starts with item 5, so its first row holds items 5 and 6 and the break comes before
        // item 7. Item 1 needs no break because the first row is already open.
        if (n > 1 && (n - 1) % columns == 0)
            run.sBody +=
                QStringLiteral("</ul></div><div class=\"row-fluid\"><ul class=\"thumbnails\">");
        // n counts from 1 and the list from 0. GeneratePage sets run.nItemCount to the size of
        // this list, and last does not exceed it, so at() stays within range.
        TXMLTag *item = run.EnabledItems.at(n - 1);
        run.ACurTag = topic.Item_GetFirstBrickVal(item);
        run.sBody += QStringLiteral("<li class=\"span") + span + QStringLiteral("\">") +
                     GenerateCompactBrick(gen, topic, run.ACurTag, item, int(n - 1), layout, false,
                                          largePictures) +
                     QStringLiteral("</li>");
    }
    run.sBody += QStringLiteral("</ul>") +
                 (gen.Design() ? catalogueToolbar(run, topic) : QString()) +
                 QStringLiteral("</div>");
    if (run.nPageCount > 1)
        run.sBody += QStringLiteral("<br>") + pager;
    run.sBody += GetTopicMultipageNavigationBar(gen, topic, false) + QStringLiteral("</div>");

    if (run.nPageCount <= 1)
        return QString();
    // A translation such as "Page {N} of {MAX}" gives "Page 2 of 5"; an empty one leaves the bare
    // topic title.
    QString label = site._LC(QStringLiteral("Article: page index label"));
    label = ReplaceFirst(label, QStringLiteral("{N}"), QString::number(run.nPageNum));
    label = ReplaceFirst(label, QStringLiteral("{MAX}"), QString::number(run.nPageCount));
    const QString title = topic.METATitle();
    return label.isEmpty() ? title : title + QStringLiteral(" - ") + label;
}

void GenerateGroupPage(TQxPageRun &run)
{
    LogPageStep("GenerateGroupPage");
    TQxGenerator &gen = run.Gen;
    TQxSite &site = run.Site;
    TQxTopic &group = *run.topic.Topic();

    run.sBody = PageColumnHead(run, QStringLiteral("span12"), true);
    const int columns = cardColumns(group, 2);
    const int span = 12 / columns;
    run.sBody += GenerateAuthorDateBanner(gen, group, false) +
                 PageDescriptionBlock(run, TQxDescriptionKind::Group);
    if (group.UseKeywordFilter())
        run.sBody += keywordFilter(run.Gen, site);

    run.nCardNum = 1;
    run.sBody += run.sAdTop + QStringLiteral("<div class=\"\"><ul class=\"thumbnails gtopmargin\" "
                                             "style=\"display:flex;flex-wrap:wrap\">");
    const QString uid = group.GetTopicUID();
    // The class carries the number of cards that fit at this span: 3 columns give span 4 and back
    // 12 / 4 = 3, while 7 columns give span 1 and so "tgcol12".
    const QString cardClass =
        QStringLiteral("<li class=\"tgcol") + QString::number(12 / span) + QStringLiteral("\">");
    if (site.FTopicList)
        for (TQxTopic *child : site.FTopicList->Topics()) {
            if (child->UnderConstruction() || child->ParentTopicUID() != uid)
                continue;
            run.sBody += cardClass +
                         GeneratePortalBrick(gen, *child,
                                             groupCardLayout(group.CompactLayout(), run.nCardNum),
                                             columns, &group) +
                         QStringLiteral("</li>");
            // Counts the cards shown, not the topics looked at, so a skipped topic does not
            // disturb the alternation of layouts 5 and 7.
            ++run.nCardNum;
        }
    run.sBody += QStringLiteral("</ul>") + run.sAdBottom + QStringLiteral("</div>") +
                 GetTopicMultipageNavigationBar(gen, group, false);
    if (gen.Design())
        run.sBody += QStringLiteral("<div class=\"lve-footer-toolbar\">") +
                     PageSaveAsPdfButton(run.Gen, QStringLiteral("print_pdf")) +
                     QStringLiteral("</div>");
    // A portal's content column stays open in a built page: the merge closes it.
    const bool closedByMerge = !gen.Design() && group.TopicGroupType() == QLatin1String("portal");
    if (!closedByMerge)
        run.sBody += QStringLiteral("</div>");
}

void GenerateCalendarPage(TQxPageRun &run)
{
    LogPageStep("GenerateCalendarPage");
    TQxGenerator &gen = run.Gen;
    TQxSite &site = run.Site;
    TQxTopic &topic = *run.topic.Topic();
    const QString lang = gen.Lang();

    run.sBody = PageColumnHead(run, QStringLiteral("span12"), true) +
                GenerateAuthorDateBanner(gen, topic, false) +
                PageDescriptionBlock(run, TQxDescriptionKind::Calendar);
    if (gen.Design())
        run.sBody +=
            QStringLiteral("<div class=\"lve-footer-toolbar\">") +
            DesignToolbarButton(
                gen, QStringLiteral("edit_calevents:") + site.ElementHandle(topic.FXMLData),
                "calendar-range-outline", _("Edit events of the calendar")) +
            QStringLiteral("</div>");
    // This is an empty shell: the calendar, its two navigation bars and the event dialog get no
    // event data here. The events travel as script variables, added below.
    run.sBody +=
        QStringLiteral(
            "<div class=\"cal-nav ta-center\"></div><div id=\"calendar\"></div><div "
            "class=\"cal-nav ta-center\"></div><div id=\"modalEv\" class=\"modal hide\"><div "
            "class=\"modal-header\"><button type=\"button\" class=\"close\" "
            "data-dismiss=\"modal\" aria-hidden=\"true\">&times;</button><h3>...</h3></div><div "
            "class=\"modal-body\"><p>...</p></div><div class=\"modal-footer\"><a href=\"#\" "
            "class=\"btn\" data-dismiss=\"modal\" aria-hidden=\"true\">") +
        HTMLEscapeText(site.ReadLocTextClose(lang), QString()) + QStringLiteral("</a></div></div>");

    const auto boolText = [](bool value) {
        return value ? QStringLiteral("true") : QStringLiteral("false");
    };
    // These become variables of the page script, so a change of name or order of the lists must be
    // matched there. Full and short day names come from the same call with 0 and 1.
    QString code =
        QStringLiteral("var isRtl=") + boolText(gen.IsRTL()) + QStringLiteral(";var dayNames=[") +
        scriptList(site.ReadLocWeekDays(0, lang), 7) + QStringLiteral("];var dayNamesShort=[") +
        scriptList(site.ReadLocWeekDays(1, lang), 7) + QStringLiteral("];var showMonthAfterYear=") +
        boolText(site.ReadLocShowMonthAfterYear(lang)) + QStringLiteral(";var shortDateFormat=") +
        EncodeJSONString(site.ReadLocDateFormat(lang)) + QStringLiteral(";var monthNames=[") +
        scriptList(site.ReadLocMonths(false, lang), 12) + QStringLiteral("];var events=[");
    // Objects are gathered in a list so that commas stand only between them. A calendar without a
    // "data.events" element still defines an empty array for the script.
    QStringList events;
    if (TXMLTag *list = topic.FXMLData->FindTag(QStringLiteral("data.events")))
        for (TXMLTag *event : std::as_const(list->Children))
            if (event->Name() == QLatin1String("event"))
                events << eventObject(run, event);
    code += events.join(u',') + QStringLiteral("];");
    // The variables go into the page's script code and the call into its ready code, to keep the
    // definitions ahead of showCal(). Both are appended, so what was added before stays.
    gen.FGP_DocCodeJs += code;
    gen.FGP_DocReadyJs += QStringLiteral("showCal();");

    run.sBody += GetTopicMultipageNavigationBar(gen, topic, false) + QStringLiteral("</div>");
}

QString GenerateEventLink(TQxPageRun &run, TXMLTag *event)
{
    TQxSite &site = run.Site;
    if (!event || !QxSettings::Get(event, QxElementRows::kRowCalEvent_LinkUsed))
        return QString();
    const QString text = QxSettings::Get(site, event, QxElementRows::kRowCalEvent_LinkText);
    const QString uid = QxSettings::Get(event, QxElementRows::kRowCalEvent_LinkTopicUID);
    if (text.isEmpty() || uid.isEmpty())
        return QString();
    TQxTopic *target = site.GetTopicFromUID(uid);
    if (!target)
        return QString();

    QString address;
    if (run.Gen.Design()) {
        address = QStringLiteral("TOPIC_UID_") + uid;
    } else {
        address = target->TopicHTMLFilename();
        // The main topic's page is linked as "index" with the suffix of its own file name:
        // "start.html" becomes "index.html", and a name without a suffix becomes plain "index".
        if (site.IsMainTopic(target, nullptr, run.Gen.Lang())) {
            const QString suffix = QFileInfo(address).suffix();
            address = QStringLiteral("index") +
                      (suffix.isEmpty() ? QString() : QStringLiteral(".") + suffix);
        }
    }
    if (!isPageAddress(address))
        return QString();
    // The text is escaped twice, as markup first and as a script string second, in the same way as
    // the other event texts; the address is encoded as a script string only. The closing comma is
    // the one that eventObject relies on.
    return QStringLiteral("\"textlink\":") + EncodeJSONString(HTMLEscapeAttr(text)) +
           QStringLiteral(",\"linkurl\":") + EncodeJSONString(address) + u',';
}
