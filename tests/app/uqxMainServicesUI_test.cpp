/*
 * Tests helpers for a form's widgets: finding a language in a combo box, replacing a plain memo by
 * a highlighting editor, and running that editor's context menu. The replaced memo stays alive but
 * hidden, and edits made in the editor flow back into it, so handlers attached to the memo keep
 * firing. The menu tests refresh the items from the editor's state before they read or trigger
 * them, and they use the application clipboard, which they clear first.
 */
#include "app/uqxMainServicesUI.h"

#include "support/ZanvoTest.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QClipboard>
#include <QComboBox>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextLayout>
#include <QWidget>

#include <memory>

namespace uqxMainServicesUI_test {

// Two entries end in "de", at 2 and 3, and the first one wins. "DE" is not found because case
// counts, and an unknown code or a null combo box gives -1.
TEST(MainServicesUI, GetLangIndex_ComparesTheLastTwoCharactersWithCase)
{
    QComboBox langs;
    langs.addItems({QStringLiteral("English - en"), QStringLiteral("Français - fr"),
                    QStringLiteral("Deutsch - de"), QStringLiteral("Deutsch (CH) - de")});
    EXPECT_EQ(GetLangIndex(&langs, QStringLiteral("de")), 2);
    EXPECT_EQ(GetLangIndex(&langs, QStringLiteral("en")), 0);
    EXPECT_EQ(GetLangIndex(&langs, QStringLiteral("DE")), -1);
    EXPECT_EQ(GetLangIndex(&langs, QStringLiteral("it")), -1);
    EXPECT_EQ(GetLangIndex(nullptr, QStringLiteral("de")), -1);
}

namespace {
// Finds a menu item by object name. A missing one is recorded as a failure that prints the name,
// and null is returned.
QAction *ItemOf(QMenu *menu, const char *name)
{
    for (QAction *item : menu->actions())
        if (item->objectName() == QLatin1String(name))
            return item;
    ADD_FAILURE() << name;
    return nullptr;
}

// Writes the menu as a list with "-" for each separator, so order and grouping can be compared in
// one step.
QStringList ItemNames(QMenu *menu)
{
    QStringList names;
    for (QAction *item : menu->actions())
        names << (item->isSeparator() ? QStringLiteral("-") : item->objectName());
    return names;
}

// The format the highlighter gave the first character of the text's first occurrence.
QColor ColourAt(QPlainTextEdit *editor, const QString &text)
{
    // Only the first block is searched, so the text under test has to stay on one line.
    const QTextBlock block = editor->document()->firstBlock();
    // When the text is not found this is -1, which no range contains, so the result is an invalid
    // colour, just as for text without a format.
    const int at = int(block.text().indexOf(text));
    // QSyntaxHighlighter puts its formats in the block's layout and leaves the document's own
    // character formats alone, so they have to be read here. A range starting at 3 with length 4
    // covers positions 3 to 6.
    for (const QTextLayout::FormatRange &range : block.layout()->formats())
        if (range.start <= at && at < range.start + range.length)
            return range.format.foreground().color();
    return {};
}
} // namespace

TEST(MainServicesUI, ReplaceMemo_TakesItsPlaceInTheLayoutAndKeepsItsHandlers)
{
    QWidget form;
    auto *layout = new QVBoxLayout(&form);
    auto *above = new QWidget(&form);
    auto *memo = new QPlainTextEdit(&form);
    memo->setObjectName(QStringLiteral("memHTML"));
    memo->setPlainText(QStringLiteral("<p class=\"a\">x</p>"));
    // An unusual size, so the check below can tell a copied size from a default one; the family,
    // in contrast, has to become Courier New.
    QFont small = memo->font();
    small.setPointSize(7);
    memo->setFont(small);
    auto *below = new QWidget(&form);
    // The memo sits in a layout inside the form's layout, so the replacement has to find the
    // layout that really holds it and take over the same index there.
    auto *nested = new QHBoxLayout;
    nested->addWidget(memo);
    layout->addWidget(above);
    layout->addLayout(nested);
    layout->addWidget(below);
    // Stands for a handler that the form attached to the memo before it was replaced.
    QSignalSpy changed(memo, &QPlainTextEdit::textChanged);

    QPlainTextEdit *editor = replaceMemoBySynEdit(&form, memo);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->parentWidget(), &form);
    EXPECT_EQ(nested->indexOf(editor), 0);
    EXPECT_EQ(nested->indexOf(memo), -1);
    EXPECT_TRUE(memo->isHidden());
    EXPECT_FALSE(editor->isHidden());
    EXPECT_EQ(editor->toPlainText(), memo->toPlainText());
    EXPECT_EQ(editor->font().pointSize(), 7);
    EXPECT_EQ(editor->font().families().value(0), QStringLiteral("Courier New"));

    editor->setPlainText(QStringLiteral("<b>new</b>"));
    // At least one, since writing the text back may signal a change more than once.
    EXPECT_GE(changed.count(), 1);
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("<b>new</b>"));

    // The HTML colours: tag, attribute, value differ from the plain text.
    editor->setPlainText(QStringLiteral("<a href=\"x.html\">link</a> <!-- note -->"));
    auto *highlighter = editor->document()->findChild<TQxHTMLHighlighter *>();
    ASSERT_NE(highlighter, nullptr);
    // Highlights at once, so the formats are in place without the event loop having to run.
    highlighter->rehighlight();
    EXPECT_EQ(ColourAt(editor, QStringLiteral("<a")), highlighter->FTagFormat.foreground().color());
    EXPECT_EQ(ColourAt(editor, QStringLiteral("href")),
              highlighter->FAttributeFormat.foreground().color());
    EXPECT_EQ(ColourAt(editor, QStringLiteral("\"x.html\"")),
              highlighter->FValueFormat.foreground().color());
    EXPECT_EQ(ColourAt(editor, QStringLiteral("note")),
              highlighter->FCommentFormat.foreground().color());
    // The link's text is neither tag, attribute, value nor comment, so it must carry no format at
    // all.
    EXPECT_FALSE(ColourAt(editor, QStringLiteral("link")).isValid());
}

TEST(MainServicesUI, ReplaceMemo_WithoutLayoutTakesItsGeometryAndHiddenState)
{
    QWidget form;
    auto *memo = new QPlainTextEdit(&form);
    memo->setGeometry(10, 20, 300, 120);
    memo->hide();
    QPlainTextEdit *editor = replaceMemoBySynEdit(&form, memo);
    EXPECT_EQ(editor->geometry(), QRect(10, 20, 300, 120));
    // The form is never shown, so isVisible would be false in any case; isHidden tells whether the
    // widget itself was hidden.
    EXPECT_TRUE(editor->isHidden());
    EXPECT_EQ(replaceMemoBySynEdit(&form, nullptr), nullptr);
}

TEST(MainServicesUI, EditMenu_ItemsEnablingAndActions)
{
    QWidget form;
    auto *memo = new QPlainTextEdit(&form);
    QPlainTextEdit *editor = replaceMemoBySynEdit(&form, memo);
    auto *menu = editor->findChild<QMenu *>(QStringLiteral("popSynEdit"));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(ItemNames(menu), QStringList({"MNU_CANCEL", "-", "MNU_CUT", "MNU_COPY", "MNU_PASTE",
                                            "MNU_DELETE", "-", "MNU_SELECTALL"}));
    EXPECT_EQ(ItemOf(menu, "MNU_SELECTALL")->text(), QStringLiteral("Select all"));

    // The expected enabled state of each item except Select all, which is expected to be enabled
    // in every state checked.
    struct Expect
    {
        bool cancel, cut, copy, paste, del;
    };
    const auto check = [&](const Expect &e) {
        popSynEditPopup(menu, editor);
        EXPECT_EQ(ItemOf(menu, "MNU_CANCEL")->isEnabled(), e.cancel);
        EXPECT_EQ(ItemOf(menu, "MNU_CUT")->isEnabled(), e.cut);
        EXPECT_EQ(ItemOf(menu, "MNU_COPY")->isEnabled(), e.copy);
        EXPECT_EQ(ItemOf(menu, "MNU_PASTE")->isEnabled(), e.paste);
        EXPECT_EQ(ItemOf(menu, "MNU_DELETE")->isEnabled(), e.del);
        EXPECT_TRUE(ItemOf(menu, "MNU_SELECTALL")->isEnabled());
    };

    // As a user does: the menu opens (its items enabled for the editor's state), then a click.
    const auto click = [&](const char *name) {
        popSynEditPopup(menu, editor);
        QAction *item = ItemOf(menu, name);
        // Triggering a disabled QAction does nothing, so without this check a wrongly disabled
        // item would only show up later as a puzzling text mismatch.
        ASSERT_TRUE(item->isEnabled()) << name;
        item->trigger();
    };

    // The clipboard is shared with the whole application, and text left on it would enable Paste
    // in the first check.
    QApplication::clipboard()->clear();
    {
        SCOPED_TRACE("empty editor, empty clipboard");
        check({false, false, false, false, false});
    }
    // insertPlainText can be undone, while setPlainText clears the undo history, so this is what
    // makes Cancel available below.
    editor->insertPlainText(QStringLiteral("<p>hello</p>"));
    click("MNU_SELECTALL");
    EXPECT_EQ(editor->textCursor().selectedText(), QStringLiteral("<p>hello</p>"));
    {
        SCOPED_TRACE("selection, undo possible");
        check({true, true, true, false, true});
    }
    click("MNU_CUT");
    EXPECT_EQ(editor->toPlainText(), QString());
    EXPECT_EQ(memo->toPlainText(), QString());
    {
        SCOPED_TRACE("clipboard text, no selection");
        check({true, false, false, true, false});
    }
    click("MNU_PASTE");
    // Two pastes followed by one Cancel show that undo goes back a single step: two paragraphs
    // become one, not none.
    click("MNU_PASTE");
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("<p>hello</p><p>hello</p>"));
    click("MNU_CANCEL");
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("<p>hello</p>"));
    // Without this, the text left by the earlier Cut would make the final clipboard check pass
    // even if Copy did nothing.
    QApplication::clipboard()->clear();
    click("MNU_SELECTALL");
    EXPECT_EQ(editor->textCursor().selectedText(), QStringLiteral("<p>hello</p>"));
    click("MNU_COPY");
    // Delete needs the selection that Copy left in place, and it must not touch the clipboard.
    click("MNU_DELETE");
    EXPECT_EQ(editor->toPlainText(), QString());
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("<p>hello</p>"));
}

} // namespace uqxMainServicesUI_test
