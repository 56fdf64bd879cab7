#pragma once

#include "theme/uqxDesignPreview.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <atomic>
#include <functional>

class TQxDesignWebPage;

// The driver through which the program acts on the live design page: scripts, texts, attributes
// and style properties of the elements a selector matches, web fonts, reloads, and the load of
// a generated page while the view does not repaint. Every value reaches the page as a
// JavaScript string literal: callers pass plain text. Nothing is reported back; the page answers
// through its own messages.
class TQxChromiumView : public QObject, public TQxDesignPreview
{
    Q_OBJECT

public:
    // page: the design page driven; view: the widget that shows it (may be null). Neither owned.
    explicit TQxChromiumView(TQxDesignWebPage *page, QWidget *view = nullptr,
                             QObject *parent = nullptr);

    // Runs the script as given (its line breaks kept) in the page's main frame.
    void RunJS(const QString &script) override;
    // Reloads the page; asked for while a load runs, once that load has ended.
    void Reload() override;

    // The content of the matching elements: as HTML, or as plain text.
    void SetSelText(const QString &selector, const QString &text, bool bSetAsHtml);
    void SetSelAttr(const QString &selector, const QString &attr, const QString &value);
    using TQxDesignPreview::SetSelCSS;
    // bDelSelector is accepted for the callers that pass it; the script is the same.
    void SetSelCSS(const QString &selector, const QString &prop, const QString &value,
                   bool bDelSelector);
    // Loads a web font family into the page through its font loader.
    void LoadGoogleFont(const QString &family);

    // Loads a generated page of the site's design folder while the view does not repaint and
    // waits for its load to end, then asks for a reload that it does not wait for. Each wait is
    // bounded (kLoadWait ms) and processes events. Returns whether the page loaded: false at
    // once when a load of any view is in progress (a call made while this one waits) and for a
    // file outside the folder, false after the wait when the load did not end in time.
    bool LoadHtmlFile(const QString &fileName);
    // Whether the last load that the view started has ended; true when idle.
    bool LoadCompleted() const { return FLoadCompleted; }

    static constexpr int kLoadWait = 10000;

private:
    // Processes events until done() or kLoadWait ms have passed.
    void WaitForLoad(const std::function<bool()> &done);

    QPointer<TQxDesignWebPage> FPage;
    QPointer<QWidget> FView;
    std::atomic<bool> FLoadCompleted{true};
    // A reload waits for the end of the load in progress.
    bool FReloadPending = false;
    // The last load did not end within its wait: the next load does not wait for it again.
    bool FLoadAbandoned = false;
};
