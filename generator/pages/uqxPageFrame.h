#pragma once

#include <QString>

struct TQxPageRun;

// The page frame: the whole document of a page but its body, built from the theme's page
// skeleton, with the markers the merge fills ("<!--topic-->", "<!--PRELOAD-->",
// "<!--CSS-INCLUDES-->", "<!--JS-INCLUDES-->", "<!--JS-DOCCODE-->", "<!--JS-DOCREADY-->").
// aTitle and aDescription (may be empty) stand for the topic's meta title and description;
// aHeadExtra is head markup gathered for the page.
QString BuildBSFrame(TQxPageRun &run, const QString &aTitle, const QString &aDescription,
                     const QString &aHeadExtra);
// The theme's page skeleton with the page's frame options applied.
QString PrepareSkeleton(TQxPageRun &run);
// The value of a content attribute of the author, rating and description meta tags: with
// takeQuoted the text between the first two double quotes when there is one, otherwise the
// text with line breaks as blanks and double quotes as apostrophes.
QString CleanMetaValue(const QString &text, bool takeQuoted);
// Preload link tags for a file of the site (an address relative to the site root, maybe with a
// query) and, for a style sheet of the output folder, for the WOFF2 fonts it uses.
QString MakePreloadLinks(TQxPageRun &run, const QString &url);
