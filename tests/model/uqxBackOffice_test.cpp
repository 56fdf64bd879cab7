// The back-office address of a site and its opening: the site's address with its scheme, the
// view, and never the administrator's login or password.

#include "model/uqxBackOffice.h"

#include "model/uqxSite.h"

#include "support/SiteFixture.h"
#include "support/UrlRecorder.h"

#include <QStringList>

namespace uqxBackOffice_test {

using namespace Qt::StringLiterals;

namespace {

// Adds to SiteTest a maker of sites that all carry one known login and password, so that a test
// can search an address for those exact words.
class BackOfficeTest : public SiteTest
{
protected:
    // The address goes between the XML tags unescaped, so a case must not put & or < in it. A view
    // may hold them, as it never enters the XML.
    std::unique_ptr<TQxSite> siteAt(const QString &address, bool ssl)
    {
        auto site = openSite(u"<host><remote_site>"_s + address + u"</remote_site></host>"_s);
        site->SetUseSSL(ssl);
        site->SetISAdminLogin(u"boss"_s);
        site->SetISAdminPassword(u"Secret_42"_s);
        return site;
    }
};

} // namespace

TEST_F(BackOfficeTest, AddressIsTheSiteWithItsSchemeAndTheViewAlone)
{
    struct Case
    {
        const char *address;
        bool ssl;
        const char *view, *expected;
    } cases[] = {
        {"www.example.org/", false, "stock", "http://www.example.org/_iserv/common/admin.php?view=stock"},
        {"www.example.org", true, "orders", "https://www.example.org/_iserv/common/admin.php?view=orders"},
        {"http://shop.example.org/sub/", true, "dlfiles",
         "https://shop.example.org/sub/_iserv/common/admin.php?view=dlfiles"},
        {"https://example.org", false, "accounts", "https://example.org/_iserv/common/admin.php?view=accounts"},
        // A view is one parameter's value, whatever it holds.
        {"example.org", false, "x&dlogin=boss", "http://example.org/_iserv/common/admin.php?view=x%26dlogin%3Dboss"},
        {"", false, "stock", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.address);
        auto site = siteAt(QString::fromUtf8(c.address), c.ssl);
        const QString url = BackOfficeURL(*site, QString::fromUtf8(c.view));
        EXPECT_EQ(url, QString::fromUtf8(c.expected));
        EXPECT_FALSE(url.contains(u"Secret_42"_s));
        EXPECT_FALSE(url.contains(u"dpwd"_s));
    }
}

TEST_F(BackOfficeTest, OpeningGivesTheDesktopNoCredentials)
{
    UrlRecorder recorder;
    auto site = siteAt(u"www.example.org"_s, false);
    EXPECT_TRUE(OpenBackOfficeView(*site, u"form2mail"_s));
    // Stops the test here if nothing was opened, because first() on an empty list is invalid.
    ASSERT_EQ(recorder.opened.size(), 1);
    const QString opened = recorder.opened.first();
    EXPECT_EQ(opened, u"http://www.example.org/_iserv/common/admin.php?view=form2mail"_s);
    for (const char *secret : {"dlogin", "dpwd", "boss", "Secret_42"})
        EXPECT_FALSE(opened.contains(QLatin1String(secret))) << secret;

    // Without an address there is nothing to open.
    auto unpublished = siteAt(QString(), false);
    EXPECT_FALSE(OpenBackOfficeView(*unpublished, u"stock"_s));
    // Still the one address from the first call, so the refused opening added none.
    EXPECT_EQ(recorder.opened.size(), 1);
}

} // namespace uqxBackOffice_test
