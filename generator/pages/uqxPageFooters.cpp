// The fat and small footers of the page frame.
#include "generator/pages/uqxPageFooters.h"

#include "SharedUni/sNKXML.h"
#include "generator/pages/uqxPageRun.h"
#include "generator/pages/uqxPageWidgets.h"
#include "generator/paragraphs/uqxDesignMarkup.h"
#include "generator/uqxGenerator.h"
#include "model/uqxElementRows.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxWiki.h"

#include <algorithm>

// A damaged section count must not have a page build make sections without end; no footer the
// editor lays out comes near it.
static constexpr int kMaxSections = 100;

static int SectionCount(const TXMLTag *sections, int defValue)
{
    const int count = QxSettings::GetOr(sections, QxElementRows::kRowFooterSection_Count, defValue);
    return std::min(count, kMaxSections);
}

// Section n of a footer. Design pages make a missing one, so that its text has an element the
// page can send edits back to; other pages only read.
static TXMLTag *Section(TQxGenerator &gen, TXMLTag *sections, int n)
{
    const QString name = QStringLiteral("section") + QString::number(n);
    if (!sections)
        return nullptr;
    return gen.Design() ? sections->FindTag(name, true) : sections->FindTag(name);
}

static TXMLTag *Sections(TQxGenerator &gen, const QString &footer)
{
    const QString path = QStringLiteral("site.themedata.") + footer + QStringLiteral(".sections");
    TXMLTag *document = gen.Site().FXMLData.get();
    if (!document)
        return nullptr;
    return gen.Design() ? document->FindTag(path, true) : document->FindTag(path);
}

// The section's text in the language being generated.
static QString SectionText(TQxGenerator &gen, const TXMLTag *section, const QString &defValue)
{
    return gen.Site().ReadLocStringISO639Ext(gen.LangExt(), section, QStringLiteral("text"),
                                             defValue);
}

// The section's text as the page shows it: outside design pages as page HTML, and in every mode
// with the signs its symbol notation stands for ("Copyright ((c))" of the default text, and
// what older sites stored so), so that the design page shows what the visitor will see.
static void ToShownText(TQxGenerator &gen, QString &text)
{
    if (!gen.Design())
        gen.Html2PPHtml(text);
    WikiSymbolsToHtml(text);
}

QString GetFatFooterHtml(TQxGenerator &gen)
{
    const bool design = gen.Design();
    TXMLTag *sections = Sections(gen, QStringLiteral("footer_fat"));
    const int count = SectionCount(sections, 3);
    QString html = QStringLiteral("<div class=\"row-fluid\">");
    int rowWidth = 0;
    for (int n = 1; n <= count; ++n) {
        TXMLTag *section = Section(gen, sections, n);
        QString text = SectionText(gen, section, QString());
        if (design && text.isEmpty())
            text = QStringLiteral("<!---->");
        // An empty section takes no room in the grid of a published page.
        if (text.isEmpty())
            continue;
        ToShownText(gen, text);
        const int width = QxSettings::Get(section, QxElementRows::kRowFooterSection_Width);
        rowWidth += width;
        if (rowWidth > 12) {
            html += QStringLiteral("</div><div class=\"row-fluid\">");
            rowWidth = width;
        }
        const QString W = QString::number(width);
        const QString id = QStringLiteral("footerfat_s") + QString::number(n);
        if (design)
            html += QStringLiteral("<div class=\"lve-editable span") + W +
                    QStringLiteral("\"><div ") + MakeCEAttr(gen, section, QStringLiteral("text")) +
                    QStringLiteral(" id=\"") + id + QStringLiteral("\" class=\"qx-para\">") + text +
                    QStringLiteral("</div>") +
                    GetDesignToolbar(gen, QStringLiteral("general"), id) + QStringLiteral("</div>");
        else
            html += QStringLiteral("<div  id=\"") + id + QStringLiteral("\" class=\"span") + W +
                    QStringLiteral(" qx-para\">") + text + QStringLiteral("</div>");
    }
    return html + QStringLiteral("</div>");
}

// The older footer's text of a small-footer section's place, its default text. Its copyright
// line is of the generation's year, so that pages made under one clock compare.
static QString OldFooterText(TQxGenerator &gen, int i, int count)
{
    TQxSite &site = gen.Site();
    if (i == 1)
        return site.GetOldLFooterText(QStringLiteral("left"), gen.Now().date().year());
    if (i == 3 || (i == 2 && count == 2))
        return site.GetOldRFooterText(QStringLiteral("right"));
    return site.GetOldCFooterText(QString());
}

QString GetSmallFooterHtml(TQxGenerator &gen)
{
    const bool design = gen.Design();
    TXMLTag *sections = Sections(gen, QStringLiteral("footer_small"));
    const int count = SectionCount(sections, 2);
    if (count <= 0)
        return {};
    const QString K = QStringLiteral("span") + QString::number(12 / count) + u' ';
    QString html;
    for (int i = 1; i <= count; ++i) {
        TXMLTag *section = Section(gen, sections, i);
        QString text = SectionText(gen, section, OldFooterText(gen, i, count));
        if (!text.isEmpty())
            ToShownText(gen, text);
        if (design && text.isEmpty())
            text = QStringLiteral("<!---->");
        const QString id = QStringLiteral("foot-sec") + QString::number(i);
        if (design)
            html += QStringLiteral("<div class=\"lve-editable ") + K +
                    QStringLiteral("\"><div id=\"") + id + QStringLiteral("\" ") +
                    MakeCEAttr(gen, section, QStringLiteral("text")) + u'>' + text +
                    QStringLiteral("</div>") +
                    GetDesignToolbar(gen, QStringLiteral("general"), id) + QStringLiteral("</div>");
        else
            html += QStringLiteral("<div id=\"") + id + QStringLiteral("\" class=\"") + K +
                    QStringLiteral("\">") + text + QStringLiteral("</div>");
    }
    return html;
}

QString FatFooter(TQxPageRun &run)
{
    return GetFatFooterHtml(run.Gen);
}

QString SmallFooter(TQxPageRun &run)
{
    return GetSmallFooterHtml(run.Gen);
}
