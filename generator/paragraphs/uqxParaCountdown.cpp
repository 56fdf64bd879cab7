/*
 * Turns the countdown settings of a paragraph into one HTML element whose data attributes tell the
 * page's counter script what to draw. Generation reads labels, sizes, colours, units, date and
 * redirect address in turn, checks or escapes each for the place it is written to, and joins them
 * into one attribute string. The label getter and setter pick their setting through one shared
 * helper, so they work on the same stored text. In design the element is followed by a script that
 * loads the counter and its styles into the running page.
 */
#include "generator/paragraphs/uqxParaCountdown.h"

#include "SharedUni/sNKDateTime.h"
#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKUtilsTextFile.h"
#include "SharedUni/sNKXML.h"
#include "generator/uqxDesignKey.h"
#include "generator/uqxGenerator.h"
#include "model/uqxElementRows.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include <QRegularExpression>

using namespace QxElementRows;
using QxSettings::Get;

// Returns a reference to one of two fixed setting rows; reading and writing both choose through
// it, so start and end cannot be swapped in one of them alone.
static const QxSettings::TRow<QxSettings::TKind::LocString> &LabelRow(bool start)
{
    return start ? kRowCountdown_StartLabel : kRowCountdown_EndLabel;
}

QString BrickVal_GetCountdownLabel(TQxTopic &topic, const TXMLTag *ABrickVal, bool start)
{
    if (!ABrickVal || !topic.FParentSite)
        return QString();
    return Get(topic, ABrickVal, LabelRow(start));
}

void BrickVal_SetCountdownLabel(TQxTopic &topic, TXMLTag *ABrickVal, bool start,
                                const QString &text)
{
    if (ABrickVal && topic.FParentSite)
        QxSettings::Write(*topic.FParentSite, ABrickVal, LabelRow(start), text);
}

// The countdown script writes the label into the page as markup: escaped once for that and once
// for the attribute, so "&" and line breaks show as typed.
static QString LabelAttr(const QString &label)
{
    // With both passes "A & B" becomes "A &amp;amp; B": the browser undoes one level when it reads
    // the attribute and the other when the script writes the label as markup. A line break becomes
    // <br> in the first pass and is escaped in the second.
    QString text =
        HTMLEscapeText(HTMLEscapeText(label, QStringLiteral("<br>")), QStringLiteral("<br>"));
    // Done after the escaping, so the ampersand of the entity is not escaped again; a bare quote
    // would end the attribute.
    text.replace(QLatin1Char('"'), QStringLiteral("&#34;"));
    return text;
}

// Sizes go into style attributes: pixels as a plain number, else the default.
static QString PixelSize(const QString &value, const QString &def)
{
    static const QRegularExpression number(QStringLiteral("^\\d+(\\.\\d+)?$"));
    QString v = value.trimmed();
    // "12.5" gives "12.5px", while "12px" or an empty text gives the default. The default also
    // gets the unit, so it has to be a plain number.
    if (!number.match(v).hasMatch())
        v = def;
    return v == QLatin1String("0") ? v : v + QStringLiteral("px");
}

// The page leaves for the address when the event is reached: only a web address or an address
// relative to the page, never a script.
static bool IsWebAddress(const QString &address)
{
    static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*):"));
    QString a = address;
    // Browsers skip tabs and line breaks inside an address, so the scheme is looked for in the
    // text without them.
    a.remove(QRegularExpression(QStringLiteral("[\\x00-\\x20\\x7f]")));
    const QRegularExpressionMatch m = scheme.match(a);
    // No scheme means an address relative to the page, such as "thanks.html", which is accepted.
    if (!m.hasMatch())
        return true;
    // Schemes ignore case, so "HTTPS:" passes like "https:"; a scheme other than the two, such as
    // "mailto:", is refused.
    const QString s = m.captured(1).toLower();
    return s == QLatin1String("http") || s == QLatin1String("https");
}

QString BrickVal_GenerateCountdown(TQxGenerator &gen, TQxTopic &topic, TXMLTag *ABrickVal)
{
    if (!ABrickVal || !topic.FParentSite)
        return QString();
    TQxSite &site = *topic.FParentSite;
    // A generated countdown keeps its element, even one made here.
    ABrickVal->FindTag(QStringLiteral("countdown"), true);
    // Collects the data attributes; each piece ends with a space, so the next one can follow
    // directly.
    QString A;
    const QString startLabel = BrickVal_GetCountdownLabel(topic, ABrickVal, true);
    // An empty label writes no attribute at all, rather than an empty one.
    if (!startLabel.isEmpty())
        A += QStringLiteral("data-start-text=\"") + LabelAttr(startLabel) + QStringLiteral("\" ");
    const QString endLabel = BrickVal_GetCountdownLabel(topic, ABrickVal, false);
    if (!endLabel.isEmpty())
        A += QStringLiteral("data-end-text=\"") + LabelAttr(endLabel) + QStringLiteral("\" ");

    const QString width =
        PixelSize(Get(site, ABrickVal, kRowCountdown_Width), kRowCountdown_Width.Default);
    const QString height =
        PixelSize(Get(site, ABrickVal, kRowCountdown_Height), kRowCountdown_Height.Default);

    // One row per ring: the name used in the attributes, the settings for showing and colouring
    // it, and the message with its caption. The table serves two loops, so a unit is changed in
    // one place.
    static const struct
    {
        const char *unit;
        const QxSettings::TRow<QxSettings::TKind::Bool> &show;
        const QxSettings::TRow<QxSettings::TKind::String> &color;
        const char *message;
    } units[] = {
        {"days", kRowCountdown_ShowDays, kRowCountdown_DaysColor, "Time counter days label"},
        {"hours", kRowCountdown_ShowHours, kRowCountdown_HoursColor, "Time counter hours label"},
        {"minutes", kRowCountdown_ShowMinutes, kRowCountdown_MinutesColor,
         "Time counter minutes label"},
        {"seconds", kRowCountdown_ShowSeconds, kRowCountdown_SecondsColor,
         "Time counter seconds label"},
    };
    for (const auto &u : units) {
        const QString unit = QLatin1String(u.unit);
        // A shown unit gets its colour; a hidden one gets just the "-show" flag and no colour.
        if (Get(site, ABrickVal, u.show))
            A += QStringLiteral("data-") + unit + QStringLiteral("-color=\"") +
                 HTMLEscapeAttr(Get(site, ABrickVal, u.color)) + QStringLiteral("\" ");
        else
            A += QStringLiteral("data-") + unit + QStringLiteral("-show=\"0\" ");
    }
    if (Get(site, ABrickVal, kRowCountdown_NoCircles))
        A += QStringLiteral("data-nocircles=\"1\" ");

    const QDateTime now = gen.Now();
    // Without a stored date the counter starts from the generator's current time, and a date that
    // cannot be converted falls back to the same moment, so the attribute holds a real date.
    QDateTime when = DateTimeToQDateTime(
        QxSettings::GetOr(site, ABrickVal, kRowCountdown_Date, double(QDateTimeToDateTime(now))));
    if (!when.isValid())
        when = now;
    const QString date = when.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));

    // Captions are written for hidden units as well.
    for (const auto &u : units)
        A += QStringLiteral("data-") + QLatin1String(u.unit) + QStringLiteral("-text=\"") +
             HTMLEscapeAttr(topic._LC(QLatin1String(u.message))) + QStringLiteral("\" ");

    // No redirect is written in design, so a counter that reaches its event there does not leave
    // the page being edited.
    if (!gen.Design()) {
        QString redirect = Get(site, ABrickVal, kRowCountdown_Redirect);
        redirect.remove(QLatin1Char('"'));
        if (!redirect.isEmpty() && IsWebAddress(redirect))
            A += QStringLiteral("data-redirect=\"") + HTMLEscapeAttr(redirect) +
                 QStringLiteral("\" ");
    }

    // The uid gives the outer box and the counter their ids, which keeps several countdowns on a
    // page apart.
    const QString uid = HTMLEscapeAttr(topic.BrickVal_GetUId(ABrickVal));
    QString html =
        QStringLiteral("<div id=\"") + uid + QStringLiteral("-cnt\" style=\"max-width:") + width +
        QStringLiteral(";overflow:hidden;text-align:center;\">") + QStringLiteral("<div id=\"") +
        uid + QStringLiteral("-countdown\" class=\"countdown\" style=\"width:") + width +
        QStringLiteral(";height:") + height + QStringLiteral(";\" data-date=\"") + date +
        QStringLiteral("\" ") + A + QStringLiteral("data-circle-bkcolor=\"") +
        HTMLEscapeAttr(Get(site, ABrickVal, kRowCountdown_CircleColor)) +
        QStringLiteral("\" data-count-up=\"") +
        (Get(site, ABrickVal, kRowCountdown_CountPastZero) ? QLatin1Char('1') : QLatin1Char('0')) +
        QStringLiteral("\" ></div></div>");
    if (gen.Design()) {
        QString css = ReadTextFile(ProgramServices().TemplatesDir() +
                                   QStringLiteral("scripts/countdown/countdown.css"));
        // The styles are handed over as one script string, so line breaks and tabs are taken out
        // first.
        css.remove(QLatin1Char('\r'));
        css.remove(QLatin1Char('\n'));
        css.remove(QLatin1Char('\t'));
        // Only a paragraph put into a running page starts its own counter: while the page
        // loads, jQuery comes after it (the plug-in would stop on its absence) and the page
        // starts every counter itself.
        html += ScriptOpen(gen) +
                QStringLiteral("if(window.jQuery) {$.getScript("
                               "\"_scripts/countdown/countdown.js\",function(){"
                               "if($(\"#dynamic-countdown\").length == 0)"
                               "$(\"<style type='text/css' id='dynamic-countdown' />\")"
                               ".appendTo(\"head\");$(\"#dynamic-countdown\").text(") +
                EncodeJSONString(css) +
                QStringLiteral(");$(\".countdown\").TimeCircles();});\n}</script>");
    }
    return html;
}
