// Tests of the poll, subscribe form, comments and table panels, the form fields' width, an
// item's page file name, and the chart and countdown options that fit their choices.

#include "editor/paragraph/fqxFrameBrick.h"

#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKXML.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "app/sNKColorBox.h"
#include "editor/topics/fqxMainFrameTopics.h"
#include "editor/topics/uqxChromiumView.h"
#include "editor/topics/uqxDesignWebPage.h"
#include "editor/uqxEditorHooks.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include "support/FrameBrickFixture.h"
#include "support/TopicsStepFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QSignalSpy>
#include <QSpinBox>
#include <QToolButton>

#include <optional>

using namespace Qt::StringLiterals;

namespace fqxFrameBrickPanels_test {

// The view the editor sends its scripts and reloads to, recorded instead of run.
class RecordingView : public TQxChromiumView
{
public:
    RecordingView()
        : TQxChromiumView(nullptr)
    {}
    // The script is kept as text and does not run, so a test on this view can check what the
    // editor sent but not its effect on a page.
    void RunJS(const QString &script) override { scripts << script; }
    void Reload() override { ++reloads; }
    // Counts the scripts that replace a paragraph's object, recognised by the jQuery text `
    // .pobj").replaceWith(`. A script counts once however many replacements it holds, and other
    // scripts are ignored. If the editor changes how it writes that call, this text must change
    // too, or the count stays at 0.
    int refreshes() const
    {
        int count = 0;
        for (const QString &script : scripts)
            if (script.contains(u" .pobj\").replaceWith("_s))
                ++count;
        return count;
    }
    void clear()
    {
        scripts.clear();
        reloads = 0;
    }
    QStringList scripts;
    int reloads = 0;
};

// Answers the next message box with OK, keeping its text.
std::shared_ptr<QString> AnswerMessage()
{
    // The text is shared because the queued answer runs after this function has returned. It stays
    // empty until the box has been answered, so the caller queues the answer first, then triggers
    // the action, and reads the text last.
    auto text = std::make_shared<QString>();
    QueueModalAnswer([text](QDialog &dialog) {
        // The cast to a reference throws `std::bad_cast` if the dialog is not a message box, so
        // another kind of dialog cannot pass for the expected message.
        auto &box = dynamic_cast<QMessageBox &>(dialog);
        *text = box.text();
        box.done(QMessageBox::Ok);
    });
    return text;
}

// Tests add a paragraph with `add()`, attach the editor to it with `bind()`, act on a control,
// then look at three things: the stored XML, the scripts in `view` and the site's modified flag.
// `reset()` separates the steps within one test, so that each step's refreshes and changes are
// counted from zero.
class FrameBrickPanelsTest : public FrameBrickFixture<>
{
protected:
    void TearDown() override
    {
        // An answer still queued here means that a dialog the test expected did not open. The
        // queue is emptied after the check, so that the leftover cannot answer a dialog of the
        // next test.
        EXPECT_EQ(PendingModalAnswers(), 0);
        ClearModalAnswers();
        FrameBrickFixture::TearDown();
    }
    // A paragraph appended to the home page's item, made of the markup inside its element, and
    // the editor bound to it with its scripts recorded.
    TXMLTag *add(const QString &inner)
    {
        TXMLTag *brick = item->FindTag(u"brickvals"_s, true)->AddChild(u"brickval"_s);
        // The number goes into the opening tag before `inner` is joined on, so a percent sign in
        // the markup is left alone. The counter gives each paragraph of a test its own uid: pn1,
        // then pn2.
        EXPECT_TRUE(
            brick->ParseXML(u"<brickval uid=\"pn%1\">"_s.arg(++made) + inner + u"</brickval>"_s));
        return brick;
    }
    void bind(TXMLTag *brick)
    {
        // The view is set before the mapping, so scripts sent while the panel fills go to the
        // recorder. The reset that follows drops them together with the modified flag, and the
        // test then sees just what its own actions cause.
        frame->SetView(&view);
        frame->MapToBrickVal(home, item, brick, ownSite->ElementHandle(brick));
        reset();
    }
    void reset()
    {
        ownSite->SetModified(false);
        view.clear();
    }
    void setPolls(const QStringList &ids)
    {
        TXMLTag *polls = ownSite->FXMLData->FindTag(u"site.iserv.polls"_s, true);
        // The given ids replace the stored polls instead of adding to them, and their order
        // matters: the tests expect the same order in the list, where the first poll is the
        // fallback.
        polls->Clear();
        for (const QString &id : ids) {
            TXMLTag *poll = polls->AddChild(u"poll"_s);
            poll->SetAttr(u"id"_s, id);
            poll->WriteString(u"name"_s, u"Poll "_s + id);
        }
    }
    // The poll dialog: on OK the site's polls are those given.
    void answerPollDialog(std::optional<QStringList> polls)
    {
        // An empty list and no list mean different things: an empty list answers OK with no poll
        // left, while `std::nullopt` leaves the polls alone and returns the result without OK,
        // which stands for a cancelled dialog. The list is captured by value because the hook is
        // called after this method has returned.
        EditorHooks().DialogISPollConfig = [this, polls](const TQxDialogISPollConfigArgs &args) {
            seenPollArgs = args;
            TQxDialogISPollConfigResult result;
            if (polls) {
                setPolls(*polls);
                result.ModalResult = mrOK;
            }
            return result;
        };
    }

    TQxEditorHookScope hooks;
    RecordingView view;
    std::optional<TQxDialogISPollConfigArgs> seenPollArgs;
    int made = 0;
};

// The poll p2 is not the first one in the three-poll list below, so keeping it and falling back to
// the first give different results.
const QString kPoll = u"<poll used=\"yes\"><uid>p2</uid></poll>"_s;

TEST_F(FrameBrickPanelsTest, ADeletedPollFallsBackToTheFirstStoredOnlyWithASender)
{
    ownSite->SetUseISPoll(true);
    setPolls({u"p1"_s, u"p2"_s, u"p3"_s});
    TXMLTag *brick = add(kPoll);
    bind(brick);
    ASSERT_FALSE(frame->cpParaPoll->isHidden());
    // An entry's text holds the poll's id between double hash marks, followed by its name, so
    // polls that share a name can still be told apart.
    ASSERT_EQ(frame->cbxPolls->currentText(), u"##p2##Poll p2"_s);

    // Kept: the paragraph's poll stays chosen.
    answerPollDialog(QStringList{u"p3"_s, u"p2"_s});
    frame->btnConfigureISPoll->click();
    ASSERT_TRUE(seenPollArgs);
    // The index passed to the dialog is the position of p2 in p1, p2, p3 counted from 0, hence 1.
    EXPECT_EQ(seenPollArgs->APollIndex, 1);
    EXPECT_FALSE(seenPollArgs->AConfirmOnly);
    EXPECT_EQ(frame->cbxPolls->currentText(), u"##p2##Poll p2"_s);
    EXPECT_EQ(brick->ReadString(u"poll.uid"_s), u"p2"_s);
    EXPECT_GE(view.refreshes(), 1);

    // Deleted, asked by the program: the first poll is shown, nothing stored, nothing drawn.
    reset();
    answerPollDialog(QStringList{u"p4"_s, u"p3"_s});
    // A null sender stands for a call by the program and sets `AConfirmOnly`, whereas the click
    // above left it false. The list then shows p4 while the paragraph still stores p2: the two may
    // differ until the user makes a choice.
    frame->btnConfigureISPollClick(nullptr);
    EXPECT_TRUE(seenPollArgs->AConfirmOnly);
    EXPECT_EQ(frame->cbxPolls->currentText(), u"##p4##Poll p4"_s);
    EXPECT_EQ(brick->ReadString(u"poll.uid"_s), u"p2"_s);
    EXPECT_EQ(view.refreshes(), 0);
    EXPECT_FALSE(ownSite->Modified());

    // Deleted, asked by the user's button: the first poll is stored and shown.
    setPolls({u"p2"_s, u"p3"_s});
    bind(brick);
    answerPollDialog(QStringList{u"p4"_s, u"p3"_s});
    frame->btnConfigureISPoll->click();
    EXPECT_EQ(frame->cbxPolls->currentText(), u"##p4##Poll p4"_s);
    EXPECT_EQ(brick->ReadString(u"poll.uid"_s), u"p4"_s);
    EXPECT_GE(view.refreshes(), 1);
    EXPECT_TRUE(ownSite->Modified());

    // Cancelled: nothing changes.
    reset();
    answerPollDialog(std::nullopt);
    frame->btnConfigureISPoll->click();
    // The two polls are p4 and p3 from the step before; a cancelled dialog must not refill or
    // empty the list.
    EXPECT_EQ(frame->cbxPolls->count(), 2);
    EXPECT_EQ(view.refreshes(), 0);
    EXPECT_FALSE(ownSite->Modified());

    // Choosing a poll in the list stores it.
    frame->cbxPolls->setCurrentIndex(1);
    EXPECT_EQ(brick->ReadString(u"poll.uid"_s), u"p3"_s);
    EXPECT_EQ(view.refreshes(), 1);
}

TEST_F(FrameBrickPanelsTest, DeletingEveryPollLeavesTheParagraphWithoutObject)
{
    ownSite->SetUseISPoll(true);
    setPolls({u"p1"_s, u"p2"_s});
    TXMLTag *brick = add(kPoll);
    bind(brick);
    // The dialog is confirmed with an empty list, so there is no first poll to fall back on. The
    // poll feature is then switched off for the site, the paragraph loses its poll field and its
    // stored id, and the panel returns to the entry for no object.
    answerPollDialog(QStringList{});
    frame->btnConfigureISPoll->click();
    EXPECT_FALSE(ownSite->UseISPoll());
    EXPECT_FALSE(home->BrickVal_GetFieldUsed(brick, u"poll"_s, false));
    EXPECT_FALSE(std::as_const(*brick).FindTag(u"poll.uid"_s));
    EXPECT_EQ(frame->cbxPolls->count(), 0);
    EXPECT_EQ(frame->cbxParaObj->currentIndex(), 0);
    EXPECT_TRUE(frame->cpParaPoll->isHidden());
    EXPECT_EQ(frame->FCurrentAdditionalObject, 0);
    // The object in the page goes with it.
    EXPECT_GE(view.refreshes(), 1);
    EXPECT_TRUE(ownSite->Modified());
}

TEST_F(FrameBrickPanelsTest, ThePollListDrawsThePollsNames)
{
    ownSite->SetUseISPoll(true);
    setPolls({u"p2"_s, u"p10"_s});
    bind(add(kPoll));
    QComboBox *polls = frame->cbxPolls;
    // Runs the list's own drawing code on a transparent image, so that pixels it leaves untouched
    // can be told from pixels it paints.
    const auto drawn = [&](int index) {
        QImage image(120, 24, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        frame->cbxPollsDrawItem(&painter, index, image.rect(), false);
        return image;
    };
    // Builds the expected entry by hand: base colour behind, text colour in front, the name
    // centred vertically and 2 pixels from the left. The images are compared pixel by pixel, so a
    // change of margin, colour or alignment in `cbxPollsDrawItem` has to be made here as well.
    const auto written = [&](const QString &name) {
        QImage image(120, 24, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.fillRect(image.rect(), polls->palette().base());
        painter.setPen(polls->palette().color(QPalette::Text));
        painter.drawText(image.rect().adjusted(2, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, name);
        return image;
    };
    // The entry's text begins with the id between hash marks, but the drawing must match the bare
    // name.
    EXPECT_EQ(drawn(0), written(u"Poll p2"_s));
    EXPECT_EQ(drawn(1), written(u"Poll p10"_s));
    QImage blank(120, 24, QImage::Format_ARGB32);
    blank.fill(Qt::transparent);
    // Index -1 means no entry. Nothing may be painted for it, not even the background, so the
    // image stays transparent.
    EXPECT_EQ(drawn(-1), blank);
    EXPECT_EQ(polls->maxVisibleItems(), 18);
}

TEST_F(FrameBrickPanelsTest, FakeVoteLinksOpenThePollScriptOfThePublicAddressOnly)
{
    ownSite->SetUseISPoll(true);
    setPolls({u"p2"_s, u"a&b c"_s});
    bind(add(kPoll));
    QStringList opened;
    // Replaces the opening of an address with a record of it, so no browser is started and the
    // exact address can be compared.
    frame->FOpenUrl = [&](const QString &address) { opened << address; };
    const auto address = [this](const QString &site) {
        QxSettings::Write(*ownSite, QxSettings::SiteBase(*ownSite), TQxSite::kRowRemoteSite, site);
    };

    address(u"https://www.example.com"_s);
    frame->htmlPollFakeVoteAnchorClick(u"fake"_s);
    frame->htmlPollFakeVoteAnchorClick(u"clear"_s);
    // An anchor name other than "fake" and "clear" opens nothing, which is why the four clicks up
    // to the check give three addresses.
    frame->htmlPollFakeVoteAnchorClick(u"other"_s);
    // The site address now ends with a slash. The result must equal that of the first click, with
    // a single slash before `_iserv`.
    address(u"https://www.example.com/"_s);
    frame->htmlPollFakeVoteAnchorClick(u"fake"_s);
    EXPECT_EQ(opened,
              (QStringList{u"https://www.example.com/_iserv/poll/poll.php?view=1&uid=p2"_s,
                           u"https://www.example.com/_iserv/poll/poll.php?clear=1&uid=p2"_s,
                           u"https://www.example.com/_iserv/poll/poll.php?view=1&uid=p2"_s}));

    // The id stays the parameter's value.
    opened.clear();
    // Index 1 is the poll whose id is `a&b c`. Unescaped, the ampersand would end the `uid`
    // parameter after "a"; escaped, the whole id arrives as `a%26b%20c`.
    frame->cbxPolls->setCurrentIndex(1);
    frame->htmlPollFakeVoteAnchorClick(u"fake"_s);
    EXPECT_EQ(opened, QStringList{u"https://www.example.com/_iserv/poll/poll.php?view=1&uid="
                                  u"a%26b%20c"_s});

    // Only web addresses open; without an address the user is told.
    opened.clear();
    address(u"ftp://www.example.com"_s);
    frame->htmlPollFakeVoteAnchorClick(u"fake"_s);
    address(QString());
    // The answer is queued after the click with the ftp address, because that click is expected to
    // open nothing and to show no message either. The message belongs to the empty address alone.
    const auto message = AnswerMessage();
    frame->htmlPollFakeVoteAnchorClick(u"clear"_s);
    EXPECT_EQ(*message, u"Your website needs to be published."_s);
    EXPECT_TRUE(opened.isEmpty());

    // Nothing without a chosen poll or while the editor fills its controls.
    address(u"https://www.example.com"_s);
    // `FUpdating` is set by hand to imitate the editor filling its controls. It is cleared again
    // before the next check, so that the missing poll is what stops the last click.
    frame->FUpdating = true;
    frame->htmlPollFakeVoteAnchorClick(u"fake"_s);
    frame->FUpdating = false;
    frame->cbxPolls->setCurrentIndex(-1);
    frame->htmlPollFakeVoteAnchorClick(u"fake"_s);
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(FrameBrickPanelsTest, MailingListAndCommentsConfiguration)
{
    ownSite->SetUseISMailingList(true);
    ownSite->SetIsLetrixUsed(false);
    bind(add(u"<mailinglist used=\"yes\"/>"_s));
    ASSERT_FALSE(frame->cpParaML->isHidden());
    // This one switch drives both the dialog's answer and the service it reports: true gives OK
    // with Letrix, false gives Cancel without it.
    bool letrix = true;
    int mlDialogs = 0;
    EditorHooks().DialogIServMLConfig = [&](const TQxDialogIServMLConfigArgs &) {
        ++mlDialogs;
        TQxDialogIServMLConfigResult result;
        result.ModalResult = letrix ? mrOK : mrCancel;
        result.rbtLetrixMailing = letrix;
        return result;
    };
    frame->btnConfigureISML->click();
    EXPECT_EQ(mlDialogs, 1);
    // The two services exclude each other: choosing Letrix turns the site's own mailing list off
    // in the same step.
    EXPECT_TRUE(ownSite->IsLetrixUsed());
    EXPECT_FALSE(ownSite->UseISMailingList());
    EXPECT_GE(view.refreshes(), 1);
    // Loaded again: the panel shows the service chosen.
    EXPECT_FALSE(frame->btnLetrix->isHidden());
    EXPECT_TRUE(frame->btnIServMLBackupData->isHidden());

    reset();
    // The cancelled dialog also reports that Letrix is not chosen. `IsLetrixUsed` staying true
    // below shows that the answer is ignored unless the dialog ends with OK.
    letrix = false;
    frame->btnConfigureISMLClick(nullptr);
    EXPECT_EQ(mlDialogs, 2);
    EXPECT_TRUE(ownSite->IsLetrixUsed());
    EXPECT_EQ(view.refreshes(), 0);

    // Comments: confirmed, the service's scripts are made again for the design page, which is
    // reloaded.
    bool confirm = false;
    EditorHooks().DialogIServBlogConfig = [&](const TQxDialogIServBlogConfigArgs &) {
        TQxDialogIServBlogConfigResult result;
        result.ModalResult = confirm ? mrOK : mrCancel;
        return result;
    };
    const QString blog = ownSite->FDirOutputDesign + u"_iserv/blog/"_s;
    // The folder is removed first, so scripts found in it at the end must have been written after
    // the dialog was confirmed. The cancelled click in between must leave the folder missing.
    QDir(blog).removeRecursively();
    frame->btnConfigureISBlog->click();
    EXPECT_EQ(view.reloads, 0);
    EXPECT_FALSE(QDir(blog).exists());
    confirm = true;
    frame->btnConfigureISBlog->click();
    EXPECT_EQ(view.reloads, 1);
    EXPECT_FALSE(QDir(blog).entryList({u"blog*.js"_s}, QDir::Files).isEmpty());
}

TEST_F(FrameBrickPanelsTest, TableOptionsStoreTheirValuesWithinTheirBounds)
{
    TXMLTag *table = TQxTopic::Item_ReadBrickVals(item).value(2);
    ASSERT_TRUE(home->BrickVal_GetFieldUsed(table, u"table"_s, false));
    bind(table);
    ASSERT_FALSE(frame->cpParaTable->isHidden());
    TQxFrameBrick *f = frame.get();
    // A check box signals nothing when it is set to the state it already has. The box is therefore
    // put in the opposite state with `FUpdating` on, which keeps the editor from storing it, and
    // the real change follows once the inner block has restored the flag.
    const auto tick = [f](QCheckBox *check, bool on) {
        {
            const QScopedValueRollback<bool> updating(f->FUpdating, true);
            check->setChecked(!on);
        }
        check->setChecked(on);
    };
    const struct
    {
        const char *name;
        std::function<void()> act;
        const char *path;
        const char *stored;
    } cases[] = {
        {"top", [&] { tick(f->chkTableTopH, false); }, "table.topheader", "0"},
        {"left", [&] { tick(f->chkTableLeftH, false); }, "table.leftheader", "0"},
        {"border", [&] { tick(f->chkTableShowBorder, false); }, "table.showborder", "0"},
        {"zebra", [&] { tick(f->chkTableShowZebra, true); }, "table.showzebra", "1"},
        {"cols", [&] { f->updTableCols->setValue(7); }, "table.cols", "7"},
        {"cols 21", [&] { f->updTableCols->setValue(21); }, "table.cols", "20"},
        {"cols 1", [&] { f->updTableCols->setValue(1); }, "table.cols", "2"},
        {"rows", [&] { f->updTableRows->setValue(1001); }, "table.rows", "1000"},
        {"rows 0", [&] { f->updTableRows->setValue(0); }, "table.rows", "2"},
    };
    // The cases share one table and run in order, so each spin box value must differ from the one
    // before it to raise a change. The columns go 7, then 21 cut to 20, then 1 raised to 2. A case
    // that ends on the value already shown would cause no refresh and fail the count below.
    for (const auto &c : cases) {
        reset();
        c.act();
        EXPECT_EQ(table->ReadString(QString::fromLatin1(c.path)), QString::fromLatin1(c.stored))
            << c.name;
        EXPECT_EQ(view.refreshes(), 1) << c.name;
        EXPECT_TRUE(ownSite->Modified()) << c.name;
    }
    // The columns are written with the rows.
    EXPECT_EQ(table->ReadString(u"table.cols"_s), u"2"_s);
    EXPECT_EQ(f->updTableCols->maximum(), 20);
    EXPECT_EQ(f->updTableRows->minimum(), 2);
}

TEST_F(FrameBrickPanelsTest, TheWidthMenuSetsTheFieldsThatHaveAWidth)
{
    // Five fields cover the possibilities: one without a type, a textarea and a choice list that
    // already store a width, and a colour and a popup list that store none.
    TXMLTag *form = add(u"<form used=\"yes\"><formfields>"
                        u"<formfield><label>a</label></formfield>"
                        u"<formfield><type>textarea</type><width><mode>large</mode></width>"
                        u"</formfield>"
                        u"<formfield><type>color</type></formfield>"
                        u"<formfield><type>choicelist</type><width><mode>mini</mode></width>"
                        u"</formfield>"
                        u"<formfield><type>popuplist</type></formfield>"
                        u"</formfields></form>"_s);
    bind(form);
    const auto modes = [form] {
        QStringList list;
        // A field without a stored width is listed as a dash, so a missing value can be told from
        // a stored one in the comparison.
        for (const TXMLTag *field :
             std::as_const(*form).FindTag(u"form.formfields"_s)->FindTags(u"formfield"_s))
            list << field->ReadString(u"width.mode"_s, u"-"_s);
        return list;
    };
    const auto entry = [this](const QString &name) {
        // The entry is looked up by its object name and not by its visible text, so rewording the
        // menu does not affect the test. A missing entry gives null, which the assertion in the
        // loop catches before the action is used.
        for (QAction *action : frame->popParaFormWidth->actions())
            if (action->objectName() == u"mnuParaFormWidth"_s + name)
                return action;
        return static_cast<QAction *>(nullptr);
    };
    // The first, third and fifth fields take the chosen width, while the textarea keeps "large"
    // and the choice list keeps "mini" in each case. All three fields change together with one
    // refresh, not one each.
    const struct
    {
        const char *entry;
        QStringList modes;
    } cases[] = {
        {"Normal", {u"normal"_s, u"large"_s, u"normal"_s, u"mini"_s, u"normal"_s}},
        {"XLarge", {u"xlarge"_s, u"large"_s, u"xlarge"_s, u"mini"_s, u"xlarge"_s}},
        {"Mini", {u"mini"_s, u"large"_s, u"mini"_s, u"mini"_s, u"mini"_s}},
        {"XXLarge", {u"xxlarge"_s, u"large"_s, u"xxlarge"_s, u"mini"_s, u"xxlarge"_s}},
    };
    for (const auto &c : cases) {
        reset();
        QAction *action = entry(QString::fromLatin1(c.entry));
        ASSERT_TRUE(action) << c.entry;
        action->trigger();
        EXPECT_EQ(modes(), c.modes) << c.entry;
        EXPECT_EQ(view.refreshes(), 1) << c.entry;
        EXPECT_TRUE(ownSite->Modified()) << c.entry;
    }
}

TEST_F(FrameBrickPanelsTest, ThePageFileNameIsShownWebSafeAndRedUntilValidated)
{
    bind(TQxTopic::Item_ReadBrickVals(item).value(0));
    QLineEdit *edit = frame->edtTF;
    ASSERT_FALSE(frame->btnTFValidate->isEnabled());
    // The accents are dropped, capitals become small letters and the space becomes a hyphen. The
    // result has 12 characters, so a caret at 12 is at the end.
    edit->setText(u"Mon \u00C9t\u00E9.html"_s);
    EXPECT_EQ(edit->text(), u"mon-ete.html"_s);
    EXPECT_EQ(edit->cursorPosition(), 12);
    EXPECT_EQ(edit->palette().color(QPalette::Text), QColor(255, 0, 0));
    EXPECT_TRUE(frame->btnTFValidate->isEnabled());
    // Typed inside the name: the caret stays where the user types.
    edit->setCursorPosition(3);
    edit->insert(u"X"_s);
    EXPECT_EQ(edit->text(), u"monx-ete.html"_s);
    EXPECT_EQ(edit->cursorPosition(), 4);
    // Nothing is stored before the validation.
    EXPECT_FALSE(ownSite->Modified());

    // Filled by the editor: left as it comes.
    frame->btnTFValidate->setEnabled(false);
    {
        const QScopedValueRollback<bool> updating(frame->FUpdating, true);
        edit->setText(u"Some Name"_s);
    }
    EXPECT_EQ(edit->text(), u"Some Name"_s);
    EXPECT_FALSE(frame->btnTFValidate->isEnabled());
}

// The item's page file name is stored once the name check accepts it; a name of the build's own
// files is refused with the check's message and nothing is stored.
TEST_F(FrameBrickPanelsTest, TheItemsPageFileNameIsStoredOnlyWhenTheNameCheckAcceptsIt)
{
    TQxTopic *photos = ownSite->GetTopicFromUID(u"photos"_s);
    ASSERT_TRUE(photos);
    TXMLTag *second = photos->Item_GetEnabledItems().value(1);
    ASSERT_TRUE(second);
    // The item is passed as null, yet the name must end up on the second item: the editor has to
    // find the item from the paragraph it is given.
    frame->MapToBrickVal(photos, nullptr, TQxTopic::Item_ReadBrickVals(second).value(0), u"1"_s);
    const auto stored = [&] { return photos->Item_GetMeta(second, u"filename"_s, QString()); };
    ASSERT_TRUE(stored().isEmpty());

    const struct
    {
        QString typed, message;
    } refused[] = {
        {u".htaccess"_s, u"A topic filename should have the .html or .php extension"_s},
        {u"robots.txt"_s, u"A topic filename should have the .html or .php extension"_s},
        {u"index.html"_s, u"index.html is a reserved filename"_s},
        // Typed in capitals, the name is the home page's on a host that ignores letter case.
        {u"Index.HTML"_s, u"index.html is a reserved filename"_s},
        {u"index-ar.html"_s, u"index-ar.html is a reserved filename"_s},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.typed.toStdString());
        frame->edtTF->setText(c.typed);
        // The answer is queued after the name is typed and before the click, since typing just
        // reshapes and colours the name while the check runs on the button.
        const auto message = AnswerMessage();
        frame->btnTFValidate->click();
        EXPECT_EQ(*message, c.message);
        EXPECT_TRUE(stored().isEmpty());
        // After a refusal the button stays enabled, so the user can correct the name and try
        // again.
        EXPECT_TRUE(frame->btnTFValidate->isEnabled());
    }

    frame->edtTF->setText(u"Red Roses.html"_s);
    frame->btnTFValidate->click();
    EXPECT_EQ(stored(), u"red-roses.html"_s);
    EXPECT_FALSE(frame->btnTFValidate->isEnabled());
    EXPECT_NE(frame->edtTF->palette().color(QPalette::Text), QColor(255, 0, 0));
    EXPECT_TRUE(ownSite->Modified());
    // Emptied before the query, so the page's name below cannot come from an entry held here since
    // before the name was stored.
    ownSite->FPagesFNDic.clear();
    EXPECT_EQ(ownSite->GetPageFN(u"publish"_s, QString(), photos, second), u"red-roses.html"_s);

    // A blank name gives the page its name from its title again.
    frame->edtTF->setText(u"  "_s);
    frame->btnTFValidate->click();
    EXPECT_TRUE(stored().isEmpty());
}

TEST_F(FrameBrickPanelsTest, ChartAndCountdownShowTheOptionsOfTheirChoice)
{
    bind(TQxTopic::Item_ReadBrickVals(item).value(0));
    TQxFrameBrick *f = frame.get();
    // Options by position in the chart list: type 0 shows all four, type 1 just the zero scale,
    // type 2 just the dots, and types 3 to 5 none.
    const struct
    {
        int type;
        bool scaleZero, curve, fill, dot;
    } charts[] = {{0, true, true, true, true},     {1, true, false, false, false},
                  {2, false, false, false, true},  {3, false, false, false, false},
                  {4, false, false, false, false}, {5, false, false, false, false}};
    for (const auto &c : charts) {
        f->cbxChartType->setCurrentIndex(c.type);
        f->UpdateChartEnablers();
        EXPECT_EQ(!f->chkChartScaleZero->isHidden(), c.scaleZero) << c.type;
        EXPECT_EQ(!f->chkChartCurveLine->isHidden(), c.curve) << c.type;
        EXPECT_EQ(!f->chkChartFillColor->isHidden(), c.fill) << c.type;
        EXPECT_EQ(!f->chkChartDot->isHidden(), c.dot) << c.type;
    }
    // The table above goes by position, so this check fixes one known entry: inserting a type
    // before Pie would shift the rows, and it shows up here.
    EXPECT_EQ(f->cbxChartType->itemText(4), u"Pie"_s);

    f->chkCountdownDays->setChecked(true);
    f->chkCountdownHours->setChecked(false);
    f->chkCountdownMinutes->setChecked(true);
    f->chkCountdownSeconds->setChecked(true);
    // The circle style comes first and the other one second, so the pass also shows that the
    // circle's controls are disabled and hidden again, not merely left in their initial state.
    for (int style : {1, 0}) {
        f->cbxCountdownStyle->setCurrentIndex(style);
        f->UpdateCountdownEnablers();
        const bool circle = style == 1;
        EXPECT_EQ(f->clrCountdownDays->isEnabled(), circle);
        // Hours are unticked, so their colour stays disabled in both styles, while days and
        // minutes are ticked and follow the style.
        EXPECT_FALSE(f->clrCountdownHours->isEnabled());
        EXPECT_EQ(f->clrCountdownMinutes->isEnabled(), circle);
        EXPECT_EQ(!f->clrCountdownCircleBkColor->isHidden(), circle);
        EXPECT_EQ(!f->lblCountDownCircleBkColor->isHidden(), circle);
    }
    f->rbtCountdownRedirect->setChecked(true);
    f->UpdateCountdownEnablers();
    // One label serves two edit fields that take turns: its text has to change together with the
    // field shown, or it would describe the wrong one.
    EXPECT_EQ(f->lblCountdownEndLabel->text(), u"URL (web address)"_s);
    EXPECT_FALSE(f->edtCountdownRedirectURL->isHidden());
    EXPECT_TRUE(f->edtCountdownEndLabel->isHidden());
    f->rbtCountdownHideAtZero->setChecked(true);
    f->UpdateCountdownEnablers();
    EXPECT_EQ(f->lblCountdownEndLabel->text(), u"Text to display once the event has occurred"_s);
    EXPECT_TRUE(f->edtCountdownRedirectURL->isHidden());
    EXPECT_FALSE(f->edtCountdownEndLabel->isHidden());
}

// The table panel over the live design page.
class FrameBrickPanelsPageTest : public TopicsStepTest
{};

TEST_F(FrameBrickPanelsPageTest, TableOptionsRedrawTheTableInPlace)
{
    // The spy exists before the page is requested, so a completion that comes early is not missed.
    QSignalSpy done(frame, &TQxMainFrameTopics::DesignPageCompleted);
    go(0);
    ASSERT_TRUE(completed(done));
    TQxTopic *home = topic(u"home"_s);
    TXMLTag *table = home->Item_GetBrickVals(home->Item_GetEnabledItems().value(0)).value(2);
    frame->DoSelectBrick(table);
    QCoreApplication::processEvents();
    TQxFrameBrick *brick = frame->FFrameBrick;
    ASSERT_EQ(brick->FBrickVal, table);
    // A jQuery expression for the paragraph's object, found by the paragraph's element handle. The
    // selector contains quotes itself, so it is encoded as a JavaScript string instead of being
    // pasted between quotes.
    const QString object =
        u"$("_s +
        EncodeJSONString(u".qx-para[data-pbv='"_s + site().ElementHandle(table) + u"'] .pobj"_s) +
        u")"_s;
    // Created after the page has completed, so it counts only loads that start from here on.
    QSignalSpy loads(frame->PreviewPage(), &QWebEnginePage::loadStarted);
    // Marks the present element and confirms that there is exactly one. The mark exists just in
    // the page, so an object drawn again from the stored data comes without it.
    ASSERT_EQ(run(object + u".attr('data-probe','1').length"_s).toInt(), 1);
    brick->updTableCols->setValue(brick->updTableCols->value() + 1);
    // One object without the mark means that the old element was replaced, not kept or doubled.
    // The cell count then shows that the new one uses the stored columns, and the empty spy shows
    // that no page load did the work.
    EXPECT_EQ(
        run(object + u".length==1&&"_s + object + u".filter('[data-probe]').length==0"_s).toBool(),
        true);
    EXPECT_EQ(run(object + u".find('tr').first().children().length"_s).toInt(),
              table->ReadInteger(u"table.cols"_s, 0));
    EXPECT_TRUE(loads.isEmpty());
}

} // namespace fqxFrameBrickPanels_test
