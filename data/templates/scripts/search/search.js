// The search script of the results page. It is written after the index data of each language
// (STR_* texts, the settings and namesArray, urlsArray, titlesArray, descArray), which it reads.
