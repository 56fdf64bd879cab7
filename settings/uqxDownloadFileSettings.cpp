// The file a product sold as a download delivers, which the download scripts list.
#include "model/uqxSite.h"

#include "settings/uqxSettings.h"

#include "settings/uqxRowsDefine.h"
#include "model/rows/uqxDownloadFile.def"
#include "model/uqxRowsEnd.h"

#include "settings/uqxRowsInfo.h"
static const QxSettings::TRowInfo kDownloadFileRows[] = {
#include "model/rows/uqxDownloadFile.def"
};
#include "model/uqxRowsEnd.h"

const QxSettings::TTable QxSettings::DownloadFile{u"DownloadFile", QxSettings::TBase::Element,
                                                  kDownloadFileRows};
