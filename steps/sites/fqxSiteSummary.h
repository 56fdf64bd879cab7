#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;
class TNKColorBox;
class TNKColorDialog;
class TNKLabel;
class TQxMainForm;
class TQxSite;

// The summary page of the site home: the open site at a glance and a few site-wide values.
class TQxSiteSummary : public QWidget
{
    Q_OBJECT
public:
    TQxSiteSummary(TQxMainForm &mainForm, QWidget *parent = nullptr);
    // Fills the page from the open site; writes nothing into the site.
    void LoadSummary();
    // Counts the open site's advice and shows the number.
    void RefreshAdvice();
    // The line of the site's size.
    void RefreshSiteSizeLabel();
    // The "Last backup" line asks the site home for its backup page.
    std::function<void()> OnShowBackupPage;

    // The file chosen in an open dialog owned by the page (empty: cancelled); filter is in the
    // form "Label|*.a;*.b". Replaces the dialog when set.
    std::function<QString(const QString &title, const QString &filter)> FChooseFileToOpen;

    // True while the page fills its controls: the change handlers then write nothing.
    bool FUpdating = false;

    // Handlers
    void edtSiteNameChange();
    // The author and the audience rating.
    void mmoMETAChange();
    void cbxMetaGeneratorChange();
    void mmoRemindersChange();
    void chkComplyToGDPRClick();
    // Sender: sbtBrowseIco or sbtBrowsePinW8.
    void sbtBrowseIcoClick(QObject *Sender);
    // Sender: sbtClearIco or sbtClearPinW8.
    void sbtClearIcoClick(QObject *Sender);
    void nklSiteTopicCountClick();
    // Sender: nklSiteLastPublication (the publication page) or NKLabel2 (the optimizer page).
    void nklSiteLastPublicationClick(QObject *Sender);
    void nklSiteLastBackupClick();
    void nklSiteURLClick();
    void nklMetaGeneratorClick();
    void imgGDPRHelpClick();
    void nkcTileBkTranslateColorDialog(TNKColorDialog *dialog);
    void NKLabel17Click();
    void nklSaveChangesClick();

    // Components
    QLabel *lblPreview = nullptr;
    QLabel *imgSitePreview = nullptr;
    QFrame *pnlSiteInfo = nullptr;
    QLabel *imgSiteLastModification = nullptr;
    QLabel *lblSiteLastModification = nullptr;
    QLabel *imgSiteTopicCount = nullptr;
    TNKLabel *nklSiteTopicCount = nullptr;
    QLabel *imgSiteLastPublication = nullptr;
    TNKLabel *nklSiteLastPublication = nullptr;
    QLabel *imgSiteLastBackup = nullptr;
    TNKLabel *nklSiteLastBackup = nullptr;
    QLabel *imgSiteSize = nullptr;
    QLabel *lblSiteSize = nullptr;
    QLabel *imgSiteOptimizations = nullptr;
    TNKLabel *NKLabel2 = nullptr;
    QLabel *imgSiteURL = nullptr;
    TNKLabel *nklSiteURL = nullptr;
    QLabel *lblSiteName = nullptr;
    QLineEdit *edtSiteName = nullptr;
    QLabel *lblAuthor = nullptr;
    QLineEdit *edtAuthor = nullptr;
    QLabel *lblRating = nullptr;
    QComboBox *cbxRating = nullptr;
    TNKLabel *NKLabel17 = nullptr;
    QComboBox *cbxMetaGenerator = nullptr;
    TNKLabel *nklMetaGenerator = nullptr;
    QCheckBox *chkComplyToGDPR = nullptr;
    TNKLabel *lblComplyToGDPR = nullptr;
    TNKLabel *imgGDPRHelp = nullptr;
    QLabel *lblReminders = nullptr;
    QPlainTextEdit *mmoReminders = nullptr;
    QLabel *imgIco = nullptr;
    QLabel *lblIcoTitle = nullptr;
    QLabel *lblIcoComment = nullptr;
    QToolButton *sbtBrowseIco = nullptr;
    QToolButton *sbtClearIco = nullptr;
    QLabel *imgPinW8 = nullptr;
    QLabel *lblPinW8Title = nullptr;
    QLabel *lblPinW8Comment = nullptr;
    QToolButton *sbtBrowsePinW8 = nullptr;
    QToolButton *sbtClearPinW8 = nullptr;
    TNKColorBox *nkcTileBk = nullptr;
    TNKLabel *nklSaveChanges = nullptr;

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    TQxSite *Site() const;
    QString ChooseFileToOpen(const QString &title, const QString &filter);
    // Loads the file into the picture label, fitted to its size; false (and the label emptied)
    // when the file is no picture.
    static bool LoadPicture(QLabel *image, const QString &fileName);

    TQxMainForm &FMainForm;
};

// The audience item of a stored rating: 1 "14 Years", 2 "Mature", 0 for anything else.
int SiteRatingItem(const QString &rating);
// The rating stored for an audience item.
QString SiteRatingValue(int item);
