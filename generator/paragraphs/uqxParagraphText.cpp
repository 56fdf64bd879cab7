// The title and the rich text of a paragraph.
#include "generator/paragraphs/uqxParagraphText.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/sNKXML.h"
#include "generator/paragraphs/uqxDesignMarkup.h"
#include "generator/paragraphs/uqxPageHtml.h"
#include "generator/paragraphs/uqxParaShareButtons.h"
#include "generator/uqxGenerator.h"
#include "model/uqxElementRows.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

// Stands in for an empty title or text in design mode, so the element is still written; elsewhere
// the value is compared with it to tell a real title from a blank one.
static const QLatin1StringView Placeholder("<!---->");
// Must stay identical to the start of the link button that BrickTitle2Html writes, since
// RemoveAnchorButtons finds copied buttons by this exact text.
static const QLatin1StringView AnchorStart("<a aria-hidden=\"true\" class=\"anchor\" ");

// Pads with a leading zero, so 7 gives 07; a longer number is not cut, so 2024 stays 2024.
static QString TwoDigits(int n)
{
    return QString::number(n).rightJustified(2, QLatin1Char('0'));
}

// The paragraph's date for the date badge: its time, or its date by the site language's format
// with a four- or two-digit year.
static QString FormatDate(const TQxGenerator &gen, const TXMLTag *ABrickVal, bool bTime,
                          bool bLongYear)
{
    using namespace QxElementRows;
    const TQxSite &site = gen.Site();
    // Hour 9 and minute 5 give 09:05; the time form does not depend on the language.
    if (bTime)
        return TwoDigits(QxSettings::Get(site, ABrickVal, kRowFrame_DateHour)) + QLatin1Char(':') +
               TwoDigits(QxSettings::Get(site, ABrickVal, kRowFrame_DateMinute));
    const int year = QxSettings::Get(site, ABrickVal, kRowFrame_DateYear);
    // The format is a pattern in which the first mm, dd and yy are filled in turn. For 7 March
    // 2024, dd.mm.yy becomes 07.03.2024 with the long year and 07.03.24 with the short one.
    QString r = site.ReadLocDateFormat(gen.Lang());
    r = ReplaceFirst(r, QStringLiteral("mm"),
                     TwoDigits(QxSettings::Get(site, ABrickVal, kRowFrame_DateMonth)));
    r = ReplaceFirst(r, QStringLiteral("dd"),
                     TwoDigits(QxSettings::Get(site, ABrickVal, kRowFrame_DateDay)));
    return ReplaceFirst(r, QStringLiteral("yy"),
                        bLongYear ? QString::number(year) : TwoDigits(year % 100));
}

// Anchor buttons that the editor copied into a title together with its text.
static void RemoveAnchorButtons(QString &T)
{
    qsizetype at;
    while ((at = T.indexOf(AnchorStart)) >= 0) {
        // The cut includes the four characters of the closing tag: a button starting at 10 with
        // its closing tag at 50 loses 44 characters. Without a closing tag everything to the end
        // goes. Each pass removes at least the matched start, so the loop ends.
        const qsizetype end = T.indexOf(QLatin1String("</a>"), at);
        T.remove(at, end < 0 ? T.size() - at : end + 4 - at);
    }
}

// Builds the heading in pieces: head holds the still open start tag and gathers attributes, T is
// the inner HTML and LB the link button, and the return joins them. The result is empty for a null
// paragraph, for an empty title outside design mode, and for the first paragraph of a catalogue
// without a cart.
QString BrickTitle2Html(TQxGenerator &gen, TQxTopic &topic, TXMLTag *ABrickVal)
{
    if (!ABrickVal)
        return QString();
    TQxSite &site = gen.Site();
    const bool design = gen.Design();
    const bool firstOfCatalogue =
        topic.GetType() == QLatin1String("catalogue") && topic.BrickVal_IsFirst(ABrickVal);
    if (firstOfCatalogue && !topic.UseCart())
        return QString();
    // From here on PH marks the catalogue's first paragraph, which gets a first-level heading, a
    // fixed left alignment and no link button.
    const bool PH = firstOfCatalogue;

    QString T = QxSettings::Get(site, ABrickVal, QxElementRows::kRowPara_Title);
    if (T.isEmpty() && design)
        T = Placeholder;
    if (T.isEmpty())
        return QString();
    // Only built pages are converted; design mode keeps the stored title, so the placeholder never
    // goes through the conversion.
    if (!design)
        HtmlToPageHtml(gen, T);

    // The stored alignment must pass as a CSS keyword; with an empty default, an unset one leaves
    // the heading without a style attribute.
    QString AL = PH ? QStringLiteral("left; margin-bottom:0; padding-top:0")
                    : CssValueOrDefault(
                          QxSettings::Get(site, ABrickVal, QxElementRows::kRowFrame_TitleAlign),
                          QString(), TCSSValueKind::Keyword);
    if (!AL.isEmpty())
        AL = QStringLiteral(" style=\"text-align:") + HTMLEscapeAttr(AL) + QLatin1Char('"');
    QString head = PH ? QStringLiteral("<h1") : QStringLiteral("<h2");
    QString LB;
    // A blank title in design mode gets no date, toggle class or link button.
    if (T != Placeholder) {
        // The date badge wins over the toggle class, so the heading never receives two class
        // attributes.
        if (QxSettings::Get(site, ABrickVal, QxElementRows::kRowFrame_ShowDate)) {
            QString MN = site.ReadLocMonthName(
                QxSettings::Get(site, ABrickVal, QxElementRows::kRowFrame_DateMonth), true,
                gen.Lang());
            // An abbreviated name such as "Jan." goes into the badge as "Jan".
            MN = ReplaceFirst(MN, QStringLiteral("."), QString());
            head += QStringLiteral(" class=\"hdate\" data-hday=\"") +
                    // The day as stored, not as the number the formats read.
                    HTMLEscapeAttr(QxSettings::GetText(ABrickVal, QxElementRows::kRowFrame_DateDay,
                                                       QStringLiteral("1"))) +
                    QStringLiteral("\" data-hmonth=\"") + HTMLEscapeAttr(MN) +
                    QStringLiteral("\" data-hndate=\"") +
                    HTMLEscapeAttr(FormatDate(gen, ABrickVal, false, true)) +
                    QStringLiteral("\" data-hsdate=\"") +
                    HTMLEscapeAttr(FormatDate(gen, ABrickVal, false, false)) +
                    QStringLiteral("\" data-htime=\"") + FormatDate(gen, ABrickVal, true, false) +
                    QLatin1Char('"');
        } else if (topic.GetToggleParags() && topic.BrickVal_IsToggleTitle(ABrickVal)) {
            head += QStringLiteral(" class=\"qxtt\"");
        }
        // Site, topic and paragraph must all allow the button, and the paragraph's position must
        // be 0.
        if (site.ShowParagLinkBtn() && topic.ShowParagLinkBtn() &&
            QxSettings::Get(site, ABrickVal, QxElementRows::kRowFrame_ShowLinkButton) && !PH &&
            topic.BrickVal_GetPos(ABrickVal) == 0) {
            const QString anchor = topic.BrickVal_GetAnchorName(ABrickVal, true);
            QString OC;
            if (site.ParagLinkButtonAction() == QLatin1String("copy")) {
                // The link to copy is base address, page file name and anchor. With no base
                // address, page p.html and anchor a1 give p.html#a1; design mode uses #a1 alone.
                QString B = site.GetAbsoluteURL();
                if (!B.isEmpty()) {
                    B = AddURLScheme(B, false);
                    if (!B.endsWith(QLatin1Char('/')))
                        B += QLatin1Char('/');
                }
                QString link = design ? QString() : B + gen.PageFN(TQxPageRef(&topic));
                link += QLatin1Char('#') + anchor;
                // The anchor is the user's own text: it stays a string of the handler.
                OC = QStringLiteral(" onclick=\"return copyLnk2Clpbrd(") +
                     ScriptLiteralInAttr(link) + QStringLiteral(");\"");
            }
            LB = QStringLiteral("<a aria-hidden=\"true\" class=\"anchor\" href=\"#") +
                 HTMLEscapeAttr(anchor) + QLatin1Char('"') + OC +
                 QStringLiteral("><svg class=\"anchor-icon\" viewBox=\"0 0 16 16\" "
                                "version=\"1.1\" width=\".8em\" height=\".8em\" "
                                "aria-hidden=\"true\">");
            // The tooltip promises copying, so it is written only when the click handler exists.
            if (!OC.isEmpty())
                LB +=
                    QStringLiteral("<title>") +
                    HTMLEscapeText(topic._LC(QStringLiteral("Copy link to clipboard")), QString()) +
                    QStringLiteral("</title>");
            LB += QStringLiteral(
                "<path fill-rule=\"evenodd\" d=\"M7.775 3.275a.75.75 0 001.06 1.06l1.25-1.25a2 2 "
                "0 112.83 2.83l-2.5 2.5a2 2 0 01-2.83 0 .75.75 0 00-1.06 1.06 3.5 3.5 0 004.95 "
                "0l2.5-2.5a3.5 3.5 0 00-4.95-4.95l-1.25 1.25zm-4.69 9.64a2 2 0 010-2.83l2.5-2.5a2 "
                "2 0 012.83 0 .75.75 0 001.06-1.06 3.5 3.5 0 00-4.95 0l-2.5 2.5a3.5 3.5 0 004.95 "
                "4.95l1.25-1.25a.75.75 0 00-1.06-1.06l-1.25 1.25a2 2 0 01-2.83 "
                "0z\"></path></svg></a>");
        }
    }
    // Must run before LB is joined to T, because the new button begins with the same text and
    // would be removed too.
    if (T.contains(AnchorStart))
        RemoveAnchorButtons(T);
    const QString ID = design ? QStringLiteral(" id=\"") +
                                    HTMLEscapeAttr(topic.BrickVal_GetUId(ABrickVal)) +
                                    QStringLiteral("-title\"")
                              : QString();
    return head + ID + MakeCEAttr(gen, ABrickVal, QStringLiteral("title")) + AL + QLatin1Char('>') +
           T + LB + (PH ? QLatin1String("</h1>") : QLatin1String("</h2>"));
}

// Returns the text in its wrapper, or an empty string when there is nothing to show outside design
// mode.
QString BrickText2Html(TQxGenerator &gen, TQxTopic &topic, TXMLTag *ABrickVal)
{
    if (!ABrickVal)
        return QString();
    const TQxSite &site = gen.Site();
    QString X = QxSettings::Get(site, ABrickVal, QxElementRows::kRowPara_Text);
    if (!X.isEmpty()) {
        // Converting before the share marker is replaced keeps the generated button markup out of
        // the conversion. Only the first marker is replaced.
        if (!gen.Design())
            HtmlToPageHtml(gen, X);
        // With share buttons placed by hand, the author's marker in the text places them.
        if (topic.FXMLData && QxSettings::Get(topic.FXMLData, TQxTopic::kRowShareButtonsEnabled) &&
            QxSettings::Get(topic.FXMLData, TQxTopic::kRowShareButtonsMode) ==
                QLatin1String("custom") &&
            X.contains(QLatin1String("%QX-SHARE%")))
            X = ReplaceFirst(X, QStringLiteral("%QX-SHARE%"),
                             QStringLiteral("<html>") +
                                 BrickVal_GenerateShareButtons(gen, topic, ABrickVal) +
                                 QStringLiteral("</html>"));
    }
    if (X.isEmpty() && gen.Design())
        X = Placeholder;
    // Tested again because the text may have become empty since it was read; no empty wrapper is
    // written.
    if (X.isEmpty())
        return QString();
    return QStringLiteral("<div class=\"ptext\"") +
           MakeCEAttr(gen, ABrickVal, QStringLiteral("text")) + QLatin1Char('>') + X +
           QStringLiteral("</div>");
}

// Defines the function that the title's link button calls by name, so both must be renamed
// together. The page needs jQuery and an element with the id snackbar. The notice starts fading
// after 2600 ms, and clearing the timer restarts that wait on a repeated click. Returning false
// keeps the browser from following the link.
QString GetCopyLinkScript()
{
    return QStringLiteral(
        "let slnka;function copyLnk2Clpbrd(text){$(\"#snackbar\").addClass(\"show\").show();"
        "clearTimeout(slnka);slnka=setTimeout(function(){$(\"#snackbar\").fadeOut(800,function()"
        "{$(\"#snackbar\").removeClass(\"show\");})},2600);var $t=$(\"<textarea />\");"
        "$t.val(text).css({width:\"1px\",height:\"1px\"}).appendTo(\"body\");$t.select();"
        "if(document.execCommand(\"copy\"))$t.remove();var "
        "event=window.event||callmymethod.caller.arguments[0];event.preventDefault?event."
        "preventDefault():(event.returnValue=false);return false;}");
}

QString StoredTextAsContent(const QString &text)
{
    QString t = text;
    t.replace(u'<', QStringLiteral("&lt;"));
    t.replace(u'>', QStringLiteral("&gt;"));
    // Line breaks come after the angle brackets are escaped, otherwise the inserted break tags
    // would be escaped as well. Only a CR LF pair counts as a break.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
    return t;
}

// An empty value yields defValue without a check, so callers must pass a default that is already
// valid CSS. Other values go through the check for their kind.
QString CssValueOrDefault(const QString &value, const QString &defValue, TCSSValueKind kind)
{
    if (value.isEmpty())
        return defValue;
    return CheckedCSSValue(value, kind, defValue, QStringLiteral("a paragraph's style"));
}

// Replaces each character other than ASCII letters, digits and underscore, so a-1 becomes a_1.
// Length is kept, but a-1 and a.1 give the same result, and a leading digit stays, so the caller
// must put a prefix before it where a name may not start with one.
QString ScriptNamePart(const QString &uid)
{
    QString r = uid;
    for (QChar &c : r)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'_')
            c = u'_';
    return r;
}

// Gives callers without a generator the same title: a generation scope is opened for the duration
// of the call. A topic with no parent site yields an empty string.
QString TQxTopic::BrickTitle2Html(TXMLTag *ABrickVal)
{
    if (!FParentSite)
        return QString();
    TQxGenerationScope gen(*FParentSite);
    // The leading colons select the free function; without them the name would resolve to this
    // member.
    return ::BrickTitle2Html(*gen, *this, ABrickVal);
}

QString TQxTopic::BrickText2Html(TXMLTag *ABrickVal)
{
    if (!FParentSite)
        return QString();
    // The scope must outlive the call below, which works on the generator it provides.
    TQxGenerationScope gen(*FParentSite);
    return ::BrickText2Html(*gen, *this, ABrickVal);
}
