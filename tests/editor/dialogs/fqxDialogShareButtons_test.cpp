// Tests of the share buttons dialog on the build site, through its controls and its hook, and
// from the topic settings of the topics step.

#include "editor/dialogs/fqxDialogShareButtons.h"

#include "SharedUni/sNKXML.h"
#include "SharedUni/widgets/sNKModal.h"
#include "editor/dialogs/uqxEditorDialogs.h"
#include "editor/dialogs/uqxShareButtons.h"
#include "editor/topics/fqxMainFrameTopics.h"
#include "editor/uqxEditorHooks.h"
#include "locale/uqxTranslate.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include "support/EditorDialogFixture.h"
#include "support/TopicsStepFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTest>

#include <functional>

namespace fqxDialogShareButtons_test {

using namespace Qt::StringLiterals;

// Follows the choices of the share buttons dialog to where they end up. The ticked networks belong
// to the site and are stored under site.generalsharebuttons; the sharing message belongs to the
// topic; placement and alignment come back in the result, and reach the topic's XML when the
// dialog is opened from the topic settings. Tests of what OK and Cancel store open it through its
// hook with a queued answer, while tests of its look and its warning build it directly without
// showing it.
class DialogShareButtonsTest : public EditorDialogSiteTest
{
protected:
    void SetUp() override
    {
        EditorDialogSiteTest::SetUp();
        home = site->GetTopicFromUID(u"home"_s);
        ASSERT_TRUE(home);
    }
    QString stored(const char *key)
    {
        // An absent value reads as missing, which keeps it apart from the 0 of an unticked box.
        return site->FXMLData->ReadString(u"site.generalsharebuttons."_s + QLatin1String(key),
                                          u"missing"_s);
    }
    // Opens the dialog through its hook and lets `act` work on it.
    TQxDialogShareButtonsResult open(const TQxDialogShareButtonsArgs &preset,
                                     const std::function<void(TQxDialogShareButtons &)> &act)
    {
        // act is captured by reference, which holds because the answer runs before
        // OpenDialogShareButtons returns.
        QueueModalAnswer(
            [&](QDialog &dialog) { act(dynamic_cast<TQxDialogShareButtons &>(dialog)); });
        TQxDialogShareButtonsArgs args = preset;
        args.ATopic = home;
        const TQxDialogShareButtonsResult result = OpenDialogShareButtons(args);
        EXPECT_EQ(PendingModalAnswers(), 0);
        return result;
    }
    // Asks isHidden and not isVisible, since a child of a dialog that has not been shown is not
    // visible in either case.
    static bool warned(const TQxDialogShareButtons &d) { return !d.pnlOGWarning->isHidden(); }
    TQxTopic *home = nullptr;
};

TEST_F(DialogShareButtonsTest, ANewSiteShowsLikeAndTwitterAndOKStoresTheBoxes)
{
    ASSERT_FALSE(site->FXMLData->FindTag(u"site.generalsharebuttons"_s));
    {
        TQxDialogShareButtons dialog(nullptr, home);
        EXPECT_TRUE(site->FXMLData->FindTag(u"site.generalsharebuttons"_s))
            << "made with the dialog";
        // In the order of FNetworkBoxes: the first and third boxes, Facebook Like and Twitter,
        // start ticked.
        const bool expected[] = {true, false, true, false, false, false};
        for (int i = 0; i < kShareNetworkCount; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(dialog.FNetworkBoxes[i]->isChecked(), expected[i]);
            EXPECT_FALSE(dialog.FNetworkPictures[i]->pixmap().isNull());
        }
        EXPECT_TRUE(dialog.chkSkype->isHidden());
        EXPECT_TRUE(dialog.imgSkype->isHidden());
        EXPECT_EQ(dialog.btnOG->text(), _("Open Graph") + u" ..."_s);
    }
    EXPECT_EQ(stored("facebook"), u"missing"_s) << "nothing stored before OK";

    // Cancel stores nothing; OK stores every box.
    open({}, [](TQxDialogShareButtons &d) {
        d.chkTW->click();
        d.btnCancel->click();
    });
    EXPECT_EQ(stored("twitter"), u"missing"_s);
    site->SetModified(false);
    const TQxDialogShareButtonsResult result = open({}, [](TQxDialogShareButtons &d) {
        // Each click reverses a box: Facebook and Twitter go from 1 to 0, LinkedIn and Pinterest
        // from 0 to 1. Facebook Share and WhatsApp aren't touched, yet OK stores their 0 as well.
        d.chkFB->click();
        d.chkTW->click();
        d.chkLIN->click();
        d.chkPI->click();
        d.btnOK->click();
    });
    EXPECT_TRUE(result.IsOK());
    EXPECT_TRUE(site->Modified());
    EXPECT_EQ(stored("facebook"), u"0"_s);
    EXPECT_EQ(stored("facebook-share"), u"0"_s);
    EXPECT_EQ(stored("twitter"), u"0"_s);
    EXPECT_EQ(stored("linkedin"), u"1"_s);
    EXPECT_EQ(stored("whatsapp"), u"0"_s);
    EXPECT_EQ(stored("pinterest"), u"1"_s);
    // A dialog built afresh starts from the stored values, no longer from the defaults.
    TQxDialogShareButtons again(nullptr, home);
    EXPECT_FALSE(again.chkFB->isChecked());
    EXPECT_TRUE(again.chkPI->isChecked());
}

// English, or a language without pictures of its own, keeps the English pictures; a language
// with its own replaces each one it has, and every picture stands 10 pixels left of its box.
TEST_F(DialogShareButtonsTest, LocalizedPicturesOnlyWhereTheLanguageHasThem)
{
    const auto reset = qScopeGuard([] { UseUILanguage(QString()); });
    for (const char *language : {"en", "nl", "fr"}) {
        SCOPED_TRACE(language);
        UseUILanguage(QString::fromLatin1(language));
        const bool own = QLatin1String(language) == "fr"_L1;
        TQxDialogShareButtons dialog(nullptr, home);
        // The dialog is not shown, so its layout has to be run by hand before the positions below
        // mean anything.
        dialog.layout()->activate();
        for (int i = 0; i < kShareNetworkCount; ++i) {
            const TQxShareNetwork &network = ShareNetworks()[i];
            SCOPED_TRACE(network.Picture);
            // Asked for French in every round, whatever the language of the program, to find out
            // which networks have a picture of their own; own then decides whether this round
            // should use it.
            const QString localized = ShareButtonLocalizedPicture(network.Picture, u"fr"_s);
            // The wordless WhatsApp and Pinterest pictures have no French ones.
            EXPECT_EQ(localized.isEmpty(), i >= 4);
            const QString file = own && !localized.isEmpty()
                                     ? localized
                                     : ShareButtonDefaultPicture(network.Picture);
            // Both sides are brought to one format, so that the comparison is about pixels and not
            // about how they were loaded.
            const QImage expected = QImage(file).convertToFormat(QImage::Format_ARGB32);
            ASSERT_FALSE(expected.isNull()) << file.toStdString();
            const QLabel *picture = dialog.FNetworkPictures[i];
            EXPECT_EQ(picture->pixmap().toImage().convertToFormat(QImage::Format_ARGB32), expected);
            const QCheckBox *box = dialog.FNetworkBoxes[i];
            EXPECT_EQ(box->x() - (picture->x() + picture->width()), 10);
        }
    }
}

// The message is stored only with "once at the end of this page" on a page; its field is
// enabled exactly while that option is ticked.
TEST_F(DialogShareButtonsTest, TheSharingMessageIsStoredOnlyOnceAtTheEndOfAPage)
{
    home->SetShareButtonTitle(u"Before"_s);
    enum Option { All, One, Custom };
    const struct
    {
        const char *name;
        bool page;
        // The option in force when OK is clicked. The text has been typed by then, so on a page
        // this choice decides whether it is kept.
        Option last;
        bool stored;
    } cases[] = {{"once at the end", true, One, true},
                 {"each paragraph", true, All, false},
                 {"share field", true, Custom, false},
                 {"no page", false, One, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Reset in each round, or the text stored by the first case would be found by the ones
        // that must not store.
        home->SetShareButtonTitle(u"Before"_s);
        TQxDialogShareButtonsArgs preset;
        preset.ShowPageOptions = c.page;
        // The caller's preset for the default mode.
        preset.rbtPOOne = true;
        preset.cbxAlign = 1;
        const TQxDialogShareButtonsResult result = open(preset, [&](TQxDialogShareButtons &d) {
            EXPECT_EQ(d.edtSharingMsg->text(), u"Before"_s);
            EXPECT_EQ(d.rbtPOOne->isHidden(), !c.page);
            EXPECT_EQ(d.nklPO->isHidden(), !c.page);
            EXPECT_EQ(d.pnlPOOne->isHidden(), !c.page);
            if (c.page) {
                // Away and back, so that both states of the field are seen; it ends enabled, as
                // typing below needs.
                d.rbtPOAll->click();
                EXPECT_FALSE(d.edtSharingMsg->isEnabled());
                d.rbtPOOne->click();
                EXPECT_TRUE(d.edtSharingMsg->isEnabled());
            }
            d.edtSharingMsg->clear();
            QTest::keyClicks(d.edtSharingMsg, u"Read this"_s);
            if (c.last == All)
                d.rbtPOAll->click();
            else if (c.last == Custom)
                d.rbtPOCustom->click();
            d.btnOK->click();
        });
        ASSERT_TRUE(result.IsOK());
        EXPECT_EQ(home->FXMLData->ReadString(u"general.share.title"_s),
                  c.stored ? u"Read this"_s : u"Before"_s);
        // For the topic treated as no page, none of the three comes back set, although rbtPOOne
        // was preset.
        EXPECT_EQ(result.rbtPOAll, c.page && c.last == All);
        EXPECT_EQ(result.rbtPOOne, c.page && c.last == One);
        EXPECT_EQ(result.rbtPOCustom, c.page && c.last == Custom);
        EXPECT_EQ(result.cbxAlign, 1);
    }
}

TEST_F(DialogShareButtonsTest, TheWarningShowsWhileAFacebookBoxIsTickedWithoutOpenGraph)
{
    // Set before the dialog is built, which is when the warning is first weighed.
    home->SetUseOGMeta(false);
    TQxDialogShareButtons dialog(nullptr, home);
    ASSERT_TRUE(dialog.chkFB->isChecked());
    EXPECT_TRUE(warned(dialog));
    // The boxes go from both ticked to Share alone, then to none, then to Share again; the warning
    // is gone just while none is ticked.
    dialog.chkFBShare->click();
    EXPECT_TRUE(warned(dialog));
    dialog.chkFB->click();
    EXPECT_TRUE(warned(dialog)) << "Facebook Share alone";
    dialog.chkFBShare->click();
    EXPECT_FALSE(warned(dialog)) << "both unticked";
    dialog.chkFBShare->click();
    EXPECT_TRUE(warned(dialog));

    home->SetUseOGMeta(true);
    // A new dialog, as the one above was built before the topic had the data. Both Facebook boxes
    // are ticked here and still nothing is shown.
    TQxDialogShareButtons withData(nullptr, home);
    withData.chkFBShare->click();
    EXPECT_TRUE(withData.chkFB->isChecked());
    EXPECT_FALSE(warned(withData)) << "the topic has Open Graph data";
}

// The button opens the meta data dialog on the Open Graph tab alone; its OK weighs the warning
// again, its Cancel leaves it.
TEST_F(DialogShareButtonsTest, OpenGraphButtonOpensTheMetaDataDialogOnItsOpenGraphTab)
{
    home->SetUseOGMeta(false);
    QList<TQxDialogMetaPropsArgs> asked;
    int answer = mrCancel;
    // Records the arguments and returns whatever answer holds at the time of the click. It has to
    // be set before the dialog is built, since without a hook the button is disabled.
    EditorHooks().DialogMetaProps = [&](const TQxDialogMetaPropsArgs &args) {
        asked << args;
        // What the meta data dialog stores when the user ticks its Open Graph box.
        args.ATopic->SetUseOGMeta(true);
        TQxDialogMetaPropsResult result;
        result.ModalResult = answer;
        return result;
    };
    TQxDialogShareButtons dialog(nullptr, home);
    ASSERT_TRUE(warned(dialog));
    ASSERT_TRUE(dialog.btnOG->isEnabled());
    dialog.btnOG->click();
    // The topic already has the data after this first call, so the warning still standing proves
    // that Cancel skips the new check.
    EXPECT_TRUE(warned(dialog)) << "cancelled";
    answer = mrOK;
    dialog.btnOG->click();
    EXPECT_FALSE(warned(dialog));

    ASSERT_EQ(asked.size(), 2);
    TQxDialogMetaPropsArgs expected;
    expected.AOwner = &dialog;
    expected.ATopic = home;
    expected.AItem = nullptr;
    expected.Caption = _("Open Graph");
    expected.ShowOpenGraphTab = true;
    expected.ShowHeadTab = false;
    expected.tabAuthor = false;
    expected.tabKeywords = false;
    EXPECT_EQ(asked.at(1), expected);
}

TEST_F(DialogShareButtonsTest, WithoutTheMetaDataDialogTheButtonIsDisabled)
{
    // The button's state is settled while the dialog is built, so the hook is emptied first.
    EditorHooks().DialogMetaProps = nullptr;
    TQxDialogShareButtons dialog(nullptr, home);
    EXPECT_FALSE(dialog.btnOG->isEnabled());
}

// The program's dialog, opened by ticking the topic's share box in the topic settings: the
// caller's preset shows, and the choices reach the topic and the site.
using ShareButtonsFromTopicSettingsTest = EditorDialogsPageTest;

TEST_F(ShareButtonsFromTopicSettingsTest, TickingTheShareBoxOpensTheDialogAndStoresItsChoices)
{
    TQxTopic *topic = frame->FCurrentTopic;
    ASSERT_TRUE(topic);
    ASSERT_FALSE(frame->chkShare->isChecked());
    ASSERT_TRUE(frame->chkShare->isEnabled());
    int opened = 0;
    // Queued before the click, because ticking the box runs the dialog to its end before click
    // returns.
    QueueModalAnswer([&](QDialog &dialog) {
        ++opened;
        auto &d = dynamic_cast<TQxDialogShareButtons &>(dialog);
        EXPECT_FALSE(d.rbtPOOne->isHidden()) << "the home topic is a page";
        EXPECT_TRUE(d.rbtPOOne->isChecked()) << "the default mode";
        EXPECT_EQ(d.cbxAlign->currentIndex(), 1) << "centred by default";
        d.rbtPOAll->click();
        d.cbxAlign->setCurrentIndex(2);
        d.chkTW->click();
        d.btnOK->click();
    });
    frame->chkShare->click();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(PendingModalAnswers(), 0);
    EXPECT_TRUE(frame->chkShare->isChecked());
    EXPECT_EQ(topic->FXMLData->ReadString(u"general.share.enabled"_s), u"1"_s);
    // The choice of rbtPOAll is stored as allparas, and index 2 of the alignment list as right.
    EXPECT_EQ(topic->FXMLData->ReadString(u"general.share.mode"_s), u"allparas"_s);
    EXPECT_EQ(topic->FXMLData->ReadString(u"general.share.align"_s), u"right"_s);
    EXPECT_EQ(site().FXMLData->ReadString(u"site.generalsharebuttons.twitter"_s), u"0"_s);

    // Cancelled from the box: it is cleared again and nothing changes.
    frame->chkShare->click();
    // Unticking needs no answer, so none is queued for it. Ticking once more opens the dialog
    // again, which finds the mode and alignment stored the first time.
    ASSERT_FALSE(frame->chkShare->isChecked());
    QueueModalAnswer([](QDialog &dialog) {
        auto &d = dynamic_cast<TQxDialogShareButtons &>(dialog);
        EXPECT_TRUE(d.rbtPOAll->isChecked()) << "the stored mode";
        EXPECT_EQ(d.cbxAlign->currentIndex(), 2);
        // Would turn Twitter from 0 to 1; the 0 read at the end shows that Cancel dropped it.
        d.chkTW->click();
        d.btnCancel->click();
    });
    frame->chkShare->click();
    EXPECT_FALSE(frame->chkShare->isChecked());
    EXPECT_EQ(site().FXMLData->ReadString(u"site.generalsharebuttons.twitter"_s), u"0"_s);
}

} // namespace fqxDialogShareButtons_test
