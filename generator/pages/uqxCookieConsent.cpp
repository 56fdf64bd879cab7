// The site's own cookie consent: its dialog, its consent script and the video notices.
#include "generator/pages/uqxCookieConsent.h"

#include "generator/uqxGenerator.h"
#include "model/uqxSite.h"

QString GetCookieConsentDialog(TQxGenerator &)
{
    return QString();
}

void WriteCookieConsentScript(TQxGenerator &) {}

void WriteVideoConsentScript(TQxGenerator &, const QString &) {}

QString TQxSite::GetCookieConsentDialog()
{
    TQxGenerationScope gen(*this);
    return ::GetCookieConsentDialog(*gen);
}
