#include "editor/topics/uqxDesignRequests.h"

#include "SharedUni/sNKLog.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKXML.h"
#include "editor/topics/uqxDesignContext.h"
#include "generator/pages/uqxDesignPage.h"
#include "generator/uqxGenerator.h"
#include "locale/uqxTranslate.h"
#include "media/uqxMediaLib.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "theme/uqxTheme.h"

#include "support/FileBytes.h"
#include "support/SiteBuildFixture.h"
#include "support/ZanvoTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSignalSpy>

namespace uqxDesignRequests_test {

namespace {
QString Canonical(const QString &path)
{
    return QFileInfo(path).canonicalFilePath();
}

QString ReadText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QStringList capturedDebugLines;
} // namespace

class DesignRequestsTest : public SiteBuildTest
{
protected:
    void SetUp() override
    {
        SiteBuildTest::SetUp();
        site = openBuildSite();
        design = site->FDirOutputDesign;
        addMedia();
        site->SetModified(false);
        context.SetSite(site.get());
        context.ContentEditorShown = [this] { return contentEditorShown; };
        SetPageAssembly(
            [this](TQxGenerator &gen, const TQxPageRef &page, TXMLTag *item, int number) {
                ++pagesMade;
                return gen.Site().GeneratePage(page, item, number);
            });
        SetLogFile(filePath(QStringLiteral("zanvo.log")), 0);
    }
    void TearDown() override
    {
        SetPageAssembly({});
        SetLogFile(QString(), 0);
        context.SetSite(nullptr);
        site.reset();
    }

    // A picture large enough for every size variant, a favicon, which the library does not
    // count as a picture, and a document, both imported as they are; their uids.
    void addMedia()
    {
        QImage image(2000, 1500, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        ASSERT_TRUE(image.save(filePath(QStringLiteral("big.png"))));
        picture = site->FMediaLib->AddMedia(filePath(QStringLiteral("big.png")),
                                            QStringLiteral("big.png"), {}, {}, {}, 0);
        WriteBytes(filePath(QStringLiteral("doc.pdf")), "%PDF-1.4");
        document = site->FMediaLib->AddMedia(filePath(QStringLiteral("doc.pdf")),
                                             QStringLiteral("doc.pdf"), {}, {}, {}, 0);
        ASSERT_TRUE(site->FMediaLib->Save());
        // The import names files in lower case: the favicon's entry is written by hand.
        const QString catalogue = siteDir() + QStringLiteral("/medialib.xml");
        QString xml = ReadText(catalogue);
        ASSERT_TRUE(xml.contains(QStringLiteral("</medialib>")));
        xml.replace(QStringLiteral("</medialib>"),
                    QStringLiteral("<media uid=\"fav.ICO\"><dstfn>fav.ICO</dstfn></media>"
                                   "</medialib>"));
        WriteBytes(catalogue, xml.toUtf8());
        WriteBytes(design + QStringLiteral("_media/img/xlarge/fav.ICO"), "icon");
        site->FMediaLib = std::make_unique<TQxMediaLib>(
            catalogue, design + QStringLiteral("_media/"), site.get());
    }

    TQxDesignAnswer answer(const QString &address)
    {
        return AnswerDesignRequest(context, QUrl(QStringLiteral("local://design/") + address));
    }
    QString log() const { return ReadText(filePath(QStringLiteral("zanvo.log"))); }
    // The address is answered with the file, or not found for an empty one.
    void expectServed(const QString &address, const QString &file)
    {
        const TQxDesignAnswer got = answer(address);
        if (file.isEmpty()) {
            EXPECT_EQ(got.Type, TQxDesignAnswer::NotFound);
        } else {
            ASSERT_EQ(got.Type, TQxDesignAnswer::File);
            EXPECT_EQ(got.FilePath, Canonical(file));
        }
    }

    std::unique_ptr<TQxSite> site;
    TQxDesignContext context;
    bool contentEditorShown = true;
    QString design;
    int pagesMade = 0;
    QString picture;
    QString document;
};

TEST_F(DesignRequestsTest, FilesAreServedFromTheirFolderAndNeverFromOutsideIt)
{
    const QString scripts = ProgramServices().TemplatesDir() + QStringLiteral("scripts/_design/");
    QDir().mkpath(design);
    WriteBytes(design + QStringLiteral("page.html"), "<p>page</p>");
    // A link inside the design folder that leads out of it.
    ASSERT_TRUE(QFile::link(siteDir(), design + QStringLiteral("out")));
    const struct
    {
        const char *address;
        QString file; // empty: not found
        bool refused;
    } cases[] = {
        {"_scripts/_design/ckeditor/ckeditor.js", scripts + "ckeditor/ckeditor.js", false},
        {"sub/_scripts/_design/webfont.js", scripts + "webfont.js", false},
        {"_scripts/_design/nosuch.js", QString(), false},
        {"page.html", design + "page.html", false},
        {"page.html?x=1", design + "page.html", false},
        {"missing.html", QString(), false},
        {"_scripts/_design/../../../quorel13.ini", QString(), true},
        {"_scripts/_design/%2e%2e/%2E%2E/%2e%2e/quorel13.ini", QString(), true},
        {"_scripts/_design/..%2f..%2f..%2fquorel13.ini", QString(), true},
        {"../site13.xml", QString(), true},
        {"../site13.xml?secret=1#secret", QString(), true},
        {"%2e%2e/site13.xml", QString(), true},
        {"out/site13.xml", QString(), true},
    };
    qsizetype refusals = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.address);
        expectServed(QString::fromLatin1(c.address), c.file);
        EXPECT_EQ(log().count(u'\n'), refusals += c.refused) << log().toStdString();
    }
    // Refusals are logged by scheme, host and path.
    EXPECT_FALSE(log().contains(QStringLiteral("secret"))) << log().toStdString();
}

// The custom share icon is named beside the design folder, in the theme's own folder: its
// pictures are served from there, and nothing else of it.
TEST_F(DesignRequestsTest, TheThemesPicturesAreServedFromTheThemeFolder)
{
    const QString theme = site->FNewTheme->FThemeDirData;
    ASSERT_FALSE(theme.isEmpty());
    QDir().mkpath(theme);
    WriteBytes(theme + QStringLiteral("socialnetwork.png"), "png");
    WriteBytes(theme + QStringLiteral("css.ini"), "[body]");
    expectServed(QStringLiteral("data/_frame/socialnetwork.png"),
                 theme + QStringLiteral("socialnetwork.png"));
    expectServed(QStringLiteral("Data/_frame/socialnetwork.png"),
                 theme + QStringLiteral("socialnetwork.png"));
    expectServed(QStringLiteral("data/_frame/css.ini"), QString());
    expectServed(QStringLiteral("data/_frame/missing.png"), QString());
    expectServed(QStringLiteral("data/_frame/%2e%2e/%2e%2e/site13.png"), QString());
}

// The page's policy runs the scripts of "_scripts/": a site's folder never supplies one, nor
// replaces the program's.
TEST_F(DesignRequestsTest, ScriptsOfTheScriptFolderAreTheProgramsOwn)
{
    const QString program = ProgramServices().TemplatesDir() + QStringLiteral("scripts/");
    for (const char *folder : {"_scripts/jquery", "_scripts/css"})
        ASSERT_TRUE(QDir().mkpath(design + QLatin1String(folder)));
    WriteBytes(design + QStringLiteral("_scripts/jquery/jquery.min.js"), "alert('site')");
    WriteBytes(design + QStringLiteral("_scripts/own.js"), "alert('site')");
    WriteBytes(design + QStringLiteral("_scripts/own.mjs"), "alert('site')");
    WriteBytes(design + QStringLiteral("_scripts/css/own.css"), "p{}");
    const struct
    {
        const char *address;
        QString file; // empty: not found
    } cases[] = {
        {"_scripts/jquery/jquery.min.js", program + "jquery/jquery.min.js"},
        {"_scripts/JQUERY/jquery.min.js", QString()},
        {"_scripts/own.js", QString()},
        {"_scripts/own.mjs", QString()},
        {"_scripts/css/own.css", design + "_scripts/css/own.css"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.address);
        expectServed(QString::fromLatin1(c.address), c.file);
    }
}

// Every load of a page gets a channel key of its own, found only where it follows the policy
// that opens the head; the page key of its scripts stays.
TEST_F(DesignRequestsTest, APageIsGivenANewChannelKeyWhereItFollowsThePolicy)
{
    const QByteArray nonce = "Nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn";
    const QByteArray old = "Aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa";
    const QByteArray head = "<!doctype html><html lang=\"en\"><head><meta charset=\"utf-8\">";
    const QByteArray policy = "<meta http-equiv=\"Content-Security-Policy\" content=\"script-src "
                              "'nonce-" +
                              nonce + "'\"><meta name=\"znv-channel\" content=\"" + old + "\">";
    const QByteArray body = "<title>t</title></head><body><script nonce=\"" + nonce +
                            "\">function appmsg(m){return prompt(\"" + old +
                            "\",m);}</script></body></html>";
    const QString before = context.ChannelKey();
    const QByteArray page = RekeyDesignPage(context, head + policy + body);
    const QString key = context.ChannelKey();
    EXPECT_NE(key, before);
    EXPECT_FALSE(page.contains(old));
    EXPECT_EQ(page.count(key.toLatin1()), 2);
    EXPECT_EQ(page.count(nonce), 2);

    // A policy after the title, none, or one far down the page is content's: the page and the
    // key stay.
    for (const QByteArray &other :
         {head + body, head + QByteArray("<title>t</title>") + policy + body,
          QByteArray(600, ' ') + head + policy + body}) {
        EXPECT_EQ(RekeyDesignPage(context, other), other);
        EXPECT_EQ(context.ChannelKey(), key);
    }
}

TEST_F(DesignRequestsTest, WithoutASiteOnlyTheProgramsScriptsAreServed)
{
    context.SetSite(nullptr);
    const TQxDesignAnswer script = answer(QStringLiteral("_scripts/_design/webfont.js"));
    EXPECT_EQ(script.Type, TQxDesignAnswer::File);
    for (const char *address :
         {"_frame/style.css", "_frame/style-rtl.css", "_qxsc/shop.js", "MEDIA_UID_a.png",
          "TOPIC_UID_home", "_design=en=home=home-i=.html"}) {
        SCOPED_TRACE(address);
        EXPECT_EQ(answer(QString::fromLatin1(address)).Type, TQxDesignAnswer::NotFound);
    }
    EXPECT_FALSE(QFileInfo::exists(design + QStringLiteral("_frame/style.css")));
    EXPECT_FALSE(QFileInfo::exists(design + QStringLiteral("_qxsc")));
    EXPECT_EQ(pagesMade, 0);
}

// A design page links the theme's sheets more than once: the first request after the page's
// makes them anew, the others take them as they are, unless the theme dropped them since.
TEST_F(DesignRequestsTest, BothStyleSheetsAreMadeAgainOncePerPageLoad)
{
    const QString page = QStringLiteral("_design=en=home=home-i=.html");
    for (const char *name : {"style.css", "style-rtl.css"}) {
        SCOPED_TRACE(name);
        const QString sheet = design + QStringLiteral("_frame/") + QLatin1String(name);
        const QString address = QStringLiteral("_frame/") + QLatin1String(name);
        QDir().mkpath(design + QStringLiteral("_frame"));
        WriteBytes(sheet, "stale");
        ASSERT_EQ(answer(page).Type, TQxDesignAnswer::File);
        const TQxDesignAnswer got = answer(address + QStringLiteral("?v=2"));
        ASSERT_EQ(got.Type, TQxDesignAnswer::File);
        EXPECT_EQ(got.FilePath, Canonical(sheet));
        const QString text = ReadText(sheet);
        EXPECT_NE(text, QStringLiteral("stale"));
        EXPECT_TRUE(text.contains(u'{')) << text.left(200).toStdString();

        WriteBytes(sheet, "kept");
        ASSERT_EQ(answer(address).Type, TQxDesignAnswer::File);
        EXPECT_EQ(ReadText(sheet), QStringLiteral("kept"));
    }
    // A theme change drops the main sheet: the next request makes both again.
    const QString rtl = design + QStringLiteral("_frame/style-rtl.css");
    QFile::remove(design + QStringLiteral("_frame/style.css"));
    ASSERT_EQ(answer(QStringLiteral("_frame/style-rtl.css")).Type, TQxDesignAnswer::File);
    EXPECT_TRUE(ReadText(rtl).contains(u'{'));
    EXPECT_TRUE(QFileInfo::exists(design + QStringLiteral("_frame/style.css")));
}

TEST_F(DesignRequestsTest, ServerFilesAreGeneratedOnlyWhenTheAskedOneIsMissing)
{
    // The i-Services' data files are the server's: a missing one generates nothing.
    EXPECT_EQ(answer(QStringLiteral("_iserv/qxsc/data/realtime.stock.js")).Type,
              TQxDesignAnswer::NotFound);
    EXPECT_FALSE(QFileInfo::exists(design + QStringLiteral("_iserv")));

    const QString cart = design + QStringLiteral("_qxsc/");
    ASSERT_FALSE(QFileInfo::exists(cart));
    const TQxDesignAnswer shop = answer(QStringLiteral("_qxsc/shop.js"));
    ASSERT_EQ(shop.Type, TQxDesignAnswer::File);
    EXPECT_EQ(shop.FilePath, Canonical(cart + QStringLiteral("shop.js")));

    // The file is there now: another request generates nothing, so a file removed meanwhile
    // stays missing.
    const QStringList made = QDir(cart).entryList(QDir::Files);
    ASSERT_GE(made.size(), 2);
    const QString other =
        made.constFirst() == QStringLiteral("shop.js") ? made.at(1) : made.constFirst();
    QFile::remove(cart + other);
    EXPECT_EQ(answer(QStringLiteral("_qxsc/shop.js")).Type, TQxDesignAnswer::File);
    EXPECT_FALSE(QFileInfo::exists(cart + other));
    // Asked for itself, it is made again.
    EXPECT_EQ(answer(QStringLiteral("_qxsc/") + other).Type, TQxDesignAnswer::File);
}

TEST_F(DesignRequestsTest, AMissingIServicesFileGeneratesThem)
{
    ASSERT_FALSE(QFileInfo::exists(design + QStringLiteral("_iserv")));
    answer(QStringLiteral("_iserv/nosuch/x.php"));
    EXPECT_TRUE(QFileInfo::exists(design + QStringLiteral("_iserv")));
}

TEST_F(DesignRequestsTest, MediaTokensServeTheLargePictureAndNoDownloads)
{
    const QString xlarge = design + QStringLiteral("_media/img/xlarge/");
    const TQxDesignAnswer large = answer(QStringLiteral("MEDIA_UID_") + picture);
    ASSERT_EQ(large.Type, TQxDesignAnswer::File);
    EXPECT_TRUE(large.FilePath.startsWith(Canonical(xlarge))) << large.FilePath.toStdString();
    EXPECT_EQ(QImage(large.FilePath).width(), 1600);
    const TQxDesignAnswer favicon = answer(QStringLiteral("sub/MEDIA_UID_fav.ICO"));
    ASSERT_EQ(favicon.Type, TQxDesignAnswer::File);
    EXPECT_EQ(ReadText(favicon.FilePath), QStringLiteral("icon"));

    capturedDebugLines.clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &text) {
            capturedDebugLines << text;
        });
    const TQxDesignAnswer download = answer(QStringLiteral("MEDIA_UID_") + document);
    const TQxDesignAnswer unknown = answer(QStringLiteral("MEDIA_UID_nosuch.png"));
    qInstallMessageHandler(previous);
    EXPECT_EQ(download.Type, TQxDesignAnswer::NotFound);
    EXPECT_EQ(unknown.Type, TQxDesignAnswer::NotFound);
    const QString told = _("Download of file \"%s\" is not possible in preview mode");
    ASSERT_EQ(capturedDebugLines.size(), 2);
    EXPECT_TRUE(
        capturedDebugLines.at(0).endsWith(QString(told).replace(QLatin1String("%s"), document)));
}

TEST_F(DesignRequestsTest, TopicTokensLeadThePageToTheTopicsDesignPage)
{
    const struct
    {
        const char *address;
        const char *target; // null: not found
    } cases[] = {
        {"TOPIC_UID_shop#pr2", "_design=en=shop=pr2=.html"},
        {"TOPIC_UID_shop%23pr2", "_design=en=shop=pr2=.html"},
        {"TOPIC_UID_photos#ph3", "_design=en=photos=ph3=.html"},
        {"TOPIC_UID_about#team", "_design=en=about=about-i=.html#team"},
        {"TOPIC_UID_about?x=1", "_design=en=about=about-i=.html"},
        {"TOPIC_UID_PFN_TOPIC_TOS?x=1", "_design=en=tos=noitem=.html"},
        {"TOPIC_UID_nosuch", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.address);
        context.FBrickSelected = true;
        const TQxDesignAnswer got = answer(QString::fromLatin1(c.address));
        if (!c.target) {
            EXPECT_EQ(got.Type, TQxDesignAnswer::NotFound);
            continue;
        }
        ASSERT_EQ(got.Type, TQxDesignAnswer::Redirect);
        EXPECT_EQ(got.Target, QUrl(QStringLiteral("local://design/") + QLatin1String(c.target)))
            << got.Target.toString().toStdString();
        EXPECT_FALSE(context.FBrickSelected);
    }
    EXPECT_EQ(pagesMade, 0);
    EXPECT_FALSE(site->Modified());
}

// Looking for the item of an anchor reads the topic: a catalogue without items stays without.
TEST_F(DesignRequestsTest, AnItemLookupAddsNoItemListToTheTopic)
{
    TQxTopic *shop = site->GetTopicFromUID(QStringLiteral("shop"));
    ASSERT_NE(shop, nullptr);
    TXMLTag *data = shop->FXMLData->FindTag(QStringLiteral("data"));
    ASSERT_NE(data, nullptr);
    TXMLTag::Remove(data->FindTag(QStringLiteral("items")));
    const TQxDesignAnswer got = answer(QStringLiteral("TOPIC_UID_shop#pr2"));
    ASSERT_EQ(got.Type, TQxDesignAnswer::Redirect);
    EXPECT_FALSE(got.Target.toString().contains(QStringLiteral("pr2")))
        << got.Target.toString().toStdString();
    EXPECT_EQ(std::as_const(*shop->FXMLData).FindTag(QStringLiteral("data.items")), nullptr);
}

TEST_F(DesignRequestsTest, ADesignPageIsGeneratedAndItsItemsFirstParagraphMarked)
{
    QSignalSpy requested(&context, &TQxDesignContext::DesignPageRequested);
    TQxTopic *shop = site->GetTopicFromUID(QStringLiteral("shop"));
    TXMLTag *pr2 = nullptr;
    for (TXMLTag *item : shop->Item_GetAllItems())
        if (item->GetAttr(QStringLiteral("uid")) == QStringLiteral("pr2"))
            pr2 = item;
    ASSERT_NE(pr2, nullptr);
    TXMLTag *firstParagraph = shop->Item_GetFirstBrickVal(pr2);
    ASSERT_NE(firstParagraph, nullptr);

    const QString page = QStringLiteral("_design=en=shop=pr2=.html");
    const TQxDesignAnswer got = answer(page);
    ASSERT_EQ(got.Type, TQxDesignAnswer::File);
    EXPECT_EQ(got.FilePath, Canonical(design + page));
    EXPECT_TRUE(ReadText(got.FilePath).contains(QStringLiteral("<html")));
    EXPECT_EQ(pagesMade, 1);
    ASSERT_EQ(requested.size(), 1);
    EXPECT_EQ(requested.at(0).at(0).toString(), page);
    EXPECT_EQ(context.FItemSelected, pr2);
    EXPECT_EQ(context.FSelBrickOnComplete, firstParagraph);
    EXPECT_TRUE(context.FBrickSelected);

    // Under the theme editor, and for a page that is no item of an album or catalogue, nothing
    // is marked.
    contentEditorShown = false;
    context.FBrickSelected = false;
    EXPECT_EQ(answer(page).Type, TQxDesignAnswer::File);
    EXPECT_EQ(context.FItemSelected, nullptr);
    EXPECT_EQ(context.FSelBrickOnComplete, nullptr);
    EXPECT_FALSE(context.FBrickSelected);
    contentEditorShown = true;
    EXPECT_EQ(answer(QStringLiteral("_design=en=home=home-i=.html")).Type, TQxDesignAnswer::File);
    EXPECT_EQ(context.FItemSelected, nullptr);
    EXPECT_FALSE(context.FBrickSelected);
    EXPECT_EQ(pagesMade, 3);
    EXPECT_EQ(requested.size(), 3);

    // An address that names no page is still told, and answers not found.
    EXPECT_EQ(answer(QStringLiteral("_design=en=nosuch=noitem=.html")).Type,
              TQxDesignAnswer::NotFound);
    EXPECT_EQ(requested.size(), 4);
}

TEST_F(DesignRequestsTest, ACalendarWithAnItemIsServedUnderTheAddressTheStepAsksFor)
{
    // A calendar that imported events keeps their paragraphs in an item of its own.
    TQxTopic *events = site->GetTopicFromUID(QStringLiteral("events"));
    ASSERT_NE(events, nullptr);
    TXMLTag *item = events->Item_Add(true, QStringLiteral("default"), QStringLiteral("default"),
                                     QStringLiteral("100.00"));
    ASSERT_NE(events->BrickVal_Add(item, 0), nullptr);

    // The address the topics step loads when the calendar is chosen in the topic list.
    const QString page = site->GetPageFN(QStringLiteral("design"), QString(), TQxPageRef(events));
    EXPECT_EQ(page, QStringLiteral("_design=en=events=noitem=.html"));
    const TQxDesignAnswer got = answer(page);
    ASSERT_EQ(got.Type, TQxDesignAnswer::File);
    EXPECT_EQ(got.FilePath, Canonical(design + page));
    EXPECT_TRUE(ReadText(got.FilePath).contains(QStringLiteral("<html")));
    EXPECT_EQ(pagesMade, 1);
}

} // namespace uqxDesignRequests_test
