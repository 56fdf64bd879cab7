#include "support/SessionBrowser.h"

QByteArray SetCookieLine(const LoopbackReply &reply, const QByteArray &name)
{
    QByteArray line;
    for (const auto &[header, value] : reply.headers) {
        if (header.compare("Set-Cookie", Qt::CaseInsensitive) == 0 && value.startsWith(name + '='))
            line = value;
    }
    return line;
}

namespace {
// A failed login waits out its deliberate delay after a password hash; on a machine busy with
// other tests that must not read as a server that never answers.
constexpr int kSessionRequestTimeoutMs = 30000;
} // namespace

LoopbackReply SessionBrowser::get(const QString &path)
{
    return keep(LoopbackRequest(m_php.port(), "GET", path.toUtf8(), cookieHeader(), {},
                                kSessionRequestTimeoutMs));
}

LoopbackReply SessionBrowser::post(const QString &path, const LoopbackForm &form)
{
    return keep(m_php.post(path, form, cookieHeader(), kSessionRequestTimeoutMs));
}

QByteArray SessionBrowser::cookieHeader() const
{
    return m_cookie.isEmpty() ? QByteArray() : "Cookie: " + m_name + '=' + m_cookie + "\r\n";
}

LoopbackReply SessionBrowser::keep(const LoopbackReply &reply)
{
    const QByteArray line = SetCookieLine(reply, m_name);
    if (!line.isEmpty()) {
        m_line = line;
        const qsizetype start = m_name.size() + 1;
        const QByteArray value = line.mid(start, line.indexOf(';') - start);
        m_cookie = value == "deleted" ? QByteArray() : value;
    }
    return reply;
}
