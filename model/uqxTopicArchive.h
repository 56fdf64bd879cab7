#pragma once

#include <QString>

class TQxSite;
class TQxTopic;

// Topic and group archives (".qxt"): a topic, or a group topic with its member topics, saved
// with its paragraphs and media and imported as new topics into any site. These are operations
// of the site; they take the site as first parameter.

// Writes the topic archive of ATopic to AFilename (empty: "_temp/topic.qxt" of the data folder);
// true when the archive was written.
bool Export_Topic(TQxSite *ASite, TQxTopic *ATopic, const QString &AFilename = QString());
// Writes the group archive of the group topic ATopic (empty name: "_temp/group.qxt"); true when
// the archive was written. The members are read from the site the main window has open.
bool Export_Group(TQxSite *ASite, TQxTopic *ATopic, const QString &AFilename = QString());
// Imports a topic or group archive (empty name: "_temp/topic.qxt") as new topics at the end of
// the site; returns the new topic (the group topic for a group), null on failure.
// nMaxGroupedTopics: -1 for every member, else the highest member number to import (2 or more).
TQxTopic *Import_Topic(TQxSite *ASite, const QString &AFilename = QString(),
                       int nMaxGroupedTopics = -1);
// The member count announced by a group archive's comment: 0 when it is no group archive, -1
// when the count is not an integer of at least 2.
int GetGroupedTopicsInQxt(TQxSite *ASite, const QString &AQxtFilename);
// Appends the name and CR LF of every topic without an HTML file name in the current language
// (skipping the home topic when bExcludeHomepage); returns how many.
int GetUnsetFilenames(TQxSite *ASite, QString &UnsetFileNamesFound, bool bExcludeHomepage);
// Gives every topic counted by GetUnsetFilenames its computed HTML file name in the current
// language. Marks nothing modified.
void SetUnsetFilenames(TQxSite *ASite, bool bExcludeHomepage);
