/*
 * Checks the gallery's rules by calling them directly with values and comparing the whole result,
 * with no window or browser involved. The rules cover the addresses the gallery opens, the
 * template markers it reads, its dialogs, its navigation, its font requests and its device widths.
 * An allowed base address leads to an origin, and the navigation and font rules take that origin
 * as their measure of what belongs to the gallery. Template texts are read into an info first, and
 * the demo address is built from that info. The last two tests look the base up through the
 * program's link data, and the final one also fetches files from local servers.
 */
#include "model/uqxTemplateGallery.h"

#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsHttp.h"
#include "model/uqxDirectories.h"

#include "support/FileBytes.h"
#include "support/GalleryServer.h"
#include "support/HttpServer.h"
#include "support/SiteFixture.h"
#include "support/ZanvoTest.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace uqxTemplateGallery_test {

namespace {
// The closing slash matters: further down the same address without it is refused as a base, and
// file names are appended to it directly. kOrigin is what GalleryOrigin must return for this base:
// scheme, host and a slash, with the folders cut off.
const QString kBase = QStringLiteral("https://www.quorel.com/zanvo/templates/");
const QString kOrigin = QStringLiteral("https://www.quorel.com/");

// Dark and Category are left as the type sets them, and the first test relies on that: it expects
// "mode=light" and an empty "cat=". Random is a fixed text so that the address can be compared as
// a whole.
TQxTemplateGalleryQuery ExampleQuery(const QString &sortKey)
{
    TQxTemplateGalleryQuery query;
    query.Base = kBase;
    query.Language = QStringLiteral("en");
    query.BackgroundColor = QStringLiteral("ffffff");
    query.Random = QStringLiteral("a1B2c3D4");
    query.Version = QStringLiteral("13.0.0.1");
    query.SortKey = sortKey;
    return query;
}
} // namespace

// A leading minus in the sort key means descending order. "-date" loses the minus and gives
// "sort_by=date" plus "sort_desc=1", while an empty key adds neither parameter. In each case
// "alertonclick" closes the address.
TEST(TemplateGalleryAddress, ExampleAndSortKeys)
{
    struct Case
    {
        QString sortKey;
        QString tail;
    };
    const QString head = kBase + QStringLiteral("index-v13.html?lang=en&mode=light&bgcolor=ffffff"
                                                "&cat=&dummy=a1B2c3D4&ver=13.0.0.1");
    for (const Case &c : {Case{"-date", "&sort_by=date&sort_desc=1&alertonclick"},
                          Case{"", "&alertonclick"},
                          Case{"-id", "&sort_by=id&sort_desc=1&alertonclick"}}) {
        EXPECT_EQ(TemplateGalleryAddress(ExampleQuery(c.sortKey)), head + c.tail) << c.sortKey.toStdString();
    }

    // The category has to be percent-encoded. With a bare "&" the value would end after "Arts "
    // and " Crafts" would start a parameter of its own, so the expected text holds "%20%26%20".
    TQxTemplateGalleryQuery dark = ExampleQuery(QString());
    dark.Dark = true;
    dark.Category = QStringLiteral("Arts & Crafts");
    EXPECT_EQ(TemplateGalleryAddress(dark),
              kBase + QStringLiteral("index-v13.html?lang=en&mode=dark&bgcolor=ffffff"
                                     "&cat=Arts%20%26%20Crafts&dummy=a1B2c3D4&ver=13.0.0.1"
                                     "&alertonclick"));
}

// This address has its own parameter order, with the category and version ahead of the random
// text, and carries neither mode nor background colour. The comparison is on the whole string, so
// a changed order fails as well.
TEST(TemplateGalleryAddress, ThemeGalleryAnchorsTheThemeJustSeen)
{
    TQxThemeGalleryQuery query;
    query.Base = kBase;
    query.Category = QStringLiteral("All");
    query.Language = QStringLiteral("fr");
    query.Version = QStringLiteral("13.0.0.1");
    query.Random = QStringLiteral("a1B2c3D4");
    query.SortKey = QStringLiteral("-date");
    EXPECT_EQ(ThemeGalleryAddress(query),
              kBase + QStringLiteral("index-v13.html?lang=fr&cat=All&ver=13.0.0.1&dummy=a1B2c3D4"
                                     "&sort_by=date&sort_desc=1&alertonclick"));

    // Only the name inside "tpl(...)" becomes the anchor; the languages and the minimum version
    // are dropped. The anchor stands before the "?", so by URL syntax everything after "#" is
    // fragment, the parameters included. Moving it behind the query would change what the page and
    // the server each receive.
    query.CurrentTemplate = QStringLiteral("tpl(shop)langs(fr,de)minver(13.0)");
    query.SortKey.clear();
    EXPECT_EQ(ThemeGalleryAddress(query),
              kBase + QStringLiteral("index-v13.html#shop?lang=fr&cat=All&ver=13.0.0.1"
                                     "&dummy=a1B2c3D4&alertonclick"));

    // A current template the checks refuse brings no anchor.
    query.CurrentTemplate = QStringLiteral("tpl(../x)");
    EXPECT_EQ(ThemeGalleryAddress(query).indexOf(u'#'), -1);
}

// The keys form a ring: "-date", then empty, then "-id", then "-date" again. A key outside the
// ring, such as "name", goes to "-date", so an unknown stored value gets back into the ring with
// one step.
TEST(TemplateGalleryAddress, SortCycleAndWaitPage)
{
    EXPECT_EQ(NextGallerySortKey(QStringLiteral("-date")), QString());
    EXPECT_EQ(NextGallerySortKey(QString()), QStringLiteral("-id"));
    EXPECT_EQ(NextGallerySortKey(QStringLiteral("-id")), QStringLiteral("-date"));
    EXPECT_EQ(NextGallerySortKey(QStringLiteral("name")), QStringLiteral("-date"));

    // The folder becomes a file address: the language is lower-cased ("FR" gives "lang=fr") and,
    // in the next case, a space in the path becomes "%20". Both folders are passed with their
    // closing slash.
    EXPECT_EQ(GalleryWaitPageAddress(QStringLiteral("/opt/zanvo/templates/"), QStringLiteral("FR")),
              QStringLiteral("file:///opt/zanvo/templates/scripts/img/wait.html?lang=fr"));
    EXPECT_EQ(GalleryWaitPageAddress(QStringLiteral("/my data/templates/"), QStringLiteral("de")),
              QStringLiteral("file:///my%20data/templates/scripts/img/wait.html?lang=de"));
}

// One table serves both functions, because they must agree: a base is allowed exactly when its
// origin is not empty. Callers can therefore take an empty origin as a refusal.
TEST(TemplateGalleryAddress, AllowedBasesAndTheirOrigin)
{
    struct Case
    {
        QString base;
        QString origin; // empty: the base is refused
    };
    for (const Case &c : {
             Case{kBase, kOrigin},
             Case{"https://www.quorel.com:8443/t/", "https://www.quorel.com:8443/"},
             Case{"https://www.quorel.com:443/t/", "https://www.quorel.com/"},
             Case{"http://127.0.0.1:5678/gallery/", "http://127.0.0.1:5678/"},
             Case{"http://localhost/gallery/", "http://localhost/"},
             Case{"http://[::1]:81/g/", "http://[::1]:81/"},
             Case{"http://www.quorel.com/zanvo/templates/", ""},
             Case{"http://127.0.0.2/gallery/", ""},
             Case{"https://www.quorel.com/zanvo/templates", ""},
             Case{"ftp://www.quorel.com/t/", ""},
             Case{"file:///tmp/gallery/", ""},
             Case{"https://user@www.quorel.com/t/", ""},
             Case{"https:///t/", ""},
             Case{"", ""},
         }) {
        EXPECT_EQ(IsAllowedGalleryBase(c.base), !c.origin.isEmpty()) << c.base.toStdString();
        EXPECT_EQ(GalleryOrigin(c.base), c.origin) << c.base.toStdString();
    }
}

TEST(TemplateGalleryInfo, ReadsTheMarkers)
{
    // Languages come back in lower case and in their given order, so "fr,DE" is read as fr and de.
    // Text keeps the input unchanged, capitals included.
    const auto info = ReadTemplateInfo(QStringLiteral("tpl(shop)langs(fr,DE)bkvideo(1)minver(13.0)"));
    // Reading through an empty optional is undefined behaviour, so the test has to stop here if
    // the text was refused.
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->Name, QStringLiteral("shop"));
    EXPECT_EQ(info->Languages, (QStringList{"fr", "de"}));
    EXPECT_TRUE(info->BackgroundVideo);
    EXPECT_EQ(info->MinVersion, QStringLiteral("13.0"));
    EXPECT_EQ(info->Text, QStringLiteral("tpl(shop)langs(fr,DE)bkvideo(1)minver(13.0)"));

    // Only the "tpl(...)" marker is needed. Absent markers leave an empty list, false and an empty
    // version, and are no reason to refuse.
    const auto plain = ReadTemplateInfo(QStringLiteral("tpl(My_Shop-2)"));
    ASSERT_TRUE(plain.has_value());
    EXPECT_TRUE(plain->Languages.isEmpty());
    EXPECT_FALSE(plain->BackgroundVideo);
    EXPECT_TRUE(plain->MinVersion.isEmpty());
    // 64 letters is the longest name accepted. The next test holds the other side of the limit,
    // where 65 letters are refused.
    EXPECT_TRUE(ReadTemplateInfo(QStringLiteral("tpl(") + QString(64, u'a') + u')').has_value());

    // The marker is passed with its opening bracket, and the result is the text up to the closing
    // one. An absent marker gives an empty string.
    EXPECT_EQ(TemplateInfoValue(QStringLiteral("tpl(a)langs(fr)"), QStringLiteral("langs(")),
              QStringLiteral("fr"));
    EXPECT_EQ(TemplateInfoValue(QStringLiteral("tpl(a)"), QStringLiteral("langs(")), QString());
}

// One bad part refuses the whole text; nothing is repaired or skipped. The name ends up in an
// address path, so slashes, dots, percent signs, quotes, blanks and non-ASCII letters are all
// refused in it. A language list fails for a single wrong or empty entry, as in "fr,,de", and a
// version must be digits parted by single dots. Text ahead of "tpl(", even one blank, refuses it
// too.
TEST(TemplateGalleryInfo, HostileInfosAreRefused)
{
    for (const QString &text : QStringList{
             "tpl(a/b)",
             "tpl(..)",
             "tpl(%2e%2e)",
             "tpl(my shop)",
             "tpl(sh\"op)",
             "tpl(sh'op)",
             "tpl(" + QString(65, u'a') + ")",
             "tpl()",
             "tpl(shop",
             "tpl(sh\u00e9p)",
             "tpl(shop)langs(fr,../x)",
             "tpl(shop)langs(fra)",
             "tpl(shop)langs(fr,,de)",
             "tpl(shop)minver(13.0;rm)",
             "tpl(shop)minver(1e3)",
             "tpl(shop)minver(13..0)",
             " tpl(shop)",
             "bkvideo:tpl(shop)",
             "",
         }) {
        EXPECT_FALSE(ReadTemplateInfo(text).has_value()) << text.toStdString();
    }
}

// The demo request is looked for first, then the flag, then the template choice. Steps 8 and 9
// show the first part: "bkvideo:b" arrives while the flag is set, yet it opens a demo page and
// leaves the flag set. Step 7 shows the second: a valid "tpl(shop)" is swallowed. Step 2 shows
// that only an alert can choose a template.
TEST(TemplateGalleryDialogs, RulesInOrderWithTheSwallowFlag)
{
    struct Step
    {
        bool isAlert;
        QString text;
        TQxGalleryDialog expected;
        bool swallowAfter;
    };
    using D = TQxGalleryDialog;
    // One page's dialogs in turn: the flag a demo request arms swallows the next dialog, a
    // confirm or a choice just the same, and only that one.
    const QList<Step> steps{
        {true, "hello", D::Default, false},
        {true, "tpl(shop)", D::TemplateChosen, false},
        {false, "tpl(shop)", D::Default, false},
        {true, "x bkvideo:tpl(shop)", D::OpenDemoPage, true},
        {false, "Leave?", D::Swallowed, false},
        {true, "tpl(shop)", D::TemplateChosen, false},
        {true, "bkvideo:a", D::OpenDemoPage, true},
        {true, "tpl(shop)", D::Swallowed, false},
        {true, "bkvideo:a", D::OpenDemoPage, true},
        {true, "bkvideo:b", D::OpenDemoPage, true},
        {true, " tpl(shop)", D::Swallowed, false},
        {true, " tpl(shop)", D::Default, false},
    };
    // The flag is declared outside the loop because each call reads it and changes it for the
    // next. The steps are one sequence: moving or removing one changes the results after it. Steps
    // 10 and 11 have the same text and differ only through the flag.
    bool swallow = false;
    for (int i = 0; i < steps.size(); ++i) {
        const Step &s = steps.at(i);
        EXPECT_EQ(DecideGalleryDialog(s.isAlert, s.text, swallow), s.expected) << "step " << i;
        EXPECT_EQ(swallow, s.swallowAfter) << "step " << i;
    }
}

// Both policies run over the same addresses, since they differ on purpose. The gallery view stays
// on an index-v13.html of its own origin in any folder and hands other pages of that origin to the
// preview. The preview takes the whole origin and adds the local wait page and https embed pages
// of the video service.
TEST(TemplateGalleryNavigation, GalleryAndPreviewPolicies)
{
    using N = TQxGalleryNavigation;
    struct Case
    {
        QString url;
        N gallery;
        bool preview;
    };
    for (const Case &c : {
             Case{"", N::Stay, true},
             Case{kBase + "index-v13.html?lang=en&alertonclick", N::Stay, true},
             Case{kBase + "index-v13.html#shop", N::Stay, true},
             Case{"https://www.quorel.com/other/index-v13.html", N::Stay, true},
             Case{kBase + "shop/html/index.html", N::ToPreview, true},
             Case{kBase + "shop/html/index.html?from=index-v13.html", N::ToPreview, true},
             Case{"https://www.quorel.com/", N::ToPreview, true},
             Case{"https://www.quorel.com:443/x.html", N::ToPreview, true},
             Case{"http://www.quorel.com/x.html", N::Refuse, false},
             Case{"https://www.quorel.com:8443/x.html", N::Refuse, false},
             Case{"https://www.quorel.com.evil.example/index-v13.html", N::Refuse, false},
             Case{"https://www.quorel.com@evil.example/index-v13.html", N::Refuse, false},
             Case{"https://user@www.quorel.com/x.html", N::Refuse, false},
             Case{"https://evil.example/www.quorel.com/index-v13.html", N::Refuse, false},
             Case{"about:blank", N::Refuse, false},
             Case{"javascript:alert(1)", N::Refuse, false},
             Case{"file:///tmp/templates/scripts/img/wait.html?lang=en", N::Refuse, true},
             Case{"https://www.youtube.com/embed/abc?autoplay=1", N::Refuse, true},
             Case{"https://www.youtube-nocookie.com/embed/abc", N::Refuse, true},
             Case{"https://www.youtube.com/watch?v=abc", N::Refuse, false},
             Case{"http://www.youtube.com/embed/abc", N::Refuse, false},
             Case{"https://evil.example/www.youtube.com/embed/abc", N::Refuse, false},
             Case{"https://www.youtube.com.evil.example/embed/abc", N::Refuse, false},
         }) {
        const QUrl url(c.url);
        EXPECT_EQ(DecideGalleryNavigation(url, kOrigin), c.gallery) << c.url.toStdString();
        EXPECT_EQ(PreviewNavigationAllowed(url, kOrigin), c.preview) << c.url.toStdString();
    }
    // Without an origin (a base that was refused) nothing of the web loads.
    EXPECT_EQ(DecideGalleryNavigation(QUrl(kBase + "index-v13.html"), QString()), N::Refuse);
    EXPECT_FALSE(PreviewNavigationAllowed(QUrl(kBase + "a.html"), QString()));
}

TEST(TemplateGalleryNavigation, PreviewWindows)
{
    // Help opens only if the address is exactly "about:help" and the second argument is true. The
    // loop keeps that argument true, so there the address alone causes the refusal; "about:help2"
    // shows that a common beginning is not enough.
    EXPECT_EQ(DecidePreviewWindow(QUrl(QStringLiteral("about:help")), true),
              TQxPreviewWindow::OpenHelp);
    EXPECT_EQ(DecidePreviewWindow(QUrl(QStringLiteral("about:help")), false),
              TQxPreviewWindow::Refuse);
    for (const char *target : {"about:blank", "about:help2", "https://www.quorel.com/", ""}) {
        EXPECT_EQ(DecidePreviewWindow(QUrl(QString::fromLatin1(target)), true),
                  TQxPreviewWindow::Refuse)
            << target;
    }
}

// A language page is used only if the template lists the language, compared without regard to
// case: "DE" finds de and gives index-de.html. Unlisted languages get index.html, and so does
// English even when the list names it.
TEST(TemplateGalleryDemoPage, LanguageOfTheDemo)
{
    struct Case
    {
        QString info;
        QString uiLanguage;
        QString address;
    };
    for (const Case &c : {
             Case{"tpl(shop)langs(fr,de)", "de", kBase + "shop/html/index-de.html"},
             Case{"tpl(shop)langs(fr,de)", "DE", kBase + "shop/html/index-de.html"},
             Case{"tpl(shop)langs(fr,de)", "it", kBase + "shop/html/index.html"},
             Case{"tpl(shop)langs(fr,de)", "en", kBase + "shop/html/index.html"},
             Case{"tpl(shop)", "fr", kBase + "shop/html/index.html"},
             Case{"tpl(shop)langs(en)", "en", kBase + "shop/html/index.html"},
             Case{"tpl(bk)bkvideo(1)langs(fr)", "fr", kBase + "bk/html/index-fr.html"},
         }) {
        const auto info = ReadTemplateInfo(c.info);
        // The info is dereferenced below, so a refused text must end the test here.
        ASSERT_TRUE(info.has_value()) << c.info.toStdString();
        EXPECT_EQ(TemplateDemoPageAddress(kBase, *info, c.uiLanguage), c.address)
            << c.info.toStdString() << " " << c.uiLanguage.toStdString();
    }

    // A hand-made info or a base that is not allowed leads nowhere.
    TQxTemplateInfo forged;
    // The fields are set directly, so ReadTemplateInfo has not checked them, and the address
    // function has to check the name again by itself.
    forged.Name = QStringLiteral("../../evil");
    EXPECT_EQ(TemplateDemoPageAddress(kBase, forged, QStringLiteral("en")), QString());
    forged.Name = QStringLiteral("shop");
    // The bad language is in the list and is also the one asked for, so a mere list lookup would
    // accept it. It still must not reach the path; the address falls back to index.html.
    forged.Languages = QStringList{QStringLiteral("/../x")};
    EXPECT_EQ(TemplateDemoPageAddress(kBase, forged, QStringLiteral("/../x")),
              kBase + QStringLiteral("shop/html/index.html"));
    EXPECT_EQ(TemplateDemoPageAddress(QStringLiteral("http://www.quorel.com/t/"), forged,
                                      QStringLiteral("en")),
              QString());
}

// Only the path "/css" on the fonts host is redirected. Scheme and host are replaced by the
// gallery's origin and the query is carried over. "/css2", the font files themselves and a foreign
// host that merely mentions the service stay as they were, as does a request when there is no
// origin.
TEST(TemplateGalleryFonts, StyleSheetsGoToTheProxy)
{
    const QString local = QStringLiteral("http://127.0.0.1:5678/");
    struct Case
    {
        QString request;
        QString origin;
        QString expected;
    };
    for (const Case &c : {
             Case{"https://fonts.googleapis.com/css?family=Open+Sans:400,700", kOrigin,
                  "https://www.quorel.com/download/ggfontv9.php?family=Open+Sans:400,700"},
             Case{"http://fonts.googleapis.com/css?family=X", local,
                  "http://127.0.0.1:5678/download/ggfontv9.php?family=X"},
             Case{"https://fonts.googleapis.com/css?family=A|B&display=swap", local,
                  "http://127.0.0.1:5678/download/ggfontv9.php?family=A%7CB&display=swap"},
             // Not the style-sheet path of the service: left as asked.
             Case{"https://fonts.googleapis.com/css2?family=X", kOrigin,
                  "https://fonts.googleapis.com/css2?family=X"},
             Case{"https://fonts.gstatic.com/s/x.woff2", kOrigin,
                  "https://fonts.gstatic.com/s/x.woff2"},
             Case{"https://evil.example/?u=fonts.googleapis.com/css?family=X", kOrigin,
                  "https://evil.example/?u=fonts.googleapis.com/css?family=X"},
             Case{"https://fonts.googleapis.com/css?family=X", "",
                  "https://fonts.googleapis.com/css?family=X"},
         }) {
        // Comparing the fully encoded form makes the expected text exact: a "|" in the family list
        // has to appear as "%7C".
        EXPECT_EQ(RewriteWebFontRequest(QUrl(c.request), c.origin).toString(QUrl::FullyEncoded),
                  c.expected)
            << c.request.toStdString();
    }
}

// A device view is given only when the panel is wider than the device, not when it is equal: tag 2
// needs 768, so a panel of 768 gives -1 and one of 769 gives 2. Tags outside 1 to 3 give -1 at any
// width tried.
TEST(TemplateGalleryDevices, WidthsAndCentring)
{
    EXPECT_EQ(DeviceViewWidth(0), 0);
    EXPECT_EQ(DeviceViewWidth(1), 414);
    EXPECT_EQ(DeviceViewWidth(2), 768);
    EXPECT_EQ(DeviceViewWidth(3), 1024);
    struct Case
    {
        int tag;
        int panelWidth;
        int view;
    };
    for (const Case &c : {Case{1, 1200, 1}, Case{2, 1200, 2}, Case{3, 1200, 3},
                          Case{0, 1200, -1}, Case{-1, 1200, -1}, Case{7, 1200, -1},
                          Case{2, 700, -1}, Case{2, 768, -1}, Case{2, 769, 2}, Case{1, 414, -1}}) {
        EXPECT_EQ(DeviceViewFor(c.tag, c.panelWidth), c.view)
            << "tag " << c.tag << " panel " << c.panelWidth;
    }
    // The left edge is half the space left over, rounded down: (1000 - 431) / 2 is 284.5 and gives
    // 284, and (1001 - 430) / 2 is 285.5 and gives 285.
    EXPECT_EQ(DeviceViewLeft(1000, 431), 284);
    EXPECT_EQ(DeviceViewLeft(1001, 430), 285);
}

// The program's own link to the gallery is a folder of the maker's site, taken as it stands in
// any interface language.
namespace {
// The German locale is held for the whole test, so a link that changed with the interface language
// would show up as a different address.
class GalleryLinkTest : public TempHomeTest
{
protected:
    FakeMainServices main;
    ScopedUserLocale german{QStringLiteral("de_DE")};
};
} // namespace

TEST_F(GalleryLinkTest, ProgramDataNamesAGalleryFolder)
{
    // The looked-up link must also pass the base check. A link without its closing slash, for
    // instance, would be refused and leave the gallery without an origin.
    const QString base = GetWebLinkURL(48);
    EXPECT_EQ(base, QStringLiteral("https://www.quorel.com/zanvo/templates/"));
    EXPECT_TRUE(IsAllowedGalleryBase(base));
}

// The tests' gallery stands in for the maker's site through the same lookup.
TEST_F(GalleryLinkTest, TheTestGalleryIsTheLinkedOne)
{
    // The data folder has to be set before the settings are written, because the same folder is
    // given to writeMakerSettings and the lookup is expected to find them there.
    main.dataDir = dir() + u'/';
    TestGalleryServer gallery(true);
    ASSERT_TRUE(gallery.isListening());
    gallery.writeMakerSettings(main.dataDir);
    EXPECT_EQ(GetWebLinkURL(48), gallery.base());
    EXPECT_EQ(GalleryOrigin(gallery.base()), gallery.url(QStringLiteral("/")));
    // The second write replaces the first link, and the lookup must return the new one at once. An
    // answer remembered from the earlier call would fail here.
    gallery.writeMakerSettings(main.dataDir, gallery.tlsBase());
    EXPECT_EQ(GetWebLinkURL(48), gallery.tlsBase());

    // Both servers answer the lists and the files a test registers.
    gallery.serve(QStringLiteral("/gallery/shop/shop.thm"), "theme");
    // The certificate file is set for the program's HTTP code as a whole, not for one request, so
    // it is cleared again after the TLS request. EXPECT does not leave the test, so the clearing
    // is reached even if the download gives the wrong text.
    SetHTTPCAFile(TestHttpServer::caFile());
    EXPECT_EQ(HTTPGet(gallery.tlsBase() + QStringLiteral("shop/shop.thm"), 10000),
              QStringLiteral("theme"));
    SetHTTPCAFile(QString());
    EXPECT_EQ(HTTPGet(gallery.base() + QStringLiteral("db_cats.txt"), 10000),
              QStringLiteral("Business\nSport\n"));
    // The list holds just the plain request, although the theme was fetched before it over TLS.
    // Tests that count requests must therefore use the plain base.
    EXPECT_EQ(gallery.requestedPaths(), QList<QByteArray>{"/gallery/db_cats.txt"});
}

} // namespace uqxTemplateGallery_test
