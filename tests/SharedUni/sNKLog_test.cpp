/*
 * Checks the log by writing through its functions and reading the file back. SetLogFile chooses
 * the file and the level, ResetLog empties it, and LogEvent and HandleApplicationException append
 * lines that start with a time stamp and end in CR LF. The chosen file is shared by the whole
 * process, so the fixture sets it before each test and gives it up afterwards. The last test
 * checks the stamp alone, with fixed times and locales.
 */
#include "SharedUni/sNKLog.h"

#include "support/FileBytes.h"
#include "support/ZanvoTest.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

#include <thread>

namespace sNKLog_test {

namespace {
// A log file of the test's own, and stderr kept quiet while lines pour in.
class LogTest : public TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        // Qt keeps one message handler for the process, so the earlier one is remembered and put
        // back in TearDown.
        m_previousHandler =
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
        SetLogFile(logFile(), 0);
    }
    void TearDown() override
    {
        // The log lets go of the test's file here, so later log lines do not go to this test's
        // path.
        SetLogFile(QString(), 0);
        qInstallMessageHandler(m_previousHandler);
    }
    QString logFile() const { return filePath(QStringLiteral("Zanvo.log")); }
    // The lines of the log, without their final CR LF.
    QStringList lines() const
    {
        // "a\r\nb\r\n" splits into "a", "b" and an empty last part, which is dropped. An empty
        // file gives one empty part and so ends as an empty list.
        QStringList result = QString::fromUtf8(ReadBytes(logFile())).split(QStringLiteral("\r\n"));
        if (!result.isEmpty() && result.last().isEmpty())
            result.removeLast();
        return result;
    }

private:
    QtMessageHandler m_previousHandler = nullptr;
};

// The stamp of a line in the system's locale: four digits, two, two, blank, two, two, two,
// blank, with one separator of each kind.
const QRegularExpression
    Stamped(QStringLiteral(R"(^\d{4}(\D)\d{2}\1\d{2} \d{2}(\D)\d{2}\2\d{2} (.*)$)"),
            QRegularExpression::DotMatchesEverythingOption);
} // namespace

TEST_F(LogTest, ResetLog_EmptiesTheLogAndDropsTheDebugFile_LinesAreStampedUTF8)
{
    // Both files hold something beforehand, so the checks after ResetLog cannot pass just because
    // nothing was there.
    WriteBytes(logFile(), "a line of the previous run\r\n");
    WriteBytes(filePath(QStringLiteral("Zanvo.debug.txt")), "left over");
    ResetLog();
    EXPECT_TRUE(QFileInfo::exists(logFile()));
    EXPECT_EQ(QFileInfo(logFile()).size(), 0);
    EXPECT_FALSE(QFileInfo::exists(filePath(QStringLiteral("Zanvo.debug.txt"))));

    LogEvent(QStringLiteral("Grüße aus Zürich – ok"));
    LogEvent(QStringLiteral("first\r\nsecond"));
    // An empty message still gets its prefix and code, which leaves two blanks in "[EX]  (0)".
    HandleApplicationException(QString(), 0);
    HandleApplicationException(QStringLiteral("Access violation"), -4096);

    const QStringList written = lines();
    // Four calls give five lines, because the text with a line break fills two.
    ASSERT_EQ(written.size(), 5);
    QStringList texts;
    // Index 2 is the unstamped "second" and would not match the pattern, so it is left out here
    // and checked on its own below.
    for (const QString &line : written.mid(0, 2) + written.mid(3)) {
        const QRegularExpressionMatch match = Stamped.match(line);
        ASSERT_TRUE(match.hasMatch()) << line.toStdString();
        // Captures 1 and 2 are the date and time separators, which the pattern requires to repeat.
        // Capture 3 is the text after the stamp.
        texts.append(match.captured(3));
    }
    EXPECT_EQ(texts, QStringList({QStringLiteral("Grüße aus Zürich – ok"), QStringLiteral("first"),
                                  QStringLiteral("[EX]  (0)"),
                                  QStringLiteral("[EX] Access violation (-4096)")}));
    // A text with a line break is written as it is: its second line carries no stamp.
    EXPECT_EQ(written.at(2), QStringLiteral("second"));
}

TEST_F(LogTest, ExceptionMessageWithPlaceholders_IsLoggedAsItStands)
{
    ResetLog();
    // If the message were put into a pattern before the code, "%1" inside it could be taken for a
    // place to fill. The text must come out unchanged, with 12 only at the end.
    HandleApplicationException(QStringLiteral("bad %1 and %2 in \"%3\""), 12);
    const QStringList written = lines();
    ASSERT_EQ(written.size(), 1);
    const QRegularExpressionMatch match = Stamped.match(written.at(0));
    ASSERT_TRUE(match.hasMatch()) << written.at(0).toStdString();
    EXPECT_EQ(match.captured(3), QStringLiteral("[EX] bad %1 and %2 in \"%3\" (12)"));
}

TEST_F(LogTest, LevelBelowZero_KeepsTheFileEmpty)
{
    // ResetLog still creates the empty file at this level. Only the writing of events is switched
    // off.
    SetLogFile(logFile(), -1);
    ResetLog();
    LogEvent(QStringLiteral("not for the file"));
    EXPECT_TRUE(QFileInfo::exists(logFile()));
    EXPECT_EQ(QFileInfo(logFile()).size(), 0);
    EXPECT_EQ(LogLevel(), -1);
}

TEST_F(LogTest, MissingFolder_LosesTheLineWithoutThrowing_TheNextLineTriesAgain)
{
    const QString folder = filePath(QStringLiteral("data"));
    SetLogFile(folder + QStringLiteral("/Zanvo.log"), 0);
    EXPECT_NO_THROW(ResetLog());
    EXPECT_NO_THROW(LogEvent(QStringLiteral("lost")));
    // Logging does not create the missing folder itself.
    EXPECT_FALSE(QFileInfo::exists(folder));

    ASSERT_TRUE(QDir().mkpath(folder));
    // Neither SetLogFile nor ResetLog is called again: the file is opened anew for this line, and
    // the earlier failure leaves no lasting mark.
    LogEvent(QStringLiteral("kept"));
    EXPECT_THAT(QString::fromUtf8(ReadBytes(folder + QStringLiteral("/Zanvo.log"))).toStdString(),
                testing::EndsWith(" kept\r\n"));
}

TEST_F(LogTest, TwoThreadsLoggingAtOnce_GiveWholeLinesOnly)
{
    ResetLog();
    constexpr int kLines = 400;
    // Each thread writes long lines of a single letter, so text from both threads in one line is
    // easy to spot.
    const auto writer = [](QChar letter) {
        const QString text(300, letter);
        for (int i = 0; i < kLines; ++i)
            LogEvent(text);
    };
    std::thread first(writer, u'a');
    std::thread second(writer, u'b');
    first.join();
    second.join();

    int as = 0;
    int bs = 0;
    for (const QString &line : lines()) {
        const QRegularExpressionMatch match = Stamped.match(line);
        ASSERT_TRUE(match.hasMatch()) << line.toStdString();
        const QString text = match.captured(3);
        if (text == QString(300, u'a'))
            ++as;
        else if (text == QString(300, u'b'))
            ++bs;
        else
            ADD_FAILURE() << "mixed line: " << text.toStdString();
    }
    // Whole lines are not enough. Both counts must be complete, or lines were lost when the
    // threads met.
    EXPECT_EQ(as, kLines);
    EXPECT_EQ(bs, kLines);
}

TEST(LogTimeStamp, UsesTheLocalesDateAndTimeSeparators)
{
    // Month, day, hour, minute and second are single digits, so the expected stamps also show the
    // padding with zeros.
    const QDateTime time(QDate(2024, 3, 1), QTime(9, 5, 7));
    struct Case
    {
        const char *locale;
        const char *stamp;
    };
    // The order year, month, day is the same for every locale, and only the separators change.
    // Finnish uses dots in the time as well. The stamp ends with the blank that parts it from the
    // text.
    const Case cases[] = {
        {"en_US", "2024/03/01 09:05:07 "},
        {"de_DE", "2024.03.01 09:05:07 "},
        {"nl_NL", "2024-03-01 09:05:07 "},
        {"fi_FI", "2024.03.01 09.05.07 "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.locale);
        EXPECT_EQ(LogTimeStamp(time, QLocale(QString::fromLatin1(c.locale))),
                  QString::fromLatin1(c.stamp));
    }
}

} // namespace sNKLog_test
