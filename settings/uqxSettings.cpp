#include "settings/uqxSettings.h"

namespace QxSettings {

void MarkSite(TQxSite &site, unsigned notes)
{
    if (notes & NoMark)
        return;
    if (notes & Cart)
        site.CartFilesDirty();
    site.SetModified(true);
    if (notes & CartAfter)
        site.CartFilesDirty();
}

void MarkTopic(TQxTopic &topic, unsigned notes)
{
    if (!(notes & NoMark))
        topic.SetModified(true);
}

} // namespace QxSettings
