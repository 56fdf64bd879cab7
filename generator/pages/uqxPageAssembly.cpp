// One page of the site: what kind of page is asked for, its body, and the hand-over to the merge
// that wraps it into the frame and writes the file.
#include "generator/pages/uqxPageMerge.h"
#include "generator/pages/uqxPageRun.h"

#include "SharedUni/sNKLog.h"
#include "generator/uqxGenerator.h"
#include "model/uqxSite.h"

QString TQxSite::GeneratePage(const TQxPageRef &topic, TXMLTag *item, int pageNumber,
                              QString *writeError)
{
    if (!topic.Topic() && topic.SpecialPage() == 0)
        return QString();
    TQxGenerationScope gen(*this);
    TQxPageRun run(*gen);
    run.topic = topic;
    run.item = item;
    run.nPageNum = pageNumber >= 1 && pageNumber <= 100000 ? pageNumber : -1;
    const QString fileName = FDirOutput + gen->PageFN(topic, item);
    if (!MergeWithFrame(run, run.sBody, fileName, QString(), QString(), QString())) {
        if (writeError)
            *writeError = run.WriteError;
    }
    return fileName;
}
