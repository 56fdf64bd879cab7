/*
 * Tests the go-top and go-down buttons, the captcha keys, the right-click protection and the
 * option for external links. Sites are opened from XML fragments; for markup, a TQxGenerator is
 * built on the site with a mode and design switches and kept in scope while the site is asked for
 * its HTML. Several tests also look at the XML tree and the modified flag, to tell a read from a
 * write.
 */
#include "model/uqxSite.h"

#include "SharedUni/sNKXML.h"
#include "generator/paragraphs/uqxDesignMarkup.h"
#include "generator/uqxGenerator.h"

#include "support/DesignKeys.h"
#include "support/SiteFixture.h"
#include "support/ZanvoTest.h"

namespace uqxSiteFurniture_test {

namespace {

// Sets the two switches that matter here and leaves the rest of the structure as its constructor
// makes it.
TQxDesignSwitches Switches(bool designEditing, bool printMode)
{
    TQxDesignSwitches switches;
    switches.DesignEditing = designEditing;
    switches.PrintMode = printMode;
    return switches;
}

// The script prefers a container: for '#p123' it scrolls to '#p123_container' if the page has one,
// else to '#p123' itself. The tests compare it letter by letter, so a changed blank in the
// generated script fails them.
const QString ScrollScript =
    QStringLiteral("if($(idbmk+'_container').length)idbmk+='_container';"
                   "$('html,body').animate({scrollTop:($(idbmk).offset()).top},'slow');");

// The content is put in as raw XML, so a case must pass well-formed elements or nothing.
QString GoTop(const QString &content)
{
    return QStringLiteral("<general><gotopbutton>") + content +
           QStringLiteral("</gotopbutton></general>");
}

} // namespace

TEST_F(SiteTest, Furniture_NewSiteDefaults)
{
    auto site = openSite(QString());
    EXPECT_TRUE(site->UseGoTopButton());
    EXPECT_EQ(site->GoTopButtonStartPos(), 220);
    EXPECT_EQ(site->GoTopButtonIcon(), QStringLiteral("arrow-circle-up"));
    EXPECT_EQ(site->GoTopButtonSize(), QStringLiteral("fa-2x"));
    EXPECT_EQ(site->GoTopButtonColor(), QStringLiteral("#000000"));
    EXPECT_EQ(site->GoTopButtonBkgColor(), QStringLiteral("#a5a5a5"));
    EXPECT_EQ(site->GoTopButtonRadius(), QString());
    EXPECT_EQ(site->GoDownButtonAnim(), QString());
    EXPECT_EQ(site->GoDownButtonAnimCount(), -1);
    EXPECT_TRUE(site->OpenExternalLinksInNewTab());
    EXPECT_EQ(site->ParagLinkButtonAction(), QStringLiteral("open"));
    EXPECT_EQ(site->SubmenuIndicatorDisplay(), 0);
    EXPECT_FALSE(site->DisableRightClick());
    // The first read of a go-top value leaves an empty element behind, and nothing else.
    const TXMLTag *button = site->FXMLData->FindTag(QStringLiteral("site.general.gotopbutton"));
    // A missing element must end the test here, since the next check dereferences the pointer.
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->Count(), 0);
    EXPECT_FALSE(site->Modified());
}

// The button takes its icon and size from the go-top settings. The first "-up" becomes "-down" and
// the size follows after a blank: "level-up-up" with "fa-3x" gives "level-down-up fa-3x". A size
// stored empty leaves out the blank too, while a missing one gives the default "fa-2x".
TEST_F(SiteTest, GetGoDownButtonHtml_PointsTheGoTopIconDown)
{
    struct Case
    {
        QString body;
        const char *iconClass;
    };
    const Case cases[] = {
        {QString(), "arrow-circle-down fa-2x"},
        {GoTop(QStringLiteral("<size></size>")), "arrow-circle-down"},
        // Only the first "-up" turns, and case counts.
        {GoTop(QStringLiteral("<icon>level-up-up</icon><size>fa-3x</size>")),
         "level-down-up fa-3x"},
        {GoTop(QStringLiteral("<icon>arrow-UP</icon>")), "arrow-UP fa-2x"},
        // Stored values cannot leave the class attribute.
        {GoTop(QStringLiteral("<icon>x\" onmouseover=\"a()</icon>")),
         "x&quot; onmouseover=&quot;a() fa-2x"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.body.toStdString());
        auto site = openSite(c.body);
        // The generator is not passed to the call below, but it has to be alive during it to set
        // the publish mode.
        const TQxGenerator publish(*site, QStringLiteral("publish"));
        EXPECT_EQ(site->GetGoDownButtonHtml(QStringLiteral("p123")),
                  QStringLiteral("<div class=\"toBottom\" onclick=\"javascript:var "
                                 "idbmk='#p123';") +
                      ScrollScript + QStringLiteral("\"><i class=\"fa fa-") +
                      QLatin1String(c.iconClass) + QStringLiteral("\"></i></div>"));
    }
}

TEST_F(SiteTest, GetGoDownButtonHtml_AnIdCannotEndTheScriptOrTheAttribute)
{
    auto site = openSite(QString());
    const TQxGenerator publish(*site, QStringLiteral("publish"));
    const QString html = site->GetGoDownButtonHtml(QStringLiteral("a'b\"c<d\\"));
    EXPECT_TRUE(html.contains(QStringLiteral("var idbmk='#a\\u0027b\\&quot;c\\u003Cd\\\\';")))
        << html.toStdString();
}

TEST_F(SiteTest, GetGoDownButtonHtml_DesignEditingAddsTheIdAndTheToolbar)
{
    auto site = openSite(QString());
    // Each design generation has a key of its own: the markup compares without it.
    const QString toolbar = Unkeyed(site->GetDesignToolbar(QStringLiteral("tobotbtn")));
    EXPECT_TRUE(toolbar.contains(QStringLiteral("appmsg('totop_button=0')")));
    {
        // The block ends the life of this generator before the next one is built on the same site.
        const TQxGenerator editing(*site, QStringLiteral("design"), Switches(true, false));
        const QString html = Unkeyed(GetGoDownButtonHtml(editing, QStringLiteral("p1")));
        EXPECT_TRUE(html.startsWith(QStringLiteral("<div id=\"tobottom-btn\" class=\"toBottom\"")));
        // The toolbar has to stand inside the button, right after the opening tag and before the
        // icon.
        EXPECT_TRUE(html.contains(QStringLiteral("'slow');\">") + toolbar +
                                  QStringLiteral("<i class=\"fa fa-arrow-circle-down fa-2x\">")));
    }
    // The full-screen preview and the other modes show the page as visitors see it.
    const auto plain = [&site] {
        // The lambda names no mode: it reads the markup under the generator that is in scope where
        // it is called.
        const QString html = site->GetGoDownButtonHtml(QStringLiteral("p1"));
        return html.startsWith(QStringLiteral("<div class=\"toBottom\"")) &&
               !html.contains(QStringLiteral("lve-toolbar"));
    };
    {
        const TQxGenerator preview(*site, QStringLiteral("design"), Switches(false, false));
        EXPECT_TRUE(plain());
    }
    const TQxGenerator preview(*site, QStringLiteral("preview"));
    EXPECT_TRUE(plain());
}

// A blank pasted with a secret made every verification of the service fail.
TEST_F(SiteTest, CaptchaKeys_DoubleQuotesAndEndBlanksDropped)
{
    auto site = openSite(QString());
    site->SetReCaptchaPubKey(QStringLiteral("\"6Lc-pub\""));
    // Double quotes go wherever they stand, but blanks only at the two ends, so the one inside "p
    // riv" stays.
    site->SetReCaptchaPrivKey(QStringLiteral("\t6Lc\"p riv \r\n"));
    site->SetTurnstilePubKey(QStringLiteral("0x4\"\"AAA"));
    // A single quote is kept as part of the key.
    site->SetTurnstilePrivKey(QStringLiteral("0x4'sec\""));
    EXPECT_EQ(site->ReCaptchaPubKey(), QStringLiteral("6Lc-pub"));
    EXPECT_EQ(site->ReCaptchaPrivKey(), QStringLiteral("6Lcp riv"));
    EXPECT_EQ(site->TurnstilePubKey(), QStringLiteral("0x4AAA"));
    EXPECT_EQ(site->TurnstilePrivKey(), QStringLiteral("0x4'sec"));
    EXPECT_TRUE(site->Modified());
}

TEST_F(SiteTest, DisableRightClick_NeverWhilePrinting)
{
    auto site = openSite(QStringLiteral("<general><disablerightclick>1</disablerightclick>"
                                        "</general>"));
    EXPECT_TRUE(site->DisableRightClick());
    // Design editing is on in both generators of this test, so the print switch alone makes the
    // difference.
    const TQxGenerator printing(*site, QStringLiteral("preview"), Switches(true, true));
    EXPECT_FALSE(printing.DisableRightClick());
    // The stored value stays; only the printed page leaves the protection out.
    EXPECT_TRUE(site->DisableRightClick());
    const TQxGenerator page(*site, QStringLiteral("preview"), Switches(true, false));
    EXPECT_TRUE(page.DisableRightClick());
}

TEST_F(SiteTest, OpenExternalLinksInNewTab_TheDefaultIsNotWritten)
{
    auto site = openSite(QString());
    // The setter compares with the value read, which is already true by default, so no element is
    // made and the site stays unmodified.
    site->SetOpenExternalLinksInNewTab(true);
    EXPECT_FALSE(site->Modified());
    EXPECT_EQ(site->FXMLData->FindTag(QStringLiteral("site.general.external_links_in_new_tabs")),
              nullptr);
    // False differs from the default and must be stored, or the next read would give true again.
    site->SetOpenExternalLinksInNewTab(false);
    EXPECT_TRUE(site->Modified());
    EXPECT_FALSE(site->OpenExternalLinksInNewTab());
}

} // namespace uqxSiteFurniture_test
