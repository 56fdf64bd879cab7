// The users admitted to the site's protected topics, kept in step with the site's user accounts.
#include "model/uqxSite.h"

#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/sNKXML.h"
#include "model/uqxSiteFieldList.h"
#include "model/uqxStoredSecrets.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"
#include "settings/uqxUserAccounts.h"

#include <QStringList>

#include <algorithm>

// A topic's list of users: "all", or names each followed by ";".
static const QString AllUsers = QStringLiteral("all");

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
                       [](const TQxTopic *topic) { return topic->IsProtected(); });
}

bool TQxSite::HasAnotherUserProtectedTopicThan(const TQxTopic *ATopic) const
{
    if (!FTopicList)
        return false;
    const QList<TQxTopic *> &topics = FTopicList->Topics();
    return std::any_of(topics.cbegin(), topics.cend(), [ATopic](const TQxTopic *topic) {
        return topic != ATopic && topic->IsProtected() && topic->Users() != AllUsers;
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
        if (!topic->IsProtected())
            continue;
        const QString users = topic->Users();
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
            topic->SetUsers(list);
    }
}

TQxUserListChanges UserListChanges(const QStringList &formerLogins, const QStringList &logins)
{
    TQxUserListChanges changes;
    for (const QString &login : logins)
        if (!formerLogins.contains(login))
            changes.Added << login;
    for (const QString &login : formerLogins)
        if (!logins.contains(login))
            changes.Removed << login;
    return changes;
}
