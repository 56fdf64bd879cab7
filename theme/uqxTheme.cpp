/*
 * Manages the theme of a site as a folder of files that is edited in a working copy. Open mirrors
 * the saved folder into "_work/" below it and reads css.ini and html.ini into memory; edits then
 * live in those two objects and in the working pictures. Save writes both files out and swaps the
 * working files into the saved folder, while Close drops the working copy. Whenever the working
 * files are exchanged, the ini files are read again, CheckTheme updates their content, and
 * GenerateTheme refreshes the site's output folder, in that order. An empty FThemeDirData marks
 * the theme as closed.
 */
#include "theme/uqxTheme.h"

#include "SharedUni/sNKGR32Files.h"
#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKLog.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsFiles.h"
#include "SharedUni/sNKUtilsHttp.h"
#include "SharedUni/sNKUtilsIni.h"
#include "SharedUni/sNKUtilsNames.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/sNKUtilsTextFile.h"
#include "SharedUni/sNKZipUnzip.h"
#include "locale/sNKLocale.h"
#include "locale/uqxTranslate.h"
#include "theme/uqxDesignPreview.h"
#include "theme/uqxThemeCssCodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QUrl>

#include <stdexcept>
#include <utility>

// Called by AddImage for a picture that is to get a given size. While it is unset, such a picture
// is not added and AddImage returns an empty name.
TThemeImageEditor ThemeImageEditorHook;

// Joins and splits the ini lines in CheckTheme, which also counts on its length of two characters.
static const QString CRLF = QStringLiteral("\r\n");

// Each line names an area and, after the equals sign, its parts from first to last. Following the
// first entries down gives site, page, pagehead, toolbar1, toolbar1_l and finally logo, which has
// no line of its own. Plain character pointers need no construction at program start.
static const char *const kDefaultLayout[] = {
    "[Layout]",
    "site=page",
    "page=pagehead|pagecontent|pagefoot",
    "pagehead=toolbar1|toolbar2",
    "toolbar1=toolbar1_l|toolbar1_r",
    "toolbar1_l=logo",
    "toolbar1_r=sharebox",
    "toolbar2=toolbar2_l|toolbar2_r",
    "toolbar2_l=menu|langselect",
    "toolbar2_r=button-cart|button-login|searchbox",
    "pagecontent=slider|topic",
    "pagefoot=toolbar3|footerfat|footersmall",
    "toolbar3=toolbar3_l|toolbar3_r",
};

QString TQxTheme::DefaultLayoutText()
{
    // Asked for by the initialisers of other files too: nothing here may wait for this file's.
    QString text;
    // The line end is spelled out because CRLF is a QString that may not be constructed yet when
    // another file's initialiser calls this.
    for (const char *line : kDefaultLayout)
        text += QLatin1String(line) + QLatin1String("\r\n");
    return text;
}

static const char *const kShareNetworks[] = {"facebook", "rss",       "google",
                                             "mail",     "linkedin",  "pinterest",
                                             "twitter",  "instagram", "youtube"};

// GenerateTheme uses the same masks to clear the output folder and to fill it, so a kind of
// picture added here is handled on both sides.
static const char *const kPictureMasks[] = {"*.svg", "*.jpeg", "*.jpg", "*.png", "*.gif", "*.webp"};

static QString WithSlash(const QString &folder)
{
    // An empty name stays empty: Save takes it to mean "no other target", and a lone slash would
    // name the root folder.
    return folder.isEmpty() || folder.endsWith(QLatin1Char('/')) ? folder
                                                                 : folder + QLatin1Char('/');
}

static QStringList FolderFileNames(const QString &folder)
{
    // Subfolders are left out, which matters because "_work/" lies inside the saved theme folder.
    // Hidden and system files are included, so replacing a folder's files does not leave them
    // behind.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

static bool DeleteFolderFiles(const QString &folder)
{
    // The removal stands before the "&&", so one file that cannot be deleted does not stop the
    // others from being tried. The folder name must end with a slash.
    bool ok = true;
    for (const QString &name : FolderFileNames(folder))
        ok = QFile::remove(folder + name) && ok;
    return ok;
}

// The text of a file with every byte kept (line breaks included); empty when it cannot be read.
static QString FileText(const QString &fileName, TEncoding encoding)
{
    if (!QFileInfo(fileName).isFile())
        return {};
    try {
        return DecodeText(ReadFileBytes(fileName), encoding);
    } catch (const std::runtime_error &) {
        // A read error gives the same result as a missing file, so callers need to handle only the
        // empty text.
        return {};
    }
}

static void EnsureFolder(const QString &folder)
{
    if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir())
        ProgramServices().ShowCriticalSecurityError(folder);
}

// Themes saved before the login button existed get it beside the cart button, so that the
// layout keeps offering every element of the element table.
static QString AddLoginButton(QString text)
{
    // The whole text is searched, not just the layout section, so a theme that mentions the button
    // in another place is left alone too.
    if (text.contains(QLatin1String("button-login")))
        return text;
    const QString marker = QStringLiteral("[Layout]");
    const qsizetype layout = text.indexOf(marker);
    if (layout < 0)
        return text;
    const qsizetype bodyStart = layout + marker.size();
    // The section body ends at the next "[" or, when there is none, at the end of the text; mid()
    // takes the length -1 as "all the rest".
    const qsizetype bodyEnd = text.indexOf(QLatin1Char('['), bodyStart);
    const QString body = text.mid(bodyStart, bodyEnd < 0 ? -1 : bodyEnd - bodyStart);
    const QString cart = QStringLiteral("button-cart");
    const QString both = QStringLiteral("button-cart|button-login");
    if (!body.isEmpty()) {
        // Only the first cart button of the section is extended:
        // "toolbar2_r=button-cart|searchbox" becomes
        // "toolbar2_r=button-cart|button-login|searchbox". A layout without a cart button stays as
        // it is.
        QString newBody = body;
        const qsizetype at = newBody.indexOf(cart);
        if (at >= 0)
            newBody.replace(at, cart.size(), both);
        text.replace(text.indexOf(body), body.size(), newBody);
        return text;
    }
    // Reached only when the section body is empty, that is when the header is followed at once by
    // another "[" or by the end of the text.
    const qsizetype at = text.indexOf(cart, layout);
    if (at >= 0)
        text.replace(at, cart.size(), both);
    return text + CRLF;
}

TQxTheme::TQxTheme(TThemeModifiedEvent OnThemeModified)
    : FOnThemeModified(std::move(OnThemeModified))
{
    // No theme is open after construction; Open sets the paths of the site's theme. The widgets
    // folder does not depend on a site and is prepared once.
    FThemesWgDir = ProgramServices().TemplatesDir() + QStringLiteral("widgets/");
    QDir().mkpath(FThemesWgDir);
}

TQxTheme::~TQxTheme()
{
    // An exception that leaves a destructor ends the program, so the error is only reported. The
    // silent Close asks nothing, so changes that are to be kept must be saved before the object
    // goes.
    try {
        Close(true);
    } catch (const std::exception &error) {
        qWarning("The theme could not be closed: %s", error.what());
    }
}

void TQxTheme::OpenIniFiles()
{
    // Both objects are replaced, so a pointer or reference into the old ones is invalid
    // afterwards. The files of the working folder must be in place before this runs.
    FCssIni = std::make_unique<TMemIniFile>(FThemeWkDir + QStringLiteral("css.ini"));
    FHtmlIni =
        std::make_unique<TMemIniFile>(FThemeWkDir + QStringLiteral("html.ini"), TEncoding::UTF8);
}

void TQxTheme::Open(TQxThemeOwner *AParentSite)
{
    // Opening the theme of the same site again keeps the working copy and its unsaved edits. The
    // site must not be null, as its data folder is read below.
    if (AParentSite == FParentSite && !FThemeDirData.isEmpty())
        return;
    // A theme of another site is closed without a question. A caller that wants the user to decide
    // calls Close(false) first.
    Close(true);
    FParentSite = AParentSite;
    FThemeDirData = AParentSite->ThemeSiteDataDir() + QStringLiteral("_frame/");
    EnsureFolder(FThemeDirData);
    FThemeWkDir = FThemeDirData + QStringLiteral("_work/");
    FWorkRemade.Clear();
    FWorkRemade.Add(FThemeWkDir);
    EnsureFolder(FThemeWkDir);

    const QString savedHtml = FThemeDirData + QStringLiteral("html.ini");
    const QString layoutText = FileText(savedHtml, TEncoding::UTF8);
    if (!layoutText.contains(QLatin1String("button-login"))) {
        // The saved file is updated before the folder is mirrored below, so the working copy
        // receives the added button as well. The three leading bytes are the UTF-8 byte order
        // mark.
        if (!WriteFileAtomically(savedHtml, QByteArrayLiteral("\xEF\xBB\xBF") +
                                                AddLoginButton(layoutText).toUtf8()))
            qWarning("The layout of the theme could not be updated.");
    }

    // A working copy that a program ended abruptly left is brought back to the saved theme:
    // only what differs is copied again.
    if (!MirrorFolderFiles(FThemeDirData, FThemeWkDir))
        LogEvent(QStringLiteral("The theme could not be copied into its working copy."));
    const QString workHtml = FThemeWkDir + QStringLiteral("html.ini");
    // The default layout is pure ASCII, so its Latin-1 bytes are valid UTF-8 too, which is how
    // OpenIniFiles reads html.ini.
    if (!QFileInfo(workHtml).isFile())
        WriteFileAtomically(workHtml, DefaultLayoutText().toLatin1());
    OpenIniFiles();
    CheckTheme();
    GenerateTheme(QStringLiteral("design"));
    // Comes last so that the steps of opening do not count as an edit by the user.
    SetModified(false);
}

bool TQxTheme::Close(bool bSilent)
{
    // With no theme open, or with its folder gone, there is nothing to ask or save, and the caller
    // may go on.
    if (FThemeDirData.isEmpty() || !QFileInfo(FThemeDirData).isDir())
        return true;
    if (FModified && !bSilent) {
        const int answer = ProgramServices().ShowMessageEx(
            0, _("The theme has been modified. Do you want to save it?"), 4, QString());
        // Answer 6 saves and 7 goes on without saving. Any other answer returns false, leaves the
        // theme open, and tells the caller to stop what it was about to do.
        if (answer == 6)
            Save();
        else if (answer != 7)
            return false;
    }
    // FParentSite and FThemeWkDir keep their values, so this empty path alone marks the closed
    // state. Open tests it together with the site for that reason.
    FThemeDirData.clear();
    FCssIni.reset();
    FHtmlIni.reset();
    DeleteFolder(FThemeWkDir);
    FWorkRemade.Clear();
    return true;
}

void TQxTheme::Revert()
{
    // Remembered here because the member is cleared before the theme is opened again.
    TQxThemeOwner *site = FParentSite;
    Close(true);
    // Close returns early when the theme folder is gone and then leaves FThemeDirData set. Without
    // this reset, Open would take the theme for open already and do nothing.
    FParentSite = nullptr;
    if (site)
        Open(site);
    // The page shown was loaded with the discarded edits, so it has to be loaded again.
    if (FWP)
        FWP->Reload();
}

// The folder part of the gallery address, always over https: a theme is program content that
// must not be altered on its way. The "$NOP$" by which the link says "no language folder" is no
// part of the address.
static QString GalleryBase()
{
    QString base =
        IniReadString(ProgramServices().MakerFileName(QStringLiteral("quorel13.ini")),
                      QStringLiteral("General"), QStringLiteral("SitesTemplates"), QString());
    base = ReplaceFirst(base, QStringLiteral("$NOP$"), QString(), Qt::CaseInsensitive);
    // Cuts the file name off and keeps the last slash. Without any slash, lastIndexOf gives -1,
    // left(0) gives an empty text, and Load refuses that as a base.
    base = base.left(base.lastIndexOf(QLatin1Char('/')) + 1);
    if (base.startsWith(QLatin1String("http://"), Qt::CaseInsensitive))
        base = QStringLiteral("https://") + base.mid(7);
    return base;
}

bool TQxTheme::Load(const QString &AThemeDir)
{
    // A gallery theme arrives as "http:" followed by its bare name. "http:Blue" gives the name
    // "Blue" and the archive "Blue/Blue.thm" below the gallery folder. Anything else is taken as a
    // local folder. A theme must be open, since the files go into the working folder.
    if (AThemeDir.startsWith(QLatin1String("http:"))) {
        const QString name = AThemeDir.mid(5);
        const QString base = GalleryBase();
        const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(name));
        const QString archiveUrl =
            base + encoded + QLatin1Char('/') + encoded + QStringLiteral(".thm");
        // The name comes from the gallery page: it names one theme, never another path.
        if (!IsSinglePathComponent(name) || !base.startsWith(QLatin1String("https://"))) {
            LogEvent(QStringLiteral("Error when downloading theme (%1)").arg(archiveUrl));
            return false;
        }
        const QString tempDir = ProgramServices().TempDir();
        QDir().mkpath(tempDir);
        const QString archive = MakeTempFileName(tempDir, QStringLiteral("_nk"));
        if (archive.isEmpty() || !HTTPDownloadToFile(archiveUrl, archive, 30000)) {
            // The temporary file may exist even though the download failed, so it is removed here
            // as well.
            if (!archive.isEmpty())
                QFile::remove(archive);
            LogEvent(QStringLiteral("Error when downloading theme (%1)").arg(archiveUrl));
            return false;
        }
        TNKWaitCursor waitCursor;
        // The archive is unpacked beside the working copy first, so a damaged one leaves the
        // theme being edited as it was.
        QTemporaryDir staging(FThemeDirData + QStringLiteral("_load-XXXXXX"));
        // An empty result of UnzipFiles counts as success. The size limit is worked out from the
        // archive, so unpacking cannot grow without bound.
        const bool unpacked =
            staging.isValid() &&
            UnzipFiles(archive, staging.path(), {}, {}, QStringLiteral("*.*"), {},
                       MediaArchiveMaxUnpackedSize(archive, THEME_ARCHIVE_ALLOWANCE))
                .isEmpty();
        // Removed before the outcome is tested, so the archive goes whether or not it could be
        // unpacked.
        QFile::remove(archive);
        // The tests run from left to right and stop at the first failure, so the working files are
        // deleted only after the archive has been unpacked completely.
        if (!unpacked || !DeleteFolderFiles(FThemeWkDir) ||
            !CopyFolderFiles(WithSlash(staging.path()), FThemeWkDir))
            return false;
    } else {
        // An empty argument means the site's own saved theme. Without a site the folder stays
        // empty too, and the test below turns it down.
        const QString folder =
            WithSlash(AThemeDir.isEmpty() && FParentSite
                          ? FParentSite->ThemeSiteDataDir() + QStringLiteral("_frame")
                          : AThemeDir);
        // A theme that is not there must not cost the edits of the working copy.
        if (!QFileInfo(folder).isDir())
            return false;
        DeleteFolderFiles(FThemeWkDir);
        CopyFolderFiles(folder, FThemeWkDir);
    }
    // Must precede the generation below: it also removes the working style.css, which at this
    // point is the sheet that came with the loaded theme.
    SetModified(true);
    OpenIniFiles();
    CheckTheme();
    GenerateTheme(QStringLiteral("design"));
    return true;
}

bool TQxTheme::Save(const QString &dstDir)
{
    // Without the ini objects no theme is loaded, so there is nothing that could fail to be saved.
    if (!FCssIni || !FHtmlIni)
        return true;
    GenerateCSS(false);
    // Unused pictures go before the files are copied, so they reach neither the saved theme nor a
    // copy elsewhere.
    GarbageCollect();
    // The settings live in memory until now. They have to be in the working folder before it is
    // copied, or the copy would carry the old ones.
    if (!FCssIni->UpdateFile() || !FHtmlIni->UpdateFile())
        return false;

    const QString target = WithSlash(dstDir);
    if (!target.isEmpty() && target != FThemeDirData) {
        // Files already in the target are deleted first, so the copy is not mixed with those of an
        // earlier theme. Subfolders of the target stay.
        if (QFileInfo(target).isDir())
            DeleteFolderFiles(target);
        else if (!QDir().mkpath(target))
            return false;
        if (!CopyFolderFiles(FThemeWkDir, target))
            return false;
        // A copy elsewhere is no save of the site's theme: its changes still wait for the site's
        // save, which would skip them if they counted as saved.
        return true;
    }
    if (!QFileInfo(FThemeDirData).isDir())
        return false;
    // The ini files and the clean-up have been brought up to date in the working folder; with no
    // change pending, the saved theme is left alone.
    if (!FModified)
        return true;
    if (!SaveIntoDataFolder())
        return false;
    // Has to stand before the sheets are copied, because SetModified deletes style.css in the
    // output folder and would take the new one away. It deletes the working style.css too, so the
    // copies below are taken from the saved folder.
    SetModified(false);
    const QString output = GetDirOutput();
    if (!output.isEmpty()) {
        QDir().mkpath(output);
        const auto copySheet = [&](const QString &name) {
            // QFile::copy does not overwrite, so an older sheet must go first. A failed copy is
            // only logged: the theme itself has been saved by then.
            QFile::remove(output + name);
            if (!QFile::copy(FThemeDirData + name, output + name))
                LogEvent(QStringLiteral("The style sheet \"%1\" could not be copied to \"%2\".")
                             .arg(FThemeDirData + name, output));
        };
        copySheet(QStringLiteral("style.css"));
        // FParentSite cannot be null here, since GetDirOutput returns an empty path without a
        // site.
        if (FParentSite->ThemeIsRTLUsed())
            copySheet(QStringLiteral("style-rtl.css"));
    }
    return true;
}

// The saved theme is replaced as a whole or not at all: the new files are written beside it
// first, the old ones are put aside, and a failure puts them back.
bool TQxTheme::SaveIntoDataFolder()
{
    // Both temporary folders lie beside the theme folder, normally on the same volume, where a
    // rename moves a file without copying its content.
    const QString parent =
        WithSlash(QFileInfo(FThemeDirData + QStringLiteral("..")).absoluteFilePath());
    // QTemporaryDir deletes its folder when it goes out of scope. That disposes of the old files
    // after a success, and it means that putBack has to run before any return that follows a
    // failure.
    QTemporaryDir fresh(parent + QStringLiteral("_frame-new-XXXXXX"));
    QTemporaryDir previous(parent + QStringLiteral("_frame-old-XXXXXX"));
    if (!fresh.isValid() || !previous.isValid())
        return false;
    const QString freshDir = WithSlash(fresh.path());
    const QString previousDir = WithSlash(previous.path());
    // All copying is done before the first saved file is touched, so a full disk is noticed while
    // the old theme is still complete.
    if (!CopyFolderFiles(FThemeWkDir, freshDir))
        return false;

    const QStringList oldNames = FolderFileNames(FThemeDirData);
    QStringList setAside;
    // Returns only the files that were really moved away, because a name enters setAside after its
    // rename has succeeded.
    const auto putBack = [&] {
        for (const QString &name : std::as_const(setAside))
            QFile::rename(previousDir + name, FThemeDirData + name);
    };
    for (const QString &name : oldNames) {
        if (!QFile::rename(FThemeDirData + name, previousDir + name)) {
            putBack();
            return false;
        }
        setAside.append(name);
    }
    QStringList movedIn;
    for (const QString &name : FolderFileNames(freshDir)) {
        if (!QFile::rename(freshDir + name, FThemeDirData + name)) {
            // The new files are removed before the old ones return: QFile::rename does not
            // overwrite, so a new style.css would keep the old style.css from coming back.
            for (const QString &moved : std::as_const(movedIn))
                QFile::remove(FThemeDirData + moved);
            putBack();
            return false;
        }
        movedIn.append(name);
    }
    return true;
}

void TQxTheme::GenerateTheme(const QString &mode)
{
    if (LogLevel() > 0)
        LogEvent(QStringLiteral("GenerateTheme"));
    const QString output = GetDirOutput();
    // A site without an output folder gets no pictures and no generated style sheet.
    if (output.isEmpty())
        return;
    const TRemadeFolders remade({output});
    QDir().mkpath(output);
    // Pictures left from the previous state of the theme would otherwise stay in the output. Files
    // that match none of the masks are not touched.
    for (const QString &name : FolderFileNames(output)) {
        for (const char *mask : kPictureMasks) {
            if (MatchesMask(name, QLatin1String(mask))) {
                QFile::remove(output + name);
                break;
            }
        }
    }
    // Publishing takes the pictures of the saved theme, so those of unsaved edits stay out. Every
    // other mode, such as "design", shows the working copy.
    const QString source = mode == QLatin1String("publish") ? FThemeDirData : FThemeWkDir;
    for (const char *mask : kPictureMasks)
        CopyFindFiles(source, QLatin1String(mask), output, true);
    GenerateCSS(true);
}

void TQxTheme::SetModified(bool AModified)
{
    // The sheets are removed on every call, even when the flag keeps its value, because a further
    // edit of a theme already modified makes them outdated as well.
    if (!FThemeWkDir.isEmpty())
        QFile::remove(FThemeWkDir + QStringLiteral("style.css"));
    const QString output = GetDirOutput();
    if (!output.isEmpty())
        QFile::remove(output + QStringLiteral("style.css"));
    // The site is told only on the change from unmodified to modified, not again for each later
    // edit, and not when the flag is cleared.
    if (AModified == FModified)
        return;
    FModified = AModified;
    if (AModified && FParentSite)
        FParentSite->ThemeMarkSiteModified();
}

void TQxTheme::BindView(TQxDesignPreview *AWebPreview)
{
    // Only the pointer is kept. Revert calls through it, so the view must be unbound with a null
    // pointer before it is destroyed.
    FWP = AWebPreview;
}

QString TQxTheme::GetDirOutput() const
{
    // An empty result means that there is nowhere to write, and callers test for it. The folder
    // name is appended directly, so OutputDir has to end with a slash.
    if (!FParentSite || FParentSite->OutputDir().isEmpty())
        return {};
    return FParentSite->OutputDir() + QStringLiteral("_frame/");
}

QString TQxTheme::GetLocalThemesDir() const
{
    if (!FParentSite)
        return {};
    // Lies beside the "_frame/" folder of the theme in the site's data folder; empty as long as no
    // site is set.
    return FParentSite->ThemeSiteDataDir() + QStringLiteral("_themes/");
}

void TQxTheme::AddLangFlag(const QString &sLangCode)
{
    // The code names files: one read from a site document must not lead out of the folders.
    const QString output = GetDirOutput();
    if (output.isEmpty() || !IsValidLanguageCode(sLangCode))
        return;
    const QString source = ProgramServices().TemplatesDir() + QStringLiteral("images/flags/") +
                           sLangCode + QStringLiteral(".svg");
    // A language without a flag picture is passed over quietly, while a picture that exists but
    // cannot be copied raises an error.
    if (!QFileInfo(source).isFile())
        return;
    const QString target = output + sLangCode + QStringLiteral(".svg");
    if (!CopyFiles(source, target))
        throw std::runtime_error(
            QStringLiteral("The flag picture \"%1\" could not be copied to \"%2\".")
                .arg(source, target)
                .toStdString());
}

void TQxTheme::DeleteLangFlag(const QString &sLangCode)
{
    const QString output = GetDirOutput();
    if (output.isEmpty() || !IsValidLanguageCode(sLangCode))
        return;
    DeleteFileSafe(output + sLangCode + QStringLiteral(".png"));
    DeleteFileSafe(output + sLangCode + QStringLiteral(".webp"));
}

static void CopyOrThrow(const QString &source, const QString &target)
{
    // QFile::copy refuses an existing target. As the target is deleted first, source and target
    // must never be the same file.
    QFile::remove(target);
    if (!QFile::copy(source, target))
        throw std::runtime_error(QStringLiteral("The picture \"%1\" could not be copied to \"%2\".")
                                     .arg(source, target)
                                     .toStdString());
}

QString TQxTheme::AddImage(const QString &filename, int cx, int cy)
{
    const QString webSafe = MakeWebSafeName(QFileInfo(filename).fileName(), QString());
    const qsizetype dot = webSafe.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot < 0 ? webSafe : webSafe.left(dot);
    const QString extension = dot < 0 ? QString() : webSafe.mid(dot);
    QString name = webSafe;
    // Numbering starts at 2: with photo.jpg in the working folder the new file becomes
    // photo-2.jpg, and photo-3.jpg if that is taken too. A name without a dot gets the number at
    // its end.
    for (int n = 2; QFileInfo::exists(FThemeWkDir + name); ++n)
        name = stem + QLatin1Char('-') + QString::number(n) + extension;

    const QString output = GetDirOutput();
    if (!output.isEmpty())
        QDir().mkpath(output);
    // A negative width or height means "take the picture as it is"; otherwise the editor hook
    // writes the resized picture into the working folder.
    if (cx < 0 || cy < 0) {
        CopyOrThrow(filename, FThemeWkDir + name);
        if (!output.isEmpty())
            CopyOrThrow(filename, output + name);
    } else {
        // The empty name tells the caller that no picture was added. Nothing has been copied to
        // the output folder by then.
        if (!ThemeImageEditorHook || !ThemeImageEditorHook(filename, FThemeWkDir + name, cx, cy))
            return {};
        // Copied from the working folder, not from the original, so the output shows the edited
        // picture.
        if (!output.isEmpty())
            CopyOrThrow(FThemeWkDir + name, output + name);
    }
    if (FParentSite && FParentSite->SiteUseWebP()) {
        CreateWebPCopy(FThemeWkDir + name);
        if (!output.isEmpty())
            CreateWebPCopy(output + name);
    }
    return name;
}

static QString IniText(TMemIniFile &ini)
{
    return ini.GetStrings().join(CRLF) + CRLF;
}

void TQxTheme::GarbageCollect()
{
    // The search below reads the settings in memory, so a picture chosen since the last save
    // counts as used.
    if (!FCssIni || !FHtmlIni)
        return;
    const QString css = IniText(*FCssIni);
    const QString all = css + IniText(*FHtmlIni);
    QSet<QString> builtIn{QStringLiteral("thumb.jpg")};
    for (const char *network : kShareNetworks) {
        const QString base = QStringLiteral("qx-share-") + QLatin1String(network);
        builtIn << base + QStringLiteral(".png") << base + QStringLiteral("@2x.png")
                << base + QStringLiteral(".svg");
    }
    const bool webP = FParentSite && FParentSite->SiteUseWebP();
    const QString output = GetDirOutput();
    for (const QString &name : FolderFileNames(FThemeWkDir)) {
        if (builtIn.contains(name))
            continue;
        const QString extension = QFileInfo(name).suffix().toLower();
        static const QSet<QString> pictures{QStringLiteral("jpeg"), QStringLiteral("jpg"),
                                            QStringLiteral("gif"), QStringLiteral("png"),
                                            QStringLiteral("svg")};
        // A WebP file is not judged by its own name: it goes when the site no longer uses WebP, or
        // together with the picture it belongs to. Other kinds of files, such as the ini files,
        // stay.
        if (!pictures.contains(extension)) {
            if (extension == QLatin1String("webp") && !webP)
                QFile::remove(FThemeWkDir + name);
            continue;
        }
        // A picture is in use if css.ini has it as url(bg.png) or if either ini file has a value
        // that begins with it, as in "logo=bg.png". The second test does not look at what follows
        // the name, so in doubt a file is kept.
        if (css.contains(QStringLiteral("url(") + name + QLatin1Char(')')) ||
            all.contains(QLatin1Char('=') + name))
            continue;
        // completeBaseName cuts off the last extension only: photo.v2.png gives photo.v2.webp.
        const QString twin = QFileInfo(name).completeBaseName() + QStringLiteral(".webp");
        QFile::remove(FThemeWkDir + name);
        QFile::remove(FThemeWkDir + twin);
        if (!output.isEmpty()) {
            QFile::remove(output + name);
            QFile::remove(output + twin);
        }
    }
}

// The "WEBFONTS" values of the theme, in section order.
static QStringList WebFontValues(TMemIniFile &css)
{
    QStringList values;
    const QString section = QStringLiteral("WEBFONTS");
    for (const QString &key : css.ReadSection(section))
        values.append(css.ReadString(section, key, QString()));
    return values;
}

static bool IsFontArchive(const QString &value)
{
    // Tells the two kinds of web font values apart: archives are unpacked by GetCustomWebFontCSS,
    // and all other values are families that GetWebFontLinks requests from the font service.
    return value.right(4) == QLatin1String(".zip");
}

QString TQxTheme::GetWebFontLinks(const QString &script_subset)
{
    if (!FCssIni)
        return {};
    QString families;
    for (QString value : WebFontValues(*FCssIni)) {
        if (value.isEmpty() || IsFontArchive(value))
            continue;
        // %7C is the encoded "|" that separates families in the query. It is added only once there
        // is a family before it, so skipped values leave no empty entry.
        if (!families.isEmpty())
            families += QStringLiteral("%7C");
        // Done before the encoding, which leaves "+" alone: "Open Sans:400,700" becomes
        // "Open+Sans:400,700".
        value.replace(QLatin1Char(' '), QLatin1Char('+'));
        // A family is text of the theme file: encoded, it stays one value of the query.
        families += QString::fromLatin1(QUrl::toPercentEncoding(value, "+:,;@"));
    }
    if (families.isEmpty())
        return {};
    const QString display = FParentSite && FParentSite->ThemeUseDisplaySwap()
                                ? QStringLiteral("&display=swap")
                                : QString();
    // Always over https, whatever the site's own scheme: a page served over https and the
    // design view (which loads only https style sheets) refuse a sheet that comes over http, and
    // the font service answers https everywhere.
    const QString href = QStringLiteral("https://fonts.googleapis.com/css?family=") + families +
                         script_subset + display;
    // Escaped once, as a whole, because the "&" between the query values has to be written as an
    // entity inside an attribute. The subset text is appended as given, so it must bring its own
    // "&".
    return QStringLiteral("<link href=\"") + HTMLEscapeAttr(href) +
           QStringLiteral("\" rel=\"stylesheet\">");
}

QString TQxTheme::GetCustomWebFontCSS(bool bUnzipData)
{
    if (!FParentSite || !FCssIni)
        return {};
    const QString fonts = FParentSite->ThemeSiteDir() + QStringLiteral("Design/_fonts/");
    if (bUnzipData) {
        // Emptied first, so the fonts of an archive that the theme no longer lists disappear from
        // the style sheets.
        if (QFileInfo(fonts).isDir())
            EmptyFolder(fonts);
        for (const QString &value : WebFontValues(*FCssIni)) {
            // Archive names come from the theme file: only plain names of the font stores, the
            // user's own fonts before the program's.
            if (!IsFontArchive(value))
                continue;
            const QString archive = WebFontArchiveFile(value);
            // The style sheets ask on every generation: a site without custom fonts keeps no
            // empty fonts folder.
            if (!archive.isEmpty() && QDir().mkpath(fonts))
                UnzipFiles(archive, fonts, {}, {}, QStringLiteral("*.*"), {},
                           MediaArchiveMaxUnpackedSize(archive, WEB_FONT_ARCHIVE_ALLOWANCE));
        }
    }
    QString result;
    // Read in name order, so the same files give the same text each time. A folder that does not
    // exist yields no names and so an empty result. Without unpacking, the files of an earlier
    // call are used.
    for (const QString &name :
         QDir(fonts).entryList({QStringLiteral("*.css")}, QDir::Files, QDir::Name))
        result += FileText(fonts + name, TEncoding::Auto);
    return result;
}

void TQxTheme::DeleteUnusedCustomWebFonts()
{
    if (!FParentSite || !FCssIni)
        return;
    // This is the site's store of font archives, not the "Design/_fonts/" folder into which they
    // are unpacked.
    const QString folder = FParentSite->ThemeSiteDataDir() + QStringLiteral("_fonts/");
    const QStringList archives =
        QDir(folder).entryList({QStringLiteral("*.zip")}, QDir::Files, QDir::Name);
    if (archives.isEmpty())
        return;
    QSet<QString> used;
    // Taken from the settings in memory, so an archive that only an unsaved edit uses is kept. The
    // names are compared exactly.
    for (const QString &value : WebFontValues(*FCssIni)) {
        if (IsFontArchive(value))
            used.insert(value);
    }
    for (const QString &name : archives) {
        if (!used.contains(name))
            FParentSite->GCDiscardFile(folder + name);
    }
}

// Section headers renamed since older versions, each old one with its successor.
static const std::pair<const char *, const char *> kRenamedSections[] = {
    {"[#top-content h1]", "[h1, .h1-spacer]"},
    {"[h1]", "[h1, .h1-spacer]"},
    {"[.qx-para a]", "[.qx-para a:not(.btn)]"},
    {"[.qxps-panel a]", "[.qxps-panel a:not(.btn)]"},
    {"[#mainmenu .dropdown-menu > li > a:hover]",
     "[#mainmenu .dropdown-menu > li > a:hover, #mainmenu .dropdown-submenu  > a:hover, "
     "#mainmenu .dropdown-submenu > a:focus, #mainmenu .dropdown-submenu:hover > a, #mainmenu "
     ".dropdown-submenu:focus> a]"},
    {"[#mainmenu > li > a:hover]",
     "[#mainmenu > li > a:hover, #mainmenu .dropdown-toggle:hover, #mainmenu "
     "li.dropdown.open>.dropdown-toggle]"},
    {"[.thumbnail > a > img]", "[.thumbnail a > img]"},
    {"[.thumbnail > a > img:hover]", "[.thumbnail a > img:hover]"},
    {"[.gallery-idx a > img]", "[.gallery-idx a img]"},
    {"[.gallery-idx a > img:hover]", "[.gallery-idx a img:hover]"},
    {"[.thumbnail a > img]", "[.thumbnail a > img, .thumbnail a > picture > img]"},
    {"[.thumbnail a > img:hover]",
     "[.thumbnail a > img:hover, .thumbnail a > picture > img:hover]"},
    {"[.thumbnail a >img:hover]", "[.thumbnail a > img:hover, .thumbnail a > picture > img:hover]"},
    {"[#main-carousel .carousel-inner, #main-carousel .carousel-inner > .item > img]",
     "[#main-carousel .carousel-inner, #main-carousel .carousel-inner > .item > a > img, "
     "#main-carousel .carousel-inner > .item > a > picture > img, #main-carousel .carousel-inner "
     "> .item > img, #main-carousel .carousel-inner > .item > picture > img]"},
    {"[#main-carousel .carousel-inner, #main-carousel .carousel-inner > .item > img, "
     "#main-carousel .carousel-inner > .item > picture > img]",
     "[#main-carousel .carousel-inner, #main-carousel .carousel-inner > .item > a > img, "
     "#main-carousel .carousel-inner > .item > a > picture > img, #main-carousel .carousel-inner "
     "> .item > img, #main-carousel .carousel-inner > .item > picture > img]"},
};

static bool IsHeaderLine(const QString &line)
{
    return line.startsWith(QLatin1Char('['));
}

void TQxTheme::CheckTheme()
{
    if (!FCssIni || !FHtmlIni)
        return;
    // Works on a copy of the lines. Dropped lines are only blanked during the loop, so the indexes
    // stay valid, and they are removed together at the end.
    QStringList lines = FCssIni->GetStrings();
    const QString langHeader = QStringLiteral("[#langselect > a]");
    // A single language menu section needs no merging and stays where it is.
    const bool mergeLanguageMenus = lines.join(CRLF).count(langHeader) > 1;
    QString gathered;
    bool anyGathered = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = lines[i];
        // The keys of all these sections are gathered into one. With color=red in the first and
        // color=blue in the second, the merged section has color=blue.
        if (mergeLanguageMenus && line == langHeader) {
            lines[i].clear();
            for (qsizetype j = i + 1; j < lines.size(); ++j) {
                const QString key = lines[j];
                if (key.trimmed().isEmpty() || IsHeaderLine(key))
                    break;
                lines[j].clear();
                // Moves the outer loop past the lines taken here, so they are not looked at a
                // second time.
                i = j;
                const qsizetype equals = key.indexOf(QLatin1Char('='));
                if (equals < 0)
                    continue;
                anyGathered = true;
                const QString k = key.left(equals + 1);
                const qsizetype at = gathered.indexOf(k);
                if (at >= 0) {
                    const qsizetype end = gathered.indexOf(CRLF, at);
                    gathered.replace(at, end < 0 ? gathered.size() - at : end + 2 - at, key + CRLF);
                } else {
                    gathered += key + CRLF;
                }
            }
            continue;
        }
        // The whole section goes: its header and each line up to the next header or the end of the
        // file.
        if (line.endsWith(QLatin1String("first-letter]"))) {
            lines[i].clear();
            while (i + 1 < lines.size() && !IsHeaderLine(lines[i + 1]))
                lines[++i].clear();
            continue;
        }
        bool renamed = false;
        for (const auto &[from, to] : kRenamedSections) {
            // The whole line must match, so "[h1]" is renamed while "[h1, .h1-spacer]" is left as
            // it is when the theme is checked again.
            if (line == QLatin1String(from)) {
                lines[i] = QLatin1String(to);
                renamed = true;
                break;
            }
        }
        const QString oldRadial = QStringLiteral("radial-gradient(center,ellipse cover,");
        // "radial-gradient(center,ellipse cover,red,blue)" becomes "radial-gradient(red,blue)".
        // Only the first occurrence in a line is changed.
        if (!renamed && line.contains(oldRadial))
            lines[i].replace(line.indexOf(oldRadial), oldRadial.size(),
                             QStringLiteral("radial-gradient("));
    }
    // The merged section goes to the top of the file, in place of the blanked ones.
    if (anyGathered)
        lines = (langHeader + CRLF + gathered + CRLF + lines.join(CRLF)).split(CRLF);
    lines.removeIf([](const QString &line) { return line.trimmed().isEmpty(); });
    // Changes the settings in memory only; they reach the working file when Save calls UpdateFile.
    FCssIni->SetStrings(lines);

    const QString slider = QStringLiteral("slider");
    const QString slide0 = FHtmlIni->ReadString(slider, QStringLiteral("slide0"), QString());
    const QString slide1 = FHtmlIni->ReadString(slider, QStringLiteral("slide1"), QString());
    // The old slide0 moves to slide1 only if that place is free, so a slide already there is not
    // overwritten. The key slide0 is deleted in either case, which makes a second run harmless.
    if (slide0.contains(QLatin1String("@/@")) &&
        (slide1.trimmed().isEmpty() || slide1 == QLatin1String("@*@")))
        FHtmlIni->WriteString(slider, QStringLiteral("slide1"), slide0);
    FHtmlIni->DeleteKey(slider, QStringLiteral("slide0"));
}
