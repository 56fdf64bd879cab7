/*
 * Writes the HTML of a tweets object along one of three paths, tried in this order: a drawn box on
 * design pages, the pasted embed code, or markup built from the stored address.
 * BrickVal_GenerateTweets reads and normalises the settings into a TTweets and hands it to
 * DesignBox or EmbedCode, or builds the markup itself. Sizes, name and limit travel as plain text
 * and are escaped where they are written, so a new use of one of them needs its own escaping.
 */
#include "generator/paragraphs/uqxParaTweets.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKXML.h"
#include "generator/paragraphs/uqxParaOutside.h"
#include "generator/uqxGenerator.h"
#include "locale/uqxTranslate.h"
#include "model/uqxElementRows.h"
#include "model/uqxSettingAccess.h"

// The name is what follows the host and its slash, wherever these stand in the address. After
// "hashtag/", 8 characters long, the whole rest is kept; otherwise the text ends at the next
// slash, so host/someone/status/12 gives @someone. Without a further slash indexOf returns -1, and
// left(-1) keeps the whole text.
QString TweetsName(const QString &url)
{
    const QString host = QLatin1String(QxHosts::TweetsHost) + QLatin1Char('/');
    const qsizetype at = url.indexOf(host);
    if (at < 0)
        return QString();
    const QString rest = url.mid(at + host.size());
    if (rest.startsWith(QLatin1String("hashtag/")))
        return QLatin1Char('#') + rest.mid(8);
    return QLatin1Char('@') + rest.left(rest.indexOf(QLatin1Char('/')));
}

// Replaces the "%s" placeholders in order, never inside a value already put in.
static QString FillPlaceholders(QString text, const QStringList &values)
{
    // Each search starts after the value just inserted, so a %s inside a widget id or a name stays
    // as text. Values left over when the text has no more placeholders are dropped.
    qsizetype from = 0;
    for (const QString &value : values) {
        const qsizetype at = text.indexOf(QLatin1String("%s"), from);
        if (at < 0)
            break;
        text.replace(at, 2, value);
        from = at + value.size();
    }
    return text;
}

// The settings after normalising. An empty width or height means that none was stored, an empty
// limit that there is no limit.
struct TTweets
{
    QString url, widgetId, code, width, height, name, limit;
    bool dark, transparent, noHeader, noFooter;
};

// Expects width and height to be filled in, since both are written in front of px and the height
// is calculated with. A transparent box gets no background and no side borders.
static QString DesignBox(const TTweets &t)
{
    const bool D = t.dark, T = t.transparent, H = t.noHeader, F = t.noFooter;
    const QString B = T ? QString()
                        : QStringLiteral("background-color:") +
                              (D ? QLatin1String("#444") : QLatin1String("#fff")) +
                              QLatin1Char(';');
    const QString text = HTMLEscapeAttr(D ? QStringLiteral("#cfcfcf") : QStringLiteral("#000"));
    QString header;
    if (!H)
        header = QStringLiteral("<div style=\"") + B + QStringLiteral("border:1px solid ") +
                 (D ? QLatin1String("#555") : QLatin1String("#e8e8e8")) +
                 (T ? QLatin1String(";border-left:0;border-top:0;border-right:0;")
                    : QLatin1String(";border-width:1px;border-top-left-radius:5px;"
                                    "border-top-right-radius:5px;")) +
                 QStringLiteral("max-height:41px;padding:10px;\"><span style=\"color:") + text +
                 QStringLiteral(";cursor:default;padding:0;margin:0;text-decoration:none;"
                                "line-height:14px;font-size:14px;font-weight:bold\">") +
                 HTMLEscapeText(_("Twitter Widget"), QString()) + QStringLiteral("</span></div>");
    // The scrolling middle part gets what the height leaves after fixed amounts, of which 37 count
    // only with a header and 41 only with a footer. A height of 400 gives 400 - 16 - 37 - 12 - 41
    // = 294 with both, and 372 with neither.
    const int innerHeight = t.height.toInt() - 16 - (H ? 0 : 37) - 12 - (F ? 0 : 41);
    QString message = FillPlaceholders(
        _("Here goes your Twitter widget (%s) %s<br>To run and see this widget, press F12"),
        {HTMLEscapeText(t.widgetId, QString()), HTMLEscapeText(t.name, QString())});
    const qsizetype brackets = message.indexOf(QLatin1String("()"));
    if (brackets >= 0)
        message.remove(brackets, 2);
    QString border;
    if (!T)
        border = QStringLiteral("border:1px solid ") +
                 (D ? QLatin1String("#333") : QLatin1String("#e8e8e8")) + QLatin1Char(';');
    // Later declarations override earlier ones in the same style attribute, so the order counts:
    // the footer case replaces the widths set just before it. In a transparent box no border style
    // is set, so the widths draw nothing.
    if (H && F) {
        border += QStringLiteral("border-width:1px 1px 1px 1px;border-radius:5px;");
    } else {
        border += H ? QStringLiteral("border-width:1px 1px 0 1px;border-top-left-radius:5px;"
                                     "border-top-right-radius:5px;")
                    : QStringLiteral("border-width:0 1px;");
        if (F)
            border += QStringLiteral("border-width:0 1px 1px 1px;border-bottom-left-radius:5px;"
                                     "border-bottom-right-radius:5px;");
    }
    const QString width = HTMLEscapeAttr(t.width);
    const QString height = HTMLEscapeAttr(t.height);
    QString r = QStringLiteral("<div style=\"border-radius:5px;") + B +
                QStringLiteral("text-overflow:hidden;padding:0;margin:0 auto;min-width:180px;"
                               "max-width:") +
                width + QStringLiteral("px;height:") + height + QStringLiteral("px;max-height:") +
                height +
                QStringLiteral("px;font:normal normal normal 12px/16px 'Helvetica Neue',Roboto,"
                               "'Segoe UI',Calibri,sans-serif\">") +
                header + QStringLiteral("<div style=\"") + border +
                QStringLiteral("overflow-y:scroll;min-height:") + QString::number(innerHeight) +
                QStringLiteral("px;max-height:") + QString::number(innerHeight) +
                QStringLiteral("px;padding:12px;\"><table style=\"height:100%\"><tr><td><span "
                               "style=\"color:") +
                text + QStringLiteral(";cursor:default\">") + message +
                QStringLiteral("</span></td></tr></table></div>");
    if (!F)
        r += QStringLiteral("<div style=\"background-color:") +
             (D ? QLatin1String("rgba(0,0,0,0.2)") : QLatin1String("rgba(0,0,0,0.1)")) +
             (T ? QStringLiteral(";border:1px solid rgba(0,0,0,0.1)")
                : QStringLiteral(";border:1px solid ") +
                      (D ? QLatin1String("#444") : QLatin1String("#e8e8e8")) +
                      QStringLiteral(";border-width:1px;border-bottom-left-radius:5px;"
                                     "border-bottom-right-radius:5px;")) +
             QStringLiteral(";width:calc(100%-20px);max-height:41px;padding:0 2px 0 2px;\"><div "
                            "style=\"color:") +
             (D ? QLatin1String("#a0a0a0") : QLatin1String("#66757f")) +
             QStringLiteral(";background-color:") +
             (D ? QLatin1String("rgba(0,0,0,0.64);border:solid 1px rgba(0,0,0,0.64)")
                : QLatin1String("#fff;border:solid 1px #bbb")) +
             QStringLiteral(";line-height:18px;overflow-x:hidden;overflow-y:hidden;"
                            "max-height:20px;margin:6px;padding:4px 6px;border-radius:5px;"
                            "cursor:default;\">Tweet ") +
             HTMLEscapeText(t.name, QString()) + QStringLiteral("</div></div>");
    return r + QStringLiteral("</div>");
}

// The first « name="…"» attribute removed.
static void RemoveAttribute(QString &code, const QString &name)
{
    // The leading space keeps the name from matching the end of a longer one and goes away with
    // the attribute. Only values in double quotes are found, and without a closing quote the code
    // stays as it is.
    const QString start = QLatin1Char(' ') + name + QStringLiteral("=\"");
    const qsizetype at = code.indexOf(start);
    if (at < 0)
        return;
    const qsizetype end = code.indexOf(QLatin1Char('"'), at + start.size());
    if (end >= 0)
        code.remove(at, end + 1 - at);
}

// Lays the stored settings over pasted code: it strips the attributes that the settings govern,
// then inserts the new ones right after the first class that starts with twitter-. Code without
// such a class gets no new attributes.
static QString EmbedCode(const TQxGenerator &gen, const TTweets &t)
{
    QString code = t.code;
    // This comes before the class test, so it reaches pasted code of other kinds too.
    if (gen.Preview())
        code.replace(QLatin1String(" src=\"//"), QLatin1String(" src=\"http://"));
    if (!code.contains(QLatin1String("class=\"twitter-")))
        return code;
    // An HTML parser keeps the first of two attributes with the same name, so a pasted one could
    // win over the inserted one. Stripping also matters where nothing is put back: without the
    // dark setting no theme is written, so a pasted dark theme ends here. It shifts the text,
    // hence the class is located afterwards.
    for (const char *name : {"data-height", "data-width", "data-tweet-limit", "data-theme"})
        RemoveAttribute(code, QLatin1String(name));
    const QLatin1String classStart("class=\"twitter-");
    const qsizetype at = code.indexOf(classStart);
    const qsizetype quote = code.indexOf(QLatin1Char('"'), at + classStart.size());
    if (quote < 0)
        return code;
    const QString chrome = ((t.noHeader ? QStringLiteral("noheader") : QString()) +
                            (t.noFooter ? QStringLiteral(" nofooter") : QString()) +
                            (t.transparent ? QStringLiteral(" transparent noborder") : QString()))
                               .trimmed();
    const QString inserted =
        QLatin1Char(' ') +
        (t.limit.isEmpty() ? QString()
                           : QStringLiteral("data-tweet-limit=\"") + HTMLEscapeAttr(t.limit) +
                                 QStringLiteral("\" ")) +
        (t.width.isEmpty()
             ? QString()
             : QStringLiteral("data-width=\"") + HTMLEscapeAttr(t.width) + QStringLiteral("\" ")) +
        (t.height.isEmpty() ? QString()
                            : QStringLiteral("data-height=\"") + HTMLEscapeAttr(t.height) +
                                  QStringLiteral("\" ")) +
        (t.dark ? QStringLiteral("data-theme=\"dark\" ") : QString()) +
        (chrome.isEmpty() ? QString()
                          : QStringLiteral("data-chrome=\"") + chrome + QLatin1Char('"'));
    code.insert(quote + 1, inserted);
    return code;
}

QString BrickVal_GenerateTweets(TQxGenerator &gen, TQxTopic &topic, TXMLTag *ABrickVal,
                                QString &objW)
{
    Q_UNUSED(topic);
    objW.clear();
    using namespace QxElementRows;
    const TQxSite &site = gen.Site();
    const auto str = [&](const QxSettings::TRow<QxSettings::TKind::String> &row) {
        return QxSettings::Get(site, ABrickVal, row);
    };
    const auto flag = [&](const QxSettings::TRow<QxSettings::TKind::Bool> &row) {
        return QxSettings::Get(site, ABrickVal, row);
    };
    TTweets t;
    t.url = str(kRowTweets_Address);
    t.widgetId = str(kRowTweets_WidgetId);
    t.code = str(kRowTweets_Code);
    // The sizes go into style declarations and the widget's attributes as pixel counts: a
    // stored text that is no whole number gives the default.
    const auto pixels = [&](const QxSettings::TRow<QxSettings::TKind::String> &row) {
        // Surrounding blanks are cut, and an empty text stays empty so that the paths below can
        // tell it from a number. " 300 " gives 300, while 50% and -5 give the default.
        const QString value = str(row);
        bool ok = false;
        value.toUInt(&ok);
        return ok ? value.trimmed() : value.isEmpty() ? value : row.Default;
    };
    t.width = pixels(kRowTweets_Width);
    t.height = pixels(kRowTweets_Height);
    t.dark = flag(kRowTweets_DarkTheme);
    t.transparent = flag(kRowTweets_Transparent);
    t.noHeader = flag(kRowTweets_NoHeader);
    t.noFooter = flag(kRowTweets_NoFooter);
    t.name = TweetsName(t.url);
    t.limit = str(kRowTweets_Limit);
    if (t.limit == QLatin1String("0"))
        t.limit.clear();

    if (gen.Design()) {
        // DesignBox cannot work with empty sizes, so the defaults fill them in here; the other
        // paths leave an empty width out of the markup.
        if (t.width.isEmpty()) {
            t.width = kRowTweets_Width.Default;
            objW = t.width + QStringLiteral("px");
        }
        if (t.height.isEmpty())
            t.height = kRowTweets_Height.Default;
        return DesignBox(t);
    }
    // Pasted code takes precedence over the address. The bounds below do not touch it, and objW
    // stays empty for it.
    if (!t.code.isEmpty())
        return EmbedCode(gen, t);
    if (t.width.toInt() > 520)
        t.width = QStringLiteral("520");
    if (!t.width.isEmpty())
        objW = HTMLEscapeAttr(t.width) + QStringLiteral("px");
    // An empty text reads as 0: the width passed its upper bound unchanged and may still be empty,
    // but an empty height becomes 180, so the markup below has a height in every case.
    if (t.height.toInt() < 180)
        t.height = QStringLiteral("180");

    const QString theme = t.dark ? QStringLiteral("dark") : QStringLiteral("light");
    // Each word brings its own leading space, and mid(1) drops the first one. With no flags the
    // attribute is still written, with an empty value.
    const QString chrome = ((t.transparent ? QStringLiteral(" transparent") : QString()) +
                            (t.noHeader ? QStringLiteral(" noheader") : QString()) +
                            (t.noFooter ? QStringLiteral(" nofooter") : QString()))
                               .mid(1);
    const QString attributes =
        QStringLiteral("data-theme=\"") + theme + QStringLiteral("\" ") +
        (t.transparent && !t.dark ? QStringLiteral("data-link-color=\"#000000\" ") : QString()) +
        QStringLiteral("data-chrome=\"") + chrome + QStringLiteral("\" ") +
        (t.limit.isEmpty() ? QString()
                           : QStringLiteral("data-tweet-limit=\"") + HTMLEscapeAttr(t.limit) +
                                 QStringLiteral("\" "));
    const QString sizes =
        (t.width.isEmpty()
             ? QString()
             : QStringLiteral("width=\"") + HTMLEscapeAttr(t.width) + QStringLiteral("\" ")) +
        QStringLiteral("height=\"") + HTMLEscapeAttr(t.height) + QStringLiteral("\" ");
    const QString href = HTMLEscapeAttr(SafeLinkTarget(t.url));
    const QString name = HTMLEscapeText(t.name, QString());
    // An address with /status/ in it is a single tweet, written as a quote around a link. Any
    // other becomes a timeline link, the one form that carries the widget id.
    if (!t.url.contains(QLatin1String("/status/")))
        return QStringLiteral("<a class=\"twitter-timeline\" href=\"") + href +
               QStringLiteral("\" ") + attributes + QStringLiteral("data-dnt=\"true\" ") + sizes +
               QStringLiteral("data-widget-id=\"") + HTMLEscapeAttr(t.widgetId) +
               QStringLiteral("\">Tweets ") + name + QStringLiteral("</a>");
    return QStringLiteral("<blockquote class=\"twitter-tweet\" ") + attributes + sizes +
           QStringLiteral("data-dnt=\"true\"><a href=\"") + href + QStringLiteral("\">Tweet ") +
           name + QStringLiteral("</a></blockquote>");
}
