#include "app/fqxMainForm.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Quorel"));
    QApplication::setApplicationName(QStringLiteral("Zanvo"));
    QApplication::setApplicationVersion(QStringLiteral(ZANVO_VERSION));

    TQxMainForm mainForm;
    mainForm.show();
    return app.exec();
}
