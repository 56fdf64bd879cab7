#include "model/uqxTopic.h"

#include "SharedUni/sNKXML.h"
#include "generator/uqxGenerator.h"
#include "model/uqxSite.h"

#include "support/FileBytes.h"
#include "support/SiteFixture.h"
#include "support/ZanvoTest.h"

#include <QDir>
#include <QFileInfo>

#include <functional>

namespace uqxTopicGeneral_test {

namespace {

QString Topic(const char *uid, const char *type, const QString &general = QString())
{
    return QStringLiteral("<topic uid=\"%1\" type=\"%2\"><general>%3</general></topic>")
        .arg(QLatin1String(uid), QLatin1String(type), general);
}

QString Parent(const char *uid)
{
    return QStringLiteral("<parenttopicuid>%1</parenttopicuid>").arg(QLatin1String(uid));
}

// A group of two articles, one of them an article of the other, and topics outside any group:
// a page, an article whose group is gone and two pages whose parents point at each other.
const QString GroupedTopics =
    Topic("home", "page") +
    Topic("grp", "group",
          QStringLiteral("<grouptype>blog</grouptype><navtypebottom>buttons</navtypebottom>")) +
    Topic("art", "page", Parent("grp")) + Topic("sub", "page", Parent("art")) +
    Topic("page", "page") + Topic("x1", "page", Parent("x2")) + Topic("x2", "page", Parent("x1"));

} // namespace

class TopicGeneralTest : public SiteTest
{
protected:
    TQxTopic *topic(const char *uid) const { return site->GetTopicFromUID(QLatin1String(uid)); }
    QString summary() const { return site->_LC(QStringLiteral("Article: summary title")); }

    std::unique_ptr<TQxSite> site;
};

TEST_F(TopicGeneralTest, GroupValues_ArticlesReadTheirGroupsOthersReadNothing)
{
    site = openTopics(GroupedTopics);
    ASSERT_FALSE(summary().isEmpty());
    struct Case
    {
        const char *uid;
        const char *groupType, *top, *bottom;
        bool inGroup;
    };
    const Case cases[] = {
        {"grp", "blog", "combo", "buttons", true},
        {"art", "blog", "combo", "buttons", true},
        // The article of an article reaches the group through it.
        {"sub", "blog", "combo", "buttons", true},
        {"page", "", "", "", false},
        // Parents that point at each other lead to no group.
        {"x1", "", "", "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.uid);
        const TQxTopic *t = topic(c.uid);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->TopicGroupType(), QLatin1String(c.groupType));
        EXPECT_EQ(t->ArticleNavTypeTop(), QLatin1String(c.top));
        EXPECT_EQ(t->ArticleNavTypeBottom(), QLatin1String(c.bottom));
        // No label stored: the site message, in and out of a group.
        EXPECT_EQ(t->ArticleNavLabel(), summary());
    }

    // An article whose group is removed from the site reads as a page.
    topic("art")->FXMLData->WriteString(QStringLiteral("general.parenttopicuid"),
                                        QStringLiteral("gone"));
    EXPECT_EQ(topic("art")->TopicGroupType(), QString());
    EXPECT_EQ(topic("sub")->ArticleNavTypeBottom(), QString());
}

TEST_F(TopicGeneralTest, GroupValues_SetOnAnArticleChangesTheGroupForEveryArticle)
{
    site = openTopics(GroupedTopics);
    topic("sub")->SetArticleNavTypeBottom(QStringLiteral("links"));
    for (const char *uid : {"grp", "art", "sub"})
        EXPECT_EQ(topic(uid)->ArticleNavTypeBottom(), QStringLiteral("links")) << uid;
    EXPECT_EQ(topic("grp")->FXMLData->ReadString(QStringLiteral("general.navtypebottom")),
              QStringLiteral("links"));
    EXPECT_EQ(topic("sub")->FXMLData->FindTag(QStringLiteral("general.navtypebottom")), nullptr);
    EXPECT_EQ(ModifiedTag(topic("grp")), -1);
    EXPECT_TRUE(site->Modified());

    // Outside any group, loops included, nothing is written or marked.
    site->SetModified(false);
    for (const char *uid : {"page", "x1"}) {
        SCOPED_TRACE(uid);
        TQxTopic *t = topic(uid);
        t->SetTopicGroupType(QStringLiteral("article"));
        t->SetArticleNavTypeTop(QStringLiteral("none"));
        t->SetArticleNavLabel(QStringLiteral("Contents"));
        EXPECT_EQ(t->FXMLData->FindTag(QStringLiteral("general.grouptype")), nullptr);
        EXPECT_EQ(t->FXMLData->FindTag(QStringLiteral("general.navlabel")), nullptr);
        EXPECT_EQ(t->TopicGroupType(), QString());
    }
    EXPECT_FALSE(site->Modified());
}

TEST_F(TopicGeneralTest, ArticleNavLabel_EachLanguageHasItsOwnWithoutFallback)
{
    site = openSite(QStringLiteral("<general><lcid>1033</lcid></general><multilingual><enabled>1"
                                   "</enabled><languages><fr><disabled>0</disabled></fr>"
                                   "</languages></multilingual><topics>") +
                    Topic("grp", "group", QStringLiteral("<navlabel>Contents</navlabel>")) +
                    Topic("art", "page", Parent("grp")) +
                    Topic("empty", "group", QStringLiteral("<navlabel></navlabel>")) +
                    QStringLiteral("</topics>"));
    EXPECT_EQ(topic("art")->ArticleNavLabel(), QStringLiteral("Contents"));
    // An empty label is a label.
    EXPECT_EQ(topic("empty")->ArticleNavLabel(), QString());

    // In French the main language's label does not stand in: the French site message does.
    const QString english = summary();
    site->SetFMLVars(QStringLiteral("fr"), false);
    ASSERT_NE(summary(), english);
    EXPECT_EQ(topic("art")->ArticleNavLabel(), summary());

    topic("art")->SetArticleNavLabel(QStringLiteral("Sommaire du groupe"));
    EXPECT_EQ(topic("grp")->ArticleNavLabel(), QStringLiteral("Sommaire du groupe"));
    const TXMLTag *general = topic("grp")->FXMLData->FindTag(QStringLiteral("general"));
    EXPECT_EQ(general->ReadString(QStringLiteral("navlabel-fr")),
              QStringLiteral("Sommaire du groupe"));
    EXPECT_EQ(general->ReadString(QStringLiteral("navlabel")), QStringLiteral("Contents"));
}

TEST_F(TopicGeneralTest, ComputedReads)
{
    site = openTopics(
        Topic("album3", "album", QStringLiteral("<compactlayout>3</compactlayout>")) +
            Topic("album0", "album", QStringLiteral("<compactlayout>0</compactlayout>")) +
            Topic("shop", "catalogue", QStringLiteral("<usecart>1</usecart>")) +
            Topic("portal", "group") +
            Topic("blog", "group",
                  QStringLiteral("<grouptype>blog</grouptype><isblog>1</isblog>")) +
            Topic("page", "page",
                  QStringLiteral("<visible>0</visible><isblog>1</isblog><localmenu><used>1</used>"
                                 "</localmenu><noframe>1</noframe><showparaglinkbtn>1"
                                 "</showparaglinkbtn>")) +
            Topic("bare", "page", QStringLiteral("<noframe>1</noframe><nonav>1</nonav>")) +
            Topic("link", "external"),
        QStringLiteral("<showparaglinkbtn><used>1</used></showparaglinkbtn>"));
    struct Case
    {
        const char *uid;
        const char *what;
        std::function<int(const TQxTopic &)> read;
        int expected;
    };
    const Case cases[] = {
        // Compact layout: an album knows only 0 and 1; the default follows the type.
        {"album3", "CompactLayout", &TQxTopic::CompactLayout, 1},
        {"album0", "CompactLayout", &TQxTopic::CompactLayout, 0},
        {"shop", "CompactLayout", &TQxTopic::CompactLayout, 2},
        {"portal", "CompactLayout", &TQxTopic::CompactLayout, 5},
        {"blog", "CompactLayout", &TQxTopic::CompactLayout, 0},
        {"page", "CompactLayout", &TQxTopic::CompactLayout, 0},
        // No cart without prices; the cart form follows the cart.
        {"shop", "UseCart", &TQxTopic::UseCart, false},
        {"shop", "ShowShoppingCartForm", &TQxTopic::ShowShoppingCartForm, false},
        // Stored inverted.
        {"page", "NoMenuButton", &TQxTopic::NoMenuButton, true},
        {"bare", "NoMenuButton", &TQxTopic::NoMenuButton, false},
        // Only a page without frame and navigation shows its local menu.
        {"page", "UseLocalMenu", &TQxTopic::UseLocalMenu, false},
        {"bare", "UseLocalMenu", &TQxTopic::UseLocalMenu, true},
        // Only a group is a blog.
        {"blog", "IsBlog", &TQxTopic::IsBlog, true},
        {"page", "IsBlog", &TQxTopic::IsBlog, false},
        // Albums and catalogues show no paragraph links.
        {"page", "ShowParagLinkBtn", &TQxTopic::ShowParagLinkBtn, true},
        {"album3", "ShowParagLinkBtn", &TQxTopic::ShowParagLinkBtn, false},
        // Blog comments are off until switched on.
        {"page", "EnableISBlog", &TQxTopic::EnableISBlog, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.uid) + " " + c.what);
        EXPECT_EQ(c.read(*topic(c.uid)), c.expected);
    }

    for (const char *uid : {"page", "blog", "link"})
        topic(uid)->FXMLData->WriteBool(QStringLiteral("iserv.blog.enabled"), true);
    EXPECT_TRUE(topic("page")->EnableISBlog());
    EXPECT_FALSE(topic("blog")->EnableISBlog());
    EXPECT_FALSE(topic("link")->EnableISBlog());

    // The site's own switches come first.
    site->FXMLData->WriteBool(QStringLiteral("site.general.showparaglinkbtn.used"), false);
    site->FXMLData->WriteBool(QStringLiteral("site.iserv.blog.enabled"), false);
    EXPECT_FALSE(topic("page")->ShowParagLinkBtn());
    EXPECT_FALSE(topic("page")->EnableISBlog());
}

TEST_F(TopicGeneralTest, SettersWithRules_WriteOnlyWhatTheRuleAllows)
{
    site = openTopics(Topic("page", "page", QStringLiteral("<defaultlayout>3</defaultlayout>")) +
                      Topic("album", "album") + Topic("grp", "group"));
    TQxTopic *page = topic("page");

    // Nothing at all: a negative layout, a blog switch of a page, a paragraph-link switch of an
    // album, which reads false whatever is stored.
    page->SetDefaultLayout(-1);
    page->SetIsBlog(true);
    topic("album")->SetShowParagLinkBtn(false);
    EXPECT_EQ(page->DefaultLayout(), 3);
    EXPECT_EQ(page->FXMLData->FindTag(QStringLiteral("general.isblog")), nullptr);
    EXPECT_EQ(topic("album")->FXMLData->FindTag(QStringLiteral("general.showparaglinkbtn")),
              nullptr);
    EXPECT_FALSE(site->Modified());

    page->SetNoMenuButton(false);
    EXPECT_EQ(page->FXMLData->ReadString(QStringLiteral("general.visible")), QStringLiteral("1"));
    EXPECT_TRUE(site->Modified());
    topic("grp")->SetIsBlog(true);
    EXPECT_TRUE(topic("grp")->IsBlog());
}

TEST_F(TopicGeneralTest, PrintMode_ShowsEveryPageWholeAndOpen)
{
    site = openTopics(Topic("a", "page",
                            QStringLiteral("<underconstruction>1</underconstruction><toggleparags>1"
                                           "</toggleparags>")) +
                      Topic("b", "page"));
    ASSERT_TRUE(topic("a")->UnderConstruction());
    ASSERT_TRUE(topic("a")->GetToggleParags());

    {
        TQxDesignSwitches printing;
        printing.PrintMode = true;
        const TQxGenerator print(*site, QStringLiteral("preview"), printing);
        EXPECT_FALSE(topic("a")->UnderConstruction());
        EXPECT_FALSE(topic("a")->GetToggleParags());
    }
    EXPECT_TRUE(topic("a")->UnderConstruction());
    EXPECT_TRUE(topic("a")->GetToggleParags());
}

TEST_F(TopicGeneralTest, UsePriceOff_MarksTheCartFilesOutdated)
{
    site = openTopics(Topic("shop", "catalogue", QStringLiteral("<useprice>1</useprice>")) +
                      Topic("page", "page"));
    const QString cartFile = site->FDirOutput + QStringLiteral("_qxsc/cart.js");
    const auto writeCart = [&] {
        QDir().mkpath(site->FDirOutput + QStringLiteral("_qxsc"));
        WriteBytes(cartFile, "js");
    };

    // The cart files listed the catalogue's products: they must be written again without them.
    writeCart();
    topic("shop")->SetUsePrice(false);
    EXPECT_FALSE(QFileInfo::exists(cartFile));
    EXPECT_TRUE(site->Modified());

    // A topic that had no prices changes nothing in them.
    writeCart();
    topic("page")->SetUsePrice(false);
    EXPECT_TRUE(QFileInfo::exists(cartFile));
}

} // namespace uqxTopicGeneral_test
