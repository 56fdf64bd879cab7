#pragma once

#include "app/fqxCustomForm.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QWidget;
class TQxTopic;

// Edits one link of a list of links: its text, and its topic (a link to a topic) or its address.
// It writes nothing into the site: the caller fills edtLinkName and edtLinkURL before showing it
// and reads them, or the chosen topic, after OK.
class TQxDialogEditLinkList : public TQxCustomDialog
{
    Q_OBJECT

public:
    // ATopic: the topic of a link to a topic; none for a link to an address.
    TQxDialogEditLinkList(QWidget *AOwner, TQxTopic *ATopic);

    // The topic of the selected entry of cbxTopics; none when no entry is selected.
    TQxTopic *SelectedTopic() const;

    QLabel *Label1;
    QLineEdit *edtLinkName;
    QLabel *Label2;
    QLineEdit *edtLinkURL;
    QToolButton *sbtPicLink;
    QLabel *imgError;
    QWidget *pnlTopic;
    QLabel *Label3;
    QComboBox *cbxTopics;
    QPushButton *btnOK, *btnCancel;

    void edtLinkURLChange();
    void sbtPicLinkClick();
    void btnOKClick();
};

// Installs the dialog as the editor's DialogEditLinkList.
void InstallEditLinkListDialog();
