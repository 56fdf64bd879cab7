// Price plans: a template style sheet written for the generic class ".pbx" and one base colour is
// scoped to a class per chosen colour, so that plans of several colours share a page.
#include "generator/paragraphs/uqxParaPlanPrice.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/sNKUtilsTextFile.h"
#include "SharedUni/sNKXML.h"
#include "generator/paragraphs/uqxPageHtml.h"
#include "generator/paragraphs/uqxPageText.h"
#include "generator/paragraphs/uqxParagraphText.h"
#include "generator/uqxDesignKey.h"
#include "generator/uqxGenerator.h"
#include "locale/uqxLocale.h"
#include "locale/uqxTranslate.h"
#include "model/uqxElementRows.h"
#include "model/uqxIcons.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include <QDir>
#include <QFileInfo>

namespace Rows = QxElementRows;

// Turns the stored plans of a paragraph into HTML boxes and, in a separate call, produces the
// style sheet those boxes need. BrickVal_GeneratePlanPrice picks a template file by name, settles
// the colour, and runs the plan texts through FormatLines and MarkPlanPrice, with
// GetPlanPriceSample supplying text for fields that have none. GetPlanPriceTemplateCss reads the
// template file and rewrites its selectors and base colour. The two sides meet in the class names
// built from "pbx-" and the colour, so a change to ColorClassPart or to a colour fallback must
// suit both.
static QString TemplatesFolder()
{
    return ProgramServices().TemplatesDir() + QStringLiteral("scripts/css/");
}

// A template name from the document forms a file mask: it may hold no path, no wildcard.
static bool IsPlainName(const QString &name)
{
    // An empty name passes this loop, and the mask in FindPlanPriceTemplate then becomes
    // "pbx-*.css", which matches the first template of the folder.
    for (const QChar c : name)
        if (!c.isLetterOrNumber() && c != u'-' && c != u'_' && c != u' ')
            return false;
    return true;
}

// The colour as it names a class: hexadecimal digits in lower case without the "#"; empty when
// it is anything else.
static QString ColorClassPart(const QString &color)
{
    // "#3366CC" becomes "3366cc", while "red" gives an empty result because "r" is no hexadecimal
    // digit. The number of digits is not checked.
    QString c = ReplaceFirst(color, QStringLiteral("#"), QString()).toLower();
    if (c.isEmpty())
        return QString();
    for (const QChar ch : c)
        if (!((ch >= u'0' && ch <= u'9') || (ch >= u'a' && ch <= u'f')))
            return QString();
    return c;
}

// Finds the first template file, in name order, whose name starts with "pbx-" and the given name.
// The colour part is what follows the first underscore: "pbx-basic_3366cc(x).css" gives
// "3366cc(x)", or "3366cc" with bCut. No match returns an empty string and leaves colorPart empty.
QString FindPlanPriceTemplate(const QString &name, QString &colorPart, bool bCut)
{
    colorPart.clear();
    if (!IsPlainName(name))
        return QString();
    const QStringList files =
        QDir(TemplatesFolder())
            .entryList({QStringLiteral("pbx-") + name + QStringLiteral("*.css")},
                       QDir::Files | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    if (files.isEmpty())
        return QString();
    const QString file = files.first();
    const qsizetype us = file.indexOf(u'_');
    colorPart = us < 0 ? QString() : ReplaceFirst(file.mid(us + 1), QStringLiteral(".css"), {});
    if (bCut && colorPart.contains(u'('))
        colorPart = colorPart.left(colorPart.indexOf(u'('));
    return file;
}

// Reads the base colour out of a file name without touching the disk. A bracketed suffix is
// dropped, so "pbx-basic_3366cc(x).css" and "pbx-basic_3366cc.css" both give "3366cc"; a name
// without an underscore has no base colour.
QString GetPlanPriceTemplateColor(const QString &fileName)
{
    const qsizetype us = fileName.indexOf(u'_');
    if (us < 0)
        return QString();
    QString c = fileName.mid(us + 1);
    if (c.contains(u'('))
        c = c.left(c.indexOf(u'('));
    return ReplaceFirst(c, QStringLiteral(".css"), QString());
}

// Accepts either a template name, which is looked up, or a complete file name, told apart by the
// suffix. A missing file or a refused name yields empty CSS.
QString GetPlanPriceTemplateCss(const QString &templ, const QString &color)
{
    QString file = templ;
    if (QFileInfo(templ).suffix().isEmpty()) {
        QString part;
        file = FindPlanPriceTemplate(templ, part);
    }
    // The file name may come back from a page: it must stay inside the templates folder.
    if (file.isEmpty() || file.contains(u'/') || file.contains(u'\\') || file.startsWith(u'.'))
        return QString();
    const QString path = TemplatesFolder() + file;
    if (!QFileInfo(path).isFile())
        return QString();
    const QString B = GetPlanPriceTemplateColor(file);
    QString C = ColorClassPart(color);
    // A colour that cannot name a class falls back to the template's own base colour, and the
    // colour replacement further down then changes nothing.
    if (C.isEmpty())
        C = B;
    QString css = ReadTextFile(path);
    // With the colour 3366cc, ".pbx{" becomes ".pbx-3366cc{" and ".pbx-selected" becomes
    // ".pbx-3366cc-selected". A selector form or suffix not listed here keeps the generic name, as
    // ".pbx-head" and ".pbx-footer" do, which the generated HTML uses unscoped. A new variant
    // class therefore needs its own replacement.
    const QString K = QStringLiteral(".pbx-") + C;
    css.replace(QStringLiteral(".pbx{"), K + QStringLiteral("{"));
    css.replace(QStringLiteral(".pbx "), K + QStringLiteral(" "));
    css.replace(QStringLiteral(".pbx:"), K + QStringLiteral(":"));
    // Child rules become descendant rules of the scoped class.
    css.replace(QStringLiteral(".pbx>"), K + QStringLiteral(" "));
    css.replace(QStringLiteral(".pbx-selected"), K + QStringLiteral("-selected"));
    css.replace(QStringLiteral(".pbx-white"), K + QStringLiteral("-white"));
    css.replace(QStringLiteral(".pbx-black"), K + QStringLiteral("-black"));
    // The base colour is stored without "#", so the "#" in the sheet stays in place and just the
    // digits change. The match is case-sensitive: the sheet must spell the colour as its file name
    // does.
    if (!B.isEmpty())
        css.replace(B, C);
    return MinifyCss(css, false);
}

// Wraps the parts of a price for styling: a leading symbol and everything from the first non-digit
// after the whole number go into <i>, the text after the first space into <u>. "$6.89 / month"
// becomes "<i>$</i>6<i>.89</i><u> / month</u>", and "6.89€" becomes "6<i>.89€</i>".
QString MarkPlanPrice(const QString &price)
{
    QString r;
    bool open = false;
    bool digitSeen = false;
    qsizetype i = 0;
    for (; i < price.size(); ++i) {
        const QChar c = price.at(i);
        if (c == u' ')
            break;
        if (c >= u'0' && c <= u'9') {
            // Just the first digit closes an open <i>. Once a digit has been seen, an <i> opened
            // by the decimal separator stays open, so the decimals and a trailing currency share
            // it.
            if (open && !digitSeen) {
                r += QStringLiteral("</i>");
                open = false;
            }
            digitSeen = true;
        } else if (!open) {
            r += QStringLiteral("<i>");
            open = true;
        }
        r += c;
    }
    if (open)
        r += QStringLiteral("</i>");
    // The space at i is skipped here and put back inside the <u> below, unless the rest already
    // starts with a space.
    if (i < price.size())
        r += QStringLiteral("<u>") + price.mid(i + 1) + QStringLiteral("</u>");
    if (r.contains(QStringLiteral("<u>")) && !r.contains(QStringLiteral("<u> ")))
        r = ReplaceFirst(r, QStringLiteral("<u>"), QStringLiteral("<u> "));
    return r;
}

// Tells FormatLines which text of a plan it has, which decides how the first line and the line
// ends are marked up.
enum class TPlanText { Plan, Price, Features, Message };

// Turns stored multi-line text into markup. For Plan and Price the first line stays bare and later
// lines go into spans, so "Pro" over "Mauris" gives "Pro<span>Mauris</span>"; for Features every
// line gets a span, and Message joins its lines with <br>.
static QString FormatLines(const QString &text, TPlanText kind)
{
    if (text.isEmpty())
        return QString();
    QString lf = text;
    // The pair must be replaced before the single "\r", or one Windows line end would count as two
    // lines.
    lf.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lf.replace(u'\r', u'\n');
    const QStringList lines = lf.split(u'\n');
    QString r;
    for (qsizetype n = 0; n < lines.size(); ++n) {
        // Blank lines are told apart before their blanks become spaces that do not collapse.
        const bool blank = lines.at(n).trimmed().isEmpty();
        QString line = lines.at(n);
        // Angle brackets are escaped after this step, which is harmless since the inserted entity
        // holds none, and before any tags are added, so the tags below survive.
        line.replace(QStringLiteral("  "), QStringLiteral(" &nbsp;"));
        line.replace(u'<', QStringLiteral("&lt;"));
        line.replace(u'>', QStringLiteral("&gt;"));
        if (kind == TPlanText::Message) {
            r += line == QLatin1String(" ") ? QStringLiteral("&nbsp;") : line;
            // The first line gets a break even when it is the sole line: "a" gives "a<br>", while
            // "a" over "b" gives "a<br>b".
            if (n == 0 || n + 1 < lines.size())
                r += QStringLiteral("<br>");
        } else if (n == 0 && kind == TPlanText::Price) {
            r += MarkPlanPrice(line);
        } else if (n == 0 && kind == TPlanText::Plan) {
            r += line;
        } else {
            r += QStringLiteral("<span>") + (blank ? QStringLiteral("&nbsp;") : line) +
                 QStringLiteral("</span>");
        }
    }
    return r;
}

// A stored button is an anchor element; anything else is no button.
static bool IsAnchorMarkup(const QString &link)
{
    // The character after "<a" must be a space or ">", so that elements such as <abbr> do not
    // pass.
    const QString t = link.trimmed();
    return t.startsWith(QLatin1String("<a "), Qt::CaseInsensitive) ||
           t.startsWith(QLatin1String("<a>"), Qt::CaseInsensitive);
}

// Builds one box per stored plan and joins them. The result is empty without a paragraph, a site,
// a matching template or a plan; objW is cleared in every case.
QString BrickVal_GeneratePlanPrice(TQxGenerator &gen, TQxTopic &topic, TXMLTag *ABrickVal,
                                   QString &objW)
{
    objW.clear();
    if (!ABrickVal || !topic.FParentSite)
        return QString();
    TQxSite &site = *topic.FParentSite;
    QString P;
    const QString F =
        FindPlanPriceTemplate(QxSettings::Get(site, ABrickVal, Rows::kRowPlanPrices_Template), P);
    if (F.isEmpty())
        return QString();
    bool darkDefault = true;
    // A bracket in the colour part of the file name switches the default to light text. It is cut
    // off here because it cannot be part of a class name.
    if (P.contains(u'(')) {
        P = P.left(P.indexOf(u'('));
        darkDefault = false;
    }
    // An unusable stored colour falls back to the colour of the file name, the same order of
    // choice as in GetPlanPriceTemplateCss.
    QString C = ColorClassPart(QxSettings::GetOr(site, ABrickVal, Rows::kRowPlanPrices_Color, P));
    if (C.isEmpty())
        C = ColorClassPart(P);
    const QString K = QStringLiteral("pbx-") + C;
    const bool dark =
        QxSettings::GetOr(site, ABrickVal, Rows::kRowPlanPrices_DarkText, darkDefault);

    // "300PX" is read as 300; an empty value or one such as "50%" is no integer and gives 220.
    QString width =
        QxSettings::Get(site, ABrickVal, Rows::kRowPlanPrices_Width).toLower().trimmed();
    width = ReplaceFirst(width, QStringLiteral("px"), QString());
    bool ok = false;
    int W = width.toInt(&ok);
    if (!ok)
        W = 220;
    const QString size =
        CssValueOrDefault(QxSettings::Get(site, ABrickVal, Rows::kRowPlanPrices_FontSize),
                          QStringLiteral("100%"), TCSSValueKind::Length);
    const QString S =
        QStringLiteral(" style=\"max-width:") + QString::number(W) + QStringLiteral("px;") +
        (size != QLatin1String("100%") ? QStringLiteral("font-size:") + HTMLEscapeAttr(size) + u';'
                                       : QString()) +
        u'"';
    QString A = CssValueOrDefault(QxSettings::Get(site, ABrickVal, Rows::kRowPlanPrices_Align),
                                  QStringLiteral("center"), TCSSValueKind::Keyword);
    // From here on an empty A means centred. The list then carries no class and the box gets
    // "ta-center"; with "left" the list gets "ta-left" and the box none; other values go on both.
    if (A == QLatin1String("center"))
        A.clear();
    const QString AE = HTMLEscapeAttr(A);

    const bool editing = gen.Design() && !gen.ThemeEditing();
    const QString handle = editing ? site.ElementHandle(ABrickVal) : QString();
    const TXMLTag *list = ABrickVal->FindTag(QStringLiteral("planprice.planprices"));
    const QList<TXMLTag *> plans =
        list ? list->FindTags(QStringLiteral("planprice")) : QList<TXMLTag *>();
    QString r;
    for (qsizetype i = 0; i < plans.size(); ++i) {
        const TXMLTag *plan = plans.at(i);
        // The key of a text names its sample too.
        const auto text = [&](const QxSettings::TRow<QxSettings::TKind::LocString> &row) {
            // Index 0 is passed for every plan, so all plans lacking a text show the same first
            // sample.
            return QxSettings::GetOr(site, plan, row,
                                     GetPlanPriceSample(site, gen.Lang(), row.Element, 0));
        };
        const QString PL =
            PageHtml(gen, FormatLines(text(Rows::kRowPlanPrice_Label), TPlanText::Plan));
        const QString PV =
            PageHtml(gen, FormatLines(text(Rows::kRowPlanPrice_Value), TPlanText::Price));
        QString features = FormatLines(text(Rows::kRowPlanPrice_Details), TPlanText::Features);
        // Angle brackets typed by the user are already escaped, so the spans found here are the
        // ones FormatLines added, one per line.
        features.replace(QStringLiteral("<span>"), QStringLiteral("<li>"));
        features.replace(QStringLiteral("</span>"), QStringLiteral("</li>"));
        HtmlToPageHtml(gen, features);
        // Empty or blank details show no list at all.
        const QString U =
            features.isEmpty() || features == QLatin1String("<li>&nbsp;</li>")
                ? QString()
                : QStringLiteral("<ul") +
                      (A.isEmpty() ? QString() : QStringLiteral(" class=\"ta-") + AE + u'"') +
                      u'>' + features + QStringLiteral("</ul>");

        QString L = text(Rows::kRowPlanPrice_Link);
        // The link must have a closing tag and something between the tags. In "<a href=...></a>"
        // the end tag directly follows the first ">", so no button is shown.
        const qsizetype gt = L.indexOf(u'>');
        const qsizetype end = gt < 0 ? -1 : L.indexOf(QStringLiteral("</a>"), gt + 1);
        if (!IsAnchorMarkup(L) || end < 0 || end == gt + 1)
            L.clear();
        StoredLinkToPageHtml(gen, L);
        if (editing) {
            const QString command = QStringLiteral("appmsg('edit_pbx:") + handle + u',' +
                                    QString::number(i) + QStringLiteral("');");
            // The sample button then sends the plan's edit command.
            L = ReplaceFirst(L, QStringLiteral("javascript:;"),
                             QStringLiteral("javascript:;\" ") +
                                 HandlerOpen(gen, QLatin1StringView("click")) + command);
            // The wrapper and its edit anchor are added even when L is empty, so a plan without a
            // button can still be edited. The relative position is what the absolutely placed
            // anchor refers to.
            L = QStringLiteral("<div style=\"position:relative\">") + L +
                QStringLiteral("<a class=\"lve-toolbar lve-toolbar-btn\" "
                               "style=\"position:absolute;top:0\" title=\"") +
                HTMLEscapeAttr(_("Modify") + u' ' +
                               (_("Plan") + QStringLiteral(" & ") + _("Price")).toLower()) +
                QStringLiteral("\" href=\"javascript:;\" ") +
                HandlerOpen(gen, QLatin1StringView("click")) + command + QStringLiteral("\">") +
                GetSVGIconAsText(QStringLiteral("pencil-outline")) + QStringLiteral("</a></div>");
        }
        const QString M =
            PageHtml(gen, FormatLines(text(Rows::kRowPlanPrice_Message), TPlanText::Message));
        const QString footer = QStringLiteral("<div class=\"pbx-footer\"><p>") + M +
                               QStringLiteral("</p>") + L + QStringLiteral("</div>");

        // These names must equal the selectors written by GetPlanPriceTemplateCss. A selected,
        // centred plan with dark text in 3366cc has "pbx-3366cc pbx-3366cc-black
        // pbx-3366cc-selected ta-center".
        QString classes =
            K + u' ' + K + (dark ? QStringLiteral("-black") : QStringLiteral("-white"));
        if (QxSettings::Get(site, plan, Rows::kRowPlanPrice_Selected))
            classes += u' ' + K + QStringLiteral("-selected");
        if (A != QLatin1String("left"))
            classes += A.isEmpty() ? QStringLiteral(" ta-center") : QStringLiteral(" ta-") + AE;

        // The name attribute holds the template's file name, a form GetPlanPriceTemplateCss takes
        // without a new lookup because it has a suffix.
        r += QStringLiteral("<div name=\"") + HTMLEscapeAttr(F) + QStringLiteral("\" class=\"") +
             classes + u'"' + S + u'>' +
             QStringLiteral("<div class=\"pbx-head\"><div class=\"pbx-plan\">") + PL +
             QStringLiteral("</div><div class=\"pbx-price\">") + PV +
             QStringLiteral("</div></div>") + U + footer + QStringLiteral("</div>");
    }
    return r;
}

// The sample price takes a one-character currency symbol.
static QString SampleCurrency(const TQxSite &site, const QString &lang)
{
    // A symbol of one character, or none, is used as it is; a longer text such as "EUR" is
    // replaced by a sign chosen by language.
    const QString currency = site.SiteCurrencyString();
    if (currency.size() <= 1)
        return currency;
    // A text of the site: the language of the site decides, never the user's interface.
    return lang == QLatin1String("en") ? QStringLiteral("$") : QStringLiteral("€");
}

// Returns the sample for a field, keyed by the element name of its settings row, so a renamed
// element needs the same change here. An index outside 0 to 2, negative ones included, selects the
// fourth sample of labels and amounts.
QString GetPlanPriceSample(const TQxSite &site, const QString &lang, const QString &field,
                           int index)
{
    if (field == QLatin1String("label")) {
        // N_ merely marks the names for translation; the lookup happens at each call, so the
        // static array stays independent of the current language.
        static const char *const names[] = {N_("Plan"), N_("Beginner"), N_("Pro"), N_("Expert")};
        static const char *const lines[] = {"Interdum eget eleifend", "Elementum ornare sapien",
                                            "Officia deserunt mollitia", "Mauris vitae bibendum"};
        const int n = index >= 0 && index < 3 ? index : 3;
        return _(names[n]) + QStringLiteral("\r\n") + QLatin1String(lines[n]);
    }
    if (field == QLatin1String("value")) {
        static const char *const amounts[] = {"6.89", "4.49", "9.99", "18.69"};
        QString amount = QLatin1String(amounts[index >= 0 && index < 3 ? index : 3]);
        if (site.SiteDecimalSeparator() == QLatin1String(","))
            amount.replace(u'.', u',');
        const QString currency = SampleCurrency(site, lang);
        const QString price = site.SiteCurrencyFormat() == QLatin1String("before")
                                  ? currency + amount
                                  : amount + currency;
        // The space before the slash is where MarkPlanPrice splits the amount from the period.
        return price + QStringLiteral(" / ") + _("Month").toLower();
    }
    if (field == QLatin1String("details"))
        return QStringLiteral("At vero eos\r\nAliquam facilisis purus\r\nFusce condimentum\r\n"
                              "Ut non libero\r\nConsecte adiping elit");
    if (field == QLatin1String("msg"))
        return QStringLiteral(
            "Lorem ipsum dolor sit amet, consectetur adipiscing elit. Ut non libero magna psum.");
    // BrickVal_GeneratePlanPrice looks for this exact "javascript:;" to attach the edit command,
    // so the two must change together.
    if (field == QLatin1String("link"))
        return QStringLiteral("<a href=\"javascript:;\" class=\"btn ta-center\">") + _("Sign up") +
               QStringLiteral("</a>");
    return _("<no label>");
}
