// The picture captcha of a built site: the preview and publish builds lay the captcha folder, and
// a form page of the build checks a visitor's code against the pictures in the browser.

#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKXML.h"
#include "model/uqxCaptchaFolder.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include "support/BrowserFlow.h"
#include "support/BuiltTree.h"
#include "support/FileBytes.h"
#include "support/ServedBuild.h"
#include "support/ZanvoTest.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QRandomGenerator>

namespace uqxCaptchaFlows_test {

using namespace Qt::StringLiterals;

namespace {

// The build site with a form paragraph "f1" on its home page and the picture captcha on.
void AddCaptchaForm(TQxSite &site)
{
    site.SetEnableCaptcha(true);
    site.SetUseReCaptcha(false);
    site.SetUseTurnstile(false);
    TXMLTag *brickvals =
        site.GetTopicFromUID(u"home"_s)->FXMLData->FindTag(u"data.items.item.brickvals"_s);
    ASSERT_NE(brickvals, nullptr);
    TXMLTag *paragraph = brickvals->AddChild(u"brickval"_s);
    ASSERT_TRUE(paragraph->ParseXML(
        u"<brickval uid=\"f1\"><form used=\"yes\"><submit><action>mailto</action>"
        "<emailaddress>me@example.org</emailaddress></submit><formfields><formfield uid=\"n\">"
        "<type>text</type><label>Name</label><name>name</name></formfield></formfields></form>"
        "</brickval>"_s));
}

QStringList PictureFolders(const QString &captcha)
{
    return QDir(captcha).entryList({u"pic*dir"_s}, QDir::Dirs);
}

class CaptchaBuildTest : public PublishedBuildTest
{};

class CaptchaFlowTest : public ServedBuildTest
{};

} // namespace

TEST_F(CaptchaBuildTest, PreviewAndPublish_LayTheFolderTheirPagesLink)
{
    AddCaptchaForm(*site);
    for (const QString &mode : {u"preview"_s, u"publish"_s}) {
        SCOPED_TRACE(mode.toStdString());
        ASSERT_FALSE(buildAndServe(*site, mode).isEmpty());
        const QString output =
            mode == u"preview"_s ? site->FDirOutputPreview : site->FDirOutputPublish;
        const QString captcha = output + u"_scripts/captcha/"_s;
        const QStringList folders = PictureFolders(captcha);
        ASSERT_EQ(folders.size(), 1);
        EXPECT_EQ(QDir(captcha + folders.first()).entryList({u"*.jpg"_s}).size(), 50);
        const QByteArray script = ReadBytes(captcha + u"capchk.js"_s);
        EXPECT_TRUE(script.contains("\"" + folders.first().toUtf8() + "\""));
        EXPECT_FALSE(script.contains("CAP_"));
        const QByteArray page = ReadBytes(output + u"index.html"_s);
        EXPECT_TRUE(page.contains("_scripts/captcha/capchk.js")) << "the page links the script";
        EXPECT_TRUE(page.contains("scapchk("));
    }
    // Both outputs carry the design folder's pictures: one build, one set of codes.
    EXPECT_EQ(PictureFolders(site->FDirOutputPreview + u"_scripts/captcha/"_s),
              PictureFolders(site->FDirOutputPublish + u"_scripts/captcha/"_s));
}

// The secret keys of the outside services are the server's alone: of a published site only the
// configuration script holds one, and it holds it without the blanks of a paste.
TEST_F(CaptchaBuildTest, Publish_TheSecretKeyReachesOnlyTheConfigurationScript)
{
    AddCaptchaForm(*site);
    site->SetUseISForm2mail(true);
    site->SetUseReCaptcha(true);
    site->SetReCaptchaPubKey(u"rc-site-key-4711"_s);
    site->SetReCaptchaPrivKey(u"  rc-secret-key-4711\t"_s);
    ASSERT_FALSE(buildAndServe(*site, u"publish"_s).isEmpty());
    QStringList holders;
    for (const QString &file : BuiltFiles(site->FDirOutputPublish))
        if (ReadBytes(site->FDirOutputPublish + file).contains("rc-secret-key-4711"))
            holders << file;
    EXPECT_EQ(holders, QStringList{u"_iserv/common/config.php"_s});
    const QByteArray config = ReadBytes(site->FDirOutputPublish + u"_iserv/common/config.php"_s);
    EXPECT_TRUE(config.contains("'rc-secret-key-4711'")) << "stored trimmed";
    EXPECT_TRUE(ReadBytes(site->FDirOutputPublish + u"index.html"_s).contains("rc-site-key-4711"));
}

TEST_F(CaptchaFlowTest, FormPage_TheDrawnCodePassesAnotherIsRefused)
{
    AddCaptchaForm(*site);
    // The folder of the design output, built with known codes; the build carries it out.
    QStringList codes;
    QRandomGenerator random(23);
    TQxCaptchaBuildHooks hooks;
    hooks.Random = [&random](int bound) { return int(random.bounded(quint32(bound))); };
    hooks.Codes = &codes;
    BuildCapDir(*site, site->FDirOutputDesign + u"_scripts/captcha/"_s, 50, TQxCaptchaOptions(),
                hooks);
    ASSERT_EQ(codes.size(), 50);

    const QJsonObject r = flow(
        u"preview"_s, u"const codes = "_s + EncodeJSONString(codes.join(u',')) + uR"JS(.split(",");
await h.goto("index.html");
await h.waitFor("#capform-f1-code");
const src = await page.$eval("#capform-f1 img", (img) => img.getAttribute("src"));
const shown = await page.$eval("#capform-f1 img", (img) => img.complete && img.naturalWidth);
const n = parseInt(/(\d+)\.jpg$/.exec(src)[1], 10);
const code = codes[n - 1];
// Typed in other letter cases: the codes are not case-sensitive.
await page.type("#capform-f1-code", code.toUpperCase());
const right = await page.evaluate(() => capchk("capform-f1"));
await page.$eval("#capform-f1-code", (box) => { box.value = ""; });
await page.type("#capform-f1-code", code + "x");
const wrong = await page.evaluate(() => capchk("capform-f1"));
const focused = await page.evaluate(() => document.activeElement.id);
await page.$eval("#capform-f1-code", (box) => { box.value = ""; });
const empty = await page.evaluate(() => capchk("capform-f1"));
return { src, shown, right, wrong, empty, focused };
)JS"_s);
    ASSERT_FALSE(r.isEmpty());
    EXPECT_TRUE(r[u"src"_s].toString().contains(u"_scripts/captcha/pic"_s));
    EXPECT_EQ(r[u"shown"_s].toInt(), 320) << "the picture loads";
    EXPECT_TRUE(r[u"right"_s].toBool());
    EXPECT_FALSE(r[u"wrong"_s].toBool());
    EXPECT_FALSE(r[u"empty"_s].toBool());
    EXPECT_EQ(r[u"focused"_s].toString(), u"capform-f1-code"_s);
    EXPECT_EQ(result.dialogs.size(), 2) << "each refusal tells the visitor";
}

} // namespace uqxCaptchaFlows_test
