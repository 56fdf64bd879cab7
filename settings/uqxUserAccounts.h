#pragma once

#include <QStringList>

// What an edit of the site's user accounts changed: the logins it added (in the edited list's
// order) and those it removed (in the former list's order). Logins compare whole, with case.
struct TQxUserListChanges
{
    QStringList Added;
    QStringList Removed;
};
TQxUserListChanges UserListChanges(const QStringList &formerLogins, const QStringList &logins);
