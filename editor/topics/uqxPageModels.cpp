/*
 * Builds the HTML pages on which a page model is picked by its picture, and reads what a blog
 * model's information file says. A page is one string made in order from PageStart, a Thumbnail
 * for each picture and PageEnd, and the loop that adds a thumbnail also adds its name to Files.
 * The picture's file name is the id of its div, the argument of selImg and the text of the alert,
 * so these must stay the same string. Each text is escaped for the place it lands in: script,
 * attribute, address or plain text.
 */
#include "editor/topics/uqxPageModels.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKUtilsOS.h"
#include "SharedUni/sNKUtilsTextFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include <stdexcept>

using namespace Qt::StringLiterals;

// With the kind "page", the line "page=40- 41-" gives "40" and "41": the blank is trimmed and the
// empty last piece dropped. The kind is compared exactly, so "page =40" does not match. The first
// matching line ends the search even when its list is empty.
QStringList ModelPrefixesOfKind(const QString &indexText, const QString &kind)
{
    const QStringList lines = indexText.split(QRegularExpression(u"\r\n|\r|\n"_s));
    for (const QString &line : lines) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0 || line.left(eq) != kind)
            continue;
        QStringList prefixes = line.mid(eq + 1).split(u'-');
        // A trailing blank or CR of a hand-edited file must not hide every picture.
        for (QString &prefix : prefixes)
            prefix = prefix.trimmed();
        prefixes.removeAll(QString());
        return prefixes;
    }
    return {};
}

QString ModelNameOf(const QString &fileName)
{
    const qsizetype dash = fileName.indexOf(u'-');
    if (dash < 0)
        return {};
    // The search starts behind the dash, so a dot before it does not end the name. In
    // "topic40-Blog.png" the dash is at 7 and the dot at 12, which leaves 12 - 7 - 1 = 4
    // characters. Without a dot, -1 takes the rest.
    const qsizetype dot = fileName.indexOf(u'.', dash + 1);
    return fileName.mid(dash + 1, dot < 0 ? -1 : dot - dash - 1);
}

QString ModelCaptionOf(const QString &fileName,
                       const std::function<QString(const QString &)> &translate)
{
    QString text = fileName;
    const qsizetype png = text.indexOf(u".png"_s);
    if (png >= 0)
        text.remove(png, 4);
    const qsizetype dash = text.indexOf(u'-');
    text = dash < 0 ? QString() : text.mid(dash + 1);

    QString caption;
    while (!text.isEmpty()) {
        // The separator is chosen anew for each word. "A_B&C_D" gives "A_B" first, because an
        // ampersand is still there, and then "C" and "D" from the rest. A word cut at an ampersand
        // thus reaches the translation with its underscores.
        const bool ampersand = text.contains(u'&');
        QString word = FetchToken(text, ampersand ? u'&' : u'_', u"\""_s);
        word = translate ? translate(word) : word;
        const qsizetype html5 = word.indexOf(u"HTML5"_s);
        if (html5 >= 0)
            word.remove(html5, 5);
        caption += UpperFirstChar(word.trimmed()) + (ampersand ? u" & "_s : u" "_s);
    }
    return caption.trimmed();
}

namespace {

// Prefixes come from a data file; only plain ones may become a file search pattern.
bool IsPlainPrefix(const QString &prefix)
{
    static const QRegularExpression plain(u"^[A-Za-z0-9_]+$"_s);
    return plain.match(prefix).hasMatch();
}

QStringList PicturesIn(const QString &folder, const QString &pattern)
{
    // Gives bare file names sorted by name, so the thumbnails keep a fixed order; a folder that
    // does not exist gives an empty list.
    return QDir(folder).entryList({pattern}, QDir::Files, QDir::Name);
}

// The click handler of a thumbnail: the name is a JS string literal, and the whole handler an
// attribute value.
QString SelectHandler(const QString &file)
{
    // The order matters: the browser undoes the attribute escaping first and then runs the script.
    // Escaped the other way round, the script would get entities in place of the name's own
    // characters.
    return HTMLEscapeAttr(u"javascript:selImg("_s + EncodeJSONString(file) + u')');
}

QString Thumbnail(const QString &file, const QString &source, const QString &caption)
{
    const QString click = SelectHandler(file);
    return u"<div id=\""_s + HTMLEscapeAttr(file) + u"\"><img src=\""_s + HTMLEscapeAttr(source) +
           u"\" onclick=\""_s + click + u"\"/><span onclick=\""_s + click + u"\">"_s +
           HTMLEscapeText(caption, QString()) + u"</span></div>"_s;
}

QString PictureAddress(const QString &file)
{
    // A "#", "?" or "%" in a file name would otherwise be read as part of the address syntax. A
    // "/" is encoded too, so a folder has to be put in front of the result, as MakeModelPage does.
    return QString::fromLatin1(QUrl::toPercentEncoding(file));
}

// The page up to its first thumbnail: the style, the choice script and the body; spacing is the
// room in pixels around the page's edges and around each picture.
QString PageStart(const TQxModelPageColors &colors, int spacing)
{
    const QString px = QString::number(spacing) + u"px"_s;
    // A spacing of 3 gives the margin "3px 3px 8px 3px". selImg sets the colour as an inline
    // style, which wins over the style sheet's Frame colour, and it resets each div before it
    // marks the chosen one, so one thumbnail at most is marked.
    return u"<!DOCTYPE html><html><head><style>body{margin:"_s + px + u' ' + px + u" 8px "_s + px +
           u";background:"_s + colors.Body + u";-webkit-user-select:none}"_s + u"div{padding:"_s +
           px + u";background:"_s + colors.Frame +
           u";float:left;border-radius:3px;text-align:center;position:relative;} "_s +
           u"img{cursor:pointer;display:block;}"_s +
           // The caption stands under its picture: over it, it would hide the drawn page's header.
           u"span{display:block;margin-top:2px;font-size:12px;font-family:sans-serif;"
           u"cursor:pointer;}"_s +
           u"</style><script>function selImg(divid){"
           u"var divs=document.getElementsByTagName(\"div\"),i=divs.length;"
           u"while(i--)divs[i].style.backgroundColor=\""_s +
           colors.Normal + u"\";document.getElementById(divid).style.backgroundColor=\""_s +
           colors.Selected + u"\";alert(divid);}</script></head>"_s +
           u"<body oncontextmenu=\"return false;\" onselectstart=\"return false;\" "
           u"ondragstart=\"return false;\" >"_s;
}

// The end of the page: its first model is chosen as soon as it has loaded.
QString PageEnd()
{
    // The script stands behind the last thumbnail because it looks for divs that have to exist
    // already. A page without pictures has none and raises no alert.
    return u"<script>var divs=document.getElementsByTagName(\"div\");"
           u"if(divs.length)selImg(divs[0].id);</script></body></html>"_s;
}

} // namespace

TQxModelPage MakeModelPage(const QString &kind, const QString &uiDir,
                           const TQxModelPageColors &colors,
                           const std::function<QString(const QString &)> &translate)
{
    TQxModelPage page;
    QString &html = page.Html;
    html = PageStart(colors, 3);

    const QString topicDir = uiDir + u"topic/"_s;
    const QString index = ReadTextFile(topicDir + u"index.txt"_s);
    for (const QString &prefix : ModelPrefixesOfKind(index, kind)) {
        // A prefix such as "*" would act as a wildcard and bring in the pictures of other kinds.
        // It is skipped alone; the other prefixes still count.
        if (!IsPlainPrefix(prefix))
            continue;
        for (const QString &file : PicturesIn(topicDir, u"topic"_s + prefix + u"-*.png"_s)) {
            html += Thumbnail(file, PictureAddress(file), ModelCaptionOf(file, translate));
            page.Files << file;
        }
    }
    if (kind == u"page"_s) {
        for (const QString &file : PicturesIn(uiDir + u"parag/"_s, u"*.png"_s)) {
            // The page's base address is the topic folder, so these pictures are reached through
            // its sibling. Files and the alerts still carry the bare name, without the folder.
            html += Thumbnail(file, u"../parag/"_s + PictureAddress(file),
                              ModelCaptionOf(file, translate));
            page.Files << file;
        }
    }
    html += PageEnd();
    return page;
}

TQxModelPage MakeModelGalleryPage(const QStringList &files, const TQxModelPageColors &colors,
                                  const std::function<QString(const QString &)> &caption)
{
    TQxModelPage page;
    page.Html = PageStart(colors, 4);
    for (const QString &file : files) {
        page.Html += Thumbnail(file, PictureAddress(file), caption ? caption(file) : QString());
        page.Files << file;
    }
    page.Html += PageEnd();
    return page;
}

TQxBlogModelInfo ReadBlogModelInfo(const QString &infFile, const QString &uiLang)
{
    TQxBlogModelInfo info;
    // Without the file the other fields stay empty, and Exists tells this from a file that has no
    // text for the language.
    if (!QFileInfo(infFile).isFile())
        return info;
    info.Exists = true;
    TMemIniFile ini(infFile);
    const QString name = ini.ReadString(u"info"_s, u"name-"_s + uiLang, QString());
    if (!name.isEmpty())
        info.NameMarkup = u"<b><i>"_s + HTMLEscapeText(name, QString()) + u"</i></b><br><br>"_s;
    const QString desc = ini.ReadString(u"info"_s, u"desc-"_s + uiLang, QString());
    try {
        info.Description = HTMLToLabelMarkup(desc);
    } catch (const std::runtime_error &) {
        // A description the label cannot show as markup is shown as its plain text.
        info.Description = HTMLEscapeText(HTMLToText(desc), QString());
    }
    // Replaced after the conversion, so that the plain-text fallback gets it too. With "fr",
    // "blog{lang}" becomes "blog-fr"; with "en" it becomes "blog".
    info.Description.replace(u"{lang}"_s, uiLang == u"en"_s ? QString() : u'-' + uiLang,
                             Qt::CaseInsensitive);
    info.Content = ini.ReadString(u"info"_s, u"content-"_s + uiLang, QString());
    return info;
}
