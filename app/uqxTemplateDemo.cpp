/*
 * Builds the addresses of demo pages and list files on one base, which is read and checked anew at
 * each call; an empty base stops both before anything is opened or fetched.
 */
#include "app/uqxTemplateDemo.h"

#include "SharedUni/sNKLog.h"
#include "SharedUni/sNKUtilsHttp.h"
#include "SharedUni/sNKUtilsOS.h"
#include "locale/uqxLocale.h"
#include "model/uqxDirectories.h"
#include "model/uqxTemplateGallery.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

QString TemplateGalleryBase()
{
    const QString base = GetWebLinkURL(48, true).trimmed();
    return IsAllowedGalleryBase(base) ? base : QString();
}

bool OpenTemplateDemoPage(const QString &info)
{
    const QString base = TemplateGalleryBase();
    const std::optional<TQxTemplateInfo> template_ = ReadTemplateInfo(info);
    if (base.isEmpty() || !template_)
        return false;
    const QString address = TemplateDemoPageAddress(base, *template_, GetUILanguage());
    if (address.isEmpty() || !address.startsWith(base)) {
        LogEvent(u"The demo page of a template lies outside the gallery: "_s + info.left(200));
        return false;
    }
    ShellOpenURL(address);
    return true;
}

QString FetchGalleryList(const QString &fileName)
{
    // A file name of the gallery's own, never a path or an address a page could slip in.
    static const QRegularExpression plainName(u"^[A-Za-z0-9_-]+\\.txt$"_s);
    const QString base = TemplateGalleryBase();
    // "db_langs.txt" passes; "sub/db_langs.txt" and "db.langs.txt" give an empty text without a
    // request.
    if (base.isEmpty() || !plainName.match(fileName).hasMatch())
        return QString();
    return HTTPGet(base + fileName, kGalleryListTimeoutMs);
}
