// The values of calendar events and the feed mark of paragraphs, as a table of element rows.
#include "model/uqxTopic.h"

#include "settings/uqxSettings.h"

#include "settings/uqxRowsDefine.h"
#include "model/rows/uqxTopicEntries.def"
#include "model/uqxRowsEnd.h"

#include "settings/uqxRowsInfo.h"
static const QxSettings::TRowInfo kTopicEntriesRows[] = {
#include "model/rows/uqxTopicEntries.def"
};
#include "model/uqxRowsEnd.h"

const QxSettings::TTable QxSettings::TopicEntries{u"TopicEntries", QxSettings::TBase::Element,
                                                  kTopicEntriesRows};
