// The polls dialog through its controls: the new poll's refusals, the choices renamed and moved
// with their codes, the name that cannot be emptied, Cancel after a creation, the emptied list,
// and the reset of the votes as the host answers it.
#include "steps/forms/fqxDialogISPollConfig.h"

#include "SharedUni/sNKXML.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "app/uqxDataModule.h"
#include "editor/uqxEditorHooks.h"
#include "model/uqxPollList.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"

#include "support/HttpServer.h"
#include "support/MessageAnswers.h"
#include "support/SiteFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QUrlQuery>

#include <memory>

namespace fqxDialogISPollConfig_test {

using namespace Qt::StringLiterals;

namespace {

// Two polls with the ids 3 and 7 and the next free id 8. Each choice is stored as ##code##text,
// and the choices are separated by CR LF, written as character references. Tests rely on the
// difference between position and id: the poll at index 1 has id 7.
const QString kPolls =
    u"<iserv><poll><nextuid>8</nextuid></poll><polls>"
    "<poll id=\"3\" used=\"yes\"><name>Pets</name><intro>Best pet?</intro>"
    "<choices>##1##Daily&#13;&#10;##2##Weekly</choices></poll>"
    "<poll id=\"7\" used=\"yes\"><name>Visits</name><choices>##1##A&#13;&#10;##2##B</choices>"
    "</poll></polls></iserv>"_s;

class DialogISPollConfigTest : public SiteTest
{
protected:
    // Adds the data module to the base set-up. No site is opened here, since the tests differ in
    // the polls they start from; each calls open() first.
    void SetUp() override
    {
        SiteTest::SetUp();
        CreateDataModule1();
    }
    // Clears unused answers, then the plain pointer to the current site before the site it points
    // to, and the base class last.
    void TearDown() override
    {
        ClearModalAnswers();
        main.FCurrentSite = nullptr;
        site.reset();
        SiteTest::TearDown();
    }
    // Opens a site on the given polls and makes it the current one, which the test of the hook
    // needs because it passes no site.
    void open(const QString &polls = kPolls)
    {
        site = openSite(polls);
        ASSERT_TRUE(site);
        main.FCurrentSite = site.get();
    }
    // The dialog is built on a reference to the site, so open() must come before it and the site
    // must outlive it. The dialogs are locals of the tests and are gone before TearDown releases
    // the site.
    std::unique_ptr<TQxDialogISPollConfig> dialog(int pollIndex = 0)
    {
        return std::make_unique<TQxDialogISPollConfig>(nullptr, *site, pollIndex);
    }
    // Gives the polls as the site holds them now, not the working copy of a dialog, so comparing
    // two calls shows whether anything was written. A site without the tag gives an empty string.
    QString storedPolls() const
    {
        const TXMLTag *polls = std::as_const(*site->FXMLData).FindTag(u"site.iserv.polls"_s);
        return polls ? polls->GenerateXML() : QString();
    }
    static QStringList rows(const QListWidget *list)
    {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text();
        return texts;
    }
    // Types the text into the input box the next edit of a choice opens.
    static void answerInput(const QString &text)
    {
        // The text is captured by value because the function runs later, when the input box opens,
        // and answerInput has returned by then.
        QueueModalAnswer([text](QDialog &box) {
            QLineEdit *edit = box.findChild<QLineEdit *>();
            // Leaves the function before a missing edit box could be used.
            ASSERT_NE(edit, nullptr);
            edit->selectAll();
            QTest::keyClicks(edit, text);
            box.findChild<QPushButton *>(u"btnOK"_s)->click();
        });
    }

    std::unique_ptr<TQxSite> site;
};

} // namespace

TEST_F(DialogISPollConfigTest, OpensOnThePollAskedFor_ElseTheFirstWithTheExampleReady)
{
    open();
    // Index 1 counts from zero and means the second poll.
    auto d = dialog(1);
    EXPECT_EQ(rows(d->lbxPolls), (QStringList{u"Pets"_s, u"Visits"_s}));
    EXPECT_EQ(d->edtPollName->text(), u"Visits"_s);
    EXPECT_EQ(d->pgcPolls->currentWidget(), d->tsPoll);
    // The valid indexes are 0 and 1, so these are the nearest values outside on either side; both
    // fall back to the first poll.
    for (int index : {-1, 2}) {
        SCOPED_TRACE(index);
        auto other = dialog(index);
        EXPECT_EQ(other->edtPollName->text(), u"Pets"_s);
        EXPECT_EQ(rows(other->lbxChoices), (QStringList{u"Daily"_s, u"Weekly"_s}));
        // The page for a new poll is already filled with an example before the user asks for it.
        EXPECT_EQ(other->edtNewTitle->text(), u"Frequency of your visit ?"_s);
        EXPECT_EQ(other->mmoNewChoices->toPlainText(), u"Daily\nWeekly\nMonthly\nYearly"_s);
    }
}

TEST_F(DialogISPollConfigTest, NewPoll_RefusesBlankAndSingleChoices_CancelKeepsTheListButNotTheId)
{
    open();
    // Taken before the dialog exists, for the comparison after Cancel.
    const QString before = storedPolls();
    auto d = dialog();
    d->btnAddPoll->click();
    EXPECT_EQ(d->pgcPolls->currentWidget(), d->tsNewPoll);
    // While a poll is being created OK is disabled and the settings tab is hidden, so the user has
    // to finish the creation or leave it first.
    EXPECT_FALSE(d->btnOK->isEnabled());
    EXPECT_FALSE(d->pgcMain->isTabVisible(d->pgcMain->indexOf(d->tsSettings)));
    // Typed without clearing the box, yet the new entry is called "Visits" further down: the
    // example title gives way to the typing. The name repeats that of an existing poll, which is
    // allowed.
    QTest::keyClicks(d->edtNewTitle, u"Visits"_s);
    const struct
    {
        const char *choices, *refusal;
    } refused[] = {
        {"Daily\n\nYearly", "Your list of choices contains one or several empty choices. Please "
                            "remove blank lines."},
        {"Daily", "Please enter at least 2 choices to your poll"},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.choices);
        d->mmoNewChoices->setPlainText(QString::fromUtf8(c.choices));
        QStringList texts;
        // Queued before the click, because the box runs inside it.
        AnswerMessageBox(QMessageBox::Ok, &texts);
        d->btnCreatePoll->click();
        EXPECT_EQ(texts, QStringList{QString::fromUtf8(c.refusal)});
        EXPECT_EQ(d->lbxPolls->count(), 2);
        EXPECT_EQ(d->pgcPolls->currentWidget(), d->tsNewPoll);
    }
    // Refused attempts must not use up an id: the counter still has the 8 it was loaded with.
    EXPECT_EQ(QxSettings::Get(*site, TQxSite::kRowISPollNextUID), 8) << "nothing made yet";

    // Blanks around a choice are trimmed and the line break at the end does not count as an empty
    // choice, unlike the blank line between two choices refused above. Two choices are the least
    // accepted.
    d->mmoNewChoices->setPlainText(u" Daily \nYearly\n"_s);
    d->btnCreatePoll->click();
    EXPECT_EQ(PendingModalAnswers(), 0);
    EXPECT_EQ(rows(d->lbxPolls), (QStringList{u"Pets"_s, u"Visits"_s, u"Visits"_s}));
    // The new poll goes to the end of the list and becomes the current one.
    EXPECT_EQ(d->lbxPolls->currentRow(), 2);
    EXPECT_EQ(rows(d->lbxChoices), (QStringList{u"Daily"_s, u"Yearly"_s}));
    EXPECT_TRUE(d->btnOK->isEnabled());
    d->btnCancel->click();
    EXPECT_EQ(d->result(), mrCancel);
    EXPECT_EQ(storedPolls(), before);
    // The new poll took id 8 and moved the counter to 9. Cancel drops the poll but does not turn
    // the counter back, so that id is not given out again.
    EXPECT_EQ(QxSettings::Get(*site, TQxSite::kRowISPollNextUID), 9);
}

TEST_F(DialogISPollConfigTest, Choices_RenamedAndMovedWithTheirCodes_NameCannotBeEmptied)
{
    open();
    // Both texts must end as "Every week". The marks ## are taken out of what is typed, since they
    // enclose the code in the stored form and would make the choice ambiguous to read.
    const struct
    {
        const char *typed;
    } renames[] = {{"Every week"}, {"##Every## week"}};
    for (const auto &c : renames) {
        SCOPED_TRACE(c.typed);
        // No round clicks OK, so each new dialog starts again from the stored "Weekly".
        auto d = dialog();
        d->lbxChoices->setCurrentRow(1);
        answerInput(QString::fromUtf8(c.typed));
        d->btnEditChoice->click();
        EXPECT_EQ(PendingModalAnswers(), 0);
        // FPolls is the dialog's working copy. The renamed choice keeps its code 2; only the text
        // after it changes.
        EXPECT_EQ(d->FPolls->Choices(d->FPolls->Poll(0)),
                  (QStringList{u"##1##Daily"_s, u"##2##Every week"_s}));
        EXPECT_EQ(rows(d->lbxChoices), (QStringList{u"Daily"_s, u"Every week"_s}));
    }

    auto d = dialog();
    // No choice chosen: the user is told.
    d->lbxChoices->setCurrentRow(-1);
    QStringList texts;
    AnswerMessageBox(QMessageBox::Ok, &texts);
    // Queued just above, the answer is for the message that appears when no row is current.
    d->btnChoiceDown->click();
    EXPECT_EQ(texts, QStringList{u"Please select a choice among the list"_s});
    d->lbxChoices->setCurrentRow(0);
    d->btnChoiceDown->click();
    // Each code travels with its choice: ##1##Daily and ##2##Weekly change places and are not
    // numbered anew.
    EXPECT_EQ(d->FPolls->Choices(d->FPolls->Poll(0)),
              (QStringList{u"##2##Weekly"_s, u"##1##Daily"_s}));
    // The selection follows the moved choice, so a further click acts on the same one.
    EXPECT_EQ(d->lbxChoices->currentRow(), 1);
    // The choice is already last, so this click changes nothing and shows no message.
    d->btnChoiceDown->click();
    EXPECT_EQ(d->FPolls->Choices(d->FPolls->Poll(0)),
              (QStringList{u"##2##Weekly"_s, u"##1##Daily"_s}));

    // An emptied name comes back on leaving the box; a new one renames the entry as typed.
    d->edtPollName->setFocus();
    d->edtPollName->selectAll();
    QTest::keyClick(d->edtPollName, Qt::Key_Delete);
    // The list follows the box at each change, so its entry is empty for as long as the box is.
    EXPECT_EQ(d->lbxPolls->item(0)->text(), QString());
    d->lbxChoices->setFocus();
    // Emitted by hand because the dialog is never shown here, and moving the focus in a hidden
    // window does not reliably raise the signal.
    emit d->edtPollName->editingFinished();
    EXPECT_EQ(d->edtPollName->text(), u"Pets"_s);
    EXPECT_EQ(d->lbxPolls->item(0)->text(), u"Pets"_s);
    d->edtPollName->selectAll();
    QTest::keyClicks(d->edtPollName, u" Animals "_s);
    // The blanks typed around the name do not reach the list entry.
    EXPECT_EQ(d->lbxPolls->item(0)->text(), u"Animals"_s);
    d->btnOK->click();
    EXPECT_EQ(d->result(), mrOK);
    // A list read anew from the site, which shows that OK wrote the name and the order of the
    // choices back.
    TQxPollList stored(*site);
    EXPECT_EQ(stored.Name(stored.Poll(0)), u"Animals"_s);
    EXPECT_EQ(stored.Choices(stored.Poll(0)), (QStringList{u"##2##Weekly"_s, u"##1##Daily"_s}));
}

TEST_F(DialogISPollConfigTest, DeletingTheLastPoll_OKAsksThenEmptiesTheList)
{
    // A single poll, so that one deletion empties the list.
    open(u"<iserv><polls><poll id=\"3\" used=\"yes\"><name>Pets</name></poll></polls></iserv>"_s);
    auto d = dialog();
    QStringList texts;
    AnswerMessageBox(QMessageBox::Yes, &texts);
    d->btnDeletePoll->click();
    EXPECT_EQ(texts, QStringList{u"Delete the poll \"Pets\" from your website ?"_s});
    EXPECT_EQ(d->lbxPolls->count(), 0);
    EXPECT_EQ(d->pgcPolls->currentWidget(), d->tsNewPoll);
    // With no poll left OK stays available, unlike during the creation of a further poll: it is
    // the way to store the empty list. Back is hidden, as there is no poll to return to.
    EXPECT_TRUE(d->btnOK->isEnabled());
    EXPECT_TRUE(d->btnBack->isHidden());

    // No: the dialog stays; Yes: the site's list is emptied.
    AnswerMessageBox(QMessageBox::No);
    d->btnOK->click();
    EXPECT_EQ(d->result(), mrNone);
    // The deletion has so far touched only the dialog's copy, so after No the site still has its
    // poll.
    EXPECT_EQ(TQxPollList(*site).Count(), 1);
    // Emptied because AnswerMessageBox adds to the list, which still holds the question about the
    // deletion.
    texts.clear();
    AnswerMessageBox(QMessageBox::Yes, &texts);
    d->btnOK->click();
    EXPECT_EQ(d->result(), mrOK);
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts.at(0).startsWith(u"Your list of polls is currently empty."_s));
    EXPECT_EQ(TQxPollList(*site).Count(), 0);
}

TEST_F(DialogISPollConfigTest, Reset_PostsToTheHostAndShowsSuccessOnlyForAnExactOK)
{
    open();
    // The handler below holds this by reference, so one server can give a different answer in each
    // round of the loop.
    QByteArray answer;
    TestHttpServer host(
        [&answer](const TestHttpRequest &) { return TestHttpResponse::text(answer); });
    ASSERT_TRUE(host.isListening()) << host.errorString().toStdString();
    // The request goes to the site's own remote address, which is pointed at the local test server
    // here.
    QxSettings::Set(*site, TQxSite::kRowRemoteSite, host.url(u"/"_s));
    const struct
    {
        const char *body;
        // The answer has to match exactly: lower case, a line break at the end or an empty body
        // all count as failure.
        bool success;
    } cases[] = {{"OK", true}, {"ok", false}, {"OK\n", false}, {"", false}};
    int sent = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.body);
        answer = c.body;
        auto d = dialog(1);
        QStringList texts;
        AnswerMessageBox(QMessageBox::Yes, &texts);
        // On failure no second answer is queued, so texts must hold the confirmation alone.
        if (c.success)
            AnswerMessageBox(QMessageBox::Ok, &texts);
        d->btnResetVotes->click();
        EXPECT_EQ(PendingModalAnswers(), 0);
        ASSERT_EQ(texts.size(), c.success ? 2 : 1);
        EXPECT_EQ(texts.at(0), u"Do you confirm the reset to zero of all votes in this poll "
                               "(\"Visits\") on your website ?"_s);
        if (c.success) {
            EXPECT_EQ(texts.at(1), u"Action success"_s);
        }
        // One request for each confirmed reset; sent counts them over all rounds, since the server
        // keeps the earlier ones.
        ASSERT_EQ(host.requests().size(), ++sent);
        const TestHttpRequest request = host.requests().constLast();
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.path, "/_iserv/poll/poll.php");
        const QUrlQuery form(QString::fromUtf8(request.body));
        // The poll is named by its id 7, not by its index 1 in the list.
        EXPECT_EQ(form.queryItemValue(u"uid"_s), u"7"_s);
        const QString t = form.queryItemValue(u"t"_s);
        // The code covers the id and the value of t together. It is computed again from the t that
        // was sent, because the test cannot know that value beforehand.
        EXPECT_EQ(form.queryItemValue(u"ctr"_s), site->CounterCode(u"poll-reset:"_s, u"7:"_s + t));
    }
    // Anything but Yes sends nothing.
    auto d = dialog(1);
    AnswerMessageBox(QMessageBox::No);
    d->btnResetVotes->click();
    // The count is unchanged since the last round, so No stopped the reset before any request.
    EXPECT_EQ(host.requests().size(), sent);
}

TEST_F(DialogISPollConfigTest, Hook_StoresTheSettingsOnOKAndCanOfferOKAlone)
{
    open();
    TQxEditorHookScope scope;
    // From here on OpenDialogISPollConfig reaches this dialog.
    InstallPollConfigDialog();
    QueueModalAnswer([](QDialog &dialog) {
        auto &d = dynamic_cast<TQxDialogISPollConfig &>(dialog);
        // AConfirmOnly, set below, hides Cancel and leaves OK as the button offered.
        EXPECT_TRUE(d.btnCancel->isHidden());
        EXPECT_EQ(d.edtPollName->text(), u"Visits"_s);
        d.cbxFading->setCurrentIndex(0);
        d.cbxResultStyle->setCurrentIndex(0);
        // The click switches the result link off, which disables its style box. The style chosen
        // just before is still stored on OK.
        d.chkResultLink->click();
        EXPECT_FALSE(d.cbxResultStyle->isEnabled());
        d.btnOK->click();
    });
    TQxDialogISPollConfigArgs args;
    args.APollIndex = 1;
    args.AConfirmOnly = true;
    // Blocks until the queued function has clicked OK, so the settings can be read from the site
    // right after it.
    EXPECT_TRUE(OpenDialogISPollConfig(args).IsOK());
    EXPECT_EQ(site->ISPollFading(), u"fast"_s);
    EXPECT_EQ(site->ISPollResultLinkStyle(), QString()) << "a text link";
    EXPECT_FALSE(site->UseISPollResultLink());
    // The vote link style was not touched in the dialog and must come through OK with its value.
    EXPECT_EQ(site->ISPollVoteLinkStyle(), u"btn btn-primary"_s);
}

} // namespace fqxDialogISPollConfig_test
