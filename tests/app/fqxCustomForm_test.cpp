/*
 * Checks what TQxCustomDialog and TQxCustomMainForm do for the forms built on them: colouring
 * controls, translating their texts and answering a modal run. SampleForm builds its controls and
 * then calls AfterConstruction, after which the tests read the controls back. The colour scheme
 * and the language are shared by the whole program, so the tests that change them put them back
 * through a scope object.
 */
#include "app/fqxCustomForm.h"

#include "app/sNKLabel.h"

#include "SharedUni/widgets/sNKHTMLText.h"
#include "SharedUni/widgets/sNKModal.h"
#include "SharedUni/widgets/sNKShape.h"
#include "locale/uqxTranslate.h"
#include "locale/widgets/uqxTranslateForms.h"
#include "model/uqxDirectories.h"
#include "settings/uqxSettings.h"

#include "support/ZanvoTest.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QVBoxLayout>

namespace fqxCustomForm_test {

namespace {
// Adds nothing to QLineEdit except a class of its own, which is what keeps its hint from being
// translated.
class DerivedEdit : public QLineEdit
{
public:
    using QLineEdit::QLineEdit;
};

// A small form with one control for each rule of the skin and of the translation.
class SampleForm : public TQxCustomDialog
{
public:
    // The controls must exist before AfterConstruction, which skins and translates what it finds
    // on the form. Passing false leaves that call out, so a test can see what show() makes up for.
    explicit SampleForm(bool finish = true)
    {
        auto *layout = new QVBoxLayout(this);
        chkAligned = new QCheckBox(QStringLiteral("A check box placed by the layout"), this);
        layout->addWidget(chkAligned);
        chkFree = new QCheckBox(QStringLiteral("A check box with a long caption of its own"), this);
        // This box is in no layout and 40 pixels are too narrow for its caption, so the skin has
        // to widen it.
        chkFree->setGeometry(0, 200, 40, 20);
        lblNewFeature = new QLabel(QStringLiteral("New !"), this);
        // The skin finds some controls by object name; without this name the label would keep its
        // ordinary colour and font.
        lblNewFeature->setObjectName(QStringLiteral("lblNewFeature"));
        pnlInfoTop = new QWidget(this);
        pnlInfoTop->setObjectName(QStringLiteral("pnlInfoTop"));
        shpST = new TShape(this);
        shpST->setObjectName(QStringLiteral("shpST"));
        // Both shapes start red, so a later difference between them can come from the name rule
        // alone.
        shpST->SetBrushColor(Qt::red);
        shpOther = new TShape(this);
        shpOther->setObjectName(QStringLiteral("shpOther"));
        shpOther->SetBrushColor(Qt::red);
        nklLink = new TNKLabel(QStringLiteral("a link"), this);
        nklLink->SetHyperLink(true);
        nklPlain = new TNKLabel(QStringLiteral("no link"), this);
        htmlLabel = new TDzHTMLText(this);
        // A centred paragraph is what the skin rewrites into the label's own C tag when it
        // converts label texts.
        htmlLabel->SetText(QStringLiteral("<p align=\"center\">Error</p>"));
        htmlTitle = new TDzHTMLText(this);
        htmlTitle->SetText(QStringLiteral("Error"));
        btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
        edtHint = new QLineEdit(this);
        edtHint->setPlaceholderText(QStringLiteral("Cancel"));
        edtDerived = new DerivedEdit(this);
        edtDerived->setPlaceholderText(QStringLiteral("Cancel"));
        edtEmpty = new QLineEdit(this);
        // The same word as on the button, but here as the content of the edit, which translation
        // must leave alone.
        edtData = new QLineEdit(QStringLiteral("Cancel"), this);
        lbxData = new QListWidget(this);
        lbxData->addItem(QStringLiteral("Cancel"));
        setWindowTitle(QStringLiteral("Error"));
        if (finish)
            AfterConstruction();
    }

    QCheckBox *chkAligned, *chkFree;
    QLabel *lblNewFeature;
    QWidget *pnlInfoTop;
    TShape *shpST, *shpOther;
    TNKLabel *nklLink, *nklPlain;
    TDzHTMLText *htmlLabel, *htmlTitle;
    QPushButton *btnCancel;
    QLineEdit *edtHint, *edtDerived, *edtEmpty, *edtData;
    QListWidget *lbxData;
};

class FrameWithDefaults : public TQxCustomMainForm
{
public:
    // Overrides nothing, so a test sees the answers of the base class.
    FrameWithDefaults() { AfterConstruction(); }
};

// The user-interface language for one test.
struct ScopedUILanguage
{
    explicit ScopedUILanguage(const char *code)
    {
        UseUILanguage(QString::fromLatin1(code));
        // The null receiver stands for every object. Without this call the posted LanguageChange
        // events would wait for an event loop, and open forms would still show their old texts.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    }
    ~ScopedUILanguage()
    {
        UseUILanguage(QString());
        // Delivered here too, so that a form outliving the scope has its designed texts back when
        // the scope ends.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    }
};

// WindowText is the palette role a label draws its text with.
QColor FontColor(const QWidget *control)
{
    return control->palette().color(QPalette::WindowText);
}
} // namespace

TEST(CustomForm, SkinColoursByClassAndByName)
{
    // The scheme is global, so it is set first to keep the expected colours independent of the
    // tests run before.
    SetDarkColorScheme(false);
    SampleForm form;
    const QPalette style = QGuiApplication::palette();

    EXPECT_GE(form.chkFree->width(),
              form.chkFree->fontMetrics().horizontalAdvance(form.chkFree->text()));
    // Zero is the widget default; widening this box as well would work against its layout.
    EXPECT_EQ(form.chkAligned->minimumWidth(), 0) << "the layout sizes an aligned box";

    EXPECT_EQ(FontColor(form.lblNewFeature), QColor(0x32, 0xcd, 0x32));
    EXPECT_TRUE(form.lblNewFeature->font().bold());
    EXPECT_EQ(form.lblNewFeature->font().pointSize(), 8);

    // A plain child widget does not paint its Window colour unless this flag is set, so the
    // palette check below would not be enough.
    EXPECT_TRUE(form.pnlInfoTop->autoFillBackground());
    EXPECT_EQ(form.pnlInfoTop->palette().color(QPalette::Window), style.color(QPalette::Highlight));
    EXPECT_EQ(FontColor(form.pnlInfoTop), style.color(QPalette::HighlightedText));

    EXPECT_EQ(form.shpST->BrushColor(), style.color(QPalette::Light));
    EXPECT_EQ(form.shpOther->BrushColor(), QColor(Qt::red));

    EXPECT_EQ(FontColor(form.nklLink), style.color(QPalette::Highlight));
    EXPECT_EQ(FontColor(form.nklPlain), form.palette().color(QPalette::WindowText));

    EXPECT_EQ(form.htmlLabel->Text(), QStringLiteral("<C>Error</C>"));
    EXPECT_EQ(form.htmlLabel->StyleLinkNormal(), style.color(QPalette::Highlight));
}

TEST(CustomForm, DarkSchemeRecoloursWithoutConvertingLabelsAgain)
{
    SetDarkColorScheme(false);
    SampleForm form;
    // Set after the form is finished, so this paragraph has not been through the conversion that
    // AfterConstruction made.
    form.htmlLabel->SetText(QStringLiteral("<p align=\"center\">kept</p>"));

    SetDarkColorScheme(true);
    const auto light = qScopeGuard([] { SetDarkColorScheme(false); });
    // False leaves out the conversion of label texts. The colours change, while the paragraph must
    // come back exactly as it was set.
    TQxCustomForm::ApplySkin(&form, false);
    EXPECT_EQ(FontColor(form.nklLink), QColor(0x99, 0xeb, 0xff));
    EXPECT_EQ(form.htmlLabel->StyleLinkNormal(), QColor(0x99, 0xeb, 0xff));
    EXPECT_EQ(FontColor(form.lblNewFeature), QColor(0x00, 0xff, 0x00));
    EXPECT_EQ(form.htmlLabel->Text(), QStringLiteral("<p align=\"center\">kept</p>"));
}

TEST(CustomForm, TranslatesDesignedTextsAndHintsOfPlainEditsOnly)
{
    // The language is chosen before the form is built, so AfterConstruction translates without any
    // LanguageChange event.
    const ScopedUILanguage german("de");
    SampleForm form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Fehler"));
    EXPECT_EQ(form.btnCancel->text(), QStringLiteral("Abbrechen"));
    EXPECT_EQ(form.htmlTitle->Text(), QStringLiteral("Fehler"));
    EXPECT_EQ(form.edtHint->placeholderText(), QStringLiteral("Abbrechen"));
    // The hint has the same wording as that of edtHint; the class of the control makes the
    // difference.
    EXPECT_EQ(form.edtDerived->placeholderText(), QStringLiteral("Cancel"));
    EXPECT_TRUE(form.edtEmpty->placeholderText().isEmpty());
    // The user's data is never translated.
    EXPECT_EQ(form.edtData->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(form.lbxData->item(0)->text(), QStringLiteral("Cancel"));
}

TEST(CustomForm, SwitchingLanguageRetranslatesButLeavesTheProgramsOwnTexts)
{
    SampleForm form;
    form.show();
    QLabel *fileName = new QLabel(QStringLiteral("Error"), &form);
    // "Error" has a German translation, as the window title shows in the test above, so the label
    // would change if it were not excluded.
    ExcludeFromTranslation(fileName);
    {
        const ScopedUILanguage german("de");
        EXPECT_EQ(form.btnCancel->text(), QStringLiteral("Abbrechen"));
        EXPECT_EQ(form.edtHint->placeholderText(), QStringLiteral("Abbrechen"));
        EXPECT_EQ(fileName->text(), QStringLiteral("Error"));
        // The program replaces the translated title here; the next change of language must not
        // write over it.
        form.setWindowTitle(QStringLiteral("site13.xml"));
        const ScopedUILanguage french("fr");
        // If the switch to French did nothing, both sides would still be German and this check
        // would pass, which is why the next one rules out the German word.
        EXPECT_EQ(form.btnCancel->text(), _("Cancel"));
        EXPECT_NE(form.btnCancel->text(), QStringLiteral("Abbrechen"));
        EXPECT_EQ(form.windowTitle(), QStringLiteral("site13.xml"));
    }
    // Both language scopes have ended. The text is back at the designed word, so repeated switches
    // do not wear it away.
    EXPECT_EQ(form.btnCancel->text(), QStringLiteral("Cancel"));
}

TEST(CustomForm, AFormThatForgotToFinishIsTranslatedBeforeItShows)
{
    const ScopedUILanguage german("de");
    SampleForm form(false);
    EXPECT_EQ(form.btnCancel->text(), QStringLiteral("Cancel"));
    form.show();
    EXPECT_EQ(form.btnCancel->text(), QStringLiteral("Abbrechen"));
}

TEST(CustomForm, StepFrameDefaults)
{
    FrameWithDefaults frame;
    EXPECT_EQ(frame.OnContextHelp(), -1);
    EXPECT_FALSE(frame.IsSidePanelVisible());
    EXPECT_FALSE(frame.FSkipOnActivate);
    // Switched on first, since otherwise the check after OnActivate would pass even if OnActivate
    // did nothing.
    QxSettings::SetThemeEditing(true);
    frame.OnActivate(true, 0);
    EXPECT_FALSE(QxSettings::ThemeEditing());
}

TEST(CustomForm, EscapeAndTheCloseButtonAnswerCancel)
{
    SampleForm form;
    // The answer must be queued before ExecModal, which does not return until the box has been
    // answered.
    QueueModalAnswer([](QDialog &box) { QTest::keyClick(&box, Qt::Key_Escape); });
    // The form's cancel answer is 2, not QDialog::Rejected, which is 0.
    EXPECT_EQ(ExecModal(form), 2);
    QueueModalAnswer([](QDialog &box) { box.close(); });
    EXPECT_EQ(ExecModal(form), 2);
    // An answer that leaves the box open does not leave the test waiting.
    QueueModalAnswer([](QDialog &) {});
    EXPECT_EQ(ExecModal(form), 2);
    EXPECT_FALSE(form.isVisible());
    // Three answers were queued and three runs took one each, so nothing is left over for a later
    // test.
    EXPECT_EQ(PendingModalAnswers(), 0);
    // With no answer queued, ExecModal throws instead of waiting for a user who is not there.
    EXPECT_THROW(ExecModal(form), std::logic_error);
}

} // namespace fqxCustomForm_test
