/*
 * Reads the session cookie out of replies and drives the administration form. login() first
 * fetches the page for its token, then posts it with the credentials; loggedIn() fetches the page
 * again and looks for the logout action.
 */
#include "support/AdminBrowser.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

QByteArray SetCookieLine(const LoopbackReply &reply)
{
    return SetCookieLine(reply, "znvadmin");
}

QByteArray SessionCookie(const LoopbackReply &reply)
{
    const QByteArray line = SetCookieLine(reply);
    // The value starts after the nine characters of "znvadmin=" and ends before the first
    // semicolon.
    return line.mid(9, line.indexOf(';') - 9);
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
