#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class TQxSite;
class TQxTopic;

// The topics of a site in menu order, which is the order of their "general.index". The list
// owns its topic objects (and through them their elements of the site document).
class TQxTopicList
{
public:
    // Builds the list from "site.topics": one topic per child, sorted by index.
    explicit TQxTopicList(TQxSite *ParentSite);
    ~TQxTopicList();
    TQxTopicList(const TQxTopicList &) = delete;
    TQxTopicList &operator=(const TQxTopicList &) = delete;

    int Count() const { return int(FTopics.size()); }
    TQxTopic *Topic(int Index) const { return FTopics.at(Index); }
    const QList<TQxTopic *> &Topics() const { return FTopics; }

    // Frees every topic (removing their elements), then empties the list.
    void Clear();
    // Swaps two entries and renumbers; indexes outside the list are a fault, logged.
    void Exchange(int Index1, int Index2);
    // Writes each topic's place as its index; a site whose every topic is under construction
    // gets its first topic back into the menu.
    void RebuildIndex();

    // Adds a topic at the end (the list takes ownership); the caller renumbers.
    void Add(TQxTopic *ATopic);
    // Takes a topic out of the list without freeing it; the caller renumbers. Null (and logged)
    // for an index outside the list.
    TQxTopic *Extract(int Index);

    // Position of the object, -1 when it is not listed.
    int GetTopicIndex(const TQxTopic *ATopic) const;
    // The first topic considered (not under construction, or any while previewing) with that
    // uid (exact) or that plain-text name (any letter case); null when none.
    TQxTopic *GetTopicByUID(const QString &ATopicUID) const;
    TQxTopic *GetTopicByName(const QString &ATopicName) const;
    // Some topic has exactly this type.
    bool HasTT(const QString &TT) const;
    // One (empty) entry per topic shown in the menu.
    void GetVisibleTopics(QStringList &slVisibles) const;

    TQxSite *FParentSite = nullptr;

private:
    bool IsConsidered(const TQxTopic *ATopic) const;

    QList<TQxTopic *> FTopics;
};
