// Site-level topic operations: adding, copying and removing topics and groups, free names and
// folders, and the site folder as a whole.
#include "model/uqxSite.h"

#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"

QString TQxSite::GetUniqueTopicName(const QString &TopicName, int)
{
    return TopicName;
}
QString TQxSite::GetUniqueTopicNameFromList(const QString &TopicNames)
{
    return TopicNames;
}
QString TQxSite::GetUniqueTopicDir(const QString &TopicName)
{
    return TopicName;
}
void TQxSite::InitNewTopic(TXMLTag *) {}
TQxTopic *TQxSite::AddTopic(const QString &, const QString &, const QString &, bool, bool)
{
    return nullptr;
}
TQxTopic *TQxSite::DuplicateTopic(TQxTopic *, const QString &, const QString &)
{
    return nullptr;
}
int TQxSite::GetTopicGroupCount(const QString &) const
{
    return 0;
}
void TQxSite::RemoveTopic(TQxTopic *) {}
QString TQxSite::DeleteGroup(TQxTopic *, bool, bool)
{
    return {};
}
void TQxSite::DisableShopcart() {}
bool TQxSite::IsLocked() const
{
    return false;
}
bool TQxSite::DeleteSite()
{
    return false;
}
