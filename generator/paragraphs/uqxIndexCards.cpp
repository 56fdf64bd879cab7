/*
 * Builds the HTML card that stands for one topic on the page of its group. GeneratePortalBrick
 * makes the link, title, description, picture and meta line as separate strings, where an empty
 * string means the part is absent, and at the end joins them in the order that the layout number
 * asks for. The group decides which parts appear and how they look, while the topic and its first
 * enabled item supply the content. In design, while editing, the card also gets a toolbar and an
 * editable summary. The member function of TQxTopic opens a generation scope and hands over to the
 * free function.
 */
#include "generator/paragraphs/uqxIndexCards.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKUtilsNames.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/sNKXML.h"
#include "generator/paragraphs/uqxDesignMarkup.h"
#include "generator/paragraphs/uqxPageHtml.h"
#include "generator/paragraphs/uqxParaPicture.h"
#include "generator/paragraphs/uqxParagraphText.h"
#include "generator/uqxDesignKey.h"
#include "generator/uqxGenerator.h"
#include "locale/uqxLocale.h"
#include "locale/uqxTranslate.h"
#include "media/uqxMediaLib.h"
#include "model/uqxElementRows.h"
#include "model/uqxIcons.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "theme/uqxTheme.h"

#include <QRegularExpression>

#include <stdexcept>

// The language code picks only the conjunction and the letter case; the three words come from the
// translation calls. Codes are compared whole, so any code not listed takes the ampersand: "en"
// gives "Keywords, author & date". German keeps the capitals because its nouns are written with
// them.
QString IndexCardMetaTooltip(const QString &uiLang)
{
    const QString keywords = _("Keywords");
    const QString author = _("Author");
    const QString date = _("Date");
    const auto join = [&](const char *conjunction, bool lower) {
        return keywords + QStringLiteral(", ") + (lower ? author.toLower() : author) +
               QLatin1String(conjunction) + (lower ? date.toLower() : date);
    };
    if (uiLang == QLatin1String("fr"))
        return join(" et ", true);
    if (uiLang == QLatin1String("es"))
        return join(" y ", true);
    if (uiLang == QLatin1String("it") || uiLang == QLatin1String("pt"))
        return join(" e ", true);
    if (uiLang == QLatin1String("de"))
        return join(" und ", false);
    return join(" & ", true);
}

// A topic uid inside the single-quoted message of a design toolbar button.
static QString MessageLiteral(const QString &message)
{
    // A message made up of these characters alone means nothing special to a script or an
    // attribute, so quotes around it are enough. An ordinary "command=uid" passes here, since the
    // equals sign is in the set.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_.=-]*$"));
    if (plain.match(message).hasMatch())
        return u'\'' + message + u'\'';
    // The order matters: a browser decodes the attribute before it runs the script in it, so the
    // script encoding goes inside and the HTML escaping outside.
    return HTMLEscapeAttr(EncodeJSONString(message));
}

// Texts whose default is stored with entities: only what could open an element is escaped.
static QString KeepEntities(const QString &text)
{
    // The ampersand is left alone on purpose: a stored "More &raquo;" keeps its arrow, while an
    // angle bracket typed into the text shows as a character and opens no element. HTMLEscapeAttr
    // in its place would be the wrong choice for texts stored with entities.
    QString result = text;
    return result.replace(u'<', QLatin1String("&lt;")).replace(u'>', QLatin1String("&gt;"));
}

// Each button posts its command and the topic uid through appmsg, for example "dup_groupitem="
// followed by the uid. The "return false" keeps the click from following the "#" address, which
// would scroll the page to its top. The handlers are not sealed here; the caller does that for the
// whole toolbar.
static QString CardToolbar(const QString &uid)
{
    struct Button
    {
        const char *command;
        QString tooltip;
        const char *icon;
    };
    // The group button reuses a text that ends in three dots, and its tooltip drops them.
    const Button buttons[] = {
        {"dup_groupitem", _("Duplicate this topic"), "content-copy"},
        {"meta_groupitem", IndexCardMetaTooltip(GetUILanguage()), "calendar-range-outline"},
        {"rem_groupitem", ReplaceFirst(_("Remove from group..."), QStringLiteral("..."), QString()),
         "file-remove-outline"},
        {"del_groupitem", _("Delete this topic"), "trash-can-outline"},
    };
    QString html = QStringLiteral("<div class=\"lve-toolbar\">");
    for (const Button &b : buttons)
        html += QStringLiteral("<a class=\"lve-toolbar-btn\" onclick=\"appmsg(") +
                MessageLiteral(QLatin1String(b.command) + u'=' + uid) +
                QStringLiteral(");return false;\" title=\"") + HTMLEscapeAttr(b.tooltip) +
                QStringLiteral("\" href=\"#\">") + GetSVGIconAsText(QLatin1String(b.icon), true) +
                QStringLiteral("</a>");
    return html + QStringLiteral("</div>");
}

// The picture of the first slide of the theme's slider bound to the topic; empty when none is.
static QString SlidePicture(TQxSite &site, const QString &uid)
{
    TQxTheme *theme = site.FNewTheme.get();
    if (!theme || uid.isEmpty())
        return QString();
    // Slides are numbered from 1. A slide bound to the topic but without a file does not end the
    // search, so a later slide of the same topic can still supply the picture.
    for (int n = 1, count = theme->GetMaxSlides(); n <= count; ++n) {
        if (theme->GetSlideTopic(n) != uid)
            continue;
        const QString file = theme->GetSlideFile(n);
        if (!file.isEmpty())
            return QStringLiteral("<img src=\"_frame/") + HTMLEscapeAttr(file) +
                   QStringLiteral("\" alt=\"\">");
    }
    return QString();
}

// Gives an empty text when the topic has no data or no group is passed, and also when a topic
// other than a calendar has no enabled item or its first enabled item holds no paragraph. Callers
// therefore have to expect an empty card. ACompactLayout selects the order of the parts and
// several of their details; nCols affects only the heading level and the picture size.
QString GeneratePortalBrick(TQxGenerator &gen, TQxTopic &topic, int ACompactLayout, int nCols,
                            TQxTopic *ATopicGroup)
{
    if (!topic.FXMLData || !ATopicGroup)
        return QString();
    TQxSite &site = gen.Site();
    TQxTopic &group = *ATopicGroup;
    const bool design = gen.Design();
    const bool editing = IsDesignEditing(gen);
    const bool calendar = topic.GetType() == QLatin1String("calendar");
    const QString uid = topic.GetTopicUID();

    // Stays null for a calendar, which needs no paragraph to get a card. Each later use has to
    // allow for that, as the description does by testing for the calendar and the picture by
    // testing the pointer. For other topics only the first enabled item is looked at.
    TXMLTag *first = nullptr;
    if (!calendar) {
        const TXMLTags items = topic.Item_GetEnabledItems();
        const TXMLTags brickvals =
            items.isEmpty() ? TXMLTags() : topic.Item_GetBrickVals(items.first());
        if (brickvals.isEmpty())
            return QString();
        first = brickvals.first();
    }
    // Escaped once here, because the title, the picture and the link below put it into their
    // attributes as it is.
    const QString page = HTMLEscapeAttr(gen.PageFN(&topic));
    TXMLTag *general = topic.FXMLData->FindTag(QStringLiteral("general"), true);

    // Opening
    const QString editable = editing ? QStringLiteral(" lve-editable") : QString();
    // The start tag is left open so that the attributes below can still be added; the single ">"
    // after them closes it. A calendar becomes a div with the topic's uid as id, other topics an
    // article with the id of their first paragraph. The end tag in the return statement makes the
    // same choice and must change together with this one.
    QString html = calendar ? QStringLiteral("<div class=\"qx-para") + editable +
                                  QStringLiteral("\" id=\"") + HTMLEscapeAttr(uid) + u'"'
                            : QStringLiteral("<article class=\"qx-para") + editable +
                                  QStringLiteral("\" id=\"") +
                                  HTMLEscapeAttr(topic.BrickVal_GetUId(first)) + u'"';
    if (design)
        html += QStringLiteral(" data-topic-uid=\"") + HTMLEscapeAttr(uid) + u'"';
    const bool keywordFilter = group.UseKeywordFilter();
    const QString keywords = topic.GetKeywordList();
    if (keywordFilter)
        html += QStringLiteral(" data-keywords=\"") + HTMLEscapeAttr(keywords) + u'"';
    html += u'>';
    if (design && editing)
        html += SealHandlers(gen, CardToolbar(uid));

    // Link
    QString link;
    const QString linkText = group.GroupLinkText();
    if (group.UseGroupLink() && !linkText.isEmpty()) {
        const QString style = group.GroupLinkStyle();
        // The reference conversion further down runs on the description only, so the link has to
        // carry its finished address already. In design mode it carries the topic reference
        // instead.
        const QString target = gen.Mode() == QLatin1String("design")
                                   ? QStringLiteral("TOPIC_UID_") + HTMLEscapeAttr(uid)
                                   : page;
        link = QStringLiteral("<a") +
               (style.isEmpty() ? QString()
                                : QStringLiteral(" class=\"") + HTMLEscapeAttr(style) + u'"') +
               QStringLiteral(" href=\"") + target + QStringLiteral("\">") +
               KeepEntities(linkText) + QStringLiteral("</a>");
    }

    // Title
    const bool centred = group.GroupCentered();
    // Narrow cards get the smaller heading: three columns or more give h3, and so does layout 1
    // with any number of columns. Layout 2 in two columns gives h2.
    const QString tag =
        ACompactLayout == 1 || nCols >= 3 ? QStringLiteral("h3") : QStringLiteral("h2");
    QString titleText = topic.TopicTextTitle();
    if (titleText.isEmpty())
        titleText = topic.TopicName();
    const QString title = QStringLiteral("<a href=\"") + page + QStringLiteral("\"><") + tag +
                          QStringLiteral(" class=\"gtitle") +
                          (ACompactLayout != 1 ? QStringLiteral(" nomargintop") : QString()) +
                          (centred ? QStringLiteral(" txt-center") : QString()) +
                          QStringLiteral("\">") + HTMLEscapeAttr(titleText) + QStringLiteral("</") +
                          tag + QStringLiteral("></a>");

    // Description: the summary is the editor's HTML; plain texts are escaped. Their quotes too:
    // the page conversion reads a reference up to the quote that closes its attribute, and in a
    // plain text it would take the words up to the next quote for an address.
    const auto plainText = [](const QString &text) {
        return HTMLEscapeText(text, QStringLiteral("<br>"))
            .replace(u'"', QLatin1StringView("&quot;"));
    };
    const bool fade = group.GroupTextFade();
    QString description;
    // First of three sources for the description, each tried only while the ones before it gave
    // nothing. A placeholder text counts as nothing, so it never hides a real text from a later
    // source.
    if (QxSettings::IsStored(topic.FXMLData, TQxTopic::kRowTopicMainSummary)) {
        const QString summary =
            QxSettings::ReadExisting(site, topic.FXMLData, TQxTopic::kRowTopicSummary, QString());
        if (!IsPlaceholderText(summary))
            description = summary;
    }
    // Second source: the META description, with the main summary, or failing that the main
    // language's META description, handed over as its fallback. The result is treated as plain
    // text and escaped.
    if (description.isEmpty()) {
        QString fallback = QxSettings::Get(topic.FXMLData, TQxTopic::kRowTopicMainSummary);
        if (fallback.isEmpty())
            fallback = QxSettings::ReadMainLanguage(topic.FXMLData, TQxTopic::kRowMETADescription,
                                                    QString());
        const QString metaDescription =
            QxSettings::Read(site, topic.FXMLData, TQxTopic::kRowMETADescription, fallback);
        if (!IsPlaceholderText(metaDescription))
            description = plainText(metaDescription);
    }
    // Third source: a calendar's own description, or the text of the first paragraph. With the
    // fade the text goes in whole and with its markup, since the fade block and its classes mark
    // it as cut off; without the fade it is shortened first and then escaped, so that the cut
    // cannot fall inside an entity.
    if (description.isEmpty()) {
        const QString text = calendar ? QxSettings::Read(site, topic.FXMLData,
                                                         TQxTopic::kRowTopicDescription, QString())
                                      : QxSettings::Get(site, first, QxElementRows::kRowPara_Text);
        if (fade)
            description = text;
        else
            description = plainText(topic.TruncateDescription(
                text, ACompactLayout >= 2 && ACompactLayout <= 4, true, false));
    }
    // Has to run before the text block is put together, because that block copies the description.
    // References such as TOPIC_UID_ would otherwise reach the page unresolved.
    if (!design)
        HtmlToPageHtml(gen, description);

    // Text
    QString text;
    if (ACompactLayout != 0) {
        const QString fadeClasses =
            fade ? QStringLiteral(" limited-height ") + (group.GroupTextBlack()
                                                             ? QStringLiteral("basic-colors")
                                                             : QStringLiteral("inverted-colors"))
                 : QString();
        const QString fadeBlock =
            fade ? QStringLiteral("<div class=\"truncation-fade\"></div>") : QString();
        if (editing) {
            // One random id ties three things together: the toolbar's edit command, the script
            // added for the fade and the element that is edited. All of them must use the same
            // value.
            const QString id = gen.RandomText(10);
            QString toolbar = GetDesignToolbar(gen, QStringLiteral("general"), id);
            if (ACompactLayout == 4 || ACompactLayout == 7)
                toolbar = ReplaceFirst(toolbar, QStringLiteral(" class=\"lve-toolbar\""),
                                       QStringLiteral(" class=\"lve-toolbar\" "
                                                      "style=\"top:0;left:0;\""));
            // The fade block sits inside the edited element. Its removal is put in front of the
            // doCKEdit call, so that it is gone before the editor opens and cannot become part of
            // the summary. This relies on the toolbar containing the text "doCKEdit(".
            if (fade)
                toolbar = ReplaceFirst(toolbar, QStringLiteral("doCKEdit("),
                                       QStringLiteral("$('#") + id +
                                           QStringLiteral("').find('.truncation-fade').remove();"
                                                          "$('#") +
                                           id + QStringLiteral("').addClass('lh-off');doCKEdit("));
            text = QStringLiteral("<div class=\"lve-editable\">") + toolbar +
                   QStringLiteral("<div class=\"gtext") + fadeClasses + QStringLiteral("\" id=\"") +
                   id + QStringLiteral("\" ") +
                   MakeCEAttr(gen, general, QStringLiteral("summary")) + u'>' + description +
                   fadeBlock + QStringLiteral("</div></div>");
        } else {
            text = QStringLiteral("<div class=\"gtext") + fadeClasses + QStringLiteral("\" id=\"") +
                   HTMLEscapeAttr(uid) + QStringLiteral("\">") + description + fadeBlock +
                   QStringLiteral("</div>");
        }
    }

    // Picture
    QString picture = SlidePicture(site, uid);
    // After the slide, the sources are tried in turn while the picture is still empty: the topic's
    // og image, the picture of the first paragraph, and last the topic's first picture in the
    // media library.
    const TQxMediaLib *media = topic.MediaLib();
    QString unusedJs;
    const QString og = topic.OGImg();
    // The values "firstimg" and "favicon" are not looked up in the library; with them the choice
    // passes to the sources below.
    if (picture.isEmpty() && media && og != QLatin1String("firstimg") &&
        og != QLatin1String("favicon"))
        picture = media->GetMediaImgHtml(og, unusedJs, 768, 0, false, false, false);
    if (picture.isEmpty() && first &&
        topic.BrickVal_GetFieldUsed(first, QStringLiteral("picture"), false) &&
        topic.BrickVal_HasPic(first) && topic.BrickVal_GetPos(first) != 2) {
        picture = BrickVal_GetPicHtml(gen, topic, first, 0, 0, QStringLiteral("none"),
                                      QStringLiteral("none"), false, true);
        if (picture.contains(QLatin1String("\"ribbon-wrapper\""))) {
            // The card centres nothing: the ribbon keeps to the picture's corner.
            const qsizetype from = picture.indexOf(QLatin1String(":calc(50% "));
            // Without the test a search from -1 would begin at the last character of the text
            // rather than report that nothing was found.
            const qsizetype to = from < 0 ? -1 : picture.indexOf(u')', from);
            if (to >= 0)
                picture.remove(from, to + 1 - from);
            // Clears what the cut leaves behind: a style of "right:calc(50% - 90px)" has become
            // just "right", which is no declaration, so the whole attribute goes. The same holds
            // for "left".
            picture = ReplaceFirst(picture, QStringLiteral(" style=\"right\""), QString());
            picture = ReplaceFirst(picture, QStringLiteral(" style=\"left\""), QString());
        }
    }
    if (picture.isEmpty() && media)
        picture = media->GetMediaImgHtml(topic.GetFirstTopicPictureUID(), unusedJs, 768, 0, false,
                                         false, false);
    if (!picture.isEmpty()) {
        const QString height =
            CssValueOrDefault(group.GroupImgMaxHeight(), QString(), TCSSValueKind::LengthOrAuto);
        // The height is put at the front of the picture's existing style, so a declaration already
        // there comes later and wins if it sets the same property. A picture without a matching
        // style attribute has no place for it.
        if (!height.isEmpty())
            picture = ReplaceFirst(picture, QStringLiteral("\" style=\""),
                                   QStringLiteral("\" style=\"object-fit:cover;height:") +
                                       HTMLEscapeAttr(height) + u';');
        const QString sizeClass = group.GroupImgSize();
        // A size set in the group wins. Otherwise layouts 0 and 1 are large whatever the number of
        // columns; in the other layouts five columns give the small size and four the medium one.
        const QString size = !sizeClass.isEmpty() ? u' ' + HTMLEscapeAttr(sizeClass)
                             : ACompactLayout == 0 || ACompactLayout == 1
                                 ? QStringLiteral(" gpic-large")
                             : nCols > 4 ? QStringLiteral(" gpic-small")
                                         : QStringLiteral(" gpic-medium");
        picture = QStringLiteral("<a href=\"") + page + QStringLiteral("\">") + picture +
                  QStringLiteral("</a>");
        // Layout 2 floats the picture to the left and layout 7 to the right, so the group's
        // centring is applied only in the other layouts.
        if (ACompactLayout == 2 || ACompactLayout == 7)
            picture =
                QStringLiteral("<div class=\"gpic") + size +
                (ACompactLayout == 2 ? QStringLiteral(" float-l\"")
                                     : QStringLiteral(" float-r\"")) +
                (design ? QStringLiteral(" style=\"position:relative;z-index:2\"") : QString()) +
                u'>' + picture + QStringLiteral("</div>");
        else
            picture = QStringLiteral("<div class=\"gpic") + size +
                      (centred ? QStringLiteral(" ta-center") : QString()) + QStringLiteral("\">") +
                      picture + QStringLiteral("</div>");
    }

    // Meta line
    QString readingTime;
    const QString minutes = topic.ReadingMinutes();
    // A reading time of "0" leaves the text empty, which further down means that none is shown.
    if (minutes != QLatin1String("0"))
        readingTime = ReplaceFirst(topic._LC(QStringLiteral("Reading time")), QStringLiteral("%d"),
                                   HTMLEscapeText(minutes, QString()));
    QString meta;
    // A reading time opens this block even if the group does not show it; that is decided below.
    // The line can therefore end up empty, and the paragraph is written only when it is not.
    if (group.UseDate() || group.UseAuthor() || keywordFilter || !readingTime.isEmpty()) {
        QString line;
        // Called while the next entry is being built, so it sees what the line holds at that
        // moment. Whichever entry comes first gets no bar: the author stands alone without a date
        // and follows a bar with one.
        const auto separator = [&] {
            return line.isEmpty() ? QString() : QStringLiteral("&nbsp;| ");
        };
        if (group.UseDate()) {
            QString date;
            try {
                date = site.FormatLocDate(topic.Date(), topic.DateFormat(), QString());
            } catch (const std::runtime_error &) {
                // A stored date that does not exist shows no date.
            }
            if (!date.isEmpty())
                line += QStringLiteral("<span>") + HTMLEscapeText(date, QString()) +
                        QStringLiteral("</span>");
        }
        const QString author = topic.AuthorName();
        if (group.UseAuthor() && !author.isEmpty())
            line += QStringLiteral("<span>") + separator() + HTMLEscapeText(author, QString()) +
                    QStringLiteral("</span>");
        if (group.UseReadingTime() && !readingTime.isEmpty())
            line +=
                QStringLiteral("<span>") + separator() + readingTime + QStringLiteral("</span>");
        if (keywordFilter) {
            const QString style = HTMLEscapeAttr(group.KeywordColor());
            // Start tag shared by all the keyword labels. A click passes the label's own text to
            // changeTagF, while the extra label in front of them passes "-".
            const QString label =
                SealHandlers(gen, QStringLiteral("<span class=\"label ") + style +
                                      QStringLiteral("\" style=\"cursor:pointer;margin-right:2px\" "
                                                     "onclick=\"changeTagF($(this).text())\">"));
            if (!line.isEmpty())
                line += QStringLiteral("<br>");
            // The keywords are escaped before each comma is replaced by an end tag and a new
            // label; the other way round the labels' own markup would be escaped. "red,blue" thus
            // becomes two labels, one for each word.
            line += SealHandlers(gen, QStringLiteral("<span class=\"label lbl-alltags ") + style +
                                          QStringLiteral("\" style=\"cursor:pointer;margin-right:"
                                                         "4px\" onclick=\"changeTagF('-')\"><b>&lt;"
                                                         "</b></span>")) +
                    label +
                    HTMLEscapeText(keywords, QString())
                        .replace(u',', QStringLiteral("</span>") + label) +
                    QStringLiteral("</span>");
        }
        if (!line.isEmpty())
            meta = QStringLiteral("<p class=\"inline-blocks") +
                   (centred ? QStringLiteral(" txt-center") : QString()) +
                   QStringLiteral("\" style=\"font-size:85%;margin-bottom:8px\">") + line +
                   QStringLiteral("</p>");
    }
    // Wrapped only when there is a link, so that a card without one gets no empty paragraph.
    if (!link.isEmpty())
        link = QStringLiteral("<p style=\"margin-top:6px;\" class=\"ta-") +
               HTMLEscapeAttr(group.GroupLinkAlign()) + QStringLiteral("\">") + link +
               QStringLiteral("</p>");

    // Layouts 0 and 1 show neither text nor link. Layouts 2 to 4 begin with the picture, 5 to 7
    // with the title and meta line. An empty part adds nothing, so most cases need no test for it.
    switch (ACompactLayout) {
    case 0:
        // With a picture this layout leaves the title out; the title appears only when there is no
        // picture to show.
        if (!picture.isEmpty())
            html +=
                picture + (meta.isEmpty() ? QString()
                                          : QStringLiteral("<div style=\"text-align:center\">") +
                                                meta + QStringLiteral("</div>"));
        else
            html += title + meta;
        break;
    case 1:
        html += QStringLiteral("<div style=\"text-align:center\">") + picture + title + meta +
                QStringLiteral("</div>");
        break;
    case 2:
    case 3:
    case 4:
        html += picture + title + meta + text + link;
        break;
    case 5:
    case 6:
    case 7:
        html += title + meta + picture + text + link;
        break;
    default:
        // Any other number follows the order of layouts 5 to 7 but leaves out the link.
        html += title + meta + picture + text;
        break;
    }
    return html + (calendar ? QStringLiteral("</div>") : QStringLiteral("</article>"));
}

// A topic without a parent site gives an empty text, as there is nothing to generate for. The
// scope object has to outlive the call that uses its generator. The leading "::" is needed because
// the bare name would find this member function itself.
QString TQxTopic::GeneratePortalBrick(int ACompactLayout, int nCols, TQxTopic *ATopicGroup)
{
    if (!FParentSite)
        return QString();
    TQxGenerationScope gen(*FParentSite);
    return ::GeneratePortalBrick(*gen, *this, ACompactLayout, nCols, ATopicGroup);
}
