/*
 * Checks the style text that BrickVal_GetCssBkgStyles builds from a paragraph's stored background
 * values. A fixture helper opens a one-paragraph page on its first call, stores the given values
 * and returns the resulting CSS, which the tests compare whole or in parts. The site stays open
 * between the calls of one test, so each call has to overwrite what the one before it stored.
 */
#include "generator/paragraphs/uqxParagraphBkg.h"

#include "media/uqxMediaLib.h"
#include "support/MarkupCheck.h"
#include "support/ParagraphFixture.h"
#include "support/ZanvoTest.h"

#include <QImage>

namespace uqxParagraphBkg_test {

class ParagraphBkgTest : public ParagraphTest
{
protected:
    // A paragraph p1 with these background values, and a picture "sea.png" in the library.
    QString css(const QString &bkg, const char *mode, bool webp = false)
    {
        // Only the first call of a test opens the page and adds the picture. Later calls just
        // change the mode.
        if (!site) {
            open(Topic("page", {}, Item(Para("p1", {}))), mode);
            QImage picture(40, 30, QImage::Format_RGB32);
            picture.fill(Qt::blue);
            const QString file = filePath("sea.png");
            picture.save(file);
            // The tests write the muid "sea.png" literally, so the library must hand back exactly
            // this uid.
            EXPECT_EQ(site->FMediaLib->AddMedia(file, {}, {}, {}, {}, 0), "sea.png");
        } else {
            setMode(mode);
        }
        // Written on each call, so a true from an earlier call does not carry over.
        site->FXMLData->WriteString("site.general.usewebp", webp ? "1" : "0");
        // The new values must replace the old ones: the last loop of ColourAndGradient expects no
        // trace of the colours set before it.
        EXPECT_TRUE(para("p1")->FindTag("design.bkg", true)->ParseXML("<bkg>" + bkg + "</bkg>"));
        return BrickVal_GetCssBkgStyles(*gen, *topic, para("p1"));
    }
};

TEST_F(ParagraphBkgTest, ColourAndGradient)
{
    EXPECT_EQ(css("<color>#ff0000</color><fixed>0</fixed>", "publish"),
              ".qx-bkgimg-p1{z-index:0;position:relative;overflow-y:hidden;overflow-x:hidden;}"
              ".qx-bkgimg-p1::before{content:\"\";position:absolute;z-index:-1;top:0;bottom:0;"
              "left:0;right:0;background-color:#f00;}");
    // The second colour turns the flat colour into a gradient, and with no fixed value stored the
    // background is attached as fixed.
    const QString gradient = css("<color>#ff0000</color><color2>#0000ff</color2>", "publish");
    EXPECT_TRUE(gradient.contains("::before{content:\"\";position:absolute;z-index:-1;top:0;"
                                  "bottom:0;left:0;right:0;background-image:linear-gradient(to "
                                  "bottom,#f00,#00f);background-size:cover;background-repeat:"
                                  "no-repeat;background-position:center;background-attachment:"
                                  "fixed;}"))
        << gradient.toStdString();
    // Design pages show a single colour as a gradient of it, with every value spelt out.
    const QString design = css("<color>#ff0000</color>", "design");
    EXPECT_TRUE(design.contains("linear-gradient(to bottom,#f00,#f00);opacity:1;}"))
        << design.toStdString();
    // A size and an opacity without a colour or picture give no rule at all.
    for (const char *mode : {"design", "publish"})
        EXPECT_EQ(css("<size>contain</size><opacity>3</opacity>", mode), "") << mode;
}

TEST_F(ParagraphBkgTest, AnyUidIsAnIdentifierInTheStyleText)
{
    css("<color>#ff0000</color>", "publish");
    TXMLTag *p1 = para("p1");
    // Changed only after css() has run, because that helper looks the paragraph up as p1.
    p1->SetAttr("uid", "x}</style><script>alert(1)</script>");
    const QString text = BrickVal_GetCssBkgStyles(*gen, *topic, p1);
    // Each special character becomes a backslash, its hex code and a blank, so "}" is written as
    // \7d. The blank ends the code; without it a following hex digit would be read as part of it.
    EXPECT_TRUE(text.startsWith(".qx-bkgimg-x\\7d \\3c \\2f style\\3e ")) << text.toStdString();
    EXPECT_FALSE(text.contains('<')) << text.toStdString();
    const MarkupReport report = CheckStyleSheet(text);
    ASSERT_TRUE(report.ran) << report.error.toStdString();
    EXPECT_EQ(report.problems, QStringList()) << text.toStdString();
}

TEST_F(ParagraphBkgTest, PictureOpacityWebPAndSmallScreens)
{
    // Opacity is stored in tenths: 4 comes out as 0.4.
    const QString pic = css("<muid>sea.png</muid><opacity>4</opacity>", "publish");
    EXPECT_TRUE(pic.contains("right:0;background:url(\"_media/img/thumb/sea.png\");"
                             "background-size:cover;background-repeat:no-repeat;"
                             "background-position:center;background-attachment:fixed;"
                             "opacity:0.4;}"))
        << pic.toStdString();
    EXPECT_TRUE(pic.endsWith("@media only screen and (max-device-width:1024px){"
                             ".qx-bkgimg-p1::before{background-attachment:scroll;}}"));
    EXPECT_TRUE(css("<muid>sea.png</muid>", "preview").contains("(max-width:1024px){"));
    EXPECT_FALSE(css("<muid>sea.png</muid>", "publish").contains("opacity"));
    const QString design = css("<muid>sea.png</muid>", "design");
    EXPECT_TRUE(design.contains("overflow-x:hidden;background-image:url(\"dummy.jpg\");}"));
    EXPECT_TRUE(design.contains("filter:blur(0px);background-attachment:fixed;opacity:1;}"));

    // The plain url stands first, so a browser that does not know image-set drops the second
    // declaration and keeps the PNG. Blur 2 is a step, not a pixel count: it gives 5px.
    const QString webp = css("<muid>sea.png</muid><blur>2</blur>", "publish", true);
    EXPECT_TRUE(webp.contains("background:url(\"_media/img/thumb/sea.png\");background:-webkit-"
                              "image-set(url(\"_media/img/thumb/sea.webp\") 1x);"))
        << webp.toStdString();
    EXPECT_TRUE(webp.contains("@media not all and (min-resolution:.001dpcm){@supports "
                              "(-webkit-appearance:none){.qx-bkgimg-p1{background:url(\"_media/"
                              "img/thumb/sea.png\");background-size:cover;background-repeat:"
                              "no-repeat;background-position:center;filter:blur(5px);"
                              "background-attachment:fixed;}}}"))
        << webp.toStdString();
}

TEST_F(ParagraphBkgTest, ValuesThatCouldLeaveTheRuleTakeTheirDefaults)
{
    const QString hostile =
        css("<color>#ff0000</color><color2>#00f}&lt;/style&gt;&lt;script&gt;x</color2>"
            "<size>cover}body{display:none</size><position>&lt;/style&gt;</position>"
            "<repeat>{</repeat>",
            "publish");
    EXPECT_FALSE(hostile.contains("<"));
    EXPECT_EQ(hostile.count('{'), hostile.count('}'));
    // A color2 that is no colour counts as absent, so the flat colour of color is left.
    EXPECT_TRUE(hostile.contains("::before{content:\"\";position:absolute;z-index:-1;top:0;"
                                 "bottom:0;left:0;right:0;background-color:#f00;}"))
        << hostile.toStdString();
}

} // namespace uqxParagraphBkg_test
