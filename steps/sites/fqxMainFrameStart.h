#pragma once

#include "app/fqxCustomForm.h"

#include <QPoint>

#include <functional>

class QAction;
class QCheckBox;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QToolButton;
class TNKLabel;
class TQxMainForm;
class TQxSiteListDelegate;
class TQxSiteMetaList;

// The sites step of the main window (frame 10): the recent sites of this version and the sites
// of former versions still to import, each with its preview, and the commands that open one
// here or in a second window, import, create or delete a site. The lists are the main window's;
// the step only shows them.
class TQxMainFrameStart : public TQxCustomMainForm
{
    Q_OBJECT

public:
    explicit TQxMainFrameStart(QWidget *parent = nullptr);

    void OnActivate(bool bActivate, int Tag) override;
    int OnContextHelp() override;
    // Reads both site lists again and shows them, keeping the selections where they can stay.
    void RefreshSiteList();

    void ChangeSiteList();
    void sbtSortSLClick();
    void lbxSiteListClick(QListWidget *Sender, bool bClicked = false);
    void lbxSiteListDblClick();
    void lbxMRUContextPopup(QListWidget *Sender, const QPoint &MousePos);
    void OnSiteOpen(QObject *Sender);
    void sbtSiteOpenInNewWindowClick();
    void OnSiteCreate();
    void OnSiteDelete();
    void nklOpenSiteClick();
    void imvVIDClick();
    void nklBackClick();

    bool FUpdating = false;
    // Whether Ctrl is held (tests set their own).
    std::function<bool()> FCtrlHeld;
    // Shows a context menu at a screen position (tests record it instead).
    std::function<void(QMenu *menu, const QPoint &at)> FPopupMenu;

    QWidget *tabRestart = nullptr;
    QLabel *lblTitle = nullptr;
    QRadioButton *rbtOpenNewSite = nullptr;
    QRadioButton *rbtConvertOldSite = nullptr;
    QLabel *lblSelectSite = nullptr;
    QToolButton *sbtSortSL = nullptr;
    QCheckBox *chkTemplatesOnly = nullptr;
    QStackedWidget *pgcLists = nullptr;
    QWidget *cpnlMRU = nullptr;
    QWidget *cpnlSiteList = nullptr;
    QListWidget *lbxMRU = nullptr;
    QListWidget *lbxSiteList = nullptr;
    QLabel *lblImportHint = nullptr;
    QToolButton *sbtSiteAdd = nullptr;
    QToolButton *sbtSiteDelete = nullptr;
    QToolButton *sbtSiteOpen = nullptr;
    QPushButton *nklSiteOpen = nullptr;
    QToolButton *sbtSiteOpenInNewWindow = nullptr;
    QPushButton *nklBack = nullptr;
    TNKLabel *imvVID = nullptr;
    QLabel *lblSelectASite = nullptr;
    QLabel *lblNoPreview = nullptr;
    QMenu *popSiteMRU = nullptr;
    QAction *mnuOpenSite = nullptr;
    QAction *mnuOpenSiteInNewWindows = nullptr;
    QAction *mnuDeleteWebsite = nullptr;
    QMenu *popImportMRU = nullptr;
    QAction *mnuImportSite = nullptr;
    QAction *mnuDeleteOldSite = nullptr;
    TQxSiteListDelegate *FDelegate = nullptr;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    TQxMainForm *MainWindow() const;
    bool Publishing() const;
    bool CtrlHeld() const;
    QString OpenSiteFile() const;
    // The list of the card shown.
    QListWidget *ShownList() const;
    static void FillList(QListWidget *list, const TQxSiteMetaList &entries);
    static QString SelectedSiteFile(QListWidget *list);
    void ShowPreview(const QString &file);
    // Opens the site in this window and shows the site home.
    void OpenHere(const QString &sitefile);
    QString FPreviewFile;
};
