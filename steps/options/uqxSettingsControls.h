#pragma once

#include <QCheckBox>
#include <QFont>
#include <QLabel>
#include <QLayout>
#include <QString>
#include <QWidget>

// The controls every page of the options step builds alike: a named box and a bold heading,
// each added to the page's layout.
namespace QxSettingsControls {

inline QCheckBox *Box(QWidget *parent, QLayout *layout, const char *name, const QString &caption)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1StringView(name));
    layout->addWidget(box);
    return box;
}

inline QLabel *Heading(QWidget *parent, QLayout *layout, const QString &text)
{
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    layout->addWidget(label);
    return label;
}

} // namespace QxSettingsControls
