// A child process for the tests that need a second program instance or one that dies abruptly:
//   lock <site file>                 takes the per-site lock, says "locked" and waits to be killed
//   save <site file> <marker> <size> opens the site, writes a text of <size> characters under
//                                    "site.general.marker", says "saving", saves, says "saved"
#include "model/uqxSite.h"
#include "model/uqxSiteLock.h"

#include "SharedUni/sNKXML.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 3 && args.at(1) == QLatin1String("lock")) {
        TQxSiteLock lock;
        if (!lock.LockSite(args.at(2)))
            return 2;
        std::puts("locked");
        std::fflush(stdout);
        for (;;)
            QThread::sleep(1);
    }
    if (args.size() >= 5 && args.at(1) == QLatin1String("save")) {
        TQxSite site(args.at(2), false);
        site.FXMLData->WriteString(QStringLiteral("site.general.marker"), args.at(3));
        site.FXMLData->WriteString(QStringLiteral("site.general.payload"),
                                   QString(args.at(4).toInt(), QLatin1Char('x')));
        std::puts("saving");
        std::fflush(stdout);
        if (!site.Save(true))
            return 3;
        std::puts("saved");
        return 0;
    }
    return 1;
}
