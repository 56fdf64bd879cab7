// The poll object of a paragraph.
#include "generator/paragraphs/uqxParaPoll.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKUtilsNames.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/sNKXML.h"
#include "generator/paragraphs/uqxParaSubscribe.h"
#include "generator/uqxDesignKey.h"
#include "generator/uqxGenerator.h"
#include "locale/uqxTranslate.h"
#include "model/uqxElementRows.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include <utility>

// The first poll with this id that is also marked as used; one whose "used" is anything but "yes"
// counts as missing. The result points into the site's XML tree, so it is valid only while that
// tree is. FXMLData is dereferenced here, so callers must check it first.
static const TXMLTag *FindPoll(const TQxSite &site, const QString &polluid)
{
    const TXMLTag *polls =
        std::as_const(*site.FXMLData).FindTag(QStringLiteral("site.iserv.polls"));
    if (!polls)
        return nullptr;
    for (const TXMLTag *poll : polls->Children)
        if (poll->GetAttr(QStringLiteral("id")) == polluid &&
            poll->GetAttr(QStringLiteral("used")) == QLatin1String("yes"))
            return poll;
    return nullptr;
}

// A site message as the text of a button or link: the message may hold markup, a button shows
// its words only.
static QString ButtonText(const QString &message)
{
    // "<b>Vote</b>" becomes "Vote". The plain text is escaped again afterwards, because it may
    // contain characters such as "<" or "&" that would be read as markup.
    return HTMLEscapeText(HTMLToText(message), QString());
}

// Builds the whole poll: anchor, heading, intro, form with one radio button per choice, and the
// buttons. Publishing gives a form that posts to the poll script and adds its start-up code to
// FGP_DocReadyJs; otherwise voting just shows a notice. A missing or unused poll gives an empty
// text.
QString GeneratePoll(TQxGenerator &gen, TQxSite &site, const QString &polluid)
{
    if (!site.FXMLData)
        return QString();
    const TXMLTag *poll = FindPoll(site, polluid);
    if (!poll)
        return QString();
    const QString &U = polluid;
    const QString attrU = HTMLEscapeAttr(U);
    // Start of the ids of the radio buttons. It includes the poll's uid, so that equal choice
    // values in two polls do not give equal ids.
    const QString OP = QStringLiteral("pollopt_") + attrU + u'_';
    const QString AL = gen.IsRTL() ? QStringLiteral("right") : QStringLiteral("left");

    const QString br = QStringLiteral("<br>");
    using namespace QxElementRows;
    using QxSettings::Get;
    // Left empty when the name is switched off, which later drops the heading as well.
    const QString NM = Get(site, poll, kRowPoll_ShowName)
                           ? HTMLEscapeText(Get(site, poll, kRowPoll_Name), br)
                           : QString();
    const QString IN = HTMLEscapeText(Get(site, poll, kRowPoll_Intro), br);
    const bool SV = Get(site, poll, kRowPoll_SaveVote);
    const QStringList lines = SplitTextLines(Get(site, poll, kRowPoll_Choices));
    // Fewer than two choices make no poll. The return comes before any script is added, so no
    // start-up code is left behind for a form that does not exist.
    if (lines.size() < 2)
        return QString();

    const QString MSG = PreviewAlertText(
        _("Polls are not operational in preview mode. To vote and see the vote results "
          "you need to publish your website and use it online"));
    // Inserted as is into attributes in double quotes, with the message inside a JavaScript string
    // in single quotes, so the message must be prepared for both. In the link's handler, "return
    // false" keeps the browser from following the "#".
    const QString alert = QStringLiteral("alert('") + MSG + QStringLiteral("');return false");

    // Binds pollFormProcess to the form's submit event by the id "poll" + uid, so that id and the
    // one written into the form below must stay the same.
    if (gen.Publish()) {
        QString &js = gen.FGP_DocReadyJs;
        js += QStringLiteral("pollUID=") + EncodeJSONString(U) +
              QStringLiteral(";$(\"#poll\"+pollUID).submit(pollFormProcess);"
                             "if($(\"#poll-results\").length>0)pollAnimateResults();");
        // With saved votes, a visitor who has the cookie "vote_" + uid sees the results as soon as
        // the page is ready.
        if (SV)
            js += QStringLiteral("if($.cookie(") + EncodeJSONString(QStringLiteral("vote_") + U) +
                  QStringLiteral(")){pollShowResults();}");
    }

    QString R = QStringLiteral("<a name=\"poll") + attrU + QStringLiteral("\"></a>");
    if (!NM.isEmpty())
        R += QStringLiteral("<h3>") + NM + QStringLiteral("</h3>");
    if (!IN.isEmpty())
        R += QStringLiteral("<p>") + IN + QStringLiteral("</p>");
    R += QStringLiteral("<div id=\"poll-container\"><form class=\"form-horizontal\" id=\"poll") +
         attrU;
    // Both branches begin with the quote that closes the id attribute left open above.
    if (gen.Publish())
        R += QStringLiteral("\" action=\"_iserv/poll/poll") + gen.LangExt() +
             QStringLiteral(".php\" method=\"post\" accept-charset=\"utf-8\">");
    else
        R += QStringLiteral("\" action=\"javascript:") + alert +
             QStringLiteral("\" method=\"post\" accept-charset=\"utf-8\">");

    for (const QString &line : lines) {
        // The value sent for a choice is the hash prefix of its line, the visible label the rest.
        // The prefix also ends the id that ties label and radio button together, so it has to
        // differ between the lines of a poll.
        const QString V = HTMLEscapeAttr(GetHashPrefix(line));
        const QString L = HTMLEscapeText(RemoveHashPrefix(line), QString());
        R += QStringLiteral("<label class=\"radio\" for=\"") + OP + V +
             QStringLiteral("\" style=\"text-align:") + AL +
             QStringLiteral(";\"><input type=\"radio\" name=\"poll\" value=\"") + V +
             QStringLiteral("\" id=\"") + OP + V + QStringLiteral("\">") + L +
             QStringLiteral("</label>");
    }
    // Sent along with the chosen "poll" value, so the receiving script knows which poll the vote
    // belongs to.
    R += QStringLiteral("<input type=\"hidden\" name=\"uid\" value=\"") + attrU +
         QStringLiteral("\"><input type=\"hidden\" name=\"vote\" value=\"1\">");

    const QString VT = site._LC(QStringLiteral("Poll: Vote button text"));
    // Empty when the site does not use the result link; both branches below then leave that button
    // out.
    const QString RT = site.UseISPollResultLink()
                           ? site._LC(QStringLiteral("Poll: View result link text"))
                           : QString();
    const QString voteStyle = HTMLEscapeAttr(site.ISPollVoteLinkStyle());
    const QString resultStyle = HTMLEscapeAttr(site.ISPollResultLinkStyle());
    if (gen.Publish()) {
        // A real submit button, so a click runs the submit handler bound above. The result button
        // is of type "button" instead, as it would otherwise send the form as well.
        R += QStringLiteral("<button class=\"") + voteStyle +
             QStringLiteral("\" style=\"margin-top:8px\" type=\"submit\" value=\"") +
             HTMLEscapeAttr(VT) + QStringLiteral("\">") + ButtonText(VT) +
             QStringLiteral("</button>");
        if (!RT.isEmpty())
            R += QStringLiteral("&nbsp;&nbsp;<button class=\"") + resultStyle +
                 QStringLiteral("\" style=\"margin-top:8px\" type=\"button\" onclick=\"return "
                                "pollShowResults();\" value=\"") +
                 HTMLEscapeAttr(RT) + QStringLiteral("\">") + ButtonText(RT) +
                 QStringLiteral("</button>");
    } else {
        // A design page runs the notice's handler only with the page's key.
        const QString onClick = SealHandlers(gen, QStringLiteral(" onclick=\"") + alert + u'"');
        // Links take the place of buttons here: a click shows the notice and submits nothing. Both
        // share the one sealed handler.
        R += QStringLiteral("<div style=\"margin-top:8px\"><a class=\"") + voteStyle + u'"' +
             onClick + u'>' + ButtonText(VT) + QStringLiteral("</a>");
        if (!RT.isEmpty())
            R += QStringLiteral("&nbsp;&nbsp;<a href=\"#\" class=\"") + resultStyle + u'"' +
                 onClick + u'>' + ButtonText(RT) + QStringLiteral("</a>");
        R += QStringLiteral("</div>");
    }
    return R + QStringLiteral("</form></div>");
}

QString BrickVal_GeneratePoll(TQxGenerator &gen, TQxTopic &topic, TXMLTag *ABrickVal, QString &objW)
{
    Q_UNUSED(objW);
    // The site is dereferenced below, so a topic without a parent site gives no poll.
    if (!topic.FParentSite || !ABrickVal)
        return QString();
    return GeneratePoll(gen, *topic.FParentSite,
                        QxSettings::Get(topic, ABrickVal, QxElementRows::kRowPoll_Uid));
}
