/*
 * Writes a timeline as an HTML list with one entry per stored event, and supplies the values of
 * the sample events. The list's classes come from three style settings, then each event is turned
 * into either a short milestone with nothing but its date, or a panel with bubble, heading, text,
 * picture and link. Typed texts are escaped before they are converted for the page, and formatted
 * dates are escaped after formatting. In design mode, except while a theme is edited, each entry
 * also gets a button that sends the element's handle and the event's index to the application.
 */
#include "generator/paragraphs/uqxParaTimeline.h"

#include "SharedUni/sNKDateTime.h"
#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKXML.h"
#include "generator/paragraphs/uqxPageHtml.h"
#include "generator/uqxDesignKey.h"
#include "generator/uqxGenerator.h"
#include "locale/uqxTranslate.h"
#include "media/uqxMediaLib.h"
#include "model/uqxElementRows.h"
#include "model/uqxIcons.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include <iterator>

namespace Rows = QxElementRows;

// Titles, texts and bubbles show "<" and ">" literally and keep their line
// breaks; an ampersand is passed on so that typed entities still show as their
// characters.
static QString EscapeText(QString text)
{
    // The order matters: the brackets go first, or the inserted br tags would be escaped too, and
    // the pair of carriage return and line feed goes before the single characters, or it would
    // give two breaks.
    text.replace(QLatin1Char('<'), QLatin1String("&lt;"))
        .replace(QLatin1Char('>'), QLatin1String("&gt;"))
        .replace(QLatin1String("\r\n"), QLatin1String("<br>"))
        .replace(QLatin1Char('\r'), QLatin1String("<br>"))
        .replace(QLatin1Char('\n'), QLatin1String("<br>"));
    return text;
}

// " tl-" + letter + the style name of a style sheet file
// "tl-<kind>_<name>.css".
static QString StyleClass(const QString &file, QChar letter)
{
    // No file means no class at all, so the list keeps its basic look for that part.
    if (file.isEmpty())
        return QString();
    QString name;
    const qsizetype underscore = file.indexOf(QLatin1Char('_'));
    if (underscore >= 0) {
        // "tl-line_blue.css" with the letter l gives " tl-lblue": the name lies between the first
        // underscore and ".css". Without ".css" the rest of the file name is taken, and without an
        // underscore the name stays empty.
        const qsizetype css = file.indexOf(QLatin1String(".css"), underscore + 1);
        name = file.mid(underscore + 1, css < 0 ? -1 : css - underscore - 1);
    }
    return QStringLiteral(" tl-") + letter + HTMLEscapeAttr(name);
}

// Formatted dates come from the site's locale data and the user's date format:
// they are shown as text, never as markup.
static QString Plain(const QString &text)
{
    return HTMLEscapeText(text, QString());
}

// The code is the event's display setting. Code 0, the free text, is handled by ItemHtml and does
// not get here.
static QString FormatDate(const TQxSite &site, int code, TDateTime date)
{
    const TDateTimeParts parts = DecodeDateTime(date);
    // In this format "nn" stands for the minutes, as "mm" would be the month.
    const auto time = [&] { return Plain(site.FormatSiteDateTime(QStringLiteral("hh:nn"), date)); };
    const auto pattern = [&] {
        // The date picker writes the four-digit year as "yy".
        QString format = site.ReadLocDateFormat(QString());
        // "dd.mm.yy" becomes "dd.mm.yyyy". Only the first "yy" is widened, and a format without
        // one is used as it is.
        const qsizetype year = format.indexOf(QLatin1String("yy"));
        if (year >= 0)
            format.replace(year, 2, QStringLiteral("yyyy"));
        return Plain(site.FormatSiteDateTime(format, date));
    };
    // For 5 March 2024, code 3 gives "3", code 7 "2024" and code 9 "5", all without leading zeros.
    // Code 1, which the samples use, has no case of its own and gets the plain date from the
    // default.
    switch (code) {
    case 2:
        return pattern() + QStringLiteral(" &#9702; ") + time();
    case 3:
        return QString::number(parts.Month);
    case 4:
        return Plain(site.ReadLocMonthName(parts.Month, false, QString()));
    case 5:
        return Plain(site.ReadLocMonthName(parts.Month, true, QString()));
    case 6:
        return Plain(site.ReadLocMonthName(parts.Month, false, QString())) + QLatin1Char(' ') +
               QString::number(parts.Year);
    case 7:
        return QString::number(parts.Year);
    case 8:
        return time();
    case 9:
        return QString::number(parts.Day);
    default:
        // Codes the event dialog never writes show the plain date.
        return pattern();
    }
}

// The picture of a panel carried by its link: the link's opening tag without
// its class, the picture, the closing tag. Empty when the link holds no
// complete opening tag.
static QString LinkedPicture(TQxGenerator &gen, const QString &L, const QString &img,
                             const QString &alt)
{
    const qsizetype start = L.indexOf(QLatin1String("<a "));
    const qsizetype end = start < 0 ? -1 : L.indexOf(QLatin1Char('>'), start);
    // An empty result tells ItemHtml to show the picture without a link and to keep the link in
    // the body.
    if (end < 0)
        return QString();
    QString tag = L.mid(start, end + 1 - start);
    // The class would style the picture like the text link. The searched text is 8 characters
    // long, so the search for the closing quote starts at the first character of the value. A link
    // tag with class "btn" and an href keeps the href alone.
    const qsizetype cls = tag.indexOf(QLatin1String(" class=\""));
    if (cls >= 0) {
        const qsizetype quote = tag.indexOf(QLatin1Char('"'), cls + 8);
        if (quote >= 0)
            tag.remove(cls, quote + 1 - cls);
    }
    // Only the opening tag is converted, as the link's text is dropped here.
    StoredLinkToPageHtml(gen, tag);
    // The picture arrives without its closing bracket, so that the alt text can still be added.
    // That text must already be escaped by the caller.
    return tag + img + QStringLiteral(" alt=\"") + alt + QStringLiteral("\"></a>");
}

// Builds one list entry. The caller has checked that the topic has a site; i is the event's
// position in the stored list.
static QString ItemHtml(TQxGenerator &gen, TQxTopic &topic, const TXMLTag *ABrickVal,
                        const TXMLTag *timeline, const TXMLTag *event, int i)
{
    const TQxSite &site = *topic.FParentSite;
    // With 0 the typed date text is shown; any other value formats the stored date. An event
    // without a date uses the generator's current time.
    const int display = QxSettings::Get(site, event, Rows::kRowTimelineEvent_DisplayDate);
    const QString DT =
        display == 0
            ? PageHtml(gen,
                       EscapeText(QxSettings::Get(site, event, Rows::kRowTimelineEvent_DateText)))
            : FormatDate(site, display,
                         QxSettings::GetOr(site, event, Rows::kRowTimelineEvent_Date,
                                           QDateTimeToDateTime(gen.Now())));
    const QString type = QxSettings::Get(site, event, Rows::kRowTimelineEvent_Type);
    const bool milestone = type == QLatin1String("milestone");
    // The edit buttons belong to the design page only and are left out while a theme is edited.
    const bool buttons = gen.Design() && !gen.ThemeEditing();
    // The message names the paragraph's element and the event: the third event of a timeline sends
    // the index 2. The button is positioned absolutely, so its parent has to be a positioned
    // element.
    const QString button =
        buttons
            ? QStringLiteral("<a class=\"lve-toolbar lve-toolbar-btn\" style=\"z-index:200;"
                             "position:absolute;top:0;right:") +
                  (milestone ? QStringLiteral("-20px") : QStringLiteral("0")) +
                  QStringLiteral(";display:block\" title=\"") + HTMLEscapeAttr(_("Modify")) +
                  QStringLiteral("\" href=\"javascript:;\" ") +
                  HandlerOpen(gen, QLatin1StringView("click")) +
                  QStringLiteral("appmsg('edit_timeline:") + site.ElementHandle(ABrickVal) +
                  QLatin1Char(',') + QString::number(i) + QStringLiteral("');\">") +
                  GetSVGIconAsText(QStringLiteral("pencil-outline"), true) + QStringLiteral("</a>")
            : QString();
    // A milestone ends here: its title, text, link, bubble and picture are not even read. The
    // relative position is set only when there is a button to hold.
    if (milestone)
        return QStringLiteral("<li><div class=\"tldate\"") +
               (buttons ? QStringLiteral(" style=\"position:relative\"") : QString()) +
               QLatin1Char('>') + button + DT + QStringLiteral("</div></li>");

    const QString title =
        PageHtml(gen, EscapeText(QxSettings::Get(site, event, Rows::kRowTimelineEvent_Title)));
    const QString text =
        PageHtml(gen, EscapeText(QxSettings::Get(site, event, Rows::kRowTimelineEvent_Text)));
    // The stored markup of the link. It is shown at the end of the body unless the picture takes
    // it over and clears it.
    QString L = QxSettings::Get(site, event, Rows::kRowTimelineEvent_Link);
    QString DL;
    // The icon belongs to the date: when the date text is empty, the icon is left out as well.
    if (!DT.isEmpty()) {
        if (QxSettings::Get(site, event, Rows::kRowTimelineEvent_DateIcon))
            DL =
                QStringLiteral("<i class=\"fa fa-") +
                HTMLEscapeAttr(QxSettings::Get(site, event, Rows::kRowTimelineEvent_DateIconName)) +
                QStringLiteral("\"></i> ");
        DL += DT;
    }
    QString bubble;
    const bool hasBubble = QxSettings::Get(site, event, Rows::kRowTimelineEvent_Bubble);
    // An icon bubble takes the name of an icon; any other type shows the typed bubble text.
    if (hasBubble) {
        if (QxSettings::Get(site, event, Rows::kRowTimelineEvent_BubbleType) ==
            QLatin1String("icon")) {
            const QString name = QxSettings::Get(site, event, Rows::kRowTimelineEvent_BubbleIcon);
            if (!name.isEmpty())
                bubble = QStringLiteral("<i class=\"fa fa-") + HTMLEscapeAttr(name) +
                         QStringLiteral("\"></i>");
        } else {
            bubble = PageHtml(
                gen, EscapeText(QxSettings::Get(site, event, Rows::kRowTimelineEvent_BubbleText)));
        }
        // A bubble that is switched on but has no icon name or text still gets its circle, filled
        // with a blank.
        if (bubble.isEmpty())
            bubble = QStringLiteral(" ");
    }
    QString picture;
    const QString muid = QxSettings::Get(site, event, Rows::kRowTimelineEvent_Picture);
    if (!muid.isEmpty()) {
        const QString path =
            topic.MediaLib() ? topic.MediaLib()->GetMediaRelPath(muid, 1600, false) : QString();
        // Left open after the address, because the alt text differs: the link's text when the
        // picture is linked, an empty one otherwise.
        const QString img = QStringLiteral("<img ") +
                            (QxSettings::Get(site, timeline, Rows::kRowTimeline_Centered)
                                 ? QStringLiteral(" class=\"tl-imgcenter\" ")
                                 : QString()) +
                            QStringLiteral("src=\"") + HTMLEscapeAttr(path) + QLatin1Char('"');
        if (!L.isEmpty() && QxSettings::Get(site, event, Rows::kRowTimelineEvent_PictureLink)) {
            // The link's text describes the picture; a quote in it must not end the
            // attribute.
            const QString alt = HTMLEscapeAttr(
                StripHTMLTags(L, false).replace(QLatin1Char('"'), QStringLiteral(u"\u201D")));
            picture = LinkedPicture(gen, L, img, alt);
            // The picture now carries the link, so the text link is dropped and does not appear
            // twice.
            if (!picture.isEmpty())
                L.clear();
        }
        // Reached without a picture link, and also when the link had no complete opening tag; in
        // that case L is still there and follows the picture as text.
        if (picture.isEmpty())
            picture = img + QStringLiteral(" alt=\"\">");
    }
    // Converts what is left of the link. A link moved to the picture was already converted by
    // LinkedPicture, and L is empty then.
    StoredLinkToPageHtml(gen, L);
    const bool datefirst = QxSettings::Get(site, timeline, Rows::kRowTimeline_DateFirst);
    // "panel" gives the normal side, and every other type that is not a milestone the inverted
    // one. The date line stands before the title or after it, depending on the timeline's setting,
    // so it appears once in either case.
    return QStringLiteral("<li class=\"timeline-") +
           (type == QLatin1String("panel") ? QStringLiteral("normal")
                                           : QStringLiteral("inverted")) +
           QStringLiteral("\">") +
           (hasBubble
                ? QStringLiteral("<div class=\"tl-circ\">") + bubble + QStringLiteral("</div>")
                : QString()) +
           QStringLiteral("<div class=\"timeline-panel\">") + button +
           QStringLiteral("<div class=\"tl-heading\">") +
           (datefirst ? QStringLiteral("<p class=\"tl-datefirst\"> ") + DL + QStringLiteral("</p>")
                      : QString()) +
           (title.isEmpty() ? QString()
                            : QStringLiteral("<h4>") + title + QStringLiteral("</h4>")) +
           (datefirst ? QString() : QStringLiteral("<p>") + DL + QStringLiteral("</p>")) +
           QStringLiteral("</div><div class=\"tl-body\">") +
           (text.isEmpty() ? QString() : QStringLiteral("<p>") + text + QStringLiteral("</p>")) +
           picture + L + QStringLiteral("</div></div></li>");
}

QString BrickVal_GenerateTimeline(TQxGenerator &gen, TQxTopic &topic, TXMLTag *ABrickVal,
                                  QString &objW)
{
    Q_UNUSED(objW);
    if (!ABrickVal || !topic.FParentSite)
        return QString();
    const TQxSite &site = *topic.FParentSite;
    // Only looked up, not created: an object without a timeline gives no output, while a timeline
    // without events still gives an empty list.
    const TXMLTag *timeline = ABrickVal->FindTag(QStringLiteral("timeline"));
    if (!timeline)
        return QString();
    // The letters l, p and i keep the classes for line, panel and inverted panel apart, even when
    // the three style sheets share a style name.
    QString r =
        QStringLiteral("<ul class=\"timeline") +
        StyleClass(QxSettings::Get(site, timeline, Rows::kRowTimeline_LineStyle), u'l') +
        StyleClass(QxSettings::Get(site, timeline, Rows::kRowTimeline_PanelStyle), u'p') +
        StyleClass(QxSettings::Get(site, timeline, Rows::kRowTimeline_InvertedStyle), u'i') +
        QStringLiteral("\">");
    if (const TXMLTag *events = timeline->FindTag(QStringLiteral("timelines"))) {
        // The events sit in a "timelines" container and bear the same name, "timeline", as the
        // outer element, so they are searched below the container only.
        const TXMLTags list = events->FindTags(QStringLiteral("timeline"));
        // The index counts every event, milestones included, because the edit button sends it as
        // the event's position.
        for (int i = 0; i < list.size(); ++i)
            r += ItemHtml(gen, topic, ABrickVal, timeline, list.at(i), i);
    }
    r += QStringLiteral("</ul>");
    return r;
}

// Gives one field of one sample event, in the form in which it is stored; an unknown field gives
// an empty string. The seven rows below are counted from 0.
QString GetTimelineSample(const QString &field, int index, const QDateTime &now)
{
    // The first sample stays without a text; the others share one.
    if (field == QLatin1String("text"))
        return index == 0 ? QString()
                          : _("Lorem ipsum dolor sit amet, consectetur adipisicing "
                              "elit, sed do "
                              "eiusmod tempor incididunt ut labore et dolore magna "
                              "aliqua. Ut "
                              "enim ad minim veniam.");
    if (field == QLatin1String("date")) {
        // Month offsets by index: 0 stays at now, 1 moves a month ahead, 5 two months back and the
        // others one month back.
        const int months = index == 0 ? 0 : index == 1 ? 1 : index == 5 ? -2 : -1;
        QDateTime d = now.addMonths(months);
        // Spreads the samples over different days and hours. With 10 March, 10:00 as now, index 1
        // goes to 10 April, back 2 days to 8 April and on 2 hours to 12:00; index 5 ends on 4
        // January at 16:00.
        if (index >= 1)
            d = d.addDays(-(index + 1)).addSecs(3600 * (index + 1));
        const QDate date = d.date();
        const QTime time = d.time();
        // A date is stored as child elements, one for each part, with plain numbers: April is 4,
        // not 04.
        return QStringLiteral("<year>%1</year><month>%2</month><day>%3</day><hour>%4</hour>"
                              "<minute>%5</minute><second>%6</second>")
            .arg(date.year())
            .arg(date.month())
            .arg(date.day())
            .arg(time.hour())
            .arg(time.minute())
            .arg(time.second());
    }
    struct TSample
    {
        // The display codes are those of FormatDate, as text. A null title asks for the translated
        // default below.
        const char *display, *type, *title;
    };
    // Code "6" shows the milestones by month name and year, and "1" gives the plain date.
    static const TSample samples[] = {
        {"1", "milestone", nullptr},
        {"6", "milestone", "Elementum ornare sapien"},
        {"1", "panel", "Elementum ornare sapien"},
        {"1", "inverted", "Deserunt mollitia"},
        {"6", "milestone", "Elementum ornare sapien"},
        {"1", "panel", "Interdum eget eleifend"},
        {"6", "milestone", "Elementum ornare sapien"},
    };
    // An index outside the table takes the nearest row: 9 uses row 6 and -1 uses row 0. The text
    // and date fields above work with the index as given.
    const TSample &s = samples[qBound(0, index, int(std::size(samples)) - 1)];
    if (field == QLatin1String("display_date"))
        return QLatin1String(s.display);
    if (field == QLatin1String("type"))
        return QLatin1String(s.type);
    if (field == QLatin1String("title")) {
        if (s.title)
            return QLatin1String(s.title);
        // The word is translated in lower case and capitalised here. The check guards the access
        // to the first character when a translation is empty.
        QString event = _("event");
        if (!event.isEmpty())
            event[0] = event.at(0).toUpper();
        return event;
    }
    return QString();
}
