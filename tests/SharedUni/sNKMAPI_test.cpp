/*
 * Checks a mail class that sends by running the desktop's xdg-email program. The fixture writes a
 * shell script of that name into its own folder, and the tests put this folder on PATH before
 * calling Send(). The script stores its arguments in a file, which HandedOver() reads back, so a
 * missing file shows that nothing was run. Send() checks recipients, attachments and body size
 * first, and LastError() then holds 0 or the code of the failure, which MAPIErrorText turns into
 * words.
 */
#include "SharedUni/sNKMAPI.h"

#include "support/ZanvoTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace sNKMAPI_test {

// The folder first on PATH, or alone on it.
static QString PathWith(const QString &folder, bool alone)
{
    // With an empty PATH the folder stands without a colon, since an empty entry after it would
    // mean the current directory. The alone flag drops the other folders, so an installed program
    // cannot be found.
    const QString saved = qEnvironmentVariable("PATH");
    return alone || saved.isEmpty() ? folder : folder + u':' + saved;
}

class MAPIMail : public TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(binDir()));
        // The tests start with a hand-off that succeeds. A test that needs another exit code
        // installs the script again.
        InstallHandOff(0);
    }

    QString binDir() const { return filePath("bin"); }
    QString argumentsFile() const { return filePath("arguments"); }

    // A stand-in for xdg-email that records its arguments (each ended by a NUL byte, as they
    // may hold line breaks) and ends with the exit code.
    void InstallHandOff(int exitCode)
    {
        // Truncate lets a later call in the same test replace the script completely.
        QFile script(binDir() + "/xdg-email");
        ASSERT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The first arg() fills in the path and the second the exit code. The redirection belongs
        // to the whole loop, so the file is created even when there are no arguments.
        script.write(QStringLiteral("#!/bin/sh\n"
                                    "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > '%1'\n"
                                    "exit %2\n")
                         .arg(argumentsFile())
                         .arg(exitCode)
                         .toUtf8());
        // Linux refuses to run a file that is still open for writing, so it is closed before use.
        script.close();
        ASSERT_TRUE(script.setPermissions(script.permissions() | QFile::ExeOwner));
    }

    // The arguments the stand-in received; none when it did not run.
    QStringList HandedOver() const
    {
        QFile file(argumentsFile());
        // The script did not run, or its output could not be opened. Both read as an empty list.
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList arguments;
        // "a\0b\0" splits into "a", "b" and an empty part.
        for (const QByteArray &argument : file.readAll().split('\0'))
            arguments.append(QString::fromUtf8(argument));
        arguments.removeLast(); // after the last NUL
        return arguments;
    }

    // Returns the absolute path, so a test can compare it directly with the argument that arrives
    // after --attach.
    QString WriteFile(const QString &name)
    {
        QFile file(filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("content");
        return QFileInfo(file).absoluteFilePath();
    }
};

TEST_F(MAPIMail, Send_HandsSubjectBodyAttachmentsAndRecipientsOver)
{
    const ScopedEnvironmentVariable path("PATH", PathWith(binDir(), false));
    const QString report = WriteFile("report.txt");
    const QString messages = WriteFile("LCSiteMessages-fr.txt");

    TNKMAPIMail mail;
    mail.SetSubject(QStringLiteral("FR"));
    // Both CR LF and a lone CR must arrive as a single LF.
    mail.SetBody(QStringLiteral("Ligne 1\r\n-- ligne 2 à l'été\rfin"));
    // The prefixes cc: and bcc: count in any case, and blanks after them are dropped. "TO:" is no
    // such prefix and stays part of the address.
    mail.SetRecipients(
        {"a@example.com", "cc:c@example.com", "BCC: b@example.com", "TO:d@example.com", "Cc:-odd"});
    // Recipients() gives access to the mail's own list, so the address added here is sent as well.
    mail.Recipients().append("x@example.com");
    mail.SetAttachments({report, messages});
    // Attachment names, the sender and the dialog setting leave no trace in the arguments expected
    // below.
    mail.SetAttachmentNames({"Report"});
    mail.SetSenderAddress("me@example.com");
    mail.SetEditDialog(false);

    EXPECT_TRUE(mail.Send());
    EXPECT_EQ(mail.LastError(), 0);
    // Copies come first, then subject, body and attachments, and the plain recipients last. "-odd"
    // is acceptable as the value that follows --cc.
    EXPECT_EQ(
        HandedOver(),
        (QStringList{"--utf8", "--cc", "c@example.com", "--bcc", "b@example.com", "--cc", "-odd",
                     "--subject", "FR", "--body",
                     QStringLiteral("Ligne 1\n-- ligne 2 à l'été\nfin"), "--attach", report,
                     "--attach", messages, "a@example.com", "TO:d@example.com", "x@example.com"}));
}

TEST_F(MAPIMail, Send_LeavesOutEmptyTextsAndRecipientsWithoutAddress)
{
    const ScopedEnvironmentVariable path("PATH", PathWith(binDir(), false));
    TNKMAPIMail mail;
    // Only the last entry has an address once prefixes and outer blanks are gone. Subject and body
    // were not set, so their options are missing too.
    mail.SetRecipients({"", "CC:", "bcc:  ", "  a@example.com  "});
    EXPECT_TRUE(mail.Send());
    EXPECT_EQ(HandedOver(), (QStringList{"--utf8", "a@example.com"}));
}

TEST_F(MAPIMail, Send_RefusesBadRecipientsAndAttachmentsBeforeHandingOver)
{
    const ScopedEnvironmentVariable path("PATH", PathWith(binDir(), false));
    const QString present = WriteFile("present.txt");
    // A missing file, a folder and an empty path all give 11. Recipients without an at sign,
    // starting with a dash or written as a mailto link give 25, because they could be read as
    // options or bring in fields of their own. A body of 128 KiB gives 18: with 4 KiB pages, Linux
    // does not accept a single argument that long.
    struct Case
    {
        QStringList recipients;
        QStringList attachments;
        QString body;
        int code;
    } cases[] = {
        {{"a@example.com"}, {present, filePath("missing.txt")}, {}, 11},
        {{"a@example.com"}, {dir()}, {}, 11},
        {{"a@example.com"}, {""}, {}, 11},
        {{"nobody"}, {}, {}, 25},
        {{"a@example.com", "--attach=/etc/passwd@x"}, {}, {}, 25},
        {{"mailto:a@example.com?attach=/etc/passwd"}, {}, {}, 25},
        {{"MAILTO:a@example.com"}, {}, {}, 25},
        {{"a@example.com"}, {}, QString(128 * 1024, QLatin1Char('x')), 18},
        {{"a@example.com"}, {}, QString(64 * 1024, QChar(0xE9)), 18}, // as UTF-8, 128 KiB
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.recipients.join(' ') + c.attachments.join(' ')).left(80).toStdString());
        TNKMAPIMail mail;
        mail.SetRecipients(c.recipients);
        mail.SetAttachments(c.attachments);
        mail.SetBody(c.body);
        EXPECT_FALSE(mail.Send());
        EXPECT_EQ(mail.LastError(), c.code);
        // No file means the refusal came before the program was started.
        EXPECT_FALSE(QFile::exists(argumentsFile()));
    }
}

TEST_F(MAPIMail, Send_RefusesAnAttachmentThatCannotBeRead)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "every file is readable for the superuser";
    const ScopedEnvironmentVariable path("PATH", PathWith(binDir(), false));
    const QString secret = WriteFile("secret.txt");
    // The file exists but its owner may only write it, which gives 12 and not the 11 of a missing
    // file.
    ASSERT_TRUE(QFile::setPermissions(secret, QFile::WriteOwner));
    TNKMAPIMail mail;
    mail.SetAttachments({secret});
    EXPECT_FALSE(mail.Send());
    EXPECT_EQ(mail.LastError(), 12);
    EXPECT_FALSE(QFile::exists(argumentsFile()));
}

TEST_F(MAPIMail, Send_TurnsTheHandOffsExitCodeIntoTheResult)
{
    const ScopedEnvironmentVariable path("PATH", PathWith(binDir(), false));
    // Exit code 2 becomes 11, 3 becomes 1 and 5 becomes 12, while 1, 4 and 6 all become 2. Only 0
    // counts as sent.
    const struct
    {
        int exitCode;
        int result;
    } cases[] = {{0, 0}, {1, 2}, {2, 11}, {3, 1}, {4, 2}, {5, 12}, {6, 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.exitCode);
        InstallHandOff(c.exitCode);
        TNKMAPIMail mail;
        mail.SetRecipients({"a@example.com"});
        EXPECT_EQ(mail.Send(), c.result == 0);
        EXPECT_EQ(mail.LastError(), c.result);
    }
}

TEST_F(MAPIMail, Send_WithoutTheHandOffReportsNoMailProgram)
{
    const QString empty = filePath("empty");
    ASSERT_TRUE(QDir().mkpath(empty));
    // The empty folder is the whole search path, so xdg-email cannot be found. The result is 1,
    // the same as for exit code 3.
    const ScopedEnvironmentVariable path("PATH", PathWith(empty, true));
    TNKMAPIMail mail;
    mail.SetRecipients({"a@example.com"});
    EXPECT_FALSE(mail.Send());
    EXPECT_EQ(mail.LastError(), 1);
    EXPECT_FALSE(QFile::exists(argumentsFile()));
}

TEST(MAPIMailDefaults, NewMailShowsTheComposeWindowAndHoldsNothing)
{
    QObject owner;
    // The owner deletes its child when it leaves the scope, so there is no delete here.
    auto *mail = new TNKMAPIMail(&owner);
    EXPECT_EQ(mail->parent(), &owner);
    EXPECT_TRUE(mail->EditDialog());
    EXPECT_FALSE(mail->ResolveNames());
    EXPECT_FALSE(mail->RequestReceipt());
    EXPECT_EQ(mail->LastError(), 0);
    EXPECT_TRUE(mail->Subject().isEmpty());
    EXPECT_TRUE(mail->Recipients().isEmpty());
    EXPECT_TRUE(mail->Attachments().isEmpty());
    EXPECT_TRUE(mail->AttachmentNames().isEmpty());
}

TEST(MAPIErrorText, KnownCodesHaveTheirTextOthersTheirNumber)
{
    // Codes without a text get their number instead. This holds for 0, for 7, which lies between
    // known codes, and for 27, just above one.
    EXPECT_EQ(MAPIErrorText(1), "User cancelled request");
    EXPECT_EQ(MAPIErrorText(11), "Attachment not found");
    EXPECT_EQ(MAPIErrorText(18), "Text too large.");
    EXPECT_EQ(MAPIErrorText(26), "Not supported");
    EXPECT_EQ(MAPIErrorText(0), "Unknown Error Code: 0");
    EXPECT_EQ(MAPIErrorText(7), "Unknown Error Code: 7");
    EXPECT_EQ(MAPIErrorText(27), "Unknown Error Code: 27");
}

} // namespace sNKMAPI_test
