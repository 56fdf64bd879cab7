/*
 * Tests the assertion macro through two small functions, one returning a value and one void. A
 * capture object takes over Qt's message handler for the length of a test, so that each test can
 * check both what the function did and what was logged.
 */
#include "SharedUni/sNKAssert.h"

#include "support/ZanvoTest.h"

#include <QList>
#include <QStringList>

namespace sNKAssert_test {

namespace {

struct TCapturedMessage
{
    QtMsgType type;
    QString text;
    QString file;
    int line;
};

// Collects what goes through Qt's message handler while it lives.
class MessageCapture
{
public:
    // Qt takes a plain function pointer, so the lambda can capture nothing and the messages have
    // to be static. They are cleared here because they outlast the object.
    MessageCapture()
    {
        Messages.clear();
        FPrevious = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext &context, const QString &text) {
                Messages.append({type, text, QString::fromUtf8(context.file), context.line});
            });
    }
    // Puts the former handler back, so later tests log as usual.
    ~MessageCapture() { qInstallMessageHandler(FPrevious); }

    static inline QList<TCapturedMessage> Messages;

private:
    QtMessageHandler FPrevious = nullptr;
};

// Must stay exactly three lines above the assertion in half(); a line added between them breaks
// the test of the logged place.
constexpr int kHalfCheckLine = __LINE__ + 3;
int half(int value)
{
    NK_ASSERT_RETURN(value % 2 == 0, -1);
    return value / 2;
}

void appendEven(QList<int> &list, int value)
{
    NK_ASSERT_RETURN(value % 2 == 0);
    list.append(value);
}

} // namespace

TEST(NKAssertTest, HoldingConditionGoesOnSilently)
{
    MessageCapture capture;
    EXPECT_EQ(half(8), 4);
    QList<int> list;
    appendEven(list, 2);
    EXPECT_EQ(list, QList<int>({2}));
    EXPECT_TRUE(MessageCapture::Messages.isEmpty());
}

TEST(NKAssertTest, BrokenConditionIsLoggedWithItsPlaceAndReturns)
{
    MessageCapture capture;
    EXPECT_EQ(half(7), -1);
    // Stops the test here when nothing was logged, since first() needs a list that is not empty.
    ASSERT_EQ(MessageCapture::Messages.size(), 1);
    const TCapturedMessage &message = MessageCapture::Messages.first();
    EXPECT_EQ(message.type, QtWarningMsg);
    EXPECT_THAT(message.text.toStdString(), ::testing::HasSubstr("\"value % 2 == 0\""));
    EXPECT_THAT(message.text.toStdString(), ::testing::HasSubstr("sNKAssert_test.cpp"));
    EXPECT_THAT(message.text.toStdString(),
                ::testing::HasSubstr("line " + std::to_string(kHalfCheckLine)));
    EXPECT_TRUE(message.file.endsWith(QStringLiteral("sNKAssert_test.cpp")));
    EXPECT_EQ(message.line, kHalfCheckLine);

    // Without a value the function returns before the rest of its work.
    QList<int> list;
    appendEven(list, 3);
    EXPECT_TRUE(list.isEmpty());
    // The capture still holds the message from half(7), so the second broken condition makes two.
    EXPECT_EQ(MessageCapture::Messages.size(), 2);
}

} // namespace sNKAssert_test
