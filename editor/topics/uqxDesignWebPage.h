#pragma once

#include "app/uqxWebEngine.h"

#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>

class TQxDesignContext;

// The page of the design view. The design page talks to the program through the browser's
// prompt (its `appmsg` puts the message in the prompt's default text): an inline-editor command
// is answered while the page waits, every other message is handed to the receiver on the
// user-interface thread's next turn, once, in arrival order. The page opens no window and never
// leaves for the desktop's browser; where its links lead is the design routing's decision.
class TQxDesignWebPage : public TQxWebPage
{
    Q_OBJECT

public:
    // A message longer than this is dropped: no page of the program sends one.
    static constexpr qsizetype kMaxMessageLength = 4'000'000;

    // context: the shared state of the design view; not owned, must outlive the page.
    TQxDesignWebPage(QWebEngineProfile *profile, TQxDesignContext *context,
                     QObject *parent = nullptr);

    TQxDesignContext *Context() const { return FContext; }

    // The address under which the design view serves a file of the open site's design output
    // folder; empty (and logged) for a file outside that folder or with no site open.
    QUrl DesignAddressOf(const QString &fileName) const;

    // Who receives the page's messages: a slot WMPreviewJsDialog(QString) of it is called,
    // queued, with each message. Not owned; forgotten when it is destroyed.
    void SetMessageReceiver(QObject *receiver) { FReceiver = receiver; }

    // Answers an inline-editor command ("ckeditorcmd:...") while the page's script waits; true
    // when it was one it handled, and answer is then returned to the page as the prompt's value.
    // Unset or false: the message goes to the receiver and the prompt returns nothing.
    std::function<bool(TQxDesignWebPage &, const QString &text, QString &answer)>
        AnswerEditorCommand;
    // Sees each console message of the page after it was logged (tests fail on script errors).
    std::function<void(JavaScriptConsoleMessageLevel level, const QString &message)>
        ConsoleMessageSeen;

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    void javaScriptAlert(const QUrl &securityOrigin, const QString &msg) override;
    // The page's questions (the paragraph deletion asks with one) in the program's own box.
    bool javaScriptConfirm(const QUrl &securityOrigin, const QString &msg) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message,
                                  int lineNumber, const QString &sourceID) override;
    bool javaScriptPrompt(const QUrl &securityOrigin, const QString &msg,
                          const QString &defaultValue, QString *result) override;
    void OnNewWindowRequested(QWebEngineNewWindowRequest &request) override;

private:
    bool FromOwnOrigin(const QUrl &securityOrigin) const;

    TQxDesignContext *FContext;
    QPointer<QObject> FReceiver;
};
