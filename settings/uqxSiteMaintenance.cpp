// When maintenance work was last done on the site: its last backup, picture optimisation and
// link check, and the expiry of the host's certificate.
#include "model/uqxSite.h"

#include "SharedUni/sNKDateTime.h"
#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKXML.h"
#include "locale/sNKLocale.h"
#include "locale/uqxLocale.h"
#include "locale/uqxTranslate.h"
#include "settings/uqxSettings.h"

#include "settings/uqxRowsDefine.h"
#include "model/rows/uqxSiteMaintenance.def"
#include "model/uqxRowsEnd.h"

// The name is no change the user made: a site without other unsaved changes is saved at once,
// and does not look modified.
void TQxSite::SetLastArchiveName(const QString &Value)
{
    QxSettings::Set(*this, kRowLastArchiveName, Value);
    if (Modified())
        return;
    // Nothing else would save the name before the program closes.
    if (!Save(true))
        SetModified(true);
}

TDateTime TQxSite::SSLExpDate() const
{
    return QxSettings::GetOr(*this, kRowSSLExpDate, Now());
}

void TQxSite::SetSSLExpDate(TDateTime Value)
{
    if (Value == 0) {
        FXMLData->DeleteTag(kRowSSLExpDate.Element);
        SetModified(true);
        return;
    }
    QX_COMPARE_FIRST(SSLExpDate, SSLExpDate(), Value)
    QxSettings::Set(*this, kRowSSLExpDate, Value);
}

QString TQxSite::GetOptLastVerification() const
{
    const QString prefix = _("Last verification") + QStringLiteral(" : ");
    if (!QxSettings::IsStored(*this, QxSettings::SiteBase(*this), kRowLastLinkCheckDate))
        return prefix + _("Not verified yet");

    const TDateTime checked = QxSettings::GetOr(*this, kRowLastLinkCheckDate, Now());
    // The stored date format may hold any literal text; the line is markup.
    const QString when = HTMLEscapeText(
        FormatDateTimeLCID(GetUserLCID(), UserDateFormat() + QStringLiteral(" hh:mm"), checked),
        QString());
    // The host's PHP test has the words in every language: without its first "PHP" they tell
    // how the link check went.
    QString result = QxSettings::Get(*this, kRowLastLinkCheckPassed) ? _("PHP test passed")
                                                                     : _("PHP test failed");
    const qsizetype php = result.indexOf(QLatin1String("PHP"));
    if (php >= 0)
        result.remove(php, 3);
    result = result.replace(QStringLiteral("  "), QStringLiteral(" ")).trimmed();
    return prefix + QStringLiteral("<b>") + when + QStringLiteral("</b> (") + result + u')';
}

#include "settings/uqxRowsInfo.h"
static const QxSettings::TRowInfo kSiteMaintenanceRows[] = {
#include "model/rows/uqxSiteMaintenance.def"
};
#include "model/uqxRowsEnd.h"

const QxSettings::TTable QxSettings::SiteMaintenance{u"SiteMaintenance", QxSettings::TBase::Site,
                                        kSiteMaintenanceRows};
