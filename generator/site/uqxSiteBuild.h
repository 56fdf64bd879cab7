#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class TQxGenerator;

// What a site build tells its caller besides its result. The log has the same lines; a caller
// that reports to the user takes them from here.
struct TQxSiteBuildReport
{
    // "topic name: reason" for every topic whose pages could not be generated.
    QStringList FailedTopics;
    // "file: reason" for every page file that could not be written.
    QStringList UnwrittenPages;
    // How long each phase of the build took, in the order they ran; a phase that runs once per
    // language has one entry per language.
    struct TPhase
    {
        QString Name;
        qint64 Nanoseconds = 0;
    };
    std::vector<TPhase> Phases;
};

// The file a build writes into an output folder the user chose (never into the site's own
// output folders, which a publication puts on the web host). A chosen folder that is not empty
// and lacks it is not a former build: the build refuses it rather than delete the files there.
inline constexpr const char *kBuildMarkerFileName = ".zanvo-build";

// Where the program's own preview server answers ("http://127.0.0.1:port"), so that the preview
// notice spares pages it serves; empty when it does not run. app/ sets it at start-up.
void SetPreviewServerOriginSource(std::function<QString()> source);
