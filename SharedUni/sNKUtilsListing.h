#pragma once

#include <QString>

#include <functional>

// Which folders the file operations (sNKUtilsFiles.h) read the entries of. Listing a folder that
// holds every page of a site costs in proportion to the pages; a step that should not do it per
// page is watched through this.

// Calls observer with the folder (as the operation was given it) each time a file operation
// lists one; an empty observer stops it.
void SetFolderListingObserver(std::function<void(const QString &folder)> observer);
// What the file operations call before listing the folder.
void NotifyFolderListing(const QString &folder);
