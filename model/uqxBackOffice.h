#pragma once

#include <QString>

class TQxSite;

// The back-office pages of the site's server scripts ("orders", "stock", "dlfiles", "accounts",
// "form2mail").
//
// The address is the site's public address + "/_iserv/common/admin.php?view=" + the view. It
// never carries the administrator's login or password: addresses end up in browser histories,
// server logs and referrers, and the page refuses them anyway. The user logs in on the page,
// which then shows the view asked for. Empty when the site has no public address yet.
QString BackOfficeURL(const TQxSite &site, const QString &view);

// Opens BackOfficeURL in the desktop's browser (through ShellOpenURL, so tests record it by the
// desktop's URL handlers); false when the site has no address or the desktop refused.
bool OpenBackOfficeView(const TQxSite &site, const QString &view);
