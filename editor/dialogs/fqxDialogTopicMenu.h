#pragma once

#include "app/fqxCustomForm.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TNKColorBox;
class TQxTopic;

// The local menu of a page: which of its paragraphs the bar links to, the text of each link
// (edited in place in the list) and the style of the bar. OK writes them into the topic and its
// paragraphs; nothing is written before, and Cancel leaves the topic as it was. Opened from the
// topic's "Use a local menu" box (bUseCheckbox: the box shows, and unticking it turns the menu
// off) or from its "configure..." link.
class TQxDialogTopicMenu : public TQxCustomDialog
{
    Q_OBJECT

public:
    TQxDialogTopicMenu(QWidget *AOwner, TQxTopic *ASelTopic, bool bUseCheckbox);

    // Opens a help address; unset, the system's browser does.
    std::function<void(const QString &)> FOpenUrl;

    TQxTopic *FTopic;
    QLabel *lblIntro;
    QCheckBox *chkTopicLocalMenu;
    QTreeWidget *lvwBookmarks;
    QLabel *lblEditNote;
    QCheckBox *chkDarkText;
    QLabel *lblBkgColor;
    TNKColorBox *clrBkg;
    QLabel *lblAlign;
    QComboBox *cbxAlign;
    QCheckBox *chkFixed, *chkShadow;
    QPushButton *btnHelp, *btnOK, *btnCancel;

    // Starts editing the link text of the selected row.
    void lvwBookmarksDblClick();
    // F2 edits the selected row's link text; true when the key was taken.
    bool lvwBookmarksKeyDown(int key);
    // The link text a finished edit of the row leaves.
    QString lvwBookmarksEdited(int row, const QString &text) const;
    void btnOKClick();
    void btnHelpClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FillLocalMenuList();
    QTreeWidgetItem *SelectedRow() const;
};

// Installs the dialog as the editor's DialogTopicMenu.
void InstallTopicMenuDialog();
