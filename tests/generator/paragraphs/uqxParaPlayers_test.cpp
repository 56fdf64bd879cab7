/*
 * Checks the generators for video, audio, YouTube, Vimeo, Lottie and TikTok objects, along with
 * the helpers that filter link addresses and encode them. Each page test opens a page with one
 * object built from XML text, calls a generator by its shared signature and looks at two results:
 * the returned markup and the width handed back for the frame around it. The mode decides much of
 * the outcome, since design pages get placeholders or sandboxed frames where visitors' pages get
 * the player, and consent settings can hold back a player's address. Those settings are written
 * after the page is opened, and the mode is then set again before generating.
 */
#include "generator/paragraphs/uqxParaPlayers.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKProgramServices.h"
#include "generator/paragraphs/uqxParaOutside.h"
#include "generator/paragraphs/uqxParagraphFrame.h"
#include "media/uqxMediaLib.h"
#include "support/FileBytes.h"
#include "support/MarkerValues.h"
#include "support/MarkupCheck.h"
#include "support/ParagraphFixture.h"
#include "support/ZanvoTest.h"

#include <QDir>

namespace uqxParaPlayers_test {

// The player elements and their attributes, which the checker does not know by default.
static const QStringList PlayerElements = {"lottie-player", "dotlottie-player"};
// Names are listed in lower case although the markup writes controlsList; HTML doesn't distinguish
// case in attribute names.
static const QStringList PlayerAttributes = {
    "controls",        "controlslist", "autoplay", "loop",    "preload", "poster",
    "allowfullscreen", "background",   "speed",    "sandbox", "srcdoc"};
// Event attributes are given to the checker separately from the plain ones, and only where a test
// expects them.
static const QStringList PlayerHandlers = {"onmouseover", "onmouseout"};

// A test first calls openObject and then object(), which leaves the width in objW for the checks
// that follow.
class PlayersTest : public ParagraphTest
{
protected:
    // A page with one paragraph whose object is the kind with these values.
    void openObject(const char *kind, const QString &values, const char *mode,
                    const QString &extraParas = QString())
    {
        // The kind and the values are filled in by a single arg() call, which replaces both in one
        // pass. Percent signs in the values, such as "<width>60%</width>", are therefore never
        // taken for place marks. The values are raw XML, so markup inside them has to be escaped
        // beforehand.
        open(Topic("page", {},
                   Item(Para("p1", QStringLiteral("<%1 used=\"yes\">%2</%1>")
                                       .arg(QLatin1String(kind), values)) +
                        extraParas)),
             mode);
    }
    QString object(QString (*generator)(TQxGenerator &, TQxTopic &, TXMLTag *, QString &),
                   const char *uid = "p1")
    {
        // The preset text distinguishes a generator that writes an empty width, as for Lottie,
        // from one that writes none, as for audio.
        objW = "unset";
        return generator(*gen, *topic, para(uid), objW);
    }
    // Holds the width from the latest object() call only, so it must be checked before the next
    // one.
    QString objW;
};

TEST(ParaOutside, SafeLinkTargetKeepsOnlyWebAndRelativeAddresses)
{
    // A colon marks a scheme only if no slash or question mark stands before it, so
    // "folder/name:with-colon" and "?q=1:2" are kept. Leading blanks, control characters and a tab
    // within the word don't hide a scheme, as browsers skip them when they read an address.
    const struct
    {
        const char *address;
        bool kept;
    } cases[] = {
        {"https://example.com/a?b=1#c", true},
        {"HTTP://example.com", true},
        {"clip.mp4", true},
        {"_media/clip.mp4", true},
        {"folder/name:with-colon", true},
        {"?q=1:2", true},
        {"TOPIC_UID_abc#x", true},
        {"MEDIA_UID_clip.mp4", true},
        {"", true},
        {"javascript:alert(1)", false},
        {"  JavaScript:alert(1)", false},
        {"java\tscript:alert(1)", false},
        {"\x01javascript:alert(1)", false},
        {"data:text/html,<script>alert(1)</script>", false},
        {"vbscript:x", false},
        {"file:///etc/passwd", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.address);
        // A kept address must come back unchanged, not tidied up. A refused one gives an empty
        // string, and Qt treats a null and an empty string as equal here.
        EXPECT_EQ(SafeLinkTarget(c.address), c.kept ? QString(c.address) : QString());
    }
}

TEST(ParaOutside, EncodeURIComponentOverUTF8)
{
    // The flag chooses how a blank is written: "+" when true, %20 when false. Other characters are
    // encoded byte by byte in UTF-8, so é gives two escapes and € three, while the marks -_.!~*'()
    // stay as they are.
    EXPECT_EQ(EncodeURIComponent("a b&c#d=é-_.!~*'()", true), "a+b%26c%23d%3D%C3%A9-_.!~*'()");
    EXPECT_EQ(EncodeURIComponent("a b/€", false), "a%20b%2F%E2%82%AC");
}

TEST_F(PlayersTest, Video_SourcesTypedOrFromTheLibrary)
{
    // No values at all shows the defaults: controls on, preloading on, full width and no source
    // elements.
    openObject("video", {}, "publish");
    // A percentage in padding-bottom is measured against the width, so 56.25%, which is 9/16,
    // holds the box at 16:9 before the video is loaded.
    EXPECT_EQ(object(BrickVal_GenerateVideoH5),
              "<div class=\"wrapper-with-intrinsic-ratio\" style=\"padding-bottom: 56.25%\">"
              "<video class=\"element-to-stretch\" controls controlsList=\"nodownload\" "
              "preload=\"auto\" width=\"100%\" height=\"100%\"></video></div>");
    EXPECT_EQ(objW, "100%");

    const QString media = siteDir() + "/Design/_media/";
    QDir().mkpath(media);
    WriteBytes(media + "clip.webm", "x");
    WriteBytes(media + "clip.ogv", "x");
    // The mp4 source has both a typed address and a library entry, webm only an entry, and ogv a
    // script address. The switches are all set against their defaults.
    openObject("video",
               "<src_mp4>https://cdn.example.com/a.mp4</src_mp4><muid_mp4>clip.ogv</muid_mp4>"
               "<muid_webm>clip.webm</muid_webm><src_ogv>javascript:alert(1)</src_ogv>"
               "<controls>0</controls><autoplay>1</autoplay><loop>1</loop><preload>0</preload>"
               "<width>60%</width><height>40%</height>",
               "publish");
    // The library is filled after the page is opened, on the site that is generated from next. It
    // also knows clip.ogv, the entry named for mp4, so its absence below shows that the typed
    // address wins and not that the lookup failed.
    ASSERT_TRUE(site->FMediaLib->FXMLData->Parse(
        "<medialib><media uid=\"clip.webm\"><dstfn>clip.webm</dstfn></media>"
        "<media uid=\"clip.ogv\"><dstfn>clip.ogv</dstfn></media></medialib>"));
    // The refused ogv address leaves no empty source element behind. Switching off the controls
    // also drops controlsList, and the height turns into the padding while the width goes to the
    // frame.
    EXPECT_EQ(object(BrickVal_GenerateVideoH5),
              "<div class=\"wrapper-with-intrinsic-ratio\" style=\"padding-bottom: 40%\">"
              "<video class=\"element-to-stretch\" autoplay loop preload=\"none\" width=\"100%\" "
              "height=\"100%\"><source src=\"https://cdn.example.com/a.mp4\" type=\"video/mp4\">"
              "<source src=\"_media/clip.webm\" type=\"video/webm\"></video></div>");
    EXPECT_EQ(objW, "60%");
}

TEST_F(PlayersTest, Audio_PlayerWithoutWrapperOrWidth)
{
    // The ogg address is stored first, yet the mp3 source must come first in the result: the order
    // is the generator's, not that of the stored values.
    openObject("audio", "<src_ogg>song.ogg</src_ogg><src_mp3>song.mp3</src_mp3><loop>1</loop>",
               "publish");
    EXPECT_EQ(object(BrickVal_GenerateAudioH5),
              "<audio controls controlsList=\"nodownload\" loop preload=\"auto\" "
              "style=\"max-width:100%\"><source src=\"song.mp3\" type=\"audio/mpeg\">"
              "<source src=\"song.ogg\" type=\"audio/ogg\"></audio>");
    // The width still has its preset text, so the audio generator doesn't write it.
    EXPECT_EQ(objW, "unset");
}

TEST_F(PlayersTest, YouTube_EmbedAddressAndOptions)
{
    // A watch address is turned into an embed address and keeps its https; a bare id gets http or
    // https by the site's setting. Only the first line counts. Turning off full screen removes
    // both fs=1 and the attribute, so autoplay=1 then follows the "?" directly. A text that merely
    // begins with "http" gives an empty address without options.
    const struct
    {
        const char *values;
        bool ssl;
        const char *src;
        bool fullscreen;
    } cases[] = {
        {"<videos>https://www.youtube.com/watch?v=abc</videos><showrelated>0</showrelated>", false,
         "https://www.youtube.com/embed/abc?fs=1&amp;rel=0", true},
        {"<videos>abc</videos>", true, "https://www.youtube.com/embed/abc?fs=1", true},
        {"<videos>abc</videos>", false, "http://www.youtube.com/embed/abc?fs=1", true},
        {"<videos>abc\r\nsecond line</videos><allowfullscreen>0</allowfullscreen>"
         "<autostart>1</autostart>",
         false, "http://www.youtube.com/embed/abc?autoplay=1", false},
        {"<videos>https://youtu.be/abc</videos><allowfullscreen>0</allowfullscreen>", false,
         "https://youtu.be/abc", false},
        {"<videos>httpjavascript:alert(1)</videos>", false, "", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.values);
        openObject("youtube", c.values, "publish");
        // The setting belongs to the opened site, so it can only be written now, and the mode is
        // set once more after it.
        if (c.ssl) {
            site->FXMLData->WriteBool("site.host.ssl_enabled", true);
            setMode("publish");
        }
        const QString html = object(BrickVal_GenerateYouTube);
        EXPECT_TRUE(html.contains(QString("src=\"") + c.src + "\"")) << html.toStdString();
        EXPECT_TRUE(html.startsWith("<div id=\"vid_p1\" class=\"wrapper-with-intrinsic-ratio\" "
                                    "style=\"padding-top:30px; padding-bottom:56.25%\">"
                                    "<iframe class=\"element-to-stretch\" width=\"100%\" "
                                    "height=\"100%\" src=\""));
        // The pattern covers the end of the tag, so it also fails if something else comes between
        // the style and the attribute.
        EXPECT_EQ(html.contains(" style=\"border:0\" allowfullscreen></iframe></div>"),
                  c.fullscreen);
    }
}

TEST_F(PlayersTest, VideoServices_WidthAndHeightRules)
{
    // Bare numbers become pixels, while units and percentages are kept: "640" and "40%" give a
    // width of 640px and a padding of 40%. The unusable values contain characters that would end a
    // style declaration, and they are dropped whole, not cut short.
    const struct
    {
        const char *width, *height, *objW, *padding;
    } cases[] = {
        {"640", "40%", "640px", "40%"},
        {"20em", "300", "20em", "300px"},
        // Values that are no lengths give the kind's own (an empty objW here).
        {"20;x:y", "1}", "", "56.25%"},
        {"100%", "56.25%", "100%", "56.25%"},
    };
    for (const char *kind : {"youtube", "vimeo"}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(kind) + " " + c.width);
            openObject(kind, QString("<width>%1</width><height>%2</height>").arg(c.width, c.height),
                       "publish");
            const QString html = object(QLatin1String(kind) == "youtube" ? BrickVal_GenerateYouTube
                                                                         : BrickVal_GenerateVimeo);
            const bool youtube = QLatin1String(kind) == "youtube";
            // An empty expectation stands for the kind's own width, which is 450px for YouTube and
            // 480px for Vimeo.
            EXPECT_EQ(objW, *c.objW ? c.objW : (youtube ? "450px" : "480px"));
            EXPECT_TRUE(html.contains(QString("padding-bottom:") + c.padding + "\""));
        }
    }
    // Values that were never stored lead to the same widths as the unusable ones above.
    openObject("youtube", {}, "publish");
    object(BrickVal_GenerateYouTube);
    EXPECT_EQ(objW, "450px");
    openObject("vimeo", {}, "publish");
    object(BrickVal_GenerateVimeo);
    EXPECT_EQ(objW, "480px");
    // The frame sizes the object's wrapper with the width.
    openObject("youtube", "<width>640</width>", "publish");
    // The generator only reports the width; the frame writes it on the wrapper, with automatic
    // margins at both sides to centre it.
    EXPECT_TRUE(GenerateBrick(*gen, *topic, para("p1"))
                    .contains("<div class=\"pobj obj-before\" style=\"width:640px;margin-left:auto;"
                              "margin-right:auto;\"><div id=\"vid_p1\""));
}

TEST_F(PlayersTest, Vimeo_PlayerOptionsOutsideDesign)
{
    // The first option is joined with "?" and the next with an escaped "&", so loop alone gives
    // "?loop=1". Full screen is on unless 0 is stored, and here it shows only as an attribute, not
    // in the address.
    const struct
    {
        const char *values, *src, *fullscreen;
    } cases[] = {
        {"<videos>https://player.vimeo.com/video/42</videos><autostart>1</autostart>"
         "<loop>1</loop>",
         "https://player.vimeo.com/video/42?autoplay=1&amp;loop=1", " allowfullscreen"},
        {"<videos>https://player.vimeo.com/video/42</videos><loop>1</loop>"
         "<allowfullscreen>0</allowfullscreen>",
         "https://player.vimeo.com/video/42?loop=1", ""},
        {"<videos>https://player.vimeo.com/video/42</videos>", "https://player.vimeo.com/video/42",
         " allowfullscreen"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.values);
        // Preview is used because a design page would show a placeholder image in place of the
        // player.
        openObject("vimeo", c.values, "preview");
        EXPECT_TRUE(object(BrickVal_GenerateVimeo)
                        .endsWith(QString("src=\"") + c.src + "\" style=\"border:0\"" +
                                  c.fullscreen + "></iframe></div>"));
        // The script that serves the design placeholders must not reach pages with the real
        // player.
        EXPECT_EQ(gen->FGP_DocReadyJs, "");
    }
}

// Under the visitor's consent the players of visitors' pages keep their address aside until the
// visitor agrees: to the service's own consent when the dialog lists it, else to the consent as
// a whole. The design page (no visitor) and sites without consent keep the address in src.
TEST_F(PlayersTest, VideoServices_WaitForConsentOnVisitorPages)
{
    // The word "service" is replaced by the kind further down, so one table serves both. The
    // service's own consent needs custom and serviceUsed together; with custom alone the general
    // "ckieall" applies.
    const struct
    {
        const char *mode;
        bool show, custom, serviceUsed;
        int skip;
        const char *consent; // empty: the frame has its address in src
    } cases[] = {
        {"publish", false, false, false, 0, ""},
        {"publish", true, false, false, 0, "ckieall"},
        {"preview", true, false, false, 0, "ckieall"},
        {"publish", true, true, false, 0, "ckieall"},
        {"publish", true, true, true, 0, "service"},
        {"design", true, true, true, 0, ""},
        // The plain banner without its script: nothing could load what waits.
        {"publish", true, false, false, -1, ""},
    };
    // A hostile address stays inside its attribute wherever it lands.
    const QString address = "https://player.vimeo.com/video/7\"onload=\"alert(1)";
    // The form in which the address must appear in any attribute: its quotes as &quot;, so that
    // onload stays part of the value.
    const QString escaped = "https://player.vimeo.com/video/7&quot;onload=&quot;alert(1)";
    QStringList markups, labels;
    for (const char *kind : {"youtube", "vimeo"}) {
        const bool youtube = QLatin1String(kind) == "youtube";
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(kind) + " " + c.mode + (c.show ? " show" : "") +
                         (c.custom ? " custom" : "") + (c.serviceUsed ? " used" : "") + " " +
                         std::to_string(c.skip));
            // Escaped here only to pass through the XML. The generator reads the bare address back
            // and has to escape it again itself.
            openObject(kind, "<videos>" + address.toHtmlEscaped() + "</videos>", c.mode);
            site->SetComplyToGDPR(true);
            site->SetShowCookieConsent(c.show);
            site->SetUseCustomCookieConsent(c.custom);
            site->SetDisplaySkipCookies(c.skip);
            site->SetUseCustomCookieYouTube(c.serviceUsed);
            site->SetUseCustomCookieVimeo(c.serviceUsed);
            setMode(c.mode);
            const QString html =
                object(youtube ? BrickVal_GenerateYouTube : BrickVal_GenerateVimeo);
            // A Vimeo object on a design page has no frame whose address could wait, so only that
            // absence is checked for it.
            if (!youtube && QLatin1String(c.mode) == "design") {
                EXPECT_FALSE(html.contains("<iframe"));
                continue;
            }
            const QString consent = QLatin1String(c.consent) == "service"
                                        ? QString::fromLatin1(kind)
                                        : QString::fromLatin1(c.consent);
            const QString frameStart =
                "<iframe class=\"element-to-stretch\" width=\"100%\" height=\"100%\" ";
            // YouTube adds its option to the address before it is set aside, while Vimeo has none
            // here and the quote follows at once.
            EXPECT_TRUE(html.contains(
                frameStart +
                (consent.isEmpty() ? "src=\"" + escaped
                                   : "data-ckie=\"" + consent + "\" data-ckie-src=\"" + escaped) +
                (youtube ? "?fs=1\"" : "\"")))
                << html.toStdString();
            // The leading blank matters: without it the search would also find data-ckie-src. A
            // waiting frame must have no src at all, or the browser would load it straight away.
            EXPECT_EQ(html.contains(" src="), consent.isEmpty());
            // The markups are gathered and checked together after the loops, and each label tells
            // which kind, mode and consent it came from.
            markups << html;
            labels << QString::fromLatin1(kind) + u' ' + QLatin1String(c.mode) + u' ' + consent;
        }
    }
    ExpectCleanMarkups(markups, labels, {}, {}, PlayerAttributes);
}

TEST_F(PlayersTest, Vimeo_DesignPlaceholderAndOneLoaderPerPage)
{
    // The larger picture is asked for from above 640 pixels, so 640px gives 0 and 641px gives 1. A
    // percentage counts as large, and a bare 600 is read as pixels.
    const struct
    {
        const char *width;
        const char *xlarge;
    } cases[] = {{"480px", "0"}, {"640px", "0"}, {"641px", "1"}, {"100%", "1"}, {"600", "0"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width);
        openObject("vimeo",
                   QString("<width>%1</width><videos>https://player.vimeo.com/video/76979871"
                           "</videos>")
                       .arg(c.width),
                   "design");
        const QString html = object(BrickVal_GenerateVimeo);
        // The video's number is taken from the end of its address. The image starts with an empty
        // src, and the data attributes carry what the page's script needs.
        EXPECT_TRUE(
            html.startsWith("<div style=\"position:relative;padding:0 18px;\"><img src=\"\" "
                            "class=\"qx-vimeo\" data-vimeo=\"76979871\" data-xlarge=\"" +
                            QString(c.xlarge) + "\">"))
            << html.toStdString();
        EXPECT_FALSE(html.contains("<iframe"));
    }
    // Both objects must be generated by the same generator on one page, since the script text that
    // they share is collected there.
    openObject("vimeo", "<videos>https://player.vimeo.com/video/1</videos>", "design",
               Para("p2", "<vimeo used=\"yes\"><videos>https://player.vimeo.com/video/2</videos>"
                          "</vimeo>"));
    const QString first = object(BrickVal_GenerateVimeo);
    const QString second = object(BrickVal_GenerateVimeo, "p2");
    EXPECT_TRUE(second.contains("data-vimeo=\"2\""));
    // The second object adds its image but not a second copy of the script, which reaches both
    // through the class.
    EXPECT_EQ(gen->FGP_DocReadyJs.count("$(\".qx-vimeo\")"), 1);
    // Plain JSON: a JSONP answer would run the service's script in the design page.
    EXPECT_FALSE(gen->FGP_DocReadyJs.contains("callback"));
    EXPECT_TRUE(gen->FGP_DocReadyJs.contains("https://vimeo.com/api/v2/video/"));
    // The collected script is checked along with the markup, in a script element as a page would
    // hold it.
    const MarkupReport report = CheckMarkup(first + "<script>" + gen->FGP_DocReadyJs + "</script>",
                                            PlayerHandlers, {}, PlayerAttributes);
    ASSERT_TRUE(report.ran) << report.error.toStdString();
    EXPECT_EQ(report.problems, QStringList());
}

TEST_F(PlayersTest, Lottie_PlayerBySuffixSizeAndSpeed)
{
    // The suffix chooses the element without regard to case, and does so from the stored text: the
    // refused address still gives a dotlottie-player, only with an empty src. The speed loses its
    // "x" and blanks and falls back to 1. The width is used for the height too, with 300px when it
    // is empty.
    const struct
    {
        const char *values, *expected;
    } cases[] = {
        {"<width>200</width><speed>1.5x</speed><url>https://a.example/anim.json</url>",
         "<lottie-player src=\"https://a.example/anim.json\" background=\"transparent\" "
         "speed=\"1.5\" style=\"width:200px; height:200px\" loop autoplay></lottie-player>"},
        {"<width></width><speed> 2 x</speed><url>https://a.example/anim.LOTTIE</url>",
         "<dotlottie-player src=\"https://a.example/anim.LOTTIE\" background=\"transparent\" "
         "speed=\"2\" style=\"width:300px; height:300px\" loop autoplay></dotlottie-player>"},
        {"<width>10em</width><url>javascript:alert(1)//.lottie</url>",
         "<dotlottie-player src=\"\" background=\"transparent\" speed=\"1\" "
         "style=\"width:10em; height:10em\" loop autoplay></dotlottie-player>"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.values);
        openObject("lottie", c.values, "publish");
        EXPECT_EQ(object(BrickVal_GenerateLottie), c.expected);
        // The size is already in the element's own style, so the frame is given an empty width.
        EXPECT_EQ(objW, "");
    }
    // Without an address a design page shows a sample animation, so the object can still be seen.
    openObject("lottie", {}, "design");
    EXPECT_TRUE(object(BrickVal_GenerateLottie)
                    .startsWith(QString("<lottie-player src=\"") + QxHosts::LottieSample));
}

TEST_F(PlayersTest, TikTok_PublishedAsPastedAndSandboxedInDesign)
{
    const QString code = "<blockquote class=\"tiktok-embed\" cite=\"https://www.tiktok.com/@a/"
                         "video/1\"><section></section></blockquote><script async "
                         "src=\"//www.tiktok.com/embed.js\"></script>";
    // The code is escaped for storage, and the published page must give back exactly the pasted
    // text, scripts included.
    openObject("tiktok", "<code>" + HTMLEscapeText(code, "\r\n") + "</code>", "publish");
    EXPECT_EQ(object(BrickVal_GenerateTikTok), code);
    EXPECT_EQ(objW, "");

    setMode("design");
    const QString html = object(BrickVal_GenerateTikTok);
    // Without allow-same-origin the frame's document has an origin of its own, so the pasted
    // script runs but can't reach into the design page.
    EXPECT_TRUE(html.startsWith("<iframe sandbox=\"allow-scripts allow-popups\" srcdoc=\""));
    EXPECT_FALSE(html.contains("allow-same-origin"));
    const MarkupReport report = CheckMarkup(html, {}, {}, PlayerAttributes);
    ASSERT_TRUE(report.ran) << report.error.toStdString();
    EXPECT_EQ(report.problems, QStringList());
    // One element: the pasted code stays inside the frame's document.
    EXPECT_EQ(report.elements.size(), 1);
    // The pasted address has no scheme, and inside the frame it is written out as https. Its
    // quotes are escaped because the whole document sits in the srcdoc attribute.
    EXPECT_TRUE(html.contains("src=&quot;https://www.tiktok.com/embed.js&quot;"));

    // There is no sample for an empty code, not even on a design page.
    openObject("tiktok", {}, "design");
    EXPECT_EQ(object(BrickVal_GenerateTikTok), "");
}

TEST_F(PlayersTest, HostileValuesStayInTheirPlaces)
{
    // Each kind lists the fields that take free text. TikTok has none here because its only value
    // is the code, which is handled separately in the loop.
    const struct
    {
        const char *kind;
        QString (*generator)(TQxGenerator &, TQxTopic &, TXMLTag *, QString &);
        QStringList fields;
    } kinds[] = {
        {"video",
         BrickVal_GenerateVideoH5,
         {"width", "height", "src_mp4", "src_webm", "src_ogv", "muid_poster", "muid_mp4"}},
        {"audio", BrickVal_GenerateAudioH5, {"src_mp3", "src_ogg"}},
        {"youtube", BrickVal_GenerateYouTube, {"width", "height", "videos"}},
        {"vimeo", BrickVal_GenerateVimeo, {"width", "height", "videos"}},
        {"lottie", BrickVal_GenerateLottie, {"width", "speed", "url"}},
        {"tiktok", BrickVal_GenerateTikTok, {}},
    };
    for (const HostileValue &hostile : HostileValuesWithMarkers()) {
        for (const auto &k : kinds) {
            for (const char *mode : {"design", "preview", "publish"}) {
                SCOPED_TRACE(std::string(hostile.what) + " " + k.kind + " " + mode);
                openObject(k.kind, {}, mode);
                for (const QString &field : k.fields)
                    para("p1")->WriteString(QString(k.kind) + "." + field, hostile.value);
                // Pasted embed code is the user's own script; only the design page contains it.
                if (QLatin1String(k.kind) == "tiktok") {
                    if (QLatin1String(mode) != "design")
                        continue;
                    para("p1")->WriteString("tiktok.code", hostile.value);
                }
                const QString html = object(k.generator);
                // The width goes into a style attribute, as the frame would write it, and the
                // page's script into a script element. A value that breaks out of either place is
                // then found as well.
                const MarkupReport report =
                    CheckMarkup(html + "<div style=\"width:" + objW + "\"></div><script>" +
                                    gen->FGP_DocReadyJs + "</script>",
                                PlayerHandlers, PlayerElements, PlayerAttributes);
                // Ends the whole test at once, since an unrun check would report no problems for
                // any value.
                ASSERT_TRUE(report.ran) << report.error.toStdString();
                EXPECT_EQ(report.problems, QStringList()) << html.toStdString();
            }
        }
    }
}

TEST_F(PlayersTest, AnimationPlayersAreLaidWithTheProgramScripts)
{
    // Reads the scripts from the program's own templates folder, under the element names that the
    // Lottie generator writes.
    const QString folder = ProgramServices().TemplatesDir() + "scripts/lottie/";
    for (const char *element : {"lottie-player", "dotlottie-player"}) {
        SCOPED_TRACE(element);
        const QByteArray script = ReadBytes(folder + element + ".js");
        // The quoted element name is looked for because a script has to register its element by
        // that name. The size is printed on failure to tell an empty read from a script with other
        // contents.
        EXPECT_TRUE(script.contains(QByteArray("\"") + element + "\"")) << script.size();
        // Such a line would make a browser's developer tools ask for a map file.
        EXPECT_FALSE(script.contains("sourceMappingURL"));
    }
}

} // namespace uqxParaPlayers_test
