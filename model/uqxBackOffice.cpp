#include "model/uqxBackOffice.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKUtilsOS.h"
#include "model/uqxSite.h"

#include <QUrl>

using namespace Qt::StringLiterals;

QString BackOfficeURL(const TQxSite &site, const QString &view)
{
    const QString address = site.GetAbsoluteURL();
    if (address.isEmpty())
        return QString();
    // The view names are the program's own; encoding them keeps any other text from adding
    // parameters to the address.
    return AddURLScheme(address, site.UseSSL()) + u"/_iserv/common/admin.php?view="_s +
           QString::fromLatin1(QUrl::toPercentEncoding(view));
}

bool OpenBackOfficeView(const TQxSite &site, const QString &view)
{
    const QString address = BackOfficeURL(site, view);
    return !address.isEmpty() && ShellOpenURL(address);
}
