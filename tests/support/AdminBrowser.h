#pragma once

// The administration page of the i-Services as a browser sees it under PHP's own server: the
// session cookie kept between requests, the form's token fetched with the page, a login.

#include "support/PhpServer.h"
#include "support/SessionBrowser.h"

#include <QByteArray>
#include <QString>

// The administration page's address below the served output folder.
inline const QString kAdminPage = QStringLiteral("/_iserv/common/admin.php");

// The last session cookie line of an answer ("znvadmin=..."): a browser keeps the last one set.
QByteArray SetCookieLine(const LoopbackReply &reply);
// The session cookie's value in that line; empty when the answer sets none.
QByteArray SessionCookie(const LoopbackReply &reply);

// A visitor's browser on the administration page, its session kept between requests.
class AdminBrowser : public SessionBrowser
{
public:
    explicit AdminBrowser(const PhpServer &php)
        : SessionBrowser(php, "znvadmin")
    {}

    // The token of the form on the administration page, fetched with it.
    QByteArray token();
    // A POST login through the administration page's form (or the page at path).
    LoopbackReply login(const QString &login, const QString &password,
                        const QString &path = kAdminPage);
    // The administration page offers the logout.
    bool loggedIn();
};
