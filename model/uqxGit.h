#pragma once

#include <QString>
#include <QStringList>

// Records every change of a versioned site folder: "git add" of all changes, then a commit whose
// message is the time stamp followed by "save website changes". The output lines of git go into
// `output` when given. False when git could not be run or refused; a folder without changes
// commits nothing and is no failure.
bool GitSaveChanges(const QString &siteFolder, QStringList *output = nullptr);
