#pragma once

#include "app/fqxCustomForm.h"

#include <QStringList>

#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTimeEdit;
class QToolButton;
class TQxEntryPictureBox;
class TQxTopic;

// Edits one event of a timeline paragraph: its type (a panel on the left or the right, or a
// milestone), its date and time with the way the date is shown, and for panels a title, a
// description, a picture, a link, a date icon and a bubble. It stores nothing: the caller reads
// the controls back after OK.
class TQxDialogEditTimeline : public TQxCustomDialog
{
    Q_OBJECT

public:
    TQxDialogEditTimeline(QWidget *AOwner, TQxTopic *ACurrentTopic, bool ANewVal,
                          const QString &AImgFile);
    ~TQxDialogEditTimeline() override;

    // The date icons' names, and the bubble icons' names (the icon picker's glyphs).
    static const QStringList &DateIconNames();
    static QStringList BubbleIconNames();

    // The place of the icon of that exact name; 0 (the first) for an unknown name.
    int GetDateIconIndexFromName(const QString &AIconName) const;
    int GetBubbleIconIndexFromName(const QString &AIconName) const;
    // The entry of cbxDateDisplay carrying the date format; 0 for an unknown format.
    int GetDisplayIndexFromDateFormat(int ADateFormat) const;
    // The format number of the chosen date display entry; -1 for none.
    int DateFormat() const;

    // Brings visibility and enabling up to date with the controls.
    void UpdateEnablers();

    TQxTopic *FCurrentTopic;
    // The full path of the event's picture; empty for none.
    QString FNewImg;
    // The date format of the panel types and of the milestone, each kept while the other shows.
    int FDisplayPanel = 1;
    int FDisplayMileStone = 6;
    // Set by OK: the names of the chosen icons.
    QString FDateIcon, FBubbleIcon;
    // The panel part's height, to give it back when a milestone becomes a panel again.
    int FPanelHeight = 0;
    bool FUpdating = false;
    // Chooses the picture file; unset, the picture dialog asks. Empty: nothing chosen.
    std::function<QString()> FChoosePicture;

    QLabel *lblEventDisplay;
    QRadioButton *rbtTypePanel, *rbtTypeInverted, *rbtTypeMilestone;
    QLabel *Label4;
    QDateEdit *dtpDate;
    QLabel *Label7;
    QTimeEdit *dtpTime;
    QLabel *Label5;
    QComboBox *cbxDateDisplay;
    QLabel *lblDateText;
    QLineEdit *edtDateText;
    QWidget *pnlPanel;
    QLabel *Label1;
    QLineEdit *edtTitle;
    QLabel *Label3;
    QPlainTextEdit *mmoText;
    QToolButton *btnLink, *imgUnlink;
    QCheckBox *chkLinkOnImage;
    QGroupBox *gpxPicture;
    TQxEntryPictureBox *pbxPicture;
    QPushButton *btnBrowseImg, *btnDeleteImg;
    QCheckBox *chkDateIcon;
    QComboBox *cbxDateIcon;
    QCheckBox *chkBubble;
    QGroupBox *gpxBubble;
    QRadioButton *rbtBubbleIcon, *rbtBubbleText;
    QComboBox *cbxBubbleIcon;
    QLineEdit *edtBubbleText;
    QLineEdit *edtLink;
    QPushButton *btnOK, *btnCancel;

    void rbtTypePanelClick();
    void cbxDateDisplayChange();
    void btnBrowseImgClick();
    void btnDeleteImgClick();
    void btnLinkClick();
    void imgUnlinkClick();
    void btnOKClick();

private:
    int FFontId = -1;
};

// Installs the dialog as the editor's DialogEditTimeline.
void InstallEditTimelineDialog();
