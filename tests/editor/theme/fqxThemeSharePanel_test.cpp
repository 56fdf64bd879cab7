/*
 * Exercises the share box page of the theme editor, from its network boxes and button sets to the
 * custom links, and checks the site's settings, the theme's files and the scripts sent to a
 * recording preview. The fixture clears the share pictures from the theme's folders and points the
 * theme to a folder of its own, where makeSet builds button sets as needed. Tests then fill the
 * full page with showPage, the quick panels with reloadQuick, or both, before they act. The custom
 * links need both, as their list is loaded with the quick panels. Whether an edit rebuilds the box
 * is read from the recorded scripts.
 */
#include "editor/theme/fqxThemeSharePanel.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKXML.h"
#include "editor/theme/fqxThemeStylePages.h"
#include "editor/theme/fqxThemeTree.h"
#include "editor/topics/fqxMainFrameTopics.h"
#include "media/uqxMediaLib.h"
#include "model/uqxElementRows.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "theme/uqxTheme.h"

#include "support/MessageAnswers.h"
#include "support/ThemeEditorFixture.h"
#include "support/ThemeFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QScopedValueRollback>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QToolButton>

namespace fqxThemeSharePanel_test {

using namespace Qt::StringLiterals;

// The "Social Buttons" page of the build site's default theme, with a recording design page
// and button sets of the test's own making.
class ThemeSharePanelTest : public ThemeEditorTest
{
protected:
    // The base set-up comes first, as frame and theme are used here. Reloads are replaced by a
    // counter and scripts go to the recorder, so no design page is needed.
    void SetUp() override
    {
        ThemeEditorTest::SetUp();
        panel = frame->FSharePanel;
        ASSERT_NE(panel, nullptr);
        panel->FHost.ReloadPage = [this] { ++reloads; };
        theme().BindView(&preview);
        widgets = filePath(u"widgets"_s);
        ASSERT_TRUE(QDir().mkpath(widgets));
        // The folder is stored with its closing slash.
        theme().FThemesWgDir = widgets + u'/';
        // The default theme's own button pictures would hide the refusals.
        for (const QString &folder : {theme().FThemeDirData, theme().FThemeWkDir}) {
            const QDir dir(folder);
            for (const QString &name : dir.entryList({u"qx-share-*"_s}, QDir::Files))
                QFile::remove(dir.filePath(name));
        }
    }
    // The preview belongs to this fixture, so the theme is detached from it before the base
    // tear-down starts.
    void TearDown() override
    {
        theme().BindView(nullptr);
        ThemeEditorTest::TearDown();
    }

    // A button set: its widget files and a square red picture for each network given.
    void makeSet(const QString &name, const QStringList &networks, int size = 64)
    {
        // A set is found by its folder name, "sharebtn-" and the set's name; the lists show just
        // the latter, such as "red".
        const QString folder = widgets + u"/sharebtn-"_s + name + u'/';
        ASSERT_TRUE(QDir().mkpath(folder));
        const auto write = [&](const QString &file, const QByteArray &text) {
            QFile out(folder + file);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(text);
        };
        write(u"config.ini"_s, "[General]\nrootSelector=#sharebox\n");
        // A set's own options name a size of their own.
        write(u"html.ini"_s, "[sharebox]\nbuttons-size=2\n");
        write(u"css.ini"_s, "[#sharebox]\nmargin=6px 0\n");
        // The default of 64 pixels equals the largest import size tested, so Small and Medium have
        // to scale the picture down.
        QImage picture(size, size, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        for (const QString &network : networks)
            ASSERT_TRUE(picture.save(folder + u"qx-share-"_s + network + u".png"_s));
    }
    // Selects the share box afresh, so that its page is filled again.
    void showPage()
    {
        ASSERT_NO_FATAL_FAILURE(select(u"site"_s));
        ASSERT_NO_FATAL_FAILURE(select(u"sharebox"_s));
    }
    // The quick page loads its panels, the share box's custom list with them; then the full
    // page shows again.
    void reloadQuick()
    {
        frame->SetThemeEditMode(true, true);
        frame->SetThemeEditMode(false, false);
    }
    // Counts the recorded scripts that mention the share box, each adding 0 or 1. Tests clear the
    // scripts before the step they measure, since filling the page may have sent some.
    int boxRebuilds() const
    {
        int count = 0;
        for (const QString &script : preview.scripts)
            count += script.contains(u"#sharebox"_s);
        return count;
    }
    // Looks the tag up afresh on each call, so the result follows changes in the site's data. It
    // can be null as long as no custom link was added.
    TXMLTag *links() { return site().FXMLData->FindTag(u"site.themedata.sharebox.customlinks"_s); }
    // The set list's drawing of an entry into a picture of the entry's size.
    QImage drawSet(int row)
    {
        QStyleOptionViewItem option;
        // The row is 36 pixels high on a white ground, so a pixel of another colour was put there
        // by the drawing.
        option.rect = QRect(0, 0, 300, 36);
        option.palette = p().cbxSLSet->palette();
        option.fontMetrics = p().cbxSLSet->fontMetrics();
        QImage image(300, 36, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        panel->cbxSLSetDrawItem(&painter, option, p().cbxSLSet->model()->index(row, 0));
        return image;
    }

    TQxThemeSharePanel *panel = nullptr;
    RecordingPreview preview;
    QString widgets;
    int reloads = 0;
};

TEST_F(ThemeSharePanelTest, TickingANetworkWithoutItsPictureIsRefusedAndShowsTheShareBox)
{
    ASSERT_NO_FATAL_FAILURE(showPage());
    // The flag is off and the network's picture is missing, so the click below is an attempt to
    // tick it. Going through another element afterwards shows that the refusal selects the share
    // box itself.
    QxSettings::Set(site(), TQxSite::kRowShareLinkedInEnabled, false);
    // From another element, the refusal takes the user to the share box.
    ASSERT_NO_FATAL_FAILURE(select(u"site"_s));
    QStringList texts;
    AnswerMessageBox(QMessageBox::Ok, &texts);
    p().chkSLLinkedIn->click();
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts[0].contains(u"does not exist yet in your theme"_s)) << texts[0].toStdString();
    EXPECT_TRUE(texts[0].contains(u"\"Select a button set\" before to activate \"LinkedIn\""_s))
        << texts[0].toStdString();
    EXPECT_EQ(frame->FThemeTree->SelectedElement(), TQxTheme::GetElementIdx(u"sharebox"_s));
    // The refusal must undo the tick as well as leave the setting alone, or the page would show a
    // network that is not stored as active.
    EXPECT_FALSE(p().chkSLLinkedIn->isChecked());
    EXPECT_FALSE(QxSettings::Get(site(), TQxSite::kRowShareLinkedInEnabled));

    // With the picture in the working copy the network is taken.
    QImage picture(8, 8, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    // The picture is placed straight into the working copy, with no set imported. Its presence
    // there is enough for the same click to be accepted.
    ASSERT_TRUE(picture.save(QDir(theme().FThemeWkDir).filePath(u"qx-share-linkedin.png"_s)));
    p().chkSLLinkedIn->click();
    EXPECT_TRUE(p().chkSLLinkedIn->isChecked());
    EXPECT_TRUE(QxSettings::Get(site(), TQxSite::kRowShareLinkedInEnabled));
}

TEST_F(ThemeSharePanelTest, ASetIsImportedAtItsSizeAfterTheFormerSetsDrawingsGo)
{
    ASSERT_NO_FATAL_FAILURE(makeSet(u"red"_s, {u"facebook"_s, u"twitter"_s}));
    ASSERT_NO_FATAL_FAILURE(showPage());
    const QString work = theme().FThemeWkDir;
    const QString output = theme().GetDirOutput();
    ASSERT_FALSE(output.isEmpty());
    ASSERT_TRUE(QDir().mkpath(output));
    // Leaves an SVG with the same base name as the PNG that the import writes. It goes into both
    // the working copy and the output folder, because each must be cleaned.
    const auto leave = [](const QString &folder) {
        QFile stale(QDir(folder).filePath(u"qx-share-facebook.svg"_s));
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.write("<svg xmlns=\"http://www.w3.org/2000/svg\"/>");
    };
    // The drawings are placed once, before the loop. The first import has to remove them, and the
    // later ones must not bring them back.
    ASSERT_NO_FATAL_FAILURE(leave(work));
    ASSERT_NO_FATAL_FAILURE(leave(output));

    struct Case
    {
        const char *size;
        int stored;
        int pixels;
    };
    // Each case gives the size name, the number stored for it and the resulting width: Small is 1
    // and 16 pixels, Medium 2 and 24, Large 3 and 64. Medium comes last because the refilled page
    // is compared with the last choice.
    for (const Case &c : {Case{"Small", 1, 16}, Case{"Large", 3, 64}, Case{"Medium", 2, 24}}) {
        SCOPED_TRACE(c.size);
        // The size is chosen before the set, so that it is already in place when the set is
        // imported.
        choose(p().cbxSLSetSize, QString::fromLatin1(c.size));
        choose(p().cbxSLSet, u"red"_s);
        EXPECT_EQ(theme().FHtmlIni->ReadString(u"Sharebox"_s, u"buttons"_s, {}), u"red"_s);
        // The set's own html.ini asks for size 2. Storing 1 for Small and 3 for Large shows that
        // the user's size wins over the set's.
        EXPECT_EQ(theme().FHtmlIni->ReadInteger(u"Sharebox"_s, u"buttons-size"_s, 0), c.stored);
        // The picture is read back from disk, so its width is that of the imported file: the set's
        // 64 pixels become 16 for Small.
        const QImage imported(QDir(work).filePath(u"qx-share-facebook.png"_s));
        EXPECT_EQ(imported.width(), c.pixels);
        EXPECT_TRUE(QFileInfo::exists(QDir(output).filePath(u"qx-share-twitter.png"_s)));
        EXPECT_FALSE(QFileInfo::exists(QDir(work).filePath(u"qx-share-facebook.svg"_s)));
        EXPECT_FALSE(QFileInfo::exists(QDir(output).filePath(u"qx-share-facebook.svg"_s)));
    }
    // What the page shows again is what was chosen.
    ASSERT_NO_FATAL_FAILURE(showPage());
    EXPECT_EQ(p().cbxSLSetSize->currentText(), u"Medium"_s);
    EXPECT_EQ(p().cbxSLSet->currentText(), u"red"_s);
}

TEST_F(ThemeSharePanelTest, TheSetListDrawsTheTickedNetworksPicturesElseTheSetsName)
{
    ASSERT_NO_FATAL_FAILURE(makeSet(u"fb"_s, {u"facebook"_s}));
    ASSERT_NO_FATAL_FAILURE(showPage());
    ASSERT_EQ(p().cbxSLSet->itemText(0), u"fb"_s);
    // Unlike click(), setChecked emits no clicked signal. The box is ticked although the theme
    // itself has no Facebook picture, a case in which the click of an earlier test is refused.
    p().chkSLFacebook->setChecked(true);
    EXPECT_EQ(panel->SetPictures(u"fb"_s).size(), 1);
    // The point lies halfway down the 36-pixel row and near its left end, inside the first picture
    // drawn.
    EXPECT_EQ(drawSet(0).pixelColor(17, 18), QColor(Qt::red));

    // Only the networks ticked are drawn: without Facebook the set shows its name.
    p().chkSLFacebook->setChecked(false);
    EXPECT_TRUE(panel->SetPictures(u"fb"_s).isEmpty());
    const QImage named = drawSet(0);
    // The whole row is searched, as the place of the letters depends on the font. Pure red would
    // mean that a picture was drawn, while a pixel darker than half lightness on the white ground
    // is taken for text.
    bool red = false, text = false;
    for (int x = 0; x < named.width(); ++x)
        for (int y = 0; y < named.height(); ++y) {
            const QColor c = named.pixelColor(x, y);
            red = red || c == QColor(Qt::red);
            text = text || c.lightness() < 128;
        }
    EXPECT_FALSE(red);
    EXPECT_TRUE(text);
}

TEST_F(ThemeSharePanelTest, TypingAnAccountStoresItWithoutRebuildingTheBox)
{
    ASSERT_NO_FATAL_FAILURE(showPage());
    preview.scripts.clear();
    type(p().edtSLTwitter, u"@zanvo"_s);
    EXPECT_EQ(QxSettings::Get(site(), TQxSite::kRowShareTwitterAccount), u"@zanvo"_s);
    EXPECT_TRUE(site().Modified());
    // Typing stores the account on its own. No script that mentions the box may follow, or it
    // would be rebuilt at each keystroke.
    EXPECT_EQ(boxRebuilds(), 0);
    // A tick rebuilds it, with the chosen animation.
    choose(p().cbxSLAnim, u"zoom"_s);
    p().chkSLTwitter->click();
    EXPECT_GT(boxRebuilds(), 0);
    EXPECT_EQ(theme().GetShareLinksAnim(), u"zoom"_s);
    // The setting is compared with the box and not with a fixed value, because the test does not
    // set whether Twitter starts ticked.
    EXPECT_EQ(QxSettings::Get(site(), TQxSite::kRowShareTwitterEnabled),
              p().chkSLTwitter->isChecked());
}

TEST_F(ThemeSharePanelTest, AQuickFacebookClickKeepsTheAnimationAndTheOtherNetworks)
{
    // Gives the theme an animation that the quick page must not lose. The flags that follow are
    // stored directly, with YouTube on and e-mail off, so that both kinds of change would be
    // noticed.
    theme().SetSharedLinks(true, true, true, false, false, false, false, false, false, u"tilt-l"_s);
    QxSettings::Set(site(), TQxSite::kRowShareYoutubeEnabled, true);
    QxSettings::Set(site(), TQxSite::kRowShareEmailEnabled, false);
    QxSettings::Set(site(), TQxSite::kRowShareFacebookEnabled, true);
    // The share box is not selected in this test, so its full page is not filled for it. A quick
    // click that took the other networks or the animation from there could overwrite them.
    reloadQuick();
    ASSERT_TRUE(panel->chkSLFacebookQ->isChecked());
    preview.scripts.clear();
    // Facebook was on, so this click turns it off. Nothing but that flag may change, yet the box
    // has to be rebuilt.
    panel->chkSLFacebookQ->click();
    EXPECT_FALSE(QxSettings::Get(site(), TQxSite::kRowShareFacebookEnabled));
    EXPECT_EQ(theme().GetShareLinksAnim(), u"tilt-l"_s);
    EXPECT_TRUE(QxSettings::Get(site(), TQxSite::kRowShareYoutubeEnabled));
    EXPECT_FALSE(QxSettings::Get(site(), TQxSite::kRowShareEmailEnabled));
    EXPECT_GT(boxRebuilds(), 0);
    // The account is stored as typed, without a rebuild.
    preview.scripts.clear();
    type(panel->edtSLFacebookQ, u"zanvo.page"_s);
    EXPECT_EQ(QxSettings::Get(site(), TQxSite::kRowShareFacebookAccount), u"zanvo.page"_s);
    EXPECT_EQ(boxRebuilds(), 0);
}

TEST_F(ThemeSharePanelTest, CustomLinksAreAddedMovedAndDeleted)
{
    ASSERT_NO_FATAL_FAILURE(showPage());
    reloadQuick();
    QListWidget *list = p().lbxSLCustList;
    ASSERT_EQ(list->count(), 0);
    // With an empty list there is no link to edit, move or delete, so the properties and the
    // buttons for these stay hidden.
    EXPECT_TRUE(p().gbxSLCustProps->isHidden());
    EXPECT_TRUE(p().imgSLCustMoveUp->isHidden());

    // Adding creates the tag, stores a numbered name in it and selects the new row, so that its
    // properties show at once.
    p().imgSLCustAdd->click();
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), u"Custom 1"_s);
    ASSERT_NE(links(), nullptr);
    ASSERT_EQ(links()->Count(), 1);
    EXPECT_EQ(QxSettings::Get(links()->Children[0], QxElementRows::kRowWidget_ShareLinkName),
              u"Custom 1"_s);
    EXPECT_FALSE(p().gbxSLCustProps->isHidden());
    EXPECT_EQ(p().edtSLCustName->text(), u"Custom 1"_s);

    p().imgSLCustAdd->click();
    // The link just added is the selected one, so the typed name goes to row 1 and "Custom 1" in
    // row 0 is left alone.
    type(p().edtSLCustName, u"Shop"_s);
    EXPECT_EQ(list->item(1)->text(), u"Shop"_s);
    // Moving has to keep three things in step: the list's rows, the order of the tags and the
    // selection, which follows the link to row 0. If they drifted apart, the next edit would reach
    // the wrong link.
    p().imgSLCustMoveUp->click();
    EXPECT_EQ(list->item(0)->text(), u"Shop"_s);
    EXPECT_EQ(QxSettings::Get(links()->Children[0], QxElementRows::kRowWidget_ShareLinkName),
              u"Shop"_s);
    EXPECT_EQ(list->currentRow(), 0);

    // Deleting the first selects the row now first; deleting the last hides the properties.
    p().imgSLCustDel->click();
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_EQ(p().edtSLCustName->text(), u"Custom 1"_s);
    p().imgSLCustDel->click();
    EXPECT_EQ(list->count(), 0);
    // The tag for the links stays when its last child goes, so it is read here without a null
    // check.
    EXPECT_EQ(links()->Count(), 0);
    EXPECT_TRUE(p().gbxSLCustProps->isHidden());
    EXPECT_TRUE(p().imgSLCustDel->isHidden());
}

TEST_F(ThemeSharePanelTest, ALinksAddressIsStoredOnlyAsAWebOrMailAddress)
{
    ASSERT_NO_FATAL_FAILURE(showPage());
    reloadQuick();
    p().imgSLCustAdd->click();
    // The same tag is kept for the whole test, which works because no link is added or removed
    // after this.
    TXMLTag *link = links()->Children[0];
    type(p().edtSLCustURL, u"https://example.org/me"_s);
    EXPECT_EQ(QxSettings::Get(link, QxElementRows::kRowWidget_ShareLinkUrl),
              u"https://example.org/me"_s);

    QStringList texts;
    AnswerMessageBox(QMessageBox::Ok, &texts);
    // Typed over the stored address: nothing of it is stored, keystroke by keystroke.
    p().edtSLCustURL->selectAll();
    // Each keystroke leaves a partial text such as "j" or "ja", and none of these may replace the
    // stored address.
    QTest::keyClicks(p().edtSLCustURL, u"javascript:alert(1)"_s);
    QTest::keyClick(p().edtSLCustURL, Qt::Key_Return);
    EXPECT_EQ(QxSettings::Get(link, QxElementRows::kRowWidget_ShareLinkUrl),
              u"https://example.org/me"_s);
    // Nineteen characters and Return give a single message, so the complaint waits until the entry
    // is finished. The field then goes back to the stored address.
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts[0].contains(u"mailto:"_s));
    EXPECT_EQ(p().edtSLCustURL->text(), u"https://example.org/me"_s);

    type(p().edtSLCustURL, u"mailto:me@example.org"_s);
    EXPECT_EQ(QxSettings::Get(link, QxElementRows::kRowWidget_ShareLinkUrl),
              u"mailto:me@example.org"_s);
}

TEST_F(ThemeSharePanelTest, ALinksPictureEntersTheMediaLibraryOnlyWhenItDecodes)
{
    ASSERT_NO_FATAL_FAILURE(showPage());
    reloadQuick();
    p().imgSLCustAdd->click();
    TXMLTag *link = links()->Children[0];
    QString chosen;
    panel->FHost.ChoosePicture = [&chosen] { return chosen; };
    // Writes a file and returns its path. EXPECT_TRUE is used because ASSERT_TRUE returns without
    // a value and would not compile in a function that returns one.
    const auto write = [this](const QString &name, const QByteArray &bytes) {
        QFile file(filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return filePath(name);
    };
    // One file is plain text named as a PNG, the other is HTML named as an SVG. Neither suffix is
    // enough to get a file accepted.
    for (const QString &bad : {write(u"fake.png"_s, "no picture here"),
                               write(u"fake.svg"_s, "<html><script>alert(1)</script></html>")}) {
        SCOPED_TRACE(bad.toStdString());
        chosen = bad;
        // A new list for each file keeps the expected count at one message.
        QStringList texts;
        AnswerMessageBox(QMessageBox::Ok, &texts);
        p().imgSLCustomPic->click();
        ASSERT_EQ(texts.size(), 1);
        EXPECT_EQ(texts[0], u"Your picture file is not recognized"_s);
        EXPECT_TRUE(QxSettings::Get(link, QxElementRows::kRowWidget_ShareLinkImage).isEmpty());
    }

    QImage picture(40, 40, QImage::Format_ARGB32);
    picture.fill(Qt::green);
    chosen = filePath(u"button.png"_s);
    ASSERT_TRUE(picture.save(chosen));
    p().imgSLCustomPic->click();
    // The link stores an id of the media library and not the path of the chosen file. The id must
    // be known to the library, and the button shows the picture as its icon.
    const QString uid = QxSettings::Get(link, QxElementRows::kRowWidget_ShareLinkImage);
    ASSERT_FALSE(uid.isEmpty());
    EXPECT_TRUE(site().FMediaLib->MediaExists(uid));
    EXPECT_FALSE(p().imgSLCustomPic->icon().isNull());
}

} // namespace fqxThemeSharePanel_test
