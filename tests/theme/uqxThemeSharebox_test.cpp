/*
 * Tests the markup, scripts and files that TQxTheme makes for the share box, the logo, the search
 * box placeholder, the footers and the cart icon, and its lookup of parent toolbars. A test opens
 * a theme from a map of file names to contents, sets up the fixture's site, services or preview,
 * calls the theme, and then reads the returned HTML, the recorded scripts or the folders. Scripts
 * reach the preview only after BindView, so tests of live updates bind it first. Markup goes
 * through CheckMarkup and scripts through RunPreviewScript, so hostile values are judged by the
 * parsed result and not by the raw text.
 */
#include "theme/uqxTheme.h"

#include "SharedUni/sNKIniFiles.h"
#include "support/FileBytes.h"
#include "support/HostileValues.h"
#include "support/MarkupCheck.h"
#include "support/ScriptRecorder.h"
#include "support/TestPictures.h"
#include "support/ThemeFixture.h"
#include "support/ZanvoTest.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>

#include <functional>

namespace uqxThemeSharebox_test {

namespace {

// The picture is 8 by 8, so the rem widths expected for SVG icons can't come from the file.
const QByteArray kSvg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\"/>";

// Every network button switched on, with one address each.
struct Flags
{
    // The order matters: tests assign all eight values by position, so the second one is Facebook.
    bool email = true, fb = true, tw = true, rss = true, li = true, pi = true, yt = true, in = true;
};

// Adds to the theme fixture a short way to ask for the share box and helpers that check its markup
// and list its addresses.
class ShareboxTest : public ThemeTest
{
protected:
    // Only the addresses whose handling differs between tests are parameters; the rest are fixed.
    // The literal true after the Twitter flag and the gg.example address add no button: with every
    // flag in Flags off, the published box is empty although that argument is still true.
    QString Box(const QString &mode, const Flags &f = {}, const QString &pi = "jane",
                const QString &fb = "https://fb.example/me", const QString &rss = "feed.xml")
    {
        return theme->GetSharedLinksHtml(mode, f.email, f.fb, f.tw, true, f.rss, f.li, f.pi, f.yt,
                                         f.in, "mailto:me@example.com", fb, "https://tw.example/me",
                                         "https://gg.example", rss, "https://li.example/me", pi,
                                         "https://yt.example/me", "https://in.example/me");
    }
    // The onclick attribute is let through because design and preview links carry one to stay
    // inert. A failed ASSERT leaves only this helper, so the calling test goes on.
    static void ExpectClean(const QString &html)
    {
        const MarkupReport report = CheckMarkup(html, {"onclick"});
        ASSERT_TRUE(report.ran) << report.error.toStdString();
        EXPECT_EQ(report.problems, QStringList()) << html.toStdString();
    }
    // The picture sources of the box in order.
    static QStringList Sources(const QString &html)
    {
        QStringList result;
        // The leading space ties the match to an attribute named exactly src. Values are returned
        // as written in the markup, with entities not decoded.
        QRegularExpression src(" src=\"([^\"]*)\"");
        for (auto it = src.globalMatch(html); it.hasNext();)
            result << it.next().captured(1);
        return result;
    }
    static QStringList Targets(const QString &html)
    {
        QStringList result;
        // An empty href still gives an entry, so a link without an address can be told from a
        // missing link.
        QRegularExpression href(" href=\"([^\"]*)\"");
        for (auto it = href.globalMatch(html); it.hasNext();)
            result << it.next().captured(1);
        return result;
    }
};

// Kept in the order in which the box writes its buttons, because expected lists are built by
// walking this array. Each word is also part of the icon's file name.
const char *const kNetworks[] = {"facebook", "twitter",   "linkedin", "pinterest",
                                 "youtube",  "instagram", "mail",     "rss"};

// Builds the file map for OpenTheme: a 32 pixel icon per network and, with twins, a 64 pixel "@2x"
// picture beside it.
QMap<QString, QByteArray> PngIcons(bool twins)
{
    QMap<QString, QByteArray> files;
    for (const char *n : kNetworks) {
        files.insert(QString("qx-share-") + n + ".png", PngBytes(32, 32, Qt::blue));
        if (twins)
            files.insert(QString("qx-share-") + n + "@2x.png", PngBytes(64, 64, Qt::blue));
    }
    return files;
}

} // namespace

// With twins present, publish mode uses the "@2x" files and fixes their shown size, while design
// mode uses the plain files with a changing query so that a replaced icon is not served from the
// cache.
TEST_F(ShareboxTest, PngTwins_SizedOutsideDesignAndCacheDefeatedInDesign)
{
    OpenTheme(PngIcons(true));
    const QString publish = Box("publish");
    ExpectClean(publish);
    QStringList expected;
    for (const char *n : kNetworks)
        expected << QString("_frame/qx-share-") + n + "@2x.png";
    EXPECT_EQ(Sources(publish), expected);
    // The twin is 64 pixels wide but shown at 32, the size of the plain icon, so it has twice the
    // pixel density.
    EXPECT_EQ(publish.count(" style=\"width:32px;height:32px\""), 8);
    // The Pinterest argument "jane" is an account name and is turned into a full address; the
    // others pass through unchanged.
    EXPECT_EQ(
        Targets(publish),
        QStringList({"https://fb.example/me", "https://tw.example/me", "https://li.example/me",
                     "https://www.pinterest.com/jane", "https://yt.example/me",
                     "https://in.example/me", "mailto:me@example.com", "feed.xml"}));
    EXPECT_TRUE(publish.contains(
        "<a target=\"_blank\" href=\"feed.xml\" type=\"application/rss+xml\"><img"));
    EXPECT_TRUE(publish.contains("alt=\"email\""));
    // A mail opens in the mail program, with no new tab left empty.
    EXPECT_TRUE(publish.contains("<a href=\"mailto:me@example.com\"><img"));
    // Eight links without the mail link leave seven that open a new tab.
    EXPECT_EQ(publish.count("<a target=\"_blank\" href="), 7);

    const QString design = Box("design");
    ExpectClean(design);
    const QStringList sources = Sources(design);
    ASSERT_EQ(sources.size(), 8);
    // The query is random, so it is taken from the first icon, checked for its form, and then
    // expected on the other seven: one box uses one query.
    const QString query = sources[0].mid(sources[0].indexOf("?p="));
    EXPECT_TRUE(QRegularExpression("^\\?p=[A-Za-z0-9]{5}$").match(query).hasMatch())
        << query.toStdString();
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(sources[i], QString("_frame/qx-share-") + kNetworks[i] + ".png" + query);
    // Design links lead nowhere: each href is "#" and the onclick cancels the click.
    EXPECT_EQ(Targets(design), QStringList(8, "#"));
    EXPECT_EQ(design.count(" onclick=\"return false;\""), 8);

    // Without twins the pictures take their own size.
    OpenTheme(PngIcons(false));
    QDir(workFolder()).remove("qx-share-facebook@2x.png");
    const QString plain = Box("publish");
    EXPECT_FALSE(plain.contains("style="));
    EXPECT_FALSE(plain.contains("@2x"));
}

// A page generation gives the design icons its own query text, so two generations of equal
// seeds write the same box; a text that could break out of the address is not taken.
TEST_F(ShareboxTest, DesignIcons_TakeTheGivenQuery_UnlessItIsNoPlainWord)
{
    OpenTheme(PngIcons(false));
    // All buttons are on and all addresses empty, since only the picture sources matter here; the
    // last argument is the query text.
    const auto box = [&](const QString &mode, const QString &query) {
        Flags f;
        return theme->GetSharedLinksHtml(mode, f.email, f.fb, f.tw, true, f.rss, f.li, f.pi, f.yt,
                                         f.in, {}, {}, {}, {}, {}, {}, {}, {}, {}, query);
    };
    const QStringList given = Sources(box("design", "Ab3_x"));
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(given.isEmpty());
    for (const QString &source : given)
        EXPECT_TRUE(source.endsWith("?p=Ab3_x")) << source.toStdString();
    EXPECT_EQ(Sources(box("design", "Ab3_x")), given);
    // Published icons get no query even when one is given.
    for (const QString &source : Sources(box("publish", "Ab3_x")))
        EXPECT_FALSE(source.contains("?p=")) << source.toStdString();
    // Covers a quote with a tag, a space, a second query parameter and a letter outside ASCII.
    for (const char *hostile : {"\"><b>", "a b", "x&y=1", "é"}) {
        const QString html = box("design", QString::fromUtf8(hostile));
        ExpectClean(html);
        // A refused text is replaced by a generated one of five letters or digits, so the icon
        // still gets a query.
        for (const QString &source : Sources(html))
            EXPECT_TRUE(QRegularExpression("\\?p=[A-Za-z0-9]{5}$").match(source).hasMatch())
                << source.toStdString();
    }
}

// SVG icons get their width from the buttons-size option: 1, 2 and 3 give 1.5rem, 2rem and 2.5rem.
// A missing option and the unknown value 9 both fall back to 2rem.
TEST_F(ShareboxTest, SvgIcons_SizedByTheButtonSizeOption)
{
    const struct
    {
        const char *option;
        const char *width;
    } cases[] = {{"", "2rem"}, {"1", "1.5rem"}, {"2", "2rem"}, {"3", "2.5rem"}, {"9", "2rem"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.option);
        QMap<QString, QByteArray> files;
        for (const char *n : kNetworks)
            files.insert(QString("qx-share-") + n + ".svg", kSvg);
        // The first case writes no html.ini at all, which tests the missing option and not an
        // empty one.
        if (*c.option)
            files.insert("html.ini", QByteArray("[Sharebox]\r\nbuttons-size=") + c.option + "\r\n");
        OpenTheme(files);
        const QString html = Box("publish");
        // The closing quote right after the width shows that no height is written, unlike for PNG
        // twins.
        EXPECT_EQ(html.count(QString(" style=\"width:") + c.width + "\""), 8);
        EXPECT_EQ(Sources(html)[0], "_frame/qx-share-facebook.svg");
    }
}

TEST_F(ShareboxTest, Buttons_FlagsIconsModesAndAddresses)
{
    QMap<QString, QByteArray> files = PngIcons(false);
    // Leaves the theme without a mail icon for the mailOnly case below.
    files.remove("qx-share-mail.png");
    OpenTheme(files);
    Flags none;
    none = {false, false, false, false, false, false, false, false};
    EXPECT_EQ(Box("publish", none), "");
    EXPECT_EQ(Box("preview", none), "");
    // Design mode keeps the empty div, so an element with the id that SetSharedLinks' live script
    // selects is still there; the other two modes write nothing.
    EXPECT_EQ(Box("design", none), "<div id=\"sharebox\"></div>");

    // The mail button needs its icon.
    Flags mailOnly = none;
    mailOnly.email = true;
    EXPECT_EQ(Box("publish", mailOnly), "");

    Flags rssOnly = none;
    rssOnly.rss = true;
    // In preview mode the feed link is inert, with no target or type attribute, and its icon has
    // no query. The Facebook link does keep its address in this mode, as the custom link test
    // shows.
    EXPECT_EQ(Box("preview", rssOnly),
              "<div id=\"sharebox\"><a href=\"#\" onclick=\"return false;\"><img "
              "src=\"_frame/qx-share-rss.png\" alt=\"rss\"></a></div>");

    Flags pinOnly = none;
    pinOnly.pi = true;
    const struct
    {
        const char *given;
        const char *target;
    } accounts[] = {
        {"jane", "https://www.pinterest.com/jane"},
        {"https://pin.example/x", "https://pin.example/x"},
        {"HTTP://pin.example/y", "HTTP://pin.example/y"},
        {"a b\"/c", "https://www.pinterest.com/a%20b%22%2Fc"},
        {"javascript:alert(1)", "https://www.pinterest.com/javascript%3Aalert%281%29"},
    };
    for (const auto &a : accounts) {
        SCOPED_TRACE(a.given);
        const QString html = Box("publish", pinOnly, a.given);
        EXPECT_EQ(Targets(html), QStringList({a.target}));
        ExpectClean(html);
    }

    // A script address is never followed; the button stays.
    Flags fbOnly = none;
    fbOnly.fb = true;
    const QString html = Box("publish", fbOnly, "", "javascript:alert(1)");
    // One empty entry means the link is still there with an empty href; a dropped button would
    // give an empty list.
    EXPECT_EQ(Targets(html), QStringList({""}));
    ExpectClean(html);
}

TEST_F(ShareboxTest, CustomLinks_PicturesOrderAndTargets)
{
    // This is the stock picture for custom links that name no picture of their own.
    WriteBytes(services.dataDir + "templates/images/socialnetwork.png", PngBytes(16, 16, Qt::blue));
    OpenTheme(PngIcons(false));
    site.media = {{"m1", "_media/img/xlarge/own.png"}};
    // The first field is a key into site.media, or empty for the stock picture; then come the
    // address and the name. The quotes in the first entry must vanish from both its address and
    // its alt text.
    site.shareLinks = {{"m1", "https://own.example/\"x\"", "Own \"site\""},
                       {"", "mailto:me@example.com", "Mail <b>"},
                       {"", "javascript:alert(1)", "Bad"},
                       {"", "TOPIC_UID_t1", "Topic"}};
    Flags fbOnly;
    fbOnly = {false, true, false, false, false, false, false, false};
    // Removes any earlier copy, so the existence check further down proves that publishing wrote
    // the file.
    QFile::remove(outputFolder() + "socialnetwork.png");

    const QString last = Box("publish", fbOnly);
    ExpectClean(last);
    // By default networks come before custom links. The "Bad" entry is left out as its address is
    // a script, while a TOPIC_UID_ reference passes through unchanged.
    EXPECT_EQ(Targets(last), QStringList({"https://fb.example/me", "https://own.example/x",
                                          "mailto:me@example.com", "TOPIC_UID_t1"}));
    EXPECT_EQ(Sources(last),
              QStringList({"_frame/qx-share-facebook.png", "_media/img/xlarge/own.png",
                           "_frame/socialnetwork.png", "_frame/socialnetwork.png"}));
    EXPECT_TRUE(last.contains("alt=\"Own site\""));
    EXPECT_TRUE(last.contains("alt=\"Mail &lt;b&gt;\""));
    EXPECT_TRUE(QFileInfo::exists(outputFolder() + "socialnetwork.png"));

    site.shareCustomFirst = true;
    // With custom links first, the only network button moves to the end.
    EXPECT_EQ(Targets(Box("preview", fbOnly)).last(), "https://fb.example/me");

    const QString design = Box("design", fbOnly);
    ExpectClean(design);
    // Design mode keeps the "Bad" link too, hence three stock pictures after the own one. They are
    // read from the data folder, where the call also puts a copy. Only four sources are compared
    // because the fifth is the network icon with its random query.
    EXPECT_EQ(
        Sources(design).mid(0, 4),
        QStringList({"_media/img/xlarge/own.png", "../data/_frame/socialnetwork.png",
                     "../data/_frame/socialnetwork.png", "../data/_frame/socialnetwork.png"}));
    EXPECT_TRUE(QFileInfo::exists(dataFolder() + "socialnetwork.png"));
}

// SetSharedLinks stores the animation, marks the theme and replaces the box in a bound preview.
TEST_F(ShareboxTest, SetSharedLinks_AnimationAndLiveBox)
{
    OpenTheme(PngIcons(false));
    theme->BindView(&preview);
    theme->SetSharedLinks(false, true, false, false, false, false, false, false, false, "pulse");
    EXPECT_EQ(theme->GetShareLinksAnim(), "pulse");
    // Cleared so that the second call has to set the mark by itself.
    theme->SetModified(false);
    theme->SetSharedLinks(false, true, false, false, true, false, false, false, false, "default");
    // Passing "default" keeps the stored animation instead of overwriting it.
    EXPECT_EQ(theme->GetShareLinksAnim(), "pulse");
    EXPECT_TRUE(theme->FModified);
    ASSERT_EQ(preview.scripts.size(), 2);
    // Each call sent one script; this is the second. The markup is read from the recorded
    // argument, after the script has been run, so the string escaping is tested along with the
    // box.
    const ScriptRun run = RunPreviewScript(preview.scripts[1]);
    ASSERT_TRUE(run.ran) << run.error.toStdString();
    ASSERT_EQ(run.chains.size(), 1);
    EXPECT_EQ(run.chains[0].selector, "#sharebox");
    const QString box = run.chains[0].calls[0].args.value(0);
    EXPECT_EQ(run.chains[0].calls[0].method, "replaceWith");
    // Two flags were on in the second call, so two icons are expected, each with the animation
    // class.
    EXPECT_EQ(Sources(box).size(), 2);
    EXPECT_EQ(box.count(" class=\"anim-pulse\""), 2);
    ExpectClean(box);

    for (const HostileValue &h : HostileValues()) {
        SCOPED_TRACE(h.what);
        preview.scripts.clear();
        theme->SetSharedLinks(false, true, false, false, false, false, false, false, false,
                              h.value);
        const ScriptRun hostile = RunPreviewScript(preview.scripts.join(""));
        ASSERT_TRUE(hostile.ran) << hostile.error.toStdString();
        // value(0) gives an empty default where an entry is missing, so a script without the
        // expected call fails the element count below instead of reading past the end.
        const QString markup = hostile.chains.value(0).calls.value(0).args.value(0);
        ExpectClean(markup);
        const MarkupReport report = CheckMarkup(markup, {"onclick"});
        // One button makes three elements: the div, its link and the picture. An extra one would
        // mean that the animation name broke out of the class attribute.
        ASSERT_EQ(report.elements.size(), 3);
    }

    // Without a preview only the store changes.
    theme->BindView(nullptr);
    theme->SetSharedLinks(false, true, false, false, false, false, false, false, false, "spin");
    EXPECT_EQ(theme->GetShareLinksAnim(), "spin");
}

// Every stored value of the box (addresses, custom link names, addresses and pictures, the
// animation and the icon size) stays inside its attribute in every mode.
TEST_F(ShareboxTest, HostileValues_StayInTheirAttributes)
{
    OpenTheme(PngIcons(true));
    WriteBytes(services.dataDir + "templates/images/socialnetwork.png", PngBytes(16, 16, Qt::blue));
    for (const HostileValue &h : HostileValues()) {
        SCOPED_TRACE(h.what);
        // The animation is stored in the button-cart section, not under Sharebox like the icon
        // size.
        theme->SetHtmlPropValue("button-cart", "Animation", h.value);
        theme->SetHtmlPropValue("Sharebox", "buttons-size", h.value);
        site.media = {{"m1", h.value}};
        // The first link has a good address with a hostile picture and name; the second is hostile
        // in address and name and uses the stock picture.
        site.shareLinks = {{"m1", "https://own.example/", h.value}, {"", h.value, h.value}};
        for (const char *mode : {"publish", "preview", "design"}) {
            SCOPED_TRACE(mode);
            const QString html = theme->GetSharedLinksHtml(
                mode, true, true, true, true, true, true, true, true, true, h.value, h.value,
                h.value, h.value, h.value, h.value, h.value, h.value, h.value);
            const MarkupReport report = CheckMarkup(html, {"onclick"});
            ASSERT_TRUE(report.ran) << report.error.toStdString();
            EXPECT_EQ(report.problems, QStringList()) << html.toStdString();
            QStringList tags;
            for (const auto &e : report.elements)
                tags << e.tag;
            // The box, then a link with its picture per button: eight networks, and the custom
            // links whose address may be followed (all of them in design mode).
            const bool design = QLatin1String(mode) == QLatin1String("design");
            // The div is taken off and the rest halved: 21 elements make 10 links, and both the a
            // and the img count must then be 10.
            const qsizetype links = (tags.size() - 1) / 2;
            EXPECT_EQ(tags.value(0), "div");
            EXPECT_EQ(tags.count("a"), links);
            EXPECT_EQ(tags.count("img"), links);
            // Eight networks and two custom links make 10 in design mode. Elsewhere only the link
            // with the fixed address is certain, so 9 is the lower bound and a hostile address
            // that may be followed adds one.
            EXPECT_GE(links, design ? 10 : 9) << html.toStdString();
        }
    }
}

// The logo link is named by its visible text: only a logo without any text, or one whose texts
// are all hidden on phones, carries a name of its own, and that name holds the text.
TEST_F(ShareboxTest, Logo_OrderClassesEscapedTextsAndName)
{
    OpenTheme({});
    const struct
    {
        const char *what;
        const char *LT, *RT, *slogan;
        // hideLogo puts the phone class on both logo texts and hideSlogan on the slogan; rtl
        // writes the right text before the left. The name follows the shown order: with R, L and S
        // it is "RL S". Runs of spaces are collapsed in the name but kept in the visible text.
        bool hideLogo, hideSlogan, rtl;
        const char *expected;
    } cases[] = {
        {"texts name the link", "Left", "Right", "Slogan", false, false, false,
         "<a id=\"logo\" href=\"index.html\"><span id=\"logo-lt\">Left</span><span "
         "id=\"logo-rt\">Right</span><br><span id=\"logo-sl\">Slogan</span></a>"},
        {"the logo's text stays on phones", "L", "R", "S", false, true, false,
         "<a id=\"logo\" href=\"index.html\"><span id=\"logo-lt\">L</span><span "
         "id=\"logo-rt\">R</span><br><span id=\"logo-sl\" class=\"hidden-phone\">S</span></a>"},
        {"every text hidden on phones, right to left", "L", "R", "S", true, true, true,
         "<a id=\"logo\" href=\"index.html\" aria-label=\"RL S\"><span id=\"logo-rt\" "
         "class=\"hidden-phone\">R</span><span id=\"logo-lt\" class=\"hidden-phone\">L</span>"
         "<br><span id=\"logo-sl\" class=\"hidden-phone\">S</span></a>"},
        {"the slogan alone, hidden on phones", "", " ", "Our  \"best\"", false, true, false,
         "<a id=\"logo\" href=\"index.html\" aria-label=\"Our &quot;best&quot;\"><span "
         "id=\"logo-lt\"></span><span id=\"logo-rt\"> </span><br><span id=\"logo-sl\" "
         "class=\"hidden-phone\">Our  \"best\"</span></a>"},
        {"no text: the picture's link keeps a name", "", "", " ", false, false, false,
         "<a id=\"logo\" href=\"index.html\" aria-label=\"logo\"><span id=\"logo-lt\"></span>"
         "<span id=\"logo-rt\"></span><br><span id=\"logo-sl\"> </span></a>"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(
            theme->GetLogoHtml(c.LT, c.RT, c.slogan, c.hideLogo, c.hideSlogan, "index.html", c.rtl),
            QLatin1String(c.expected));
    }
    for (const HostileValue &h : HostileValues()) {
        // hideLogo is true in both rounds, so hideSlogan alone decides whether every text is
        // hidden and the link gets an aria-label made of the hostile text.
        for (const bool hideSlogan : {false, true}) {
            SCOPED_TRACE(std::string(h.what) + (hideSlogan ? ", named" : ""));
            // The home address is hostile here as well, so only the element list is compared. The
            // second call uses a plain address and can therefore demand that no problem is
            // reported.
            const QString html =
                theme->GetLogoHtml(h.value, h.value, h.value, true, hideSlogan, h.value, false);
            const MarkupReport report = CheckMarkup(html);
            ASSERT_TRUE(report.ran) << report.error.toStdString();
            QStringList tags;
            for (const auto &e : report.elements)
                tags << e.tag;
            EXPECT_EQ(tags, QStringList({"a", "span", "span", "br", "span"}));
            // The texts, and the name made of them, stay text.
            const QString home =
                theme->GetLogoHtml(h.value, h.value, h.value, true, hideSlogan, "./", false);
            EXPECT_EQ(CheckMarkup(home).problems, QStringList()) << home.toStdString();
        }
    }
}

// Each of these calls must send exactly one script whose single call receives the value unchanged
// once the script's string literal has been read back.
TEST_F(ShareboxTest, PreviewScripts_CarryHostileValuesIntact)
{
    OpenTheme({});
    struct Case
    {
        const char *name;
        std::function<void(TQxTheme &, const QString &)> call;
        const char *selector;
        const char *method;
        // True when the value is the only argument, as for text and html; attr takes the attribute
        // name "placeholder" before it.
        bool valueFirst;
    };
    const Case cases[] = {
        {"LT", [](TQxTheme &t, const QString &v) { t.SetLogo("LT", v); }, "#logo-lt", "text", true},
        {"RT", [](TQxTheme &t, const QString &v) { t.SetLogo("RT", v); }, "#logo-rt", "text", true},
        {"Slogan", [](TQxTheme &t, const QString &v) { t.SetLogo("Slogan", v); }, "#logo-sl",
         "text", true},
        {"placeholder", [](TQxTheme &t, const QString &v) { t.SetSearchBoxPlaceholder("x", v); },
         "#searchbox > input", "attr", false},
        {"small footer", [](TQxTheme &t, const QString &v) { t.UpdateSmallFooter(v); },
         "#footersmall", "html", true},
        {"fat footer", [](TQxTheme &t, const QString &v) { t.UpdateFatFooter(v); }, "#footerfat",
         "html", true},
    };
    for (const Case &c : cases) {
        for (const HostileValue &h : HostileValues()) {
            SCOPED_TRACE(std::string(c.name) + ": " + h.what);
            preview.scripts.clear();
            // The call is first made without a view, where it must send nothing, and then with
            // one.
            theme->BindView(nullptr);
            c.call(*theme, h.value);
            EXPECT_TRUE(preview.scripts.isEmpty());
            theme->BindView(&preview);
            c.call(*theme, h.value);
            ASSERT_EQ(preview.scripts.size(), 1);
            const ScriptRun run = RunPreviewScript(preview.scripts[0]);
            ASSERT_TRUE(run.ran) << run.error.toStdString();
            ASSERT_EQ(run.chains.size(), 1);
            EXPECT_EQ(run.chains[0].selector, c.selector);
            ASSERT_EQ(run.chains[0].calls.size(), 1);
            EXPECT_EQ(run.chains[0].calls[0].method, c.method);
            EXPECT_EQ(run.chains[0].calls[0].args, c.valueFirst
                                                       ? QStringList({h.value})
                                                       : QStringList({"placeholder", h.value}));
        }
    }
    preview.scripts.clear();
    // An unknown part name is ignored. The theme is still unmarked after all the calls above, so
    // they only change the preview and leave storing to others.
    theme->SetLogo("Other", "x");
    EXPECT_TRUE(preview.scripts.isEmpty());
    EXPECT_FALSE(theme->FModified);
}

// Setting a logo picture copies it into the work and output folders under a cleaned name, "My
// Logo.png" becoming my-logo.png, and writes it into the style of #logo.
TEST_F(ShareboxTest, PicLogo_StoredAsBackgroundAndDeleted)
{
    const QString picture = dir() + "/in/My Logo.png";
    WriteBytes(picture, PngBytes(50, 20, Qt::blue));
    OpenTheme({{"css.ini", "[#logo]\r\nbackground-color=#fff\r\nbackground-image=none\r\n"}});
    // Without a bound preview the call leaves the old style alone.
    theme->SetPicLogo(picture);
    EXPECT_EQ(theme->GetStyle("#logo", "background-color", "<none>"), "#fff");

    theme->BindView(&preview);
    theme->SetPicLogo(picture);
    // The separate colour and image entries are removed, so that they can't compete with the
    // background shorthand that now holds the picture.
    EXPECT_EQ(theme->GetStyle("#logo", "background-color", "<none>"), "<none>");
    EXPECT_EQ(theme->GetStyle("#logo", "background-image", "<none>"), "<none>");
    EXPECT_EQ(theme->GetStyle("#logo", "background", ""),
              "transparent url(my-logo.png) no-repeat left top");
    // The text is moved clear of the picture: its width of 50 pixels plus 16 gives 66.
    EXPECT_EQ(theme->GetStyle("#logo", "padding-left", ""), "66px");
    EXPECT_TRUE(QFileInfo::exists(workFolder() + "my-logo.png"));
    EXPECT_TRUE(QFileInfo::exists(outputFolder() + "my-logo.png"));

    // A second picture replaces the first under the same name.
    theme->SetPicLogo(picture);
    EXPECT_EQ(theme->GetStyle("#logo", "background", ""),
              "transparent url(my-logo.png) no-repeat left top");

    // Deleting takes away both copies of the file and both style entries that SetPicLogo wrote.
    theme->DelPicLogo(false);
    EXPECT_FALSE(QFileInfo::exists(workFolder() + "my-logo.png"));
    EXPECT_FALSE(QFileInfo::exists(outputFolder() + "my-logo.png"));
    EXPECT_EQ(theme->GetStyle("#logo", "background", "<none>"), "<none>");
    EXPECT_EQ(theme->GetStyle("#logo", "padding-left", "<none>"), "<none>");
}

TEST_F(ShareboxTest, Shopcart_CopiesTheIconPairIntoTheTheme)
{
    OpenTheme({});
    const QString icons = theme->FThemesWgDir + "shopcart-icons/";
    WriteBytes(icons + "bag.png", "png bytes");
    WriteBytes(icons + "bag.svg", "svg bytes");
    // Without a view the choice only marks the theme; no icon is copied yet.
    theme->SetShopcart("COIcon", "bag.png");
    EXPECT_TRUE(theme->FModified);
    EXPECT_FALSE(QFileInfo::exists(workFolder() + "cart-icon.png"));

    theme->BindView(&preview);
    // An unknown option name sends no script even with a view bound.
    theme->SetShopcart("Other", "bag.png");
    EXPECT_TRUE(preview.scripts.isEmpty());
    theme->SetShopcart("COIcon", "bag.png");
    // Only the PNG was named, but the SVG of the same base name is copied with it. Both get the
    // fixed name cart-icon, so the stored file names don't depend on the chosen icon.
    for (const QString &folder : {workFolder(), outputFolder()}) {
        EXPECT_EQ(ReadBytes(folder + "cart-icon.png"), "png bytes");
        EXPECT_EQ(ReadBytes(folder + "cart-icon.svg"), "svg bytes");
    }
    ASSERT_EQ(preview.scripts.size(), 1);
    // The script points the button at the SVG copy. The five random characters make the address
    // new each time, since the file name stays the same when another icon is picked. The inner
    // quotes around the address are escaped because they stand inside a script string.
    EXPECT_TRUE(QRegularExpression("^\\$\\(\"#button-cart\"\\)\\.css\\(\"background-image\","
                                   "\"url\\(\\\\\"_frame/cart-icon\\.svg\\?[A-Za-z0-9]{5}\\\\\"\\)"
                                   "\"\\);$")
                    .match(preview.scripts[0])
                    .hasMatch())
        << preview.scripts[0].toStdString();
    const ScriptRun run = RunPreviewScript(preview.scripts[0]);
    ASSERT_TRUE(run.ran) << run.error.toStdString();
}

// With true the lookup gives the toolbar that holds the element, with false the list inside that
// toolbar, such as toolbar2 and toolbar2_r for the search box. An element outside the toolbars and
// an empty name both give an empty string.
TEST_F(ShareboxTest, ParentToolbar_OfTheDefaultLayout)
{
    OpenTheme({{"html.ini", kDefaultLayoutIni}});
    const struct
    {
        const char *element;
        const char *main, *list;
    } cases[] = {{"searchbox", "toolbar2", "toolbar2_r"},
                 {"logo", "toolbar1", "toolbar1_l"},
                 {"langselect", "toolbar2", "toolbar2_l"},
                 {"slider", "", ""},
                 {"", "", ""}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.element);
        EXPECT_EQ(theme->GetParentToolbarName(c.element, true), c.main);
        EXPECT_EQ(theme->GetParentToolbarName(c.element, false), c.list);
    }
}

} // namespace uqxThemeSharebox_test
