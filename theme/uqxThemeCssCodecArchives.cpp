// The font archives: the checks of a pasted @font-face style sheet, the archive names and the
// two folders that hold archives (the user's and the program's).
#include "theme/uqxThemeCssCodec.h"

#include "SharedUni/sNKCSSValues.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsFiles.h"
#include "SharedUni/sNKUtilsNames.h"
#include "SharedUni/sNKUtilsOS.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/sNKUtilsTextFile.h"
#include "SharedUni/sNKZipUnzip.h"
#include "locale/uqxTranslate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <filesystem>
#include <system_error>

using namespace Qt::StringLiterals;

// Every comment from "/*" to "*/", markers included; an unclosed one runs to the end.
static QString WithoutComments(QString css)
{
    qsizetype start = 0;
    while ((start = css.indexOf(u"/*"_s, start)) >= 0) {
        const qsizetype end = css.indexOf(u"*/"_s, start + 2);
        css.remove(start, end < 0 ? css.size() - start : end + 2 - start);
    }
    return css;
}

// The value of a declaration in a block of the lower-case sheet: up to its ";" or the block's end.
static QString DeclarationValue(const QString &block, const QString &name)
{
    // Only the first occurrence counts. For the block "src:x;font-family:'lato';" and the name
    // "font-family:" the result is "'lato'", quotes included; without a ";" the length -1 takes
    // the rest of the block.
    const qsizetype at = block.indexOf(name);
    if (at < 0)
        return {};
    const qsizetype from = at + name.size();
    const qsizetype end = block.indexOf(u';', from);
    return block.mid(from, end < 0 ? -1 : end - from);
}

// The checks run from coarse to fine and the first failure returns: blank text, no @font-face, no
// filled block, no family. Only the first @font-face rule is examined; later ones pass unchecked.
TQxFontCSSCheck CheckFontCSS(const QString &css)
{
    TQxFontCSSCheck result;
    QString text = WithoutComments(css);
    // Windows line ends go first, since "\r\n\r\n" would otherwise not be seen as a doubled break.
    text.replace(u"\r\n"_s, u"\n"_s);
    text.replace(u"\n\n"_s, u"\n"_s);
    if (text.startsWith(u'\n'))
        text.remove(0, 1);
    // Set before the first check, so that the dialog gets its text back on a failure too.
    result.Css = text;

    QString flat = text;
    flat.remove(u'\n').remove(u'\r').remove(u'\t');
    if (flat.trimmed().isEmpty()) {
        // Without the word "Windows" the English text has two blanks in a row, which become one:
        // "The clipboard is empty. ". The blank at the end also keeps Status from being empty,
        // which would mean a usable sheet.
        QString empty = _("The Windows clipboard is empty.");
        empty.remove(u"Windows"_s).replace(u"  "_s, u" "_s);
        result.Status = empty.trimmed() + u' ';
        return result;
    }
    const QString invalid = _("CSS font code is invalid or incomplete");
    // The search runs on a lower-case copy so that "@Font-Face" is found as well. The family is
    // read from that copy, which is why "Open Sans" is reported as "Open sans".
    const QString lower = text.toLower();
    const qsizetype face = lower.indexOf(u"@font-face"_s);
    if (face < 0) {
        result.Status = invalid;
        return result;
    }
    const qsizetype open = lower.indexOf(u'{', face);
    // A missing "{" or "}" leaves the block empty and so gives the same message as an empty rule.
    const qsizetype close = open < 0 ? -1 : lower.indexOf(u'}', open + 1);
    const QString block = close < 0 ? QString() : lower.mid(open + 1, close - open - 1);
    if (block.trimmed().isEmpty()) {
        result.Status = invalid;
        return result;
    }
    QString family = DeclarationValue(block, u"font-family:"_s);
    // Second try for a blank before the colon: "font-family : 'lato'" yields " : 'lato'", and the
    // colon and quotes are then taken out.
    if (family.trimmed().isEmpty())
        family = DeclarationValue(block, u"font-family"_s).remove(u':');
    family.remove(u'\'').remove(u'"');
    family = family.trimmed();
    if (family.isEmpty()) {
        result.Status = _("CSS font-family name is missing");
        return result;
    }
    result.Family = UpperFirstChar(family);
    return result;
}

QString NormalizeFontCSS(const QString &css, const QString &prefix)
{
    QString text = WithoutComments(css);
    text.remove(u'\t').remove(u'\r').remove(u'\n');
    text.replace(u": "_s, u":"_s);
    // One replacement only halves a run of blanks (four become two), hence the loop.
    while (text.contains(u"  "_s))
        text.replace(u"  "_s, u" "_s);
    for (int pass = 0; pass < 2; ++pass) {
        text.replace(u" {"_s, u"{"_s);
        text.replace(u"{ "_s, u"{"_s);
        text.replace(u", "_s, u","_s);
        text.replace(u"; "_s, u";"_s);
    }

    // Only references in single quotes: the others are left as written.
    const QString open = u"url('"_s, close = u"')"_s;
    qsizetype at = 0;
    // With the prefix "fonts/", "url('../a/x.woff')" becomes "url('fonts/x.woff')"; a reference
    // without "/" keeps its whole name behind the prefix.
    while ((at = text.indexOf(open, at)) >= 0) {
        const qsizetype from = at + open.size();
        const qsizetype end = text.indexOf(close, from);
        if (end < 0)
            break;
        const QString old = text.mid(from, end - from);
        const QString renamed = prefix + old.mid(old.lastIndexOf(u'/') + 1);
        // This rewrites every equal reference in the text at once, and the later ones are visited
        // again. That changes nothing more as long as a non-empty prefix ends with "/".
        text.replace(open + old + close, open + renamed + close);
        // Stepping over the new reference is what ends the loop, since the rewritten text still
        // matches `open`.
        at += open.size() + renamed.size() + close.size();
    }
    return text;
}

QString WebFontFileName(const QString &family)
{
    // Dots become separators: no name is left with a "..", and none has an extension of its own.
    return MakeWebSafeName(family, QString(), false, true, true);
}

QString SetFontFaceFamily(const QString &css, const QString &family)
{
    static const QRegularExpression face(u"@font-face\\s*\\{[^}]*\\}"_s,
                                         QRegularExpression::CaseInsensitiveOption);
    // Quoted parts are matched whole, so a ";" or "}" inside quotes does not end the value;
    // outside them the match stops before either.
    static const QRegularExpression declaration(
        u"font-family\\s*:(?:'[^']*'|\"[^\"]*\"|[^;}'\"])*"_s,
        QRegularExpression::CaseInsensitiveOption);
    const QString written = u"font-family:"_s + CSSString(family, u'\'');
    QString result;
    qsizetype last = 0;
    QRegularExpressionMatchIterator rules = face.globalMatch(css);
    while (rules.hasNext()) {
        const QRegularExpressionMatch rule = rules.next();
        // Text between the rules is copied unchanged, so a "font-family" in an ordinary rule keeps
        // its value. A @font-face rule without the declaration gets none added.
        result += css.mid(last, rule.capturedStart() - last);
        QString block = rule.captured();
        block.replace(declaration, written);
        result += block;
        last = rule.capturedEnd();
    }
    return result + css.mid(last);
}

QString UserWebFontsFolder()
{
    // Joined without a separator: the services' folder has to end with "/", here and for the
    // program's folder.
    return ProgramServices().UserTemplatesDir() + u"fonts/"_s;
}

QString ProgramWebFontsFolder()
{
    return ProgramServices().TemplatesDir() + u"fonts/"_s;
}

QString WebFontArchiveFile(const QString &zipName)
{
    if (!IsSinglePathComponent(zipName))
        return {};
    for (const QString &folder : {UserWebFontsFolder(), ProgramWebFontsFolder()}) {
        // A directory of that name does not count, and the search then goes on to the program's
        // folder.
        if (QFileInfo(folder + zipName).isFile())
            return folder + zipName;
    }
    return {};
}

QStringList WebFontArchiveNames()
{
    QStringList names;
    QSet<QString> seen;
    for (const QString &folder : {UserWebFontsFolder(), ProgramWebFontsFolder()}) {
        for (const QString &name : QDir(folder).entryList({u"*.zip"_s}, QDir::Files)) {
            // Names are compared with regard to case, unlike in the sort below: "Lato.zip" and
            // "lato.zip" both stay in the list.
            if (!seen.contains(name)) {
                seen.insert(name);
                names << name;
            }
        }
    }
    names.sort(Qt::CaseInsensitive);
    return names;
}

static QString FolderError(const QString &folder)
{
    return _("Failed to create font directory") + u" ( "_s + folder + u" )"_s;
}

QString StoreWebFontArchive(const QString &name, const QString &css, const QString &userZip)
{
    // The name becomes a folder and two file names below, so it is checked before anything is
    // created on disk.
    if (name.isEmpty() || !IsSinglePathComponent(name + u".zip"_s))
        return _("CSS font-family name is missing");
    const QString fonts = UserWebFontsFolder();
    if (!QDir().mkpath(fonts))
        return FolderError(fonts);
    // Beside the fonts folder, so that the finished archive moves in by a rename.
    QTemporaryDir work(ProgramServices().UserTemplatesDir() + u"_fontwork-XXXXXX"_s);
    // The working folder is deleted when `work` goes out of scope, so each return from here on
    // also clears away the half-made files.
    if (!work.isValid())
        return FolderError(work.path());
    const QString folder = work.path() + u'/' + name + u'/';
    if (!QDir().mkpath(folder))
        return FolderError(folder);
    QString error = UnzipFiles(userZip, folder, {}, {}, u"*.*"_s, {},
                               MediaArchiveMaxUnpackedSize(userZip, WEB_FONT_ARCHIVE_ALLOWANCE));
    if (!error.isEmpty())
        return error;
    // Written after the user's files, so that a style sheet of the same name in the user's ZIP
    // does not replace the one whose references were made to fit.
    if (!WriteTextFile(folder + name + u".css"_s, css))
        return FolderError(folder);
    // Made next to the packed folder, not in it, so the archive cannot end up among its own
    // contents.
    const QString made = work.path() + u'/' + name + u".zip"_s;
    error = ZipFolder(made, folder, u"*.*"_s, {}, {}, {}, QString(), QString());
    if (!error.isEmpty())
        return error;
    std::error_code failure;
    // The rename replaces an existing archive of that name in one step. With the error code passed
    // in, a failure is reported through it and not thrown, and the former archive stays.
    std::filesystem::rename(QFile::encodeName(made).toStdString(),
                            QFile::encodeName(fonts + name + u".zip"_s).toStdString(), failure);
    if (failure)
        return _("The font could not be stored (%s).")
            .replace(u"%s"_s, QString::fromLocal8Bit(failure.message()));
    return {};
}
