// Widgets: the look of one theme element (the styles of its selectors, its option section and
// its pictures) saved in a folder of the program's widgets folder and applied to any theme.

#include "theme/uqxTheme.h"

#include "SharedUni/sNKCodePages.h"
#include "SharedUni/sNKGR32Operations.h"
#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKUtilsIni.h"
#include "SharedUni/sNKUtilsTextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <stdexcept>

// Saves the look of one element as a folder and merges such a folder back into a theme. Export
// gathers the ini sections of the element's block of table rows, then writes css.ini, html.ini, a
// picture and config.ini, whose rootSelector tells import which block to replace. Import clears
// that block, merges the stored sections, copies the pictures and only then regenerates the style
// sheets and the preview. Both directions leave out the layout properties of the root selector, so
// the target theme keeps its own placement.
static const QString kCRLF = QStringLiteral("\r\n");

// Matches whole property names, so margin or padding-left still travel with a widget. Callers
// apply it to the root selector only; inner selectors keep their layout properties.
bool TQxTheme::SkipWidgetStyle(const QString &prop)
{
    static const QSet<QString> layout = {QStringLiteral("position"), QStringLiteral("text-align"),
                                         QStringLiteral("left"),     QStringLiteral("top"),
                                         QStringLiteral("right"),    QStringLiteral("bottom"),
                                         QStringLiteral("display"),  QStringLiteral("float"),
                                         QStringLiteral("width"),    QStringLiteral("height")};
    return layout.contains(prop);
}

// Element rows count from 1, so 0 is not a valid row and ElementCount is.
bool TQxTheme::CanImportExportWidget(int elmidx)
{
    return elmidx >= 1 && elmidx <= ElementCount;
}

// The rows styled with the element whose root selector is R: from the first row of that
// selector on while the rows' selectors begin with it; empty when no row has it.
static QList<int> ElementBlock(const QString &R)
{
    QList<int> rows;
    int row = 1;
    while (row <= TQxTheme::ElementCount &&
           TQxTheme::EncodeStyleSelector(TQxTheme::GetElementSelector(row)) != R)
        ++row;
    // Depends on the rows of one element standing together in the table: with #nav, #nav a,
    // #footer and R = #nav the block is the first two rows, and a later #nav row would not be
    // reached.
    for (; row <= TQxTheme::ElementCount; ++row) {
        const QString S = TQxTheme::EncodeStyleSelector(TQxTheme::GetElementSelector(row));
        if (!S.startsWith(R))
            break;
        rows.append(row);
    }
    return rows;
}

// A widget is a folder of the widgets folder: a plain name, never a path.
static QString WidgetFolder(const QString &widgetsDir, const QString &wg_name)
{
    // Separators and dot names could lead out of the widgets folder, where export deletes files.
    // An empty result makes both callers return false. The widgets folder path must end with a
    // slash, because the name is simply appended.
    if (wg_name.isEmpty() || wg_name == QLatin1String(".") || wg_name == QLatin1String("..") ||
        wg_name.contains(QLatin1Char('/')) || wg_name.contains(QLatin1Char('\\')))
        return {};
    return widgetsDir + wg_name + QLatin1Char('/');
}

static void CopyReplacing(const QString &source, const QString &target)
{
    if (target.isEmpty())
        return;
    QDir().mkpath(QFileInfo(target).path());
    // QFile::copy does not overwrite, so an existing target has to go first.
    QFile::remove(target);
    QFile::copy(source, target);
}

// Returns false when there is nothing to export or the arguments do not fit, but throws when the
// picture cannot be copied.
bool TQxTheme::ExportWidget(int elmidx, const QString &wg_name)
{
    if (!FCssIni || !FHtmlIni || !CanImportExportWidget(elmidx))
        return false;
    const QString folder = WidgetFolder(FThemesWgDir, wg_name);
    const QString R = EncodeStyleSelector(GetElementSelector(elmidx));
    const QList<int> block = ElementBlock(R);
    if (folder.isEmpty() || block.isEmpty())
        return false;

    // All text is collected before the folder is touched, so an element without styles and options
    // returns false and leaves an existing widget of that name as it was.
    QString styles;
    // Several rows may share a selector; its section must be written only once.
    QSet<QString> written;
    for (int row : block) {
        const QString S = EncodeStyleSelector(GetElementSelector(row));
        if (S.isEmpty() || written.contains(S))
            continue;
        written.insert(S);
        const QStringList keys = FCssIni->ReadSection(S);
        if (keys.isEmpty())
            continue;
        styles += QLatin1Char('[') + S + QLatin1Char(']') + kCRLF;
        for (const QString &key : keys) {
            if (S == R && SkipWidgetStyle(key))
                continue;
            styles += key + QLatin1Char('=') + FCssIni->ReadString(S, key, QString()) + kCRLF;
        }
    }
    const QString id = GetElementID(elmidx);
    QString options;
    // A grouping row has no option section.
    const QStringList optionLines = id.isEmpty() ? QStringList() : FHtmlIni->ReadSectionValues(id);
    for (const QString &line : optionLines)
        options += line + kCRLF;
    if (!options.isEmpty())
        options = QLatin1Char('[') + id + QLatin1Char(']') + kCRLF + options;
    if (styles.isEmpty() && options.isEmpty())
        return false;

    QDir dir(folder);
    // Files of an earlier export are removed so that no old picture or ini is imported later along
    // with the new ones. Subfolders are left in place.
    if (dir.exists()) {
        for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden))
            dir.remove(name);
    } else {
        QDir().mkpath(folder);
    }
    if (!options.isEmpty())
        WriteTextFileEnc(folder + QStringLiteral("html.ini"), options, TEncoding::ANSI);
    if (!styles.isEmpty()) {
        WriteTextFileEnc(folder + QStringLiteral("css.ini"), styles, TEncoding::ANSI);
        const qsizetype start = styles.indexOf(QLatin1String("url("));
        if (start >= 0) {
            const qsizetype end = styles.indexOf(QLatin1Char(')'), start);
            QString picture = styles.mid(start + 4, end < 0 ? -1 : end - start - 4).trimmed();
            if (picture.size() >= 2 &&
                (picture.startsWith(QLatin1Char('"')) || picture.startsWith(QLatin1Char('\''))))
                picture = picture.mid(1, picture.size() - 2);
            // Only the file name counts, since pictures are looked up directly in the theme's
            // working folder: url("images/a.png") is copied from a.png there.
            picture = QFileInfo(picture).fileName();
            const QString source = FThemeWkDir + picture;
            QFile::remove(folder + picture);
            if (picture.isEmpty() || !QFile::copy(source, folder + picture))
                throw std::runtime_error(
                    QStringLiteral("The picture \"%1\" of the widget could not be copied.")
                        .arg(source)
                        .toStdString());
        }
    }
    // Stored in encoded form, the same form ElementBlock compares with when the widget is
    // imported.
    IniWriteString(folder + QStringLiteral("config.ini"), QStringLiteral("General"),
                   QStringLiteral("rootSelector"), R);
    return true;
}

bool TQxTheme::ImportWidget(int elmidx, const QString &wg_name, int resizeImagesAt)
{
    if (!FCssIni || !FHtmlIni || !CanImportExportWidget(elmidx))
        return false;
    const QString folder = WidgetFolder(FThemesWgDir, wg_name);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return false;
    // The widget's own root selector decides which styles are replaced; the selector of elmidx
    // serves only when config.ini has none. The option section to clear is still chosen by elmidx.
    const QString R = IniReadString(folder + QStringLiteral("config.ini"),
                                    QStringLiteral("General"), QStringLiteral("rootSelector"),
                                    EncodeStyleSelector(GetElementSelector(elmidx)), 200);
    const QList<int> block = ElementBlock(R);
    if (block.isEmpty())
        return false;

    if (QFileInfo::exists(folder + QStringLiteral("css.ini"))) {
        for (int row : block) {
            const QString S = EncodeStyleSelector(GetElementSelector(row));
            if (S.isEmpty())
                continue;
            // The root section is emptied key by key so that its layout properties stay in the
            // theme, while the other sections of the block go completely. Without this clearing,
            // old properties the widget does not have would mix with its look.
            if (S == R) {
                for (const QString &key : FCssIni->ReadSection(S)) {
                    if (!SkipWidgetStyle(key))
                        FCssIni->DeleteKey(S, key);
                }
            } else {
                FCssIni->EraseSection(S);
            }
        }
        TMemIniFile widget(folder + QStringLiteral("css.ini"), TEncoding::ANSI);
        for (const QString &section : widget.ReadSections()) {
            for (const QString &key : widget.ReadSection(section)) {
                if (section == R && SkipWidgetStyle(key))
                    continue;
                FCssIni->WriteString(section, key, widget.ReadString(section, key, QString()));
            }
        }
    }
    if (QFileInfo::exists(folder + QStringLiteral("html.ini"))) {
        // The old options are erased first, so a setting missing from the widget does not survive
        // from the theme.
        if (!GetElementID(elmidx).isEmpty())
            FHtmlIni->EraseSection(GetElementID(elmidx));
        TMemIniFile widget(folder + QStringLiteral("html.ini"), TEncoding::ANSI);
        for (const QString &section : widget.ReadSections()) {
            for (const QString &key : widget.ReadSection(section))
                FHtmlIni->WriteString(section, key, widget.ReadString(section, key, QString()));
        }
    }

    const QString output = GetDirOutput();
    const QDir dir(folder);
    for (const QString &name : dir.entryList({QStringLiteral("*.png")}, QDir::Files)) {
        if (resizeImagesAt <= 0) {
            CopyReplacing(folder + name, FThemeWkDir + name);
        } else {
            const int size =
                name.endsWith(QLatin1String("@2x.png")) ? resizeImagesAt * 2 : resizeImagesAt;
            ResizePictureFile(folder + name, FThemeWkDir + name, size, size,
                              QStringLiteral("TLinearResampler"));
        }
        // Copied from the working folder and not from the widget, so the output gets the resized
        // picture.
        if (!output.isEmpty())
            CopyReplacing(FThemeWkDir + name, output + name);
    }
    // Vector pictures scale by themselves, so they are copied unchanged whatever size was asked
    // for.
    for (const QString &name : dir.entryList({QStringLiteral("*.svg")}, QDir::Files)) {
        CopyReplacing(folder + name, FThemeWkDir + name);
        if (!output.isEmpty())
            CopyReplacing(folder + name, output + name);
    }
    // Marking drops the style sheets, so they are generated after it.
    SetModified(true);
    GenerateCSS(true);
    RefreshPreview();
    return true;
}

bool TQxTheme::ImportWidget(const QString &elmUID, const QString &wg_name, int resizeImagesAt)
{
    const int elmidx = GetElementIdx(elmUID);
    // Rows start at 1, so an index of 0 or less is treated as an unknown element and nothing is
    // imported.
    return elmidx > 0 && ImportWidget(elmidx, wg_name, resizeImagesAt);
}
