/*
 * Tests the page options of the topics frame: each test changes a control and compares the value
 * stored in the topic or site, the state of dependent controls and, where it matters, whether the
 * design page loads again. A topic is shown either with open(), which waits for its page, or with
 * select(), which fills the settings only; tests that use reloads() on a page open it first.
 * Dialogs are replaced by editor hooks that record their arguments and return a chosen result, or
 * are answered from a queue that must be filled before the action. The frame's FUpdating flag
 * decides whether handlers act, and the last test goes through the controls with it set.
 */
#include "editor/topics/fqxMainFrameTopics.h"

#include "SharedUni/sNKUtilsNames.h"
#include "SharedUni/sNKXML.h"
#include "SharedUni/widgets/sNKHTMLText.h"
#include "SharedUni/widgets/sNKModal.h"
#include "editor/dialogs/fqxDialogToggleParagConfig.h"
#include "editor/topics/uqxDesignWebPage.h"
#include "editor/uqxEditorHooks.h"
#include "model/uqxDirectories.h"
#include "model/uqxElementRows.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxSiteFieldList.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"

#include "support/ColorContrast.h"
#include "support/HostileValues.h"
#include "support/SchemeSwitch.h"
#include "support/TopicsStepFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include <functional>

namespace fqxMainFrameTopicsPageOptions_test {

using namespace Qt::StringLiterals;

// The exact warning colour of captions and of an unvalidated file name; the tests compare for
// equality, so a slightly different red would count as no warning.
const QColor kRed(255, 0, 0);

class PageOptionsTest : public TopicsStepTest
{
protected:
    // Hooks installed by the tests capture local variables by reference, so none of them may be
    // called after its test body has ended.
    TQxEditorHookScope hooks;
    void SetUp() override
    {
        TopicsStepTest::SetUp();
        // Records the address instead of opening a browser and reports success to the frame.
        frame->FOpenUrl = [this](const QString &address) {
            opened << address;
            return true;
        };
    }
    void TearDown() override
    {
        ClearModalAnswers();
        TopicsStepTest::TearDown();
    }
    // Shows the topic in the design view and waits for its page.
    void open(const QString &uid)
    {
        // The spy must exist before go() is called, or a page that completes quickly would be
        // missed.
        QSignalSpy done(frame, &TQxMainFrameTopics::DesignPageCompleted);
        go(60 + site().FTopicList->GetTopicIndex(topic(uid)));
        // A failed ASSERT leaves only this function, not the test that called it; the test then
        // runs on with whatever topic is shown.
        ASSERT_TRUE(completed(done));
        ASSERT_EQ(shown(), topic(uid));
    }
    // Shows the topic's settings only.
    TQxTopic *select(const QString &uid)
    {
        TQxTopic *t = topic(uid);
        frame->SelectTopic(t, false);
        // EXPECT and not ASSERT, because ASSERT needs a function that returns void and this one
        // hands the topic back.
        EXPECT_EQ(shown(), t);
        return t;
    }
    // Runs the action and tells whether the design page was loaded again; a reload is waited
    // for until its end.
    bool reloads(const std::function<void()> &action, const std::function<void()> &justAfter = {})
    {
        QWebEnginePage *page = frame->PreviewPage();
        // The browser takes a reload only once it has finished the page it shows.
        const auto ready = [page] { return page->action(QWebEnginePage::Reload)->isEnabled(); };
        EXPECT_TRUE(QTest::qWaitFor(ready, 20000));
        // Both spies are made after the wait, so the end of an earlier load is not counted, and
        // before the action, so a load that starts at once is.
        QSignalSpy loads(page, &QWebEnginePage::loadStarted);
        QSignalSpy done(frame, &TQxMainFrameTopics::DesignPageCompleted);
        action();
        // What the page's reload fills in again is looked at before.
        if (justAfter)
            justAfter();
        // A load may start during the action or up to a second after it. An action without a
        // reload therefore costs that full second, and a load that starts still later would be
        // taken for none.
        if (loads.isEmpty() && !QTest::qWaitFor([&] { return !loads.isEmpty(); }, 1000))
            return false;
        EXPECT_TRUE(completed(done));
        // Leaves the page ready for the next call, since several tests run one reload straight
        // after another.
        EXPECT_TRUE(QTest::qWaitFor(ready, 20000));
        return true;
    }
    // The colour of a caption of the topic's search engine options (the paragraph editor has
    // captions of the same names).
    QColor captionColour(const char *label)
    {
        auto *caption = frame->pnlTopicSEO->findChild<QLabel *>(QString::fromLatin1(label));
        // A label that is not found gives an invalid colour, which differs from every valid one,
        // so a comparison with kRed is then false.
        return caption ? caption->palette().color(QPalette::WindowText) : QColor();
    }
    QStringList opened;
};

// Check boxes that write one value of the topic: the value follows the box, the topic is
// marked modified, and the page reloads where the option shows in it.
TEST_F(PageOptionsTest, CheckBoxesWriteTheirValueAndReloadWhereThePageShowsIt)
{
    open(u"home"_s);
    TQxTopic *home = shown();
    // Makes a reader for one path. The inner function keeps only the pointer to the path, which is
    // enough because the callers pass string literals, and it reads the value afresh at each call.
    const auto flag = [home](const char *path) {
        return [home, path] { return home->FXMLData->ReadBool(QString::fromLatin1(path)); };
    };
    // The last column says whether the page must reload: true for options that show in the page,
    // false for those that concern robots, search, caching, feeds and timed refresh.
    const struct
    {
        const char *name;
        QCheckBox *box;
        std::function<bool()> stored;
        bool reload;
    } cases[] = {
        {"chkNoNavStruct", frame->chkNoNavStruct, [home] { return home->NoNavStruct(); }, true},
        {"chkToc", frame->chkToc, flag("general.toc"), true},
        {"chkNoFooter", frame->chkNoFooter, [home] { return home->NoFooter(); }, true},
        {"chkNoFrame", frame->chkNoFrame, [home] { return home->NoFrame(); }, true},
        {"chkParaEffectOnce", frame->chkParaEffectOnce, flag("general.parafxonce"), true},
        {"chkToogleParags", frame->chkToogleParags, [home] { return home->GetToggleParags(); },
         true},
        {"chkForceRefresh", frame->chkForceRefresh, [home] { return home->ForceRefresh(); }, false},
        {"chkMETADisableRobots", frame->chkMETADisableRobots,
         [home] { return home->METADisableRobots(); }, false},
        {"chkDisableLocalSE", frame->chkDisableLocalSE,
         [home] { return home->DisableLocalSearchEng(); }, false},
        {"chkNoCache", frame->chkNoCache, [home] { return home->NoCache(); }, false},
        {"chkRSSAutoAddNewItems", frame->chkRSSAutoAddNewItems, flag("general.rss.autoaddnewitems"),
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Two rounds test both directions and bring the box back to the state it had before.
        for (int round = 0; round < 2; ++round) {
            site().SetModified(false);
            // Taken from the box itself, so that setChecked is a real change; Qt signals nothing
            // when the state stays the same.
            const bool want = !c.box->isChecked();
            EXPECT_EQ(reloads([&] { c.box->setChecked(want); }), c.reload);
            EXPECT_EQ(c.stored(), want);
            EXPECT_TRUE(site().Modified());
        }
    }
    // The reload interval's box follows the reload box.
    frame->chkForceRefresh->setChecked(true);
    EXPECT_TRUE(frame->edtRefreshInterval->isEnabled());
    // The interval is entered while the reload box is ticked, as the field is disabled otherwise.
    frame->edtRefreshInterval->setValue(120);
    EXPECT_EQ(home->RefreshInterval(), 120);
    frame->chkForceRefresh->setChecked(false);
    EXPECT_FALSE(frame->edtRefreshInterval->isEnabled());
    EXPECT_FALSE(home->ForceRefresh());

    // The paragraph link button is the site's choice while its box is disabled: nothing is
    // written, the page reloads anyway.
    const auto linkButtonStored = [&] {
        return QxSettings::Get(*home, TQxTopic::kRowShowParagLinkBtn);
    };
    // The enabled state is set by hand here because it decides whether the handler writes the
    // topic's own value.
    frame->chkShowParagLinkBtn->setEnabled(true);
    const bool linkButton = !frame->chkShowParagLinkBtn->isChecked();
    EXPECT_TRUE(reloads([&] { frame->chkShowParagLinkBtn->setChecked(linkButton); }));
    EXPECT_EQ(linkButtonStored(), linkButton);
    frame->chkShowParagLinkBtn->setEnabled(false);
    // toggle() changes a disabled box too, whereas click() would do nothing on it. The stored
    // value must still be the one written while the box was enabled.
    EXPECT_TRUE(reloads([&] { frame->chkShowParagLinkBtn->toggle(); }));
    EXPECT_EQ(linkButtonStored(), linkButton);
}

TEST_F(PageOptionsTest, UnderConstructionWarnsOnceTickedAndMarksTheTopic)
{
    TQxTopic *news1 = select(u"news1"_s);
    ASSERT_TRUE(frame->chkUnderConstruction->isEnabled());
    ASSERT_FALSE(news1->UnderConstruction());
    QueueModalAnswer(mrOK);
    frame->chkUnderConstruction->setChecked(true);
    // No answer left in the queue proves that the warning was shown and took it.
    EXPECT_EQ(PendingModalAnswers(), 0);
    EXPECT_TRUE(news1->UnderConstruction());
    // Clearing it asks nothing (an unanswered box would fail the test).
    frame->chkUnderConstruction->setChecked(false);
    EXPECT_FALSE(news1->UnderConstruction());
}

TEST_F(PageOptionsTest, LocalMenuBoxAndTextOpenTheDialogAsTheirOwnRulesSay)
{
    // The box is enabled for a page without navigation and theme.
    topic(u"home"_s)->SetNoNavStruct(true);
    topic(u"home"_s)->SetNoFrame(true);
    open(u"home"_s);
    TQxTopic *home = shown();
    QList<bool> asked;
    // The hook reads this variable by reference, so each step below changes the outcome of the
    // dialog without installing a new hook.
    int answer = mrCancel;
    EditorHooks().DialogTopicMenu = [&](const TQxDialogTopicMenuArgs &args) {
        EXPECT_EQ(args.ATopic, home);
        asked << args.bUseCheckbox;
        TQxDialogTopicMenuResult result;
        result.ModalResult = answer;
        return result;
    };
    frame->chkTopicLocalMenu->setEnabled(true);
    frame->htmLocalMenuConfig->setEnabled(true);
    {
        // Ticks the box without running its handler. Without this start, the setChecked(false)
        // below might be no change and would test nothing.
        const QSignalBlocker quiet(frame->chkTopicLocalMenu);
        frame->chkTopicLocalMenu->setChecked(true);
    }
    const auto used = [&] { return QxSettings::Get(*home, TQxTopic::kRowUseLocalMenu); };

    // Clearing the box writes false and asks nothing.
    EXPECT_TRUE(reloads([&] { frame->chkTopicLocalMenu->setChecked(false); }));
    EXPECT_FALSE(used());
    EXPECT_TRUE(asked.isEmpty());

    // Ticking it and cancelling: the menu stays unused, the box stays ticked.
    EXPECT_TRUE(reloads([&] { frame->chkTopicLocalMenu->setChecked(true); },
                        [&] { EXPECT_TRUE(frame->chkTopicLocalMenu->isChecked()); }));
    // The box passes true for bUseCheckbox. Cancelling leaves the stored value false although the
    // page reloads; the box is looked at before that reload can fill it in again.
    EXPECT_EQ(asked, QList<bool>{true});
    EXPECT_FALSE(used());

    // Confirmed, it is used.
    answer = mrOK;
    {
        // Clears the box silently, whatever the reload left in it, so that the next tick is a
        // change and asks again.
        const QSignalBlocker quiet(frame->chkTopicLocalMenu);
        frame->chkTopicLocalMenu->setChecked(false);
    }
    EXPECT_TRUE(reloads([&] { frame->chkTopicLocalMenu->setChecked(true); }));
    EXPECT_TRUE(used());

    // The text opens the dialog without the box; cancelled, nothing reloads.
    asked.clear();
    answer = mrCancel;
    // The text passes false for bUseCheckbox, and a cancelled dialog here neither reloads the page
    // nor touches the menu that is in use.
    EXPECT_FALSE(reloads([&] { QTest::mouseClick(frame->htmLocalMenuConfig, Qt::LeftButton); }));
    EXPECT_EQ(asked, QList<bool>{false});
    EXPECT_TRUE(used());

    // The design page's local-menu command opens it as the box does.
    asked.clear();
    // The command is handed straight to the frame's handler, so no script has to run in the page.
    frame->WMPreviewJsDialog(u"localmenu=0"_s);
    EXPECT_EQ(asked, QList<bool>{true});
}

TEST_F(PageOptionsTest, FoldingConfigurationTurnsFoldingOnAndCancelTurnsItOffAgain)
{
    TQxTopic *home = select(u"home"_s);
    ASSERT_FALSE(frame->chkToogleParags->isChecked());
    bool onDuringDialog = false;
    int answer = mrCancel;
    TQxDialogToggleParagConfigArgs seen;
    EditorHooks().DialogToggleParagConfig = [&](const TQxDialogToggleParagConfigArgs &args) {
        seen = args;
        // Read inside the hook, because the topic must already fold while the dialog is open;
        // after a cancel that state can no longer be seen.
        onDuringDialog = home->GetToggleParags();
        TQxDialogToggleParagConfigResult result;
        result.ModalResult = answer;
        // The result carries this choice even when the answer is cancel, so the checks after the
        // first call prove that a cancelled choice is dropped.
        result.rbtAccordeonUnfoldOnlyOne = true;
        return result;
    };
    // Emits the label's signal directly, which saves finding the place of the link in the text.
    emit frame->htmToggleParagConfig->LinkClicked(u"dummy"_s);
    EXPECT_TRUE(onDuringDialog);
    EXPECT_TRUE(seen.rbtAccordeonUnfoldDefault);
    EXPECT_FALSE(home->GetToggleParags());
    // Folding was off before the dialog, so cancelling takes back both the value and the tick.
    EXPECT_FALSE(frame->chkToogleParags->isChecked());
    EXPECT_FALSE(home->AccordeonUnfoldOnlyOne());

    answer = mrOK;
    emit frame->htmToggleParagConfig->LinkClicked(u"dummy"_s);
    EXPECT_TRUE(home->GetToggleParags());
    EXPECT_TRUE(frame->chkToogleParags->isChecked());
    EXPECT_TRUE(home->AccordeonUnfoldOnlyOne());

    // Folding already on stays on when the dialog is cancelled.
    answer = mrCancel;
    emit frame->htmToggleParagConfig->LinkClicked(u"dummy"_s);
    // The arguments now carry the choice confirmed in the previous step, so the dialog is filled
    // from the topic and not from a fixed default.
    EXPECT_TRUE(seen.rbtAccordeonUnfoldOnlyOne);
    EXPECT_TRUE(home->GetToggleParags());
}

// The installed dialog: it shows the topic's choice and the caller stores the one made in it.
TEST_F(PageOptionsTest, FoldingDialogShowsAndStoresTheTopicsChoice)
{
    InstallToggleParagConfigDialog();
    TQxTopic *home = select(u"home"_s);
    ASSERT_FALSE(home->AccordeonUnfoldOnlyOne());
    // This answer is a function that works on the dialog itself. The cast to a reference throws if
    // another dialog turns up, so a wrong one cannot pass unnoticed.
    QueueModalAnswer([](QDialog &dialog) {
        auto &d = dynamic_cast<TQxDialogToggleParagConfig &>(dialog);
        EXPECT_TRUE(d.rbtAccordeonUnfoldDefault->isChecked());
        // The choice has to be made before btnOK is clicked, since that click ends the dialog.
        d.rbtAccordeonUnfoldOnlyOne->click();
        d.btnOK->click();
    });
    emit frame->htmToggleParagConfig->LinkClicked(u"dummy"_s);
    EXPECT_EQ(PendingModalAnswers(), 0);
    EXPECT_TRUE(home->AccordeonUnfoldOnlyOne());
    EXPECT_TRUE(home->GetToggleParags());
}

TEST_F(PageOptionsTest, ProtectingInPasswordModeMakesARandomPasswordOnce)
{
    open(u"home"_s);
    TQxTopic *home = shown();
    ASSERT_TRUE(home->Password().isEmpty());
    ASSERT_TRUE(frame->rbtPassword->isChecked());
    EXPECT_TRUE(reloads([&] { frame->chkProtected->setChecked(true); }));
    const QString password = home->Password();
    // Twelve lower-case hexadecimal digits and nothing else; the anchors refuse a longer text that
    // merely contains them.
    EXPECT_TRUE(QRegularExpression(u"^[0-9a-f]{12}$"_s).match(password).hasMatch())
        << password.toStdString();
    EXPECT_EQ(frame->edtPassword->text(), password);
    EXPECT_TRUE(home->IsProtected());
    EXPECT_TRUE(frame->edtPassword->isEnabled());
    EXPECT_FALSE(frame->btnSelectUsers->isEnabled());
    EXPECT_TRUE(frame->pnlTopicRSS->isHidden());

    // Removing the protection keeps the password in the topic, which is why ticking the box again
    // finds it and makes no new one.
    frame->chkProtected->setChecked(false);
    EXPECT_FALSE(home->IsProtected());
    EXPECT_FALSE(frame->edtPassword->isEnabled());
    frame->chkProtected->setChecked(true);
    EXPECT_EQ(home->Password(), password);

    // Each new password is drawn anew.
    TQxTopic *news1 = select(u"news1"_s);
    frame->chkProtected->setChecked(true);
    EXPECT_EQ(news1->Password().size(), 12);
    // Twelve hexadecimal digits allow 16^12, about 281 million million values, so two equal draws
    // would hardly be chance.
    EXPECT_NE(news1->Password(), password);

    // A stored password is kept.
    topic(u"about"_s)->SetPassword(SiteBuild::kPassword);
    TQxTopic *about = select(u"about"_s);
    // The box is cleared first so that ticking it is a change even if the topic was protected
    // already.
    frame->chkProtected->setChecked(false);
    frame->chkProtected->setChecked(true);
    EXPECT_EQ(about->Password(), SiteBuild::kPassword);

    // Typing a password stores it as typed.
    for (const HostileValue &hostile : HostileValues()) {
        SCOPED_TRACE(hostile.what);
        frame->edtPassword->setText(hostile.value);
        // Compared with the text of the field and not with the value put in, so that anything the
        // field itself alters or cuts is not taken for a storage error.
        EXPECT_EQ(about->Password(), frame->edtPassword->text());
    }
}

TEST_F(PageOptionsTest, LoginModeAsksForAccountsWhenTheSiteHasNone)
{
    TQxTopic *about = select(u"about"_s);
    int accountDialogs = 0;
    EditorHooks().DialogSelectUserAccounts = [&](const TQxDialogSelectUserAccountsArgs &args) {
        EXPECT_EQ(args.ATopic, about);
        ++accountDialogs;
        return TQxDialogSelectUserAccountsResult();
    };
    frame->rbtLogin->setChecked(true);
    EXPECT_EQ(about->ProtectionMode(), u"login"_s);
    // Choosing login opens the account dialog by itself only for a site without accounts; a
    // missing user list counts as none. With one account or more the expected count is 0,
    // otherwise 1.
    EXPECT_EQ(accountDialogs, site().FUsers && site().FUsers->Count() > 0 ? 0 : 1);
    EXPECT_FALSE(frame->edtPassword->isEnabled());
    EXPECT_TRUE(frame->btnSelectUsers->isEnabled());
    frame->btnSelectUsers->click();
    EXPECT_GE(accountDialogs, 1);
    // Going back to password mode stores the other mode name and enables the password field again.
    frame->rbtPassword->setChecked(true);
    EXPECT_EQ(about->ProtectionMode(), u"password"_s);
    EXPECT_TRUE(frame->edtPassword->isEnabled());
}

TEST_F(PageOptionsTest, ShowPasswordIsASiteChoiceWrittenEvenWhileUpdating)
{
    select(u"about"_s);
    // Set by hand, as it is while the settings are being filled; most handlers do nothing then,
    // but this one must still write.
    frame->FUpdating = true;
    const bool visible = frame->chkShowPassword->isChecked();
    // The opposite state comes first and the former one second, so both are changes and the box
    // ends as it began.
    for (const bool show : {!visible, visible}) {
        site().SetModified(false);
        frame->chkShowPassword->setChecked(show);
        // The key stores the reverse of the box: with show true, hide_password is expected to be
        // false.
        EXPECT_EQ(site().FXMLData->ReadBool(u"site.host.hide_password"_s, !show), !show);
        EXPECT_EQ(frame->edtPassword->echoMode(), show ? QLineEdit::Normal : QLineEdit::Password);
        EXPECT_TRUE(frame->FUpdating);
        // The choice is written without marking the site as modified, unlike the topic options.
        EXPECT_FALSE(site().Modified());
    }
    frame->FUpdating = false;
}

TEST_F(PageOptionsTest, TitleAndDescriptionLengthsColourTheirCaptions)
{
    TQxTopic *home = select(u"home"_s);
    const struct
    {
        int length;
        bool flagged;
    } titles[] = {{9, true}, {10, false}, {69, false}, {70, true}, {0, true}};
    // Titles of 10 to 69 characters are fine. The table tests both edges: 9 and 70 are flagged, 10
    // and 69 are not, and an empty title is flagged as too short.
    for (const auto &c : titles) {
        SCOPED_TRACE(c.length);
        const QString title(c.length, u'x');
        frame->edtMETATitle->setText(title);
        EXPECT_EQ(
            QxSettings::ReadExisting(site(), home->FXMLData, TQxTopic::kRowMETATitle, QString()),
            title);
        EXPECT_EQ(captionColour("lblMETATitle") == kRed, c.flagged);
    }
    // The two-line text has 130 + 1 + 136 = 267 characters, but 131 + 137 = 268 when each line
    // counts with a break. An empty description is not flagged, unlike an empty title.
    const struct
    {
        QString text;
        bool flagged;
    } descriptions[] = {
        {QString(268, u'd'), true},
        {QString(200, u'd'), false},
        // Every line counts with its line break.
        {QString(130, u'd') + u'\n' + QString(136, u'd'), true},
        {QString(), false},
    };
    for (const auto &c : descriptions) {
        SCOPED_TRACE(c.text.size());
        frame->mmoMETADescription->setPlainText(c.text);
        // Only texts of one line are compared with the stored value; for the text with a line
        // break just the colour is checked.
        if (!c.text.contains(u'\n')) {
            EXPECT_EQ(home->METADescription(), c.text);
        }
        EXPECT_EQ(captionColour("lblMETADescription") == kRed, c.flagged);
    }
    // The field takes no more than 330 characters.
    frame->mmoMETADescription->setPlainText(QString(400, u'd'));
    EXPECT_EQ(home->METADescription(), QString(330, u'd'));
    EXPECT_EQ(frame->mmoMETADescription->toPlainText().size(), 330);
}

TEST_F(PageOptionsTest, FileNameIsStoredOnlyOnceValidated)
{
    TQxTopic *about = select(u"about"_s);
    // Reads the topic's data anew at each call, so the same function serves before and after
    // validation.
    const auto stored = [&] {
        return QxSettings::ReadExisting(site(), about->FXMLData, TQxTopic::kRowTopicHTMLFilename,
                                        QString());
    };
    const QString before = stored();
    const QString typed = u"Mon Été Page.html"_s;
    // The expected name comes from the function for web-safe names, so this test does not fix its
    // rules. The check after it makes sure that the typed name really needs changing.
    const QString safe = MakeWebSafeName(typed, QString());
    ASSERT_NE(safe, typed);
    frame->edtTF->setText(typed);
    // The field shows the corrected name at once, but red text and an enabled button mark it as
    // pending; the topic keeps its earlier name until the button is clicked.
    EXPECT_EQ(frame->edtTF->text(), safe);
    EXPECT_EQ(frame->edtTF->palette().color(QPalette::Text), kRed);
    EXPECT_TRUE(frame->btnTFValidate->isEnabled());
    EXPECT_EQ(stored(), before);

    frame->btnTFValidate->click();
    EXPECT_EQ(stored(), safe);
    EXPECT_FALSE(frame->btnTFValidate->isEnabled());
    EXPECT_NE(frame->edtTF->palette().color(QPalette::Text), kRed);
    EXPECT_NE(captionColour("lblTF"), kRed);

    // An invalid name is refused in a warning and nothing is stored.
    for (const QString &name : {u"google.html"_s, u"page"_s, u".htaccess"_s, u"index-fr.html"_s}) {
        SCOPED_TRACE(name.toStdString());
        frame->edtTF->setText(name);
        // The answer must be queued before the click, because the warning is modal and the click
        // returns only after it is closed.
        QueueModalAnswer(mrOK);
        frame->btnTFValidate->click();
        EXPECT_EQ(PendingModalAnswers(), 0);
        // The name validated above survives each refusal, and the button stays enabled so that
        // another name can be tried.
        EXPECT_EQ(stored(), safe);
        EXPECT_TRUE(frame->btnTFValidate->isEnabled());
    }

    // An empty field removes the topic's own name.
    frame->edtTF->clear();
    frame->btnTFValidate->click();
    EXPECT_TRUE(stored().isEmpty());
    // Without a name of its own the topic gets the red caption, which a valid name had removed.
    EXPECT_EQ(captionColour("lblTF"), kRed);
}

// A test whose program look starts light with the program's icons.
class PageOptionsSchemeTest : public PageOptionsTest
{
protected:
    // As a member it is constructed before SetUp runs and destroyed after TearDown, so it spans
    // the whole life of what the fixture builds there.
    SchemeSwitchScope scheme;
};

// The search engine captions read in the scheme of the moment when the desktop switches it while
// the program runs, the plain ones and the one that warns in red.
TEST_F(PageOptionsSchemeTest, SEOCaptionsStayReadableWhenTheSchemeIsSwitchedLive)
{
    // Starts from light, so that the switch to dark and the one back to light in the loop are both
    // real changes.
    SchemeSwitchScope::Switch(*form, false);
    select(u"home"_s);
    // Too short a title: its caption warns.
    frame->edtMETATitle->setText(u"short"_s);
    const struct
    {
        const char *name;
        // The contrast asked of each caption's pixels against the background; the red caption is
        // held to a lower one than the plain captions.
        double ratio;
    } captions[] = {{"lblTF", 4.5}, {"lblMETADescription", 4.5}, {"lblMETATitle", 3.0}};
    for (const bool dark : {true, false}) {
        SCOPED_TRACE(dark ? "switched to dark" : "switched back to light");
        SchemeSwitchScope::Switch(*form, dark);
        for (const auto &c : captions) {
            SCOPED_TRACE(c.name);
            auto *caption = frame->pnlTopicSEO->findChild<QLabel *>(QString::fromLatin1(c.name));
            ASSERT_NE(caption, nullptr);
            // The drawn picture is measured and not the palette, so a caption that kept its old
            // colours after the switch is found. The corner pixel is taken as the background.
            const QImage shot = caption->grab().toImage();
            const QColor background = shot.pixelColor(0, 0);
            // Proves that the background itself has followed the switch; otherwise readable text
            // on the old background would pass.
            EXPECT_EQ(Luminance(background) < 0.2, dark) << background.name().toStdString();
            // More than 20 pixels must reach the ratio, so that a few stray ones do not count as
            // readable text.
            EXPECT_GT(PixelsStandingOut(shot, shot.rect(), background, c.ratio), 20)
                << caption->palette().color(QPalette::WindowText).name().toStdString() << " on "
                << background.name().toStdString();
        }
        // The warning red stays the same in both schemes, unlike the background behind it.
        EXPECT_EQ(captionColour("lblMETATitle"), kRed);
    }
}

TEST_F(PageOptionsTest, SitemapListsStoreTheirValues)
{
    TQxTopic *home = select(u"home"_s);
    // A priority is stored as its entry number less one: entry 5 gives 4, entry 11 gives 10 and
    // entry 0 gives -1. The frequency is stored as a word, and no selection (-1) is stored as
    // "auto", just like entry 0.
    const struct
    {
        QComboBox *list;
        int entry;
        std::function<QString()> stored;
        const char *value;
    } cases[] = {
        {frame->cbxSitemapPriority, 5, [home] { return QString::number(home->SitemapPriority()); },
         "4"},
        {frame->cbxSitemapPriority, 0, [home] { return QString::number(home->SitemapPriority()); },
         "-1"},
        {frame->cbxSitemapPriority, 11, [home] { return QString::number(home->SitemapPriority()); },
         "10"},
        {frame->cbxSitemapChangeFreq, 6, [home] { return home->SitemapChangeFreq(); }, "never"},
        {frame->cbxSitemapChangeFreq, 1, [home] { return home->SitemapChangeFreq(); }, "hourly"},
        {frame->cbxSitemapChangeFreq, 7, [home] { return home->SitemapChangeFreq(); }, "always"},
        {frame->cbxSitemapChangeFreq, 0, [home] { return home->SitemapChangeFreq(); }, "auto"},
        {frame->cbxSitemapChangeFreq, -1, [home] { return home->SitemapChangeFreq(); }, "auto"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        // From another entry, so that the change is one.
        c.list->setCurrentIndex(c.entry == 2 ? 3 : 2);
        c.list->setCurrentIndex(c.entry);
        EXPECT_EQ(c.stored(), QString::fromLatin1(c.value));
    }
}

TEST_F(PageOptionsTest, RSSModeEnablesTheListAndThePanelShowsForFeedTopicsOnly)
{
    // The feed is switched on before the topic is selected, as the panel and its list are brought
    // up to date by the selection.
    site().SetUseRSS(true);
    TQxTopic *home = select(u"home"_s);
    ASSERT_FALSE(frame->pnlTopicRSS->isHidden());
    // The test ticks the first entry further down, so an empty list must end it here.
    ASSERT_GT(frame->lbxRSSItems->count(), 0);
    const struct
    {
        QRadioButton *mode;
        const char *value;
        bool manual;
    } modes[] = {{frame->rbtRSSModeManual, "manual", true},
                 {frame->rbtRSSModeNone, "none", false},
                 {frame->rbtRSSModeAll, "all", false},
                 {frame->rbtRSSModeManual, "manual", true}};
    // Manual comes first and last: the last row shows that the list is enabled again after the
    // other modes, and leaves it so for the tick below.
    for (const auto &c : modes) {
        SCOPED_TRACE(c.value);
        site().SetModified(false);
        c.mode->setChecked(true);
        EXPECT_EQ(home->FXMLData->ReadString(u"general.rss.publishmode"_s),
                  QString::fromLatin1(c.value));
        EXPECT_TRUE(site().Modified());
        EXPECT_EQ(frame->lbxRSSItems->isEnabled(), c.manual);
        EXPECT_EQ(frame->chkRSSAutoAddNewItems->isEnabled(), c.manual);
    }
    // A tick publishes its paragraph.
    QListWidgetItem *entry = frame->lbxRSSItems->item(0);
    // The entry holds the address of its paragraph's XML element as a number. The cast is right
    // only as long as that element exists, so the pointer is used at once and not kept.
    auto *brick = reinterpret_cast<TXMLTag *>(entry->data(Qt::UserRole).value<quintptr>());
    ASSERT_NE(brick, nullptr);
    // The state is reversed and not fixed, so the entry changes whether or not its paragraph was
    // published before.
    const bool publish = entry->checkState() != Qt::Checked;
    entry->setCheckState(publish ? Qt::Checked : Qt::Unchecked);
    EXPECT_EQ(QxSettings::Get(brick, QxElementRows::kRowFeed_Publish), publish);

    const struct
    {
        const char *uid;
        bool shown;
    } topics[] = {{"home", true},  {"photos", true},  {"shop", true},
                  {"news", false}, {"events", false}, {"link", false}};
    // The panel depends on the topic selected, so each one is selected in turn while the site's
    // feed stays on.
    for (const auto &c : topics) {
        SCOPED_TRACE(c.uid);
        select(QString::fromLatin1(c.uid));
        EXPECT_EQ(!frame->pnlTopicRSS->isHidden(), c.shown);
    }
    // A protected topic has no feed.
    home->SetIsProtected(true);
    // The value was set in the topic directly, so the topic is selected again to bring the panel
    // up to date.
    select(u"home"_s);
    EXPECT_TRUE(frame->pnlTopicRSS->isHidden());
    // The protection is taken off again so that, in the next check, only the switched-off feed can
    // hide the panel.
    home->SetIsProtected(false);
    // Without the site's feed no topic shows it.
    site().SetUseRSS(false);
    select(u"home"_s);
    EXPECT_TRUE(frame->pnlTopicRSS->isHidden());
}

TEST_F(PageOptionsTest, ShareButtonsAreOnOnlyOnceConfigured)
{
    open(u"home"_s);
    TQxTopic *home = shown();
    // Counts the dialogs, since the tests below must tell a box that asks from one that writes
    // without asking.
    int dialogs = 0;
    int answer = mrCancel;
    EditorHooks().DialogShareButtons = [&](const TQxDialogShareButtonsArgs &) {
        ++dialogs;
        TQxDialogShareButtonsResult result;
        result.ModalResult = answer;
        return result;
    };
    const auto enabled = [&] { return home->FXMLData->ReadBool(u"general.share.enabled"_s); };
    ASSERT_FALSE(frame->chkShare->isChecked());

    // Ticked and cancelled: the box is cleared again, nothing is written.
    EXPECT_FALSE(reloads([&] { frame->chkShare->setChecked(true); }));
    EXPECT_EQ(dialogs, 1);
    EXPECT_FALSE(frame->chkShare->isChecked());
    EXPECT_FALSE(enabled());
    // The link with the box off and cancelled: the same.
    emit frame->htmShareLinks->LinkClicked(u"dummy"_s);
    EXPECT_EQ(dialogs, 2);
    EXPECT_FALSE(frame->chkShare->isChecked());
    EXPECT_FALSE(enabled());

    answer = mrOK;
    // Only a confirmed dialog writes the value, and then the page reloads to show the buttons.
    EXPECT_TRUE(reloads([&] { frame->chkShare->setChecked(true); }));
    EXPECT_TRUE(enabled());
    // The link with the box on: the state is kept even when cancelled.
    answer = mrCancel;
    // Sharing was on before the dialog, so cancelling does not switch it off; the page reloads
    // nevertheless.
    EXPECT_TRUE(reloads([&] { emit frame->htmShareLinks->LinkClicked(u"dummy"_s); }));
    EXPECT_TRUE(frame->chkShare->isChecked());
    EXPECT_TRUE(enabled());
    // Cleared: written at once, no dialog.
    dialogs = 0;
    EXPECT_TRUE(reloads([&] { frame->chkShare->setChecked(false); }));
    EXPECT_FALSE(enabled());
    EXPECT_EQ(dialogs, 0);
}

TEST_F(PageOptionsTest, CommentsStoreTheirStateAndMode)
{
    open(u"home"_s);
    TQxTopic *home = shown();
    // Reads the raw text, because the state is expected as exactly "1" or "0" and the mode as a
    // word.
    const auto blog = [&](const char *key) {
        return home->FXMLData->ReadString(u"iserv.blog."_s + QString::fromLatin1(key));
    };
    EXPECT_TRUE(reloads([&] { frame->chkISBlog->setChecked(true); }));
    EXPECT_EQ(blog("enabled"), u"1"_s);
    // The two modes can be chosen only while comments are on; clearing the box below disables both
    // again.
    EXPECT_TRUE(frame->rbtISBlogAllPara->isEnabled());
    EXPECT_TRUE(frame->rbtISBlogTopic->isEnabled());
    frame->rbtISBlogAllPara->setChecked(true);
    EXPECT_EQ(blog("mode"), u"allparas"_s);
    frame->rbtISBlogTopic->setChecked(true);
    EXPECT_EQ(blog("mode"), u"allitems"_s);
    frame->chkISBlog->setChecked(false);
    EXPECT_EQ(blog("enabled"), u"0"_s);
    EXPECT_FALSE(frame->rbtISBlogAllPara->isEnabled());
    EXPECT_FALSE(frame->rbtISBlogTopic->isEnabled());
}

TEST_F(PageOptionsTest, MetaDataDialogShowsTheTabsOfItsButton)
{
    open(u"home"_s);
    QList<TQxDialogMetaPropsArgs> asked;
    // Both button clicks confirm the dialog and differ only in this flag, which shows that the
    // page reloads on the dialog's request and not on every confirmation.
    bool reloadNeeded = false;
    EditorHooks().DialogMetaProps = [&](const TQxDialogMetaPropsArgs &args) {
        asked << args;
        TQxDialogMetaPropsResult result;
        result.ModalResult = mrOK;
        result.FReloadPageNeeded = reloadNeeded;
        return result;
    };
    EXPECT_FALSE(reloads([&] { frame->btnCustomTags->click(); }));
    // ASSERT, because the next lines index into the list and must not run when the dialog was not
    // opened.
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].tabAuthor && asked[0].tabKeywords);
    EXPECT_FALSE(asked[0].ShowOpenGraphTab || asked[0].ShowHeadTab);
    EXPECT_TRUE(asked[0].Caption.startsWith(u"Modify "_s)) << asked[0].Caption.toStdString();
    // The caption ends with the topic's name in brackets, so the user sees which topic the dialog
    // changes.
    EXPECT_TRUE(asked[0].Caption.endsWith(u" ("_s + shown()->TopicName() + u')'));
    EXPECT_EQ(asked[0].ATopic, shown());
    // No item is passed, so the dialog works on the topic as a whole.
    EXPECT_EQ(asked[0].AItem, nullptr);

    reloadNeeded = true;
    EXPECT_TRUE(reloads([&] { frame->btnCustomHead->click(); }));
    ASSERT_EQ(asked.size(), 2);
    EXPECT_FALSE(asked[1].tabAuthor || asked[1].tabKeywords);
    EXPECT_TRUE(asked[1].ShowOpenGraphTab && asked[1].ShowHeadTab);

    // The design page's meta command opens the date and keywords tabs.
    frame->WMPreviewJsDialog(u"edit_meta_author:"_s);
    ASSERT_EQ(asked.size(), 3);
    EXPECT_TRUE(asked[2].tabAuthor && asked[2].tabKeywords);
    EXPECT_FALSE(asked[2].ShowOpenGraphTab);
}

TEST_F(PageOptionsTest, HelpOpensMakerLinksThroughTheFrame)
{
    select(u"home"_s);
    frame->imgParagEffectOnce->click();
    frame->chkShowParagLinkBtn->setEnabled(true);
    frame->btnParagLinkBtnHelp->click();
    frame->imgSitemapPriorityInfo->click();
    QTest::mouseClick(frame->HTMLabel1, Qt::LeftButton);
    const QString seo = GetWebLinkURL(17);
    // The order is that of the clicks. The priority help and the text label lead to the same
    // address, so it appears twice.
    EXPECT_EQ(opened, (QStringList{GetWebLinkURL(62), GetWebLinkURL(96), seo, seo}));
    // The section grew with its help text.
    QCoreApplication::processEvents();
    // The lower edge of the label, in the panel's coordinates, must not lie below the panel, or
    // the text would be cut off.
    EXPECT_LE(
        frame->HTMLabel1->mapTo(frame->pnlTopicSEO, QPoint(0, frame->HTMLabel1->height())).y(),
        frame->pnlTopicSEO->height());

    const QString advice = TQxMainFrameTopics::LocalMenuAdvice();
    for (const char *part : {"<b>No navigation</b>", "<b>No theme</b>", "<b>configure</b>"})
        EXPECT_TRUE(advice.contains(QString::fromLatin1(part))) << advice.toStdString();
    // This help is a message box and opens no address, so it needs an answer in the queue.
    QueueModalAnswer(mrOK);
    frame->imgLocalMenuHlp->click();
    EXPECT_EQ(PendingModalAnswers(), 0);
}

// While the settings are filled, no handler writes, asks or opens anything.
TEST_F(PageOptionsTest, NoHandlerActsWhileUpdating)
{
    site().SetUseRSS(true);
    select(u"home"_s);
    int dialogs = 0;
    // Counts the call and confirms the result. A handler that asked by mistake would thus go on to
    // store something, and both the count and the modified mark could show it.
    const auto count = [&dialogs](auto result) {
        ++dialogs;
        result.ModalResult = mrOK;
        return result;
    };
    EditorHooks().DialogTopicMenu = [&](const auto &) { return count(TQxDialogTopicMenuResult()); };
    EditorHooks().DialogToggleParagConfig = [&](const auto &) {
        return count(TQxDialogToggleParagConfigResult());
    };
    EditorHooks().DialogShareButtons = [&](const auto &) {
        return count(TQxDialogShareButtonsResult());
    };
    EditorHooks().DialogSelectUserAccounts = [&](const auto &) {
        return count(TQxDialogSelectUserAccountsResult());
    };
    const QString tf = frame->edtTF->text();
    frame->FUpdating = true;
    // Cleared just before the changes, so any write that marks the site as modified is caught at
    // the end.
    site().SetModified(false);
    for (QCheckBox *box :
         {frame->chkNoNavStruct, frame->chkUnderConstruction, frame->chkToc, frame->chkNoFooter,
          frame->chkNoFrame, frame->chkTopicLocalMenu, frame->chkParaEffectOnce,
          frame->chkToogleParags, frame->chkShowParagLinkBtn, frame->chkForceRefresh,
          frame->chkProtected, frame->chkMETADisableRobots, frame->chkDisableLocalSE,
          frame->chkNoCache, frame->chkRSSAutoAddNewItems, frame->chkShare, frame->chkISBlog}) {
        SCOPED_TRACE(box->objectName().toStdString());
        // Reversing the state makes sure that every box in the list really signals a change.
        box->setChecked(!box->isChecked());
    }
    for (QRadioButton *button : {frame->rbtLogin, frame->rbtPassword, frame->rbtRSSModeManual,
                                 frame->rbtRSSModeAll, frame->rbtISBlogAllPara})
        button->setChecked(true);
    frame->edtRefreshInterval->setValue(frame->edtRefreshInterval->value() + 7);
    frame->edtPassword->setText(u"changed"_s);
    frame->edtMETATitle->setText(u"changed title"_s);
    frame->mmoMETADescription->setPlainText(u"changed description"_s);
    frame->edtTF->setText(u"Changed Name.html"_s);
    // Enabled by hand, since click() does nothing on a disabled button and the handler would not
    // be reached.
    frame->btnTFValidate->setEnabled(true);
    frame->btnTFValidate->click();
    frame->cbxSitemapPriority->setCurrentIndex(4);
    frame->cbxSitemapChangeFreq->setCurrentIndex(3);
    frame->btnSelectUsers->setEnabled(true);
    frame->btnSelectUsers->click();
    // The list may be empty; item(0) is then null and the step is left out.
    if (QListWidgetItem *entry = frame->lbxRSSItems->item(0))
        entry->setCheckState(entry->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    emit frame->htmToggleParagConfig->LinkClicked(u"dummy"_s);
    emit frame->htmShareLinks->LinkClicked(u"dummy"_s);
    // Runs work that a handler may have queued while the flag is still set; after it is cleared,
    // such work could act.
    QCoreApplication::processEvents();
    frame->FUpdating = false;

    EXPECT_FALSE(site().Modified());
    EXPECT_EQ(dialogs, 0);
    // The name keeps its space and capitals, because the handler that would make it web-safe did
    // not act.
    EXPECT_EQ(frame->edtTF->text(), u"Changed Name.html"_s);
    // Makes sure that the field's text was really changed, as setting the same text would have
    // signalled nothing.
    EXPECT_NE(tf, frame->edtTF->text());
}

} // namespace fqxMainFrameTopicsPageOptions_test
