/*
 * Checks how the answer to a gallery list request becomes the languages and categories offered,
 * and how a closed dialog becomes a choice. Each answer in the table goes through both list
 * functions, because the same body gives different results: languages are filtered, while
 * categories keep their lines as written behind a leading All. The answers are built by hand, so
 * no request is sent.
 */
#include "editor/theme/uqxChangeTheme.h"

#include "SharedUni/sNKUtilsHttp.h"
#include "app/fqxDialogSME.h"

#include "support/ZanvoTest.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace uqxChangeTheme_test {

using namespace Qt::StringLiterals;

// Status 200 without an error text is the one kind of answer here whose body is read as lines.
THTTPAnswer Answered(const QString &body)
{
    return THTTPAnswer{200, body, QString()};
}

TEST(ThemeGalleryLists, FileLinesOrTheFallbackOfAFailedRead)
{
    struct Case
    {
        const char *what;
        THTTPAnswer answer;
        QStringList languages;
        QStringList categories;
    };
    // 600 lines against a limit of 500, so the cut shows in the size.
    const QString manyLines = u"x\n"_s.repeated(600);
    const QList<Case> cases = {
        {"lines of either end",
         Answered(u"en\r\nfr\n\n de \r\n"_s),
         {u"en"_s, u"fr"_s, u"de"_s},
         {u"All"_s, u"en"_s, u"fr"_s, u"de"_s}},
        {"an empty file", Answered(QString()), {}, {u"All"_s}},
        {"no answer",
         THTTPAnswer{0, QString(), u"Timeout was reached"_s},
         {u"en"_s, u"fr"_s},
         {u"All"_s}},
        // An error page is no list, however much it holds.
        {"an error status",
         THTTPAnswer{404, u"<html>Not here</html>"_s, u"HTTP/1.1 404"_s},
         {u"en"_s, u"fr"_s},
         {u"All"_s}},
        {"lines that are no language",
         Answered(u"en\n<script>\n../fr\nfra-\npt-BR\n"_s),
         {u"en"_s, u"pt-BR"_s},
         {u"All"_s, u"en"_s, u"<script>"_s, u"../fr"_s, u"fra-"_s, u"pt-BR"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ThemeGalleryLanguages(c.answer), c.languages);
        EXPECT_EQ(ThemeGalleryCategories(c.answer), c.categories);
    }
    EXPECT_EQ(GalleryListLines(manyLines).size(), 500) << "a list answer is cut";
}

TEST(ThemeGalleryLists, TheChoiceOfAClosedDialog)
{
    // An empty theme is a valid choice while the second argument is true; with it false, the same
    // empty theme gives the default choice.
    EXPECT_EQ(ThemeChoiceOf(mrOK, true, QString()), (TQxThemeChoice{true, true, QString()}));
    EXPECT_EQ(ThemeChoiceOf(mrOK, false, u"tpl(shop)"_s),
              (TQxThemeChoice{true, false, u"tpl(shop)"_s}));
    EXPECT_EQ(ThemeChoiceOf(mrCancel, true, u"tpl(shop)"_s), TQxThemeChoice{});
    EXPECT_EQ(ThemeChoiceOf(mrOK, false, QString()), TQxThemeChoice{}) << "OK without a theme";
}

} // namespace uqxChangeTheme_test
