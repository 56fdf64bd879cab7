#include "SharedUni/sNKUtilsHttp.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QHostAddress>
#include <QTcpServer>

#ifdef ZANVO_TEST_WIDGETS
#include "SharedUni/widgets/sNKModal.h"
#include "app/uqxWebEngine.h"

#include <QApplication>

#include <unistd.h>
using TestApplication = QApplication;
#else
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Tests are headless unless a developer asks otherwise, and never see the real home folder.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ScopedTempHome processHome;
    // The program's own writable files and sites follow the test's home, never a folder the
    // developer's environment names.
    qunsetenv("ZANVO_DATA_DIR");
    qunsetenv("ZANVO_SITES_DIR");
#ifdef ZANVO_TEST_WIDGETS
    // The browser engine refuses to start as the super-user (as CI runs) inside its sandbox.
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // No test reaches a machine other than this one: the browser engine sends whatever a page
    // asks of another host (a placeholder picture, a web font, a gallery) to a proxy that does
    // not exist, so it fails at once. Loopback addresses, where the tests' servers listen, never
    // go through a proxy.
    QByteArray engineFlags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (!engineFlags.contains("--proxy-server")) {
        engineFlags += engineFlags.isEmpty() ? "" : " ";
        engineFlags += "--proxy-server=http://127.0.0.1:9";
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", engineFlags);
    }
    // As the program does before its application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    RegisterLocalScheme();
#endif
    TestApplication app(argc, argv);
    // The Internet check would ask an outside host: it asks a loopback listener instead, so that
    // tests find the network present and never leave this machine. Tests of an absent network
    // point it at a closed port.
    QTcpServer internetProbe;
    if (internetProbe.listen(QHostAddress::LocalHost))
        SetInternetProbeHost(QStringLiteral("127.0.0.1"), internetProbe.serverPort());
#ifdef ZANVO_TEST_WIDGETS
    // No user answers a box in a test: one that nobody expected fails the test at once.
    SetModalAnswersRequired(true);
#endif
    return RUN_ALL_TESTS();
}
