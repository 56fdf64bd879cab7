#pragma once

#include "SharedUni/widgets/sNKModal.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QStringList>

#include <gtest/gtest.h>

// Answers the next message box with that button, and records its text when asked to.
inline void AnswerMessageBox(QMessageBox::StandardButton button, QStringList *texts = nullptr)
{
    QueueModalAnswer([button, texts](QDialog &dialog) {
        auto &box = dynamic_cast<QMessageBox &>(dialog);
        if (texts)
            *texts << box.text();
        ASSERT_NE(box.button(button), nullptr);
        box.button(button)->click();
    });
}
