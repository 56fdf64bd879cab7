#pragma once

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWebEngineUrlSchemeHandler>

class QWebEngineUrlRequestJob;
class TQxDesignContext;

// The media type a file of the design view is served with, from its extension.
QByteArray DesignMimeType(const QString &fileName);

// Serves the "local" scheme's design host to the design view's browser (AnswerDesignRequest):
// a file, a redirect of the page, or not found; other hosts are not found.
// The engine asks on the user-interface thread, possibly while a job there changes the site and
// lets events run: while the model is busy (a TQxModelBusy scope, a modal dialog, or an answer
// of a design view generating), requests wait and are answered in the order they came once it
// is free again. Requests the browser dropped meanwhile are skipped.
class TQxDesignSchemeHandler : public QWebEngineUrlSchemeHandler
{
    Q_OBJECT

public:
    explicit TQxDesignSchemeHandler(TQxDesignContext *context, QObject *parent = nullptr);

    void requestStarted(QWebEngineUrlRequestJob *job) override;

    // Whether answers have to wait now.
    static bool ModelBusy();
    // The requests waiting for their answer.
    qsizetype WaitingRequests() const { return FWaiting.size(); }

private:
    void AnswerWaiting();
    void Answer(QWebEngineUrlRequestJob *job);

    QPointer<TQxDesignContext> FContext;
    QList<QPointer<QWebEngineUrlRequestJob>> FWaiting;
    QTimer FRetry;
};
