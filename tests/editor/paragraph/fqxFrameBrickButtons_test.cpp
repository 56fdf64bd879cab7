// Tests of the editor's smaller buttons and boxes: the search-engine indicators, more prices and
// related products, help and Letrix buttons, comment options, downloaded contacts, the item's
// description, clearing an object, the Vimeo address and the tweets page.

#include "editor/paragraph/fqxFrameBrick.h"

#include "SharedUni/sNKXML.h"
#include "SharedUni/widgets/sNKModal.h"
#include "editor/topics/fqxMainFrameTopics.h"
#include "editor/topics/uqxChromiumView.h"
#include "editor/topics/uqxDesignAddresses.h"
#include "model/uqxPageRef.h"
#include "editor/uqxEditorHooks.h"
#include "generator/paragraphs/uqxServiceHosts.h"
#include "model/uqxDirectories.h"
#include "model/uqxElementRows.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxSiteHomeLinks.h"
#include "model/uqxTopic.h"

#include "support/FileBytes.h"
#include "support/FrameBrickFixture.h"
#include "support/MessageAnswers.h"
#include "support/TopicsStepFixture.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QToolButton>
#include <QWebEnginePage>

using namespace Qt::StringLiterals;
using namespace QxElementRows;

namespace fqxFrameBrickButtons_test {

// The view the editor sends its scripts and reloads to, recorded instead of run.
class RecordingView : public TQxChromiumView
{
public:
    // No parent is passed: the view is a member of the fixture and is destroyed with it, so a
    // parent must not own it.
    RecordingView()
        : TQxChromiumView(nullptr)
    {}
    void RunJS(const QString &script) override { scripts << script; }
    void Reload() override { ++reloads; }
    QStringList scripts;
    int reloads = 0;
};

// Goes by the text of the style sheet, so the label need not be painted or even shown.
bool IsRed(const QLabel *label)
{
    return label->styleSheet().contains(u"red"_s);
}

QStringList Entries(const QListWidget *list)
{
    QStringList entries;
    for (int row = 0; row < list->count(); ++row)
        entries << list->item(row)->text();
    return entries;
}

class FrameBrickButtonsTest : public FrameBrickFixture<>
{
protected:
    void SetUp() override
    {
        // The base has to run first, since it provides the site and the frame used below.
        FrameBrickFixture::SetUp();
        shop = ownSite->GetTopicFromUID(u"shop"_s);
        ASSERT_TRUE(shop);
        // Addresses are collected here and no browser is started.
        frame->FOpenUrl = [this](const QString &address) { opened << address; };
    }
    void TearDown() override
    {
        // An answer still queued means that an expected message box did not open. The queue is
        // then emptied even after a failure, so the next test does not inherit it.
        EXPECT_EQ(PendingModalAnswers(), 0);
        ClearModalAnswers();
        FrameBrickFixture::TearDown();
    }
    // The recording view is set before the mapping, so scripts sent while the paragraph is being
    // bound land there too. reset() then drops them, and what a test counts comes from its own
    // actions.
    void bind(TQxTopic *topic, TXMLTag *owner, TXMLTag *brick)
    {
        frame->SetView(&view);
        frame->MapToBrickVal(topic, owner, brick, ownSite->ElementHandle(brick));
        reset();
    }
    // Binds the first paragraph of the topic's enabled item at this index. An index beyond the
    // list gives null and fails here before anything is bound.
    void bindItem(TQxTopic *topic, int index)
    {
        TXMLTag *owner = topic->Item_GetEnabledItems().value(index);
        ASSERT_TRUE(owner);
        bind(topic, owner, TQxTopic::Item_ReadBrickVals(owner).value(0));
    }
    // A paragraph appended to the home page's item, made of the markup inside its element.
    TXMLTag *add(const QString &inner)
    {
        // The counter gives each paragraph an id of its own within the test: "bt1", "bt2" and so
        // on. The markup is appended after arg() has filled in the number, so a percent sign
        // inside it is left alone.
        TXMLTag *brick = item->FindTag(u"brickvals"_s, true)->AddChild(u"brickval"_s);
        EXPECT_TRUE(brick->ParseXML(u"<brickval uid=\"bt%1\" id=\"bt%1\">"_s.arg(++made) + inner +
                                    u"</brickval>"_s));
        return brick;
    }
    // Also clears the site's modified flag, so a test that sets values first and binds afterwards
    // starts from an unmodified site.
    void reset()
    {
        ownSite->SetModified(false);
        view.scripts.clear();
        view.reloads = 0;
        opened.clear();
    }

    TQxTopic *shop = nullptr;
    RecordingView view;
    QStringList opened;
    int made = 0;
};

// Search-engine indicators

TEST_F(FrameBrickButtonsTest, TitleAndDescriptionLengthsTurnTheirLabelsRedAtTheirBounds)
{
    bindItem(shop, 1);
    // Both sides of each bound are tried: 9 is too short and 10 is enough, 69 still fits and 70 is
    // too long.
    const struct
    {
        int length;
        bool red;
    } titles[] = {{0, true}, {9, true}, {10, false}, {69, false}, {70, true}};
    for (const auto &c : titles) {
        SCOPED_TRACE(c.length);
        frame->edtMETATitle->setText(QString(c.length, u't'));
        // The hints are asked for explicitly after setting the title; the description below is
        // checked without such a call.
        frame->UpdateSEOHints();
        EXPECT_EQ(IsRed(frame->lblMETATitle), c.red);
    }
    // Every line counts with its two-character line break: 268 is too long.
    const struct
    {
        // One line of 265 counts as 267 and passes, 266 makes 268 and is red. With two lines, 132
        // + 2 + 131 + 2 is 267 and passes, while 132 + 2 + 132 + 2 is 268 and is red.
        QString text;
        bool red;
    } descriptions[] = {
        {QString(265, u'd'), false},
        {QString(266, u'd'), true},
        {QString(132, u'd') + u'\n' + QString(131, u'd'), false},
        {QString(132, u'd') + u'\n' + QString(132, u'd'), true},
    };
    for (const auto &c : descriptions) {
        SCOPED_TRACE(c.text.size());
        frame->mmoMETADescription->setPlainText(c.text);
        EXPECT_EQ(IsRed(frame->lblMETADescription), c.red);
    }
}

TEST_F(FrameBrickButtonsTest, OnlyTheHomePageGoesWithoutAStoredFileName)
{
    // The test rests on this item being the site's home page, so it is checked before the label
    // is.
    ASSERT_TRUE(ownSite->IsMainTopic(home, nullptr));
    bind(home, item, TQxTopic::Item_ReadBrickVals(item).value(0));
    EXPECT_FALSE(IsRed(frame->lblTF));
    // Being first in the topic does not help: both items of the shop need a stored name, the one
    // at index 0 included.
    for (int index : {0, 1}) {
        SCOPED_TRACE(index);
        bindItem(shop, index);
        EXPECT_TRUE(IsRed(frame->lblTF));
    }
    // Typed is not stored: the label turns normal once the name is validated.
    frame->edtTF->setText(u"roses.html"_s);
    EXPECT_TRUE(IsRed(frame->lblTF));
    frame->btnTFValidate->click();
    EXPECT_FALSE(IsRed(frame->lblTF));
}

TEST_F(FrameBrickButtonsTest, AnInvalidFileNameKeepsTheStoredOne)
{
    TXMLTag *product = shop->Item_GetEnabledItems().value(1);
    // Stored before binding, so the editor opens with a valid name that a refused one could
    // wrongly replace.
    shop->Item_SetMeta(product, u"filename"_s, u"old-name.html"_s);
    bindItem(shop, 1);
    frame->edtTF->setText(u"robots.txt"_s);
    QStringList texts;
    // The answer has to be waiting before the click, which blocks while the message is open. The
    // size check below then shows that there was exactly one message.
    AnswerMessageBox(QMessageBox::Ok, &texts);
    frame->btnTFValidate->click();
    EXPECT_EQ(texts.size(), 1);
    EXPECT_EQ(shop->Item_GetMeta(product, u"filename"_s, QString()), u"old-name.html"_s);
    // The button stays usable, since the text in the box is still not the stored name.
    EXPECT_TRUE(frame->btnTFValidate->isEnabled());
    EXPECT_FALSE(ownSite->Modified());
}

// More prices and related products

class MorePricesTest : public FrameBrickButtonsTest
{
protected:
    void SetUp() override
    {
        FrameBrickButtonsTest::SetUp();
        product = shop->Item_GetEnabledItems().value(1);
        ASSERT_TRUE(product);
        // The leading zero is deliberate input: the dialog has to receive the price as "12.50".
        QxSettings::Write(product, kRowProduct_Price, u"012.50"_s);
        QxSettings::Write(product, kRowProduct_StrikedPrice, u"15"_s);
        // Pairs of quantity and price, separated by semicolons: from 3 pieces 11 each, from 10
        // pieces 9.
        QxSettings::Write(product, kRowProduct_QuantityPrices, u"3:11;10:9"_s);
        // Keeps what the editor passed in and returns the prepared answer. Until a test sets mrOK
        // in it, the dialog counts as cancelled.
        EditorHooks().DialogMorePrices = [this](const TQxDialogMorePricesArgs &args) {
            seen = args;
            return answer;
        };
    }
    // Binding again before each click also clears the recorder, so the scripts and reloads a test
    // sees belong to its latest click.
    void click()
    {
        bindItem(shop, 1);
        frame->btnMorePrices->click();
    }
    TXMLTag *product = nullptr;
    TQxDialogMorePricesArgs seen;
    TQxDialogMorePricesResult answer;
};

TEST_F(MorePricesTest, TheDialogGetsThePricesAndOKMarksTheTopicEvenUnchanged)
{
    shop->SetUseCart(false);
    click();
    EXPECT_EQ(seen.edtStrikedPrice, u"15"_s);
    // The normal price comes first as the price for quantity 1, ahead of the two stored quantity
    // prices.
    EXPECT_EQ(seen.lbxPricesOnQty, (QStringList{u"1:12.50"_s, u"3:11"_s, u"10:9"_s}));
    EXPECT_FALSE(ownSite->Modified()) << "cancelled";

    // OK with the very values already stored. The topic is marked as modified all the same, but
    // the page has nothing new to show, so no script and no reload follow.
    answer.ModalResult = mrOK;
    answer.edtStrikedPrice = u"15"_s;
    answer.FPricesOnQty = u"3:11;10:9"_s;
    click();
    EXPECT_TRUE(ownSite->Modified());
    EXPECT_TRUE(view.scripts.isEmpty());
    EXPECT_EQ(view.reloads, 0);
}

TEST_F(MorePricesTest, ChangedPricesAreStoredAndShown)
{
    shop->SetUseCart(false);
    answer.ModalResult = mrOK;
    // Leading zeros are dropped on storing, so "0020" becomes "20".
    answer.edtStrikedPrice = u"0020"_s;
    answer.FPricesOnQty = u"5:10"_s;
    click();
    EXPECT_EQ(QxSettings::Get(product, kRowProduct_StrikedPrice), u"20"_s);
    EXPECT_EQ(QxSettings::Get(product, kRowProduct_QuantityPrices), u"5:10"_s);
    ASSERT_EQ(view.scripts.size(), 1);
    EXPECT_TRUE(view.scripts[0].contains(u".replaceWith("_s));
    // The reload goes with the changed quantity prices. On the next click they are "5:10" again,
    // equal to those stored, and the count stays at 0 though the struck-through price changes.
    EXPECT_EQ(view.reloads, 1);

    // Text that is no number clears the struck-through price.
    answer.edtStrikedPrice = u"abc"_s;
    click();
    EXPECT_TRUE(QxSettings::Get(product, kRowProduct_StrikedPrice).isEmpty());
    ASSERT_EQ(view.scripts.size(), 1);
    // An empty price clears the content of the existing element, where a new price replaces the
    // element.
    EXPECT_TRUE(view.scripts[0].contains(u".qx-price.striked\").html(\"\")"_s));
    EXPECT_EQ(view.reloads, 0);

    // With the cart, the cart's data of the product goes to the page instead.
    shop->SetUseCart(true);
    answer.edtStrikedPrice = u"30"_s;
    click();
    ASSERT_EQ(view.scripts.size(), 1);
    // With the cart in use the script carries the cart data, and the new price has to be in it.
    EXPECT_TRUE(view.scripts[0].contains(u"dosc(\"cd\""_s)) << view.scripts[0].toStdString();
    EXPECT_TRUE(view.scripts[0].contains(u"\"30\""_s));
}

TEST_F(FrameBrickButtonsTest, HelpLetrixAndRelatedProductsOpenTheirPlaces)
{
    bind(home, item, add(QString()));
    EXPECT_EQ(WebLinkKey(62), u"ParagDatestampHelp"_s);
    EXPECT_EQ(WebLinkKey(70), u"ParallaxHlp"_s);
    frame->btnParagDisplayHelp->click();
    frame->btnParallaxHelp->click();
    frame->btnLetrixClick();
    // The list is compared in order, so each button has to open its own address, in the order they
    // were used.
    EXPECT_EQ(opened, (QStringList{GetWebLinkURL(62), GetWebLinkURL(70),
                                   GetLetrixBaseURL(u"url"_s, LetrixHomeAddress())}));
    opened.clear();
    // The handler picks the address by its sender. A button it has no address for, and no sender
    // at all, have to open nothing.
    frame->btnParagDisplayHelpClick(frame->btnLetrix);
    frame->btnParagDisplayHelpClick(nullptr);
    EXPECT_TRUE(opened.isEmpty());

    QList<std::pair<int, int>> pages;
    // Records the frame and tag asked for in place of changing the page of the main window.
    frame->FGotoFrame = [&](int frameId, int tag) { pages.append({frameId, tag}); };
    frame->btnRelProds->click();
    EXPECT_EQ(pages, (QList<std::pair<int, int>>{{30, 13}}));
}

// Comments

TEST_F(FrameBrickButtonsTest, CommentOptionsGoToTheItemOrThePerParagraphPagesParagraph)
{
    // Comments are switched on both for the site and for each topic. This happens before binding,
    // so the editor opens with its comment boxes in that state.
    ownSite->FXMLData->WriteBool(u"site.iserv.blog.enabled"_s, true);
    for (TQxTopic *topic : {home, shop})
        topic->FXMLData->WriteBool(u"iserv.blog.enabled"_s, true);

    bindItem(shop, 0);
    TXMLTag *product = shop->Item_GetEnabledItems().value(0);
    TXMLTag *productBrick = TQxTopic::Item_ReadBrickVals(product).value(0);
    frame->chkISBlogClosed->click();
    // Without the per-paragraph mode the option belongs to the item, so the item's first paragraph
    // must not get the tag.
    EXPECT_TRUE(QxSettings::Get(product, kRowFrame_BlogClosed));
    EXPECT_FALSE(productBrick->FindTag(u"iserv.blog.closed"_s));
    EXPECT_TRUE(ownSite->Modified());
    EXPECT_EQ(view.reloads, 1);

    // Disabling locks the closing box; enabling again frees it.
    frame->chkISNoBlog->click();
    EXPECT_TRUE(QxSettings::Get(product, kRowItem_BlogDisabled));
    EXPECT_FALSE(frame->chkISBlogClosed->isEnabled());
    frame->chkISNoBlog->click();
    EXPECT_FALSE(QxSettings::Get(product, kRowItem_BlogDisabled));
    EXPECT_TRUE(frame->chkISBlogClosed->isEnabled());

    // In this mode each paragraph has comments of its own, so the same box now has to write to the
    // paragraph and leave the item alone.
    home->FXMLData->WriteString(u"iserv.blog.mode"_s, u"allparas"_s);
    TXMLTag *brick = add(QString());
    bind(home, item, brick);
    frame->chkISBlogClosed->click();
    frame->chkISBlogExpanded->click();
    EXPECT_TRUE(QxSettings::Get(brick, kRowFrame_BlogClosed));
    // Compared with the box itself, because the click may turn the option on or off depending on
    // its starting state.
    EXPECT_EQ(QxSettings::Get(brick, kRowFrame_BlogExpanded),
              frame->chkISBlogExpanded->isChecked());
    EXPECT_FALSE(item->FindTag(u"iserv.blog.closed"_s));
    // One reload for each of the two clicks; binding had set the count back to zero.
    EXPECT_EQ(view.reloads, 2);
}

// Downloaded contacts

TEST_F(FrameBrickButtonsTest, ContactListsReadTheMailingFilesElseTheCommentFiles)
{
    // Both folders lie under the test's own directory, so the files written and the removal
    // further down touch nothing else.
    ownSite->FDirOutputDesign = dir() + u"/design/"_s;
    ownSite->FDirData = dir() + u"/data/"_s;
    const QString mailing = ownSite->FDirOutputDesign + u"_iserv/mailinglist/"_s;
    const QString comments = ownSite->FDirData + u"_iserv/blog/"_s;
    ASSERT_TRUE(QDir().mkpath(mailing));
    ASSERT_TRUE(QDir().mkpath(comments));
    // Never downloaded for the mailing list: the comment files, in any encoding.
    WriteBytes(comments + u"contacts_add.txt"_s, "Andr\xE9 <a@example.com>\r\nb@example.com\r\n");
    // The same letter as in the file above, here in the two bytes of UTF-8 and there in the single
    // byte E9. Both lists have to show it alike.
    WriteBytes(comments + u"contacts_del.txt"_s, "Andr\xC3\xA9 <c@example.com>");
    int downloads = 0;
    // Stands for a download that succeeds without bringing any files, so the lists show just what
    // the test wrote.
    frame->FBackupISData = [&](TQxSite &) {
        ++downloads;
        return true;
    };
    bind(home, item, add(QString()));
    EXPECT_EQ(frame->btnIServMLBackupData->toolTip(), QStringLiteral("Download latest contacts"));
    frame->btnIServMLBackupData->click();
    EXPECT_EQ(downloads, 1);
    // Two entries from two lines: the line break at the end of the file does not add an empty
    // third one.
    EXPECT_EQ(Entries(frame->lbxMLAddContacts),
              (QStringList{u"Andr\u00E9 <a@example.com>"_s, u"b@example.com"_s}));
    EXPECT_EQ(Entries(frame->lbxMLDelContacts), QStringList{u"Andr\u00E9 <c@example.com>"_s});

    // The mailing list's own file comes first; the comments' download leaves the lists.
    WriteBytes(mailing + u"contacts_add.txt"_s, "\xEF\xBB\xBFz@example.com");
    // A mailing file now exists, but this button belongs to the comments. It downloads, and the
    // list keeps its two old entries.
    frame->btnIServBlogBackupData->click();
    EXPECT_EQ(downloads, 2);
    EXPECT_EQ(frame->lbxMLAddContacts->count(), 2);
    frame->btnIServMLBackupData->click();
    // The three bytes of the UTF-8 mark at the start of the file must not become part of the
    // address.
    EXPECT_EQ(Entries(frame->lbxMLAddContacts), QStringList{u"z@example.com"_s});
    // The choice is made for each file separately: the mailing list has no file of removed
    // contacts, so that list still comes from the comments.
    EXPECT_EQ(frame->lbxMLDelContacts->count(), 1);

    ASSERT_TRUE(QDir(ownSite->FDirData).removeRecursively());
    ASSERT_TRUE(QDir(ownSite->FDirOutputDesign).removeRecursively());
    // With neither folder left, showing the tab has to empty lists that were filled before and not
    // leave the old entries standing.
    frame->tabMLShow();
    EXPECT_EQ(frame->lbxMLAddContacts->count(), 0);
    EXPECT_EQ(frame->lbxMLDelContacts->count(), 0);
}

// Description, object clearing

TEST_F(FrameBrickButtonsTest, TypedDescriptionIsStoredButNotTheLoadedOne)
{
    TXMLTag *product = shop->Item_GetEnabledItems().value(1);
    shop->Item_SetMeta(product, u"description"_s, u"Stored text"_s);
    bindItem(shop, 1);
    EXPECT_EQ(frame->mmoMETADescription->toPlainText(), u"Stored text"_s);
    EXPECT_FALSE(ownSite->Modified());
    // Changing the text is enough to store it, with no button to press. The 300 characters are far
    // above the limit, so the same change also turns the label red.
    frame->mmoMETADescription->setPlainText(QString(300, u'x'));
    EXPECT_EQ(shop->Item_GetMeta(product, u"description"_s, QString()), QString(300, u'x'));
    EXPECT_TRUE(IsRed(frame->lblMETADescription));
    EXPECT_TRUE(ownSite->Modified());
}

TEST_F(FrameBrickButtonsTest, ClearingTakesTheDocumentViewerAndFreesOnlyItsOwnMailingSlot)
{
    // Two objects in use at once, so clearing has to reach the document viewer as well as the
    // mailing list.
    TXMLTag *viewer = add(u"<pdfviewer used=\"yes\"><src>a.pdf</src></pdfviewer>"
                          "<mailinglist used=\"yes\"><uid>m1</uid></mailinglist>"_s);
    TXMLTag *other = add(QString());
    // The page has one mailing slot, which holds the id of the paragraph using it.
    home->SetISMailingListUsed(viewer->GetAttr(u"id"_s));
    bind(home, item, viewer);
    // Clears a paragraph other than the bound one. The slot names the viewer's id, so it has to
    // stay taken.
    frame->ClearParagObjects(other);
    EXPECT_EQ(home->ISMailingListUsed(), viewer->GetAttr(u"id"_s));
    // Without an argument the bound paragraph is cleared. Its objects are switched to "no" and not
    // deleted, and the slot is freed because it carries this paragraph's id.
    frame->ClearParagObjects();
    EXPECT_EQ(viewer->FindTag(u"pdfviewer"_s)->GetAttr(u"used"_s), u"no"_s);
    EXPECT_EQ(viewer->ReadString(u"pdfviewer.src"_s), u"a.pdf"_s) << "the content stays";
    EXPECT_EQ(viewer->FindTag(u"mailinglist"_s)->GetAttr(u"used"_s), u"no"_s);
    EXPECT_TRUE(home->ISMailingListUsed().isEmpty());
}

// Vimeo and tweets

TEST_F(FrameBrickButtonsTest, TypedVimeoTextStoresThePlayerAddressOrNothing)
{
    TXMLTag *brick = add(u"<vimeo used=\"yes\"></vimeo>"_s);
    bind(home, item, brick);
    const auto stored = [&] { return QxSettings::Get(*ownSite, brick, kRowPlayers_VimeoAddress); };
    // What a user may paste from a share dialog: a whole frame element, with a query after the
    // video number.
    const QString embed = u"<iframe src=\"https://player.vimeo.com/video/76979871?h=8272103f6e\" "
                          "width=\"640\"></iframe>"_s;
    frame->edtVimeoAdd->setText(embed);
    // The box itself is rewritten to the bare player address: the markup around it and the "?h="
    // part are gone.
    EXPECT_EQ(frame->edtVimeoAdd->text(), u"https://player.vimeo.com/video/76979871"_s);
    EXPECT_EQ(stored(), u"https://player.vimeo.com/video/76979871"_s);
    EXPECT_TRUE(ownSite->Modified());
    EXPECT_FALSE(view.scripts.isEmpty()) << "the object is drawn again";

    frame->edtVimeoAdd->setText(u"my holiday film"_s);
    // Text without an address stays in the box, so the user can go on typing, while the address
    // stored before is emptied.
    EXPECT_EQ(frame->edtVimeoAdd->text(), u"my holiday film"_s);
    EXPECT_TRUE(stored().isEmpty());
}

TEST_F(FrameBrickButtonsTest, TheTweetsButtonOpensOnlyAPageOfTheService)
{
    bind(home, item, add(u"<tweets used=\"yes\"></tweets>"_s));
    const QString host = u"https://"_s + QLatin1StringView(QxHosts::TweetsHost) + u'/';
    // The refused ones are the bare host with no page behind it, a page of another site, and an
    // address that contains the service's name without starting with its address.
    const struct
    {
        QString typed;
        bool opens;
    } cases[] = {
        {host, false},
        {u"https://example.com/somebody/status/1"_s, false},
        {u"javascript:alert(1)//twitter.com/x"_s, false},
        {host + u"Somebody"_s, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        opened.clear();
        frame->edtTweetsURL->setText(c.typed);
        QStringList texts;
        // An answer is queued just for the refused addresses. One queued for the accepted page
        // would never be used, and TearDown would report it.
        if (!c.opens)
            AnswerMessageBox(QMessageBox::Ok, &texts);
        frame->sbtGetTweetsID->click();
        if (c.opens) {
            // The address is opened in lower case, so "Somebody" arrives as "somebody".
            EXPECT_EQ(opened, QStringList{c.typed.toLower()});
        } else {
            EXPECT_TRUE(opened.isEmpty());
            ASSERT_EQ(texts.size(), 1);
            // The message shows the expected start of the address to the user.
            EXPECT_TRUE(texts[0].contains(host));
        }
    }
}

// Uses a real design page where the class above has a recorder, for effects that can be seen only
// in the loaded page.
class FrameBrickButtonsPageTest : public TopicsStepTest
{};

// Comment forms are part of the page's structure: a comment option loads the design page anew,
// once.
TEST_F(FrameBrickButtonsPageTest, ACommentOptionReloadsTheDesignPageOnce)
{
    TQxTopic *home = topic(u"home"_s);
    ASSERT_TRUE(home);
    // Set before the page is opened, so the comment forms are part of the first load and the
    // editor shows its comment panel.
    site().FXMLData->WriteBool(u"site.iserv.blog.enabled"_s, true);
    home->FXMLData->WriteBool(u"iserv.blog.enabled"_s, true);
    home->FXMLData->WriteString(u"iserv.blog.mode"_s, u"allparas"_s);
    QSignalSpy done(frame, &TQxMainFrameTopics::DesignPageCompleted);
    go(0);
    ASSERT_TRUE(completed(done));
    TXMLTag *para = home->Item_GetBrickVals(home->Item_GetEnabledItems().value(0)).value(0);
    frame->DoSelectBrick(para);
    QCoreApplication::processEvents();
    TQxFrameBrick *editor = frame->FFrameBrick;
    ASSERT_EQ(editor->FBrickVal, para);
    ASSERT_FALSE(editor->cpParaBlog->isHidden());
    // Drops the signal of the first load; otherwise the wait after the click would be satisfied at
    // once by the old completion.
    done.clear();
    // Watches from here on, so exactly one load start belongs to the click.
    QSignalSpy loads(frame->PreviewPage(), &QWebEnginePage::loadStarted);
    editor->chkISBlogClosed->click();
    ASSERT_TRUE(completed(done));
    EXPECT_EQ(loads.size(), 1);
    EXPECT_TRUE(QxSettings::Get(para, kRowFrame_BlogClosed));
    EXPECT_TRUE(site().Modified());
}

// The struck-through price of a product, changed through More prices in its item page: the
// page shows it without a reload, whether or not it had one before.
TEST_F(FrameBrickButtonsPageTest, TheStruckThroughPriceChangesInTheItemPage)
{
    TQxTopic *shop = topic(u"shop"_s);
    ASSERT_TRUE(shop);
    shop->SetUseCart(false);
    TXMLTag *product = shop->Item_GetEnabledItems().value(1);
    ASSERT_TRUE(product);
    QxSettings::Write(product, kRowProduct_Price, u"12.50"_s);
    // Starts without a struck-through price, so the first change has to bring one onto a page that
    // has none.
    QxSettings::Write(product, kRowProduct_StrikedPrice, QString());
    QSignalSpy done(frame, &TQxMainFrameTopics::DesignPageCompleted);
    go(0);
    ASSERT_TRUE(completed(done));
    // The product has a page of its own, so the test moves on from the topic's page to the item's
    // address before it selects the paragraph.
    ASSERT_TRUE(follow(DesignAddress(site().GetPageFN(u"design"_s, site().FML_LangISO639,
                                                      TQxPageRef(shop), product, 0))
                           .toString()));
    frame->DoSelectBrick(shop->Item_GetFirstBrickVal(product));
    QCoreApplication::processEvents();
    TQxFrameBrick *editor = frame->FFrameBrick;
    ASSERT_EQ(editor->FItem, product);
    QSignalSpy loads(frame->PreviewPage(), &QWebEnginePage::loadStarted);
    TQxDialogMorePricesResult answer;
    answer.ModalResult = mrOK;
    EditorHooks().DialogMorePrices = [&](const TQxDialogMorePricesArgs &args) {
        // Gives the quantity prices back unchanged: mid(1) drops the leading "1:12.50", which is
        // the normal price, and the rest is joined in the stored form. The struck-through price is
        // then the single change, and no reload is due.
        answer.FPricesOnQty = args.lbxPricesOnQty.mid(1).join(u';');
        return answer;
    };
    // Gathers the text of each struck-through price on the page, joined by "|", so a second one
    // left behind by a change shows up as a separator.
    const auto striked = [&] {
        return run(u"Array.prototype.map.call(document.querySelectorAll("
                   u"'.qx-para[data-pbv] .qx-price.striked'),"
                   u"function(e){return e.textContent.replace(/\\s+/g,' ').trim();}).join('|')"_s)
            .toString();
    };
    // What the page shows without such a price; the last round has to come back to exactly this.
    const QString before = striked();
    // The order covers the three changes: from none to a price, from one price to another, and
    // back to none.
    for (const QString &typed : {u"19"_s, u"21.5"_s, QString()}) {
        answer.edtStrikedPrice = typed;
        editor->btnMorePrices->click();
        const QString shown = striked();
        // Only the first two characters are looked for, "19" and "21", so the check does not
        // depend on how the page writes decimals.
        if (typed.isEmpty())
            EXPECT_EQ(shown, before);
        else
            // One struck-through price, the new one.
            EXPECT_TRUE(shown.contains(typed.left(2)) && !shown.contains(u'|'))
                << typed.toStdString() << " shows " << shown.toStdString();
    }
    // A round trip to the page and a turn of the event loop, so a load started by the last click
    // would be in the count.
    run(u"1"_s);
    QCoreApplication::processEvents();
    EXPECT_EQ(loads.size(), 0);
}

} // namespace fqxFrameBrickButtons_test
