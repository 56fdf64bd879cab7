#include "editor/dialogs/uqxShareButtons.h"

#include "SharedUni/sNKProgramServices.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

const std::array<TQxShareNetwork, kShareNetworkCount> &ShareNetworks()
{
    static const std::array<TQxShareNetwork, kShareNetworkCount> networks = {{
        {&TQxSite::kRowShareFacebookLike, "Facebook Like", "fblike", "facebook"},
        {&TQxSite::kRowShareFacebookShare, "Facebook Share", "fbshare", "facebook"},
        {&TQxSite::kRowShareTwitter, "Twitter", "tweet", "twitter"},
        {&TQxSite::kRowShareLinkedIn, "LinkedIn", "linkedin", "linkedin"},
        {&TQxSite::kRowShareWhatsApp, "WhatsApp", "whatsapp", "whatsapp"},
        {&TQxSite::kRowSharePinterest, "PInterest", "pinterest", "pinterest"},
    }};
    return networks;
}

TQxShareNetworkSwitches ReadShareNetworks(TQxSite &site)
{
    TQxShareNetworkSwitches switches{};
    for (int i = 0; i < kShareNetworkCount; ++i)
        switches[i] = QxSettings::Get(site, *ShareNetworks()[i].Row);
    return switches;
}

void WriteShareNetworks(TQxSite &site, const TQxShareNetworkSwitches &switches)
{
    for (int i = 0; i < kShareNetworkCount; ++i)
        QxSettings::Set(site, *ShareNetworks()[i].Row, switches[i]);
}

QString ShareButtonPictureFolder()
{
    return ProgramServices().TemplatesDir() + u"scripts/_design/img/"_s;
}

QString ShareButtonDefaultPicture(const char *picture)
{
    const QString base = ShareButtonPictureFolder() + QLatin1String(picture);
    const QString english = base + u"-en.png"_s;
    // The WhatsApp and Pinterest buttons carry no words: one picture serves every language.
    return QFileInfo(english).isFile() ? english : base + u".png"_s;
}

QString ShareButtonLocalizedPicture(const char *picture, const QString &language)
{
    if (language.isEmpty() || language == u"en"_s)
        return QString();
    for (const QChar c : language) {
        if (!(c >= u'a' && c <= u'z'))
            return QString();
    }
    const QString file =
        ShareButtonPictureFolder() + QLatin1String(picture) + u'-' + language + u".png"_s;
    return QFileInfo(file).isFile() ? file : QString();
}
