// The cleaning of a page's own head code: wrappers pasted from whole pages and old analytics
// scripts.

#include "generator/pages/uqxHeadCode.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKProgramServices.h"

#include "support/SiteFixture.h"
#include "support/ZanvoTest.h"

#include <QString>

namespace uqxHeadCode_test {

using namespace Qt::StringLiterals;

// Line breaks are spelled out because the results are compared exactly: a break left behind by a
// removed tag is part of the expected text.
const QString CRLF = u"\r\n"_s;
// An analytics.js loader and a ga.js one, as users pasted them.
const QString kAnalyticsJs =
    u"<script>(function(i,s,o,g,r,a,m){i['GoogleAnalyticsObject']=r;})(window,document,"
    "'script','https://www.google-analytics.com/analytics.js','ga');ga('send','pageview');"
    "</script>"_s;
// The pieces of the literal are joined before _s applies, so the address is whole in the string
// although it is split here between the host and "com/ga.js".
const QString kGaJs = u"<script>var _gaq=_gaq||[];_gaq.push(['_trackPageview']);var "
                      "ga=document.createElement('script');ga.src='https://ssl.google-analytics."
                      "com/ga.js';</script>"_s;
// Carries no analytics marker, so finding it in a result shows that a block is judged on its own
// and does not go just because its neighbours do.
const QString kOther = u"<script>console.log('mine');</script>"_s;
const QString kMeta = u"<meta name=\"author\" content=\"Ann\">"_s;

// Runs the two-argument form, which gets the analytics switch from the caller, over a table of
// pasted texts. In the first case six breaks remain: three stood before the meta tag, after the
// doctype, the html tag and the head tag, and three after it. Wrapper tags therefore leave their
// line breaks behind, while an analytics block may take its own along.
TEST(HeadCodeTest, Cleaning)
{
    const struct
    {
        const char *what;
        QString code;
        bool removeAnalytics;
        QString expected;
    } cases[] = {
        {"a whole page pasted keeps the meta tag and the line breaks",
         u"<!DOCTYPE html>"_s + CRLF + u"<html lang=\"en\">"_s + CRLF + u"<HEAD>"_s + CRLF + kMeta +
             CRLF + u"</Head>"_s + CRLF + u"<body></BODY>"_s + CRLF + u"</html>"_s,
         true, CRLF + CRLF + CRLF + kMeta + CRLF + CRLF + CRLF},
        {"a doctype in mixed case stays", u"<!DocType html>"_s + kMeta, true,
         u"<!DocType html>"_s + kMeta},
        {"a body tag with attributes goes up to its end", u"<body class=\"x\">"_s + kMeta, true,
         kMeta},
        {"an opening tag without its end stays", kMeta + u"<html lang=\"en\""_s, true,
         kMeta + u"<html lang=\"en\""_s},
        {"both analytics blocks go with their line breaks, the other block stays",
         kAnalyticsJs + CRLF + kOther + CRLF + kGaJs + CRLF + kMeta, true, kOther + CRLF + kMeta},
        // One step takes the first copy with its line break and the second copy alone.
        {"a block pasted twice goes twice",
         kAnalyticsJs + CRLF + kMeta + CRLF + kAnalyticsJs + CRLF, true, kMeta + CRLF + CRLF},
        {"switched off, analytics blocks stay and wrappers go",
         u"<head>"_s + kAnalyticsJs + u"</head>"_s, false, kAnalyticsJs},
        {"a block opened by a tag with attributes is no block",
         u"<script async>i['GoogleAnalyticsObject']=r;'https://www.google-analytics.com/"
         "analytics.js'</script>"_s +
             kOther,
         true,
         u"<script async>i['GoogleAnalyticsObject']=r;'https://www.google-analytics.com/"
         "analytics.js'</script>"_s +
             kOther},
        {"markers outside any block end the cleaning",
         kOther + u"<!-- GoogleAnalyticsObject www.google-analytics.com/analytics.js -->"_s, true,
         kOther + u"<!-- GoogleAnalyticsObject www.google-analytics.com/analytics.js -->"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CleanCustomHeadCode(c.code, c.removeAnalytics), c.expected);
    }
}

// In the last check mid(8) cuts off the eight characters of "<script>". Both markers are still
// there and a closing tag stands on either side, but without an opening tag the text does not
// count as a script block.
TEST(HeadCodeTest, AnalyticsMarkersAreCaseSensitiveAndNeedBothHalves)
{
    EXPECT_TRUE(HasGoogleAnalyticsScript(kAnalyticsJs));
    EXPECT_TRUE(HasGoogleAnalyticsScript(kGaJs));
    // replace() changes the string in place, so it works on a copy of the constant. The library
    // address stays as it was, which leaves one valid marker of the two.
    EXPECT_FALSE(HasGoogleAnalyticsScript(
        QString(kAnalyticsJs).replace(u"GoogleAnalyticsObject"_s, u"googleanalyticsobject"_s)));
    // A loader of one kind with the library of the other is neither.
    EXPECT_FALSE(HasGoogleAnalyticsScript(
        u"<script>GoogleAnalyticsObject; google-analytics.com/ga.js</script>"_s));
    // The end of the block must follow its start.
    EXPECT_FALSE(HasGoogleAnalyticsScript(u"</script>"_s + kAnalyticsJs.mid(8)));
}

class HeadCodeSettingTest : public SiteTest
{};

// The one-argument call takes the switch from the program settings. The default has to be checked
// before the write, since the next call already follows the new value.
TEST_F(HeadCodeSettingTest, TheProgramSettingSwitchesTheAnalyticsRemoval)
{
    // The break after the block goes with it, so the cleaned text is the bare meta tag.
    const QString code = kAnalyticsJs + CRLF + kMeta;
    EXPECT_EQ(CleanCustomHeadCode(code), kMeta) << "on unless set";
    ProgramServices().Settings().WriteBool(u"General"_s, u"RemoveScriptGA"_s, false);
    EXPECT_EQ(CleanCustomHeadCode(code), code);
}

} // namespace uqxHeadCode_test
