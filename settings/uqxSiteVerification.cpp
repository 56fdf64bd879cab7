/*
 * Cleans pasted site verification values and matches them whole against fixed patterns; each check
 * expects its normalizer's output, so a raw single-quoted tag or upper-case file name fails.
 */
#include "settings/uqxSiteVerification.h"

#include <QRegularExpression>

QString NormalizeVerificationTag(const QString &text)
{
    QString tag = text.trimmed();
    tag.replace(QLatin1Char('\''), QLatin1Char('"'));
    return tag;
}

bool IsVerificationTag(const QString &normalized)
{
    static const QRegularExpression form(QRegularExpression::anchoredPattern(QStringLiteral(
        R"re(<meta name="(?:google-site-verification|verify-v1)" content="[A-Za-z0-9_+/=.-]+" ?/?>)re")));
    return form.match(normalized).hasMatch();
}

QString NormalizeVerificationFileName(const QString &text)
{
    return text.trimmed().toLower();
}

bool IsVerificationFileName(const QString &normalized)
{
    static const QRegularExpression form(
        QRegularExpression::anchoredPattern(QStringLiteral("google[0-9a-z]+\\.html")));
    // "google" and ".html" take 11 characters, so at least 9 must stand between them.
    return normalized.size() >= 20 && form.match(normalized).hasMatch();
}
