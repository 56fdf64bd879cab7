/*
 * Stores a chart in a paragraph's XML, reads it back and turns it into a canvas with the script
 * data that draws it. The sample chart is one piece of script-like text, and the readers cut
 * labels, colours and numbers out of it where the element has none of its own. Datasets are
 * replaced by a reset followed by one call per dataset, because the order of adding is the index
 * used for reading. Generation goes through the same getters, reduces colours and values to plain
 * numbers, and appends its statements to the generator's document-ready script.
 */
#include "generator/paragraphs/uqxParaChart.h"
#include "generator/paragraphs/uqxParagraphText.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/sNKXML.h"
#include "generator/uqxDesignKey.h"
#include "generator/uqxGenerator.h"
#include "locale/uqxLocale.h"
#include "model/uqxElementRows.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include <QRegularExpression>

#include <cmath>

static const QString LineBreak = QStringLiteral("\r\n");

// The lowest byte of a TColor is red, then green, then blue, so 0x0000FF gives "255,0,0" and
// 0xFF0000 gives "0,0,255".
static QString ColorText(TColor color)
{
    return QString::number(color & 0xFF) + QLatin1Char(',') + QString::number((color >> 8) & 0xFF) +
           QLatin1Char(',') + QString::number((color >> 16) & 0xFF);
}

static QStringList SampleLabels()
{
    static const struct
    {
        const char *lang, *labels;
    } samples[] = {
        {"fr", "Janvier|Février|Mars|Avril|Mai|Juin|Juillet"},
        {"es", "Enero|Febrero|Marzo|Abril|Mayo|Junio"},
        {"it", "Gennaio|Febbraio|Marzo|Aprile|Maggio|Giugno"},
        {"de", "Januar|Februar|März|April|Mai|Juni"},
        {"pt", "Janeiro|Fevereiro|Março|Abril|Maio|Junho"},
    };
    // The interface language is compared exactly with the two-letter codes; a language without an
    // entry falls through to the English months.
    const QString lang = GetUILanguage();
    for (const auto &s : samples)
        if (lang == QLatin1String(s.lang))
            return QString::fromUtf8(s.labels).split(QLatin1Char('|'));
    return QStringLiteral("January|February|March|April|May|June").split(QLatin1Char('|'));
}

static void SampleSeries(QString &series1, QString &series2)
{
    static const struct
    {
        const char *lang, *series1, *series2;
    } samples[] = {
        {"fr", "Tomates", "Bananes"}, {"es", "Tomates", "Plátanos"}, {"it", "Pomodori", "Banane"},
        {"de", "Tomaten", "Bananen"}, {"pt", "Tomates", "Bananas"},
    };
    const QString lang = GetUILanguage();
    // English is set first and overwritten on a match, so both names are filled whatever the
    // language is.
    series1 = QStringLiteral("Tomatoes");
    series2 = QStringLiteral("Bananas");
    for (const auto &s : samples)
        if (lang == QLatin1String(s.lang)) {
            series1 = QString::fromUtf8(s.series1);
            series2 = QString::fromUtf8(s.series2);
        }
}

// The exact spelling of this text matters: SampleValue and BrickVal_GetChartLabels search it for
// markers such as "data: [" and "labels: [", spaces included, so a change of spacing here must be
// made there too.
QString GetChartSampleData(const QString &label1, const QString &label2, TColor color1,
                           TColor color2)
{
    QString series1, series2;
    SampleSeries(series1, series2);
    QString text = QStringLiteral("{labels: [\"") + SampleLabels().join(QStringLiteral("\", \"")) +
                   QStringLiteral("\"],datasets: [{label: \"") + series1 +
                   QStringLiteral("\",color: \"rgb(220,220,220)\",data: [65, 59, 80, 81, 56, 55, "
                                  "40]},{label: \"") +
                   series2 +
                   QStringLiteral("\",color: \"rgb(151,187,205)\",data: [28, 48, 40, 19, 86, 27, "
                                  "90]}]}");
    // The arguments count in order, and the first one left out ends the replacing. With a first
    // label but an empty second one, for example, neither the second name nor the two colours are
    // looked at.
    if (label1.isEmpty())
        return text;
    text = ReplaceFirst(text, series1, label1);
    if (label2.isEmpty())
        return text;
    text = ReplaceFirst(text, series2, label2);
    // A first colour of 1 also returns before the second colour is read, so color2 has an effect
    // only together with color1.
    if (color1 == 1)
        return text;
    // The sample's colour triplets serve as search keys here, so they must stay the same as in the
    // text built above.
    text = ReplaceFirst(text, QStringLiteral("220,220,220"), ColorText(color1));
    if (color2 != 1)
        text = ReplaceFirst(text, QStringLiteral("151,187,205"), ColorText(color2));
    return text;
}

// Writes the colours as they come: 1 has no special meaning here and gives "rgb(1,0,0)". The two
// rows of numbers repeat those of GetChartSampleData and have to be changed together with them if
// a new paragraph is to match the sample.
QString MakeChartSampleXml(const QString &label1, const QString &label2, TColor color1,
                           TColor color2)
{
    // The names are typed by the user: they are written as element text, which they cannot end.
    QString labels;
    for (const QString &label : SampleLabels())
        labels += TXMLTag::EncodeXMLEntities(label) + QStringLiteral("{CRLF}");
    return QStringLiteral("<chart><labels>") + labels +
           QStringLiteral("</labels><dataset><data><label>") + TXMLTag::EncodeXMLEntities(label1) +
           QStringLiteral("</label><color>rgb(") + ColorText(color1) +
           QStringLiteral(")</color><data>65,59,80,81,56,55,40</data></data><data><label>") +
           TXMLTag::EncodeXMLEntities(label2) + QStringLiteral("</label><color>rgb(") +
           ColorText(color2) +
           QStringLiteral(")</color><data>28,48,40,19,86,27,90</data></data></dataset></chart>");
}

// The text between start and the next end at the occurrence-th start (from 1); empty when absent.
static QString Between(const QString &text, const QString &start, const QString &end,
                       int occurrence)
{
    // Starting at -1 makes the first search begin at position 0; later rounds begin one character
    // after the previous hit, so the same start is not counted twice.
    qsizetype at = -1;
    for (int i = 0; i < occurrence; ++i) {
        at = text.indexOf(start, at + 1);
        if (at < 0)
            return QString();
    }
    // Steps over the start marker, so that the result holds neither marker.
    at += start.size();
    const qsizetype stop = text.indexOf(end, at);
    return stop < 0 ? QString() : text.mid(at, stop - at);
}

// Reads one value of a sample series by its position in the text. The index counts from 0 and
// Between from 1, hence the + 1; index 2 and beyond finds no third series and gives an empty
// string.
static QString SampleValue(int index, const QString &name)
{
    const QString sample = GetChartSampleData(QString(), QString(), 1, 1);
    if (index < 0)
        return QString();
    // The numbers stand in square brackets rather than quotes, so they need their own markers;
    // "65, 59, 80" comes back as "65,59,80", the form in which datasets are stored.
    if (name == QLatin1String("data"))
        return Between(sample, QStringLiteral("data: ["), QStringLiteral("]"), index + 1)
            .remove(QLatin1Char(' '));
    // The colon after the name keeps "label" from matching the "labels" list at the start of the
    // sample.
    return Between(sample, name + QStringLiteral(": \""), QStringLiteral("\","), index + 1);
}

QString BrickVal_GetChartLabels(TQxTopic &topic, const TXMLTag *ABrickVal)
{
    QString labels;
    if (ABrickVal && topic.FParentSite)
        labels = QxSettings::Get(topic, ABrickVal, QxElementRows::kRowChart_Labels);
    if (!labels.isEmpty())
        return labels;
    labels = Between(GetChartSampleData(QString(), QString(), 1, 1), QStringLiteral("labels: ["),
                     QStringLiteral("]"), 1);
    // Escaped quotes are parked as the character 1 while the plain quotes around the labels are
    // removed, then put back as quotes. In another order they would be lost with the rest.
    labels.replace(QStringLiteral("\\\""), QStringLiteral("\x01"));
    labels.remove(QLatin1Char('"'));
    labels.replace(QLatin1Char('\x01'), QLatin1Char('"'));
    // The getter promises one label per line, so the commas of the script list become line breaks.
    labels.replace(QLatin1Char(','), LineBreak);
    return labels;
}

void BrickVal_SetChartLabels(TQxTopic &topic, TXMLTag *ABrickVal, const QString &text)
{
    if (ABrickVal && topic.FParentSite)
        QxSettings::Write(*topic.FParentSite, ABrickVal, QxElementRows::kRowChart_Labels, text);
}

// Collects pointers to the "data" children in document order; they still belong to the element and
// are good only while it keeps them. A missing element or dataset gives an empty list, which the
// callers take as "show the sample".
static TXMLTags Datasets(const TXMLTag *ABrickVal)
{
    TXMLTags r;
    const TXMLTag *dataset =
        ABrickVal ? ABrickVal->FindTag(QStringLiteral("chart.dataset")) : nullptr;
    if (dataset)
        for (TXMLTag *child : dataset->Children)
            if (child->Name() == QLatin1String("data"))
                r.append(child);
    return r;
}

QString BrickVal_GetChartData(TQxTopic &topic, const TXMLTag *ABrickVal, int index,
                              const QString &name)
{
    const TXMLTags sets = Datasets(ABrickVal);
    const QString sample = SampleValue(index, name);
    // An index without a stored dataset gets the sample's value, which is itself empty for a
    // negative index or one above 1.
    if (index < 0 || index >= sets.size())
        return sample;
    const TXMLTag *data = sets[index];
    // The label is kept per language, so it goes through the settings; the colour and the numbers
    // are read straight from the tag under the name asked for.
    if (name == QxElementRows::kRowChart_DataLabel.StoredKey() && topic.FParentSite)
        return QxSettings::GetOr(topic, data, QxElementRows::kRowChart_DataLabel, sample);
    // The editor names the value it asks for.
    return data->ReadString(name, sample);
}

// With no stored dataset the count is 2, the number of series in the sample, so that loops over
// the datasets also run through the sample.
static int DatasetCount(const TXMLTag *ABrickVal)
{
    const int n = int(Datasets(ABrickVal).size());
    return n > 0 ? n : 2;
}

QString BrickVal_GetChartDataset(TQxTopic &topic, const TXMLTag *ABrickVal, const QString &name)
{
    QString r;
    const int n = DatasetCount(ABrickVal);
    for (int i = 0; i < n; ++i)
        r += BrickVal_GetChartData(topic, ABrickVal, i, name) + LineBreak;
    return r;
}

// Removes the whole dataset element; until BrickVal_AddChartData is called again the getters
// return the sample.
void BrickVal_ResetChartData(TXMLTag *ABrickVal)
{
    if (ABrickVal)
        ABrickVal->DeleteTag(QStringLiteral("chart.dataset"));
}

void BrickVal_AddChartData(TQxTopic &topic, TXMLTag *ABrickVal, const QString &name,
                           const QString &color, const QString &values)
{
    if (!ABrickVal || !topic.FParentSite)
        return;
    // The dataset element is made by the first call and found by the following ones. Each call
    // appends a new "data" child, so calling without a reset extends the chart.
    TXMLTag *data =
        ABrickVal->FindTag(QStringLiteral("chart.dataset"), true)->AddChild(QStringLiteral("data"));
    TQxSite &site = *topic.FParentSite;
    QxSettings::Write(site, data, QxElementRows::kRowChart_DataLabel, name);
    QxSettings::Write(site, data, QxElementRows::kRowChart_DataColor, color);
    QxSettings::Write(site, data, QxElementRows::kRowChart_DataValues, values);
}

// The lines of a text; a last line break ends the last line rather than starting an empty one.
static QStringList Lines(const QString &text)
{
    // "\r\n" comes first among the alternatives, so the pair counts as one break and not two.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\n|\r"));
    QStringList lines = text.split(breaks);
    // Only one empty end line is dropped: "a\r\n\r\n" gives "a" and an empty label, since blank
    // lines may be meant as blank labels. An empty text gives no lines.
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

// "r,g,b" of an "rgb(r,g,b)" colour; empty unless it holds three integers 0 to 255.
static QString RgbOf(const QString &color)
{
    // The whole inside of the brackets must be three numbers, so a name, a percentage or a fourth
    // value is refused; "rgba(" is not found as "rgb(" either.
    static const QRegularExpression rgb(
        QStringLiteral("^\\s*(\\d{1,3})\\s*,\\s*(\\d{1,3})\\s*,\\s*(\\d{1,3})\\s*$"));
    const QRegularExpressionMatch m =
        rgb.match(Between(color, QStringLiteral("rgb("), QStringLiteral(")"), 1));
    if (!m.hasMatch())
        return QString();
    QStringList parts;
    for (int i = 1; i <= 3; ++i) {
        const int v = m.captured(i).toInt();
        if (v > 255)
            return QString();
        // Writing the parsed number back drops leading zeros and spaces: "rgb( 007, 20,255)"
        // becomes "7,20,255".
        parts.append(QString::number(v));
    }
    return parts.join(QLatin1Char(','));
}

// The numbers of a list as script numbers; what is no number is left out.
static QString Numbers(const QString &list)
{
    // Accepts a sign, a decimal point and an exponent, with digits on at least one side of the
    // point; "10, x, 2.50" therefore comes out as "10,2.5".
    static const QRegularExpression number(
        QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)([eE][+-]?\\d+)?$"));
    QStringList r;
    for (const QString &part : list.split(QLatin1Char(','))) {
        const QString p = part.trimmed();
        if (!number.match(p).hasMatch())
            continue;
        const double v = p.toDouble();
        // A number such as 1e999 has the right form but overflows to infinity, which would be
        // written as a word and not as a number.
        if (std::isfinite(v))
            r.append(QString::number(v, 'g', 15));
    }
    return r.join(QLatin1Char(','));
}

// Width and height go into attributes of the canvas as bare digits. "300" is kept, while "300px",
// an empty text or more than six digits gives the default.
static QString PixelCount(const QString &value, const QString &def)
{
    static const QRegularExpression number(QStringLiteral("^\\d{1,6}$"));
    const QString v = value.trimmed();
    return number.match(v).hasMatch() ? v : def;
}

QString BrickVal_GenerateChart(TQxGenerator &gen, TQxTopic &topic, TXMLTag *ABrickVal,
                               QString &objW)
{
    if (!ABrickVal || !topic.FParentSite)
        return QString();
    const QString uid = topic.BrickVal_GetUId(ABrickVal);
    // The data variable carries the paragraph's uid, so several charts on a page each keep their
    // own data.
    const QString var = QStringLiteral("cd") + ScriptNamePart(uid);
    using namespace QxElementRows;
    const QString T = QxSettings::Get(topic, ABrickVal, kRowChart_Type);
    const bool opacity = QxSettings::Get(topic, ABrickVal, kRowChart_Opacity);
    auto option = [&](const QxSettings::TRow<QxSettings::TKind::Bool> &row) {
        return QxSettings::Get(topic, ABrickVal, row);
    };

    const int n = DatasetCount(ABrickVal);
    QStringList sets;
    QString data;
    // These three types plot rows of values over the labels. A type other than them takes the
    // branch below, where each dataset is a single segment with one number.
    if (T == QLatin1String("bar") || T == QLatin1String("line") || T == QLatin1String("radar")) {
        QStringList labels;
        for (const QString &label : Lines(BrickVal_GetChartLabels(topic, ABrickVal)))
            labels.append(EncodeJSONString(label));
        for (int i = 0; i < n; ++i) {
            QString rgb =
                RgbOf(BrickVal_GetChartData(topic, ABrickVal, i, QStringLiteral("color")));
            // An unreadable colour is replaced by a sample colour. The sample has two, so they
            // alternate: datasets 0 and 2 get 220,220,220 and datasets 1 and 3 get 151,187,205.
            if (rgb.isEmpty())
                rgb = RgbOf(SampleValue(i % 2, QStringLiteral("color")));
            // Writes one colour member with its trailing comma, for example
            // fillColor:"rgba(151,187,205,0.5)",. With the opacity option off, the given alpha is
            // ignored and 1 is used.
            auto rgba = [&](const char *member, const char *alpha) {
                return QLatin1String(member) + QStringLiteral(":\"rgba(") + rgb + QLatin1Char(',') +
                       QLatin1String(opacity ? alpha : "1") + QStringLiteral(")\",");
            };
            sets.append(
                QStringLiteral("{label:") +
                EncodeJSONString(
                    BrickVal_GetChartData(topic, ABrickVal, i, QStringLiteral("label"))) +
                QLatin1Char(',') + rgba("pointColor", "1") + rgba("fillColor", "0.5") +
                rgba("strokeColor", "0.8") + rgba("pointStrokeColor", "0.15") +
                rgba("pointHighlightFill", "0.15") + rgba("pointHighlightStroke", "1") +
                QStringLiteral("data:[") +
                Numbers(BrickVal_GetChartData(topic, ABrickVal, i, QStringLiteral("data"))) +
                QStringLiteral("]}"));
        }
        data = QStringLiteral("{labels:[") + labels.join(QLatin1Char(',')) +
               QStringLiteral("],datasets:[") + sets.join(QLatin1Char(',')) + QStringLiteral("]}");
    } else {
        // Nine digits at most keep the value inside the range of an int.
        static const QRegularExpression integer(QStringLiteral("^[+-]?\\d{1,9}$"));
        for (int i = 0; i < n; ++i) {
            QString rgb =
                RgbOf(BrickVal_GetChartData(topic, ABrickVal, i, QStringLiteral("color")));
            if (rgb.isEmpty())
                rgb = RgbOf(SampleValue(i % 2, QStringLiteral("color")));
            // A segment shows one value, so the first of the list counts: "65,59,80" gives 65. A
            // first value that is not a whole number gives 0.
            const QString first = BrickVal_GetChartData(topic, ABrickVal, i, QStringLiteral("data"))
                                      .section(QLatin1Char(','), 0, 0)
                                      .trimmed();
            const QString V = integer.match(first).hasMatch() ? QString::number(first.toInt())
                                                              : QStringLiteral("0");
            sets.append(QStringLiteral("{label:") +
                        EncodeJSONString(
                            BrickVal_GetChartData(topic, ABrickVal, i, QStringLiteral("label"))) +
                        QLatin1Char(',') +
                        (opacity ? QStringLiteral("color:\"rgba(") + rgb +
                                       QStringLiteral(",0.85)\",highlight: \"rgba(") + rgb +
                                       QStringLiteral(",1)\",")
                                 : QStringLiteral("color:\"rgba(") + rgb +
                                       QStringLiteral(",1)\",highlight:\"rgba(") + rgb +
                                       QStringLiteral(",1)\",")) +
                        QStringLiteral("value:") + V + QLatin1Char('}'));
        }
        data = QLatin1Char('[') + sets.join(QStringLiteral(",\n")) + QLatin1Char(']');
    }
    const QString statement =
        QStringLiteral("var ") + var + QLatin1Char('=') + data + QStringLiteral(";\n");

    // The attributes switch things off: one is written when its option is off, and a chart with
    // the options on carries none.
    QString attrs;
    // While a theme is edited the tooltip is hidden whatever the option says.
    if (!option(kRowChart_ShowTooltip) || gen.ThemeEditing())
        attrs += QStringLiteral(" data-hidetip=\"1\"");
    if (!option(kRowChart_ShowLegend))
        attrs += QStringLiteral(" data-hidelegend=\"1\"");
    // In print no attribute is needed, because the call below then uses the function without
    // animation anyway.
    if (!option(kRowChart_ShowAnimation) && !gen.Print())
        attrs += QStringLiteral(" data-noanimate=\"1\"");
    static const struct
    {
        const QxSettings::TRow<QxSettings::TKind::Bool> &option;
        const char *attr;
    } more[] = {
        {kRowChart_ShowGrid, " data-hidegrid=\"1\""},
        {kRowChart_BezierLine, " data-nobezier=\"1\""},
        {kRowChart_FillColor, " data-nofill=\"1\""},
        {kRowChart_ScaleZero, " data-nozero=\"1\""},
        {kRowChart_ShowDot, " data-nodot=\"1\""},
    };
    for (const auto &m : more)
        if (!option(m.option))
            attrs += QLatin1String(m.attr);

    const QString W =
        PixelCount(QxSettings::Get(topic, ABrickVal, kRowChart_Width), kRowChart_Width.Default);
    const QString H =
        PixelCount(QxSettings::Get(topic, ABrickVal, kRowChart_Height), kRowChart_Height.Default);
    // The caller gets the checked width, so it agrees with the canvas even when the stored one was
    // refused.
    objW = W + QStringLiteral("px");
    const QString call =
        (option(kRowChart_ShowAnimation) && !gen.Print() ? QStringLiteral("cChartAnim(")
                                                         : QStringLiteral("cChart(")) +
        EncodeJSONString(uid) + QLatin1Char(',') + EncodeJSONString(T) + QLatin1Char(',') + var +
        QStringLiteral(");");
    const QString canvas = QStringLiteral("<canvas id=\"chart_") + HTMLEscapeAttr(uid) +
                           QStringLiteral("\" width=\"") + W + QStringLiteral("\" height=\"") + H +
                           QLatin1Char('"') + attrs + QStringLiteral("></canvas>");
    // The variable has to be set before the call that passes it, so the two are added as one
    // piece.
    gen.FGP_DocReadyJs += statement + call;
    if (!gen.Design())
        return canvas;
    // In design the chart script is loaded next to the canvas and the drawing is tried at once.
    // Without jQuery at that moment this part just sets the variable, and the document-ready copy
    // added above does the drawing.
    return QStringLiteral("<script") + ScriptNonce(gen) +
           QStringLiteral(" src=\"_scripts/chart/chart-min.js\"></script>") + canvas +
           ScriptOpen(gen) + statement + QStringLiteral("if(window.jQuery){") + call +
           QStringLiteral("}</script>");
}
