#pragma once

#include "editor/topics/uqxPageModels.h"

#include <QList>
#include <QString>
#include <QStringList>

// The paragraph models that the add-paragraph dialog offers: the pictures "parag*.png" of the
// "ui/parag/" folder of the program's data, what their names are shown as, and which options page
// of a new object each of them opens. Nothing here shows a window.

// The display name of a model file: the words of its name after the first "-" (split at "&" and
// "_"), each translated, without a first "HTML5" and with an upper-case first letter, joined by
// " & " or a blank. "parag-Photo&Text_2.png" is "Photo & Text 2"; empty without a "-".
QString GetUIFrameName(const QString &sImgFile);

// True when the model's name holds the word, compared without case.
bool ModelNameHolds(const QString &wireFrame, const QString &word);

// One line of the model word table: the words any of which chooses the options page.
struct TQxParagModelWords
{
    QStringList Words;
    QString Page; // the object name of the options page; empty: no options shown
};

// The model word table, in the order its lines are tested.
const QList<TQxParagModelWords> &ParagModelWordTable();

// The options page of the first line of the table whose word the model's name holds; empty when
// the model has no options or no line matches.
QString ObjectOptionsPageOf(const QString &wireFrame);

// The names of the options pages, in the table's order, each once.
QStringList ObjectOptionPageNames();

// The words of the model names, as the catalogues know them, in English.
QStringList ParagModelWords();

// The model files of a folder: every "parag*.png" in it, by name.
QStringList ParagModelFiles(const QString &paragDir);

// The gallery page of the model files, to be shown with their folder as its base address: each
// picture with its display name over it; the first one is chosen when the page has loaded.
TQxModelPage MakeParagModelGallery(const QStringList &files, const TQxModelPageColors &colors);

// The hint over the address box of a video model: the translated invitation to paste the video's
// link followed by a link to the home page of the service (YouTube, or Vimeo), as HTML.
QString VideoLinkHint(bool vimeo);
