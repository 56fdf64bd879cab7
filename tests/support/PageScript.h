#pragma once

#include <QTest>
#include <QVariant>
#include <QWebEnginePage>

#include <gtest/gtest.h>

// Runs a script in the page and waits for its value, at most ms; a script that does not answer
// in time fails the test and gives an invalid value.
inline QVariant RunPageScript(QWebEnginePage *page, const QString &script, int ms = 10000)
{
    QVariant result;
    bool done = false;
    page->runJavaScript(script, [&](const QVariant &value) {
        result = value;
        done = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&done] { return done; }, ms)) << script.toStdString();
    return result;
}
