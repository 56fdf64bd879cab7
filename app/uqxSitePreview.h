#pragma once

#include <QString>

#include <functional>

class QWidget;
class TNKProgress;
class TQxSite;

// The site build: generates the whole site in a mode ("preview" or "publish") into the mode's
// output folder, or into targetDir when it is not empty, reporting to the progress and stopping
// when the user cancels. True on success; the build reports its own errors.
using TQxSiteGenerator = std::function<bool(TQxSite &site, const QString &mode,
                                            TNKProgress &progress, const QString &targetDir)>;
// Registers the site build; null removes it. Without one a preview logs and fails.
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
// Shift opens the page itself, without "_preview.html". True when the build succeeded. An
// error raised by the build passes on, after the window is enabled again.
bool PreviewSite(TQxSite &site, QWidget *window, bool bOpenInBrowser);
