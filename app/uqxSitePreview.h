#pragma once

#include <QString>

#include <functional>
#include <utility>

class QWidget;
class TNKProgress;
class TQxSite;

// The outcome of a site build: success, or a failure with the reason the user is told (empty
// when the build has nothing to add to "could not be built").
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

// The page the topics step wants previewed: while it shows the settings of a topic that is no
// special page, that topic's preview file name in the site's current language; otherwise empty.
using TQxPreviewPageHook = std::function<QString()>;
// Registers the topics step's answer; null removes it (the home page is previewed).
void SetPreviewPageHook(TQxPreviewPageHook hook);

// The one-line page "_preview.html" that loads the site's scripts (the shop's too when its cart
// is used), starts the cart, and goes on to the page.
QString PreviewRedirectPage(bool cartUsed, const QString &pageFileName);

// Builds the preview of the site into its preview folder behind the progress dialog, with the
// window disabled meanwhile, and opens it in the user's browser when bOpenInBrowser; holding
// Shift opens the page itself, without "_preview.html". True when the build succeeded. Every
// failure but the user's own Cancel is shown to the user with its reason. An error raised by the
// build passes on, after the window is enabled again and the user was told.
bool PreviewSite(TQxSite &site, QWidget *window, bool bOpenInBrowser);
