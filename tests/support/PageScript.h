#pragma once

#include <QTest>
#include <QVariant>
#include <QWebEnginePage>

#include <gtest/gtest.h>

#include <memory>

// Runs a script in the page and waits for its value, at most ms; a script that does not answer
// in time fails the test and gives an invalid value.
inline QVariant RunPageScript(QWebEnginePage *page, const QString &script, int ms = 10000)
{
    // The answer may come after the wait has given up: it lands in state of its own.
    struct TAnswer
    {
        QVariant result;
        bool done = false;
    };
    const auto answer = std::make_shared<TAnswer>();
    page->runJavaScript(script, [answer](const QVariant &value) {
        answer->result = value;
        answer->done = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&answer] { return answer->done; }, ms)) << script.toStdString();
    return answer->result;
}
