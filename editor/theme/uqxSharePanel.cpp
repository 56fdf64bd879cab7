/*
 * Holds the share box's conversions between list positions and stored sizes, its picture names and
 * the check on custom link addresses, all without state.
 */
#include "editor/theme/uqxSharePanel.h"

#include <QFileInfo>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace QxSharePanel {

const QStringList &DrawnNetworks()
{
    static const QStringList networks = {u"facebook"_s,  u"twitter"_s, u"linkedin"_s,
                                         u"pinterest"_s, u"youtube"_s, u"instagram"_s,
                                         u"mail"_s,      u"rss"_s};
    return networks;
}

QString ButtonPictureName(const QString &network)
{
    return u"qx-share-"_s + network + u".png"_s;
}

int ButtonsSizeOfIndex(int index)
{
    // Expects an index of 0 to 2, as nothing is clamped: 0 gives 3, 2 gives 1.
    return 3 - index;
}

int IndexOfButtonsSize(int size)
{
    return size == 3 ? 0 : size == 1 ? 2 : 1;
}

int ResizeOfIndex(int index)
{
    return index == 2 ? 16 : index == 1 ? 24 : 0;
}

bool IsSafeLinkAddress(const QString &address)
{
    // The check runs on a trimmed copy, so outer blanks neither hide a scheme nor count as an
    // address: "mailto: " is refused.
    const QString text = address.trimmed();
    for (const QString &scheme : {u"http://"_s, u"https://"_s, u"mailto:"_s})
        if (text.startsWith(scheme, Qt::CaseInsensitive))
            return text.size() > scheme.size() &&
                   std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c < u' '; });
    return false;
}

} // namespace QxSharePanel
