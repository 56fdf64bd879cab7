#pragma once

// The administration page of the i-Services as a browser sees it under PHP's own server: the
// session cookie kept between requests, the form's token fetched with the page, a login.

#include "support/PhpServer.h"

#include <QByteArray>
#include <QString>

// The administration page's address below the served output folder.
inline const QString kAdminPage = QStringLiteral("/_iserv/common/admin.php");

// The last session cookie line of an answer ("znvadmin=..."): a browser keeps the last one set.
QByteArray SetCookieLine(const LoopbackReply &reply);
// The session cookie's value in that line; empty when the answer sets none.
QByteArray SessionCookie(const LoopbackReply &reply);

// A visitor's browser: keeps the session cookie between requests (a cookie set to "deleted"
// ends it).
class AdminBrowser
{
public:
    explicit AdminBrowser(const PhpServer &php)
        : m_php(php)
    {}

    LoopbackReply get(const QString &path);
    LoopbackReply post(const QString &path, const LoopbackForm &form);
    // The token of the form on the administration page, fetched with it.
    QByteArray token();
    // A POST login through the administration page's form (or the page at path).
    LoopbackReply login(const QString &login, const QString &password,
                        const QString &path = kAdminPage);
    // The administration page offers the logout.
    bool loggedIn();
    QByteArray cookie() const { return m_cookie; }

private:
    QByteArray cookieHeader() const;
    LoopbackReply keep(const LoopbackReply &reply);

    const PhpServer &m_php;
    QByteArray m_cookie;
};
