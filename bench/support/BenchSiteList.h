#pragma once

#include <QString>

// Writes `count` ordinary sites of the current version into the folder `root` (which must
// exist), as the site lists meet them: folders "site0" ... each with its document (a title,
// a version, a modification date and 200 KB of topics to skip). With pictures, each site also
// has the preview picture that the lists show.
void WriteBenchSiteList(const QString &root, int count = 100, bool withPictures = false);
