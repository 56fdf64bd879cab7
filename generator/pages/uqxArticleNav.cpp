// The navigation bar between the pages of an article: a drop-down list, previous and next
// buttons, or a table of contents.
#include "generator/pages/uqxArticleNav.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKUtilsText.h"
#include "generator/paragraphs/uqxDesignMarkup.h"
#include "generator/uqxDesignKey.h"
#include "generator/uqxGenerator.h"
#include "model/uqxPageRef.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"

#include <QStringList>

// What one bar works from: the generation, the group's pages and the page it is shown on.
struct TArticleNav
{
    TQxGenerator &Gen;
    TQxSite &Site;
    // The uids of the group's pages in topic-list order, the current page among them.
    QStringList Pages;
    QString CurrentUID;
};

// Stored names and labels as element text; a line break of the name is a blank in the bar.
static QString Text(const QString &stored)
{
    return HTMLEscapeText(stored, QStringLiteral(" "));
}

// The page name of a topic as an address of its own. An external topic's name closes the href
// itself to open a new tab, and holds an address the author typed: the bar keeps the address
// alone, and only when it leads to a web or mail page ("#" otherwise), since the drop-down list
// navigates to it from a script.
static QString TopicAddress(TQxGenerator &gen, TQxTopic &topic)
{
    static const QString newTab = QStringLiteral("\" target=\"_blank");
    QString address = gen.PageFN(TQxPageRef(&topic));
    if (address.endsWith(newTab))
        address.chop(newTab.size());
    if (topic.GetType() == QLatin1String("external")) {
        address = SafeLinkTarget(address);
        if (address.isEmpty())
            address = QStringLiteral("#");
    }
    return address;
}

// The address of the n-th page of the group (from 1); "#" outside the list. Design pages link by
// uid reference, which the design view follows itself.
static QString PageAddress(TArticleNav &nav, qsizetype n)
{
    if (n < 1 || n > nav.Pages.size())
        return QStringLiteral("#");
    const QString &uid = nav.Pages.at(n - 1);
    if (nav.Gen.Design())
        return QStringLiteral("TOPIC_UID_") + uid;
    TQxTopic *topic = nav.Site.GetTopicFromUID(uid);
    return topic ? TopicAddress(nav.Gen, *topic) : QStringLiteral("#");
}

// The value of a drop-down entry: the uid on design pages (the follow-link command takes it),
// else the page's address.
static QString OptionValue(TArticleNav &nav, TQxTopic &topic)
{
    return nav.Gen.Design() ? topic.GetTopicUID() : TopicAddress(nav.Gen, topic);
}

// The position of the current page in the list, from 1; 0 when it is not there.
static qsizetype CurrentIndex(const TArticleNav &nav)
{
    return nav.Pages.indexOf(nav.CurrentUID) + 1;
}

// The previous and next links above the table of contents: one link takes its own side, two
// float apart and the line after them clears both.
static QString PrevNextList(const QString &prev, const QString &next)
{
    if (prev.isEmpty() && next.isEmpty())
        return {};
    const QString open = QStringLiteral("<ul class=\"mpnav-prevnext-btns\">");
    if (next.isEmpty())
        return open + QStringLiteral("<li class=\"ta-left\">") + prev +
               QStringLiteral("</li></ul>");
    if (prev.isEmpty())
        return open + QStringLiteral("<li class=\"ta-right\">") + next +
               QStringLiteral("</li></ul>");
    return open + QStringLiteral("<li class=\"float-l\">") + prev +
           QStringLiteral("</li><li class=\"float-r\">") + next +
           QStringLiteral("</li></ul><br style=\"clear:both;\">");
}

static QString Attr(const QString &value)
{
    return HTMLEscapeAttr(value);
}

static QString PrevNextBar(TArticleNav &nav, const QString &id)
{
    const qsizetype c = CurrentIndex(nav);
    const qsizetype count = nav.Pages.size();
    if (c < 1 || count < 2)
        return {};
    TQxGenerator &gen = nav.Gen;
    const bool design = gen.Design();
    // The placeholders are put into the escaped message, so that the message's own text can
    // never make markup of the numbers or the numbers of markup.
    QString label = Text(nav.Site._LC(QStringLiteral("Article: page index label")));
    label = ReplaceFirst(label, QStringLiteral("{N}"), QString::number(c), Qt::CaseInsensitive);
    label =
        ReplaceFirst(label, QStringLiteral("{MAX}"), QString::number(count), Qt::CaseInsensitive);

    QString html = QStringLiteral("<!--NOPDF--><div id=\"") + id +
                   QStringLiteral("\"><table style=\"width:100%\"><tr><td class=\"ta-left\">"
                                  "<a href=\"") +
                   Attr(PageAddress(nav, c - 1)) + QStringLiteral("\" class=\"btn") +
                   (c == 1 ? QStringLiteral(" disabled\"") : QStringLiteral("\" rel=\"prev\"")) +
                   u'>' + Text(nav.Site._LC(QStringLiteral("Album: previous picture icon title"))) +
                   QStringLiteral("</a></td><td style=\"width:100%\" "
                                  "class=\"ta-center hidden-phone\">");
    if (design)
        html += QStringLiteral("<div class=\"lve-editable\">") +
                GetDesignToolbar(gen, QStringLiteral("multipagenavbar")) + label +
                QStringLiteral("</div>");
    else
        html += label;
    html += QStringLiteral("</td><td class=\"ta-right\"><a href=\"") +
            Attr(PageAddress(nav, c + 1)) + QStringLiteral("\" class=\"btn") +
            (c == count ? QStringLiteral(" disabled\"") : QStringLiteral("\" rel=\"next\"")) +
            u'>' + Text(nav.Site._LC(QStringLiteral("Album: next picture icon title"))) +
            QStringLiteral("</a></td></tr></table></div><!--/NOPDF-->");
    return html;
}

static QString SummaryBar(TArticleNav &nav, const QString &id, const QString &label)
{
    TQxGenerator &gen = nav.Gen;
    const bool rtl = gen.IsRTL();
    const qsizetype count = nav.Pages.size();
    QString entries;
    QString prev;
    QString next;
    for (qsizetype i = 0; i < count; ++i) {
        const QString &uid = nav.Pages.at(i);
        TQxTopic *page = nav.Site.GetTopicFromUID(uid);
        if (!page)
            continue;
        if (uid != nav.CurrentUID) {
            entries += QStringLiteral("<li><a href=\"") + Attr(PageAddress(nav, i + 1)) +
                       QStringLiteral("\">") + Text(page->TopicName()) +
                       QStringLiteral("</a></li>");
            continue;
        }
        entries += QStringLiteral("<li>") + Text(page->TopicName()) + QStringLiteral("</li>");
        if (i > 0)
            if (TQxTopic *before = nav.Site.GetTopicFromUID(nav.Pages.at(i - 1)))
                prev = QStringLiteral("<a rel=\"prev\" href=\"") + Attr(PageAddress(nav, i)) +
                       QStringLiteral("\">") +
                       (rtl ? QStringLiteral(u"\u2192 ") : QStringLiteral(u"\u2190 ")) +
                       Text(before->TopicName()) + QStringLiteral("</a>");
        if (i + 1 < count)
            if (TQxTopic *after = nav.Site.GetTopicFromUID(nav.Pages.at(i + 1)))
                next = QStringLiteral("<a rel=\"next\" href=\"") + Attr(PageAddress(nav, i + 2)) +
                       QStringLiteral("\">") + Text(after->TopicName()) + u' ' +
                       (rtl ? QStringLiteral(u"\u2190") : QStringLiteral(u"\u2192")) +
                       QStringLiteral("</a>");
    }

    TCustomIniFile &settings = ProgramServices().Settings();
    const int columnPages =
        settings.ReadInteger(QStringLiteral("General"), QStringLiteral("ArticleColumnPages"), 8);
    const bool ordered =
        settings.ReadBool(QStringLiteral("General"), QStringLiteral("ArticleOrderedToc"), true);
    const QString columns =
        columnPages >= 1 && count >= columnPages ? QStringLiteral(" colcount2") : QString();

    QString html = QStringLiteral("<!--NOPDF--><div id=\"") + id + u'"';
    if (gen.Design())
        html += QStringLiteral(" class=\"qx-para lve-editable\">") +
                GetDesignToolbar(gen, QStringLiteral("multipagenavbar"));
    else
        html += QStringLiteral(" class=\"qx-para\">");
    html += PrevNextList(prev, next);
    if (!label.isEmpty())
        html += QStringLiteral("<h5>") + Text(label) + QStringLiteral("</h5>");
    html += (ordered ? QStringLiteral("<ol ") : QStringLiteral("<ul ")) +
            QStringLiteral("class=\"toc-article") + columns + QStringLiteral("\">") + entries +
            (ordered ? QStringLiteral("</ol>") : QStringLiteral("</ul>")) +
            QStringLiteral("</div><!--/NOPDF-->");
    return html;
}

static QString DropDownBar(TArticleNav &nav, const QString &id, const QString &label)
{
    TQxGenerator &gen = nav.Gen;
    const bool design = gen.Design();
    const QString toolbar =
        design ? GetDesignToolbar(gen, QStringLiteral("multipagenavbar")) : QString();

    QString html = QStringLiteral("<!--NOPDF--><div id=\"") + id +
                   QStringLiteral("\"><form class=\"form-horizontal");
    if (design && label.isEmpty())
        html += QStringLiteral(" lve-editable\">") + toolbar;
    else
        html += QStringLiteral("\">");
    if (!label.isEmpty())
        html += QStringLiteral("<div class=\"control-group\"><label class=\"control-label") +
                (design ? QStringLiteral(" lve-editable") : QString()) +
                QStringLiteral("\" for=\"mpnav-combo\">") + toolbar + Text(label) +
                QStringLiteral("</label><div class=\"controls") +
                (design ? QStringLiteral(" lve-editable\">") + toolbar : QStringLiteral("\">"));
    // The handler is fixed text: the entry's value reaches the command as a script value, never
    // as script text.
    html += SealHandlers(
        nav.Gen,
        QStringLiteral("<select name=\"mpnav-combo\" id=\"mpnav-combo\" "
                       "class=\"input-block-level\" onchange=\"") +
            (design ? QStringLiteral("appmsg('ckeditorcmd:followlink=TOPIC_UID_'+this.value)")
                    : QStringLiteral("document.location=this.value")) +
            QStringLiteral("\">"));
    for (const QString &uid : std::as_const(nav.Pages)) {
        TQxTopic *page = nav.Site.GetTopicFromUID(uid);
        // The author still reaches a page under construction from the design view.
        if (!page || (!design && page->UnderConstruction()))
            continue;
        html += QStringLiteral("<option id=\"mpnav-") + Attr(uid) +
                QStringLiteral("-title\" value=\"") + Attr(OptionValue(nav, *page)) + u'"' +
                (uid == nav.CurrentUID ? QStringLiteral(" selected") : QString()) + u'>' +
                Text(page->TopicName()) + QStringLiteral("</option>");
    }
    html += QStringLiteral("</select>") +
            (label.isEmpty() ? QString() : QStringLiteral("</div></div>")) +
            QStringLiteral("</form></div><!--/NOPDF-->");
    return html;
}

QString GetTopicMultipageNavigationBar(TQxGenerator &gen, TQxTopic &topic, bool bTop)
{
    TQxSite &site = gen.Site();
    TQxTopic *group = topic.GetParentTopic();
    if (!group || group->GetType() != QLatin1String("group") ||
        group->TopicGroupType() == QLatin1String("portal"))
        return {};
    const QString form = bTop ? group->ArticleNavTypeTop() : group->ArticleNavTypeBottom();
    if (form == QLatin1String("none"))
        return {};

    TArticleNav nav{gen, site, {}, topic.GetTopicUID()};
    const QString groupUID = topic.ParentTopicUID();
    if (site.FTopicList)
        for (const TQxTopic *page : site.FTopicList->Topics())
            if (page->ParentTopicUID() == groupUID)
                nav.Pages.append(page->GetTopicUID());
    if (nav.Pages.isEmpty())
        return {};

    const QString id = bTop ? QStringLiteral("mpnav-top") : QStringLiteral("mpnav-bottom");
    if (form == QLatin1String("prevnext"))
        return PrevNextBar(nav, id);
    const QString label = group->ArticleNavLabel();
    if (form == QLatin1String("summary"))
        return SummaryBar(nav, id, label);
    return DropDownBar(nav, id, label);
}

QString TQxTopic::GetTopicMultipageNavigationBar(bool bTop)
{
    if (!FParentSite)
        return QString();
    TQxGenerationScope gen(*FParentSite);
    return ::GetTopicMultipageNavigationBar(*gen, *this, bTop);
}
