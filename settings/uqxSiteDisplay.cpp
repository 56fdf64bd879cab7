// Display, banner and mobile settings of the site.
#include "model/uqxSite.h"

#include "SharedUni/sNKXML.h"

bool TQxSite::UseMLIcon() const
{
    return FXMLData && FXMLData->ReadBool(QStringLiteral("site.multilingual.langicons.used"), false);
}

void TQxSite::SetUseMLIcon(bool Value)
{
    if (Value == UseMLIcon())
        return;
    FXMLData->WriteBool(QStringLiteral("site.multilingual.langicons.used"), Value);
    TryUpdateLangFlags();
    SetModified(true);
}
