// A running program instance for the tests: takes the instance lock of the name given, listens,
// says "listening", says "knocked" at each later start that knocks, and runs until it is killed.
// Exits with 2 when another instance holds the lock, 3 when it cannot listen.
#include "app/uqxInstance.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2)
        return 1;
    TQxInstance instance(args.at(1));
    if (!instance.TryLock())
        return 2;
    if (!instance.Listen([] {
            std::puts("knocked");
            std::fflush(stdout);
        }))
        return 3;
    std::puts("listening");
    std::fflush(stdout);
    return app.exec();
}
