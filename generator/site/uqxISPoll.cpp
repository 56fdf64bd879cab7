// Polls: the page script, the server script and the list of the site's polls of one language.
//
// Every stored text (a poll's id, question, answer codes and texts, the site messages) reaches
// the server script as a single-quoted PHP literal and the page script as a JSON literal: a
// question is the author's text, and inside a double-quoted PHP string "$" and "{$...}" would
// run as code on the host.
#include "generator/site/uqxISFiles.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKLog.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKUtilsNames.h"
#include "SharedUni/sNKUtilsScript.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/sNKUtilsTextFile.h"
#include "SharedUni/sNKXML.h"
#include "generator/uqxGenerator.h"
#include "locale/uqxTranslate.h"
#include "model/uqxElementRows.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"

#include <QDir>

#include <utility>

using namespace Qt::StringLiterals;

static const QString kCRLF = u"\r\n"_s;
static const QString kBr = u"<br>"_s;

// A question as the poll shows it: markup characters as entities, its lines as "<br>".
static QString PollText(const QString &text)
{
    return HTMLEscapeText(text, kBr);
}

// Answer lines escaped the same way, one answer a line.
static QString PollLines(const QString &text)
{
    return PollText(text).replace(kBr, kCRLF);
}

static QString JsBool(bool value)
{
    return value ? u"true"_s : u"false"_s;
}

// The colour as the bars are drawn with it: "#" and six lower-case hex digits.
static QString PollColor(TColor color)
{
    return ColorToHTMLText(color, true);
}

// What the generated part of both scripts is made from, for one language.
struct TPollDefinitions
{
    QString List;
    QString ScriptEntries;
    QString ServerEntries;
};

static TPollDefinitions PollDefinitions(TQxGenerator &gen, const QString &totalLabel)
{
    TQxSite &site = gen.Site();
    TPollDefinitions defs;
    const TXMLTag *polls =
        site.FXMLData ? std::as_const(*site.FXMLData).FindTag(u"site.iserv.polls"_s) : nullptr;
    if (!polls)
        return defs;
    const QString totalPhp = EncodePHPLiteral(totalLabel);
    const qsizetype count = polls->Children.size();
    for (qsizetype i = 0; i < count; ++i) {
        const TXMLTag *poll = polls->Children.at(i);
        if (poll->GetAttr(u"used"_s) != QLatin1String("yes"))
            continue;
        const bool last = i == count - 1;
        const QString id = poll->GetAttr(u"id"_s);
        const QString intro = PollText(site.ReadLocStringISO639Ext(
            gen.LangExt(), poll, QxElementRows::kRowPoll_Intro.StoredKey(), QString()));

        defs.List +=
            id + u'\t' + QxSettings::ReadMainLanguage(poll, QxElementRows::kRowPoll_Name, {});
        if (!last)
            defs.List += kCRLF;

        const QString idJs = EncodeJSONString(id);
        defs.ScriptEntries +=
            u"POLL_TITLES["_s + idJs + u"] = "_s + EncodeJSONString(intro) + u';' + kCRLF;
        defs.ScriptEntries += u"POLL_COOKIES["_s + idJs + u"] = "_s +
                              JsBool(QxSettings::Get(poll, QxElementRows::kRowPoll_SaveVote)) +
                              u';' + kCRLF;

        // The codes are the main language's whatever language is generated, so that the votes
        // of every language count together.
        const QString codes = GetHashPrefixes(
            PollLines(QxSettings::ReadMainLanguage(poll, QxElementRows::kRowPoll_Choices, {})));
        const QString texts = RemoveHashPrefixes(PollLines(site.ReadLocStringISO639Ext(
            gen.LangExt(), poll, QxElementRows::kRowPoll_Choices.StoredKey(), QString())));
        defs.ServerEntries +=
            QStringList{
                EncodePHPLiteral(id) + u" => array("_s,
                u"\"texts\" => array( \"title\" => "_s + EncodePHPLiteral(intro) +
                    u", \"total\" => "_s + totalPhp + u" ),"_s,
                u"\"opts\" => array(\t"_s + MakePHPArrayPairs(codes, texts) + u" )"_s,
                u")"_s,
            }
                .join(kCRLF);
        if (!last)
            defs.ServerEntries += u',';
        defs.ServerEntries += kCRLF;
    }
    return defs;
}

void IS_PollGenerateFiles(TQxGenerator &gen)
{
    // Design and preview pages say in the paragraph itself that polls work online only.
    if (!gen.Publish())
        return;
    LogISStep("IS_PollGenerateFiles");
    IS_GenerateCommonFiles(gen);
    TQxSite &site = gen.Site();
    const QString folder = site.FDirOutput + u"_iserv/poll/"_s;
    QDir().mkpath(folder + u"data/"_s);
    WriteISGuard(folder, true);
    WriteISGuard(folder + u"data/"_s, false);

    // Site messages may span lines; the poll shows them as markup.
    QString totalLabel = site._LC(u"Poll: Total votes label"_s);
    totalLabel.replace(kCRLF, kBr);
    QString noVote = site._LC(u"Poll: error message if missing vote"_s);
    noVote.replace(kCRLF, kBr);
    const QString barColor = PollColor(site.ISPollGraphBarColor());
    const QString votedColor = PollColor(site.ISPollGraphBarVotedColor());
    const TPollDefinitions defs = PollDefinitions(gen, totalLabel);

    const auto jsLine = [](const QString &text) { return text + kCRLF; };
    QString script =
        jsLine(u"// Global variables generated by ZANVO"_s) +
        jsLine(u"LANG_EXT = "_s + EncodeJSONString(gen.LangExt()) + u';') +
        jsLine(u"POLL_TOTAL_VOTES = "_s + EncodeJSONString(totalLabel) + u" ;"_s) +
        jsLine(u"POLL_ERR_NOVOTE = "_s + EncodeJSONString(noVote) + u';') +
        jsLine(u"POLL_DEFAULT_VOTE_COLOR = "_s + EncodeJSONString(barColor) + u';') +
        jsLine(u"POLL_VISITOR_VOTE_COLOR = "_s + EncodeJSONString(votedColor) + u';') +
        jsLine(u"POLL_SHOW_TOTAL_VOTES = "_s + JsBool(site.UseISPollTotalVotes()) + u';') +
        jsLine(u"POLL_FADING = "_s + EncodeJSONString(site.ISPollFading()) + u';') +
        jsLine(u"POLL_PREVIEW_MODE = "_s + JsBool(gen.Preview()) + u';') +
        jsLine(u"POLL_PREVIEW_MSG = "_s +
               EncodeJSONString(_("Polls are not operational in preview mode. To vote and see "
                                  "the vote results you need to publish your website and use it "
                                  "online")) +
               u';') +
        jsLine(u"POLL_TITLES = new Array();"_s) + jsLine(u"POLL_COOKIES = new Array();"_s) +
        jsLine(u"POLL_LEFT_ALIGN = "_s + EncodeJSONString(gen.IsRTL() ? u"right"_s : u"left"_s) +
               u';') +
        defs.ScriptEntries + ReadISTemplate(u"poll/poll.js"_s);

    const QString server = u"define( \"HTML_FILE\", \"index.html\" );"_s + kCRLF +
                           u"define( \"DEFAULT_VOTE_COLOR\", "_s + EncodePHPLiteral(barColor) +
                           u" );"_s + kCRLF + u"define( \"VISITOR_VOTE_COLOR\", "_s +
                           EncodePHPLiteral(votedColor) + u" );"_s + kCRLF +
                           u"$polls_def = array( "_s + kCRLF + defs.ServerEntries + u");"_s + kCRLF;

    const QString name = folder + u"poll"_s + gen.LangExt();
    WriteISScript(gen, name + u".js"_s, script);
    WriteISFile(name + u".php"_s, ReplaceFirst(ReadISTemplate(u"poll/poll.php"_s), u"<?php"_s,
                                               u"<?php"_s + kCRLF + server));
    if (!WriteTextFileEnc(folder + u"index.txt"_s, defs.List, TEncoding::ANSI))
        LogEvent(u"Cannot write "_s + folder + u"index.txt"_s);
}
