// The languages page of the options step through its controls.
#include "steps/options/fqxMainFrameSettings.h"

#include "SharedUni/sNKXML.h"
#include "SharedUni/widgets/sNKHTMLText.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogBuildProgress.h"
#include "app/fqxDialogSME.h"
#include "app/fqxDialogTranslateMode.h"
#include "app/fqxMainForm.h"
#include "model/uqxMainServices.h"
#include "model/uqxSite.h"
#include "steps/forms/fqxDialogAddLanguage.h"
#include "steps/options/uqxSiteTranslation.h"

#include "support/FileBytes.h"
#include "support/SiteFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QToolButton>

#include <memory>

namespace fqxSettingsLanguages_test {

using namespace Qt::StringLiterals;

namespace {

// One topic with a name, a title and a summary, and no language of its own, so the additional
// languages of a test are those it hands to start() or adds through the page.
const QString kPlainSite =
    u"<topic uid=\"home\"><general><name>Home</name><title>Home</title><summary>One</summary>"
    "</general></topic>"_s;

// Joins the text of a QMessageBox with that of the TDzHTMLText children, so one helper serves both
// kinds of box. A dialog that has neither gives an empty string. As several labels may run
// together, the tests look for a phrase in the result instead of comparing the whole.
QString BoxText(QDialog &dialog)
{
    QString text;
    if (auto *box = qobject_cast<QMessageBox *>(&dialog))
        text += box->text();
    // The text is read as a Qt property by name; a label without such a property would add an
    // empty string, not fail.
    for (TDzHTMLText *label : dialog.findChildren<TDzHTMLText *>())
        text += label->property("text").toString();
    return text;
}

// Runs the languages page inside a real main form. start() opens the site and shows the page, the
// tests act on the page's widgets, and stored() and listed() then compare the site model with the
// list box. Dialogs are answered from a queue that has to be filled before the click that opens
// them, because the click does not return until the dialog is closed.
class LanguagesPageTest : public SiteTest
{
protected:
    void TearDown() override
    {
        // Queued answers hold pointers to the fixture or references to locals of a test that has
        // already ended, so they are dropped first. The requirement for answers is lifted before
        // the form closes.
        ClearModalAnswers();
        SetModalAnswersRequired(false);
        // A test may have installed a function that refers to its own local list. That list is
        // gone by now, so the global must stop pointing at it before anything else runs.
        SiteTranslationService = savedService;
        // The form is null if start() was not run or stopped before creating it. It is closed and
        // destroyed before the base fixture tears down the rest.
        if (form) {
            form->CloseSite(true);
            form.reset();
        }
        // An empty factory takes the place of the test's own, so step 45 does not carry over into
        // the next test.
        RegisterStepFrame(45, {});
        SiteTest::TearDown();
    }
    // Opens the site, adds the given languages in order and shows the page. The ASSERT macros in
    // here leave only this function: after a failure the test body still goes on, possibly with a
    // null frame.
    void start(const QStringList &languages = {}, const char *quorel = "[General]\r\n")
    {
        openTopics(kPlainSite);
        // The factory is registered before CreateSteps(), and the frame is looked up by the same
        // id 45 afterwards.
        RegisterStepFrame(45, [](QWidget *owner) -> TQxCustomMainForm * {
            return new TQxMainFrameSettings(owner);
        });
        form = std::make_unique<TQxMainForm>();
        // The path comes from the form, so the form has to exist already; the file is written
        // before CreateSteps() so that the steps can find it. A test passes other contents to name
        // a translation service.
        WriteBytes(form->WritableDataDir() + u"quorel13.ini"_s, quorel);
        form->CreateSteps();
        frame = qobject_cast<TQxMainFrameSettings *>(form->FramePtrFromFrameID(45));
        ASSERT_NE(frame, nullptr);
        form->resize(1280, 800);
        form->show();
        ASSERT_TRUE(form->OpenSite(siteFile(), false, false, false));
        // The languages go straight into the site model before the page is shown. Using the page's
        // check box instead would open the language picker, for which no answer is queued here.
        if (!languages.isEmpty()) {
            site().SetSiteIsMultilingual(true);
            for (const QString &code : languages)
                ASSERT_TRUE(site().AddLanguage(code));
        }
        // The second argument picks the page within the step; the assertion below confirms that 4
        // leads to tabML, so a shift in the page order fails here and not in some later check.
        form->GotoFrame(45, 4);
        QCoreApplication::processEvents();
        ASSERT_EQ(frame->tabWebsiteSettings->currentWidget()->objectName(), u"tabML"_s);
        // Turned on last, so that opening the site and showing the page are not held to the queue.
        // From here on a box without a queued answer throws, which lets the tests prove that no
        // box opened.
        SetModalAnswersRequired(true);
    }
    // Valid only while a site is open, that is after start() and before TearDown() closes the
    // form.
    TQxSite &site() const { return *QxMainServices().FCurrentSite; }
    // The additional languages as the site model holds them, in order and without the main
    // language.
    QStringList stored() const
    {
        QStringList codes;
        site().FillLanguageList(codes);
        return codes;
    }
    // The rows as the user sees them. Row 0 is the "<mainlang>" entry, so an additional language
    // at index i of stored() stands at row i + 1, and listed().mid(1) should equal stored().
    QStringList listed() const
    {
        QStringList codes;
        for (int i = 0; i < frame->lbxML->count(); ++i)
            codes << frame->lbxML->item(i)->text();
        return codes;
    }
    // Answers the next message box with the button given, keeping its text.
    void answer(int button)
    {
        // The lambda runs when the box opens, not here. done() closes the box with the button's
        // code as its result, as if that button had been pressed.
        QueueModalAnswer([this, button](QDialog &dialog) {
            messages << BoxText(dialog);
            dialog.done(button);
        });
    }
    // Picks the code in the language picker; a code the picker does not offer is put in its list
    // first, as an older list of the site could hold it.
    void pick(const QString &code)
    {
        // The cast to a reference throws if another dialog opens, so a wrong dialog cannot pass
        // for the picker.
        QueueModalAnswer([this, code](QDialog &dialog) {
            auto &picker = dynamic_cast<TQxDialogAddLanguage &>(dialog);
            // Recorded before a missing code is added below, so offered shows what the dialog
            // itself proposed and not what the test put in.
            offered.clear();
            for (int i = 0; i < picker.lbxLocaleList->count(); ++i)
                offered << picker.CodeAt(i);
            if (!offered.contains(code)) {
                // Creating the item with the list as its parent inserts it and gives the list
                // ownership, so nothing is deleted here. The code is set as the text and under
                // Qt::UserRole.
                auto *item = new QListWidgetItem(code, picker.lbxLocaleList);
                item->setData(Qt::UserRole, code);
            }
            for (int i = 0; i < picker.lbxLocaleList->count(); ++i)
                if (picker.CodeAt(i) == code)
                    picker.lbxLocaleList->setCurrentRow(i);
            picker.btnAdd->click();
        });
    }

    // Owns the window under test; frame below is a plain pointer into it and dangles once the form
    // is reset.
    std::unique_ptr<TQxMainForm> form;
    TQxMainFrameSettings *frame = nullptr;
    // Filled by answer() in the order the boxes open; a test that checks counts in a loop has to
    // clear it itself.
    QStringList messages;
    QStringList offered;
    // Taken when the fixture is constructed, before a test body can replace the service, and put
    // back in TearDown().
    TQxTranslateText savedService = SiteTranslationService;
};

} // namespace

// Cancelling the picker does not undo the check box: the site stays multilingual with no
// additional language, and the list shows the main entry alone. A language added afterwards is
// stored, listed and selected.
TEST_F(LanguagesPageTest, EnablingWithoutALanguageOpensThePickerAndCancelKeepsTheOptionOn)
{
    start();
    EXPECT_EQ(frame->CardPanelLang->currentWidget(), frame->cpnlSingleLang);
    EXPECT_TRUE(frame->btnLocaleSettings->text().contains(u"English"_s));
    // Set from the dialog's type, so the test tells the language picker from another box that
    // happened to open.
    bool picked = false;
    QueueModalAnswer([&picked](QDialog &dialog) {
        picked = qobject_cast<TQxDialogAddLanguage *>(&dialog) != nullptr;
        dialog.reject();
    });
    frame->chkSiteIsMultilingual->click();
    EXPECT_TRUE(picked);
    EXPECT_TRUE(site().SiteIsMultilingual());
    EXPECT_EQ(frame->CardPanelLang->currentWidget(), frame->cpnlMultiLang);
    EXPECT_EQ(listed(), QStringList{u"<mainlang>"_s});

    pick(u"fr"_s);
    frame->lylAddLanguage->click();
    EXPECT_FALSE(offered.contains(u"en"_s)) << "the main language is not offered";
    EXPECT_EQ(stored(), QStringList{u"fr"_s});
    EXPECT_EQ(listed(), (QStringList{u"<mainlang>"_s, u"fr"_s}));
    // Row 1 is the first row after the main entry, so the new language is the selected one; the
    // remove and translation buttons checked next follow that selection.
    EXPECT_EQ(frame->lbxML->currentRow(), 1);
    EXPECT_TRUE(frame->lylRemoveLanguage->isEnabled());
    EXPECT_TRUE(frame->btnLanguageEditUserLC->text().contains(LanguageCodeToName(u"fr"_s)));
}

TEST_F(LanguagesPageTest, APresentOrTheMainLanguageIsToldAndNothingChanges)
{
    start({u"fr"_s});
    struct Case
    {
        const char *code;
        const char *message;
    };
    // One code is already an additional language, the other is the main one. pick() adds a code
    // that the picker leaves out, which is how "en" gets as far as its message.
    for (const Case &c : {Case{"fr", "is already in your language list"},
                          Case{"en", "is already the main language"}}) {
        // Both rounds share the list, and each expects exactly one message.
        messages.clear();
        pick(QLatin1StringView(c.code));
        // Two dialogs open from one click, so the answers are queued in that order: the picker
        // first, then the message box. No pending answer afterwards proves that both appeared.
        answer(QMessageBox::Ok);
        frame->lylAddLanguage->click();
        EXPECT_EQ(PendingModalAnswers(), 0) << c.code;
        ASSERT_EQ(messages.size(), 1) << c.code;
        EXPECT_TRUE(messages[0].contains(QLatin1StringView(c.message))) << messages[0].toStdString();
        EXPECT_EQ(stored(), QStringList{u"fr"_s}) << c.code;
        EXPECT_EQ(listed(), (QStringList{u"<mainlang>"_s, u"fr"_s})) << c.code;
    }
}

TEST_F(LanguagesPageTest, TheArrowsMoveWithinTheSubLanguagesOnly)
{
    start({u"fr"_s, u"de"_s, u"it"_s});
    frame->lbxML->setCurrentRow(1);
    EXPECT_FALSE(frame->sbtMoveLangUp->isEnabled());
    // A disabled button ignores click(), so the handler is called directly; true moves up and
    // false moves down. At row 1 a move up would change places with the main entry, which the
    // handler has to refuse by itself.
    frame->sbtMoveLangClick(true); // as a click that got through would
    frame->lbxML->setCurrentRow(3);
    EXPECT_FALSE(frame->sbtMoveLangDown->isEnabled());
    // Row 3 is the last of the three additional languages, so there is nothing below it to change
    // places with.
    frame->sbtMoveLangClick(false);
    frame->lbxML->setCurrentRow(0);
    // Moving the main entry down would put an additional language above it.
    frame->sbtMoveLangClick(false);
    EXPECT_EQ(stored(), (QStringList{u"fr"_s, u"de"_s, u"it"_s}));
    EXPECT_EQ(listed().mid(1), stored());

    // The one valid move: "it" goes from row 3 to row 2, fr, de, it becomes fr, it, de, and the
    // selection travels with the moved language.
    frame->lbxML->setCurrentRow(3);
    frame->sbtMoveLangUp->click();
    EXPECT_EQ(stored(), (QStringList{u"fr"_s, u"it"_s, u"de"_s}));
    EXPECT_EQ(listed().mid(1), stored());
    EXPECT_EQ(frame->lbxML->currentRow(), 2);
}

TEST_F(LanguagesPageTest, RemovingTheLastSelectsTheNewLastAndNoKeepsIt)
{
    start({u"fr"_s, u"de"_s});
    // A translated text is kept under the key of the main text with "-de" added. It is planted
    // here to show that removing a language also clears its texts.
    site().FXMLData->WriteString(u"site.general.title-de"_s, u"Meine Seite"_s);
    frame->lbxML->setCurrentRow(2);
    answer(QMessageBox::No);
    frame->lylRemoveLanguage->click();
    EXPECT_EQ(stored(), (QStringList{u"fr"_s, u"de"_s}));

    // Row 2 disappears with "de", so the selection falls back to row 1, the last row left.
    answer(QMessageBox::Yes);
    frame->lylRemoveLanguage->click();
    EXPECT_EQ(stored(), QStringList{u"fr"_s});
    EXPECT_EQ(listed(), (QStringList{u"<mainlang>"_s, u"fr"_s}));
    EXPECT_EQ(frame->lbxML->currentRow(), 1);
    EXPECT_TRUE(site().FXMLData->ReadString(u"site.general.title-de"_s).isEmpty());
}

TEST_F(LanguagesPageTest, KeepingOneWithTheMainEntryKeepsTheMainLanguageAlone)
{
    start({u"fr"_s, u"de"_s});
    // The selected row names the language to keep. With the main entry selected the additional
    // ones are dropped, the site stops being multilingual and its LCID stays 1033.
    frame->lbxML->setCurrentRow(0);
    ASSERT_TRUE(frame->btnToMonoLang->isEnabled());
    answer(QMessageBox::Yes);
    frame->btnToMonoLang->click();
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_FALSE(site().SiteIsMultilingual());
    EXPECT_EQ(site().SiteLCID(), 1033);
    EXPECT_EQ(listed(), QStringList{u"<mainlang>"_s});
    EXPECT_FALSE(frame->chkSiteIsMultilingual->isChecked());
    EXPECT_EQ(frame->CardPanelLang->currentWidget(), frame->cpnlSingleLang);
    EXPECT_EQ(frame->cbxLocales->currentData().toUInt(), 1033u);
}

TEST_F(LanguagesPageTest, AMainLanguageThatIsAlsoAdditionalIsRefusedAndTheComboGoesBack)
{
    start({u"fr"_s});
    const int french = frame->cbxLocales->findData(0x040Cu);
    ASSERT_GE(french, 0);
    // Queued before the index changes, because the box opens from inside setCurrentIndex(). Only
    // one answer is there, so a second message while the combo goes back would throw.
    answer(QMessageBox::Ok);
    frame->cbxLocales->setCurrentIndex(french);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(u"already in your additional language list"_s));
    EXPECT_EQ(site().SiteLCID(), 1033);
    EXPECT_EQ(frame->cbxLocales->currentData().toUInt(), 1033u);

    // German is not in the additional list, so it is accepted without a box; no answer is queued
    // for it.
    const int german = frame->cbxLocales->findData(0x0407u);
    ASSERT_GE(german, 0);
    frame->cbxLocales->setCurrentIndex(german);
    EXPECT_EQ(site().SiteLCID(), 0x0407);
    EXPECT_TRUE(frame->btnLocaleSettings->text().contains(u"Deutsch"_s))
        << frame->btnLocaleSettings->text().toStdString();
    EXPECT_FALSE(frame->btnLocaleSettings->font().bold()) << "German has its catalogue";
    // A language without a catalogue of the site's messages asks for one in bold.
    const int swahili = frame->cbxLocales->findData(0x0441u);
    ASSERT_GE(swahili, 0);
    frame->cbxLocales->setCurrentIndex(swahili);
    EXPECT_EQ(site().SiteLCID(), 0x0441);
    EXPECT_TRUE(frame->btnLocaleSettings->font().bold());
}

TEST_F(LanguagesPageTest, FlagOptionsFollowTheBoxAndTheStylesMapToTwoSwitches)
{
    start({u"fr"_s});
    // The size and shape options stay disabled until the icons are switched on.
    EXPECT_FALSE(frame->gbxMLFlagsIcons->isEnabled());
    frame->chkMLFlagsIcons->click();
    EXPECT_TRUE(site().UseMLIcon());
    EXPECT_TRUE(frame->gbxMLFlagsIcons->isEnabled());
    struct Case
    {
        int shape;
        bool squared, rounded;
    };
    // Index 1 sets both switches, 2 only the square one, 3 only the rounded one and 0 neither.
    // Index 0 comes last so that it is a real change from 3: a QComboBox sends no change signal
    // when it is set to the index it already has.
    for (const Case &c : {Case{1, true, true}, Case{2, true, false}, Case{3, false, true},
                          Case{0, false, false}}) {
        frame->cbxMLFlagsIconsShapes->setCurrentIndex(c.shape);
        EXPECT_EQ(site().MLIconSquare(), c.squared) << c.shape;
        EXPECT_EQ(site().MLIconRounded(), c.rounded) << c.shape;
    }
    // Looked up by its text, so the test does not depend on where 28 stands in the list.
    frame->cbxMLFlagsIconsSizes->setCurrentIndex(frame->cbxMLFlagsIconsSizes->findText(u"28"_s));
    EXPECT_EQ(site().MLIconSize(), 28);
}

TEST_F(LanguagesPageTest, WithoutAServiceTheTranslationButtonOnlyTells)
{
    start({u"fr"_s});
    frame->lbxML->setCurrentRow(1);
    ASSERT_TRUE(frame->btnLanguageEditUserLC->isEnabled());
    // The default ini of start() names no translation service, so the one box expected is the
    // message.
    answer(QDialog::Accepted);
    // Any other box (the mode dialog) would throw: only one answer is queued.
    frame->btnLanguageEditUserLC->click();
    EXPECT_EQ(PendingModalAnswers(), 0);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(u"not currently available"_s)) << messages[0].toStdString();
}

// The progress dialog's Stop is heard between two requests: what was translated is kept, the
// rest is left as it was.
TEST_F(LanguagesPageTest, StopInTheProgressDialogEndsTheRunBetweenTwoRequests)
{
    // The ini names a service, so the button goes on to the mode dialog instead of the message
    // that none is available.
    start({u"de"_s}, "[Translator]\r\nService=mymemory\r\n");
    // Three texts besides those of the topic, so that enough places are left over when the run
    // stops after two.
    site().FXMLData->WriteString(u"site.themedata.logo.slogan"_s, u"Fresh bread"_s);
    site().FXMLData->WriteString(u"site.tos.title"_s, u"Terms"_s);
    site().FXMLData->WriteString(u"site.tos.text"_s, u"Be nice"_s);
    frame->lbxML->setCurrentRow(1);
    QueueModalAnswer([](QDialog &dialog) {
        auto &mode = dynamic_cast<TQxDialogTranslateMode &>(dialog);
        // The dialog starts on empty texts only and hides the two choices that do not apply here;
        // the test then switches to all texts.
        EXPECT_TRUE(mode.rbtEmptyTextOnly->isChecked());
        EXPECT_FALSE(mode.rbtSelText->isVisibleTo(&mode));
        EXPECT_FALSE(mode.rbtEmptyAndFuzzyTextOnly->isVisibleTo(&mode));
        mode.rbtAllTexts->setChecked(true);
        mode.btnOK->click();
    });
    QStringList sent;
    // Replaces the function that translates a text, so the test decides each result and sees each
    // request. It refers to the local list sent, and TearDown() puts the saved function back.
    SiteTranslationService = [&sent](const TQxTranslationRequest &request, const QString &text,
                                     const QStringList &) {
        EXPECT_EQ(request.To, u"de"_s);
        sent << text;
        // Stop is clicked while the second text is being handled, and that text still gets its
        // result. The run has to notice the click before a third request, so sent ends at 2.
        if (sent.size() == 2)
            for (QWidget *window : QApplication::topLevelWidgets())
                if (auto *progress = qobject_cast<TQxDialogBuildProgress *>(window);
                    progress && progress->isVisible())
                    progress->btnCancel->click();
        // The prefix makes a result traceable to its source: "Terms" comes back as "DE:Terms".
        return TTranslateResult{TTranslateResult::tsTranslated, u"DE:"_s + text, {}};
    };
    // Collected before the run, so the source texts and their order are known independently of
    // what the run writes. The later loop relies on the run visiting the places in this same
    // order.
    const QList<TQxTranslationPlace> places =
        CollectTranslationPlaces(site(), u"-de"_s, false);
    // More than two places are needed, or there would be no untranslated rest to check.
    ASSERT_GE(places.size(), 4);
    frame->btnLanguageEditUserLC->click();
    EXPECT_EQ(PendingModalAnswers(), 0);
    EXPECT_EQ(sent.size(), 2);
    EXPECT_TRUE(form->isEnabled()) << "the window comes back after the run";
    // Places 0 and 1 hold "DE:" and their source text, and from place 2 on the German key is still
    // empty.
    for (int i = 0; i < places.size(); ++i) {
        const QString value = places[i].Base->ReadString(places[i].Path + u"-de"_s);
        EXPECT_EQ(value, i < 2 ? u"DE:"_s + places[i].Value : QString()) << i;
    }
}

// Codes come from site documents: only a language code may name a flag file.
TEST_F(LanguagesPageTest, OnlyALanguageCodeNamesAFlagPicture)
{
    start();
    EXPECT_TRUE(TQxMainFrameSettings::LanguageFlagFile(u"fr"_s).endsWith(u"/flags/fr.svg"_s));
    // A path in front, a path behind, an empty code, and "zz", which has the shape of a code but
    // still names no picture: each gives an empty name.
    for (const QString &code : {u"../fr"_s, u"FR/.."_s, QString(), u"zz"_s})
        EXPECT_TRUE(TQxMainFrameSettings::LanguageFlagFile(code).isEmpty()) << code.toStdString();
}

} // namespace fqxSettingsLanguages_test
