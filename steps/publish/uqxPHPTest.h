#pragma once

// The PHP and mail test of the web-host wizard without its window: the hidden command form of
// the test address, the verification code, the sender of the test mail, the filled test script,
// the evaluation of the page the host returns and the answer to the mail question.

#include "steps/publish/uqxHostWizard.h"

#include <QString>

#include <optional>

// The title the test script puts on its page: an answer without it did not come from the script.
inline constexpr char16_t kPHPTestTitle[] =
    u"<html><head><title>Quorel Software - PHP support test page";
// The subject of the test mail, as the user is told.
inline constexpr char16_t kPHPTestMailTitle[] = u"Zanvo PHP support test";

// PHP from 5.4 on runs the i-Services scripts. Versions compare by number ("10.1" passes); the
// major number and the first digit of the minor one count. An empty text is no objection.
bool IsPHPVersionSupported(const QString &version);
// major.minor of version is at least that of minimum, by number; false when either is no number.
bool PHPVersionAtLeast(const QString &version, const QString &minimum);

// "config:php+" or "config:phpmail-" anywhere in the address box (any case) sets the capability
// without a test.
struct TIServCapCommand
{
    QString capability; // "php" or "phpmail"
    bool yes = false;
};
std::optional<TIServCapCommand> ParseIServCapCommand(const QString &address);

// The number as the four digits the user is asked about ("0042").
QString MailCheckCode(int number);
// A fresh code from the system's random source: a guessable code would let anyone confirm a
// mail that never arrived.
QString NewMailCheckCode();
// "php-check-" + 16 hexadecimal digits + ".php", from the system's random source: the script
// holds the SMTP password while it sits in the public web root.
QString NewCheckScriptName();

// The site address as the test requests it: trimmed, its first "http://" and "https://" removed
// (any case), the first "//" as "/", the first ".." as ".".
QString TidyTestSiteAddress(const QString &address);
// The test URL: the tidied address with its scheme and a final "/".
QString PHPTestURL(const QString &tidiedAddress, bool https);

// The sender of a test sent with the host's mail function.
struct TPHPMailSender
{
    QString userPart;   // "xxxxxx" when unknown
    QString mailDomain; // the provider's domain, or the last two labels of the site's host
    // The question to ask before sending from an address of another domain; empty when the test
    // address lies on the site's domain.
    QString question;
};
// The personal pages of the free providers whose mail function only sends from their own domain:
// their mail domain, empty for any other site.
QString FreeProviderMailDomain(const QString &siteAddress);
TPHPMailSender PHPMailSender(const QString &tidiedAddress, const QString &testAddress,
                             const QString &id);

// The texts the script shows and mails, translated and put into the template as PHP literals.
struct TPHPCheckScript
{
    QString accountArray; // the account as a PHP array
    QString mailTo;
    QString verifCode;
};
// The template with each placeholder's first occurrence filled.
QString FillPHPCheckScript(const QString &templ, const TPHPCheckScript &values);
// The account array of the host's mail function: the test address as its user name.
QString PHPMailAccountArray(const QString &testAddress);

// What the page of the test said.
enum class TPHPTestOutcome {
    Error,      // no answer of the script: the error page with the reason
    NoPHP,      // the host served the script's source
    MailFailed, // PHP runs, the mail could not be sent
    Passed,     // PHP runs and the mail left; the user is asked whether it arrived
};
struct TPHPTestAnswerInput
{
    QString answer;  // the page, or the request's error text
    QString testURL; // for the error message
    bool oauth2 = false;
    bool smtpAccount = false; // an SMTP account sends (not the host's mail function)
    QString accountName;
};
struct TPHPTestEvaluation
{
    TPHPTestOutcome outcome = TPHPTestOutcome::Error;
    TIServStatusFlags status = issNeverActivated;
    QString version; // "?" when the page named none
    bool versionSupported = false;
    QString statusText; // of lylIServStatus
    QString errorText;  // of the error page
    QString mailError;  // shown in a warning box when not empty
    QString logText;    // for the program log when not empty
};
TPHPTestEvaluation EvaluatePHPTestAnswer(const TPHPTestAnswerInput &in, const THostMessages &msgs);
// The text of the error page after a failed transfer or request.
QString PHPTestErrorText(const QString &message);
QString PHPTestErrorStatus();

// The mail question and what its answer sets.
QString MailConfirmationQuestion(const QString &code, bool noClicked);
struct TMailConfirmation
{
    TIServStatusFlags status = issActivated;
    bool okPage = true; // else the error page
    QString pageText;
    QString statusText; // empty: the status text of the status
};
TMailConfirmation MailConfirmation(bool received, bool phpMailSender, const THostMessages &msgs);
