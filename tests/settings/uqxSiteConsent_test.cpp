/*
 * Pins how a site's cookie-consent settings are read and written: which text a getter gives for
 * the language in force, what stands in when nothing usable is stored, and what a setter puts into
 * the XML. The fixture opens an English and German site over an empty locale folder, so tests see
 * just the texts they write. SetFMLVars chooses the language before the getters run, and a
 * rewritten text file shows in the next read. Results are checked through getters, raw XML and the
 * modified flag. The last test works without the fixture, on the program's own files.
 */
#include "model/uqxSite.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKXML.h"
#include "generator/uqxGenerator.h"
#include "model/uqxTopic.h"
#include "support/FileBytes.h"
#include "support/SiteFixture.h"
#include "support/ZanvoTest.h"

#include <QDir>
#include <QFile>

#include <functional>
#include <string_view>

namespace uqxSiteConsent_test {

namespace {

// A site in English with German as its second language, and a data folder of the test's own
// whose "locale/" holds the default-text files each test writes.
class ConsentTest : public SiteTest
{
protected:
    void SetUp() override
    {
        SiteTest::SetUp();
        main.dataDir = filePath(QStringLiteral("data/"));
        // localeDir() is built from main.dataDir, so the folder can be made only after that is
        // set. mkpath also creates the missing data folder above it.
        QDir().mkpath(localeDir());
        site = openSite(QStringLiteral("<general><lcid>1033</lcid></general><multilingual>"
                                       "<enabled>1</enabled><languages><de><disabled>0</disabled>"
                                       "</de></languages></multilingual>"));
        // The consent getters take no language argument and read for the language set here. With
        // English in force they use gdpr-en files and keys without a suffix; a test moves to
        // German by calling this again.
        site->SetFMLVars(QStringLiteral("en"), true);
    }

    QString localeDir() const { return main.dataDir + QStringLiteral("locale/"); }
    void writeTexts(const QString &name, const QByteArray &ini)
    {
        WriteBytes(localeDir() + name, ini);
    }
    // A factory-like file whose every text names the file.
    void writeTitled(const QString &name, const QByteArray &title)
    {
        // For the title "de factory" the accept label becomes "de factory accept" and the
        // analytics text "de factory measures", so an expected value shows which file it came
        // from. Other keys are left out, and the tests rely on that to reach the built-in
        // fallbacks.
        writeTexts(name, "[General]\r\nACCEPTBTN=" + title + " accept\r\n[CookieBox]\r\nTITLE=" +
                             title + "\r\nGA-TEXT=" + title + " measures\r\n");
    }
    // Reads the raw XML past the getters' defaults. The marker text comes back only for a key that
    // is not there, which keeps "nothing stored" apart from "stored as empty".
    QString stored(const char *path) const
    {
        return site->FXMLData->ReadString(QLatin1String(path), QStringLiteral("<none>"));
    }

    // Tests that need another document reset this one before they open their own.
    std::unique_ptr<TQxSite> site;
};

} // namespace

// Two lookups are compared for each language: OpenGDPRTextFile prefers the customised twin, while
// GetGDPRDefautText passes the twin by and reads the factory file. For "fr" the first gives "fr
// custom" and the second "fr factory"; where a language has no twin, both agree.
TEST_F(ConsentTest, DefaultTextFile_CustomisedTwinThenLanguageThenEnglish)
{
    writeTitled(QStringLiteral("gdpr-fr.custom.txt"), "fr custom");
    writeTitled(QStringLiteral("gdpr-fr.txt"), "fr factory");
    writeTitled(QStringLiteral("gdpr-de.txt"), "de factory");
    writeTitled(QStringLiteral("gdpr-en.txt"), "en factory");
    struct Case
    {
        const char *lang;
        const char *opened;  // what the getters read
        const char *factory; // what the "Default value" button restores
    };
    // "cy" has no file of its own and ends at the English one. The "fr.custom" row is the telling
    // one: gdpr-fr.custom.txt does exist, so the English result shows that the code was turned
    // down, not that a file was missing.
    const Case cases[] = {
        {"fr", "fr custom", "fr factory"},
        {"de", "de factory", "de factory"},
        {"cy", "en factory", "en factory"},
        // The language being generated.
        {"", "en factory", "en factory"},
        // A code that is no language never reaches a file name.
        {"../fr", "en factory", "en factory"},
        {"fr.custom", "en factory", "en factory"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lang);
        const QString lang = QLatin1String(c.lang);
        EXPECT_EQ(site->OpenGDPRTextFile(lang)->ReadString(QStringLiteral("CookieBox"),
                                                           QStringLiteral("TITLE"), QString()),
                  QLatin1String(c.opened));
        EXPECT_EQ(site->GetGDPRDefautText(QStringLiteral("TITLE"), lang), QLatin1String(c.factory));
    }

    // The getters read the file of the language being edited.
    site->SetFMLVars(QStringLiteral("de"), false);
    // The empty language now means German, where the same call in the table above meant English.
    EXPECT_EQ(site->GetGDPRDefautText(QStringLiteral("TITLE"), QString()),
              QStringLiteral("de factory"));
    EXPECT_EQ(site->CookieBoxTitle(), QStringLiteral("de factory"));

    QFile::remove(localeDir() + QStringLiteral("gdpr-en.txt"));
    // English is the last step of the search. Once its file is gone too, the result is an empty
    // string and no error.
    EXPECT_EQ(site->GetGDPRDefautText(QStringLiteral("TITLE"), QStringLiteral("cy")), QString());
}

// Separates the texts with a built-in value from those that depend on a file. The accept label
// falls back on "OK" and a service title on the service's name; the customise label, the box texts
// and the service descriptions have nothing behind them and read as empty.
TEST_F(ConsentTest, WithoutAnyFile_OnlyTheAcceptLabelAndServiceTitlesHaveTexts)
{
    EXPECT_EQ(site->AcceptCookieBtnLbl(), QStringLiteral("OK"));
    EXPECT_EQ(site->CustomCookieBtnLbl(), QString());
    EXPECT_EQ(site->CookieBoxTitle(), QString());
    EXPECT_EQ(site->CookieBoxAcceptBtn(), QString());
    EXPECT_EQ(site->CookiePInterestTitle(), QStringLiteral("PInterest"));
    EXPECT_EQ(site->CookieVimeoText(), QString());

    // A customised twin that lacks a key does not fall back to the factory file.
    writeTitled(QStringLiteral("gdpr-en.txt"), "en factory");
    // The choice is made once for the whole file, not key by key. The factory file would give "en
    // factory accept", but the twin is the file in use and has no accept label, so the built-in
    // "OK" comes back, and the analytics text is empty.
    writeTexts(QStringLiteral("gdpr-en.custom.txt"), "[CookieBox]\r\nTITLE=Ours\r\n");
    EXPECT_EQ(site->CookieBoxTitle(), QStringLiteral("Ours"));
    EXPECT_EQ(site->AcceptCookieBtnLbl(), QStringLiteral("OK"));
    EXPECT_EQ(site->CookieCoogleAnalyticsText(), QString());
}

// Stores values while English is in force, then reads them in German. A German getter first looks
// for a German value in the XML, then in gdpr-de.txt, then takes the built-in default; the English
// value is not a step on that path.
TEST_F(ConsentTest, TextsOfALanguage_NeverTheOtherLanguagesValues)
{
    writeTitled(QStringLiteral("gdpr-de.txt"), "Deutsch");
    site->SetAcceptCookieBtnLbl(QStringLiteral("Got it"));
    site->SetCookieBoxTitle(QStringLiteral("Cookies"));
    site->SetCookieBoxSwitchOnColor(QStringLiteral("#00FF00"));
    site->SetCookieBoxMaxHeight(QStringLiteral("300"));
    // The main language is stored under the plain key. A second language adds its code to the same
    // key, as in "box.title-de" further down.
    EXPECT_EQ(stored("site.general.cookieconsent.accept_btn_lbl"), QStringLiteral("Got it"));
    EXPECT_EQ(stored("site.general.cookieconsent.box.title"), QStringLiteral("Cookies"));

    site->SetFMLVars(QStringLiteral("de"), false);
    EXPECT_EQ(site->AcceptCookieBtnLbl(), QStringLiteral("Deutsch accept"));
    EXPECT_EQ(site->CookieBoxTitle(), QStringLiteral("Deutsch"));
    EXPECT_EQ(site->CookieCoogleAnalyticsText(), QStringLiteral("Deutsch measures"));
    // The colour and the height were set to "#00FF00" and "300" in English, yet German reads the
    // built-in values. These settings are kept per language just like the texts.
    EXPECT_EQ(site->CookieBoxSwitchOnColor(), QStringLiteral("#000001"));
    EXPECT_EQ(site->CookieBoxMaxHeight(), QStringLiteral("200"));
    // The style and the width were not set in either language, so these are plain defaults.
    EXPECT_EQ(site->CookieBoxAcceptStyle(), QStringLiteral("btn-primary"));
    EXPECT_EQ(site->CookieBoxMaxWidth(), QStringLiteral("620"));

    // Getter and setter meet on the language's own key; the main language's stays.
    site->SetCookieBoxTitle(QStringLiteral("Kekse"));
    site->SetCookieCoogleAnalyticsTitle(QStringLiteral("Statistik"));
    EXPECT_EQ(stored("site.general.cookieconsent.box.title-de"), QStringLiteral("Kekse"));
    EXPECT_EQ(stored("site.general.cookieconsent.ga.title-de"), QStringLiteral("Statistik"));
    EXPECT_EQ(site->CookieBoxTitle(), QStringLiteral("Kekse"));
    // Back in English the title stored at the start is intact. The analytics title was set in
    // German only, and with no gdpr-en.txt in the folder the English one falls back on the
    // service's name.
    site->SetFMLVars(QStringLiteral("en"), false);
    EXPECT_EQ(site->CookieBoxTitle(), QStringLiteral("Cookies"));
    EXPECT_EQ(site->CookieCoogleAnalyticsTitle(), QStringLiteral("Google Analytics"));
}

// A setter compares the new text with what its getter gives at that moment and writes only a
// difference. Were the default copied into the XML, a later change of the text file would no
// longer reach the site.
TEST_F(ConsentTest, SettingTheDefaultText_StoresNothingSoTheFileStaysInCharge)
{
    writeTitled(QStringLiteral("gdpr-en.txt"), "Cookies");
    site->SetCookieBoxTitle(QStringLiteral("Cookies"));
    // "Cookies accept" is exactly what writeTitled puts in for the accept label under the title
    // "Cookies", so this counts as the default too.
    site->SetAcceptCookieBtnLbl(QStringLiteral("Cookies accept"));
    EXPECT_EQ(stored("site.general.cookieconsent.box.title"), QStringLiteral("<none>"));
    EXPECT_EQ(stored("site.general.cookieconsent.accept_btn_lbl"), QStringLiteral("<none>"));
    EXPECT_FALSE(site->Modified());

    // The same text is judged anew against the changed file. "Cookies" was the default a moment
    // ago and was not stored; now the default is "Your privacy", so setting "Cookies" is a real
    // choice and is written.
    writeTitled(QStringLiteral("gdpr-en.txt"), "Your privacy");
    EXPECT_EQ(site->CookieBoxTitle(), QStringLiteral("Your privacy"));
    site->SetCookieBoxTitle(QStringLiteral("Cookies"));
    EXPECT_EQ(stored("site.general.cookieconsent.box.title"), QStringLiteral("Cookies"));
    EXPECT_TRUE(site->Modified());
}

// Runs one set of checks over the nine services of a site with no text file, so each title is the
// built-in one. A new service needs a row here with its three getters and its two expected
// defaults.
TEST_F(ConsentTest, NineServices_DefaultsOfANewSite)
{
    struct Case
    {
        // Names the row in a failure message and picks out the reCAPTCHA exception. That
        // comparison goes through std::string_view because two char pointers would be compared by
        // address, not by text.
        const char *service;
        std::function<QString(const TQxSite &)> title;
        std::function<bool(const TQxSite &)> startsRefused;
        std::function<bool(const TQxSite &)> listed;
        const char *fallbackTitle;
        bool listedByDefault;
    };
// Expands to three initialisers in the order title, startsRefused, listed. The order of its
// arguments has to follow the order of those fields in Case; swapping the two bool getters would
// still compile and test the wrong thing.
#define SERVICE(Title, Disable, Use)                                                               \
    [](const TQxSite &s) { return s.Title(); }, [](const TQxSite &s) { return s.Disable(); },      \
        [](const TQxSite &s) { return s.Use(); }
    // Analytics, Facebook and Twitter are listed in the customised box from the start; the other
    // six have to be chosen.
    const Case cases[] = {
        {"ga",
         SERVICE(CookieCoogleAnalyticsTitle, DisableGoogleAnalytics,
                 UseCustomCookieGoogleAnalytics),
         "Google Analytics", true},
        {"fbp",
         SERVICE(CookieFacebookPixelTitle, DisableFacebookPixel, UseCustomCookieFacebookPixel),
         "Facebook Pixel", false},
        {"fb", SERVICE(CookieFacebookTitle, DisableFacebook, UseCustomCookieFacebook), "Facebook",
         true},
        {"twitter", SERVICE(CookieTwitterTitle, DisableTwitter, UseCustomCookieTwitter), "Twitter",
         true},
        {"ads", SERVICE(CookieGoogleAdTitle, DisableGoogleAd, UseCustomCookieGoogleAd), "Google Ad",
         false},
        {"youtube", SERVICE(CookieYouTubeTitle, DisableYouTube, UseCustomCookieYouTube), "YouTube",
         false},
        {"vimeo", SERVICE(CookieVimeoTitle, DisableVimeo, UseCustomCookieVimeo), "Vimeo", false},
        {"pinit", SERVICE(CookiePInterestTitle, DisablePInterest, UseCustomCookiePInterest),
         "PInterest", false},
        {"recaptcha", SERVICE(CookieReCaptchaTitle, DisableReCaptcha, UseCustomCookieReCaptcha),
         "ReCaptcha", false},
    };
#undef SERVICE
    for (const Case &c : cases) {
        SCOPED_TRACE(c.service);
        EXPECT_EQ(c.title(*site), QLatin1String(c.fallbackTitle));
        EXPECT_EQ(c.listed(*site), c.listedByDefault);
        // reCAPTCHA's switch starts off only on a site that uses it.
        EXPECT_EQ(c.startsRefused(*site), c.service != std::string_view("recaptcha"));
    }
    // Without a stored choice the refusal follows the use of reCAPTCHA: it was false for the new
    // site and is true as soon as the service is used. Once false has been set by hand, that
    // choice outlasts switching the service off and on again.
    site->SetUseReCaptcha(true);
    EXPECT_TRUE(site->DisableReCaptcha());
    site->SetDisableReCaptcha(false);
    site->SetUseReCaptcha(false);
    site->SetUseReCaptcha(true);
    EXPECT_FALSE(site->DisableReCaptcha());

    // The file's title stands before the service's name; a missing one gives the name.
    writeTexts(QStringLiteral("gdpr-en.txt"), "[CookieBox]\r\nFB-TITLE=Meta\r\n");
    EXPECT_EQ(site->CookieFacebookTitle(), QStringLiteral("Meta"));
    EXPECT_EQ(site->CookieCoogleAnalyticsTitle(), QStringLiteral("Google Analytics"));
}

// Reads the defaults one after another and writes nothing. The closing check of the modified flag
// shows that asking for a default does not store it.
TEST_F(ConsentTest, Banner_NewSiteDefaults)
{
    EXPECT_FALSE(site->ShowCookieConsent());
    EXPECT_FALSE(site->UseCustomCookieConsent());
    EXPECT_EQ(site->CookieExpires(), QStringLiteral("365"));
    EXPECT_EQ(site->CookieConsentPosition(), QStringLiteral("top"));
    EXPECT_TRUE(site->CompactCookieBtn());
    EXPECT_FALSE(site->UseCookieSideBar());
    EXPECT_EQ(site->CookieSidebarPos(), QStringLiteral("mid"));
    EXPECT_EQ(site->CookieSidebarWidth(), QStringLiteral("160"));
    EXPECT_EQ(site->CookieBannerIcon(), QStringLiteral("fa fa-info-circle fa-2x"));
    EXPECT_EQ(site->CookieBannerBkgColor(), QStringLiteral("hsla(0,0%,0%,0.8)"));
    EXPECT_EQ(site->CookieConsentFontSize(), QStringLiteral("100%"));
    // With no topic chosen the getter gives a null pointer, which callers have to expect.
    EXPECT_EQ(site->CookieConsentMoreTopic(), nullptr);
    EXPECT_FALSE(site->HasAdSensePubId());
    EXPECT_FALSE(site->Modified());
}

// The side bar needs all three switches at once. The XML holds no "used" value, so the first row
// also shows that the bar is on by default once its conditions are met.
TEST_F(ConsentTest, SideBar_OnlyWithRulesConsentAndCustomisedCookies)
{
    struct Case
    {
        bool gdpr, show, custom;
    };
    // One row with everything on, one for each switch turned off alone, and one with all off. A
    // condition dropped from the getter would fail in the row where just that switch is off.
    const Case cases[] = {{true, true, true},
                          {false, true, true},
                          {true, false, true},
                          {true, true, false},
                          {false, false, false}};
    site.reset();
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.gdpr << c.show << c.custom);
        // Each arg() call fills the lowest-numbered place still open, so the order of the calls
        // has to be gdpr, show, custom. The int casts give the 1 or 0 that the elements hold.
        auto s = openSite(QStringLiteral("<general><gdpr>%1</gdpr><cookieconsent><show>%2</show>"
                                         "<custom>%3</custom></cookieconsent></general>")
                              .arg(int(c.gdpr))
                              .arg(int(c.show))
                              .arg(int(c.custom)));
        const bool all = c.gdpr && c.show && c.custom;
        EXPECT_EQ(s->UseCookieSideBar(), all);
        // Writing what it reads changes nothing; writing false where it is off neither.
        s->SetUseCookieSideBar(false);
        // With all switches on, the getter says true, so writing false is a change: the flag is
        // set and the element appears. In the other rows it already says false, so neither
        // happens.
        EXPECT_EQ(s->Modified(), all);
        EXPECT_EQ(s->FXMLData->FindTag(QStringLiteral("site.general.cookieconsent.sidebar.used")) !=
                      nullptr,
                  all);
        EXPECT_FALSE(s->UseCookieSideBar());
    }
}

// The getters can answer differently from what is stored when the page being made demands it:
// printed pages show no consent banner, and a hiding header sends the banner to the bottom.
TEST_F(ConsentTest, PrintedPagesAndFixedHeaders_OverrideTheStoredValues)
{
    site->SetShowCookieConsent(true);
    site->SetCookieConsentPosition(QStringLiteral("top"));
    EXPECT_TRUE(site->ShowCookieConsent());
    {
        // The block limits the generator's life. While it exists with print mode on, the getter
        // gives false although true was set just before.
        TQxDesignSwitches printing;
        printing.PrintMode = true;
        const TQxGenerator printed(*site, QStringLiteral("preview"), printing);
        EXPECT_FALSE(site->ShowCookieConsent());
    }
    site->FXMLData->WriteString(QStringLiteral("site.general.header.effect"),
                                QStringLiteral("hide"));
    // "top" was stored above, so "bottom" can only come from the header effect.
    EXPECT_EQ(site->CookieConsentPosition(), QStringLiteral("bottom"));
}

// The setter drops the blanks and the unit, in capitals or not: " 180 PX " is stored as "180".
// Code that uses the value has to add the unit itself.
TEST_F(ConsentTest, SideBarSizes_StoredWithoutTheirUnit)
{
    site->SetCookieSidebarWidth(QStringLiteral(" 180 PX "));
    EXPECT_EQ(stored("site.general.cookieconsent.sidebar.width"), QStringLiteral("180"));
    EXPECT_EQ(site->CookieSidebarWidth(), QStringLiteral("180"));

    // The comparison sees the unit: the same width with "px" is written again.
    site->SetModified(false);
    // Equal to the stored "180", so nothing is written and the flag stays clear.
    site->SetCookieSidebarWidth(QStringLiteral("180"));
    EXPECT_FALSE(site->Modified());
    site->SetCookieSidebarWidth(QStringLiteral("180px"));
    EXPECT_TRUE(site->Modified());
    site->SetCookieSidebarPadding(QStringLiteral("8px"));
    EXPECT_EQ(site->CookieSidebarPadding(), QStringLiteral("8"));
}

// Writes straight into the XML, past the setters, because a site file can hold any text. The
// getter alone then has to give something that fits a style or an attribute, and anything else
// reads as the default.
TEST_F(ConsentTest, StoredValuesUnfitForStylesOrMarkup_ReadAsDefaults)
{
    struct Case
    {
        // Relative to "site.general.", which the loop puts in front.
        const char *path;
        const char *value;
        // Holds a pointer to a getter of the site; std::function lets it be called with the site
        // as its argument.
        std::function<QString(const TQxSite &)> read;
        const char *expected;
    };
    // A value is judged as a whole: "90%;position:fixed" gives the default "100%" and not its good
    // beginning "90%". Each setting has its own rule, so a percentage is fine for the font size
    // but not for the side bar's width. In the symbol rows the escape takes a fixed number of
    // digits, so the "2" or "2x" after it is ordinary text.
    const Case cases[] = {
        {"cookieconsent.bkgcolor", "red;}body{display:none", &TQxSite::CookieBannerBkgColor,
         "hsla(0,0%,0%,0.8)"},
        {"cookieconsent.txtcolor", "#12345", &TQxSite::CookieBannerTxtColor, "#FFFFFF"},
        {"cookieconsent.linkcolor", "rgba(1,2,3,0.5)", &TQxSite::CookieBannerLinkColor,
         "rgba(1,2,3,0.5)"},
        {"cookieconsent.sidebar.txtcolor", "teal", &TQxSite::CookieSidebarTxtColor, "teal"},
        {"cookieconsent.icon", "fa\" onmouseover=\"x()", &TQxSite::CookieBannerIcon,
         "fa fa-info-circle fa-2x"},
        // A symbol, alone or with its size digit, is shown as text.
        {"cookieconsent.icon", "\u2605", &TQxSite::CookieBannerIcon, "\u2605"},
        {"cookieconsent.icon", "\U0001F36A2", &TQxSite::CookieBannerIcon, "\U0001F36A2"},
        {"cookieconsent.icon", "<", &TQxSite::CookieBannerIcon, "fa fa-info-circle fa-2x"},
        {"cookieconsent.icon", "\u26052x", &TQxSite::CookieBannerIcon, "fa fa-info-circle fa-2x"},
        {"cookieconsent.expires", "30", &TQxSite::CookieExpires, "30"},
        {"cookieconsent.expires", "365});alert(1", &TQxSite::CookieExpires, "365"},
        {"cookieconsent.fontsize", "90%", &TQxSite::CookieConsentFontSize, "90%"},
        {"cookieconsent.fontsize", "90%;position:fixed", &TQxSite::CookieConsentFontSize, "100%"},
        {"cookieconsent.position", "bottom", &TQxSite::CookieConsentPosition, "bottom"},
        {"cookieconsent.position", "left", &TQxSite::CookieConsentPosition, "top"},
        {"cookieconsent.sidebar.pos", "btm", &TQxSite::CookieSidebarPos, "btm"},
        {"cookieconsent.sidebar.pos", "middle", &TQxSite::CookieSidebarPos, "mid"},
        {"cookieconsent.sidebar.width", "100%", &TQxSite::CookieSidebarWidth, "160"},
        {"cookieconsent.box.title_color", "url(x)", &TQxSite::CookieBoxTitleColor, "#000001"},
        {"cookieconsent.box.accept.style", "btn\"><script>", &TQxSite::CookieBoxAcceptStyle,
         "btn-primary"},
        {"cookieconsent.box.max_width", "640", &TQxSite::CookieBoxMaxWidth, "640"},
        {"cookieconsent.box.max_height", "1e9", &TQxSite::CookieBoxMaxHeight, "200"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        // The site is shared by the rows, but each row overwrites its own path before reading. The
        // conversion from UTF-8 keeps a symbol whole; read as Latin-1 its bytes would become
        // separate characters.
        site->FXMLData->WriteString(QStringLiteral("site.general.") + QLatin1String(c.path),
                                    QString::fromUtf8(c.value));
        EXPECT_EQ(c.read(*site), QString::fromUtf8(c.expected));
    }
}

// The link to the "more" page is kept as the topic's uid and looked up at each read, so a topic
// that no longer exists gives a null pointer and not a stale one.
TEST_F(ConsentTest, MoreTopic_StoredByUidAndGoneWithItsTopic)
{
    site.reset();
    auto s = openTopics(QStringLiteral("<topic uid=\"priv\" type=\"page\"><general/></topic>"
                                       "<topic uid=\"home\" type=\"page\"><general/></topic>"));
    TQxTopic *privacy = s->GetTopicFromUID(QStringLiteral("priv"));
    // Stops the test here, since a null topic would make the comparisons below meaningless.
    ASSERT_NE(privacy, nullptr);
    s->SetCookieConsentMoreTopic(privacy);
    EXPECT_EQ(s->CookieConsentMoreTopic(), privacy);
    EXPECT_TRUE(s->Modified());

    // Stands in for a deleted topic: the uid is stored, but no topic of the site carries it.
    s->FXMLData->WriteString(QStringLiteral("site.general.cookieconsent.uidtopicmore"),
                             QStringLiteral("deleted"));
    EXPECT_EQ(s->CookieConsentMoreTopic(), nullptr);

    s->SetCookieConsentMoreTopic(privacy);
    // Cleared so that the flag checked below can only come from the next call.
    s->SetModified(false);
    s->SetCookieConsentMoreTopic(TQxPageRef::Special(5));
    // A special page is not a topic with a uid. The key stays with an empty value, as a missing
    // key would have given the marker text, and the getter then finds no topic.
    EXPECT_EQ(s->FXMLData->ReadString(QStringLiteral("site.general.cookieconsent.uidtopicmore"),
                                      QStringLiteral("<none>")),
              QString());
    EXPECT_TRUE(s->Modified());
    EXPECT_EQ(s->CookieConsentMoreTopic(), nullptr);
}

// The counterpart of the new site's check in Banner_NewSiteDefaults, where no id is stored and the
// answer is false.
TEST_F(ConsentTest, AdvertisingPublisherId)
{
    site->FXMLData->WriteString(QStringLiteral("site.general.ads.adsense.pubid"),
                                QStringLiteral("pub-1"));
    EXPECT_TRUE(site->HasAdSensePubId());
}

// The program's own default-text files: every language holds every text the settings and the
// pages read.
TEST(ShippedConsentTexts, EveryLanguageHoldsEveryText)
{
    // Used directly instead of through a fixture, so DataDir() is not redirected to a test folder.
    FakeMainServices main;
    const QString locale = main.DataDir() + QStringLiteral("locale/");
    TMemIniFile english(locale + QStringLiteral("gdpr-en.txt"));
    // Only these sections are compared; a new section in the text files is covered once it is
    // named here.
    const QStringList sections = {QStringLiteral("General"),   QStringLiteral("CookieBox"),
                                  QStringLiteral("ReCaptcha"), QStringLiteral("Video"),
                                  QStringLiteral("YouTube"),   QStringLiteral("Vimeo")};
    // Each entry joins section and key with a slash, such as "CookieBox/GA-TEXT", so that one flat
    // list can be walked for every language.
    QStringList keys;
    for (const QString &section : sections)
        for (const QString &key : english.ReadSection(section))
            keys << section + u'/' + key;
    // English is the yardstick for the other languages, so a key missing from it would go
    // unnoticed everywhere. This fixed list guards the yardstick itself; it also fails if the
    // English file cannot be read and the key list stays empty.
    for (const char *required : {"General/ACCEPTBTN",
                                 "General/CUSTOMIZEBTN",
                                 "CookieBox/TITLE",
                                 "CookieBox/INTRO",
                                 "CookieBox/END-TEXT",
                                 "CookieBox/SELECTALL",
                                 "CookieBox/UNSELECTALL",
                                 "CookieBox/VALIDATE",
                                 "CookieBox/GA-TEXT",
                                 "CookieBox/FBP-TITLE",
                                 "CookieBox/FB-TEXT",
                                 "CookieBox/TWITTER-TITLE",
                                 "CookieBox/ADS-TEXT",
                                 "CookieBox/YOUTUBE-TEXT",
                                 "CookieBox/VIMEO-TITLE",
                                 "CookieBox/PINIT-TEXT",
                                 "CookieBox/RECAPTCHA-TEXT",
                                 "ReCaptcha/TEXT",
                                 "ReCaptcha/HREF1",
                                 "ReCaptcha/BTN-LABEL",
                                 "Video/EMBED",
                                 "Video/EXT",
                                 "Video/BTN-LABEL",
                                 "Video/BTN-TITLE",
                                 "YouTube/SUBTITLE",
                                 "YouTube/TEXT",
                                 "YouTube/HREF1",
                                 "YouTube/HREF2",
                                 "Vimeo/TEXT",
                                 "Vimeo/HREF2"})
        EXPECT_TRUE(keys.contains(QLatin1String(required))) << required;

    // English is checked against its own keys as well, because a key can be present with an empty
    // value.
    for (const char *lang : {"en", "de", "es", "fr", "it", "pt"}) {
        SCOPED_TRACE(lang);
        TMemIniFile texts(locale + QStringLiteral("gdpr-%1.txt").arg(QLatin1String(lang)));
        for (const QString &key : keys) {
            // Takes the part before the first slash; the next line takes all that follows it.
            // "CookieBox/GA-TEXT" splits into "CookieBox" and "GA-TEXT".
            const QString section = key.section(u'/', 0, 0);
            const QString name = key.section(u'/', 1);
            // A missing key, a missing file and an empty value all read as empty here and fail
            // alike, with the key in the message.
            EXPECT_FALSE(texts.ReadString(section, name, QString()).isEmpty()) << key.toStdString();
        }
    }
}

} // namespace uqxSiteConsent_test
