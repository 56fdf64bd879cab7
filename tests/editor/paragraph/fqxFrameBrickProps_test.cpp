// Tests of the paragraph editor's dialogs for the edited paragraph and its item: properties,
// print visibility, page and item meta, the title copy, and the background picture placement.

#include "editor/paragraph/fqxFrameBrick.h"

#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKUtilsTextFile.h"
#include "SharedUni/sNKXML.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "app/sNKColorBox.h"
#include "editor/topics/fqxMainFrameTopics.h"
#include "editor/topics/uqxDesignWebPage.h"
#include "editor/uqxEditorHooks.h"
#include "locale/uqxTranslate.h"
#include "media/uqxMediaLib.h"
#include "model/uqxDirectories.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include "support/FileBytes.h"
#include "support/FrameBrickFixture.h"
#include "support/TopicsStepFixture.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QToolButton>

#include <optional>

namespace fqxFrameBrickProps_test {

using namespace Qt::StringLiterals;

// Extends the fixture with the shop topic and a scope for the editor hooks. A test puts lambdas
// into EditorHooks() that note the arguments a dialog was called with and hand back a prepared
// result, so each test can check both what the editor asked for and what it did with the answer.
class FrameBrickPropsTest : public FrameBrickFixture<>
{
protected:
    // Clears the queued modal answers before the base teardown, so that an answer left unused, for
    // instance by a test that stopped at an ASSERT, is not carried into the next one.
    void TearDown() override
    {
        ClearModalAnswers();
        FrameBrickFixture::TearDown();
    }
    TQxTopic *shop() { return ownSite->GetTopicFromUID(u"shop"_s); }
    // Counts from zero over all items of the topic. An index past the end gives a null pointer,
    // not an assertion.
    TXMLTag *shopItem(int n) { return shop()->Item_GetAllItems().value(n); }
    // Points the editor at a paragraph. The handle passed last is looked up for the same brick, so
    // the two go together; a test calls this again to move on to another topic or item.
    void bind(TQxTopic *topic, TXMLTag *anItem, TXMLTag *brick)
    {
        frame->MapToBrickVal(topic, anItem, brick, ownSite->ElementHandle(brick));
    }
    // Lives as long as the test object. The lambdas the tests install capture locals by reference,
    // so they are valid only while the test body runs.
    TQxEditorHookScope hooks;
};

TEST_F(FrameBrickPropsTest, PropertiesDialogOpensOnTheAskedTabAndGuardsTheProductDate)
{
    // Optional so that a dialog call can be told from no call: the loop empties it before each
    // click, and ASSERT_TRUE(seen) then fails if the click opened nothing.
    std::optional<TQxDialogParagPropsArgs> seen;
    EditorHooks().DialogParagProps = [&](const TQxDialogParagPropsArgs &args) {
        seen = args;
        return TQxDialogParagPropsResult{};
    };
    TXMLTag *first = TQxTopic::Item_ReadBrickVals(item).value(0);
    bind(home, item, first);
    // The sender number arrives as the tab index unchanged, negative values included. It also
    // decides the anchor: of these four, only -2 places the dialog at sbtParagBookmark.
    const struct
    {
        int sender;
        int tab;
        QToolButton *anchor;
    } cases[] = {{0, 0, frame->sbtParagProps},
                 {1, 1, frame->sbtParagProps},
                 {-1, -1, frame->sbtParagProps},
                 {-2, -2, frame->sbtParagBookmark}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sender);
        seen.reset();
        frame->sbtParagPropsClick(c.sender);
        ASSERT_TRUE(seen);
        EXPECT_EQ(seen->ATabIndex, c.tab);
        EXPECT_EQ(seen->Anchor, c.anchor);
        EXPECT_EQ(seen->ABrickVal, first);
        // On the home page even the first paragraph of an item may have a date, unlike the first
        // paragraph of a shop item below.
        EXPECT_TRUE(seen->bEnableDatestamp);
    }
    // A cancelled dialog changes nothing.
    EXPECT_FALSE(ownSite->Modified());

    // The product paragraph of a catalogue item dates nothing of its own; a later one does.
    TXMLTag *product = shopItem(0);
    TXMLTag *productParagraph = TQxTopic::Item_ReadBrickVals(product).value(0);
    bind(shop(), product, productParagraph);
    frame->sbtParagPropsClick(0);
    ASSERT_TRUE(seen);
    // The loop above left this flag true in seen, so false can only come from the click just made.
    // The check after it works the same way round, from false back to true.
    EXPECT_FALSE(seen->bEnableDatestamp);
    // Position 1 puts the new paragraph behind the product paragraph, which stays the first of its
    // item and so keeps its special role.
    TXMLTag *second = shop()->BrickVal_Add(product, 1);
    bind(shop(), product, second);
    frame->sbtParagPropsClick(0);
    EXPECT_TRUE(seen->bEnableDatestamp);
}

TEST_F(FrameBrickPropsTest, DisplayEntryOfThePageMenuTogglesVisibility)
{
    bind(home, item, TQxTopic::Item_ReadBrickVals(item).value(0));
    bool opened = false;
    EditorHooks().DialogParagProps = [&](const TQxDialogParagPropsArgs &) {
        opened = true;
        return TQxDialogParagPropsResult{};
    };
    const struct
    {
        int before, after;
    } cases[] = {{0, 2}, {1, 0}, {2, 0}, {5, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.before);
        frame->cbxParaDisplay->setCurrentIndex(c.before);
        frame->sbtParagPropsClick(-1000);
        EXPECT_EQ(frame->cbxParaDisplay->currentIndex(), c.after);
    }
    EXPECT_FALSE(opened);
}

TEST_F(FrameBrickPropsTest, PrintDialogPlacementAndValue)
{
    TXMLTag *brick = TQxTopic::Item_ReadBrickVals(item).value(0);
    bind(home, item, brick);
    std::optional<TQxDialogParagPDFOptionsArgs> seen;
    // Read by the hook at the time of the call, so changing it between two clicks changes the next
    // reply. The two radio buttons get opposite values, as a group with one choice would hold.
    bool answer = false;
    EditorHooks().DialogParagPDFOptions = [&](const TQxDialogParagPDFOptionsArgs &args) {
        seen = args;
        TQxDialogParagPDFOptionsResult result;
        result.ModalResult = mrOK;
        result.rbtVisible = answer;
        result.rbtNotVisible = !answer;
        return result;
    };
    // From the page's menu: centred on the main window.
    frame->sbtParagPrintClick();
    ASSERT_TRUE(seen);
    // The direct call of the handler leaves the position empty, while the click() on the button
    // further down fills it. This is the difference between the two ways into the dialog.
    EXPECT_FALSE(seen->ScreenPos);
    // The dialog is filled with the state before the answer: the paragraph is still visible when
    // it opens, and only the reply, not visible, switches that off in the stored value.
    EXPECT_TRUE(seen->rbtVisible);
    EXPECT_EQ(seen->Caption, frame->sbtParagPrint->toolTip());
    EXPECT_FALSE(home->BrickVal_IsVisibleInPDF(brick));
    EXPECT_TRUE(ownSite->Modified());

    // From the editor's button: under it, and the stored state shown.
    answer = true;
    frame->sbtParagPrint->click();
    ASSERT_TRUE(seen->ScreenPos);
    // Shows what the first call stored. The new answer is checked separately on the paragraph in
    // the line that follows.
    EXPECT_TRUE(seen->rbtNotVisible);
    EXPECT_TRUE(home->BrickVal_IsVisibleInPDF(brick));

    // Nothing while the editor loads.
    seen.reset();
    // Set while the editor fills its own controls; the handler has to return without opening the
    // dialog then. The flag is cleared again at once, so the editor is left as it was found.
    frame->FUpdating = true;
    frame->sbtParagPrintClick();
    frame->FUpdating = false;
    EXPECT_FALSE(seen);
}

TEST_F(FrameBrickPropsTest, MetaTitleHeadDialogAndHelp)
{
    bind(home, item, TQxTopic::Item_ReadBrickVals(item).value(0));
    // Cleared first, so that the check of Modified() after the edit cannot pass because of an
    // earlier change.
    ownSite->SetModified(false);
    // The angle brackets show that the title is kept as typed: it must read back with them and not
    // as escaped markup.
    frame->edtMETATitle->setText(u"Our <garden>"_s);
    EXPECT_EQ(home->Item_GetMeta(item, u"title"_s, QString()), u"Our <garden>"_s);
    EXPECT_TRUE(ownSite->Modified());

    std::optional<TQxDialogMetaPropsArgs> seen;
    EditorHooks().DialogMetaProps = [&](const TQxDialogMetaPropsArgs &args) {
        seen = args;
        return TQxDialogMetaPropsResult{};
    };
    frame->btnCustomHead->click();
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->ATopic, home);
    EXPECT_EQ(seen->AItem, item);
    EXPECT_FALSE(seen->tabAuthor);

    QStringList opened;
    // Takes the place of opening an address, so that the help link can be compared as text.
    frame->FOpenUrl = [&](const QString &address) { opened << address; };
    frame->HTMLabel3Click();
    EXPECT_EQ(opened, QStringList{GetWebLinkURL(17)});
}

TEST_F(FrameBrickPropsTest, TitleCopyReachesEveryItemWithAParagraphThere)
{
    // Items 0 and 1 get a second paragraph, item 2 keeps one.
    TXMLTag *edited = shop()->BrickVal_Add(shopItem(0), 1);
    TXMLTag *other = shop()->BrickVal_Add(shopItem(1), 1);
    // The ampersand makes sure that the copy moves plain text: it must arrive in the other
    // paragraph as the same characters.
    ownSite->WriteLocString(edited, u"title"_s, u"Size & fit"_s);
    bind(shop(), shopItem(0), edited);
    // Item 2 has no paragraph at the position being edited. Its only paragraph must keep this
    // title and not receive the copy as the nearest match.
    const QString third = ownSite->ReadLocString(TQxTopic::Item_ReadBrickVals(shopItem(2)).value(0),
                                                 u"title"_s, QString());

    const QString before = ownSite->ReadLocString(other, u"title"_s, QString());
    // The answer is queued before the click, because the question is asked and answered inside the
    // call. With mrNo the other title has to stay as it was.
    QueueModalAnswer(mrNo);
    frame->btnGeneralizeTitleClick();
    EXPECT_EQ(ownSite->ReadLocString(other, u"title"_s, QString()), before);

    QueueModalAnswer(mrYes);
    frame->btnGeneralizeTitleClick();
    // The edited paragraph is at position 1 of item 0, so the copy lands at position 1 of item 1.
    // The place within the item decides, not the old title.
    EXPECT_EQ(ownSite->ReadLocString(other, u"title"_s, QString()), u"Size & fit"_s);
    EXPECT_EQ(ownSite->ReadLocString(TQxTopic::Item_ReadBrickVals(shopItem(2)).value(0), u"title"_s,
                                     QString()),
              third);
    EXPECT_TRUE(ownSite->Modified());

    // Outside a catalogue it asks nothing.
    bind(home, item, TQxTopic::Item_ReadBrickVals(item).value(0));
    // No answer is queued before this call, since the handler must return before it comes to the
    // question.
    frame->btnGeneralizeTitleClick();
}

TEST_F(FrameBrickPropsTest, BackgroundPlacementFillsAndWritesTheDialog)
{
    TXMLTag *brick = TQxTopic::Item_ReadBrickVals(item).value(0);
    // Nothing stored: the defaults.
    TQxBkgImgPosControls c = TQxFrameBrick::BkgImgPosControlsOf(brick);
    EXPECT_TRUE(c.rbtCenter);
    EXPECT_EQ(c.cbxSize, u"cover"_s);
    EXPECT_EQ(c.cbxRepeat, u"no-repeat"_s);
    EXPECT_TRUE(c.rbtInsideParag);
    EXPECT_FALSE(c.rbtOutsideParag);
    EXPECT_EQ(c.cbxBlendMode, 0);
    EXPECT_EQ(c.cbxBlendWidth, 0);
    // Index 0 of the width is what an absent value reads as; further down an empty stored value
    // gives index 2, so the two states are kept apart.
    EXPECT_EQ(c.cbxAsidePos, 0);
    EXPECT_EQ(c.cbxAsideWidth, u"50%"_s);
    EXPECT_EQ(c.edtPadding, u"1"_s);
    EXPECT_EQ(c.edtMargin, u"2"_s);
    EXPECT_EQ(c.cbxSpacingUnit, u"em"_s);
    EXPECT_EQ(c.cbxBkgOpacity, 7);
    EXPECT_EQ(c.clrParagBkg, 16777215);
    // Holds the appearance effect, stored as design.bkg.effect. Empty means that no effect has
    // been chosen.
    EXPECT_TRUE(c.cbxParaDisplay.isEmpty());

    // A position of none of the nine buttons reads as centred and is saved so.
    brick->WriteString(u"design.bkg.position"_s, u"center center"_s);
    // A size the list does not offer reads as empty and does not fall back to "cover", which is
    // what an absent value gave above.
    brick->WriteString(u"design.bkg.size"_s, u"huge"_s);
    c = TQxFrameBrick::BkgImgPosControlsOf(brick);
    EXPECT_TRUE(c.rbtCenter);
    EXPECT_TRUE(c.cbxSize.isEmpty());
    TQxFrameBrick::WriteBkgImgPos(brick, c);
    // Reading and writing back brings the value into the editor's own form: "center center" sets
    // rbtCenter, and rbtCenter is written as "center".
    EXPECT_EQ(brick->ReadString(u"design.bkg.position"_s), u"center"_s);

    // "Max. length" is an empty width, and reads back as itself.
    c.cbxBlendMode = 1;
    c.cbxBlendWidth = 2;
    c.chkBlendOpacity = true;
    TQxFrameBrick::WriteBkgImgPos(brick, c);
    ASSERT_NE(brick->FindTag(u"design.bkg.center.width"_s), nullptr);
    // The second argument separates a stored empty string from an absent value, which would read
    // as "x" here.
    EXPECT_TRUE(brick->ReadString(u"design.bkg.center.width"_s, u"x"_s).isEmpty());
    EXPECT_EQ(TQxFrameBrick::BkgImgPosControlsOf(brick).cbxBlendWidth, 2);
    // Without a band the band's values stay as they were.
    c.cbxBlendMode = 0;
    c.cbxBlendWidth = 1;
    c.chkBlendOpacity = false;
    TQxFrameBrick::WriteBkgImgPos(brick, c);
    // Both reads still give what the write with mode 1 left, although c now holds width index 1
    // and a cleared opacity box. Switching the band off therefore loses none of its settings.
    EXPECT_TRUE(brick->ReadBool(u"design.bkg.center.opacity"_s));
    EXPECT_TRUE(brick->ReadString(u"design.bkg.center.width"_s, u"x"_s).isEmpty());

    // Beside the picture, on the right.
    c.rbtInsideParag = false;
    c.rbtOutsideParag = true;
    c.cbxAsidePos = 1;
    // The spaces around a typed width are cut off before it is stored, so " 70% " becomes "70%".
    c.cbxAsideWidth = u" 70% "_s;
    // The position buttons are separate flags in this structure and do not switch each other off,
    // so the old one has to be cleared by hand before another is set.
    c.rbtCenter = false;
    c.rbtRightBottom = true;
    TQxFrameBrick::WriteBkgImgPos(brick, c);
    EXPECT_EQ(brick->ReadString(u"design.bkg.aside.position"_s), u"right"_s);
    EXPECT_EQ(brick->ReadString(u"design.bkg.aside.width"_s), u"70%"_s);
    EXPECT_EQ(brick->ReadString(u"design.bkg.position"_s), u"right bottom"_s);
    // Read into a new object, so that the values compared come from the paragraph and not from
    // what the test itself set in c.
    const TQxBkgImgPosControls back = TQxFrameBrick::BkgImgPosControlsOf(brick);
    EXPECT_TRUE(back.rbtOutsideParag);
    EXPECT_EQ(back.cbxAsidePos, 1);
    EXPECT_EQ(back.cbxAsideWidth, u"70%"_s);
    EXPECT_TRUE(back.rbtRightBottom);
    EXPECT_FALSE(back.rbtCenter);
}

// The picture panel over the home page's picture paragraph ("p-pic", picture "a.png").
class FrameBrickPictureTest : public FrameBrickPropsTest
{
protected:
    void SetUp() override
    {
        FrameBrickPropsTest::SetUp();
        // The picture paragraph is the second of the item. The tests below depend on that place
        // and on its single picture, so both are asserted before they start.
        pic = TQxTopic::Item_ReadBrickVals(item).value(1);
        ASSERT_TRUE(pic);
        bind(home, item, pic);
        ASSERT_EQ(home->BrickVal_GetPicCount(pic), 1);
        // Comes after the binding, so that the flag shows only changes the test itself causes.
        ownSite->SetModified(false);
    }
    // A picture file of its own in the test folder.
    QString pictureFile(const QString &name)
    {
        // The file type follows from the extension in the name, because no format is passed to
        // save().
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        const QString file = filePath(name);
        // EXPECT and not ASSERT, because the ASSERT macros leave the function with a plain return,
        // which does not compile where a value is returned.
        EXPECT_TRUE(image.save(file));
        return file;
    }
    TXMLTag *pic = nullptr;
};

TEST_F(FrameBrickPictureTest, ClearingTheOnlyPictureLeavesNoPictureObject)
{
    QueueModalAnswer(mrNo);
    frame->sbtParaClearPic->click();
    EXPECT_EQ(home->BrickVal_GetPicCount(pic), 1);

    // With Ctrl held nothing is asked.
    frame->FControlHeld = [] { return true; };
    frame->sbtParaClearPic->click();
    EXPECT_EQ(home->BrickVal_GetPicCount(pic), 0);
    EXPECT_EQ(frame->cbxParaObj->currentIndex(), 0);
    EXPECT_FALSE(home->BrickVal_GetFieldUsed(pic, u"picture"_s, false));
    EXPECT_TRUE(ownSite->Modified());
}

TEST_F(FrameBrickPictureTest, BadgeEntriesAndTheirDrawings)
{
    const QString badges = filePath(u"badges/"_s);
    QDir().mkpath(badges);
    const QString png = pictureFile(u"badges/star.png"_s);
    // The drawing has the same base name as star.png and lies in the same folder. This pairing is
    // what makes entry 2 below store the SVG, while plain.png has no such partner.
    ASSERT_TRUE(WriteTextFile(badges + u"star.svg"_s,
                              u"<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" "
                              u"height=\"10\"><rect width=\"10\" height=\"10\"/></svg>"_s));
    const QString plain = pictureFile(u"badges/plain.png"_s);
    frame->cbxPicBadge->clear();
    // The two blank entries are those for taking the badge off and for the badge now worn. Files
    // start after them, so star.png is entry 2 and plain.png entry 3.
    frame->cbxPicBadge->addItems({QString(), QString(), png, plain});
    // Turns the stored id into the path of its source file. The id is read anew at each call,
    // since each choice of a file stores another one; an empty id gives an empty path.
    const auto badgeFile = [&] {
        const QString uid = pic->ReadString(u"picture.badge_muid"_s);
        return uid.isEmpty() ? QString() : home->MediaLib()->GetMediaSrcPath(uid);
    };
    // Beside its drawing, the drawing is stored.
    frame->cbxPicBadge->setCurrentIndex(2);
    EXPECT_TRUE(badgeFile().endsWith(u"star.svg"_s, Qt::CaseInsensitive))
        << badgeFile().toStdString();
    frame->cbxPicBadge->setCurrentIndex(3);
    EXPECT_TRUE(badgeFile().endsWith(u"plain.png"_s, Qt::CaseInsensitive));
    // Entry 1 (the badge worn) writes nothing; entry 0 takes the badge off.
    const QString worn = pic->ReadString(u"picture.badge_muid"_s);
    frame->cbxPicBadge->setCurrentIndex(1);
    EXPECT_EQ(pic->ReadString(u"picture.badge_muid"_s), worn);
    frame->cbxPicBadge->setCurrentIndex(0);
    // Taking the badge off leaves the tag in place with an empty value, so the test asks for the
    // tag first and then for its text.
    ASSERT_NE(pic->FindTag(u"picture.badge_muid"_s), nullptr);
    EXPECT_TRUE(pic->ReadString(u"picture.badge_muid"_s).isEmpty());
}

TEST_F(FrameBrickPictureTest, ClickActionLinkOpensTheLinkEditor)
{
    int opened = 0;
    // For a picture the link editor must allow image files and must not be in text link mode. The
    // counter also shows later that choosing zoom does not open it again.
    EditorHooks().DialogEditLink = [&](const TQxDialogEditLinkArgs &args) {
        ++opened;
        EXPECT_TRUE(args.AAllowImgFile);
        EXPECT_FALSE(args.ATextLinkMode);
        TQxDialogEditLinkResult result;
        result.ModalResult = mrOK;
        result.FHtmlLink = u"<a href=\"https://example.org/\">x</a>"_s;
        return result;
    };
    frame->cbxPicClickAction->setCurrentIndex(2); // link
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(pic->ReadString(u"picture.onclick"_s), u"link"_s);
    EXPECT_FALSE(frame->sbtPicLink->isHidden());
    // The markup returned by the dialog is stored whole, link text included, for the picture at
    // index 0.
    EXPECT_EQ(home->BrickVal_GetPicLink(pic, 0), u"<a href=\"https://example.org/\">x</a>"_s);
    frame->cbxPicClickAction->setCurrentIndex(1); // zoom
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(frame->sbtPicLink->isHidden());
    EXPECT_EQ(pic->ReadString(u"picture.onclick"_s), u"zoom"_s);
}

TEST_F(FrameBrickPictureTest, BrowsingTakesFilesOrTheMediaLibrary)
{
    // One entry for each time the file chooser opens, telling whether several files could be
    // taken. Its size therefore also shows when the chooser was left out.
    QList<bool> multiple;
    QStringList answer = {pictureFile(u"b.png"_s), pictureFile(u"c.png"_s)};
    frame->FChoosePictureFiles = [&](const QString &, bool several) {
        multiple << several;
        return answer;
    };
    // The first file in place of the current picture, the others after it.
    frame->sbtParaBrowsePic->click();
    // One picture became two: b.png replaced the picture that was there and c.png was added behind
    // it.
    EXPECT_EQ(home->BrickVal_GetPicCount(pic), 2);
    frame->sbtParaAddSubPic->click();
    // Both files go behind the two already there, 2 + 2 = 4, and the editor then shows the last
    // one, index 3.
    EXPECT_EQ(home->BrickVal_GetPicCount(pic), 4);
    EXPECT_EQ(frame->cbxPicNum->currentIndex(), 3);
    EXPECT_EQ(multiple, QList<bool>({true, true}));

    // With Ctrl held: the media library's picker; an empty library says so.
    frame->FControlHeld = [] { return true; };
    QStringList uids;
    EditorHooks().DialogOpenMediaPics = [&](const TQxDialogOpenMediaPicsArgs &) {
        TQxDialogOpenMediaPicsResult result;
        result.ModalResult = mrOK;
        result.MUIDs = uids;
        // For an empty library the picker still answers mrOK, but without ids and with "empty" in
        // MUID. The editor has to take this as a message and not as the id of a picture.
        result.MUID = uids.isEmpty() ? u"empty"_s : uids.constFirst();
        return result;
    };
    // Answers the message about the empty library that the next click brings up.
    QueueModalAnswer(mrOK);
    frame->sbtParaAddSubPic->click();
    EXPECT_EQ(home->BrickVal_GetPicCount(pic), 4);
    // The id of a picture the paragraph already shows. The same medium may appear twice, so the
    // count still rises, from 4 to 5.
    uids = {home->BrickVal_GetPicUID(pic, 0)};
    frame->sbtParaAddSubPic->click();
    EXPECT_EQ(home->BrickVal_GetPicCount(pic), 5);
    // Still the two entries from before Ctrl was held: neither click on the library's way opened
    // the file chooser.
    EXPECT_EQ(multiple.size(), 2);

    // An album's item holds one picture at a time.
    frame->FControlHeld = [] { return false; };
    TQxTopic *album = ownSite->GetTopicFromUID(u"photos"_s);
    TXMLTag *photo = album->Item_GetAllItems().value(0);
    bind(album, photo, TQxTopic::Item_ReadBrickVals(photo).value(0));
    // Cut down to one file, as the chooser is opened for a single one here. The flag it was given
    // is checked after the click.
    answer = {answer.constFirst()};
    frame->sbtParaBrowsePic->click();
    EXPECT_EQ(multiple.last(), false);
}

// The two buttons that take several files: the first file in place of the current picture, or
// every file after the last one.
struct SeveralFilesCase
{
    // Names the case in a failure message and also begins the names of its picture files, so the
    // second case does not import files named like those of the first.
    const char *what;
    // Chooses the button to click and with it the expected number of pictures.
    bool add;
};
// Both cases run on the same paragraph, one after the other. In the import test, browse turns 1
// picture into 3 and add then makes 6.
static const SeveralFilesCase SeveralFilesCases[] = {{"browse", false}, {"add", true}};

TEST_F(FrameBrickPictureTest, SeveralFiles_ImportedTogetherOffTheInterfaceThread)
{
    QStringList files;
    frame->FChoosePictureFiles = [&](const QString &, bool) { return files; };
    // Filled with the thread on which each file is stored. An entry equal to the current thread
    // would mean that the import holds up the interface while it copies.
    QList<QThread *> storedOn;
    ownSite->FMediaLib->FOnStoreFile = [&](const QString &) {
        storedOn << QThread::currentThread();
    };
    for (const SeveralFilesCase &c : SeveralFilesCases) {
        SCOPED_TRACE(c.what);
        QStringList names;
        files.clear();
        for (const char *name : {"one", "two", "three"}) {
            names << u"%1-%2.png"_s.arg(QLatin1String(c.what), QLatin1String(name));
            files << pictureFile(names.last());
        }
        // The records are emptied just before the click, so that the captions and threads checked
        // below belong to this case alone.
        storedOn.clear();
        main.progressCaptions.clear();
        const int before = home->BrickVal_GetPicCount(pic);

        (c.add ? frame->sbtParaAddSubPic : frame->sbtParaBrowsePic)->click();

        // A list with one caption: the batch has one progress display, not one for each file.
        EXPECT_EQ(main.progressCaptions, QStringList{_("Importing files")});
        EXPECT_EQ(storedOn.size(), 3);
        for (QThread *thread : std::as_const(storedOn))
            EXPECT_NE(thread, QThread::currentThread());
        const int count = home->BrickVal_GetPicCount(pic);
        // Browsing gives one file the place of the current picture and adds two; adding puts all
        // three behind the last.
        ASSERT_EQ(count, c.add ? before + 3 : before + 2);
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            // The new pictures are the last three in either case, in the order chosen. With 6
            // pictures they are at 3, 4 and 5; after browsing they are at 0, 1 and 2, as the only
            // old picture was replaced.
            const QString uid = home->BrickVal_GetPicUID(pic, count - 3 + i);
            EXPECT_EQ(uid, names.at(i));
            EXPECT_TRUE(
                QFileInfo::exists(ownSite->FMediaLib->GetMediaFullPath(uid, 30, false, false)));
        }
        EXPECT_TRUE(ownSite->Modified());
    }
}

TEST_F(FrameBrickPictureTest, SeveralFiles_CancelPartWayLeavesEverythingAsItWas)
{
    const QStringList files = {pictureFile(u"one.png"_s), pictureFile(u"two.png"_s),
                               pictureFile(u"three.png"_s)};
    frame->FChoosePictureFiles = [&](const QString &, bool) { return files; };
    // Saved before the snapshots are taken, so that a file written by this save is already part of
    // them and does not look like something the cancelled import left behind.
    ASSERT_TRUE(ownSite->FMediaLib->Save());
    ownSite->SetModified(false);
    // The files on disk, the media catalogue, the topic's XML and the shown picture are noted
    // once, before the loop. Each cancelled run has to return to this same state, from which the
    // next one starts.
    const QStringList tree = FileTree(siteDir());
    const QString catalogue = ownSite->FMediaLib->FXMLData->Generate();
    const QString document = home->FXMLData->GenerateXML();
    const int shown = frame->cbxPicNum->currentIndex();
    int stored = 0;
    ownSite->FMediaLib->FOnStoreFile = [&](const QString &) { ++stored; };
    for (const SeveralFilesCase &c : SeveralFilesCases) {
        SCOPED_TRACE(c.what);
        // Cancel is pressed once the first picture is done.
        main.cancelAtPosition = 1;
        stored = 0;

        (c.add ? frame->sbtParaAddSubPic : frame->sbtParaBrowsePic)->click();

        // At least one file must have been stored before the cancel took effect. Otherwise an
        // import that never started would pass the comparisons below.
        EXPECT_GT(stored, 0);
        EXPECT_EQ(FileTree(siteDir()), tree);
        EXPECT_EQ(ownSite->FMediaLib->FXMLData->Generate(), catalogue);
        EXPECT_EQ(home->FXMLData->GenerateXML(), document);
        EXPECT_FALSE(ownSite->Modified());
        EXPECT_EQ(frame->cbxPicNum->currentIndex(), shown);
        // The progress display has to be closed on the way out through Cancel too.
        EXPECT_EQ(main.openProgress, 0);
    }
}

TEST_F(FrameBrickPictureTest, WidthAltAndPaste)
{
    // Each text is entered over the width the one before it left. "wide" and "0px" give no usable
    // width, so 640 stays; "300" without a unit is stored as 300.
    const struct
    {
        QString text;
        int stored;
    } widths[] = {
        {u"640px"_s, 640}, {u"640 px"_s, 640}, {u"wide"_s, 640}, {u"0px"_s, 640}, {u"300"_s, 300}};
    for (const auto &w : widths) {
        SCOPED_TRACE(w.text.toStdString());
        frame->cbxPicW->setEditText(w.text);
        EXPECT_EQ(pic->ReadInteger(u"picture.width"_s), w.stored);
    }

    // The alt text is the medium's: another paragraph showing it shares it.
    TXMLTag *other = home->BrickVal_Add(item, 0);
    // Gives the other paragraph the same medium by its id, so the alt text typed for the first can
    // be read through the second.
    home->BrickVal_AddPicMUID(other, home->BrickVal_GetPicUID(pic, 0));
    frame->edtImgAlt->setText(u"A garden"_s);
    // setText() does not emit textEdited, which Qt reserves for typing by the user, so the signal
    // is sent by hand.
    emit frame->edtImgAlt->textEdited(u"A garden"_s);
    EXPECT_EQ(home->MediaLib()->GetMediaAlt(home->BrickVal_GetPicUID(other, 0)), u"A garden"_s);

    // Nothing to paste: said, and nothing changed; a picture replaces the current one and its
    // temporary file is gone.
    QImage clip;
    // Hands out the local image by reference: null for the first paste and filled before the
    // second, with no use of the real clipboard.
    frame->FClipboardImage = [&] { return clip; };
    const QString before = home->BrickVal_GetPicUID(pic, 0);
    QueueModalAnswer(mrOK);
    frame->sbtParaPastePic->click();
    EXPECT_EQ(home->BrickVal_GetPicUID(pic, 0), before);
    clip = QImage(20, 20, QImage::Format_RGB32);
    clip.fill(Qt::magenta);
    const QStringList tempBefore = QDir(ProgramServices().TempDir()).entryList(QDir::Files);
    frame->sbtParaPastePic->click();
    EXPECT_NE(home->BrickVal_GetPicUID(pic, 0), before);
    EXPECT_EQ(QDir(ProgramServices().TempDir()).entryList(QDir::Files), tempBefore);
}

// The editor over the home page's design page.
class FrameBrickPropsPageTest : public TopicsStepTest
{
protected:
    void SetUp() override
    {
        TopicsStepTest::SetUp();
        // Set up before go(0), since a completion signalled before the spy exists would not be
        // counted.
        QSignalSpy done(frame, &TQxMainFrameTopics::DesignPageCompleted);
        go(0);
        ASSERT_TRUE(completed(done));
        home = topic(u"home"_s);
        para = home->Item_GetBrickVals(home->Item_GetEnabledItems().value(0)).value(0);
        frame->DoSelectBrick(para);
        // Lets the events queued by the selection run before the editor is taken from the frame.
        QCoreApplication::processEvents();
        brick = frame->FFrameBrick;
        ASSERT_EQ(brick->FBrickVal, para);
    }
    // Builds a jQuery expression for the paragraph's element, found by its handle in data-pbv. The
    // selector is encoded as a JSON string, so the quotes inside it cannot end the script's string
    // early.
    QString paraJs()
    {
        return u"$("_s +
               EncodeJSONString(u".qx-para[data-pbv='"_s + site().ElementHandle(para) + u"']"_s) +
               u")"_s;
    }
    // Looks the title up with getElementById, which takes the id literally; in a selector some
    // characters of an id would need escaping.
    QString titleJs()
    {
        return u"$(document.getElementById("_s +
               EncodeJSONString(home->BrickVal_GetUId(para) + u"-title"_s) + u"))"_s;
    }
    // Asks the page again and again for up to ten seconds, because changes sent by the editor
    // reach it with a delay. It returns false when the time runs out.
    bool waitInPage(const QString &condition)
    {
        return QTest::qWaitFor([&] { return run(condition).toBool(); }, 10000);
    }

    TQxEditorHookScope hooks;
    TQxTopic *home = nullptr;
    TXMLTag *para = nullptr;
    TQxFrameBrick *brick = nullptr;
};

TEST_F(FrameBrickPropsPageTest, BookmarkReplacesTheTitleOrReloadsWithControl)
{
    QString bookmark = u"garden"_s;
    EditorHooks().DialogParagProps = [&](const TQxDialogParagPropsArgs &) {
        TQxDialogParagPropsResult result;
        result.ModalResult = mrOK;
        result.FBrickvalBookmark = bookmark;
        return result;
    };
    bool control = false;
    brick->FControlHeld = [&] { return control; };
    // Marks the present title element. An element put in its place lacks the attribute, which is
    // how a replaced title is told from an old one; the length 1 also shows that there is a title
    // to replace.
    ASSERT_EQ(run(titleJs() + u".attr('data-probe','1').length"_s).toInt(), 1);
    QSignalSpy loads(frame->PreviewPage(), &QWebEnginePage::loadStarted);
    brick->sbtParagPropsClick(1);
    // Waits for exactly one title without the mark, which rules out both a title that was only
    // removed and a second one beside the first.
    EXPECT_TRUE(waitInPage(titleJs() + u".length==1&&!"_s + titleJs() + u".attr('data-probe')"_s));
    EXPECT_FALSE(run(paraJs() + u".hasClass('lve-not-generated')"_s).toBool());
    EXPECT_EQ(home->BrickVal_GetAnchorName(para, true), u"garden"_s);
    EXPECT_TRUE(site().Modified());
    EXPECT_TRUE(loads.isEmpty());

    // A name another paragraph holds is refused: the title stays as it is.
    TXMLTag *other = home->Item_GetBrickVals(home->Item_GetEnabledItems().value(0)).value(1);
    ASSERT_TRUE(home->BrickVal_SetAnchorName(other, u"taken"_s));
    ASSERT_EQ(run(titleJs() + u".attr('data-probe','2').length"_s).toInt(), 1);
    bookmark = u"taken"_s;
    brick->sbtParagPropsClick(1);
    // Runs a trivial script and waits for its answer, so that anything sent earlier has had its
    // turn before the mark is read. With no change expected, there is no condition to wait for.
    run(u"1"_s);
    EXPECT_EQ(run(titleJs() + u".attr('data-probe')"_s).toString(), u"2"_s);

    // With Ctrl held the page is made again.
    bookmark = u"garden2"_s;
    control = true;
    brick->sbtParagPropsClick(1);
    // The load may have started during the click. Waiting alone would then look for a further
    // signal, so the spy's count is tested first.
    EXPECT_TRUE(!loads.isEmpty() || loads.wait(10000));
}

TEST_F(FrameBrickPropsPageTest, BackgroundPlacementPatchesThePageOrReloadsForAnEffect)
{
    TQxBkgImgPosControls answer = TQxFrameBrick::BkgImgPosControlsOf(para);
    EditorHooks().DialogBkgImgPos = [&](const TQxDialogBkgImgPosArgs &) {
        TQxDialogBkgImgPosResult result;
        // Copies the placement fields in one step through the part of the result they belong to,
        // leaving ModalResult to be set on the next line.
        static_cast<TQxBkgImgPosControls &>(result) = answer;
        result.ModalResult = mrOK;
        return result;
    };
    QSignalSpy loads(frame->PreviewPage(), &QWebEnginePage::loadStarted);
    ASSERT_EQ(run(paraJs() + u".attr('data-probe','1').length"_s).toInt(), 1);
    answer.rbtCenter = false;
    answer.rbtLeftTop = true;
    brick->btnParagBkgImgPosClick();
    // The paragraph's element is exchanged as a whole, so the mark set before the click is gone
    // while the count stays at one.
    EXPECT_TRUE(waitInPage(paraJs() + u".length==1&&!"_s + paraJs() + u".attr('data-probe')"_s));
    EXPECT_EQ(para->ReadString(u"design.bkg.position"_s), u"left top"_s);
    EXPECT_TRUE(site().Modified());
    EXPECT_TRUE(loads.isEmpty());

    // An appearance effect needs the page's start.
    answer.cbxParaDisplay = u"zoom-in"_s;
    brick->btnParagBkgImgPosClick();
    EXPECT_TRUE(!loads.isEmpty() || loads.wait(10000));
    EXPECT_EQ(para->ReadString(u"design.bkg.effect"_s), u"zoom-in"_s);
}

TEST_F(FrameBrickPropsPageTest, FirstRibbonTextBringsTheRibbonStyleOnce)
{
    TXMLTag *pic = home->Item_GetBrickVals(home->Item_GetEnabledItems().value(0)).value(1);
    frame->DoSelectBrick(pic);
    QCoreApplication::processEvents();
    ASSERT_EQ(brick->FBrickVal, pic);
    // Without a ribbon text there is nothing to colour, so the colour control starts disabled; the
    // first text typed enables it.
    ASSERT_FALSE(brick->nklImgRibbonColor->isEnabled());
    brick->edtImgRibbonText->setText(u"New"_s);
    emit brick->edtImgRibbonText->textEdited(u"New"_s);
    EXPECT_TRUE(brick->nklImgRibbonColor->isEnabled());
    // The page has to receive the ribbon's style along with the first text. The check wants one
    // element with content, as an empty style element would leave the ribbon unstyled.
    EXPECT_TRUE(waitInPage(u"document.querySelectorAll('#qx-style-ribbon').length==1&&"
                           u"document.getElementById('qx-style-ribbon').textContent.length>0"_s));
    brick->edtImgRibbonText->setText(u"New!"_s);
    emit brick->edtImgRibbonText->textEdited(u"New!"_s);
    run(u"1"_s);
    // The second text must find the style already there and not add another element with the same
    // id.
    EXPECT_EQ(run(u"document.querySelectorAll('#qx-style-ribbon').length"_s).toInt(), 1);
    EXPECT_EQ(home->BrickVal_GetRibbonText(pic), u"New!"_s);
}

} // namespace fqxFrameBrickProps_test
