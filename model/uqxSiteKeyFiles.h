#pragma once

// The files that hold the site's keys in its data folder: the shop's key pair and the site
// secret. They are written whole or not at all, and a file meant for its owner alone is never
// readable by anyone else, not even while it is being written.

#include <QByteArray>
#include <QString>

#include <sys/types.h>

// Writes bytes into fileName through a temporary file beside it, created with mode 0600, given
// mode once it is whole and synced, then renamed over fileName. Returns the empty text or the
// system's reason; on failure fileName is unchanged and no temporary file is left.
QString WriteSiteKeyFile(const QString &fileName, const QByteArray &bytes, mode_t mode);
