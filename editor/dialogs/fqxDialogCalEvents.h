#pragma once

#include "app/fqxCustomForm.h"
#include "editor/dialogs/uqxCalEvents.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QWidget;
class TQxTopic;

// The events of a calendar topic: the list, the details of the selected event, new, duplicate,
// delete, move and sort, and the import of an iCalendar file. It works on a private copy of the
// events; OK writes the copy back into the topic when something was changed, Cancel drops it.
class TQxDialogCalEvents : public TQxCustomDialog
{
    Q_OBJECT

public:
    TQxDialogCalEvents(QWidget *AOwner, TQxTopic *ATopic);
    ~TQxDialogCalEvents() override;

    TQxCalEvents &Events() { return *FEvents; }
    // The selected row; -1 for none.
    int Selected() const;

    QListWidget *lbxEvents;
    QToolButton *sbtAddEV, *sbtCopyEV, *sbtImportICS, *sbtMoveEVUp, *sbtMoveEVDown, *sbtSortEV,
        *sbtDeleteEV;
    QWidget *pnlEVDetails;
    QLabel *lblDetails, *lblStart, *lblEnd;
    QDateTimeEdit *dtpEVStart, *dtpEVEnd;
    QLabel *lblDays;
    QCheckBox *chkEVDay[7];
    QLabel *lblSummary, *lblDesc, *lblColor;
    QLineEdit *edtEVSummary;
    QPlainTextEdit *mmoEVDesc;
    QComboBox *clbEVColor;
    QCheckBox *chkEVUseLink;
    QWidget *pnlEVLink;
    QLabel *lblLinkText, *lblLinkTopics;
    QLineEdit *edtEVLinkText;
    QComboBox *cbxEVLinkTopics;
    QPushButton *btnOK, *btnCancel;

    // Sets the row count, selects index (a negative one selects the last row only when none is
    // selected) and shows the details.
    void RefreshEventList(int index);
    void ShowEventDetails();

    void dtpEVStartChange();
    void dtpEVEndChange();
    void chkEVDayClick();
    void edtEVSummaryChange();
    void mmoEVDescChange();
    void clbEVColorChange();
    void chkEVUseLinkClick();
    void sbtAddEVClick();
    void sbtCopyEVClick();
    void sbtDeleteEVClick();
    void sbtMoveEVClick(int delta);
    void sbtSortEVClick();
    void sbtImportICSClick();
    void btnOKClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Shows the day boxes only for an event over more than one day.
    void ShowDays();
    TQxTopic *SelectedTarget() const;

    TQxTopic *FTopic;
    std::unique_ptr<TQxCalEvents> FEvents;
    bool FUpdating = false;
    // The next sort puts the latest event first while it is false.
    bool FSortEarliestFirst = false;
};

// Installs the dialog as the editor's DialogCalEvents, and the calendar file reader as its
// CalEventsImportICSCal.
void InstallCalEventsDialog();
