/*
 * Answers the browser's requests for design addresses on the user-interface thread. A request is
 * answered at once when nothing else waits and the model is free; otherwise it joins a queue that
 * a single-shot timer keeps retrying. Answering asks AnswerDesignRequest for a result and turns it
 * into a file, a redirect or a failure on the job. A counter shared by every handler keeps one
 * generation from starting inside another, and guarded pointers cover jobs that disappear while
 * they wait or are being answered.
 */
#include "editor/topics/uqxDesignScheme.h"

#include "SharedUni/sNKLog.h"
#include "app/uqxWebEngine.h"
#include "editor/topics/uqxDesignAddresses.h"
#include "editor/topics/uqxDesignContext.h"
#include "editor/topics/uqxDesignRequests.h"
#include "model/uqxModelBusy.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMimeDatabase>
#include <QScopedValueRollback>
#include <QWebEngineUrlRequestJob>

#include <exception>

// How soon waiting requests are tried again.
static constexpr int kRetryMs = 20;

// Answers of any design view in progress: a generator that lets events run must not find
// another generation starting inside it.
static int AnswersUnderWay = 0;

// The table comes first, so these types don't depend on the MIME database of the machine; that
// database is asked only for other extensions.
QByteArray DesignMimeType(const QString &fileName)
{
    static const QHash<QString, QByteArray> types = {
        {QStringLiteral("html"), "text/html"},
        {QStringLiteral("htm"), "text/html"},
        {QStringLiteral("css"), "text/css"},
        {QStringLiteral("js"), "text/javascript"},
        {QStringLiteral("mjs"), "text/javascript"},
        {QStringLiteral("json"), "application/json"},
        {QStringLiteral("map"), "application/json"},
        {QStringLiteral("xml"), "application/xml"},
        {QStringLiteral("txt"), "text/plain"},
        {QStringLiteral("svg"), "image/svg+xml"},
        {QStringLiteral("png"), "image/png"},
        {QStringLiteral("jpg"), "image/jpeg"},
        {QStringLiteral("jpeg"), "image/jpeg"},
        {QStringLiteral("gif"), "image/gif"},
        {QStringLiteral("webp"), "image/webp"},
        {QStringLiteral("avif"), "image/avif"},
        {QStringLiteral("bmp"), "image/bmp"},
        {QStringLiteral("ico"), "image/x-icon"},
        {QStringLiteral("woff"), "font/woff"},
        {QStringLiteral("woff2"), "font/woff2"},
        {QStringLiteral("ttf"), "font/ttf"},
        {QStringLiteral("otf"), "font/otf"},
        {QStringLiteral("eot"), "application/vnd.ms-fontobject"},
        {QStringLiteral("mp4"), "video/mp4"},
        {QStringLiteral("webm"), "video/webm"},
        {QStringLiteral("mp3"), "audio/mpeg"},
        {QStringLiteral("ogg"), "audio/ogg"},
        {QStringLiteral("wav"), "audio/wav"},
        {QStringLiteral("pdf"), "application/pdf"},
    };
    // Only the part after the last dot counts, in lower case: "menu.min.JS" gives "js" and so
    // text/javascript.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (const auto found = types.constFind(suffix); found != types.constEnd())
        return found.value();
    // By name only: a file's content never decides how the page treats it.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(fileName, QMimeDatabase::MatchExtension);
    // An extension the database doesn't know yields its default type, which is sent as plain
    // binary data.
    return type.isDefault() ? QByteArray("application/octet-stream") : type.name().toLatin1();
}

TQxDesignSchemeHandler::TQxDesignSchemeHandler(TQxDesignContext *context, QObject *parent)
    : QWebEngineUrlSchemeHandler(parent)
    , FContext(context)
{
    // Single-shot: whoever leaves requests in the queue must start the timer again, or they would
    // never be answered.
    FRetry.setSingleShot(true);
    FRetry.setInterval(kRetryMs);
    connect(&FRetry, &QTimer::timeout, this, &TQxDesignSchemeHandler::AnswerWaiting);
}

// Static, because the counter it reads covers the answers of all handlers, not just of one.
bool TQxDesignSchemeHandler::ModelBusy()
{
    return TQxModelBusy::Busy() || QApplication::activeModalWidget() != nullptr ||
           AnswersUnderWay > 0;
}

void TQxDesignSchemeHandler::requestStarted(QWebEngineUrlRequestJob *job)
{
    // The queue must be empty too: a request arriving just after the model became free would
    // otherwise overtake those still waiting.
    if (FWaiting.isEmpty() && !ModelBusy()) {
        Answer(job);
        return;
    }
    FWaiting.append(job);
    // Starting a running timer begins its interval anew: requests at 0 ms and 15 ms are first
    // retried at about 35 ms.
    FRetry.start();
}

void TQxDesignSchemeHandler::AnswerWaiting()
{
    while (!FWaiting.isEmpty()) {
        // Tested again before each job, since the answer before it may have let events run that
        // made the model busy.
        if (ModelBusy()) {
            FRetry.start();
            return;
        }
        // Taken off the queue before it is answered; the pointer is null when the browser has
        // already destroyed the job, which is then skipped.
        const QPointer<QWebEngineUrlRequestJob> job = FWaiting.takeFirst();
        if (job)
            Answer(job);
    }
}

void TQxDesignSchemeHandler::Answer(QWebEngineUrlRequestJob *job)
{
    // A copy, so the address can still be logged after the job itself is gone.
    const QUrl url = job->requestUrl();
    if (!FContext || !IsDesignAddress(url)) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    // The answer may let events run while it generates; the job may go away meanwhile.
    const QPointer<QWebEngineUrlRequestJob> guard(job);
    TQxDesignAnswer answer;
    {
        // Raised only while generating: requests that arrive from events run in here see
        // ModelBusy() and queue up. The old value returns at the end of this block, before the
        // reply is made.
        const QScopedValueRollback<int> underWay(AnswersUnderWay, AnswersUnderWay + 1);
        try {
            answer = AnswerDesignRequest(*FContext, url);
        } catch (const std::exception &error) {
            // The engine cannot take an exception: the page goes without the file.
            LogEvent(QStringLiteral("Design view: the file could not be generated for ") +
                     LogAddress(url) + QStringLiteral(": ") + QString::fromLocal8Bit(error.what()));
            answer = TQxDesignAnswer();
        } catch (...) {
            // Whatever a generator throws, the engine must not see it: the editor goes on.
            LogEvent(QStringLiteral("Design view: the file could not be generated for ") +
                     LogAddress(url));
            answer = TQxDesignAnswer();
        }
    }
    // The job was destroyed during generation, so even failing it would touch freed memory.
    if (!guard)
        return;
    switch (answer.Type) {
    case TQxDesignAnswer::File: {
        // The type follows the file that was found, not the address that was asked for.
        const QByteArray type = DesignMimeType(answer.FilePath);
        if (type == "text/html") {
            // Every load of a page gets a key of its own.
            QFile page(answer.FilePath);
            if (!page.open(QIODevice::ReadOnly)) {
                job->fail(QWebEngineUrlRequestJob::UrlNotFound);
                return;
            }
            // A page is changed before it is sent, so it is read whole and served from memory
            // instead of from its file. The data has to be set before the buffer is opened, as
            // QBuffer ignores setData while open.
            auto *buffer = new QBuffer();
            buffer->setData(RekeyDesignPage(*FContext, page.readAll()));
            buffer->open(QIODevice::ReadOnly);
            // The buffer has no parent; the end of the job is what frees it.
            connect(job, &QObject::destroyed, buffer, &QObject::deleteLater);
            job->reply(type, buffer);
            return;
        }
        auto *file = new QFile(answer.FilePath);
        if (!file->open(QIODevice::ReadOnly)) {
            // No job holds this file yet, so it can be deleted directly.
            delete file;
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        // The engine reads the file after this returns: it lives as long as the job.
        connect(job, &QObject::destroyed, file, &QObject::deleteLater);
        job->reply(type, file);
        return;
    }
    case TQxDesignAnswer::Redirect:
        job->redirect(answer.Target);
        return;
    case TQxDesignAnswer::NotFound:
        break;
    }
    // Reached only by NotFound; the other cases have replied and returned.
    job->fail(QWebEngineUrlRequestJob::UrlNotFound);
}
