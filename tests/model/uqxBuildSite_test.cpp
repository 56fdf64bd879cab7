/*
 * Checks that the sample site from the build fixture really holds what tests using it may count
 * on: its topics, items, pictures, products, groups and two languages. Topics are looked up by
 * UID, and their items and paragraphs are read from there. Titles depend on the language last
 * chosen with SetFMLVars, so that call has to come before a title is read. The last test renames a
 * topic, saves, lets the site go and opens the file again to compare the two.
 */
#include "support/SiteBuildFixture.h"

#include "media/uqxMediaLib.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"

#include "support/ZanvoTest.h"

#include <QFileInfo>

namespace uqxBuildSite_test {

// Writes each topic as "uid:type" in the order of the site's list, so comparing two results
// reveals a topic that was lost, moved or changed in type.
static QStringList UidsAndTypes(const TQxSite &site)
{
    QStringList list;
    for (const TQxTopic *topic : site.FTopicList->Topics())
        list << topic->GetTopicUID() + u':' + topic->GetType();
    return list;
}

TEST_F(SiteBuildTest, TopicKindsAreThoseTheFixturePromises)
{
    auto site = openBuildSite();
    // Pages inside a group come right after it in this flat list, as news1 and news2 do after
    // news; the nesting itself is checked through GetParentTopic below.
    EXPECT_EQ(UidsAndTypes(*site),
              QStringList({"home:page", "about:page", "soon:page", "photos:album", "shop:catalogue",
                           "news:group", "news1:page", "news2:page", "guides:group", "guide1:page",
                           "guide2:page", "events:calendar", "link:external"}));
    EXPECT_EQ(site->GetMainTopic(), site->GetTopicFromUID("home"));
    // Refers to the local site pointer, so it is usable only while that site is open.
    const auto topic = [&](const char *uid) { return site->GetTopicFromUID(uid); };

    // The home page: one item of a text, a picture and a table paragraph.
    const TXMLTags homeItems = topic("home")->Item_GetEnabledItems();
    ASSERT_EQ(homeItems.size(), 1);
    QStringList objects;
    // The suffix tells what a paragraph holds: a picture is looked for first, then a table, and a
    // paragraph with neither keeps its bare uid, as "p-text" does.
    for (const TXMLTag *brickval : TQxTopic::Item_ReadBrickVals(homeItems.first()))
        objects << brickval->GetAttr("uid") + (brickval->FindTag("picture") ? "+picture"
                                               : brickval->FindTag("table") ? "+table"
                                                                            : "");
    EXPECT_EQ(objects, QStringList({"p-text", "p-pic+picture", "p-table+table"}));

    EXPECT_TRUE(topic("about")->IsProtected());
    EXPECT_EQ(topic("about")->Password(), SiteBuild::kPassword);
    EXPECT_FALSE(topic("home")->IsProtected());
    EXPECT_TRUE(topic("soon")->UnderConstruction());
    EXPECT_FALSE(topic("home")->UnderConstruction());

    // Three photos whose pictures the media library holds, in every size.
    const TXMLTags photos = topic("photos")->Item_GetEnabledItems();
    ASSERT_EQ(photos.size(), 3);
    for (const TXMLTag *photo : photos) {
        const TXMLTag *pic =
            TQxTopic::Item_ReadBrickVals(photo).first()->FindTag("picture.piclist.pic");
        // The next line reads through pic, so a missing tag must end the test here.
        ASSERT_NE(pic, nullptr);
        const QString uid = pic->ReadString("muid", {});
        EXPECT_TRUE(site->FMediaLib->MediaExists(uid)) << uid.toStdString();
        // The picture's muid doubles as its file name, which lets the copies on disk be found
        // directly.
        EXPECT_TRUE(QFileInfo::exists(siteDir() + "/Design/_media/img/xlarge/" + uid));
        EXPECT_TRUE(QFileInfo::exists(siteDir() + "/Design/_media/img/thumb/" + uid));
    }
    EXPECT_EQ(site->FMediaLib->GetMediaTitle("ph1.png"), "Red roses");

    // Five products with prices, the cart and colour variants.
    TQxTopic *shop = topic("shop");
    EXPECT_TRUE(shop->UsePrice());
    EXPECT_TRUE(shop->UseCart());
    const TXMLTags products = shop->Item_GetEnabledItems();
    ASSERT_EQ(products.size(), 5);
    for (TXMLTag *product : products) {
        EXPECT_TRUE(shop->Item_UseCTT(product));
        EXPECT_EQ(product->FindTag("shopinfo.subitems")->Children.size(), 2);
    }

    // A portal group and a group of articles, each holding two pages.
    EXPECT_EQ(topic("news")->TopicGroupType(), "portal");
    EXPECT_FALSE(topic("news")->IsGroupArticle());
    EXPECT_EQ(topic("guides")->TopicGroupType(), "article");
    EXPECT_TRUE(topic("guides")->IsGroupArticle());
    for (const char *uid : {"news1", "news2"})
        EXPECT_EQ(topic(uid)->GetParentTopic(), topic("news"));
    for (const char *uid : {"guide1", "guide2"}) {
        EXPECT_EQ(topic(uid)->GetParentTopic(), topic("guides"));
        // These topics are of type page, yet they report the group type of the group that holds
        // them.
        EXPECT_EQ(topic(uid)->TopicGroupType(), "article");
    }
}

TEST_F(SiteBuildTest, EnglishFirstArabicSecond_TitlesOfEachLanguage)
{
    auto site = openBuildSite();
    EXPECT_EQ(site->SiteISO639Code(), SiteBuild::kLanguage);
    EXPECT_EQ(site->UserDateFormat(), "mm/dd/yyyy");
    EXPECT_TRUE(site->SiteIsMultilingual());
    QStringList languages;
    site->FillLanguageList(languages);
    // Only the added language is listed, not the main one, so a site in two languages gives a
    // single entry.
    EXPECT_EQ(languages, QStringList{SiteBuild::kSecondLanguage});
    // Asked before any language is chosen here: having Arabic as the second language is enough.
    EXPECT_TRUE(site->IsRTLUsed());

    const struct
    {
        QString lang;
        bool rtl;
        QString home;
        QString about;
        QString link;
    } cases[] = {
        {SiteBuild::kLanguage, false, "Home", "About", "https://example.org/"},
        {SiteBuild::kSecondLanguage, true, "الرئيسية", "من نحن", "https://example.org/ar/"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lang.toStdString());
        // Switches the site's current language. Without it the second round would read the titles
        // of the first.
        site->SetFMLVars(c.lang, true);
        EXPECT_EQ(site->FML_LangISO639, c.lang);
        EXPECT_EQ(site->FML_IsRTL, c.rtl);
        EXPECT_EQ(site->GetTopicFromUID("home")->TopicTextTitle(), c.home);
        EXPECT_EQ(site->GetTopicFromUID("about")->TopicTextTitle(), c.about);
        // For the external link the title is its target address, and this too differs by language.
        EXPECT_EQ(site->GetTopicFromUID("link")->TopicTitle(), c.link);
        EXPECT_TRUE(site->GetTopicFromUID("soon")->UnderConstruction());
    }
    // The titles of the two pages differ in parity between the languages: "About" has an odd
    // length in English, an even one in Arabic.
    EXPECT_EQ(QString("About").size() % 2, 1);
    // The size counts UTF-16 units, the space included: 2 + 1 + 3 = 6, against 5 for "About".
    EXPECT_EQ(QString("من نحن").size() % 2, 0);
}

TEST_F(SiteBuildTest, DocumentOpensUntouched_AndComesBackWhole)
{
    auto site = openBuildSite();
    // Nothing needed converting, repairing or asking about.
    EXPECT_TRUE(main.notices.isEmpty());
    EXPECT_TRUE(main.questions.isEmpty());
    EXPECT_TRUE(main.messages.isEmpty());
    // Taken before the renaming, which must change neither a UID nor a type, so the same list is
    // expected after reopening.
    const QStringList before = UidsAndTypes(*site);

    site->GetTopicFromUID("about")->SetTopicName("About us");
    ASSERT_TRUE(site->Save());
    // The first site is destroyed before the file is opened again, so what follows is checked on a
    // new object and not on the one that was edited.
    site.reset();
    auto again = std::make_unique<TQxSite>(siteFile(), true);
    EXPECT_EQ(UidsAndTypes(*again), before);
    // The reopened site has its own current language, which must be set before the name is read.
    again->SetFMLVars(SiteBuild::kLanguage, true);
    TQxTopic *about = again->GetTopicFromUID("about");
    EXPECT_EQ(about->TopicName(), "About us");
    EXPECT_EQ(about->Password(), SiteBuild::kPassword);
    EXPECT_TRUE(about->IsProtected());
    EXPECT_EQ(again->GetTopicFromUID("shop")->Item_GetEnabledItems().size(), 5);
    EXPECT_TRUE(again->FMediaLib->MediaExists("ph3.png"));
}

} // namespace uqxBuildSite_test
