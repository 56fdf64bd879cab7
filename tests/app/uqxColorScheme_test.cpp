/*
 * Tests how the light and dark palettes are applied and how a change of the desktop's scheme
 * reaches the program over D-Bus. ApplyColorScheme obeys [General] StyleManager and changes the
 * style and palette of the whole application, which the fixture puts back. The watcher is given a
 * bus connection and a callback; it is tried once by calling its slot directly and once with
 * signals sent between two connections on a private bus.
 */
#include "app/uqxColorScheme.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsOS.h"

#include "support/ZanvoTest.h"

#include <QApplication>
#include <QDBusMessage>
#include <QProcess>
#include <QStandardPaths>
#include <QStyle>
#include <QTest>

namespace uqxColorScheme_test {

namespace {
// Leaves the application's style and palette and [General] "StyleManager" as it found them.
class ColorSchemeTest : public ::testing::Test
{
protected:
    // Read before the test body runs, since the tests replace the application's style.
    void SetUp() override { m_style = QApplication::style()->name(); }
    void TearDown() override
    {
        QApplication::setStyle(m_style);
        // A palette that sets no role gives the application the desktop's palette back.
        QApplication::setPalette(QPalette());
        // Deleting the key, not writing a value, leaves the setting unset for the next test.
        settings().DeleteKey(QStringLiteral("General"), QStringLiteral("StyleManager"));
    }
    static TCustomIniFile &settings() { return ProgramServices().Settings(); }
    static void setStyleManager(int value)
    {
        settings().WriteInteger(QStringLiteral("General"), QStringLiteral("StyleManager"), value);
    }

private:
    QString m_style;
};

// A private message bus for the length of a test.
class PrivateBus
{
public:
    // Starts a daemon and takes the first line it prints as its address. If the program is not
    // found, ends early or stays silent, the address remains empty, which is what a test has to
    // check.
    PrivateBus()
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty())
            return;
        // With --nofork the daemon stays the direct child of this QProcess, so the destructor can
        // kill it.
        m_daemon.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                QStringLiteral("--print-address")});
        // Output may arrive in pieces, so the loop waits for a whole line. It also ends when the
        // daemon stops by itself, and gives up after ten seconds without output.
        while (m_daemon.state() != QProcess::NotRunning && !m_daemon.canReadLine())
            if (!m_daemon.waitForReadyRead(10000))
                return;
        m_address = QString::fromUtf8(m_daemon.readLine().trimmed());
    }
    ~PrivateBus()
    {
        // Qt keeps named connections until they are disconnected by name, so they are closed here,
        // before the daemon goes away.
        for (const QString &name : std::as_const(m_connections))
            QDBusConnection::disconnectFromBus(name);
        m_daemon.kill();
        m_daemon.waitForFinished(5000);
    }
    QString address() const { return m_address; }
    // Each name opens a connection of its own, so a test can play both the portal and the program
    // on one bus.
    QDBusConnection connect(const QString &name)
    {
        m_connections << name;
        return QDBusConnection::connectToBus(m_address, name);
    }

private:
    QProcess m_daemon;
    QString m_address;
    QStringList m_connections;
};

QDBusMessage PortalSignal(const QString &nameSpace, const QString &key, uint value)
{
    QDBusMessage signal = QDBusMessage::createSignal(
        QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("SettingChanged"));
    // The QDBusVariant makes the signature ssv, which fits the QDBusVariant argument of the
    // watcher's slot; a bare number would be sent as ssu.
    signal << nameSpace << key << QVariant::fromValue(QDBusVariant(value));
    return signal;
}
} // namespace

TEST(ColorSchemePalettes, DarkIsDarkAndLightIsLight_BothReadable)
{
    const struct
    {
        QPalette::ColorRole background, text;
    } pairs[] = {
        {QPalette::Window, QPalette::WindowText},
        {QPalette::Base, QPalette::Text},
        {QPalette::Button, QPalette::ButtonText},
        {QPalette::Highlight, QPalette::HighlightedText},
        {QPalette::ToolTipBase, QPalette::ToolTipText},
        {QPalette::Base, QPalette::Link},
    };
    for (const bool dark : {false, true}) {
        const QPalette palette = dark ? DarkColorSchemePalette() : LightColorSchemePalette();
        for (const auto &pair : pairs) {
            SCOPED_TRACE(std::string(dark ? "dark " : "light ") + std::to_string(pair.background) +
                         "/" + std::to_string(pair.text));
            const int background = palette.color(pair.background).lightness();
            const int text = palette.color(pair.text).lightness();
            // Lightness runs from 0 to 255: a background of 40 with text of 220 differs by 180 and
            // passes, while 100 and 180 would fail.
            EXPECT_GE(std::abs(background - text), 100) << "too little contrast";
            // The highlight is left out because a selection colour need not be dark in the dark
            // scheme; the other backgrounds must fall on their scheme's side of 128.
            if (pair.background != QPalette::Highlight) {
                EXPECT_EQ(background < 128, dark);
            }
        }
    }
}

TEST_F(ColorSchemeTest, AppliesFusionWithThePalette_ButNotWhenTheDesktopsLookIsKept)
{
    // Starting from a style other than Fusion makes it visible whether ApplyColorScheme changed
    // it.
    QApplication::setStyle(QStringLiteral("Windows"));
    const QColor desktopWindow = QApplication::palette().color(QPalette::Window);

    // With 0 the call reports false and must leave both style and palette alone, even though dark
    // was asked for.
    setStyleManager(0);
    EXPECT_FALSE(ApplyColorScheme(true));
    EXPECT_EQ(QApplication::style()->name(), QStringLiteral("windows"));
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), desktopWindow);

    setStyleManager(1);
    EXPECT_TRUE(ApplyColorScheme(true));
    EXPECT_EQ(QApplication::style()->name(), QStringLiteral("fusion"));
    EXPECT_EQ(QApplication::palette().color(QPalette::Window),
              DarkColorSchemePalette().color(QPalette::Window));
    // Light is applied on top of dark, so the palette has to be replaced and not just set the
    // first time.
    EXPECT_TRUE(ApplyColorScheme(false));
    EXPECT_EQ(QApplication::palette().color(QPalette::Text),
              LightColorSchemePalette().color(QPalette::Text));
}

TEST_F(ColorSchemeTest, TheProgramsOwnPaletteDoesNotAnswerForTheDesktop)
{
    if (QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "a session bus may answer with the desktop's own setting";
    // Offscreen the desktop is light; the program's dark palette must not make "auto" dark.
    ASSERT_FALSE(IsWindowsDarkMode());
    // No StyleManager value is written here, so this also needs an unset key to allow the
    // program's palette.
    ASSERT_TRUE(ApplyColorScheme(true));
    EXPECT_FALSE(IsWindowsDarkMode());
}

TEST(ColorSchemeWatcher, CallsBackOnlyForTheDesktopsColorScheme)
{
    int calls = 0;
    // No connection was opened under this name, so Qt gives a disconnected one: the watcher hears
    // nothing, but its slot can still be called.
    TQxColorSchemeWatcher watcher([&calls] { ++calls; }, QDBusConnection(QStringLiteral("no bus")));
    EXPECT_FALSE(watcher.IsWatching());
    const struct
    {
        const char *nameSpace, *key;
        int calls;
    } cases[] = {
        {"org.freedesktop.appearance", "color-scheme", 1},
        {"org.freedesktop.appearance", "accent-color", 0},
        {"org.gnome.desktop.interface", "color-scheme", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.nameSpace) + " " + c.key);
        // Cleared for each case, or the call from the first would be counted in the later ones.
        calls = 0;
        // The slot is found by name and argument types at run time, so renaming it or changing its
        // arguments fails here and not at compile time.
        ASSERT_TRUE(QMetaObject::invokeMethod(
            &watcher, "SettingChanged", Q_ARG(QString, QString::fromLatin1(c.nameSpace)),
            Q_ARG(QString, QString::fromLatin1(c.key)), Q_ARG(QDBusVariant, QDBusVariant(1u))));
        EXPECT_EQ(calls, c.calls);
    }
}

TEST(ColorSchemeWatcher, HearsThePortalsSignalOnTheBus)
{
    // Declared before the watcher and so destroyed after it: the bus outlives the object that
    // listens on it.
    PrivateBus bus;
    ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon is needed (scripts/install-deps)";
    QDBusConnection portal = bus.connect(QStringLiteral("portal"));
    ASSERT_TRUE(portal.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
    int calls = 0;
    TQxColorSchemeWatcher watcher([&calls] { ++calls; }, bus.connect(QStringLiteral("program")));
    ASSERT_TRUE(watcher.IsWatching());

    // The unrelated key goes first. Messages from one sender arrive in order, so once the second
    // signal is heard, the first has been delivered and ignored.
    ASSERT_TRUE(portal.send(
        PortalSignal(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("contrast"), 1)));
    ASSERT_TRUE(portal.send(PortalSignal(QStringLiteral("org.freedesktop.appearance"),
                                         QStringLiteral("color-scheme"), 1)));
    EXPECT_TRUE(QTest::qWaitFor([&calls] { return calls > 0; }, 10000));
    // The wait gives a second, unwanted call time to arrive before the count is compared.
    QTest::qWait(100);
    EXPECT_EQ(calls, 1);
}

} // namespace uqxColorScheme_test
