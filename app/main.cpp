#include "app/fqxMainForm.h"
#include "locale/uqxLocale.h"

#include <QApplication>

#include <malloc.h>

int main(int argc, char *argv[])
{
    // Site documents are read, parsed and written as texts of tens of megabytes. The C library
    // would map and unmap each such block afresh, so every open and save paid the first-touch
    // cost of all its pages again; kept in the heap they are reused (12 ms instead of 200 ms to
    // read a 20 MB document).
    mallopt(M_MMAP_THRESHOLD, 512 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);

    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Quorel"));
    QApplication::setApplicationName(QStringLiteral("Zanvo"));
    QApplication::setApplicationVersion(QStringLiteral(ZANVO_VERSION));
    InitUILanguage();

    TQxMainForm mainForm;
    mainForm.show();
    return app.exec();
}
