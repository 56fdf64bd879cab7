/*
 * Checks how TQxSite::GeneratePage reads a design address of fields split by "=" (language, topic,
 * item) and what it then asks the page assembly to make. The fixture opens a small site in three
 * languages and puts a recorder in place of the assembly, so the tests compare recorded requests
 * and no page is built. Address parsing and the language switch are thus tested apart from page
 * content.
 */
#include "generator/pages/uqxDesignPage.h"

#include "SharedUni/sNKLog.h"
#include "SharedUni/sNKXML.h"
#include "generator/uqxGenerator.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include "support/SiteFixture.h"
#include "support/ZanvoTest.h"

#include <QFile>
#include <QScopeGuard>

namespace uqxDesignPage_test {

// What the page assembly was asked to make.
struct AssemblyCall
{
    QString mode, lang, siteLang;
    // Null for a special page, which is told by its number in special instead: the search address
    // gives a null topic and 2.
    TQxTopic *topic = nullptr;
    int special = 0;
    TXMLTag *item = nullptr;
    // Stays 0 when the address names an item by its uid; "_design=de=al=2=.html" gives 2.
    int number = 0;
};

class DesignPageTest : public SiteTest
{
protected:
    void SetUp() override
    {
        SiteTest::SetUp();
        site = openSite(QStringLiteral(
            "<general><lcid>1033</lcid></general><multilingual><enabled>1</enabled><languages>"
            "<fr/><de/></languages></multilingual><topics>"
            "<topic uid=\"abc\" type=\"page\"><general/><data><items><item uid=\"i1\"/>"
            "<item uid=\"i2\"/></items></data></topic>"
            "<topic uid=\"al\" type=\"album\"><general/><data><items/></data></topic>"
            "</topics>"));
        // The recorder reads the site's language at call time, which shows whether the switch came
        // before the assembly.
        SetPageAssembly(
            [this](TQxGenerator &gen, const TQxPageRef &topic, TXMLTag *item, int number) {
                calls.append({gen.Mode(), gen.Lang(), site->FML_LangISO639, topic.Topic(),
                              topic.SpecialPage(), item, number});
                return QStringLiteral("/out/page.html");
            });
    }
    void TearDown() override
    {
        // The recorder holds a pointer to this fixture, so it must be gone before the fixture is.
        SetPageAssembly({});
        SetLogFile(QString(), 0);
    }

    std::unique_ptr<TQxSite> site;
    QList<AssemblyCall> calls;
};

TEST_F(DesignPageTest, GeneratePage_MakesThePageOfTheAddressInItsLanguage)
{
    TQxTopic *abc = site->GetTopicFromUID("abc");
    TXMLTag *second = abc->Item_GetAllItems().at(1);
    {
        // The design view's generation goes on in the language of the page it asks for.
        TQxGenerator design(*site, QStringLiteral("design"));
        EXPECT_EQ(site->GeneratePage("_design%3Dfr%3Dabc%3Di2%3D.html"), "/out/page.html");
        EXPECT_EQ(design.Lang(), "fr");
        EXPECT_EQ(site->GeneratePage("_design=de=al=2=.html"), "/out/page.html");
        EXPECT_EQ(site->GeneratePage("_design=en=search=noitem=..html"), "/out/page.html");
        // An address without a language switches to the main language.
        EXPECT_EQ(site->GeneratePage("_design="), QString());
        EXPECT_EQ(design.Lang(), "en");
    }
    // Four addresses were asked for, but "_design=" names no page and so never reaches the
    // assembly.
    ASSERT_EQ(calls.size(), 3);
    EXPECT_EQ(calls[0].mode, "design");
    EXPECT_EQ(calls[0].lang, "fr");
    EXPECT_EQ(calls[0].siteLang, "fr");
    EXPECT_EQ(calls[0].topic, abc);
    EXPECT_EQ(calls[0].item, second);
    EXPECT_EQ(calls[0].number, 0);
    EXPECT_EQ(calls[1].lang, "de");
    EXPECT_EQ(calls[1].topic, site->GetTopicFromUID("al"));
    EXPECT_EQ(calls[1].number, 2);
    EXPECT_EQ(calls[2].lang, "en");
    EXPECT_EQ(calls[2].topic, nullptr);
    EXPECT_EQ(calls[2].special, 2);
}

TEST_F(DesignPageTest, GeneratePage_AnAddressOfNoPageMakesNothing)
{
    // In turn: an unknown topic, an address that ends after its language, a name without the
    // design prefix, and nothing at all.
    for (const char *address :
         {"_design=fr=nosuch=noitem=.html", "_design=fr", "ui_organize_items.html", ""}) {
        SCOPED_TRACE(address);
        EXPECT_EQ(site->GeneratePage(QLatin1String(address)), QString());
    }
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(DesignPageTest, GeneratePage_DebugLevelLogsTheAddress)
{
    const QString logFile = filePath(QStringLiteral("Zanvo.log"));
    SetLogFile(logFile, 1);
    site->GeneratePage("_design=fr=abc=noitem=.html");
    QFile file(logFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString log = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(log.contains("GeneratePage(_design=fr=abc=noitem=.html)")) << log.toStdString();
    EXPECT_TRUE(log.contains("ExplodeDesignUrl(_design=fr=abc=noitem=.html)"));
}

} // namespace uqxDesignPage_test
