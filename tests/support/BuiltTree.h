#pragma once

#include <QString>
#include <QStringList>

// Checks a built site tree with the tools a browser, a web server and a search engine stand for:
// every ".html" page through the markup checker, every ".js" file through node's parser, every
// ".php" file through "php -l", the sitemaps and feeds ("sitemap.xml", "images.xml",
// "rss*.xml") through "xmllint --noout". Returns one line per problem, "path: problem" with the
// path relative to folder; empty when all is well. A tool that cannot run is a problem too.
QStringList CheckBuiltTree(const QString &folder);

// The files of the tree, relative to folder and sorted, with hidden files; folders are not
// listed.
QStringList BuiltFiles(const QString &folder);
