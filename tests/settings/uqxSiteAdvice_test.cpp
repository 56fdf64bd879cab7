/*
 * Checks the advice texts that a site returns for a numeric code, with and without a help link at
 * their end. The fixture writes a small settings file with help addresses into a data folder of
 * its own and opens an English site, so that results don't depend on the machine. The tests then
 * go through the texts in the source language, the escaping and refusal of help addresses,
 * translated texts, and the one message taken from the site's own language file. The more() helper
 * builds the link markup that the plain text should be followed by.
 */
#include "model/uqxSite.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "locale/uqxTranslate.h"
#include "model/uqxDirectories.h"
#include "support/FileBytes.h"
#include "support/SiteFixture.h"
#include "support/TextTranslator.h"
#include "support/ZanvoTest.h"

#include <QDir>
#include <QHash>
#include <QScopeGuard>

namespace uqxSiteAdvice_test {

namespace {

class AdviceTest : public SiteTest
{
protected:
    void SetUp() override
    {
        SiteTest::SetUp();
        // The data folder is switched and filled before the site is opened, so that no settings of
        // the program's real data folder take part.
        main.dataDir = filePath(QStringLiteral("data/"));
        QDir().mkpath(main.dataDir);
        // The first address holds an ampersand and double quotes to make the escaping visible. The
        // second one uses a script scheme, which must never become a link.
        WriteBytes(main.dataDir + QStringLiteral("quorel13.ini"),
                   "[General]\r\n"
                   "SiteRobotsHelp=https://www.quorel.com/en/robots.html?a=1&b=\"2\"\r\n"
                   "SiteErrorsHelp=javascript:alert(1)\r\n");
        // An English site: one without a locale id would take the machine's.
        site = openSite(QStringLiteral("<general><lcid>1033</lcid></general>"));
    }

    // Takes the address from GetWebLinkURL() and escapes it with HTMLEscapeAttr(), so a comparison
    // with it proves the link number, the label and the place of the link, but not the address
    // itself. The literal address is compared in the HelpLink test.
    QString more(int link, const QString &label = QStringLiteral("More...")) const
    {
        return QStringLiteral(" <a href=\"") + HTMLEscapeAttr(GetWebLinkURL(link)) +
               QStringLiteral("\">") + label + QStringLiteral("</a>");
    }

    std::unique_ptr<TQxSite> site;
};

} // namespace

TEST_F(AdviceTest, EveryCodeInTheSourceLanguage_WithAndWithoutItsHelpLink)
{
    // A link of 0 means that the help flag adds nothing, as for codes 3 to 5, whose texts carry a
    // link already. Codes 2 and 14 are left out here and tested further down: the first has an
    // address that is refused, the second is read from the site's language file.
    struct Case
    {
        int code;
        const char *text;
        int link;
    };
    // clang-format off
    const Case cases[] = {
        {0, "You may use a robots.txt file to inform web robots of any specific exclusions on your site.", 57},
        {1, "You may use a .htaccess file in order to apply specific rules on your website (your hosting server needs to support this feature).", 58},
        {3, "This service automates the process of verifying that the authenticated user owns a domain or website. It is required by some Google Services. <a href=\"https://support.google.com/webmasters/answer/9008080\">More...</a>", 0},
        {4, "This service provides reports which tell you how people find your website and how they navigate through it. <a href=\"https://marketingplatform.google.com/about/analytics/\">More...</a>", 0},
        {5, "RSS is a way to inform web users about changes of your website. It is recommended for websites with frequent content changes like news-related websites or weblogs. <a href=\"https://en.wikipedia.org/wiki/RSS\">More...</a>", 0},
        {6, "This operation will remove any information (Exif, IPTC, Comments...), optimize the Huffman tables of the JPG images of your website, and convert all PNG images to 256 colors. <b>This operation cannot be cancelled.</b>", 0},
        {7, "A group is an automated front page that briefly presents your topics with their link.", 55},
        {8, "An article is a set of pages with navigation links between them.", 56},
        {9, "This tool analyzes the content of your pages, gives many tips and provides powerful features for improving the performance of your website and therefore your ranking in Internet search engines such as Google. It is highly recommended to use and check these optimizations before publishing your website.", 54},
        {10, "All new visitors are redirected to this introduction page when they visit your site for the very first time.", 60},
        {11, "The email addresses used in your site (web forms, links, ...) are stored in plain text inside your web pages and accessible by spambots.", 0},
        {12, "If you have never used Google Maps on your domain before June 22nd, 2016, you will be forced to get and use a Google API key to have your maps correctly displayed without any error on your site.", 66},
        {13, "Links pointing to pages that don't exist anymore are known as dead links (or broken links) and can hurt your SEO. We recommend to start a dead link verification on a regular basis before publishing your site.", 54},
        {15, "A sitemap file contains a site map understandable by all indexing robots to help search engines (such as Google's) to crawl your site smarter.", 77},
        {16, "Do you confirm this action ?", 0},
        {17, "All the WebP files of your site are not created yet (only %s done).\r\n\r\nDo you want to continue ?", 0},
        {18, "", 0},
        {-1, "", 0},
        {1000, "", 0},
    };
    // clang-format on
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        const QString text = QString::fromUtf8(c.text);
        // The text comes back as it is, so code 17 still holds its %s for the caller to fill in.
        // Codes without a text, such as 18, -1 and 1000, give an empty string.
        EXPECT_EQ(site->GetAdviceMsg(c.code, false, false), text);
        // The link number is expected next to the text it belongs to, so a swapped number fails
        // here even where both addresses would be valid.
        EXPECT_EQ(site->GetAdviceMsg(c.code, true, false), c.link ? text + more(c.link) : text);
    }
}

TEST_F(AdviceTest, HelpLink_AddressEscapedAndOnlyForWebAddresses)
{
    const QString sentence = site->GetAdviceMsg(0, false, false);
    // Inside the attribute "&" becomes "&amp;" and each double quote becomes "&quot;". Otherwise
    // the quote in front of the 2 would end the href too early.
    EXPECT_EQ(site->GetAdviceMsg(0, true, false),
              sentence + QStringLiteral(" <a href=\"https://www.quorel.com/en/robots.html?a=1&amp;"
                                        "b=&quot;2&quot;\">More...</a>"));
    // A settings file that names a script as the help page gives no link at all.
    EXPECT_EQ(site->GetAdviceMsg(2, true, false), site->GetAdviceMsg(2, false, false));

    // The label control gets its own link markup.
    EXPECT_EQ(site->GetAdviceMsg(8, true, true), site->GetAdviceMsg(8, false, false) +
                                                     QStringLiteral(" <a:") + GetWebLinkURL(56) +
                                                     QStringLiteral(">More...</a>"));
}

TEST_F(AdviceTest, Translations_LinkLabelsAndUnsafeLinks)
{
    // The keys are complete source texts, markup included, so a changed character in a message
    // makes its entry here miss. The translated analytics text mixes a script link in upper case,
    // a file link and a mail link to show which of them survive.
    const QHash<QString, QString> french = {
        {QStringLiteral("More..."), QStringLiteral("Plus...")},
        {QStringLiteral("A sitemap file contains a site map understandable by all indexing "
                        "robots to help search engines (such as Google's) to crawl your site "
                        "smarter."),
         QStringLiteral("Un plan du site.")},
        {QStringLiteral("This service provides reports which tell you how people find your "
                        "website and how they navigate through it. <a "
                        "href=\"https://marketingplatform.google.com/about/analytics/\">More..."
                        "</a>"),
         QStringLiteral("Rapports <A HREF='JavaScript:steal()'>ici</a>, <a href=\"file:///etc\">"
                        "là</a> et <a href='mailto:aide@example.com'>aide</a>.")},
    };
    // A variable rather than a table entry, because the test changes this translation while the
    // translator stays installed.
    QString rss = QStringLiteral("Flux RSS <a href=\"https://example.com/rss\">En savoir plus</a>");
    // Captures by reference, so a later assignment to rss takes effect at the next call. A text
    // that is neither the RSS message nor in the table gives a null string.
    SetUITranslator(TranslatorOf([&](const QString &text) {
        if (text.startsWith(QLatin1String("RSS is a way")))
            return rss;
        return french.value(text);
    }));
    // The translator is shared by the whole interface and refers to locals of this test. The guard
    // is declared after them, so it takes the translator away before they are destroyed, also when
    // a check fails.
    const auto untranslated = qScopeGuard([] { SetUITranslator({}); });

    // The text of code 7 has no entry in the table, so only the label of its link changes to
    // "Plus...".
    EXPECT_EQ(site->GetAdviceMsg(7, true, false),
              site->GetAdviceMsg(7, false, false) + more(55, QStringLiteral("Plus...")));
    // The sitemap's link takes its label from the link of the RSS message.
    EXPECT_EQ(site->GetAdviceMsg(15, true, false),
              QStringLiteral("Un plan du site.") + more(77, QStringLiteral("En savoir plus")));
    rss = QStringLiteral("Flux RSS, sans lien.");
    // When the RSS translation has no link there is no label to borrow. The help link is still
    // added, with an empty label.
    EXPECT_EQ(site->GetAdviceMsg(15, true, false),
              QStringLiteral("Un plan du site.") + more(77, {}));

    // Refused links lose their tags but keep their label, so "ici" and "là" stay as plain words.
    // Letter case in the tag or the scheme makes no difference, and the mail link is kept with its
    // single quotes.
    EXPECT_EQ(site->GetAdviceMsg(4, false, false),
              QStringLiteral("Rapports ici, là et <a href='mailto:aide@example.com'>aide</a>."));
}

TEST_F(AdviceTest, PrivacyAgreement_SiteMessageEscapedOnlyWithTheButtonFlag)
{
    const QString folder = site->FDirData + QStringLiteral("_locales/");
    QDir().mkpath(folder);
    // The text holds a tag, a {CRLF} mark and a bare ampersand, so that each of them can be
    // followed through both forms of the message.
    WriteBytes(folder + QStringLiteral("LCSiteMessages-en.txt"),
               "[General]\r\nPrivacy policy agreement=I agree to the <a "
               "href=\"privacy.html\">policy</a> {CRLF}& more\r\n");
    // Selects English, the language in the name of the file just written. The file has to be there
    // before its text is asked for.
    site->SetFMLVars(QStringLiteral("en"), true);
    EXPECT_EQ(site->GetAdviceMsg(14, false, false),
              QStringLiteral("I agree to the <a href=\"privacy.html\">policy</a> {CRLF}& more"));
    // For this code the second argument adds no help link but turns "<" and ">" into entities.
    // Quotes, the ampersand and {CRLF} are left alone, so the result is not escaped for use inside
    // an attribute.
    EXPECT_EQ(site->GetAdviceMsg(14, true, false),
              QStringLiteral("I agree to the &lt;a href=\"privacy.html\"&gt;policy&lt;/a&gt; "
                             "{CRLF}& more"));
}

} // namespace uqxSiteAdvice_test
