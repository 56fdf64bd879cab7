// The contacts sheet through its controls: the list and its buttons, the import, the export, the
// parameters dialog, and the notification sent over SMTP to the loopback sink or handed to a
// stand-in mail program.

#include "steps/contacts/fqxContactsPage.h"

#include "SharedUni/sNKCypher.h"
#include "SharedUni/sNKUtilsHttp.h"
#include "SharedUni/widgets/sNKHTMLText.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxStoredSecrets.h"
#include "steps/contacts/fqxDialogExportContacts.h"
#include "steps/contacts/fqxDialogNotifyParams.h"
#include "steps/forms/fqxDialogContact.h"

#include "support/FileBytes.h"
#include "support/HttpServer.h"
#include "support/SiteFixture.h"
#include "support/SmtpSink.h"
#include "support/TempHome.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace fqxContactsPage_test {

using namespace Qt::StringLiterals;

namespace {

// One topic is enough, as the contacts and the notification settings belong to the site.
const QString kTopic =
    u"<topic uid=\"home\"><general><name>Home</name><title>Home</title></general></topic>"_s;

// Answers the next box, a message box or the program's own message, with that button, and
// records its text.
void AnswerBox(QMessageBox::StandardButton button, QStringList *texts = nullptr)
{
    // Queue the answer before the click that opens the box. Answers are used in the order they
    // were queued, and texts must still exist when the box appears.
    QueueModalAnswer([button, texts](QDialog &dialog) {
        if (auto *box = qobject_cast<QMessageBox *>(&dialog)) {
            if (texts)
                *texts << box->text();
            ASSERT_NE(box->button(button), nullptr) << box->text().toStdString();
            box->button(button)->click();
            return;
        }
        auto *sme = qobject_cast<TQxDialogSME *>(&dialog);
        ASSERT_NE(sme, nullptr) << dialog.metaObject()->className();
        if (texts)
            *texts << sme->htmlLabel->text();
        // Any button other than Yes or No counts as OK here.
        QPushButton *target = button == QMessageBox::Yes  ? sme->btnYes
                              : button == QMessageBox::No ? sme->btnNo
                                                          : sme->btnOK;
        // When the wanted button is hidden, the click goes to btnOK2 if that one is shown and to
        // btnOK otherwise. A Yes on a message that offers only OK therefore still closes it.
        if (!target->isVisibleTo(sme))
            target = sme->btnOK2->isVisibleTo(sme) ? sme->btnOK2 : sme->btnOK;
        target->click();
    });
}

// Queues an action for the next dialog and fails if that dialog is of another class. The action
// may queue further answers itself, for boxes that open while the dialog is still up. Whatever it
// captures by reference must last until the dialog has run.
template <class D>
void AnswerDialog(std::function<void(D &)> act)
{
    QueueModalAnswer([act](QDialog &dialog) {
        auto *d = qobject_cast<D *>(&dialog);
        ASSERT_NE(d, nullptr) << dialog.metaObject()->className();
        act(*d);
    });
}

// Sends real key events instead of calling setText, so validators and textEdited handlers run as
// they do for a user. The old text is deleted first, otherwise the keys would be added to it.
void Type(QLineEdit *box, const QString &text)
{
    box->selectAll();
    box->del();
    QTest::keyClicks(box, text);
}

// Gives each test a visible contacts page over a fresh site with one topic. Contacts can be put in
// through the dialogs or straight into the site with addContacts, and rows() shows what the list
// made of them.
class ContactsPageTest : public SiteTest
{
protected:
    void SetUp() override
    {
        SiteTest::SetUp();
        site = openTopics(kTopic);
        // The page takes no site as an argument, so the current site has to be set before the page
        // is built.
        main.FCurrentSite = site.get();
        // The unsubscribe link and the default notification text are expected to carry this
        // address.
        QxSettings::Set(*site, TQxSite::kRowRemoteSite, u"www.site.test"_s);
        page = std::make_unique<TQxContactsPage>();
        page->resize(900, 700);
        page->show();
        // From here on, a dialog that opens needs an answer queued for it.
        SetModalAnswersRequired(true);
    }
    void TearDown() override
    {
        SetModalAnswersRequired(false);
        ClearModalAnswers();
        // Undoes the certificate file that useSink sets, so that it does not reach later tests.
        SetHTTPCAFile(QString());
        // The page goes first, while its site still exists. The current site is then cleared
        // before the site is destroyed, so it never points at a dead object.
        page.reset();
        main.FCurrentSite = nullptr;
        site.reset();
        SiteTest::TearDown();
    }
    void addContacts(const QList<TNotifyContact> &contacts)
    {
        for (const TNotifyContact &c : contacts)
            site->ImportContact(c.name, c.email);
        // The contacts went into the site behind the page's back, so the page has to load them to
        // show them.
        page->LoadPage();
    }
    QStringList rows() const
    {
        QStringList result;
        for (int i = 0; i < page->lvwContacts->topLevelItemCount(); ++i)
            result << page->lvwContacts->topLevelItem(i)->text(0) + u'|' +
                          page->lvwContacts->topLevelItem(i)->text(1);
        return result;
    }
    void select(const QString &email)
    {
        for (int i = 0; i < page->lvwContacts->topLevelItemCount(); ++i) {
            QTreeWidgetItem *row = page->lvwContacts->topLevelItem(i);
            if (row->text(1) == email) {
                page->lvwContacts->setCurrentItem(row);
                return;
            }
        }
        // FAIL leaves only this function: the test is marked as failed but runs on with the
        // selection it had.
        FAIL() << "no row " << email.toStdString();
    }
    static void AnswerContact(const QString &name, const QString &email)
    {
        // Both fields are retyped in full, so the same answer serves for adding and for editing.
        // The pair must be valid, as OK has to be enabled afterwards.
        AnswerDialog<TQxDialogContact>([name, email](TQxDialogContact &d) {
            Type(d.edtContactName, name);
            Type(d.edtContactEmail, email);
            ASSERT_TRUE(d.btnOK->isEnabled());
            d.btnOK->click();
        });
    }

    // Declared before the page, so that it is destroyed after it even when TearDown has not reset
    // them.
    std::unique_ptr<TQxSite> site;
    std::unique_ptr<TQxContactsPage> page;
};

} // namespace

TEST_F(ContactsPageTest, AddEditDeleteThroughTheButtons)
{
    page->LoadPage();
    EXPECT_EQ(page->lylDeleteAllContacts->text(), u"Remove all"_s);
    EXPECT_FALSE(page->lylDeleteAllContacts->isEnabled());
    EXPECT_FALSE(page->sbtEditContact->isEnabled());

    AnswerContact(u"Ann"_s, u"ann@a.test"_s);
    page->sbtAddContact->click();
    EXPECT_EQ(rows(), QStringList{u"Ann|ann@a.test"_s});
    // A single contact shows no total; the label appears with the second one.
    EXPECT_FALSE(page->lblTotalContacts->isVisibleTo(page.get()));
    EXPECT_TRUE(page->lylDeleteAllContacts->isEnabled());

    AnswerContact(u"Bob"_s, u"bob@b.test"_s);
    page->sbtAddContact->click();
    EXPECT_TRUE(page->lblTotalContacts->isVisibleTo(page.get()));
    EXPECT_EQ(page->lblTotalContacts->text(), u"Contacts: 2"_s);

    // The same address again (typed in capitals, which the dialog lowers) replaces the contact.
    AnswerContact(u"Annie"_s, u"ANN@a.test"_s);
    page->sbtAddContact->click();
    EXPECT_EQ(rows(), (QStringList{u"Annie|ann@a.test"_s, u"Bob|bob@b.test"_s}));

    // A new address drops the contact under the old one; a new name alone keeps one contact.
    select(u"ann@a.test"_s);
    EXPECT_TRUE(page->sbtEditContact->isEnabled());
    AnswerContact(u"Annie"_s, u"annie@a.test"_s);
    page->sbtEditContact->click();
    EXPECT_EQ(site->FindContact(u"ann@a.test"_s), nullptr);
    EXPECT_NE(site->FindContact(u"annie@a.test"_s), nullptr);
    select(u"bob@b.test"_s);
    AnswerContact(u"Robert"_s, u"bob@b.test"_s);
    page->sbtEditContact->click();
    // Rebuilds the rows from the site, so the comparison covers what was stored and not just what
    // the edit left on screen.
    page->RefreshContactList();
    EXPECT_EQ(rows(), (QStringList{u"Annie|annie@a.test"_s, u"Robert|bob@b.test"_s}));

    // Delete asks with the name; No keeps the row.
    select(u"bob@b.test"_s);
    QStringList texts;
    AnswerBox(QMessageBox::No, &texts);
    page->sbtDeleteContact->click();
    EXPECT_EQ(texts, QStringList{u"Do you want to delete the contact \"Robert\" ?"_s});
    EXPECT_EQ(rows().size(), 2);
    AnswerBox(QMessageBox::Yes);
    page->sbtDeleteContact->click();
    EXPECT_EQ(rows(), QStringList{u"Annie|annie@a.test"_s});
    EXPECT_EQ(site->FindContact(u"bob@b.test"_s), nullptr);

    AnswerBox(QMessageBox::Yes);
    page->lylDeleteAllContacts->click();
    EXPECT_TRUE(rows().isEmpty());
    // The site itself must be empty, not only the list on the page.
    EXPECT_EQ(site->GetNextContact(false), nullptr);
    EXPECT_FALSE(page->lylDeleteAllContacts->isEnabled());
    EXPECT_FALSE(page->sbtDeleteContact->isEnabled());
    // An answer left over would mean that a question the test expected was never asked.
    EXPECT_EQ(PendingModalAnswers(), 0);
}

TEST_F(ContactsPageTest, ImportAddsOnlyNewValidAddresses)
{
    addContacts({{u"Jo"_s, u"jo@site.fr"_s}});
    const QString file = filePath(u"list.txt"_s);
    WriteBytes(file, "a@b.c\r\n"                     // 5 characters
                     "jo@site.fr\r\n"                // listed already
                     "<new@site.fr>\r\n"             // the name from the address
                     "\"Mr \\\"X\\\"\" <X@Y.FR>\r\n" // a quoted name, lowered address
                     "nonsense line\r\n"
                     "new@site.fr\r\n"); // listed by the line before
    // Takes the place of the file chooser, so no file dialog opens during the test.
    page->FAskImportFile = [file] { return file; };
    // During a publication the import only beeps: no question (none is answered here).
    main.FPublishing = true;
    page->sbtImportContact->click();
    main.FPublishing = false;
    EXPECT_EQ(rows(), QStringList{u"Jo|jo@site.fr"_s});
    // Two boxes follow each other: the question before the import, then the result with its count.
    AnswerBox(QMessageBox::Yes);
    QStringList texts;
    AnswerBox(QMessageBox::Ok, &texts);
    page->sbtImportContact->click();
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts.at(0).contains(u"2 new email(s) imported"_s)) << texts.at(0).toStdString();
    EXPECT_EQ(rows(),
              (QStringList{u"Jo|jo@site.fr"_s, u"Mr \"X\"|x@y.fr"_s, u"new|new@site.fr"_s}));
    EXPECT_NE(site->FindContact(u"x@y.fr"_s), nullptr);
    EXPECT_TRUE(page->lblTotalContacts->isVisibleTo(page.get()));

    // Letter case counts for the listed check: the upper-case form is another text.
    EXPECT_TRUE(page->IsContactListed(u"jo@site.fr"_s));
    EXPECT_FALSE(page->IsContactListed(u"JO@site.fr"_s));
}

TEST_F(ContactsPageTest, ExportWritesTheFileAndAsksBeforeReplacing)
{
    const QString folder = filePath(u"out"_s);
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = folder + u"/contacts.txt"_s;
    // Queues the dialog and then the closing message. No answer is queued for the question about
    // replacing a file, so this helper only fits while contacts.txt does not exist.
    const auto exportTo = [&](bool onlyEmails, QStringList *texts) {
        AnswerDialog<TQxDialogExportContacts>([folder, onlyEmails](TQxDialogExportContacts &d) {
            // The form with names must be preselected when the dialog opens.
            EXPECT_TRUE(d.rbtEmailsWithNames->isChecked());
            d.edtExportPath->setText(folder);
            (onlyEmails ? d.rbtEmailsOnly : d.rbtEmailsWithNames)->click();
            d.btnOK->click();
        });
        AnswerBox(QMessageBox::Ok, texts);
        page->sbtExportContact->click();
    };

    // An empty list writes nothing and says so.
    QStringList texts;
    exportTo(false, &texts);
    ASSERT_EQ(texts.size(), 1);
    // The message tells of a failure, and the check after it makes sure that no empty file is left
    // behind.
    EXPECT_TRUE(texts.at(0).contains(u"failed to create"_s));
    EXPECT_FALSE(QFile::exists(file));

    addContacts({{u"Élodie"_s, u"elo@x.test"_s}, {u"Zoé \"Z\""_s, u"zoe@y.test"_s}});
    exportTo(false, nullptr);
    // Windows-1252: every character fits.
    EXPECT_EQ(ReadBytes(file), QByteArray("\"\xC9lodie\" <elo@x.test>\r\n"
                                          "\"Zo\xE9 \\\"Z\\\"\" <zoe@y.test>"));
    // The folder is remembered in the site, and the next dialog relies on it.
    EXPECT_EQ(QxSettings::Get(*site, TQxSite::kRowContactsExportFolder), folder);

    // The file exists: No keeps the dialog open and the file untouched; Yes replaces it.
    AnswerDialog<TQxDialogExportContacts>([file](TQxDialogExportContacts &d) {
        // No path is entered this time: the dialog must start with the folder stored by the
        // previous export.
        d.rbtEmailsOnly->click();
        // This click meets the No, so the old content must still be there when the file is read.
        // The second click meets the Yes.
        d.btnOK->click();
        EXPECT_TRUE(d.isVisible());
        EXPECT_TRUE(ReadBytes(file).startsWith("\"\xC9lodie\""));
        d.btnOK->click();
    });
    // The order follows the boxes: No for the first OK, Yes for the second, then the message that
    // ends the export.
    AnswerBox(QMessageBox::No);
    AnswerBox(QMessageBox::Yes);
    AnswerBox(QMessageBox::Ok);
    page->sbtExportContact->click();
    EXPECT_EQ(ReadBytes(file), QByteArray("elo@x.test\r\nzoe@y.test"));

    // A name beyond Windows-1252 makes the file UTF-8 with its mark; the import reads back
    // every name.
    site->ImportContact(u"Łucja"_s, u"lu@z.test"_s);
    page->RefreshContactList();
    // Called directly, the export asks nothing and overwrites the file. With false the names are
    // written along with the addresses.
    ASSERT_TRUE(page->ExportContactsToFile(file, false));
    // These three bytes are the UTF-8 byte order mark. The letter Ł has no place in Windows-1252,
    // so one such name changes the encoding of the whole file.
    EXPECT_TRUE(ReadBytes(file).startsWith("\xEF\xBB\xBF"));
    // The list is emptied first, because addresses still listed would be skipped and the count of
    // three could not be reached.
    AnswerBox(QMessageBox::Yes);
    page->lylDeleteAllContacts->click();
    EXPECT_EQ(page->ImportContactsFromFile(file), 3);
    EXPECT_EQ(rows(), (QStringList{u"Élodie|elo@x.test"_s, u"Zoé \"Z\"|zoe@y.test"_s,
                                   u"Łucja|lu@z.test"_s}));
}

TEST_F(ContactsPageTest, LetrixClipboardExport)
{
    // A known text on the clipboard shows that exporting an empty list leaves it alone.
    QApplication::clipboard()->setText(u"before"_s);
    QStringList texts;
    AnswerBox(QMessageBox::Ok, &texts);
    page->btnExportContactsToLetrixClick();
    EXPECT_EQ(texts, QStringList{u"Your current list of Zanvo contacts is empty."_s});
    EXPECT_EQ(QApplication::clipboard()->text(), u"before"_s);

    addContacts({{u"A"_s, u"a@x.test"_s}, {u"B"_s, u"b@x.test"_s}});
    AnswerBox(QMessageBox::Ok);
    page->btnExportContactsToLetrixClick();
    // Only the addresses are copied, separated by line breaks with none after the last.
    EXPECT_EQ(QApplication::clipboard()->text(), u"a@x.test\r\nb@x.test"_s);
}

TEST_F(ContactsPageTest, ParametersDialogChecksOnOKOnlyAndStoresThePasswordProtected)
{
    {
        // A site without notification settings starts with the mail program chosen, and the SMTP
        // fields are disabled until that changes.
        TQxDialogNotifyParams d;
        d.Load(*site);
        EXPECT_TRUE(d.rbtMAPI->isChecked());
        EXPECT_FALSE(d.pgcConf->isEnabled());
        EXPECT_EQ(d.edtSMTPPort->text(), u"25"_s);
        EXPECT_FALSE(d.chkAuth->isChecked());
        EXPECT_FALSE(d.pgcConf->isTabVisible(d.pgcConf->indexOf(d.tabImport)));
    }
    // Written in capitals on purpose: the dialog must still recognise it and select SMTP, and a
    // later OK stores it as "smtp".
    QxSettings::Set(*site, TQxSite::kRowNotifyMethod, u"SMTP"_s);
    // An older site's password, as typed.
    QxSettings::Set(*site, TQxSite::kRowNotifySmtpPassword, u"old plain"_s);

    struct Case
    {
        const char *what;
        QString email, server, port, message;
    };
    // Each row has one bad field among good ones, so its message can only come from that field.
    // The sender address is refused for its capital alone, and a server name of two spaces counts
    // as empty.
    const Case refused[] = {
        {"capitals", u"Me@site.test"_s, u"smtp.site.test"_s, u"587"_s,
         u"Please enter a valid email address"_s},
        {"blank server", u"me@site.test"_s, u"  "_s, u"587"_s,
         u"Please enter a valid SMTP Server address"_s},
        {"port", u"me@site.test"_s, u"smtp.site.test"_s, u"5x"_s,
         u"Please enter a valid Port number (enter 25 if you don't know it)"_s},
    };
    for (const Case &c : refused) {
        SCOPED_TRACE(c.what);
        QStringList texts;
        AnswerDialog<TQxDialogNotifyParams>([&](TQxDialogNotifyParams &d) {
            EXPECT_TRUE(d.rbtSMTP->isChecked());
            EXPECT_EQ(d.edtSMTPPassword->text(), u"old plain"_s);
            Type(d.edtMail, c.email);
            Type(d.edtSMTPServer, c.server);
            Type(d.edtSMTPPort, c.port);
            // Queued from inside the dialog, because the message opens on top of it during the
            // click on OK. The dialog must still be open afterwards.
            AnswerBox(QMessageBox::Ok, &texts);
            d.btnOK->click();
            EXPECT_TRUE(d.isVisible());
            // Cancel closes whatever the fields hold.
            d.btnCancel->click();
            EXPECT_FALSE(d.isVisible());
        });
        // The result is false whenever the dialog was not accepted, and the sending relies on that
        // to stop.
        EXPECT_FALSE(page->btnNotifyParamsClick());
        EXPECT_EQ(texts, QStringList{c.message});
        // This is the default server, so the refused "smtp.site.test" was not stored. The password
        // also keeps its plain form, as only an accepted dialog converts it.
        EXPECT_EQ(QxSettings::Get(*site, TQxSite::kRowNotifySmtpServer), u"smtp.example.com"_s);
        EXPECT_EQ(QxSettings::Get(*site, TQxSite::kRowNotifySmtpPassword), u"old plain"_s);
    }

    // The password field is left untouched, so the conversion checked below comes from accepting
    // the dialog and not from typing a new password.
    AnswerDialog<TQxDialogNotifyParams>([](TQxDialogNotifyParams &d) {
        Type(d.edtMail, u"me@site.test"_s);
        Type(d.edtSMTPServer, u"smtp.site.test"_s);
        Type(d.edtSMTPPort, u"587"_s);
        d.chkAuth->click();
        EXPECT_TRUE(d.edtSMTPUserName->isEnabled());
        Type(d.edtSMTPUserName, u"me"_s);
        d.btnOK->click();
    });
    EXPECT_TRUE(page->btnNotifyParamsClick());
    EXPECT_EQ(QxSettings::Get(*site, TQxSite::kRowNotifyMethod), u"smtp"_s);
    EXPECT_EQ(QxSettings::Get(*site, TQxSite::kRowNotifySenderEmail), u"me@site.test"_s);
    EXPECT_EQ(QxSettings::Get(*site, TQxSite::kRowNotifySmtpPort), u"587"_s);
    EXPECT_TRUE(QxSettings::Get(*site, TQxSite::kRowNotifySmtpAuth));
    // The old password is now stored protected, with its check value.
    const QString stored = QxSettings::Get(*site, TQxSite::kRowNotifySmtpPassword);
    EXPECT_NE(stored, u"old plain"_s);
    EXPECT_FALSE(stored.contains(u"plain"_s));
    EXPECT_FALSE(QxSettings::Get(*site, TQxSite::kRowNotifySmtpPasswordCheck).isEmpty());
    // StoredPassword must give back the clear text from the protected form.
    EXPECT_EQ(TQxDialogNotifyParams::StoredPassword(*site), u"old plain"_s);

    // With the mail program chosen nothing is checked; the address is stored in lower case.
    AnswerDialog<TQxDialogNotifyParams>([](TQxDialogNotifyParams &d) {
        // The fields are filled before the switch, since choosing the mail program disables them.
        // This address would be refused for SMTP, and so would the port.
        Type(d.edtMail, u"Me@Site.TEST"_s);
        Type(d.edtSMTPPort, u"none"_s);
        d.rbtMAPI->click();
        EXPECT_FALSE(d.edtMail->isEnabled());
        d.btnOK->click();
    });
    EXPECT_TRUE(page->btnNotifyParamsClick());
    EXPECT_EQ(QxSettings::Get(*site, TQxSite::kRowNotifyMethod), u"mapi"_s);
    EXPECT_EQ(QxSettings::Get(*site, TQxSite::kRowNotifySenderEmail), u"me@site.test"_s);
}

TEST_F(ContactsPageTest, TheUnsubscribeLinkNeedsTheMailingListAndALabel)
{
    // The settings carry over from row to row, and a null label stores nothing. Rows that test the
    // default label therefore have to stay ahead of those that set one.
    const struct
    {
        bool list;
        QString label; // null: the default label
        bool ssl;
        QString url;
    } cases[] = {
        {false, QString(), false, QString()},
        {true, QString(), false, u"http://www.site.test/_iserv/mailinglist/unsubscribe.php"_s},
        {true, u"Leave"_s, true, u"https://www.site.test/_iserv/mailinglist/unsubscribe.php"_s},
        {true, u"  "_s, false, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label.toStdString() + (c.list ? " list" : " no list"));
        site->SetUseISMailingList(c.list);
        site->SetUseSSL(c.ssl);
        if (!c.label.isNull())
            QxSettings::Set(*site, TQxSite::kRowISMLUnsubSign, c.label);
        QString label, url;
        page->UnsubscribeLink(label, url);
        EXPECT_EQ(url, c.url);
        // Label and address come together or not at all, so a caller may test either of them. A
        // label of blanks counts as none and drops the link.
        EXPECT_EQ(label.isEmpty(), c.url.isEmpty());
        if (!c.url.isEmpty() && c.label.isNull()) {
            EXPECT_EQ(label, u"Click here to unsubscribe from this mailing list: "_s);
        }
    }
}

namespace {

// Adds the sending of a notification to the contacts page. Tests that use SMTP call useSink first;
// the one that goes through the mail program keeps the default method. Both kinds then press the
// button through send(), which has the answers ready.
class NotifyTest : public ContactsPageTest
{
protected:
    // The password is stored exactly as given, so a test can pass a protected value or a plain
    // one.
    void useSink(const SmtpSink &sink, const QString &password)
    {
        SetHTTPCAFile(TestHttpServer::caFile());
        QxSettings::Set(*site, TQxSite::kRowNotifyMethod, u"smtp"_s);
        QxSettings::Set(*site, TQxSite::kRowNotifySenderEmail, u"me@site.test"_s);
        QxSettings::Set(*site, TQxSite::kRowNotifySmtpServer, u"localhost"_s);
        // The port is asked of the running sink, so the sink must be started before this call.
        QxSettings::Set(*site, TQxSite::kRowNotifySmtpPort, QString::number(sink.port()));
        QxSettings::Set(*site, TQxSite::kRowNotifySmtpAuth, true);
        QxSettings::Set(*site, TQxSite::kRowNotifySmtpUserName, SmtpSink::user());
        QxSettings::Set(*site, TQxSite::kRowNotifySmtpPassword, password);
    }
    // Clicks Send and answers: the parameters (OK), the mailing list's update question (No),
    // the confirmation (Yes) and the result, whose text is returned.
    QStringList send(QStringList *confirmation = nullptr, bool result = true)
    {
        // The queue must match the order in which the dialogs appear. The question about the
        // mailing list comes only when the site uses one, so an answer queued without that would
        // go to the wrong box.
        AnswerDialog<TQxDialogNotifyParams>([](TQxDialogNotifyParams &d) { d.btnOK->click(); });
        if (site->UseISMailingList())
            AnswerBox(QMessageBox::No);
        AnswerBox(QMessageBox::Yes, confirmation);
        QStringList texts;
        // Pass false when no closing message is expected, as with the mail program; an unused
        // answer would fail the check below.
        if (result)
            AnswerBox(QMessageBox::Ok, &texts);
        page->btnNotify->click();
        EXPECT_EQ(PendingModalAnswers(), 0);
        // After a failed check, leftover answers are dropped so they cannot reach a later dialog.
        ClearModalAnswers();
        return texts;
    }
};

} // namespace

TEST_F(NotifyTest, EmptyListAndCancelledParametersSendNothing)
{
    QStringList texts;
    AnswerBox(QMessageBox::Ok, &texts);
    // Only one answer is waiting: with no contacts the refusal has to come before the parameters
    // dialog.
    page->btnNotify->click();
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts.at(0).startsWith(u"You can't send any notification"_s));

    addContacts({{u"A"_s, u"a@x.test"_s}});
    AnswerDialog<TQxDialogNotifyParams>([](TQxDialogNotifyParams &d) { d.btnCancel->click(); });
    page->btnNotify->click();
    // No confirmation was queued, so cancelling the parameters has to end the sending at once.
    EXPECT_EQ(PendingModalAnswers(), 0);
    EXPECT_FALSE((QxSettings::Get(*site, TQxSite::kRowLastNotificationDate) != 0));
}

TEST_F(NotifyTest, SmtpSendingInBlindCopyWithTheUnsubscribeLink)
{
    SmtpSink sink;
    ASSERT_TRUE(sink.isRunning()) << sink.errorString().toStdString();
    // The password is in its protected form, and the check value stored next is made from the same
    // seed. The failure test below passes plain text instead.
    useSink(sink,
            EncryptStoredValue(SmtpSink::password(), StoredSecretSeed(u"MailAccountsSeed"_s)));
    QxSettings::Set(*site, TQxSite::kRowNotifySmtpPasswordCheck,
                    StoredSecretCheck(StoredSecretSeed(u"MailAccountsSeed"_s)));
    site->SetUseISMailingList(true);
    // The zanvo.com address is listed but gets no mail: the confirmation and the envelope name
    // only ann and bob.
    addContacts({{u"Ann"_s, u"ann@a.test"_s},
                 {u"Team"_s, u"news@zanvo.com"_s},
                 {u"Bob"_s, u"bob@b.test"_s}});
    EXPECT_EQ(page->edtNotifyTitle->text(), u"My new website is online !"_s);
    EXPECT_TRUE(page->mmoNotifyContent->toPlainText().contains(u"http://www.site.test"_s));
    // The accents and the euro sign force an encoded subject, and the markup characters in the
    // content show whether the HTML part is escaped.
    page->edtNotifyTitle->setText(u"Été €"_s);
    page->mmoNotifyContent->setPlainText(u"<b>& news"_s);
    page->chkUseBCC->click();

    QStringList confirmation;
    const QStringList result = send(&confirmation);
    EXPECT_EQ(result, QStringList{u"Message sent successfully."_s});
    ASSERT_EQ(confirmation.size(), 1);
    EXPECT_EQ(confirmation.at(0),
              u"Send a notification email to these contacts :\n\nann@a.test\nbob@b.test\n ?"_s);
    ASSERT_EQ(sink.messages().size(), 1);
    const QByteArray mail = sink.messages().at(0);
    // In blind copy the recipients appear in the envelope alone, so the message must not have a To
    // header.
    EXPECT_FALSE(mail.contains("\r\nTo:"));
    EXPECT_EQ(sink.envelopes().at(0),
              (QStringList{u"FROM:<me@site.test>"_s, u"TO:<ann@a.test>"_s, u"TO:<bob@b.test>"_s}));
    EXPECT_TRUE(mail.contains("Subject: =?UTF-8?B?"));
    // Finds the blank line after the text/html header and skips its four bytes. The text is then
    // cut at the first hyphen, which starts the next boundary, as standard Base64 has no hyphen.
    // Line breaks inside the data are ignored by the decoder.
    const QByteArray html = QByteArray::fromBase64(
        mail.mid(mail.indexOf("\r\n\r\n", mail.indexOf("text/html")) + 4).split('-').at(0));
    EXPECT_TRUE(html.contains("&lt;b&gt;&amp; news")) << html.constData();
    EXPECT_TRUE(html.contains("<a href=\"http://www.site.test/_iserv/mailinglist/unsubscribe.php\">"
                              "Click here to unsubscribe from this mailing list: </a>"))
        << html.constData();

    // A date other than zero marks a successful sending. The title and the blind copy choice are
    // stored with the site as well.
    EXPECT_TRUE((QxSettings::Get(*site, TQxSite::kRowLastNotificationDate) != 0));
    EXPECT_EQ(QxSettings::Get(*site, TQxSite::kRowNotifyTitle), u"Été €"_s);
    EXPECT_TRUE(QxSettings::Get(*site, TQxSite::kRowNotifyUseBCC));
    EXPECT_EQ(page->edtNotifyTitle->text(), u"Été €"_s);
}

TEST_F(NotifyTest, AFailedSendingKeepsTheTextsButStampsNoDate)
{
    SmtpSink sink;
    ASSERT_TRUE(sink.isRunning()) << sink.errorString().toStdString();
    // An older site's plain password, and a wrong one.
    useSink(sink, u"wrong-pass"_s);
    // With the mailing list off, send() queues no answer for its question.
    site->SetUseISMailingList(false);
    addContacts({{u"Ann"_s, u"ann@a.test"_s}});
    page->edtNotifyTitle->setText(u"Subject kept"_s);
    const QStringList result = send();
    ASSERT_EQ(result.size(), 1);
    // The error names the server, which helps the user, but must not show the password or the user
    // name.
    EXPECT_TRUE(result.at(0).contains(u"localhost"_s)) << result.at(0).toStdString();
    EXPECT_FALSE(result.at(0).contains(u"wrong-pass"_s));
    EXPECT_FALSE(result.at(0).contains(SmtpSink::user()));
    EXPECT_TRUE(sink.messages().isEmpty());
    EXPECT_FALSE((QxSettings::Get(*site, TQxSite::kRowLastNotificationDate) != 0));
    // The title is stored although the sending failed, so the user can try again without retyping
    // it. The date stays at zero because nothing was sent.
    EXPECT_EQ(QxSettings::Get(*site, TQxSite::kRowNotifyTitle), u"Subject kept"_s);
}

TEST_F(NotifyTest, TheMailProgramGetsSubjectBodyAndBlindCopies)
{
    const QString bin = filePath(u"bin"_s);
    const QString args = filePath(u"args"_s);
    ASSERT_TRUE(QDir().mkpath(bin));
    WriteBytes(
        bin + u"/xdg-email"_s,
        (u"#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > '"_s + args + u"'\n"_s)
            .toUtf8());
    // The script can only be started with the execute permission set.
    QFile::setPermissions(bin + u"/xdg-email"_s,
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const ScopedEnvironmentVariable path("PATH", bin + u":/usr/bin:/bin"_s);
    site->SetUseISMailingList(true);
    addContacts(
        {{u"Ann"_s, u"ann@a.test"_s}, {u"Us"_s, u"me@Zanvo.com"_s}, {u"Bob"_s, u"bob@b.test"_s}});
    page->edtNotifyTitle->setText(u"Hello"_s);
    page->mmoNotifyContent->setPlainText(u"Line 1\nLine 2"_s);
    page->chkUseBCC->click();
    // The mail program took the mail: nothing more to say.
    send(nullptr, false);
    QStringList handed;
    for (const QByteArray &a : ReadBytes(args).split('\0'))
        handed << QString::fromUtf8(a);
    // Joined with a bar, an option and its value can be checked as neighbours: "--subject|Hello"
    // proves two separate arguments in the right order.
    const QString all = handed.join(u'|');
    EXPECT_TRUE(all.contains(u"--subject|Hello"_s)) << all.toStdString();
    EXPECT_TRUE(all.contains(u"--bcc|ann@a.test"_s)) << all.toStdString();
    EXPECT_TRUE(all.contains(u"--bcc|bob@b.test"_s)) << all.toStdString();
    EXPECT_FALSE(all.contains(u"zanvo.com"_s, Qt::CaseInsensitive));
    // Plain text cannot carry a link, so the label is followed by the bare address, below a dashed
    // line. Either kind of line ending is accepted.
    EXPECT_TRUE(all.contains(u"Line 1\r\nLine 2\r\n\r\n----------------\r\nClick here to "
                             u"unsubscribe from this mailing list:  "
                             u"http://www.site.test/_iserv/mailinglist/unsubscribe.php"_s) ||
                all.contains(u"Line 1\nLine 2\n\n----------------\nClick here to unsubscribe"_s))
        << all.toStdString();
    // Handing the mail over counts as a sending, so the date is stamped here too.
    EXPECT_TRUE((QxSettings::Get(*site, TQxSite::kRowLastNotificationDate) != 0));
}

} // namespace fqxContactsPage_test
