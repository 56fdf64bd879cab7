/*
 * Writes a stored grid of rich-text cells as an HTML table, in one of two shapes. The settings are
 * read from the paragraph's object first, then either the plain table is built and returned early,
 * or the responsive one follows with a title attribute on each cell. Both shapes fetch their texts
 * through one small writer object, which knows whether the page is published, shown in design or
 * being edited. In editing it also wraps each block in an editable element with a toolbar. Reading
 * and editing use the same path below the table element, so an edit lands where the text came
 * from.
 */
#include "generator/paragraphs/uqxParaTable.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKUtilsNames.h"
#include "SharedUni/sNKXML.h"
#include "generator/paragraphs/uqxDesignMarkup.h"
#include "generator/paragraphs/uqxPageHtml.h"
#include "generator/uqxGenerator.h"
#include "model/uqxElementRows.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

using namespace QxElementRows;
using QxSettings::Get;

namespace {

// What every block of one table needs to be written.
struct TTableWriter
{
    // The references and the pointer are borrowed for one call of BrickVal_GenerateTable; the
    // writer owns nothing. The fields are filled by position, so their order must match the
    // initializer there.
    TQxGenerator &gen;
    TQxSite &site;
    // The element that the text paths are relative to, not the paragraph's object that the
    // settings are read from.
    TXMLTag *table;
    // Design without editing is a case of its own: plain cells then keep their ids but get no
    // editable block.
    bool design;
    bool editing;

    // A stored rich text as the page shows it: converted outside design mode, as stored in it.
    QString content(const QString &path, bool placeholder) const
    {
        QString html = site.ReadLocString(table, path, QString());
        // An empty HTML comment shows nothing but makes the string non-empty, so the callers'
        // isEmpty tests still write an empty caption or legend that can be clicked and filled.
        // Cells are written in any case and need no placeholder.
        if (editing && placeholder && html.isEmpty())
            return QStringLiteral("<!---->");
        if (!design)
            HtmlToPageHtml(gen, html);
        return html;
    }
    // In design editing the block as an editable element of its own with its floating toolbar;
    // otherwise the content alone.
    QString edit(const QString &opening, const QString &path, const QString &html) const
    {
        if (!editing)
            return html;
        // One random id ties the editable element to its toolbar. It is appended to the opening,
        // which therefore has to end inside an open id attribute.
        const QString RID = gen.RandomText(10);
        return MakeCEAttr(gen, table, path, html, opening + RID + QLatin1Char('"'),
                          QStringLiteral("</div>")) +
               GetDesignToolbar(gen, QStringLiteral("general"), RID);
    }
};

// Both numbers count from 0: row 2, column 0 gives "cells.c2r0". Loading, editing and column
// titles all go through this path, so they stay on the same stored node.
QString CellPath(int r, int c)
{
    return QStringLiteral("cells.c%1r%2").arg(r).arg(c);
}

} // namespace

QString BrickVal_GenerateTable(TQxGenerator &gen, TQxTopic &topic, TXMLTag *ABrickVal)
{
    if (!ABrickVal || !topic.FParentSite)
        return QString();
    TQxSite &site = *topic.FParentSite;
    // The texts and cells are read and edited below the table element, which a generated table
    // keeps even when it is made here.
    TXMLTag *table = ABrickVal->FindTag(kRowTable_Columns.Element, true);
    const TTableWriter w{gen, site, table, gen.Design(), IsDesignEditing(gen)};
    // Deliberately unfinished: edit() adds the random id and the closing quote.
    static const QString divId = QStringLiteral("<div id=\"");

    // Asking for the placeholder here means that caption and legend are never empty while editing;
    // elsewhere an empty one is left out of the page.
    const QString caption = w.content(kRowTable_Caption.Key, true);
    const QString legend = w.content(kRowTable_Legend.Key, true);
    // The settings are looked up from the object itself, while the texts above come from the table
    // element below it. A count of 0 just skips the loops.
    const int cols = Get(site, ABrickVal, kRowTable_Columns);
    const int rows = Get(site, ABrickVal, kRowTable_Rows);
    const bool topHeader = Get(site, ABrickVal, kRowTable_TopHeader);
    const bool leftHeader = Get(site, ABrickVal, kRowTable_LeftHeader);
    // The table's own setting wins; the topic's default counts only when none is stored.
    const bool responsive =
        QxSettings::GetOr(site, ABrickVal, kRowTable_Responsive, topic.UseResponsiveTable());
    const bool border = Get(site, ABrickVal, kRowTable_ShowBorder);
    const bool zebra = Get(site, ABrickVal, kRowTable_ShowZebra);
    const QString uid = HTMLEscapeAttr(topic.BrickVal_GetUId(ABrickVal));

    QString R;
    if (responsive) {
        R = QStringLiteral(" rtable");
        if (w.design)
            R += QStringLiteral(" tbl-design");
        if (!topHeader)
            R += QStringLiteral(" tbl-noheadertop");
    }
    const QString opening = QStringLiteral("<table class=\"table") + R +
                            (border ? QStringLiteral(" table-bordered") : QString()) +
                            (zebra ? QStringLiteral(" table-striped") : QString()) +
                            QStringLiteral("\">");
    const QString colsText = QString::number(cols);
    QString html;

    // The plain table is finished and returned inside this block; everything after it belongs to
    // the responsive shape.
    if (!responsive) {
        html = opening;
        if (!caption.isEmpty())
            html += w.editing
                        ? QStringLiteral("<caption class=\"lve-editable\">") +
                              w.edit(divId, kRowTable_Caption.Key, caption) +
                              QStringLiteral("</caption>")
                        : QStringLiteral("<caption>") + caption + QStringLiteral("</caption>");
        for (int r = 0; r < rows; ++r) {
            html += QStringLiteral("<tr>");
            for (int c = 0; c < cols; ++c) {
                // The corner cell and the whole first row or column become header cells, depending
                // on which headers are switched on.
                const QString T = (topHeader && r == 0) || (leftHeader && c == 0)
                                      ? QStringLiteral("th")
                                      : QStringLiteral("td");
                const QString cell = w.content(CellPath(r, c), false);
                // Ends the opening tag as well. With the uid "u1", row 2 and column 0 get the id
                // "u1r2c0".
                const QString id = QStringLiteral(" id=\"") + uid + QLatin1Char('r') +
                                   QString::number(r) + QLatin1Char('c') + QString::number(c) +
                                   QStringLiteral("\">");
                // Published cells carry no id; only the design page gets one, and only editing
                // adds the editable block.
                if (w.editing)
                    html += QLatin1Char('<') + T + QStringLiteral(" class=\"lve-editable\"") + id +
                            w.edit(divId, CellPath(r, c), cell);
                else if (w.design)
                    html += QLatin1Char('<') + T + id + cell;
                else
                    html += QLatin1Char('<') + T + QLatin1Char('>') + cell;
                html += QStringLiteral("</") + T + QLatin1Char('>');
            }
            html += QStringLiteral("</tr>");
        }
        // The legend is a last row with one cell across the full width: three columns give a
        // colspan of 3.
        if (!legend.isEmpty())
            html += QStringLiteral("<tr><td colspan=\"") + colsText + QStringLiteral("\"><small>") +
                    (w.editing ? QStringLiteral("<div class=\"lve-editable\">") +
                                     w.edit(divId, kRowTable_Legend.Key, legend) +
                                     QStringLiteral("</div>")
                               : legend) +
                    QStringLiteral("</small></td></tr>");
        return html + QStringLiteral("</table>");
    }

    // The caption is written twice, above the table and inside it. While editing, the phone
    // classes show one of the two at a time, and only the inner one can be edited, so a path never
    // has two editors.
    if (!caption.isEmpty()) {
        if (!w.design)
            html = QStringLiteral("<div class=\"tbl-caption\">") + caption +
                   QStringLiteral("</div>") + opening + QStringLiteral("<caption>") + caption +
                   QStringLiteral("</caption>");
        else if (w.editing)
            html = QStringLiteral("<div class=\"tbl-caption visible-phone\">") + caption +
                   QStringLiteral("</div>") + opening +
                   QStringLiteral("<caption class=\"lve-editable hidden-phone\">") +
                   w.edit(divId, kRowTable_Caption.Key, caption) + QStringLiteral("</caption>");
    }
    // Each caption variant above already contains the table's opening tag; it is added here only
    // when none was written.
    if (html.isEmpty())
        html = opening;
    // The column titles come from the first row as plain text; they are shown by the style
    // sheet from the attribute, so they are written as text of that attribute.
    QStringList titles;
    // Read straight from the site, not through content(), so that no placeholder gets in. A first
    // cell with a bold "Price" gives the title "Price". The list has one entry per column, which
    // the lookup by column below relies on.
    for (int c = 0; c < cols; ++c)
        titles.append(
            HTMLEscapeAttr(HTMLToText(site.ReadLocString(table, CellPath(0, c), QString()))));
    QString head, body;
    for (int r = 0; r < rows; ++r) {
        // Only the first row can have header cells in this shape.
        const QString T = topHeader && r == 0 ? QStringLiteral("th") : QStringLiteral("td");
        QString row = QStringLiteral("<tr>");
        for (int c = 0; c < cols; ++c) {
            const QString cell = w.content(CellPath(r, c), false);
            // Ends the opening tag too, so anything else for the tag has to come before it.
            const QString title =
                QStringLiteral(" data-title=\"") + titles.at(c) + QStringLiteral("\">");
            if (w.editing)
                row += QLatin1Char('<') + T +
                       (leftHeader && c == 0 ? QStringLiteral(" style=\"font-weight:bold\"")
                                             : QString()) +
                       title +
                       w.edit(QStringLiteral("<div style=\"\" id=\""), CellPath(r, c), cell);
            else
                row += QLatin1Char('<') + T + title + cell;
            row += QStringLiteral("</") + T + QLatin1Char('>');
        }
        row += QStringLiteral("</tr>");
        // Only a header row goes into the head. Without a top header the head stays empty and the
        // first row is an ordinary body row.
        if (r == 0 && cols > 0 && T == QLatin1String("th"))
            head += row;
        else
            body += row;
    }
    html += QStringLiteral("<thead>") + head + QStringLiteral("</thead><tbody>") + body +
            QStringLiteral("</tbody></table>");
    // Unlike in the plain table, the legend follows the closed table as a block of its own.
    if (!legend.isEmpty())
        html +=
            w.editing
                ? QStringLiteral("<div class=\"lve-editable\">") +
                      w.edit(divId, kRowTable_Legend.Key, legend) + QStringLiteral("</div>")
                : QStringLiteral("<div style=\"width:100%\">") + legend + QStringLiteral("</div>");
    return html;
}
