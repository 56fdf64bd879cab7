/*
 * Checks the settings view of the Topics step: which sections and values it shows for each type of
 * topic, how it corrects odd stored values, and how its sections, paragraph editor and share
 * dialog behave. Most tests use select, which changes the topic's stored XML and then has the
 * frame show it, since the view takes its values at selection. The changes stay in the site for
 * the rest of a test, so rows of a table can build on earlier rows and their order may count.
 */
#include "editor/topics/fqxMainFrameTopics.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKLog.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKXML.h"
#include "SharedUni/widgets/sNKHTMLText.h"
#include "app/sNKLabel.h"
#include "editor/paragraph/fqxFrameBrick.h"
#include "editor/topics/uqxDesignContext.h"
#include "editor/uqxEditorHooks.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include "support/HostileValues.h"
#include "support/TopicsStepFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStackedWidget>

#include <functional>

namespace fqxMainFrameTopicsSettings_test {

using namespace Qt::StringLiterals;

// Fixture for tests that change stored values and look at the view afterwards.
class TopicSettingsTest : public TopicsStepTest
{
protected:
    // Shows the topic's settings, after the change of its stored values.
    void select(const QString &uid, const std::function<void(TXMLTag *)> &change = {})
    {
        // The assertions leave only this helper, so a test goes on with the former topic if one
        // fails. The change has to come before SelectTopic, because the controls are filled from
        // the stored values there.
        TQxTopic *t = topic(uid);
        ASSERT_NE(t, nullptr) << uid.toStdString();
        if (change)
            change(t->FXMLData);
        frame->SelectTopic(t, false);
        ASSERT_EQ(shown(), t);
    }
    QString caption() { return frame->nklTopSettings->text(); }
    // The first paragraph element of the topic's first item.
    TXMLTag *paragraph(const QString &uid)
    {
        // value(0) gives null for an empty list, so a topic without items or paragraphs yields
        // null instead of a failed access.
        TXMLTag *item = topic(uid)->Item_GetAllItems().value(0);
        return item ? topic(uid)->Item_GetBrickVals(item).value(0) : nullptr;
    }
};

// Builds the header text of an open section: the open mark, a blank and the caption, as in "▾
// Topic settings".
QString Open(const char *caption)
{
    return GetCollapseMarkChar(false) + u' ' + QString::fromUtf8(caption);
}

TEST_F(TopicSettingsTest, EachTypeShowsItsSectionsAndCaption)
{
    // One row for each type. Two flags cover two controls each: security also stands for the
    // search engine panel, toc also for the box of the paragraph effect.
    const struct
    {
        const char *uid;
        const char *caption;
        bool album, group, catalogue, reload, share, comments, security, toc;
    } cases[] = {
        {"home", "Topic settings", false, false, false, true, true, true, true, true},
        {"photos", "Album settings", true, false, false, false, true, true, true, false},
        {"shop", "Catalog settings", false, false, true, false, true, true, true, false},
        {"news", "Group settings", false, true, false, false, false, false, true, false},
        {"news1", "Topic settings", false, false, false, true, true, true, true, true},
        {"events", "Topic settings", false, false, false, false, false, false, true, false},
        {"link", "Topic settings", false, false, false, false, false, false, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.uid);
        select(QString::fromLatin1(c.uid));
        EXPECT_EQ(caption(), Open(c.caption));
        // isHidden reports the panel's own state. isVisible would also be false whenever a parent
        // is not on screen, and would so confuse the two.
        EXPECT_EQ(!frame->pnlAlbumOptions->isHidden(), c.album);
        EXPECT_EQ(!frame->pnlGroupLayout->isHidden(), c.group);
        EXPECT_EQ(!frame->pnlCatalogLayout->isHidden(), c.catalogue);
        EXPECT_EQ(!frame->pnlForceRefresh->isHidden(), c.reload);
        EXPECT_EQ(!frame->pnlShare->isHidden(), c.share);
        EXPECT_EQ(!frame->pnlISBlog->isHidden(), c.comments);
        EXPECT_EQ(!frame->pnlTopicSec->isHidden(), c.security);
        EXPECT_EQ(!frame->pnlTopicSEO->isHidden(), c.security);
        EXPECT_EQ(!frame->chkToc->isHidden(), c.toc);
        EXPECT_EQ(!frame->chkParaEffectOnce->isHidden(), c.toc);
        EXPECT_TRUE(frame->chkNoNavStruct->isEnabled());
        // The flag has to be down again after a selection, or later input could be taken for the
        // view's own filling.
        EXPECT_FALSE(frame->FUpdating);
        EXPECT_TRUE(frame->sbxTopic->isVisibleTo(frame->tabTopicGeneral));
        // The paragraph editor follows to the new topic at once, but without a paragraph until one
        // is selected.
        EXPECT_EQ(frame->FFrameBrick->FTopic, shown());
        EXPECT_EQ(frame->FFrameBrick->FBrickVal, nullptr);
    }
    // An external link has no page of its own to shape.
    EXPECT_FALSE(frame->chkNoFrame->isEnabled());
    // link is the last row of the table and so still the shown topic.
    EXPECT_FALSE(frame->edtTF->isEnabled());
    // Without the comments service no topic offers comments.
    site().FXMLData->WriteBool(u"site.iserv.blog.enabled"_s, false);
    // home offered comments in the table above; it is selected again because the site's switch
    // takes effect in the view at selection.
    select(u"home"_s);
    EXPECT_TRUE(frame->pnlISBlog->isHidden());
}

TEST_F(TopicSettingsTest, AnAlbumShowsItsOptionsAndCommentsWithoutModes)
{
    select(u"photos"_s, [](TXMLTag *t) {
        t->WriteString(u"general.albummode"_s, u"photoswipe"_s);
        // Switching the grid off disables the spacing list but does not empty it: the stored 8px
        // is still shown.
        t->WriteBool(u"general.portfolio.used"_s, false);
        t->WriteString(u"general.portfolio.spacing"_s, u"8px"_s);
        t->WriteString(u"general.portfolio.maxcols"_s, u"3"_s);
        t->WriteBool(u"iserv.blog.enabled"_s, true);
    });
    EXPECT_FALSE(frame->chkOpenFullSizeImages->isChecked());
    EXPECT_FALSE(frame->chkPortfolioGrid->isChecked());
    EXPECT_FALSE(frame->cbxPortfolioSpacing->isEnabled());
    EXPECT_EQ(frame->cbxPortfolioSpacing->currentText(), u"8px"_s);
    // A value the list does not offer selects nothing.
    EXPECT_EQ(frame->cbxPortfolioMaxCols->currentIndex(), -1);
    EXPECT_TRUE(frame->chkISBlog->isChecked());
    // The comments are on, yet an album offers no choice between paragraphs and page, so both
    // buttons stay hidden.
    EXPECT_TRUE(frame->rbtISBlogAllPara->isHidden());
    EXPECT_TRUE(frame->rbtISBlogTopic->isHidden());

    // A page chooses the comments per paragraph or per page.
    select(u"home"_s, [](TXMLTag *t) {
        t->WriteBool(u"iserv.blog.enabled"_s, true);
        t->WriteString(u"iserv.blog.mode"_s, u"allparas"_s);
    });
    EXPECT_FALSE(frame->rbtISBlogAllPara->isHidden());
    EXPECT_TRUE(frame->rbtISBlogAllPara->isChecked());
    EXPECT_FALSE(frame->rbtISBlogTopic->isChecked());
    EXPECT_TRUE(frame->rbtISBlogAllPara->isEnabled());
    // The mode stored before is kept; turning the comments off only disables the two buttons.
    select(u"home"_s, [](TXMLTag *t) { t->WriteBool(u"iserv.blog.enabled"_s, false); });
    EXPECT_FALSE(frame->rbtISBlogAllPara->isEnabled());
    EXPECT_FALSE(frame->rbtISBlogTopic->isEnabled());
}

TEST_F(TopicSettingsTest, ACatalogueShowsItsLayoutAndCorrectsItsItemsPerPage)
{
    // The items per page have to fill whole rows: with 3 columns 10 becomes 9, while 10 fits 5
    // columns and stays. Out of range, 500 and -8 both become 20, and 0 stands for no limit. A
    // column number below 1 becomes 1; one above the list, such as 5, is shown as 4 but stays
    // stored as 5.
    const struct
    {
        const char *columns; // null: not stored
        const char *cells;
        const char *columnsEntry;
        const char *cellsEntry;
        // The stored values after the selection, as opposed to the entries shown in the lists.
        int storedColumns, storedCells;
        bool modified;
    } cases[] = {
        {"3", "10", "3", "9", 3, 9, true},        {"0", "4", "1", "4", 1, 4, true},
        {"-2", "0", "1", "No limit", 1, 0, true}, {"5", "10", "4", "10", 5, 10, false},
        {"2", "500", "2", "20", 2, 20, true},     {"2", "-8", "2", "20", 2, 20, true},
        {nullptr, "4", "1", "4", 1, 4, false},    {"1", "4", "1", "4", 1, 4, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.columns ? c.columns : "none") + "/" + c.cells);
        // Cleared before the selection, so that a set flag can only come from a correction.
        // Writing to the XML in the test does not set it, as the rows that expect false show.
        site().SetModified(false);
        select(u"shop"_s, [&](TXMLTag *t) {
            if (c.columns)
                t->WriteString(u"general.columns"_s, QString::fromLatin1(c.columns));
            else
                t->DeleteTag(u"general.columns"_s);
            // The row with null deletes the column tag because the value of the row before would
            // otherwise still be there.
            t->WriteString(u"general.cellperpage"_s, QString::fromLatin1(c.cells));
        });
        TXMLTag *stored = shown()->FXMLData;
        EXPECT_EQ(frame->cbxCatalogColumns->currentText(), QString::fromLatin1(c.columnsEntry));
        EXPECT_EQ(frame->cbxCatalogCellPerPage->currentText(), QString::fromLatin1(c.cellsEntry));
        // The count is the same after each selection, so the entries do not pile up from row to
        // row.
        EXPECT_EQ(frame->cbxCatalogCellPerPage->count(), 11);
        // The default of 1 covers the row without a stored column number, where the selection
        // writes nothing.
        EXPECT_EQ(stored->ReadInteger(u"general.columns"_s, 1), c.storedColumns);
        EXPECT_EQ(stored->ReadInteger(u"general.cellperpage"_s), c.storedCells);
        EXPECT_EQ(site().Modified(), c.modified);
    }
    // The layout entry is the stored layout's text, the spin box its place.
    EXPECT_EQ(frame->cbxCatalogLayout->currentText(), u"2"_s);
    // The list shows the text 2, which stands at position 5; the spin box counts positions, not
    // texts.
    EXPECT_EQ(frame->spinCatalogLayout->value(), 5);
    EXPECT_TRUE(frame->chkPrice->isChecked());
    EXPECT_TRUE(frame->chkCart->isEnabled());
}

TEST_F(TopicSettingsTest, ACatalogueWithoutPricesDisablesTheCart)
{
    // Only the price switch is written. The state of the cart box has to follow from it.
    select(u"shop"_s, [](TXMLTag *t) { t->WriteBool(u"general.useprice"_s, false); });
    EXPECT_FALSE(frame->chkPrice->isChecked());
    // A cart without prices reads as no cart.
    EXPECT_FALSE(frame->chkCart->isChecked());
    EXPECT_FALSE(frame->chkCart->isEnabled());
}

TEST_F(TopicSettingsTest, ThePagesLocalMenuNeedsNoFrameAndNoNavigation)
{
    // All four combinations: the local menu needs both switches, so only the last row enables it.
    // The link beside it goes along, as home's local menu is in use.
    const struct
    {
        bool noFrame, noNav, enabled;
    } cases[] = {
        {false, false, false}, {true, false, false}, {false, true, false}, {true, true, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.noFrame << c.noNav);
        select(u"home"_s, [&](TXMLTag *t) {
            t->WriteBool(u"general.noframe"_s, c.noFrame);
            t->WriteBool(u"general.nonav"_s, c.noNav);
        });
        EXPECT_EQ(frame->chkNoFrame->isChecked(), c.noFrame);
        EXPECT_EQ(frame->chkTopicLocalMenu->isEnabled(), c.enabled);
        EXPECT_EQ(frame->htmLocalMenuConfig->isEnabled(), c.enabled);
    }
    // Ticked but not wanted: the link stays disabled.
    select(u"home"_s, [](TXMLTag *t) { t->WriteBool(u"general.localmenu.used"_s, false); });
    // The last row left both switches on, so the box stays enabled. Taking the menu out of use
    // disables only the link that configures it.
    EXPECT_TRUE(frame->chkTopicLocalMenu->isEnabled());
    EXPECT_FALSE(frame->htmLocalMenuConfig->isEnabled());
}

TEST_F(TopicSettingsTest, TheRSSModeTicksItsButton)
{
    // The row without a stored mode has to come first, because nothing in the loop removes a mode
    // once it is written. The modes are compared by case: "Manual" is unknown and ticks no button.
    const struct
    {
        const char *mode; // null: not stored
        bool none, all, manual;
    } cases[] = {{nullptr, true, false, false},
                 {"all", false, true, false},
                 {"manual", false, false, true},
                 {"none", true, false, false},
                 {"Manual", false, false, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode ? c.mode : "none stored");
        select(u"home"_s, [&](TXMLTag *t) {
            if (c.mode)
                t->WriteString(u"general.rss.publishmode"_s, QString::fromLatin1(c.mode));
            // On in each row, so the box stays ticked even where the mode disables it: its state
            // and its being enabled are independent.
            t->WriteBool(u"general.rss.autoaddnewitems"_s, true);
        });
        EXPECT_EQ(frame->rbtRSSModeNone->isChecked(), c.none);
        EXPECT_EQ(frame->rbtRSSModeAll->isChecked(), c.all);
        EXPECT_EQ(frame->rbtRSSModeManual->isChecked(), c.manual);
        EXPECT_EQ(frame->lbxRSSItems->isEnabled(), c.manual);
        EXPECT_EQ(frame->chkRSSAutoAddNewItems->isEnabled(), c.manual);
        EXPECT_TRUE(frame->chkRSSAutoAddNewItems->isChecked());
    }
}

TEST_F(TopicSettingsTest, AGroupSelectsItsLinkStyleAndLists)
{
    // The row without a stored style has to stay first, as later rows leave theirs behind. Nothing
    // stored selects entry 2, a style that the list does not know selects none (-1).
    const struct
    {
        const char *style; // null: not stored
        int entry;
    } cases[] = {{nullptr, 2}, {"btn btn-info", 3}, {"", 0}, {"btn", 1}, {"btn-fancy", -1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.style ? c.style : "none stored");
        select(u"news"_s, [&](TXMLTag *t) {
            if (c.style)
                t->WriteString(u"general.grouplink.style"_s, QString::fromUtf8(c.style));
        });
        EXPECT_EQ(frame->cbxGroupLinkStyle->currentIndex(), c.entry);
    }
    select(u"news"_s, [](TXMLTag *t) {
        // As in a catalogue, 5 columns are shown as 4.
        t->WriteString(u"general.columns"_s, u"5"_s);
        t->WriteString(u"general.keyword.style"_s, u"label-unknown"_s);
        t->WriteString(u"general.grouplink.imgsize"_s, u"gpic-large"_s);
        t->WriteString(u"general.grouplink.imgmaxheight"_s, u"123px"_s);
        t->FindTag(u"general.grouplink"_s, true)->SetAttr(u"used"_s, u"no"_s);
    });
    EXPECT_EQ(frame->cbxGroupColumns->currentText(), u"4"_s);
    // An unknown keyword style falls back to the first entry, unlike an unknown link style, which
    // leaves the list without a selection.
    EXPECT_EQ(frame->cbxGroupKeywordColor->currentIndex(), 0);
    EXPECT_FALSE(frame->cbxGroupKeywordColor->isEnabled());
    EXPECT_EQ(frame->cbxGroupPicSize->currentIndex(), 3);
    // A height of 123px is shown as it was stored.
    EXPECT_EQ(frame->cbxGroupImgMaxHeight->currentText(), u"123px"_s);
    // The attribute used="no" unticks the button's box and disables the list of its styles.
    EXPECT_FALSE(frame->chkGroupBtnMore->isChecked());
    EXPECT_FALSE(frame->cbxGroupLinkStyle->isEnabled());
    // A portal group lays its cards out as layout 5 unless stored.
    EXPECT_EQ(frame->cbxGroupLayout->currentIndex(), 5);
    EXPECT_EQ(frame->spinGroupLayout->value(), 5);
}

TEST_F(TopicSettingsTest, TheTermsPageDisablesTheViewAndHasNoTopic)
{
    select(u"home"_s);
    // A paragraph is selected first, so the editor has something to drop when the page without a
    // topic comes.
    frame->DoSelectBrick(paragraph(u"home"_s));
    frame->SelectTopic(TQxPageRef::Special(5), false);
    EXPECT_EQ(shown(), nullptr);
    // The paragraph editor keeps nothing of the former topic.
    EXPECT_EQ(frame->FFrameBrick->FTopic, nullptr);
    EXPECT_EQ(frame->FFrameBrick->FBrickVal, nullptr);
    EXPECT_EQ(frame->pgcTopic->currentWidget(), frame->tabTopicGeneral);
    for (QWidget *control : frame->tabTopicGeneral->findChildren<QWidget *>()) {
        // findChildren also returns windows of their own, such as the popup of a combo box. They
        // are not part of the view and are left out.
        if (control->isWindow())
            continue;
        // Only these kinds of controls have to be disabled; labels, panels and the scroll area are
        // not checked, so the view can still be read and scrolled.
        if (qobject_cast<QCheckBox *>(control) || qobject_cast<QLineEdit *>(control) ||
            qobject_cast<QComboBox *>(control) || qobject_cast<QPushButton *>(control)) {
            EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
        }
    }
    EXPECT_TRUE(frame->sbxTopic->isVisibleTo(frame->tabTopicGeneral));
    // Nothing selected keeps the view as it is.
    frame->SelectTopic(TQxPageRef(), false);
    // Still disabled from the terms page, which shows that the empty reference changed nothing.
    EXPECT_FALSE(frame->chkNoNavStruct->isEnabled());
    // A topic brings the controls back.
    topic(u"about"_s)->SetPassword(SiteBuild::kPassword);
    // The password was stored before the selection, so the view has to show it together with the
    // ticked protection.
    select(u"about"_s);
    EXPECT_TRUE(frame->chkNoNavStruct->isEnabled());
    EXPECT_TRUE(frame->chkProtected->isChecked());
    EXPECT_TRUE(frame->rbtPassword->isChecked());
    EXPECT_EQ(frame->edtPassword->text(), SiteBuild::kPassword);
}

TEST_F(TopicSettingsTest, DebugModeLogsEachSelection)
{
    const QString logFile = filePath(u"Zanvo.log"_s);
    SetLogFile(logFile, 1);
    ProgramServices().Settings().WriteInteger(u"General"_s, u"debugmode"_s, 1);
    // The log file and the debug mode outlast this test. The guard resets them on every way out,
    // including the ASSERT below.
    const auto reset = qScopeGuard([] {
        ProgramServices().Settings().DeleteKey(u"General"_s, u"debugmode"_s);
        SetLogFile(QString(), 0);
    });
    select(u"home"_s);
    QFile file(logFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The entry names the topic by its address, written as a decimal number.
    EXPECT_TRUE(
        QString::fromUtf8(file.readAll())
            .contains(u"SelectTopic("_s + QString::number(quintptr(topic(u"home"_s))) + u')'));
}

TEST_F(TopicSettingsTest, StoredTextsShowAsStored)
{
    for (const HostileValue &hostile : HostileValues()) {
        // Both boxes hold one line.
        if (hostile.value.contains(u'\r') || hostile.value.contains(u'\n'))
            continue;
        SCOPED_TRACE(hostile.what);
        // The same text goes into two fields, and both have to show it without trimming, escaping
        // or shortening.
        select(u"home"_s, [&](TXMLTag *t) {
            t->WriteString(u"general.meta.title"_s, hostile.value);
            t->WriteString(u"general.htmlfilename"_s, hostile.value);
        });
        EXPECT_EQ(frame->edtMETATitle->text(), hostile.value);
        EXPECT_EQ(frame->edtTF->text(), hostile.value);
    }
}

TEST_F(TopicSettingsTest, AParagraphShowsTheParagraphEditorButAGroupKeepsItsSettings)
{
    select(u"home"_s);
    TXMLTag *text = paragraph(u"home"_s);
    // Checked with ASSERT, because the next calls would go on with a null paragraph.
    ASSERT_NE(text, nullptr);
    // For a page the editor tab comes to the front, and the editor gets the paragraph together
    // with its item and topic, which have to belong together.
    frame->DoSelectBrick(text);
    EXPECT_EQ(frame->pgcTopic->currentWidget(), frame->tabFrameBrick);
    EXPECT_TRUE(frame->DesignContext()->FBrickSelected);
    EXPECT_EQ(frame->FFrameBrick->FBrickVal, text);
    EXPECT_EQ(frame->FFrameBrick->FItem, TQxTopic::Item_FromBrickVal(text));
    EXPECT_EQ(frame->FFrameBrick->FTopic, topic(u"home"_s));
    EXPECT_FALSE(frame->FUpdating);

    // A group's paragraph: its settings stay in view.
    TXMLTag *brick = topic(u"news"_s)
                         ->FXMLData->FindTag(u"data.items"_s, true)
                         ->AddChild(u"item"_s)
                         ->AddChild(u"brickvals"_s)
                         ->AddChild(u"brickval"_s);
    // The hand-made paragraph is in the group's XML before the group is selected. It follows the
    // nesting of items, item, brickvals and brickval.
    select(u"news"_s);
    frame->DoSelectBrick(brick);
    EXPECT_EQ(frame->pgcTopic->currentWidget(), frame->tabTopicGeneral);
    EXPECT_FALSE(frame->DesignContext()->FBrickSelected);
    // The editor does take the paragraph, but neither the tab nor the design context changes for a
    // group.
    EXPECT_EQ(frame->FFrameBrick->FBrickVal, brick);

    // No paragraph: the editor drops its own.
    frame->SelectBrick(nullptr);
    EXPECT_EQ(frame->FFrameBrick->FBrickVal, nullptr);
    EXPECT_EQ(frame->pgcTopic->currentWidget(), frame->tabTopicGeneral);
}

TEST_F(TopicSettingsTest, SectionsCloseToTheirHeaderAndOpenToTheirHeight)
{
    // shorter is the height that the display panel loses for the type. The three types that lose
    // 26 are among those without the box for the table of contents.
    const struct
    {
        const char *uid;
        int shorter;
    } cases[] = {{"home", 0}, {"photos", 26}, {"news", 26}, {"shop", 26}};
    // The panel's Tag property holds its full height. It has to exceed 26 for the shorter panels
    // to have any height left.
    const int full = frame->pnlDisplay->property("Tag").toInt();
    ASSERT_GT(full, 26);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.uid);
        select(QString::fromLatin1(c.uid));
        EXPECT_EQ(frame->pnlDisplay->height(), full - c.shorter);
        frame->nklTopSettingsClick(frame->nklTopSettings);
        EXPECT_TRUE(TQxMainFrameTopics::IsSectionClosed(frame->nklTopSettings));
        EXPECT_EQ(frame->nklTopSettings->text().left(1), GetCollapseMarkChar(true));
        // Closed, the panel reaches 4 pixels below the lower edge of its header.
        EXPECT_EQ(frame->pnlDisplay->height(),
                  frame->nklTopSettings->y() + frame->nklTopSettings->height() + 4);
        // The sections that belong to the type go along with the header, although they are panels
        // of their own.
        for (QFrame *panel :
             {frame->pnlGroupLayout, frame->pnlCatalogLayout, frame->pnlForceRefresh,
              frame->pnlShare, frame->pnlAlbumOptions, frame->pnlISBlog})
            EXPECT_TRUE(panel->isHidden()) << panel->objectName().toStdString();
        frame->nklTopSettingsClick(frame->nklTopSettings);
        EXPECT_EQ(frame->nklTopSettings->text().left(1), GetCollapseMarkChar(false));
        EXPECT_EQ(frame->pnlDisplay->height(), full - c.shorter);
        // Opening again restores the type's own choice of sections rather than showing them all.
        // std::string makes this a comparison of texts, not of pointers.
        EXPECT_EQ(!frame->pnlAlbumOptions->isHidden(), c.uid == std::string("photos"));
        // Closed, a new topic opens it again.
        frame->nklTopSettingsClick(frame->nklTopSettings);
        // Selecting the topic that is already shown is enough to open the section again.
        select(QString::fromLatin1(c.uid));
        EXPECT_EQ(frame->pnlDisplay->height(), full - c.shorter);
        EXPECT_FALSE(TQxMainFrameTopics::IsSectionClosed(frame->nklTopSettings));
    }

    // The other sections alternate between their header and their full height.
    for (TNKLabel *header : {frame->NKLabel3, frame->NKLabel14, frame->NKLabel15}) {
        SCOPED_TRACE(header->objectName().toStdString());
        QWidget *panel = header->parentWidget();
        // As with the display panel, the full height is kept in the Tag property, here of the
        // header's parent.
        const int height = panel->property("Tag").toInt();
        // The starting state is read rather than assumed, so the test holds for open and closed
        // sections; the second click brings it back.
        const bool closed = TQxMainFrameTopics::IsSectionClosed(header);
        EXPECT_EQ(panel->height(), closed ? 26 : height);
        frame->nklTopSettingsClick(header);
        EXPECT_EQ(panel->height(), closed ? height : 26);
        EXPECT_EQ(TQxMainFrameTopics::IsSectionClosed(header), !closed);
        frame->nklTopSettingsClick(header);
        EXPECT_EQ(panel->height(), closed ? 26 : height);
    }
    // The marks are the small triangles.
    EXPECT_EQ(GetCollapseMarkChar(true), u"\u25B8"_s);
    EXPECT_EQ(GetCollapseMarkChar(false), u"\u25BE"_s);
    // Only the mark in front changes and the caption stays. The last argument becomes the label's
    // left position.
    frame->SetSectionMark(frame->NKLabel14, true, 7);
    EXPECT_EQ(frame->NKLabel14->text(), u"\u25B8 Search engine optimization"_s);
    EXPECT_EQ(frame->NKLabel14->x(), 7);
}

TEST_F(TopicSettingsTest, SecurityIsClosedOnEveryVisitOfTheStep)
{
    // Two places of the step in turn, then the first again, so a return counts as a visit too.
    for (int tag : {0, 60 + 1, 0}) {
        SCOPED_TRACE(tag);
        // A click toggles, so it is made only when the section is closed. Each round thus starts
        // open, and the closing can only come from go.
        if (TQxMainFrameTopics::IsSectionClosed(frame->NKLabel3))
            frame->nklTopSettingsClick(frame->NKLabel3);
        ASSERT_FALSE(TQxMainFrameTopics::IsSectionClosed(frame->NKLabel3));
        go(tag);
        EXPECT_TRUE(TQxMainFrameTopics::IsSectionClosed(frame->NKLabel3));
        EXPECT_EQ(frame->pnlTopicSec->height(), 26);
    }
}

TEST_F(TopicSettingsTest, TheShareButtonsDialogWritesModeAndAlignmentByType)
{
    // In the answers the first flag stands for allparas, the second for allitems, the third for
    // custom, and the number for left, center or right. Without page options the flags do not
    // count: photos and shop get allitems whatever was ticked.
    const struct
    {
        const char *uid;
        bool pageOptions;
        TQxDialogShareButtonsResult answer;
        const char *mode, *align;
    } cases[] = {
        {"home", true, {{mrOK}, true, false, false, 0}, "allparas", "left"},
        {"home", true, {{mrOK}, false, false, true, 2}, "custom", "right"},
        {"home", true, {{mrOK}, false, true, false, 1}, "allitems", "center"},
        {"photos", false, {{mrOK}, true, false, false, 2}, "allitems", "right"},
        {"shop", false, {{mrOK}, false, false, true, 0}, "allitems", "left"},
    };
    TQxEditorHookScope hooks;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.uid);
        select(QString::fromLatin1(c.uid), [](TXMLTag *t) {
            // Each row starts from the same stored values, so the dialog's opening state can be
            // checked and results of the row before do not show through.
            t->WriteString(u"general.share.mode"_s, u"allparas"_s);
            t->WriteString(u"general.share.align"_s, u"left"_s);
        });
        TQxDialogShareButtonsArgs asked;
        EditorHooks().DialogShareButtons = [&](const TQxDialogShareButtonsArgs &args) {
            asked = args;
            return c.answer;
        };
        // Cleared after the test's own writes, so the flag checked at the end comes from the
        // confirmed dialog.
        site().SetModified(false);
        EXPECT_TRUE(frame->EditShareButtons());
        EXPECT_EQ(asked.ATopic, shown());
        EXPECT_EQ(asked.ShowPageOptions, c.pageOptions);
        EXPECT_EQ(asked.cbxAlign, 0);
        // allparas is stored for each row, but the choice is preset only where the dialog shows
        // the page options.
        EXPECT_EQ(asked.rbtPOAll, c.pageOptions);
        EXPECT_EQ(shown()->FXMLData->ReadString(u"general.share.mode"_s),
                  QString::fromLatin1(c.mode));
        EXPECT_EQ(shown()->FXMLData->ReadString(u"general.share.align"_s),
                  QString::fromLatin1(c.align));
        EXPECT_TRUE(site().Modified());
    }

    // What the dialog is shown from stored values it does not know.
    select(u"home"_s, [](TXMLTag *t) {
        t->WriteString(u"general.share.mode"_s, u"field"_s);
        t->WriteString(u"general.share.align"_s, u"justify"_s);
    });
    TQxDialogShareButtonsArgs asked;
    EditorHooks().DialogShareButtons = [&](const TQxDialogShareButtonsArgs &args) {
        asked = args;
        // A default result is not OK and counts as cancelled.
        return TQxDialogShareButtonsResult{};
    };
    // A snapshot of the topic's whole XML, so that any write by the cancelled dialog shows, not
    // just one to mode or alignment.
    const QString before = shown()->FXMLData->GenerateXML();
    site().SetModified(false);
    EXPECT_FALSE(frame->EditShareButtons());
    // An unknown mode is offered as custom, an unknown alignment as entry 2, the one that stands
    // for right.
    EXPECT_TRUE(asked.rbtPOCustom);
    EXPECT_EQ(asked.cbxAlign, 2);
    // Cancel writes nothing.
    EXPECT_EQ(shown()->FXMLData->GenerateXML(), before);
    EXPECT_FALSE(site().Modified());
    // Without a topic there is nothing to share.
    frame->SelectTopic(TQxPageRef::Special(5), false);
    // The hook is still installed; the refusal comes from the missing topic.
    EXPECT_FALSE(frame->EditShareButtons());
}

TEST_F(TopicSettingsTest, TheCustomTagsCaptionShowsItsAmpersand)
{
    // Qt takes a single & in a button text as the mark of a shortcut key, so it is doubled to
    // appear as one.
    EXPECT_EQ(frame->btnCustomTags->text(), u"Keywords, author && date"_s);
    // The other languages join the words with their own "and", so there is no ampersand to double.
    // A language with a region, such as pt_BR, works as well.
    EXPECT_EQ(TQxMainFrameTopics::CustomTagsCaption(u"fr"_s), u"Keywords, author et date"_s);
    EXPECT_EQ(TQxMainFrameTopics::CustomTagsCaption(u"pt_BR"_s), u"Keywords, author e date"_s);
    EXPECT_EQ(TQxMainFrameTopics::CustomTagsCaption(u"de"_s), u"Keywords, Author und Date"_s);
    // The chkNoNavStruct caption ends at its second example.
    EXPECT_EQ(frame->chkNoNavStruct->text(), u"No navigation (menu, header)"_s);
    EXPECT_EQ(frame->htmToggleParagConfig->Text(), u"(<a:dummy>configure...</a>)"_s);
}

TEST_F(TopicSettingsTest, TheViewFitsTheSidePanelForEveryType)
{
    go(0);
    for (const QString &uid : SiteBuild::TopicUids()) {
        SCOPED_TRACE(uid.toStdString());
        select(uid);
        // Showing and hiding sections only posts layout requests. They are delivered here so that
        // the sizes below belong to the topic just selected.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
        EXPECT_LE(frame->sbxTopic->width(), 360);
        // The narrowest width the content can take has to fit the viewport, which is smaller than
        // the scroll area when a vertical bar is shown. Otherwise a horizontal bar would be
        // needed.
        EXPECT_LE(frame->sbxTopic->widget()->minimumSizeHint().width(),
                  frame->sbxTopic->viewport()->width());
        EXPECT_FALSE(frame->sbxTopic->horizontalScrollBar()->isVisible());
    }
}

} // namespace fqxMainFrameTopicsSettings_test
