#include "app/fqxMainForm.h"

#include "locale/uqxTranslate.h"

#include <QEvent>
#include <QMessageBox>

#include <cstdlib>

TQxMainForm::TQxMainForm(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("QxMainForm"));
    resize(1280, 800);
    retranslate();
    SetQxMainServices(this);
}

TQxMainForm::~TQxMainForm()
{
    if (&QxMainServices() == this)
        SetQxMainServices(nullptr);
}

void TQxMainForm::retranslate()
{
    // The product name is the same in every language.
    setWindowTitle(QStringLiteral("Quorel Zanvo"));
}

void TQxMainForm::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QMainWindow::changeEvent(event);
}

void TQxMainForm::ShowCriticalSecurityError(const QString &folder)
{
    QMessageBox::critical(this, windowTitle(),
                          _("The folder \"%1\" cannot be created or used. Please check that it "
                            "can be written to, then start the program again.")
                              .arg(folder));
    std::exit(EXIT_FAILURE);
}
