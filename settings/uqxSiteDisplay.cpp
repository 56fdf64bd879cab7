// Display, banner and mobile settings of the site.
#include "model/uqxSite.h"

#include "settings/uqxSettings.h"

// clang-format off
//              Property   Kind  Element and key                    Default  Notes
QX_SITE_GETTER (UseMLIcon, Bool, u"site / multilingual.langicons.used", {},   ComparesFirst)
// clang-format on

// The flags of the language menu follow the switch; the site is marked modified even when they
// could not be updated, so that the switch is saved.
void TQxSite::SetUseMLIcon(bool Value)
{
    QX_COMPARE_FIRST(UseMLIcon, UseMLIcon(), Value)
    QxSettings::Write(*this, FXMLData.get(), kRowUseMLIcon, Value);
    TryUpdateLangFlags();
    SetModified(true);
}
