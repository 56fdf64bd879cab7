// The frame and design values of a paragraph, which the paragraph and page generators, the
// garbage collector and the paragraph archives read.
#include "model/uqxSite.h"

#include "settings/uqxSettings.h"

#include "settings/uqxRowsDefine.h"
#include "model/rows/uqxParaFrameDesign.def"
#include "model/uqxRowsEnd.h"

#include "settings/uqxRowsInfo.h"
static const QxSettings::TRowInfo kParaFrameDesignRows[] = {
#include "model/rows/uqxParaFrameDesign.def"
};
#include "model/uqxRowsEnd.h"

const QxSettings::TTable QxSettings::ParaFrameDesign{u"ParaFrameDesign",
                                                     QxSettings::TBase::Element,
                                                     kParaFrameDesignRows};
