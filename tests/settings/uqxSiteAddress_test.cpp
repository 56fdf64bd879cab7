/*
 * Checks how a site works out its absolute address, whether it sells and needs a login, which
 * catalogue is the merchant's, how uids lead to topics and which topics may go offline. The tests
 * describe a site as a short piece of XML, mostly joined from Topic() strings, let the fixture
 * open it and compare the getters' answers. The opened site is kept in one member that topic()
 * also reads, so it has to be assigned before topic() is called, and a new assignment replaces the
 * site under test.
 */
#include "model/uqxSite.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKXML.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"

#include "support/FileBytes.h"
#include "support/SiteFixture.h"
#include "support/ZanvoTest.h"

#include <QDir>
#include <QFileInfo>

namespace uqxSiteAddress_test {

namespace {

// A topic of that type with more "general" values.
QString Topic(const char *uid, const char *type, const QString &general = QString())
{
    // The three values go in within a single pass, so a percent sign with a digit inside general
    // is not replaced again. Nothing is escaped, which is what lets general carry whole elements
    // such as Prices + Offline.
    return QStringLiteral("<topic uid=\"%1\" type=\"%2\"><general>%3</general></topic>")
        .arg(QLatin1String(uid), QLatin1String(type), general);
}

const QString Prices = QStringLiteral("<useprice>1</useprice>");
const QString PricesAndCart = QStringLiteral("<useprice>1</useprice><usecart>1</usecart>");
const QString Offline = QStringLiteral("<underconstruction>1</underconstruction>");

} // namespace

class SiteAddressTest : public SiteTest
{
protected:
    // Looks in the site assigned last and dereferences it without a check, so it can't be used
    // before site is set.
    TQxTopic *topic(const char *uid) const { return site->GetTopicFromUID(QLatin1String(uid)); }
    // A generated cart file that a change of the main catalogue makes outdated.
    QString writeCartFile() const
    {
        // The path is joined without a separator, so FDirOutput has to end with one.
        const QString file = site->FDirOutput + QStringLiteral("_qxsc/cart.js");
        QDir().mkpath(site->FDirOutput + QStringLiteral("_qxsc"));
        WriteBytes(file, "js");
        return file;
    }

    std::unique_ptr<TQxSite> site;
};

TEST_F(SiteAddressTest, AbsoluteURL_TrimsAndKeepsOtherSchemes)
{
    struct Case
    {
        const char *host, *expected;
    } cases[] = {
        {"<remote_site>\t www.example.com/{CRLF}</remote_site>", "http://www.example.com"},
        {"<remote_site>ftp://files.example.com</remote_site>", "ftp://files.example.com"},
        {"<ssl_enabled>1</ssl_enabled><remote_site>mailto:me@example.com</remote_site>",
         "mailto:me@example.com"},
        {"<ssl_enabled>yes</ssl_enabled><remote_site>example.com</remote_site>",
         "http://example.com"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.host);
        site =
            openSite(QStringLiteral("<host>") + QLatin1String(c.host) + QStringLiteral("</host>"));
        // The hint must not show up in the result, as each row has a remote site of its own.
        EXPECT_EQ(site->GetAbsoluteURL(true, "hint"), QLatin1String(c.expected));
    }
}

TEST_F(SiteAddressTest, ShopTests_PricesCartAndLogin)
{
    const QString accounts = QStringLiteral("<accounts><used>1</used></accounts>");
    struct Case
    {
        QString topics;
        bool price, cart, login;
    } cases[] = {
        {QString(), false, false, false},
        {Topic("p", "page") + Topic("c", "catalogue", Prices), true, false, false},
        // The cart of a topic without prices is not used.
        {Topic("c", "catalogue", "<usecart>1</usecart>"), false, false, false},
        {Topic("p", "page") + Topic("c", "catalogue", PricesAndCart), true, true, true},
    };
    // Accounts are switched on for each of these rows, so a false login can only come from the
    // cart.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.topics.toStdString());
        site = openTopics(c.topics, accounts);
        EXPECT_EQ(site->IsPriceUsed(), c.price);
        EXPECT_EQ(site->IsCartUsed(), c.cart);
        EXPECT_EQ(site->IsLoginUsed(), c.login);
        // The label follows the prices and not the cart: the second row has prices but no cart and
        // still gets "Terms of Sale".
        EXPECT_EQ(site->GetSiteTermsLabel(), c.price ? "Terms of Sale" : "Terms of Use");
    }
    // Customer accounts need the cart, and the cart needs them to be switched on.
    site = openTopics(Topic("c", "catalogue", PricesAndCart));
    EXPECT_TRUE(site->IsCartUsed());
    EXPECT_FALSE(site->IsLoginUsed());
}

TEST_F(SiteAddressTest, CatalogsCount_OnlineCataloguesOnly)
{
    // Of the five topics c1 has no prices, "off" has prices but is under construction, and the
    // album is no catalogue. That leaves c1, c2 and c3, of which c2 and c3 have prices.
    site = openTopics(Topic("c1", "catalogue") + Topic("c2", "catalogue", Prices) +
                      Topic("off", "catalogue", Prices + Offline) + Topic("a", "album") +
                      Topic("c3", "catalogue", Prices));
    EXPECT_EQ(site->GetCatalogsCount(false, false), 3);
    // The first flag keeps only catalogues with prices, so c1 drops out.
    EXPECT_EQ(site->GetCatalogsCount(true, false), 2);
    // With the second flag three matches give 1, and a site without catalogues gives 0, so the
    // result works as a yes or no.
    EXPECT_EQ(site->GetCatalogsCount(false, true), 1);
    EXPECT_EQ(openTopics(Topic("p", "page"))->GetCatalogsCount(false, true), 0);
}

TEST_F(SiteAddressTest, MerchantEShop_StoredWhileItNamesSomething)
{
    // c1 has prices but no cart, so the first catalogue that sells is c2 and not the first in the
    // document.
    site = openTopics(Topic("c1", "catalogue", Prices) + Topic("c2", "catalogue", PricesAndCart) +
                          Topic("c3", "catalogue", PricesAndCart),
                      QString());
    // Written straight into the document, because the setter ignores a uid that names nothing.
    // This write does not mark the site as modified, which the check further down relies on.
    site->FXMLData->WriteString("site.shopcart.main_eshop_uid", "deleted");
    // A deleted catalogue reads as the first one that sells, which is not stored.
    EXPECT_EQ(site->MerchantEShopUID(), "c2");
    EXPECT_EQ(site->FXMLData->ReadString("site.shopcart.main_eshop_uid"), "deleted");

    const QString cartFile = writeCartFile();
    site->SetMerchantEShopUID("nothing");
    site->SetMerchantEShopUID("c2");
    // Both calls must do nothing: "nothing" names no topic, and "c2" is what the getter answers
    // already, although "deleted" is what is stored.
    EXPECT_FALSE(site->Modified());
    EXPECT_TRUE(QFileInfo::exists(cartFile));

    site->SetMerchantEShopUID("c3");
    EXPECT_EQ(site->MerchantEShopUID(), "c3");
    EXPECT_TRUE(site->Modified());
    // A real change of the merchant catalogue removes the generated cart file.
    EXPECT_FALSE(QFileInfo::exists(cartFile));

    // A special page counts as something named.
    site->SetMerchantEShopUID("PFN_TOPIC_TOS");
    EXPECT_EQ(site->MerchantEShopUID(), "PFN_TOPIC_TOS");
}

TEST_F(SiteAddressTest, TopicsByUid_SpecialPagesAndListRows)
{
    site = openTopics(Topic("ext", "external") + Topic("a", "page") + Topic("b", "page"));
    // A page reference leads either to a topic or to a special page. When the uid matches neither
    // kind, Topic() is null and SpecialPage() is 0.
    EXPECT_EQ(site->GetPageRefFromUID("a").Topic(), topic("a"));
    EXPECT_EQ(site->GetPageRefFromUID("PFN_TOPIC_TOS").SpecialPage(), 5);
    EXPECT_EQ(site->GetPageRefFromUID("PFN_TOPIC_ACCOUNTS").SpecialPage(), 6);
    EXPECT_EQ(site->GetTopicFromUID("PFN_TOPIC_ACCOUNTS"), nullptr);
    // Uids are compared with their letter case.
    EXPECT_EQ(site->GetPageRefFromUID("A").Topic(), nullptr);
    EXPECT_EQ(site->GetPageRefFromUID("pfn_topic_tos").SpecialPage(), 0);

    // Rows of the topics step's list, which leaves external links out.
    EXPECT_EQ(site->GetTopicIndexFromUID("ext"), 0);
    // "ext" comes first in the document but takes no row, so "a" is row 0. Since "ext" answers 0
    // as well, only -1 tells that a uid is unknown.
    EXPECT_EQ(site->GetTopicIndexFromUID("a"), 0);
    EXPECT_EQ(site->GetTopicIndexFromUID("b"), 1);
    EXPECT_EQ(site->GetTopicIndexFromUID("none"), -1);
}

TEST_F(SiteAddressTest, UnderConstruction_OneTopicStaysOnline)
{
    site = openTopics(Topic("a", "page") + Topic("b", "page", Offline));
    // "b" is offline already, so "a" is the last topic online and has to stay. "b" may keep the
    // setting.
    EXPECT_FALSE(site->CanBeUnderConstruction(topic("a")));
    EXPECT_TRUE(site->CanBeUnderConstruction(topic("b")));

    site = openTopics(Topic("intro", "page") + Topic("a", "page") + Topic("b", "page") +
                          Topic("x", "external"),
                      "<siteintropage>intro</siteintropage>");
    // "b" would remain online, so "a" may go. The introduction page, the external link and a null
    // topic are refused even though other pages are online.
    EXPECT_TRUE(site->CanBeUnderConstruction(topic("a")));
    EXPECT_FALSE(site->CanBeUnderConstruction(topic("intro")));
    EXPECT_FALSE(site->CanBeUnderConstruction(topic("x")));
    EXPECT_FALSE(site->CanBeUnderConstruction(nullptr));

    site = openTopics(Topic("only", "page"));
    EXPECT_FALSE(site->CanBeUnderConstruction(topic("only")));
}

} // namespace uqxSiteAddress_test
