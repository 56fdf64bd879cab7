/*
 * Puts the texts of a form's widgets and actions into the interface language and can do so again
 * after each language change. A walk goes from the root through its descendants, passes over
 * marked and user-data controls, lists the texts of the others as getter and setter pairs, and
 * hands each to one routine that looks it up with _(). That routine keeps the English text and its
 * last translation as a property on the control itself, so a later walk starts from the English
 * again. The new translator must therefore be in place before a form is walked again.
 */
#include "locale/widgets/uqxTranslateForms.h"

#include "SharedUni/widgets/sNKHTMLText.h"
#include "locale/uqxTranslate.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolBox>
#include <QTreeWidget>
#include <QVariant>

#include <functional>

// Name of a dynamic property; a control that never got it answers with an invalid variant, which
// reads as false.
static const char *const kExcluded = "qxNoTranslate";

namespace {
// One translatable text of a control: how to read and write it, and a key under which the
// English text and its last translation are kept on the control.
struct TText
{
    // Must be unique within one control, because it names the property that remembers the text:
    // "tab0" is kept as "qxtr_tab0".
    QByteArray Key;
    std::function<QString()> Get;
    std::function<void(const QString &)> Set;
};

// Edit fields, text editors and list boxes hold the user's data; a combo box or a tree view
// is itself a list view inside, but its texts are the form's.
bool HoldsUserData(const QObject *object)
{
    if (qobject_cast<const QLineEdit *>(object) || qobject_cast<const QPlainTextEdit *>(object) ||
        qobject_cast<const QTextEdit *>(object))
        return true;
    // The list inside a combo box may sit one level deeper, in the popup's container, so both
    // parent and grandparent are checked.
    const auto *list = qobject_cast<const QListView *>(object);
    return list && !qobject_cast<const QComboBox *>(list->parent()) &&
           !(list->parent() && list->parent()->parent() &&
             qobject_cast<const QComboBox *>(list->parent()->parent()));
}

// A mark covers the whole subtree below it, whereas the user-data test looks at the object alone.
bool IsExcluded(const QObject *object)
{
    for (const QObject *at = object; at; at = at->parent()) {
        if (at->property(kExcluded).toBool())
            return true;
        // A window's own mark has been read by now, so it counts for its contents; stopping here
        // keeps a mark on an owner form from reaching the controls inside a dialog it owns.
        if (at->isWidgetType() && static_cast<const QWidget *>(at)->isWindow() && at != object)
            break;
    }
    return HoldsUserData(object);
}

// The lambdas hold bare pointers to the control or its header items, so the list may be used only
// while these live. Numbered keys belong to a position, not to a page or item.
QList<TText> TextsOf(QObject *object)
{
    QList<TText> texts;
    const auto add = [&texts](QByteArray key, std::function<QString()> get,
                              std::function<void(const QString &)> set) {
        texts.append({std::move(key), std::move(get), std::move(set)});
    };
    if (auto *widget = qobject_cast<QWidget *>(object)) {
        add(
            "title", [widget] { return widget->windowTitle(); },
            [widget](const QString &text) { widget->setWindowTitle(text); });
        add(
            "tip", [widget] { return widget->toolTip(); },
            [widget](const QString &text) { widget->setToolTip(text); });
        add(
            "status", [widget] { return widget->statusTip(); },
            [widget](const QString &text) { widget->setStatusTip(text); });
        add(
            "whats", [widget] { return widget->whatsThis(); },
            [widget](const QString &text) { widget->setWhatsThis(text); });
    }
    if (auto *button = qobject_cast<QAbstractButton *>(object)) {
        add(
            "text", [button] { return button->text(); },
            [button](const QString &text) { button->setText(text); });
    } else if (auto *html = qobject_cast<TDzHTMLText *>(object)) {
        add(
            "text", [html] { return html->Text(); },
            [html](const QString &text) { html->SetText(text); });
    } else if (auto *label = qobject_cast<QLabel *>(object)) {
        add(
            "text", [label] { return label->text(); },
            [label](const QString &text) { label->setText(text); });
    } else if (auto *group = qobject_cast<QGroupBox *>(object)) {
        add(
            "text", [group] { return group->title(); },
            [group](const QString &text) { group->setTitle(text); });
    } else if (auto *tabs = qobject_cast<QTabWidget *>(object)) {
        for (int i = 0; i < tabs->count(); ++i) {
            add(
                "tab" + QByteArray::number(i), [tabs, i] { return tabs->tabText(i); },
                [tabs, i](const QString &text) { tabs->setTabText(i, text); });
            add(
                "tabtip" + QByteArray::number(i), [tabs, i] { return tabs->tabToolTip(i); },
                [tabs, i](const QString &text) { tabs->setTabToolTip(i, text); });
        }
    } else if (auto *toolBox = qobject_cast<QToolBox *>(object)) {
        for (int i = 0; i < toolBox->count(); ++i)
            add(
                "item" + QByteArray::number(i), [toolBox, i] { return toolBox->itemText(i); },
                [toolBox, i](const QString &text) { toolBox->setItemText(i, text); });
    } else if (auto *combo = qobject_cast<QComboBox *>(object)) {
        // The items of an editable combo box are left alone.
        if (!combo->isEditable())
            for (int i = 0; i < combo->count(); ++i)
                add(
                    "item" + QByteArray::number(i), [combo, i] { return combo->itemText(i); },
                    [combo, i](const QString &text) { combo->setItemText(i, text); });
    } else if (auto *tree = qobject_cast<QTreeWidget *>(object)) {
        QTreeWidgetItem *header = tree->headerItem();
        for (int i = 0; header && i < header->columnCount(); ++i)
            add(
                "column" + QByteArray::number(i), [header, i] { return header->text(i); },
                [header, i](const QString &text) { header->setText(i, text); });
    } else if (auto *table = qobject_cast<QTableWidget *>(object)) {
        // A column without a header item of its own yields null and is skipped.
        for (int i = 0; i < table->columnCount(); ++i)
            if (QTableWidgetItem *header = table->horizontalHeaderItem(i))
                add(
                    "column" + QByteArray::number(i), [header] { return header->text(); },
                    [header](const QString &text) { header->setText(text); });
    } else if (auto *action = qobject_cast<QAction *>(object)) {
        add(
            "text", [action] { return action->text(); },
            [action](const QString &text) { action->setText(text); });
        add(
            "tip", [action] { return action->toolTip(); },
            [action](const QString &text) { action->setToolTip(text); });
    }
    return texts;
}

void Visit(QWidget *root, bool again)
{
    // The list is complete before the first text is set, so no setter may delete a control of the
    // form.
    QList<QObject *> objects{root};
    objects += root->findChildren<QObject *>();
    for (QObject *object : std::as_const(objects)) {
        if (!object->isWidgetType() && !qobject_cast<QAction *>(object))
            continue;
        if (IsExcluded(object))
            continue;
        // Get runs just before its own text is handled, after the earlier ones were set: an
        // action's tooltip that Qt derives from its text is thus read from the translated text.
        for (const TText &text : TextsOf(object))
            TranslateControlText(object, text.Key, text.Get(), text.Set, again);
    }
}
} // namespace

// Meant for a form whose texts stand in English. A second call does no harm: a text still equal to
// its last translation is traced back to its English, and one changed since counts as new English.
void TranslateComponent(QWidget *root)
{
    if (root)
        Visit(root, false);
}

// Unlike the first walk, this leaves a text alone if it was remembered before and has changed
// since.
void RetranslateComponent(QWidget *root)
{
    if (root)
        Visit(root, true);
}

// Has to come before the walk: texts already translated stay as they are.
void ExcludeFromTranslation(QObject *control)
{
    if (control)
        control->setProperty(kExcluded, true);
}

// Example: "Open" shown as "Öffnen" is remembered as the pair of both. On a change to French, the
// current "Öffnen" equals the second, so "Open" is looked up and "Ouvrir" set. Had the program put
// "report.txt" there meanwhile, a repeated walk would return without touching it.
void TranslateControlText(QObject *control, const QByteArray &key, const QString &current,
                          const std::function<void(const QString &)> &set, bool again)
{
    const QByteArray name = "qxtr_" + key;
    const QStringList memory = control->property(name.constData()).toStringList();
    QString english;
    if (memory.size() == 2 && current == memory.at(1))
        english = memory.at(0);
    else if (!again || memory.isEmpty())
        english = current; // designed since the last walk: English as it stands
    else
        return; // the program's own text now
    // Nothing is remembered for an empty text, so one filled in later can still be taken as
    // English.
    if (english.isEmpty())
        return;
    const QString translated = _(english);
    if (translated != current)
        set(translated);
    // Stored even when no translation was found, so that the next language starts from the
    // English. The string given to the setter is kept, not read back; a setter that alters it
    // makes the next comparison fail.
    control->setProperty(name.constData(), QStringList{english, translated});
}
