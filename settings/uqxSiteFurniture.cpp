// Elements of every page that belong to no topic: the go-top and go-down buttons, the paragraph
// link buttons, external links, background pictures, the right-click menu, sub-menu arrows, the
// anti-robot checks of the site's forms and the networks of the share buttons.
#include "model/uqxSite.h"

#include "settings/uqxSettings.h"

#include "settings/uqxRowsDefine.h"
#include "model/rows/uqxSiteFurniture.def"
#include "model/uqxRowsEnd.h"

bool TQxSite::DisableRightClick() const
{
    return QxSettings::Get(*this, kRowDisableRightClick);
}

// The keys are written into double-quoted attributes and script strings of the pages: a quote
// pasted with a key would end them. A blank copied along with a key fails every verification of
// the service, so none is kept at either end.
static QString WithoutDoubleQuotes(QString key)
{
    return key.remove(u'"').trimmed();
}

void TQxSite::SetReCaptchaPubKey(const QString &Value)
{
    QxSettings::Set(*this, kRowReCaptchaPubKey, WithoutDoubleQuotes(Value));
}

void TQxSite::SetReCaptchaPrivKey(const QString &Value)
{
    QxSettings::Set(*this, kRowReCaptchaPrivKey, WithoutDoubleQuotes(Value));
}

void TQxSite::SetTurnstilePubKey(const QString &Value)
{
    QxSettings::Set(*this, kRowTurnstilePubKey, WithoutDoubleQuotes(Value));
}

void TQxSite::SetTurnstilePrivKey(const QString &Value)
{
    QxSettings::Set(*this, kRowTurnstilePrivKey, WithoutDoubleQuotes(Value));
}

#include "settings/uqxRowsInfo.h"
static const QxSettings::TRowInfo kSiteFurnitureRows[] = {
#include "model/rows/uqxSiteFurniture.def"
};
#include "model/uqxRowsEnd.h"

const QxSettings::TTable QxSettings::SiteFurniture{u"SiteFurniture", QxSettings::TBase::Site,
                                        kSiteFurnitureRows};
