#pragma once

#include "app/fqxCustomForm.h"
#include "editor/dialogs/uqxDeleteTopicGroup.h"

class QLabel;
class QPushButton;
class QRadioButton;
class TQxTopic;

// Asks which action goes with deleting, emptying, duplicating into or leaving a group: at most
// four choices (GroupActionTexts says which for which arguments). It only chooses; the caller
// carries the action out.
class TQxDialogDeleteTopicGroup : public TQxCustomDialog
{
    Q_OBJECT

public:
    TQxDialogDeleteTopicGroup(QWidget *AOwner, TQxTopic *ATopic, bool ADeleteContent,
                              bool AGroupAdd, const QString &ATopicName);

    // The choice OK stored: FAddAction in the duplicate variant, else FDeleteAction; -1 until
    // OK, and when nothing is ticked.
    int GetGroupAction() const;

    bool FGroupAdd = false;
    int FAddAction = -1;
    bool FDeleteContent = false;
    int FDeleteAction = -1;
    TQxGroupActionVariant FVariant;

    QLabel *lblIntro;
    QRadioButton *rbtUngroup, *rbtDelTopic, *rbtDelTopicAndGroup, *rbtDelAllTopics;
    QPushButton *btnOK, *btnCancel;

    // Shows the ticked choice in bold and the others in the normal font.
    void rbtUngroupClick(QRadioButton *Sender);
    void btnOKClick();

private:
    // The index of the ticked radio button; -1 for none.
    int TickedChoice() const;
};

// Installs the dialog as the editor's DialogDeleteTopicGroup.
void InstallDeleteTopicGroupDialog();
