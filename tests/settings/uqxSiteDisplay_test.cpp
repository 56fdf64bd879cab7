/*
 * Checks settings that shape what a page shows: the top banner, the fixed header's colour, the
 * scroll bars' width and the old footer texts. Each test opens a site from a small piece of XML
 * and compares what the getters give before and after a value is stored. For the banner the answer
 * also depends on the language that SetFMLVars last put in force.
 */
#include "model/uqxSite.h"

#include "SharedUni/sNKCypher.h"
#include "SharedUni/sNKXML.h"
#include "locale/uqxTranslate.h"
#include "model/uqxPageRef.h"

#include "support/SiteFixture.h"
#include "support/ZanvoTest.h"

#include <QDate>

namespace uqxSiteDisplay_test {

namespace {

// An English site with French as its second language.
const QString Bilingual = QStringLiteral(
    "<general><lcid>1033</lcid></general><multilingual><enabled>1</enabled><languages><fr>"
    "<disabled>0</disabled></fr></languages></multilingual>");

} // namespace

TEST_F(SiteTest, TopBanner_DefaultTextAndCookieNameFollowTheLanguage)
{
    auto site = openSite(Bilingual);
    site->SetFMLVars(QStringLiteral("en"), true);
    const QString english = site->TopBannerText();
    EXPECT_EQ(english, site->_LC(QStringLiteral("Customer comment label")));
    // Without a stored name the cookie's name is the MD5 of the banner's text, so a changed text
    // brings a new name.
    EXPECT_EQ(site->TopBannerCookieName(), MD5Hex(english));

    site->SetFMLVars(QStringLiteral("fr"), false);
    const QString french = site->TopBannerText();
    EXPECT_EQ(french, site->_LC(QStringLiteral("Customer comment label")));
    // Makes sure the label really is translated. If both languages gave the same text, the checks
    // around it could not tell them apart.
    EXPECT_NE(french, english);
    EXPECT_EQ(site->TopBannerCookieName(), MD5Hex(french));

    // The message the getter gives is not stored; a text of one language is its own.
    site->SetTopBannerText(french);
    EXPECT_FALSE(site->Modified());
    site->SetTopBannerText(QStringLiteral("Soldes"));
    EXPECT_TRUE(site->Modified());
    EXPECT_EQ(site->TopBannerCookieName(), MD5Hex(QStringLiteral("Soldes")));
    site->SetFMLVars(QStringLiteral("en"), false);
    // "Soldes" was set with French in force and leaves the English text as it was.
    EXPECT_EQ(site->TopBannerText(), english);

    // A stored name stays whatever the text.
    site->SetTopBannerCookieName(QStringLiteral("banner1"));
    site->SetTopBannerText(QStringLiteral("Sale"));
    EXPECT_EQ(site->TopBannerCookieName(), QStringLiteral("banner1"));
}

// Unlike the banner's text, its size is shared: the value set in French is read back in English.
TEST_F(SiteTest, TopBannerTextSize_OneValueForAllLanguages)
{
    auto site = openSite(Bilingual);
    site->SetFMLVars(QStringLiteral("fr"), true);
    site->SetTopBannerTextSize(QStringLiteral("120%"));
    site->SetFMLVars(QStringLiteral("en"), false);
    EXPECT_EQ(site->TopBannerTextSize(), QStringLiteral("120%"));
}

// A missing element and an empty one both count as no colour, so neither leads to an empty value
// in the page.
TEST_F(SiteTest, FixedHeaderBkgColor_EmptyReadsTheDefault)
{
    struct Case
    {
        const char *header, *expected;
    } cases[] = {
        {"", "hsla(0,0%,100%,0.8)"},
        {"<header><bkgcolor></bkgcolor></header>", "hsla(0,0%,100%,0.8)"},
        {"<header><bkgcolor>#102030</bkgcolor></header>", "#102030"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.header);
        auto site = openSite(QStringLiteral("<general>") + QLatin1String(c.header) +
                             QStringLiteral("</general>"));
        EXPECT_EQ(site->FixedHeaderBkgColor(), QLatin1String(c.expected));
    }
}

TEST_F(SiteTest, ScrollbarsWidth_EmptyRemovesTheElement)
{
    auto site = openSite(QString());
    const QString path = QStringLiteral("site.general.scrollbars.width");
    site->SetScrollbarsWidth(QStringLiteral("thin"));
    EXPECT_EQ(site->FXMLData->ReadString(path), QStringLiteral("thin"));
    EXPECT_TRUE(site->Modified());

    site->SetModified(false);
    // Equal to the stored value, so the flag, cleared just before, stays clear.
    site->SetScrollbarsWidth(QStringLiteral("thin"));
    EXPECT_FALSE(site->Modified());

    site->SetScrollbarsWidth(QString());
    // The element itself is gone, not left behind empty, and the removal counts as a change.
    EXPECT_EQ(site->FXMLData->FindTag(path), nullptr);
    EXPECT_EQ(site->ScrollbarsWidth(), QString());
    EXPECT_TRUE(site->Modified());
}

TEST_F(SiteTest, OldFooterTexts_StoredElseComputedAndAligned)
{
    auto site = openSite(QString());
    site->SetMode(QStringLiteral("publish"));
    // The expected year has a floor of 2008, so a clock set to an earlier year still gives 2008.
    const QString year = QString::number(std::max(QDate::currentDate().year(), 2008));
    const QString rights = QStringLiteral("Copyright ((c)) ") + year + QStringLiteral(". ") +
                           _("All rights reserved.");
    const QString terms = QStringLiteral("<a id=\"lnkfootertos\" href=\"") +
                          site->GetPageFN(TQxPageRef::Special(5)) + QStringLiteral("\">") +
                          site->GetSiteTermsLabel() + QStringLiteral("</a>");
    const QString centred = QStringLiteral("<p style=\"text-align:center\">%1</p>");

    // Without stored texts.
    EXPECT_EQ(site->GetOldLFooterText(QString()), rights);
    EXPECT_EQ(site->GetOldLFooterText(QStringLiteral("center")), centred.arg(rights));
    // There is nothing to align, so no empty paragraph is written either.
    EXPECT_EQ(site->GetOldCFooterText(QStringLiteral("center")), QString());
    EXPECT_EQ(site->GetOldRFooterText(QString()), terms);
    EXPECT_EQ(site->GetOldRFooterText(QStringLiteral("center")), centred.arg(terms));
    // The alignment cannot leave its attribute.
    EXPECT_EQ(site->GetOldLFooterText(QStringLiteral("left\"><script>")),
              QStringLiteral("<p style=\"text-align:left&quot;&gt;&lt;script&gt;\">") + rights +
                  QStringLiteral("</p>"));

    // Stored texts come back without the obsolete macros; the left and right ones unaligned.
    struct Case
    {
        const char *stored, *left, *centre, *right;
    } cases[] = {
        {"<left></left><center></center><right></right>", "", "", ""},
        {"<left>%QX-DATE%(c) Me</left><center>Mid%QX-ML%</center><right>%QX-SEARCH%</right>",
         "(c) Me", "<p style=\"text-align:center\">Mid</p>", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        site = openSite(QStringLiteral("<general><footer><texts>") + QLatin1String(c.stored) +
                        QStringLiteral("</texts></footer></general>"));
        EXPECT_EQ(site->GetOldLFooterText(QStringLiteral("center")), QLatin1String(c.left));
        EXPECT_EQ(site->GetOldCFooterText(QStringLiteral("center")), QLatin1String(c.centre));
        EXPECT_EQ(site->GetOldRFooterText(QStringLiteral("center")), QLatin1String(c.right));
    }
}

} // namespace uqxSiteDisplay_test
