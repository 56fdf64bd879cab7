#pragma once

#include <QString>

#include <functional>
#include <utility>

class QWidget;
class TNKProgress;
class TQxSite;
struct TQxSiteBuildReport;

// The outcome of a site build: a failure with the reason the user is told (empty when the build
// has nothing to add to "could not be built"), or a success, whose reason, when there is one,
// names the pages that the built site lacks.
struct TQxBuildResult
{
    TQxBuildResult(bool ok = false, QString reason = QString())
        : Ok(ok)
        , Reason(std::move(reason))
    {}
    bool Ok;
    QString Reason;
    explicit operator bool() const { return Ok; }
};

// The site build: generates the whole site in a mode ("preview" or "publish") into the mode's
// output folder, or into targetDir when it is not empty, reporting to the progress and stopping
// when the user cancels. It shows no message of its own: its caller tells the user why it failed.
using TQxSiteGenerator = std::function<TQxBuildResult(
    TQxSite &site, const QString &mode, TNKProgress &progress, const QString &targetDir)>;
// Registers the site build; null removes it. Without one a preview tells the user that the site
// cannot be built.
void SetSiteGenerator(TQxSiteGenerator generator);

// The program's site build: TQxSite::GenerateSite, false only when the user cancelled.
TQxBuildResult BuildSite(TQxSite &site, const QString &mode, TNKProgress &progress,
                         const QString &targetDir);
// What a build tells its caller: its result, and after a success the topics that failed and the
// pages that were not written, the first few of them one a line (the log has them all).
TQxBuildResult BuildResultOf(bool ok, const TQxSiteBuildReport &report);
// The origin ("http://127.0.0.1:" + port) of the program's preview server, which listens from
// now on; empty when it cannot.
QString PreviewServerOrigin();
// Registers BuildSite as the site build, and PreviewServerOrigin as the origin whose pages a
// preview build serves.
void RegisterSiteBuild();
// While it lives, PreviewServerOrigin answers origin: the preview page made meanwhile is served
// by another loopback server (the home page's snapshot), and stays whole there.
class TQxPreviewOriginScope
{
public:
    explicit TQxPreviewOriginScope(const QString &origin);
    ~TQxPreviewOriginScope();
    TQxPreviewOriginScope(const TQxPreviewOriginScope &) = delete;
    TQxPreviewOriginScope &operator=(const TQxPreviewOriginScope &) = delete;

private:
    QString FPrevious;
};

// The page the topics step wants previewed: while it shows the settings of a topic that is no
// special page, that topic's preview file name in the site's current language; otherwise empty.
using TQxPreviewPageHook = std::function<QString()>;
// Registers the topics step's answer; null removes it (the home page is previewed).
void SetPreviewPageHook(TQxPreviewPageHook hook);

// What the topics step does when the open site closes: it empties its design page and lets go of
// everything that points into the site's document.
using TQxCloseSitePageHook = std::function<void()>;
// Registers the topics step's hook; null removes it.
void SetCloseSitePageHook(TQxCloseSitePageHook hook);
// Runs the registered hook, if there is one; the main window calls it while the site is still
// open.
void RunCloseSitePageHook();

// The one-line page "_preview.html" that loads the site's scripts (the shop's too when its cart
// is used), starts the cart, and goes on to the page.
QString PreviewRedirectPage(bool cartUsed, const QString &pageFileName);

// Builds the preview of the site into its preview folder behind the progress dialog, with the
// window disabled meanwhile, and opens it in the user's browser when bOpenInBrowser; holding
// Shift opens the page itself, without "_preview.html". True when the build succeeded; the pages
// it could not make are named to the user before the preview opens. Every failure but the user's
// own Cancel is shown to the user with its reason. An error raised by the
// build passes on, after the window is enabled again and the user was told.
bool PreviewSite(TQxSite &site, QWidget *window, bool bOpenInBrowser);
