#pragma once

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKProgramServices.h"
#include "locale/widgets/uqxTranslateForms.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QStackedWidget>
#include <QString>
#include <QToolButton>
#include <QVBoxLayout>

#include <type_traits>

// The small builders and rules that the units of the topics step share.
namespace QxTopicsStep {

using namespace Qt::StringLiterals;

inline constexpr int kButtonSize = 28;

inline QToolButton *MakeButton(QWidget *parent, const QString &name, const char *hint)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setToolTip(QString::fromUtf8(hint));
    button->setAutoRaise(true);
    button->setFixedSize(kButtonSize, kButtonSize);
    return button;
}

// Makes child fill parent, without margins.
inline void FillWith(QWidget *parent, QWidget *child)
{
    auto *layout = new QVBoxLayout(parent);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(child);
}

// A control with its component name and, for a button or a label, its caption (translated with
// the form).
template <class T>
T *Make(QWidget *parent, const QString &name, const char *caption = nullptr)
{
    auto *control = new T(parent);
    control->setObjectName(name);
    if constexpr (std::is_base_of_v<QAbstractButton, T> || std::is_base_of_v<QLabel, T>) {
        if (caption)
            control->setText(QString::fromUtf8(caption));
    } else if constexpr (std::is_base_of_v<QGroupBox, T>) {
        if (caption)
            control->setTitle(QString::fromUtf8(caption));
    }
    return control;
}

// The entries of a list of the step's panels; the CSS words and numbers of a list that is not
// `translated` stay out of the form's translation.
inline void SetUpList(QComboBox *list, const QStringList &entries, bool translated)
{
    list->addItems(entries);
    // A long entry must not widen the side panel.
    list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    list->setMinimumContentsLength(6);
    if (!translated)
        ExcludeFromTranslation(list);
}

// A list of the entries; entries that are values, not words, stay out of the form's translation.
inline QComboBox *MakeList(QWidget *parent, const QString &name, const QStringList &entries,
                           bool translated)
{
    auto *list = new QComboBox(parent);
    list->setObjectName(name);
    SetUpList(list, entries, translated);
    return list;
}

inline QFrame *MakePanel(QWidget *parent, const QString &name)
{
    auto *panel = new QFrame(parent);
    panel->setObjectName(name);
    return panel;
}

inline QWidget *MakePage(QStackedWidget *pages, const QString &name)
{
    auto *page = new QWidget(pages);
    page->setObjectName(name);
    pages->addWidget(page);
    return page;
}

// The code part of an entry of a language list ("English=en"): after its last "=".
inline QString CodeOfEntry(const QString &entry)
{
    return entry.mid(entry.lastIndexOf(u'=') + 1);
}

// Selects the entry of the language code: the first ending with "=" + code, else the one equal
// to it, else the first.
inline void SelectLanguage(QComboBox *list, const QString &code)
{
    int found = -1;
    for (int i = 0; i < list->count() && found < 0; ++i)
        if (list->itemText(i).endsWith(u'=' + code))
            found = i;
    if (found < 0)
        found = list->findText(code, Qt::MatchExactly);
    list->setCurrentIndex(found < 0 ? (list->count() > 0 ? 0 : -1) : found);
}

inline bool DebugMode()
{
    return ProgramServices().Settings().ReadInteger(u"General"_s, u"debugmode"_s, 0) > 0;
}

} // namespace QxTopicsStep
