// Tests of the dialog that edits an abbreviation of a text: its term and its definition.

#include "editor/dialogs/fqxDialogEditAbbr.h"

#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "editor/dialogs/uqxEditorDialogs.h"
#include "editor/uqxEditorHooks.h"

#include "support/MessageAnswers.h"
#include "support/TopicsStepFixture.h"
#include "support/ZanvoTest.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace fqxDialogEditAbbr_test {

using namespace Qt::StringLiterals;

// Tests the dialog by itself, through its hook: the term and the definition go in as tagged
// segments in one string, and an HTML fragment comes back.
class DialogEditAbbrTest : public ::testing::Test
{
protected:
    void SetUp() override { InstallEditorDialogs(); }
    // Drops answers a failed test did not use, so the next test does not receive them.
    void TearDown() override { ClearModalAnswers(); }
    // Returns only after the dialog is closed, so each test queues its answer before calling it.
    static TQxDialogEditAbbrResult open(const QString &segments)
    {
        TQxDialogEditAbbrArgs args;
        args.AAbbr = segments;
        return OpenDialogEditAbbr(args);
    }

    TQxEditorHookScope hooks;
};

// The segments are found by their tags, not by their order: the definition may come first, and
// text between them, such as the "x" in the first row, is ignored.
TEST_F(DialogEditAbbrTest, OpensOnTheTermAndDefinition)
{
    const struct
    {
        const char *name;
        QString segments, term, definition;
        // Whether the hint about removing the abbreviation shows. It goes with an existing
        // definition; a mere selected text has nothing to remove yet.
        bool hint;
        // The object name of the field that gets the focus: the definition when a term is already
        // there, otherwise the term.
        const char *focus;
    } cases[] = {
        {"existing",
         u"<QXLK-TITLE>World Health Organization</QXLK-TITLE>x<QXLK-ABBR>WHO</QXLK-ABBR>"_s,
         u"WHO"_s, u"World Health Organization"_s, true, "edtTitle"},
        // Entities stay as the text holds them: the result escapes what is entered.
        {"coded", u"<QXLK-ABBR>R&amp;D</QXLK-ABBR><QXLK-TITLE>&quot;x&quot;</QXLK-TITLE>"_s,
         u"R&amp;D"_s, u"&quot;x&quot;"_s, true, "edtTitle"},
        {"selected text", u"<QXLK-ABBR>UN</QXLK-ABBR>"_s, u"UN"_s, QString(), false, "edtTitle"},
        {"new", QString(), QString(), QString(), false, "edtAbbr"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QueueModalAnswer([&c](QDialog &dialog) {
            auto &d = dynamic_cast<TQxDialogEditAbbr &>(dialog);
            EXPECT_EQ(d.windowTitle(), u"Abbreviation"_s);
            EXPECT_EQ(d.edtAbbr->text(), c.term);
            EXPECT_EQ(d.edtTitle->text(), c.definition);
            EXPECT_EQ(d.lblDeleteInfo->isVisibleTo(&d), c.hint);
            // Checked first because the next line would otherwise go through a null pointer.
            ASSERT_NE(d.focusWidget(), nullptr);
            EXPECT_EQ(d.focusWidget()->objectName(), QString::fromLatin1(c.focus));
            d.btnCancel->click();
        });
        const TQxDialogEditAbbrResult result = open(c.segments);
        EXPECT_FALSE(result.IsOK());
        // Cancel gives no HTML, so a caller cannot mistake the old text for an answer.
        EXPECT_TRUE(result.FHtmlAbbr.isEmpty());
    }
}

// The definition decides the form of the result: with one, an abbr element; without one, or with
// blanks only, just the escaped term.
TEST_F(DialogEditAbbrTest, OKGivesTheAbbreviationOrTheBareTerm)
{
    const struct
    {
        const char *name;
        // In the expected HTML the title stands in single quotes, so an apostrophe inside it has
        // to become &#39;. In the term, which is element text, O'Neil keeps its own.
        QString term, definition, html;
    } cases[] = {
        {"abbreviation", u"WHO"_s, u"World Health Organization"_s,
         u"<abbr title='World Health Organization'>WHO</abbr>"_s},
        // A blank definition removes the abbreviation: the term alone, as text.
        {"blank definition", u"WHO"_s, u"   "_s, u"WHO"_s},
        {"quotes", u"O'Neil"_s, u"Tom's \"best\" <b>&"_s,
         u"<abbr title='Tom&#39;s &quot;best&quot; &lt;b&gt;&amp;'>O'Neil</abbr>"_s},
        {"markup in the term", u"<b>R&D</b>"_s, QString(), u"&lt;b&gt;R&amp;D&lt;/b&gt;"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QueueModalAnswer([&c](QDialog &dialog) {
            auto &d = dynamic_cast<TQxDialogEditAbbr &>(dialog);
            // Both fields open filled with "old" and "former"; they are emptied first, or the
            // typed text would be added to these.
            d.edtAbbr->clear();
            d.edtTitle->clear();
            QTest::keyClicks(d.edtAbbr, c.term);
            QTest::keyClicks(d.edtTitle, c.definition);
            d.btnOK->click();
        });
        const TQxDialogEditAbbrResult result =
            open(u"<QXLK-ABBR>old</QXLK-ABBR><QXLK-TITLE>former</QXLK-TITLE>"_s);
        EXPECT_TRUE(result.IsOK());
        EXPECT_EQ(result.FHtmlAbbr, c.html);
    }
}

// Blanks count as an empty term. The message box comes up inside the OK click, and afterwards the
// same dialog must still be running.
TEST_F(DialogEditAbbrTest, ATermOfBlanksIsRefusedAndTheDialogStaysOpen)
{
    QStringList said;
    bool stayed = false;
    QueueModalAnswer([&](QDialog &dialog) {
        auto &d = dynamic_cast<TQxDialogEditAbbr &>(dialog);
        d.edtAbbr->setText(u"   "_s);
        // Moves the focus away from the term on purpose, so that finding it there after the
        // refusal shows that the dialog put it back.
        d.edtTitle->setFocus();
        d.btnOK->click();
        // A dialog that was accepted would be hidden and have a result of 1; still visible with 0
        // means that OK was refused.
        stayed = d.isVisible() && d.result() == 0;
        EXPECT_EQ(d.focusWidget(), d.edtAbbr);
        // What was entered is kept for the user to mend.
        EXPECT_EQ(d.edtTitle->text(), u"Definition"_s);
        // The refused OK leaves the dialog open, so it has to be closed here or the call to open
        // would not return.
        d.btnCancel->click();
    });
    // Queued before the dialog opens, as its OK click runs into the message at once.
    AnswerMessageBox(QMessageBox::Ok, &said);
    const TQxDialogEditAbbrResult result = open(u"<QXLK-TITLE>Definition</QXLK-TITLE>"_s);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(said, QStringList{u"The abbreviation cannot be empty"_s});
    EXPECT_FALSE(result.IsOK());
    EXPECT_EQ(PendingModalAnswers(), 0);
}

// The inline editor of the design page opens the dialog on the abbreviation at the caret and
// puts its answer in place of it.
class EditAbbrFromTheEditorTest : public EditorDialogsPageTest
{
protected:
    // The editor open on the text paragraph holding html, with the abbreviation selected.
    void edit(const QString &html)
    {
        // The HTML is encoded as a JSON string so that its quotes do not end the script's own
        // string. The closing 1 gives the script a plain value to return.
        run(u"var el = $(document.getElementById('p-text')).find('.ptext')[0]; el.innerHTML = "_s +
            EncodeJSONString(html) + u"; doCKEdit(el); 1"_s);
        // The editor starts asynchronously, so the test waits up to 20 seconds for its ready
        // state; selecting text before that would fail.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return run(u"!!activeEditor && activeEditor.status == 'ready'"_s).toBool(); },
            20000));
        // Selects the contents of the abbr element, so the command finds the caret inside an
        // abbreviation.
        run(u"var ed = activeEditor; ed.focus(); var r = ed.createRange();"
            u"r.selectNodeContents(new CKEDITOR.dom.element("
            u"ed.editable().$.querySelector('abbr'))); r.select(); 1"_s);
    }
    // The current contents of the editor, read for the checks and shown in their failure messages.
    QString html() { return run(u"activeEditor.editable().$.innerHTML"_s).toString(); }
};

// Follows the whole way: the editor command collects term and definition from the page, the dialog
// edits them, and its HTML goes back into the text. The first pass changes the definition, the
// second removes it.
TEST_F(EditAbbrFromTheEditorTest, TheDialogEditsTheAbbreviationAtTheCaret)
{
    edit(u"The <abbr title=\"World Health Organization\">WHO</abbr> said"_s);
    QueueModalAnswer([](QDialog &dialog) {
        auto &d = dynamic_cast<TQxDialogEditAbbr &>(dialog);
        EXPECT_TRUE(d.isEnabled());
        EXPECT_EQ(d.edtAbbr->text(), u"WHO"_s);
        EXPECT_EQ(d.edtTitle->text(), u"World Health Organization"_s);
        EXPECT_TRUE(d.lblDeleteInfo->isVisible());
        // With everything selected, the first typed key replaces the old definition.
        d.edtTitle->selectAll();
        QTest::keyClicks(d.edtTitle, u"Who's \"that\""_s);
        d.btnOK->click();
    });
    // The dialog opens from inside this script, so its answer is already queued.
    run(u"activeEditor.execCommand('zanvoAbbr'); 1"_s);
    // Confirms that the command did open the dialog; otherwise the checks below would only see the
    // untouched text.
    EXPECT_EQ(PendingModalAnswers(), 0);
    // Reads the title as a property, where the browser has already decoded the entities, so both
    // kinds of quotes must come back as typed.
    EXPECT_EQ(run(u"activeEditor.editable().$.querySelector('abbr').title"_s).toString(),
              u"Who's \"that\""_s)
        << html().toStdString();
    EXPECT_EQ(run(u"activeEditor.editable().$.querySelector('abbr').textContent"_s).toString(),
              u"WHO"_s);

    // A cleared definition leaves the bare term in the text.
    QueueModalAnswer([](QDialog &dialog) {
        auto &d = dynamic_cast<TQxDialogEditAbbr &>(dialog);
        d.edtTitle->clear();
        d.btnOK->click();
    });
    // The abbreviation is looked up and selected anew, because the first answer took the place of
    // the old element.
    run(u"var ed = activeEditor; var r = ed.createRange(); r.selectNodeContents("
        u"new CKEDITOR.dom.element(ed.editable().$.querySelector('abbr'))); r.select();"
        u"ed.execCommand('zanvoAbbr'); 1"_s);
    EXPECT_FALSE(run(u"!!activeEditor.editable().$.querySelector('abbr')"_s).toBool())
        << html().toStdString();
    // The sentence has to read on unbroken, so the term and the blanks around it must survive the
    // removal of the element.
    EXPECT_TRUE(html().contains(u"The WHO said"_s)) << html().toStdString();
}

} // namespace fqxDialogEditAbbr_test
