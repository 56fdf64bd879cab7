#include "generator/pages/uqxPageMerge.h"

#include "SharedUni/sNKUtilsTextFile.h"
#include "generator/pages/uqxPageFrame.h"
#include "generator/pages/uqxPageRun.h"

bool MergeWithFrame(TQxPageRun &run, const QString &aPageBody, const QString &aFileName,
                    const QString &aTitle, const QString &aDescription, const QString &aHeadExtra)
{
    QString page = BuildBSFrame(run, aTitle, aDescription, aHeadExtra);
    page.replace(QLatin1String("<!--topic-->"), aPageBody);
    if (!WriteFileAtomically(aFileName, page.toUtf8())) {
        run.WriteError = QStringLiteral("The page could not be written: ") + aFileName;
        return false;
    }
    return true;
}
