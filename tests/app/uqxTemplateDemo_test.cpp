#include "app/uqxTemplateDemo.h"

#include "support/FileBytes.h"
#include "support/GalleryServer.h"
#include "support/HttpServer.h"
#include "support/SiteFixture.h"
#include "support/TempHome.h"
#include "support/UrlRecorder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace uqxTemplateDemo_test {

using namespace Qt::StringLiterals;

namespace {
// A program whose maker settings point the gallery at a loopback server of the test.
class TemplateDemoTest : public TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        main.dataDir = dir() + u"/data/"_s;
        QDir().mkpath(main.dataDir);
    }
    FakeMainServices main;
};
} // namespace

TEST_F(TemplateDemoTest, DemoPagesOpenOnlyBelowTheGallery)
{
    TestGalleryServer gallery;
    ASSERT_TRUE(gallery.isListening());
    gallery.writeMakerSettings(main.dataDir);
    ASSERT_EQ(TemplateGalleryBase(), gallery.base());

    UrlRecorder desktop;
    // The interface language is English here: the template's English demo.
    EXPECT_TRUE(OpenTemplateDemoPage(u"tpl(shop)langs(fr,de)minver(13.0)"_s));
    EXPECT_TRUE(OpenTemplateDemoPage(u"tpl(shop)"_s));
    EXPECT_EQ(desktop.opened, QStringList(2, gallery.base() + u"shop/html/index.html"_s));
    // An info that would lead elsewhere opens nothing.
    for (const QString &hostile :
         {u"tpl(../../evil)"_s, u"tpl(https://elsewhere.example/x)"_s, u"no template"_s}) {
        EXPECT_FALSE(OpenTemplateDemoPage(hostile)) << hostile.toStdString();
    }
    EXPECT_EQ(desktop.opened.size(), 2);
}

TEST_F(TemplateDemoTest, AGalleryBaseThatIsNeitherHttpsNorLoopbackIsNotUsed)
{
    UrlRecorder desktop;
    for (const QByteArray &link : {QByteArray("http://gallery.example/templates/"),
                                   QByteArray("https://www.quorel.com/zanvo/templates.html"),
                                   QByteArray("")}) {
        WriteBytes(main.dataDir + u"quorel13.ini"_s,
                   "[General]\r\nSitesTemplates=" + link + "\r\n");
        EXPECT_EQ(TemplateGalleryBase(), QString()) << link.toStdString();
        EXPECT_FALSE(OpenTemplateDemoPage(u"tpl(shop)"_s));
        EXPECT_EQ(FetchGalleryList(u"db_cats.txt"_s), QString());
    }
    EXPECT_TRUE(desktop.opened.isEmpty());
}

TEST_F(TemplateDemoTest, GalleryListsComeFromTheBaseAndGiveUpAfterTheirTimeOut)
{
    TestGalleryServer gallery;
    ASSERT_TRUE(gallery.isListening());
    gallery.writeMakerSettings(main.dataDir);
    EXPECT_EQ(FetchGalleryList(u"db_langs.txt"_s), u"en\nfr\nde\n"_s);
    EXPECT_EQ(FetchGalleryList(u"../db_langs.txt"_s), QString());
    EXPECT_EQ(FetchGalleryList(u"index-v13.html"_s), QString());

    TestGalleryServer silent(false, TestHttpOptions{.mode = TestHttpMode::NeverAnswer});
    ASSERT_TRUE(silent.isListening());
    silent.writeMakerSettings(main.dataDir);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(FetchGalleryList(u"db_cats.txt"_s), QString());
    EXPECT_GE(clock.elapsed(), kGalleryListTimeoutMs - 500);
    EXPECT_LT(clock.elapsed(), kGalleryListTimeoutMs + 5000);
}

} // namespace uqxTemplateDemo_test
