// The general settings of a topic, and what every topic setter does after its write.
#include "model/uqxTopic.h"

#include "model/uqxSite.h"
#include "settings/uqxSettings.h"

#include <QSet>

// clang-format off
//               Property        Kind       Element and key             Default   Notes
QX_TOPIC_SETTING(TopicIndex,     Int,       u"general.index",           {},       NoMark)
QX_TOPIC_SETTING(TopicName,      LocString, u"general / name",          u"topic", None)
QX_TOPIC_SETTING(ParentTopicUID, String,    u"general.parenttopicuid",  {},       None)
// clang-format on

bool TQxTopic::GetPrintMode() const
{
    return QxSettings::PrintMode();
}

void TQxTopic::SetModified(bool flag)
{
    // Only the site's save clears the modified state.
    if (!flag)
        return;
    // A change of an article changes its group's page (and the group's own group), which lists
    // it. Each topic up the chain is marked once, also where parent links form a loop.
    QSet<TQxTopic *> visited;
    for (TQxTopic *topic = this; topic && !visited.contains(topic);
         topic = topic->GetParentTopic()) {
        visited.insert(topic);
        topic->FParentSite->SetModified(true);
        topic->FXMLData->WriteInteger(QStringLiteral("general.modified_tag"), -1);
        // The cart files list the products of every topic that shows prices.
        if (topic->GetUsePrice())
            topic->FParentSite->CartFilesDirty();
    }
}
