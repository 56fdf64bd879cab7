#pragma once

#include "editor/dialogs/fqxParagModelGallery.h"
#include "editor/dialogs/uqxObjectOptions.h"

#include <QObject>
#include <QString>

#include <array>

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QToolButton;
class QWidget;
class TDzHTMLText;
class TNKColorBox;
class TQxDrawnComboBox;
class TQxTopic;
struct TQxAddParagraphResult;

// The options pages of the object models of the add-paragraph dialog: the controls of every page
// with their sample values and the handlers that keep them consistent (pictures, coordinates,
// media files, count-down, rows switched on and off). It lays the controls on the pages that
// MakeObjectOptionPages made and takes over the few controls made there.
class TQxObjectOptionPages : public QObject
{
    Q_OBJECT

public:
    // `controls`: the pages and their first controls. `picture` is the dialog's picture of the
    // single-picture models, which the picture box shows and the browse buttons change. The
    // topic's site gives the samples that follow its language and currency.
    TQxObjectOptionPages(QWidget *AOwner, TQxObjectOptionControls &controls, TQxTopic *topic,
                         QString &picture);

    // The values of every page, named after their controls, into the dialog's result.
    void GetValues(TQxAddParagraphResult &values) const;
    // Shows the values that OK changed (the picture list, the trimmed texts).
    void SetValues(const TQxAddParagraphResult &values);
    // The map boxes OK checks.
    TQxMapTexts MapTexts() const;
    // The control of that name on the pages; null for none.
    QWidget *Control(const QString &name) const;

    // "tabPhoto".
    QCheckBox *chkPhotoHoverTxt;
    QPushButton *sbtParaBrowsePic;
    QWidget *pbxPicture;
    // "tabPhotos".
    QPushButton *btnAddNewPagePics;
    QListWidget *lbxNewPics;
    QToolButton *btnNewPagePicsMoveUp, *btnNewPagePicsMoveDown, *btnNewPagePicsDelete;
    QCheckBox *chkVCardScrollUsed;
    // "tabMap".
    QLineEdit *edtMapLatitude, *edtMapLongitude, *edtMapTitle;
    QPlainTextEdit *mmoAddress;
    QToolButton *imgMapLatLongHelp;
    // "tabForm".
    QLabel *lblFormFields;
    QCheckBox *chkFormFirstname, *chkFormLastname, *chkFormEmail, *chkFormDate, *chkFormURL;
    QCheckBox *chkFormMsg;
    // "tabAudio".
    QLineEdit *edtObjMP3, *edtObjOgg;
    QToolButton *sbAudioH5Browse;
    QLabel *lblObjAudio;
    TDzHTMLText *htmAudioH5Info;
    // "tabVideo".
    QLineEdit *edtObjMP4, *edtObjOgv, *edtObjWebM;
    QToolButton *sbVideoH5Browse;
    QLabel *lblObjVideo;
    TDzHTMLText *htmVideoH5Info;
    // "tabTable": the read-only fields of the up-downs.
    QLineEdit *edtTableCols, *edtTableRows, *edtTableCaption;
    QSpinBox *updObjTableCols, *updObjTableRows;
    // "tabSitemap".
    QLabel *lblSitemap;
    QCheckBox *chkTopicsMenu, *chkTopicsHidden;
    // "tabChart".
    QLabel *lblChartData1, *lblChartData2;
    QLineEdit *edtChartName1, *edtChartName2;
    TNKColorBox *clrChart1, *clrChart2;
    // "tabPoll".
    QLineEdit *edtObjPollTitle;
    QPlainTextEdit *mmoObjPollChoices;
    // "tabTimeCounter": the date picker holds the event's moment.
    QLineEdit *edtObjEventLabel;
    QDateTimeEdit *dtpObjEventDate, *dtpObjEventTime;
    // "tabYouTube".
    TDzHTMLText *htmObjYT;
    QLineEdit *edtObjYT;
    // "tabPercentbar": three rows; the value fields are those of the up-downs.
    std::array<QCheckBox *, 3> chkPercent;
    std::array<QLineEdit *, 3> edtPercentName, edtPercentVal;
    std::array<QSpinBox *, 3> updPercentVal;
    std::array<QLabel *, 3> lblPercent;
    // "tabKeyFigure".
    std::array<QCheckBox *, 3> chkKeyFigure;
    std::array<QLineEdit *, 3> edtKeyFigureName, edtKeyFigureVal;
    std::array<QLabel *, 3> lblKeyFigure;
    QComboBox *cbxKeyfigureDesign;
    // "tabPostIt".
    QLineEdit *edtNoteTitle, *edtNoteAuthor;
    QPlainTextEdit *mmoNoteMsg;
    // "tabPlanPrice".
    std::array<QCheckBox *, 3> chkPlanPrice;
    std::array<QGroupBox *, 3> gbxPlanPrice;
    std::array<QLineEdit *, 3> edtPlanPriceName, edtPlanPriceVal;
    // "tabTimeline".
    QComboBox *cbxObjTimelineSort, *cbxObjTimelinePanels;
    QCheckBox *chkObjTimelineDateFirst, *chkObjTimeLineMilestone, *chkObjTimeLineBubble;
    // "tabRating".
    QPlainTextEdit *mmoRatingText;
    QLineEdit *edtRatingName;
    TQxDrawnComboBox *cbxRating;
    // "tabLottie".
    QLineEdit *edtLottieJsonURL;
    QToolButton *sbtBrowseLottieAnimations;
    TDzHTMLText *htmlLottieInfo;

    // Handlers.
    void sbtParaBrowsePicClick();
    void btnAddNewPagePicsClick();
    void btnNewPagePicsMoveUpClick();
    void btnNewPagePicsMoveDownClick();
    void btnNewPagePicsDeleteClick();
    void chkPercentClick();
    void chkKeyFigureClick();
    void chkPlanPriceClick(QCheckBox *Sender);
    void edtMapLatitudeChange(QLineEdit *Sender);
    void dtpObjEventDateChange();
    void sbAudioH5BrowseClick();
    void sbVideoH5BrowseClick();
    void htmAudioH5InfoLinkClick();
    void htmVideoH5InfoLinkClick();
    void imgMapLatLongHelpClick();
    void htmlLottieInfoLinkClick();
    void sbtBrowseLottieAnimationsClick();

private:
    void BuildPages(TQxObjectOptionControls &controls);
    void SetSamples(TQxTopic *topic);
    void pbxPicturePaint();
    // Takes the chosen file as the single picture: the box shows it and the list starts with it.
    void UsePicture(const QString &fileName);
    void BrowseMediaFile(bool video);
    void lbxNewPicsDrawItem(QPainter *painter, int index, const QRect &rect, bool selected);

    QWidget *FOwner;
    // Set while a coordinate box takes its cleaned text.
    bool FCleaningLatLong = false;
    QStackedWidget *FPages;
    QString &FPicture;
};
