#pragma once

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

// Each of texts stands in code exactly once; a text written "!" + text must not stand there.
inline void ExpectOnceOrAbsent(const QString &code, const QStringList &texts)
{
    for (const QString &text : texts) {
        if (text.startsWith(u'!')) {
            EXPECT_FALSE(code.contains(text.mid(1))) << text.toStdString();
        } else {
            EXPECT_EQ(code.count(text), 1) << text.toStdString();
        }
    }
}
