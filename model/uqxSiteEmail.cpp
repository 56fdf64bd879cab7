// The default sender address of the server scripts.
#include "model/uqxSite.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/sNKXML.h"
#include "locale/uqxTranslate.h"
#include "model/uqxMainServices.h"
#include "model/uqxSettingAccess.h"

QString TQxSite::GetDefaultUserEmail() const
{
    QString email = Trim(QxMainServices().Settings().ReadString(
        QStringLiteral("DlgIServCap"), QStringLiteral("EMail"), QString()));
    if (email.isEmpty())
        email = Trim(OrderFormEmail());
    if (email.isEmpty())
        email = GetDefaultEmailFromSiteURL();
    if (email.isEmpty())
        email = _("yourname@example.com");
    return email;
}
QString TQxSite::GetDefaultEmailFromSiteURL() const
{
    const QString notFound = QStringLiteral("NOTFOUND");
    QString url = Trim(GetAbsoluteURL(true, notFound));
    for (const QLatin1StringView scheme :
         {QLatin1StringView("http://"), QLatin1StringView("https://")}) {
        const qsizetype p = url.indexOf(scheme, 0, Qt::CaseInsensitive);
        if (p >= 0)
            url.remove(p, scheme.size());
    }
    // The login as the publication uses it: a site without one logs in with its ID.
    QString login = Trim(HostLogin());
    // Some hosts use an e-mail address as the login: its user name is the one to take.
    const qsizetype at = login.indexOf(u'@');
    if (at >= 0)
        login.truncate(at);
    if (login.isEmpty() || url == notFound)
        return QString();
    QString host = CopyBeforeChar(u'/', url);
    // A port is no part of a mail domain.
    host = CopyBeforeChar(u':', host);
    const qsizetype last = host.lastIndexOf(u'.');
    if (last < 0)
        return QString();
    const qsizetype secondLast = last > 0 ? host.lastIndexOf(u'.', last - 1) : -1;
    const QString domain = secondLast < 0 ? host : host.mid(secondLast + 1);
    return login + u'@' + domain;
}
