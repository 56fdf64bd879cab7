#include "editor/topics/uqxDesignProfile.h"

#include "SharedUni/sNKProgramServices.h"
#include "app/uqxWebEngine.h"
#include "editor/topics/uqxDesignInterceptor.h"
#include "editor/topics/uqxDesignScheme.h"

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
    profile->setUrlRequestInterceptor(new TQxDesignInterceptor(context, profile));
    profile->installUrlSchemeHandler(QByteArray(kLocalScheme),
                                     new TQxDesignSchemeHandler(context, profile));
    return profile;
}
