#pragma once

// The contacts sheet of the publish step's notification page: the site's contacts (a name and
// an address each) with add, import, edit, delete, delete-all and export, and the notification
// mail sent to all of them through the mail program or directly over SMTP.

#include "steps/contacts/uqxNotifyMail.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TQxSite;

class TQxContactsPage : public QWidget
{
    Q_OBJECT

public:
    explicit TQxContactsPage(QWidget *parent = nullptr);

    // The page is shown: the rows from the contacts document, the texts of the last sending
    // (or their defaults for a site that never sent one).
    void LoadPage();
    void RefreshContactList();
    // The rows in the list's order.
    QList<TNotifyContact> Contacts() const;

    void lylAddContactClick();
    void lylEditContactClick();
    void lylDeleteContactClick();
    void lylDeleteAllContactsClick();
    void lylImportContactClick();
    // A row holds exactly this address (letter case counts).
    bool IsContactListed(const QString &email) const;
    // Adds the file's new contacts; returns how many.
    int ImportContactsFromFile(const QString &fileName);
    void btnNotifyClick();
    // The parameters dialog; true when confirmed (the values are then stored).
    bool btnNotifyParamsClick();

    // The export: the text of the rows (copied to the clipboard when asked and not empty), the
    // file, the dialog, and the clipboard export for the Letrix list.
    QString GetContactsText(bool addressesOnly, bool toClipboard);
    bool ExportContactsToFile(const QString &fileName, bool addressesOnly);
    void lylExportContactClick();
    void btnExportContactsToLetrixClick();

    // The unsubscribe label and address of the mail: both empty unless the site uses its
    // mailing list and the label is not blank.
    void UnsubscribeLink(QString &label, QString &url) const;

    // The import file to read; by default the open-file dialog. Tests give one.
    std::function<QString()> FAskImportFile;

    QLabel *HTMLabel2 = nullptr, *HTMLabel3 = nullptr, *lblTotalContacts = nullptr;
    QTreeWidget *lvwContacts = nullptr;
    QToolButton *sbtAddContact = nullptr, *sbtImportContact = nullptr, *sbtEditContact = nullptr,
                *sbtDeleteContact = nullptr, *sbtExportContact = nullptr;
    QPushButton *lylDeleteAllContacts = nullptr;
    QLineEdit *edtNotifyTitle = nullptr;
    QPlainTextEdit *mmoNotifyContent = nullptr;
    QCheckBox *chkUseBCC = nullptr;
    QPushButton *btnNotifyParams = nullptr, *btnNotify = nullptr;

private:
    TQxSite *Site() const;
    QTreeWidgetItem *AddRow(const QString &name, const QString &email);
    void DeleteRow(QTreeWidgetItem *row);
    void RowsChanged();
    void lvwContactsSelectItem();
    // After a sending that went: the values of the mail kept, the date stamped.
    void StoreNotification(bool sent);
};
