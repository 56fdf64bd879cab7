// The table of a topic's share buttons and comments.
#include "model/uqxTopic.h"

#include "settings/uqxSettings.h"

#include "settings/uqxRowsDefine.h"
#include "model/rows/uqxTopicShare.def"
#include "model/uqxRowsEnd.h"

#include "settings/uqxRowsInfo.h"
// The same .def file is included twice under different preceding headers, so a row added there
// reaches both expansions without any edit in this file.
static const QxSettings::TRowInfo kTopicShareRows[] = {
#include "model/rows/uqxTopicShare.def"
};
#include "model/uqxRowsEnd.h"

const QxSettings::TTable QxSettings::TopicShare{u"TopicShare", QxSettings::TBase::Topic,
                                               kTopicShareRows};
