#include "editor/topics/uqxDesignMessage.h"

#include "support/ZanvoTest.h"

#include <limits>

namespace uqxDesignMessage_test {

using namespace Qt::StringLiterals;

TEST(DesignMessage, TextsAroundCharactersAndMarkers)
{
    EXPECT_TRUE(MsgHasPrefix(u"select_brick:12"_s, u"select_brick:"));
    EXPECT_FALSE(MsgHasPrefix(u"Select_brick:12"_s, u"select_brick:"));
    EXPECT_FALSE(MsgHasPrefix(u"select_bric"_s, u"select_brick:"));

    const struct
    {
        QString text;
        QString after, before, strictlyBefore;
    } cases[] = {
        {u"edit_pct:12,3"_s, u"12,3"_s, u"edit_pct"_s, u"edit_pct"_s},
        {u"a:b:c"_s, u"b:c"_s, u"a"_s, u"a"_s},
        {u"no colon"_s, QString(), u"no colon"_s, QString()},
        {u":first"_s, u"first"_s, u":first"_s, QString()},
        {u"last:"_s, QString(), u"last"_s, u"last"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(MsgAfter(c.text, u':'), c.after);
        EXPECT_EQ(MsgBefore(c.text, u':'), c.before);
        EXPECT_EQ(MsgStrictlyBefore(c.text, u':'), c.strictlyBefore);
    }

    EXPECT_EQ(MsgBetween(u"contenteditable_change(12,title):<b>x)</b>"_s, u"(", u")"), u"12,title");
    EXPECT_EQ(MsgBetween(u"a[1]b[2]"_s, u"[", u"]"), u"1");
    EXPECT_EQ(MsgBetween(u"x]y[z"_s, u"[", u"]"), QString()); // the end only before the start
    EXPECT_EQ(MsgBetween(u"no start)"_s, u"(", u")"), QString());
    EXPECT_EQ(MsgBetween(u"(no end"_s, u"(", u")"), QString());
}

TEST(DesignMessage, CommaFields)
{
    const struct
    {
        QString text;
        int count;
        QStringList fields;
    } cases[] = {
        {u" 12 , 340.5 ,7"_s, 3, {u"12"_s, u"340.5"_s, u"7"_s}},
        {u"a\\,b, c"_s, 2, {u"a,b"_s, u"c"_s}}, // "\," inside a field is a comma
        {u"one,two,three,four"_s, 2, {u"one"_s, u"two,three,four"_s}}, // the rest is the last
        {u"only"_s, 3, {u"only"_s, QString(), QString()}},             // missing fields empty
        {u",,x"_s, 3, {QString(), QString(), u"x"_s}},
        {QString(), 2, {QString(), QString()}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(MsgFields(c.text, c.count), c.fields);
    }
}

TEST(DesignMessage, NumbersConvertOrFailAndTheTolerantMessagesDoNothing)
{
    EXPECT_EQ(MsgHandle(u"140737488355328"_s), Q_INT64_C(140737488355328)); // above 32 bits
    EXPECT_EQ(MsgHandle(u"-9223372036854775808"_s), std::numeric_limits<qint64>::min());
    EXPECT_EQ(MsgIndex(u"-3"_s), -3);
    EXPECT_EQ(MsgIndex(u"+3"_s), 3);
    EXPECT_EQ(MsgCoordinate(u"412.5"_s), 412);
    EXPECT_EQ(MsgCoordinate(u"-7.9"_s), -7);
    EXPECT_EQ(MsgCoordinate(u"88"_s), 88);

    for (const QString &bad :
         {u"abc"_s, u""_s, u"12x"_s, u"1.5"_s, u"0x10"_s, u"9223372036854775808"_s})
        EXPECT_THROW(MsgHandle(bad), TQxDesignMessageError) << bad.toStdString();
    for (const QString &bad : {u"2147483648"_s, u"x"_s, u"1.5"_s})
        EXPECT_THROW(MsgIndex(bad), TQxDesignMessageError) << bad.toStdString();
    for (const QString &bad : {u".5"_s, u"x.5"_s, u""_s})
        EXPECT_THROW(MsgCoordinate(bad), TQxDesignMessageError) << bad.toStdString();
    // The failure is one the application's handler catches as any runtime error.
    try {
        MsgHandle(u"undefined"_s);
        ADD_FAILURE() << "no failure";
    } catch (const std::runtime_error &e) {
        EXPECT_THAT(e.what(), ::testing::HasSubstr("undefined"));
    }

    using Reader = std::optional<qint64> (*)(const QString &);
    const struct
    {
        const char *message;
        Reader read;
        std::optional<qint64> value;
    } tolerant[] = {
        {"select_brick:140737488355328", MsgSelectBrickHandle, Q_INT64_C(140737488355328)},
        {"select_brick:undefined", MsgSelectBrickHandle, std::nullopt},
        {"select_brick:", MsgSelectBrickHandle, std::nullopt},
        {"select_thmnode:42", MsgSelectThmNodeHandle, 42},
        {"select_thmnode:node", MsgSelectThmNodeHandle, std::nullopt},
        {"select_brick:42", MsgSelectThmNodeHandle, std::nullopt}, // another message
        {"print_pdf:77", MsgPrintPdfItem, 77},
        {"print_pdf:-1", MsgPrintPdfItem, std::nullopt},
        {"print_pdf:prod-5", MsgPrintPdfItem, std::nullopt}, // an element id: the whole topic
        {"print_pdf", MsgPrintPdfItem, std::nullopt},
    };
    for (const auto &c : tolerant) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(c.read(QString::fromLatin1(c.message)), c.value);
    }
}

} // namespace uqxDesignMessage_test
