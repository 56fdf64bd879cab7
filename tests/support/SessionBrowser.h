#pragma once

// A visitor's browser on PHP's built-in server that keeps one session cookie between requests, as
// the published scripts' sessions need: the administration's ("znvadmin"), the customer accounts'
// ("znvacct") and a protected page's ("znvprotect").

#include "support/PhpServer.h"

#include <QByteArray>
#include <QString>

// The last "Set-Cookie" line of an answer that sets the cookie name ("name=..."); empty when
// none does.
QByteArray SetCookieLine(const LoopbackReply &reply, const QByteArray &name);

class SessionBrowser
{
public:
    SessionBrowser(const PhpServer &php, const QByteArray &cookieName)
        : m_php(php)
        , m_name(cookieName)
    {}

    LoopbackReply get(const QString &path);
    LoopbackReply post(const QString &path, const LoopbackForm &form);
    // The session cookie's value: empty before an answer sets one, and after one sets it to
    // "deleted".
    const QByteArray &cookie() const { return m_cookie; }
    // The last line that set it.
    const QByteArray &cookieLine() const { return m_line; }

private:
    QByteArray cookieHeader() const;
    LoopbackReply keep(const LoopbackReply &reply);

    const PhpServer &m_php;
    QByteArray m_name;
    QByteArray m_cookie;
    QByteArray m_line;
};
