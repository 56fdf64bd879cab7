/*
 * Checks the system helpers: shutdown requests, waiting with events, dark mode, volume serials,
 * UTC stamps, logging, the clipboard, scrambling and small text routines. Several tests change
 * state the whole process shares, such as the palette, message handler, clipboard or time zone,
 * and put it back or clear it so that later tests are not affected. The clipboard tests go through
 * a fixture whose put fills the clipboard before GetClipboardHTML reads it, and the cleaned HTML
 * is then parsed again by CheckMarkups. The rest are mostly tables of inputs and results.
 */
#include "SharedUni/sNKUtilsOS.h"

#include "SharedUni/sNKUtilsTextFile.h"
#include "support/MarkupCheck.h"
#include "support/ScopedTimeZone.h"
#include "support/ZanvoTest.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMimeData>
#include <QPalette>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusVariant>

#include <atomic>
#include <cmath>
#include <ctime>
#include <stdexcept>

namespace sNKUtilsOS_test {

// Operating system

TEST(UtilsOSShutdown, ExitFlags_MapToTheSessionManagerWithoutForce)
{
    // The request names a method of the login manager and its arguments. PowerOff and Reboot take
    // one boolean, TerminateSession takes the session id, so "c7" must appear in the log-off rows
    // only. Force has no counterpart there, so it is left out and reported through ForceDropped.
    struct Case
    {
        unsigned flags;
        QString method;
        QVariantList arguments;
        bool forceDropped;
    } cases[] = {
        {EWX_POWEROFF | EWX_FORCE, "PowerOff", {true}, true}, // what the publish step passes
        {EWX_POWEROFF, "PowerOff", {true}, false},
        {EWX_SHUTDOWN, "PowerOff", {true}, false},
        {EWX_REBOOT, "Reboot", {true}, false},
        {EWX_REBOOT | EWX_FORCE, "Reboot", {true}, true},
        {EWX_LOGOFF, "TerminateSession", {QStringLiteral("c7")}, false},
        {EWX_LOGOFF | EWX_FORCEIFHUNG, "TerminateSession", {QStringLiteral("c7")}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.flags);
        const TLogindRequest request = LogindRequestForExitFlags(c.flags, QStringLiteral("c7"));
        EXPECT_EQ(request.Method, c.method);
        EXPECT_EQ(request.Arguments, c.arguments);
        EXPECT_EQ(request.ForceDropped, c.forceDropped);
    }
}

TEST(UtilsOSDelay, WaitsAtLeastTheTimeWhileQueuedEventsRun)
{
    bool queuedRan = false;
    bool timerRan = false;
    // Both events are posted before the wait starts, so they can only run if DelayWithMessages
    // handles events itself. The timer's 10 ms lie well within the 60 ms.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&queuedRan] { queuedRan = true; }, Qt::QueuedConnection);
    QTimer::singleShot(10, QCoreApplication::instance(), [&timerRan] { timerRan = true; });
    QElapsedTimer clock;
    clock.start();
    const qint64 reported = DelayWithMessages(60);
    EXPECT_GE(clock.elapsed(), 60);
    EXPECT_GE(reported, 60);
    // The outer clock starts before the call and is read after it, so the time reported from
    // inside cannot be greater.
    EXPECT_LE(reported, clock.elapsed());
    EXPECT_TRUE(queuedRan);
    EXPECT_TRUE(timerRan);
}

TEST(UtilsOSDelay, ZeroTime_StillLetsQueuedEventsRun)
{
    // Even with no time to wait, one pass over the event queue is expected; callers can use 0 just
    // to let pending events through.
    bool queuedRan = false;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&queuedRan] { queuedRan = true; }, Qt::QueuedConnection);
    EXPECT_GE(DelayWithMessages(0), 0);
    EXPECT_TRUE(queuedRan);
}

TEST(UtilsOSRunWithMessages, EventsRunWhileTheJobWorksAndItsFailureComesBack)
{
    // The job waits for an event of this thread: it only ends when events run meanwhile.
    std::atomic<bool> eventRan = false;
    QTimer::singleShot(5, QCoreApplication::instance(), [&eventRan] { eventRan = true; });
    // A plain variable is enough here although another thread writes it, because it is read only
    // after RunWithMessages has returned, and that must not happen before the job ends.
    Qt::HANDLE jobThread = nullptr;
    RunWithMessages([&] {
        jobThread = QThread::currentThreadId();
        // If the calling thread stopped handling events, the timer would never set the flag and
        // this loop would not end, so a failure shows as a hanging test.
        while (!eventRan)
            QThread::msleep(1);
    });
    EXPECT_TRUE(eventRan);
    EXPECT_NE(jobThread, QThread::currentThreadId());

    // The exception is thrown on the job's thread and must reach the caller with its type, where
    // an ordinary catch can handle it.
    EXPECT_THROW(RunWithMessages([] { throw std::runtime_error("refused"); }), std::runtime_error);
}

TEST(UtilsOSDarkMode, PortalReply_OnlyAStatedPreferenceCounts)
{
    // Builds the doubly wrapped reply: a D-Bus variant inside another one. Code that unwraps only
    // one layer would find a variant instead of the number.
    const auto wrapped = [](const QVariant &value) {
        return QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusVariant(value))));
    };
    struct Case
    {
        const char *name;
        QVariant reply;
        // Three answers are possible: true, false, and no value when the reply states no
        // preference. Keeping the last apart from false lets a caller fall back on another source.
        std::optional<bool> dark;
    } cases[] = {
        {"dark, as the portal sends it", wrapped(QVariant(1u)), true},
        {"light", wrapped(QVariant(2u)), false},
        {"no preference", wrapped(QVariant(0u)), std::nullopt},
        {"dark, unwrapped", QVariant(1u), true},
        {"a text is no scheme", wrapped(QVariant(QStringLiteral("1"))), std::nullopt},
        {"empty reply", QVariant(), std::nullopt},
        {"unknown value", QVariant(7u), std::nullopt},
    };
    // The value 1 means dark and 2 light; 0 and 7 give no value. The text "1" must be refused by
    // its type, since a QVariant would readily convert it to the number 1.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ColorSchemeIsDark(c.reply), c.dark);
    }
}

TEST(UtilsOSDarkMode, WithoutPortal_FollowsTheApplicationPalette)
{
    // The fallback to the palette can be tested only when no portal can answer, so the test is
    // skipped where a session bus is connected.
    if (QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "a session bus may answer with the desktop's own setting";
    // The palette belongs to the whole application. Both results are collected first and the saved
    // palette is put back before they are checked.
    const QPalette saved = QGuiApplication::palette();
    QPalette dark = saved;
    // A window colour of 30 of 255 per channel counts as dark, 240 as light; the other palette
    // roles stay as they were.
    dark.setColor(QPalette::Window, QColor(30, 30, 30));
    QGuiApplication::setPalette(dark);
    const bool darkResult = IsWindowsDarkMode();
    QPalette light = saved;
    light.setColor(QPalette::Window, QColor(240, 240, 240));
    QGuiApplication::setPalette(light);
    const bool lightResult = IsWindowsDarkMode();
    QGuiApplication::setPalette(saved);
    EXPECT_TRUE(darkResult);
    EXPECT_FALSE(lightResult);
}

class UtilsOSVolume : public TempHomeTest
{};

TEST_F(UtilsOSVolume, Serial_IsTwoHexGroupsOrEmptyWhenUnreadable)
{
    // Eight hex digits in two groups, such as "1A2B - 3C4D", with capitals only.
    static const QRegularExpression format(QStringLiteral("^[0-9A-F]{4} - [0-9A-F]{4}$"));
    EXPECT_TRUE(format.match(GetVolumeSerial(dir())).hasMatch())
        << GetVolumeSerial(dir()).toStdString();
    // A trailing slash names the same folder and must not change the serial. A missing folder or
    // an empty path gives an empty text, not an error.
    EXPECT_EQ(GetVolumeSerial(dir()), GetVolumeSerial(dir() + QStringLiteral("/")));
    EXPECT_EQ(GetVolumeSerial(filePath(QStringLiteral("missing/folder"))), QString());
    EXPECT_EQ(GetVolumeSerial(QString()), QString());
}

TEST(UtilsOSTime, ISO8601UTC_UsesTheOffsetValidAtThatMoment)
{
    // The zone is fixed for the test so that the expected texts do not depend on the machine's own
    // setting.
    const ScopedTimeZone paris("Europe/Paris");
    struct Case
    {
        int year, month, day, hour, minute, second;
        QString utc;
    } cases[] = {
        {2024, 1, 15, 12, 0, 0, "2024-01-15T11:00:00Z"}, // winter: one hour ahead
        {2024, 7, 1, 0, 30, 5, "2024-06-30T22:30:05Z"},  // summer: two hours, across a day
        {2024, 3, 1, 10, 5, 0, "2024-03-01T09:05:00Z"},  //
        {2024, 1, 1, 0, 59, 59, "2023-12-31T23:59:59Z"}, // across a year
        {2024, 10, 27, 4, 0, 0, "2024-10-27T03:00:00Z"}, // after the change back to winter
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.utc.toStdString());
        // The value holds local time without any zone. The offset has to be the one valid on that
        // date, not today's: 00:30:05 on 1 July less two summer hours falls on 30 June.
        TDateTime value = 0;
        ASSERT_TRUE(
            TryEncodeDateTime(c.year, c.month, c.day, c.hour, c.minute, c.second, 0, value));
        EXPECT_EQ(DateTimeToISO8601UTC(value), c.utc);
    }
}

TEST(UtilsOSTime, ISO8601UTC_ZeroMeansNow)
{
    const ScopedTimeZone paris("Europe/Paris");
    // The stamp has whole seconds, so it can lie up to a second before the moment it was taken: at
    // 12:00:05.7 it reads 12:00:05. The second of slack on each side allows for that.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
    const QString stamp = DateTimeToISO8601UTC(0);
    const QDateTime after = QDateTime::currentDateTimeUtc().addSecs(1);
    const QDateTime parsed = QDateTime::fromString(stamp, Qt::ISODate);
    ASSERT_TRUE(parsed.isValid()) << stamp.toStdString();
    EXPECT_TRUE(stamp.endsWith(u'Z'));
    EXPECT_GE(parsed, before);
    EXPECT_LE(parsed, after);
    // Zero stands for the current time, so it cannot be used for a real date; NaN gives an empty
    // text.
    EXPECT_EQ(DateTimeToISO8601UTC(std::nan("")), QString());
}

// Qt takes a plain function pointer as message handler, so the lambda cannot capture anything and
// has to store what it receives in these static variables.
static QStringList capturedLines;
// Starts with a type the test does not expect, so the later check proves that the handler set it.
static QtMsgType capturedType = QtFatalMsg;

TEST(UtilsOSLog, DebugLog_WritesOneStampedLine)
{
    capturedLines.clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
            capturedType = type;
            capturedLines << text;
        });
    DebugLog(QStringLiteral("publish done"));
    // The previous handler goes back before the first ASSERT, which would leave the test early and
    // keep the capturing one installed.
    qInstallMessageHandler(previous);
    ASSERT_EQ(capturedLines.size(), 1);
    EXPECT_EQ(capturedType, QtDebugMsg);
    static const QRegularExpression line(
        QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ publish done$"));
    EXPECT_TRUE(line.match(capturedLines.constFirst()).hasMatch())
        << capturedLines.constFirst().toStdString();
}

// Clipboard and HTML labels

// A clipboard block with a header of 10-digit offsets, as the Windows HTML format has it.
static QByteArray clipboardBlock(const QByteArray &html, const QByteArray &trailer)
{
    const QByteArray header = "Version:0.9\r\nStartHTML:%1\r\nEndHTML:%2\r\n"
                              "StartFragment:0000000000\r\nEndFragment:0000000000\r\n";
    // The two place markers "%1" and "%2" take 4 characters and are replaced by two numbers of 10
    // digits, so the final header has 89 - 4 + 20 = 105 bytes. Because the numbers have a fixed
    // width, the offsets can be computed before they are filled in.
    const qsizetype headerSize = header.size() - 4 + 20;
    return QString::fromLatin1(header)
               .arg(headerSize, 10, 10, QLatin1Char('0'))
               .arg(headerSize + html.size(), 10, 10, QLatin1Char('0'))
               .toLatin1() +
           html + trailer;
}

TEST(UtilsOSClipboard, ExtractFragment_CountsBytesNotCharacters)
{
    // "é" and "è" take two bytes each in UTF-8, so these 42 characters are 44 bytes. Applying the
    // offsets to decoded characters would pull the first two characters of the trailer into the
    // result. The fragment offsets are zero in this block, so the text has to come from StartHTML
    // and EndHTML.
    const QString html = QStringLiteral("<html><body>Café &amp; crème</body></html>");
    EXPECT_EQ(ExtractHTMLClipboardFragment(clipboardBlock(html.toUtf8(), "<!-- tail -->")), html);
}

TEST(UtilsOSClipboard, ExtractFragment_BadHeaderGivesEmptyText)
{
    // Both offsets must be present and numeric, and the start must lie before the end; equal
    // offsets are refused as well.
    struct Case
    {
        const char *name;
        QByteArray block;
    } cases[] = {
        {"no EndHTML", "Version:0.9\r\nStartHTML:0000000030\r\n<html></html>"},
        {"no StartHTML", "Version:0.9\r\nEndHTML:0000000030\r\n<html></html>"},
        {"start is no number", "StartHTML:00000000xx\r\nEndHTML:0000000050\r\n<html></html>"},
        {"start at the end", "StartHTML:0000000050\r\nEndHTML:0000000050\r\n<html></html>"},
        {"start after the end", "StartHTML:0000000051\r\nEndHTML:0000000050\r\n<html></html>"},
        {"empty", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ExtractHTMLClipboardFragment(c.block), QString());
    }
}

class UtilsOSClipboardHTML : public TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        clipboard = QGuiApplication::clipboard();
    }
    // The clipboard is shared by the application, so what one test put there would still be
    // readable in the next.
    void TearDown() override { clipboard->clear(); }

    // Fills the clipboard with either form or both. A null text leaves that form out altogether,
    // while an empty or blank one is still stored, which lets the tests tell missing HTML from
    // blank HTML.
    void put(const QString &html, const QString &text)
    {
        auto *mime = new QMimeData;
        if (!html.isNull())
            mime->setHtml(html);
        if (!text.isNull())
            mime->setText(text);
        // The clipboard takes ownership of the object, so it must not be deleted or used here
        // afterwards.
        clipboard->setMimeData(mime);
    }

    QClipboard *clipboard = nullptr;
};

TEST_F(UtilsOSClipboardHTML, HTMLIsTheResultAndTheDumpHoldsBothForms)
{
    const QString html = QStringLiteral("<b>Grüße</b> <i>x</i>");
    put(html, QStringLiteral("Grüße x"));
    const QString dump = filePath(QStringLiteral("clipboard.txt"));
    // With false as the first argument the HTML is preferred, and the plain text "Grüße x" turns
    // up neither in the result nor in the dump. This markup passes through unchanged, so the dump
    // shows the same HTML as raw and as processed.
    EXPECT_EQ(GetClipboardHTML(false, dump), html);
    EXPECT_EQ(ReadTextFile(dump),
              QStringLiteral("************\r\n* RAW HTML *\r\n************\r\n") + html +
                  QStringLiteral("\r\n\r\n******************\r\n* PROCESSED "
                                 "HTML *\r\n******************\r\n\r\n") +
                  html);
}

TEST_F(UtilsOSClipboardHTML, TextOnlyOrBlankHTML_GivesThePlainText)
{
    put(QStringLiteral("<b>bold</b>"), QStringLiteral("bold"));
    const QString dump = filePath(QStringLiteral("unused.txt"));
    // With true the plain text is wanted, so the HTML is passed over and no dump is written even
    // though a path was given.
    EXPECT_EQ(GetClipboardHTML(true, dump), QStringLiteral("bold"));
    EXPECT_FALSE(QFile::exists(dump));

    // HTML made of white space alone counts as missing, and the plain text takes its place.
    put(QStringLiteral(" \r\n"), QStringLiteral("plain"));
    EXPECT_EQ(GetClipboardHTML(false, QString()), QStringLiteral("plain"));

    put(QString(), QStringLiteral("only text"));
    EXPECT_EQ(GetClipboardHTML(false, QString()), QStringLiteral("only text"));

    clipboard->clear();
    EXPECT_EQ(GetClipboardHTML(false, QString()), QString());
}

// The clipboard's HTML may come from any web page or program; the editor pastes it into the
// design page, whose content is the site.
TEST_F(UtilsOSClipboardHTML, HostileHTMLKeepsOnlyItsTextAndHarmlessMarkup)
{
    // Each row lists the pieces that must survive; an empty list sets no demand on the text, and
    // the checks on the result still apply.
    const struct
    {
        const char *name;
        const char *html;
        // What of it must come through.
        QStringList kept;
    } cases[] = {
        {"a browser's copy with a script",
         "<html><body>\n<!--StartFragment--><p>Hello <b>bold</b></p>"
         "<script>alert(1)</script><!--EndFragment-->\n</body></html>",
         {"<p>Hello <b>bold</b></p>"}},
        {"a picture's error handler",
         "<meta charset='utf-8'><img src=x onerror=alert(1)>Caption",
         {"Caption"}},
        {"a script address and a web address",
         "<a href=\"javascript:alert(1)\">js link</a> <a href=\"https://example.org/\">web</a>",
         {"js link", "<a href=\"https://example.org/\">web</a>"}},
        {"encoded script address", "<a href=\"jav&#x61;script:alert(1)\">x</a>", {"x"}},
        {"SVG with a load handler",
         "<svg onload=alert(1)><circle r=1></circle></svg>after",
         {"after"}},
        {"a frame's own document and a list",
         "<iframe srcdoc=\"<script>alert(1)</script>\"></iframe><ul><li>one</li><li>two</li></ul>",
         {"<ul><li>one</li><li>two</li></ul>"}},
        {"objects and embeds",
         "<object data=\"x.swf\"><param name=a value=b></object><embed src=\"x.swf\">text",
         {"text"}},
        {"a link with a style that loads and a click handler",
         "<a href=\"https://example.org/\" style=\"background:url(javascript:alert(1))\" "
         "onclick=alert(1)>styled</a>",
         {"<a href=\"https://example.org/\">styled</a>"}},
        {"a button's form address",
         "<form><button formaction=\"javascript:alert(1)\">Go</button>"
         "</form>kept",
         {"kept"}},
        {"an old style expression", "<p style=\"width:expression(alert(1))\">old</p>", {"old"}},
        {"a script split by another",
         "<scr<script></script>ipt>alert(1)</scr<script></script>ipt>",
         {}},
        {"letter case", "<ScRiPt>alert(1)</sCrIpT><B OnClick=alert(1)>b</B>", {"b</B>"}},
        {"an unclosed tag", "<i>ok</i><img src=x onerror=alert(1)", {"<i>ok</i>"}},
        {"a comment that ends early", "<!--><img src=x onerror=alert(1)>-->", {}},
        {"a quoted end of noscript",
         "<noscript><p title=\"</noscript><img src=x onerror=alert(1)>\"></noscript>",
         {}},
        {"MathML with a style",
         "<math><mtext><table><mglyph><style><img src=x onerror=alert(1)>",
         {}},
    };
    QStringList results;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        put(QString::fromUtf8(c.html), QStringLiteral("plain"));
        // Reset for each row, so a call that left the flag alone could not pass on the value of
        // the row before.
        bool isHtml = false;
        const QString out = GetClipboardHTML(false, QString(), &isHtml);
        // Searches the output as text in any letter case. The link labels in the table therefore
        // avoid that word, since a label is kept.
        EXPECT_FALSE(out.contains(QStringLiteral("javascript"), Qt::CaseInsensitive))
            << out.toStdString();
        for (const QString &kept : c.kept) {
            EXPECT_TRUE(out.contains(kept)) << out.toStdString();
        }
        // "plain" is the fallback put on the clipboard next to the HTML. The flag must be true
        // exactly when the result is the cleaned HTML, because the caller relies on it to choose
        // between inserting markup and inserting text.
        EXPECT_EQ(isHtml, out != QStringLiteral("plain")) << out.toStdString();
        results << out;
    }
    // The results are checked together in one call after the loop, and the reports are matched to
    // them by index, hence the ASSERT on the sizes.
    const QList<MarkupReport> reports = CheckMarkups(results);
    ASSERT_EQ(reports.size(), results.size());
    for (qsizetype i = 0; i < reports.size(); ++i) {
        SCOPED_TRACE(results[i].toStdString());
        // A check that could not run would have empty problem and element lists and would seem to
        // pass, so this is asserted before the lists are read.
        ASSERT_TRUE(reports[i].ran) << reports[i].error.toStdString();
        EXPECT_EQ(reports[i].problems, QStringList());
        // The second look goes by parsed elements and attributes, not by text search, so it
        // catches a tag that comes into being only when the output is parsed.
        for (const MarkupReport::Element &e : reports[i].elements) {
            EXPECT_FALSE(QStringList({"script", "style", "iframe", "object", "embed", "svg", "math",
                                      "form", "button", "meta", "noscript"})
                             .contains(e.tag))
                << e.tag.toStdString();
            for (const QString &attr : e.attrs) {
                // Event handler attributes are recognised by their "on" prefix rather than by a
                // list of names.
                EXPECT_FALSE(attr.startsWith(QStringLiteral("on"), Qt::CaseInsensitive) ||
                             attr == QStringLiteral("style") || attr == QStringLiteral("srcdoc"))
                    << e.tag.toStdString() << " " << attr.toStdString();
            }
        }
    }
}

// HTML of which nothing is left does not make the clipboard's text markup: the page shows that
// text as it reads.
TEST_F(UtilsOSClipboardHTML, NothingLeftOfTheHTMLGivesTheTextAsText)
{
    // This text looks like markup but was copied as text. It has to come back unchanged with the
    // flag false, so that the page shows the characters instead of building an element.
    const QString text = QStringLiteral("<img src=x onerror=alert(1)>");
    put(QStringLiteral("<script>alert(1)</script>"), text);
    // Starts as true so that the call has to clear it. The next two calls switch it on and off
    // again with the same variable.
    bool isHtml = true;
    EXPECT_EQ(GetClipboardHTML(false, QString(), &isHtml), text);
    EXPECT_FALSE(isHtml);

    put(QStringLiteral("<b>bold</b>"), text);
    EXPECT_EQ(GetClipboardHTML(false, QString(), &isHtml), QStringLiteral("<b>bold</b>"));
    EXPECT_TRUE(isHtml);
    // Asking for plain text clears the flag too, although the HTML on the clipboard is usable.
    EXPECT_EQ(GetClipboardHTML(true, QString(), &isHtml), text);
    EXPECT_FALSE(isHtml);
}

TEST(UtilsOSLabelMarkup, ConvertsLinksParagraphsListsAndColours)
{
    const QString q = QStringLiteral("\"");
    // Only a centred paragraph leaves a mark, as <C> and </C>; the tags of other paragraphs
    // vanish, so two of them run together as "onetwo". Links and colours move their value into the
    // tag, and a list gets a line break in front. Each "&&" becomes one "&" and a single one
    // stays, so "&&&" gives "&&".
    struct Case
    {
        QString html, markup;
    } cases[] = {
        {"<p align=" + q + "center" + q + ">Hi <a href=" + q + "x.html" + q + ">x</a></p>",
         "<C>Hi <a:x.html>x</a></C>"},
        {"<a href = " + q + "a.html" + q + ">a</ a> and <a href=" + q + "b.html" + q + ">b</a>",
         "<a:a.html>a</a> and <a:b.html>b</a>"},
        {"<p class=" + q + "x" + q + ">one</p><p>two</p>", "onetwo"},
        {"<P ALIGN=" + q + "CENTER" + q + ">up</P><p align=" + q + "center" + q + ">low</p>",
         "<C>up</C>low"},
        {"List:<UL><li>a</li></ul>", "List:<br><ul><li>a</li></ul>"},
        {"a > b < c > d < e", "a &gt; b &lt; c > d < e"},
        {"Tom && Jerry &&&", "Tom & Jerry &&"},
        {"<font color=" + q + "#FF0000" + q + ">red</FONT> <font color=" + q + "blue" + q +
             ">blue</font>",
         "<fc:#FF0000>red</fc> <fc:blue>blue</fc>"},
        {"<b>bold</b><br><i>it</i>", "<b>bold</b><br><i>it</i>"},
        {"", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.html.toStdString());
        EXPECT_EQ(HTMLToLabelMarkup(c.html), c.markup);
    }
}

TEST(UtilsOSLabelMarkup, UnclosedOpenings_EndWithoutHanging)
{
    const QString q = QStringLiteral("\"");
    // Each text lacks the closing quote or the ">" that the converter searches for. It must report
    // that by an exception; searching again from the same place would never end.
    EXPECT_THROW(HTMLToLabelMarkup("see <a href=" + q + "x.html>x</a>"), std::runtime_error);
    EXPECT_THROW(HTMLToLabelMarkup("<a href=" + q + "ok" + q + ">ok</a> <a href=" + q + "bad"),
                 std::runtime_error);
    EXPECT_THROW(HTMLToLabelMarkup("text <p class=" + q + "x" + q), std::runtime_error);
    // A colour without its closing quote stays as written; the closed ones before it convert.
    EXPECT_EQ(
        HTMLToLabelMarkup("<font color=" + q + "red" + q + ">a</font><font color=" + q + "blue>b"),
        "<fc:red>a</fc><font color=" + q + "blue>b");
}

// Scrambling

// What the PHP side does with a scrambled value: each hex pair combined with the next byte of
// the key's bytes in its UTF-8 file.
static QByteArray phpUnscramble(const QString &hex, const QString &key)
{
    const QByteArray pairs = QByteArray::fromHex(hex.toLatin1());
    const QByteArray keyBytes = key.toUtf8();
    QByteArray bytes;
    // The key starts again when its bytes run out. An empty key would divide by zero here, so the
    // tests call this with a non-empty one.
    for (qsizetype i = 0; i < pairs.size(); ++i)
        bytes += char(pairs[i] ^ keyBytes[i % keyBytes.size()]);
    return bytes;
}

TEST(UtilsOSXorToHex, LatinTexts_TwoUpperCaseHexDigitsPerCharacter)
{
    // Each character is combined with the key character at the same position by exclusive or: "A"
    // is 41 and "a" 61 in hex, which gives 20, and "B" with 42 gives 23, so "AB" becomes "2023".
    struct Case
    {
        QString text, key, hex;
    } cases[] = {
        {"AB", "a", "2023"},
        {"ABC", "ab", "202022"},        // the key repeats
        {"x", "longer key", "14"},      //
        {"\u00E9", "a", "88"},          // Latin-1 above ASCII keeps one unit per character
        {"", "key", ""},                //
        {"secret", "", ""},             // no key, nothing to write
        {"pw", "\u00FF\u00FF", "8F88"}, //
        {"A", "a\u20AC", "20"},         // only the key characters in use count
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " / " + c.key.toStdString());
        EXPECT_EQ(XorToHex(c.text, c.key), c.hex);
    }
}

TEST(UtilsOSXorToHex, NonLatinText_IsScrambledAsUTF8WithoutLoss)
{
    const QString key = QStringLiteral("0cc175b9c0f1b6a831c399e269772661");
    // "Ж" lies beyond Latin-1, so its UTF-8 bytes D0 96 are used; with the key byte 61 they give
    // B1 F7, two hex pairs for one character.
    EXPECT_EQ(XorToHex(QStringLiteral("\u0416"), QStringLiteral("a")), QStringLiteral("B1F7"));
    const QString texts[] = {
        QStringLiteral("пароль"),
        QStringLiteral("mot de passe €"),
        QStringLiteral("密码 and 😀"),
        QStringLiteral("plain ascii"),
    };
    for (const QString &text : texts) {
        SCOPED_TRACE(text.toStdString());
        const QString hex = XorToHex(text, key);
        // Whole pairs and at least one of them. An odd digit would shift each later pair when the
        // value is read back.
        static const QRegularExpression format(QStringLiteral("^([0-9A-F]{2})+$"));
        EXPECT_TRUE(format.match(hex).hasMatch()) << hex.toStdString();
        EXPECT_EQ(QString::fromUtf8(phpUnscramble(hex, key)), text);
    }
    // A key beyond Latin-1 goes by its UTF-8 bytes too, as the PHP file holds it.
    const QString wideKey = QStringLiteral("clé€");
    // "x€y" has five UTF-8 bytes, and the fifth byte of this key is the first of its "€", so the
    // round trip reaches the part of the key that Latin-1 cannot hold.
    EXPECT_EQ(QString::fromUtf8(phpUnscramble(XorToHex(QStringLiteral("x€y"), wideKey), wideKey)),
              QStringLiteral("x€y"));
}

// Text routines

TEST(UtilsOSFetchToken, TakesTheFirstTokenAndLeavesTheTrimmedRest)
{
    const QString q = QStringLiteral("\"");
    // The first three rows are successive calls on one list: "a, b ,c" leaves "b ,c", then "c",
    // then nothing. Within quotes a delimiter is plain text and a doubled quote stands for one. An
    // empty quote switches quoting off, and then a backslash before the delimiter keeps it in the
    // token.
    struct Case
    {
        QString list;
        QChar delimiter;
        QString quote, token, rest;
    } cases[] = {
        {"a, b ,c", u',', "", "a", "b ,c"},
        {"b ,c", u',', "", "b", "c"},
        {"c", u',', "", "c", ""},
        {"", u',', "", "", ""},
        {q + "x,y" + q + ",z", u',', q, "x,y", "z"},
        {q + "say " + q + q + "hi" + q + q + q + ",n", u',', q, "say " + q + "hi" + q, "n"},
        {"a\\,b,c", u',', "", "a,b", "c"},
        {"a\\" + q + "b,c", u',', q, "a" + q + "b", "c"},
        {"a\\,b", u',', q, "a\\", "b"},    // with a quote, an escaped delimiter still splits
        {"x\\y;z", u';', "", "x\\y", "z"}, // other backslashes stay
        {" lone ", u',', "", "lone", ""},
        {"a,,b", u',', "", "a", ",b"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.list.toStdString());
        // The call removes the token from the list it is given, so it works on a copy and the
        // table row stays intact.
        QString list = c.list;
        EXPECT_EQ(FetchToken(list, c.delimiter, c.quote), c.token);
        EXPECT_EQ(list, c.rest);
    }
}

TEST(UtilsOSCompareVersions, ComparesEachPartAsANumber)
{
    // Parts are compared as numbers from left to right, so "13.10" is above "13.9" because 10 > 9,
    // where a text comparison would say the opposite. Missing parts count as 0, which makes "13"
    // equal to "13.0".
    struct Case
    {
        QString a, b;
        int result;
    } cases[] = {
        {"13.10", "13.9", 1},   {"13.9", "13.10", -1}, {"12.1.4.973", "12.1.4.1000", -1},
        {"13", "13.0", 0},      {"1.2", "1.2.0", 0},   {"1.2.1", "1.2", 1},
        {"1.2", "1.2.1", -1},   {"2", "10", -1},       {"13.0.0.1", "13.0.0.1", 0},
        {"1.2beta", "1.2", 0}, // only the leading digits of a part count
        {"1.x", "1.0", 0},      {"", "", 0},           {"", "0.1", -1},
        {"1.2", "1.2.0.1", -1}, // a later part counts after a zero
        {"13.0.0.1", "13", 1},  {"1..3", "1..2", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.a.toStdString() + " vs " + c.b.toStdString());
        EXPECT_EQ(CompareVersions(c.a, c.b), c.result);
    }
}

TEST(UtilsOSCompareVersions, OverlongNumbersStopAtACeilingInsteadOfOverflowing)
{
    // Nineteen nines exceed the largest signed 64-bit value, 9223372036854775807. Both long
    // numbers in the second row stop at the same ceiling and compare as equal, and the negative
    // one must stay below 0.
    const QString nines(19, u'9');
    struct Case
    {
        QString a, b;
        int result;
    } cases[] = {
        {nines, u"1"_qs, 1},
        {u"1."_qs + nines, u"1."_qs + nines + u"9999"_qs, 0},
        {u"-"_qs + nines, u"0"_qs, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.a.toStdString() + " vs " + c.b.toStdString());
        EXPECT_EQ(CompareVersions(c.a, c.b), c.result);
    }
}

TEST(UtilsOSNames, IncrementNameSuffix)
{
    // A number at the end is raised by one, with or without a hyphen before it; a name without one
    // gets "-2". Leading zeros are not kept, so "page-007" becomes "page-8". A number that does
    // not fit is replaced by 2.
    struct Case
    {
        QString name, next;
    } cases[] = {
        {"page", "page-2"},
        {"page-9", "page-10"},
        {"page-", "page--2"},
        {"site-3", "site-4"},
        {"site3", "site4"},
        {"page-007", "page-8"},
        {"", "-2"},
        {"x99999999999", "x2"},         // too large for a 32-bit number
        {"x2147483647", "x2147483648"}, // the largest one does not wrap to a negative number
        {"v\u0663", "v\u0663-2"},       // only "0"-"9" are digits
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(IncrementNameSuffix(c.name), c.next);
    }
}

TEST(UtilsOSNames, AbbreviateWithInitials)
{
    // Takes the first letter of each word if it is a capital, so "Site OK" gives "SO" and not
    // "SOK". A single initial, as in "Home", leaves the text unchanged.
    struct Case
    {
        QString text, result;
    } cases[] = {
        {"Search Engine Optimization", "SEO (Search Engine Optimization)"},
        {"Site OK", "SO (Site OK)"},
        {"Home", "Home"},
        {"", ""},
        {"Émile Zola", "Émile Zola"}, // only "A"-"Z" count
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(AbbreviateWithInitials(c.text), c.result);
    }
}

TEST(UtilsOSNames, FirstCharacterCase_OnlyASCIILettersAndAcuteE)
{
    // "é" turns into a plain "E", and neither "É" nor "E" leads back to it, so the two functions
    // do not undo each other for such words.
    struct Case
    {
        QString text, upper, lower;
    } cases[] = {
        {"été", "Eté", "été"}, {"über", "über", "über"}, {"abc", "Abc", "abc"},
        {"ABC", "ABC", "aBC"}, {"Élan", "Élan", "Élan"}, {"", "", ""},
        {"1a", "1a", "1a"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(UpperFirstChar(c.text), c.upper);
        EXPECT_EQ(LowerFirstChar(c.text), c.lower);
    }
}

TEST(UtilsOSNames, LastCharPos_IsOneBased)
{
    // Positions count from 1, which leaves 0 free for "not found"; subtract 1 before using the
    // result as a QString index.
    EXPECT_EQ(LastCharPos(QStringLiteral("a.b.c"), u'.'), 4);
    EXPECT_EQ(LastCharPos(QStringLiteral(".abc"), u'.'), 1);
    EXPECT_EQ(LastCharPos(QStringLiteral("abc"), u'.'), 0);
    EXPECT_EQ(LastCharPos(QString(), u'.'), 0);
}

TEST(UtilsOSNames, GetMediaKind)
{
    // The extension alone decides, in any letter case: 0 for pictures, 1 for sound, 2 for video
    // and -1 for anything else, ".svg" included. A dot in a folder name does not count, so
    // "dir.mp4/file" gives -1.
    struct Case
    {
        QString name;
        int kind;
    } cases[] = {
        {"Movie.MP4", 2},     {".svg", -1},        {".ogv", 2},       {"clip.webm", 2},
        {"song.mp3", 1},      {".OGG", 1},         {"photo.JPeG", 0}, {".gif", 0},
        {"a.png", 0},         {"noextension", -1}, {"", -1},          {"dir.mp4/file", -1},
        {"media/a.b.jpg", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(GetMediaKind(c.name), c.kind);
    }
}

TEST(UtilsOSNames, IsValidLinkURL)
{
    struct Case
    {
        QString address;
        bool valid;
    } cases[] = {
        {"page.html", false},
        {"./page.html", true},
        {"../up/page.html", true},
        {"http://localhost", false}, // nothing dotted after the scheme
        {"http://ab.c", true},       // two letters, a "." and one letter
        {"http://a.b", false},       //
        {"HTTPS://www.example.org/x", true},
        {"https://ab.", false},
        {"ftp://www.example.org", false},
        {"", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        // The second argument must make no difference for any of these addresses, so each row runs
        // with both values.
        EXPECT_EQ(IsValidLinkURL(c.address, false), c.valid);
        EXPECT_EQ(IsValidLinkURL(c.address, true), c.valid);
    }
}

} // namespace sNKUtilsOS_test
