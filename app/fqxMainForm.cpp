#include "app/fqxMainForm.h"

#include "SharedUni/sNKLog.h"
#include "locale/uqxTranslate.h"
#include "model/uqxDirectories.h"

#include <QEvent>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpression>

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
    LogEvent(QStringLiteral("Folder unusable : ") + folder);
    ShowInfoOrQuestion(CriticalSecurityMessage(), 0);
    std::exit(EXIT_FAILURE);
}

// The program's messages write a link as "<a:address>"; the standard box knows "<a href>" only.
static QString MessageBoxMarkup(QString text)
{
    static const QRegularExpression link(QStringLiteral("<a:([^>]*)>"));
    QRegularExpressionMatch match;
    qsizetype from = 0;
    while ((match = link.match(text, from)).hasMatch()) {
        QString address = match.captured(1);
        address.replace(u'"', QLatin1String("&quot;"));
        const QString anchor = QStringLiteral("<a href=\"") + address + QStringLiteral("\">");
        text.replace(match.capturedStart(), match.capturedLength(), anchor);
        from = match.capturedStart() + anchor.size();
    }
    return text;
}

int TQxMainForm::ShowInfoOrQuestion(const QString &text, int flags)
{
    QMessageBox box(isVisible() ? this : nullptr);
    box.setWindowTitle(windowTitle());
    box.setTextFormat(Qt::RichText);
    box.setTextInteractionFlags(Qt::TextBrowserInteraction);
    box.setText(MessageBoxMarkup(text));
    if (flags & 4) {
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Yes);
    } else if (flags & 16) {
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Ok);
    } else {
        box.setIcon(QMessageBox::Information);
        box.setStandardButtons(QMessageBox::Ok);
    }
    switch (box.exec()) {
    case QMessageBox::Yes:
        return 6;
    case QMessageBox::No:
        return 7;
    case QMessageBox::Cancel:
        return 2;
    default:
        return 1;
    }
}

bool TQxMainForm::InputQuery(const QString &prompt, QString &value)
{
    bool ok = false;
    const QString answer = QInputDialog::getText(isVisible() ? this : nullptr, windowTitle(),
                                                 prompt, QLineEdit::Normal, value, &ok);
    if (ok)
        value = answer;
    return ok;
}
