#include "editor/topics/uqxChromiumView.h"

#include "SharedUni/sNKUtilsHTML.h"
#include "editor/topics/uqxDesignWebPage.h"

#include <QEventLoop>
#include <QTimer>
#include <QWebEngineLoadingInfo>

using namespace Qt::StringLiterals;

namespace {
// One load at a time for all views: a load asked for while another waits (from an event handled
// during that wait) is dropped.
bool gLoadInProgress = false;

class LoadInProgress
{
public:
    LoadInProgress() { gLoadInProgress = true; }
    ~LoadInProgress() { gLoadInProgress = false; }
    LoadInProgress(const LoadInProgress &) = delete;
    LoadInProgress &operator=(const LoadInProgress &) = delete;
};

// The view's repainting is off while it lives, and as it was afterwards.
class UpdatesSuspended
{
public:
    explicit UpdatesSuspended(QWidget *view)
        : FView(view)
        , FWasEnabled(view && view->updatesEnabled())
    {
        if (FView)
            FView->setUpdatesEnabled(false);
    }
    ~UpdatesSuspended()
    {
        if (FView)
            FView->setUpdatesEnabled(FWasEnabled);
    }
    UpdatesSuspended(const UpdatesSuspended &) = delete;
    UpdatesSuspended &operator=(const UpdatesSuspended &) = delete;

private:
    QPointer<QWidget> FView;
    bool FWasEnabled;
};
} // namespace

TQxChromiumView::TQxChromiumView(TQxDesignWebPage *page, QWidget *view, QObject *parent)
    : QObject(parent)
    , FPage(page)
    , FView(view)
{
    if (page)
        connect(page, &QWebEnginePage::loadFinished, this, [this] { FLoadCompleted = true; });
}

void TQxChromiumView::RunJS(const QString &script)
{
    if (FPage)
        FPage->runJavaScript(script);
}

void TQxChromiumView::Reload()
{
    if (!FPage)
        return;
    // The browser drops a reload asked for while a load runs: the page would keep showing what
    // it was before the change that asked. It is made once that load ends, however many asked.
    if (FPage->isLoading()) {
        if (!FReloadPending) {
            FReloadPending = true;
            connect(
                FPage, &QWebEnginePage::loadFinished, this,
                [this] {
                    FReloadPending = false;
                    if (FPage)
                        FPage->triggerAction(QWebEnginePage::Reload);
                },
                Qt::SingleShotConnection);
        }
        return;
    }
    FPage->triggerAction(QWebEnginePage::Reload);
}

void TQxChromiumView::SetSelText(const QString &selector, const QString &text, bool bSetAsHtml)
{
    RunJS(u"$("_s + EncodeJSONString(selector) + (bSetAsHtml ? u").html("_s : u").text("_s) +
          EncodeJSONString(text) + u");"_s);
}

void TQxChromiumView::SetSelAttr(const QString &selector, const QString &attr, const QString &value)
{
    RunJS(u"$("_s + EncodeJSONString(selector) + u").attr("_s + EncodeJSONString(attr) + u","_s +
          EncodeJSONString(value) + u");"_s);
}

void TQxChromiumView::SetSelCSS(const QString &selector, const QString &prop, const QString &value,
                                bool bDelSelector)
{
    Q_UNUSED(bDelSelector);
    TQxDesignPreview::SetSelCSS(selector, prop, value);
}

void TQxChromiumView::LoadGoogleFont(const QString &family)
{
    RunJS(u"WebFont.load({google:{families:["_s + EncodeJSONString(family) + u"]}});"_s);
}

void TQxChromiumView::WaitForLoad(const std::function<bool()> &done)
{
    if (done())
        return;
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    QTimer poll;
    connect(&poll, &QTimer::timeout, &loop, [&loop, &done] {
        if (done())
            loop.quit();
    });
    limit.start(kLoadWait);
    poll.start(10);
    loop.exec();
}

bool TQxChromiumView::LoadHtmlFile(const QString &fileName)
{
    if (gLoadInProgress || !FPage)
        return false;
    const LoadInProgress inProgress;
    const QUrl address = FPage->DesignAddressOf(fileName);
    if (address.isEmpty())
        return false;
    // A load this view started earlier ends first, unless it was given up already.
    WaitForLoad([this] { return FLoadCompleted || FLoadAbandoned || !FPage; });
    if (!FPage)
        return false;
    const UpdatesSuspended suspended(FView);
    // The end of this load, not that of a reload it cuts short.
    bool ended = false;
    const QMetaObject::Connection end = connect(
        FPage, &QWebEnginePage::loadingChanged, this,
        [&ended, address](const QWebEngineLoadingInfo &info) {
            if (info.status() != QWebEngineLoadingInfo::LoadStartedStatus && info.url() == address)
                ended = true;
        });
    FLoadCompleted = false;
    FLoadAbandoned = false;
    FPage->load(address);
    WaitForLoad([this, &ended] { return (ended && FLoadCompleted) || !FPage; });
    disconnect(end);
    if (!FPage)
        return false;
    const bool loaded = ended && FLoadCompleted;
    FLoadAbandoned = !loaded;
    FPage->triggerAction(QWebEnginePage::Reload);
    return loaded;
}
