// The users admitted to the site's protected topics, kept in step with the site's user accounts.
#include "model/uqxSite.h"

#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/sNKXML.h"
#include "model/uqxSiteFieldList.h"
#include "model/uqxStoredSecrets.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"

#include <QStringList>

#include <algorithm>

// A topic's list of users: "all", or names each followed by ";".
static const QString AllUsers = QStringLiteral("all");

// until the topic options table has them
// (the topic's IsProtected and Users, read and written as the topic settings do)
static QString TopicUsers(const TQxTopic &topic)
{
    const QString users =
        topic.FXMLData->ReadString(QStringLiteral("general.privacy.users"), AllUsers);
    const TQxSite *site = topic.FParentSite;
    // Names mean nothing while the site has no user accounts.
    if (users != AllUsers && !(site && site->FUsers && site->FUsers->Count() > 0))
        return QString();
    return users;
}

static void SetTopicUsers(TQxTopic &topic, const QString &users)
{
    topic.FXMLData->WriteString(QStringLiteral("general.privacy.users"), users);
    topic.SetModified(true);
}

static bool TopicIsProtected(const TQxTopic &topic)
{
    const TXMLTag *element = topic.FXMLData;
    if (!element->ReadBool(QStringLiteral("general.privacy.protected"), false))
        return false;
    if (element->ReadString(QStringLiteral("general.privacy.mode"), QStringLiteral("password")) ==
        QLatin1String("password"))
        // The emptiness of a protected value does not depend on the seed it was protected with.
        return !RevealStoredValue(element->ReadString(QStringLiteral("general.privacy.password")),
                                  kDefaultStoredSecretSeed)
                    .isEmpty();
    return !TopicUsers(topic).isEmpty();
}

// The list without the entries named in deleted (whole names, letter case included); the other
// entries keep their order and their text.
static QString WithoutUsers(const QString &users, const QStringList &deleted)
{
    QString kept;
    qsizetype from = 0;
    while (from < users.size()) {
        const qsizetype end = users.indexOf(u';', from);
        const qsizetype next = end < 0 ? users.size() : end + 1;
        const QString name = users.mid(from, (end < 0 ? users.size() : end) - from);
        if (!deleted.contains(name))
            kept += users.mid(from, next - from);
        from = next;
    }
    return kept;
}

bool TQxSite::IsProtectionUsed() const
{
    if (!FTopicList)
        return false;
    const QList<TQxTopic *> &topics = FTopicList->Topics();
    return std::any_of(topics.cbegin(), topics.cend(),
                       [](const TQxTopic *topic) { return TopicIsProtected(*topic); });
}

bool TQxSite::HasAnotherUserProtectedTopicThan(const TQxTopic *ATopic) const
{
    if (!FTopicList)
        return false;
    const QList<TQxTopic *> &topics = FTopicList->Topics();
    return std::any_of(topics.cbegin(), topics.cend(), [ATopic](const TQxTopic *topic) {
        return topic != ATopic && TopicIsProtected(*topic) && TopicUsers(*topic) != AllUsers;
    });
}

void TQxSite::UpdateUsersToAllTopicTopics(const QString &sUsersToAdd, const QString &sUsersToDelete)
{
    if (!FTopicList)
        return;
    // A user has a name: blank lines add nobody.
    QStringList added = SplitTextLines(sUsersToAdd);
    added.removeAll(QString());
    QStringList deleted = SplitTextLines(sUsersToDelete);
    deleted.removeAll(QString());

    for (TQxTopic *topic : FTopicList->Topics()) {
        if (!TopicIsProtected(*topic))
            continue;
        const QString users = TopicUsers(*topic);
        if (users == AllUsers)
            continue;
        QString list = users;
        for (const QString &name : std::as_const(added)) {
            if ((u';' + list).contains(u';' + name + u';'))
                continue;
            // A list whose last name lacks its ";" would otherwise run into the new name.
            if (!list.isEmpty() && !list.endsWith(u';'))
                list += u';';
            list += name + u';';
        }
        if (!deleted.isEmpty() && !list.isEmpty())
            list = WithoutUsers(list, deleted);
        if (list != users)
            SetTopicUsers(*topic, list);
    }
}
