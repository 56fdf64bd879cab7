#include "model/uqxTopicList.h"

#include "SharedUni/sNKAssert.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/sNKXML.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

TQxTopicList::TQxTopicList(TQxSite *ParentSite)
    : FParentSite(ParentSite)
{
    // Every topic made next checks its item uids against those seen before it.
    ClearSeenItemUIDs();
    TXMLTag *topics = FParentSite->FXMLData->FindTag(QStringLiteral("site.topics"), true);
    // The topic objects own the elements; walk a copy of the list of children.
    const TXMLTags children = topics->Children;
    // Until the list is complete the entries own the topics: a failure frees those made.
    std::vector<std::pair<QString, std::unique_ptr<TQxTopic>>> entries;
    entries.reserve(size_t(children.size()));
    for (TXMLTag *child : children) {
        auto topic = std::make_unique<TQxTopic>(FParentSite, child);
        QString key = QString::asprintf("%.6d", topic->TopicIndex());
        entries.emplace_back(std::move(key), std::move(topic));
    }
    // The menu order is the order of the indexes as six-digit texts.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    FTopics.reserve(qsizetype(entries.size()));
    for (auto &entry : entries)
        FTopics.append(entry.second.release());
}

TQxTopicList::~TQxTopicList()
{
    Clear();
}

void TQxTopicList::Clear()
{
    const QList<TQxTopic *> topics = std::exchange(FTopics, {});
    for (TQxTopic *topic : topics)
        delete topic;
}

void TQxTopicList::Exchange(int Index1, int Index2)
{
    NK_ASSERT_RETURN(Index1 >= 0 && Index2 >= 0 && Index1 < FTopics.size() &&
                     Index2 < FTopics.size());
    FTopics.swapItemsAt(Index1, Index2);
    RebuildIndex();
}

void TQxTopicList::RebuildIndex()
{
    int underConstruction = 0;
    for (int i = 0; i < FTopics.size(); ++i) {
        FTopics.at(i)->SetTopicIndex(i);
        if (FTopics.at(i)->UnderConstruction())
            ++underConstruction;
    }
    // A site always keeps a topic in its menu.
    if (!FTopics.isEmpty() && underConstruction == FTopics.size())
        FTopics.first()->SetUnderConstruction(false);
}

void TQxTopicList::Add(TQxTopic *ATopic)
{
    FTopics.append(ATopic);
}

TQxTopic *TQxTopicList::Extract(int Index)
{
    NK_ASSERT_RETURN(Index >= 0 && Index < FTopics.size(), nullptr);
    return FTopics.takeAt(Index);
}

int TQxTopicList::GetTopicIndex(const TQxTopic *ATopic) const
{
    return int(FTopics.indexOf(const_cast<TQxTopic *>(ATopic)));
}

bool TQxTopicList::IsConsidered(const TQxTopic *ATopic) const
{
    return FParentSite->FGP_Preview || !ATopic->UnderConstruction();
}

TQxTopic *TQxTopicList::GetTopicByUID(const QString &ATopicUID) const
{
    for (TQxTopic *topic : FTopics) {
        if (IsConsidered(topic) && topic->GetTopicUID() == ATopicUID)
            return topic;
    }
    return nullptr;
}

TQxTopic *TQxTopicList::GetTopicByName(const QString &ATopicName) const
{
    for (TQxTopic *topic : FTopics) {
        // The plain text of a name that ends with a closing tag ends with a blank.
        if (IsConsidered(topic) &&
            Trim(HTMLToText(topic->TopicName())).compare(ATopicName, Qt::CaseInsensitive) == 0)
            return topic;
    }
    return nullptr;
}

bool TQxTopicList::HasTT(const QString &TT) const
{
    return std::any_of(FTopics.cbegin(), FTopics.cend(),
                       [&](const TQxTopic *topic) { return topic->GetType() == TT; });
}

void TQxTopicList::GetVisibleTopics(QStringList &slVisibles) const
{
    slVisibles.clear();
    // Entries carry no text once the list is built: one empty line per topic in the menu.
    for (const TQxTopic *topic : FTopics) {
        if (!topic->NoMenuButton())
            slVisibles.append(QString());
    }
}
