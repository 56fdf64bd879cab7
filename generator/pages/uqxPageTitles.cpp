/*
 * Builds the heading of a page and the plain document title of special pages. For a topic,
 * GenerateTopicH1 settles the title text, makes it editable on design pages and, when the topic
 * uses a local menu, hands the heading to localMenuBar, which sets it in a bar with links to the
 * first enabled item's paragraphs. Special pages take their text from the site. The members of
 * TQxTopic and TQxSite at the end open a generation scope of their own and call the same free
 * functions.
 */
#include "generator/pages/uqxPageTitles.h"

#include "SharedUni/sNKCSSValues.h"
#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKXML.h"
#include "generator/pages/uqxPageAssembly.h"
#include "generator/paragraphs/uqxDesignMarkup.h"
#include "generator/paragraphs/uqxPageHtml.h"
#include "generator/paragraphs/uqxParagraphText.h"
#include "generator/uqxGenerator.h"
#include "locale/uqxTranslate.h"
#include "model/uqxElementRows.h"
#include "model/uqxPageRef.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "theme/uqxTheme.h"

namespace {

// An empty title that must stay editable in place.
const QString kEmptyTitle = QStringLiteral("<!---->");
// The local menu bar's background unless the topic says otherwise.
const QString kHalfBlack = QStringLiteral("hsla(0,0%,0%,0.5)");

// A page that opens with a full-height paragraph under a local menu bar, without frame and
// navigation.
bool fullHeightFirstParagraph(TQxTopic &topic)
{
    // These conditions are tested before any paragraph is read. A topic without items or
    // paragraphs counts as not full height.
    if (!topic.NoFrame() || !topic.NoNavStruct() || topic.GetType() != QLatin1String("page"))
        return false;
    const TXMLTags items = topic.Item_GetAllItems();
    const TXMLTags paragraphs =
        items.isEmpty() ? TXMLTags() : TQxTopic::Item_ReadBrickVals(items.first());
    return !paragraphs.isEmpty() &&
           QxSettings::Get(topic, paragraphs.first(), QxElementRows::kRowFrame_FullHeight);
}

// A text as a single-quoted string literal of a "javascript:" address inside a double-quoted
// attribute: the browser decodes "%" escapes of such an address before it runs it, so "%" is
// written as a script escape too.
QString literalInScriptAddress(const QString &text)
{
    QString literal = ScriptStringLiteral(text);
    literal.replace(u'%', QLatin1String("\\u0025"));
    // The literal's own quotes are its only apostrophes: they may stand in the attribute.
    return HTMLEscapeAttr(literal).replace(QLatin1String("&apos;"), QLatin1String("'"));
}

// The entries of the local menu: the paragraphs of the first enabled item that are in it, from
// the second on (the first opens the page under the bar).
QString localMenuItems(TQxTopic &topic)
{
    const TXMLTags items = topic.Item_GetEnabledItems();
    if (items.isEmpty())
        return QString();
    const TXMLTags paragraphs = topic.Item_GetBrickVals(items.first());
    QString entries;
    for (qsizetype i = 1; i < paragraphs.size(); ++i) {
        const TXMLTag *paragraph = paragraphs.at(i);
        if (!topic.BrickVal_IsInMenu(paragraph, true))
            continue;
        QString name = topic.BrickVal_GetMenuName(paragraph);
        // The number is the place among all of the item's paragraphs, not among the menu entries:
        // the third paragraph of a topic named News becomes "News.3" even when the second is not
        // in the menu.
        if (name.isEmpty())
            name = topic.TopicName() + u'.' + QString::number(i + 1);
        entries += QStringLiteral("<li><a href=\"javascript:gotoPId(") +
                   literalInScriptAddress(topic.BrickVal_GetAnchorName(paragraph, true)) +
                   QStringLiteral(")\">") + HTMLEscapeText(name, QString()) +
                   QStringLiteral("</a></li>");
    }
    return entries;
}

// The bar of a page without frame and navigation that shows its local menu, holding heading.
// A design toolbar as an item of the list it edits, which holds only items; the design page's
// script finds it there among the list's children.
QString ToolbarAsListItem(const QString &toolbar)
{
    static const QString open = QStringLiteral("<div ");
    static const QString close = QStringLiteral("</div>");
    // Only the outer tag's name changes; attributes and content stay. Text that lacks the expected
    // start or end, empty text included, comes back unchanged.
    if (!toolbar.startsWith(open) || !toolbar.endsWith(close))
        return toolbar;
    return QStringLiteral("<li ") +
           toolbar.mid(open.size(), toolbar.size() - open.size() - close.size()) +
           QStringLiteral("</li>");
}

// Turns the topic's settings into class names and inline styles, then puts heading and menu into
// one element. Each class starts with a space because it is appended to "local-topbar".
QString localMenuBar(TQxGenerator &gen, TQxTopic &topic, const QString &heading,
                     bool fullHeightFirst)
{
    const TXMLTag *data = topic.FXMLData;
    QString classes;
    const QString align = QxSettings::Get(topic, TQxTopic::kRowLocalMenuAlign);
    if (align != QLatin1String("center")) {
        // In a right-to-left language the sides swap: "left" gives " lt-right", and a value other
        // than "left" gives " lt-left". Centred bars need no class.
        const QString side = gen.IsRTL() ? (align == QLatin1String("left") ? QStringLiteral("right")
                                                                           : QStringLiteral("left"))
                                         : align;
        classes += QStringLiteral(" lt-") + HTMLEscapeAttr(side);
    }
    if (QxSettings::Get(topic, TQxTopic::kRowLocalMenuBlackText))
        classes += QStringLiteral(" lt-black");
    if (QxSettings::Get(topic, TQxTopic::kRowLocalMenuShadow))
        classes += QStringLiteral(" lt-shadow");
    if (!fullHeightFirst)
        classes += QStringLiteral(" lt-smallmenu");

    QString styles;
    // Fixed wins over the other case. A bar that is not fixed and stands over a full-height first
    // paragraph gets no inline position, which leaves that to the style sheet.
    if (QxSettings::Get(topic, TQxTopic::kRowLocalMenuFixed))
        styles = QStringLiteral("position:fixed;");
    else if (!fullHeightFirst)
        styles = QStringLiteral("position:relative;");
    const QString background = QxSettings::Get(data, TQxTopic::kRowLocalMenuBkgColor);
    // Three cases need telling apart: a colour never stored gives the half-transparent black, one
    // stored as empty means no background, and a stored value is used with the half-transparent
    // black as its fallback. Testing for empty text alone would merge the first two.
    if (!QxSettings::IsStored(data, TQxTopic::kRowLocalMenuBkgColor))
        styles += QStringLiteral("background:") + kHalfBlack + u';';
    else if (background.isEmpty())
        styles += QStringLiteral("background:none;");
    else
        styles += QStringLiteral("background:") + CssValueOrDefault(background, kHalfBlack) + u';';

    const QString entries = localMenuItems(topic);
    QString menu;
    // Without entries the bar still appears with its heading, but has neither list nor burger
    // button.
    if (entries.isEmpty()) {
        classes += QStringLiteral(" no-label-burger");
    } else {
        // The label's "for" must equal the checkbox's id: a click on the label then toggles the
        // checkbox without any script. On design pages the toolbar becomes the list's first item.
        menu = QStringLiteral("<input type=\"checkbox\" id=\"menu-toggle\"><label "
                              "for=\"menu-toggle\" class=\"label-burger\"><span></span><span>"
                              "</span><span></span></label><ul id=\"menu\"") +
               (gen.Design()
                    ? QStringLiteral(" style=\"position:relative\">") +
                          ToolbarAsListItem(GetDesignToolbar(gen, QStringLiteral("localmenu")))
                    : QStringLiteral(">")) +
               entries + QStringLiteral("</ul>");
    }
    // AddStyleAdditions adds the local menu's style sheet when it finds the text
    // class="local-topbar with a space before it, so the class must stay first in its attribute.
    return QStringLiteral("<div ") +
           (gen.Design() ? QStringLiteral("id=\"local-topbar\" ") : QString()) +
           QStringLiteral("class=\"local-topbar") + classes + QStringLiteral("\" style=\"") +
           HTMLEscapeAttr(styles) + QStringLiteral("\">") + heading + menu +
           QStringLiteral("</div>");
}

} // namespace

QString GenerateTopicH1(TQxGenerator &gen, TQxTopic &topic)
{
    const QString type = topic.GetType();
    const bool design = gen.Design();
    const bool fullHeightFirst = fullHeightFirstParagraph(topic);
    QString title = topic.TopicTitle();
    // A full-height opening without a local menu shows no title, on design pages too, so this test
    // comes before the placeholder. Elsewhere an empty title gets the placeholder on catalogues
    // and design pages and otherwise yields no heading.
    if (fullHeightFirst && !topic.UseLocalMenu())
        title.clear();
    else if (title.isEmpty() && (type == QLatin1String("catalogue") || design))
        title = kEmptyTitle;

    QString heading;
    if (!title.isEmpty()) {
        if (!design)
            HtmlToPageHtml(gen, title);
        QString align;
        // Albums and calendars are centred whatever the topic's alignment setting says; other
        // kinds use the setting, and an empty result leaves the style attribute out.
        if (type == QLatin1String("album") || type == QLatin1String("calendar"))
            align = QStringLiteral("center");
        else
            align = CssValueOrDefault(QxSettings::Get(topic, TQxTopic::kRowTitleAlign), QString(),
                                      TCSSValueKind::Keyword);
        // The heading and its toolbar receive the same id, which is how the toolbar is tied to
        // this heading.
        const QString id = topic.GetTopicUID() + QStringLiteral("-title");
        heading = QStringLiteral("<h1") +
                  (design ? QStringLiteral(" id=\"") + HTMLEscapeAttr(id) + u'"' : QString()) +
                  MakeCEAttr(gen, topic.FXMLData->FindTag(QStringLiteral("general")),
                             QStringLiteral("title")) +
                  (align.isEmpty()
                       ? QString()
                       : QStringLiteral(" style=\"text-align:") + HTMLEscapeAttr(align) + u'"') +
                  u'>' + title + QStringLiteral("</h1>");
        if (design)
            heading = QStringLiteral("<div class=\"lve-editable\">") + heading +
                      GetDesignToolbar(gen, QStringLiteral("general"), id) +
                      QStringLiteral("</div>");
    }
    // The bar is returned even when the heading is empty, since the menu may still have entries.
    if (topic.UseLocalMenu())
        return localMenuBar(gen, topic, heading, fullHeightFirst);
    return heading;
}

QString GenerateH1(TQxGenerator &gen, const TQxPageRef &page)
{
    if (TQxTopic *topic = page.Topic())
        return GenerateTopicH1(gen, *topic);
    // The theme check applies to special pages only; a topic has returned its heading by now.
    if (!FullWidthTitles(gen))
        return QString();
    switch (page.SpecialPage()) {
    case 1:
        return GetCheckoutH1(gen);
    case 2:
    case 3:
        return GetSearchH1(gen);
    case 5:
        return GetTosH1(gen);
    default:
        return QString();
    }
}

QString GetTosH1(TQxGenerator &gen)
{
    TQxSite &site = gen.Site();
    // The design page's heading must name the element its edits go to.
    TXMLTag *tos = site.FXMLData->FindTag(QStringLiteral("site.tos"), gen.Design());
    QString title = site.ReadLocStringISO639Ext(gen.LangExt(), tos, QStringLiteral("title"),
                                                _("Terms of Service"));
    const QString attrs = MakeCEAttr(gen, tos, QStringLiteral("title"));
    // Outside design pages an empty title means no heading at all. A design page writes the
    // placeholder instead, so that there is still an element to edit.
    if (!gen.Design()) {
        if (title.isEmpty())
            return QString();
        HtmlToPageHtml(gen, title);
        return QStringLiteral("<h1") + attrs + u'>' + title + QStringLiteral("</h1>");
    }
    if (title.isEmpty())
        title = kEmptyTitle;
    // A new id each time, so that the editor never finds an old copy of the heading.
    const QString id = gen.RandomText(10);
    return QStringLiteral("<div class=\"lve-editable\"><h1 id=\"") + id + u'"' + attrs + u'>' +
           title + QStringLiteral("</h1>") + GetDesignToolbar(gen, QStringLiteral("general"), id) +
           QStringLiteral("</div>");
}

QString GetSearchH1(TQxGenerator &gen)
{
    // This text is escaped as plain text, unlike topic and terms titles, which may carry markup
    // and go through HtmlToPageHtml.
    const QString text = gen.Site()._LC(QStringLiteral("Search engine button text"));
    return text.isEmpty()
               ? QString()
               : QStringLiteral("<h1>") + HTMLEscapeText(text, QString()) + QStringLiteral("</h1>");
}

QString GetCheckoutH1(TQxGenerator &gen)
{
    const QString text = gen.Site()._LC(QStringLiteral("Order page title"));
    return text.isEmpty() ? QString()
                          : QStringLiteral("<h1 style=\"text-align:center\">") +
                                HTMLEscapeText(text, QString()) + QStringLiteral("</h1>");
}

QString SpecialPageTitle(TQxGenerator &gen, int special)
{
    TQxSite &site = gen.Site();
    QString title;
    switch (special) {
    case 1:
        title = site._LC(QStringLiteral("Order page title"));
        break;
    case 2:
    case 3:
        title = site._LC(QStringLiteral("Search engine button text"));
        break;
    case 5: {
        // False here, whatever the mode: the title is only read, so no element is needed for edits
        // to go to.
        TXMLTag *tos = site.FXMLData->FindTag(QStringLiteral("site.tos"), false);
        // The stored heading may carry markup; the document title is its text.
        title = HTMLToText(site.ReadLocStringISO639Ext(gen.LangExt(), tos, QStringLiteral("title"),
                                                       _("Terms of Service")));
        break;
    }
    case 6:
        title = site._LC(QStringLiteral("Customer account button"));
        break;
    default:
        break;
    }
    // Trims the text and reduces each run of white space to one space, so a title broken over two
    // lines ends up on one. A title of white space alone becomes empty and gives way to the site's
    // name.
    title = title.simplified();
    return title.isEmpty() ? site.Name().simplified() : title;
}

QString TQxTopic::GenerateH1()
{
    // The generation scope is built on the site, so a topic without one has no heading to offer.
    if (!FParentSite)
        return QString();
    TQxGenerationScope gen(*FParentSite);
    return GenerateTopicH1(*gen, *this);
}

QString TQxSite::GetTosH1()
{
    TQxGenerationScope gen(*this);
    // The leading "::" is required: inside the class the plain name finds this member, which takes
    // no argument and hides the free function. The two members below need it for the same reason.
    return ::GetTosH1(*gen);
}

QString TQxSite::GetSearchH1()
{
    TQxGenerationScope gen(*this);
    return ::GetSearchH1(*gen);
}

QString TQxSite::GetCheckoutH1()
{
    TQxGenerationScope gen(*this);
    return ::GetCheckoutH1(*gen);
}
