#pragma once

#include "app/fqxCustomForm.h"

#include <QStringList>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TQxTopic;

// Adds several links to a list of links at once: topics of the open site ticked, and typed lines
// of a text, "=" and an address. It writes nothing into the site: the caller reads slLinks after
// OK.
class TQxDialogAddLinkList : public TQxCustomDialog
{
    Q_OBJECT

public:
    explicit TQxDialogAddLinkList(QWidget *AOwner);

    // The links to add, one per line: text "=" target (a topic as "TOPIC_UID_" + uid); ticked
    // topics first, in the list's order, then the typed lines.
    QStringList slLinks;
    // The same links as pairs of text and target, which a topic caption holding "=" cannot
    // confuse.
    QList<std::pair<QString, QString>> FLinks;

    QLabel *Label1;
    QTreeWidget *lvwTopics;
    QLabel *Label2;
    QLabel *btnFormatHelp;
    QPlainTextEdit *mmoLinks;
    QPushButton *btnOK, *btnCancel;

    // The topic of an entry of lvwTopics.
    static TQxTopic *TopicOf(const QTreeWidgetItem *item);

    void btnFormatHelpClick();
    void btnOKClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// Installs the dialog as the editor's DialogAddLinkList.
void InstallAddLinkListDialog();
