/*
 * Exercises a modal text prompt and a yes/no question that may open a text editor. Each call under
 * test blocks until its dialog closes, so the tests queue a callback with QueueModalAnswer first;
 * the callback inspects the dialog, types or clicks, and closes it, and the test then checks what
 * the call returned. The question tests also install a recording opener in place of the real
 * editor, so both the decision to open it and the arguments passed can be checked. That opener is
 * global state, which the fixture sets before each test and clears afterwards.
 */
#include "app/uqxInputQuery.h"

#include "SharedUni/widgets/sNKHTMLText.h"
#include "SharedUni/widgets/sNKModal.h"
#include "model/uqxSite.h"

#include "support/SiteFixture.h"
#include "support/ZanvoTest.h"

#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

#include <optional>

namespace uqxInputQuery_test {

namespace {
// Looks the edit box up by object name, so renaming it in the dialog breaks these tests. The check
// is an EXPECT because gtest's ASSERT macros can only return from functions without a result.
QLineEdit *EditOf(QDialog &dialog)
{
    auto *edit = dialog.findChild<QLineEdit *>(QStringLiteral("edtValue"));
    EXPECT_NE(edit, nullptr);
    return edit;
}

QPushButton *ButtonOf(QDialog &dialog, const char *name)
{
    auto *button = dialog.findChild<QPushButton *>(QString::fromLatin1(name));
    EXPECT_NE(button, nullptr);
    return button;
}

// Refuses the empty string only; text made of blanks passes. The tests that use it start from an
// empty value, so OK has to be disabled from the moment the dialog opens.
const TQxInputCheck NotEmpty = [](const QString &text) { return !text.isEmpty(); };
} // namespace

TEST(InputQuery, ShowsTheCaptionThePromptAsGivenAndTheValueSelected)
{
    const QString prompt = QStringLiteral("Address of <a href=\"https://q.example\">the site</a>");
    // Capturing by reference works because the callback runs while qxInputQuery is still blocking,
    // when the test's locals are alive.
    QueueModalAnswer([&](QDialog &dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Site address"));
        // The prompt is label markup already; the HTML conversion would rewrite the link.
        auto *label = dialog.findChild<TDzHTMLText *>(QStringLiteral("lblPrompt"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->Text(), prompt);
        QLineEdit *edit = EditOf(dialog);
        EXPECT_EQ(edit->text(), QStringLiteral("https://old.example"));
        // The whole value has to be selected, so that the first key typed replaces it instead of
        // adding to it.
        EXPECT_EQ(edit->selectedText(), edit->text());
        EXPECT_EQ(ButtonOf(dialog, "btnOK")->text(), QStringLiteral("OK"));
        EXPECT_EQ(ButtonOf(dialog, "btnCancel")->text(), QStringLiteral("Cancel"));
        ButtonOf(dialog, "btnOK")->click();
    });
    QString value = QStringLiteral("https://old.example");
    EXPECT_TRUE(qxInputQuery(QStringLiteral("Site address"), prompt, value));
    EXPECT_EQ(value, QStringLiteral("https://old.example"));
}

TEST(InputQuery, CheckRefusingTheEmptyText_DisablesOKUntilSomethingIsTyped)
{
    QueueModalAnswer([](QDialog &dialog) {
        QPushButton *ok = ButtonOf(dialog, "btnOK");
        EXPECT_FALSE(ok->isEnabled());
        // The check has to run again after each edit: "a" enables OK, Backspace empties the text
        // and disables it, and "b" enables it once more. Only the final "b" may reach the value.
        QTest::keyClicks(EditOf(dialog), QStringLiteral("a"));
        EXPECT_TRUE(ok->isEnabled());
        QTest::keyClick(EditOf(dialog), Qt::Key_Backspace);
        EXPECT_FALSE(ok->isEnabled());
        QTest::keyClicks(EditOf(dialog), QStringLiteral("b"));
        ok->click();
    });
    QString value;
    EXPECT_TRUE(qxInputQuery(QStringLiteral("Name"), QStringLiteral("Name:"), value, NotEmpty));
    EXPECT_EQ(value, QStringLiteral("b"));
}

TEST(InputQuery, EnterConfirmsOnlyWhileOKIsEnabled)
{
    QueueModalAnswer([](QDialog &dialog) {
        QLineEdit *edit = EditOf(dialog);
        // The text is still empty here, so Return has to leave the dialog open. The same key after
        // typing "x" closes it, which shows that the refusal comes from the check and not from a
        // missing key handler.
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_TRUE(dialog.isVisible()) << "Enter accepted a refused text";
        QTest::keyClicks(edit, QStringLiteral("x"));
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_FALSE(dialog.isVisible());
    });
    QString value;
    EXPECT_TRUE(qxInputQuery(QStringLiteral("Name"), QStringLiteral("Name:"), value, NotEmpty));
    EXPECT_EQ(value, QStringLiteral("x"));
}

TEST(InputQuery, TypingStopsAt255Characters_AGivenLongerValueIsKeptWhole)
{
    QueueModalAnswer([](QDialog &dialog) {
        // One key more than the limit: the 256th "w" is dropped and 255 remain.
        QTest::keyClicks(EditOf(dialog), QString(256, u'w'));
        ButtonOf(dialog, "btnOK")->click();
    });
    QString value;
    EXPECT_TRUE(qxInputQuery(QStringLiteral("Name"), QStringLiteral("Name:"), value));
    EXPECT_EQ(value, QString(255, u'w'));

    // 18 characters of address plus 300 make 318, beyond the 255 that can be typed. QLineEdit cuts
    // its text to its maximum length, so a fixed limit of 255 would shorten this value although
    // the user changed nothing.
    const QString longValue = QStringLiteral("https://q.example/") + QString(300, u'p');
    QueueModalAnswer([](QDialog &dialog) { ButtonOf(dialog, "btnOK")->click(); });
    value = longValue;
    EXPECT_TRUE(qxInputQuery(QStringLiteral("Name"), QStringLiteral("Name:"), value));
    EXPECT_EQ(value, longValue);
}

TEST(InputQuery, OnlyOKTakesTheTypedText)
{
    // One way of closing the dialog and whether it counts as a confirmation. Each case runs
    // through both qxInputBox and qxInputQuery, which must agree on what a cancel means.
    struct Case
    {
        const char *name;
        std::function<void(QDialog &)> close;
        bool confirmed;
    };
    const Case cases[] = {
        {"OK", [](QDialog &d) { ButtonOf(d, "btnOK")->click(); }, true},
        {"Cancel", [](QDialog &d) { ButtonOf(d, "btnCancel")->click(); }, false},
        {"Escape", [](QDialog &d) { QTest::keyClick(EditOf(d), Qt::Key_Escape); }, false},
        {"close button", [](QDialog &d) { d.close(); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Stays empty if the callback never runs, which tells a dialog that was not shown from one
        // that was shown but did not close (false).
        std::optional<bool> closed;
        QueueModalAnswer([&](QDialog &dialog) {
            // The value starts selected: typing replaces it.
            QTest::keyClicks(EditOf(dialog), QStringLiteral("xyz"));
            c.close(dialog);
            closed = !dialog.isVisible();
        });
        // qxInputBox has no separate success result: a cancel is seen only as the default "abc"
        // coming back in place of the typed "xyz".
        const QString answer =
            qxInputBox(QStringLiteral("Name"), QStringLiteral("Name:"), QStringLiteral("abc"));
        EXPECT_EQ(closed, std::optional<bool>(true));
        EXPECT_EQ(answer, c.confirmed ? QStringLiteral("xyz") : QStringLiteral("abc"));

        QueueModalAnswer([&](QDialog &dialog) {
            QTest::keyClicks(EditOf(dialog), QStringLiteral("xyz"));
            c.close(dialog);
        });
        // Here the result is the return value, and the variable must keep "abc" unless the dialog
        // was confirmed.
        QString value = QStringLiteral("abc");
        EXPECT_EQ(qxInputQuery(QStringLiteral("Name"), QStringLiteral("Name:"), value),
                  c.confirmed);
        EXPECT_EQ(value, c.confirmed ? QStringLiteral("xyz") : QStringLiteral("abc"));
    }
}

// Customized-text question

namespace {
// The arguments of one opener call, kept so that a test can check them after the question has
// returned.
struct OpenerCall
{
    QWidget *owner;
    quint32 lcid;
    int preselected;
    int tabIndex;
};

// Queues a click on the given standard button and, if asked, copies the question's text first. The
// string behind the pointer must outlive the blocking call. The cast is to a reference, so a
// dialog that is not a QMessageBox throws instead of passing unnoticed.
void AnswerQuestion(QMessageBox::StandardButton button, QString *text = nullptr)
{
    QueueModalAnswer([button, text](QDialog &dialog) {
        auto &box = dynamic_cast<QMessageBox &>(dialog);
        if (text)
            *text = box.text();
        ASSERT_NE(box.button(button), nullptr);
        box.button(button)->click();
    });
}
} // namespace

class CustomizedTextQuestion : public SiteTest
{
protected:
    void SetUp() override
    {
        SiteTest::SetUp();
        // The opener captures this fixture and is held outside it, so it has to be removed before
        // the fixture goes away; TearDown does that first.
        SetLocaleSettingsDialogOpener(
            [this](QWidget *owner, quint32 lcid, int preselected, int tabIndex) {
                calls.push_back({owner, lcid, preselected, tabIndex});
                return openerAnswer;
            });
    }
    void TearDown() override
    {
        SetLocaleSettingsDialogOpener({});
        ClearModalAnswers();
        SiteTest::TearDown();
    }

    std::vector<OpenerCall> calls;
    // What the recording opener returns, standing for the editor being confirmed or cancelled.
    bool openerAnswer = true;
};

TEST_F(CustomizedTextQuestion, No_AnswersFalseWithoutOpeningTheEditor)
{
    auto site = openTopics(QString());
    QString text;
    AnswerQuestion(QMessageBox::No, &text);
    // The standard box shows the line feed and carriage return between the two sentences as line
    // breaks.
    EXPECT_FALSE(AskForCustomizedText(nullptr, QStringLiteral("Cart title"), 2));
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(text, QStringLiteral("Cart title is one of the predefined texts that can be "
                                   "customized from the \"Options > Language\" step.\n\n"
                                   "Do you want to open the local message editor to customize "
                                   "this predefined text now ?"));
}

TEST_F(CustomizedTextQuestion, Yes_OpensTheEditorForTheSiteLanguageAndAnswersItsResult)
{
    auto site = openTopics(QString());
    // Set explicitly so that the value recorded below can be traced to the site.
    site->SetSiteLCID(1036);
    QWidget owner;
    // Both editor results are tried, since the question has to pass on the editor's answer and not
    // merely report that Yes was clicked.
    for (const bool editorOK : {true, false}) {
        SCOPED_TRACE(editorOK);
        calls.clear();
        openerAnswer = editorOK;
        AnswerQuestion(QMessageBox::Yes);
        EXPECT_EQ(AskForCustomizedText(&owner, QStringLiteral("Cart title"), 3), editorOK);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].owner, &owner);
        EXPECT_EQ(calls[0].lcid, 1036u);
        // The caller names no entry to preselect, so -1 is expected, while the tab index 3 passes
        // through unchanged.
        EXPECT_EQ(calls[0].preselected, -1);
        EXPECT_EQ(calls[0].tabIndex, 3);
    }
}

TEST_F(CustomizedTextQuestion, WithoutASiteOrAnEditor_AsksNothing)
{
    // A box shown here would fail the test: no answer is queued.
    EXPECT_FALSE(AskForCustomizedText(nullptr, QStringLiteral("Cart title"), 0));
    // Now a site is open, so the missing opener alone has to suppress the question.
    auto site = openTopics(QString());
    SetLocaleSettingsDialogOpener({});
    EXPECT_FALSE(AskForCustomizedText(nullptr, QStringLiteral("Cart title"), 0));
    EXPECT_TRUE(calls.empty());
}

} // namespace uqxInputQuery_test
