#include "app/fqxMainForm.h"

TQxMainForm::TQxMainForm(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("QxMainForm"));
    setWindowTitle(QStringLiteral("Quorel Zanvo"));
    resize(1280, 800);
}
