#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The page models of the new-topic page: their pictures in the "ui/topic/" and "ui/parag/"
// folders of the program's data, the small page that shows them as thumbnails, and the
// information files of the blog models. Nothing here shows a window.

// The picture prefixes of a topic kind in the text of "topic/index.txt": the first line whose
// text before the first "=" is the kind gives its text after that "=", split at every "-".
// Empty when no line names the kind.
QStringList ModelPrefixesOfKind(const QString &indexText, const QString &kind);

// The model name of a picture file name: the text between its first "-" and the next "."
// ("topic40-Blog.png" gives "Blog"); empty without a "-".
QString ModelNameOf(const QString &fileName);

// The caption shown under a model's thumbnail: its words (split at "&" and "_", quotes
// honoured) each translated, without a first "HTML5", trimmed and with an upper-case first
// character, joined by " & " or a blank. "Info_3" gives "Info 3".
QString ModelCaptionOf(const QString &fileName,
                       const std::function<QString(const QString &)> &translate);

// The colours of the model page, each "#rrggbb".
struct TQxModelPageColors
{
    QString Body;     // the page's background
    QString Frame;    // a thumbnail's frame before the script has run
    QString Normal;   // a thumbnail not chosen
    QString Selected; // the chosen thumbnail
};

struct TQxModelPage
{
    QString Html;
    // The picture file names the page lists, in page order; the only names its clicks report.
    QStringList Files;
};

// The thumbnail page of a topic kind, to be shown with "ui/topic/" as its base address: the
// topic models of the kind's prefixes, then for "page" the paragraph models of "ui/parag/".
// Clicking a thumbnail (and loading the page, for the first one) raises an alert whose text is
// the picture's file name. uiDir is the "ui/" folder of the program's data.
TQxModelPage MakeModelPage(const QString &kind, const QString &uiDir,
                           const TQxModelPageColors &colors,
                           const std::function<QString(const QString &)> &translate);

// A thumbnail page of the given pictures, in their order, with a little more room around each
// than the new-topic page's, to be shown with their folder as its base address. caption gives the
// text shown over a picture. Clicks (and the load, for the first picture) raise the same alerts as
// MakeModelPage's.
TQxModelPage MakeModelGalleryPage(const QStringList &files, const TQxModelPageColors &colors,
                                  const std::function<QString(const QString &)> &caption);

// What the information file of a blog model says in one user-interface language.
struct TQxBlogModelInfo
{
    bool Exists = false;
    // The name framed in bold italics and followed by two line breaks; empty when the file
    // names none for the language.
    QString NameMarkup;
    // The description in the markup of the HTML label, "{lang}" read as "-" + the language
    // ("" for English).
    QString Description;
    // What the blog holds, as one line of text.
    QString Content;
};

// Reads [info] "name-", "desc-" and "content-" + uiLang of a blog model's ".inf" file.
TQxBlogModelInfo ReadBlogModelInfo(const QString &infFile, const QString &uiLang);
