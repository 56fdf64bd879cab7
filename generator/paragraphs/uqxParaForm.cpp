// Form paragraphs: the markup of the fields, the validation function the browser runs before a
// form is sent, the date pickers and the submission target.
#include "generator/paragraphs/uqxParaForm.h"

#include "SharedUni/sNKCSSValues.h"
#include "SharedUni/sNKCypher.h"
#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKUtilsNames.h"
#include "SharedUni/sNKUtilsOS.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/sNKXML.h"
#include "generator/pages/uqxTrackers.h"
#include "generator/paragraphs/uqxFormDates.h"
#include "generator/site/uqxISFiles.h"
#include "generator/uqxGenerator.h"
#include "locale/uqxLocale.h"
#include "locale/uqxTranslate.h"
#include "model/uqxElementRows.h"
#include "model/uqxMainServices.h"
#include "model/uqxPageRef.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include <QRegularExpression>
#include <QUrl>

#include <vector>

namespace Rows = QxElementRows;

// Tests the element two levels above the field, the "control-group" box that WriteField puts
// around a simple control. The validation checks use it to skip fields that a switch has hidden; a
// change of the nesting there would break it.
QString GetFieldVisibleScript()
{
    return QStringLiteral(
        "function isFieldVisible(x){var p=null;if(x&&$(x))p=$(x).parent().parent()"
        ";return(p&&p.is(\":visible\"));}");
}

// Shows or hides the box around a field when an on/off field changes. Range and upload controls
// have one wrapper more, so the script climbs three levels for them instead of two. The "required"
// attribute is taken off while a field is hidden, as the browser would otherwise refuse to send a
// form whose missing field nobody can see; data-required remembers to put it back. The same is
// done for the confirmation field, whose id is "f2mcf" plus the name.
QString GetShowHideFormFieldsScript()
{
    return QStringLiteral(
        "function showHideFormfields(x,on,s){var p=$(x);if(!p)return;var bShow=($(x).data("
        "\"checked\")==\"show\"&&on)||(!$(x).data(\"checked\")&&on)||($(x).data(\"checked\")=="
        "\"hide\"&&!on);var cft=(p.attr(\"type\")==\"range\")||(p.hasClass(\"max-filebtn-width\")"
        ");if(bShow){if($(x).data(\"required\")==\"1\")$(x).attr(\"required\",true);p=p.parent()."
        "parent();if(cft)p=p.parent();if(p){p.show(s);x=x.replace(\"#\",\"#f2mcf\");p=$(x);if(p){"
        "if($(x).data(\"required\")==\"1\")$(x).attr(\"required\",true);p=p.parent().parent();if("
        "cft)p=p.parent();if(p)p.show(s);}}}else{if($(x).data(\"required\")==\"1\")$(x).removeAttr"
        "(\"required\");p=p.parent().parent();if(cft)p=p.parent();if(p){p.hide(s);x=x.replace("
        "\"#\",\"#f2mcf\");p=$(x);if(p){if($(x).data(\"required\")==\"1\")$(x).removeAttr("
        "\"required\");p=p.parent().parent();if(cft)p=p.parent();if(p)p.hide(s);}}}}");
}

// Builds the message of a failed check: the label replaces {S} and the number {N}. A negative N
// means that the message has no number, and {N} is then left alone.
QString FormatFieldAlert(const TQxTopic &topic, const QString &id, const QString &S, int N)
{
    QString text = topic._LC(id);
    // Replaces just the first occurrence, so a marker that appears twice keeps its second copy.
    const auto replaceFirst = [&text](const QString &what, const QString &by) {
        const qsizetype at = text.indexOf(what);
        if (at >= 0)
            text.replace(at, what.size(), by);
    };
    replaceFirst(QStringLiteral("{S}"), S);
    if (N >= 0)
        replaceFirst(QStringLiteral("{N}"), QString::number(N));
    // The terms of sales have two marker names with the same text. The translated label may
    // contain markup, which is reduced to plain text because an alert would show the tags.
    if (text.contains(QLatin1String("%QX-TOS%")) || text.contains(QLatin1String("%QX-CDV%"))) {
        const QString terms = HTMLToText(topic._LC(QStringLiteral("Terms of sales label")));
        replaceFirst(QStringLiteral("%QX-TOS%"), terms);
        replaceFirst(QStringLiteral("%QX-CDV%"), terms);
    }
    if (text.contains(QLatin1String("%QX-PRIVACY%")))
        replaceFirst(QStringLiteral("%QX-PRIVACY%"),
                     HTMLToText(topic._LC(QStringLiteral("Privacy policy (%QX-PRIVACY%)"))));
    // The result also goes into a title attribute and into script text, so double quotes are
    // dropped from it.
    text.remove(u'"');
    return text;
}

// The host chosen for the site comes first, then the one in the program's settings; a site without
// XML data gives an empty name, which the callers treat as no host.
static QString SiteHostName(const TQxSite &site)
{
    if (!site.FXMLData)
        return QString();
    return QxSettings::GetOr(site, TQxSite::kRowHostName,
                             QxMainServices().Settings().ReadString(
                                 QStringLiteral("WebHost"), QStringLiteral("HostName"), QString()));
}

// Returns the form tag that the hosts file keeps for this host, with the same %...% markers that
// FormTag fills in. It is empty when no host is set or the host has no entry.
QString GetHostFormScript(const TQxSite &site)
{
    const QString host = SiteHostName(site);
    if (host.isEmpty())
        return QString();
    TMemIniFile hosts(ProgramServices().MakerFileName(QStringLiteral("hosts13.ini")));
    return hosts.ReadString(host, QStringLiteral("FORMSCRIPT"), QString());
}

// Decides where a form is sent: "mailto", "custom", "i-service" or the name of a host. The site's
// settings come before the form's: without the form-to-mail service the answer is "mailto", and
// when the service is used for topics it is "i-service", whatever the form has stored.
QString GetFormScriptAction(const TQxSite &site, const TXMLTag *form)
{
    // A text that is not a real choice, so "nothing stored" can be told from a stored value.
    const QString undef = QStringLiteral("<undef>");
    const QString action = QxSettings::GetOr(site, form, Rows::kRowForm_SubmitAction, undef);
    if (!site.UseISForm2mail())
        return QStringLiteral("mailto");
    if (site.UseISForm2mailForTopics())
        return QStringLiteral("i-service");
    const QString host = SiteHostName(site);
    if (action != undef) {
        // A stored host counts while it is still the site's host. After a change of host the old
        // name no longer matches, and the form falls back to "mailto".
        if (action == QLatin1String("mailto") || action == QLatin1String("custom") ||
            action == QLatin1String("i-service") || (!host.isEmpty() && action == host))
            return action;
        return QStringLiteral("mailto");
    }
    // With nothing stored, the host's own script is preferred if it has one.
    if (!host.isEmpty() && !GetHostFormScript(site).isEmpty())
        return host;
    return QStringLiteral("i-service");
}

// The validators with a fixed expression: the expression (a script literal) and its alert.
struct TValidatorRule
{
    // The stored name of the validator, compared exactly with the field's setting.
    const char *type;
    // Includes the slashes at both ends, as it is written into the script unquoted; InputControl
    // cuts them off for the pattern attribute.
    const char *expression;
    // The id of a translated message, not the message itself.
    const char *alert;
};

static const TValidatorRule ValidatorRules[] = {
    {"alphabetic", "/^[A-Za-z]*$/", "Form field alphabetic alert"},
    {"alphanumeric", "/^[A-Za-z0-9]*$/", "Form field alphanum alert"},
    {"numeric", "/^[0-9]*$/", "Form field numeric alert"},
    {"decimal", "/^[+-]?\\d+(\\.\\d+)?(e[-+]?\\d+)?$/", "Form field decimal alert"},
    {"email", "/^([a-zA-Z0-9_\\.\\-])+\\@(([a-zA-Z0-9\\-])+\\.)+([a-zA-Z0-9]{2,20})+$/",
     "Form field email alert"},
    {"url",
     "/(ftp|http|https):\\/\\/(\\w+:{0,1}\\w*@)?(\\S+)(:[0-9]+)?(\\/|\\/([\\w#!:.?+=&%@!\\-\\/"
     "]))?/",
     "Form field url alert"},
    {"time",
     "/^((([0-1][0-9])|2[0-3])[\\:]([0-5][0-9])([\\:][0-5][0-9])?)|((([0][0-9])|1[0-2])[\\:]([0-"
     "5][0-9])([\\:][0-5][0-9])?([AM|PM])?)$/",
     "Form field time alert"},
};

// Returns a pointer into the fixed table, or null for the types handled elsewhere: custom
// expressions, dates and fields without a check.
static const TValidatorRule *FindValidatorRule(const QString &type)
{
    for (const TValidatorRule &rule : ValidatorRules)
        if (type == QLatin1String(rule.type))
            return &rule;
    return nullptr;
}

// The result brings its own quotes, so callers join it to script text without adding any.
static QString Js(const QString &text)
{
    return EncodeJSONString(text);
}

// Only angle brackets are escaped; an ampersand stays, so an entity typed in a caption or hint
// still shows as its character.
static QString EscapeAngles(const QString &text)
{
    QString out = text;
    out.replace(u'<', QLatin1String("&lt;")).replace(u'>', QLatin1String("&gt;"));
    return out;
}

namespace {

// The state of one form while it is written; nothing survives the call.
class TFormWriter
{
public:
    // The site is taken from the topic without a test, so the topic must belong to one;
    // BrickVal_GenerateForm checks this before it makes a writer.
    TFormWriter(TQxGenerator &gen, TQxTopic &topic, TXMLTag *brickval, TXMLTag *form)
        : gen(gen)
        , topic(topic)
        , site(*topic.FParentSite)
        , brickval(brickval)
        , form(form)
    {}
    QString Generate();

private:
    QString MakeFieldName(QString &caption, bool doRegister);
    QString GetSizeAttribute(const QString &mode, const QString &fallback, const QString &width);
    QString GetFieldRefName(const QString &fieldUid) const;
    QString Alert(const QString &id, const QString &S, int N = -1) const
    {
        return FormatFieldAlert(topic, id, S, N);
    }
    QString Check(const QString &name, const QString &condition, const QString &alert,
                  const QString &focus = QString()) const;
    QString FormTag();
    void WriteField(int index, TXMLTag *field);
    QString InputControl(int index, TXMLTag *field, const QString &name, const QString &S,
                         const QString &plainCaption, const QString &reqAttr, bool required,
                         bool hidden, QString &afterWrapper);
    QString FileControl(TXMLTag *field, const QString &name, const QString &S,
                        const QString &reqAttr, bool required, bool hidden, QString &classes);
    QString ChoiceControl(TXMLTag *field, const QString &name, const QString &S, bool required);
    void DateField(int index, TXMLTag *field, const QString &name, const QString &S,
                   const QString &vtype, bool required);
    void SwitchScript(const QString &name, const QString &subfields);

    TQxGenerator &gen;
    TQxTopic &topic;
    TQxSite &site;
    TXMLTag *brickval;
    TXMLTag *form;
    // Part of the form's ids and function names; set first in Generate, because what follows
    // depends on it.
    QString uid;
    bool horizontal = false;
    bool design = false;
    // While true, GetSizeAttribute notes the widest size mode it meets.
    bool track = false;
    // The widest mode so far; it starts at "mini" for a centred form and ends up in the form's
    // class.
    QString largest;
    // The names already given, each between angle brackets, so that a search finds whole names.
    QString names;
    // The name of each field at the same index as in fields; filled before a field is written, so
    // a switch can refer to a later one.
    std::vector<QString> fieldNames;
    TXMLTags fields;
    // The body of the validation function. Each check that fails returns false, so the order of
    // appending is the order in which the visitor sees the messages.
    QString js;
    QString switches;
    // Kept apart from the checks and run after them, because the date checks expect the values as
    // the picker wrote them.
    QString dateConversions;
    // Script text such as + " " + objForm.name.value for each field that adds to the subject of
    // the mail.
    QString subject;
    QString pickers;
    QString code;
    // Statements for the document-ready script; they follow the date pickers there.
    QString ready;
    QString markup;
    QString hint_position;
};

} // namespace

// Derives the name used for ids and script members from a caption, and cuts an explicit name out
// of the caption on the way. "Your name ((nom))" gives the name "nom" and leaves the caption "Your
// name". With doRegister the name is made unique and remembered; without it the method is a plain
// conversion, used for list values that may repeat.
QString TFormWriter::MakeFieldName(QString &caption, bool doRegister)
{
    QString name;
    const qsizetype open = caption.indexOf(QLatin1String("(("));
    // The closing brackets are searched behind the opening ones; if they are missing, the caption
    // stays whole and supplies the name itself.
    const qsizetype close = open >= 0 ? caption.indexOf(QLatin1String("))"), open + 2) : -1;
    if (close >= 0) {
        name = caption.mid(open + 2, close - open - 2).trimmed().toLower();
        // What follows the closing brackets is dropped together with the name.
        caption = caption.left(open).trimmed();
    }
    name = TextToIdentifier(name);
    if (name.isEmpty())
        name = TextToIdentifier(caption);
    if (name.isEmpty())
        name = QStringLiteral("field");
    // Scripts write the name as a member, objForm.name, and a script identifier cannot begin with
    // a digit.
    if (name.at(0).isDigit())
        name.prepend(u'_');
    if (doRegister) {
        const auto known = [this](const QString &n) {
            // The angle brackets keep "name" from being found inside "surname". Case is ignored,
            // so "Email" and "email" count as the same name.
            return names.contains(u'<' + n + u'>', Qt::CaseInsensitive);
        };
        if (known(name)) {
            // Numbering starts at 2 and takes the first free number: three fields named "email"
            // become "email", "email2" and "email3".
            int k = 2;
            while (known(name + QString::number(k)))
                ++k;
            name += QString::number(k);
        }
        names += u'<' + name + u'>';
    }
    return name;
}

// Orders the size modes so that the widest can be picked. "auto" ranks like medium, and a mode
// without a rank, "custom" included, counts as 0.
static int ModeRank(const QString &mode)
{
    if (mode == QLatin1String("auto"))
        return 2;
    static const QString ranks = QStringLiteral(" mini=0 small=1 medium=2 normal=3 large=4 "
                                                "xlarge=5 xxlarge=6");
    // The space in front keeps "large" from matching inside "xlarge". The digit stands behind the
    // space, the mode and the equals sign, which makes the + 2 below.
    const qsizetype at = ranks.indexOf(u' ' + mode + u'=');
    return at < 0 || mode.isEmpty() ? 0 : ranks.at(at + mode.size() + 2).digitValue();
}

QString TFormWriter::GetSizeAttribute(const QString &mode, const QString &fallback,
                                      const QString &width)
{
    // The comparison is strict, so the first of two equally ranked modes is kept.
    if (track && ModeRank(mode) > ModeRank(largest))
        largest = mode;
    // The names do not match one to one: mode "normal" writes the class "input-medium".
    static const struct
    {
        const char *mode;
        const char *cls;
    } classes[] = {{"mini", "input-mini"},     {"small", "input-small"},
                   {"normal", "input-medium"}, {"large", "input-large"},
                   {"xlarge", "input-xlarge"}, {"xxlarge", "input-xxlarge"}};
    for (const auto &c : classes)
        if (mode == QLatin1String(c.mode))
            return QStringLiteral(" class=\"") + QLatin1String(c.cls) + u'"';
    if (mode == QLatin1String("custom"))
        // A custom width is a number of pixels; anything else would write CSS of its own.
        return IsCSSNumber(width)
                   ? QStringLiteral(" style=\"width:") + width + QStringLiteral("px;\"")
                   : QString();
    if (mode == QLatin1String("auto"))
        return u' ' + fallback;
    // A stored mode of no known size writes nothing: it would otherwise stand as raw markup.
    return QString();
}

// Finds the element id that belongs to a stored field uid. Headings have an id made from their
// index, as WriteField gives them; other fields use their name. An unknown uid gives an empty
// string, which the switch script skips.
QString TFormWriter::GetFieldRefName(const QString &fieldUid) const
{
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (fields.at(i)->GetAttr(QStringLiteral("uid")) != fieldUid)
            continue;
        if (QxSettings::Get(site, fields.at(i), Rows::kRowForm_FieldType) == QLatin1String("label"))
            return QStringLiteral("legend_") + QString::number(i);
        return fieldNames.at(size_t(i));
    }
    return QString();
}

// Writes one check: when the field is visible and the condition holds, show the alert, focus the
// field and stop. The condition is joined with &&, so one containing || would need its own
// brackets. Focus goes to the field itself unless another is named, as for the confirmation field.
QString TFormWriter::Check(const QString &name, const QString &condition, const QString &alert,
                           const QString &focus) const
{
    return QStringLiteral("if(isFieldVisible(\"#") + name + QStringLiteral("\")&&") + condition +
           QStringLiteral("){alert(") + Js(alert) + QStringLiteral(");objForm.") +
           (focus.isEmpty() ? name : focus) + QStringLiteral(".focus();return false;}");
}

QString TFormWriter::FormTag()
{
    // %QX-FORM-SIZE% stays in the class for now. The widest field is known only after the fields
    // are written, and Generate then fills the marker in.
    const QString cls = horizontal ? QStringLiteral("class=\"form-horizontal%QX-FORM-SIZE%\"")
                                   : QStringLiteral("class=\"%QX-FORM-SIZE% form-vertical\"");
    const QString F = QStringLiteral("validateForm_") + uid;
    const QString onsubmit =
        QStringLiteral(" onsubmit=\"return ") + F + QStringLiteral("(this);\"");
    // A preview or an exported template has no destination, so the address is empty and the send
    // target is not worked out.
    if (gen.Preview() || gen.ExportTemplate())
        return QStringLiteral("<form ") + cls + QStringLiteral(" method=\"post\" id=\"F") + uid +
               u'"' + onsubmit + QStringLiteral(" action=\"\">");
    const QString action = GetFormScriptAction(site, form);
    // A blank address in the form means the site's default one.
    QString recipient = Trim(QxSettings::Get(site, form, Rows::kRowForm_SubmitEmailAddress));
    if (recipient.isEmpty())
        recipient = site.GetDefaultUserEmail();
    const QString subjectText = QxSettings::Get(site, form, Rows::kRowForm_SubmitSubject);
    if (action == QLatin1String("mailto")) {
        QString address = QStringLiteral("mailto:") + recipient;
        // The subject becomes part of an address, so characters such as spaces and "&" are
        // percent-encoded; a space becomes %20.
        if (!subjectText.isEmpty())
            address += QStringLiteral("?subject=") +
                       QString::fromLatin1(QUrl::toPercentEncoding(subjectText));
        return QStringLiteral("<form ") + cls + QStringLiteral(" method=\"post\"") + onsubmit +
               QStringLiteral(" action=\"") + HTMLEscapeAttr(address) +
               QStringLiteral("\" ENCTYPE=\"text/plain\">");
    }
    if (action == QLatin1String("custom"))
        return QStringLiteral("<form ") + cls + QStringLiteral(" method=\"post\"") + onsubmit +
               QStringLiteral(" action=\"") +
               HTMLEscapeAttr(SafeLinkTarget(
                   QxSettings::Get(site, form, Rows::kRowForm_SubmitUserScriptUrl))) +
               QStringLiteral("\">");
    // The address is disguised just for the form-to-mail script that comes with the site, as a
    // host's own script gets it in plain form.
    const bool iservice = action == QLatin1String("i-service");
    const bool encrypt = iservice && site.EncryptEmails();
    QString tag;
    if (iservice) {
        // "f2mhp" is a field people never see: the form-to-mail script drops what a robot
        // filled in.
        tag = QStringLiteral(
            "<form name=\"%FORM_ID%\" id=\"%FORM_ID%\" method=\"POST\" "
            "action=\"_iserv/form2mail/form2mail.php\" target=\"_top\" "
            "enctype=\"multipart/form-data\">{CRLF}<input type=\"hidden\" name=\"f2mlang\" "
            "value=\"%UILANG%\">{CRLF}<input type=\"hidden\" name=\"f2msitelang\" "
            "value=\"%SITELANG%\">{CRLF}<input type=\"hidden\" name=\"f2mfid\" "
            "value=\"%FORM_UID%\">{CRLF}<input type=\"hidden\" name=\"f2memail\" "
            "value=\"%EMAIL%\">{CRLF}<input type=\"hidden\" name=\"f2memail_exp\" "
            "value=\"\">{CRLF}<input type=\"hidden\" name=\"f2msubj\" data-id=\"%SUBJECT%\" "
            "value=\"%SUBJECT%\">{CRLF}<input type=\"hidden\" name=\"f2murl\" "
            "value=\"%RETURN_URL%\">{CRLF}<div style=\"position:absolute;left:-9999px\" "
            "aria-hidden=\"true\"><input type=\"text\" name=\"f2mhp\" value=\"\" "
            "tabindex=\"-1\" autocomplete=\"off\"></div>");
        // The replacement hits both names that begin this way: "f2memail" becomes "f2memailc" and
        // "f2memail_exp" becomes "f2memailc_exp". InputControl chooses the sender field by the
        // same setting, so the two places have to agree.
        if (site.EncryptEmails())
            tag.replace(QLatin1String("f2memail"), QLatin1String("f2memailc"));
        // The template in the code has no class of its own, so it is put in here, with the size
        // marker; a host's form tag stays without it.
        tag = ReplaceFirst(tag, QStringLiteral("<form "), QStringLiteral("<form ") + cls + u' ');
    } else {
        tag = GetHostFormScript(site);
    }
    tag.remove(QLatin1String("{CRLF}"));
    // The first marker is the name and gets the plain id. The second one is the id attribute,
    // through which the submit handler is added.
    tag = ReplaceFirst(tag, QStringLiteral("%FORM_ID%"), u'F' + uid);
    // The text closes the id attribute itself and opens onsubmit, and the quote already in the
    // template ends that one: id="%FORM_ID%" becomes id="F..." onsubmit="return
    // validateForm_...(this);".
    tag = ReplaceFirst(tag, QStringLiteral("%FORM_ID%"),
                       u'F' + uid + QStringLiteral("\" onsubmit=\"return ") + F +
                           QStringLiteral("(this);"));
    // The form-to-mail script sends to the recipients it keeps for this form.
    tag.replace(QLatin1String("%FORM_UID%"), uid);
    // Rot13 exchanges letters and leaves digits and signs, so the address is not readable at sight
    // in the page; escaping comes after it.
    tag.replace(QLatin1String("%EMAIL%"), HTMLEscapeAttr(encrypt ? Rot13(recipient) : recipient));
    QString subjectValue = subjectText;
    // A subject in several lines keeps its breaks as <br>, which is then escaped with the rest of
    // the attribute.
    subjectValue.replace(QLatin1String("\r\n"), QLatin1String("<br>"));
    tag.replace(QLatin1String("%SUBJECT%"), HTMLEscapeAttr(subjectValue));
    tag.replace(QLatin1String("%UILANG%"), GetUILanguage());
    tag = ReplaceFirst(tag, QStringLiteral("%SITELANG%"), HTMLEscapeAttr(gen.Lang()));
    if (tag.contains(QLatin1String("%RETURN_URL%"))) {
        // The return address is the site's address and a page name; a slash is added between them
        // when the first has none, and nothing is added to an empty one.
        QString base = site.GetAbsoluteURL();
        if (!base.isEmpty() && !base.endsWith(u'/'))
            base += u'/';
        const QString returnUid = QxSettings::Get(site, form, Rows::kRowForm_SubmitReturnUrl);
        // Without a stored return page the visitor comes back to the page with the form.
        TQxTopic *target = returnUid.isEmpty() ? &topic : site.GetTopicFromUID(returnUid);
        // A deleted topic leaves its uid, so the broken address shows what went missing.
        const QString page =
            target ? site.GetPageFN(QStringLiteral("publish"), gen.Lang(), TQxPageRef(target))
                   : returnUid;
        tag = ReplaceFirst(tag, QStringLiteral("%RETURN_URL%"),
                           HTMLEscapeAttr(SafeLinkTarget(base + page)));
    }
    return tag;
}

// Writes the script side of a date field: the check, the conversion before sending and the picker
// with its options. The markup comes from InputControl, which calls this for single dates and for
// ranges.
void TFormWriter::DateField(int index, TXMLTag *field, const QString &name, const QString &S,
                            const QString &vtype, bool required)
{
    // A range holds two dates in one input, which changes the check, the conversion and the
    // picker's options below.
    const bool range = vtype.startsWith(QLatin1String("daterange"));
    const QString L = site.DatePickerLangExt();
    const QString U = site.UserDateFormat();
    const QString idx = QString::number(index);
    const QString alertId = vtype.endsWith(QLatin1String("us"))
                                ? QStringLiteral("Form field date format 1 alert")
                                : QStringLiteral("Form field date format 2 alert");
    const QString fn = range ? QStringLiteral("validDateRange") : QStringLiteral("validDate");
    // The check function returns an empty text when the date is good and otherwise the format it
    // expects. That format gets a four-digit year and takes the place of the sample format in the
    // message. The index in the variable name keeps several date fields apart in the one
    // validation function.
    js += QStringLiteral("var df") + idx + u'=' + fn + QStringLiteral("(objForm.") + name +
          QStringLiteral(".value,") + Js(L) + QStringLiteral(");if(df") + idx +
          QStringLiteral("!=\"\"){var s=") + Js(Alert(alertId, S)) + QStringLiteral(";df") + idx +
          QStringLiteral("=df") + idx +
          QStringLiteral(".replace(\"YY\",\"YYYY\");s=s.replace(\"DD/"
                         "MM/YYYY\",df") +
          idx + QStringLiteral(").replace(\"MM/DD/YYYY\",df") + idx +
          QStringLiteral(");alert(s);objForm.") + name + QStringLiteral(".focus();return false;}");
    // Collected here and added by Generate behind the checks, so a form that is refused by a check
    // still shows the dates as the visitor picked them.
    dateConversions += QStringLiteral("objForm.") + name + QStringLiteral(".value=") +
                       (range ? QStringLiteral("converDateRangeToUserFormat")
                              : QStringLiteral("convertDateToUserFormat")) +
                       QStringLiteral("(objForm.") + name + QStringLiteral(".value,") + Js(L) +
                       u',' + Js(U) + QStringLiteral(");");

    const bool showWeek = QxSettings::Get(site, field, Rows::kRowForm_FieldShowWeek);
    QString limits;
    const QString minDate = QxSettings::Get(site, field, Rows::kRowForm_FieldMinDate);
    const QString maxDate = QxSettings::Get(site, field, Rows::kRowForm_FieldMaxDate);
    if (!minDate.isEmpty() || !maxDate.isEmpty()) {
        QString P = site.ReadLocDateFormat(QString());
        // The picker works with four-digit years, so the first "yy" of the format is widened to
        // "yyyy".
        P = ReplaceFirst(P, QStringLiteral("yy"), QStringLiteral("yyyy"));
        const auto limit = [&](const char *key, const QString &value) {
            if (value.isEmpty())
                return;
            // A limit starting with a sign is relative to the day the page is viewed, so it
            // becomes an expression for the browser. Any other limit is a fixed date, converted to
            // the picker's format and quoted.
            const QString expr = value.startsWith(u'+') || value.startsWith(u'-')
                                     ? MakeMomentDateExpr(value, u'"')
                                     : Js(ConvertFormDate(value, U, P));
            if (!expr.isEmpty())
                limits += QLatin1String(key) + u':' + expr + u',';
        };
        limit("minDate", minDate);
        limit("maxDate", maxDate);
    }
    QString options = range ? QString() : QStringLiteral("singleDatePicker:true,");
    if (showWeek)
        options += QStringLiteral("showWeekNumbers:true,");
    // Read for both kinds of date but applied to ranges alone.
    const int maxDays = QxSettings::Get(site, field, Rows::kRowForm_FieldMaxDays);
    // The limit counts days including the first, while the picker counts the steps between the
    // ends: at most 7 days gives {"days":6}.
    if (range && maxDays >= 1)
        options += QStringLiteral("maxSpan:{\"days\":") + QString::number(maxDays - 1) +
                   QStringLiteral("},");
    // The limits already end with a comma. The locale object opened here is closed by the piece
    // with the button labels.
    options += limits + QStringLiteral("locale:{");
    if (showWeek && !L.isEmpty())
        options +=
            QStringLiteral("weekLabel:") + Js(site.ReadLocWeekHeaderName(true, QString())) + u',';
    options += QStringLiteral("applyLabel:") + Js(topic._LC(QStringLiteral("OK button label"))) +
               QStringLiteral(",cancelLabel:") + Js(topic._LC(QStringLiteral("Cancel"))) +
               QStringLiteral("},autoUpdateInput:false,showDropdowns:true}");
    // Autoupdate is switched off in the options, so the input stays empty until the visitor
    // confirms; the handler written next then puts the chosen date into it.
    const QString sel = QStringLiteral("$(\"#") + name + QStringLiteral("\")");
    pickers += sel + QStringLiteral(".daterangepicker({") + options + QStringLiteral(");") + sel +
               QStringLiteral(".on(\"apply.daterangepicker\",function(e,p){$(this).val(") +
               (range ? QStringLiteral("p.startDate.format(\"L\")+\" - \"+p.endDate.format(\"L\")")
                      : QStringLiteral("p.startDate.format(\"L\")")) +
               QStringLiteral(");});");
    // InputControl makes a required date read-only, and these styles let it look like an input
    // that can be used.
    if (range && required)
        pickers += sel + QStringLiteral(".addClass(\"enabled\").css({\"background\":\"#fff\","
                                        "\"cursor\":\"default\"});");
}

// Writes a text-like input and appends its checks to the validation function. The checks run in
// the order required, shortest, longest, validator, date, so the visitor hears first that a field
// is empty. The markup of a repeated confirmation input is returned through afterWrapper, because
// it belongs behind the field's own boxes.
QString TFormWriter::InputControl(int index, TXMLTag *field, const QString &name, const QString &S,
                                  const QString &plainCaption, const QString &reqAttr,
                                  bool required, bool hidden, QString &afterWrapper)
{
    field->FindTag(QStringLiteral("validator"), true);
    const QString vtype = QxSettings::Get(site, field, Rows::kRowForm_FieldValidatorType);
    // True for single dates and for ranges, as both type names begin with "date".
    const bool isDate = vtype.startsWith(QLatin1String("date"));
    const int minlen = QxSettings::Get(site, field, Rows::kRowForm_FieldMinLength);
    const int maxlen = QxSettings::Get(site, field, Rows::kRowForm_FieldMaxLength);
    const int height = QxSettings::Get(site, field, Rows::kRowForm_FieldHeight);
    const bool password = QxSettings::Get(site, field, Rows::kRowForm_FieldPassword);
    // A hidden field has nothing to repeat. Generate uses the same condition when it collects the
    // names, and the two must stay alike.
    const bool confirmed = QxSettings::Get(site, field, Rows::kRowForm_FieldConfirmed) && !hidden;
    QString defv = QxSettings::Get(site, field, Rows::kRowForm_FieldDefaultValue);
    // The default of a single date is stored in the order given by its type and has to be shown in
    // the order that the picker reads. Ranges are left as stored.
    if (!defv.isEmpty() && (vtype == QLatin1String("dateus") || vtype == QLatin1String("datefr"))) {
        const QString L = site.DatePickerLangExt();
        QString F = site.UserDateFormat();
        // With a picker language its own format counts, and day/month/year if that language has
        // none; otherwise the site's date format is used.
        if (!L.isEmpty()) {
            F = ReplaceFirst(site.ReadLocDateFormat(QString()), QStringLiteral("yy"),
                             QStringLiteral("yyyy"));
            if (F.isEmpty())
                F = QStringLiteral("dd/mm/yyyy");
        }
        defv = ConvertFormDate(defv, vtype, F);
    }
    const QString size = GetSizeAttribute(
        QxSettings::Get(site, field, Rows::kRowForm_FieldWidthMode),
        isDate ? QStringLiteral("small") : QStringLiteral("normal"),
        QxSettings::GetOr(site, field, Rows::kRowForm_FieldWidthValue, QStringLiteral("150")));

    // The checks of the validation function, in field order.
    QString regexp;
    QString title;
    QString validatorJs;
    const TValidatorRule *rule = FindValidatorRule(vtype);
    const QString value = QStringLiteral("objForm.") + name + QStringLiteral(".value");
    // An optional field is tested only once something is typed. The text ends without a body on
    // purpose: the check written after it becomes the body of this "if".
    const QString guard = required
                              ? QString()
                              : QStringLiteral("if(isFieldVisible(\"#") + name +
                                    QStringLiteral("\")&&") + value + QStringLiteral(".length!=0)");
    // The index makes the variable name unique within the validation function.
    const QString re = QStringLiteral("re") + QString::number(index);
    if (rule) {
        const QString expression = QLatin1String(rule->expression);
        // The pattern attribute takes the expression without slashes, so "/^[0-9]*$/" becomes
        // "^[0-9]*$".
        regexp = expression.mid(1, expression.size() - 2);
        title = Alert(QLatin1String(rule->alert), S);
        validatorJs = QStringLiteral("var ") + re + u'=' + expression + u';' + guard +
                      Check(name, u'!' + re + QStringLiteral(".test(") + value + u')', title);
        if (vtype == QLatin1String("email")) {
            // Without the expression an email input gets no pattern attribute, but it keeps the
            // title and the check in the script.
            regexp.clear();
            // Copies the visitor's address into a hidden field of the form. Its name follows the
            // site's email setting, as FormTag renames the field in the same case.
            if (QxSettings::Get(site, field, Rows::kRowForm_FieldMailAsSender))
                validatorJs += (site.EncryptEmails() ? QStringLiteral("objForm.f2memailc_exp")
                                                     : QStringLiteral("objForm.f2memail_exp")) +
                               QStringLiteral(".value=") + value + u';';
        }
    } else if (vtype == QLatin1String("custom")) {
        const QString errmsg = QxSettings::Get(site, field, Rows::kRowForm_FieldRegExpMessage);
        // A custom expression without a message of its own is not used at all.
        if (!Trim(errmsg).isEmpty()) {
            // The added "$" ties the match to the end of the value: "[0-9]{4}" becomes
            // "[0-9]{4}$", which "2024x" does not meet.
            const QString source = QxSettings::Get(site, field, Rows::kRowForm_FieldRegExp) + u'$';
            const bool ignoreCase =
                QxSettings::Get(site, field, Rows::kRowForm_FieldRegExpIgnoreCase);
            regexp = source;
            title = Alert(QStringLiteral("Form field presentation alert"), S);
            // An expression the browser cannot compile leaves the field unchecked.
            validatorJs =
                QStringLiteral("var ") + re + QStringLiteral("=null;try{") + re +
                QStringLiteral("=new RegExp(") + Js(source) + u',' +
                Js(ignoreCase ? QStringLiteral("i") : QString()) + QStringLiteral(");}catch(e){}") +
                guard +
                Check(name,
                      re + QStringLiteral("&&!") + re + QStringLiteral(".test(") + value + u')',
                      title + u' ' + errmsg);
        }
    }
    // Comes before the other checks because an empty required field would otherwise be reported as
    // too short.
    if (required)
        js += Check(name, value + QStringLiteral(".length==0"),
                    Alert(QStringLiteral("Form field required alert"), S));
    // A minimum of 0 or less means no minimum and writes no check.
    if (minlen > 0)
        js += Check(name, value + QStringLiteral(".length<") + QString::number(minlen),
                    Alert(QStringLiteral("Form field minimum size alert"), S, minlen));
    js += Check(name, value + QStringLiteral(".length>") + QString::number(maxlen),
                Alert(QStringLiteral("Form field maximum size alert"), S, maxlen));
    js += validatorJs;
    // Added last, so the date is examined after the length checks have passed.
    if (vtype == QLatin1String("dateus") || vtype == QLatin1String("datefr") ||
        vtype == QLatin1String("daterangeus") || vtype == QLatin1String("daterangefr"))
        DateField(index, field, name, S, vtype, required);

    QString patternAttr;
    if (!regexp.isEmpty())
        patternAttr = QStringLiteral(" pattern=\"") + HTMLEscapeAttr(regexp) + u'"';
    if (!title.isEmpty())
        patternAttr += QStringLiteral(" title=\"") + HTMLEscapeAttr(title) + u'"';

    QString extra;
    // A date turns autocomplete off unless the setting was stored, since suggestions would lie
    // over the picker; other fields follow the setting and its default.
    if ((isDate && !QxSettings::IsStored(site, field, Rows::kRowForm_FieldAutocomplete)) ||
        !QxSettings::Get(site, field, Rows::kRowForm_FieldAutocomplete))
        extra += QStringLiteral(" autocomplete=\"off\"");
    // A required date can be chosen in the picker but not typed. Browsers do not apply "required"
    // to read-only inputs, so the script check above does that work.
    if (required && isDate)
        extra += QStringLiteral(" readonly");

    const QString nameId =
        QStringLiteral(" name=\"") + name + QStringLiteral("\" id=\"") + name + u'"';
    const QString valueAttr = QStringLiteral(" value=\"") + HTMLEscapeAttr(defv) + u'"';
    const QString maxAttr = QStringLiteral(" maxlength=\"") + QString::number(maxlen) + u'"';
    QString control;
    // A hidden input needs its name and value; size, pattern and required mark would have no use
    // on it.
    if (hidden) {
        control = QStringLiteral("<input type=\"hidden\"") + nameId + valueAttr + u'>';
    } else if (password) {
        control = QStringLiteral("<input type=\"password\"") + nameId + valueAttr + maxAttr + size +
                  reqAttr + patternAttr + u'>';
    } else if (vtype == QLatin1String("email") || vtype == QLatin1String("url") ||
               vtype == QLatin1String("numeric") || vtype == QLatin1String("decimal")) {
        // For numbers the text closes the type attribute and opens step, and the quote added below
        // ends it: type="number" step="1" for whole numbers, step="any" for decimals.
        const QString type = vtype == QLatin1String("email") ? QStringLiteral("email")
                             : vtype == QLatin1String("url") ? QStringLiteral("url")
                             : vtype == QLatin1String("numeric")
                                 ? QStringLiteral("number\" step=\"1")
                                 : QStringLiteral("number\" step=\"any");
        // No maxlength is written for these types; the length check in the script covers it.
        control = QStringLiteral("<input type=\"") + type + u'"' + nameId + valueAttr + size +
                  reqAttr + patternAttr + extra + u'>';
    } else if (height == 1) {
        // Spell checking is left out in design, so the editor's page is not marked up while it is
        // being worked on.
        if (!design && QxSettings::Get(site, field, Rows::kRowForm_FieldSpellcheck))
            extra += QStringLiteral(" spellcheck=\"true\"");
        control = QStringLiteral("<input type=\"text\"") + nameId + valueAttr + maxAttr + size +
                  reqAttr + patternAttr + extra + u'>';
    } else {
        // A textarea knows no pattern attribute, so the expression is tested by the script alone.
        // Here a missing spell check setting counts as on.
        QString attrs = reqAttr;
        if (!design && QxSettings::GetOr(site, field, Rows::kRowForm_FieldSpellcheck, true))
            attrs += QStringLiteral(" spellcheck=\"true\"");
        control = QStringLiteral("<textarea") + nameId + QStringLiteral(" rows=\"") +
                  QString::number(height) + u'"' + size + attrs + u'>' +
                  HTMLEscapeText(defv, QStringLiteral("\r\n")) + QStringLiteral("</textarea>");
    }

    if (confirmed) {
        QString again = plainCaption;
        // The returned name is not needed. The call takes up a number in the list of names, just
        // as the first pass in Generate does; without it later fields could get other names than
        // the switches refer to.
        MakeFieldName(again, true);
        QString label =
            ReplaceFirst(topic._LC(QStringLiteral("Form field second time confirmation label")),
                         QStringLiteral("{S}"), plainCaption);
        // The show and hide script finds the second input by this prefix, so it has to stay the
        // same in both.
        const QString second = QStringLiteral("f2mcf") + name;
        const QString type = password                          ? QStringLiteral("password")
                             : vtype == QLatin1String("email") ? QStringLiteral("email")
                                                               : QStringLiteral("text");
        // Closes the two boxes of the first input and opens two new ones for the second.
        // WriteField closes boxes once at the end, which then ends these.
        afterWrapper = QStringLiteral("</div></div><div class=\"control-group\"><label "
                                      "class=\"control-label required\" for=\"") +
                       second + QStringLiteral("\">") +
                       HTMLEscapeText(label, QStringLiteral("<br>")) +
                       QStringLiteral("</label><div class=\"controls\"><input type=\"") + type +
                       QStringLiteral("\" name=\"") + second + QStringLiteral("\" id=\"") + second +
                       QStringLiteral("\" autocomplete=\"off\"") + maxAttr + size + reqAttr +
                       patternAttr + u'>';
        QString alert =
            ReplaceFirst(topic._LC(QStringLiteral("Form field second time confirmation alert")),
                         QStringLiteral("{S}"), plainCaption);
        // Both inputs are compared as typed, case included; on a difference the second one gets
        // the focus.
        js += Check(name, value + QStringLiteral("!=objForm.") + second + QStringLiteral(".value"),
                    alert, second);
    }
    return control;
}

// Writes the upload blocks of a file field. The real file inputs are invisible, and a read-only
// text box with a button stands in for each. Returns the size class through classes, so that the
// box around the control can carry it too.
QString TFormWriter::FileControl(TXMLTag *field, const QString &name, const QString &S,
                                 const QString &reqAttr, bool required, bool hidden,
                                 QString &classes)
{
    const QString size = GetSizeAttribute(
        QxSettings::Get(site, field, Rows::kRowForm_FieldWidthMode), QStringLiteral("normal"),
        QxSettings::Get(site, field, Rows::kRowForm_FieldWidthValue));
    QString textSize = size;
    const qsizetype cls = size.indexOf(QLatin1String("class=\""));
    if (cls >= 0) {
        // Takes the closing quote off, so one more class fits inside: class="input-small" becomes
        // class="input-small max-filebtn-width". The show and hide script knows upload fields by
        // that class.
        textSize.chop(1);
        textSize += QStringLiteral(" max-filebtn-width\"");
        // 7 is the length of class=" and so leads to the first character of the class name.
        const qsizetype end = size.indexOf(u'"', cls + 7);
        classes = size.mid(cls + 7, end - cls - 7);
    }
    // Without the upload service the visitor sees a notice in place of the control, and no checks
    // are written.
    if (!site.UseISFormFiles())
        return HTMLEscapeText(topic._LC(QStringLiteral("Item unavailable")),
                              QStringLiteral("<br>"));
    if (hidden)
        return QString();
    const int maxSize = QxSettings::GetOr(site, field, Rows::kRowForm_FieldMaxLength, 200);
    const int maxFiles = QxSettings::Get(site, field, Rows::kRowForm_FieldMaxUploadFiles);
    const int defFiles = QxSettings::Get(site, field, Rows::kRowForm_FieldDefUploadFiles);
    if (required)
        for (int n = 1; n <= defFiles; ++n) {
            // The blocks are numbered from 1, and the text box shows the chosen file, so an empty
            // box means that no file was picked. Every block shown at the start must be filled in
            // a required field.
            const QString id = name + QString::number(n);
            js += QStringLiteral("if(isFieldVisible(\"#") + id + QStringLiteral("\")&&($(\"#") +
                  id + QStringLiteral("\").val().length==0)){alert(") +
                  Js(Alert(QStringLiteral("Form field required alert"),
                           S + QStringLiteral(" #") + QString::number(n))) +
                  QStringLiteral(");$(\"#") + id + QStringLiteral("\").focus();return false;}");
        }
    // The setting counts kilobytes and the hidden field bytes: the default of 200 gives 204800.
    // The 64-bit product matters from 2097152 on, where an int would overflow.
    QString out = QStringLiteral("<input type=\"hidden\" name=\"MAX_FILE_SIZE\" value=\"") +
                  QString::number(qint64(maxSize) * 1024) + QStringLiteral("\">");
    // 1 tells that the files go out with the mail and 0 that they stay uploaded; if neither
    // applies, the mode is not written.
    if (site.UseISFormFilesByEmail())
        out += QStringLiteral("<input type=\"hidden\" name=\"f2muploadmode\" value=\"1\">");
    else if (site.UseISFormFilesUploaded())
        out += QStringLiteral("<input type=\"hidden\" name=\"f2muploadmode\" value=\"0\">");
    QString accepted = QxSettings::Get(site, field, Rows::kRowForm_FieldAcceptedFiles);
    accepted.remove(u'"');
    out += QStringLiteral("<input type=\"hidden\" name=\"f2mauthext\" value=\"") +
           HTMLEscapeAttr(accepted) +
           QStringLiteral("\"><input type=\"hidden\" name=\"f2muploadmax\" value=\"") +
           QString::number(maxFiles) + QStringLiteral("\">");
    // One upload block with "{N}" for its number, and its handlers for the number in n.
    const QString block =
        QStringLiteral("<input type=\"file\" name=\"attachment[]\" id=\"attachment{N}\" "
                       "style=\"display:none\"><div class=\"input-append") +
        (classes.isEmpty() ? QString() : u' ' + classes) +
        QStringLiteral("\"><input type=\"text\" id=\"") + name + QStringLiteral("{N}\" name=\"") +
        name + u'"' + textSize + reqAttr +
        QStringLiteral(" readonly><a class=\"btn\" id=\"FilenameUploadProxyBtn{N}\" "
                       "style=\"margin-top:0\"><i class=\"fa fa-file\"><!----></i></a></div>");
    // A click on the text box or the button opens the hidden file input. After a choice the script
    // strips the path, so "C:\\folder\\a.pdf" shows as "a.pdf".
    const auto handlers = [&name](const QString &n) {
        return QStringLiteral("$(\"#") + name + n + QStringLiteral(",#FilenameUploadProxyBtn") + n +
               QStringLiteral("\").on(\"click\",function(){$(\"#attachment") + n +
               QStringLiteral("\").click();});$(\"#attachment") + n +
               QStringLiteral("\").on(\"change\",function(){$(\"#") + name + n +
               QStringLiteral("\").val($(this).val().replace(/^.*(\\\\|\\/|\\:)/,\"\"));});");
    };
    for (int n = 1; n <= defFiles; ++n) {
        // A fresh copy for each number, because replace changes the text it is called on.
        QString one = block;
        out += one.replace(QLatin1String("{N}"), QString::number(n));
        ready += handlers(QString::number(n));
    }
    if (maxFiles > 1) {
        // Named for the form and the field, so two upload fields on a page each keep their own.
        const QString fn = QStringLiteral("addNewUploadField_") + uid + u'_' + name;
        // The link carries its own count: data-last is the number of the latest block and data-max
        // the highest one allowed.
        out += QStringLiteral("<a class=\"btn\" data-max=\"") + QString::number(maxFiles) +
               QStringLiteral("\" data-last=\"") + QString::number(defFiles) +
               QStringLiteral("\" id=\"") + fn + QStringLiteral("\" href=\"#\" onclick=\"return ") +
               fn + QStringLiteral("(this);\" style=\"margin-top:0\">+</a>");
        QString text;
        // Turns the block into a script expression: it is cut at each {N} and the quoted parts are
        // joined with +n+, so id="attachment{N}" gets its number in the browser.
        const QStringList parts = block.split(QStringLiteral("{N}"));
        for (qsizetype i = 0; i < parts.size(); ++i)
            text += (i ? QStringLiteral("+n+") : QString()) + Js(parts.at(i));
        QString bind = handlers(QStringLiteral("{N}"));
        // The placeholders stand inside double-quoted strings of the handlers, so each is replaced
        // by a closing quote, the variable and an opening quote.
        bind.replace(QLatin1String("{N}"), QLatin1String("\"+n+\""));
        // The number is raised before use. Starting with 1 block and a maximum of 3, the first
        // click adds block 2 and the second adds block 3 and removes the link.
        code += QStringLiteral("function ") + fn +
                QStringLiteral("(e){var n=$(e).data(\"last\");n++;$(e).data(\"last\",n);var s=") +
                text + QStringLiteral(";$(s).insertBefore($(e));") + bind +
                QStringLiteral("if($(e).data(\"max\")==n)$(e).remove();return(false);}");
    }
    return out;
}

// Writes a list of radio buttons or checkboxes in up to four columns, one line of the stored list
// per choice.
QString TFormWriter::ChoiceControl(TXMLTag *field, const QString &name, const QString &S,
                                   bool required)
{
    QStringList lines =
        SplitTextLines(RemoveTextMarkers(QxSettings::Get(site, field, Rows::kRowForm_FieldList)));
    DeleteEmptyLines(lines);
    // A list without lines writes neither markup nor a check.
    if (lines.isEmpty())
        return QString();
    // Stored columns outside 1 to 4 would open no cell or divide by zero.
    const int columns = qBound(1, QxSettings::Get(site, field, Rows::kRowForm_FieldListColumns), 4);
    const bool radio = QxSettings::Get(site, field, Rows::kRowForm_FieldRadioList);
    const QString kind = radio ? QStringLiteral("radio") : QStringLiteral("checkbox");
    QString def = QxSettings::Get(site, field, Rows::kRowForm_FieldDefaultValue);
    // The default goes through the same conversion as the choices below, so the two can be
    // compared whether the default was stored as text or with a name in double brackets.
    const QString defValue = MakeFieldName(def, false);
    // A row is twelve units wide: 1, 2, 3 or 4 columns leave 12, 6, 4 or 3 for each.
    static const char *const spans[] = {"span12", "span6", "span4", "span3"};
    const qsizetype n = lines.size();
    QString out;
    for (qsizetype k = 0; k < n; ++k) {
        const bool last = k == n - 1;
        // Begins a new row every "columns" choices and closes the one before: five choices in
        // three columns open rows at 0 and 3. The last row is closed after the loop.
        if (k % columns == 0) {
            if (k > 0)
                out += QStringLiteral("</div>");
            // The inputs carry names but no ids, so the row gets the field's id for the script
            // that shows and hides fields.
            out += QStringLiteral("<div class=\"qxpara-row row-fluid\" id=\"") + name + u'"' +
                   (k == 0 ? QStringLiteral(" style=\"margin-top:5px\"") : QString()) + u'>';
        }
        out += QStringLiteral("<div class=\"") + QLatin1String(spans[columns - 1]) + u'"' +
               (last && !horizontal ? QStringLiteral(" style=\"margin-bottom:10px\"") : QString()) +
               u'>';
        QString shown = lines.at(k);
        // Also removes the bracketed name from the text shown: "Red ((r))" is listed as "Red" and
        // sends "r".
        const QString value = MakeFieldName(shown, false);
        out +=
            QStringLiteral("<label class=\"") + kind + u'"' +
            (last && columns == 1 && !horizontal ? QStringLiteral(" style=\"margin-bottom:20px\"")
                                                 : QString()) +
            u'>';
        // Radio buttons share one name, which lets the browser keep a single choice. Checkboxes
        // are numbered from 1, so each is sent by itself.
        out += radio ? QStringLiteral("<input type=\"radio\" name=\"") + name
                     : QStringLiteral("<input type=\"checkbox\" name=\"") + name + u'_' +
                           QString::number(k + 1);
        out += QStringLiteral("\" value=\"") + value + u'"' +
               (value == defValue ? QStringLiteral(" checked") : QString()) + u'>' +
               HTMLEscapeText(shown, QString()) + QStringLiteral("</label></div>");
    }
    out += QStringLiteral("</div>");
    if (required) {
        const QString alert = Js(Alert(QStringLiteral("Form field required alert"), S));
        // Several inputs of one name form a list in the script, so the loop looks for a checked
        // one and finds none when it reaches the end.
        if (radio && n > 1) {
            const QString group = QStringLiteral("objForm.") + name;
            js += QStringLiteral("if(isFieldVisible(\"[name='") + name +
                  QStringLiteral("']\")){for(var i=0;i<") + group +
                  QStringLiteral(".length;i++)if(") + group +
                  QStringLiteral("[i].checked==true)break;if(i==") + group +
                  QStringLiteral(".length){alert(") + alert + QStringLiteral(");return false;}}");
        } else {
            // A single radio button is one element and not a list, and checkboxes have separate
            // names; both are tested by joining "not checked" for each input.
            QStringList none;
            for (qsizetype k = 1; k <= n; ++k)
                none << QStringLiteral("!objForm.") + name +
                            (radio ? QString() : u'_' + QString::number(k)) +
                            QStringLiteral(".checked");
            js += QStringLiteral("if(isFieldVisible(\"[name='") + name +
                  (radio ? QString() : QStringLiteral("_1")) + QStringLiteral("']\")&&") +
                  none.join(QLatin1String("&&")) + QStringLiteral("){alert(") + alert +
                  QStringLiteral(");return false;}");
        }
    }
    return out;
}

// Writes the two functions of an on/off field: one that shows or hides its dependent fields, and
// one that sets them right when the page is ready. The list has the form "uid=1;uid=0".
void TFormWriter::SwitchScript(const QString &name, const QString &subfields)
{
    QString text = QStringLiteral("function switch_") + name +
                   QStringLiteral("(e,s){var on=$(e).is(\":checked\");");
    QString list = subfields;
    while (!list.isEmpty()) {
        const QString entry = FetchToken(list, u';', QStringLiteral("\""));
        const qsizetype eq = entry.indexOf(u'=');
        // Entries that are empty or have no equals sign are passed over, and so are uids of fields
        // that no longer exist.
        if (entry.isEmpty() || eq < 0)
            continue;
        const QString target = GetFieldRefName(entry.left(eq));
        if (target.isEmpty())
            continue;
        // "1" means the field is shown while the switch is on; another value reverses it.
        text += QStringLiteral("showHideFormfields(\"#") + target + QStringLiteral("\",") +
                (entry.mid(eq + 1) == QLatin1String("1") ? QStringLiteral("on")
                                                         : QStringLiteral("!on")) +
                QStringLiteral(",s);");
    }
    // The second argument is the duration of the effect: 1 makes the first setting practically
    // immediate, while a click uses 200.
    text += QStringLiteral("}function initSwitch_") + name + QStringLiteral("(){switch_") + name +
            QStringLiteral("(\"#") + name + QStringLiteral("\",1);}");
    switches += text;
    ready += QStringLiteral("initSwitch_") + name + QStringLiteral("();");
}

// Writes one field: its name, label, mark and hint, the control for its kind, and the boxes around
// them. The checks go into the validation function as a side effect, so fields must be written in
// form order.
void TFormWriter::WriteField(int index, TXMLTag *field)
{
    const QString kind = QxSettings::Get(site, field, Rows::kRowForm_FieldType);
    const QString label = QxSettings::Get(site, field, Rows::kRowForm_FieldLabel);
    QString caption = label;
    // Must be the first registered name for the field, as in the first pass of Generate, so that
    // both passes arrive at the same names.
    const QString name = MakeFieldName(caption, true);
    // Kept before escaping, because the confirmation label escapes the text itself and would do it
    // twice.
    const QString plainCaption = caption;
    caption = EscapeAngles(caption);
    // The label used in the messages; it is taken before the required mark is added, and it
    // survives when a hidden field loses its caption.
    QString S = caption;
    S.replace(QLatin1String("\r\n"), QLatin1String("<br>"));
    const bool required = QxSettings::Get(site, field, Rows::kRowForm_FieldRequired);
    const bool hidden = QxSettings::Get(site, field, Rows::kRowForm_FieldHidden);
    // data-required stays when the show and hide script removes "required", and so tells it to set
    // the attribute again.
    const QString reqAttr = required ? QStringLiteral(" required data-required=\"1\"") : QString();
    if (hidden) {
        caption.clear();
    } else if (required && QxSettings::Get(site, form, Rows::kRowForm_MandatoryMarker)) {
        // Uses the alert text without its label as a tooltip: a message "{S} is missing" leaves
        // "is missing" behind the asterisk.
        const QString marker = ReplaceFirst(topic._LC(QStringLiteral("Form field required alert")),
                                            QStringLiteral("{S} "), QString());
        caption += QStringLiteral("<span style=\"vertical-align:top;color:rgb(238,95,91)\" "
                                  "title=\"") +
                   HTMLEscapeAttr(marker) + QStringLiteral("\">*</span>");
    }
    if (QxSettings::Get(site, field, Rows::kRowForm_FieldAppendToSubject))
        subject += QStringLiteral(" + \" \" + objForm.") + name + QStringLiteral(".value");
    field->FindTag(QStringLiteral("hint"), true);
    const QString hint = EscapeAngles(QxSettings::Get(site, field, Rows::kRowForm_FieldHint));

    // A heading has no input. It writes its own boxes and returns, so the wrapper below is
    // skipped; its name was still registered above, which keeps the numbering the same as in the
    // first pass.
    if (kind == QLatin1String("label")) {
        const QString id = QStringLiteral("legend_") + QString::number(index);
        markup += QStringLiteral("<div class=\"control-group\" style=\"margin-top:0;"
                                 "margin-bottom:0\"><div>");
        if (!Trim(hint).isEmpty())
            markup += QStringLiteral("<legend id=\"") + id +
                      QStringLiteral("\" style=\"margin-bottom:0\">") + caption +
                      QStringLiteral("</legend><span class=\"hint-before\" "
                                     "style=\"margin-bottom:20px\">") +
                      hint + QStringLiteral("</span>");
        else
            markup += QStringLiteral("<legend id=\"") + id + QStringLiteral("\">") + caption +
                      QStringLiteral("</legend>");
        markup += QStringLiteral("</div></div>");
        return;
    }

    QString control;
    QString afterWrapper;
    QString fileClasses;
    // Overrides the position of the switch label in design only.
    const QString designStyle = design ? QStringLiteral(" style=\"position:initial\"") : QString();
    if (kind == QLatin1String("input")) {
        control = InputControl(index, field, name, S, plainCaption, reqAttr, required, hidden,
                               afterWrapper);
    } else if (kind == QLatin1String("color")) {
        // A colour field without a stored size is "mini", as it shows a small sample of colour and
        // no text.
        control = QStringLiteral("<input type=\"color\" name=\"") + name +
                  QStringLiteral("\" id=\"") + name + QStringLiteral("\" value=\"") +
                  HTMLEscapeAttr(QxSettings::Get(site, field, Rows::kRowForm_FieldDefaultColor)) +
                  u'"' +
                  GetSizeAttribute(QxSettings::GetOr(site, field, Rows::kRowForm_FieldWidthMode,
                                                     QStringLiteral("mini")),
                                   QStringLiteral("normal"),
                                   QxSettings::Get(site, field, Rows::kRowForm_FieldWidthValue)) +
                  u'>';
    } else if (kind == QLatin1String("range")) {
        const QString size = GetSizeAttribute(
            QxSettings::Get(site, field, Rows::kRowForm_FieldWidthMode), QStringLiteral("normal"),
            QxSettings::Get(site, field, Rows::kRowForm_FieldWidthValue));
        const QString min = QxSettings::Get(site, field, Rows::kRowForm_FieldRangeMin);
        const QString max = QxSettings::Get(site, field, Rows::kRowForm_FieldRangeMax);
        const QString step = QxSettings::Get(site, field, Rows::kRowForm_FieldRangeStep);
        const QString defval = QxSettings::Get(site, field, Rows::kRowForm_FieldRangeValue);
        // The wrapper needs its own class beside the size: class="input-small" becomes
        // class="range-bar input-small". A size given as a style is simply added behind the class.
        control = size.contains(QLatin1String("class=\""))
                      ? QStringLiteral("<div") +
                            ReplaceFirst(size, QStringLiteral("class=\""),
                                         QStringLiteral("class=\"range-bar ")) +
                            u'>'
                      : QStringLiteral("<div class=\"range-bar\"") + size + u'>';
        const auto text = [](const QString &t) { return HTMLEscapeText(t, QString()); };
        // The slider shares its line with the texts for both ends, so its width is reduced by one
        // em per character and four for spacing: 0 to 100 gives 1 + 3 + 4 = 8em. The handlers copy
        // the position into the element named after the field plus "-value".
        control +=
            QStringLiteral("<span class=\"range-value\" id=\"") + name +
            QStringLiteral("-value\">") + text(defval) +
            QStringLiteral("</span><span class=\"range-min\">") + text(min) +
            QStringLiteral("</span><input type=\"range\" min=\"") + HTMLEscapeAttr(min) +
            QStringLiteral("\" max=\"") + HTMLEscapeAttr(max) + QStringLiteral("\" step=\"") +
            HTMLEscapeAttr(step) + QStringLiteral("\" value=\"") + HTMLEscapeAttr(defval) +
            QStringLiteral("\" name=\"") + name + QStringLiteral("\" id=\"") + name + u'"' + size +
            QStringLiteral(" style=\"width:calc(100% - ") +
            QString::number(min.size() + max.size() + 4) + QStringLiteral("em);height:30px;") +
            (horizontal ? QString() : QStringLiteral("margin-bottom:15px")) +
            QStringLiteral("\" onmousemove=\"javascript:var s=this.value;$('#'+this.name+'-"
                           "value').html(s);\" ontouchmove=\"javascript:var s=this.value;$('#'"
                           "+this.name+'-value').html(s);\"><span class=\"range-max\">") +
            text(max) + QStringLiteral("</span></div>");
    } else if (kind == QLatin1String("file")) {
        control = FileControl(field, name, S, reqAttr, required, hidden, fileClasses);
    } else if (kind == QLatin1String("popuplist")) {
        // A blank FieldListMain leaves the control empty; the label and the boxes are still
        // written.
        if (!Trim(QxSettings::Get(site, field, Rows::kRowForm_FieldListMain)).isEmpty()) {
            QStringList lines = SplitTextLines(
                RemoveTextMarkers(QxSettings::Get(site, field, Rows::kRowForm_FieldList)));
            DeleteEmptyLines(lines);
            QString def = QxSettings::Get(site, field, Rows::kRowForm_FieldDefaultValue);
            const QString defValue = MakeFieldName(def, false);
            control =
                QStringLiteral("<select name=\"") + name + QStringLiteral("\" id=\"") + name +
                u'"' +
                GetSizeAttribute(QxSettings::Get(site, field, Rows::kRowForm_FieldWidthMode),
                                 QStringLiteral("normal"),
                                 QxSettings::GetOr(site, field, Rows::kRowForm_FieldWidthValue,
                                                   QStringLiteral("150"))) +
                reqAttr + u'>';
            // Each line is copied, as MakeFieldName removes a bracketed name from the text it is
            // given.
            for (QString shown : std::as_const(lines)) {
                const QString value = MakeFieldName(shown, false);
                control += QStringLiteral("<option value=\"") + value + u'"' +
                           (value == defValue ? QStringLiteral(" selected") : QString()) + u'>' +
                           HTMLEscapeText(shown, QString()) + QStringLiteral("</option>");
            }
            control += QStringLiteral("</select>");
            if (required)
                js += Check(name,
                            QStringLiteral("objForm.") + name + QStringLiteral(".value.length==0"),
                            Alert(QStringLiteral("Form field required alert"), S));
        }
    } else if (kind == QLatin1String("onoff")) {
        const QString message =
            RemoveTextMarkers(QxSettings::Get(site, field, Rows::kRowForm_FieldSwitchMessage));
        const QString subfields = QxSettings::Get(site, field, Rows::kRowForm_FieldSubfields);
        QString onclick;
        // The click handler and its function are written together, so a switch without dependent
        // fields calls nothing that does not exist.
        if (!subfields.isEmpty()) {
            onclick = QStringLiteral(" onclick=\"switch_") + name + QStringLiteral("(this,200)\"");
            SwitchScript(name, subfields);
        }
        control =
            QStringLiteral("<label style=\"display:flex;align-items:center;"
                           "margin-bottom:0\"><div class=\"btn-onoff\"><input "
                           "type=\"checkbox\" name=\"") +
            name + QStringLiteral("\" class=\"btn-onoff-checkbox\" id=\"") + name +
            QStringLiteral("\" style=\"display:none\"") +
            (QxSettings::Get(site, field, Rows::kRowForm_FieldSwitchOn) ? QStringLiteral(" checked")
                                                                        : QString()) +
            onclick + QStringLiteral("><label class=\"btn-onoff-label\"") + designStyle +
            QStringLiteral(" for=\"") + name +
            QStringLiteral("\"></label></div><span style=\"padding: 0 8px\">") +
            HTMLEscapeText(message, QStringLiteral("<br>")) + QStringLiteral("</span></label>");
        // A switch is often labelled by its message alone, so the alert names that when the
        // caption is empty.
        if (required)
            js += QStringLiteral("if(isFieldVisible(\"#") + name +
                  QStringLiteral("\")&&!objForm.") + name + QStringLiteral(".checked){alert(") +
                  Js(Alert(QStringLiteral("Form field required alert"),
                           S.isEmpty() ? HTMLEscapeText(message, QStringLiteral("<br>")) : S)) +
                  QStringLiteral(");return false;}");
    } else if (kind == QLatin1String("choicelist")) {
        control = ChoiceControl(field, name, S, required);
    } else if (kind == QLatin1String("confirm")) {
        // The language being generated, which need not be the one the site edits.
        const QString stored =
            QxSettings::GetInLanguage(site, field, Rows::kRowForm_FieldConfirmMessage,
                                      gen.LangExt(), QStringLiteral("<undef>"));
        QString message;
        // Nothing stored gives the site's standard text, which is already markup and is used as it
        // is; a text typed by the user is escaped.
        if (stored == QLatin1String("<undef>")) {
            message = site.GetAdviceMsg(14, true, false);
            message.replace(QLatin1String("{CRLF}"), QLatin1String("<br>"));
        } else {
            message = HTMLEscapeText(stored, QStringLiteral("<br>"));
        }
        // A required confirmation gets a switch that must be on. It reports through a line of text
        // under the message instead of an alert, and the check hides that line again once the
        // switch is set.
        if (required) {
            control = QStringLiteral("<label style=\"display:flex;align-items:center\"><div "
                                     "class=\"btn-onoff\"><input type=\"checkbox\" name=\"") +
                      name + QStringLiteral("\" class=\"btn-onoff-checkbox\" id=\"") + name +
                      QStringLiteral("\" style=\"display:none\"><label class=\"btn-onoff-label\"") +
                      designStyle + QStringLiteral(" for=\"") + name +
                      QStringLiteral("\"></label></div><span style=\"padding: 0 8px\">") + message +
                      QStringLiteral("<br><span name=\"") + name + QStringLiteral("_err\" id=\"") +
                      name + QStringLiteral("_err\" class=\"error\" style=\"cursor:text\">") +
                      HTMLEscapeText(Alert(QStringLiteral("Form field required alert"), Trim(S)),
                                     QStringLiteral("<br>")) +
                      QStringLiteral("</span></span></label>");
            js += QStringLiteral("if(!objForm.") + name + QStringLiteral(".checked){$(\"#") + name +
                  QStringLiteral("_err\").show();return false;}else{$(\"#") + name +
                  QStringLiteral("_err\").hide()}");
        } else {
            // Without the requirement there is nothing to tick, and the message stands alone.
            control = QStringLiteral("<label>") + message + QStringLiteral("</label>");
        }
    }

    // Both forms open exactly two boxes. The closing line at the end, the confirmation input and
    // the visibility script rely on that number.
    if (horizontal)
        markup += QStringLiteral("<div class=\"control-group\"") +
                  (kind == QLatin1String("confirm") ? QStringLiteral(" style=\"margin-bottom:4px\"")
                                                    : QString()) +
                  QStringLiteral("><label class=\"control-label") +
                  (required ? QStringLiteral(" required") : QString()) +
                  QStringLiteral("\" for=\"") + name + QStringLiteral("\">") + caption +
                  QStringLiteral("</label><div class=\"controls") +
                  (fileClasses.isEmpty() ? QString() : u' ' + fileClasses) + QStringLiteral("\">");
    else
        markup += QStringLiteral("<div class=\"control-group\"><label") +
                  (required ? QStringLiteral(" class=\"required\"") : QString()) +
                  QStringLiteral(" for=\"") + name + QStringLiteral("\">") + caption +
                  QStringLiteral("</label><div>");
    // Moves the hint of a switch to the right, in line with the text beside the button.
    const QString margin =
        kind == QLatin1String("onoff") ? QStringLiteral(" style=\"margin-left:68px\"") : QString();
    if (!hint.isEmpty() && hint_position == QLatin1String("afterlabel"))
        markup += QStringLiteral("<span class=\"hint-before\"") + margin + u'>' + hint +
                  QStringLiteral("</span>");
    // The confirmation input comes directly after the control, so a hint placed after the field
    // ends up below the second input.
    markup += control + afterWrapper;
    if (!hint.isEmpty() && hint_position == QLatin1String("afterfield"))
        markup += QStringLiteral("<span class=\"hint-after\"") + margin + u'>' + hint +
                  QStringLiteral("</span>");
    markup += QStringLiteral("</div></div>");
}

// Writes the form in a fixed order: names first, then the form tag and fields, captcha, the end of
// the validation function, and the buttons. Later steps change text written earlier, such as the
// address and the size class, so they cannot be moved forward.
QString TFormWriter::Generate()
{
    // The uid names the form's functions and ids; a stored one of other characters must not
    // change what the page script does.
    uid = ISFormUid(topic.BrickVal_GetUId(brickval));
    design = gen.Design();
    horizontal =
        QxSettings::Get(site, form, Rows::kRowForm_LabelsPosition) == QLatin1String("aside");
    const int layout = QxSettings::Get(site, brickval, Rows::kRowFrame_Layout);
    // Centring works for the frame layouts 0 and 5; in others the setting has no effect and no
    // width is tracked.
    const bool centred =
        QxSettings::Get(site, form, Rows::kRowForm_Centered) && (layout == 0 || layout == 5);
    track = centred;
    largest = centred ? QStringLiteral("mini") : QString();
    hint_position = QxSettings::Get(site, form, Rows::kRowForm_HintPosition);
    fields =
        form->FindTag(QStringLiteral("formfields"), true)->FindTags(QStringLiteral("formfield"));

    // Switches refer to fields that may follow them, so every name is known before the first
    // field is written; the same rule then runs again in the same order.
    for (TXMLTag *field : std::as_const(fields)) {
        QString caption = QxSettings::Get(site, field, Rows::kRowForm_FieldLabel);
        fieldNames.push_back(MakeFieldName(caption, true));
        // A confirmed input takes a second name. The condition repeats the one in InputControl,
        // which registers that name in the second pass.
        if (QxSettings::Get(site, field, Rows::kRowForm_FieldType) == QLatin1String("input") &&
            QxSettings::Get(site, field, Rows::kRowForm_FieldConfirmed) &&
            !QxSettings::Get(site, field, Rows::kRowForm_FieldHidden))
            MakeFieldName(caption, true);
    }
    // Emptied so that the second pass starts from nothing; with the old names left in, each field
    // would be seen as a repeat and get a number. fieldNames is kept for the switches.
    names.clear();

    markup = FormTag();
    const QString F = QStringLiteral("validateForm_") + uid;
    for (qsizetype i = 0; i < fields.size(); ++i)
        WriteField(int(i), fields.at(i));

    // Looked up once for the whole form, after the fields, as the marker may stand in several
    // captions or messages. When the site is not set to comply with the GDPR, the tags are
    // stripped and the words remain.
    if (markup.contains(QLatin1String("%QX-PRIVACY%"))) {
        QString link = site.GetPrivacyPolicyLink(true);
        if (!site.ComplyToGDPR())
            link = StripHTMLTags(link, false);
        markup.replace(QLatin1String("%QX-PRIVACY%"), link);
    }

    // The captcha block.
    const bool reCaptcha = site.UseReCaptcha();
    const bool turnstile = site.UseTurnstile();
    const bool captcha =
        site.EnableCaptcha() && !QxSettings::Get(site, form, Rows::kRowForm_SubmitNoCaptcha);
    // The picture captcha applies when captchas are on and neither outside service is set.
    const bool pictureCaptcha = captcha && !reCaptcha && !turnstile;
    const QString captchaId = QStringLiteral("capform-") + uid;
    QString captchaBlock;
    // A service is set for the site but this form opts out.
    if (!captcha && (reCaptcha || turnstile)) {
        // Tells the form-to-mail script that this form asks no captcha; the code ties that to
        // this form alone and gives away nothing about the administrator.
        markup += QStringLiteral("<input type=\"hidden\" name=\"isrv-nrc\" value=\"") +
                  HTMLEscapeAttr(ISNoCaptchaCode(site, uid)) + QStringLiteral("\">");
    } else if (captcha && (reCaptcha || turnstile)) {
        // reCAPTCHA wins when both services are set.
        captchaBlock =
            reCaptcha ? GetReCaptchaHtml(gen, QStringLiteral("Fsb") + uid) : GetTurnstileHtml(gen);
        if (horizontal)
            captchaBlock = QStringLiteral("<div class=\"control-group\">") + captchaBlock +
                           QStringLiteral("</div>");
    } else if (pictureCaptcha) {
        const QString prompt =
            HTMLEscapeText(topic._LC(QStringLiteral("Captcha protection: enter code prompt")),
                           QStringLiteral("<br>"));
        captchaBlock =
            QStringLiteral("<div class=\"control-group\"><label class=\"control-label "
                           "required\" for=\"") +
            captchaId + QStringLiteral("\">") + prompt + QStringLiteral("</label>") +
            (horizontal ? QStringLiteral("<div class=\"controls\">") : QString()) +
            QStringLiteral("<div id=\"") + captchaId + QStringLiteral("\">CAPTCHA</div>") +
            (horizontal ? QStringLiteral("</div>") : QString()) + QStringLiteral("</div>");
        // The word in the box is a placeholder, which the script replaces with the picture and its
        // input once the page is ready.
        ready += QStringLiteral("$(\"#") + captchaId +
                 QStringLiteral("\").replaceWith(scapchk("
                                "\"input-medium\",\"") +
                 captchaId + QStringLiteral("\",false));");
    }

    // The end of the validation function.
    const bool trial = gen.Preview() || gen.ExportTemplate();
    // A preview or demo form ends with an explanation and returns false, so nothing is sent. The
    // picture captcha is still checked before it, which lets the user try it.
    if (trial && !reCaptcha && !turnstile) {
        if (pictureCaptcha)
            js +=
                QStringLiteral("if(!capchk(\"") + captchaId + QStringLiteral("\")){return false;}");
        if (gen.ExportTemplate())
            js += QStringLiteral("alert(") +
                  Js(_("This Zanvo site template is a demo.") + u' ' +
                     _("No form can be sent while previewing a website template.")) +
                  QStringLiteral(");return false;");
        else
            js += QStringLiteral("alert(") +
                  Js(_("The form data can't be sent in local preview mode. In order to receive "
                       "this form by email you need to publish your website first and use it "
                       "online.")) +
                  QStringLiteral(");return false;");
    } else {
        // Placed after the field checks, so the dates change format when those have passed.
        js += dateConversions;
        // The subject starts from the stored original in data-id and not from the current value,
        // so a second try does not add the fields twice.
        if (!subject.isEmpty())
            js +=
                QStringLiteral("objForm.f2msubj.value=objForm.f2msubj.getAttribute(\"data-id\")") +
                subject + u';';
        js += pictureCaptcha
                  ? QStringLiteral("return capchk(\"") + captchaId + QStringLiteral("\");")
                  : QStringLiteral("return true;");
    }
    // The switch functions come first; everything written for this form becomes one block of page
    // code.
    QString function =
        switches + QStringLiteral("function ") + F + QStringLiteral("(objForm){") + js + u'}';

    // With the picture captcha the address is set by script only once the code is right, so the
    // page does not show where the form goes.
    QString handler;
    if (pictureCaptcha && !trial) {
        // The form tag opens the markup, so the first "action" found is that of the form.
        const QString marker = QStringLiteral("action=\"");
        const qsizetype at = markup.indexOf(marker);
        const qsizetype end = at < 0 ? -1 : markup.indexOf(u'"', at + marker.size());
        const QString T =
            end < 0 ? QString() : markup.mid(at + marker.size(), end - at - marker.size());
        // With an empty address there is nothing to hide, and the form keeps its normal submit
        // button.
        if (!T.isEmpty()) {
            const QString submit = QStringLiteral("dosubmit_") + uid;
            // In the markup the address is escaped for an attribute, while the script needs the
            // real characters, so it is decoded first and then quoted.
            function += QStringLiteral("function ") + submit + QStringLiteral("(objForm){if(") + F +
                        QStringLiteral("(objForm)){objForm.action=") + Js(DecodeHTMLEntities(T)) +
                        QStringLiteral(";objForm.submit();}}");
            handler = QStringLiteral("onClick=\"") + submit + QStringLiteral("(this.form)\"");
            markup.remove(at + marker.size(), T.size());
            // The button now calls a function that validates and sends, so the handler on the form
            // tag is removed with the address.
            const QRegularExpression onsubmit(QStringLiteral(" ?onsubmit=\"[^\"]*\""));
            const QRegularExpressionMatch m = onsubmit.match(markup);
            if (m.hasMatch())
                markup.remove(m.capturedStart(), m.capturedLength());
        }
    }

    const qsizetype sizeAt = markup.indexOf(QLatin1String("%QX-FORM-SIZE%"));
    // 14 is the length of the marker. A centred form whose widest field is "large" gets "
    // form-hlarge"; otherwise the marker just disappears.
    if (sizeAt >= 0)
        markup.replace(sizeAt, 14, centred ? QStringLiteral(" form-h") + largest : QString());

    // The functions go into the page's code and the calls into its ready script, which keeps them
    // defined by the time they are called.
    gen.FGP_DocCodeJs += function + code;
    gen.FGP_DocReadyJs += pickers + ready;

    const bool reset = QxSettings::Get(site, form, Rows::kRowForm_ShowResetButton);
    // The button type depends on the handler: a plain button runs the captcha function, a submit
    // button lets the browser send the form. The id "Fsb" plus the uid is the one handed to
    // reCAPTCHA above.
    QString buttons = QStringLiteral("<div class=\"form-actions\"><button type=\"") +
                      (handler.isEmpty() ? QStringLiteral("submit") : QStringLiteral("button")) +
                      QStringLiteral("\" class=\"btn btn-primary\" id=\"Fsb") + uid +
                      QStringLiteral("\" ");
    // The gap lies between the two buttons, which is on the left side in right-to-left languages.
    if (reset)
        buttons += QStringLiteral("style=\"margin-") +
                   (gen.IsRTL() ? QStringLiteral("left") : QStringLiteral("right")) +
                   QStringLiteral(":1em\" ");
    if (!handler.isEmpty())
        buttons += handler;
    buttons +=
        u'>' +
        HTMLEscapeText(QxSettings::GetOr(site, form, Rows::kRowForm_SubmitButtonTitle, _("Send")),
                       QString()) +
        QStringLiteral("</button>");
    if (reset)
        buttons += QStringLiteral("<button type=\"reset\" class=\"btn\">") +
                   HTMLEscapeText(
                       QxSettings::GetOr(site, form, Rows::kRowForm_ResetButtonTitle, _("Reset")),
                       QString()) +
                   QStringLiteral("</button>");
    buttons += QStringLiteral("</div>");
    // Closes the form tag that FormTag opened; captcha and buttons have to stand inside it, since
    // their handlers refer to the form.
    return markup + captchaBlock + buttons + QStringLiteral("</form>");
}

// Entry point for a form paragraph. Without an element, a site or a stored "form" tag the result
// is empty and the generator's scripts stay unchanged.
QString BrickVal_GenerateForm(TQxGenerator &gen, TQxTopic &topic, TXMLTag *ABrickVal)
{
    if (!ABrickVal || !topic.FParentSite)
        return QString();
    TXMLTag *form = ABrickVal->FindTag(QStringLiteral("form"));
    if (!form)
        return QString();
    TFormWriter writer(gen, topic, ABrickVal, form);
    return writer.Generate();
}

QString GenerateFormObject(TQxGenerator &gen, TQxTopic &topic, TXMLTag *ABrickVal, QString &objW)
{
    // The form takes the width of its surroundings, so the caller's width is not touched.
    Q_UNUSED(objW);
    return BrickVal_GenerateForm(gen, topic, ABrickVal);
}
