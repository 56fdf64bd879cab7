#pragma once

#include "editor/theme/fqxCaptionValueList.h"
#include "editor/theme/fqxThemeStylePages.h"
#include "editor/theme/fqxThemeTree.h"
#include "editor/topics/fqxMainFrameTopics.h"
#include "theme/uqxTheme.h"

#include "support/TopicsStepFixture.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTest>

// The topics step's full theme editor on the build site's default theme: its property pages,
// the element the tree has selected and what the theme stores for it, and the user's way of
// typing into a field and choosing an entry of a list.
class ThemeEditorTest : public TopicsStepTest
{
protected:
    void SetUp() override
    {
        TopicsStepTest::SetUp();
        // What the opening of the site left queued (the tree's own refresh) runs first.
        QCoreApplication::processEvents();
        ASSERT_GT(frame->FThemeTree->FModel->rowCount(), 0);
        frame->SetThemeEditMode(false, false);
    }
    void TearDown() override
    {
        ClearModalAnswers();
        TopicsStepTest::TearDown();
    }

    TQxThemeStylePages &p() { return *frame->FThemePages; }
    TQxTheme &theme() { return *site().FNewTheme; }
    // Selects the element of the id in the tree, which fills the pages with its values.
    void select(const QString &id)
    {
        frame->SetThmCurrSelector(id);
        ASSERT_EQ(frame->FThemeTree->SelectedElement(), TQxTheme::GetElementIdx(id));
        sel = frame->GetSelectedElementSelector();
        ASSERT_FALSE(sel.isEmpty());
    }
    // The stored value of the selected element, "-" when the property is not there.
    QString css(const QString &prop) { return theme().GetStyle(sel, prop, QStringLiteral("-")); }
    // Types into the field (an edit, or an editable list) as the user does, after emptying it.
    static void type(QWidget *field, const QString &text)
    {
        ASSERT_TRUE(field->isEnabled()) << field->objectName().toStdString();
        auto *edit = qobject_cast<QLineEdit *>(field);
        if (!edit)
            edit = qobject_cast<QComboBox *>(field)->lineEdit();
        ASSERT_NE(edit, nullptr) << field->objectName().toStdString();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    // Chooses the list's entry, as a user's choice does.
    static void choose(QComboBox *list, int index)
    {
        list->setCurrentIndex(index);
        emit list->activated(index);
    }
    // Chooses the list's entry whose caption shows the text.
    static void choose(QComboBox *list, const QString &caption)
    {
        for (int i = 0; i < list->count(); ++i)
            if (TQxCaptionValueDelegate::ShownCaption(list->itemText(i)) == caption) {
                choose(list, i);
                return;
            }
        ADD_FAILURE() << "no entry " << caption.toStdString();
    }

    // The selector of the selected element.
    QString sel;
};
