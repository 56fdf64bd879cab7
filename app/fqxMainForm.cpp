#include "app/fqxMainForm.h"

#include <QMessageBox>

#include <cstdlib>

TQxMainForm::TQxMainForm(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("QxMainForm"));
    setWindowTitle(QStringLiteral("Quorel Zanvo"));
    resize(1280, 800);
    SetQxMainServices(this);
}

TQxMainForm::~TQxMainForm()
{
    if (&QxMainServices() == this)
        SetQxMainServices(nullptr);
}

void TQxMainForm::ShowCriticalSecurityError(const QString &folder)
{
    QMessageBox::critical(this, windowTitle(),
                          tr("The folder \"%1\" cannot be created or used. Please check that it "
                             "can be written to, then start the program again.")
                              .arg(folder));
    std::exit(EXIT_FAILURE);
}
