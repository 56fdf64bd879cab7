/*
 * Shows the current site's contacts as a sorted two-column list and sends them one text mail.
 * Changes go to the site as well as to the list, with the address as the key, while exporting and
 * mailing read the rows back from the list, so the two have to stay in step. Sending follows a
 * fixed order: parameters dialog, optional update from the mailing list service, message built
 * from the rows, confirmation, then SMTP or the mail program. Last, the texts are stored and the
 * page is loaded again from the site.
 */
#include "steps/contacts/fqxContactsPage.h"

#include "SharedUni/sNKDateTime.h"
#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKMAPI.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/sNKUtilsTextFile.h"
#include "SharedUni/sNKXML.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "app/uqxDataModule.h"
#include "editor/dialogs/uqxEditorDialogs.h"
#include "locale/uqxTranslate.h"
#include "model/uqxElementRows.h"
#include "model/uqxMainServices.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "steps/contacts/fqxDialogExportContacts.h"
#include "steps/contacts/fqxDialogNotifyParams.h"
#include "steps/forms/fqxDialogContact.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The hourglass while a long step runs on the interface thread.
struct TWaitCursor
{
    // Qt keeps override cursors on a stack, so each set needs exactly one restore. Tying the pair
    // to a scope also restores the cursor on an early return or an exception.
    TWaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    // A copy would restore twice for a single set and so pop a cursor that other code had put
    // there.
    TWaitCursor(const TWaitCursor &) = delete;
    TWaitCursor &operator=(const TWaitCursor &) = delete;
};

// The site's address as its published pages give it ("https" when it uses SSL); the
// generation mode is set back to design whatever happens.
QString PublishedAddress(TQxSite &site, bool *ssl = nullptr)
{
    // The address and FGP_SSL are both read between the two SetMode calls, while the site is in
    // publish mode. The mode on entry is not remembered: a caller working in a mode other than
    // design has to set it again.
    site.SetMode(u"publish"_s);
    const QString url = site.GetAbsoluteURL();
    if (ssl)
        *ssl = site.FGP_SSL;
    site.SetMode(u"design"_s);
    return url;
}

// The text without its accents, for sorting.
QString SortKey(const QString &text)
{
    // Form D splits "É" into "E" and a combining acute accent; dropping the nonspacing marks then
    // leaves "E". A letter without a decomposition, such as "ø", stays as it is.
    QString key = text.normalized(QString::NormalizationForm_D);
    key.removeIf([](QChar c) { return c.category() == QChar::Mark_NonSpacing; });
    return key;
}

// Rows sorted by the name as people read it: "Élodie" beside "Emma", not after "Zoé".
class TContactRow : public QTreeWidgetItem
{
public:
    TContactRow(QTreeWidget *list, const QStringList &texts)
        : QTreeWidgetItem(list, texts)
    {}
    bool operator<(const QTreeWidgetItem &other) const override
    {
        // A row that belongs to no list has no sort column to ask for and is compared on its first
        // text.
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        const int folded = QString::compare(SortKey(text(column)), SortKey(other.text(column)),
                                            Qt::CaseInsensitive);
        // Names that are equal once folded, such as "Elodie" and "Élodie", are ordered by their
        // raw text. Two different texts thus keep a fixed order, and identical ones give false
        // both ways, as a sort requires.
        return folded != 0 ? folded < 0 : text(column) < other.text(column);
    }
};

} // namespace

// Builds the page without reading the site: the rows, subject and message stay empty until
// LoadPage runs.
TQxContactsPage::TQxContactsPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"tabZanvoMail"_s);
    auto *layout = new QVBoxLayout(this);

    HTMLabel2 = Named(new QLabel(this), u"HTMLabel2"_s);
    HTMLabel2->setWordWrap(true);
    HTMLabel2->setTextFormat(Qt::RichText);
    HTMLabel2->setText(
        _("Sending emails from Zanvo is a very limited function:<br>→ the maximum number of "
          "recipients depends on the email provider you use (usually a few dozen authorized "
          "contacts only)<br>→ the email account that you use risks being considered a spammer "
          "or even being blacklisted, which could harm your business and your e-reputation<br>→ "
          "the emails sent are in text format, without formatting, without links or clickable "
          "buttons, no logo or image."));
    HTMLabel3 = Named(new QLabel(this), u"HTMLabel3"_s);
    HTMLabel3->setWordWrap(true);
    HTMLabel3->setTextFormat(Qt::RichText);
    HTMLabel3->setAutoFillBackground(true);
    HTMLabel3->setMargin(6);
    // The selector matches a QLabel by its object name, so this rule has to follow if HTMLabel3 is
    // given another name.
    HTMLabel3->setStyleSheet(u"QLabel#HTMLabel3 { background: #fff4d6; }"_s);
    HTMLabel3->setText(
        _("This is why, in order to avoid all these inconveniences but above all to benefit from "
          "all the advantages of a real e-marketing tool to promote your site, we invite you to "
          "use <b>Letrix</b>."));
    layout->addWidget(HTMLabel2);
    layout->addWidget(HTMLabel3);

    layout->addWidget(new QLabel(_("Contacts to notify"), this));
    lvwContacts = Named(new QTreeWidget(this), u"lvwContacts"_s);
    lvwContacts->setColumnCount(2);
    lvwContacts->setHeaderLabels({_("Name"), _("Email")});
    lvwContacts->setRootIsDecorated(false);
    lvwContacts->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvwContacts->setSelectionMode(QAbstractItemView::SingleSelection);
    lvwContacts->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvwContacts->header()->setSectionsClickable(false);
    lvwContacts->header()->resizeSection(0, 225);
    lvwContacts->header()->setStretchLastSection(true);
    // From here on the list orders its rows through TContactRow's comparison. An insert or a
    // changed text can move a row, so keep the row pointer across such a change, not its index.
    lvwContacts->setSortingEnabled(true);
    lvwContacts->sortByColumn(0, Qt::AscendingOrder);
    layout->addWidget(lvwContacts, 1);

    auto *buttons = new QHBoxLayout;
    sbtAddContact = MakeSpeedButton(this, u"sbtAddContact"_s, u"plus"_s, _("Add a contact"));
    sbtImportContact =
        MakeSpeedButton(this, u"sbtImportContact"_s, u"download-outline"_s, _("Import contacts"));
    sbtEditContact =
        MakeSpeedButton(this, u"sbtEditContact"_s, u"pencil-outline"_s, _("Edit contact"));
    sbtDeleteContact =
        MakeSpeedButton(this, u"sbtDeleteContact"_s, u"trash-can-outline"_s, _("Delete contact"));
    sbtExportContact =
        MakeSpeedButton(this, u"sbtExportContact"_s, u"export"_s, _("Export contacts"));
    for (QToolButton *b :
         {sbtAddContact, sbtImportContact, sbtEditContact, sbtDeleteContact, sbtExportContact})
        buttons->addWidget(b);
    // The list's removal question made a caption: "Remove all" in the user's language.
    QString deleteAll = _("Remove \"%s\" ?");
    // In English, "Remove "%s" ?" becomes "Remove all ?" here, then loses its question mark, and
    // the trim below takes off the space left at the end. The quotes are part of the replaced
    // piece, so a translation has to keep them around %s.
    deleteAll.replace(u"\"%s\""_s, _("All").toLower());
    // The inverted mark goes too, for languages such as Spanish that open a question with it.
    deleteAll.remove(u'?').remove(u'¿');
    lylDeleteAllContacts =
        Named(new QPushButton(deleteAll.trimmed(), this), u"lylDeleteAllContacts"_s);
    lylDeleteAllContacts->setFlat(true);
    lylDeleteAllContacts->setCursor(Qt::PointingHandCursor);
    // Disabled until RowsChanged finds at least one row.
    lylDeleteAllContacts->setEnabled(false);
    buttons->addWidget(lylDeleteAllContacts);
    buttons->addStretch();
    lblTotalContacts = Named(new QLabel(this), u"lblTotalContacts"_s);
    lblTotalContacts->hide();
    buttons->addWidget(lblTotalContacts);
    layout->addLayout(buttons);

    layout->addWidget(new QLabel(_("Email subject"), this));
    edtNotifyTitle = Named(new QLineEdit(this), u"edtNotifyTitle"_s);
    layout->addWidget(edtNotifyTitle);
    layout->addWidget(new QLabel(_("Message"), this));
    mmoNotifyContent = Named(new QPlainTextEdit(this), u"mmoNotifyContent"_s);
    layout->addWidget(mmoNotifyContent, 1);
    chkUseBCC = Named(new QCheckBox(_("Hide recipient list using BCC (your contacts will not see "
                                      "other recipients)"),
                                    this),
                      u"chkUseBCC"_s);
    layout->addWidget(chkUseBCC);
    auto *send = new QHBoxLayout;
    btnNotifyParams =
        Named(new QPushButton(_("MAPI / SMTP parameters"), this), u"btnNotifyParams"_s);
    // Sending does not depend on this button: btnNotifyClick opens the same parameters dialog
    // itself.
    btnNotifyParams->hide();
    btnNotify = Named(new QPushButton(_("Send"), this), u"btnNotify"_s);
    btnNotify->setDefault(true);
    send->addStretch();
    send->addWidget(btnNotifyParams);
    send->addWidget(btnNotify);
    layout->addLayout(send);

    connect(lvwContacts, &QTreeWidget::itemSelectionChanged, this,
            [this] { lvwContactsSelectItem(); });
    connect(lvwContacts, &QTreeWidget::itemDoubleClicked, this, [this] { lylEditContactClick(); });
    connect(sbtAddContact, &QToolButton::clicked, this, [this] { lylAddContactClick(); });
    connect(sbtImportContact, &QToolButton::clicked, this, [this] { lylImportContactClick(); });
    connect(sbtEditContact, &QToolButton::clicked, this, [this] { lylEditContactClick(); });
    connect(sbtDeleteContact, &QToolButton::clicked, this, [this] { lylDeleteContactClick(); });
    connect(sbtExportContact, &QToolButton::clicked, this, [this] { lylExportContactClick(); });
    connect(lylDeleteAllContacts, &QPushButton::clicked, this,
            [this] { lylDeleteAllContactsClick(); });
    connect(btnNotifyParams, &QPushButton::clicked, this, [this] { btnNotifyParamsClick(); });
    connect(btnNotify, &QPushButton::clicked, this, [this] { btnNotifyClick(); });
    // No selection signal has arrived yet, so the edit and delete buttons are put in their
    // disabled state by hand.
    lvwContactsSelectItem();
}

// Asked again by each handler instead of being kept in a member, so the page follows a change of
// current site. The result can be null, and callers test it before use.
TQxSite *TQxContactsPage::Site() const
{
    return QxMainServices().FCurrentSite;
}

void TQxContactsPage::LoadPage()
{
    TQxSite *site = Site();
    if (!site)
        return;
    RefreshContactList();
    // An empty stored value stands for "use the default". A subject that was cleared and then
    // stored therefore comes back as the default text at the next load.
    QString title = QxSettings::Get(*site, TQxSite::kRowNotifyTitle);
    if (title.isEmpty())
        title = _("My new website is online !");
    QString content = QxSettings::Get(*site, TQxSite::kRowNotifyContent);
    if (content.isEmpty()) {
        // The site's own remote address comes first; the program-wide WebHost setting only fills
        // in when the site gives none.
        const QString remote = QxSettings::GetOr(
            *site, TQxSite::kRowRemoteSite,
            ProgramServices().Settings().ReadString(u"WebHost"_s, u"RemoteSite"_s, QString()));
        content = FormatText(_("Hello everyone,\n\rClick and visit my new web site at the "
                               "following address\n\rhttp://%s"),
                             remote);
        // The template separates its lines with LF followed by CR, and each pair becomes one LF
        // for the text box. A translation has to use the same order to be matched.
        content.replace(u"\n\r"_s, u"\n"_s);
        bool ssl = false;
        PublishedAddress(*site, &ssl);
        if (ssl)
            content.replace(content.indexOf(u"http://"_s), 7, u"https://"_s);
    }
    edtNotifyTitle->setText(title);
    mmoNotifyContent->setPlainText(content);
    chkUseBCC->setChecked(QxSettings::Get(*site, TQxSite::kRowNotifyUseBCC));
    lvwContactsSelectItem();
}

QTreeWidgetItem *TQxContactsPage::AddRow(const QString &name, const QString &email)
{
    // Constructing the row with the list as parent inserts it and makes the list its owner. The
    // site is not touched here; the caller stores the contact.
    auto *row = new TContactRow(lvwContacts, {name, email});
    RowsChanged();
    return row;
}

void TQxContactsPage::DeleteRow(QTreeWidgetItem *row)
{
    // Deleting a QTreeWidgetItem also takes it out of its list. The caller's pointer is dead
    // afterwards, so read the row's texts before this call.
    delete row;
    RowsChanged();
}

void TQxContactsPage::RowsChanged()
{
    // Runs after rows are added or removed, to keep the buttons that depend on the row count and
    // on the selection in line with the list.
    lylDeleteAllContacts->setEnabled(lvwContacts->topLevelItemCount() > 0);
    lvwContactsSelectItem();
}

void TQxContactsPage::RefreshContactList()
{
    // Frees every row, so no row pointer may be kept across a refresh.
    lvwContacts->clear();
    if (TQxSite *site = Site()) {
        // The argument false starts the walk and true continues it, until a null contact ends it.
        // The position is not held here, so do not start another walk on the site inside this
        // loop. Rows are created directly instead of through AddRow, which leaves a single
        // RowsChanged for the end.
        for (TXMLTag *contact = site->GetNextContact(false); contact;
             contact = site->GetNextContact(true))
            new TContactRow(lvwContacts,
                            {QxSettings::Get(contact, QxElementRows::kRowContact_Name),
                             QxSettings::Get(contact, QxElementRows::kRowContact_Email)});
    }
    const int count = lvwContacts->topLevelItemCount();
    lblTotalContacts->setText(_("Contacts") + u": "_s + QString::number(count));
    // The total appears from two contacts up; with none or one the label stays hidden.
    lblTotalContacts->setVisible(count > 1);
    RowsChanged();
}

QList<TNotifyContact> TQxContactsPage::Contacts() const
{
    QList<TNotifyContact> contacts;
    for (int i = 0; i < lvwContacts->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *row = lvwContacts->topLevelItem(i);
        contacts.append({row->text(0), row->text(1)});
    }
    return contacts;
}

void TQxContactsPage::lvwContactsSelectItem()
{
    // In Qt the current item may be unselected, for example after the selection is cleared, so
    // both conditions are tested. The edit and delete handlers repeat the test because they can be
    // reached without their buttons, as by a double click.
    const bool selected = lvwContacts->currentItem() && lvwContacts->currentItem()->isSelected();
    sbtEditContact->setEnabled(selected);
    sbtDeleteContact->setEnabled(selected);
}

void TQxContactsPage::lylAddContactClick()
{
    TQxSite *site = Site();
    if (!site)
        return;
    {
        // The second argument is 0 for a new contact and 1 in lylEditContactClick for an existing
        // one.
        TQxDialogContact dialog(this, 0, site);
        if (ExecModal(dialog) == QDialog::Accepted)
            site->ImportContact(dialog.edtContactName->text(), dialog.edtContactEmail->text());
    }
    // The list is read again even after a cancel. The rows then show what the site holds, not what
    // was typed.
    RefreshContactList();
}

void TQxContactsPage::lylEditContactClick()
{
    TQxSite *site = Site();
    QTreeWidgetItem *row = lvwContacts->currentItem();
    if (!site || !row || !row->isSelected())
        return;
    TQxDialogContact dialog(this, 1, site);
    dialog.edtContactName->setText(row->text(0));
    dialog.edtContactEmail->setText(row->text(1));
    dialog.btnOK->setEnabled(true);
    if (ExecModal(dialog) != QDialog::Accepted)
        return;
    const QString name = dialog.edtContactName->text();
    const QString email = dialog.edtContactEmail->text();
    if (email != row->text(1))
        site->RemoveContact(row->text(1));
    // The new name may move the row in the sorted list, but the pointer stays valid for the next
    // line.
    row->setText(0, name);
    row->setText(1, email);
    site->ImportContact(name, email);
}

void TQxContactsPage::lylDeleteContactClick()
{
    TQxSite *site = Site();
    QTreeWidgetItem *row = lvwContacts->currentItem();
    if (!site || !row || !row->isSelected())
        return;
    if (qxMessageDlg(FormatText(_("Do you want to delete the contact \"%s\" ?"), row->text(0)),
                     mtWarning, TQxMsgDlgButtons::YesNoCancel) != mrYes)
        return;
    // The site comes first because the address is read from the row, which DeleteRow destroys.
    site->RemoveContact(row->text(1));
    DeleteRow(row);
}

void TQxContactsPage::lylDeleteAllContactsClick()
{
    TQxSite *site = Site();
    if (!site || lvwContacts->topLevelItemCount() == 0)
        return;
    if (qxMessageDlg(site->GetAdviceMsg(16, false, false), mtWarning, TQxMsgDlgButtons::YesNo) !=
        mrYes)
        return;
    // Goes from the last row to the first so that a deletion does not shift the rows still to be
    // visited. With three rows the indexes are 2, 1, 0; counting upwards would skip the second
    // row.
    for (int i = lvwContacts->topLevelItemCount() - 1; i >= 0; --i) {
        QTreeWidgetItem *row = lvwContacts->topLevelItem(i);
        site->RemoveContact(row->text(1));
        DeleteRow(row);
    }
}

bool TQxContactsPage::IsContactListed(const QString &email) const
{
    // A plain scan of the rows. The import calls it for each parsed line, so its cost grows with
    // the number of rows times the number of lines.
    for (int i = 0; i < lvwContacts->topLevelItemCount(); ++i) {
        if (lvwContacts->topLevelItem(i)->text(1) == email)
            return true;
    }
    return false;
}

// Returns 0 without a site, for a file that cannot be read, and for a file with nothing new; the
// caller cannot tell these apart.
int TQxContactsPage::ImportContactsFromFile(const QString &fileName)
{
    TQxSite *site = Site();
    if (!site)
        return 0;
    QString text;
    try {
        text = ReadTextFile(fileName);
    } catch (const std::exception &) {
        return 0;
    }
    int count = 0;
    for (const QString &line : text.split(u"\r\n"_s)) {
        const std::optional<TNotifyContact> contact = ParseContactLine(line);
        // The optional is tested first, since reading the email of an empty one is undefined. Rows
        // added earlier in this loop count as listed too, so an address found twice in the file is
        // imported and counted once.
        if (!contact || IsContactListed(contact->email))
            continue;
        AddRow(contact->name, contact->email);
        site->ImportContact(contact->name, contact->email);
        ++count;
    }
    // AddRow leaves the total label alone, so it is brought up to date once, after the whole file.
    const int rows = lvwContacts->topLevelItemCount();
    lblTotalContacts->setText(_("Contacts") + u": "_s + QString::number(rows));
    lblTotalContacts->setVisible(rows > 1);
    return count;
}

void TQxContactsPage::lylImportContactClick()
{
    // No import while a publication is running: the click gives a beep and nothing else.
    if (QxMainServices().FPublishing) {
        QApplication::beep();
        return;
    }
    if (qxMessageDlg(_("Do you want to import contacts from a text file (one contact email per "
                       "line) ?"),
                     mtConfirmation, TQxMsgDlgButtons::YesNoCancel) != mrYes)
        return;
    QString fileName;
    if (FAskImportFile) {
        fileName = FAskImportFile();
    } else {
        QFileDialog dialog(this, _("Browse for a contacts text file"));
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setNameFilter(_("Text files (*.txt)"));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        if (ExecModal(dialog) == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            fileName = dialog.selectedFiles().constFirst();
    }
    // An empty name means the choice was cancelled. The file test also covers a name supplied by
    // FAskImportFile, which did not pass through the dialog's own check.
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile())
        return;
    int count = 0;
    {
        // The inner scope ends before the message below, so the user meets it with the normal
        // cursor.
        TWaitCursor wait;
        count = ImportContactsFromFile(fileName);
    }
    ShowMessageEx(mtInformation, FormatNumbers(_("%d new email(s) imported"), {count}));
}

void TQxContactsPage::UnsubscribeLink(QString &label, QString &url) const
{
    // Both are cleared first, so that each early return leaves them empty whatever the caller
    // passed in.
    label.clear();
    url.clear();
    TQxSite *site = Site();
    if (!site || !site->UseISMailingList())
        return;
    // Although this method is const, the call switches the site's mode and leaves it in design.
    const QString address = PublishedAddress(*site);
    label = QxSettings::GetOr(*site, TQxSite::kRowISMLUnsubSign,
                              _("Click here to unsubscribe from this mailing list: "));
    // The trim serves only this test. The label is returned with its spaces, such as the one
    // ending the default text, which separates it from what follows.
    if (label.trimmed().isEmpty() || address.isEmpty()) {
        label.clear();
        return;
    }
    url = UnsubscribeAddress(address);
}

bool TQxContactsPage::btnNotifyParamsClick()
{
    TQxSite *site = Site();
    if (!site)
        return false;
    TQxDialogNotifyParams dialog(this);
    dialog.Load(*site);
    const bool confirmed = ExecModal(dialog) == QDialog::Accepted;
    // The answer is also left on the button as a property, 1 for confirmed and 0 for cancelled.
    btnNotifyParams->setProperty("Tag", confirmed ? 1 : 0);
    if (confirmed)
        dialog.Save(*site);
    return confirmed;
}

// Reached after a failed sending as well as a successful one, but not when the user backs out of
// an earlier question: edits to the texts are then not stored.
void TQxContactsPage::StoreNotification(bool sent)
{
    TQxSite *site = Site();
    if (!site)
        return;
    // The texts are the user's work: kept whether the mail went or not. The date says when the
    // contacts last heard from the site, so only a mail that went out stamps it.
    QxSettings::Set(*site, TQxSite::kRowNotifyTitle, edtNotifyTitle->text());
    // toPlainText separates lines with LF alone, so this replacement cannot double a CR.
    QxSettings::Set(*site, TQxSite::kRowNotifyContent,
                    mmoNotifyContent->toPlainText().replace(u'\n', u"\r\n"_s));
    QxSettings::Set(*site, TQxSite::kRowNotifyUseBCC, chkUseBCC->isChecked());
    if (sent)
        QxSettings::Set(*site, TQxSite::kRowLastNotificationDate, Now());
    site->SetModified(true);
    site->Save();
}

void TQxContactsPage::btnNotifyClick()
{
    TQxSite *site = Site();
    if (!site)
        return;
    if (lvwContacts->topLevelItemCount() == 0) {
        qxMessageDlg(_("You can't send any notification when your contacts list is empty. Please "
                       "click on 'Add contact' to create your list of contacts."),
                     mtInformation, TQxMsgDlgButtons::OK);
        return;
    }
    // The dialog comes up at each sending, and a cancel ends it. The method, sender and server are
    // read from the site only after this point, so they include what was just confirmed.
    if (!btnNotifyParamsClick())
        return;
    if (site->UseISMailingList()) {
        const int answer = ShowInfoOrQuestion(
            _("Do you want to update your contact list now with the latest subscription && "
              "unsubscription registered by the Mailing list i-Service ?"),
            smeNotAgain | smeYesNoCancel, u"UpdateContacts"_s);
        // Cancel gives up the whole sending, while No goes on with the list as it stands.
        if (answer == mrCancel)
            return;
        if (answer == mrYes) {
            // The recipients are taken from the rows, not from the site, so the refresh is needed
            // for the update to reach this mail.
            site->IS_BackupData(true, true);
            RefreshContactList();
        }
    }
    const QString method = QxSettings::Get(*site, TQxSite::kRowNotifyMethod);
    if (method != u"smtp"_s && method != u"mapi"_s)
        return;

    TNotifyMessage message;
    message.subject = edtNotifyTitle->text();
    message.text = mmoNotifyContent->toPlainText().replace(u'\n', u"\r\n"_s);
    message.from = QxSettings::Get(*site, TQxSite::kRowNotifySenderEmail);
    message.recipients = NotifyRecipients(Contacts(), chkUseBCC->isChecked());
    UnsubscribeLink(message.unsubscribeLabel, message.unsubscribeUrl);
    // The rows were counted before the update from the service, which may have changed them, so
    // the final recipients are checked again.
    if (message.recipients.isEmpty()) {
        qxMessageDlg(_("You can't send any notification when your contacts list is empty. Please "
                       "click on 'Add contact' to create your list of contacts."),
                     mtInformation, TQxMsgDlgButtons::OK);
        return;
    }
    QApplication::beep();
    if (qxMessageDlg(FormatText(_("Send a notification email to these contacts :\r\n\r\n%s ?"),
                                message.recipients.confirmation),
                     mtConfirmation, TQxMsgDlgButtons::YesNoCancel) != mrYes)
        return;

    bool sent = false;
    if (method == u"smtp"_s) {
        TSmtpParams params;
        params.host = QxSettings::Get(*site, TQxSite::kRowNotifySmtpServer);
        bool ok = false;
        // Spaces around the number are accepted: " 587 " gives 587. An empty or non-numeric value
        // fails the conversion and falls back to 25, the standard SMTP port.
        params.port = QxSettings::Get(*site, TQxSite::kRowNotifySmtpPort).trimmed().toInt(&ok);
        if (!ok)
            params.port = 25;
        params.auth = QxSettings::Get(*site, TQxSite::kRowNotifySmtpAuth);
        // The user name and password are read only when the server asks for authentication;
        // otherwise params keeps its initial values.
        if (params.auth) {
            params.user = QxSettings::Get(*site, TQxSite::kRowNotifySmtpUserName);
            params.password = TQxDialogNotifyParams::StoredPassword(*site);
        }
        QString error;
        {
            // Covers the SMTP exchange alone and ends before either message box opens.
            TWaitCursor wait;
            error = SendSmtpMail(params, message.from, message.recipients.all(),
                                 BuildNotifyMessage(message));
        }
        // SendSmtpMail reports through its text: an empty string is success, and anything else is
        // shown to the user as the error.
        sent = error.isEmpty();
        if (sent) {
            qxMessageDlg(_("Message sent successfully."), mtInformation, TQxMsgDlgButtons::OK);
        } else {
            QApplication::beep();
            qxMessageDlg(error, mtError, TQxMsgDlgButtons::OK);
        }
    } else {
        TNKMAPIMail mail(this);
        mail.SetSubject(message.subject);
        mail.SetBody(NotifyPlainText(message));
        // Both kinds of recipient go into one list, where the "BCC:" prefix marks the hidden ones.
        for (const QString &to : message.recipients.to)
            mail.Recipients().append(to);
        for (const QString &bcc : message.recipients.bcc)
            mail.Recipients().append(u"BCC:"_s + bcc);
        // The mail program always opens its compose window: the user sends from there.
        sent = mail.Send();
        if (!sent)
            qxMessageDlg(MAPIErrorText(mail.LastError()), mtError, TQxMsgDlgButtons::OK);
    }
    // Storing has to come before LoadPage, which fills the fields from the site and would
    // otherwise replace the user's texts with the former ones.
    StoreNotification(sent);
    LoadPage();
}

QString TQxContactsPage::GetContactsText(bool addressesOnly, bool toClipboard)
{
    const QString text = ContactsText(Contacts(), addressesOnly);
    // With no contacts the clipboard keeps what it held.
    if (toClipboard && !text.isEmpty())
        QGuiApplication::clipboard()->setText(text);
    return text;
}

bool TQxContactsPage::ExportContactsToFile(const QString &fileName, bool addressesOnly)
{
    // An empty list returns false before any file is written, so an existing file is left as it
    // was. The caller gets the same false for a failed write.
    const QString text = GetContactsText(addressesOnly, false);
    if (text.isEmpty())
        return false;
    // Windows-1252 when every character fits, else UTF-8 with its mark, written whole or not at
    // all: the import reads either back.
    if (FitsCodePage(text, TEncoding::ANSI))
        return WriteTextFileEnc(fileName, text, TEncoding::ANSI);
    // One character is enough to bring the whole file here: "Łukasz" does, since "Ł" is not in
    // Windows-1252, while "Élodie" does not.
    return WriteUTF8TextFile(fileName, text, true);
}

void TQxContactsPage::lylExportContactClick()
{
    TQxSite *site = Site();
    if (!site)
        return;
    TQxDialogExportContacts dialog(this, *site);
    if (ExecModal(dialog) != QDialog::Accepted)
        return;
    const QString folder = dialog.FExportPath;
    // The dialog has already asked about replacing a file of this name in this folder. Its accept
    // spells the name out too, so change both together.
    const QString file = QDir(folder).filePath(u"contacts.txt"_s);
    if (ExportContactsToFile(file, dialog.FExportOnlyEmails))
        ShowMessageEx(mtInformation,
                      _("your \"contacts.txt\" file has been fully exported to folder:") + u' ' +
                          folder);
    else
        ShowMessageEx(mtError, _("Error: failed to create \"contacts.txt\" file in folder:") +
                                   u' ' + folder);
}

void TQxContactsPage::btnExportContactsToLetrixClick()
{
    // One call does both jobs: it copies the addresses, without names, and its result tells
    // whether there was anything to copy.
    if (GetContactsText(true, true).isEmpty())
        qxMessageDlg(_("Your current list of Zanvo contacts is empty."), mtInformation,
                     TQxMsgDlgButtons::OK);
    else
        qxMessageDlg(_("The emails of your contacts have been copied to your clipboard. Go to "
                       "your Letrix list to paste them."),
                     mtInformation, TQxMsgDlgButtons::OK);
}
