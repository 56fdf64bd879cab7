// The mailing-list subscribe form of a paragraph.
#include "generator/paragraphs/uqxParaSubscribe.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKXML.h"
#include "generator/uqxGenerator.h"
#include "locale/uqxTranslate.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include <utility>

// The place in the consent text that the privacy link takes. The text is HTML-escaped before the
// marker is looked for, so the marker may only hold characters that escaping leaves alone.
static const QLatin1StringView PrivacyMarker("%QX-PRIVACY%");

// Replaces the first occurrence only, or deletes it when no replacement is given; a text without
// it stays as it is.
static void RemoveFirst(QString &text, const QString &what, const QString &with = QString())
{
    const qsizetype at = text.indexOf(what);
    if (at >= 0)
        text.replace(at, what.size(), with);
}

bool IsWebAddress(const QString &address)
{
    const QString trimmed = address.trimmed();
    return trimmed.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
           trimmed.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

QString PreviewAlertText(const QString &message)
{
    // Script escaping comes first and attribute escaping last, because the browser undoes them the
    // other way round: it decodes the attribute, then reads the script string in it.
    QString text = EscapeJSString(message, QStringLiteral(" "));
    // A raw line break would end the quoted script string, so whatever is left of them becomes a
    // blank.
    text.replace(u'\r', u' ').replace(u'\n', u' ');
    return HTMLEscapeAttr(text);
}

QString IS_MailingListGenerateSubscribeForm(TQxGenerator &gen, TQxTopic &topic, const QString &id,
                                            TXMLTag *ABrickVal, bool bHomePage)
{
    Q_UNUSED(id);
    Q_UNUSED(ABrickVal);
    // All settings live in the site's XML data; without it there is no form at all.
    if (!topic.FParentSite || !topic.FParentSite->FXMLData)
        return QString();
    TQxSite &site = *topic.FParentSite;
    // May be null when the site has stored no mailing-list settings. The two helpers below then
    // answer with the caller's default.
    const TXMLTag *config =
        std::as_const(*site.FXMLData).FindTag(QStringLiteral("site.iserv.mailinglist.config"));
    const auto text = [config](const QString &key, const QString &def) {
        return config ? config->ReadString(key, def) : def;
    };
    const auto flag = [config](const QString &key, bool def) {
        return config ? config->ReadBool(key, def) : def;
    };
    // For the texts that differ by site language; text() and flag() read one value for the whole
    // site.
    const auto locText = [&site, config](const QString &key, const QString &def) {
        return site.ReadLocString(config, key, def);
    };

    // Decides the whole target of the form: the outside service gets its own address, an input
    // named "email" and no submit handler, the site's own script gets "mlemail", the handler and a
    // hidden action field.
    const bool letrix = site.IsLetrixUsed();
    const QString classes = QStringLiteral("qx-para form-horizontal");
    // Used by the site's own form only. Both variants return a value to onSubmit, and a false one
    // keeps the browser from sending, so the preview shows the message and stays on the page.
    const QString handler =
        gen.Publish()
            ? QStringLiteral("return MailinglistAction()")
            : QStringLiteral("alert('") +
                  PreviewAlertText(_("This feature is not available in preview mode. You need to "
                                     "publish your website in order to use it.")) +
                  QStringLiteral("');return false");

    // S collects the start of the input's style attribute; the layout branches at the end add
    // their margins and close it.
    QString sizeAttr, classAttr, S;
    const QString fieldsize = text(QStringLiteral("fieldsize"), QStringLiteral("auto"));
    if (fieldsize == QLatin1String("custom")) {
        const QString W =
            text(QStringLiteral("fieldwidth"), QStringLiteral("20")).toLower().trimmed();
        // Length of the unit to cut off before the number is tested: 2 for px and em, 1 for a
        // percent sign, 0 for none. The value is already in lower case, so "PX" counts too.
        const qsizetype unit = W.endsWith(QLatin1String("px")) || W.endsWith(QLatin1String("em"))
                                   ? 2
                               : W.endsWith(u'%') ? 1
                                                  : 0;
        // Only a number before the unit: any other text would go on as CSS of its own.
        bool isNumber = false;
        if (unit > 0)
            W.chopped(unit).toDouble(&isNumber);
        // "12em" leaves "12", a number, and gives "width:12em;". "20" has no unit and "abcpx" no
        // number, so both go into the size attribute instead.
        if (isNumber)
            S = QStringLiteral("width:") + W + u';';
        else {
            sizeAttr = QStringLiteral("size=\"") + HTMLEscapeAttr(W) + u'"';
            S = QStringLiteral("width:auto;");
        }
    } else if (fieldsize == QLatin1String("auto")) {
        classAttr = QStringLiteral("class=\"input-small\"");
    } else {
        // Any other value becomes part of a class name: "large" gives "input-large".
        classAttr = QStringLiteral("class=\"input-") + HTMLEscapeAttr(fieldsize) + u'"';
    }

    // Kept beside the resolved layout Y because the phone class of the button below depends on a
    // stored "horizontal", not on one that "auto" resolved to.
    const QString storedLayout = text(QStringLiteral("layout"), QStringLiteral("auto"));
    QString Y = storedLayout;
    if (Y == QLatin1String("auto"))
        Y = bHomePage || flag(QStringLiteral("custnames"), false) ? QStringLiteral("horizontal")
                                                                  : QStringLiteral("vertical");

    QString R;
    if (letrix) {
        const QString url = locText(QStringLiteral("letrix.url"), QString());
        // The parameters are joined with an ampersand, so the stored address has to carry a query
        // already. Without a web address the form points to "#".
        const QString action = IsWebAddress(url)
                                   ? url + QStringLiteral("&backbtn=1&lang=") + gen.Lang()
                                   : QStringLiteral("#");
        R = QStringLiteral("<form class=\"") + classes +
            QStringLiteral(" obj-center\" style=\"margin-bottom:8px;padding-bottom:0\" name=\"ml\" "
                           "id=\"ml\" method=\"POST\" action=\"") +
            HTMLEscapeAttr(action) + QStringLiteral("\">");
    } else {
        // The script name carries the language extension, so each language posts to its own
        // script. Only a template export of a site that does not use the mailing list gets "#".
        const QString action = site.UseISMailingList() || !gen.ExportTemplate()
                                   ? QStringLiteral("_iserv/mailinglist/mailinglist") +
                                         gen.LangExt() + QStringLiteral(".php")
                                   : QStringLiteral("#");
        R = QStringLiteral("<form class=\"") + classes +
            QStringLiteral(" obj-center\" style=\"margin-bottom:0;padding-bottom:0\" name=\"ml\" "
                           "id=\"ml\" method=\"POST\" action=\"") +
            HTMLEscapeAttr(action) + QStringLiteral("\" onSubmit=\"") + handler +
            QStringLiteral("\"><input type=\"hidden\" name=\"mlconfaction\" value=\"sub\">");
    }

    // The agreement is text: it is escaped once here, so what the site's message says is what
    // the visitor reads.
    const bool consent =
        site.ComplyToGDPR() && flag(QStringLiteral("privacyused"), site.ComplyToGDPR());
    // M is the consent text and L the privacy link or its bare label. Both stay empty without
    // consent, and an empty L is what permits the one-line layout below.
    QString M;
    QString L;
    if (consent) {
        // The default "<undef>" tells a text that was never stored from one stored as empty: only
        // the former is replaced by the site's standard message.
        M = text(QStringLiteral("mailmsg") + gen.LangExt(), QStringLiteral("<undef>"));
        if (M == QLatin1String("<undef>"))
            M = site.GetAdviceMsg(14, false, false);
        // Must happen before the link goes in, or the link's own tags would be escaped with the
        // text.
        M = HTMLEscapeText(M, QStringLiteral("<br>"));
        L = site.GetPrivacyPolicyLink(true);
        // Unless a real link is wanted, only its label remains; it is plain text from here on and
        // is escaped as such.
        if (!flag(QStringLiteral("privacylink"), false))
            L = HTMLEscapeText(StripHTMLTags(L, false), QStringLiteral("<br>"));
    }

    const QString N =
        storedLayout == QLatin1String("horizontal") ? QStringLiteral(" nowrap-phone") : QString();
    const QString caption = HTMLEscapeAttr(locText(QStringLiteral("subbtntext"), _("Subscribe")));
    // With a placeholder the input explains itself, and both layouts leave out the label.
    const bool usePlaceholder = flag(QStringLiteral("mailplaceholder"), false);
    const QString placeholder =
        usePlaceholder
            ? QStringLiteral(" placeholder=\"") +
                  HTMLEscapeAttr(locText(QStringLiteral("mailtext"), _("Your email address"))) +
                  u'"'
            : QString();
    const QString prompt =
        HTMLEscapeText(locText(QStringLiteral("mailprompt"), _("EMail:")), QStringLiteral("<br>"));
    // Name and id of the input; the label's "for" has to match it.
    const QString field = letrix ? QStringLiteral("email") : QStringLiteral("mlemail");
    // Ends inside the open style attribute on purpose: each layout appends its own margins, the
    // closing quote and the bracket.
    const QString input =
        (letrix ? QStringLiteral("<input type=\"email\" name=\"email\" id=\"email\" required ")
                : QStringLiteral("<input type=\"text\" name=\"mlemail\" id=\"mlemail\" ")) +
        sizeAttr + u' ' + classAttr + placeholder + QStringLiteral(" style=\"") + HTMLEscapeAttr(S);
    const QString buttonClass =
        HTMLEscapeAttr(text(QStringLiteral("subbtnstyle"), QStringLiteral("btn"))) + N;

    // The block layout also serves a horizontal form as soon as there is a privacy link or label
    // to show.
    if (Y != QLatin1String("horizontal") || !L.isEmpty()) {
        // A text without the marker gets the link at its end; otherwise the link takes the
        // marker's place in the next step.
        if (!L.isEmpty() && !M.contains(PrivacyMarker))
            M += L + QStringLiteral("&nbsp;");
        RemoveFirst(M, PrivacyMarker, L);
        if (!M.isEmpty()) {
            // With "userconf" the text becomes the label of a required checkbox, and the browser
            // does not submit the form until it is ticked.
            M = (flag(QStringLiteral("userconf"), false)
                     ? QStringLiteral("<label class=\"checkbox\"><input type=\"checkbox\" "
                                      "name=\"ml_confirmed\" id=\"ml_confirmed\" required>")
                     : QStringLiteral("<label>")) +
                M + QStringLiteral("</label>");
        }
        R += QStringLiteral("<div style=\"max-width:100%\">");
        if (!usePlaceholder)
            R += QStringLiteral("<label for=\"") + field + QStringLiteral("\">") + prompt +
                 QStringLiteral("</label>");
        R += input + QStringLiteral("margin-bottom:8px\"><br>") + M;
        R += QStringLiteral("<input class=\"") + buttonClass +
             QStringLiteral("\" style=\"margin-left:0\" type=\"submit\" value=\"") + caption +
             QStringLiteral("\"></div>");
    } else {
        if (!M.isEmpty())
            M += QStringLiteral("&nbsp;");
        // L is empty in this branch, so the marker is simply deleted and never reaches the
        // visitor.
        RemoveFirst(M, PrivacyMarker);
        if (!usePlaceholder)
            R += QStringLiteral("<label for=\"") + field +
                 QStringLiteral("\" style=\"display:inline;padding-right:8px\">") + prompt +
                 QStringLiteral("</label>");
        R += input + QStringLiteral("padding-right:8px;margin-top:8px;\">&nbsp;") + M;
        R += QStringLiteral("<input class=\"") + buttonClass +
             QStringLiteral("\" style=\"margin-top:8px\" type=\"submit\" value=\"") + caption +
             QStringLiteral("\">");
    }
    return R + QStringLiteral("</form>");
}

QString BrickVal_GenerateMailingList(TQxGenerator &gen, TQxTopic &topic, TXMLTag *ABrickVal,
                                     QString &objW)
{
    Q_UNUSED(objW);
    // The form is the same for every paragraph. Passing false for the home page leaves the
    // automatic layout to the "custnames" setting alone.
    const QString uid = ABrickVal ? ABrickVal->GetAttr(QStringLiteral("uid")) : QString();
    return IS_MailingListGenerateSubscribeForm(gen, topic, uid, ABrickVal, false);
}
