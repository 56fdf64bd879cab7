/*
 * Checks how form dates are converted and how relative limits become script, on the C++ side and
 * in the page's own functions. Two table-driven tests call ConvertFormDate and MakeMomentDateExpr
 * row by row. The last test builds a small script, feeds it to node together with moment.js and
 * validate.js from the program data, and compares the printed JSON array with the expected answers
 * by position.
 */
#include "generator/paragraphs/uqxFormDates.h"

#include "SharedUni/sNKProgramServices.h"

#include "support/ZanvoTest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

namespace uqxFormDates_test {

TEST(FormDates, ConvertFormDate)
{
    const struct
    {
        const char *date;
        // Tells how to read the date: "datefr" takes the day first, "dateus" the month, and a
        // pattern such as "M/d/yyyy" gives the order by itself. So "3/4/24" is 3 April for the
        // first and 4 March for the second.
        const char *kind;
        const char *format;
        // A date that cannot be read comes back unchanged, as 31/4/2024 does. A readable one takes
        // the order, digits and separator of the format, so 5.6.2030 with "d/m/yy" gives 5/6/30; a
        // format without separators gives an empty text.
        const char *expected;
    } cases[] = {
        {"3/4/24", "datefr", "dd.mm.yyyy", "03.04.2024"},
        {"3/4/24", "dateus", "dd.mm.yyyy", "04.03.2024"},
        {"25/12/2024", "dd/mm/yyyy", "mm/dd/yyyy", "12/25/2024"},
        {"3/4/2024", "mm/dd/yyyy", "dd.mm.yyyy", "04.03.2024"}, // a US site's stored limit
        {"3/4/2024", "M/d/yyyy", "dd.mm.yyyy", "04.03.2024"},
        {"2024-12-25", "datefr", "dd-mm-yyyy", "2024-12-25"}, // year first is no date: kept
        {"12/2024", "datefr", "dd.mm.yyyy", "12.2024"},
        {"3/4/24", "datefr", "ddmmyyyy", ""},
        {"31/4/2024", "datefr", "dd/mm/yyyy", "31/4/2024"}, // no 31st of April
        {"1/13/2024", "datefr", "dd/mm/yyyy", "1/13/2024"},
        {"0/1/2024", "datefr", "dd/mm/yyyy", "0/1/2024"},
        {"a/b/c", "datefr", "dd/mm/yyyy", "a/b/c"},
        {"5.6.2030", "datefr", "d/m/yy", "5/6/30"},
        {"", "datefr", "dd/mm/yyyy", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.date) + " " + c.kind + " " + c.format);
        EXPECT_EQ(ConvertFormDate(c.date, c.kind, c.format), c.expected);
    }
}

TEST(FormDates, MakeMomentDateExpr)
{
    const struct
    {
        // Signed years followed by signed days: "-2+30" means two years back and thirty days on. A
        // part that is zero adds no call, so "+0+0" is plain moment().
        const char *text;
        // The quote to use inside the expression, so that it can be placed in script text
        // delimited by the other one.
        char q;
        // Empty when the text is anything but two signed numbers, such as an absolute date or a
        // missing second part.
        const char *expected;
    } cases[] = {
        {"+1+10", '"', "moment().add(1,\"years\").add(10,\"days\").format(\"L\")"},
        {"+0+0", '"', "moment().format(\"L\")"},
        {"-0-7", '"', "moment().subtract(7,\"days\").format(\"L\")"},
        {"+1+0", '\'', "moment().add(1,'years').format('L')"},
        {"-2+30", '"', "moment().subtract(2,\"years\").add(30,\"days\").format(\"L\")"},
        {"+0+30", '"', "moment().add(30,\"days\").format(\"L\")"},
        {"+1", '"', ""},
        {"+1+", '"', ""},
        {"25/12/2024", '"', ""},
        {"+123", '"', ""}, // no second sign
        // Stored limits reach the page script only as digits.
        {"+1+0);alert(1)//", '"', ""},
        {"+1);alert(1);(+0", '"', ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(MakeMomentDateExpr(c.text, QChar::fromLatin1(c.q)), c.expected);
    }
}

// The page functions that check and convert the date fields, run by node with the pinned
// moment.js as the pages load them.
TEST(FormDates, PageDateScripts)
{
    // The files as the build laid them into the program data.
    const QString root = ProgramServices().TemplatesDir() + QStringLiteral("scripts/jquery/");
    // Each path is written as a one-element JSON array and stripped of its brackets, which leaves
    // a quoted and escaped string literal for the script. Both are passed to a single arg call, so
    // a percent mark in the first path is not taken for a placeholder. moment is made a global
    // because the evaluated page script has to find it by that name.
    const QString script =
        QStringLiteral(R"JS(
const fs = require('fs');
globalThis.moment = require(%1);
eval(fs.readFileSync(%2, 'utf8'));
console.log(JSON.stringify([
  validDate('25/12/2024', 'fr'), validDate('12/25/2024', 'fr'), validDate('12/25/2024', ''),
  validDate('2024-12-25', 'pt-BR'), validDate('', 'de'),
  validDateRange('01/02/2024 - 03/02/2024', 'fr'), validDateRange('03/02/2024 - 01/02/2024', 'fr'),
  validDateRange('01/02/2024', 'fr'),
  convertDateToUserFormat('25/12/2024', 'fr', 'mm/dd/yyyy'),
  convertDateToUserFormat('12/25/2024', '', 'dd.mm.yyyy'),
  convertDateToUserFormat('soon', 'fr', 'dd/mm/yyyy'),
  converDateRangeToUserFormat('01/02/2024 - 03/02/2024', 'fr', 'yyyy-mm-dd'),
  converDateRangeToUserFormat('', 'fr', 'yyyy-mm-dd')]));
)JS")
            .arg(QString::fromUtf8(QJsonDocument(QJsonArray{root + "datepicker/"
                                                                   "moment-with-locales.min.js"})
                                       .toJson(QJsonDocument::Compact))
                     .mid(1)
                     .chopped(1),
                 QString::fromUtf8(QJsonDocument(QJsonArray{root + "ui/"
                                                                   "validate.js"})
                                       .toJson(QJsonDocument::Compact))
                     .mid(1)
                     .chopped(1));
    QProcess node;
    // The "-" makes node read the program from standard input, so no script file has to be
    // written.
    node.start(QStringLiteral("node"), {QStringLiteral("-")});
    node.write(script.toUtf8());
    // Node runs the program once its input ends; with the channel left open it would keep waiting
    // until the timeout below.
    node.closeWriteChannel();
    ASSERT_TRUE(node.waitForFinished(30000));
    ASSERT_EQ(node.exitCode(), 0) << node.readAllStandardError().toStdString();
    const QJsonArray out = QJsonDocument::fromJson(node.readAllStandardOutput()).array();
    // The answers stand in the order of the calls. The validators give an empty text for a good
    // value and otherwise the pattern the language expects: '12/25/2024' is wrong for 'fr' and
    // yields "DD/MM/YY". The converters return "soon" unchanged, since it is no date.
    const QStringList expected{
        "",         "DD/MM/YY", "",           "DD/MM/YY",   "DD.MM.YY", "",
        "DD/MM/YY", "DD/MM/YY", "12/25/2024", "25.12.2024", "soon",     "2024-02-01 - 2024-02-03",
        ""};
    QStringList got;
    for (const QJsonValue &v : out)
        got << v.toString();
    EXPECT_EQ(got, expected);
}

} // namespace uqxFormDates_test
