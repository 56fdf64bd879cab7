/*
 * Holds one observer in a function-local static, built on first use; setting replaces it, and
 * notifying does nothing while it is empty.
 */
#include "SharedUni/sNKUtilsListing.h"

#include <utility>

static std::function<void(const QString &)> &FolderListingObserver()
{
    static std::function<void(const QString &)> observer;
    return observer;
}

void SetFolderListingObserver(std::function<void(const QString &folder)> observer)
{
    FolderListingObserver() = std::move(observer);
}

void NotifyFolderListing(const QString &folder)
{
    if (const auto &observer = FolderListingObserver())
        observer(folder);
}
