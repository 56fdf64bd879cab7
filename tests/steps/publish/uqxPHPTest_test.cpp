/*
 * Checks the test that finds out whether a host runs PHP and can send mail. Most of it passes
 * canned text to plain functions: the command hidden in an address, version comparison, the
 * verdict on the page a host returned, the random codes, the sender's domain and the user's mail
 * confirmation. The last test fills the real script template and runs it, so it needs a PHP
 * interpreter and is skipped without one.
 */
#include "steps/publish/uqxPHPTest.h"

#include "SharedUni/sNKUtilsTextFile.h"

#include "support/PhpServer.h"
#include "support/TestPaths.h"
#include "support/ZanvoTest.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gmock/gmock.h>

namespace uqxPHPTest_test {

using namespace Qt::StringLiterals;
using testing::HasSubstr;
using testing::Not;

namespace {

// The start of a page that counts as the script's own; the tests append the part they want judged.
const QString kTitle = QStringView(kPHPTestTitle).toString() + u"</title></head><body>"_s;

// The address and the account name are fixed because they come back in the texts: the address in
// the error for a foreign page, the account in the sign-in advice.
TPHPTestEvaluation Evaluate(const QString &answer, bool oauth2 = false, bool smtp = false)
{
    TPHPTestAnswerInput in;
    in.answer = answer;
    in.testURL = u"https://www.site.example/"_s;
    in.oauth2 = oauth2;
    in.smtpAccount = smtp;
    in.accountName = u"me@gmail.com"_s;
    return EvaluatePHPTestAnswer(in, MakeHostMessages());
}

} // namespace

TEST(PHPTestCommand, CapabilityWithoutTransfer)
{
    // The command is found anywhere in the text and in any case, even in the middle of a word as
    // in "xconfig". The capability comes back in lower case. A plus or minus sign must follow it
    // directly, so "config:php" gives no command, and neither does a space after the colon.
    const struct
    {
        const char *address;
        const char *capability; // empty: no command
        bool yes;
    } cases[] = {
        {"config:php+", "php", true},     {"see CONFIG:PHPMAIL- here", "phpmail", false},
        {"xconfig:PhP-y", "php", false},  {"config:phpmail+", "phpmail", true},
        {"config:php", "", false},        {"config: php+", "", false},
        {"me@config.example", "", false},
    };
    for (const auto &c : cases) {
        const auto command = ParseIServCapCommand(QString::fromUtf8(c.address));
        if (!*c.capability) {
            EXPECT_FALSE(command.has_value()) << c.address;
            continue;
        }
        // Must stop the test when there is no command, since the optional is dereferenced next.
        ASSERT_TRUE(command.has_value()) << c.address;
        EXPECT_EQ(command->capability, QString::fromUtf8(c.capability)) << c.address;
        EXPECT_EQ(command->yes, c.yes) << c.address;
    }
}

TEST(PHPTestVersions, ComparedAsNumbers)
{
    // The limit is 5.4. An empty version is let through, while "?" and other text without a number
    // are refused.
    const struct
    {
        const char *version;
        bool supported;
    } cases[] = {
        {"", true},
        {"5.3", false},
        {"5.3.29", false},
        {"5.4", true},
        {"7.4.33", true},
        // A text comparison would put "10.1" below "5.4".
        {"10.1", true},
        {"8", true},
        {"?", false},
        {"abc", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsPHPVersionSupported(QString::fromUtf8(c.version)), c.supported) << c.version;
    // Versions may differ in their number of parts: 8.2.1 satisfies 8, and 10.0 satisfies 8.2
    // because 10 is compared with 8 as a number.
    EXPECT_TRUE(PHPVersionAtLeast(u"8.2.1"_s, u"8"_s));
    EXPECT_FALSE(PHPVersionAtLeast(u"7.4"_s, u"8"_s));
    EXPECT_TRUE(PHPVersionAtLeast(u"10.0"_s, u"8.2"_s));
}

TEST(PHPTestVersions, StatusTextColourAndVersionPart)
{
    const struct
    {
        const char *version;
        bool oauth2;
        const char *colour;
        const char *part; // in the status text
    } cases[] = {
        {"5.3", false, "#FF0000", " (Warning: version 5.3 !!!)"},
        {"7.4", false, "#22B14C", " (Version 7.4)"},
        {"10.1", false, "#22B14C", " (Version 10.1)"},
        {"7.4", true, "#FF0000", "version 7.4 and PHP 8 or greater is required"},
        {"8.2.1", true, "#22B14C", " (Version 8.2.1)"},
    };
    for (const auto &c : cases) {
        // The OAuth2 cases are also SMTP accounts, so one flag fills both arguments.
        const TPHPTestEvaluation result =
            Evaluate(kTitle + u"<p>PHP version "_s + QString::fromUtf8(c.version) + u"</p>"_s,
                     c.oauth2, c.oauth2);
        // An old version does not fail the test: the outcome stays Passed and just the colour and
        // the text warn. With OAuth2 the minimum rises to 8, which turns 7.4 from green to red.
        EXPECT_EQ(result.outcome, TPHPTestOutcome::Passed) << c.version;
        EXPECT_EQ(result.status, issActivated);
        EXPECT_EQ(result.version, QString::fromUtf8(c.version)) << "stored as the host said";
        EXPECT_THAT(result.statusText.toStdString(), HasSubstr(c.colour)) << c.version;
        EXPECT_THAT(result.statusText.toStdString(), HasSubstr(c.part)) << c.version;
    }
    // No version on the page: "?" is stored and no version part is shown.
    const TPHPTestEvaluation unknown = Evaluate(kTitle);
    EXPECT_EQ(unknown.version, u"?"_s);
    // Compared in full to show that nothing follows the passed message; the unknown version also
    // makes it red.
    EXPECT_EQ(unknown.statusText, u"<br><b><fc:#FF0000>PHP test passed</fc></b>"_s);
}

TEST(PHPTestAnswer, CannedAnswers)
{
    // The host served the source, title and all; the words of its comments are no PHP error.
    const TPHPTestEvaluation source =
        Evaluate(u"<?php\r\n// After a fatal error or a warning\r\n$x = 'MAILFAILED';\r\n?>\r\n"_s +
                 kTitle + u"PHP does not appear"_s);
    EXPECT_EQ(source.outcome, TPHPTestOutcome::NoPHP);
    EXPECT_EQ(source.status, issNeverActivated);
    EXPECT_THAT(source.statusText.toStdString(), HasSubstr("PHP test failed"));

    // The title broken by line breaks still counts; the mail error is the script's reason.
    const TPHPTestEvaluation failed = Evaluate(
        u"<html><head>\r\n<title>Quorel Software - PHP support test page</title>PHP version 8.2<"
        "p>MAILFAILED SendPhpMail() Could not connect - try later</p><p>If you do not receive "
        "this email please contact your host provider for further information.</p>"_s);
    EXPECT_EQ(failed.outcome, TPHPTestOutcome::MailFailed);
    EXPECT_EQ(failed.status, issActivatedWithNoMail);
    // The function name before the reason is removed, the " - " becomes a line break, and the
    // closing advice about the host provider is left out.
    EXPECT_EQ(failed.mailError, u"Could not connect<br>try later"_s);
    EXPECT_THAT(failed.errorText.toStdString(), HasSubstr("php mail function"))
        << "the host's mail function sent: ask the host";

    // An SMTP account that could not sign in; not an OAuth2 one, so no "OAuth2" in the advice.
    const TPHPTestEvaluation auth =
        Evaluate(kTitle + u"MAILFAILED SMTP Error: Could not authenticate."_s, false, true);
    EXPECT_THAT(auth.mailError.toStdString(), HasSubstr("<b>Could not authenticate</b>"));
    EXPECT_THAT(auth.mailError.toStdString(), HasSubstr("for your email account ( me@gmail.com )"));
    EXPECT_THAT(auth.mailError.toStdString(), Not(HasSubstr("OAuth2")));
    // This account sends through SMTP, so advice about the host's own mail function would mislead.
    EXPECT_THAT(auth.errorText.toStdString(), Not(HasSubstr("php mail function")));

    // A PHP fatal error of an OAuth2 account's token exchange.
    const TPHPTestEvaluation guzzle =
        Evaluate(kTitle + u"<b>Fatal error</b>: Uncaught GuzzleHttp\\Exception\\ClientException"_s,
                 true, true);
    EXPECT_EQ(guzzle.outcome, TPHPTestOutcome::MailFailed);
    EXPECT_THAT(guzzle.mailError.toStdString(), HasSubstr("SMTP OAuth2 information"));
    EXPECT_THAT(guzzle.logText.toStdString(), HasSubstr("MAILFAILED Fatal error: Uncaught"));

    // A warning is logged and the test still passes.
    const TPHPTestEvaluation warning =
        Evaluate(kTitle + u"PHP version 8.1<br><b>Warning</b>: mkdir(): Permission denied"_s);
    EXPECT_EQ(warning.outcome, TPHPTestOutcome::Passed);
    EXPECT_THAT(warning.logText.toStdString(), HasSubstr("Warning: mkdir()"));

    // A page that is not the script's: the error names the address.
    const TPHPTestEvaluation other = Evaluate(u"<html>Not found</html>"_s);
    EXPECT_EQ(other.outcome, TPHPTestOutcome::Error);
    EXPECT_THAT(other.errorText.toStdString(), HasSubstr("https://www.site.example/"));
    EXPECT_THAT(other.errorText.toStdString(), HasSubstr("Not found"));
}

TEST(PHPTestCodes, FourDigitsFromTheSystemSource)
{
    // Codes are padded with zeros to four digits, so 42 becomes "0042".
    EXPECT_EQ(MailCheckCode(42), u"0042"_s);
    EXPECT_EQ(MailCheckCode(0), u"0000"_s);
    EXPECT_EQ(MailCheckCode(9999), u"9999"_s);
    QSet<QString> codes, names;
    for (int i = 0; i < 40; ++i) {
        const QString code = NewMailCheckCode();
        EXPECT_TRUE(QRegularExpression(u"^\\d{4}$"_s).match(code).hasMatch()) << code.toStdString();
        codes << code;
        const QString name = NewCheckScriptName();
        EXPECT_TRUE(QRegularExpression(u"^php-check-[0-9a-f]{16}\\.php$"_s).match(name).hasMatch())
            << name.toStdString();
        names << name;
    }
    // Codes may repeat among 10000 values, so more than 20 different ones out of 40 is all that is
    // asked. Names carry 16 hex digits, enough for all 40 to differ.
    EXPECT_GT(codes.size(), 20);
    EXPECT_EQ(names.size(), 40);
}

TEST(PHPTestSender, QuestionForAnotherDomain)
{
    // The spaces and the scheme go, whatever its case, the double slash becomes one, and ".."
    // shrinks to ".", which turns "//en/..x" into "/en/.x". PHPTestURL then adds the scheme and a
    // closing slash.
    const QString site = TidyTestSiteAddress(u" HTTPS://www.shop.example//en/..x "_s);
    EXPECT_EQ(site, u"www.shop.example/en/.x"_s);
    EXPECT_EQ(PHPTestURL(site, true), u"https://www.shop.example/en/.x/"_s);

    const TPHPMailSender other = PHPMailSender(site, u"me@mail.example"_s, u"jim"_s);
    EXPECT_EQ(other.mailDomain, u"shop.example"_s);
    EXPECT_THAT(other.question.toStdString(), HasSubstr("<b>xxxxxx@shop.example</b>"));
    EXPECT_THAT(other.question.toStdString(), HasSubstr("<b>me@mail.example</b>"));
    EXPECT_TRUE(PHPMailSender(site, u"me@shop.example"_s, u"jim"_s).question.isEmpty());

    // A free provider's personal pages send from the provider's domain, as the ID's user.
    const TPHPMailSender free = PHPMailSender(u"jim.free.fr"_s, u"a@b.example"_s, u"jim@x"_s);
    // The ID is cut at its "@", so "jim@x" gives "jim", and the site's own subdomain is dropped
    // from the mail domain.
    EXPECT_EQ(free.userPart, u"jim"_s);
    EXPECT_EQ(free.mailDomain, u"free.fr"_s);
    EXPECT_THAT(free.question.toStdString(), HasSubstr("<b>jim@free.fr</b>"));
}

TEST(PHPTestMailConfirmation, AnswerDecidesWhicheverRadio)
{
    const THostMessages msgs = MakeHostMessages();
    // The first argument is the user's answer and settles the status. The second one just adds the
    // advice to contact the host, and only to a negative answer.
    const TMailConfirmation yes = MailConfirmation(true, true, msgs);
    EXPECT_EQ(yes.status, issActivated);
    EXPECT_TRUE(yes.okPage);
    EXPECT_EQ(yes.pageText, msgs.fullSupport);
    const TMailConfirmation no = MailConfirmation(false, true, msgs);
    EXPECT_EQ(no.status, issActivatedWithNoMail);
    EXPECT_FALSE(no.okPage);
    EXPECT_EQ(no.pageText, msgs.partialFit + msgs.noMail + u' ' + msgs.contactHost);
    EXPECT_EQ(MailConfirmation(false, false, msgs).pageText, msgs.partialFit + msgs.noMail);

    EXPECT_THAT(MailConfirmationQuestion(u"0042"_s, false).toStdString(),
                HasSubstr("titled \"Zanvo PHP support test\" and containing the verification "
                          "code 0042 ?"));
    EXPECT_TRUE(MailConfirmationQuestion(u"0042"_s, true).startsWith(u"Before validating"_s));
}

// The filled script parses and runs with hostile account values: each one stays a PHP literal.
TEST(PHPCheckScript, FilledScriptParsesAndRuns)
{
    // Skipped rather than failed, so the other tests stay useful on a machine without PHP.
    if (!PhpServer::available())
        GTEST_SKIP() << PhpServer::missingMessage();
    const QString templ =
        ReadTextFile(TestSourceDir() + u"/../data/templates/iserv/sendmail/php-check.php"_s);
    // An empty text would mean the template was not found, and the placeholder checks below would
    // then pass for nothing.
    ASSERT_FALSE(templ.isEmpty());
    TPHPCheckScript values;
    // The quotes would end the PHP string early, and the backslash at the end would escape its
    // closing quote. The recipient below tries the same with an echo.
    values.accountArray = PHPMailAccountArray(u"x'.system('id').'@a.example\\"_s);
    values.mailTo = u"to'; echo 'owned@x.example"_s;
    values.verifCode = u"0042"_s;
    const QString script = FillPHPCheckScript(templ, values);
    EXPECT_THAT(script.toStdString(), Not(HasSubstr("%MAIL_")));
    EXPECT_THAT(script.toStdString(), Not(HasSubstr("%VERIFCODE%")));

    QTemporaryDir dir;
    const QString file = dir.filePath(u"php-check-0123456789abcdef.php"_s);
    ASSERT_TRUE(WriteUTF8TextFile(file, script, false));
    // The syntax is checked before the script is run, so a broken literal shows up as a parse
    // error and not as a missing page.
    EXPECT_EQ(PhpLintError(file), QString());
    // Without the mail library beside it the script reports why the mail failed.
    const QString page = QString::fromUtf8(PhpOutput(
        u"chdir("_s + u"'"_s + dir.path() + u"'); include 'php-check-0123456789abcdef.php';"_s));
    EXPECT_THAT(page.toStdString(), HasSubstr("Quorel Software - PHP support test page"));
    EXPECT_THAT(page.toStdString(), HasSubstr("PHP version "));
    EXPECT_THAT(page.toStdString(), HasSubstr("MAILFAILED sendmail.lib is missing"));
    // "owned" would appear if the echo in the recipient had run, and "uid=" is how the output of
    // the id command begins.
    EXPECT_THAT(page.toStdString(), Not(HasSubstr("owned")));
    EXPECT_THAT(page.toStdString(), Not(HasSubstr("uid=")));
    EXPECT_TRUE(QFile::exists(dir.filePath(u"_iserv/phpinfo.log"_s)));
}

} // namespace uqxPHPTest_test
