#pragma once

#include "app/fqxCustomForm.h"
#include "app/uqxThemeChooser.h"

#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QPainter;
class QPushButton;
class QRect;
class QToolButton;
class QWebEngineView;
class TQxGalleryLoadWatch;
class TQxGalleryOfflineCard;
class TQxGalleryPage;
class TQxPreviewPage;
class TShape;

// The theme gallery: the maker's online gallery of themes in one browser, the preview of the
// theme the user clicked in a second, and the choice between that theme and the blank theme.
// Made with AChoiceRequired (a new site needs its first theme) it cannot be cancelled.
//
// After ExecModal: mrOK with FUseBlankTheme for the blank theme; mrOK without it for the theme
// whose template info is the OK button's help keyword; anything else is no choice (see
// ThemeChoiceOf).
class TQxDialogChangeTheme : public TQxCustomDialog
{
    Q_OBJECT

public:
    TQxDialogChangeTheme(QWidget *AOwner, bool AChoiceRequired);
    ~TQxDialogChangeTheme() override;

    // True while the lists are filled: the filter does nothing then.
    bool FUpdating = false;
    // The template info of the theme in the preview; emptied by each end of a gallery load.
    QString FCurrentTemplate;
    bool FUseBlankTheme = false;
    // How long each list file and the gallery page may take before the dialog goes on without
    // them; tests shorten them before the dialog first shows.
    int FListTimeoutMs;
    int FGalleryTimeoutMs;

    QLabel *lblStartWebsiteTitle;
    QComboBox *cbxTplCat, *cbxTplLang;
    QWidget *pnlCrm;
    QWebEngineView *crwSitesTpl, *crwTplPreview;
    TShape *shpLeft, *shpRight;
    TQxGalleryOfflineCard *pnlGalleryOffline;
    QWidget *pnlViewport;
    QToolButton *sbtSmartphoneView, *sbtiPadView, *sbtComputerView, *sbtExternalPreview;
    QPushButton *btnOK, *btnCancel, *btnUseBlankTheme, *btnBack;
    QToolButton *sbtSortSL;
    QCheckBox *chkSeeAllThemes;

    // The gallery's folder on the maker's site; empty when the settings name none that may be
    // used.
    QString GalleryBase() const { return FBase; }
    // The template info of the theme OK would take.
    QString ChosenTemplateInfo() const;
    // The device view of the preview: -1 while it fills the panel, else the view's index.
    int PreviewView() const { return FPreviewView; }

    // Reads the two lists (off the user-interface thread), then loads the gallery.
    void BrowserCreatedMsg();
    void cbxTplFilterChange();
    void LoadThemeGallery(const QString &ACategory, const QString &ALanguage,
                          const QString &ASortKey);
    // The theme the gallery page reported a click on.
    void WMCrmJsDialog(const QString &AText);
    void btnOKClick();
    void btnUseBlankThemeClick();
    void btnBackClick();
    void sbtSortSLClick();
    // A device button, or none for the full width.
    void sbtSmartphoneViewClick(QToolButton *Sender);
    void pnlCrmResize();
    void sbtExternalPreviewClick();
    void cbxTplLangDrawItem(QPainter *painter, const QRect &rect, int index, bool selected);
    // The browser keys and mouse buttons while the preview shows: 1 back, 2 forward.
    void WMAppCommand(int command);

public slots:
    // A dialog that must end with a choice is not closed by Escape.
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void crmSitesTplLoadEnd();
    void crmSitesTplLoadFailed();
    void ShowPreviewWindow(bool bPreview);
    void LoadWaitPage();
    // The preview window, showing the wait page.
    void ShowWaitPage();
    void ShowListState();
    void ListsRead(const QStringList &languages, const QStringList &categories);
    void ActionNotAvailable();
    void OpenDemoPage(const QString &templateInfo);

    bool FChoiceRequired = false;
    QString FBase;
    TQxGalleryPage *FGalleryPage = nullptr;
    TQxPreviewPage *FPreviewPage = nullptr;
    TQxGalleryLoadWatch *FLoadWatch = nullptr;
    int FPreviewView = -1;
    // Each read of the lists is numbered: the answer of an earlier one is dropped.
    int FListRequest = 0;
};

// The choice of the theme gallery, shown modally over owner.
TQxThemeChoice ChooseTheme(QWidget *owner, bool choiceRequired);

// Installs the theme gallery as the program's theme chooser.
void InstallChangeThemeDialog();
