// Tests of the dialog that edits one plan of a plan-and-price paragraph.

#include "editor/dialogs/fqxDialogEditPlanPriceValue.h"

#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "editor/dialogs/uqxEditorDialogs.h"
#include "editor/dialogs/uqxLinkMarkup.h"
#include "editor/uqxEditorHooks.h"
#include "model/uqxDirectories.h"

#include "support/ZanvoTest.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace fqxDialogEditPlanPriceValue_test {

using namespace Qt::StringLiterals;

class DialogEditPlanPriceValueTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Comes before the assignment below, so that the fixture's own link editor has the last
        // word on that hook.
        InstallEditorDialogs();
        answer.ModalResult = mrOK;
        EditorHooks().DialogEditLink = [this](const TQxDialogEditLinkArgs &args) {
            asked = args;
            ++opened;
            return answer;
        };
    }
    void TearDown() override { ClearModalAnswers(); }

    TQxDialogEditLinkArgs asked;
    // Handed out by value at each call, so a test may change it between two clicks. It starts as
    // mrOK; a test of cancelling has to set mrCancel itself.
    TQxDialogEditLinkResult answer;
    int opened = 0;
    TQxEditorHookScope hooks;
};

TEST_F(DialogEditPlanPriceValueTest, OpensWithItsCaptionsStylesAndHelp)
{
    TQxDialogEditPlanPriceValue added(nullptr, nullptr, true);
    EXPECT_EQ(added.windowTitle(), u"Add plan & price"_s);
    EXPECT_EQ(added.btnLink->text(), u"Link/Button..."_s);
    EXPECT_EQ(added.cbxSelected->count(), 2);
    EXPECT_EQ(added.cbxSelected->itemText(0), u"Default"_s);
    EXPECT_EQ(added.cbxSelected->itemText(1), u"Highlight"_s);
    EXPECT_EQ(added.imgHelp->toolTip(), u"Advice"_s);
    QStringList openedAddresses;
    // Records the address in place of opening a browser. The list is captured by reference and has
    // to outlive the click.
    added.FOpenURL = [&](const QString &address) { openedAddresses << address; };
    QTest::mouseClick(added.imgHelp, Qt::LeftButton);
    EXPECT_EQ(openedAddresses, QStringList{GetWebLinkURL(69)});
    TQxDialogEditPlanPriceValue edited(nullptr, nullptr, false);
    EXPECT_EQ(edited.windowTitle(), u"Edit plan & price"_s);
}

TEST_F(DialogEditPlanPriceValueTest, TheLinkButtonShowsTheLinksText)
{
    // Tags are dropped from the caption, so "Buy <b>now</b>" gives "Buy now". The zero-width space
    // that fills an icon does not count as text.
    const struct
    {
        QString link, caption;
    } cases[] = {
        {u"<a href=\"x\" class=\"btn ta-center\">Buy <b>now</b></a>"_s,
         u"Link/Button \"Buy now\"..."_s},
        {u"<a href=\"x\" class=\"btn ta-center\"><i class='fa fa-star' "
         "style='margin-right:8px'>&#8203;</i>Buy</a>"_s,
         u"Link/Button \"Buy\"..."_s},
        // An icon alone, or nothing, leaves the caption.
        {u"<a href=\"x\" class=\"btn ta-center\"><i class='fa fa-star'>&#8203;</i></a>"_s,
         u"Link/Button..."_s},
        {QString(), u"Link/Button..."_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.link.toStdString());
        TQxDialogEditPlanPriceValue dialog(nullptr, nullptr, false);
        dialog.SetLinkButtonCaption(c.link);
        EXPECT_EQ(dialog.btnLink->text(), c.caption);
    }
}

TEST_F(DialogEditPlanPriceValueTest, APlanWithoutLinkOffersAMoreButton)
{
    // The dialog starts without a link, so the "More..." and "btn" expected in the request below
    // are defaults that it supplies itself.
    TQxDialogEditPlanPriceValue dialog(nullptr, nullptr, true);
    answer.Fhref = u"https://a.example/"_s;
    answer.Fclass = u"btn"_s;
    answer.Fcontent = u"More..."_s;
    QTest::mouseClick(dialog.btnLink, Qt::LeftButton);
    // Stops the test here if the hook was not reached, as the captured arguments would then be
    // empty.
    ASSERT_EQ(opened, 1);
    EXPECT_TRUE(asked.ATextLinkMode);
    EXPECT_FALSE(asked.AAllowImgFile);
    EXPECT_EQ(ReadSegment(asked.ALink, QxSegments::LinkText), u"More..."_s);
    EXPECT_EQ(ReadSegment(asked.ALink, QxSegments::LinkBtn), u"btn"_s);
    // The dialog adds "ta-center" to the answered class: "btn" goes in, "btn ta-center" is stored.
    EXPECT_EQ(dialog.edtLink->text(),
              u"<a href=\"https://a.example/\" class=\"btn ta-center\">More...</a>"_s);
    // The dialog is never shown, so isVisible() would be false for its children; isVisibleTo()
    // tells whether they would appear with it.
    EXPECT_TRUE(dialog.imgUnlink->isVisibleTo(&dialog));
}

TEST_F(DialogEditPlanPriceValueTest, TheLinkEditorsAnswerMakesTheButton)
{
    // A disabled button loses its address to "javascript:;" although the answer carries one. An
    // answer without text clears the link, address or not.
    const struct
    {
        const char *what;
        QString cls, content, link;
    } cases[] = {
        {"disabled", u"btn disabled"_s, u"Soon"_s,
         u"<a href=\"javascript:;\" class=\"btn disabled ta-center\" rel=\"nofollow\">Soon</a>"_s},
        {"no text", u"btn"_s, QString(), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TQxDialogEditPlanPriceValue dialog(nullptr, nullptr, false);
        // Starting with a link and a visible unlink button makes the empty answer prove something:
        // both must go.
        dialog.edtLink->setText(u"<a href=\"https://a.example/\" class=\"btn ta-center\">A</a>"_s);
        dialog.imgUnlink->show();
        answer.Fhref = u"https://a.example/"_s;
        answer.Fclass = c.cls;
        answer.Frel = u"nofollow"_s;
        answer.Fcontent = c.content;
        QTest::mouseClick(dialog.btnLink, Qt::LeftButton);
        EXPECT_EQ(dialog.edtLink->text(), c.link);
        EXPECT_EQ(dialog.imgUnlink->isVisibleTo(&dialog), !c.link.isEmpty());
    }
}

TEST_F(DialogEditPlanPriceValueTest, AnIconBeforeTheTextReopensWithItsStyle)
{
    TQxDialogEditPlanPriceValue dialog(nullptr, nullptr, false);
    // The link editor gets this markup split into segments. The class comes back as "btn
    // btn-info", without the "ta-center" that the dialog adds when storing.
    dialog.edtLink->setText(u"<a href=\"https://a.example/\" class=\"btn btn-info ta-center\" "
                            "title=\"T\"><i class='fa fa-star' "
                            "style='margin-right:8px'>&#8203;</i>Buy</a>"_s);
    // Cancelling lets the test look at the request while the field must keep its markup.
    answer.ModalResult = mrCancel;
    QTest::mouseClick(dialog.btnLink, Qt::LeftButton);
    EXPECT_EQ(ReadSegment(asked.ALink, QxSegments::LinkIcoStyle), u"margin-right:8px"_s);
    EXPECT_EQ(ReadSegment(asked.ALink, QxSegments::IcoFont), u"fa fa-star"_s);
    EXPECT_EQ(ReadSegment(asked.ALink, QxSegments::LinkText), u"Buy"_s);
    EXPECT_EQ(ReadSegment(asked.ALink, QxSegments::LinkBtn), u"btn btn-info"_s);
    EXPECT_EQ(ReadSegment(asked.ALink, QxSegments::LinkTitle), u"T"_s);
    // Cancelled, the button stays.
    EXPECT_TRUE(dialog.edtLink->text().startsWith(u"<a href=\"https://a.example/\""_s));
}

TEST_F(DialogEditPlanPriceValueTest, TheHookFillsTheDialogAndAnswersItsFields)
{
    const QString link = u"<a href=\"x\" class=\"btn ta-center\">Sign up</a>"_s;
    // Queued before the dialog opens, because the call below returns after the dialog has closed;
    // the lambda plays the user in between.
    QueueModalAnswer([&](QDialog &dialog) {
        auto &d = dynamic_cast<TQxDialogEditPlanPriceValue &>(dialog);
        EXPECT_EQ(d.btnLink->text(), u"Link/Button \"Sign up\"..."_s);
        EXPECT_TRUE(d.imgUnlink->isVisibleTo(&d));
        EXPECT_EQ(d.cbxSelected->currentIndex(), 1);
        // Only the price is retyped, so the result shows both an edited field and fields that pass
        // through unchanged.
        d.mmoPrice->setPlainText(u"9 / month"_s);
        QTest::mouseClick(d.imgUnlink, Qt::LeftButton);
        d.btnOK->click();
    });
    TQxDialogEditPlanPriceValueArgs args;
    args.cbxSelected = 1;
    args.mmoLabel = u"Plan"_s;
    args.mmoPrice = u"6.89"_s;
    args.mmoDetails = u"a\nb"_s;
    args.mmoMessage = u"m"_s;
    args.edtLink = link;
    args.imgUnlink = true;
    // Takes the whole markup, not a finished caption; the dialog derives "Sign up" from it.
    args.ALinkButtonCaption = link;
    const TQxDialogEditPlanPriceValueResult result = OpenDialogEditPlanPriceValue(args);
    EXPECT_TRUE(result.IsOK());
    EXPECT_EQ(result.cbxSelected, 1);
    EXPECT_EQ(result.mmoLabel, u"Plan"_s);
    EXPECT_EQ(result.mmoPrice, u"9 / month"_s);
    EXPECT_EQ(result.mmoDetails, u"a\nb"_s);
    EXPECT_EQ(result.mmoMessage, u"m"_s);
    EXPECT_TRUE(result.edtLink.isEmpty());
    // Shows that the queued lambda has run. Without this, its expectations could be skipped
    // unnoticed.
    EXPECT_EQ(PendingModalAnswers(), 0);
}

} // namespace fqxDialogEditPlanPriceValue_test
