/*
 * Replaces the theme of a site as a whole, or stores a copy of it, from two drop-down menus. A
 * click on a button opens its menu, and a click on a menu item reaches the same handler, which
 * picks the operation. The gallery, blank, imported and local themes all end in LoadChosenTheme,
 * which loads the folder, removes a temporary one, marks the theme modified and asks the host to
 * reload. Theme and site are fetched through FHost for each operation, and a missing one ends it
 * without a change.
 */
#include "editor/theme/fqxThemeFiles.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKSysInfo.h"
#include "SharedUni/sNKZipUnzip.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "app/uqxDataModule.h"
#include "app/uqxInputQuery.h"
#include "app/uqxThemeChooser.h"
#include "editor/theme/fqxDialogChangeTheme.h"
#include "editor/theme/uqxThemeFiles.h"
#include "locale/uqxTranslate.h"
#include "model/uqxSite.h"
#include "model/uqxTemplateGallery.h"
#include "model/uqxTopic.h"
#include "theme/uqxTheme.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QPoint>
#include <QToolButton>
#include <QWidget>

#include <optional>

namespace {

QString LastOpenDir()
{
    return ProgramServices().Settings().ReadString(QStringLiteral("DlgBrowseFile"),
                                                   QStringLiteral("LastOpenDir"), QString());
}

// Stands in when the host supplies no file question of its own. Cancelling and an empty selection
// both come back as an empty string, so callers test one thing only.
QString AskWithDialog(QWidget *owner, const QString &title, const QString &folder,
                      const QString &filter, bool save)
{
    QFileDialog dialog(owner, title, folder, filter);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // AnyFile accepts a name that does not exist yet, which an export needs; ExistingFile makes an
    // import point at a real file.
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (ExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace

// The menus are children of the owner, while the connections end with this object. Either button
// may be null: its menu and items are still built, and the items keep working.
TQxThemeFiles::TQxThemeFiles(QToolButton *loadButton, QToolButton *saveButton,
                             TQxThemeFilesHost host, QWidget *owner)
    : QObject(owner)
    , btnLoadWebTheme(loadButton)
    , btnSaveThemeAs(saveButton)
    , FHost(std::move(host))
    , FOwner(owner)
{
    popLoadTheme = new QMenu(owner);
    popLoadTheme->setObjectName(QStringLiteral("popLoadTheme"));
    mnuLoadWebTheme = popLoadTheme->addAction(_("Load a Web Theme"));
    mnuLoadWebTheme->setObjectName(QStringLiteral("mnuLoadWebTheme"));
    mnuLoadLocalTheme = popLoadTheme->addAction(_("Load a Local Theme"));
    mnuLoadLocalTheme->setObjectName(QStringLiteral("mnuLoadLocalTheme"));
    popLoadTheme->addSeparator();
    mnuImportTheme = popLoadTheme->addAction(_("Import"));
    mnuImportTheme->setObjectName(QStringLiteral("mnuImportTheme"));

    popSaveTheme = new QMenu(owner);
    popSaveTheme->setObjectName(QStringLiteral("popSaveTheme"));
    mnuSaveLocalTheme = popSaveTheme->addAction(_("Save as Local Theme"));
    mnuSaveLocalTheme->setObjectName(QStringLiteral("mnuSaveLocalTheme"));
    popSaveTheme->addSeparator();
    mnuExportTheme = popSaveTheme->addAction(_("Export"));
    mnuExportTheme->setObjectName(QStringLiteral("mnuExportTheme"));

    // Without the data module the items just stay without icons.
    if (TDataModule1 *icons = DataModule1()) {
        mnuLoadWebTheme->setIcon(icons->Icon(QStringLiteral("web")));
        mnuLoadLocalTheme->setIcon(icons->Icon(QStringLiteral("folder-open-outline")));
        mnuImportTheme->setIcon(icons->Icon(QStringLiteral("download")));
        mnuSaveLocalTheme->setIcon(icons->Icon(QStringLiteral("content-save")));
        mnuExportTheme->setIcon(icons->Icon(QStringLiteral("export")));
    }

    // Each item passes itself as the sender, because the handler tells the operations apart by
    // comparing pointers.
    for (QAction *item : {mnuLoadWebTheme, mnuLoadLocalTheme, mnuImportTheme})
        connect(item, &QAction::triggered, this, [this, item] { btnLoadWebThemeClick(item); });
    for (QAction *item : {mnuSaveLocalTheme, mnuExportTheme})
        connect(item, &QAction::triggered, this, [this, item] { btnSaveThemeAsClick(item); });
    if (btnLoadWebTheme) {
        btnLoadWebTheme->setToolTip(_("Load a Web Theme"));
        connect(btnLoadWebTheme, &QToolButton::clicked, this,
                [this] { btnLoadWebThemeClick(btnLoadWebTheme); });
    }
    if (btnSaveThemeAs) {
        btnSaveThemeAs->setToolTip(_("Save as Local Theme"));
        connect(btnSaveThemeAs, &QToolButton::clicked, this,
                [this] { btnSaveThemeAsClick(btnSaveThemeAs); });
    }
}

// Only the word between the fixed parts is translated, so the *.qxd pattern that the dialog reads
// is the same in every language.
QString TQxThemeFiles::FileFilter() const
{
    return QStringLiteral("Zanvo ") + _("Theme") + QStringLiteral(" (*.qxd)");
}

// The button must not be null. Its height is used as the y position: for a button 24 pixels high,
// the local point (0, 24) is turned into screen coordinates.
void TQxThemeFiles::ShowMenu(QMenu *menu, QToolButton *below)
{
    // Just below the button.
    const QPoint at = below->mapToGlobal(QPoint(0, below->height()));
    if (FHost.Popup)
        FHost.Popup(menu, at);
    else
        menu->popup(at);
}

void TQxThemeFiles::btnLoadWebThemeClick(QObject *Sender)
{
    // The null test matters when there is no load button: a null sender would equal the null
    // member, and ShowMenu would then use a null button. As it is, a null sender goes on to the
    // gallery.
    if (Sender && Sender == btnLoadWebTheme) {
        ShowMenu(popLoadTheme, btnLoadWebTheme);
        return;
    }
    if (Sender == mnuImportTheme)
        ImportThemeFile();
    else if (Sender == mnuLoadLocalTheme)
        LoadLocalTheme();
    else
        LoadGalleryTheme();
}

void TQxThemeFiles::btnSaveThemeAsClick(QObject *Sender)
{
    // Same null test as in btnLoadWebThemeClick; here a null sender ends in SaveLocalTheme.
    if (Sender && Sender == btnSaveThemeAs) {
        ShowMenu(popSaveTheme, btnSaveThemeAs);
        return;
    }
    if (Sender == mnuExportTheme)
        ExportTheme();
    else
        SaveLocalTheme();
}

void TQxThemeFiles::LoadGalleryTheme()
{
    TQxSite *site = FHost.Site ? FHost.Site() : nullptr;
    // LoadChosenTheme checks both again, but testing here spares the user a choice that could not
    // be loaded.
    if (!site || !FHost.Theme || !FHost.Theme())
        return;
    const TQxThemeChooser &chooser = ThemeChooser();
    // A chooser that has been set takes precedence over the built-in ChooseTheme.
    const TQxThemeChoice choice = chooser ? chooser(FOwner, false) : ChooseTheme(FOwner, false);
    if (!choice.Chosen)
        return;
    if (choice.Blank) {
        const QString archive =
            ProgramServices().TemplatesDir() + QStringLiteral("themes/defaultV13.wga");
        const QString folder = site->FDirData + QStringLiteral("_temp/blanktheme/");
        // Files left from an earlier run would otherwise mix with the ones unpacked now.
        QDir(folder).removeRecursively();
        const QString error =
            UnzipFiles(archive, folder, {}, {}, QStringLiteral("Data/_frame/*.*"), {},
                       MediaArchiveMaxUnpackedSize(archive, THEME_ARCHIVE_ALLOWANCE));
        // A failed unpack removes whatever it left and stops before the current theme is touched.
        if (!error.isEmpty()) {
            QDir(folder).removeRecursively();
            return;
        }
        // The theme lies two levels down, but the outer folder is given as the temporary one, so
        // that Data goes away with it.
        LoadChosenTheme(folder + QStringLiteral("Data/_frame/"), folder);
        return;
    }
    // The version check tells the user itself when the theme needs a newer program.
    if (!TQxSite::CheckTemplateVer(choice.TemplateInfo))
        return;
    // The info comes from a web page: only a checked name becomes the theme's source.
    const std::optional<TQxTemplateInfo> info = ReadTemplateInfo(choice.TemplateInfo);
    if (!info || info->Name.isEmpty())
        return;
    // The "http:" prefix marks a gallery name instead of a folder: a theme named abc is loaded as
    // "http:abc". There is no temporary folder to delete.
    LoadChosenTheme(QStringLiteral("http:") + info->Name, QString());
}

void TQxThemeFiles::ImportThemeFile()
{
    TQxTheme *theme = FHost.Theme ? FHost.Theme() : nullptr;
    // The archive is unpacked below the local themes folder, so without that folder there is
    // nowhere to put it.
    if (!theme || theme->GetLocalThemesDir().isEmpty())
        return;
    const QString title = _("Browse for a file");
    const QString chosen = FHost.AskOpenFile
                               ? FHost.AskOpenFile(title, LastOpenDir(), FileFilter())
                               : AskWithDialog(FOwner, title, LastOpenDir(), FileFilter(), false);
    // The path may come from the host's own question, so its existence is checked here and not
    // left to the dialog's file mode.
    if (chosen.isEmpty() || !QFileInfo(chosen).isFile())
        return;
    // The themes folder is joined without a separator, so it has to end with a slash.
    // LoadLocalTheme leaves this working folder out of its list for the same reason: it sits among
    // the real themes.
    const QString folder = theme->GetLocalThemesDir() + kThemeZipTempFolder + u'/';
    switch (UnpackThemeFile(chosen, folder)) {
    case TQxThemeUnpack::Failed:
        return;
    case TQxThemeUnpack::NotATheme:
        // Loading it would leave the site with a theme of no styles or no layout.
        qxMessageDlg(_("This file is not a Zanvo theme."), mtWarning, TQxMsgDlgButtons::OK);
        return;
    case TQxThemeUnpack::Unpacked:
        // The folder is both source and temporary folder, which works because LoadChosenTheme
        // deletes it only after loading.
        LoadChosenTheme(folder, folder);
        return;
    }
}

void TQxThemeFiles::LoadLocalTheme()
{
    TQxTheme *theme = FHost.Theme ? FHost.Theme() : nullptr;
    if (!theme || theme->GetLocalThemesDir().isEmpty())
        return;
    const QString root = theme->GetLocalThemesDir();
    const QDir dir(root);
    QStringList themes;
    if (dir.exists())
        for (const QString &name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
            if (name != kThemeZipTempFolder)
                themes << name;
    if (themes.isEmpty()) {
        qxMessageDlg(_("No local theme"), mtInformation, TQxMsgDlgButtons::OK);
        return;
    }
    const QString title = _("Select a Local Theme to open");
    // The names are sorted, so with Blue and Autumn present the dialog starts at Autumn.
    const QString start = dir.filePath(themes.constFirst());
    QString picked;
    if (FHost.AskFolder) {
        picked = FHost.AskFolder(title, root, start);
    } else {
        QFileDialog dialog(FOwner, title, start);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        if (ExecModal(dialog) == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            picked = dialog.selectedFiles().constFirst();
    }
    // Only a theme of the site's own: the root itself, a folder below a theme or one elsewhere
    // loads nothing.
    if (picked.isEmpty() || !IsLocalThemeFolder(root, picked))
        return;
    // absolutePath gives no trailing slash, so exactly one is added. The second argument must stay
    // empty: naming the picked folder there would delete the user's saved theme.
    LoadChosenTheme(QDir(picked).absolutePath() + u'/', QString());
}

// Takes charge of the temporary folder on each way out, so callers need not clean up after calling
// it.
bool TQxThemeFiles::LoadChosenTheme(const QString &themeDir, const QString &temporaryFolder)
{
    TQxTheme *theme = FHost.Theme ? FHost.Theme() : nullptr;
    TQxSite *site = FHost.Site ? FHost.Site() : nullptr;
    if (!theme || !site) {
        if (!temporaryFolder.isEmpty())
            QDir(temporaryFolder).removeRecursively();
        return false;
    }
    // A home page that hid the frame would hide the new theme too.
    if (TQxTopic *home = site->GetHomePage();
        home && home->GetType() == QStringLiteral("page") && home->NoFrame()) {
        home->SetNoFrame(false);
        home->SetNoNavStruct(false);
    }
    // The load has to come before the removal below, since an imported or blank theme is read from
    // that very folder.
    const bool loaded = theme->Load(themeDir);
    if (!temporaryFolder.isEmpty())
        QDir(temporaryFolder).removeRecursively();
    if (!loaded)
        return false;
    // Reached only after a successful load, and set before Reload, so the refreshed pages already
    // meet a modified theme.
    theme->SetModified(true);
    if (FHost.Reload)
        FHost.Reload();
    return true;
}

// Asks until a name is accepted or the user gives up; a refused name and a No to overwriting both
// start the question again.
void TQxThemeFiles::SaveLocalTheme()
{
    TQxTheme *theme = FHost.Theme ? FHost.Theme() : nullptr;
    if (!theme || theme->GetLocalThemesDir().isEmpty())
        return;
    const QString root = theme->GetLocalThemesDir();
    for (;;) {
        // Trimming makes a name of blanks count as empty, which ends the loop just as cancelling
        // does.
        const QString name = qxInputBox(_("Save as"), _("Theme name"), QString()).trimmed();
        if (name.isEmpty())
            return;
        if (const QString error = LocalThemeNameError(name); !error.isEmpty()) {
            qxMessageDlg(error, mtWarning, TQxMsgDlgButtons::OK);
            continue;
        }
        const QString folder = root + name;
        // A plain file of that name counts as existing too, not only a folder.
        if (QFileInfo::exists(folder)) {
            QString question = _("\"%s\" already exists.\n\nDo you want to overwrite it ?");
            question.replace(QStringLiteral("%s"), name);
            const int answer = qxMessageDlg(_("Theme name") + u' ' + question, mtWarning,
                                            TQxMsgDlgButtons::YesNoCancel);
            // No goes back to choose another name; Cancel, or closing the question, leaves without
            // saving; only Yes falls through to the save.
            if (answer == mrNo)
                continue;
            if (answer != mrYes)
                return;
        }
        // mkpath also succeeds when the folder is already there, so new and overwritten themes
        // take the same way.
        QDir().mkpath(folder);
        theme->Save(folder + u'/');
        return;
    }
}

void TQxThemeFiles::ExportTheme()
{
    TQxTheme *theme = FHost.Theme ? FHost.Theme() : nullptr;
    if (!theme || theme->GetLocalThemesDir().isEmpty())
        return;
    const QString title = _("Export") + QStringLiteral(" (") + _("Theme") + u')';
    const QString chosen = FHost.AskSaveFile
                               ? FHost.AskSaveFile(title, LastOpenDir(), FileFilter())
                               : AskWithDialog(FOwner, title, LastOpenDir(), FileFilter(), true);
    if (chosen.isEmpty())
        return;
    // The chosen path goes through ThemeExportFileName before it is used. The outcome is an error
    // text, and an empty one means success, which is not announced.
    const QString error = ExportThemeFile(*theme, ThemeExportFileName(chosen), ProgramFileVersion());
    if (!error.isEmpty())
        qxMessageDlg(_("Error") + QStringLiteral(": ") + error, mtWarning, TQxMsgDlgButtons::OK);
}
