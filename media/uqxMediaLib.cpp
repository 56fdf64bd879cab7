#include "media/uqxMediaLib.h"

#include "SharedUni/sNKXML.h"

TQxMediaLib::TQxMediaLib(const QString &mlFilename, const QString &mlDir, TQxSite *AParentSite)
    : FFilename(mlFilename)
    , FDir(mlDir)
    , FParentSite(AParentSite)
    , FXMLData(std::make_unique<TXMLParser>(mlFilename, false))
{}

TQxMediaLib::~TQxMediaLib() = default;

bool TQxMediaLib::Save()
{
    if (!FXMLData->DoSave())
        return false;
    FModified = false;
    return true;
}

bool TQxMediaLib::GarbageCollect(const QStringList &slUsedMediaUids)
{
    Q_UNUSED(slUsedMediaUids);
    return true;
}
