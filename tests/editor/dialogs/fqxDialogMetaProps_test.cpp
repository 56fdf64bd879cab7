// Tests of the page meta data dialog on the build site, through its hook and its controls.

#include "editor/dialogs/fqxDialogMetaProps.h"

#include "SharedUni/sNKXML.h"
#include "SharedUni/widgets/sNKModal.h"
#include "editor/dialogs/uqxEditorDialogs.h"
#include "editor/dialogs/uqxMetaProps.h"
#include "editor/uqxEditorHooks.h"
#include "media/uqxMediaLib.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include "support/EditorDialogFixture.h"
#include "support/MessageAnswers.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <functional>

namespace fqxDialogMetaProps_test {

using namespace Qt::StringLiterals;

// Picks the entry of a closed list as the user does: opens it, moves to the entry with the keys
// and takes it with Enter, which announces the choice even when it was already chosen.
void PickFromList(QComboBox *box, int index)
{
    box->showPopup();
    QAbstractItemView *view = box->view();
    // Home first, so that the count of steps down starts from the top whatever entry was current:
    // index 2 is always Home and two times Down.
    QTest::keyClick(view, Qt::Key_Home);
    for (int i = 0; i < index; ++i)
        QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Return);
}

// Fixture for the meta data dialog on the shared site. A test sets the values of a topic or item,
// calls open() with the tabs it wants and a function that plays the user, and then reads the
// stored values back. Files are "chosen" by filling the list that stands in for the file dialog.
class DialogMetaPropsTest : public EditorDialogSiteTest
{
protected:
    void SetUp() override
    {
        // The base class goes first: the site used on the next line is inherited from it.
        EditorDialogSiteTest::SetUp();
        home = site->GetTopicFromUID(u"home"_s);
        ASSERT_TRUE(home);
        // Plays the file dialog. Each call is counted and takes the next path of the list; an
        // empty list gives an empty path, which is how a cancelled dialog looks.
        EditorHooks().ChooseMediaFile = [this](const TQxMediaFileChoiceArgs &) {
            ++chooserCalls;
            return chosen.isEmpty() ? QString() : chosen.takeFirst();
        };
    }

    // A picture file of the test's own.
    QString picture(const QString &name, int width, int height)
    {
        QImage image(width, height, QImage::Format_RGB32);
        // One plain colour is enough, since the tests look only at the size and at whether the
        // file can be read.
        image.fill(Qt::darkCyan);
        const QString path = filePath(name);
        // QImage takes the file format from the ending of the name, so the name passed in must
        // have one, such as .png.
        EXPECT_TRUE(image.save(path));
        return path;
    }

    // Opens the dialog through its hook with those tabs; act answers it.
    TQxDialogMetaPropsResult open(TQxTopic *topic, TXMLTag *item, int tabs,
                                  const std::function<void(TQxDialogMetaProps &)> &act)
    {
        // Capturing by reference is sound because the dialog is opened and answered before this
        // function returns.
        QueueModalAnswer([&](QDialog &dialog) { act(dynamic_cast<TQxDialogMetaProps &>(dialog)); });
        TQxDialogMetaPropsArgs args;
        args.ATopic = topic;
        args.AItem = item;
        // Each flag is one bit of the mask, so mtDateAuthor | mtKeywords shows two tabs and leaves
        // the other two hidden.
        args.ShowOpenGraphTab = tabs & mtOpenGraph;
        args.ShowHeadTab = tabs & mtHead;
        args.tabAuthor = tabs & mtDateAuthor;
        args.tabKeywords = tabs & mtKeywords;
        const TQxDialogMetaPropsResult result = OpenDialogMetaProps(args);
        // Nothing may be left in the queue: that proves the dialog opened and the checks inside
        // act were really run.
        EXPECT_EQ(PendingModalAnswers(), 0);
        return result;
    }

    // The pictures of the media library's largest variant folder.
    int mediaFiles() const
    {
        // Tests compare this count before and after, since an import would add a file here.
        return int(
            QDir(site->FDirOutputDesign + u"_media/img/xlarge"_s).entryList(QDir::Files).size());
    }

    TQxTopic *home = nullptr;
    QStringList chosen;
    // Grows over the whole test and is never reset, so the numbers checked are running totals.
    int chooserCalls = 0;
};

TEST_F(DialogMetaPropsTest, AnotherPicture_AskedOnceFromTheListAndAgainByBrowse)
{
    // The two pictures differ in size, so the size label tells which one the dialog has read.
    const QString first = picture(u"first.png"_s, 40, 30);
    const QString second = picture(u"second.png"_s, 60, 20);
    const QString notPicture = filePath(u"notes.png"_s);
    {
        QFile file(notPicture);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // A .png name with plain text inside: the dialog can refuse it only by reading the
        // content, not by its ending.
        file.write("no picture at all");
    }
    QStringList messages;
    const TQxDialogMetaPropsResult result = open(home, nullptr, mtOpenGraph, [&](auto &d) {
        // The favicon is the default, and this site has none.
        EXPECT_EQ(d.cbxOGimg->currentIndex(), ogFavicon);
        EXPECT_TRUE(d.lblFaviconError->isVisible());

        // Must be filled before the pick, because the file dialog opens during the pick.
        chosen = {first};
        PickFromList(d.cbxOGimg, ogOtherPicture);
        EXPECT_EQ(chooserCalls, 1);
        EXPECT_EQ(d.FImgPath, first);
        EXPECT_TRUE(d.btnOGOpenImg->isVisible());
        EXPECT_FALSE(d.lblFaviconError->isVisible());
        EXPECT_EQ(d.lblImgSize->text(), u"Size: 40 x 30 px"_s);

        // Enter announces the entry although it is already chosen. With a picture at hand this
        // must not ask for a file again; only the browse button does.
        PickFromList(d.cbxOGimg, ogOtherPicture);
        EXPECT_EQ(chooserCalls, 1) << "chosen again from the list: no file dialog";

        chosen = {second};
        d.btnOGOpenImg->click();
        EXPECT_EQ(chooserCalls, 2);
        EXPECT_EQ(d.FImgPath, second);

        // A cancelled file dialog and a file that is no picture go back to the former choice.
        PickFromList(d.cbxOGimg, ogFirstImg);
        // The browse button belongs to the own picture alone and goes away with any other choice.
        EXPECT_FALSE(d.btnOGOpenImg->isVisible());
        PickFromList(d.cbxOGimg, ogOtherPicture);
        // The list is empty now, so the third call is answered with an empty path, as by Cancel,
        // and the box returns to the first image.
        EXPECT_EQ(chooserCalls, 3);
        EXPECT_EQ(d.cbxOGimg->currentIndex(), ogFirstImg);
        chosen = {notPicture};
        // Arranged before the pick, because the message appears while the pick is still running.
        AnswerMessageBox(QMessageBox::Ok, &messages);
        PickFromList(d.cbxOGimg, ogOtherPicture);
        EXPECT_EQ(d.cbxOGimg->currentIndex(), ogFirstImg);
        // The remembered selection must go back together with the box, since a later cancel
        // returns to it.
        EXPECT_EQ(d.FCurrentImgSel, ogFirstImg);
        EXPECT_EQ(d.FImgPath, second) << "the picture of the former choice is kept";

        chosen = {second};
        PickFromList(d.cbxOGimg, ogOtherPicture);
        d.btnOK->click();
    });
    // Exactly one message in the whole run: the refused file gave it, the cancelled dialog none.
    EXPECT_EQ(messages, QStringList{u"Your picture file is not recognized"_s});
    ASSERT_TRUE(result.IsOK());
    const QString uid = home->OGImg();
    EXPECT_TRUE(site->FMediaLib->MediaExists(uid)) << "the file went into the media library";
}

TEST_F(DialogMetaPropsTest, AnotherPicture_FromTheMediaLibraryIsKeptByItsUid)
{
    int pickerCalls = 0;
    // Plays the media picker and always answers with the picture ph2.png, which the site already
    // has.
    EditorHooks().DialogOpenMediaPics = [&](const TQxDialogOpenMediaPicsArgs &) {
        ++pickerCalls;
        TQxDialogOpenMediaPicsResult r;
        r.ModalResult = mrOK;
        r.MUID = u"ph2.png"_s;
        r.MUIDs = {r.MUID};
        return r;
    };
    // Taken before anything is chosen, as the measure for the checks that nothing was imported.
    const int media = mediaFiles();
    const auto pickWithCtrl = [&](TQxDialogMetaProps &d) {
        // Acts as if Ctrl were held. The same entry then leads to the media picker and not to the
        // file dialog, as the two call counts below confirm.
        d.FControlHeld = [] { return true; };
        PickFromList(d.cbxOGimg, ogOtherPicture);
        EXPECT_EQ(d.FImgUID, u"ph2.png"_s);
        // The path points at the largest variant of the medium, and the size shown is read from
        // there.
        EXPECT_TRUE(d.FImgPath.endsWith(u"/xlarge/ph2.png"_s)) << d.FImgPath.toStdString();
        EXPECT_EQ(d.lblImgSize->text(), u"Size: 1600 x 1200 px"_s);
        d.btnOK->click();
    };
    // Stored under its own uid: a picture already in the library is referred to and not copied in
    // again.
    ASSERT_TRUE(open(home, nullptr, mtOpenGraph, pickWithCtrl).IsOK());
    EXPECT_EQ(pickerCalls, 1);
    EXPECT_EQ(chooserCalls, 0);
    EXPECT_EQ(home->OGImg(), u"ph2.png"_s);

    // Opened again, the stored medium is the choice, and OK leaves it as it is.
    ASSERT_TRUE(open(home, nullptr, mtOpenGraph, [](auto &d) {
                    EXPECT_EQ(d.cbxOGimg->currentIndex(), ogOtherPicture);
                    EXPECT_TRUE(d.btnOGOpenImg->isVisible());
                    d.btnOK->click();
                }).IsOK());
    EXPECT_EQ(home->OGImg(), u"ph2.png"_s);
    EXPECT_EQ(mediaFiles(), media) << "no medium imported again";

    // The same for an item, whose value is its own.
    TXMLTag *photo = site->GetTopicFromUID(u"photos"_s)->Item_GetEnabledItems().value(0);
    // The same steps with an item of the album. The value must land in the item, so it is read
    // back through Item_GetOGImg.
    ASSERT_TRUE(open(site->GetTopicFromUID(u"photos"_s), photo, mtOpenGraph, pickWithCtrl).IsOK());
    EXPECT_EQ(site->GetTopicFromUID(u"photos"_s)->Item_GetOGImg(photo), u"ph2.png"_s);
    EXPECT_EQ(mediaFiles(), media);
}

TEST_F(DialogMetaPropsTest, HeadCode_StoredWithoutPageWrappersAndAnalytics)
{
    const QString analytics =
        u"<script>(function(i,s,o,g,r,a,m){i['GoogleAnalyticsObject']=r;})(window,document,"
        "'script','https://www.google-analytics.com/analytics.js','ga');</script>"_s;
    const QString meta = u"<meta name=\"robots\" content=\"noarchive\">"_s;
    // The user's own script must survive: only the analytics code is removed, not scripts as such.
    const QString mine = u"<script>alert(1)</script>"_s;
    ASSERT_TRUE(open(home, nullptr, mtHead, [&](auto &d) {
                    ASSERT_TRUE(d.FSynEdit);
                    EXPECT_TRUE(d.FSynEdit->isVisible());
                    EXPECT_FALSE(d.synSiteCustomHead->isVisible());
                    // The tags are written in mixed case on purpose, since HTML does not
                    // distinguish it and all of them must be found. The html tag also carries an
                    // attribute.
                    d.FSynEdit->setPlainText(u"<!DOCTYPE html>\n<HTML lang=\"en\">\n<Head>\n"_s +
                                             analytics + u"\n"_s + meta + u"\n"_s + mine +
                                             u"\n</head>\n<BODY>\n</Body>\n</html>"_s);
                    d.btnOK->click();
                }).IsOK());
    // The text of the wrappers goes but line breaks around them stay. After the user's script four
    // are left, from the lines of the closing head, the two body tags and the closing html. Line
    // ends are stored as "\r\n".
    EXPECT_EQ(home->CustomHEAD(),
              u"\r\n\r\n\r\n"_s + meta + u"\r\n"_s + mine + u"\r\n\r\n\r\n\r\n"_s);

    // The code is the site's text: the editor shows it as it is stored, as text.
    EXPECT_FALSE(open(home, nullptr, mtHead, [&](auto &d) {
                     // The editor works with "\n" alone, so the stored "\r\n" pairs show here as
                     // single breaks. Nothing else may differ from what was stored.
                     EXPECT_EQ(d.FSynEdit->toPlainText(),
                               u"\n\n\n"_s + meta + u"\n"_s + mine + u"\n\n\n\n"_s);
                     d.btnCancel->click();
                 }).IsOK());
}

TEST_F(DialogMetaPropsTest, ParentHeadBox_OnlyForACatalogueOrAnAlbumItself)
{
    TQxTopic *photos = site->GetTopicFromUID(u"photos"_s);
    TQxTopic *shop = site->GetTopicFromUID(u"shop"_s);
    // The box depends on topic and item together: the album and the catalogue show it for
    // themselves, but not when one of their photos or products is edited. The caption names the
    // kind of topic.
    const struct
    {
        const char *what;
        TQxTopic *topic;
        TXMLTag *item;
        bool shown;
        const char *caption;
    } cases[] = {
        {"a page", home, nullptr, false, nullptr},
        {"an album", photos, nullptr, true, "index page of your album"},
        {"a catalogue", shop, nullptr, true, "main pages of your catalog"},
        {"a product", shop, shop->Item_GetEnabledItems().value(0), false, nullptr},
        {"a photo", photos, photos->Item_GetEnabledItems().value(0), false, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TQxDialogMetaProps d(nullptr, c.topic, c.item);
        // The dialog is never shown, so isVisible would be false in every row. isHidden tells
        // whether the box itself was hidden.
        EXPECT_EQ(!d.chkUseParentCustomHead->isHidden(), c.shown);
        if (c.caption) {
            EXPECT_TRUE(d.chkUseParentCustomHead->text().contains(QLatin1String(c.caption)));
        }
    }
}

TEST_F(DialogMetaPropsTest, ReadingTime_ZeroOpensDisabled)
{
    {
        // The block ends this dialog before the value changes. A dialog reads the topic when it is
        // built, so the new value needs a new one.
        TQxDialogMetaProps d(nullptr, home, nullptr);
        EXPECT_EQ(home->ReadingMinutes(), u"0"_s);
        EXPECT_FALSE(d.chkReadingTime->isChecked());
        // A stored "0" stands for no reading time: the box is unticked and the group with the
        // minutes is disabled.
        EXPECT_FALSE(d.gbxReadingTime->isEnabled());
    }
    // Any other number ticks the box, enables the group and fills the field, here with 7.
    home->SetReadingMinutes(u"7"_s);
    TQxDialogMetaProps d(nullptr, home, nullptr);
    EXPECT_TRUE(d.chkReadingTime->isChecked());
    EXPECT_TRUE(d.gbxReadingTime->isEnabled());
    EXPECT_EQ(d.edtReadingMin->value(), 7);
}

TEST_F(DialogMetaPropsTest, DisplayUnticked_StoresAnEmptyFormat)
{
    home->SetUseDate(true);
    home->SetDate(u"2026-03-09"_s);
    home->SetDateFormat(u"D"_s);
    const TQxDialogMetaPropsResult result = open(home, nullptr, mtDateAuthor, [&](auto &d) {
        EXPECT_TRUE(d.chkShowDate->isChecked());
        ASSERT_TRUE(d.lbxDateFormat->currentItem());
        // The item itself holds the bare format, "D"; the date a user sees is made by the delegate
        // while drawing.
        EXPECT_EQ(d.lbxDateFormat->currentItem()->text(), u"D"_s);
        EXPECT_EQ(d.dtpDate->date(), QDate(2026, 3, 9));
        // Each row shows the date as its format writes it.
        const auto *rows = dynamic_cast<QStyledItemDelegate *>(d.lbxDateFormat->itemDelegate());
        ASSERT_TRUE(rows);
        // The rows are compared with the site's own formatting, so the list shows the date just as
        // the site will write it.
        for (const QString &format : MetaDateFormats())
            EXPECT_EQ(rows->displayText(format, QLocale()),
                      site->FormatLocDate(u"2026-03-09"_s, format, QString()));
        // A single "&" in a tab text marks a shortcut key, so the ampersand to be seen is written
        // twice.
        EXPECT_EQ(d.pgcMeta->tabText(d.pgcMeta->indexOf(d.tabAuthor)), u"Date && Author"_s);

        d.chkShowDate->click();
        // Unticking has to clear the selection too, because an empty format is how a date that is
        // not displayed is stored.
        EXPECT_EQ(d.lbxDateFormat->selectedItems().size(), 0);
        EXPECT_FALSE(d.lbxDateFormat->isEnabled());
        d.btnOK->click();
    });
    ASSERT_TRUE(result.IsOK());
    EXPECT_EQ(home->DateFormat(), QString());
    // Only the display is switched off: the date itself is kept.
    EXPECT_EQ(home->Date(), u"2026-03-09"_s);
    EXPECT_TRUE(result.FReloadPageNeeded) << "the date left the banner";

    // Ticked again, "Display" takes the format "M".
    ASSERT_TRUE(open(home, nullptr, mtDateAuthor, [&](auto &d) {
                    EXPECT_FALSE(d.chkShowDate->isChecked());
                    // The earlier "D" is gone, as an empty format replaced it, so ticking the box
                    // needs a format of its own and takes "M".
                    d.chkShowDate->click();
                    EXPECT_TRUE(d.lbxDateFormat->isEnabled());
                    d.btnOK->click();
                }).IsOK());
    EXPECT_EQ(home->DateFormat(), u"M"_s);
}

TEST_F(DialogMetaPropsTest, DeletedAuthor_LeavesTheListOnlyAtOK)
{
    site->AddAuthor(u"Ann"_s, QString(), u"rounded"_s);
    site->AddAuthor(u"Bob"_s, u"ph1.png"_s, u"square"_s);
    // Adding the two authors is a change as well. Clearing the mark here lets the later checks see
    // only what the dialog does.
    site->SetModified(false);
    // The same steps run twice, ended once by Cancel and once by OK. The count of 2 at the start
    // of the second run also shows that Cancel lost nobody.
    const auto deleteBob = [&](TQxDialogMetaProps &d, bool ok) {
        EXPECT_EQ(d.cbxAuthorName->count(), 2);
        d.chkUseAuthor->click();
        // Typing a name the site knows brings up that author's picture and style: Bob's ph1.png
        // and the square frame.
        QTest::keyClicks(d.cbxAuthorName->lineEdit(), u"Bob"_s);
        EXPECT_EQ(d.cbxAuthorName->currentText(), u"Bob"_s);
        EXPECT_TRUE(d.btnDeleteAuthor->isEnabled());
        EXPECT_EQ(d.cbxAuthorImgStyle->currentData().toString(), u"Square=square"_s);
        EXPECT_FALSE(d.btnDeleteAuthorPicture->isHidden());
        EXPECT_EQ(d.FImgAuthorPath, u"ph1.png"_s);
        d.btnDeleteAuthor->click();
        // Deleting empties the name, disables the delete button and hides the picture button, so
        // nothing of Bob is left to be stored.
        EXPECT_EQ(d.cbxAuthorName->currentText(), QString());
        EXPECT_EQ(d.cbxAuthorName->findText(u"Bob"_s), -1);
        EXPECT_FALSE(d.btnDeleteAuthor->isEnabled());
        EXPECT_TRUE(d.btnDeleteAuthorPicture->isHidden());
        // The dialog only notes that its list has changed; the site's own list is written at OK.
        EXPECT_TRUE(d.FAuthorListModified);
        EXPECT_TRUE(site->AuthorExists(u"Bob"_s)) << "the site's list waits for OK";
        (ok ? d.btnOK : d.btnCancel)->click();
    };
    EXPECT_FALSE(open(home, nullptr, mtDateAuthor | mtKeywords, [&](auto &d) {
                     deleteBob(d, false);
                 }).IsOK());
    EXPECT_TRUE(site->AuthorExists(u"Bob"_s)) << "back after Cancel";
    // A cancelled dialog must not even mark the site as changed, or the user would be asked to
    // save for nothing.
    EXPECT_FALSE(site->Modified());

    EXPECT_TRUE(open(home, nullptr, mtDateAuthor | mtKeywords, [&](auto &d) {
                    deleteBob(d, true);
                }).IsOK());
    EXPECT_FALSE(site->AuthorExists(u"Bob"_s));
    EXPECT_TRUE(site->AuthorExists(u"Ann"_s));
    EXPECT_TRUE(site->Modified());
}

TEST_F(DialogMetaPropsTest, ChangedBanner_AsksForTheReload)
{
    const TQxDialogMetaPropsResult named =
        open(home, nullptr, mtDateAuthor | mtKeywords, [](auto &d) {
            EXPECT_FALSE(d.chkUseAuthor->isChecked());
            EXPECT_FALSE(d.gbxAuthor->isEnabled());
            d.chkUseAuthor->click();
            // The name contains markup on purpose and has to be stored character for character.
            QTest::keyClicks(d.cbxAuthorName->lineEdit(), u"Zoe <b>Lee</b>"_s);
            // There is nothing to delete yet: the site does not know this name until OK adds it.
            EXPECT_FALSE(d.btnDeleteAuthor->isEnabled());
            d.btnOK->click();
        });
    EXPECT_TRUE(named.IsOK());
    EXPECT_TRUE(named.FReloadPageNeeded);
    EXPECT_EQ(home->AuthorName(), u"Zoe <b>Lee</b>"_s);
    EXPECT_TRUE(home->UseAuthor());
    EXPECT_TRUE(site->AuthorExists(u"Zoe <b>Lee</b>"_s)) << "OK adds the author to the site";

    const TQxDialogMetaPropsResult keywords =
        open(home, nullptr, mtDateAuthor | mtKeywords, [](auto &d) {
            // In the second opening the name is a known author, so now it can be deleted.
            EXPECT_TRUE(d.btnDeleteAuthor->isEnabled());
            // Only the keywords change here while the author stays as stored, so the banner is the
            // same and no reload is asked for.
            d.chkUseKeywords->click();
            QTest::keyClicks(d.mmoKeywords, u"sea"_s);
            d.btnOK->click();
        });
    EXPECT_TRUE(keywords.IsOK());
    EXPECT_FALSE(keywords.FReloadPageNeeded) << "keywords are not in the banner";
    EXPECT_TRUE(home->UseKeywords());
    EXPECT_EQ(home->Keywords(), u"sea"_s);
}

TEST_F(DialogMetaPropsTest, HiddenTabs_LeaveTheirValues)
{
    // Three values on tabs that stay hidden. Each gets a different one in the dialog below, so
    // writing back any hidden tab would show.
    home->SetOGTitle(u"Kept title"_s);
    home->SetCustomHEAD(u"<meta name=\"kept\">"_s);
    home->SetReadingMinutes(u"4"_s);
    ASSERT_TRUE(open(home, nullptr, mtKeywords, [](auto &d) {
                    EXPECT_FALSE(d.pgcMeta->isTabVisible(d.pgcMeta->indexOf(d.tabOG)));
                    EXPECT_EQ(d.pgcMeta->currentWidget(), d.tabKeywords);
                    // The hidden controls are changed directly, as no user could do it. OK must
                    // pass over them all and store only the keywords.
                    d.edtOGTitle->setText(u"Changed"_s);
                    d.chkUseOG->setChecked(false);
                    d.FSynEdit->setPlainText(u"<meta name=\"changed\">"_s);
                    d.chkReadingTime->setChecked(false);
                    d.chkUseAuthor->setChecked(true);
                    d.cbxAuthorName->setCurrentText(u"Nobody"_s);
                    d.chkUseKeywords->click();
                    QTest::keyClicks(d.mmoKeywords, u"one"_s);
                    QTest::keyClick(d.mmoKeywords, Qt::Key_Return);
                    QTest::keyClicks(d.mmoKeywords, u"two"_s);
                    d.btnOK->click();
                }).IsOK());
    EXPECT_EQ(home->OGTitle(), u"Kept title"_s);
    // Still on, although the box for it was unticked on its hidden tab.
    EXPECT_TRUE(home->UseOGMeta());
    EXPECT_EQ(home->CustomHEAD(), u"<meta name=\"kept\">"_s);
    EXPECT_EQ(home->ReadingMinutes(), u"4"_s);
    EXPECT_EQ(home->AuthorName(), QString());
    // The author's name was typed on a hidden tab as well, so it must not reach the site's list
    // either.
    EXPECT_FALSE(site->AuthorExists(u"Nobody"_s));
    // Two lines in the field are joined with "\r\n" when stored, as the head code is.
    EXPECT_EQ(home->Keywords(), u"one\r\ntwo"_s);
}

TEST_F(DialogMetaPropsTest, Item_ReadsAndWritesItsOwnValues)
{
    TQxTopic *photos = site->GetTopicFromUID(u"photos"_s);
    TXMLTag *photo = photos->Item_GetEnabledItems().value(0);
    ASSERT_TRUE(photo);
    // Has tags, an entity and a space at the end. The field must show "Sea & sky": tags dropped,
    // the entity turned into its character and the end trimmed.
    photos->Item_SetMeta(photo, u"itemmeta.og.title"_s, u"<b>Sea</b> &amp; sky "_s);
    photos->SetOGTitle(u"Album title"_s);
    // The window title names the item and, in brackets, the topic it belongs to.
    const QString label =
        photos->Item_GetDefaultTitle(photo) + u" ("_s + photos->TopicName() + u')';
    ASSERT_TRUE(open(photos, photo, mtOpenGraph | mtHead | mtKeywords, [&](auto &d) {
                    EXPECT_TRUE(d.windowTitle().contains(u"( "_s + label + u" )"_s))
                        << d.windowTitle().toStdString();
                    EXPECT_EQ(d.edtOGTitle->text(), u"Sea & sky"_s) << "as plain text";
                    EXPECT_EQ(d.cbxOGimg->currentIndex(), ogFirstImg) << "an item's default";
                    d.edtOGTitle->setText(u"Wave"_s);
                    // The page wrapper is taken off an item's head code just as it is for a topic.
                    d.FSynEdit->setPlainText(u"<html><meta name=\"item\"></html>"_s);
                    d.btnOK->click();
                }).IsOK());
    EXPECT_EQ(photos->Item_GetMeta(photo, u"itemmeta.og.title"_s, QString()), u"Wave"_s);
    // The picture choice was not touched: OK stores the item's default by name.
    EXPECT_EQ(photos->Item_GetOGImg(photo), u"firstimg"_s);
    EXPECT_EQ(photos->OGTitle(), u"Album title"_s) << "the topic's own stays";
    EXPECT_TRUE(photos->Item_GetCustomHEAD(photo).startsWith(u"<meta name=\"item\">"_s));
    // The code went to the photo alone; the album's own head code stays empty.
    EXPECT_EQ(photos->CustomHEAD(), QString());
}

TEST_F(DialogMetaPropsTest, HostileTopicName_IsShownAsText)
{
    // A tag with a script handler as the name of a topic: wherever it is drawn as rich text it
    // would be taken for an image.
    const QString hostile = u"<img src=x onerror=\"alert(1)\">"_s;
    home->SetTopicName(hostile);
    TQxDialogMetaProps d(nullptr, home, nullptr);
    EXPECT_TRUE(d.windowTitle().contains(hostile));
    // Goes through the labels at every depth, because a QLabel may treat its text as markup. The
    // window title is plain text, so the name may stand there unchanged.
    for (QLabel *label : d.findChildren<QLabel *>())
        EXPECT_FALSE(label->text().contains(u"onerror"_s)) << label->objectName().toStdString();
}

TEST_F(DialogMetaPropsTest, Help_OpensTheAddressOfTheTabsShown)
{
    QStringList opened;
    TQxDialogMetaProps d(nullptr, home, nullptr);
    // Records the address in place of opening a browser.
    d.FOpenUrl = [&](const QString &address) { opened << address; };
    d.btnHelp->click();
    // With the author tab gone the help button must lead to another page, so the address is worked
    // out at each click from the tabs then shown.
    d.SetTabShown(d.tabAuthor, false);
    d.btnHelp->click();
    ASSERT_EQ(opened.size(), 2);
    EXPECT_TRUE(opened[0].contains(u"author-date"_s)) << opened[0].toStdString();
    EXPECT_TRUE(opened[1].contains(u"metatag"_s)) << opened[1].toStdString();
}

} // namespace fqxDialogMetaProps_test
