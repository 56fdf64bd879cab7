/*
 * Checks how a site works out the e-mail address it proposes. One part joins a login to the last
 * two labels of the host, with the program settings standing in for what the site document lacks.
 * The other walks through the sources of the user's address in rising order, starting from a
 * translated placeholder. Each test opens a nearly empty site, so just the sources it writes can
 * compete.
 */
#include "model/uqxSite.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKXML.h"
#include "locale/uqxTranslate.h"

#include "support/SiteFixture.h"
#include "support/TextTranslator.h"
#include "support/ZanvoTest.h"

namespace uqxSiteEmail_test {

class DefaultEmailTest : public SiteTest
{
protected:
    void SetUp() override
    {
        SiteTest::SetUp();
        site = openSite(QStringLiteral("<general/>"));
    }
    // The translator is shared by the whole program, so the one a test installs has to go before
    // the next test runs.
    void TearDown() override { SetUITranslator({}); }
    void set(const char *path, const char *value)
    {
        site->FXMLData->WriteString(QLatin1String(path), QString::fromUtf8(value));
    }
    void setProgram(const char *section, const char *key, const char *value)
    {
        main.Settings().WriteString(QLatin1String(section), QLatin1String(key),
                                    QString::fromUtf8(value));
    }

    std::unique_ptr<TQxSite> site;
};

TEST_F(DefaultEmailTest, FromSiteURL_LoginAtTheLastTwoLabelsOfTheHost)
{
    struct Case
    {
        const char *url;
        bool ssl;
        const char *login;
        const char *expected;
    };
    const Case cases[] = {
        {"www.example.com", false, "joe", "joe@example.com"},
        {"www.example.com", true, "joe", "joe@example.com"},
        {"https://shop.sub.example.co/path/x/", false, "joe", "joe@example.co"},
        {"example.com", false, "joe", "joe@example.com"},
        {"  HTTP://Example.com/a  ", false, "joe", "joe@Example.com"},
        {"http://example.com:8080/a", false, "joe", "joe@example.com"},
        {"http://localhost/site", false, "joe", ""},
        {"www.example.com", false, "", ""},
        {"", false, "joe", ""},
        // A login that already is an address gives its user name.
        {"www.example.com", false, "joe@mail.example.net", "joe@example.com"},
    };
    // One site serves all the rows, so each row writes all three values and inherits nothing from
    // the row before.
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.url) + " / " + c.login);
        set("site.host.remote_site", c.url);
        site->FXMLData->WriteBool(QStringLiteral("site.host.ssl_enabled"), c.ssl);
        set("site.host.login", c.login);
        EXPECT_EQ(site->GetDefaultEmailFromSiteURL(), QString::fromUtf8(c.expected));
    }
}

TEST_F(DefaultEmailTest, FromSiteURL_ProgramLoginAndAddressWhenTheSiteHasNone)
{
    setProgram("WebHost", "LOGIN", "max");
    setProgram("WebHost", "RemoteSite", "www.example.org");
    EXPECT_EQ(site->GetDefaultEmailFromSiteURL(), QStringLiteral("max@example.org"));

    // A login stored in the site, even an empty one, stands before the program's.
    set("site.host.login", "");
    EXPECT_EQ(site->GetDefaultEmailFromSiteURL(), QString());
}

TEST_F(DefaultEmailTest, FromSiteURL_TheIdStandsInForAMissingLogin)
{
    setProgram("WebHost", "RemoteSite", "www.example.org");
    set("site.host.id", "ann");
    EXPECT_EQ(site->GetDefaultEmailFromSiteURL(), QStringLiteral("ann@example.org"));
    setProgram("WebHost", "LOGIN", "max");
    EXPECT_EQ(site->GetDefaultEmailFromSiteURL(), QStringLiteral("max@example.org"))
        << "the program's login comes before the ID";
}

TEST_F(DefaultEmailTest, UserEmail_FallsBackInOrder)
{
    // The brackets show that the placeholder passes through the translator while the stored
    // addresses do not.
    SetUITranslator(
        TranslatorOf([](const QString &text) { return QStringLiteral("[") + text + u']'; }));
    EXPECT_EQ(site->GetDefaultUserEmail(), QStringLiteral("[yourname@example.com]"));

    set("site.host.remote_site", "www.example.com");
    set("site.host.login", "joe");
    EXPECT_EQ(site->GetDefaultUserEmail(), QStringLiteral("joe@example.com"));

    set("site.shopcart.order.email", "orders@example.com");
    EXPECT_EQ(site->GetDefaultUserEmail(), QStringLiteral("orders@example.com"));

    // As in the steps above, the weaker sources stay in place, so the result proves precedence and
    // not mere presence.
    setProgram("DlgIServCap", "EMail", "owner@example.com");
    EXPECT_EQ(site->GetDefaultUserEmail(), QStringLiteral("owner@example.com"));
}

} // namespace uqxSiteEmail_test
