#include "support/AdminBrowser.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

QByteArray SetCookieLine(const LoopbackReply &reply)
{
    QByteArray line;
    for (const auto &[name, value] : reply.headers) {
        if (name.compare("Set-Cookie", Qt::CaseInsensitive) == 0 && value.startsWith("znvadmin="))
            line = value;
    }
    return line;
}

QByteArray SessionCookie(const LoopbackReply &reply)
{
    const QByteArray line = SetCookieLine(reply);
    return line.mid(9, line.indexOf(';') - 9);
}

LoopbackReply AdminBrowser::get(const QString &path)
{
    return keep(LoopbackRequest(m_php.port(), "GET", path.toUtf8(), cookieHeader(), {}));
}

LoopbackReply AdminBrowser::post(const QString &path, const LoopbackForm &form)
{
    return keep(m_php.post(path, form, cookieHeader()));
}

QByteArray AdminBrowser::token()
{
    static const QRegularExpression field(u"name=\"znv_csrf\" value=\"([0-9a-f]{64})\""_s);
    return field.match(QString::fromUtf8(get(kAdminPage).body)).captured(1).toUtf8();
}

LoopbackReply AdminBrowser::login(const QString &login, const QString &password,
                                  const QString &path)
{
    const QByteArray csrf = token();
    return post(path, {{"znv_csrf", csrf},
                       {"znv_action", "login"},
                       {"dlogin", login.toUtf8()},
                       {"dpwd", password.toUtf8()}});
}

bool AdminBrowser::loggedIn()
{
    return get(kAdminPage).body.contains("name=\"znv_action\" value=\"logout\"");
}

QByteArray AdminBrowser::cookieHeader() const
{
    return m_cookie.isEmpty() ? QByteArray() : "Cookie: znvadmin=" + m_cookie + "\r\n";
}

LoopbackReply AdminBrowser::keep(const LoopbackReply &reply)
{
    if (!SetCookieLine(reply).isEmpty()) {
        const QByteArray value = SessionCookie(reply);
        m_cookie = value == "deleted" ? QByteArray() : value;
    }
    return reply;
}
