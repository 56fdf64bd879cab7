#pragma once

#include "app/fqxCustomForm.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TQxTopic;

// Asks where a copy of the current object goes: a paragraph (0) or a sidebar panel (1), which
// may also be exported to a file instead, a picture of an album (2) or an item of a catalogue
// (3). It copies nothing: the caller reads the choices. OK only remembers the chosen position as
// the topic's position of new paragraphs.
class TQxDialogDuplicateItem : public TQxCustomDialog
{
    Q_OBJECT

public:
    TQxDialogDuplicateItem(QWidget *AOwner, TQxTopic *ATopic, int ADupWhat);

    // The topic of the selected entry of cbxTopics; none when no entry is selected.
    TQxTopic *SelectedTopic() const;

    TQxTopic *FTopic;
    QRadioButton *rbtDuplicate;
    QFrame *Panel1;
    QLabel *lblDstCombo;
    QComboBox *cbxTopics;
    QLabel *nklParagPos;
    QRadioButton *rbtParagPos0, *rbtParagPos1, *rbtParagPos2;
    QLabel *lblCopies;
    QLineEdit *edtCopies;
    QRadioButton *rbtExport;
    QLabel *lblExport;
    QPushButton *btnOK, *btnCancel;

    void cbxTopicsChange();
    void rbtDuplicateClick(QObject *Sender);
    void btnOKClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// Installs the dialog as the editor's DialogDuplicateItem.
void InstallDuplicateItemDialog();
