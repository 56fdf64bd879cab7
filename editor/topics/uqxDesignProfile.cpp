#include "editor/topics/uqxDesignProfile.h"

#include "app/uqxWebEngine.h"
#include "editor/topics/uqxDesignAddresses.h"
#include "editor/topics/uqxDesignInterceptor.h"
#include "editor/topics/uqxDesignScheme.h"
#include "settings/uqxSettings.h"

#include <QWebEngineProfile>
#include <QWebEngineSettings>

QWebEngineProfile *MakeDesignProfile(TQxDesignContext *context, QObject *parent)
{
    // Off the record: what the pages store (local and session storage, cookies, databases, cache
    // storage, service workers) lives in memory and goes with the profile, so that the topics
    // step gives each site a profile of its own and no site's pages read another's values. The
    // design pages keep nothing across runs (the consent of a site's visitors is not asked in
    // design, and the HTTP cache is in memory anyway).
    auto *profile = new QWebEngineProfile(parent);
    StartWebEngine(profile);
    // Without it a local page loads nothing from the web at all, not even an embedded player;
    // the interceptor lets through only what a design page may show.
    profile->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
    profile->setUrlRequestInterceptor(new TQxDesignInterceptor(context, profile));
    profile->installUrlSchemeHandler(QByteArray(kLocalScheme),
                                     new TQxDesignSchemeHandler(context, profile));
    // Besides the scripts that carry a page's key, a design page may run those of the program's
    // script folder, which its scripts load as they go (the inline editor's parts, players).
    QxSettings::SetDesignScriptsSource(DesignAddress(QStringLiteral("_scripts/")).toString());
    return profile;
}
