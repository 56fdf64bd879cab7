#pragma once

#include "app/uqxThemeChooser.h"

#include <QString>
#include <QStringList>

struct THTTPAnswer;

// The lists of the theme gallery dialog, read from the gallery's list files, and the choice the
// dialog ends with.

// How long each list file may take, in milliseconds: the dialog must come up on a machine that is
// offline as well.
inline constexpr int kThemeListTimeoutMs = 10000;

// The entries of a list file: one a line, without their blanks, empty lines left out. The files
// come from the web: an answer of more lines than a list can sensibly offer is cut.
QStringList GalleryListLines(const QString &text);

// The languages of "db_langs.txt": each line that is a language code. An answer that never came
// (no connection, an error status) leaves the two languages every gallery has, "en" and "fr".
QStringList ThemeGalleryLanguages(const THTTPAnswer &answer);

// The categories of "db_cats.txt", after "All" (which the gallery understands as no filter); only
// "All" when the file could not be read.
QStringList ThemeGalleryCategories(const THTTPAnswer &answer);
inline const QString kAllThemeCategories = QStringLiteral("All");

// The choice of a closed dialog: its modal result, whether the blank theme was taken, and the
// template info of the theme shown (the OK button's).
TQxThemeChoice ThemeChoiceOf(int modalResult, bool useBlankTheme, const QString &templateInfo);
