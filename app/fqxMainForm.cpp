#include "app/fqxMainForm.h"

#include "SharedUni/sNKLog.h"
#include "app/fqxDialogSME.h"
#include "locale/uqxTranslate.h"
#include "model/uqxDirectories.h"

#include <QEvent>
#include <QInputDialog>
#include <QLineEdit>
#include <QLocalServer>
#include <QLocalSocket>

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
    setWindowTitle(ApplicationTitle());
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

int TQxMainForm::ShowInfoOrQuestion(const QString &text, int flags)
{
    return ::ShowInfoOrQuestion(text, flags, QString(), QString());
}

void TQxMainForm::ShowMessage(const QString &text)
{
    qxMessageDlg(text, mtCustom, TQxMsgDlgButtons::OK);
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

void TQxMainForm::ListenForSecondStarts(const QString &serverName)
{
    auto *server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(serverName);
    if (!server->listen(serverName)) {
        LogEvent(QStringLiteral("Second starts cannot reach this window: ") +
                 server->errorString());
        return;
    }
    connect(server, &QLocalServer::newConnection, this, [this, server] {
        while (QLocalSocket *socket = server->nextPendingConnection()) {
            socket->abort();
            socket->deleteLater();
        }
        if (isMinimized())
            showNormal();
        raise();
        activateWindow();
    });
}

bool TQxMainForm::BringRunningInstanceForward(const QString &serverName)
{
    QLocalSocket socket;
    socket.connectToServer(serverName);
    return socket.waitForConnected(2000);
}
