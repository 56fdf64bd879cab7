/*
 * Holds the shown site and two random keys: the page key is renewed with the site and passed on to
 * the settings, the channel key at each NewChannelKey call.
 */
#include "editor/topics/uqxDesignContext.h"

#include "settings/uqxSettings.h"

#include <QRandomGenerator>

namespace {
// 32 letters and digits from the system's random source: about 190 bits that a page cannot
// guess.
QString NewKey()
{
    static constexpr char16_t kDigits[] =
        u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    QString key(32, Qt::Uninitialized);
    QRandomGenerator *source = QRandomGenerator::system();
    // bounded(62) gives 0 to 61, so the literal's closing null is never picked.
    for (QChar &c : key)
        c = QChar(kDigits[source->bounded(62)]);
    return key;
}
} // namespace

TQxDesignContext::TQxDesignContext(QObject *parent)
    : QObject(parent)
    , FPageKey(NewKey())
    , FChannelKey(NewKey())
{
    QxSettings::SetDesignPageKey(FPageKey);
}

void TQxDesignContext::SetSite(TQxSite *site)
{
    // Setting the same site again keeps the key, so pages already generated with it still match.
    if (site != FSite) {
        FPageKey = NewKey();
        QxSettings::SetDesignPageKey(FPageKey);
    }
    FSite = site;
}

const QString &TQxDesignContext::NewChannelKey()
{
    FChannelKey = NewKey();
    return FChannelKey;
}
