/*
 * Gives the user interface its HTML code editor, with highlighting and a context menu, a language
 * lookup for combo boxes and access to the shop dialogs. replaceMemoBySynEdit puts an editor in a
 * memo's place and keeps the hidden memo's text up to date, so code that reads the memo goes on
 * working. The menu's actions are known by object name, which popSynEditPopup uses to enable them
 * and popSynMemoClick to run them. The shop dialogs are reached through one registered pointer,
 * null until it is set.
 */
#include "app/uqxMainServicesUI.h"

#include "app/fqxDialogSME.h"
#include "locale/uqxTranslate.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFontDatabase>
#include <QLayout>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QRegularExpression>

// Compares the last two characters of each item's text, case included: "English EN" is found by
// "EN" but not by "en". The first match wins; -1 means no match or no combo box.
int GetLangIndex(const QComboBox *cbxLangs, const QString &lang)
{
    if (!cbxLangs)
        return -1;
    for (int i = 0; i < cbxLangs->count(); ++i)
        if (cbxLangs->itemText(i).right(2) == lang)
            return i;
    return -1;
}

// Highlighter

// The state of a block that ends inside a comment.
static constexpr int InComment = 1;

TQxHTMLHighlighter::TQxHTMLHighlighter(QTextDocument *document)
    : QSyntaxHighlighter(document)
{
    FTagFormat.setForeground(QColor(0x00, 0x00, 0x80));
    FTagFormat.setFontWeight(QFont::Bold);
    FAttributeFormat.setForeground(QColor(0x80, 0x00, 0x80));
    FValueFormat.setForeground(QColor(0x00, 0x80, 0x00));
    FCommentFormat.setForeground(QColor(0x80, 0x80, 0x80));
    FCommentFormat.setFontItalic(true);
    FEntityFormat.setForeground(QColor(0xC0, 0x40, 0x00));
}

// Colours one line in passes, where a later setFormat replaces an earlier one: entities, then
// attributes and values, then tag marks, then comments. For <a href="x"> the name is formatted at
// 3 for 4 characters, the value at 8 for 3, and the marks "<a" at 0 and ">" at 11.
void TQxHTMLHighlighter::highlightBlock(const QString &text)
{
    static const QRegularExpression tag(QStringLiteral("</?[A-Za-z!][^\\s>/]*|/?>"));
    // The closing quote is optional, so a value still being typed is coloured up to the end of the
    // piece searched.
    static const QRegularExpression attribute(
        QStringLiteral("([A-Za-z_:][-A-Za-z0-9_:.]*)\\s*=\\s*(\"[^\"]*\"?|'[^']*'?|[^\\s>]+)"));
    static const QRegularExpression entity(QStringLiteral("&#?[A-Za-z0-9]+;"));

    // Clears the state left by an earlier pass; only an unclosed comment sets it again below. When
    // the state changes, QSyntaxHighlighter goes on to the next block, so opening or closing a
    // comment recolours the lines after it.
    setCurrentBlockState(0);
    for (auto it = entity.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        setFormat(int(m.capturedStart()), int(m.capturedLength()), FEntityFormat);
    }
    // Tags and their attributes, between "<" and ">".
    qsizetype open = text.indexOf(u'<');
    while (open >= 0) {
        // Without a ">" on this line the tag runs to the line's end and the loop stops after it.
        qsizetype close = text.indexOf(u'>', open);
        const qsizetype end = close < 0 ? text.size() : close + 1;
        const QString inside = text.mid(open, end - open);
        for (auto it = attribute.globalMatch(inside); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            setFormat(int(open + m.capturedStart(1)), int(m.capturedLength(1)), FAttributeFormat);
            setFormat(int(open + m.capturedStart(2)), int(m.capturedLength(2)), FValueFormat);
        }
        for (auto it = tag.globalMatch(inside); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            setFormat(int(open + m.capturedStart()), int(m.capturedLength()), FTagFormat);
        }
        open = close < 0 ? -1 : text.indexOf(u'<', close);
    }
    // Comments last, over anything they hold; they may span lines.
    qsizetype start = previousBlockState() == InComment ? 0 : text.indexOf(QLatin1String("<!--"));
    while (start >= 0) {
        const qsizetype stop = text.indexOf(QLatin1String("-->"), start);
        if (stop < 0) {
            setCurrentBlockState(InComment);
            setFormat(int(start), int(text.size() - start), FCommentFormat);
            break;
        }
        setFormat(int(start), int(stop + 3 - start), FCommentFormat);
        start = text.indexOf(QLatin1String("<!--"), stop + 3);
    }
}

// Code editor

QPlainTextEdit *replaceMemoBySynEdit(QWidget *AOwner, QPlainTextEdit *memo)
{
    if (!memo)
        return nullptr;
    // The editor lives where the memo lives; a memo not placed yet gets the owner as parent.
    QWidget *parent = memo->parentWidget() ? memo->parentWidget() : AOwner;
    auto *editor = new QPlainTextEdit(parent);
    editor->setObjectName(memo->objectName() + QStringLiteral("Syn"));
    editor->setSizePolicy(memo->sizePolicy());
    editor->setMinimumSize(memo->minimumSize());
    editor->setMaximumSize(memo->maximumSize());
    editor->setReadOnly(memo->isReadOnly());
    editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    editor->setTabChangesFocus(memo->tabChangesFocus());

    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setFamilies({QStringLiteral("Courier New"), font.family()});
    font.setStyleHint(QFont::Monospace);
    // pointSizeF is -1 for a font sized in pixels, so the pixel size is carried over instead.
    if (memo->font().pointSizeF() > 0)
        font.setPointSizeF(memo->font().pointSizeF());
    else
        font.setPixelSize(memo->font().pixelSize());
    editor->setFont(font);
    editor->setPlainText(memo->toPlainText());
    new TQxHTMLHighlighter(editor->document());

    QLayout *layout = parent ? parent->layout() : nullptr;
    // The memo may sit in a nested layout of its parent.
    if (QLayoutItem *replaced =
            layout ? layout->replaceWidget(memo, editor, Qt::FindChildrenRecursively) : nullptr)
        delete replaced;
    else
        editor->setGeometry(memo->geometry());
    if (memo->parentWidget())
        QWidget::setTabOrder(memo, editor);
    // isHidden tells whether the memo itself was hidden, whereas isVisible would also be false
    // while the window is not shown yet. It must be read before the memo is hidden on the next
    // line.
    editor->setVisible(!memo->isHidden());
    memo->hide();

    // Text flows from the editor to the memo only; a later change made to the memo does not reach
    // the editor. The memo's signals are blocked during the copy and textChanged is then emitted
    // by hand, so its listeners hear one change with the new text in place. The memo, as context
    // object, ends the connection when it is destroyed.
    QObject::connect(editor, &QPlainTextEdit::textChanged, memo, [memo, editor] {
        {
            const QSignalBlocker blocker(memo);
            memo->setPlainText(editor->toPlainText());
        }
        emit memo->textChanged();
    });
    CreatePopSynEdit(editor);
    return editor;
}

QMenu *CreatePopSynEdit(QPlainTextEdit *editor)
{
    auto *menu = new QMenu(editor);
    menu->setObjectName(QStringLiteral("popSynEdit"));
    // The object name identifies the action, so the translated caption can change freely.
    const auto add = [menu, editor](const char *name, const QString &caption) {
        QAction *item = menu->addAction(caption);
        item->setObjectName(QString::fromLatin1(name));
        QObject::connect(item, &QAction::triggered, editor,
                         [item, editor] { popSynMemoClick(item, editor); });
    };
    add("MNU_CANCEL", _("Cancel"));
    menu->addSeparator();
    add("MNU_CUT", _("Cut"));
    add("MNU_COPY", _("Copy"));
    add("MNU_PASTE", _("Paste"));
    add("MNU_DELETE", _("Delete"));
    menu->addSeparator();
    add("MNU_SELECTALL", _("Select all"));

    // Selection, clipboard and undo state change between openings, so the actions are refreshed
    // each time just before the menu shows.
    QObject::connect(menu, &QMenu::aboutToShow, editor,
                     [menu, editor] { popSynEditPopup(menu, editor); });
    editor->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports this position in its viewport's coordinates, hence the mapping through
    // the viewport.
    QObject::connect(
        editor, &QWidget::customContextMenuRequested, menu,
        [menu, editor](const QPoint &at) { menu->popup(editor->viewport()->mapToGlobal(at)); });
    return menu;
}

void popSynEditPopup(QMenu *menu, QPlainTextEdit *editor)
{
    if (!menu || !editor)
        return;
    const bool selected = editor->textCursor().hasSelection();
    // The clipboard may give no data object, and an empty text counts as nothing to paste.
    const QMimeData *clip = QApplication::clipboard()->mimeData();
    const bool clipText = clip && clip->hasText() && !clip->text().isEmpty();
    for (QAction *item : menu->actions()) {
        const QString name = item->objectName();
        if (name == QLatin1String("MNU_CANCEL"))
            item->setEnabled(editor->document()->isUndoAvailable());
        else if (name == QLatin1String("MNU_CUT") || name == QLatin1String("MNU_DELETE"))
            item->setEnabled(selected && !editor->isReadOnly());
        else if (name == QLatin1String("MNU_COPY"))
            item->setEnabled(selected);
        else if (name == QLatin1String("MNU_PASTE"))
            item->setEnabled(clipText && !editor->isReadOnly());
        else if (name == QLatin1String("MNU_SELECTALL"))
            item->setEnabled(true);
    }
}

void popSynMemoClick(const QAction *item, QPlainTextEdit *editor)
{
    if (!item || !editor)
        return;
    // MNU_CANCEL undoes the last edit. MNU_DELETE removes the selection through a text cursor and,
    // unlike MNU_CUT, leaves the clipboard alone.
    const QString name = item->objectName();
    if (name == QLatin1String("MNU_CANCEL"))
        editor->undo();
    else if (name == QLatin1String("MNU_CUT"))
        editor->cut();
    else if (name == QLatin1String("MNU_COPY"))
        editor->copy();
    else if (name == QLatin1String("MNU_PASTE"))
        editor->paste();
    else if (name == QLatin1String("MNU_DELETE"))
        editor->textCursor().removeSelectedText();
    else if (name == QLatin1String("MNU_SELECTALL"))
        editor->selectAll();
}

// Shop dialogs

TQxShopDialogs::~TQxShopDialogs() = default;

// Not owned: nothing here deletes the object, so whoever registers it must keep it alive or
// register null before it goes.
static TQxShopDialogs *GShopDialogs = nullptr;

void RegisterShopDialogs(TQxShopDialogs *dialogs)
{
    GShopDialogs = dialogs;
}

TQxShopDialogs *ShopDialogs()
{
    return GShopDialogs;
}

// Without the shop step the shop's dialogs cannot open: the user is told so.
TQxShopDialogs *ShopDialogsOrTell()
{
    TQxShopDialogs *dialogs = ShopDialogs();
    // The null is still returned after the message, so callers must test the result, though they
    // need not tell the user again.
    if (!dialogs)
        qxMessageDlg(_("The settings of the shop are not available."), mtInformation,
                     TQxMsgDlgButtons::OK);
    return dialogs;
}
