/*
 * Builds the test script a web host has to run and turns the page that comes back into a verdict
 * with ready texts. FillPHPCheckScript writes the account, the recipient and the code into the
 * template as PHP; EvaluatePHPTestAnswer then searches the returned page for marks such as the
 * title, the version line and MAILFAILED. MailConfirmation settles the status once the user has
 * said whether the mail arrived. Nothing is remembered between these steps, so the caller has to
 * carry the code, the test URL and the account from one to the next.
 */
#include "steps/publish/uqxPHPTest.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKUtilsOS.h"
#include "SharedUni/sNKUtilsText.h"
#include "locale/uqxTranslate.h"

#include <QRandomGenerator>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

// EvaluatePHPTestAnswer removes this sequence from the page before it looks for the title, so a
// title broken over two lines is still found.
static const QString kPHPCheckCRLF = u"\r\n"_s;

namespace {

// The major number and the first digit of the minor one; nothing when the text starts with no
// number.
std::optional<std::pair<int, int>> MajorMinor(const QString &version)
{
    // "5.4.45" gives 5 and 4, "10.15" gives 10 and 1, and "8" matches without a minor part.
    static const QRegularExpression pattern(u"^\\s*(\\d+)(?:\\.(\\d))?"_s);
    const QRegularExpressionMatch match = pattern.match(version);
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    // Six digits at most keep toInt within the range of an int, however long the number in the
    // page is.
    const int major = match.captured(1).left(6).toInt(&ok);
    if (!ok)
        return std::nullopt;
    // A missing minor number counts as 0, so "8" and "8.0" compare as equal.
    return std::pair{major, match.captured(2).isEmpty() ? 0 : match.captured(2).toInt()};
}

// This sentence has two uses: the script prints it, and EvaluatePHPTestAnswer searches for it to
// find where a mail error ends. If the language changes between the two, the search misses it and
// the error text runs on to the end of the page.
QString MailConfirmText()
{
    return _("If you do not receive this email please contact your host provider for further "
             "information.");
}

// The account name is user input going into label markup, hence the escaping.
// EvaluatePHPTestAnswer replaces the words "SMTP OAuth2" in this text for password accounts, which
// works only while a translation keeps them.
QString AuthenticationError(bool smtpAccount, const QString &accountName)
{
    QString text = u"<br><b>"_s + _("Could not authenticate") + u"</b><br>"_s +
                   _("Please check and correct the SMTP OAuth2 information you entered for your "
                     "email account");
    if (smtpAccount)
        text += u" ( "_s + accountName.toHtmlEscaped() + u" )<br>"_s;
    return text;
}

} // namespace

bool IsPHPVersionSupported(const QString &version)
{
    if (version.isEmpty())
        return true;
    // A text that is not empty but starts with no number fails here, because PHPVersionAtLeast
    // needs a number on both sides.
    return PHPVersionAtLeast(version, u"5.4"_s);
}

bool PHPVersionAtLeast(const QString &version, const QString &minimum)
{
    const auto have = MajorMinor(version);
    const auto need = MajorMinor(minimum);
    // The pairs compare by major number first and by minor digit only when the majors are equal,
    // so 10.1 beats 5.4. Both optionals have to be tested before they are dereferenced.
    return have && need && *have >= *need;
}

std::optional<TIServCapCommand> ParseIServCapCommand(const QString &address)
{
    // The pattern has no anchors, so text around the command does not matter. In "config:phpmail-"
    // the shorter "php" is tried first, fails because no sign follows it, and the longer word then
    // matches.
    static const QRegularExpression command(u"(config:)(php|phpmail)([\\+\\-])"_s,
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = command.match(address);
    if (!match.hasMatch())
        return std::nullopt;
    // The match ignores case, so the capability is lowered here for callers to compare:
    // "CONFIG:PHPMail-" gives "phpmail" and false.
    return TIServCapCommand{match.captured(2).toLower(), match.captured(3) == u"+"_s};
}

QString MailCheckCode(int number)
{
    // Padding only lengthens: 42 becomes "0042", while a number above 9999 would keep its five
    // digits.
    return QString::number(number).rightJustified(4, u'0');
}

QString NewMailCheckCode()
{
    // The upper bound is excluded, so the numbers run from 0 to 9999 and fit the four digits.
    return MailCheckCode(int(QRandomGenerator::system()->bounded(10000u)));
}

QString NewCheckScriptName()
{
    const quint64 value = QRandomGenerator::system()->generate64();
    // 64 bits need at most 16 hexadecimal digits; the zeros in front give small values the same
    // length.
    return u"php-check-"_s + QString::number(value, 16).rightJustified(16, u'0') + u".php"_s;
}

QString TidyTestSiteAddress(const QString &address)
{
    QString result = address.trimmed();
    result = ReplaceFirst(result, u"http://"_s, QString(), Qt::CaseInsensitive);
    result = ReplaceFirst(result, u"https://"_s, QString(), Qt::CaseInsensitive);
    result = ReplaceFirst(result, u"//"_s, u"/"_s);
    return ReplaceFirst(result, u".."_s, u"."_s);
}

QString PHPTestURL(const QString &tidiedAddress, bool https)
{
    QString url = AddURLScheme(tidiedAddress, https);
    if (!url.endsWith(u'/'))
        url += u'/';
    return url;
}

QString FreeProviderMailDomain(const QString &siteAddress)
{
    const QString site = siteAddress.toLower();
    if (site.contains(u"pagesperso-orange.fr"_s))
        return u"orange.fr"_s;
    // The leading dot accepts subdomains but not a longer name that merely ends in "free.fr". The
    // bare domain is caught by its start, which requires an address without a scheme.
    if (site.contains(u".free.fr"_s) || site.startsWith(u"free.fr"_s))
        return u"free.fr"_s;
    return {};
}

TPHPMailSender PHPMailSender(const QString &tidiedAddress, const QString &testAddress,
                             const QString &id)
{
    TPHPMailSender sender;
    // The id supplies the user part only for a known free provider. For other sites it is ignored
    // and the placeholder "xxxxxx" stands in the suggested address.
    sender.mailDomain = FreeProviderMailDomain(tidiedAddress);
    if (!sender.mailDomain.isEmpty())
        sender.userPart = CopyBeforeAt(id.trimmed());
    if (sender.userPart.isEmpty())
        sender.userPart = u"xxxxxx"_s;
    if (sender.mailDomain.isEmpty()) {
        QString host = tidiedAddress.section(u'/', 0, 0);
        QStringList labels = host.split(u'.');
        if (labels.size() > 2)
            host = labels.mid(labels.size() - 2).join(u'.');
        sender.mailDomain = host;
    }
    if (!testAddress.contains(u'@' + sender.mailDomain))
        sender.question = FormatText(
            _("Your website is <b>%s</b> and emails can generally only be sent by php mail() "
              "using an address like <b>%s</b>.<br><br>Are you sure you want to use a sending "
              "email address <b>%s</b> different from the one on your website?"),
            QStringList{tidiedAddress.toHtmlEscaped(),
                        (sender.userPart + u'@' + sender.mailDomain).toHtmlEscaped(),
                        testAddress.toHtmlEscaped()});
    return sender;
}

QString PHPMailAccountArray(const QString &testAddress)
{
    // No quotes are added around the address, so EncodePHPLiteral has to deliver the complete
    // literal.
    return u"['username'=>"_s + EncodePHPLiteral(testAddress) + u']';
}

QString FillPHPCheckScript(const QString &templ, const TPHPCheckScript &values)
{
    // Trimming and adding one blank leaves exactly one at the end, whether or not a translation
    // kept its own.
    QString passed =
        _("Your host space runs php and should successfully support the i-Services feature of "
          "Zanvo. Here is the test VERIFICATION CODE : ");
    // A line break before the code; the literal carries it as it is.
    passed = ReplaceFirst(passed, u". "_s, u"."_s + kPHPCheckCRLF).trimmed() + u' ';
    // A placeholder includes the "null" behind its comment; replacing the comment alone would
    // leave a stray null after the value. The account array goes in as it is, being PHP code
    // already. The fills run in this order over the same text, so a value must not contain a later
    // placeholder.
    const std::pair<QString, QString> fills[] = {
        {u"/*%MAIL_ACCOUNT%*/ null"_s, values.accountArray},
        {u"/*%MAIL_TO%*/ null"_s, EncodePHPLiteral(values.mailTo)},
        // Shown only when the host serves the source: plain markup, no PHP.
        {u"%PHP_NOT_SUPPORTED%"_s,
         _("PHP does not appear to be supported by your host space.").toHtmlEscaped()},
        {u"/*%VERIFCODE%*/ null"_s, EncodePHPLiteral(values.verifCode)},
        {u"/*%SUCCESS%*/ null"_s, EncodePHPLiteral(_("Congratulations"))},
        {u"/*%PHP_SUPPORTED%*/ null"_s, EncodePHPLiteral(_("PHP is supported on your host space."))},
        {u"/*%MAIL_SENT%*/ null"_s,
         EncodePHPLiteral(_("An email confirming this has been sent to %s. If you receive this "
                            "email the php mail function is also running correctly."))},
        {u"/*%TEST_PASSED%*/ null"_s, EncodePHPLiteral(passed)},
        {u"/*%MAIL_CONFIRM%*/ null"_s, EncodePHPLiteral(MailConfirmText())},
        {u"/*%CAN_USE_AUTH%*/ null"_s, u"true"_s},
    };
    // The template's values stand as comments before a null, so that the template itself
    // passes the PHP linter.
    QString text = templ;
    for (const auto &[placeholder, value] : fills)
        text = ReplaceFirst(text, placeholder, value);
    return text;
}

QString PHPTestErrorStatus()
{
    return u"<br><b>"_s +
           _("An error has occurred while testing the PHP capabilities of your host space.") +
           u"</b>"_s;
}

QString PHPTestErrorText(const QString &message)
{
    // The message can quote up to 2000 characters of the host's page, so it is escaped to show as
    // text instead of being rendered.
    return u"<fc:#FF0000>"_s + ReplaceFirst(message, u"phpcap.php"_s, QString()).toHtmlEscaped() +
           u".</fc> "_s +
           _("Please verify this point as well as your Internet connection and your firewall "
             "settings before retrying. If the problem persists, contact the technical support "
             "service of your host provider.");
}

// The version and the PHP error words are read first, then the outcomes are tried in the order
// Error, NoPHP, MailFailed, Passed, and the first that fits returns. An outdated version does not
// prevent Passed; it only changes the colour and wording of the status.
TPHPTestEvaluation EvaluatePHPTestAnswer(const TPHPTestAnswerInput &in, const THostMessages &msgs)
{
    TPHPTestEvaluation result;
    QString answer = in.answer;

    QString versionText;
    const qsizetype at = answer.indexOf(u"PHP version "_s);
    if (at >= 0) {
        // 12 is the length of "PHP version ". The version runs up to the next tag, or to the end
        // of the page when no tag follows.
        const qsizetype from = at + 12;
        const qsizetype end = answer.indexOf(u'<', from);
        result.version = answer.mid(from, end < 0 ? -1 : end - from).trimmed();
        result.versionSupported = IsPHPVersionSupported(result.version);
    } else {
        result.version = u"?"_s;
    }
    versionText = result.version;
    // With OAuth2, version 7.4 is supported by the general rule but refused here, and versionText
    // then carries the reason as well.
    if (result.versionSupported && in.oauth2 && !PHPVersionAtLeast(result.version, u"8"_s)) {
        result.versionSupported = false;
        versionText = result.version + u' ' + _("and") + u" PHP 8 "_s +
                      _("or greater is required for using SMTP OAUTH2");
    }
    // This has to be decided before the fatal error branch, which cuts away everything ahead of
    // the error, the title included.
    const bool fromScript =
        QString(answer).remove(kPHPCheckCRLF).contains(QStringView(kPHPTestTitle));

    // A served source is no PHP error, whatever words its code or comments hold.
    const bool source = answer.contains(u"<?php"_s);
    // A PHP error ends the page early: what it says is the reason the mail did not leave.
    const QString lower = source ? QString() : answer.toLower();
    // A fatal error takes precedence over a warning. The MAILFAILED put in front sends the page
    // into the mail failure branch below, whereas a warning only reaches the log and leaves the
    // outcome alone.
    if (const qsizetype fatal = lower.indexOf(u"fatal error"_s); fatal >= 0) {
        answer = u"MAILFAILED "_s + StripHTMLTags(answer.mid(fatal), false);
        result.logText = answer;
        if (in.oauth2 && answer.contains(u"GuzzleHttp\\Exception"_s))
            result.mailError = AuthenticationError(in.smtpAccount, in.accountName);
    } else if (const qsizetype warning = lower.indexOf(u"warning"_s); warning >= 0) {
        result.logText = StripHTMLTags(answer.mid(warning), false);
    }

    if (!fromScript) {
        result.outcome = TPHPTestOutcome::Error;
        const QString message =
            FormatText(_("Zanvo was unable to run the test script, your website url %s is "
                         "probably invalid"),
                       in.testURL) +
            u" ("_s + in.answer.left(2000) + u')';
        result.statusText = PHPTestErrorStatus();
        result.errorText = PHPTestErrorText(message);
        result.logText = message;
        return result;
    }

    // The script's source contains the title too, so a host that serves it unexecuted gets past
    // the previous test and is recognised here.
    if (source) {
        result.outcome = TPHPTestOutcome::NoPHP;
        result.statusText = u"<br><b>"_s + _("PHP test failed") + u"</b>"_s;
        result.errorText = _("<b>Sorry</b> : PHP content does not appear to be supported on your "
                             "host space. Please contact your host provider for further "
                             "information.");
        return result;
    }

    if (answer.contains(u"MAILFAILED"_s)) {
        result.outcome = TPHPTestOutcome::MailFailed;
        result.status = issActivatedWithNoMail;
        result.statusText = u"<b><fc:#FF0000>"_s + msgs.partialPass + u"</fc></b>"_s;
        result.errorText = msgs.partialFit + msgs.noMail;
        if (!in.smtpAccount)
            result.errorText += u' ' + msgs.contactHost;
        // A reason already set by the fatal error branch is kept. Otherwise it is the text between
        // MAILFAILED, 10 characters long, and the confirmation sentence.
        if (result.mailError.isEmpty()) {
            const qsizetype from = answer.indexOf(u"MAILFAILED"_s) + 10;
            const qsizetype to = answer.indexOf(MailConfirmText(), from);
            QString error = HTMLToText(answer.mid(from, to < 0 ? -1 : to - from)).trimmed();
            if (!error.isEmpty()) {
                error =
                    ReplaceFirst(error, u"SendPhpMail()"_s, QString()).trimmed().toHtmlEscaped();
                // The escaping has to come before this, or the line breaks inserted here would
                // show as text.
                error.replace(u" - "_s, u"<br>"_s);
                if (error.contains(u"Could not authenticate"_s)) {
                    error = AuthenticationError(in.smtpAccount, in.accountName);
                    if (!in.oauth2)
                        error = ReplaceFirst(error, u"SMTP OAuth2"_s, u"SMTP"_s);
                }
            }
            result.mailError = error;
        }
        return result;
    }

    result.outcome = TPHPTestOutcome::Passed;
    result.status = issActivated;
    QString versionPart;
    // Version 8.1 reads "Version 8.1" in green, 5.3 reads as a warning in red. A page that named
    // no version gets no version part, but is red as well.
    if (result.version != u"?"_s) {
        if (result.versionSupported)
            versionPart = u" ("_s + _("Version") + u' ' + versionText.toHtmlEscaped() + u')';
        else
            versionPart = u" ("_s + _("Warning") + u": "_s + LowerFirstChar(_("Version")) + u' ' +
                          versionText.toHtmlEscaped() + u" !!!)"_s;
    }
    result.statusText =
        (result.versionSupported ? u"<br><b><fc:#22B14C>"_s : u"<br><b><fc:#FF0000>"_s) +
        _("PHP test passed") + versionPart + u"</fc></b>"_s;
    return result;
}

QString MailConfirmationQuestion(const QString &code, bool noClicked)
{
    QString question = FormatText(_("Have you received a test email titled \"Zanvo PHP support "
                                    "test\" and containing the verification code %s ?"),
                                  code);
    // The hint goes in front of the same question, so the code stays visible when the user is
    // asked again.
    if (noClicked)
        question = _("Before validating this choice, check your spam filter junk folder.") +
                   kPHPCheckCRLF + kPHPCheckCRLF + question;
    return question;
}

TMailConfirmation MailConfirmation(bool received, bool phpMailSender, const THostMessages &msgs)
{
    TMailConfirmation result;
    if (received) {
        result.status = issActivated;
        result.okPage = true;
        result.pageText = msgs.fullSupport;
        return result;
    }
    // A missing mail does not withdraw PHP support, only the mail part of it. The advice to
    // contact the host is added only when the host's own mail function sent the test, as in
    // EvaluatePHPTestAnswer.
    result.status = issActivatedWithNoMail;
    result.okPage = false;
    result.statusText = u"<br><b><fc:#FF0000>"_s + msgs.partialPass + u"</fc></b>"_s;
    result.pageText = msgs.partialFit + msgs.noMail;
    if (phpMailSender)
        result.pageText += u' ' + msgs.contactHost;
    return result;
}
