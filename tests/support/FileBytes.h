#pragma once

#include <QByteArray>
#include <QString>

// Writes exactly these bytes to a file, making its folder first (a test failure when that is not
// possible).
void WriteBytes(const QString &fileName, const QByteArray &bytes);

// The bytes of a file; "<missing>" when it cannot be read, so that a comparison shows it.
QByteArray ReadBytes(const QString &fileName);

#include <QStringList>

// Every file under a folder (hidden ones too), as its path relative to the folder, "=", and the
// digest of its bytes, sorted: what a test compares to show that nothing in the folder changed.
QStringList FileTree(const QString &dir);
