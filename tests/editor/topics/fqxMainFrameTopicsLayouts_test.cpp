/*
 * Drives the group, catalogue and album settings panels of the topics frame and checks what each
 * control stores in the topic, or in the site, and how often the design page reloads. The fixture
 * puts a counting view in place of the frame's design view; a test then selects a topic, which
 * fills the panel, works the widgets and reads the values back. Tables of cases run in order on
 * one topic, so a later case may build on the state an earlier one left. Further tests paint list
 * entries into images to compare them, and replace the editor hooks to record which dialogs would
 * open and with what arguments.
 */
#include "editor/topics/fqxMainFrameTopics.h"

#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKXML.h"
#include "SharedUni/widgets/sNKHTMLText.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "editor/paragraph/fqxFrameBrick.h"
#include "editor/topics/uqxChromiumView.h"
#include "editor/topics/uqxDesignContext.h"
#include "editor/uqxEditorHooks.h"
#include "model/uqxDirectories.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "theme/uqxTheme.h"

#include "support/TopicsStepFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSpinBox>
#include <QStyleOptionViewItem>
#include <QToolButton>

#include <functional>

namespace fqxMainFrameTopicsLayouts_test {

using namespace Qt::StringLiterals;

// Counts the reloads of the design page instead of loading it.
class ReloadRecorder : public TQxChromiumView
{
public:
    ReloadRecorder()
        : TQxChromiumView(nullptr)
    {}
    // The frame calls this through its TQxChromiumView pointer, so the override has to stay
    // virtual. The base version is deliberately not called: no page is loaded.
    void Reload() override { ++reloads; }
    int reloads = 0;
};

// Fixture for the settings panels. It owns the recorder the frame points to during a test, so the
// frame must have its own view back before the fixture goes away.
class LayoutSettingsTest : public TopicsStepTest
{
protected:
    void SetUp() override
    {
        // The base goes first because the swap below already dereferences the frame.
        TopicsStepTest::SetUp();
        kept = frame->FChromiumView;
        frame->FChromiumView = &recorder;
    }
    void TearDown() override
    {
        // A queued answer captures this fixture, so none may be left to run after the test has
        // ended.
        ClearModalAnswers();
        // Put back before the base teardown, so that the teardown works with the frame's own view
        // and no pointer to the recorder remains.
        frame->FChromiumView = kept;
        TopicsStepTest::TearDown();
    }
    // Shows the topic's settings after the change of its stored values.
    TQxTopic *select(const QString &uid, const std::function<void(TXMLTag *)> &change = {})
    {
        // EXPECT with an explicit return, because the ASSERT macros need a function that returns
        // void. Callers assert on the returned pointer where they use it.
        TQxTopic *t = topic(uid);
        EXPECT_NE(t, nullptr) << uid.toStdString();
        if (!t)
            return nullptr;
        // Applied before the topic is selected, since selecting is what fills the widgets: a
        // stored gpic-large, for example, then shows as index 3 of the picture size list.
        if (change)
            change(t->FXMLData);
        frame->SelectTopic(t, false);
        EXPECT_EQ(shown(), t);
        // Reloads caused by the selection itself don't count, so a test starts from zero.
        recorder.reloads = 0;
        return t;
    }
    // Answers the next box with OK, keeping its text.
    void answer()
    {
        // The handler runs later, while the dialog is open, so answer() must be called before the
        // action that opens it. It knows two kinds of dialog, appends their text to messages and
        // leaves another kind unanswered.
        QueueModalAnswer([this](QDialog &dialog) {
            if (auto *box = qobject_cast<QMessageBox *>(&dialog)) {
                messages << box->text();
                // The box must have an Ok button: button() returns null for a standard button that
                // was not added.
                box->button(QMessageBox::Ok)->click();
            } else if (auto *sme = qobject_cast<TQxDialogSME *>(&dialog)) {
                messages << sme->htmlLabel->Text();
                sme->done(mrOK);
            }
        });
    }

    // One control of a panel: what the user does, and what is then stored.
    struct Case
    {
        // Label shown in the failure output, as the checks sit in lambdas far from the loop that
        // runs them.
        const char *control;
        // Does its own preparation too, such as bringing a box to a known state before the click.
        std::function<void()> act;
        std::function<void(TQxTopic &)> check;
    };
    // Each case reloads the design page once.
    void runCases(TQxTopic &t, const std::vector<Case> &cases)
    {
        // The cases share one topic and one panel, so their order is part of the test: "cart on",
        // for example, clicks the box that "cart off" has just cleared.
        for (const Case &c : cases) {
            SCOPED_TRACE(c.control);
            recorder.reloads = 0;
            c.act();
            c.check(t);
            // Exactly one catches a missing reload as well as a second one set off by a side
            // effect, such as a handler that changes another list.
            EXPECT_EQ(recorder.reloads, 1);
        }
    }

    ReloadRecorder recorder;
    // The frame's own view, held here while the recorder stands in for it.
    TQxChromiumView *kept = nullptr;
    // Texts of the answered dialogs, in the order they appeared.
    QStringList messages;
};

// Reads the "used" attribute of the tag at the path. A missing tag gives an empty string, which
// fails a comparison with "yes" or "no" instead of crashing.
QString Attr(TQxTopic &t, const QString &path)
{
    const TXMLTag *tag = std::as_const(*t.FXMLData).FindTag(path);
    return tag ? tag->GetAttr(u"used"_s) : QString();
}

// Starts from a large picture size and layout 5, so that the first case has something to change
// and to reset. After the table, two parts follow that do not fit the one-reload rule or need an
// author name.
TEST_F(LayoutSettingsTest, GroupPanelWritesEachControlAndReloads)
{
    TQxTopic *t = select(u"news"_s, [](TXMLTag *x) {
        x->WriteString(u"general.grouplink.imgsize"_s, u"gpic-large"_s);
        x->WriteString(u"general.compactlayout"_s, u"5"_s);
    });
    ASSERT_TRUE(t);
    // Index 3 is gpic-large. Without this check, index 0 in the first case could be the starting
    // state and not the reset.
    ASSERT_EQ(frame->cbxGroupPicSize->currentIndex(), 3);
    // The last case of the table relies on the missing author name.
    ASSERT_TRUE(t->AuthorName().isEmpty());
    std::vector<Case> cases = {
        {"layout resets the picture size", [&] { frame->cbxGroupLayout->setCurrentIndex(2); },
         [&](TQxTopic &x) {
             EXPECT_EQ(x.CompactLayout(), 2);
             EXPECT_EQ(x.GroupImgSize(), QString());
             // The reset moves this list as well, yet the case allows one reload in total, so the
             // reset must not count as a second change.
             EXPECT_EQ(frame->cbxGroupPicSize->currentIndex(), 0);
             EXPECT_EQ(frame->spinGroupLayout->value(), 2);
         }},
        {"columns", [&] { frame->cbxGroupColumns->setCurrentText(u"3"_s); },
         [](TQxTopic &x) { EXPECT_EQ(x.FXMLData->ReadString(u"general.columns"_s), u"3"_s); }},
        {"dates", [&] { frame->chkShowGroupDates->click(); },
         [&](TQxTopic &x) { EXPECT_EQ(x.UseDate(), frame->chkShowGroupDates->isChecked()); }},
        {"keywords enable their colour",
         [&] {
             // The box is cleared first so that the click ends in the checked state whatever the
             // topic stored. setChecked() does not emit clicked(), so a handler bound to the click
             // is not run by this preparation.
             frame->chkShowGroupKeywords->setChecked(false);
             // Disabled by hand, so that finding it enabled afterwards proves the handler did it.
             frame->cbxGroupKeywordColor->setEnabled(false);
             frame->chkShowGroupKeywords->click();
         },
         [&](TQxTopic &x) {
             EXPECT_TRUE(x.UseKeywordFilter());
             EXPECT_TRUE(frame->cbxGroupKeywordColor->isEnabled());
         }},
        {"keyword colour", [&] { frame->cbxGroupKeywordColor->setCurrentIndex(2); },
         [](TQxTopic &x) { EXPECT_EQ(x.KeywordColor(), u"label-important"_s); }},
        {"reading time", [&] { frame->chkShowGroupReadingTime->click(); },
         [&](TQxTopic &x) {
             EXPECT_EQ(x.UseReadingTime(), frame->chkShowGroupReadingTime->isChecked());
         }},
        {"fade enables the black text",
         [&] {
             frame->chkGroupFadeText->setChecked(false);
             frame->chkGroupFadeText->click();
         },
         [&](TQxTopic &x) {
             EXPECT_TRUE(x.GroupTextFade());
             EXPECT_TRUE(frame->chkGroupTextBlack->isEnabled());
         }},
        {"black text", [&] { frame->chkGroupTextBlack->click(); },
         [&](TQxTopic &x) {
             EXPECT_EQ(x.GroupTextBlack(), frame->chkGroupTextBlack->isChecked());
         }},
        {"centred", [&] { frame->chkGroupCentered->click(); },
         [&](TQxTopic &x) { EXPECT_EQ(x.GroupCentered(), frame->chkGroupCentered->isChecked()); }},
        {"link, with its box enabled",
         [&] {
             frame->chkGroupBtnMore->setChecked(false);
             // The same trick as for the keyword colour: the box can be enabled afterwards only if
             // the click did it.
             frame->gbxGroupLink->setEnabled(false);
             frame->chkGroupBtnMore->click();
         },
         [&](TQxTopic &x) {
             EXPECT_TRUE(x.UseGroupLink());
             EXPECT_TRUE(frame->gbxGroupLink->isEnabled());
         }},
        {"link style", [&] { frame->cbxGroupLinkStyle->setCurrentIndex(3); },
         [](TQxTopic &x) { EXPECT_EQ(x.GroupLinkStyle(), u"btn btn-info"_s); }},
        {"\"Link=\" stores an empty style", [&] { frame->cbxGroupLinkStyle->setCurrentIndex(0); },
         [](TQxTopic &x) {
             EXPECT_EQ(x.GroupLinkStyle(), QString());
             // The fallback "absent" tells a stored empty value from a missing one;
             // GroupLinkStyle() alone would not show the difference.
             EXPECT_EQ(x.FXMLData->ReadString(u"general.grouplink.style"_s, u"absent"_s),
                       QString());
         }},
        {"link on the right",
         [&] {
             // Leaves the box checked after the click, which the next case needs: its single click
             // then switches the alignment back to left.
             frame->chkGroupLinkRight->setChecked(false);
             frame->chkGroupLinkRight->click();
         },
         [](TQxTopic &x) { EXPECT_EQ(x.GroupLinkAlign(), u"right"_s); }},
        {"link on the left", [&] { frame->chkGroupLinkRight->click(); },
         [](TQxTopic &x) { EXPECT_EQ(x.GroupLinkAlign(), u"left"_s); }},
        {"link text confirmed",
         [&] {
             // Markup characters check that the text comes back unchanged. Filling the edit must
             // not reload on its own, as the button click already accounts for the one reload
             // allowed.
             frame->edtGroupLinkText->setText(u"Read <all> & more"_s);
             frame->PngSpeedButton2->click();
         },
         [](TQxTopic &x) { EXPECT_EQ(x.GroupLinkText(), u"Read <all> & more"_s); }},
        {"picture size", [&] { frame->cbxGroupPicSize->setCurrentIndex(2); },
         [](TQxTopic &x) { EXPECT_EQ(x.GroupImgSize(), u"gpic-medium"_s); }},
        {"picture height chosen", [&] { frame->cbxGroupImgMaxHeight->setCurrentIndex(4); },
         [](TQxTopic &x) { EXPECT_EQ(x.GroupImgMaxHeight(), u"260px"_s); }},
        {"author of a group without an author name",
         [&] {
             // Without an author name the click is refused: the box springs back to unchecked and
             // "no" is stored, still with one reload.
             frame->chkShowGroupAuthors->setChecked(false);
             frame->chkShowGroupAuthors->click();
         },
         [&](TQxTopic &x) {
             EXPECT_EQ(Attr(x, u"general.meta.author"_s), u"no"_s);
             EXPECT_FALSE(frame->chkShowGroupAuthors->isChecked());
         }},
    };
    runCases(*t, cases);

    // Typing a height stores the text at each change.
    QLineEdit *height = frame->cbxGroupImgMaxHeight->lineEdit();
    height->clear();
    // Set to zero after clear(), which is itself a change of the text.
    recorder.reloads = 0;
    for (const QChar c : u"300px"_s) {
        QTest::keyClick(height, c.toLatin1());
        // Compared with the edit's own text and not with the keys typed so far, because an
        // editable combo box may complete an entry inline.
        EXPECT_EQ(t->GroupImgMaxHeight(), height->text());
    }
    EXPECT_EQ(t->GroupImgMaxHeight(), u"300px"_s);
    // Five characters give at least five reloads; more are accepted here.
    EXPECT_GE(recorder.reloads, 5);

    // A group that names its author shows it.
    t->SetAuthorName(u"Ann"_s);
    // The same clicks as in the last case, but now the name is set, so the box stays checked and
    // "yes" is stored.
    frame->chkShowGroupAuthors->setChecked(false);
    frame->chkShowGroupAuthors->click();
    EXPECT_EQ(Attr(*t, u"general.meta.author"_s), u"yes"_s);
    EXPECT_TRUE(frame->chkShowGroupAuthors->isChecked());
}

// Covers two separate guards: the FUpdating flag, set while the widgets are being filled, and a
// missing current topic. Both must keep the handlers from writing and from reloading.
TEST_F(LayoutSettingsTest, NothingIsWrittenWhileFillingOrWithoutTopic)
{
    TQxTopic *t = select(u"news"_s);
    ASSERT_TRUE(t);
    const int layout = t->CompactLayout();
    const QString style = t->GroupLinkStyle();
    {
        // The flag goes back to its former value at the end of the block, so the second half tests
        // the missing topic alone.
        const QScopedValueRollback<bool> updating(frame->FUpdating, true);
        // Picks an index other than the stored layout, because setCurrentIndex() with the current
        // index emits no change and would test nothing.
        frame->cbxGroupLayout->setCurrentIndex(layout == 1 ? 2 : 1);
        frame->cbxGroupLinkStyle->setCurrentIndex(0);
        // Called directly, since the step has to respect the flag even when no signal of the list
        // is involved.
        frame->spinGroupLayoutClick(true);
    }
    // The topic itself lives on, so its values can still be read through t below.
    frame->FCurrentTopic = nullptr;
    frame->cbxGroupLayout->setCurrentIndex(layout == 3 ? 4 : 3);
    // Catalogue handlers are tried as well, although a group was selected: they too must cope with
    // a null topic.
    frame->chkPrice->click();
    frame->cbxCatalogCellPerPage->setCurrentIndex(0);
    EXPECT_EQ(t->CompactLayout(), layout);
    EXPECT_EQ(t->GroupLinkStyle(), style);
    EXPECT_EQ(recorder.reloads, 0);
}

// Runs the same steps on the group and the catalogue list. List, spin box and stored layout have
// to agree after each step, including a step that cannot move.
TEST_F(LayoutSettingsTest, LayoutSteppingStopsAtTheEndsButStillWritesAndReloads)
{
    // Pointers to members let one loop body serve both panels; the step functions take true for
    // forward and false for back.
    struct
    {
        const char *uid;
        QComboBox *TQxMainFrameTopics::*list;
        QSpinBox *TQxMainFrameTopics::*spin;
        void (TQxMainFrameTopics::*step)(bool);
    } const lists[] = {
        {"news", &TQxMainFrameTopics::cbxGroupLayout, &TQxMainFrameTopics::spinGroupLayout,
         &TQxMainFrameTopics::spinGroupLayoutClick},
        {"shop", &TQxMainFrameTopics::cbxCatalogLayout, &TQxMainFrameTopics::spinCatalogLayout,
         &TQxMainFrameTopics::spinCatalogLayoutClick},
    };
    for (const auto &l : lists) {
        SCOPED_TRACE(l.uid);
        TQxTopic *t = select(QString::fromLatin1(l.uid));
        ASSERT_TRUE(t);
        QComboBox *list = frame->*l.list;
        QSpinBox *spin = frame->*l.spin;
        // The layout number is the text of the entry, not its index. In the catalogue list, index
        // 0 reads "8" and index 3 reads "0".
        const auto stored = [&] { return list->itemText(list->currentIndex()).toInt(); };
        const int last = list->count() - 1;
        // The reload count is the total since the counter was last cleared, so consecutive steps
        // expect 1, 2, 3.
        const auto expectAt = [&](int index, int reloads) {
            EXPECT_EQ(list->currentIndex(), index);
            EXPECT_EQ(spin->value(), index);
            EXPECT_EQ(t->CompactLayout(), stored());
            EXPECT_EQ(recorder.reloads, reloads);
        };

        // No selection starts at the first entry, whichever the arrow.
        list->setCurrentIndex(-1);
        // Drops a reload that deselecting may have caused.
        recorder.reloads = 0;
        (frame->*l.step)(true);
        expectAt(0, 1);

        // Before the first: it stays, is written again and reloads.
        t->FXMLData->WriteString(u"general.compactlayout"_s, u"99"_s);
        (frame->*l.step)(false);
        // The 99 written just before is a marker: the index stays 0, so the marker disappears only
        // if the step writes the layout again.
        expectAt(0, 2);

        // The arrows of the up-down control move one entry and stop at the last.
        spin->stepUp();
        expectAt(1, 3);
        list->setCurrentIndex(last);
        // Cleared again because the jump to the last entry is a change of its own.
        recorder.reloads = 0;
        t->FXMLData->WriteString(u"general.compactlayout"_s, u"99"_s);
        spin->stepUp();
        // The spin box must show the last index again after the arrow, while the marker 99 is
        // overwritten and one reload counted.
        expectAt(last, 1);
        spin->stepDown();
        expectAt(last - 1, 2);
    }

    // A step of the group's layout also resets its picture size.
    TQxTopic *group = select(u"news"_s);
    // The layout comes before the picture size, because changing the layout clears the size. Index
    // 7 is the last entry, so the step below cannot move.
    frame->cbxGroupLayout->setCurrentIndex(7);
    frame->cbxGroupPicSize->setCurrentIndex(1);
    ASSERT_EQ(group->GroupImgSize(), u"gpic-small"_s);
    // Layout 7 stays, but writing it again still clears the size, just as choosing a layout does.
    frame->spinGroupLayoutClick(true);
    EXPECT_EQ(group->CompactLayout(), 7);
    EXPECT_EQ(group->GroupImgSize(), QString());
    EXPECT_EQ(frame->cbxGroupPicSize->currentIndex(), 0);
}

// Seeds two columns and six items per page, then follows the links between controls: columns shape
// the items-per-page list, and prices govern the cart. The cart cases at the end depend on each
// other's order.
TEST_F(LayoutSettingsTest, CataloguePanelWritesEachControlAndReloads)
{
    TQxTopic *t = select(u"shop"_s, [](TXMLTag *x) {
        x->WriteString(u"general.columns"_s, u"2"_s);
        x->WriteString(u"general.cellperpage"_s, u"6"_s);
    });
    ASSERT_TRUE(t);
    ASSERT_TRUE(t->UsePrice());
    // The list holds "no limit" at index 0 and then multiples of the columns. With two columns
    // these are 2, 4, 6, so six items sit at index 3.
    ASSERT_EQ(frame->cbxCatalogCellPerPage->currentIndex(), 3);
    std::vector<Case> cases = {
        {"layout", [&] { frame->cbxCatalogLayout->setCurrentIndex(4); },
         [&](TQxTopic &x) {
             // Index 4 stores layout 1, since the entry's text is stored, while the spin box
             // follows the index.
             EXPECT_EQ(x.CompactLayout(), 1);
             EXPECT_EQ(frame->spinCatalogLayout->value(), 4);
         }},
        {"columns rebuild the items-per-page list only",
         [&] { frame->cbxCatalogColumns->setCurrentText(u"3"_s); },
         [&](TQxTopic &x) {
             EXPECT_EQ(x.FXMLData->ReadString(u"general.columns"_s), u"3"_s);
             EXPECT_EQ(x.FXMLData->ReadString(u"general.cellperpage"_s), u"6"_s);
             EXPECT_EQ(frame->cbxCatalogCellPerPage->itemText(1), u"3"_s);
             // With three columns the entries are 3, 6 and so on, so the unchanged six moves from
             // index 3 to 2. Rebuilding the list must neither write a new value nor add a reload.
             EXPECT_EQ(frame->cbxCatalogCellPerPage->currentIndex(), 2);
         }},
        {"items per page",
         [&] {
             // The columns case left the list at index 2, and choosing it again would emit
             // nothing. Hence the detour over index 1, whose reload is dropped before the real
             // choice.
             frame->cbxCatalogCellPerPage->setCurrentIndex(1);
             recorder.reloads = 0;
             frame->cbxCatalogCellPerPage->setCurrentIndex(2);
         },
         [](TQxTopic &x) { EXPECT_EQ(x.FXMLData->ReadString(u"general.cellperpage"_s), u"6"_s); }},
        {"no limit", [&] { frame->cbxCatalogCellPerPage->setCurrentIndex(0); },
         [](TQxTopic &x) { EXPECT_EQ(x.FXMLData->ReadString(u"general.cellperpage"_s), u"0"_s); }},
        {"no navigation bar", [&] { frame->chkCatalogNoNavbar->click(); },
         [&](TQxTopic &x) { EXPECT_EQ(x.NoItemNavbar(), frame->chkCatalogNoNavbar->isChecked()); }},
        {"thumbnails only (site)", [&] { frame->chkThumbOnlyCatalogs->click(); },
         [&](TQxTopic &) {
             // This option belongs to the site and not to the topic, so the topic passed in is
             // ignored.
             EXPECT_EQ(site().ThumbOnlyCatalogs(), frame->chkThumbOnlyCatalogs->isChecked());
         }},
        {"large pictures",
         [&] {
             frame->chkIndexImgLarge->setChecked(false);
             frame->chkIndexImgLarge->click();
         },
         [](TQxTopic &x) { EXPECT_TRUE(x.FXMLData->ReadBool(u"general.largeindexpics"_s)); }},
        {"cart off",
         [&] {
             frame->chkCart->setChecked(true);
             frame->chkCart->click();
         },
         [](TQxTopic &x) { EXPECT_FALSE(x.UseCart()); }},
        {"cart on", [&] { frame->chkCart->click(); },
         [](TQxTopic &x) { EXPECT_TRUE(x.UseCart()); }},
        {"clearing prices turns the cart off",
         [&] {
             // In a lambda, a failed ASSERT leaves just the lambda; the case's checks still run.
             ASSERT_TRUE(frame->chkPrice->isChecked());
             frame->chkPrice->click();
         },
         [&](TQxTopic &x) {
             EXPECT_FALSE(x.UsePrice());
             // The cart was switched on by the case before, so it is off here because the prices
             // were cleared.
             EXPECT_FALSE(x.UseCart());
             EXPECT_FALSE(frame->chkCart->isChecked());
             EXPECT_FALSE(frame->chkCart->isEnabled());
         }},
        {"prices on enable the cart, still off", [&] { frame->chkPrice->click(); },
         [&](TQxTopic &x) {
             EXPECT_TRUE(x.UsePrice());
             // Switching prices back on does not bring the cart back; it merely makes the box
             // available again.
             EXPECT_FALSE(x.UseCart());
             EXPECT_TRUE(frame->chkCart->isEnabled());
         }},
    };
    runCases(*t, cases);
}

// Nothing is seeded here, so several checks compare the stored value with the box after the click
// instead of expecting a fixed state.
TEST_F(LayoutSettingsTest, AlbumPanelWritesEachControlAndReloads)
{
    TQxTopic *t = select(u"photos"_s);
    ASSERT_TRUE(t);
    std::vector<Case> cases = {
        {"hide titles", [&] { frame->chkHideImgTitleText->click(); },
         [&](TQxTopic &x) {
             EXPECT_EQ(x.HideImageTextTitle(), frame->chkHideImgTitleText->isChecked());
         }},
        {"open full size off",
         [&] {
             // Starting from a checked box, this click gives photoswipe and the next case's click
             // gives photoswipe_direct.
             frame->chkOpenFullSizeImages->setChecked(true);
             frame->chkOpenFullSizeImages->click();
         },
         [](TQxTopic &x) { EXPECT_EQ(x.AlbumMode(), u"photoswipe"_s); }},
        {"open full size on", [&] { frame->chkOpenFullSizeImages->click(); },
         [](TQxTopic &x) { EXPECT_EQ(x.AlbumMode(), u"photoswipe_direct"_s); }},
        {"portfolio grid", [&] { frame->chkPortfolioGrid->click(); },
         [&](TQxTopic &x) {
             EXPECT_EQ(x.AlbumIndexPortfolioGrid(), frame->chkPortfolioGrid->isChecked());
             // The panel with the grid's options follows the box. The cases after this one set
             // their lists from code, which works even if the panel is disabled.
             EXPECT_EQ(frame->pnlPortfolioGrid->isEnabled(), frame->chkPortfolioGrid->isChecked());
         }},
        {"columns", [&] { frame->cbxPortfolioMaxCols->setCurrentText(u"2"_s); },
         [](TQxTopic &x) { EXPECT_EQ(x.AlbumIndexPortfolioMaxCols(), u"2"_s); }},
        {"maximum width", [&] { frame->cbxPortfolioMaxWidth->setCurrentText(u"800px"_s); },
         [](TQxTopic &x) { EXPECT_EQ(x.AlbumIndexPortfolioMaxWidth(), u"800px"_s); }},
        {"spacing", [&] { frame->cbxPortfolioSpacing->setCurrentText(u"1vw"_s); },
         [](TQxTopic &x) { EXPECT_EQ(x.AlbumIndexPortfolioSpacing(), u"1vw"_s); }},
    };
    runCases(*t, cases);
}

// The entry of an owner-drawn list as the list draws it.
QImage Draw(QComboBox *list, int row, const QSize &size = {120, 60})
{
    QImage image(size, QImage::Format_ARGB32);
    // A known background, so that an entry that draws nothing leaves a single-coloured image for
    // Plain() to detect.
    image.fill(Qt::white);
    QPainter painter(&image);
    QStyleOptionViewItem option;
    option.initFrom(list);
    // Must follow initFrom(), which sets the rectangle to that of the list widget.
    option.rect = image.rect();
    // A highlight would change the pixels and spoil comparisons between rows.
    option.state &= ~QStyle::State_Selected;
    // Asks the delegate directly, so the popup need not be open.
    list->itemDelegate()->paint(&painter, option, list->model()->index(row, 0));
    // Ended by hand because the return value is made before the local painter is destroyed, and
    // the image must not be in use by then.
    painter.end();
    return image;
}

// True if each pixel equals the top left one, meaning that nothing visible was drawn on the
// background.
bool Plain(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != image.pixel(0, 0))
                return false;
    return true;
}

// Once prices are off, rows 3 to 5 are drawn with the pictures of rows 0 to 2, while the rows
// after them keep their own.
TEST_F(LayoutSettingsTest, CatalogueLayoutsWithoutPricesShowTheLayoutsWithoutPrices)
{
    TQxTopic *t = select(u"shop"_s);
    ASSERT_TRUE(t);
    QComboBox *list = frame->cbxCatalogLayout;
    // Pins the order of the list that the row numbers below rely on.
    ASSERT_EQ(list->itemText(0), u"8"_s);
    ASSERT_EQ(list->itemText(3), u"0"_s);
    ASSERT_TRUE(frame->chkPrice->isChecked());
    const QImage withPrices = Draw(list, 3);
    EXPECT_FALSE(Plain(withPrices));
    // Shows that rows 0 and 3 differ while prices are on; otherwise their equality later would
    // prove nothing.
    EXPECT_NE(withPrices, Draw(list, 0));

    frame->chkPrice->click();
    ASSERT_FALSE(frame->chkPrice->isChecked());
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        const QImage withoutPrices = Draw(list, row);
        EXPECT_FALSE(Plain(withoutPrices));
        // Row 3 looks like row 0, row 4 like row 1 and row 5 like row 2.
        EXPECT_EQ(Draw(list, row + 3), withoutPrices);
    }
    // The other layouts have no price twin.
    EXPECT_NE(Draw(list, 6), Draw(list, 0));
}

TEST_F(LayoutSettingsTest, OwnerDrawnListsDrawTheirEntries)
{
    select(u"news"_s);
    // Each layout its own picture, no two alike.
    QList<QImage> layouts;
    for (int row = 0; row < frame->cbxGroupLayout->count(); ++row) {
        const QImage image = Draw(frame->cbxGroupLayout, row);
        EXPECT_FALSE(Plain(image)) << row;
        // QImage compares by content, so two layouts drawn from the same picture are caught.
        EXPECT_FALSE(layouts.contains(image)) << row;
        layouts << image;
    }
    // Keyword colours: the swatch inside a one-pixel margin.
    const QImage swatch = Draw(frame->cbxGroupKeywordColor, 1, {40, 16});
    // In a 40 by 16 image, (20, 8) is the middle of the swatch and (0, 0) lies in the margin.
    EXPECT_EQ(QColor(swatch.pixel(20, 8)), QColor(u"#3a87ad"_s));
    EXPECT_NE(QColor(swatch.pixel(0, 0)), QColor(u"#3a87ad"_s));
    // Link styles: flat buttons follow the theme.
    QComboBox *styles = frame->cbxGroupLinkStyle;
    TQxTheme &theme = *site().FNewTheme;
    // Remembered so that the theme can be put back after the comparison.
    const bool flat = theme.GetUseFlatBootstrap();
    const QImage button = Draw(styles, 2, {120, 32});
    EXPECT_FALSE(Plain(button));
    theme.SetUseFlatBootstrap(!flat);
    EXPECT_NE(Draw(styles, 2, {120, 32}), button);
    theme.SetUseFlatBootstrap(flat);
    // Entry 0 stores an empty style but must still draw something the user can recognise.
    EXPECT_FALSE(Plain(Draw(styles, 0, {120, 32})));
    // Picture sizes: the caption only, never "=value".
    QComboBox *sizes = frame->cbxGroupPicSize;
    ASSERT_GE(sizes->count(), 2);
    EXPECT_FALSE(Plain(Draw(sizes, 1, {200, 20})));
}

// Collects the picture path of each list entry and checks that the file exists, so a renamed or
// forgotten picture shows up here and not as a blank entry.
TEST_F(LayoutSettingsTest, EveryLayoutPictureOfTheRulesIsInTheDataFolder)
{
    select(u"shop"_s);
    QStringList files;
    // Both price states are needed, as some catalogue rows use another picture without prices.
    for (bool prices : {true, false}) {
        frame->chkPrice->setChecked(prices);
        for (QComboBox *list : {frame->cbxGroupLayout, frame->cbxCatalogLayout})
            for (int row = 0; row < list->count(); ++row)
                files << frame->LayoutPictureFile(list, row);
    }
    // Starts at 1 because entry 0 is the empty style. Each remaining style adds two files, one for
    // either value of the flag.
    for (int n = 1; n < frame->cbxGroupLinkStyle->count(); ++n)
        files << TQxMainFrameTopics::LinkStylePictureFile(n, false)
              << TQxMainFrameTopics::LinkStylePictureFile(n, true);
    // The group list yields the same files in both rounds, and the two layout lists share
    // pictures.
    files.removeDuplicates();
    // That makes 28 files; the 16 buttons are eight styles in two variants.
    EXPECT_EQ(files.size(), 8 + 4 + 16); // cl0..cl7, cl1t and the price layouts, the buttons
    const QString folder = ProgramServices().DataDir() + u"ui/layout/"_s;
    for (const QString &file : files) {
        EXPECT_TRUE(file.startsWith(folder)) << file.toStdString();
        EXPECT_TRUE(QFile::exists(file)) << file.toStdString();
    }
    // Row 8 is one past the last group layout, and an invalid row gives an empty path.
    EXPECT_EQ(frame->LayoutPictureFile(frame->cbxGroupLayout, 8), QString());
}

// Checks export, adding and import through replaced dialog hooks, so no real dialog of these three
// opens. The hooks record their arguments and return a result the test controls.
TEST_F(LayoutSettingsTest, CatalogueOperations)
{
    // Declared first because the hooks set below capture locals of this test by reference and must
    // not stay in place after it.
    const TQxEditorHookScope keep;
    int exports = 0;
    EditorHooks().DialogExportCatalogs = [&](const TQxDialogExportCatalogsArgs &args) {
        EXPECT_EQ(args.ACatalog, topic(u"shop"_s));
        ++exports;
        return TQxDialogExportCatalogsResult{};
    };
    // Export: catalogues only, and only with prices.
    select(u"photos"_s);
    frame->btnExportCatalogClick();
    // An album is not a catalogue: the call returns without reaching the dialog.
    EXPECT_EQ(exports, 0);
    TQxTopic *shop = select(u"shop"_s);
    frame->btnExportCatalogClick();
    EXPECT_EQ(exports, 1);
    shop->SetUsePrice(false);
    // Queued beforehand, as the message box blocks the call that opens it.
    answer();
    frame->btnExportCatalogClick();
    EXPECT_EQ(exports, 1);
    EXPECT_EQ(messages, QStringList{u"Please enable the prices option on this catalog before "
                                    u"using this function."_s});

    // Add an item: after the shown item, else at no position.
    QList<TQxDialogAddProductArgs> adds;
    EditorHooks().DialogAddProduct = [&](const TQxDialogAddProductArgs &args) {
        adds << args;
        return TQxDialogAddProductResult{};
    };
    frame->sbtAddItemClick();
    const TXMLTags items = shop->Item_GetAllItems();
    // The second item is used below, so two must exist.
    ASSERT_GE(items.size(), 2);
    frame->DesignContext()->FItemSelected = items[1];
    frame->FFrameBrick->FItem = items[1];
    // value(0) gives a default entry if the item has no brick values, which the next assertion
    // catches.
    frame->FFrameBrick->FBrickVal = shop->Item_GetBrickVals(items[1]).value(0);
    ASSERT_TRUE(frame->FFrameBrick->FBrickVal);
    frame->sbtAddItemClick();
    // The item is still set, but without a brick value it no longer counts as shown, and the third
    // call gets -1.
    frame->FFrameBrick->FBrickVal = nullptr;
    frame->sbtAddItemClick();
    frame->FFrameBrick->FItem = nullptr;
    frame->DesignContext()->FItemSelected = nullptr;
    // Comes after the pointers are cleared, because a failed ASSERT leaves the test at once.
    ASSERT_EQ(adds.size(), 3);
    EXPECT_EQ(adds[0].AInsertPos, -1);
    EXPECT_EQ(adds[0].ATopic, shop);
    // The shown item has index 1, so the new one goes to position 2, right behind it.
    EXPECT_EQ(adds[1].AInsertPos, 2);
    EXPECT_EQ(adds[2].AInsertPos, -1);

    // Import: a null sender is the wizard's own; a cancelled file choice changes nothing.
    QList<TQxDialogImportCatalogsArgs> imports;
    // Captured by reference, so changing it between the calls changes what the next dialog
    // returns.
    TQxDialogImportCatalogsResult importResult;
    EditorHooks().DialogImportCatalogs = [&](const TQxDialogImportCatalogsArgs &args) {
        imports << args;
        return importResult;
    };
    // Earlier steps changed the shop, so the flag is cleared to show what the import alone does.
    site().SetModified(false);
    recorder.reloads = 0;
    frame->btnImportCatalogClick(frame);
    // OK without a file name still counts as no choice: the second call must neither reload nor
    // mark the site as modified.
    importResult.ModalResult = mrOK;
    frame->btnImportCatalogClick(nullptr);
    ASSERT_EQ(imports.size(), 2);
    EXPECT_FALSE(imports[0].AAutoClose);
    EXPECT_TRUE(imports[1].AAutoClose);
    EXPECT_EQ(imports[1].ACatalog, shop);
    EXPECT_EQ(recorder.reloads, 0);
    EXPECT_FALSE(site().Modified());
    importResult.edtImportFilename = u"products.csv"_s;
    // With both OK and a file name the import takes effect: one reload, and the site is marked as
    // modified.
    frame->btnImportCatalogClick(frame);
    EXPECT_EQ(recorder.reloads, 1);
    EXPECT_TRUE(site().Modified());
}

TEST_F(LayoutSettingsTest, GroupHelpOpensItsMakerLinkEvenWhileFilling)
{
    select(u"news"_s);
    QStringList opened;
    // Records the address instead of opening it, and reports success.
    frame->FOpenUrl = [&](const QString &address) {
        opened << address;
        return true;
    };
    // Unlike the handlers that store values, the help link has to work while this flag is set.
    const QScopedValueRollback<bool> updating(frame->FUpdating, true);
    emit frame->HTMLabel3->LinkClicked(u"help"_s);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], GetWebLinkURL(97));
    // Checks the address itself, because the line above would also pass if the number led to the
    // wrong page.
    EXPECT_TRUE(opened[0].contains(u"author-date"_s)) << opened[0].toStdString();
    EXPECT_EQ(recorder.reloads, 0);
}

} // namespace fqxMainFrameTopicsLayouts_test
