// The editor of the site's head code, robots.txt and .htaccess through its controls: the head
// code is cleaned on OK, the two files are taken as typed.

#include "steps/forms/fqxDialogHtmlHead.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"

#include "support/SiteFixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace fqxDialogHtmlHead_test {

using namespace Qt::StringLiterals;

namespace {

// Written as one line without a line break, so every CR LF in the results below comes from the
// surrounding text or from the dialog.
const QString kAnalytics =
    u"<script>(function(i,s,o,g,r,a,m){i['GoogleAnalyticsObject']=r;})(window,document,"
    "'script','https://www.google-analytics.com/analytics.js','ga');</script>"_s;

class DialogHtmlHeadTest : public SiteTest
{
protected:
    // Types the text into the editor as a paste would put it there, clicks OK: the result.
    static QString typedAndOK(TqxDialogHtmlHead &d, const QString &text)
    {
        // With everything selected, the insertion replaces what the dialog opened with instead of
        // adding to it.
        d.Editor()->selectAll();
        d.Editor()->insertPlainText(text);
        d.btnOK->click();
        EXPECT_EQ(d.result(), mrOK);
        // Read after OK, because that is when the dialog fills it; lines end with CR LF here,
        // while the editor itself works with LF.
        return d.FHeadLines;
    }
};

} // namespace

TEST_F(DialogHtmlHeadTest, TheHeadCodeIsCleanedOfAWholePastedPage)
{
    TqxDialogHtmlHead d(nullptr, 0, u"old\r\n"_s);
    EXPECT_EQ(d.Editor()->toPlainText(), u"old\n"_s) << "shown with the editor's line breaks";
    EXPECT_TRUE(d.chkUseCustomHeadInDesign->isHidden()) << "the caller shows it";
    const QString page = u"<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta name=\"a\">\n"
                         "</head>\n<body></body>\n</html>"_s;
    // The page has seven lines. The doctype, html and head lines become empty (three line ends),
    // the meta line stays (one), and the last three lines become empty too (three), which gives
    // the seven CR LF expected here.
    EXPECT_EQ(typedAndOK(d, page), u"\r\n\r\n\r\n<meta name=\"a\">\r\n\r\n\r\n\r\n"_s)
        << "only the meta tag and the line breaks remain, each line followed by CR LF";
    // The cleaned text also goes back into the editor, so what the user sees agrees with the
    // result.
    EXPECT_EQ(d.Editor()->toPlainText(), u"\n\n\n<meta name=\"a\">\n\n\n\n"_s);

    // A doctype in mixed case is not recognised as part of the page wrapper: it stays, and only
    // the line end is added.
    TqxDialogHtmlHead mixed(nullptr, 0, QString());
    EXPECT_EQ(typedAndOK(mixed, u"<!DocType html>"_s), u"<!DocType html>\r\n"_s);
}

TEST_F(DialogHtmlHeadTest, AnalyticsBlocksGoUnlessTheSettingKeepsThem)
{
    // Two loaders of their own trackers, around a script of the user's.
    const QString code = kAnalytics + u"\n<script>mine()</script>\n"_s +
                         QString(kAnalytics).replace(u"'ga'"_s, u"'ga2'"_s) + u"\n"_s;
    {
        TqxDialogHtmlHead d(nullptr, 0, QString());
        // The line breaks that followed the two removed blocks go with them; otherwise empty lines
        // would stand before and after the user's script.
        EXPECT_EQ(typedAndOK(d, code), u"<script>mine()</script>\r\n"_s);
    }
    // Written before the next dialog is built, so the check holds whether the setting is read on
    // opening or on OK.
    ProgramServices().Settings().WriteBool(u"General"_s, u"RemoveScriptGA"_s, false);
    TqxDialogHtmlHead d(nullptr, 0, QString());
    EXPECT_EQ(typedAndOK(d, u"<head>"_s + kAnalytics), kAnalytics + u"\r\n"_s)
        << "the analytics block stays, the wrapper still goes";
}

TEST_F(DialogHtmlHeadTest, RobotsAndHtaccessAreTakenAsTyped)
{
    const struct
    {
        int type;
        QString caption, label;
    } cases[] = {
        {1, u"Edit robots.txt"_s, u"Edit or copy/paste here the content of your robots.txt file"_s},
        {2, u"Edit .htaccess"_s, u"Edit or copy/paste here the content of your .htaccess file"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        TqxDialogHtmlHead d(nullptr, c.type, QString());
        EXPECT_EQ(d.windowTitle(), c.caption);
        EXPECT_EQ(d.lblInfo->text(), c.label);
        // The same html and doctype lines that are cleaned from head code (type 0) must survive
        // here; only the line ends change, and the last line gains one.
        EXPECT_EQ(typedAndOK(d, u"<html>\n" "User-agent: *\n<!doctype x>"_s),
                  u"<html>\r\nUser-agent: *\r\n<!doctype x>\r\n"_s);
    }
}

TEST_F(DialogHtmlHeadTest, CancelKeepsNoResult)
{
    TqxDialogHtmlHead d(nullptr, 0, u"a"_s);
    d.Editor()->insertPlainText(u"<html>"_s);
    d.btnCancel->click();
    EXPECT_EQ(d.result(), mrCancel);
    // The field holds the result of OK, not the text given to the constructor: after Cancel it is
    // empty although the dialog opened on "a". A caller must look at the result code before using
    // it.
    EXPECT_TRUE(d.FHeadLines.isEmpty());
}

} // namespace fqxDialogHtmlHead_test
