#pragma once

#include <QString>

// Writes the large generated site into the folder `root` (which must exist): the bench site
// document, with a media library of 2,000 pictures (each in two size variants) that paragraphs
// reference, as the collection of unreferenced files meets them. Returns the site file's path.
QString WriteBenchSiteFolder(const QString &root);
