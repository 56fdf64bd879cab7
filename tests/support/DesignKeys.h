#pragma once

#include <QRegularExpression>
#include <QString>

// Design markup as it would read without its page's key: keyed handlers back as the on* attributes
// they were written as, and no nonce or key mark. Tests of what a generator writes compare this
// form; the key itself has tests of its own.
inline QString Unkeyed(QString html)
{
    static const QRegularExpression handler(
        QStringLiteral(R"(data-znv-on([a-z]+)=(["'])/\*[A-Za-z0-9]{16,64}\*/)"));
    static const QRegularExpression nonce(QStringLiteral(R"( nonce="[A-Za-z0-9]{16,64}")"));
    static const QRegularExpression mark(QStringLiteral(R"(/\*[A-Za-z0-9]{16,64}\*/)"));
    html.replace(handler, QStringLiteral("on\\1=\\2"));
    html.replace(nonce, QString());
    html.replace(mark, QString());
    return html;
}
