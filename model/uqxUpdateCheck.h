#pragma once

// The check for a newer published version of the program, made once at start, and the version
// text it found, which the About panel offers for download for the rest of the run.

#include "SharedUni/sNKDateTime.h"

#include <QString>

// The version text of the maker's version file: the text up to its first blank or line break,
// trimmed; empty when that is no version of dot-separated numbers ("13.1.0.988"), so that an
// error page served in its place announces nothing.
QString ParseVersionText(const QString &body);

// Asks the maker's web site for the version it publishes ("/download/qx13-version.txt") when the
// Internet answers within 3 s; `timeoutMs` bounds the request. Empty when offline, on any failure
// and when the answer is no version.
QString FetchPublishedVersion(int timeoutMs = 10000);

// True when the published version is newer than the running one and the user's last "Remind me
// later" is more than three days old.
bool ShouldRemindUpdate(const QString &running, const QString &published, TDateTime lastRemindDate,
                        TDateTime now);

// [Updates] "LastRemindDate" of the settings file; 0 when never stored.
TDateTime LastRemindDate();
void StoreLastRemindDate(TDateTime when);

// The version the start's check found newer or older than the running one, for the whole run;
// empty when no check was made, when it failed or when it found the running version.
QString PublishedVersion();
void SetPublishedVersion(const QString &version);

// What the start's check decided: the published version is fetched and kept (cleared when it
// is the running version); true when the user is to be offered the update.
bool CheckForUpdate(const QString &running, int timeoutMs = 10000);
