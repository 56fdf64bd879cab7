#pragma once

#include <QString>

class TQxGenerator;

// Writes the client-side search index of the language being generated into the output folder's
// "_scripts/search/search" + language suffix + ".js": the index data followed by the search
// script template. bLocalURL: the addresses are those of a local preview. TQxSite's operation of
// the same name forwards here.
void GenerateSearchEngineFiles(TQxGenerator &gen, bool bLocalURL);

// The searchable words of a plain text as the search script matches them: placeholders between
// "%" signs and punctuation gone, lower case without accents, each word longer than minWordLen
// once in order of first appearance, with the French stop words left out when french is set.
// The words stand between single blanks, with a blank before the first and after the last; a
// text without any such word gives a single blank.
QString SearchIndexKeywords(const QString &text, int minWordLen, bool french);
