#include "editor/topics/uqxDesignProfile.h"

#include "SharedUni/sNKProgramServices.h"
#include "app/uqxWebEngine.h"
#include "editor/topics/uqxDesignAddresses.h"
#include "editor/topics/uqxDesignInterceptor.h"
#include "editor/topics/uqxDesignScheme.h"
#include "settings/uqxSettings.h"

#include <QWebEngineProfile>
#include <QWebEngineSettings>

QWebEngineProfile *MakeDesignProfile(TQxDesignContext *context, QObject *parent)
{
    const QString name = QStringLiteral("design");
    auto *profile = new QWebEngineProfile(name, parent);
    const QString folder = ProgramServices().WritableDataDir() + QStringLiteral("webengine/");
    profile->setPersistentStoragePath(folder + name);
    StartWebEngine(profile);
    // Without it a local page loads nothing from the web at all, not even an embedded player;
    // the interceptor lets through only what a design page may show.
    profile->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
    profile->setUrlRequestInterceptor(new TQxDesignInterceptor(profile));
    profile->installUrlSchemeHandler(QByteArray(kLocalScheme),
                                     new TQxDesignSchemeHandler(context, profile));
    // Besides the scripts that carry a page's key, a design page may run those of the program's
    // script folder, which its scripts load as they go (the inline editor's parts, players).
    QxSettings::SetDesignScriptsSource(DesignAddress(QStringLiteral("_scripts/")).toString());
    return profile;
}
