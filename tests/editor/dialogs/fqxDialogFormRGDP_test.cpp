// Tests of the small option dialogs of paragraphs and topics: the personal-data consent of a
// form, the folding of a topic's paragraphs, and the help each of them opens.

#include "editor/dialogs/fqxDialogFormRGDP.h"

#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "editor/dialogs/fqxDialogParagPDFOptions.h"
#include "editor/dialogs/fqxDialogParagProps.h"
#include "editor/dialogs/fqxDialogToggleParagConfig.h"
#include "editor/dialogs/uqxEditorDialogs.h"
#include "editor/uqxEditorHooks.h"
#include "locale/uqxTranslate.h"
#include "model/uqxDirectories.h"

#include "support/ZanvoTest.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QToolButton>

namespace fqxDialogFormRGDP_test {

using namespace Qt::StringLiterals;

// Fixture of these tests. SetUp puts the real dialogs behind the editor's hooks, a test queues an
// answer, and the matching Open call then runs that answer against the dialog and hands back its
// result. The hook scope is a member, so it is built before SetUp and destroyed after TearDown.
class SmallDialogsTest : public ::testing::Test
{
protected:
    void SetUp() override { InstallEditorDialogs(); }
    // An answer that a failed test left in the queue would otherwise meet the first dialog of the
    // next test.
    void TearDown() override { ClearModalAnswers(); }
    TQxEditorHookScope hooks;
};

// The captions shown bold, in the order OK, KO, UPD.
QList<bool> Bold(const TQxDialogFormGDPR &d)
{
    // Reads the fonts of the widgets themselves, so the checks see what is displayed and not
    // merely which button is checked.
    return {d.rbtOK->font().bold(), d.rbtKO->font().bold(), d.rbtUPD->font().bold()};
}

TEST_F(SmallDialogsTest, ConsentChoiceIsBoldAndAnswered)
{
    // Queued before the dialog opens, because OpenDialogFormGDPR returns only once the dialog is
    // answered. The cast to a reference throws if another dialog turns up, so the checks cannot
    // run on the wrong one.
    QueueModalAnswer([](QDialog &dialog) {
        auto &d = dynamic_cast<TQxDialogFormGDPR &>(dialog);
        EXPECT_EQ(d.windowTitle(), u"Users personal data consent"_s);
        EXPECT_EQ(d.lblStatus->text(), u"<b>3 fields</b> collect data"_s);
        EXPECT_EQ(d.NKLabel35->text(),
                  u"<a href=\"help\">GDPR (General Data Protection Regulation)</a>"_s);
        // The bold caption starts on KO because the arguments below set rbtKO, then follows each
        // click: UPD first, OK after it.
        EXPECT_EQ(Bold(d), (QList<bool>{false, true, false}));
        d.rbtUPD->click();
        EXPECT_EQ(Bold(d), (QList<bool>{false, false, true}));
        d.rbtOK->click();
        EXPECT_EQ(Bold(d), (QList<bool>{true, false, false}));
        d.btnOK->click();
    });
    TQxDialogFormGDPRArgs args;
    // The status is shown as it is, never as markup.
    args.lblStatus = u"<b>3 fields</b> collect data"_s;
    args.rbtKO = true;
    const TQxDialogFormGDPRResult result = OpenDialogFormGDPR(args);
    EXPECT_TRUE(result.IsOK());
    EXPECT_TRUE(result.rbtOK);
    // The last click decides: neither the KO given by the caller nor the UPD clicked on the way is
    // reported with it.
    EXPECT_FALSE(result.rbtKO || result.rbtUPD);
    EXPECT_EQ(result.ModalResult, mrOK);
}

TEST_F(SmallDialogsTest, FoldingCaptionPutsTheNounFirstInGerman)
{
    QueueModalAnswer([](QDialog &dialog) {
        auto &d = dynamic_cast<TQxDialogToggleParagConfig &>(dialog);
        EXPECT_EQ(d.windowTitle(), u"Configure Folding"_s);
        EXPECT_TRUE(d.rbtAccordeonUnfoldOnlyOne->isChecked());
        // The dialog opens on "only one", so the result shows both that the new choice is set and
        // that the former one is dropped.
        d.rbtAccordeonUnfoldDefault->click();
        d.btnOK->click();
    });
    TQxDialogToggleParagConfigArgs args;
    args.rbtAccordeonUnfoldOnlyOne = true;
    const TQxDialogToggleParagConfigResult result = OpenDialogToggleParagConfig(args);
    EXPECT_TRUE(result.IsOK());
    EXPECT_TRUE(result.rbtAccordeonUnfoldDefault);
    EXPECT_FALSE(result.rbtAccordeonUnfoldOnlyOne);

    ASSERT_TRUE(UseUILanguage(u"de"_s));
    // Set up right after the first switch: a failing ASSERT leaves the test at once, and the guard
    // still resets the language for the tests that follow.
    const auto english = qScopeGuard([] { UseUILanguage(QString()); });
    const QString folding = _("Folding");
    // Shows that the German texts are really in use before the caption is built from them.
    ASSERT_NE(folding, u"Folding"_s);
    // German wants the noun first and the verb last, whereas the French caption below begins with
    // its verb.
    EXPECT_EQ(TQxDialogToggleParagConfig::Caption(), folding + u" Konfigurieren"_s);
    ASSERT_TRUE(UseUILanguage(u"fr"_s));
    EXPECT_TRUE(TQxDialogToggleParagConfig::Caption().startsWith(u"Configurer "_s));
}

// The number of the web help link with that key.
int LinkNumber(const QString &key)
{
    // Tries the numbers 1 to 100 and stops at the first match. A link numbered above 100 would not
    // be found, and an unknown key ends in -1.
    for (int number = 1; number <= 100; ++number)
        if (WebLinkKey(number) == key)
            return number;
    return -1;
}

TEST_F(SmallDialogsTest, HelpControlsOpenTheirLinks)
{
    // The links are told apart by their addresses.
    ASSERT_NE(GetWebLinkURL(LinkNumber(u"GDPRHelp"_s)), GetWebLinkURL(LinkNumber(u"LinksHelp"_s)));
    QStringList opened;
    // Collects the addresses in place of opening them. The list is declared before the dialogs
    // that hold this function, so it outlives them.
    const auto open = [&](const QString &address) { opened << address; };
    TQxDialogParagProps props(nullptr, 0, nullptr, nullptr, false);
    props.FOpenUrl = open;
    TqxDialogParagPDFOptions pdf(nullptr);
    pdf.FOpenUrl = open;
    TQxDialogToggleParagConfig folding(nullptr);
    folding.FOpenUrl = open;
    TQxDialogFormGDPR consent(nullptr);
    consent.FOpenUrl = open;
    // Each row names a control, the key of its link and what is appended to the address:
    // imgLinkHelp must open the LinksHelp address followed by "#bookmark".
    const struct
    {
        QAbstractButton *control;
        QString key, suffix;
    } cases[] = {
        {props.btnDatestampHelp, u"ParagDisplayHelp"_s, {}},
        {props.imgLinkHelp, u"LinksHelp"_s, u"#bookmark"_s},
        {pdf.btnPdfHelp, u"SavePdfHelp"_s, {}},
        {folding.btnDirectPublish, u"FoldingParagHlp"_s, {}},
        {consent.btnImgHelp, u"GDPRHelp"_s, {}},
        {consent.imgOK, u"GDPRHelp"_s, {}},
        {consent.imgUPD, u"GDPRHelp"_s, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(qPrintable(c.key));
        // Emptied for each row, so the comparison also proves that one click opens exactly one
        // address.
        opened.clear();
        c.control->click();
        EXPECT_EQ(opened, QStringList{GetWebLinkURL(LinkNumber(c.key)) + c.suffix});
    }
    opened.clear();
    // A label has no click(), so its signal is sent directly. The "help" it carries is the href of
    // the label's text; what opens is the address of the GDPRHelp link.
    emit consent.NKLabel35->linkActivated(u"help"_s);
    EXPECT_EQ(opened, QStringList{GetWebLinkURL(LinkNumber(u"GDPRHelp"_s))});
}

} // namespace fqxDialogFormRGDP_test
