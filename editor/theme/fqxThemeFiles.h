#pragma once

// The theme files of the theme editor: the drop-down menus of its "Open" and "Save as" buttons,
// which replace the site's theme as a whole (from the theme gallery, the blank theme, a theme
// file or a local theme) or keep a copy of it (a local theme of the site, or a theme file).

#include <QObject>
#include <QString>

#include <functional>

class QAction;
class QMenu;
class QPoint;
class QToolButton;
class QWidget;
class TQxSite;
class TQxTheme;

// What the theme files reach of the topics step.
struct TQxThemeFilesHost
{
    std::function<TQxTheme *()> Theme;
    std::function<TQxSite *()> Site;
    // After a theme was loaded: the element tree, the quick panels and the design page again.
    std::function<void()> Reload;
    // Shows a drop-down menu at a global position; empty pops it up without waiting.
    std::function<void(QMenu *menu, const QPoint &at)> Popup;
    // The file and folder questions (tests answer them); empty ones ask with the file dialogs.
    // Each answers the chosen path, or empty for none.
    std::function<QString(const QString &title, const QString &folder, const QString &filter)>
        AskOpenFile;
    std::function<QString(const QString &title, const QString &folder, const QString &filter)>
        AskSaveFile;
    std::function<QString(const QString &title, const QString &root, const QString &start)>
        AskFolder;
};

class TQxThemeFiles : public QObject
{
public:
    // Connects both buttons; their menus belong to the owner.
    TQxThemeFiles(QToolButton *btnLoadWebTheme, QToolButton *btnSaveThemeAs,
                  TQxThemeFilesHost host, QWidget *owner);

    // One handler for the load button and its menu items: the button opens popLoadTheme,
    // mnuImportTheme imports a theme file, mnuLoadLocalTheme loads a local theme, and anything
    // else (mnuLoadWebTheme, the quick panels' "Browse themes...") opens the theme gallery.
    void btnLoadWebThemeClick(QObject *Sender);
    // The save button opens popSaveTheme; mnuExportTheme exports a theme file; anything else
    // saves a local theme.
    void btnSaveThemeAsClick(QObject *Sender);

    // Makes the folder (or "http:" + a gallery theme's name) the working copy of the site's
    // theme; a temporary folder is deleted afterwards. False when nothing was loaded.
    bool LoadChosenTheme(const QString &themeDir, const QString &temporaryFolder);

    QToolButton *btnLoadWebTheme;
    QToolButton *btnSaveThemeAs;
    QMenu *popLoadTheme;
    QAction *mnuLoadWebTheme, *mnuLoadLocalTheme, *mnuImportTheme;
    QMenu *popSaveTheme;
    QAction *mnuSaveLocalTheme, *mnuExportTheme;
    // Tests answer the file and folder questions through it.
    TQxThemeFilesHost FHost;

private:
    void LoadGalleryTheme();
    void ImportThemeFile();
    void LoadLocalTheme();
    void SaveLocalTheme();
    void ExportTheme();
    QString FileFilter() const;
    void ShowMenu(QMenu *menu, QToolButton *below);

    QWidget *FOwner;
};
