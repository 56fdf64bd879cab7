#pragma once

#include "app/fqxCustomForm.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QWidget;
class TQxTopic;
class TXMLTag;

// The properties of one paragraph, one page at a time: its date stamp (date, hour, whether it
// is shown) or its bookmark (anchor) name. OK on the date stamp page writes the date values;
// the bookmark is left to the caller, which reads FBrickvalBookmark. Without a paragraph (the
// bookmark of a paragraph still to be made) it only asks the name, which the caller reads from
// edtBookmark as typed. Opening and cancelling write nothing.
class TQxDialogParagProps : public TQxCustomDialog
{
    Q_OBJECT

public:
    // ATabIndex 0 or 1 shows that page (0 the date stamp, 1 the bookmark), a negative one the
    // page -ATabIndex - 1; without a paragraph the bookmark page shows.
    TQxDialogParagProps(QWidget *AOwner, int ATabIndex, TQxTopic *ATopic, TXMLTag *ABrickVal,
                        bool bEnableDatestamp);

    // The page shown: 0 the date stamp, 1 the bookmark.
    int PageIndex() const;
    // Puts the dialog just below `button`, its left edge at `left` (global x).
    void PlaceBelow(QWidget *button, int left);

    TXMLTag *FBrickVal;
    TQxTopic *FTopic;
    // The bookmark computed by OK.
    QString FBrickvalBookmark;
    // Opens a help address; unset, the system's browser does.
    std::function<void(const QString &)> FOpenUrl;

    QStackedWidget *pgcProps;
    QWidget *tabDatestamp, *tabBookmark;
    QCheckBox *chkShowHDate;
    QToolButton *btnDatestampHelp;
    QLabel *lblDate, *lblHour, *lblColon, *lblColon2;
    QDateEdit *dtpParagDate;
    QLineEdit *edtHours, *edtMin, *edtSec;
    QLabel *lblBookmark;
    QLineEdit *edtBookmark;
    QLabel *lblErrorName;
    QToolButton *imgLinkHelp;
    // Never shown: carries the paragraph's own width ("span1" to "span12") through the OK.
    QComboBox *cbxParagWidth;
    QPushButton *btnOK, *btnCancel;

    void btnDatestampHelpClick();
    void imgLinkHelpClick();
    void edtBookmarkChange();
    void btnOKClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void OpenHelp(const QString &address);
};

// Installs the dialog as the editor's DialogParagProps.
void InstallParagPropsDialog();
